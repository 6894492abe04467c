/*
 * Chooses which candidate of a list becomes the next beat. chooseNextBeat, used while a chain is
 * followed, puts each candidate in one of sixteen classes by its shape and by how far its distance
 * from the last beat strays from the last beat's reference interval. chooseChainBeat, used when a
 * chain starts, puts candidates in four groups by shape alone. Both try their classes in a fixed
 * order and pass the chosen position through positionOf, which returns the earliest entry at that
 * total index; -1 means nothing qualified.
 */
#include "NNWorker.h"

#include "NNWorkerMath.h"

#include <QtGlobal>

// Beat choice: which candidate of a list follows the last beat, in the chain walk and in a
// new chain.

using nnmath::absi;
using nnmath::absl;

namespace {

// The drop a candidate of tier 0, 1 or 2 must reach: |T1|, |T2| or |T3|.
inline int tierThreshold(const NNParams &p, int tier)
{
    const int thresholds[3] = {p.T1, p.T2, p.T3};
    // A tier outside 0 to 2 is clamped, so tier 5 uses |T3|.
    return absi(thresholds[qBound(0, tier, 2)]);
}

// The position in `list` of the first candidate at the total index of list[taken]; -1 when
// nothing was taken.
int positionOf(const std::vector<PointData> &list, int taken)
{
    if (taken < 0)
        return -1;
    const long total = list[size_t(taken)].getTotalIndex();
    const int size = int(list.size());
    for (int i = 0; i < size; ++i) {
        if (list[size_t(i)].getTotalIndex() == total)
            return i;
    }
    return taken;
}


} // namespace

int NNWorker::chooseNextBeat(const std::vector<PointData> &list, int tier, const PointData &last,
                             const NNParams &p)
{
    const int n = tierThreshold(p, tier);
    const int riseMin = absi(p.T1 / 8);
    const long r = last.getNextMinIndexDiff();
    // Distance bands around the reference interval r: with r = 200 samples they are 140–260,
    // 110–290 and 100–300; any other distance is band 3.
    const long w1lo = long(0.7 * r), w1hi = long(1.3 * r);
    const long w2lo = long(0.55 * r), w2hi = long(1.45 * r);
    const long w3lo = long(0.5 * r), w3hi = long(1.5 * r);
    // A peak below 60% of the last beat's value counts as low: a last value of 500 gives a limit
    // of 300.
    const int limit = int(0.6 * last.getValue());

    int count[16] = {0};
    int first[16];
    int best[16];
    for (int k = 0; k < 16; ++k) {
        first[k] = -1;
        best[k] = -1;
    }
    const int size = int(list.size());
    for (int i = 0; i < size; ++i) {
        const PointData &c = list[i];
        const long d = absl(c.getTotalIndex() - last.getTotalIndex());
        const bool weakDrop = absi(c.getNextMinValueDiff()) < n;
        const bool weakRise = absi(c.getPrevMinValueDiff()) < riseMin;
        const bool low = c.getValue() < limit;
        const bool wide = absi(c.getPrevMinIndexDiff()) + absl(c.getNextMinIndexDiff()) > p.peakWidth;
        const bool strictWeakDrop = weakDrop && absi(c.getPrevMinValueDiff()) < n;
        const bool in1 = d >= w1lo && d <= w1hi;
        const bool in2 = d >= w2lo && d <= w2hi;
        const bool in3 = d >= w3lo && d <= w3hi;
        const int band = in1 ? 0 : in2 ? 1 : in3 ? 2 : 3;
        // Classes 1–4 are the full shape (strong drop and rise, not low, narrow) in bands 0–3; 5–8
        // allow a low peak; 9–12 need only the drop or the rise; 13–15 also allow a low peak but
        // only inside a band. Other candidates are skipped.
        int cls = 0;
        if (!weakDrop && !weakRise && !low && !wide)
            cls = 1 + band;
        else if (!weakDrop && !weakRise && !wide)
            cls = 5 + band;
        else if (!strictWeakDrop && !low && !wide)
            cls = 9 + band;
        else if (!strictWeakDrop && !wide && band < 3)
            cls = 13 + band;
        if (cls == 0)
            continue;
        if (count[cls]++ == 0)
            first[cls] = i;
        if (best[cls] < 0 || c.getValue() > list[best[cls]].getValue())
            best[cls] = i;
    }

    int taken = -1;
    // Classes are tried in number order, so a full-shape peak outside every band wins over a low
    // peak in the closest band. A class with more than three members gives its highest peak, a
    // smaller one its earliest.
    for (int k = 1; k <= 12 && taken < 0; ++k) {
        if (count[k] > 3)
            taken = best[k];
        else if (count[k] > 0)
            taken = first[k];
    }
    if (taken < 0) {
        // Last resort: the highest peak of classes 13–15. On equal values the higher class, tried
        // first, is kept.
        for (int k = 15; k >= 13; --k) {
            if (best[k] >= 0 && (taken < 0 || list[best[k]].getValue() > list[taken].getValue()))
                taken = best[k];
        }
    }
    return positionOf(list, taken);
}

int NNWorker::chooseChainBeat(const std::vector<PointData> &list, int tier, const PointData &ref,
                              const NNParams &p)
{
    const int n = tierThreshold(p, tier);
    // With 10-bit samples T1 is -110, so a rise of 13 is enough; with 8-bit samples T1 is -27 and
    // a rise of 3 is enough.
    const int riseMin = absi(p.T1 / 8);
    const int limit = int(0.6 * ref.getValue());

    int first[5] = {-1, -1, -1, -1, -1};
    int best[5] = {-1, -1, -1, -1, -1};
    int count[5] = {0, 0, 0, 0, 0};
    const int size = int(list.size());
    for (int i = 0; i < size; ++i) {
        const PointData &c = list[i];
        const int dn = absi(c.getNextMinValueDiff());
        const int dp = absi(c.getPrevMinValueDiff());
        const bool rise = dp >= riseMin;
        const bool low = c.getValue() < limit;
        const bool narrow = absi(c.getPrevMinIndexDiff()) + absl(c.getNextMinIndexDiff()) <= p.peakWidth;
        int g;
        // Every candidate lands in a group, with group 4 taking the weak, low or wide ones, so a
        // non-empty list always yields a position.
        if (dn >= n && rise && !low && narrow)
            g = 1;
        else if (dn >= n && rise && low && narrow)
            g = 2;
        else if ((dn < n && dp < n) || low || !narrow)
            g = 4;
        else
            g = 3;
        if (count[g]++ == 0)
            first[g] = i;
        if (best[g] < 0 || c.getValue() > list[best[g]].getValue())
            best[g] = i;
    }
    // The earliest member of the best group: an earlier, lower peak of a weaker group must
    // not displace a full-sized one.
    int taken = -1;
    if (count[1] > 0)
        taken = first[1];
    else if (count[2] >= 1 && count[2] <= 3)
        taken = first[2];
    else if (count[2] > 3)
        taken = best[2];
    else if (count[3] > 0)
        taken = best[3];
    else if (count[4] > 0)
        taken = best[4];
    return positionOf(list, taken);
}
