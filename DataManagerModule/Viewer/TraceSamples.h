#ifndef TRACESAMPLES_H
#define TRACESAMPLES_H

#include <QVector>
#include <QtGlobal>

// The key (seconds since 1970) of sample `index` of a recording that starts at `start` with `rate`
// samples a second. Every key of the trace comes from here, so held and newly read samples meet
// exactly.
inline double sampleKey(double start, int rate, qint64 index)
{
    return start + double(index) / rate;
}

// The samples the viewer's trace holds, by their place in the recording, and the points that draw
// a shown range of them. A plot a few hundred pixels wide cannot show more than a lowest and a
// highest value per pixel column, so a range with more samples than that is drawn from each
// column's minimum and maximum: the same picture from a few thousand points, however far out the
// view is zoomed.
class TraceSamples
{
public:
    void clear();
    // Samples read from sample `first` on. With `replace` they take the place of what is held.
    // Otherwise ones that meet or overlap what is held extend it (the held values stay), and ones
    // apart from it are refused (false): appending never drops a held sample.
    bool put(qint64 first, const QVector<int> &samples, bool replace);

    // Drops what is held and hands out the buffer, its room kept, for samples from `first` on to be
    // appended to: a read that replaces the held samples goes straight into it.
    QVector<int> &refill(qint64 first);
    // Room for this many samples, so that holding more never moves what is held.
    void reserve(int samples) { m_values.reserve(samples); }

    qint64 first() const { return m_first; }
    qint64 count() const { return m_values.size(); }
    int value(qint64 sample) const { return m_values.at(int(sample - m_first)); }

    // The points for the range [lower, upper] (seconds since 1970) of a recording starting at
    // `start` with `rate` samples a second: every held sample in the range and one either side
    // (at sampleKey); or, when those are more than two for each of `columns` columns, per column
    // the lowest and the highest sample in the order they come, both at the time of the column's
    // first sample, and the last sample. No columns (a plot not laid out) draws every sample.
    void points(double start, int rate, double lower, double upper, int columns, QVector<double> &keys,
                QVector<double> &values) const;

private:
    qint64 m_first = 0;
    QVector<int> m_values;
};

#endif // TRACESAMPLES_H
