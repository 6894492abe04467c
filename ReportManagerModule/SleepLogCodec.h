#ifndef SLEEPLOGCODEC_H
#define SLEEPLOGCODEC_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "DB/ReportData.h"

// How the answers of the sleep-log questionnaire are written into a SleepLogData and read back. The
// service stores the numbers these functions produce, so the option order of every question fixes
// their meaning. No widgets: the form maps option object names to its check boxes and radio buttons.
namespace SleepLogCodec {

enum class Kind { Single, Multiple };

// One choice question: the record field it fills and its options' object names in value order
// (the first option is 1).
struct Question
{
    QString field;
    Kind kind;
    QStringList options;
};

// The ten choice questions of the form, in the order the form shows them.
const QList<Question> &questions();

// The record's text under a field name of the questions (and "diseaseHistory", "drugHistory2", "idea",
// "visitTime"); empty for an unknown name.
QString fieldValue(const SleepLogData &log, const QString &field);
void setFieldValue(SleepLogData &log, const QString &field, const QString &value);

// Single choice: the number of the first checked option, counting from 1; empty when none is checked.
QString encodeSingle(const QList<bool> &checked);
// Multiple choice: the numbers of the checked options in option order joined by ","; empty when none.
QString encodeMultiple(const QList<bool> &checked);
// Which of `count` options a stored single-choice value checks: exactly the option with that number
// when the whole value is a decimal number from 1 to count, otherwise none.
QList<bool> decodeSingle(const QString &value, int count);
// Which of `count` options a stored multiple-choice value checks: every part between commas that is a
// decimal number from 1 to count; other parts are ignored.
QList<bool> decodeMultiple(const QString &value, int count);

// The object names of the options that a stored record checks, over all questions.
QSet<QString> checkedOptions(const SleepLogData &log);
// Writes every question's answer, given the object names of the checked options, into the record.
void encodeChoices(const QSet<QString> &checked, SleepLogData &log);

// The second drug-history text as the form shows it: without one leading comma.
QString withoutLeadingComma(const QString &value);

// The answers the form holds, apart from the record it was opened with.
struct Answers
{
    QString visitTime;               // "yyyy-MM-dd"
    QSet<QString> checked;           // object names of the checked options
    QString diseaseHistory;
    QString otherDrug;
    QString idea;
};

// The record a save sends. It keeps what the service holds that the form does not show: data and
// patient identifiers, flag, visit reason and advice come from the record the form was opened with.
// The drug-history text goes into both drug-history fields, because the service carries both under
// the one key "drugHistory" and a service that keeps the first of them must not lose the text.
SleepLogData savedRecord(const SleepLogData &held, const Answers &answers);

// A height or weight as the form shows it: general notation, six significant digits (65.5, 170, 0).
QString bodyValueText(float value);

// The height the form's frame gets on a desktop of the given height: the frame's minimum height,
// shrunk by steps of four fifths (integer division) while it exceeds four fifths of the desktop.
int fittedHeight(int minimumHeight, int desktopHeight);

} // namespace SleepLogCodec

#endif // SLEEPLOGCODEC_H
