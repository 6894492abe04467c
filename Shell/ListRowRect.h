#ifndef LISTROWRECT_H
#define LISTROWRECT_H

#include <QRect>

// The rectangle a top-to-bottom list view hands its delegate to paint a row in: the row's visual
// rectangle, narrowed to the wider of the viewport and the contents, less the spacing on both sides.
// A view whose clicks are hit-tested against a painted layout takes the row from here, so that a
// row laid out wider than its painting (a size hint wider than the viewport) does not move what is
// clicked away from what is seen.
inline QRect listRowRect(const QRect &visual, int viewportWidth, int contentsWidth, int spacing)
{
    QRect row = visual;
    const int widest = (viewportWidth > contentsWidth ? viewportWidth : contentsWidth) - 2 * spacing;
    if (widest < row.width())
        row.setWidth(widest);
    return row;
}

#endif // LISTROWRECT_H
