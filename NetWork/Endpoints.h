#ifndef ENDPOINTS_H
#define ENDPOINTS_H

#include <QString>

// One endpoint of the service's server: a path under the server base URL. The full address is
// built each time it is used, so a change of the base URL (ServerConfig::setBaseUrl, the
// DOVRANE_SERVER_URL environment variable) moves every request at once.
class EndpointUrl
{
public:
    constexpr explicit EndpointUrl(const char *path) : m_path(path) {}

    // The path alone, e.g. "/sleep/oauth/token".
    QString path() const { return QString::fromLatin1(m_path); }
    // Base URL + path.
    QString url() const;
    operator QString() const { return url(); }

    // For the two prefixes (installer download, terms page): base URL + path + suffix.
    QString operator+(const QString &suffix) const { return url() + suffix; }

private:
    const char *m_path;
};

// The endpoint table.
namespace Api {

inline constexpr EndpointUrl OAuthToken{"/sleep/oauth/token"};
inline constexpr EndpointUrl PatientQueryAll{"/sleep/patientInfo/queryAll"};
inline constexpr EndpointUrl GroupQueryAll{"/sleep/patientGroup/queryAllGroup"};
inline constexpr EndpointUrl GroupPatientsByGroupId{"/sleep/patientGroup/queryPatientInfoListByGroupId"};
inline constexpr EndpointUrl GroupPatientsByName{"/sleep/patientGroup/queryPatientInfoListByPatientName"};
inline constexpr EndpointUrl ReportMultiDownload{"/sleep/report/multiDownload"};
inline constexpr EndpointUrl PatientHistoryTests{"/sleep/patientInfo/queryHisTest"};
inline constexpr EndpointUrl DataUploadAndAnalysis{"/sleep/dataInfo/uploadAndAnalysis"};
inline constexpr EndpointUrl PatientAdd{"/sleep/patientInfo/add"};
inline constexpr EndpointUrl PatientUpdate{"/sleep/patientInfo/update"};
inline constexpr EndpointUrl PatientDelete{"/sleep/patientInfo/delete"};
inline constexpr EndpointUrl GroupAdd{"/sleep/patientGroup/add"};
inline constexpr EndpointUrl GroupUpdate{"/sleep/patientGroup/update"};
inline constexpr EndpointUrl GroupDelete{"/sleep/patientGroup/delete"};
inline constexpr EndpointUrl SleepLog{"/sleep/patientInfo/sleepLog"};
inline constexpr EndpointUrl SleepLogUpdate{"/sleep/patientInfo/updateSleepLog"};
inline constexpr EndpointUrl AccountStatistics{"/sleep/sysAccount/accountStatistics"};
inline constexpr EndpointUrl ServerTime{"/sleep/appVersion/time"};
inline constexpr EndpointUrl DataReUploadAndAnalysis{"/sleep/dataInfo/reUploadAndAnalysis"};
inline constexpr EndpointUrl LastAppVersion{"/sleep/appVersion/queryLastAppVersion"};
// Prefix: the installer's file name is appended.
inline constexpr EndpointUrl InstallerDownload{"/download/"};
inline constexpr EndpointUrl AccountChildren{"/sleep/sysAccount/getChildren"};
inline constexpr EndpointUrl ReportListWithChildren{"/sleep/report/listAllReportHasChild"};
inline constexpr EndpointUrl AccountInfo{"/sleep/sysAccount/getAccountInfo"};
inline constexpr EndpointUrl PasswordUpdate{"/sleep/sysAccount/findPwd/updatePwd"};
// Prefix: the interface language code ("zh", "tw" or "en") is appended.
inline constexpr EndpointUrl TermsPage{"/tos/?lan="};

// The "Authorization" value of token requests: "Basic " + Base64 of the configured client id and
// secret (ServerConfig).
QString basicClientHeader();

} // namespace Api

#endif // ENDPOINTS_H
