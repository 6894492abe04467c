// The patient and group editors' rules: field checks, group selector, reserved group names, the
// reply table, and the account switch forgetting the previous account's cached data.

#include "NetWork/GlobalConst.h"
#include "UserManagerModule/EditorRules.h"

#include <QtTest>

using namespace EditorRules;

// Data-driven Qt tests drive the EditorRules functions: each _data slot builds a table of rows,
// and its partner slot fetches one row, passes it to a rule function and compares the result. The
// rows sit on the edges of each range, so a change to a bound or a check order shows up as a
// failing row. The reply test sends every row through both the add path and the update path and
// expects one outcome from both. The last test writes the shared glo_ globals and expects
// resetAccountGlobals to clear them. These declarations make the enums usable as QVariant values,
// which QTest columns and QFETCH need.
Q_DECLARE_METATYPE(EditorRules::PatientFault)
Q_DECLARE_METATYPE(EditorRules::GroupNameFault)
Q_DECLARE_METATYPE(EditorRules::GroupReplyMessage)

namespace {
// Only the id, name and system flag are set; every other PatientGroup field keeps its
// default-constructed value.
PatientGroup makeGroup(const QString &id, const QString &name, bool system = false)
{
    PatientGroup g;
    g.setPatientGroupId(id);
    g.setPatientGroupName(name);
    g.setIsSystem(system);
    return g;
}
} // namespace

// QTest runs each private slot as a test, and a slot with a matching _data slot runs once per row
// of that table.
class TestEditorRules : public QObject
{
    Q_OBJECT

private slots:
    void patientForm_data();
    void patientForm();

    void groupSelectorIndex_data();
    void groupSelectorIndex();
    void selectorNamesShowTheDefaultGroupUnderItsShownName();

    void editorAccounts_data();
    void editorAccounts();

    void groupName_data();
    void groupName();

    void groupReplies_data();
    void groupReplies();

    void accountSwitchForgetsTheAccountsData();
};

void TestEditorRules::patientForm_data()
{
    // The column order must match the order of values streamed into each newRow below, or QFETCH
    // reads the wrong column.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<PatientFault>("fault");
    QTest::addColumn<int>("icon");

    const QString dob = QStringLiteral("1970-01-01");
    // Fifty characters is the longest name that passes; adding "x" gives 51 and NameTooLong.
    const QString n50(50, QLatin1Char('n'));
    QTest::newRow("all good") << "Li" << "170" << "60" << dob << 0 << 2 << PatientFault::None << 0;
    QTest::newRow("empty name") << "" << "170" << "60" << dob << 0 << 2 << PatientFault::NameEmpty << 0;
    // Every field is bad here, yet only NameEmpty comes back, so the name is checked before every
    // other field.
    QTest::newRow("only the first fault") << "" << "" << "" << "" << -1 << 0 << PatientFault::NameEmpty << 0;
    // The name is not trimmed before the empty check, so three spaces count as a name.
    QTest::newRow("spaces are a name") << "   " << "170" << "60" << dob << 0 << 1 << PatientFault::None << 0;
    QTest::newRow("name of 50") << n50 << "170" << "60" << dob << 0 << 1 << PatientFault::None << 0;
    QTest::newRow("name of 51") << n50 + "x" << "170" << "60" << dob << 0 << 1 << PatientFault::NameTooLong << 1;
    // Length is counted in QChar units, and each of these CJK characters is one unit, so 50
    // passes.
    QTest::newRow("chinese name of 50") << QString(50, QChar(0x5f20)) << "170" << "60" << dob << 0 << 1
                                        << PatientFault::None << 0;
    QTest::newRow("no height") << "Li" << "" << "60" << dob << 0 << 1 << PatientFault::HeightEmpty << 1;
    QTest::newRow("height 10") << "Li" << "10" << "60" << dob << 0 << 1 << PatientFault::None << 0;
    QTest::newRow("height 250") << "Li" << "250" << "60" << dob << 0 << 1 << PatientFault::None << 0;
    // The height bounds 10 and 250 are inclusive, so 9.9 and 250.1 fail.
    QTest::newRow("height 9.9") << "Li" << "9.9" << "60" << dob << 0 << 1 << PatientFault::HeightOutOfRange << 1;
    QTest::newRow("height 250.1") << "Li" << "250.1" << "60" << dob << 0 << 1 << PatientFault::HeightOutOfRange << 1;
    // Text that does not parse as a number is reported as out of range, not as empty.
    QTest::newRow("height 1.2.3 is no number") << "Li" << "1.2.3" << "60" << dob << 0 << 1
                                               << PatientFault::HeightOutOfRange << 1;
    QTest::newRow("height a dot") << "Li" << "." << "60" << dob << 0 << 1 << PatientFault::HeightOutOfRange << 1;
    QTest::newRow("no weight") << "Li" << "170" << "" << dob << 0 << 1 << PatientFault::WeightEmpty << 1;
    // The weight bounds 1 and 150 are inclusive, so 0.5 and 150.5 fail.
    QTest::newRow("weight 1") << "Li" << "170" << "1" << dob << 0 << 1 << PatientFault::None << 0;
    QTest::newRow("weight 150") << "Li" << "170" << "150" << dob << 0 << 1 << PatientFault::None << 0;
    QTest::newRow("weight 0.5") << "Li" << "170" << "0.5" << dob << 0 << 1 << PatientFault::WeightOutOfRange << 1;
    QTest::newRow("weight 150.5") << "Li" << "170" << "150.5" << dob << 0 << 1 << PatientFault::WeightOutOfRange << 1;
    QTest::newRow("no birthday") << "Li" << "170" << "60" << "" << 0 << 1 << PatientFault::BirthdayEmpty << 1;
    // The birthday is only checked for emptiness; a stored date in another format passes.
    QTest::newRow("a stored birthday of another form") << "Li" << "170" << "60" << "14.03.1968" << 0 << 1
                                                       << PatientFault::None << 0;
    // The group index must lie in [0, groupCount): -1 of 0 and 2 of 2 fail, while 1 of 2 passes.
    QTest::newRow("no group loaded") << "Li" << "170" << "60" << dob << -1 << 0 << PatientFault::NoGroup << 1;
    QTest::newRow("selector past the groups") << "Li" << "170" << "60" << dob << 2 << 2 << PatientFault::NoGroup << 1;
    QTest::newRow("last group") << "Li" << "170" << "60" << dob << 1 << 2 << PatientFault::None << 0;
}

void TestEditorRules::patientForm()
{
    QFETCH(QString, name);
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, birthday);
    QFETCH(int, groupIndex);
    QFETCH(int, groupCount);
    QFETCH(PatientFault, fault);
    QFETCH(int, icon);

    PatientForm form;
    form.name = name;
    form.heightText = height;
    form.weightText = weight;
    form.birthday = birthday;
    form.groupIndex = groupIndex;
    form.groupCount = groupCount;
    QCOMPARE(checkPatientForm(form), fault);
    // The icon column is compared only when a fault is expected, so its 0 in passing rows is never
    // checked. NameEmpty expects icon 0, while every other patient fault here expects 1.
    if (fault != PatientFault::None)
        QCOMPARE(patientFaultIconType(fault), icon);
}

void TestEditorRules::groupSelectorIndex_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("index");

    // An empty list gives -1. An empty or unknown wanted id falls back to 0. With duplicate ids
    // the last match wins: {g1, g2, g1} with wanted g1 gives 2.
    QTest::newRow("no groups") << QStringList() << "g1" << -1;
    QTest::newRow("no wish: the first") << QStringList{"g1", "g2"} << "" << 0;
    QTest::newRow("first group") << QStringList{"g1", "g2", "g3"} << "g1" << 0;
    QTest::newRow("a later group") << QStringList{"g1", "g2", "g3"} << "g3" << 2;
    QTest::newRow("unknown group: the first") << QStringList{"g1", "g2"} << "gx" << 0;
    QTest::newRow("the last of two matches") << QStringList{"g1", "g2", "g1"} << "g1" << 2;
}

void TestEditorRules::groupSelectorIndex()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, wanted);
    QFETCH(int, index);
    QList<PatientGroup> groups;
    for (const QString &id : ids)
        groups << makeGroup(id, id.toUpper());
    QCOMPARE(EditorRules::groupSelectorIndex(groups, wanted), index);
}

void TestEditorRules::selectorNamesShowTheDefaultGroupUnderItsShownName()
{
    // The system group is shown under the display name passed in, whatever name it is stored with.
    // Other names, markup included, pass through unchanged.
    const QList<PatientGroup> groups{makeGroup("d", "defaultGroup", true), makeGroup("a", "<b>Sleep</b>")};
    QCOMPARE(groupSelectorNames(groups, QStringLiteral("默认分组")),
             QStringList({QStringLiteral("默认分组"), QStringLiteral("<b>Sleep</b>")}));
    // withDefaultGroupName gives the system group the display name and keeps its isSystem flag and
    // its position.
    const QList<PatientGroup> renamed = withDefaultGroupName(groups, QStringLiteral("默认分组"));
    QCOMPARE(renamed.at(0).getPatientGroupName(), QStringLiteral("默认分组"));
    QVERIFY(renamed.at(0).isSystem());
    QCOMPARE(renamed.at(1).getPatientGroupName(), QStringLiteral("<b>Sleep</b>"));
}

void TestEditorRules::editorAccounts_data()
{
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QStringList>("shown");

    // The signed-in account always comes first. Its first occurrence in the known list is removed
    // and the rest keep their order, so {p, c1, p} becomes p, then c1, p.
    QTest::newRow("no children known") << "p" << QStringList() << QStringList{"p"};
    QTest::newRow("parent listed first by the service") << "p" << QStringList{"p", "c1", "c2"}
                                                       << QStringList{"p", "c1", "c2"};
    QTest::newRow("parent listed in the middle") << "p" << QStringList{"c1", "p", "c2"}
                                                 << QStringList{"p", "c1", "c2"};
    QTest::newRow("only the first occurrence removed") << "p" << QStringList{"p", "c1", "p"}
                                                       << QStringList{"p", "c1", "p"};
}

void TestEditorRules::editorAccounts()
{
    QFETCH(QString, signedIn);
    QFETCH(QStringList, known);
    QFETCH(QStringList, shown);
    QCOMPARE(EditorRules::editorAccounts(signedIn, known), shown);
}

void TestEditorRules::groupName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<GroupNameFault>("fault");
    QTest::addColumn<int>("icon");

    QTest::newRow("ordinary") << "Sleep clinic" << GroupNameFault::None << 0;
    QTest::newRow("empty") << "" << GroupNameFault::Empty << 1;
    // Blanks are not trimmed before the empty check, and they count toward the 20-character limit:
    // a blank, 19 letters and a blank make 21, which is TooLong.
    QTest::newRow("two blanks pass") << "  " << GroupNameFault::None << 0;
    QTest::newRow("20 characters") << QString(20, QLatin1Char('g')) << GroupNameFault::None << 0;
    QTest::newRow("21 characters") << QString(21, QLatin1Char('g')) << GroupNameFault::TooLong << 1;
    QTest::newRow("blanks count") << QStringLiteral(" ") + QString(19, QLatin1Char('g')) + " "
                                  << GroupNameFault::TooLong << 1;
    // Twenty CJK characters are twenty QChar units, so they pass like twenty Latin letters.
    QTest::newRow("20 chinese characters") << QString(20, QChar(0x7ec4)) << GroupNameFault::None << 0;
    // The Latin reserved name matches regardless of case and of spaces or tabs, but only as the
    // whole name: one extra letter makes it ordinary. The Chinese form matches in simplified or in
    // traditional script, but not in a mix of the two. Reserved expects icon 0, while Empty and
    // TooLong expect 1.
    QTest::newRow("latin reserved") << "defaultGroup" << GroupNameFault::Reserved << 0;
    QTest::newRow("latin reserved in capitals") << "DEFAULTGROUP" << GroupNameFault::Reserved << 0;
    QTest::newRow("latin reserved with a blank") << "default group" << GroupNameFault::Reserved << 0;
    QTest::newRow("latin reserved with blanks around") << "  Default Group " << GroupNameFault::Reserved << 0;
    QTest::newRow("latin reserved with a tab") << "default\tgroup" << GroupNameFault::Reserved << 0;
    QTest::newRow("latin reserved and a letter") << "defaultgroups" << GroupNameFault::None << 0;
    QTest::newRow("simplified reserved") << "默认分组" << GroupNameFault::Reserved << 0;
    QTest::newRow("simplified reserved split") << "默认 分组" << GroupNameFault::Reserved << 0;
    QTest::newRow("traditional reserved") << "默認分組" << GroupNameFault::Reserved << 0;
    QTest::newRow("traditional reserved with blanks") << " 默認 分組 " << GroupNameFault::Reserved << 0;
    QTest::newRow("mixed scripts are no reserved name") << "默认分組" << GroupNameFault::None << 0;
}

void TestEditorRules::groupName()
{
    QFETCH(QString, name);
    QFETCH(GroupNameFault, fault);
    QFETCH(int, icon);
    QCOMPARE(checkGroupName(name), fault);
    if (fault != GroupNameFault::None)
        QCOMPARE(groupNameFaultIconType(fault), icon);
}

void TestEditorRules::groupReplies_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("statusText");   // the same status as a rename reports it
    QTest::addColumn<bool>("success");
    QTest::addColumn<GroupReplyMessage>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("close");

    // Status 200 saves and closes. Statuses 201 and 202 fail but still close the dialog with icon
    // 0. Any other status fails with icon 1 and keeps the dialog open.
    QTest::newRow("saved") << true << 200 << "200" << true << GroupReplyMessage::None << 0 << true;
    QTest::newRow("name exists") << true << 201 << "201" << false << GroupReplyMessage::GroupExists << 0 << true;
    QTest::newRow("too many groups") << true << 202 << "202" << false << GroupReplyMessage::TooManyGroups << 0 << true;
    // A status the editor does not know is no save: the dialog stays open with the name as typed.
    QTest::newRow("other status") << true << 500 << "500" << false << GroupReplyMessage::SaveFailed << 1 << false;
    QTest::newRow("status 0") << true << 0 << "0" << false << GroupReplyMessage::SaveFailed << 1 << false;
    // When ok is false the status is ignored, even a 200, so a failed request never counts as a
    // save.
    QTest::newRow("request failed") << false << 500 << "connection refused" << false
                                    << GroupReplyMessage::SaveFailed << 1 << false;
    QTest::newRow("refusal that says 200") << false << 200 << "200" << false << GroupReplyMessage::SaveFailed << 1
                                           << false;
}

void TestEditorRules::groupReplies()
{
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QString, statusText);
    QFETCH(bool, success);
    QFETCH(GroupReplyMessage, message);
    QFETCH(int, icon);
    QFETCH(bool, close);

    GroupReplyOutcome expected;
    expected.success = success;
    expected.message = message;
    expected.iconType = icon;
    expected.close = close;
    // Each row must give the same outcome from the integer status of an add and the text status of
    // a rename. QCOMPARE needs an operator== for GroupReplyOutcome to compare them.
    QCOMPARE(groupAddOutcome(ok, status), expected);
    QCOMPARE(groupUpdateOutcome(ok, statusText), expected);
}

void TestEditorRules::accountSwitchForgetsTheAccountsData()
{
    // Every global is seeded with a non-empty value first, so each cleared value shows the reset
    // touched it. Because these globals are shared, they are left cleared after this test.
    glo_isParent = QStringLiteral("1");
    glo_accountNames = {QStringLiteral("p"), QStringLiteral("c1")};
    glo_accountGroup.insert(QStringLiteral("c1"), {makeGroup("g1", "Sleep")});
    glo_groupList = {makeGroup("g2", "Heart")};

    resetAccountGlobals();

    // The reset sets glo_isParent to "2" rather than emptying it.
    QCOMPARE(glo_isParent, QStringLiteral("2"));
    QVERIFY(glo_accountNames.isEmpty());
    QVERIFY(glo_accountGroup.isEmpty());
    QVERIFY(glo_groupList.isEmpty());
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so no display is needed. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
