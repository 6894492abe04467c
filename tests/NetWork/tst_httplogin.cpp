/*
 * Drives HttpLogin against a local standin::Server and checks two things: the token request it
 * sends, and the single signal it emits for every kind of answer. Every case goes through the
 * login helper. The helper creates a fresh HttpLogin, copies each signal_userLoginFinish into a
 * shared LoginResult, and spins the event loop until the first signal plus 100 ms. initTestCase
 * starts the server and points ServerConfig's base URL at it. init clears injected faults and
 * recorded requests, so each case sees only its own traffic. Faults injected per path make the
 * server answer with a chosen status, body, delay or dropped connection. The recorded requests let
 * cases inspect headers and form bodies.
 */
#include "NetTestSupport.h"

#include "NetWork/Endpoints.h"

#include <QPointer>
#include <QtTest>

using namespace nettest;

namespace {

// Holds what the login signal carried. The helper keeps it in a shared_ptr that the connected
// lambda also captures, so the lambda can still write to it if a signal comes after login() has
// returned.
struct LoginResult
{
    // Counts emissions. Cases expect exactly 1, so a duplicate signal shows up as 2 instead of
    // being overwritten silently.
    int signals_ = 0;
    bool result = false;
    // Stays -1 while no signal has arrived, so a case whose wait ran out fails on the code as well
    // as on the count.
    int code = -1;
    QString access;
    QString refresh;
};

} // namespace

// The sign-in request against the stand-in service.
class TestHttpLogin : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and destroyed in cleanupTestCase, before the base URL is cleared.
    // Every case in between shares this one server.
    std::unique_ptr<standin::Server> m_server;

    // Runs one sign-in and waits for its signal (and a little longer, to see a second one).
    std::shared_ptr<LoginResult> login(const QString &account, const QString &secret, bool byRefreshToken,
                                       QPointer<HttpLogin> *object = nullptr, int waitMs = 15000)
    {
        auto r = std::make_shared<LoginResult>();
        // No parent is given and the helper never deletes it. passwordGrant, replies and timeOut
        // rely on the object deleting itself after it signals, and check this through the
        // QPointer.
        auto *login = new HttpLogin();
        // The caller's QPointer is filled before the request starts, so it follows the object from
        // creation until it deletes itself.
        if (object)
            *object = login;
        // No context object is passed. The lambda therefore lives as long as the HttpLogin does,
        // and writes into the shared result whenever the signal comes.
        connect(login, &HttpLogin::signal_userLoginFinish, [r](bool result, int code, QString access, QString refresh) {
            ++r->signals_;
            r->result = result;
            r->code = code;
            r->access = access;
            r->refresh = refresh;
        });
        // byRefreshToken picks the grant. With false, account and secret go out as a password
        // grant. With true, secret is sent as the refresh token, and the body carries no account
        // (see passwordGrant).
        login->userLogin(account, secret, byRefreshToken);
        QElapsedTimer timer;
        timer.start();
        // qWait runs the event loop, which the network reply and the queued signal both need. The
        // loop stops at the first signal or once waitMs has passed.
        while (r->signals_ == 0 && timer.elapsed() < waitMs)
            QTest::qWait(10);
        // The extra 100 ms gives a second emission time to arrive before the caller counts
        // signals.
        QTest::qWait(100);
        return r;
    }

    // The demo account and password that passwordGrant expects the server to accept.
    QString account() const { return QString::fromLatin1(standin::demo::kOrdinaryAccount); }
    QString password() const { return QString::fromLatin1(standin::demo::kPassword); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<standin::Server>();
        // If initTestCase fails, Qt Test runs none of the later cases, so a server that cannot
        // start stops the run here.
        QVERIFY2(m_server->start(), "the stand-in service could not start");
        // The request URL comes from ServerConfig's base URL, which is why connectionProblems can
        // aim the same HttpLogin code at a dead port.
        ServerConfig::setBaseUrl(qs(m_server->baseUrl()));
    }

    void init()
    {
        // Injected faults stay until cleared. Without this, a fault left by one case would answer
        // the next case's request.
        m_server->clearFaults();
        m_server->clearRequests();
    }

    void cleanupTestCase()
    {
        m_server.reset();
        ServerConfig::setBaseUrl(QString());
    }

    void passwordGrant()
    {
        QPointer<HttpLogin> object;
        auto r = login(account(), password(), false, &object);
        QCOMPARE(r->signals_, 1);
        QCOMPARE(r->result, true);
        QCOMPARE(r->code, 0);
        QVERIFY(!r->access.isEmpty());
        QVERIFY(!r->refresh.isEmpty());
        QVERIFY(object.isNull());  // deleted itself

        // Exactly one POST reaches the token path. It must carry the HTTP Basic client header, a
        // form content type, the fields in this order and the password percent-encoded.
        const auto sent = requestsTo(*m_server, Api::OAuthToken.path());
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(header(sent[0], "Authorization"), Api::basicClientHeader());
        QVERIFY(header(sent[0], "Content-Type").startsWith("application/x-www-form-urlencoded"));
        // The username is compared without encoding and the password with it. This equality
        // therefore only holds for a demo account that needs no escaping;
        // credentialsArriveUnchanged decodes instead, to cover hostile input.
        QCOMPARE(qs(sent[0].body), "grant_type=password&username=" + account() + "&password="
                                       + QUrl::toPercentEncoding(password()) + "&scope=all");
        // Content-Length must equal the bytes received, which also shows that the body arrived
        // whole.
        QCOMPARE(header(sent[0], "Content-Length").toInt(), int(sent[0].body.size()));

        // The refresh token signs in again with the refresh-token grant.
        m_server->clearRequests();
        // The account is left empty because the refresh grant must send only the token and scope.
        // The token from the first sign-in is reused to prove that the server accepts it.
        auto again = login(QString(), r->refresh, true);
        QCOMPARE(again->code, 0);
        QVERIFY(again->result);
        QVERIFY(!again->access.isEmpty());
        const auto refreshSent = requestsTo(*m_server, Api::OAuthToken.path());
        QCOMPARE(int(refreshSent.size()), 1);
        QCOMPARE(qs(refreshSent[0].body),
                 "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(r->refresh) + "&scope=all");
    }

    void wrongPassword()
    {
        // A rejected password must give result false and code 2, the same code that replies_data
        // expects for a 400 invalid_grant answer.
        auto r = login(account(), QStringLiteral("not the password"), false);
        QCOMPARE(r->signals_, 1);
        QCOMPARE(r->result, false);
        QCOMPARE(r->code, 2);
        QVERIFY(r->access.isEmpty() && r->refresh.isEmpty());
    }

    // Maps each server answer to the expected signal. A 200 with a text access_token gives code 0
    // and the tokens. For 400 and 401, a known error text picks 1, 2 or 3. Any other error value,
    // even a number or null, gives 4. A missing error member, a body that is not a JSON object, or
    // any other status gives 5.
    void replies_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("refresh");

        QTest::newRow("both tokens") << 200 << R"({"access_token":"A1","refresh_token":"R1","token_type":"bearer"})"
                                     << true << 0 << "A1" << "R1";
        QTest::newRow("no refresh token") << 200 << R"({"access_token":"A1"})" << true << 0 << "A1" << "";
        // A refresh token that is not text is treated as absent: the sign-in still succeeds, with
        // an empty refresh token.
        QTest::newRow("refresh token not text") << 200 << R"({"access_token":"A1","refresh_token":7})" << true << 0 << "A1" << "";
        // Without a usable access token a 200 is a failure with code 5, even when a refresh token
        // is present.
        QTest::newRow("no access token") << 200 << R"({"refresh_token":"R1"})" << false << 5 << "" << "";
        QTest::newRow("access token not text") << 200 << R"({"access_token":{"v":1}})" << false << 5 << "" << "";
        QTest::newRow("empty object") << 200 << "{}" << false << 5 << "" << "";
        QTest::newRow("array") << 200 << "[]" << false << 5 << "" << "";
        QTest::newRow("text") << 200 << R"("A1")" << false << 5 << "" << "";
        QTest::newRow("not JSON") << 200 << "<html>ok</html>" << false << 5 << "" << "";
        QTest::newRow("400 invalid_grant") << 400 << R"({"error":"invalid_grant"})" << false << 2 << "" << "";
        QTest::newRow("400 other") << 400 << R"({"error":"other"})" << false << 4 << "" << "";
        QTest::newRow("400 error not text") << 400 << R"({"error":12})" << false << 4 << "" << "";
        QTest::newRow("400 no error") << 400 << "{}" << false << 5 << "" << "";
        QTest::newRow("400 array") << 400 << R"([{"error":"invalid_grant"}])" << false << 5 << "" << "";
        QTest::newRow("400 not JSON") << 400 << "bad request" << false << 5 << "" << "";
        QTest::newRow("401 unauthorized") << 401 << R"({"error":"unauthorized"})" << false << 1 << "" << "";
        QTest::newRow("401 invalid_token") << 401 << R"({"error":"invalid_token"})" << false << 3 << "" << "";
        QTest::newRow("401 other") << 401 << R"({"error":"invalid_client"})" << false << 4 << "" << "";
        QTest::newRow("401 error null") << 401 << R"({"error":null})" << false << 4 << "" << "";
        QTest::newRow("401 no error") << 401 << R"({"message":"x"})" << false << 5 << "" << "";
        QTest::newRow("500") << 500 << R"({"error":"invalid_grant"})" << false << 5 << "" << "";
        QTest::newRow("403") << 403 << R"({"error":"unauthorized"})" << false << 5 << "" << "";
    }

    void replies()
    {
        QFETCH(int, httpStatus);
        QFETCH(QString, body);
        QFETCH(bool, result);
        QFETCH(int, code);
        QFETCH(QString, access);
        QFETCH(QString, refresh);

        // The fault answers the token path only, and init removes it before the next row runs.
        m_server->injectFault(Api::OAuthToken.path().toStdString(), standin::Fault{1, httpStatus, body.toStdString()});
        QPointer<HttpLogin> object;
        auto r = login(account(), password(), false, &object);
        QCOMPARE(r->signals_, 1);
        QCOMPARE(r->result, result);
        QCOMPARE(r->code, code);
        QCOMPARE(r->access, access);
        QCOMPARE(r->refresh, refresh);
        // The object deletes itself after a failure too, not only after a success.
        QVERIFY(object.isNull());
    }

    // A refresh grant answered without a new refresh token leaves the one used in force.
    void refreshGrantWithoutNewRefreshToken()
    {
        m_server->injectFault(Api::OAuthToken.path().toStdString(), standin::Fault{1, 200, R"({"access_token":"A2"})"});
        auto r = login(QString(), QStringLiteral("kept-refresh-token"), true);
        QCOMPARE(r->code, 0);
        QCOMPARE(r->access, QStringLiteral("A2"));
        // Compare this with the "no refresh token" row of replies: after a password grant, the
        // same answer yields an empty refresh token.
        QCOMPARE(r->refresh, QStringLiteral("kept-refresh-token"));
    }

    void connectionProblems_data()
    {
        QTest::addColumn<bool>("noServer");
        QTest::newRow("dropped connection") << false;
        QTest::newRow("nobody listening") << true;
    }

    void connectionProblems()
    {
        QFETCH(bool, noServer);
        if (noServer) {
            // A free port is taken from the system and released at once, so a connection to it
            // right after is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            // Only the base URL changes. The server keeps running for the other row and for the
            // cases that follow.
            ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else {
            standin::Fault drop;
            drop.drop = true;
            drop.times = 5;  // the network layer tries a dropped request again by itself
            m_server->injectFault(Api::OAuthToken.path().toStdString(), drop);
        }
        auto r = login(account(), password(), false);
        // The base URL is restored before any check, because a failing QCOMPARE returns at once
        // and would leave later cases aimed at the dead port.
        ServerConfig::setBaseUrl(qs(m_server->baseUrl()));
        QCOMPARE(r->signals_, 1);
        QCOMPARE(r->result, false);
        // A refused connection and a connection dropped again and again both end as code 5, the
        // same code as an unreadable reply.
        QCOMPARE(r->code, 5);
    }

    // No answer in time: one signal with code 6, and nothing when the late reply comes.
    void timeOut()
    {
        const int previous = HttpLogin::timeoutMs();
        // The default is checked before it is lowered, so a change to the 10 s default fails here
        // and not somewhere less obvious.
        QCOMPARE(previous, 10000);
        // setTimeoutMs is static, so the change affects every HttpLogin; 300 ms against a 1200 ms
        // server delay forces the timeout.
        HttpLogin::setTimeoutMs(300);
        standin::Fault slow;
        slow.delayMs = 1200;
        m_server->injectFault(Api::OAuthToken.path().toStdString(), slow);

        QPointer<HttpLogin> object;
        QElapsedTimer timer;
        timer.start();
        // The wait is capped at 5000 ms. The elapsed check below, under 1100 ms, shows that the
        // timer ended the wait and not the delayed answer.
        auto r = login(account(), password(), false, &object, 5000);
        // Restored before any check can return early and leave the short timeout in force for
        // later cases.
        HttpLogin::setTimeoutMs(previous);
        QVERIFY(timer.elapsed() < 1100);
        QCOMPARE(r->signals_, 1);
        QCOMPARE(r->result, false);
        QCOMPARE(r->code, 6);
        QVERIFY(r->access.isEmpty() && r->refresh.isEmpty());
        QVERIFY(object.isNull());
        QTest::qWait(1500);  // past the late answer
        QCOMPARE(r->signals_, 1);
    }

    // Credentials reach the token endpoint exactly as typed.
    void credentialsArriveUnchanged_data()
    {
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("byRefreshToken");
        // The rows hold characters that break a form body unless escaped: ampersand, equals, plus,
        // percent and blanks. They also hold non-Latin text, and text that already looks escaped,
        // which must be escaped again and not passed through.
        QTest::newRow("form delimiters") << "user&x=1" << "p&ss=w+rd" << false;
        QTest::newRow("percent and blanks") << "a b" << "100% sure " << false;
        QTest::newRow("chinese") << "医生" << "密码+中文" << false;
        QTest::newRow("already escaped look") << "%41" << "%2B%26" << false;
        QTest::newRow("refresh token with delimiters") << "" << "ab+cd/ef==&x=%" << true;
    }

    void credentialsArriveUnchanged()
    {
        QFETCH(QString, accountName);
        QFETCH(QString, secret);
        QFETCH(bool, byRefreshToken);
        auto r = login(accountName, secret, byRefreshToken);
        QCOMPARE(r->signals_, 1);
        const auto sent = requestsTo(*m_server, Api::OAuthToken.path());
        QCOMPARE(int(sent.size()), 1);
        if (byRefreshToken) {
            // param decodes the received form, so equality shows the value survived encoding and
            // decoding exactly.
            QCOMPARE(param(sent[0], "refresh_token"), secret);
            QCOMPARE(param(sent[0], "grant_type"), QStringLiteral("refresh_token"));
        } else {
            QCOMPARE(param(sent[0], "username"), accountName);
            QCOMPARE(param(sent[0], "password"), secret);
            QCOMPARE(param(sent[0], "grant_type"), QStringLiteral("password"));
        }
        // scope=all is sent with both grants.
        QCOMPARE(param(sent[0], "scope"), QStringLiteral("all"));
        // The body is plain ASCII.
        for (char c : sent[0].body)
            QVERIFY(static_cast<unsigned char>(c) < 128);
    }
};

QTEST_GUILESS_MAIN(TestHttpLogin)
#include "tst_httplogin.moc"
