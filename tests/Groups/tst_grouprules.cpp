// The member rows (layout, icons, remarks, colours), the list heights, the paging rules of a group
// block and the menus for own, system and child groups and patients; no service needed.

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "Shell/CMenuEx.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/GroupPaging.h"
#include "UserManagerModule/MemberRowLayout.h"
#include "UserManagerModule/PatientMenuRules.h"
#include "UserManagerModule/PopupMenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Fills every field a row must hand back, with values derived from id. The fractional height and
// weight (172.5, 70.25) are exact in float, so comparing them is exact.
PatientInfo patient(const QString &id, const QString &name, int sex, const QString &groupId,
                    const QString &remarks = QString(), const QString &account = QString())
{
    PatientInfo p;
    p.setPatientId(id);
    p.setPatientName(name);
    p.setPatientSex(sex);
    p.setPatientGroupId(groupId);
    p.setPatientGroupName(QStringLiteral("group ") + groupId);
    p.setRemarks(remarks);
    p.setAccount(account);
    p.setVisitNum(QStringLiteral("V-") + id);
    p.setDob(QStringLiteral("1970-01-02"));
    p.setHeight(172.5f);
    p.setWeight(70.25f);
    p.setNationName(QStringLiteral("nation"));
    p.setOccupation(QStringLiteral("job"));
    p.setPatientPhone(QStringLiteral("12345"));
    return p;
}

PatientGroup group(const QString &id, const QString &name, bool system = false)
{
    PatientGroup g;
    g.setPatientGroupId(id);
    g.setPatientGroupName(name);
    g.setIsSystem(system);
    return g;
}

// Unlike Answers::entries, separators are skipped. For example, Edit, a separator and a Move
// submenu give "Edit" and "menu:Move".
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << (a->menu() ? QStringLiteral("menu:") + a->text() : a->text());
    return out;
}

// What the last menu run showed: its entries, and those of its submenu.
struct MenuSeen
{
    QStringList entries;
    QStringList subEntries;
    // Counts the menus shown in the current test; 0 proves that no release opened a menu.
    int runs = 0;
};

// A local copy, because this file does not include the group support header.
void releaseAt(QWidget *w, Qt::MouseButton button, const QPoint &pos)
{
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Needs no server: rule functions are called directly, and the widgets are driven with synthetic
// releases while every menu is answered by a hook that picks nothing.
class TestGroupRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageRules_data();
    void pageRules();
    void pageAfterEmptyReply_data();
    void pageAfterEmptyReply();
    void blockHeights();

    void rowLayout();
    void rowIcon_data();
    void rowIcon();
    void remarkText();
    void rowBackground_data();
    void rowBackground();

    void listHeight();
    void releaseReportsTheWholePatient();
    void releaseFillsTheAccount_data();
    void releaseFillsTheAccount();
    void releaseBelowTheRowsReportsNothing();

    void groupMenus_data();
    void groupMenus();
    void patientMenuOrNotice_data();
    void patientMenuOrNotice();
    void moveMenuSources_data();
    void moveMenuSources();
    void moveMenuIsRefilledFromTheCache();
    void moveMenuShowsTheGroupNameAsItIs();

private:
    MenuSeen m_seen;
};

void TestGroupRules::initTestCase()
{
    // The pixel sizes expected below (45 px rows, 30 px closed blocks) hold only at a scale factor
    // of 1.
    QCOMPARE(currentScaleFactor(), 1.0);
}

void TestGroupRules::init()
{
    // "me" is the signed-in account that every menu and account rule compares against.
    CurrentUser::setAccount(QStringLiteral("me"));
    // "0" by default; moveMenuSources sets other values per row.
    glo_isParent = QStringLiteral("0");
    glo_groupList.clear();
    glo_accountGroup.clear();
    m_seen = MenuSeen();
    // Returns nullptr, so no entry is ever triggered. Each run overwrites the record of the one
    // before.
    PopupMenu::setHook([this](QMenu &menu) -> QAction * {
        ++m_seen.runs;
        m_seen.entries = texts(menu.actions());
        m_seen.subEntries.clear();
        for (QAction *a : menu.actions())
            if (a->menu())
                m_seen.subEntries = texts(a->menu()->actions());
        return nullptr;
    });
}

void TestGroupRules::cleanup()
{
    PopupMenu::setHook(nullptr);
}

void TestGroupRules::pageRules_data()
{
    // Pages are 1-based. nextPage and previousPage give 0 when there is no such page; for example,
    // page 3 of 3 gives next 0 and previous 2.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("nextPage");
    QTest::addColumn<int>("previousPage");
    QTest::newRow("first of three") << 1 << 3 << "1/3" << false << true << 2 << 0;
    QTest::newRow("middle") << 2 << 3 << "2/3" << true << true << 3 << 1;
    QTest::newRow("last of three") << 3 << 3 << "3/3" << true << false << 0 << 2;
    QTest::newRow("single page") << 1 << 1 << "1/1" << false << false << 0 << 0;
    QTest::newRow("double digits") << 12 << 15 << "12/15" << true << true << 13 << 11;
}

void TestGroupRules::pageRules()
{
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(QString, info);
    QCOMPARE(GroupPaging::pageInfo(page, pages), info);
    QFETCH(bool, previous);
    QCOMPARE(GroupPaging::previousEnabled(page), previous);
    QFETCH(bool, next);
    QCOMPARE(GroupPaging::nextEnabled(page, pages), next);
    QFETCH(int, nextPage);
    QCOMPARE(GroupPaging::nextPage(page, pages), nextPage);
    QFETCH(int, previousPage);
    QCOMPARE(GroupPaging::previousPage(page), previousPage);
}

void TestGroupRules::pageAfterEmptyReply_data()
{
    // asked is the page that came back empty, pages is the count the service now reports, and ask
    // is the page to request instead, with 0 meaning stop.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("ask");
    // Traced from the rows: asked 3 of 2 pages, or asked 7, gives the last page, 2. With 0 pages,
    // an empty first page gives 0 and a later page gives 1. When the service still counts the
    // empty page (2 of 2), the page before it, 1, is asked.
    QTest::newRow("first page empty: the group is empty") << 1 << 0 << 0;
    QTest::newRow("last member of page 2 gone") << 2 << 1 << 1;
    QTest::newRow("page 3 gone, two pages left") << 3 << 2 << 2;
    QTest::newRow("far past the end") << 7 << 2 << 2;
    QTest::newRow("everyone gone") << 3 << 0 << 1;
    QTest::newRow("service still counts the page") << 2 << 2 << 1;
}

void TestGroupRules::pageAfterEmptyReply()
{
    QFETCH(int, asked);
    QFETCH(int, pages);
    QFETCH(int, ask);
    QCOMPARE(GroupPaging::pageAfterEmptyReply(asked, pages), ask);
}

void TestGroupRules::blockHeights()
{
    QCOMPARE(GroupPaging::closedHeight(), 30);
    // An open block is 30 plus 45 per row plus 24 plus 2; for example, 3 rows give 135 + 30 + 24 +
    // 2 = 191.
    QCOMPARE(GroupPaging::openHeight(10), 450 + 30 + 24 + 2);
    QCOMPARE(GroupPaging::openHeight(3), 135 + 30 + 24 + 2);
}

void TestGroupRules::rowLayout()
{
    // For a 45 px row at y 90 with a text height of 16, the 32 px icon sits at x 10 and 2 px below
    // the top. The name starts at x 48 and y 95, and the remark sits directly below at 111. Both
    // texts take the rest of the width, 300 - 48 = 252.
    const QRect row(0, 90, 300, 45);
    const MemberRowLayout l = MemberRowLayout::compute(row, 16);
    QCOMPARE(l.icon, QRect(10, 92, 32, 32));
    QCOMPARE(l.name, QRect(48, 95, 252, 16));
    QCOMPARE(l.remark, QRect(48, 111, 252, 16));
    QCOMPARE(MemberRowLayout::rowHeight(), 45);
    // A row too narrow for any text gets none rather than a negative width.
    QCOMPARE(MemberRowLayout::compute(QRect(0, 0, 30, 45), 16).name.width(), 0);
}

void TestGroupRules::rowIcon_data()
{
    // Only 1 gets the boy icon; 0 and every other value, including 2 and -1, get the girl icon.
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("path");
    QTest::newRow("man") << 1 << "Resources/Images/UserManage/boy.png";
    QTest::newRow("woman") << 0 << "Resources/Images/UserManage/girl.png";
    QTest::newRow("unknown") << 2 << "Resources/Images/UserManage/girl.png";
    QTest::newRow("negative") << -1 << "Resources/Images/UserManage/girl.png";
}

void TestGroupRules::rowIcon()
{
    QFETCH(int, sex);
    QFETCH(QString, path);
    QCOMPARE(MemberRowLayout::iconPath(sex), path);
}

void TestGroupRules::remarkText()
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // An empty remark is shown as three hyphens.
    QCOMPARE(MemberRowLayout::remarkText(QString(), fm, 200), QStringLiteral("---"));
    QCOMPARE(MemberRowLayout::remarkText(QStringLiteral("snores"), fm, 200), QStringLiteral("snores"));
    // Repeated so the text is far wider than 120 px. The result must end in an ellipsis character
    // and fit in that width.
    const QString longRemark = QStringLiteral("wakes up many times a night and feels tired all day long ").repeated(4);
    const QString shown = MemberRowLayout::remarkText(longRemark, fm, 120);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(fm.horizontalAdvance(shown) <= 120);
    // A remark of several lines stays on its one line.
    QCOMPARE(MemberRowLayout::remarkText(QStringLiteral("one\ntwo"), fm, 200), QStringLiteral("one two"));
}

void TestGroupRules::rowBackground_data()
{
    // States are passed as int. When selected and mouse-over are both set, the selected colour is
    // used.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("colour");
    QTest::newRow("plain") << int(QStyle::State_Enabled) << "#ffffff";
    QTest::newRow("pointer over") << int(QStyle::State_MouseOver) << "#f5f2d7";
    QTest::newRow("selected") << int(QStyle::State_Selected) << "#d6f3ff";
    QTest::newRow("selected wins over hover") << int(QStyle::State_Selected | QStyle::State_MouseOver) << "#d6f3ff";
}

void TestGroupRules::rowBackground()
{
    QFETCH(int, state);
    QFETCH(QString, colour);
    QCOMPARE(MemberRowLayout::background(QStyle::State(state)).name(), colour);

    // The delegate paints that colour behind the row.
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("Name"), CUserGroupListView::PatientNameRole);
    model.appendRow(item);
    QImage image(300, 45, QImage::Format_ARGB32);
    // Black first, so any pixel the delegate leaves unpainted fails the comparison.
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 45);
    option.state = QStyle::State(state);
    CUserGroupListViewDelegate().paint(&painter, option, model.index(0, 0));
    painter.end();
    // A pixel near the top right, away from the icon and the texts.
    QCOMPARE(QColor(image.pixel(295, 2)).name(), colour);
}

void TestGroupRules::listHeight()
{
    CUserGroupListView view;
    QList<PatientInfo> seven;
    for (int i = 0; i < 7; ++i)
        seven << patient(QString::number(i), QStringLiteral("P%1").arg(i), i % 2, QStringLiteral("g"));
    // false marks a group list, which sizes itself to 45 px per row plus 2; for example, 7 rows
    // give 317.
    view.setPatientList(seven, false);
    QCOMPARE(view.itemModel()->rowCount(), 7);
    QCOMPARE(view.height(), 45 * 7 + 2);

    // The search list keeps the height its page gives it.
    CUserGroupListView search;
    search.setFixedHeight(333);
    // true marks the search list, which keeps the fixed height it was given.
    search.setPatientList(seven, true);
    QCOMPARE(search.height(), 333);

    // A refill replaces the rows.
    view.setPatientList(seven.mid(0, 2), false);
    QCOMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(view.height(), 45 * 2 + 2);
}

void TestGroupRules::releaseReportsTheWholePatient()
{
    CUserGroupListView view;
    view.resize(300, 200);
    const PatientInfo p = patient(QStringLiteral("p1"), QStringLiteral("Zhang"), 1, QStringLiteral("g1"),
                                  QStringLiteral("note"), QStringLiteral("me"));
    view.setPatientList({p}, false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy shown(&view, &CUserGroupListView::signal_showPatientInfo);
    // y 20 lies inside the first row (0 to 45).
    releaseAt(view.viewport(), Qt::LeftButton, QPoint(50, 20));
    QCOMPARE(shown.count(), 1);
    const PatientInfo got = view.currentPatient();
    QCOMPARE(got.getPatientId(), p.getPatientId());
    QCOMPARE(got.getPatientName(), p.getPatientName());
    QCOMPARE(got.getPatientSex(), 1);
    QCOMPARE(got.getPatientGroupId(), p.getPatientGroupId());
    QCOMPARE(got.getPatientGroupName(), p.getPatientGroupName());
    QCOMPARE(got.getRemarks(), p.getRemarks());
    QCOMPARE(got.getVisitNum(), p.getVisitNum());
    QCOMPARE(got.getDob(), p.getDob());
    QCOMPARE(got.getHeight(), p.getHeight());
    QCOMPARE(got.getWeight(), p.getWeight());
    QCOMPARE(got.getNationName(), p.getNationName());
    QCOMPARE(got.getOccupation(), p.getOccupation());
    QCOMPARE(got.getPatientPhone(), p.getPatientPhone());
    QCOMPARE(got.getAccount(), p.getAccount());
    // A middle-button release shows the patient too; only the right button opens a menu.
    releaseAt(view.viewport(), Qt::MiddleButton, QPoint(50, 20));
    QCOMPARE(shown.count(), 2);
    // The hook never ran, so neither release opened a menu.
    QCOMPARE(m_seen.runs, 0);
}

void TestGroupRules::releaseFillsTheAccount_data()
{
    // An empty patient account is filled from the list's account, or from the signed-in account
    // when that is empty too. Each row covers one source.
    QTest::addColumn<QString>("listAccount");
    QTest::addColumn<QString>("patientAccount");
    QTest::addColumn<QString>("held");
    QTest::newRow("search hit of a child") << "" << "child" << "child";
    QTest::newRow("group list of a child") << "child" << "" << "child";
    QTest::newRow("own search list") << "" << "" << "me";
}

void TestGroupRules::releaseFillsTheAccount()
{
    QFETCH(QString, listAccount);
    QFETCH(QString, patientAccount);
    CUserGroupListView view;
    view.resize(300, 200);
    view.m_strAccountName = listAccount;
    view.setPatientList({patient(QStringLiteral("p"), QStringLiteral("N"), 0, QStringLiteral("g"), QString(),
                                 patientAccount)},
                        false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    releaseAt(view.viewport(), Qt::LeftButton, QPoint(50, 20));
    QFETCH(QString, held);
    QCOMPARE(view.currentPatient().getAccount(), held);
}

void TestGroupRules::releaseBelowTheRowsReportsNothing()
{
    CUserGroupListView view;
    view.setPatientList({patient(QStringLiteral("p"), QStringLiteral("N"), 0, QStringLiteral("g"))}, true);
    // Fixed at 300 px with one 45 px row, so y 200 is empty viewport. Neither button reports a
    // patient there or opens a menu.
    view.setFixedHeight(300);
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy shown(&view, &CUserGroupListView::signal_showPatientInfo);
    releaseAt(view.viewport(), Qt::LeftButton, QPoint(50, 200));
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 200));
    QCOMPARE(shown.count(), 0);
    QCOMPARE(m_seen.runs, 0);
}

void TestGroupRules::groupMenus_data()
{
    // An empty group account counts as the user's own, as does "me". A system group loses rename
    // and delete, and any other account gets only the notice, whether the group is a system group
    // or not.
    QTest::addColumn<QString>("groupAccount");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QStringList>("keys");
    const QStringList own{"rename", "deleteGroup", "addGroup", "addUser"};
    QTest::newRow("own group") << "" << false << own;
    QTest::newRow("own group named by account") << "me" << false << own;
    QTest::newRow("own system group") << "" << true << QStringList{"addGroup", "addUser"};
    QTest::newRow("child group") << "child" << false << QStringList{"Child accounts cannot be changed"};
    QTest::newRow("child system group") << "child" << true << QStringList{"Child accounts cannot be changed"};
}

void TestGroupRules::groupMenus()
{
    QFETCH(QString, groupAccount);
    QFETCH(bool, system);
    QFETCH(QStringList, keys);
    QCOMPARE(PatientMenuRules::groupMenuKeys(groupAccount, QStringLiteral("me"), system), keys);
}

void TestGroupRules::patientMenuOrNotice_data()
{
    // The notice appears when the list or the patient names an account other than me; an empty
    // account on both counts as own. The move entry is a submenu.
    QTest::addColumn<QString>("listAccount");
    QTest::addColumn<QString>("patientAccount");
    QTest::addColumn<QStringList>("entries");
    const QStringList menu{"editUser", "deleteUser", "menu:moveUser"};
    const QStringList notice{"Child accounts cannot be changed"};
    QTest::newRow("own group list") << "me" << "" << menu;
    QTest::newRow("ordinary account's list") << "" << "" << menu;
    QTest::newRow("own search hit") << "" << "me" << menu;
    QTest::newRow("child group list") << "child" << "" << notice;
    QTest::newRow("search hit of a child") << "" << "child" << notice;
}

void TestGroupRules::patientMenuOrNotice()
{
    QFETCH(QString, listAccount);
    QFETCH(QString, patientAccount);
    CUserGroupListView view;
    view.resize(300, 200);
    view.m_strAccountName = listAccount;
    view.setPatientList({patient(QStringLiteral("p"), QStringLiteral("N"), 0, QStringLiteral("g"), QString(),
                                 patientAccount)},
                        false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy shown(&view, &CUserGroupListView::signal_showPatientInfo);
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 20));
    QCOMPARE(m_seen.runs, 1);
    QFETCH(QStringList, entries);
    QCOMPARE(m_seen.entries, entries);
    // The right button shows no details; a left click on a child's patient still does.
    QCOMPARE(shown.count(), 0);
    releaseAt(view.viewport(), Qt::LeftButton, QPoint(50, 20));
    QCOMPARE(shown.count(), 1);
}

void TestGroupRules::moveMenuSources_data()
{
    // Unless glo_isParent is "1" (including "2"), targets come from glo_groupList. For a parent
    // they come from the cache of the account in effect: the list's, or else the patient's, which
    // falls back to me. The child's cache is never reached here.
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<QString>("listAccount");
    QTest::addColumn<QStringList>("targets");
    // The patient is in group "g2"; its own group is never offered.
    QTest::newRow("ordinary account: own groups") << "0" << "" << QStringList{"Own default", "Own other"};
    QTest::newRow("not yet known: own groups") << "2" << "" << QStringList{"Own default", "Own other"};
    QTest::newRow("parent, own panel: that account's cache") << "1" << "me" << QStringList{"defaultGroup", "Ward"};
    QTest::newRow("parent, search hit: the patient's account") << "1" << "" << QStringList{"defaultGroup", "Ward"};
}

void TestGroupRules::moveMenuSources()
{
    QFETCH(QString, isParent);
    QFETCH(QString, listAccount);
    glo_isParent = isParent;
    // The patient is in g2 (named Current), which appears in both the own list and me's cache, so
    // its exclusion is checked in every row.
    glo_groupList = {group("g1", "Own default", true), group("g2", "Current"), group("g3", "Own other")};
    glo_accountGroup.insert(QStringLiteral("me"), {group("m1", "defaultGroup", true), group("g2", "Current"),
                                                    group("m3", "Ward")});
    glo_accountGroup.insert(QStringLiteral("child"), {group("c1", "Child group")});

    CUserGroupListView view;
    view.resize(300, 200);
    view.m_strAccountName = listAccount;
    view.setPatientList({patient(QStringLiteral("p"), QStringLiteral("N"), 0, QStringLiteral("g2"))}, false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 20));
    QFETCH(QStringList, targets);
    QCOMPARE(m_seen.subEntries, targets);
    // Each entry carries its group's id.
    const QList<QAction *> actions = view.moveMenu()->actions();
    // The move menu keeps its entries after the hook returns, so they can be read here.
    QVERIFY(!actions.isEmpty());
    QVERIFY(!actions.first()->data().toString().isEmpty());
    QVERIFY(actions.first()->data().toString() != QLatin1String("g2"));
}

// A group name with "&" is an entry of that name, not one with a shortcut key.
void TestGroupRules::moveMenuShowsTheGroupNameAsItIs()
{
    // The name holds an ampersand and text that looks like markup. It is checked through iconText,
    // from which QAction removes mnemonic ampersands.
    glo_groupList = {group("g1", "A"), group("g2", "Ward & day <i>x</i>")};
    CUserGroupListView view;
    view.resize(300, 200);
    view.setPatientList({patient(QStringLiteral("p1"), QStringLiteral("One"), 0, QStringLiteral("g1"))}, false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 20));
    const QList<QAction *> entries = view.moveMenu()->actions();
    // Only g2 is offered, because g1 is the patient's own group.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first()->iconText(), QStringLiteral("Ward & day <i>x</i>"));
    QCOMPARE(entries.first()->data().toString(), QStringLiteral("g2"));
}

void TestGroupRules::moveMenuIsRefilledFromTheCache()
{
    glo_groupList = {group("g1", "A"), group("g2", "B")};
    CUserGroupListView view;
    view.resize(300, 200);
    view.setPatientList({patient(QStringLiteral("p1"), QStringLiteral("One"), 0, QStringLiteral("g1")),
                         patient(QStringLiteral("p2"), QStringLiteral("Two"), 1, QStringLiteral("g2"))},
                        false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 20));
    // The first row is in g1, so only B is offered.
    QCOMPARE(m_seen.subEntries, QStringList{"B"});
    // Another row, and a group added since: the submenu follows both, with no leftovers.
    glo_groupList.append(group("g3", "C"));
    // y 65 falls in the second row (45 to 90), a patient of g2. The submenu is rebuilt from the
    // cache each time it opens.
    releaseAt(view.viewport(), Qt::RightButton, QPoint(50, 65));
    QCOMPARE(m_seen.subEntries, (QStringList{"A", "C"}));
    // Exactly two actions, so the entries of the earlier opening were removed, not kept.
    QCOMPARE(view.moveMenu()->actions().size(), 2);
}

QTEST_MAIN(TestGroupRules)
#include "tst_grouprules.moc"
