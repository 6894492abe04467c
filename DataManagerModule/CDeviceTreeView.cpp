/*
 * Keeps the tree of connected recorders in step with detection. addOrUpdateDeviceRow and
 * removeDeviceRow maintain a QStandardItemModel together with maps keyed by port (row item, device
 * info with its number) and by model name (group item, group number, ports), and the maps must
 * change together with the items. Mouse handling reuses the delegate's rectangle functions: a
 * release on a group icon expands or collapses, and a release on a tick box updates a DeviceEntry
 * kept per port. A right click on a recorder row makes it current and opens the menu, whose
 * extract action emits signal_extractUSBDevice for that row.
 */
#include "DataManagerModule/CDeviceTreeView.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/CDeviceTreeDelegate.h"
#include "DataManagerModule/ListRoles.h"
#include "Shell/CCustomStyle.h"
#include "Shell/CMenuEx.h"

#include <QAction>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>

CDeviceTreeView::CDeviceTreeView(QWidget *parent)
    : QTreeView(parent)
{
    // Mouse tracking delivers moves with no button held, which the cursor change over group icons
    // and the delegate's hover colour rely on.
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::ArrowCursor);
    header()->hide();
    // No indentation or root decoration: the delegate draws the icon and tick box at fixed offsets
    // from the row's left, so child rows must not be shifted.
    setIndentation(0);
    verticalScrollBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new QStandardItemModel(this);
    m_model->setSortRole(DeviceTreeRole::SortKey);
    setModel(m_model);
    setItemDelegateForColumn(0, new CDeviceTreeDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);

    m_menu = new CMenuEx(this);
    m_extractAction = new QAction(QIcon(QPixmap(QStringLiteral("Resources/Images/MainWindow/extract_data.png"))
                                            .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                                  QObject::tr("extractData"), this);
    m_menuStyle = new CCustomStyle;
    m_menu->setStyle(m_menuStyle);
    m_menu->addAction(m_extractAction);
    connect(m_menu, &QMenu::triggered, this, &CDeviceTreeView::slot_menuClicked);
}

CDeviceTreeView::~CDeviceTreeView()
{
    // A widget does not own a style set on it; the menu goes with the view, then its style.
    delete m_menu;
    m_menu = nullptr;
    delete m_menuStyle;
}

int CDeviceTreeView::groupNumber(const QString &groupName)
{
    // A known group keeps its number; a new one gets one past the highest in use, 0 for the first.
    // Groups are never dropped from the map here, so with groups 0 and 1 a third model gets 2.
    auto it = m_groupNumbers.constFind(groupName);
    if (it != m_groupNumbers.constEnd())
        return it.value();
    int next = 0;
    for (int n : qAsConst(m_groupNumbers))
        next = qMax(next, n + 1);
    return next;
}

int CDeviceTreeView::deviceNumber(const QString &portName, const QString &groupName) const
{
    auto known = m_deviceInfos.constFind(portName);
    // A port already listed keeps its number, so a refresh does not move its row.
    if (known != m_deviceInfos.constEnd())
        return known.value().getNumber();
    if (!m_groupNumbers.contains(groupName))
        return 9999;
    // One past the highest number among the group's current ports, 0 for an empty group. Removed
    // ports leave that list, so their numbers can return: with ports 0 and 1, removing 1 and
    // adding a recorder gives it 1 again.
    int next = 0;
    for (const QString &port : m_groupPorts.value(groupName)) {
        auto it = m_deviceInfos.constFind(port);
        if (it != m_deviceInfos.constEnd())
            next = qMax(next, it.value().getNumber() + 1);
    }
    return next;
}

void CDeviceTreeView::addOrUpdateDeviceRow(UsbDeviceInfo info)
{
    const QString port = info.getPortName();
    const QString name = info.getDeviceName();
    // Refresh path: the row and group items stay and only the row's roles are rewritten; the
    // stored number is copied into the new info so the number given at first addition survives the
    // replacement.
    if (m_deviceInfos.contains(port)) {
        QStandardItem *group = m_groupRows.value(name, nullptr);
        if (!group)
            return;
        const int number = m_deviceInfos.value(port).getNumber();
        if (QStandardItem *row = m_deviceRows.value(port, nullptr)) {
            row->setData(port, DeviceTreeRole::PortName);
            row->setData(info.getExtractId(), DeviceTreeRole::ExtraText);
            row->setData(info.getDeviceId(), DeviceTreeRole::DeviceId);
            row->setData(CommonFun::zeroPadNumber(m_groupNumbers.value(name)) + CommonFun::zeroPadNumber(number),
                         DeviceTreeRole::SortKey);
        }
        QStringList &ports = m_groupPorts[name];
        if (!ports.contains(port))
            ports.append(port);
        info.setNumber(number);
        m_deviceInfos.insert(port, info);
        return;
    }

    if (!m_groupNumbers.contains(name)) {
        const int number = groupNumber(name);
        // The group's caption is the second device name of the first recorder seen for that model;
        // refreshes do not change it.
        auto *group = new QStandardItem;
        group->setData(true, DeviceTreeRole::IsGroup);
        group->setSizeHint(QSize(width(), scaleValue(24)));
        group->setData(true, DeviceTreeRole::Expanded);
        group->setData(name, DeviceTreeRole::GroupName);
        group->setData(info.getDeviceName2(), DeviceTreeRole::Caption);
        group->setData(CommonFun::zeroPadNumber(number) + QStringLiteral("0000"), DeviceTreeRole::SortKey);
        m_groupNumbers.insert(name, number);
        m_groupPorts.insert(name, QStringList());
        m_model->appendRow(group);
        m_groupRows.insert(name, group);
    }
    QStandardItem *group = m_groupRows.value(name, nullptr);
    if (!group)
        return;
    const int number = deviceNumber(port, name);
    auto *row = new QStandardItem;
    row->setData(false, DeviceTreeRole::IsGroup);
    row->setSizeHint(QSize(width(), scaleValue(24)));
    row->setData(false, DeviceTreeRole::Checked);
    row->setData(port, DeviceTreeRole::PortName);
    row->setData(info.getExtractId(), DeviceTreeRole::ExtraText);
    row->setData(info.getDeviceId(), DeviceTreeRole::DeviceId);
    row->setData(CommonFun::zeroPadNumber(m_groupNumbers.value(name)) + CommonFun::zeroPadNumber(number),
                 DeviceTreeRole::SortKey);
    group->appendRow(row);
    m_groupPorts[name].append(port);
    info.setNumber(number);
    m_deviceInfos.insert(port, info);
    m_deviceRows.insert(port, row);
    // Descending order by sort key puts higher group numbers, and within a group higher recorder
    // numbers, first. Only an addition sorts; a refresh keeps the current order.
    m_model->sort(0, Qt::DescendingOrder);
    expandAll();
}

void CDeviceTreeView::removeDeviceRow(QString portName)
{
    QStandardItem *row = m_deviceRows.value(portName, nullptr);
    if (!row)
        return;
    auto info = m_deviceInfos.constFind(portName);
    if (info != m_deviceInfos.constEnd()) {
        const QString name = info.value().getDeviceName();
        QStandardItem *group = m_groupRows.value(name, nullptr);
        // removeRow deletes the item, so the port's row entry is dropped below; the parent check
        // keeps a row that is not under its recorded group from removing another group's child.
        if (group && row->index().isValid() && row->parent() == group)
            group->removeRow(row->row());
        m_groupPorts[name].removeAll(portName);
    }
    m_deviceRows.remove(portName);
    m_deviceInfos.remove(portName);
}

void CDeviceTreeView::slot_menuClicked(QAction *action)
{
    const QModelIndex index = currentIndex();
    QStandardItem *item = index.isValid() ? m_model->itemFromIndex(index) : nullptr;
    if (!item || !action || action != m_extractAction)
        return;
    // The signal's device type is the model name stored on the row's parent group.
    const QString group = item->parent() ? item->parent()->data(DeviceTreeRole::GroupName).toString() : QString();
    emit signal_extractUSBDevice(item->data(DeviceTreeRole::PortName).toString(), group);
}

QStandardItem *CDeviceTreeView::itemAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? m_model->itemFromIndex(index) : nullptr;
}

void CDeviceTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QStandardItem *item = itemAt(event->pos());
    if (!item)
        return;
    const bool isGroup = item->data(DeviceTreeRole::IsGroup).toBool();
    const QRect row = visualRect(item->index());
    // A right click never reaches the base handler. On a recorder row it first makes the row
    // current, because slot_menuClicked reads the current index when an action is chosen.
    if (event->button() == Qt::RightButton) {
        if (!isGroup) {
            setCurrentIndex(item->index());
            m_menu->exec(event->globalPos());
        }
        return;
    }
    if (isGroup) {
        const bool expanded = item->data(DeviceTreeRole::Expanded).toBool();
        // On a group row only a release inside the icon toggles; the icon rectangle depends on the
        // Expanded role, so it is computed before the role is flipped.
        if (!CDeviceTreeDelegate::groupIconRect(row, expanded).contains(event->pos()))
            return;
        if (expanded)
            collapse(item->index());
        else
            expand(item->index());
        item->setData(!expanded, DeviceTreeRole::Expanded);
    } else if (CDeviceTreeDelegate::checkBoxRect(row).contains(event->pos())) {
        const bool checked = !item->data(DeviceTreeRole::Checked).toBool();
        item->setData(checked, DeviceTreeRole::Checked);
        // A release of any other button inside the tick box flips Checked and replaces the port's
        // tick record, built from the row and its group's model name.
        DeviceEntry entry;
        entry.setPortName(item->data(DeviceTreeRole::PortName).toString());
        entry.setGroupName(item->parent() ? item->parent()->data(DeviceTreeRole::GroupName).toString() : QString());
        entry.setDeviceId(item->data(DeviceTreeRole::DeviceId).toString());
        entry.setChecked(checked);
        m_deviceEntries.insert(entry.getPortName(), entry);
    }
    QTreeView::mouseReleaseEvent(event);
}

void CDeviceTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QStandardItem *item = itemAt(event->pos());
    // Double clicks on group rows are dropped, so QTreeView's expand-on-double-click cannot open
    // or close a group without its Expanded role and icon following.
    if (!item || item->data(DeviceTreeRole::IsGroup).toBool())
        return;
    QTreeView::mouseDoubleClickEvent(event);
}

void CDeviceTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held, neither the cursor nor the base handler sees the move.
    if (event->buttons() & Qt::LeftButton)
        return;
    QStandardItem *item = itemAt(event->pos());
    if (item && item->data(DeviceTreeRole::IsGroup).toBool()) {
        const bool expanded = item->data(DeviceTreeRole::Expanded).toBool();
        const bool onIcon =
            CDeviceTreeDelegate::groupIconRect(visualRect(item->index()), expanded).contains(event->pos());
        setCursor(onIcon ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QTreeView::mouseMoveEvent(event);
}

void CDeviceTreeView::enterEvent(QEvent *event)
{
    setStyleSheet(CommonFun::getVScrollBarStyle());
    QTreeView::enterEvent(event);
}

void CDeviceTreeView::leaveEvent(QEvent *event)
{
    setStyleSheet(CommonFun::getVScrollBarHoverStyle());
    QTreeView::leaveEvent(event);
}
