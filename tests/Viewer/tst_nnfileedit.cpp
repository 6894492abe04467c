// The NN-interval file as the viewer reads and rewrites it: every edit checked byte by byte, the
// neighbouring intervals recomputed, and a failed write that leaves the old file whole.
#include "DataManagerModule/Viewer/NNFileEdit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Four beats 0.75 s apart; each line holds the beat time in seconds, its interval from the
// previous beat (0.0000 on the first line) and a value. Every expected result below is worked out
// from these numbers.
const QByteArray kFour = "10.0000 0.0000 600\n"
                         "10.7500 0.7500 610\n"
                         "11.5000 0.7500 605\n"
                         "12.2500 0.7500 612\n";

// True only if the file opened and every byte was written. The QFile closes when the function
// returns, so the bytes are on disk before the code under test reads them.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A failed read returns a marker text instead of an empty array, so a missing file cannot match an
// expected empty content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestNNFileEdit : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the input bytes, the edit type, the zero-based line index, the new seconds
    // and value, and the expected success flag and output bytes. Every failing row expects the
    // input back unchanged.
    void edits_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("after");
        // The enum values go in as plain ints, so the type column can also carry 7, which names no
        // edit type.
        const int M = NNFileEdit::Modify, I = NNFileEdit::Insert, D = NNFileEdit::Delete;
        QTest::newRow("move a beat: it and the next one get new intervals")
            << kFour << M << 2 << 11.4 << 590 << true
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\n11.4000 0.6500 590\n12.2500 0.8500 612\n");
        // Only the following beat's interval changes: 10.75 - 9.9 = 0.85.
        QTest::newRow("move the first beat: its interval stays 0")
            << kFour << M << 0 << 9.9 << 599 << true
            << QByteArray("9.9000 0.0000 599\n10.7500 0.8500 610\n11.5000 0.7500 605\n12.2500 0.7500 612\n");
        // No beat follows, so only the moved line changes: 12.3 - 11.5 = 0.8.
        QTest::newRow("move the last beat")
            << kFour << M << 3 << 12.3 << 611 << true
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\n11.5000 0.7500 605\n12.3000 0.8000 611\n");
        // Large times with four decimals: 1234.5 - 1233.75 = 0.75 and 1235.25 - 1234.5 = 0.75. The
        // first line's non-zero interval is left as it was, because the edit does not reach it.
        QTest::newRow("the beat before at 1233.75: 1234.5000 0.7500 600")
            << QByteArray("1233.0000 0.7500 590\n1233.7500 0.7500 601\n1234.6000 0.8500 604\n1235.2500 0.6500 610\n")
            << M << 2 << 1234.5 << 600 << true
            << QByteArray("1233.0000 0.7500 590\n1233.7500 0.7500 601\n1234.5000 0.7500 600\n1235.2500 0.7500 610\n");
        QTest::newRow("add between two beats")
            << kFour << I << 2 << 11.1 << 300 << true
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\n11.1000 0.3500 300\n11.5000 0.4000 605\n"
                          "12.2500 0.7500 612\n");
        // The new beat takes interval 0, and the old first beat gets 10.0 - 9.5 = 0.5.
        QTest::newRow("add before the first beat")
            << kFour << I << 0 << 9.5 << 500 << true
            << QByteArray("9.5000 0.0000 500\n10.0000 0.5000 600\n10.7500 0.7500 610\n11.5000 0.7500 605\n"
                          "12.2500 0.7500 612\n");
        // An insert index equal to the line count (4) appends, with interval 13.0 - 12.25 = 0.75.
        // The same index is refused for Modify further down.
        QTest::newRow("add after the last beat")
            << kFour << I << 4 << 13.0 << 620 << true << kFour + QByteArray("13.0000 0.7500 620\n");
        // A line end is put after the old last line and after the appended one.
        QTest::newRow("add after a last line without a line end")
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610") << I << 2 << 11.5 << 605 << true
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\n11.5000 0.7500 605\n");
        QTest::newRow("delete: the next beat's interval reaches back")
            << kFour << D << 1 << 0.0 << 0 << true
            << QByteArray("10.0000 0.0000 600\n11.5000 1.5000 605\n12.2500 0.7500 612\n");
        // The old second beat becomes the first and its interval is reset to 0.
        QTest::newRow("delete the first beat: the new first has 0")
            << kFour << D << 0 << 0.0 << 0 << true
            << QByteArray("10.7500 0.0000 610\n11.5000 0.7500 605\n12.2500 0.7500 612\n");
        // No beat follows the deleted one, so no interval is recomputed.
        QTest::newRow("delete the last beat")
            << kFour << D << 3 << 0.0 << 0 << true
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\n11.5000 0.7500 605\n");
        // The rewritten line ends in a bare "\n". The recomputed following line (11.5 - 10.8 =
        // 0.7) and all the other lines keep their "\r\n".
        QTest::newRow("other lines keep their line ends")
            << QByteArray("10.0000 0.0000 600\r\n10.7500 0.7500 610\r\n11.5000 0.7500 605\r\n12.2500 0.7500 612\r\n")
            << M << 1 << 10.8 << 611 << true
            << QByteArray("10.0000 0.0000 600\r\n10.8000 0.8000 611\n11.5000 0.7000 605\r\n12.2500 0.7500 612\r\n");
        // The line that does not parse as a beat is kept byte for byte after the deletion.
        QTest::newRow("a line that is no beat is left alone")
            << QByteArray("10.0000 0.0000 600\n10.7500 0.7500 610\nnonsense\n") << D << 0 << 0.0 << 0 << true
            << QByteArray("10.7500 0.0000 610\nnonsense\n");
        // Index 4 of four lines is past the end for Modify. Insert allows at most index 4, Delete
        // refuses -1, and type 7 is no edit at all.
        QTest::newRow("modify past the end") << kFour << M << 4 << 1.0 << 1 << false << kFour;
        QTest::newRow("insert past the end") << kFour << I << 5 << 1.0 << 1 << false << kFour;
        QTest::newRow("delete before the start") << kFour << D << -1 << 0.0 << 0 << false << kFour;
        QTest::newRow("unknown edit type") << kFour << 7 << 1 << 0.0 << 0 << false << kFour;
    }
    void edits()
    {
        QFETCH(QByteArray, before);
        // The flag starts as the opposite of the expected value, so the comparison can only pass
        // if applyEdit actually wrote it.
        bool ok = !FETCH(bool, ok);
        const QByteArray after = NNFileEdit::applyEdit(before, FETCH(int, line), FETCH(double, seconds),
                                                       FETCH(int, value), FETCH(int, type), &ok);
        QCOMPARE(ok, FETCH(bool, ok));
        QCOMPARE(after, FETCH(QByteArray, after));
    }

    // The name has the form of a recording's time range. A file with the same stem plus "temp" is
    // put next to it, holding different content.
    void rewritesTheFileInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("20200101220000-20200102063000.nn"));
        QVERIFY(writeFile(path, kFour));
        // A temporary file that an earlier, failed edit may have left must never come back.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("20200101220000-20200102063000temp.nn")), "99.0000 1.0000 1\n"));
        // After the edit, the file must hold the deletion applied to its own content, not the
        // stray file's beat, and the directory must still contain exactly two files.
        QCOMPARE(NNFileEdit::updateNNFile(path, 1, 0, 0, NNFileEdit::Delete), NNFileEdit::Result::Changed);
        QCOMPARE(readFile(path), QByteArray("10.0000 0.0000 600\n11.5000 1.5000 605\n12.2500 0.7500 612\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void sameBytesWriteNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeFile(path, kFour));
        QCOMPARE(NNFileEdit::updateNNFile(path, 1, 10.75, 610, NNFileEdit::Modify), NNFileEdit::Result::Unchanged);
        QCOMPARE(readFile(path), kFour);
    }

    // A missing file fails and fills the error text. The second call passes no error pointer and
    // asks for a line past the end; it fails and leaves the bytes as they were.
    void failuresKeepTheOldFile()
    {
        QTemporaryDir dir;
        QString error;
        QCOMPARE(NNFileEdit::updateNNFile(dir.filePath(QStringLiteral("none.nn")), 0, 1, 1, NNFileEdit::Modify, &error),
                 NNFileEdit::Result::Failed);
        QVERIFY(!error.isEmpty());
        const QString path = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeFile(path, kFour));
        QCOMPARE(NNFileEdit::updateNNFile(path, 9, 1, 1, NNFileEdit::Delete), NNFileEdit::Result::Failed);
        QCOMPARE(readFile(path), kFour);
    }

    void fullDiskKeepsTheOldFile()
    {
#ifdef Q_OS_UNIX
        // A file size limit stands in for a full disk: the new content cannot be written whole.
        QTemporaryDir dir;
        // 200 lines of 19 or 20 bytes each make about 3.9 KB. The file is written in full before
        // the size limit is lowered.
        const QString path = dir.filePath(QStringLiteral("a.nn"));
        QByteArray big;
        for (int i = 0; i < 200; ++i)
            big += QByteArray::number(10 + i) + ".0000 1.0000 600\n";
        QVERIFY(writeFile(path, big));
        // Ignoring the signal makes a write past the limit fail with an error instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const NNFileEdit::Result r = NNFileEdit::updateNNFile(path, 0, 9.0, 1, NNFileEdit::Insert);
        // The limit is restored before any check, because a failing QCOMPARE returns from the
        // function at once and would leave the process limited.
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(int(r), int(NNFileEdit::Result::Failed));
        QCOMPARE(readFile(path), big);
        // Only the original file remains, so no partly written file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.nn")});
#else
        QSKIP("needs a file size limit to stand in for a full disk");
#endif
    }

    // The length of 100 s passed to readBeats decides which times count as inside the recording.
    void readBeats_data()
    {
        using R = NNFileEdit::ReadResult;
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("beats");  // "seconds/value@line" in graph order
        QTest::addColumn<int>("result");     // of a recording 100 s long
        // In the "out of order" row that follows, beats come back sorted by time, while @line
        // still names the file line each one came from.
        QTest::newRow("in order") << kFour << "10/600@0 10.75/610@1 11.5/605@2 12.25/612@3" << int(R::Read);
        // The graph is in time order; each point keeps the file line it edits.
        QTest::newRow("out of order") << QByteArray("12.0000 0.0000 5\n10.0000 0.0000 6\n11.0000 1.0000 7\n")
                                      << "10/6@1 11/7@2 12/5@0" << int(R::Read);
        QTest::newRow("a bad line is skipped, lines still counted")
            << QByteArray("10.0000 0.0000 6\nbad\n11.0000 1.0000 7\n") << "10/6@0 11/7@2" << int(R::Read);
        // Neither a single line nor an empty file is an error: the result is Read with no beats.
        QTest::newRow("one line draws nothing") << QByteArray("10.0000 0.0000 6\n") << "" << int(R::Read);
        QTest::newRow("empty") << QByteArray() << "" << int(R::Read);
        // Exactly 0 and exactly the length (100) are both accepted.
        QTest::newRow("from the start to the very end") << QByteArray("0.0000 0.0000 6\n100.0000 100.0000 7\n")
                                                        << "0/6@0 100/7@1" << int(R::Read);
        // Times no recording of this length has: the file is refused whole.
        QTest::newRow("far past the end") << QByteArray("10.0000 0.0000 6\n4.7e21 1.0000 7\n") << ""
                                          << int(R::Damaged);
        // Single-precision times may pass the last sample by a little.
        QTest::newRow("rounded past the end") << QByteArray("10.0000 0.0000 6\n100.0400 90.0400 7\n")
                                              << "10/6@0 100.04/7@1" << int(R::Read);
        // A time 0.04 s past the end is accepted and 1 s past is refused, so the tolerance lies
        // between the two. A refused file returns no beats at all, not just the good lines.
        QTest::newRow("a second past the end") << QByteArray("10.0000 0.0000 6\n101.0000 1.0000 7\n") << ""
                                               << int(R::Damaged);
        // NaN, infinity, any negative time and the most negative double all mark the whole file
        // Damaged.
        QTest::newRow("not a number") << QByteArray("10.0000 0.0000 6\nnan 1.0000 7\n") << "" << int(R::Damaged);
        QTest::newRow("infinite") << QByteArray("10.0000 0.0000 6\ninf 1.0000 7\n") << "" << int(R::Damaged);
        QTest::newRow("before the start") << QByteArray("-0.5000 0.0000 6\n10.0000 1.0000 7\n") << ""
                                          << int(R::Damaged);
        QTest::newRow("most negative") << QByteArray("-1e308 0.0000 6\n10.0000 1.0000 7\n") << ""
                                       << int(R::Damaged);
    }
    // Beats are printed with the default arg() number format, so 10.75 shows as "10.75" and 10.0
    // as "10". The same vector is reused for the two Unreadable calls, and its content after them
    // is not checked.
    void readBeats()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeFile(path, FETCH(QByteArray, content)));
        QVector<NNFileEdit::Beat> beats;
        QCOMPARE(int(NNFileEdit::readBeats(path, 100.0, beats)), FETCH(int, result));
        QStringList parts;
        for (const NNFileEdit::Beat &b : beats)
            parts << QStringLiteral("%1/%2@%3").arg(b.seconds).arg(b.value).arg(b.line);
        QCOMPARE(parts.join(QLatin1Char(' ')), FETCH(QString, beats));
        QCOMPARE(int(NNFileEdit::readBeats(dir.filePath(QStringLiteral("none.nn")), 100.0, beats)),
                 int(NNFileEdit::ReadResult::Unreadable));
        // An empty path gives the same result as a missing file.
        QCOMPARE(int(NNFileEdit::readBeats(QString(), 100.0, beats)), int(NNFileEdit::ReadResult::Unreadable));
    }
};

QTEST_GUILESS_MAIN(TestNNFileEdit)
#include "tst_nnfileedit.moc"
