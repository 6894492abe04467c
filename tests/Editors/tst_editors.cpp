// The patient editor and the group editor against the stand-in service: how each opener fills them,
// what a save sends, and what the user sees of every answer.

#include "Requests/RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/DateCalendar.h"
#include "Shell/MyMessageBox.h"
#include "UserManagerModule/EditGroup.h"
#include "UserManagerModule/EditUser.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <QtTest>

using namespace reqtest;

namespace {
const char *const kAdd = "/sleep/patientInfo/add";
const char *const kUpdate = "/sleep/patientInfo/update";
const char *const kGroups = "/sleep/patientGroup/queryAllGroup";
const char *const kGroupAdd = "/sleep/patientGroup/add";
const char *const kGroupUpdate = "/sleep/patientGroup/update";

// One message box that the hook answered. type holds box.messageType(); the tests expect 0 for the
// "group exists" and "too many groups" answers and 1 for refusals and failures.
struct Notice
{
    QString text;
    int type;
};

// Looks up a widget by its object name anywhere below w, because findChild searches recursively by
// default. It returns the first match.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

// Returns the selector's item texts in display order, so they can be compared whole with names().
QStringList comboTexts(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Builds the texts the selector is expected to show. The system group appears under the key
// "defaultGroup", and every other group appears under its own name, in the service's order.
QStringList names(const QList<PatientGroup> &groups)
{
    QStringList out;
    for (const PatientGroup &g : groups)
        out << (g.isSystem() ? QStringLiteral("defaultGroup") : g.getPatientGroupName());
    return out;
}
} // namespace

// Drives EditUser and EditGroup against the fixture's service. Every message box is captured
// through the hook set in initTestCase, and every editor a test creates is deleted in cleanup.
class TestEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init and cleanup around each test function, and around each data row of a
    // data-driven test.
    void init();
    void cleanup();

    void inputBoxes_data();
    void inputBoxes();

    void openers_data();
    void openers();
    void lateGroupAnswerRefillsTheSelector();
    void emptyGroupAnswerLeavesNothingToChoose();

    void addPatient();
    void editPatientKeepsMarkupAndStoredBirthday_data();
    void editPatientKeepsMarkupAndStoredBirthday();
    void editPatientRoundTrip_data();
    void editPatientRoundTrip();
    void clearedBirthdayIsRefused();
    void refusedSaveKeepsTheEditorOpen_data();
    void refusedSaveKeepsTheEditorOpen();
    void saveIsDisabledWhileItsRequestIsOut();
    void saveWithoutGroupIsRefused();
    void editorFreesItselfAfterItsLastAnswer();

    void calendarLeavesSaveFree();
    void addGroup_data();
    void addGroup();
    void renameGroup_data();
    void renameGroup();
    void failedGroupSaveCanBeSentAgain();

private:
    QList<PatientGroup> serverGroups();
    PatientInfo patientOf(const QString &groupId);
    // A new patient stored with every field set under `name`, as the service lists it.
    PatientInfo storedFullPatient(const QString &name);
    EditUser *openUser(const PatientInfo &info, bool isAdd, bool showAccount, const QString &owner = QString());
    void fillValidForm(EditUser *editor);
    int groupIndex(const QString &id) const;

    // Runs the service, signs in, counts requests per path and can make a path answer badly.
    Fixture fx;
    QString account;
    QList<PatientGroup> groups;   // the signed-in account's groups as the service lists them
    // Id of the "Sleep clinic" group. initTestCase requires it to sit at a selector index above 0,
    // so that choosing it can be told apart from the default first entry.
    QString sleepGroupId;
    // Filled by the message-box hook and emptied in init, so it holds only the boxes shown by the
    // current row.
    QList<Notice> notices;
    // Editors created by tests. QPointer turns null if an editor deletes itself, and cleanup's
    // delete of a null pointer then does nothing.
    QList<QPointer<QWidget>> opened;
};

// Runs once for the whole class. The group list read here becomes the reference for every selector
// check.
void TestEditors::initTestCase()
{
    QVERIFY(fx.start());
    account = QString::fromLatin1(standin::demo::kOrdinaryAccount);
    QVERIFY(fx.signIn(account));
    groups = serverGroups();
    // Three or more groups are needed so that the system group, the Sleep clinic group and at
    // least one other group can all be told apart by position.
    QVERIFY(groups.size() >= 3);
    for (const PatientGroup &g : groups)
        if (g.getPatientGroupName() == QLatin1String("Sleep clinic"))
            sleepGroupId = g.getPatientGroupId();
    QVERIFY(groupIndex(sleepGroupId) > 0);
    // The hook records each box's text and type and gives Ok as its answer. The tests then count
    // and check notices instead of clicking buttons.
    MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
        notices.append({box.text(), box.messageType()});
        return int(MyMessageBox::Ok);
    });
}

// Resets the editors' shared globals before every row. The signed-in account counts as ordinary
// ("0"), there are no child accounts and no cached account groups, and the page's group list
// equals the service list. Injected bad answers are cleared here so that one row's answer cannot
// reach the next row.
void TestEditors::init()
{
    fx.server->clearFaults();
    notices.clear();
    glo_isParent = QStringLiteral("0");
    glo_accountNames.clear();
    glo_accountGroup.clear();
    glo_groupList = groups;
}

void TestEditors::cleanup()
{
    for (const QPointer<QWidget> &w : opened)
        delete w.data();
    opened.clear();
}

// Queries all groups and waits up to 5 s for the finish signal. Argument 0 is the success flag and
// argument 1 is the list. A timeout or a false flag yields an empty list, which initTestCase then
// rejects through its size check.
QList<PatientGroup> TestEditors::serverGroups()
{
    auto *request = new HttpUserGroupManage;
    QSignalSpy spy(request, &HttpUserGroupManage::signal_queryPatientGroupFinish);
    request->queryPatientGroup(QString());
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(1).value<QList<PatientGroup>>();
}

// Fetches page 1, up to 10 records, of the given group, and returns the first record. Argument 4
// of the finish signal carries the list. When nothing comes back the result is a default
// PatientInfo, so callers check that the patient id is non-empty.
PatientInfo TestEditors::patientOf(const QString &groupId)
{
    auto *request = new HttpUserManage;
    QSignalSpy spy(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    request->queryPatientInfoListByGroupId(1, 10, groupId, QString());
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    const auto list = spy.first().at(4).value<QList<PatientInfo>>();
    return list.isEmpty() ? PatientInfo() : list.first();
}

// Gives the position of a group in the service list, or -1 if it is absent. The selector lists
// groups in that same order, as openers checks, so this is the index the selector should have
// current.
int TestEditors::groupIndex(const QString &id) const
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i).getPatientGroupId() == id)
            return i;
    return -1;
}

// ownerAccount is set before prepareDialog, so the opener can see it while filling the group
// selector. The mode string is "addUser" or "editUser". The editor goes into opened so that
// cleanup deletes it.
EditUser *TestEditors::openUser(const PatientInfo &info, bool isAdd, bool showAccount, const QString &owner)
{
    auto *editor = new EditUser;
    opened << editor;
    editor->ownerAccount = owner;
    editor->prepareDialog(info, isAdd ? QStringLiteral("addUser") : QStringLiteral("editUser"), isAdd, showAccount);
    editor->show();
    return editor;
}

// Fills the form with values every validator accepts. rbGirl is expected to be sent as patientSex
// "0". The date 1970-05-06 is set through the widget's slot, as a click on a day would set it, and
// is expected to be sent as "1970-05-06".
void TestEditors::fillValidForm(EditUser *editor)
{
    child<QLineEdit>(editor, "editUserName")->setText(QStringLiteral("测试 Patient"));
    child<QLineEdit>(editor, "editHeight")->setText(QStringLiteral("170.5"));
    child<QLineEdit>(editor, "editWeight")->setText(QStringLiteral("65"));
    child<QLineEdit>(editor, "editPhone")->setText(QStringLiteral("13800001234"));
    child<QRadioButton>(editor, "rbGirl")->setChecked(true);
    child<DateCalendar>(editor, "dateWidget")->slot_dateChanged(QDate(1970, 5, 6));
}

// ---- input boxes ----

void TestEditors::inputBoxes_data()
{
    // box is an object name, text is what gets typed, and accepted says whether the box's
    // validator should answer Acceptable.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("height") << "editHeight" << "170.5" << true;
    // This row records that the height box's validator answers Acceptable for "1.2.3".
    QTest::newRow("height 1.2.3 passes the box") << "editHeight" << "1.2.3" << true;
    QTest::newRow("height with a letter") << "editHeight" << "17a" << false;
    QTest::newRow("height negative") << "editHeight" << "-5" << false;
    QTest::newRow("weight") << "editWeight" << "65" << true;
    QTest::newRow("weight with a comma") << "editWeight" << "65,5" << false;
    QTest::newRow("phone") << "editPhone" << "13800001234" << true;
    QTest::newRow("phone with a dash") << "editPhone" << "138-0000" << false;
    QTest::newRow("phone with a plus") << "editPhone" << "+86" << false;
    QTest::newRow("phone with a dot") << "editPhone" << "138.1" << false;
}

// The editor is built without prepareDialog, so these checks show that the validators are in place
// from construction. Only Acceptable counts as accepted, so an Intermediate answer counts as
// refused here.
void TestEditors::inputBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    EditUser editor;
    const QValidator *validator = editor.findChild<QLineEdit *>(box)->validator();
    QVERIFY(validator);
    // validate takes the text and the cursor position by reference, so both have to be local
    // variables.
    int pos = 0;
    QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, accepted);
}

// ---- the three openers ----

void TestEditors::openers_data()
{
    // isParent "1" makes the signed-in account a parent. showAccount marks the opener used on the
    // patient page, and owner, when non-empty, makes the opener pass the signed-in account as the
    // owner.
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<bool>("showAccount");
    QTest::addColumn<bool>("isAdd");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("cached");        // the owner's groups are in the account cache
    QTest::addColumn<bool>("groupOfSleep");  // the record names the "Sleep clinic" group
    QTest::addColumn<bool>("asks");          // the editor asks the service for groups
    QTest::addColumn<bool>("wantSleep");     // the selector shows "Sleep clinic" (else the first group)

    // Worked case: "page add, parent, not cached" leaves the page list and the cache empty. The
    // editor must ask the service exactly once, fill the selector from the answer and select index
    // 0.
    QTest::newRow("page add, ordinary account") << "0" << true << true << "" << false << false << false << false;
    QTest::newRow("group add, ordinary account") << "0" << false << true << "" << false << true << false << true;
    QTest::newRow("member edit, ordinary account") << "0" << false << false << "" << false << true << false << true;
    QTest::newRow("page add, parent, cached") << "1" << true << true << "" << true << false << false << false;
    QTest::newRow("page add, parent, not cached") << "1" << true << true << "" << false << false << true << false;
    QTest::newRow("group add, parent's account") << "1" << false << true << "owner" << true << true << false << true;
    QTest::newRow("member edit, parent's account") << "1" << false << false << "owner" << true << true << false << true;
}

void TestEditors::openers()
{
    QFETCH(QString, isParent);
    QFETCH(bool, showAccount);
    QFETCH(bool, isAdd);
    QFETCH(QString, owner);
    QFETCH(bool, cached);
    QFETCH(bool, groupOfSleep);
    QFETCH(bool, asks);
    QFETCH(bool, wantSleep);

    // For a parent account the page list is emptied, so the editor can only get groups from the
    // account cache or from the service. Whether the cache holds any depends on the cached column.
    glo_isParent = isParent;
    if (isParent == QLatin1String("1")) {
        glo_groupList.clear();
        glo_accountNames = {QStringLiteral("other.child"), account};
        if (cached)
            glo_accountGroup.insert(account, groups);
    }
    // The owner column is only a flag. The real owner passed to the editor is always the signed-in
    // account.
    const QString ownerAccount = owner.isEmpty() ? QString() : account;
    PatientInfo info;
    if (!isAdd) {
        info = patientOf(sleepGroupId);
        QVERIFY(!info.getPatientId().isEmpty());
    } else if (groupOfSleep) {
        info.setPatientGroupId(sleepGroupId);
    }
    // Taking the count before the editor opens means only the group queries made by this editor
    // are counted.
    const int before = fx.countTo(kGroups);
    EditUser *editor = openUser(info, isAdd, showAccount, ownerAccount);
    auto *combo = child<QComboBox>(editor, "comboGroup");
    // The wait happens only when the editor asks the service, because the list then arrives later.
    // In the other rows the opener fills the selector before openUser returns.
    if (asks)
        QTRY_COMPARE_WITH_TIMEOUT(combo->count(), groups.size(), 5000);
    // The count must be exactly 1 or 0. A cached or page-supplied list must cause no request, and
    // a missing list must not be asked for twice.
    QCOMPARE(fx.countTo(kGroups) - before, asks ? 1 : 0);

    // In every row the selector shows the same texts in the same order, wherever the list came
    // from.
    QCOMPARE(comboTexts(combo), names(groups));
    QCOMPARE(combo->currentIndex(), wantSleep ? groupIndex(sleepGroupId) : 0);
    QCOMPARE(editor->selectorGroups().size(), combo->count());
    if (isParent == QLatin1String("1") && showAccount)
        QCOMPARE(editor->ownerAccount, account);   // the signed-in account comes first
    else
        QCOMPARE(editor->ownerAccount, ownerAccount);
    if (asks)
        QCOMPARE(glo_accountGroup.value(account), groups);   // cached as the service named them
    // The account widget stays hidden in every row, including those from the page opener.
    QVERIFY(!child<QWidget>(editor, "accountWidget")->isVisible());
    // When editing, the name and the birthday come from the stored record.
    if (!isAdd) {
        QCOMPARE(child<QLineEdit>(editor, "editUserName")->text(), info.getPatientName());
        QCOMPARE(child<DateCalendar>(editor, "dateWidget")->getDateText(), info.getDob());
    }
}

void TestEditors::lateGroupAnswerRefillsTheSelector()
{
    // A search hit of an ordinary account: the editor shows the page's list first and asks the
    // service for the patient's account; the answer must replace the selector, not extend it.
    glo_groupList = {groups.first()};
    // Setting the record's account is what makes the editor ask the service for that account's
    // groups. Only the first group sits on the page list, so the selector starts with one entry.
    PatientInfo info = patientOf(sleepGroupId);
    info.setAccount(account);
    EditUser *editor = openUser(info, false, false);
    auto *combo = child<QComboBox>(editor, "comboGroup");
    QCOMPARE(combo->count(), 1);
    // Worked case: with three groups on the service, replacing the list gives a count of 3, while
    // appending to it would give 1 + 3 = 4.
    QTRY_COMPARE_WITH_TIMEOUT(editor->selectorGroups().size(), groups.size(), 5000);
    QCOMPARE(comboTexts(combo), names(groups));
    QCOMPARE(combo->currentIndex(), groupIndex(sleepGroupId));

    // The patient stays in the group the selector shows.
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    // The dialog hides once the update has been answered.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible(), 5000);
    const Params sent = formPairs(fx.last(kUpdate).body);
    QCOMPARE(value(sent, "patientGroupId"), sleepGroupId);
    QVERIFY(notices.isEmpty());
}

void TestEditors::emptyGroupAnswerLeavesNothingToChoose()
{
    // A parent account with no page list and no cache entry makes the editor ask the service. The
    // service is made to answer with success and an empty data list.
    glo_isParent = QStringLiteral("1");
    glo_groupList.clear();
    fx.server->injectFault(kGroups, reply("{\"status\":200,\"msg\":\"success\",\"data\":[]}"));
    EditUser *editor = openUser(PatientInfo(), true, true);
    // The cache entry appears only after the answer arrives, so the test waits for its key before
    // reading it.
    QTRY_VERIFY_WITH_TIMEOUT(glo_accountGroup.contains(account), 5000);
    QVERIFY(glo_accountGroup.value(account).isEmpty());
    QCOMPARE(child<QComboBox>(editor, "comboGroup")->count(), 0);
}

// ---- saving a patient ----

void TestEditors::addPatient()
{
    // The record names the Sleep clinic group, so the add is sent to that group.
    PatientInfo info;
    info.setPatientGroupId(sleepGroupId);
    EditUser *editor = openUser(info, true, false);
    // signal_addUserSuccess has two overloads, and each one must fire once. Argument 0 carries the
    // group id. Argument 1 is empty because no owner was passed.
    QSignalSpy full(editor, SIGNAL(signal_addUserSuccess(QString, QString)));
    QSignalSpy oneArgument(editor, SIGNAL(signal_addUserSuccess(QString)));
    fillValidForm(editor);
    // The markup is typed as plain text and must be sent as typed, tags included.
    child<QTextEdit>(editor, "editRemarks")->setPlainText(QStringLiteral("snores <b>loudly</b>"));

    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    QVERIFY(waitOnce(full));
    QCOMPARE(full.first().at(0).toString(), sleepGroupId);
    QCOMPARE(full.first().at(1).toString(), QString());
    QCOMPARE(oneArgument.count(), 1);
    QCOMPARE(oneArgument.first().at(0).toString(), sleepGroupId);
    QVERIFY(!editor->isVisible());
    QVERIFY(notices.isEmpty());

    // Every field entered by fillValidForm must appear in the form body under its service key, and
    // the accountName must be the signed-in account.
    const Params sent = formPairs(fx.last(kAdd).body);
    QCOMPARE(value(sent, "accountName"), account);
    QCOMPARE(value(sent, "patientGroupId"), sleepGroupId);
    QCOMPARE(value(sent, "patientName"), QStringLiteral("测试 Patient"));
    QCOMPARE(value(sent, "patientSex"), QStringLiteral("0"));
    QCOMPARE(value(sent, "dob"), QStringLiteral("1970-05-06"));
    QCOMPARE(value(sent, "height"), QStringLiteral("170.5"));
    QCOMPARE(value(sent, "weight"), QStringLiteral("65"));
    QCOMPARE(value(sent, "patientPhone"), QStringLiteral("13800001234"));
    QCOMPARE(value(sent, "remarks"), QStringLiteral("snores <b>loudly</b>"));
}

void TestEditors::editPatientKeepsMarkupAndStoredBirthday_data()
{
    // remarks and dob are stored on the record. shownDate is what the date widget should show, and
    // it is empty when the stored text is not in the widget's form.
    QTest::addColumn<QString>("remarks");
    QTest::addColumn<QString>("dob");
    QTest::addColumn<QString>("shownDate");

    QTest::newRow("remark that looks like markup") << "<b>loud</b> &amp; <i>snores</i><br>" << "1968-03-14"
                                                   << "1968-03-14";
    QTest::newRow("remark with a table tag") << "<table><tr><td>x</td></tr></table>" << "1968-03-14"
                                             << "1968-03-14";
    // Worked case: "14.03.1968" is shown as an empty date but is still sent back unchanged,
    // because the user did not touch it.
    QTest::newRow("stored birthday of another form") << "plain" << "14.03.1968" << "";
}

void TestEditors::editPatientKeepsMarkupAndStoredBirthday()
{
    QFETCH(QString, remarks);
    QFETCH(QString, dob);
    QFETCH(QString, shownDate);

    // The remark and the birthday are changed only on the local copy, so the update must send back
    // what the editor was opened with.
    PatientInfo info = patientOf(sleepGroupId);
    info.setRemarks(remarks);
    info.setDob(dob);
    EditUser *editor = openUser(info, false, false);
    QCOMPARE(child<QTextEdit>(editor, "editRemarks")->toPlainText(), remarks);
    QCOMPARE(child<DateCalendar>(editor, "dateWidget")->getDateText(), shownDate);
    QCOMPARE(child<QComboBox>(editor, "comboGroup")->currentIndex(), groupIndex(sleepGroupId));

    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    // isSaving turns false once the answer has been handled. The body of the last update can be
    // read only after that.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isSaving(), 5000);
    const Params sent = formPairs(fx.last(kUpdate).body);
    QCOMPARE(value(sent, "patientId"), info.getPatientId());
    QCOMPARE(value(sent, "remarks"), remarks);
    QCOMPARE(value(sent, "dob"), dob);
}

// Adds the patient through the service and then looks it up by name, page 1 with up to 16 records.
// Exactly one match is required, so every caller passes a name that no other row uses. Any failure
// yields a default PatientInfo.
PatientInfo TestEditors::storedFullPatient(const QString &name)
{
    PatientInfo p;
    p.setPatientGroupId(sleepGroupId);
    p.setPatientName(name);
    p.setPatientSex(0);
    // A leap day, so the round trip also covers a date that exists only in some years.
    p.setDob(QStringLiteral("1980-02-29"));
    p.setHeight(172.5f);
    p.setWeight(65.5f);
    p.setVisitNum(QStringLiteral("V-0042"));
    p.setNationName(QStringLiteral("Han"));
    p.setOccupation(QStringLiteral("Teacher"));
    p.setPatientPhone(QStringLiteral("13800001234"));
    p.setRemarks(QStringLiteral("sleeps badly"));
    auto *request = new HttpUserManage;
    QSignalSpy added(request, &HttpUserManage::signal_addPatientInfoFinish);
    request->addPatientInfo(p, QString());
    if (!added.wait(5000) || !added.first().at(0).toBool())
        return PatientInfo();
    auto *query = new HttpUserManage;
    QSignalSpy found(query, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    query->queryPatientInfoListByPatientName(1, 16, name);
    if (!found.wait(5000) || !found.first().at(0).toBool())
        return PatientInfo();
    const auto list = found.first().at(4).value<QList<PatientInfo>>();
    return list.size() == 1 ? list.first() : PatientInfo();
}

// Opening a stored patient and saving it sends back every field as stored; changing one field
// changes that field alone.
void TestEditors::editPatientRoundTrip_data()
{
    // control is the object name of the widget to change and typed is the text to enter. key is
    // the form field it feeds, and sent is that field's expected value.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent");
    // With an empty key nothing is changed, and every field must come back as stored.
    QTest::newRow("untouched") << "" << "" << "" << "";
    QTest::newRow("visit number") << "editVisitNum" << "V-0099" << "visitNum" << "V-0099";
    QTest::newRow("name") << "editUserName" << "O'Brien & ünal" << "patientName" << "O'Brien & ünal";
    // The radio button needs no typed text. Switching to rbBoy must send patientSex "1".
    QTest::newRow("sex") << "rbBoy" << "" << "patientSex" << "1";
    QTest::newRow("height") << "editHeight" << "180.25" << "height" << "180.25";
    QTest::newRow("weight") << "editWeight" << "70.5" << "weight" << "70.5";
    QTest::newRow("nation") << "editNation" << "Hui" << "nationName" << "Hui";
    QTest::newRow("occupation") << "editOccupation" << "Nurse" << "occupation" << "Nurse";
    QTest::newRow("phone") << "editPhone" << "13900005678" << "patientPhone" << "13900005678";
    QTest::newRow("remarks") << "editRemarks" << "snores" << "remarks" << "snores";
}

void TestEditors::editPatientRoundTrip()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, sent);
    // The data tag makes the name unique to this row, so storedFullPatient's lookup finds exactly
    // one record.
    const QString name = QStringLiteral("Every Field ") + QString::fromLatin1(QTest::currentDataTag());
    const PatientInfo stored = storedFullPatient(name);
    QVERIFY(!stored.getPatientId().isEmpty());
    // Each field is expected exactly as stored, for example the float 172.5 sent as "172.5".
    QMap<QString, QString> expected{{"patientId", stored.getPatientId()},
                                    {"patientGroupId", sleepGroupId},
                                    {"patientName", name},
                                    {"patientSex", "0"},
                                    {"dob", "1980-02-29"},
                                    {"height", "172.5"},
                                    {"weight", "65.5"},
                                    {"visitNum", "V-0042"},
                                    {"nationName", "Han"},
                                    {"occupation", "Teacher"},
                                    {"patientPhone", "13800001234"},
                                    {"remarks", "sleeps badly"}};
    if (!key.isEmpty())
        expected[key] = sent;

    EditUser *editor = openUser(stored, false, false);
    // The stored sex of 0 must check rbGirl when the editor opens.
    QVERIFY(child<QRadioButton>(editor, "rbGirl")->isChecked());
    if (control == QLatin1String("rbBoy"))
        child<QRadioButton>(editor, "rbBoy")->setChecked(true);
    else if (control == QLatin1String("editRemarks"))
        child<QTextEdit>(editor, "editRemarks")->setPlainText(typed);
    else if (!control.isEmpty())
        child<QLineEdit>(editor, control.toLatin1().constData())->setText(typed);

    // Clearing the recorded requests makes countTo(kUpdate) == 1 mean exactly this save.
    fx.server->clearRequests();
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fx.countTo(kUpdate) == 1 && !editor->isSaving(), 5000);
    // On failure the message shows the first notice's text. value(0) gives an empty Notice when
    // there is none.
    QVERIFY2(notices.isEmpty(), qPrintable(notices.value(0).text));
    const Params params = formPairs(fx.last(kUpdate).body);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(value(params, it.key()), it.value());
}

// The editor is filled with valid values and then only the birthday is cleared, so the birthday
// alone can cause the refusal.
void TestEditors::clearedBirthdayIsRefused()
{
    EditUser *editor = openUser(PatientInfo(), true, false);
    fillValidForm(editor);
    child<DateCalendar>(editor, "dateWidget")->slot_delBtnClick();
    const int before = fx.countTo(kAdd);
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    // The refusal shows up immediately after the click, before any answer could arrive, so it is
    // decided inside the editor.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, QStringLiteral("patientDobEmpty"));
    QCOMPARE(notices.first().type, 1);
    // The short wait gives a request that should not have been sent the chance to reach the
    // service before the count is compared.
    QTest::qWait(50);
    QCOMPARE(fx.countTo(kAdd), before);
    QVERIFY(editor->isVisible());
}

// The birthday's calendar opens where it covers no button of the editor: a click on Save while it
// is open saves (closing the calendar on the way) and picks no day.
void TestEditors::calendarLeavesSaveFree()
{
    EditUser *editor = openUser(PatientInfo(), true, false);
    // Screen positions read by mapToGlobal are meaningful only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    fillValidForm(editor);
    auto *calendar = child<DateCalendar>(editor, "dateWidget");
    // The popup is the top-level window that holds the calendar of the QDateEdit inside the date
    // widget.
    QWidget *popup = calendar->findChild<QDateEdit *>()->calendarWidget()->window();
    QTest::mouseClick(calendar->findChild<QLineEdit *>(QStringLiteral("lineEdit")), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    // Each visible button outside the date widget is checked against the popup frame. A failure
    // names the button that is covered.
    for (QPushButton *button : editor->findChildren<QPushButton *>()) {
        if (!button->isVisible() || calendar->isAncestorOf(button))
            continue;
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(!popup->frameGeometry().intersects(area), qPrintable(button->objectName()));
    }

    auto *save = child<QPushButton>(editor, "btnSave");
    const int before = fx.countTo(kAdd);
    // The open calendar holds the mouse: the click on Save reaches it first.
    const QPoint at = popup->mapFromGlobal(save->mapToGlobal(save->rect().center()));
    // The point is Save's centre converted into popup coordinates, and the click is sent to the
    // popup.
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!popup->isVisible());
    // The date entered earlier stays, which shows that the click picked no day.
    QCOMPARE(calendar->getDateText(), QStringLiteral("1970-05-06"));
    // The add goes out only after the popup has closed, so the count is polled rather than read
    // once.
    QTRY_COMPARE(fx.countTo(kAdd), before + 1);
    QCOMPARE(value(formPairs(fx.last(kAdd).body), "dob"), QStringLiteral("1970-05-06"));
}

void TestEditors::refusedSaveKeepsTheEditorOpen_data()
{
    // fault chooses how the service answers the save. isAdd chooses between the add path and the
    // update path.
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("isAdd");
    QTest::newRow("add refused by the service") << Refused500 << true;
    QTest::newRow("add answered by http 500") << Http500 << true;
    QTest::newRow("add answered without a status") << NoStatus << true;
    QTest::newRow("update refused by the service") << Refused500 << false;
}

void TestEditors::refusedSaveKeepsTheEditorOpen()
{
    QFETCH(FaultKind, fault);
    QFETCH(bool, isAdd);
    const char *path = isAdd ? kAdd : kUpdate;
    fx.inject(path, fault);
    // For an update the first Sleep clinic patient is opened. fillValidForm then overwrites its
    // fields, so the kept-field checks below hold in both modes.
    EditUser *editor = openUser(isAdd ? PatientInfo() : patientOf(sleepGroupId), isAdd, false);
    QSignalSpy saved(editor, SIGNAL(signal_addUserSuccess(QString, QString)));
    fillValidForm(editor);
    auto *save = child<QPushButton>(editor, "btnSave");

    QTest::mouseClick(save, Qt::LeftButton);
    // The notice arrives only after the service answers, so the test waits up to 5 s for it.
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
    QCOMPARE(notices.first().text, QStringLiteral("saveUnSucess"));
    QCOMPARE(notices.first().type, 1);
    QCOMPARE(saved.count(), 0);
    QVERIFY(editor->isVisible());
    // Save is enabled again and every entered field keeps its value, so the user can retry without
    // typing anything again.
    QVERIFY(save->isEnabled());
    QCOMPARE(child<QLineEdit>(editor, "editUserName")->text(), QStringLiteral("测试 Patient"));
    QCOMPARE(child<QLineEdit>(editor, "editHeight")->text(), QStringLiteral("170.5"));
    QVERIFY(child<QRadioButton>(editor, "rbGirl")->isChecked());

    // The next try goes out again and saves.
    QTest::mouseClick(save, Qt::LeftButton);
    // The second click is answered normally, as the signal shows.
    QVERIFY(waitOnce(saved));
    QVERIFY(!editor->isVisible());
}

void TestEditors::saveIsDisabledWhileItsRequestIsOut()
{
    // A delayed answer keeps the request out for 400 ms. That leaves time to click again while it
    // is pending.
    fx.server->injectFault(kAdd, delayed(400));
    EditUser *editor = openUser(PatientInfo(), true, false);
    QSignalSpy saved(editor, SIGNAL(signal_addUserSuccess(QString, QString)));
    fillValidForm(editor);
    auto *save = child<QPushButton>(editor, "btnSave");
    const int before = fx.countTo(kAdd);

    QTest::mouseClick(save, Qt::LeftButton);
    // The button is disabled during the click itself, before any answer, and Qt ignores mouse
    // clicks on a disabled button.
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    editor->solt_onSaveClicked();   // a double click that reaches the slot sends nothing either
    QVERIFY(waitOnce(saved));
    // Two clicks and one direct slot call still produce exactly one request.
    QCOMPARE(fx.countTo(kAdd) - before, 1);
}

void TestEditors::saveWithoutGroupIsRefused()
{
    // With no page list for an ordinary account and no group id on the record, the selector has
    // nothing to choose.
    glo_groupList.clear();
    EditUser *editor = openUser(PatientInfo(), true, false);
    fillValidForm(editor);
    const int before = fx.countTo(kAdd);
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, QStringLiteral("pleaseChooseGroup"));
    QTest::qWait(50);
    QCOMPARE(fx.countTo(kAdd), before);
    QVERIFY(editor->isVisible());
    // A refusal made inside the editor leaves Save enabled, and no request is counted.
    QVERIFY(child<QPushButton>(editor, "btnSave")->isEnabled());
}

void TestEditors::editorFreesItselfAfterItsLastAnswer()
{
    // The user closes the dialog while its save is out: the answer is still reported, and then the
    // editor goes.
    fx.server->injectFault(kAdd, delayed(300));
    // The QPointer turns null when the editor deletes itself, and the final check relies on that.
    QPointer<EditUser> editor = new EditUser;
    QSignalSpy saved(editor.data(), SIGNAL(signal_addUserSuccess(QString, QString)));
    // The lambda is queued with the editor as its context. Qt drops it if the editor is gone
    // before the event loop reaches it.
    QTimer::singleShot(0, editor.data(), [&]() {
        fillValidForm(editor);
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
        editor->solt_onCloseClicked();
    });
    editor->showDialog(PatientInfo(), QStringLiteral("addUser"), true, false);
    // The editor still exists when showDialog returns, because its save is still waiting for an
    // answer.
    QVERIFY(editor);
    QVERIFY(saved.wait(5000));
    // After the answer has been reported, the editor must delete itself within 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(!editor, 2000);
}

// ---- groups ----

void TestEditors::addGroup_data()
{
    // name is typed into the box and fault chooses the service's answer. sends and saved say
    // whether a request goes out and whether the success signals fire. notice and type describe
    // the expected message box.
    QTest::addColumn<QString>("name");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("notice");   // empty: none
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("open");        // the dialog stays open afterwards

    QTest::newRow("saved") << "Night shift" << NoFault << true << true << "" << 0 << false;
    // The name is sent with its surrounding blanks, since the body must equal "  Weekend  "
    // exactly.
    QTest::newRow("blanks at the ends are sent") << "  Weekend  " << NoFault << true << true << "" << 0 << false;
    // The service answers that the name exists. The notice has type 0 and the dialog closes.
    QTest::newRow("name exists") << "Sleep clinic" << NoFault << true << false << "groupExits" << 0 << false;
    QTest::newRow("too many groups") << "One more" << TooManyGroups << true << false << "groupMoreThanLimits" << 0
                                     << false;
    // Every other answer status, and an HTTP 500, gives a type 1 notice and keeps the dialog open.
    QTest::newRow("other status") << "Refused" << Refused500 << true << false << "saveUnSucess" << 1 << true;
    QTest::newRow("http 500") << "Broken" << Http500 << true << false << "saveUnSucess" << 1 << true;
    // From here down the editor refuses the name itself, so no request reaches the service.
    QTest::newRow("empty") << "" << NoFault << false << false << "groupNameEmpty" << 1 << true;
    // The refusal says the limit.
    QTest::newRow("21 characters") << QString(21, QLatin1Char('x')) << NoFault << false << false
                                   << "The name is too long: at most 20 characters." << 1 << true;
    // The reserved name is recognised regardless of leading blanks and capital letters.
    QTest::newRow("reserved, spaced and capitalised") << " Default Group" << NoFault << false << false
                                                      << "groupExits" << 0 << true;
    QTest::newRow("reserved in chinese") << "默认 分组" << NoFault << false << false << "groupExits" << 0 << true;
}

void TestEditors::addGroup()
{
    QFETCH(QString, name);
    QFETCH(FaultKind, fault);
    QFETCH(bool, sends);
    QFETCH(bool, saved);
    QFETCH(QString, notice);
    QFETCH(int, type);
    QFETCH(bool, open);

    fx.inject(kGroupAdd, fault);
    auto *editor = new EditGroup;
    opened << editor;
    editor->prepareDialog(PatientGroup(), QStringLiteral("addGroup"), true, false);
    editor->show();
    QSignalSpy oneArgument(editor, SIGNAL(signal_addGroupSuccess(PatientGroup)));
    QSignalSpy full(editor, SIGNAL(signal_addGroupSuccess(PatientGroup, QString)));
    child<QLineEdit>(editor, "editGroupName")->setText(name);
    const int before = fx.countTo(kGroupAdd);

    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    // The wait on isSaving applies only when a request went out. Rows refused inside the editor
    // have nothing to wait for.
    if (sends)
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isSaving(), 5000);
    // The short wait lets queued signals land before the counts are read.
    QTest::qWait(20);
    QCOMPARE(fx.countTo(kGroupAdd) - before, sends ? 1 : 0);
    QCOMPARE(full.count(), saved ? 1 : 0);
    QCOMPARE(oneArgument.count(), saved ? 1 : 0);
    if (saved) {
        // The signal's group carries the new id from the service and the name exactly as typed,
        // and it is not the system group.
        const auto group = full.first().at(0).value<PatientGroup>();
        QVERIFY(!group.getPatientGroupId().isEmpty());
        QCOMPARE(group.getPatientGroupName(), name);
        QVERIFY(!group.isSystem());
        QCOMPARE(full.first().at(1).toString(), QString());
        QCOMPARE(value(formPairs(fx.last(kGroupAdd).body), "patientGroupName"), name);
    }
    if (notice.isEmpty()) {
        QVERIFY(notices.isEmpty());
    } else {
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().text, notice);
        QCOMPARE(notices.first().type, type);
    }
    QCOMPARE(editor->isVisible(), open);
    // Save is enabled after every outcome, so each case can be retried.
    QVERIFY(child<QPushButton>(editor, "btnSave")->isEnabled());
    // A dialog that stays open keeps the typed name.
    if (open)
        QCOMPARE(child<QLineEdit>(editor, "editGroupName")->text(), name);
}

void TestEditors::renameGroup_data()
{
    // newName is typed over the old name. saved says whether signal_updateGroupSuccess fires,
    // notice is the expected message or empty, and open says whether the dialog stays open.
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("open");

    QTest::newRow("saved") << "Renamed ward" << true << "" << false;
    // The service refuses a name that another group uses, and the dialog closes. A reserved name
    // is refused inside the editor, and the dialog stays open.
    QTest::newRow("name of another group") << "Sleep clinic" << false << "groupExits" << false;
    QTest::newRow("reserved") << "DefaultGroup" << false << "groupExits" << true;
}

void TestEditors::renameGroup()
{
    QFETCH(QString, newName);
    QFETCH(bool, saved);
    QFETCH(QString, notice);
    QFETCH(bool, open);

    // A group of this test's own to rename.
    auto *add = new HttpUserGroupManage;
    QSignalSpy added(add, &HttpUserGroupManage::signal_addPatientGroupFinish);
    PatientGroup fresh;
    // The name is cut to the 20-character limit shown by the addGroup rows. For example, "Ward
    // name of another group" (26 characters) becomes "Ward name of another".
    fresh.setPatientGroupName(QStringLiteral("Ward %1").arg(QTest::currentDataTag()).left(20));
    add->addPatientGroup(fresh, QString());
    QVERIFY(added.wait(5000));
    // Argument 1 is the answer status and argument 2 is the new group's id, which the rename
    // needs.
    QCOMPARE(added.first().at(1).toInt(), 200);
    fresh.setPatientGroupId(added.first().at(2).toString());

    auto *editor = new EditGroup;
    opened << editor;
    // Opened in the "rename" mode with isAdd false, so the save goes to the update path.
    editor->prepareDialog(fresh, QStringLiteral("rename"), false, false);
    editor->show();
    QCOMPARE(child<QLineEdit>(editor, "editGroupName")->text(), fresh.getPatientGroupName());
    QSignalSpy updated(editor, SIGNAL(signal_updateGroupSuccess(PatientGroup)));
    child<QLineEdit>(editor, "editGroupName")->setText(newName);
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isSaving(), 5000);
    QTest::qWait(20);

    QCOMPARE(updated.count(), saved ? 1 : 0);
    if (saved) {
        const auto group = updated.first().at(0).value<PatientGroup>();
        // The renamed group keeps its id and takes the new name. The update body carries the same
        // id.
        QCOMPARE(group.getPatientGroupId(), fresh.getPatientGroupId());
        QCOMPARE(group.getPatientGroupName(), newName);
        const Params sent = formPairs(fx.last(kGroupUpdate).body);
        QCOMPARE(value(sent, "patientGroupId"), fresh.getPatientGroupId());
    }
    if (notice.isEmpty()) {
        QVERIFY(notices.isEmpty());
    } else {
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().text, notice);
    }
    QCOMPARE(editor->isVisible(), open);
}

void TestEditors::failedGroupSaveCanBeSentAgain()
{
    // An HTTP 500 answer delayed by 300 ms keeps the first save pending long enough to try a
    // second one.
    standin::Fault slowFailure = httpStatus(500);
    slowFailure.delayMs = 300;
    fx.server->injectFault(kGroupAdd, slowFailure);
    auto *editor = new EditGroup;
    opened << editor;
    editor->prepareDialog(PatientGroup(), QStringLiteral("addGroup"), true, false);
    editor->show();
    QSignalSpy full(editor, SIGNAL(signal_addGroupSuccess(PatientGroup, QString)));
    child<QLineEdit>(editor, "editGroupName")->setText(QStringLiteral("Second try"));
    auto *save = child<QPushButton>(editor, "btnSave");
    const int before = fx.countTo(kGroupAdd);

    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    // This direct slot call checks the guard itself, not only the disabled button.
    editor->solt_onSaveClicked();   // a second click while the first is out sends nothing
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
    QCOMPARE(notices.first().text, QStringLiteral("saveUnSucess"));
    QVERIFY(editor->isVisible());
    QVERIFY(save->isEnabled());
    // The failure re-enables Save. Only the first of the two attempts reached the service.
    QCOMPARE(fx.countTo(kGroupAdd) - before, 1);

    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(waitOnce(full));
    // The retry is the second request in total and succeeds, and the dialog closes.
    QCOMPARE(fx.countTo(kGroupAdd) - before, 2);
    QVERIFY(!editor->isVisible());
}

// Creates the application object and runs every private slot of TestEditors in order.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
