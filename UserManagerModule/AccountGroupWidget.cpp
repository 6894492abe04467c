/*
 * Shows one account as a panel that opens and closes, listing the account's patient groups as
 * CUserGroup blocks. On the first opening the blocks are built from glo_accountGroup, a
 * per-account cache of group lists, or from a HttpUserGroupManage query while a busy sign waits.
 * Both roads end in slot_getAccountGroupfinish. The blocks' patient signals are passed on outward,
 * while their group add, update, delete and move signals come back here to change blocks and
 * cache. setAccount must run before any opening, since the account name keys both the cache and
 * the query.
 */
#include "UserManagerModule/AccountGroupWidget.h"

#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "Shell/BusySign.h"
#include "UserManagerModule/AccountGroupForm.h"
#include "UserManagerModule/CUserGroup.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The button's image when closed and when open, swapped on each toggle.
const char *const kClosedStyle = "QPushButton#BtnExpend {border-image:url(Resources/Images/Common/packup.png);}";
const char *const kOpenStyle = "QPushButton#BtnExpend {border-image: url(Resources/Images/Common/expand.png);}";
} // namespace

AccountGroupWidget::AccountGroupWidget(QWidget *parent) : QWidget(parent), ui(new Ui_AccountGroupWidget)
{
    ui->setupUi(this);
    ui->titleWidget->setStyleSheet(
        QStringLiteral("QWidget#titleWidget{border:none;background-color: %1;}").arg(QStringLiteral("#ffffff")));
    ui->lblAccount->setStyleSheet(QStringLiteral("QLabel#lblAccount{font:12px 'Microsoft YaHei';}"));
    ui->line->setStyleSheet(QStringLiteral("QFrame#line{ border:1px solid #F2F3F5;}"));
    ui->BtnExpend->setStyleSheet(QString::fromLatin1(kClosedStyle));
    // The blocks' layout; groupWidgets reads the blocks back from it, in layout order.
    m_groupLayout = new QVBoxLayout(ui->accountGroup);
    m_groupLayout->setObjectName(QStringLiteral("groupLayout"));
    m_strAccount = QString();
    connect(ui->BtnExpend, &QPushButton::clicked, this, &AccountGroupWidget::slot_BtnExpendClicked);
    ui->accountGroup->hide();
    // A child of the container, so the busy sign is seen only while the panel is open.
    m_busySign = new BusySign(ui->accountGroup);
    // Scaling runs last so every child built above is covered.
    scaleWidget(this);
}

AccountGroupWidget::~AccountGroupWidget()
{
    delete ui;
}

// Blocks already built keep the account name they were given when made.
void AccountGroupWidget::setAccount(QString account)
{
    ui->lblAccount->setText(account);
    m_strAccount = account;
}

QList<CUserGroup *> AccountGroupWidget::groupWidgets() const
{
    QList<CUserGroup *> out;
    // Items holding no CUserGroup, such as spacers, give null from the cast and are skipped.
    for (int i = 0; i < m_groupLayout->count(); ++i)
        if (auto *w = qobject_cast<CUserGroup *>(m_groupLayout->itemAt(i)->widget()))
            out.append(w);
    return out;
}

CUserGroup *AccountGroupWidget::groupWidget(const QString &groupId) const
{
    for (CUserGroup *w : groupWidgets())
        if (w->groupId() == groupId)
            return w;
    return nullptr;
}

void AccountGroupWidget::addGroupWidget(const PatientGroup &group)
{
    // One block per group, whatever road reports the group twice.
    if (groupWidget(group.getPatientGroupId()))
        return;
    // No parent here: adding it to the group layout makes it a child of the container.
    auto *w = new CUserGroup;
    // Set before setPatientGroup so the block knows its account from the start.
    w->m_strAccountName = m_strAccount;
    // Patient signals go outward unchanged; group signals come back to the slots below.
    connect(w, &CUserGroup::signal_showPatientInfo, this, &AccountGroupWidget::signal_showPatientInfo);
    connect(w, &CUserGroup::signal_patientSaved, this, &AccountGroupWidget::signal_patientSaved);
    connect(w, &CUserGroup::signal_patientDeleted, this, &AccountGroupWidget::signal_patientDeleted);
    connect(w, &CUserGroup::signal_addGroupSuccess, this, &AccountGroupWidget::slot_addGroupSuccess);
    connect(w, &CUserGroup::signal_addUserSuccess, this, &AccountGroupWidget::slot_addUserSuccess);
    connect(w, &CUserGroup::signal_updateGroupSuccess, this, &AccountGroupWidget::slot_updateGroupSuccess);
    connect(w, &CUserGroup::signal_deleteGroupSucess, this, &AccountGroupWidget::slot_deleteGroupSuccess);
    connect(w, &CUserGroup::signal_userMoveSuccess, this, &AccountGroupWidget::slot_userMoveSucess);
    w->setPatientGroup(group);
    // The group layout gives the block the container's width. A width fixed to the container's
    // current width would stick out by the layout's margins, and would be that of a container not
    // laid out yet when the blocks are built from the cache on a first opening.
    m_groupLayout->addWidget(w);
}

void AccountGroupWidget::queryAccountGroups()
{
    // One query at a time: opening again while it is out waits for the same answer.
    if (m_queryPending)
        return;
    m_queryPending = true;
    // The lambda's context is this panel, so an answer arriving after the panel is gone calls
    // nothing.
    auto *request = new HttpUserGroupManage;
    connect(request, &HttpUserGroupManage::signal_queryPatientGroupFinish, this,
            [this](bool ok, QList<PatientGroup> list) {
                m_queryPending = false;
                // Cleared on failure too, so the container shrinks back when no blocks come.
                ui->accountGroup->setMinimumHeight(0);
                m_busySign->setWaiting(false);
                slot_getAccountGroupfinish(ok, list);
            });
    // The opened panel has no group to show yet: room for the busy sign until the answer.
    ui->accountGroup->setMinimumHeight(scaleValue(40));
    m_busySign->setWaiting(true);
    request->queryPatientGroup(m_strAccount);
}

void AccountGroupWidget::slot_getAccountGroupfinish(bool bSuccess, QList<PatientGroup> list)
{
    // Nothing is cached on failure: the list stays empty and the next opening queries again.
    if (!bSuccess)
        return;
    // The blocks are built already (a late answer, or the cache got there first): keep them.
    if (!m_groupList.isEmpty())
        return;
    m_groupList = list;
    // The cache keeps the service's names; only the shown list and its blocks rename system
    // groups, so cached and shown names can differ.
    glo_accountGroup.insert(m_strAccount, list);
    for (int i = 0; i < m_groupList.size(); ++i) {
        // For example, with three groups of which the first is a system group, block 1 shows the
        // translated default name and blocks 2 and 3 the service's names.
        if (m_groupList[i].isSystem()) {
            PatientGroup named = m_groupList[i];
            named.setPatientGroupName(QObject::tr("defaultGroup"));
            m_groupList[i] = named;
        }
        addGroupWidget(m_groupList[i]);
    }
}

// Only shows the panel; loading is left to the callers.
void AccountGroupWidget::open()
{
    m_bExpanded = true;
    ui->BtnExpend->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kOpenStyle)));
    ui->accountGroup->show();
}

void AccountGroupWidget::deleteLeftoverGroups()
{
    // Finds blocks that are still children of the container, including ones already taken out of
    // the layout, and deletes them at once so a rebuild never doubles them.
    const QList<CUserGroup *> leftovers = ui->accountGroup->findChildren<CUserGroup *>(QString(), Qt::FindDirectChildrenOnly);
    for (CUserGroup *w : leftovers) {
        m_groupLayout->removeWidget(w);
        delete w;
    }
}

void AccountGroupWidget::buildFromCacheOrQuery()
{
    deleteLeftoverGroups();
    // The cache road runs synchronously through the same handler as a query's answer.
    if (glo_accountGroup.contains(m_strAccount))
        slot_getAccountGroupfinish(true, glo_accountGroup.value(m_strAccount));
    else
        queryAccountGroups();
}

void AccountGroupWidget::slot_BtnExpendClicked()
{
    // Closing keeps blocks and list, so opening again only shows them.
    if (m_bExpanded) {
        m_bExpanded = false;
        ui->BtnExpend->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kClosedStyle)));
        ui->accountGroup->hide();
        return;
    }
    open();
    if (m_groupList.isEmpty())
        buildFromCacheOrQuery();
}

void AccountGroupWidget::addGroup(PatientGroup group)
{
    if (!m_bExpanded)
        open();
    if (m_groupList.isEmpty()) {
        // Nothing built yet: the cache already holds the new group, or the service's answer will.
        buildFromCacheOrQuery();
        return;
    }
    m_groupList.append(group);
    addGroupWidget(group);
}

void AccountGroupWidget::addUser(QString groupId)
{
    if (!m_bExpanded) {
        open();
        // Only a closed panel with nothing built and a cached list is built here, taking the
        // cached names unchanged.
        if (m_groupList.isEmpty() && glo_accountGroup.contains(m_strAccount)) {
            deleteLeftoverGroups();
            m_groupList = glo_accountGroup.value(m_strAccount);
            for (const PatientGroup &g : m_groupList)
                addGroupWidget(g);
        }
    }
    // While a query is still out no block exists yet, so nothing is refreshed.
    slot_addUserSuccess(groupId);
}

void AccountGroupWidget::refreshGroup(const QString &groupId)
{
    if (CUserGroup *w = groupWidget(groupId))
        w->refreshMembers();
}

void AccountGroupWidget::slot_addUserSuccess(QString strGroupId)
{
    refreshGroup(strGroupId);
}

void AccountGroupWidget::slot_userMoveSucess(QString strGroupId)
{
    refreshGroup(strGroupId);
}

void AccountGroupWidget::slot_addGroupSuccess(PatientGroup patientGroup)
{
    // value gives an empty list for an account not cached yet, so the insert creates its entry.
    QList<PatientGroup> cached = glo_accountGroup.value(m_strAccount);
    cached.append(patientGroup);
    glo_accountGroup.insert(m_strAccount, cached);
    m_groupList.append(patientGroup);
    // addGroupWidget skips a group whose block exists.
    addGroupWidget(patientGroup);
}

void AccountGroupWidget::slot_updateGroupSuccess(PatientGroup patientGroup)
{
    const QString id = patientGroup.getPatientGroupId();
    if (CUserGroup *w = groupWidget(id)) {
        PatientGroup shown = patientGroup;
        // The block keeps its own system flag, whatever the answer carries.
        shown.setIsSystem(w->patientGroup().isSystem());
        w->setPatientGroup(shown);
    }
    QList<PatientGroup> cached = glo_accountGroup.value(m_strAccount);
    for (PatientGroup &g : cached) {
        if (g.getPatientGroupId() == id) {
            g.setPatientGroupName(patientGroup.getPatientGroupName());
            break;
        }
    }
    glo_accountGroup.insert(m_strAccount, cached);
}

void AccountGroupWidget::slot_deleteGroupSuccess(PatientGroup patientGroup)
{
    const QString id = patientGroup.getPatientGroupId();
    if (CUserGroup *w = groupWidget(id)) {
        m_groupLayout->removeWidget(w);
        // Taken out of the layout and hidden now; deleteLater, because the block that sent this
        // signal is still inside its emit.
        w->hide();
        w->deleteLater();
    }
    // By identifier: a name the cache holds in another spelling (the default group's, or one
    // changed elsewhere) must not keep a deleted group in the cache.
    QList<PatientGroup> cached = glo_accountGroup.value(m_strAccount);
    for (int i = 0; i < cached.size(); ++i) {
        if (cached[i].getPatientGroupId() == id) {
            cached.removeAt(i);
            break;
        }
    }
    glo_accountGroup.insert(m_strAccount, cached);
    // The deleted group's members are now in the account's default group.
    for (CUserGroup *w : groupWidgets())
        if (w->patientGroup().isSystem() && w->isExpanded())
            w->refreshMembers();
}

void AccountGroupWidget::refreshOpenGroups()
{
    // A closed panel refreshes nothing; only blocks that are themselves open reload their members.
    if (!m_bExpanded)
        return;
    for (CUserGroup *w : groupWidgets())
        if (w->isExpanded())
            w->refreshMembers();
}
