// The recording page with a recorder on a pseudo-terminal and the stand-in service: detection,
// extraction end to end, the erase-only-when-safe rule, initialisation and the clock, refusals,
// unplugging and the forced close.
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/RecordingFiles.h"
#include "DataManagerModule/Recorder/RecorderProtocol.h"
#include "DataManagerModule/Recorder/SerialPortThread.h"
#include "DB/UsersInfoDB.h"
#include "Platform/FileSync.h"
#include "Platform/RecorderPorts.h"
#include "RecorderSim.h"
#include "Requests/RequestTestSupport.h"
#include "NetWork/HttpClient.h"
#include "Platform/Platform.h"
#include "Shell/BusySign.h"
#include "Shell/MyMessageBox.h"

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

namespace {

const QByteArray kDevice = "SIM00001";

QByteArray samplesOf(int code, int blocks, int seed)
{
    QByteArray s(SimStream::blockSampleBytes(code) * blocks, '\0');
    for (int i = 0; i < s.size(); ++i)
        s[i] = char((i * 11 + seed) & (code >= 4 && i % 2 ? 0x03 : 0xFF));
    return s;
}

QList<SimRecording> recordings(int count, int blocks = 3)
{
    QList<SimRecording> list;
    for (int i = 0; i < count; ++i) {
        SimRecording r;
        r.header.code = i % 2 ? 8 : 10;
        r.header.start = QStringLiteral("2020010%1220000").arg(i + 1, 1, 10);
        r.header.start = QStringLiteral("2020010") + QString::number(i + 1) + QStringLiteral("220000");
        r.header.end = QStringLiteral("2020010") + QString::number(i + 2) + QStringLiteral("063000");
        r.samples = samplesOf(r.header.code, blocks, i);
        list << r;
    }
    return list;
}

struct Box
{
    QString text;
    int type;
    bool cancel;
};

} // namespace

class TstRecorderPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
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
    void sizeUnreadableIsNotNoData();
    void emptyRecorderSaysNoData();
    void initialise_data();
    void initialise();
    void eraseAfterAFetch_data();
    void eraseAfterAFetch();
    void silentRecorderShowsTheWait();
    void shortDiskSaidBeforeTheCopy();
    void failedCopyShowsWhatWasCopied();
    void clockInTheLocalTimeZone_data();
    void clockInTheLocalTimeZone();
    void secondCommandRefusedWhileFetching();
    void extractionAfterLanguageChange();
    void forcedCloseWaitsForTheFetch();
    void picturesDuringAFetch_data();
    void picturesDuringAFetch();
    void picturesOfFailuresAndWaits_data();
    void picturesOfFailuresAndWaits();

private:
    // Starts a simulator and makes its port the one listed recorder.
    RecorderSim *plug(const QList<SimRecording> &recs, const std::function<void(RecorderSim &)> &faults = {});
    void unplug();
    DataManagerModule *makePage();
    void tickAll();
    bool waitIdle(int ms = 20000);
    QList<EcgData> rows() const { return UsersInfoDB::getExtractDataList(0, 1000); }

    reqtest::Fixture m_fx;
    std::shared_ptr<Platform::FixedSerialPortLister> m_lister;
    std::unique_ptr<RecorderSim> m_sim;
    std::unique_ptr<DataManagerModule> m_page;
    QList<Box> m_boxes;
    int m_answer = MyMessageBox::Ok;
};

void TstRecorderPage::initTestCase()
{
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    QVERIFY(m_fx.start());
    QVERIFY(m_fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    QVERIFY(UsersInfoDB::initDataBase());
    // Generous waits: the machine running the tests may be busy; no case here waits for a time-out.
    SerialPortThread::setDefaultTimeouts(2000, 1000);
    DataManagerModule::setForcedCloseWait(5000);
    m_lister = std::make_shared<Platform::FixedSerialPortLister>();
    Platform::setSerialPortLister(m_lister);
    MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        return m_answer;
    });
}

void TstRecorderPage::cleanupTestCase()
{
    MyMessageBox::setAnswerHook({});
    Platform::setSerialPortLister(nullptr);
    UsersInfoDB::closeDataBase();
}

void TstRecorderPage::init()
{
    for (const EcgData &d : rows())
        UsersInfoDB::deleteExtractData(d.getUniqureId());
    QDir(CommonFun::getEcgDatapath()).removeRecursively();
    CommonFun::getEcgDatapath();
    m_boxes.clear();
    m_answer = MyMessageBox::Ok;
    m_fx.appState.setExtractEnabled(true);
    m_fx.appState.setExtracting(false);
}

void TstRecorderPage::cleanup()
{
    m_page.reset();
    QTRY_COMPARE_WITH_TIMEOUT(SerialPortThread::runningCount(), 0, 20000);
    m_sim.reset();
    m_lister->setPaths({});
}

RecorderSim *TstRecorderPage::plug(const QList<SimRecording> &recs, const std::function<void(RecorderSim &)> &faults)
{
    m_sim = std::make_unique<RecorderSim>();
    m_sim->setDeviceId(kDevice);
    m_sim->setRecordings(recs);
    if (faults)
        faults(*m_sim);
    if (!m_sim->start())
        return nullptr;
    m_lister->setPaths({m_sim->portPath()});
    return m_sim.get();
}

void TstRecorderPage::unplug()
{
    m_sim->unplug();
    m_lister->setPaths({});
}

DataManagerModule *TstRecorderPage::makePage()
{
    m_page = std::make_unique<DataManagerModule>();
    m_page->usbMonitor()->setInterval(50);
    m_page->resize(1280, 800);
    return m_page.get();
}

void TstRecorderPage::tickAll()
{
    QMap<QString, DeviceEntry> entries;
    for (const UsbDeviceInfo &info : m_page->getDeviceMap()) {
        DeviceEntry e;
        e.setPortName(info.getPortName());
        e.setGroupName(info.getDeviceName());
        e.setDeviceId(info.getDeviceId());
        e.setChecked(true);
        entries.insert(info.getPortName(), e);
    }
    m_page->form()->deviceTreeView->setDeviceEntries(entries);
}

bool TstRecorderPage::waitIdle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QTest::qWait(50);
        if (SerialPortThread::runningCount() == 0 && !m_page->extractionTracker().anyRunning())
            return true;
    }
    return false;
}

void TstRecorderPage::plugInListsTheRecorder()
{
    // Plugged in before the page opens: found by the first scan.
    QVERIFY(plug(recordings(1)));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().contains(m_sim->portPath()), 5000);
    const UsbDeviceInfo info = page->getDeviceMap().value(m_sim->portPath());
    QCOMPARE(info.getDeviceId(), QString::fromLatin1(kDevice));
    QCOMPARE(info.getData().size(), 64);
    QVERIFY(page->form()->deviceTreeView->deviceItem(m_sim->portPath()) != nullptr);
    // Removal takes it away; plugging in again while the page is open brings it back.
    unplug();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().isEmpty(), 5000);
    QVERIFY(plug(recordings(1)));
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().contains(m_sim->portPath()), 5000);
    QCOMPARE(m_sim->frameCount(0x1D), 1);
}

void TstRecorderPage::openFailureNamesTheOperation()
{
    m_lister->setPaths({QDir::temp().filePath("no-such-recorder-port")});
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.isEmpty(), 5000);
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
    QFETCH(int, count);
    // Enough blocks, sent with small pauses, that progress shows while the fetch runs.
    QVERIFY(plug(recordings(count, 60), [](RecorderSim &s) {
        s.faults().chunkSize = 2 * kBlockSize;
        s.faults().chunkPauseMs = 8;
    }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.appState.isExtracting(), 5000);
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
    QVERIFY(m_boxes.isEmpty());     // after a fetch the clean and the clock say nothing
}

void TstRecorderPage::unplugAtEveryBlock_data()
{
    QTest::addColumn<int>("blocks");
    // Two recordings: FF, header, 3 data, FF, header, 3 data, six FF = 15 blocks.
    for (int n = 0; n < 15; ++n)
        QTest::addRow("after %d blocks", n) << n;
}

void TstRecorderPage::unplugAtEveryBlock()
{
    QFETCH(int, blocks);
    QVERIFY(plug(recordings(2), [blocks](RecorderSim &s) { s.faults().dropLinkAfterBlocks = blocks; }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim->isPlugged(), 10000);
    m_lister->setPaths({});
    QVERIFY(waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().isEmpty(), 5000);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    const QList<EcgData> stored = rows();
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
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("recorder folder cannot be made") << false;
    QTest::newRow("disk full") << true;
}

void TstRecorderPage::writeFailureKeepsTheRecorder()
{
    QFETCH(bool, sizeLimit);
    QVERIFY(plug(recordings(2, 40)));
    if (!sizeLimit) {
        QFile blocker(CommonFun::getEcgDatapath() + "/SIM00001");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    if (sizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.appState.isExtracting(), 5000);
    const bool idle = waitIdle();
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(idle);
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
}

void TstRecorderPage::fetchThatCannotBeKeptLeavesTheRecorder()
{
    QFETCH(int, fault);
    QList<SimRecording> recs = recordings(3, 40);
    if (fault == 1)
        recs[1].header.badStartCopies = 0xF;
    if (fault == 7) {
        // No end copy: the recording is renamed after its samples once it is whole.
        for (SimRecording &r : recs)
            r.header.end.clear();
    }
    QVERIFY(plug(recs, [](RecorderSim &s) {
        s.faults().chunkSize = 2 * kBlockSize;
        s.faults().chunkPauseMs = 8;
    }));
    QSqlDatabase *db = m_fx.appState.getDatabase();
    QVERIFY(db);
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
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->streamBytesSent() > 4 * kBlockSize, 10000);
    if (fault == 2)
        QVERIFY(QSqlQuery(*db).exec(QStringLiteral("PRAGMA query_only = ON")));
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    QVERIFY(!m_sim->isCleaned());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    QVERIFY(!m_fx.appState.isExtracting());
    if (fault == 1) {
        // The first recording is kept as it was, with no sample of the next one in it.
        const QString firstId = page->getDeviceMap().first().getExtractId();
        const EcgData first = UsersInfoDB::getExtractData(firstId);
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
    QCOMPARE(page->getEcgDataMap().value(firstId).getProgress(), 0);
    QCOMPARE(page->getEcgDataMap().value(firstId).getStatus(), kStatusExtractFailed);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
}

void TstRecorderPage::sizeUnreadableIsNotNoData()
{
    QVERIFY(plug(recordings(1), [](RecorderSim &s) { s.faults().badSizeChecksum = true; }));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 5000);
    QCOMPARE(m_boxes.first().text, QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."));
    QVERIFY(rows().isEmpty());
}

void TstRecorderPage::emptyRecorderSaysNoData()
{
    QVERIFY(plug({}));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 5000);
    QCOMPARE(m_boxes.first().text, QStringLiteral("SIM00001") + QObject::tr("The instrument has no data"));
    QVERIFY(rows().isEmpty());
}

void TstRecorderPage::initialise_data()
{
    QTest::addColumn<bool>("withData");
    QTest::addColumn<bool>("confirmErase");
    // 0 none, 1 clean refused, 2 clock refused, 3 server time request fails, 4 server time reply not
    // JSON, 5 server time not a whole number, 6 server time JSON but not an object, 7 service frozen
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("cleaned");
    QTest::addColumn<bool>("clockSent");
    QTest::addColumn<QList<int>>("boxTypes");
    QTest::addColumn<QString>("lastText");
    const int q = MyMessageBox::Question, w = MyMessageBox::Warning, ok = MyMessageBox::Success;
    const QString success = QObject::tr("clean device data success");
    const QString noTime = QObject::tr("The time could not be read from the service, so the recorder was not "
                                       "initialised and still holds its data. Please try again later.");
    const QString clock = QObject::tr("The recorder was erased, but its clock could not be set. Please initialise it "
                                      "again before its next recording.");
    QTest::newRow("empty recorder") << false << true << 0 << true << true << QList<int>{q, ok} << success;
    QTest::newRow("data, erase confirmed") << true << true << 0 << true << true << QList<int>{q, w, ok} << success;
    QTest::newRow("data, erase declined") << true << false << 0 << false << false << QList<int>{q, w}
                                          << QObject::tr(" still holds data that has not been extracted. Initialising will erase it. Continue?");
    QTest::newRow("clean refused") << false << true << 1 << false << false << QList<int>{q, w}
                                   << QObject::tr("init device failure, please try later");
    QTest::newRow("clock refused") << false << true << 2 << true << true << QList<int>{q, w} << clock;
    // No usable time to set the clock from: nothing is erased and the user is told at once.
    QTest::newRow("server time request fails") << false << true << 3 << false << false << QList<int>{q, w} << noTime;
    QTest::newRow("server time reply not JSON") << false << true << 4 << false << false << QList<int>{q, w} << noTime;
    QTest::newRow("server time not a whole number") << false << true << 5 << false << false << QList<int>{q, w}
                                                    << noTime;
    QTest::newRow("server time JSON but not an object") << false << true << 6 << false << false << QList<int>{q, w}
                                                        << noTime;
    QTest::newRow("service frozen") << true << true << 7 << false << false << QList<int>{q, w, w} << noTime;
}

void TstRecorderPage::initialise()
{
    QFETCH(bool, withData);
    QFETCH(bool, confirmErase);
    QFETCH(int, fault);
    QFETCH(bool, cleaned);
    QFETCH(bool, clockSent);
    QFETCH(QList<int>, boxTypes);
    QFETCH(QString, lastText);
    QVERIFY(plug(withData ? recordings(1) : QList<SimRecording>{}, [fault](RecorderSim &s) {
        s.faults().refuseClean = fault == 1;
        s.faults().refuseClock = fault == 2;
    }));
    const char *timePath = "/sleep/appVersion/time";
    if (fault == 3)
        m_fx.server->injectFault(timePath, reqtest::httpStatus(500));
    else if (fault == 4)
        m_fx.server->injectFault(timePath, reqtest::notJson());
    else if (fault == 5)
        m_fx.server->injectFault(timePath, reqtest::reply("{\"status\":200,\"data\":\"soon\"}"));
    else if (fault == 6)
        m_fx.server->injectFault(timePath, reqtest::reply("[1577923200000]"));
    // A frozen service: the request ends by its own time-out, with the busy sign shown meanwhile.
    const int oldTimeout = HttpClient::defaultTimeout(), oldTransfer = HttpClient::defaultTransferTimeout();
    struct RestoreTimeouts
    {
        int request, transfer;
        ~RestoreTimeouts() { HttpClient::setDefaultTimeouts(request, transfer); }
    } restoreTimeouts{oldTimeout, oldTransfer};
    if (fault == 7) {
        HttpClient::setDefaultTimeouts(1500, 1500);
        m_fx.server->injectFault(timePath, reqtest::delayed(5000));
    }
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    // The first box (are you sure) is answered OK; the erase warning as the row says.
    MyMessageBox::setAnswerHook([this, confirmErase](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        return m_boxes.size() == 2 && box.isCancelVisible() && !confirmErase ? int(MyMessageBox::Cancel)
                                                                             : int(MyMessageBox::Ok);
    });
    page->slot_initDeviceData();
    if (fault == 7) {
        QTRY_VERIFY_WITH_TIMEOUT(m_fx.countTo(timePath) >= 1, 10000);
        QVERIFY(page->recorderBusySign() && page->recorderBusySign()->isWaiting());
        QVERIFY(page->extractionTracker().isBusy(m_sim->portPath()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == boxTypes.size(), 10000);
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QVERIFY(!page->recorderBusySign() || !page->recorderBusySign()->isWaiting());
    MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        return m_answer;
    });
    QList<int> types;
    for (const Box &b : m_boxes)
        types << b.type;
    QCOMPARE(types, boxTypes);
    QVERIFY2(m_boxes.last().text.endsWith(lastText), qPrintable(m_boxes.last().text));
    QCOMPARE(m_sim->isCleaned(), cleaned);
    QCOMPARE(m_sim->frameCount(0xEF), cleaned || fault == 1 ? 1 : 0);
    QCOMPARE(m_sim->clockChecks().size(), clockSent ? 1 : 0);
    if (clockSent)
        QVERIFY(m_sim->clockChecks().first().ok);
}

void TstRecorderPage::eraseAfterAFetch_data()
{
    // After a whole fetch the recordings are safe on disk: the recorder is erased even without a
    // time, and what was not done is said once.
    QTest::addColumn<int>("fault");     // 1 clean refused, 2 clock refused, 3 time request fails, 6 time not an object
    QTest::addColumn<bool>("cleaned");
    QTest::addColumn<QString>("text");
    const QString clock = QObject::tr("The recorder was erased, but its clock could not be set. Please initialise it "
                                      "again before its next recording.");
    QTest::newRow("clean refused") << 1 << false
                                   << QObject::tr("The recordings were saved, but the recorder did not confirm its "
                                                  "erase. Please initialise it before its next recording.");
    QTest::newRow("clock refused") << 2 << true << clock;
    QTest::newRow("server time request fails") << 3 << true << clock;
    QTest::newRow("server time JSON but not an object") << 6 << true << clock;
}

void TstRecorderPage::eraseAfterAFetch()
{
    QFETCH(int, fault);
    QFETCH(bool, cleaned);
    QFETCH(QString, text);
    QVERIFY(plug(recordings(2), [fault](RecorderSim &s) {
        s.faults().refuseClean = fault == 1;
        s.faults().refuseClock = fault == 2;
    }));
    const char *timePath = "/sleep/appVersion/time";
    if (fault == 3)
        m_fx.server->injectFault(timePath, reqtest::httpStatus(500));
    else if (fault == 6)
        m_fx.server->injectFault(timePath, reqtest::reply("[1577923200000]"));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 20000);
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, text);
    QCOMPARE(m_boxes.first().type, int(MyMessageBox::Warning));
    QCOMPARE(m_sim->isCleaned(), cleaned);
    QCOMPARE(m_sim->clockChecks().size(), fault == 2 ? 1 : 0);
    const QList<EcgData> stored = rows();
    QCOMPARE(stored.size(), 2);
    for (const EcgData &d : stored)
        QCOMPARE(d.getStatus(), kStatusExtracted);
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
    QVERIFY(m_boxes.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 20000);
    QVERIFY(waitIdle());
    QTest::qWait(200);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."));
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
    Platform::setFreeSpaceProvider([announced](const QString &) { return announced - 1; });
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 1, 5000);
    QVERIFY(waitIdle());
    QVERIFY(m_boxes.first().text.startsWith(QObject::tr("There is not enough free disk space to copy the recorder's "
                                                        "data: %1 MB are needed, %2 MB are free. Nothing was copied; "
                                                        "please free some space or choose another data folder.")
                                                .left(20)));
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
    const qint64 seconds = RecordingFiles::copiedSeconds(d.getBinFilePath());
    QVERIFY(seconds > 0);
    const QDateTime start = QDateTime::fromString(d.getCollectSTime(), "yyyy-MM-dd HH:mm:ss");
    const QString end = start.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(d.getCollectETime(), end);
    QCOMPARE(d.getAnalyzeETime(), end);
    QVERIFY(d.getCollectETime() != QStringLiteral("2020-01-02 06:30:00"));
    QCOMPARE(page->getEcgDataMap().value(d.getUniqureId()).getCollectETime(), end);
    QCOMPARE(page->getEcgDataMap().value(d.getUniqureId()).getDuration(), int(seconds / 60));
}

void TstRecorderPage::clockInTheLocalTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("dateTime");     // bytes 2..8 of the clock frame
    // 1577923200000 ms is 2020-01-02 00:00:00 UTC.
    QTest::newRow("UTC+8") << QByteArray("Asia/Shanghai") << QByteArray::fromHex("20200102080000");
    QTest::newRow("UTC-5") << QByteArray("America/New_York") << QByteArray::fromHex("20200101190000");
}

void TstRecorderPage::clockInTheLocalTimeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, dateTime);
    // The recorder's clock is set to the server's time as the computer's local time.
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    struct Restore
    {
        QByteArray zone;
        bool had;
        ~Restore()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restore{oldZone, hadZone};
    qputenv("TZ", zone);
    tzset();
    m_fx.server->injectFault("/sleep/appVersion/time", reqtest::reply("{\"status\":200,\"data\":1577923200000}"));
    QVERIFY(plug({}));
    DataManagerModule *page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_initDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount(0x5D) == 1, 10000);
    QVERIFY(waitIdle());
    QByteArray frame;
    for (const QByteArray &f : m_sim->frames())
        if (quint8(f[0]) == 0x5D)
            frame = f;
    QCOMPARE(frame.mid(2, 7).toHex(), dateTime.toHex());
}

void TstRecorderPage::secondCommandRefusedWhileFetching()
{
    QVERIFY(plug(recordings(1, 200), [](RecorderSim &s) {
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
    page->slot_disconnectExtractingDevice();
    QCOMPARE(SerialPortThread::runningCount(), 0);
    QVERIFY(!m_fx.appState.isExtracting());
    QVERIFY(m_sim->streamBytesSent() < m_sim->streamSize() / 2);
    QTest::qWait(300);
    QCOMPARE(m_sim->frameCount(0xEF), 0);
    const QList<EcgData> stored = rows();
    QVERIFY(!stored.isEmpty());
    for (const EcgData &d : stored)
        QCOMPARE(d.getStatus(), kStatusExtractFailed);
}

void TstRecorderPage::picturesDuringAFetch_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh_CN") << "zh_CN";
    QTest::newRow("uk") << "uk";
}

// Pictures of the page while a fetch runs, for a person to look at: written only when
// DOVRANE_PICTURES_DIR names a folder.
void TstRecorderPage::picturesDuringAFetch()
{
    QFETCH(QString, language);
    const QString folder = qEnvironmentVariable("DOVRANE_PICTURES_DIR");
    if (folder.isEmpty())
        QSKIP("DOVRANE_PICTURES_DIR is not set");
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_") + language + ".qm"));
    QCoreApplication::installTranslator(&translator);
    UsersInfoDB::addExtractData([] {
        EcgData d;
        d.setUniqureId("SIM000011577000000000");
        d.setDeviceNo("SIM00001");
        d.setExtractTime("2024-05-06 08:00:00");
        d.setStatus(kStatusExtracted);
        d.setCollectSTime("2024-05-05 22:00:00");
        d.setCollectETime("2024-05-06 06:30:00");
        d.setAnalyzeSTime("2024-05-05 22:00:00");
        d.setAnalyzeETime("2024-05-06 06:30:00");
        return d;
    }());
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
    QTRY_VERIFY_WITH_TIMEOUT(page->getEcgDataMap().value(firstId).getProgress() >= 30, 20000);
    QVERIFY(page->grab().save(folder + "/recorder-fetch-" + language + ".png"));
    page->slot_disconnectExtractingDevice();
    QCoreApplication::removeTranslator(&translator);
}

void TstRecorderPage::picturesOfFailuresAndWaits_data()
{
    picturesDuringAFetch_data();
}

// Pictures of a failed copy with a patient, of the busy sign while the service's time is awaited and
// of the messages of the erase, the clock, the short disk and the refused upload: written only when
// DOVRANE_PICTURES_DIR names a folder.
void TstRecorderPage::picturesOfFailuresAndWaits()
{
    QFETCH(QString, language);
    const QString folder = qEnvironmentVariable("DOVRANE_PICTURES_DIR");
    if (folder.isEmpty())
        QSKIP("DOVRANE_PICTURES_DIR is not set");
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_") + language + ".qm"));
    QCoreApplication::installTranslator(&translator);
    int shot = 0;
    MyMessageBox::setAnswerHook([&](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        box.show();
        QCoreApplication::processEvents();
        box.grab().save(QStringLiteral("%1/recorder-box-%2-%3.png").arg(folder, language).arg(++shot));
        box.hide();
        return int(MyMessageBox::Ok);
    });
    EcgData failed;
    failed.setUniqureId("SIM000011577000000000");
    failed.setDeviceNo("SIM00001");
    failed.setExtractTime("2024-05-06 08:00:00");
    failed.setStatus(kStatusExtractFailed);
    failed.setCollectSTime("2024-05-05 22:00:00");
    failed.setCollectETime("2024-05-06 00:13:00");
    failed.setAnalyzeSTime("2024-05-05 22:00:00");
    failed.setAnalyzeETime("2024-05-06 00:13:00");
    failed.setPatientName(QString::fromUtf8("王芳"));
    failed.setPatientId("p1");
    UsersInfoDB::addExtractData(failed);
    m_fx.server->injectFault("/sleep/appVersion/time", reqtest::delayed(3000));
    QVERIFY(plug({}));
    DataManagerModule *page = makePage();
    page->show();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_initDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(page->recorderBusySign() && page->recorderBusySign()->isVisible(), 10000);
    QVERIFY(page->grab().save(folder + "/recorder-waiting-" + language + ".png"));
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 2, 20000);
    QVERIFY(waitIdle());
    // The service does not give its time.
    m_fx.server->injectFault("/sleep/appVersion/time", reqtest::httpStatus(500));
    page->slot_initDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 4, 20000);
    QVERIFY(waitIdle());
    page->slot_uploadEcgAnalysis(failed.getUniqureId());
    QCOMPARE(m_boxes.size(), 5);
    unplug();
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().isEmpty(), 5000);
    Platform::setFreeSpaceProvider([](const QString &) { return qint64(1); });
    QVERIFY(plug(recordings(1)));
    QTRY_VERIFY_WITH_TIMEOUT(page->getDeviceMap().size() == 1, 5000);
    tickAll();
    page->slot_extractDeviceData();
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes.size() == 6, 10000);
    Platform::setFreeSpaceProvider({});
    page->slot_disconnectExtractingDevice();
    MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        return m_answer;
    });
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TstRecorderPage)
#include "tst_recorderpage.moc"
