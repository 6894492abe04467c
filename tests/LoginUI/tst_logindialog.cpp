// The login dialog against the stand-in service: sign-in with password and remembered sign-in,
// auto-login at the next start, every refusal to its tip, the remembered-account list, the language
// switch, the hand-over to the main window and the single-instance hand-over.
#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "LoginUI/AccountListView.h"
#include "LoginUI/LoginDialog.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"
#include "Shell/FramelessDrag.h"

#include "DemoData.h"
#include "StandinServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

// Stands in for the main window: what the dialog needs of it, and a record of what it was told.
class FakeMainWindow : public QWidget
{
    Q_OBJECT
public:
    // Set by the init hook to the signed-in account; the userName hook hands it back to the
    // dialog.
    QString userName;
    // Counts calls of the init hook; mainWindowPerUser expects 1 after the same user signs in
    // twice.
    int initCount = 0;

signals:
    // The tests emit this themselves to ask the dialog to come back for an account switch.
    void signal_switchAccount();
};

namespace {

// A QPointer, so it turns null when a test or the reset hook deletes the window; tests read null
// as "no main window was made".
QPointer<FakeMainWindow> g_mainWindow;
// Counts windows made by the instance and reset hooks; init() sets it back to zero for each test.
int g_mainWindowsCreated = 0;

// Builds the hooks the dialog calls in place of a real main window; each of them works on
// g_mainWindow.
MainWindowHooks fakeHooks()
{
    MainWindowHooks hooks;
    // Makes the window on the first call and returns that same window afterwards, so repeated
    // sign-ins of one user count one creation.
    hooks.instance = []() -> QWidget * {
        if (!g_mainWindow) {
            g_mainWindow = new FakeMainWindow;
            ++g_mainWindowsCreated;
        }
        return g_mainWindow;
    };
    // Deletes the current window and makes a new one each time; deleting a null QPointer does
    // nothing.
    hooks.reset = []() -> QWidget * {
        delete g_mainWindow;
        g_mainWindow = new FakeMainWindow;
        ++g_mainWindowsCreated;
        return g_mainWindow;
    };
    hooks.init = [](QWidget *w, const QString &name) {
        // The cast holds because every widget these hooks hand out is a FakeMainWindow.
        auto *window = static_cast<FakeMainWindow *>(w);
        window->userName = name;
        ++window->initCount;
    };
    hooks.show = [](QWidget *w, bool show) { w->setVisible(show); };
    hooks.userName = [](QWidget *w) { return static_cast<FakeMainWindow *>(w)->userName; };
    return hooks;
}

// Every sign-in request goes to this path; tokenRequests filters on it and faults are injected on
// it.
const QString kTokenPath = QStringLiteral("/sleep/oauth/token");
const QString kDemo = QString::fromLatin1(standin::demo::kOrdinaryAccount);
const QString kParent = QString::fromLatin1(standin::demo::kParentAccount);
const QString kChild1 = QString::fromLatin1(standin::demo::kChildAccount1);
const QString kPassword = QString::fromLatin1(standin::demo::kPassword);

} // namespace

class TestLoginDialog : public QObject
{
    Q_OBJECT

private:
    // Started once for the whole run; init() clears its faults and recorded requests before each
    // test.
    std::unique_ptr<standin::Server> m_server;
    // Replaced in init() for every test and handed to Platform as the documents location.
    std::unique_ptr<QTemporaryDir> m_documents;
    // Handed to CommonFun in initTestCase; languageSwitch reads the language code and the
    // translators back from it.
    AppState m_appState;

    // ---- access to the dialog's widgets ----
    template<typename T>
    static T *child(LoginDialog &d, const char *name)
    {
        // qFatal ends the run at once, so a renamed widget cannot leave later checks working on
        // nothing.
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    static QLineEdit *account(LoginDialog &d) { return child<QLineEdit>(d, "usrName"); }
    static QLineEdit *password(LoginDialog &d) { return child<QLineEdit>(d, "txtPwd"); }
    static QCheckBox *remember(LoginDialog &d) { return child<QCheckBox>(d, "ckRemMe"); }
    static QCheckBox *autoLogin(LoginDialog &d) { return child<QCheckBox>(d, "AutoLoginCheckBox"); }
    static QString tip(LoginDialog &d) { return child<QLabel>(d, "tipLab")->text(); }
    static bool onLoginPage(LoginDialog &d)
    {
        auto *stack = child<QStackedWidget>(d, "stackedWidget");
        return stack->currentWidget() == child<QWidget>(d, "loginPage");
    }
    static AccountListView *accountList(LoginDialog &d) { return d.findChild<AccountListView *>(); }

    // ---- what the server saw ----
    QList<standin::RecordedRequest> tokenRequests() const
    {
        // Keeps only requests to the token path, in the order the server recorded them.
        QList<standin::RecordedRequest> list;
        for (const auto &r : m_server->requests()) {
            if (QString::fromStdString(r.path) == kTokenPath)
                list << r;
        }
        return list;
    }
    static QString param(const standin::RecordedRequest &r, const char *name)
    {
        // Returns an empty string when the request lacks the field, so absent and empty compare
        // the same.
        auto it = r.params.find(name);
        return it == r.params.end() ? QString() : QString::fromStdString(it->second);
    }

    // Types the account as a user would (the lookup runs 100 ms later) and waits for the lookup.
    static void typeAccount(LoginDialog &d, const QString &text)
    {
        account(d)->setText(text);
        // The lookup is over once isLookingUp() is false; the 5 s limit only bounds a lookup that
        // never ends.
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLookingUp(), 5000);
    }

    // Clicks the login button and waits for the attempt to end.
    static void clickLogin(LoginDialog &d)
    {
        QTest::mouseClick(child<QPushButton>(d, "btnLogin"), Qt::LeftButton);
        // 12 s is longer than the 10 s network time-out set in init(), so even a timed-out attempt
        // ends inside this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!d.isSigningIn(), 12000);
    }

    // Signs an account in with its password and the given choices, as a first start would, so that
    // the database remembers it; the dialog is gone afterwards (the program ended).
    void signInOnce(const QString &name, bool rememberIt, bool autoLoginIt)
    {
        LoginDialog d;
        typeAccount(d, name);
        password(d)->setText(kPassword);
        remember(d)->setChecked(rememberIt);
        autoLogin(d)->setChecked(autoLoginIt);
        clickLogin(d);
        // On failure the tip text is printed as the reason.
        QVERIFY2(d.isSignedIn(), qPrintable(tip(d)));
        // Closing the database and deleting the window end this run, so the next LoginDialog reads
        // the account as a new start would.
        UsersInfoDB::closeDataBase();
        delete g_mainWindow;
    }

    // Saves an account row as an earlier sign-in at the given time would have left it.
    static void seedAccount(const QString &name, bool autoLoginIt, bool rememberIt, const QString &loginTime)
    {
        UsersInfoDB::initDataBase();
        CurrentUser::setAccount(name);
        CurrentUser::setToken(QStringLiteral("old-access"));
        // The refresh token goes through encodeRefreshToken before it is saved.
        CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(QStringLiteral("old-refresh")));
        CurrentUser::setAutoLogin(autoLoginIt);
        CurrentUser::setRememberPW(rememberIt);
        CurrentUser::setLoginTime(loginTime);
        QVERIFY(UsersInfoDB::saveUserInfo());
        UsersInfoDB::closeDataBase();
    }

    // Three remembered accounts, the child account signed in last, the parent account before it.
    static void seedThreeAccounts()
    {
        // Saved in order of login time: kDemo with auto-login, kParent with neither choice,
        // kChild1 with remember only and the latest time.
        seedAccount(kDemo, true, true, QStringLiteral("2026-03-01 08:00:00"));
        seedAccount(kParent, false, false, QStringLiteral("2026-03-02 08:00:00"));
        seedAccount(kChild1, false, true, QStringLiteral("2026-03-03 08:00:00"));
    }

    static void resetLoginState()
    {
        // Clears every CurrentUser field the tests set, so values from one test cannot reach the
        // next.
        CurrentUser::setAccount(QString());
        CurrentUser::setToken(QString());
        CurrentUser::setFreshToken(QString());
        CurrentUser::setLoginTime(QString());
        CurrentUser::setAutoLogin(false);
        CurrentUser::setRememberPW(false);
    }

    // The stored row of an account, read back through the database.
    static CurrentUser storedRow(const QString &name)
    {
        // Clearing first means whatever CurrentUser holds afterwards came from the database; the
        // tests read it through CurrentUser's static getters after this call.
        resetLoginState();
        return UsersInfoDB::getUserInfo(name);
    }

private slots:
    void initTestCase()
    {
        // Images are found by relative paths beside the program, as in an installed copy.
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        // Set before any dialog exists, since the dialogs of every test use this state.
        CommonFun::setAppState(&m_appState);
        m_server.reset(new standin::Server);
        QVERIFY(m_server->start());
        // Installed once; every LoginDialog in the run uses fakeHooks.
        LoginDialog::setMainWindowHooks(fakeHooks());
    }

    void init()
    {
        m_documents.reset(new QTemporaryDir);
        QVERIFY(m_documents->isValid());
        Platform::setDocumentsLocation(m_documents->path());
        // Resets the address, which the server-down row of refusals points elsewhere.
        ServerConfig::setBaseUrl(QString::fromStdString(m_server->baseUrl()));
        // timeout() lowers the limit to 300 ms; this puts it back for the next test.
        HttpLogin::setTimeoutMs(10000);
        m_server->clearFaults();
        m_server->clearRequests();
        resetLoginState();
        // Ends any window left from the previous test before counting starts again.
        delete g_mainWindow;
        g_mainWindowsCreated = 0;
    }

    void cleanup()
    {
        // Closes the database and ends the main window before the next init() replaces the
        // documents folder.
        UsersInfoDB::closeDataBase();
        delete g_mainWindow;
        Platform::setDocumentsLocation(QString());
    }

    void cleanupTestCase()
    {
        m_server.reset();
    }

    // ---- first start and remembered accounts ----

    void firstStartIsEmpty()
    {
        LoginDialog d;
        QVERIFY(account(d)->text().isEmpty());
        QVERIFY(password(d)->text().isEmpty());
        QVERIFY(!remember(d)->isChecked());
        QVERIFY(!autoLogin(d)->isChecked());
        // 1.3 s passes the one-second auto-login delay, so a start that wrongly tried to sign in
        // would leave a token request.
        QTest::qWait(1300);
        QCOMPARE(tokenRequests().size(), 0);
        QVERIFY(onLoginPage(d));
        // No AccountListView child exists before any lookup.
        QVERIFY(accountList(d) == nullptr);
    }

    void nextStart_data()
    {
        QTest::addColumn<bool>("rememberIt");
        QTest::addColumn<bool>("autoLoginIt");
        // True where the password box must hold LoginDialog::PasswordPlaceholder after the next
        // start, which is when the account was remembered.
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("auto-login") << true << true << true;
        QTest::newRow("remember only") << true << false << true;
        QTest::newRow("neither") << false << false << false;
    }

    void nextStart()
    {
        QFETCH(bool, rememberIt);
        QFETCH(bool, autoLoginIt);
        QFETCH(bool, placeholder);
        signInOnce(kDemo, rememberIt, autoLoginIt);
        // The first start has no stored sign-in and so uses the password grant.
        QCOMPARE(tokenRequests().size(), 1);
        QCOMPARE(param(tokenRequests().at(0), "grant_type"), QStringLiteral("password"));
        m_server->clearRequests();

        LoginDialog d;
        QCOMPARE(account(d)->text(), kDemo);
        QCOMPARE(remember(d)->isChecked(), rememberIt);
        QCOMPARE(autoLogin(d)->isChecked(), autoLoginIt);
        QCOMPARE(password(d)->text(), placeholder ? LoginDialog::PasswordPlaceholder : QString());

        if (!autoLoginIt) {
            // Past the one-second delay: without auto-login no request goes out.
            QTest::qWait(1300);
            QCOMPARE(tokenRequests().size(), 0);
            QVERIFY(!d.isSignedIn());
            return;
        }
        // One second after start the remembered sign-in is used, never the placeholder.
        QTRY_VERIFY_WITH_TIMEOUT(d.isSignedIn(), 5000);
        const auto requests = tokenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(param(requests.at(0), "grant_type"), QStringLiteral("refresh_token"));
        // The stored refresh token is sent, and the password field is absent.
        QVERIFY(!param(requests.at(0), "refresh_token").isEmpty());
        QVERIFY(param(requests.at(0), "password").isEmpty());
        QVERIFY(g_mainWindow && g_mainWindow->isVisible());
        QCOMPARE(g_mainWindow->userName, kDemo);
        QVERIFY(!d.isVisible());
        QCOMPARE(CurrentUser::getAccount(), kDemo);
        QVERIFY(!CurrentUser::getToken().isEmpty());

        // The rotated refresh token was stored: the start after that signs in by itself again.
        UsersInfoDB::closeDataBase();
        delete g_mainWindow;
        m_server->clearRequests();
        LoginDialog again;
        // A second refresh_token sign-in working shows the second start saved a usable refresh
        // token.
        QTRY_VERIFY_WITH_TIMEOUT(again.isSignedIn(), 5000);
        QCOMPARE(param(tokenRequests().value(0), "grant_type"), QStringLiteral("refresh_token"));
    }

    void signInStoresTheAccount()
    {
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        autoLogin(d)->setChecked(true);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        const auto requests = tokenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(param(requests.at(0), "username"), kDemo);
        QCOMPARE(param(requests.at(0), "password"), kPassword);

        const QString access = CurrentUser::getToken();
        const CurrentUser row = storedRow(kDemo);
        // Only the effect on CurrentUser is used; the returned row is ignored.
        Q_UNUSED(row);
        QCOMPARE(CurrentUser::getAccount(), kDemo);
        QCOMPARE(CurrentUser::getToken(), access);
        QVERIFY(CurrentUser::isAutoLogin());
        // Ticking auto-login also ticked remember (see checkBoxCoupling), so both flags were
        // saved.
        QVERIFY(CurrentUser::isRememberPW());
        QVERIFY(!CurrentUser::getFreshToken().isEmpty());
        QVERIFY(QDateTime::fromString(CurrentUser::getLoginTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        QCOMPARE(UsersInfoDB::getAccounts(), QStringList{kDemo});
    }

    // ---- refusals ----

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<int>("faultStatus");
        QTest::addColumn<QString>("faultBody");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("expectedTip");
        QTest::addColumn<bool>("serverDown");
        // Status 0 with no drop injects no fault: these two refusals are the server's own answers.
        QTest::newRow("unknown account") << "nobody.here" << kPassword << 0 << "" << false << "accountNoExist" << false;
        QTest::newRow("wrong password") << kDemo << "not-the-password" << 0 << "" << false << "passwordError" << false;
        // A 401 with invalid_token asks for the password again; any other refusal, even a 401
        // without an error field, gives the general tip.
        QTest::newRow("refresh token refused")
            << kDemo << kPassword << 401 << R"({"error":"invalid_token"})" << false << "loginDateInputPassword" << false;
        QTest::newRow("other refusal")
            << kDemo << kPassword << 400 << R"({"error":"invalid_scope"})" << false << "abnormalLoginTryLater" << false;
        QTest::newRow("refusal without error")
            << kDemo << kPassword << 401 << "{}" << false << "abnormalLoginTryLater" << false;
        QTest::newRow("server error") << kDemo << kPassword << 500 << "oops" << false << "abnormalLoginTryLater" << false;
        QTest::newRow("connection dropped") << kDemo << kPassword << 0 << "" << true << "abnormalLoginTryLater" << false;
        QTest::newRow("server down") << kDemo << kPassword << 0 << "" << false << "abnormalLoginTryLater" << true;
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, secret);
        QFETCH(int, faultStatus);
        QFETCH(QString, faultBody);
        QFETCH(bool, drop);
        QFETCH(QString, expectedTip);
        QFETCH(bool, serverDown);

        if (serverDown) {
            // A port bound and then closed again has no listener, so the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        LoginDialog d;
        typeAccount(d, name);
        password(d)->setText(secret);
        if (faultStatus || drop) {
            standin::Fault fault;
            fault.httpStatus = faultStatus;
            fault.body = faultBody.toStdString();
            fault.drop = drop;
            // A connection closed without an answer is tried again by the network layer.
            fault.times = drop ? 4 : 1;
            m_server->injectFault(kTokenPath.toStdString(), fault);
        }
        clickLogin(d);
        // Each failure ends on its own tip.
        QCOMPARE(tip(d), expectedTip);
        QVERIFY(!d.isSignedIn());
        QVERIFY(onLoginPage(d));
        // No main window was ever made.
        QVERIFY(g_mainWindow == nullptr);
        // The account stays, the refused password does not; nothing was stored, and the dialog is
        // usable again.
        QCOMPARE(account(d)->text(), name);
        QCOMPARE(password(d)->text(), QString());
        QVERIFY(CurrentUser::getToken().isEmpty());
        QVERIFY(UsersInfoDB::getAccounts().isEmpty());

        // The same dialog must still sign in afterwards: the faults and the address are restored
        // first.
        m_server->clearFaults();
        ServerConfig::setBaseUrl(QString::fromStdString(m_server->baseUrl()));
        password(d)->setText(kPassword);
        // typeAccount can change the password box when the account changes (see the "no change"
        // note in placeholderIsNeverSentAsPassword), so the password is set again after it.
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
    }

    void timeout()
    {
        HttpLogin::setTimeoutMs(300);
        standin::Fault slow;
        // A 1.5 s delay against a 300 ms limit forces the time-out.
        slow.delayMs = 1500;
        m_server->injectFault(kTokenPath.toStdString(), slow);
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        clickLogin(d);
        QCOMPARE(tip(d), QStringLiteral("loginTimeout"));
        QVERIFY(onLoginPage(d));
        // The late reply brings nothing after the time-out.
        QTest::qWait(1600);
        QVERIFY(!d.isSignedIn());
        QVERIFY(g_mainWindow == nullptr);
    }

    // The failure of a sign-in stays until the user acts: a failed automatic sign-in at start must
    // still be explained when the user looks. Input tips still go after two seconds.
    void failureTipStaysUntilTheNextAction_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expectedTip");
        QTest::addColumn<bool>("stays");
        QTest::newRow("refused sign-in") << "not-the-password" << "passwordError" << true;
        QTest::newRow("service unreachable") << "*unreachable*" << "abnormalLoginTryLater" << true;
        QTest::newRow("missing password") << "" << "inputPassword" << false;
    }

    void failureTipStaysUntilTheNextAction()
    {
        QFETCH(QString, secret);
        QFETCH(QString, expectedTip);
        QFETCH(bool, stays);
        // The marker is swapped for the real password, and a 503 on the token path makes the
        // service fail.
        if (secret == "*unreachable*") {
            standin::Fault down;
            down.httpStatus = 503;
            down.body = "unavailable";
            m_server->injectFault(kTokenPath.toStdString(), down);
            secret = kPassword;
        }
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(secret);
        // The slot is called directly in place of a button click.
        d.slot_btnLoginclicked();
        QTRY_VERIFY(!d.isSigningIn());
        QCOMPARE(tip(d), expectedTip);
        // 2.3 s is past the two-second life of input tips, so only the sign-in failures are still
        // shown.
        QTest::qWait(2300);
        QCOMPARE(tip(d), stays ? expectedTip : QString());
        // Typing is the next action.
        QTest::keyClick(password(d), Qt::Key_A);
        QCOMPARE(tip(d), QString());
    }

    void storedSignInNoLongerValid()
    {
        // Remember only: the next dialog shows the placeholder and does not sign in by itself.
        signInOnce(kDemo, true, false);
        // The stored refresh token was used up elsewhere: the server no longer knows it.
        UsersInfoDB::initDataBase();
        // Loads the row into CurrentUser, replaces only its refresh token and saves it back.
        storedRow(kDemo);
        CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(QStringLiteral("used-up-token")));
        QVERIFY(UsersInfoDB::saveUserInfo());
        UsersInfoDB::closeDataBase();
        m_server->clearRequests();

        LoginDialog d;
        QCOMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);
        clickLogin(d);
        // The replaced token is what was sent.
        QCOMPARE(param(tokenRequests().value(0), "refresh_token"), QStringLiteral("used-up-token"));
        QCOMPARE(tip(d), QStringLiteral("loginDateInputPassword"));
        QVERIFY(!d.isSignedIn());
    }

    // ---- input checks ----

    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("secret");
        // Where the attempt is made: "" a click on the button, else the box that takes the key.
        QTest::addColumn<QString>("keyBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expectedTip");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no account") << "" << kPassword << "" << 0 << "inputAccount" << "usrName";
        QTest::newRow("no password") << kDemo << "" << "" << 0 << "inputPassword" << "txtPwd";
        QTest::newRow("neither") << "" << "" << "" << 0 << "inputAccountAndPassword" << "usrName";
        // Whitespace alone counts as no input, for the password as for the account.
        QTest::newRow("blank password") << kDemo << "   " << "" << 0 << "inputPassword" << "txtPwd";
        QTest::newRow("blank account") << "  " << kPassword << "" << 0 << "inputAccount" << "usrName";
        QTest::newRow("Enter, no password") << kDemo << "" << "usrName" << int(Qt::Key_Return) << "inputPassword"
                                            << "txtPwd";
        QTest::newRow("Enter, neither") << "" << "" << "usrName" << int(Qt::Key_Return) << "inputAccountAndPassword"
                                        << "usrName";
        // Keypad Enter acts like Return.
        QTest::newRow("keypad Enter in the empty password box")
            << kDemo << "" << "txtPwd" << int(Qt::Key_Enter) << "inputPassword" << "txtPwd";
    }

    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, secret);
        QFETCH(QString, keyBox);
        QFETCH(int, key);
        QFETCH(QString, expectedTip);
        QFETCH(QString, focused);

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        typeAccount(d, name);
        password(d)->setText(secret);
        if (!keyBox.isEmpty()) {
            // The window is activated so setFocus and the key reach the chosen box.
            d.activateWindow();
            QLineEdit *box = child<QLineEdit>(d, qPrintable(keyBox));
            box->setFocus();
            QTest::keyClick(box, Qt::Key(key));
        } else {
            QTest::mouseClick(child<QPushButton>(d, "btnLogin"), Qt::LeftButton);
        }
        QCOMPARE(tip(d), expectedTip);
        QVERIFY(!d.isSigningIn());
        QVERIFY(onLoginPage(d));
        // 250 ms covers the 100 ms a request waits after a click, so one sent by mistake would be
        // recorded.
        QTest::qWait(250);
        QCOMPARE(tokenRequests().size(), 0);
        // Focus is checked only when the application has a focus widget at all.
        if (QApplication::focusWidget())
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void tipGoesAfterTwoSeconds()
    {
        LoginDialog d;
        d.slot_btnLoginclicked();
        QCOMPARE(tip(d), QStringLiteral("inputAccountAndPassword"));
        QTest::qWait(1500);
        // A new tip starts the two seconds again.
        d.slot_btnLoginclicked();
        QTest::qWait(1000);
        QCOMPARE(tip(d), QStringLiteral("inputAccountAndPassword"));
        QTRY_VERIFY_WITH_TIMEOUT(tip(d).isEmpty(), 2000);
    }

    void fieldsEmptiedBeforeSending()
    {
        // The fields are read again when the request goes out, 100 ms after the click.
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        QTest::mouseClick(child<QPushButton>(d, "btnLogin"), Qt::LeftButton);
        QVERIFY(d.isSigningIn());
        // Cleared within the 100 ms before sending, so the delayed check finds no password and
        // sends nothing.
        password(d)->clear();
        QTRY_VERIFY(!d.isSigningIn());
        QCOMPARE(tip(d), QStringLiteral("inputPassword"));
        QVERIFY(onLoginPage(d));
        QTest::qWait(200);
        QCOMPARE(tokenRequests().size(), 0);
    }

    void placeholderIsNeverSentAsPassword_data()
    {
        QTest::addColumn<bool>("storedToken");
        QTest::addColumn<QString>("typedAccount");
        QTest::addColumn<QString>("expectedTip");
        // The account box was changed to an account that was never saved; leaving the password box
        // puts the placeholder back.
        QTest::newRow("unsaved account") << true << kParent << "inputPassword";
        // A remembered account without a stored sign-in.
        QTest::newRow("saved account without token") << false << kDemo << "loginDateInputPassword";
    }

    void placeholderIsNeverSentAsPassword()
    {
        QFETCH(bool, storedToken);
        QFETCH(QString, typedAccount);
        QFETCH(QString, expectedTip);

        // Remember only, so the next dialog holds the placeholder and a stored refresh token.
        signInOnce(kDemo, true, false);
        if (!storedToken) {
            // Removes the stored refresh token, leaving a remembered account without a stored
            // sign-in.
            UsersInfoDB::initDataBase();
            storedRow(kDemo);
            CurrentUser::setFreshToken(QString());
            QVERIFY(UsersInfoDB::saveUserInfo());
            UsersInfoDB::closeDataBase();
        }
        m_server->clearRequests();

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);
        // kDemo is already in the box from its stored row; only a different account is typed.
        if (typedAccount != kDemo)
            typeAccount(d, typedAccount);
        // Through the password box and out again: the placeholder comes back.
        d.activateWindow();
        password(d)->setFocus();
        QTRY_VERIFY(password(d)->hasFocus());
        // Entering the password box empties the placeholder.
        QVERIFY(password(d)->text().isEmpty());
        account(d)->setFocus();
        QTRY_COMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);

        clickLogin(d);
        // Nothing goes out: the placeholder is not sent as a password, and no refresh grant is
        // made.
        QCOMPARE(tokenRequests().size(), 0);
        QCOMPARE(tip(d), expectedTip);
        QVERIFY(password(d)->text().isEmpty());
        QVERIFY(onLoginPage(d));
        QVERIFY(!d.isSignedIn());

        // Typing the password now uses the password grant.
        password(d)->setText(kPassword);
        typeAccount(d, account(d)->text()); // no change: the password stays
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        QCOMPARE(param(tokenRequests().value(0), "grant_type"), QStringLiteral("password"));
    }

    void typedPasswordUsesPasswordGrant()
    {
        signInOnce(kDemo, true, false);
        m_server->clearRequests();
        LoginDialog d;
        QCOMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        const auto requests = tokenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(param(requests.at(0), "grant_type"), QStringLiteral("password"));
        QCOMPARE(param(requests.at(0), "password"), kPassword);
    }

    void replyWithoutRefreshTokenKeepsTheRemembered()
    {
        // Auto-login, so the next dialog signs in by itself with the stored refresh token.
        signInOnce(kDemo, true, true);
        UsersInfoDB::initDataBase();
        const QString remembered = storedRow(kDemo).getFreshToken();
        QVERIFY(!remembered.isEmpty());
        UsersInfoDB::closeDataBase();

        standin::Fault noRefresh;
        noRefresh.httpStatus = 200;
        // A successful answer that carries no refresh_token.
        noRefresh.body = R"({"access_token":"fresh-access","token_type":"bearer","expires_in":7200})";
        m_server->injectFault(kTokenPath.toStdString(), noRefresh);

        LoginDialog d;
        QTRY_VERIFY_WITH_TIMEOUT(d.isSignedIn(), 5000);
        QCOMPARE(CurrentUser::getToken(), QStringLiteral("fresh-access"));
        // The remembered refresh token stays both in CurrentUser and in the stored row.
        QCOMPARE(CurrentUser::getFreshToken(), remembered);
        QCOMPARE(storedRow(kDemo).getFreshToken(), remembered);
    }

    // ---- one attempt at a time ----

    void closingDuringSignInLeavesNoLateResult_data()
    {
        QTest::addColumn<int>("closeAfterMs");
        // 30 ms is inside the 100 ms before the request goes out; 250 ms falls within the 600 ms
        // server delay.
        QTest::newRow("before the request goes out") << 30;
        QTest::newRow("while the request runs") << 250;
    }

    void closingDuringSignInLeavesNoLateResult()
    {
        QFETCH(int, closeAfterMs);
        standin::Fault slow;
        slow.delayMs = 600;
        m_server->injectFault(kTokenPath.toStdString(), slow);

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        QTest::mouseClick(child<QPushButton>(d, "btnLogin"), Qt::LeftButton);
        QVERIFY(d.isSigningIn());
        QTest::qWait(closeAfterMs);
        QTest::mouseClick(child<QPushButton>(d, "closeBtn"), Qt::LeftButton);
        // The attempt ends at once, without waiting for the server.
        QVERIFY(!d.isSigningIn());
        QVERIFY(onLoginPage(d));

        // 1 s outlasts the 600 ms delay, so the late reply has arrived and must have been ignored.
        QTest::qWait(1000);
        QVERIFY(!d.isSignedIn());
        QVERIFY(g_mainWindow == nullptr);
        QVERIFY(CurrentUser::getToken().isEmpty());
        QVERIFY(UsersInfoDB::getAccounts().isEmpty());
        QVERIFY(tip(d).isEmpty());
    }

    void closingTheWindowEndsLikeTheCloseButton()
    {
        standin::Fault slow;
        slow.delayMs = 500;
        m_server->injectFault(kTokenPath.toStdString(), slow);
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        QTest::mouseClick(child<QPushButton>(d, "btnLogin"), Qt::LeftButton);
        QTest::qWait(200);
        // d.close() takes the same way as the close button: the reply due after 500 ms brings
        // nothing.
        d.close();
        QTest::qWait(800);
        QVERIFY(!d.isSignedIn());
        QVERIFY(g_mainWindow == nullptr);
        // Escape does not hide the only window of the run.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
    }

    void secondClickWhileSigningInIsIgnored()
    {
        standin::Fault slow;
        slow.delayMs = 300;
        m_server->injectFault(kTokenPath.toStdString(), slow);
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        d.slot_btnLoginclicked();
        QTest::qWait(150);
        // These calls fall within the 300 ms server delay and are ignored: one request, one
        // window.
        d.slot_btnLoginclicked();
        d.slot_btnLoginclicked();
        QTRY_VERIFY_WITH_TIMEOUT(d.isSignedIn(), 5000);
        QTest::qWait(300);
        QCOMPARE(tokenRequests().size(), 1);
        QCOMPARE(g_mainWindowsCreated, 1);
    }

    // ---- account box, list and options ----

    void accountLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("listVisible");
        QTest::addColumn<QStringList>("rows");
        // "demo." matches all three accounts, listed with the latest login first: kChild1,
        // kParent, kDemo.
        QTest::newRow("part of three") << "demo." << true << QStringList{kChild1, kParent, kDemo};
        QTest::newRow("part of one") << "clin" << true << QStringList{kDemo};
        // A name that matches only itself keeps one row but hides the list.
        QTest::newRow("a whole name that matches only itself") << kDemo << false << QStringList{kDemo};
        // Matching is case-sensitive, so upper case finds nothing.
        QTest::newRow("case matters") << "DEMO" << false << QStringList();
        QTest::newRow("nothing matches") << "zzz" << false << QStringList();
    }

    void accountLookup()
    {
        QFETCH(QString, typed);
        QFETCH(bool, listVisible);
        QFETCH(QStringList, rows);
        seedThreeAccounts();

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(account(d)->text(), kChild1); // the latest sign-in first
        typeAccount(d, typed);
        AccountListView *list = accountList(d);
        QCOMPARE(list && list->isVisible(), listVisible);
        if (!rows.isEmpty()) {
            QVERIFY(list);
            QStringList shown;
            for (int i = 0; i < list->rowCount(); ++i)
                shown << list->itemModel()->item(i)->data(AccountListView::AccountRole).toString();
            QCOMPARE(shown, rows);
        }
        if (listVisible) {
            // Right under the whole account field and as wide as it.
            QWidget *field = child<QWidget>(d, "accountWidget");
            // (Within the window frame the offscreen platform adds.)
            const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
            // Up to 4 pixels of difference in total are allowed for the window frame.
            QVERIFY2((list->pos() - under).manhattanLength() <= 4,
                     qPrintable(QString("list at %1,%2, field's corner at %3,%4")
                                    .arg(list->pos().x()).arg(list->pos().y()).arg(under.x()).arg(under.y())));
            QCOMPARE(list->width(), field->width());
        }
        if (typed == kDemo) {
            // The exact name loads its choices: auto-login shows the placeholder.
            QVERIFY(autoLogin(d)->isChecked());
            QVERIFY(remember(d)->isChecked());
            QCOMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);
        }
    }

    void choosingFromTheList_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("autoLoginChecked");
        QTest::addColumn<bool>("rememberChecked");
        QTest::addColumn<QString>("passwordText");
        QTest::addColumn<bool>("refusedFirst");   // a sign-in of the account with a wrong password before
        // A remembered account comes with its remembered password, as at start.
        QTest::newRow("auto-login account") << kDemo << true << true << LoginDialog::PasswordPlaceholder << false;
        QTest::newRow("remember-only account") << kChild1 << false << true << LoginDialog::PasswordPlaceholder
                                               << false;
        QTest::newRow("plain account") << kParent << false << false << QString() << false;
        QTest::newRow("remembered account after a refused sign-in")
            << kChild1 << false << true << LoginDialog::PasswordPlaceholder << true;
        QTest::newRow("plain account after a refused sign-in") << kParent << false << false << QString() << true;
    }

    void choosingFromTheList()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, autoLoginChecked);
        QFETCH(bool, rememberChecked);
        QFETCH(QString, passwordText);
        QFETCH(bool, refusedFirst);

        // kDemo signs in for real, so its refresh token works for the auto-login sign-in below;
        // the other two are only saved rows.
        signInOnce(kDemo, true, true);
        seedAccount(kParent, false, false, QStringLiteral("2026-03-02 08:00:00"));
        seedAccount(kChild1, false, true, QStringLiteral("2026-03-03 08:00:00"));
        m_server->clearRequests();

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (refusedFirst) {
            typeAccount(d, chosen);
            password(d)->setText(QStringLiteral("not-the-password"));
            clickLogin(d);
            QCOMPARE(tip(d), QStringLiteral("passwordError"));
            QCOMPARE(password(d)->text(), QString());
            // The list opens from its button with the accounts of the last lookup, the chosen one
            // among them and already in the box.
            QTest::mouseClick(child<QPushButton>(d, "btnShowAccount"), Qt::LeftButton);
        } else {
            // An empty account matches every remembered account.
            typeAccount(d, QString());
        }
        AccountListView *list = accountList(d);
        QVERIFY(list && list->isVisible());
        // The full count is known only when the list came from the empty lookup.
        if (!refusedFirst)
            QCOMPARE(list->rowCount(), 3);
        int row = -1;
        for (int i = 0; i < list->rowCount(); ++i) {
            if (list->itemModel()->item(i)->data(AccountListView::AccountRole).toString() == chosen)
                row = i;
        }
        QVERIFY(row >= 0);
        const QRect rect = list->visualRect(list->itemModel()->index(row, 0));
        // A click on a row chooses it and closes the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QVERIFY(!list->isVisible());
        QCOMPARE(account(d)->text(), chosen);
        // The chosen account is looked up, which loads its choices and password box.
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLookingUp(), 5000);
        QCOMPARE(autoLogin(d)->isChecked(), autoLoginChecked);
        QCOMPARE(remember(d)->isChecked(), rememberChecked);
        QCOMPARE(password(d)->text(), passwordText);

        if (autoLoginChecked) {
            // The login button now signs in with the remembered sign-in.
            clickLogin(d);
            QVERIFY(d.isSignedIn());
            QCOMPARE(param(tokenRequests().value(0), "grant_type"), QStringLiteral("refresh_token"));
        }
    }

    void arrowButtonTogglesTheList()
    {
        // Two accounts without remember, so neither shows a placeholder.
        signInOnce(kDemo, false, false);
        signInOnce(kParent, false, false);
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *arrow = child<QPushButton>(d, "btnShowAccount");
        QTest::mouseClick(arrow, Qt::LeftButton);
        AccountListView *list = accountList(d);
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->width(), child<QWidget>(d, "accountWidget")->width());
        // A second click on the arrow hides the list.
        QTest::mouseClick(arrow, Qt::LeftButton);
        QVERIFY(!list->isVisible());
    }

    void enterInTheListPicksTheAccount()
    {
        signInOnce(kDemo, false, false);
        signInOnce(kParent, false, false);
        m_server->clearRequests();
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        typeAccount(d, QStringLiteral("demo"));
        AccountListView *list = accountList(d);
        QVERIFY(list && list->isVisible());
        // Down moves from the first row, current when the list opens, to the second.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        const QString expected = list->currentIndex().data(AccountListView::AccountRole).toString();
        // Return only chooses: no request follows within 300 ms.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(account(d)->text(), expected);
        QVERIFY(!list->isVisible());
        QTest::qWait(300);
        QCOMPARE(tokenRequests().size(), 0);
        QVERIFY(onLoginPage(d));

        // Any other key goes on typing in the account box.
        typeAccount(d, QStringLiteral("demo"));
        QVERIFY(list->isVisible());
        // The period key is passed on to the account box.
        QTest::keyClick(list, Qt::Key_Period);
        QCOMPARE(account(d)->text(), QStringLiteral("demo."));
    }

    void deletingAnAccount_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("accountAfter");
        QTest::addColumn<bool>("rememberAfter");
        // Deleting kChild1, the account shown, brings in the next latest, kParent, with remember
        // unticked.
        QTest::newRow("the account shown") << kChild1 << kParent << false;
        // Deleting another account leaves kChild1 in the box with its remember choice.
        QTest::newRow("another account") << kDemo << kChild1 << true;
    }

    void deletingAnAccount()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, accountAfter);
        QFETCH(bool, rememberAfter);
        seedThreeAccounts();

        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(child<QPushButton>(d, "btnShowAccount"), Qt::LeftButton);
        AccountListView *list = accountList(d);
        QVERIFY(list && list->isVisible());
        int row = -1;
        for (int i = 0; i < list->rowCount(); ++i) {
            if (list->itemModel()->item(i)->data(AccountListView::AccountRole).toString() == deleted)
                row = i;
        }
        QVERIFY(row >= 0);
        // The mouse over the row highlights it and paints its delete icon; a click on it deletes.
        const QRect rowRect = list->visualRect(list->itemModel()->index(row, 0));
        QTest::mouseMove(list->viewport(), rowRect.center());
        QTRY_COMPARE(list->currentIndex().row(), row);
        // Painting makes the highlighted row record its delete area.
        list->grab();
        const QRect icon = list->itemModel()->item(row)->data(AccountListView::DeleteRectRole).toRect();
        QVERIFY(!icon.isNull());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());

        QCOMPARE(list->rowCount(), 2);
        QVERIFY(!UsersInfoDB::getAccounts().contains(deleted));
        QCOMPARE(UsersInfoDB::getAccounts().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLookingUp(), 5000);
        QCOMPARE(account(d)->text(), accountAfter);
        QCOMPARE(remember(d)->isChecked(), rememberAfter);
        // Neither account left in the box has auto-login.
        QVERIFY(!autoLogin(d)->isChecked());
    }

    void deletingTheLastAccountClosesTheList()
    {
        signInOnce(kDemo, true, false);
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(child<QPushButton>(d, "btnShowAccount"), Qt::LeftButton);
        AccountListView *list = accountList(d);
        QVERIFY(list && list->isVisible());
        // Sets the current row directly in place of hovering.
        list->setCurrentIndex(list->itemModel()->index(0, 0));
        list->grab();
        const QRect icon = list->itemModel()->item(0)->data(AccountListView::DeleteRectRole).toRect();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
        QVERIFY(!list->isVisible());
        QVERIFY(UsersInfoDB::getAccounts().isEmpty());
        // With no account left the box and the remember choice are emptied.
        QVERIFY(account(d)->text().isEmpty());
        QVERIFY(!remember(d)->isChecked());
    }

    void checkBoxCoupling_data()
    {
        QTest::addColumn<bool>("rememberBefore");
        QTest::addColumn<bool>("autoBefore");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("rememberAfter");
        QTest::addColumn<bool>("autoAfter");
        QTest::newRow("ticking auto-login ticks remember") << false << false << "AutoLoginCheckBox" << true << true;
        QTest::newRow("unticking remember unticks auto-login") << true << true << "ckRemMe" << false << false;
        QTest::newRow("unticking auto-login keeps remember") << true << true << "AutoLoginCheckBox" << true << false;
        QTest::newRow("ticking remember alone") << false << false << "ckRemMe" << true << false;
    }

    void checkBoxCoupling()
    {
        QFETCH(bool, rememberBefore);
        QFETCH(bool, autoBefore);
        QFETCH(QString, clicked);
        QFETCH(bool, rememberAfter);
        QFETCH(bool, autoAfter);
        LoginDialog d;
        remember(d)->setChecked(rememberBefore);
        autoLogin(d)->setChecked(autoBefore);
        // click() emits clicked as well as toggled, as a user's click does; the setChecked calls
        // above only set the starting state.
        d.findChild<QCheckBox *>(clicked)->click();
        QCOMPARE(remember(d)->isChecked(), rememberAfter);
        QCOMPARE(autoLogin(d)->isChecked(), autoAfter);
    }

    // The dialog moves with the left button held after a press on it, never below the screen's
    // available height, and (unlike the other frameless windows) also to the screen's corner.
    void dragWithMouse_data()
    {
        // The press is 3 pixels into the dialog; the cursor then moves to `moveTo`, counted from
        // the dialog's corner at the press.
        QTest::addColumn<QPoint>("moveTo");
        QTest::addColumn<bool>("leftHeld");
        QTest::addColumn<QPoint>("expected");
        const int bottom = FramelessDrag::availableHeight();
        // Press at (3,3) and move to (33,23): the cursor moved by (30,20), so the corner goes from
        // (100,100) to (130,120).
        QTest::newRow("follows the cursor") << QPoint(33, 23) << true << QPoint(130, 120);
        QTest::newRow("no button held: stays") << QPoint(33, 23) << false << QPoint(100, 100);
        // The cursor far below the screen stops the corner at availableHeight().
        QTest::newRow("not below the screen") << QPoint(33, bottom + 500) << true << QPoint(130, bottom);
        // A move of (-100,-100) from the press reaches exactly (0,0).
        QTest::newRow("to the screen's corner") << QPoint(-97, -97) << true << QPoint(0, 0);
    }

    void dragWithMouse()
    {
        QFETCH(QPoint, moveTo);
        QFETCH(bool, leftHeld);
        QFETCH(QPoint, expected);
        LoginDialog d;
        d.show();
        d.move(100, 100);
        const QPoint corner = d.pos();
        QCOMPARE(corner, QPoint(100, 100));
        // The global point is the corner plus the local point, as a real press there would give.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), corner + QPoint(3, 3), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d, &press);
        // A move event carries no button of its own; the held buttons decide whether it drags.
        QMouseEvent move(QEvent::MouseMove, moveTo, corner + moveTo, Qt::NoButton,
                         leftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton),
                         Qt::NoModifier);
        QApplication::sendEvent(&d, &move);
        QCOMPARE(d.pos(), expected);
    }

    void loadingAnimation()
    {
        if (!QFileInfo::exists(QStringLiteral("Resources/Images/Login/logining_1.png")))
            QSKIP("the loading frames are not beside the program");
        LoginDialog d;
        QLabel *label = child<QLabel>(d, "loadingLab");
        // Each expected frame is loaded and scaled as the label needs, so whole images are
        // compared.
        auto frame = [&](int n) {
            return QPixmap(QStringLiteral("Resources/Images/Login/logining_%1.png").arg(n))
                .scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .toImage();
        };
        auto shown = [&]() { return label->pixmap(Qt::ReturnByValue).toImage(); };
        // Six frames, then back to the first.
        const QList<int> expected{1, 2, 3, 4, 5, 6, 1, 2};
        for (int n : expected) {
            d.slot_freshLoginingImage();
            QCOMPARE(shown(), frame(n));
        }
        // A finished attempt starts the next one again at frame 1.
        typeAccount(d, kDemo);
        password(d)->setText(QStringLiteral("not-the-password"));
        clickLogin(d);
        // After the refused attempt the next frame is the first again.
        d.slot_freshLoginingImage();
        QCOMPARE(shown(), frame(1));
    }

    // ---- language ----

    void languageSwitch_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("loginText");
        // Box index, value stored in the settings file, code in AppState and the login button's
        // text, for each language.
        QTest::newRow("english") << 2 << "uk" << "en" << "Sign in";
        QTest::newRow("traditional Chinese") << 1 << "zh_TW" << "tw" << QString::fromUtf8("登錄");
        QTest::newRow("simplified Chinese") << 0 << "zh_CN" << "zh" << QString::fromUtf8("登录");
    }

    void languageSwitch()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, loginText);

        const QString lrelease = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
        if (!QFileInfo::exists(lrelease))
            QSKIP("lrelease is not installed");
        // Tiny translation files of our own, one per language.
        QTemporaryDir languages;
        const QStringList values{QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("uk")};
        const QStringList words{QString::fromUtf8("登录"), QString::fromUtf8("登錄"), QStringLiteral("Sign in")};
        for (int i = 0; i < values.size(); ++i) {
            const QString ts = languages.filePath(QStringLiteral("nalo_%1.ts").arg(values.at(i)));
            QFile file(ts);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One message "login" in the QObject context is enough to see the button's text
            // change.
            file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">"
                                      "<context><name>QObject</name><message><source>login</source>"
                                      "<translation>%1</translation></message></context></TS>")
                           .arg(words.at(i))
                           .toUtf8());
            file.close();
            QProcess process;
            process.start(lrelease, {QStringLiteral("-silent"), ts, QStringLiteral("-qm"),
                                     languages.filePath(QStringLiteral("nalo_%1.qm").arg(values.at(i)))});
            QVERIFY(process.waitForFinished(20000));
            QCOMPARE(process.exitCode(), 0);
        }
        LoginDialog::setLanguagesDir(languages.path());

        // A translator installed before (as start-up does) is replaced, not stacked.
        auto *old = new QTranslator;
        QCoreApplication::installTranslator(old);
        m_appState.setTranslators({old});
        QPointer<QTranslator> oldGuard(old);

        {
            LoginDialog d;
            auto *box = child<QComboBox>(d, "languageBox");
            // Leave the chosen entry first so that choosing it is a change.
            if (box->currentIndex() == index) {
                QSignalBlocker block(box);
                box->setCurrentIndex((index + 1) % 3);
            }
            box->setCurrentIndex(index);
            // The language change reaches the widgets through the event loop.
            QTRY_COMPARE(child<QPushButton>(d, "btnLogin")->text(), loginText);
            QCOMPARE(m_appState.getLanguageCode(), code);
            // The earlier translator is gone from the list and freed, which the QPointer becomes
            // null to show.
            QCOMPARE(m_appState.getTranslators().size(), 2);
            QVERIFY2(oldGuard.isNull(), "the earlier translator is removed and freed");
            QSettings settings(CommonFun::getSettingFilePath(), QSettings::IniFormat);
            // The settings are read as UTF-8, as stored.
            settings.setIniCodec("UTF-8");
            QCOMPARE(settings.value(QStringLiteral("Lanaguage/CurrentLanaguage")).toString(), stored);
        }
        {
            // The next start selects the stored language without switching again.
            LoginDialog again;
            QCOMPARE(child<QComboBox>(again, "languageBox")->currentIndex(), index);
        }
        // Removes and frees the translators, so later tests see untranslated text.
        for (QTranslator *t : m_appState.getTranslators()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        m_appState.setTranslators({});
        LoginDialog::setLanguagesDir(QString());
    }

    // ---- main window and hand-over ----

    void mainWindowPerUser()
    {
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        // QPointer, to see below whether the reset hook deleted this window.
        QPointer<FakeMainWindow> first = g_mainWindow;
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->initCount, 1);

        // Switch back: the dialog shows, the main window hides.
        emit first->signal_switchAccount();
        QVERIFY(d.isVisible());
        QVERIFY(!first->isVisible());
        QVERIFY(!d.isSignedIn());
        QVERIFY(onLoginPage(d));

        // The same user again: the same main window, not initialised again.
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        // The same user keeps the same window, without a second init.
        QCOMPARE(g_mainWindow.data(), first.data());
        QCOMPARE(first->initCount, 1);
        QVERIFY(first->isVisible());
        QCOMPARE(g_mainWindowsCreated, 1);

        // Another user: a new main window, which leads back to the dialog too.
        emit first->signal_switchAccount();
        typeAccount(d, kParent);
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        // Another user goes through the reset hook, which deleted the first window.
        QVERIFY(first.isNull());
        QVERIFY(g_mainWindow);
        QCOMPARE(g_mainWindow->userName, kParent);
        QCOMPARE(g_mainWindowsCreated, 2);
        emit g_mainWindow->signal_switchAccount();
        QVERIFY(d.isVisible());
        QVERIFY(!d.isSignedIn());
    }

    void switchBackShowsPlaceholderWhenRemembered()
    {
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        remember(d)->setChecked(true);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        emit g_mainWindow->signal_switchAccount();
        // Remember was ticked, so the account comes back with the placeholder.
        QCOMPARE(password(d)->text(), LoginDialog::PasswordPlaceholder);
        m_server->clearRequests();
        // The newly remembered account signs in again with its refresh token.
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        QCOMPARE(param(tokenRequests().value(0), "grant_type"), QStringLiteral("refresh_token"));
    }

    // The dialog stays alive, hidden, for the whole session: a typed password does not stay in it
    // after it signed in. A remembered account keeps the placeholder, which is no password.
    void passwordGoesWithTheSignIn_data()
    {
        QTest::addColumn<bool>("rememberIt");
        QTest::newRow("not remembered") << false;
        QTest::newRow("remembered") << true;
    }

    void passwordGoesWithTheSignIn()
    {
        QFETCH(bool, rememberIt);
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        remember(d)->setChecked(rememberIt);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        QVERIFY(!d.isVisible());
        // The typed password is gone once signed in; only a remembered account keeps the
        // placeholder.
        QCOMPARE(password(d)->text(), rememberIt ? LoginDialog::PasswordPlaceholder : QString());
    }

    // Whoever sits down at the dialog after a user never signs in with that user's password: not
    // after an account switch, not after the refused attempt of another account.
    void passwordDoesNotOutliveItsUser_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("switch after a password sign-in") << "switch";
        QTest::newRow("switch back after another account's sign-in") << "switch twice";
        QTest::newRow("refused sign-in of another account after a switch") << "refused";
    }

    void passwordDoesNotOutliveItsUser()
    {
        QFETCH(QString, route);
        LoginDialog d;
        typeAccount(d, kDemo);
        password(d)->setText(kPassword);
        clickLogin(d);
        QVERIFY(d.isSignedIn());
        emit g_mainWindow->signal_switchAccount();

        if (route == QLatin1String("switch twice")) {
            typeAccount(d, kParent);
            password(d)->setText(kPassword);
            clickLogin(d);
            QVERIFY(d.isSignedIn());
            emit g_mainWindow->signal_switchAccount();
        } else if (route == QLatin1String("refused")) {
            typeAccount(d, kParent);
            password(d)->setText(QStringLiteral("not-the-password"));
            clickLogin(d);
            QCOMPARE(tip(d), QStringLiteral("passwordError"));
            QCOMPARE(account(d)->text(), kParent);
        }
        QVERIFY(d.isVisible());
        // Each route leaves the password box empty.
        QCOMPARE(password(d)->text(), QString());

        // The next person presses sign-in without typing a password: nothing is sent.
        m_server->clearRequests();
        clickLogin(d);
        QVERIFY(!d.isSignedIn());
        QCOMPARE(tip(d), QStringLiteral("inputPassword"));
        QVERIFY(tokenRequests().isEmpty());
    }

    void handover_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("raised");
        // Only this exact text brings a window up, whether or not someone is signed in.
        QTest::newRow("nobody signed in") << false << "Dovrane_ActiveWindow" << true;
        QTest::newRow("signed in") << true << "Dovrane_ActiveWindow" << true;
        QTest::newRow("another text") << false << "something else" << false;
    }

    void handover()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        QFETCH(bool, raised);
        LoginDialog d;
        if (signedIn) {
            typeAccount(d, kDemo);
            password(d)->setText(kPassword);
            clickLogin(d);
            QVERIFY(d.isSignedIn());
            // Signed in, the main window is the one to bring up, so it is minimised.
            g_mainWindow->showMinimized();
        } else {
            d.showMinimized();
        }
        QWidget *target = signedIn ? static_cast<QWidget *>(g_mainWindow.data()) : &d;
        QVERIFY(target->isMinimized());
        // The slot is called directly with the text another instance would send.
        d.slot_handoverMessage(message);
        QCOMPARE(!target->isMinimized() && target->isVisible(), raised);
        if (signedIn)
            QVERIFY(!d.isVisible());
    }
};

QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
