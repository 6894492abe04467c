// Replays of the viewer's navigation on its plain pieces: seeded random sequences of wheel steps,
// drags, scroll bar moves, skips and range changes at both ends of short and day-long recordings,
// checked after every step: the held samples cover every sample the view shows, without a gap,
// with the right values, under the keys the one rule gives them.
#include "DataManagerModule/Viewer/TraceNavigation.h"
#include "tools/TraceCoverage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// 2020-01-01 22:00:00 UTC: keys this far from 0 carry rounding noise of their own.
constexpr double kStart = 1577916000.0;

struct Recording
{
    // Samples per second.
    int rate = 256;
    // Bytes per sample: 1 or 2.
    int width = 2;
    qint64 samples = 0;

    // Key of sample i, computed in the same way fault() expects the window's keys. The checks
    // there compare exactly, so the window's keys must come out equal to the last bit.
    double key(qint64 i) const { return kStart + double(i) / rate; }
    // Key just past the last sample, i.e. the recording's end.
    double end() const { return kStart + double(samples) / rate; }
};

// Sample i of a recording without a file: neighbours differ, so a part read from the wrong place shows.
int sampleValue(qint64 i, int width)
{
    // The product is cut to 32 bits. Bits 13 and up are masked to 8 bits (0–255) for width 1 and
    // 10 bits (0–1023) otherwise, which keeps every value in the range a sample of that width can
    // hold.
    const quint32 h = quint32(quint64(i) * 2654435761u);
    return int((h >> 13) & (width == 1 ? 0xffu : 0x3ffu));
}

// The key range the plot shows, as the replay tracks it.
struct View
{
    double lower = 0.0;
    double upper = 0.0;
};

// Drives a TraceNavigation with an in-memory reader and tracks the plot range. Each move returns a
// text that names it for failure messages. fault() checks the state after a move.
class Replay
{
public:
    // The reader gets a copy of the recording and the address of this object's counter, so a
    // copied Replay would still count into the original.
    Replay(const Recording &r, quint32 seed) : m_r(r), m_rng(seed)
    {
        const Recording rec = r;
        int *misaligned = &m_misaligned;
        m_nav = TraceNavigation(TraceWindow(kStart, r.samples * r.width, r.rate, r.width),
                                [rec, misaligned](qint64 byteOffset, int count, QVector<int> &out) {
                                    // A negative or non-sample-aligned byte offset is counted and
                                    // reads nothing. fault() reports it before any other check.
                                    if (byteOffset < 0 || byteOffset % rec.width != 0) {
                                        ++*misaligned;
                                        return 0;
                                    }
                                    const qint64 first = byteOffset / rec.width;
                                    // Clamps to the samples left. With 1000 samples, first 995 and
                                    // count 10, it appends 5; a start past the end appends 0.
                                    const int n = int(qBound<qint64>(0, rec.samples - first, count));
                                    out.reserve(out.size() + n);
                                    for (qint64 i = first; i < first + n; ++i)
                                        out.append(sampleValue(i, rec.width));
                                    return n;
                                });
        // The first page may set the plot range, so the view starts from what the navigation
        // chose.
        apply(m_nav.firstPage());
    }

    const View &view() const { return m_view; }

    // One wheel step or several at once: factor 1.05 a step around `at` (0 the left edge, 1 the right).
    QString wheel(int steps, double at)
    {
        // 1.05^steps scales the distance of each edge from the anchor c. For [0, 10] with at 0.5
        // and one step, the view becomes [-0.25, 10.25]; negative steps shrink it.
        const double f = std::pow(1.05, steps);
        const double c = m_view.lower + at * (m_view.upper - m_view.lower);
        changeRange((m_view.lower - c) * f + c, (m_view.upper - c) * f + c);
        return QStringLiteral("wheel %1 at %2").arg(steps).arg(at);
    }
    QString drag(double widths)
    {
        // Positive widths move the view later by that many view widths.
        const double d = widths * (m_view.upper - m_view.lower);
        changeRange(m_view.lower + d, m_view.upper + d);
        return QStringLiteral("drag by %1 widths").arg(widths);
    }
    QString setRange(double lower, double upper)
    {
        changeRange(lower, upper);
        // Non-negative offsets get an explicit "+"; negative ones already carry their "-".
        return QStringLiteral("range [start%1%2, start%3%4]")
            .arg(lower >= kStart ? "+" : "").arg(lower - kStart, 0, 'f', 4)
            .arg(upper >= kStart ? "+" : "").arg(upper - kStart, 0, 'f', 4);
    }
    QString scroll(int value)
    {
        // The value is passed unclamped, and randomMove sends values up to maximum + 2.
        apply(m_nav.scrollTo(value));
        return QStringLiteral("scroll to %1").arg(value);
    }
    QString skip(double seconds)
    {
        const double t = kStart + seconds;
        // As the Go button: a time outside the recording, or the view start itself, changes nothing.
        if (m_nav.window().skipAllowed(t) && t != m_nav.window().viewStart())
            apply(m_nav.skipTo(t));
        // The label is returned even when the skip was not allowed and nothing happened.
        return QStringLiteral("go to start+%1").arg(seconds);
    }

    // A random move, biased toward both ends of the recording.
    QString randomMove()
    {
        const double span = m_view.upper - m_view.lower;
        const double seconds = double(m_r.samples) / m_r.rate;
        // Of 100: 0–39 wheel, 40–64 drag, 65–74 scroll, 75–84 skip, 85–99 set a range.
        const int kind = int(m_rng.bounded(100));
        if (kind < 40) {
            // One time in eight a burst of 2 to 13 steps, otherwise a single step. The sign is
            // chosen next.
            int steps = m_rng.bounded(8) == 0 ? 2 + int(m_rng.bounded(12)) : 1;
            if (m_rng.bounded(2))
                steps = -steps;
            static const double edges[] = {0.0, 0.5, 1.0};
            // A third of the anchors are the left edge, the middle or the right edge; the rest are
            // uniform in [0, 1).
            const double at = m_rng.bounded(3) == 0 ? edges[m_rng.bounded(3)] : m_rng.generateDouble();
            return wheel(steps, at);
        }
        if (kind < 65) {
            const int size = int(m_rng.bounded(10));
            const double r = m_rng.generateDouble() * 2.0 - 1.0;
            // Half small drags (±0.05 widths), four in ten medium (±1.5) and one in ten huge
            // (±400), which leaves the recording at either end.
            return drag(size < 5 ? r * 0.05 : size < 9 ? r * 1.5 : r * 400.0);
        }
        if (kind < 75) {
            const int maximum = m_nav.window().scrollMaximum();
            static const int nearEnd[] = {0, 1, 2, 3};
            // Half uniform over 0..maximum + 2, a quarter 0..3, and a quarter maximum - 2..maximum
            // + 1, so values past the scroll maximum are tried too.
            const int value = m_rng.bounded(2) ? int(m_rng.bounded(maximum + 3))
                                               : m_rng.bounded(2) ? nearEnd[m_rng.bounded(4)]
                                                                  : maximum + 1 - nearEnd[m_rng.bounded(4)];
            return scroll(value);
        }
        if (kind < 85) {
            const qint64 whole = qint64(seconds);
            // Half uniform over the whole seconds, a quarter -2..9 around the start, and a quarter
            // whole - 10..whole + 2 around the end. Values outside the recording are dropped by
            // skip().
            const qint64 s = m_rng.bounded(2) ? qint64(m_rng.bounded(quint32(whole + 1)))
                                              : m_rng.bounded(2) ? qint64(m_rng.bounded(12)) - 2
                                                                 : whole - 10 + qint64(m_rng.bounded(13));
            return skip(double(s));
        }
        static const double widths[] = {0.01, 0.5, 10.0, 60.0, 600.0, 1800.0, 2500.0, 7200.0};
        // Widths from 0.005 s to 10800 s, some wider than any span the window may hold. The offset
        // is up to one width, or one current span, either way.
        const double w = widths[m_rng.bounded(8)] * (0.5 + m_rng.generateDouble());
        const double offset = (m_rng.generateDouble() * 2.0 - 1.0) * (m_rng.bounded(2) ? w : span);
        if (m_rng.bounded(2))
            return setRange(kStart + offset, kStart + offset + w);
        const double end = m_r.end();
        // Otherwise it is placed relative to the recording's end.
        return setRange(end + offset - w, end + offset);
    }

    // Empty when the held samples cover the view; else what is wrong.
    QString fault()
    {
        const TraceSamples &held = m_nav.samples();
        const TraceWindow &w = m_nav.window();
        const qint64 first = held.first();
        const qint64 end = held.first() + held.count();
        const QString where = QStringLiteral("view [start+%1, start+%2), held [%3, %4)")
                                  .arg(m_view.lower - kStart, 0, 'f', 6).arg(m_view.upper - kStart, 0, 'f', 6)
                                  .arg(first).arg(end);
        // Any misaligned read at any earlier step fails every later check, because the counter is
        // never reset.
        if (m_misaligned)
            return QStringLiteral("a read started inside a sample; ") + where;
        const QString gap = TraceCoverage::heldGap(m_nav, m_view.lower, m_view.upper);
        if (!gap.isEmpty())
            return QStringLiteral("gap: ") + gap;
        if (held.count() == 0)
            return QStringLiteral("nothing held: ") + where;
        // Exact equality: the first and last held samples must have exactly the keys
        // Recording::key gives them.
        if (w.viewStart() != m_r.key(first) || w.lastLoaded() != m_r.key(end - 1))
            return QStringLiteral("the window's keys [start+%1, start+%2] are not those of the held samples; ")
                       .arg(w.viewStart() - kStart, 0, 'f', 9).arg(w.lastLoaded() - kStart, 0, 'f', 9)
                   + where;
        // A margin of four samples above the widest span, allowing for the edge samples either
        // side.
        if (held.count() > qint64(TraceWindow::kMaxSpanSeconds * m_r.rate) + 4)
            return QStringLiteral("more than the widest span held: ") + where;
        const qint64 need0 = TraceCoverage::firstAtOrAfter(w, m_view.lower);
        const qint64 need1 = TraceCoverage::firstAtOrAfter(w, m_view.upper);
        // Probes at both held ends, at the first sample the view needs and at the last sample
        // before the view's upper edge. Each is clamped into the held range so it never reads
        // outside it.
        QVector<qint64> probes{first, end - 1, qBound(first, need0, end - 1), qBound(first, need1 - 1, end - 1)};
        for (int i = 0; i < 8; ++i)
            probes << first + qint64(m_rng.generateDouble() * double(held.count() - 1));
        for (qint64 i : qAsConst(probes)) {
            if (held.value(i) != sampleValue(i, m_r.width))
                return QStringLiteral("sample %1 holds %2 instead of %3; ")
                           .arg(i).arg(held.value(i)).arg(sampleValue(i, m_r.width))
                       + where;
        }
        return QString();
    }

private:
    void changeRange(double lower, double upper)
    {
        // The plot takes the new range first. The navigation's answer may then override it through
        // apply().
        m_view = {lower, upper};
        apply(m_nav.rangeChanged(lower, upper));
    }
    void apply(const TraceNavigation::Move &m)
    {
        // Only a move that sets a range changes the view; otherwise the plot keeps what it had.
        if (m.setRange)
            m_view = {m.lower, m.upper};
    }

    Recording m_r;
    QRandomGenerator m_rng;
    TraceNavigation m_nav;
    View m_view;
    int m_misaligned = 0;
};

// samples = floor(seconds × rate) + extraSamples. For example, 0 s plus 90 samples at 256 Hz gives
// 90 samples, about 0.35 s.
Recording recording(int rate, int width, double seconds, int extraSamples = 0)
{
    Recording r;
    r.rate = rate;
    r.width = width;
    r.samples = qint64(seconds * rate) + extraSamples;
    return r;
}

} // namespace

class TestTraceReplay : public QObject
{
    Q_OBJECT

private slots:
    // The fault as it was met: wheel steps out around the middle of the first page, then back in.
    void wheelOutAndBackIn_data()
    {
        // Sample rate, bytes per sample, recording length in seconds, and the wheel anchor from 0
        // (left edge) to 1 (right edge).
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("at");
        QTest::newRow("8 h at 256 Hz, around the middle") << 256 << 2 << 8 * 3600.0 << 0.5;
        QTest::newRow("8 h at 256 Hz, at the left edge") << 256 << 2 << 8 * 3600.0 << 0.0;
        QTest::newRow("8 h at 256 Hz, at the right edge") << 256 << 2 << 8 * 3600.0 << 1.0;
        QTest::newRow("24 h at 512 Hz, 8 bits") << 512 << 1 << 24 * 3600.0 << 0.37;
    }
    void wheelOutAndBackIn()
    {
        // Seed 1 matters only for fault()'s random probes, because wheel() draws nothing.
        Replay replay(recording(FETCH(int, rate), FETCH(int, width), FETCH(double, seconds)), 1);
        QFETCH(double, at);
        QString fault = replay.fault();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Far enough out to reach the widest span, and all the way back in.
        for (int i = 1; i <= 240; ++i) {
            // 120 steps out scale the view by 1.05^120, about 349 times; the next 120 steps scale
            // it back by the inverse. The navigation may narrow the range on the way, so the
            // return need not end where it began.
            const QString move = replay.wheel(i <= 120 ? 1 : -1, at);
            fault = replay.fault();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(move, fault)));
        }
    }

    void randomMoves_data()
    {
        // The same recording columns as above, plus extra samples, a seed and how many sequences
        // to run.
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("extraSamples");  // a recording need not end on a whole second
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("sequences");  // of 500 steps each; fewer where wide views read much
        QTest::newRow("24 h, 256 Hz, 10 bits") << 256 << 2 << 24 * 3600.0 << 0 << 11u << 4;
        QTest::newRow("24 h, 512 Hz, 10 bits") << 512 << 2 << 24 * 3600.0 << 0 << 12u << 4;
        QTest::newRow("24 h, 256 Hz, 8 bits") << 256 << 1 << 24 * 3600.0 << 101 << 13u << 4;
        QTest::newRow("24 h, 512 Hz, 8 bits") << 512 << 1 << 24 * 3600.0 << 0 << 14u << 4;
        QTest::newRow("8 h, 256 Hz, 10 bits") << 256 << 2 << 8 * 3600.0 << 0 << 15u << 4;
        QTest::newRow("95 s, 256 Hz, 10 bits") << 256 << 2 << 95.0 << 77 << 16u << 6;
        QTest::newRow("95 s, 512 Hz, 8 bits") << 512 << 1 << 95.0 << 0 << 17u << 6;
        // 7 s plus 300 samples at 512 Hz is about 7.6 s.
        QTest::newRow("7 s, shorter than a page, 512 Hz, 10 bits") << 512 << 2 << 7.0 << 300 << 18u << 6;
        // No whole seconds at all: 90 samples, so the scroll maximum and the skip range are at
        // their smallest.
        QTest::newRow("a third of a second, 256 Hz, 8 bits") << 256 << 1 << 0.0 << 90 << 19u << 6;
    }
    void randomMoves()
    {
        const Recording r = recording(FETCH(int, rate), FETCH(int, width), FETCH(double, seconds),
                                      FETCH(int, extraSamples));
        QFETCH(quint32, seed);
        QFETCH(int, sequences);
        // Several sequences, each from a freshly opened recording; half of them start at its end.
        const int steps = 500;
        // Each sequence gets seed × 1000 + its number, so a failing one can be replayed alone from
        // its row and number.
        for (int s = 0; s < sequences; ++s) {
            Replay replay(r, seed * 1000 + quint32(s));
            QStringList moves;
            // Odd sequences first set a 10 s range ending at the recording's end.
            if (s % 2)
                moves << replay.setRange(r.end() - 10.0, r.end());
            for (int i = 0; i < steps; ++i) {
                moves << replay.randomMove();
                const QString fault = replay.fault();
                if (!fault.isEmpty()) {
                    // The step number counts all moves so far, including the opening range. The
                    // last eight moves are printed so the failure can be followed.
                    QFAIL(qPrintable(QStringLiteral("sequence %1, step %2 (%3): %4\nlast moves: %5")
                                         .arg(s).arg(moves.size()).arg(moves.last(), fault,
                                                                        moves.mid(qMax(0, moves.size() - 8))
                                                                            .join(QStringLiteral("; ")))));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTraceReplay)
#include "tst_tracereplay.moc"
