#ifndef REQUESTTESTSUPPORT_H
#define REQUESTTESTSUPPORT_H

// What the request tests share: the stand-in service running in-process, a signed-in demo account,
// a private Documents folder, and readers for what the service received.

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"

#include "DemoData.h"
#include "StandinServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

namespace reqtest {

using Params = QList<QPair<QString, QString>>;

inline QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The name=value pairs of a form body in the order they were sent, decoded.
inline Params formPairs(const std::string &body)
{
    Params out;
    const QByteArray raw = QByteArray::fromStdString(body);
    if (raw.isEmpty())
        return out;
    for (const QByteArray &pair : raw.split('&')) {
        const int eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

inline QStringList names(const Params &params)
{
    QStringList out;
    for (const auto &p : params)
        out << p.first;
    return out;
}

inline QStringList values(const Params &params, const QString &name)
{
    QStringList out;
    for (const auto &p : params)
        if (p.first == name)
            out << p.second;
    return out;
}

inline QString value(const Params &params, const QString &name)
{
    const QStringList all = values(params, name);
    return all.isEmpty() ? QString() : all.first();
}

// The part names of a multipart body in the order they were sent.
inline QStringList multipartNames(const std::string &body)
{
    QStringList out;
    const QString text = QString::fromUtf8(QByteArray::fromStdString(body));
    int from = 0;
    const QString marker = QStringLiteral("form-data; name=\"");
    while ((from = text.indexOf(marker, from)) >= 0) {
        from += marker.size();
        const int end = text.indexOf(QLatin1Char('"'), from);
        out << text.mid(from, end - from);
        from = end;
    }
    return out;
}

// A fault answering 200 with the given JSON (or other) body instead of the real handler.
inline standin::Fault reply(const std::string &body, int times = 1)
{
    standin::Fault f;
    f.times = times;
    f.httpStatus = 200;
    f.body = body;
    return f;
}

inline standin::Fault httpStatus(int status, const std::string &body = "{\"status\":500,\"msg\":\"boom\"}")
{
    standin::Fault f;
    f.httpStatus = status;
    f.body = body;
    return f;
}

inline standin::Fault notJson()
{
    standin::Fault f;
    f.notJson = true;
    return f;
}

inline standin::Fault dropped()
{
    // Several times: the network layer retries a request whose connection closed unanswered.
    standin::Fault f;
    f.times = 5;
    f.drop = true;
    return f;
}

inline standin::Fault delayed(int ms)
{
    standin::Fault f;
    f.delayMs = ms;
    return f;
}

// A 200 answer that never ends: the start of a JSON answer, then filler without end, as fast as the
// client reads (endless) or one byte at a time (trickling, every trickleMs).
inline standin::Fault endlessJson(int trickleMs = 0)
{
    standin::Fault f;
    f.endless = trickleMs == 0;
    f.trickleMs = trickleMs;
    f.body = "{\"status\":200,\"msg\":\"success\",\"data\":\"";
    return f;
}

// Kinds of fault a table row may ask for. Trickling: the answer moves a byte at a time, too slowly
// to end before the request's deadline, yet never slowly enough for its idle time-out. EndlessJson:
// a JSON answer that never ends.
enum FaultKind {
    NoFault, Http500, NotJson, Dropped, TimedOut, Refused500, DataNotObject, NoStatus, TooManyGroups,
    Trickling, EndlessJson
};

class Fixture
{
public:
    // Time-outs the tests give the builder, short so that a time-out case runs fast; a fault delay
    // of kSlowMs outlasts them.
    static constexpr int kTimeoutMs = 600;
    static constexpr int kSlowMs = 1500;
    // The deadline a trickling answer runs into; the idle time-out stays at its longer value.
    static constexpr int kDeadlineMs = 600;
    static constexpr int kTrickleMs = 20;
    // What an endless answer may have sent before the client stopped it: the largest body it reads
    // into memory and what the sockets on both sides hold meanwhile.
    static qint64 streamBound() { return HttpClient::maxInMemoryBodyBytes() + 32 * 1024 * 1024; }

    bool start()
    {
        if (!documents.isValid())
            return false;
        Platform::setDocumentsLocation(documents.path());
        CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
        CommonFun::setAppState(&appState);
        standin::Options options;
        options.analysisDelayMs = 0;
        server = std::make_unique<standin::Server>(options);
        if (!server->start())
            return false;
        ServerConfig::setBaseUrl(q(server->baseUrl()));
        reset();
        return true;
    }

    // Before each case: no faults, and the time-outs and deadlines of the tests.
    void reset()
    {
        server->clearFaults();
        HttpClient::setDefaultTimeouts(5000, 10000);
        HttpClient::setDefaultDeadlines(30000, 30000);
        streamedBefore = server->streamedBytes();
    }

    // After an answer to an endless or trickling reply: the service saw its client leave, having
    // sent at most streamBound() bytes since reset(). Waits for the service's answers to end.
    bool streamsStopped()
    {
        QElapsedTimer waited;
        waited.start();
        while (server->runningStreams() > 0 && waited.elapsed() < 30000)
            QTest::qWait(10);
        const long long sent = server->streamedBytes() - streamedBefore;
        if (server->runningStreams() == 0 && sent <= streamBound())
            return true;
        qWarning("the service still streams (%d) or sent %lld bytes", server->runningStreams(), sent);
        return false;
    }

    // Signs in through the sign-in request and stores the tokens as the login dialog does.
    bool signIn(const QString &account)
    {
        auto *login = new HttpLogin;
        QSignalSpy spy(login, &HttpLogin::signal_userLoginFinish);
        login->userLogin(account, QString::fromLatin1(standin::demo::kPassword), false);
        if (!spy.wait(5000) || !spy.first().at(0).toBool())
            return false;
        CurrentUser::setAccount(account);
        CurrentUser::setToken(spy.first().at(2).toString());
        CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(spy.first().at(3).toString()));
        return true;
    }

    void inject(const char *path, FaultKind kind)
    {
        switch (kind) {
        case NoFault:
            break;
        case Http500:
            server->injectFault(path, httpStatus(500));
            break;
        case NotJson:
            server->injectFault(path, notJson());
            break;
        case Dropped:
            server->injectFault(path, dropped());
            break;
        case TimedOut:
            server->injectFault(path, delayed(kSlowMs));
            break;
        case Refused500:
            server->injectFault(path, reply("{\"status\":500,\"msg\":\"refused by the service\"}"));
            break;
        case DataNotObject:
            server->injectFault(path, reply("{\"status\":200,\"msg\":\"success\",\"data\":\"oops\"}"));
            break;
        case NoStatus:
            server->injectFault(path, reply("{\"msg\":\"no status\"}"));
            break;
        case TooManyGroups:
            server->injectFault(path, reply("{\"status\":202,\"msg\":\"the account has too many groups\",\"data\":\"\"}"));
            break;
        case Trickling:
            HttpClient::setDefaultDeadlines(kDeadlineMs, kDeadlineMs);
            server->injectFault(path, endlessJson(kTrickleMs));
            break;
        case EndlessJson:
            server->injectFault(path, endlessJson());
            break;
        }
    }

    // The last request received on a path.
    standin::RecordedRequest last(const std::string &path) const
    {
        const auto all = server->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == path)
                return *it;
        return standin::RecordedRequest();
    }

    int countTo(const std::string &path) const
    {
        int n = 0;
        for (const auto &r : server->requests())
            if (r.path == path)
                ++n;
        return n;
    }

    QTemporaryDir documents;
    AppState appState;
    std::unique_ptr<standin::Server> server;
    long long streamedBefore = 0;
};

// Waits for the first emission, then a little longer to see that no second one follows.
inline bool waitOnce(QSignalSpy &spy, int timeoutMs = 8000)
{
    if (spy.isEmpty() && !spy.wait(timeoutMs))
        return false;
    QTest::qWait(100);
    return spy.count() == 1;
}

} // namespace reqtest

Q_DECLARE_METATYPE(reqtest::FaultKind)

#endif // REQUESTTESTSUPPORT_H
