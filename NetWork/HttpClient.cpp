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
#include <QTimer>
#include <QUrl>

#include <limits>
#include <memory>

namespace {

// A body that goes to a file is buffered and written in pieces of these sizes.
const qint64 kDownloadBufferBytes = 1024 * 1024;
const int kDownloadBlockBytes = 256 * 1024;
// The free space of a download's volume is asked again after this many bytes.
const qint64 kDefaultSpaceCheckBytes = 4 * 1024 * 1024;
qint64 g_spaceCheckBytes = kDefaultSpaceCheckBytes;
// The service's JSON answers are kilobytes; a body read into memory beyond this is no answer of it.
const qint64 kMaxInMemoryBodyBytes = 4 * 1024 * 1024;
// What the network thread may read past that limit, so that a full read buffer shows a body too large.
const qint64 kInMemorySlackBytes = 64 * 1024;

// Idle time-outs: the request fails when no byte moves for this long.
int g_defaultTimeoutMs = 30000;
int g_defaultTransferTimeoutMs = 120000;
// Deadlines: the request fails when its answer is not complete by then, however steadily it
// trickles. A transfer carries a night's recording or a report archive over a slow line.
int g_defaultDeadlineMs = 60000;
int g_defaultTransferDeadlineMs = 60 * 60 * 1000;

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
    int deadlineMs = 0;                        // 0: the default of its kind
    qint64 maxBodyBytes = 0;                   // 0: the default of its kind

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

    bool isTransfer() const { return method == UPLOAD || raw; }
    // The largest body this request takes; 0: no limit.
    qint64 bodyLimit() const
    {
        if (maxBodyBytes > 0)
            return maxBodyBytes;
        return downloadPath.isEmpty() ? kMaxInMemoryBodyBytes : 0;
    }

    static void handleReply(const Ptr &d, QNetworkReply *reply, DownloadFile *download, const QString &stopReason);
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

// The body length the reply announced, or -1.
qint64 announcedLength(QNetworkReply *reply)
{
    bool announced = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return announced && length >= 0 ? length : -1;
}

// Ends a transfer before its end: the reply's finished handler fails the request with the reason
// (the first one given stays).
void stopTransfer(QNetworkReply *reply, QString *reason, const QString &why)
{
    if (reason->isEmpty())
        *reason = why;
    reply->abort();
}

// Bounds one reply in time and size: it is stopped with timeoutText() when it has not finished by
// its deadline, and with tooLargeText() as soon as it announces a body larger than maxBytes or,
// when its body is read into memory, holds more (a download counts what it writes itself).
// maxBytes 0: no limit.
void boundReply(QNetworkReply *reply, const std::shared_ptr<QString> &reason, int deadlineMs, qint64 maxBytes,
                bool inMemory)
{
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply,
                     [reply, reason]() { stopTransfer(reply, reason.get(), HttpClient::timeoutText()); });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(deadlineMs);
    if (maxBytes <= 0)
        return;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, reason, maxBytes]() {
        if (announcedLength(reply) > maxBytes)
            stopTransfer(reply, reason.get(), HttpClient::tooLargeText());
    });
    if (inMemory) {
        // The network thread reads no further ahead than this: memory stays bounded even while this
        // thread is too busy to look, and a full buffer is a body larger than it may be.
        reply->setReadBufferSize(maxBytes + kInMemorySlackBytes);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, reason, maxBytes]() {
            if (reply->bytesAvailable() > maxBytes)
                stopTransfer(reply, reason.get(), HttpClient::tooLargeText());
        });
    }
}

// Why the next n bytes of a body may not go to its file, or an empty text when they may: the body
// would pass maxBytes (0: no limit) or the length its reply announced, or the file's volume would
// keep less than keepFree bytes free. The volume is asked again after every few megabytes;
// *nextCheck is the file size from which on it is asked next.
QString downloadRefusal(QNetworkReply *reply, const QFile *download, qint64 n, qint64 maxBytes, qint64 keepFree,
                        qint64 *nextCheck)
{
    // Written from the start, so the position is the size; the file is opened at the first write.
    const qint64 size = (download->isOpen() ? download->pos() : 0) + n;
    const qint64 length = announcedLength(reply);
    if (maxBytes > 0 && size > maxBytes)   // one announcing more was stopped at its headers
        return HttpClient::tooLargeText();
    if (length >= 0 && size > length)
        return HttpClient::overlongText();
    if (keepFree > 0 && size >= *nextCheck) {
        *nextCheck = size + g_spaceCheckBytes;
        const qint64 free = Platform::freeSpaceBytes(QFileInfo(download->fileName()).absolutePath());
        if (free >= 0 && free - n < keepFree) {
            qDebug().noquote() << "download stopped: the volume would keep less than" << keepFree << "bytes free";
            return HttpClient::diskReserveText();
        }
    }
    return QString();
}

// What a failed write of a download is reported as: when the volume keeps less than its reserve
// (it filled up meanwhile), the reserve; asked before the partial file goes, which frees its space.
QString writeFailure(const QFile *download, qint64 keepFree)
{
    qDebug().noquote() << "download file cannot be written:" << download->fileName() << download->errorString();
    if (keepFree > 0) {
        const qint64 free = Platform::freeSpaceBytes(QFileInfo(download->fileName()).absolutePath());
        if (free >= 0 && free < keepFree)
            return HttpClient::diskReserveText();
    }
    return HttpClient::writeFailedText();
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

    auto stopReason = std::make_shared<QString>();   // why the transfer was stopped; empty while it runs
    const qint64 maxBytes = d->bodyLimit();
    int deadline = d->deadlineMs;
    if (deadline <= 0)
        deadline = d->isTransfer() ? g_defaultTransferDeadlineMs : g_defaultDeadlineMs;
    boundReply(reply, stopReason, deadline, maxBytes, d->downloadPath.isEmpty());

    // A body to a file is written as it arrives, once the reply says it succeeds; the body of a
    // refusal stays in the reply to be read as usual.
    DownloadFile *download = nullptr;
    if (!d->downloadPath.isEmpty()) {
        download = new DownloadFile(d->downloadPath, reply);
        // A bounded buffer: the transfer waits for the file instead of piling tens of megabytes
        // into memory that one read would then have to copy while the window cannot paint.
        reply->setReadBufferSize(kDownloadBufferBytes);
        const qint64 keepFree = d->keepFreeBytes;
        auto nextSpaceCheck = std::make_shared<qint64>(0);
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, download, stopReason, maxBytes, keepFree, nextSpaceCheck]() {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!stopReason->isEmpty() || status < 200 || status >= 300)
                return;
            QByteArray block(kDownloadBlockBytes, Qt::Uninitialized);
            for (;;) {
                const qint64 n = reply->read(block.data(), block.size());
                if (n <= 0)
                    break;
                const QString refused = downloadRefusal(reply, download, n, maxBytes, keepFree, nextSpaceCheck.get());
                if (!refused.isEmpty()) {
                    qDebug().noquote() << "download file not written:" << refused;
                    stopTransfer(reply, stopReason.get(), refused);
                    return;
                }
                if ((download->isOpen() || download->openForWriting()) && download->write(block.constData(), n) == n)
                    continue;
                stopTransfer(reply, stopReason.get(), writeFailure(download, keepFree));
                return;
            }
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, manager, [d, reply, manager, download, stopReason]() {
        handleReply(d, reply, download, *stopReason);
        reply->deleteLater();
        manager->deleteLater();
    });
}

void HttpClientPrivate::handleReply(const Ptr &d, QNetworkReply *reply, DownloadFile *download,
                                    const QString &stopReason)
{
    if (!stopReason.isEmpty()) {
        if (download)
            download->cancelWriting();
        finishFail(d, stopReason);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (download && error == QNetworkReply::NoError) {
        const QByteArray rest = reply->isReadable() ? reply->readAll() : QByteArray();
        qint64 noCheck = std::numeric_limits<qint64>::max();
        const QString refused = downloadRefusal(reply, download, rest.size(), d->bodyLimit(), 0, &noCheck);
        if (!refused.isEmpty()) {
            qDebug().noquote() << "download file not written:" << refused;
            download->cancelWriting();
            finishFail(d, refused);
            return;
        }
        if (!(download->isOpen() || download->openForWriting()) || download->write(rest) != rest.size()
            || !download->commit()) {
            const QString failure = writeFailure(download, d->keepFreeBytes);
            download->cancelWriting();
            finishFail(d, failure);
            return;
        }
        finishSuccess(d, d->downloadPath.toUtf8());
        return;
    }
    if (download)
        download->cancelWriting();
    const qint64 maxBytes = d->bodyLimit();
    if (!download && maxBytes > 0 && reply->bytesAvailable() > maxBytes) {
        finishFail(d, HttpClient::tooLargeText());
        return;
    }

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
    // A stopped token reply ends as a failed renewal (its error is then the cancelled transfer).
    boundReply(reply, std::make_shared<QString>(), g_defaultDeadlineMs, kMaxInMemoryBodyBytes, true);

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

HttpClient &HttpClient::deadline(int milliseconds)
{
    d->deadlineMs = milliseconds;
    return *this;
}

HttpClient &HttpClient::maxBody(qint64 bytes)
{
    d->maxBodyBytes = bytes;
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

int HttpClient::defaultDeadline()
{
    return g_defaultDeadlineMs;
}

int HttpClient::defaultTransferDeadline()
{
    return g_defaultTransferDeadlineMs;
}

void HttpClient::setDefaultDeadlines(int requestMs, int transferMs)
{
    if (requestMs > 0)
        g_defaultDeadlineMs = requestMs;
    if (transferMs > 0)
        g_defaultTransferDeadlineMs = transferMs;
}

qint64 HttpClient::maxInMemoryBodyBytes()
{
    return kMaxInMemoryBodyBytes;
}

void HttpClient::setFreeSpaceCheckBytes(qint64 bytes)
{
    g_spaceCheckBytes = bytes > 0 ? bytes : kDefaultSpaceCheckBytes;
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

QString HttpClient::tooLargeText()
{
    return QStringLiteral("the body is larger than the request accepts");
}

QString HttpClient::diskReserveText()
{
    return QStringLiteral("the volume would keep less free space than it must");
}
