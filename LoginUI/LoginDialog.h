#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include "LoginUI/MainWindowHooks.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class AccountListView;
class HttpLogin;
class LoginDialogForm;
class QModelIndex;

// The first window after start-up: signs a user in (password, or for a remembered account its
// refresh token), remembers accounts, signs in by itself one second after start for an auto-login
// account, switches the interface language, and after a sign-in hands over to the main window.
// It stays alive, hidden, for the whole run: a second start brings it (or the main window) to the
// front, and an account switch shows it again.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    // The text shown in the password box for a remembered account. It is never sent as a password.
    static const QString PasswordPlaceholder;

    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    // How to reach the main window after a sign-in; set once before the first sign-in.
    static void setMainWindowHooks(const MainWindowHooks &hooks);
    static MainWindowHooks mainWindowHooks();

    // Folder of the "qt_" and "nalo_" translation files ("Resources/Languages/" beside the
    // program unless set).
    static QString languagesDir();
    static void setLanguagesDir(const QString &dir);

    // The stored language value, and the application-state code, of a language-box entry.
    static QString languageValueOf(int index);
    static QString languageCodeOfIndex(int index);
    // The tip text for a tip code, and the tip code for a sign-in result code (-1: no tip).
    static QString tipText(int tipCode);
    static int tipForLoginCode(int loginCode);

    static QString encodeRefreshToken(const QString &token);
    static QString decodeRefreshToken(const QString &stored);

    bool isSignedIn() const;
    // True from a valid sign-in click until its result has arrived.
    bool isSigningIn() const;
    // True from a change of the account text until its saved choices have been looked up.
    bool isLookingUp() const { return m_lookupTimer.isActive(); }

public slots:
    void slot_btnLoginclicked();
    void slot_switchUser();
    void slot_minBtnClicked();
    void slot_closeBtnClicked();
    void slot_userLoginFinish(bool result, int code, QString accessToken, QString refreshToken);
    void slot_languageChanged(int index);
    void slot_loginByAccount();
    void slot_accountChanged(const QString &text);
    void slot_deleteAccount(QString account);
    void slot_listViewClicked(const QModelIndex &index);
    void slot_getCurtAccountInfo();
    void slot_settingStatusChanged(int state);
    void slot_hideLoginTip();
    void slot_passwordChanged(const QString &text);
    void slot_freshLoginingImage();
    // A later start of the program handed a text over; "Dovrane_ActiveWindow" brings us forward.
    void slot_handoverMessage(const QString &message);
    // Brings the dialog to the front while nobody is signed in, else the main window.
    void activateFromHandover();
    // The Escape key must not hide the only window of the run.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initLoginDialog();
    void initStyleSheets();
    void retranslateTexts();
    void initConnections();
    void showAccountList(bool show);
    void createAccountListView();
    QStringList filterAccounts(const QString &text) const;
    // Input tips go after two seconds; the failure of a sign-in the user asked for (or that ran
    // by itself at start) stays until the user types or tries again.
    void showLoginTip(int tipCode, bool untilNextAction = false);
    void clearFailureTip();
    void showRememberedState(bool autoLogin, bool rememberPassword);
    // The remembered choices and password placeholder of a saved account; nothing for another.
    void loadRememberedChoices(const QString &account);
    void endAttempt();
    // Empties the password box, placeholder included.
    void forgetPassword();
    void cancelSignIn();
    void openMainWindow(const QString &account);
    bool handleListKey(QKeyEvent *event);

    LoginDialogForm *ui;
    QPoint m_dragOffset;
    QStringList m_savedAccounts;
    AccountListView *m_accountList = nullptr;
    bool m_listShown = false;
    QTimer m_lookupTimer;
    QTimer *m_tipTimer = nullptr;
    bool m_failureTipShown = false;
    bool m_placeholderShown = false;
    QTimer m_animationTimer;
    int m_frameIndex = 0;
    bool m_signedIn = false;

    // The attempt in flight: the delayed send, the request, and the account it was sent for.
    QTimer m_sendTimer;
    QPointer<HttpLogin> m_pendingLogin;
    bool m_signingIn = false;
    QString m_sentAccount;
};

#endif // LOGINDIALOG_H
