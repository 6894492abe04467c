#ifndef PATIENTMENURULES_H
#define PATIENTMENURULES_H

#include <QList>
#include <QString>
#include <QStringList>

#include "DB/PatientInfo.h"

// Which menu a right-click on a patient group or a patient offers, and which groups a patient can
// be moved into. Plain functions over the account names and the cached group lists.
namespace PatientMenuRules {

// A group or list owned by `account` (empty: the signed-in account) may be changed by the
// signed-in user; a child account's may not.
bool isOwnAccount(const QString &account, const QString &signedIn);

// The entries of a group's menu, as the untranslated keys of their texts: for a child account's
// group only "Child accounts cannot be changed"; for the system group "addGroup", "addUser"; for
// any other own group "rename", "deleteGroup", "addGroup", "addUser".
QStringList groupMenuKeys(const QString &groupAccount, const QString &signedIn, bool isSystem);

// Whether the patient menu (edit, delete, move) is offered for a patient of `patientAccount`
// listed in a list of `listAccount` (empty for the search list); otherwise the read-only notice.
bool patientMenuOffered(const QString &listAccount, const QString &patientAccount, const QString &signedIn);

// The groups a patient of group `currentGroupId` can be moved into, in list order.
QList<PatientGroup> moveTargets(const QList<PatientGroup> &groups, const QString &currentGroupId);

// A copy of an account's groups in which the system group carries `defaultName`.
QList<PatientGroup> withDefaultName(const QList<PatientGroup> &groups, const QString &defaultName);

} // namespace PatientMenuRules

#endif // PATIENTMENURULES_H
