#ifndef HTTPUPGRADE_H
#define HTTPUPGRADE_H

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks the server for the latest released client version, before anybody signs in: a plain GET
// without token on a network manager of its own. Create one, connect
// signal_getLastAppVersionFinish, call getLastAppVersion; it answers exactly once (reply or
// time-out) and then deletes itself.
//
// The installer's file name is accepted only as a plain file name (letters, digits, ".", "_" and
// "-", not starting with a dot): a reply naming anything else answers false, so nothing outside
// the download folder can ever be named by the server.
class HttpUpgrade : public QObject
{
    Q_OBJECT
public:
    explicit HttpUpgrade(QObject *parent = nullptr);
    ~HttpUpgrade() override;

    void getLastAppVersion();

    // Time allowed for the reply (5000 ms unless changed).
    static int timeoutMs();
    static void setTimeoutMs(int ms);

    // True for a name that can only name a file in the folder it is put in.
    static bool isPlainFileName(const QString &name);

signals:
    void signal_getLastAppVersionFinish(bool bSuccess, QString strVersion, QString strFileName);

private slots:
    void slot_getLastAppVersion(QNetworkReply *pReply);
    void slot_timeout();

private:
    void finish(bool ok, const QString &version, const QString &fileName);

    QNetworkAccessManager *m_manager;
    QTimer *m_timer;
    QNetworkReply *m_reply = nullptr;
    bool m_done = false;
};

#endif // HTTPUPGRADE_H
