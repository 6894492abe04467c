#ifndef STANDIN_DEMODATA_H
#define STANDIN_DEMODATA_H

// The accounts the stand-in service is seeded with. Client tests and the README name them.

namespace standin {
namespace demo {

// One password for every demo account.
constexpr const char *kPassword = "Demo#2026";

// An ordinary account: no child accounts.
constexpr const char *kOrdinaryAccount = "demo.clinic";

// A parent account and its two child accounts (the children may sign in too).
constexpr const char *kParentAccount = "demo.parent";
constexpr const char *kChildAccount1 = "demo.child1";
constexpr const char *kChildAccount2 = "demo.child2";

// The developers' service account, the build's DOVRANE_DEVELOPER_ACCOUNT: the client shows it the
// buttons that add a local NN-interval file and upload a local zip.
#ifdef DOVRANE_DEVELOPER_ACCOUNT
constexpr const char *kDeveloperAccount = DOVRANE_DEVELOPER_ACCOUNT;
#else
constexpr const char *kDeveloperAccount = "dovdev";
#endif

// A few of the patients the ordinary account is seeded with, under the identifiers the seed gives
// them: recordings made for the demo (tools/demo-recordings) name these, so that the service knows
// the patient they are uploaded for.
struct SeededPatient
{
    const char *id;
    const char *name;
};
constexpr SeededPatient kOrdinaryPatients[] = {
    {"1005", "张伟"},
    {"1006", "王芳"},
    {"1008", "刘洋"},
    {"1009", "陈静"},
};

// The name of every account's reserved default group.
constexpr const char *kDefaultGroupName = "defaultGroup";

// The newest client version the service offers when asked to offer an upgrade, and the
// installer's base name; the installer is served as "/download/<kInstallerName>_<zh|tw|en>.exe".
constexpr const char *kLatestVersion = "2.01.9";
// The version the client is built as: what the service answers when it offers no upgrade.
constexpr const char *kClientVersion = "2.01.8";
constexpr const char *kInstallerName = "Setup";

} // namespace demo
} // namespace standin

#endif // STANDIN_DEMODATA_H
