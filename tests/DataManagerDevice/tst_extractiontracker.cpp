// The erase-only-when-safe rule and the per-recorder bookkeeping of fetches and commands.
#include "DataManagerModule/ExtractionTracker.h"

#include <QtTest>

// Exercises ExtractionTracker directly, with no recorder, page or service: each case builds a
// fresh tracker, feeds it the calls the page would make for a port, and checks the decisions it
// returns. Port names such as "p" and "q" are plain keys, so a port that was never mentioned must
// read as idle, not busy and not erasable.
class TstExtractionTracker : public QObject
{
    Q_OBJECT
private slots:
    void mayErase_data();
    void mayErase();
    void idsSurviveTheEndOfTheFetch();
    void busyPorts();
    void sizePurpose();
    void diskTooFull_data();
    void diskTooFull();
    void fetchProgress_data();
    void fetchProgress();
    void roomForCopy_data();
    void roomForCopy();
    void waiting_data();
    void waiting();
};

// Each row gives bytes read, bytes announced and the whole percentage the tracker must report.
void TstExtractionTracker::fetchProgress_data()
{
    QTest::addColumn<qint64>("read");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    // The first total lies just past 2^31, so it does not fit a 32-bit int. The second lies past
    // 2^32, so the quotient has to be taken on the full 64-bit values.
    const qint64 past2GB = Q_INT64_C(2147483648) + 35904, past4GB = Q_INT64_C(5000000000);
    QTest::newRow("half of 1000") << qint64(500) << qint64(1000) << 50;
    QTest::newRow("30 MB of 40 MB") << qint64(30000000) << qint64(40000000) << 75;
    // 35904 bytes of 2147519552 is under a thousandth of one percent, so the result rounds down to
    // 0. It must not wrap to a negative or a large number.
    QTest::newRow("the whole stream of a recorder past 2 GB") << qint64(35904) << past2GB << 0;
    // 2500000000 of 5000000000 gives exactly 50.
    QTest::newRow("half of a recorder past 4 GB") << past4GB / 2 << past4GB << 50;
    QTest::newRow("all of a recorder past 4 GB") << past4GB << past4GB << 100;
    // The percentage is not capped at 100, so a recorder that sends more than it announced shows
    // 150.
    QTest::newRow("more than announced") << qint64(1500) << qint64(1000) << 150;
    QTest::newRow("nothing announced") << qint64(3) << qint64(0) << 300;
}

void TstExtractionTracker::fetchProgress()
{
    QFETCH(qint64, read);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QCOMPARE(ExtractionTracker::fetchProgress(read, total), percent);
}

void TstExtractionTracker::diskTooFull_data()
{
    // Free space is in megabytes, and -1 means the free space could not be read.
    QTest::addColumn<qint64>("freeMb");
    QTest::addColumn<bool>("full");
    // An unreadable free space does not count as full, so it never blocks a fetch on its own.
    QTest::newRow("cannot be read") << qint64(-1) << false;
    QTest::newRow("empty volume") << qint64(0) << true;
    // The limit sits at 200 MB: 199 is too little, and exactly 200 is enough.
    QTest::newRow("199 MB") << qint64(199) << true;
    QTest::newRow("200 MB") << qint64(200) << false;
}

void TstExtractionTracker::diskTooFull()
{
    QFETCH(qint64, freeMb);
    QFETCH(bool, full);
    QCOMPARE(ExtractionTracker::diskTooFull(freeMb), full);
}

void TstExtractionTracker::mayErase_data()
{
    // "further" lists the recordings after A1 that the fetch met. "complete" and "failed" are the
    // worker's report, sent only when "reported" is true. "storeFailed" adds a failed database
    // store after a good one, and "stopped" ends the fetch before the question is asked.
    QTest::addColumn<QStringList>("further");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QStringList>("complete");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<bool>("storeFailed");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("erase");
    QTest::newRow("one recording, complete") << QStringList() << true << QStringList{"A1"} << QStringList() << false << false << true;
    // Erasing needs every recording the page saw, A1 and each further one, to appear in the
    // worker's complete list.
    QTest::newRow("three recordings, complete") << QStringList{"A2", "A3"} << true << QStringList{"A1", "A2", "A3"}
                                                << QStringList() << false << false << true;
    // Without the worker's report nothing is known to be whole, so the recorder is not erased.
    QTest::newRow("no worker report") << QStringList() << false << QStringList() << QStringList() << false << false << false;
    QTest::newRow("a further recording failed") << QStringList{"A2"} << true << QStringList{"A1"} << QStringList{"A2"}
                                                << false << false << false;
    // A2 was seen but is in neither of the worker's lists, and that alone keeps the recorder.
    QTest::newRow("a recording the worker did not list") << QStringList{"A2"} << true << QStringList{"A1"}
                                                         << QStringList() << false << false << false;
    // One failed store is enough, even after an earlier store on the same port succeeded.
    QTest::newRow("a database row not stored") << QStringList() << true << QStringList{"A1"} << QStringList() << true
                                               << false << false;
    // A fetch stopped before the question is asked never permits an erase, whatever was reported.
    QTest::newRow("unplugged or closed meanwhile") << QStringList() << true << QStringList{"A1"} << QStringList()
                                                   << false << true << false;
}

void TstExtractionTracker::mayErase()
{
    QFETCH(QStringList, further);
    QFETCH(bool, reported);
    QFETCH(QStringList, complete);
    QFETCH(QStringList, failed);
    QFETCH(bool, storeFailed);
    QFETCH(bool, stopped);
    QFETCH(bool, erase);
    ExtractionTracker t;
    // The fetch always starts with A1 and one good store, so only the row's faults decide the
    // result.
    t.fetchStarted("p", "A1");
    for (const QString &id : further)
        t.furtherRecording("p", id);
    t.recordStored("p", true);
    if (storeFailed)
        t.recordStored("p", false);
    if (reported)
        t.workerResult("p", complete, failed);
    if (stopped)
        t.stop("p");
    QCOMPARE(t.mayErase("p"), erase);
    // A port the tracker never heard of is never erasable.
    QVERIFY(!t.mayErase("other"));
}

// Ids gathered during a fetch stay after stop(), so the page can still name the recordings it
// touched. Only forget() drops them.
void TstExtractionTracker::idsSurviveTheEndOfTheFetch()
{
    ExtractionTracker t;
    t.fetchStarted("p", "A1");
    t.furtherRecording("p", "A2");
    // The worker's report only adds ids: A3 joins the list although the page never announced it.
    // The report alone does not end the fetch.
    t.workerResult("p", {"A1"}, {"A2", "A3"});     // A3: known only from the worker's report
    QVERIFY(t.isRunning("p") && t.anyRunning());
    t.stop("p");
    QVERIFY(!t.anyRunning());
    // The list keeps the order in which the ids became known: the start, then further recordings,
    // then the report.
    QCOMPARE(t.idsOf("p"), (QStringList{"A1", "A2", "A3"}));
    t.forget("p");
    QVERIFY(t.idsOf("p").isEmpty());
}

// Commands on a port are counted, not flagged. Two starts need two ends before the port is free
// again.
void TstExtractionTracker::busyPorts()
{
    ExtractionTracker t;
    t.commandStarted("p");
    t.commandStarted("p");
    QVERIFY(t.isBusy("p"));
    t.commandEnded("p");
    QVERIFY(t.isBusy("p"));
    t.commandEnded("p");
    // "q" never started a command, so it reads as not busy.
    QVERIFY(!t.isBusy("p") && !t.isBusy("q"));
}

// A port with no purpose set defaults to Extract. Setting Initialise with the flag true also makes
// the dialog show after the initialise.
void TstExtractionTracker::sizePurpose()
{
    ExtractionTracker t;
    QCOMPARE(t.sizePurpose("p"), ExtractionTracker::SizePurpose::Extract);
    t.setSizePurpose("p", ExtractionTracker::SizePurpose::Initialise, true);
    QCOMPARE(t.sizePurpose("p"), ExtractionTracker::SizePurpose::Initialise);
    QVERIFY(t.showDialogAfterInit("p"));
}

void TstExtractionTracker::roomForCopy_data()
{
    // Free bytes against the announced stream size, where -1 means the free space could not be
    // read.
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("room");
    const qint64 big = Q_INT64_C(3000000000);
    // The check is free >= announced: 2999999999 against 3000000000 fails, and the equal pair
    // passes.
    QTest::newRow("one byte short") << big - 1 << big << false;
    QTest::newRow("exactly the size") << big << big << true;
    QTest::newRow("empty volume") << qint64(0) << qint64(528) << false;
    // As with diskTooFull, an unreadable free space lets the copy go ahead rather than refusing
    // it.
    QTest::newRow("free space cannot be read") << qint64(-1) << big << true;
}

void TstExtractionTracker::roomForCopy()
{
    QFETCH(qint64, freeBytes);
    QFETCH(qint64, announced);
    QFETCH(bool, room);
    QCOMPARE(ExtractionTracker::roomForCopy(freeBytes, announced), room);
}

void TstExtractionTracker::waiting_data()
{
    // 0 a command waits for its reply, 1 a fetch before its first bytes, 2 a fetch receiving bytes,
    // 3 a fetch receiving bytes beside another port's command, 4 nothing runs
    QTest::addColumn<int>("situation");
    // True while the page should show a bare wait, with no progress to report.
    QTest::addColumn<bool>("waiting");
    QTest::newRow("a reply or the service's time awaited") << 0 << true;
    QTest::newRow("a fetch before its first bytes") << 1 << true;
    // Once bytes arrive for a fetch, its port stops counting as waiting, because the progress bar
    // speaks for it.
    QTest::newRow("a fetch receiving bytes shows its progress") << 2 << false;
    // One port receiving bytes does not hide another port's command that still awaits its reply.
    QTest::newRow("another recorder still awaited") << 3 << true;
    QTest::newRow("nothing runs") << 4 << false;
}

void TstExtractionTracker::waiting()
{
    QFETCH(int, situation);
    QFETCH(bool, waiting);
    ExtractionTracker t;
    if (situation == 0)
        t.commandStarted("p");
    // Situations 1 to 3 start a command and then a fetch on "p", as the page does when it asks for
    // data.
    if (situation >= 1 && situation <= 3) {
        t.commandStarted("p");
        t.fetchStarted("p", "A1");
        // 528 bytes is any nonzero amount; only the fact that bytes arrived matters here.
        if (situation >= 2)
            t.bytesRead("p", 528);
    }
    if (situation == 3)
        t.commandStarted("q");
    QCOMPARE(t.anyWaiting(), waiting);
}

// The tracker needs no application object, event loop or widgets.
QTEST_APPLESS_MAIN(TstExtractionTracker)
#include "tst_extractiontracker.moc"
