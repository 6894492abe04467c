// The generator's output does not change: every recording the generator's tests and its benchmark
// use, and every annotated record in the shared ECG folder, gives an NN-interval file with exactly
// the bytes (and a coverage with exactly the value) it gave when these checksums were taken. The
// way the generator reads and searches its windows may change; what it writes may not.
#include "Quillon.h"
#include "SynthEcg.h"
#include "nntestutil.h"
#include "wfdbrecord.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Builder = std::function<bool(const QString &path)>;

// A synthetic recording as SynthEcg makes it.
Builder synth(int code, double seconds, std::function<void(SynthEcg &)> build)
{
    // Captures by value because the builder is stored as test data and runs later in check(),
    // after the data function and its locals are gone. setSeconds comes before build so that build
    // may read the recording's length.
    return [=](const QString &path) {
        SynthEcg ecg(code);
        ecg.setSeconds(seconds);
        build(ecg);
        return ecg.writeBin(path);
    };
}

std::function<void(SynthEcg &)> steady(double rr, double jitter)
{
    // Beats run from 0.5 s to half a second before the end. The end comes from length and rate so
    // that the rhythm fits whatever setSeconds set; 1300 s gives 0.5 to 1299.5 s.
    return [=](SynthEcg &e) { e.addRhythm(0.5, e.length() / double(e.rate()) - 0.5, rr, jitter); };
}

QByteArray md5Of(const QString &path)
{
    QFile f(path);
    // A failed open returns fixed text instead of a checksum. The comparison then fails and the
    // message shows why.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("unreadable");
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return hash.result().toHex();
}

} // namespace

// Registers the std::function type so that QTest::addColumn and QFETCH can carry a builder through
// the data table.
Q_DECLARE_METATYPE(Builder)

class TstNNSameOutput : public QObject
{
    Q_OBJECT
private slots:
    void synthetic_data();
    void synthetic();
    void realRecords_data();
    void realRecords();

private:
    void check(const Builder &build, int mode, const QByteArray &md5, const QString &coverage);
};

void TstNNSameOutput::check(const Builder &build, int mode, const QByteArray &md5, const QString &coverage)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rec.bin"));
    // A false return from the builder fails the row before generation, so a failed write is never
    // taken for changed output.
    QVERIFY(build(path));
    const NNResult r = runGeneration(path, mode, 120000);
    QCOMPARE(r.code, 1);
    QCOMPARE(md5Of(r.path), md5);
    // Coverage is compared as text with 9 significant digits, enough to tell any two distinct
    // float values apart. A change in its last bit therefore fails the row.
    QCOMPARE(QString::number(double(r.coverage), 'g', 9), coverage);
}

void TstNNSameOutput::synthetic_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("mode");
    // Every row's checksum and coverage were taken from the generator's own output. A legitimate
    // change in what it writes means taking them again.
    QTest::addColumn<QByteArray>("md5");       // of the NN-interval file
    QTest::addColumn<QString>("coverage");

    auto regular = [](int code, double seconds, double rr = 0.8, double jitter = 0.03) {
        return synth(code, seconds, [=](SynthEcg &e) { e.addRhythm(0.5, seconds - 0.5, rr, jitter); });
    };

    // The rows made in loops below, by name.
    const QHash<QString, QPair<QByteArray, QString>> sums = {
        {QStringLiteral("code 0, 75 bpm"), {"2337d6458f8e8b9ae34b93ff1f2a9c68", "0.997944713"}},
        {QStringLiteral("code 1, 75 bpm"), {"4fe8831130396b4987a37dfcca9b1a37", "0.997941732"}},
        {QStringLiteral("code 2, 75 bpm"), {"c2e6259a0379cae66c7fd3ee4247bfbb", "0.997940183"}},
        {QStringLiteral("code 4, 75 bpm"), {"c45822c15f6caa075162dbf9e5a602e8", "0.997944713"}},
        {QStringLiteral("code 5, 75 bpm"), {"2287ba85fd318d1ac7e9ac76dbc3006b", "0.997941732"}},
        {QStringLiteral("code 6, 75 bpm"), {"6b0ffa1f789bce35d7bb6ff70fe841c5", "0.997940183"}},
        {QStringLiteral("code 8, 75 bpm"), {"c45822c15f6caa075162dbf9e5a602e8", "0.997944713"}},
        {QStringLiteral("code 9, 75 bpm"), {"2287ba85fd318d1ac7e9ac76dbc3006b", "0.997941732"}},
        {QStringLiteral("code 10, 75 bpm"), {"6b0ffa1f789bce35d7bb6ff70fe841c5", "0.997940183"}},
        {QStringLiteral("beat on the window edge -1"), {"cd534be4b6031e45ac1338f2af7c633b", "0.996995211"}},
        {QStringLiteral("beat on the window edge 0"), {"8e515e75d8ca3618c6f6a6c7fe901dec", "0.996995211"}},
        {QStringLiteral("beat on the window edge 1"), {"9f26aa5f1796a4a65b30d22cac8cfbec", "0.996995211"}},
        {QStringLiteral("chain start across a window edge at 598.6 s"), {"0e1db763af9e47c834ef070ed78a0bef", "0.881847978"}},
        {QStringLiteral("chain start across the last window edge at 598.6 s"), {"291c3622dbcb5251faadcde628814967", "0.846402347"}},
        {QStringLiteral("chain start across a window edge at 599 s"), {"bd02a4559e94498cb9cef2d17bc40719", "0.881228983"}},
        {QStringLiteral("chain start across the last window edge at 599 s"), {"1d2503bbe409b1dfa3e9eddd79b574f4", "0.846398413"}},
        {QStringLiteral("chain start across a window edge at 599.4 s"), {"4a177f43e9c92b5a0b28c877685fb4c2", "0.881231964"}},
        {QStringLiteral("chain start across the last window edge at 599.4 s"), {"d87e9b8a38093a3667de90580e445ba5", "0.845601559"}},
        {QStringLiteral("restart after a skipped window, stray bits 0"), {"133d62ef8721b92818887e4e03b2ece8", "0.655353606"}},
        {QStringLiteral("restart after a skipped window, stray bits 1"), {"133d62ef8721b92818887e4e03b2ece8", "0.655353606"}},
        {QStringLiteral("restart after a skipped window, stray bits 2"), {"133d62ef8721b92818887e4e03b2ece8", "0.655353606"}},
        {QStringLiteral("restart after a skipped window, stray bits 3"), {"133d62ef8721b92818887e4e03b2ece8", "0.655353606"}},
        {QStringLiteral("benchmark, 24 h, code 10"), {"0e03760c75db76996f18a303c2f961a4", "0.9999668"}},
        {QStringLiteral("benchmark, 24 h, code 0"), {"c0e9768d383c0156a1af7916ec5f3491", "0.999974132"}},
    };

    // Bad-input and file handling recordings.
    QTest::newRow("30 s, 8 bits") << regular(8, 30) << 2 << QByteArray("dd282e1d39b7e123282e0c629c34a5d5") << "0.909895837";
    // Same checksum and coverage as the mode-2 row above: for this recording both modes must write
    // the same bytes.
    QTest::newRow("30 s, 8 bits, mode 1") << regular(8, 30) << 1 << QByteArray("dd282e1d39b7e123282e0c629c34a5d5") << "0.909895837";
    // Writes nothing but the 64-byte header, so the recording has no samples. A write of any other
    // length fails the row.
    QTest::newRow("header only") << Builder([](const QString &p) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(SynthEcg::header(8)) == 64;
    }) << 2 << QByteArray("d41d8cd98f00b204e9800998ecf8427e") << "0";
    QTest::newRow("flat line") << Builder([](const QString &p) {
        // 700 seconds of a constant 512, at the 128 samples per second this file uses for code 8.
        // No beat can be found, yet the run succeeds with the same checksum and zero coverage as
        // the header-only row.
        return SynthEcg::writeSamples(p, 8, std::vector<int>(128 * 700, 512));
    }) << 2 << QByteArray("d41d8cd98f00b204e9800998ecf8427e") << "0";
    QTest::newRow("300 s, 8 bits") << regular(8, 300) << 2 << QByteArray("a9041805e82f4a33d56245a195b1b180") << "0.989739597";
    QTest::newRow("600 s, 8 bits") << regular(8, 600) << 2 << QByteArray("ba9bb5889311208cde5bdced3f71b728") << "0.995260417";
    QTest::newRow("900 s, 9") << regular(9, 900) << 2 << QByteArray("1470db7bf94db959e01a521dbc5f0ca5") << "0.996692717";
    QTest::newRow("1800 s, 9") << regular(9, 1800) << 2 << QByteArray("76c220575fe111f086106dbb8c15273f") << "0.998235703";
    QTest::newRow("1300 s, 10, noise 3") << synth(10, 1300, [](SynthEcg &e) {
        e.addRhythm(0.5, 1299.5, 0.8, 0.03);
        e.setNoise(3.0);
    }) << 2 << QByteArray("1ec58d837298466e881852b3aff9fa83") << "0.997940183";
    QTest::newRow("4 h at 512 Hz") << regular(10, 4 * 3600) << 2 << QByteArray("07dddbee99d290120cbacae51d5f6298") << "0.999807537";

    // Detection scenarios.
    for (int code : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        // The nine codes share one builder, and their expected values come from sums under the
        // same tag. The tag text here and the key there must stay identical.
        const QString tag = QStringLiteral("code %1, 75 bpm").arg(code);
        QTest::newRow(qPrintable(tag))
            << synth(code, 1300, steady(0.8, 0.03)) << 2 << sums.value(tag).first << sums.value(tag).second;
    }
    // 36000 s at 512 samples per second is 18,432,000 samples, beyond 2^24 = 16,777,216.
    QTest::newRow("10 h at 512 Hz") << synth(2, 36000, steady(0.85, 0.03)) << 2 << QByteArray("f67c1b2f06d9a3fcf20cfadcd58cfe1b") << "0.999916553";
    // Same checksum and coverage as the code 9, 75 bpm row from the loop: mode 1 writes the same
    // bytes as mode 2 for this recording.
    QTest::newRow("mode 1, 75 bpm") << synth(9, 1300, steady(0.8, 0.03)) << 1 << QByteArray("2287ba85fd318d1ac7e9ac76dbc3006b") << "0.997941732";
    QTest::newRow("mode 1, 40 bpm") << synth(9, 600, steady(1.5, 0.02)) << 1 << QByteArray("26987116b306e2e861ab143b5aa81898") << "0.995768249";
    QTest::newRow("50 bpm") << synth(9, 600, steady(1.2, 0.02)) << 2 << QByteArray("920ae430f82255fbd10908e71567e7fa") << "0.99709636";
    // 60 / 165 gives an RR of about 0.364 s.
    QTest::newRow("165 bpm") << synth(9, 600, steady(60.0 / 165, 0.02)) << 2 << QByteArray("9fb02b1af2d10e80570c7e693a722037") << "0.995631516";
    QTest::newRow("rate steps") << synth(9, 1500, [](SynthEcg &e) {
        // Each rhythm starts one RR of the new rhythm after the previous one ends; for example,
        // 600.57 = 600 + 0.57. The last part ramps RR from 0.7 s to 1.1 s.
        e.addRhythm(0.5, 300, 1.0);
        e.addRhythm(300.8, 600, 0.8);
        e.addRhythm(600.57, 900, 0.57);
        e.addRhythm(900.9, 1200, 0.9);
        e.addRamp(1200.7, 1499, 0.7, 1.1);
    }) << 2 << QByteArray("f57ab308295448e5efbb8df0da84db3a") << "0.998614609";
    QTest::newRow("missing beats") << synth(9, 900, [](SynthEcg &e) {
        e.addRhythm(0.5, 899, 0.8, 0.02);
        for (int s : {100, 250, 400})
            e.removeBeatsBetween(s * 256, s * 256 + 200);
        // 390 samples, about 1.52 s, starting 10 samples past second 600.
        e.removeBeatsBetween(600 * 256 + 10, 600 * 256 + 400);
    }) << 2 << QByteArray("ad527803fab14aa0d59821dca2244ad8") << "0.984470487";
    QTest::newRow("premature and wide beats") << synth(9, 900, [](SynthEcg &e) {
        double t = 0.5;
        int n = 0;
        while (t < 899) {
            ++n;
            // Every 40th beat gets an extra beat 0.32 s before it, that is 0.48 s after the
            // previous beat. The regular beat then moves 0.48 s later and lands 0.8 s after the
            // extra one. Every 55th beat gets 2.5 instead of 1.0 as its third argument.
            if (n % 40 == 0) {
                e.addBeat(qint64((t - 0.32) * 256));
                t += 0.48;
            }
            e.addBeat(qint64(t * 256), 1.0, n % 55 == 0 ? 2.5 : 1.0);
            t += 0.8;
        }
    }) << 2 << QByteArray("a7e97958f154516138a068b1ff24d656") << "0.942395806";
    QTest::newRow("lead-off longer than a window") << synth(9, 1800, [](SynthEcg &e) {
        e.addRhythm(0.5, 1799, 0.8, 0.02);
        // The flat run covers samples 76800 to 256000, 300 s to 1000 s at 256 per second.
        e.addFlat(300 * 256, 1000 * 256, 512);
    }) << 2 << QByteArray("e92e83257b022780c08feb9724b71949") << "0.608378887";
    QTest::newRow("clipped at the top rail") << synth(5, 1300, [](SynthEcg &e) {
        e.addRhythm(0.5, 1299, 0.8, 0.02);
        // 1023 is the top of a 10-bit range, 2^10 - 1.
        e.addFlat(500 * 256, 560 * 256, 1023);
    }) << 2 << QByteArray("a13200caafb3664b38ed8c7965242d6f") << "0.950354576";
    QTest::newRow("lead-off at zero, 8 bits") << synth(1, 1300, [](SynthEcg &e) {
        e.addRhythm(0.5, 1299, 0.8, 0.02);
        e.addFlat(590 * 256, 595 * 256, 0);
        // A short dropout from 590 s to 595 s, then one from 900 s that is given an end past the
        // 1300 s length of the recording.
        e.addFlat(900 * 256, 1600 * 256, 0);
    }) << 2 << QByteArray("8c0e5c25ae76d67849e28f7efe723dbc") << "0.685859382";
    for (int shift : {-1, 0, 1}) {
        const QString tag = QStringLiteral("beat on the window edge %1").arg(shift);
        QTest::newRow(qPrintable(tag))
            << synth(8, 1300, [shift](SynthEcg &e) {
                   const qint64 edge = 600 * 128 + shift;
                   // Beats every 100 samples starting at edge - 76700 = 100 + shift. After 767
                   // steps one beat lies exactly on sample 600 * 128 + shift: one sample before,
                   // on, and one sample after that edge.
                   for (qint64 r = edge - 100 * 767; r < 1299 * 128; r += 100)
                       e.addBeat(r);
               }) << 2 << sums.value(tag).first << sums.value(tag).second;
    }
    for (double resume : {598.6, 599.0, 599.4}) {
        const QString tag = QStringLiteral("chain start across a window edge at %1 s").arg(resume);
        QTest::newRow(qPrintable(tag))
            << synth(9, 1300, [resume](SynthEcg &e) {
                   // Beats stop at 450 s and resume at the given time. The same resume time is
                   // then tried again in a 1000 s recording, which ends sooner after the edge.
                   e.addRhythm(0.5, 450, 0.8);
                   e.addRhythm(resume, 1299, 0.8);
               }) << 2 << sums.value(tag).first << sums.value(tag).second;
        const QString lastTag = QStringLiteral("chain start across the last window edge at %1 s").arg(resume);
        QTest::newRow(qPrintable(lastTag))
            << synth(9, 1000, [resume](SynthEcg &e) {
                   e.addRhythm(0.5, 450, 0.8);
                   e.addRhythm(resume, 999, 0.8);
               }) << 2 << sums.value(lastTag).first << sums.value(lastTag).second;
    }
    QTest::newRow("white noise") << synth(10, 1300, [](SynthEcg &e) {
        e.addRhythm(0.5, 1299, 0.8, 0.05);
        e.setNoise(8.0);
    }) << 2 << QByteArray("6c36c3f72f2c0b50a98375cdb4703209") << "0.999205232";
    QTest::newRow("mains hum and wander") << synth(10, 1300, [](SynthEcg &e) {
        e.addRhythm(0.5, 1299, 0.8, 0.05);
        e.setMains(10.0);
        e.setWander(100.0);
    }) << 2 << QByteArray("6b22f3f9d83c7865c34cdc960eac0ee0") << "0.997175455";
    QTest::newRow("even beats") << synth(8, 120, [](SynthEcg &e) {
        // r starts at 64 and steps by 100 while below 15296 (120 * 128 - 64), so beats fall at 64,
        // 164, and so on up to 15264.
        for (qint64 r = 64; r < 120 * 128 - 64; r += 100)
            e.addBeat(r);
    }) << 2 << QByteArray("4d150fea904ee9bd0b6780fa2be64fcb") << "0.9765625";
    QTest::newRow("full-sized second beat") << synth(8, 60, [](SynthEcg &e) {
        e.addBeat(64);
        for (qint64 r = 164; r < 60 * 128 - 64; r += 100)
            e.addBeat(r);
        // The small beat at 224, with 0.12 as its second argument, is added after the regular ones
        // and falls between 164 and 264.
        e.addBeat(224, 0.12);
    }) << 2 << QByteArray("c05d8bfb6efdd95b8d32c8cdcbdf7314") << "0.950520813";
    for (int stray = 0; stray < 4; ++stray) {
        const QString tag = QStringLiteral("restart after a skipped window, stray bits %1").arg(stray);
        QTest::newRow(qPrintable(tag))
            << synth(10, 1900, [stray](SynthEcg &e) {
                   e.addRhythm(0.5, 1899.5, 0.75, 0.04);
                   // 700 * 512 and 1350 * 512 place the flat run from 700 s to 1350 s at 512
                   // samples per second.
                   e.addFlat(700 * 512, 1350 * 512, 512);
                   e.setTrailingByte(stray & 1);
                   e.setJunkHighBits(stray & 2);
               }) << 2 << sums.value(tag).first << sums.value(tag).second;
    }

    // The benchmark's two day-long recordings.
    for (int code : {10, 0}) {
        const QString tag = QStringLiteral("benchmark, 24 h, code %1").arg(code);
        QTest::newRow(qPrintable(tag))
            << synth(code, 24 * 3600.0, [](SynthEcg &e) {
                   e.addRhythm(0.5, 24 * 3600.0 - 0.5, 0.85, 0.05);
                   e.setNoise(2.0);
               }) << 2 << sums.value(tag).first << sums.value(tag).second;
    }
}

void TstNNSameOutput::synthetic()
{
    QFETCH(Builder, build);
    QFETCH(int, mode);
    QFETCH(QByteArray, md5);
    QFETCH(QString, coverage);
    check(build, mode, md5, coverage);
}

void TstNNSameOutput::realRecords_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("md5");
    QTest::addColumn<QString>("coverage");

    QTest::newRow("100") << "mitdb/100" << QByteArray("871e59953913a83fb1cf3136b5feeb83") << "0.999022126";
    QTest::newRow("101") << "mitdb/101" << QByteArray("d745d6b768d99fead904f1994a63b7dd") << "0.999324977";
    QTest::newRow("103") << "mitdb/103" << QByteArray("79bce9c2e9d69ff19a4013a367475df3") << "0.998877168";
    QTest::newRow("105") << "mitdb/105" << QByteArray("f450e3e485cdea01cf604dfca6409401") << "0.998591602";
    QTest::newRow("119") << "mitdb/119" << QByteArray("1414907abddc16a9695d22385c691220") << "0.907299936";
    QTest::newRow("200") << "mitdb/200" << QByteArray("5053d567a665a159a75a5fb54b7a8458") << "0.943276167";
    QTest::newRow("208") << "mitdb/208" << QByteArray("96c4dbeccab8181fdc222e52c403fcd5") << "0.987508178";
    QTest::newRow("119e06") << "nstdb/119e06" << QByteArray("2fd262e5a4108b9813a66bbc04108fd1") << "0.865185976";
}

void TstNNSameOutput::realRecords()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, md5);
    QFETCH(QString, coverage);

    // Skips the same way tst_nnrealecg does when records are absent, so machines without the
    // shared folder still run the synthetic rows.
    if (!QFileInfo::exists(QStringLiteral(DOVRANE_SHARED_DIR "/ecg")))
        QSKIP("no annotated ECG records (" DOVRANE_SHARED_DIR "/ecg is absent)");
    const QString base = QStringLiteral(DOVRANE_SHARED_DIR "/ecg/") + record;
    if (!QFileInfo::exists(base + QLatin1String(".hea")))
        QSKIP(qPrintable(QStringLiteral("record %1 is absent").arg(record)));
    wfdb::WfdbRecord rec;
    QVERIFY2(wfdb::readHeader(base + QLatin1String(".hea"), rec), qPrintable(rec.error));
    // Only the header and samples are read, since only the output bytes are compared and the
    // annotations play no part.
    QVERIFY2(wfdb::readSignal212(base + QLatin1String(".dat"), rec), qPrintable(rec.error));
    // Capturing rec by reference is enough because check() runs the builder before realRecords
    // returns. The samples go in as a code-9 recording in mode 2.
    check([&](const QString &path) { return SynthEcg::writeSamples(path, 9, wfdb::toRecorder(rec)); }, 2, md5,
          coverage);
}

QTEST_GUILESS_MAIN(TstNNSameOutput)
#include "tst_nnsameoutput.moc"
