// The patient page's search, the chosen patient's details and the paged analysis history.

#include "UserManagerModule/CUserManagerModule.h"

#include "CommonFun/CurrentUser.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpHisTest.h"
#include "NetWork/HttpUserManage.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "Shell/BusySign.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

using PatientPageRules::PagerButton;

namespace {
// Name of the dynamic property that each request object carries. It holds the number that
// LatestRequest::next() returned when the request was sent, and it is read back when the request's
// answer arrives.
const char *const kTicket = "patientPageTicket";
// Patients of a search page and tests of a history page.
const int kPageSize = 16;

// Decides whether the sender's answer may be applied. A null request (a direct call) or a sender
// without the ticket property passes. Otherwise the ticket must be the one the given LatestRequest
// accepts as latest, so an answer to a search or history query that a newer one replaced is
// dropped.
bool answersLatest(const QObject *request, const PatientPageRules::LatestRequest &latest)
{
    const QVariant ticket = request ? request->property(kTicket) : QVariant();
    return !ticket.isValid() || latest.isLatest(ticket.toInt());
}
} // namespace

// ---- Search ----

void CUserManagerModule::slot_lineEditTextChanged(const QString &text)
{
    // The same text as the active search sends nothing, so a repeated textChanged with unchanged
    // text does not query again.
    if (text == searchText)
        return;
    // Whitespace-only text counts as empty. It leaves the search and returns to the group lists
    // instead of sending a query.
    if (text.trimmed().isEmpty()) {
        searchText.clear();
        // A search answer still out must not bring the result page back.
        m_searchRequest.dropAll();
        m_searchSign->setWaiting(false);
        ui->patientStackedWidget->setCurrentWidget(ui->listPatientAndGroupPage);
        // While the search was shown, the result list may have moved, edited or deleted patients,
        // so the open lists reload. When glo_isParent is "1", only the panel of the signed-in
        // account reloads; otherwise each expanded group widget reloads.
        if (glo_isParent == QLatin1String("1")) {
            for (AccountGroupWidget *panel : qAsConst(m_accountPanels))
                if (panel->account() == CurrentUser::getAccount())
                    panel->refreshOpenGroups();
        } else {
            for (CUserGroup *group : qAsConst(m_groupWidgets))
                if (group->isExpanded())
                    group->refreshMembers();
        }
        return;
    }
    // New text always starts again at page 1. searchCurPage is set before the answer, so the pager
    // steps from the page asked for.
    searchText = text;
    searchCurPage = 1;
    searchPatient(1, kPageSize, text);
}

// Sends one name search. Its ticket becomes the latest search, so any answer still out for an
// earlier text or page is ignored when it arrives.
void CUserManagerModule::searchPatient(int pageNum, int pageSize, QString name)
{
    auto *request = new HttpUserManage(nullptr);
    request->setProperty(kTicket, m_searchRequest.next());
    connect(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish, this,
            &CUserManagerModule::slot_queryPatientInfoListByPatientNameFinish);
    // The result list stays empty until the answer: the busy sign says that it is coming.
    ui->patientStackedWidget->setCurrentWidget(ui->searchListPage);
    ui->searchListView->setPatientList(QList<PatientInfo>(), true);
    m_searchSign->setWaiting(true);
    request->queryPatientInfoListByPatientName(pageNum, pageSize, name);
}

void CUserManagerModule::slot_queryPatientInfoListByPatientNameFinish(bool bSuccess, int nCurtPage, int nTotalPage,
                                                                      int nTotalNum, QList<PatientInfo> patients)
{
    // Only the answer to the latest search (text and page) is shown.
    if (!answersLatest(sender(), m_searchRequest))
        return;
    // The sign is cleared only after the ticket check. A stale answer must not hide the sign of
    // the search still waiting.
    m_searchSign->setWaiting(false);
    if (!bSuccess) {
        // A failed search shows the no-patient page and leaves the pager figures as they were.
        showNoPatientPage();
        return;
    }
    ui->patientStackedWidget->setCurrentWidget(ui->searchListPage);
    ui->searchListView->setPatientList(patients, true);
    // The result list's signals are connected once, on the first successful answer. Later answers
    // add no duplicate connections, so one edit triggers one reload.
    if (!m_searchConnected) {
        m_searchConnected = true;
        connect(ui->searchListView, &CUserGroupListView::signal_deleteSuccess, this,
                &CUserManagerModule::slot_searchUserUpdateSucess);
        connect(ui->searchListView, &CUserGroupListView::signal_moveSuccess, this,
                &CUserManagerModule::slot_searchUserUpdateSucess);
        connect(ui->searchListView, &CUserGroupListView::signal_updataSucess, this,
                &CUserManagerModule::slot_searchUserUpdateSucess);
    }
    // The page figures come from the answer, not from the request, so the pager shows what the
    // service returned.
    searchCurPage = nCurtPage;
    searchPageCount = nTotalPage;
    searchTotal = nTotalNum;
    updateSearchPageBar();
}

// After a delete, move or edit in the result list, the same page of the same search is asked for
// again. With no search active, nothing is sent.
void CUserManagerModule::slot_searchUserUpdateSucess()
{
    if (!searchText.isEmpty())
        searchPatient(searchCurPage, kPageSize, searchText);
}

void CUserManagerModule::updateSearchPageBar()
{
    const PatientPageRules::SearchPager p = PatientPageRules::searchPager(searchCurPage, searchPageCount, searchTotal);
    // The page figure says what it is: beside the total, a bare "1/2" reads as a fraction of it.
    ui->lbSearchPageInfo->setText(QObject::tr("pages:") + p.pageText);
    ui->lbSearchTotalNum->setText(p.totalText);
    ui->previousSearchPageBtn->setEnabled(p.previousEnabled);
    ui->nextSearchPageBtn->setEnabled(p.nextEnabled);
}

void CUserManagerModule::slot_previousSearchPageBtnClicked()
{
    // searchStep gives the page to go to. A value of zero or less means there is no page in that
    // direction, and the click is ignored.
    const int page = PatientPageRules::searchStep(-1, searchCurPage, searchPageCount);
    if (page > 0 && !searchText.isEmpty())
        searchPatient(page, kPageSize, searchText);
}

void CUserManagerModule::slot_nextSearchPageBtnClicked()
{
    const int page = PatientPageRules::searchStep(+1, searchCurPage, searchPageCount);
    if (page > 0 && !searchText.isEmpty())
        searchPatient(page, kPageSize, searchText);
}

// ---- Details and history ----

void CUserManagerModule::slot_showPatientInfo(PatientInfo &patient)
{
    // The details are filled at once from the passed patient, before the history arrives.
    // currentPatientId must be set before highlightShownPatient(), which reads it.
    showDetails(patient);
    hisCurPage = 1;
    currentPatientId = patient.getPatientId();
    highlightShownPatient();
    queryHisTest(1, kPageSize, currentPatientId);
}

void CUserManagerModule::slot_patientSaved(PatientInfo patient)
{
    // The empty check keeps a saved patient with an empty id from matching the page's "no patient
    // shown" state.
    if (!currentPatientId.isEmpty() && patient.getPatientId() == currentPatientId)
        showDetails(patient);
}

void CUserManagerModule::slot_patientDeleted(QString patientId)
{
    if (!currentPatientId.isEmpty() && patientId == currentPatientId)
        clearShownPatient();
}

void CUserManagerModule::highlightShownPatient()
{
    // Reaches every CUserGroupListView under the page: the group lists of each panel and the
    // search result list. Passing an empty id clears the highlight everywhere.
    for (CUserGroupListView *list : findChildren<CUserGroupListView *>())
        list->highlightPatient(currentPatientId);
}

void CUserManagerModule::showDetails(const PatientInfo &patient)
{
    ui->lblAccountName->setText(patient.getAccount());
    ui->lbVisitNum->setText(patient.getVisitNum());
    ui->lbPatientName->setText(patient.getPatientName());
    ui->lbBirthday->setText(patient.getDob());
    ui->lbProfession->setText(patient.getOccupation());
    ui->lbPhone->setText(patient.getPatientPhone());
    ui->textEdit->setPlainText(patient.getRemarks());
    ui->lbWeight->setText(QStringLiteral("%1").arg(static_cast<double>(patient.getWeight())));
    ui->lbHeight->setText(QStringLiteral("%1").arg(static_cast<double>(patient.getHeight())));
}

void CUserManagerModule::clearShownPatient()
{
    for (QLabel *value : {ui->lblAccountName, ui->lbVisitNum, ui->lbPatientName, ui->lbBirthday, ui->lbWeight,
                          ui->lbHeight, ui->lbProfession, ui->lbPhone})
        value->clear();
    ui->textEdit->clear();
    // The id is cleared before the highlight runs, so no row stays marked. Both page figures then
    // drop to 0, which puts the pager into its empty state.
    currentPatientId.clear();
    highlightShownPatient();
    hisList.clear();
    // A history answer still out belongs to the patient no longer shown.
    m_historyRequest.dropAll();
    m_historySign->setWaiting(false);
    ui->listView->refreshList();
    hisCurPage = hisPageCount = 0;
    updateHisPageBar();
    ui->dataStackedWidget->setCurrentWidget(ui->dataPage);
}

// Sends one history query. Its ticket makes any earlier history answer stale, whether it was for
// another patient or another page.
void CUserManagerModule::queryHisTest(int pageNum, int pageSize, QString patientId)
{
    auto *request = new HttpHisTest(nullptr);
    request->setProperty(kTicket, m_historyRequest.next());
    connect(request, &HttpHisTest::signal_queryHisTestFinish, this, &CUserManagerModule::slot_queryHisTestFinish);
    // The list keeps its header alone until the answer, so that it never mixes two patients' or
    // two pages' tests, and the busy sign says that they are coming.
    hisList.clear();
    ui->listView->refreshList();
    ui->dataStackedWidget->setCurrentWidget(ui->dataPage);
    m_historySign->setWaiting(true);
    request->queryHisTest(pageNum, pageSize, patientId);
}

// The unnamed int is the total record count, which the history pager does not use.
void CUserManagerModule::slot_queryHisTestFinish(bool bSuccess, int nCurtPage, int nTotalPage, int, QList<Analysis> records)
{
    // Only the answer to the latest question (patient and page) is shown.
    if (!answersLatest(sender(), m_historyRequest))
        return;
    m_historySign->setWaiting(false);
    if (!bSuccess) {
        // On failure, the list keeps the empty state that queryHisTest left, and the page figures
        // stay unchanged.
        ui->dataStackedWidget->setCurrentWidget(ui->noDataPage);
        return;
    }
    ui->listView->refreshList();
    // hisList is replaced whole, because slot_updataSleepLogSucess later searches it for the rows
    // of the page shown.
    hisList = records;
    for (const Analysis &record : records)
        ui->listView->addAnalysis(record, false);
    // A patient without tests gets the header row, not the error page.
    ui->dataStackedWidget->setCurrentWidget(ui->dataPage);
    hisCurPage = nCurtPage;
    hisPageCount = nTotalPage;
    updateHisPageBar();
}

void CUserManagerModule::updateHisPageBar()
{
    const PatientPageRules::HisPager p = PatientPageRules::hisPager(hisCurPage, hisPageCount);
    ui->totalCountLab->setText(p.pageText);
    ui->previousPageBtn->setEnabled(p.previousEnabled);
    ui->nextPageBtn->setEnabled(p.nextEnabled);
    ui->lastPageBtn->setText(p.lastText);
    delete m_skipValidator;
    // The validator is rebuilt on each update, so the skip field accepts only 1 to hisPageCount.
    // qMax keeps the range valid when there are no pages: a count of 0 gives 1 to 1.
    m_skipValidator = new QIntValidator(1, qMax(1, hisPageCount), this);
    ui->skipLineEdit->setValidator(m_skipValidator);

    ui->lbPageTitle->setVisible(p.titleShown);
    ui->totalCountLab->setVisible(p.titleShown);
    ui->previousPageBtn->setVisible(p.arrowsShown);
    ui->nextPageBtn->setVisible(p.arrowsShown);
    ui->firstPageBtn->setVisible(p.firstShown);
    ui->secondPageBtn->setVisible(p.secondShown);
    ui->thirdPageBrn->setVisible(p.thirdShown);
    ui->pageDotsLab->setVisible(p.dotsShown);
    ui->fourthPageBtn->setVisible(p.fourthShown);
    ui->lastPageBtn->setVisible(p.lastShown);
    ui->skipLineEdit->setVisible(p.skipShown);
    ui->skipBtn->setVisible(p.skipShown);

    const QList<QPushButton *> numbered = {ui->firstPageBtn, ui->secondPageBtn, ui->thirdPageBrn, ui->fourthPageBtn,
                                           ui->lastPageBtn};
    // Button i is checked only when p.checked equals i + 1. For example, p.checked 3 checks
    // thirdPageBrn, and 0 checks none.
    for (int i = 0; i < numbered.size(); ++i)
        numbered.at(i)->setChecked(p.checked == i + 1);
}

void CUserManagerModule::goToHistoryPage(int page)
{
    // hisPagerTarget returns zero or less when the click leads to no other page.
    if (page <= 0) {
        // A click on the shown page changes nothing, not even the check mark the click toggled.
        updateHisPageBar();
        return;
    }
    // The page is set before the query, so the pager marks the target page while the answer is
    // out. The answer then sets the page the service actually returned.
    hisCurPage = page;
    updateHisPageBar();
    queryHisTest(page, kPageSize, currentPatientId);
}

void CUserManagerModule::slot_firstPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::First, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_secondPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Second, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_thirdPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Third, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_fourthPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Fourth, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_lastPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Last, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_previousPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Previous, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_nextPageBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Next, hisCurPage, hisPageCount));
}

void CUserManagerModule::slot_skipBtnClicked()
{
    goToHistoryPage(PatientPageRules::hisPagerTarget(PagerButton::Skip, hisCurPage, hisPageCount,
                                                     ui->skipLineEdit->text()));
}

void CUserManagerModule::slot_updataSleepLogSucess(QString, QString strDataId)
{
    // Only records of the page shown can be marked; a matching record on another page is not in
    // hisList. The patient id argument is not used.
    for (Analysis &record : hisList) {
        if (record.getDataId() == strDataId) {
            record.setIsRecord(true);
            ui->listView->updateAnalysis(record, false);
        }
    }
}
