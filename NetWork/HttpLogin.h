#ifndef HTTPLOGIN_H
#define HTTPLOGIN_H

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One sign-in at the token endpoint: the password grant, or the refresh-token grant for a
// remembered account. Create it without a parent, connect signal_userLoginFinish, call userLogin
// once; the object emits the signal exactly once (reply or time-out) and then deletes itself.
//
// Codes: 0 signed in (result true, tokens given); 1 unknown account (401 "unauthorized");
// 2 wrong password or refused refresh token (400 "invalid_grant"); 3 stored sign-in no longer
// valid (401 "invalid_token"); 4 another refusal (400/401 with another "error"); 5 anything else
// (other status, no connection, a reply that cannot be read, no access token); 6 no reply in time.
class HttpLogin : public QObject
{
    Q_OBJECT
public:
    explicit HttpLogin(QObject *parent = nullptr);
    ~HttpLogin() override;

    // The secret is the password, or for the refresh-token grant the refresh token in plain.
    void userLogin(QString account, QString secret, bool byRefreshToken);

    // Time allowed for the reply (10000 ms unless changed).
    static int timeoutMs();
    static void setTimeoutMs(int ms);

signals:
    void signal_userLoginFinish(bool result, int code, QString accessToken, QString refreshToken);

private slots:
    void slot_userLoginFinish(QNetworkReply *reply);
    void slot_timeout();

private:
    void finish(bool result, int code, const QString &accessToken, const QString &refreshToken);

    QNetworkAccessManager *m_manager;
    QTimer *m_timer;
    bool byRefreshToken = false;
    QString m_sentRefreshToken;
    QNetworkReply *m_reply = nullptr;
    bool m_done = false;
};

#endif // HTTPLOGIN_H
