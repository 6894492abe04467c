#ifndef CUPGRADETIPWIDGET_H
#define CUPGRADETIPWIDGET_H

#include "Shell/FramelessDialog.h"

#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class HttpUpgrade;
class QFile;
class QMovie;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Ui {
class UpgradeTipWidget;
}

// The upgrade prompt that start-up runs modally before sign-in. It asks the service for the latest
// client version; when that one is newer it offers the upgrade with a countdown, then downloads the
// installer with a progress bar, starts it and is accepted, so that start-up ends the program.
//
// Result: accepted when the installer was downloaded whole (HTTP 200, every byte written, renamed
// into place) and started, or when the close button was pressed while the version check still ran;
// rejected in every other case, and start-up goes on to the login dialog. A failed download or
// installer start is told to the user before the dialog goes; a failed or negative version check
// ends the dialog silently.
class CUpgradeTipWidget : public FramelessDialog
{
    Q_OBJECT
public:
    explicit CUpgradeTipWidget(QWidget *parent = nullptr);
    ~CUpgradeTipWidget() override;

    // Set the seconds of the countdown on the tip page (30) and the length of one of its steps
    // (1000 ms).
    static void setCountdownSeconds(int seconds);
    static void setCountdownIntervalMs(int ms);

    // The folder the installer is downloaded into: the program's folder when it can be written,
    // otherwise a per-user data folder of the program. setDownloadFolder replaces it (empty restores).
    static QString downloadFolder();
    static void setDownloadFolder(const QString &folder);

    // Starts the downloaded installer, detached and without arguments; true when it was started.
    // The default makes the file executable and starts it as a process; on Windows, when that
    // fails, the shell's open runs it. setInstallerStarter replaces it (an empty one restores it).
    using InstallerStarter = std::function<bool(const QString &installerPath)>;
    static void setInstallerStarter(const InstallerStarter &starter);
    static bool startInstaller(const QString &installerPath);

    // The installer's language from the value the installer keeps: "zh", "tw" or "en" exactly,
    // anything else (a missing value included) gives "zh".
    static QString installerLanguageOf(const QString &value);
    // The server's file name, "_", the language and ".exe".
    static QString installerFileName(const QString &serverFileName, const QString &language);
    // Maximum and value of the progress bar for a received byte count and a total (0 or less: none).
    static QPair<int, int> progressFor(qint64 received, qint64 total);

    // What the dialog is doing (for the start-up log and tests).
    int countdown() const;
    QString installerPath() const;

    // Escape, the system close and every failure end here: the countdown, the version check and a
    // running download are stopped, so a dialog that is gone never starts anything later.
    void reject() override;

private slots:
    void slot_onCloseBtnClicked();
    void slot_upgradeNowBtnClicked();
    void slot_minBtnClicked();
    void slot_freshSecondTimeout();
    void slot_checkVersion();
    void slot_getLastAppVersion(bool ok, QString version, QString fileName);
    void slot_downloadProgress(qint64 received, qint64 total);
    void slot_downloadFinished();
    void slot_readyRead();

private:
    void alignCountdown();
    void startDownload();
    bool writeToFile(const QByteArray &data);
    void stopWork();
    void closeTempFile();
    void removeTempFiles();
    // Logs the reason, tells the user that the upgrade did not happen and rejects the dialog.
    void failUpgrade(const QString &reason);

    Ui::UpgradeTipWidget *ui;
    QTimer *m_countdownTimer;
    int m_countdown = 30;
    QFile *m_tempFile = nullptr;
    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QString m_fileName;
    QString m_installerPath;
    QString m_markerPath;
    QString m_tempPath;
    QMovie *m_movie;
    QPointer<HttpUpgrade> m_versionRequest;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    bool m_ended = false;
};

#endif // CUPGRADETIPWIDGET_H
