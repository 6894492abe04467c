/*
 * Defines the shared time formats and report-kind codes once. glo_reportKindList starts empty
 * until code fills it.
 */
#include "DB/RecordConstants.h"

const QString kCompactTimeFormat = QStringLiteral("yyyyMMddHHmmss");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

const QString kReportKind1001 = QStringLiteral("1001");
const QString kReportKind1002 = QStringLiteral("1002");
const QString kReportKind1003 = QStringLiteral("1003");
const QString kReportKind2001 = QStringLiteral("2001");
const QString kReportKind2002 = QStringLiteral("2002");

QStringList glo_reportKindList;
