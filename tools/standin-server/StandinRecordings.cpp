// The stand-in's recording, report, analysis-history, sleep-log and upload endpoints.

#include "StandinImpl.h"

namespace standin {

// Returns the report codes a recording offers. There are none until analysis is done, only "2002"
// when data quality is below 50, and otherwise every entry of kReportCodes. For example dataDq 49
// gives {"2002"}, while 50 gives them all.
std::vector<std::string> Server::Impl::reportCodes(const RecordingRec &r)
{
    if (r.status != StatusDone)
        return {};
    if (r.dataDq < 50)
        return {"2002"};    // too little usable signal: only the yin-yang report is made
    return std::vector<std::string>(std::begin(kReportCodes), std::end(kReportCodes));
}

// For example dataName "night1" with code "1001" gives "night1_1001.pdf". The download matches the
// requested names against exactly this string.
std::string Server::Impl::reportFileName(const RecordingRec &r, const std::string &code)
{
    return r.dataName + "_" + code + ".pdf";
}

// The patient name comes from the live patient if it still exists, otherwise from the name stored
// on the recording. Each reportNamelist entry is "file,code", for example "night1_1001.pdf,1001",
// which is why an upload's file name may not contain a comma.
Json::Value Server::Impl::reportJson(const RecordingRec &r)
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

// Has two refusal styles. With httpStatusOnRefusal zero, refusals go through fail, which gives
// HTTP 200 with the status in the envelope. With it nonzero they go through httpError with a real
// HTTP status, and the permission refusal becomes 402 instead of 403. Access is judged from
// c.account, the token's account, not from any request parameter.
RecordingRec *Server::Impl::needRecording(Ctx &c, int httpStatusOnRefusal)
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

// Keeps the recordings of the named account, plus those of its reachable accounts when needChild
// is "1". The name filter and the optional day filter follow, and the newest uploads come first.
void Server::Impl::onReportList(Ctx &c)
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
        // Compares only the first 10 characters of testStart, its date part, so "yyyy-MM-dd"
        // matches every recording started on that day.
        if (!date.empty() && r.testStart.compare(0, 10, date) != 0)
            continue;
        found.push_back(r);
    }
    // Ordered by seq, the upload order, not by test time, so a re-upload does not move a
    // recording.
    std::sort(found.begin(), found.end(), [](const RecordingRec &a, const RecordingRec &b) { return a.seq > b.seq; });
    ok(c, page(found, p, [&](const RecordingRec &x) { return reportJson(x); }));
}

// Every refusal sets a real HTTP status, since the successful answer is a zip file rather than a
// JSON envelope. The checks run in order: both parameters are present, the account exists, the
// caller can reach it, the recording passes needRecording in HTTP mode, and its analysis is done.
void Server::Impl::onDownloadReports(Ctx &c)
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
    // str is a comma-separated list of report file names. Blanks are trimmed and empty or repeated
    // items are dropped, with the first order kept. For example " a.pdf,,a.pdf, b.pdf" gives
    // ["a.pdf", "b.pdf"].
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
    // Each name must equal the file name of one of the recording's current codes. A single unknown
    // name refuses the whole request, and no archive is sent.
    for (const std::string &name : wanted) {
        std::string code;
        for (const std::string &k : codes)
            if (reportFileName(*r, k) == name)
                code = k;
        if (code.empty()) {
            httpError(c, 400, 400, "no such report: " + name);
            return;
        }
        // Each PDF holds the title and recording lines, then the same derived figures the history
        // endpoint answers for this recording.
        std::vector<std::string> lines = reportLines(*r, p, code);
        const Json::Value figures = historyJson(*r);
        lines.push_back("Test time: " + std::to_string(figures["testTotal"].asInt()) + " min, sleep "
                        + std::to_string(figures["sleepTotalTime"].asInt()) + " min (deep "
                        + std::to_string(figures["deepTotalTime"].asInt()) + ", light "
                        + std::to_string(figures["lightTotalTime"].asInt()) + ", REM "
                        + std::to_string(figures["remTotalTime"].asInt()) + ")");
        char ahi[64];
        // snprintf truncates at the 64-byte buffer rather than writing past it.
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
    // The archive is named after the recording's dataId, not its dataName.
    c.res.set_header("Content-Disposition", "attachment; filename=\"" + r->dataId + ".zip\"");
    c.res.set_content(zip, "application/zip");
}

// titles.at throws for a code missing from the map, and the exception handler set in configure
// then answers 500.
std::vector<std::string> Server::Impl::reportLines(const RecordingRec &r, const PatientRec *p, const std::string &code)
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

// A 32-bit FNV-1a hash. It depends only on the string, so the same dataId gives the same figures
// on every call and after every restart.
uint32_t Server::Impl::hashOf(const std::string &s)
{
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

// Makes stable sleep figures from the analysis span and bit fields of the dataId's hash. For
// example, with total 480, h%30 = 12, (h>>5)%10 = 3, (h>>9)%10 = 5 and (h>>13)%7 = 2: onset is 20,
// wake is 480*8/100 = 38, sleep is 422, deep is 422*20/100 = 84, rem is 84 and light is 254.
// Integer division truncates each share.
Json::Value Server::Impl::historyJson(const RecordingRec &r)
{
    const uint32_t h = hashOf(r.dataId);
    // A span of zero or less gives total 0, and then onset, wake, sleep and every share are 0 as
    // well.
    const int total = static_cast<int>(std::max<int64_t>(0, (dateTimeMs(r.analysisEnd) - dateTimeMs(r.analysisStart)) / 60000));
    // Onset is capped at total, so a short span cannot make it exceed the test.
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
    // The AHI runs from 0.0 to 39.9 in steps of 0.1, and the score from 55 to 99.
    v["ahi"] = static_cast<double>((h >> 3) % 400) / 10.0;
    v["sleepScore"] = 55 + static_cast<int>((h >> 21) % 45);
    v["dataId"] = r.dataId;
    v["patientId"] = r.patientId;
    v["isRecord"] = hasSleepLog(r.dataId) ? 1 : 0;
    return v;
}

// Lists only the patient's finished recordings, latest test start first, with ties broken by the
// newer upload. testStart compares as a string, which orders like time for the fixed "yyyy-MM-dd
// HH:mm:ss" form.
void Server::Impl::onHistory(Ctx &c)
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

// The fixed set of questionnaire keys. Reading and saving both go through it, so a key outside
// this list is neither stored nor answered.
const std::vector<std::string> &Server::Impl::sleepLogKeys()
{
    static const std::vector<std::string> keys = {
        "visitTime", "visitReason", "advice", "diseaseType", "diseaseHistory", "drugTime", "drugType",
        "instOption", "instComfort", "sleepDisturbance", "sleepAllNight", "goToSleep", "dream", "wake", "idea"};
    return keys;
}

void Server::Impl::onSleepLog(Ctx &c)
{
    RecordingRec *r = needRecording(c);
    if (!r)
        return;
    auto it = store.sleepLogs.find(r->dataId);
    Json::Value v(Json::objectValue);
    // Without a stored log the answer holds the recording's patient alone (no dataId), so that a
    // new questionnaire shows whom it is for.
    if (it != store.sleepLogs.end()) {
        const SleepLogRec &log = it->second;
        v["dataId"] = r->dataId;
        v["patientId"] = r->patientId;
        v["flag"] = "1";
        // Every key is answered, and a missing one comes back as an empty string, so a stored log
        // always has the same shape.
        for (const std::string &k : sleepLogKeys()) {
            auto f = log.fields.find(k);
            v[k] = f == log.fields.end() ? std::string() : f->second;
        }
        // Both drug-history texts travel under one key; the second (the free-text "others" of the
        // form) is the one the form shows, so it is the one answered when it is there.
        v["drugHistory"] = log.otherDrugHistory.empty() ? log.drugHistory : log.otherDrugHistory;
    }
    const PatientRec *p = store.patient(r->patientId);
    v["patientName"] = p ? p->name : r->patientName;
    // When the patient no longer exists, these fall back to false, empty text and 0.0.
    v["patientSex"] = p ? p->sex : false;
    v["dob"] = p ? p->dob : std::string();
    v["height"] = p ? p->height : 0.0;
    v["weight"] = p ? p->weight : 0.0;
    v["occupation"] = p ? p->occupation : std::string();
    ok(c, v);
}

// Replaces the whole log rather than merging, so a key left out of the request is stored as empty.
// Every check runs before anything is stored, so a refused request changes nothing.
void Server::Impl::onUpdateSleepLog(Ctx &c)
{
    RecordingRec *r = needRecording(c);
    if (!r)
        return;
    // drugHistory may be sent twice. The first value is kept as drugHistory and the second as
    // otherDrugHistory, and three or more are refused.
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
        // Only visitTime is trimmed and checked as a date; the other keys are stored exactly as
        // sent.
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

// Parses the hardware quality, clamps it to 0..100 and truncates it. For example "87.9" gives 87,
// "150" gives 100 and "-3" gives 0. A missing or unparsable value gives 90.
int Server::Impl::qualityOf(const std::string &hardWareDq)
{
    double v = 0;
    if (!hardWareDq.empty() && parseNumber(trim(hardWareDq), v))
        return static_cast<int>(std::min(100.0, std::max(0.0, v)));
    return 90;
}

// Both times are required in "yyyy-MM-dd HH:mm:ss" form, and the end must be strictly later, so
// equal times are refused.
bool Server::Impl::needPeriod(Ctx &c, const std::string &startKey, const std::string &endKey, std::string &start, std::string &end)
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

// An unknown patient id is accepted and gives an empty name. A known patient must belong to an
// account the caller's token can reach.
bool Server::Impl::uploadPatient(Ctx &c, const std::string &patientId, std::string &name)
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

// When the delay is zero or less the recording is done at once. Otherwise readyAtMs is this
// request's time plus the delay, and serve calls store.advanceAnalyses with each later request's
// time before any handler runs.
void Server::Impl::startAnalysis(Ctx &c, RecordingRec &r)
{
    const int delay = analysisDelayMs.load();
    r.status = delay <= 0 ? StatusDone : StatusAnalysing;
    r.readyAtMs = delay <= 0 ? 0 : c.now + delay;
}

void Server::Impl::onUpload(Ctx &c)
{
    // configure moves a multipart Content-Type into the kSetAsideType header, so the type is read
    // from there.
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
    // If several parts are named "file", the last one is used.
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
    // Drops the four-character extension, so "night1.zip" becomes "night1".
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
    // seq is one above the highest existing seq, so the first recording gets 1. The report list
    // and re-upload both rely on this order.
    r.seq = 0;
    for (const RecordingRec &x : store.recordings)
        r.seq = std::max(r.seq, x.seq);
    ++r.seq;
    // The archive is stored before the recording is added, so a failed store leaves no recording
    // behind.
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

// Analyses an archive already stored on the server again, found by its name; no new file is sent.
void Server::Impl::onReUpload(Ctx &c)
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
    // Among the recordings the caller can reach that have an archive, a match on the full file
    // name or the name without ".zip" is accepted, and the highest seq wins, which is the latest
    // upload of that name.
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
    // language and hardWareDq change only when sent. An empty hardWareDq that is sent resets the
    // quality to 90.
    if (param(c, "language"))
        found->language = optional(c, "language");
    if (param(c, "hardWareDq")) {
        found->hardWareDq = optional(c, "hardWareDq");
        found->dataDq = qualityOf(found->hardWareDq);
    }
    // If the delay is positive the recording goes back to analysing, and reportCodes offers
    // nothing until it is done again.
    startAnalysis(c, *found);
    ok(c, Json::Value(found->dataId));
    c.dirty = true;
}

} // namespace standin
