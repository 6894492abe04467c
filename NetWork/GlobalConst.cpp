#include "GlobalConst.h"

QString glo_isParent = QStringLiteral("2");
QList<QString> glo_accountNames;
