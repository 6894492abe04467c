/*
 * Qt Test cases for CommonFun's settings, folder, drive, free-space, version, padding,
 * screen-height and scroll-bar-style helpers. init points Platform's Documents location at a new
 * temporary folder, offers no data drives and no removable roots, and installs a handler that
 * records qDebug lines in the static s_debugLines, so cases can check logged text. cleanup
 * reverses each of these. Settings written by a case disappear with its temporary folder, so no
 * case sees another's stored values. Data-driven cases pair a _data function that adds columns and
 * rows with a body that QFETCHes one row per run.
 */
#include "CommonFun/CommonFun.h"
#include "Platform/Platform.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

// Every case runs against a Documents folder of its own; the user's real one is never touched.
class TestCommonFun : public QObject
{
    Q_OBJECT
private:
    // Recreated by init before every case; resetting it in cleanup deletes the folder and
    // everything the case wrote into it.
    QScopedPointer<QTemporaryDir> m_documents;
    // Static because qInstallMessageHandler takes a plain function pointer, which cannot reach a
    // test object.
    static QStringList s_debugLines;
    static void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Only debug messages are kept; warnings and other types are dropped.
        if (type == QtDebugMsg)
            s_debugLines.append(message);
    }
    // Valid only between init and cleanup, while m_documents holds a folder.
    QString docs() const { return m_documents->path(); }

private slots:
    void init();
    void cleanup();

    void documentsNormalised_data();
    void documentsNormalised();
    void settingsPath();
    void settingsDefaults();
    void settingsRoundTrip();
    void settingsWriteFailureReported();
    void settingsStoredAsUtf8();
    void languageStoredWins();
    void languageFromSystemWhenNotStored();
    void languageFromLocale_data();
    void languageFromLocale();

    void storedDataFolderCreated();
    void dataFolderOnFirstFixedDrive_data();
    void dataFolderOnFirstFixedDrive();
    void dataFolderUnderDocumentsWhenNoDrive_data();
    void dataFolderUnderDocumentsWhenNoDrive();
    void subFoldersCreated();
    void recordingsFolderFailureLogged();
    void logFolderCreatedWithParents();

    void removableDrive_data();
    void removableDrive();
    void freeSpace();
    void freeSpaceUnknown_data();
    void freeSpaceUnknown();

    void newerVersion_data();
    void newerVersion();
    void compareVersions_data();
    void compareVersions();

    void zeroPad_data();
    void zeroPad();
    void constants();
    void availableHeight();
    void availableHeightWithCursorOffScreen();
    void scrollBarSheetsAtOne();
};

QStringList TestCommonFun::s_debugLines;

// Overrides go in before the handler is installed, and the capture list is cleared, so each case
// starts with no recorded lines.
void TestCommonFun::init()
{
    m_documents.reset(new QTemporaryDir);
    QVERIFY(m_documents->isValid());
    Platform::setDocumentsLocation(m_documents->path());
    // With no candidates, getDataPath finds no drive unless a case offers some; the empty provider
    // means no path counts as removable.
    Platform::setDataDriveCandidates({});
    Platform::setRemovableRootsProvider([]() { return QStringList(); });
    s_debugLines.clear();
    qInstallMessageHandler(captureDebug);
}

void TestCommonFun::cleanup()
{
    // The default handler comes back first, so nothing logged during the teardown lands in
    // s_debugLines.
    qInstallMessageHandler(nullptr);
    Platform::setDocumentsLocation(QString());
    Platform::resetDataDriveCandidates();
    Platform::setRemovableRootsProvider(nullptr);
    m_documents.reset();
}

void TestCommonFun::documentsNormalised_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("expected");
    // Rows check that back slashes become forward slashes and runs of slashes collapse. For
    // example, "C:\\\\Users/ann\\Documents" gives "C:/Users/ann/Documents", and a path already
    // clean passes through unchanged.
    QTest::newRow("back slashes") << "C:\\Users\\ann\\Documents" << "C:/Users/ann/Documents";
    QTest::newRow("doubled slashes") << "C://Users//ann" << "C:/Users/ann";
    QTest::newRow("mixed") << "C:\\\\Users/ann\\Documents" << "C:/Users/ann/Documents";
    QTest::newRow("plain") << "/home/ann/Documents" << "/home/ann/Documents";
}

void TestCommonFun::documentsNormalised()
{
    QFETCH(QString, reported);
    QFETCH(QString, expected);
    Platform::setDocumentsLocation(reported);
    QCOMPARE(CommonFun::getDocumentsPath(), expected);
}

void TestCommonFun::settingsPath()
{
    // The settings file lives at a fixed relative path under the Documents folder.
    QCOMPARE(CommonFun::getSettingFilePath(), docs() + "/Velmora/Dovrane.ini");
    // Reading does not create the file.
    QVERIFY(!CommonFun::isAutoStart());
    QVERIFY(!QFile::exists(CommonFun::getSettingFilePath()));
}

void TestCommonFun::settingsDefaults()
{
    QVERIFY(!CommonFun::isAutoStart());
    QVERIFY(!CommonFun::isMaxWindow());
    QCOMPARE(CommonFun::getDataPath(), docs() + "/Velmora/VelmoraFiles");
}

void TestCommonFun::settingsRoundTrip()
{
    // Each setter returns true once the value is written to the file.
    QVERIFY(CommonFun::setAutoStart(true));
    QVERIFY(CommonFun::setMaxWindow(true));
    QVERIFY(CommonFun::setDataPath(docs() + "/data"));
    QVERIFY(CommonFun::setCurrentLanguage("zh_TW"));
    QVERIFY(CommonFun::isAutoStart());
    QVERIFY(CommonFun::isMaxWindow());
    QCOMPARE(CommonFun::getDataPath(), docs() + "/data");
    QCOMPARE(CommonFun::getCurrentLanguage(), QString("zh_TW"));

    // Reads the file with a separate QSettings and the UTF-8 codec, so the stored keys are checked
    // apart from CommonFun's own reading.
    QSettings file(CommonFun::getSettingFilePath(), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    QCOMPARE(file.value("AutoStart/Value").toBool(), true);
    QCOMPARE(file.value("MaxWindow/IsMax").toBool(), true);
    QCOMPARE(file.value("DataPath/Path").toString(), docs() + "/data");
    QCOMPARE(file.value("Lanaguage/CurrentLanaguage").toString(), QString("zh_TW"));

    // Switching one setting off leaves the others as they were: MaxWindow stays true.
    CommonFun::setAutoStart(false);
    QVERIFY(!CommonFun::isAutoStart());
    QVERIFY(CommonFun::isMaxWindow());
}

// A settings file that cannot be written is reported, not taken as saved.
void TestCommonFun::settingsWriteFailureReported()
{
    QVERIFY(CommonFun::setDataPath(docs() + "/data"));
    const QString file = CommonFun::getSettingFilePath();
    // Moves the real file aside and puts a directory at its path, so every setter below must
    // return false.
    QVERIFY(QFile::rename(file, file + ".kept"));
    QVERIFY(QDir().mkpath(file));  // a folder where the file belongs: no user can write it
    QVERIFY(!CommonFun::setDataPath(docs() + "/elsewhere"));
    QVERIFY(!CommonFun::setAutoStart(true));
    QVERIFY(!CommonFun::setMaxWindow(true));
    QVERIFY(!CommonFun::setCurrentLanguage("uk"));
    QVERIFY(QDir(file).removeRecursively());
    QVERIFY(QFile::rename(file + ".kept", file));
    // What was not written is not read back either, nor written later with another setting.
    QCOMPARE(CommonFun::getDataPath(), docs() + "/data");
    // This write succeeds. The file must then still hold the first data path and no AutoStart of
    // true from the failed call.
    QVERIFY(CommonFun::setMaxWindow(false));
    QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value("DataPath/Path").toString(), docs() + "/data");
    QVERIFY(!stored.value("AutoStart/Value").toBool());
}

void TestCommonFun::settingsStoredAsUtf8()
{
    // A non-ASCII folder name: the raw file bytes must contain its UTF-8 form, reading it back
    // must give the same text, and setDataPath must have created the folder.
    const QString folder = docs() + QString::fromUtf8("/心电数据");
    CommonFun::setDataPath(folder);
    QFile file(CommonFun::getSettingFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(QString::fromUtf8("心电数据").toUtf8()));
    QCOMPARE(CommonFun::getDataPath(), folder);
    QVERIFY(QDir(folder).exists());
}

void TestCommonFun::languageStoredWins()
{
    CommonFun::setCurrentLanguage("uk");
    QCOMPARE(CommonFun::getCurrentLanguage(), QString("uk"));
    // Storing an empty language makes the getter fall back to the value derived from the system
    // locale.
    CommonFun::setCurrentLanguage("");
    const QLocale system = QLocale::system();
    QCOMPARE(CommonFun::getCurrentLanguage(), CommonFun::languageFromLocale(system.language(), system.country()));
}

void TestCommonFun::languageFromSystemWhenNotStored()
{
    const QLocale system = QLocale::system();
    QCOMPARE(CommonFun::getCurrentLanguage(), CommonFun::languageFromLocale(system.language(), system.country()));
    // The derived value is not stored.
    QVERIFY(!QFile::exists(CommonFun::getSettingFilePath()));
}

void TestCommonFun::languageFromLocale_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("expected");
    // Expected mapping: Chinese in Taiwan or Hong Kong gives "zh_TW", Chinese elsewhere gives
    // "zh_CN", and any other language gives "uk", even English in Taiwan.
    QTest::newRow("China") << int(QLocale::Chinese) << int(QLocale::China) << "zh_CN";
    QTest::newRow("Taiwan") << int(QLocale::Chinese) << int(QLocale::Taiwan) << "zh_TW";
    QTest::newRow("Hong Kong") << int(QLocale::Chinese) << int(QLocale::HongKong) << "zh_TW";
    QTest::newRow("Singapore") << int(QLocale::Chinese) << int(QLocale::Singapore) << "zh_CN";
    QTest::newRow("Macau") << int(QLocale::Chinese) << int(QLocale::Macau) << "zh_CN";
    QTest::newRow("French") << int(QLocale::French) << int(QLocale::France) << "uk";
    QTest::newRow("English in Taiwan") << int(QLocale::English) << int(QLocale::Taiwan) << "uk";
    QTest::newRow("C") << int(QLocale::C) << int(QLocale::AnyCountry) << "uk";
}

void TestCommonFun::languageFromLocale()
{
    QFETCH(int, language);
    QFETCH(int, country);
    QFETCH(QString, expected);
    // The columns hold ints, so each value is cast back to its QLocale enum before the call.
    QCOMPARE(CommonFun::languageFromLocale(QLocale::Language(language), QLocale::Country(country)), expected);
}

void TestCommonFun::storedDataFolderCreated()
{
    const QString stored = docs() + "/not/yet/there";
    CommonFun::setDataPath(stored);
    QCOMPARE(CommonFun::getDataPath(), stored);
    QVERIFY(QDir(stored).exists());
}

void TestCommonFun::dataFolderOnFirstFixedDrive_data()
{
    QTest::addColumn<QStringList>("removable");
    QTest::addColumn<QString>("chosen");
    // The first candidate not reported as removable wins. With D and E removable, F is chosen.
    QTest::newRow("D fixed") << QStringList() << "D";
    QTest::newRow("D removable, E fixed") << QStringList{"D"} << "E";
    QTest::newRow("D and E removable") << QStringList{"D", "E"} << "F";
}

void TestCommonFun::dataFolderOnFirstFixedDrive()
{
    QFETCH(QStringList, removable);
    QFETCH(QString, chosen);
    QTemporaryDir drives;
    QStringList roots;
    // Makes folders D, E and F under a temporary folder and offers their paths, each ending in a
    // slash, as data-drive candidates in that order.
    for (const QString &letter : QStringList{"D", "E", "F"}) {
        QVERIFY(QDir(drives.path()).mkdir(letter));
        roots << drives.path() + "/" + letter + "/";
    }
    Platform::setDataDriveCandidates(roots);
    QStringList removableRoots;
    for (const QString &letter : removable)
        removableRoots << drives.path() + "/" + letter + "/";
    Platform::setRemovableRootsProvider([removableRoots]() { return removableRoots; });

    // Expected result: the chosen root followed by the fixed data folder name, which getDataPath
    // must also create.
    const QString expected = drives.path() + "/" + chosen + "/VelmoraFiles";
    QCOMPARE(CommonFun::getDataPath(), expected);
    QVERIFY(QDir(expected).exists());
    // Nothing is stored by the reader.
    QVERIFY(!QFile::exists(CommonFun::getSettingFilePath()));
    // A drive was found, so no warning about the system drive may be logged.
    QVERIFY(!s_debugLines.join("\n").contains("warning! data path in disk C"));
}

void TestCommonFun::dataFolderUnderDocumentsWhenNoDrive_data()
{
    QTest::addColumn<bool>("drivesOffered");
    // Drives were offered but none fits: the system drive is worth a warning.
    QTest::newRow("no usable drive") << true;
    // A system without drive letters has only the Documents folder: nothing to warn about.
    QTest::newRow("no drives at all") << false;
}

void TestCommonFun::dataFolderUnderDocumentsWhenNoDrive()
{
    QFETCH(bool, drivesOffered);
    QTemporaryDir drives;
    QVERIFY(QDir(drives.path()).mkdir("D"));
    if (drivesOffered)
        Platform::setDataDriveCandidates({drives.path() + "/D/", drives.path() + "/missingE/"});
    Platform::setRemovableRootsProvider([&]() { return QStringList{drives.path() + "/D"}; });

    const QString expected = docs() + "/Velmora/VelmoraFiles";
    QCOMPARE(CommonFun::getDataPath(), expected);
    QVERIFY(QDir(expected).exists());
    // The warning line must appear exactly when drives were offered; with none offered the
    // Documents fallback is silent.
    QCOMPARE(s_debugLines.contains("warning! data path in disk C, " + expected), drivesOffered);
}

void TestCommonFun::subFoldersCreated()
{
    CommonFun::setDataPath(docs() + "/data");
    // The two subfolders hang off the stored data path under fixed names, and each getter creates
    // its folder.
    QCOMPARE(CommonFun::getEcgDatapath(), docs() + "/data/EcgFiles");
    QCOMPARE(CommonFun::getReportPath(), docs() + "/data/ReportFiles");
    QVERIFY(QDir(docs() + "/data/EcgFiles").exists());
    QVERIFY(QDir(docs() + "/data/ReportFiles").exists());
    QVERIFY(!s_debugLines.contains("make ecg path fail"));
}

void TestCommonFun::recordingsFolderFailureLogged()
{
    // A file where the data folder should be: nothing can be created below it.
    QFile blocker(docs() + "/blocked");
    // Creates an empty file at the path later used as the data folder.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CommonFun::setDataPath(docs() + "/blocked");
    // The path is still returned when the folder cannot be made; the failure only shows in the
    // debug log.
    QCOMPARE(CommonFun::getEcgDatapath(), docs() + "/blocked/EcgFiles");
    QVERIFY(s_debugLines.contains("make ecg path fail"));
}

void TestCommonFun::logFolderCreatedWithParents()
{
    // First start: not even the Velmora folder exists yet.
    QVERIFY(!QDir(docs() + "/Velmora").exists());
    // Returns the log path with a trailing slash and creates every missing parent.
    QCOMPARE(CommonFun::getLogPath(), docs() + "/Velmora/Log/");
    QVERIFY(QDir(docs() + "/Velmora/Log").exists());
}

void TestCommonFun::removableDrive_data()
{
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("removable");
    // Drive letters match regardless of case and slash style. Mount points match on whole path
    // parts, so "/media/x/STICK2/data" is not inside "/media/x/STICK", while the mount point
    // itself is.
    QTest::newRow("upper-case letter") << QStringList{"E:/"} << "E:/VelmoraFiles" << true;
    QTest::newRow("lower-case letter") << QStringList{"E:/"} << "e:/VelmoraFiles" << true;
    QTest::newRow("back slashes") << QStringList{"E:\\"} << "E:\\VelmoraFiles" << true;
    QTest::newRow("other drive") << QStringList{"E:/"} << "D:/VelmoraFiles" << false;
    QTest::newRow("no removable drive") << QStringList() << "E:/VelmoraFiles" << false;
    QTest::newRow("mount point") << QStringList{"/media/ann/STICK"} << "/media/ann/STICK/data" << true;
    QTest::newRow("mount point itself") << QStringList{"/media/ann/STICK"} << "/media/ann/STICK" << true;
    QTest::newRow("sibling with same prefix") << QStringList{"/media/ann/STICK"} << "/media/ann/STICK2/data" << false;
    QTest::newRow("second of two") << QStringList{"/media/a", "/run/media/b"} << "/run/media/b/x" << true;
}

void TestCommonFun::removableDrive()
{
    QFETCH(QStringList, roots);
    QFETCH(QString, path);
    QFETCH(bool, removable);
    Platform::setRemovableRootsProvider([roots]() { return roots; });
    QCOMPARE(CommonFun::isRemovableDrive(path), removable);
}

void TestCommonFun::freeSpace()
{
    // Result is in megabytes; the reference shifts bytes right by 20, which divides by 1,048,576.
    const qint64 megabytes = CommonFun::getDiskFreeSpace(docs());
    QVERIFY(megabytes >= 0);
    const qint64 reference = QStorageInfo(docs()).bytesAvailable() >> 20;
    // Other processes write meanwhile; the two readings are close, not equal.
    QVERIFY2(qAbs(megabytes - reference) < 1024, qPrintable(QString("%1 vs %2").arg(megabytes).arg(reference)));
}

void TestCommonFun::freeSpaceUnknown_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "/no/such/volume/anywhere";
    QTest::newRow("empty path") << "";
    // A path on a drive letter this system does not have must also give the unknown value.
    QTest::newRow("drive of another system") << "Q:/VelmoraFiles/ReportFiles";
}

void TestCommonFun::freeSpaceUnknown()
{
    QFETCH(QString, path);
    // A failed query is not reported as plenty of room.
    QCOMPARE(CommonFun::getDiskFreeSpace(path), CommonFun::FreeSpaceUnknown);
    // Also requires the unknown value to be below 200.
    QVERIFY(CommonFun::getDiskFreeSpace(path) < 200);
}

void TestCommonFun::newerVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "2.01.8" << false;
    QTest::newRow("next patch") << "2.01.9" << true;
    QTest::newRow("two-digit patch") << "2.01.10" << true;
    QTest::newRow("older") << "2.01.7" << false;
    QTest::newRow("older minor") << "2.00.99" << false;
    QTest::newRow("next minor") << "2.02" << true;
    QTest::newRow("next major") << "3" << true;
    QTest::newRow("extra part") << "2.01.8.1" << true;
    QTest::newRow("trailing zero") << "2.01.8.0" << false;
    // Numbers, not texts: 2.1 is 2.01.
    QTest::newRow("2.1 is 2.01") << "2.1" << false;
    QTest::newRow("1.99.99") << "1.99.99" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks around") << " 2.01.9 " << true;
    QTest::newRow("not a version") << "abc" << false;
    QTest::newRow("letter in front") << "v9.0" << false;
    QTest::newRow("letters in a part") << "2.01.x" << false;
    QTest::newRow("suffix after the same number") << "2.01.8b" << true;
    QTest::newRow("ten") << "10.0" << true;
}

void TestCommonFun::newerVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(CommonFun::isNewerVersion(version), newer);
}

void TestCommonFun::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.2.3" << "1.2.3" << 0;
    QTest::newRow("leading zeros") << "1.02.3" << "1.2.3" << 0;
    QTest::newRow("numeric not text") << "1.2.10" << "1.2.9" << 1;
    QTest::newRow("shorter is zero-filled") << "1.2" << "1.2.0.0" << 0;
    QTest::newRow("shorter older") << "1.2" << "1.2.1" << -1;
    QTest::newRow("suffix after number") << "1.2.3b" << "1.2.3a" << 1;
    QTest::newRow("suffix case ignored") << "1.2.3B" << "1.2.3b" << 0;
    QTest::newRow("big numbers") << "1.2.20261212" << "1.2.20261211" << 1;
    QTest::newRow("text part counts as zero") << "1.x" << "1.0" << 1;
    QTest::newRow("text part below a number") << "1.x" << "1.1" << -1;
}

void TestCommonFun::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(CommonFun::compareVersions(a, b), order);
    // Swapping the arguments must negate the result, so every row is checked both ways.
    QCOMPARE(CommonFun::compareVersions(b, a), -order);
}

void TestCommonFun::zeroPad_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // Pads to four characters with leading zeros, and a minus sign counts toward the width: -5
    // gives "00-5". Numbers already four or more characters long stay as they are.
    QTest::newRow("7") << 7 << "0007";
    QTest::newRow("0") << 0 << "0000";
    QTest::newRow("42") << 42 << "0042";
    QTest::newRow("123") << 123 << "0123";
    QTest::newRow("1234") << 1234 << "1234";
    QTest::newRow("12345") << 12345 << "12345";
    QTest::newRow("-5 sign counted") << -5 << "00-5";
    QTest::newRow("-123") << -123 << "-123";
}

void TestCommonFun::zeroPad()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(CommonFun::zeroPadNumber(number), text);
}

void TestCommonFun::constants()
{
    // Pins the version text, the window mark id and the activation message text returned by
    // CommonFun.
    QCOMPARE(CommonFun::getAppVersion(), QString("2.01.8"));
    QCOMPARE(CommonFun::getWindowMarkId(), 6570224);
    QCOMPARE(CommonFun::getActiveWindowMessage(), QString("Dovrane_ActiveWindow"));
}

void TestCommonFun::availableHeight()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The offscreen screen is below 120 DPI: factor 1.0.
    QCOMPARE(CommonFun::getAvailableHeight(), Platform::screenUnderCursor()->availableGeometry().height() - scaleValue(90));
    QVERIFY(CommonFun::getAvailableHeight() > 0);
}

void TestCommonFun::availableHeightWithCursorOffScreen()
{
    const QPoint before = QCursor::pos();
    // Moves the cursor far off every screen; platforms that clamp it back onto a screen skip the
    // case.
    QCursor::setPos(-20000, -20000);
    if (QGuiApplication::screenAt(QCursor::pos()))
        QSKIP("This platform keeps the cursor on a screen.");
    // No screen under the cursor: the primary screen answers.
    QCOMPARE(CommonFun::getAvailableHeight(),
             QGuiApplication::primaryScreen()->availableGeometry().height() - scaleValue(90));
    QCursor::setPos(before);
}

void TestCommonFun::scrollBarSheetsAtOne()
{
    // At a scale factor of exactly 1.0 the style sheets carry their unscaled pixel sizes, which
    // the texts below spell out.
    QCOMPARE(currentScaleFactor(), 1.0);
    QVERIFY(CommonFun::getHScrollBarStyle().startsWith(
        "QScrollBar:horizontal{border: 0px;height: 10px;margin: 0px 0 0px 0;background-color:#e0e0e0;border-radius:3px;}"));
    QVERIFY(CommonFun::getVScrollBarStyle().contains(
        "QScrollBar::handle:vertical{background-color: #999999; border-radius:3px;width: 6px;min-height: 40px;}"));
    QVERIFY(CommonFun::getVScrollBarHoverStyle().contains(
        "QScrollBar:vertical:hover{width: 6px;margin: 0px 0 12px 0; background-color:#e0e0e0;border-radius:3px;}"));
    QVERIFY(CommonFun::getVScrollBarHoverStyle().endsWith(
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: transparent;}"));
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCommonFun)
#include "tst_commonfun.moc"
