#ifndef POPUPFORM_H
#define POPUPFORM_H

#include <QString>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces that the forms of the frameless pop-up windows build alike.
namespace PopupForm {

// The bordered background that fills a pop-up: `back`, named "backWidget", alone in the window's
// column `outer`, which has no margins and no spacing; `inner` is the back widget's own column,
// whose spacing and margins each form sets.
struct Frame
{
    QVBoxLayout *outer;
    QWidget *back;
    QVBoxLayout *inner;
};
Frame frame(QWidget *window, const QString &outerName, const QString &innerName);

// Makes a child of `parent` named "titleWidget", 35 pixels high, and returns its row layout, named
// `layoutName`, which keeps its items 10 pixels in from either end of the bar.
QHBoxLayout *titleBar(QWidget *parent, const QString &layoutName);

// Appends to a title bar's row a flat 12 x 12 button (close, minimise) that never takes the focus.
QPushButton *addTitleButton(QHBoxLayout *titleRow, const QString &name);

// Draws a button with one of the main window's images, such as "close" or "min".
void setButtonImage(QPushButton *button, const QString &imageName);

} // namespace PopupForm

#endif // POPUPFORM_H
