#ifndef TRACENAVIGATION_H
#define TRACENAVIGATION_H

#include "DataManagerModule/Viewer/TraceSamples.h"
#include "DataManagerModule/Viewer/TraceWindow.h"

#include <QVector>

#include <functional>

// What the viewer's trace holds while staff scroll, skip to a time, drag and zoom: the window
// arithmetic of TraceWindow applied to the held samples of TraceSamples, each part read through a
// reader. No widgets: the viewer moves the outcome of each move into its plot and scroll bar.
class TraceNavigation
{
public:
    // Appends up to `count` samples read from `byteOffset` (counted after the header) to `out`
    // and returns how many it appended.
    using Reader = std::function<int(qint64 byteOffset, int count, QVector<int> &out)>;

    // What a move asks of the plot and the scroll bar.
    struct Move
    {
        bool loaded = false;     // samples were read
        bool setRange = false;   // the shown range must become [lower, upper]
        double lower = 0.0;
        double upper = 0.0;
        bool setScroll = false;  // the scroll bar must show scrollValue
        int scrollValue = 0;
    };

    TraceNavigation() = default;
    TraceNavigation(const TraceWindow &window, Reader reader);

    const TraceWindow &window() const { return m_window; }
    const TraceSamples &samples() const { return m_held; }

    // The first ten seconds of the recording.
    Move firstPage();
    // Ten seconds from a scroll bar value on (taken as maximum - 1 at or above the maximum).
    Move scrollTo(int value);
    // Ten seconds from t on; t must be allowed (TraceWindow::skipAllowed).
    Move skipTo(double t);
    // The shown range became [lower, upper] by a drag or a zoom.
    Move rangeChanged(double lower, double upper);

private:
    // Reads a span and puts it into the held samples, replacing them or appended to them.
    void read(const TraceWindow::Span &span, bool replace);
    Move page(const TraceWindow::Span &span, double lower, int scrollValue);

    TraceWindow m_window;
    TraceSamples m_held;
    Reader m_reader;
    QVector<int> m_read;  // the samples of the last read
};

#endif // TRACENAVIGATION_H
