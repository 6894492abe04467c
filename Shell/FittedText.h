#ifndef FITTEDTEXT_H
#define FITTEDTEXT_H

#include <QString>

class QFont;
class QLabel;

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

} // namespace FittedText

#endif // FITTEDTEXT_H
