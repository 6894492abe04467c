/*
 * Runs the upgrade prompt as a three-page dialog: a loading page while the version check runs, a
 * tip page with a countdown, and a download page with a progress bar. The constructor builds the
 * form through Ui::UpgradeTipWidget and starts the check at once; a newer version starts the
 * countdown timer, and its end or the upgrade button calls startDownload. The download streams
 * readyRead data into a temporary file, and slot_downloadFinished checks writes, status and length
 * before renaming that file to the installer path and starting it. stopWork, reached from reject,
 * failUpgrade, the close button, success and the destructor, sets m_ended, stops the timer and
 * animation and drops any request or reply, so nothing runs after the dialog ends. Countdown
 * length, step, download folder and installer starter are settings shared by every dialog.
 */
#include "Shell/CUpgradeTipWidget.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpUpgrade.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PopupForm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Ui {

// Builds the dialog's widget tree in code: setupUi creates, names and stores each widget and
// layout in the public fields, which the dialog reads through its ui pointer.
class UpgradeTipWidget
{
public:
    QVBoxLayout *verticalLayout_5;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout_4;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *lblTitle;
    QPushButton *btnMin;
    QPushButton *btnClose;
    QStackedWidget *stackedWidget;
    QWidget *loadingPage;
    QVBoxLayout *verticalLayout_2;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_2;
    QLabel *lblLoadImage;
    QLabel *lblChecking;
    QWidget *tipUpgradePage;
    QVBoxLayout *verticalLayout_3;
    QWidget *widget_5;
    QLabel *lblNewVersion;
    QWidget *widget_4;
    QLabel *lblSecond;
    QLabel *lblGotoUpgrade;
    QWidget *widget_6;
    QPushButton *btnUpgradeNow;
    QWidget *downloadPage;
    QVBoxLayout *verticalLayout_6;
    QWidget *widget_7;
    QLabel *lblDownloadPackage;
    QWidget *widget;
    QProgressBar *progressBar;

    // A row holding its widgets centred between two expanding spacers.
    static QHBoxLayout *centredRow(QWidget *row, const QString &layoutName, const QList<QWidget *> &items)
    {
        auto *layout = new QHBoxLayout(row);
        layout->setObjectName(layoutName);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        // The expanding spacers on both sides take all free width, so the widgets keep their own
        // sizes and sit in the middle of the row.
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        for (QWidget *item : items)
            layout->addWidget(item);
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        return layout;
    }

    // Must run before any field is used; the widgets get Qt parents inside the dialog, while this
    // object only holds raw pointers to them.
    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("UpgradeTipWidget"));
        // This size is overridden by the fixed 430 by 240 the constructor sets afterwards.
        dialog->resize(560, 300);
        const PopupForm::Frame frame =
            PopupForm::frame(dialog, QStringLiteral("verticalLayout_5"), QStringLiteral("verticalLayout_4"));
        verticalLayout_5 = frame.outer;
        backWidget = frame.back;
        verticalLayout_4 = frame.inner;
        verticalLayout_4->setSpacing(0);
        // The 30-pixel bottom margin keeps the pages clear of the lower edge of the back widget.
        verticalLayout_4->setContentsMargins(1, 1, 1, 30);

        horizontalLayout = PopupForm::titleBar(backWidget, QStringLiteral("horizontalLayout"));
        // The title bar widget is not created here: it is the parent widget of the layout that
        // titleBar returns.
        titleWidget = horizontalLayout->parentWidget();
        lblTitle = new QLabel(titleWidget);
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        horizontalLayout->addWidget(lblTitle);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnMin = PopupForm::addTitleButton(horizontalLayout, QStringLiteral("btnMin"));
        btnClose = PopupForm::addTitleButton(horizontalLayout, QStringLiteral("btnClose"));
        verticalLayout_4->addWidget(titleWidget);

        stackedWidget = new QStackedWidget(backWidget);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

        // Page 1: checking the version.
        loadingPage = new QWidget();
        loadingPage->setObjectName(QStringLiteral("loadingPage"));
        verticalLayout_2 = new QVBoxLayout(loadingPage);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 15, 0, 0);
        widget_2 = new QWidget(loadingPage);
        widget_2->setObjectName(QStringLiteral("widget_2"));
        lblLoadImage = new QLabel(widget_2);
        lblLoadImage->setObjectName(QStringLiteral("lblLoadImage"));
        // The constructor replaces this size after scaling the dialog: 170 wide and a scaled 142
        // high.
        lblLoadImage->setFixedSize(128, 142);
        lblLoadImage->setAlignment(Qt::AlignCenter);
        horizontalLayout_2 = centredRow(widget_2, QStringLiteral("horizontalLayout_2"), {lblLoadImage});
        // Unlike the other centred rows, this one keeps 10 pixels free at each side.
        horizontalLayout_2->setContentsMargins(10, 0, 10, 0);
        verticalLayout_2->addWidget(widget_2);
        lblChecking = new QLabel(loadingPage);
        lblChecking->setObjectName(QStringLiteral("lblChecking"));
        lblChecking->setFixedHeight(30);
        lblChecking->setAlignment(Qt::AlignCenter);
        // Word wrap lets a long translation break inside the fixed 30-pixel height instead of
        // widening the label.
        lblChecking->setWordWrap(true);
        verticalLayout_2->addWidget(lblChecking);
        verticalLayout_2->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
        // Pages are switched with setCurrentWidget, so nothing depends on the order they are added
        // in.
        stackedWidget->addWidget(loadingPage);

        // Page 2: a newer version, with the countdown.
        tipUpgradePage = new QWidget();
        tipUpgradePage->setObjectName(QStringLiteral("tipUpgradePage"));
        verticalLayout_3 = new QVBoxLayout(tipUpgradePage);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);
        // The message, the countdown and the button stand in the middle of the page.
        verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        widget_5 = new QWidget(tipUpgradePage);
        widget_5->setObjectName(QStringLiteral("widget_5"));
        widget_5->setFixedHeight(28);
        lblNewVersion = new QLabel(widget_5);
        lblNewVersion->setObjectName(QStringLiteral("lblNewVersion"));
        lblNewVersion->setFixedHeight(24);
        centredRow(widget_5, QStringLiteral("horizontalLayout_5"), {lblNewVersion});
        verticalLayout_3->addWidget(widget_5);
        widget_4 = new QWidget(tipUpgradePage);
        widget_4->setObjectName(QStringLiteral("widget_4"));
        lblSecond = new QLabel(widget_4);
        lblSecond->setObjectName(QStringLiteral("lblSecond"));
        // The width of 25 is only a start: alignCountdown later sets it from the font's width of
        // two digits.
        lblSecond->setFixedSize(25, 30);
        // Number and text both align to the bottom, which alignCountdown relies on to line up
        // their base lines.
        lblSecond->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        lblGotoUpgrade = new QLabel(widget_4);
        lblGotoUpgrade->setObjectName(QStringLiteral("lblGotoUpgrade"));
        lblGotoUpgrade->setFixedHeight(30);
        lblGotoUpgrade->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        centredRow(widget_4, QStringLiteral("horizontalLayout_4"), {lblSecond, lblGotoUpgrade});
        verticalLayout_3->addWidget(widget_4);
        widget_6 = new QWidget(tipUpgradePage);
        widget_6->setObjectName(QStringLiteral("widget_6"));
        widget_6->setFixedHeight(60);
        btnUpgradeNow = new QPushButton(widget_6);
        btnUpgradeNow->setObjectName(QStringLiteral("btnUpgradeNow"));
        btnUpgradeNow->setFixedSize(120, 30);
        btnUpgradeNow->setCursor(Qt::PointingHandCursor);
        centredRow(widget_6, QStringLiteral("horizontalLayout_6"), {btnUpgradeNow});
        verticalLayout_3->addWidget(widget_6);
        // With the matching spacer above, this one splits the free height evenly around the three
        // rows.
        verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        stackedWidget->addWidget(tipUpgradePage);

        // Page 3: downloading.
        downloadPage = new QWidget();
        downloadPage->setObjectName(QStringLiteral("downloadPage"));
        verticalLayout_6 = new QVBoxLayout(downloadPage);
        verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
        verticalLayout_6->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        widget_7 = new QWidget(downloadPage);
        widget_7->setObjectName(QStringLiteral("widget_7"));
        lblDownloadPackage = new QLabel(widget_7);
        lblDownloadPackage->setObjectName(QStringLiteral("lblDownloadPackage"));
        lblDownloadPackage->setFixedHeight(24);
        centredRow(widget_7, QStringLiteral("horizontalLayout_7"), {lblDownloadPackage});
        verticalLayout_6->addWidget(widget_7);
        widget = new QWidget(downloadPage);
        widget->setObjectName(QStringLiteral("widget"));
        progressBar = new QProgressBar(widget);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setFixedSize(300, 16);
        centredRow(widget, QStringLiteral("horizontalLayout_3"), {progressBar});
        verticalLayout_6->addWidget(widget);
        verticalLayout_6->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        stackedWidget->addWidget(downloadPage);

        // The stacked widget takes the height below the title bar in the inner layout.
        verticalLayout_4->addWidget(stackedWidget);
    }
};

} // namespace Ui

namespace {

// Shared by every dialog: the seconds are copied at construction, the step is read when the
// countdown starts, the folder and the starter when the download needs them.
int g_countdownSeconds = 30;
int g_countdownIntervalMs = 1000;
QString g_downloadFolder;
CUpgradeTipWidget::InstallerStarter g_installerStarter;

// The pressed state adds 3 pixels of top padding, moving the label down while the button is held.
const char *const kButtonStyle =
    "QPushButton#btnUpgradeNow{font: 12px 'Microsoft YaHei'; color: #ffffff; background-color: #009edf;"
    " border-radius: 2px;}"
    "QPushButton#btnUpgradeNow:hover{background-color: rgb(44, 137, 255);}"
    "QPushButton#btnUpgradeNow:pressed{background-color: rgb(14, 135, 228); padding-top: 3px;}";

// A folder counts as writable only when a temporary file can be created in it; QTemporaryFile
// removes the probe file when it goes out of scope.
bool folderIsWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write_probe_XXXXXX"));
    return probe.open();
}

} // namespace

void CUpgradeTipWidget::setCountdownSeconds(int seconds)
{
    // A value below 1 becomes 1, e.g. -5 gives a one-step countdown; dialogs already constructed
    // keep the count they copied.
    g_countdownSeconds = qMax(1, seconds);
}

void CUpgradeTipWidget::setCountdownIntervalMs(int ms)
{
    // Clamped to at least 1 ms, since the value goes straight to QTimer::start.
    g_countdownIntervalMs = qMax(1, ms);
}

QString CUpgradeTipWidget::downloadFolder()
{
    // A folder set through setDownloadFolder wins without a writability check.
    if (!g_downloadFolder.isEmpty())
        return g_downloadFolder;
    // An installed program's folder is usually not writable for the user; the installer then goes
    // to the user's own data folder of the program.
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (folderIsWritable(programFolder))
        return programFolder;
    QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With no system data location the temporary folder takes its place, still with the Installer
    // sub-folder that startDownload creates.
    if (userFolder.isEmpty())
        userFolder = QDir::tempPath();
    return userFolder + QStringLiteral("/Installer");
}

void CUpgradeTipWidget::setDownloadFolder(const QString &folder)
{
    g_downloadFolder = folder;
}

void CUpgradeTipWidget::setInstallerStarter(const InstallerStarter &starter)
{
    g_installerStarter = starter;
}

bool CUpgradeTipWidget::startInstaller(const QString &installerPath)
{
    // An empty std::function tests false, so only a starter that was actually set replaces the
    // platform's.
    if (g_installerStarter)
        return g_installerStarter(installerPath);
    return Platform::startInstaller(installerPath);
}

QString CUpgradeTipWidget::installerLanguageOf(const QString &value)
{
    // The comparison is exact and case-sensitive: "EN" or " en" give "zh".
    if (value == QLatin1String("zh") || value == QLatin1String("tw") || value == QLatin1String("en"))
        return value;
    return QStringLiteral("zh");
}

QString CUpgradeTipWidget::installerFileName(const QString &serverFileName, const QString &language)
{
    // Neither part is checked here; for example "setup" and "tw" give "setup_tw.exe".
    return serverFileName + QLatin1Char('_') + language + QStringLiteral(".exe");
}

QPair<int, int> CUpgradeTipWidget::progressFor(qint64 received, qint64 total)
{
    // Large totals map to percent: total 5000 and received 1234 give 1234 / 50 = 24, so {100, 24};
    // qBound keeps a count past the total at 100.
    if (total > 100) {
        const qint64 value = received / (total / 100);
        return {100, int(qBound<qint64>(0, value, 100))};
    }
    // Totals of 1 to 100 bytes use bytes directly: total 50 with received 60 gives {50, 50}.
    if (total > 0)
        return {int(total), int(qBound<qint64>(0, received, total))};
    // A total of 0 or below, as for an unknown length, shows an empty bar out of 100.
    return {100, 0};
}

CUpgradeTipWidget::CUpgradeTipWidget(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::UpgradeTipWidget)
{
    // 1. Form, title and icon.
    ui->setupUi(this);
    setWindowTitle(QObject::tr("Orindel") + QObject::tr("autoUpgrade"));
    setWindowIcon(QIcon(QStringLiteral("Resources/Images/Login/logo.png")));

    // 2. Texts and style sheets.
    ui->btnClose->setToolTip(QObject::tr("close"));
    ui->lblTitle->setText(QObject::tr("Orindel"));
    ui->btnUpgradeNow->setText(QObject::tr("upgradeNow"));
    ui->lblChecking->setText(QObject::tr("checkingVersionPleaseWait"));
    ui->lblGotoUpgrade->setText(QObject::tr("startAutoUpgrade"));
    // The label starts at the configured seconds, the same value copied into m_countdown below.
    ui->lblSecond->setText(QString::number(g_countdownSeconds));
    ui->lblNewVersion->setText(QObject::tr("findNewVersion"));
    ui->lblDownloadPackage->setText(QObject::tr("downloadingNewPackage"));

    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color:#2EB5ED; border:1px solid #999999;}"));
    PopupForm::setButtonImage(ui->btnClose, QStringLiteral("close"));
    PopupForm::setButtonImage(ui->btnMin, QStringLiteral("min"));
    ui->titleWidget->setStyleSheet(QStringLiteral(
        "QWidget#titleWidget{background:transparent; font: 14px 'Microsoft YaHei'; color: #333333;}"));
    ui->lblTitle->setStyleSheet(QStringLiteral("QLabel#lblTitle{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    ui->btnUpgradeNow->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ui->lblChecking->setStyleSheet(
        QStringLiteral("QLabel#lblChecking{font: 16px 'Microsoft YaHei'; color: #ffffff; font-weight:bold;}"));
    ui->lblNewVersion->setStyleSheet(
        QStringLiteral("QLabel#lblNewVersion{font: 12px 'Microsoft Yahei';color: #ffffff;}"));
    ui->lblGotoUpgrade->setStyleSheet(
        QStringLiteral("QLabel#lblGotoUpgrade{font: 12px 'Microsoft Yahei';color: #ffffff;}"));
    ui->lblSecond->setStyleSheet(QStringLiteral("QLabel#lblSecond{font: 14px 'Microsoft Yahei';color: #dddddd;}"));
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar#progressBar{font: 12px 'Microsoft Yahei';color: #ffffff;}"));
    ui->lblDownloadPackage->setStyleSheet(
        QStringLiteral("QLabel#lblDownloadPackage{font: 12px 'Microsoft Yahei';color: #ffffff;}"));

    // 3. Countdown, network, animation, first page.
    m_countdown = g_countdownSeconds;
    // The timer has no parent; the destructor deletes it after stopWork, which still needs it.
    m_countdownTimer = new QTimer();
    m_manager = new QNetworkAccessManager(this);
    // The animation runs only while the version check is outstanding: slot_checkVersion starts it
    // and the answer stops it.
    m_movie = new QMovie(QStringLiteral("Resources/Images/Login/sleepzz.gif"), QByteArray(), this);
    ui->progressBar->setValue(0);
    ui->stackedWidget->setCurrentWidget(ui->loadingPage);

    // 4. Connections.
    connect(ui->btnClose, SIGNAL(clicked()), this, SLOT(slot_onCloseBtnClicked()));
    connect(ui->btnMin, SIGNAL(clicked()), this, SLOT(slot_minBtnClicked()));
    connect(ui->btnUpgradeNow, SIGNAL(clicked()), this, SLOT(slot_upgradeNowBtnClicked()));
    connect(m_countdownTimer, SIGNAL(timeout()), this, SLOT(slot_freshSecondTimeout()));

    // 5. Size and scaling.
    setFixedSize(430, 240);
    ui->backWidget->setFixedSize(430, 240);
    // scaleWidget runs after the fixed sizes so they are scaled too; the loading image is sized
    // afterwards, its height scaled by hand and its width a fixed 170.
    scaleWidget(this);
    ui->lblLoadImage->setFixedSize(170, scaleValue(142));
    ui->lblLoadImage->setMovie(m_movie);
    // alignCountdown must follow scaling and the style sheets, since it measures the labels'
    // fonts.
    alignCountdown();

    // 6. The check runs from the first moment the dialog exists.
    slot_checkVersion();
}

CUpgradeTipWidget::~CUpgradeTipWidget()
{
    // stopWork uses the timer and the movie, so it runs before they are deleted; closeTempFile
    // does nothing when no file is open.
    stopWork();
    closeTempFile();
    delete m_countdownTimer;
    delete ui;
}

int CUpgradeTipWidget::countdown() const
{
    return m_countdown;
}

QString CUpgradeTipWidget::installerPath() const
{
    return m_installerPath;
}

void CUpgradeTipWidget::alignCountdown()
{
    // The number (larger) and its text stand on one base line, the number right before the text.
    QLabel *number = ui->lblSecond;
    QLabel *text = ui->lblGotoUpgrade;
    number->ensurePolished();
    text->ensurePolished();
    // The width fits two digits plus 2 scaled pixels, so the label keeps its width while 30 counts
    // down to 1.
    number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("00")) + scaleValue(2));
    // Both labels align to the bottom, so their base lines differ by their descents; the text's
    // bottom margin lifts it by that much, e.g. descents 5 and 3 give 2, and qMax keeps the lift
    // from going negative.
    const int lift = qMax(0, number->fontMetrics().descent() - text->fontMetrics().descent());
    text->setContentsMargins(scaleValue(4), 0, 0, lift);
}

void CUpgradeTipWidget::slot_checkVersion()
{
    m_movie->start();
    m_versionRequest = new HttpUpgrade();
    connect(m_versionRequest.data(), SIGNAL(signal_getLastAppVersionFinish(bool,QString,QString)), this,
            SLOT(slot_getLastAppVersion(bool,QString,QString)));
    m_versionRequest->getLastAppVersion();
}

void CUpgradeTipWidget::slot_getLastAppVersion(bool ok, QString version, QString fileName)
{
    // Clearing the pointer first leaves a later stopWork nothing to disconnect.
    m_versionRequest = nullptr;
    m_movie->stop();
    // An answer arriving after the dialog ended is ignored.
    if (m_ended)
        return;
    // A failed request and a version that is not newer both end the dialog without a message,
    // through reject.
    if (!ok || !CommonFun::isNewerVersion(version)) {
        qDebug().noquote() << Q_FUNC_INFO << "no upgrade: reply" << (ok ? "received" : "failed") << "version"
                           << version << "program" << CommonFun::getAppVersion();
        reject();
        return;
    }
    qDebug().noquote() << Q_FUNC_INFO << "newer version" << version << "installer" << fileName;
    m_fileName = fileName;
    // From here on the close button is hidden, leaving the countdown, the upgrade button,
    // minimising, Escape or the system close.
    ui->btnClose->hide();
    ui->stackedWidget->setCurrentWidget(ui->tipUpgradePage);
    // Each step of the timer calls slot_freshSecondTimeout.
    m_countdownTimer->start(g_countdownIntervalMs);
}

void CUpgradeTipWidget::slot_freshSecondTimeout()
{
    // With 30 seconds the label shows 29 down to 1, and the thirtieth step starts the download.
    --m_countdown;
    if (m_countdown < 1) {
        m_countdownTimer->stop();
        ui->stackedWidget->setCurrentWidget(ui->downloadPage);
        startDownload();
        return;
    }
    ui->lblSecond->setText(QString::number(m_countdown));
}

void CUpgradeTipWidget::slot_upgradeNowBtnClicked()
{
    // An ended dialog or a running download (a reply or an open temporary file) ignores further
    // presses, so no second download starts.
    if (m_ended || m_reply || m_tempFile)
        return;
    m_countdownTimer->stop();
    ui->stackedWidget->setCurrentWidget(ui->downloadPage);
    startDownload();
}

void CUpgradeTipWidget::slot_minBtnClicked()
{
    showMinimized();
}

void CUpgradeTipWidget::slot_onCloseBtnClicked()
{
    // The button is only visible while the version check runs; closing there ends the program.
    stopWork();
    accept();
}

void CUpgradeTipWidget::startDownload()
{
    // 1. The installer's language is the one the installer itself keeps.
    const QString language = installerLanguageOf(Platform::installerLanguageValue());

    // 2. and 3. The file name: only a plain file name may name a file in the download folder.
    if (m_fileName.isEmpty()) {
        // An empty name from the service fails the upgrade with a message instead of downloading.
        failUpgrade(QStringLiteral("the service named no installer"));
        return;
    }
    if (!HttpUpgrade::isPlainFileName(m_fileName)) {
        failUpgrade(QStringLiteral("the installer's name is not a plain file name: ") + m_fileName);
        return;
    }
    // From here m_fileName holds the full file name, used by the URL below and the 404 message.
    m_fileName = installerFileName(m_fileName, language);

    // 4. The download folder.
    const QString folder = downloadFolder();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // fails.
    if (!QDir().mkpath(folder)) {
        failUpgrade(QStringLiteral("the download folder cannot be made: ") + folder);
        return;
    }

    // 5. Paths.
    m_installerPath = folder + QLatin1Char('/') + m_fileName;
    m_tempPath = m_installerPath + QStringLiteral(".tmp");
    m_markerPath = m_tempPath + QStringLiteral(".cfg");

    // 6. Leftovers of an earlier download.
    if (QFileInfo::exists(m_installerPath))
        QFile::remove(m_installerPath);
    // The temporary file is removed only together with its .cfg; without one it stays and the
    // truncating open below empties it. The installer is removed because QFile::rename in
    // slot_downloadFinished does not replace an existing file.
    if (QFileInfo::exists(m_tempPath) && QFileInfo::exists(m_markerPath)) {
        QFile::remove(m_tempPath);
        QFile::remove(m_markerPath);
    }

    // 7. The temporary file (an existing one is truncated).
    m_tempFile = new QFile(m_tempPath);
    // On failure the QFile is deleted and the pointer cleared, so the upgrade button and
    // closeTempFile see no file.
    if (!m_tempFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = m_tempFile->errorString();
        delete m_tempFile;
        m_tempFile = nullptr;
        failUpgrade(QStringLiteral("the temporary file cannot be opened: ") + m_tempPath + QStringLiteral(", ")
                    + error);
        return;
    }
    // Count and failure flag restart for each download; slot_downloadFinished compares m_written
    // with the announced length.
    m_written = 0;
    m_writeFailed = false;

    // 8. The request: the Basic client header only, no token. TLS errors are never ignored: the
    //    file is started as a program afterwards.
    const QString url = Api::InstallerDownload + QString::fromLatin1(QUrl::toPercentEncoding(m_fileName));
    // The file name is percent-encoded before it is appended, so a character in it cannot change
    // the path or the query of the endpoint.
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setRawHeader("Authorization", Api::basicClientHeader().toLatin1());
    qDebug().noquote() << Q_FUNC_INFO << "downloading" << url << "to" << m_tempPath;
    // The reply is released through deleteLater in slot_downloadFinished or stopWork.
    m_reply = m_manager->get(request);

    // 9. Progress, end and data.
    connect(m_reply, SIGNAL(downloadProgress(qint64,qint64)), this, SLOT(slot_downloadProgress(qint64,qint64)));
    connect(m_reply, SIGNAL(finished()), this, SLOT(slot_downloadFinished()));
    connect(m_reply, SIGNAL(readyRead()), this, SLOT(slot_readyRead()));
}

bool CUpgradeTipWidget::writeToFile(const QByteArray &data)
{
    // After one failed write every later call returns false at once, so a file with a gap is never
    // continued.
    if (!m_tempFile || m_writeFailed)
        return false;
    if (data.isEmpty())
        return true;
    // A short write or a failed flush sets the sticky flag that slot_readyRead and
    // slot_downloadFinished test.
    if (m_tempFile->write(data) != data.size() || !m_tempFile->flush()) {
        m_writeFailed = true;
        return false;
    }
    // Only bytes that reached the file count toward the length check.
    m_written += data.size();
    return true;
}

void CUpgradeTipWidget::slot_readyRead()
{
    if (!m_reply)
        return;
    // The extra flag test keeps a call without a temporary file from aborting; abort makes the
    // reply emit finished, and slot_downloadFinished then reports the write failure.
    if (!writeToFile(m_reply->readAll()) && m_writeFailed) {
        // The disk is full or the file went away: no point in receiving the rest.
        qDebug().noquote() << Q_FUNC_INFO << "writing the installer failed:"
                           << (m_tempFile ? m_tempFile->errorString() : QString());
        m_reply->abort();
    }
}

void CUpgradeTipWidget::slot_downloadProgress(qint64 received, qint64 total)
{
    const QPair<int, int> bar = progressFor(received, total);
    // The maximum is set on each signal because it can switch between 100 and a small byte total.
    ui->progressBar->setMaximum(bar.first);
    ui->progressBar->setValue(bar.second);
}

void CUpgradeTipWidget::slot_downloadFinished()
{
    // Taking and clearing m_reply first makes a second call return at once and leaves stopWork,
    // inside failUpgrade, no reply to abort, so the checks below alone decide which files are
    // removed.
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    // deleteLater keeps the reply readable for the rest of this method; disconnecting stops any
    // later readyRead or progress signal.
    disconnect(reply, nullptr, this, nullptr);

    // Read as text; with no status attribute it is empty and fails the 200 test below.
    const QString status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    const QNetworkReply::NetworkError error = reply->error();
    // Data that arrived after the last readyRead is written here; after an error the rest is
    // dropped.
    if (error == QNetworkReply::NoError)
        writeToFile(reply->readAll());

    // Checks run in order: write failure, 404, network error, other status, length, rename, start;
    // each failure closes the file and reports through failUpgrade.
    if (m_writeFailed) {
        const QString reason = m_tempFile ? m_tempFile->errorString() : QString();
        closeTempFile();
        removeTempFiles();
        failUpgrade(QStringLiteral("the installer could not be written: ") + reason);
        return;
    }
    if (status == QLatin1String("404")) {
        closeTempFile();
        removeTempFiles();
        failUpgrade(QStringLiteral("the service has no installer ") + m_fileName);
        return;
    }
    if (error != QNetworkReply::NoError) {
        // The partial file stays; the next download truncates it.
        closeTempFile();
        failUpgrade(QStringLiteral("download failed: ") + reply->errorString());
        return;
    }
    if (status != QLatin1String("200")) {
        // A redirect, an empty answer or any other status is no installer.
        closeTempFile();
        removeTempFiles();
        failUpgrade(QStringLiteral("download answered with HTTP status ") + status);
        return;
    }
    bool sizeKnown = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&sizeKnown);
    // Without a Content-Length header the count is not checked; with 1000 announced and 900
    // written the message reads "900 of 1000 bytes" and the files are removed.
    if (sizeKnown && announced != m_written) {
        closeTempFile();
        removeTempFiles();
        failUpgrade(QStringLiteral("download incomplete: %1 of %2 bytes").arg(m_written).arg(announced));
        return;
    }

    closeTempFile();
    // The file is closed before the rename so that all its data is written before it is moved.
    if (!QFile::rename(m_tempPath, m_installerPath)) {
        removeTempFiles();
        failUpgrade(QStringLiteral("the installer cannot be put in place: ") + m_installerPath);
        return;
    }
    // The .cfg is removed on its own here, since the temporary file no longer exists under its old
    // name.
    QFile::remove(m_markerPath);
    qDebug().noquote() << Q_FUNC_INFO << "installer downloaded:" << m_installerPath << m_written << "bytes";

    // When the start fails the downloaded installer stays in place, since no reply remains for
    // stopWork to clean up.
    if (!startInstaller(m_installerPath)) {
        failUpgrade(QStringLiteral("the installer could not be started: ") + m_installerPath);
        return;
    }
    // stopWork before accept, so an accepted dialog leaves no timer or request running.
    stopWork();
    accept();
}

void CUpgradeTipWidget::closeTempFile()
{
    // With no open file this does nothing, so every path may call it.
    if (!m_tempFile)
        return;
    m_tempFile->flush();
    m_tempFile->close();
    delete m_tempFile;
    m_tempFile = nullptr;
}

void CUpgradeTipWidget::removeTempFiles()
{
    // Paths that no download has set yet are empty and skipped.
    if (!m_markerPath.isEmpty())
        QFile::remove(m_markerPath);
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

void CUpgradeTipWidget::stopWork()
{
    // m_ended is set first so slot_getLastAppVersion and the upgrade button ignore anything
    // arriving afterwards.
    m_ended = true;
    m_countdownTimer->stop();
    m_movie->stop();
    if (m_versionRequest) {
        // Disconnecting keeps a late version answer from reaching the dialog; the request object
        // itself is left alone.
        disconnect(m_versionRequest.data(), nullptr, this, nullptr);
        m_versionRequest = nullptr;
    }
    if (m_reply) {
        // A download that is given up leaves nothing behind.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        // Disconnecting before abort keeps the finished signal that abort emits from reaching
        // slot_downloadFinished, which would report a failure.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        closeTempFile();
        removeTempFiles();
    }
}

void CUpgradeTipWidget::failUpgrade(const QString &reason)
{
    qDebug().noquote() << "CUpgradeTipWidget upgrade failed:" << reason;
    stopWork();
    // The message box gets the dialog as parent while it still exists, before the dialog ends.
    MyMessageBox::inform(this, QObject::tr("notice"), QObject::tr("upgradeFailedTip"), MyMessageBox::Warning);
    // The base reject is called directly because stopWork has just run.
    FramelessDialog::reject();
}

void CUpgradeTipWidget::reject()
{
    stopWork();
    FramelessDialog::reject();
}
