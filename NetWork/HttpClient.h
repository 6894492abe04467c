#ifndef HTTPCLIENT_H
#define HTTPCLIENT_H

#include <QByteArray>
#include <QString>

#include <functional>

class HttpClientPrivate;

// Fluent builder of one request to the service's server. Use it as a local value:
//
//     HttpClient(Api::GroupQueryAll)
//         .header("Authorization", "Bearer " + CurrentUser::getToken())
//         .param("accountName", account)
//         .post([](const QString &body) { ... }, [](const QString &error) { ... });
//
// The builder may be destroyed as soon as the sending operation returns; the request runs on the
// event loop of the calling (GUI) thread and ends by calling exactly one of the two callbacks
// (an empty callback is simply not called):
// - success(body) for a reply without error; for text handling only when the body is a JSON
//   object with a numeric "status" (its value is not judged here: the caller reads it);
// - fail(text) for everything else: a network or HTTP error (the reply's error text), a reply
//   that is not such an object, a time-out, a failed token renewal or a second refusal.
//   For postRaw an HTTP error whose body is JSON with a numeric "status" gives that status in
//   decimal, and an authentication failure gives "401".
// Every request ends in bounded time and memory: it fails with timeoutText() when no byte moves
// for its time-out or when its answer is not complete by its deadline (a reply that trickles),
// and with tooLargeText() as soon as its body announces or brings more than its largest body (a
// reply that never ends); the transfer is stopped then.
// A request refused with HTTP 401 is sent again once, as the same kind of request (GET, form POST,
// raw POST or upload with its file), after the stored refresh token has been exchanged for new
// tokens (kept in the login state and in the signed-in account's saved row, when it has one).
// Requests refused while a renewal runs wait for it and share it.
//
// Form values are percent-encoded once from UTF-8 by the builder: pass them as plain text.
class HttpClient
{
public:
    using Callback = std::function<void(const QString &)>;
    using RawCallback = std::function<void(const QByteArray &)>;

    explicit HttpClient(const QString &url);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Logs the parameters of POST and upload requests (only identifiers, dates, paging and codes
    // show their values; see RequestSupport::isLoggableField).
    HttpClient &debug(bool on);
    // Inserts or replaces a raw header.
    HttpClient &header(const QString &name, const QString &value);
    // Appends a parameter; a name may repeat.
    HttpClient &param(const QString &name, const QString &value);
    // Transfer time-out of this request in milliseconds: the request fails when no byte moves for
    // that long. Without it the defaults below apply.
    HttpClient &timeout(int milliseconds);
    // Overall deadline of this request in milliseconds, from its sending to the end of its answer
    // (a renewal's resent request gets a deadline of its own). Without it the defaults below apply.
    HttpClient &deadline(int milliseconds);
    // The largest reply body accepted, in bytes. Without it: maxInMemoryBodyBytes() for a body
    // that is read into memory, no limit for postRawToFile (whose file is bounded by keepFree).
    HttpClient &maxBody(qint64 bytes);

    void get(Callback success, Callback fail);
    void post(Callback success, Callback fail);
    void postRaw(RawCallback rawSuccess, Callback fail);
    // For postRawToFile: the free bytes the file's volume must keep. A body that would leave less
    // fails the request with diskReserveText() as soon as it gets there, and so does a write that
    // fails while the volume keeps less (0: no limit).
    HttpClient &keepFree(qint64 bytes);

    // Like postRaw, but a successful body goes to the file as it arrives (memory stays flat in its
    // size) and success() gets the file's path. The file is written whole or not at all: on any
    // failure it keeps what it held before. A body that cannot be written fails the request with
    // writeFailedText(); one longer than its announced length fails it with overlongText(), one
    // longer than maxBody (or announcing more) with tooLargeText(). The file is created only once
    // the body's first bytes are taken.
    void postRawToFile(const QString &filePath, Callback success, Callback fail);
    void upload(const QString &filePath, Callback success, Callback fail);

    // Default transfer time-outs: GET and form POST; uploads and raw downloads.
    static int defaultTimeout();
    static int defaultTransferTimeout();
    static void setDefaultTimeouts(int requestMs, int transferMs);
    // Default deadlines: GET and form POST; uploads and raw downloads.
    static int defaultDeadline();
    static int defaultTransferDeadline();
    static void setDefaultDeadlines(int requestMs, int transferMs);
    // The largest body read into memory when the request sets no maxBody: a JSON answer of the
    // service is a few kilobytes, a long list a few hundred.
    static qint64 maxInMemoryBodyBytes();
    // How many bytes a download writes between two looks at its volume's free space; 0 restores
    // the default (a few megabytes).
    static void setFreeSpaceCheckBytes(qint64 bytes);

    // The text given to fail() when the server refuses the credentials even after a renewal
    // (text handling; raw handling gets "401").
    static QString authenticationFailedText();
    // The text given to fail() when the server did not answer in time.
    static QString timeoutText();
    // The text given to fail() when postRawToFile cannot write the body.
    static QString writeFailedText();
    // The text given to fail() when a body goes on past the length its reply announced.
    static QString overlongText();
    // The text given to fail() when a body announces or brings more than the request accepts.
    static QString tooLargeText();
    // The text given to fail() when postRawToFile stops because the volume would keep less free
    // space than keepFree asks.
    static QString diskReserveText();

private:
    HttpClientPrivate *d;
};

#endif // HTTPCLIENT_H
