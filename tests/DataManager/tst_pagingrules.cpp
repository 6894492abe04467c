// The paging bar's visibility and tick table, page arithmetic after a change of the row count, the
// short-screen page size, the grouping of one page's rows by extraction and the raw-file path repair.
#include "DataManagerModule/PagingRules.h"

#include <QtTest>

using PagingRules::PageBar;

class TestPagingRules : public QObject
{
    Q_OBJECT

private slots:
    // Pages up to 4 each get a numbered button. At 5 pages, the fifth shows as L. From 6 on, the
    // bar shows 1 2 3, dots and L. The skip box appears whenever there is more than one page.
    // checked is the button position holding the current page, counting L as 5, or 0 when no
    // button shows it.
    void pageBar_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        // Shown controls as letters: 1 2 3 . 4 L s (first, second, third, dots, fourth, last, skip box).
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<int>("checked");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");

        // A single page shows button 1 only: no skip box, and both arrows off.
        QTest::newRow("one page") << 1 << 1 << "1" << "1" << 1 << false << false;
        QTest::newRow("two pages, first") << 1 << 2 << "12s" << "2" << 1 << false << true;
        QTest::newRow("two pages, second") << 2 << 2 << "12s" << "2" << 2 << true << false;
        QTest::newRow("three pages") << 2 << 3 << "123s" << "3" << 2 << true << true;
        QTest::newRow("four pages, last") << 4 << 4 << "1234s" << "4" << 4 << true << false;
        QTest::newRow("five pages, fifth") << 5 << 5 << "1234Ls" << "5" << 5 << true << false;
        QTest::newRow("five pages, fourth") << 4 << 5 << "1234Ls" << "5" << 4 << true << true;
        QTest::newRow("six pages") << 1 << 6 << "123.Ls" << "6" << 1 << false << true;
        QTest::newRow("eight pages, third") << 3 << 8 << "123.Ls" << "8" << 3 << true << true;
        // From 6 pages on, pages 4 to total-1 have no button, so nothing is ticked. The fourth
        // button is never shown in that layout.
        QTest::newRow("eight pages, seventh: no tick") << 7 << 8 << "123.Ls" << "8" << 0 << true << true;
        QTest::newRow("eight pages, last") << 8 << 8 << "123.Ls" << "8" << 5 << true << false;
        QTest::newRow("eight pages, fifth: no tick") << 5 << 8 << "123.Ls" << "8" << 0 << true << true;
        // lastText carries the page count, so L reads 250 here.
        QTest::newRow("many pages") << 250 << 250 << "123.Ls" << "250" << 5 << true << false;
    }

    void pageBar()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, shown);
        QFETCH(QString, lastText);
        QFETCH(int, checked);
        QFETCH(bool, previous);
        QFETCH(bool, next);

        const PageBar bar = PagingRules::pageBar(current, total);
        // Every data row has at least one page, so the bar is always visible here.
        QVERIFY(bar.barVisible);
        QString actual;
        if (bar.first)
            actual += QLatin1Char('1');
        if (bar.second)
            actual += QLatin1Char('2');
        if (bar.third)
            actual += QLatin1Char('3');
        if (bar.dots)
            actual += QLatin1Char('.');
        if (bar.fourth)
            actual += QLatin1Char('4');
        if (bar.last)
            actual += QLatin1Char('L');
        if (bar.skip)
            actual += QLatin1Char('s');
        QCOMPARE(actual, shown);
        QCOMPARE(bar.lastText, lastText);
        QCOMPARE(bar.checkedButton, checked);
        QCOMPARE(bar.previousEnabled, previous);
        QCOMPARE(bar.nextEnabled, next);
        // pageText is "current/total", e.g. "7/8".
        QCOMPARE(bar.pageText, QStringLiteral("%1/%2").arg(current).arg(total));
    }

    // A total of 0 hides the bar whether current is 1 or 0.
    void noPagesHidesTheBar()
    {
        QVERIFY(!PagingRules::pageBar(1, 0).barVisible);
        QVERIFY(!PagingRules::pageBar(0, 0).barVisible);
    }

    // The expected counts are ceiling divisions: 25 rows of 12 give 3 pages. A page size of 0 or
    // below counts as 1, and a negative count gives 0 pages.
    void pageCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << qint64(0) << 12 << 0;
        QTest::newRow("one row") << qint64(1) << 12 << 1;
        QTest::newRow("exactly one page") << qint64(12) << 12 << 1;
        QTest::newRow("25 rows of 12") << qint64(25) << 12 << 3;
        QTest::newRow("page size 0 counts as 1") << qint64(5) << 0 << 5;
        QTest::newRow("negative page size counts as 1") << qint64(3) << -4 << 3;
        QTest::newRow("negative count") << qint64(-1) << 6 << 0;
    }

    void pageCount()
    {
        QFETCH(qint64, count);
        QFETCH(int, pageSize);
        QFETCH(int, pages);
        QCOMPARE(PagingRules::pageCount(count, pageSize), pages);
    }

    // The expected sizes are (available-203)/45, rounded down and at least 1. For example,
    // (510-203)/45 = 6.8 gives 6, and 220-203 = 17 gives 0, raised to 1.
    void pageSizeFor_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("pageSize");
        // Fixed parts 158 + 45, rows of 45.
        QTest::newRow("offscreen 800x600") << 510 << 6;
        QTest::newRow("twelve rows") << 203 + 12 * 45 << 12;
        QTest::newRow("short screen") << 220 << 1;
        QTest::newRow("shorter than the fixed parts") << 100 << 1;
        QTest::newRow("no screen") << 0 << 1;
    }

    void pageSizeFor()
    {
        QFETCH(int, available);
        QFETCH(int, pageSize);
        QCOMPARE(PagingRules::pageSizeFor(available, 203, 45), pageSize);
    }

    // The current page is kept while it still exists, else the last page, and never below 1. 12
    // rows of 6 make 2 pages, so page 3 becomes 2. 7 rows also make 2 pages, so page 5 becomes 2.
    // 0 rows give page 1.
    void pageAfterCountChange_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("page");
        // Pages of 6.
        QTest::newRow("same page still has rows") << 2 << qint64(7) << 2;
        QTest::newRow("emptied last page") << 3 << qint64(12) << 2;
        QTest::newRow("several pages emptied") << 5 << qint64(7) << 2;
        QTest::newRow("nothing left") << 3 << qint64(0) << 1;
        QTest::newRow("first page") << 1 << qint64(3) << 1;
    }

    void pageAfterCountChange()
    {
        QFETCH(int, current);
        QFETCH(qint64, count);
        QFETCH(int, page);
        QCOMPARE(PagingRules::pageAfterCountChange(current, count, 6), page);
    }

    // Rows with the same device and extraction time are pulled up behind the first row of their
    // pair. Groups keep the order of their first appearance, and rows with a distinct pair stay
    // where they are.
    void grouping_data()
    {
        // Rows as "id:device:extractTime"; the result as the ids in order.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("all different") << QStringList{"a:D1:t1", "b:D1:t2", "c:D2:t1"} << QStringList{"a", "b", "c"};
        // a and c share D1:t1, so c moves up behind a. b and d share D2:t9 and follow as a group.
        // e shares t1 with a, but its device differs, so it stays alone.
        QTest::newRow("one extraction split by another")
            << QStringList{"a:D1:t1", "b:D2:t9", "c:D1:t1", "d:D2:t9", "e:D3:t1"}
            << QStringList{"a", "c", "b", "d", "e"};
        QTest::newRow("same time, other device stays apart")
            << QStringList{"a:D1:t1", "b:D2:t1", "c:D1:t1"} << QStringList{"a", "c", "b"};
        // d1 and D1 count as different devices, so b is not grouped with a and c.
        QTest::newRow("case matters") << QStringList{"a:d1:t1", "b:D1:t1", "c:d1:t1"} << QStringList{"a", "c", "b"};
    }

    void grouping()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, order);
        QList<EcgData> records;
        for (const QString &row : rows) {
            const QStringList parts = row.split(QLatin1Char(':'));
            EcgData d;
            // Only id, device and extraction time are set. Grouping is expected to depend on
            // device and time, with the id used to read the order back.
            d.setUniqureId(parts[0]);
            d.setDeviceNo(parts[1]);
            d.setExtractTime(parts[2]);
            records << d;
        }
        QStringList actual;
        for (const EcgData &d : PagingRules::groupRecordsByExtraction(records))
            actual << d.getUniqureId();
        QCOMPARE(actual, order);
    }

    // A non-empty bin path is kept. Otherwise a .s1 or .S1 extension of the ECG path becomes .bin,
    // leaving the rest of the name's case as it is (A.S1 to A.bin). A path without .s1 comes back
    // unchanged, and two empty paths give an empty one.
    void binPathRepair_data()
    {
        QTest::addColumn<QString>("bin");
        QTest::addColumn<QString>("ecg");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("bin kept") << "/d/a.bin" << "/d/a.s1" << "/d/a.bin";
        QTest::newRow("from .s1") << "" << "/d/a.s1" << "/d/a.bin";
        QTest::newRow("from .S1") << "" << "/d/A.S1" << "/d/A.bin";
        QTest::newRow("nothing to repair from") << "" << "" << "";
        QTest::newRow("no .s1 in the path") << "" << "/d/a.nn" << "/d/a.nn";
    }

    void binPathRepair()
    {
        QFETCH(QString, bin);
        QFETCH(QString, ecg);
        QFETCH(QString, repaired);
        QCOMPARE(PagingRules::repairedBinPath(bin, ecg), repaired);
    }
};

QTEST_GUILESS_MAIN(TestPagingRules)
#include "tst_pagingrules.moc"
