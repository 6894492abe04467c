#ifndef STANDIN_IMPL_H
#define STANDIN_IMPL_H

// The stand-in server's inside: its state, the request pipeline and one handler per endpoint. The
// handlers are defined by resource: StandinAccounts.cpp (tokens and accounts), StandinPatients.cpp
// (patients and groups), StandinRecordings.cpp (recordings, reports, history, sleep logs, upload)
// and StandinVersions.cpp (version, time, installer, terms); StandinServer.cpp holds the set-up,
// the pipeline and the replies.

#include "StandinServer.h"
#include "StandinSupport.h"

#include <condition_variable>

namespace standin {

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
    std::atomic<long long> streamed {0};
    std::atomic<int> streams {0};
    // Answers with a body that never ends (Fault::endless, Fault::trickleMs).
    void streamEndlessly(Ctx &c, const Fault &f);

    // Held answers (Fault::hold) wait for a release of their path, or for all of them to be let go.
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    std::map<std::string, int> releases;   // releases not yet taken, by path
    uint64_t holdRound = 0;                // goes up when every held answer is let go
    bool stopping = false;                 // the server stops: nothing is held any more
    void holdUntilReleased(const std::string &path);
    void releaseAllHeld(bool stop = false);

    mutable std::mutex logMutex;
    std::deque<RecordedRequest> log;

    std::vector<Route> routes;

    std::string basicAuth() const { return "Basic " + base64(opt.clientId + ":" + opt.clientSecret); }

    // ---- set-up ----

    void setUpRoutes();

    // False when the data folder cannot be used.
    bool loadOrSeed();

    std::string statePath() const { return opt.dataDir + "/state.json"; }
    std::string uploadPath(const std::string &dataId) const { return opt.dataDir + "/uploads/" + dataId + ".zip"; }

    // Written to a new file and renamed over the old one, so a crash never leaves half a state.
    bool persist();

    bool saveZip(const std::string &dataId, const std::string &content);

    std::string newToken();

    // ---- the request pipeline ----

    void record(Ctx &c);

    void serve(const httplib::Request &req, httplib::Response &res, const std::string &body);

    bool applyFault(Ctx &c);

    bool checkBearer(Ctx &c);

    // ---- replies ----

    static void reply(Ctx &c, int httpStatus, const Json::Value &v);

    // The service's envelope: "status" and "msg", and "data" when there is any.
    static void envelope(Ctx &c, int httpStatus, int status, const std::string &msg,
                         const Json::Value &data = Json::Value());

    static void ok(Ctx &c, const Json::Value &data = Json::Value());

    // A refusal in the service's own envelope: the HTTP exchange succeeded, "status" says why not.
    static void fail(Ctx &c, int status, const std::string &msg);

    static void httpError(Ctx &c, int httpStatus, int status, const std::string &msg);

    static const std::string *param(Ctx &c, const std::string &name);

    static std::vector<std::string> params(Ctx &c, const std::string &name);

    // Required text parameter; on a miss the refusal is sent and false returned.
    static bool need(Ctx &c, const std::string &name, std::string &out, int status = 400);

    static std::string optional(Ctx &c, const std::string &name);

    bool needPaging(Ctx &c, Paging &p);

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
    bool needAccount(Ctx &c, const std::string &name, std::string &out, int failStatus = 0);

    bool needId(Ctx &c, const std::string &name, std::string &out);

    // ---- tokens ----

    void onToken(Ctx &c);

    // ---- patients and groups ----

    Json::Value patientJson(const PatientRec &p);

    static bool nameMatches(const std::string &name, const std::string &filter);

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
    void answerPatientsByName(Ctx &c, bool withChildren);

    void onQueryAllPatients(Ctx &c);

    void onQueryGroups(Ctx &c);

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

    GroupRec *needGroup(Ctx &c, const std::string &paramName);

    void onPatientsByGroup(Ctx &c);

    void onPatientsByName(Ctx &c);

    // Reads and checks the patient fields of an add or update into `p`.
    bool readPatient(Ctx &c, const std::string &account, PatientRec &p);

    void onAddPatient(Ctx &c);

    PatientRec *needPatient(Ctx &c);

    void onUpdatePatient(Ctx &c);

    void onDeletePatient(Ctx &c);

    // Names are kept as typed; a name of blanks only is refused.
    bool checkGroupName(Ctx &c, const std::string &name);

    void onAddGroup(Ctx &c);

    void onUpdateGroup(Ctx &c);

    void onDeleteGroup(Ctx &c);

    // ---- recordings, reports, analysis history, sleep logs ----

    static std::vector<std::string> reportCodes(const RecordingRec &r);

    static std::string reportFileName(const RecordingRec &r, const std::string &code);

    bool hasSleepLog(const std::string &dataId) const { return store.sleepLogs.count(dataId) != 0; }

    Json::Value reportJson(const RecordingRec &r);

    RecordingRec *needRecording(Ctx &c, int httpStatusOnRefusal = 0);

    void onReportList(Ctx &c);

    void onDownloadReports(Ctx &c);

    static std::vector<std::string> reportLines(const RecordingRec &r, const PatientRec *p, const std::string &code);

    static uint32_t hashOf(const std::string &s);

    Json::Value historyJson(const RecordingRec &r);

    void onHistory(Ctx &c);

    static const std::vector<std::string> &sleepLogKeys();

    void onSleepLog(Ctx &c);

    void onUpdateSleepLog(Ctx &c);

    // ---- upload ----

    static int qualityOf(const std::string &hardWareDq);

    bool needPeriod(Ctx &c, const std::string &startKey, const std::string &endKey, std::string &start, std::string &end);

    // The patient of an upload: one the bearer may use; an id the service does not know is kept
    // as sent (the local-archive upload names a fixed one).
    bool uploadPatient(Ctx &c, const std::string &patientId, std::string &name);

    void startAnalysis(Ctx &c, RecordingRec &r);

    void onUpload(Ctx &c);

    void onReUpload(Ctx &c);

    // ---- account ----

    void onAccountStatistics(Ctx &c);

    void onAccountInfo(Ctx &c);

    void onChildren(Ctx &c);

    void onChangePassword(Ctx &c);

    // ---- version, time, installer, terms ----

    void onServerTime(Ctx &c);

    void onLatestVersion(Ctx &c);

    void onInstaller(Ctx &c);

    void onTerms(Ctx &c);
};

} // namespace standin

#endif // STANDIN_IMPL_H
