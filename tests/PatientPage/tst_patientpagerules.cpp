// The patient page's decisions without widgets: start-up account step, history and search pagers.

#include "UserManagerModule/PatientPageRules.h"

#include <QtTest>

using namespace PatientPageRules;

// Both enums must be registered with the meta-type system so QTest data columns can hold them and
// QFETCH can read them back. Without this the account-step and pager-button rows would not
// compile.
Q_DECLARE_METATYPE(PatientPageRules::AccountStep)
Q_DECLARE_METATYPE(PatientPageRules::PagerButton)

class TestPatientPageRules : public QObject
{
    Q_OBJECT

private slots:
    void accountSteps_data();
    void accountSteps();
    void historyPager_data();
    void historyPager();
    void historyTargets_data();
    void historyTargets();
    void searchPager_data();
    void searchPager();
    void latestRequest();
};

// The rows spell out accountStep's choice. isParent "0" always yields QueryGroups whatever the
// known flag says. "1" yields BuildAccountPanels when the accounts are known and QueryChildren
// otherwise. Any other text, "2" and the empty string included, yields AskIsParent.
void TestPatientPageRules::accountSteps_data()
{
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<bool>("known");
    QTest::addColumn<AccountStep>("step");
    QTest::newRow("ordinary") << "0" << false << AccountStep::QueryGroups;
    QTest::newRow("ordinary, stale list ignored") << "0" << true << AccountStep::QueryGroups;
    QTest::newRow("parent, accounts known") << "1" << true << AccountStep::BuildAccountPanels;
    QTest::newRow("parent, accounts unknown") << "1" << false << AccountStep::QueryChildren;
    QTest::newRow("not known yet") << "2" << false << AccountStep::AskIsParent;
    QTest::newRow("not known, stale list") << "2" << true << AccountStep::AskIsParent;
    QTest::newRow("empty") << "" << false << AccountStep::AskIsParent;
}

void TestPatientPageRules::accountSteps()
{
    QFETCH(QString, isParent);
    QFETCH(bool, known);
    QFETCH(AccountStep, step);
    QCOMPARE(accountStep(isParent, known), step);
}

// Shown elements as letters: T title and label, A arrows, 1 2 3 . 4 L numbered, dots, last, S skip;
// enabled arrows: p previous, n next; checked: 0 none, 1-4, 5 last.
void TestPatientPageRules::historyPager_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("checked");
    QTest::newRow("no pages") << 0 << 0 << "" << "p" << 0;
    QTest::newRow("1 of 1") << 1 << 1 << "TA1" << "" << 1;
    QTest::newRow("1 of 2") << 1 << 2 << "TA12S" << "n" << 1;
    QTest::newRow("2 of 3") << 2 << 3 << "TA123S" << "pn" << 2;
    QTest::newRow("3 of 4") << 3 << 4 << "TA1234S" << "pn" << 3;
    QTest::newRow("5 of 5") << 5 << 5 << "TA1234LS" << "p" << 5;
    QTest::newRow("4 of 5") << 4 << 5 << "TA1234LS" << "pn" << 4;
    // From six pages on, the dots stand where button 4 was and L carries the last number. checked
    // reports 4 for page 4, 0 for any page between 4 and the last, and 5 once the last page is
    // shown, as the 6 of 6 and 7 of 7 rows show.
    QTest::newRow("4 of 7: nothing checked") << 4 << 7 << "TA123.LS" << "pn" << 4;
    QTest::newRow("5 of 7: nothing checked") << 5 << 7 << "TA123.LS" << "pn" << 0;
    QTest::newRow("7 of 7: last checked") << 7 << 7 << "TA123.LS" << "p" << 5;
    QTest::newRow("6 of 6") << 6 << 6 << "TA123.LS" << "p" << 5;
}

void TestPatientPageRules::historyPager()
{
    QFETCH(int, c);
    QFETCH(int, n);
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    QFETCH(int, checked);
    const HisPager p = hisPager(c, n);
    QString got;
    // Each shown flag appends its letter in one fixed order, T A 1 2 3 . 4 L S. The string
    // compared with shown therefore checks which elements appear, not their order on screen.
    if (p.titleShown) got += 'T';
    if (p.arrowsShown) got += 'A';
    if (p.firstShown) got += '1';
    if (p.secondShown) got += '2';
    if (p.thirdShown) got += '3';
    if (p.dotsShown) got += '.';
    if (p.fourthShown) got += '4';
    if (p.lastShown) got += 'L';
    if (p.skipShown) got += 'S';
    QCOMPARE(got, shown);
    QCOMPARE(QString(p.previousEnabled ? "p" : "") + (p.nextEnabled ? "n" : ""), enabled);
    QCOMPARE(p.checked, checked);
    // These texts are expected for every row. For example, 3 of 4 gives pageText "3/4" and
    // lastText "4", and the row with no pages gives "0/0" and "0".
    QCOMPARE(p.pageText, QString::number(c) + '/' + QString::number(n));
    QCOMPARE(p.lastText, QString::number(n));
}

// A target of 0 means no page change. That covers pressing the button of the page already shown,
// stepping before page 1 or past n, and a skip text that is not a page in 1..n other than c. Skip
// text is trimmed first, so " 5 " reaches page 5, while "ab", blanks and "0" give 0.
void TestPatientPageRules::historyTargets_data()
{
    QTest::addColumn<PagerButton>("button");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<int>("target");
    QTest::newRow("first from 3") << PagerButton::First << 3 << 7 << "" << 1;
    QTest::newRow("first on 1") << PagerButton::First << 1 << 7 << "" << 0;
    QTest::newRow("second") << PagerButton::Second << 1 << 7 << "" << 2;
    QTest::newRow("third on 3") << PagerButton::Third << 3 << 7 << "" << 0;
    QTest::newRow("fourth") << PagerButton::Fourth << 2 << 4 << "" << 4;
    QTest::newRow("last") << PagerButton::Last << 2 << 7 << "" << 7;
    QTest::newRow("last on last") << PagerButton::Last << 7 << 7 << "" << 0;
    QTest::newRow("previous") << PagerButton::Previous << 3 << 7 << "" << 2;
    QTest::newRow("previous on 1") << PagerButton::Previous << 1 << 7 << "" << 0;
    QTest::newRow("next") << PagerButton::Next << 3 << 7 << "" << 4;
    QTest::newRow("next on last") << PagerButton::Next << 7 << 7 << "" << 0;
    QTest::newRow("skip 5") << PagerButton::Skip << 1 << 7 << " 5 " << 5;
    QTest::newRow("skip 0") << PagerButton::Skip << 1 << 7 << "0" << 0;
    QTest::newRow("skip past the end") << PagerButton::Skip << 1 << 7 << "8" << 0;
    QTest::newRow("skip to the shown page") << PagerButton::Skip << 4 << 7 << "4" << 0;
    QTest::newRow("skip letters") << PagerButton::Skip << 1 << 7 << "ab" << 0;
    QTest::newRow("skip empty") << PagerButton::Skip << 1 << 7 << "  " << 0;
}

void TestPatientPageRules::historyTargets()
{
    QFETCH(PagerButton, button);
    QFETCH(int, c);
    QFETCH(int, n);
    QFETCH(QString, skip);
    QFETCH(int, target);
    QCOMPARE(hisPagerTarget(button, c, n, skip), target);
}

// searchStep returns the neighbouring page in the given direction, or 0 when that neighbour would
// fall outside 1..n. With no results (n is 0) both directions give 0.
void TestPatientPageRules::searchPager_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("next");
    QTest::newRow("1 of 3") << 1 << 3 << 0 << 2;
    QTest::newRow("2 of 3") << 2 << 3 << 1 << 3;
    QTest::newRow("3 of 3") << 3 << 3 << 2 << 0;
    QTest::newRow("1 of 1") << 1 << 1 << 0 << 0;
    QTest::newRow("no results") << 1 << 0 << 0 << 0;
}

void TestPatientPageRules::searchPager()
{
    QFETCH(int, c);
    QFETCH(int, n);
    QFETCH(int, previous);
    QFETCH(int, next);
    QCOMPARE(searchStep(-1, c, n), previous);
    QCOMPARE(searchStep(+1, c, n), next);
    const SearchPager p = PatientPageRules::searchPager(c, n, 37);
    // The arrows follow plain comparisons of c with 1 and with n, so the no-results row expects
    // previousEnabled false and nextEnabled true. totalText is the third argument as decimal text,
    // 37 here.
    QCOMPARE(p.previousEnabled, c != 1);
    QCOMPARE(p.nextEnabled, c != n);
    QCOMPARE(p.totalText, QStringLiteral("37"));
}

// Every next() call issues a fresh id and only the newest counts as latest, so a reply tagged with
// an earlier id can be told apart. dropAll makes even the newest id stale.
void TestPatientPageRules::latestRequest()
{
    LatestRequest latest;
    const int a = latest.next();
    const int b = latest.next();
    QVERIFY(!latest.isLatest(a));
    QVERIFY(latest.isLatest(b));
    latest.dropAll();
    QVERIFY(!latest.isLatest(b));
}

QTEST_APPLESS_MAIN(TestPatientPageRules)
#include "tst_patientpagerules.moc"
