// Initialising a recorder and the erase after a whole fetch, against the recorder simulator and the
// stand-in service: the service's time comes first, a recorder is erased only with a time in hand (or
// after a whole fetch), the clock in the local time zone, and what is said when a step fails.
#include "RecorderPageFixture.h"

#include "NetWork/HttpClient.h"
#include "Platform/Platform.h"
#include "Shell/BusySign.h"

#include <ctime>
#include <stdlib.h>

using namespace RecorderProtocol;
using namespace recpage;

class TstRecorderErase : public QObject, private RecorderPageFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void initialise_data();
    void initialise();
    void eraseAfterAFetch_data();
    void eraseAfterAFetch();
    void clockInTheLocalTimeZone_data();
    void clockInTheLocalTimeZone();
    void picturesOfFailuresAndWaits_data();
    void picturesOfFailuresAndWaits();
};

void TstRecorderErase::initialise_data()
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

void TstRecorderErase::initialise()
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
    recordBoxes();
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

void TstRecorderErase::eraseAfterAFetch_data()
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

void TstRecorderErase::eraseAfterAFetch()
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

void TstRecorderErase::clockInTheLocalTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("dateTime");     // bytes 2..8 of the clock frame
    // 1577923200000 ms is 2020-01-02 00:00:00 UTC.
    QTest::newRow("UTC+8") << QByteArray("Asia/Shanghai") << QByteArray::fromHex("20200102080000");
    QTest::newRow("UTC-5") << QByteArray("America/New_York") << QByteArray::fromHex("20200101190000");
}

void TstRecorderErase::clockInTheLocalTimeZone()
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

void TstRecorderErase::picturesOfFailuresAndWaits_data()
{
    languageRows();
}

// Pictures of a failed copy with a patient, of the busy sign while the service's time is awaited and
// of the messages of the erase, the clock, the short disk and the refused upload: written only when
// DOVRANE_PICTURES_DIR names a folder.
void TstRecorderErase::picturesOfFailuresAndWaits()
{
    QFETCH(QString, language);
    const QString folder = picturesFolder();
    if (folder.isEmpty())
        QSKIP("DOVRANE_PICTURES_DIR is not set");
    QTranslator translator;
    QVERIFY(loadLanguage(translator, language));
    int shot = 0;
    MyMessageBox::setAnswerHook([&](MyMessageBox &box) {
        m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
        box.show();
        QCoreApplication::processEvents();
        box.grab().save(QStringLiteral("%1/recorder-box-%2-%3.png").arg(folder, language).arg(++shot));
        box.hide();
        return int(MyMessageBox::Ok);
    });
    const EcgData failed = storedRow(kStatusExtractFailed, "2024-05-06 00:13:00", QString::fromUtf8("王芳"));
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
    recordBoxes();
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TstRecorderErase)
#include "tst_recordererase.moc"
