#ifndef RECORDERPAGEFIXTURE_H
#define RECORDERPAGEFIXTURE_H

// The recording page with a recorder on a pseudo-terminal and the stand-in service: the simulated
// recorder, the page, the message boxes it shows, and waiting until its commands have ended. Shared by
// the recorder page's tests.
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/Recorder/RecorderProtocol.h"
#include "DataManagerModule/Recorder/SerialPortThread.h"
#include "DB/UsersInfoDB.h"
#include "Platform/RecorderPorts.h"
#include "RecorderSim.h"
#include "Requests/RequestTestSupport.h"
#include "Shell/MyMessageBox.h"

#include <QDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace recpage {

inline const QByteArray kDevice = "SIM00001";

inline QByteArray samplesOf(int code, int blocks, int seed)
{
    QByteArray s(SimStream::blockSampleBytes(code) * blocks, '\0');
    for (int i = 0; i < s.size(); ++i)
        s[i] = char((i * 11 + seed) & (code >= 4 && i % 2 ? 0x03 : 0xFF));
    return s;
}

// Ticks every recorder the page has found, as a user does before a fetch or an initialise.
inline void tickAllRecorders(DataManagerModule &page)
{
    QMap<QString, DeviceEntry> entries;
    for (const UsbDeviceInfo &info : page.getDeviceMap()) {
        DeviceEntry e;
        e.setPortName(info.getPortName());
        e.setGroupName(info.getDeviceName());
        e.setDeviceId(info.getDeviceId());
        e.setChecked(true);
        entries.insert(info.getPortName(), e);
    }
    page.form()->deviceTreeView->setDeviceEntries(entries);
}

inline QList<SimRecording> recordings(int count, int blocks = 3)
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

// A stored recording of the recorder, for the pictures.
inline EcgData storedRow(int status, const QString &end, const QString &patient = QString())
{
    EcgData d;
    d.setUniqureId("SIM000011577000000000");
    d.setDeviceNo("SIM00001");
    d.setExtractTime("2024-05-06 08:00:00");
    d.setStatus(status);
    d.setCollectSTime("2024-05-05 22:00:00");
    d.setCollectETime(end);
    d.setAnalyzeSTime("2024-05-05 22:00:00");
    d.setAnalyzeETime(end);
    d.setPatientName(patient);
    d.setPatientId(patient.isEmpty() ? QString() : QStringLiteral("p1"));
    return d;
}

// The pictures of the page are taken in Chinese and in English, into the folder DOVRANE_PICTURES_DIR
// names (none: no pictures).
inline void languageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh_CN") << "zh_CN";
    QTest::newRow("uk") << "uk";
}
inline QString picturesFolder()
{
    return qEnvironmentVariable("DOVRANE_PICTURES_DIR");
}

// Loads the language's translation for a picture; false when it cannot be read.
inline bool loadLanguage(QTranslator &translator, const QString &language)
{
    return translator.load(QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_") + language + ".qm")
           && QCoreApplication::installTranslator(&translator);
}

struct Box
{
    QString text;
    int type;
    bool cancel;
};

} // namespace recpage

class RecorderPageFixture
{
protected:
    // For the test case's initTestCase, cleanupTestCase, init and cleanup.
    void setUpCase();
    void tearDownCase();
    void setUp();
    void tearDown();
    // Every box is recorded in m_boxes and answered with m_answer.
    void recordBoxes()
    {
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            m_boxes.append({box.text(), box.messageType(), box.isCancelVisible()});
            return m_answer;
        });
    }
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
    QList<recpage::Box> m_boxes;
    int m_answer = MyMessageBox::Ok;
};

inline void RecorderPageFixture::setUpCase()
{
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    QVERIFY(m_fx.start());
    QVERIFY(m_fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    QVERIFY(UsersInfoDB::initDataBase());
    // Generous waits: the machine running the tests may be busy; no case here waits for a time-out.
    SerialPortThread::setDefaultTimeouts(2000, 1000);
    // No recorder here pauses in its stream; the erase's wait for a quiet line is the worker's to test.
    SerialPortThread::setDefaultEraseQuiet(300);
    DataManagerModule::setForcedCloseWait(5000);
    m_lister = std::make_shared<Platform::FixedSerialPortLister>();
    Platform::setSerialPortLister(m_lister);
    recordBoxes();
}

inline void RecorderPageFixture::tearDownCase()
{
    MyMessageBox::setAnswerHook({});
    Platform::setSerialPortLister(nullptr);
    UsersInfoDB::closeDataBase();
}

inline void RecorderPageFixture::setUp()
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

inline void RecorderPageFixture::tearDown()
{
    m_page.reset();
    QTRY_COMPARE_WITH_TIMEOUT(SerialPortThread::runningCount(), 0, 20000);
    m_sim.reset();
    m_lister->setPaths({});
}

inline RecorderSim *RecorderPageFixture::plug(const QList<SimRecording> &recs, const std::function<void(RecorderSim &)> &faults)
{
    m_sim = std::make_unique<RecorderSim>();
    m_sim->setDeviceId(recpage::kDevice);
    m_sim->setRecordings(recs);
    if (faults)
        faults(*m_sim);
    if (!m_sim->start())
        return nullptr;
    m_lister->setPaths({m_sim->portPath()});
    return m_sim.get();
}

inline void RecorderPageFixture::unplug()
{
    m_sim->unplug();
    m_lister->setPaths({});
}

inline DataManagerModule *RecorderPageFixture::makePage()
{
    m_page = std::make_unique<DataManagerModule>();
    m_page->usbMonitor()->setInterval(50);
    m_page->resize(1280, 800);
    return m_page.get();
}

inline void RecorderPageFixture::tickAll()
{
    recpage::tickAllRecorders(*m_page);
}

inline bool RecorderPageFixture::waitIdle(int ms)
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

#endif // RECORDERPAGEFIXTURE_H
