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

private:
    void paintTitle(QPainter *painter, const EcgRowLayout &layout, const QModelIndex &index) const;
    void paintRecording(QPainter *painter, const QStyleOptionViewItem &option, const EcgRowLayout &layout,
                        const QModelIndex &index) const;
};

#endif // CECGLISTDELEGATE_H
