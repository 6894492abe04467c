// The generator on real annotated ECG: each record's first signal is turned into a raw
// recording at 256 Hz, 10 bits, and the beats found are scored against the reference
// annotations within 150 ms. The floors sit a little below what the generator achieves, so
// that a regression shows.
#include "Quillon.h"
#include "SynthEcg.h"
#include "nntestutil.h"
#include "wfdbrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace wfdb;

class TstNNRealEcg : public QObject
{
    Q_OBJECT
private slots:
    void records_data();
    void records();
};

// Each row names a record under the shared ECG folder and the lowest sensitivity and positive
// predictivity it may score, as fractions. For example, record 100 measured 99.30 % against a
// floor of 0.990, so a drop of about a third of a point fails the row.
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
    // The folder is checked first, so a machine with no records at all skips every row with one
    // message. A single missing record then skips only its own row.
    if (!QFileInfo::exists(QStringLiteral(DOVRANE_SHARED_DIR "/ecg")))
        QSKIP("no annotated ECG records (" DOVRANE_SHARED_DIR "/ecg is absent)");
    if (!QFileInfo::exists(base + QLatin1String(".hea")))
        QSKIP(qPrintable(QStringLiteral("record %1 is absent").arg(record)));

    WfdbRecord rec;
    QVERIFY2(readHeader(base + QLatin1String(".hea"), rec), qPrintable(rec.error));
    QVERIFY2(readSignal212(base + QLatin1String(".dat"), rec), qPrintable(rec.error));
    QVERIFY2(readAnnotations(base + QLatin1String(".atr"), rec), qPrintable(rec.error));
    // More than 1000 annotated beats are required, so a short or truncated annotation file fails
    // instead of being scored on a handful of beats.
    QVERIFY(rec.beats.size() > 1000);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("record.bin"));
    // The record's samples are written as a code-9 recording and generated in the default mode.
    // tst_nnsameoutput writes real records the same way.
    QVERIFY(SynthEcg::writeSamples(path, 9, toRecorder(rec)));

    const NNResult r = runGeneration(path);
    QCOMPARE(r.code, 1);
    // Starts false so that only readNN can set it. The row needs the whole file to parse.
    bool wellFormed = false;
    const std::vector<NNLine> lines = readNN(r.path, &wellFormed);
    QVERIFY(wellFormed);

    std::vector<qint64> reference;
    for (qint64 b : rec.beats)
        reference.push_back(qint64(std::llround(double(b) * kRate / rec.frequency)));
    // The matching window is 150 ms truncated to whole samples. At a rate of 256, 0.150 * 256 =
    // 38.4 gives 38 samples either side.
    const Score s = scoreBeats(reference, beatSamples(lines, kRate), qint64(0.150 * kRate));
    const QString line = QStringLiteral("%1: reference %2, detected %3, matched %4, Se %5 %, +P %6 %, coverage %7")
                             .arg(record)
                             .arg(s.reference)
                             .arg(s.detected)
                             .arg(s.matched)
                             .arg(100.0 * s.sensitivity(), 0, 'f', 2)
                             .arg(100.0 * s.predictivity(), 0, 'f', 2)
                             .arg(r.coverage, 0, 'f', 3);
    // The scores are printed on every run, pass or fail, so the measured figures beside the floors
    // can be taken from the log.
    qInfo().noquote() << line;
    QVERIFY2(s.sensitivity() >= minSensitivity, qPrintable(line));
    QVERIFY2(s.predictivity() >= minPredictivity, qPrintable(line));
}

QTEST_GUILESS_MAIN(TstNNRealEcg)
#include "tst_nnrealecg.moc"
