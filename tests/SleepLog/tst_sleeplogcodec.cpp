// The answers of the sleep-log questionnaire as the service stores them, and the form's height fit.

#include "ReportManagerModule/SleepLogCodec.h"

#include <QtTest>

using namespace SleepLogCodec;

namespace {
// One flag per character, true only for 'x': "x.x." gives true, false, true, false, so the
// pattern's length is the option count.
QList<bool> flags(const QString &pattern)
{
    QList<bool> out;
    for (QChar c : pattern)
        out << (c == QLatin1Char('x'));
    return out;
}

// Splits on spaces and drops empty parts, so "" gives an empty set and repeated names collapse;
// order no longer matters when comparing with checkedOptions.
QSet<QString> names(const QString &list)
{
    const QStringList parts = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(parts.begin(), parts.end());
}
} // namespace

// Each slot with a _data twin runs once per row of that data table; QFETCH reads the row's columns
// by name.
class TestSleepLogCodec : public QObject
{
    Q_OBJECT

private slots:
    void singleChoice_data();
    void singleChoice();
    void multipleChoice_data();
    void multipleChoice();
    void storedValues_data();
    void storedValues();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void saveKeepsWhatTheServiceHolds();
    void leadingComma_data();
    void leadingComma();
    void bodyValues_data();
    void bodyValues();
    void heightFit_data();
    void heightFit();
};

// Checked options ("x" checked, "." not) <-> the stored value, both ways where it is an answer.
void TestSleepLogCodec::singleChoice_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("stored");
    // Stored answers are 1-based option positions, so "no option checked" must store an empty
    // string; "0" is never written.
    QTest::newRow("none is empty, never 0") << "...." << "";
    QTest::newRow("first") << "x..." << "1";
    QTest::newRow("fourth") << "...x" << "4";
    QTest::newRow("fifth of five") << "....x" << "5";
    QTest::newRow("third of three") << "..x" << "3";
}

void TestSleepLogCodec::singleChoice()
{
    QFETCH(QString, options);
    QFETCH(QString, stored);
    QCOMPARE(encodeSingle(flags(options)), stored);
    // The option count is passed so the decoded list has exactly one flag per option and can be
    // compared with flags(options).
    QCOMPARE(decodeSingle(stored, options.size()), flags(options));
}

void TestSleepLogCodec::multipleChoice_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("stored");
    QTest::newRow("none") << "...." << "";
    // Several checks store their 1-based positions in ascending order, joined by commas with no
    // spaces.
    QTest::newRow("first and third") << "x.x." << "1,3";
    QTest::newRow("all four") << "xxxx" << "1,2,3,4";
    QTest::newRow("last only") << "...x" << "4";
}

void TestSleepLogCodec::multipleChoice()
{
    QFETCH(QString, options);
    QFETCH(QString, stored);
    QCOMPARE(encodeMultiple(flags(options)), stored);
    QCOMPARE(decodeMultiple(stored, options.size()), flags(options));
}

// Stored values that are no clean answer: what they check.
void TestSleepLogCodec::storedValues_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("checks");
    // A single answer checks something only when the whole text is one number from 1 to count; "5"
    // checks nothing with four options but checks the fifth when there are five.
    QTest::newRow("single out of range") << false << "5" << 4 << "....";
    QTest::newRow("single zero") << false << "0" << 4 << "....";
    QTest::newRow("single negative") << false << "-1" << 4 << "....";
    QTest::newRow("single not a number") << false << "two" << 4 << "....";
    QTest::newRow("single list") << false << "1,2" << 4 << "....";
    QTest::newRow("dream 5 is nothing") << false << "5" << 5 << "....x";
    // For multiple answers each part is judged alone: empty, non-numeric, zero or out-of-range
    // parts are dropped and the rest still count, so "1,x,9,0,3" with four options checks 1 and 3.
    QTest::newRow("multiple with empty parts") << true << ",2,,4," << 4 << ".x.x";
    QTest::newRow("multiple with junk") << true << "1,x,9,0,3" << 4 << "x.x.";
    QTest::newRow("multiple repeated") << true << "2,2" << 4 << ".x..";
    QTest::newRow("multiple unordered") << true << "4,1" << 4 << "x..x";
}

void TestSleepLogCodec::storedValues()
{
    QFETCH(bool, multiple);
    QFETCH(QString, stored);
    QFETCH(int, count);
    QFETCH(QString, checks);
    // The same stored text goes through the decoder the row names, so one table covers both kinds
    // of question.
    QCOMPARE(multiple ? decodeMultiple(stored, count) : decodeSingle(stored, count), flags(checks));
}

// A whole record: stored fields -> the option widgets they check -> the fields a save writes.
void TestSleepLogCodec::recordRoundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("saved");
    // Each field has its own option order: disease 2 is hypertension but drug type 2 is diabetes,
    // so the widget lists for the two questions cannot be shared.
    QTest::newRow("disease 2 is hypertension") << "diseaseType" << "2" << "checkBoxHypertension" << "2";
    QTest::newRow("disease 3 is diabetes") << "diseaseType" << "3" << "checkBoxDiabetes" << "3";
    QTest::newRow("drug type 2 is diabetes") << "drugType" << "2" << "checkBoxDiabetesM" << "2";
    QTest::newRow("drug type 3 is hypertension") << "drugType" << "3" << "checkBoxHypertensionM" << "3";
    QTest::newRow("disease all") << "diseaseType" << "1,2,3,4"
                                 << "checkBoxCardiovascular checkBoxHypertension checkBoxDiabetes checkBoxDepression"
                                 << "1,2,3,4";
    QTest::newRow("drug time 4") << "drugTime" << "4" << "radioBtn5Years" << "4";
    // An out-of-range stored answer checks no widget, so a save writes the field empty and the old
    // value is lost.
    QTest::newRow("drug time 5 checks nothing") << "drugTime" << "5" << "" << "";
    QTest::newRow("operation 1") << "instOption" << "1" << "radioBtnHard" << "1";
    QTest::newRow("stick feel 4 is no effect") << "instComfort" << "4" << "radioBtnNEffect" << "4";
    QTest::newRow("night interference 4 is no feel") << "sleepDisturbance" << "4" << "radioBtnNoFeel" << "4";
    QTest::newRow("whole night 3") << "sleepAllNight" << "3" << "radioBtnFine" << "3";
    QTest::newRow("whole night 4 out of range") << "sleepAllNight" << "4" << "" << "";
    QTest::newRow("begin to sleep 1") << "goToSleep" << "1" << "radioBtnHardB" << "1";
    QTest::newRow("dream 5 is nothing") << "dream" << "5" << "radioBtnNo" << "5";
    QTest::newRow("after awaken 1,4") << "wake" << "1,4" << "checkBoxSleepy checkBoxSpirited" << "1,4";
    // A save rebuilds the value from checked widgets, so an unordered stored "3,2" comes back as
    // "2,3".
    QTest::newRow("after awaken unordered") << "wake" << "3,2" << "checkBoxDizzness checkBoxOrdinaryA" << "2,3";
    QTest::newRow("empty stays empty") << "dream" << "" << "" << "";
    QTest::newRow("zero is saved empty") << "instOption" << "0" << "" << "";
}

void TestSleepLogCodec::recordRoundTrip()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    QFETCH(QString, saved);
    SleepLogData log;
    setFieldValue(log, field, stored);
    // Setting and reading a field returns the stored text unchanged, even when it decodes to
    // nothing; only a save through the widgets normalises it.
    QCOMPARE(fieldValue(log, field), stored);
    QCOMPARE(checkedOptions(log), names(checked));

    SleepLogData out;
    // Encoding into a fresh record shows that the save writes only what the checked names imply.
    encodeChoices(checkedOptions(log), out);
    QCOMPARE(fieldValue(out, field), saved);
    // No other question picks up an answer.
    for (const Question &q : questions())
        if (q.field != field)
            QCOMPARE(fieldValue(out, q.field), QString());
}

void TestSleepLogCodec::saveKeepsWhatTheServiceHolds()
{
    // The held record plays what the service already has: identity, flag and texts the form does
    // not edit must pass through a save untouched.
    SleepLogData held;
    held.setDataId(QStringLiteral("D1"));
    held.setPatientId(QStringLiteral("P1"));
    held.setFlag(QStringLiteral("1"));
    held.setVisitReason(QStringLiteral("snoring"));
    held.setAdvice(QStringLiteral("see again in May"));
    held.setDrugHistory(QStringLiteral("old first text"));
    held.setDrugHistory2(QStringLiteral("old second text"));
    // This held answer is overwritten: choices in the saved record come only from the checked
    // widgets, so radioBtnNo gives dream "5".
    held.setDream(QStringLiteral("2"));

    Answers answers;
    answers.visitTime = QStringLiteral("2026-03-04");
    answers.checked = names(QStringLiteral("radioBtnNo checkBoxDiabetesM"));
    answers.diseaseHistory = QStringLiteral("asthma");
    answers.otherDrug = QStringLiteral("melatonin");
    answers.idea = QStringLiteral("sleep earlier");
    const SleepLogData out = savedRecord(held, answers);

    QCOMPARE(out.getDataId(), QStringLiteral("D1"));
    QCOMPARE(out.getPatientId(), QStringLiteral("P1"));
    QCOMPARE(out.getFlag(), QStringLiteral("1"));
    QCOMPARE(out.getVisitReason(), QStringLiteral("snoring"));
    QCOMPARE(out.getAdvice(), QStringLiteral("see again in May"));
    // Both drug-history fields take the form's single other-drug text, replacing the two held
    // texts.
    QCOMPARE(out.getDrugHistory(), QStringLiteral("melatonin"));
    QCOMPARE(out.getDrugHistory2(), QStringLiteral("melatonin"));
    QCOMPARE(out.getVisitTime(), QStringLiteral("2026-03-04"));
    QCOMPARE(out.getDream(), QStringLiteral("5"));
    QCOMPARE(out.getDrugType(), QStringLiteral("2"));
    // No disease box is checked, so the disease type is saved empty rather than kept from the held
    // record.
    QCOMPARE(out.getDiseaseType(), QString());
    QCOMPARE(out.getDiseaseHistory(), QStringLiteral("asthma"));
    QCOMPARE(out.getIdea(), QStringLiteral("sleep earlier"));
}

void TestSleepLogCodec::leadingComma_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one leading comma") << ",aspirin" << "aspirin";
    // Exactly one leading comma is removed; a second one is part of the shown text.
    QTest::newRow("only one is removed") << ",,aspirin" << ",aspirin";
    QTest::newRow("none") << "aspirin" << "aspirin";
    QTest::newRow("inner comma stays") << "a,b" << "a,b";
    QTest::newRow("comma alone") << "," << "";
    QTest::newRow("empty") << "" << "";
}

void TestSleepLogCodec::leadingComma()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(withoutLeadingComma(stored), shown);
}

void TestSleepLogCodec::bodyValues_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // Whole values print without a decimal part, a single-precision 172.3 prints as "172.3" rather
    // than its binary expansion, and a missing 0 prints "0", not an empty string.
    QTest::newRow("whole") << 170.0f << "170";
    QTest::newRow("half") << 65.5f << "65.5";
    QTest::newRow("float tenth") << 172.3f << "172.3";
    QTest::newRow("missing") << 0.0f << "0";
}

void TestSleepLogCodec::bodyValues()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(bodyValueText(value), text);
}

void TestSleepLogCodec::heightFit_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("desktop");
    QTest::addColumn<int>("fitted");
    // The rows fix the boundary between 1074 and 1073 and expect each shrink to take roughly a
    // fifth off, 859 to 687 to 549, until the height fits the desktop.
    QTest::newRow("1080 keeps 859") << 859 << 1080 << 859;
    QTest::newRow("1074 keeps 859") << 859 << 1074 << 859;
    QTest::newRow("1073 shrinks once") << 859 << 1073 << 687;
    QTest::newRow("768 shrinks twice") << 859 << 768 << 549;
    // A zero desktop height must still end, giving 0 instead of shrinking forever.
    QTest::newRow("no desktop ends") << 859 << 0 << 0;
}

void TestSleepLogCodec::heightFit()
{
    QFETCH(int, minimum);
    QFETCH(int, desktop);
    QFETCH(int, fitted);
    QCOMPARE(fittedHeight(minimum, desktop), fitted);
}

// No application object is created; the codec under test needs none.
QTEST_APPLESS_MAIN(TestSleepLogCodec)
#include "tst_sleeplogcodec.moc"
