#ifndef USERGROUPFORM_H
#define USERGROUPFORM_H

class CUserGroupListView;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The widget tree of a patient group block: the title row (open/close button, group name, the
// hidden group id), a separator, the member list and the pager. Sizes are before screen scaling;
// the object names are what the style sheets and the scaling select by.
class Ui_UserGrouptWidget
{
public:
    void setupUi(QWidget *form);
    // The form's own texts, which the block replaces before anyone sees them.
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QWidget *itemTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *btnExpand = nullptr;
    QLabel *lbGroupName = nullptr;
    QLabel *lbGroupId = nullptr;
    QWidget *lineWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QFrame *line = nullptr;
    CUserGroupListView *listView = nullptr;
    QWidget *pageWidget = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QWidget *widget_2 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *lblTotalCnt = nullptr;
    QLabel *lbTotalNum = nullptr;
    QWidget *widget_3 = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *lbPageInfo = nullptr;
    QPushButton *previousPageBtn = nullptr;
    QPushButton *nextPageBtn = nullptr;
};

#endif // USERGROUPFORM_H
