#include "Shell/FittedText.h"

#include "Shell/PlainText.h"

#include <QFontMetrics>
#include <QLabel>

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

} // namespace FittedText
