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
    // What a data row paints in each of its columns, given its rectangle and the view's font: every
    // figure as rowTexts gives it, cut with "…" when it does not fit its column.
    static QStringList shownTexts(const QModelIndex &index, const QRect &row, const QFont &base);
};

#endif // ANALYSISLISTDELEGATE_H
