// The patient page against the stand-in service: the account decision, refresh, the change
// reactions, search and its paging, details and history with late and empty answers, and an
// account switch.

#include "Requests/HeldAnswers.h"
#include "Requests/RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "Shell/BusySign.h"
#include "Shell/DateCalendar.h"
#include "UserManagerModule/EditUser.h"
#include "Shell/CMenuEx.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SearchLineEdit.h"
#include "UserManagerModule/AccountGroupForm.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/CUserManagerModule.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace reqtest;

namespace {
// Paths whose requests the cases count, fault or hold. They must match the paths the page's
// request classes post to.
const char *const kIsParent = "/sleep/sysAccount/getAccountInfo";
const char *const kChildren = "/sleep/sysAccount/getChildren";
const char *const kGroups = "/sleep/patientGroup/queryAllGroup";
const char *const kMembers = "/sleep/patientGroup/queryPatientInfoListByGroupId";
const char *const kSearch = "/sleep/patientGroup/queryPatientInfoListByPatientName";
const char *const kHistory = "/sleep/patientInfo/queryHisTest";

const QString kOrdinary = QString::fromLatin1(standin::demo::kOrdinaryAccount);
const QString kParent = QString::fromLatin1(standin::demo::kParentAccount);
// The ordinary demo account's groups.
const int kOrdinaryGroups = 4;

// A search answer of `pages` pages holding one patient.
std::string searchReply(int pages, int total)
{
    // The list always holds one patient, whatever pages and total say. Cases that use this answer
    // read the page labels and the page number sent, not row counts.
    return "{\"status\":200,\"msg\":\"success\",\"data\":{\"pages\":" + std::to_string(pages) + ",\"total\":" +
           std::to_string(total) +
           ",\"list\":[{\"patientId\":\"PX\",\"patientName\":\"Ann\",\"patientSex\":\"false\",\"patientGroupId\":\"G\","
           "\"patientGroupName\":\"g\",\"accountName\":\"demo.clinic\"}]}}";
}

// A history answer of `pages` pages holding one test of patient pid.
std::string historyReply(int pages, const std::string &pid)
{
    // total is 16 per page, and the single test listed belongs to the patient pid, so the history
    // rows match the patient shown.
    return "{\"status\":200,\"msg\":\"success\",\"data\":{\"pages\":" + std::to_string(pages) +
           ",\"total\":" + std::to_string(pages * 16) +
           ",\"list\":[{\"testStartTime\":\"2026-01-02 22:00:00\",\"testTotal\":480,\"dataId\":\"DX\",\"patientId\":\"" +
           pid + "\",\"isRecord\":0}]}}";
}
} // namespace

class TestPatientPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountDecision_data();
    void accountDecision();
    void startUpFailureOffersRefresh_data();
    void startUpFailureOffersRefresh();
    void refreshAfterAFailedSearch();
    void groupAddRenameDelete();
    void patientChangesRefreshTheirGroup();
    void addedPatientRepeatsTheSearch();
    void lateSearchAnswersAreDropped();
    void searchPaging();
    void detailsAndHistory_data();
    void detailsAndHistory();
    void lateStartUpAnswerIsDropped_data();
    void lateStartUpAnswerIsDropped();
    void lateHistoryAnswerIsDropped();
    void emptyHistoryAfterAFailure();
    void historyPaging();
    void savedSleepLogMarksItsRow();
    void switchingAccountShowsNothingOfTheFirst();
    void detailsFollowTheService_data();
    void detailsFollowTheService();
    void addMenuOffersPatientThenGroup();
    void busySignWhileAListWaits_data();
    void busySignWhileAListWaits();

private:
    CUserManagerModule *newPage();
    QList<PatientInfo> membersOfDefaultGroup();
    int countWith(const char *path, const QString &key, const QString &value) const;

    // Starts the server once and signs accounts in; shared by every case.
    Fixture m_fx;
    // A QPointer, so cleanup's delete does nothing when a case has already deleted the page, as
    // switchingAccountShowsNothingOfTheFirst does.
    QPointer<CUserManagerModule> m_page;
};

void TestPatientPage::initTestCase()
{
    // Sets the working directory to the build output before the fixture starts, so relative paths
    // are resolved there.
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    QVERIFY(m_fx.start());
}

// Each case starts with no faults, no recorded requests, the account globals reset and the
// ordinary account signed in. Cases that need the parent account sign in again.
void TestPatientPage::init()
{
    m_fx.server->clearFaults();
    m_fx.server->clearRequests();
    resetAccountGlobals();
    QVERIFY(m_fx.signIn(kOrdinary));
}

void TestPatientPage::cleanup()
{
    delete m_page;
    // Puts back the default timeouts that startUpFailureOffersRefresh shortens.
    HttpClient::setDefaultTimeouts(5000, 10000);
    // Runs the pending deleteLater calls now, so objects queued for deletion by this case are gone
    // before the next case starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CUserManagerModule *TestPatientPage::newPage()
{
    m_page = new CUserManagerModule;
    // The fixed size and show give the lists real geometry and visibility, which the busy-sign and
    // mouse-click checks need.
    m_page->resize(1523, 729);
    m_page->show();
    return m_page;
}

// Counts recorded requests to path whose form body has key equal to value. Unlike countTo, it
// tells apart requests for different groups.
int TestPatientPage::countWith(const char *path, const QString &key, const QString &value) const
{
    int n = 0;
    for (const auto &r : m_fx.server->requests())
        if (r.path == path && reqtest::value(formPairs(r.body), key) == value)
            ++n;
    return n;
}

// Asks the service directly, not through the page, for the first patients of the system group. On
// a 5 s timeout it returns an empty list, so a caller's value(0) yields a default PatientInfo with
// an empty id.
QList<PatientInfo> TestPatientPage::membersOfDefaultGroup()
{
    const QList<PatientGroup> groups = m_page->shownGroups();
    QString defaultId;
    for (const PatientGroup &g : groups)
        if (g.isSystem())
            defaultId = g.getPatientGroupId();
    auto *request = new HttpUserManage;
    QSignalSpy spy(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    request->queryPatientInfoListByGroupId(1, 16, defaultId, QString());
    if (!spy.wait(5000))
        return {};
    // Argument 4 of the finish signal carries the patient list.
    return spy.first().at(4).value<QList<PatientInfo>>();
}

// Per the row names, glo_isParent "2" is a state the page must ask about, costing one flag query.
// "1" is a parent and "0" an ordinary account. A parent gets three account panels and no group
// widgets, and asks for its child accounts only while glo_accountNames is empty.
void TestPatientPage::accountDecision_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<bool>("accountsKnown");
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("panels");
    QTest::addColumn<int>("flagQueries");
    QTest::addColumn<int>("childQueries");
    QTest::newRow("ordinary, state unknown") << kOrdinary << "2" << false << kOrdinaryGroups << 0 << 1 << 0;
    QTest::newRow("ordinary, state known") << kOrdinary << "0" << false << kOrdinaryGroups << 0 << 0 << 0;
    QTest::newRow("parent, state unknown") << kParent << "2" << false << 0 << 3 << 1 << 1;
    QTest::newRow("parent, accounts unknown") << kParent << "1" << false << 0 << 3 << 0 << 1;
    QTest::newRow("parent, accounts known") << kParent << "1" << true << 0 << 3 << 0 << 0;
}

void TestPatientPage::accountDecision()
{
    QFETCH(QString, account);
    QFETCH(QString, isParent);
    QFETCH(bool, accountsKnown);
    QFETCH(int, groups);
    QFETCH(int, panels);
    QFETCH(int, flagQueries);
    QFETCH(int, childQueries);
    QVERIFY(m_fx.signIn(account));
    // Set after signing in, so the row's state is what the page starts from.
    glo_isParent = isParent;
    if (accountsKnown)
        glo_accountNames = {kParent, QStringLiteral("demo.child1"), QStringLiteral("demo.child2")};
    // Cleared so that the query counts below cover only what the new page asks.
    m_fx.server->clearRequests();
    newPage();
    // Waits for the combined total first, then 200 ms more, so that a late extra widget or query
    // would show up in the exact checks.
    QTRY_COMPARE(m_page->groupWidgets().size() + m_page->accountPanels().size(), groups + panels);
    QTest::qWait(200);
    QCOMPARE(m_page->groupWidgets().size(), groups);
    QCOMPARE(m_page->accountPanels().size(), panels);
    QCOMPARE(m_fx.countTo(kIsParent), flagQueries);
    QCOMPARE(m_fx.countTo(kChildren), childQueries);
    // Whichever way the account goes, the page ends on the list page, not the failure page.
    QCOMPARE(m_page->form()->patientStackedWidget->currentWidget(), m_page->form()->listPatientAndGroupPage);
    if (panels > 0) {
        QCOMPARE(m_page->accountPanels().first()->account(), kParent);
        QCOMPARE(m_fx.countTo(kGroups), 0);   // panels load their groups when opened
    } else {
        // The default group is named for the user in the shared list, the server's name stays here.
        QCOMPARE(glo_groupList.size(), groups);
        // Order matters: the shared list and the shown groups must agree on which position holds
        // the system group.
        for (int i = 0; i < groups; ++i)
            QCOMPARE(glo_groupList.at(i).isSystem(), m_page->shownGroups().at(i).isSystem());
    }
}

// Each row fails one start-up question. built is what a refresh must produce once the fault is
// gone: four groups for the ordinary account, three panels for the parent.
void TestPatientPage::startUpFailureOffersRefresh_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<int>("built");   // group widgets or account panels after the refresh
    QTest::newRow("flag: HTTP 500") << kOrdinary << "2" << kIsParent << Http500 << kOrdinaryGroups;
    QTest::newRow("flag: status 500") << kOrdinary << "2" << kIsParent << Refused500 << kOrdinaryGroups;
    QTest::newRow("flag: dropped") << kOrdinary << "2" << kIsParent << Dropped << kOrdinaryGroups;
    QTest::newRow("flag: time-out") << kOrdinary << "2" << kIsParent << TimedOut << kOrdinaryGroups;
    QTest::newRow("child accounts: HTTP 500") << kParent << "1" << kChildren << Http500 << 3;
    QTest::newRow("child accounts: time-out") << kParent << "1" << kChildren << TimedOut << 3;
    QTest::newRow("groups: HTTP 500") << kOrdinary << "0" << kGroups << Http500 << kOrdinaryGroups;
}

void TestPatientPage::startUpFailureOffersRefresh()
{
    QFETCH(QString, account);
    QFETCH(QString, isParent);
    QFETCH(QString, path);
    QFETCH(FaultKind, fault);
    QFETCH(int, built);
    QVERIFY(m_fx.signIn(account));
    glo_isParent = isParent;
    // The fixture's short timeouts let the TimedOut rows fail well within the 8 s wait below.
    HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    m_fx.inject(path.toLatin1().constData(), fault);
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    // A start-up failure must land on noPatientPage, with the refresh button showing and no
    // partial list.
    QTRY_COMPARE_WITH_TIMEOUT(ui->patientStackedWidget->currentWidget(), ui->noPatientPage, 8000);
    QVERIFY(ui->refreshButton->isVisibleTo(m_page));
    QCOMPARE(m_page->groupWidgets().size() + m_page->accountPanels().size(), 0);

    // Refresh asks again and builds the list once, however often it is pressed.
    m_fx.server->clearFaults();
    // Waits kSlowMs so that a slow answer from the failed start-up has come and gone before
    // refresh asks again.
    QTest::qWait(Fixture::kSlowMs);
    HttpClient::setDefaultTimeouts(5000, 10000);
    ui->refreshButton->click();
    ui->refreshButton->click();
    QTRY_COMPARE(m_page->groupWidgets().size() + m_page->accountPanels().size(), built);
    // The 300 ms pause would let a second build from the double click show up in the count below.
    QTest::qWait(300);
    QCOMPARE(m_page->groupWidgets().size() + m_page->accountPanels().size(), built);
    QCOMPARE(ui->patientStackedWidget->currentWidget(), ui->listPatientAndGroupPage);
}

void TestPatientPage::refreshAfterAFailedSearch()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    // The search fails with HTTP 500, and the page must fall back to noPatientPage.
    m_fx.inject(kSearch, Http500);
    ui->lineEdit->setText(QStringLiteral("张"));
    QTRY_COMPARE(ui->patientStackedWidget->currentWidget(), ui->noPatientPage);

    // Refresh must clear the search text and the search state, and rebuild the groups exactly
    // once.
    ui->refreshButton->click();
    QTRY_COMPARE(ui->patientStackedWidget->currentWidget(), ui->listPatientAndGroupPage);
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    QTest::qWait(300);
    QCOMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    QCOMPARE(m_page->currentSearch(), QString());
    QCOMPARE(ui->lineEdit->text(), QString());
}

void TestPatientPage::groupAddRenameDelete()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    CUserGroup *defaultGroup = m_page->groupWidgets().first();
    QVERIFY(m_page->shownGroups().first().isSystem());
    // The default group is opened now so that the group deletion below has an open list whose
    // members must reload.
    defaultGroup->slot_expandOrContractList();
    QTRY_VERIFY(defaultGroup->isExpanded());

    // Add: the service makes the group, the page appends its widget after the others.
    auto *add = new HttpUserGroupManage;
    QSignalSpy added(add, &HttpUserGroupManage::signal_addPatientGroupFinish);
    PatientGroup group;
    group.setPatientGroupName(QStringLiteral("Night owls"));
    add->addPatientGroup(group, QString());
    QVERIFY(added.wait(5000));
    // Argument 2 of the add signal carries the id the service gave the new group.
    group.setPatientGroupId(added.first().at(2).toString());
    // Called directly, as the add dialog's success path would. It must update both the widgets and
    // glo_groupList.
    m_page->slot_addGroupSuccess(group);
    QCOMPARE(m_page->groupWidgets().size(), kOrdinaryGroups + 1);
    QCOMPARE(m_page->groupWidgets().last()->groupId(), group.getPatientGroupId());
    QCOMPARE(glo_groupList.last().getPatientGroupId(), group.getPatientGroupId());

    // Rename: the widget of that group shows the new name.
    group.setPatientGroupName(QStringLiteral("Early birds"));
    m_page->slot_updateGroupSuccess(group);
    QCOMPARE(m_page->groupWidgets().last()->patientGroup().getPatientGroupName(), QStringLiteral("Early birds"));
    QCOMPARE(glo_groupList.last().getPatientGroupName(), QStringLiteral("Early birds"));

    // Delete: exactly that widget goes; the open default group reloads its members.
    auto *remove = new HttpUserGroupManage;
    QSignalSpy removed(remove, &HttpUserGroupManage::signal_deletePatientGroupFinish);
    remove->deletePatientGroup(group);
    QVERIFY(removed.wait(5000));
    QVERIFY(removed.first().at(0).toBool());
    // Cleared after the service delete, so countWith sees only the member reload that the slot
    // triggers.
    m_fx.server->clearRequests();
    const QString defaultId = defaultGroup->groupId();
    m_page->slot_deleteGroupSuccess(group);
    QCOMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    for (CUserGroup *w : m_page->groupWidgets())
        QVERIFY(w->groupId() != group.getPatientGroupId());
    QCOMPARE(m_page->shownGroups().size(), kOrdinaryGroups);
    QCOMPARE(glo_groupList.size(), kOrdinaryGroups);
    // The open default group asks for its members exactly once.
    QTRY_COMPARE(countWith(kMembers, QStringLiteral("patientGroupId"), defaultId), 1);

    // A group that is not shown changes nothing.
    PatientGroup unknown;
    unknown.setPatientGroupId(QStringLiteral("no-such-group"));
    m_page->slot_deleteGroupSuccess(unknown);
    m_page->slot_updateGroupSuccess(unknown);
    QCOMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
}

void TestPatientPage::patientChangesRefreshTheirGroup()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    const QString second = m_page->groupWidgets().at(1)->groupId();
    const QString third = m_page->groupWidgets().at(2)->groupId();
    m_fx.server->clearRequests();
    // Adding a patient to a group reloads that group's members and opens it.
    m_page->slot_addUserSuccess(second);
    QTRY_COMPARE(countWith(kMembers, QStringLiteral("patientGroupId"), second), 1);
    QVERIFY(m_page->groupWidgets().at(1)->isExpanded());
    m_page->slot_userMoveSucess(third);
    QTRY_COMPARE(countWith(kMembers, QStringLiteral("patientGroupId"), third), 1);
    QTest::qWait(200);
    // After both changes exactly two member queries went out, so no other group reloaded.
    QCOMPARE(m_fx.countTo(kMembers), 2);
}

void TestPatientPage::addedPatientRepeatsTheSearch()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    ui->lineEdit->setText(QStringLiteral("王"));
    // The result page shows at once, waiting; its rows come with the answer.
    QTRY_VERIFY(ui->searchListView->itemModel()->rowCount() > 0);
    QCOMPARE(ui->patientStackedWidget->currentWidget(), ui->searchListPage);
    m_fx.server->clearRequests();
    // While a search is shown, an added patient repeats the search instead of reloading any group.
    m_page->slot_addUserSuccess(m_page->groupWidgets().at(1)->groupId());
    QTRY_COMPARE(m_fx.countTo(kSearch), 1);
    QTest::qWait(200);
    QCOMPARE(m_fx.countTo(kMembers), 0);
    // The repeated search keeps the text that was typed.
    QCOMPARE(value(formPairs(m_fx.last(kSearch).body), "patientName"), QStringLiteral("王"));

    // A found patient edited, moved or deleted from the result list: the search runs again.
    m_fx.server->clearRequests();
    emit ui->searchListView->signal_updataSucess(QStringLiteral("G"));
    emit ui->searchListView->signal_moveSuccess(QStringLiteral("G"));
    emit ui->searchListView->signal_deleteSuccess();
    // Three signals give three repeated searches; none is merged or skipped.
    QTRY_COMPARE(m_fx.countTo(kSearch), 3);
    QTRY_COMPARE(ui->patientStackedWidget->currentWidget(), ui->searchListPage);
}

void TestPatientPage::lateSearchAnswersAreDropped()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);

    // An older text answered late does not replace the newer one's results.
    m_fx.server->injectFault(kSearch, delayed(600));
    ui->lineEdit->setText(QStringLiteral("张"));
    // Two texts typed in quick succession. After 900 ms both answers are in, and every row must
    // match the second text.
    ui->lineEdit->setText(QStringLiteral("王"));
    QTRY_COMPARE(ui->patientStackedWidget->currentWidget(), ui->searchListPage);
    QTest::qWait(900);
    const QStandardItemModel *rows = ui->searchListView->itemModel();
    QVERIFY(rows->rowCount() > 0);
    for (int i = 0; i < rows->rowCount(); ++i)
        QVERIFY(rows->index(i, 0).data(CUserGroupListView::PatientNameRole).toString().contains(QStringLiteral("王")));

    // A search ended while its answer is out stays ended.
    m_fx.server->injectFault(kSearch, delayed(600));
    ui->lineEdit->setText(QStringLiteral("刘"));
    // Blank text ends the search at once, before the answer for the previous text returns.
    ui->lineEdit->setText(QStringLiteral(" "));
    QCOMPARE(ui->patientStackedWidget->currentWidget(), ui->listPatientAndGroupPage);
    QTest::qWait(900);
    QCOMPARE(ui->patientStackedWidget->currentWidget(), ui->listPatientAndGroupPage);
    // The late answer for the ended search must neither bring back the result page nor set a
    // current search.
    QCOMPARE(m_page->currentSearch(), QString());
}

void TestPatientPage::searchPaging()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    m_fx.server->injectFault(kSearch, reply(searchReply(3, 40), 2));
    // Typing starts the search; the canned answer reports 3 pages and 40 patients.
    ui->lineEdit->setText(QStringLiteral("a"));
    // The page figure says what it is, so that it never reads as a fraction of the total beside it.
    QTRY_COMPARE(ui->lbSearchPageInfo->text(), QObject::tr("pages:") + QStringLiteral("1/3"));
    QCOMPARE(ui->lbSearchTotalNum->text(), QStringLiteral("40"));
    // On page 1 only the next button is enabled.
    QVERIFY(!ui->previousSearchPageBtn->isEnabled());
    QVERIFY(ui->nextSearchPageBtn->isEnabled());
    m_fx.server->clearRequests();
    ui->nextSearchPageBtn->click();
    QTRY_COMPARE(m_fx.countTo(kSearch), 1);
    // The request for the next page carries page 2, the same text and a page size of 16.
    const Params sent = formPairs(m_fx.last(kSearch).body);
    QCOMPARE(value(sent, "pageNum"), QStringLiteral("2"));
    QCOMPARE(value(sent, "patientName"), QStringLiteral("a"));
    QCOMPARE(value(sent, "pageSize"), QStringLiteral("16"));
    // The page number moves only when the answer comes in, hence the wait.
    QTRY_COMPARE(m_page->searchPage(), 2);
    QVERIFY(ui->previousSearchPageBtn->isEnabled());
    m_fx.server->clearRequests();
    ui->previousSearchPageBtn->click();
    QTRY_COMPARE(m_fx.countTo(kSearch), 1);
    // Going back asks for page 1 again instead of reusing an earlier answer.
    QCOMPARE(value(formPairs(m_fx.last(kSearch).body), "pageNum"), QStringLiteral("1"));
}

void TestPatientPage::detailsAndHistory_data()
{
    QTest::addColumn<float>("weight");
    QTest::addColumn<float>("height");
    QTest::addColumn<QString>("weightText");
    QTest::addColumn<QString>("heightText");
    // Numbers are shown without trailing zeros: 170.0 as "170" and 0 as "0".
    QTest::newRow("no weight") << 0.0f << 172.5f << "0" << "172.5";
    QTest::newRow("halves") << 65.5f << 170.0f << "65.5" << "170";
}

void TestPatientPage::detailsAndHistory()
{
    QFETCH(float, weight);
    QFETCH(float, height);
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    PatientInfo patient = membersOfDefaultGroup().value(0);
    QVERIFY(!patient.getPatientId().isEmpty());
    // The markup in the remarks must come out as literal text, not be rendered.
    patient.setRemarks(QStringLiteral("<b>snores</b>"));
    patient.setWeight(weight);
    patient.setHeight(height);
    m_page->slot_showPatientInfo(patient);
    const UserManagerModuleForm *ui = m_page->form();
    QCOMPARE(ui->lbPatientName->text(), patient.getPatientName());
    QCOMPARE(ui->lbPatientName->textFormat(), Qt::PlainText);
    QTEST(ui->lbWeight->text(), "weightText");
    QTEST(ui->lbHeight->text(), "heightText");
    QCOMPARE(ui->textEdit->toPlainText(), QStringLiteral("<b>snores</b>"));
    QTRY_VERIFY(m_page->historyRecords().size() > 0);
    const QStandardItemModel *rows = ui->listView->listModel();
    // The list holds a header row plus one row per history record, and every record row belongs to
    // the shown patient.
    QCOMPARE(rows->rowCount(), m_page->historyRecords().size() + 1);
    QVERIFY(rows->item(0)->data(AnalysisRowLayout::HeaderRole).toBool());
    for (int i = 1; i < rows->rowCount(); ++i)
        QCOMPARE(rows->item(i)->data(AnalysisRowLayout::PatientIdRole).toString(), patient.getPatientId());
    // "1/1" is page 1 of a single history page.
    QCOMPARE(ui->totalCountLab->text(), QStringLiteral("1/1"));
    QCOMPARE(ui->dataStackedWidget->currentWidget(), ui->dataPage);

    // A language change empties the shown values, and the history goes with them: never one
    // patient's tests beside empty details.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_page, &change);
    QCOMPARE(ui->lbPatientName->text(), QString());
    QCOMPARE(ui->textEdit->toPlainText(), QString());
    QCOMPARE(rows->rowCount(), 1);
    QVERIFY(m_page->historyRecords().isEmpty());
    QCOMPARE(m_page->shownPatientId(), QString());
}

// An answer to the start-up's questions that arrives after a refresh asked again builds nothing: the
// panels of the refresh stay.
void TestPatientPage::lateStartUpAnswerIsDropped_data()
{
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<QString>("path");
    QTest::newRow("account state") << "2" << kIsParent;
    QTest::newRow("groups") << "0" << kGroups;
}

void TestPatientPage::lateStartUpAnswerIsDropped()
{
    QFETCH(QString, isParent);
    QFETCH(QString, path);
    glo_isParent = isParent;
    m_fx.server->clearRequests();
    // The delay holds the start-up question. The refresh below asks again and gets its answer
    // first.
    m_fx.server->injectFault(path.toStdString(), delayed(800));
    newPage();
    // The start-up's question is held by the service before the refresh asks again.
    QTRY_COMPARE(m_fx.countTo(path.toStdString()), 1);
    QTest::qWait(50);
    m_page->form()->refreshButton->click();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    const QList<CUserGroup *> built = m_page->groupWidgets();
    QTest::qWait(1100);
    // The same widget pointers after the late answer shows that nothing was rebuilt.
    QCOMPARE(m_page->groupWidgets(), built);
    // When the delayed question was the account state, only one groups question goes out, so the
    // late state answer starts no second group load. When the delayed question was the groups,
    // start-up and refresh each ask once.
    QCOMPARE(m_fx.countTo(kGroups), isParent == QLatin1String("0") ? 2 : 1);
}

void TestPatientPage::lateHistoryAnswerIsDropped()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    const QList<PatientInfo> members = membersOfDefaultGroup();
    PatientInfo withTests = members.value(0);
    // The first and last members must differ. The checks below expect the last one to have no
    // tests.
    PatientInfo withoutTests = members.value(members.size() - 1);
    QVERIFY(withTests.getPatientId() != withoutTests.getPatientId());
    // The first question is held by the service before the second is asked, so the delay is the
    // first one's, and its answer comes last.
    m_fx.server->clearRequests();
    m_fx.server->injectFault(kHistory, delayed(800));
    m_page->slot_showPatientInfo(withTests);
    QTRY_COMPARE(m_fx.countTo(kHistory), 1);
    QTest::qWait(50);
    m_page->slot_showPatientInfo(withoutTests);
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_fx.countTo(kHistory), 2);
    QTest::qWait(1100);
    QCOMPARE(m_page->shownPatientId(), withoutTests.getPatientId());
    QCOMPARE(ui->listView->listModel()->rowCount(), 1);   // B's history: the header alone
    // The delayed answer for the first patient must not fill the records of the patient now shown.
    QCOMPARE(m_page->historyRecords().size(), 0);
    QCOMPARE(ui->lbPatientName->text(), withoutTests.getPatientName());
}

void TestPatientPage::emptyHistoryAfterAFailure()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    const QList<PatientInfo> members = membersOfDefaultGroup();
    PatientInfo a = members.value(0);
    PatientInfo b = members.value(members.size() - 1);
    const UserManagerModuleForm *ui = m_page->form();
    m_fx.inject(kHistory, Http500);
    m_page->slot_showPatientInfo(a);
    // A failed history shows noDataPage.
    QTRY_COMPARE(ui->dataStackedWidget->currentWidget(), ui->noDataPage);
    m_page->slot_showPatientInfo(b);
    // The next patient's empty history must show dataPage with only the header, not keep the
    // failure page.
    QTRY_COMPARE(ui->dataStackedWidget->currentWidget(), ui->dataPage);
    QCOMPARE(ui->listView->listModel()->rowCount(), 1);
}

void TestPatientPage::historyPaging()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    PatientInfo a = membersOfDefaultGroup().value(0);
    const UserManagerModuleForm *ui = m_page->form();
    m_fx.server->injectFault(kHistory, reply(historyReply(7, a.getPatientId().toStdString())));
    m_page->slot_showPatientInfo(a);
    // With 7 pages the page buttons show the first pages, the dots and a last button labelled 7;
    // fourthPageBtn stays hidden.
    QTRY_COMPARE(ui->totalCountLab->text(), QStringLiteral("1/7"));
    QVERIFY(ui->firstPageBtn->isChecked());
    QVERIFY(ui->pageDotsLab->isVisibleTo(m_page));
    QVERIFY(!ui->fourthPageBtn->isVisibleTo(m_page));
    QCOMPARE(ui->lastPageBtn->text(), QStringLiteral("7"));
    QVERIFY(!ui->previousPageBtn->isEnabled());

    m_fx.server->clearRequests();
    ui->firstPageBtn->click();   // the shown page: nothing is asked, the mark stays
    QVERIFY(ui->firstPageBtn->isChecked());
    // The last button takes the check mark at once, before any answer, and asks for page 7 of the
    // same patient.
    ui->lastPageBtn->click();
    QVERIFY(ui->lastPageBtn->isChecked());
    QTRY_COMPARE(m_fx.countTo(kHistory), 1);
    const Params sent = formPairs(m_fx.last(kHistory).body);
    QCOMPARE(value(sent, "pageNum"), QStringLiteral("7"));
    QCOMPARE(value(sent, "patientId"), a.getPatientId());
}

void TestPatientPage::savedSleepLogMarksItsRow()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    PatientInfo a = membersOfDefaultGroup().value(0);
    // Two tests without a log and one with: only the saved one gets its mark.
    const std::string pid = a.getPatientId().toStdString();
    std::string tests;
    // Three tests D1, D2 and D3, where only D3 is sent with isRecord 1.
    for (const char *row : {"\"D1\",\"isRecord\":0", "\"D2\",\"isRecord\":0", "\"D3\",\"isRecord\":1"})
        tests += std::string(tests.empty() ? "" : ",") + "{\"testStartTime\":\"2026-01-02 22:00:00\",\"testTotal\":480,"
                 "\"patientId\":\"" + pid + "\",\"dataId\":" + row + "}";
    m_fx.server->injectFault(kHistory, reply("{\"status\":200,\"msg\":\"success\",\"data\":{\"pages\":1,\"total\":3,"
                                             "\"list\":[" + tests + "]}}"));
    m_page->slot_showPatientInfo(a);
    QTRY_COMPARE(m_page->historyRecords().size(), 3);
    const QStandardItemModel *rows = m_page->form()->listView->listModel();
    const QString target = QStringLiteral("D1");
    QList<bool> before;
    for (int i = 1; i < rows->rowCount(); ++i)
        before << rows->item(i)->data(AnalysisRowLayout::IsRecordRole).toBool();
    // The rows after the header follow the order of the answer.
    QCOMPARE(before, (QList<bool>{false, false, true}));
    // Marking D1 as saved must change only D1's row to true. The others keep what they had,
    // including D3's true.
    m_page->slot_updataSleepLogSucess(a.getPatientId(), target);
    for (int i = 1; i < rows->rowCount(); ++i) {
        const bool isTarget = rows->item(i)->data(AnalysisRowLayout::DataIdRole).toString() == target;
        QCOMPARE(rows->item(i)->data(AnalysisRowLayout::IsRecordRole).toBool(), isTarget ? true : before.at(i - 1));
    }
}

void TestPatientPage::switchingAccountShowsNothingOfTheFirst()
{
    QVERIFY(m_fx.signIn(kParent));
    newPage();
    QTRY_COMPARE(m_page->accountPanels().size(), 3);
    QCOMPARE(glo_isParent, QStringLiteral("1"));
    // Deleting through the QPointer nulls it, so cleanup's delete does nothing.
    delete m_page;

    // The switch forgets what the parent account knew; the next page is built for the new account.
    resetAccountGlobals();
    QVERIFY(m_fx.signIn(kOrdinary));
    newPage();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    QTest::qWait(300);
    QCOMPARE(m_page->accountPanels().size(), 0);
    // Nothing of the parent remains: no account names, no group with the name checked below, and
    // no entry for the parent in glo_accountGroup.
    QVERIFY(glo_accountNames.isEmpty());
    for (const PatientGroup &g : m_page->shownGroups())
        QVERIFY(g.getPatientGroupName() != QStringLiteral("Ward A"));
    QVERIFY(!glo_accountGroup.contains(kParent));
}

// The details show what the service holds about the highlighted patient: a saved change shows at
// once, a deleted patient leaves no details behind, and the details and the highlight come and go
// together (an account switch empties both).
void TestPatientPage::detailsFollowTheService_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("birth date saved") << "edit";
    QTest::newRow("patient deleted") << "delete";
    QTest::newRow("account switched") << "switch";
    QTest::newRow("menu of another patient") << "menu";
}

void TestPatientPage::detailsFollowTheService()
{
    QFETCH(QString, change);
    glo_isParent = QStringLiteral("0");
    newPage();
    const UserManagerModuleForm *ui = m_page->form();
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
    CUserGroup *defaultGroup = nullptr;
    // Finds the system group's widget by position, which relies on shownGroups and groupWidgets
    // having the same order.
    for (int i = 0; i < m_page->shownGroups().size(); ++i)
        if (m_page->shownGroups().at(i).isSystem())
            defaultGroup = m_page->groupWidgets().at(i);
    QVERIFY(defaultGroup);

    // Patients of their own for this case, so that changing them changes no other case's patients;
    // the search lists them.
    const QString prefix = QStringLiteral("Detail %1 ").arg(change);
    PatientInfo fresh;
    // Two patients, so the search lists two rows and the menu case has a second patient to
    // right-click.
    for (const QString &suffix : {QStringLiteral("one"), QStringLiteral("two")}) {
        auto *add = new HttpUserManage;
        QSignalSpy added(add, &HttpUserManage::signal_addPatientInfoFinish);
        fresh.setPatientGroupId(defaultGroup->groupId());
        fresh.setPatientName(prefix + suffix);
        fresh.setPatientSex(1);
        fresh.setDob(QStringLiteral("1970-05-06"));
        fresh.setHeight(170.0f);
        fresh.setWeight(70.0f);
        add->addPatientInfo(fresh, QString());
        QVERIFY(added.wait(5000));
        QVERIFY(added.first().at(0).toBool());
    }
    fresh.setPatientName(prefix + QStringLiteral("one"));
    // The prefix contains the row's change name, so the search matches only this row's two
    // patients.
    ui->lineEdit->setText(prefix.trimmed());
    CUserGroupListView *list = ui->searchListView;
    int row = -1;
    const auto findRow = [&](const QString &name) {
        for (int i = 0; i < list->itemModel()->rowCount(); ++i)
            if (list->itemModel()->item(i)->data(CUserGroupListView::PatientNameRole).toString() == name)
                return i;
        return -1;
    };
    QTRY_COMPARE(list->itemModel()->rowCount(), 2);
    row = findRow(fresh.getPatientName());
    QVERIFY(row >= 0);
    const QString id = list->itemModel()->item(row)->data(CUserGroupListView::PatientIdRole).toString();
    const QRect rect = list->visualRect(list->itemModel()->index(row, 0));
    // A left click on the row must both show the details and highlight the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(m_page->shownPatientId(), id);
    QCOMPARE(ui->lbBirthday->text(), QStringLiteral("1970-05-06"));
    QCOMPARE(list->highlightedPatientId(), id);

    if (change == QLatin1String("edit")) {
        // The editor opens modally: it is filled in and saved once it is up.
        QTimer driver;
        // Polls every 10 ms because slot_editUser blocks in the modal editor. Once the editor is
        // up and not yet saving, the poll sets a new date and saves, and stops so it saves only
        // once.
        connect(&driver, &QTimer::timeout, this, [&]() {
            auto *editor = qobject_cast<EditUser *>(QApplication::activeModalWidget());
            if (!editor || editor->isSaving())
                return;
            driver.stop();
            editor->findChild<DateCalendar *>(QStringLiteral("dateWidget"))->setDate(QDate(1971, 8, 9));
            editor->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        });
        driver.start(10);
        // Returns only after the modal editor has closed, so the details can be checked right
        // away.
        list->slot_editUser();
        QCOMPARE(ui->lbBirthday->text(), QStringLiteral("1971-08-09"));
        QCOMPARE(ui->lbPatientName->text(), fresh.getPatientName());
        QCOMPARE(m_page->shownPatientId(), id);
        // The group lists the saved patient again, still highlighted.
        const auto highlightedBirthday = [&]() {
            const QModelIndexList rows = list->selectionModel()->selectedIndexes();
            return rows.isEmpty() ? QString() : rows.first().data(CUserGroupListView::DobRole).toString();
        };
        QTRY_COMPARE(highlightedBirthday(), QStringLiteral("1971-08-09"));
        QCOMPARE(list->highlightedPatientId(), id);
    } else if (change == QLatin1String("delete")) {
        // The hook answers the confirmation with Ok without showing a box. The scope guard removes
        // it even when a check fails and returns early.
        MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Ok); });
        auto resetHook = qScopeGuard([]() { MyMessageBox::setAnswerHook({}); });
        list->slot_deleteUser();
        QTRY_COMPARE(m_page->shownPatientId(), QString());
        QCOMPARE(ui->lbPatientName->text(), QString());
        QCOMPARE(ui->lbBirthday->text(), QString());
        QVERIFY(m_page->historyRecords().isEmpty());
        // The search is repeated without the patient, and no row is highlighted.
        QTRY_COMPARE(list->itemModel()->rowCount(), 1);
        QCOMPARE(findRow(fresh.getPatientName()), -1);
        // With the patient gone, no row may stay highlighted.
        QCOMPARE(list->highlightedPatientId(), QString());
    } else if (change == QLatin1String("switch")) {
        // What the main window does on an account switch; the same account may sign in again.
        m_page->clearShownPatient();
        QCOMPARE(ui->lbPatientName->text(), QString());
        QCOMPARE(list->highlightedPatientId(), QString());
        // Every list on the page loses its highlight, not only the search list.
        for (CUserGroupListView *other : m_page->findChildren<CUserGroupListView *>())
            QCOMPARE(other->highlightedPatientId(), QString());
    } else {
        // A right-click on another patient opens that patient's menu; the highlight stays with
        // the patient whose details are shown.
        const int other = row == 0 ? 1 : 0;
        const QRect otherRect = list->visualRect(list->itemModel()->index(other, 0));
        // The context menu's popup would block the click, so a timer closes whatever popup is
        // active.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&]() {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        closer.start(10);
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, otherRect.center());
        closer.stop();
        QCOMPARE(m_page->shownPatientId(), id);
        QCOMPARE(list->highlightedPatientId(), id);
    }
}

void TestPatientPage::addMenuOffersPatientThenGroup()
{
    glo_isParent = QStringLiteral("0");
    newPage();
    const QList<QAction *> entries = m_page->addMenuWidget()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->text(), QObject::tr("addUser"));
    QCOMPARE(entries.at(1)->text(), QObject::tr("addGroup"));
    QVERIFY(!entries.at(0)->icon().isNull());
    QVERIFY(!entries.at(1)->icon().isNull());
    // No answer is left out for the next test to meet.
    QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
}

// How a held answer ends for the busy sign test: it arrives, it arrives as a failure, or the page
// stops waiting for it first.
enum class WaitEnd { Answer, Failure, SearchCleared, LanguageChange, AccountSwitch };
// Needed so QTest::addColumn and QFETCH can carry WaitEnd.
Q_DECLARE_METATYPE(WaitEnd)

void TestPatientPage::busySignWhileAListWaits_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<WaitEnd>("end");
    // Each list is paired with the ways its wait can end. A search can also be cleared, and a
    // history can also be ended by a language change or an account switch.
    const struct {
        const char *list;
        QList<WaitEnd> ends;
    } lists[] = {
        {"groups", {WaitEnd::Answer, WaitEnd::Failure}},
        {"account's groups", {WaitEnd::Answer, WaitEnd::Failure}},
        {"members", {WaitEnd::Answer, WaitEnd::Failure}},
        {"search", {WaitEnd::Answer, WaitEnd::Failure, WaitEnd::SearchCleared}},
        {"history", {WaitEnd::Answer, WaitEnd::Failure, WaitEnd::LanguageChange, WaitEnd::AccountSwitch}},
    };
    // Indexed by the enum's value, so the order must follow WaitEnd.
    const char *endNames[] = {"answer", "failure", "search cleared", "language change", "account switch"};
    for (const auto &l : lists)
        for (WaitEnd end : l.ends)
            QTest::addRow("%s: %s", l.list, endNames[int(end)]) << QString::fromLatin1(l.list) << end;
}

// Each list of the page shows the busy sign over itself while the service holds its answer, and
// none stays once the answer (good or bad) is in or the page no longer waits for it.
void TestPatientPage::busySignWhileAListWaits()
{
    QFETCH(QString, list);
    QFETCH(WaitEnd, end);
    QStringList boxes;
    // Records the message text and answers Ok, so a failure answer never blocks the case in a
    // modal box.
    MyMessageBox::setAnswerHook([&boxes](MyMessageBox &box) {
        boxes << box.text();
        return int(MyMessageBox::Ok);
    });
    const auto unhook = qScopeGuard([]() { MyMessageBox::setAnswerHook({}); });

    // The answer is held until the test has looked at the sign.
    HeldAnswers heldAnswers;
    standin::Fault held;
    // hold keeps the answer until release below. For the Failure rows the held answer is an HTTP
    // 500 carrying status 500.
    held.hold = true;
    if (end == WaitEnd::Failure)
        held.httpStatus = 500, held.body = "{\"status\":500,\"msg\":\"boom\"}";
    glo_isParent = QStringLiteral("0");
    QWidget *over = nullptr;
    const char *path = kHistory;
    if (list == QLatin1String("groups")) {
        path = kGroups;
        // For the page's own groups the fault must be in place before the page is built, because
        // building asks at once.
        m_fx.server->injectFault(kGroups, held);
        newPage();
        over = m_page->form()->listScrollArea;
    } else if (list == QLatin1String("account's groups")) {
        QVERIFY(m_fx.signIn(kParent));
        glo_isParent = QStringLiteral("1");
        glo_accountNames = {kParent, QStringLiteral("demo.child1"), QStringLiteral("demo.child2")};
        newPage();
        QTRY_COMPARE(m_page->accountPanels().size(), 3);
        AccountGroupWidget *panel = m_page->accountPanels().first();
        path = kGroups;
        // An account panel asks for its groups only when it opens, so here the fault goes in after
        // the panels exist.
        m_fx.server->injectFault(kGroups, held);
        panel->slot_BtnExpendClicked();
        over = panel->form()->accountGroup;
    } else {
        newPage();
        QTRY_COMPARE(m_page->groupWidgets().size(), kOrdinaryGroups);
        if (list == QLatin1String("members")) {
            CUserGroup *group = m_page->groupWidgets().first();
            path = kMembers;
            m_fx.server->injectFault(kMembers, held);
            group->slot_expandOrContractList();
            over = group->memberList();
        } else if (list == QLatin1String("search")) {
            path = kSearch;
            m_fx.server->injectFault(kSearch, held);
            m_page->form()->lineEdit->setText(QStringLiteral("王"));
            over = m_page->form()->searchListView;
        } else {
            PatientInfo patient = membersOfDefaultGroup().value(0);
            QVERIFY(!patient.getPatientId().isEmpty());
            m_fx.server->injectFault(kHistory, held);
            m_page->slot_showPatientInfo(patient);
            over = m_page->form()->listView;
        }
    }
    // The sign is looked for only among the direct children of the list it covers.
    auto *sign = over->findChild<BusySign *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(sign);
    // Shown where the user looks while the answer is held, not at once.
    QVERIFY(sign->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(sign->isVisible(), 5000);
    // The sign must overlap the list it stands for.
    QVERIFY(sign->geometry().intersects(over->rect()));

    switch (end) {
    case WaitEnd::Answer:
    case WaitEnd::Failure:
        break;
    case WaitEnd::SearchCleared:
        m_page->form()->lineEdit->setText(QString());
        // Clearing the search ends the wait at once: the sign hides before the answer is released.
        QVERIFY(sign->isHidden());
        break;
    case WaitEnd::LanguageChange: {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_page, &change);
        QVERIFY(sign->isHidden());
        break;
    }
    case WaitEnd::AccountSwitch:
        m_page->clearShownPatient();
        QVERIFY(sign->isHidden());
        break;
    }
    // The held answer goes: it ends the wait, or it comes after the wait ended and is dropped.
    m_fx.server->release(path);
    // Hidden is not enough: isWaiting must also be false, so the released answer cannot bring the
    // sign back.
    QTRY_VERIFY_WITH_TIMEOUT(sign->isHidden() && !sign->isWaiting(), 5000);
    // Once the held answer is handled, the sign does not come back.
    QTRY_COMPARE_WITH_TIMEOUT(heldAnswers.handled(path), 1, 5000);
    QVERIFY(sign->isHidden());
    QVERIFY(!sign->isWaiting());
}

QTEST_MAIN(TestPatientPage)
#include "tst_patientpage.moc"
