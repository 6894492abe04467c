#ifndef GLOBALCONST_H
#define GLOBALCONST_H

#include <QList>
#include <QString>
#include <QStringList>

// Constants and process-wide values shared by the request classes and the pages. The time forms,
// the report-kind codes and their list belong to the records (DB/RecordConstants.h).
#include "DB/RecordConstants.h"

// What a recorder thread is asked to do.
enum RecorderCommand {
    RecorderReadSettings = 0,
    RecorderFetchData = 1,
    RecorderReadDataSize = 2,
    RecorderClean = 3,
    RecorderSetClock = 4
};

// Process-wide values of the GUI thread (no lock).
extern QString glo_isParent;             // "2" until the account's parent state is known
extern QList<QString> glo_accountNames;  // account names of the report and patient pages

#endif // GLOBALCONST_H
