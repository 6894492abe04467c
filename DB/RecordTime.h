#ifndef RECORDTIME_H
#define RECORDTIME_H

#include <QDateTime>
#include <QString>

// A stored recording or report time ("yyyy-MM-dd HH:mm:ss") as a plain clock reading. The recorder's
// clock does not move for daylight saving, so lengths are taken between clock readings (UTC
// arithmetic): a night across a clock change keeps its true length, and a reading that falls into the
// local clock's skipped hour stays valid. Invalid when the text has another form.
inline QDateTime parseRecordTime(const QString &text)
{
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return QDateTime();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

#endif // RECORDTIME_H
