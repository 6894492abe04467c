#include "ReportManagerModule/ReportPaging.h"

#include <QtGlobal>

namespace ReportPaging {

BarState barState(int totalPages, int currentPage)
{
    BarState s;
    const int t = totalPages;
    if (t < 1)
        return s;
    const int d = qMin(currentPage, t);
    s.visible = true;
    s.countText = QString::number(d) + QLatin1Char('/') + QString::number(t);
    s.previousEnabled = d != 1;
    s.nextEnabled = d != t;
    s.lastText = QString::number(t);
    s.firstShown = true;
    s.secondShown = t >= 2;
    s.thirdShown = t >= 3;
    s.fourthShown = t == 4 || t == 5;
    s.lastShown = t >= 5;
    s.dotsShown = t >= 6;
    s.skipShown = t >= 2;

    if (d == 1)
        s.checked = First;
    else if (d == 2)
        s.checked = Second;
    else if (d == 3)
        s.checked = Third;
    else if (d == 4)
        s.checked = Fourth;
    else if (d >= 5 && d == t)
        s.checked = Last;
    return s;
}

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

int pageSize(int availableHeight, int chromeHeight, int rowHeight)
{
    if (rowHeight < 1)
        return 1;
    return qMax(1, (availableHeight - chromeHeight) / rowHeight);
}

} // namespace ReportPaging
