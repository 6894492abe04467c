/*
 * Draws the device tree's rows by hand: a white group row with an expand or collapse image and its
 * caption, or a recorder row with a highlighted strip, a drawn tick box, an optional tick image
 * and the device id. The positions come from the static rectangle functions, and paint also writes
 * the icon or box rectangle into the item under its role so it can be read back from the model.
 * Every size passes through scaleValue so the drawing follows the screen scaling.
 */
#include "DataManagerModule/CDeviceTreeDelegate.h"

#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/ListRoles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStandardItem>
#include <QStandardItemModel>

CDeviceTreeDelegate::CDeviceTreeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect CDeviceTreeDelegate::groupIconRect(const QRect &row, bool expanded)
{
    // The icon is a square `side` wide, but its top is centred on a 6-unit height when expanded
    // and on the full side when collapsed: with a 24-unit row and scaleValue returning its
    // argument, the top is row.top() + 9 expanded and row.top() + 6 collapsed.
    const int side = scaleValue(12);
    const int top = row.top() + (row.height() - (expanded ? scaleValue(6) : side)) / 2;
    return QRect(row.left() + scaleValue(15), top, side, side);
}

QRect CDeviceTreeDelegate::checkBoxRect(const QRect &row)
{
    const int side = scaleValue(12);
    // The box starts 35 units in from the row's left, past the group icon's column, and is centred
    // vertically.
    return QRect(row.left() + scaleValue(35), row.top() + (row.height() - side) / 2, side, side);
}

QFont CDeviceTreeDelegate::rowFont(const QFont &base)
{
    QFont font(base);
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(scaleValue(12));
    return font;
}

void CDeviceTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *model = qobject_cast<const QStandardItemModel *>(index.model());
    QStandardItem *item = model ? model->itemFromIndex(index) : nullptr;
    // Only items of a QStandardItemModel are drawn; with any other model the cell is left
    // unpainted.
    if (!item)
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = rowFont(painter->font());
    painter->setFont(font);
    const int textHeight = QFontMetrics(font).height();
    const QRect row = option.rect;

    if (item->data(DeviceTreeRole::IsGroup).toBool()) {
        painter->fillRect(row, QColor(QStringLiteral("#ffffff")));
        const bool expanded = item->data(DeviceTreeRole::Expanded).toBool();
        const QRect icon = groupIconRect(row, expanded);
        painter->drawPixmap(icon, QPixmap(expanded ? QStringLiteral("Resources/Images/Common/expand.png")
                                                   : QStringLiteral("Resources/Images/Common/packup.png")));
        item->setData(icon, DeviceTreeRole::IconRect);
        const QRect text(icon.right() + scaleValue(10), row.top() + (row.height() - textHeight) / 2, scaleValue(120),
                         textHeight);
        painter->drawText(text, Qt::AlignVCenter, item->data(DeviceTreeRole::Caption).toString());
    } else {
        QColor background(QStringLiteral("#ffffff"));
        if (option.state & QStyle::State_Selected)
            background = QColor(QStringLiteral("#d6f3ff"));
        else if (option.state & QStyle::State_MouseOver)
            background = QColor(QStringLiteral("#f5f2d7"));
        // Only a 120-unit strip starting 30 units in is filled, not the whole row width.
        painter->fillRect(QRect(row.left() + scaleValue(30), row.top(), scaleValue(120), row.height()), background);
        const QRect box = checkBoxRect(row);
        painter->drawRect(box);
        item->setData(box, DeviceTreeRole::CheckBoxRect);
        if (item->data(DeviceTreeRole::Checked).toBool())
            painter->drawPixmap(QRect(box.left() + scaleValue(2), box.top() + scaleValue(2), scaleValue(8), scaleValue(8)),
                                QPixmap(QStringLiteral("Resources/Images/MainWindow/checked.png")));
        const QRect text(box.right() + scaleValue(5), row.top() + (row.height() - textHeight) / 2, scaleValue(120),
                         textHeight);
        painter->drawText(text, Qt::AlignVCenter, item->data(DeviceTreeRole::DeviceId).toString());
    }
    painter->restore();
}
