// The report page's plain rules: the paging bar, the page size, the status table, the report-kind
// box and the download bookkeeping.

#include "DB/ReportData.h"
#include "ReportManagerModule/ReportDownloadBook.h"
#include "ReportManagerModule/ReportPaging.h"
#include "ReportManagerModule/ReportRowRules.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

using namespace ReportRowRules;
using Book = ReportDownloadBook;

// Runs the report page's rules as data-driven Qt tests: each slot ending in _data fills a table of
// named rows, and Qt runs the slot of the same name without that suffix once per row, reading the
// columns back with QFETCH.
class TestReportRules : public QObject
{
    Q_OBJECT

private slots:
    void pagingBar_data();
    void pagingBar();
    void pageAfter_data();
    void pageAfter();
    void pageSizeIsAtLeastOne_data();
    void pageSizeIsAtLeastOne();

    void statusTable_data();
    void statusTable();
    void kindSelection_data();
    void kindSelection();
    void pdfPaths_data();
    void pdfPaths();
    void fitName_data();
    void fitName();
    void selectionCaption_data();
    void selectionCaption();

    void downloads_data();
    void downloads();
};

// ---- paging ----

void TestReportRules::pagingBar_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");     // numbered controls shown: 1 2 3 . 4 L, "-" hidden
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("skip");
    // Which control is checked: 1 to 4 for the first four, 5 for the last one, 0 for none. It is
    // not the page number, as the seven-page rows show: page 7 checks 5, and page 5 checks
    // nothing.
    QTest::addColumn<int>("checked");

    // With no pages the bar is hidden, its count text is empty, and nothing is enabled or checked,
    // even though current is 1.
    QTest::newRow("no pages") << 0 << 1 << "------" << "" << false << false << false << 0;
    QTest::newRow("one page") << 1 << 1 << "1-----" << "1/1" << false << false << false << 1;
    QTest::newRow("two pages, second") << 2 << 2 << "12----" << "2/2" << true << false << true << 2;
    QTest::newRow("three pages, first") << 3 << 1 << "123---" << "1/3" << false << true << true << 1;
    QTest::newRow("four pages, fourth") << 4 << 4 << "123-4-" << "4/4" << true << false << true << 4;
    QTest::newRow("five pages, fifth") << 5 << 5 << "123-4L" << "5/5" << true << false << true << 5;
    QTest::newRow("five pages, third") << 5 << 3 << "123-4L" << "3/5" << true << true << true << 3;
    // Past five pages the dots show and the fourth control hides, so page 5 of 7 has no control of
    // its own to check.
    QTest::newRow("seven pages, fifth: none checked") << 7 << 5 << "123.-L" << "5/7" << true << true << true << 0;
    QTest::newRow("seven pages, last") << 7 << 7 << "123.-L" << "7/7" << true << false << true << 5;
    QTest::newRow("six pages, fourth: hidden but checked") << 6 << 4 << "123.-L" << "4/6" << true << true << true << 4;
    // A current page beyond the total is read as the last page: the count is "3/3", previous is
    // enabled and next is disabled.
    QTest::newRow("current past the end") << 3 << 9 << "123---" << "3/3" << true << false << true << 3;
}

void TestReportRules::pagingBar()
{
    QFETCH(int, total);
    QFETCH(int, current);
    QFETCH(QString, shown);
    QFETCH(QString, count);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QFETCH(bool, skip);
    QFETCH(int, checked);

    // The six shown flags are folded into one string in the order of the shown column, so a single
    // compare checks them all.
    const ReportPaging::BarState s = ReportPaging::barState(total, current);
    QCOMPARE(s.visible, total >= 1);
    QString got;
    got += s.firstShown ? '1' : '-';
    got += s.secondShown ? '2' : '-';
    got += s.thirdShown ? '3' : '-';
    got += s.dotsShown ? '.' : '-';
    got += s.fourthShown ? '4' : '-';
    got += s.lastShown ? 'L' : '-';
    QCOMPARE(got, shown);
    QCOMPARE(s.countText, count);
    QCOMPARE(s.previousEnabled, previous);
    QCOMPARE(s.nextEnabled, next);
    QCOMPARE(s.skipShown, skip);
    QCOMPARE(int(s.checked), checked);
    // The last control's caption is the page total, so it is checked only when there is a total.
    if (total >= 1)
        QCOMPARE(s.lastText, QString::number(total));
}

void TestReportRules::pageAfter_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("skipText");
    QTest::addColumn<int>("page");

    using namespace ReportPaging;
    // 0 means stay: going to the page already shown, stepping past either end, or an unusable skip
    // target all give 0 rather than a page.
    QTest::newRow("4 while on 4") << int(GoFourth) << 4 << 9 << "" << 0;
    QTest::newRow("1 from 3") << int(GoFirst) << 3 << 9 << "" << 1;
    QTest::newRow("last") << int(GoLast) << 2 << 9 << "" << 9;
    QTest::newRow("last while on it") << int(GoLast) << 9 << 9 << "" << 0;
    QTest::newRow("next at the end") << int(GoNext) << 9 << 9 << "" << 0;
    QTest::newRow("next") << int(GoNext) << 3 << 9 << "" << 4;
    QTest::newRow("previous on the first") << int(GoPrevious) << 1 << 9 << "" << 0;
    QTest::newRow("previous") << int(GoPrevious) << 5 << 9 << "" << 4;
    // The skip text is trimmed before it is parsed. The target must lie from 1 to the total and
    // differ from the current page.
    QTest::newRow("skip with blanks") << int(GoSkip) << 1 << 9 << " 7 " << 7;
    QTest::newRow("skip to the current page") << int(GoSkip) << 7 << 9 << "7" << 0;
    QTest::newRow("skip past the end") << int(GoSkip) << 1 << 9 << "10" << 0;
    QTest::newRow("skip to 0") << int(GoSkip) << 2 << 9 << "0" << 0;
    QTest::newRow("skip empty") << int(GoSkip) << 2 << 9 << "  " << 0;
    QTest::newRow("skip not a number") << int(GoSkip) << 2 << 9 << "x3" << 0;
    // With a total of 0, even going to the last page gives 0.
    QTest::newRow("no pages known: last") << int(GoLast) << 1 << 0 << "" << 0;
}

void TestReportRules::pageAfter()
{
    QFETCH(int, action);
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(QString, skipText);
    QFETCH(int, page);
    // The action travels through the table as an int and is cast back to the enum here.
    QCOMPARE(ReportPaging::pageAfter(ReportPaging::Action(action), current, total, skipText), page);
}

void TestReportRules::pageSizeIsAtLeastOne_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("size");
    // With 158 taken off the available height and 50 per row, rounding down gives (990 - 158) / 50
    // = 16.64, so 16.
    QTest::newRow("full HD") << 990 << 16;
    QTest::newRow("exactly one row") << 208 << 1;
    // (150 - 158) / 50 is below one, and any such result is raised to one so that the table always
    // shows a row.
    QTest::newRow("tiny screen") << 150 << 1;
    QTest::newRow("negative height") << -40 << 1;
}

void TestReportRules::pageSizeIsAtLeastOne()
{
    QFETCH(int, available);
    QFETCH(int, size);
    QCOMPARE(ReportPaging::pageSize(available, 158, 50), size);
}

// ---- rows ----

void TestReportRules::statusTable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("dq");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QString>("kept");   // availability kept per kind, "1" kept, "0" cleared

    // Status strings 1 and 2 are analysis stages, 3 is finished, and 10, 20 and 30 are failures.
    // Any other string, numeric or not, gives an unknown rule.
    QTest::newRow("analysing") << "1" << 90 << true << "analyzing..." << "#00aa00" << false << "00000";
    QTest::newRow("analysed") << "2" << 90 << true << "analyzeComplete" << "#00aa00" << false << "00000";
    // A finished report is selectable only when dq is at least 50. At 49 it becomes
    // "insufReliable", and only the fifth kind stays available.
    QTest::newRow("done, dq 50") << "3" << 50 << true << "ReportComplete" << "#0000ff" << true << "11111";
    QTest::newRow("done, dq 49") << "3" << 49 << true << "insufReliable" << "#00aa00" << false << "00001";
    QTest::newRow("upload failed") << "10" << 90 << true << "upLoadFail" << "#ff0000" << false << "00000";
    QTest::newRow("analysis failed") << "20" << 90 << true << "analyzeFail" << "#ff0000" << false << "00000";
    QTest::newRow("report failed") << "30" << 90 << true << "reportFail" << "#ff0000" << false << "00000";
    // An unknown status leaves every kind's availability as it was. The known statuses shown,
    // other than a reliable finish, clear some or all of the kinds.
    QTest::newRow("unknown number") << "4" << 90 << false << "" << "" << false << "11111";
    QTest::newRow("not a number") << "done" << 90 << false << "" << "" << false << "11111";
    QTest::newRow("empty") << "" << 90 << false << "" << "" << false << "11111";
}

void TestReportRules::statusTable()
{
    QFETCH(QString, status);
    QFETCH(int, dq);
    QFETCH(bool, known);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, selectable);
    QFETCH(QString, kept);

    const StatusRule rule = statusRule(status, dq);
    QCOMPARE(rule.known, known);
    QCOMPARE(QString::fromLatin1(rule.textKey), text);
    QCOMPARE(rule.colour, colour);
    QCOMPARE(rule.selectable, selectable);

    ReportData r;
    // Five "name,code" entries, one per kind, make every kind available before the rule is
    // applied. Availability then reports the kinds in this same order.
    r.applyReportNameList({"a,1001", "b,1002", "c,1003", "d,2001", "e,2002"});
    applyStatus(r, rule);
    const auto left = availability(r);
    QString got;
    for (bool b : left)
        got += b ? '1' : '0';
    QCOMPARE(got, kept);
}

void TestReportRules::kindSelection_data()
{
    QTest::addColumn<QString>("available");   // per kind
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("batch");

    // The batch lists every available kind that is not on disk, whatever is ticked. The text and
    // names hold only ticked kinds that are also available and not on disk.
    QTest::newRow("nothing ticked") << "11111" << "00000" << "00000" << "" << "" << "n0,n1,n2,n3,n4";
    QTest::newRow("two ticked") << "11111" << "00000" << "10010" << "c0;c3" << "n0,n3" << "n0,n1,n2,n3,n4";
    // Kind 0 is on disk, so its tick is dropped from the text and names, and it leaves the batch.
    QTest::newRow("on disk leaves the choice") << "11111" << "10000" << "11000" << "c1" << "n1" << "n1,n2,n3,n4";
    QTest::newRow("unavailable ignored") << "00001" << "00000" << "10001" << "c4" << "n4" << "n4";
    QTest::newRow("all on disk") << "11111" << "11111" << "11111" << "" << "" << "";
    QTest::newRow("nothing available") << "00000" << "00000" << "11111" << "" << "" << "";
}

void TestReportRules::kindSelection()
{
    QFETCH(QString, available);
    QFETCH(QString, onDisk);
    QFETCH(QString, selected);
    QFETCH(QString, text);
    QFETCH(QString, names);
    QFETCH(QString, batch);

    QList<KindEntry> entries;
    QStringList captions, serverNames;
    // Builds one entry per kind from the three flag strings, with captions "c<i>" and server names
    // "n<i>". The expected text joins captions with ';' and the names with ','.
    for (int i = 0; i < kKindCount; ++i) {
        KindEntry e;
        e.available = available.at(i) == '1';
        e.onDisk = onDisk.at(i) == '1';
        e.selected = selected.at(i) == '1';
        // A kind shows as ticked when it is on disk or chosen, so a downloaded kind stays ticked
        // without being chosen.
        QCOMPARE(e.shownChecked(), e.onDisk || e.selected);
        entries << e;
        captions << QStringLiteral("c%1").arg(i);
        serverNames << QStringLiteral("n%1").arg(i);
    }
    const Selection s = selection(entries, captions, serverNames);
    QCOMPARE(s.text, text);
    QCOMPARE(s.names, names);
    QCOMPARE(batchNames(entries, serverNames), batch);
}

void TestReportRules::pdfPaths_data()
{
    QTest::addColumn<QString>("dataId");
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");

    // The path is root/id/name_code.pdf, where kind 0 carries code 1001 and kind 4 carries code
    // 2002, the same codes as the name list in statusTable.
    QTest::newRow("sleep") << "42" << "20260101-20260102" << 0 << "/r/42/20260101-20260102_1001.pdf";
    QTest::newRow("yin-yang") << "42" << "n" << 4 << "/r/42/n_2002.pdf";
    // An id or name that could leave its folder or add a folder, an empty part, or a kind past the
    // last one gives an empty path.
    QTest::newRow("id climbing out") << ".." << "n" << 0 << "";
    QTest::newRow("id with a slash") << "a/b" << "n" << 0 << "";
    QTest::newRow("name with a slash") << "42" << "../../x" << 0 << "";
    QTest::newRow("empty name") << "42" << "" << 0 << "";
    QTest::newRow("empty id") << "" << "n" << 0 << "";
    QTest::newRow("no such kind") << "42" << "n" << 5 << "";
    // Names Windows reserves, as the identifier that becomes the folder.
    QTest::newRow("device id") << "CON" << "n" << 0 << "";
    QTest::newRow("device id with extension") << "nul.zip" << "n" << 0 << "";
    QTest::newRow("id of dots") << "..." << "n" << 0 << "";
    // Trailing dots or blanks, and characters such as '*', are refused as well.
    QTest::newRow("id ending in a blank") << "42 " << "n" << 0 << "";
    QTest::newRow("name with a star") << "42" << "n*" << 0 << "";
    // The file's whole name counts: "CON_1001.pdf" is an ordinary name.
    QTest::newRow("device word as name") << "42" << "CON" << 0 << "/r/42/CON_1001.pdf";
}

void TestReportRules::pdfPaths()
{
    QFETCH(QString, dataId);
    QFETCH(QString, dataName);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QCOMPARE(localPdfPath(QStringLiteral("/r"), dataId, dataName, kind), path);
}

void TestReportRules::fitName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room");    // the width available is this text's width
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "abcdefgh" << "abcdefgh" << "abcdefgh";
    QTest::newRow("cut") << "abcdefgh" << "abc..." << "abc...";
    QTest::newRow("one character left") << "abcdefgh" << "a..." << "a...";
    // When not even one character fits, three dots are still returned, even though they are wider
    // than the room.
    QTest::newRow("not even one character") << "abcdefgh" << ".." << "...";
    // Each line is fitted to the room on its own, and the lines are joined back with the newline.
    QTest::newRow("two lines, each on its own") << "abcdefgh\nab" << "abc..." << "abc...\nab";
}

void TestReportRules::fitName()
{
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics m(font);
    // A zero width for eight letters means nothing can be measured, so the case is skipped rather
    // than failed.
    if (m.horizontalAdvance(QStringLiteral("abcdefgh")) <= 0)
        QSKIP("no font to measure with");
    // The room is the measured width of a sample text, so the cases hold whatever glyph widths the
    // platform's font has.
    QCOMPARE(ReportRowRules::fitName(text, m, m.horizontalAdvance(room)), shown);
}

void TestReportRules::selectionCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room"); // the width available is this text's width
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing chosen") << "" << "" << "";
    QTest::newRow("fits") << "Sleep;HRV" << "Sleep;HRV" << "Sleep;HRV";
    // When the ';'-separated captions do not fit, their count goes into the "%1 chosen" pattern:
    // three kinds give "3 chosen".
    QTest::newRow("too wide: counted") << "Sleep report;Sleep apnoea report;HRV report" << "Sleep report" << "3 chosen";
    // A single kind is kept in full even when it is too wide.
    QTest::newRow("one kind too wide: its name") << "Yin-yang balance report" << "Yin" << "Yin-yang balance report";
}

void TestReportRules::selectionCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics m(font);
    if (m.horizontalAdvance(QStringLiteral("abcdefgh")) <= 0)
        QSKIP("no font to measure with");
    QCOMPARE(ReportRowRules::selectionCaption(text, QStringLiteral("%1 chosen"), m, m.horizontalAdvance(room)), shown);
}

// ---- downloads ----
//
// A script of steps: "s:ID" single start, "S:ID:ok|code" single answer, "b:ID,ID" batch start,
// "t" take the next batch request, "B:ID:ok|code" batch answer, "x" the close is confirmed.
// After each step the state is "spinning ids|downloading|batch button", and the answers' messages
// are collected in order.

void TestReportRules::downloads_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("messages");   // P permission, D disk, F failed, . none; one per answer

    QTest::newRow("single ok")
        << QStringList{"s:a", "S:a:ok"}
        << QStringList{"a|1|1", "|0|1"} << ".";
    // Single answers map codes to messages: 402 is a permission message, -1 is a disk message, and
    // 0, 500 or any other code is a general failure.
    QTest::newRow("single fails, each code")
        << QStringList{"s:a", "S:a:402", "s:a", "S:a:-1", "s:a", "S:a:0", "s:a", "S:a:500", "s:a", "S:a:7"}
        << QStringList{"a|1|1", "|0|1", "a|1|1", "|0|1", "a|1|1", "|0|1", "a|1|1", "|0|1", "a|1|1", "|0|1"}
        << "PDFFF";
    // Within one batch a refusal is told once. It also stops every id of the batch spinning, while
    // the downloading flag stays on until the last answer.
    QTest::newRow("batch of three, two refused: one message")
        << QStringList{"b:a,b,c", "t", "t", "t", "B:a:402", "B:b:402", "B:c:ok"}
        << QStringList{"a,b,c|0|0", "a,b,c|1|0", "a,b,c|1|0", "a,b,c|1|0", "|1|0", "|1|0", "|0|1"} << "P..";
    // A 500 in a batch gives no message at once. The failed id stops spinning, and the batch's
    // last answer carries the F.
    QTest::newRow("batch 500 and unzip error: one message at the end")
        << QStringList{"b:a,b", "t", "t", "B:a:500", "B:b:0"}
        << QStringList{"a,b|0|0", "a,b|1|0", "a,b|1|0", "b|1|0", "|0|1"} << ".F";
    QTest::newRow("batch with one failure among successes: told at the end")
        << QStringList{"b:a,b,c", "t", "t", "t", "B:a:ok", "B:b:500", "B:c:ok"}
        << QStringList{"a,b,c|0|0", "a,b,c|1|0", "a,b,c|1|0", "a,b,c|1|0", "b,c|1|0", "c|1|0", "|0|1"} << "..F";
    // A refusal outranks a held failure, so this batch ends with P rather than F.
    QTest::newRow("batch refused and failed: the refusal only")
        << QStringList{"b:a,b", "t", "t", "B:a:500", "B:b:402"}
        << QStringList{"a,b|0|0", "a,b|1|0", "a,b|1|0", "b|1|0", "|0|1"} << ".P";
    // The held failure ends with its batch, so the next batch can finish without a message.
    QTest::newRow("a failure is not carried into the next batch")
        << QStringList{"b:a", "t", "B:a:500", "b:b", "t", "B:b:ok"}
        << QStringList{"a|0|0", "a|1|0", "|0|1", "b|0|0", "b|1|0", "|0|1"} << "F.";
    // A disk error clears the spinning ids and the downloading flag at once, yet the queued
    // requests are still taken and answered.
    QTest::newRow("batch disk full: one notice, the rest still sent")
        << QStringList{"b:a,b,c", "t", "B:a:-1", "t", "t", "B:b:ok", "B:c:-1", "s:x"}
        << QStringList{"a,b,c|0|0", "a,b,c|1|0", "|0|0", "|1|0", "|1|0", "|1|0", "|0|1", "x|1|1"} << "D..";
    // The batch button stays off while a batch runs, even after a single download beside it has
    // ended.
    QTest::newRow("single beside a batch keeps the flag and the button")
        << QStringList{"b:a", "t", "s:x", "S:x:ok", "B:a:ok"}
        << QStringList{"a|0|0", "a|1|0", "a,x|1|0", "a|1|0", "|0|1"} << "..";
    QTest::newRow("batch error leaves single downloads spinning")
        << QStringList{"s:x", "b:a,b", "t", "t", "B:a:402", "S:x:ok", "B:b:ok"}
        << QStringList{"x|1|1", "x,a,b|1|0", "x,a,b|1|0", "x,a,b|1|0", "x|1|0", "|1|0", "|0|1"} << "P..";
    QTest::newRow("a second batch error of the next batch shows again")
        << QStringList{"b:a", "t", "B:a:402", "b:b", "t", "B:b:402"}
        << QStringList{"a|0|0", "a|1|0", "|0|1", "b|0|0", "b|1|0", "|0|1"} << "PP";
    // After abandon the book shows no downloads and the button enabled, and a late answer then
    // gives no message.
    QTest::newRow("answer after the close was confirmed")
        << QStringList{"b:a", "t", "x", "B:a:ok"}
        << QStringList{"a|0|0", "a|1|0", "|0|1", "|0|1"} << ".";
}

void TestReportRules::downloads()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    QFETCH(QString, messages);

    // One book runs the whole script, so each state depends on every step before it.
    Book book;
    QString shown;
    for (int i = 0; i < steps.size(); ++i) {
        // "S:a:ok" splits into the op, the id and the result. "t" and "x" have only the op.
        const QStringList p = steps.at(i).split(QLatin1Char(':'));
        const QString op = p.at(0);
        auto answer = [&](const Book::Outcome &out) {
            // Outcome's message indexes this table, which matches the letters of the messages
            // column.
            const char m[] = {'.', 'P', 'D', 'F'};
            shown += QLatin1Char(m[out.message]);
        };
        if (op == QLatin1String("s")) {
            book.startSingle(p.at(1));
        } else if (op == QLatin1String("S")) {
            // "ok" is a success whose toInt code is 0, while "0" is a failure whose code is also
            // 0, so only the success flag tells them apart.
            answer(book.finishSingle(p.at(1), p.at(2) == QLatin1String("ok"), p.at(2).toInt()));
        } else if (op == QLatin1String("b")) {
            QList<QPair<QString, QString>> entries;
            // Each id gets a names string built from it, so the take step can check that an id
            // comes back with its own names.
            for (const QString &id : p.at(1).split(QLatin1Char(',')))
                entries.append({id, QStringLiteral("names of ") + id});
            QVERIFY(book.startBatch(entries));
            // A second start while the batch is still running must be refused.
            QVERIFY(!book.startBatch(entries));   // one batch at a time
        } else if (op == QLatin1String("t")) {
            QVERIFY(book.hasQueued());
            const auto next = book.takeQueued();
            QCOMPARE(next.second, QStringLiteral("names of ") + next.first);
        } else if (op == QLatin1String("B")) {
            answer(book.finishBatch(p.at(1), p.at(2) == QLatin1String("ok"), p.at(2).toInt()));
        } else if (op == QLatin1String("x")) {
            book.abandon();
        }
        // The expected states list singles and batch ids in the order they were started, such as
        // "x,a,b" and "a,x".
        const QString state = book.spinningIds().join(QLatin1Char(',')) + QLatin1Char('|')
                              + QString::number(book.downloading()) + QLatin1Char('|')
                              + QString::number(book.batchButtonEnabled());
        // On a mismatch, the message names the step and the state that was seen.
        QVERIFY2(state == states.at(i), qPrintable(QStringLiteral("after %1: %2").arg(steps.at(i), state)));
    }
    QCOMPARE(shown, messages);
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot in
// turn.
QTEST_MAIN(TestReportRules)
#include "tst_reportrules.moc"
