#ifndef ANALYSISLISTDELEGATE_H
#define ANALYSISLISTDELEGATE_H

#include <QFont>
#include <QStyledItemDelegate>

// Paints the rows of the analysis history list: the blue header with the column titles and the data
// rows with their figures and the sleep-log icon, all placed by AnalysisRowLayout.
class AnalysisListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AnalysisListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The font of a header or data row, derived from the view's font.
    static QFont rowFont(const QFont &base, bool header);
};

#endif // ANALYSISLISTDELEGATE_H
