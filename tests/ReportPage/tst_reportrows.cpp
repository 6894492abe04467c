// The report rows: the status table on the row, the report-kind box, the download button, the
// open buttons and server texts shown as they are.

#include "ReportPageTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "ReportManagerModule/CReportDataItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

using namespace reporttest;

namespace {

// Builds a report with fixed names and times so that file names and periods are known. The
// analysis times 22:10:00 and 05:50:00 give the period "20260101221000-20260102055000" checked in
// downloadButton. The five "name,code" entries fill kinds 0 to 4 in order, so a file with code
// 1001 is kind 0 on disk and one with code 2001 is kind 3.
ReportData record(const QString &status, int dq, const QString &dataId = QStringLiteral("7"))
{
    ReportData r;
    r.setDataId(dataId);
    r.setDataName(QStringLiteral("20260101220000-20260102060000"));
    r.setPatientName(QStringLiteral("Li Na"));
    r.setAccountName(QStringLiteral("demo.child1"));
    r.setDataStatus(status);
    r.setDataDq(dq);
    r.setAnalysisStartTime(QStringLiteral("2026-01-01 22:10:00"));
    r.setAnalysisEndTime(QStringLiteral("2026-01-02 05:50:00"));
    r.computeAnalysisPeriod();
    r.applyReportNameList({"s.pdf,1001", "b.pdf,1002", "h.pdf,1003", "v.pdf,2001", "y.pdf,2002"});
    return r;
}

// The debug lines written while it lives.
class LogCapture
{
public:
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines << message; }
    static QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
QStringList LogCapture::s_lines;

// Five characters, one per kind: '1' where kind k is enabled, or checked when enabled is false;
// for example "01101" means kinds 0 and 3 are disabled.
QString kinds(const CReportDataItem &row, bool enabled)
{
    QString out;
    for (int k = 0; k < 5; ++k)
        out += (enabled ? row.kindEnabled(k) : row.kindChecked(k)) ? '1' : '0';
    return out;
}

// Five characters, one per kind: '1' where the open button of kind k is visible.
QString openShown(const CReportDataItem &row)
{
    QString out;
    for (int k = 0; k < 5; ++k)
        out += row.openButton(k)->isHidden() ? '0' : '1';
    return out;
}

} // namespace

class TestReportRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void statusOnTheRow_data();
    void statusOnTheRow();
    void reportsOnDisk();
    void kindBoxShowsTheSelectionOnly();
    void downloadButton();
    void openButtons();
    void openerAnswers_data();
    void openerAnswers();
    void refreshAfterDownload();
    void serverTextsArePlain_data();
    void serverTextsArePlain();

private:
    // The report folder of one recording is the report path plus its data identifier, ending in a
    // slash.
    QString folderOf(const ReportData &r) const
    {
        return CommonFun::getReportPath() + QLatin1Char('/') + r.getDataId() + QLatin1Char('/');
    }
    // Writes a small PDF named after the data name and the code, for example
    // "20260101220000-20260102060000_1001.pdf"; a failed open returns from this helper only.
    void putPdf(const ReportData &r, const char *code)
    {
        QDir().mkpath(folderOf(r));
        QFile f(folderOf(r) + r.getDataName() + QLatin1Char('_') + QLatin1String(code) + QStringLiteral(".pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }

    reqtest::Fixture fx;
};

void TestReportRows::initTestCase()
{
    // Documents, data path and app state all point into the fixture's temporary folder, so the
    // report files the tests write land there.
    QVERIFY(fx.documents.isValid());
    Platform::setDocumentsLocation(fx.documents.path());
    CommonFun::setDataPath(fx.documents.path() + QStringLiteral("/data"));
    CommonFun::setAppState(&fx.appState);
}

void TestReportRows::init()
{
    // Rows show the patient name alone unless a test sets the parent flag, and emptying the report
    // folder keeps files from an earlier test off disk.
    glo_isParent = QStringLiteral("0");
    QDir(CommonFun::getReportPath()).removeRecursively();
}

void TestReportRows::statusOnTheRow_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("dq");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QString>("enabledKinds");

    // Only the low-quality row writes its line, "low reliab..." with the recording's identifier.
    QTest::newRow("analysing") << "1" << 90 << QObject::tr("analyzing...") << false << "00000";
    QTest::newRow("analysed") << "2" << 90 << QObject::tr("analyzeComplete") << false << "00000";
    QTest::newRow("done") << "3" << 50 << QObject::tr("ReportComplete") << true << "11111";
    QTest::newRow("done, low quality") << "3" << 49 << QObject::tr("insufReliable") << false << "00001";
    QTest::newRow("upload failed") << "10" << 90 << QObject::tr("upLoadFail") << false << "00000";
    QTest::newRow("analysis failed") << "20" << 90 << QObject::tr("analyzeFail") << false << "00000";
    QTest::newRow("report failed") << "30" << 90 << QObject::tr("reportFail") << false << "00000";
    // An unknown status shows no text and leaves all five kinds enabled, while its box stays
    // unusable.
    QTest::newRow("unknown status keeps the server's kinds") << "8" << 90 << "" << false << "11111";
}

void TestReportRows::statusOnTheRow()
{
    QFETCH(QString, status);
    QFETCH(int, dq);
    QFETCH(QString, text);
    QFETCH(bool, selectable);
    QFETCH(QString, enabledKinds);

    CReportDataItem row;
    QStringList logged;
    {
        // The block ends the capture right after the row is filled, so only lines written while
        // filling it are counted.
        LogCapture log;
        row.addReportItem(record(status, dq, QStringLiteral("D-4471")));
        logged = log.lines().filter(QStringLiteral("low reliab"));
    }
    // The line names the recording, never the patient (personal names stay out of the log).
    const bool lowQuality = status == QLatin1String("3") && dq < 50;
    QCOMPARE(logged.size(), lowQuality ? 1 : 0);
    if (lowQuality) {
        QVERIFY2(logged.first().contains(QStringLiteral("D-4471")), qPrintable(logged.first()));
        QVERIFY2(!logged.first().contains(QStringLiteral("Li Na")), qPrintable(logged.first()));
        QVERIFY2(!logged.first().contains(QStringLiteral("demo.child1")), qPrintable(logged.first()));
    }
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("reportStatusLab"))->text(), text);
    QCOMPARE(row.checkBox()->isEnabled(), selectable);
    QCOMPARE(row.checkBox()->isCheckable(), selectable);
    QCOMPARE(kinds(row, true), enabledKinds);
    // No report file exists for any row here, so every open button stays hidden.
    QCOMPARE(openShown(row), QStringLiteral("00000"));

    // A language switch shows the status in the new language at once, without a new list.
    MarkingTranslator marking;
    // Installing a translator sends a language-change event; processing events lets the label take
    // the marked text, and removing the translator must bring the plain text back.
    QCoreApplication::installTranslator(&marking);
    QCoreApplication::processEvents();
    const QString switched = row.findChild<QLabel *>(QStringLiteral("reportStatusLab"))->text();
    QCoreApplication::removeTranslator(&marking);
    QCoreApplication::processEvents();
    // An empty status stays empty in the new language.
    QCOMPARE(switched, text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']'));
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("reportStatusLab"))->text(), text);
}

void TestReportRows::reportsOnDisk()
{
    const ReportData r = record(QStringLiteral("3"), 80);
    putPdf(r, "1001");
    putPdf(r, "2001");
    CReportDataItem row;
    row.addReportItem(r);
    // With files for codes 1001 and 2001 on disk, kinds 0 and 3 are disabled, checked and
    // openable.
    QCOMPARE(kinds(row, true), QStringLiteral("01101"));
    QCOMPARE(kinds(row, false), QStringLiteral("10010"));
    QCOMPARE(openShown(row), QStringLiteral("10010"));
    // Ticking every box leaves out what is on disk.
    for (int k = 0; k < 5; ++k)
        row.setKindSelected(k, true);
    // Ticking all five kinds selects only the three names that are not on disk.
    QCOMPARE(row.selectedReportNames(), QStringLiteral("b.pdf,h.pdf,y.pdf"));
}

void TestReportRows::kindBoxShowsTheSelectionOnly()
{
    CReportDataItem row;
    row.addReportItem(record(QStringLiteral("3"), 80));
    QLineEdit *edit = row.reportTypeEdit();
    QVERIFY(edit->isReadOnly());
    row.setKindSelected(0, true);
    row.setKindSelected(3, true);
    const QString names = QObject::tr("sleepReport") + QLatin1Char(';') + QObject::tr("HRVReport");
    // The names, or their count where they do not fit; the tool tip names them all.
    const QString both = edit->text();
    // The box shows the chosen names joined by ';', or the count of chosen kinds when they do not
    // fit, while the tool tip always lists all the names.
    QVERIFY2(both == names || both == QObject::tr("kindsChosen").arg(2), qPrintable(both));
    QCOMPARE(edit->toolTip(), names);
    QCOMPARE(row.selectedReportNames(), QStringLiteral("s.pdf,v.pdf"));

    // Choosing an entry of the popup, or any other change of the text, is put back at once.
    row.findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(2);
    QCOMPARE(edit->text(), both);
    edit->setText(QStringLiteral("typed"));
    QCOMPARE(edit->text(), both);

    // With no kind left selected, the box and the selected names are both empty.
    row.setKindSelected(0, false);
    row.setKindSelected(3, false);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(row.selectedReportNames(), QString());
}

void TestReportRows::downloadButton()
{
    BoxRecorder boxes;
    CReportDataItem row;
    const ReportData r = record(QStringLiteral("3"), 80);
    row.addReportItem(r);
    QSignalSpy asked(&row, &CReportDataItem::signal_itemDownloadClicked);

    // With no kind selected, the click shows one message box, sends no download request, and
    // starts no download.
    row.slot_downloadBtnClicked();
    QCOMPARE(boxes.texts, QStringList{QObject::tr("Please select download report")});
    QCOMPARE(asked.count(), 0);
    QVERIFY(!row.isDownloading());

    // Selecting kind 1 makes the click send the data identifier, "b.pdf" and the analysis period,
    // start the download, and raise no further box.
    row.setKindSelected(1, true);
    row.slot_downloadBtnClicked();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().at(0).toString(), r.getDataId());
    QCOMPARE(asked.first().at(1).toString(), QStringLiteral("b.pdf"));
    QCOMPARE(asked.first().at(2).toString(), QStringLiteral("20260101221000-20260102055000"));
    QVERIFY(row.isDownloading());
    QCOMPARE(boxes.texts.size(), 1);
}

void TestReportRows::openButtons()
{
    BoxRecorder boxes;
    OpenCatcher opens;
    const ReportData r = record(QStringLiteral("3"), 80);
    putPdf(r, "1002");
    CReportDataItem row;
    row.addReportItem(r);
    // A file with code 1002 on disk makes the open button of kind 1 visible.
    QVERIFY(!row.openButton(1)->isHidden());

    QTest::mouseClick(row.openButton(1), Qt::LeftButton);
    QCOMPARE(opens.urls.size(), 1);
    QCOMPARE(opens.urls.first().toLocalFile(), folderOf(r) + r.getDataName() + QStringLiteral("_1002.pdf"));
    QVERIFY(boxes.texts.isEmpty());

    // Deleted after the row was built.
    QVERIFY(QFile::remove(opens.urls.first().toLocalFile()));
    row.slot_openBreathBtnClick();
    QCOMPARE(opens.urls.size(), 1);
    QCOMPARE(boxes.texts, QStringList{QObject::tr("File not exist")});

    // A server name that would climb out of the report folder never opens anything.
    ReportData unsafe = r;
    // A data name that climbs out of the report folder opens no file and shows a second message
    // box.
    unsafe.setDataName(QStringLiteral("../../escape"));
    CReportDataItem other;
    other.addReportItem(unsafe);
    other.slot_openSleepBtnClick();
    QCOMPARE(opens.urls.size(), 1);
    QCOMPARE(boxes.texts.size(), 2);
}

// The desktop's opener runs as a process; what it answers decides whether the user is told. A
// failure names the folder that holds the report, where it can be opened another way.
void TestReportRows::openerAnswers_data()
{
    QTest::addColumn<QStringList>("opener");
    QTest::addColumn<bool>("told");

    // "true" exits with 0, "false" exits with 1, the shell kills itself with signal 9, and the
    // last command cannot be started; only the first counts as opened.
    QTest::newRow("opened") << QStringList{"true"} << false;
    QTest::newRow("no program for the file") << QStringList{"false"} << true;
    QTest::newRow("opener killed") << QStringList{"sh", "-c", "kill -9 $$"} << true;
    QTest::newRow("no opener installed") << QStringList{"/nonexistent/xdg-open"} << true;
}

void TestReportRows::openerAnswers()
{
    QFETCH(QStringList, opener);
    QFETCH(bool, told);
    BoxRecorder boxes;
    Platform::setFileOpenerCommand(opener);
    const ReportData r = record(QStringLiteral("3"), 80);
    putPdf(r, "1001");
    CReportDataItem row;
    row.addReportItem(r);
    QTest::mouseClick(row.openButton(0), Qt::LeftButton);
    // The box is about opening, and names the file and, as a folder, the folder that holds it.
    const QString expected = QObject::tr("Could not open %1").arg(r.getDataName() + QStringLiteral("_1001.pdf"))
                             + QLatin1Char('\n')
                             + QObject::tr("Folder: %1").arg(QDir::toNativeSeparators(QDir::cleanPath(folderOf(r))));
    if (told) {
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{expected}, 10000);
        QCOMPARE(boxes.titles, QStringList{QObject::tr("Open report")});
    } else {
        // The 500 ms wait gives the opener time to finish, so a box that should not appear would
        // be seen.
        QTest::qWait(500);
        QCOMPARE(boxes.texts, QStringList());
    }
    // The opener command is emptied after the test.
    Platform::setFileOpenerCommand({});
}

void TestReportRows::refreshAfterDownload()
{
    const ReportData r = record(QStringLiteral("3"), 80);
    CReportDataItem row;
    row.addReportItem(r);
    // Kinds 0 and 2 are selected, but only the code-1001 file arrives before the refresh.
    row.setKindSelected(0, true);
    row.setKindSelected(2, true);
    row.slot_downloadBtnClicked();
    QVERIFY(row.isDownloading());

    // Only the sleep report arrived.
    putPdf(r, "1001");
    // The refresh finds the kind-0 file, ends the download, shows only that open button, and
    // disables only kind 0.
    row.refreshDownloadState(folderOf(r));
    QVERIFY(!row.isDownloading());
    QCOMPARE(openShown(row), QStringLiteral("10000"));
    QCOMPARE(kinds(row, true), QStringLiteral("01111"));
    // What is still ticked and not on disk stays chosen, and the box says so.
    QCOMPARE(row.selectedReportNames(), QStringLiteral("h.pdf"));
    QCOMPARE(row.reportTypeEdit()->text(), QObject::tr("subHealthReport"));
}

void TestReportRows::serverTextsArePlain_data()
{
    QTest::addColumn<QString>("isParent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup in a name") << "0" << "<b>Li</b>" << "c1" << "<b>Li</b>";
    QTest::newRow("parent account: name, then the account") << "1" << "<i>x" << "c1" << "<i>x\nc1";
    QTest::newRow("parent account: a child account whole")
        << "1" << QStringLiteral("刘洋") << "demo.child1" << QStringLiteral("刘洋\ndemo.child1");
    // An empty shown text marks the case where the 40-character name is cut.
    QTest::newRow("long name cut") << "0" << QString(40, QLatin1Char('W')) << "c1" << "";
}

void TestReportRows::serverTextsArePlain()
{
    QFETCH(QString, isParent);
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(QString, shown);
    // A parent flag of "1" makes the row add the account name after the patient name.
    glo_isParent = isParent;
    ReportData r = record(QStringLiteral("3"), 80);
    r.setPatientName(name);
    r.setAccountName(account);
    CReportDataItem row;
    row.addReportItem(r);
    auto *label = row.findChild<QLabel *>(QStringLiteral("userNameLab"));
    // Plain-text format shows markup in names as typed, without rendering it.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // For a parent account the whole text is name, " /", then account, for example "<i>x /c1",
    // while the label shows it as "<i>x", a line break, then "c1".
    const QString whole = isParent == QLatin1String("1") ? name + QStringLiteral(" /") + account : name;
    if (shown.isEmpty()) {
        // A cut name ends in "...", what is left before it starts the whole text, and the tool tip
        // holds the whole text.
        QVERIFY(label->text().endsWith(QStringLiteral("...")));
        QVERIFY(whole.startsWith(label->text().chopped(3)));
        QCOMPARE(label->toolTip(), whole);
    } else {
        QCOMPARE(label->text(), shown);
        // A tool tip would read the markup: it carries the text escaped.
        QTextDocument doc;
        // The tool tip is read as HTML, so it carries the text escaped; parsing it back must give
        // the whole text unchanged.
        doc.setHtml(label->toolTip());
        QCOMPARE(doc.toPlainText(), whole);
    }
}

QTEST_MAIN(TestReportRows)
#include "tst_reportrows.moc"
