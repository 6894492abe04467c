/*
 * The patient management page: a left column of patient group widgets or, for a parent account,
 * one panel per child account, plus a search list with its own pager and the selected patient's
 * details and history. Start-up is a chain of network requests chosen by
 * PatientPageRules::accountStep from the cached globals. Each request carries a ticket from
 * m_startUp, and only answers to the latest one rebuild the column, so a refresh makes older
 * answers harmless. All panels sit in panelLayout ahead of one reusable stretch spacer. For own
 * groups, groupList and m_groupWidgets stay index-aligned. Changes reported by the group widgets,
 * account panels, editors and search list come back to slots here, which update groupList, the
 * global caches and the affected widget.
 */
#include "UserManagerModule/CUserManagerModule.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpAccountInfo.h"
#include "NetWork/HttpReportList.h"
#include "NetWork/HttpUserGroupManage.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "Shell/BusySign.h"
#include "Shell/CMenuEx.h"
#include "Shell/SearchLineEdit.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserGroupListView.h"
#include "UserManagerModule/EditGroup.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using PatientPageRules::AccountStep;

namespace {
// Each request the page sends carries the number it was given, so that its answer can be matched
// with the page's latest request of that kind.
const char *const kTicket = "patientPageTicket";
} // namespace

CUserManagerModule::CUserManagerModule(QWidget *parent) : QWidget(parent), ui(new UserManagerModuleForm)
{
    ui->setupUi(this);
    ui->listScrollArea->installEventFilter(this);
    // The busy signs are made before initData, whose decideAccount at once sets m_groupsSign
    // waiting.
    m_groupsSign = new BusySign(ui->listScrollArea);
    m_searchSign = new BusySign(ui->searchListView);
    m_historySign = new BusySign(ui->listView);
    initText();
    initStyle();
    initData();
    // The add actions must exist before initConnect connects them and before changeEvent retitles
    // them.
    addMenu = new CMenuEx(this);
    addUserAction = new QAction(QIcon(QStringLiteral("Resources/Images/UserManage/addUser.png")), QObject::tr("addUser"), this);
    addGroupAction = new QAction(QIcon(QStringLiteral("Resources/Images/UserManage/addGroup.png")), QObject::tr("addGroup"), this);
    addMenu->addAction(addUserAction);
    addMenu->addAction(addGroupAction);
    initConnect();
    scaleWidget(this);
}

CUserManagerModule::~CUserManagerModule()
{
    // A spacer inside a layout is deleted with that layout, so it is deleted here only while it is
    // out of panelLayout, as after clearPanels or a failed load.
    if (panelStretch && panelLayout && panelLayout->indexOf(panelStretch) < 0)
        delete panelStretch;
    delete ui;
}

// Sets only the texts given in code, not by the form, so changeEvent can call it again after
// retranslateUi.
void CUserManagerModule::initText()
{
    ui->AccountName->setText(CommonFun::caption(QObject::tr("account")));
    ui->visitNum->setText(CommonFun::caption(QObject::tr("noOfSeeADoctor")));
    ui->name->setText(CommonFun::caption(QObject::tr("name")));
    ui->birthday->setText(CommonFun::caption(QObject::tr("dateOfBirth")));
    ui->weight->setText(CommonFun::caption(QObject::tr("weight(Kg)")));
    ui->height->setText(CommonFun::caption(QObject::tr("height(cm)")));
    ui->profession->setText(CommonFun::caption(QObject::tr("profession")));
    ui->phone->setText(CommonFun::caption(QObject::tr("contactWay")));
    ui->medicalHis->setText(CommonFun::caption(QObject::tr("remark")));
    ui->noPatientTipLab->setText(QObject::tr("httpGetError"));
    ui->noDataTipLab->setText(QObject::tr("httpGetError"));
    ui->lbPageTitle->setText(QObject::tr("pages:"));
    ui->skipBtn->setText(QObject::tr("pages:"));
    ui->refreshButton->setText(QObject::tr("refresh"));
    // Refitted here because retranslateUi may have changed the search pager buttons' texts.
    fitSearchPager();
}

void CUserManagerModule::fitSearchPager()
{
    // The two buttons take the room of their texts, not a fixed width that leaves none for the rest.
    for (QPushButton *button : {ui->previousSearchPageBtn, ui->nextSearchPageBtn}) {
        // Polishing applies the style sheet font first; without it the width would be measured in
        // the default font.
        button->ensurePolished();
        // For example, a text 40 px wide gives a button width of 40 + scaleValue(8).
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + scaleValue(8));
    }
}

void CUserManagerModule::initStyle()
{
    ui->backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#fafafa;}"));
    ui->separaterLable->setStyleSheet(QStringLiteral("QLabel#separaterLable{background-color:#b3b3b3;}"));
    ui->userGroupWidget->setStyleSheet(
        QStringLiteral("QWidget#userGroupWidget{border: 1px solid #c3c3c3; background-color: #ffffff;}"));
    ui->btnAdd->setStyleSheet(QStringLiteral(
        "QPushButton#btnAdd{border-image:url(Resources/Images/UserManage/add_nomal.png)} "
        "QPushButton#btnAdd:hover{border-image:url(Resources/Images/UserManage/add_hover.png)}   "));
    ui->patientStackedWidget->setStyleSheet(QStringLiteral(
        "QStackedWidget{border-width: 1px 0px 1px 0px; border-style: solid; border-color:#c3c3c3; "
        "background-color: #ffffff;}"));
    ui->noPatientPage->setStyleSheet(
        QStringLiteral("QWidget#noPatientPage{border: 1px solid #c3c3c3; background-color: #ffffff;}"));
    ui->noPatientTipLab->setStyleSheet(QStringLiteral("QLabel#noPatientTipLab{font-size:14px;color:#333333;}"));
    ui->noDataPage->setStyleSheet(
        QStringLiteral("QWidget#noDataPage{border: 1px solid #c3c3c3; background-color: #ffffff;}"));
    ui->noDataTipLab->setStyleSheet(QStringLiteral("QLabel#noDataTipLab{font-size:14px;color:#333333;}"));
    ui->listScrollArea->setStyleSheet(CommonFun::getVScrollBarHoverStyle());
    ui->refreshButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;font-size:12px;color:#333333;}QPushButton:hover{border:0px;color:#34afef;} "
        "QPushButton:pressed{border:0px;color:#34afef;}"));
    ui->refreshButton->setIcon(QIcon(QStringLiteral("Resources/Images/Common/fresh.png")));
    ui->refreshButton->setIconSize(QSize(16, 16));
    ui->searchListView->setStyleSheet(QStringLiteral("QListView#searchListView{background-color: #fafafa; border:0px;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral(
        "QWidget#titleWidget{border-width: 0px 1px 1px 0px; border-style: solid; border-color:#c3c3c3; "
        "background-color: #ffffff;}"));
    // %1 takes each column widget's object name, so the border rule hits only that widget, while
    // the QLabel rule reaches the labels inside it.
    const QString column = QStringLiteral(
        "QWidget#%1{border-width: 1px 0px 0px 1px; border-style: solid; border-color:#c3c3c3; background:transparent;}"
        "QLabel{font: 12px 'Microsoft YaHei';color:#333333;}");
    ui->titleWidget_1->setStyleSheet(column.arg(QStringLiteral("titleWidget_1")));
    ui->titleWidget_2->setStyleSheet(column.arg(QStringLiteral("titleWidget_2")));
    ui->titleWidget_3->setStyleSheet(column.arg(QStringLiteral("titleWidget_3")));
    ui->titleWidget_4->setStyleSheet(column.arg(QStringLiteral("titleWidget_4")));
    ui->textEdit->setStyleSheet(QStringLiteral(
        "QTextEdit#textEdit{background:transparent;border:none;font: 12px 'Microsoft YaHei';color:#666666;}"));
    // The remark box is display only: disabled, with the arrow cursor over its viewport instead of
    // the text cursor.
    ui->textEdit->viewport()->setCursor(Qt::ArrowCursor);
    ui->textEdit->setEnabled(false);
    ui->listView->setStyleSheet(QStringLiteral("QListWidget#listWidget{background-color: #fafafa; border:0px;}"));
    // %1 is the pager's background image; the :checked rule marks the current page button, which
    // initData makes checkable.
    const QString pager = QStringLiteral(
        "QWidget#pageWidget{border-image:url(%1)}  QLabel{color: #ffffff;font-size:14px;}  "
        "QPushButton{color:#ffffff; font: 14px 'Microsoft YaHei';}  "
        "QPushButton:checked{color:#ffffff;background-color:#2eb5ed;border:0px;}  "
        "QPushButton:hover{color:#ffffff;background-color:#2eb5ed;border:0px;}  "
        "QPushButton:disabled{color:#b8dff3;}");
    ui->pageWidget->setStyleSheet(pager.arg(QStringLiteral("Resources/Images/MainWindow/page_background.png")));
    // The search pager is drawn by the same rules; its selector names its own widget so that the
    // background reaches it.
    // In the narrow left column at 12 px, so that the total, the page figure and both buttons show
    // whole side by side.
    ui->searchPageWidget->setStyleSheet(
        QString(pager)
            .replace(QStringLiteral("#pageWidget"), QStringLiteral("#searchPageWidget"))
            .replace(QStringLiteral("14px"), QStringLiteral("12px"))
            .arg(QStringLiteral("Resources/Images/Common/page_background.png")));
    // Measured again because the 12 px font just set changes the text widths; the fitSearchPager
    // called from initText ran under the earlier font.
    fitSearchPager();
    ui->skipLineEdit->setStyleSheet(
        QStringLiteral("QLineEdit#skipLineEdit{border:0px;border-radius:2px;background-color:#ffffff;}"));
    ui->skipBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;font-size:14px;color:#ffffff;}QPushButton:hover{border:0px;color:#ffffff;} "
        "QPushButton:pressed{border:0px;color:#ffffff;}"));
}

void CUserManagerModule::initData()
{
    // Checkable, so the pager's :checked style can mark the current page.
    for (QPushButton *b : {ui->firstPageBtn, ui->secondPageBtn, ui->thirdPageBrn, ui->fourthPageBtn, ui->lastPageBtn})
        b->setCheckable(true);
    const QPixmap smile(QStringLiteral("Resources/Images/Common/smile.png"));
    ui->noPatientLab->setPixmap(smile);
    ui->noDataLab->setPixmap(smile);
    searchText.clear();
    // One Expanding spacer serves for the page's whole life. It sits after the last panel so the
    // panels pack at the top, and it is taken out and put back rather than recreated.
    panelStretch = new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->patientStackedWidget->setCurrentWidget(ui->listPatientAndGroupPage);
    ui->dataStackedWidget->setCurrentWidget(ui->dataPage);

    // The column has a fixed scaled width, and the panels are inserted into panelLayout by index.
    panelContainer = new QWidget(ui->listScrollArea);
    panelContainer->setObjectName(QStringLiteral("panelContainer"));
    panelContainer->setFixedWidth(scaleValue(240));
    panelLayout = new QVBoxLayout;
    panelLayout->setObjectName(QStringLiteral("panelLayout"));
    panelLayout->setContentsMargins(0, scaleValue(10), 0, 0);
    panelLayout->setSpacing(3);
    panelLayout->setDirection(QBoxLayout::TopToBottom);
    panelContainer->setLayout(panelLayout);
    panelContainer->show();
    panelContainer->setStyleSheet(QStringLiteral("QWidget{background-color: #ffffff;}"));
    ui->listScrollArea->setWidget(panelContainer);

    // The shown patient and the search paging start empty before the first account decision sends
    // its requests.
    clearShownPatient();
    searchCurPage = searchPageCount = searchTotal = 0;
    decideAccount();
}

void CUserManagerModule::initConnect()
{
    // The search list reports to the same slots as the group widgets and account panels, so a
    // patient shown, saved or deleted there is handled alike.
    connect(ui->lineEdit, &SearchLineEdit::signal_textChanged, this, &CUserManagerModule::slot_lineEditTextChanged);
    connect(ui->searchListView, &CUserGroupListView::signal_showPatientInfo, this, &CUserManagerModule::slot_showPatientInfo);
    connect(ui->searchListView, &CUserGroupListView::signal_patientSaved, this, &CUserManagerModule::slot_patientSaved);
    connect(ui->searchListView, &CUserGroupListView::signal_patientDeleted, this,
            &CUserManagerModule::slot_patientDeleted);
    connect(ui->btnAdd, &QPushButton::clicked, this, &CUserManagerModule::slot_btnAddClicked);
    connect(addUserAction, &QAction::triggered, this, &CUserManagerModule::slot_addUser);
    connect(addGroupAction, &QAction::triggered, this, &CUserManagerModule::slot_addGroup);
    connect(ui->firstPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_firstPageBtnClicked);
    connect(ui->secondPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_secondPageBtnClicked);
    connect(ui->thirdPageBrn, &QPushButton::clicked, this, &CUserManagerModule::slot_thirdPageBtnClicked);
    connect(ui->fourthPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_fourthPageBtnClicked);
    connect(ui->lastPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_lastPageBtnClicked);
    connect(ui->previousPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_previousPageBtnClicked);
    connect(ui->nextPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_nextPageBtnClicked);
    connect(ui->skipBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_skipBtnClicked);
    connect(ui->previousSearchPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_previousSearchPageBtnClicked);
    connect(ui->nextSearchPageBtn, &QPushButton::clicked, this, &CUserManagerModule::slot_nextSearchPageBtnClicked);
    connect(ui->refreshButton, &QPushButton::clicked, this, &CUserManagerModule::slot_refreshClicked);
    connect(ui->listView, &CAnalysisListView::signal_updataSleepLogSucess, this, &CUserManagerModule::slot_updataSleepLogSucess);
}

// ---- The account decision and the panels ----

void CUserManagerModule::decideAccount()
{
    // A new ticket makes every pending start-up answer stale. Only the isParent request carries
    // this ticket; queryPatientGroup and queryAccountChilder each take a newer one.
    const int ticket = m_startUp.next();
    // The column stays empty until the account decision's last answer.
    m_groupsSign->setWaiting(true);
    // The step depends on glo_isParent and on whether child account names are cached. With cached
    // names, the panels are built at once without a request.
    switch (PatientPageRules::accountStep(glo_isParent, !glo_accountNames.isEmpty())) {
    case AccountStep::QueryGroups:
        queryPatientGroup();
        break;
    case AccountStep::BuildAccountPanels:
        // Called directly, so answersLatestStartUp sees no ticket and lets it through.
        slot_queryAccountChilderFinish(glo_accountNames);
        break;
    case AccountStep::QueryChildren:
        queryAccountChilder();
        break;
    case AccountStep::AskIsParent: {
        auto *request = new HttpAccountInfo(nullptr);
        request->setProperty(kTicket, ticket);
        connect(request, &HttpAccountInfo::signal_getIsParentFinish, this, &CUserManagerModule::slot_getIsParentFinish);
        request->getIsParent();
        break;
    }
    }
}

// Reads the ticket from the object whose signal is being handled. A direct call without a sender,
// or a sender without the property such as a button, counts as latest; only answers from
// superseded requests are dropped.
bool CUserManagerModule::answersLatestStartUp() const
{
    const QObject *request = sender();
    const QVariant ticket = request ? request->property(kTicket) : QVariant();
    return !ticket.isValid() || m_startUp.isLatest(ticket.toInt());
}

void CUserManagerModule::slot_getIsParentFinish(bool bSuccess)
{
    if (!answersLatestStartUp())
        return;
    if (!bSuccess) {
        qDebug() << Q_FUNC_INFO << "get IsParent failed";
        m_groupsSign->setWaiting(false);
        // Without the account state nothing can be listed: the error page offers the refresh.
        showNoPatientPage();
        return;
    }
    // A parent account is marked by "1", as in the other checks here; any other value lists the
    // user's own groups.
    if (glo_isParent == QLatin1String("1")) {
        // Cached child names skip the child query.
        if (!glo_accountNames.isEmpty())
            slot_queryAccountChilderFinish(glo_accountNames);
        else
            queryAccountChilder();
    } else {
        queryPatientGroup();
    }
}

void CUserManagerModule::queryAccountChilder()
{
    // Only a parent account without cached names sends the query, so a call after the names are
    // known does nothing.
    if (glo_isParent != QLatin1String("1") || !glo_accountNames.isEmpty())
        return;
    auto *request = new HttpReportList(nullptr);
    // This request's own ticket supersedes the one decideAccount took.
    const int ticket = m_startUp.next();
    request->setProperty(kTicket, ticket);
    connect(request, &HttpReportList::signal_queryChilderFinish, this, &CUserManagerModule::slot_queryAccountChilderFinish);
    // Without the child accounts there is no panel to show: the page offers its refresh instead of
    // staying blank.
    connect(request, &HttpReportList::signal_queryChilderFailed, this, [this, ticket]() {
        // The lambda has no sender, so it checks the ticket it captured.
        if (m_startUp.isLatest(ticket)) {
            qDebug() << Q_FUNC_INFO << "child accounts not had";
            m_groupsSign->setWaiting(false);
            showNoPatientPage();
        }
    });
    request->queryChilder();
}

void CUserManagerModule::slot_queryAccountChilderFinish(QList<QString> accounts)
{
    if (!answersLatestStartUp())
        return;
    // Waiting ends before the parent check, so the column stops waiting even when the answer is
    // not used.
    m_groupsSign->setWaiting(false);
    if (glo_isParent != QLatin1String("1"))
        return;
    if (accounts.isEmpty()) {
        // No account to show a panel for: the error page with its refresh, not an empty column.
        showNoPatientPage();
        return;
    }
    if (glo_accountNames != accounts)
        glo_accountNames = accounts;
    // The old panels go first, so repeated answers never stack panels.
    clearPanels();
    ui->patientStackedWidget->setCurrentWidget(ui->listPatientAndGroupPage);
    // Every panel takes the page's width, read once before the loop.
    const int width = ui->listPatientAndGroupPage->width();
    for (int i = 0; i < accounts.size(); ++i) {
        auto *panel = new AccountGroupWidget(nullptr);
        connect(panel, &AccountGroupWidget::signal_showPatientInfo, this, &CUserManagerModule::slot_showPatientInfo);
        connect(panel, &AccountGroupWidget::signal_patientSaved, this, &CUserManagerModule::slot_patientSaved);
        connect(panel, &AccountGroupWidget::signal_patientDeleted, this, &CUserManagerModule::slot_patientDeleted);
        panel->setFixedWidth(width);
        panel->setAccount(accounts.at(i));
        // Inserted at i. The stretch follows at index accounts.size(), just past the last panel.
        panelLayout->insertWidget(i, panel);
        m_accountPanels.append(panel);
    }
    panelLayout->insertSpacerItem(accounts.size(), panelStretch);
}

void CUserManagerModule::queryPatientGroup()
{
    auto *request = new HttpUserGroupManage(nullptr);
    // A fresh ticket, so any earlier start-up answer still pending is dropped.
    request->setProperty(kTicket, m_startUp.next());
    connect(request, &HttpUserGroupManage::signal_queryPatientGroupFinish, this,
            &CUserManagerModule::slot_queryPatientGroupFinish);
    request->queryPatientGroup(QString());
}

void CUserManagerModule::slot_queryPatientGroupFinish(bool bSuccess, QList<PatientGroup> groups)
{
    if (!answersLatestStartUp())
        return;
    m_groupsSign->setWaiting(false);
    // groupList is cleared with the widgets, so groupIndex finds nothing and the group reactions
    // below do nothing.
    if (!bSuccess) {
        groupList.clear();
        clearPanels();
        showNoPatientPage();
        return;
    }
    // groupList keeps the names as received, while glo_groupList and the widgets get the
    // translated default name.
    groupList = groups;
    glo_groupList = groups;
    clearPanels();
    ui->patientStackedWidget->setCurrentWidget(ui->listPatientAndGroupPage);
    for (int i = 0; i < groups.size(); ++i) {
        PatientGroup shown = groups.at(i);
        // For example, a system group at index 0 is shown as tr("defaultGroup"), and
        // glo_groupList[0] gets the same renamed copy.
        if (shown.isSystem()) {
            shown.setPatientGroupName(QObject::tr("defaultGroup"));
            glo_groupList[i] = shown;
        }
        CUserGroup *widget = newGroupWidget(shown);
        // groupList[i] and m_groupWidgets[i] describe the same group; groupIndex and the change
        // reactions rely on this alignment.
        panelLayout->insertWidget(i, widget);
        m_groupWidgets.append(widget);
    }
    panelLayout->insertSpacerItem(groups.size(), panelStretch);
}

CUserGroup *CUserManagerModule::newGroupWidget(const PatientGroup &group)
{
    auto *widget = new CUserGroup(nullptr);
    connect(widget, &CUserGroup::signal_showPatientInfo, this, &CUserManagerModule::slot_showPatientInfo);
    connect(widget, &CUserGroup::signal_patientSaved, this, &CUserManagerModule::slot_patientSaved);
    connect(widget, &CUserGroup::signal_patientDeleted, this, &CUserManagerModule::slot_patientDeleted);
    // The widget's signals carry no account, so the slot gets an empty one. In parent mode that
    // slot reads an empty account as the current user's account.
    connect(widget, &CUserGroup::signal_addGroupSuccess, this,
            [this](PatientGroup g) { slot_addGroupSuccess(g, QString()); });
    connect(widget, &CUserGroup::signal_addUserSuccess, this, [this](QString id) { slot_addUserSuccess(id, QString()); });
    connect(widget, &CUserGroup::signal_updateGroupSuccess, this, &CUserManagerModule::slot_updateGroupSuccess);
    connect(widget, &CUserGroup::signal_deleteGroupSucess, this, &CUserManagerModule::slot_deleteGroupSuccess);
    connect(widget, &CUserGroup::signal_userMoveSuccess, this, &CUserManagerModule::slot_userMoveSucess);
    widget->setPatientGroup(group);
    widget->setFixedWidth(ui->listPatientAndGroupPage->width());
    return widget;
}

void CUserManagerModule::clearPanels()
{
    // The stretch is taken out first; otherwise the loop below, which deletes every layout item,
    // would delete it too.
    if (panelLayout->indexOf(panelStretch) >= 0)
        panelLayout->removeItem(panelStretch);
    while (QLayoutItem *item = panelLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once, because deleteLater removes the widget only when control returns to
            // the event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Both lists are emptied so that no pointer to a widget awaiting deletion stays reachable.
    m_groupWidgets.clear();
    m_accountPanels.clear();
}

void CUserManagerModule::showNoPatientPage()
{
    ui->patientStackedWidget->setCurrentWidget(ui->noPatientPage);
}

int CUserManagerModule::groupIndex(const QString &groupId) const
{
    // Bounded by both lists. It returns -1 when the id is absent, and whenever only account panels
    // are shown, since m_groupWidgets is then empty.
    for (int i = 0; i < groupList.size() && i < m_groupWidgets.size(); ++i)
        if (groupList.at(i).getPatientGroupId() == groupId)
            return i;
    return -1;
}

void CUserManagerModule::slot_refreshClicked()
{
    // Everything shown is built again from the account decision: nothing of the panels stays, and a
    // search that led here is ended.
    clearPanels();
    groupList.clear();
    searchText.clear();
    // Pending search answers are dropped, and their busy sign stops with them.
    m_searchRequest.dropAll();
    m_searchSign->setWaiting(false);
    {
        // Blocked, so clearing the text does not emit signal_textChanged into
        // slot_lineEditTextChanged.
        const QSignalBlocker blocker(ui->lineEdit);
        ui->lineEdit->setText(QString());
    }
    ui->patientStackedWidget->setCurrentWidget(ui->listPatientAndGroupPage);
    // The cached globals are kept, so the account step may rebuild the panels from cached names
    // without asking again.
    decideAccount();
}

// ---- The add menu and the change reactions ----

void CUserManagerModule::slot_btnAddClicked()
{
    addMenu->exec(QCursor::pos());
}

void CUserManagerModule::slot_addUser()
{
    // The editor is parented to this page; its success signal carries the group id and the
    // account.
    auto *editor = new EditUser(this);
    connect(editor, &EditUser::signal_addUserSuccess, this,
            [this](QString groupId, QString account) { slot_addUserSuccess(groupId, account); });
    editor->showDialog(PatientInfo(), QObject::tr("addUser"), true, true);
}

void CUserManagerModule::slot_addGroup()
{
    auto *editor = new EditGroup(this);
    connect(editor, &EditGroup::signal_addGroupSuccess, this,
            [this](PatientGroup group, QString account) { slot_addGroupSuccess(group, account); });
    editor->showDialog(PatientGroup(), QObject::tr("addGroup"), true, true);
}

void CUserManagerModule::slot_addGroupSuccess(PatientGroup group, QString strAccount)
{
    if (glo_isParent != QLatin1String("1")) {
        // n is the new group's index in both lists and its layout position ahead of the stretch.
        // For example, with 3 groups the widget goes to 3 and the stretch to 4.
        const int n = groupList.size();
        groupList.append(group);
        glo_groupList.append(group);
        CUserGroup *widget = newGroupWidget(group);
        // The stretch is removed and reinserted so that it ends up right after the new widget,
        // even when it was out of the layout, as after a failed load.
        if (panelLayout->indexOf(panelStretch) >= 0)
            panelLayout->removeItem(panelStretch);
        panelLayout->insertWidget(n, widget);
        m_groupWidgets.append(widget);
        panelLayout->insertSpacerItem(n + 1, panelStretch);
        return;
    }
    // An empty account, as the group widgets send, means the current user's account.
    const QString account = strAccount.isEmpty() ? CurrentUser::getAccount() : strAccount;
    // Only an account whose groups are cached gets the group appended to that cache.
    if (glo_accountGroup.contains(account))
        glo_accountGroup[account].append(group);
    for (AccountGroupWidget *panel : qAsConst(m_accountPanels))
        if (panel->account() == account)
            panel->addGroup(group);
}

void CUserManagerModule::slot_addUserSuccess(QString strGroupId, QString strAccount)
{
    // While a search is shown, only the current search page is fetched again, so the new patient
    // can appear among the results; the groups are not reloaded.
    if (!searchText.isEmpty()) {
        searchPatient(searchCurPage, 16, searchText);
        return;
    }
    if (glo_isParent != QLatin1String("1")) {
        // Every group widget whose id matches reloads its members.
        for (int i = 0; i < groupList.size() && i < m_groupWidgets.size(); ++i)
            if (groupList.at(i).getPatientGroupId() == strGroupId)
                m_groupWidgets.at(i)->refreshMembers();
        return;
    }
    const QString account = strAccount.isEmpty() ? CurrentUser::getAccount() : strAccount;
    for (AccountGroupWidget *panel : qAsConst(m_accountPanels))
        if (panel->account() == account)
            panel->addUser(strGroupId);
}

void CUserManagerModule::slot_updateGroupSuccess(PatientGroup group)
{
    const int i = groupIndex(group.getPatientGroupId());
    if (i < 0)
        return;
    // The stored system flag replaces the edited group's own flag, so the default group is still
    // found by the isSystem check in slot_deleteGroupSuccess.
    group.setIsSystem(groupList.at(i).isSystem());
    m_groupWidgets.at(i)->setPatientGroup(group);
    groupList[i] = group;
    // Every cached entry with this id is replaced, not just the first.
    for (PatientGroup &cached : glo_groupList)
        if (cached.getPatientGroupId() == group.getPatientGroupId())
            cached = group;
}

void CUserManagerModule::slot_deleteGroupSuccess(PatientGroup group)
{
    const int i = groupIndex(group.getPatientGroupId());
    if (i < 0)
        return;
    // takeAt and removeAt at the same index keep groupList and m_groupWidgets aligned.
    CUserGroup *widget = m_groupWidgets.takeAt(i);
    panelLayout->removeWidget(widget);
    widget->hide();
    // deleteLater, because this slot runs inside the deleted widget's own signal.
    widget->deleteLater();
    groupList.removeAt(i);
    // Only the first cached entry with this id is removed.
    for (int k = 0; k < glo_groupList.size(); ++k) {
        if (glo_groupList.at(k).getPatientGroupId() == group.getPatientGroupId()) {
            glo_groupList.removeAt(k);
            break;
        }
    }
    // The deleted group's members are now in the default group: an open default group reloads.
    for (int k = 0; k < groupList.size() && k < m_groupWidgets.size(); ++k)
        if (groupList.at(k).isSystem() && m_groupWidgets.at(k)->isExpanded())
            m_groupWidgets.at(k)->refreshMembers();
}

void CUserManagerModule::slot_userMoveSucess(QString strGroupId)
{
    // Nothing reloads when the target group is not listed here.
    const int i = groupIndex(strGroupId);
    if (i >= 0)
        m_groupWidgets.at(i)->refreshMembers();
}

// ---- Events ----

bool CUserManagerModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->listScrollArea) {
        // Entering the column switches to the plain scroll bar style; leaving it restores the
        // hover style set in initStyle.
        if (event->type() == QEvent::Enter)
            ui->listScrollArea->setStyleSheet(CommonFun::getVScrollBarStyle());
        else if (event->type() == QEvent::Leave)
            ui->listScrollArea->setStyleSheet(CommonFun::getVScrollBarHoverStyle());
    }
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void CUserManagerModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A window restored to its normal state is repainted.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        update();
    } else if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the form's texts; initText then sets the captions given in code and
        // refits the search pager.
        ui->retranslateUi(this);
        initText();
        // The details are emptied by a language change; the history goes with them, so that the page
        // never shows one patient's tests beside nobody's details.
        clearShownPatient();
        // The add actions are not part of the form, so they are retitled by hand.
        addGroupAction->setText(QObject::tr("addGroup"));
        addUserAction->setText(QObject::tr("addUser"));
    }
}
