/*
 * Shows one patient group as a block that opens and closes: a title row, one page of members in a
 * CUserGroupListView, and a pager. Opening, paging and every member change go through
 * queryMembers, which asks HttpUserManage for a page and counts replies that are still out so the
 * busy sign stays up until the last one arrives. The reply handler fills the list, or puts back
 * the page shown before, or drops back to an earlier page when the reply is empty. Group and
 * member edits run through EditGroup, EditUser and HttpUserGroupManage, and their outcomes are
 * passed on as signals to the owner, which refreshes the groups concerned.
 */
#include "UserManagerModule/CUserGroup.h"

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/BusySign.h"
#include "Shell/CMenuEx.h"
#include "Shell/MyMessageBox.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/EditGroup.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/GroupPaging.h"
#include "UserManagerModule/MemberRowLayout.h"
#include "UserManagerModule/PatientMenuRules.h"
#include "UserManagerModule/PopupMenu.h"
#include "UserManagerModule/UserGroupForm.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Button images for a closed and an open block; the closed one is set here at construction, and
// both are set later through showClosedImage and showOpenImage.
const char *const kClosedStyle =
    "QPushButton#btnExpand {border-image:url(Resources/Images/Common/packup.png);min-width:8px;min-height:8px;}";
// The same closed image as written when the block closes again.
const char *const kClosedAgainStyle =
    "QPushButton#btnExpand {border-image:  url(Resources/Images/Common/packup.png);min-width:8px;min-height:8px;}";
const char *const kOpenStyle =
    "QPushButton#btnExpand {border-image: url(Resources/Images/Common/expand.png);min-width:8px;min-height:8px;}";
} // namespace

// setupUi must run before the connections below, because they reach the widgets it creates.
CUserGroup::CUserGroup(QWidget *parent) : QWidget(parent), ui(new Ui_UserGrouptWidget)
{
    // Registered so that PatientInfo can travel in queued signals, such as the ones the list view
    // passes on.
    qRegisterMetaType<PatientInfo>("PatientInfo");
    ui->setupUi(this);
    // Empty means the signed-in account; the owner overwrites it before calling setPatientGroup.
    m_strAccountName = QString();

    connect(ui->btnExpand, &QPushButton::clicked, this, &CUserGroup::slot_expandOrContractList);
    connect(ui->previousPageBtn, &QPushButton::clicked, this, &CUserGroup::slot_previousPageBtnClicked);
    connect(ui->nextPageBtn, &QPushButton::clicked, this, &CUserGroup::slot_nextPageBtnClicked);
    connect(ui->listView, &CUserGroupListView::signal_showPatientInfo, this, &CUserGroup::signal_showPatientInfo);
    connect(ui->listView, &CUserGroupListView::signal_updataSucess, this, &CUserGroup::slot_userUpdateSucess);
    connect(ui->listView, &CUserGroupListView::signal_deleteSuccess, this, &CUserGroup::slot_userDeleteSucess);
    connect(ui->listView, &CUserGroupListView::signal_moveSuccess, this, &CUserGroup::slot_userMoveSuccess);
    connect(ui->listView, &CUserGroupListView::signal_patientSaved, this, &CUserGroup::signal_patientSaved);
    connect(ui->listView, &CUserGroupListView::signal_patientDeleted, this, &CUserGroup::signal_patientDeleted);

    // A new block is closed and shows only its 30-pixel title row.
    setFixedHeight(30);
    initStyle();
    ui->listView->hide();
    ui->pageWidget->hide();
    // The busy sign is a child of the list view, so it covers the member list while a page is
    // loading.
    m_busySign = new BusySign(ui->listView);
    // Pages count from 1; each later opening asks for this page, so a block reopens on the page it
    // showed last.
    m_nCurtPage = 1;
    initText();
    // Runs last so that it also scales the style sheets initStyle has just set.
    scaleWidget(this);
}

CUserGroup::~CUserGroup()
{
    delete ui;
}

CUserGroupListView *CUserGroup::memberList() const
{
    return ui->listView;
}

void CUserGroup::initStyle()
{
    ui->btnExpand->setStyleSheet(QString::fromLatin1(kClosedStyle));
    ui->itemTitle->setStyleSheet(
        QStringLiteral("QWidget#itemTitle{border:none;background-color: %1;}").arg(QStringLiteral("#ffffff")));
    ui->lineWidget->setStyleSheet(
        QStringLiteral("QWidget#lineWidget{border:none;background-color: %1;}").arg(QStringLiteral("#ffffff")));
    ui->listView->setStyleSheet(QStringLiteral("QListView#listView{border:none;background:transparent;}"));
    ui->lbGroupName->setStyleSheet(QStringLiteral("QLabel#lbGroupName{font:12px 'Microsoft YaHei';}"));
    ui->line->setStyleSheet(QStringLiteral("QFrame#line{ border:1px solid #F2F3F5;}"));
    ui->lbTotalNum->setStyleSheet(QStringLiteral("QLabel#lbTotalNum{color:#333333;font:12px 'Microsoft YaHei';}"));
    ui->lbPageInfo->setStyleSheet(QStringLiteral("QLabel#lbPageInfo{color:#333333;font:12px 'Microsoft YaHei';}"));
    ui->lblTotalCnt->setStyleSheet(QStringLiteral("QLabel#lblTotalCnt{color:#333333;font:12px 'Microsoft YaHei';}"));
    ui->previousPageBtn->setStyleSheet(QStringLiteral(
        "QPushButton#previousPageBtn{color:#333333;font:12px 'Microsoft YaHei';border:none;}"
        "QPushButton#previousPageBtn:pressed{color:#333333;font:14px 'Microsoft YaHei';border:none}"));
    ui->nextPageBtn->setStyleSheet(QStringLiteral(
        "QPushButton#nextPageBtn{color:#333333;font:12px 'Microsoft YaHei';border:none;}"
        "QPushButton#nextPageBtn:pressed{color:#333333;font:12px 'Microsoft YaHei';border:none}"));
    // The hidden label still holds the group id that setPatientGroup writes into it.
    ui->lbGroupId->hide();
}

void CUserGroup::initText()
{
    ui->lblTotalCnt->setText(QObject::tr("Total"));
    ui->previousPageBtn->setText(QObject::tr("previousPage"));
    ui->nextPageBtn->setText(QObject::tr("nextPage"));
}

// The system group has no usable name of its own, so it is shown under the translated default
// name, and changeEvent translates it again.
void CUserGroup::setPatientGroup(PatientGroup group)
{
    ui->lbGroupName->setText(group.isSystem() ? QObject::tr("defaultGroup") : group.getPatientGroupName());
    ui->lbGroupId->setText(group.getPatientGroupId());
    m_patientGroup = group;
    m_strGroupId = group.getPatientGroupId();
    // Passes the owning account on to the list view, which uses it for its menus; this is why
    // m_strAccountName must be set before this call.
    ui->listView->m_strAccountName = m_strAccountName;
}

bool CUserGroup::isExpanded() const
{
    return m_bExpanded;
}

// Style sheets are scaled with the block at construction; those set later are scaled here.
void CUserGroup::showClosedImage(bool rewritten)
{
    ui->btnExpand->setStyleSheet(scaleStyleSheet(QString::fromLatin1(rewritten ? kClosedAgainStyle : kClosedStyle)));
}

void CUserGroup::showOpenImage()
{
    ui->btnExpand->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kOpenStyle)));
}

// Hides the members and the pager without clearing them; a later failed reply checks
// m_shownMembers, not the list, to decide what to bring back.
void CUserGroup::showTitleOnly()
{
    ui->listView->hide();
    ui->pageWidget->hide();
    setFixedHeight(GroupPaging::closedHeight());
}

// Each call makes its own request, so paging clicks made quickly may have several pages out at
// once; the last reply handled decides what is shown.
void CUserGroup::queryMembers(int pageNum, int pageSize, const QString &groupId)
{
    auto *request = new HttpUserManage;
    // The counter drops before the handler runs, and the sign goes away only when every request
    // that is out has answered.
    connect(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish, this,
            [this](bool ok, int page, int pages, int total, QList<PatientInfo> members) {
                if (--m_membersOut == 0)
                    m_busySign->setWaiting(false);
                slot_queryPatientInfoListByGroupIdFinish(ok, page, pages, total, members);
            });
    // The list stays empty until the answer, with the busy sign over it; a group that shows
    // nothing yet gets one empty row below its title for the sign.
    if (ui->listView->isHidden()) {
        // A list that is hidden shows no page, so nothing must be put back if this request fails.
        m_shownMembers.clear();
        ui->listView->setPatientList(QList<PatientInfo>(), false);
        ui->listView->setFixedHeight(MemberRowLayout::listHeight(1));
        ui->listView->show();
        setFixedHeight(GroupPaging::closedHeight() + MemberRowLayout::listHeight(1));
    } else {
        // keepHeight true keeps the block at its current size while the rows are empty, so it does
        // not collapse and grow back during each page change.
        ui->listView->setPatientList(QList<PatientInfo>(), true);
    }
    ++m_membersOut;
    m_busySign->setWaiting(true);
    request->queryPatientInfoListByGroupId(pageNum, pageSize, groupId, m_strAccountName);
}

// Closing only hides the rows; opening always asks the service again, so the page shown is fresh.
void CUserGroup::slot_expandOrContractList()
{
    if (m_bExpanded) {
        showClosedImage(true);
        showTitleOnly();
    } else {
        showOpenImage();
        queryMembers(m_nCurtPage, GroupPaging::kPageSize, m_strGroupId);
    }
    // The flag flips after the request is sent; queryMembers does not read it.
    m_bExpanded = !m_bExpanded;
}

void CUserGroup::refreshMembers()
{
    // A closed block is marked open and its list hidden, so queryMembers takes the branch that
    // shows one empty row for the busy sign.
    if (!m_bExpanded) {
        showOpenImage();
        ui->listView->hide();
        ui->pageWidget->hide();
        m_bExpanded = true;
    }
    queryMembers(m_nCurtPage, GroupPaging::kPageSize, m_strGroupId);
}

// Page, page count and total are taken from the reply, not from the request, so m_nCurtPage
// changes only when a page with members arrives.
void CUserGroup::slot_queryPatientInfoListByGroupIdFinish(bool bSuccess, int nCurtPage, int nTotalpPage,
                                                          int nTotalNum, QList<PatientInfo> patientInfoList)
{
    if (!bSuccess) {
        // The block is left as it was: the page shown before comes back, or the title alone.
        if (m_shownMembers.isEmpty())
            showTitleOnly();
        else
            ui->listView->setPatientList(m_shownMembers, true);
        MyMessageBox::inform(this, QObject::tr("notice"), QObject::tr("httpGetError"), MyMessageBox::Warning);
        return;
    }
    // An empty reply closes the block down to its title even though m_bExpanded stays true.
    if (patientInfoList.isEmpty()) {
        m_shownMembers.clear();
        showTitleOnly();
        // A page past the last one (its last member was deleted or moved away): show the page
        // before it rather than an empty group for good.
        const int earlier = GroupPaging::pageAfterEmptyReply(nCurtPage, nTotalpPage);
        // GroupPaging decides whether an earlier page exists; a value of 0 or less means the group
        // really has no members.
        if (earlier > 0)
            queryMembers(earlier, GroupPaging::kPageSize, m_strGroupId);
        return;
    }
    ui->listView->setPatientList(patientInfoList, false);
    // Kept so that a later failed request can restore exactly these rows.
    m_shownMembers = patientInfoList;
    m_nCurtPage = nCurtPage;
    m_nTotalPage = nTotalpPage;
    m_nTotalNum = nTotalNum;
    ui->listView->show();
    ui->pageWidget->show();
    updatePageInfo();
    // The block grows to its title, the rows received and the pager; a short last page gives a
    // shorter block.
    setFixedHeight(GroupPaging::openHeight(patientInfoList.size()));
}

// Page text and button states all come from GroupPaging, so the pager follows whatever page the
// last reply gave.
void CUserGroup::updatePageInfo()
{
    ui->lbPageInfo->setText(GroupPaging::pageInfo(m_nCurtPage, m_nTotalPage));
    ui->lbTotalNum->setText(QString::number(m_nTotalNum));
    ui->previousPageBtn->setEnabled(GroupPaging::previousEnabled(m_nCurtPage));
    ui->nextPageBtn->setEnabled(GroupPaging::nextEnabled(m_nCurtPage, m_nTotalPage));
}

// GroupPaging returns 0 or less when there is no such page, and then nothing is asked.
void CUserGroup::slot_previousPageBtnClicked()
{
    const int page = GroupPaging::previousPage(m_nCurtPage);
    if (page > 0)
        queryMembers(page, GroupPaging::kPageSize, m_strGroupId);
}

void CUserGroup::slot_nextPageBtnClicked()
{
    const int page = GroupPaging::nextPage(m_nCurtPage, m_nTotalPage);
    if (page > 0)
        queryMembers(page, GroupPaging::kPageSize, m_strGroupId);
}

// The edited patient may have left this page, so the page is asked again first; the other group id
// lets the owner refresh the group the patient went to.
void CUserGroup::slot_userUpdateSucess(QString strGroupId)
{
    refreshMembers();
    // The edit moved the patient into another group.
    if (strGroupId != m_strGroupId)
        emit signal_userMoveSuccess(strGroupId);
}

// A move always changes two groups: this one refreshes itself, and the target id is passed on for
// the other one.
void CUserGroup::slot_userMoveSuccess(QString strGroupId)
{
    refreshMembers();
    emit signal_userMoveSuccess(strGroupId);
}

void CUserGroup::slot_userDeleteSucess()
{
    refreshMembers();
}

// Left and right releases on the title row act; releases anywhere else only reach the base
// handler.
void CUserGroup::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onTitle = ui->itemTitle->geometry().contains(event->pos());
    if (onTitle && event->button() == Qt::LeftButton) {
        slot_expandOrContractList();
    } else if (onTitle && event->button() == Qt::RightButton) {
        // Only the signed-in account's own groups get the group menu; a child account's group gets
        // a one-line notice.
        if (PatientMenuRules::isOwnAccount(m_strAccountName, CurrentUser::getAccount())) {
            showGroupMenu();
        } else {
            CMenuEx menu;
            menu.addAction(QObject::tr("Child accounts cannot be changed"));
            PopupMenu::run(&menu, QCursor::pos());
        }
    }
    // Runs for every release, whether or not the title row handled it.
    QWidget::mouseReleaseEvent(event);
}

// The actions are children of the local menu, so they and their connections are destroyed with it
// when this function returns.
void CUserGroup::showGroupMenu()
{
    CMenuEx menu;
    auto *rename = new QAction(QObject::tr("rename"), &menu);
    auto *addGroup = new QAction(QObject::tr("addGroup"), &menu);
    auto *addUser = new QAction(QObject::tr("addUser"), &menu);
    auto *deleteGroup = new QAction(QObject::tr("deleteGroup"), &menu);
    // The system group is offered only the two add entries.
    if (!m_patientGroup.isSystem()) {
        // The system group can neither get a new name nor be deleted.
        menu.addAction(rename);
        menu.addAction(deleteGroup);
    }
    menu.addAction(addGroup);
    menu.addAction(addUser);
    connect(rename, &QAction::triggered, this, &CUserGroup::slot_renameGroup);
    connect(deleteGroup, &QAction::triggered, this, &CUserGroup::slot_deleteGroup);
    connect(addGroup, &QAction::triggered, this, &CUserGroup::slot_addGroup);
    connect(addUser, &QAction::triggered, this, &CUserGroup::slot_adduser);
    PopupMenu::run(&menu, QCursor::pos());
}

// The editor's success signal is passed on unchanged; the owner adds the new group's block.
void CUserGroup::slot_addGroup()
{
    auto *editor = new EditGroup;
    connect(editor, &EditGroup::signal_addGroupSuccess, this, &CUserGroup::signal_addGroupSuccess);
    // The editor frees itself once it is closed and its save, if any, has been answered.
    editor->showDialog(PatientGroup(), QObject::tr("addGroup"), true, false);
}

void CUserGroup::slot_renameGroup()
{
    auto *editor = new EditGroup;
    connect(editor, &EditGroup::signal_updateGroupSuccess, this, &CUserGroup::signal_updateGroupSuccess);
    editor->showDialog(m_patientGroup, QObject::tr("rename"), false, false);
}

// The new patient starts with this group's id preset, and the editor is told which account owns
// the group.
void CUserGroup::slot_adduser()
{
    auto *editor = new EditUser;
    editor->ownerAccount = m_strAccountName;
    connect(editor, &EditUser::signal_addUserSuccess, this, &CUserGroup::signal_addUserSuccess);
    PatientInfo info;
    info.setPatientGroupId(m_strGroupId);
    editor->showDialog(info, QObject::tr("addUser"), true, false);
}

// The deletion is sent only after the user answers Ok.
void CUserGroup::slot_deleteGroup()
{
    if (MyMessageBox::ask(this, QObject::tr("deleteGroup"),
                          QObject::tr("Members will move to the default group") + QLatin1Char('\n')
                              + QObject::tr("Confirm deletion: %1?").arg(m_patientGroup.getPatientGroupName()),
                          MyMessageBox::Question)
        == MyMessageBox::Ok)
        slot_confirmDelete();
}

// Deletes through the service for the owning account; the block stays in place until the owner
// reacts to the success signal.
void CUserGroup::slot_confirmDelete()
{
    auto *request = new HttpUserGroupManage;
    connect(request, &HttpUserGroupManage::signal_deletePatientGroupFinish, this, &CUserGroup::slot_deleteGroupFinish);
    request->deletePatientGroup(m_patientGroup, m_strAccountName);
}

// On success the block changes nothing itself; on failure only a warning is shown and the group
// stays.
void CUserGroup::slot_deleteGroupFinish(bool bSuccess)
{
    if (bSuccess) {
        emit signal_deleteGroupSucess(m_patientGroup);
        return;
    }
    MyMessageBox::inform(this, QObject::tr("deleteGroup"), QObject::tr("deleteFailed"), MyMessageBox::Warning);
}

// The base handler runs first; afterwards only text this block translates is set again, and
// user-given group names stay as they are.
void CUserGroup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        if (m_patientGroup.isSystem())
            ui->lbGroupName->setText(QObject::tr("defaultGroup"));
        initText();
    }
}
