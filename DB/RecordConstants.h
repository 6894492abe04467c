#ifndef RECORDCONSTANTS_H
#define RECORDCONSTANTS_H

#include <QString>
#include <QStringList>

// Constants of the records that the request classes and the pages share with them; the records
// keep them so that they do not depend on the network layer above them.

// Compact time stamp used in recording names and identifiers, and the shown/stored date-time form.
extern const QString kCompactTimeFormat;   // "yyyyMMddHHmmss"
extern const QString kDateTimeFormat;      // "yyyy-MM-dd HH:mm:ss"

// Report-kind codes.
extern const QString kReportKind1001;
extern const QString kReportKind1002;
extern const QString kReportKind1003;
extern const QString kReportKind2001;
extern const QString kReportKind2002;

// Filled once by the report record with the five codes (GUI thread, no lock).
extern QStringList glo_reportKindList;

#endif // RECORDCONSTANTS_H
