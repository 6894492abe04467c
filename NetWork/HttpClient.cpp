#include "HttpClient.h"

#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "Endpoints.h"
#include "JsonReply.h"
#include "Platform/Platform.h"
#include "RequestSupport.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHttpMultiPart>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <limits>
#include <memory>

namespace {

// A body that goes to a file is buffered and written in pieces of these sizes.
const qint64 kDownloadBufferBytes = 1024 * 1024;
const int kDownloadBlockBytes = 256 * 1024;
// The free space of a download's volume is asked again after this many bytes.
const qint64 kSpaceCheckBytes = 4 * 1024 * 1024;

int g_defaultTimeoutMs = 30000;
int g_defaultTransferTimeoutMs = 120000;

} // namespace

// A downloaded body's file: written beside its place as "<name>.part" and moved into place whole
// when the transfer ends well, so that the place never holds part of a body. Unlike QSaveFile it
// does not force the bytes to the disk before the move: the files it carries are passing archives,
// and waiting for the disk would stop the window from painting.
class DownloadFile : public QFile
{
public:
    DownloadFile(const QString &path, QObject *parent) : QFile(path + QStringLiteral(".part"), parent), m_target(path)
    {
    }
    bool openForWriting() { return open(QIODevice::WriteOnly | QIODevice::Truncate); }
    bool commit()
    {
        if (!isOpen())
            return false;
        const bool flushed = flush();
        close();
        if (!flushed || error() != QFileDevice::NoError)
            return false;
        if (QFileInfo::exists(m_target) && !QFile::remove(m_target))
            return false;
        return rename(m_target);
    }
    void cancelWriting()
    {
        if (isOpen())
            close();
        if (fileName() != m_target)
            remove();
    }

private:
    QString m_target;
};

// The state of one request. The builder owns one; each pending request travels with its own copy.
class HttpClientPrivate
{
public:
    enum HttpMethod { GET, POST, UPLOAD };

    QString url;                               // without the query of a GET
    QList<QPair<QString, QString>> params;     // in the order added; a name may repeat
    QHash<QString, QString> headers;
    int refreshCount = 0;                      // 1 once a token renewal was started for it
    bool debug = false;
    int timeoutMs = 0;                         // 0: the default of its kind

    // What the pending request needs to be sent again as the same kind of request.
    HttpMethod method = POST;
    bool raw = false;
    QString filePath;
    QString downloadPath;                      // postRawToFile: where a successful body goes
    qint64 keepFreeBytes = 0;                  // postRawToFile: free bytes its volume must keep
    HttpClient::Callback success;
    HttpClient::Callback fail;
    HttpClient::RawCallback rawSuccess;
    bool finished = false;                     // a callback has been called
    quint64 sentInRenewalRound = 0;            // the renewal round in which it was last sent

    using Ptr = std::shared_ptr<HttpClientPrivate>;

    static QByteArray formEncode(const QList<QPair<QString, QString>> &params);
    static QNetworkRequest createRequest(HttpClientPrivate *d, HttpMethod method);
    static QNetworkAccessManager *getManager();
    // Sends the request described by the state (its method, raw handling, file).
    static void executeQuery(const Ptr &d);
    static void refreshToken(const Ptr &d);

    static void handleReply(const Ptr &d, QNetworkReply *reply, DownloadFile *download, const QString &writeFailed);
    static void finishSuccess(const Ptr &d, const QByteArray &body);
    static void finishFail(const Ptr &d, const QString &text);
    static void failAuthentication(const Ptr &d);
    static void resendWithCurrentToken(const Ptr &d);
};

namespace {

// One token renewal at a time: the requests refused while it runs wait for its outcome.
struct Renewal
{
    bool running = false;
    QList<HttpClientPrivate::Ptr> waiting;
    // Counts finished renewals. A request remembers the round in which it was sent: one sent
    // before a refused renewal ended, with the token that renewal was for, is refused like the
    // requests that waited for it, instead of starting a second renewal with the same refresh
    // token. Requests sent after the refusal may try once more (the service may be back).
    quint64 round = 0;
    QString refusedToken;
};

Renewal &renewal()
{
    static Renewal r;
    return r;
}

QByteArray readBody(QNetworkReply *reply)
{
    QByteArray body;
    if (!reply->isReadable())  // an aborted transfer (time-out) has nothing to read
        return body;
    while (true) {
        const QByteArray block = reply->read(1024);
        if (block.isEmpty())
            break;
        body += block;
    }
    return body;
}

// Why the next n bytes of a body may not go to its file, or an empty text when they may: the body
// would pass the length its reply announced, or the file's volume would keep less than keepFree
// bytes free. The volume is asked again after every few megabytes; *nextCheck is the file size
// from which on it is asked next.
QString downloadRefusal(QNetworkReply *reply, const QFile *download, qint64 n, qint64 keepFree, qint64 *nextCheck)
{
    const qint64 size = download->pos() + n;   // written from the start, so the position is the size
    bool announced = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && length >= 0 && size > length)
        return HttpClient::overlongText();
    if (keepFree > 0 && size >= *nextCheck) {
        *nextCheck = size + kSpaceCheckBytes;
        const qint64 free = Platform::freeSpaceBytes(QFileInfo(download->fileName()).absolutePath());
        if (free >= 0 && free - n < keepFree)
            return QStringLiteral("the volume keeps less than %1 bytes free").arg(keepFree);
    }
    return QString();
}

void logParams(const QList<QPair<QString, QString>> &params)
{
    bool first = true;
    for (const auto &p : params) {
        // Secrets, personal and free-text values are masked; the field names stay.
        const QString value = RequestSupport::isLoggableField(p.first) ? p.second
                                                                        : RequestSupport::maskedLogValue(p.second);
        if (first)
            qDebug().noquote() << QStringLiteral("参数: %1=%2").arg(p.first, value);
        else
            qDebug().noquote() << QStringLiteral("     %1=%2").arg(p.first, value);
        first = false;
    }
}

} // namespace

QByteArray HttpClientPrivate::formEncode(const QList<QPair<QString, QString>> &params)
{
    // Each name and value exactly once, from UTF-8: everything but the unreserved characters is
    // escaped, so "+", "%", "&", "=" and blanks reach the server as they were given.
    QByteArray out;
    for (const auto &p : params) {
        if (!out.isEmpty())
            out += '&';
        out += RequestSupport::formPair(p.first, p.second);
    }
    return out;
}

QNetworkRequest HttpClientPrivate::createRequest(HttpClientPrivate *d, HttpMethod method)
{
    QString url = d->url;
    if (method == GET && !d->params.isEmpty())
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
               + QString::fromLatin1(formEncode(d->params));

    if (d->debug && method != GET)
        logParams(d->params);

    if (method == POST)
        d->headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));

    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    for (auto it = d->headers.cbegin(); it != d->headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    int timeout = d->timeoutMs;
    if (timeout <= 0)
        timeout = (method == UPLOAD || d->raw) ? g_defaultTransferTimeoutMs : g_defaultTimeoutMs;
    request.setTransferTimeout(timeout);
    return request;
}

QNetworkAccessManager *HttpClientPrivate::getManager()
{
    return new QNetworkAccessManager();
}

void HttpClientPrivate::executeQuery(const Ptr &d)
{
    d->sentInRenewalRound = renewal().round;
    QHttpMultiPart *multiPart = nullptr;
    if (d->method == UPLOAD) {
        multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &p : d->params) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(p.first));
            part.setBody(p.second.toUtf8());
            multiPart->append(part);
        }
        QHttpPart filePart;
        if (!d->filePath.isEmpty()) {
            auto *file = new QFile(d->filePath, multiPart);
            if (!file->open(QIODevice::ReadOnly)) {
                const QString message = QStringLiteral("打开文件失败")
                                        + QStringLiteral("[%2]: %1").arg(d->filePath, file->errorString());
                delete multiPart;
                finishFail(d, message);
                return;
            }
            filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                                   .arg(QFileInfo(d->filePath).fileName()));
            filePart.setBodyDevice(file);
        } else {
            filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"file\"; filename=\"no-name\""));
            filePart.setBody(QByteArray());
        }
        multiPart->append(filePart);
    }

    QNetworkAccessManager *manager = getManager();
    const QNetworkRequest request = createRequest(d.get(), d->method);
    QNetworkReply *reply = nullptr;
    switch (d->method) {
    case GET:
        reply = manager->get(request);
        break;
    case POST:
        reply = manager->post(request, formEncode(d->params));
        break;
    case UPLOAD:
        reply = manager->post(request, multiPart);
        multiPart->setParent(reply);  // the multipart body and its file end with the reply
        break;
    }

    // A body to a file is written as it arrives, once the reply says it succeeds; the body of a
    // refusal stays in the reply to be read as usual.
    DownloadFile *download = nullptr;
    auto writeFailed = std::make_shared<QString>();   // why the body is not taken; empty while it is
    if (!d->downloadPath.isEmpty()) {
        download = new DownloadFile(d->downloadPath, reply);
        if (!download->openForWriting()) {
            qDebug().noquote() << "download file cannot be opened:" << d->downloadPath << download->errorString();
            *writeFailed = HttpClient::writeFailedText();
        }
        // A bounded buffer: the transfer waits for the file instead of piling tens of megabytes
        // into memory that one read would then have to copy while the window cannot paint.
        reply->setReadBufferSize(kDownloadBufferBytes);
        const qint64 keepFree = d->keepFreeBytes;
        auto nextSpaceCheck = std::make_shared<qint64>(0);
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, download, writeFailed, keepFree, nextSpaceCheck]() {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!writeFailed->isEmpty() || status < 200 || status >= 300)
                return;
            QByteArray block(kDownloadBlockBytes, Qt::Uninitialized);
            for (;;) {
                const qint64 n = reply->read(block.data(), block.size());
                if (n <= 0)
                    break;
                const QString refused = downloadRefusal(reply, download, n, keepFree, nextSpaceCheck.get());
                if (refused.isEmpty() && download->write(block.constData(), n) == n)
                    continue;
                qDebug().noquote() << "download file not written:"
                                   << (refused.isEmpty() ? download->errorString() : refused);
                *writeFailed = refused == HttpClient::overlongText() ? refused : HttpClient::writeFailedText();
                reply->abort();
                return;
            }
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, manager, [d, reply, manager, download, writeFailed]() {
        handleReply(d, reply, download, *writeFailed);
        reply->deleteLater();
        manager->deleteLater();
    });
    // A file that cannot even be opened ends the request, after the caller has returned.
    if (!writeFailed->isEmpty())
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void HttpClientPrivate::handleReply(const Ptr &d, QNetworkReply *reply, DownloadFile *download,
                                    const QString &writeFailed)
{
    if (!writeFailed.isEmpty()) {
        if (download)
            download->cancelWriting();
        finishFail(d, writeFailed);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (download && error == QNetworkReply::NoError) {
        const QByteArray rest = reply->isReadable() ? reply->readAll() : QByteArray();
        qint64 noCheck = std::numeric_limits<qint64>::max();
        const QString refused = downloadRefusal(reply, download, rest.size(), 0, &noCheck);
        if (!refused.isEmpty()) {
            qDebug().noquote() << "download file not written:" << refused;
            download->cancelWriting();
            finishFail(d, refused == HttpClient::overlongText() ? refused : HttpClient::writeFailedText());
            return;
        }
        if (download->write(rest) != rest.size() || !download->commit()) {
            qDebug().noquote() << "download file cannot be written:" << download->errorString();
            download->cancelWriting();
            finishFail(d, HttpClient::writeFailedText());
            return;
        }
        finishSuccess(d, d->downloadPath.toUtf8());
        return;
    }
    if (download)
        download->cancelWriting();

    const QByteArray body = readBody(reply);
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (error == QNetworkReply::NoError) {
        if (d->raw) {
            finishSuccess(d, body);
            return;
        }
        const JsonReply json(body);
        if (json.isValid())
            finishSuccess(d, body);
        else
            finishFail(d, json.error());
        return;
    }

    if (error == QNetworkReply::AuthenticationRequiredError || httpStatus == 401) {
        if (d->refreshCount >= 1)
            failAuthentication(d);
        else
            refreshToken(d);
        return;
    }

    if (error == QNetworkReply::OperationCanceledError) {
        // Nothing here aborts a request: a cancelled transfer is the transfer time-out.
        finishFail(d, HttpClient::timeoutText());
        return;
    }

    if (d->raw) {
        const JsonReply json(body);
        if (json.isValid()) {
            finishFail(d, QString::number(json.status()));
            return;
        }
    }
    finishFail(d, reply->errorString());
}

void HttpClientPrivate::finishSuccess(const Ptr &d, const QByteArray &body)
{
    if (d->finished)
        return;
    d->finished = true;
    if (!d->downloadPath.isEmpty()) {
        if (d->success)
            d->success(QString::fromUtf8(body));
    } else if (d->raw) {
        if (d->rawSuccess)
            d->rawSuccess(body);
    } else if (d->success) {
        d->success(QString::fromUtf8(body));
    }
}

void HttpClientPrivate::finishFail(const Ptr &d, const QString &text)
{
    if (d->finished)
        return;
    d->finished = true;
    if (d->fail)
        d->fail(text);
}

void HttpClientPrivate::failAuthentication(const Ptr &d)
{
    finishFail(d, d->raw ? QStringLiteral("401") : HttpClient::authenticationFailedText());
}

void HttpClientPrivate::resendWithCurrentToken(const Ptr &d)
{
    d->headers.remove(QStringLiteral("Authorization"));
    d->headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + CurrentUser::getToken());
    executeQuery(d);
}

void HttpClientPrivate::refreshToken(const Ptr &d)
{
    if (d->refreshCount >= 1) {
        failAuthentication(d);
        return;
    }
    d->refreshCount = 1;

    Renewal &r = renewal();
    const QString token = CurrentUser::getToken();
    if (!r.running && !token.isEmpty()
        && d->headers.value(QStringLiteral("Authorization")) != QStringLiteral("Bearer ") + token) {
        // The tokens were renewed after this request was sent: its renewal has happened already.
        resendWithCurrentToken(d);
        return;
    }

    if (!r.running && !r.refusedToken.isEmpty() && token == r.refusedToken
        && d->sentInRenewalRound < r.round
        && d->headers.value(QStringLiteral("Authorization")) == QStringLiteral("Bearer ") + token) {
        failAuthentication(d);
        return;
    }

    r.waiting.append(d);
    if (r.running)
        return;
    r.running = true;
    r.refusedToken.clear();
    const QString renewedFor = token;

    HttpClientPrivate tokenState;
    tokenState.url = Api::OAuthToken.url();
    tokenState.debug = true;
    tokenState.headers.insert(QStringLiteral("Authorization"), Api::basicClientHeader());
    tokenState.params.append({QStringLiteral("refresh_token"),
                              CurrentUser::decodeRefreshToken(CurrentUser::getFreshToken())});
    tokenState.params.append({QStringLiteral("grant_type"), QStringLiteral("refresh_token")});
    tokenState.params.append({QStringLiteral("scope"), QStringLiteral("all")});

    QNetworkAccessManager *manager = getManager();
    const QNetworkRequest request = createRequest(&tokenState, POST);
    QNetworkReply *reply = manager->post(request, formEncode(tokenState.params));

    QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager, renewedFor]() {
        const QByteArray body = readBody(reply);
        bool renewed = false;
        if (reply->error() == QNetworkReply::NoError) {
            const JsonReply json(body, JsonReply::StatusOptional);
            const JsonValue access = json.root()["access_token"];
            if (json.isValid() && access.isString() && !access.toString().isEmpty()) {
                renewed = true;
                CurrentUser::setToken(access.toString());
                // A reply without a new refresh token leaves the stored one in use.
                const JsonValue refresh = json.root()["refresh_token"];
                if (refresh.isString() && !refresh.toString().isEmpty())
                    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(refresh.toString()));
                // The saved row of a remembered sign-in follows: a service that hands out a new
                // refresh token with every renewal refuses the spent one at the next start.
                UsersInfoDB::saveRenewedTokens();
            } else {
                qDebug().noquote() << "token renewal: the reply carries no access token";
            }
        } else {
            qDebug().noquote() << "token renewal failed:" << reply->errorString();
        }
        reply->deleteLater();
        manager->deleteLater();

        Renewal &r = renewal();
        const QList<Ptr> waiting = r.waiting;
        r.waiting.clear();
        r.running = false;
        ++r.round;
        // A sign-in since the renewal started has brought tokens of its own: nothing to remember.
        r.refusedToken = (!renewed && CurrentUser::getToken() == renewedFor) ? renewedFor : QString();
        for (const Ptr &w : waiting) {
            if (renewed)
                resendWithCurrentToken(w);
            else
                failAuthentication(w);
        }
    });
}

// ---------------------------------------------------------------- HttpClient

HttpClient::HttpClient(const QString &url) : d(new HttpClientPrivate)
{
    d->url = url;
}

HttpClient::~HttpClient()
{
    delete d;
}

HttpClient &HttpClient::debug(bool on)
{
    d->debug = on;
    return *this;
}

HttpClient &HttpClient::header(const QString &name, const QString &value)
{
    d->headers.insert(name, value);
    return *this;
}

HttpClient &HttpClient::param(const QString &name, const QString &value)
{
    d->params.append({name, value});
    return *this;
}

HttpClient &HttpClient::keepFree(qint64 bytes)
{
    d->keepFreeBytes = bytes;
    return *this;
}

HttpClient &HttpClient::timeout(int milliseconds)
{
    d->timeoutMs = milliseconds;
    return *this;
}

namespace {

// A copy of the built request that travels on its own, so the builder may go away at once.
HttpClientPrivate::Ptr pendingCopy(const HttpClientPrivate *d, HttpClientPrivate::HttpMethod method,
                                   HttpClient::Callback success, HttpClient::Callback fail)
{
    auto copy = std::make_shared<HttpClientPrivate>(*d);
    copy->finished = false;
    copy->method = method;
    copy->success = std::move(success);
    copy->fail = std::move(fail);
    return copy;
}

} // namespace

void HttpClient::get(Callback success, Callback fail)
{
    HttpClientPrivate::executeQuery(pendingCopy(d, HttpClientPrivate::GET, std::move(success), std::move(fail)));
}

void HttpClient::post(Callback success, Callback fail)
{
    HttpClientPrivate::executeQuery(pendingCopy(d, HttpClientPrivate::POST, std::move(success), std::move(fail)));
}

void HttpClient::postRaw(RawCallback rawSuccess, Callback fail)
{
    auto p = pendingCopy(d, HttpClientPrivate::POST, Callback(), std::move(fail));
    p->raw = true;
    p->rawSuccess = std::move(rawSuccess);
    HttpClientPrivate::executeQuery(p);
}

void HttpClient::postRawToFile(const QString &filePath, Callback success, Callback fail)
{
    auto p = pendingCopy(d, HttpClientPrivate::POST, std::move(success), std::move(fail));
    p->raw = true;
    p->downloadPath = filePath;
    HttpClientPrivate::executeQuery(p);
}

void HttpClient::upload(const QString &filePath, Callback success, Callback fail)
{
    auto p = pendingCopy(d, HttpClientPrivate::UPLOAD, std::move(success), std::move(fail));
    p->filePath = filePath;
    HttpClientPrivate::executeQuery(p);
}

int HttpClient::defaultTimeout()
{
    return g_defaultTimeoutMs;
}

int HttpClient::defaultTransferTimeout()
{
    return g_defaultTransferTimeoutMs;
}

void HttpClient::setDefaultTimeouts(int requestMs, int transferMs)
{
    if (requestMs > 0)
        g_defaultTimeoutMs = requestMs;
    if (transferMs > 0)
        g_defaultTransferTimeoutMs = transferMs;
}

QString HttpClient::authenticationFailedText()
{
    return QObject::tr("The server refused the sign-in. Please sign in again.");
}

QString HttpClient::timeoutText()
{
    return QObject::tr("The server did not answer in time.");
}

QString HttpClient::writeFailedText()
{
    return QStringLiteral("the downloaded file cannot be written");
}

QString HttpClient::overlongText()
{
    return QStringLiteral("the body is longer than its announced length");
}
