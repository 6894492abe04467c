/*
 * Beat-editing candidate search over the raw samples. clickWindow and searchWindow turn a clicked
 * beat into seconds and then into a byte range of the .bin file. loadPointWindow reads that range
 * through EcgSampleFile and runs parsePointDataList. That function writes flags,
 * neighbouring-minimum links and value differences into the PointData vector and fills PeakLists.
 * The caller then turns suspected indexes into times with candidateSeconds and drops those
 * matching existing beats with sameBeatTime.
 */
#include "DataManagerModule/Viewer/BeatCandidates.h"

#include "DataManagerModule/Viewer/EcgSampleFile.h"

#include <QFile>

#include <cmath>
#include <cstdlib>

namespace BeatCandidates {

void parsePointDataList(QVector<PointData> &points, int threshold, PeakLists &lists)
{
    lists.clear();
    const int n = points.size();
    // Fewer than two points leave all lists empty and no flags set.
    if (n < 2)
        return;
    auto v = [&points](int i) { return points.at(i).getValue(); };
    for (int i = 0; i < n; ++i) {
        bool isMax = false;
        bool isMin = false;
        // The ends and their inner neighbours cannot look two samples away, so they use fewer
        // comparisons than the interior case.
        if (i == 0) {
            isMax = v(0) > v(1);
            isMin = v(0) < v(1);
        } else if (i == n - 1) {
            isMax = v(i) > v(i - 1);
            isMin = v(i) < v(i - 1);
        } else if (i == 1 || i == n - 2) {
            isMax = v(i) > v(i - 1) && v(i) > v(i + 1);
            isMin = v(i) < v(i - 1) && v(i) <= v(i + 1);
        } else {
            // On a flat top the right sample is the maximum: in 1,5,5,2 index 2 is marked. On a
            // flat bottom the left sample is the minimum: in 5,1,1,4 index 1 is marked.
            isMax = v(i) > v(i + 1) && (v(i) > v(i - 1) || (v(i) == v(i - 1) && v(i) >= v(i - 2)));
            isMin = v(i) < v(i - 1) && (v(i) < v(i + 1) || (v(i) == v(i + 1) && v(i) <= v(i + 2)));
        }
        if (isMax) {
            points[i].setFlag(1);
            lists.allExtrema.append(i);
            lists.maxima.append(i);
        } else if (isMin) {
            points[i].setFlag(-1);
            lists.allExtrema.append(i);
        }
    }

    int lastMin = -1;
    const int extrema = lists.allExtrema.size();
    // lastMin follows the latest minimum in extrema order, so each maximum is linked to the
    // nearest minimum before it, or -1.
    for (int k = 0; k < extrema; ++k) {
        const int i = lists.allExtrema.at(k);
        PointData &p = points[i];
        if (p.getFlag() == -1) {
            lastMin = i;
            continue;
        }
        int nextMin = -1;
        // A maximum on the window's last sample gets no next minimum.
        if (i != n - 1) {
            // The list's last entry is never taken as a next minimum: the window may cut its valley.
            for (int m = k + 1; m < extrema - 1; ++m) {
                if (points.at(lists.allExtrema.at(m)).getFlag() == -1) {
                    nextMin = lists.allExtrema.at(m);
                    break;
                }
            }
        }
        p.setPrevMinIndex(lastMin);
        p.setNextMinIndex(nextMin);
        if (nextMin >= 0)
            p.setNextMinValueDiff(points.at(nextMin).getValue() - p.getValue());
        if (lastMin >= 0)
            p.setPrevMinValueDiff(points.at(lastMin).getValue() - p.getValue());
        const int limit = std::abs(threshold);
        // Example, threshold -27: a maximum 30 above its previous minimum is suspected even if its
        // next minimum is only 10 below. A missing neighbour leaves that difference unchanged.
        if (!(std::abs(p.getNextMinValueDiff()) < limit && std::abs(p.getPrevMinValueDiff()) < limit))
            lists.suspected.append(i);
    }
}

Window searchWindow(int rate, int width, float startSeconds, float stopSeconds)
{
    Window w;
    if (rate <= 0 || width <= 0)
        return w;
    // Example: rate 256, width 2, 1.5 s to 2.0 s give b0 = 768 and b1 = 1024, so the offset is 768
    // and the count 128.
    qint64 b0 = qint64(float(rate) * startSeconds * float(width));
    qint64 b1 = qint64(float(rate) * stopSeconds * float(width));
    b0 -= b0 % width;
    b1 -= b1 % width;
    w.byteOffset = qMax<qint64>(0, b0);
    // A stop before the start gives a count of 0, not a negative one.
    w.count = int(qMax<qint64>(0, (b1 - w.byteOffset) / width));
    return w;
}

ClickWindow clickWindow(float clicked, const float *previous, const float *next, float length)
{
    ClickWindow w;
    // Example, a click at 30 s: a previous beat at 25 s gives lower 25; one at 15 s gives lower 20
    // and previousBeat stays -1.
    if (previous && clicked - *previous <= kNeighbourSeconds) {
        w.previousBeat = *previous;
        w.lower = *previous;
    } else {
        w.lower = qMax(0.0f, clicked - kNeighbourSeconds);
    }
    if (next && *next - clicked <= kNeighbourSeconds) {
        w.nextBeat = *next;
        w.upper = *next;
    } else {
        w.upper = qMin(length, clicked + kNeighbourSeconds);
    }
    return w;
}

bool loadPointWindow(const QString &binPath, int width, int threshold, qint64 byteOffset, int count,
                     QVector<PointData> &points, PeakLists &lists)
{
    if (count <= 0 || (width != 1 && width != 2))
        return false;
    QFile file(binPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QVector<int> samples;
    // Each pass clears the outputs and moves one window of `count` samples on; a window cut short
    // by the end of the file returns false, even when it holds some samples.
    for (;;) {
        points.clear();
        lists.clear();
        samples.clear();
        if (!file.seek(EcgSampleFile::kHeaderSize + byteOffset))
            return false;
        EcgSampleFile::decodeSamples(file.read(qint64(count) * width), width, samples);
        if (samples.size() < count)
            return false;
        points.resize(count);
        for (int i = 0; i < count; ++i) {
            points[i].setValue(samples.at(i));
            points[i].setIndex(i);
            points[i].setTotalIndex(long(byteOffset / width + i));
        }
        parsePointDataList(points, threshold, lists);
        if (!lists.suspected.isEmpty())
            return true;
        byteOffset += qint64(width) * count;
    }
}

bool sameBeatTime(double candidate, float beat, int rate)
{
    if (beat < 0.0f || rate <= 0)
        return false;
    // Example: rate 256 gives 0.5/256 ≈ 0.00195 s, plus 3600 × 1.2e-7 = 0.00043 s for a beat at
    // 3600 s.
    const double tolerance = 0.5 / rate + std::abs(double(beat)) * 1.2e-7;
    return std::abs(candidate - double(beat)) < tolerance;
}

// The division is done in float, as the beat times are written. Example: index 100 at rate 256
// gives 0.390625, stored as 0.3906.
double candidateSeconds(long totalIndex, int rate)
{
    // QString's formatting ignores the user's locale: the file always has a decimal point.
    return QString::asprintf("%.4f", double(float(totalIndex) / float(rate))).toDouble();
}

} // namespace BeatCandidates
