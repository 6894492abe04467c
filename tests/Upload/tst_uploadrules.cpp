// The decisions of upload for analysis, patient choice and analysis-time editing, as tables.
#include "DataManagerModule/Upload/UploadRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The current data row's value of a column, as an expression.
#define ROW(type, name) (*static_cast<type *>(QTest::qData(#name, ::qMetaTypeId<type>())))

namespace {
// Defaults to a ticked row with patient "Li". Collection and analysis both run from 22:00:00 to
// 06:00:00 the next day, eight hours, so the row passes the three-minute rule unless a test
// shortens it.
EcgData record(const QString &id, int status, const QString &patient = QStringLiteral("Li"),
               bool checked = true, const QString &nn = QString())
{
    EcgData d;
    d.setUniqureId(id);
    d.setStatus(status);
    d.setPatientName(patient);
    d.setChecked(checked);
    d.setNnFilePath(nn);
    d.setCollectSTime(QStringLiteral("2020-01-01 22:00:00"));
    d.setCollectETime(QStringLiteral("2020-01-02 06:00:00"));
    d.setAnalyzeSTime(QStringLiteral("2020-01-01 22:00:00"));
    d.setAnalyzeETime(QStringLiteral("2020-01-02 06:00:00"));
    return d;
}
} // namespace

using namespace UploadRules;

class TestUploadRules : public QObject
{
    Q_OBJECT
private slots:
    void threeMinuteRule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("enough");
        // The bound is inclusive: 180 s is enough, 179 s is not.
        QTest::newRow("exactly 3 min") << "2020-01-01 22:00:00" << "2020-01-01 22:03:00" << true;
        QTest::newRow("1 s short") << "2020-01-01 22:00:00" << "2020-01-01 22:02:59" << false;
        QTest::newRow("end before start") << "2020-01-01 22:03:00" << "2020-01-01 22:00:00" << false;
        // Full dates are compared, so 23:59:00 to 00:02:00 the next day counts as 3 minutes and
        // not as negative.
        QTest::newRow("over midnight") << "2020-01-01 23:59:00" << "2020-01-02 00:02:00" << true;
        QTest::newRow("empty start") << "" << "2020-01-01 22:03:00" << false;
        // A time without seconds is not read, so the check fails even though the span is an hour.
        QTest::newRow("not a time") << "2020-01-01 22:00" << "2020-01-01 23:00:00" << false;
    }
    void threeMinuteRule()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Only the analysis span varies; the status is a ready one.
        EcgData d = record(QStringLiteral("a"), kStatusReadyToUpload);
        d.setAnalyzeSTime(start);
        d.setAnalyzeETime(end);
        QCOMPARE(analysisLongEnough(d), ROW(bool, enough));
    }

    void singleUpload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("nn");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<bool>("longEnough");
        QTest::addColumn<int>("expected");
        // Short names for the two outcomes used most often in the rows.
        const int gen = int(SingleStart::Generate), tra = int(SingleStart::Transfer);
        // Going by the row names: a ready row with no NN file must generate one first (Generate),
        // while with an NN file it goes straight to Transfer.
        QTest::newRow("ready, no nn") << 9 << "" << false << true << gen;
        QTest::newRow("ready, nn") << 9 << "/x/a.nn" << false << true << tra;
        QTest::newRow("failed, nn") << 11 << "/x/a.nn" << false << true << tra;
        QTest::newRow("merged") << 14 << "" << false << true << gen;
        QTest::newRow("re-analysis") << 13 << "/x/a.nn" << false << true << int(SingleStart::Reanalyse);
        // Even re-analysis is refused for a span of 2:59.
        QTest::newRow("re-analysis too short") << 13 << "/x/a.nn" << false << false << int(SingleStart::TooShort);
        QTest::newRow("too short") << 9 << "" << false << false << int(SingleStart::TooShort);
        // The uploading flag refuses the row even when its status alone would allow an upload.
        QTest::newRow("already uploading") << 11 << "" << true << true << int(SingleStart::NotUploadable);
        QTest::newRow("status uploading") << 10 << "" << false << true << int(SingleStart::NotUploadable);
        QTest::newRow("no patient yet") << 7 << "" << false << true << int(SingleStart::NotUploadable);
        QTest::newRow("uploaded") << 12 << "" << false << true << int(SingleStart::NotUploadable);
        // A cut-off copy is refused with its own reason, whatever else holds.
        const int cut = int(SingleStart::IncompleteCopy);
        // Status 8 is refused as IncompleteCopy ahead of every other check, including the NN file
        // and the span length, as the next two rows show.
        QTest::newRow("copy failed") << 8 << "" << false << true << cut;
        QTest::newRow("copy failed, nn made") << 8 << "/x/a.nn" << false << true << cut;
        QTest::newRow("copy failed, too short") << 8 << "" << false << false << cut;
    }
    void singleUpload()
    {
        QFETCH(int, status);
        QFETCH(QString, nn);
        // The row is built unticked, so the single-upload decision must not depend on the tick.
        EcgData d = record(QStringLiteral("a"), status, QStringLiteral("Li"), false, nn);
        d.setUploading(ROW(bool, uploading));
        if (!ROW(bool, longEnough))
            d.setAnalyzeETime(QStringLiteral("2020-01-01 22:02:59"));
        QCOMPARE(int(singleStart(d)), ROW(int, expected));
    }

    void batch_data()
    {
        QTest::addColumn<QList<EcgData>>("rows");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("taking");
        QTest::addColumn<QStringList>("offending");
        // A row of status 11 whose analysis span is one second short.
        EcgData shortOne = record(QStringLiteral("c"), 11);
        shortOne.setAnalyzeETime(QStringLiteral("2020-01-01 22:02:59"));
        // A row of status 11 whose upload is already running.
        EcgData inFlight = record(QStringLiteral("b"), 11);
        inFlight.setUploading(true);
        const QStringList none;
        QTest::newRow("nothing ticked") << QList<EcgData>{record("a", 9, "Li", false)} << int(BatchPlan::NothingTicked)
                                        << none << none;
        // The rows are inserted as b, a, c, but taking lists "a", "b": the QMap yields them in key
        // order, and c is left out because it is unticked.
        QTest::newRow("ready and failed, key order")
            << QList<EcgData>{record("b", 11), record("a", 9, "Li", true, "/x/a.nn"), record("c", 9, "Li", false)}
            << int(BatchPlan::Start) << QStringList{"a", "b"} << none;
        // A ticked row with an empty patient name refuses the whole batch, even though "a" could
        // go.
        QTest::newRow("one without patient stops all")
            << QList<EcgData>{record("a", 9), record("b", 7, "")} << int(BatchPlan::NoPatient) << none
            << QStringList{"b"};
        QTest::newRow("one uploaded stops all")
            << QList<EcgData>{record("a", 9), record("b", 12)} << int(BatchPlan::AlreadyUploaded) << none
            << QStringList{"b"};
        // Every ticked row of the refusal's kind is named, not only the first; an unticked one is not.
        QTest::newRow("uploaded rows all named")
            << QList<EcgData>{record("a", 12), record("b", 9), record("c", 12), record("d", 12, "Li", false)}
            << int(BatchPlan::AlreadyUploaded) << none << QStringList{"a", "c"};
        // Row a's refusal kind decides the outcome. Only rows of that kind are named, so b and c,
        // which lack a patient, are not listed.
        QTest::newRow("first refusal decides")
            << QList<EcgData>{record("a", 12), record("b", 7, ""), record("c", 9, "")} << int(BatchPlan::AlreadyUploaded)
            << none << QStringList{"a"};
        // Ticked rows exist, but none of them is uploadable.
        QTest::newRow("all fetched only") << QList<EcgData>{record("a", 7), record("b", 7)}
                                          << int(BatchPlan::NoneUploadable) << none << none;
        // Statuses 13, 14 and 10 are ticked but silently passed over; only b, status 9, is taken.
        QTest::newRow("others passed over")
            << QList<EcgData>{record("a", 13), record("b", 9), record("c", 14), record("d", 10)} << int(BatchPlan::Start)
            << QStringList{"b"} << none;
        QTest::newRow("too short stops all") << QList<EcgData>{record("a", 9), shortOne} << int(BatchPlan::TooShort)
                                             << none << QStringList{"c"};
        // The same short span with status 7 takes no part, so its length does not stop a.
        QTest::newRow("short but not taking part") << QList<EcgData>{record("a", 9), [&] {
            EcgData s = shortOne;
            s.setStatus(7);
            return s;
        }()} << int(BatchPlan::Start) << QStringList{"a"} << none;
        // A cut-off copy stops the batch even when it has a patient.
        QTest::newRow("copy failed with a patient stops all")
            << QList<EcgData>{record("a", 9), record("b", 8)} << int(BatchPlan::IncompleteCopy) << none
            << QStringList{"b"};
        // Its reason, not "assign a patient": a patient would not make it uploadable.
        QTest::newRow("copy failed without a patient, before one without")
            << QList<EcgData>{record("a", 7, ""), record("b", 8, "")} << int(BatchPlan::IncompleteCopy) << none
            << QStringList{"b"};
        // Unticked, the cut-off copy is ignored and a goes alone.
        QTest::newRow("copy failed, not ticked") << QList<EcgData>{record("a", 9), record("b", 8, "", false)}
                                                 << int(BatchPlan::Start) << QStringList{"a"} << none;
        // The uploading flag keeps the row out, so nothing is left to send.
        QTest::newRow("in flight not sent twice") << QList<EcgData>{inFlight} << int(BatchPlan::NoneUploadable)
                                                  << none << none;
    }
    void batch()
    {
        QFETCH(QList<EcgData>, rows);
        // Keyed by unique id, as planBatch expects. A repeated id would replace the earlier row.
        QMap<QString, EcgData> map;
        for (const EcgData &r : rows)
            map.insert(r.getUniqureId(), r);
        const BatchPlan plan = planBatch(map);
        QCOMPARE(int(plan.outcome), ROW(int, outcome));
        QCOMPARE(plan.taking, ROW(QStringList, taking));
        QCOMPARE(plan.offending, ROW(QStringList, offending));
    }

    void rowNames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("name");
        // The name is the device number and the collection start, followed by the patient in
        // parentheses only when one is set.
        QTest::newRow("with patient") << "MV2024023" << "曾丹" << "MV2024023 2020-01-01 22:00:00 (曾丹)";
        QTest::newRow("without patient") << "MV2024023" << "" << "MV2024023 2020-01-01 22:00:00";
    }
    void rowNames()
    {
        EcgData d = record(QStringLiteral("a"), kStatusReadyToUpload, ROW(QString, patient));
        d.setDeviceNo(ROW(QString, device));
        QCOMPARE(rowName(d), ROW(QString, name));
    }

    void patientChosen_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("after");
        // Only statuses 7 and 14 move to 9 when a patient is chosen; every other status listed is
        // kept.
        QTest::newRow("fetched") << 7 << 9;
        QTest::newRow("copy failed stays failed") << 8 << 8;
        QTest::newRow("merged result") << 14 << 9;
        QTest::newRow("ready") << 9 << 9;
        QTest::newRow("failed") << 11 << 11;
        QTest::newRow("uploaded") << 12 << 12;
        QTest::newRow("re-analysis") << 13 << 13;
    }
    void patientChosen()
    {
        QCOMPARE(statusAfterPatientChosen(ROW(int, status)), ROW(int, after));
    }

    void analysisTime_data()
    {
        // Collection 22:00:00 to 06:00:00; analysis 23:00:00 to 05:00:00.
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("expected");
        const int ok = int(TimeCheck::Accepted), col = int(TimeCheck::OutsideCollect),
                  ana = int(TimeCheck::OutsideAnalysis), same = int(TimeCheck::Unchanged);
        // The start may be anywhere from the collection start up to, but not including, the
        // current analysis end.
        QTest::newRow("start = collection start") << true << "2020-01-01 22:00:00" << ok;
        QTest::newRow("start before collection") << true << "2020-01-01 21:59:59" << col;
        // A start equal to the analysis end leaves no span, and it is refused as OutsideCollect.
        QTest::newRow("start = analysis end") << true << "2020-01-02 05:00:00" << col;
        QTest::newRow("start = collection end") << true << "2020-01-02 06:00:00" << col;
        // Giving the stored value back is reported as Unchanged, not as Accepted.
        QTest::newRow("start unchanged") << true << "2020-01-01 23:00:00" << same;
        // An unreadable time is refused as out of range rather than accepted.
        QTest::newRow("start not a time") << true << "soon" << col;
        // The end is accepted up to the collection end inclusive, and even when it equals the
        // analysis start.
        QTest::newRow("end = collection end") << false << "2020-01-02 06:00:00" << ok;
        QTest::newRow("end = analysis start") << false << "2020-01-01 23:00:00" << ok;
        QTest::newRow("end 1 s after collection") << false << "2020-01-02 06:00:01" << ana;
        // An end outside the collection is refused as OutsideAnalysis, not OutsideCollect.
        QTest::newRow("end before collection start") << false << "2020-01-01 21:00:00" << ana;
        QTest::newRow("end unchanged") << false << "2020-01-02 05:00:00" << same;
    }
    void analysisTime()
    {
        QFETCH(bool, isStart);
        EcgData d = record(QStringLiteral("a"), kStatusUploaded);
        // The analysis span is narrowed to 23:00:00 to 05:00:00 inside the 22:00–06:00 collection,
        // matching the comment at the top of the table.
        d.setAnalyzeSTime(QStringLiteral("2020-01-01 23:00:00"));
        d.setAnalyzeETime(QStringLiteral("2020-01-02 05:00:00"));
        QCOMPARE(int(checkAnalysisTime(d, ROW(QString, time), isStart)), ROW(int, expected));
    }

    void analysisTimeStoredBroken()
    {
        // A stored span that cannot be read refuses every change instead of comparing with nothing.
        EcgData d = record(QStringLiteral("a"), kStatusReadyToUpload);
        // Clearing the collection end leaves a collection span that cannot be read.
        d.setCollectETime(QString());
        // The same in-range time is refused from both sides, each with its own reason.
        QCOMPARE(int(checkAnalysisTime(d, QStringLiteral("2020-01-01 23:00:00"), true)), int(TimeCheck::OutsideCollect));
        QCOMPARE(int(checkAnalysisTime(d, QStringLiteral("2020-01-01 23:00:00"), false)), int(TimeCheck::OutsideAnalysis));
    }

    void stateChanges()
    {
        EcgData uploaded = record(QStringLiteral("a"), kStatusUploaded);
        uploaded.setEverSuccess(true);
        // Changing the analysis time of a row that was once uploaded makes it re-analysable.
        QCOMPARE(withAnalysisTime(uploaded, QStringLiteral("2020-01-01 23:00:00"), true).getStatus(), kStatusReanalysable);
        const EcgData never = withAnalysisTime(record(QStringLiteral("b"), kStatusReadyToUpload),
                                               QStringLiteral("2020-01-02 05:00:00"), false);
        // A row never uploaded keeps its status, and only the new end time is stored.
        QCOMPARE(never.getStatus(), kStatusReadyToUpload);
        QCOMPARE(never.getAnalyzeETime(), QStringLiteral("2020-01-02 05:00:00"));

        EcgData flying = record(QStringLiteral("c"), kStatusUploading);
        flying.setUploading(true);
        const EcgData ok = withUploadResult(flying, kStatusUploaded);
        // Success sets the status, records that the row has been uploaded once, and clears the
        // uploading flag.
        QCOMPARE(ok.getStatus(), kStatusUploaded);
        QVERIFY(ok.isEverSuccess());
        QVERIFY(!ok.isUploading());
        // Sent: no longer ticked for the next batch. A failed one keeps its tick for another try.
        QVERIFY(flying.isChecked());
        QVERIFY(!ok.isChecked());
        QVERIFY(withUploadResult(flying, kStatusUploadFailed).isChecked());
        QCOMPARE(withUploadResult(flying, kStatusUploadFailed).getStatus(), kStatusUploadFailed);
        // A ready status given back as the answer is kept as it is.
        QCOMPARE(withUploadResult(flying, kStatusReadyToUpload).getStatus(), kStatusReadyToUpload);
        // An answer that is no upload outcome never leaves the recording "uploading".
        QCOMPARE(withUploadResult(flying, kStatusUploading).getStatus(), kStatusUploadFailed);
        QVERIFY(!withUploadResult(flying, kStatusUploadFailed).isEverSuccess());

        EcgData edited = ok;
        edited.setNnZipPath(QStringLiteral("/x/a.zip"));
        // Replacing the NN file resets the row to ready, clears the record of past success and
        // drops the old zip path, so the new file will be sent.
        edited = withReplacedNN(edited, QStringLiteral("/x/b.nn"));
        QCOMPARE(edited.getStatus(), kStatusReadyToUpload);
        QVERIFY(!edited.isEverSuccess());
        QVERIFY(edited.getNnZipPath().isEmpty());
        QCOMPARE(edited.getNnFilePath(), QStringLiteral("/x/b.nn"));
    }

    void missingFilesBeforeSending_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("needNN");
        QTest::addColumn<QStringList>("missing");
        // needNN true means the NN file already exists and will be sent, so only it and the .bp
        // are required.
        QTest::newRow("complete") << QStringList{"r.bin", "r.nn", "r.bp"} << true << QStringList();
        // What is sent is the NN-interval file and its .bp: the recording matters only to make the former.
        QTest::newRow("no bin, nn to send") << QStringList{"r.nn", "r.bp"} << true << QStringList();
        // When the NN file is still to be made, the recording is required instead, and the NN and
        // .bp present do not stand in for it.
        QTest::newRow("no bin, nn to make") << QStringList{"r.nn", "r.bp"} << false << QStringList{"r.bin"};
        QTest::newRow("no nn") << QStringList{"r.bin", "r.bp"} << true << QStringList{"r.nn"};
        QTest::newRow("no bp") << QStringList{"r.bin", "r.nn"} << true << QStringList{"r.bp"};
        // With only the recording present and the NN still to be made, nothing is reported, so the
        // .bp is not required yet either.
        QTest::newRow("nn still to make") << QStringList{"r.bin"} << false << QStringList();
    }
    void missingFilesBeforeSending()
    {
        // Each file named in the row is written with one byte into a fresh directory, which is
        // removed when the test ends.
        QTemporaryDir dir;
        for (const QString &name : ROW(QStringList, present)) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        EcgData d = record(QStringLiteral("a"), kStatusReadyToUpload);
        // Only the recording and NN paths are set; a missing .bp is still reported under the same
        // directory as "r.bp".
        d.setBinFilePath(dir.filePath(QStringLiteral("r.bin")));
        d.setNnFilePath(dir.filePath(QStringLiteral("r.nn")));
        // The expected paths are built in the same temporary directory, so the compare covers full
        // paths and their order.
        QStringList expected;
        for (const QString &name : ROW(QStringList, missing))
            expected << dir.filePath(name);
        QCOMPARE(missingFiles(d, ROW(bool, needNN)), expected);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUploadRules)
#include "tst_uploadrules.moc"
