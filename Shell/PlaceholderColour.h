#ifndef PLACEHOLDERCOLOUR_H
#define PLACEHOLDERCOLOUR_H

#include <QColor>

// A style sheet that sets a field's text colour makes Qt draw its placeholder ("Required") in that
// same colour, so an empty field looks filled in. Once installed (after the application object
// exists, before the first window), every line and text edit draws its placeholder in
// placeholderColour() whatever its style sheet says.
void installPlaceholderColour();
QColor placeholderColour();

#endif // PLACEHOLDERCOLOUR_H
