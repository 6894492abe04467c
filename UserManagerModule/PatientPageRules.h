#ifndef PATIENTPAGERULES_H
#define PATIENTPAGERULES_H

#include <QString>

// The patient page's decisions that need no widgets: what start-up does for the account state, what
// the history and search pagers show, where their buttons lead, and which reply is still wanted.
namespace PatientPageRules {

// What the page does to build its left column, from the parent-account state ("1" parent, "0" not,
// anything else unknown) and whether the parent's accounts are already listed.
enum class AccountStep { QueryGroups, BuildAccountPanels, QueryChildren, AskIsParent };
AccountStep accountStep(const QString &isParent, bool accountListKnown);

// The history pager for page c of n.
struct HisPager
{
    QString pageText;          // "c/n"
    QString lastText;          // n
    bool titleShown = false;   // page title and the "c/n" label
    bool arrowsShown = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool firstShown = false;
    bool secondShown = false;
    bool thirdShown = false;
    bool dotsShown = false;
    bool fourthShown = false;
    bool lastShown = false;
    bool skipShown = false;
    // The checked button: 1 to 4 for the numbered ones, 5 for the last one, 0 for none.
    int checked = 0;
};
HisPager hisPager(int c, int n);

// The history pager's buttons and where each leads from page c of n: the new page, or 0 when the
// click does nothing.
enum class PagerButton { First, Second, Third, Fourth, Last, Previous, Next, Skip };
int hisPagerTarget(PagerButton button, int c, int n, const QString &skipText = QString());

// The search pager for page c of n with `total` patients.
struct SearchPager
{
    QString pageText;          // "c/n"
    QString totalText;
    bool previousEnabled = false;
    bool nextEnabled = false;
};
SearchPager searchPager(int c, int n, int total);
// Where the search pager's previous (-1) or next (+1) button leads from page c of n; 0 for nowhere.
int searchStep(int step, int c, int n);

// Hands out a number per request and tells whether an answer belongs to the latest one, so that a
// late answer to an older request is dropped.
class LatestRequest
{
public:
    int next() { return ++m_latest; }
    bool isLatest(int ticket) const { return ticket == m_latest; }
    // Forgets every request out: no answer is wanted any more.
    void dropAll() { ++m_latest; }

private:
    int m_latest = 0;
};

} // namespace PatientPageRules

#endif // PATIENTPAGERULES_H
