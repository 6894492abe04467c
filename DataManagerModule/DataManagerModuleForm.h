#ifndef DATAMANAGERMODULEFORM_H
#define DATAMANAGERMODULEFORM_H

class CDeviceTreeView;
class CEcgListView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SearchLineEdit;

// The recording page's widget tree: the action bar, the recorder column, the recording list and its
// paging bar. Sizes are before screen scaling; object names are used by style sheets, by the scaling of
// the widget tree and by tests.
class DataManagerModuleForm
{
public:
    void setupUi(QWidget *page);
    // The texts the form itself owns; the page sets every other text in code.
    void retranslateUi(QWidget *page);

    QVBoxLayout *verticalLayout_5 = nullptr;
    QWidget *backWidget = nullptr;
    QWidget *operateWidget = nullptr;
    QWidget *deviceWidget = nullptr;
    QPushButton *extractBtn = nullptr;
    QPushButton *uploadBtn = nullptr;
    QPushButton *combineBtn = nullptr;
    QPushButton *initBtn = nullptr;
    QPushButton *delBtn = nullptr;
    SearchLineEdit *lineEdit = nullptr;
    QPushButton *addLocalNN = nullptr;
    QPushButton *uploadzip = nullptr;
    QLabel *separaterLable = nullptr;
    QWidget *titleWidget = nullptr;
    QPushButton *deviceTitleLable = nullptr;
    QWidget *widget_8 = nullptr;
    QStackedWidget *deviceStackedWidget = nullptr;
    QWidget *deviceTreePage = nullptr;
    CDeviceTreeView *deviceTreeView = nullptr;
    QWidget *searchListPage = nullptr;
    QScrollArea *searchListScrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QWidget *noDevicePage = nullptr;
    QLabel *noDeviceLab = nullptr;
    QLabel *noDevideTipLab = nullptr;
    QWidget *widget_9 = nullptr;
    QStackedWidget *dataStackedWidget = nullptr;
    QWidget *ecglistviewpage = nullptr;
    CEcgListView *ecgListView = nullptr;
    QWidget *page_4 = nullptr;
    QLabel *label_14 = nullptr;
    QLabel *label_15 = nullptr;
    QWidget *pageWidget = nullptr;
    QLabel *page = nullptr;
    QLabel *pageNoLab = nullptr;
    QPushButton *previousPageBtn = nullptr;
    QWidget *widget_5 = nullptr;
    QPushButton *firstPageBtn = nullptr;
    QPushButton *secondPageBtn = nullptr;
    QPushButton *thirdPageBrn = nullptr;
    QLabel *pageDotsLab = nullptr;
    QPushButton *fourthPageBtn = nullptr;
    QPushButton *lastPageBtn = nullptr;
    QPushButton *nextPageBtn = nullptr;
    QWidget *widget_6 = nullptr;
    QLineEdit *skipLineEdit = nullptr;
    QPushButton *skipBtn = nullptr;
};

#endif // DATAMANAGERMODULEFORM_H
