#include "DataManagerModule/Viewer/TraceSamples.h"

#include <algorithm>
#include <cmath>

void TraceSamples::clear()
{
    m_first = 0;
    m_values.clear();
}

QVector<int> &TraceSamples::refill(qint64 first)
{
    m_first = first;
    m_values.resize(0);
    return m_values;
}

bool TraceSamples::put(qint64 first, const QVector<int> &samples, bool replace)
{
    // The samples are copied into the held buffer, whose room stays from read to read: a wide
    // view holds a million samples, and fresh memory for them on every move costs more than
    // copying them.
    const int n = samples.size();
    if (replace || m_values.isEmpty()) {
        if (!replace && n == 0)
            return true;
        m_first = first;
        m_values.resize(n);
        std::copy(samples.constBegin(), samples.constEnd(), m_values.begin());
        return true;
    }
    if (n == 0)
        return true;
    const qint64 heldEnd = m_first + m_values.size();
    if (first + n < m_first || first > heldEnd)
        return false;
    if (first < m_first) {
        const int before = int(m_first - first);
        m_values.insert(0, before, 0);
        std::copy(samples.constBegin(), samples.constBegin() + before, m_values.begin());
        m_first = first;
    }
    const qint64 end = m_first + m_values.size();
    if (first + n > end) {
        const int from = int(end - first);
        const int at = m_values.size();
        m_values.resize(at + n - from);
        std::copy(samples.constBegin() + from, samples.constEnd(), m_values.begin() + at);
    }
    return true;
}

void TraceSamples::points(double start, int rate, double lower, double upper, int columns, QVector<double> &keys,
                          QVector<double> &values) const
{
    keys.clear();
    values.clear();
    if (rate <= 0 || m_values.isEmpty() || !(upper >= lower))
        return;
    const qint64 heldEnd = m_first + m_values.size();
    const double from = std::floor((lower - start) * rate) - 1.0;
    const double to = std::ceil((upper - start) * rate) + 2.0;
    if (!(to > double(m_first)) || !(from < double(heldEnd)))
        return;
    const qint64 i0 = from < double(m_first) ? m_first : qint64(from);
    const qint64 i1 = to > double(heldEnd) ? heldEnd : qint64(to);
    const qint64 n = i1 - i0;
    if (n <= 0)
        return;
    auto add = [&](qint64 i) {
        keys.append(sampleKey(start, rate, i));
        values.append(m_values.at(int(i - m_first)));
    };
    // Both extremes of a column at its first sample's time: one upright stroke per column, as
    // a line through every sample looks at this density. At their own times the two would make
    // slanted strokes that leave a column here and there blank.
    auto addPair = [&](qint64 at, qint64 first, qint64 second) {
        const double key = sampleKey(start, rate, at);
        keys.append(key);
        values.append(m_values.at(int(first - m_first)));
        keys.append(key);
        values.append(m_values.at(int(second - m_first)));
    };
    if (columns <= 0 || n <= 2 * qint64(columns)) {
        keys.reserve(int(n));
        values.reserve(int(n));
        for (qint64 i = i0; i < i1; ++i)
            add(i);
        return;
    }
    keys.reserve(2 * columns);
    values.reserve(2 * columns);
    const int *v = m_values.constData();
    for (int c = 0; c < columns; ++c) {
        // Held indexes of the column's samples.
        const qint64 a = i0 - m_first + n * c / columns;
        const qint64 b = i0 - m_first + n * (c + 1) / columns;
        // The extreme values first, without a branch per sample (a noisy trace defeats branch
        // prediction and a wide view has a million samples), then where each first occurs.
        int low = v[a], high = v[a];
        for (qint64 i = a + 1; i < b; ++i) {
            low = std::min(low, v[i]);
            high = std::max(high, v[i]);
        }
        if (low == high) {
            add(m_first + a);
            continue;
        }
        qint64 lowest = a, highest = a;
        while (v[lowest] != low)
            ++lowest;
        while (v[highest] != high)
            ++highest;
        addPair(m_first + a, m_first + qMin(lowest, highest), m_first + qMax(lowest, highest));
    }
    // The last column's stroke stands at its first sample: the line goes on to its last one, so
    // that the trace reaches the right edge of the plot.
    if (keys.last() < sampleKey(start, rate, i1 - 1))
        add(i1 - 1);
}
