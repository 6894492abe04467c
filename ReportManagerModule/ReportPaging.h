#ifndef REPORTPAGING_H
#define REPORTPAGING_H

#include <QString>

// What the report page's paging bar shows for a number of pages and the page asked for, and where
// each paging action leads. No widgets: the page applies the state to its buttons.
namespace ReportPaging {

// The numbered buttons of the bar; None when no button is checked (a page past 4 that is not the last).
enum Button { None = 0, First = 1, Second = 2, Third = 3, Fourth = 4, Last = 5 };

struct BarState
{
    bool visible = false;        // false: every control of the bar is hidden
    QString countText;           // "D/T"
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool firstShown = false;
    bool secondShown = false;
    bool thirdShown = false;
    bool dotsShown = false;
    bool fourthShown = false;
    bool lastShown = false;
    QString lastText;            // the page count
    bool skipShown = false;      // skip box and skip button
    Button checked = None;
};

// The bar for totalPages pages while currentPage is shown (a current page past the end counts as
// the last page).
BarState barState(int totalPages, int currentPage);

enum Action { GoFirst, GoSecond, GoThird, GoFourth, GoLast, GoPrevious, GoNext, GoSkip };

// The page an action leads to, or 0 when it changes nothing. skipText is the skip box's text
// (used by GoSkip only): a number from 1 to totalPages other than the current page, blanks around
// it allowed.
int pageAfter(Action action, int currentPage, int totalPages, const QString &skipText = QString());

// Rows per page: as many 50-pixel rows as fit in the available height below the tool bar, title
// row and paging bar; at least one, whatever the screen.
int pageSize(int availableHeight, int chromeHeight, int rowHeight);

} // namespace ReportPaging

#endif // REPORTPAGING_H
