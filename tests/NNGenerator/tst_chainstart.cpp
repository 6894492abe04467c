// The chain start on hand-made recordings (128 Hz, ten bits): its class thresholds, the span in
// which the first beat is looked for in both modes, and the bounds of the third beat. Each table
// pairs rows on both sides of one limit, so moving the limit by one sample or one step changes
// which beats begin the file.

#include "nntestutil.h"

#include "SynthEcg.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

const int kCode = 8;      // 128 Hz, two-byte samples of ten bits
const int kBaseline = 500;

// One beat on a flat baseline: a minimum 20 below the baseline, the peak `height` above it, then
// a minimum `drop` below the peak; the peak is three samples wide and rises by 20 + `height`. The
// baseline's last sample before the dip is a maximum too, but one whose drop (20) is below every
// threshold, so it never joins a list.
struct Beat
{
    int at;
    int drop;
    int height;
};

std::vector<int> render(const std::vector<Beat> &beats, int seconds)
{
    std::vector<int> s(size_t(seconds * 128), kBaseline);
    for (const Beat &b : beats) {
        const int rise = 20;
        s[size_t(b.at - 1)] = kBaseline - rise;
        s[size_t(b.at)] = kBaseline + b.height;
        s[size_t(b.at + 1)] = kBaseline + b.height - b.drop;
    }
    return s;
}

// Beats every 100 samples from `from` to the end, all alike.
void addTail(std::vector<Beat> &beats, int from, int drop, int height, int seconds)
{
    for (int at = from; at < seconds * 128 - 200; at += 100)
        beats.push_back({at, drop, height});
}

using Beats = std::vector<Beat>;
using Firsts = QVector<qint64>;

QString text(const Firsts &beats)
{
    QStringList out;
    for (qint64 b : beats)
        out << QString::number(b);
    return out.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Beats)

class TstChainStart : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    static const int kSeconds = 60;

    // The first beats of the NN-interval file of the recording.
    Firsts firstBeats(const Beats &beats, int mode, int count)
    {
        const QString path = m_dir.filePath(QStringLiteral("chain.bin"));
        if (!SynthEcg::writeSamples(path, kCode, render(beats, kSeconds)))
            return {};
        const NNResult r = runGeneration(path, mode);
        const std::vector<qint64> at = beatSamples(readNN(r.path), 128);
        Firsts out;
        for (size_t i = 0; i < at.size() && int(i) < count; ++i)
            out << at[i];
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // After the start beat (100) and the first beat (200), an early candidate at 260 and a full one
    // at 300: the early one begins the chain only when its drop reaches the class's threshold.
    void classThresholds_data()
    {
        QTest::addColumn<Beats>("beats");
        QTest::addColumn<Firsts>("expected");
        auto row = [](int earlyDrop, int earlyHeight, int laterDrop) {
            Beats b{{100, 60, 20}, {200, 150, 60}, {260, earlyDrop, earlyHeight}, {300, laterDrop, 20}};
            addTail(b, 400, laterDrop, 20, kSeconds);
            return b;
        };
        // First class: a drop of 110 or more.
        QTest::newRow("first class, drop 110") << row(110, 20, 130) << Firsts{200, 260, 300};
        QTest::newRow("first class, drop 109") << row(109, 20, 130) << Firsts{200, 300, 400};
        // Second class, with nothing of the first: 55 or more.
        QTest::newRow("second class, drop 55") << row(55, 20, 100) << Firsts{200, 260, 300};
        QTest::newRow("second class, drop 54") << row(54, 20, 100) << Firsts{200, 300, 400};
        // Third class, with nothing of the others: 27 or more.
        QTest::newRow("third class, drop 27") << row(27, 10, 50) << Firsts{200, 260, 300};
        QTest::newRow("third class, drop 26") << row(26, 10, 50) << Firsts{200, 300, 400};
    }

    void classThresholds()
    {
        QFETCH(Beats, beats);
        QFETCH(Firsts, expected);
        QCOMPARE(text(firstBeats(beats, 2, 3)), text(expected));
    }

    // The first beat is the largest candidate less than one span after the start beat (100): one
    // second (128 samples) in mode 2, 1.35 s (172 samples) in mode 1. A larger candidate just
    // inside the span wins; one at the span's end is left out. Nor may it lie within the third
    // tier's minimum (33 samples) of the start beat: a larger candidate there is left out too.
    void firstBeatSpan_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("larger");
        QTest::addColumn<qint64>("first");
        QTest::newRow("mode 2, last sample of the span") << 2 << 227 << qint64(227);
        QTest::newRow("mode 2, end of the span") << 2 << 228 << qint64(180);
        QTest::newRow("mode 1, last sample of the span") << 1 << 271 << qint64(271);
        QTest::newRow("mode 1, end of the span") << 1 << 272 << qint64(180);
        QTest::newRow("mode 2, tier-3 minimum after the start") << 2 << 133 << qint64(180);
        QTest::newRow("mode 2, one sample later") << 2 << 134 << qint64(134);
        QTest::newRow("mode 1, tier-3 minimum after the start") << 1 << 133 << qint64(180);
        QTest::newRow("mode 1, one sample later") << 1 << 134 << qint64(134);
    }

    void firstBeatSpan()
    {
        QFETCH(int, mode);
        QFETCH(int, larger);
        QFETCH(qint64, first);
        Beats b{{100, 60, 20}, {180, 100, 40}, {larger, 150, 80}};
        addTail(b, std::max(larger, 180) + 100, 150, 40, kSeconds);
        QCOMPARE(text(firstBeats(b, mode, 3)).section(QLatin1Char(' '), 0, 0), QString::number(first));
    }

    // Second-beat hypotheses: the third class's at 235 (too close for the others) and the first
    // class's at 300. The first class's hypothesis wins only with a third beat 40 to 154 samples
    // after it; otherwise the third class's chain (235, then 300) is taken.
    void thirdBeatBounds_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<Firsts>("expected");
        QTest::newRow("39 after: too close") << 39 << Firsts{200, 235, 300};
        QTest::newRow("40 after") << 40 << Firsts{200, 300, 340};
        QTest::newRow("154 after") << 154 << Firsts{200, 300, 454};
        QTest::newRow("155 after: too far") << 155 << Firsts{200, 235, 300};
    }

    void thirdBeatBounds()
    {
        QFETCH(int, after);
        QFETCH(Firsts, expected);
        Beats b{{100, 60, 20}, {200, 150, 60}, {235, 40, 10}, {300, 130, 20}, {300 + after, 130, 20}};
        addTail(b, 600, 130, 20, kSeconds);
        QCOMPARE(text(firstBeats(b, 2, 3)), text(expected));
    }

    // The third class reaches up to 171 samples, both for the second beat after the first beat
    // (200) and for the third beat after a second beat of that class, and begins 33 samples after
    // the first beat. Here only the third class has a member (drop 40, or too close for the
    // others), so a beat one sample outside its reach leaves the chain start nothing: it begins
    // again after the first beat's span.
    void thirdClassReach_data()
    {
        QTest::addColumn<Beats>("beats");
        QTest::addColumn<Firsts>("expected");
        auto second = [](int at) {
            Beats b{{100, 60, 20}, {200, 150, 60}, {at, 40, 10}};
            addTail(b, at + 100, 130, 20, kSeconds);
            return b;
        };
        // The same at the near end of the reach, with the beats after out of the others' reach.
        auto near = [](int at) {
            Beats b{{100, 60, 20}, {200, 150, 60}, {at, 40, 10}};
            addTail(b, 400, 130, 20, kSeconds);
            return b;
        };
        auto third = [](int at) {
            Beats b{{100, 60, 20}, {200, 150, 60}, {235, 40, 10}, {at, 130, 20}};
            addTail(b, at + 100, 130, 20, kSeconds);
            return b;
        };
        QTest::newRow("second beat 33 after the first") << near(233) << Firsts{200, 233, 400};
        QTest::newRow("second beat 32 after the first") << near(232) << Firsts{500, 600, 700};
        QTest::newRow("second beat 171 after the first") << second(371) << Firsts{200, 371, 471};
        QTest::newRow("second beat 172 after the first") << second(372) << Firsts{472, 572, 672};
        QTest::newRow("third beat 171 after the second") << third(406) << Firsts{200, 235, 406};
        QTest::newRow("third beat 172 after the second") << third(407) << Firsts{507, 607, 707};
    }

    void thirdClassReach()
    {
        QFETCH(Beats, beats);
        QFETCH(Firsts, expected);
        QCOMPARE(text(firstBeats(beats, 2, 3)), text(expected));
    }
};

QTEST_GUILESS_MAIN(TstChainStart)
#include "tst_chainstart.moc"
