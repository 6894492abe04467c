#ifndef FONTSUBSTITUTION_H
#define FONTSUBSTITUTION_H

#include <QStringList>

// The style sheets name Windows fonts ("Microsoft YaHei", "宋体"); this maps them to installed CJK
// fonts so that Chinese text renders wherever the program runs. Call once after the application
// object exists, before the first window is built.
void installFontSubstitutions();

// The installed fonts that the sans-serif names are mapped to, best first. Which of them a machine
// has decides how wide Chinese text, and the digits and Latin letters around it, come out: a
// fallback font without Latin glyphs draws those in another, wider font.
QStringList installedChineseSansFamilies();

#endif // FONTSUBSTITUTION_H
