/*
 * Performs one OAuth token request and reduces the outcome to a success flag, a numeric code and
 * the two tokens. userLogin posts a form-encoded password grant or refresh-token grant with the
 * client's basic header, then starts a single-shot timer. Whichever comes first, the manager's
 * finished signal or the timer, leads to finish. The m_done flag lets finish through only once,
 * after which the object schedules its own deletion. The time limit is one file-level value shared
 * by every instance.
 */
#include "HttpLogin.h"

#include "Endpoints.h"
#include "JsonReply.h"
#include "RequestSupport.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// Shared by every HttpLogin and read when userLogin starts the timer, so a change affects only
// requests started afterwards.
int g_loginTimeoutMs = 10000;

// The OAuth "error" member of a refusal: 5 when it cannot be read, 4 when it is not text,
// otherwise the code of the known names.
int refusalCode(const QByteArray &body, const QHash<QString, int> &known)
{
    const JsonValue root = JsonValue::parse(body);
    if (!root.isObject() || !root.has("error"))
        return 5;
    const JsonValue error = root["error"];
    if (!error.isString())
        return 4;
    // A name not in the table falls back to 4. For example, on a 400 reply "invalid_grant" gives
    // 2, while "invalid_scope" gives 4.
    return known.value(error.toString(), 4);
}
} // namespace

HttpLogin::HttpLogin(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_timeout()));
}

HttpLogin::~HttpLogin() = default;

int HttpLogin::timeoutMs()
{
    return g_loginTimeoutMs;
}

void HttpLogin::setTimeoutMs(int ms)
{
    // Zero or negative values are ignored and the previous time limit stays.
    if (ms > 0)
        g_loginTimeoutMs = ms;
}

void HttpLogin::userLogin(QString account, QString secret, bool byRefreshToken)
{
    this->byRefreshToken = byRefreshToken;

    QNetworkRequest request{QUrl(Api::OAuthToken.url())};
    request.setRawHeader("Authorization", Api::basicClientHeader().toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));

    using RequestSupport::formPair;
    QByteArray body;
    if (byRefreshToken) {
        // Kept so that a successful refresh reply without a new refresh token can return the token
        // that was sent.
        m_sentRefreshToken = secret;
        body = formPair(QStringLiteral("grant_type"), QStringLiteral("refresh_token")) + '&'
               + formPair(QStringLiteral("refresh_token"), secret) + '&' + formPair(QStringLiteral("scope"), QStringLiteral("all"));
    } else {
        body = formPair(QStringLiteral("grant_type"), QStringLiteral("password")) + '&'
               + formPair(QStringLiteral("username"), account) + '&' + formPair(QStringLiteral("password"), secret) + '&'
               + formPair(QStringLiteral("scope"), QStringLiteral("all"));
    }
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());

    connect(m_manager, SIGNAL(finished(QNetworkReply*)), this, SLOT(slot_userLoginFinish(QNetworkReply*)));
    m_reply = m_manager->post(request, body);
    // The timer runs from the moment of posting. If no reply arrives in time, slot_timeout
    // abandons the request.
    m_timer->start(g_loginTimeoutMs);
}

void HttpLogin::slot_userLoginFinish(QNetworkReply *reply)
{
    m_timer->stop();
    reply->deleteLater();
    // Cleared so that slot_timeout never tries to abandon a reply that has already finished.
    if (reply == m_reply)
        m_reply = nullptr;
    if (m_done)
        return;

    // A reply with no HTTP status, such as one from a failed connection, converts to 0 and ends in
    // the final branch with code 5.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();  // UTF-8 JSON, parsed as bytes

    bool result = false;
    int code = reply->error() == QNetworkReply::NoError ? 0 : 5;
    QString accessToken;
    QString refreshToken;

    qDebug().noquote() << "login http code: " + QString::number(status);

    if (status == 200) {
        const JsonValue root = JsonValue::parse(body);
        const JsonValue access = root["access_token"];
        // Without an access token there is no sign-in, whatever else the reply says.
        if (!root.exists() || !access.isString() || access.toString().isEmpty()) {
            code = 5;
        } else {
            result = true;
            code = 0;
            accessToken = access.toString();
            const JsonValue refresh = root["refresh_token"];
            if (refresh.isString())
                refreshToken = refresh.toString();
            // A refresh grant answered without a new refresh token: the one just used stays valid.
            if (refreshToken.isEmpty() && byRefreshToken)
                refreshToken = m_sentRefreshToken;
        }
    } else if (status == 400) {
        code = refusalCode(body, {{QStringLiteral("invalid_grant"), 2}});
    } else if (status == 401) {
        code = refusalCode(body, {{QStringLiteral("unauthorized"), 1}, {QStringLiteral("invalid_token"), 3}});
    } else {
        code = 5;
    }

    finish(result, code, accessToken, refreshToken);
}

void HttpLogin::slot_timeout()
{
    if (m_done)
        return;
    // Stop the pending request so that a late reply cannot produce a second answer.
    RequestSupport::abandonReply(m_reply, m_manager, this);
    // Code 6 comes only from this path, so callers can tell a slow server apart from a refusal or
    // a failed connection (5).
    finish(false, 6, QString(), QString());
}

void HttpLogin::finish(bool result, int code, const QString &accessToken, const QString &refreshToken)
{
    if (m_done)
        return;
    // Set before the signal is emitted, so any later path into finish, even one from inside a
    // connected slot, returns at once.
    m_done = true;
    emit signal_userLoginFinish(result, code, accessToken, refreshToken);
    deleteLater();
}
