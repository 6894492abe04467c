#ifndef FONTSUBSTITUTION_H
#define FONTSUBSTITUTION_H

// The style sheets name Windows fonts ("Microsoft YaHei", "宋体"); this maps them to installed CJK
// fonts so that Chinese text renders wherever the program runs. Call once after the application
// object exists, before the first window is built.
void installFontSubstitutions();

#endif // FONTSUBSTITUTION_H
