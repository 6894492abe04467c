#include "Shell/FittedText.h"

#include "Shell/PlainText.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace FittedText {

QString inWidth(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Cut here rather than by QFontMetrics::elidedText, which drops the "…" when the font's first
    // family lacks the letters (a Chinese fallback font without Latin glyphs): the cut must show.
    const QString ellipsis(QChar(0x2026));
    for (int n = text.size() - 1; n > 0; --n) {
        if (text.at(n - 1).isHighSurrogate())
            continue;
        const QString candidate = text.left(n) + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return metrics.horizontalAdvance(ellipsis) <= width ? ellipsis : QString();
}

void setLabel(QLabel *label, const QString &text)
{
    // The font the style sheet gives the label is known once it is polished.
    label->ensurePolished();
    const QMargins margins = label->contentsMargins();
    const int room = label->maximumWidth() - margins.left() - margins.right() - 2 * label->margin();
    const QString shown = inWidth(text, label->font(), room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : PlainText::toolTip(text));
}

bool answerToolTip(QEvent *event, QWidget *viewport, const std::function<QString(const QPoint &)> &tipAt)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = tipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainText::toolTip(tip), viewport);
    return true;
}

} // namespace FittedText
