// The upload of a recording for analysis against the stand-in service.

#include "RequestTestSupport.h"

#include "NetWork/HttpDataManager.h"
#include "NetWork/HttpUserManage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace reqtest;

namespace {
// Endpoint path for the upload; fault injection, request counts and the last recorded request
// below are all looked up by this path.
const char *const kUpload = "/sleep/dataInfo/uploadAndAnalysis";

// Succeeds only when the file opens for writing and every byte is written, so a short write counts
// as failure and the row stops at the QVERIFY around it.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Returns an empty array when the file cannot be opened, so a later comparison against expected
// content fails rather than crashes.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries of a zip archive in order: name -> content.
QList<QPair<QString, QByteArray>> zipEntries(const QByteArray &bytes)
{
    QList<QPair<QString, QByteArray>> out;
    // QBuffer needs a pointer to a non-const array, so it reads a copy and leaves the caller's
    // bytes alone; an archive that won't open gives an empty list, which then fails the name
    // comparison.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    // Walks the entries in archive order, so the caller can compare names as an ordered list and
    // take entry 0 as the NN data and entry 1 as the BP data.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        out.append({zip.getCurrentFileName(), file.readAll()});
        file.close();
    }
    return out;
}
} // namespace

class TestUploadRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void upload_data();
    void upload();

private:
    Fixture fx;
    QString patientId;
};

// Starts the service and signs in the ordinary demo account, then asks for patients (20 per page,
// page 1, empty filter) and keeps the first patient's id.
void TestUploadRequest::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    auto *patients = new HttpUserManage;
    QSignalSpy spy(patients, &HttpUserManage::signal_queryPatientInfoListFinish);
    patients->queryPatientInfoList(20, 1, QString());
    QVERIFY(spy.wait(5000));
    // The patient list is the fourth argument (index 3) of the finished signal; an empty list
    // stops the whole test case.
    const QList<PatientInfo> list = spy.first().at(3).value<QList<PatientInfo>>();
    QVERIFY(!list.isEmpty());
    patientId = list.first().getPatientId();
}

// Each row starts from a reset fixture with language "zh"; the row switches to "tw" just before
// uploading, so the "tw" expected in the request shows that the language in force at upload time
// is sent.
void TestUploadRequest::init()
{
    fx.reset();
    fx.appState.setLanguageCode(QStringLiteral("zh"));
}

void TestUploadRequest::cleanup()
{
    // A reply that never ends was stopped by the client, early.
    QVERIFY(fx.streamsStopped());
}

// A row fixes the NN file name, the companion files present, the archive setup, the period
// direction, the fault on the endpoint, whether tokens expire first, the expected status (12 in
// every row the service accepts, 11 in every other), and the archive name and entries the service
// should receive.
void TestUploadRequest::upload_data()
{
    QTest::addColumn<QString>("nnName");      // the NN-interval file's name
    QTest::addColumn<QString>("files");       // which files exist: "nn+bp", "nn", "bp", "none"
    QTest::addColumn<QString>("zipSetup");    // "": zip it; "named": the record names a zip;
                                              // "named-missing"; "blocked": the zip cannot be made;
                                              // "earlier": an earlier archive lies there
    QTest::addColumn<QString>("period");      // "good" or "backwards"
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("expireToken");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("zipName");     // the archive sent ("" : nothing sent)
    QTest::addColumn<QStringList>("entries");

    const QString rec = QStringLiteral("20260101220000-20260102060000");
    const QStringList recEntries{rec + ".nn", rec + ".bp"};
    QTest::newRow("full upload") << rec + ".nn" << "nn+bp" << "" << "good" << NoFault << false << 12
                                 << rec + ".zip" << recEntries;
    // The base name is the text before the first dot, so "a.b.nn" gives the archive "a.zip" and
    // the companion "a.bp", while the NN entry keeps its full name "a.b.nn".
    QTest::newRow("two dots in the name") << "a.b.nn" << "nn+bp" << "" << "good" << NoFault << false << 12
                                          << "a.zip" << QStringList{"a.b.nn", "a.bp"};
    // Zipped and sent; the service wants an ".nn" entry and refuses it.
    QTest::newRow("name without a dot") << "rec" << "nn+bp" << "" << "good" << NoFault << false << 11
                                        << "rec.zip" << QStringList{"rec", "rec.bp"};
    // A non-Latin name must reach the multipart filename and the archive entries unchanged.
    QTest::newRow("chinese name") << QStringLiteral("记录.nn") << "nn+bp" << "" << "good" << NoFault << false << 12
                                  << QStringLiteral("记录.zip") << QStringList{QStringLiteral("记录.nn"), QStringLiteral("记录.bp")};
    // Expiring every token first means the row must see the upload renewed and sent a second time
    // with the file; the final check counts 2 requests to the endpoint.
    QTest::newRow("token expired: renewed, sent again with the file")
        << rec + ".nn" << "nn+bp" << "" << "good" << NoFault << true << 12 << rec + ".zip" << recEntries;
    // With "none" no loose files exist, so what is sent is the prebuilt archive the record names,
    // with its single entry "given.nn".
    QTest::newRow("zip named by the record") << rec + ".nn" << "none" << "named" << "good" << NoFault << false << 12
                                             << "given.zip" << QStringList{"given.nn"};
    QTest::newRow("earlier archive replaced") << rec + ".nn" << "nn+bp" << "earlier" << "good" << NoFault << false << 12
                                              << rec + ".zip" << recEntries;
    // Rows with an empty archive name expect no request at all and, unless an earlier archive was
    // placed, no archive left on disk.
    QTest::newRow(".bp file missing") << rec + ".nn" << "nn" << "" << "good" << NoFault << false << 11 << "" << QStringList();
    QTest::newRow(".bp missing, earlier archive kept") << rec + ".nn" << "nn" << "earlier" << "good" << NoFault << false << 11
                                                       << "" << QStringList();
    QTest::newRow("NN file missing") << rec + ".nn" << "bp" << "" << "good" << NoFault << false << 11 << "" << QStringList();
    // "blocked" makes "<base>.zip.part" a directory, so the archive cannot be built there and
    // nothing is sent.
    QTest::newRow("zip cannot be made") << rec + ".nn" << "nn+bp" << "blocked" << "good" << NoFault << false << 11
                                        << "" << QStringList();
    QTest::newRow("named zip missing") << rec + ".nn" << "none" << "named-missing" << "good" << NoFault << false << 11
                                       << "" << QStringList();
    // In "backwards" the end time (21:00) comes before the start (22:10); the archive is still
    // built and sent, and the service refuses it.
    QTest::newRow("refused: analysis end before start") << rec + ".nn" << "nn+bp" << "" << "backwards" << NoFault << false
                                                        << 11 << rec + ".zip" << recEntries;
    QTest::newRow("refused: status 500") << rec + ".nn" << "nn+bp" << "" << "good" << Refused500 << false << 11
                                         << rec + ".zip" << recEntries;
    QTest::newRow("reply without status") << rec + ".nn" << "nn+bp" << "" << "good" << NoStatus << false << 11
                                          << rec + ".zip" << recEntries;
    QTest::newRow("reply not json") << rec + ".nn" << "nn+bp" << "" << "good" << NotJson << false << 11
                                    << rec + ".zip" << recEntries;
    QTest::newRow("http 500") << rec + ".nn" << "nn+bp" << "" << "good" << Http500 << false << 11
                              << rec + ".zip" << recEntries;
    // For this row the client's time-outs are shortened (Fixture::kTimeoutMs) so the failure
    // arrives within the wait.
    QTest::newRow("time-out") << rec + ".nn" << "nn+bp" << "" << "good" << TimedOut << false << 11
                              << rec + ".zip" << recEntries;
    QTest::newRow("trickling answer") << rec + ".nn" << "nn+bp" << "" << "good" << Trickling << false << 11
                                      << rec + ".zip" << recEntries;
    // This reply never ends; cleanup then checks that the client stopped the stream early.
    QTest::newRow("endless answer") << rec + ".nn" << "nn+bp" << "" << "good" << EndlessJson << false << 11
                                    << rec + ".zip" << recEntries;
}

// Builds the files in a temporary folder and fills an EcgData record, then uploads it and checks
// the one status signal, the request's self-deletion, the archive on disk, and every field and
// file the service received.
void TestUploadRequest::upload()
{
    QFETCH(QString, nnName);
    QFETCH(QString, files);
    QFETCH(QString, zipSetup);
    QFETCH(QString, period);
    QFETCH(FaultKind, fault);
    QFETCH(bool, expireToken);
    QFETCH(int, status);
    QFETCH(QString, zipName);
    QFETCH(QStringList, entries);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString dir = folder.path();
    // For example "rec" (no dot) stays "rec", and the companion becomes "rec.bp".
    const QString base = nnName.split(QLatin1Char('.')).first();
    const QString nnPath = dir + QLatin1Char('/') + nnName;
    const QByteArray nnContent = "0.812\t812\n1.640\t828\n";
    const QByteArray bpContent = "120 80 70\n118 79 71\n";
    if (files.contains(QLatin1String("nn")))
        QVERIFY(writeFile(nnPath, nnContent));
    if (files.contains(QLatin1String("bp")))
        QVERIFY(writeFile(dir + QLatin1Char('/') + base + QStringLiteral(".bp"), bpContent));
    // The built archive is expected beside the NN file as "<base>.zip"; rows where nothing is sent
    // check that it is absent.
    const QString zipPath = dir + QLatin1Char('/') + base + QStringLiteral(".zip");
    if (zipSetup == QLatin1String("earlier"))
        QVERIFY(writeFile(zipPath, "earlier archive"));
    // The earlier archive's content is a marker string, so later checks can tell whether it was
    // replaced.
    if (zipSetup == QLatin1String("blocked"))
        QVERIFY(QDir().mkpath(zipPath + QStringLiteral(".part/x")));   // a folder where the archive is built

    EcgData ecg;
    // The data tag makes each row's id unique; the signal must return that same id as its first
    // argument.
    ecg.setUniqureId(QStringLiteral("uid-%1").arg(QTest::currentDataTag()));
    ecg.setNnFilePath(nnPath);
    ecg.setDeviceNo(QStringLiteral("302101"));
    ecg.setPatientId(patientId);
    ecg.setExtractTime(QStringLiteral("2026-01-02 08:00:00"));
    ecg.setAnalyzeSTime(QStringLiteral("2026-01-01 22:10:00"));
    ecg.setAnalyzeETime(period == QLatin1String("good") ? QStringLiteral("2026-01-02 05:50:00")
                                                        : QStringLiteral("2026-01-01 21:00:00"));
    ecg.setHardDataDq(QStringLiteral("87"));
    QByteArray namedZip;
    // Both "named" setups point the record at given.zip, but only "named" writes that file;
    // "named-missing" leaves the path empty on disk.
    if (zipSetup.startsWith(QLatin1String("named"))) {
        const QString given = dir + QStringLiteral("/given.zip");
        if (zipSetup == QLatin1String("named")) {
            QByteArray bytes;
            {
                QBuffer buffer(&bytes);
                QuaZip zip(&buffer);
                QVERIFY(zip.open(QuaZip::mdCreate));
                QuaZipFile entry(&zip);
                QVERIFY(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("given.nn"))));
                entry.write(nnContent);
                entry.close();
                zip.close();
            }
            QVERIFY(writeFile(given, bytes));
            namedZip = bytes;
        }
        ecg.setNnZipPath(given);
    }
    fx.appState.setLanguageCode(QStringLiteral("tw"));
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    if (expireToken)
        fx.server->expireAllTokens();
    fx.inject(kUpload, fault);
    // Requests made during setup are dropped, so countTo and last see only this row's upload.
    fx.server->clearRequests();

    // The QPointer turns null once the request object deletes itself; QTRY_VERIFY below waits for
    // that.
    QPointer<HttpDataManager> request = new HttpDataManager;
    QSignalSpy spy(request.data(), &HttpDataManager::signal_updateUploadState);
    request->uploadEcgFile(ecg);
    QCOMPARE(spy.count(), 0);   // answered from the event loop, after the call returned
    // The 15 s wait covers the slow rows: the time-out row and the trickling and endless replies.
    QVERIFY(waitOnce(spy, 15000));
    QCOMPARE(spy.first().at(0).toString(), ecg.getUniqureId());
    QCOMPARE(spy.first().at(1).toInt(), status);
    QTRY_VERIFY(request.isNull());

    // Never a half-built archive; an earlier one stays unless a new one took its place.
    QVERIFY(!QFileInfo(zipPath + QStringLiteral(".part")).isFile());
    // When an earlier archive existed and nothing was sent, its marker content must be untouched.
    if (zipSetup == QLatin1String("earlier") && zipName.isEmpty())
        QCOMPARE(readFile(zipPath), QByteArray("earlier archive"));
    // Rows that send nothing end here, after checking that no request reached the endpoint.
    if (zipName.isEmpty()) {
        QCOMPARE(fx.countTo(kUpload), 0);
        if (zipSetup != QLatin1String("earlier"))
            QVERIFY(!QFile::exists(zipPath));
        return;
    }

    // Only the last recorded upload is inspected; in the expired-token row that is the resent
    // request.
    const standin::RecordedRequest sent = fx.last(kUpload);
    // The comparison is ordered, so the field order counts as well, with the file part last.
    QCOMPARE(multipartNames(sent.body),
             (QStringList{"accountName", "testStartTime", "testEndTime", "deviceCode", "patientId", "fetchTime",
                          "analysisStartTime", "analysisEndTime", "language", "hardWareDq", "file"}));
    // A missing field reads as an empty string, so an absent field fails its comparison instead of
    // throwing.
    auto param = [&sent](const char *name) {
        auto it = sent.params.find(name);
        return it == sent.params.end() ? QString() : q(it->second);
    };
    QCOMPARE(param("accountName"), CurrentUser::getAccount());
    // Both the test and the analysis start carry the record's analysis start time, and both ends
    // carry its analysis end time.
    QCOMPARE(param("testStartTime"), ecg.getAnalyzeSTime());
    QCOMPARE(param("analysisStartTime"), ecg.getAnalyzeSTime());
    QCOMPARE(param("testEndTime"), ecg.getAnalyzeETime());
    QCOMPARE(param("analysisEndTime"), ecg.getAnalyzeETime());
    QCOMPARE(param("deviceCode"), ecg.getDeviceNo());
    QCOMPARE(param("patientId"), patientId);
    QCOMPARE(param("fetchTime"), ecg.getExtractTime());
    QCOMPARE(param("language"), QStringLiteral("tw"));
    QCOMPARE(param("hardWareDq"), QStringLiteral("87"));
    // The header must carry the token current at the end, which after a renewal is the new one.
    QCOMPARE(sent.headers.find("Authorization")->second, ("Bearer " + CurrentUser::getToken()).toStdString());

    // Exactly one file part, named "file", whose filename is the expected archive name.
    QCOMPARE(int(sent.files.size()), 1);
    const standin::FilePart &file = sent.files.front();
    QCOMPARE(q(file.name), QStringLiteral("file"));
    QCOMPARE(QString::fromUtf8(file.filename.c_str()), zipName);
    const QByteArray uploaded = QByteArray::fromStdString(file.content);
    const auto inZip = zipEntries(uploaded);
    QStringList gotNames;
    for (const auto &e : inZip)
        gotNames << e.first;
    QCOMPARE(gotNames, entries);
    // A prebuilt archive must arrive byte for byte; a built one holds the NN content, then the BP
    // content, and must also remain on disk identical to what was sent.
    if (!namedZip.isEmpty()) {
        QCOMPARE(uploaded, namedZip);
    } else {
        QCOMPARE(inZip.at(0).second, nnContent);
        QCOMPARE(inZip.at(1).second, bpContent);
        // The archive stays beside the NN-interval file, as sent.
        QCOMPARE(readFile(dir + QLatin1Char('/') + zipName), uploaded);
    }
    // The expired-token row makes two requests: the refused one and the resend.
    if (expireToken)
        QCOMPARE(fx.countTo(kUpload), 2);
}

QTEST_MAIN(TestUploadRequest)
#include "tst_uploadrequest.moc"
