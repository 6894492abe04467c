#ifndef PLATFORM_RECORDERPORTS_H
#define PLATFORM_RECORDERPORTS_H

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

// Finding the recorder among the serial ports, and noticing it come and go, without the operating
// system's device notifications: the port list is read through a small lister and compared once a
// second. The recorder is the USB serial device with vendor 0x04D8 and product 0x000A.
namespace Platform {

struct SerialPortEntry
{
    QString portName;       // what the serial port is opened by: "ttyACM0", "COM5", or a full path
    bool hasIds = false;    // USB vendor and product known
    quint16 vendorId = 0;
    quint16 productId = 0;
};

class SerialPortLister
{
public:
    virtual ~SerialPortLister() = default;
    virtual QList<SerialPortEntry> ports() const = 0;
};

// The system's serial ports, plus every path of the environment variable DOVRANE_RECORDER_PORTS
// (separated by ':' or ';'), listed as recorders: a recorder simulator's pseudo-terminal, for a demo.
class SystemSerialPortLister : public SerialPortLister
{
public:
    QList<SerialPortEntry> ports() const override;
};

// Given paths, each listed as a recorder (tests).
class FixedSerialPortLister : public SerialPortLister
{
public:
    explicit FixedSerialPortLister(const QStringList &paths = QStringList()) : m_paths(paths) {}
    void setPaths(const QStringList &paths) { m_paths = paths; }
    QList<SerialPortEntry> ports() const override;

private:
    QStringList m_paths;
};

// Both identifiers are compared: a settings query is never written to another maker's device.
bool isRecorderPort(const SerialPortEntry &entry);
QStringList recorderPortNames(const SerialPortLister &lister);

// The lister the recording page uses (the system's unless replaced; null restores it).
SerialPortLister &serialPortLister();
void setSerialPortLister(std::shared_ptr<SerialPortLister> lister);

// A Windows device-interface path such as \\?\USB#VID_04D8&PID_000A#5&1A2B#{...}: the vendor and
// product texts after "VID_" and "PID_"; false when the path has no such parts.
bool usbIdsFromDevicePath(const QString &path, QString *vendor, QString *product);
// Exactly "04D8" and "000A" (case-sensitive, as the notification writes them).
bool isRecorderDevicePath(const QString &path);

// Emits recorderArrived when a recorder port appears in the list and recorderRemoved when one goes,
// comparing the list every interval (1000 ms by default).
class UsbHotplugMonitor : public QObject
{
    Q_OBJECT
public:
    explicit UsbHotplugMonitor(QObject *parent = nullptr);
    void setInterval(int ms);
    // Takes the current list as known, then watches.
    void start();
    void stop();
    // One comparison now (the timer calls it).
    void poll();
    QSet<QString> knownPorts() const { return m_known; }

signals:
    void recorderArrived();
    void recorderRemoved();

private:
    QTimer *m_timer;
    QSet<QString> m_known;
};

} // namespace Platform

#endif // PLATFORM_RECORDERPORTS_H
