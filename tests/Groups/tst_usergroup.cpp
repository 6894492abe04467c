// The patient group block against the stand-in service: paging ten a page, opening and closing,
// the group menu, member moves and deletes, and group deletion, including refusals.

#include "GroupTestSupport.h"

#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/UserGroupForm.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

using namespace reqtest;
using namespace grouptest;

// Each private slot runs as one Qt test. init and cleanup wrap every one of them, so each test
// starts with the block globals reset, fresh recorded answers and no injected faults, and the
// blocks it made are deleted afterwards.
class TestUserGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pagesThroughTwentyThreeMembers();
    void tenMembersMakeOnePage();
    void emptyGroupOpensToItsTitle();
    void reopeningAsksTheLastPageShown();
    void titleAndMenuOfTheSystemGroup();
    void menuOfAnOwnGroup();
    void failedQueryLeavesTheBlockAsItWas();
    void deletingTheLastMemberOfTheLastPageShowsThePageBefore();
    void refusedMemberDeleteKeepsThePatient_data();
    void refusedMemberDeleteKeepsThePatient();
    void moveThroughTheMenu();
    void refusedMoveKeepsThePatientInItsGroup_data();
    void refusedMoveKeepsThePatientInItsGroup();
    void editedMemberReportsAMoveOnlyIntoAnotherGroup();
    void deletingTheGroup();
    void confirmBoxesNameTheirSubjectApart_data();
    void confirmBoxesNameTheirSubjectApart();
    void refusedOrCancelledGroupDeleteKeepsTheGroup_data();
    void refusedOrCancelledGroupDeleteKeepsTheGroup();

private:
    // A block of the signed-in account's group, shown so that its title row has its place.
    CUserGroup *makeBlock(const PatientGroup &group);
    PatientGroup groupNamed(const QString &name);
    // Opens the block and waits for its first page.
    bool openAndWait(CUserGroup *block);
    QPoint rowCentre(CUserGroup *block, int row) const;
    QStandardItemModel *rows(CUserGroup *block) const;

    Fixture fx;
    // Records every message box and menu the block would show, and supplies the menu entry to pick
    // (choose) and the box result (boxAnswer).
    Answers answers;
    // Every block a test made; the test owns them until cleanup deletes them.
    QList<CUserGroup *> m_blocks;
};

// Seeds the groups once for the whole run. Twenty-three members page as 10, 10 and 3. Ten fills
// exactly one page. Eleven spills a single member onto a second page. Empty has none. A failed
// addGroup shows as an empty id, so the check on Empty stops the run before any test uses a
// missing group.
void TestUserGroup::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    const QString paging = addGroup(QStringLiteral("Paging"));
    const QString ten = addGroup(QStringLiteral("Ten"));
    const QString eleven = addGroup(QStringLiteral("Eleven"));
    QVERIFY(!addGroup(QStringLiteral("Empty")).isEmpty());
    QVERIFY(addPatients(paging, 23, QStringLiteral("Pager ")));
    QVERIFY(addPatients(ten, 10, QStringLiteral("Ten ")));
    QVERIFY(addPatients(eleven, 11, QStringLiteral("Eleven ")));
}

// Resets the globals the block reads, so state one test set cannot leak into the next. The
// recorder is cleared and installed so boxes and menus are captured rather than shown. Faults are
// cleared so an injected fault only hits the test that set it.
void TestUserGroup::init()
{
    glo_isParent = QStringLiteral("0");
    glo_groupList.clear();
    glo_accountGroup.clear();
    answers.clear();
    answers.install();
    fx.server->clearFaults();
}

// Deletes each block the test made before removing the recorder, so a block still open cannot show
// pages in a later test.
void TestUserGroup::cleanup()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
    Answers::uninstall();
    // Let late answers of this test land before the next one starts.
    QTest::qWait(50);
}

void TestUserGroup::cleanupTestCase()
{
    fx.server->stop();
}

// Looks the name up in the groups the service lists for the signed-in account. When nothing
// matches it returns a default group, so a misspelt name gives an empty block rather than an
// immediate failure.
PatientGroup TestUserGroup::groupNamed(const QString &name)
{
    for (const PatientGroup &g : groupsOf(QString()))
        if (g.getPatientGroupName() == name)
            return g;
    return PatientGroup();
}

// The block goes into m_blocks before anything can fail, so cleanup always deletes it. The fixed
// width keeps row and title geometry stable for the clicks. A window that never shows only warns
// here; later checks then fail.
CUserGroup *TestUserGroup::makeBlock(const PatientGroup &group)
{
    auto *block = new CUserGroup;
    m_blocks.append(block);
    block->setPatientGroup(group);
    block->setFixedWidth(400);
    block->show();
    if (!QTest::qWaitForWindowExposed(block))
        qWarning("block not shown");
    return block;
}

// Calls the same slot a click on the title row triggers. It returns false if the pager has not
// appeared within five seconds.
bool TestUserGroup::openAndWait(CUserGroup *block)
{
    block->slot_expandOrContractList();
    // The list shows at once, empty under the busy sign; the pager comes with the members.
    return QTest::qWaitFor([block] { return block->form()->pageWidget->isVisible(); }, 5000);
}

QStandardItemModel *TestUserGroup::rows(CUserGroup *block) const
{
    return block->memberList()->itemModel();
}

// Gives the point in the list viewport's coordinates, which is why callers release the button on
// memberList()->viewport() rather than on the list itself.
QPoint TestUserGroup::rowCentre(CUserGroup *block, int row) const
{
    return block->memberList()->visualRect(rows(block)->index(row, 0)).center();
}

void TestUserGroup::pagesThroughTwentyThreeMembers()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Paging")));
    const Ui_UserGrouptWidget *ui = block->form();
    QVERIFY(!ui->pageWidget->isVisible());
    // Closed, the block is only its 30 px title row and the pager is hidden.
    QCOMPARE(block->height(), 30);

    QVERIFY(openAndWait(block));
    QCOMPARE(ui->lbPageInfo->text(), QStringLiteral("1/3"));
    QCOMPARE(ui->lbTotalNum->text(), QStringLiteral("23"));
    QVERIFY(!ui->previousPageBtn->isEnabled());
    QVERIFY(ui->nextPageBtn->isEnabled());
    QCOMPARE(rows(block)->rowCount(), 10);
    // Ten rows of 45 px make a 452 px list with its 2 px frame. The block adds 30 and 24 around
    // it: 450 + 56 = 506.
    QCOMPARE(block->height(), 450 + 30 + 24 + 2);
    QCOMPARE(block->memberList()->height(), 45 * 10 + 2);

    ui->nextPageBtn->click();
    QTRY_COMPARE(ui->lbPageInfo->text(), QStringLiteral("2/3"));
    QVERIFY(ui->previousPageBtn->isEnabled());
    ui->nextPageBtn->click();
    QTRY_COMPARE(ui->lbPageInfo->text(), QStringLiteral("3/3"));
    QCOMPARE(rows(block)->rowCount(), 3);
    QVERIFY(!ui->nextPageBtn->isEnabled());
    // Three rows give 135 + 56 = 191 px. The first row is member 21, because pages one and two
    // held 1 to 20.
    QCOMPARE(block->height(), 135 + 30 + 24 + 2);
    QCOMPARE(rows(block)->item(0)->data(CUserGroupListView::PatientNameRole).toString(), QStringLiteral("Pager 21"));

    // Past the last page nothing is asked.
    const int asked = fx.countTo(kByGroup);
    // Calling the slot directly bypasses the disabled button, so this checks the slot itself
    // refuses to ask for page 4.
    block->slot_nextPageBtnClicked();
    QTest::qWait(100);
    QCOMPARE(fx.countTo(kByGroup), asked);

    ui->previousPageBtn->click();
    QTRY_COMPARE(ui->lbPageInfo->text(), QStringLiteral("2/3"));
    // Going back asks the service again, and every query asks for ten members a page.
    QCOMPARE(reqtest::value(formPairs(fx.last(kByGroup).body), QStringLiteral("pageSize")), QStringLiteral("10"));
}

// Ten members is the boundary case: exactly one page, with both pager buttons disabled.
void TestUserGroup::tenMembersMakeOnePage()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QVERIFY(openAndWait(block));
    QCOMPARE(block->form()->lbPageInfo->text(), QStringLiteral("1/1"));
    QVERIFY(!block->form()->previousPageBtn->isEnabled());
    QVERIFY(!block->form()->nextPageBtn->isEnabled());
    QCOMPARE(rows(block)->rowCount(), 10);
}

void TestUserGroup::emptyGroupOpensToItsTitle()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Empty")));
    // An empty group still sends one member query when opened.
    const int before = fx.countTo(kByGroup);
    block->slot_expandOrContractList();
    QTRY_COMPARE(fx.countTo(kByGroup), before + 1);
    QTest::qWait(100);
    // The block counts as open and shows the expanded icon, but with no members the list stays
    // hidden. The height stays 30 and no message box reports the empty answer.
    QVERIFY(block->isExpanded());
    QVERIFY(block->form()->btnExpand->styleSheet().contains(QLatin1String("expand.png")));
    QVERIFY(!block->form()->listView->isVisible());
    QCOMPARE(block->height(), 30);
    QVERIFY(answers.messages.isEmpty());

    // A click on the title row closes it; another opens it and asks again.
    releaseAt(block, Qt::LeftButton, block->form()->itemTitle->geometry().center());
    QVERIFY(!block->isExpanded());
    QVERIFY(block->form()->btnExpand->styleSheet().contains(QLatin1String("packup.png")));
    releaseAt(block, Qt::LeftButton, block->form()->itemTitle->geometry().center());
    QVERIFY(block->isExpanded());
    QTRY_COMPARE(fx.countTo(kByGroup), before + 2);
}

// Closing keeps the current page. Reopening therefore asks for pageNum 2, not 1, and the pager
// still reads 2/3.
void TestUserGroup::reopeningAsksTheLastPageShown()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Paging")));
    QVERIFY(openAndWait(block));
    block->form()->nextPageBtn->click();
    QTRY_COMPARE(block->currentPage(), 2);
    block->slot_expandOrContractList();
    QVERIFY(!block->form()->listView->isVisible());
    QCOMPARE(block->height(), 30);
    QVERIFY(openAndWait(block));
    QCOMPARE(reqtest::value(formPairs(fx.last(kByGroup).body), QStringLiteral("pageNum")), QStringLiteral("2"));
    QCOMPARE(block->form()->lbPageInfo->text(), QStringLiteral("2/3"));
}

// The default group, first in the service's list, is renamed locally to show that the title reads
// "defaultGroup" whatever name the record carries. The id label holds the group id but stays
// hidden.
void TestUserGroup::titleAndMenuOfTheSystemGroup()
{
    PatientGroup def = groupsOf(QString()).value(0);
    QVERIFY(def.isSystem());
    def.setPatientGroupName(QStringLiteral("server's own name"));
    CUserGroup *block = makeBlock(def);
    QCOMPARE(block->form()->lbGroupName->text(), QStringLiteral("defaultGroup"));
    QCOMPARE(block->form()->lbGroupId->text(), def.getPatientGroupId());
    QVERIFY(!block->form()->lbGroupId->isVisible());

    releaseAt(block, Qt::RightButton, block->form()->itemTitle->geometry().center());
    QCOMPARE(answers.menus.size(), 1);
    // The default group's menu lacks rename and deleteGroup; only adding is offered.
    QCOMPARE(answers.menus.first(), (QStringList{"addGroup", "addUser"}));
    // The right button does not open the block.
    QVERIFY(!block->isExpanded());
}

// An own group keeps its own name in the title. Its menu puts rename and deleteGroup before the
// two add entries.
void TestUserGroup::menuOfAnOwnGroup()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QCOMPARE(block->form()->lbGroupName->text(), QStringLiteral("Ten"));
    releaseAt(block, Qt::RightButton, block->form()->itemTitle->geometry().center());
    QCOMPARE(answers.menus.value(0), (QStringList{"rename", "deleteGroup", "addGroup", "addUser"}));
    // Below the title row the right button opens nothing.
    releaseAt(block, Qt::RightButton, QPoint(5, block->form()->itemTitle->geometry().bottom() + 4));
    QCOMPARE(answers.menus.size(), 1);
}

// A 500 on the member query brings one warning box. The rows, the page label and the visible list
// all stay as the previous answer left them.
void TestUserGroup::failedQueryLeavesTheBlockAsItWas()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QVERIFY(openAndWait(block));
    fx.inject(kByGroup, Http500);
    block->refreshMembers();
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("notice"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("httpGetError"));
    QCOMPARE(answers.messages.first().type, int(MyMessageBox::Warning));
    QCOMPARE(rows(block)->rowCount(), 10);
    QCOMPARE(block->form()->lbPageInfo->text(), QStringLiteral("1/1"));
    QVERIFY(block->form()->listView->isVisible());
}

// Eleven leaves one member, "Eleven 11", alone on page 2. Deleting it empties that page, so the
// block falls back to page 1 and shows its ten rows. The service also ends with ten.
void TestUserGroup::deletingTheLastMemberOfTheLastPageShowsThePageBefore()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Eleven")));
    QVERIFY(openAndWait(block));
    block->form()->nextPageBtn->click();
    QTRY_COMPARE(block->form()->lbPageInfo->text(), QStringLiteral("2/2"));
    QCOMPARE(rows(block)->rowCount(), 1);

    answers.choose = QStringLiteral("deleteUser");
    releaseAt(block->memberList()->viewport(), Qt::RightButton, rowCentre(block, 0));
    QCOMPARE(answers.messages.value(0).text, QStringLiteral("Confirm deletion: Eleven 11"));
    // The confirmation is a question box naming the patient; the recorder's answer lets the delete
    // proceed.
    QCOMPARE(answers.messages.value(0).type, int(MyMessageBox::Question));

    QTRY_COMPARE(block->form()->lbPageInfo->text(), QStringLiteral("1/1"));
    QCOMPARE(rows(block)->rowCount(), 10);
    QVERIFY(block->form()->listView->isVisible());
    QCOMPARE(block->currentPage(), 1);
    QCOMPARE(membersOf(block->groupId()).size(), 10);
}

// Both a refusal in the service's answer and a plain server error must be handled the same way.
void TestUserGroup::refusedMemberDeleteKeepsThePatient_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("refused by the service") << int(Refused500);
    QTest::newRow("server error") << int(Http500);
}

// A refused delete brings a second box after the confirmation, titled deleteUser. No new member
// query follows, and the service still holds the patient.
void TestUserGroup::refusedMemberDeleteKeepsThePatient()
{
    QFETCH(int, fault);
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QVERIFY(openAndWait(block));
    const QString name = rows(block)->item(0)->data(CUserGroupListView::PatientNameRole).toString();
    const int queries = fx.countTo(kByGroup);
    fx.inject(kDelete, FaultKind(fault));

    answers.choose = QStringLiteral("deleteUser");
    releaseAt(block->memberList()->viewport(), Qt::RightButton, rowCentre(block, 0));
    QTRY_COMPARE(answers.messages.size(), 2);
    QCOMPARE(answers.messages.at(1).title, QStringLiteral("deleteUser"));
    QCOMPARE(answers.messages.at(1).text, QStringLiteral("deleteFailed"));
    QCOMPARE(answers.messages.at(1).type, int(MyMessageBox::Warning));
    QTest::qWait(100);
    QCOMPARE(fx.countTo(kByGroup), queries);
    QVERIFY(namesOf(membersOf(block->groupId())).contains(name));
}

// Moves the first member of the demo group "Sleep clinic" to "Cardiology" by picking that group's
// name in the row's menu. init cleared glo_groupList, so it is filled with the account's groups
// before the menu opens.
void TestUserGroup::moveThroughTheMenu()
{
    const QList<PatientGroup> groups = groupsOf(QString());
    glo_groupList = groups;
    const PatientGroup from = groupNamed(QStringLiteral("Sleep clinic"));
    const PatientGroup to = groupNamed(QStringLiteral("Cardiology"));
    CUserGroup *block = makeBlock(from);
    QVERIFY(openAndWait(block));
    const int before = rows(block)->rowCount();
    const QString movedName = rows(block)->item(0)->data(CUserGroupListView::PatientNameRole).toString();
    // The move signal carries the id of the group the patient went to.
    QSignalSpy moved(block, &CUserGroup::signal_userMoveSuccess);

    answers.choose = QStringLiteral("Cardiology");
    releaseAt(block->memberList()->viewport(), Qt::RightButton, rowCentre(block, 0));
    // The submenu offers every other group of the account, never the patient's own.
    QVERIFY(!answers.menus.isEmpty());
    QTRY_COMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toString(), to.getPatientGroupId());
    QTRY_COMPARE(rows(block)->rowCount(), before - 1);
    QVERIFY(namesOf(membersOf(to.getPatientGroupId())).contains(movedName));
    QVERIFY(!namesOf(membersOf(from.getPatientGroupId())).contains(movedName));
    // The update request sent to the service names the target group in patientGroupId.
    QCOMPARE(reqtest::value(formPairs(fx.last(kUpdate).body), QStringLiteral("patientGroupId")), to.getPatientGroupId());

    // And back, so that the other tests see the demo groups as seeded.
    const PatientInfo back = [&] {
        for (const PatientInfo &p : membersOf(to.getPatientGroupId()))
            if (p.getPatientName() == movedName)
                return p;
        return PatientInfo();
    }();
    PatientInfo home = back;
    home.setPatientGroupId(from.getPatientGroupId());
    // The move back goes straight through a request object and waits up to five seconds for its
    // finish signal, without any block.
    auto *r = new HttpUserManage;
    QSignalSpy saved(r, &HttpUserManage::signal_updatePatientInfoFinish);
    r->updatePatientInfo(home, QString());
    QVERIFY(saved.wait(5000));
}

// Adds an answer the block cannot parse to the two refusal kinds.
void TestUserGroup::refusedMoveKeepsThePatientInItsGroup_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("refused by the service") << int(Refused500);
    QTest::newRow("server error") << int(Http500);
    QTest::newRow("unreadable answer") << int(NotJson);
}

// Any failed move brings one warning titled editUser. There is no move signal, no new member
// query, and the service keeps the patient in Sleep clinic.
void TestUserGroup::refusedMoveKeepsThePatientInItsGroup()
{
    QFETCH(int, fault);
    glo_groupList = groupsOf(QString());
    const PatientGroup from = groupNamed(QStringLiteral("Sleep clinic"));
    CUserGroup *block = makeBlock(from);
    QVERIFY(openAndWait(block));
    const QString name = rows(block)->item(0)->data(CUserGroupListView::PatientNameRole).toString();
    QSignalSpy moved(block, &CUserGroup::signal_userMoveSuccess);
    const int queries = fx.countTo(kByGroup);
    fx.inject(kUpdate, FaultKind(fault));

    answers.choose = QStringLiteral("Follow-up");
    releaseAt(block->memberList()->viewport(), Qt::RightButton, rowCentre(block, 0));
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first().title, QStringLiteral("editUser"));
    QCOMPARE(answers.messages.first().text, QStringLiteral("moveFailed"));
    QCOMPARE(answers.messages.first().type, int(MyMessageBox::Warning));
    QTest::qWait(100);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(fx.countTo(kByGroup), queries);
    QVERIFY(namesOf(membersOf(from.getPatientGroupId())).contains(name));
    // The held record still names the group the service keeps the patient in.
    QCOMPARE(block->memberList()->currentPatient().getPatientGroupId(), from.getPatientGroupId());
}

// Emitting the list's update signal stands in for a finished member edit. The block asks for its
// members again either way. It reports a move only when the id differs from its own, and passes
// that id on.
void TestUserGroup::editedMemberReportsAMoveOnlyIntoAnotherGroup()
{
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QVERIFY(openAndWait(block));
    QSignalSpy moved(block, &CUserGroup::signal_userMoveSuccess);
    const int queries = fx.countTo(kByGroup);

    emit block->memberList()->signal_updataSucess(block->groupId());
    QTRY_COMPARE(fx.countTo(kByGroup), queries + 1);
    QCOMPARE(moved.count(), 0);

    emit block->memberList()->signal_updataSucess(QStringLiteral("another-group"));
    QTRY_COMPARE(fx.countTo(kByGroup), queries + 2);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toString(), QStringLiteral("another-group"));
}

// A name that looks like markup and carries "&" is quoted after the sentence as it was typed.
void TestUserGroup::confirmBoxesNameTheirSubjectApart_data()
{
    // subject is the menu entry picked. groupName is the group the block shows. expected is the
    // whole confirmation text.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<QString>("expected");
    // The patient's name is the prefix below plus its number, 1.
    QTest::newRow("patient") << "deleteUser" << "Markup patients"
                             << "Confirm deletion: O'Brien <i>x</i> & ünal 1";
    // For a group the text first warns that its members go to the default group, then quotes the
    // name with a closing question mark.
    QTest::newRow("group") << "deleteGroup" << "O'B <i>x</i> & ü"
                           << "Members will move to the default group\nConfirm deletion: O'B <i>x</i> & ü?";
}

// Each row adds its own group with one patient. A patient subject opens the block and right-clicks
// the row. A group subject opens the title menu directly. The text is compared whole, so any
// escaping or dropped "<", "&" or "ü" fails.
void TestUserGroup::confirmBoxesNameTheirSubjectApart()
{
    QFETCH(QString, subject);
    QFETCH(QString, groupName);
    QFETCH(QString, expected);
    const QString id = addGroup(groupName);
    QVERIFY(!id.isEmpty());
    QVERIFY(addPatients(id, 1, QStringLiteral("O'Brien <i>x</i> & ünal ")));
    CUserGroup *block = makeBlock(groupNamed(groupName));
    answers.choose = subject;
    if (subject == QLatin1String("deleteUser")) {
        QVERIFY(openAndWait(block));
        releaseAt(block->memberList()->viewport(), Qt::RightButton, rowCentre(block, 0));
    } else {
        block->showGroupMenu();
    }
    QCOMPARE(answers.messages.value(0).title, subject);
    QCOMPARE(answers.messages.value(0).text, expected);
}

// Confirming the delete sends it. The signal carries the deleted group's record with its id and
// name, and it is not the system group. Afterwards the service no longer lists the group.
void TestUserGroup::deletingTheGroup()
{
    const QString id = addGroup(QStringLiteral("To delete"));
    QVERIFY(addPatients(id, 2, QStringLiteral("Leaving ")));
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("To delete")));
    QSignalSpy deleted(block, &CUserGroup::signal_deleteGroupSucess);

    answers.choose = QStringLiteral("deleteGroup");
    block->showGroupMenu();
    QCOMPARE(answers.messages.value(0).title, QStringLiteral("deleteGroup"));
    QCOMPARE(answers.messages.value(0).text,
             QStringLiteral("Members will move to the default group\nConfirm deletion: To delete?"));
    QTRY_COMPARE(deleted.count(), 1);
    const PatientGroup gone = deleted.first().at(0).value<PatientGroup>();
    QCOMPARE(gone.getPatientGroupId(), id);
    QCOMPARE(gone.getPatientGroupName(), QStringLiteral("To delete"));
    QVERIFY(!gone.isSystem());
    QVERIFY(groupIdNamed(groupsOf(QString()), QStringLiteral("To delete")).isEmpty());
    // The members went to the default group.
    const QStringList inDefault = namesOf(membersOf(groupsOf(QString()).value(0).getPatientGroupId()));
    QVERIFY(inDefault.contains(QStringLiteral("Leaving 1")));
}

// The first two rows confirm and meet a fault. The last cancels the box with no fault injected.
void TestUserGroup::refusedOrCancelledGroupDeleteKeepsTheGroup_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("refused by the service") << int(Refused500) << true;
    QTest::newRow("server error") << int(Http500) << true;
    QTest::newRow("cancelled") << int(NoFault) << false;
}

// On a confirmed but failed delete a second box reports deleteFailed. On cancel no delete request
// is sent at all. Either way there is no deleted signal, and "Ten" is still listed.
void TestUserGroup::refusedOrCancelledGroupDeleteKeepsTheGroup()
{
    QFETCH(int, fault);
    QFETCH(bool, confirm);
    CUserGroup *block = makeBlock(groupNamed(QStringLiteral("Ten")));
    QSignalSpy deleted(block, &CUserGroup::signal_deleteGroupSucess);
    const int deletes = fx.countTo(kGroupDelete);
    fx.inject(kGroupDelete, FaultKind(fault));
    // The recorder returns this as the confirmation box's result.
    answers.boxAnswer = confirm ? MyMessageBox::Ok : MyMessageBox::Cancel;

    answers.choose = QStringLiteral("deleteGroup");
    block->showGroupMenu();
    if (confirm) {
        QTRY_COMPARE(answers.messages.size(), 2);
        QCOMPARE(answers.messages.at(1).title, QStringLiteral("deleteGroup"));
        QCOMPARE(answers.messages.at(1).text, QStringLiteral("deleteFailed"));
        QCOMPARE(answers.messages.at(1).type, int(MyMessageBox::Warning));
    } else {
        QTest::qWait(100);
        QCOMPARE(fx.countTo(kGroupDelete), deletes);
    }
    QCOMPARE(deleted.count(), 0);
    QVERIFY(!groupIdNamed(groupsOf(QString()), QStringLiteral("Ten")).isEmpty());
}

// Creates the application and runs every private slot in order. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestUserGroup)
#include "tst_usergroup.moc"
