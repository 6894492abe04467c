// Finding the recorder among serial ports and noticing it come and go.
#include "Platform/RecorderPorts.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Platform;

namespace {
// A lister whose ports are exactly what the test puts in list. It lets the monitor's polls see
// devices appear and vanish without hardware.
class ListLister : public SerialPortLister
{
public:
    QList<SerialPortEntry> list;
    QList<SerialPortEntry> ports() const override { return list; }
};

SerialPortEntry port(const QString &name, bool hasIds, quint16 vendor, quint16 product)
{
    SerialPortEntry e;
    e.portName = name;
    e.hasIds = hasIds;
    e.vendorId = vendor;
    e.productId = product;
    return e;
}
} // namespace

class TstRecorderPorts : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function. It restores the system lister and clears the port variable,
    // so one test's setup cannot leak into the next.
    void cleanup() { setSerialPortLister(nullptr); qunsetenv("DOVRANE_RECORDER_PORTS"); }
    void recognised_data();
    void recognised();
    void devicePath_data();
    void devicePath();
    void environmentPortsAreRecorders();
    void monitorEmitsArrivalAndRemoval();
};

// A port counts as a recorder only when it has identifiers and both vendor 0x04D8 and product
// 0x000A match. The same numbers without identifiers are refused.
void TstRecorderPorts::recognised_data()
{
    QTest::addColumn<bool>("hasIds");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("recorder");
    QTest::newRow("recorder") << true << 0x04D8 << 0x000A << true;
    QTest::newRow("another maker, product 10") << true << 0x1234 << 0x000A << false;
    QTest::newRow("same maker, another product") << true << 0x04D8 << 0x000B << false;
    QTest::newRow("no identifiers") << false << 0x04D8 << 0x000A << false;
}

void TstRecorderPorts::recognised()
{
    QFETCH(bool, hasIds);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, recorder);
    QCOMPARE(isRecorderPort(port("ttyACM0", hasIds, quint16(vendor), quint16(product))), recorder);
}

void TstRecorderPorts::devicePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<bool>("recorder");
    QTest::newRow("recorder") << "\\\\?\\USB#VID_04D8&PID_000A#5&1A2B#{a5dcbf10-6530-11d2-901f-00c04fb951ed}" << true
                              << "04D8" << true;
    // A lower-case vendor still parses and is returned as written, but it is not recognised, so
    // the vendor comparison is case-sensitive.
    QTest::newRow("lower case vendor") << "\\\\?\\USB#VID_04d8&PID_000A#5&1A2B#{a5dcbf10}" << true << "04d8" << false;
    QTest::newRow("another device") << "\\\\?\\USB#VID_046D&PID_C52B#6&2#{a5dcbf10}" << true << "046D" << false;
    // Paths lacking a # part or an & part fail to parse and leave the vendor text empty.
    QTest::newRow("no # part") << "\\\\?\\STORAGE" << false << "" << false;
    QTest::newRow("no & part") << "\\\\?\\USB#VID_04D8#x" << false << "" << false;
}

void TstRecorderPorts::devicePath()
{
    QFETCH(QString, path);
    QFETCH(bool, parsed);
    QFETCH(QString, vendor);
    QFETCH(bool, recorder);
    QString v, p;
    QCOMPARE(usbIdsFromDevicePath(path, &v, &p), parsed);
    QCOMPARE(v, vendor);
    QCOMPARE(isRecorderDevicePath(path), recorder);
}

void TstRecorderPorts::environmentPortsAreRecorders()
{
    // Colon-separated names in DOVRANE_RECORDER_PORTS are listed as recorders even through the
    // system lister, with no identifiers needed.
    qputenv("DOVRANE_RECORDER_PORTS", "/dev/pts/7:/tmp/x");
    const QStringList names = recorderPortNames(SystemSerialPortLister());
    QVERIFY(names.contains("/dev/pts/7"));
    QVERIFY(names.contains("/tmp/x"));
}

void TstRecorderPorts::monitorEmitsArrivalAndRemoval()
{
    auto lister = std::make_shared<ListLister>();
    lister->list = {port("ttyS0", false, 0, 0)};
    setSerialPortLister(lister);
    UsbHotplugMonitor monitor;
    QSignalSpy arrived(&monitor, &UsbHotplugMonitor::recorderArrived);
    QSignalSpy removed(&monitor, &UsbHotplugMonitor::recorderRemoved);
    // Calling start and then stop leaves no timer running, so the following polls happen only by
    // hand. The first poll sees just a plain serial port and emits nothing.
    monitor.start();
    monitor.stop();
    monitor.poll();
    QCOMPARE(arrived.count() + removed.count(), 0);
    lister->list << port("ttyACM0", true, 0x04D8, 0x000A) << port("ttyUSB0", true, 0x0403, 0x6001);
    monitor.poll();
    QCOMPARE(arrived.count(), 1);
    // A poll with an unchanged list emits nothing, so an arrival is reported once per appearance
    // rather than once per poll.
    monitor.poll();
    QCOMPARE(arrived.count(), 1);
    lister->list.removeLast();      // another device goes: nothing to say
    monitor.poll();
    QCOMPARE(removed.count(), 0);
    lister->list.removeLast();
    monitor.poll();
    QCOMPARE(removed.count(), 1);
    // The timer drives it too.
    monitor.setInterval(20);
    // QTRY_COMPARE spins the event loop until the 20 ms timer polls and sees the new recorder,
    // which may take several intervals.
    monitor.start();
    lister->list << port("/dev/pts/9", true, 0x04D8, 0x000A);
    QTRY_COMPARE(arrived.count(), 2);
}

QTEST_GUILESS_MAIN(TstRecorderPorts)
#include "tst_recorderports.moc"
