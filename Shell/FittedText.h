#ifndef FITTEDTEXT_H
#define FITTEDTEXT_H

#include <QPoint>
#include <QString>

#include <functional>

class QEvent;
class QFont;
class QLabel;
class QWidget;

// Texts in cells of a fixed width (list columns, name fields): a text that does not fit is cut at its
// end with "…" instead of running into the next cell or losing both ends, and the whole text is
// then the cell's tool tip.
namespace FittedText {

// What a cell `width` pixels wide shows of `text` in `font`: the whole text when it fits, else its
// start followed by "…".
QString inWidth(const QString &text, const QFont &font, int width);

// Puts `text` into a label whose width is fixed (its maximum width), as inWidth shows it; the tool
// tip is the whole text (as plain text) when it was cut, and empty when it fits.
void setLabel(QLabel *label, const QString &text);

// For a view that paints its cells itself: answers a tool-tip event of its viewport with
// tipAt(point) shown as plain text, or hides the tool tip when that is empty. False for any other
// event, which the view then handles as usual.
bool answerToolTip(QEvent *event, QWidget *viewport, const std::function<QString(const QPoint &)> &tipAt);

} // namespace FittedText

#endif // FITTEDTEXT_H
