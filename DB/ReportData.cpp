/*
 * Holds one uploaded recording's entry in the report list. The constructor seeds the shared list
 * of five report-kind codes, and each code's position in that list is the kind number that
 * reportKindIndex returns and applyReportNameList switches on. computeAnalysisPeriod derives the
 * display period and a whole-minute count from the two stored analysis times.
 */
#include "DB/ReportData.h"

#include <QDateTime>

#include "DB/RecordTime.h"
#include "DB/RecordConstants.h"

ReportData::ReportData()
{
    // Filled only while empty, so later records never append duplicates and the list stays at five
    // codes. Its order fixes the case numbers in applyReportNameList.
    if (glo_reportKindList.isEmpty()) {
        glo_reportKindList << kReportKind1001 << kReportKind1002 << kReportKind1003
                           << kReportKind2001 << kReportKind2002;
    }
}

QString ReportData::uploadDate(const QString &uploadTime)
{
    // A text shorter than 10 characters comes back whole.
    return uploadTime.left(10);
}

void ReportData::computeAnalysisPeriod()
{
    const QDateTime start = parseRecordTime(m_analysisStartTime);
    const QDateTime end = parseRecordTime(m_analysisEndTime);
    // An invalid date-time writes as an empty text, which leaves that half of the period empty.
    m_analysisPeriod = start.toString(kCompactTimeFormat) + QStringLiteral("-") + end.toString(kCompactTimeFormat);
    // Example: 22:00:00 to 06:30:00 the next day is 30600000 ms, giving 510 minutes. Leftover
    // seconds are dropped by the integer division, so 59 seconds gives 0.
    if (start.isValid() && end.isValid())
        m_duration = QString::number(start.msecsTo(end) / 1000 / 60);
    else
        m_duration.clear();   // no length can be told; a made-up 0 would mislead
}

int ReportData::reportKindIndex(const QString &code)
{
    return glo_reportKindList.indexOf(code);
}

void ReportData::applyReportNameList(const QStringList &items)
{
    for (const QString &item : items) {
        // Only the first two pieces are read, so any text after a second comma is ignored.
        const QStringList pieces = item.split(QLatin1Char(','));
        if (pieces.size() < 2)
            continue;   // no kind code in the item
        const QString name = pieces.at(0);
        // Cases follow the list order. An unknown code gives -1 and falls to default.
        switch (reportKindIndex(pieces.at(1))) {
        case 0:
            m_hasSleepReport = true;
            m_sleepReportName = name;
            break;
        case 1:
            m_hasBreathStopReport = true;
            m_breathStopReportName = name;
            break;
        case 2:
            m_hasSubHealthReport = true;
            m_subHealthReportName = name;
            break;
        case 3:
            m_hasHRVReport = true;
            m_hrvReportName = name;
            break;
        case 4:
            m_hasYinYangReport = true;
            m_yinYangReportName = name;
            break;
        default:
            break;
        }
    }
}
