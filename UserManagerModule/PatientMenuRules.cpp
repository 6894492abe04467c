/*
 * Decides from account names which context menus the patient manager offers, and filters or
 * renames cached group lists for the move menu and for display.
 */
#include "UserManagerModule/PatientMenuRules.h"

namespace PatientMenuRules {

bool isOwnAccount(const QString &account, const QString &signedIn)
{
    // An empty account counts as the signed-in one, so groups and lists loaded without an owner
    // can be edited.
    return account.isEmpty() || account == signedIn;
}

QStringList groupMenuKeys(const QString &groupAccount, const QString &signedIn, bool isSystem)
{
    if (!isOwnAccount(groupAccount, signedIn))
        return {QStringLiteral("Child accounts cannot be changed")};
    if (isSystem)
        return {QStringLiteral("addGroup"), QStringLiteral("addUser")};
    return {QStringLiteral("rename"), QStringLiteral("deleteGroup"), QStringLiteral("addGroup"),
            QStringLiteral("addUser")};
}

bool patientMenuOffered(const QString &listAccount, const QString &patientAccount, const QString &signedIn)
{
    // When the list names an account, that account alone decides, and the patient's own account is
    // not looked at.
    if (!listAccount.isEmpty())
        return listAccount == signedIn;
    // The search list names no account: its hits carry their own.
    return patientAccount.isEmpty() || patientAccount == signedIn;
}

QList<PatientGroup> moveTargets(const QList<PatientGroup> &groups, const QString &currentGroupId)
{
    QList<PatientGroup> out;
    for (const PatientGroup &g : groups)
        if (g.getPatientGroupId() != currentGroupId)
            out.append(g);
    return out;
}

QList<PatientGroup> withDefaultName(const QList<PatientGroup> &groups, const QString &defaultName)
{
    QList<PatientGroup> out = groups;
    for (PatientGroup &g : out)
        if (g.isSystem())
            g.setPatientGroupName(defaultName);
    return out;
}

} // namespace PatientMenuRules
