#ifndef CECGLISTDELEGATE_H
#define CECGLISTDELEGATE_H

#include <QStyledItemDelegate>

#include "DataManagerModule/EcgRowLayout.h"

// Paints the title row and the recording rows of the recording list from EcgRowLayout, and stores the
// rectangles of the drawn areas back into the item.
class CEcgListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CEcgListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row's fields that the layout's areas depend on.
    static EcgRowData rowData(const QModelIndex &index);
    // The whole text a recording row has for a column (0 .. 9); empty where the column shows none
    // (operations, a progress bar, the "---" placeholder).
    static QString cellText(const QModelIndex &index, int column);
    // What the row paints of it in the column's room with the row's font: cut with "…" when it does
    // not fit (the view then shows the whole text as a tool tip).
    static QString shownText(const QModelIndex &index, int column, const QFont &font, const EcgRowLayout &layout);

private:
    void paintTitle(QPainter *painter, const EcgRowLayout &layout, const QModelIndex &index) const;
    void paintRecording(QPainter *painter, const QStyleOptionViewItem &option, const EcgRowLayout &layout,
                        const QModelIndex &index) const;
};

#endif // CECGLISTDELEGATE_H
