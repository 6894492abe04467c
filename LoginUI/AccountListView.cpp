/*
 * Supplies the popup list of remembered accounts: a list view over its own item model, and a
 * delegate that paints each row. Each row keeps the account name under AccountRole and a
 * delete-icon rectangle under DeleteRectRole. While painting, the delegate writes that rectangle:
 * the real one on a highlighted row, a null one otherwise. The view's mouse handlers read it back
 * to show a hint and to remove the row when it is clicked. The view's height follows its row
 * count, up to MaxVisibleRows rows.
 */
#include "LoginUI/AccountListView.h"

#include "CommonFun/ScreenScaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QToolTip>

namespace {

// Painting sizes, scaled once on first use (the screen is known only after the application
// object exists).
struct RowMetrics
{
    int iconLeftMargin;
    int iconSize;
    int textGap;
    int deleteIconSize;
    int deleteRightMargin;
};

// Built on the first call and kept for the life of the process, so scaleValue runs once for each
// size and later scaling changes do not reach these values.
const RowMetrics &rowMetrics()
{
    static const RowMetrics metrics{scaleValue(5), scaleValue(12), scaleValue(5), scaleValue(12),
                                    scaleValue(5)};
    return metrics;
}

const char *const kListStyleSheet =
    "QListView{border-radius:2px; background-color:rgba(255,255,255,255); border: 1px solid #585858;}"
    "QListView::item{border-radius:0px;color:#585858;font-size: 12px;font-family:Microsoft YaHei;"
    "min-width:80px;max-height:30; min-height:30px; padding-left:10px;padding-right:10px;}"
    "QListView::item:hover {background-color: #bee0a0;}"
    "QListView::item:selected {background-color: #bee0a0;}";

// Stored as the delete rectangle of every row that is not highlighted. contains() is false for
// each point of a null rectangle, so hovering over or clicking such a row never hits a delete
// icon.
const QRect kNoDeleteRect; // null rectangle: (0, 0, -1, -1)

} // namespace

AccountItemDelegate::AccountItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void AccountItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Only a QStandardItemModel is painted, because the delete rectangle is written back into its
    // item; rows of any other model are skipped without painting.
    auto *model = qobject_cast<const QStandardItemModel *>(index.model());
    if (!model)
        return;
    QStandardItem *item = model->itemFromIndex(index);
    if (!item)
        return;

    const RowMetrics &m = rowMetrics();
    const QRect row = option.rect;
    // Both selected and hovered rows count as highlighted, and only they get the grey fill and the
    // delete icon.
    const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);

    painter->save();
    painter->fillRect(row, highlighted ? QBrush(QColor("#E0E0E0")) : painter->background());

    QFont font = painter->font();
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(scaleValue(12));
    painter->setFont(font);

    // The icon is centred vertically in the row: for example, a 30-pixel row and a 12-pixel icon
    // put the icon's top (30 - 12) / 2 = 9 pixels down.
    const QRect iconRect(row.left() + m.iconLeftMargin, row.top() + (row.height() - m.iconSize) / 2,
                         m.iconSize, m.iconSize);
    painter->drawPixmap(iconRect, QPixmap(QStringLiteral("Resources/Images/Login/account_normal.png")));

    const QString account = item->data(AccountListView::AccountRole).toString();
    const int fontHeight = painter->fontMetrics().height();
    // right() is the last pixel inside the icon, not one past it, hence the + 1 before the gap.
    const int textLeft = iconRect.right() + 1 + m.textGap;
    const int textTop = row.top() + (row.height() - fontHeight) / 2;

    QRect deleteRect = kNoDeleteRect;
    int textRight = row.right() + 1 - m.deleteRightMargin; // exclusive
    if (highlighted) {
        // The icon sits deleteRightMargin in from the row's right edge. The text then stops where
        // the icon starts, so a long name is elided before the icon instead of being drawn under
        // it.
        deleteRect = QRect(row.right() + 1 - m.deleteRightMargin - m.deleteIconSize,
                           row.top() + (row.height() - m.deleteIconSize) / 2, m.deleteIconSize,
                           m.deleteIconSize);
        painter->drawPixmap(deleteRect, QPixmap(QStringLiteral("Resources/Images/Login/close_normal.png")));
        textRight = deleteRect.left();
    }
    // The width never goes below zero, so a very narrow row gives an empty text rectangle.
    // elidedText then shortens the name to that width.
    const QRect textRect(textLeft, textTop, qMax(0, textRight - textLeft), fontHeight);
    const QString shown = painter->fontMetrics().elidedText(account, Qt::ElideRight, textRect.width());
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();

    // Only write when it changes: every write notifies the view, which would paint again.
    if (item->data(AccountListView::DeleteRectRole).toRect() != deleteRect
        || !item->data(AccountListView::DeleteRectRole).isValid())
        item->setData(deleteRect, AccountListView::DeleteRectRole);
}

// The model and the delegate are children of the view and go with it. The delegate covers column
// 0, the only column that addItem fills.
AccountListView::AccountListView(QWidget *parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_delegate(new AccountItemDelegate(this))
{
    setModel(m_model);
    setItemDelegateForColumn(0, m_delegate);
    setStyleSheet(QString::fromLatin1(kListStyleSheet));
    scaleWidget(this);
}

AccountListView::~AccountListView() = default;

void AccountListView::addItem(const QString &account)
{
    auto *item = new QStandardItem;
    item->setData(account, AccountRole);
    // A new row starts with the null rectangle, so clicks cannot hit a delete icon before the row
    // has been painted highlighted.
    item->setData(kNoDeleteRect, DeleteRectRole);
    m_model->appendRow(item);
    updateFixedHeight();
}

void AccountListView::clearItems()
{
    m_model->removeRows(0, m_model->rowCount());
}

int AccountListView::rowCount() const
{
    return m_model->rowCount();
}

QStandardItemModel *AccountListView::itemModel() const
{
    return m_model;
}

// Height is 30 scaled pixels per row up to MaxVisibleRows, plus 3. Before scaling, 4 rows give 4 *
// 30 + 3 = 123, and 15 rows give the same as 10: 303.
void AccountListView::updateFixedHeight()
{
    setFixedHeight(qMin(m_model->rowCount(), MaxVisibleRows) * scaleValue(30) + scaleValue(3));
}

// The row under the mouse becomes current, so the delegate paints it highlighted and stores its
// delete rectangle. The rectangle tested here is the one from that row's last paint.
void AccountListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->pos());
    QStandardItem *item = m_model->itemFromIndex(index);
    if (!item)
        return;
    if (item->data(DeleteRectRole).toRect().contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QObject::tr("delete"), this);
        setCursor(Qt::PointingHandCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
    setCurrentIndex(index);
}

void AccountListView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    QStandardItem *item = m_model->itemFromIndex(index);
    // A click counts only inside the rectangle stored at the last paint, so only on a highlighted
    // row. A row whose account name is null or empty is never removed.
    if (!item || !item->data(DeleteRectRole).toRect().contains(event->pos()))
        return;
    const QVariant value = item->data(AccountRole);
    const QString account = value.toString();
    if (value.isNull() || account.isEmpty())
        return;
    // removeRow deletes the item, so the name is read first and carried by the signal. The first
    // remaining row then becomes current; with no rows left the index is invalid.
    m_model->removeRow(item->row());
    updateFixedHeight();
    setCurrentIndex(m_model->index(0, modelColumn()));
    emit signal_deleteItem(account);
}
