// The generator's shortcuts held against plain readings of the rules they speed up: the lookup
// of a beat among a window's candidates (the few after the cursor first) against a scan of the
// whole list, and the candidate search of a window (extrema marked 64 samples at a time, quiet
// groups of 16 passed by, the middle part kept from the window before) against the rule read
// sample by sample, on many random and edge windows.
#include "NNWorker.h"
#include "PointData.h"
#include "SynthEcg.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Candidates at the given total indices, in order.
std::vector<PointData> candidatesAt(const std::vector<qint64> &totals)
{
    std::vector<PointData> out;
    for (qint64 t : totals) {
        PointData c;
        c.setIndex(long(out.size()));
        c.setTotalIndex(long(t));
        out.push_back(c);
    }
    return out;
}

// The lookup read plainly: the position of the candidate at `total`, or -1.
int scanFor(const std::vector<PointData> &cands, qint64 total)
{
    for (size_t k = 0; k < cands.size(); ++k) {
        if (cands[k].getTotalIndex() == total)
            return int(k);
    }
    return -1;
}

// The candidate rule read sample by sample, as plainly as it is stated: every sample marked by
// the rule of its position, the extrema listed in order, then walked once.
std::vector<PointData> plainCandidates(const std::vector<int> &s, qint64 firstTotal, int T3)
{
    std::vector<PointData> out;
    const int u = int(s.size());
    if (u < 4)
        return out;
    struct Extremum
    {
        int at;
        bool isMax;
    };
    std::vector<Extremum> ext;
    for (int v = 0; v < u; ++v) {
        bool isMax;
        bool isMin;
        if (v == 0) {
            isMax = s[0] > s[1];
            isMin = s[0] < s[1];
        } else if (v == u - 1) {
            isMax = s[v] > s[v - 1];
            isMin = s[v] < s[v - 1];
        } else if (v == 1 || v == u - 2) {
            isMax = s[v] > s[v - 1] && s[v] > s[v + 1];
            isMin = s[v] < s[v - 1] && s[v] <= s[v + 1];
        } else {
            isMax = s[v] > s[v + 1] && (s[v] > s[v - 1] || (s[v] == s[v - 1] && s[v] >= s[v - 2]));
            isMin = s[v] < s[v - 1] && (s[v] < s[v + 1] || (s[v] == s[v + 1] && s[v + 2] >= s[v]));
        }
        if (isMax)
            ext.push_back({v, true});
        else if (isMin)
            ext.push_back({v, false});
    }
    if (ext.size() < 3)
        return out;
    const int t3 = std::abs(T3);
    int lastMin = -1;
    for (size_t k = 0; k < ext.size(); ++k) {
        const int m = ext[k].at;
        if (!ext[k].isMax) {
            lastMin = m;
            continue;
        }
        // The first minimum after the maximum, unless it is the last extremum of all.
        int nextMin = -1;
        if (m < u - 1) {
            size_t j = k + 1;
            while (j < ext.size() && ext[j].isMax)
                ++j;
            if (j + 1 < ext.size())
                nextMin = ext[j].at;
        }
        const int nextDiff = nextMin >= 0 ? s[size_t(nextMin)] - s[size_t(m)] : -1;
        const int prevDiff = lastMin >= 0 ? s[size_t(lastMin)] - s[size_t(m)] : -1;
        if (std::abs(nextDiff) < t3 && std::abs(prevDiff) < t3)
            continue;
        PointData c;
        c.setIndex(m);
        c.setTotalIndex(long(firstTotal + m));
        c.setValue(s[size_t(m)]);
        c.setFlag(1);
        if (nextMin >= 0) {
            c.setNextMinIndex(nextMin);
            c.setNextMinValueDiff(nextDiff);
            c.setNextMinIndexDiff(nextMin - m);
        }
        if (lastMin >= 0) {
            c.setPrevMinIndex(lastMin);
            c.setPrevMinValueDiff(prevDiff);
            c.setPrevMinIndexDiff(lastMin - m);
        }
        out.push_back(c);
    }
    return out;
}

QString describe(const PointData &c)
{
    return QStringLiteral("%1 (value %2, previous minimum %3 by %4, next minimum %5 by %6)")
        .arg(c.getTotalIndex())
        .arg(c.getValue())
        .arg(c.getPrevMinIndex())
        .arg(c.getPrevMinValueDiff())
        .arg(c.getNextMinIndex())
        .arg(c.getNextMinValueDiff());
}

// Empty when both lists agree in every field; otherwise where they first differ.
QString firstDifference(const std::vector<PointData> &got, const std::vector<PointData> &expected)
{
    const size_t n = std::min(got.size(), expected.size());
    for (size_t k = 0; k < n; ++k) {
        const PointData &a = got[k];
        const PointData &b = expected[k];
        if (a.getIndex() != b.getIndex() || a.getTotalIndex() != b.getTotalIndex() || a.getValue() != b.getValue()
            || a.getFlag() != b.getFlag() || a.getNextMinIndex() != b.getNextMinIndex()
            || a.getPrevMinIndex() != b.getPrevMinIndex() || a.getNextMinValueDiff() != b.getNextMinValueDiff()
            || a.getPrevMinValueDiff() != b.getPrevMinValueDiff()
            || a.getNextMinIndexDiff() != b.getNextMinIndexDiff()
            || a.getPrevMinIndexDiff() != b.getPrevMinIndexDiff())
            return QStringLiteral("candidate %1: %2, expected %3").arg(k).arg(describe(a), describe(b));
    }
    if (got.size() != expected.size()) {
        const bool more = got.size() > expected.size();
        return QStringLiteral("%1 candidates, expected %2; first %3 one: %4")
            .arg(got.size())
            .arg(expected.size())
            .arg(more ? QStringLiteral("extra") : QStringLiteral("missing"))
            .arg(describe(more ? got[n] : expected[n]));
    }
    return QString();
}

// Samples made of stretches of many kinds one after another, each of a few to a few thousand
// samples, with lengths often a multiple of 16 so that stretches meet at group and block edges:
// quiet stretches whose range lies just under, at and just over |T3|, flat stretches (at the
// rails too), clipped stretches with ripple on the rails, staircases of equal samples, spikes
// on a quiet base, and noise over the whole range.
std::vector<int> mixedSamples(int maxValue, int t3, qint64 length, quint32 seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto clamp = [maxValue](int v) { return std::max(0, std::min(maxValue, v)); };
    std::vector<int> s;
    s.reserve(size_t(length));
    int level = maxValue / 2;
    while (qint64(s.size()) < length) {
        const int n = uniform(0, 2) == 0 ? 16 * uniform(1, 12) + uniform(-2, 2) : uniform(3, 3000);
        switch (uniform(0, 7)) {
        case 0: {   // a random walk of small steps, many of them none
            for (int k = 0; k < n; ++k) {
                level = clamp(level + uniform(-2, 2) * (uniform(0, 2) == 0 ? 0 : 1));
                s.push_back(level);
            }
            break;
        }
        case 1: {   // a square or triangle wave whose range is |T3| - 1, |T3| or |T3| + 1
            const int range = t3 + uniform(-1, 1);
            const int period = uniform(2, 48);
            const bool square = uniform(0, 1) == 0;
            level = uniform(0, maxValue - range);
            for (int k = 0; k < n; ++k) {
                const int phase = k % period;
                const int half = std::max(1, period / 2);
                const int v = square ? (phase < half ? range : 0)
                                     : range * std::min(phase, period - phase) / half;
                s.push_back(clamp(level + v));
            }
            break;
        }
        case 2: {   // flat, often on a rail
            const int pick = uniform(0, 3);
            level = pick == 0 ? 0 : pick == 1 ? maxValue : uniform(0, maxValue);
            s.insert(s.end(), size_t(n), level);
            break;
        }
        case 3: {   // a large wave clipped at both rails, with a little ripple
            const int period = uniform(20, 400);
            for (int k = 0; k < n; ++k) {
                const double wave = std::sin(6.283185307 * k / period) * maxValue * 1.5 + maxValue / 2.0;
                s.push_back(clamp(int(wave) + uniform(-1, 1)));
            }
            level = s.back();
            break;
        }
        case 4: {   // staircases of two or three equal samples, up or down
            const int run = uniform(2, 3);
            const int step = uniform(1, t3) * (uniform(0, 1) == 0 ? 1 : -1);
            for (int k = 0; k < n; ++k) {
                if (k % run == 0)
                    level = clamp(level + step);
                s.push_back(level);
            }
            break;
        }
        case 5: {   // spikes on a quiet base, some of them right at a group's edge
            const int base = uniform(0, maxValue);
            for (int k = 0; k < n; ++k) {
                const bool spike = uniform(0, 40) == 0 || (k % 16 == 15 && uniform(0, 6) == 0);
                const int v = spike ? base + uniform(t3 - 1, 4 * t3) * (uniform(0, 3) == 0 ? -1 : 1)
                                    : base + uniform(0, t3 - 1);
                s.push_back(clamp(v));
            }
            level = base;
            break;
        }
        case 6: {   // quiet noise, its range just under |T3|, now and then a sample at |T3|
            const int base = uniform(0, maxValue - t3);
            for (int k = 0; k < n; ++k)
                s.push_back(clamp(base + (uniform(0, 60) == 0 ? t3 : uniform(0, t3 - 1))));
            level = base;
            break;
        }
        default: {  // noise over the whole range
            for (int k = 0; k < n; ++k)
                s.push_back(uniform(0, maxValue));
            level = s.back();
            break;
        }
        }
    }
    s.resize(size_t(length));
    return s;
}

} // namespace

class TstNNFastPaths : public QObject
{
    Q_OBJECT
private slots:
    void findPos_data();
    void findPos();
    void findPosReplay();
    void candidatesReplay_data();
    void candidatesReplay();
};

void TstNNFastPaths::findPos_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("expected");

    // Candidates at 100, 110, ..., 490 (see findPos()): position k at 100 + 10k.
    QTest::newRow("the next one") << 3 << qint64(140) << 4;
    QTest::newRow("the last of the near ones") << 3 << qint64(280) << 18;
    QTest::newRow("the first past the near ones") << 3 << qint64(290) << 19;
    QTest::newRow("far past the cursor") << 3 << qint64(450) << 35;
    QTest::newRow("at the cursor") << 5 << qint64(150) << 5;
    QTest::newRow("before the cursor") << 20 << qint64(120) << 2;
    QTest::newRow("cursor past the list") << 40 << qint64(490) << 39;
    QTest::newRow("cursor before the list") << -1 << qint64(130) << 3;
    // A beat that is not a candidate of this window, near the cursor: going on from the
    // candidate after it would skip that one.
    QTest::newRow("absent, right after the cursor") << 3 << qint64(135) << -1;
    QTest::newRow("absent, between near ones") << 3 << qint64(165) << -1;
    QTest::newRow("absent, just before the last near one") << 3 << qint64(279) << -1;
    QTest::newRow("absent, just past the near ones") << 3 << qint64(281) << -1;
    QTest::newRow("absent, far past the cursor") << 3 << qint64(455) << -1;
    QTest::newRow("absent, before the cursor") << 20 << qint64(121) << -1;
    QTest::newRow("absent, near the list's end") << 35 << qint64(475) << -1;
    QTest::newRow("past the last candidate") << 35 << qint64(491) << -1;
    QTest::newRow("before the first candidate") << 0 << qint64(99) << -1;
}

void TstNNFastPaths::findPos()
{
    QFETCH(int, cursor);
    QFETCH(qint64, total);
    QFETCH(int, expected);
    std::vector<qint64> totals;
    for (int k = 0; k < 40; ++k)
        totals.push_back(100 + 10 * k);
    const std::vector<PointData> cands = candidatesAt(totals);
    QCOMPARE(NNWorker::findPos(cands, cursor, total), expected);
    QCOMPARE(NNWorker::findPos({}, cursor, total), -1);
}

void TstNNFastPaths::findPosReplay()
{
    // Lists of every size up to well past the near candidates, dense and sparse, each looked up
    // from every cursor for every candidate, the samples around each and beyond both ends.
    std::mt19937 rng(37);
    for (int round = 0; round < 300; ++round) {
        const int size = std::uniform_int_distribution<int>(0, 60)(rng);
        const int maxGap = round % 3 == 0 ? 2 : 40;
        std::vector<qint64> totals;
        qint64 t = std::uniform_int_distribution<int>(0, 5)(rng);
        for (int k = 0; k < size; ++k) {
            t += std::uniform_int_distribution<int>(1, maxGap)(rng);
            totals.push_back(t);
        }
        const std::vector<PointData> cands = candidatesAt(totals);
        const qint64 last = totals.empty() ? 10 : totals.back() + 3;
        std::vector<int> expected(size_t(last + 1));
        for (qint64 total = 0; total <= last; ++total)
            expected[size_t(total)] = scanFor(cands, total);
        for (int cursor = -1; cursor <= size + 1; ++cursor) {
            for (qint64 total = 0; total <= last; ++total) {
                const int got = NNWorker::findPos(cands, cursor, total);
                if (got != expected[size_t(total)])
                    QFAIL(qPrintable(QStringLiteral("round %1, %2 candidates, cursor %3, total %4: %5, expected %6")
                                         .arg(round)
                                         .arg(size)
                                         .arg(cursor)
                                         .arg(total)
                                         .arg(got)
                                         .arg(expected[size_t(total)])));
            }
        }
    }
}

void TstNNFastPaths::candidatesReplay_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shortest");   // window lengths, in samples
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("windows");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("8 bits, short windows") << 1 << 4 << 400 << 3000 << 1u;
    QTest::newRow("8 bits, long windows") << 0 << 1000 << 20000 << 400 << 2u;
    QTest::newRow("10 bits, short windows") << 9 << 4 << 400 << 3000 << 3u;
    QTest::newRow("10 bits, long windows") << 10 << 1000 << 20000 << 400 << 4u;
    QTest::newRow("10 bits, whole windows") << 5 << 600 * 256 << 600 * 256 << 12 << 5u;
}

void TstNNFastPaths::candidatesReplay()
{
    QFETCH(int, code);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    QFETCH(int, windows);
    QFETCH(quint32, seed);

    NNParams p;
    QVERIFY(NNParams::fromRateCode(code, 2, p));
    const int maxValue = p.bits == 8 ? 255 : 1023;
    const qint64 length = std::max<qint64>(400000, 4 * qint64(longest));
    const std::vector<int> samples = mixedSamples(maxValue, std::abs(p.T3), length, seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mixed.bin"));
    QVERIFY(SynthEcg::writeSamples(path, code, samples));

    NNWorker w;
    QCOMPARE(w.initGenerate(path, 2), 0);
    std::mt19937 rng(seed * 7919u);
    auto uniform = [&](qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng); };
    std::vector<PointData> found;
    std::vector<int> scratch;
    qint64 first = 0;
    qint64 count = longest;
    for (int k = 0; k < windows; ++k) {
        // Windows one after another, a little forward or back (the middle part kept from the
        // window before), anywhere, or at the recording's end.
        switch (uniform(0, 5)) {
        case 0:
            first += count;
            break;
        case 1:
            first += uniform(1, 100);
            break;
        case 2:
            first -= uniform(1, 100);
            break;
        case 3:
            first = length - uniform(1, longest + 10);
            break;
        default:
            first = uniform(0, length - 1);
            break;
        }
        first = std::max<qint64>(0, std::min(first, length - 1));
        count = uniform(shortest, longest);
        const QString where = QStringLiteral("window %1 of %2 samples at %3").arg(k).arg(count).arg(first);
        const bool loaded = w.loadWindow(first, count);
        // Windows without candidates are passed by, one whole window at a time.
        const qint64 start = loaded ? w.windowStart() : length;
        for (qint64 skipped = first; skipped < start; skipped += count) {
            const qint64 n = std::min(count, length - skipped);
            const std::vector<int> part(samples.begin() + skipped, samples.begin() + skipped + n);
            QVERIFY2(plainCandidates(part, skipped, p.T3).empty(), qPrintable(where + QStringLiteral(" passed by")));
        }
        if (!loaded)
            continue;
        const qint64 n = std::min(count, length - start);
        const std::vector<int> own(samples.begin() + start, samples.begin() + start + n);
        QVERIFY2(w.windowSamples() == own, qPrintable(where));
        const std::vector<PointData> expected = plainCandidates(own, start, p.T3);
        const QString loadedDiff = firstDifference(w.candidates(), expected);
        QVERIFY2(loadedDiff.isEmpty(), qPrintable(where + QStringLiteral(", loaded: ") + loadedDiff));
        NNWorker::findCandidates(own.data(), int(own.size()), start, p.T3, found, scratch);
        const QString searchDiff = firstDifference(found, expected);
        QVERIFY2(searchDiff.isEmpty(), qPrintable(where + QStringLiteral(", searched: ") + searchDiff));

        // Each candidate and the samples on either side, looked up from cursors around it.
        const std::vector<PointData> &cands = w.candidates();
        for (int trial = 0; trial < 20 && !cands.empty(); ++trial) {
            const int at = int(uniform(0, qint64(cands.size()) - 1));
            const qint64 total = cands[size_t(at)].getTotalIndex() + uniform(-1, 1);
            const int cursor = at - int(uniform(-2, 20));
            QCOMPARE(NNWorker::findPos(cands, cursor, total), scanFor(cands, total));
        }
        first = start;
    }
    QCOMPARE(w.finishGenerate(), 1);
}

QTEST_GUILESS_MAIN(TstNNFastPaths)
#include "tst_nnfastpaths.moc"
