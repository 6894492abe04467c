#ifndef PAGEBARRULES_H
#define PAGEBARRULES_H

#include <QString>

// The paging bar of the list pages (first four number buttons, dots, last button, skip box): which
// controls show and which button is ticked. One table for every page that has such a bar.
namespace PageBarRules {

// Which controls of the paging bar show, and which number button is ticked, for page `current` of
// `total`. Buttons: first .. fourth show the fixed texts "1" .. "4"; the last button shows `lastText`.
struct PageBar
{
    bool barVisible = false;
    bool first = false;
    bool second = false;
    bool third = false;
    bool dots = false;
    bool fourth = false;
    bool last = false;
    bool skip = false;          // the skip box and its button
    bool previousEnabled = false;
    bool nextEnabled = false;
    QString pageText;           // "current/total"
    QString lastText;
    // 0 none, 1 .. 4 the number buttons, 5 the last button
    int checkedButton = 0;
};

PageBar pageBar(int current, int total);

} // namespace PageBarRules

#endif // PAGEBARRULES_H
