#ifndef EDITORRULES_H
#define EDITORRULES_H

#include <QList>
#include <QString>
#include <QStringList>

#include "DB/PatientInfo.h"

// The rules of the patient and group editors, without widgets: which form is accepted, what the
// group selector shows, and what the dialogs do with each reply.
namespace EditorRules {

// ---- patient form ----

// What the save button read from the patient form.
struct PatientForm
{
    QString name;
    QString heightText;
    QString weightText;
    QString birthday;     // "yyyy-MM-dd" (or a stored text kept as it was); empty: none chosen
    int groupIndex = -1;  // current index of the group selector
    int groupCount = 0;   // number of groups behind the selector
};

// The first fault of a patient form, in the order the checks run.
enum class PatientFault {
    None,
    NameEmpty,        // information box
    NameTooLong,      // over 50 characters
    HeightEmpty,
    HeightOutOfRange, // under 10 or over 250 cm, or no number
    WeightEmpty,
    WeightOutOfRange, // under 1 or over 150 kg, or no number
    BirthdayEmpty,
    NoGroup           // the selector names no group of the list (none loaded, or none left)
};

constexpr int kMaxPatientNameLength = 50;
constexpr float kMinHeight = 10.0f;
constexpr float kMaxHeight = 250.0f;
constexpr float kMinWeight = 1.0f;
constexpr float kMaxWeight = 150.0f;

PatientFault checkPatientForm(const PatientForm &form);
// The message-box icon type of a fault: 0 information for an empty name, 1 warning otherwise.
int patientFaultIconType(PatientFault fault);

// What the height, weight and phone boxes accept while typing.
QString decimalInputPattern();   // "[0-9.]+$"
QString digitsInputPattern();    // "[0-9]+$"

// ---- group selector ----

// The selector index that shows the group `groupId`: the last group of the list with that id, else
// the first group, or -1 for an empty list.
int groupSelectorIndex(const QList<PatientGroup> &groups, const QString &groupId);
// The names the selector shows for `groups`, in order; the account's system group shows
// `defaultGroupName` whatever the service calls it.
QStringList groupSelectorNames(const QList<PatientGroup> &groups, const QString &defaultGroupName);
// `groups` with the system group renamed to `defaultGroupName`.
QList<PatientGroup> withDefaultGroupName(QList<PatientGroup> groups, const QString &defaultGroupName);

// The accounts of an editor's account selector: the signed-in account first, then the known
// accounts in order without the first occurrence of the signed-in one.
QStringList editorAccounts(const QString &signedIn, const QList<QString> &known);

// ---- group name ----

enum class GroupNameFault {
    None,
    Empty,     // warning
    TooLong,   // over 20 UTF-16 units, warning
    Reserved   // the account's default group's name in any spelling, information
};

constexpr int kMaxGroupNameLength = 20;

// The name with white space removed that is compared with the reserved names.
QString groupNameKey(const QString &name);
// True for the default group's name in simplified or traditional Chinese or in Latin letters of any
// case, with blanks or tabs anywhere.
bool isReservedGroupName(const QString &name);
GroupNameFault checkGroupName(const QString &name);
int groupNameFaultIconType(GroupNameFault fault);

// ---- group replies ----

enum class GroupReplyMessage { None, GroupExists, TooManyGroups, SaveFailed };

// What the group editor does with a reply to its add or rename.
struct GroupReplyOutcome
{
    bool success = false;   // emit the success signal
    GroupReplyMessage message = GroupReplyMessage::None;
    int iconType = 0;       // of the message
    bool close = false;     // close the dialog (after the message); otherwise it stays open
    bool operator==(const GroupReplyOutcome &o) const
    {
        return success == o.success && message == o.message && iconType == o.iconType && close == o.close;
    }
};

// 200 saved; 201 a group of that name exists and 202 too many groups (both close after the
// message); every other status and every failed request keep the dialog open with "not saved".
GroupReplyOutcome groupAddOutcome(bool ok, int status);
GroupReplyOutcome groupUpdateOutcome(bool ok, const QString &status);

} // namespace EditorRules

#endif // EDITORRULES_H
