// The analysis history list opening the sleep-log questionnaire through the stand-in service.

#include "SleepLogTestSupport.h"

#include "ReportManagerModule/AnalysisListDelegate.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "Shell/DateCalendar.h"

#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

using namespace reqtest;
using namespace sltest;
using namespace AnalysisRowLayout;

class TestAnalysisListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void release_data();
    void release();
    void answerOpensTheRowsForm_data();
    void answerOpensTheRowsForm();
    void failedFetch_data();
    void failedFetch();
    void twoClicksKeepTheirOwnRows();
    void clickSquareIsThePaintedSquare_data();
    void clickSquareIsThePaintedSquare();

private:
    Analysis recordOf(const DemoRecording &d, bool isRecord) const;
    QPoint iconCentre(int row) const;

    // Service and sign-in last for the whole class; only faults and recorded requests are reset
    // before each test.
    Fixture m_fx;
    DemoRecording m_withLog;
    DemoRecording m_withoutLog;
    CAnalysisListView *m_view = nullptr;
};

void TestAnalysisListView::initTestCase()
{
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    QVERIFY(m_fx.start());
    QVERIFY(m_fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    // Both recordings must exist, one analysed with a stored log and one without, or the
    // row-driven tests below have nothing to click.
    QVERIFY(findRecordings(m_withLog, m_withoutLog));
}

// Only the ids come from the demo recording, so the service answers for a real recording; start
// time and length are fixed values that no test here reads.
Analysis TestAnalysisListView::recordOf(const DemoRecording &d, bool isRecord) const
{
    Analysis a;
    a.setDataId(d.dataId);
    a.setPatientId(d.patientId);
    a.setTestStartTime(QStringLiteral("2026-01-02 22:10:00"));
    a.setTestTotal(480);
    a.setIsRecord(isRecord);
    return a;
}

void TestAnalysisListView::init()
{
    // Faults and recorded requests left by the previous test would otherwise change answers and
    // counts such as countTo(kSleepLog).
    m_fx.server->clearFaults();
    m_fx.server->clearRequests();
    m_view = new CAnalysisListView;
    m_view->resize(1100, 300);
    // refreshList leaves the header alone in row 0, so the two records added next become rows 1
    // and 2.
    m_view->refreshList();
    m_view->addAnalysis(recordOf(m_withLog, true), false);       // row 1
    m_view->addAnalysis(recordOf(m_withoutLog, false), false);   // row 2
    m_view->show();
    // Waiting for exposure gives the rows their real geometry before any click point is worked out
    // from them.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestAnalysisListView::cleanup()
{
    // Forms opened by a click are closed and their deferred deletes run before the view goes, so
    // none carries into the next test.
    closeAllForms();
    delete m_view;
    m_view = nullptr;
}

QPoint TestAnalysisListView::iconCentre(int row) const
{
    // The icon's centre is worked out from the row's visual rectangle and the text-line height
    // through the layout function, not read from a painted rectangle.
    const QRect rect = m_view->visualRect(m_view->listModel()->index(row, 0));
    const int h = QFontMetrics(AnalysisListDelegate::rowFont(m_view->font(), false)).height();
    return layout(rect, h).icon.center();
}

void TestAnalysisListView::release_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onIcon");
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<bool>("asks");
    // Left and middle buttons open the form and the right one does not; a point 200 px left of the
    // icon, and any point on the header row 0, open nothing.
    QTest::newRow("left on the icon") << 1 << true << int(Qt::LeftButton) << true;
    QTest::newRow("middle on the icon") << 2 << true << int(Qt::MiddleButton) << true;
    QTest::newRow("right on the icon") << 1 << true << int(Qt::RightButton) << false;
    QTest::newRow("left beside the icon") << 1 << false << int(Qt::LeftButton) << false;
    QTest::newRow("left on the header") << 0 << true << int(Qt::LeftButton) << false;
}

void TestAnalysisListView::release()
{
    QFETCH(int, row);
    QFETCH(bool, onIcon);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(bool, asks);
    const QPoint at = onIcon ? iconCentre(row) : iconCentre(row) - QPoint(200, 0);
    // Only a release is sent, with no press before it: the view is expected to act on the release
    // alone.
    QTest::mouseRelease(m_view->viewport(), button, Qt::NoModifier, at);
    // A positive case waits until the form appears; a negative one waits 300 ms so that a late
    // request would still be caught by the count below.
    if (asks)
        QTRY_COMPARE(openForms().size(), 1);
    else
        QTest::qWait(300);
    // Exactly one fetch of the stored log for each opening click, none otherwise.
    QCOMPARE(m_fx.countTo(kSleepLog), asks ? 1 : 0);
    // The fetch must name the clicked row's own data id, as the model holds it under DataIdRole.
    if (asks)
        QCOMPARE(value(formPairs(m_fx.last(kSleepLog).body), "dataId"),
                 m_view->listModel()->index(row, 0).data(DataIdRole).toString());
}

void TestAnalysisListView::answerOpensTheRowsForm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("flag");
    // A recording with a stored log arrives with flag 1; one without gets the row's ids and an
    // empty flag.
    QTest::newRow("stored log: flag 1") << 1 << "1";
    QTest::newRow("no log yet: the row's data id, no flag") << 2 << "";
}

void TestAnalysisListView::answerOpensTheRowsForm()
{
    QFETCH(int, row);
    QFETCH(QString, flag);
    const QModelIndex index = m_view->listModel()->index(row, 0);
    QSignalSpy marked(m_view, &CAnalysisListView::signal_updataSleepLogSucess);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, iconCentre(row));
    QTRY_COMPARE(openForms().size(), 1);
    ReSleepLog *form = openForms().first();
    const SleepLogData held = form->sleepLogData();
    QCOMPARE(held.getDataId(), index.data(DataIdRole).toString());
    QCOMPARE(held.getPatientId(), index.data(PatientIdRole).toString());
    QCOMPARE(held.getFlag(), flag);
    // A form opened from the list locks its visit date and blocks the whole application while
    // having no parent widget.
    QVERIFY(form->isVisitDateLocked());
    QVERIFY(form->windowModality() == Qt::ApplicationModal);
    QVERIFY(!form->parent());

    // A saved form marks its row.
    if (held.getVisitTime().isEmpty())
        form->findChild<DateCalendar *>(QStringLiteral("dateWidget"))->setDate(QDate(2026, 1, 3));
    // For the recording without a log the date set just above is what lets this save through,
    // since an empty visit date is refused before any request.
    form->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    QVERIFY(marked.wait(5000));
    QCOMPARE(marked.first().at(0).toString(), held.getPatientId());
    QCOMPARE(marked.first().at(1).toString(), held.getDataId());
    // The row is marked by handing updateAnalysis a record with just the saved data id and
    // isRecord; the index taken before the click still points at that row.
    Analysis done;
    done.setDataId(held.getDataId());
    done.setIsRecord(true);
    m_view->updateAnalysis(done, false);
    QVERIFY(index.data(IsRecordRole).toBool());
}

void TestAnalysisListView::failedFetch_data()
{
    // Each way the fetch can fail: an HTTP error, a status 500 in the answer, a body that is not
    // JSON, and a dropped connection.
    QTest::addColumn<FaultKind>("fault");
    QTest::newRow("HTTP 500") << Http500;
    QTest::newRow("status 500") << Refused500;
    QTest::newRow("not JSON") << NotJson;
    QTest::newRow("dropped") << Dropped;
}

void TestAnalysisListView::failedFetch()
{
    QFETCH(FaultKind, fault);
    BoxRecorder boxes;
    m_fx.inject(kSleepLog, fault);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, iconCentre(1));
    // The warning may come only after the failed request has ended, so the wait is longer than the
    // default five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 8000);
    // No form opens on a failed fetch, and the list keeps its header and both rows.
    QCOMPARE(openForms().size(), 0);
    QCOMPARE(boxes.boxes.first().title, QObject::tr("sleepLog"));
    QCOMPARE(boxes.boxes.first().text, QObject::tr("get infomation failed"));
    QCOMPARE(boxes.boxes.first().type, int(MyMessageBox::Warning));
    QCOMPARE(m_view->listModel()->rowCount(), 3);
}

// Row A's icon, then row B's before A's answer: each answer opens its own row's form, and A's form
// saves to A and marks A.
void TestAnalysisListView::twoClicksKeepTheirOwnRows()
{
    QSignalSpy marked(m_view, &CAnalysisListView::signal_updataSleepLogSucess);
    // Fetches of the stored log are held 700 ms, so the second click goes out before the first
    // answer arrives.
    m_fx.server->injectFault(kSleepLog, delayed(700));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, iconCentre(1));   // A, slow
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, iconCentre(2));   // B
    QTRY_COMPARE_WITH_TIMEOUT(openForms().size(), 2, 5000);
    ReSleepLog *formA = nullptr;
    // Forms are matched by the data id they hold rather than by their place in the top-level list.
    for (ReSleepLog *form : openForms()) {
        const SleepLogData held = form->sleepLogData();
        if (held.getDataId() == m_withLog.dataId) {
            formA = form;
            QCOMPARE(held.getPatientId(), m_withLog.patientId);
            QCOMPARE(held.getFlag(), QStringLiteral("1"));
        } else {
            QCOMPARE(held.getDataId(), m_withoutLog.dataId);
            QCOMPARE(held.getPatientId(), m_withoutLog.patientId);
        }
    }
    QVERIFY(formA);
    // Requests recorded so far are dropped, so last(kSleepLogUpdate) below can only be A's save.
    m_fx.server->clearRequests();
    formA->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    QVERIFY(marked.wait(5000));
    // Only A's row is marked: B's form, still open, sends nothing.
    QCOMPARE(marked.count(), 1);
    QCOMPARE(marked.first().at(0).toString(), m_withLog.patientId);
    QCOMPARE(marked.first().at(1).toString(), m_withLog.dataId);
    const Params sent = formPairs(m_fx.last(kSleepLogUpdate).body);
    QCOMPARE(value(sent, "dataId"), m_withLog.dataId);
    QCOMPARE(value(sent, "patientId"), m_withLog.patientId);
}

// Wherever the window puts the list, a click lands on the icon exactly where it was painted.
void TestAnalysisListView::clickSquareIsThePaintedSquare_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrollBar");
    // Each width runs twice, once with a vertical scroll bar narrowing the rows.
    for (int width : {700, 1100, 1131, 1258, 1523, 1900}) {
        QTest::addRow("%d px", width) << width << false;
        QTest::addRow("%d px, scroll bar shown", width) << width << true;
    }
}

void TestAnalysisListView::clickSquareIsThePaintedSquare()
{
    QFETCH(int, width);
    QFETCH(bool, scrollBar);
    m_view->resize(width, 300);
    if (scrollBar) {
        // Twelve more rows make fifteen rows of 45 px, 675 px in a 300 px high view, so the list
        // has something to scroll.
        for (int i = 0; i < 12; ++i)
            m_view->addAnalysis(recordOf(m_withoutLog, false), false);
        // The pointer over the list brings its scroll bar, which narrows the rows.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(m_view, &enter);
        QTRY_VERIFY(m_view->verticalScrollBar()->isVisible());
    }
    // Pending layout is run, then grab() paints the view once, which stores each data row's icon
    // rectangle under IconRectRole.
    QCoreApplication::processEvents();
    m_view->grab();
    const QRect painted = m_view->listModel()->item(1)->data(IconRectRole).toRect();
    QVERIFY(painted.isValid());
    const QPoint centre = painted.center();
    // Along the icon's centre line from 20 px left to 20 px right, the hit test must agree pixel
    // by pixel with the painted square.
    for (int x = painted.left() - 20; x <= painted.right() + 20; ++x)
        QCOMPARE(m_view->isOnSleepLogIcon(QPoint(x, centre.y())), painted.contains(QPoint(x, centre.y())));
    // The same down the centre column, from 4 px above to 4 px below.
    for (int y = painted.top() - 4; y <= painted.bottom() + 4; ++y)
        QCOMPARE(m_view->isOnSleepLogIcon(QPoint(centre.x(), y)), painted.contains(QPoint(centre.x(), y)));
}

QTEST_MAIN(TestAnalysisListView)
#include "tst_analysislistview.moc"
