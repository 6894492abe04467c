/*
 * Works out the paging bar from the page count, the page a user action leads to, and how many rows
 * fit on a page. The bar layout itself comes from `PageBarRules`.
 */
#include "ReportManagerModule/ReportPaging.h"

#include "Shell/PageBarRules.h"

#include <QtGlobal>

namespace ReportPaging {

BarState barState(int totalPages, int currentPage)
{
    // The page asked for is held to the page count; the table itself is every list page's.
    const PageBarRules::PageBar bar = PageBarRules::pageBar(qMin(currentPage, totalPages), totalPages);
    // When the bar is hidden, every other field keeps its default.
    BarState s;
    s.visible = bar.barVisible;
    if (!s.visible)
        return s;
    s.countText = bar.pageText;
    s.previousEnabled = bar.previousEnabled;
    s.nextEnabled = bar.nextEnabled;
    s.lastText = bar.lastText;
    s.firstShown = bar.first;
    s.secondShown = bar.second;
    s.thirdShown = bar.third;
    s.fourthShown = bar.fourth;
    s.lastShown = bar.last;
    s.dotsShown = bar.dots;
    s.skipShown = bar.skip;
    s.checked = Button(bar.checkedButton);
    return s;
}

// A result of 0 means "stay". For example, with 3 pages: GoNext on page 3 gives 0, skip text " 7 "
// gives 0, and GoSecond on page 2 gives 0.
int pageAfter(Action action, int currentPage, int totalPages, const QString &skipText)
{
    int target = 0;
    switch (action) {
    case GoFirst:
        target = 1;
        break;
    case GoSecond:
        target = 2;
        break;
    case GoThird:
        target = 3;
        break;
    case GoFourth:
        target = 4;
        break;
    case GoLast:
        target = totalPages;
        break;
    case GoPrevious:
        target = currentPage > 1 ? currentPage - 1 : 0;
        break;
    case GoNext:
        target = currentPage < totalPages ? currentPage + 1 : 0;
        break;
    case GoSkip: {
        bool ok = false;
        const int n = skipText.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > totalPages)
            return 0;
        target = n;
        break;
    }
    }
    if (target < 1 || target == currentPage)
        return 0;
    return target;
}

// Rows that fit below the chrome, but never fewer than 1. For example, (600 − 100) / 48 = 10. A
// row height below 1 gives 1 instead of dividing by zero.
int pageSize(int availableHeight, int chromeHeight, int rowHeight)
{
    if (rowHeight < 1)
        return 1;
    return qMax(1, (availableHeight - chromeHeight) / rowHeight);
}

} // namespace ReportPaging
