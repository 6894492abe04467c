/*
 * Defines the two global patient-group caches that the header declares.
 */
#include "DB/PatientInfo.h"

QMap<QString, QList<PatientGroup>> glo_accountGroup;
QList<PatientGroup> glo_groupList;
