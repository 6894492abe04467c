// What a cut-off copy from the recorder really holds: the seconds of samples in its .bin, and the
// span a failed copy shows.
#include "DataManagerModule/RecordingFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A .bin of the given rate/width code (byte 9 of its 64-byte header) with `sampleBytes` after it.
QString writeBin(const QTemporaryDir &dir, int code, qint64 sampleBytes, int headerBytes = 64)
{
    // The name carries code and byte count, so each file is distinct within its test row's
    // directory.
    const QString path = dir.filePath(QStringLiteral("r%1-%2.bin").arg(code).arg(sampleBytes));
    QFile f(path);
    // When the file cannot be created, the empty string is returned and copiedSeconds receives
    // that.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray header(headerBytes, '\0');
    // A header of 9 bytes or fewer has no byte 9, so no code is written.
    if (headerBytes > 9)
        header[9] = char(code);
    f.write(header);
    // Sample bytes follow only a full 64-byte header. With a 20-byte header the file holds just
    // that fragment, and copiedSeconds is expected to give -1.
    if (headerBytes >= 64)
        f.write(QByteArray(int(sampleBytes), '\x11'));
    return path;
}

} // namespace

class TstRecordingFiles : public QObject
{
    Q_OBJECT
private slots:
    // The expected seconds are sample bytes divided by 128 times the sample width, rounded down:
    // 128*61+127 bytes of code 0 give 61. The end is start plus seconds, capped at the announced
    // end, and minutes are seconds/60 rounded down. 9 hours is capped at 8, giving 480, though
    // copiedSeconds still reports 32400. A result of -1 leaves the end at the start with 0
    // minutes.
    void copiedSpan_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("sampleBytes");
        QTest::addColumn<int>("headerBytes");
        QTest::addColumn<QString>("announcedEnd");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        const QString night = QStringLiteral("2020-01-01 06:00:00");     // 8 hours after the start
        // Code 8: 128 samples a second of 2 bytes; code 0: 128 a second of 1 byte.
        QTest::newRow("an hour and a half of code 8") << 8 << qint64(128 * 2 * 5400) << 64 << night << qint64(5400)
                                                       << "2019-12-31 23:30:00" << 90;
        QTest::newRow("a part second is not counted") << 0 << qint64(128 * 61 + 127) << 64 << night << qint64(61)
                                                      << "2019-12-31 22:01:01" << 1;
        QTest::newRow("never past the announced end") << 0 << qint64(128 * 3600 * 9) << 64 << night
                                                      << qint64(3600 * 9) << night << 480;
        // A bare 64-byte header gives 0 seconds, not -1, so an empty copy differs from an
        // unreadable one.
        QTest::newRow("header only") << 10 << qint64(0) << 64 << night << qint64(0) << "2019-12-31 22:00:00" << 0;
        QTest::newRow("shorter than its header") << 10 << qint64(0) << 20 << night << qint64(-1)
                                                 << "2019-12-31 22:00:00" << 0;
        QTest::newRow("unknown code") << 77 << qint64(5000) << 64 << night << qint64(-1) << "2019-12-31 22:00:00" << 0;
        // With an empty announced end, nothing caps the copied span, and 600 seconds end ten
        // minutes after the start.
        QTest::newRow("no announced end") << 0 << qint64(128 * 600) << 64 << "" << qint64(600)
                                          << "2019-12-31 22:10:00" << 10;
    }
    void copiedSpan()
    {
        QFETCH(int, code);
        QFETCH(qint64, sampleBytes);
        QFETCH(int, headerBytes);
        QFETCH(QString, announcedEnd);
        QFETCH(qint64, seconds);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        // Each data row gets its own temporary directory, removed when the slot returns.
        QTemporaryDir dir;
        const QString bin = writeBin(dir, code, sampleBytes, headerBytes);
        QCOMPARE(RecordingFiles::copiedSeconds(bin), seconds);
        EcgData ecg;
        ecg.setCollectSTime(QStringLiteral("2019-12-31 22:00:00"));
        ecg.setAnalyzeSTime(QStringLiteral("2019-12-31 22:00:00"));
        ecg.setCollectETime(announcedEnd);
        ecg.setAnalyzeETime(announcedEnd);
        // The stored duration of 480 minutes matches the 8-hour announcement. The copied span is
        // expected to replace it.
        ecg.setDuration(480);
        ecg.setBinFilePath(bin);
        const EcgData cut = RecordingFiles::withCopiedSpan(ecg);
        QCOMPARE(cut.getCollectETime(), end);
        QCOMPARE(cut.getAnalyzeETime(), end);
        // Only the end times and duration change, so the analysis start must come back as it went
        // in.
        QCOMPARE(cut.getAnalyzeSTime(), ecg.getAnalyzeSTime());
        QCOMPARE(cut.getDuration(), minutes);
    }

    // A missing file gives -1, and the collection end falls back to the start.
    void missingBinEndsAtTheStart()
    {
        EcgData ecg;
        ecg.setCollectSTime(QStringLiteral("2019-12-31 22:00:00"));
        ecg.setCollectETime(QStringLiteral("2020-01-02 06:00:00"));
        ecg.setBinFilePath(QStringLiteral("/no/such/file.bin"));
        QCOMPARE(RecordingFiles::copiedSeconds(ecg.getBinFilePath()), qint64(-1));
        QCOMPARE(RecordingFiles::withCopiedSpan(ecg).getCollectETime(), ecg.getCollectSTime());
        // No start: nothing can be said, the record stays as it is.
        EcgData noStart;
        noStart.setCollectETime(QStringLiteral("2020-01-02 06:00:00"));
        // Without a start time, withCopiedSpan leaves the announced end untouched.
        QCOMPARE(RecordingFiles::withCopiedSpan(noStart).getCollectETime(), noStart.getCollectETime());
    }
};

QTEST_GUILESS_MAIN(TstRecordingFiles)
#include "tst_recordingfiles.moc"
