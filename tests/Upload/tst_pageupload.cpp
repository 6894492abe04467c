// Upload for analysis on the recording page, against the stand-in service with injected faults and a
// private database: every outcome ends in 12 or 11 (never left uploading), generation through the
// library, results that arrive after the user paged away, parallel uploads, recordings busy in the
// viewer, re-analysis, the patient choice and the analysis times, and the whole road from a stored
// recording to the analysed report of the chosen patient.
#include "Requests/RequestTestSupport.h"

#include "DB/UsersInfoDB.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/Merge/LocalNNRecord.h"
#include "DataManagerModule/Upload/CPatientListWidget.h"
#include "DataManagerModule/Upload/CPatientListItem.h"
#include "DataManagerModule/Viewer/NewECGViewer.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "NetWork/HttpReportList.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/MyMessageBox.h"
#include "SynthEcg.h"

#include <QDateTimeEdit>
#include <QListWidget>
#include <QRadioButton>
#include <memory>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

// The current data row's value of a column, as an expression.
#define ROW(type, name) (*static_cast<type *>(QTest::qData(#name, ::qMetaTypeId<type>())))

namespace {
// Request paths that the fixture's server counts and can fault: kUploadPath takes the first upload
// of a recording, kReUploadPath the re-analysis of one already sent, and kTokenPath the token
// renewal.
const char kUploadPath[] = "/sleep/dataInfo/uploadAndAnalysis";
const char kReUploadPath[] = "/sleep/dataInfo/reUploadAndAnalysis";
const char kTokenPath[] = "/sleep/oauth/token";

// Returns true only if the file opened for writing and every byte was written. WriteOnly truncates
// an existing file, so a second call replaces the content. Most callers ignore the result unless
// they wrap it in QVERIFY.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Fault kinds of this file beyond the shared ones.
enum Extra { None = 0, TokenRefused = 100, NoBin, NoNN, NoBp };
} // namespace

// State is shared across test functions. The private database is opened once in initTestCase, so
// recordings made by earlier functions stay in it and can appear on later pages. The serial
// counter keeps every id and file name distinct for the whole run.
class TestPageUpload : public QObject
{
    Q_OBJECT

    reqtest::Fixture fixture;
    // Holds every file that the tests write. By default QTemporaryDir removes the directory when
    // the test object is destroyed.
    QTemporaryDir files;
    // Collects the text of each message box, through the answer hook set in initTestCase. init
    // empties it before every test function and data row.
    QStringList messages;
    // Only ever incremented, so the ids and base names built from it never repeat within a run.
    int serial = 0;

    // A stored recording ready for upload: a 4-minute synthetic .bin and its .bp, optionally an NN
    // file, analysis span = collection span.
    EcgData makeRecording(int status = kStatusReadyToUpload, bool withNN = true,
                          const QString &device = QStringLiteral("DEV9"))
    {
        // The serial is zero-padded to at least three digits. For example, serial 7 gives "UP007"
        // and serial 1234 gives "UP1234".
        const QString id = QStringLiteral("UP%1").arg(++serial, 3, 10, QLatin1Char('0'));
        // Ten date digits followed by the serial padded to four digits, so serial 7 gives
        // ".../20200101220007". Tests later match the service's dataName against this base name.
        const QString base = files.filePath(QStringLiteral("2020010122%1").arg(serial, 4, 10, QLatin1Char('0')));
        SynthEcg ecg(4);
        // 240 seconds matches the four-minute collection span set below, 22:00:00 to 22:04:00.
        ecg.setSeconds(240);
        ecg.addRhythm(0.5, 239.5, 0.8);
        // A write failure only warns, so the test goes on and fails later at its own checks.
        if (!ecg.writeBin(base + QStringLiteral(".bin")))
            qWarning() << "cannot write" << base;
        // The .bp file goes beside the .bin file. Removing it is the NoBp fault row.
        writeText(base + QStringLiteral(".bp"), "1 2 3\n4 5 6\n");
        EcgData d;
        d.setUniqureId(id);
        d.setDeviceNo(device);
        d.setStatus(status);
        d.setPatientName(QStringLiteral("张伟"));
        d.setPatientId(QStringLiteral("p-test"));
        d.setCollectSTime(QStringLiteral("2020-01-01 22:00:00"));
        d.setCollectETime(QStringLiteral("2020-01-01 22:04:00"));
        // The analysis span starts equal to the collection span. The analysis-time tests compare
        // their edits against these two values.
        d.setAnalyzeSTime(QStringLiteral("2020-01-01 22:00:00"));
        d.setAnalyzeETime(QStringLiteral("2020-01-01 22:04:00"));
        d.setExtractTime(QStringLiteral("2020-01-02 08:00:00"));
        d.setBinFilePath(base + QStringLiteral(".bin"));
        d.setEcgFilePath(base + QStringLiteral(".bin"));
        d.setHardDataDq(QStringLiteral("95"));
        if (withNN) {
            // Two beat lines. beatsAreNotEditedWhileUploading expects exactly these two beats in
            // the viewer.
            writeText(base + QStringLiteral(".nn"), "0.8000 0.0000 800\n1.6000 0.8000 800\n");
            d.setNnFilePath(base + QStringLiteral(".nn"));
        }
        // Stored before returning, so any page built afterwards loads it. Later changes to the
        // returned copy reach the database only through updateExtractData.
        UsersInfoDB::addExtractData(d);
        return d;
    }

    // Waits until no upload of the page is in flight.
    static bool settled(DataManagerModule &page)
    {
        // qWaitFor processes events while it polls, so replies and queued slots still run. It
        // gives up after 15000 ms and returns false, and every caller checks that result.
        return QTest::qWaitFor([&] { return page.getUploadsInFlight().isEmpty(); }, 15000);
    }

    // Checks the four places where an upload is tracked: the page's in-flight list, the
    // application-wide uploading flag, the busy registry and the record's own uploading mark. A
    // failed QVERIFY here returns only from this helper, but the failure is still recorded against
    // the calling test.
    void expectNothingInFlight(DataManagerModule &page, const QString &id)
    {
        QVERIFY(page.getUploadsInFlight().isEmpty());
        QVERIFY(!fixture.appState.isUploading());
        QVERIFY(!page.recordingsInWork().isBusy(id));
        QVERIFY(!page.recordOf(id).isUploading());
    }

private slots:
    // The order matters: the working directory moves to the build's binary directory, the
    // fixture's server starts, the database opens, and then the ordinary demo account signs in.
    void initTestCase()
    {
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        QVERIFY(files.isValid());
        QVERIFY(fixture.start());
        QVERIFY(UsersInfoDB::initDataBase());
        QVERIFY(fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
        // Every message box records its text and is answered Ok at once, so no dialog blocks the
        // run.
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
    }
    // Runs before each test function and each data row, resetting what a previous row may have
    // changed.
    void init()
    {
        messages.clear();
        fixture.server->clearFaults();
        fixture.server->clearRequests();
        // Restores the normal timeouts, because the timed-out row shortens them to
        // Fixture::kTimeoutMs.
        HttpClient::setDefaultTimeouts(5000, 10000);
    }
    // Removes both hooks before the database closes, so that nothing set by the tests outlives the
    // run.
    void cleanupTestCase()
    {
        MyMessageBox::setAnswerHook({});
        DataManagerModule::setPatientChooser({});
        UsersInfoDB::closeDataBase();
    }

    // Columns: the fault to set up, the expected final status, and whether any upload request
    // reaches the server. The three missing-file rows fail before a request is made.
    void everyOutcomeEndsIn12Or11_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("accepted") << int(reqtest::NoFault) << 12 << true;
        QTest::newRow("http 500") << int(reqtest::Http500) << 11 << true;
        QTest::newRow("not json") << int(reqtest::NotJson) << 11 << true;
        QTest::newRow("status 500 in json") << int(reqtest::Refused500) << 11 << true;
        QTest::newRow("no status in json") << int(reqtest::NoStatus) << 11 << true;
        QTest::newRow("connection dropped") << int(reqtest::Dropped) << 11 << true;
        QTest::newRow("no answer in time") << int(reqtest::TimedOut) << 11 << true;
        QTest::newRow("token renewal refused") << int(TokenRefused) << 11 << true;
        QTest::newRow("bin missing, nn to make") << int(NoBin) << 11 << false;
        QTest::newRow("nn missing") << int(NoNN) << 11 << false;
        QTest::newRow("bp missing") << int(NoBp) << 11 << false;
    }
    void everyOutcomeEndsIn12Or11()
    {
        QFETCH(int, fault);
        QFETCH(int, status);
        const EcgData r = makeRecording();
        // chopped(4) drops ".bin" and leaves the base path, for example ".../20200101220007".
        const QString base = r.getBinFilePath().chopped(4);
        // A leftover .qrs file. The accepted row checks below that the upload removed it.
        writeText(base + QStringLiteral(".qrs"), "leftover");
        // With the .bin file gone, the NN file has to be generated from a recording that does not
        // exist.
        if (fault == NoBin) {   // the NN-interval file is to be made from the missing recording
            QFile::remove(r.getBinFilePath());
            QFile::remove(r.getNnFilePath());
        }
        else if (fault == NoNN)
            QFile::remove(r.getNnFilePath());
        else if (fault == NoBp)
            QFile::remove(base + QStringLiteral(".bp"));
        else if (fault == TokenRefused) {
            // Expires every token and makes renewal answer 401 invalid_grant, so the upload cannot
            // get a fresh token.
            fixture.server->expireAllTokens();
            fixture.server->injectFault(kTokenPath, reqtest::httpStatus(401, "{\"error\":\"invalid_grant\"}"));
        } else if (fault == reqtest::TimedOut) {
            // Sets both client timeouts to the fixture's limit, so the client gives up before the
            // slow reply arrives.
            HttpClient::setDefaultTimeouts(reqtest::Fixture::kTimeoutMs, reqtest::Fixture::kTimeoutMs);
        }
        // Shared fault kinds are all below TokenRefused, the first of this file's own kinds. The
        // file's own kinds were set up above, and none of them is injected on the upload path.
        if (fault < TokenRefused)
            fixture.inject(kUploadPath, reqtest::FaultKind(fault));

        // The page is built after the files are changed and the faults are set, so its load sees
        // this state.
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(page));
        // The status is checked both in the page's map and in the database, so neither copy can be
        // left uploading.
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), status);
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), status);
        expectNothingInFlight(page, r.getUniqureId());
        // Read with ROW instead of QFETCH. A request counts as sent if at least one reached the
        // upload path.
        QCOMPARE(fixture.countTo(kUploadPath) > 0, ROW(bool, sent));
        // On acceptance: no message, the ever-success mark is set, the NN file is kept, the .zip
        // and .qrs files are gone, and the request carried the patient id and the analysis start.
        if (status == kStatusUploaded) {
            QVERIFY(messages.isEmpty());
            QVERIFY(UsersInfoDB::getExtractData(r.getUniqureId()).isEverSuccess());
            QVERIFY(QFile::exists(r.getNnFilePath()));
            QVERIFY(!QFile::exists(base + QStringLiteral(".zip")));
            QVERIFY(!QFile::exists(base + QStringLiteral(".qrs")));
            const auto sentReq = fixture.last(kUploadPath);
            QCOMPARE(sentReq.params.find("patientId")->second, std::string("p-test"));
            QCOMPARE(sentReq.params.find("analysisStartTime")->second, std::string("2020-01-01 22:00:00"));
        } else {
            // Every failing row shows exactly one message.
            QCOMPARE(messages.size(), 1);
        }
        fixture.server->clearFaults();
        // Without this wait, the late request would still be running during the next row and would
        // add to its counts.
        if (fault == reqtest::TimedOut)   // the service finishes the late request within this row
            QTest::qWait(reqtest::Fixture::kSlowMs);
        // Tokens were expired above, so later functions need a fresh sign-in.
        if (fault == TokenRefused)
            QVERIFY(fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    }

    // Uploads either from the page that added the record or from a new page that knows it only
    // from its own load.
    void addedNNFileUploadsWithoutGeneration_data()
    {
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("just added") << false;
        QTest::newRow("after a page load") << true;
    }
    void addedNNFileUploadsWithoutGeneration()
    {
        // The user's NN-interval file and its .bp, with no recording beside them.
        const QString base = files.filePath(QStringLiteral("added%1").arg(++serial));
        // Three beat lines. They are compared byte for byte after the upload.
        const QByteArray beats = "0.8000 0.0000 800\n1.6000 0.8000 800\n2.4000 0.8000 800\n";
        QVERIFY(writeText(base + QStringLiteral(".nn"), beats));
        QVERIFY(writeText(base + QStringLiteral(".bp"), "1 2 3\n"));
        LocalNNRecord::Fields f;
        f.deviceNo = QStringLiteral("ADD");
        f.nnPath = base + QStringLiteral(".nn");
        f.patientId = QStringLiteral("p-test");
        f.patientName = QStringLiteral("张伟");
        // Collection and analysis spans are both 22:00:00 to 22:10:00.
        f.collectSDate = f.analysisSDate = QStringLiteral("2020-01-01 22:00:00");
        f.collectEDate = f.analysisEDate = QStringLiteral("2020-01-01 22:10:00");
        EcgData r;
        // build must report Ok and fill r, or the rest of the function would upload an empty
        // record.
        QCOMPARE(int(LocalNNRecord::build(f, 1000 + serial, &r)), int(LocalNNRecord::Ok));

        // Held through a unique_ptr so that the reload row can replace the page with a new one.
        std::unique_ptr<DataManagerModule> page(new DataManagerModule);
        page->slot_addLocalNNToListView(r);
        // In the reload row, the upload can only succeed if the added record outlived the page
        // that added it.
        if (ROW(bool, reloaded))
            page.reset(new DataManagerModule);
        page->slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(*page));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char(';'))));
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploaded);
        // One request: a record with an NN file and no recording is sent once, with no generation
        // step before it.
        QCOMPARE(fixture.countTo(kUploadPath), 1);
        // Sent as it was typed in: nothing was generated over it, and the archive is gone.
        QFile nn(base + QStringLiteral(".nn"));
        QVERIFY(nn.open(QIODevice::ReadOnly));
        QCOMPARE(nn.readAll(), beats);
        QVERIFY(!QFile::exists(base + QStringLiteral(".zip")));
        expectNothingInFlight(*page, r.getUniqureId());
    }

    void generationThenUpload()
    {
        // No NN file, so the upload has to generate one first.
        const EcgData r = makeRecording(kStatusReadyToUpload, false);
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        // These three checks run right after the call returns. The uploading status, the
        // application flag and the Upload work are therefore all set before generation or the
        // transfer finishes.
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), kStatusUploading);
        QVERIFY(fixture.appState.isUploading());
        QCOMPARE(page.recordingsInWork().workOf(r.getUniqureId()), RecordingsInWork::Upload);
        QVERIFY(settled(page));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char(';'))));
        const EcgData stored = UsersInfoDB::getExtractData(r.getUniqureId());
        QCOMPARE(stored.getStatus(), kStatusUploaded);
        // The generated NN file path is stored and points to an existing file.
        QVERIFY(QFileInfo(stored.getNnFilePath()).isFile());
        QCOMPARE(fixture.countTo(kUploadPath), 1);
        expectNothingInFlight(page, r.getUniqureId());
    }

    void failedGenerationGoesBackToReady()
    {
        // Starts from the upload-failed status with no NN file, so generation is attempted.
        EcgData r = makeRecording(kStatusUploadFailed, false);
        // A header whose rate code names no known rate: the library refuses the recording.
        QByteArray header(64, '\0');
        header[9] = char(77);
        QVERIFY(writeText(r.getBinFilePath(), header + QByteArray(4000, 'x')));
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(page));
        // Exactly one message, and it is the generation-failure text.
        QCOMPARE(messages, QStringList{QObject::tr("generate nn failure")});
        // The status ends at ready to upload, not at the failed status it started from.
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusReadyToUpload);
        QCOMPARE(fixture.countTo(kUploadPath), 0);
        expectNothingInFlight(page, r.getUniqureId());
    }

    void resultAfterPagingAwayIsStored()
    {
        const EcgData r = makeRecording();
        DataManagerModule page;
        // Delays the answer by 600 ms, so the page is reloaded while the request is still open.
        fixture.server->injectFault(kUploadPath, reqtest::delayed(600));
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        // Newer recordings push it off the loaded page while the transfer runs.
        for (int i = 0; i <= page.getPageSize(); ++i)
            makeRecording(kStatusExtracted);
        page.loadCurrentPage();
        // The record is gone from the page, but the application still counts an upload in
        // progress.
        QVERIFY(!page.getEcgDataMap().contains(r.getUniqureId()));
        QVERIFY(fixture.appState.isUploading());
        QVERIFY(settled(page));
        // The late result still reaches the database, although the page no longer holds the row.
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploaded);
        expectNothingInFlight(page, r.getUniqureId());
    }

    void parallelUploadsClearTheFlagWithTheLast()
    {
        EcgData a = makeRecording();
        EcgData b = makeRecording();
        DataManagerModule page;
        // Ticks each row, marking it for the batch sent by slot_uploadAnalysis.
        page.slot_checkStatusChanged(false, true, a.getUniqureId());
        page.slot_checkStatusChanged(false, true, b.getUniqureId());
        // The first request sent answers late.
        fixture.server->injectFault(kUploadPath, reqtest::delayed(800));
        page.slot_uploadAnalysis();
        // Both requests are in flight right after the batch call. The count then drops to one
        // while the delayed request is still open.
        QCOMPARE(page.getUploadsInFlight().size(), 2);
        QTRY_COMPARE(page.getUploadsInFlight().size(), 1);
        // With one upload still running, the application flag stays set. It is cleared only when
        // the last upload ends.
        QVERIFY(fixture.appState.isUploading());
        QVERIFY(settled(page));
        QVERIFY(!fixture.appState.isUploading());
        for (const EcgData &r : {a, b})
            QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploaded);
    }

    void batchRefusalsChangeNothing_data()
    {
        // Columns: the status of the second row, its patient name (empty for no patient), and the
        // expected first line of the refusal.
        QTest::addColumn<int>("otherStatus");
        QTest::addColumn<QString>("otherPatient");
        QTest::addColumn<QString>("message");
        QTest::newRow("one without patient") << 7 << "" << QObject::tr("unselectedUser");
        QTest::newRow("one uploaded") << 12 << "Li" << QObject::tr("uploadedecg");
        const QString incomplete = QObject::tr("The copy of this recording is incomplete, so it cannot be uploaded.");
        QTest::newRow("one copy failed, patient chosen") << 8 << "Li" << incomplete;
        QTest::newRow("one copy failed, no patient") << 8 << "" << incomplete;
    }
    void batchRefusalsChangeNothing()
    {
        const EcgData ready = makeRecording();
        // The device "REFUSED7" lets the refusal's second line be matched to this row.
        EcgData other = makeRecording(ROW(int, otherStatus), true, QStringLiteral("REFUSED7"));
        // In the rows with no patient, this sets an empty name.
        other.setPatientName(ROW(QString, otherPatient));
        UsersInfoDB::updateExtractData(other);
        DataManagerModule page;
        page.slot_checkStatusChanged(false, true, ready.getUniqureId());
        page.slot_checkStatusChanged(false, true, other.getUniqureId());
        page.slot_uploadAnalysis();
        // One message with two lines: the reason, then the device and collection start of the row
        // that stopped the batch.
        QCOMPARE(messages.size(), 1);
        // The refusal says which row stopped the batch, and only that one.
        const QStringList lines = messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), ROW(QString, message));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).contains(QLatin1String("REFUSED7")) && lines.at(1).contains(other.getCollectSTime()),
                 qPrintable(messages.first()));
        // The whole batch is refused. The ready row keeps its status, nothing is in flight and no
        // request was sent.
        QCOMPARE(UsersInfoDB::getExtractData(ready.getUniqureId()).getStatus(), kStatusReadyToUpload);
        QVERIFY(page.getUploadsInFlight().isEmpty());
        QCOMPARE(fixture.countTo(kUploadPath), 0);
    }

    // A cut-off copy is never sent as a whole recording, even with a patient and a made NN file.
    void failedCopyIsNotUploadedAlone()
    {
        // The patient name is set and stored, so the missing patient is not the reason for the
        // refusal.
        EcgData r = makeRecording(kStatusExtractFailed);
        r.setPatientName(QStringLiteral("Li"));
        UsersInfoDB::updateExtractData(r);
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QCOMPARE(messages, QStringList{QObject::tr("The copy of this recording is incomplete, so it cannot be uploaded.")});
        // The status stays at copy-failed, and no request is made.
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusExtractFailed);
        QVERIFY(page.getUploadsInFlight().isEmpty());
        QCOMPARE(fixture.countTo(kUploadPath), 0);
    }

    // A batch that went through leaves no tick on its uploaded rows: the next batch takes the rows
    // ticked then, and is not refused for the ones sent before.
    void uploadedRowsLoseTheirTicks()
    {
        const EcgData a = makeRecording();
        const EcgData b = makeRecording();
        // Which of a and b is sent first is not fixed, so the loop below accepts either outcome
        // for each row and counts the uploaded ones.
        fixture.inject(kUploadPath, reqtest::Refused500);   // the first request sent is refused
        DataManagerModule page;
        page.slot_checkStatusChanged(false, true, a.getUniqureId());
        page.slot_checkStatusChanged(false, true, b.getUniqureId());
        page.slot_uploadAnalysis();
        QVERIFY(settled(page));
        int uploaded = 0;
        for (const EcgData &r : {a, b}) {
            const EcgData now = page.getEcgDataMap().value(r.getUniqureId());
            QVERIFY(now.getStatus() == kStatusUploaded || now.getStatus() == kStatusUploadFailed);
            // Uploaded: no tick; refused: still ticked, ready to be sent again.
            QCOMPARE(now.isChecked(), now.getStatus() == kStatusUploadFailed);
            // The bool adds as 0 or 1.
            uploaded += now.getStatus() == kStatusUploaded;
        }
        QCOMPARE(uploaded, 1);
        messages.clear();
        const EcgData c = makeRecording();
        // Reloads the page so that c is on it before its row is ticked.
        page.loadCurrentPage();
        page.slot_checkStatusChanged(false, true, c.getUniqureId());
        page.slot_uploadAnalysis();
        QVERIFY(settled(page));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char(';'))));
        QCOMPARE(UsersInfoDB::getExtractData(c.getUniqureId()).getStatus(), kStatusUploaded);
        // Three requests in all, two from the first batch and one from the second, so the second
        // batch sent only c.
        QCOMPARE(fixture.countTo(kUploadPath), 3);
    }

    // A refusal of the service is told with the recording's name and the service's own reason, as
    // plain text.
    void refusalSaysWhy_data()
    {
        // The row with no patient id gets the service's own reply, and its reason is "invalid
        // patientId". The markup row expects the reason unchanged, tags included.
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<QString>("reply");     // injected reply; empty: the service's own answer
        QTest::addColumn<QString>("reason");    // expected in the message; empty: no reason line
        QTest::newRow("no patient id") << "" << "" << "invalid patientId";
        QTest::newRow("markup in the reason") << "p-test" << "{\"status\":403,\"msg\":\"<b>quota</b> used up\"}"
                                              << "<b>quota</b> used up";
        QTest::newRow("no reason given") << "p-test" << "{\"status\":500}" << "";
        QTest::newRow("transfer failed") << "p-test" << "http 500" << "";
    }
    void refusalSaysWhy()
    {
        QFETCH(QString, reply);
        QFETCH(QString, reason);
        // The device "MV7" builds the name checked below.
        EcgData r = makeRecording(kStatusReadyToUpload, true, QStringLiteral("MV7"));
        r.setPatientId(ROW(QString, patientId));
        UsersInfoDB::updateExtractData(r);
        // "http 500" marks a transport fault, not a reply body to inject.
        if (reply == QLatin1String("http 500"))
            fixture.inject(kUploadPath, reqtest::Http500);
        else if (!reply.isEmpty())
            fixture.server->injectFault(kUploadPath, reqtest::reply(reply.toStdString()));
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(page));
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploadFailed);
        QCOMPARE(messages.size(), 1);
        // The name is the device, the collection start and the patient name in brackets.
        const QString name = QStringLiteral("MV7 2020-01-01 22:00:00 (张伟)");
        QCOMPARE(messages.first().split(QLatin1Char('\n')).first(), DataManagerModule::tr("The upload of %1 failed.").arg(name));
        // With no reason, the message is a single line. Otherwise everything after the first
        // newline must be the reason line.
        if (reason.isEmpty())
            QVERIFY2(!messages.first().contains(QLatin1Char('\n')), qPrintable(messages.first()));
        else
            QCOMPARE(messages.first().section(QLatin1Char('\n'), 1), DataManagerModule::tr("The service answered: %1").arg(reason));
    }

    void recordingBusyInTheViewerIsNotUploaded()
    {
        const EcgData a = makeRecording();
        const EcgData b = makeRecording();
        DataManagerModule page;
        // begin must accept the Generation work, so that a is busy before either upload attempt.
        QVERIFY(page.recordingsInWork().begin(a.getUniqureId(), RecordingsInWork::Generation));
        page.slot_uploadEcgAnalysis(a.getUniqureId());
        // The single upload of a busy recording is refused with one message, and its status is
        // left at ready.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(page.getEcgDataMap().value(a.getUniqureId()).getStatus(), kStatusReadyToUpload);
        // In a batch the busy one is left as it is, the others go.
        messages.clear();
        page.slot_checkStatusChanged(false, true, a.getUniqureId());
        page.slot_checkStatusChanged(false, true, b.getUniqureId());
        page.slot_uploadAnalysis();
        QVERIFY(settled(page));
        // One message, for the busy row. b is uploaded while a keeps its status and its Generation
        // work.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(UsersInfoDB::getExtractData(a.getUniqureId()).getStatus(), kStatusReadyToUpload);
        QCOMPARE(UsersInfoDB::getExtractData(b.getUniqureId()).getStatus(), kStatusUploaded);
        QCOMPARE(page.recordingsInWork().workOf(a.getUniqureId()), RecordingsInWork::Generation);
        // Ends the work begun above, so a is no longer busy in the page's registry.
        page.recordingsInWork().end(a.getUniqureId(), RecordingsInWork::Generation);
    }

    void editedNNFileIsNoLongerUploaded()
    {
        EcgData r = makeRecording(kStatusUploaded);
        r.setEverSuccess(true);
        // A non-empty zip path, so clearing it is visible below.
        r.setNnZipPath(QStringLiteral("/gone.zip"));
        UsersInfoDB::updateExtractData(r);
        QVERIFY(UsersInfoDB::getExtractData(r.getUniqureId()).isEverSuccess());
        DataManagerModule page;
        // Re-uploading with a new NN file resets the status to ready, drops the ever-success mark
        // and clears the zip path.
        page.slot_againUpload(r.getUniqureId(), r.getNnFilePath());
        const EcgData stored = UsersInfoDB::getExtractData(r.getUniqureId());
        QCOMPARE(stored.getStatus(), kStatusReadyToUpload);
        QVERIFY(!stored.isEverSuccess());
        QVERIFY(stored.getNnZipPath().isEmpty());
        // A change of the analysis span then keeps it ready instead of asking for re-analysis.
        page.slot_updateAnalysisTime(r.getUniqureId(), QStringLiteral("2020-01-01 22:00:30"), true);
        // Contrast with analysisTimeOnThePage, where the same change to an ever-successful upload
        // changes the status.
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusReadyToUpload);
    }

    void busyRecordingKeepsItsAnalysisTimes()
    {
        const EcgData r = makeRecording();
        DataManagerModule page;
        // The delay keeps the upload in flight while the analysis time is edited.
        fixture.server->injectFault(kUploadPath, reqtest::delayed(800));
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        // The span being sent is not changed under the upload.
        page.slot_updateAnalysisTime(r.getUniqureId(), QStringLiteral("2020-01-01 22:00:30"), true);
        // Refused with the busy message, and the page's copy keeps its start.
        QCOMPARE(messages, QStringList{QObject::tr("The recording is busy, please try again when its work has finished")});
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getAnalyzeSTime(), QStringLiteral("2020-01-01 22:00:00"));
        QVERIFY(settled(page));
        const EcgData stored = UsersInfoDB::getExtractData(r.getUniqureId());
        // The upload completes with the span that was being sent when it started.
        QCOMPARE(stored.getStatus(), kStatusUploaded);
        QCOMPARE(stored.getAnalyzeSTime(), QStringLiteral("2020-01-01 22:00:00"));
    }

    void beatsAreNotEditedWhileUploading()
    {
        const EcgData r = makeRecording();
        DataManagerModule page;
        page.slot_showECGWidget(r.getUniqureId());
        NewECGViewer *viewer = page.ecgViewer();
        QVERIFY(viewer);
        viewer->slot_showRRBtnClicked();
        // The two beats come from the NN file written by makeRecording.
        QCOMPARE(viewer->beats().size(), 2);
        fixture.server->injectFault(kUploadPath, reqtest::delayed(800));
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QFile nn(r.getNnFilePath());
        QVERIFY(nn.open(QIODevice::ReadOnly));
        // The file's content before the edit attempt, for comparison afterwards.
        const QByteArray before = nn.readAll();
        nn.close();
        // Switches the viewer to delete mode, so a click on a beat would remove it.
        viewer->form()->radioButtonDel->click();
        QCustomPlot *plot = viewer->form()->customPlot;
        QCPGraph *beats = nullptr;
        for (int i = 0; i < plot->graphCount(); ++i)
            beats = plot->graph(i)->name() == QLatin1String("NNGraph") ? plot->graph(i) : beats;
        QVERIFY(beats);
        // A click on point 0 in delete mode would remove the first beat. During the upload it is
        // refused and the file is unchanged.
        viewer->slot_graphClicked(beats, 0);
        QCOMPARE(messages, QStringList{QObject::tr("The recording is being uploaded, please try again when the upload "
                                                   "has finished")});
        QVERIFY(nn.open(QIODevice::ReadOnly));
        QCOMPARE(nn.readAll(), before);
        nn.close();
        // The file sent stays the uploaded one: nothing offers it for upload again.
        QVERIFY(settled(page));
        // The extra 200 ms gives any late signal time to arrive before the final status is
        // checked.
        QTest::qWait(200);
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploaded);
        QVERIFY(UsersInfoDB::getExtractData(r.getUniqureId()).isEverSuccess());
        page.closeEcgViewer();
    }

    void editorShowsTheStoredAnalysisEnd_data()
    {
        // Columns: which cell opens the editor, and the date-time the editor shows.
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<QString>("shown");
        // The list sends 22:01:00; the stored span is 22:00:00 to 22:03:00.
        QTest::newRow("start cell") << true << "2020-01-01 22:01:00";
        QTest::newRow("end cell") << false << "2020-01-01 22:03:00";
    }
    void editorShowsTheStoredAnalysisEnd()
    {
        EcgData r = makeRecording();
        r.setAnalyzeETime(QStringLiteral("2020-01-01 22:03:00"));
        UsersInfoDB::updateExtractData(r);
        DataManagerModule page;
        // Passes the id, the time the list sends, the collection end, and which cell was opened.
        page.slot_showDateTimeEditWidget(r.getUniqureId(), QStringLiteral("2020-01-01 22:01:00"),
                                         r.getCollectETime(), ROW(bool, isStart));
        auto *editor = page.findChild<DateTimeEditWidget *>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // The end cell shows the stored end, 22:03:00, not the sent 22:01:00 or the collection end
        // 22:04:00.
        QCOMPARE(editor->editor()->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), ROW(QString, shown));
        editor->hide();
    }

    void analysisTimeOnThePage_data()
    {
        // Columns: the new time, start or end, the expected status, the expected stored value, and
        // the number of messages.
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("messages");
        QTest::newRow("changed start") << "2020-01-01 22:00:30" << true << 13 << "2020-01-01 22:00:30" << 0;
        QTest::newRow("same start") << "2020-01-01 22:00:00" << true << 12 << "2020-01-01 22:00:00" << 0;
        QTest::newRow("same end") << "2020-01-01 22:04:00" << false << 12 << "2020-01-01 22:04:00" << 0;
        // One second past the collection end (22:04:00) is refused with one message, and the
        // stored end stays at 22:04:00.
        QTest::newRow("end after collection") << "2020-01-01 22:04:01" << false << 12 << "2020-01-01 22:04:00" << 1;
    }
    void analysisTimeOnThePage()
    {
        QFETCH(bool, isStart);
        EcgData r = makeRecording(kStatusUploaded);
        // Ever-success is stored here, so in the changed-start row the status moves to the one the
        // data gives, while unchanged times keep it.
        r.setEverSuccess(true);
        UsersInfoDB::updateExtractData(r);
        DataManagerModule page;
        page.slot_updateAnalysisTime(r.getUniqureId(), ROW(QString, time), isStart);
        const EcgData stored = UsersInfoDB::getExtractData(r.getUniqureId());
        QCOMPARE(stored.getStatus(), ROW(int, status));
        QCOMPARE(isStart ? stored.getAnalyzeSTime() : stored.getAnalyzeETime(), ROW(QString, stored));
        QCOMPARE(messages.size(), ROW(int, messages));
    }

    void reanalysis_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << int(reqtest::NoFault) << 12;
        QTest::newRow("refused in json") << int(reqtest::Refused500) << 11;
        QTest::newRow("not json") << int(reqtest::NotJson) << 11;
        QTest::newRow("http 500") << int(reqtest::Http500) << 11;
    }
    void reanalysis()
    {
        // Uploaded for real first, so the service knows the recording.
        const EcgData r = makeRecording();
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(page));
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), kStatusUploaded);
        // A start 10 s later makes the recording re-analysable, so the next upload goes to the
        // re-upload path.
        page.slot_updateAnalysisTime(r.getUniqureId(), QStringLiteral("2020-01-01 22:00:10"), true);
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), kStatusReanalysable);
        // The fault applies only to the re-upload path, after the first upload has succeeded.
        fixture.inject(kReUploadPath, reqtest::FaultKind(ROW(int, fault)));
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), kStatusUploading);
        QFETCH(int, status);
        // QTRY_COMPARE keeps processing events and retries until the stored status matches or its
        // timeout runs out.
        QTRY_COMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), status);
        QVERIFY(!page.recordingsInWork().isBusy(r.getUniqureId()));
        // The request carries the new start, and a dataName built from the .bin base name plus
        // ".zip", for example "20200101220007.zip".
        const auto sent = fixture.last(kReUploadPath);
        QCOMPARE(sent.params.find("analysisStartTime")->second, std::string("2020-01-01 22:00:10"));
        QCOMPARE(QString::fromStdString(sent.params.find("dataName")->second),
                 QFileInfo(r.getBinFilePath()).completeBaseName() + QStringLiteral(".zip"));
    }

    void reanalysisWithoutRecordingChangesNothing()
    {
        EcgData r = makeRecording(kStatusReanalysable);
        QFile::remove(r.getBinFilePath());
        DataManagerModule page;
        page.slot_uploadEcgAnalysis(r.getUniqureId());
        // With the recording missing, one message is shown, the status stays, and no re-upload
        // request is sent.
        QCOMPARE(messages, QStringList{QObject::tr("origin data not exist")});
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusReanalysable);
        QCOMPARE(fixture.countTo(kReUploadPath), 0);
    }

    void patientChoice_data()
    {
        // Columns: the starting status, the name the chooser returns, the expected status after,
        // and the expected patient name. The blank-name row expects the name from makeRecording to
        // remain.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("patient");
        QTest::newRow("fetched") << 7 << "王芳" << 9 << "王芳";
        QTest::newRow("merged result") << 14 << "王芳" << 9 << "王芳";
        QTest::newRow("failed keeps status") << 11 << "王芳" << 11 << "王芳";
        QTest::newRow("copy failed stays failed") << 8 << "王芳" << 8 << "王芳";
        QTest::newRow("blank name assigns nothing") << 7 << "  " << 7 << "张伟";
    }
    void patientChoice()
    {
        // A stored source recording with the combined status, named in r's source list.
        EcgData source = makeRecording(kStatusCombined);
        EcgData r = makeRecording(ROW(int, status));
        // r leaves the database and comes back through slot_addLocalNNToListView, so the page
        // holds the copy that carries the source list.
        UsersInfoDB::deleteExtractData(r.getUniqureId());
        // A merged recording knows its sources while the page holds it.
        r.setCombinedSourceList({source.getUniqureId(), QStringLiteral("gone")});
        const QString chosenName = ROW(QString, chosenName);
        // The chooser returns a fixed patient with the row's name. It captures chosenName by
        // reference, and is cleared before the function ends.
        DataManagerModule::setPatientChooser([&](QWidget *) {
            PatientInfo p;
            p.setPatientId(QStringLiteral("p-chosen"));
            p.setPatientName(chosenName);
            return p;
        });
        DataManagerModule page;
        page.slot_addLocalNNToListView(r);
        // The choice is applied within this call, because the chooser is cleared right after and
        // the results are checked at once.
        page.slot_showPatientListWidget(r.getUniqureId());
        DataManagerModule::setPatientChooser({});
        QFETCH(QString, patient);
        const EcgData stored = UsersInfoDB::getExtractData(r.getUniqureId());
        QCOMPARE(stored.getStatus(), ROW(int, after));
        QCOMPARE(stored.getPatientName(), patient);
        // The source row on the page takes the same patient name, but its stored status stays
        // combined.
        QCOMPARE(page.getEcgDataMap().value(source.getUniqureId()).getPatientName(), patient);
        QCOMPARE(UsersInfoDB::getExtractData(source.getUniqureId()).getStatus(), kStatusCombined);
    }

    void wholeRoadFromStoredRecordingToReport()
    {
        // A stored recording without patient or NN-interval file, as extraction leaves it.
        EcgData r = makeRecording(kStatusExtracted, false);
        r.setPatientName(QString());
        r.setPatientId(QString());
        UsersInfoDB::updateExtractData(r);
        DataManagerModule page;
        // Filled by the picker, and used below to find the report.
        PatientInfo chosen;
        // The picker as the user works it: wait for the service's rows, press the second one, OK.
        DataManagerModule::setPatientChooser([&](QWidget *parent) {
            // A real picker, parented to the widget the page passes in. On timeout an empty
            // PatientInfo comes back, and the check on the chosen id fails.
            CPatientListWidget picker(parent);
            if (!QTest::qWaitFor([&] { return picker.form().listWidget->count() > 1; }, 5000))
                return PatientInfo();
            // Item 1 is the second row, and the wait above makes sure it exists.
            picker.slot_onItemPressed(picker.form().listWidget->item(1));
            picker.slot_okBtnClicked();
            chosen = picker.selectedPatient();
            return chosen;
        });
        page.slot_showPatientListWidget(r.getUniqureId());
        DataManagerModule::setPatientChooser({});
        QVERIFY(!chosen.getPatientId().isEmpty());
        // With a patient and an existing .bin file, choosing the patient makes the recording ready
        // to upload.
        QCOMPARE(page.getEcgDataMap().value(r.getUniqureId()).getStatus(), kStatusReadyToUpload);

        page.slot_uploadEcgAnalysis(r.getUniqureId());
        QVERIFY(settled(page));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char(';'))));
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getStatus(), kStatusUploaded);

        auto *reports = new HttpReportList;
        // The spy catches the finish signal. The checks below read argument 0 as the success flag
        // and argument 3 as the report list.
        QSignalSpy spy(reports, &HttpReportList::signal_qureryReportFinish);
        // Asks for up to 20 reports on page 1, filtered by the chosen patient's name.
        reports->queryReport(20, 1, chosen.getPatientName(), QString(), QString());
        QVERIFY(spy.wait(5000));
        QVERIFY(spy.first().at(0).toBool());
        const auto list = spy.first().at(3).value<QList<ReportData>>();
        const QString dataName = QFileInfo(r.getBinFilePath()).completeBaseName();
        bool found = false;
        // Found when a report's data name starts with the recording's base name and it names the
        // chosen patient.
        for (const ReportData &report : list)
            found = found || (report.getDataName().startsWith(dataName) && report.getPatientName() == chosen.getPatientName());
        QVERIFY2(found, qPrintable(dataName));
    }
};

// Creates the application and runs the private slots in declaration order: initTestCase first,
// init before each function and row, and cleanupTestCase last.
QTEST_MAIN(TestPageUpload)
#include "tst_pageupload.moc"
