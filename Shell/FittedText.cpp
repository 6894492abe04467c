#include "Shell/FittedText.h"

#include "Shell/PlainText.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace FittedText {

QString inWidth(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, width));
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
