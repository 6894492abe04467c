#include "DataManagerModule/Viewer/TraceWindow.h"

#include <cmath>

TraceWindow::TraceWindow(double start, qint64 dataBytes, int rate, int width)
    : m_start(start), m_dataBytes(qMax<qint64>(0, dataBytes)), m_rate(rate), m_width(width)
{
}

void TraceWindow::setHeld(qint64 first, qint64 end)
{
    m_heldFirst = first;
    m_heldEnd = qMax(first, end);
}

qint64 TraceWindow::clampedSample(double index) const
{
    const qint64 last = qMax<qint64>(0, sampleCount() - 1);
    if (!(index > 0))
        return 0;
    return index >= double(last) ? last : qint64(index);
}

qint64 TraceWindow::sampleAtOrBefore(double t) const
{
    return clampedSample(std::floor((t - m_start) * m_rate));
}

qint64 TraceWindow::sampleAtOrAfter(double t) const
{
    return clampedSample(std::ceil((t - m_start) * m_rate));
}

TraceWindow::Span TraceWindow::part(qint64 first, qint64 last) const
{
    Span s;
    s.first = first;
    s.count = int(qMax<qint64>(0, last - first + 1));
    s.byteOffset = first * m_width;
    return s;
}

TraceWindow::Span TraceWindow::pageAt(qint64 first) const
{
    const qint64 page = qint64(kPageSeconds * m_rate);
    return part(first, qMin(first + page, sampleCount()) - 1);
}

TraceWindow::Span TraceWindow::firstPage() const
{
    return pageAt(0);
}

TraceWindow::Span TraceWindow::scrollPage(int &value) const
{
    const int maximum = scrollMaximum();
    if (value >= maximum)
        value = maximum - 1;
    if (value < 0)
        value = 0;
    return pageAt(qint64(value) * m_rate);
}

TraceWindow::Span TraceWindow::skipPage(double t) const
{
    return pageAt(sampleAtOrBefore(t));
}

TraceWindow::RangeChange TraceWindow::rangeChanged(double lower, double upper) const
{
    RangeChange c;
    c.lower = lower;
    c.upper = upper;
    c.heldFirst = m_heldFirst;
    c.heldEnd = m_heldEnd;
    if (!isValid() || !(upper >= lower))
        return c;

    // Zoomed out past the widest span: keep the middle and show the widest span.
    if (upper - lower > kMaxSpanSeconds) {
        const double middle = (lower + upper) / 2.0;
        c.lower = lower = middle - kMaxSpanSeconds / 2.0;
        c.upper = upper = middle + kMaxSpanSeconds / 2.0;
        c.setRange = true;
    }
    // Left of the start the view begins at the start: a range that also reaches past what is held
    // on the right (zoomed out) keeps its right edge, one that does not (dragged) keeps its width.
    // Wholly past the end it shows the last second and nine empty ones.
    if (lower < m_start) {
        c.setRange = true;
        c.lower = m_start;
        c.upper = upper > lastLoaded() ? qMin(upper, end()) : m_start + (upper - lower);
    } else if (lower >= end()) {
        c.setRange = true;
        c.lower = end() - 1.0;
        c.upper = end() + 9.0;
    }

    // The samples of the range as it will be shown, from the one at or before its left edge to the
    // one at or after its right edge, so that the trace reaches both edges.
    const qint64 first = sampleAtOrBefore(c.lower);
    const qint64 last = sampleAtOrAfter(c.upper);
    const bool empty = m_heldEnd <= m_heldFirst;
    if (!empty && first >= m_heldFirst && last < m_heldEnd)
        return c;
    c.load = true;
    c.scrollValue = qMax(0, int(c.lower - m_start));
    const qint64 from = empty ? first : qMin(first, m_heldFirst);
    const qint64 to = empty ? last : qMax(last, m_heldEnd - 1);
    if (empty || to - from + 1 > maxHeldSamples()) {
        // Appending would make the trace hold more than the widest span: read the range afresh.
        c.replace = true;
        c.spans.append(part(first, last));
        c.heldFirst = first;
        c.heldEnd = last + 1;
        return c;
    }
    // What the range shows beyond the held samples, each part ending where they begin or beginning
    // where they end: appended, never leaving a gap.
    if (first < m_heldFirst)
        c.spans.append(part(first, m_heldFirst - 1));
    if (last >= m_heldEnd)
        c.spans.append(part(m_heldEnd, last));
    c.heldFirst = from;
    c.heldEnd = to + 1;
    return c;
}
