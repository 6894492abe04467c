/*
 * Lists one page of a group's members, drawn by CUserGroupListViewDelegate with an icon by sex,
 * the name and the remark. Each row's model item carries the whole patient record in custom roles,
 * and patientOf turns it back into a PatientInfo. A left release shows that patient; a right
 * release offers edit, delete and move, or only a notice when PatientMenuRules refuses the menu.
 * The menu is built once on the first right-click, and its move submenu is refilled each time from
 * the global group caches, which initMenu may first fill from the service. Requests carry the
 * patient and target ids as properties, so each answer is reported for the patient it concerned,
 * and the owning block hears of every change through signals.
 */
#include "UserManagerModule/CUserGroupListView.h"

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/CMenuEx.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PlainText.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/MemberRowLayout.h"
#include "UserManagerModule/PatientMenuRules.h"
#include "UserManagerModule/PopupMenu.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextOption>

namespace {
// The request property that carries a move's target group to its answer.
const char *const kTargetGroupProperty = "targetGroupId";
// These two properties carry a move's patient and a deletion's patient to their answers, which may
// arrive after another row has been clicked.
const char *const kMovedPatientProperty = "movedPatientId";
const char *const kDeletedPatientProperty = "deletedPatientId";
} // namespace

CUserGroupListViewDelegate::CUserGroupListViewDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Draws only rows of a QStandardItemModel; any other model or a missing item leaves the row
// undrawn.
void CUserGroupListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    auto *model = qobject_cast<const QStandardItemModel *>(index.model());
    if (!model)
        return;
    QStandardItem *item = model->itemFromIndex(index);
    if (!item)
        return;

    // save and restore keep the font and pen set here from leaking into the painting of other
    // rows.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->fillRect(option.rect, MemberRowLayout::background(option.state));

    QFont font = painter->font();
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(MemberRowLayout::fontPixelSize());
    painter->setFont(font);
    const QFontMetrics metrics = painter->fontMetrics();
    // MemberRowLayout splits the row into icon, name and remark rectangles from the row and the
    // font height.
    const MemberRowLayout layout = MemberRowLayout::compute(option.rect, metrics.height());

    const int sex = item->data(CUserGroupListView::PatientSexRole).toInt();
    painter->drawPixmap(layout.icon, QPixmap(MemberRowLayout::iconPath(sex)));

    QTextOption textOption;
    textOption.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->setPen(QColor(QStringLiteral("#333333")));
    painter->drawText(layout.name, item->data(CUserGroupListView::PatientNameRole).toString(), textOption);
    // The remark is fitted by MemberRowLayout to the width of its rectangle, and NoWrap keeps it
    // on one line.
    painter->drawText(layout.remark,
                      MemberRowLayout::remarkText(item->data(CUserGroupListView::RemarksRole).toString(), metrics,
                                                  layout.remark.width()),
                      textOption);
    painter->restore();
}

// Both the model and the delegate are children of the view and go with it.
CUserGroupListView::CUserGroupListView(QWidget *parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_delegate(new CUserGroupListViewDelegate(this))
{
    qRegisterMetaType<PatientInfo>("PatientInfo");
    setModel(m_model);
    // The delegate draws column 0, the only column setPatientList fills.
    setItemDelegateForColumn(0, m_delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse tracking lets the delegate see hover in option.state when it picks the row background.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

CUserGroupListView::~CUserGroupListView()
{
    // The menu has no parent widget (it pops up on its own); its submenu and actions go with it.
    delete m_menu;
}

// Rebuilds every row; with keepHeight false the view fits the new row count, so an empty list
// gives listHeight(0).
void CUserGroupListView::setPatientList(QList<PatientInfo> list, bool keepHeight)
{
    m_model->clear();
    // Rows take the view's width at this moment.
    const QSize hint(width(), MemberRowLayout::rowHeight());
    for (const PatientInfo &p : list) {
        auto *item = new QStandardItem;
        item->setSizeHint(hint);
        item->setData(p.getPatientName(), PatientNameRole);
        item->setData(p.getVisitNum(), VisitNumRole);
        item->setData(p.getPatientSex(), PatientSexRole);
        item->setData(p.getDob(), DobRole);
        item->setData(p.getHeight(), HeightRole);
        item->setData(p.getWeight(), WeightRole);
        item->setData(p.getNationName(), NationNameRole);
        item->setData(p.getOccupation(), OccupationRole);
        item->setData(p.getPatientGroupId(), PatientGroupIdRole);
        item->setData(p.getPatientGroupName(), PatientGroupNameRole);
        item->setData(p.getPatientId(), PatientIdRole);
        item->setData(p.getRemarks(), RemarksRole);
        item->setData(p.getPatientPhone(), PatientPhoneRole);
        item->setData(p.getAccount(), AccountRole);
        m_model->appendRow(item);
    }
    if (!keepHeight)
        setFixedHeight(MemberRowLayout::listHeight(list.size()));
    // Selects the remembered patient again if the new page holds them, so a refresh keeps the
    // highlight.
    highlightPatient(m_highlightId);
}

// The id is remembered even when this page lacks it, so a later page that holds the patient
// selects them.
void CUserGroupListView::highlightPatient(const QString &patientId)
{
    m_highlightId = patientId;
    QModelIndex row;
    // An empty id skips the search and clears the selection.
    for (int i = 0; !patientId.isEmpty() && i < m_model->rowCount(); ++i) {
        if (m_model->item(i)->data(PatientIdRole).toString() == patientId) {
            row = m_model->index(i, 0);
            break;
        }
    }
    if (row.isValid()) {
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

// Returns the first selected row's patient id, or an empty string when nothing is selected.
QString CUserGroupListView::highlightedPatientId() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? QString() : rows.first().data(PatientIdRole).toString();
}

// Reads back the same roles setPatientList writes; sex is read as an int, height and weight as
// floats.
PatientInfo CUserGroupListView::patientOf(const QStandardItem &item)
{
    PatientInfo p;
    p.setPatientName(item.data(PatientNameRole).toString());
    p.setVisitNum(item.data(VisitNumRole).toString());
    p.setPatientSex(item.data(PatientSexRole).toInt());
    p.setDob(item.data(DobRole).toString());
    p.setHeight(item.data(HeightRole).toFloat());
    p.setWeight(item.data(WeightRole).toFloat());
    p.setNationName(item.data(NationNameRole).toString());
    p.setOccupation(item.data(OccupationRole).toString());
    p.setPatientGroupId(item.data(PatientGroupIdRole).toString());
    p.setPatientGroupName(item.data(PatientGroupNameRole).toString());
    p.setPatientId(item.data(PatientIdRole).toString());
    p.setRemarks(item.data(RemarksRole).toString());
    p.setPatientPhone(item.data(PatientPhoneRole).toString());
    p.setAccount(item.data(AccountRole).toString());
    return p;
}

// A release on no row is accepted and does nothing else.
void CUserGroupListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        event->accept();
        return;
    }
    auto *model = qobject_cast<QStandardItemModel *>(this->model());
    QStandardItem *item = model ? model->itemFromIndex(index) : nullptr;
    if (!item)
        return;

    // The clicked patient becomes the record that the menu actions and the detail signal use.
    m_patientInfo = patientOf(*item);
    // A record without an account is given the view's owning account, or the signed-in one when
    // the view has none.
    if (m_patientInfo.getAccount().isEmpty())
        m_patientInfo.setAccount(m_strAccountName.isEmpty() ? CurrentUser::getAccount() : m_strAccountName);

    if (event->button() == Qt::RightButton) {
        const QString signedIn = CurrentUser::getAccount();
        // PatientMenuRules decides from the owning account, the patient's account and the
        // signed-in account whether editing is offered.
        if (!PatientMenuRules::patientMenuOffered(m_strAccountName, m_patientInfo.getAccount(), signedIn)) {
            if (!m_strAccountName.isEmpty())
                qDebug() << "has child , is child";
            else
                qDebug().noquote() << "is seaching,is child.  m_strAccountName = " + m_strAccountName
                                          + "  ,m_patientInfo.getAccount() = " + m_patientInfo.getAccount();
            showReadOnlyMenu();
            highlightPatient(m_highlightId);
            return;
        }
        // The first right-click builds the menu; initMenu fills the move submenu itself.
        if (!m_menu) {
            initMenu();
        } else {
            // Later menus take the groups from the caches only.
            QList<PatientGroup> groups;
            // A parent account looks groups up by owner account, or by the patient's account when
            // this view has no owner.
            if (glo_isParent == QLatin1String("1"))
                groups = glo_accountGroup.value(m_strAccountName.isEmpty() ? m_patientInfo.getAccount()
                                                                           : m_strAccountName);
            else
                groups = glo_groupList;
            fillMoveMenu(groups);
        }
        PopupMenu::run(m_menu, QCursor::pos());
        // The right-click chose the menu's patient only: the highlight goes back to the one shown.
        highlightPatient(m_highlightId);
        return;
    }

    emit signal_showPatientInfo(m_patientInfo);
    QListView::mouseReleaseEvent(event);
}

void CUserGroupListView::showReadOnlyMenu()
{
    CMenuEx menu;
    menu.addAction(QObject::tr("Child accounts cannot be changed"));
    PopupMenu::run(&menu, QCursor::pos());
}

// The menu has no parent widget, which is why the destructor deletes it; the edit and delete
// actions are children of the view.
void CUserGroupListView::initMenu()
{
    m_menu = new CMenuEx;
    m_editAction = new QAction(QObject::tr("editUser"), this);
    m_deleteAction = new QAction(QObject::tr("deleteUser"), this);
    m_menu->addAction(m_editAction);
    m_menu->addAction(m_deleteAction);
    m_moveMenu = new CMenuEx(QObject::tr("moveUser"), m_menu);
    m_menu->addMenu(m_moveMenu);

    // A parent account's view without an owner, such as search results, needs the patient's own
    // account's groups: taken from the cache, or else asked for.
    if (glo_isParent == QLatin1String("1") && m_strAccountName.isEmpty()) {
        const QString account = m_patientInfo.getAccount();
        if (glo_accountGroup.contains(account)) {
            fillMoveMenu(glo_accountGroup.value(account));
        } else {
            auto *request = new HttpUserGroupManage;
            connect(request, &HttpUserGroupManage::signal_queryPatientGroupFinish, this,
                    &CUserGroupListView::slot_getAccountGroupfinish);
            request->queryPatientGroup(account);
        }
    } else if (glo_isParent == QLatin1String("1")) {
        fillMoveMenu(glo_accountGroup.value(m_strAccountName));
    } else {
        fillMoveMenu(glo_groupList);
    }

    connect(m_editAction, &QAction::triggered, this, &CUserGroupListView::slot_editUser);
    connect(m_deleteAction, &QAction::triggered, this, &CUserGroupListView::slot_deleteUser);
    // Triggering any entry of the submenu passes that entry's action, and with it the target group
    // id, to slot_moveUser.
    connect(m_moveMenu, &QMenu::triggered, this, &CUserGroupListView::slot_moveUser);
}

// QMenu::clear deletes only actions the menu owns; these are children of the view, so they are
// deleted through the list.
void CUserGroupListView::clearMoveMenu()
{
    if (m_moveMenu)
        m_moveMenu->clear();
    qDeleteAll(m_moveActions);
    m_moveActions.clear();
}

// Rebuilt for each popup, because the targets depend on the group of the patient right-clicked.
void CUserGroupListView::fillMoveMenu(const QList<PatientGroup> &groups)
{
    clearMoveMenu();
    if (!m_moveMenu)
        return;
    for (const PatientGroup &g : PatientMenuRules::moveTargets(groups, m_patientInfo.getPatientGroupId())) {
        auto *action = new QAction(PlainText::menuEntry(g.getPatientGroupName()), this);
        // The target group's id rides on the action for slot_moveUser.
        action->setData(g.getPatientGroupId());
        m_moveMenu->addAction(action);
        m_moveActions.append(action);
    }
}

// A failed query adds nothing, and the move submenu stays empty until the next right-click refills
// it from the cache.
void CUserGroupListView::slot_getAccountGroupfinish(bool bIsSucess, QList<PatientGroup> groupList, QString strAccount)
{
    if (!bIsSucess)
        return;
    // The list received is cached under the account first; it is replaced below by the one with
    // the default name.
    glo_accountGroup.insert(strAccount, groupList);
    // The system group gets the translated default name before it is shown or cached.
    const QList<PatientGroup> named = PatientMenuRules::withDefaultName(groupList, QObject::tr("defaultGroup"));
    // Adds to the submenu without clearing it, and uses the patient held when the answer arrives.
    if (m_moveMenu) {
        for (const PatientGroup &g : PatientMenuRules::moveTargets(named, m_patientInfo.getPatientGroupId())) {
            auto *action = new QAction(PlainText::menuEntry(g.getPatientGroupName()), this);
            action->setData(g.getPatientGroupId());
            m_moveMenu->addAction(action);
            m_moveActions.append(action);
        }
    }
    glo_accountGroup.insert(strAccount, named);
}

// The move is sent as an update of a copy of the held record that carries only the new group id.
void CUserGroupListView::slot_moveUser(QAction *pAction)
{
    if (!pAction)
        return;
    const QString targetId = pAction->data().toString();
    PatientInfo moved = m_patientInfo;
    moved.setPatientGroupId(targetId);
    auto *request = new HttpUserManage;
    // The answer names the group this request moved the patient into, whatever row is held by then.
    request->setProperty(kTargetGroupProperty, targetId);
    // The property keeps the moved patient's id for slot_moveUserFinish, since m_patientInfo may
    // hold another patient by then.
    request->setProperty(kMovedPatientProperty, moved.getPatientId());
    connect(request, &HttpUserManage::signal_updatePatientInfoFinish, this, &CUserGroupListView::slot_moveUserFinish);
    request->updatePatientInfo(moved, QString());
}

// Without a sender both ids are empty: the held record is not changed and the signal carries an
// empty target.
void CUserGroupListView::slot_moveUserFinish(bool bSuccess, QString strMsg)
{
    const QObject *request = sender();
    const QString targetId = request ? request->property(kTargetGroupProperty).toString() : QString();
    const QString movedId = request ? request->property(kMovedPatientProperty).toString() : QString();
    if (bSuccess) {
        // The held record follows the move only when it is still the moved patient.
        if (m_patientInfo.getPatientId() == movedId)
            m_patientInfo.setPatientGroupId(targetId);
        // The owning block refreshes its own page and passes the target on so the other group
        // refreshes too.
        emit signal_moveSuccess(targetId);
        return;
    }
    // The service keeps the patient where it was, and so does the held record.
    qDebug().noquote() << "patient move refused:" << strMsg;
    MyMessageBox::inform(this, QObject::tr("editUser"), QObject::tr("moveFailed"), MyMessageBox::Warning);
}

// The deletion is sent only after the user answers Ok.
void CUserGroupListView::slot_deleteUser()
{
    if (MyMessageBox::ask(this, QObject::tr("deleteUser"),
                          QObject::tr("Confirm deletion: %1").arg(m_patientInfo.getPatientName()),
                          MyMessageBox::Question)
        == MyMessageBox::Ok)
        slot_confirmDelete();
}

void CUserGroupListView::slot_confirmDelete()
{
    auto *request = new HttpUserManage;
    // The id rides on the request so the answer can report which patient went.
    request->setProperty(kDeletedPatientProperty, m_patientInfo.getPatientId());
    connect(request, &HttpUserManage::signal_deleteFinish, this, &CUserGroupListView::slot_deleteFinish);
    request->deletePatientInfo(m_patientInfo.getPatientId());
}

void CUserGroupListView::slot_deleteFinish(bool bSucess)
{
    if (bSucess) {
        const QObject *request = sender();
        const QString deletedId = request ? request->property(kDeletedPatientProperty).toString() : QString();
        // The id is reported only when it is known, while the block's refresh is asked for in
        // every successful case.
        if (!deletedId.isEmpty())
            emit signal_patientDeleted(deletedId);
        emit signal_deleteSuccess();
        return;
    }
    MyMessageBox::inform(this, QObject::tr("deleteUser"), QObject::tr("deleteFailed"), MyMessageBox::Warning);
}

// The editor is told the owning account, as the add dialog in CUserGroup is.
void CUserGroupListView::slot_editUser()
{
    auto *editor = new EditUser;
    editor->ownerAccount = m_strAccountName;
    // The group id the editor reports reaches the block, which compares it with its own group to
    // detect a move.
    connect(editor, &EditUser::signal_addUserSuccess, this, &CUserGroupListView::signal_updataSucess);
    // What was saved is what the service now holds: the page shows it, not the record listed before.
    const QString account = m_patientInfo.getAccount();
    // The account is taken now, because a later click may replace m_patientInfo before the save is
    // answered.
    connect(editor, &EditUser::signal_addUserSuccess, this, [this, editor, account]() {
        PatientInfo saved = editor->savedPatient();
        saved.setAccount(account);
        emit signal_patientSaved(saved);
    });
    // The editor frees itself once it is closed and its save, if any, has been answered.
    editor->showDialog(m_patientInfo, QObject::tr("editUser"), false, false);
}
