#ifndef GLOBALCONST_H
#define GLOBALCONST_H

#include <QList>
#include <QString>
#include <QStringList>

#include "DB/PatientInfo.h"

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
// The group caches glo_accountGroup and glo_groupList are declared with the group record.

// Forgets what the globals above and the group caches know about the signed-in account: its parent
// state goes back to "2" (not known), its child accounts and cached groups are dropped. Called when
// the user switches account, so that the next account never sees the previous one's children or
// groups.
void resetAccountGlobals();

#endif // GLOBALCONST_H
