// The recording page over a private local database: the account's recordings page by page, newest
// first; the paging bar and its buttons; the skip box; the search in the loaded page; ticking rows and
// the title row; deletion with its refusals, a merged recording giving its sources back, and the page
// count after deletion; the developer-only buttons; upload intermediates; the page made again for
// another account.
#include "DataManagerTestSupport.h"

#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/ListRoles.h"
#include "Shell/SearchLineEdit.h"
#include "Shell/mainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Creates or truncates the file and writes four bytes, returning true only when the open succeeded
// and all four bytes were written, so the deletion test can later check existence alone.
bool writeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("data") == 4;
}

// The ids of the list's recording rows, in display order.
QStringList shownIds(DataManagerModule &page)
{
    // Collects ids in model row order, so the result follows the order the page put the rows in.
    QStringList ids;
    QStandardItemModel *model = page.form()->ecgListView->listModel();
    // The model always keeps a title row, marked by the Title role; skipping it is why an empty
    // account gives an empty list although the model still has one row.
    for (int r = 0; r < model->rowCount(); ++r)
        if (!model->item(r)->data(EcgListRole::Title).toBool())
            ids << model->item(r)->data(EcgListRole::UniqureId).toString();
    return ids;
}

bool titleTicked(DataManagerModule &page)
{
    // The title row's Checked role is the tick of the header that ticks or unticks every shown
    // row.
    return page.form()->ecgListView->titleItem()->data(EcgListRole::Checked).toBool();
}

// "R024".."R019" for the newest six of R000..R024.
QStringList newest(int from, int count, const QString &prefix = QStringLiteral("R"))
{
    // Counts down from `from`, zero-padded to three digits like Environment::store: newest(24, 6)
    // gives R024, R023, R022, R021, R020, R019.
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << prefix + QStringLiteral("%1").arg(from - i, 3, 10, QLatin1Char('0'));
    return ids;
}

void press(DataManagerModule &page, const QString &control)
{
    DataManagerModuleForm *f = page.form();
    // "skip:" names the skip box: everything after the five prefix characters goes in as typed, so
    // "skip: 2 " enters " 2 ", and the skip button is then clicked normally.
    if (control.startsWith(QLatin1String("skip:"))) {
        f->skipLineEdit->setText(control.mid(5));
        f->skipBtn->click();
        return;
    }
    // Names used by the paging table, mapped to the form's page buttons; thirdPageBrn is the
    // form's own member name.
    const QMap<QString, QPushButton *> buttons = {
        {"first", f->firstPageBtn}, {"second", f->secondPageBtn}, {"third", f->thirdPageBrn},
        {"fourth", f->fourthPageBtn}, {"last", f->lastPageBtn},    {"previous", f->previousPageBtn},
        {"next", f->nextPageBtn}};
    // Called directly: a hidden or disabled button would not take a click, but its slot still must
    // keep to its own rule.
    QPushButton *b = buttons.value(control);
    // An unknown name fails the running test with that name as the message and returns from press
    // before anything is emitted.
    QVERIFY2(b, qPrintable(control));
    emit b->clicked();
}

} // namespace

// Each private slot is one test function; init runs before each, so every test starts with no
// recordings, no recorded boxes and the Ok answer.
class TestDataManagerPage : public QObject
{
    Q_OBJECT

private:
    // One environment for the whole run: its temporary Documents folder, database and message-box
    // hook live from initTestCase to cleanupTestCase.
    dmtest::Environment m_env;

private slots:
    void initTestCase()
    {
        // start returns false when the temporary folder could not be made or the local database
        // failed to open, and then no test can run.
        QVERIFY(m_env.start());
        // The expected page sizes below rest on unscaled pixel sizes, so any other scale factor
        // would change the row count per page.
        QCOMPARE(currentScaleFactor(), 1.0);
    }
    void cleanupTestCase() { m_env.stop(); }
    // reset does not touch the account, so tests that switch account set clinic01 back themselves.
    void init() { m_env.reset(); }

    void emptyAccountHidesTheBar()
    {
        DataManagerModule page;
        QVERIFY(shownIds(page).isEmpty());
        // The single model row left is the title row.
        QCOMPARE(page.form()->ecgListView->listModel()->rowCount(), 1);
        QVERIFY(page.form()->pageWidget->isHidden());
        QVERIFY(!titleTicked(page));
    }

    void firstPageNewestFirst()
    {
        // Twenty-five recordings R000..R024, with R024 stored last and so shown first.
        dmtest::Environment::store(25);
        DataManagerModule page;
        // 800 x 600 offscreen screen: 510 pixels available, six rows of 45 under the fixed parts.
        QCOMPARE(page.getPageSize(), 6);
        // Twenty-five rows at six a page give ceil(25 / 6) = 5 pages, the last holding one row.
        QCOMPARE(page.getTotalCount(), qint64(25));
        QCOMPARE(page.getTotalPages(), 5);
        // Page one shows R024 down to R019.
        QCOMPARE(shownIds(page), newest(24, 6));
        QCOMPARE(page.form()->pageNoLab->text(), QStringLiteral("1/5"));
        QCOMPARE(page.form()->lastPageBtn->text(), QStringLiteral("5"));
        QVERIFY(!page.form()->pageWidget->isHidden());
        // The first page button is checked to mark the current page, and previous has nowhere to
        // go.
        QVERIFY(page.form()->firstPageBtn->isChecked());
        QVERIFY(!page.form()->previousPageBtn->isEnabled());
    }

    void oneExtractionStaysGrouped()
    {
        // Stored oldest first: A1 and A2 come from one extraction of DEV01, and a recording of DEV02
        // was stored between them; newest first the list would split the extraction.
        const QList<QStringList> stored = {{"A1", "DEV01", "2024-05-06 08:00:00"},
                                           {"B", "DEV02", "2024-05-06 08:00:30"},
                                           {"A2", "DEV01", "2024-05-06 08:00:00"}};
        for (const QStringList &row : stored) {
            EcgData d = dmtest::record(row[0], kStatusExtracted);
            d.setDeviceNo(row[1]);
            d.setExtractTime(row[2]);
            UsersInfoDB::addExtractData(d);
        }
        DataManagerModule page;
        // A2 and A1 share the device and extract time, so they stay together ahead of B even
        // though B has the later extract time and was stored between them.
        QCOMPARE(shownIds(page), (QStringList{"A2", "A1", "B"}));
        // Going back to the first page and reloading must give the same order, so the grouping
        // holds on every load and not only when the page is built.
        page.slot_firstPageBtnClicked();
        page.loadCurrentPage();
        page.showCurrentPage();
        QCOMPARE(shownIds(page), (QStringList{"A2", "A1", "B"}));
    }

    void paging_data()
    {
        // stored is the number of recordings made, presses the controls used in order, page the
        // expected current page, firstShown the top row's id and rows the row count shown.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<int>("rows");

        // Six rows a page.
        QTest::newRow("next") << 25 << QStringList{"next"} << 2 << "R018" << 6;
        // Six rows a page, so page two starts at R024 - 6 = R018; next then previous returns to
        // R024.
        QTest::newRow("next then previous") << 25 << QStringList{"next", "previous"} << 1 << "R024" << 6;
        QTest::newRow("previous on page 1") << 25 << QStringList{"previous"} << 1 << "R024" << 6;
        // Page five holds 25 - 4 * 6 = 1 row, R000, and next there stays put.
        QTest::newRow("last page is short") << 25 << QStringList{"last"} << 5 << "R000" << 1;
        QTest::newRow("next on the last page") << 25 << QStringList{"last", "next"} << 5 << "R000" << 1;
        QTest::newRow("third") << 25 << QStringList{"third"} << 3 << "R012" << 6;
        QTest::newRow("fourth") << 25 << QStringList{"fourth"} << 4 << "R006" << 6;
        // Six recordings make a single page, so the second button's slot must leave page one as it
        // is.
        QTest::newRow("second button past the count") << 6 << QStringList{"second"} << 1 << "R005" << 6;
        QTest::newRow("skip to 4") << 25 << QStringList{"skip:4"} << 4 << "R006" << 6;
        // The blanks around the number are ignored and the page changes to 2.
        QTest::newRow("skip with blanks") << 25 << QStringList{"skip: 2 "} << 2 << "R018" << 6;
        // Zero, an empty box, nine (past five pages) and the current page all leave the page
        // unchanged.
        QTest::newRow("skip 0") << 25 << QStringList{"skip:0"} << 1 << "R024" << 6;
        QTest::newRow("skip empty") << 25 << QStringList{"next", "skip:"} << 2 << "R018" << 6;
        QTest::newRow("skip past the end") << 25 << QStringList{"skip:9"} << 1 << "R024" << 6;
        QTest::newRow("skip to the current page") << 25 << QStringList{"skip:1"} << 1 << "R024" << 6;
        // Forty-eight rows make exactly eight full pages; page eight shows R005 down to R000.
        QTest::newRow("eight pages, last") << 48 << QStringList{"last"} << 8 << "R005" << 6;
    }

    void paging()
    {
        QFETCH(int, stored);
        QFETCH(QStringList, presses);
        QFETCH(int, page);
        QFETCH(QString, firstShown);
        QFETCH(int, rows);

        dmtest::Environment::store(stored);
        DataManagerModule dataPage;
        // Presses are applied one after another on the same page object.
        for (const QString &p : presses)
            press(dataPage, p);
        QCOMPARE(dataPage.getCurrentPage(), page);
        const QStringList ids = shownIds(dataPage);
        QCOMPARE(ids.size(), rows);
        QCOMPARE(ids.first(), firstShown);
        // The label reads current/total, e.g. "2/5" after one next with 25 recordings.
        QCOMPARE(dataPage.form()->pageNoLab->text(),
                 QStringLiteral("%1/%2").arg(page).arg(dataPage.getTotalPages()));
        // Previous is enabled everywhere but page one and next everywhere but the last page,
        // including the one-page case where both are off.
        QCOMPARE(dataPage.form()->previousPageBtn->isEnabled(), page != 1);
        QCOMPARE(dataPage.form()->nextPageBtn->isEnabled(), page != dataPage.getTotalPages());
    }

    void barForOneFiveAndEightPages_data()
    {
        // visible lists the shown controls as letters in bar order: digits for the page buttons,
        // '.' for the dots label, 'L' for the last button and 's' for the skip button.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("visible");
        // Four recordings give one page: only the first button shows and neither last nor skip.
        QTest::newRow("one page") << 4 << "1";
        // Thirty recordings give five pages: four numbered buttons, last and skip, no dots.
        QTest::newRow("five pages") << 30 << "1234Ls";
        // Forty-eight give eight pages: the fourth button gives way to the dots between three and
        // last.
        QTest::newRow("eight pages") << 48 << "123.Ls";
    }

    void barForOneFiveAndEightPages()
    {
        QFETCH(int, stored);
        QFETCH(QString, visible);
        dmtest::Environment::store(stored);
        DataManagerModule page;
        DataManagerModuleForm *f = page.form();
        QString actual;
        const QList<QPair<QWidget *, QChar>> controls = {
            {f->firstPageBtn, '1'}, {f->secondPageBtn, '2'}, {f->thirdPageBrn, '3'}, {f->pageDotsLab, '.'},
            {f->fourthPageBtn, '4'}, {f->lastPageBtn, 'L'}, {f->skipBtn, 's'}};
        // Hidden, not visible, is tested, because the page itself is never shown and isVisible
        // would be false for every child.
        for (const auto &c : controls)
            if (!c.first->isHidden())
                actual += c.second;
        QCOMPARE(actual, visible);
        // The skip box is hidden exactly when the skip button is.
        QCOMPARE(f->skipLineEdit->isHidden(), !visible.contains(QLatin1Char('s')));
    }

    void searchFiltersTheLoadedPage()
    {
        const QStringList names = {"Anna Berg", "anna low", "Bert", "Joanna", "Bert", "Carl"};
        // S0..S5 fill the six rows of page one, S5 on top.
        for (int i = 0; i < names.size(); ++i)
            UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("S%1").arg(i), 9, names[i]));
        // An older row on the second page that also matches: the search looks at the loaded page only.
        DataManagerModule page;
        // S9 is stored after the page has loaded, so it exists in the database but not in the
        // loaded rows.
        UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("S9"), 9, QStringLiteral("Anna Late")));
        SearchLineEdit *box = page.form()->lineEdit;

        // "nna" hits Anna Berg, anna low and Joanna, shown newest first as S3, S1, S0; S9 also
        // contains it but is not loaded.
        box->setText(QStringLiteral("nna"));
        QVERIFY(page.isSearchActive());
        QCOMPARE(shownIds(page), (QStringList{"S3", "S1", "S0"}));
        // While a search is active the paging bar is hidden.
        QVERIFY(page.form()->pageWidget->isHidden());

        // "Anna" hits only S0: "anna low" and "Joanna" hold it in lower case only, so the match
        // keeps case.
        box->setText(QStringLiteral("Anna"));
        QCOMPARE(shownIds(page), QStringList{"S0"});
        box->setText(QStringLiteral("zzz"));
        QVERIFY(shownIds(page).isEmpty());
        // With no hits the title row stays unticked.
        QVERIFY(!titleTicked(page));

        // Text of blanks only ends the search: all six loaded rows and the bar come back.
        box->setText(QStringLiteral("   "));
        QVERIFY(!page.isSearchActive());
        QCOMPARE(shownIds(page).size(), 6);
        QVERIFY(!page.form()->pageWidget->isHidden());
    }

    void selection()
    {
        // Nine recordings: page one holds R008..R003, page two R002..R000.
        dmtest::Environment::store(9);
        DataManagerModule page;
        CEcgListView *list = page.form()->ecgListView;
        // The title row ticks every shown row and nothing else.
        page.slot_checkStatusChanged(true, true, QString());
        QVERIFY(titleTicked(page));
        for (const QString &id : newest(8, 6)) {
            // A tick is kept both in the page's map of loaded recordings and in the list item, and
            // both must agree.
            QVERIFY(page.getEcgDataMap().value(id).isChecked());
            QVERIFY(list->itemFor(id)->data(EcgListRole::Checked).toBool());
        }
        // Unticking one unticks the title; ticking it again ticks the title.
        page.slot_checkStatusChanged(false, false, QStringLiteral("R006"));
        QVERIFY(!titleTicked(page));
        QVERIFY(!page.getEcgDataMap().value(QStringLiteral("R006")).isChecked());
        page.slot_checkStatusChanged(false, true, QStringLiteral("R006"));
        QVERIFY(titleTicked(page));

        // On the second page the title row acts on that page's rows.
        page.slot_nextPageBtnClicked();
        // Moving to another page drops the title tick.
        QVERIFY(!titleTicked(page));
        page.slot_checkStatusChanged(true, true, QString());
        // The map holds only the loaded page, so after the title tick it has page two's three
        // rows, all ticked.
        QCOMPARE(page.getEcgDataMap().size(), 3);
        for (const EcgData &d : page.getEcgDataMap())
            QVERIFY(d.isChecked());
    }

    void selectAllDuringASearchDeletesOnlyTheHits_data()
    {
        // Ids ticked before the search is typed.
        QTest::addColumn<QStringList>("tickedBefore");
        // S0 "Anna", S1 "Bert", S2 "Joanna", S3 "Carl"; the search "nna" shows S2 and S0.
        QTest::newRow("nothing ticked before") << QStringList();
        // A row ticked before the search and hidden by it is not deleted with the hits.
        QTest::newRow("a hidden row ticked before the search") << QStringList{"S1"};
    }

    void selectAllDuringASearchDeletesOnlyTheHits()
    {
        QFETCH(QStringList, tickedBefore);
        const QStringList names = {"Anna", "Bert", "Joanna", "Carl"};
        for (int i = 0; i < names.size(); ++i)
            UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("S%1").arg(i), 9, names[i]));
        DataManagerModule page;
        // Ticks are sent as the list emits them, going through the page's connection rather than
        // the slot.
        for (const QString &id : tickedBefore)
            emit page.form()->ecgListView->signal_checkStatusChanged(false, true, id);
        page.form()->lineEdit->setText(QStringLiteral("nna"));
        // "nna" hits Joanna (S2) and Anna (S0), newest first.
        QCOMPARE(shownIds(page), (QStringList{"S2", "S0"}));
        // The title row's tick, as the list sends it.
        emit page.form()->ecgListView->signal_checkStatusChanged(true, true, QString());
        QVERIFY(titleTicked(page));
        // Answer 1 confirms the deletion box, as the confirmed row of deletionRefusals shows.
        m_env.answer = 1;
        page.slot_delteLocalData();
        QStringList left;
        for (const EcgData &d : UsersInfoDB::getExtractDataList(0, 100))
            left << d.getUniqureId();
        // Only the two hits are gone, also when S1 was ticked before the search hid it.
        QCOMPARE(left, (QStringList{"S3", "S1"}));
        QCOMPARE(page.getTotalCount(), qint64(2));
    }

    void deletionRefusals_data()
    {
        // ticked gives the state set on each of R000, R001, ... in turn, all of them then ticked;
        // message is the first box expected; answer is returned to every box; left is the
        // recordings remaining.
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        // R000..R003 with the listed states are all ticked; the boxes say why nothing or what goes.
        QTest::newRow("extracting among them") << QList<int>{9, 6, 7} << "extracting data can not be deleted" << 1 << 3;
        QTest::newRow("uploading among them") << QList<int>{10, 9} << "uploading data can not be deleted" << 1 << 2;
        QTest::newRow("merging among them") << QList<int>{3, 12} << "combining data can not be deleted" << 1 << 2;
        // With nothing ticked there are still two recordings, and both stay.
        QTest::newRow("nothing ticked") << QList<int>{} << "delete after selecting data" << 1 << 2;
        QTest::newRow("cancelled") << QList<int>{9, 12} << "whether to confirm deletion" << 0 << 2;
        // Confirmed: all three ticked rows go, leaving none.
        QTest::newRow("confirmed") << QList<int>{9, 12, 8} << "whether to confirm deletion" << 1 << 0;
    }

    void deletionRefusals()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, message);
        QFETCH(int, answer);
        QFETCH(int, left);
        QStringList ids;
        // At least two recordings are made, so the rows with fewer or no ticks still have rows
        // that must survive.
        for (int i = 0; i < qMax(2, ticked.size()); ++i) {
            const QString id = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            UsersInfoDB::addExtractData(dmtest::record(id, 9, QStringLiteral("P")));
            ids << id;
        }
        DataManagerModule page;
        // The states of running work are set once the page is up (its start-up repairs stored ones).
        for (int i = 0; i < ticked.size(); ++i) {
            page.updateEcgRow(dmtest::record(ids[i], ticked[i], QStringLiteral("P")));
            page.slot_checkStatusChanged(false, true, ids[i]);
        }
        m_env.answer = answer;
        page.slot_delteLocalData();
        // Compared through tr so the test holds under the English translator loaded at start.
        QCOMPARE(m_env.boxes.first(), QObject::tr(qPrintable(message)));
        // Database count, the page's total and the shown rows must all agree after the attempt.
        QCOMPARE(UsersInfoDB::getExtractDataSize(), qint64(left));
        QCOMPARE(page.getTotalCount(), qint64(left));
        QCOMPARE(shownIds(page).size(), left);
    }

    void deletionRemovesTheFiles_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("where");     // 0 the recordings folder, 1 elsewhere, 2 named by another row too
        QTest::addColumn<bool>("removed");
        // Extracted, failed-copy and uploaded recordings in the recordings folder lose all five
        // files.
        QTest::newRow("extracted recording") << 9 << 0 << true;
        QTest::newRow("failed copy's partial files") << 8 << 0 << true;
        QTest::newRow("uploaded recording") << 12 << 0 << true;
        // Files outside the recordings folder, or named by another row, are kept.
        QTest::newRow("NN file added from elsewhere") << 9 << 1 << false;
        QTest::newRow("files another row names") << 9 << 2 << false;
    }

    void deletionRemovesTheFiles()
    {
        QFETCH(int, status);
        QFETCH(int, where);
        QFETCH(bool, removed);
        QTemporaryDir elsewhere;
        // The recordings folder is the data path's ECG folder; where 1 uses a temporary folder
        // outside it instead.
        const QString folder = where == 1 ? elsewhere.path() : CommonFun::getEcgDatapath() + QStringLiteral("/DEV1");
        QVERIFY(QDir().mkpath(folder));
        const QString base = folder + QStringLiteral("/20200101220000-20200102063000");
        QStringList files;
        // Five files share one base name; only the .bin and .nn are named by the row, so .bp, .qrs
        // and .zip must be found from that base.
        for (const char *suffix : {".bin", ".bp", ".nn", ".qrs", ".zip"})
            files << base + QLatin1String(suffix);
        for (const QString &f : files)
            QVERIFY(writeFile(f));
        EcgData r = dmtest::record(QStringLiteral("R001"), status, QStringLiteral("P"));
        // The .bp is found beside the .bin (its path is not stored).
        r.setBinFilePath(files[0]);
        r.setEcgFilePath(files[0]);
        r.setNnFilePath(files[2]);
        UsersInfoDB::addExtractData(r);
        EcgData kept = dmtest::record(QStringLiteral("R000"), 9, QStringLiteral("P"));
        // With where 2 the kept row R000 names the same .bin and .nn, which must keep all files of
        // that base.
        if (where == 2) {
            kept.setBinFilePath(files[0]);
            kept.setNnFilePath(files[2]);
        }
        UsersInfoDB::addExtractData(kept);
        DataManagerModule page;
        page.slot_checkStatusChanged(false, true, QStringLiteral("R001"));
        page.slot_delteLocalData();
        // A missing recording comes back with an empty id, which is how its deletion is checked.
        QVERIFY(UsersInfoDB::getExtractData(QStringLiteral("R001")).getUniqureId().isEmpty());
        // Exactly one box, the confirmation, answered Ok by the reset default, so the deletion
        // goes ahead.
        QCOMPARE(m_env.boxes, QStringList{QObject::tr("whether to confirm deletion")});
        for (const QString &f : files)
            QVERIFY2(QFile::exists(f) != removed, qPrintable(f));
    }

    void interruptedCopyShowsWhatWasCopied()
    {
        // The last run was ended during a copy: at the next start the row is a failed copy showing
        // the minutes its .bin holds (code 0: 128 one-byte samples a second), not the announced night.
        const QString folder = CommonFun::getEcgDatapath() + QStringLiteral("/DEV1");
        QVERIFY(QDir().mkpath(folder));
        const QString bin = folder + QStringLiteral("/20200101220000-20200102063000.bin");
        QFile f(bin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Sixty-four zero bytes, then 128 * 60 * 12 = 92160 sample bytes: at 128 one-byte samples
        // a second that is 720 seconds, twelve minutes.
        f.write(QByteArray(64, '\0') + QByteArray(128 * 60 * 12, '\x11'));
        f.close();
        // Stored as still extracting, as a copy cut off by the end of the program would leave it.
        EcgData r = dmtest::record(QStringLiteral("R001"), kStatusExtracting);
        r.setCollectSTime(QStringLiteral("2020-01-01 22:00:00"));
        r.setCollectETime(QStringLiteral("2020-01-02 06:30:00"));
        r.setAnalyzeSTime(QStringLiteral("2020-01-01 22:00:00"));
        r.setAnalyzeETime(QStringLiteral("2020-01-02 06:30:00"));
        r.setBinFilePath(bin);
        UsersInfoDB::addExtractData(r);
        DataManagerModule page;
        const EcgData stored = UsersInfoDB::getExtractData(QStringLiteral("R001"));
        // Building the page marks the row a failed copy and stores the repair in the database.
        QCOMPARE(stored.getStatus(), kStatusExtractFailed);
        // Twelve minutes after the 22:00:00 start, replacing the announced 06:30:00 end.
        QCOMPARE(stored.getCollectETime(), QStringLiteral("2020-01-01 22:12:00"));
        QCOMPARE(stored.getAnalyzeETime(), QStringLiteral("2020-01-01 22:12:00"));
        // The duration is in minutes, from the same twelve minutes of samples.
        QCOMPARE(page.getEcgDataMap().value(QStringLiteral("R001")).getDuration(), 12);
    }

    void deletionMovesOffAnEmptiedLastPage()
    {
        // Thirteen recordings at six a page: 6, 6 and 1, three pages.
        dmtest::Environment::store(13);
        DataManagerModule page;
        QCOMPARE(page.getTotalPages(), 3);
        page.slot_lastPageBtnClicked();
        QCOMPARE(shownIds(page), QStringList{"R000"});
        // The title tick on the last page ticks its only row, R000.
        page.slot_checkStatusChanged(true, true, QString());
        page.slot_delteLocalData();
        QCOMPARE(page.getTotalCount(), qint64(12));
        // Twelve rows make two full pages, so the emptied page three no longer exists and the page
        // moves to page two.
        QCOMPARE(page.getTotalPages(), 2);
        QCOMPARE(page.getCurrentPage(), 2);
        // Page two now shows R006 down to R001.
        QCOMPARE(shownIds(page), newest(6, 6));
        QCOMPARE(page.form()->pageNoLab->text(), QStringLiteral("2/2"));
        QVERIFY(page.form()->nextPageBtn->isEnabled() == false);
    }

    void deletingAMergeGivesItsSourcesBack()
    {
        // Two recordings merged into one: greyed, inert and ticked by nobody.
        for (const char *id : {"S1", "S2"})
            UsersInfoDB::addExtractData(dmtest::record(QLatin1String(id), kStatusCombined, "Ann", false, true));
        UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("S3"), kStatusCombined, QString(), false, true));
        EcgData merged = dmtest::record(QStringLiteral("M"), kStatusCombineSuccess, QStringLiteral("Ann"));
        // The merged row names its three sources; deleting it must find and restore each of them.
        merged.setCombinedSourceList({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
        UsersInfoDB::addExtractData(merged);

        DataManagerModule page;
        // Only M is ticked; the sources are not.
        page.slot_checkStatusChanged(false, true, QStringLiteral("M"));
        page.slot_delteLocalData();
        QVERIFY(UsersInfoDB::getExtractData(QStringLiteral("M")).getUniqureId().isEmpty());
        // Each source is an ordinary recording again: ready with its patient, or extracted without.
        const QMap<QString, int> expected = {{"S1", kStatusReadyToUpload}, {"S2", kStatusReadyToUpload},
                                             {"S3", kStatusExtracted}};
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const EcgData stored = UsersInfoDB::getExtractData(it.key());
            QVERIFY(!stored.isCombined());
            QCOMPARE(stored.getStatus(), it.value());
            // The list item loses the Combined role too, so the row is no longer greyed.
            QVERIFY(!page.form()->ecgListView->itemFor(it.key())->data(EcgListRole::Combined).toBool());
        }
        // And can be ticked and deleted as before the merge.
        page.slot_checkStatusChanged(false, true, QStringLiteral("S1"));
        page.slot_delteLocalData();
        // S1 is gone and S3, S2 remain, newest first.
        QCOMPARE(shownIds(page), (QStringList{"S3", "S2"}));
    }

    void loadingRepairsTheRawPath()
    {
        // An old row naming only an .S1 file and no raw .bin path.
        EcgData old = dmtest::record(QStringLiteral("OLD"), 9, QStringLiteral("P"));
        old.setEcgFilePath(QStringLiteral("/data/EcgFiles/DEV01/20240505220000-20240506063000.S1"));
        old.setBinFilePath(QString());
        UsersInfoDB::addExtractData(old);
        DataManagerModule page;
        // Loading derives the raw path by putting .bin in place of the .S1 suffix, keeping folder
        // and base.
        QCOMPARE(page.getEcgDataMap().value(QStringLiteral("OLD")).getBinFilePath(),
                 QStringLiteral("/data/EcgFiles/DEV01/20240505220000-20240506063000.bin"));
        // In memory only.
        QVERIFY(UsersInfoDB::getExtractData(QStringLiteral("OLD")).getBinFilePath().isEmpty());
    }

    void developerButtons_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("shown");
        // Only the exact account name dovdev shows them; a different case does not.
        QTest::newRow("developer") << "dovdev" << true;
        QTest::newRow("other case") << "DovDev" << false;
        QTest::newRow("clinic") << "clinic01" << false;
    }

    void developerButtons()
    {
        QFETCH(QString, account);
        QFETCH(bool, shown);
        // The buttons are decided when the page is built, so the account is set before
        // construction and put back right after for the later tests.
        CurrentUser::setAccount(account);
        DataManagerModule page;
        CurrentUser::setAccount(QStringLiteral("clinic01"));
        QCOMPARE(!page.form()->addLocalNN->isHidden(), shown);
        QCOMPARE(!page.form()->uploadzip->isHidden(), shown);
    }

    void languageChangeKeepsThePageCount()
    {
        // Forty-eight recordings make eight pages.
        dmtest::Environment::store(48);
        DataManagerModule page;
        QEvent change(QEvent::LanguageChange);
        // The retranslation must keep the computed page number on the last button while the fixed
        // texts are translated anew.
        QCoreApplication::sendEvent(&page, &change);
        QCOMPARE(page.form()->lastPageBtn->text(), QStringLiteral("8"));
        QCOMPARE(page.form()->extractBtn->text(), QObject::tr("extractData"));
        QCOMPARE(page.form()->skipBtn->text(), QObject::tr("skip"));
    }

    void uploadIntermediatesGo()
    {
        // Created inside the temporary Documents folder so nothing lingers after the run.
        const QString dir = m_env.documents.path() + QStringLiteral("/rec");
        QVERIFY(QDir().mkpath(dir));
        const QString base = dir + QStringLiteral("/20240505220000-20240506063000");
        // Empty files under one base name; only the .bin is named by the row.
        for (const char *suffix : {".bin", ".qrs", ".zip", ".nn", ".bp"}) {
            QFile f(base + QLatin1String(suffix));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        EcgData d = dmtest::record(QStringLiteral("X"), 12);
        d.setBinFilePath(base + QStringLiteral(".bin"));
        // A static call: the intermediates beside the raw file are found from the .bin path alone.
        DataManagerModule::removeUploadTempFiles(d);
        // The .qrs and .zip go; the .nn and the raw .bin stay.
        QVERIFY(!QFile::exists(base + QStringLiteral(".qrs")));
        QVERIFY(!QFile::exists(base + QStringLiteral(".zip")));
        QVERIFY(QFile::exists(base + QStringLiteral(".nn")));
        QVERIFY(QFile::exists(base + QStringLiteral(".bin")));
        // Without a raw path nothing is touched.
        DataManagerModule::removeUploadTempFiles(EcgData());
    }

    void deviceColumnShowsThePictureWithoutRecorders()
    {
        DataManagerModule page;
        DataManagerModuleForm *f = page.form();
        // With no recorder listed the device column shows the no-device page.
        QCOMPARE(f->deviceStackedWidget->currentWidget(), f->noDevicePage);
        UsbDeviceInfo info;
        info.setPortName(QStringLiteral("ttyACM0"));
        info.setDeviceName(QStringLiteral("Marvolt"));
        // Adding one device row switches to the tree page.
        f->deviceTreeView->addOrUpdateDeviceRow(info);
        QCOMPARE(f->deviceStackedWidget->currentWidget(), f->deviceTreePage);
        // Rows are removed by port name; removing the last one brings the picture back.
        f->deviceTreeView->removeDeviceRow(QStringLiteral("ttyACM0"));
        QCOMPARE(f->deviceStackedWidget->currentWidget(), f->noDevicePage);
    }

    void anotherAccountNeverSeesTheOldRows()
    {
        // Rows are stored under whichever account is current, so each account gets one recording.
        CurrentUser::setAccount(QStringLiteral("alpha1"));
        UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("ALPHA"), 9, QStringLiteral("A")));
        CurrentUser::setAccount(QStringLiteral("beta22"));
        UsersInfoDB::addExtractData(dmtest::record(QStringLiteral("BETA"), 9, QStringLiteral("B")));

        CurrentUser::setAccount(QStringLiteral("alpha1"));
        mainWindow *window = mainWindow::mainWindowInstance();
        // initMainWindow builds the recording page for the account passed.
        window->initMainWindow(QStringLiteral("alpha1"));
        QCOMPARE(shownIds(*window->dataManagerPage()), QStringList{"ALPHA"});
        // Signed in again on the same window as someone else.
        CurrentUser::setAccount(QStringLiteral("beta22"));
        // Signing in again on the same window must rebuild the page for the new account.
        window->initMainWindow(QStringLiteral("beta22"));
        QVERIFY(window->dataManagerPage());
        QCOMPARE(shownIds(*window->dataManagerPage()), QStringList{"BETA"});
        // The old page is replaced, not kept beside the new one.
        QCOMPARE(window->findChildren<DataManagerModule *>().size(), 1);
        // The window comes from mainWindowInstance and is deleted here so it does not outlive the
        // test; the account is then restored.
        delete window;
        CurrentUser::setAccount(QStringLiteral("clinic01"));
    }
};

// Builds the application object and runs the slots in declaration order, with init before each
// test function.
QTEST_MAIN(TestDataManagerPage)
#include "tst_datamanagerpage.moc"
