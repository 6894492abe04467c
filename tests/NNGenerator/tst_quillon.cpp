// The generator through its exported interface: bad input and result codes, the NN-interval
// file and its coverage on synthetic recordings with known beats, replacing an earlier file,
// and the worker threads' life.
#include "Quillon.h"
#include "SynthEcg.h"
#include "nntestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <set>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

int countEntries(const char *path)
{
    // Counts every entry of a folder. System makes QDir also list special files and broken
    // symbolic links, which /proc/self/fd holds for sockets and pipes.
    return QDir(QString::fromLatin1(path)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

// Threads and open handles of this process (Linux only; -1 elsewhere).
int threadCount()
{
#ifdef Q_OS_LINUX
    // One entry per thread of this process.
    return countEntries("/proc/self/task");
#else
    return -1;
#endif
}

int handleCount()
{
#ifdef Q_OS_LINUX
    // One entry per open file descriptor.
    return countEntries("/proc/self/fd");
#else
    return -1;
#endif
}

// Whether this process holds the file open (Linux only; false elsewhere).
bool heldOpen(const QString &path)
{
#ifdef Q_OS_LINUX
    // Canonical, so that it can match the resolved targets the /proc/self/fd links give.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &fd : fds) {
        // A descriptor linked to the file means the process holds it open.
        if (fd.symLinkTarget() == target)
            return true;
    }
#else
    Q_UNUSED(path)
#endif
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A failed open gives marker text instead of an empty array, so a missing file is not taken as
    // equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate so a shorter new content leaves no tail of an older, longer file. A short write
    // counts as failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

SynthEcg regular(int code, double seconds, double rr = 0.8, double jitter = 0.03)
{
    SynthEcg ecg(code);
    ecg.setSeconds(seconds);
    // Beats fill the recording from 0.5 s to half a second before its end, at the given RR and
    // jitter.
    ecg.addRhythm(0.5, seconds - 0.5, rr, jitter);
    return ecg;
}

// Checks that hold for every NN-interval file made from a synthetic recording.
void checkFile(const SynthEcg &ecg, const NNResult &r, const std::vector<NNLine> &lines)
{
    QVERIFY2(!lines.empty(), "no beats");
    // The first line has no earlier beat, so its interval must be 0.
    QCOMPARE(lines.front().interval, 0.0);
    const int rate = ecg.rate();
    double covered = 0.0;
    qint64 previous = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        const double exact = lines[k].time * rate;
        const qint64 at = qint64(std::llround(exact));
        // Times are in seconds, and times the rate each must lie within 0.05 of a whole sample.
        // For example, 0.3906 s at 256 Hz is 99.99 samples, which names sample 100.
        QVERIFY2(std::fabs(exact - at) < 0.05, qPrintable(QStringLiteral("time %1 is not on a sample").arg(lines[k].time)));
        int v = 0;
        ecg.render(at, 1, &v);
        // The third column must equal the rendered sample value at that very position.
        QCOMPARE(lines[k].value, v);
        if (k > 0) {
            QVERIFY2(at > previous, "times do not increase");
            const qint64 interval = qint64(std::llround(lines[k].interval * rate));
            // The interval column, rounded to samples, must equal the distance to the previous
            // beat's sample.
            QCOMPARE(interval, at - previous);
            const double seconds = double(interval) / rate;
            // Only intervals strictly between 0.3 s and 2 s count towards coverage.
            if (seconds > 0.3 && seconds < 2.0)
                covered += seconds;
        }
        previous = at;
    }
    // Coverage is the counted seconds as a fraction of the recording. 1795 counted seconds of an
    // 1800 s recording at 256 Hz give 1795 * 256 / 460800 = 0.99722.
    const double expected = covered * rate / double(ecg.length());
    QVERIFY2(std::fabs(r.coverage - expected) < 1e-4,
             qPrintable(QStringLiteral("coverage %1, file says %2").arg(r.coverage).arg(expected)));
}

} // namespace

class TstQuillon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void badInput_data();
    void badInput();

    void detection_data();
    void detection();
    void chainStartOnEvenBeats();
    void chainPrefersTheFullSizedSecondBeat();
    void sameBeatsWhateverTheStrayBits_data();
    void sameBeatsWhateverTheStrayBits();

    void replacesEarlierFileOnlyWhenComplete();
    void writeFailureLeavesNoPartialFile();

    void twoStartsOnOneObject();
    void parallelGenerationsOfOneRecording();
    void manyInARowLeaveNothingBehind();
    void resultArrivesInOwnerThread();
    void destroyWhileRunningWaitsAndStaysSilent();
    void receiverMayDeleteTheGenerator();

private:
    // Holds the shared recording for the whole test case; detection() also writes its scenario
    // files here.
    QTemporaryDir m_dir;
    QString m_recording;  // a 30-minute recording at 256 Hz
};

void TstQuillon::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_recording = m_dir.filePath(QStringLiteral("20200101220000-20200101223000.bin"));
    // Code 9, 1800 s of regular rhythm. The thread and lifetime tests reuse it because they only
    // need a run that succeeds.
    QVERIFY(regular(9, 1800).writeBin(m_recording));
}

// ---------------------------------------------------------------------------------------

void TstQuillon::badInput_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");  // file name reported (and made for code 1), or empty

    // Codes seen here: -1 empty path, -2 no file there, -3 mode 0 or 3, -4 unreadable, -5 shorter
    // than the 64-byte header, -6 output name unusable, and -8 not a recording of a known rate
    // code. 1 is success.
    QTest::newRow("empty path") << "empty-path" << 2 << -1 << QString();
    QTest::newRow("no such file") << "missing" << 2 << -2 << QString();
    QTest::newRow("a folder") << "folder" << 2 << -2 << QString();
    QTest::newRow("mode 0") << "good" << 0 << -3 << QString();
    QTest::newRow("mode 3") << "good" << 3 << -3 << QString();
    QTest::newRow("unreadable") << "unreadable" << 2 << -4 << QString();
    QTest::newRow("empty file") << "size-0" << 2 << -5 << QString();
    QTest::newRow("63 bytes") << "size-63" << 2 << -5 << QString();
    // Exactly the 64-byte header with no samples is accepted, and yields an empty file with
    // coverage 0.
    QTest::newRow("header only") << "size-64" << 2 << 1 << "rec.nn";
    QTest::newRow("flat line, no beats") << "flat" << 2 << 1 << "rec.nn";
    QTest::newRow("rate code 3") << "code-3" << 2 << -8 << QString();
    QTest::newRow("rate code 7") << "code-7" << 2 << -8 << QString();
    QTest::newRow("rate code 11") << "code-11" << 2 << -8 << QString();
    QTest::newRow("rate code 255") << "code-255" << 2 << -8 << QString();
    QTest::newRow("an NN-interval file handed in") << "nn-text" << 2 << -8 << QString();
    // The same rec.nn path gives -8 when it holds text and -6 when it holds a valid recording, so
    // the content is judged before the output name.
    QTest::newRow("output would be the input") << "nn-named" << 2 << -6 << QString();
    QTest::newRow("no dot in the name") << "no-dot" << 2 << -6 << QString();
    QTest::newRow("folder where the output goes") << "folder-in-way" << 2 << -6 << QString();
    // The output name keeps only the part before the first dot: a.b.bin gives a.nn, and .bin gives
    // .nn.
    QTest::newRow("name with two dots") << "two-dots" << 2 << 1 << "a.nn";
    QTest::newRow("name is only an extension") << "dot-bin" << 2 << 1 << ".nn";
    QTest::newRow("Chinese folder and file names") << "chinese" << 2 << 1 << "心电 数据/记录 一.nn";
    QTest::newRow("mode 1") << "good" << 1 << 1 << "rec.nn";
}

void TstQuillon::badInput()
{
    QFETCH(QString, fixture);
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(QString, output);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Most fixtures write this 30 s code-8 recording, which checkFile later renders again to check
    // values.
    const SynthEcg ecg = regular(8, 30);
    QString path = dir.filePath(QStringLiteral("rec.bin"));
    QByteArray kept;  // content the input must still have afterwards
    if (fixture == "empty-path") {
        path.clear();
    } else if (fixture == "missing") {
        path = dir.filePath(QStringLiteral("none.bin"));
    } else if (fixture == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("rec.bin")));
    } else if (fixture == "good") {
        QVERIFY(ecg.writeBin(path));
    } else if (fixture == "unreadable") {
        QVERIFY(ecg.writeBin(path));
        // Clears every permission bit. An account that can still open the file cannot test this
        // row and skips it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this account reads files without read permission");
    } else if (fixture == "flat") {
        QVERIFY(SynthEcg::writeSamples(path, 8, std::vector<int>(128 * 700, 512)));
    } else if (fixture.startsWith("size-")) {
        // size-N writes the first N bytes of a valid header: 0, 63 or 64.
        QVERIFY(writeFile(path, SynthEcg::header(8).left(fixture.mid(5).toInt())));
    } else if (fixture.startsWith("code-")) {
        // code-N writes 2000 samples of value 100 under header rate code N.
        QVERIFY(SynthEcg::writeSamples(path, fixture.mid(5).toInt(), std::vector<int>(2000, 100)));
    } else if (fixture == "nn-text") {
        path = dir.filePath(QStringLiteral("rec.nn"));
        kept = "0.3906 0.0000 611\n1.1719 0.7813 605\n2.0000 0.8281 610\n3.1250 1.1250 612\n";
        QVERIFY(writeFile(path, kept));
    } else if (fixture == "nn-named") {
        path = dir.filePath(QStringLiteral("rec.nn"));
        QVERIFY(ecg.writeBin(path));
        kept = readAll(path);
    } else if (fixture == "no-dot") {
        path = dir.filePath(QStringLiteral("rec"));
        QVERIFY(ecg.writeBin(path));
    } else if (fixture == "folder-in-way") {
        QVERIFY(ecg.writeBin(path));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("rec.nn")));
    } else if (fixture == "two-dots") {
        path = dir.filePath(QStringLiteral("a.b.bin"));
        QVERIFY(ecg.writeBin(path));
    } else if (fixture == "chinese") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("心电 数据")));
        path = dir.filePath(QStringLiteral("心电 数据/记录 一.bin"));
        QVERIFY(ecg.writeBin(path));
    } else if (fixture == "dot-bin") {
        path = dir.filePath(QStringLiteral(".bin"));
        QVERIFY(ecg.writeBin(path));
    }
    // Listed with Hidden so that a leftover temporary dot-file would show too.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const NNResult r = runGeneration(path, mode);
    QCOMPARE(r.id, QStringLiteral("test-id"));
    QCOMPARE(r.code, code);
    if (code == 1) {
        // The output sits beside the input, in the same folder.
        QCOMPARE(r.path, dir.filePath(output));
        QVERIFY(QFileInfo(r.path).isFile());
        // These two fixtures have no beats, so the file exists but is empty.
        if (fixture == "size-64" || fixture == "flat") {
            QCOMPARE(QFileInfo(r.path).size(), qint64(0));
            QCOMPARE(r.coverage, 0.0f);
        } else {
            checkFile(ecg, r, readNN(r.path));
        }
    } else {
        QCOMPARE(r.path, QString());
        QCOMPARE(r.coverage, 0.0f);
        // A refusal makes no file and touches none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // Where the input is itself a .nn file, its bytes must be untouched.
        if (!kept.isEmpty())
            QCOMPARE(readAll(path), kept);
    }
}

// ---------------------------------------------------------------------------------------

namespace {

using Builder = std::function<void(SynthEcg &)>;

// code is the rate code given to SynthEcg, mode is the generation mode, seconds is the recording
// length, and build adds the beats.
struct Scenario
{
    int code;
    int mode;
    double seconds;
    Builder build;
};

} // namespace

// Registered so that a Scenario can pass through the QTest data table.
Q_DECLARE_METATYPE(Scenario)

void TstQuillon::detection_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<int>("tolerance");   // samples between a beat and its reference
    QTest::addColumn<int>("maxMissed");   // reference beats not found
    QTest::addColumn<int>("maxExtra");    // beats found where there is none

    // Takes the end from the recording's length and rate, so setSeconds must run first, as it does
    // in detection().
    auto steady = [](double rr, double jitter) {
        return [=](SynthEcg &e) { e.addRhythm(0.5, e.length() / double(e.rate()) - 0.5, rr, jitter); };
    };
    // Every rate code, each across three windows: all beats but the first and the last.
    for (int code : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        // Tolerance 0, at most 2 missed and none extra: every beat found is on its exact sample.
        QTest::newRow(qPrintable(QStringLiteral("code %1, 75 bpm").arg(code)))
            << Scenario{code, 2, 1300, steady(0.8, 0.03)} << 0 << 2 << 0;
    }
    // Past 2^24 samples: every time still names its exact sample.
    QTest::newRow("10 h at 512 Hz") << Scenario{2, 2, 36000, steady(0.85, 0.03)} << 0 << 2 << 0;
    QTest::newRow("mode 1, 75 bpm") << Scenario{9, 1, 1300, steady(0.8, 0.03)} << 0 << 2 << 0;
    // With the next beat more than a second away, the first chain may open on the first
    // beat's T wave: one extra line at the very start.
    QTest::newRow("mode 1, 40 bpm") << Scenario{9, 1, 600, steady(1.5, 0.02)} << 0 << 2 << 1;
    QTest::newRow("50 bpm") << Scenario{9, 2, 600, steady(1.2, 0.02)} << 0 << 2 << 1;
    // RR 60 / 165 ≈ 0.364 s, and up to 4 beats may be missed.
    QTest::newRow("165 bpm") << Scenario{9, 2, 600, steady(60.0 / 165, 0.02)} << 0 << 4 << 0;
    QTest::newRow("rate steps")
        << Scenario{9, 2, 1500, [](SynthEcg &e) {
               e.addRhythm(0.5, 300, 1.0);
               e.addRhythm(300.8, 600, 0.8);    // +25 %
               e.addRhythm(600.57, 900, 0.57);  // +40 %
               e.addRhythm(900.9, 1200, 0.9);   // -37 %
               e.addRamp(1200.7, 1499, 0.7, 1.1);
           }}
        << 1 << 8 << 1;
    QTest::newRow("missing beats")
        << Scenario{9, 2, 900, [](SynthEcg &e) {
               e.addRhythm(0.5, 899, 0.8, 0.02);
               for (int s : {100, 250, 400})
                   e.removeBeatsBetween(s * 256, s * 256 + 200);       // one beat
               e.removeBeatsBetween(600 * 256 + 10, 600 * 256 + 400);  // two beats
           }}
        << 0 << 16 << 0;
    QTest::newRow("premature and wide beats")
        << Scenario{9, 2, 900, [](SynthEcg &e) {
               double t = 0.5;
               int n = 0;
               while (t < 899) {
                   ++n;
                   if (n % 40 == 0) {
                       e.addBeat(qint64((t - 0.32) * 256));  // premature, then a compensatory pause
                       t += 0.48;
                   }
                   e.addBeat(qint64(t * 256), 1.0, n % 55 == 0 ? 2.5 : 1.0);
                   t += 0.8;
               }
           }}
        << 1 << 60 << 0;
    QTest::newRow("lead-off at baseline longer than a window")
        << Scenario{9, 2, 1800, [](SynthEcg &e) {
               e.addRhythm(0.5, 1799, 0.8, 0.02);
               e.addFlat(300 * 256, 1000 * 256, 512);
           }}
        << 0 << 6 << 0;
    QTest::newRow("clipped at the top rail")
        << Scenario{5, 2, 1300, [](SynthEcg &e) {
               e.addRhythm(0.5, 1299, 0.8, 0.02);
               e.addFlat(500 * 256, 560 * 256, 1023);
           }}
        << 0 << 6 << 1;
    QTest::newRow("lead-off at zero, 8 bits")
        << Scenario{1, 2, 1300, [](SynthEcg &e) {
               e.addRhythm(0.5, 1299, 0.8, 0.02);
               e.addFlat(590 * 256, 595 * 256, 0);
               e.addFlat(900 * 256, 1600 * 256, 0);
           }}
        << 0 << 8 << 0;
    for (int shift : {-1, 0, 1}) {
        QTest::newRow(qPrintable(QStringLiteral("beat on the window edge %1").arg(shift)))
            << Scenario{8, 2, 1300, [shift](SynthEcg &e) {
                   const qint64 edge = 600 * 128 + shift;
                   // The loop starts at edge - 76700 = 100 + shift, so its 767th step lands on the
                   // edge itself.
                   for (qint64 r = edge - 100 * 767; r < 1299 * 128; r += 100)
                       e.addBeat(r);
               }}
            << 1 << 3 << 0;
    }
    // Beats resume just before a window ends, so that a new chain starts across the edge:
    // the walk must pick up again right there, not a window later.
    for (double resume : {598.6, 599.0, 599.4}) {
        QTest::newRow(qPrintable(QStringLiteral("chain start across a window edge at %1 s").arg(resume)))
            << Scenario{9, 2, 1300, [resume](SynthEcg &e) {
                   e.addRhythm(0.5, 450, 0.8);
                   e.addRhythm(resume, 1299, 0.8);
               }}
            << 1 << 6 << 1;
    }
    // The same where the recording ends less than a window after that edge: the rest of the
    // recording must still be followed, not given up because no further window exists.
    for (double resume : {598.6, 599.0, 599.4}) {
        QTest::newRow(qPrintable(QStringLiteral("chain start across the last window edge at %1 s").arg(resume)))
            << Scenario{9, 2, 1000, [resume](SynthEcg &e) {
                   e.addRhythm(0.5, 450, 0.8);
                   e.addRhythm(resume, 999, 0.8);
               }}
            << 1 << 6 << 1;
    }
    QTest::newRow("white noise") << Scenario{10, 2, 1300, [](SynthEcg &e) {
                                        e.addRhythm(0.5, 1299, 0.8, 0.05);
                                        e.setNoise(8.0);
                                    }}
                                 << 3 << 26 << 13;
    QTest::newRow("mains hum and wander") << Scenario{10, 2, 1300, [](SynthEcg &e) {
                                                 e.addRhythm(0.5, 1299, 0.8, 0.05);
                                                 e.setMains(10.0);
                                                 e.setWander(100.0);
                                             }}
                                          << 3 << 26 << 13;
}

void TstQuillon::detection()
{
    QFETCH(Scenario, scenario);
    QFETCH(int, tolerance);
    QFETCH(int, maxMissed);
    QFETCH(int, maxExtra);

    SynthEcg ecg(scenario.code);
    ecg.setSeconds(scenario.seconds);
    scenario.build(ecg);
    const QString path = m_dir.filePath(QStringLiteral("scenario.bin"));
    QVERIFY(ecg.writeBin(path));

    const NNResult r = runGeneration(path, scenario.mode);
    QCOMPARE(r.code, 1);
    bool wellFormed = false;
    const std::vector<NNLine> lines = readNN(r.path, &wellFormed);
    QVERIFY(wellFormed);
    checkFile(ecg, r, lines);

    // Samples of the beats SynthEcg drew, which the file is scored against.
    const std::vector<qint64> ref = ecg.referenceBeats();
    // Scored with the row's tolerance in samples. The sizes of s.missed and s.extra are then held
    // against the row's limits.
    const Score s = scoreBeats(ref, beatSamples(lines, ecg.rate()), tolerance);
    // Shows at most the first 8 positions, so a failure message stays short.
    auto some = [](const std::vector<qint64> &v) {
        QStringList out;
        for (size_t i = 0; i < v.size() && i < 8; ++i)
            out << QString::number(v[i]);
        return out.join(QLatin1Char(' '));
    };
    const QString detail = QStringLiteral("missed %1 (%2), extra %3 (%4)")
                               .arg(s.missed.size())
                               .arg(some(s.missed))
                               .arg(s.extra.size())
                               .arg(some(s.extra));
    QVERIFY2(int(s.missed.size()) <= maxMissed, qPrintable(detail));
    QVERIFY2(int(s.extra.size()) <= maxExtra, qPrintable(detail));
    if (tolerance == 0 && maxExtra == 0) {
        // Clean rhythm: the only beats lost are the very first one and those at the end.
        for (qint64 m : s.missed)
            QVERIFY2(m == ref.front() || m >= ref.back() - 3 * ecg.rate() || maxMissed > 2, qPrintable(detail));
    }
}

void TstQuillon::chainStartOnEvenBeats()
{
    // Beats exactly 100 samples apart at 128 Hz: the chain starts with three beats 100 apart
    // (the beat it starts from is never its first), then follows every beat.
    SynthEcg ecg(8);
    ecg.setSeconds(120);
    for (qint64 r = 64; r < 120 * 128 - 64; r += 100)
        ecg.addBeat(r);
    const QString path = m_dir.filePath(QStringLiteral("even.bin"));
    QVERIFY(ecg.writeBin(path));
    const NNResult r = runGeneration(path);
    QCOMPARE(r.code, 1);
    const std::vector<NNLine> lines = readNN(r.path);
    QVERIFY(lines.size() > 10);
    const std::vector<qint64> at = beatSamples(lines, 128);
    // The first beat, at 64, is never the chain's first, so the chain opens on 164.
    QCOMPARE(at[0], qint64(164));
    QCOMPARE(lines[0].interval, 0.0);
    for (size_t k = 1; k < at.size(); ++k)
        QCOMPARE(at[k] - at[k - 1], qint64(100));
    checkFile(ecg, r, lines);
}

void TstQuillon::chainPrefersTheFullSizedSecondBeat()
{
    // After the first beat (164) come a small narrow peak at 224 (too shallow for anything
    // but the loosest class) and a full beat at 264. The small one is the earlier second-beat
    // hypothesis and has a third beat too (264), but the chain takes the full beat with its
    // own third: 164, 264, 364.
    SynthEcg ecg(8);
    ecg.setSeconds(60);
    ecg.addBeat(64);
    for (qint64 r = 164; r < 60 * 128 - 64; r += 100)
        ecg.addBeat(r);
    // Added last, with 0.12 as its second argument, between the beats at 164 and 264.
    ecg.addBeat(224, 0.12);
    const QString path = m_dir.filePath(QStringLiteral("classes.bin"));
    QVERIFY(ecg.writeBin(path));
    const NNResult r = runGeneration(path);
    QCOMPARE(r.code, 1);
    const std::vector<qint64> at = beatSamples(readNN(r.path), 128);
    QVERIFY(at.size() > 10);
    QCOMPARE(at[0], qint64(164));
    QCOMPARE(at[1], qint64(264));
    QCOMPARE(at[2], qint64(364));
    // 224 must appear nowhere in the file, not only outside the first three lines.
    QVERIFY(std::find(at.begin(), at.end(), qint64(224)) == at.end());
}

void TstQuillon::sameBeatsWhateverTheStrayBits_data()
{
    QTest::addColumn<bool>("trailingByte");
    QTest::addColumn<bool>("junkBits");
    QTest::newRow("odd byte count") << true << false;
    QTest::newRow("bits above the ten") << false << true;
    QTest::newRow("both") << true << true;
}

void TstQuillon::sameBeatsWhateverTheStrayBits()
{
    // Windows are read at whole-sample positions: a stray byte at the end or bits above the
    // ten sample bits change nothing, in any window.
    QFETCH(bool, trailingByte);
    QFETCH(bool, junkBits);
    SynthEcg ecg = regular(10, 1900, 0.75, 0.04);
    ecg.addFlat(700 * 512, 1350 * 512, 512);  // a restart after a skipped window
    QTemporaryDir dir;
    // The clean file is written before the stray flags are set, so both files carry the same beats
    // and differ only in those bytes.
    QVERIFY(ecg.writeBin(dir.filePath(QStringLiteral("clean.bin"))));
    ecg.setTrailingByte(trailingByte);
    ecg.setJunkHighBits(junkBits);
    QVERIFY(ecg.writeBin(dir.filePath(QStringLiteral("stray.bin"))));

    const NNResult clean = runGeneration(dir.filePath(QStringLiteral("clean.bin")));
    const NNResult stray = runGeneration(dir.filePath(QStringLiteral("stray.bin")));
    QCOMPARE(clean.code, 1);
    QCOMPARE(stray.code, 1);
    // Over 1000 lines, so the comparison is between real outputs and not two empty files.
    QVERIFY(readNN(clean.path).size() > 1000);
    QCOMPARE(readAll(stray.path), readAll(clean.path));
}

// ---------------------------------------------------------------------------------------

void TstQuillon::replacesEarlierFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("r.bin"));
    const QString out = dir.filePath(QStringLiteral("r.nn"));
    QVERIFY(regular(8, 300).writeBin(rec));
    const QByteArray edited("1.0000 0.0000 700\n");
    QVERIFY(writeFile(out, edited));

    // A refused run keeps the earlier (possibly hand-edited) file.
    QVERIFY(SynthEcg::writeSamples(rec, 3, std::vector<int>(1000, 100)));
    QCOMPARE(runGeneration(rec).code, -8);
    QCOMPARE(readAll(out), edited);

    // A complete run replaces it.
    QVERIFY(regular(8, 300).writeBin(rec));
    const NNResult r = runGeneration(rec);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.path, out);
    QVERIFY(readAll(out) != edited);
    QVERIFY(readNN(out).size() > 300);
    // Only r.bin and r.nn remain: no temporary file is left, hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstQuillon::writeFailureLeavesNoPartialFile()
{
#ifdef Q_OS_LINUX
    // A file size limit makes every write past 4 KiB fail, as a full disk would.
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("w.bin"));
    const QString out = dir.filePath(QStringLiteral("w.nn"));
    QVERIFY(regular(8, 600).writeBin(rec));
    const QByteArray old("1.0000 0.0000 700\n");
    QVERIFY(writeFile(out, old));

    // Ignoring SIGXFSZ turns a write beyond the limit into a failed write instead of ending the
    // test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit drops, to 4096 bytes. A 600 s recording at 0.8 s RR gives about 750
    // lines, well past that.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const NNResult r = runGeneration(rec);
    // Restored right after the run and before any check, since a failing QCOMPARE returns at once
    // and would leave the whole process limited.
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(r.code, int(Quillon::ResultWriteFailed));
    QCOMPARE(r.coverage, 0.0f);
    // The earlier file keeps its bytes, and no partial or temporary file is left beside it.
    QCOMPARE(readAll(out), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
#else
    QSKIP("needs a file size limit to stand in for a full disk");
#endif
}

// ---------------------------------------------------------------------------------------

void TstQuillon::twoStartsOnOneObject()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bin"));
    const QString b = dir.filePath(QStringLiteral("b.bin"));
    QVERIFY(regular(9, 900).writeBin(a));
    QVERIFY(SynthEcg::writeSamples(b, 7, std::vector<int>(100, 1)));

    Quillon q;
    QSignalSpy spy(&q, &Quillon::signal_finished);
    // Both runs are started before either finishes. The second holds code-7 data and must be
    // refused while the first proceeds.
    q.startGenerateNN(QStringLiteral("first"), a, 2);
    q.startGenerateNN(QStringLiteral("second"), b, 2);
    // Waits for both signals, up to 30 s, while running the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 30000);
    QMap<QString, int> codes;
    QMap<QString, QString> paths;
    for (const QList<QVariant> &args : qAsConst(spy)) {
        // Arguments are id, output path, code and coverage. Results are keyed by id so the test
        // does not depend on the order they arrive in.
        codes[args.at(0).toString()] = args.at(2).toInt();
        paths[args.at(0).toString()] = args.at(1).toString();
    }
    QCOMPARE(codes.value(QStringLiteral("first")), 1);
    QCOMPARE(paths.value(QStringLiteral("first")), dir.filePath(QStringLiteral("a.nn")));
    QCOMPARE(codes.value(QStringLiteral("second")), -8);
    QCOMPARE(paths.value(QStringLiteral("second")), QString());
}

void TstQuillon::parallelGenerationsOfOneRecording()
{
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("p.bin"));
    SynthEcg ecg = regular(10, 1300);
    // Noise makes the output large, over 10000 bytes, so overlapping writes would show in it.
    ecg.setNoise(3.0);
    QVERIFY(ecg.writeBin(rec));
    const NNResult single = runGeneration(rec);
    QCOMPARE(single.code, 1);
    const QByteArray expected = readAll(single.path);
    QVERIFY(expected.size() > 10000);

    // Several generations of one recording at once (an upload and the viewer, say): each
    // writes its own file and the result is always one whole file.
    Quillon q1, q2;
    QSignalSpy spy1(&q1, &Quillon::signal_finished);
    QSignalSpy spy2(&q2, &Quillon::signal_finished);
    // Three starts on each of two objects, with ids 0 to 2 and 10 to 12, all on the same recording
    // and so the same output file.
    for (int i = 0; i < 3; ++i) {
        q1.startGenerateNN(QString::number(i), rec, 2);
        q2.startGenerateNN(QString::number(10 + i), rec, 2);
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy1.count() + spy2.count(), 6, 60000);
    std::set<QString> ids;
    for (QSignalSpy *spy : {&spy1, &spy2}) {
        for (const QList<QVariant> &args : qAsConst(*spy)) {
            ids.insert(args.at(0).toString());
            QCOMPARE(args.at(2).toInt(), 1);
            QCOMPARE(args.at(3).toFloat(), single.coverage);
        }
    }
    // Six distinct ids show that each start reported exactly once.
    QCOMPARE(ids.size(), size_t(6));
    // After all six have written, the file still holds exactly one whole single-run output.
    QCOMPARE(readAll(single.path), expected);
    // Only p.bin and p.nn remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstQuillon::manyInARowLeaveNothingBehind()
{
    // Warm up whatever the runtime starts once, then measure.
    QCOMPARE(runGeneration(m_recording).code, 1);
    // Runs pending deferred deletes, so objects already released are gone before the baseline is
    // taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int threads = threadCount();
    const int handles = handleCount();

    Quillon q;
    QSignalSpy spy(&q, &Quillon::signal_finished);
    for (int i = 0; i < 8; ++i) {
        q.startGenerateNN(QString::number(i), m_recording, 2);
        // Each run is waited for before the next one starts.
        QVERIFY(spy.wait(30000));
    }
    for (int i = 0; i < 4; ++i)
        q.startGenerateNN(QStringLiteral("parallel"), m_recording, 2);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 12, 30000);
    for (const QList<QVariant> &args : qAsConst(spy))
        QCOMPARE(args.at(2).toInt(), 1);

    // The skip comes after the result checks, so platforms without /proc still test the runs
    // themselves.
    if (threads < 0)
        QSKIP("thread and handle counts need /proc");
    // Nothing left behind (the runtime may have ended a thread of its own meanwhile).
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= threads, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(handleCount() <= handles, 5000);
}

void TstQuillon::resultArrivesInOwnerThread()
{
    Quillon q;
    QThread *seen = nullptr;
    // Records the thread the slot runs in, with the test object as its context.
    connect(&q, &Quillon::signal_finished, this, [&]() { seen = QThread::currentThread(); });
    q.startGenerateNN(QStringLiteral("x"), m_recording, 2);
    // QTRY runs the event loop while it waits, so a queued result can be delivered.
    QTRY_VERIFY_WITH_TIMEOUT(seen != nullptr, 30000);
    QCOMPARE(seen, QThread::currentThread());
}

void TstQuillon::destroyWhileRunningWaitsAndStaysSilent()
{
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("long.bin"));
    // A long recording, 4 hours at code 10, so the run can still be going when the object is
    // deleted.
    QVERIFY(regular(10, 4 * 3600).writeBin(rec));
    const int threads = threadCount();

    int received = 0;
    QObject context;
    Quillon *q = new Quillon;
    // context outlives q, so any signal emitted during or after the deletion would still reach the
    // lambda and be counted.
    connect(q, &Quillon::signal_finished, &context, [&]() { ++received; });
    q->startGenerateNN(QStringLiteral("gone"), rec, 2);
    // Wait, without running the event loop (so that no result can arrive), until the worker is
    // under way: it holds the recording open, or has already finished.
    const QString out = dir.filePath(QStringLiteral("long.nn"));
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 microseconds for up to 10 s.
    while (!heldOpen(rec) && !QFileInfo::exists(out) && waited.elapsed() < 10000)
        QThread::usleep(100);
    delete q;  // waits for the generation
    // Runs the event loop for 100 ms, so any queued result would be delivered and counted.
    QTest::qWait(100);
    QCOMPARE(received, 0);
    // The generation still completed: the output holds over 10000 beats.
    QVERIFY(readNN(out).size() > 10000);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The thread count is checked only where /proc provides one.
    if (threads >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= threads, 5000);
}

void TstQuillon::receiverMayDeleteTheGenerator()
{
    // QPointer turns null once the object is deleted, which the wait below watches for.
    QPointer<Quillon> q = new Quillon;
    int code = 0;
    connect(q.data(), &Quillon::signal_finished, this, [&](QString, QString, int nCode, float) {
        code = nCode;
        // The receiver deletes the generator from inside its own slot.
        delete q.data();
    });
    q->startGenerateNN(QStringLiteral("x"), m_recording, 2);
    // Waits until the slot has run and deleted the generator.
    QTRY_VERIFY_WITH_TIMEOUT(q.isNull(), 30000);
    QCOMPARE(code, 1);
    QTest::qWait(50);  // the controller's own deferred delete runs without harm
}

QTEST_GUILESS_MAIN(TstQuillon)
#include "tst_quillon.moc"
