#ifndef SCREENSCALING_H
#define SCREENSCALING_H

#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// Every window is laid out in pixels for a 96-DPI screen; these functions scale such values by one
// factor derived from the screen's DPI (DPI/96 brought down to 1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 3.5 or
// 4.0). The factor is computed at the first call of any of them, which must come after the
// application object exists, and stays for the run. All return their input unchanged at 1.0.

// The screen's horizontal logical DPI (96 when no screen is known yet).
int screenDpi();
// Computes and stores the factor; returns the DPI it used.
int scaleFactor();
// The factor in use (computed first when needed).
double currentScaleFactor();
// Forgets the factor so that the next call computes it again (after a screen change, and in tests).
void resetScaleFactor();

int scaleValue(int value);
double scaleReal(double value);
QSize scaleSize(int width, int height);
QSize scaleWidgetSize(int width, int height);
QMargins scaleRect(const QMargins &margins);
QString scaleStyleSheet(const QString &styleSheet);
void scaleWidget(QWidget *widget);

// The image in the file, scaled smoothly with its aspect ratio kept to fit a label whose size before
// scaling is logicalSize, that is to the size scaleWidget gives the label; null when the file does
// not load.
QPixmap scaledPixmap(const QString &path, const QSize &logicalSize);

#endif // SCREENSCALING_H
