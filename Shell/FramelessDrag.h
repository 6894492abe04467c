#ifndef FRAMELESSDRAG_H
#define FRAMELESSDRAG_H

#include <QPoint>

class QWidget;
class QMouseEvent;

// Dragging of frameless windows by pressing the left button anywhere on the window and moving.
// FramelessDialog forwards its press and move events here; the main window's title-bar drag uses
// the same target rule.
class FramelessDrag
{
public:
    // On a left-button press: the offset is the cursor's global position minus the frame's top-left.
    static void press(QWidget *window, QMouseEvent *event, QPoint &offset);
    // On a move with the left button held: moves the window to cursor minus offset (see target()).
    static void move(QWidget *window, QMouseEvent *event, const QPoint &offset);

    // Where a drag puts the window's top-left corner, or (0, 0) when it must not move: the target
    // (0, 0) never moves the window, and the top edge never goes below the available screen height,
    // so the title bar cannot be dragged out of reach.
    static QPoint target(const QPoint &globalCursor, const QPoint &offset, int availableHeight);
    // Height of the default screen's available area (bottom minus top plus one).
    static int availableHeight();
};

#endif // FRAMELESSDRAG_H
