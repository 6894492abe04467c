/*
 * Exercises the Platform layer inside a real Qt GUI application. It covers the documents folder
 * lookup, whether a path lies under a root, the removable and data drive lists, free space,
 * logical DPI and screen lookup, the login autostart entry and the stored installer language.
 * initTestCase points both XDG configuration variables at temporary folders before any Platform
 * call, so the autostart and settings files land there. cleanup runs after every test function and
 * clears the documents, DPI and drive overrides, so the test functions do not depend on each
 * other's order.
 */
#include "Platform/Platform.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// The user's configuration folder is replaced by a temporary one before anything reads it, so
// the autostart entry and the language value of the real user are never touched.
class TestPlatform : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;
    QTemporaryDir m_systemConfig;

private slots:
    void initTestCase();
    void cleanup();

    void documentsLocation();
    void pathUnderRoot_data();
    void pathUnderRoot();
    void removableRootsFromTheSystem();
    void dataDriveCandidates();
    void freeSpace();
    void dpiFromTheScreen();
    void dpiOverride();
    void screenUnderCursor();

    void autoStartCommand();
    void autoStartEntryWrittenAndRemoved();
    void autoStartEntryOfAnotherProgram_data();
    void autoStartEntryOfAnotherProgram();

    void installerLanguage_data();
    void installerLanguage();
};

void TestPlatform::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_systemConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_systemConfig.path()));
    // This proves the override took effect before any entry is written. Had the folder been
    // resolved earlier, later tests would write into the real user's autostart folder.
    QVERIFY(Platform::autoStartEntryPath().startsWith(m_config.path()));
}

void TestPlatform::cleanup()
{
    Platform::setDocumentsLocation(QString());
    Platform::setLogicalDpiOverride(0);
    Platform::resetDataDriveCandidates();
    qunsetenv("DOVRANE_DOCUMENTS_DIR");
}

void TestPlatform::documentsLocation()
{
    // Precedence is traced in order. The setter beats DOVRANE_DOCUMENTS_DIR, and clearing the
    // setter with an empty string falls back to the variable. An empty variable counts as unset,
    // which leaves a non-empty default.
    qunsetenv("DOVRANE_DOCUMENTS_DIR");
    QVERIFY(!Platform::documentsLocation().isEmpty());

    qputenv("DOVRANE_DOCUMENTS_DIR", "/srv/clinic/documents");
    QCOMPARE(Platform::documentsLocation(), QString("/srv/clinic/documents"));

    Platform::setDocumentsLocation("/tmp/elsewhere");
    QCOMPARE(Platform::documentsLocation(), QString("/tmp/elsewhere"));

    Platform::setDocumentsLocation(QString());
    QCOMPARE(Platform::documentsLocation(), QString("/srv/clinic/documents"));

    qputenv("DOVRANE_DOCUMENTS_DIR", "");
    QVERIFY(Platform::documentsLocation() != QString("/srv/clinic/documents"));
    QVERIFY(!Platform::documentsLocation().isEmpty());
}

void TestPlatform::pathUnderRoot_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("under");
    // Drive letters compare without case, accept either slash, and the root may lack its trailing
    // slash. Unix paths compare with case and only at a folder boundary, so /media/stick2 is not
    // under /media/stick. "/" holds every absolute path, and an empty root or an empty path never
    // matches.
    QTest::newRow("drive letter") << "E:/data" << "E:/" << true;
    QTest::newRow("drive letter case") << "e:/data" << "E:/" << true;
    QTest::newRow("drive root without slash") << "E:/data" << "E:" << true;
    QTest::newRow("other drive") << "D:/data" << "E:/" << false;
    QTest::newRow("back slashes") << "E:\\data" << "E:\\" << true;
    QTest::newRow("mount point") << "/media/stick/x" << "/media/stick" << true;
    QTest::newRow("mount point with slash") << "/media/stick/x" << "/media/stick/" << true;
    QTest::newRow("the root itself") << "/media/stick" << "/media/stick" << true;
    QTest::newRow("longer sibling") << "/media/stick2/x" << "/media/stick" << false;
    QTest::newRow("case on Unix paths") << "/Media/stick/x" << "/media/stick" << false;
    QTest::newRow("system root") << "/home/ann" << "/" << true;
    QTest::newRow("empty root") << "/home/ann" << "" << false;
    QTest::newRow("empty path") << "" << "/media/stick" << false;
}

void TestPlatform::pathUnderRoot()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(bool, under);
    QCOMPARE(Platform::pathIsUnderRoot(path, root), under);
}

void TestPlatform::removableRootsFromTheSystem()
{
    // A null provider selects the system query, whose results are only checked to be existing
    // folders. A set provider's list is returned unchanged. The provider is cleared again at the
    // end because cleanup does not reset it.
    Platform::setRemovableRootsProvider(nullptr);
    // Whatever this machine has mounted: only existing folders, never the system's own root
    // unless the system itself runs from removable media.
    const QStringList roots = Platform::removableRoots();
    for (const QString &root : roots)
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));

    Platform::setRemovableRootsProvider([]() { return QStringList{"/media/test-stick"}; });
    QCOMPARE(Platform::removableRoots(), QStringList{"/media/test-stick"});
    Platform::setRemovableRootsProvider(nullptr);
}

void TestPlatform::dataDriveCandidates()
{
#ifdef Q_OS_WIN
    // On Windows the default candidates are D:/, E:/ and F:/ in that order. Elsewhere there are
    // none until some are set.
    QCOMPARE(Platform::dataDriveCandidates(), (QStringList{"D:/", "E:/", "F:/"}));
#else
    QVERIFY(Platform::dataDriveCandidates().isEmpty());
#endif
    Platform::setDataDriveCandidates({"/a/", "/b/"});
    QCOMPARE(Platform::dataDriveCandidates(), (QStringList{"/a/", "/b/"}));
    // An explicitly set empty list stays empty and does not bring the defaults back. Only
    // resetDataDriveCandidates, called in cleanup, restores them.
    Platform::setDataDriveCandidates({});
    QVERIFY(Platform::dataDriveCandidates().isEmpty());
}

void TestPlatform::freeSpace()
{
    QTemporaryDir dir;
    QVERIFY(Platform::freeSpaceBytes(dir.path()) > 0);
    // A path that does not exist and the empty path both report -1 rather than 0, so a missing
    // folder can be told from a full one.
    QCOMPARE(Platform::freeSpaceBytes(dir.path() + "/missing"), qint64(-1));
    QCOMPARE(Platform::freeSpaceBytes(QString()), qint64(-1));
}

void TestPlatform::dpiFromTheScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // logicalDpi rounds the primary screen's horizontal logical DPI to an int. An override of 0
    // means no override, which is why dpiOverride sees the screen value again afterwards.
    QCOMPARE(Platform::logicalDpi(), qRound(screen->logicalDotsPerInchX()));
}

void TestPlatform::dpiOverride()
{
    Platform::setLogicalDpiOverride(144);
    QCOMPARE(Platform::logicalDpi(), 144);
    Platform::setLogicalDpiOverride(0);
    QCOMPARE(Platform::logicalDpi(), qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()));
}

void TestPlatform::screenUnderCursor()
{
    QVERIFY(Platform::screenUnderCursor() != nullptr);
    const QPoint before = QCursor::pos();
    // This far-off point is meant to be on no screen. Platforms that clamp the cursor make the
    // check meaningless, so the cursor is put back first and then the test is skipped, because
    // QSKIP returns at once.
    QCursor::setPos(-20000, -20000);
    if (QGuiApplication::screenAt(QCursor::pos())) {
        QCursor::setPos(before);
        QSKIP("This platform keeps the cursor on a screen.");
    }
    // No screen under the cursor: the primary one, never null.
    QCOMPARE(Platform::screenUnderCursor(), QGuiApplication::primaryScreen());
    QCursor::setPos(before);
}

void TestPlatform::autoStartCommand()
{
    const QString command = Platform::autoStartCommand();
    // The command is the program's own path in native separators, wrapped in double quotes and
    // followed by -autorun.
    QCOMPARE(command, "\"" + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + "\" -autorun");
}

void TestPlatform::autoStartEntryWrittenAndRemoved()
{
    QVERIFY(!Platform::hasAutoStartEntry());
    QVERIFY(Platform::setAutoStartEntry(true));
    QVERIFY(Platform::hasAutoStartEntry());

    QFile entry(Platform::autoStartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nExec=" + Platform::autoStartCommand() + "\n"));
    QVERIFY(text.contains("\nType=Application\n"));

    // Writing twice keeps one entry.
    QVERIFY(Platform::setAutoStartEntry(true));
    QVERIFY(Platform::hasAutoStartEntry());

    // Switching off also removes a system-wide entry.
    const QString systemEntry = m_systemConfig.path() + "/autostart/Dovrane.desktop";
    QVERIFY(QDir().mkpath(m_systemConfig.path() + "/autostart"));
    QFile system(systemEntry);
    QVERIFY(system.open(QIODevice::WriteOnly));
    system.close();

    QVERIFY(Platform::setAutoStartEntry(false));
    QVERIFY(!Platform::hasAutoStartEntry());
    QVERIFY(!QFile::exists(Platform::autoStartEntryPath()));
    QVERIFY(!QFile::exists(systemEntry));
    // Removing what is not there is no failure.
    QVERIFY(Platform::setAutoStartEntry(false));
}

// Each row writes an Exec line that differs only slightly from autoStartCommand: missing quotes,
// missing -autorun, or another program's path. None of them may count as this program's entry, and
// switching off must still report success.
void TestPlatform::autoStartEntryOfAnotherProgram_data()
{
    QTest::addColumn<QString>("exec");
    QTest::newRow("unquoted") << QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + " -autorun";
    QTest::newRow("no option") << "\"" + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + "\"";
    QTest::newRow("other program") << "\"/opt/other/Dovrane\" -autorun";
}

void TestPlatform::autoStartEntryOfAnotherProgram()
{
    QFETCH(QString, exec);
    QDir().mkpath(QFileInfo(Platform::autoStartEntryPath()).absolutePath());
    QFile entry(Platform::autoStartEntryPath());
    QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Text));
    entry.write(("[Desktop Entry]\nType=Application\nExec=" + exec + "\n").toUtf8());
    entry.close();
    QVERIFY(!Platform::hasAutoStartEntry());
    QVERIFY(Platform::setAutoStartEntry(false));
}

void TestPlatform::installerLanguage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("missing") << QVariant() << "";
    QTest::newRow("tw") << QVariant("tw") << "tw";
    QTest::newRow("upper case kept raw") << QVariant("EN") << "EN";
}

void TestPlatform::installerLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, read);
    {
        QSettings value(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "Language");
        // This confirms the native user-scope file resolves under the temporary XDG_CONFIG_HOME.
        // The rows then show the value is returned exactly as stored, case kept, and a missing key
        // reads as an empty string.
        QVERIFY(value.fileName().startsWith(m_config.path()));
        if (stored.isValid())
            value.setValue("Language", stored);
        else
            value.remove("Language");
    }
    QCOMPARE(Platform::installerLanguageValue(), read);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
