#include "Shell/ScreenPlacement.h"

// The area's own origin is added: on a second screen, whose area does not start at (0, 0), the
// window must be centred there and not on the first screen.
QPoint centredPosition(const QRect &area, const QSize &window)
{
    return area.topLeft() + QPoint((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
}
