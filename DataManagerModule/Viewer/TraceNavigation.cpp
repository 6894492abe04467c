/*
 * Moves the trace window and keeps the held samples in step with it. For each move (first page,
 * scroll, skip, drag or zoom), TraceWindow names the span to read; the span is read through the
 * reader into TraceSamples, and the window is then told what is really held. The outcome is a Move
 * telling the viewer whether the plot's range and the scroll bar must change. With an invalid
 * window every move returns an empty Move.
 */
#include "DataManagerModule/Viewer/TraceNavigation.h"

#include <QDebug>

#include <utility>

TraceNavigation::TraceNavigation(const TraceWindow &window, Reader reader)
    : m_window(window), m_reader(std::move(reader))
{
    // The room for the widest span up front: growing a million held samples step by step would
    // move them all each time.
    if (m_window.isValid())
        m_held.reserve(int(qMin<qint64>(m_window.maxHeldSamples(), m_window.sampleCount())));
}

void TraceNavigation::read(const TraceWindow::Span &span, bool replace)
{
    // A replacing read goes straight into the held buffer. An appending read goes through m_read
    // and is merged, and a span apart from the held samples is dropped with a debug line.
    if (replace) {
        QVector<int> &into = m_held.refill(span.first);
        if (m_reader && span.count > 0)
            m_reader(span.byteOffset, span.count, into);
        m_window.setHeld(m_held.first(), m_held.first() + m_held.count());
        return;
    }
    // One buffer for every part, its room kept (the held samples copy what they take).
    m_read.clear();
    if (m_reader && span.count > 0)
        m_reader(span.byteOffset, span.count, m_read);
    if (!m_held.put(span.first, m_read, false))
        qDebug() << Q_FUNC_INFO << "samples" << span.first << "to" << span.first + m_read.size()
                 << "do not meet the held ones" << m_held.first() << "to" << m_held.first() + m_held.count();
    // What the window counts as held is what was read, not what was asked for.
    m_window.setHeld(m_held.first(), m_held.first() + m_held.count());
}

TraceNavigation::Move TraceNavigation::page(const TraceWindow::Span &span, double lower, int scrollValue)
{
    read(span, true);
    Move m;
    m.loaded = true;
    m.setRange = true;
    m.lower = lower;
    m.upper = lower + TraceWindow::kPageSeconds;
    m.setScroll = true;
    m.scrollValue = scrollValue;
    return m;
}

TraceNavigation::Move TraceNavigation::firstPage()
{
    if (!m_window.isValid())
        return Move();
    return page(m_window.firstPage(), m_window.start(), 0);
}

TraceNavigation::Move TraceNavigation::scrollTo(int value)
{
    if (!m_window.isValid())
        return Move();
    int used = value;
    const TraceWindow::Span span = m_window.scrollPage(used);
    Move m = page(span, m_window.start() + used, used);
    // scrollPage may change the value, and the bar is set back only then: with a maximum of 100, a
    // request for 100 is shown as 99.
    m.setScroll = used != value;
    return m;
}

TraceNavigation::Move TraceNavigation::skipTo(double t)
{
    if (!m_window.isValid() || !m_window.skipAllowed(t))
        return Move();
    // The scroll value is the whole seconds after the start: start + 42.7 gives 42.
    return page(m_window.skipPage(t), t, int(t - m_window.start()));
}

TraceNavigation::Move TraceNavigation::rangeChanged(double lower, double upper)
{
    Move m;
    if (!m_window.isValid())
        return m;
    const TraceWindow::RangeChange change = m_window.rangeChanged(lower, upper);
    if (change.load) {
        for (const TraceWindow::Span &s : change.spans)
            read(s, change.replace);
        m.loaded = true;
        m.setScroll = true;
        m.scrollValue = change.scrollValue;
    }
    m.setRange = change.setRange;
    m.lower = change.lower;
    m.upper = change.upper;
    return m;
}
