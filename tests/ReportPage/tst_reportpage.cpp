// The report page against the stand-in service: the list and its paging, the account box of a
// parent account, the fail page, selection, and answers that arrive too late to be shown.

#include "ReportPageTestSupport.h"
#include "../Requests/HeldAnswers.h"

#include "NetWork/GlobalConst.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "Shell/BusySign.h"
#include "Shell/DateCalendar.h"
#include "Shell/SearchLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace reqtest;
using namespace reporttest;

namespace {
const char *const kList = "/sleep/report/listAllReportHasChild";

// Collects the data identifiers of the rows in display order, giving an empty list when no row is
// shown; comparing two such lists is how the tests tell a new page or a rebuilt list from the one
// shown before.
QStringList idsOf(const CReportManagerModule &page)
{
    QStringList ids;
    for (int i = 0; i < page.rowCount(); ++i)
        ids << page.row(i)->reportData().getDataId();
    return ids;
}

// Reads the object name of the widget now shown in the page's stacked panel, so the tests can
// compare it with "dataPage" or "failPage".
QString panelOf(const CReportManagerModule &page)
{
    return page.findChild<QStackedWidget *>(QStringLiteral("dataStackedWidget"))->currentWidget()->objectName();
}
} // namespace

// Every test builds its own page through openPage, while the one Fixture lives for the whole run;
// init clears its faults, timeouts, recorded requests and the account globals before each test, so
// no test depends on the one before it.
class TestReportPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ordinaryAccountListsItsRecordings();
    void pagingThroughTheList();
    void parentAccountChoosesAccounts();
    void failPageAndBack();
    void childAccountsFailThenRefresh_data();
    void busySignWhileWaiting_data();
    void busySignWhileWaiting();
    void spinnersSurviveAListRebuild();
    void childAccountsFailThenRefresh();
    void selectAll();
    void lateAnswersAreDropped_data();
    void lateAnswersAreDropped();
    void sleepLogButton();
    void filterWithoutMatchSaysSo_data();
    void filterWithoutMatchSaysSo();

private:
    std::unique_ptr<CReportManagerModule> openPage();
    // Decodes the form body of the most recent request to the list path into Params; callers first
    // wait on countTo so that the last request is the one their own action caused.
    Params lastListRequest() const { return formPairs(fx.last(kList).body); }

    Fixture fx;
};

// A failing check in initTestCase makes QtTest skip every test of the class, so a service that
// does not start stops the run here.
void TestReportPage::initTestCase()
{
    QVERIFY(fx.start());
}

void TestReportPage::init()
{
    // Faults are cleared before signing in, so that a fault left by the previous test cannot hit
    // the sign-in request.
    fx.server->clearFaults();
    // Put back the default timeouts, because busySignWhileWaiting lowers them and may return early
    // before it restores them itself.
    HttpClient::setDefaultTimeouts(5000, 10000);
    fx.server->clearRequests();
    // A value that is neither "0" nor "1" is set here, so a later wait for "0" can only pass on
    // the value the page writes after its own request.
    glo_isParent = QStringLiteral("2");
    glo_accountNames.clear();
    // Each test starts signed in as the ordinary account; tests that need the parent account sign
    // in again before opening the page.
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

void TestReportPage::cleanup()
{
    // Resetting the globals here as well leaves them at their defaults after the last test too.
    glo_isParent = QStringLiteral("2");
    glo_accountNames.clear();
}

// The page is never shown; tests wait on rowCount right after this returns, so the first list
// request goes out from construction alone. The fixed size gives every test the same geometry, and
// the tests that need two pages skip when all rows fit on one.
std::unique_ptr<CReportManagerModule> TestReportPage::openPage()
{
    auto page = std::make_unique<CReportManagerModule>();
    page->resize(1296, 729);
    return page;
}

void TestReportPage::ordinaryAccountListsItsRecordings()
{
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QVERIFY(page->pageSize() >= 1);
    // The demo account holds 18 recordings: with a page size of 10 the first page holds 10 rows
    // and totalPages is (18 + 9) / 10 = 2; with a page size of 25 it holds 18 rows and totalPages
    // is (18 + 24) / 25 = 1.
    QCOMPARE(page->rowCount(), qMin(page->pageSize(), 18));
    QCOMPARE(page->totalPages(), (18 + page->pageSize() - 1) / page->pageSize());
    // The account's kind is asked beside the list, and may be answered after it.
    QTRY_COMPARE_WITH_TIMEOUT(glo_isParent, QStringLiteral("0"), 5000);
    // The last list request is the first-page request of an ordinary account: it asks for children
    // ("needChild" 1), page 1, and the page size the page itself reports.
    const Params sent = lastListRequest();
    QCOMPARE(value(sent, QStringLiteral("accountName")), QString::fromLatin1(standin::demo::kOrdinaryAccount));
    QCOMPARE(value(sent, QStringLiteral("needChild")), QStringLiteral("1"));
    QCOMPARE(value(sent, QStringLiteral("pageNum")), QStringLiteral("1"));
    QCOMPARE(value(sent, QStringLiteral("pageSize")), QString::number(page->pageSize()));
    // An ordinary account has no children to choose from, so the account box stays hidden and the
    // data panel is shown.
    QVERIFY(page->findChild<QComboBox *>(QStringLiteral("comboBox"))->isHidden());
    QCOMPARE(panelOf(*page), QStringLiteral("dataPage"));
    QCOMPARE(page->findChild<DateCalendar *>(QStringLiteral("dateWidget"))->placeholderText(),
             QObject::tr("pleaseSelectCollectStartTime"));
}

void TestReportPage::pagingThroughTheList()
{
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    if (page->totalPages() < 2)
        QSKIP("the screen holds every recording on one page");
    const QStringList first = idsOf(*page);
    // Waiting first for a request with page number 2 and then for rows that differ from the first
    // page makes sure the rows come from the new answer and not from the old one.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("nextPageBtn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(value(lastListRequest(), QStringLiteral("pageNum")), QStringLiteral("2"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0 && idsOf(*page) != first, 5000);
    QCOMPARE(page->currentPage(), 2);
    // The label shows current page and page count as "2/N", and the button for page two is the
    // checked one.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("totalCountLab"))->text(),
             QStringLiteral("2/%1").arg(page->totalPages()));
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("secondPageBtn"))->isChecked());

    // Clicking the page shown asks nothing.
    const int asked = fx.countTo(kList);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("secondPageBtn")), Qt::LeftButton);
    // The short wait gives a request time to be recorded, if one were sent, before the count is
    // compared.
    QTest::qWait(100);
    QCOMPARE(fx.countTo(kList), asked);
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("secondPageBtn"))->isChecked());

    // Refresh goes back to the first page.
    page->refreshReportList();
    // The demo service answers the same first page each time, so the refreshed rows must equal the
    // ones saved before paging.
    QTRY_COMPARE_WITH_TIMEOUT(idsOf(*page), first, 5000);
    QCOMPARE(page->currentPage(), 1);
}

void TestReportPage::parentAccountChoosesAccounts()
{
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kParentAccount)));
    auto page = openPage();
    auto *box = page->findChild<QComboBox *>(QStringLiteral("comboBox"));
    // The account box must hold more than its "all accounts" entry, and rows must be shown, before
    // anything about the parent page is checked.
    QTRY_VERIFY_WITH_TIMEOUT(box->count() > 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->itemText(0), QStringLiteral("--") + QObject::tr("all account") + QStringLiteral("--"));
    QVERIFY(glo_accountNames.contains(QString::fromLatin1(standin::demo::kChildAccount1)));
    // The first fill shows the placeholder and asks nothing more.
    QCOMPARE(box->currentText(), QString());
    QTest::qWait(150);
    QCOMPARE(fx.countTo(kList), 1);
    // Rows of the parent account name the account.
    QVERIFY(page->row(0)->findChild<QLabel *>(QStringLiteral("userNameLab"))->toolTip().contains(QStringLiteral(" /")));

    // Choosing a child account sends a second request naming that child, with needChild 0 and
    // isParent 1, and the three rows that come back all belong to that child.
    box->setCurrentIndex(box->findText(QString::fromLatin1(standin::demo::kChildAccount1)));
    QTRY_COMPARE_WITH_TIMEOUT(fx.countTo(kList), 2, 5000);
    Params sent = lastListRequest();
    QCOMPARE(value(sent, QStringLiteral("accountName")), QString::fromLatin1(standin::demo::kChildAccount1));
    QCOMPARE(value(sent, QStringLiteral("needChild")), QStringLiteral("0"));
    QCOMPARE(value(sent, QStringLiteral("isParent")), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(page->rowCount(), 3, 5000);
    for (int i = 0; i < page->rowCount(); ++i)
        QCOMPARE(page->row(i)->reportData().getAccountName(), QString::fromLatin1(standin::demo::kChildAccount1));

    // Going back to the first entry asks for the parent account itself with needChild 1 again, as
    // the third list request.
    box->setCurrentIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(fx.countTo(kList), 3, 5000);
    sent = lastListRequest();
    QCOMPARE(value(sent, QStringLiteral("accountName")), QString::fromLatin1(standin::demo::kParentAccount));
    QCOMPARE(value(sent, QStringLiteral("needChild")), QStringLiteral("1"));
}

void TestReportPage::failPageAndBack()
{
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    // The page count is kept aside, because a failed refresh must empty the rows but leave the
    // page count as it was.
    const int total = page->totalPages();
    // The second refresh expects the data page back without the faults being cleared, so this
    // fault is expected to hit the first refresh alone.
    fx.inject(kList, Http500);
    page->slot_freshBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(panelOf(*page), QStringLiteral("failPage"), 5000);
    QCOMPARE(page->rowCount(), 0);
    QCOMPARE(page->totalPages(), total);
    // The fail panel shows the translated HTTP error text.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("failText"))->text(), QObject::tr("httpGetError"));
    page->slot_freshBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(panelOf(*page), QStringLiteral("dataPage"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
}

// A parent account whose child accounts cannot be had: the page shows its error state instead of
// an empty account box for good, and the refresh asks again.
void TestReportPage::childAccountsFailThenRefresh_data()
{
    QTest::addColumn<FaultKind>("fault");
    QTest::newRow("http 500") << Http500;
    QTest::newRow("refused") << Refused500;
    QTest::newRow("dropped") << Dropped;
}

void TestReportPage::childAccountsFailThenRefresh()
{
    QFETCH(FaultKind, fault);
    // The page asks for the child accounts beside the list; the fault is set on this path only, so
    // the list itself is answered normally.
    const char *const children = "/sleep/sysAccount/getChildren";
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kParentAccount)));
    fx.inject(children, fault);
    auto page = openPage();
    auto *box = page->findChild<QComboBox *>(QStringLiteral("comboBox"));
    // Both requests must have been sent before the fail panel is awaited, so that the list's
    // answer cannot arrive after the check.
    QTRY_VERIFY_WITH_TIMEOUT(fx.countTo(children) >= 1 && fx.countTo(kList) >= 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panelOf(*page), QStringLiteral("failPage"), 5000);
    // The list's own answer does not cover the error up.
    QTest::qWait(300);
    QCOMPARE(panelOf(*page), QStringLiteral("failPage"));
    QCOMPARE(box->count(), 0);
    // Asking for the list panel directly must not leave the error state while the child accounts
    // are missing.
    page->showListPage();
    QCOMPARE(panelOf(*page), QStringLiteral("failPage"));

    // Once the faults are cleared, the refresh button asks for the child accounts again: the box
    // fills and shows, and the data panel comes back with rows.
    fx.server->clearFaults();
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("freshBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(box->count() > 1, 5000);
    QVERIFY(!box->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(panelOf(*page), QStringLiteral("dataPage"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
}

// A list that waits for the service says so after a moment, until its answer (or its failure)
// arrives; a quick answer shows no sign at all.
void TestReportPage::busySignWhileWaiting_data()
{
    QTest::addColumn<int>("delayMs");
    // The stalled case uses a 3000 ms delay while the timeouts are lowered to 1500 ms, so the
    // request times out and the fail panel is shown; the slow case's 2000 ms stays within the
    // default 5000/10000 ms timeouts and the answer is shown.
    QTest::addColumn<bool>("stalled");   // the service answers after the time-out
    QTest::addColumn<QString>("panel");

    QTest::newRow("slow answer") << 2000 << false << "dataPage";
    QTest::newRow("stalled service") << 3000 << true << "failPage";
}

void TestReportPage::busySignWhileWaiting()
{
    QFETCH(int, delayMs);
    QFETCH(bool, stalled);
    QFETCH(QString, panel);

    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    // After the first load the sign must neither be waiting nor visible, so the checks below see
    // only the refresh's own wait.
    QTRY_VERIFY(!page->busySign()->isWaiting());
    QVERIFY(page->busySign()->isHidden());
    if (stalled)
        HttpClient::setDefaultTimeouts(1500, 1500);
    fx.server->injectFault(kList, delayed(delayMs));
    // The clock excuses a slow machine: if the half-delay wait itself overran BusySign::delayMs,
    // the sign may already be showing.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("freshBtn")), Qt::LeftButton);
    QTest::qWait(BusySign::delayMs() / 2);
    QVERIFY(page->busySign()->isHidden() || clock.elapsed() >= BusySign::delayMs());   // not at once
    // Once the delay has passed, the sign must appear within 1.2 s while the answer is still held
    // up.
    QTRY_VERIFY_WITH_TIMEOUT(!page->busySign()->isHidden(), 1200);
    // The sign sits on the list widget and not on the whole page.
    QCOMPARE(page->busySign()->parentWidget(), page->findChild<QWidget *>(QStringLiteral("listWidget")));
    QTRY_VERIFY_WITH_TIMEOUT(page->busySign()->isHidden(), 5000);
    // The timeouts are put back before the comparisons, and init puts them back again in case a
    // check above returned early.
    HttpClient::setDefaultTimeouts(5000, 10000);
    QCOMPARE(panelOf(*page), panel);
    // Rows are shown exactly when the service answered in time.
    QCOMPARE(page->rowCount() > 0, !stalled);
}

// Rows are built anew for every answer of the list (refresh, paging, filters): a row whose
// download is under way shows its spinner again, and loses it when the download ends.
void TestReportPage::spinnersSurviveAListRebuild()
{
    // BoxRecorder collects the message boxes shown while it lives; ending with an empty list shows
    // that neither the rebuild nor the download raised a box.
    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QStringList chosen;
    // Only rows whose box is enabled can be ticked; the first two such rows are chosen, which
    // needs the demo's first page to hold at least two of them.
    for (int i = 0; i < page->rowCount() && chosen.size() < 2; ++i) {
        if (page->row(i)->checkBox()->isEnabled()) {
            QTest::mouseClick(page->row(i)->checkBox(), Qt::LeftButton);
            chosen << page->row(i)->reportData().getDataId();
        }
    }
    QCOMPARE(chosen.size(), 2);
    // Both download answers are delayed by 1.5 s, so the download is still under way while the
    // list is rebuilt.
    standin::Fault slow;
    slow.delayMs = 1500;
    slow.times = 2;
    fx.server->injectFault("/sleep/report/multiDownload", slow);
    page->slot_downloadBtnClicked();

    // With several pages the rows are rebuilt by paging away and back; with one page a refresh
    // rebuilds them instead.
    const bool severalPages = page->totalPages() > 1;
    if (severalPages) {
        page->slot_nextPageBtnClicked();
        QTRY_COMPARE_WITH_TIMEOUT(page->currentPage(), 2, 3000);
        page->slot_firstPageBtnClicked();
        QTRY_COMPARE_WITH_TIMEOUT(page->currentPage(), 1, 3000);
    } else {
        page->slot_freshBtnClick();
    }
    // The wait ends once the first chosen row is back and the list's answer is in, so the spinner
    // states checked next belong to the rebuilt rows.
    QTRY_VERIFY_WITH_TIMEOUT(page->rowOf(chosen.first()) && !page->busySign()->isWaiting(), 3000);
    for (int i = 0; i < page->rowCount(); ++i) {
        CReportDataItem *row = page->row(i);
        // Each row spins exactly when it is one of the two chosen rows; the failure message names
        // the row's identifier.
        QVERIFY2(row->isDownloading() == chosen.contains(row->reportData().getDataId()),
                 qPrintable(row->reportData().getDataId()));
    }
    // The 8 s wait covers both delayed answers; afterwards no row may still spin.
    QTRY_VERIFY_WITH_TIMEOUT(!fx.appState.isDownloading(), 8000);
    for (int i = 0; i < page->rowCount(); ++i)
        QVERIFY(!page->row(i)->isDownloading());
    QCOMPARE(boxes.texts, QStringList());
}

void TestReportPage::selectAll()
{
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QCheckBox *all = page->titleRow()->checkBox();
    int selectable = 0;
    for (int i = 0; i < page->rowCount(); ++i)
        selectable += page->row(i)->checkBox()->isEnabled() ? 1 : 0;
    QVERIFY(selectable > 0);
    // A disabled row must exist on the page, otherwise the test could not show that select-all
    // leaves such rows out.
    QVERIFY(selectable < page->rowCount());   // the demo's first page holds rows still analysing

    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(all->isChecked());
    for (int i = 0; i < page->rowCount(); ++i) {
        CReportDataItem *row = page->row(i);
        // For each row the title box ticks the box and the row's data exactly when the box is
        // enabled.
        QCOMPARE(row->checkBox()->isChecked(), row->checkBox()->isEnabled());
        QCOMPARE(row->reportData().isChecked(), row->checkBox()->isEnabled());
    }
    // Unticking one row unticks the title; ticking it again ticks it.
    for (int i = 0; i < page->rowCount(); ++i) {
        if (!page->row(i)->checkBox()->isEnabled())
            continue;
        QTest::mouseClick(page->row(i)->checkBox(), Qt::LeftButton);
        QVERIFY(!all->isChecked());
        QTest::mouseClick(page->row(i)->checkBox(), Qt::LeftButton);
        QVERIFY(all->isChecked());
        break;
    }
}

void TestReportPage::lateAnswersAreDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("name typed") << "name";
    QTest::newRow("date chosen") << "date";
    QTest::newRow("next page") << "page";
    QTest::newRow("account chosen") << "account";
}

void TestReportPage::lateAnswersAreDropped()
{
    QFETCH(QString, change);
    // The account case needs the parent account, so that its account box holds the child accounts
    // to switch to.
    if (change == QLatin1String("account"))
        QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kParentAccount)));
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    auto *box = page->findChild<QComboBox *>(QStringLiteral("comboBox"));
    if (change == QLatin1String("account"))
        QTRY_VERIFY_WITH_TIMEOUT(box->count() > 1, 5000);
    if (change == QLatin1String("page") && page->totalPages() < 2)
        QSKIP("the screen holds every recording on one page");

    // The refresh is held until the change that follows has been answered.
    HeldAnswers heldAnswers;
    // The hold fault keeps the refresh's answer back until release is called, so it reaches the
    // page after the answer to the change.
    standin::Fault held;
    held.hold = true;
    fx.server->injectFault(kList, held);
    const int asked = fx.countTo(kList);
    page->slot_freshBtnClick();
    // The refresh request must be recorded before the change, so that the refresh is the older of
    // the two requests.
    QTRY_COMPARE_WITH_TIMEOUT(fx.countTo(kList), asked + 1, 5000);
    if (change == QLatin1String("name")) {
        page->findChild<SearchLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Li Na"));
    } else if (change == QLatin1String("date")) {
        page->slot_collectDateLabChanged(QStringLiteral("2000-01-01"));
    } else if (change == QLatin1String("page")) {
        page->slot_nextPageBtnClicked();
    } else {
        box->setCurrentIndex(box->findText(QString::fromLatin1(standin::demo::kChildAccount2)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(fx.countTo(kList) >= asked + 2, 5000);
    // The page waits no more once the latest question is answered.
    QTRY_VERIFY_WITH_TIMEOUT(!page->busySign()->isWaiting(), 5000);
    const QStringList current = idsOf(*page);
    // The late answer arrives and changes nothing.
    fx.server->release(kList);
    // One handled held answer means the late answer has been delivered, and the rows saved before
    // its arrival must still stand.
    QTRY_COMPARE_WITH_TIMEOUT(heldAnswers.handled(kList), 1, 5000);
    QCOMPARE(idsOf(*page), current);
    QVERIFY(!page->busySign()->isWaiting());
    // The chosen date matches no recording, so only the date case ends with no rows; name, account
    // and page keep rows that fit the change.
    if (change == QLatin1String("date"))
        QVERIFY(current.isEmpty());
    else
        QVERIFY(!current.isEmpty());
    if (change == QLatin1String("name"))
        for (int i = 0; i < page->rowCount(); ++i)
            QCOMPARE(page->row(i)->reportData().getPatientName(), QStringLiteral("Li Na"));
    if (change == QLatin1String("account"))
        for (int i = 0; i < page->rowCount(); ++i)
            QCOMPARE(page->row(i)->reportData().getAccountName(), QString::fromLatin1(standin::demo::kChildAccount2));
    if (change == QLatin1String("page"))
        QCOMPARE(page->currentPage(), 2);
}

// A filter that leaves no report says so in the list's place; the list comes back with the filter.
void TestReportPage::filterWithoutMatchSaysSo_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("collection date") << "date";
    QTest::newRow("patient name") << "name";
}

void TestReportPage::filterWithoutMatchSaysSo()
{
    QFETCH(QString, filter);
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QVERIFY(!page->showsNoMatch());
    // Any non-empty text sets a date or a name that matches no recording; an empty text clears the
    // filter.
    const auto setFilter = [&](const QString &text) {
        if (filter == QLatin1String("date"))
            page->slot_collectDateLabChanged(text.isEmpty() ? QString() : QStringLiteral("2000-01-01"));
        else
            page->slot_lineEditTextChanged(text.isEmpty() ? QString() : QStringLiteral("Nobody Ofthisname"));
    };
    // With no match, the page reports it, shows no rows, and puts the translated no-match text in
    // the label.
    setFilter(QStringLiteral("no match"));
    QTRY_VERIFY_WITH_TIMEOUT(page->showsNoMatch(), 5000);
    QCOMPARE(page->rowCount(), 0);
    auto *text = page->findChild<QLabel *>(QStringLiteral("noMatchLab"));
    QCOMPARE(text->text(), QObject::tr("No report matches the chosen date or name."));
    // Clearing the filter brings the rows back and removes the no-match state.
    setFilter(QString());
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    QVERIFY(!page->showsNoMatch());
}

void TestReportPage::sleepLogButton()
{
    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    // The last row is used, and its identifier is kept for checking the form that opens.
    CReportDataItem *row = page->row(page->rowCount() - 1);
    const QString dataId = row->reportData().getDataId();
    // Collects the visible top-level sleep-log forms; a closed form leaves this list.
    auto forms = []() {
        QList<ReSleepLog *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<ReSleepLog *>(w))
                if (form->isVisible())
                    out << form;
        return out;
    };

    // The service fails: a message, no form.
    fx.inject("/sleep/patientInfo/sleepLog", Http500);
    auto *button = row->findChild<QPushButton *>(QStringLiteral("sleepLogBtn"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{QObject::tr("get infomation failed")}, 5000);
    QVERIFY(forms().isEmpty());

    // Two quick clicks open one form, for this row's recording.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(forms().size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(forms().size(), 1);
    ReSleepLog *form = forms().first();
    // The form belongs to this row's recording and patient, and its visit date can still be
    // changed.
    QCOMPARE(form->sleepLogData().getDataId(), dataId);
    QCOMPARE(form->sleepLogData().getPatientId(), row->reportData().getPatientId());
    QVERIFY(!form->isVisitDateLocked());

    // A saved log marks the row.
    emit form->signal_updataSleepLogSucess();
    QVERIFY(row->reportData().isRecord());
    form->close();
    // Closing hides the form, which removes it from the visible list within the 2 s wait.
    QTRY_VERIFY_WITH_TIMEOUT(forms().isEmpty(), 2000);
}

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
