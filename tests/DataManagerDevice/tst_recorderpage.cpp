// The recording page with a recorder on a pseudo-terminal and the stand-in service: detection,
// extraction end to end, the erase-only-when-safe rule, a silent recorder, a short disk, a cut-off
// copy, refusals, unplugging and the forced close.
#include "RecorderPageFixture.h"

#include "DataManagerModule/RecordingFiles.h"
#include "Platform/FileSync.h"
#include "Platform/Platform.h"
#include "Shell/BusySign.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <stdlib.h>
#include <sys/resource.h>

using namespace RecorderProtocol;

using namespace recpage;

// Each case plugs a simulated recorder, opens a fresh page, drives its slots as the user would,
// and then checks three things: the frames the simulator received, the rows stored in the
// database, and the message boxes the fixture recorded.
class TstRecorderPage : public QObject, private RecorderPageFixture
{
    Q_OBJECT
private slots:
    // The Qt Test hooks only hand over to the shared fixture. Its tearDown destroys the page and
    // waits for every serial worker to stop before the simulator is dropped.
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void plugInListsTheRecorder();
    void openFailureNamesTheOperation();
    void extractEndToEnd_data();
    void extractEndToEnd();
    void unplugAtEveryBlock_data();
    void unplugAtEveryBlock();
    void writeFailureKeepsTheRecorder_data();
    void writeFailureKeepsTheRecorder();
    void fetchThatCannotBeKeptLeavesTheRecorder_data();
    void fetchThatCannotBeKeptLeavesTheRecorder();
    void sizePastTwoGigabytes();
    void sizeUnreadableIsNotNoData_data();
    void sizeUnreadableIsNotNoData();
    void emptyRecorderSaysNoData();
    void silentRecorderShowsTheWait();
    void shortDiskSaidBeforeTheCopy();
    void failedCopyShowsWhatWasCopied();
    void secondCommandRefusedWhileFetching();
    void extractionAfterLanguageChange();
    void forcedCloseWaitsForTheFetch();
    void picturesDuringAFetch_data();
    void picturesDuringAFetch();
};

void TstRecorderPage::plugInListsTheRecorder()
{
    // Plugged in before the page opens: found by the first scan.
    QVERIFY(plug(recordings(1)));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().contains(m_sim->portPath()), 5000);
    const UsbDeviceInfo info = page->getDeviceMap().value(m_sim->portPath());
    QCOMPARE(info.getDeviceId(), QString::fromLatin1(kDevice));
    // The info reply is kept whole: the page stores exactly 64 bytes for the recorder.
    QCOMPARE(info.getData().size(), 64);
    QVERIFY(page->form()->deviceTreeView->deviceItem(m_sim->portPath()) != nullptr);
    // Removal takes it away; plugging in again while the page is open brings it back.
    unplug();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().isEmpty(), 5000);
    // plug creates a new simulator, so the later frame count covers only the second connection.
    QVERIFY(plug(recordings(1)));
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().contains(m_sim->portPath()), 5000);
    // One 0x1D frame reaches the new simulator. Repeated 50 ms scans of a recorder already listed
    // send nothing more to it.
    QCOMPARE(m_sim->frameCount(0x1D), 1);
}

void TstRecorderPage::openFailureNamesTheOperation()
{
    // A listed path with no device behind it makes the port fail to open during the page's scan.
    m_lister->setPaths({QDir::temp().filePath("no-such-recorder-port")});
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.isEmpty(), 5000);
    // The message ends with the suffix the page adds for an open failure, so the user sees which
    // step failed.
    QCOMPARE(m_boxes.first().text, QObject::tr("Get device infomation failure") + "(error:o)");
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    QVERIFY(page->getDeviceMap().isEmpty());
}

void TstRecorderPage::extractEndToEnd_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one recording") << 1;
    QTest::newRow("two recordings") << 2;
    QTest::newRow("three recordings") << 3;
}

void TstRecorderPage::extractEndToEnd()
{
    // Each row fetches that many recordings of 60 blocks.
    QFETCH(int, count);
    // Enough blocks, sent with small pauses, that progress shows while the fetch runs.
    QVERIFY(plug(recordings(count, 60), [](RecorderSim &s) {
        // Two blocks per write with an 8 ms pause stretch the stream, so the test can catch
        // progress strictly between 0 and 100.
        s.faults().chunkSize = 2 * kBlockSize;
        s.faults().chunkPauseMs = 8;
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.appState.isExtracting(), 5000);
    // The first recording's extract id begins with the recorder's id.
    const QString firstId = page->getDeviceMap().first().getExtractId();
    QVERIFY(firstId.startsWith(QString::fromLatin1(kDevice)));
    QTRY_VERIFY_WITH_TIMEOUT(page->getEcgDataMap().value(firstId).getProgress() > 0
                                 && page->getEcgDataMap().value(firstId).getStatus() == kStatusExtracting, 10000);
    QVERIFY(page->getEcgDataMap().value(firstId).getProgress() < 100);
    // Fetched, stored, erased, clock set from the service's time.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->clockChecks().size() == 1, 20000);
    QVERIFY(m_sim->isCleaned());
    const RecorderSim::ClockCheck clock = m_sim->clockChecks().first();
    QVERIFY2(clock.ok, qPrintable(clock.problem));
    // The clock must come from the fixture's service time, within 30 s of this machine's time.
    QVERIFY(qAbs(clock.time.secsTo(QDateTime::currentDateTime())) < 30);
    QVERIFY(m_fx.countTo("/sleep/appVersion/time") >= 1);
    QVERIFY(waitIdle());
    const QList<EcgData> stored = rows();
    QCOMPARE(stored.size(), count);
    for (const EcgData &d : stored) {
        QCOMPARE(d.getStatus(), kStatusExtracted);
        QVERIFY(QFile::exists(d.getBinFilePath()));
        QVERIFY(d.getBinFilePath().startsWith(CommonFun::getEcgDatapath() + "/SIM00001/"));
        QVERIFY(!d.getCollectSTime().isEmpty() && !d.getCollectETime().isEmpty());
    }
    QVERIFY(!m_fx.appState.isExtracting());
    // A fetch that ends well erases and sets the clock without showing any box.
    QVERIFY(m_boxes.isEmpty());     // after a fetch the clean and the clock say nothing
}

void TstRecorderPage::unplugAtEveryBlock_data()
{
    // The count of 15 comes from two recordings of three data blocks each, plus their markers and
    // the closing blocks, so n from 0 to 14 cuts the link before each block in turn.
    QTest::addColumn<int>("blocks");
    // Two recordings: FF, header, 3 data, FF, header, 3 data, six FF = 15 blocks.
    for (int n = 0; n < 15; ++n)
        QTest::addRow("after %d blocks", n) << n;
}

void TstRecorderPage::unplugAtEveryBlock()
{
    QFETCH(int, blocks);
    // The simulator drops its link after the given number of blocks, as if it were unplugged
    // mid-stream.
    QVERIFY(plug(recordings(2), [blocks](RecorderSim &s) { s.faults().dropLinkAfterBlocks = blocks; }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim->isPlugged(), 10000);
    // Clearing the listed paths makes the page's scan lose the recorder as well, so the unplug
    // path and the broken link path both run.
    m_lister->setPaths({});
    QVERIFY(waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().isEmpty(), 5000);
    // After a cut-off fetch no 0xEF frame is sent and the recorder keeps its data.
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    const QList<EcgData> stored = rows();
    // A row is stored even when the cut comes at block 0, and every stored row is marked failed.
    QVERIFY(!stored.isEmpty());
    for (const EcgData &d : stored)
        QCOMPARE(d.getStatus(), kStatusExtractFailed);
    QVERIFY(!m_fx.appState.isExtracting());
    // Said once, whether the unplug or the broken link was noticed first.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    // Plugged in again: the recorder still holds everything and the second fetch gets it all.
    const int before = stored.size();
    QVERIFY(plug(recordings(2)));
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->isCleaned(), 20000);
    QVERIFY(waitIdle());
    int extracted = 0;
    for (const EcgData &d : rows())
        extracted += d.getStatus() == kStatusExtracted;
    QCOMPARE(extracted, 2);
    QCOMPARE(rows().size(), before + 2);
}

void TstRecorderPage::writeFailureKeepsTheRecorder_data()
{
    // false blocks the recorder's folder with a file; true limits the size of files the process
    // may write.
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("recorder folder cannot be made") << false;
    QTest::newRow("disk full") << true;
}

void TstRecorderPage::writeFailureKeepsTheRecorder()
{
    QFETCH(bool, sizeLimit);
    QVERIFY(plug(recordings(2, 40)));
    if (!sizeLimit) {
        // A plain file sits at the path where the recorder's folder would be made, so creating the
        // folder fails. The file stays after the QFile object closes.
        QFile blocker(CommonFun::getEcgDatapath() + "/SIM00001");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    if (sizeLimit) {
        // With SIGXFSZ ignored, a write past the 8192-byte limit fails with an error instead of
        // ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.appState.isExtracting(), 5000);
    const bool idle = waitIdle();
    // The limit is restored before QVERIFY, because a failed QVERIFY returns at once and would
    // leave later cases unable to write.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(idle);
    // A failed write means no 0xEF frame is sent and the recorder is not cleaned.
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    QVERIFY(!m_sim->isCleaned());
    for (const EcgData &d : rows())
        QCOMPARE(d.getStatus(), kStatusExtractFailed);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    QVERIFY(!m_fx.appState.isExtracting());
}

void TstRecorderPage::fetchThatCannotBeKeptLeavesTheRecorder_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("second recording's header unreadable") << 1;
    QTest::newRow("database refuses writes during the fetch") << 2;
    QTest::newRow("recording's .bin cannot be forced to the disk") << 3;
    QTest::newRow("database cannot be forced to the disk") << 4;
    QTest::newRow("recording's .bp cannot be forced to the disk") << 5;
    QTest::newRow("recorder's folder cannot be forced to the disk") << 6;
    QTest::newRow("recorder's folder after a rename cannot be forced to the disk") << 7;
    QTest::newRow("the folder holding the new recorder's folder cannot be forced to the disk") << 8;
    // The size reply and the stream disagree: no recording of the fetch is taken as whole.
    QTest::newRow("size reply smaller than the stream") << 9;
    QTest::newRow("announced bytes without the stream's end") << 10;
    QTest::newRow("size reply larger than the stream") << 11;
}

void TstRecorderPage::fetchThatCannotBeKeptLeavesTheRecorder()
{
    QFETCH(int, fault);
    // Three recordings of 40 blocks, so faults that strike later in the stream still happen while
    // the first recordings are being kept.
    QList<SimRecording> recs = recordings(3, 40);
    // The second recording's header gets bad start copies, so the fetch fails after the first
    // recording has been written.
    if (fault == 1)
        recs[1].header.badStartCopies = 0xF;
    if (fault == 7) {
        // No end copy: the recording is renamed after its samples once it is whole.
        for (SimRecording &r : recs)
            r.header.end.clear();
    }
    QVERIFY(plug(recs, [fault](RecorderSim &s) {
        s.faults().chunkSize = 2 * kBlockSize;
        s.faults().chunkPauseMs = 8;
        // The third recording: header, 40 data blocks, six empty blocks.
        if (fault == 9 || fault == 10)
            s.faults().announceExtra = -20 * kBlockSize;
        // The announced bytes all arrive, but the stream stops 20 blocks before its own end.
        if (fault == 10)
            s.faults().stopStreamAfter = s.streamSize() - 20 * kBlockSize;
        // The size reply is one block larger than what is ever sent.
        if (fault == 11)
            s.faults().announceExtra = kBlockSize;
    }));
    QSqlDatabase *db = m_fx.appState.getDatabase();
    QVERIFY(db);
    // The destructor undoes the read-only database and the sync override even when a QVERIFY
    // leaves the function early.
    struct Restore
    {
        QSqlDatabase *db;
        ~Restore()
        {
            QSqlQuery(*db).exec(QStringLiteral("PRAGMA query_only = OFF"));
            Platform::setSyncOverride({});
        }
    } restore{db};
    // Each file and folder alone: a version that forgets any one of them must not pass.
    const QString recorderFolder = QDir::cleanPath(CommonFun::getEcgDatapath() + "/SIM00001");
    const QString recordingsFolder = QDir::cleanPath(CommonFun::getEcgDatapath());
    // Each override makes the sync fail for exactly one kind of file or one folder, and lets every
    // other path sync.
    if (fault == 3)
        Platform::setSyncOverride([](const QString &path) { return !path.endsWith(".bin"); });
    if (fault == 4)
        Platform::setSyncOverride([](const QString &path) { return !path.endsWith(".db"); });
    if (fault == 5)
        Platform::setSyncOverride([](const QString &path) { return !path.endsWith(".bp"); });
    if (fault == 6 || fault == 7)
        Platform::setSyncOverride([recorderFolder](const QString &path) { return QDir::cleanPath(path) != recorderFolder; });
    if (fault == 8)
        Platform::setSyncOverride([recordingsFolder](const QString &path) { return QDir::cleanPath(path) != recordingsFolder; });
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    // The database turns read-only only after more than four blocks have been sent, so the refusal
    // lands in the middle of the fetch.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->streamBytesSent() > 4 * kBlockSize, 10000);
    if (fault == 2)
        QVERIFY(QSqlQuery(*db).exec(QStringLiteral("PRAGMA query_only = ON")));
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    QVERIFY(!m_sim->isCleaned());
    // Every fault ends in exactly one warning, with the recorder untouched.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    QVERIFY(!m_fx.appState.isExtracting());
    if (fault == 1) {
        // The first recording is kept as it was, with no sample of the next one in it.
        const QString firstId = page->getDeviceMap().first().getExtractId();
        const EcgData first = UsersInfoDB::getExtractData(firstId);
        // The first .bin holds 64 bytes plus exactly its own samples, so nothing of the failed
        // second recording was appended.
        QCOMPARE(QFileInfo(first.getBinFilePath()).size(), qint64(64 + recs[0].samples.size()));
        for (const EcgData &d : rows())
            QCOMPARE(d.getStatus(), kStatusExtractFailed);
    }
}

void TstRecorderPage::sizePastTwoGigabytes()
{
    // The recorder announces 2^31 bytes more than it sends: the size is kept whole, the bar does not
    // fill, and the fetch fails once the recorder falls silent.
    QVERIFY(plug(recordings(1), [](RecorderSim &s) { s.faults().announceExtra = Q_INT64_C(2147483648); }));
    // The page must keep this size as a 64-bit value: the stored row and the in-memory row both
    // equal it exactly.
    const qint64 announced = m_sim->streamSize() + Q_INT64_C(2147483648);
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(!page->getDeviceMap().first().getExtractId().isEmpty(), 5000);
    const QString firstId = page->getDeviceMap().first().getExtractId();
    QVERIFY(waitIdle());
    QCOMPARE(UsersInfoDB::getExtractData(firstId).getTotalSize(), announced);
    QCOMPARE(page->getEcgDataMap().value(firstId).getTotalSize(), announced);
    // The bytes actually sent are a tiny share of the announced size, so the progress stays at 0.
    QCOMPARE(page->getEcgDataMap().value(firstId).getProgress(), 0);
    QCOMPARE(page->getEcgDataMap().value(firstId).getStatus(), kStatusExtractFailed);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
}

void TstRecorderPage::sizeUnreadableIsNotNoData_data()
{
    // A size reply the page cannot trust must never be read as an empty recorder.
    QTest::addColumn<QByteArray>("reply");      // in place of the size reply; empty: a wrong check byte
    QTest::addColumn<bool>("initialise");       // asked before an erase rather than a fetch
    QTest::newRow("bad check byte") << QByteArray() << false;
    // Would read as "no data", and before an erase skip the question that the recorder holds data.
    QTest::newRow("six bytes of 00") << QByteArray(6, '\0') << false;
    QTest::newRow("six bytes of 00, initialising") << QByteArray(6, '\0') << true;
    QTest::newRow("six bytes of FF") << QByteArray(6, '\xFF') << false;
}

void TstRecorderPage::sizeUnreadableIsNotNoData()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, initialise);
    // An empty row value sets a bad checksum; otherwise the simulator sends the row's bytes as its
    // size reply.
    QVERIFY(plug(recordings(3), [reply](RecorderSim &s) {
        if (reply.isEmpty())
            s.faults().badSizeChecksum = true;
        else
            s.faults().replyBytes.insert(ReadSize, reply);
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    if (initialise)
        page->slot_initDeviceData();
    else
        page->slot_extractDeviceData();
    // Initialising first asks for confirmation, which the fixture answers Ok, so that path shows
    // one box more.
    const int boxes = initialise ? 2 : 1;
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == boxes, 5000);
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.size(), boxes);
    QCOMPARE(m_boxes.last().text, QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."));
    QVERIFY(rows().isEmpty());
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    // Neither a 0x1F nor a 0xEF frame is sent, and no row is made.
    QCOMPARE(m_sim->frameCount(0x1F), 0);
}

void TstRecorderPage::emptyRecorderSaysNoData()
{
    QVERIFY(plug({}));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 5000);
    // The no-data message is prefixed with the recorder's id.
    QCOMPARE(m_boxes.first().text, QStringLiteral("SIM00001") + QObject::tr("The instrument has no data"));
    QVERIFY(rows().isEmpty());
}

void TstRecorderPage::silentRecorderShowsTheWait()
{
    // The recorder announces data, then sends none: the wait is shown, then said once.
    QVERIFY(plug(recordings(1), [](RecorderSim &s) { s.faults().stopStreamAfter = 0; }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount(0x1F) == 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->recorderBusySign() && page->recorderBusySign()->isWaiting(), 5000);
    // While the page waits it shows the busy sign but no box. The box comes only when the
    // fixture's serial time-outs expire.
    QVERIFY(m_boxes.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 20000);
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."));
    // Once the failure is reported, the busy sign stops showing the wait.
    QVERIFY(!page->recorderBusySign()->isWaiting());
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    for (const EcgData &d : rows())
        QCOMPARE(d.getStatus(), kStatusExtractFailed);
}

void TstRecorderPage::shortDiskSaidBeforeTheCopy()
{
    QVERIFY(plug(recordings(2, 40)));
    const qint64 announced = m_sim->streamSize();
    struct Restore
    {
        ~Restore() { Platform::setFreeSpaceProvider({}); }
    } restore;
    // One byte less free space than the announced stream makes the room check fail before anything
    // is asked of the recorder.
    Platform::setFreeSpaceProvider([announced](const QString &) { return announced - 1; });
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 5000);
    QVERIFY(waitIdle());
    // Only the first 20 characters of the translated text are compared, because %1 and %2 are
    // filled with the sizes.
    QVERIFY(m_boxes.first().text.startsWith(QObject::tr("There is not enough free disk space to copy the recorder's "
                                                        "data: %1 MB are needed, %2 MB are free. Nothing was copied; "
                                                        "please free some space or choose another data folder.")
                                                .left(20)));
    // No 0x1F frame is sent, no row is made and the data folder stays empty: nothing was started.
    QCOMPARE(m_sim->frameCount(0x1F), 0);
    QVERIFY(rows().isEmpty());
    QVERIFY(QDir(CommonFun::getEcgDatapath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QVERIFY(!m_fx.appState.isExtracting());
    // With room for it, the same recorder is copied.
    Platform::setFreeSpaceProvider([announced](const QString &) { return announced; });
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->isCleaned(), 20000);
    QVERIFY(waitIdle());
    QCOMPARE(rows().size(), 2);
}

void TstRecorderPage::failedCopyShowsWhatWasCopied()
{
    // The recorder stops part way through its only recording, announced as 8.5 hours.
    const QList<SimRecording> recs = recordings(1, 400);
    QVERIFY(plug(recs, [](RecorderSim &s) {
        s.faults().stopStreamAfter = 200 * kBlockSize;
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 20000);
    QVERIFY(waitIdle());
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    const QList<EcgData> stored = rows();
    QCOMPARE(stored.size(), 1);
    const EcgData d = stored.first();
    QCOMPARE(d.getStatus(), kStatusExtractFailed);
    // The end time comes from what the .bin holds, not from the header. The header's end would be
    // 2020-01-02 06:30:00, from "2020010" + "2" + "063000".
    const qint64 seconds = RecordingFiles::copiedSeconds(d.getBinFilePath());
    QVERIFY(seconds > 0);
    const QDateTime start = QDateTime::fromString(d.getCollectSTime(), "yyyy-MM-dd HH:mm:ss");
    const QString end = start.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(d.getCollectETime(), end);
    QCOMPARE(d.getAnalyzeETime(), end);
    QVERIFY(d.getCollectETime() != QStringLiteral("2020-01-02 06:30:00"));
    QCOMPARE(page->getEcgDataMap().value(d.getUniqureId()).getCollectETime(), end);
    // The duration shown is the copied seconds divided by 60, rounded down to whole minutes.
    QCOMPARE(page->getEcgDataMap().value(d.getUniqureId()).getDuration(), int(seconds / 60));
}

void TstRecorderPage::secondCommandRefusedWhileFetching()
{
    QVERIFY(plug(recordings(1, 200), [](RecorderSim &s) {
        // One block per write with 5 ms pauses over 200 blocks keeps the fetch running long enough
        // for both extra commands to arrive during it.
        s.faults().chunkSize = kBlockSize;
        s.faults().chunkPauseMs = 5;
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(page->extractionTracker().anyRunning(), 5000);
    page->slot_extractDeviceData();
    page->slot_initDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->isCleaned(), 20000);
    QVERIFY(waitIdle());
    const QString busy = QObject::tr("The recorder is busy; try again when its current task has ended.");
    int refusals = 0;
    for (const Box &b : m_boxes)
        refusals += b.text == busy;
    // Both the second fetch and the initialise are refused with the busy message. Only one 0x1F
    // frame and one 0xEF frame ever reach the recorder.
    QCOMPARE(refusals, 2);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(m_sim->frameCount(0x1F), 1);
    QCOMPARE(m_sim->frameCount(0xEF), 1);
}

void TstRecorderPage::extractionAfterLanguageChange()
{
    QVERIFY(plug(recordings(1)));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    const UsbDeviceInfo info = page->getDeviceMap().first();
    // The tree keeps the name the recorder was listed with; the current language's name differs.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    // The call passes the name the tree kept. The translator is removed right after, so only the
    // start of the extraction runs under the other language.
    page->slot_extractUSBDevice(info.getPortName(), info.getDeviceName());
    QCoreApplication::removeTranslator(&chinese);
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->isCleaned(), 20000);
    QVERIFY(waitIdle());
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().first().getStatus(), kStatusExtracted);
}

void TstRecorderPage::forcedCloseWaitsForTheFetch()
{
    // The stream lasts far longer than the close waits (5 s): only a fetch that stops ends in time.
    QVERIFY(plug(recordings(2, 2000), [](RecorderSim &s) {
        s.faults().chunkSize = kBlockSize;
        s.faults().chunkPauseMs = 5;
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->streamBytesSent() > 10 * kBlockSize, 10000);
    // The call returns only after the fetch's worker has stopped, so runningCount is 0 straight
    // away and under half the stream has been sent.
    page->slot_disconnectExtractingDevice();
    QCOMPARE(SerialPortThread::runningCount(), 0);
    QVERIFY(!m_fx.appState.isExtracting());
    QVERIFY(m_sim->streamBytesSent() < m_sim->streamSize() / 2);
    // The 300 ms pause gives any late frame time to reach the simulator before the test checks
    // that no 0xEF frame was sent.
    QTest::qWait(300);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    const QList<EcgData> stored = rows();
    QVERIFY(!stored.isEmpty());
    for (const EcgData &d : stored)
        QCOMPARE(d.getStatus(), kStatusExtractFailed);
}

void TstRecorderPage::picturesDuringAFetch_data()
{
    languageRows();
}

// Pictures of the page while a fetch runs, for a person to look at: written only when
// DOVRANE_PICTURES_DIR names a folder.
void TstRecorderPage::picturesDuringAFetch()
{
    QFETCH(QString, language);
    const QString folder = picturesFolder();
    if (folder.isEmpty())
        QSKIP("DOVRANE_PICTURES_DIR is not set");
    QTranslator translator;
    QVERIFY(loadLanguage(translator, language));
    // An earlier extracted row is stored so that the picture also shows a finished recording
    // beside the running one.
    UsersInfoDB::addExtractData(storedRow(kStatusExtracted, "2024-05-06 06:30:00"));
    QVERIFY(plug(recordings(2, 400), [](RecorderSim &s) {
        s.faults().chunkSize = kBlockSize;
        s.faults().chunkPauseMs = 4;
    }));
    DataManagerModule *page = makePage();
    page->show();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(!page->getDeviceMap().first().getExtractId().isEmpty(), 5000);
    const QString firstId = page->getDeviceMap().first().getExtractId();
    // The picture is taken once the first recording shows at least 30 percent.
    QTRY_VERIFY_WITH_TIMEOUT(page->getEcgDataMap().value(firstId).getProgress() >= 30, 20000);
    QVERIFY(page->grab().save(folder + "/recorder-fetch-" + language + ".png"));
    // Stopping the fetch here spares the teardown from waiting out the rest of the long stream.
    page->slot_disconnectExtractingDevice();
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TstRecorderPage)
#include "tst_recorderpage.moc"
