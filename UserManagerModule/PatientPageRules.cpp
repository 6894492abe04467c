/*
 * Turns page state into plain values: the next start-up step from the parent flag, the visible
 * parts and checked button of the history pager, and the page each pager click asks for, where 0
 * means no request.
 */
#include "UserManagerModule/PatientPageRules.h"

namespace PatientPageRules {

AccountStep accountStep(const QString &isParent, bool accountListKnown)
{
    if (isParent == QLatin1String("0"))
        return AccountStep::QueryGroups;
    // Only the exact texts "1" and "0" count, so " 1" or an empty flag leads to AskIsParent.
    if (isParent == QLatin1String("1"))
        return accountListKnown ? AccountStep::BuildAccountPanels : AccountStep::QueryChildren;
    return AccountStep::AskIsParent;
}

HisPager hisPager(int c, int n)
{
    HisPager p;
    p.pageText = QString::number(c) + QLatin1Char('/') + QString::number(n);
    p.lastText = QString::number(n);
    p.previousEnabled = c != 1;
    p.nextEnabled = c != n;
    if (n >= 1) {
        p.titleShown = true;
        p.arrowsShown = true;
        p.firstShown = true;
    }
    if (n >= 2 && n <= 5) {
        p.secondShown = true;
        p.skipShown = true;
        // For 2 to 5 pages each numbered button up to n appears, and the last button stands in for
        // page 5. For example, n 3 shows first, second, third and skip.
        p.thirdShown = n >= 3;
        p.fourthShown = n >= 4;
        p.lastShown = n == 5;
    } else if (n >= 6) {
        p.secondShown = true;
        p.thirdShown = true;
        p.dotsShown = true;
        p.lastShown = true;
        p.skipShown = true;
    }
    if (c >= 1 && c <= 4)
        p.checked = c;
    else if (c >= 5 && c == n)
        p.checked = 5;
    return p;
}

int hisPagerTarget(PagerButton button, int c, int n, const QString &skipText)
{
    switch (button) {
    case PagerButton::First:
        return c != 1 && n >= 1 ? 1 : 0;
    case PagerButton::Second:
        return c != 2 && n >= 2 ? 2 : 0;
    case PagerButton::Third:
        return c != 3 && n >= 3 ? 3 : 0;
    case PagerButton::Fourth:
        return c != 4 && n >= 4 ? 4 : 0;
    case PagerButton::Last:
        return c != n && n >= 1 ? n : 0;
    case PagerButton::Previous:
        return c > 1 ? c - 1 : 0;
    case PagerButton::Next:
        return c < n ? c + 1 : 0;
    case PagerButton::Skip: {
        const QString text = skipText.trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // A skip text that is not a number, such as "x", becomes 0 and leads nowhere, as does a
        // page outside 1..n or the current page.
        int k = text.toInt(&ok);
        if (!ok)
            k = 0;
        return k != c && k >= 1 && k <= n ? k : 0;
    }
    }
    return 0;
}

SearchPager searchPager(int c, int n, int total)
{
    SearchPager p;
    p.pageText = QString::number(c) + QLatin1Char('/') + QString::number(n);
    p.totalText = QString::number(total);
    p.previousEnabled = c != 1;
    p.nextEnabled = c != n;
    return p;
}

int searchStep(int step, int c, int n)
{
    const int target = c + step;
    return target >= 1 && target <= n && target != c ? target : 0;
}

} // namespace PatientPageRules
