/*
 * Checks that each API endpoint builds its URL from the server base URL in effect when it is read.
 * It also checks that prefix endpoints take a suffix and that the basic client header encodes the
 * configured client id and secret. The test columns hold only a row name and an expected path, so
 * the data function keeps each row's EndpointUrl pointer in m_endpoints, and the test function
 * looks it up by name. cleanup resets the base URL between runs.
 */
#include "NetWork/Endpoints.h"
#include "NetWork/ServerConfig.h"

#include <QtTest>

// The endpoint table follows the configured server base URL, whenever it changes.
class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    // This also runs after every data row, so no row inherits the previous row's base URL.
    void cleanup() { ServerConfig::setBaseUrl(QString()); }

    void everyEndpointFollowsTheBaseUrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");

        // Each row holds a name, the endpoint under test and its expected path relative to the
        // base URL.
        const struct { const char *name; const EndpointUrl *endpoint; const char *path; } rows[] = {
            {"token", &Api::OAuthToken, "/sleep/oauth/token"},
            {"all patients", &Api::PatientQueryAll, "/sleep/patientInfo/queryAll"},
            {"groups", &Api::GroupQueryAll, "/sleep/patientGroup/queryAllGroup"},
            {"patients of group", &Api::GroupPatientsByGroupId, "/sleep/patientGroup/queryPatientInfoListByGroupId"},
            {"patient search by name", &Api::GroupPatientsByName, "/sleep/patientGroup/queryPatientInfoListByPatientName"},
            {"report download", &Api::ReportMultiDownload, "/sleep/report/multiDownload"},
            {"analysis history", &Api::PatientHistoryTests, "/sleep/patientInfo/queryHisTest"},
            {"upload", &Api::DataUploadAndAnalysis, "/sleep/dataInfo/uploadAndAnalysis"},
            {"patient add", &Api::PatientAdd, "/sleep/patientInfo/add"},
            {"patient update", &Api::PatientUpdate, "/sleep/patientInfo/update"},
            {"patient delete", &Api::PatientDelete, "/sleep/patientInfo/delete"},
            {"group add", &Api::GroupAdd, "/sleep/patientGroup/add"},
            {"group update", &Api::GroupUpdate, "/sleep/patientGroup/update"},
            {"group delete", &Api::GroupDelete, "/sleep/patientGroup/delete"},
            {"sleep log", &Api::SleepLog, "/sleep/patientInfo/sleepLog"},
            {"sleep log update", &Api::SleepLogUpdate, "/sleep/patientInfo/updateSleepLog"},
            {"account statistics", &Api::AccountStatistics, "/sleep/sysAccount/accountStatistics"},
            {"server time", &Api::ServerTime, "/sleep/appVersion/time"},
            {"re-upload", &Api::DataReUploadAndAnalysis, "/sleep/dataInfo/reUploadAndAnalysis"},
            {"latest version", &Api::LastAppVersion, "/sleep/appVersion/queryLastAppVersion"},
            {"installer download", &Api::InstallerDownload, "/download/"},
            {"children", &Api::AccountChildren, "/sleep/sysAccount/getChildren"},
            {"report list", &Api::ReportListWithChildren, "/sleep/report/listAllReportHasChild"},
            {"account info", &Api::AccountInfo, "/sleep/sysAccount/getAccountInfo"},
            {"password", &Api::PasswordUpdate, "/sleep/sysAccount/findPwd/updatePwd"},
            {"terms", &Api::TermsPage, "/tos/?lan="},
        };
        // The hash is rebuilt each time the data function runs, so names map only to this table.
        m_endpoints.clear();
        for (const auto &row : rows) {
            m_endpoints.insert(QString::fromLatin1(row.name), row.endpoint);
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.path);
        }
    }

    void everyEndpointFollowsTheBaseUrl()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // An unknown name gives a null pointer, which QVERIFY catches before it is used.
        const EndpointUrl *endpoint = m_endpoints.value(name);
        QVERIFY(endpoint);

        // The path alone does not depend on the base URL, so it is checked before any base is set.
        QCOMPARE(endpoint->path(), path);
        ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:4711"));
        QCOMPARE(endpoint->url(), QStringLiteral("http://127.0.0.1:4711") + path);
        // The conversion to QString must give the same full URL as url().
        QCOMPARE(QString(*endpoint), QStringLiteral("http://127.0.0.1:4711") + path);

        // A second change moves it again: nothing was fixed at start-up.
        ServerConfig::setBaseUrl(QStringLiteral("https://service.example:8443/"));
        // The trailing slash of the base is expected to disappear, so the joined URL has no double
        // slash.
        QCOMPARE(endpoint->url(), QStringLiteral("https://service.example:8443") + path);
    }

    void prefixesTakeTheirSuffix()
    {
        ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:4711"));
        // Adding a QString to an endpoint appends it to the full URL, such as the language code
        // after ?lan=.
        QCOMPARE(Api::TermsPage + QStringLiteral("en"), QStringLiteral("http://127.0.0.1:4711/tos/?lan=en"));
        QCOMPARE(Api::InstallerDownload + QStringLiteral("Setup_zh.exe"),
                 QStringLiteral("http://127.0.0.1:4711/download/Setup_zh.exe"));
    }

    void basicClientHeaderEncodesTheConfiguredCredentials()
    {
        const QString header = Api::basicClientHeader();
        QVERIFY(header.startsWith(QStringLiteral("Basic ")));
        // Strips the 6-character "Basic " prefix, then decodes the Base64 rest to id:secret.
        const QByteArray decoded = QByteArray::fromBase64(header.mid(6).toLatin1());
        QCOMPARE(QString::fromUtf8(decoded), ServerConfig::clientId() + ":" + ServerConfig::clientSecret());
        // The header is also compared with the client id and secret macros given at build time.
        QCOMPARE(header, QString::fromLatin1("Basic " + QByteArray(DOVRANE_CLIENT_ID ":" DOVRANE_CLIENT_SECRET).toBase64()));
    }

private:
    // Maps row name to endpoint; the data function fills it and the test function reads it for the
    // same row.
    QHash<QString, const EndpointUrl *> m_endpoints;
};

// Runs without a GUI application. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
