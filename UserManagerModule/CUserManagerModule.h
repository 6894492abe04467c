#ifndef CUSERMANAGERMODULE_H
#define CUSERMANAGERMODULE_H

#include <QList>
#include <QString>
#include <QWidget>

#include "DB/Analysis.h"
#include "DB/PatientInfo.h"
#include "UserManagerModule/PatientPageRules.h"

class AccountGroupWidget;
class BusySign;
class CMenuEx;
class CUserGroup;
class QAction;
class QIntValidator;
class QSpacerItem;
class QVBoxLayout;
class UserManagerModuleForm;

// The patient page of the main window. The left column lists the signed-in account's patient groups
// (for a parent account one panel per account with that account's groups), searches patients by name
// and adds patients and groups; the right column shows the chosen patient's details and analysis
// history, from which the sleep-log questionnaire opens. The main window creates it on the first
// choice of its module button and keeps it.
//
// Replies are applied only when they answer the page's latest request of their kind: a late answer
// never shows an old search, an old patient's tests or the panels of a superseded start-up.
class CUserManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit CUserManagerModule(QWidget *parent = nullptr);
    ~CUserManagerModule() override;

    // What the page shows, for its owner and for tests.
    const UserManagerModuleForm *form() const { return ui; }
    QList<CUserGroup *> groupWidgets() const { return m_groupWidgets; }
    QList<AccountGroupWidget *> accountPanels() const { return m_accountPanels; }
    QList<PatientGroup> shownGroups() const { return groupList; }
    QString currentSearch() const { return searchText; }
    int searchPage() const { return searchCurPage; }
    int searchPages() const { return searchPageCount; }
    int historyPage() const { return hisCurPage; }
    int historyPages() const { return hisPageCount; }
    QString shownPatientId() const { return currentPatientId; }
    QList<Analysis> historyRecords() const { return hisList; }
    CMenuEx *addMenuWidget() const { return addMenu; }

    // Shows no patient: empty details, the history's header alone, no page; a history answer still
    // out is dropped. Also run when the account signs out, so that the next sign-in starts clean.
    void clearShownPatient();

public slots:
    void slot_lineEditTextChanged(const QString &text);
    void slot_queryPatientGroupFinish(bool bSuccess, QList<PatientGroup> groups);
    void slot_showPatientInfo(PatientInfo &patient);
    // A listed patient was saved or deleted: the details follow when it is the one shown.
    void slot_patientSaved(PatientInfo patient);
    void slot_patientDeleted(QString patientId);
    void slot_queryHisTestFinish(bool bSuccess, int nCurtPage, int nTotalPage, int nTotalNum, QList<Analysis> records);
    void slot_queryPatientInfoListByPatientNameFinish(bool bSuccess, int nCurtPage, int nTotalPage, int nTotalNum,
                                                      QList<PatientInfo> patients);
    void slot_btnAddClicked();
    void slot_addUser();
    void slot_addGroup();
    void slot_addUserSuccess(QString strGroupId, QString strAccount = QString());
    void slot_addGroupSuccess(PatientGroup group, QString strAccount = QString());
    void slot_updateGroupSuccess(PatientGroup group);
    void slot_deleteGroupSuccess(PatientGroup group);
    void slot_userMoveSucess(QString strGroupId);
    void slot_searchUserUpdateSucess();
    void slot_refreshClicked();
    void slot_updataSleepLogSucess(QString strPatientId, QString strDataId);
    void slot_queryAccountChilderFinish(QList<QString> accounts);
    void slot_getIsParentFinish(bool bSuccess);
    void slot_firstPageBtnClicked();
    void slot_secondPageBtnClicked();
    void slot_thirdPageBtnClicked();
    void slot_fourthPageBtnClicked();
    void slot_lastPageBtnClicked();
    void slot_previousPageBtnClicked();
    void slot_nextPageBtnClicked();
    void slot_skipBtnClicked();
    void slot_previousSearchPageBtnClicked();
    void slot_nextSearchPageBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initText();
    void fitSearchPager();
    void initStyle();
    void initData();
    void initConnect();
    // The start-up account decision; also run again by the refresh button.
    void decideAccount();
    void queryPatientGroup();
    void queryAccountChilder();
    void showNoPatientPage();
    // Removes every panel from the list, keeping the stretch out of it.
    void clearPanels();
    CUserGroup *newGroupWidget(const PatientGroup &group);
    int groupIndex(const QString &groupId) const;
    bool answersLatestStartUp() const;

    void searchPatient(int pageNum, int pageSize, QString name);
    void queryHisTest(int pageNum, int pageSize, QString patientId);
    void goToHistoryPage(int page);
    void showDetails(const PatientInfo &patient);
    // Every patient list highlights the shown patient's row, and only that one.
    void highlightShownPatient();
    void updateHisPageBar();
    void updateSearchPageBar();

    UserManagerModuleForm *ui;
    QWidget *panelContainer = nullptr;
    QVBoxLayout *panelLayout = nullptr;
    QSpacerItem *panelStretch = nullptr;
    QString currentPatientId;
    QString searchText;
    int hisCurPage = 0;
    int hisPageCount = 0;
    int searchCurPage = 0;
    int searchPageCount = 0;
    int searchTotal = 0;
    QList<PatientGroup> groupList;
    CMenuEx *addMenu = nullptr;
    QAction *addUserAction = nullptr;
    QAction *addGroupAction = nullptr;
    QList<Analysis> hisList;

    // The group widgets in panel order (item i shows groupList[i]) and the account panels.
    QList<CUserGroup *> m_groupWidgets;
    QList<AccountGroupWidget *> m_accountPanels;
    QIntValidator *m_skipValidator = nullptr;
    bool m_searchConnected = false;
    PatientPageRules::LatestRequest m_startUp;
    PatientPageRules::LatestRequest m_searchRequest;
    PatientPageRules::LatestRequest m_historyRequest;
    // The lists wait for the service with a sign over them: the group column during the account
    // decision, the search result and the analysis history.
    BusySign *m_groupsSign = nullptr;
    BusySign *m_searchSign = nullptr;
    BusySign *m_historySign = nullptr;
};

#endif // CUSERMANAGERMODULE_H
