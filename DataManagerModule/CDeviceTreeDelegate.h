#ifndef CDEVICETREEDELEGATE_H
#define CDEVICETREEDELEGATE_H

#include <QStyledItemDelegate>

// Paints the device tree's group rows (expand icon and model name) and recorder rows (tick box and
// device id); stores the icon and box rectangles into the items. The rectangles come from the static
// functions below, which the view's mouse handling uses as well.
class CDeviceTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CDeviceTreeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The expand/collapse icon of a group row (its top depends on the icon shown).
    static QRect groupIconRect(const QRect &row, bool expanded);
    // The tick box of a recorder row.
    static QRect checkBoxRect(const QRect &row);
    static QFont rowFont(const QFont &base);
};

#endif // CDEVICETREEDELEGATE_H
