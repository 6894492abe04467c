/*
 * Identifies the recorder among serial ports by its USB vendor and product pair, and reports its
 * arrival and removal by polling. A lister supplies the port entries: the system's by default, or
 * one set through setSerialPortLister. recorderPortNames filters those entries with isRecorderPort
 * and drops repeated names. UsbHotplugMonitor compares successive name sets on a timer. Paths
 * given as plain text, from the environment or a fixed list, are stamped with the recorder's
 * identifiers so they pass the same filter.
 */
#include "Platform/RecorderPorts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QTimer>

namespace Platform {

namespace {
const quint16 kRecorderVendor = 0x04D8;
const quint16 kRecorderProduct = 0x000A;

QMutex g_listerMutex;
std::shared_ptr<SerialPortLister> g_lister;

// Each non-blank path is trimmed and becomes an entry with the recorder's identifiers; empty or
// whitespace-only paths are dropped.
QList<SerialPortEntry> asRecorders(const QStringList &paths)
{
    QList<SerialPortEntry> list;
    for (const QString &path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        SerialPortEntry e;
        e.portName = path.trimmed();
        e.hasIds = true;
        e.vendorId = kRecorderVendor;
        e.productId = kRecorderProduct;
        list << e;
    }
    return list;
}
} // namespace

QList<SerialPortEntry> SystemSerialPortLister::ports() const
{
    QList<SerialPortEntry> list;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.portName = info.portName();
        // Identifiers count only when both are reported; otherwise isRecorderPort rejects the
        // entry whatever the id fields hold.
        e.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        e.vendorId = info.vendorIdentifier();
        e.productId = info.productIdentifier();
        list << e;
    }
    const QString extra = qEnvironmentVariable("DOVRANE_RECORDER_PORTS");
    list << asRecorders(extra.split(QRegExp(QStringLiteral("[:;]")), Qt::SkipEmptyParts));
    return list;
}

QList<SerialPortEntry> FixedSerialPortLister::ports() const
{
    return asRecorders(m_paths);
}

bool isRecorderPort(const SerialPortEntry &entry)
{
    return entry.hasIds && entry.vendorId == kRecorderVendor && entry.productId == kRecorderProduct;
}

QStringList recorderPortNames(const SerialPortLister &lister)
{
    QStringList names;
    // Keeps the lister's order and the first of any repeated name, so a port listed both by the
    // system and by the variable appears once.
    for (const SerialPortEntry &e : lister.ports()) {
        if (isRecorderPort(e) && !names.contains(e.portName))
            names << e.portName;
    }
    return names;
}

SerialPortLister &serialPortLister()
{
    QMutexLocker lock(&g_listerMutex);
    // Created on first use, and again after setSerialPortLister(nullptr); the mutex guards only
    // the pointer, not the use of the returned lister.
    if (!g_lister)
        g_lister = std::make_shared<SystemSerialPortLister>();
    return *g_lister;
}

void setSerialPortLister(std::shared_ptr<SerialPortLister> lister)
{
    QMutexLocker lock(&g_listerMutex);
    g_lister = std::move(lister);
}

bool usbIdsFromDevicePath(const QString &path, QString *vendor, QString *product)
{
    const QStringList parts = path.split(QLatin1Char('#'));
    if (parts.size() < 2)
        return false;
    const QStringList ids = parts[1].split(QLatin1Char('&'));
    if (ids.size() < 2)
        return false;
    // The first four characters of each piece are dropped as the "VID_" and "PID_" prefixes:
    // parts[1] "VID_04D8&PID_000A" yields "04D8" and "000A".
    if (vendor)
        *vendor = ids[0].mid(4);
    if (product)
        *product = ids[1].mid(4);
    return true;
}

bool isRecorderDevicePath(const QString &path)
{
    QString vendor, product;
    return usbIdsFromDevicePath(path, &vendor, &product) && vendor == QLatin1String("04D8")
        && product == QLatin1String("000A");
}

UsbHotplugMonitor::UsbHotplugMonitor(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &UsbHotplugMonitor::poll);
}

void UsbHotplugMonitor::setInterval(int ms)
{
    m_timer->setInterval(ms);
}

void UsbHotplugMonitor::start()
{
    // Recorders already plugged in become known, so the first poll reports no arrival for them.
    const QStringList now = recorderPortNames(serialPortLister());
    m_known = QSet<QString>(now.begin(), now.end());
    m_timer->start();
}

void UsbHotplugMonitor::stop()
{
    m_timer->stop();
}

void UsbHotplugMonitor::poll()
{
    const QStringList list = recorderPortNames(serialPortLister());
    const QSet<QString> now(list.begin(), list.end());
    // Set differences by name: known {A} and now {B} give both a removal and an arrival in the
    // same poll.
    const bool arrived = !(now - m_known).isEmpty();
    const bool removed = !(m_known - now).isEmpty();
    m_known = now;
    // Removal first: a recorder re-plugged between two polls under a new name is first forgotten.
    if (removed)
        emit recorderRemoved();
    if (arrived)
        emit recorderArrived();
}

} // namespace Platform
