#ifndef TRACEWINDOW_H
#define TRACEWINDOW_H

#include <QVector>
#include <QtGlobal>

// The arithmetic of the viewer's trace: which samples of the recording a scroll, a skip, a drag or
// a zoom needs, at which byte offsets, under which keys (seconds since 1970), and what the shown
// range and the scroll bar become. No widgets: the viewer reads the samples and hands them to the plot.
class TraceWindow
{
public:
    static constexpr double kPageSeconds = 10.0;
    // The widest span the trace may show or hold: zooming out or dragging far never loads more,
    // so the memory of a long recording stays bounded.
    static constexpr double kMaxSpanSeconds = 30.0 * 60.0;

    // One read: `count` samples from `byteOffset` (after the header), sample i at key firstKey + i / rate.
    struct Span
    {
        qint64 byteOffset = 0;
        int count = 0;
        double firstKey = 0.0;
    };

    // What a change of the shown range asks for.
    struct RangeChange
    {
        bool load = false;        // anything to read at all
        bool replace = false;     // drop the trace's data and read `spans` afresh
        QVector<Span> spans;      // in key order
        bool setRange = false;    // the range must be set to [lower, upper]
        double lower = 0.0;
        double upper = 0.0;
        double viewStart = 0.0;   // what the trace holds afterwards
        double lastLoaded = 0.0;
        int scrollValue = 0;
    };

    TraceWindow() = default;
    TraceWindow(double start, qint64 dataBytes, int rate, int width);

    bool isValid() const { return m_rate > 0 && m_width > 0 && sampleCount() > 0; }
    double start() const { return m_start; }
    double end() const { return m_start + double(sampleCount()) / m_rate; }
    qint64 sampleCount() const { return m_width > 0 ? m_dataBytes / m_width : 0; }
    qint64 dataBytes() const { return m_dataBytes; }
    int rate() const { return m_rate; }
    int width() const { return m_width; }
    // The scroll bar runs from 0 to the whole seconds of the recording.
    int scrollMaximum() const { return m_rate > 0 ? int(sampleCount() / m_rate) : 0; }

    double viewStart() const { return m_viewStart; }
    double lastLoaded() const { return m_lastLoaded; }
    void setLoaded(double viewStart, double lastLoaded);

    // The first page of the recording.
    Span firstPage() const;
    // A scroll bar value: taken as maximum - 1 at or above the maximum, never below 0; `value`
    // receives the value used.
    Span scrollPage(int &value) const;
    // A skip to t (seconds since 1970) is allowed inside [start, end).
    bool skipAllowed(double t) const { return t >= m_start && t < end(); }
    Span skipPage(double t) const;
    // A new shown range [lower, upper] after a drag or zoom.
    RangeChange rangeChanged(double lower, double upper) const;

private:
    Span pageAt(qint64 byteOffset, double firstKey) const;
    Span leftPart(double lower, double *newStart) const;
    Span rightPart(double upper, double *newLast) const;

    double m_start = 0.0;
    qint64 m_dataBytes = 0;
    int m_rate = 0;
    int m_width = 0;
    double m_viewStart = 0.0;
    double m_lastLoaded = 0.0;
};

#endif // TRACEWINDOW_H
