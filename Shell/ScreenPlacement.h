#ifndef SCREENPLACEMENT_H
#define SCREENPLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QSize>

// Top-left corner that centres a window of the given size in the given area (a screen's available
// area); the main window, its close warning and the message box go there.
QPoint centredPosition(const QRect &area, const QSize &window);

#endif // SCREENPLACEMENT_H
