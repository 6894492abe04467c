// The settings page: start with the system, the data folder and the password change, the last
// against the stand-in service.

#include "Requests/RequestTestSupport.h"

#include "CommonFun/CommonFun.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SettingWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace reqtest;

namespace {

// Endpoint for the password change; faults and request counts below use this path.
const char *const kPasswordPath = "/sleep/sysAccount/findPwd/updatePwd";

// g_log collects every message logged while captureLog is installed; g_previousHandler keeps the
// earlier handler so output still reaches it.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Records the text, then forwards to the previous handler if there was one.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class TstSettingWidget : public QObject
{
    Q_OBJECT

private:
    Fixture fixture;
    QTemporaryDir config;
    QStringList messages;

    // Typed lookup by object name; a missing child ends the whole run through qFatal, so callers
    // never get null.
    template<typename T>
    static T *child(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // The object name of the stacked widget's current page, used to tell the settings page from
    // the password page.
    static QString page(SettingWidget &w)
    {
        return child<QStackedWidget>(w, "stackedWidget")->currentWidget()->objectName();
    }

    static void openPasswordPage(SettingWidget &w)
    {
        QTest::mousePress(child<QLabel>(w, "lblChangePassword"), Qt::LeftButton);
    }

    static void typePasswords(SettingWidget &w, const QString &oldPw, const QString &newPw, const QString &affirm)
    {
        child<QLineEdit>(w, "lineEditOldPW")->setText(oldPw);
        child<QLineEdit>(w, "lineEditNewPW")->setText(newPw);
        child<QLineEdit>(w, "lineEditAffirmPW")->setText(affirm);
    }

    // The autostart folder inside the private config folder; entries written by the page land
    // here.
    QString autoStartFolder() const { return config.path() + QStringLiteral("/autostart"); }

    // Replaces the folder dialog with one that returns answer at once and, when startSeen is
    // given, records the folder the dialog was opened at.
    static void setChooser(const QString &answer, QString *startSeen = nullptr)
    {
        SettingWidget::setFolderChooser([answer, startSeen](QWidget *, const QString &, const QString &start) {
            if (startSeen)
                *startSeen = start;
            return answer;
        });
    }

private slots:
    // Message boxes are answered Ok without showing, and their texts are recorded in messages.
    void initTestCase()
    {
        QVERIFY(config.isValid());
        // The start-with-system entry lives in the user's config folder: a private one.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        QVERIFY(fixture.start());
        QVERIFY(fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
    }

    // Before each test: faults and requests cleared, the autostart, chooser and removable-root
    // hooks set empty, the autostart path removed whether it is a file or a folder, autostart
    // turned off, and the default time-outs restored.
    void init()
    {
        messages.clear();
        fixture.server->clearFaults();
        fixture.server->clearRequests();
        SettingWidget::setAutoStartBackend({});
        SettingWidget::setFolderChooser({});
        Platform::setRemovableRootsProvider({});
        // The autostart path may be a plain file left by autoStartEntryThatCannotBeWritten, hence
        // the removal both as a file and as a folder.
        QFile::remove(autoStartFolder());
        QDir(autoStartFolder()).removeRecursively();
        CommonFun::setAutoStart(false);
        HttpClient::setDefaultTimeouts(5000, 10000);
    }

    void cleanupTestCase()
    {
        MyMessageBox::setAnswerHook({});
        SettingWidget::setFolderChooser({});
        SettingWidget::setAutoStartBackend({});
        Platform::setRemovableRootsProvider({});
    }

    // ---- the page as it opens ----

    void opensWithStoredValuesAndWritesNothing_data()
    {
        QTest::addColumn<bool>("autoStart");
        QTest::newRow("auto-start stored on, no entry") << true;
        QTest::newRow("auto-start stored off") << false;
    }

    // The box follows the stored setting alone, and opening the page writes no entry even when the
    // setting is on.
    void opensWithStoredValuesAndWritesNothing()
    {
        QFETCH(bool, autoStart);
        CommonFun::setAutoStart(autoStart);
        SettingWidget w;
        QCOMPARE(child<QCheckBox>(w, "autoStartCheckBox")->isChecked(), autoStart);
        QCOMPARE(CommonFun::isAutoStart(), autoStart);
        QVERIFY(!QFile::exists(Platform::autoStartEntryPath()));

        QCOMPARE(page(w), QStringLiteral("settingPage"));
        auto *update = child<QCheckBox>(w, "autoUpdateCheckBox");
        QVERIFY(update->isChecked());
        QVERIFY(!update->isEnabled());
        QVERIFY(child<QWidget>(w, "desktopFlowWidget")->isHidden());
        auto *path = child<QLineEdit>(w, "pathLineEdit");
        QCOMPARE(path->toolTip(), CommonFun::getDataPath());
        // The field shows either the full path or a shortened one containing an ellipsis (U+2026);
        // the tooltip always holds the full path.
        QVERIFY(path->text() == CommonFun::getDataPath() || path->text().contains(QChar(0x2026)));
        // Cursor at 0 keeps the start of the path in view.
        QCOMPARE(path->cursorPosition(), 0);
        QVERIFY(path->isReadOnly());
        QCOMPARE(path->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
    }

    void closeAndOkDeleteThePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("close") << "closeBtn";
        QTest::newRow("ok") << "okBtn";
    }

    // Both close and ok must destroy the page.
    void closeAndOkDeleteThePage()
    {
        QFETCH(QString, button);
        QPointer<SettingWidget> w = new SettingWidget;
        w->show();
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
    }

    // ---- start with the system ----

    void autoStartOnAndOff()
    {
        // The first click writes an entry whose Exec line quotes the program path and adds
        // -autorun; the second click removes the file.
        SettingWidget w;
        auto *box = child<QCheckBox>(w, "autoStartCheckBox");
        box->click();
        QVERIFY(box->isChecked());
        QVERIFY(CommonFun::isAutoStart());
        QVERIFY(Platform::hasAutoStartEntry());
        QFile entry(Platform::autoStartEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QStringLiteral("Exec=\"") + QDir::toNativeSeparators(QCoreApplication::applicationFilePath())
                               + QStringLiteral("\" -autorun")),
                 qPrintable(text));
        entry.close();

        box->click();
        QVERIFY(!box->isChecked());
        QVERIFY(!CommonFun::isAutoStart());
        QVERIFY(!QFile::exists(Platform::autoStartEntryPath()));
    }

    // When the entry cannot be written, the box falls back to unchecked and the stored setting
    // stays off, so box, setting and entry still agree.
    void autoStartEntryThatCannotBeWritten()
    {
        // A file where the autostart folder should be: the entry cannot be made.
        QFile blocker(autoStartFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingWidget w;
        auto *box = child<QCheckBox>(w, "autoStartCheckBox");
        box->click();
        QVERIFY(!box->isChecked());
        QVERIFY(!CommonFun::isAutoStart());
        QVERIFY(!Platform::hasAutoStartEntry());
    }

    // The stub's write marks the entry present and counts writes, while its remove does nothing,
    // so the entry can never go away.
    void autoStartEntryThatCannotBeRemoved()
    {
        // An entry that stays whatever is done to it (no rights on it).
        bool present = false;
        int writes = 0;
        SettingWidget::AutoStartBackend stuck;
        stuck.write = [&]() { present = true; ++writes; };
        stuck.has = [&]() { return present; };
        stuck.remove = []() {};
        SettingWidget::setAutoStartBackend(stuck);

        SettingWidget w;
        auto *box = child<QCheckBox>(w, "autoStartCheckBox");
        box->click();
        QVERIFY(box->isChecked());
        QVERIFY(CommonFun::isAutoStart());
        // Unchecking finds the entry still there, so the page returns to on; writes is 2, the
        // entry having been written again on the way back.
        box->click();
        // Box, setting and entry agree again: on.
        QVERIFY(box->isChecked());
        QVERIFY(CommonFun::isAutoStart());
        QVERIFY(present);
        QCOMPARE(writes, 2);
    }

    // ---- the data folder ----

    void dataFolder_data()
    {
        // Each choice decides what the chooser returns; changed says whether the data path should
        // become it, and message is the single box text expected (empty: none).
        QTest::addColumn<QString>("choice");   // "cancel", "same", "removable", "missing", "readonly", "new"
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "cancel" << false << QString();
        QTest::newRow("the current folder again") << "same" << false << QString();
        QTest::newRow("removable drive") << "removable" << false
                                         << QObject::tr("Document Location Is Not Allowed On Removable Disk, Please Reset");
        QTest::newRow("folder that does not exist") << "missing" << false
                                                    << QObject::tr("Document Location Is Not Writable, Please Reset");
        QTest::newRow("read-only file system") << "readonly" << false
                                               << QObject::tr("Document Location Is Not Writable, Please Reset");
        QTest::newRow("a writable folder") << "new" << true << QString();
        QTest::newRow("settings file cannot be written") << "unsaved" << false
                                                         << QObject::tr("Setting Not Saved, Please Try Again");
    }

    void dataFolder()
    {
        QFETCH(QString, choice);
        QFETCH(bool, changed);
        QFETCH(QString, message);
        QTemporaryDir target;
        QVERIFY(target.isValid());
        // The folder before the change is what must be restored, and also the folder the chooser
        // must open at.
        const QString before = CommonFun::getDataPath();
        QString answer;
        if (choice == QLatin1String("same")) {
            answer = before;
        } else if (choice == QLatin1String("removable")) {
            answer = target.path();
            const QString root = target.path();
            // The target itself is reported as a removable root, so the choice lands on a
            // removable drive.
            Platform::setRemovableRootsProvider([root]() { return QStringList{root}; });
        } else if (choice == QLatin1String("missing")) {
            answer = target.path() + QStringLiteral("/gone");
        } else if (choice == QLatin1String("readonly")) {
            // /proc is expected to be unwritable; if the page's own check finds it writable, the
            // row is skipped rather than failed.
            answer = QStringLiteral("/proc");
            if (SettingWidget::isWritableFolder(answer))
                QSKIP("/proc can be written here");
        } else if (choice == QLatin1String("new") || choice == QLatin1String("unsaved")) {
            answer = target.path();
        }
        QString startSeen;
        setChooser(answer, &startSeen);

        SettingWidget w;
        auto *path = child<QLineEdit>(w, "pathLineEdit");
        // A folder where the settings file belongs: nothing can write it, not even root.
        const QString settingsFile = CommonFun::getSettingFilePath();
        if (choice == QLatin1String("unsaved")) {
            // The real settings file is moved aside and brought back right after the click, so
            // later tests still find it.
            QVERIFY(QFile::rename(settingsFile, settingsFile + QStringLiteral(".kept")));
            QVERIFY(QDir().mkpath(settingsFile));
        }
        QTest::mouseClick(child<QPushButton>(w, "btnChangePath"), Qt::LeftButton);
        if (choice == QLatin1String("unsaved")) {
            QVERIFY(QDir(settingsFile).removeRecursively());
            QVERIFY(QFile::rename(settingsFile + QStringLiteral(".kept"), settingsFile));
        }
        // The chooser opens at the current folder whatever is chosen, even in rows where the
        // choice is refused.
        QCOMPARE(startSeen, before);
        if (changed) {
            QCOMPARE(path->toolTip(), answer);
            QCOMPARE(path->cursorPosition(), 0);
            QCOMPARE(CommonFun::getDataPath(), answer);
            // Puts the data path back so later rows start from the same folder.
            CommonFun::setDataPath(before);
        } else {
            QCOMPARE(path->toolTip(), before);
            QCOMPARE(CommonFun::getDataPath(), before);
        }
        // A refused row shows exactly one message; the other rows show none.
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void copyPutsTheSelectionOnTheClipboard()
    {
        SettingWidget w;
        w.show();
        auto *path = child<QLineEdit>(w, "pathLineEdit");
        path->setText(QStringLiteral("/home/clinic/VelmoraFiles"));
        // Selecting 6 characters from index 6 of "/home/clinic/VelmoraFiles" gives "clinic"; the
        // clipboard is set to other text first, so the copy has to replace it.
        path->setSelection(6, 6);
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        QTest::keySequence(path, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clinic"));
    }

    // A data folder whose name looks like markup is shown in the tool tip as it is named.
    void dataFolderToolTipShowsTheName()
    {
        const QString before = CommonFun::getDataPath();
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString folder = base.path() + QStringLiteral("/<b>clinic</b> & co");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(CommonFun::setDataPath(folder));
        {
            SettingWidget w;
            w.show();
            const QString tip = child<QLineEdit>(w, "pathLineEdit")->toolTip();
            // The tooltip is rendered the way Qt would show it, as rich text if it looks like
            // markup, so the check sees the displayed text, with tags and ampersand shown
            // literally.
            QTextDocument shown;
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            QCOMPARE(shown.toPlainText(), CommonFun::getDataPath());
            QVERIFY(shown.toPlainText().contains(QStringLiteral("<b>clinic</b> & co")));
        }
        CommonFun::setDataPath(before);
    }

    // A long data folder keeps its start and its own name; the middle gives way, the whole path
    // is the tooltip and is what a copy of the whole field gives.
    void longDataFolderShortenedInTheMiddle()
    {
        const QString before = CommonFun::getDataPath();
        const QString longPath = QStringLiteral("/srv/clinic-north/sleep-department/recordings-archive/2026/VelmoraFiles");
        QVERIFY(CommonFun::setDataPath(longPath));
        {
            SettingWidget w;
            w.show();
            auto *path = child<QLineEdit>(w, "pathLineEdit");
            const QString shown = path->text();
            QVERIFY2(shown.startsWith(QStringLiteral("/srv/")) && shown.endsWith(QStringLiteral("Files"))
                         && shown.contains(QChar(0x2026)),
                     qPrintable(shown));
            // The shortened text must fit within the field's content width.
            QVERIFY(path->fontMetrics().horizontalAdvance(shown) <= path->contentsRect().width());
            QCOMPARE(path->toolTip(), longPath);
            path->selectAll();
            // Copying the whole field gives the full path, not the shortened text.
            QTest::keySequence(path, QKeySequence::Copy);
            QCOMPARE(QApplication::clipboard()->text(), longPath);
        }
        CommonFun::setDataPath(before);
    }

    // ---- the password change ----

    void passwordPageOpensOnLeftPressOnly()
    {
        SettingWidget w;
        QTest::mousePress(child<QLabel>(w, "lblChangePassword"), Qt::RightButton);
        QCOMPARE(page(w), QStringLiteral("settingPage"));
        openPasswordPage(w);
        QCOMPARE(page(w), QStringLiteral("changePasswordPage"));
        QCOMPARE(child<QLabel>(w, "lblTip")->text(),
                 QObject::tr("rule: 6-20 bits, must be underlined, numeric or letters"));

        // Return keeps the typing; opening again starts afresh.
        typePasswords(w, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        QTest::mouseClick(child<QPushButton>(w, "changeCancelBtn"), Qt::LeftButton);
        QCOMPARE(page(w), QStringLiteral("settingPage"));
        QCOMPARE(child<QLineEdit>(w, "lineEditOldPW")->text(), QStringLiteral("a"));
        openPasswordPage(w);
        for (const char *name : {"lineEditOldPW", "lineEditNewPW", "lineEditAffirmPW"}) {
            QVERIFY(child<QLineEdit>(w, name)->text().isEmpty());
            QCOMPARE(child<QLineEdit>(w, name)->echoMode(), QLineEdit::Password);
        }
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("affirm");
        // The tip rows fail the page's own checks and must show that red tip with no request sent;
        // the empty-tip rows pass and are refused by the service for the wrong old password.
        QTest::addColumn<QString>("tip");   // empty: the request is sent

        const QString empty = QObject::tr("input content can not empty, please input again");
        const QString mismatch = QObject::tr("new password is inconsistent, please input again");
        const QString length = QObject::tr("new password length error, please reset");
        // Spaces alone count as empty, and the empty check comes first: here new and confirmation
        // differ, yet the empty tip is shown.
        QTest::newRow("old only spaces, before the comparison") << "   " << "abcdef" << "abcdeg" << empty;
        QTest::newRow("new empty") << "wrong-old" << "" << "abcdef" << empty;
        QTest::newRow("confirmation only spaces") << "wrong-old" << "abcdef" << "  " << empty;
        // A trailing space makes a mismatch, so the comparison uses the text as typed.
        QTest::newRow("differ in trailing spaces") << "wrong-old" << "abcdef" << "abcdef " << mismatch;
        // Lengths 6 to 20 are accepted; 5 and 21 give the length tip.
        QTest::newRow("five characters") << "wrong-old" << "abcde" << "abcde" << length;
        QTest::newRow("twenty-one characters") << "wrong-old" << QString(21, 'a') << QString(21, 'a') << length;
        QTest::newRow("six characters") << "wrong-old" << "abcdef" << "abcdef" << QString();
        QTest::newRow("twenty characters") << "wrong-old" << QString(20, 'a') << QString(20, 'a') << QString();
        // " abcdef " passes and is sent with its spaces, as the form-field checks below compare
        // the exact typed values.
        QTest::newRow("six letters with spaces around") << "wrong-old" << " abcdef " << " abcdef " << QString();
    }

    void passwordChecks()
    {
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, affirm);
        QFETCH(QString, tip);
        SettingWidget w;
        openPasswordPage(w);
        typePasswords(w, oldPw, newPw, affirm);
        QTest::mouseClick(child<QPushButton>(w, "changeOkBtn"), Qt::LeftButton);
        auto *label = child<QLabel>(w, "lblTip");
        if (!tip.isEmpty()) {
            QCOMPARE(label->text(), tip);
            QVERIFY(label->styleSheet().contains(QStringLiteral("#ff0000")));
            // A short wait gives any stray request time to arrive before the count of zero is
            // checked.
            QTest::qWait(100);
            QCOMPARE(fixture.countTo(kPasswordPath), 0);
            return;
        }
        // Sent as typed; the service refuses the wrong old password.
        QTRY_COMPARE(label->text(), QObject::tr("input error of original password, please input again"));
        // Each form field must carry exactly what was typed, and the new-password field keeps its
        // text after the refusal.
        const Params sent = formPairs(fixture.last(kPasswordPath).body);
        QCOMPARE(value(sent, QStringLiteral("oldPwd")), oldPw);
        QCOMPARE(value(sent, QStringLiteral("pwd")), newPw);
        QCOMPARE(value(sent, QStringLiteral("rePwd")), affirm);
        QCOMPARE(child<QLineEdit>(w, "lineEditNewPW")->text(), newPw);
    }

    // Every outcome is answered on the page, and no password reaches the log.
    void passwordAnswers_data()
    {
        // fault is a FaultKind, or one of three local cases: -1 a 200 success reply, -2 a 403
        // status reply, -3 an HTTP 401 from the endpoint.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("tip");
        const QString failed = QObject::tr("password change failed. Please try again");
        // Every row, including the accepted one, ends with the tip in red on the password page, as
        // the checks after the wait require.
        QTest::newRow("accepted") << -1 << QObject::tr("successful password modification");
        QTest::newRow("old password wrong (500)") << int(Refused500)
                                                  << QObject::tr("input error of original password, please input again");
        QTest::newRow("other status") << -2 << failed;
        QTest::newRow("HTTP 500") << int(Http500) << failed;
        QTest::newRow("not JSON") << int(NotJson) << failed;
        QTest::newRow("connection dropped") << int(Dropped) << failed;
        QTest::newRow("no answer in time") << int(TimedOut) << failed;
        QTest::newRow("sign-in no longer valid") << -3 << failed;
    }

    void passwordAnswers()
    {
        QFETCH(int, fault);
        QFETCH(QString, tip);
        if (fault == -1)
            fixture.server->injectFault(kPasswordPath, reply("{\"status\":200,\"msg\":\"success\"}"));
        else if (fault == -2)
            fixture.server->injectFault(kPasswordPath, reply("{\"status\":403,\"msg\":\"locked\"}"));
        else if (fault == -3)
            fixture.server->injectFault(kPasswordPath, httpStatus(401, "{\"error\":\"invalid_token\"}"));
        else
            fixture.inject(kPasswordPath, FaultKind(fault));
        // The token endpoint refuses as well, so the client cannot renew its sign-in and the
        // change fails.
        if (fault == -3)
            fixture.server->injectFault("/sleep/oauth/token", httpStatus(401, "{\"error\":\"invalid_grant\"}"));
        if (fault == int(TimedOut))
            HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);

        const QString oldPw = QStringLiteral("Old#Secret1");
        const QString newPw = QStringLiteral("New#Secret2");
        g_log.clear();
        // The capture runs from before the page opens until the tip appears; the log must not be
        // empty, and no line may contain either password.
        g_previousHandler = qInstallMessageHandler(captureLog);
        SettingWidget w;
        openPasswordPage(w);
        typePasswords(w, oldPw, newPw, newPw);
        QTest::mouseClick(child<QPushButton>(w, "changeOkBtn"), Qt::LeftButton);
        auto *label = child<QLabel>(w, "lblTip");
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), tip, 8000);
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(label->styleSheet().contains(QStringLiteral("#ff0000")));
        QCOMPARE(page(w), QStringLiteral("changePasswordPage"));
        QVERIFY(!g_log.isEmpty());
        for (const QString &line : qAsConst(g_log)) {
            QVERIFY2(!line.contains(oldPw), qPrintable(line));
            QVERIFY2(!line.contains(newPw), qPrintable(line));
        }
    }

    // A second click while the change is out sends nothing: a second request would be refused once
    // the first has changed the password, and the page would end on that refusal.
    void passwordClickedTwiceSendsOneRequest()
    {
        // A success and then a refusal delayed by 300 ms are queued; with the 600 ms wait below,
        // an answer to a second request would have time to change the tip.
        fixture.server->injectFault(kPasswordPath, reply("{\"status\":200,\"msg\":\"success\"}"));
        standin::Fault refused = reply("{\"status\":500,\"msg\":\"the old password is wrong\"}");
        refused.delayMs = 300;
        fixture.server->injectFault(kPasswordPath, refused);

        const QString newPw = QStringLiteral("New#Secret2");
        SettingWidget w;
        openPasswordPage(w);
        typePasswords(w, QStringLiteral("Old#Secret1"), newPw, newPw);
        auto *button = child<QPushButton>(w, "changeOkBtn");
        QTest::mouseClick(button, Qt::LeftButton);
        // The second click comes straight after the first, while the first request is still out.
        QTest::mouseClick(button, Qt::LeftButton);
        auto *label = child<QLabel>(w, "lblTip");
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QObject::tr("successful password modification"), 8000);
        // Longer than a second answer would take.
        QTest::qWait(600);
        QCOMPARE(fixture.countTo(kPasswordPath), 1);
        QCOMPARE(label->text(), QObject::tr("successful password modification"));
    }

    // Changes the demo account's real password on the service, then a fresh sign-in with the new
    // password must succeed; afterwards the service holds the new password.
    void passwordChangedOnTheService()
    {
        const QString oldPw = QString::fromLatin1(standin::demo::kPassword);
        const QString newPw = QStringLiteral("Changed_2026");
        SettingWidget w;
        openPasswordPage(w);
        typePasswords(w, oldPw, newPw, newPw);
        QTest::mouseClick(child<QPushButton>(w, "changeOkBtn"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(w, "lblTip")->text(), QObject::tr("successful password modification"));

        auto *login = new HttpLogin;
        QSignalSpy spy(login, &HttpLogin::signal_userLoginFinish);
        login->userLogin(QString::fromLatin1(standin::demo::kOrdinaryAccount), newPw, false);
        QVERIFY(spy.wait(5000));
        // A first argument of true means the sign-in succeeded.
        QVERIFY(spy.first().at(0).toBool());
    }
};

QTEST_MAIN(TstSettingWidget)
#include "tst_settingwidget.moc"
