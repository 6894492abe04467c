#ifndef TRACEWINDOW_H
#define TRACEWINDOW_H

#include "DataManagerModule/Viewer/TraceSamples.h"

#include <QVector>
#include <QtGlobal>

// The arithmetic of the viewer's trace: which samples of the recording a scroll, a skip, a drag or
// a zoom needs, at which byte offsets, and what the shown range and the scroll bar become. It
// counts in sample indexes; a key (seconds since 1970) is always sampleKey of an index, so the
// edges of what is held and the parts read next to them can never disagree by a rounding. No
// widgets: the viewer reads the samples and hands them to the plot.
class TraceWindow
{
public:
    static constexpr double kPageSeconds = 10.0;
    // The widest span the trace may show or hold: zooming out or dragging far never loads more,
    // so the memory of a long recording stays bounded.
    static constexpr double kMaxSpanSeconds = 30.0 * 60.0;

    // One read: `count` samples from sample `first` on, at `byteOffset` (after the header).
    struct Span
    {
        qint64 first = 0;
        int count = 0;
        qint64 byteOffset = 0;
    };

    // What a change of the shown range asks for.
    struct RangeChange
    {
        bool load = false;        // anything to read at all
        bool replace = false;     // drop the held samples and read `spans` afresh
        QVector<Span> spans;      // in sample order, each touching the held samples or the one before
        bool setRange = false;    // the range must be set to [lower, upper]
        double lower = 0.0;
        double upper = 0.0;
        qint64 heldFirst = 0;     // the samples held afterwards: [heldFirst, heldEnd)
        qint64 heldEnd = 0;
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
    double keyOf(qint64 sample) const { return sampleKey(m_start, m_rate, sample); }
    // The most samples the trace holds: the widest span with the sample at or before its left
    // edge, the one at or after its right edge, and one more either way for the rounding of a
    // span that was cut to the widest.
    qint64 maxHeldSamples() const { return qint64(kMaxSpanSeconds * m_rate) + 4; }

    // The samples the trace holds, [first, end).
    qint64 heldFirst() const { return m_heldFirst; }
    qint64 heldEnd() const { return m_heldEnd; }
    void setHeld(qint64 first, qint64 end);
    // Keys of the first and of the last held sample.
    double viewStart() const { return keyOf(m_heldFirst); }
    double lastLoaded() const { return keyOf(qMax(m_heldFirst, m_heldEnd - 1)); }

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
    Span pageAt(qint64 first) const;
    Span part(qint64 first, qint64 last) const;
    // The index of the sample at or before t, and of the one at or after it, within the recording.
    qint64 sampleAtOrBefore(double t) const;
    qint64 sampleAtOrAfter(double t) const;
    // A whole sample index (or NaN) brought into the recording.
    qint64 clampedSample(double index) const;

    double m_start = 0.0;
    qint64 m_dataBytes = 0;
    int m_rate = 0;
    int m_width = 0;
    qint64 m_heldFirst = 0;
    qint64 m_heldEnd = 0;
};

#endif // TRACEWINDOW_H
