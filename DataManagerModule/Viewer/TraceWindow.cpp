#include "DataManagerModule/Viewer/TraceWindow.h"

#include <QtMath>

#include <algorithm>

TraceWindow::TraceWindow(double start, qint64 dataBytes, int rate, int width)
    : m_start(start), m_dataBytes(qMax<qint64>(0, dataBytes)), m_rate(rate), m_width(width),
      m_viewStart(start), m_lastLoaded(start)
{
}

void TraceWindow::setLoaded(double viewStart, double lastLoaded)
{
    m_viewStart = viewStart;
    m_lastLoaded = lastLoaded;
}

TraceWindow::Span TraceWindow::pageAt(qint64 byteOffset, double firstKey) const
{
    Span s;
    s.byteOffset = byteOffset;
    s.firstKey = firstKey;
    const qint64 pageBytes = qint64(kPageSeconds * m_rate) * m_width;
    qint64 count = qint64(kPageSeconds * m_rate);
    if (byteOffset + pageBytes > m_dataBytes)
        count = qMax<qint64>(0, (m_dataBytes - byteOffset) / m_width);
    s.count = int(count);
    return s;
}

TraceWindow::Span TraceWindow::firstPage() const
{
    return pageAt(0, m_start);
}

TraceWindow::Span TraceWindow::scrollPage(int &value) const
{
    const int maximum = scrollMaximum();
    if (value >= maximum)
        value = maximum - 1;
    if (value < 0)
        value = 0;
    return pageAt(qint64(value) * m_width * m_rate, m_start + value);
}

TraceWindow::Span TraceWindow::skipPage(double t) const
{
    const qint64 sample = qint64((t - m_start) * m_rate);
    return pageAt(sample * m_width, t);
}

TraceWindow::Span TraceWindow::leftPart(double lower, double *newStart) const
{
    const double l = qMax(lower, m_start);
    Span s;
    s.count = qMax(0, int((m_viewStart - l) * m_rate));
    s.byteOffset = qint64(qRound64((l - m_start) * m_rate)) * m_width;
    s.firstKey = l;
    *newStart = l;
    return s;
}

TraceWindow::Span TraceWindow::rightPart(double upper, double *newLast) const
{
    const double h = qMin(upper, end());
    Span s;
    s.count = qMax(0, int((h - m_lastLoaded) * m_rate));
    s.byteOffset = qint64(qRound64((m_lastLoaded - m_start) * m_rate)) * m_width;
    s.firstKey = m_lastLoaded;
    *newLast = qMax(h, m_lastLoaded);
    return s;
}

TraceWindow::RangeChange TraceWindow::rangeChanged(double lower, double upper) const
{
    RangeChange c;
    c.lower = lower;
    c.upper = upper;
    c.viewStart = m_viewStart;
    c.lastLoaded = m_lastLoaded;
    if (!isValid())
        return c;

    // Zoomed out past the widest span: keep the middle and show the widest span.
    if (upper - lower > kMaxSpanSeconds) {
        const double middle = (lower + upper) / 2.0;
        c.lower = lower = middle - kMaxSpanSeconds / 2.0;
        c.upper = upper = middle + kMaxSpanSeconds / 2.0;
        c.setRange = true;
    }

    const bool pastLeft = lower < m_viewStart;
    const bool pastRight = upper > m_lastLoaded;
    const bool both = pastLeft && pastRight;
    const bool right = !both && lower > m_viewStart && pastRight;
    const bool left = !both && pastLeft && upper < m_lastLoaded;
    if (!both && !right && !left)
        return c;
    c.load = true;

    // Appending would make the trace hold more than the widest span: read the shown range afresh.
    const double heldFrom = qMin(lower, m_viewStart);
    const double heldTo = qMax(upper, m_lastLoaded);
    if (heldTo - heldFrom > kMaxSpanSeconds) {
        c.replace = true;
        double l = qMax(lower, m_start);
        double h = qMin(upper, end());
        if (h < l) {  // dragged wholly past the end: show the last stretch of the recording
            l = qMax(m_start, end() - (upper - lower));
            h = end();
        }
        Span s;
        s.byteOffset = qint64(qRound64((l - m_start) * m_rate)) * m_width;
        s.count = qMax(0, int((h - l) * m_rate));
        s.firstKey = l;
        c.spans.append(s);
        c.viewStart = l;
        c.lastLoaded = h;
        if (m_start > lower || lower > h) {
            c.setRange = true;
            c.lower = l;
            c.upper = l + (upper - lower);
        }
        c.scrollValue = int(l - m_start);
        return c;
    }

    if (both) {
        double l = 0.0, h = 0.0;
        c.spans.append(leftPart(lower, &l));
        c.spans.append(rightPart(upper, &h));
        c.viewStart = l;
        c.lastLoaded = h;
        if (m_start > lower) {
            c.setRange = true;
            c.lower = m_start;
            c.upper = h;
        }
        c.scrollValue = int(l - m_start);
    } else if (right) {
        double h = 0.0;
        c.spans.append(rightPart(upper, &h));
        c.lastLoaded = h;
        if (lower >= h) {
            c.setRange = true;
            c.lower = h - 1.0;
            c.upper = h + 9.0;
        }
        c.scrollValue = int(lower - m_start);
    } else {
        double l = 0.0;
        c.spans.append(leftPart(lower, &l));
        c.viewStart = l;
        if (m_start > lower) {
            c.setRange = true;
            c.lower = m_start;
            c.upper = m_start + (upper - lower);
        }
        c.scrollValue = int(l - m_start);
    }
    return c;
}
