/*
 * Runs one version query. getLastAppVersion starts a GET and a single-shot timer, and whichever of
 * the reply slot or the time-out slot runs first calls finish, which sets m_done, emits the one
 * answer and schedules deletion. m_reply links the pending reply to the time-out path, which
 * abandons it, and the reply slot clears m_reply so that a finished reply is never abandoned. A
 * reply counts as a version only with HTTP 200, no network error, a readable body whose status,
 * when present, is 200, and an installer name that is empty or plain.
 */
#include "NetWork/HttpUpgrade.h"

#include "NetWork/Endpoints.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>

namespace {
// Shared by every instance and read when a request starts, so a change affects only requests
// started afterwards.
int g_upgradeTimeoutMs = 5000;
}

HttpUpgrade::HttpUpgrade(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_timeout()));
}

HttpUpgrade::~HttpUpgrade() = default;

int HttpUpgrade::timeoutMs()
{
    return g_upgradeTimeoutMs;
}

void HttpUpgrade::setTimeoutMs(int ms)
{
    // Zero or a negative value is ignored, so setTimeoutMs(0) keeps the current time-out.
    if (ms > 0)
        g_upgradeTimeoutMs = ms;
}

bool HttpUpgrade::isPlainFileName(const QString &name)
{
    // One first character that is not a dot, then up to 127 more, 1 to 128 characters in all:
    // "setup_2.1.exe" passes, while "..", ".hidden" and "a/b" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$"));
    return plain.match(name).hasMatch();
}

void HttpUpgrade::getLastAppVersion()
{
    QNetworkRequest request{QUrl(Api::LastAppVersion.url())};
    connect(m_manager, SIGNAL(finished(QNetworkReply*)), this, SLOT(slot_getLastAppVersion(QNetworkReply*)));
    // TLS errors are never ignored: a reply over a connection that cannot be trusted is a failure.
    m_reply = m_manager->get(request);
    m_timer->start(g_upgradeTimeoutMs);
}

void HttpUpgrade::slot_getLastAppVersion(QNetworkReply *pReply)
{
    m_timer->stop();
    pReply->deleteLater();
    if (pReply == m_reply)
        m_reply = nullptr;
    // m_done is checked only after the reply has been scheduled for deletion, so a reply arriving
    // after a time-out is still released.
    if (m_done)
        return;

    const int status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QTextCodec::codecForName("UTF8")->toUnicode(pReply->readAll());

    if (status != 200 || pReply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "version query failed, http status" << status << pReply->errorString();
        finish(false, QString(), QString());
        return;
    }

    JsonReply reply(body, JsonReply::StatusOptional);
    const JsonValue data = reply.object(reply.root(), "data");
    const QString version = reply.text(data, "version");
    const QString fileName = reply.text(data, "fileName");
    if (reply.isValid() && reply.hasStatus() && reply.status() != 200)
        reply.setError(QStringLiteral("status %1").arg(reply.status()));
    if (reply.isValid() && !fileName.isEmpty() && !isPlainFileName(fileName))
        reply.setError(QStringLiteral("installer name is not a plain file name: ") + fileName);
    if (!reply.isValid()) {
        qDebug().noquote() << "version reply refused:" << reply.error();
        finish(false, QString(), QString());
        return;
    }
    finish(true, version, fileName);
}

void HttpUpgrade::slot_timeout()
{
    if (m_done)
        return;
    // Stop the pending request so that a late reply cannot give a second answer.
    RequestSupport::abandonReply(m_reply, m_manager, this);
    qDebug().noquote() << "version query: no reply in time";
    finish(false, QString(), QString());
}

void HttpUpgrade::finish(bool ok, const QString &version, const QString &fileName)
{
    if (m_done)
        return;
    m_done = true;
    emit signal_getLastAppVersionFinish(ok, version, fileName);
    deleteLater();
}
