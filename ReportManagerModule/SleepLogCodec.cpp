/*
 * Stores and restores the choice answers of the sleep-log questionnaire as numbered text in a
 * SleepLogData. questions() is the single table linking each record field to its option object
 * names; the position of an option in that table is the number that gets stored. checkedOptions
 * reads a record into a set of checked object names, and encodeChoices writes such a set back,
 * both going through fieldValue and setFieldValue. savedRecord builds the record that is saved
 * from the form's answers plus the untouched fields of the record the form was opened with.
 */
#include "ReportManagerModule/SleepLogCodec.h"

namespace SleepLogCodec {

// The list is a function-local static, built once on first call, so the returned reference stays
// valid for the whole program. Most questions have four options; sleepAllNight and goToSleep have
// three and dream has five. No object name appears under two questions, so one checked name always
// maps to a single question.
const QList<Question> &questions()
{
    // The drug-type row numbers diabetes 2 and hypertension 3, the disease row the other way round;
    // in both rows the boxes stand in the order of their numbers.
    static const QList<Question> list = {
        {QStringLiteral("diseaseType"), Kind::Multiple,
         {QStringLiteral("checkBoxCardiovascular"), QStringLiteral("checkBoxHypertension"),
          QStringLiteral("checkBoxDiabetes"), QStringLiteral("checkBoxDepression")}},
        {QStringLiteral("drugTime"), Kind::Single,
         {QStringLiteral("radioBtn6Month"), QStringLiteral("radioBtn1Year"), QStringLiteral("radioBtn3Years"),
          QStringLiteral("radioBtn5Years")}},
        {QStringLiteral("drugType"), Kind::Multiple,
         {QStringLiteral("checkBoxCardiovascularM"), QStringLiteral("checkBoxDiabetesM"),
          QStringLiteral("checkBoxHypertensionM"), QStringLiteral("checkBoxDepressionM")}},
        {QStringLiteral("instOption"), Kind::Single,
         {QStringLiteral("radioBtnHard"), QStringLiteral("radioBtnOrdinary"), QStringLiteral("radioBtnSimple"),
          QStringLiteral("radioBtnVerySimple")}},
        {QStringLiteral("instComfort"), Kind::Single,
         {QStringLiteral("radioBtnVeryNComfortable"), QStringLiteral("radioBtnNComfortable"),
          QStringLiteral("radioBtnOrdinartF"), QStringLiteral("radioBtnNEffect")}},
        {QStringLiteral("sleepDisturbance"), Kind::Single,
         {QStringLiteral("radioBtnBig"), QStringLiteral("radioBtnMedium"), QStringLiteral("radioBtnSmall"),
          QStringLiteral("radioBtnNoFeel")}},
        {QStringLiteral("sleepAllNight"), Kind::Single,
         {QStringLiteral("radioBtnBad"), QStringLiteral("radioBtnOrdinaryS"), QStringLiteral("radioBtnFine")}},
        {QStringLiteral("goToSleep"), Kind::Single,
         {QStringLiteral("radioBtnHardB"), QStringLiteral("radioBtnOrdinaryB"), QStringLiteral("radioBtnFineB")}},
        {QStringLiteral("dream"), Kind::Single,
         {QStringLiteral("radioBtnWholeNight"), QStringLiteral("radioBtnBeginSleep"),
          QStringLiteral("radioBtnBeforAwaken"), QStringLiteral("radioBtnExixt"), QStringLiteral("radioBtnNo")}},
        {QStringLiteral("wake"), Kind::Multiple,
         {QStringLiteral("checkBoxSleepy"), QStringLiteral("checkBoxDizzness"), QStringLiteral("checkBoxOrdinaryA"),
          QStringLiteral("checkBoxSpirited")}},
    };
    return list;
}

// Names are compared exactly and case-sensitively; an unknown name yields an empty string, which
// decodes to no option checked.
QString fieldValue(const SleepLogData &log, const QString &field)
{
    if (field == QLatin1String("visitTime")) return log.getVisitTime();
    if (field == QLatin1String("diseaseType")) return log.getDiseaseType();
    if (field == QLatin1String("diseaseHistory")) return log.getDiseaseHistory();
    if (field == QLatin1String("drugTime")) return log.getDrugTime();
    if (field == QLatin1String("drugType")) return log.getDrugType();
    if (field == QLatin1String("drugHistory2")) return log.getDrugHistory2();
    if (field == QLatin1String("instOption")) return log.getInstOption();
    if (field == QLatin1String("instComfort")) return log.getInstComfort();
    if (field == QLatin1String("sleepDisturbance")) return log.getSleepDisturbance();
    if (field == QLatin1String("sleepAllNight")) return log.getSleepAllNight();
    if (field == QLatin1String("goToSleep")) return log.getGoToSleep();
    if (field == QLatin1String("dream")) return log.getDream();
    if (field == QLatin1String("wake")) return log.getWake();
    if (field == QLatin1String("idea")) return log.getIdea();
    return QString();
}

// An unknown field name changes nothing and reports nothing.
void setFieldValue(SleepLogData &log, const QString &field, const QString &value)
{
    if (field == QLatin1String("visitTime")) log.setVisitTime(value);
    else if (field == QLatin1String("diseaseType")) log.setDiseaseType(value);
    else if (field == QLatin1String("diseaseHistory")) log.setDiseaseHistory(value);
    else if (field == QLatin1String("drugTime")) log.setDrugTime(value);
    else if (field == QLatin1String("drugType")) log.setDrugType(value);
    else if (field == QLatin1String("drugHistory2")) log.setDrugHistory2(value);
    else if (field == QLatin1String("instOption")) log.setInstOption(value);
    else if (field == QLatin1String("instComfort")) log.setInstComfort(value);
    else if (field == QLatin1String("sleepDisturbance")) log.setSleepDisturbance(value);
    else if (field == QLatin1String("sleepAllNight")) log.setSleepAllNight(value);
    else if (field == QLatin1String("goToSleep")) log.setGoToSleep(value);
    else if (field == QLatin1String("dream")) log.setDream(value);
    else if (field == QLatin1String("wake")) log.setWake(value);
    else if (field == QLatin1String("idea")) log.setIdea(value);
}

// Only the first checked option counts: [false, true, true] gives "2", and an empty list or one
// with nothing checked gives "".
QString encodeSingle(const QList<bool> &checked)
{
    for (int i = 0; i < checked.size(); ++i)
        if (checked.at(i))
            return QString::number(i + 1);
    return QString();
}

// Example: [true, false, true, false] gives "1,3".
QString encodeMultiple(const QList<bool> &checked)
{
    QStringList codes;
    for (int i = 0; i < checked.size(); ++i)
        if (checked.at(i))
            codes << QString::number(i + 1);
    return codes.join(QLatin1Char(','));
}

namespace {
// A decimal number from 1 to count, or 0.
int optionNumber(const QString &text, int count)
{
    // Anything that is not a whole decimal number, or lies outside 1..count, counts as 0, meaning
    // no option.
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && n >= 1 && n <= count ? n : 0;
}
} // namespace

// Example: "2" with count 4 gives [false, true, false, false]; "5" or "1,2" gives all false; a
// count of 0 gives an empty list.
QList<bool> decodeSingle(const QString &value, int count)
{
    QList<bool> out;
    const int n = optionNumber(value, count);
    for (int i = 0; i < count; ++i)
        out << (i + 1 == n);
    return out;
}

QList<bool> decodeMultiple(const QString &value, int count)
{
    QList<bool> out;
    for (int i = 0; i < count; ++i)
        out << false;
    // Empty parts are kept and then ignored by optionNumber: "1,,3,x,9" with count 4 gives [true,
    // false, true, false]. A repeated number just sets the same flag again.
    const QStringList parts = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        const int n = optionNumber(part, count);
        if (n > 0)
            out[n - 1] = true;
    }
    return out;
}

QSet<QString> checkedOptions(const SleepLogData &log)
{
    QSet<QString> out;
    // Stored values are decoded, so a value out of range or badly formed silently checks nothing
    // for its question.
    for (const Question &q : questions()) {
        const QString value = fieldValue(log, q.field);
        const QList<bool> checked = q.kind == Kind::Single ? decodeSingle(value, q.options.size())
                                                           : decodeMultiple(value, q.options.size());
        for (int i = 0; i < checked.size(); ++i)
            if (checked.at(i))
                out.insert(q.options.at(i));
    }
    return out;
}

void encodeChoices(const QSet<QString> &checked, SleepLogData &log)
{
    // Every question's field is rewritten, so a question with no checked option ends up with an
    // empty value. A round trip through checkedOptions reorders a stored "3,1" as "1,3".
    for (const Question &q : questions()) {
        QList<bool> states;
        for (const QString &option : q.options)
            states << checked.contains(option);
        setFieldValue(log, q.field, q.kind == Kind::Single ? encodeSingle(states) : encodeMultiple(states));
    }
}

QString withoutLeadingComma(const QString &value)
{
    // Only one comma is removed: ",,a" becomes ",a".
    return value.startsWith(QLatin1Char(',')) ? value.mid(1) : value;
}

SleepLogData savedRecord(const SleepLogData &held, const Answers &answers)
{
    // Starts from a fresh record, so any field not set below keeps SleepLogData's default rather
    // than the held record's value.
    SleepLogData out;
    out.setVisitTime(answers.visitTime);
    encodeChoices(answers.checked, out);
    out.setDiseaseHistory(answers.diseaseHistory);
    out.setDrugHistory2(answers.otherDrug);
    out.setDrugHistory(answers.otherDrug);
    out.setIdea(answers.idea);
    out.setDataId(held.getDataId());
    out.setPatientId(held.getPatientId());
    out.setFlag(held.getFlag());
    out.setVisitReason(held.getVisitReason());
    out.setAdvice(held.getAdvice());
    return out;
}

QString bodyValueText(float value)
{
    // The float is widened to double before formatting; six significant digits hide the float's
    // rounding, so 65.3f shows as "65.3", while 1234567 shows as "1.23457e+06".
    return QString::number(static_cast<double>(value), 'g', 6);
}

int fittedHeight(int minimumHeight, int desktopHeight)
{
    // Example: minimum 1200 on a 768 desktop gives a limit of 614; 1200 becomes 960, then 768,
    // then 614, which no longer exceeds the limit. A desktop height of 0 shrinks any positive
    // minimum to 0, and a minimum at or below the limit is returned unchanged.
    const int limit = desktopHeight * 4 / 5;
    int h = minimumHeight;
    while (h > limit && h > 0)
        h = h * 4 / 5;
    return h;
}

} // namespace SleepLogCodec
