/*
 * Paints each row of the analysis history list from its item data, taking column rectangles, texts
 * and header titles from AnalysisRowLayout. The header row gets a filled background and the titles
 * for the current language. A data row gets a background by selection or hover, its figures fitted
 * to their columns, and a sleep-log icon chosen by IsRecordRole. Each paint also writes the icon's
 * square back onto the item. Only items of a QStandardItemModel are painted; rows of any other
 * model are left untouched.
 */
#include "ReportManagerModule/AnalysisListDelegate.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "Shell/FittedText.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

using namespace AnalysisRowLayout;

AnalysisListDelegate::AnalysisListDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

QFont AnalysisListDelegate::rowFont(const QFont &base, bool header)
{
    QFont font = base;
    // Header rows are 14 and data rows 12 pixels before scaleValue; only the family and the size
    // of the base font change.
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(scaleValue(header ? 14 : 12));
    return font;
}

QStringList AnalysisListDelegate::shownTexts(const QModelIndex &index, const QRect &row, const QFont &base)
{
    const QFont font = rowFont(base, false);
    // Columns are laid out with the data font's line height, so the widths the texts are fitted to
    // match those paint uses for a data row.
    const Geometry g = layout(row, QFontMetrics(font).height());
    QStringList texts = rowTexts(rowValuesOf(index));
    // rowTexts gives ten texts, so the eleventh column, which holds the icon, gets no text.
    for (int i = 0; i < texts.size() && i < kColumnCount; ++i)
        texts[i] = FittedText::inWidth(texts.at(i), font, g.columns[i].width());
    return texts;
}

void AnalysisListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
    QStandardItem *item = model ? model->itemFromIndex(index) : nullptr;
    if (!item)
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const bool header = item->data(HeaderRole).toBool();
    const QFont font = rowFont(painter->font(), header);
    painter->setFont(font);
    const int h = QFontMetrics(font).height();
    const QRect rect = option.rect;
    const Geometry g = layout(rect, h);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter;

    if (header) {
        painter->fillRect(rect, QColor(QStringLiteral("#6bc6ed")));
        painter->setPen(QColor(QStringLiteral("#ffffff")));
        AppState *state = CommonFun::getAppState();
        // Without an AppState the language code is empty, and the single-line titles are used.
        const QList<QStringList> titles = headerTitles(state ? state->getLanguageCode() : QString());
        for (int i = 0; i < kColumnCount && i < titles.size(); ++i) {
            const QRect column = g.columns[i];
            if (titles.at(i).size() == 2) {
                // Two lines are centred as a block: in a row 45 high with h 17, the first line
                // starts 5 pixels below the top and the second 17 pixels lower.
                const QRect first(column.left(), rect.top() + (rect.height() - 2 * h) / 2, column.width(), h);
                painter->drawText(first, flags, titles.at(i).at(0));
                painter->drawText(first.translated(0, h), flags, titles.at(i).at(1));
            } else {
                painter->drawText(column, flags, titles.at(i).value(0));
            }
        }
        painter->restore();
        return;
    }

    QColor background(QStringLiteral("#ffffff"));
    // Selection wins over hover when both apply.
    if (option.state & QStyle::State_Selected)
        background = QColor(QStringLiteral("#d6f3ff"));
    else if (option.state & QStyle::State_MouseOver)
        background = QColor(QStringLiteral("#f5f2d7"));
    painter->fillRect(rect, background);
    painter->setPen(QColor(QStringLiteral("#333333")));

    // The columns have fixed widths: a figure that does not fit is cut, never drawn over the next
    // (the view shows it whole as a tool tip).
    const QStringList texts = shownTexts(item->index(), rect, option.font);
    for (int i = 0; i < texts.size(); ++i)
        painter->drawText(g.columns[i], flags, texts.at(i));

    // The icon's square is stored on the item at every paint, in the same coordinates as
    // option.rect.
    item->setData(g.icon, IconRectRole);
    const QString image = item->data(IsRecordRole).toBool() ? QStringLiteral("Resources/Images/Common/sleeprpvok.png")
                                                            : QStringLiteral("Resources/Images/Common/sleeprpv.png");
    painter->drawPixmap(g.icon, QPixmap(image));
    painter->restore();
}
