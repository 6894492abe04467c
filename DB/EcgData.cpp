/*
 * Registers EcgData once for queued signals and provides two parsing helpers: the minutes between
 * two recording times, and a recorder identifier read from a settings reply.
 */
#include "DB/EcgData.h"

#include <QDateTime>

#include "DB/RecordTime.h"

EcgData::EcgData()
{
    // Records travel between the recorder, merge and upload threads through queued signals.
    static const int typeId = qRegisterMetaType<EcgData>("EcgData");
    Q_UNUSED(typeId)
}

int EcgData::minutesBetween(const QString &start, const QString &end)
{
    const QDateTime from = parseRecordTime(start);
    const QDateTime to = parseRecordTime(end);
    if (!from.isValid() || !to.isValid())
        return 0;
    // Integer division truncates: 10:00:00 to 11:30:59 is 5459000 ms, which gives 90 minutes.
    return static_cast<int>(from.msecsTo(to) / 1000 / 60);
}

QString UsbDeviceInfo::deviceIdFromSettings(const QByteArray &settings)
{
    QString id;
    // A reply of 16 bytes or fewer gives an empty identifier.
    for (int i = 16; i < settings.size() && i < 16 + 20; ++i) {
        const char c = settings.at(i);
        if (c == 0)
            break;
        id.append(QChar::fromLatin1(c));
    }
    return id;
}
