#ifndef USERMANAGERMODULEFORM_H
#define USERMANAGERMODULEFORM_H

class CAnalysisListView;
class CUserGroupListView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class QWidget;
class SearchLineEdit;

// The patient page's widget tree: on the left the search field with the add button above the
// panel list, the search results and the error page; on the right the chosen patient's details
// above the paged analysis history. Sizes are before screen scaling; object names are used by the
// style sheets and by the scaling of the tree.
class UserManagerModuleForm
{
public:
    void setupUi(QWidget *page);
    // The texts the form itself owns (the pagers' fixed captions); the page sets every other text.
    void retranslateUi(QWidget *page);

    QWidget *backWidget = nullptr;
    QLabel *separaterLable = nullptr;
    QWidget *leftWidget = nullptr;
    QWidget *userGroupWidget = nullptr;
    QWidget *widget_10 = nullptr;
    SearchLineEdit *lineEdit = nullptr;
    QPushButton *btnAdd = nullptr;
    QStackedWidget *patientStackedWidget = nullptr;
    QWidget *listPatientAndGroupPage = nullptr;
    QScrollArea *listScrollArea = nullptr;
    QWidget *listScrollAreaWidget = nullptr;
    QWidget *searchListPage = nullptr;
    CUserGroupListView *searchListView = nullptr;
    QWidget *searchPageWidget = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *lbSearchTotalNum = nullptr;
    QLabel *lbSearchPageInfo = nullptr;
    QPushButton *previousSearchPageBtn = nullptr;
    QPushButton *nextSearchPageBtn = nullptr;
    QWidget *noPatientPage = nullptr;
    QLabel *noPatientLab = nullptr;
    QLabel *noPatientTipLab = nullptr;
    QPushButton *refreshButton = nullptr;

    QWidget *sleepListWidget = nullptr;
    QWidget *widget_7 = nullptr;
    QWidget *titleWidget = nullptr;
    QWidget *titleWidget_1 = nullptr;
    QWidget *titleWidget_2 = nullptr;
    QWidget *titleWidget_3 = nullptr;
    QWidget *titleWidget_4 = nullptr;
    QLabel *AccountName = nullptr;
    QLabel *lblAccountName = nullptr;
    QLabel *visitNum = nullptr;
    QLabel *lbVisitNum = nullptr;
    QLabel *name = nullptr;
    QLabel *lbPatientName = nullptr;
    QLabel *birthday = nullptr;
    QLabel *lbBirthday = nullptr;
    QLabel *weight = nullptr;
    QLabel *lbWeight = nullptr;
    QLabel *height = nullptr;
    QLabel *lbHeight = nullptr;
    QLabel *profession = nullptr;
    QLabel *lbProfession = nullptr;
    QLabel *phone = nullptr;
    QLabel *lbPhone = nullptr;
    QLabel *medicalHis = nullptr;
    QTextEdit *textEdit = nullptr;
    QStackedWidget *dataStackedWidget = nullptr;
    QWidget *dataPage = nullptr;
    CAnalysisListView *listView = nullptr;
    QWidget *pageWidget = nullptr;
    QLabel *lbPageTitle = nullptr;
    QLabel *totalCountLab = nullptr;
    QPushButton *previousPageBtn = nullptr;
    QPushButton *firstPageBtn = nullptr;
    QPushButton *secondPageBtn = nullptr;
    QPushButton *thirdPageBrn = nullptr;
    QLabel *pageDotsLab = nullptr;
    QPushButton *fourthPageBtn = nullptr;
    QPushButton *lastPageBtn = nullptr;
    QPushButton *nextPageBtn = nullptr;
    QLineEdit *skipLineEdit = nullptr;
    QPushButton *skipBtn = nullptr;
    QWidget *noDataPage = nullptr;
    QLabel *noDataLab = nullptr;
    QLabel *noDataTipLab = nullptr;
};

#endif // USERMANAGERMODULEFORM_H
