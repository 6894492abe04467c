// The stand-in server: its public interface, the set-up, the request pipeline and the replies.

#include "StandinImpl.h"

namespace standin {

void Server::Impl::setUpRoutes()
{
    // Each entry lists the path, whether GET is served, whether POST is served, the kind of
    // authorisation, the handler, and whether the path is matched as a prefix. serve takes the
    // first entry that matches.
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

// Runs under stateMutex. With a data folder, it creates the uploads folder and loads the saved
// state; a state that fails to load is moved aside and the server starts afresh. The demo seed is
// used only when nothing was loaded. The result is then saved, so starting fails if the folder
// cannot be written.
bool Server::Impl::loadOrSeed()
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
            // The state counts as loaded only if it both parses as JSON and is accepted by
            // store.fromJson.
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

// Without a data folder nothing is saved and success is reported. Otherwise the state is written
// to a temporary file and renamed over the real one, so a failed write leaves the last good state
// in place and the temporary file is removed.
bool Server::Impl::persist()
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

// Without a data folder, archives are kept in memory by dataId. Otherwise the same
// write-then-rename step keeps a partly written archive from appearing under its final name.
bool Server::Impl::saveZip(const std::string &dataId, const std::string &content)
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

// Makes 64 hex characters from four rng() draws of 16 nibbles each, low nibble first.
std::string Server::Impl::newToken()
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

// Keeps the recorded requests in arrival order. A limit of 0 means no limit; otherwise the oldest
// entries are dropped.
void Server::Impl::record(Ctx &c)
{
    if (!opt.recordRequests)
        return;
    std::lock_guard<std::mutex> lock(logMutex);
    log.push_back(c.rec);
    while (opt.requestLogLimit > 0 && log.size() > opt.requestLogLimit)
        log.pop_front();
}

// The one pipeline for every request. It records the request as sent, then applies faults, finds
// the route, checks the method, body and Basic credentials, and then, under the state lock, checks
// the bearer, advances analyses, runs the handler and saves.
void Server::Impl::serve(const httplib::Request &req, httplib::Response &res, const std::string &body)
{
    Ctx c {req, res, RecordedRequest(), std::string(), nowMs(), false};
    c.rec.method = req.method;
    c.rec.path = req.path;
    const size_t q = req.target.find('?');
    if (q != std::string::npos)
        c.rec.query = req.target.substr(q + 1);
    c.rec.body = body;
    // The type that the pre-routing handler set aside is used for parsing and for the record.
    const bool setAside = req.has_header(kSetAsideType);
    const std::string contentType = setAside ? req.get_header_value(kSetAsideType) : req.get_header_value("Content-Type");
    for (const auto &h : req.headers) {
        // The library adds the address entries itself; they were not sent.
        if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR" || h.first == "LOCAL_PORT"
            || h.first == kSetAsideType || h.first == kSetAsideName)
            continue;
        // The record keeps the original header name and multipart value, so recorded requests look
        // as they were sent.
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
    // Recording happens before faults and routing, so faulted, refused and unknown requests appear
    // in the log too.
    record(c);

    if (applyFault(c))
        return;

    const Route *route = nullptr;
    for (const Route &r : routes) {
        // Prefix entries match the start of the path, the others the whole path.
        if (r.prefix ? req.path.rfind(r.path, 0) == 0 : req.path == r.path) {
            route = &r;
            break;
        }
    }
    if (!route) {
        httpError(c, 404, 404, "no such endpoint: " + req.path);
        return;
    }
    // Only GET and POST can pass; other methods reach serve through configure and get 405 with an
    // Allow header.
    const bool methodOk = (req.method == "GET" && route->get) || (req.method == "POST" && route->post);
    if (!methodOk) {
        res.set_header("Allow", route->get && route->post ? "GET, POST" : route->get ? "GET" : "POST");
        httpError(c, 405, 405, "method not allowed: " + req.method);
        return;
    }
    // An unreadable multipart body is reported only after the route and method checks, so a 404 or
    // 405 takes precedence.
    if (badBody) {
        httpError(c, 400, 400, "the multipart body could not be read");
        return;
    }
    // The whole Authorization header must equal basicAuth(). The refusal uses an OAuth-style body
    // rather than the envelope.
    if (route->auth == Basic && req.get_header_value("Authorization") != basicAuth()) {
        Json::Value v;
        v["error"] = "invalid_client";
        v["error_description"] = "Bad client credentials";
        res.status = 401;
        res.set_content(toJson(v), kJsonType);
        return;
    }

    // The lock is held from the bearer check through the save, so only one handler uses the store
    // at a time.
    std::lock_guard<std::mutex> lock(stateMutex);
    if (route->auth == Bearer && !checkBearer(c))
        return;
    // Analyses are advanced first, so a recording whose delay has passed is already done for this
    // handler.
    store.advanceAnalyses(c.now);
    (this->*(route->handler))(c);
    // The change stays in memory but would be gone after a restart, so it is not reported done.
    if (c.dirty && !persist())
        httpError(c, 500, 500, "the change could not be saved");
}

// Each request takes the front fault queued for its exact path. The copy is used, and the queued
// fault's times count goes down until the fault is removed. For example, times 2 affects the next
// two requests to that path. A fault with only a delay or a hold returns false, so the request
// then runs normally.
bool Server::Impl::applyFault(Ctx &c)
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
    // The wait happens outside faultMutex, so other paths, and release(), can proceed while this
    // request is held.
    if (f.hold) {
        holdUntilReleased(c.req.path);
        // Marked, so that the test tells the answer it held from others to the same path.
        c.res.set_header(kHeldHeader, "1");
    }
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
    if (f.endless || f.trickleMs > 0) {
        streamEndlessly(c, f);
        return true;
    }
    if (f.httpStatus != 0) {
        c.res.status = f.httpStatus;
        c.res.set_content(f.body, f.contentType.c_str());
        return true;
    }
    return false;
}

// Streams a body of unbounded length. streams counts the open streams, and streamed counts the
// bytes the client has accepted.
void Server::Impl::streamEndlessly(Ctx &c, const Fault &f)
{
    c.res.status = 200;
    Impl *impl = this;
    ++streams;
    // The body's bytes from offset on: `body`, then filler without end; at most `want` bytes.
    auto piece = [f](size_t offset, size_t want) {
        std::string out;
        if (offset < f.body.size())
            out = f.body.substr(offset, want);
        out.append(want - out.size(), f.filler);
        return out;
    };
    // Returns true after each piece, so the stream ends only when the client goes, a write fails
    // or the server stops. With trickleMs it sends one byte per interval.
    auto send = [impl, f, piece](size_t offset, httplib::DataSink &sink) {
        size_t want = 64 * 1024;
        if (f.trickleMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(f.trickleMs));
            want = 1;
        } else {
            // A fast line's pace, not the loopback's: a client thread that gets the bytes faster
            // than the window's thread can take them fills memory whatever the client does.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const std::string bytes = piece(offset, want);
        if (!sink.is_writable() || !sink.write(bytes.data(), bytes.size()))
            return false;   // the client has gone
        impl->streamed += static_cast<long long>(bytes.size());
        return true;
    };
    // Called by the library when the response ends, which balances the increment above.
    auto release = [impl](bool) { --impl->streams; };
    // Always chunked, so that a body can run past the length it announces.
    if (f.announcedLength >= 0)
        c.res.set_header("Content-Length", std::to_string(f.announcedLength));
    c.res.set_chunked_content_provider(f.contentType, send, release);
}

// Waits for a release of this path, a new round from releaseAllHeld, or the stop flag. A release
// is consumed only when the wait ends within the same round. A release given before any hold is
// counted and lets a later hold pass at once.
void Server::Impl::holdUntilReleased(const std::string &path)
{
    std::unique_lock<std::mutex> lock(holdMutex);
    const uint64_t round = holdRound;
    holdChanged.wait(lock, [&]() { return stopping || holdRound != round || releases[path] > 0; });
    if (holdRound == round)
        --releases[path];
}

// Drops the counted releases and starts a new round, which frees every hold. With stop true, later
// holds do not wait at all until start clears the flag again.
void Server::Impl::releaseAllHeld(bool stop)
{
    std::lock_guard<std::mutex> lock(holdMutex);
    stopping = stop;
    releases.clear();
    ++holdRound;
    holdChanged.notify_all();
}

// Takes the token after "Bearer " (matched in any case) and trims it. It refuses a missing,
// unknown or expired token, and a token whose account is gone. On success it sets c.account, which
// every permission check then uses.
bool Server::Impl::checkBearer(Ctx &c)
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
    // The 401 body carries both OAuth-style error fields and the envelope's status and msg.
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

void Server::Impl::reply(Ctx &c, int httpStatus, const Json::Value &v)
{
    c.res.status = httpStatus;
    c.res.set_content(toJson(v), kJsonType);
}

// The envelope is {status, msg, data}, and data is left out when it is null. ok and fail always
// use HTTP 200; httpError also sets the HTTP status.
void Server::Impl::envelope(Ctx &c, int httpStatus, int status, const std::string &msg,
                     const Json::Value &data)
{
    Json::Value v;
    v["status"] = status;
    v["msg"] = msg;
    if (!data.isNull())
        v["data"] = data;
    reply(c, httpStatus, v);
}

void Server::Impl::ok(Ctx &c, const Json::Value &data)
{
    envelope(c, 200, 200, "success", data);
}

void Server::Impl::fail(Ctx &c, int status, const std::string &msg)
{
    envelope(c, 200, status, msg);
}

void Server::Impl::httpError(Ctx &c, int httpStatus, int status, const std::string &msg)
{
    envelope(c, httpStatus, status, msg);
}

// Returns a pointer into the request's parameters, or null when the parameter is absent. This lets
// callers such as onReUpload tell an absent value from an empty one.
const std::string *Server::Impl::param(Ctx &c, const std::string &name)
{
    auto it = c.rec.params.find(name);
    return it == c.rec.params.end() ? nullptr : &it->second;
}

// Returns every value of a repeated parameter, such as the two drugHistory values.
std::vector<std::string> Server::Impl::params(Ctx &c, const std::string &name)
{
    std::vector<std::string> out;
    auto range = c.rec.params.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    return out;
}

// A parameter that is present but empty is accepted; only its absence is refused, with the given
// status.
bool Server::Impl::need(Ctx &c, const std::string &name, std::string &out, int status)
{
    const std::string *v = param(c, name);
    if (!v) {
        fail(c, status, "missing parameter: " + name);
        return false;
    }
    out = *v;
    return true;
}

// An absent parameter and an empty one both give an empty string.
std::string Server::Impl::optional(Ctx &c, const std::string &name)
{
    const std::string *v = param(c, name);
    return v ? *v : std::string();
}

// pageSize must be 1..1000 and pageNum at least 1. A pageNum past the last page is not refused
// here.
bool Server::Impl::needPaging(Ctx &c, Paging &p)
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

// A failStatus of 0 keeps the specific statuses (400, 404, 403); a nonzero one replaces them all.
// Permission is judged from the caller's token account.
bool Server::Impl::needAccount(Ctx &c, const std::string &name, std::string &out, int failStatus)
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

bool Server::Impl::needId(Ctx &c, const std::string &name, std::string &out)
{
    if (!need(c, name, out))
        return false;
    if (!isSafeId(out)) {
        fail(c, 400, "invalid " + name);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------

Server::Server(Options options) : d(new Impl(options))
{
}

Server::~Server()
{
    // Stopping here ends the listening thread while the state it uses still exists.
    stop();
}

// Calling it again while running does nothing. A non-loopback host is refused. Routes, state and
// configuration are set up only once, so starting again after stop() keeps the state in memory.
// Port 0 binds any free port.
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
    // Clears the stop flag left by an earlier stop(), so holds work again.
    d->releaseAllHeld(false);
    Impl *impl = d.get();
    d->thread = std::thread([impl]() { impl->http.listen_after_bind(); });
    // stop() only reaches a server that is already running, so wait until it is.
    for (int i = 0; i < 500 && !d->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    d->started = true;
    return true;
}

// Sets up 32 workers, a 2-second keep-alive and 30-second read and write timeouts. The payload
// limit is the largest upload plus 1 MiB for the rest of the form.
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
        // The request is const in this callback, so its headers are changed through const_cast
        // before routing.
        auto &headers = const_cast<httplib::Headers &>(req.headers);
        auto it = headers.find("Content-Type");
        if (it != headers.end() && lower(it->second).rfind("multipart/", 0) == 0) {
            const std::string name = it->first, value = it->second;
            headers.erase(it);
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(kSetAsideType, value);
            headers.emplace(kSetAsideName, name);
        }
        // Returning Unhandled lets normal routing continue with the changed headers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The content-reader form hands over the raw body in pieces, and it is collected here whole.
    http.Post(".*", [impl](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        std::string body;
        reader([&](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        impl->serve(req, res, body);
    });
    // Other methods also reach serve, which answers them with 404 or 405.
    http.Get(".*", plain);
    http.Put(".*", plain);
    http.Delete(".*", plain);
    http.Patch(".*", plain);
    http.Options(".*", plain);
    // An exception thrown by a handler becomes a 500 envelope.
    http.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        Json::Value v;
        v["status"] = 500;
        v["msg"] = "internal error";
        res.status = 500;
        res.set_content(toJson(v), kJsonType);
    });
}

// Frees the held requests with the stop flag set, stops the listener and joins its thread. start()
// can then bind again.
void Server::stop()
{
    std::lock_guard<std::mutex> lock(d->lifeMutex);
    if (!d->started)
        return;
    // A held answer would keep its worker, and the server with it, from ending.
    d->releaseAllHeld(true);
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

// A fault with times of 0 or less is ignored. Faults queue per exact path and are used in the
// order they were added.
void Server::injectFault(const std::string &path, const Fault &fault)
{
    if (fault.times <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->faultMutex);
    d->faults[path].push_back(fault);
}

void Server::clearFaults()
{
    {
        std::lock_guard<std::mutex> lock(d->faultMutex);
        d->faults.clear();
    }
    // Besides dropping the queued faults, this also frees any requests held right now.
    d->releaseAllHeld();
}

// The release is counted even if nothing is held yet, and it lets the next hold on this path pass
// until a new round clears it.
void Server::release(const std::string &path)
{
    std::lock_guard<std::mutex> lock(d->holdMutex);
    ++d->releases[path];
    d->holdChanged.notify_all();
}

long long Server::streamedBytes() const
{
    return d->streamed;
}

int Server::runningStreams() const
{
    return d->streams;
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

// Setting the expiry to 0 makes every existing token fail its next check, and saving keeps that
// across a restart.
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

// Read by the next startAnalysis; recordings already being analysed keep their readyAtMs.
void Server::setAnalysisDelay(int ms)
{
    d->analysisDelayMs = ms;
}

std::string Server::basicAuthorization() const
{
    return d->basicAuth();
}

} // namespace standin
