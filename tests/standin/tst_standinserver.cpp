// The stand-in service is the contract the client's request classes are tested against: these tests
// hold it to the request and reply forms the client relies on, its tokens, its refusals, its test
// hooks (faults, request log) and its behaviour under parallel load.

#include "DemoData.h"
#include "ReportFiles.h"
#include "StandinServer.h"

#include <httplib.h>
#include <json/json.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <atomic>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <signal.h>

using Params = std::vector<std::pair<std::string, std::string>>;
// Registers the ordered key/value list with Qt's meta-type system so QTest data columns can hold
// it; a vector rather than a map keeps the order and allows a key to repeat, as the drugHistory
// rows need.
Q_DECLARE_METATYPE(Params)

namespace {

// One HTTP exchange reduced to what the tests check: status, raw body, Content-Type and the body
// parsed as JSON when it parses.
struct Reply {
    int http = 0;             // 0: no answer
    std::string body;
    Json::Value json;
    // Only when this is true does json hold the parsed body; a failed parse leaves json
    // unspecified for checks.
    bool isJson = false;
    std::string contentType;
};

// Keeps letters and digits as std::isalnum sees them plus the four marks "-._~", and writes every
// other byte as %XX with uppercase hex, one escape per UTF-8 byte; a space becomes "%20", never
// "+".
std::string percentEncode(const std::string &s)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble then low nibble: '&' (0x26) gives "%26", and each of the three UTF-8
            // bytes of a CJK character gets its own escape.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Joins the pairs in list order with '&', encoding keys and values alike; a repeated key stays as
// separate pairs and an empty list gives an empty body.
std::string formBody(const Params &params)
{
    std::string body;
    for (const auto &p : params) {
        if (!body.empty())
            body += '&';
        body += percentEncode(p.first) + "=" + percentEncode(p.second);
    }
    return body;
}

// An empty Result (no connection, timeout or dropped socket) returns the default Reply with http
// 0; otherwise status, body and Content-Type are copied and the body is parsed, a parse failure
// only leaving isJson false.
Reply toReply(const httplib::Result &r)
{
    Reply out;
    if (!r)
        return out;
    out.http = r->status;
    out.body = r->body;
    out.contentType = r->get_header_value("Content-Type");
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    out.isJson = reader->parse(out.body.data(), out.body.data() + out.body.size(), &out.json, &errors);
    return out;
}

// Checks a reply against a shape: blank-separated "path:type" items, where a path is keys joined
// by "." and "key[]" means every element of that array (which must not be empty).
bool checkShape(const Json::Value &v, const std::string &path, const std::string &type, std::string &why)
{
    // An empty path means the value itself is tested against the type; an unknown type name leaves
    // ok false, so a misspelt type in a shape fails with a message.
    if (path.empty()) {
        bool ok = false;
        // "int" needs a value that fits a 32-bit int, while "int64" accepts larger integral values
        // such as millisecond timestamps.
        if (type == "int") ok = v.isInt();
        else if (type == "int64") ok = v.isIntegral() && v.isInt64();
        else if (type == "number") ok = v.isNumeric();
        else if (type == "string") ok = v.isString();
        else if (type == "bool") ok = v.isBool();
        else if (type == "array") ok = v.isArray();
        else if (type == "object") ok = v.isObject();
        // The message shows the expected type and the styled JSON actually found.
        if (!ok)
            why = "expected " + type + ", got " + v.toStyledString();
        return ok;
    }
    // Splits off the first key: "data.list[].dataId" gives head "data" and rest "list[].dataId"; a
    // path without a dot gives the whole path as head and an empty rest.
    const size_t dot = path.find('.');
    std::string head = path.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // A head longer than two characters ending in "[]" means each element of that array, so
    // "list[]" becomes "list"; a bare "[]" is taken as a key name.
    const bool each = head.size() > 2 && head.compare(head.size() - 2, 2, "[]") == 0;
    if (each)
        head.resize(head.size() - 2);
    // Both a non-object on the way and an absent key fail; why names only the key, and verifyShape
    // adds the whole item in front of it.
    if (!v.isObject() || !v.isMember(head)) {
        why = "missing key " + head;
        return false;
    }
    const Json::Value &child = v[head];
    if (!each)
        return checkShape(child, rest, type, why);
    // An empty array fails, so "list[].x" also proves at least one row came back instead of
    // passing with nothing to check.
    if (!child.isArray() || child.empty()) {
        why = head + " is not a non-empty array";
        return false;
    }
    // Stops at the first element that fails, keeping that element's reason in why.
    for (const Json::Value &e : child)
        if (!checkShape(e, rest, type, why))
            return false;
    return true;
}

// Splits the shape on whitespace and checks each "path:type" item on its own; QVERIFY2 returns
// from this helper only, so the calling test goes on after a failed item although it is marked
// failed.
void verifyShape(const Json::Value &v, const std::string &shape)
{
    std::istringstream items(shape);
    std::string item;
    while (items >> item) {
        // The split is at the last colon, so everything before it is the path and everything after
        // it the type.
        const size_t colon = item.rfind(':');
        std::string why;
        QVERIFY2(checkShape(v, item.substr(0, colon), item.substr(colon + 1), why),
                 (item + ": " + why).c_str());
    }
}

// A PDF whose cross-reference table points at its objects, as a viewer needs it to.
bool isValidPdf(const std::string &pdf)
{
    // The file must start with "%PDF-1." and contain "%%EOF"; then the last "startxref" leads to
    // the cross-reference table.
    if (pdf.rfind("%PDF-1.", 0) != 0 || pdf.find("%%EOF") == std::string::npos)
        return false;
    const size_t sx = pdf.rfind("startxref\n");
    if (sx == std::string::npos)
        return false;
    // std::stoul skips the newline-led digits' whitespace and stops at the next non-digit; a
    // missing number makes it throw std::invalid_argument, failing the test with an exception.
    const size_t xref = std::stoul(pdf.substr(sx + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0)
        return false;
    // The table is read as whitespace-separated tokens: a "first count" subsection header, then an
    // "offset generation kind" triple per entry; count must be at least 2, the free entry plus one
    // object.
    std::istringstream table(pdf.substr(xref + 5));
    int first = 0, count = 0;
    table >> first >> count;
    if (count < 2)
        return false;
    std::string off, gen, kind;
    table >> off >> gen >> kind;                 // the free entry
    // Entries 1 to count-1 must be in use ("n") and each offset must land exactly on "i 0 obj":
    // entry 3 at offset 512 needs "3 0 obj" starting at byte 512.
    for (int i = 1; i < count; ++i) {
        table >> off >> gen >> kind;
        if (kind != "n")
            return false;
        const std::string expect = std::to_string(i) + " 0 obj";
        if (pdf.compare(std::stoul(off), expect.size(), expect) != 0)
            return false;
    }
    return true;
}

// Declared here because the test class calls it; its body sits after the class.
std::string unzipEntry(const std::string &zip, const std::string &name);

} // namespace

class TestStandinServer : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and stopped in cleanupTestCase.
    std::unique_ptr<standin::Server> server;
    // Milliseconds the shared server takes to finish an analysis; upload tests wait this plus 100
    // ms before expecting a finished row.
    int analysisDelay = 300;

    // Builds a fresh client per call, so calls share no connection; the 5 s connect and 10 s read
    // timeouts bound a request that never gets an answer.
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", server->port());
        c.set_connection_timeout(5, 0);
        c.set_read_timeout(10, 0);
        return c;
    }

    // An explicit authHeader wins over the token; with neither, no Authorization header is sent at
    // all. The body is form-encoded in list order.
    Reply post(const std::string &path, const Params &params, const std::string &token, const std::string &authHeader = std::string())
    {
        httplib::Headers headers;
        if (!authHeader.empty())
            headers.emplace("Authorization", authHeader);
        else if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        return toReply(client().Post(path.c_str(), headers, formBody(params), "application/x-www-form-urlencoded"));
    }

    // The path and query go out as given, so any query must already be encoded; only the raw
    // header is added.
    Reply get(const std::string &pathAndQuery, const std::string &authHeader = std::string())
    {
        httplib::Headers headers;
        if (!authHeader.empty())
            headers.emplace("Authorization", authHeader);
        return toReply(client().Get(pathAndQuery.c_str(), headers));
    }

    // The token endpoint authenticates the client with a Basic header; an empty basic uses the
    // server's accepted one, while tokenGrant passes a refused one.
    Reply grant(const Params &params, const std::string &basic = std::string())
    {
        return post("/sleep/oauth/token", params, std::string(), basic.empty() ? server->basicAuthorization() : basic);
    }

    // Password grant against the given server, or the shared one; any failure returns an empty
    // pair, so callers test .first.empty(). Its own client is built because s may be a local
    // server.
    std::pair<std::string, std::string> signIn(const std::string &account, standin::Server *s = nullptr)
    {
        standin::Server *srv = s ? s : server.get();
        httplib::Client c("127.0.0.1", srv->port());
        httplib::Headers h {{"Authorization", srv->basicAuthorization()}};
        const Reply r = toReply(c.Post("/sleep/oauth/token", h,
                                       formBody({{"grant_type", "password"}, {"username", account},
                                                 {"password", standin::demo::kPassword}, {"scope", "all"}}),
                                       "application/x-www-form-urlencoded"));
        // The refresh token is not checked here: a missing one reads back as an empty string.
        if (r.http != 200 || !r.json["access_token"].isString())
            return {};
        return {r.json["access_token"].asString(), r.json["refresh_token"].asString()};
    }

    // The access token alone, for the ordinary demo account unless another is named.
    std::string token(const std::string &account = standin::demo::kOrdinaryAccount) { return signIn(account).first; }

    // system true picks the group flagged isSystem (the default group), false the first other
    // group; an empty string comes back when none matches or the request failed, since a null data
    // iterates nothing.
    std::string firstGroupId(const std::string &tok, const std::string &account, bool system)
    {
        const Reply r = post("/sleep/patientGroup/queryAllGroup", {{"accountName", account}}, tok);
        for (const Json::Value &g : r.json["data"])
            if (g["isSystem"].asBool() == system)
                return g["patientGroupId"].asString();
        return std::string();
    }

    // A page size of 100 puts all members of a seeded group on one page; returns the data object
    // with total and list.
    Json::Value patientsOfGroup(const std::string &tok, const std::string &account, const std::string &groupId)
    {
        return post("/sleep/patientGroup/queryPatientInfoListByGroupId",
                    {{"accountName", account}, {"patientGroupId", groupId}, {"pageSize", "100"}, {"pageNum", "1"}}, tok)
            .json["data"];
    }

    // needChild "1" asks for the rows of child accounts as well; empty name and date filters and a
    // page of 200 return every row the tests look at.
    Json::Value reports(const std::string &tok, const std::string &account, bool withChildren = false)
    {
        return post("/sleep/report/listAllReportHasChild",
                    {{"accountName", account}, {"patientName", ""}, {"pageSize", "200"}, {"pageNum", "1"},
                     {"testStartTime", ""}, {"needChild", withChildren ? "1" : "0"}, {"isParent", "0"}}, tok)
            .json["data"];
    }

    // A copy, so that a range-for over it does not outlive a temporary reply.
    Json::Value reportRows(const std::string &tok, const std::string &account, bool withChildren = false)
    {
        // Only the first page of up to 200 rows is seen.
        return reports(tok, account, withChildren)["list"];
    }

    // Linear search in the first page; a null Value comes back when the id is absent, so later
    // field reads give "" or 0 and the comparisons fail.
    Json::Value reportById(const std::string &tok, const std::string &account, const std::string &dataId)
    {
        for (const Json::Value &r : reportRows(tok, account))
            if (r["dataId"].asString() == dataId)
                return r;
        return Json::Value();
    }

    // A finished recording is dataStatus "3"; requiring all five reports skips low-quality rows,
    // which list only one.
    std::string doneReportId(const std::string &tok, const std::string &account)
    {
        for (const Json::Value &r : reportRows(tok, account))
            if (r["dataStatus"].asString() == "3" && r["reportNamelist"].size() == 5)
                return r["dataId"].asString();
        return std::string();
    }

    // What a refused request must leave alone.
    std::string snapshot(const std::string &tok)
    {
        // Concatenates the raw answers for the ordinary account's groups, patients and reports and
        // the parent's view with children, so any change a refused request made shows as a
        // difference between two snapshots.
        const std::string acct = standin::demo::kOrdinaryAccount;
        std::string s = post("/sleep/patientGroup/queryAllGroup", {{"accountName", acct}}, tok).body;
        s += post("/sleep/patientInfo/queryAll", {{"accountName", acct}, {"pageSize", "1000"}, {"pageNum", "1"}}, tok).body;
        // reports returns a parsed value, so it is written back to text for the comparison;
        // FastWriter output is deterministic for equal values.
        s += Json::FastWriter().write(reports(tok, acct));
        // Signing in the parent issues new tokens, which are not part of the compared text.
        const std::string parentTok = token(standin::demo::kParentAccount);
        s += Json::FastWriter().write(reports(parentTok, standin::demo::kParentAccount, true));
        s += post("/sleep/patientGroup/queryAllGroup", {{"accountName", standin::demo::kParentAccount}}, parentTok).body;
        return s;
    }

    // Builds an archive of a ".nn" and a ".bp" text file sharing one base name; the base name
    // carries start and end as 14-digit stamps, the shape the upload tests vary.
    static std::string recordingZip(const std::string &base = "20261201220000-20261202060000")
    {
        std::string zip;
        standin::makeZip({{base + ".nn", "0.000 812\n0.812 798\n1.610 805\n"}, {base + ".bp", "120 80 72\n"}}, zip);
        return zip;
    }

    // Every field the upload takes; the analysis period lies inside the test period and hardWareDq
    // 88 reappears as the row's dataDq. Tests replace single fields to provoke refusals.
    Params uploadFields(const std::string &patientId, const std::string &account = standin::demo::kOrdinaryAccount)
    {
        return {{"accountName", account}, {"testStartTime", "2026-12-01 22:00:00"}, {"testEndTime", "2026-12-02 06:00:00"},
                {"deviceCode", "302101"}, {"patientId", patientId}, {"fetchTime", "2026-12-02 08:00:00"},
                {"analysisStartTime", "2026-12-01 22:10:00"}, {"analysisEndTime", "2026-12-02 05:50:00"},
                {"language", "en"}, {"hardWareDq", "88"}};
    }

    // Each field becomes a multipart part without a file name; the archive goes in a part named
    // "file" with the given name and a zip content type, and withFile false leaves that part out.
    Reply upload(const std::string &tok, const Params &fields, const std::string &fileName, const std::string &content,
                 bool withFile = true)
    {
        httplib::MultipartFormDataItems items;
        for (const auto &f : fields)
            items.push_back({f.first, f.second, "", ""});
        if (withFile)
            items.push_back({"file", content, fileName, "application/zip"});
        httplib::Headers h {{"Authorization", "Bearer " + tok}};
        return toReply(client().Post("/sleep/dataInfo/uploadAndAnalysis", h, items));
    }

    // The first patient on a one-row page, or an empty string when the account has none.
    std::string somePatient(const std::string &tok, const std::string &account)
    {
        const Reply r = post("/sleep/patientInfo/queryAll", {{"accountName", account}, {"pageSize", "1"}, {"pageNum", "1"}}, tok);
        return r.json["data"]["list"][0]["patientId"].asString();
    }

private slots:
    // The server picks its own port; the test checks it got one and that the base URL is on
    // loopback with that port.
    void initTestCase()
    {
        standin::Options o;
        o.analysisDelayMs = analysisDelay;
        server.reset(new standin::Server(o));
        QVERIFY(server->start());
        QVERIFY(server->port() > 0);
        QCOMPARE(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()));
    }

    // Runs after every test function, so a fault left unused or the zero lifetime set by
    // bearerRefused cannot reach the next test.
    void cleanup()
    {
        server->clearFaults();
        server->setTokenLifetime(7200);
    }

    // ---- tokens ----

    void tokenGrant_data()
    {
        // Each row pairs a token request with the HTTP status and OAuth error code expected back.
        QTest::addColumn<Params>("params");
        QTest::addColumn<bool>("goodClient");
        QTest::addColumn<int>("http");
        // The rows mark the failures apart: an unknown account gives 401 "unauthorized", a wrong
        // password 400 "invalid_grant", a missing password 400 "invalid_request".
        QTest::addColumn<QString>("error");     // empty: success with both tokens
        const std::string acct = standin::demo::kOrdinaryAccount, pw = standin::demo::kPassword;
        QTest::newRow("password grant") << Params {{"grant_type", "password"}, {"username", acct}, {"password", pw}, {"scope", "all"}} << true << 200 << "";
        QTest::newRow("child account") << Params {{"grant_type", "password"}, {"username", standin::demo::kChildAccount2}, {"password", pw}, {"scope", "all"}} << true << 200 << "";
        QTest::newRow("unknown account") << Params {{"grant_type", "password"}, {"username", "no.such"}, {"password", pw}, {"scope", "all"}} << true << 401 << "unauthorized";
        QTest::newRow("wrong password") << Params {{"grant_type", "password"}, {"username", acct}, {"password", "Demo#2025"}, {"scope", "all"}} << true << 400 << "invalid_grant";
        QTest::newRow("password differs in case") << Params {{"grant_type", "password"}, {"username", acct}, {"password", "demo#2026"}, {"scope", "all"}} << true << 400 << "invalid_grant";
        QTest::newRow("no password") << Params {{"grant_type", "password"}, {"username", acct}, {"scope", "all"}} << true << 400 << "invalid_request";
        // A refresh token the server never issued is 401 "invalid_token", while an empty one
        // counts as missing and is 400 "invalid_request".
        QTest::newRow("stale refresh token") << Params {{"grant_type", "refresh_token"}, {"refresh_token", "0123abcd"}, {"scope", "all"}} << true << 401 << "invalid_token";
        QTest::newRow("empty refresh token") << Params {{"grant_type", "refresh_token"}, {"refresh_token", ""}, {"scope", "all"}} << true << 400 << "invalid_request";
        QTest::newRow("unknown grant") << Params {{"grant_type", "client_credentials"}, {"scope", "all"}} << true << 400 << "unsupported_grant_type";
        // Good account and password, but a client header the server refuses: 401 "invalid_client".
        QTest::newRow("wrong client header") << Params {{"grant_type", "password"}, {"username", acct}, {"password", pw}, {"scope", "all"}} << false << 401 << "invalid_client";
    }

    void tokenGrant()
    {
        QFETCH(Params, params);
        QFETCH(bool, goodClient);
        QFETCH(int, http);
        QFETCH(QString, error);
        // goodClient false sends a fixed Basic header that the server does not accept; even that
        // refusal must come back as JSON.
        const Reply r = grant(params, goodClient ? std::string() : "Basic " + std::string("ZG92cmFuZTp3cm9uZw=="));
        QCOMPARE(r.http, http);
        QVERIFY(r.isJson);
        if (error.isEmpty()) {
            verifyShape(r.json, "access_token:string refresh_token:string token_type:string expires_in:int scope:string");
            // A successful grant must hand out two different tokens.
            QVERIFY(r.json["access_token"].asString() != r.json["refresh_token"].asString());
        } else {
            QCOMPARE(QString::fromStdString(r.json["error"].asString()), error);
            // A refusal carries no access token at all.
            QVERIFY(!r.json.isMember("access_token"));
        }
    }

    // A refresh token works once: using it returns a new pair and a second use of it is refused,
    // while access tokens already issued stay valid.
    void refreshTokensRotate()
    {
        const auto first = signIn(standin::demo::kOrdinaryAccount);
        QVERIFY(!first.second.empty());
        // The renewal of the request builder sends the refresh token first.
        const Reply renewed = grant({{"refresh_token", first.second}, {"grant_type", "refresh_token"}, {"scope", "all"}});
        QCOMPARE(renewed.http, 200);
        const std::string access = renewed.json["access_token"].asString();
        const std::string refresh = renewed.json["refresh_token"].asString();
        QVERIFY(!access.empty() && access != first.first);
        QVERIFY(!refresh.empty() && refresh != first.second);

        // The first refresh token, already used, is now refused with 401 "invalid_token".
        const Reply again = grant({{"grant_type", "refresh_token"}, {"refresh_token", first.second}, {"scope", "all"}});
        QCOMPARE(again.http, 401);
        QCOMPARE(again.json["error"].asString(), std::string("invalid_token"));

        // The rotated refresh token is accepted in its turn.
        const Reply next = grant({{"grant_type", "refresh_token"}, {"refresh_token", refresh}, {"scope", "all"}});
        QCOMPARE(next.http, 200);
        const Params q {{"accountName", standin::demo::kOrdinaryAccount}};
        // Both the access token from the first renewal and the newest one are accepted: only
        // refresh tokens are spent by renewal.
        QCOMPARE(post("/sleep/patientGroup/queryAllGroup", q, access).http, 200);
        QCOMPARE(post("/sleep/patientGroup/queryAllGroup", q, next.json["access_token"].asString()).http, 200);
    }

    void bearerRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no header") << "none";
        QTest::newRow("empty bearer") << "empty";
        QTest::newRow("unknown token") << "unknown";
        QTest::newRow("basic instead of bearer") << "basic";
        QTest::newRow("lifetime ran out") << "lifetime";
        QTest::newRow("all tokens expired") << "expireAll";
    }

    // "lifetime" sets a zero lifetime before signing in, so the token is dead when used;
    // "expireAll" signs in normally and then expires every token; "none" sends no Authorization
    // header at all.
    void bearerRefused()
    {
        QFETCH(QString, how);
        if (how == "lifetime")
            server->setTokenLifetime(0);
        const std::string tok = token();
        QVERIFY(!tok.empty());
        if (how == "expireAll")
            server->expireAllTokens();
        std::string header;
        // "empty" sends the Bearer prefix with no token; "basic" sends the client header that the
        // token endpoint accepts, which must not pass as a bearer token.
        if (how == "empty") header = "Bearer ";
        else if (how == "unknown") header = "Bearer 0000";
        else if (how == "basic") header = server->basicAuthorization();
        else if (how != "none") header = "Bearer " + tok;
        // The token argument is empty so that only the header built above is sent; for "none" that
        // header is empty and nothing is sent.
        const Reply r = post("/sleep/patientGroup/queryAllGroup", {{"accountName", standin::demo::kOrdinaryAccount}}, std::string(), header);
        QCOMPARE(r.http, 401);
        QVERIFY2(r.isJson, r.body.c_str());
        QVERIFY(r.json["error"].isString());
        // Refusals carry the 401 inside the JSON as well as in the HTTP status.
        QCOMPARE(r.json["status"].asInt(), 401);
        // A new sign-in works again.
        server->setTokenLifetime(7200);
        // The lifetime is restored here because cleanup only runs after this function; token()
        // signs in afresh, so even after expireAll the new token passes.
        QCOMPARE(post("/sleep/patientGroup/queryAllGroup", {{"accountName", standin::demo::kOrdinaryAccount}}, token()).http, 200);
    }

    // ---- every endpoint: a good request and the reply shape the client reads ----

    void endpoints_data()
    {
        // Each row is one endpoint, a valid request and the shape its reply must have; values
        // starting with '@' are markers that endpoints() replaces with identifiers from the seeded
        // data.
        QTest::addColumn<QString>("path");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("shape");
        const std::string a = standin::demo::kOrdinaryAccount;
        const std::string patient = "@patient", group = "@group", dataId = "@data";
        // The fields of one patient row as the client reads them: patientSex is a bool, height and
        // weight are numbers, everything else text.
        const QString patientShape = "patientId:string patientGroupId:string patientName:string patientGroupName:string "
                                     "patientSex:bool dob:string patientPhone:string height:number weight:number "
                                     "visitNum:string nationName:string occupation:string remarks:string accountName:string";
        // Prefixes every item of a shape, so "data.list[]." plus "patientId:string" checks that
        // field on every row of the list.
        auto each = [](const QString &prefix, const QString &shape) {
            QStringList out;
            for (const QString &item : shape.split(' '))
                out << prefix + item;
            return out.join(' ');
        };
        QTest::newRow("all patients") << "/sleep/patientInfo/queryAll"
            << Params {{"accountName", a}, {"pageSize", "20"}, {"pageNum", "1"}, {"patientName", ""}}
            << "data.pages:int data.total:int " + each("data.list[].", patientShape);
        // The same query without patientName, which must be optional.
        QTest::newRow("all patients without name") << "/sleep/patientInfo/queryAll"
            << Params {{"accountName", a}, {"pageSize", "20"}, {"pageNum", "1"}}
            << "data.pages:int data.list[].patientId:string";
        QTest::newRow("groups") << "/sleep/patientGroup/queryAllGroup" << Params {{"accountName", a}}
            << "status:int data:array data[].patientGroupId:string data[].patientGroupName:string data[].isSystem:bool";
        QTest::newRow("patients of a group") << "/sleep/patientGroup/queryPatientInfoListByGroupId"
            << Params {{"accountName", a}, {"patientGroupId", group}, {"pageSize", "10"}, {"pageNum", "1"}}
            << "status:int msg:string data.pages:int data.total:int " + each("data.list[].", patientShape);
        QTest::newRow("patients by name") << "/sleep/patientGroup/queryPatientInfoListByPatientName"
            << Params {{"accountName", a}, {"patientName", "a"}, {"pageSize", "16"}, {"pageNum", "1"}}
            << "status:int data.pages:int data.total:int " + each("data.list[].", patientShape);
        // "@patient" resolves to a patient with a finished analysis, since "list[]" demands at
        // least one history row.
        QTest::newRow("analysis history") << "/sleep/patientInfo/queryHisTest"
            << Params {{"patientId", patient}, {"pageSize", "16"}, {"pageNum", "1"}}
            << "status:int data.pages:int data.total:int data.list[].testStartTime:string data.list[].testTotal:int "
               "data.list[].startSleepMin:int data.list[].sleepTotalTime:int data.list[].deepTotalTime:int "
               "data.list[].deepEffTotalTime:int data.list[].lightTotalTime:int data.list[].remTotalTime:int "
               "data.list[].wakeTotalTime:int data.list[].ahi:number data.list[].sleepScore:int "
               "data.list[].dataId:string data.list[].patientId:string data.list[].isRecord:int";
        // "@logged" is a finished recording that has a sleep log, so the full log plus the
        // patient's fields come back; the next row's "@unlogged" returns only the patient's
        // fields.
        QTest::newRow("sleep log") << "/sleep/patientInfo/sleepLog" << Params {{"dataId", "@logged"}}
            << "status:int data.dataId:string data.visitTime:string data.drugHistory:string data.visitReason:string "
               "data.advice:string data.diseaseType:string data.diseaseHistory:string data.drugTime:string "
               "data.drugType:string data.instOption:string data.instComfort:string data.sleepDisturbance:string "
               "data.sleepAllNight:string data.goToSleep:string data.dream:string data.wake:string data.idea:string "
               "data.patientName:string data.patientSex:bool data.dob:string data.height:number data.weight:number "
               "data.occupation:string";
        QTest::newRow("no sleep log: the patient alone") << "/sleep/patientInfo/sleepLog" << Params {{"dataId", "@unlogged"}}
            << "status:int data.patientName:string data.patientSex:bool data.dob:string data.height:number "
               "data.weight:number data.occupation:string";
        QTest::newRow("quotas") << "/sleep/sysAccount/accountStatistics" << Params {{"accountName", a}}
            << "status:int data.accountInfo.authorizeEndTime:string data.list[].rkNum:string data.list[].useNum:string "
               "data.list[].remaining:string data.list[].reportCode:string";
        QTest::newRow("is parent") << "/sleep/sysAccount/getAccountInfo" << Params {{"accountName", a}}
            << "status:int data.isParent:string";
        QTest::newRow("children") << "/sleep/sysAccount/getChildren" << Params {{"accountName", a}}
            << "status:int data[].accountName:string";
        QTest::newRow("report list") << "/sleep/report/listAllReportHasChild"
            << Params {{"accountName", a}, {"patientName", ""}, {"pageSize", "12"}, {"pageNum", "1"},
                       {"testStartTime", ""}, {"needChild", "1"}, {"isParent", "0"}}
            << "status:int data.pages:int data.list[].dataId:string data.list[].dataName:string "
               "data.list[].accountName:string data.list[].patientName:string data.list[].patientId:string "
               "data.list[].testStartTime:string data.list[].testEndTime:string data.list[].uploadTime:string "
               "data.list[].analysisStartTime:string data.list[].analysisEndTime:string data.list[].dataStatus:string "
               "data.list[].dataDq:int data.list[].isRecord:int data.list[].reportNamelist:array";
        // data must be int64, since milliseconds since the epoch do not fit a 32-bit int.
        QTest::newRow("server time by POST") << "/sleep/appVersion/time" << Params {} << "status:int data:int64";
        // Adding rows change the shared server's data for all later tests: a group "Endpoint
        // table" and a patient in "@group" stay behind.
        QTest::newRow("group add") << "/sleep/patientGroup/add"
            << Params {{"accountName", a}, {"patientGroupName", "Endpoint table"}, {"isSystem", "0"}}
            << "status:int msg:string data:string";
        QTest::newRow("patient add") << "/sleep/patientInfo/add"
            << Params {{"accountName", a}, {"patientGroupId", group}, {"patientName", "Endpoint Table"}, {"patientSex", "1"},
                       {"dob", "1970-01-02"}, {"patientPhone", "13800000000"}, {"height", "170.5"}, {"weight", "60"},
                       {"remarks", ""}, {"visitNum", "7"}, {"occupation", ""}, {"nationName", ""}}
            << "status:int msg:string";
        // The save uses a second unlogged recording, so "@unlogged" keeps no log for other tests;
        // drugHistory appears twice, as the form sends it.
        QTest::newRow("sleep log save") << "/sleep/patientInfo/updateSleepLog"
            << Params {{"advice", ""}, {"dataId", "@unlogged2"}, {"drugHistory", ""}, {"visitReason", ""}, {"patientId", patient},
                       {"visitTime", "2026-12-01"}, {"flag", ""}, {"diseaseType", "1"}, {"diseaseHistory", ""}, {"drugTime", "1"},
                       {"drugType", ""}, {"drugHistory", "x"}, {"instOption", "1"}, {"instComfort", "1"},
                       {"sleepDisturbance", "1"}, {"sleepAllNight", "1"}, {"goToSleep", "1"}, {"dream", "1"}, {"wake", ""}, {"idea", ""}}
            << "status:int msg:string";
        // Changing to the same password keeps the demo password valid for every later sign-in.
        QTest::newRow("password change to the same") << "/sleep/sysAccount/findPwd/updatePwd"
            << Params {{"accountName", a}, {"oldPwd", standin::demo::kPassword}, {"pwd", standin::demo::kPassword},
                       {"rePwd", standin::demo::kPassword}}
            << "status:int";
    }

    // Markers are resolved from the current report list before each row, so earlier rows' changes
    // are taken into account.
    void endpoints()
    {
        QFETCH(QString, path);
        QFETCH(Params, params);
        QFETCH(QString, shape);
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        // Fill in identifiers of the seeded demo data.
        std::string logged, unlogged, unlogged2, patientWithHistory;
        // Only finished rows (dataStatus "3") count; patientWithHistory is the patient of the
        // first one.
        for (const Json::Value &r : reportRows(tok, acct)) {
            if (r["dataStatus"].asString() != "3")
                continue;
            // The else-if chain fills at most one identifier per row, and unlogged2 only after
            // unlogged is taken, so the two always differ.
            if (r["isRecord"].asInt() == 1 && logged.empty())
                logged = r["dataId"].asString();
            else if (r["isRecord"].asInt() == 0 && unlogged.empty())
                unlogged = r["dataId"].asString();
            else if (r["isRecord"].asInt() == 0 && unlogged2.empty())
                unlogged2 = r["dataId"].asString();
            if (patientWithHistory.empty())
                patientWithHistory = r["patientId"].asString();
        }
        // "@group" is the first group that is not the default one.
        const std::string group = firstGroupId(tok, acct, false);
        for (auto &p : params) {
            if (p.second.empty() || p.second[0] != '@')
                continue;
            if (p.second == "@patient") p.second = patientWithHistory;
            else if (p.second == "@group") p.second = group;
            else if (p.second == "@logged") p.second = logged;
            else if (p.second == "@unlogged") p.second = unlogged;
            else if (p.second == "@unlogged2") p.second = unlogged2;
            // Fails naming the parameter when a marker is unknown or the seed has no matching
            // recording.
            QVERIFY2(!p.second.empty() && p.second[0] != '@', p.first.c_str());
        }
        const Reply r = post(path.toStdString(), params, tok);
        QCOMPARE(r.http, 200);
        QVERIFY2(r.isJson, r.body.c_str());
        // Success needs HTTP 200 and a JSON status of 200, since refusals also arrive as HTTP 200
        // with another status inside (see badInput).
        QVERIFY2(r.json["status"].asInt() == 200, r.body.c_str());
        // The content type must begin with application/json; a charset suffix is allowed.
        QVERIFY(r.contentType.find("application/json") == 0);
        verifyShape(r.json, shape.toStdString());
    }

    void openEndpoints()
    {
        // The version query carries no token.
        Reply r = get("/sleep/appVersion/queryLastAppVersion");
        // The version query passes with no Authorization header.
        QCOMPARE(r.http, 200);
        verifyShape(r.json, "data.version:string data.fileName:string");
        QCOMPARE(r.json["data"]["version"].asString(), std::string(standin::demo::kLatestVersion));
        // The recording page asks for the server time with a GET.
        const std::string tok = token();
        httplib::Headers h {{"Authorization", "Bearer " + tok}};
        r = toReply(client().Get("/sleep/appVersion/time", h));
        QCOMPARE(r.http, 200);
        verifyShape(r.json, "status:int data:int64");
        const qint64 t = r.json["data"].asInt64();
        // The server's clock, in milliseconds since the epoch, must be within 5 s of the test's.
        QVERIFY(qAbs(t - QDateTime::currentMSecsSinceEpoch()) < 5000);
        // The installer with the client header, in each language.
        for (const char *lan : {"zh", "tw", "en"}) {
            // Installer names are the installer base name, "_", the language code and ".exe", one
            // per language.
            const std::string name = std::string("/download/") + standin::demo::kInstallerName + "_" + lan + ".exe";
            r = get(name, server->basicAuthorization());
            QCOMPARE(r.http, 200);
            // A body over 1000 bytes starting with "MZ", the signature of a Windows executable.
            QVERIFY(r.body.size() > 1000);
            QCOMPARE(r.body.substr(0, 2), std::string("MZ"));
        }
        // An unknown language and a path climbing out of the download folder both give 404, and
        // the installer without the client header gives 401.
        QCOMPARE(get("/download/Setup_xx.exe", server->basicAuthorization()).http, 404);
        QCOMPARE(get("/download/../state.json", server->basicAuthorization()).http, 404);
        QCOMPARE(get(std::string("/download/") + standin::demo::kInstallerName + "_zh.exe").http, 401);
        // The terms page in each language.
        for (const char *lan : {"zh", "tw", "en"}) {
            // The terms page is HTML, found by the lan query value for each language.
            r = get(std::string("/tos/?lan=") + lan);
            QCOMPARE(r.http, 200);
            QVERIFY(r.contentType.find("text/html") == 0);
            QVERIFY(r.body.find("<h1>") != std::string::npos);
        }
        // Unknown paths and wrong methods answer with JSON too.
        r = post("/sleep/no/such/endpoint", {}, tok);
        // An unknown path gives 404 and a GET on a POST endpoint 405, both with a JSON body.
        QCOMPARE(r.http, 404);
        QVERIFY(r.isJson);
        r = get("/sleep/patientGroup/queryAllGroup?accountName=demo.clinic");
        QCOMPARE(r.http, 405);
        QVERIFY(r.isJson);
    }

    // ---- paging ----

    void paging_data()
    {
        // rows is the count on the requested page, pages the page count reported.
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("pageNum");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // The ordinary account's default group holds 12 seeded patients.
        QTest::newRow("first page of 10") << "10" << "1" << 10 << 2;
        // Twelve members in pages of 10: two pages, page 1 holds 10 and page 2 holds 12 - 10 = 2;
        // page 3 is empty yet pages stays 2; size 12 gives one page; size 1 gives 12 pages with
        // one row on page 12.
        QTest::newRow("last, partial page") << "10" << "2" << 2 << 2;
        QTest::newRow("past the last page") << "10" << "3" << 0 << 2;
        QTest::newRow("exactly one page") << "12" << "1" << 12 << 1;
        QTest::newRow("one per page") << "1" << "12" << 1 << 12;
    }

    void paging()
    {
        QFETCH(QString, pageSize);
        QFETCH(QString, pageNum);
        QFETCH(int, rows);
        QFETCH(int, pages);
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        // The default group is the one flagged isSystem.
        const std::string def = firstGroupId(tok, acct, true);
        const Reply r = post("/sleep/patientGroup/queryPatientInfoListByGroupId",
                             {{"accountName", acct}, {"patientGroupId", def}, {"pageSize", pageSize.toStdString()}, {"pageNum", pageNum.toStdString()}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        QCOMPARE(static_cast<int>(r.json["data"]["list"].size()), rows);
        QCOMPARE(r.json["data"]["pages"].asInt(), pages);
        // total counts all members of the group whatever page was asked for.
        QCOMPARE(r.json["data"]["total"].asInt(), 12);
    }

    void pagingOfNothing()
    {
        const std::string tok = token();
        const Reply r = post("/sleep/patientGroup/queryPatientInfoListByPatientName",
                             {{"accountName", standin::demo::kOrdinaryAccount}, {"patientName", "nobody by this name"},
                              {"pageSize", "16"}, {"pageNum", "1"}}, tok);
        // No match gives zero pages and zero total, and list is still an array, so a client can
        // iterate it without a null check.
        QCOMPARE(r.json["data"]["pages"].asInt(), 0);
        QCOMPARE(r.json["data"]["total"].asInt(), 0);
        QVERIFY(r.json["data"]["list"].isArray());
    }

    // ---- refusals: a JSON reply with a non-200 status, and nothing changed ----

    void badInput_data()
    {
        // Every row expects HTTP 200 with the refusal code in the JSON status; 201 is the code for
        // a group name that already exists, on add and on rename.
        QTest::addColumn<QString>("path");
        QTest::addColumn<Params>("params");
        QTest::addColumn<int>("status");
        const std::string a = standin::demo::kOrdinaryAccount, parent = standin::demo::kParentAccount;
        const Params pageOk {{"pageSize", "10"}, {"pageNum", "1"}};
        // Appends the paging parameters to a copy of the row's own parameters.
        auto with = [](Params p, const Params &more) { p.insert(p.end(), more.begin(), more.end()); return p; };
        QTest::newRow("groups: no account") << "/sleep/patientGroup/queryAllGroup" << Params {} << 400;
        QTest::newRow("groups: unknown account") << "/sleep/patientGroup/queryAllGroup" << Params {{"accountName", "no.such"}} << 404;
        QTest::newRow("groups: another account") << "/sleep/patientGroup/queryAllGroup" << Params {{"accountName", parent}} << 403;
        QTest::newRow("patients: page size not a number") << "/sleep/patientInfo/queryAll" << Params {{"accountName", a}, {"pageSize", "ten"}, {"pageNum", "1"}} << 400;
        QTest::newRow("patients: page 0") << "/sleep/patientInfo/queryAll" << Params {{"accountName", a}, {"pageSize", "10"}, {"pageNum", "0"}} << 400;
        QTest::newRow("patients: negative page size") << "/sleep/patientInfo/queryAll" << Params {{"accountName", a}, {"pageSize", "-5"}, {"pageNum", "1"}} << 400;
        QTest::newRow("patients: no paging") << "/sleep/patientInfo/queryAll" << Params {{"accountName", a}} << 400;
        // Identifiers containing ".." or "/" are refused with 400 before any lookup; an unknown id
        // is 404 and another account's 403.
        QTest::newRow("group members: group id with ..") << "/sleep/patientGroup/queryPatientInfoListByGroupId" << with({{"accountName", a}, {"patientGroupId", "../1001"}}, pageOk) << 400;
        QTest::newRow("group members: group id with /") << "/sleep/patientGroup/queryPatientInfoListByGroupId" << with({{"accountName", a}, {"patientGroupId", "1001/x"}}, pageOk) << 400;
        QTest::newRow("group members: unknown group") << "/sleep/patientGroup/queryPatientInfoListByGroupId" << with({{"accountName", a}, {"patientGroupId", "99999999"}}, pageOk) << 404;
        QTest::newRow("group members: another account's group") << "/sleep/patientGroup/queryPatientInfoListByGroupId" << with({{"accountName", a}, {"patientGroupId", "@parentGroup"}}, pageOk) << 403;
        QTest::newRow("history: another account's patient") << "/sleep/patientInfo/queryHisTest" << with({{"patientId", "@parentPatient"}}, pageOk) << 403;
        QTest::newRow("history: no patient") << "/sleep/patientInfo/queryHisTest" << pageOk << 400;
        QTest::newRow("patient add: no name") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@group"}, {"patientName", "  "}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "60"}} << 400;
        QTest::newRow("patient add: sex 2") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@group"}, {"patientName", "X"}, {"patientSex", "2"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "60"}} << 400;
        QTest::newRow("patient add: bad birthday") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@group"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-13-01"}, {"height", "170"}, {"weight", "60"}} << 400;
        QTest::newRow("patient add: height 1.2.3") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@group"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "1.2.3"}, {"weight", "60"}} << 400;
        QTest::newRow("patient add: weight 151") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@group"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "151"}} << 400;
        // Naming one's own account with another account's group is 400, while naming the other
        // account itself is 403.
        QTest::newRow("patient add: another account's group") << "/sleep/patientInfo/add" << Params {{"accountName", a}, {"patientGroupId", "@parentGroup"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "60"}} << 400;
        QTest::newRow("patient add: into another account") << "/sleep/patientInfo/add" << Params {{"accountName", parent}, {"patientGroupId", "@parentGroup"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "60"}} << 403;
        QTest::newRow("patient update: another account's patient") << "/sleep/patientInfo/update" << Params {{"accountName", a}, {"patientId", "@parentPatient"}, {"patientGroupId", "@group"}, {"patientName", "X"}, {"patientSex", "1"}, {"dob", "1970-01-01"}, {"height", "170"}, {"weight", "60"}} << 403;
        QTest::newRow("patient delete: another account's patient") << "/sleep/patientInfo/delete" << Params {{"patientId", "@parentPatient"}} << 403;
        QTest::newRow("patient delete: unknown") << "/sleep/patientInfo/delete" << Params {{"patientId", "424242424"}} << 404;
        QTest::newRow("patient delete: id with ..") << "/sleep/patientInfo/delete" << Params {{"patientId", ".."}} << 400;
        QTest::newRow("group add: empty name") << "/sleep/patientGroup/add" << Params {{"accountName", a}, {"patientGroupName", ""}, {"isSystem", "0"}} << 400;
        // A group name of 31 characters is refused.
        QTest::newRow("group add: name of 31") << "/sleep/patientGroup/add" << Params {{"accountName", a}, {"patientGroupName", std::string(31, 'g')}, {"isSystem", "0"}} << 400;
        QTest::newRow("group add: existing name") << "/sleep/patientGroup/add" << Params {{"accountName", a}, {"patientGroupName", "Cardiology"}, {"isSystem", "0"}} << 201;
        QTest::newRow("group add: another account") << "/sleep/patientGroup/add" << Params {{"accountName", parent}, {"patientGroupName", "Mine"}, {"isSystem", "0"}} << 403;
        // The default group can be neither renamed nor deleted: 403 both times.
        QTest::newRow("group rename: default group") << "/sleep/patientGroup/update" << Params {{"patientGroupId", "@defaultGroup"}, {"patientGroupName", "Renamed"}, {"accountName", a}, {"isSystem", "0"}} << 403;
        QTest::newRow("group rename: existing name") << "/sleep/patientGroup/update" << Params {{"patientGroupId", "@group"}, {"patientGroupName", "Follow-up"}, {"accountName", a}, {"isSystem", "0"}} << 201;
        QTest::newRow("group rename: another account's") << "/sleep/patientGroup/update" << Params {{"patientGroupId", "@parentGroup"}, {"patientGroupName", "Mine"}, {"accountName", a}, {"isSystem", "0"}} << 403;
        QTest::newRow("group delete: default group") << "/sleep/patientGroup/delete" << Params {{"accountName", a}, {"patientGroupId", "@defaultGroup"}, {"isSystem", "0"}} << 403;
        QTest::newRow("group delete: another account's") << "/sleep/patientGroup/delete" << Params {{"accountName", a}, {"patientGroupId", "@parentGroup"}, {"isSystem", "0"}} << 403;
        QTest::newRow("sleep log: another account's") << "/sleep/patientInfo/sleepLog" << Params {{"dataId", "@parentData"}} << 403;
        QTest::newRow("sleep log: data id with ../") << "/sleep/patientInfo/sleepLog" << Params {{"dataId", "../1040"}} << 400;
        QTest::newRow("sleep log save: another account's") << "/sleep/patientInfo/updateSleepLog" << Params {{"dataId", "@parentData"}, {"visitTime", "2026-12-01"}} << 403;
        QTest::newRow("sleep log save: bad visit date") << "/sleep/patientInfo/updateSleepLog" << Params {{"dataId", "@data"}, {"visitTime", "yesterday"}} << 400;
        // Three drugHistory values are refused; two are accepted (see
        // sleepLogKeepsBothDrugHistories).
        QTest::newRow("sleep log save: three drug histories") << "/sleep/patientInfo/updateSleepLog" << Params {{"dataId", "@data"}, {"drugHistory", "a"}, {"drugHistory", "b"}, {"drugHistory", "c"}} << 400;
        QTest::newRow("report list: another account") << "/sleep/report/listAllReportHasChild" << with({{"accountName", parent}, {"needChild", "1"}}, pageOk) << 403;
        QTest::newRow("report list: bad date") << "/sleep/report/listAllReportHasChild" << with({{"accountName", a}, {"testStartTime", "12/01/2026"}}, pageOk) << 400;
        QTest::newRow("quotas: another account") << "/sleep/sysAccount/accountStatistics" << Params {{"accountName", parent}} << 403;
        QTest::newRow("is parent: unknown account") << "/sleep/sysAccount/getAccountInfo" << Params {{"accountName", "no.such"}} << 404;
        QTest::newRow("children: another account") << "/sleep/sysAccount/getChildren" << Params {{"accountName", parent}} << 403;
        // Password change refusals come back with status 500, not 400.
        QTest::newRow("password: wrong old") << "/sleep/sysAccount/findPwd/updatePwd" << Params {{"accountName", a}, {"oldPwd", "nope"}, {"pwd", "Other#2026"}, {"rePwd", "Other#2026"}} << 500;
        QTest::newRow("password: repeat differs") << "/sleep/sysAccount/findPwd/updatePwd" << Params {{"accountName", a}, {"oldPwd", standin::demo::kPassword}, {"pwd", "Other#2026"}, {"rePwd", "Other#2027"}} << 500;
        QTest::newRow("password: too short") << "/sleep/sysAccount/findPwd/updatePwd" << Params {{"accountName", a}, {"oldPwd", standin::demo::kPassword}, {"pwd", "abc"}, {"rePwd", "abc"}} << 500;
        QTest::newRow("password: another account") << "/sleep/sysAccount/findPwd/updatePwd" << Params {{"accountName", parent}, {"oldPwd", standin::demo::kPassword}, {"pwd", "Other#2026"}, {"rePwd", "Other#2026"}} << 500;
        QTest::newRow("re-upload: unknown name") << "/sleep/dataInfo/reUploadAndAnalysis" << Params {{"dataName", "nothing.zip"}, {"patientId", "1"}, {"analysisStartTime", "2026-12-01 22:00:00"}, {"analysisEndTime", "2026-12-02 06:00:00"}, {"language", "en"}, {"hardWareDq", "90"}} << 404;
        QTest::newRow("re-upload: name with a folder") << "/sleep/dataInfo/reUploadAndAnalysis" << Params {{"dataName", "../state.zip"}, {"patientId", "1"}, {"analysisStartTime", "2026-12-01 22:00:00"}, {"analysisEndTime", "2026-12-02 06:00:00"}, {"language", "en"}, {"hardWareDq", "90"}} << 400;
        QTest::newRow("re-upload: end before start") << "/sleep/dataInfo/reUploadAndAnalysis" << Params {{"dataName", "x.zip"}, {"patientId", "1"}, {"analysisStartTime", "2026-12-02 06:00:00"}, {"analysisEndTime", "2026-12-01 22:00:00"}, {"language", "en"}, {"hardWareDq", "90"}} << 400;
        // A form-encoded body on the upload endpoint, which takes multipart, is 400.
        QTest::newRow("upload: not multipart") << "/sleep/dataInfo/uploadAndAnalysis" << Params {{"accountName", a}} << 400;
    }

    // Resolves the row's markers, then requires the refused request to leave every snapshot field
    // unchanged.
    void badInput()
    {
        QFETCH(QString, path);
        QFETCH(Params, params);
        QFETCH(int, status);
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        const std::string parentTok = token(standin::demo::kParentAccount);
        for (auto &p : params) {
            if (p.second == "@group") p.second = firstGroupId(tok, acct, false);
            else if (p.second == "@defaultGroup") p.second = firstGroupId(tok, acct, true);
            else if (p.second == "@parentGroup") p.second = firstGroupId(parentTok, standin::demo::kParentAccount, false);
            else if (p.second == "@parentPatient") p.second = somePatient(parentTok, standin::demo::kParentAccount);
            else if (p.second == "@parentData") p.second = reports(parentTok, standin::demo::kParentAccount)["list"][0]["dataId"].asString();
            else if (p.second == "@data") p.second = reports(tok, acct)["list"][0]["dataId"].asString();
            // An empty result passes here, since rows such as the empty group name send empty
            // values on purpose; only a marker left unreplaced fails.
            QVERIFY2(p.second.empty() || p.second[0] != '@', p.second.c_str());
        }
        const std::string before = snapshot(tok);
        const Reply r = post(path.toStdString(), params, tok);
        // The HTTP status is 200 even for these refusals; the reason is the JSON status and a
        // non-empty msg.
        QCOMPARE(r.http, 200);
        QVERIFY2(r.isJson, r.body.c_str());
        QCOMPARE(r.json["status"].asInt(), status);
        QVERIFY(r.json["msg"].isString() && !r.json["msg"].asString().empty());
        QCOMPARE(snapshot(tok), before);
        // The password refusals above must not have changed the password.
        QVERIFY(!token().empty());
    }

    // ---- upload, analysis, report download, re-analysis ----

    void uploadAnalyseDownload()
    {
        // Upload, then a pending row with no reports, then after the analysis delay five reports,
        // the entry in the patient's history, a download of two reports, and a re-analysis that
        // starts the cycle again on the same dataId.
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        const std::string patientId = somePatient(tok, acct);
        const std::string base = "20261201220000-20261202060000";
        Reply r = upload(tok, uploadFields(patientId), base + ".zip", recordingZip(base));
        QCOMPARE(r.http, 200);
        QCOMPARE(r.json["status"].asInt(), 200);
        // data is the new recording's dataId, as a string.
        const std::string dataId = r.json["data"].asString();
        QVERIFY(!dataId.empty());

        Json::Value row = reportById(tok, acct, dataId);
        QCOMPARE(row["dataStatus"].asString(), std::string("1"));
        // dataName is the archive's name without ".zip".
        QCOMPARE(row["dataName"].asString(), base);
        QCOMPARE(row["analysisStartTime"].asString(), std::string("2026-12-01 22:10:00"));
        QCOMPARE(row["reportNamelist"].size(), 0u);
        QCOMPARE(row["dataDq"].asInt(), 88);
        // Not ready: the download is refused with an HTTP error, never a 200 with JSON.
        r = post("/sleep/report/multiDownload", {{"str", base + "_1001.pdf"}, {"dataId", dataId}, {"accountName", acct}}, tok);
        // A pending report must be refused with an HTTP error; 401 is excluded because it means a
        // refused token.
        QVERIFY(r.http >= 400 && r.http != 401);

        // 100 ms on top of the analysis delay as a margin before the row must be finished.
        QTest::qWait(analysisDelay + 100);
        row = reportById(tok, acct, dataId);
        QCOMPARE(row["dataStatus"].asString(), std::string("3"));
        QCOMPARE(row["reportNamelist"].size(), 5u);
        std::vector<std::string> names;
        const char *codes[] = {"1001", "1002", "1003", "2001", "2002"};
        for (int i = 0; i < 5; ++i) {
            const std::string item = row["reportNamelist"][i].asString();
            // Each entry is "<base>_<code>.pdf,<code>", in the order 1001, 1002, 1003, 2001, 2002;
            // names keeps the part before the comma.
            QCOMPARE(item, base + "_" + codes[i] + ".pdf," + codes[i]);
            names.push_back(item.substr(0, item.find(',')));
        }
        // The analysis shows in the patient's history.
        r = post("/sleep/patientInfo/queryHisTest", {{"patientId", patientId}, {"pageSize", "100"}, {"pageNum", "1"}}, tok);
        bool inHistory = false;
        for (const Json::Value &h : r.json["data"]["list"])
            inHistory = inHistory || h["dataId"].asString() == dataId;
        QVERIFY(inHistory);

        // Two of the five kinds, as a report row asks for them.
        r = post("/sleep/report/multiDownload", {{"str", names[0] + "," + names[4]}, {"dataId", dataId}, {"accountName", acct}}, tok);
        // str lists report names joined by commas; the answer is an archive holding exactly those
        // entries, in the order asked, each a PDF whose table points at its objects.
        QCOMPARE(r.http, 200);
        std::vector<std::string> entries;
        QVERIFY(standin::listZip(r.body, entries));
        QCOMPARE(entries, (std::vector<std::string> {names[0], names[4]}));
        for (const std::string &e : entries)
            QVERIFY2(isValidPdf(unzipEntry(r.body, e)), e.c_str());

        // Re-analysis of the same recording with a new period starts the analysis again.
        r = post("/sleep/dataInfo/reUploadAndAnalysis",
                 {{"dataName", base + ".zip"}, {"patientId", patientId}, {"analysisStartTime", "2026-12-01 23:00:00"},
                  {"analysisEndTime", "2026-12-02 05:00:00"}, {"language", "en"}, {"hardWareDq", "91"}}, tok);
        // The re-analysis is named by the archive name with ".zip" and keeps the same dataId,
        // whose row turns pending at once with the new start time.
        QCOMPARE(r.json["status"].asInt(), 200);
        row = reportById(tok, acct, dataId);
        QCOMPARE(row["dataStatus"].asString(), std::string("1"));
        QCOMPARE(row["analysisStartTime"].asString(), std::string("2026-12-01 23:00:00"));
        QTest::qWait(analysisDelay + 100);
        QCOMPARE(reportById(tok, acct, dataId)["dataStatus"].asString(), std::string("3"));
    }

    // A hardWareDq of 40 leaves a finished analysis with the 2002 report alone.
    void lowQualityGivesOnlyYinYang()
    {
        const std::string tok = token();
        Params fields = uploadFields(somePatient(tok, standin::demo::kOrdinaryAccount));
        for (auto &f : fields)
            if (f.first == "hardWareDq")
                f.second = "40";
        const Reply r = upload(tok, fields, "20261203220000-20261204060000.zip", recordingZip());
        QCOMPARE(r.json["status"].asInt(), 200);
        QTest::qWait(analysisDelay + 100);
        const Json::Value row = reportById(tok, standin::demo::kOrdinaryAccount, r.json["data"].asString());
        QCOMPARE(row["dataDq"].asInt(), 40);
        QCOMPARE(row["reportNamelist"].size(), 1u);
        QCOMPARE(row["reportNamelist"][0].asString(), std::string("20261203220000-20261204060000_2002.pdf,2002"));
    }

    void uploadRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("change");   // "field=value" replaces a field; "-field" drops it
        QTest::addColumn<int>("status");
        // A well-formed archive; the "truncated zip" row sends only its first half.
        const std::string good = recordingZip();
        const QByteArray zip(good.data(), static_cast<int>(good.size()));
        std::string noNN;
        standin::makeZip({{"a.bp", "1 2 3\n"}}, noNN);
        std::string slip;
        // An archive whose entry name climbs out of the archive with "../../".
        standin::makeZip({{"../../a.nn", "1\n"}}, slip);
        QTest::newRow("not a zip") << "a.zip" << QByteArray("PK but not really a zip archive") << "" << 400;
        QTest::newRow("empty file") << "a.zip" << QByteArray() << "" << 400;
        QTest::newRow("truncated zip") << "a.zip" << zip.left(zip.size() / 2) << "" << 400;
        QTest::newRow("zip without NN file") << "a.zip" << QByteArray(noNN.data(), static_cast<int>(noNN.size())) << "" << 400;
        QTest::newRow("zip entry outside the archive") << "a.zip" << QByteArray(slip.data(), static_cast<int>(slip.size())) << "" << 400;
        QTest::newRow("not named .zip") << "a.txt" << zip << "" << 400;
        QTest::newRow("file name with a folder") << "../a.zip" << zip << "" << 400;
        QTest::newRow("file name with a comma") << "a,1001.zip" << zip << "" << 400;
        QTest::newRow("file name with a colon") << "c:a.zip" << zip << "" << 400;
        // An empty file name makes uploadRefused send no file part at all.
        QTest::newRow("no file part") << "" << zip << "" << 400;
        // "testStartTime=" keeps the field but empties its value.
        QTest::newRow("start time not a time") << "a.zip" << zip << "testStartTime=" << 400;
        QTest::newRow("analysis ends before it starts") << "a.zip" << zip << "analysisEndTime=2026-12-01 21:00:00" << 400;
        QTest::newRow("no account") << "a.zip" << zip << "-accountName" << 400;
        // Uploading for another account is 403, unlike the format refusals, which are 400.
        QTest::newRow("another account") << "a.zip" << zip << "accountName=" + QString(standin::demo::kParentAccount) << 403;
        QTest::newRow("another account's patient") << "a.zip" << zip << "patientId=@parentPatient" << 403;
        QTest::newRow("patient id with a folder") << "a.zip" << zip << "patientId=../1" << 400;
    }

    // change "-key" drops every field with that key; "key=value" replaces the value of matching
    // fields, and section('=', 1) keeps everything after the first '=', so
    // "analysisEndTime=2026-12-01 21:00:00" survives whole.
    void uploadRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, change);
        QFETCH(int, status);
        const std::string tok = token();
        Params fields = uploadFields(somePatient(tok, standin::demo::kOrdinaryAccount));
        if (change.startsWith('-')) {
            fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const auto &f) { return f.first == change.mid(1).toStdString(); }), fields.end());
        } else if (!change.isEmpty()) {
            const std::string key = change.section('=', 0, 0).toStdString();
            std::string value = change.section('=', 1).toStdString();
            if (value == "@parentPatient")
                value = somePatient(token(standin::demo::kParentAccount), standin::demo::kParentAccount);
            for (auto &f : fields)
                if (f.first == key)
                    f.second = value;
        }
        // Only the JSON status and msg are checked, not the HTTP status; the snapshots must match.
        const std::string before = snapshot(tok);
        const Reply r = upload(tok, fields, fileName.toStdString(), content.toStdString(), !fileName.isEmpty());
        QVERIFY2(r.isJson, r.body.c_str());
        QCOMPARE(r.json["status"].asInt(), status);
        QVERIFY(!r.json["msg"].asString().empty());
        QCOMPARE(snapshot(tok), before);
    }

    // Unlike badInput, these refusals use the HTTP status itself, and the same code is in the JSON
    // status.
    void downloadRefused_data()
    {
        QTest::addColumn<QString>("dataId");
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("http");
        // Another account's recording is refused with 402.
        QTest::newRow("another account's recording") << "@parentData" << "@parentNames" << 402;
        QTest::newRow("unknown recording") << "77777777" << "x_1001.pdf" << 404;
        QTest::newRow("data id with ..") << "../1001" << "x_1001.pdf" << 400;
        QTest::newRow("no report named") << "@data" << "" << 400;
        QTest::newRow("report of another recording") << "@data" << "other_1001.pdf" << 400;
        // "../@first" becomes "../" plus the name of one's own finished recording plus
        // "_1001.pdf": a real report name behind a folder prefix.
        QTest::newRow("report name with a folder") << "@data" << "../@first" << 400;
    }

    void downloadRefused()
    {
        QFETCH(QString, dataId);
        QFETCH(QString, names);
        QFETCH(int, http);
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        const std::string parentTok = token(standin::demo::kParentAccount);
        std::string id = dataId.toStdString(), str = names.toStdString();
        // A finished recording of the ordinary account with all five reports.
        const std::string mine = doneReportId(tok, acct);
        // The second row of the parent's own list, without children; its first report name up to
        // the comma becomes "@parentNames".
        const Json::Value parentRow = reports(parentTok, standin::demo::kParentAccount)["list"][1];
        if (id == "@parentData") id = parentRow["dataId"].asString();
        if (id == "@data") id = mine;
        if (str == "@parentNames") str = parentRow["reportNamelist"][0].asString().substr(0, parentRow["reportNamelist"][0].asString().find(','));
        if (str == "../@first") str = "../" + reportById(tok, acct, mine)["dataName"].asString() + "_1001.pdf";
        QVERIFY(!id.empty());
        const Reply r = post("/sleep/report/multiDownload", {{"str", str}, {"dataId", id}, {"accountName", acct}}, tok);
        QCOMPARE(r.http, http);
        QVERIFY(r.isJson);
        QCOMPARE(r.json["status"].asInt(), http);
    }

    // ---- the sleep log's two drug-history texts under one key ----

    void sleepLogKeepsBothDrugHistories_data()
    {
        // first and second are the two drugHistory values in the order sent; answered is what the
        // sleep log returns. The rows show the second value wins unless it is empty: "metformin"
        // with "" gives "metformin".
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("answered");
        QTest::newRow("the form: first empty, second typed") << "" << ",aspirin 100 mg" << ",aspirin 100 mg";
        QTest::newRow("only the first") << "metformin" << "" << "metformin";
        QTest::newRow("both typed: the form's field wins") << "metformin" << "阿司匹林 & more" << "阿司匹林 & more";
        QTest::newRow("both empty") << "" << "" << "";
        const QString longText = QString(1500, QChar(0x836F));     // about 13 KB once form-encoded
        // 1500 characters of three UTF-8 bytes each, each byte a three-character escape: 1500 × 3
        // × 3 = 13,500 characters of body for one field.
        QTest::newRow("a long text") << "" << longText << longText;
    }

    // A fresh server on a temporary folder, so the stored state file can be read afterwards and
    // the shared server's data stays untouched.
    void sleepLogKeepsBothDrugHistories()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, answered);
        QTemporaryDir dir;
        standin::Options o;
        o.dataDir = dir.path().toStdString();
        standin::Server s(o);
        QVERIFY(s.start());
        const std::string tok = signIn(standin::demo::kOrdinaryAccount, &s).first;
        httplib::Client c("127.0.0.1", s.port());
        httplib::Headers h {{"Authorization", "Bearer " + tok}};
        const Reply list = toReply(c.Post("/sleep/report/listAllReportHasChild", h,
            formBody({{"accountName", standin::demo::kOrdinaryAccount}, {"pageSize", "50"}, {"pageNum", "1"}, {"needChild", "1"}}),
            "application/x-www-form-urlencoded"));
        std::string dataId;
        // The loop keeps overwriting, so the last finished row without a log is taken.
        for (const Json::Value &row : list.json["data"]["list"])
            if (row["dataStatus"].asString() == "3" && row["isRecord"].asInt() == 0)
                dataId = row["dataId"].asString();
        QVERIFY(!dataId.empty());
        // The two drugHistory pairs sit where the form places them; patientId "x" is sent and the
        // save is still expected to succeed.
        const Params save {{"advice", ""}, {"dataId", dataId}, {"drugHistory", first.toStdString()}, {"visitReason", ""},
                           {"patientId", "x"}, {"visitTime", "2026-12-03"}, {"flag", ""}, {"diseaseType", "1,3"},
                           {"diseaseHistory", "asthma"}, {"drugTime", "2"}, {"drugType", "1"},
                           {"drugHistory", second.toStdString()}, {"instOption", "1"}, {"instComfort", "2"},
                           {"sleepDisturbance", "3"}, {"sleepAllNight", "1"}, {"goToSleep", "2"}, {"dream", "1"},
                           {"wake", "1,2"}, {"idea", "sleep earlier"}};
        Reply r = toReply(c.Post("/sleep/patientInfo/updateSleepLog", h, formBody(save), "application/x-www-form-urlencoded"));
        QCOMPARE(r.json["status"].asInt(), 200);
        r = toReply(c.Post("/sleep/patientInfo/sleepLog", h, formBody({{"dataId", dataId}}), "application/x-www-form-urlencoded"));
        QCOMPARE(QString::fromStdString(r.json["data"]["drugHistory"].asString()), answered);
        QCOMPARE(r.json["data"]["visitTime"].asString(), std::string("2026-12-03"));
        QCOMPARE(r.json["data"]["wake"].asString(), std::string("1,2"));
        QCOMPARE(r.json["data"]["dataId"].asString(), dataId);
        // Both texts are stored apart.
        s.stop();
        // The server is stopped before state.json is read; the first value must be stored under
        // drugHistory and the second under otherDrugHistory, whichever one the reply showed.
        QFile state(dir.filePath("state.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        Json::Value root;
        std::istringstream in(state.readAll().toStdString());
        in >> root;
        QCOMPARE(QString::fromStdString(root["sleepLogs"][dataId]["drugHistory"].asString()), first);
        QCOMPARE(QString::fromStdString(root["sleepLogs"][dataId]["otherDrugHistory"].asString()), second);
    }

    // Saving a log turns isRecord of the recording from 0 to 1; this spends one unlogged recording
    // of the shared server.
    void sleepLogMarksTheRecording()
    {
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        std::string dataId;
        for (const Json::Value &row : reportRows(tok, acct))
            if (row["dataStatus"].asString() == "3" && row["isRecord"].asInt() == 0)
                dataId = row["dataId"].asString();
        QVERIFY(!dataId.empty());
        // No log yet: the recording's patient alone, without a data id.
        const Json::Value unlogged = post("/sleep/patientInfo/sleepLog", {{"dataId", dataId}}, tok).json["data"];
        // Without a log the answer holds no dataId, only the patient's fields.
        QVERIFY(!unlogged.isMember("dataId"));
        QVERIFY(!unlogged["patientName"].asString().empty());
        // dataId and the two drugHistory values alone are enough for a save.
        QCOMPARE(post("/sleep/patientInfo/updateSleepLog", {{"dataId", dataId}, {"drugHistory", ""}, {"drugHistory", "x"}}, tok).json["status"].asInt(), 200);
        QCOMPARE(reportById(tok, acct, dataId)["isRecord"].asInt(), 1);
    }

    // ---- groups and patients ----

    // The demo recordings name these patients by identifier: the seed must give them those.
    void seededPatientsKeepTheirIds()
    {
        // Every seeded patient must appear on one 100-row page with both its id and its name.
        const std::string tok = token();
        const Reply r = post("/sleep/patientInfo/queryAll", {{"accountName", standin::demo::kOrdinaryAccount},
                                                             {"pageSize", "100"}, {"pageNum", "1"}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        for (const standin::demo::SeededPatient &seeded : standin::demo::kOrdinaryPatients) {
            bool found = false;
            for (const Json::Value &p : r.json["data"]["list"])
                found = found || (p["patientId"].asString() == seeded.id && p["patientName"].asString() == seeded.name);
            QVERIFY2(found, seeded.id);
        }
    }

    // Adds a group and a patient, renames the group, deletes it, then moves and deletes the
    // patient, checking group membership after each step.
    void groupsAndPatients()
    {
        const std::string tok = token();
        const std::string acct = standin::demo::kOrdinaryAccount;
        Reply r = post("/sleep/patientGroup/add", {{"accountName", acct}, {"patientGroupName", "Night owls"}, {"isSystem", "0"}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        const std::string groupId = r.json["data"].asString();
        QVERIFY(!groupId.empty());

        // The name mixes "+&=%" with CJK characters to test the encoding round trip; 29 February
        // 1980 is a leap day; the HTML in remarks must come back as plain text.
        r = post("/sleep/patientInfo/add",
                 {{"accountName", acct}, {"patientGroupId", groupId}, {"patientName", "李 +&=% 中"}, {"patientSex", "0"},
                  {"dob", "1980-02-29"}, {"patientPhone", "+86 138-0000"}, {"height", "170.5"}, {"weight", "60"},
                  {"remarks", "<b>not html</b>"}, {"visitNum", "A-7"}, {"occupation", "nurse"}, {"nationName", "汉族"}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        Json::Value members = patientsOfGroup(tok, acct, groupId);
        QCOMPARE(members["total"].asInt(), 1);
        const Json::Value p = members["list"][0];
        QCOMPARE(p["patientName"].asString(), std::string("李 +&=% 中"));
        QCOMPARE(p["patientGroupName"].asString(), std::string("Night owls"));
        // patientSex "0" reads back as false.
        QCOMPARE(p["patientSex"].asBool(), false);
        QCOMPARE(p["height"].asDouble(), 170.5);
        QCOMPARE(p["weight"].asDouble(), 60.0);
        QCOMPARE(p["remarks"].asString(), std::string("<b>not html</b>"));
        QCOMPARE(p["patientPhone"].asString(), std::string("+86 138-0000"));
        const std::string patientId = p["patientId"].asString();

        // Renamed: the members show the new name.
        r = post("/sleep/patientGroup/update", {{"patientGroupId", groupId}, {"patientGroupName", "Larks"}, {"accountName", acct}, {"isSystem", "0"}}, tok);
        QCOMPARE(r.json["status"].asString(), std::string("200"));
        QCOMPARE(patientsOfGroup(tok, acct, groupId)["list"][0]["patientGroupName"].asString(), std::string("Larks"));

        // Deleting the group keeps its patient in the default group.
        const std::string def = firstGroupId(tok, acct, true);
        // Deleting the group moves its patient to the default group, so the default total grows by
        // one.
        const int defBefore = patientsOfGroup(tok, acct, def)["total"].asInt();
        r = post("/sleep/patientGroup/delete", {{"accountName", acct}, {"patientGroupId", groupId}, {"isSystem", "0"}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        QCOMPARE(patientsOfGroup(tok, acct, def)["total"].asInt(), defBefore + 1);
        r = post("/sleep/patientGroup/queryAllGroup", {{"accountName", acct}}, tok);
        for (const Json::Value &g : r.json["data"])
            QVERIFY(g["patientGroupId"].asString() != groupId);

        // Moving the patient to another group, then deleting it.
        const std::string other = firstGroupId(tok, acct, false);
        // Moving the patient out returns the default group's total to what it was before.
        r = post("/sleep/patientInfo/update",
                 {{"accountName", acct}, {"patientId", patientId}, {"patientGroupId", other}, {"patientName", "Moved"}, {"patientSex", "1"},
                  {"dob", "1980-02-29"}, {"patientPhone", ""}, {"height", "171"}, {"weight", "61"}, {"remarks", ""},
                  {"visitNum", ""}, {"occupation", ""}, {"nationName", ""}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        QCOMPARE(patientsOfGroup(tok, acct, def)["total"].asInt(), defBefore);
        r = post("/sleep/patientInfo/delete", {{"patientId", patientId}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        // A second delete of the same patient is 404.
        r = post("/sleep/patientInfo/delete", {{"patientId", patientId}}, tok);
        QCOMPARE(r.json["status"].asInt(), 404);
    }

    // Adds groups to the second child account until one is refused; exactly 20 succeed and the
    // next gets 202. The 40 cap ends the loop if no refusal ever comes. The count assumes the
    // account has no added groups yet.
    void tooManyGroups()
    {
        const std::string tok = token(standin::demo::kChildAccount2);
        const std::string acct = standin::demo::kChildAccount2;
        int status = 200, added = 0;
        while (status == 200 && added < 40) {
            status = post("/sleep/patientGroup/add", {{"accountName", acct}, {"patientGroupName", "g" + std::to_string(added)}, {"isSystem", "0"}}, tok).json["status"].asInt();
            if (status == 200)
                ++added;
        }
        QCOMPARE(status, 202);
        QCOMPARE(added, 20);
    }

    // ---- a parent account and its children ----

    void parentAndChildren()
    {
        // The parent account reports isParent "1" and lists itself first, then its two children in
        // order.
        const std::string parent = standin::demo::kParentAccount;
        const std::string tok = token(parent);
        Reply r = post("/sleep/sysAccount/getAccountInfo", {{"accountName", parent}}, tok);
        QCOMPARE(r.json["data"]["isParent"].asString(), std::string("1"));
        r = post("/sleep/sysAccount/getChildren", {{"accountName", parent}}, tok);
        QCOMPARE(r.json["data"].size(), 3u);
        QCOMPARE(r.json["data"][0]["accountName"].asString(), parent);
        QCOMPARE(r.json["data"][1]["accountName"].asString(), std::string(standin::demo::kChildAccount1));
        QCOMPARE(r.json["data"][2]["accountName"].asString(), std::string(standin::demo::kChildAccount2));

        // All accounts, then one child.
        std::set<std::string> owners;
        // With children included the parent's report rows come from all three accounts; a child's
        // list holds only its own rows.
        for (const Json::Value &row : reportRows(tok, parent, true))
            owners.insert(row["accountName"].asString());
        QCOMPARE(owners, (std::set<std::string> {parent, standin::demo::kChildAccount1, standin::demo::kChildAccount2}));
        owners.clear();
        for (const Json::Value &row : reportRows(tok, standin::demo::kChildAccount1))
            owners.insert(row["accountName"].asString());
        QCOMPARE(owners, (std::set<std::string> {standin::demo::kChildAccount1}));

        // A child's groups and patients can be read by the parent.
        r = post("/sleep/patientGroup/queryAllGroup", {{"accountName", standin::demo::kChildAccount1}}, tok);
        QCOMPARE(r.json["status"].asInt(), 200);
        // The first group of the child is its default one.
        QVERIFY(r.json["data"][0]["isSystem"].asBool());
        // A child may not read its parent's, nor its sibling's.
        const std::string childTok = token(standin::demo::kChildAccount1);
        // A child reading its parent's or its sibling's groups gets JSON status 403, and it
        // reports isParent "0" for itself.
        QCOMPARE(post("/sleep/patientGroup/queryAllGroup", {{"accountName", parent}}, childTok).json["status"].asInt(), 403);
        QCOMPARE(post("/sleep/patientGroup/queryAllGroup", {{"accountName", standin::demo::kChildAccount2}}, childTok).json["status"].asInt(), 403);
        QCOMPARE(post("/sleep/sysAccount/getAccountInfo", {{"accountName", standin::demo::kChildAccount1}}, childTok).json["data"]["isParent"].asString(), std::string("0"));

        // The parent's search finds its children's patients too.
        r = post("/sleep/patientGroup/queryPatientInfoListByPatientName", {{"accountName", parent}, {"patientName", ""}, {"pageSize", "100"}, {"pageNum", "1"}}, tok);
        // An empty name search by the parent returns patients from all three accounts.
        owners.clear();
        for (const Json::Value &p : r.json["data"]["list"])
            owners.insert(p["accountName"].asString());
        QCOMPARE(owners.size(), 3u);
    }

    // ---- fault injection ----

    void faults_data()
    {
        // times is how many requests the fault affects, httpStatus 0 means the normal status, drop
        // closes the connection unanswered, and notJson answers 200 with a body that is not JSON.
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("notJson");
        QTest::newRow("HTTP 500 twice") << 2 << 500 << 0 << false << false;
        // An HTTP 200 carrying the fault body, whose JSON status is 500.
        QTest::newRow("HTTP 200 with status 500") << 1 << 200 << 0 << false << false;
        QTest::newRow("not JSON") << 1 << 0 << 0 << false << true;
        QTest::newRow("delay, then the normal answer") << 1 << 0 << 400 << false << false;
        // The delay comes first, then the 503.
        QTest::newRow("delay, then HTTP 503") << 1 << 503 << 200 << false << false;
        QTest::newRow("dropped connection") << 1 << 0 << 0 << true << false;
        QTest::newRow("dropped twice") << 2 << 0 << 0 << true << false;
    }

    // Injects a fault on one path, checks another path is unaffected, then checks each of the
    // affected requests and finally that the fault is used up.
    void faults()
    {
        QFETCH(int, times);
        QFETCH(int, httpStatus);
        QFETCH(int, delayMs);
        QFETCH(bool, drop);
        QFETCH(bool, notJson);
        const std::string tok = token();
        const std::string path = "/sleep/patientGroup/queryAllGroup";
        const Params q {{"accountName", standin::demo::kOrdinaryAccount}};
        standin::Fault f;
        f.times = times;
        f.httpStatus = httpStatus;
        // The body is sent whenever httpStatus is set.
        f.body = "{\"status\":500,\"msg\":\"x\"}";
        f.delayMs = delayMs;
        f.drop = drop;
        f.notJson = notJson;
        server->injectFault(path, f);
        // Another path is not affected.
        QCOMPARE(post("/sleep/sysAccount/getAccountInfo", q, tok).json["status"].asInt(), 200);
        // Each affected request must take at least the fault's delay.
        for (int i = 0; i < times; ++i) {
            QElapsedTimer t;
            t.start();
            const Reply r = post(path, q, tok);
            QVERIFY(t.elapsed() >= delayMs);
            if (drop) {
                // A dropped connection leaves no HTTP answer, so http stays 0.
                QCOMPARE(r.http, 0);
            } else if (notJson) {
                QCOMPARE(r.http, 200);
                QVERIFY(!r.isJson);
            } else if (httpStatus) {
                QCOMPARE(r.http, httpStatus);
                QCOMPARE(r.body, f.body);
                QVERIFY(r.contentType.find("application/json") == 0);
            } else {
                // A delay alone ends in the normal answer.
                QCOMPARE(r.json["status"].asInt(), 200);
                QVERIFY(r.json["data"].isArray());
            }
        }
        // Used up: the next request is handled normally.
        QElapsedTimer t;
        t.start();
        const Reply r = post(path, q, tok);
        QCOMPARE(r.http, 200);
        QCOMPARE(r.json["status"].asInt(), 200);
        // Once used up, no delay remains: for delayed rows the answer must come in under 300 ms.
        QVERIFY(t.elapsed() < 300 || delayMs == 0);
    }

    // A fault with times left unset affects one request here: the first sign-in fails, the second
    // succeeds; a fault injected and then cleared affects none.
    void faultOnTokenEndpoint()
    {
        standin::Fault f;
        f.httpStatus = 400;
        f.body = "{\"error\":\"invalid_grant\"}";
        server->injectFault("/sleep/oauth/token", f);
        QVERIFY(signIn(standin::demo::kOrdinaryAccount).first.empty());
        QVERIFY(!signIn(standin::demo::kOrdinaryAccount).first.empty());
        server->injectFault("/sleep/oauth/token", f);
        server->clearFaults();
        QVERIFY(!signIn(standin::demo::kOrdinaryAccount).first.empty());
    }

    // A held answer waits, however long, until the test lets it go, then is given as its fault says.
    void heldAnswer_data()
    {
        // How the held answer is let go: released after it arrived, released before it came,
        // faults cleared, or server stopped.
        QTest::addColumn<QString>("letGo");
        QTest::newRow("released") << "release";
        QTest::newRow("released before the request came") << "early";
        QTest::newRow("faults cleared") << "clear";
        QTest::newRow("server stopped") << "stop";
    }

    // A local server holds the answer for one path; a second thread sends the request and blocks
    // until the test lets it go.
    void heldAnswer()
    {
        QFETCH(QString, letGo);
        standin::Server s;
        QVERIFY(s.start());
        const std::string path = "/sleep/patientGroup/queryAllGroup";
        standin::Fault f;
        f.hold = true;
        f.httpStatus = 503;
        f.body = "{\"status\":503,\"msg\":\"x\"}";
        s.injectFault(path, f);
        // An early release lets the request be answered without waiting.
        if (letGo == QLatin1String("early"))
            s.release(path);
        // -1 means the asking thread has no answer yet; 0 means it got no HTTP answer.
        std::atomic<int> status {-1};
        std::atomic<bool> markedHeld {false};
        std::thread asker([&]() {
            httplib::Client c("127.0.0.1", s.port());
            c.set_read_timeout(30, 0);
            // The request has no Authorization header, so once the fault is used up the normal
            // answer is 401.
            const httplib::Result r = c.Post(path.c_str(), formBody({{"accountName", "x"}}), "application/x-www-form-urlencoded");
            status = r ? r->status : 0;
            // An answer given through a held fault carries the held header with value "1".
            markedHeld = r && r->get_header_value(standin::kHeldHeader) == "1";
        });
        const auto received = [&]() {
            int n = 0;
            for (const auto &r : s.requests())
                n += r.path == path;
            return n;
        };
        // QTRY_COMPARE polls until the server has logged the request, so the answer is held before
        // the next steps.
        QTRY_COMPARE(received(), 1);
        if (letGo != QLatin1String("early")) {
            // A request received after the held one is answered while that one still waits.
            httplib::Client other("127.0.0.1", s.port());
            // Another request is answered while the held one still waits, which needs the server
            // to serve requests in parallel.
            QVERIFY(other.Get("/sleep/appVersion/queryLastAppVersion"));
            QCOMPARE(status.load(), -1);
            if (letGo == QLatin1String("release")) {
                // Releasing a different path leaves this one held.
                s.release("/sleep/some/other/path");
                QVERIFY(other.Get("/sleep/appVersion/queryLastAppVersion"));
                QCOMPARE(status.load(), -1);
                s.release(path);
            } else if (letGo == QLatin1String("clear")) {
                s.clearFaults();
            } else {
                s.stop();
            }
        }
        // For "stop" the thread's result is not checked, only that it ends.
        asker.join();
        if (letGo == QLatin1String("stop"))
            return;
        QCOMPARE(status.load(), 503);
        QVERIFY(markedHeld);
        // The fault is used up: the next request is handled, not held.
        httplib::Client again("127.0.0.1", s.port());
        const httplib::Result r = again.Post(path.c_str(), formBody({{"accountName", "x"}}), "application/x-www-form-urlencoded");
        QVERIFY(r);
        // After the fault, the same request is handled normally: 401, without the held header.
        QCOMPARE(r->status, 401);
        QVERIFY(!r->has_header(standin::kHeldHeader));
    }

    // ---- the request log, with requests as Qt sends them ----

    void requestLogOfQtRequests()
    {
        const std::string tok = token();
        const Params fields = uploadFields(somePatient(tok, standin::demo::kOrdinaryAccount));
        // The log is cleared after the sign-in, so only the two requests sent through Qt are
        // recorded.
        server->clearRequests();
        QNetworkAccessManager manager;
        // Runs a local event loop until the reply finishes or 10 s pass, then returns whatever
        // body arrived.
        auto wait = [](QNetworkReply *reply) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            return reply->readAll();
        };
        const QString base = QString::fromStdString(server->baseUrl());

        // A form POST built as the request builder builds it, with a repeated key.
        QNetworkRequest form(QUrl(base + "/sleep/patientInfo/updateSleepLog"));
        form.setRawHeader("Authorization", QByteArray("Bearer ") + tok.c_str());
        form.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The body repeats drugHistory, first empty, then a CJK character; the log must keep the
        // body byte for byte and parse both values in order, with "a b" decoded.
        QUrlQuery query;
        query.addQueryItem("advice", "a b");
        query.addQueryItem("dataId", "1");
        query.addQueryItem("drugHistory", "");
        query.addQueryItem("drugHistory", QString::fromUtf8("二"));
        // The reply is owned by a unique_ptr; wait only blocks until it finishes.
        std::unique_ptr<QNetworkReply> formReply(manager.post(form, query.toString(QUrl::FullyEncoded).toUtf8()));
        wait(formReply.get());

        // A multipart upload as Qt makes it (its boundary is quoted).
        QNetworkRequest up(QUrl(base + "/sleep/dataInfo/uploadAndAnalysis?source=qt"));
        // The query "?source=qt" on a multipart POST must be parsed into params beside the form
        // parts.
        up.setRawHeader("Authorization", QByteArray("Bearer ") + tok.c_str());
        // The multipart body is parented to its reply below, so it is deleted with the reply.
        QHttpMultiPart *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &f : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(QString::fromStdString(f.first)));
            part.setBody(QByteArray::fromStdString(f.second));
            multi->append(part);
        }
        const std::string zip = recordingZip();
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"20261205220000-20261206060000.zip\"");
        file.setBody(QByteArray::fromStdString(zip));
        multi->append(file);
        std::unique_ptr<QNetworkReply> upReply(manager.post(up, multi));
        multi->setParent(upReply.get());
        const QByteArray upBody = wait(upReply.get());
        QVERIFY2(upBody.contains("\"status\":200"), upBody.constData());

        const std::vector<standin::RecordedRequest> log = server->requests();
        // Exactly the two requests sent through Qt, in sending order.
        QCOMPARE(log.size(), size_t(2));
        const standin::RecordedRequest &a = log[0];
        QCOMPARE(a.method, std::string("POST"));
        QCOMPARE(a.path, std::string("/sleep/patientInfo/updateSleepLog"));
        QCOMPARE(a.body, query.toString(QUrl::FullyEncoded).toStdString());
        QVERIFY(a.headers.count("Authorization") == 1);
        QCOMPARE(a.headers.find("Authorization")->second, "Bearer " + tok);
        // params is a multimap, so equal_range returns both drugHistory values in the order sent.
        auto drugs = a.params.equal_range("drugHistory");
        std::vector<std::string> values;
        for (auto it = drugs.first; it != drugs.second; ++it)
            values.push_back(it->second);
        QCOMPARE(values, (std::vector<std::string> {"", "二"}));
        QCOMPARE(a.params.find("advice")->second, std::string("a b"));

        const standin::RecordedRequest &b = log[1];
        QCOMPARE(b.query, std::string("source=qt"));
        QCOMPARE(b.params.find("source")->second, std::string("qt"));
        for (const auto &f : fields)
            QCOMPARE(b.params.find(f.first)->second, f.second);
        // The archive part is recorded with its part name, file name and exact content.
        QCOMPARE(b.files.size(), size_t(1));
        QCOMPARE(b.files[0].name, std::string("file"));
        QCOMPARE(b.files[0].filename, std::string("20261205220000-20261206060000.zip"));
        QCOMPARE(b.files[0].content, zip);

        server->clearRequests();
        QVERIFY(server->requests().empty());
    }

    // The client tells a refused token from other failures by Qt's error code and reads the body.
    void refusalsAsQtSeesThem_data()
    {
        // error is Qt's QNetworkReply code for the answer: 401 maps to
        // AuthenticationRequiredError, 400 to ProtocolInvalidOperationError, 200 to NoError.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("http");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("oauthError");
        const QByteArray q = "accountName=" + QByteArray(standin::demo::kOrdinaryAccount);
        QTest::newRow("expired bearer") << "/sleep/patientGroup/queryAllGroup" << "expired" << q << 401 << int(QNetworkReply::AuthenticationRequiredError) << "invalid_token";
        QTest::newRow("no bearer") << "/sleep/patientGroup/queryAllGroup" << "" << q << 401 << int(QNetworkReply::AuthenticationRequiredError) << "unauthorized";
        QTest::newRow("sign-in, unknown account") << "/sleep/oauth/token" << "basic" << QByteArray("grant_type=password&username=nobody&password=x&scope=all") << 401 << int(QNetworkReply::AuthenticationRequiredError) << "unauthorized";
        QTest::newRow("sign-in, wrong password") << "/sleep/oauth/token" << "basic" << QByteArray("grant_type=password&username=demo.clinic&password=x&scope=all") << 400 << int(QNetworkReply::ProtocolInvalidOperationError) << "invalid_grant";
        QTest::newRow("sign-in, stale refresh token") << "/sleep/oauth/token" << "basic" << QByteArray("grant_type=refresh_token&refresh_token=abc&scope=all") << 401 << int(QNetworkReply::AuthenticationRequiredError) << "invalid_token";
        // The escaped '&', '+' and '=' must stay inside the password value rather than split or
        // end it; the value is then simply a wrong password.
        QTest::newRow("sign-in, password with & + =") << "/sleep/oauth/token" << "basic" << QByteArray("grant_type=password&username=demo.clinic&password=Demo%232026%26%2B%3D&scope=all") << 400 << int(QNetworkReply::ProtocolInvalidOperationError) << "invalid_grant";
        // The correct password, escaped as a form body, signs in.
        QTest::newRow("sign-in") << "/sleep/oauth/token" << "basic" << QByteArray("grant_type=password&username=demo.clinic&password=Demo%232026&scope=all") << 200 << int(QNetworkReply::NoError) << "";
    }

    void refusalsAsQtSeesThem()
    {
        QFETCH(QString, path);
        QFETCH(QString, auth);
        QFETCH(QByteArray, body);
        QFETCH(int, http);
        QFETCH(int, error);
        QFETCH(QString, oauthError);
        const std::string tok = token();
        // The token was valid when issued and is expired only now.
        if (auth == "expired")
            server->expireAllTokens();
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QString::fromStdString(server->baseUrl()) + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        if (auth == "expired")
            request.setRawHeader("Authorization", QByteArray("Bearer ") + tok.c_str());
        else if (auth == "basic")
            request.setRawHeader("Authorization", QByteArray::fromStdString(server->basicAuthorization()));
        std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A 10 s timer ends the loop if the reply never finishes.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Fails if the timer, not the reply, ended the loop.
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), http);
        QCOMPARE(int(reply->error()), error);
        Json::Value json;
        // Qt keeps the body of error replies readable, so the OAuth error is still parsed from it.
        std::istringstream in(reply->readAll().toStdString());
        in >> json;
        if (oauthError.isEmpty())
            QVERIFY(json["access_token"].isString());
        else
            QCOMPARE(QString::fromStdString(json["error"].asString()), oauthError);
    }

    // ---- parallel requests ----

    void parallelRequests()
    {
        // 8 threads × 25 requests = 200 requests; i % 5 == 0 adds a group (5 per thread, 40 in
        // all), i % 5 == 1 signs in, the rest list reports.
        const int threads = 8, perThread = 25;
        server->clearRequests();
        const std::string acct = standin::demo::kChildAccount1;
        const std::string tok = token(acct);
        // Cleared again after the sign-in, so the log holds only the parallel requests.
        server->clearRequests();
        std::atomic<int> failures {0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t]() {
                httplib::Client c("127.0.0.1", server->port());
                // Even threads reuse one connection and odd ones open a new connection per
                // request.
                c.set_keep_alive(t % 2 == 0);
                httplib::Headers h {{"Authorization", "Bearer " + tok}};
                for (int i = 0; i < perThread; ++i) {
                    auto send = [&]() {
                        if (i % 5 == 0)
                            return c.Post("/sleep/patientGroup/add", h,
                                          formBody({{"accountName", acct}, {"patientGroupName", "p" + std::to_string(t) + "-" + std::to_string(i)}, {"isSystem", "0"}}),
                                          "application/x-www-form-urlencoded");
                        if (i % 5 == 1)
                            return c.Post("/sleep/oauth/token", httplib::Headers {{"Authorization", server->basicAuthorization()}},
                                          formBody({{"grant_type", "password"}, {"username", acct}, {"password", standin::demo::kPassword}, {"scope", "all"}}),
                                          "application/x-www-form-urlencoded");
                        return c.Post("/sleep/report/listAllReportHasChild", h,
                                      formBody({{"accountName", acct}, {"pageSize", "10"}, {"pageNum", "1"}, {"needChild", "1"}}),
                                      "application/x-www-form-urlencoded");
                    };
                    const httplib::Result r = send();
                    // Any missing answer or non-200 HTTP status counts; an add beyond the group
                    // limit is HTTP 200 with JSON status 202, so it does not count.
                    if (!r || r->status != 200)
                        ++failures;
                }
            });
        }
        for (std::thread &th : pool)
            th.join();
        QCOMPARE(failures.load(), 0);
        // Exactly 200 logged requests: none lost and none counted twice.
        QCOMPARE(server->requests().size(), size_t(threads * perThread));
        // Every group added in parallel is there once, with its own identifier, up to the limit.
        const Reply r = post("/sleep/patientGroup/queryAllGroup", {{"accountName", acct}}, tok);
        std::set<std::string> ids, names;
        for (const Json::Value &g : r.json["data"]) {
            ids.insert(g["patientGroupId"].asString());
            names.insert(g["patientGroupName"].asString());
        }
        QCOMPARE(ids.size(), r.json["data"].size());
        QCOMPARE(names.size(), r.json["data"].size());
        // Of the 40 adds only 20 succeed: the default group plus 20; unique ids and names show no
        // group was inserted twice.
        QCOMPARE(static_cast<int>(r.json["data"].size()), 1 + 20);   // the default group and the limit
    }

    // ---- persistence and the program ----

    void stateSurvivesARestart()
    {
        // The first server lives in an inner scope and is gone before the second starts on the
        // same folder.
        QTemporaryDir dir;
        standin::Options o;
        o.dataDir = dir.path().toStdString();
        std::string refresh, groupId;
        {
            // A refresh token and a new group are made on the first server.
            standin::Server s(o);
            QVERIFY(s.start());
            const auto tokens = signIn(standin::demo::kOrdinaryAccount, &s);
            refresh = tokens.second;
            httplib::Client c("127.0.0.1", s.port());
            httplib::Headers h {{"Authorization", "Bearer " + tokens.first}};
            const Reply r = toReply(c.Post("/sleep/patientGroup/add", h,
                formBody({{"accountName", standin::demo::kOrdinaryAccount}, {"patientGroupName", "Kept"}, {"isSystem", "0"}}),
                "application/x-www-form-urlencoded"));
            groupId = r.json["data"].asString();
            QVERIFY(!groupId.empty());
        }
        standin::Server s(o);
        QVERIFY(s.start());
        httplib::Client c("127.0.0.1", s.port());
        // The refresh token issued by the first server is still accepted after the restart.
        Reply r = toReply(c.Post("/sleep/oauth/token", httplib::Headers {{"Authorization", s.basicAuthorization()}},
                                 formBody({{"grant_type", "refresh_token"}, {"refresh_token", refresh}, {"scope", "all"}}),
                                 "application/x-www-form-urlencoded"));
        QCOMPARE(r.http, 200);
        httplib::Headers h {{"Authorization", "Bearer " + r.json["access_token"].asString()}};
        r = toReply(c.Post("/sleep/patientGroup/queryAllGroup", h, formBody({{"accountName", standin::demo::kOrdinaryAccount}}),
                           "application/x-www-form-urlencoded"));
        bool found = false;
        for (const Json::Value &g : r.json["data"])
            found = found || (g["patientGroupId"].asString() == groupId && g["patientGroupName"].asString() == "Kept");
        // The group kept both its id and its name.
        QVERIFY(found);
    }

    // Each row is a state file the server cannot load as a whole.
    void unreadableStateIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{ not json");
        QTest::newRow("a token that is a number")
            << QByteArray(R"({"accounts":[{"name":"a"}],"accessTokens":{"t":5}})");
        QTest::newRow("a sleep log that is text")
            << QByteArray(R"({"accounts":[{"name":"a"}],"sleepLogs":{"x":"str"}})");
        QTest::newRow("a quota that is a number")
            << QByteArray(R"({"accounts":[{"name":"a","quotas":{"1":3}}]})");
        QTest::newRow("groups that are not a list")
            << QByteArray(R"({"accounts":[{"name":"a"}],"groups":"none"})");
        // 2^64 - 1 does not fit a signed 64-bit field.
        QTest::newRow("a number too big for its field")
            << QByteArray(R"({"accounts":[{"name":"a"}],"refreshTokens":{"t":{"account":"a","expiresAtMs":18446744073709551615}}})");
    }

    // The server still starts with its demo data, so sign-in works, and the unreadable file is
    // kept byte for byte as state.json.unreadable.
    void unreadableStateIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile state(dir.filePath("state.json"));
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(content);
        state.close();
        standin::Options o;
        o.dataDir = dir.path().toStdString();
        standin::Server s(o);
        QVERIFY(s.start());
        QVERIFY(!signIn(standin::demo::kOrdinaryAccount, &s).first.empty());
        QFile aside(dir.filePath("state.json.unreadable"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
    }

    // Ids made after loading a state without its counter do not repeat the loaded ones.
    void lostIdCounterDoesNotRepeatIds()
    {
        // The first server only writes its initial state; the test then removes the id counter and
        // adds a group with id "1" before starting again.
        QTemporaryDir dir;
        standin::Options o;
        o.dataDir = dir.path().toStdString();
        {
            standin::Server s(o);
            QVERIFY(s.start());
        }
        QFile state(dir.filePath("state.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        Json::Value root;
        std::istringstream saved(state.readAll().toStdString());
        std::string errors;
        QVERIFY(Json::parseFromStream(Json::CharReaderBuilder(), saved, &root, &errors));
        state.close();
        Json::Value counter;
        // removeMember fails when the key is absent, so this also checks that the saved state
        // stores the counter.
        QVERIFY(root.removeMember("nextId", &counter));
        // An id as low as any the store makes, so a counter started again from nothing repeats it.
        Json::Value low(Json::objectValue);
        low["id"] = "1";
        low["account"] = standin::demo::kParentAccount;
        low["name"] = "Low";
        root["groups"].append(low);
        QVERIFY(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(QByteArray::fromStdString(Json::FastWriter().write(root)));
        state.close();

        standin::Server s(o);
        QVERIFY(s.start());
        // A state without its counter must still load, not be set aside.
        QVERIFY(!QFile::exists(dir.filePath("state.json.unreadable")));
        const std::string acct = standin::demo::kOrdinaryAccount;
        httplib::Client c("127.0.0.1", s.port());
        const httplib::Headers h {{"Authorization", "Bearer " + signIn(acct, &s).first}};
        const Reply r = toReply(c.Post("/sleep/patientGroup/add", h,
            formBody({{"accountName", acct}, {"patientGroupName", "New"}, {"isSystem", "0"}}),
            "application/x-www-form-urlencoded"));
        const std::string groupId = r.json["data"].asString();
        QVERIFY(!groupId.empty());
        // All group, patient and recording ids that were in the loaded state; the new group's id
        // must be none of them.
        std::set<std::string> loaded;
        for (const Json::Value &g : root["groups"])
            loaded.insert(g["id"].asString());
        for (const Json::Value &p : root["patients"])
            loaded.insert(p["id"].asString());
        for (const Json::Value &rec : root["recordings"])
            loaded.insert(rec["dataId"].asString());
        QVERIFY(!loaded.empty());
        QVERIFY2(!loaded.count(groupId), groupId.c_str());
    }

    // A data folder below a regular file can never be created, so start fails and the error names
    // the data folder.
    void unusableDataFolder()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        standin::Options o;
        o.dataDir = dir.filePath("file/state").toStdString();
        standin::Server s(o);
        QVERIFY(!s.start());
        QVERIFY2(s.startError().find("data folder") != std::string::npos, s.startError().c_str());
    }

    // A change that cannot be saved is not reported done, and no half-written file stays behind.
    void failedSaveIsReported_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::newRow("sign-in") << true;
        QTest::newRow("new group") << false;
    }

    // With state.json replaced by a folder, a change that must be saved fails with HTTP 500 and
    // JSON status 500; a sign-in hands out no token and no state.json.tmp is left behind.
    void failedSaveIsReported()
    {
        QFETCH(bool, signingIn);
        QTemporaryDir dir;
        standin::Options o;
        o.dataDir = dir.path().toStdString();
        standin::Server s(o);
        QVERIFY(s.start());
        const std::string acct = standin::demo::kOrdinaryAccount;
        const std::string tok = signIn(acct, &s).first;
        QVERIFY(!tok.empty());
        // A folder in the state file's place cannot be replaced, not even by root.
        QVERIFY(QFile::remove(dir.filePath("state.json")));
        // mkpath with a subfolder makes state.json a non-empty folder.
        QVERIFY(QDir(dir.path()).mkpath("state.json/in-the-way"));

        httplib::Client c("127.0.0.1", s.port());
        const Reply r = signingIn
            ? toReply(c.Post("/sleep/oauth/token", httplib::Headers {{"Authorization", s.basicAuthorization()}},
                             formBody({{"grant_type", "password"}, {"username", acct},
                                       {"password", standin::demo::kPassword}, {"scope", "all"}}),
                             "application/x-www-form-urlencoded"))
            : toReply(c.Post("/sleep/patientGroup/add", httplib::Headers {{"Authorization", "Bearer " + tok}},
                             formBody({{"accountName", acct}, {"patientGroupName", "Unsaved"}, {"isSystem", "0"}}),
                             "application/x-www-form-urlencoded"));
        QCOMPARE(r.http, 500);
        QCOMPARE(r.json["status"].asInt(), 500);
        QVERIFY(r.json["access_token"].isNull());
        QVERIFY(!QFile::exists(dir.filePath("state.json.tmp")));
    }

    void restartKeepsOneState()
    {
        standin::Options o;
        // Only the newest three requests are logged.
        o.requestLogLimit = 3;
        standin::Server s(o);
        QVERIFY(s.start());
        auto groups = [&]() {
            httplib::Client c("127.0.0.1", s.port());
            const std::string tok = signIn(standin::demo::kOrdinaryAccount, &s).first;
            return toReply(c.Post("/sleep/patientGroup/queryAllGroup", httplib::Headers {{"Authorization", "Bearer " + tok}},
                                  formBody({{"accountName", standin::demo::kOrdinaryAccount}}), "application/x-www-form-urlencoded")).body;
        };
        const std::string before = groups();
        // The same Server object is stopped and started again without a data folder; its groups
        // answer must not change.
        s.stop();
        QVERIFY(s.start());
        QCOMPARE(groups(), before);
        // Only the newest requests are kept when a limit is set.
        const std::vector<standin::RecordedRequest> log = s.requests();
        // The log survives the restart; after the two sign-in and group query pairs, the newest
        // three are group query, sign-in, group query.
        QCOMPARE(log.size(), size_t(3));
        QCOMPARE(log.back().path, std::string("/sleep/patientGroup/queryAllGroup"));
        QCOMPARE(log[1].path, std::string("/sleep/oauth/token"));
    }

    // With recording off a sign-in leaves the request log empty.
    void requestLogCanBeOff()
    {
        standin::Options o;
        o.recordRequests = false;
        standin::Server s(o);
        QVERIFY(s.start());
        QVERIFY(!signIn(standin::demo::kOrdinaryAccount, &s).first.empty());
        QVERIFY(s.requests().empty());
    }

    // Binding to all interfaces is refused when the server starts.
    void refusesToListenBeyondLoopback()
    {
        standin::Options o;
        o.host = "0.0.0.0";
        standin::Server s(o);
        QVERIFY(!s.start());
    }

    // Runs the built executable: its first output line gives the URL, SIGTERM ends it with exit
    // code 0, a non-numeric port fails, and an unusable data folder exits with 1 and explains why.
    void program()
    {
        const QString exe = QStringLiteral(DOVRANE_BIN_DIR) + "/standin-server";
        if (!QFile::exists(exe))
            QSKIP("standin-server is not built");
        QProcess p;
        // Port 0 makes the program choose a free port and print it.
        p.start(exe, {"--port", "0", "--token-lifetime", "60", "--analysis-delay", "0"});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(5000));
        const QString line = QString::fromUtf8(p.readLine()).trimmed();
        QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), qPrintable(line));
        const int port = line.section(':', -1).toInt();
        QVERIFY(port > 0);
        httplib::Client c("127.0.0.1", port);
        const Reply r = toReply(c.Get("/sleep/appVersion/queryLastAppVersion"));
        QCOMPARE(r.http, 200);
        QCOMPARE(r.json["data"]["fileName"].asString(), std::string(standin::demo::kInstallerName));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        QProcess bad;
        // "--port http" is not a number, so the program must end with a non-zero code.
        bad.start(exe, {"--port", "http"});
        QVERIFY(bad.waitForFinished(5000));
        QVERIFY(bad.exitCode() != 0);

        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcess noData;
        noData.start(exe, {"--port", "0", "--data", dir.filePath("file/state")});
        QVERIFY(noData.waitForFinished(5000));
        QCOMPARE(noData.exitCode(), 1);
        const QString why = QString::fromUtf8(noData.readAllStandardError());
        // The error names the data folder and says nothing about listening, so the failure is
        // reported before the program listens.
        QVERIFY2(why.contains("data folder") && !why.contains("listen"), qPrintable(why));
    }

    // Stops the shared server after the last test.
    void cleanupTestCase()
    {
        server->stop();
    }
};

namespace {

// Returns an empty string when the entry is missing or cannot be read, which isValidPdf then
// rejects.
std::string unzipEntry(const std::string &zip, const std::string &name)
{
    std::string content;
    return standin::readZipEntry(zip, name, content) ? content : std::string();
}

} // namespace

// A main without a GUI: a core application is enough for QNetworkAccessManager and the event loops
// used here.
QTEST_GUILESS_MAIN(TestStandinServer)
#include "tst_standinserver.moc"
