/*
 * Checks the patient and group editor inputs and maps service replies to dialog actions, as free
 * functions that keep no state. A patient form is checked field by field and stops at the first
 * fault, and a separate function picks that fault's icon type. Group names are checked for length
 * and against the reserved spellings through a key with no white space. The selector helpers turn
 * a group list into names and an index. Both group reply functions feed one status table, so an
 * add and a rename react alike.
 */
#include "UserManagerModule/EditorRules.h"

namespace EditorRules {

// The checks run in a fixed order and only the first fault is returned, so a form with an empty
// name and a bad height reports NameEmpty.
PatientFault checkPatientForm(const PatientForm &form)
{
    if (form.name.isEmpty())
        return PatientFault::NameEmpty;
    if (form.name.size() > kMaxPatientNameLength)
        return PatientFault::NameTooLong;
    if (form.heightText.isEmpty())
        return PatientFault::HeightEmpty;
    // A text that is no number (the box lets "1.2.3" through) reads as 0 and is out of range.
    const float height = form.heightText.toFloat();
    // Both bounds are inclusive: 10 and 250 pass, 250.5 fails.
    if (height > kMaxHeight || height < kMinHeight)
        return PatientFault::HeightOutOfRange;
    if (form.weightText.isEmpty())
        return PatientFault::WeightEmpty;
    const float weight = form.weightText.toFloat();
    if (weight > kMaxWeight || weight < kMinWeight)
        return PatientFault::WeightOutOfRange;
    if (form.birthday.isEmpty())
        return PatientFault::BirthdayEmpty;
    // The patient must be filed under a group the selector really shows.
    if (form.groupIndex < 0 || form.groupIndex >= form.groupCount)
        return PatientFault::NoGroup;
    return PatientFault::None;
}

int patientFaultIconType(PatientFault fault)
{
    return fault == PatientFault::NameEmpty ? 0 : 1;
}

QString decimalInputPattern()
{
    return QStringLiteral("[0-9.]+$");
}

QString digitsInputPattern()
{
    return QStringLiteral("[0-9]+$");
}

int groupSelectorIndex(const QList<PatientGroup> &groups, const QString &groupId)
{
    if (groups.isEmpty())
        return -1;
    // Starting at 0 makes an empty or unmatched id fall back to the first group. The loop does not
    // stop at a hit, so with ids a, b, a and groupId a the result is 2.
    int match = 0;
    if (!groupId.isEmpty()) {
        for (int i = 0; i < groups.size(); ++i)
            if (groups.at(i).getPatientGroupId() == groupId)
                match = i;
    }
    return match;
}

QStringList groupSelectorNames(const QList<PatientGroup> &groups, const QString &defaultGroupName)
{
    QStringList names;
    for (const PatientGroup &g : groups)
        names << (g.isSystem() ? defaultGroupName : g.getPatientGroupName());
    return names;
}

QList<PatientGroup> withDefaultGroupName(QList<PatientGroup> groups, const QString &defaultGroupName)
{
    for (PatientGroup &g : groups)
        if (g.isSystem())
            g.setPatientGroupName(defaultGroupName);
    return groups;
}

QStringList editorAccounts(const QString &signedIn, const QList<QString> &known)
{
    // Signed-in a with known b, a, c, a gives a, b, c, a, because removeOne drops only the first
    // copy.
    QStringList accounts{signedIn};
    QList<QString> rest = known;
    rest.removeOne(signedIn);
    accounts += rest;
    return accounts;
}

QString groupNameKey(const QString &name)
{
    // simplified() trims both ends and folds each run of white space, tabs included, to one blank,
    // and the remove then drops those blanks, so " default\t group " becomes "defaultgroup".
    QString key = name.simplified();
    key.remove(QLatin1Char(' '));
    return key;
}

bool isReservedGroupName(const QString &name)
{
    const QString key = groupNameKey(name);
    // Only the Latin spelling is compared without regard to case; the other two must match the key
    // exactly.
    return key == QStringLiteral("默认分组") || key.compare(QLatin1String("defaultgroup"), Qt::CaseInsensitive) == 0
        || key == QStringLiteral("默認分組");
}

GroupNameFault checkGroupName(const QString &name)
{
    if (name.isEmpty())
        return GroupNameFault::Empty;
    // size() counts UTF-16 units, so 20 characters outside the basic plane make 40 units and are
    // too long.
    if (name.size() > kMaxGroupNameLength)
        return GroupNameFault::TooLong;
    if (isReservedGroupName(name))
        return GroupNameFault::Reserved;
    return GroupNameFault::None;
}

int groupNameFaultIconType(GroupNameFault fault)
{
    return fault == GroupNameFault::Reserved ? 0 : 1;
}

namespace {
GroupReplyOutcome outcomeOf(bool ok, int status)
{
    GroupReplyOutcome out;
    // A status counts only when the request went through; ok false with 200 still lands in the
    // last branch.
    if (ok && status == 200) {
        out.success = true;
        out.close = true;
    } else if (ok && status == 201) {
        out.message = GroupReplyMessage::GroupExists;
        out.close = true;
    } else if (ok && status == 202) {
        out.message = GroupReplyMessage::TooManyGroups;
        out.close = true;
    } else {
        // A refusal of any other kind is no save: the user keeps the typed name and may try again.
        out.message = GroupReplyMessage::SaveFailed;
        out.iconType = 1;
    }
    return out;
}
} // namespace

GroupReplyOutcome groupAddOutcome(bool ok, int status)
{
    return outcomeOf(ok, status);
}

GroupReplyOutcome groupUpdateOutcome(bool ok, const QString &status)
{
    bool isNumber = false;
    // The status must be the plain decimal form of its number: "200" gives 200, while "0200" or "
    // 200" become -1 and so SaveFailed.
    const int value = status.toInt(&isNumber);
    return outcomeOf(ok, isNumber && status == QString::number(value) ? value : -1);
}

} // namespace EditorRules
