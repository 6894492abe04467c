#include "DataManagerModule/Viewer/TraceNavigation.h"

#include <utility>

TraceNavigation::TraceNavigation(const TraceWindow &window, Reader reader)
    : m_window(window), m_reader(std::move(reader))
{
}

double TraceNavigation::read(qint64 byteOffset, int count, double firstKey, bool replace)
{
    m_read.clear();
    if (m_reader && count > 0)
        m_reader(byteOffset, count, m_read);
    m_held.put(byteOffset / m_window.width(), m_read, replace);
    const int n = m_read.size();
    return n > 0 ? (n - 1) / double(m_window.rate()) + firstKey : firstKey;
}

TraceNavigation::Move TraceNavigation::firstPage()
{
    Move m;
    if (!m_window.isValid())
        return m;
    const TraceWindow::Span page = m_window.firstPage();
    const double last = read(page.byteOffset, page.count, page.firstKey, true);
    m_window.setLoaded(m_window.start(), last);
    m.loaded = true;
    m.setRange = true;
    m.lower = m_window.start();
    m.upper = m.lower + TraceWindow::kPageSeconds;
    m.setScroll = true;
    m.scrollValue = 0;
    return m;
}

TraceNavigation::Move TraceNavigation::scrollTo(int value)
{
    Move m;
    if (!m_window.isValid())
        return m;
    int used = value;
    const TraceWindow::Span page = m_window.scrollPage(used);
    const double viewStart = m_window.start() + used;
    const double last = read(page.byteOffset, page.count, viewStart, true);
    m_window.setLoaded(viewStart, last);
    m.loaded = true;
    m.setRange = true;
    m.lower = viewStart;
    m.upper = viewStart + TraceWindow::kPageSeconds;
    m.setScroll = used != value;
    m.scrollValue = used;
    return m;
}

TraceNavigation::Move TraceNavigation::skipTo(double t)
{
    Move m;
    if (!m_window.isValid() || !m_window.skipAllowed(t))
        return m;
    const TraceWindow::Span page = m_window.skipPage(t);
    const double last = read(page.byteOffset, page.count, t, true);
    m_window.setLoaded(t, last);
    m.loaded = true;
    m.setRange = true;
    m.lower = t;
    m.upper = t + TraceWindow::kPageSeconds;
    m.setScroll = true;
    m.scrollValue = int(t - m_window.start());
    return m;
}

TraceNavigation::Move TraceNavigation::rangeChanged(double lower, double upper)
{
    Move m;
    if (!m_window.isValid())
        return m;
    const TraceWindow::RangeChange change = m_window.rangeChanged(lower, upper);
    if (change.load) {
        if (change.replace) {
            const TraceWindow::Span &s = change.spans.first();
            read(s.byteOffset, s.count, s.firstKey, true);
        } else {
            for (const TraceWindow::Span &s : change.spans)
                read(s.byteOffset, s.count, s.firstKey, false);
        }
        m_window.setLoaded(change.viewStart, change.lastLoaded);
        m.loaded = true;
        m.setScroll = true;
        m.scrollValue = change.scrollValue;
    }
    m.setRange = change.setRange;
    m.lower = change.lower;
    m.upper = change.upper;
    return m;
}
