/*
 * Moves frameless windows: press() records the cursor's offset from the frame corner, and move()
 * turns each later cursor position into a target through target().
 */
#include "Shell/FramelessDrag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

void FramelessDrag::press(QWidget *window, QMouseEvent *event, QPoint &offset)
{
    if (window && event && event->button() == Qt::LeftButton)
        offset = event->globalPos() - window->frameGeometry().topLeft();
}

void FramelessDrag::move(QWidget *window, QMouseEvent *event, const QPoint &offset)
{
    if (!window || !event || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint to = target(event->globalPos(), offset, availableHeight());
    if (to != QPoint(0, 0))
        window->move(to);
}

QPoint FramelessDrag::target(const QPoint &globalCursor, const QPoint &offset, int availableHeight)
{
    QPoint to = globalCursor - offset;
    if (to == QPoint(0, 0))
        return to;
    // With an available height of 1040, a cursor at y 1100 and an offset y of 10 give 1090, which
    // becomes 1040.
    if (to.y() > availableHeight)
        to.setY(availableHeight);
    return to;
}

int FramelessDrag::availableHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the height is 0, so every drag keeps the top edge at y 0 or less.
    if (!screen)
        return 0;
    const QRect area = screen->availableGeometry();
    return area.bottom() - area.top() + 1;
}
