// The generator on real annotated ECG: each record's first signal is turned into a raw
// recording at 256 Hz, 10 bits, and the beats found are scored against the reference
// annotations within 150 ms. The floors sit a little below what the generator achieves, so
// that a regression shows.
#include "Quillon.h"
#include "SynthEcg.h"
#include "nntestutil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const int kRate = 256;
const int kCountsPerMv = 200;

// A small reader for the two WFDB files we need: format 212 signals and MIT annotations.
struct WfdbRecord
{
    int signalCount = 0;
    double frequency = 0;
    qint64 length = 0;
    std::vector<int> signal0;
    double gain0 = 200;
    std::vector<qint64> beats;  // annotation sample indices of beat labels
    QString error;
};

bool readHeader(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    QStringList lines;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    if (lines.size() < 2) {
        rec.error = QStringLiteral("short header");
        return false;
    }
    const QStringList first = lines[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList sig = lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (first.size() < 4 || sig.size() < 3 || sig[1] != QLatin1String("212")) {
        rec.error = QStringLiteral("unsupported header: ") + lines[0] + QLatin1String(" / ") + lines[1];
        return false;
    }
    rec.signalCount = first[1].toInt();
    rec.frequency = first[2].toDouble();
    rec.length = first[3].toLongLong();
    // "200", "200(1024)" or "200/mV": the gain is the leading number.
    const double gain = sig[2].section(QRegularExpression(QStringLiteral("[(/]")), 0, 0).toDouble();
    rec.gain0 = gain > 0 ? gain : 200.0;
    return rec.signalCount >= 1;
}

bool readSignal212(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const QByteArray data = f.readAll();
    const qint64 frames = std::min<qint64>(rec.length, data.size() / 3);
    rec.signal0.resize(size_t(frames));
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    for (qint64 i = 0; i < frames; ++i) {
        int a = p[3 * i] | ((p[3 * i + 1] & 0x0F) << 8);
        if (a & 0x800)
            a -= 0x1000;
        rec.signal0[size_t(i)] = a;
    }
    return true;
}

bool readAnnotations(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const QByteArray data = f.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    const int n = data.size();
    auto word = [&](int at) { return at + 1 < n ? int(p[at] | (p[at + 1] << 8)) : 0; };
    auto isBeat = [](int code) {
        return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 || code == 38
            || code == 41;
    };
    qint64 time = 0;
    int at = 0;
    while (at + 1 < n) {
        const int w = word(at);
        at += 2;
        const int code = w >> 10;
        const int low = w & 0x3FF;
        if (code == 0 && low == 0)
            break;
        if (code == 59) {
            const qint64 high = word(at);
            const qint64 lowWord = word(at + 2);
            at += 4;
            qint64 interval = (high << 16) | lowWord;
            if (interval & 0x80000000LL)
                interval -= 0x100000000LL;
            time += interval;
        } else if (code >= 60 && code <= 62) {
            // number, subtype, channel: no time
        } else if (code == 63) {
            at += low + (low & 1);
        } else {
            time += low;
            if (isBeat(code))
                rec.beats.push_back(time);
        }
    }
    return true;
}

// Signal 0 at 256 Hz, 10 bits, 1 mV = 200 counts around the middle of the range.
std::vector<int> toRecorder(const WfdbRecord &rec)
{
    std::vector<int> sorted(rec.signal0);
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double centre = sorted[sorted.size() / 2];
    const double scale = kCountsPerMv / rec.gain0;
    const qint64 n = qint64(double(rec.signal0.size()) * kRate / rec.frequency);
    std::vector<int> out(size_t(std::max<qint64>(n, 0)));
    for (qint64 i = 0; i < n; ++i) {
        const double src = double(i) * rec.frequency / kRate;
        const qint64 k = qint64(src);
        const double f = src - double(k);
        const double a = rec.signal0[size_t(k)];
        const double b = size_t(k + 1) < rec.signal0.size() ? rec.signal0[size_t(k + 1)] : a;
        const double v = 512.0 + (a + (b - a) * f - centre) * scale;
        out[size_t(i)] = std::min(1023, std::max(0, int(std::lround(v))));
    }
    return out;
}

} // namespace

class TstNNRealEcg : public QObject
{
    Q_OBJECT
private slots:
    void records_data();
    void records();
};

void TstNNRealEcg::records_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<double>("minSensitivity");
    QTest::addColumn<double>("minPredictivity");

    // Measured: 100 99.30/100.00, 101 99.89/99.73, 103 99.90/99.95, 105 97.36/96.94,
    // 119 77.60/80.65 (bigeminy), 200 89.54/93.09, 208 87.38/96.60, 119e06 69.85/66.60 (noise).
    QTest::newRow("100") << "mitdb/100" << 0.990 << 0.995;
    QTest::newRow("101") << "mitdb/101" << 0.995 << 0.993;
    QTest::newRow("103") << "mitdb/103" << 0.995 << 0.995;
    QTest::newRow("105") << "mitdb/105" << 0.965 << 0.960;
    QTest::newRow("119") << "mitdb/119" << 0.760 << 0.790;
    QTest::newRow("200") << "mitdb/200" << 0.880 << 0.920;
    QTest::newRow("208") << "mitdb/208" << 0.860 << 0.955;
    QTest::newRow("119e06") << "nstdb/119e06" << 0.680 << 0.650;
}

void TstNNRealEcg::records()
{
    QFETCH(QString, record);
    QFETCH(double, minSensitivity);
    QFETCH(double, minPredictivity);

    const QString base = QStringLiteral(DOVRANE_SHARED_DIR "/ecg/") + record;
    if (!QFileInfo::exists(QStringLiteral(DOVRANE_SHARED_DIR "/ecg")))
        QSKIP("no annotated ECG records (" DOVRANE_SHARED_DIR "/ecg is absent)");
    if (!QFileInfo::exists(base + QLatin1String(".hea")))
        QSKIP(qPrintable(QStringLiteral("record %1 is absent").arg(record)));

    WfdbRecord rec;
    QVERIFY2(readHeader(base + QLatin1String(".hea"), rec), qPrintable(rec.error));
    QVERIFY2(readSignal212(base + QLatin1String(".dat"), rec), qPrintable(rec.error));
    QVERIFY2(readAnnotations(base + QLatin1String(".atr"), rec), qPrintable(rec.error));
    QVERIFY(rec.beats.size() > 1000);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("record.bin"));
    QVERIFY(SynthEcg::writeSamples(path, 9, toRecorder(rec)));

    const NNResult r = runGeneration(path);
    QCOMPARE(r.code, 1);
    bool wellFormed = false;
    const std::vector<NNLine> lines = readNN(r.path, &wellFormed);
    QVERIFY(wellFormed);

    std::vector<qint64> reference;
    for (qint64 b : rec.beats)
        reference.push_back(qint64(std::llround(double(b) * kRate / rec.frequency)));
    const Score s = scoreBeats(reference, beatSamples(lines, kRate), qint64(0.150 * kRate));
    const QString line = QStringLiteral("%1: reference %2, detected %3, matched %4, Se %5 %, +P %6 %, coverage %7")
                             .arg(record)
                             .arg(s.reference)
                             .arg(s.detected)
                             .arg(s.matched)
                             .arg(100.0 * s.sensitivity(), 0, 'f', 2)
                             .arg(100.0 * s.predictivity(), 0, 'f', 2)
                             .arg(r.coverage, 0, 'f', 3);
    qInfo().noquote() << line;
    QVERIFY2(s.sensitivity() >= minSensitivity, qPrintable(line));
    QVERIFY2(s.predictivity() >= minPredictivity, qPrintable(line));
}

QTEST_GUILESS_MAIN(TstNNRealEcg)
#include "tst_nnrealecg.moc"
