// Merging recordings: the checks made before anything changes, the merged .bin and .bp byte by
// byte, and failures at every step that leave no merged file behind and the sources untouched.
#include "DataManagerModule/Merge/MergePlan.h"
#include "DataManagerModule/Merge/MergeS1.h"
#include "DataManagerModule/Merge/MergeWriter.h"
#include "MergeFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Lets a list of fixture recordings be a test data column.
Q_DECLARE_METATYPE(QList<FixtureRecording>)

namespace {

// Keeps the fixture defaults: device DEV1, extracted status and code 4.
FixtureRecording rec(const QString &id, const QString &start, const QString &end, int samples = 4)
{
    FixtureRecording r;
    r.id = id;
    r.start = start;
    r.end = end;
    r.samples = samples;
    return r;
}

// Works on a copy, so a row's change never reaches the shared base recording used by other rows.
FixtureRecording with(FixtureRecording r, const std::function<void(FixtureRecording &)> &change)
{
    change(r);
    return r;
}

// Sorted names of plain and hidden files, so a before-and-after comparison also catches a
// dot-named file left behind.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

class TestMergeRecordings : public QObject
{
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<QList<FixtureRecording>>("recordings");
        QTest::addColumn<QString>("missing");  // a file to remove after writing: "bin:<id>" or "bp:<id>"
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("order");
        const auto a = rec(QStringLiteral("a"), QStringLiteral("01:00:00"), QStringLiteral("02:00:00"));
        const auto b = rec(QStringLiteral("b"), QStringLiteral("02:30:00"), QStringLiteral("04:00:00"));
        // a ends at 02:00:00 and b starts at 02:30:00, a gap of 1800 s.
        QTest::newRow("half an hour apart") << QList<FixtureRecording>{a, b} << "" << int(MergePlan::Ok) << "a,b";
        // The plan lists ids oldest first, whatever order they were selected in.
        QTest::newRow("selected out of order: merged oldest first")
            << QList<FixtureRecording>{b, a} << "" << int(MergePlan::Ok) << "a,b";
        // Recordings from different recorders are refused before any time or file check counts.
        QTest::newRow("two recorders")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) { r.device = QStringLiteral("DEV2"); })}
            << "" << int(MergePlan::DifferentDevice) << "";
        // A patient name on one recording and none on the other is allowed; only two different
        // names are refused.
        QTest::newRow("one patient and none")
            << QList<FixtureRecording>{with(a, [](FixtureRecording &r) { r.patient = QStringLiteral("Li"); }), b}
            << "" << int(MergePlan::Ok) << "a,b";
        QTest::newRow("two patients")
            << QList<FixtureRecording>{with(a, [](FixtureRecording &r) { r.patient = QStringLiteral("Li"); }),
                                       with(b, [](FixtureRecording &r) { r.patient = QStringLiteral("Wu"); })}
            << "" << int(MergePlan::DifferentPatient) << "";
        // Status 9 is accepted along with extracted; extraction-failed and uploaded are refused.
        QTest::newRow("ready for upload (9) passes")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) { r.status = kStatusReadyToUpload; })}
            << "" << int(MergePlan::Ok) << "a,b";
        QTest::newRow("extraction failed (8)")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) { r.status = kStatusExtractFailed; })}
            << "" << int(MergePlan::WrongState) << "";
        QTest::newRow("uploaded (12)")
            << QList<FixtureRecording>{with(a, [](FixtureRecording &r) { r.status = kStatusUploaded; }), b}
            << "" << int(MergePlan::WrongState) << "";
        // A gap of exactly 3600 s passes and 3601 s fails, so the limit includes its end.
        QTest::newRow("3600 s apart")
            << QList<FixtureRecording>{a, rec(QStringLiteral("c"), QStringLiteral("03:00:00"), QStringLiteral("04:00:00"))}
            << "" << int(MergePlan::Ok) << "a,c";
        QTest::newRow("3601 s apart")
            << QList<FixtureRecording>{a, rec(QStringLiteral("c"), QStringLiteral("03:00:01"), QStringLiteral("04:00:00"))}
            << "" << int(MergePlan::GapTooLong) << "";
        // c starts a minute before a ends, so the two overlap.
        QTest::newRow("overlapping")
            << QList<FixtureRecording>{a, rec(QStringLiteral("c"), QStringLiteral("01:59:00"), QStringLiteral("03:00:00"))}
            << "" << int(MergePlan::Overlapping) << "";
        QTest::newRow("the same recording twice") << QList<FixtureRecording>{a, a} << "" << int(MergePlan::Overlapping) << "";
        // b points at a's file base, so two records sharing one .bin count as overlapping.
        QTest::newRow("two records of one file")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) {
                                           r.fileBase = QStringLiteral("20200101010000-20200101020000");
                                       })}
            << "" << int(MergePlan::Overlapping) << "";
        // A start time that does not parse is reported as an overlap, not as an error of its own.
        QTest::newRow("times that are no times")
            << QList<FixtureRecording>{a, rec(QStringLiteral("c"), QStringLiteral("xx"), QStringLiteral("04:00:00"))}
            << "" << int(MergePlan::Overlapping) << "";
        QTest::newRow(".bin missing") << QList<FixtureRecording>{a, b} << "bin:b" << int(MergePlan::FileMissing) << "";
        QTest::newRow(".bp missing") << QList<FixtureRecording>{a, b} << "bp:a" << int(MergePlan::FileMissing) << "";
        // Code 5 differs from 4 in rate, and code 0 in sample width; both give the same refusal.
        QTest::newRow("different rates")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) { r.code = 5; })} << ""
            << int(MergePlan::DifferentRates) << "";
        QTest::newRow("different widths")
            << QList<FixtureRecording>{a, with(b, [](FixtureRecording &r) { r.code = 0; })} << ""
            << int(MergePlan::DifferentRates) << "";
        // Two recordings that share code 3 are still refused, so agreeing on a code is not enough.
        QTest::newRow("unknown rate code")
            << QList<FixtureRecording>{with(a, [](FixtureRecording &r) { r.code = 3; }),
                                       with(b, [](FixtureRecording &r) { r.code = 3; })}
            << "" << int(MergePlan::DifferentRates) << "";
        // a's file base is the one the merge of a and b would get, a's start to b's end, so
        // writing the merge would overwrite an input.
        QTest::newRow("the merged name is an input's")
            << QList<FixtureRecording>{with(a, [](FixtureRecording &r) {
                                           r.fileBase = QStringLiteral("20200101010000-20200101040000");
                                       }),
                                       b}
            << "" << int(MergePlan::OutputIsInput) << "";
    }
    void checks()
    {
        QFETCH(QList<FixtureRecording>, recordings);
        QFETCH(QString, missing);
        QTemporaryDir dir;
        QList<EcgData> records;
        // All files are written before any is removed, and removal uses the same bpPathFor rule
        // the plan applies.
        for (const FixtureRecording &r : recordings)
            records << fixtureRecord(dir.path(), r);
        if (!missing.isEmpty()) {
            for (const EcgData &d : records) {
                // The id comes after the colon, and the prefix chooses between the .bin and its
                // .bp.
                if (d.getUniqureId() == missing.section(QLatin1Char(':'), 1)) {
                    const QString bin = d.getBinFilePath();
                    QVERIFY(QFile::remove(missing.startsWith(QLatin1String("bin"))
                                              ? bin
                                              : MergePlan::bpPathFor(bin)));
                }
            }
        }
        const QStringList before = filesIn(dir.path());
        MergePlan plan;
        const MergePlan::Check result = plan.check(records);
        QCOMPARE(int(result), FETCH(int, result));
        if (result == MergePlan::Ok) {
            QCOMPARE(plan.ids().join(QLatin1Char(',')), FETCH(QString, order));
            // Every row that passes uses code 4, which the plan reports as 128 Hz and two bytes a
            // sample.
            QCOMPARE(plan.rate(), 128);
            QCOMPARE(plan.width(), 2);
        } else {
            // Each refusal has some text to show.
            QVERIFY(!MergePlan::message(result).isEmpty());
        }
        // Checking touches no file.
        QCOMPARE(filesIn(dir.path()), before);
    }

    void messages()
    {
        // Both sides go through tr, so the comparison holds under any loaded translation.
        QCOMPARE(MergePlan::message(MergePlan::GapTooLong), QObject::tr("please only combine in one hour data"));
        QCOMPARE(MergePlan::message(MergePlan::WrongState), QObject::tr("only combine data in extracted status"));
        QCOMPARE(MergePlan::message(MergePlan::FileMissing), QObject::tr("selected file not exist"));
        QCOMPARE(MergePlan::message(MergePlan::DifferentDevice), QObject::tr("Plsease select common device data"));
        QCOMPARE(MergePlan::message(MergePlan::DifferentPatient), QObject::tr("Please select common user"));
    }

    void mergedFilesByteByByte()
    {
        QTemporaryDir dir;
        // Three recordings: 3 s, then a 2 s gap, 1 s, no gap, 2 s (128 Hz, two bytes a sample).
        const FixtureRecording r1 = rec(QStringLiteral("one"), QStringLiteral("01:00:00"), QStringLiteral("01:00:03"), 384);
        const FixtureRecording r2 = rec(QStringLiteral("two"), QStringLiteral("01:00:05"), QStringLiteral("01:00:06"), 128);
        const FixtureRecording r3 = rec(QStringLiteral("three"), QStringLiteral("01:00:06"), QStringLiteral("01:00:08"), 256);
        // The records are given out of order; the plan sorts them, so the name runs from r1's
        // start to r3's end.
        QList<EcgData> records{fixtureRecord(dir.path(), r3), fixtureRecord(dir.path(), r1), fixtureRecord(dir.path(), r2)};
        // A .bp whose last line has no line end still gives whole lines.
        QFile bp2(MergePlan::bpPathFor(records.at(2).getBinFilePath()));
        // records.at(2) is r2, so this rewrites r2's .bp.
        QVERIFY(bp2.open(QIODevice::WriteOnly));
        bp2.write("5 6 two");
        bp2.close();
        MergePlan plan;
        QCOMPARE(int(plan.check(records)), int(MergePlan::Ok));
        QCOMPARE(plan.baseName(), QStringLiteral("20200101010000-20200101010008"));

        MergeS1 merge(plan);
        QSignalSpy done(&merge, &MergeS1::signal_updateCombineStates);
        QSignalSpy progress(&merge, &MergeS1::signal_progress);
        merge.start();
        // The merge runs in the background; QTRY waits for its one completion signal, which
        // carries the source ids oldest first and a success flag.
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toStringList(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                                               QStringLiteral("three")}));
        QCOMPARE(done.at(0).at(1).toBool(), true);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);

        // One header only, the oldest recording's ("one" has three letters, hence 'A' + 3). Then
        // r1's samples, the 2 s gap as 2 * 128 * 2 = 512 '0' bytes, r2, and r3 with no padding,
        // since r2 ends as r3 starts.
        const QByteArray expectedBin = fixtureHeader(4, char('A' + 3)) + fixtureSamples(r1) + QByteArray(2 * 128 * 2, '0')
                                       + fixtureSamples(r2) + fixtureSamples(r3);
        QCOMPARE(fixtureRead(plan.binPath()), expectedBin);
        // Without writing, mergedBinSize must predict the same size: 64 + 768 + 512 + 256 + 512 =
        // 2112 bytes.
        QCOMPARE(MergeWriter::mergedBinSize(plan), qint64(expectedBin.size()));
        // r1's lines, then two 9999 9999 9999 lines for the 2 s gap, then r2's single line with a
        // line end added, then r3's lines.
        const QByteArray expectedBp = fixtureBp(r1) + "9999 9999 9999\n9999 9999 9999\n" + "5 6 two\n" + fixtureBp(r3);
        QCOMPARE(fixtureRead(plan.bpPath()), expectedBp);
        // The sources are untouched and nothing else was left.
        QCOMPARE(fixtureRead(records.at(1).getBinFilePath()), fixtureHeader(4, char('A' + 3)) + fixtureSamples(r1));
        // Three sources with a .bin and a .bp each, plus the merged pair, make 8 files.
        QCOMPARE(filesIn(dir.path()).size(), 8);
    }

    void failureLeavesNothing_data()
    {
        // bin:N or bp:N removes that file of record N after the check passes. cancel sets the flag
        // before writing, and full caps the file size.
        QTest::addColumn<QString>("fault");
        QTest::newRow("first .bin gone") << "bin:0";
        QTest::newRow("last .bin gone") << "bin:1";
        QTest::newRow("last .bp gone") << "bp:1";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("disk full") << "full";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QList<EcgData> records{
            fixtureRecord(dir.path(), rec(QStringLiteral("a"), QStringLiteral("01:00:00"), QStringLiteral("01:00:10"), 1280)),
            fixtureRecord(dir.path(), rec(QStringLiteral("b"), QStringLiteral("01:00:30"), QStringLiteral("01:00:40"), 1280))};
        MergePlan plan;
        QCOMPARE(int(plan.check(records)), int(MergePlan::Ok));
        // A file from an earlier merge of the same recordings is replaced only by a whole new one.
        QFile earlier(plan.binPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        // Files are removed only after check has passed, so only the writer meets their absence.
        if (fault.startsWith(QLatin1String("bin:")) || fault.startsWith(QLatin1String("bp:"))) {
            const QString bin = records.at(fault.section(QLatin1Char(':'), 1).toInt()).getBinFilePath();
            QVERIFY(QFile::remove(fault.startsWith(QLatin1String("bin")) ? bin : MergePlan::bpPathFor(bin)));
        }
        const QStringList before = filesIn(dir.path());
        // For the cancel row, the flag is already set when write is called.
        std::atomic_bool cancel{fault == QLatin1String("cancel")};
        QString error;
        bool ok = true;
        if (fault == QLatin1String("full")) {
#ifdef Q_OS_UNIX
            // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the
            // signal ignored, the write returns an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved;
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            rlimit small = saved;
            // 2048 bytes is far less than the merged .bin of two 1280-sample recordings with a 20
            // s gap, so writing must fail partway through.
            small.rlim_cur = 2048;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            ok = MergeWriter::write(plan, &error, &cancel);
            // The old limit is restored before any check can return early.
            setrlimit(RLIMIT_FSIZE, &saved);
#else
            QSKIP("needs a file size limit to stand in for a full disk");
#endif
        } else {
            ok = MergeWriter::write(plan, &error, &cancel);
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        // No partial or temporary file remains, and the earlier merged .bin still holds its old
        // bytes.
        QCOMPARE(filesIn(dir.path()), before);
        QCOMPARE(fixtureRead(plan.binPath()), QByteArray("earlier"));
    }

    void destroyWhileRunningWaits()
    {
        QTemporaryDir dir;
        const QList<EcgData> records{
            fixtureRecord(dir.path(), rec(QStringLiteral("a"), QStringLiteral("01:00:00"), QStringLiteral("01:00:10"), 1280)),
            fixtureRecord(dir.path(), rec(QStringLiteral("b"), QStringLiteral("01:30:00"), QStringLiteral("01:30:10"), 1280))};
        MergePlan plan;
        QCOMPARE(int(plan.check(records)), int(MergePlan::Ok));
        const QStringList before = filesIn(dir.path());
        {
            auto *merge = new MergeS1(plan);
            merge->start();
            delete merge;  // cancels and waits; never aborts the process
        }
        // Either the merge finished before the cancel, or it left nothing.
        const QStringList after = filesIn(dir.path());
        // The two extra files are the merged .bin and .bp.
        QVERIFY(after == before || after.size() == before.size() + 2);
    }

    void quality_data()
    {
        QTest::addColumn<QStringList>("spans");  // "start-end/quality"
        QTest::addColumn<QString>("quality");
        QTest::newRow("weighted by minutes")
            << QStringList{"01:00:00-02:00:00/100", "02:30:00-04:00:00/200"} << "133";  // 100*60/180 + 200*90/180
        // Each 10-minute term is 7 * 10 / 30 = 2 after truncation, so three of them give 6, not 7.
        QTest::newRow("each term truncated")
            << QStringList{"01:00:00-01:10:00/7", "01:10:00-01:20:00/7", "01:20:00-01:30:00/7"} << "6";
        // Each recording is shorter than a minute, so every weight is zero and the first
        // recording's figure is used.
        QTest::newRow("shorter than a minute: the first's figure")
            << QStringList{"01:00:00-01:00:20/90", "01:00:30-01:00:50/10"} << "90";
    }
    void quality()
    {
        // The recordings are given already sorted; only their times and quality are set.
        QList<EcgData> sorted;
        for (const QString &s : FETCH(QStringList, spans)) {
            EcgData d;
            d.setCollectSTime(fixtureTime(s.section(QLatin1Char('-'), 0, 0)));
            d.setCollectETime(fixtureTime(s.section(QLatin1Char('-'), 1).section(QLatin1Char('/'), 0, 0)));
            d.setHardDataDq(s.section(QLatin1Char('/'), 1));
            sorted << d;
        }
        QCOMPARE(MergePlan::mergedQuality(sorted), FETCH(QString, quality));
    }
};

QTEST_GUILESS_MAIN(TestMergeRecordings)
#include "tst_mergerecordings.moc"
