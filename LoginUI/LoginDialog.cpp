/*
 * Drives the sign-in window: it fills the account box from the local user database, offers
 * matching remembered accounts in a popup list, and sends one login request at a time. A
 * successful request saves the account and hands control to the main window through the hooks set
 * with setMainWindowHooks. A click shows the loading page and starts a 100 ms single-shot send
 * timer. The send slot reads the fields again, swaps the password placeholder for the stored
 * refresh token, and starts an HttpLogin whose answer is accepted only from the request in flight.
 * m_placeholderShown records that the password box shows the placeholder rather than typed text,
 * and each path that fills or empties the box keeps it in step. A language switch replaces the
 * installed translators, and the texts are retranslated when the change arrives.
 */
#include "LoginUI/LoginDialog.h"

#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "LoginUI/AccountListView.h"
#include "LoginUI/LoginDialogForm.h"
#include "NetWork/HttpLogin.h"
#include "Shell/FramelessDrag.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTranslator>
#include <QWindow>

// Shown in the password box for an account whose sign-in is remembered. While m_placeholderShown
// is set, slot_loginByAccount sends the stored refresh token instead of this text.
const QString LoginDialog::PasswordPlaceholder = QStringLiteral("wwwwww");

namespace {

// Function-local statics hold the hooks and the languages folder shared by all dialogs; they are
// built on first use.
MainWindowHooks &hooksStore()
{
    static MainWindowHooks hooks;
    return hooks;
}

QString &languagesDirStore()
{
    static QString dir;
    return dir;
}

// Tip codes of the tip line.
enum Tip {
    TipNone = 0,
    TipInputAccount = 1,
    TipInputPassword = 2,
    TipInputAccountAndPassword = 3,
    TipAccountNoExist = 4,
    TipPasswordError = 5,
    TipLoginTimeout = 6,
    TipAbnormalLogin = 7,
    TipSignInExpired = 8,
};

const char *const kLoginImages = "Resources/Images/Login/";

bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Static helpers

void LoginDialog::setMainWindowHooks(const MainWindowHooks &hooks)
{
    // The hooks are copied into the shared store, and every use reads them from there at call
    // time, so hooks set after the dialog exists still take effect.
    hooksStore() = hooks;
}

MainWindowHooks LoginDialog::mainWindowHooks()
{
    return hooksStore();
}

QString LoginDialog::languagesDir()
{
    // An unset folder falls back to Resources/Languages/ next to the executable.
    const QString &dir = languagesDirStore();
    if (!dir.isEmpty())
        return dir;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Languages/");
}

void LoginDialog::setLanguagesDir(const QString &dir)
{
    // A slash is added unless the folder is empty or already ends in one, so that the folder plus
    // a file name forms a path: "lang" becomes "lang/".
    languagesDirStore() = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Maps a language box index to the stored language value, in the order the box gets in
// retranslateTexts. Index 0 and any unknown index give the default.
QString LoginDialog::languageValueOf(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("zh_TW");
    case 2:
        return QStringLiteral("uk");
    default:
        return QStringLiteral("zh_CN");
    }
}

// Same index order as languageValueOf; gives the code handed to the application state.
QString LoginDialog::languageCodeOfIndex(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("tw");
    case 2:
        return QStringLiteral("en");
    default:
        return QStringLiteral("zh");
    }
}

QString LoginDialog::tipText(int tipCode)
{
    // TipNone gives an empty text, which blanks the tip line. Any unknown code falls through to
    // the abnormal-login text, as TipAbnormalLogin does.
    switch (tipCode) {
    case TipNone:
        return QString();
    case TipInputAccount:
        return QObject::tr("inputAccount");
    case TipInputPassword:
        return QObject::tr("inputPassword");
    case TipInputAccountAndPassword:
        return QObject::tr("inputAccountAndPassword");
    case TipAccountNoExist:
        return QObject::tr("accountNoExist");
    case TipPasswordError:
        return QObject::tr("passwordError");
    case TipLoginTimeout:
        return QObject::tr("loginTimeout");
    case TipSignInExpired:
        return QObject::tr("loginDateInputPassword");
    case TipAbnormalLogin:
    default:
        return QObject::tr("abnormalLoginTryLater");
    }
}

// Codes 4 and 5 share one tip. Any other code gives -1, for which slot_userLoginFinish shows no
// tip at all.
int LoginDialog::tipForLoginCode(int loginCode)
{
    switch (loginCode) {
    case 1:
        return TipAccountNoExist;
    case 2:
        return TipPasswordError;
    case 3:
        return TipSignInExpired;
    case 4:
    case 5:
        return TipAbnormalLogin;
    case 6:
        return TipLoginTimeout;
    default:
        return -1;
    }
}

QString LoginDialog::encodeRefreshToken(const QString &token)
{
    return CurrentUser::encodeRefreshToken(token);
}

QString LoginDialog::decodeRefreshToken(const QString &stored)
{
    return CurrentUser::decodeRefreshToken(stored);
}

// ---------------------------------------------------------------------------------------------
// Construction

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent), ui(new LoginDialogForm)
{
    // Order matters. initLoginDialog sets the language box and the account box before
    // initConnections runs, so neither change reaches its slot. initConnections also needs
    // m_tipTimer, which initLoginDialog creates.
    ui->setupUi(this);

    setWindowIcon(QIcon(QStringLiteral("Resources/Images/Login/logo.png")));
    setWindowTitle(QObject::tr("Orindel"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    m_lookupTimer.setInterval(100);
    m_animationTimer.setInterval(200);
    // The send waits for one 100 ms single shot after each accepted click.
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setInterval(100);

    initStyleSheets();
    retranslateTexts();
    initLoginDialog();
    initConnections();
    scaleWidget(this);
}

LoginDialog::~LoginDialog()
{
    // Any request in flight is dropped first, so its answer cannot reach a dialog being destroyed.
    // The tip timer was created without a parent and is deleted here.
    cancelSignIn();
    delete m_tipTimer;
    delete ui;
}

void LoginDialog::initStyleSheets()
{
    const QString images = QString::fromLatin1(kLoginImages);
    setStyleSheet(QStringLiteral(
        "QWidget#backWidget{background-color:#ffffff;border:1px solid #2EB5ED;}"
        "QWidget#headerWidget{background-color:#2EB5ED;border:none;}"
        "QWidget#loginPage,QWidget#loadingPage{background-color:#ffffff;}"));
    ui->titleNameLab->setStyleSheet(QStringLiteral(
        "QLabel{color:#ffffff;font-size:19px;font-family:'Microsoft YaHei';}"));
    QFont titleFont = ui->titleNameLab->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    titleFont.setWordSpacing(5.0);
    ui->titleNameLab->setFont(titleFont);

    ui->minBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(Resources/Images/MainWindow/min.png);border:none;}"));
    ui->closeBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(Resources/Images/MainWindow/close.png);border:none;}"));

    // The combo box gets a styled delegate, so its popup items are drawn by the item rules of the
    // style sheet set next.
    ui->languageBox->setItemDelegate(new QStyledItemDelegate(ui->languageBox));
    ui->languageBox->setStyleSheet(QStringLiteral(
        "QComboBox{border:1px solid #cccccc;border-radius:2px;padding-left:8px;font-size:14px;"
        "color:#333333;background-color:#ffffff;font-family:'Microsoft YaHei';}"
        "QComboBox::drop-down{width:18px;border:none;subcontrol-origin:padding;subcontrol-position:right center;}"
        "QComboBox::down-arrow{image:url(%1arrow_down.png);width:12px;height:12px;}"
        "QComboBox::down-arrow:on{image:url(%1arrow_up.png);}"
        "QComboBox QAbstractItemView{border:1px solid #cccccc;background-color:#ffffff;outline:0px;}"
        "QComboBox QAbstractItemView::item{height:26px;font-size:14px;color:#333333;}"
        "QComboBox QAbstractItemView::item:selected{background-color:#e8f4fc;color:#333333;}")
                                        .arg(images));

    // One frame rule serves both input frames. %1 is filled with each frame's object name, so the
    // rule matches that frame only and not the widgets inside it.
    const QString frame = QStringLiteral(
        "QWidget#%1{background-color:#ffffff;border:1px solid #999999;border-radius:2px;}"
        "QWidget#%1:hover{border:1px solid #1583DD;}");
    ui->accountWidget->setStyleSheet(frame.arg(QStringLiteral("accountWidget")));
    ui->passwordWidget->setStyleSheet(frame.arg(QStringLiteral("passwordWidget")));
    const QString edit = QStringLiteral(
        "QLineEdit{border:none;background:transparent;font-size:16px;font-family:'Microsoft YaHei';"
        "color:#333333;}");
    ui->usrName->setStyleSheet(edit);
    ui->txtPwd->setStyleSheet(edit);
    ui->btnShowAccount->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    ui->btnPwShow->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    ui->btnShowAccount->setIcon(QIcon(images + QStringLiteral("arrow_down.png")));
    ui->btnShowAccount->setIconSize(scaleSize(16, 16));
    ui->btnShowAccount->setCursor(Qt::PointingHandCursor);

    const QString checkBox = QStringLiteral(
        "QCheckBox{font-size:12px;color:rgb(101, 101, 101);font-family:'Microsoft YaHei';spacing:5px;}"
        "QCheckBox::indicator{width:13px;height:13px;}"
        "QCheckBox::indicator:unchecked{border-image:url(%1checkbox.png) 0 39 0 0;}"
        "QCheckBox::indicator:unchecked:hover{border-image:url(%1checkbox.png) 0 26 0 13;}"
        "QCheckBox::indicator:unchecked:pressed{border-image:url(%1checkbox.png) 0 13 0 26;}"
        "QCheckBox::indicator:checked{border-image:url(%1checkbox.png) 0 0 0 39;}")
                                    .arg(images);
    ui->AutoLoginCheckBox->setStyleSheet(checkBox);
    ui->ckRemMe->setStyleSheet(checkBox);

    ui->tipLab->setStyleSheet(QStringLiteral(
        "QLabel{color:#ee2323;font-size:14px;font-family:'Microsoft YaHei';}"));
    ui->btnLogin->setStyleSheet(QStringLiteral(
        "QPushButton{color:#ffffff;font-size:18px;font-family:'Microsoft YaHei';"
        "background-color:#009edf;border-radius:5px;border:none;}"
        "QPushButton:hover{background-color:#0a94cf;}"
        "QPushButton:pressed{background-color:#0785bb;}"));
    ui->lblLogining->setStyleSheet(QStringLiteral(
        "QLabel{color:#999999;font-size:12px;font-family:'Microsoft YaHei';}"));
    ui->companyNameLab->setStyleSheet(QStringLiteral(
        "QLabel{color:#666666;font-size:12px;font-family:'Microsoft YaHei';}"));

    ui->lblHeaderImage->setPixmap(
        scaledPixmap(images + QStringLiteral("duskrest.png"), QSize(81, 60)));
}

// Runs at start and on each language change. On the first run the box has no items, so they are
// added; on later runs they are renamed in place.
void LoginDialog::retranslateTexts()
{
    setWindowTitle(QObject::tr("Orindel"));
    ui->titleNameLab->setText(QObject::tr("Orindel"));
    ui->AutoLoginCheckBox->setText(QObject::tr("autoLogin"));
    ui->ckRemMe->setText(QObject::tr("rememberPassword"));
    ui->companyNameLab->setText(QObject::tr("Velmora sleep and ECG monitoring service"));
    ui->btnLogin->setText(QObject::tr("login"));
    ui->usrName->setPlaceholderText(QObject::tr("account"));
    ui->txtPwd->setPlaceholderText(QObject::tr("password"));
    ui->lblLogining->setText(QObject::tr("logining"));

    const QStringList languages{QObject::tr("simpleChinese"), QObject::tr("traditionalChinese"),
                                QObject::tr("english")};
    // The box's signals are blocked, so adding or renaming items never reaches
    // slot_languageChanged.
    QSignalBlocker blocker(ui->languageBox);
    for (int i = 0; i < languages.size(); ++i) {
        if (i < ui->languageBox->count())
            ui->languageBox->setItemText(i, languages.at(i));
        else
            ui->languageBox->addItem(languages.at(i));
    }
}

void LoginDialog::initLoginDialog()
{
    activateWindow();
    ui->usrName->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(ui->usrName);
    ui->usrName->setFocus();

    // m_tipTimer gets no parent here; the destructor deletes it.
    m_accountList = nullptr;
    m_listShown = false;
    m_placeholderShown = false;
    m_frameIndex = 0;
    m_signedIn = false;
    m_dragOffset = QPoint();
    m_tipTimer = new QTimer;
    m_tipTimer->setInterval(2000);

    // The dialog filters the arrow button and both fields. eventFilter uses this for the
    // placeholder, for Enter and for opening and closing the list.
    ui->btnShowAccount->installEventFilter(this);
    ui->usrName->installEventFilter(this);
    ui->txtPwd->installEventFilter(this);

    // The language the program runs in: the stored one, or on a first start the system's.
    const QString language = CommonFun::getCurrentLanguage();
    // Any stored value other than the two matched here selects index 0.
    if (language == QLatin1String("zh_TW"))
        ui->languageBox->setCurrentIndex(1);
    else if (language == QLatin1String("uk"))
        ui->languageBox->setCurrentIndex(2);
    else
        ui->languageBox->setCurrentIndex(0);

    if (!UsersInfoDB::initDataBase())
        qWarning() << Q_FUNC_INFO << "the local database could not be opened";

    ui->btnForgetPwd->hide();
    ui->stackedWidget->setCurrentWidget(ui->loginPage);
    ui->tipLab->clear();

    const QString images = QString::fromLatin1(kLoginImages);
    ui->lblAccount->setPixmap(scaledPixmap(images + QStringLiteral("account_normal.png"), QSize(16, 16)));
    ui->lblPassword->setPixmap(scaledPixmap(images + QStringLiteral("lock_normal.png"), QSize(16, 16)));
    ui->usrName->setTextMargins(10, 0, 0, 0);
    ui->txtPwd->setTextMargins(10, 0, 0, 0);
    ui->txtPwd->setEchoMode(QLineEdit::Password);
    ui->txtPwd->setAttribute(Qt::WA_InputMethodEnabled, false);

    m_savedAccounts = UsersInfoDB::getAccounts();
    bool autoLogin = false;
    // The first entry of m_savedAccounts is loaded into CurrentUser and shown with its remembered
    // choices; the box stays empty when nothing is saved.
    if (!m_savedAccounts.isEmpty()) {
        UsersInfoDB::getUserInfo(m_savedAccounts.first());
        ui->usrName->setText(CurrentUser::getAccount());
        autoLogin = CurrentUser::isAutoLogin();
        showRememberedState(autoLogin, CurrentUser::isRememberPW());
    }

    ui->usrName->clearFocus();

    // Auto-login fires one second later through the same slot as the button, so the field checks
    // and the one-attempt guard still apply.
    if (autoLogin)
        QTimer::singleShot(1000, this, &LoginDialog::slot_btnLoginclicked);
}

void LoginDialog::showRememberedState(bool autoLogin, bool rememberPassword)
{
    // Auto-login implies a remembered password: both boxes are checked and the placeholder fills
    // the password box.
    if (autoLogin) {
        ui->AutoLoginCheckBox->setChecked(true);
        ui->ckRemMe->setChecked(true);
        m_placeholderShown = true;
        ui->txtPwd->setText(PasswordPlaceholder);
        return;
    }
    ui->AutoLoginCheckBox->setChecked(false);
    if (rememberPassword) {
        ui->ckRemMe->setChecked(true);
        m_placeholderShown = true;
        ui->txtPwd->setText(PasswordPlaceholder);
    } else {
        ui->ckRemMe->setChecked(false);
        // A placeholder left from another account never stands for this one.
        if (m_placeholderShown) {
            m_placeholderShown = false;
            ui->txtPwd->clear();
        }
    }
}

void LoginDialog::loadRememberedChoices(const QString &account)
{
    // A name that is not saved changes nothing, so typing an unknown account keeps the current
    // boxes as they are.
    if (!m_savedAccounts.contains(account))
        return;
    UsersInfoDB::getUserInfo(account);
    showRememberedState(CurrentUser::isAutoLogin(), CurrentUser::isRememberPW());
}

void LoginDialog::initConnections()
{
    connect(ui->btnLogin, SIGNAL(clicked()), this, SLOT(slot_btnLoginclicked()));
    connect(ui->minBtn, SIGNAL(clicked()), this, SLOT(slot_minBtnClicked()));
    connect(ui->closeBtn, SIGNAL(clicked()), this, SLOT(slot_closeBtnClicked()));
    connect(ui->languageBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_languageChanged(int)));
    connect(&m_sendTimer, SIGNAL(timeout()), this, SLOT(slot_loginByAccount()));
    connect(ui->usrName, SIGNAL(textChanged(const QString &)), this, SLOT(slot_accountChanged(const QString &)));
    connect(&m_lookupTimer, SIGNAL(timeout()), this, SLOT(slot_getCurtAccountInfo()));
    connect(ui->ckRemMe, SIGNAL(stateChanged(int)), this, SLOT(slot_settingStatusChanged(int)));
    connect(ui->AutoLoginCheckBox, SIGNAL(stateChanged(int)), this, SLOT(slot_settingStatusChanged(int)));
    connect(m_tipTimer, SIGNAL(timeout()), this, SLOT(slot_hideLoginTip()));
    connect(ui->txtPwd, SIGNAL(textChanged(const QString &)), this, SLOT(slot_passwordChanged(const QString &)));
    connect(&m_animationTimer, SIGNAL(timeout()), this, SLOT(slot_freshLoginingImage()));
}

// ---------------------------------------------------------------------------------------------
// State

bool LoginDialog::isSignedIn() const
{
    return m_signedIn;
}

bool LoginDialog::isSigningIn() const
{
    return m_signingIn;
}

QStringList LoginDialog::filterAccounts(const QString &text) const
{
    // Empty text offers every saved account. Otherwise the match is a case-sensitive substring
    // test, so "ab" matches "xabc" but not "AB1".
    if (text.isEmpty())
        return m_savedAccounts;
    QStringList matches;
    for (const QString &account : m_savedAccounts) {
        if (account.contains(text, Qt::CaseSensitive))
            matches << account;
    }
    return matches;
}

// ---------------------------------------------------------------------------------------------
// Tips and animation

void LoginDialog::showLoginTip(int tipCode, bool untilNextAction)
{
    // A tip kept until the next action waits for clearFailureTip. Any other tip is cleared by the
    // timer after two seconds. The running timer is stopped first, so an earlier timeout cannot
    // clear the new tip.
    ui->tipLab->setText(tipText(tipCode));
    if (m_tipTimer->isActive())
        m_tipTimer->stop();
    m_failureTipShown = untilNextAction;
    if (!untilNextAction)
        m_tipTimer->start(2000);
}

void LoginDialog::clearFailureTip()
{
    // Only a tip kept until the next action is cleared here; a timed tip is left to its timer.
    if (!m_failureTipShown)
        return;
    m_failureTipShown = false;
    ui->tipLab->clear();
}

void LoginDialog::slot_hideLoginTip()
{
    m_tipTimer->stop();
    m_failureTipShown = false;
    ui->tipLab->clear();
}

void LoginDialog::slot_freshLoginingImage()
{
    // Frames run 1 to 6. endAttempt resets the index to 0, which the first tick turns into 1;
    // after frame 6 the index is 7 and wraps back to 1.
    if (m_frameIndex <= 0 || m_frameIndex > 6)
        m_frameIndex = 1;
    const QString path = QString::fromLatin1(kLoginImages) + QStringLiteral("logining_%1.png").arg(m_frameIndex);
    // The loading label is 90 x 90 before scaling.
    ui->loadingLab->setPixmap(scaledPixmap(path, QSize(90, 90)));
    ++m_frameIndex;
}

// ---------------------------------------------------------------------------------------------
// Sign-in

void LoginDialog::slot_btnLoginclicked()
{
    // One attempt at a time: the auto-login shot, the button and Enter may all ask at once.
    if (m_signingIn || m_signedIn)
        return;
    // A tip kept from the last failure goes as soon as a new attempt is asked for.
    clearFailureTip();
    const QString account = ui->usrName->text().trimmed();
    const QString password = ui->txtPwd->text().trimmed();
    // Both fields are trimmed first, so a field holding only spaces counts as empty.
    if (account.isEmpty() && !password.isEmpty()) {
        ui->usrName->setFocus();
        showLoginTip(TipInputAccount);
    } else if (!account.isEmpty() && password.isEmpty()) {
        ui->txtPwd->setFocus();
        showLoginTip(TipInputPassword);
    } else if (account.isEmpty() && password.isEmpty()) {
        ui->usrName->setFocus();
        showLoginTip(TipInputAccountAndPassword);
    } else {
        // m_signingIn is set before the timers start, so a second click, an Enter or the
        // auto-login shot inside the 100 ms is refused by the guard above.
        m_signingIn = true;
        showAccountList(false);
        ui->stackedWidget->setCurrentWidget(ui->loadingPage);
        if (m_animationTimer.isActive())
            m_animationTimer.stop();
        m_animationTimer.start(200);
        m_sendTimer.start(100);
    }
}

void LoginDialog::slot_loginByAccount()
{
    // A timeout that arrives after endAttempt or cancelSignIn does nothing.
    if (!m_signingIn)
        return;
    const QString account = ui->usrName->text().trimmed();
    const QString password = ui->txtPwd->text().trimmed();

    // The fields may have changed since the click: check them again before anything is sent.
    if (account.isEmpty() || password.isEmpty()) {
        endAttempt();
        if (account.isEmpty()) {
            ui->usrName->setFocus();
            showLoginTip(password.isEmpty() ? TipInputAccountAndPassword : TipInputAccount);
        } else {
            ui->txtPwd->setFocus();
            showLoginTip(TipInputPassword);
        }
        return;
    }

    QString secret = password;
    bool byRefreshToken = false;
    if (m_placeholderShown && password == PasswordPlaceholder) {
        // The placeholder stands for a remembered sign-in; it is never a password.
        QString token;
        // Only a saved account can have a stored token. The stored value is decoded before it is
        // sent.
        if (m_savedAccounts.contains(account)) {
            UsersInfoDB::getUserInfo(account);
            token = decodeRefreshToken(CurrentUser::getFreshToken());
        }
        // With no token the attempt ends on the login page with the placeholder gone. A saved
        // account gets the expired tip, kept until the next action; an unsaved one gets the timed
        // password tip.
        if (token.isEmpty()) {
            const bool saved = m_savedAccounts.contains(account);
            endAttempt();
            m_placeholderShown = false;
            ui->txtPwd->clear();
            ui->txtPwd->setFocus();
            showLoginTip(saved ? TipSignInExpired : TipInputPassword, saved);
            return;
        }
        secret = token;
        byRefreshToken = true;
    }

    // The request has no parent. m_pendingLogin tracks it, so cancelSignIn can delete it and
    // slot_userLoginFinish can ignore answers from other senders.
    auto *login = new HttpLogin(nullptr);
    connect(login, SIGNAL(signal_userLoginFinish(bool, int, QString, QString)), this,
            SLOT(slot_userLoginFinish(bool, int, QString, QString)));
    m_pendingLogin = login;
    // The name actually sent is kept, because the box can change before the answer arrives.
    m_sentAccount = account;
    login->userLogin(account, secret, byRefreshToken);
}

void LoginDialog::slot_userLoginFinish(bool result, int code, QString accessToken, QString refreshToken)
{
    // Only the answer of the attempt in flight counts.
    if (!m_pendingLogin || sender() != m_pendingLogin.data())
        return;
    m_pendingLogin.clear();

    qDebug().noquote() << Q_FUNC_INFO
                       << QStringLiteral("user login, result: %1, code: %2")
                              .arg(result ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(code);

    const QString account = m_sentAccount;
    // A success counts only while both the box and the sent account are non-empty. Otherwise the
    // attempt simply ends, with no tip.
    if (result && !ui->usrName->text().trimmed().isEmpty() && !account.isEmpty()) {
        // A reply without a refresh token keeps the one remembered for this account.
        QString storedRefresh = encodeRefreshToken(refreshToken);
        // An empty token keeps the value stored for the account. That value is already encoded, so
        // it is saved unchanged; for an unsaved account nothing is stored.
        if (refreshToken.isEmpty()) {
            storedRefresh.clear();
            if (m_savedAccounts.contains(account)) {
                UsersInfoDB::getUserInfo(account);
                storedRefresh = CurrentUser::getFreshToken();
            }
        }
        // CurrentUser is filled field by field and then written by saveUserInfo. A failed save is
        // only logged, and the sign-in goes on.
        CurrentUser::setAccount(account);
        CurrentUser::setToken(accessToken);
        CurrentUser::setFreshToken(storedRefresh);
        CurrentUser::setAutoLogin(ui->AutoLoginCheckBox->isChecked());
        CurrentUser::setRememberPW(ui->ckRemMe->isChecked());
        CurrentUser::setLoginTime(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        if (!UsersInfoDB::saveUserInfo())
            qWarning() << Q_FUNC_INFO << "the signed-in account could not be saved";
        // The account is now the latest one signed in: offer it first in the list.
        m_savedAccounts.removeAll(account);
        m_savedAccounts.prepend(account);
        // The attempt ends before the hand-over, so the dialog is back on its login page when it
        // is shown again.
        endAttempt();
        // A typed password does not stay in the hidden dialog for the rest of the session: a
        // remembered account keeps only the placeholder, which stands for its stored sign-in.
        if (ui->ckRemMe->isChecked()) {
            m_placeholderShown = true;
            ui->txtPwd->setText(PasswordPlaceholder);
        } else {
            forgetPassword();
        }
        openMainWindow(account);
        return;
    }
    if (!result) {
        // A typed password that failed is not left for the next person at this computer; the account
        // stays, and so does a remembered account's placeholder.
        if (!m_placeholderShown)
            forgetPassword();
        // A code without a tip leaves the tip line as it is.
        const int tip = tipForLoginCode(code);
        if (tip >= 0)
            showLoginTip(tip, true);
    }
    endAttempt();
}

void LoginDialog::forgetPassword()
{
    // The flag and the box's text are dropped together, so the flag never outlives what the box
    // shows.
    m_placeholderShown = false;
    ui->txtPwd->clear();
}

void LoginDialog::openMainWindow(const QString &account)
{
    const MainWindowHooks &hooks = hooksStore();
    // With incomplete hooks or no window, the function only logs and returns. The dialog stays
    // shown and m_signedIn stays false.
    if (!hooks.isComplete()) {
        qWarning() << Q_FUNC_INFO << "main window not there yet";
        return;
    }
    QWidget *window = hooks.instance();
    if (!window) {
        qWarning() << Q_FUNC_INFO << "no main window";
        return;
    }
    const QString shownUser = hooks.userName(window);
    hide();
    m_signedIn = true;
    // An empty user name means the window has not been set up yet: it is connected and set up for
    // this account. A different user gets a fresh window from reset, which is then set up and
    // connected. The same user gets the window shown as it is. UniqueConnection keeps repeated
    // sign-ins from connecting the switch signal twice.
    if (shownUser.isEmpty()) {
        connect(window, SIGNAL(signal_switchAccount()), this, SLOT(slot_switchUser()), Qt::UniqueConnection);
        hooks.init(window, CurrentUser::getAccount());
    } else if (shownUser != account) {
        window = hooks.reset();
        hooks.init(window, CurrentUser::getAccount());
        connect(window, SIGNAL(signal_switchAccount()), this, SLOT(slot_switchUser()), Qt::UniqueConnection);
    }
    hooks.show(window, true);
}

void LoginDialog::endAttempt()
{
    // Only the attempt's screen state is reset here. A request already sent is left to
    // cancelSignIn or to its own answer.
    m_signingIn = false;
    m_sendTimer.stop();
    if (m_animationTimer.isActive())
        m_animationTimer.stop();
    m_frameIndex = 0;
    ui->stackedWidget->setCurrentWidget(ui->loginPage);
}

void LoginDialog::cancelSignIn()
{
    if (m_pendingLogin) {
        // The request goes with its object; nothing of it reaches us afterwards.
        disconnect(m_pendingLogin.data(), nullptr, this, nullptr);
        m_pendingLogin->deleteLater();
        m_pendingLogin.clear();
    }
    // No answer will come, so the attempt is ended here to bring back the login page.
    if (m_signingIn)
        endAttempt();
}

// ---------------------------------------------------------------------------------------------
// Account box, list and options

void LoginDialog::slot_accountChanged(const QString &)
{
    // Each edit of the account empties the password, so a password entered for one name is not
    // kept for another. Each edit also restarts the 100 ms lookup, so fast typing leads to a
    // single lookup after the last key.
    clearFailureTip();
    ui->txtPwd->clear();
    m_lookupTimer.start(100);
}

void LoginDialog::slot_getCurtAccountInfo()
{
    m_lookupTimer.stop();
    const QString text = ui->usrName->text().trimmed();
    // The list is rebuilt from the matches. A single match equal to the text hides it, since there
    // is nothing left to choose; no match closes an open list.
    const QStringList matches = filterAccounts(text);
    if (!matches.isEmpty()) {
        createAccountListView();
        m_accountList->clearItems();
        for (const QString &account : matches) {
            // Empty saved names are left out of the list.
            if (!account.isEmpty())
                m_accountList->addItem(account);
        }
        if (matches.size() == 1 && matches.first() == text)
            showAccountList(false);
        else
            showAccountList(true);
    } else if (m_accountList && m_accountList->isVisible()) {
        showAccountList(false);
    }

    // A remembered account comes with its choices, and with its remembered password as at start.
    loadRememberedChoices(text);
}

void LoginDialog::createAccountListView()
{
    // Created once, as a popup child of the account box, and filled with every saved account; each
    // lookup then refills it with its matches.
    if (m_accountList)
        return;
    m_accountList = new AccountListView(ui->usrName);
    m_accountList->setWindowFlags(Qt::Popup);
    m_accountList->setFocusPolicy(Qt::NoFocus);
    m_accountList->setMouseTracking(true);
    m_accountList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This height holds only until the first addItem sets it from the row count.
    m_accountList->setFixedHeight(30);
    m_accountList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_accountList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_accountList->setAutoScroll(false);
    m_accountList->installEventFilter(this);
    connect(m_accountList, SIGNAL(clicked(const QModelIndex &)), this, SLOT(slot_listViewClicked(const QModelIndex &)));
    connect(m_accountList, SIGNAL(signal_deleteItem(QString)), this, SLOT(slot_deleteAccount(QString)));
    for (const QString &account : m_savedAccounts)
        m_accountList->addItem(account);
}

void LoginDialog::showAccountList(bool show)
{
    // m_listShown records the request even when an empty list is not shown. In that case the arrow
    // icon stays as it was.
    m_listShown = show;
    const QString images = QString::fromLatin1(kLoginImages);
    if (show) {
        createAccountListView();
        if (m_accountList->rowCount() == 0)
            return;
        // The first row starts current, so arrow keys and Enter act on it at once.
        m_accountList->setCurrentIndex(m_accountList->itemModel()->index(0, 0));
        // Under the whole field (icon, box and arrow), as wide as it.
        m_accountList->move(ui->accountWidget->mapToGlobal(QPoint(0, ui->accountWidget->height())));
        m_accountList->setFixedWidth(ui->accountWidget->width());
        m_accountList->setFocus();
        m_accountList->show();
        ui->btnShowAccount->setIcon(QIcon(images + QStringLiteral("arrow_up.png")));
    } else if (m_accountList) {
        m_accountList->hide();
        ui->btnShowAccount->setIcon(QIcon(images + QStringLiteral("arrow_down.png")));
    }
}

void LoginDialog::slot_listViewClicked(const QModelIndex &index)
{
    // Also reached from handleListKey with the current row. An invalid index, or one from another
    // model, only closes the list.
    ui->accountWidget->repaint();
    if (m_accountList)
        m_accountList->hide();
    m_listShown = false;
    if (m_accountList)
        ui->btnShowAccount->setIcon(QIcon(QString::fromLatin1(kLoginImages) + QStringLiteral("arrow_down.png")));
    if (m_accountList && index.isValid() && index.model() == m_accountList->itemModel()) {
        ui->usrName->setFocus();
        const QString account = index.data(AccountListView::AccountRole).toString();
        // A new name goes through setText, whose textChanged starts the lookup that loads the
        // account's choices.
        if (account != ui->usrName->text())
            ui->usrName->setText(account);
        else
            // The box already names it (a refused attempt emptied the password): no lookup follows,
            // so the remembered choices come back here.
            loadRememberedChoices(account);
    }
}

void LoginDialog::slot_deleteAccount(QString account)
{
    // The row is already gone from the list; here the account leaves memory and the database.
    m_savedAccounts.removeOne(account);
    UsersInfoDB::deleteUser(account);
    if (m_accountList && m_accountList->isVisible() && m_accountList->rowCount() == 0)
        showAccountList(false);
    // If the box showed the deleted account, the box is emptied and both options unchecked. The
    // first remaining account, if any, takes its place, and each text change starts the usual
    // lookup.
    if (ui->usrName->text().trimmed() == account) {
        ui->usrName->clear();
        ui->ckRemMe->setChecked(false);
        ui->AutoLoginCheckBox->setChecked(false);
        if (!m_savedAccounts.isEmpty())
            ui->usrName->setText(m_savedAccounts.first());
    }
}

void LoginDialog::slot_settingStatusChanged(int state)
{
    // Auto-login is kept only together with remember-password. Unchecking remember unchecks
    // auto-login, and checking auto-login checks remember. Each setChecked fires this slot again,
    // but that second call changes nothing more.
    if (sender() == ui->ckRemMe && state == Qt::Unchecked)
        ui->AutoLoginCheckBox->setChecked(false);
    else if (sender() == ui->AutoLoginCheckBox && state == Qt::Checked)
        ui->ckRemMe->setChecked(true);
}

void LoginDialog::slot_passwordChanged(const QString &text)
{
    // Any text other than the placeholder that is not blank ends the remembered sign-in. An empty
    // box, as left by the focus-in clear, keeps the flag, so focus-out can put the placeholder
    // back.
    if (!m_placeholderShown || text != PasswordPlaceholder)
        clearFailureTip();
    if (m_placeholderShown && text != PasswordPlaceholder && !text.trimmed().isEmpty())
        m_placeholderShown = false;
}

// ---------------------------------------------------------------------------------------------
// Language

void LoginDialog::slot_languageChanged(int index)
{
    // The choice is saved, the translators of the last switch are removed and freed, and a Qt
    // translator and a program translator are loaded from languagesDir(). Installing them is what
    // brings the LanguageChange that changeEvent handles.
    const QString value = languageValueOf(index);
    CommonFun::setCurrentLanguage(value);
    AppState *state = CommonFun::getAppState();
    if (state)
        state->setLanguageCode(languageCodeOfIndex(index));

    if (state) {
        for (QTranslator *translator : state->getTranslators()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    const QString dir = languagesDir();
    auto *qtTranslator = new QTranslator;
    auto *appTranslator = new QTranslator;
    // A missing file is only logged; both translators are still recorded and installed.
    if (!qtTranslator->load(dir + QStringLiteral("qt_") + value + QStringLiteral(".qm")))
        qDebug() << Q_FUNC_INFO << "no Qt translation for" << value;
    if (!appTranslator->load(dir + QStringLiteral("nalo_") + value + QStringLiteral(".qm")))
        qDebug() << Q_FUNC_INFO << "no program translation for" << value;
    // The pair goes to the application state, from which the next switch reads it back to remove
    // and delete them.
    const QList<QTranslator *> translators{qtTranslator, appTranslator};
    if (state) {
        state->setTranslators(translators);
    }
    QCoreApplication::installTranslator(qtTranslator);
    QCoreApplication::installTranslator(appTranslator);
    if (!state) {
        // Without an application state nobody would free them at the next switch.
        qtTranslator->setParent(qApp);
        appTranslator->setParent(qApp);
    }
}

void LoginDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslateTexts();
    } else if (event->type() == QEvent::WindowStateChange) {
        // Back in a normal window state, the dialog repaints, gives an empty account box the focus
        // and closes the list.
        if (windowState() == Qt::WindowNoState) {
            repaint();
            if (ui->usrName->text().isEmpty())
                ui->usrName->setFocus();
            showAccountList(false);
        }
    }
    QDialog::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Switch, hand-over, window

void LoginDialog::slot_switchUser()
{
    // Runs when the main window asks to switch accounts. With remember-password checked, the
    // placeholder comes back for the last account; otherwise the password is forgotten.
    if (ui->ckRemMe->isChecked()) {
        m_placeholderShown = true;
        ui->txtPwd->setText(PasswordPlaceholder);
    } else {
        // The previous user's password never signs the next person in.
        forgetPassword();
    }
    ui->usrName->setFocus();
    ui->usrName->selectAll();
    if (m_lookupTimer.isActive())
        m_lookupTimer.stop();
    // The list is deleted, so the next lookup builds it again from m_savedAccounts, which now
    // starts with the last account signed in.
    delete m_accountList;
    m_accountList = nullptr;
    m_listShown = false;
    ui->btnShowAccount->setIcon(QIcon(QString::fromLatin1(kLoginImages) + QStringLiteral("arrow_down.png")));

    // The dialog is shown on its login page. The main window's show hook is then called with
    // false, and m_signedIn clears last.
    ui->stackedWidget->setCurrentWidget(ui->loginPage);
    show();
    const MainWindowHooks &hooks = hooksStore();
    if (hooks.isComplete()) {
        if (QWidget *window = hooks.instance())
            hooks.show(window, false);
    }
    m_signedIn = false;
}

void LoginDialog::slot_handoverMessage(const QString &message)
{
    // Any message other than the activation message is ignored.
    if (message == CommonFun::getActiveWindowMessage())
        activateFromHandover();
}

void LoginDialog::activateFromHandover()
{
    QWidget *target = this;
    // Once signed in, the main window is brought forward, and nothing is raised if there is none;
    // before that, the dialog itself is.
    if (m_signedIn) {
        const MainWindowHooks &hooks = hooksStore();
        target = hooks.instance ? hooks.instance() : nullptr;
        if (!target)
            return;
    }
    target->activateWindow();
    target->showNormal();
    target->raise();
    qDebug().noquote() << "hand-over:" << (m_signedIn ? "main window" : "login dialog") << "brought to the front";
}

void LoginDialog::slot_minBtnClicked()
{
    showMinimized();
}

void LoginDialog::slot_closeBtnClicked()
{
    // Work still running in the main window is stopped through its close warning first.
    const MainWindowHooks &hooks = hooksStore();
    // With no close hook the program quits at once. A hook that returns false keeps everything
    // running.
    if (hooks.requestClose && !hooks.requestClose())
        return;
    cancelSignIn();
    QCoreApplication::quit();
}

// Escape, which QDialog turns into reject, therefore leaves the dialog open.
void LoginDialog::reject()
{
    // Hiding the only window would leave the program running unseen; only the close button ends it.
}

void LoginDialog::closeEvent(QCloseEvent *event)
{
    // Closing the window from the system ends the program as the close button does.
    event->ignore();
    slot_closeBtnClicked();
}

void LoginDialog::mousePressEvent(QMouseEvent *event)
{
    // m_dragOffset is passed to FramelessDrag::press here and read back by mouseMoveEvent.
    FramelessDrag::press(this, event, m_dragOffset);
    QDialog::mousePressEvent(event);
}

void LoginDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Unlike the other frameless windows, the login dialog may be dragged to (0, 0); it only
        // skips the move when the position stays the same.
        const QPoint to = FramelessDrag::target(event->globalPos(), m_dragOffset, FramelessDrag::availableHeight());
        if (to != pos())
            move(to);
    }
    QDialog::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Event filter

bool LoginDialog::handleListKey(QKeyEvent *event)
{
    // Returns true when the key is used up here. Navigation keys return false, so the list moves
    // its current row itself.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        slot_listViewClicked(m_accountList->currentIndex());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    case Qt::Key_Escape:
        // Escape gives the focus back to the box and closes the list only when the box is empty.
        ui->usrName->setFocus();
        if (ui->usrName->text().isEmpty())
            showAccountList(false);
        return true;
    default:
        // Any other key goes on to the account box, so typing carries on while the list has focus.
        // An emptied box closes the list.
        ui->usrName->setFocus();
        QCoreApplication::sendEvent(ui->usrName, event);
        if (ui->usrName->text().isEmpty())
            showAccountList(false);
        return true;
    }
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool isList = m_accountList && watched == m_accountList;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == ui->txtPwd)
            ui->txtPwd->setFocus();
        break;
    case QEvent::FocusIn:
        // Focus-in clears the placeholder for typing. Focus-out puts it back while the flag is
        // still set, that is, while nothing but blank text was typed.
        if (watched == ui->txtPwd && m_placeholderShown)
            ui->txtPwd->clear();
        break;
    case QEvent::FocusOut:
        if (watched == ui->txtPwd && m_placeholderShown)
            ui->txtPwd->setText(PasswordPlaceholder);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->btnShowAccount) {
            // A popup closed by a click elsewhere is not shown any more, whatever the flag says.
            const bool open = m_listShown && m_accountList && m_accountList->isVisible();
            showAccountList(!open);
        } else if (watched == ui->usrName || watched == ui->txtPwd || isList) {
            // A release in a field or in the list closes the list.
            ui->accountWidget->repaint();
            showAccountList(false);
        }
        break;
    case QEvent::KeyPress: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (isList) {
            // In the list, Enter picks the account; signing in is the next Enter.
            if (handleListKey(keyEvent))
                return true;
        } else if (isEnterKey(keyEvent)
                   && (watched == ui->usrName || watched == ui->txtPwd || watched == ui->btnShowAccount)) {
            // Enter in either field or on the arrow button signs in; the event still goes on to
            // the base filter.
            slot_btnLoginclicked();
        }
        break;
    }
    default:
        break;
    }
    // Every event reaches the base filter here, except list keys already used up above.
    return QDialog::eventFilter(watched, event);
}
