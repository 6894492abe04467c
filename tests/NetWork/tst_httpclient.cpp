/*
 * Exercises HttpClient's request building, reply handling, time-outs, size limits, token renewal
 * and debug logging against a local standin::Server reached over loopback. initTestCase starts the
 * server and points ServerConfig at it. init clears the server's faults and recorded requests,
 * signs in, and clears the requests again, so each test sees only its own traffic. A typical test
 * injects a fault on a path, sends through the send helper, waits for the shared Outcome that the
 * onSuccess/onFail callbacks fill, then checks the outcome's counters and the requests the server
 * recorded. Kind chooses the HttpClient sending method, and pathOf maps it to an endpoint.
 */
#include "NetTestSupport.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "NetWork/Endpoints.h"
#include "Platform/Platform.h"

#include <QtTest>

using namespace nettest;

namespace {

// Collects every message while captureLog is installed as the Qt message handler; it is a
// namespace-scope global because qInstallMessageHandler takes a plain function pointer with no
// context argument.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// Chooses which HttpClient call send makes: get, post, postRaw (raw-bytes success callback) or
// upload (with a file path).
enum Kind { Get, Post, PostRaw, Upload };

} // namespace

// Registers Kind with the meta-type system so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Kind)

// The request builder against the stand-in service, over loopback.
class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and destroyed in cleanupTestCase, before the base URL is reset.
    std::unique_ptr<standin::Server> m_server;
    // Holds the upload files and the documents location; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    // Post and PostRaw both fall through to GroupQueryAll, so a fault injected for either kind
    // hits the same path.
    QString pathOf(Kind kind) const
    {
        switch (kind) {
        case Get: return Api::ServerTime.path();
        case Upload: return Api::DataUploadAndAnalysis.path();
        default: return Api::GroupQueryAll.path();
        }
    }

    // Sends one request of the kind with a bearer header and the given parameters.
    OutcomePtr send(Kind kind, const QList<QPair<QString, QString>> &parameters, const QString &filePath = QString(),
                    const QString &path = QString(), int timeoutMs = 0)
    {
        // The outcome is returned to the caller and also handed to the callbacks, which record
        // each call into it; the caller then waits on it.
        auto o = std::make_shared<Outcome>();
        // An explicit path overrides the kind's endpoint; with an empty path and Get, the URL is
        // baseUrl() plus Api::ServerTime.path().
        HttpClient client(ServerConfig::baseUrl() + (path.isEmpty() ? pathOf(kind) : path));
        // bearer() gives the current access token's header, so renewal tests can tell the first
        // attempt from a resent one.
        client.header(QStringLiteral("Authorization"), bearer());
        for (const auto &p : parameters)
            client.param(p.first, p.second);
        // Only a positive value is applied; 0 leaves the client's default, which defaultTimeouts
        // changes through setDefaultTimeouts.
        if (timeoutMs > 0)
            client.timeout(timeoutMs);
        switch (kind) {
        case Get: client.get(onSuccess(o), onFail(o)); break;
        case Post: client.post(onSuccess(o), onFail(o)); break;
        // postRaw reports through onRawSuccess, which fills the outcome's raw bytes instead of its
        // text body.
        case PostRaw: client.postRaw(onRawSuccess(o), onFail(o)); break;
        case Upload: client.upload(filePath, onSuccess(o), onFail(o)); break;
        }
        // Returns before any reply arrives; uploadOfMissingFileFailsAtOnce shows that a failure
        // can already be recorded by this point.
        return o;
    }

    // Returns an empty string if the file cannot be opened. An upload given an empty path sends an
    // empty part named no-name, as uploadWithoutFile checks.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return path;
    }

    // Adds one row per Kind, four in all, for tests whose only column is the kind.
    void addKindRows()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("get") << Get;
        QTest::newRow("post") << Post;
        QTest::newRow("raw") << PostRaw;
        QTest::newRow("upload") << Upload;
    }

private slots:
    // setBaseUrl makes every HttpClient built from ServerConfig::baseUrl(), and the Api endpoints
    // used later, reach the loopback server.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<standin::Server>();
        QVERIFY2(m_server->start(), "the stand-in service could not start");
        ServerConfig::setBaseUrl(qs(m_server->baseUrl()));
    }

    // Faults are cleared before signIn so faults left by an earlier test cannot break the sign-in.
    void init()
    {
        m_server->clearFaults();
        m_server->clearRequests();
        QVERIFY(signIn());
        // Drops the sign-in's own requests, so later counts of OAuthToken requests (expected 0, 1
        // or 2) cover only the test body.
        m_server->clearRequests();
    }

    // Stops the server, then empties the base URL so nothing built later points at a closed port.
    void cleanupTestCase()
    {
        m_server.reset();
        ServerConfig::setBaseUrl(QString());
    }

    // ---------------------------------------------------------------- building

    void getQuery_data()
    {
        // names and values are parallel lists, and query is the exact raw query the server must
        // see: order kept, a repeated name kept twice, no parameters giving an empty query.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("query");
        QTest::newRow("two parameters") << QStringList{"a", "b"} << QStringList{"1", "2"} << "a=1&b=2";
        QTest::newRow("none") << QStringList() << QStringList() << "";
        QTest::newRow("repeated name") << QStringList{"k", "k"} << QStringList{"x", "y"} << "k=x&k=y";
    }

    void getQuery()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QString, query);
        QList<QPair<QString, QString>> parameters;
        // Assumes names and values have the same length, as every data row does.
        for (int i = 0; i < names.size(); ++i)
            parameters.append({names[i], values[i]});

        auto o = send(Get, parameters);
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->successes, 1);
        const auto sent = requestsTo(*m_server, Api::ServerTime.path());
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(qs(sent[0].method), QStringLiteral("GET"));
        QCOMPARE(qs(sent[0].query), query);
        // A GET carries no body, so it must carry no Content-Type either.
        QCOMPARE(header(sent[0], "Content-Type"), QString());
        QCOMPARE(header(sent[0], "Authorization"), bearer());
    }

    void postForm()
    {
        // Parameters go out in the order given, duplicates included, not sorted: the expected body
        // ends "&z=1&a=2&z=3".
        auto o = send(Post, {{"accountName", CurrentUser::getAccount()}, {"z", "1"}, {"a", "2"}, {"z", "3"}});
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->successes, 1);
        QCOMPARE(o->failures, 0);
        const auto sent = requestsTo(*m_server, Api::GroupQueryAll.path());
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(qs(sent[0].method), QStringLiteral("POST"));
        // Only the account needs percent-encoding here; the other names and values are plain
        // ASCII.
        QCOMPARE(qs(sent[0].body), "accountName=" + QUrl::toPercentEncoding(CurrentUser::getAccount()) + "&z=1&a=2&z=3");
        QVERIFY(header(sent[0], "Content-Type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(header(sent[0], "Authorization"), bearer());
        // params returns every value of a name in arrival order, so both z values must survive.
        QCOMPARE(params(sent[0], "z"), (QStringList{"1", "3"}));
        // The reply reaches the caller unchanged.
        QVERIFY(o->body.contains("\"status\""));
    }

    // Values reach the server exactly as given, whatever they contain.
    void valuesArriveUnchanged_data()
    {
        // Runs once for each of the four kinds, so the encoding is checked for query, form, raw
        // and multipart requests alike.
        addKindRows();
    }

    void valuesArriveUnchanged()
    {
        QFETCH(Kind, kind);
        // Values with characters that URL and form encoding treat specially: plus, percent,
        // ampersand and equals, a space, non-ASCII text, text already in percent-encoded form, an
        // empty value, and the unreserved marks.
        const QStringList values = {"a+b", "100%", "x&y=z", "two words", "中文名字", "%E4%B8%AD", "a+b c&d=e%F0",
                                    "+86 138", "", "~-._*'()!"};
        QList<QPair<QString, QString>> parameters;
        for (int i = 0; i < values.size(); ++i)
            parameters.append({QStringLiteral("v%1").arg(i), values[i]});
        // The parameter name itself holds a blank, '&' and '=', to check that names are encoded as
        // well as values.
        parameters.append(qMakePair(QStringLiteral("name with blank&="), QStringLiteral("value")));
        // A single well-formed reply, so every kind, the upload included, completes normally.
        m_server->injectFault(pathOf(kind).toStdString(), standin::Fault{1, 200, R"({"status":200})"});

        // An upload needs a real file; the other kinds ignore the path.
        auto o = send(kind, parameters, kind == Upload ? writeFile("v.zip", "zipdata") : QString());
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        const auto sent = requestsTo(*m_server, pathOf(kind));
        QCOMPARE(int(sent.size()), 1);
        // Each vN must arrive exactly once and equal its original, which catches double encoding
        // as well as missing encoding.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(params(sent[0], qPrintable(QStringLiteral("v%1").arg(i))), QStringList{values[i]});
        QCOMPARE(param(sent[0], "name with blank&="), QStringLiteral("value"));
    }

    void uploadParts()
    {
        // Binary content, compared byte for byte with what the server received.
        const QByteArray content("PK\x03\x04 recording bytes \x00\x01\x02", 28);
        // The file name must reach the server unchanged as the part's filename.
        const QString path = writeFile("20260101080000-20260101180000.zip", content);
        m_server->injectFault(Api::DataUploadAndAnalysis.path().toStdString(), standin::Fault{1, 200, R"({"status":200})"});
        auto o = send(Upload, {{"accountName", "a"}, {"testStartTime", "2026-01-01 08:00:00"}, {"language", "zh"}}, path);
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->successes, 1);

        const auto sent = requestsTo(*m_server, Api::DataUploadAndAnalysis.path());
        QCOMPARE(int(sent.size()), 1);
        QVERIFY(header(sent[0], "Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(header(sent[0], "Authorization"), bearer());
        QCOMPARE(param(sent[0], "testStartTime"), QStringLiteral("2026-01-01 08:00:00"));
        QCOMPARE(int(sent[0].files.size()), 1);
        // The file part is always named "file", whatever the file is called.
        QCOMPARE(qs(sent[0].files[0].name), QStringLiteral("file"));
        QCOMPARE(qs(sent[0].files[0].filename), QStringLiteral("20260101080000-20260101180000.zip"));
        QCOMPARE(QByteArray::fromStdString(sent[0].files[0].content), content);
        // Text parts in order, the file part last.
        const QString body = qs(sent[0].body);
        // Positions of the part headers in the raw multipart body; increasing positions prove the
        // text parts keep their order and come before the file part.
        const int a = body.indexOf("name=\"accountName\"");
        const int t = body.indexOf("name=\"testStartTime\"");
        const int l = body.indexOf("name=\"language\"");
        const int f = body.indexOf("name=\"file\"");
        QVERIFY(a >= 0 && a < t && t < l && l < f);
    }

    // An empty path is not an error: one file part is still sent, named no-name and empty.
    void uploadWithoutFile()
    {
        m_server->injectFault(Api::DataUploadAndAnalysis.path().toStdString(), standin::Fault{1, 200, R"({"status":200})"});
        auto o = send(Upload, {{"accountName", "a"}}, QString());
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        const auto sent = requestsTo(*m_server, Api::DataUploadAndAnalysis.path());
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(int(sent[0].files.size()), 1);
        QCOMPARE(qs(sent[0].files[0].filename), QStringLiteral("no-name"));
        QVERIFY(sent[0].files[0].content.empty());
    }

    // The file never exists in m_dir, so opening it fails inside upload.
    void uploadOfMissingFileFailsAtOnce()
    {
        const QString path = m_dir.filePath("missing.zip");
        auto o = send(Upload, {{"accountName", "a"}}, path);
        // Reported before the sending operation returns, and nothing was sent.
        QCOMPARE(o->failures, 1);
        QVERIFY(o->error.contains(path));
        // The error starts with the client's fixed open-failure text and names the path.
        QVERIFY(o->error.startsWith(QStringLiteral("打开文件失败[")));
        // Waiting lets any late callback or stray request show up before the counts are checked
        // again.
        QTest::qWait(200);
        QCOMPARE(o->calls(), 1);
        QCOMPARE(int(requestsTo(*m_server, Api::DataUploadAndAnalysis.path()).size()), 0);
    }

    // ---------------------------------------------------------------- replies

    void textReplies_data()
    {
        // PostRaw has its own rules and is covered by rawReplies.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("errorPart");

        // The same nine rows are made for each of the three kinds, 27 rows in all.
        const QList<QPair<const char *, Kind>> kinds = {{"get", Get}, {"post", Post}, {"upload", Upload}};
        for (const auto &k : kinds) {
            // Prefixes each row name with the kind, e.g. "post: empty object".
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(k.first, name))); };
            // An HTTP 200 reply with a numeric status counts as success even when the status is
            // 500; only the reply's form is judged here.
            row("status 500 in a 200 reply is for the caller to judge") << k.second << 200 << R"({"status":500,"msg":"x"})" << true << "";
            row("empty object") << k.second << 200 << "{}" << false << "no status";
            row("null status") << k.second << 200 << R"({"status":null})" << false << "no status";
            row("text status") << k.second << 200 << R"({"status":"200"})" << false << "not a number";
            row("array") << k.second << 200 << R"([{"status":200}])" << false << "not a JSON object";
            row("not JSON") << k.second << 200 << "<html>busy</html>" << false << "not valid JSON";
            row("empty body") << k.second << 200 << "" << false << "not valid JSON";
            // For a non-2xx HTTP status, errorPart is empty, so only a non-empty error is
            // required.
            row("HTTP 500") << k.second << 500 << R"({"status":500})" << false << "";
            row("HTTP 404") << k.second << 404 << "nothing here" << false << "";
        }
    }

    void textReplies()
    {
        QFETCH(Kind, kind);
        QFETCH(int, httpStatus);
        QFETCH(QString, body);
        QFETCH(bool, success);
        QFETCH(QString, errorPart);

        m_server->injectFault(pathOf(kind).toStdString(), standin::Fault{1, httpStatus, body.toStdString()});
        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}}, kind == Upload ? writeFile("r.zip", "x") : QString());
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->successes, success ? 1 : 0);
        if (success) {
            // On success the caller gets the body text exactly as the server sent it.
            QCOMPARE(o->body, body);
        } else {
            QVERIFY(!o->error.isEmpty());
            QVERIFY2(o->error.contains(errorPart), qPrintable(o->error));
        }
    }

    void rawReplies_data()
    {
        // Raw replies are judged by HTTP status: a 2xx reply succeeds whatever its bytes, and a
        // failing reply whose JSON has a numeric status reports just that number, e.g. 402 with
        // {"status":402,...} gives the error "402".
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error");   // exact, or empty for "any text"

        // Bytes that are not valid JSON still succeed, since raw replies are not parsed.
        QTest::newRow("bytes, no JSON test") << 200 << QByteArray("PK\x03\x04\x00\xff", 6) << true << "";
        QTest::newRow("JSON without status") << 200 << QByteArray("{}") << true << "";
        QTest::newRow("refusal with status") << 402 << QByteArray(R"({"status":402,"msg":"no permission"})") << false << "402";
        QTest::newRow("server error with status") << 500 << QByteArray(R"({"status":500})") << false << "500";
        QTest::newRow("server error, not JSON") << 500 << QByteArray("oops") << false << "";
        // A text status does not count as a number, so this error must not be a bare code.
        QTest::newRow("error, text status") << 403 << QByteArray(R"({"status":"403"})") << false << "";
    }

    void rawReplies()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, error);

        m_server->injectFault(pathOf(PostRaw).toStdString(), standin::Fault{1, httpStatus, body.toStdString()});
        // PostRaw shares GroupQueryAll with Post, where the fault was injected.
        auto o = send(PostRaw, {{"str", "a.pdf,b.pdf"}});
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->successes, success ? 1 : 0);
        if (success) {
            QCOMPARE(o->raw, body);
        } else if (!error.isEmpty()) {
            QCOMPARE(o->error, error);
        } else {
            QVERIFY(!o->error.isEmpty());
            // When no exact error is expected, the error must not parse as an integer, so a
            // non-JSON or text-status failure is never reported as a bare status code.
            bool isNumber = false;
            o->error.toInt(&isNumber);
            QVERIFY2(!isNumber, qPrintable(o->error));
        }
    }

    // Answers that never end: one that trickles runs into the deadline (its bytes keep the idle
    // time-out from ever firing), one that streams or announces more than a JSON answer can be is
    // stopped at that size. Each ends in one failure, with the transfer stopped.
    void neverEndingAnswers_data()
    {
        // Each of the four kinds is paired with three answers, 12 rows in all.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("answer");
        const QList<QPair<Kind, QString>> kinds{{Get, "get"}, {Post, "post"}, {PostRaw, "raw"}, {Upload, "upload"}};
        for (const auto &kind : kinds) {
            for (const char *answer : {"trickling", "endless", "announcing a gigabyte"})
                QTest::newRow(qPrintable(kind.second + QStringLiteral(", ") + answer)) << kind.first << QString(answer);
        }
    }

    void neverEndingAnswers()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, answer);
        standin::Fault fault;
        // Opens a JSON string that is never closed, so no prefix of the body parses as a complete
        // answer.
        fault.body = "{\"status\":200,\"data\":\"";
        if (answer == QLatin1String("trickling")) {
            // Sends bytes every 20 ms, so the connection never stays idle long enough for an idle
            // time-out.
            fault.trickleMs = 20;
        } else {
            fault.endless = true;
            if (answer != QLatin1String("endless"))
                fault.announcedLength = 1LL << 30;
        }
        m_server->injectFault(pathOf(kind).toStdString(), fault);
        // The defaults are saved so they can be put back before any check that could end the test
        // early.
        const int deadline = HttpClient::defaultDeadline();
        const int transferDeadline = HttpClient::defaultTransferDeadline();
        if (answer == QLatin1String("trickling"))
            HttpClient::setDefaultDeadlines(600, 600);
        // streamedBytes keeps counting across tests, so only the difference from this point is
        // measured.
        const long long before = m_server->streamedBytes();
        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}},
                      kind == Upload ? writeFile("n.zip", "x") : QString());
        const bool answered = waitForOutcome(o, 30000);
        HttpClient::setDefaultDeadlines(deadline, transferDeadline);
        QVERIFY(answered);
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->failures, 1);
        // A trickling answer ends by deadline; the endless and announcing answers end on the size
        // limit.
        QCOMPARE(o->error, answer == QLatin1String("trickling") ? HttpClient::timeoutText() : HttpClient::tooLargeText());
        // The service sees its client go, having sent little more than the largest body.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->runningStreams(), 0, 30000);
        // Allows up to 32 MiB (33554432 bytes) of slack beyond the largest body the client keeps
        // in memory, for data already in flight when the transfer stops.
        QVERIFY(m_server->streamedBytes() - before <= HttpClient::maxInMemoryBodyBytes() + 32 * 1024 * 1024);
    }

    void brokenConnections_data()
    {
        addKindRows();
    }

    void brokenConnections()
    {
        QFETCH(Kind, kind);
        // Times is set high enough that the network layer's own retries also find the connection
        // dropped.
        standin::Fault drop;
        drop.drop = true;
        drop.times = 5;  // the network layer tries a dropped request again by itself
        m_server->injectFault(pathOf(kind).toStdString(), drop);
        auto o = send(kind, {{"accountName", "a"}}, kind == Upload ? writeFile("d.zip", "x") : QString());
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->failures, 1);
        // Dropped connections give no fixed error text, so the error is only required to be
        // non-empty.
        QVERIFY(!o->error.isEmpty());
    }

    void noServerAtAll()
    {
        // A port that nobody listens on: connection refused.
        QTcpServer probe;
        // Listening on port 0 picks a free port; closing straight away leaves a port that refuses
        // connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        auto refused = std::make_shared<Outcome>();
        // The client is a temporary destroyed at the end of the statement; the outcome must still
        // arrive afterwards.
        HttpClient(QStringLiteral("http://127.0.0.1:%1/sleep/x").arg(port)).post(onSuccess(refused), onFail(refused));
        QVERIFY(waitForOutcome(refused));
        QCOMPARE(refused->calls(), 1);
        QCOMPARE(refused->failures, 1);
    }

    void timeOut_data()
    {
        addKindRows();
    }

    void timeOut()
    {
        QFETCH(Kind, kind);
        standin::Fault slow;
        // The 2500 ms delay is well past the 400 ms time-out given below, and the 5000 ms wait is
        // long enough for the late answer too.
        slow.delayMs = 2500;
        m_server->injectFault(pathOf(kind).toStdString(), slow);
        // The time-out's text shows that it, not the late answer, ended the request.
        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}},
                      kind == Upload ? writeFile("t.zip", "x") : QString(), QString(), 400);
        // Exactly one call shows that the late answer is dropped after the time-out has reported.
        QVERIFY(waitForOutcome(o, 5000));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->failures, 1);
        QCOMPARE(o->error, HttpClient::timeoutText());
    }

    void defaultTimeouts()
    {
        // The defaults must be at least 10 s, with the transfer time-out longer than the request
        // time-out.
        QVERIFY(HttpClient::defaultTimeout() >= 10000);
        QVERIFY(HttpClient::defaultTransferTimeout() > HttpClient::defaultTimeout());
        const int request = HttpClient::defaultTimeout();
        const int transfer = HttpClient::defaultTransferTimeout();
        // 300 ms for both defaults, against a 2000 ms server delay, makes the default time-out end
        // the request.
        HttpClient::setDefaultTimeouts(300, 300);
        standin::Fault slow;
        slow.delayMs = 2000;
        m_server->injectFault(pathOf(Post).toStdString(), slow);
        auto o = send(Post, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(o, 5000));
        // Restored before the comparison so a failing check cannot leave the shortened defaults
        // for later tests.
        HttpClient::setDefaultTimeouts(request, transfer);
        QCOMPARE(o->error, HttpClient::timeoutText());
    }

    // ---------------------------------------------------------------- token renewal

    // A refused request is sent again as the same kind of request after one renewal.
    void renewalResendsTheSameRequest_data()
    {
        addKindRows();
    }

    void renewalResendsTheSameRequest()
    {
        QFETCH(Kind, kind);
        // The old tokens are kept to check that the first attempt used them and that the renewal
        // replaced them.
        const QString oldAccess = CurrentUser::getToken();
        const QString oldRefresh = CurrentUser::getFreshToken();
        // The server now refuses every token issued so far, so the first attempt of any kind is
        // rejected.
        m_server->expireAllTokens();
        const QByteArray content("file body");
        const QString file = kind == Upload ? writeFile("renew.zip", content) : QString();
        // The stand-in refuses the expired token; the resent request is handled for real.
        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}, {"q", "1 2"}}, file);
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);

        const auto tokenRequests = requestsTo(*m_server, Api::OAuthToken.path());
        QCOMPARE(int(tokenRequests.size()), 1);
        const auto &t = tokenRequests[0];
        QCOMPARE(qs(t.method), QStringLiteral("POST"));
        // The renewal authenticates as the client with Basic credentials, not with the bearer
        // token.
        QCOMPARE(header(t, "Authorization"), Api::basicClientHeader());
        // The stored refresh token is in its storage form; decodeRefreshToken yields the value
        // actually sent.
        QCOMPARE(qs(t.body), "refresh_token=" + QUrl::toPercentEncoding(CurrentUser::decodeRefreshToken(oldRefresh))
                                 + "&grant_type=refresh_token&scope=all");

        // New tokens in the login state, the refresh token in its storage form.
        QVERIFY(CurrentUser::getToken() != oldAccess);
        QVERIFY(!CurrentUser::getToken().isEmpty());
        QVERIFY(!CurrentUser::decodeRefreshToken(CurrentUser::getFreshToken()).isEmpty());

        const auto sent = requestsTo(*m_server, pathOf(kind));
        QCOMPARE(int(sent.size()), 2);
        // The first attempt carried the expired token; the resent one carries the renewed token
        // that bearer() now returns.
        QCOMPARE(header(sent[0], "Authorization"), QStringLiteral("Bearer ") + oldAccess);
        QCOMPARE(header(sent[1], "Authorization"), bearer());
        // Method and query must match, so a GET is not turned into a POST and the parameters are
        // sent again unchanged.
        QCOMPARE(sent[1].method, sent[0].method);
        QCOMPARE(sent[1].query, sent[0].query);
        QCOMPARE(param(sent[1], "q"), QStringLiteral("1 2"));
        if (kind == Get)
            QCOMPARE(qs(sent[1].method), QStringLiteral("GET"));
        // An upload is resent with the same file contents and file name.
        if (kind == Upload) {
            QCOMPARE(int(sent[1].files.size()), 1);
            QCOMPARE(QByteArray::fromStdString(sent[1].files[0].content), content);
            QCOMPARE(qs(sent[1].files[0].filename), QStringLiteral("renew.zip"));
        }
        // The resent request was accepted by the service: its answer reached the success callback
        // once, for every kind (the upload too).
        QVERIFY2(o->error.isEmpty(), qPrintable(o->error));
        QCOMPARE(o->successes, 1);
    }

    void secondRefusalFails_data()
    {
        addKindRows();
    }

    void secondRefusalFails()
    {
        QFETCH(Kind, kind);
        // Two 401 replies: one for the first attempt and one for the attempt resent after the
        // renewal.
        m_server->injectFault(pathOf(kind).toStdString(),
                              standin::Fault{2, 401, R"({"error":"invalid_token"})"});
        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}}, kind == Upload ? writeFile("s.zip", "x") : QString());
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->failures, 1);
        // Raw requests report the bare HTTP status; the others report the client's
        // authentication-failed text.
        QCOMPARE(o->error, kind == PostRaw ? QStringLiteral("401") : HttpClient::authenticationFailedText());
        // A second refusal must not trigger a second renewal: one token request and two requests
        // in all.
        QCOMPARE(int(requestsTo(*m_server, Api::OAuthToken.path()).size()), 1);
        QCOMPARE(int(requestsTo(*m_server, pathOf(kind)).size()), 2);
    }

    void failedRenewal_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("drop");

        // Only Post and PostRaw are used; the two differ only in how the failure is reported.
        const QList<QPair<const char *, Kind>> kinds = {{"post", Post}, {"raw", PostRaw}};
        for (const auto &k : kinds) {
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(k.first, name))); };
            // Rows cover refusals, server errors and token replies that lack a usable access token
            // in a JSON object.
            row("refresh token refused") << k.second << 400 << R"({"error":"invalid_grant"})" << false;
            row("client refused") << k.second << 401 << R"({"error":"unauthorized"})" << false;
            row("server error") << k.second << 500 << "" << false;
            row("not JSON") << k.second << 200 << "<html/>" << false;
            row("no access token") << k.second << 200 << R"({"refresh_token":"r2"})" << false;
            row("empty access token") << k.second << 200 << R"({"access_token":"","refresh_token":"r2"})" << false;
            row("access token not text") << k.second << 200 << R"({"access_token":5})" << false;
            row("array") << k.second << 200 << "[]" << false;
            // The status 0 is unused, since the connection is dropped before any reply.
            row("connection dropped") << k.second << 0 << "" << true;
        }
    }

    void failedRenewal()
    {
        QFETCH(Kind, kind);
        QFETCH(int, httpStatus);
        QFETCH(QString, body);
        QFETCH(bool, drop);

        const QString access = CurrentUser::getToken();
        const QString refresh = CurrentUser::getFreshToken();
        m_server->expireAllTokens();
        standin::Fault tokenFault{1, httpStatus, body.toStdString()};
        tokenFault.drop = drop;
        if (drop)
            tokenFault.times = 5;  // the network layer tries a dropped request again by itself
        m_server->injectFault(Api::OAuthToken.path().toStdString(), tokenFault);

        auto o = send(kind, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        QCOMPARE(o->failures, 1);
        // A failed renewal reports the same way as a second refusal.
        QCOMPARE(o->error, kind == PostRaw ? QStringLiteral("401") : HttpClient::authenticationFailedText());
        // The login state keeps its tokens and the request is not sent again.
        QCOMPARE(CurrentUser::getToken(), access);
        QCOMPARE(CurrentUser::getFreshToken(), refresh);
        // Without a renewal the request is not resent, so the server sees it once.
        QCOMPARE(int(requestsTo(*m_server, pathOf(kind)).size()), 1);
    }

    void renewalWithoutNewRefreshTokenKeepsTheStoredOne()
    {
        const QString refresh = CurrentUser::getFreshToken();
        // The tokens are not expired; this single 401 alone is enough to start a renewal.
        m_server->injectFault(pathOf(Post).toStdString(), standin::Fault{1, 401, R"({"error":"invalid_token"})"});
        m_server->injectFault(Api::OAuthToken.path().toStdString(),
                              standin::Fault{1, 200, R"({"access_token":"issued-elsewhere","token_type":"bearer"})"});
        auto o = send(Post, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->calls(), 1);
        // The access token is taken from the reply, and the refresh token already stored is kept.
        QCOMPARE(CurrentUser::getToken(), QStringLiteral("issued-elsewhere"));
        QCOMPARE(CurrentUser::getFreshToken(), refresh);
        const auto sent = requestsTo(*m_server, pathOf(Post));
        QCOMPARE(int(sent.size()), 2);
        QCOMPARE(header(sent[1], "Authorization"), QStringLiteral("Bearer issued-elsewhere"));
    }

    // The service spends a refresh token with each renewal: the saved row of a remembered sign-in
    // must get the new one, or the next start cannot sign in with it.
    void renewalUpdatesTheRememberedSignIn()
    {
        // The stack AppState is handed to CommonFun and must be detached before it goes out of
        // scope, which happens below before any check can end the test.
        AppState state;
        CommonFun::setAppState(&state);
        // Points the documents location into the temporary directory so the users database is
        // created there.
        Platform::setDocumentsLocation(m_dir.filePath(QStringLiteral("documents")));
        QVERIFY(UsersInfoDB::initDataBase());
        // Remembering the password makes saveUserInfo write a row that holds the tokens.
        CurrentUser::setRememberPW(true);
        QVERIFY(UsersInfoDB::saveUserInfo());
        const QString account = CurrentUser::getAccount();
        const QString spent = CurrentUser::getFreshToken();

        m_server->expireAllTokens();
        auto o = send(Post, {{"accountName", account}});
        const bool answered = waitForOutcome(o);
        // The live tokens are read first, because getUserInfo below loads the saved row into
        // CurrentUser over them.
        const QString access = CurrentUser::getToken();
        const QString refresh = CurrentUser::getFreshToken();
        // What the next start reads from the saved row.
        UsersInfoDB::getUserInfo(account);
        const QString storedAccess = CurrentUser::getToken();
        const QString storedRefresh = CurrentUser::getFreshToken();
        // Global state is restored before the checks so a failed check cannot leave it changed for
        // later tests.
        UsersInfoDB::closeDataBase();
        CommonFun::setAppState(nullptr);
        Platform::setDocumentsLocation(QString());
        CurrentUser::setRememberPW(false);

        QVERIFY(answered);
        QCOMPARE(o->successes, 1);
        // The renewal must have issued a new refresh token, which the saved row must then hold.
        QVERIFY(refresh != spent);
        QCOMPARE(storedAccess, access);
        QCOMPARE(storedRefresh, refresh);

        // The remembered sign-in of the next start works with the saved refresh token.
        auto *login = new HttpLogin();
        QSignalSpy result(login, &HttpLogin::signal_userLoginFinish);
        // Signs in again with the decoded saved refresh token, as a remembered sign-in does at
        // start-up.
        login->userLogin(account, CurrentUser::decodeRefreshToken(storedRefresh), true);
        QVERIFY(result.wait(5000));
        // The first signal argument is the login result, which must be true.
        QCOMPARE(result.first().at(0).toBool(), true);
    }

    // Requests refused at the same time share one renewal, and all end with it.
    void concurrentRefusalsShareOneRenewal_data()
    {
        // One row lets the shared renewal succeed; the other makes it fail with invalid_grant.
        QTest::addColumn<bool>("renewalWorks");
        QTest::newRow("renewal works") << true;
        QTest::newRow("renewal fails") << false;
    }

    void concurrentRefusalsShareOneRenewal()
    {
        QFETCH(bool, renewalWorks);
        m_server->expireAllTokens();
        if (!renewalWorks)
            m_server->injectFault(Api::OAuthToken.path().toStdString(),
                                  standin::Fault{1, 400, R"({"error":"invalid_grant"})"});

        QList<OutcomePtr> outcomes;
        // Eight requests of mixed kinds, all sent before any waiting, so each is refused while the
        // single renewal is still pending.
        QList<Kind> kinds = {Post, Get, PostRaw, Post, Upload, Get, Post, PostRaw};
        const QString file = writeFile("c.zip", "x");
        for (Kind kind : kinds)
            outcomes << send(kind, {{"accountName", CurrentUser::getAccount()}}, kind == Upload ? file : QString());
        for (const auto &o : outcomes)
            QVERIFY(waitForOutcome(o));

        // However many requests were refused, only one token request reached the server.
        QCOMPARE(int(requestsTo(*m_server, Api::OAuthToken.path()).size()), 1);
        for (int i = 0; i < outcomes.size(); ++i) {
            QCOMPARE(outcomes[i]->calls(), 1);
            if (renewalWorks) {
                // Uploads are left out of the success check here; each outcome must still be
                // called exactly once.
                if (kinds[i] != Upload)
                    QVERIFY2(outcomes[i]->successes == 1, qPrintable(outcomes[i]->error));
            } else {
                QCOMPARE(outcomes[i]->failures, 1);
            }
        }
        int sent = 0;
        int withNewToken = 0;
        // Counts every request except token requests; bearer() now gives the renewed token, if
        // there is one.
        for (const auto &r : m_server->requests()) {
            if (qs(r.path) == Api::OAuthToken.path())
                continue;
            ++sent;
            if (nettest::header(r, "Authorization") == bearer())
                ++withNewToken;
        }
        if (renewalWorks) {
            // When the renewal works, each of the 8 requests is sent twice (16) and 8 of those
            // carry the new token; when it fails, none is resent and 8 remain.
            QCOMPARE(sent, 2 * kinds.size());
            QCOMPARE(withNewToken, kinds.size());
        } else {
            QCOMPARE(sent, kinds.size());
        }
    }

    // A refused renewal answers the requests sent before it ended; a request sent afterwards may try
    // once more, and gets through when the service renews again.
    void requestAfterRefusedRenewalTriesAgain()
    {
        m_server->expireAllTokens();
        // Only the first renewal is refused; a later one is handled normally.
        m_server->injectFault(Api::OAuthToken.path().toStdString(),
                              standin::Fault{1, 400, R"({"error":"invalid_grant"})"});
        auto refused = send(Post, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(refused));
        QCOMPARE(refused->failures, 1);

        // The tokens are still expired, so this request is refused too and starts a second
        // renewal, which succeeds.
        auto later = send(Get, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(later));
        QVERIFY2(later->successes == 1, qPrintable(later->error));
        QCOMPARE(int(requestsTo(*m_server, Api::OAuthToken.path()).size()), 2);
    }

    // A request refused after another one already renewed the tokens goes again with them.
    void lateRefusalUsesTheRenewedTokens()
    {
        m_server->expireAllTokens();
        // The first request renews the tokens, and the renewed access token is kept for
        // comparison.
        auto first = send(Post, {{"accountName", CurrentUser::getAccount()}});
        QVERIFY(waitForOutcome(first));
        QCOMPARE(first->successes, 1);
        const QString renewed = CurrentUser::getToken();

        // A request that still carries the expired token.
        m_server->clearRequests();
        auto o = std::make_shared<Outcome>();
        // Built straight from the endpoint with a stale header, so it is refused even though the
        // stored tokens are already fresh.
        HttpClient(Api::GroupQueryAll)
            .header("Authorization", "Bearer expired-before")
            .param("accountName", CurrentUser::getAccount())
            .post(onSuccess(o), onFail(o));
        QVERIFY(waitForOutcome(o));
        QCOMPARE(o->successes, 1);
        QCOMPARE(CurrentUser::getToken(), renewed);
        // No new renewal: the stored token differs from the rejected one, so the request is resent
        // with it.
        QCOMPARE(int(requestsTo(*m_server, Api::OAuthToken.path()).size()), 0);
    }

    // ---------------------------------------------------------------- logging

    void debugLogMasksSecrets()
    {
        g_log.clear();
        // The previous handler is saved and put back before the first check, so a failure cannot
        // leave log capture installed.
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        // Expiring the tokens forces a renewal, so its token request is logged and checked as
        // well.
        m_server->expireAllTokens();
        auto o = std::make_shared<Outcome>();
        HttpClient(Api::GroupQueryAll)
            .debug(true)
            .header("Authorization", bearer())
            .param("accountName", CurrentUser::getAccount())
            .param("oldPwd", "old-secret")
            .param("pwd", "new-secret")
            .post(onSuccess(o), onFail(o));
        const bool finished = waitForOutcome(o);
        qInstallMessageHandler(previous);
        QVERIFY(finished);

        const QString log = g_log.join('\n');
        // The account is logged in full on the parameters line.
        QVERIFY2(log.contains(QStringLiteral("参数: accountName=") + CurrentUser::getAccount()), qPrintable(log));
        // Password parameter names appear in the log, but their values must not.
        QVERIFY(log.contains(QStringLiteral("     oldPwd=")));
        QVERIFY(!log.contains("old-secret"));
        QVERIFY(!log.contains("new-secret"));
        // The renewal's refresh token is not logged either.
        QVERIFY(log.contains(QStringLiteral("     grant_type=refresh_token")));
        const auto tokenRequests = requestsTo(*m_server, Api::OAuthToken.path());
        QCOMPARE(int(tokenRequests.size()), 1);
        // The refresh token that actually reached the server must not appear anywhere in the log.
        QVERIFY(!log.contains(param(tokenRequests[0], "refresh_token")));
    }
};

// Uses a QCoreApplication without a GUI; its event loop delivers the replies while tests wait.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
