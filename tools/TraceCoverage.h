#ifndef TRACECOVERAGE_H
#define TRACECOVERAGE_H

// Checks of the ECG viewer's trace against its view, for the replay tests and viewer-bench: the
// held samples must cover every sample of the recording whose key lies in the view, and the drawn
// points must run across the view without a gap. Each answer is empty when all is well, else a
// line that says what is missing. With them the two moves that the replays make through the
// plot's own mouse handling: wheel steps and drags.

#include "DataManagerModule/Viewer/TraceNavigation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <cmath>

namespace TraceCoverage {

// The index of the first sample whose key (sampleKey) is at or after t: 0 before the recording,
// the sample count after it.
inline qint64 firstAtOrAfter(const TraceWindow &w, double t)
{
    const qint64 samples = w.sampleCount();
    const double x = std::floor((t - w.start()) * w.rate());
    if (!(x > 0))
        return 0;
    if (x >= double(samples))
        return samples;
    qint64 g = qint64(x);
    while (g > 0 && w.keyOf(g - 1) >= t)
        --g;
    while (g < samples && w.keyOf(g) < t)
        ++g;
    return g;
}

// Every sample with lower <= key < upper must be held.
inline QString heldGap(const TraceNavigation &nav, double lower, double upper)
{
    const TraceWindow &w = nav.window();
    const TraceSamples &held = nav.samples();
    const qint64 need0 = firstAtOrAfter(w, lower);
    const qint64 need1 = firstAtOrAfter(w, upper);
    const qint64 first = held.first();
    const qint64 end = held.first() + held.count();
    if (need1 <= need0 || (first <= need0 && end >= need1))
        return QString();
    return QStringLiteral("view [start+%1, start+%2) needs samples [%3, %4), held [%5, %6)")
        .arg(lower - w.start(), 0, 'f', 6)
        .arg(upper - w.start(), 0, 'f', 6)
        .arg(need0)
        .arg(need1)
        .arg(first)
        .arg(end);
}

// The drawn trace must reach from the view's left edge (or the recording's first sample) to its
// right edge (or the last sample), within a sample, with no two neighbouring points further apart
// than a sample or, where each pixel column draws the extremes of its samples at its first one, a
// column. `columns` is the plot's width in pixels as the trace was drawn for it.
inline QString drawnGap(const QCPGraph *trace, const TraceWindow &w, double lower, double upper, int columns)
{
    const double from = qMax(lower, w.start());
    const double to = qMin(upper, w.keyOf(w.sampleCount() - 1));
    auto at = [&](double key) { return QStringLiteral("start+%1").arg(key - w.start(), 0, 'f', 4); };
    const QString view = QStringLiteral("view [%1, %2]").arg(at(lower), at(upper));
    if (!(from < to))
        return view + QStringLiteral(" shows nothing of the recording");
    const int n = trace->dataCount();
    if (n == 0)
        return view + QStringLiteral(" draws nothing");
    const double perColumn = columns > 0 ? std::ceil(((upper - lower) * w.rate() + 4) / columns) : 1.0;
    const double tolerance = qMax(1.0, perColumn) / w.rate() + 1e-6;
    const double sample = 1.0 / w.rate() + 1e-6;
    if (trace->dataMainKey(0) > from + sample)
        return view + QStringLiteral(" drawn from %1").arg(at(trace->dataMainKey(0)));
    if (trace->dataMainKey(n - 1) < to - sample)
        return view + QStringLiteral(" drawn up to %1").arg(at(trace->dataMainKey(n - 1)));
    for (int i = 1; i < n; ++i) {
        const double a = trace->dataMainKey(i - 1);
        const double b = trace->dataMainKey(i);
        if (b >= from && a <= to && b - a > tolerance)
            return view + QStringLiteral(" has a gap from %1 to %2").arg(at(a), at(b));
    }
    return QString();
}

// Wheel steps at a point of the plot (1.05 a step; positive zooms out).
inline void wheel(QCustomPlot *plot, QPoint at, int steps)
{
    QWheelEvent e(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &e);
}

// A drag of the plot by dx pixels: press, one move, release.
inline void drag(QCustomPlot *plot, QPoint from, int dx)
{
    const QPoint to = from + QPoint(dx, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &release);
}

} // namespace TraceCoverage

#endif // TRACECOVERAGE_H
