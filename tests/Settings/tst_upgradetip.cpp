// The upgrade prompt against the stand-in service: the version check, the countdown, the installer
// download with its progress and every way it can fail, and the start of the installer.

#include "Requests/RequestTestSupport.h"

#include "CommonFun/CommonFun.h"
#include "NetWork/HttpUpgrade.h"
#include "Shell/CUpgradeTipWidget.h"
#include "Shell/MyMessageBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace reqtest;

namespace {

// Route of the version query; faults and replies injected here steer what the dialog is offered.
const char *const kVersionPath = "/sleep/appVersion/queryLastAppVersion";
// URL path of the installer for the default language. The tests count requests to it to learn
// whether a download was started.
const std::string kInstallerPathZh = "/download/Setup_zh.exe";

// Builds a successful version answer. The arguments go into the JSON text unescaped, so a file
// name holding `\\` is read by the dialog's JSON parser as one backslash.
std::string versionReply(const QString &version, const QString &fileName)
{
    return QStringLiteral("{\"status\":200,\"msg\":\"success\",\"data\":{\"version\":\"%1\",\"fileName\":\"%2\"}}")
        .arg(version, fileName)
        .toStdString();
}

// An unreadable file yields an empty array, so a content check fails instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the file opened, was truncated and took every byte of data.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

// Each test builds a fresh CUpgradeTipWidget against the fixture's server. The dialog's message
// boxes and installer start are routed through hooks into the lists below, so the tests never
// block on user input and no real installer runs.
class TstUpgradeTip : public QObject
{
    Q_OBJECT

private:
    // Owns the test server; started once in initTestCase and shared by all tests, with faults and
    // recorded requests cleared in init.
    Fixture fixture;
    // Private config folder for the whole run, so the language value written here never touches
    // the user's real settings.
    QTemporaryDir config;
    // Recreated in init, so each test starts with an empty download folder and leftovers from one
    // test cannot satisfy another's file checks.
    std::unique_ptr<QTemporaryDir> downloads;
    // Text of every message box the dialog showed since init. An empty list means the dialog
    // stayed silent.
    QStringList messages;
    // Paths the dialog asked the starter hook to run, in order.
    QStringList started;
    // What the starter hook reports back. false lets a test play an installer that fails to
    // launch.
    bool starterAnswer = true;

    QString folder() const { return downloads->path(); }
    // Expected installer path for a language. For example, "tw" gives `<folder>/Setup_tw.exe`,
    // matching installerFileName with the base name "Setup".
    QString installer(const QString &language = QStringLiteral("zh")) const
    {
        return folder() + QStringLiteral("/Setup_") + language + QStringLiteral(".exe");
    }

    // Assumes the dialog has a child QStackedWidget named "stackedWidget". The tests tell the
    // dialog's state by the object name of the current page.
    static QWidget *page(CUpgradeTipWidget &dialog)
    {
        return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget();
    }

    // Writes the language value the dialog reads. An invalid QVariant removes the key, so the
    // dialog falls back to its default. sync flushes the change to storage before the dialog is
    // built.
    static void setInstallerLanguage(const QVariant &value)
    {
        QSettings key(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                      QStringLiteral("Language"));
        if (value.isValid())
            key.setValue(QStringLiteral("Language"), value);
        else
            key.remove(QStringLiteral("Language"));
        key.sync();
    }

    // Runs a dialog until it ends; returns its result, or -1 when it did not end in time.
    static int runToEnd(CUpgradeTipWidget &dialog, int timeoutMs = 8000)
    {
        // The spy must exist before waiting, or a finished signal emitted during the wait would be
        // missed. The first argument of finished is the dialog's result code.
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (finished.isEmpty() && !finished.wait(timeoutMs))
            return -1;
        return finished.first().at(0).toInt();
    }

private slots:
    void initTestCase()
    {
        // The installer's language value lives in the user's config folder: a private one.
        QVERIFY(config.isValid());
        // Must be set before any QSettings use, so that on Unix the native user settings land in
        // the private folder.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        QVERIFY(fixture.start());
        // Both checks pin the client version to 2.01.8; the version-check rows compare answers
        // against this value.
        QCOMPARE(CommonFun::getAppVersion(), QStringLiteral("2.01.8"));
        // The plain demo answers with the client's own version, so that it offers nothing.
        QCOMPARE(CommonFun::getAppVersion(), QString::fromLatin1(standin::demo::kClientVersion));
        // Upper bound for each HTTP exchange of the dialog; init sets it back after tests that
        // change it.
        HttpUpgrade::setTimeoutMs(5000);
        // Replaces the modal message box: the text is recorded and Ok is answered at once, so no
        // test waits on a user.
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
        // Replaces the platform's installer start. defaultStarterRunsTheInstaller removes this
        // hook briefly and then puts it back.
        CUpgradeTipWidget::setInstallerStarter([this](const QString &path) {
            started << path;
            return starterAnswer;
        });
    }

    void init()
    {
        // Replacing the pointer deletes the previous temporary folder with all it held.
        downloads = std::make_unique<QTemporaryDir>();
        QVERIFY(downloads->isValid());
        CUpgradeTipWidget::setDownloadFolder(downloads->path());
        // Thirty ticks of one second: long enough that no countdown ends on its own unless a test
        // shortens it.
        CUpgradeTipWidget::setCountdownSeconds(30);
        CUpgradeTipWidget::setCountdownIntervalMs(1000);
        HttpUpgrade::setTimeoutMs(5000);
        // An invalid QVariant removes the language value, so the default "zh" installer is
        // expected.
        setInstallerLanguage(QVariant());
        fixture.server->clearFaults();
        fixture.server->clearRequests();
        messages.clear();
        started.clear();
        starterAnswer = true;
    }

    void cleanupTestCase()
    {
        // Empty hooks and an empty folder return the dialog to its platform behaviour after the
        // run.
        MyMessageBox::setAnswerHook({});
        CUpgradeTipWidget::setInstallerStarter({});
        CUpgradeTipWidget::setDownloadFolder(QString());
    }

    // ---- pure rules ----

    void progress_data()
    {
        // Each row gives bytes received and the announced size, then the bar's expected maximum
        // and value.
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        // A size of -1 or 0 gives a 0–100 bar left at 0. Sizes up to 100 use bytes directly (50
        // gives 20 of 50). Larger sizes become percent: 2.5 MB of 10 MB gives 25 of 100, and 101
        // of 101 gives 100. Overshoot is capped at 100.
        QTest::newRow("no size") << qint64(5000) << qint64(-1) << 100 << 0;
        QTest::newRow("size zero") << qint64(0) << qint64(0) << 100 << 0;
        QTest::newRow("50 bytes, 20 in") << qint64(20) << qint64(50) << 50 << 20;
        QTest::newRow("100 bytes, all in") << qint64(100) << qint64(100) << 100 << 100;
        QTest::newRow("10 MB, 2.5 MB in") << qint64(2500000) << qint64(10000000) << 100 << 25;
        QTest::newRow("101 bytes, all in") << qint64(101) << qint64(101) << 100 << 100;
        QTest::newRow("more than announced") << qint64(20000000) << qint64(10000000) << 100 << 100;
    }

    void progress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, maximum);
        QFETCH(int, value);
        const QPair<int, int> bar = CUpgradeTipWidget::progressFor(received, total);
        QCOMPARE(bar.first, maximum);
        QCOMPARE(bar.second, value);
    }

    void installerLanguage_data()
    {
        // Only the exact lower-case values "zh", "tw" and "en" are kept. Anything else, including
        // "EN", "" and "zh_TW", falls back to "zh".
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << "zh" << "zh";
        QTest::newRow("tw") << "tw" << "tw";
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("upper case EN") << "EN" << "zh";
        QTest::newRow("empty") << "" << "zh";
        QTest::newRow("program language name") << "zh_TW" << "zh";
    }

    void installerLanguage()
    {
        QFETCH(QString, value);
        QFETCH(QString, language);
        QCOMPARE(CUpgradeTipWidget::installerLanguageOf(value), language);
        // The language is appended to the base name with an underscore and ".exe", for example
        // "Setup" and "tw" give "Setup_tw.exe".
        QCOMPARE(CUpgradeTipWidget::installerFileName(QStringLiteral("Setup"), language),
                 QStringLiteral("Setup_") + language + QStringLiteral(".exe"));
    }

    void downloadFolderDefault()
    {
        // The program's folder while it can be written (here: the test's own folder).
        CUpgradeTipWidget::setDownloadFolder(QString());
        // An empty folder setting means the default. The test binary's folder is writable here, so
        // that folder is expected.
        QCOMPARE(CUpgradeTipWidget::downloadFolder(), QCoreApplication::applicationDirPath());
        CUpgradeTipWidget::setDownloadFolder(folder());
        QCOMPARE(CUpgradeTipWidget::downloadFolder(), folder());
    }

    // ---- the version check ----

    void versionCheck_data()
    {
        // A null QString keeps the service's answer or uses the fault column. The "empty version"
        // row passes "", which is empty but not null, so it is still sent as a reply with version
        // "".
        QTest::addColumn<QString>("reply");      // version to answer; "" keeps the service's own answer
        QTest::addColumn<int>("fault");          // FaultKind on the version query
        QTest::addColumn<bool>("offered");

        QTest::newRow("newer from the service") << QString() << int(NoFault) << true;
        QTest::newRow("equal") << "2.01.8" << int(NoFault) << false;
        QTest::newRow("older") << "2.01.7" << int(NoFault) << false;
        // Parts compare as numbers: 10 > 8 in the last part. A plain string comparison would rank
        // "2.01.10" below "2.01.8", since '1' sorts before '8'.
        QTest::newRow("2.01.10 is newer than 2.01.8") << "2.01.10" << int(NoFault) << true;
        QTest::newRow("major step") << "10.0" << int(NoFault) << true;
        QTest::newRow("empty version") << "" << int(NoFault) << false;
        QTest::newRow("not JSON") << QString() << int(NotJson) << false;
        QTest::newRow("HTTP 500") << QString() << int(Http500) << false;
        QTest::newRow("connection dropped") << QString() << int(Dropped) << false;
        QTest::newRow("no answer in time") << QString() << int(TimedOut) << false;
    }

    void versionCheck()
    {
        QFETCH(QString, reply);
        QFETCH(int, fault);
        QFETCH(bool, offered);
        // Uses the fixture's timeout, so the no-answer row ends within the fixture's limit; init
        // restores 5000 ms for the next test.
        HttpUpgrade::setTimeoutMs(Fixture::kTimeoutMs);
        if (!reply.isNull())
            fixture.server->injectFault(kVersionPath, reqtest::reply(versionReply(reply, QStringLiteral("Setup"))));
        else
            fixture.inject(kVersionPath, FaultKind(fault));

        CUpgradeTipWidget dialog;
        // The check runs asynchronously, so right after construction the dialog still shows the
        // loading page, with its close button visible.
        QCOMPARE(page(dialog)->objectName(), QStringLiteral("loadingPage"));
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("btnClose"));
        QVERIFY(!close->isHidden());
        if (offered) {
            // An offered upgrade moves to the tip page and hides close. The label still reads 30
            // because the first one-second tick has not come yet.
            QTRY_COMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
            QVERIFY(close->isHidden());
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblSecond"))->text(), QStringLiteral("30"));
            dialog.reject();
        } else {
            // With nothing to offer, the dialog rejects itself and never leaves the loading page.
            QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
            QCOMPARE(page(dialog)->objectName(), QStringLiteral("loadingPage"));
        }
        // A check that ends the dialog is silent, and nothing is downloaded.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
        QCOMPARE(fixture.countTo(kInstallerPathZh), 0);
    }

    void installerNameMustBePlain_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << "../Setup";
        QTest::newRow("absolute path") << "/tmp/Setup";
        // The C++ literal is `..\\Setup`; inside the JSON reply that decodes to `..\Setup`.
        QTest::newRow("back slash") << "..\\\\Setup";
        QTest::newRow("query") << "Setup?x=1";
    }

    void installerNameMustBePlain()
    {
        QFETCH(QString, fileName);
        // Version 2.01.9 is newer than 2.01.8, so only the file name decides that nothing is
        // offered.
        fixture.server->injectFault(kVersionPath, reqtest::reply(versionReply(QStringLiteral("2.01.9"), fileName)));
        // A short tick means a name that was wrongly accepted would reach its download quickly;
        // the wait after the dialog ends catches any late start.
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
        QTest::qWait(100);
        QVERIFY(started.isEmpty());
        for (const auto &r : fixture.server->requests())
            QVERIFY2(r.path.rfind("/download/", 0) != 0, r.path.c_str());
        // Hidden files are listed too, so a stray temporary file would also fail the test.
        QVERIFY(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void closeWhileCheckingEndsTheProgram()
    {
        // Holds the version answer back for 400 ms, so the close click lands while the check is
        // still running.
        fixture.server->injectFault(kVersionPath, delayed(400));
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        // Closing during the check accepts the dialog rather than rejecting it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The late answer of the check starts nothing.
        QTest::qWait(800);
        QCOMPARE(page(dialog)->objectName(), QStringLiteral("loadingPage"));
        QCOMPARE(fixture.countTo(kInstallerPathZh), 0);
    }

    // ---- the countdown ----

    void countdownRunsOutThenDownloads()
    {
        CUpgradeTipWidget::setCountdownSeconds(3);
        // Three ticks of 150 ms each; the 5 ms sampler sees every label text many times and
        // records each change once.
        CUpgradeTipWidget::setCountdownIntervalMs(150);
        CUpgradeTipWidget dialog;
        auto *second = dialog.findChild<QLabel *>(QStringLiteral("lblSecond"));
        QStringList shown;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, [&]() {
            if (shown.isEmpty() || shown.last() != second->text())
                shown << second->text();
        });
        sampler.start(5);
        QCOMPARE(runToEnd(dialog), int(QDialog::Accepted));
        // The label shows 3, 2, 1 in turn. When the counter reaches 0, the download starts without
        // that value ever being caught on the label.
        QCOMPARE(shown, QStringList({"3", "2", "1"}));
        QCOMPARE(dialog.countdown(), 0);
        // With no language value set, the default "zh" installer is the one started.
        QCOMPARE(started, QStringList{installer()});
    }

    void upgradeNowStopsTheCountdown()
    {
        CUpgradeTipWidget dialog;
        QTRY_COMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnUpgradeNow")), Qt::LeftButton);
        // The click switches pages at once, before any download reply.
        QCOMPARE(page(dialog)->objectName(), QStringLiteral("downloadPage"));
        QCOMPARE(runToEnd(dialog), int(QDialog::Accepted));
        // The one-second tick never fired before the click, and the click stops the countdown, so
        // it stays at its initial 30.
        QCOMPARE(dialog.countdown(), 30);
        QCOMPARE(fixture.countTo(kInstallerPathZh), 1);
    }

    void escapeOnTheTipPageStopsEverything()
    {
        CUpgradeTipWidget::setCountdownSeconds(2);
        CUpgradeTipWidget::setCountdownIntervalMs(50);
        CUpgradeTipWidget dialog;
        // The dialog must be shown for the key event to reach it; Escape then rejects it as a
        // QDialog.
        dialog.show();
        QTRY_COMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // 300 ms outlasts the whole two-tick countdown of 100 ms, so a countdown still running
        // would have left the tip page and fetched the installer.
        QTest::qWait(300);
        QCOMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
        QCOMPARE(fixture.countTo(kInstallerPathZh), 0);
        QVERIFY(started.isEmpty());
    }

    // ---- the download ----

    void downloadWholeAndStart_data()
    {
        QTest::addColumn<QVariant>("languageValue");
        QTest::addColumn<QString>("language");
        // The language rows mirror installerLanguage: only exact lower-case values pick their own
        // installer.
        QTest::newRow("no language value") << QVariant() << "zh";
        QTest::newRow("tw") << QVariant(QStringLiteral("tw")) << "tw";
        QTest::newRow("en") << QVariant(QStringLiteral("en")) << "en";
        QTest::newRow("EN upper case") << QVariant(QStringLiteral("EN")) << "zh";
        QTest::newRow("empty value") << QVariant(QString()) << "zh";
    }

    void downloadWholeAndStart()
    {
        QFETCH(QVariant, languageValue);
        QFETCH(QString, language);
        setInstallerLanguage(languageValue);
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        // Leftovers: an old installer is replaced; a temporary file without its marker is reused
        // (truncated), so none of its bytes survive.
        const QString path = installer(language);
        QVERIFY(writeFile(path, "old installer"));
        // A 300 KiB temporary file is longer than the 256 KiB download, so any byte not
        // overwritten would still show up as '~'.
        QVERIFY(writeFile(path + ".tmp", QByteArray(300 * 1024, '~')));

        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.installerPath(), path);
        QCOMPARE(started, QStringList{path});
        QVERIFY(messages.isEmpty());

        const QByteArray body = readAll(path);
        // The server's installer body is 256 KiB and names its own file, which proves the
        // language's file was fetched.
        QCOMPARE(body.size(), 256 * 1024);
        QVERIFY(body.startsWith("MZ Dovrane 2.01.9 installer (Setup_" + language.toLatin1() + ".exe)"));
        QVERIFY(!body.contains('~'));
        // After a complete download the temporary file and its marker are both gone.
        QVERIFY(!QFile::exists(path + ".tmp"));
        QVERIFY(!QFile::exists(path + ".tmp.cfg"));

        const standin::RecordedRequest request = fixture.last("/download/Setup_" + language.toStdString() + ".exe");
        QCOMPARE(request.method, std::string("GET"));
        const auto auth = request.headers.find("Authorization");
        QVERIFY(auth != request.headers.end());
        // The download carries the same Basic authorization the client uses toward the server.
        QCOMPARE(QString::fromStdString(auth->second), QString::fromLatin1(ServerConfig::basicAuthorization()));
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        // 262144 bytes is more than 100, so the bar runs in percent and ends full.
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 100);
    }

    void smallInstallerProgress()
    {
        // A 50-byte body exercises the byte-scaled bar: maximum and value both 50.
        standin::Fault small = reqtest::reply(std::string(50, 'i'));
        small.contentType = "application/octet-stream";
        fixture.server->injectFault(kInstallerPathZh, small);
        CUpgradeTipWidget dialog;
        QTRY_COMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnUpgradeNow")), Qt::LeftButton);
        QCOMPARE(runToEnd(dialog), int(QDialog::Accepted));
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QCOMPARE(bar->maximum(), 50);
        QCOMPARE(bar->value(), 50);
        QCOMPARE(readAll(installer()), QByteArray(50, 'i'));
    }

    // Every failure is told to the user, leaves no installer and is rejected, so start-up goes on
    // to the login dialog.
    void downloadFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tempKept");
        // kind is an HTTP status to answer with, or 0 for a dropped connection. tempKept says
        // whether the temporary file remains afterward: only 500 and a dropped connection leave
        // it.
        QTest::newRow("404") << 404 << false;
        QTest::newRow("redirect") << 302 << false;
        QTest::newRow("no content") << 204 << false;
        QTest::newRow("server error") << 500 << true;
        QTest::newRow("connection dropped") << 0 << true;
    }

    void downloadFailures()
    {
        QFETCH(int, kind);
        QFETCH(bool, tempKept);
        if (kind == 0) {
            fixture.server->injectFault(kInstallerPathZh, dropped());
        } else {
            // A 204 carries no body; other statuses get a small JSON body.
            standin::Fault fault = httpStatus(kind, kind == 204 ? std::string() : std::string("{\"status\":1}"));
            fixture.server->injectFault(kInstallerPathZh, fault);
        }
        // A marker file alone survives the clean-up before the download.
        const QString marker = installer() + ".tmp.cfg";
        // Written before the dialog starts, so the 404 row can show the marker being removed after
        // a failed download.
        QVERIFY(writeFile(marker, "marker"));
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);

        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
        QVERIFY(started.isEmpty());
        // Exactly one message, so a failure is reported once and not repeated.
        QCOMPARE(messages.size(), 1);
        QVERIFY(!QFile::exists(installer()));
        QCOMPARE(QFile::exists(installer() + ".tmp"), tempKept);
        if (kind == 404)
            QVERIFY(!QFile::exists(marker));
    }

    void installerThatDoesNotStartIsNotAnUpgrade()
    {
        // The starter reports failure. The dialog then rejects and tells the user, though it did
        // try the downloaded path once.
        starterAnswer = false;
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
        QCOMPARE(started, QStringList{installer()});
        QCOMPARE(messages.size(), 1);
    }

    // A download that cannot be put in place (a folder sits where the installer goes) is no
    // upgrade: nothing is started, the user is told, and the downloaded bytes are not left behind.
    void installerThatCannotBePutInPlace()
    {
        // A directory at the installer's path, holding a file, makes the final move of the
        // download fail.
        QVERIFY(QDir().mkpath(installer()));
        QVERIFY(writeFile(installer() + QStringLiteral("/keep"), "not ours"));
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
        // The failure comes after the download: exactly one request was made.
        QCOMPARE(fixture.countTo(kInstallerPathZh), 1);
        QVERIFY(started.isEmpty());
        QCOMPARE(messages.size(), 1);
        QVERIFY(!QFile::exists(installer() + QStringLiteral(".tmp")));
        // The move attempt leaves the directory's content untouched.
        QVERIFY(QFile::exists(installer() + QStringLiteral("/keep")));
        // Removes the directory so the folder can be cleaned up normally.
        QVERIFY(QDir(installer()).removeRecursively());
    }

    void downloadFolderThatCannotBeMade()
    {
        // A regular file in the path means the folder below it can never be created.
        const QString blocker = folder() + QStringLiteral("/file");
        QVERIFY(writeFile(blocker, "a file where the folder should be"));
        CUpgradeTipWidget::setDownloadFolder(blocker + QStringLiteral("/Installer"));
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        QCOMPARE(runToEnd(dialog), int(QDialog::Rejected));
        QCOMPARE(messages.size(), 1);
        // The folder is checked before any request, so the server never sees a download.
        QCOMPARE(fixture.countTo(kInstallerPathZh), 0);
        QVERIFY(started.isEmpty());
    }

    void escapeDuringTheDownloadLeavesNothing()
    {
        // Holds the installer back for 600 ms, so Escape arrives while the download is still open.
        fixture.server->injectFault(kInstallerPathZh, delayed(600));
        CUpgradeTipWidget dialog;
        dialog.show();
        QTRY_COMPARE(page(dialog)->objectName(), QStringLiteral("tipUpgradePage"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnUpgradeNow")), Qt::LeftButton);
        // Waits until the request has reached the server, so Escape truly lands during the
        // download.
        QTRY_COMPARE(fixture.countTo(kInstallerPathZh), 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Waits past the 600 ms delay, so a late body would have arrived; none of it may end up as
        // an installer or a temporary file.
        QTest::qWait(1000);
        QVERIFY(started.isEmpty());
        QVERIFY(!QFile::exists(installer()));
        QVERIFY(!QFile::exists(installer() + ".tmp"));
    }

    // The platform's own start: the file is made executable and run as a detached process.
    void defaultStarterRunsTheInstaller()
    {
#ifdef Q_OS_UNIX
        const QString ran = folder() + QStringLiteral("/installer-ran");
        // The installer is a shell script that writes a file when run, which proves it was
        // actually executed.
        standin::Fault script = reqtest::reply("#!/bin/sh\necho started > '" + ran.toStdString() + "'\n");
        script.contentType = "application/octet-stream";
        fixture.server->injectFault(kInstallerPathZh, script);
        // An empty starter makes the dialog use its own way of starting the installer.
        CUpgradeTipWidget::setInstallerStarter({});
        CUpgradeTipWidget::setCountdownSeconds(1);
        CUpgradeTipWidget::setCountdownIntervalMs(10);
        CUpgradeTipWidget dialog;
        const int result = runToEnd(dialog);
        // The hook is restored before any check, because a failing QCOMPARE returns from the test
        // and would otherwise leave the default starter in place for later tests.
        CUpgradeTipWidget::setInstallerStarter([this](const QString &path) {
            started << path;
            return starterAnswer;
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The process is started detached, so its output file may appear only after the dialog has
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 5000);
        QVERIFY(QFileInfo(installer()).isExecutable());
#else
        QSKIP("the test installer is a shell script");
#endif
    }
};

QTEST_MAIN(TstUpgradeTip)
#include "tst_upgradetip.moc"
