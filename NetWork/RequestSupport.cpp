/*
 * Lenient JSON field readers, reply checks, log masking, form encoding and the two ways a request
 * ends. Each field reader turns an unusable value into an empty text, 0, 0.0 or false instead of
 * failing. postAndFinish and abandonReply both defer deletion, so the owner or reply outlives the
 * handler that is running.
 */
#include "NetWork/RequestSupport.h"

#include "CommonFun/CurrentUser.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace RequestSupport {

QString bearer()
{
    return QStringLiteral("Bearer ") + CurrentUser::getToken();
}

QString accountOrSignedIn(const QString &account)
{
    return account.isEmpty() ? CurrentUser::getAccount() : account;
}

QString text(const JsonValue &object, const char *key)
{
    const JsonValue value = object[key];
    if (value.isString() || value.isNumber() || value.isBool())
        return value.toString();
    return QString();
}

int integer(const JsonValue &object, const char *key)
{
    const JsonValue value = object[key];
    if (value.isNumber()) {
        if (value.isInt())
            return value.toInt();
        // A fraction is cut off; a number beyond the range of int (or not finite) reads as 0, like
        // any other unusable value, instead of an undefined conversion.
        const double d = value.toDouble();
        // The bounds lie just outside int's range: 3e9 and -3e9 give 0, -7.9 gives -7, and NaN
        // fails both comparisons and gives 0.
        return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : 0;
    }
    if (value.isString()) {
        bool ok = false;
        // The text is trimmed first, so " 42 " gives 42, while "4.5" or "12abc" is not a whole
        // number and gives 0.
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

double number(const JsonValue &object, const char *key)
{
    const JsonValue value = object[key];
    if (value.isNumber())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double n = value.toString().trimmed().toDouble(&ok);
        return ok ? n : 0.0;
    }
    return 0.0;
}

bool flag(const JsonValue &object, const char *key)
{
    const JsonValue value = object[key];
    if (value.isBool() || value.isNumber())
        return value.toBool();
    if (value.isString()) {
        const QString t = value.toString().trimmed();
        // Only a case-insensitive "true" or exactly "1" counts: "yes", "on" and "2" give false.
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
    }
    return false;
}

QString refusalText(const JsonReply &reply)
{
    const QString message = reply.message();
    if (!message.isEmpty())
        return message;
    return QStringLiteral("status %1").arg(reply.status());
}

bool accepted(const JsonReply &reply, const QString &what)
{
    // Only 200 passes, so a 201 or 204 is logged as a refusal just like a 4xx.
    const bool ok = reply.isValid() && reply.status() == 200;
    if (!ok)
        qDebug().noquote() << what + QStringLiteral(" refused:")
                           << (reply.isValid() ? refusalText(reply) : reply.error());
    return ok;
}

bool isLoggableField(const QString &name)
{
    static const QStringList loggable = {
        QStringLiteral("accountName"),       QStringLiteral("dataId"),          QStringLiteral("patientId"),
        QStringLiteral("patientGroupId"),    QStringLiteral("pageNum"),         QStringLiteral("pageSize"),
        QStringLiteral("testStartTime"),     QStringLiteral("testEndTime"),     QStringLiteral("analysisStartTime"),
        QStringLiteral("analysisEndTime"),   QStringLiteral("fetchTime"),       QStringLiteral("visitTime"),
        QStringLiteral("flag"),              QStringLiteral("isParent"),        QStringLiteral("isSystem"),
        QStringLiteral("needChild"),         QStringLiteral("grant_type"),      QStringLiteral("scope"),
        QStringLiteral("language"),          QStringLiteral("deviceCode"),      QStringLiteral("hardWareDq"),
        QStringLiteral("dataDq")};
    // The match is case-sensitive: "AccountName" is not loggable.
    return loggable.contains(name);
}

QString maskedLogValue(const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral("******");
}

QByteArray formPair(const QString &name, const QString &value)
{
    // Name "q" with value "a b&c" gives "q=a%20b%26c"; a space becomes %20, not +.
    return QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
}

void postAndFinish(HttpClient &client, QObject *owner, const QString &what, HttpClient::Callback onReply,
                   HttpClient::Callback onFailure)
{
    // The guard turns null when owner is destroyed, so a reply arriving later is dropped and
    // nothing is deleted twice.
    QPointer<QObject> guard(owner);
    client.post(
        [guard, onReply](const QString &body) {
            if (!guard)
                return;
            onReply(body);
            // Deletion is deferred so that onReply, which may still be using owner, finishes
            // first.
            guard->deleteLater();
        },
        [guard, what, onFailure](const QString &error) {
            if (!guard)
                return;
            qDebug().noquote() << what + QStringLiteral(" failed:") << error;
            if (onFailure)
                onFailure(error);
            guard->deleteLater();
        });
}

void abandonReply(QNetworkReply *&pending, QNetworkAccessManager *manager, QObject *receiver)
{
    if (!pending)
        return;
    QNetworkReply *reply = pending;
    // pending is cleared before the abort, so any handler that the abort reaches already sees
    // nothing pending.
    pending = nullptr;
    // Disconnecting first keeps the manager's finished signal, which the abort can emit, from
    // reaching receiver.
    QObject::disconnect(manager, nullptr, receiver, nullptr);
    reply->abort();
    reply->deleteLater();
}

} // namespace RequestSupport
