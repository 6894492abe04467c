#ifndef NETTESTSUPPORT_H
#define NETTESTSUPPORT_H

// Shared pieces of the network tests: the stand-in service in-process, a sign-in, the outcome of
// one request, and lookups in the service's request log.

#include "CommonFun/CurrentUser.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/ServerConfig.h"

#include "tools/standin-server/StandinServer.h"
#include "tools/standin-server/DemoData.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace nettest {

inline QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// What one sending operation ended with; counts every callback so that a second one shows.
struct Outcome
{
    int successes = 0;
    int failures = 0;
    QString body;
    QByteArray raw;
    QString error;
    int calls() const { return successes + failures; }
};
using OutcomePtr = std::shared_ptr<Outcome>;

inline HttpClient::Callback onSuccess(const OutcomePtr &o)
{
    return [o](const QString &body) { ++o->successes; o->body = body; };
}
inline HttpClient::RawCallback onRawSuccess(const OutcomePtr &o)
{
    return [o](const QByteArray &raw) { ++o->successes; o->raw = raw; };
}
inline HttpClient::Callback onFail(const OutcomePtr &o)
{
    return [o](const QString &error) { ++o->failures; o->error = error; };
}

// Waits for the first callback, then a little longer so that a second one would be seen.
inline bool waitForOutcome(const OutcomePtr &o, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (o->calls() == 0 && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    QTest::qWait(150);
    return o->calls() > 0;
}

inline QString header(const standin::RecordedRequest &r, const char *name)
{
    for (const auto &h : r.headers)
        if (qs(h.first).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return qs(h.second);
    return QString();
}

inline QStringList params(const standin::RecordedRequest &r, const char *name)
{
    QStringList values;
    for (const auto &p : r.params)
        if (p.first == name)
            values << qs(p.second);
    return values;
}

inline QString param(const standin::RecordedRequest &r, const char *name)
{
    const QStringList values = params(r, name);
    return values.isEmpty() ? QString() : values.first();
}

inline std::vector<standin::RecordedRequest> requestsTo(const standin::Server &server, const QString &path)
{
    std::vector<standin::RecordedRequest> out;
    for (const auto &r : server.requests())
        if (qs(r.path) == path)
            out.push_back(r);
    return out;
}

// Signs a demo account in with the password grant and puts its tokens in the login state.
inline bool signIn(const QString &account = QString::fromLatin1(standin::demo::kOrdinaryAccount))
{
    auto *login = new HttpLogin();
    bool done = false;
    bool ok = false;
    QObject::connect(login, &HttpLogin::signal_userLoginFinish,
                     [&](bool result, int, QString access, QString refresh) {
                         done = true;
                         ok = result;
                         if (result) {
                             CurrentUser::setAccount(account);
                             CurrentUser::setToken(access);
                             CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(refresh));
                         }
                     });
    login->userLogin(account, QString::fromLatin1(standin::demo::kPassword), false);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 15000)
        QTest::qWait(10);
    return ok;
}

inline QString bearer()
{
    return QStringLiteral("Bearer ") + CurrentUser::getToken();
}

} // namespace nettest

#endif // NETTESTSUPPORT_H
