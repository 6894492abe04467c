// An account's group panel against the stand-in service, signed in as a parent account: the first
// opening builds the groups once (from the cache or one query), later openings show them again,
// group changes keep the cache current and always reach the block of the group concerned, and a
// child account's groups and patients stay read-only.

#include "GroupTestSupport.h"

#include "UserManagerModule/AccountGroupForm.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/EditGroup.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/UserGroupForm.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace reqtest;
using namespace grouptest;

namespace {
// Returns each block's shown title in groupWidgets order, which the tests compare as the on-screen
// order.
QStringList titles(const AccountGroupWidget &panel)
{
    QStringList out;
    for (CUserGroup *w : panel.groupWidgets())
        out << w->form()->lbGroupName->text();
    return out;
}

// Runs `check` on the first modal dialog of type T once it is shown, then closes that dialog.
template <typename T, typename Check>
void onModal(Check check)
{
    // Polls every 20 ms because the dialog's exec runs a nested event loop inside the click that
    // opens it. A timer started beforehand keeps firing in that loop and finds the dialog through
    // activeModalWidget. It stops and schedules its own deletion on the first match, so check runs
    // once.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            check(dialog);
            // Closing from inside the nested loop lets exec return, so the code after the
            // triggering click carries on.
            dialog->solt_onCloseClicked();
        }
    });
    timer->start();
}

// Groups are compared by id alone, because a system group's shown title can differ from its cached
// name.
QStringList idsOf(const QList<PatientGroup> &groups)
{
    QStringList out;
    for (const PatientGroup &g : groups)
        out << g.getPatientGroupId();
    return out;
}
} // namespace

// Every panel is made through makePanel, which registers it, so cleanup deletes it even when a
// failed QVERIFY returns early.
class TestAccountGroupWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstOpeningQueriesOnceAndBuildsInServerOrder();
    void systemGroupListedThirdIsShownThird();
    void openingFromTheCacheSendsNoRequest();
    void closingAndOpeningAgainKeepsTheBlocks();
    void openingAgainWhileTheQueryIsOutBuildsOnce();
    void failedQueryLeavesAnOpenEmptyPanelSilently();
    void newGroupForAClosedPanelOpenedBefore();
    void newGroupForAPanelNeverOpened();
    void renameReachesTheRightBlockAfterTheCacheWasReplaced();
    void deleteRemovesTheRightBlockAfterTheCacheWasReplaced();
    void deletingAGroupRefreshesAnOpenDefaultGroup_data();
    void deletingAGroupRefreshesAnOpenDefaultGroup();
    void changesAreRelayedToTheGroupConcerned();
    void refreshOpenGroupsAsksOnlyOpenBlocksOfAnOpenPanel();
    void childAccountStaysReadOnly();
    void groupMenuOpensTheEditorsForThatGroup();

private:
    AccountGroupWidget *makePanel(const QString &account);
    bool openAndWait(AccountGroupWidget *panel, int groups);
    int queriesOfGroup(const QString &groupId) const;

    // One server and one sign-in serve the whole run. Faults injected by a test are cleared again
    // in init.
    Fixture fx;
    Answers answers;
    // QPointer lets cleanup skip panels that are already destroyed, since deleting a null pointer
    // does nothing.
    QList<QPointer<AccountGroupWidget>> m_panels;
    QString m_parent;
    QString m_child;
    // The parent's groups as reported at start. The tests treat index 0 as the system (default)
    // group and index 1 as the ward.
    QList<PatientGroup> m_parentGroups;
};

void TestAccountGroupWidget::initTestCase()
{
    QVERIFY(fx.start());
    m_parent = QString::fromLatin1(standin::demo::kParentAccount);
    m_child = QString::fromLatin1(standin::demo::kChildAccount1);
    QVERIFY(fx.signIn(m_parent));
    m_parentGroups = groupsOf(m_parent);
    // Every test relies on this baseline: exactly two groups, with the system group first.
    QCOMPARE(m_parentGroups.size(), 2);
    QVERIFY(m_parentGroups.first().isSystem());
}

void TestAccountGroupWidget::init()
{
    // Starts every test as a parent sign-in with empty caches, so the first opening of a panel has
    // to query unless the test fills the cache itself.
    glo_isParent = QStringLiteral("1");
    glo_accountGroup.clear();
    glo_groupList.clear();
    answers.clear();
    // clear runs before install, so the OK answer and empty records are in place before any box
    // can appear.
    answers.install();
    fx.server->clearFaults();
}

void TestAccountGroupWidget::cleanup()
{
    for (const QPointer<AccountGroupWidget> &p : m_panels)
        delete p.data();
    m_panels.clear();
    Answers::uninstall();
    // Runs the event loop briefly, so events still pending for the deleted panels are handled
    // before the next init resets the globals.
    QTest::qWait(50);
}

void TestAccountGroupWidget::cleanupTestCase()
{
    fx.server->stop();
}

AccountGroupWidget *TestAccountGroupWidget::makePanel(const QString &account)
{
    auto *panel = new AccountGroupWidget;
    // Registered before anything can fail. The panel is shown because the tests check visibility
    // and geometry, and if exposure times out only a warning is printed.
    m_panels.append(panel);
    panel->setAccount(account);
    panel->resize(420, 600);
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel))
        qWarning("panel not shown");
    return panel;
}

bool TestAccountGroupWidget::openAndWait(AccountGroupWidget *panel, int groups)
{
    // The button toggles the panel, so calling this on an open panel closes it. The wait passes as
    // soon as at least `groups` blocks exist, within 5 s.
    panel->slot_BtnExpendClicked();
    return QTest::qWaitFor([panel, groups] { return panel->groupWidgets().size() >= groups; }, 5000);
}

int TestAccountGroupWidget::queriesOfGroup(const QString &groupId) const
{
    int n = 0;
    // Counts member-list queries for groupId over the whole run, so the tests compare counts taken
    // before and after an action.
    for (const auto &r : fx.server->requests())
        if (r.path == kByGroup && reqtest::value(formPairs(r.body), QStringLiteral("patientGroupId")) == groupId)
            ++n;
    return n;
}

void TestAccountGroupWidget::firstOpeningQueriesOnceAndBuildsInServerOrder()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QCOMPARE(panel->form()->lblAccount->text(), m_parent);
    QVERIFY(!panel->form()->accountGroup->isVisible());
    QVERIFY(panel->groupWidgets().isEmpty());

    // Counts are kept relative to a baseline because earlier tests also queried.
    const int before = fx.countTo(kGroups);
    QVERIFY(openAndWait(panel, 2));
    QVERIFY(panel->isOpen());
    // The open state shows expand.png; the closed state shows packup.png, as the next tests check.
    QVERIFY(panel->form()->BtnExpend->styleSheet().contains(QLatin1String("expand.png")));
    QCOMPARE(fx.countTo(kGroups), before + 1);
    QCOMPARE(reqtest::value(formPairs(fx.last(kGroups).body), QStringLiteral("accountName")), m_parent);
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A"}));
    QCOMPARE(idsOf(glo_accountGroup.value(m_parent)), idsOf(m_parentGroups));
    for (CUserGroup *w : panel->groupWidgets())
        QCOMPARE(w->m_strAccountName, m_parent);
}

void TestAccountGroupWidget::systemGroupListedThirdIsShownThird()
{
    // The reply lists the system group last, named Standard. The panel keeps the service order but
    // titles that block defaultGroup.
    fx.server->injectFault(kGroups, reply("{\"status\":200,\"msg\":\"ok\",\"data\":["
                                          "{\"patientGroupId\":\"a\",\"patientGroupName\":\"Alpha\",\"isSystem\":false},"
                                          "{\"patientGroupId\":\"b\",\"patientGroupName\":\"Beta\",\"isSystem\":false},"
                                          "{\"patientGroupId\":\"s\",\"patientGroupName\":\"Standard\",\"isSystem\":true}]}"));
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 3));
    QCOMPARE(titles(*panel), (QStringList{"Alpha", "Beta", "defaultGroup"}));
    QVERIFY(panel->groupWidgets().at(2)->patientGroup().isSystem());
    // The cache keeps the service's name.
    QCOMPARE(glo_accountGroup.value(m_parent).at(2).getPatientGroupName(), QStringLiteral("Standard"));
}

void TestAccountGroupWidget::openingFromTheCacheSendsNoRequest()
{
    // A filled cache for the account lets the panel open without a query.
    glo_accountGroup.insert(m_parent, m_parentGroups);
    AccountGroupWidget *panel = makePanel(m_parent);
    const int before = fx.countTo(kGroups);
    QVERIFY(openAndWait(panel, 2));
    // The extra wait means a late query would still be counted.
    QTest::qWait(100);
    QCOMPARE(fx.countTo(kGroups), before);
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A"}));
    // Built before the container had its place, the blocks still take the panel's width: none
    // sticks out past the panel's right margin or widens the panel.
    QCOMPARE(panel->width(), 420);
    for (CUserGroup *w : panel->groupWidgets()) {
        const int right = w->mapTo(panel, QPoint(w->width(), 0)).x();
        QVERIFY2(right <= panel->width() - 10, qPrintable(QStringLiteral("block ends at %1").arg(right)));
        QVERIFY(w->width() > panel->width() / 2);
    }
}

void TestAccountGroupWidget::closingAndOpeningAgainKeepsTheBlocks()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    const QList<CUserGroup *> built = panel->groupWidgets();
    const int before = fx.countTo(kGroups);

    panel->slot_BtnExpendClicked();
    QVERIFY(!panel->isOpen());
    QVERIFY(!panel->form()->accountGroup->isVisible());
    QVERIFY(panel->form()->BtnExpend->styleSheet().contains(QLatin1String("packup.png")));
    panel->slot_BtnExpendClicked();
    QTest::qWait(100);
    // The same pointers show that the blocks were hidden and reused, not rebuilt.
    QCOMPARE(panel->groupWidgets(), built);
    QCOMPARE(fx.countTo(kGroups), before);
}

void TestAccountGroupWidget::openingAgainWhileTheQueryIsOutBuildsOnce()
{
    // Delays the group reply by 400 ms, so the open, close and open clicks all happen while the
    // first query is out.
    fx.server->injectFault(kGroups, delayed(400));
    AccountGroupWidget *panel = makePanel(m_parent);
    const int before = fx.countTo(kGroups);
    panel->slot_BtnExpendClicked();
    panel->slot_BtnExpendClicked();
    panel->slot_BtnExpendClicked();
    QTRY_COMPARE(panel->groupWidgets().size(), 2);
    // Waiting past the delay lets a second build, if there were one, show up in the block count.
    QTest::qWait(600);
    QCOMPARE(panel->groupWidgets().size(), 2);
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A"}));
    QCOMPARE(fx.countTo(kGroups), before + 1);
}

void TestAccountGroupWidget::failedQueryLeavesAnOpenEmptyPanelSilently()
{
    // The injected 500 reply makes the first group query fail.
    fx.inject(kGroups, Http500);
    AccountGroupWidget *panel = makePanel(m_parent);
    const int before = fx.countTo(kGroups);
    panel->slot_BtnExpendClicked();
    QTRY_COMPARE(fx.countTo(kGroups), before + 1);
    QTest::qWait(200);
    QVERIFY(panel->isOpen());
    QVERIFY(panel->groupWidgets().isEmpty());
    // A failure gives no message box and no cache entry, so the next opening must query again.
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(!glo_accountGroup.contains(m_parent));

    // Closing and opening again asks once more.
    panel->slot_BtnExpendClicked();
    // The failed opening left the panel open, so the click above closes it and this call opens it
    // again. The fault was used by the first query, so this one succeeds.
    QVERIFY(openAndWait(panel, 2));
    QCOMPARE(fx.countTo(kGroups), before + 2);
}

void TestAccountGroupWidget::newGroupForAClosedPanelOpenedBefore()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    // The panel is closed after it was built, so addGroup has to reopen it and append one block.
    panel->slot_BtnExpendClicked();

    PatientGroup added;
    added.setPatientGroupId(QStringLiteral("new-id"));
    added.setPatientGroupName(QStringLiteral("Night ward"));
    glo_accountGroup[m_parent].append(added);   // as the page's dialog does first
    panel->addGroup(added);
    QVERIFY(panel->isOpen());
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A", "Night ward"}));
}

void TestAccountGroupWidget::newGroupForAPanelNeverOpened()
{
    PatientGroup added;
    added.setPatientGroupId(QStringLiteral("new-id"));
    added.setPatientGroupName(QStringLiteral("Night ward"));
    // The cache already holds the new group, so the never-built panel builds all three blocks from
    // the cache and sends no query.
    glo_accountGroup.insert(m_parent, m_parentGroups + QList<PatientGroup>{added});
    AccountGroupWidget *panel = makePanel(m_parent);
    const int before = fx.countTo(kGroups);
    panel->addGroup(added);
    QVERIFY(panel->isOpen());
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A", "Night ward"}));
    QCOMPARE(fx.countTo(kGroups), before);
}

void TestAccountGroupWidget::renameReachesTheRightBlockAfterTheCacheWasReplaced()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    // Another view stored a fresh list in another order.
    QList<PatientGroup> reordered = m_parentGroups;
    // Reversed so that cache index 0 is the ward; a lookup by position instead of by id would
    // reach the wrong block.
    std::reverse(reordered.begin(), reordered.end());
    glo_accountGroup.insert(m_parent, reordered);

    PatientGroup renamed = m_parentGroups.at(1);
    renamed.setPatientGroupName(QStringLiteral("Ward B"));
    // Called directly, as the editor's success would call it; the block is found by id.
    panel->slot_updateGroupSuccess(renamed);
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward B"}));
    QCOMPARE(panel->groupWidget(renamed.getPatientGroupId())->patientGroup().getPatientGroupName(),
             QStringLiteral("Ward B"));
    // The rename is written into the replaced cache at the ward's new index 0, and the system
    // group at index 1 is untouched.
    QCOMPARE(glo_accountGroup.value(m_parent).at(0).getPatientGroupName(), QStringLiteral("Ward B"));
    QVERIFY(glo_accountGroup.value(m_parent).at(1).isSystem());

    // A later deletion of the renamed group removes its cache entry.
    panel->slot_deleteGroupSuccess(renamed);
    QCOMPARE(idsOf(glo_accountGroup.value(m_parent)), QStringList{m_parentGroups.at(0).getPatientGroupId()});
}

void TestAccountGroupWidget::deleteRemovesTheRightBlockAfterTheCacheWasReplaced()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    QList<PatientGroup> reordered = m_parentGroups;
    std::reverse(reordered.begin(), reordered.end());
    glo_accountGroup.insert(m_parent, reordered);

    QPointer<CUserGroup> ward = panel->groupWidget(m_parentGroups.at(1).getPatientGroupId());
    QPointer<CUserGroup> def = panel->groupWidget(m_parentGroups.at(0).getPatientGroupId());
    panel->slot_deleteGroupSuccess(m_parentGroups.at(1));
    // The block is deleted later, so the pointer becomes null only after the event loop has run.
    QTRY_VERIFY(ward.isNull());
    QVERIFY(!def.isNull());
    QCOMPARE(titles(*panel), QStringList{"defaultGroup"});

    // A group the cache does not hold, or no longer holds, changes nothing.
    PatientGroup unknown;
    unknown.setPatientGroupId(QStringLiteral("nobody"));
    panel->slot_deleteGroupSuccess(unknown);
    // A second deletion of the ward finds no cache entry and no block.
    panel->slot_deleteGroupSuccess(m_parentGroups.at(1));
    panel->slot_updateGroupSuccess(unknown);
    QTest::qWait(50);
    QCOMPARE(titles(*panel), QStringList{"defaultGroup"});
}

void TestAccountGroupWidget::deletingAGroupRefreshesAnOpenDefaultGroup_data()
{
    QTest::addColumn<bool>("defaultOpen");
    QTest::newRow("default group open") << true;
    QTest::newRow("default group closed") << false;
}

void TestAccountGroupWidget::deletingAGroupRefreshesAnOpenDefaultGroup()
{
    QFETCH(bool, defaultOpen);
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    const QString defId = m_parentGroups.at(0).getPatientGroupId();
    CUserGroup *def = panel->groupWidget(defId);
    // Opening the default group's list gives the refresh after a deletion something open to
    // reload.
    if (defaultOpen) {
        def->slot_expandOrContractList();
        QTRY_VERIFY(def->form()->pageWidget->isVisible());
    }
    const int before = queriesOfGroup(defId);
    panel->slot_deleteGroupSuccess(m_parentGroups.at(1));
    QTest::qWait(200);
    // One member query for the default group when its list is open, and none when it is closed.
    QCOMPARE(queriesOfGroup(defId), before + (defaultOpen ? 1 : 0));
}

void TestAccountGroupWidget::changesAreRelayedToTheGroupConcerned()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    const QString wardId = m_parentGroups.at(1).getPatientGroupId();
    const QString defId = m_parentGroups.at(0).getPatientGroupId();
    CUserGroup *ward = panel->groupWidget(wardId);

    // A member moved into the ward (from the default group's block) opens and refreshes the ward.
    const int wardBefore = queriesOfGroup(wardId);
    const int defBefore = queriesOfGroup(defId);
    // Emitted from the default block as if a member had left it. Only the destination is opened
    // and queried, and the source is not queried.
    emit panel->groupWidget(defId)->signal_userMoveSuccess(wardId);
    QTRY_COMPARE(queriesOfGroup(wardId), wardBefore + 1);
    QVERIFY(ward->isExpanded());
    QCOMPARE(queriesOfGroup(defId), defBefore);

    // A patient added through the page to the default group.
    panel->addUser(defId);
    QTRY_COMPARE(queriesOfGroup(defId), defBefore + 1);

    // A group added by a block's own editor: cached and shown at the end.
    PatientGroup added;
    added.setPatientGroupId(QStringLiteral("fresh"));
    added.setPatientGroupName(QStringLiteral("Fresh"));
    // Emitted by a block rather than the page, the new group is still appended to the cache and
    // given a block at the end.
    emit ward->signal_addGroupSuccess(added);
    QCOMPARE(titles(*panel), (QStringList{"defaultGroup", "Ward A", "Fresh"}));
    QCOMPARE(glo_accountGroup.value(m_parent).last().getPatientGroupId(), QStringLiteral("fresh"));

    // Details asked for in any block reach the page through the panel.
    QSignalSpy details(panel, &AccountGroupWidget::signal_showPatientInfo);
    PatientInfo p;
    p.setPatientId(QStringLiteral("x"));
    // Relayed once through the panel's own signal.
    emit ward->signal_showPatientInfo(p);
    QCOMPARE(details.count(), 1);
}

void TestAccountGroupWidget::refreshOpenGroupsAsksOnlyOpenBlocksOfAnOpenPanel()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    const QString wardId = m_parentGroups.at(1).getPatientGroupId();
    const QString defId = m_parentGroups.at(0).getPatientGroupId();
    // Only the ward is opened; the default block stays closed.
    panel->groupWidget(wardId)->slot_expandOrContractList();
    QTRY_VERIFY(panel->groupWidget(wardId)->form()->pageWidget->isVisible());

    const int ward = queriesOfGroup(wardId);
    const int def = queriesOfGroup(defId);
    panel->refreshOpenGroups();
    QTRY_COMPARE(queriesOfGroup(wardId), ward + 1);
    QCOMPARE(queriesOfGroup(defId), def);

    // With the panel closed, refreshOpenGroups sends nothing, even though the ward block itself is
    // still expanded.
    panel->slot_BtnExpendClicked();
    panel->refreshOpenGroups();
    // The wait lets a stray query be counted.
    QTest::qWait(150);
    QCOMPARE(queriesOfGroup(wardId), ward + 1);
}

void TestAccountGroupWidget::childAccountStaysReadOnly()
{
    AccountGroupWidget *panel = makePanel(m_child);
    QVERIFY(openAndWait(panel, 2));
    CUserGroup *night = panel->groupWidgets().at(1);
    QCOMPARE(night->m_strAccountName, m_child);
    // For a child's groups and patients, the menu holds only this entry instead of the editing
    // entries.
    const QString notice = QStringLiteral("Child accounts cannot be changed");

    // choose is empty here, so the menu is recorded and nothing is picked.
    releaseAt(night, Qt::RightButton, night->form()->itemTitle->geometry().center());
    QCOMPARE(answers.menus.value(0), QStringList{notice});

    // A left click still opens the child's group and shows its patients.
    releaseAt(night, Qt::LeftButton, night->form()->itemTitle->geometry().center());
    QTRY_VERIFY(night->form()->pageWidget->isVisible());
    // The member query names the child account, not the signed-in parent.
    QCOMPARE(reqtest::value(formPairs(fx.last(kByGroup).body), QStringLiteral("accountName")), m_child);
    CUserGroupListView *list = night->memberList();
    QVERIFY(list->itemModel()->rowCount() > 0);
    const QPoint row = list->visualRect(list->itemModel()->index(0, 0)).center();

    // The menu has no deleteUser entry, so find returns nullptr and no box, deletion or request
    // follows.
    answers.choose = QStringLiteral("deleteUser");
    releaseAt(list->viewport(), Qt::RightButton, row);
    QCOMPARE(answers.menus.value(1), QStringList{notice});
    QTest::qWait(100);
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(fx.countTo(kDelete), 0);

    QSignalSpy details(panel, &AccountGroupWidget::signal_showPatientInfo);
    releaseAt(list->viewport(), Qt::LeftButton, row);
    QCOMPARE(details.count(), 1);
    // The patient held after the click carries the list's account.
    QCOMPARE(list->currentPatient().getAccount(), m_child);
}

void TestAccountGroupWidget::groupMenuOpensTheEditorsForThatGroup()
{
    AccountGroupWidget *panel = makePanel(m_parent);
    QVERIFY(openAndWait(panel, 2));
    const PatientGroup wardGroup = m_parentGroups.at(1);
    CUserGroup *ward = panel->groupWidget(wardGroup.getPatientGroupId());
    const int wardQueries = queriesOfGroup(wardGroup.getPatientGroupId());

    // Add a patient: the editor works for the block's account and preselects its group; its
    // success reaches the panel, which refreshes that group.
    QString owner, preselected;
    // Set up before the click because the editor runs modally inside releaseAt. check runs in that
    // nested loop and writes to the locals by reference.
    onModal<EditUser>([&](EditUser *editor) {
        owner = editor->ownerAccount;
        const auto *combo = editor->findChild<QComboBox *>(QStringLiteral("comboGroup"));
        if (combo && combo->currentIndex() >= 0)
            preselected = editor->selectorGroups().value(combo->currentIndex()).getPatientGroupId();
        // Emitting the editor's success is enough for the panel to reload the ward, as the extra
        // member query below shows.
        emit editor->signal_addUserSuccess(wardGroup.getPatientGroupId(), m_parent);
    });
    answers.choose = QStringLiteral("addUser");
    releaseAt(ward, Qt::RightButton, ward->form()->itemTitle->geometry().center());
    QCOMPARE(owner, m_parent);
    QCOMPARE(preselected, wardGroup.getPatientGroupId());
    QTRY_COMPARE(queriesOfGroup(wardGroup.getPatientGroupId()), wardQueries + 1);

    // Rename: the editor holds the block's group; its success re-titles the block.
    PatientGroup held;
    bool addMode = true;
    // The editor opened from the rename entry is in edit mode and holds the ward group.
    onModal<EditGroup>([&](EditGroup *editor) {
        held = editor->currentGroup();
        addMode = editor->isAddMode();
        PatientGroup renamed = wardGroup;
        renamed.setPatientGroupName(QStringLiteral("Ward Z"));
        emit editor->signal_updateGroupSuccess(renamed);
    });
    answers.choose = QStringLiteral("rename");
    releaseAt(ward, Qt::RightButton, ward->form()->itemTitle->geometry().center());
    QCOMPARE(held.getPatientGroupId(), wardGroup.getPatientGroupId());
    QVERIFY(!addMode);
    // The title changes during the emit, before the editor is closed.
    QCOMPARE(ward->form()->lbGroupName->text(), QStringLiteral("Ward Z"));
}

QTEST_MAIN(TestAccountGroupWidget)
#include "tst_accountgroupwidget.moc"
