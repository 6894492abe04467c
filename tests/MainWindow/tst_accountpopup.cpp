// The account pop-up (end date, quota page, switch and quit lines), the quota page and the close
// warning.

#include "MainWindowTestSupport.h"

#include "CommonFun/ScreenScaling.h"
#include "Shell/AccountInfoWidget.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/InfoWidget.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Path of the account-statistics request. Both the end date on the pop-up and the rows of the
// quota page come from replies on this path: the tests inject replies or failures here and count
// the requests that reach it.
const char kStatisticsPath[] = "/sleep/sysAccount/accountStatistics";

using Quota = QStringList;  // code, total, used, remaining

// Turns one Quota list into an AccountInfoData, reading code, total, used and remaining in that
// order. QStringList::value gives an empty string for an index past the end, so a shorter list
// leaves the later fields empty instead of failing.
AccountInfoData record(const Quota &q)
{
    AccountInfoData d;
    d.setReportCode(q.value(0));
    d.setRkNum(q.value(1));
    d.setUseNum(q.value(2));
    d.setRemaining(q.value(3));
    return d;
}

// Builds a successful statistics reply whose accountInfo carries only authorizeEndTime and whose
// list is empty. The end text goes in exactly as given, so a test can send a date in any form, or
// an empty one, and see how the pop-up parses it.
std::string statisticsReply(const QString &endTime)
{
    return QStringLiteral("{\"status\":200,\"msg\":\"success\",\"data\":{\"accountInfo\":{\"authorizeEndTime\":\"%1\"},"
                          "\"list\":[]}}")
        .arg(endTime)
        .toStdString();
}

} // namespace

// Tests the account pop-up (InfoWidget), the quota page (AccountInfoWidget) and the close warning
// (CloseWarnWidget). One signed-in environment is started for the whole run, and init clears
// injected faults and recorded requests before each test, so every test sees the default replies
// and counts only its own requests.
class TestAccountPopup : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and stopped in cleanupTestCase, so the server and the signed-in
    // account last across every test of the class.
    mwtest::Environment m_env;

    // Looks up a QLabel by object name and ends the whole run with qFatal when it is missing. A
    // renamed label then stops the run with its name instead of dereferencing null inside a
    // comparison.
    static QLabel *label(QWidget *w, const char *name)
    {
        auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
        if (!l)
            qFatal("no label %s", name);
        return l;
    }

    // The five rows of the quota page as "total/used/remaining".
    static QStringList rows(AccountInfoWidget &page)
    {
        // Collects one string per row, each made of the text of three labels.
        QStringList out;
        // The order of these prefixes fixes the order of the returned rows (Sleep, BreStop,
        // SubHealth, HRV, YinYang), which is the order the expected lists use. Each row's labels
        // are found by prefix plus TotalCnt, UsedCnt and SurplusCnt.
        for (const char *p : {"Sleep", "BreStop", "SubHealth", "HRV", "YinYang"}) {
            const QString prefix = QStringLiteral("lbl") + QString::fromLatin1(p);
            out << page.findChild<QLabel *>(prefix + QStringLiteral("TotalCnt"))->text() + QLatin1Char('/')
                       + page.findChild<QLabel *>(prefix + QStringLiteral("UsedCnt"))->text() + QLatin1Char('/')
                       + page.findChild<QLabel *>(prefix + QStringLiteral("SurplusCnt"))->text();
        }
        // Always five entries, one per prefix, whatever the page was given.
        return out;
    }

    // Counts the statistics requests the server has received since the last clearRequests in init.
    int statisticsRequests() const { return m_env.fixture.countTo(kStatisticsPath); }

private slots:
    void initTestCase()
    {
        // Starts the server, signs in the demo account and installs the counted quit handler; all
        // later tests depend on this succeeding.
        QVERIFY(m_env.start());
    }

    void cleanupTestCase()
    {
        m_env.stop();
    }

    // Runs before each test: a fault injected by one test must not answer the next test's
    // requests, and the request counts must start from zero.
    void init()
    {
        // Clearing faults restores the server's default replies, including the demo quotas and end
        // date.
        m_env.fixture.server->clearFaults();
        m_env.fixture.server->clearRequests();
    }

    // ---- close warning ----

    void closeWarningButtons_data()
    {
        // Each row names the button clicked and how many signal_ok emissions one click adds. Only
        // OK confirms; Cancel and the title-bar close only hide the warning.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("confirmations");
        QTest::newRow("OK") << "btnOk" << 1;
        QTest::newRow("Cancel") << "btnCancel" << 0;
        QTest::newRow("title close") << "btnClose" << 0;
    }

    void closeWarningButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, confirmations);
        QPointer<CloseWarnWidget> warn = new CloseWarnWidget;
        QSignalSpy ok(warn.data(), SIGNAL(signal_ok()));
        // Two rounds on the same widget show it is reused after each answer. The spy count must
        // reach confirmations times round, for example 1 and then 2 for OK, and stay 0 for the
        // other two buttons.
        for (int round = 1; round <= 2; ++round) {
            warn->setText(QStringLiteral("round %1").arg(round));
            warn->show();
            QTest::mouseClick(warn->findChild<QPushButton *>(button), Qt::LeftButton);
            QVERIFY(!warn->isVisible());
            QCOMPARE(ok.count(), confirmations * round);
            // Processing events lets any deferred deletion run, so the QPointer check that follows
            // would catch a warning that destroyed itself on closing.
            QCoreApplication::processEvents();
            // Closing only hides: the same warning serves the next request.
            QVERIFY(warn);
        }
        // The warning has no parent, so the test deletes it itself.
        delete warn.data();
    }

    void closeWarningWrapsLongMessages()
    {
        // A message wider than the label's limit must wrap onto several lines, not widen the
        // warning.
        CloseWarnWidget warn;
        const QString text = QStringLiteral("Data extraction, upload and download are still in progress. "
                                            "Close the application anyway?");
        warn.setText(text);
        warn.show();
        QLabel *content = label(&warn, "lblContent");
        QCOMPARE(warn.text(), text);
        QVERIFY(content->wordWrap());
        // scaleValue(250) is the widest the content label may be. A text longer than that must
        // wrap, which the height check confirms: more than one line of the label's font.
        QVERIFY(content->width() <= scaleValue(250));
        QVERIFY(content->height() > content->fontMetrics().height());
        QVERIFY(!content->styleSheet().contains(QStringLiteral("}}")));
    }

    // A message that fits within the widest line stays on one line.
    void closeWarningShortMessageOnOneLine()
    {
        CloseWarnWidget warn;
        const QString text = QStringLiteral("Do you want to close the application?");
        warn.setText(text);
        warn.show();
        QLabel *content = label(&warn, "lblContent");
        // The first check confirms this text is narrower than the widest line. The second shows
        // the label really gets enough width to hold it on one line; on failure it prints both
        // widths.
        QVERIFY(content->fontMetrics().horizontalAdvance(text) <= scaleValue(250));
        QVERIFY2(content->fontMetrics().horizontalAdvance(text) <= content->contentsRect().width(),
                 qPrintable(QString("text %1 wide, label %2").arg(content->fontMetrics().horizontalAdvance(text))
                                .arg(content->contentsRect().width())));
    }

    void closeWarningDrag_data()
    {
        // held is the button state carried by the move event. With NoButton a release is sent
        // first, so the move comes after the drag has ended and the warning must stay where it is.
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left held") << int(Qt::LeftButton) << true;
        QTest::newRow("after the release") << int(Qt::NoButton) << false;
    }

    void closeWarningDrag()
    {
        QFETCH(int, held);
        QFETCH(bool, moves);
        CloseWarnWidget warn;
        warn.show();
        // The warning is placed at (100, 100) after showing, so the expected positions below are
        // absolute.
        warn.move(100, 100);
        QWidget *title = warn.findChild<QWidget *>(QStringLiteral("titleWidget"));
        // The press goes to the title bar at local (5, 5), and the move goes to the warning
        // itself, 30 right and 20 down in global coordinates. A drag therefore moves it from (100,
        // 100) to (130, 120).
        const QPoint grab = title->mapToGlobal(QPoint(5, 5));
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), grab, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &press);
        if (held == Qt::NoButton) {
            QMouseEvent release(QEvent::MouseButtonRelease, warn.mapFromGlobal(grab), grab, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&warn, &release);
        }
        const QPoint to = grab + QPoint(30, 20);
        QMouseEvent move(QEvent::MouseMove, warn.mapFromGlobal(to), to, Qt::NoButton, Qt::MouseButtons(held),
                         Qt::NoModifier);
        QApplication::sendEvent(&warn, &move);
        QCOMPARE(warn.pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
    }

    // ---- quota page ----

    void quotaRows_data()
    {
        // Each row lists the records in the order they are sent and the five expected rows in page
        // order. none ("--/--/--") stands for a row with no matching report code.
        QTest::addColumn<QList<Quota>>("records");
        QTest::addColumn<QStringList>("expected");
        const QString none = QStringLiteral("--/--/--");
        QTest::newRow("empty list") << QList<Quota>() << QStringList{none, none, none, none, none};
        // Worked from this row, codes map to rows as 1001 Sleep, 1002 BreStop, 1003 SubHealth,
        // 2001 HRV and 2002 YinYang. The order records arrive in does not matter.
        QTest::newRow("all five, out of order")
            << QList<Quota>{{"2002", "50", "9", "41"}, {"1001", "200", "37", "163"}, {"1003", "100", "12", "88"},
                            {"1002", "200", "35", "165"}, {"2001", "100", "20", "80"}}
            << QStringList{"200/37/163", "200/35/165", "100/12/88", "100/20/80", "50/9/41"};
        QTest::newRow("first and last only") << QList<Quota>{{"1001", "1", "0", "1"}, {"2002", "5", "5", "0"}}
                                             << QStringList{"1/0/1", none, none, none, "5/5/0"};
        QTest::newRow("unknown code ignored") << QList<Quota>{{"3001", "9", "9", "9"}, {"1003", "7", "2", "5"}}
                                              << QStringList{none, none, "7/2/5", none, none};
        // Two records with the same code: the later one overwrites the earlier, so HRV shows
        // 20/2/18.
        QTest::newRow("later record wins") << QList<Quota>{{"2001", "10", "1", "9"}, {"2001", "20", "2", "18"}}
                                           << QStringList{none, none, none, "20/2/18", none};
        // Values are shown as text without checking. "ten", an empty string and -1 all appear as
        // sent, giving "ten//-1" in the Sleep row.
        QTest::newRow("values shown as sent")
            << QList<Quota>{{"1002", "10", "3", "99"}, {"1001", "ten", "", "-1"}}
            << QStringList{"ten//-1", "10/3/99", none, none, none};
        // A code with a leading or trailing space matches no row, so codes are not trimmed before
        // matching.
        QTest::newRow("code compared exactly") << QList<Quota>{{" 1001", "1", "1", "1"}, {"1001 ", "2", "2", "2"}}
                                               << QStringList{none, none, none, none, none};
    }

    // Runs each quotaRows_data row through setAccountInfo on a fresh page.
    void quotaRows()
    {
        QFETCH(QList<Quota>, records);
        QFETCH(QStringList, expected);
        // A fresh page stays hidden until data is set on it.
        AccountInfoWidget page;
        QVERIFY(!page.isVisible());
        // An earlier reply never shows through.
        page.setAccountInfo({record({"1001", "8", "8", "8"}), record({"1002", "8", "8", "8"}),
                             record({"1003", "8", "8", "8"}), record({"2001", "8", "8", "8"}),
                             record({"2002", "8", "8", "8"})});
        // The first call filled every row with 8/8/8. This second list must replace all of them,
        // so a row it does not mention has to be reset to "--/--/--" rather than keep the old
        // value.
        QList<AccountInfoData> list;
        for (const Quota &q : records)
            list << record(q);
        page.setAccountInfo(list);
        // setAccountInfo shows the page by itself; there is no separate show call.
        QVERIFY(page.isVisible());
        QCOMPARE(rows(page), expected);
        // The heading labels keep their translated texts after rows are filled, so filling the
        // rows never writes into the headings.
        QCOMPARE(label(&page, "lblSleepReport")->text(), QObject::tr("sleepReport"));
        QCOMPARE(label(&page, "lblYinYangReport")->text(), QObject::tr("YinYangReport"));
        QCOMPARE(label(&page, "lblSurplusCnt")->text(), QObject::tr("remainedNum"));
    }

    void quotaPageClosesByHiding_data()
    {
        // Both ways of closing must only hide the page, not destroy it.
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("its close button") << true;
        QTest::newRow("the window system") << false;
    }

    void quotaPageClosesByHiding()
    {
        QFETCH(bool, closeButton);
        // The page has no parent and is held through a QPointer, which turns null if closing
        // destroys it.
        QPointer<AccountInfoWidget> page = new AccountInfoWidget;
        page->setAccountInfo({});
        // While shown, the page is application modal.
        QCOMPARE(page->windowModality(), Qt::ApplicationModal);
        if (closeButton)
            QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
        else
            page->close();
        // Deferred deletions are run now, so a deleteLater issued on closing would already have
        // cleared the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page);
        QVERIFY(!page->isVisible());
        delete page.data();
    }

    // ---- end date ----

    void dueMomentOf_data()
    {
        // dueMomentOf accepts only yyyy-MM-dd and returns the last second of that day; for example
        // "2030-01-31" gives 2030-01-31 23:59:59. Any other form, an impossible date, words or
        // empty text give an invalid QDateTime.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime invalid;
        QTest::newRow("a day") << "2030-01-31" << QDateTime(QDate(2030, 1, 31), QTime(23, 59, 59));
        // 2028 is a leap year, so February 29 is accepted; "2030-02-30" below is not.
        QTest::newRow("leap day") << "2028-02-29" << QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59));
        QTest::newRow("with a time") << "2030-01-31 00:00:00" << invalid;
        QTest::newRow("slashes") << "2030/01/31" << invalid;
        QTest::newRow("day first") << "31-01-2030" << invalid;
        QTest::newRow("no such day") << "2030-02-30" << invalid;
        QTest::newRow("words") << "forever" << invalid;
        QTest::newRow("empty") << "" << invalid;
    }

    void dueMomentOf()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(InfoWidget::dueMomentOf(text), expected);
    }

    void dueColor_data()
    {
        // dueColor gives "#333333" when the due moment is invalid, "#000000" while now is before
        // it, and "#FF0000" from the due moment on.
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("color");
        const QDateTime due(QDate(2030, 1, 31), QTime(23, 59, 59));
        QTest::newRow("unknown") << QDateTime() << due << "#333333";
        QTest::newRow("long before") << due << QDateTime(QDate(2029, 5, 1), QTime(8, 0)) << "#000000";
        QTest::newRow("last second before") << due << due.addSecs(-1) << "#000000";
        // The boundary is inclusive: at exactly the due moment the colour has already changed.
        QTest::newRow("at the due moment") << due << due << "#FF0000";
        QTest::newRow("after") << due << due.addSecs(1) << "#FF0000";
    }

    void dueColor()
    {
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, now);
        QFETCH(QString, color);
        QCOMPARE(InfoWidget::dueColor(due, now), color);
    }

    void endDateFromTheService_data()
    {
        QTest::addColumn<int>("kind");  // 0: the service's own answer, 1: the given end text, 2: HTTP 500
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("shown");  // the date after "dueIn ", or empty for the placeholder
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("asksAgain");

        // The dates are built from today, so the rows hold on any run date. The server's default
        // reply is expected to end one year from today.
        const QString nextYear = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("service answer") << 0 << "" << nextYear << "#000000" << false;
        // An end date of today still gets "#000000", because its due moment is 23:59:59 of that
        // day.
        QTest::newRow("ends today") << 1 << today << today << "#000000" << false;
        QTest::newRow("ended") << 1 << "2000-01-01" << "2000-01-01" << "#FF0000" << false;
        // An end text that cannot be parsed leaves the placeholder and "#333333", and because no
        // end date is then known, the next showing asks again.
        QTest::newRow("date with time") << 1 << "2030-01-31 00:00:00" << "" << "#333333" << true;
        QTest::newRow("slashes") << 1 << "2030/01/31" << "" << "#333333" << true;
        QTest::newRow("empty") << 1 << "" << "" << "#333333" << true;
        QTest::newRow("request failed") << 2 << "" << "" << "#333333" << true;
    }

    void endDateFromTheService()
    {
        QFETCH(int, kind);
        QFETCH(QString, endTime);
        QFETCH(QString, shown);
        QFETCH(QString, color);
        QFETCH(bool, asksAgain);

        // Kind 0 keeps the default reply, kind 1 replaces it with a reply carrying endTime, and
        // kind 2 makes the request fail with HTTP 500.
        if (kind == 1)
            m_env.fixture.server->injectFault(kStatisticsPath, reqtest::reply(statisticsReply(endTime)));
        else if (kind == 2)
            m_env.fixture.server->injectFault(kStatisticsPath, reqtest::httpStatus(500));

        InfoWidget popup;
        // Before any reply, the due line shows the placeholder in the "#333333" style.
        const QString placeholder = InfoWidget::tr("- - - - - - -");
        QCOMPARE(popup.dueText(), placeholder);
        QVERIFY(popup.dueStyleSheet().contains(QStringLiteral("#333333")));
        // Showing the pop-up is what sends the statistics request; exactly one is expected.
        popup.showPopup();
        QVERIFY(popup.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(statisticsRequests(), 1, 5000);
        const QString expectedText = shown.isEmpty() ? placeholder : QObject::tr("dueIn ") + shown;
        QTRY_COMPARE_WITH_TIMEOUT(popup.dueText(), expectedText, 5000);
        // The short wait and the repeated comparison check that the text stays put after it first
        // settles.
        QTest::qWait(100);
        QCOMPARE(popup.dueText(), expectedText);
        QVERIFY2(popup.dueStyleSheet().contains(color), qPrintable(popup.dueStyleSheet()));
        // dueMoment is valid exactly when a date is shown.
        QCOMPARE(popup.dueMoment().isValid(), !shown.isEmpty());

        // The next showing asks again only while no end date is known.
        popup.hide();
        popup.showPopup();
        // The fixed wait gives any second request time to arrive. With a known end date the count
        // stays at 1 and the colour is kept.
        QTest::qWait(300);
        QCOMPARE(statisticsRequests(), asksAgain ? 2 : 1);
        if (!asksAgain)
            QVERIFY2(popup.dueStyleSheet().contains(color), qPrintable(popup.dueStyleSheet()));
    }

    // Hovering again while the end date is still being asked for sends no second request.
    void oneDueQueryAtATime()
    {
        // The reply is held back 400 ms, so the hide and the later showings all happen while the
        // first request is still open.
        m_env.fixture.server->injectFault(kStatisticsPath, reqtest::delayed(400));
        InfoWidget popup;
        popup.showPopup();
        popup.hide();
        popup.showPopup();
        popup.showPopup();
        // Waiting until the end date is known means the single request has been answered before
        // the count is checked.
        QTRY_VERIFY_WITH_TIMEOUT(popup.dueMoment().isValid(), 5000);
        QTest::qWait(100);
        QCOMPARE(statisticsRequests(), 1);
    }

    void languageChangeKeepsTheDueLineTrue_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("before any end date") << false;
        QTest::newRow("with an end date") << true;
    }

    // A language change must retranslate the pop-up without losing what it knows.
    void languageChangeKeepsTheDueLineTrue()
    {
        QFETCH(bool, known);
        InfoWidget popup;
        // Calls the reply slot directly, with an empty quota list and a date, so an end date is
        // known without any request.
        if (known)
            popup.slot_qureyAccountFinish({}, QStringLiteral("2030-01-31"));
        // A LanguageChange event retranslates the pop-up. The due line must keep the known date
        // rather than fall back to the placeholder, and the switch line must get its translated
        // text.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&popup, &change);
        QCOMPARE(popup.dueText(), known ? QObject::tr("dueIn ") + QStringLiteral("2030-01-31")
                                        : InfoWidget::tr("- - - - - - -"));
        QCOMPARE(label(&popup, "lblSwitchUser")->text(), QObject::tr("switchCount"));
    }

    // ---- lines of the pop-up ----

    void accountInfoLineShowsTheQuotas()
    {
        // Pressing the account-info line opens the quota page through the request.
        InfoWidget popup;
        popup.show();
        // The press hides the pop-up and creates the quota page, which appears once the statistics
        // reply arrives.
        QTest::mousePress(label(&popup, "lblAccountInfo"), Qt::LeftButton);
        QVERIFY(!popup.isVisible());
        QPointer<AccountInfoWidget> page = popup.accountInfoWidget();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 5000);
        // The stand-in's demo quotas.
        QTRY_COMPARE_WITH_TIMEOUT(rows(*page),
                                  (QStringList{"200/37/163", "200/35/165", "100/12/88", "100/20/80", "50/9/41"}),
                                  5000);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
        QVERIFY(!page->isVisible());

        // A failed request shows the page with nothing in it; the page is the same one.
        m_env.fixture.server->injectFault(kStatisticsPath, reqtest::httpStatus(500));
        popup.show();
        QTest::mousePress(label(&popup, "lblAccountInfo"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 5000);
        // Each pop-up creates its quota page once and reuses it on every showing.
        QCOMPARE(popup.accountInfoWidget(), page.data());
        QCOMPARE(rows(*page), (QStringList{"--/--/--", "--/--/--", "--/--/--", "--/--/--", "--/--/--"}));
        // ... and says why, until the next showing.
        QTRY_VERIFY_WITH_TIMEOUT(!page->failureText().isEmpty(), 5000);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
        popup.show();
        // On the next showing the request succeeds again, the demo rows come back and the failure
        // text is cleared.
        QTest::mousePress(label(&popup, "lblAccountInfo"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rows(*page).first(), QStringLiteral("200/37/163"), 5000);
        QCOMPARE(page->failureText(), QString());
    }

    // The pop-up has the bubble's outline: no square corners where no translucency is drawn.
    void bubbleShapedWindow()
    {
        InfoWidget popup;
        popup.show();
        // The resize after showing changes the window's size; the mask must follow it, leaving out
        // the two checked corners and covering the centre.
        popup.resize(popup.width() + 40, popup.height());
        QTRY_VERIFY(!popup.mask().isEmpty());
        const QRegion shape = popup.mask();
        QVERIFY(!shape.isEmpty());
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(popup.width() - 1, popup.height() - 1)));
        QVERIFY(shape.contains(QPoint(popup.width() / 2, popup.height() / 2)));
    }

    // Shown again after another window came to the front (the main window after a new sign-in or a
    // second start), the pop-up and the quota page come in front of it.
    void shownAgainComesToTheFront()
    {
        // Counts ZOrderChange events on the watched window, which are taken as the sign it was
        // raised. Returning false lets every event go on to the window.
        struct ZOrderCounter : QObject
        {
            int raises = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::ZOrderChange)
                    ++raises;
                return false;
            }
        };
        QWidget mainWindow;
        mainWindow.resize(400, 300);
        InfoWidget popup;
        AccountInfoWidget page;
        ZOrderCounter popupRaises, pageRaises;
        popup.installEventFilter(&popupRaises);
        page.installEventFilter(&pageRaises);

        // Two rounds show that raising happens on every showing, not only the first. Each round
        // activates the other window first; then showPopup and setAccountInfo must each cause a
        // z-order change, and the quota page must end up the active window.
        for (int round = 0; round < 2; ++round) {
            mainWindow.show();
            mainWindow.raise();
            mainWindow.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
            const int popupBefore = popupRaises.raises;
            const int pageBefore = pageRaises.raises;
            popup.showPopup();
            QVERIFY(popupRaises.raises > popupBefore);
            page.setAccountInfo({});
            QVERIFY(pageRaises.raises > pageBefore);
            QTRY_COMPARE(QApplication::activeWindow(), &page);
            popup.hide();
            page.hide();
        }
        // showFailure must likewise bring the quota page in front of the activated window.
        mainWindow.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
        page.showFailure();
        QTRY_COMPARE(QApplication::activeWindow(), &page);
    }

    void quitAndSwitchLines_data()
    {
        // Each line emits exactly one of signal_quit and signal_switchAccount. Both hide the
        // pop-up, and neither creates a quota page.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("quits");
        QTest::addColumn<int>("switches");
        QTest::newRow("quit") << "lblQuit" << 1 << 0;
        QTest::newRow("switch account") << "lblSwitchUser" << 0 << 1;
    }

    void quitAndSwitchLines()
    {
        QFETCH(QString, line);
        QFETCH(int, quits);
        QFETCH(int, switches);
        InfoWidget popup;
        popup.show();
        QSignalSpy quit(&popup, SIGNAL(signal_quit()));
        QSignalSpy switched(&popup, SIGNAL(signal_switchAccount()));
        // The label name comes from the data row and is turned into a C string for the lookup.
        QTest::mousePress(label(&popup, qPrintable(line)), Qt::LeftButton);
        QCOMPARE(quit.count(), quits);
        QCOMPARE(switched.count(), switches);
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.accountInfoWidget());
    }

    void pointerInThePopupKeepsItOpen()
    {
        // Hovering the pop-up keeps it open after its hide timer has started.
        InfoWidget popup;
        popup.showPopup();
        // restartHideTimer starts the countdown that hides the pop-up. An Enter event within it
        // stops the hide, so the pop-up is still visible 400 ms later.
        popup.restartHideTimer();
        QTest::qWait(50);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&popup, &enter);
        QTest::qWait(350);
        QVERIFY(popup.isVisible());
        // After Leave the pop-up stays for at least 80 ms and is gone within a second, so leaving
        // starts a delayed hide, not an immediate one.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&popup, &leave);
        QTest::qWait(80);
        QVERIFY(popup.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 1000);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, calling init
// before each test and running each test once per data row.
QTEST_MAIN(TestAccountPopup)
#include "tst_accountpopup.moc"
