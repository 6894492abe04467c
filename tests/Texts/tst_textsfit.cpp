// Every top-level form and dialog of the program, filled from the stand-in service, in each of the
// three languages: no text is wider than the room its widget gives it, placeholders look like
// placeholders, and every shown text comes from the language's translations.

#include "Requests/RequestTestSupport.h"
#include "TextAudit.h"

#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/CEcgListDelegate.h"
#include "DataManagerModule/EcgRowLayout.h"
#include "DataManagerModule/ListRoles.h"
#include "DataManagerModule/RecordingStatus.h"
#include "DataManagerModule/Merge/AddNNDialog.h"
#include "DataManagerModule/Upload/CPatientListWidget.h"
#include "DataManagerModule/Viewer/NewECGViewer.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "LoginUI/LoginDialog.h"
#include "NetWork/GlobalConst.h"
#include "ReportManagerModule/AnalysisListDelegate.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "Shell/AboutWidget.h"
#include "Shell/AccountInfoWidget.h"
#include "Shell/CUpgradeTipWidget.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/FontSubstitution.h"
#include "Shell/InfoWidget.h"
#include "Shell/ModuleButton.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PlaceholderColour.h"
#include "Shell/SearchLineEdit.h"
#include "Shell/SettingWidget.h"
#include "Shell/mainWindow.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserManagerModule.h"
#include "UserManagerModule/EditGroup.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace reqtest;

namespace {

// The three interface languages each window is checked in. Every row of windows_data pairs one of
// them with a font and a window name.
const QStringList kLanguages = {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("uk")};

// Waits for what a scene needs before it is read; false when it never came, and the scene then
// fails: a page read before it filled would pass with nothing measured.
bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    // QTest::qWaitFor keeps handling events until `done` returns true or `ms` milliseconds pass.
    // It returns whether `done` became true, so a scene can tell a filled page from a timed-out
    // one.
    return QTest::qWaitFor(done, ms);
}

// Builds the single fault line a scene returns in place of its measurements when a wait runs out.
// The row then fails instead of passing with nothing checked.
QString neverCame(const QString &what)
{
    return QStringLiteral("%1 never came: nothing of it was measured").arg(what);
}

// Every text the style sheets set in the program's sans-serif font is drawn in `family` from now
// on. Fonts already resolved are forgotten (registering a font and taking it back again empties
// the font caches), so the next window measures and paints with it.
bool useChineseSans(const QString &family)
{
    // Each spelling of the style sheets' family is mapped to `family`. Removing the old
    // substitutions first leaves exactly one substitute, so the font from an earlier row does not
    // stay ahead of this one in the list.
    for (const char *name : {"Microsoft YaHei", "Microsoft Yahei", "微软雅黑"}) {
        QFont::removeSubstitutions(QString::fromUtf8(name));
        QFont::insertSubstitution(QString::fromUtf8(name), family);
    }
    // Computed once per run: the first .ttf, .ttc or .otf file found under any system font
    // directory or any "fonts" data directory. It is only registered and unregistered to empty the
    // font caches. It is empty when no such file exists.
    static const QString anyFontFile = [] {
        for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)
                                      + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                                  QStringLiteral("fonts"),
                                                                  QStandardPaths::LocateDirectory)) {
            QDirIterator it(dir, {QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf")},
                            QDir::Files, QDirIterator::Subdirectories);
            if (it.hasNext())
                return it.next();
        }
        return QString();
    }();
    // The cache flush the function comment describes. The result is true only when both the add
    // and the remove succeed, so a machine without any usable font file makes windows() fail at
    // its QVERIFY.
    const int id = QFontDatabase::addApplicationFont(anyFontFile);
    return id >= 0 && QFontDatabase::removeApplicationFont(id);
}

// Unlike waitFor, this always runs the event loop for the full `ms` milliseconds, in slices of at
// most 20 ms. Timers, deferred layouts and server replies due within that time are handled before
// the caller reads the widgets.
void settle(int ms = 100)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Texts the service sends (patient, group and account names) may be in any script: the stand-in's
// string literals that hold Chinese.
QStringList standinData()
{
    // Each captured text is one whole literal body, added to the audit as data so that Chinese
    // names the server sends are not reported as missing from the catalogue.
    QStringList data;
    // Matches a double-quoted literal with no quote or backslash inside that holds at least one
    // character in U+3400..U+9FFF. A literal containing an escape is not captured, and neither is
    // one holding no such character.
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*[\\x{3400}-\\x{9FFF}][^\"\\\\]*)\""));
    // DOVRANE_SOURCE_DIR is a build-time macro. Files that cannot be opened are skipped, so an
    // absent directory simply yields an empty list.
    const QDir dir(QStringLiteral(DOVRANE_SOURCE_DIR "/tools/standin-server"));
    for (const QString &name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto it = literal.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext())
            data << it.next().captured(1);
    }
    return data;
}

// Eight names in two scripts. samplePatients indexes it 0..7, and windows() registers every one as
// data so none is reported as untranslated.
const char *const kSamplePatients[] = {"张伟", "王芳", "Li Na", "刘洋", "陈静", "Zhao Lei", "杨敏", "黄强"};

QList<PatientInfo> samplePatients()
{
    QList<PatientInfo> list;
    // The bound 8 matches the number of names in kSamplePatients; a longer loop would read past
    // the array.
    for (int i = 0; i < 8; ++i) {
        PatientInfo p;
        p.setPatientId(QStringLiteral("p%1").arg(i));
        p.setPatientName(QString::fromUtf8(kSamplePatients[i]));
        // Values vary by index. Sex alternates 0,1. The birth year is 60+3i, so i=0 gives
        // "1960-03-14" and i=7 gives "1981-03-14". Height runs 160.5..167.5 and weight 55..76.
        p.setPatientSex(i % 2);
        p.setDob(QStringLiteral("19%1-03-14").arg(60 + i * 3));
        p.setHeight(160.5f + float(i));
        p.setWeight(55 + float(i) * 3);
        p.setOccupation(QStringLiteral("teacher"));
        p.setPatientGroupName(QStringLiteral("Sleep clinic"));
        p.setVisitNum(QStringLiteral("V%1").arg(1000 + i));
        list << p;
    }
    return list;
}

// A filled questionnaire for the "questionnaire" scene. Answers are set as strings of codes, and
// several fields hold comma-separated lists such as "1,3", so the form shows more than one choice
// at once.
SleepLogData sampleLog()
{
    SleepLogData log;
    log.setDataId(QStringLiteral("D-1"));
    log.setVisitTime(QStringLiteral("2026-01-15"));
    log.setDiseaseType(QStringLiteral("1,3"));
    log.setDiseaseHistory(QStringLiteral("mild asthma"));
    log.setDrugTime(QStringLiteral("2"));
    log.setDrugType(QStringLiteral("3"));
    log.setInstOption(QStringLiteral("3"));
    log.setInstComfort(QStringLiteral("4"));
    log.setSleepDisturbance(QStringLiteral("4"));
    log.setSleepAllNight(QStringLiteral("2"));
    log.setGoToSleep(QStringLiteral("1"));
    log.setDream(QStringLiteral("5"));
    log.setWake(QStringLiteral("1,4"));
    log.setIdea(QStringLiteral("Keep a regular bedtime."));
    PatientSummary p;
    p.setPatientName(QStringLiteral("王芳"));
    p.setPatientSex(0);
    p.setDob(QStringLiteral("1968-03-14"));
    p.setHeight(172);
    p.setWeight(58);
    p.setOccupation(QStringLiteral("teacher"));
    log.setPatient(p);
    return log;
}

// One analysis per index. Day 10+i gives e.g. "2026-01-12 22:10:00" for i=2, and isRecord is true
// only for even i. The patient page adds i=0..2 to the history.
Analysis sampleTest(int i)
{
    Analysis a;
    a.setTestStartTime(QStringLiteral("2026-01-%1 22:10:00").arg(10 + i));
    a.setTestTotal(480);
    a.setStartSleepMin(12 + i);
    a.setSleepTotalTime(420);
    a.setDeepTotalTime(80);
    a.setDeepEffTotalTime(60);
    a.setLightTotalTime(240);
    a.setRemTotalTime(90);
    a.setWakeTotalTime(30);
    a.setAhi(13.25f);
    a.setSleepScore(88);
    a.setDataId(QStringLiteral("D-%1").arg(i));
    a.setIsRecord(i % 2 == 0);
    return a;
}

// A name longer than any column gives it room.
const char kLongName[] = "Aleksandra Nowak-Wiśniewska";

// Recordings in the states the list shows texts for, with patients short and long.
void addSampleRecordings()
{
    // Pairs a status constant with a patient name. An empty name also leaves the patient id empty,
    // so those rows show a recording with no patient.
    struct Row
    {
        int status;
        const char *patient;
    };
    const Row rows[] = {{kStatusReadyToUpload, "张伟"}, {kStatusUploadFailed, "Zhao Lei"}, {kStatusUploaded, kLongName},
                        {kStatusExtracted, ""},        {kStatusExtracting, ""},          {kStatusCombineSuccess, "王芳"}};
    int n = 0;
    for (const Row &r : rows) {
        EcgData d;
        // The device number followed by 1765000000000+n keeps all six ids distinct, e.g. n=2 gives
        // "MV20240171765000000002".
        d.setUniqureId(QStringLiteral("MV2024017%1").arg(1765000000000LL + n));
        d.setDeviceNo(QStringLiteral("MV2024017"));
        d.setStatus(r.status);
        d.setPatientName(QString::fromUtf8(r.patient));
        d.setPatientId(*r.patient ? QStringLiteral("1005") : QString());
        // Collection starts on day n+1 and ends on day n+2. With six rows, n reaches 5, so the
        // largest day is 7, which still fits the single-digit "0%1" pattern.
        d.setCollectSTime(QStringLiteral("2026-12-0%1 22:16:00").arg(n + 1));
        d.setCollectETime(QStringLiteral("2026-12-0%1 06:41:00").arg(n + 2));
        d.setAnalyzeSTime(d.getCollectSTime());
        d.setAnalyzeETime(d.getCollectETime());
        d.setExtractTime(QStringLiteral("2026-12-0%1 08:35:00").arg(n + 2));
        // Only the extracting row is left part-way, at 35; every other row is complete at 100.
        d.setProgress(r.status == kStatusExtracting ? 35 : 100);
        d.setDuration(505);
        // Each recording goes into the database. The recording page calls this only when the table
        // is empty, so later rows of the same run reuse these six instead of adding duplicates.
        UsersInfoDB::addExtractData(d);
        ++n;
    }
}

} // namespace

using Scene = std::function<QStringList()>;

// The test runs each scene from windows() in its own row. The fixture, database and message-box
// hook live for the whole run, while the translator, the audit and the collected box faults are
// set up or cleared per row by init(), windows() and cleanup().
class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    // Rows of single probe widgets with a known expected fault, checking that the audit itself
    // reports what it should before whole windows are trusted to it.
    void auditFindsFaults_data();
    void auditFindsFaults();
    void windows_data();
    void windows();

private:
    // Shows a window, lets its layout and style settle, and reads it.
    QStringList look(QWidget *window, bool topLevel = true);
    // Returns fault lines for the delegate-painted analysis rows; its definition explains what is
    // checked.
    QStringList analysisCells(CAnalysisListView *list);
    QStringList recordingCells(CEcgListView *list);
    // Builds, fills and reads the named window. It returns its faults, or one line naming what
    // could not be set up.
    QStringList scene(const QString &name);
    // Clears the account globals before signing in, so the previous row's account does not leak
    // into this one.
    bool signIn(const char *account);

    // Server, app state and documents directory shared by every row; started once in initTestCase.
    Fixture m_fx;
    // Null outside a windows() row. The message-box hook tests it, so boxes shown at other times
    // are answered without being read.
    std::unique_ptr<TextAudit> m_audit;
    // Loaded and installed per windows() row, then removed in cleanup(), so only one language's
    // translations are active at a time.
    QTranslator m_translator;
    QString m_language;
    // Filled by the message-box hook while a scene runs, cleared in init(), and appended to the
    // row's faults in windows().
    QStringList m_boxFaults;
};

void TestTextsFit::initTestCase()
{
    // The relative path "Resources/Languages/nalo_*.qm" that windows() loads resolves against this
    // directory.
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    // Widths depend on the font: the one the install script puts on the machine is measured.
    QVERIFY2(QFontDatabase().families().contains(QStringLiteral("WenQuanYi Micro Hei")),
             "the font WenQuanYi Micro Hei is missing: run scripts/install-deps");
    // Installed before any window is built; cleanupTestCase calls it again after the rows have
    // changed substitutions through useChineseSans.
    installFontSubstitutions();
    installPlaceholderColour();
    // The server must be running before any sign-in or page that queries it.
    QVERIFY(m_fx.start());
    UsersInfoDB::initDataBase();
    // Every message box a page or dialog shows is read, then answered.
    MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
        if (m_audit) {
            // The box is shown, given 20 ms to lay out, read as a top-level window (so its title
            // is checked too), then hidden before the answer returns.
            box.show();
            settle(20);
            m_boxFaults << look(&box);
            box.hide();
        }
        return int(MyMessageBox::Ok);
    });
}

void TestTextsFit::cleanupTestCase()
{
    installFontSubstitutions();
    MyMessageBox::setAnswerHook({});
    // The main window is a shared instance that the "main window" scene may leave behind, so it is
    // deleted here, before the database closes.
    delete mainWindow::existingInstance();
    UsersInfoDB::closeDataBase();
}

void TestTextsFit::init()
{
    // Per-row reset: server faults, box faults and account globals set by the previous row are
    // cleared.
    m_fx.server->clearFaults();
    m_boxFaults.clear();
    resetAccountGlobals();
}

void TestTextsFit::cleanup()
{
    // The translator is removed before the audit is reset, so no box raised in between is read
    // against the wrong language.
    QCoreApplication::removeTranslator(&m_translator);
    m_audit.reset();
    // Widgets deleted with deleteLater during the row are destroyed now, before the next row
    // builds its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestTextsFit::signIn(const char *account)
{
    resetAccountGlobals();
    return m_fx.signIn(QString::fromLatin1(account));
}

QStringList TestTextsFit::look(QWidget *window, bool topLevel)
{
    // A widget already visible is not shown again.
    if (!window->isVisible())
        window->show();
    QCoreApplication::processEvents();
    // A second pass handles events posted while the first ran, such as layout requests raised by
    // showing the window.
    QCoreApplication::processEvents();
    return m_audit->checkWindow(window, topLevel);
}

// The analysis history paints its rows itself: every text its delegate draws, header and figures,
// must lie in the column the row layout gives it, and a figure cut to fit has its whole text as the
// list's tool tip there.
QStringList TestTextsFit::analysisCells(CAnalysisListView *list)
{
    using namespace AnalysisRowLayout;
    QStringList faults;
    QStandardItemModel *model = list->listModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        // The header row is told apart by HeaderRole. It gets its own font, and only its titles
        // are checked for translation.
        const bool header = index.data(HeaderRole).toBool();
        const QString where = header ? QStringLiteral("analysis history header") : QStringLiteral("analysis history row %1").arg(r);
        QStyleOptionViewItem option;
        // The option mirrors what the view would pass: the row's visual rect and the list font.
        option.rect = list->visualRect(index);
        option.font = list->font();
        const QFont font = AnalysisListDelegate::rowFont(list->font(), header);
        // The row layout splits the rect into kColumnCount columns from the font's line height, as
        // the delegate does. A run is then checked against the column that holds its middle.
        const Geometry g = layout(option.rect, QFontMetrics(font).height());
        const QList<DrawnText> drawn = drawnTexts([&](QPainter *painter) {
            // The painter starts in the list font before the delegate paints, as it would in the
            // view.
            painter->setFont(list->font());
            list->itemDelegate()->paint(painter, option, index);
        }, list->viewport()->size());
        faults << checkDrawnInCells(where, drawn, QVector<QRect>(g.columns, g.columns + kColumnCount));
        if (header) {
            // Each header title may span several lines, and each line must come from the current
            // language's translations.
            for (const QStringList &title : headerTitles(CommonFun::getAppState()->getLanguageCode()))
                for (const QString &line : title)
                    faults << m_audit->checkTranslated(where, line);
            continue;
        }
        // `whole` is each column's full text from the row's values, while `shown` is what the
        // delegate actually fits into the rect. A difference means the text was cut.
        const QStringList whole = rowTexts(rowValuesOf(index));
        const QStringList shown = AnalysisListDelegate::shownTexts(index, option.rect, list->font());
        // Compared index by index up to the shorter list.
        for (int i = 0; i < whole.size() && i < shown.size(); ++i) {
            if (shown.at(i) == whole.at(i))
                continue;
            // The tool tip is asked for at the column's horizontal centre in the row's vertical
            // middle, which must give back the full text.
            const QPoint at(g.columns[i].center().x(), option.rect.center().y());
            if (list->toolTipAt(at) != whole.at(i))
                faults << QStringLiteral("%1 column %2 \"%3\": cut to \"%4\" without the whole text as tool tip")
                              .arg(where).arg(i).arg(whole.at(i), shown.at(i));
        }
    }
    return faults;
}

// The recording list paints its rows itself: every text its delegate draws in the title and the
// recording rows must lie in the column the row layout gives it, and a text cut to fit has its
// whole text as the list's tool tip there. Every state's text is tried in the state column.
QStringList TestTextsFit::recordingCells(CEcgListView *list)
{
    QStringList faults;
    QStandardItemModel *model = list->listModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        // The title row is marked by EcgListRole::Title. It is checked only for drawn extents, not
        // for cut texts or translations.
        const bool title = index.data(EcgListRole::Title).toBool();
        const QString where = title ? QStringLiteral("recording list title") : QStringLiteral("recording list row %1").arg(r);
        QStyleOptionViewItem option;
        option.rect = list->visualRect(index);
        option.font = list->font();
        const QFont font = EcgRowLayout::rowFont(list->font(), title);
        const EcgRowLayout layout(option.rect, QFontMetrics(font).height());
        // One rect per column from the row layout; checkDrawnInCells tests each drawn run against
        // the cell holding its middle.
        QVector<QRect> cells;
        for (int c = 0; c < EcgRowLayout::ColumnCount; ++c)
            cells << layout.column(c);
        const QList<DrawnText> drawn = drawnTexts([&](QPainter *painter) {
            painter->setFont(list->font());
            list->itemDelegate()->paint(painter, option, index);
        }, list->viewport()->size());
        faults << checkDrawnInCells(where, drawn, cells);
        if (title)
            continue;
        for (int c = 0; c < EcgRowLayout::ColumnCount; ++c) {
            const QString whole = CEcgListDelegate::cellText(index, c);
            // Every column's full text must come from the translations or be registered data.
            faults << m_audit->checkTranslated(where, whole);
            // The text the delegate fits into the column with this font and layout; equality means
            // nothing was cut.
            const QString shown = CEcgListDelegate::shownText(index, c, font, layout);
            if (shown == whole)
                continue;
            const QPoint at(layout.column(c).center().x(), option.rect.center().y());
            if (list->toolTipAt(at) != whole)
                faults << QStringLiteral("%1 column %2 \"%3\": cut to \"%4\" without the whole text as tool tip")
                              .arg(where).arg(c).arg(whole, shown);
        }
    }
    // A row-height rect spanning the viewport width, so the state column gets the same room a real
    // row has.
    const QFont font = EcgRowLayout::rowFont(list->font(), false);
    const QRect row(0, 0, list->viewport()->width(), EcgRowLayout::rowHeight());
    const EcgRowLayout layout(row, QFontMetrics(font).height());
    // Statuses 0 to 20 are all tried, including ones no sample recording has. Those drawn as a
    // progress bar, or with an empty text key, are skipped.
    for (int status = 0; status <= 20; ++status) {
        const RecordingStatus::StatusCell cell = RecordingStatus::statusCell(status);
        if (cell.progressBar || !*cell.textKey)
            continue;
        // Each state text is translated with tr and must fit on one line in column 2, the state
        // column.
        faults << m_audit->checkCell(QStringLiteral("recording list state %1").arg(status), QObject::tr(cell.textKey), font,
                                     layout.column(2));
    }
    return faults;
}

void TestTextsFit::auditFindsFaults_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // The kind picks which widget carries the text: a QLineEdit placeholder, a QGroupBox title, a
    // white-text QPushButton, or otherwise a QLabel.
    QTest::addColumn<QString>("kind"); // the probe: "label", "placeholder", "white button" or "group box"
    QTest::addColumn<QString>("fault"); // a part of the expected fault line; empty for none
    QTest::newRow("fits") << "uk" << "Save" << 120 << "label" << "";
    // "Merged successfully" in a 40-pixel label must be reported as too wide.
    QTest::newRow("too wide") << "uk" << "Merged successfully" << 40 << "label" << "needs";
    QTest::newRow("Chinese literal in English") << "uk" << QStringLiteral("上一页") << 120 << "label" << "Chinese text";
    QTest::newRow("simplified literal in traditional") << "zh_TW" << QStringLiteral("上一页") << 120 << "label"
                                                       << "Chinese text";
    // A wide colon after English text is expected to be reported as punctuation.
    QTest::newRow("wide colon in English") << "uk" << QStringLiteral("Weight (kg)：") << 200 << "label" << "punctuation";
    // A source key shown as it stands in English must be reported as untranslated.
    QTest::newRow("source key shown") << "uk" << "combine data success" << 300 << "label" << "untranslated";
    QTest::newRow("translation") << "zh_TW" << QStringLiteral("確定") << 120 << "label" << "";
    QTest::newRow("data") << "uk" << QStringLiteral("王芳") << 120 << "label" << "";
    // Text set to #ffffff by the style sheet is expected to be reported as hard to read.
    QTest::newRow("white on near-white") << "uk" << "3" << 40 << "white button" << "hardly be read";
    QTest::newRow("group title too wide") << "uk" << "Monitoring questionnaire" << 60 << "group box" << "needs";
    QTest::newRow("placeholder too wide") << "uk" << "At most 200 characters" << 60 << "placeholder" << "placeholder";
}

// The measure itself: a cut, a foreign literal and a shown key are named; a fitting translation
// and data are not.
void TestTextsFit::auditFindsFaults()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, kind);
    QFETCH(QString, fault);
    // The audit reads the source catalogues directly. No translator is installed here: the text is
    // set exactly as the row gives it.
    TextAudit audit(QStringLiteral(DOVRANE_SOURCE_DIR "/Resources/Languages"), language);
    QVERIFY2(audit.isValid(), qPrintable(audit.error()));
    // The same text as the "data" row, which therefore expects no fault.
    audit.addData({QStringLiteral("王芳")});
    QWidget window;
    // A title is set so that the top-level title rule does not add a fault of its own to every
    // row.
    window.setWindowTitle(QStringLiteral("Dovrane"));
    window.resize(400, 100);
    QWidget *shown = nullptr;
    if (kind == QLatin1String("placeholder")) {
        auto *edit = new QLineEdit(&window);
        edit->setPlaceholderText(text);
        shown = edit;
    } else if (kind == QLatin1String("group box")) {
        shown = new QGroupBox(text, &window);
    } else if (kind == QLatin1String("white button")) {
        auto *button = new QPushButton(text, &window);
        button->setStyleSheet(QStringLiteral("QPushButton{color:#ffffff;}"));
        shown = button;
    } else {
        auto *label = new QLabel(text, &window);
        shown = label;
    }
    // The object name appears in the fault's widget path, which the last check requires of the
    // first fault.
    shown->setObjectName(QStringLiteral("probe"));
    // Only the width varies between rows; the height is fixed at 30.
    shown->setGeometry(0, 0, width, 30);
    window.show();
    QCoreApplication::processEvents();
    const QStringList faults = audit.checkWindow(&window);
    // An empty expected fault means the window must report nothing at all.
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        // Any fault line may hold the expected part, but the first line must name the probe.
        QVERIFY2(faults.join(QLatin1Char('\n')).contains(fault), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(faults.first().contains(QLatin1String("probe")), qPrintable(faults.first()));
    }
}

void TestTextsFit::windows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("window");
    // Twenty-two scene names, each matched by a branch of scene(). An unknown name produces its
    // own fault line.
    const QStringList windows = {"login",          "main window",     "account pop-up", "quota page",
                                 "settings",       "about",           "close warning",  "upgrade prompt",
                                 "message boxes",  "recording page",  "report page",    "report page of a parent",
                                 "patient page",   "patient page of a parent", "patient editor", "group editor",
                                 "questionnaire",  "new questionnaire", "patient picker", "viewer",
                                 "local NN file",  "analysis time"};
    // Each font this machine may give the program's Chinese text: what fits in one may overrun its
    // neighbour in another (a fallback font without Latin glyphs draws digits in a wider font).
    for (const QString &font : installedChineseSansFamilies())
        for (const QString &language : kLanguages)
            for (const QString &window : windows)
                QTest::newRow(qPrintable(language + QLatin1Char(' ') + window + QStringLiteral(", ") + font))
                    << language << font << window;
}

void TestTextsFit::windows()
{
    QFETCH(QString, language);
    QFETCH(QString, font);
    QFETCH(QString, window);
    // The font is switched before anything is built, so every window of this row measures with it.
    QVERIFY(useChineseSans(font));
    m_language = language;
    // The .qm path is relative to the build directory set in initTestCase, while the audit below
    // reads the .ts catalogues from the source tree.
    QVERIFY(m_translator.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&m_translator);
    // Parts of the program that pick texts by the app state's language code, such as the analysis
    // header titles, follow this row's language.
    m_fx.appState.setLanguageCode(CommonFun::languageCodeOf(language));
    m_audit = std::make_unique<TextAudit>(QStringLiteral(DOVRANE_SOURCE_DIR "/Resources/Languages"), language);
    QVERIFY2(m_audit->isValid(), qPrintable(m_audit->error()));
    // Scanned once per run and reused by every row.
    static const QStringList data = standinData();
    QStringList samples;
    for (const char *name : kSamplePatients)
        samples << QString::fromUtf8(name);
    // The service's own name of every account's default group, which the picker lists as it stands.
    samples << QString::fromLatin1(standin::demo::kDefaultGroupName) << QString::fromUtf8(kLongName);
    m_audit->addData(data + samples);

    QStringList faults = scene(window);
    faults << m_boxFaults;
    // A box read more than once gives the same line again; only one copy is kept.
    faults.removeDuplicates();
    // The whole list goes to the log; the failure message itself may be cut short.
    for (const QString &line : qAsConst(faults))
        qWarning().noquote() << language << font << line;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
}

QStringList TestTextsFit::scene(const QString &name)
{
    QStringList faults;
    // Each branch builds its window on the stack or deletes it, so nothing outlives the row except
    // the shared main window.
    if (name == QLatin1String("login")) {
        LoginDialog dialog;
        faults << look(&dialog);
    } else if (name == QLatin1String("main window")) {
        // The main window needs a signed-in account before initMainWindow.
        if (!signIn(standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        // Replaces any earlier shared instance with a fresh one for this row.
        mainWindow *window = mainWindow::resetMainWindowInstance();
        window->initMainWindow(QString::fromLatin1(standin::demo::kOrdinaryAccount));
        faults << look(window);
        // Each page in the room the window gives it.
        for (const char *button : {"reportManagerBtn", "userManagerBtn"}) {
            auto *module = window->findChild<ModuleButton *>(QString::fromLatin1(button));
            if (!module)
                return {QStringLiteral("no module button %1").arg(QString::fromLatin1(button))};
            // Emitting clicked with the module's name switches pages as a user click would.
            // Waiting 600 ms lets the page fill before it is read.
            emit module->clicked(module->moduleName());
            settle(600);
            faults << look(window);
        }
        delete window;
    } else if (name == QLatin1String("account pop-up")) {
        InfoWidget popup;
        // The slot is invoked by name with no account rows and an expiry date, so the pop-up shows
        // the date without quota lines.
        QMetaObject::invokeMethod(&popup, "slot_qureyAccountFinish", Q_ARG(QList<AccountInfoData>, {}),
                                  Q_ARG(QString, QStringLiteral("2030-01-31")));
        faults << look(&popup);
    } else if (name == QLatin1String("quota page")) {
        AccountInfoWidget quota;
        QList<AccountInfoData> list;
        // Five report codes with the same counts; the page is read once filled and once more after
        // showFailure.
        for (const char *code : {"1001", "1002", "1003", "2001", "2002"}) {
            AccountInfoData d;
            d.setReportCode(QString::fromLatin1(code));
            d.setRkNum(QStringLiteral("1000"));
            d.setUseNum(QStringLiteral("250"));
            d.setRemaining(QStringLiteral("750"));
            list << d;
        }
        quota.setAccountInfo(list);
        faults << look(&quota);
        quota.showFailure();
        faults << look(&quota);
    } else if (name == QLatin1String("settings")) {
        // A deep data path tests how the settings page fits a long text. The path is set back to
        // the fixture's directory after the read.
        CommonFun::setDataPath(QStringLiteral("/srv/clinic-north/sleep-department/recordings-archive/2026/VelmoraFiles"));
        SettingWidget settings;
        faults << look(&settings);
        CommonFun::setDataPath(m_fx.documents.path() + QStringLiteral("/data"));
    } else if (name == QLatin1String("about")) {
        AboutWidget about;
        faults << look(&about);
    } else if (name == QLatin1String("close warning")) {
        CloseWarnWidget warn;
        // The close message is read with every flag set and then with none, giving its longest and
        // shortest forms.
        warn.setText(mainWindow::closeMessage(true, true, true));
        faults << look(&warn);
        warn.setText(mainWindow::closeMessage(false, false, false));
        faults << look(&warn);
    } else if (name == QLatin1String("upgrade prompt")) {
        CUpgradeTipWidget prompt;
        // Invoked by name as if a newer version had arrived, so the prompt shows its version text.
        QMetaObject::invokeMethod(&prompt, "slot_getLastAppVersion", Q_ARG(bool, true),
                                  Q_ARG(QString, QStringLiteral("2.01.9")), Q_ARG(QString, QStringLiteral("Setup")));
        faults << look(&prompt);
    } else if (name == QLatin1String("message boxes")) {
        // A few of the messages the pages show, short and long, with each kind of icon.
        const QList<QPair<const char *, int>> messages = {
            {"combine data success", MyMessageBox::Success},
            {"upgradeFailedTip", MyMessageBox::Warning},
            {"isCloseApplication", MyMessageBox::Question},
            {"httpGetError", MyMessageBox::Information}};
        // Nothing is read here directly: each showMessage goes through the answer hook, which
        // reads the box into m_boxFaults.
        for (const auto &m : messages) {
            MyMessageBox box;
            box.showMessage(QObject::tr("notice"), QObject::tr(m.first), m.second);
        }
    } else if (name == QLatin1String("recording page")) {
        // The account is set without signing in; the page reads recordings from the local database
        // only.
        CurrentUser::setAccount(QString::fromLatin1(standin::demo::kOrdinaryAccount));
        if (UsersInfoDB::getExtractDataSize() == 0)
            addSampleRecordings();
        DataManagerModule page;
        page.resize(1280, 560);
        // Read as an embedded page, so no window-title rule applies.
        faults << look(&page, false);
        faults << recordingCells(page.form()->ecgListView);
    } else if (name == QLatin1String("report page") || name == QLatin1String("report page of a parent")) {
        const bool parent = name.endsWith(QLatin1String("parent"));
        // A parent account and an ordinary account see different report pages, and both are read.
        if (!signIn(parent ? standin::demo::kParentAccount : standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        // Reports on disk from an earlier row are removed, so the download below writes fresh
        // ones.
        QDir(CommonFun::getReportPath()).removeRecursively();
        CReportManagerModule page;
        page.resize(1280, 640);
        page.show();
        if (!waitFor([&] { return page.rowCount() > 0; }))
            return {neverCame(QStringLiteral("the report page's rows"))};
        // One row with every report kind on disk: its buttons open them.
        for (int i = 0; i < page.rowCount(); ++i) {
            CReportDataItem *row = page.row(i);
            if (!row->checkBox()->isEnabled())
                continue;
            for (int kind = 0; kind < 5; ++kind)
                row->setKindSelected(kind, true);
            row->slot_downloadBtnClicked();
            if (!waitFor([&] { return !row->isDownloading(); }))
                return {neverCame(QStringLiteral("the end of a report download"))};
            break;
        }
        // Another row with three kinds chosen: its box names them.
        for (int i = page.rowCount() - 1; i > 0; --i) {
            CReportDataItem *row = page.row(i);
            if (!row->checkBox()->isEnabled())
                continue;
            for (int kind : {0, 1, 3})
                row->setKindSelected(kind, true);
            break;
        }
        settle();
        faults << look(&page, false);
    } else if (name == QLatin1String("patient page") || name == QLatin1String("patient page of a parent")) {
        const bool parent = name.endsWith(QLatin1String("parent"));
        if (!signIn(parent ? standin::demo::kParentAccount : standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        CUserManagerModule page;
        page.resize(1280, 640);
        page.show();
        // A parent account lists account panels, and the first is expanded. An ordinary account
        // lists groups, and the first is expanded and a patient shown.
        if (parent) {
            if (!waitFor([&] { return !page.accountPanels().isEmpty(); }))
                return {neverCame(QStringLiteral("the patient page's account panels"))};
            settle(300);
            page.accountPanels().first()->slot_BtnExpendClicked();
            settle(300);
            faults << look(&page, false);
        } else {
            if (!waitFor([&] { return !page.groupWidgets().isEmpty(); }))
                return {neverCame(QStringLiteral("the patient page's groups"))};
            settle(300);
            page.groupWidgets().first()->slot_expandOrContractList();
            settle(300);
            PatientInfo first = samplePatients().first();
            // The id of the server's first demo patient, so the history request returns real rows.
            first.setPatientId(QString::fromLatin1(standin::demo::kOrdinaryPatients[0].id));
            page.slot_showPatientInfo(first);
            auto *history = page.findChild<CAnalysisListView *>();
            if (!history)
                return {QStringLiteral("the patient page has no analysis history")};
            // More than one row means the header plus at least one analysis.
            if (!waitFor([&] { return history->listModel()->rowCount() > 1; }))
                return {neverCame(QStringLiteral("the patient's analysis history"))};
            // After a refresh, three sample tests are added so the rows hold known figures to cut
            // or fit.
            history->refreshList();
            for (int i = 0; i < 3; ++i)
                history->addAnalysis(sampleTest(i), false);
            faults << look(&page, false);
            faults << analysisCells(history);
            // The search with its own pager.
            page.form()->lineEdit->setText(QStringLiteral("a"));
            settle(600);
            faults << look(&page, false);
        }
    } else if (name == QLatin1String("patient editor")) {
        if (!signIn(standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        // The editor is read once in add mode with an empty patient, then in edit mode with the
        // second sample patient.
        for (bool add : {true, false}) {
            EditUser editor;
            editor.prepareDialog(add ? PatientInfo() : samplePatients().at(1),
                                 add ? QObject::tr("addUser") : QObject::tr("editUser"), add, false);
            settle(300);
            faults << look(&editor);
        }
    } else if (name == QLatin1String("group editor")) {
        if (!signIn(standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        EditGroup editor;
        editor.prepareDialog(PatientGroup(), QObject::tr("addGroup"), true, false);
        faults << look(&editor);
    } else if (name == QLatin1String("questionnaire")) {
        // Built on the heap and deleted after the read.
        ReSleepLog *form = new ReSleepLog;
        form->setSleepLogData(sampleLog());
        form->setSleepLog();
        faults << look(form);
        delete form;
    } else if (name == QLatin1String("new questionnaire")) {
        SleepLogData delivered;
        PatientSummary p;
        p.setPatientName(QString::fromUtf8(kLongName));
        p.setPatientSex(0);
        p.setDob(QStringLiteral("1968-03-14"));
        p.setHeight(172);
        delivered.setPatient(p);
        ReSleepLog *form = new ReSleepLog;
        // openedRecord builds a new record from the delivered patient with a long name, so the
        // header must fit it.
        form->setSleepLogData(ReSleepLog::openedRecord(delivered, QStringLiteral("D-9"), QStringLiteral("P-9")));
        form->setSleepLog();
        faults << look(form);
        delete form;
    } else if (name == QLatin1String("patient picker")) {
        if (!signIn(standin::demo::kOrdinaryAccount))
            return {QStringLiteral("sign-in failed")};
        CPatientListWidget picker;
        // The stand-in's own answer first, then page 2 of 7 so that the pager shows its numbers.
        if (!waitFor([&] { return picker.form().listWidget->count() > 0; }))
            return {neverCame(QStringLiteral("the patient picker's list"))};
        settle(50);
        QList<PatientInfo> patients = samplePatients();
        patients[2].setPatientName(QString::fromUtf8(kLongName));
        // Page 2 of 7 makes the pager show its numbers. The third patient's name is the long one.
        picker.slot_queryPatientInfoListFinish(true, 2, 7, patients);
        faults << look(&picker);
    } else if (name == QLatin1String("viewer")) {
        NewECGViewer viewer;
        EcgData none;
        none.setUniqureId(QStringLiteral("missing"));
        none.setCollectSTime(QStringLiteral("2020-01-01 22:00:00"));
        none.setCollectETime(QStringLiteral("2020-01-02 06:00:00"));
        // The data file does not exist, so the viewer shows its retry text. That label is forced
        // visible, then the ECG page is read as well.
        none.setBinFilePath(m_fx.documents.path() + QStringLiteral("/missing.bin"));
        viewer.setEcgData(none);
        settle(200);
        viewer.form()->lblTryAgain->show();
        faults << look(&viewer);
        viewer.form()->stackedWidget->setCurrentWidget(viewer.form()->ECGPage);
        faults << look(&viewer);
    } else if (name == QLatin1String("local NN file")) {
        AddNNDialog dialog;
        faults << look(&dialog);
    } else if (name == QLatin1String("analysis time")) {
        DateTimeEditWidget editor;
        // Shown as a pop-up, the way it would open from another window, but still read as a
        // top-level window.
        editor.setWindowFlags(Qt::Popup);
        editor.setDateTimeInfo(QStringLiteral("R1"), QStringLiteral("2020-01-01 23:00:00"),
                               QStringLiteral("2020-01-02 06:00:00"), true);
        faults << look(&editor);
    } else {
        // A row naming no scene fails with this line rather than passing empty.
        faults << QStringLiteral("no scene named %1").arg(name);
    }
    return faults;
}

// Creates the application and runs every slot of TestTextsFit, each data-driven slot once per row.
QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
