#include "StandinServer.h"

#include "DemoData.h"
#include "ReportFiles.h"
#include "StandinStore.h"

#include <httplib.h>
#include <json/json.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace standin {

namespace {

const char *kJsonType = "application/json;charset=UTF-8";
const char *kSetAsideType = "X-Standin-Set-Aside-Content-Type";
const char *kSetAsideName = "X-Standin-Set-Aside-Content-Type-Name";
const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
const int64_t kRefreshLifetimeMs = 30LL * 24 * 3600 * 1000;
const size_t kMaxUploadBytes = 256u * 1024 * 1024;
const int kMaxGroupsPerAccount = 20;
const char *kReportCodes[] = {"1001", "1002", "1003", "2001", "2002"};

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string toJson(const Json::Value &v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    b["precision"] = 10;
    return Json::writeString(b, v);
}

bool parseJson(const std::string &text, Json::Value &out)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

std::string base64(const std::string &in)
{
    const QByteArray b = QByteArray(in.data(), static_cast<int>(in.size())).toBase64();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded decoding: "+" is a blank, "%hh" a byte; a stray "%" stays.
std::string formDecode(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void parseForm(const std::string &text, std::multimap<std::string, std::string> &params)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos)
            amp = text.size();
        const std::string pair = text.substr(pos, amp - pos);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            if (eq == std::string::npos)
                params.emplace(formDecode(pair), std::string());
            else
                params.emplace(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
        }
        pos = amp + 1;
    }
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A value of a header parameter such as name="x" or boundary=y.
std::string headerParam(const std::string &header, const std::string &key)
{
    const std::string low = lower(header);
    size_t pos = 0;
    while ((pos = low.find(key + "=", pos)) != std::string::npos) {
        if (pos == 0 || low[pos - 1] == ';' || low[pos - 1] == ' ' || low[pos - 1] == '\t') {
            size_t v = pos + key.size() + 1;
            if (v < header.size() && header[v] == '"') {
                const size_t end = header.find('"', v + 1);
                return header.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
            }
            const size_t end = header.find(';', v);
            return trim(header.substr(v, end == std::string::npos ? std::string::npos : end - v));
        }
        pos += key.size();
    }
    return std::string();
}

// multipart/form-data: text fields go to `params`, parts with a file name to `files`.
bool parseMultipart(const std::string &contentType, const std::string &body,
                    std::multimap<std::string, std::string> &params, std::vector<FilePart> &files)
{
    const std::string boundary = headerParam(contentType, "boundary");
    if (boundary.empty())
        return false;
    const std::string delim = "--" + boundary;
    size_t pos = body.find(delim);
    if (pos == std::string::npos)
        return false;
    pos += delim.size();
    while (true) {
        if (body.compare(pos, 2, "--") == 0)
            return true;                               // closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0)
            return false;
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos)
            return false;
        FilePart part;
        bool hasFileName = false;
        std::istringstream headers(body.substr(pos, headersEnd - pos));
        std::string line;
        while (std::getline(headers, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = lower(trim(line.substr(0, colon)));
            const std::string value = trim(line.substr(colon + 1));
            if (name == "content-disposition") {
                part.name = headerParam(value, "name");
                hasFileName = lower(value).find("filename=") != std::string::npos;
                part.filename = headerParam(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const size_t contentStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delim, contentStart);
        if (next == std::string::npos)
            return false;
        part.content = body.substr(contentStart, next - contentStart);
        if (hasFileName)
            files.push_back(part);
        else
            params.emplace(part.name, part.content);
        pos = next + 2 + delim.size();
    }
}

bool isDateTime(const std::string &s)
{
    return s.size() == 19
           && QDateTime::fromString(QString::fromStdString(s), QString::fromLatin1(kDateTimeFormat)).isValid();
}

bool isDate(const std::string &s)
{
    return s.size() == 10 && QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyy-MM-dd")).isValid();
}

int64_t dateTimeMs(const std::string &s)
{
    return QDateTime::fromString(QString::fromStdString(s), QString::fromLatin1(kDateTimeFormat)).toMSecsSinceEpoch();
}

int charCount(const std::string &s)
{
    return QString::fromStdString(s).size();
}

// An identifier is one path component of letters, digits, "-" and "_".
bool isSafeId(const std::string &s)
{
    if (s.empty() || s.size() > 64)
        return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '-' || c == '_'))
            return false;
    return true;
}

bool parseInt(const std::string &s, int &out)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (unsigned char c : s)
        if (!std::isdigit(c))
            return false;
    out = std::stoi(s);
    return true;
}

bool parseNumber(const std::string &s, double &out)
{
    bool ok = false;
    out = QString::fromStdString(s).toDouble(&ok);
    return ok && !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
}

bool isLoopbackHost(const std::string &host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Closes the connection a request came in on, without an answer.
void dropConnection(const httplib::Request &req)
{
    struct rlimit lim;
    int maxFd = 4096;
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        maxFd = static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 65536));
    for (int fd = 0; fd < maxFd; ++fd) {
        sockaddr_storage local {}, peer {};
        socklen_t llen = sizeof local, plen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &llen) != 0)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &plen) != 0)
            continue;
        int localPort = -1, peerPort = -1;
        if (local.ss_family == AF_INET && peer.ss_family == AF_INET) {
            localPort = ntohs(reinterpret_cast<sockaddr_in *>(&local)->sin_port);
            peerPort = ntohs(reinterpret_cast<sockaddr_in *>(&peer)->sin_port);
        } else if (local.ss_family == AF_INET6 && peer.ss_family == AF_INET6) {
            localPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port);
            peerPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&peer)->sin6_port);
        }
        if (localPort == req.local_port && peerPort == req.remote_port) {
            struct linger lg = {1, 0};   // reset rather than a graceful close
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

struct Paging { int pageSize = 0; int pageNum = 0; };

} // namespace

// ------------------------------------------------------------------------------------------------

class Server::Impl
{
public:
    explicit Impl(const Options &o) : opt(o), tokenLifetimeSec(o.tokenLifetimeSec), analysisDelayMs(o.analysisDelayMs)
    {
        std::random_device rd;
        rng.seed((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(nowMs()));
    }

    // One request being answered.
    struct Ctx {
        const httplib::Request &req;
        httplib::Response &res;
        RecordedRequest rec;
        std::string account;     // the bearer's account
        int64_t now = 0;
        bool dirty = false;      // the state changed: persist it
    };
    using Handler = void (Impl::*)(Ctx &);
    enum Auth { NoAuth, Bearer, Basic };
    struct Route { std::string path; bool get; bool post; Auth auth; Handler handler; bool prefix; };

    Options opt;
    std::atomic<int> tokenLifetimeSec;
    std::atomic<int> analysisDelayMs;
    httplib::Server http;
    std::thread thread;
    std::atomic<int> boundPort {0};
    std::mutex lifeMutex;
    bool started = false;
    bool configured = false;
    std::string startError;          // why start() last failed

    void configure();   // installs the request pipeline on the HTTP server, once

    std::mutex stateMutex;          // guards store, zips, rng
    Store store;
    std::map<std::string, std::string> zips;   // uploaded archives by dataId when nothing is persisted
    std::mt19937_64 rng;

    std::mutex faultMutex;
    std::map<std::string, std::deque<Fault>> faults;

    mutable std::mutex logMutex;
    std::deque<RecordedRequest> log;

    std::vector<Route> routes;

    std::string basicAuth() const { return "Basic " + base64(opt.clientId + ":" + opt.clientSecret); }

    // ---- set-up ----

    void setUpRoutes()
    {
        routes = {
            {"/sleep/oauth/token", false, true, Basic, &Impl::onToken, false},
            {"/sleep/patientInfo/queryAll", false, true, Bearer, &Impl::onQueryAllPatients, false},
            {"/sleep/patientGroup/queryAllGroup", false, true, Bearer, &Impl::onQueryGroups, false},
            {"/sleep/patientGroup/queryPatientInfoListByGroupId", false, true, Bearer, &Impl::onPatientsByGroup, false},
            {"/sleep/patientGroup/queryPatientInfoListByPatientName", false, true, Bearer, &Impl::onPatientsByName, false},
            {"/sleep/report/multiDownload", false, true, Bearer, &Impl::onDownloadReports, false},
            {"/sleep/patientInfo/queryHisTest", false, true, Bearer, &Impl::onHistory, false},
            {"/sleep/dataInfo/uploadAndAnalysis", false, true, Bearer, &Impl::onUpload, false},
            {"/sleep/patientInfo/add", false, true, Bearer, &Impl::onAddPatient, false},
            {"/sleep/patientInfo/update", false, true, Bearer, &Impl::onUpdatePatient, false},
            {"/sleep/patientInfo/delete", false, true, Bearer, &Impl::onDeletePatient, false},
            {"/sleep/patientGroup/add", false, true, Bearer, &Impl::onAddGroup, false},
            {"/sleep/patientGroup/update", false, true, Bearer, &Impl::onUpdateGroup, false},
            {"/sleep/patientGroup/delete", false, true, Bearer, &Impl::onDeleteGroup, false},
            {"/sleep/patientInfo/sleepLog", false, true, Bearer, &Impl::onSleepLog, false},
            {"/sleep/patientInfo/updateSleepLog", false, true, Bearer, &Impl::onUpdateSleepLog, false},
            {"/sleep/sysAccount/accountStatistics", false, true, Bearer, &Impl::onAccountStatistics, false},
            // A refused GET is sent again as a POST after the token renewal, so both are served.
            {"/sleep/appVersion/time", true, true, Bearer, &Impl::onServerTime, false},
            {"/sleep/dataInfo/reUploadAndAnalysis", false, true, Bearer, &Impl::onReUpload, false},
            {"/sleep/appVersion/queryLastAppVersion", true, false, NoAuth, &Impl::onLatestVersion, false},
            {"/download/", true, false, Basic, &Impl::onInstaller, true},
            {"/sleep/sysAccount/getChildren", false, true, Bearer, &Impl::onChildren, false},
            {"/sleep/report/listAllReportHasChild", false, true, Bearer, &Impl::onReportList, false},
            {"/sleep/sysAccount/getAccountInfo", false, true, Bearer, &Impl::onAccountInfo, false},
            {"/sleep/sysAccount/findPwd/updatePwd", false, true, Bearer, &Impl::onChangePassword, false},
            {"/tos/", true, false, NoAuth, &Impl::onTerms, false},
            {"/tos", true, false, NoAuth, &Impl::onTerms, false},
        };
    }

    // False when the data folder cannot be used.
    bool loadOrSeed()
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!opt.dataDir.empty()) {
            if (!QDir().mkpath(QString::fromStdString(opt.dataDir + "/uploads"))) {
                std::fprintf(stderr, "standin: cannot create %s\n", opt.dataDir.c_str());
                return false;
            }
            std::ifstream in(statePath(), std::ios::binary);
            if (in) {
                std::stringstream ss;
                ss << in.rdbuf();
                in.close();
                Json::Value root;
                if (parseJson(ss.str(), root) && store.fromJson(root))
                    return true;
                // Kept for a look rather than overwritten.
                const std::string aside = statePath() + ".unreadable";
                std::rename(statePath().c_str(), aside.c_str());
                std::fprintf(stderr, "standin: %s could not be read; kept as %s, starting afresh\n",
                             statePath().c_str(), aside.c_str());
            }
        }
        if (opt.seedDemo)
            store.seedDemo(nowMs());
        return persist();
    }

    std::string statePath() const { return opt.dataDir + "/state.json"; }
    std::string uploadPath(const std::string &dataId) const { return opt.dataDir + "/uploads/" + dataId + ".zip"; }

    // Written to a new file and renamed over the old one, so a crash never leaves half a state.
    bool persist()
    {
        if (opt.dataDir.empty())
            return true;
        const std::string tmp = statePath() + ".tmp";
        bool written = false;
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            Json::StreamWriterBuilder b;
            b["indentation"] = " ";
            b["emitUTF8"] = true;
            out << Json::writeString(b, store.toJson());
            out.close();
            written = !out.fail();
        }
        if (written && std::rename(tmp.c_str(), statePath().c_str()) == 0)
            return true;
        std::fprintf(stderr, "standin: cannot save the state as %s\n", statePath().c_str());
        std::remove(tmp.c_str());
        return false;
    }

    bool saveZip(const std::string &dataId, const std::string &content)
    {
        if (opt.dataDir.empty()) {
            zips[dataId] = content;
            return true;
        }
        const std::string path = uploadPath(dataId);
        {
            std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            if (!out)
                return false;
        }
        return std::rename((path + ".tmp").c_str(), path.c_str()) == 0;
    }

    std::string newToken()
    {
        static const char hex[] = "0123456789abcdef";
        std::string t;
        for (int i = 0; i < 4; ++i) {
            uint64_t v = rng();
            for (int k = 0; k < 16; ++k) {
                t += hex[v & 15];
                v >>= 4;
            }
        }
        return t;
    }

    // ---- the request pipeline ----

    void record(Ctx &c)
    {
        if (!opt.recordRequests)
            return;
        std::lock_guard<std::mutex> lock(logMutex);
        log.push_back(c.rec);
        while (opt.requestLogLimit > 0 && log.size() > opt.requestLogLimit)
            log.pop_front();
    }

    void serve(const httplib::Request &req, httplib::Response &res, const std::string &body)
    {
        Ctx c {req, res, RecordedRequest(), std::string(), nowMs(), false};
        c.rec.method = req.method;
        c.rec.path = req.path;
        const size_t q = req.target.find('?');
        if (q != std::string::npos)
            c.rec.query = req.target.substr(q + 1);
        c.rec.body = body;
        const bool setAside = req.has_header(kSetAsideType);
        const std::string contentType = setAside ? req.get_header_value(kSetAsideType) : req.get_header_value("Content-Type");
        for (const auto &h : req.headers) {
            // The library adds the address entries itself; they were not sent.
            if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR" || h.first == "LOCAL_PORT"
                || h.first == kSetAsideType || h.first == kSetAsideName)
                continue;
            if (setAside && lower(h.first) == "content-type")
                c.rec.headers.emplace(req.get_header_value(kSetAsideName), contentType);
            else
                c.rec.headers.emplace(h.first, h.second);
        }
        parseForm(c.rec.query, c.rec.params);
        bool badBody = false;
        if (lower(contentType).rfind("application/x-www-form-urlencoded", 0) == 0)
            parseForm(body, c.rec.params);
        else if (lower(contentType).rfind("multipart/form-data", 0) == 0)
            badBody = !parseMultipart(contentType, body, c.rec.params, c.rec.files);
        record(c);

        if (applyFault(c))
            return;

        const Route *route = nullptr;
        for (const Route &r : routes) {
            if (r.prefix ? req.path.rfind(r.path, 0) == 0 : req.path == r.path) {
                route = &r;
                break;
            }
        }
        if (!route) {
            httpError(c, 404, 404, "no such endpoint: " + req.path);
            return;
        }
        const bool methodOk = (req.method == "GET" && route->get) || (req.method == "POST" && route->post);
        if (!methodOk) {
            res.set_header("Allow", route->get && route->post ? "GET, POST" : route->get ? "GET" : "POST");
            httpError(c, 405, 405, "method not allowed: " + req.method);
            return;
        }
        if (badBody) {
            httpError(c, 400, 400, "the multipart body could not be read");
            return;
        }
        if (route->auth == Basic && req.get_header_value("Authorization") != basicAuth()) {
            Json::Value v;
            v["error"] = "invalid_client";
            v["error_description"] = "Bad client credentials";
            res.status = 401;
            res.set_content(toJson(v), kJsonType);
            return;
        }

        std::lock_guard<std::mutex> lock(stateMutex);
        if (route->auth == Bearer && !checkBearer(c))
            return;
        store.advanceAnalyses(c.now);
        (this->*(route->handler))(c);
        // The change stays in memory but would be gone after a restart, so it is not reported done.
        if (c.dirty && !persist())
            httpError(c, 500, 500, "the change could not be saved");
    }

    bool applyFault(Ctx &c)
    {
        Fault f;
        {
            std::lock_guard<std::mutex> lock(faultMutex);
            auto it = faults.find(c.req.path);
            if (it == faults.end() || it->second.empty())
                return false;
            Fault &front = it->second.front();
            f = front;
            if (--front.times <= 0)
                it->second.pop_front();
            if (it->second.empty())
                faults.erase(it);
        }
        if (f.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
        if (f.drop) {
            dropConnection(c.req);
            c.res.status = 500;
            return true;
        }
        if (f.notJson) {
            c.res.status = 200;
            c.res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html;charset=UTF-8");
            return true;
        }
        if (f.httpStatus != 0) {
            c.res.status = f.httpStatus;
            c.res.set_content(f.body, f.contentType.c_str());
            return true;
        }
        return false;
    }

    bool checkBearer(Ctx &c)
    {
        const std::string header = c.req.get_header_value("Authorization");
        std::string token;
        if (lower(header).rfind("bearer ", 0) == 0)
            token = trim(header.substr(7));
        std::string why;
        if (token.empty()) {
            why = "Full authentication is required to access this resource";
        } else {
            auto it = store.accessTokens.find(token);
            if (it == store.accessTokens.end())
                why = "Invalid access token: " + token;
            else if (it->second.expiresAtMs <= c.now)
                why = "Access token expired: " + token;
            else if (!store.account(it->second.account))
                why = "The token's account no longer exists";
            else
                c.account = it->second.account;
        }
        if (!c.account.empty())
            return true;
        Json::Value v;
        v["error"] = token.empty() ? "unauthorized" : "invalid_token";
        v["error_description"] = why;
        v["status"] = 401;
        v["msg"] = why;
        c.res.status = 401;
        c.res.set_header("WWW-Authenticate", std::string("Bearer realm=\"oauth2-resource\", error=\"")
                                                 + (token.empty() ? "unauthorized" : "invalid_token") + "\"");
        c.res.set_content(toJson(v), kJsonType);
        return false;
    }

    // ---- replies ----

    static void reply(Ctx &c, int httpStatus, const Json::Value &v)
    {
        c.res.status = httpStatus;
        c.res.set_content(toJson(v), kJsonType);
    }

    // The service's envelope: "status" and "msg", and "data" when there is any.
    static void envelope(Ctx &c, int httpStatus, int status, const std::string &msg,
                         const Json::Value &data = Json::Value())
    {
        Json::Value v;
        v["status"] = status;
        v["msg"] = msg;
        if (!data.isNull())
            v["data"] = data;
        reply(c, httpStatus, v);
    }

    static void ok(Ctx &c, const Json::Value &data = Json::Value())
    {
        envelope(c, 200, 200, "success", data);
    }

    // A refusal in the service's own envelope: the HTTP exchange succeeded, "status" says why not.
    static void fail(Ctx &c, int status, const std::string &msg)
    {
        envelope(c, 200, status, msg);
    }

    static void httpError(Ctx &c, int httpStatus, int status, const std::string &msg)
    {
        envelope(c, httpStatus, status, msg);
    }

    static const std::string *param(Ctx &c, const std::string &name)
    {
        auto it = c.rec.params.find(name);
        return it == c.rec.params.end() ? nullptr : &it->second;
    }

    static std::vector<std::string> params(Ctx &c, const std::string &name)
    {
        std::vector<std::string> out;
        auto range = c.rec.params.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second);
        return out;
    }

    // Required text parameter; on a miss the refusal is sent and false returned.
    static bool need(Ctx &c, const std::string &name, std::string &out, int status = 400)
    {
        const std::string *v = param(c, name);
        if (!v) {
            fail(c, status, "missing parameter: " + name);
            return false;
        }
        out = *v;
        return true;
    }

    static std::string optional(Ctx &c, const std::string &name)
    {
        const std::string *v = param(c, name);
        return v ? *v : std::string();
    }

    bool needPaging(Ctx &c, Paging &p)
    {
        std::string size, num;
        if (!need(c, "pageSize", size) || !need(c, "pageNum", num))
            return false;
        if (!parseInt(size, p.pageSize) || p.pageSize < 1 || p.pageSize > 1000) {
            fail(c, 400, "pageSize must be a whole number from 1 to 1000");
            return false;
        }
        if (!parseInt(num, p.pageNum) || p.pageNum < 1) {
            fail(c, 400, "pageNum must be a whole number from 1");
            return false;
        }
        return true;
    }

    // Pages are numbered from 1; "pages" is 0 when there is nothing.
    template <typename T, typename F>
    static Json::Value page(const std::vector<T> &items, const Paging &p, F toJsonItem)
    {
        Json::Value data(Json::objectValue);
        const int total = static_cast<int>(items.size());
        data["total"] = total;
        data["pages"] = (total + p.pageSize - 1) / p.pageSize;
        data["pageNum"] = p.pageNum;
        data["pageSize"] = p.pageSize;
        Json::Value list(Json::arrayValue);
        const int64_t first = static_cast<int64_t>(p.pageNum - 1) * p.pageSize;
        for (int64_t i = first; i < total && i < first + p.pageSize; ++i)
            list.append(toJsonItem(items[static_cast<size_t>(i)]));
        data["list"] = list;
        return data;
    }

    // The account named by a parameter, which the bearer must be allowed to act for.
    bool needAccount(Ctx &c, const std::string &name, std::string &out, int failStatus = 0)
    {
        if (!need(c, name, out, failStatus ? failStatus : 400))
            return false;
        if (out.empty()) {
            fail(c, failStatus ? failStatus : 400, "missing parameter: " + name);
            return false;
        }
        if (!store.account(out)) {
            fail(c, failStatus ? failStatus : 404, "unknown account: " + out);
            return false;
        }
        if (!store.canAccess(c.account, out)) {
            fail(c, failStatus ? failStatus : 403, "no permission for account: " + out);
            return false;
        }
        return true;
    }

    bool needId(Ctx &c, const std::string &name, std::string &out)
    {
        if (!need(c, name, out))
            return false;
        if (!isSafeId(out)) {
            fail(c, 400, "invalid " + name);
            return false;
        }
        return true;
    }

    // ---- tokens ----

    void onToken(Ctx &c)
    {
        auto oauthError = [&](int http, const std::string &error, const std::string &description) {
            Json::Value v;
            v["error"] = error;
            v["error_description"] = description;
            reply(c, http, v);
        };
        const std::string grant = optional(c, "grant_type");
        std::string account;
        if (grant == "password") {
            const std::string *user = param(c, "username");
            const std::string *password = param(c, "password");
            if (!user || !password || user->empty()) {
                oauthError(400, "invalid_request", "username and password are required");
                return;
            }
            const AccountRec *a = store.account(*user);
            if (!a) {
                oauthError(401, "unauthorized", "User " + *user + " was not found");
                return;
            }
            if (a->password != *password) {
                oauthError(400, "invalid_grant", "Bad credentials");
                return;
            }
            account = a->name;
        } else if (grant == "refresh_token") {
            const std::string *token = param(c, "refresh_token");
            if (!token || token->empty()) {
                oauthError(400, "invalid_request", "refresh_token is required");
                return;
            }
            auto it = store.refreshTokens.find(*token);
            if (it == store.refreshTokens.end() || it->second.expiresAtMs <= c.now || !store.account(it->second.account)) {
                oauthError(401, "invalid_token", "Invalid refresh token: " + *token);
                return;
            }
            account = it->second.account;
            // Rotation: a refresh token is good for one renewal only.
            store.refreshTokens.erase(it);
        } else {
            oauthError(400, "unsupported_grant_type", "Unsupported grant type: " + grant);
            return;
        }
        const int lifetime = tokenLifetimeSec.load();
        const std::string access = newToken();
        const std::string refresh = newToken();
        store.accessTokens[access] = TokenRec {account, c.now + static_cast<int64_t>(lifetime) * 1000};
        store.refreshTokens[refresh] = TokenRec {account, c.now + kRefreshLifetimeMs};
        // Forget tokens that ran out long ago so the tables do not grow for ever.
        for (auto *tokens : {&store.accessTokens, &store.refreshTokens}) {
            for (auto it = tokens->begin(); it != tokens->end();) {
                if (it->second.expiresAtMs < c.now - 24LL * 3600 * 1000)
                    it = tokens->erase(it);
                else
                    ++it;
            }
        }
        Json::Value v;
        v["access_token"] = access;
        v["token_type"] = "bearer";
        v["refresh_token"] = refresh;
        v["expires_in"] = lifetime;
        v["scope"] = "all";
        reply(c, 200, v);
        c.dirty = true;
    }

    // ---- patients and groups ----

    Json::Value patientJson(const PatientRec &p)
    {
        Json::Value v;
        v["patientId"] = p.id;
        v["patientGroupId"] = p.groupId;
        const GroupRec *g = store.group(p.groupId);
        v["patientGroupName"] = g ? g->name : std::string();
        v["patientName"] = p.name;
        v["patientSex"] = p.sex;
        v["dob"] = p.dob;
        v["patientPhone"] = p.phone;
        v["height"] = p.height;
        v["weight"] = p.weight;
        v["visitNum"] = p.visitNum;
        v["nationName"] = p.nation;
        v["occupation"] = p.occupation;
        v["remarks"] = p.remarks;
        v["accountName"] = p.account;
        return v;
    }

    static bool nameMatches(const std::string &name, const std::string &filter)
    {
        if (filter.empty())
            return true;
        return QString::fromStdString(name).contains(QString::fromStdString(filter), Qt::CaseInsensitive);
    }

    // One page of the stored patients that `keep` lets through, in stored order.
    template <typename Keep>
    void answerPatients(Ctx &c, const Paging &p, Keep keep)
    {
        std::vector<PatientRec> found;
        for (const PatientRec &pr : store.patients)
            if (keep(pr))
                found.push_back(pr);
        ok(c, page(found, p, [&](const PatientRec &x) { return patientJson(x); }));
    }

    // The named account's patients whose name holds the optional filter; with its child accounts'
    // patients as well when asked.
    void answerPatientsByName(Ctx &c, bool withChildren)
    {
        std::string account;
        Paging p;
        if (!needAccount(c, "accountName", account) || !needPaging(c, p))
            return;
        const std::string filter = trim(optional(c, "patientName"));
        answerPatients(c, p, [&](const PatientRec &pr) {
            const bool owned = pr.account == account || (withChildren && store.canAccess(account, pr.account));
            return owned && nameMatches(pr.name, filter);
        });
    }

    void onQueryAllPatients(Ctx &c)
    {
        answerPatientsByName(c, false);
    }

    void onQueryGroups(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        Json::Value list(Json::arrayValue);
        for (int pass = 0; pass < 2; ++pass) {          // the default group first
            for (const GroupRec &g : store.groups) {
                if (g.account != account || g.isSystem != (pass == 0))
                    continue;
                Json::Value v;
                v["patientGroupId"] = g.id;
                v["patientGroupName"] = g.name;
                v["isSystem"] = g.isSystem;
                v["accountName"] = g.account;
                list.append(v);
            }
        }
        ok(c, list);
    }

    // A group or patient named by an id parameter, which the bearer may use; on a miss the
    // refusal is sent.
    template <typename Rec>
    Rec *needOwned(Ctx &c, const std::string &paramName, Rec *(Store::*find)(const std::string &),
                   const std::string &what)
    {
        std::string id;
        if (!needId(c, paramName, id))
            return nullptr;
        Rec *r = (store.*find)(id);
        if (!r) {
            fail(c, 404, "no such " + what + ": " + id);
            return nullptr;
        }
        if (!store.canAccess(c.account, r->account)) {
            fail(c, 403, "no permission for " + what + ": " + id);
            return nullptr;
        }
        return r;
    }

    GroupRec *needGroup(Ctx &c, const std::string &paramName)
    {
        return needOwned(c, paramName, &Store::group, "group");
    }

    void onPatientsByGroup(Ctx &c)
    {
        std::string account;
        Paging p;
        if (!needAccount(c, "accountName", account))
            return;
        GroupRec *g = needGroup(c, "patientGroupId");
        if (!g || !needPaging(c, p))
            return;
        if (g->account != account) {
            fail(c, 400, "the group does not belong to account " + account);
            return;
        }
        const std::string groupId = g->id;
        answerPatients(c, p, [&](const PatientRec &pr) { return pr.groupId == groupId; });
    }

    void onPatientsByName(Ctx &c)
    {
        answerPatientsByName(c, true);
    }

    // Reads and checks the patient fields of an add or update into `p`.
    bool readPatient(Ctx &c, const std::string &account, PatientRec &p)
    {
        std::string groupId, name, sex, dob, height, weight;
        if (!needId(c, "patientGroupId", groupId) || !need(c, "patientName", name) || !need(c, "patientSex", sex)
            || !need(c, "dob", dob) || !need(c, "height", height) || !need(c, "weight", weight))
            return false;
        const GroupRec *g = store.group(groupId);
        if (!g) {
            fail(c, 404, "no such group: " + groupId);
            return false;
        }
        if (g->account != account) {
            fail(c, 400, "the group does not belong to account " + account);
            return false;
        }
        if (trim(name).empty() || charCount(name) > 50) {
            fail(c, 400, "the patient name must have 1 to 50 characters");
            return false;
        }
        if (sex != "0" && sex != "1") {
            fail(c, 400, "patientSex must be 1 or 0");
            return false;
        }
        if (!isDate(dob) || QDate::fromString(QString::fromStdString(dob), QStringLiteral("yyyy-MM-dd")) > QDate::currentDate()) {
            fail(c, 400, "dob must be a past date as yyyy-MM-dd");
            return false;
        }
        double h = 0, w = 0;
        if (!parseNumber(height, h) || h < 10.0 || h > 250.0) {
            fail(c, 400, "height must be a number from 10 to 250");
            return false;
        }
        if (!parseNumber(weight, w) || w < 1.0 || w > 150.0) {
            fail(c, 400, "weight must be a number from 1 to 150");
            return false;
        }
        const std::string phone = trim(optional(c, "patientPhone"));
        if (charCount(phone) > 30 || phone.find_first_not_of("0123456789+- ") != std::string::npos) {
            fail(c, 400, "patientPhone may hold only digits, \"+\", \"-\" and blanks");
            return false;
        }
        const std::string remarks = optional(c, "remarks");
        const std::string visitNum = optional(c, "visitNum");
        const std::string occupation = optional(c, "occupation");
        const std::string nation = optional(c, "nationName");
        if (charCount(remarks) > 2000 || charCount(visitNum) > 50 || charCount(occupation) > 100 || charCount(nation) > 100) {
            fail(c, 400, "a text field is too long");
            return false;
        }
        p.account = account;
        p.groupId = groupId;
        p.name = name;
        p.sex = sex == "1";
        p.dob = dob;
        p.height = h;
        p.weight = w;
        p.phone = phone;
        p.remarks = remarks;
        p.visitNum = visitNum;
        p.occupation = occupation;
        p.nation = nation;
        return true;
    }

    void onAddPatient(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        PatientRec p;
        if (!readPatient(c, account, p))
            return;
        p.id = store.newId();
        store.patients.push_back(p);
        ok(c, Json::Value(p.id));
        c.dirty = true;
    }

    PatientRec *needPatient(Ctx &c)
    {
        return needOwned(c, "patientId", &Store::patient, "patient");
    }

    void onUpdatePatient(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        PatientRec *p = needPatient(c);
        if (!p)
            return;
        PatientRec updated = *p;
        if (!readPatient(c, account, updated))
            return;
        *p = updated;
        // Recordings show the patient's current name.
        for (RecordingRec &r : store.recordings)
            if (r.patientId == p->id)
                r.patientName = p->name;
        ok(c);
        c.dirty = true;
    }

    void onDeletePatient(Ctx &c)
    {
        PatientRec *p = needPatient(c);
        if (!p)
            return;
        const std::string id = p->id;
        store.patients.erase(std::remove_if(store.patients.begin(), store.patients.end(),
                                            [&](const PatientRec &x) { return x.id == id; }),
                             store.patients.end());
        ok(c);
        c.dirty = true;
    }

    // Names are kept as typed; a name of blanks only is refused.
    bool checkGroupName(Ctx &c, const std::string &name)
    {
        if (trim(name).empty() || charCount(name) > 30) {
            fail(c, 400, "the group name must have 1 to 30 characters");
            return false;
        }
        return true;
    }

    void onAddGroup(Ctx &c)
    {
        std::string account, name;
        if (!needAccount(c, "accountName", account) || !need(c, "patientGroupName", name) || !checkGroupName(c, name))
            return;
        if (optional(c, "isSystem") == "1") {
            fail(c, 400, "a default group cannot be added");
            return;
        }
        int count = 0;
        for (const GroupRec &g : store.groups) {
            if (g.account != account)
                continue;
            if (g.name == name) {
                envelope(c, 200, 201, "a group of that name exists", Json::Value(""));
                return;
            }
            if (!g.isSystem)
                ++count;
        }
        if (count >= kMaxGroupsPerAccount) {
            envelope(c, 200, 202, "the account has too many groups", Json::Value(""));
            return;
        }
        GroupRec g;
        g.id = store.newId();
        g.account = account;
        g.name = name;
        store.groups.push_back(g);
        ok(c, Json::Value(g.id));
        c.dirty = true;
    }

    void onUpdateGroup(Ctx &c)
    {
        std::string account, name;
        GroupRec *g = needGroup(c, "patientGroupId");
        if (!g || !need(c, "patientGroupName", name) || !checkGroupName(c, name) || !needAccount(c, "accountName", account))
            return;
        if (g->account != account) {
            fail(c, 400, "the group does not belong to account " + account);
            return;
        }
        if (g->isSystem) {
            fail(c, 403, "the default group cannot be renamed");
            return;
        }
        for (const GroupRec &other : store.groups) {
            if (other.account == account && other.id != g->id && other.name == name) {
                fail(c, 201, "a group of that name exists");
                return;
            }
        }
        g->name = name;
        ok(c);
        c.dirty = true;
    }

    void onDeleteGroup(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        GroupRec *g = needGroup(c, "patientGroupId");
        if (!g)
            return;
        if (g->isSystem) {
            fail(c, 403, "the default group cannot be deleted");
            return;
        }
        const GroupRec *def = store.defaultGroup(g->account);
        if (!def) {
            fail(c, 500, "the account has no default group");
            return;
        }
        const std::string id = g->id, defId = def->id;
        // Its patients are kept: they move to the account's default group.
        for (PatientRec &p : store.patients)
            if (p.groupId == id)
                p.groupId = defId;
        store.groups.erase(std::remove_if(store.groups.begin(), store.groups.end(),
                                          [&](const GroupRec &x) { return x.id == id; }),
                           store.groups.end());
        ok(c);
        c.dirty = true;
    }

    // ---- recordings, reports, analysis history, sleep logs ----

    static std::vector<std::string> reportCodes(const RecordingRec &r)
    {
        if (r.status != StatusDone)
            return {};
        if (r.dataDq < 50)
            return {"2002"};    // too little usable signal: only the yin-yang report is made
        return std::vector<std::string>(std::begin(kReportCodes), std::end(kReportCodes));
    }

    static std::string reportFileName(const RecordingRec &r, const std::string &code)
    {
        return r.dataName + "_" + code + ".pdf";
    }

    bool hasSleepLog(const std::string &dataId) const { return store.sleepLogs.count(dataId) != 0; }

    Json::Value reportJson(const RecordingRec &r)
    {
        Json::Value v;
        v["dataId"] = r.dataId;
        v["dataName"] = r.dataName;
        v["accountName"] = r.account;
        const PatientRec *p = store.patient(r.patientId);
        v["patientName"] = p ? p->name : r.patientName;
        v["patientId"] = r.patientId;
        v["testStartTime"] = r.testStart;
        v["testEndTime"] = r.testEnd;
        v["uploadTime"] = r.uploadTime;
        v["analysisStartTime"] = r.analysisStart;
        v["analysisEndTime"] = r.analysisEnd;
        v["dataStatus"] = std::to_string(r.status);
        v["dataDq"] = r.dataDq;
        v["isRecord"] = hasSleepLog(r.dataId) ? 1 : 0;
        Json::Value names(Json::arrayValue);
        for (const std::string &code : reportCodes(r))
            names.append(reportFileName(r, code) + "," + code);
        v["reportNamelist"] = names;
        return v;
    }

    RecordingRec *needRecording(Ctx &c, int httpStatusOnRefusal = 0)
    {
        std::string id;
        if (!need(c, "dataId", id, 400)) {
            if (httpStatusOnRefusal)
                httpError(c, 400, 400, "missing parameter: dataId");
            return nullptr;
        }
        auto refuse = [&](int status, const std::string &msg) {
            if (httpStatusOnRefusal)
                httpError(c, status, status, msg);
            else
                fail(c, status, msg);
        };
        if (!isSafeId(id)) {
            refuse(400, "invalid dataId");
            return nullptr;
        }
        RecordingRec *r = store.recording(id);
        if (!r) {
            refuse(404, "no such recording: " + id);
            return nullptr;
        }
        if (!store.canAccess(c.account, r->account)) {
            refuse(httpStatusOnRefusal ? 402 : 403, "Insufficient download permissions");
            return nullptr;
        }
        return r;
    }

    void onReportList(Ctx &c)
    {
        std::string account;
        Paging p;
        if (!needAccount(c, "accountName", account) || !needPaging(c, p))
            return;
        const std::string filter = trim(optional(c, "patientName"));
        const std::string date = trim(optional(c, "testStartTime"));
        if (!date.empty() && !isDate(date)) {
            fail(c, 400, "testStartTime must be a date as yyyy-MM-dd");
            return;
        }
        const bool withChildren = optional(c, "needChild") == "1";
        std::vector<RecordingRec> found;
        for (const RecordingRec &r : store.recordings) {
            const bool mine = r.account == account || (withChildren && store.canAccess(account, r.account));
            if (!mine)
                continue;
            const PatientRec *pr = store.patient(r.patientId);
            if (!nameMatches(pr ? pr->name : r.patientName, filter))
                continue;
            if (!date.empty() && r.testStart.compare(0, 10, date) != 0)
                continue;
            found.push_back(r);
        }
        std::sort(found.begin(), found.end(), [](const RecordingRec &a, const RecordingRec &b) { return a.seq > b.seq; });
        ok(c, page(found, p, [&](const RecordingRec &x) { return reportJson(x); }));
    }

    void onDownloadReports(Ctx &c)
    {
        std::string names, account;
        if (!param(c, "str") || !param(c, "accountName")) {
            httpError(c, 400, 400, "missing parameter: str or accountName");
            return;
        }
        account = *param(c, "accountName");
        if (!store.account(account)) {
            httpError(c, 404, 404, "unknown account: " + account);
            return;
        }
        if (!store.canAccess(c.account, account)) {
            httpError(c, 402, 402, "Insufficient download permissions");
            return;
        }
        RecordingRec *r = needRecording(c, 400);
        if (!r)
            return;
        if (r->status != StatusDone) {
            httpError(c, 409, 409, "the reports of this recording are not ready");
            return;
        }
        std::vector<std::string> wanted;
        std::stringstream ss(*param(c, "str"));
        std::string item;
        while (std::getline(ss, item, ',')) {
            item = trim(item);
            if (!item.empty() && std::find(wanted.begin(), wanted.end(), item) == wanted.end())
                wanted.push_back(item);
        }
        if (wanted.empty()) {
            httpError(c, 400, 400, "no report named");
            return;
        }
        std::vector<std::pair<std::string, std::string>> entries;
        const std::vector<std::string> codes = reportCodes(*r);
        const PatientRec *p = store.patient(r->patientId);
        for (const std::string &name : wanted) {
            std::string code;
            for (const std::string &k : codes)
                if (reportFileName(*r, k) == name)
                    code = k;
            if (code.empty()) {
                httpError(c, 400, 400, "no such report: " + name);
                return;
            }
            std::vector<std::string> lines = reportLines(*r, p, code);
            const Json::Value figures = historyJson(*r);
            lines.push_back("Test time: " + std::to_string(figures["testTotal"].asInt()) + " min, sleep "
                            + std::to_string(figures["sleepTotalTime"].asInt()) + " min (deep "
                            + std::to_string(figures["deepTotalTime"].asInt()) + ", light "
                            + std::to_string(figures["lightTotalTime"].asInt()) + ", REM "
                            + std::to_string(figures["remTotalTime"].asInt()) + ")");
            char ahi[64];
            std::snprintf(ahi, sizeof ahi, "AHI: %.1f   Sleep score: %d", figures["ahi"].asDouble(), figures["sleepScore"].asInt());
            lines.push_back(ahi);
            entries.emplace_back(name, makeReportPdf(lines));
        }
        std::string zip;
        if (!makeZip(entries, zip)) {
            httpError(c, 500, 500, "the report archive could not be made");
            return;
        }
        c.res.status = 200;
        c.res.set_header("Content-Disposition", "attachment; filename=\"" + r->dataId + ".zip\"");
        c.res.set_content(zip, "application/zip");
    }

    static std::vector<std::string> reportLines(const RecordingRec &r, const PatientRec *p, const std::string &code)
    {
        static const std::map<std::string, std::string> titles = {
            {"1001", "Sleep report"}, {"1002", "Breath-stop report"}, {"1003", "Sub-health report"},
            {"2001", "HRV report"}, {"2002", "Yin-yang report"}};
        std::vector<std::string> lines;
        lines.push_back(titles.at(code) + " (" + code + ")");
        lines.push_back("Recording: " + r.dataName);
        lines.push_back("Account: " + r.account);
        lines.push_back("Patient: " + (p ? p->name : r.patientName) + " (id " + r.patientId + ")");
        lines.push_back("Test: " + r.testStart + " to " + r.testEnd);
        lines.push_back("Analysis: " + r.analysisStart + " to " + r.analysisEnd);
        lines.push_back("Data quality: " + std::to_string(r.dataDq));
        return lines;
    }

    static uint32_t hashOf(const std::string &s)
    {
        uint32_t h = 2166136261u;
        for (unsigned char ch : s) {
            h ^= ch;
            h *= 16777619u;
        }
        return h;
    }

    Json::Value historyJson(const RecordingRec &r)
    {
        const uint32_t h = hashOf(r.dataId);
        const int total = static_cast<int>(std::max<int64_t>(0, (dateTimeMs(r.analysisEnd) - dateTimeMs(r.analysisStart)) / 60000));
        const int onset = std::min(total, 8 + static_cast<int>(h % 30));
        const int wake = total * static_cast<int>(5 + (h >> 5) % 10) / 100;
        const int sleep = std::max(0, total - onset - wake);
        const int deep = sleep * static_cast<int>(15 + (h >> 9) % 10) / 100;
        const int rem = sleep * static_cast<int>(18 + (h >> 13) % 7) / 100;
        Json::Value v;
        v["testStartTime"] = r.testStart;
        v["testTotal"] = total;
        v["startSleepMin"] = onset;
        v["sleepTotalTime"] = sleep;
        v["deepTotalTime"] = deep;
        v["deepEffTotalTime"] = deep * static_cast<int>(70 + (h >> 17) % 25) / 100;
        v["lightTotalTime"] = sleep - deep - rem;
        v["remTotalTime"] = rem;
        v["wakeTotalTime"] = wake;
        v["ahi"] = static_cast<double>((h >> 3) % 400) / 10.0;
        v["sleepScore"] = 55 + static_cast<int>((h >> 21) % 45);
        v["dataId"] = r.dataId;
        v["patientId"] = r.patientId;
        v["isRecord"] = hasSleepLog(r.dataId) ? 1 : 0;
        return v;
    }

    void onHistory(Ctx &c)
    {
        Paging p;
        PatientRec *patient = needPatient(c);
        if (!patient || !needPaging(c, p))
            return;
        std::vector<RecordingRec> found;
        for (const RecordingRec &r : store.recordings)
            if (r.patientId == patient->id && r.status == StatusDone)
                found.push_back(r);
        std::sort(found.begin(), found.end(), [](const RecordingRec &a, const RecordingRec &b) {
            return a.testStart != b.testStart ? a.testStart > b.testStart : a.seq > b.seq;
        });
        ok(c, page(found, p, [&](const RecordingRec &x) { return historyJson(x); }));
    }

    static const std::vector<std::string> &sleepLogKeys()
    {
        static const std::vector<std::string> keys = {
            "visitTime", "visitReason", "advice", "diseaseType", "diseaseHistory", "drugTime", "drugType",
            "instOption", "instComfort", "sleepDisturbance", "sleepAllNight", "goToSleep", "dream", "wake", "idea"};
        return keys;
    }

    void onSleepLog(Ctx &c)
    {
        RecordingRec *r = needRecording(c);
        if (!r)
            return;
        auto it = store.sleepLogs.find(r->dataId);
        if (it == store.sleepLogs.end()) {
            ok(c, Json::Value(""));
            return;
        }
        const SleepLogRec &log = it->second;
        Json::Value v;
        v["dataId"] = r->dataId;
        v["patientId"] = r->patientId;
        v["flag"] = "1";
        for (const std::string &k : sleepLogKeys()) {
            auto f = log.fields.find(k);
            v[k] = f == log.fields.end() ? std::string() : f->second;
        }
        // Both drug-history texts travel under one key; the second (the free-text "others" of the
        // form) is the one the form shows, so it is the one answered when it is there.
        v["drugHistory"] = log.otherDrugHistory.empty() ? log.drugHistory : log.otherDrugHistory;
        const PatientRec *p = store.patient(r->patientId);
        v["patientName"] = p ? p->name : r->patientName;
        v["patientSex"] = p ? p->sex : false;
        v["dob"] = p ? p->dob : std::string();
        v["height"] = p ? p->height : 0.0;
        v["weight"] = p ? p->weight : 0.0;
        v["occupation"] = p ? p->occupation : std::string();
        ok(c, v);
    }

    void onUpdateSleepLog(Ctx &c)
    {
        RecordingRec *r = needRecording(c);
        if (!r)
            return;
        const std::vector<std::string> drugs = params(c, "drugHistory");
        if (drugs.size() > 2) {
            fail(c, 400, "drugHistory is sent at most twice");
            return;
        }
        const std::string visit = trim(optional(c, "visitTime"));
        if (!visit.empty() && !isDate(visit)) {
            fail(c, 400, "visitTime must be a date as yyyy-MM-dd");
            return;
        }
        SleepLogRec log;
        for (const std::string &k : sleepLogKeys()) {
            const std::string v = k == "visitTime" ? visit : optional(c, k);
            if (charCount(v) > 2000) {
                fail(c, 400, k + " is too long");
                return;
            }
            log.fields[k] = v;
        }
        for (const std::string &d : drugs) {
            if (charCount(d) > 2000) {
                fail(c, 400, "drugHistory is too long");
                return;
            }
        }
        log.drugHistory = drugs.size() > 0 ? drugs[0] : std::string();
        log.otherDrugHistory = drugs.size() > 1 ? drugs[1] : std::string();
        store.sleepLogs[r->dataId] = log;
        ok(c);
        c.dirty = true;
    }

    // ---- upload ----

    static int qualityOf(const std::string &hardWareDq)
    {
        double v = 0;
        if (!hardWareDq.empty() && parseNumber(trim(hardWareDq), v))
            return static_cast<int>(std::min(100.0, std::max(0.0, v)));
        return 90;
    }

    bool needPeriod(Ctx &c, const std::string &startKey, const std::string &endKey, std::string &start, std::string &end)
    {
        if (!need(c, startKey, start) || !need(c, endKey, end))
            return false;
        if (!isDateTime(start) || !isDateTime(end)) {
            fail(c, 400, startKey + " and " + endKey + " must be times as yyyy-MM-dd HH:mm:ss");
            return false;
        }
        if (dateTimeMs(end) <= dateTimeMs(start)) {
            fail(c, 400, endKey + " must be after " + startKey);
            return false;
        }
        return true;
    }

    // The patient of an upload: one the bearer may use; an id the service does not know is kept
    // as sent (the local-archive upload names a fixed one).
    bool uploadPatient(Ctx &c, const std::string &patientId, std::string &name)
    {
        if (!isSafeId(patientId)) {
            fail(c, 400, "invalid patientId");
            return false;
        }
        const PatientRec *p = store.patient(patientId);
        if (p && !store.canAccess(c.account, p->account)) {
            fail(c, 403, "no permission for patient: " + patientId);
            return false;
        }
        name = p ? p->name : std::string();
        return true;
    }

    void startAnalysis(Ctx &c, RecordingRec &r)
    {
        const int delay = analysisDelayMs.load();
        r.status = delay <= 0 ? StatusDone : StatusAnalysing;
        r.readyAtMs = delay <= 0 ? 0 : c.now + delay;
    }

    void onUpload(Ctx &c)
    {
        if (lower(c.req.get_header_value(kSetAsideType)).rfind("multipart/form-data", 0) != 0) {
            fail(c, 400, "the upload must be multipart/form-data");
            return;
        }
        std::string account, testStart, testEnd, analysisStart, analysisEnd, patientId, deviceCode, patientName;
        if (!needAccount(c, "accountName", account)
            || !needPeriod(c, "testStartTime", "testEndTime", testStart, testEnd)
            || !needPeriod(c, "analysisStartTime", "analysisEndTime", analysisStart, analysisEnd)
            || !need(c, "patientId", patientId) || !need(c, "deviceCode", deviceCode)
            || !uploadPatient(c, patientId, patientName))
            return;
        const FilePart *file = nullptr;
        for (const FilePart &f : c.rec.files)
            if (f.name == "file")
                file = &f;
        if (!file) {
            fail(c, 400, "missing file part: file");
            return;
        }
        // The name becomes the recording's name, which names the report files on the client's disk
        // and is joined to the report kind with "," in the report list: it must be a plain file name.
        const std::string &fileName = file->filename;
        bool plainName = fileName.size() >= 5 && lower(fileName.substr(fileName.size() - 4)) == ".zip"
                         && fileName.find("..") == std::string::npos && charCount(fileName) <= 200;
        for (unsigned char ch : fileName)
            plainName = plainName && ch >= 0x20 && std::string(",/\\:*?\"<>|").find(static_cast<char>(ch)) == std::string::npos;
        if (!plainName) {
            fail(c, 400, "the file must be a zip archive with a plain file name");
            return;
        }
        if (file->content.size() > kMaxUploadBytes) {
            fail(c, 413, "the archive is too large");
            return;
        }
        std::string why;
        if (!checkRecordingZip(file->content, why)) {
            fail(c, 400, why);
            return;
        }
        RecordingRec r;
        r.dataId = store.newId();
        r.fileName = fileName;
        r.dataName = fileName.substr(0, fileName.size() - 4);
        r.account = account;
        r.patientId = patientId;
        r.patientName = patientName;
        r.testStart = testStart;
        r.testEnd = testEnd;
        r.analysisStart = analysisStart;
        r.analysisEnd = analysisEnd;
        r.deviceCode = deviceCode;
        r.fetchTime = optional(c, "fetchTime");
        r.language = optional(c, "language");
        r.hardWareDq = optional(c, "hardWareDq");
        r.dataDq = qualityOf(r.hardWareDq);
        r.uploadTime = QDateTime::fromMSecsSinceEpoch(c.now).toString(QString::fromLatin1(kDateTimeFormat)).toStdString();
        r.seq = 0;
        for (const RecordingRec &x : store.recordings)
            r.seq = std::max(r.seq, x.seq);
        ++r.seq;
        if (!saveZip(r.dataId, file->content)) {
            fail(c, 500, "the archive could not be stored");
            return;
        }
        r.hasZip = true;
        startAnalysis(c, r);
        store.recordings.push_back(r);
        ok(c, Json::Value(r.dataId));
        c.dirty = true;
    }

    void onReUpload(Ctx &c)
    {
        std::string dataName, patientId, analysisStart, analysisEnd, patientName;
        if (!need(c, "dataName", dataName) || !need(c, "patientId", patientId)
            || !needPeriod(c, "analysisStartTime", "analysisEndTime", analysisStart, analysisEnd)
            || !uploadPatient(c, patientId, patientName))
            return;
        if (dataName.empty() || dataName.find_first_of("/\\") != std::string::npos || dataName.find("..") != std::string::npos) {
            fail(c, 400, "invalid dataName");
            return;
        }
        RecordingRec *found = nullptr;
        for (RecordingRec &r : store.recordings) {
            if (!store.canAccess(c.account, r.account) || !r.hasZip)
                continue;
            if ((r.fileName == dataName || r.dataName == dataName) && (!found || r.seq > found->seq))
                found = &r;
        }
        if (!found) {
            fail(c, 404, "no uploaded recording named " + dataName);
            return;
        }
        found->patientId = patientId;
        found->patientName = patientName;
        found->analysisStart = analysisStart;
        found->analysisEnd = analysisEnd;
        if (param(c, "language"))
            found->language = optional(c, "language");
        if (param(c, "hardWareDq")) {
            found->hardWareDq = optional(c, "hardWareDq");
            found->dataDq = qualityOf(found->hardWareDq);
        }
        startAnalysis(c, *found);
        ok(c, Json::Value(found->dataId));
        c.dirty = true;
    }

    // ---- account ----

    void onAccountStatistics(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        const AccountRec *a = store.account(account);
        Json::Value data;
        data["accountInfo"]["accountName"] = a->name;
        data["accountInfo"]["authorizeEndTime"] = a->authorizeEndTime;
        Json::Value list(Json::arrayValue);
        for (const char *code : kReportCodes) {
            auto q = a->quotas.find(code);
            const Quota quota = q == a->quotas.end() ? Quota() : q->second;
            Json::Value v;
            v["rkNum"] = std::to_string(quota.total);
            v["useNum"] = std::to_string(quota.used);
            v["remaining"] = std::to_string(std::max(0, quota.total - quota.used));
            v["reportCode"] = code;
            list.append(v);
        }
        data["list"] = list;
        ok(c, data);
    }

    void onAccountInfo(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        Json::Value data;
        data["accountName"] = account;
        data["isParent"] = store.children(account).empty() ? "0" : "1";
        data["parentAccount"] = store.account(account)->parent;
        ok(c, data);
    }

    void onChildren(Ctx &c)
    {
        std::string account;
        if (!needAccount(c, "accountName", account))
            return;
        // The account itself comes first: the pages show one entry per account, its own included.
        Json::Value list(Json::arrayValue);
        Json::Value self;
        self["accountName"] = account;
        list.append(self);
        for (const std::string &child : store.children(account)) {
            Json::Value v;
            v["accountName"] = child;
            list.append(v);
        }
        ok(c, list);
    }

    void onChangePassword(Ctx &c)
    {
        // This endpoint's callers understand 200 and 500 only, so every refusal is a 500.
        std::string account, oldPwd, pwd, rePwd;
        if (!need(c, "accountName", account, 500) || !need(c, "oldPwd", oldPwd, 500) || !need(c, "pwd", pwd, 500)
            || !need(c, "rePwd", rePwd, 500))
            return;
        AccountRec *a = store.account(account);
        if (!a || account != c.account) {
            fail(c, 500, "only the signed-in account's own password can be changed");
            return;
        }
        if (a->password != oldPwd) {
            fail(c, 500, "the old password is wrong");
            return;
        }
        if (pwd != rePwd) {
            fail(c, 500, "the two new passwords differ");
            return;
        }
        if (charCount(pwd) < 6 || charCount(pwd) > 32 || trim(pwd).empty()) {
            fail(c, 500, "the new password must have 6 to 32 characters");
            return;
        }
        a->password = pwd;
        ok(c);
        c.dirty = true;
    }

    // ---- version, time, installer, terms ----

    void onServerTime(Ctx &c)
    {
        ok(c, Json::Value(Json::Int64(c.now)));
    }

    void onLatestVersion(Ctx &c)
    {
        Json::Value data;
        data["version"] = opt.offerUpgrade ? demo::kLatestVersion : demo::kClientVersion;
        data["fileName"] = demo::kInstallerName;
        ok(c, data);
    }

    void onInstaller(Ctx &c)
    {
        const std::string name = c.req.path.substr(std::string("/download/").size());
        const std::string base = demo::kInstallerName;
        if (name != base + "_zh.exe" && name != base + "_tw.exe" && name != base + "_en.exe") {
            httpError(c, 404, 404, "no such file: " + name);
            return;
        }
        // A stand-in installer: a recognisable header and enough bytes for a progress bar.
        std::string body = "MZ Dovrane " + std::string(demo::kLatestVersion) + " installer (" + name + ")\n";
        body.resize(256 * 1024, '\0');
        c.res.status = 200;
        c.res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        c.res.set_content(body, "application/octet-stream");
    }

    void onTerms(Ctx &c)
    {
        const std::string lan = optional(c, "lan");
        std::string title, text;
        if (lan == "en") {
            title = "Terms of Service";
            text = "By using this service you agree to keep patient data confidential and to use the reports "
                   "for screening only; they do not replace a physician's diagnosis.";
        } else if (lan == "tw") {
            title = "服務條款";
            text = "使用本服務即表示您同意對患者資料保密，報告僅供篩查參考，不能替代醫生的診斷。";
        } else {
            title = "服务条款";
            text = "使用本服务即表示您同意对患者资料保密，报告仅供筛查参考，不能替代医生的诊断。";
        }
        c.res.status = 200;
        c.res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>"
                              + title + "</h1><p>" + text + "</p></body></html>",
                          "text/html;charset=UTF-8");
    }
};

// ------------------------------------------------------------------------------------------------

Server::Server(Options options) : d(new Impl(options))
{
}

Server::~Server()
{
    stop();
}

bool Server::start()
{
    std::lock_guard<std::mutex> lock(d->lifeMutex);
    if (d->started)
        return true;
    d->startError.clear();
    if (!isLoopbackHost(d->opt.host)) {
        d->startError = d->opt.host + " is not a loopback address";
        return false;
    }
    if (!d->configured) {
        d->setUpRoutes();
        if (!d->loadOrSeed()) {
            d->startError = "the data folder " + d->opt.dataDir + " cannot be used";
            return false;
        }
        d->configure();
        d->configured = true;
    }

    int port = d->opt.port;
    if (port == 0)
        port = d->http.bind_to_any_port(d->opt.host);
    else if (!d->http.bind_to_port(d->opt.host, port))
        port = 0;
    if (port <= 0) {
        d->startError = "cannot listen on " + d->opt.host + ":" + std::to_string(d->opt.port);
        return false;
    }
    d->boundPort = port;
    Impl *impl = d.get();
    d->thread = std::thread([impl]() { impl->http.listen_after_bind(); });
    // stop() only reaches a server that is already running, so wait until it is.
    for (int i = 0; i < 500 && !d->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    d->started = true;
    return true;
}

void Server::Impl::configure()
{
    Impl *impl = this;
    // Clients keep idle connections open and each holds a worker until it times out; enough
    // workers and a short idle time keep a test's many network managers from queueing up.
    http.new_task_queue = [] { return new httplib::ThreadPool(32); };
    http.set_keep_alive_timeout(2);
    http.set_payload_max_length(kMaxUploadBytes + 1024 * 1024);
    http.set_read_timeout(30, 0);
    http.set_write_timeout(30, 0);
    // Every method goes through one pipeline; POST bodies are read here so that form and multipart
    // bodies are decoded the same way and the raw body can be recorded.
    auto plain = [impl](const httplib::Request &req, httplib::Response &res) { impl->serve(req, res, req.body); };
    // The library would split a multipart body itself and drop the raw bytes; the content type is
    // set aside before routing so that the body arrives whole and is parsed here.
    http.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        auto &headers = const_cast<httplib::Headers &>(req.headers);
        auto it = headers.find("Content-Type");
        if (it != headers.end() && lower(it->second).rfind("multipart/", 0) == 0) {
            const std::string name = it->first, value = it->second;
            headers.erase(it);
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(kSetAsideType, value);
            headers.emplace(kSetAsideName, name);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Post(".*", [impl](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        std::string body;
        reader([&](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        impl->serve(req, res, body);
    });
    http.Get(".*", plain);
    http.Put(".*", plain);
    http.Delete(".*", plain);
    http.Patch(".*", plain);
    http.Options(".*", plain);
    http.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        Json::Value v;
        v["status"] = 500;
        v["msg"] = "internal error";
        res.status = 500;
        res.set_content(toJson(v), kJsonType);
    });
}

void Server::stop()
{
    std::lock_guard<std::mutex> lock(d->lifeMutex);
    if (!d->started)
        return;
    d->http.stop();
    if (d->thread.joinable())
        d->thread.join();
    d->started = false;
}

std::string Server::startError() const
{
    std::lock_guard<std::mutex> lock(d->lifeMutex);
    return d->startError;
}

int Server::port() const
{
    return d->boundPort;
}

std::string Server::baseUrl() const
{
    const std::string &host = d->opt.host;
    const std::string shown = host == "::1" ? "[::1]" : host;
    return "http://" + shown + ":" + std::to_string(d->boundPort.load());
}

void Server::injectFault(const std::string &path, const Fault &fault)
{
    if (fault.times <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->faultMutex);
    d->faults[path].push_back(fault);
}

void Server::clearFaults()
{
    std::lock_guard<std::mutex> lock(d->faultMutex);
    d->faults.clear();
}

std::vector<RecordedRequest> Server::requests() const
{
    std::lock_guard<std::mutex> lock(d->logMutex);
    return std::vector<RecordedRequest>(d->log.begin(), d->log.end());
}

void Server::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->logMutex);
    d->log.clear();
}

void Server::expireAllTokens()
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    for (auto &t : d->store.accessTokens)
        t.second.expiresAtMs = 0;
    d->persist();
}

void Server::setTokenLifetime(int seconds)
{
    d->tokenLifetimeSec = seconds;
}

void Server::setAnalysisDelay(int ms)
{
    d->analysisDelayMs = ms;
}

std::string Server::basicAuthorization() const
{
    return d->basicAuth();
}

} // namespace standin
