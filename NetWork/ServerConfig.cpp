/*
 * Picks the server's base URL: a value set by setBaseUrl, else a non-blank environment value, else
 * the build-time one, each without trailing slashes; setting an empty, blank or slash-only URL
 * restores the other two. The mutex guards the override.
 */
#include "ServerConfig.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_lock;
QString g_override;

QString trimmedUrl(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

QString ServerConfig::baseUrl()
{
    QMutexLocker locker(&g_lock);
    if (!g_override.isEmpty())
        return g_override;
    const QString fromEnv = qEnvironmentVariable("DOVRANE_SERVER_URL");
    if (!fromEnv.trimmed().isEmpty())
        return trimmedUrl(fromEnv.trimmed());
    return trimmedUrl(QStringLiteral(DOVRANE_SERVER_URL));
}

void ServerConfig::setBaseUrl(const QString &url)
{
    QMutexLocker locker(&g_lock);
    g_override = trimmedUrl(url.trimmed());
}

QString ServerConfig::clientId()
{
    return QStringLiteral(DOVRANE_CLIENT_ID);
}

QString ServerConfig::clientSecret()
{
    return QStringLiteral(DOVRANE_CLIENT_SECRET);
}

QByteArray ServerConfig::basicAuthorization()
{
    const QByteArray credentials = (clientId() + QLatin1Char(':') + clientSecret()).toUtf8();
    return QByteArrayLiteral("Basic ") + credentials.toBase64();
}
