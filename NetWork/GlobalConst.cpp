/*
 * Defines the account globals and resets them together with the group caches.
 */
#include "GlobalConst.h"

QString glo_isParent = QStringLiteral("2");
QList<QString> glo_accountNames;

void resetAccountGlobals()
{
    glo_isParent = QStringLiteral("2");
    glo_accountNames.clear();
    glo_accountGroup.clear();
    glo_groupList.clear();
}
