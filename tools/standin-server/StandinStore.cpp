/*
 * Holds the in-memory records (accounts, groups, patients, recordings, sleep logs, access and
 * refresh tokens), fills them with demo data, and turns them into JSON and back. Lookups scan
 * their containers and return pointers into them, which stay valid only until that container grows
 * or is reassigned. seedDemo builds every record from one clock reading and draws ids from
 * newId(); advanceAnalyses later moves recordings whose ready time has passed to done. Each
 * record's saved fields are listed once in a fields() template, which a Saver runs for toJson and
 * a Loader runs for load. load fills a fresh Store and replaces this one only when the whole file
 * fits.
 */
#include "StandinStore.h"

#include "DemoData.h"

#include <algorithm>

#include <QDateTime>
#include <QString>

namespace standin {

namespace {

// Text form of every date-time field; kCompact is the same without separators and builds recording
// names.
const char *kDateTime = "yyyy-MM-dd HH:mm:ss";
const char *kCompact = "yyyyMMddHHmmss";

// Renders in whatever time spec t carries; the QDateTime values seedDemo makes with
// fromMSecsSinceEpoch are local time, so these strings are local.
std::string fmt(const QDateTime &t, const char *format)
{
    return t.toString(QString::fromLatin1(format)).toStdString();
}

} // namespace

AccountRec *Store::account(const std::string &name)
{
    // Accounts are keyed by name, so this lookup does not scan; the pointer lasts until the entry
    // is erased or the map is reassigned, as load does.
    auto it = accounts.find(name);
    return it == accounts.end() ? nullptr : &it->second;
}

GroupRec *Store::group(const std::string &id)
{
    // Linear scan; the pointer into the vector is lost as soon as groups grows (addGroup) or is
    // replaced.
    for (GroupRec &g : groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

GroupRec *Store::defaultGroup(const std::string &acct)
{
    // The first system group of the account wins; seedDemo gives each account exactly one, made
    // before its other groups; nullptr when the account has none.
    for (GroupRec &g : groups)
        if (g.account == acct && g.isSystem)
            return &g;
    return nullptr;
}

PatientRec *Store::patient(const std::string &id)
{
    // Same scan as group(); seedDemo dereferences the result at once, before patients grows again.
    for (PatientRec &p : patients)
        if (p.id == id)
            return &p;
    return nullptr;
}

RecordingRec *Store::recording(const std::string &dataId)
{
    // Matches dataId only; if ids repeat, the first match wins.
    for (RecordingRec &r : recordings)
        if (r.dataId == dataId)
            return &r;
    return nullptr;
}

std::vector<std::string> Store::children(const std::string &acct) const
{
    std::vector<std::string> out;
    // Lists accounts whose parent is acct; the empty check keeps top-level accounts, whose parent
    // is empty, from being listed as children of an empty name.
    for (const auto &a : accounts)
        if (!acct.empty() && a.second.parent == acct)
            out.push_back(a.first);
    return out;
}

bool Store::canAccess(const std::string &who, const std::string &owner) const
{
    // Access reaches one level down only: an account sees its own data and its direct children's,
    // never its parent's or a sibling's. With the seed data the parent account reaches both child
    // accounts, while each child reaches only itself.
    if (who.empty() || owner.empty())
        return false;
    if (who == owner)
        return true;
    auto it = accounts.find(owner);
    return it != accounts.end() && it->second.parent == who;
}

void Store::advanceAnalyses(int64_t nowMs)
{
    for (RecordingRec &r : recordings) {
        // Only a positive readyAtMs that has passed moves a recording; a readyAtMs of zero keeps
        // it analysing however late nowMs is, and addRecording in seedDemo never assigns
        // readyAtMs.
        if (r.status == StatusAnalysing && r.readyAtMs > 0 && nowMs >= r.readyAtMs) {
            r.status = StatusDone;
            // Cleared so that a done recording carries no pending deadline into the saved file.
            r.readyAtMs = 0;
        }
    }
}

void Store::seedDemo(int64_t nowMs)
{
    // Every seeded date is relative to this one clock reading, so the data looks recent whatever
    // day the server starts.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    // Licences end one year after today, kept as a date only.
    const std::string endOfLicence = fmt(now.addYears(1), "yyyy-MM-dd");

    auto addAccount = [&](const std::string &name, const std::string &parent, int scale) {
        AccountRec a;
        a.name = name;
        a.password = demo::kPassword;
        a.parent = parent;
        a.authorizeEndTime = endOfLicence;
        // Parallel arrays of five quota codes with their totals and amounts used; the loop bound 5
        // must match their length.
        const char *codes[] = {"1001", "1002", "1003", "2001", "2002"};
        const int totals[] = {200, 200, 100, 100, 50};
        const int used[] = {37, 35, 12, 20, 9};
        // scale multiplies both numbers: the parent account passes 2, so its quota for code 1001
        // is 400 with 74 used.
        for (int i = 0; i < 5; ++i)
            a.quotas[codes[i]] = Quota{totals[i] * scale, used[i] * scale};
        // Assignment replaces any account of the same name.
        accounts[name] = a;
    };
    addAccount(demo::kOrdinaryAccount, "", 1);
    addAccount(demo::kParentAccount, "", 2);
    // Children name their parent by its account name, so linking needs no order between these
    // calls.
    addAccount(demo::kChildAccount1, demo::kParentAccount, 1);
    addAccount(demo::kChildAccount2, demo::kParentAccount, 1);
    addAccount(demo::kDeveloperAccount, "", 1);

    // Returns the id, not a pointer, because the next push_back can move the vector's elements.
    auto addGroup = [&](const std::string &acct, const std::string &name, bool system) {
        GroupRec g;
        g.id = newId();
        g.account = acct;
        g.name = name;
        g.isSystem = system;
        groups.push_back(g);
        return g.id;
    };

    struct SeedPatient { const char *name; bool male; const char *dob; double h, w; const char *job; };
    static const SeedPatient people[] = {
        {"张伟", true, "1968-03-14", 172, 78.5, "teacher"},
        {"王芳", false, "1975-07-02", 160, 55, "accountant"},
        {"Li Na", false, "1982-11-23", 165.5, 61, "nurse"},
        {"刘洋", true, "1990-01-09", 178, 82, "engineer"},
        {"陈静", false, "1959-05-30", 158, 63.2, "retired"},
        {"Zhao Lei", true, "1971-09-17", 175, 90, "driver"},
        {"杨敏", false, "1988-04-04", 162, 52, "designer"},
        {"黄强", true, "1964-12-12", 170, 74, "farmer"},
        {"周丽", false, "1979-08-08", 159, 58.4, "clerk"},
        {"吴军", true, "1955-02-21", 168, 70, "retired"},
        {"Xu Ming", true, "1993-06-15", 181, 77, "student"},
        {"孙燕", false, "1985-10-01", 166, 60, "doctor"},
        {"马超", true, "1977-03-03", 176, 85.5, "chef"},
        {"朱红", false, "1969-11-11", 157, 66, "shop owner"},
        {"Hu Bin", true, "1980-07-27", 173, 72, "lawyer"},
        {"郭婷", false, "1995-02-14", 163, 49.5, "student"},
        {"何平", true, "1962-08-19", 169, 76, "worker"},
        {"高洁", false, "1973-05-05", 161, 57, "pharmacist"},
        {"林涛", true, "1986-09-09", 177, 80, "salesman"},
        {"罗娟", false, "1991-12-24", 164, 54, "editor"},
        {"梁斌", true, "1958-01-31", 171, 73, "retired"},
        {"宋佳", false, "1983-03-18", 167, 59, "manager"},
        {"Tang Hao", true, "1976-10-10", 174, 88, "pilot"},
        {"韩雪", false, "1998-06-06", 160, 50, "student"},
        {"冯刚", true, "1966-04-22", 170, 79, "architect"},
        {"曹颖", false, "1972-07-07", 158, 62, "teacher"},
        {"彭亮", true, "1989-02-02", 180, 84, "athlete"},
        {"曾丹", false, "1994-09-29", 165, 56, "artist"},
        {"谢鹏", true, "1961-11-05", 168, 71, "retired"},
        {"邓琳", false, "1987-01-20", 162, 53, "nurse"},
    };
    size_t nextPerson = 0;
    auto addPatients = [&](const std::string &acct, const std::string &groupId, int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            // The 30 seed people are dealt out in order and wrap around. The five accounts take
            // 24, 4, 4, 2 and 2 patients, 34 in all, so from the first child account's third
            // patient on, details repeat under new ids.
            const SeedPatient &sp = people[nextPerson % (sizeof people / sizeof people[0])];
            // Incremented before the phone and visit numbers are built, so the first patient gets
            // 1: phone 13800001001, visit number V20260001.
            ++nextPerson;
            PatientRec p;
            p.id = newId();
            p.account = acct;
            p.groupId = groupId;
            p.name = sp.name;
            p.sex = sp.male;
            p.dob = sp.dob;
            p.height = sp.h;
            p.weight = sp.w;
            p.occupation = sp.job;
            p.phone = "1380000" + std::to_string(1000 + nextPerson);
            p.visitNum = "V" + std::to_string(20260000 + nextPerson);
            p.nation = "汉族";
            // Every fourth patient overall (counter 4, 8, 12...) gets a remark; the rest get an
            // empty string.
            p.remarks = nextPerson % 4 == 0 ? "snores loudly; daytime sleepiness" : "";
            patients.push_back(p);
            ids.push_back(p.id);
        }
        return ids;
    };

    // One counter shared by all accounts, so seq numbers recordings 1, 2, 3... in the order
    // seedDemo adds them.
    int64_t seq = 0;
    auto addRecording = [&](const std::string &acct, const PatientRec &p, int daysAgo, int status, int dq) {
        // The night starts at 22:10 plus daysAgo modulo 40 minutes: daysAgo 40 gives 22:10,
        // daysAgo 12 gives 22:22.
        const QDateTime night(now.date().addDays(-daysAgo), QTime(22, 10 + daysAgo % 40, 0));
        // The length is 7 h 25 min plus ten minutes per daysAgo modulo 7: daysAgo 40 adds 50 min,
        // so a 22:10 start ends at 06:25 the next morning.
        const QDateTime morning = night.addSecs(7 * 3600 + 25 * 60 + (daysAgo % 7) * 600);
        RecordingRec r;
        r.dataId = newId();
        // The name is the start and end in yyyyMMddHHmmss joined by a dash; the zip file name adds
        // .zip.
        r.dataName = fmt(night, kCompact) + "-" + fmt(morning, kCompact);
        r.fileName = r.dataName + ".zip";
        r.account = acct;
        r.patientId = p.id;
        r.patientName = p.name;
        r.testStart = fmt(night, kDateTime);
        r.testEnd = fmt(morning, kDateTime);
        // The derived times keep a fixed order: analysis runs from 10 min after the start to 5 min
        // before the end, the device is read 2 h after the end, and the upload follows an hour
        // later.
        r.analysisStart = fmt(night.addSecs(600), kDateTime);
        r.analysisEnd = fmt(morning.addSecs(-300), kDateTime);
        r.uploadTime = fmt(morning.addSecs(3 * 3600), kDateTime);
        // daysAgo modulo 5 picks one of five device codes; daysAgo 40 gives 30210100.
        r.deviceCode = "30210" + std::to_string(100 + daysAgo % 5);
        r.fetchTime = fmt(morning.addSecs(2 * 3600), kDateTime);
        r.language = "zh";
        // The same dq value is kept as text in hardWareDq and as a number in dataDq.
        r.hardWareDq = std::to_string(dq);
        r.dataDq = dq;
        r.status = status;
        r.seq = ++seq;
        recordings.push_back(r);
        return r.dataId;
    };

    auto addSleepLog = [&](const std::string &dataId, const std::string &visit, const std::string &otherDrug) {
        SleepLogRec log;
        // Every sleep log carries the same answers; only the visit date and otherDrugHistory vary.
        log.fields = {{"visitTime", visit}, {"visitReason", ""}, {"advice", ""},
                      {"diseaseType", "1,3"}, {"diseaseHistory", "mild asthma"}, {"drugTime", "2"},
                      {"drugType", "3"}, {"instOption", "1"}, {"instComfort", "2"},
                      {"sleepDisturbance", "1"}, {"sleepAllNight", "2"}, {"goToSleep", "2"},
                      {"dream", "3"}, {"wake", "1,2"}, {"idea", "Keep a regular bedtime."}};
        log.drugHistory = "";
        log.otherDrugHistory = otherDrug;
        sleepLogs[dataId] = log;
    };

    // The ordinary account: enough patients and recordings to page through.
    {
        const std::string acct = demo::kOrdinaryAccount;
        const std::string def = addGroup(acct, demo::kDefaultGroupName, true);
        const std::string sleepGroup = addGroup(acct, "Sleep clinic", false);
        const std::string cardio = addGroup(acct, "Cardiology", false);
        const std::string follow = addGroup(acct, "Follow-up", false);
        std::vector<std::string> ids = addPatients(acct, def, 12);
        for (const std::string &id : addPatients(acct, sleepGroup, 7)) ids.push_back(id);
        for (const std::string &id : addPatients(acct, cardio, 3)) ids.push_back(id);
        for (const std::string &id : addPatients(acct, follow, 2)) ids.push_back(id);
        // Eighteen recordings, one every second day from 40 days ago to 6 days ago, all on the
        // first nine patients, who sit in the default group.
        for (int i = 0; i < 18; ++i) {
            int status = StatusDone;
            // dq runs from 62 to 97: i = 5 gives 62 + 35 = 97, and i = 6 gives 62 + 6 = 68.
            int dq = 62 + (i * 7) % 36;
            if (i == 16 || i == 17)
                status = StatusAnalysing;    // the newest two are still in the analysis queue
            if (i == 11)
                dq = 42;                     // too little usable signal for most reports
            // i = 6 becomes the failed analysis, while i = 11 stays done with its low dq.
            if (i == 6)
                status = StatusAnalysisFailed;
            // ids holds the 24 patients just added and i % 9 stays below 9, so the lookup always
            // finds one.
            const PatientRec *p = patient(ids[static_cast<size_t>(i) % 9]);
            const std::string dataId = addRecording(acct, *p, 40 - i * 2, status, dq);
            // Sleep logs go to done recordings with i % 4 == 1, that is i = 1, 5, 9 and 13 (17 is
            // still analysing); i = 1 and 9 also list melatonin. The visit date is the day after
            // the night, the morning the recording ends.
            if (status == StatusDone && i % 4 == 1)
                addSleepLog(dataId, fmt(now.addDays(-(40 - i * 2) + 1), "yyyy-MM-dd"), i % 8 == 1 ? "melatonin" : "");
        }
    }
    // The parent account and its two children.
    {
        const std::string acct = demo::kParentAccount;
        const std::string def = addGroup(acct, demo::kDefaultGroupName, true);
        const std::string ward = addGroup(acct, "Ward A", false);
        std::vector<std::string> ids = addPatients(acct, def, 2);
        for (const std::string &id : addPatients(acct, ward, 2)) ids.push_back(id);
        // Four recordings, 12, 9, 6 and 3 days ago, one per patient, with dq 80 to 83; the newest
        // is still analysing.
        for (int i = 0; i < 4; ++i)
            addRecording(acct, *patient(ids[static_cast<size_t>(i)]), 12 - i * 3, i == 3 ? StatusAnalysing : StatusDone, 80 + i);
    }
    {
        const std::string acct = demo::kChildAccount1;
        const std::string def = addGroup(acct, demo::kDefaultGroupName, true);
        const std::string night = addGroup(acct, "Night shift", false);
        std::vector<std::string> ids = addPatients(acct, def, 2);
        for (const std::string &id : addPatients(acct, night, 2)) ids.push_back(id);
        for (int i = 0; i < 3; ++i) {
            // Three recordings, 9, 7 and 5 days ago, with dq 70, 75 and 80; the fourth patient has
            // none. The sleep log's date, 8 days ago, is the morning after the first night.
            const std::string dataId = addRecording(acct, *patient(ids[static_cast<size_t>(i)]), 9 - i * 2, StatusDone, 70 + i * 5);
            if (i == 0)
                addSleepLog(dataId, fmt(now.addDays(-8), "yyyy-MM-dd"), "");
        }
    }
    {
        const std::string acct = demo::kChildAccount2;
        const std::string def = addGroup(acct, demo::kDefaultGroupName, true);
        std::vector<std::string> ids = addPatients(acct, def, 2);
        // dq 91 and 55 give this account one high and one low recording.
        addRecording(acct, *patient(ids[0]), 5, StatusDone, 91);
        addRecording(acct, *patient(ids[1]), 3, StatusDone, 55);
    }
    // The developers' account: a patient for the recordings it adds by hand.
    {
        const std::string acct = demo::kDeveloperAccount;
        const std::string def = addGroup(acct, demo::kDefaultGroupName, true);
        // Two patients and no recordings, so this account's list of recordings starts empty.
        addPatients(acct, def, 2);
    }
}

// ---- persistence ----

namespace {

// A value of the wrong kind, or none, reads as the kind's zero.
std::string textAt(const Json::Value &v, const char *key)
{
    // A missing key yields a null value, so absent keys read as empty text, 0.0 or 0.
    const Json::Value &x = v[key];
    return x.isString() ? x.asString() : std::string();
}

double numberAt(const Json::Value &v, const char *key)
{
    const Json::Value &x = v[key];
    return x.isNumeric() ? x.asDouble() : 0.0;
}

int64_t longAt(const Json::Value &v, const char *key)
{
    const Json::Value &x = v[key];
    // A value outside the int64 range makes asInt64 throw a Json::Exception, which fromJson turns
    // into a refusal.
    return x.isIntegral() ? x.asInt64() : 0;
}

// Each record names its saved fields once, in fields(); the same list saves it (Saver) and loads
// it (Loader), so no field is written without being read back.
struct Saver {
    Json::Value v {Json::objectValue};
    template <typename T>
    void operator()(const char *key, const T &x) { v[key] = x; }
    // For int64_t members (the counter, the times in ms, seq) the non-template overload wins and
    // stores them through Json::Int64.
    void operator()(const char *key, const int64_t &x) { v[key] = Json::Int64(x); }
};

struct Loader {
    const Json::Value &v;
    void operator()(const char *key, std::string &x) const { x = textAt(v, key); }
    // Anything but a JSON boolean, including the string "true" or the number 1, loads as false.
    void operator()(const char *key, bool &x) const { x = v[key].isBool() && v[key].asBool(); }
    void operator()(const char *key, double &x) const { x = numberAt(v, key); }
    // Read through int64 and narrowed, so ints share longAt's rule that a non-integral value reads
    // as 0.
    void operator()(const char *key, int &x) const { x = static_cast<int>(longAt(v, key)); }
    void operator()(const char *key, int64_t &x) const { x = longAt(v, key); }
};

// The quotas of an account are a map and are saved apart.
template <typename Io>
void fields(Io &io, AccountRec &a)
{
    // These key names are the file format: renaming a key makes older files load that field as
    // empty.
    io("name", a.name);
    io("password", a.password);
    io("parent", a.parent);
    io("authorizeEndTime", a.authorizeEndTime);
}

template <typename Io>
void fields(Io &io, GroupRec &g)
{
    io("id", g.id);
    io("account", g.account);
    io("name", g.name);
    io("isSystem", g.isSystem);
}

template <typename Io>
void fields(Io &io, PatientRec &p)
{
    io("id", p.id);
    io("account", p.account);
    io("groupId", p.groupId);
    io("name", p.name);
    io("dob", p.dob);
    io("phone", p.phone);
    io("remarks", p.remarks);
    io("visitNum", p.visitNum);
    io("occupation", p.occupation);
    io("nation", p.nation);
    io("sex", p.sex);
    io("height", p.height);
    io("weight", p.weight);
}

template <typename Io>
void fields(Io &io, RecordingRec &r)
{
    io("dataId", r.dataId);
    io("dataName", r.dataName);
    io("fileName", r.fileName);
    io("account", r.account);
    io("patientId", r.patientId);
    io("patientName", r.patientName);
    io("testStart", r.testStart);
    io("testEnd", r.testEnd);
    io("uploadTime", r.uploadTime);
    io("analysisStart", r.analysisStart);
    io("analysisEnd", r.analysisEnd);
    io("deviceCode", r.deviceCode);
    io("fetchTime", r.fetchTime);
    io("language", r.language);
    io("hardWareDq", r.hardWareDq);
    io("status", r.status);
    io("dataDq", r.dataDq);
    io("readyAtMs", r.readyAtMs);
    io("seq", r.seq);
    io("hasZip", r.hasZip);
}

template <typename Io>
void fields(Io &io, TokenRec &t)
{
    io("account", t.account);
    io("expiresAtMs", t.expiresAtMs);
}

// Takes a copy: fields() hands out the members by reference, as loading fills them.
template <typename Rec>
Json::Value saved(Rec r)
{
    Saver saver;
    fields(saver, r);
    return saver.v;
}

template <typename Rec>
Rec loaded(const Json::Value &v)
{
    // Every listed field is overwritten, so a field missing from v ends up as the Loader's zero,
    // not Rec's default.
    Rec r;
    Loader loader {v};
    fields(loader, r);
    return r;
}

template <typename Rec>
Json::Value savedList(const std::vector<Rec> &records)
{
    Json::Value list(Json::arrayValue);
    for (const Rec &r : records)
        list.append(saved(r));
    return list;
}

// False when the list is not a list or an entry is not an object.
template <typename Rec>
bool loadList(const Json::Value &list, std::vector<Rec> &out)
{
    // A missing list (null) loads as empty and succeeds; entries appended before a bad one stay in
    // out, and load then discards them with its whole Store.
    if (!list.isNull() && !list.isArray())
        return false;
    for (const Json::Value &v : list) {
        if (!v.isObject())
            return false;
        out.push_back(loaded<Rec>(v));
    }
    return true;
}

Json::Value savedTokens(const std::map<std::string, TokenRec> &tokens)
{
    Json::Value out(Json::objectValue);
    for (const auto &it : tokens)
        out[it.first] = saved(it.second);
    return out;
}

// False when an entry is not an object.
bool loadTokens(const Json::Value &m, std::map<std::string, TokenRec> &out)
{
    // Tokens are saved as an object keyed by the token string itself; a missing object means no
    // tokens.
    if (m.isNull())
        return true;
    if (!m.isObject())
        return false;
    for (const std::string &t : m.getMemberNames()) {
        if (!m[t].isObject())
            return false;
        out[t] = loaded<TokenRec>(m[t]);
    }
    return true;
}

// The number an id made by newId() stands for; -1 for any other id.
int64_t idNumber(const std::string &id)
{
    // Only plain digit strings of at most 18 digits count, which keeps stoll within int64:
    // "000123" gives 123, while "12a" or a 19-digit id gives -1.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(id);
}

} // namespace

Json::Value Store::toJson() const
{
    Json::Value root(Json::objectValue);
    // Saved as Int64 so that values beyond 32 bits survive.
    root["nextId"] = Json::Int64(nextId);
    Json::Value &accts = root["accounts"] = Json::Value(Json::arrayValue);
    for (const auto &it : accounts) {
        const AccountRec &a = it.second;
        Json::Value v = saved(a);
        Json::Value q(Json::objectValue);
        // Quotas become an object keyed by code, each holding total and used.
        for (const auto &qi : a.quotas) {
            q[qi.first]["total"] = qi.second.total;
            q[qi.first]["used"] = qi.second.used;
        }
        v["quotas"] = q;
        accts.append(v);
    }
    root["groups"] = savedList(groups);
    root["patients"] = savedList(patients);
    root["recordings"] = savedList(recordings);
    Json::Value &ls = root["sleepLogs"] = Json::Value(Json::objectValue);
    for (const auto &it : sleepLogs) {
        // Starts null and becomes an object when its first key is set.
        Json::Value v;
        Json::Value f(Json::objectValue);
        for (const auto &fi : it.second.fields)
            f[fi.first] = fi.second;
        v["fields"] = f;
        v["drugHistory"] = it.second.drugHistory;
        v["otherDrugHistory"] = it.second.otherDrugHistory;
        // Sleep logs are keyed by the recording's dataId.
        ls[it.first] = v;
    }
    // Both token maps are saved with the rest, so a reload keeps the issued tokens and their
    // expiry times.
    root["accessTokens"] = savedTokens(accessTokens);
    root["refreshTokens"] = savedTokens(refreshTokens);
    return root;
}

bool Store::fromJson(const Json::Value &root)
{
    // A file of the right syntax but the wrong shape is refused like an unreadable one; the
    // checks below cover the shapes, and the catch whatever value still does not fit (a number
    // too big for its field, say).
    try {
        return load(root);
    } catch (const Json::Exception &) {
        return false;
    }
}

bool Store::load(const Json::Value &root)
{
    // accounts is the only list that must be present; groups, patients, recordings, sleep logs and
    // tokens may be absent and then load empty.
    if (!root.isObject() || !root["accounts"].isArray())
        return false;
    // Everything loads into a fresh Store, and this one is replaced only at the end, so any early
    // false leaves the current state untouched.
    Store s;
    // A missing or non-integral nextId keeps the fresh Store's default; the scans at the end raise
    // it anyway.
    if (root["nextId"].isIntegral())
        s.nextId = root["nextId"].asInt64();
    for (const Json::Value &v : root["accounts"]) {
        if (!v.isObject())
            return false;
        AccountRec a = loaded<AccountRec>(v);
        const Json::Value &q = v["quotas"];
        if (q.isObject()) {
            for (const std::string &code : q.getMemberNames()) {
                if (!q[code].isObject())
                    return false;
                // Quota numbers are read as doubles and truncated to int; missing ones read as 0.
                a.quotas[code] = Quota{static_cast<int>(numberAt(q[code], "total")),
                                       static_cast<int>(numberAt(q[code], "used"))};
            }
        }
        // An account needs a name, since that is its key; a later account with the same name
        // replaces the earlier one.
        if (a.name.empty())
            return false;
        s.accounts[a.name] = a;
    }
    if (!loadList(root["groups"], s.groups) || !loadList(root["patients"], s.patients)
        || !loadList(root["recordings"], s.recordings))
        return false;
    const Json::Value &ls = root["sleepLogs"];
    if (!ls.isNull() && !ls.isObject())
        return false;
    if (ls.isObject()) {
        for (const std::string &id : ls.getMemberNames()) {
            if (!ls[id].isObject())
                return false;
            SleepLogRec log;
            const Json::Value &f = ls[id]["fields"];
            // A field whose value is not a string keeps its key with empty text rather than
            // failing the load.
            if (f.isObject())
                for (const std::string &k : f.getMemberNames())
                    log.fields[k] = f[k].isString() ? f[k].asString() : std::string();
            log.drugHistory = textAt(ls[id], "drugHistory");
            log.otherDrugHistory = textAt(ls[id], "otherDrugHistory");
            s.sleepLogs[id] = log;
        }
    }
    if (!loadTokens(root["accessTokens"], s.accessTokens) || !loadTokens(root["refreshTokens"], s.refreshTokens))
        return false;
    // A lost or stale counter would hand out ids already in use.
    for (const GroupRec &g : s.groups)
        s.nextId = std::max(s.nextId, idNumber(g.id));
    for (const PatientRec &p : s.patients)
        s.nextId = std::max(s.nextId, idNumber(p.id));
    // After the three scans, nextId is at least the largest numeric group, patient or recording
    // id. Token and sleep-log keys are not counted, and ids that are not plain digits add nothing.
    for (const RecordingRec &r : s.recordings)
        s.nextId = std::max(s.nextId, idNumber(r.dataId));
    *this = s;
    return true;
}

} // namespace standin
