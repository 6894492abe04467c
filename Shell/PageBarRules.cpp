/*
 * Turns page `current` of `total` into what the paging bar shows: which controls are visible,
 * whether the arrows are enabled, the texts, and which button is ticked. It is a pure function
 * with no state.
 */
#include "Shell/PageBarRules.h"

namespace PageBarRules {

PageBar pageBar(int current, int total)
{
    PageBar bar;
    if (total < 1)
        return bar;
    bar.barVisible = true;
    bar.pageText = QString::number(current) + QLatin1Char('/') + QString::number(total);
    bar.previousEnabled = current != 1;
    bar.nextEnabled = current != total;
    bar.lastText = QString::number(total);
    bar.first = true;
    bar.second = total >= 2;
    bar.third = total >= 3;
    bar.fourth = total == 4 || total == 5;
    bar.dots = total >= 6;
    bar.last = total >= 5;
    bar.skip = total >= 2;
    // Example: page 3 of 9 ticks button 3, and page 9 of 9 ticks the last button (5). Page 7 of 9
    // ticks none, since the buttons show only 1 to 4 and 9. A total below 1 has already returned
    // the hidden default bar.
    if (current >= 1 && current <= 4)
        bar.checkedButton = current;
    else if (current >= 5 && current == total)
        bar.checkedButton = 5;
    return bar;
}

} // namespace PageBarRules
