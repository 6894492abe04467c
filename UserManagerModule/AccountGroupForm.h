#ifndef ACCOUNTGROUPFORM_H
#define ACCOUNTGROUPFORM_H

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The widget tree of an account's panel: the title row (open/close button and account name), a
// separator and the container of the account's group blocks. Sizes are before screen scaling.
class Ui_AccountGroupWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QWidget *titleWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *BtnExpend = nullptr;
    QLabel *lblAccount = nullptr;
    QWidget *lineWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QFrame *line = nullptr;
    QWidget *accountGroup = nullptr;
};

#endif // ACCOUNTGROUPFORM_H
