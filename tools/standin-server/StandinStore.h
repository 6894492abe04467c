#ifndef STANDIN_STORE_H
#define STANDIN_STORE_H

// What the stand-in service knows: accounts, groups, patients, uploaded recordings with their
// analysis state, sleep logs and tokens. Plain data; the server guards it with one lock.

#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct Quota { int total = 0; int used = 0; };

struct AccountRec {
    std::string name, password, parent, authorizeEndTime;
    std::map<std::string, Quota> quotas;   // report-kind code -> quota
};

struct GroupRec {
    std::string id, account, name;
    bool isSystem = false;
};

struct PatientRec {
    std::string id, account, groupId, name, dob, phone, remarks, visitNum, occupation, nation;
    bool sex = false;                       // true: male
    double height = 0, weight = 0;
};

// Analysis states as the report rows read them.
enum DataStatus { StatusAnalysing = 1, StatusDone = 3, StatusAnalysisFailed = 20 };

struct RecordingRec {
    std::string dataId, dataName, fileName, account, patientId, patientName;
    std::string testStart, testEnd, uploadTime, analysisStart, analysisEnd;
    std::string deviceCode, fetchTime, language, hardWareDq;
    int status = StatusAnalysing;
    int dataDq = 90;
    int64_t readyAtMs = 0;                  // analysing: when the analysis is done (0: never)
    int64_t seq = 0;                        // upload order
    bool hasZip = false;
};

struct SleepLogRec {
    std::map<std::string, std::string> fields;   // every key but the two drug histories
    std::string drugHistory;                     // the first text sent under "drugHistory"
    std::string otherDrugHistory;                // the second text sent under the same key
};

struct TokenRec {
    std::string account;
    int64_t expiresAtMs = 0;
};

struct Store {
    std::map<std::string, AccountRec> accounts;
    std::vector<GroupRec> groups;
    std::vector<PatientRec> patients;
    std::vector<RecordingRec> recordings;
    std::map<std::string, SleepLogRec> sleepLogs;     // by dataId
    std::map<std::string, TokenRec> accessTokens;
    std::map<std::string, TokenRec> refreshTokens;
    int64_t nextId = 1000;

    std::string newId() { return std::to_string(++nextId); }

    AccountRec *account(const std::string &name);
    GroupRec *group(const std::string &id);
    GroupRec *defaultGroup(const std::string &account);
    PatientRec *patient(const std::string &id);
    RecordingRec *recording(const std::string &dataId);
    std::vector<std::string> children(const std::string &account) const;

    // `who` may read and change what belongs to `owner`: its own things and its child accounts'.
    bool canAccess(const std::string &who, const std::string &owner) const;

    // Moves recordings whose analysis time has come to done.
    void advanceAnalyses(int64_t nowMs);

    void seedDemo(int64_t nowMs);

    Json::Value toJson() const;
    // False, leaving the store as it was, when the saved state does not have the expected shape.
    bool fromJson(const Json::Value &root);

private:
    bool load(const Json::Value &root);
};

} // namespace standin

#endif // STANDIN_STORE_H
