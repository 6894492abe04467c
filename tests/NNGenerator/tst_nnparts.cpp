// The generator's parts on small hand-made inputs: the point record, the set-up table, the
// candidate marking, both beat choices, the line format and coverage, and window reading.
#include "NNWorker.h"
#include "PointData.h"
#include "Quillon.h"
#include "SynthEcg.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <vector>

// Checks the generator's parts on small hand-made or synthetic inputs, using Qt Test data-driven
// slots. The covered parts are the PointData record, the NNParams rate-code table,
// NNWorker::findCandidates, the two beat choosers, the line formatter, the coverage test and
// window loading. Helpers in the anonymous namespace turn compact CandSpec rows into candidate
// records and print candidates as text, so one row states a whole expected list. Window tests
// write a SynthEcg recording into a temporary directory and call initGenerate before loadWindow or
// runDetection, then finishGenerate last. The metatype declarations let std::vector<int> and
// QVector<CandSpec> be used as test columns.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Compact row for one candidate in the beat-chooser tables; cand() copies its six fields into a
// PointData in the order they are declared.
struct CandSpec
{
    // Used by cand() as both the window index and the total index, so index and absolute sample
    // number agree.
    long total;
    int value;
    int nextDrop;  // next minimum's value - value
    int prevDrop;  // previous minimum's value - value
    int prevIdx;   // previous minimum's index - index (negative)
    long nextIdx;  // next minimum's index - index
};

// Builds a candidate as findCandidates would mark it, with flag 1. The absolute neighbour-minimum
// indices are not set, so they keep the -1 default that pointRecord checks.
PointData cand(const CandSpec &s)
{
    PointData p;
    p.setIndex(s.total);
    p.setTotalIndex(s.total);
    p.setValue(s.value);
    p.setFlag(1);
    p.setNextMinValueDiff(s.nextDrop);
    p.setPrevMinValueDiff(s.prevDrop);
    p.setPrevMinIndexDiff(s.prevIdx);
    p.setNextMinIndexDiff(s.nextIdx);
    return p;
}

// Keeps the order of the specs, which matters because the choosers answer with a position in this
// list, or -1 for none.
std::vector<PointData> cands(const QVector<CandSpec> &specs)
{
    std::vector<PointData> out;
    for (const CandSpec &s : specs)
        out.push_back(cand(s));
    return out;
}

NNParams params(int code, int mode = 2)
{
    NNParams p;
    NNParams::fromRateCode(code, mode, p);
    return p;
}

// Prints each candidate as index:prevIdxDiff/prevValueDiff:nextIdxDiff/nextValueDiff, joined by
// spaces. An empty list gives an empty string, which matches the QString() rows of
// candidates_data.
QString candText(const std::vector<PointData> &list)
{
    QStringList parts;
    for (const PointData &c : list) {
        parts << QStringLiteral("%1:%2/%3:%4/%5")
                     .arg(c.getIndex())
                     .arg(c.getPrevMinIndexDiff())
                     .arg(c.getPrevMinValueDiff())
                     .arg(c.getNextMinIndexDiff())
                     .arg(c.getNextMinValueDiff());
    }
    return parts.join(QLatin1Char(' '));
}

// Every field of two candidates agrees.
bool sameCandidate(const PointData &a, const PointData &b)
{
    return a.getIndex() == b.getIndex() && a.getTotalIndex() == b.getTotalIndex() && a.getValue() == b.getValue()
        && a.getFlag() == b.getFlag() && a.getNextMinIndex() == b.getNextMinIndex()
        && a.getPrevMinIndex() == b.getPrevMinIndex() && a.getNextMinValueDiff() == b.getNextMinValueDiff()
        && a.getPrevMinValueDiff() == b.getPrevMinValueDiff() && a.getNextMinIndexDiff() == b.getNextMinIndexDiff()
        && a.getPrevMinIndexDiff() == b.getPrevMinIndexDiff();
}

} // namespace

// Declared outside the anonymous namespace so QFETCH can read the list columns of the chooser
// tables.
Q_DECLARE_METATYPE(QVector<CandSpec>)

class TstNNParts : public QObject
{
    Q_OBJECT
private slots:
    void pointRecord();

    void setupTable_data();
    void setupTable();
    void unknownRateCodes_data();
    void unknownRateCodes();

    void candidates_data();
    void candidates();

    void nextBeat_data();
    void nextBeat();
    void chainBeat_data();
    void chainBeat();

    void lineFormat_data();
    void lineFormat();
    void lineFormatAsPrintf_data();
    void lineFormatAsPrintf();
    void coverageBounds_data();
    void coverageBounds();

    void windowReading();
    void overlappingWindowsGiveTheSameCandidates_data();
    void overlappingWindowsGiveTheSameCandidates();
    void cutRecordingFailsAndKeepsOldFile();
};

// Checks that copy assignment carries all ten fields and that a fresh record and a cleared one
// both read 0 for the flag and -1 for everything else. The literal suffixes (4L against 4) follow
// each getter's return type, because QCOMPARE needs both sides to have the same type.
void TstNNParts::pointRecord()
{
    PointData fresh;
    PointData used;
    used.setIndex(4);
    used.setTotalIndex(40);
    used.setValue(700);
    used.setFlag(1);
    used.setNextMinIndex(9);
    used.setPrevMinIndex(2);
    used.setNextMinValueDiff(-300);
    used.setPrevMinValueDiff(-200);
    used.setNextMinIndexDiff(5);
    used.setPrevMinIndexDiff(-2);

    PointData copy;
    copy = used;
    QCOMPARE(copy.getIndex(), 4L);
    QCOMPARE(copy.getTotalIndex(), 40L);
    QCOMPARE(copy.getValue(), 700);
    QCOMPARE(copy.getFlag(), 1);
    QCOMPARE(copy.getNextMinIndex(), 9L);
    QCOMPARE(copy.getPrevMinIndex(), 2L);
    QCOMPARE(copy.getNextMinValueDiff(), -300);
    QCOMPARE(copy.getPrevMinValueDiff(), -200);
    QCOMPARE(copy.getNextMinIndexDiff(), 5L);
    QCOMPARE(copy.getPrevMinIndexDiff(), -2);

    used.clearData();
    for (const PointData *p : {&fresh, &used}) {
        QCOMPARE(p->getFlag(), 0);
        QCOMPARE(p->getIndex(), -1L);
        QCOMPARE(p->getTotalIndex(), -1L);
        QCOMPARE(p->getValue(), -1);
        QCOMPARE(p->getNextMinIndex(), -1L);
        QCOMPARE(p->getPrevMinIndex(), -1L);
        QCOMPARE(p->getNextMinValueDiff(), -1);
        QCOMPARE(p->getPrevMinValueDiff(), -1);
        QCOMPARE(p->getNextMinIndexDiff(), -1L);
        QCOMPARE(p->getPrevMinIndexDiff(), -1);
    }
}

void TstNNParts::setupTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mode");
    // Rows follow a pattern. Codes 0 to 2 give width 1 and 8 bits, codes 4 and up give width 2 and
    // 10 bits, and the low two bits pick 128, 256 or 512 Hz. The tier limits double with the rate:
    // tier1Min is 43 at 128 Hz, 86 at 256 Hz and 172 at 512 Hz.
    QTest::addColumn<QVector<int>>("expected");  // width bits rate T1 T2 T3 t1min t1max t2min t2max t3min t3max peak

    QTest::newRow("0 mode 2") << 0 << 2 << QVector<int>{1, 8, 128, -27, -13, -6, 43, 128, 40, 154, 33, 171, 16};
    QTest::newRow("1 mode 2") << 1 << 2 << QVector<int>{1, 8, 256, -27, -13, -6, 86, 256, 80, 308, 66, 342, 32};
    QTest::newRow("2 mode 2") << 2 << 2 << QVector<int>{1, 8, 512, -27, -13, -6, 172, 512, 160, 616, 132, 684, 64};
    QTest::newRow("4 mode 2") << 4 << 2 << QVector<int>{2, 10, 128, -110, -55, -27, 43, 128, 40, 154, 33, 171, 16};
    QTest::newRow("5 mode 2") << 5 << 2 << QVector<int>{2, 10, 256, -110, -55, -27, 86, 256, 80, 308, 66, 342, 32};
    QTest::newRow("6 mode 2") << 6 << 2 << QVector<int>{2, 10, 512, -110, -55, -27, 172, 512, 160, 616, 132, 684, 64};
    QTest::newRow("8 mode 2") << 8 << 2 << QVector<int>{2, 10, 128, -110, -55, -27, 43, 128, 40, 154, 33, 171, 16};
    QTest::newRow("9 mode 2") << 9 << 2 << QVector<int>{2, 10, 256, -110, -55, -27, 86, 256, 80, 308, 66, 342, 32};
    QTest::newRow("10 mode 2") << 10 << 2 << QVector<int>{2, 10, 512, -110, -55, -27, 172, 512, 160, 616, 132, 684, 64};
    // Mode 1 moves the upper limits and the tier-1 and tier-2 lower limits up: t1 becomes 64..171
    // instead of 43..128. t3min and the thresholds stay as in mode 2.
    QTest::newRow("0 mode 1") << 0 << 1 << QVector<int>{1, 8, 128, -27, -13, -6, 64, 171, 55, 192, 33, 219, 16};
    QTest::newRow("5 mode 1") << 5 << 1 << QVector<int>{2, 10, 256, -110, -55, -27, 128, 342, 110, 384, 66, 438, 32};
    QTest::newRow("10 mode 1") << 10 << 1 << QVector<int>{2, 10, 512, -110, -55, -27, 256, 684, 220, 768, 132, 876, 64};
}

void TstNNParts::setupTable()
{
    QFETCH(int, code);
    QFETCH(int, mode);
    QFETCH(QVector<int>, expected);
    NNParams p;
    QVERIFY(NNParams::fromRateCode(code, mode, p));
    const QVector<int> got{p.width, p.bits, p.rate, p.T1, p.T2, p.T3, p.tier1Min, p.tier1Max,
                           p.tier2Min, p.tier2Max, p.tier3Min, p.tier3Max, p.peakWidth};
    QCOMPARE(got, expected);
}

void TstNNParts::unknownRateCodes_data()
{
    QTest::addColumn<int>("code");
    // The codes whose low two bits are 3 have no rate, and 12 and above are outside the table.
    // Each must make fromRateCode return false, with the width reading 0 afterwards.
    for (int code : {3, 7, 11, 12, 48, 255})
        QTest::newRow(qPrintable(QString::number(code))) << code;
}

void TstNNParts::unknownRateCodes()
{
    QFETCH(int, code);
    NNParams p;
    QVERIFY(!NNParams::fromRateCode(code, 2, p));
    QCOMPARE(p.width, 0);
}

void TstNNParts::candidates_data()
{
    QTest::addColumn<std::vector<int>>("samples");
    QTest::addColumn<int>("T3");
    // index:prevIdxDiff/prevValueDiff:nextIdxDiff/nextValueDiff per candidate
    QTest::addColumn<QString>("expected");

    // Three samples, or a ramp with fewer than three extrema, give no candidate and so an empty
    // string.
    QTest::newRow("three samples") << std::vector<int>{1, 500, 1} << -27 << QString();
    QTest::newRow("fewer than three extrema") << std::vector<int>{1, 2, 3, 4, 500} << -27 << QString();
    // Trace: the plateau 200,200 is marked at its last sample 3. Its minima are index 0 (-3,
    // 0-200) and index 5 (+2, -200). Sample 8 is a candidate with no later minimum, so its next
    // fields stay -1/-1.
    QTest::newRow("plateau top, then last sample") << std::vector<int>{0, 100, 200, 200, 100, 0, 50, 0, 50} << -27
                                                   << QStringLiteral("3:-3/-200:2/-200 6:-1/-50:1/-50 8:-1/-50:-1/-1");
    // The final sample 0 is not taken as a next minimum, so candidate 3 keeps -1/-1, while the
    // first sample does serve as candidate 1's previous minimum.
    QTest::newRow("next minimum is the last extremum") << std::vector<int>{0, 100, 0, 100, 0} << -27
                                                       << QStringLiteral("1:-1/-100:1/-100 3:-1/-100:-1/-1");
    // With T3 -27, the peak 37 drops by exactly 27 and counts, but 36 drops by 26 and does not.
    // Candidate 6 takes the first sample of the low run 10,10 at index 4 as its previous minimum
    // (-2).
    QTest::newRow("threshold reached or missed by one") << std::vector<int>{10, 37, 10, 36, 10, 10, 50, 10} << -27
                                                       << QStringLiteral("1:-1/-27:1/-27 6:-2/-40:-1/-1");
    // The run 50,50 that follows the higher 80 is falling, so it is not marked. The earlier run is
    // marked at its last sample, index 2.
    QTest::newRow("plateau after a higher sample") << std::vector<int>{0, 50, 50, 0, 80, 50, 50, 0} << -6
                                                   << QStringLiteral("2:-2/-50:1/-50 4:-1/-80:-1/-1");
}

void TstNNParts::candidates()
{
    QFETCH(std::vector<int>, samples);
    QFETCH(int, T3);
    QFETCH(QString, expected);
    std::vector<PointData> out;
    std::vector<int> scratch;
    // 1000 is the window's first absolute sample, so every total index must be index + 1000.
    // scratch is only working space.
    NNWorker::findCandidates(samples.data(), int(samples.size()), 1000, T3, out, scratch);
    QCOMPARE(candText(out), expected);
    for (const PointData &c : out) {
        QCOMPARE(c.getTotalIndex(), c.getIndex() + 1000);
        QCOMPARE(c.getFlag(), 1);
        QCOMPARE(c.getValue(), samples[size_t(c.getIndex())]);
    }
}

// Last beat at 1000 with value 800 and a reference interval of 100 samples (128 Hz, 10 bits):
// W1 = [70, 130], W2 = [55, 145], W3 = [50, 150], value limit 480.
void TstNNParts::nextBeat_data()
{
    QTest::addColumn<QVector<CandSpec>>("list");
    QTest::addColumn<int>("tier");
    QTest::addColumn<int>("expected");

    // Value 400 is under the 480 limit, so this is a low beat placed inside W1.
    const CandSpec low95{1095, 400, -300, -300, -3, 3};
    QTest::newRow("single") << QVector<CandSpec>{{1100, 800, -300, -300, -3, 3}} << 0 << 0;
    QTest::newRow("full beat beats an earlier low one") << QVector<CandSpec>{low95, {1130, 800, -300, -300, -3, 3}} << 0 << 1;
    // 131 is past W1 but inside W2, so the in-window 1130 wins despite being shorter.
    QTest::newRow("130 is in the first window, 131 is not")
        << QVector<CandSpec>{{1131, 900, -300, -300, -3, 3}, {1130, 700, -300, -300, -3, 3}} << 0 << 1;
    // 1069 and 1131 both fall in W2 only: with two in one class the earlier one is taken.
    QTest::newRow("two of one class: the first")
        << QVector<CandSpec>{{1069, 700, -300, -300, -3, 3}, {1131, 900, -300, -300, -3, 3}} << 0 << 0;
    // Four candidates in W1: the tallest, 900, is chosen, and of the two 900s the earlier,
    // position 1.
    QTest::newRow("four of one class: the tallest, first on ties")
        << QVector<CandSpec>{{1075, 700, -300, -300, -3, 3}, {1080, 900, -300, -300, -3, 3},
                             {1085, 900, -300, -300, -3, 3}, {1090, 800, -300, -300, -3, 3}} << 0 << 1;
    QTest::newRow("three of one class: the first")
        << QVector<CandSpec>{{1075, 700, -300, -300, -3, 3}, {1080, 900, -300, -300, -3, 3},
                             {1090, 800, -300, -300, -3, 3}} << 0 << 0;
    // Alone and at 151, beyond W3's 150, the candidate is still returned rather than -1.
    QTest::newRow("outside every window") << QVector<CandSpec>{{1151, 800, -300, -300, -3, 3}} << 0 << 0;
    // A next drop of -100 does not reach code 8's T1 of -110, so the weak peak loses to the
    // out-of-window one.
    QTest::newRow("outside beats a weak drop")
        << QVector<CandSpec>{{1100, 900, -100, -200, -3, 3}, {1160, 800, -300, -300, -3, 3}} << 0 << 1;
    // Tier 2 checks against T3 (-27), which -50 reaches, so the tier argument counts from 0.
    QTest::newRow("weak drop is enough in tier 3")
        << QVector<CandSpec>{{1100, 900, -50, -200, -3, 3}, {1160, 800, -300, -300, -3, 3}} << 2 << 0;
    // A previous drop of only -5 counts as a weak rise and ranks the peak below the later
    // candidate.
    QTest::newRow("weak rise moves a peak down")
        << QVector<CandSpec>{{1100, 900, -300, -5, -3, 3}, {1160, 800, -300, -300, -3, 3}} << 0 << 1;
    // Index diffs -10 and +10 span 20 samples, more than code 8's peak width of 16.
    QTest::newRow("wide moves a peak down")
        << QVector<CandSpec>{{1100, 900, -300, -300, -10, 10}, {1160, 800, -300, -300, -3, 3}} << 0 << 1;
    // Both candidates are disqualified, one by weak drops and one by width plus a weak next drop,
    // so the answer is -1.
    QTest::newRow("strict weak drop or wide only: none")
        << QVector<CandSpec>{{1100, 900, -10, -10, -3, 3}, {1110, 900, -10, -300, -10, 10}} << 0 << -1;
    // Both are low (under 480) with weak rises. They are compared together by value, and ties go
    // to the later one.
    QTest::newRow("last classes pooled: tallest")
        << QVector<CandSpec>{{1100, 400, -300, -5, -3, 3}, {1140, 450, -300, -5, -3, 3}} << 0 << 1;
    QTest::newRow("last classes pooled: later class first on ties")
        << QVector<CandSpec>{{1100, 400, -300, -5, -3, 3}, {1140, 400, -300, -5, -3, 3}} << 0 << 1;
}

void TstNNParts::nextBeat()
{
    QFETCH(QVector<CandSpec>, list);
    QFETCH(int, tier);
    QFETCH(int, expected);
    // The interval that sets the windows is carried in nextMinIndexDiff. With 100, W1 is 0.7 to
    // 1.3 times it, and 480 is 60% of the value 800.
    PointData last;
    last.setTotalIndex(1000);
    last.setValue(800);
    last.setNextMinIndexDiff(100);
    QCOMPARE(NNWorker::chooseNextBeat(cands(list), tier, last, params(8)), expected);
}

// Reference beat value 800: value limit 480; 128 Hz, 10 bits: peak width limit 16.
void TstNNParts::chainBeat_data()
{
    QTest::addColumn<QVector<CandSpec>>("list");
    QTest::addColumn<int>("tier");
    QTest::addColumn<int>("expected");

    // The 400 at 1090 is under the limit, so the first full-height candidate, 1100, is chosen even
    // though 1110 is taller.
    QTest::newRow("earliest full beat, not an earlier low one")
        << QVector<CandSpec>{{1090, 400, -300, -300, -3, 3}, {1100, 800, -300, -300, -3, 3}, {1110, 900, -300, -300, -3, 3}}
        << 0 << 1;
    QTest::newRow("two low beats: the first")
        << QVector<CandSpec>{{1090, 400, -300, -300, -3, 3}, {1100, 450, -300, -300, -3, 3}} << 0 << 0;
    // Four low candidates: the tallest wins, and the earlier of the two 470s.
    QTest::newRow("four low beats: the tallest")
        << QVector<CandSpec>{{1090, 400, -300, -300, -3, 3}, {1100, 470, -300, -300, -3, 3},
                             {1110, 470, -300, -300, -3, 3}, {1120, 420, -300, -300, -3, 3}} << 0 << 1;
    // A -50 next drop misses T1 (-110) for both candidates, but their steep previous drop of -200
    // keeps them in, and the tallest wins.
    QTest::newRow("weak drops with a steep rise: the tallest")
        << QVector<CandSpec>{{1090, 600, -50, -200, -3, 3}, {1100, 700, -50, -200, -3, 3}} << 0 << 1;
    // At tier 2, -50 reaches T3, so the ordinary rule picks the first candidate.
    QTest::newRow("threshold follows the tier")
        << QVector<CandSpec>{{1090, 600, -50, -200, -3, 3}, {1100, 700, -50, -200, -3, 3}} << 2 << 0;
    // Both spans (20) exceed the peak width 16, so only wide candidates remain and the tallest is
    // taken.
    QTest::newRow("wide only: the tallest")
        << QVector<CandSpec>{{1090, 900, -300, -300, -10, 10}, {1100, 950, -300, -300, -10, 10}} << 0 << 1;
}

void TstNNParts::chainBeat()
{
    QFETCH(QVector<CandSpec>, list);
    QFETCH(int, tier);
    QFETCH(int, expected);
    PointData ref;
    ref.setTotalIndex(1000);
    ref.setValue(800);
    QCOMPARE(NNWorker::chooseChainBeat(cands(list), tier, ref, params(8)), expected);
}

void TstNNParts::lineFormat_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("expected");

    // Trace: 1575/128 = 12.3046875 prints 12.3047, and 104/128 = 0.8125.
    QTest::newRow("worked example") << qint64(1575) << qint64(104) << 611 << 128 << QByteArray("12.3047 0.8125 611\n");
    QTest::newRow("first beat") << qint64(96) << qint64(0) << 592 << 128 << QByteArray("0.7500 0.0000 592\n");
    // (512*3000+1)/512 = 3000.001953125, which rounds to 3000.0020.
    QTest::newRow("long gap") << qint64(512 * 4000) << qint64(512 * 3000 + 1) << 7 << 512 << QByteArray("4000.0000 3000.0020 7\n");
    // Past 2^24 samples single precision loses the last sample; the time must not.
    QTest::newRow("24 h at 512 Hz") << qint64(44236799) << qint64(437) << 1023 << 512 << QByteArray("86399.9980 0.8535 1023\n");
    // 17510401/256 = 68400.00390625, past 2^24 samples, which must still print 68400.0039.
    QTest::newRow("19 h at 256 Hz") << qint64(17510401) << qint64(200) << 600 << 256 << QByteArray("68400.0039 0.7812 600\n");
    // Exactly half way between two four-decimal numbers: to the even one, as printf rounds.
    QTest::newRow("tie down, 512 Hz") << qint64(16) << qint64(48) << 0 << 512 << QByteArray("0.0312 0.0938 0\n");
    QTest::newRow("tie down, 128 Hz") << qint64(128 + 4) << qint64(12) << 5 << 128 << QByteArray("1.0312 0.0938 5\n");
    // 511/512 = 0.998046875 and 1023/512 = 1.998046875 both round to …9980.
    QTest::newRow("carry into the seconds") << qint64(511) << qint64(1023) << 1 << 512 << QByteArray("0.9980 1.9980 1\n");
}

void TstNNParts::lineFormatAsPrintf_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("from");   // first sample number tried; 20000 follow
    QTest::newRow("128 Hz") << 128 << qint64(0);
    QTest::newRow("256 Hz") << 256 << qint64(0);
    QTest::newRow("512 Hz") << 512 << qint64(0);
    QTest::newRow("512 Hz, negative") << 512 << qint64(-10000);
    // 2147473647 + 20000 passes 2^31 - 1, so sample numbers cross the 32-bit limit inside this
    // row.
    QTest::newRow("512 Hz, 48 days in") << 512 << qint64(2147473647);
    QTest::newRow("128 Hz, past 2^40") << 128 << (qint64(1) << 40);
}

void TstNNParts::lineFormatAsPrintf()
{
    // The line must read exactly as "%.4f %.4f %d" of the times in seconds would.
    QFETCH(int, rate);
    QFETCH(qint64, from);
    char ours[NNWorker::kLineMax];
    char theirs[128];
    for (qint64 k = from; k < from + 20000; ++k) {
        // For k >= 0 the intervals run from -rate/2 up to under 2.5 * rate, which covers negative,
        // zero and multi-second values. Negative k also gives more negative values. Values cycle
        // through -1024..1023.
        const qint64 interval = (k * 7919) % (3 * rate) - rate / 2;
        const int value = int(k % 2048) - 1024;
        const int n = NNWorker::formatLine(ours, sizeof ours, k, interval, value, rate);
        const int m = std::snprintf(theirs, sizeof theirs, "%.4f %.4f %d\n", double(k) / double(rate),
                                    double(interval) / double(rate), value);
        // QCOMPARE runs only on a mismatch. It reports the first differing pair with both texts
        // and leaves the function there.
        if (QByteArray(ours, n) != QByteArray(theirs, m))
            QCOMPARE(QByteArray(ours, n), QByteArray(theirs, m));
    }
}

void TstNNParts::lineFormat()
{
    QFETCH(qint64, total);
    QFETCH(qint64, interval);
    QFETCH(int, value);
    QFETCH(int, rate);
    QFETCH(QByteArray, expected);
    char buf[64];
    const int n = NNWorker::formatLine(buf, sizeof buf, total, interval, value, rate);
    QCOMPARE(QByteArray(buf, n), expected);
}

void TstNNParts::coverageBounds_data()
{
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("counts");

    // A zero interval, the first line, never counts.
    QTest::newRow("first line") << qint64(0) << 128 << false;
    // 38/128 = 0.2969 s is under 0.3 s and does not count, while 39/128 = 0.3047 s does.
    QTest::newRow("0.2969 s") << qint64(38) << 128 << false;
    QTest::newRow("0.3047 s") << qint64(39) << 128 << true;
    // At 1024 Hz the bound falls between 307 (0.2998 s) and 308 (0.3008 s).
    QTest::newRow("0.2998 s") << qint64(307) << 1024 << false;
    QTest::newRow("0.3008 s") << qint64(308) << 1024 << true;
    QTest::newRow("1.9922 s") << qint64(255) << 128 << true;
    QTest::newRow("1.9998 s") << qint64(1023) << 512 << true;
    // 256/128 is exactly 2 s and does not count, so the upper bound is exclusive, and longer gaps
    // are out too.
    QTest::newRow("exactly 2 s") << qint64(256) << 128 << false;
    QTest::newRow("gap") << qint64(5000) << 128 << false;
}

void TstNNParts::coverageBounds()
{
    QFETCH(qint64, interval);
    QFETCH(int, rate);
    QFETCH(bool, counts);
    QCOMPARE(NNWorker::countsTowardCoverage(interval, rate), counts);
}

void TstNNParts::windowReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Two-byte samples keep only their ten low bits: 0x34 0xFE reads as 564.
    {
        const QString path = dir.filePath(QStringLiteral("bits.bin"));
        QByteArray bytes = SynthEcg::header(8);
        const int values[] = {100, 100, 900, 100, 100, 100, 100, 100};
        for (int v : values) {
            // Low byte first, then high byte.
            bytes.append(char(v & 0xFF));
            bytes.append(char(v >> 8));
        }
        bytes.append(char(0x34));
        bytes.append(char(0xFE));
        bytes.append(char(0x00));  // odd byte: not a sample
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        NNWorker w;
        // initGenerate answers 0 when set-up succeeds, and the finishGenerate calls in these tests
        // expect 1 after a clean run.
        QCOMPARE(w.initGenerate(path, 2), 0);
        QCOMPARE(w.sampleCount(), qint64(9));
        // The requested length is far larger than the data, so the window holds just the nine
        // samples.
        QVERIFY(w.loadWindow(0, 76800));
        QCOMPARE(w.windowSamples().size(), size_t(9));
        QCOMPARE(w.windowSamples()[8], 564);
        QCOMPARE(w.windowSamples()[2], 900);
        // A window at the end of the data loads nothing.
        QVERIFY(!w.loadWindow(w.sampleCount(), 76800));
        QCOMPARE(w.finishGenerate(), 1);
    }

    // A window without candidates is skipped; the next one starts a whole window further.
    {
        const QString path = dir.filePath(QStringLiteral("flat.bin"));
        // Code 9 is 256 Hz, so 700 * 256 is the sample where the 512 flat line stops.
        SynthEcg ecg(9);
        ecg.setSeconds(1000);
        ecg.addRhythm(1.0, 999.0, 0.8);
        ecg.addFlat(0, 700 * 256, 512);
        QVERIFY(ecg.writeBin(path));
        NNWorker w;
        QCOMPARE(w.initGenerate(path, 2), 0);
        // The first 600 s window lies wholly in the flat part and has no candidate. loadWindow
        // still returns true, having moved on to the window at 600 s.
        QVERIFY(w.loadWindow(0, 600 * 256));
        QCOMPARE(w.windowStart(), qint64(600 * 256));
        QVERIFY(!w.candidates().empty());
        QVERIFY(w.candidates().front().getTotalIndex() >= 700 * 256);
        // Reading mid-recording starts at that exact sample, whatever came before.
        QVERIFY(w.loadWindow(800 * 256 + 1, 600 * 256));
        QCOMPARE(w.windowStart(), qint64(800 * 256 + 1));
        std::vector<int> expected(w.windowSamples().size());
        // The window must match SynthEcg's own rendering of the same span, sample for sample.
        ecg.render(800 * 256 + 1, qint64(expected.size()), expected.data());
        QVERIFY(w.windowSamples() == expected);
        QCOMPARE(w.finishGenerate(), 1);
    }
}

void TstNNParts::overlappingWindowsGiveTheSameCandidates_data()
{
    // Windows loaded one after the other; each must give the candidates that a search of its
    // own samples alone gives, whatever the window before it held.
    QTest::addColumn<int>("code");
    QTest::addColumn<QVector<qint64>>("starts");   // in seconds * 1000
    QTest::addColumn<int>("seconds");              // window length

    QTest::newRow("next window, then a little back")
        << 10 << QVector<qint64>{0, 600000, 599200, 598100, 1200000, 1199999} << 600;
    QTest::newRow("a little forward, again and again")
        << 10 << QVector<qint64>{0, 1500, 3000, 250000, 250001, 599000} << 600;
    QTest::newRow("far back, far forward") << 9 << QVector<qint64>{700000, 100000, 650000, 0, 1250000} << 600;
    QTest::newRow("back by more than the room in front") << 10 << QVector<qint64>{600000, 500000, 400000} << 600;
    // Code 1 at 3 s windows is 768 samples, so these starts test small steps inside one short
    // window.
    QTest::newRow("short windows, 8 bits") << 1 << QVector<qint64>{0, 1000, 500, 2000, 1999, 10} << 3;
    // Eight bits at 128 Hz: runs of equal samples everywhere, and blocks of samples close together.
    QTest::newRow("128 Hz, 8 bits") << 0 << QVector<qint64>{0, 300000, 299000, 900000, 899990} << 600;
    // The later starts reach past 1300 s, so those windows are cut at the recording's end.
    QTest::newRow("the recording's end") << 10 << QVector<qint64>{1000000, 1290000, 1289500, 1280000} << 600;
}

void TstNNParts::overlappingWindowsGiveTheSameCandidates()
{
    QFETCH(int, code);
    QFETCH(QVector<qint64>, starts);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("moves.bin"));
    SynthEcg ecg(code);
    ecg.setSeconds(1300);
    ecg.addRhythm(0.5, 1299.0, 0.8, 0.05);
    // A five-second flat run at 900..905 s gives a candidate-free stretch that some windows
    // overlap.
    ecg.addFlat(900 * ecg.rate(), 905 * ecg.rate(), 512);
    ecg.setNoise(3.0);
    QVERIFY(ecg.writeBin(path));
    const NNParams p = params(code);

    NNWorker w;
    QCOMPARE(w.initGenerate(path, 2), 0);
    std::vector<PointData> expected;
    std::vector<int> scratch;
    for (qint64 ms : starts) {
        // Integer division: 599200 ms at 512 Hz gives 306790, the sample at or before that time.
        const qint64 first = ms * p.rate / 1000;
        QVERIFY(w.loadWindow(first, qint64(seconds) * p.rate));
        QCOMPARE(w.windowStart(), first);
        const std::vector<int> samples = w.windowSamples();
        std::vector<int> rendered(samples.size());
        ecg.render(first, qint64(rendered.size()), rendered.data());
        QVERIFY(samples == rendered);
        // The reference is a fresh search over the loaded samples alone, starting at the same
        // absolute sample, so anything the worker carries over from the previous window would show
        // up as a difference.
        NNWorker::findCandidates(samples.data(), int(samples.size()), first, p.T3, expected, scratch);
        const std::vector<PointData> &got = w.candidates();
        QCOMPARE(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const QString where = QStringLiteral("window at %1 ms, candidate %2").arg(ms).arg(k);
            QVERIFY2(sameCandidate(got[k], expected[k]), qPrintable(where));
        }
    }
    QCOMPARE(w.finishGenerate(), 1);
}

void TstNNParts::cutRecordingFailsAndKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cut.bin"));
    const QString out = dir.filePath(QStringLiteral("cut.nn"));
    SynthEcg ecg(10);
    ecg.setSeconds(1300);
    ecg.addRhythm(0.5, 1299.0, 0.8);
    QVERIFY(ecg.writeBin(path));
    {
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("1.0000 0.0000 700\n");
    }

    NNWorker w;
    QCOMPARE(w.initGenerate(path, 2), 0);
    // The recording loses its tail after the set-up measured it.
    QVERIFY(QFile::resize(path, 64 + 2 * 700 * 512));
    w.runDetection();
    // A failed read must show as ResultReadFailed from finishGenerate.
    QCOMPARE(w.finishGenerate(), int(Quillon::ResultReadFailed));

    QFile old(out);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("1.0000 0.0000 700\n"));
    // Only the recording and the old .nn file remain, so the failed run leaves no other file in
    // the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(TstNNParts)
#include "tst_nnparts.moc"
