/*
 * Tests the program's start-up steps inside this process: writing the default settings, preparing
 * the application state with its language and translators, the start routine driven through hooks,
 * and the message for a missing display. Before each test, init makes an empty temporary Documents
 * folder, points Platform at it and routes Qt messages into the program's log handler. cleanup
 * undoes those steps and clears the published AppState so no test sees another's state.
 * initTestCase points XDG_RUNTIME_DIR at a folder of the test's own and copies the built
 * translations beside this executable. systemLanguageChoosesFiles reruns this same executable for
 * a single test under other locales.
 */
#include "CommonFun/CommonFun.h"
#include "CommonFun/Startup.h"
#include "Platform/Platform.h"
#include "Platform/SingleInstance.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

// The start-up steps against a Documents folder and a runtime folder of the test's own.
class TestStartup : public QObject
{
    Q_OBJECT
private:
    // Shared by every test; initTestCase makes it the XDG_RUNTIME_DIR of this process.
    QTemporaryDir m_runtime;
    // Replaced in init and released in cleanup, so each test starts with an empty Documents
    // folder.
    QScopedPointer<QTemporaryDir> m_documents;
    int m_keyCounter = 0;

    QString docs() const { return m_documents->path(); }
    // Each call gives a new name (tst_startup_1, tst_startup_2, …), so the SingleInstance objects
    // of different tests never share a lock.
    QString key() { return QStringLiteral("tst_startup_%1").arg(++m_keyCounter); }
    // The cast holds because QTEST_MAIN builds a QApplication for a test that includes
    // QApplication.
    static QApplication &app() { return *static_cast<QApplication *>(QCoreApplication::instance()); }
    // The language the program derives from the system locale, which is what a run stores when
    // nothing is stored yet.
    static QString systemLanguage()
    {
        const QLocale system = QLocale::system();
        return CommonFun::languageFromLocale(system.language(), system.country());
    }
    // The name holds today's date as yyyyMMdd, the same form the program uses for its log file.
    QString todaysLog() const
    {
        return docs() + "/Velmora/Log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    }
    // Gives an empty string while no log file exists.
    QString logText() const
    {
        QFile file(todaysLog());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The files the two translators of the run were loaded from, by name ("" for one left empty).
    static QStringList translatorFiles(const AppState *state)
    {
        QStringList files;
        for (const QTranslator *translator : state->getTranslators())
            files << QFileInfo(translator->filePath()).fileName();
        return files;
    }
    // Reads the settings file the program itself uses; a missing key gives an invalid QVariant,
    // which the isValid checks rely on.
    static QVariant stored(const QString &key)
    {
        QSettings settings(CommonFun::getSettingFilePath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        return settings.value(key);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultSettingsOnFirstStart_data();
    void defaultSettingsOnFirstStart();
    void missingMaximisedKeyAddedAlone();
    void completeSettingsUntouched();
    void stepsWithoutArguments();

    void prepareOnFirstStart();
    void prepareWithStoredLanguage_data();
    void prepareWithStoredLanguage();
    void systemLanguageChoosesFiles_data();
    void systemLanguageChoosesFiles();

    void upgradeAcceptedEndsTheRun();
    void loginDialogRunsTheLoop();
    void laterStartTouchesNothing();
    void missingDisplay_data();
    void missingDisplay();
};

void TestStartup::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // Set before any SingleInstance is made, so its lock and socket land in the temporary folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // The translations are looked up beside the program: this test's folder gets the built ones.
    const QString built = QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages");
    const QString beside = QCoreApplication::applicationDirPath() + "/Resources/Languages";
    // The translations are looked up beside the program, which here is this test's own folder.
    QVERIFY(QDir().mkpath(beside));
    const QStringList files = QDir(built).entryList({"*.qm"}, QDir::Files);
    // nalo_uk.qm is the sign that the translations target has run.
    QVERIFY2(files.contains("nalo_uk.qm"), "the translations have not been built (target DovraneTranslations)");
    for (const QString &file : files) {
        // QFile::copy does not overwrite an existing file, so the old copy left by an earlier run
        // is removed first.
        QFile::remove(beside + "/" + file);
        QVERIFY(QFile::copy(built + "/" + file, beside + "/" + file));
    }
}

void TestStartup::init()
{
    // reset deletes the previous test's folder before a fresh one takes its place.
    m_documents.reset(new QTemporaryDir);
    QVERIFY(m_documents->isValid());
    Platform::setDocumentsLocation(docs());
    // From here on qDebug output goes through the program's handler into the log, as
    // prepareOnFirstStart checks.
    qInstallMessageHandler(Startup::logMessageHandler);
}

void TestStartup::cleanup()
{
    // The handler is taken out before the Documents folder goes, so no message is written into a
    // deleted folder.
    qInstallMessageHandler(nullptr);
    // Clears any state a test published: one made by prepare or, in stepsWithoutArguments, an
    // object on the stack.
    CommonFun::setAppState(nullptr);
    Platform::setDocumentsLocation(QString());
    m_documents.reset();
}

void TestStartup::defaultSettingsOnFirstStart_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English system") << "uk";
    QTest::newRow("Taiwan system") << "zh_TW";
    QTest::newRow("China system") << "zh_CN";
}

// Fresh Documents folder, so no settings file exists yet: all four keys are written, and the data
// folder is created.
void TestStartup::defaultSettingsOnFirstStart()
{
    QFETCH(QString, language);
    Startup::writeDefaultSettings(language);
    QVERIFY(QFile::exists(CommonFun::getSettingFilePath()));
    // The language this run uses is kept, so the next start looks the same.
    QCOMPARE(stored("Lanaguage/CurrentLanaguage").toString(), language);
    QCOMPARE(stored("DataPath/Path").toString(), docs() + "/Velmora/VelmoraFiles");
    QCOMPARE(stored("AutoStart/Value").toBool(), false);
    QCOMPARE(stored("MaxWindow/IsMax").toBool(), false);
    QVERIFY(QDir(docs() + "/Velmora/VelmoraFiles").exists());
    // The stored value also comes back through the program's own getter.
    QCOMPARE(CommonFun::getCurrentLanguage(), language);
}

// Three keys already stored and only the maximised key missing: that key is added as false, the
// rest keep their values even though the call asks for zh_CN.
void TestStartup::missingMaximisedKeyAddedAlone()
{
    CommonFun::setCurrentLanguage("uk");
    CommonFun::setAutoStart(true);
    CommonFun::setDataPath(docs() + "/mine");
    Startup::writeDefaultSettings("zh_CN");
    QCOMPARE(stored("MaxWindow/IsMax").toBool(), false);
    QVERIFY(stored("MaxWindow/IsMax").isValid());
    QCOMPARE(stored("Lanaguage/CurrentLanaguage").toString(), QString("uk"));
    QCOMPARE(stored("AutoStart/Value").toBool(), true);
    QCOMPARE(stored("DataPath/Path").toString(), docs() + "/mine");
    QSettings settings(CommonFun::getSettingFilePath(), QSettings::IniFormat);
    // Exactly four keys, so nothing else was added.
    QCOMPARE(settings.allKeys().size(), 4);
}

// Compares the raw bytes: a complete file is not rewritten even when another language is passed.
void TestStartup::completeSettingsUntouched()
{
    CommonFun::setCurrentLanguage("zh_TW");
    CommonFun::setMaxWindow(true);
    QFile file(CommonFun::getSettingFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Startup::writeDefaultSettings("uk");

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestStartup::stepsWithoutArguments()
{
    // The log is named in the published application state, the settings get the run's language.
    AppState state;
    // Cleared again at the end of the test, before the stack object goes out of scope.
    CommonFun::setAppState(&state);
    QCOMPARE(Startup::setUpLogFile(), todaysLog());
    QCOMPARE(state.getLogFilePath(), todaysLog());
    // Without an argument the run's language is the system language.
    Startup::writeDefaultSettings();
    QCOMPARE(stored("Lanaguage/CurrentLanaguage").toString(), systemLanguage());
    QCOMPARE(stored("MaxWindow/IsMax").toBool(), false);
    CommonFun::setAppState(nullptr);
}

void TestStartup::prepareOnFirstStart()
{
    // prepare publishes the state it returns and makes the program's folder the current directory.
    AppState *state = Startup::prepare(app());
    QVERIFY(state);
    QCOMPARE(CommonFun::getAppState(), state);
    QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());

    const QString language = systemLanguage();
    // Set when this runs as a child of systemLanguageChoosesFiles under a given locale.
    const QString expected = qEnvironmentVariable("DOVRANE_EXPECT_SYSTEM_LANGUAGE");
    if (!expected.isEmpty())
        QCOMPARE(language, expected);
    // The code is the one languageCodeOf gives, e.g. "tw" for zh_TW in the table of
    // prepareWithStoredLanguage.
    QCOMPARE(state->getLanguageCode(), CommonFun::languageCodeOf(language));
    // Qt's own translations come first, then the program's, both named after the language.
    QCOMPARE(translatorFiles(state), (QStringList{"qt_" + language + ".qm", "nalo_" + language + ".qm"}));
    QVERIFY(!state->isDownloading());
    QVERIFY(!state->isUploading());
    QVERIFY(!state->isExtracting());
    QVERIFY(state->isExtractEnabled());

    // The first start's log lands in a Log folder created with its parents.
    QCOMPARE(state->getLogFilePath(), todaysLog());
    // The handler writes each message after a closing bracket and ends it with CRLF.
    qDebug("first line");
    QVERIFY(logText().contains("] first line\r\n"));

    // The settings hold the language of this run, not a fixed one.
    QCOMPARE(stored("Lanaguage/CurrentLanaguage").toString(), language);
    QCOMPARE(stored("DataPath/Path").toString(), docs() + "/Velmora/VelmoraFiles");
}

void TestStartup::prepareWithStoredLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("files");
    // Each row: stored language, expected language code, expected translator file names.
    QTest::newRow("traditional") << "zh_TW" << "tw" << QStringList{"qt_zh_TW.qm", "nalo_zh_TW.qm"};
    QTest::newRow("english") << "uk" << "en" << QStringList{"qt_uk.qm", "nalo_uk.qm"};
    QTest::newRow("simplified") << "zh_CN" << "zh" << QStringList{"qt_zh_CN.qm", "nalo_zh_CN.qm"};
    // No such files: both translators stay empty and the source texts show.
    QTest::newRow("unknown") << "de_DE" << "zh" << QStringList{"", ""};
}

void TestStartup::prepareWithStoredLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QStringList, files);
    // Stored before prepare, so prepare takes this language rather than the system's.
    CommonFun::setCurrentLanguage(language);
    AppState *state = Startup::prepare(app());
    QCOMPARE(state->getLanguageCode(), code);
    QCOMPARE(translatorFiles(state), files);
    QCOMPARE(stored("Lanaguage/CurrentLanaguage").toString(), language);
    // prepare also fills in the settings key that was missing.
    QVERIFY(stored("MaxWindow/IsMax").isValid());
}

// With nothing stored, the system's locale chooses the files; the run stores that language, so the
// next start looks the same. Each locale runs prepareOnFirstStart in a child process, since the
// system locale is read once per process.
void TestStartup::systemLanguageChoosesFiles_data()
{
    // Each row: the locale the child runs under and the language it must choose; a locale the
    // program has no files for falls back to uk, Hong Kong to zh_TW.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en_US.UTF-8" << "uk";
    QTest::newRow("German falls back to English") << "de_DE.UTF-8" << "uk";
    QTest::newRow("China") << "zh_CN.UTF-8" << "zh_CN";
    QTest::newRow("Taiwan") << "zh_TW.UTF-8" << "zh_TW";
    QTest::newRow("Hong Kong") << "zh_HK.UTF-8" << "zh_TW";
}

void TestStartup::systemLanguageChoosesFiles()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that LC_ALL alone sets the child's locale.
    for (const char *name : {"LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LANG"})
        env.remove(name);
    env.insert("LC_ALL", locale);
    // Read by prepareOnFirstStart in the child and compared with the language it derives.
    env.insert("DOVRANE_EXPECT_SYSTEM_LANGUAGE", language);
    child.setProcessEnvironment(env);
    // The test function's name as argument makes the child run only that test.
    child.start(QCoreApplication::applicationFilePath(), {"prepareOnFirstStart"});
    QVERIFY(child.waitForFinished(30000));
    // QtTest writes its results to standard output, so that output explains a failing child.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardOutput().constData());
}

// Upgrade accepted: start returns 0 without the login dialog, the database is closed once, and the
// log names the upgrade.
void TestStartup::upgradeAcceptedEndsTheRun()
{
    SingleInstance instance(key());
    int closed = 0;
    bool loginShown = false;
    Startup::Hooks hooks;
    hooks.runUpgradePrompt = []() { return true; };
    hooks.showLoginDialog = [&](SingleInstance *) { loginShown = true; };
    hooks.closeDatabase = [&]() { ++closed; };
    QCOMPARE(Startup::start(app(), instance, hooks), 0);
    QCOMPARE(closed, 1);
    QVERIFY(!loginShown);
    QVERIFY(logText().contains("] user start upgrade\r\n"));
    QVERIFY(!logText().contains("user login out"));
}

// The hook schedules exit(7), and start returns 7, so start returns what the event loop ends with.
void TestStartup::loginDialogRunsTheLoop()
{
    SingleInstance instance(key());
    int closed = 0;
    SingleInstance *handedIn = nullptr;
    Startup::Hooks hooks;
    hooks.runUpgradePrompt = []() { return false; };
    hooks.showLoginDialog = [&](SingleInstance *receiver) {
        handedIn = receiver;
        // A zero-time single shot fires only once the event loop is running.
        QTimer::singleShot(0, []() { QCoreApplication::exit(7); });
    };
    hooks.closeDatabase = [&]() { ++closed; };
    QCOMPARE(Startup::start(app(), instance, hooks), 7);
    QCOMPARE(handedIn, &instance);
    // start made this instance the first before handing it to the login dialog.
    QVERIFY(instance.isFirst());
    QCOMPARE(closed, 1);
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    QVERIFY(logText().contains("] user login out\r\n"));
    QVERIFY(!logText().contains("user start upgrade"));
}

// Another object with the same name is already first: start returns 1 before any hook, publishes
// no state and writes nothing to Documents.
void TestStartup::laterStartTouchesNothing()
{
    const QString name = key();
    SingleInstance running(name);
    // Must succeed, so that the later start meets a running first instance.
    QVERIFY(running.tryBecomeFirst());

    SingleInstance later(name);
    bool anyHook = false;
    Startup::Hooks hooks;
    hooks.runUpgradePrompt = [&]() { anyHook = true; return false; };
    hooks.showLoginDialog = [&](SingleInstance *) { anyHook = true; };
    hooks.closeDatabase = [&]() { anyHook = true; };
    QCOMPARE(Startup::start(app(), later, hooks), 1);
    QVERIFY(!anyHook);
    QVERIFY(CommonFun::getAppState() == nullptr);
    QVERIFY(QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Each row: command line, platform setting, DISPLAY, WAYLAND_DISPLAY, the one display the probe
// answers for, the display expected to be probed, and whether the start is refused.
void TestStartup::missingDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("reachable");   // the one X display that answers
    QTest::addColumn<QString>("tried");       // the display a connection was tried to ("": none)
    QTest::addColumn<bool>("refused");
    const QStringList plain = {QStringLiteral("Dovrane")};
    QTest::newRow("nothing") << plain << "" << "" << "" << ":0" << "" << true;
    QTest::newRow("X display") << plain << "" << ":0" << "" << ":0" << ":0" << false;
    // DISPLAY :97 is probed, gets no answer and the start is refused.
    QTest::newRow("X display that does not answer") << plain << "" << ":97" << "" << ":0" << ":97" << true;
    QTest::newRow("unreachable X display beside Wayland") << plain << "" << ":97" << "wayland-0" << ":0" << ":97" << true;
    // The -display argument wins over DISPLAY: :0 is probed and answers, so there is no refusal.
    QTest::newRow("display argument") << QStringList{"Dovrane", "-display", ":0"} << "" << ":97" << "" << ":0" << ":0"
                                      << false;
    QTest::newRow("display argument that does not answer") << QStringList{"Dovrane", "-display", ":97"} << "" << ""
                                                           << "" << ":0" << ":97" << true;
    QTest::newRow("Wayland display") << plain << "" << "" << "wayland-0" << ":0" << "" << false;
    // A chosen platform, or a Wayland display, needs no probe and is never refused.
    QTest::newRow("platform chosen") << plain << "offscreen" << ":97" << "" << ":0" << "" << false;
    QTest::newRow("platform argument") << QStringList{"Dovrane", "-platform", "offscreen"} << "" << "" << "" << ":0"
                                       << "" << false;
}

void TestStartup::missingDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, reachable);
    QFETCH(QString, tried);
    QFETCH(bool, refused);
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    // Off X11 and Wayland desktops nothing is probed and nothing refused.
    refused = false;
    tried.clear();
#endif
    QStringList triedDisplays;
    // The probe records each display asked for and answers only for the reachable one.
    const QString message = Startup::missingDisplayMessage(arguments, platform, display, wayland,
                                                           [&](const QString &name) {
                                                               triedDisplays << name;
                                                               return name == reachable;
                                                           });
    // At most one display is probed.
    QCOMPARE(triedDisplays, tried.isEmpty() ? QStringList() : QStringList{tried});
    // A non-empty message means the start was refused.
    QCOMPARE(!message.isEmpty(), refused);
    if (refused)
        QVERIFY2(message.contains("DISPLAY") && message.contains("xvfb-run") && !message.contains('\n'), qPrintable(message));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
