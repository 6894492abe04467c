#include "NNWorker.h"

#include "NNWorkerMath.h"

#include <QtAlgorithms>

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Candidate search: the maxima of a window that stand out from their neighbouring minima,
// reusing those of the window before where the two overlap.

using nnmath::absi;

// Marks n interior samples c[0..n-1] (c[-2] and c[n+1] exist): 1 maximum, -1 minimum, 0.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
static void markBlock(const int *c, int n, signed char *marks)
{
    for (int j = 0; j < n; ++j) {
        const int x = c[j];
        const int prev = c[j - 1];
        const int next = c[j + 1];
        const int isMax = (x > next) & ((x > prev) | ((x == prev) & (x >= c[j - 2])));
        const int isMin = (x < prev) & ((x < next) | ((x == next) & (c[j + 2] >= x)));
        marks[j] = static_cast<signed char>(isMax - isMin);
    }
}

// The rises and falls between neighbouring samples: bit j of `up` when c[j + 1] > c[j], of
// `down` when c[j + 1] < c[j], for j < count (at most 64; c[0..count] are read). For a whole
// block of 64 (`ranges`), also the largest and smallest sample of each group of 16, c[16g] to
// c[16g + 15]: with SSE2 in 16-bit lane 2g of hiLanes and loLanes, and only the last group's in
// hi[3] and lo[3]; without it in hi[g] and lo[g].
struct PairBits
{
    quint64 up;
    quint64 down;
    int hi[4];
    int lo[4];
#if defined(__SSE2__) || defined(_M_X64)
    __m128i hiLanes;
    __m128i loLanes;
#endif
    bool ranges;
};

static inline void pairBits(const int *c, int count, PairBits &r)
{
    r.up = 0;
    r.down = 0;
    r.ranges = false;
#if defined(__SSE2__) || defined(_M_X64)
    if (count == 64) {
        // Samples are at most ten bits: packing them to 16 bits keeps them exact.
        __m128i hi[4];
        __m128i lo[4];
        for (int g = 0; g < 4; ++g) {
            const int j = 16 * g;
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 4));
            const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 8));
            const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 12));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 1));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 5));
            const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 9));
            const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j + 13));
            // Each sample and its next one, packed to 16 bits, compared eight at a time.
            const __m128i v01 = _mm_packs_epi32(a0, a1);
            const __m128i v23 = _mm_packs_epi32(a2, a3);
            const __m128i w01 = _mm_packs_epi32(b0, b1);
            const __m128i w23 = _mm_packs_epi32(b2, b3);
            const __m128i up = _mm_packs_epi16(_mm_cmpgt_epi16(w01, v01), _mm_cmpgt_epi16(w23, v23));
            const __m128i down = _mm_packs_epi16(_mm_cmpgt_epi16(v01, w01), _mm_cmpgt_epi16(v23, w23));
            r.up |= quint64(unsigned(_mm_movemask_epi8(up))) << j;
            r.down |= quint64(unsigned(_mm_movemask_epi8(down))) << j;
            hi[g] = _mm_max_epi16(v01, v23);
            lo[g] = _mm_min_epi16(v01, v23);
        }
        // Each group's eight lanes brought down to one, the four groups side by side.
        auto reduce = [](const __m128i *v, bool largest) {
            auto pick = [largest](__m128i x, __m128i y) { return largest ? _mm_max_epi16(x, y) : _mm_min_epi16(x, y); };
            const __m128i t0 = pick(_mm_unpacklo_epi32(v[0], v[1]), _mm_unpackhi_epi32(v[0], v[1]));
            const __m128i t1 = pick(_mm_unpacklo_epi32(v[2], v[3]), _mm_unpackhi_epi32(v[2], v[3]));
            const __m128i u = pick(_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1));
            // Lane 2g of the result is group g's; the odd lanes are not used.
            return pick(u, _mm_srli_epi32(u, 16));
        };
        const __m128i h = reduce(hi, true);
        const __m128i l = reduce(lo, false);
        // Only the last group's are read one by one (by the block after).
        r.hiLanes = h;
        r.loLanes = l;
        r.hi[3] = short(_mm_extract_epi16(h, 6));
        r.lo[3] = short(_mm_extract_epi16(l, 6));
        r.ranges = true;
        return;
    }
#endif
    for (int j = 0; j < count; ++j) {
        r.up |= quint64(c[j + 1] > c[j]) << j;
        r.down |= quint64(c[j + 1] < c[j]) << j;
    }
    if (count == 64) {
        for (int g = 0; g < 4; ++g) {
            r.hi[g] = *std::max_element(c + 16 * g, c + 16 * g + 16);
            r.lo[g] = *std::min_element(c + 16 * g, c + 16 * g + 16);
        }
        r.ranges = true;
    }
}

// Bit masks of a block of 64 taken as four lanes of 16 bits, lane g for the group of samples
// 16g to 16g + 15.
namespace lanes {
constexpr quint64 kLow = 0x0001000100010001ULL;    // the first bit of each lane
constexpr quint64 kHigh = 0x8000800080008000ULL;   // the last bit of each lane

// In each lane, the bits at and above its lowest set bit (x | -x, lane by lane).
inline quint64 fromLowest(quint64 x)
{
    const quint64 a = ~x;
    const quint64 negated = ((a & ~kHigh) + (kLow & ~kHigh)) ^ ((a ^ kLow) & kHigh);
    return x | negated;
}

// In each lane, the bits at and below its highest set bit.
inline quint64 toHighest(quint64 x)
{
    x |= (x >> 1) & 0x7FFF7FFF7FFF7FFFULL;
    x |= (x >> 2) & 0x3FFF3FFF3FFF3FFFULL;
    x |= (x >> 4) & 0x0FFF0FFF0FFF0FFFULL;
    x |= (x >> 8) & 0x00FF00FF00FF00FFULL;
    return x;
}
} // namespace lanes

// The groups of a whole block whose samples lie closer together than t3 (`inner`), and those
// that do so together with the group before them (`join`; for the first group, the last one of
// the block before, given by hiBefore and loBefore): each as all ones in the group's lane.
static inline void quietLanes(const PairBits &r, int hiBefore, int loBefore, int t3, quint64 &inner, quint64 &join)
{
#if defined(__SSE2__) || defined(_M_X64)
    // Samples are at most ten bits: a threshold past 2047 is passed by every range.
    const __m128i limit = _mm_set1_epi16(short(std::max(0, std::min(t3, 2048))));
    const __m128i h = r.hiLanes;
    const __m128i l = r.loLanes;
    const __m128i hPrev = _mm_insert_epi16(_mm_slli_si128(h, 4), hiBefore, 0);
    const __m128i lPrev = _mm_insert_epi16(_mm_slli_si128(l, 4), loBefore, 0);
    const __m128i innerQuiet = _mm_cmplt_epi16(_mm_sub_epi16(h, l), limit);
    const __m128i joinQuiet =
        _mm_cmplt_epi16(_mm_sub_epi16(_mm_max_epi16(hPrev, h), _mm_min_epi16(lPrev, l)), limit);
    // Lane 2g's answer spread over 32 bits, then the four brought together in 64 bits.
    auto gather = [](__m128i x) {
        const __m128i wide = _mm_srai_epi32(_mm_slli_epi32(x, 16), 16);
        quint64 bits;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(&bits), _mm_packs_epi32(wide, wide));
        return bits;
    };
    inner = gather(innerQuiet);
    join = gather(joinQuiet);
#else
    inner = 0;
    join = 0;
    int hiPrev = hiBefore;
    int loPrev = loBefore;
    for (int g = 0; g < 4; ++g) {
        const quint64 lane = quint64(0xFFFF) << (16 * g);
        if (r.hi[g] - r.lo[g] < t3)
            inner |= lane;
        if (std::max(hiPrev, r.hi[g]) - std::min(loPrev, r.lo[g]) < t3)
            join |= lane;
        hiPrev = r.hi[g];
        loPrev = r.lo[g];
    }
#endif
}

// The candidate at window sample m, with the minimum before it and the one after it (each
// left unset when negative: none).
static inline PointData candidateAt(const int *s, qint64 firstTotal, int m, int prevMin, int nextMin)
{
    PointData c;
    c.setIndex(m);
    c.setTotalIndex(long(firstTotal + m));
    c.setValue(s[m]);
    c.setFlag(1);
    if (nextMin >= 0) {
        c.setNextMinIndex(nextMin);
        c.setNextMinValueDiff(s[nextMin] - s[m]);
        c.setNextMinIndexDiff(nextMin - m);
    }
    if (prevMin >= 0) {
        c.setPrevMinIndex(prevMin);
        c.setPrevMinValueDiff(s[prevMin] - s[m]);
        c.setPrevMinIndexDiff(prevMin - m);
    }
    return c;
}

// Turns a run of extrema into candidates: each maximum that stands out by at least t3 from the
// minimum before it or the one after it within the run. ext[k] is a maximum at window sample
// ext[k] + shift or, when negative, a minimum at ~ext[k] + shift. `atWindowEnd`: the run ends
// with the window's last extremum, which never serves as a maximum's next minimum.
static void walkExtrema(const int *s, int u, qint64 firstTotal, const int *ext, int e, int shift,
                        bool atWindowEnd, int t3, std::vector<PointData> &cands)
{
    int lastMin = -1;
    int nextMinPos = 0;
    for (int k = 0; k < e; ++k) {
        const int x = ext[k];
        if (x < 0) {
            lastMin = ~x + shift;
            continue;
        }
        const int m = x + shift;
        int nextMin = -1;
        if (m < u - 1) {
            if (nextMinPos <= k)
                nextMinPos = k + 1;
            while (nextMinPos < e && ext[nextMinPos] >= 0)
                ++nextMinPos;
            if (nextMinPos < e && (!atWindowEnd || nextMinPos != e - 1))
                nextMin = ~ext[nextMinPos] + shift;
        }
        const int nextDiff = nextMin >= 0 ? s[nextMin] - s[m] : -1;
        const int prevDiff = lastMin >= 0 ? s[lastMin] - s[m] : -1;
        if (absi(nextDiff) < t3 && absi(prevDiff) < t3)
            continue;
        cands.push_back(candidateAt(s, firstTotal, m, lastMin, nextMin));
    }
}

void NNWorker::findCandidates(const int *s, int u, qint64 firstTotal, int T3,
                              std::vector<PointData> &cands, std::vector<int> &ext)
{
    cands.clear();
    if (u < 4)
        return;

    // Extrema in order: a maximum as its index, a minimum as ~index (negative). The list
    // has room for every sample, so the marking loop writes without checks or branches.
    if (ext.size() < size_t(u))
        ext.resize(size_t(u));  // kept between windows: no clearing per window
    int *out = ext.data();
    int e = 0;
    auto mark = [&](int v, bool isMax, bool isMin) {
        if (isMax)
            out[e++] = v;
        else if (isMin)
            out[e++] = ~v;
    };
    mark(0, s[0] > s[1], s[0] < s[1]);
    mark(1, s[1] > s[0] && s[1] > s[2], s[1] < s[0] && s[1] <= s[2]);
    // Interior samples in blocks: first the marks (a loop simple enough to vectorise), then
    // the extrema appended in order.
    {
        signed char marks[1024];
        for (int v0 = 2; v0 <= u - 3; v0 += 1024) {
            const int n = std::min(1024, u - 2 - v0);
            markBlock(s + v0, n, marks);
            for (int j = 0; j < n; ++j) {
                const int v = v0 + j;
                out[e] = marks[j] > 0 ? v : ~v;
                e += marks[j] != 0;
            }
        }
    }
    if (u - 2 > 1) {
        const int v = u - 2;
        mark(v, s[v] > s[v - 1] && s[v] > s[v + 1], s[v] < s[v - 1] && s[v] <= s[v + 1]);
    }
    mark(u - 1, s[u - 1] > s[u - 2], s[u - 1] < s[u - 2]);

    if (e < 3)
        return;
    walkExtrema(s, u, firstTotal, out, e, 0, true, absi(T3), cands);
}

int NNWorker::markRange(int from, int to, int *out) const
{
    int e = 0;
    signed char marks[1024];
    for (int v0 = from; v0 <= to; v0 += 1024) {
        const int n = std::min(1024, to - v0 + 1);
        markBlock(m_s + v0, n, marks);
        for (int j = 0; j < n; ++j) {
            out[e] = marks[j] > 0 ? v0 + j : ~(v0 + j);
            e += marks[j] != 0;
        }
    }
    return e;
}

int *NNWorker::edgeRoom(size_t count)
{
    // Grown only: resizing would clear the memory each time.
    if (m_edge.size() < m_edgeLen + count)
        m_edge.resize(m_edgeLen + count);
    return m_edge.data() + m_edgeLen;
}

void NNWorker::addEdgeRange(int from, int to)
{
    if (from > to)
        return;
    m_edgeLen += size_t(markRange(from, to, edgeRoom(size_t(to - from + 1))));
}

void NNWorker::middleCandidates(int a, int b, std::vector<PointData> &out)
{
    // One pass over the samples between the two minima, 64 at a time: the extrema of a block
    // come as two bit masks, and each maximum is judged against the minima on either side.
    // A maximum whose two minima lie in one stretch of samples closer together than |T3|
    // cannot stand out: where two neighbouring minima lie in one group of 16 samples, or in two
    // neighbouring groups, whose samples are that close, the maxima between them are passed by.
    const int *s = m_s;
    const qint64 first = m_winStart;
    const int t3 = absi(m_p.T3);
    int lastMin = a;
    auto judge = [&](int m, int prevMin, int nextMin) {
        const int nextDiff = s[nextMin] - s[m];
        const int prevDiff = s[prevMin] - s[m];
        if (absi(nextDiff) < t3 && absi(prevDiff) < t3)
            return;
        out.push_back(candidateAt(s, first, m, prevMin, nextMin));
    };
    // Maxima whose next minimum lies in a later block; they all follow lastMin. Earlier ones
    // move to `overflow` when many blocks pass without a minimum.
    int pending[128];
    int np = 0;
    std::vector<int> &overflow = m_pendingMax;
    overflow.clear();

    // Pairs are numbered by their first sample; the block at v0 needs the pairs from v0 - 2 to
    // its last sample + 1, which lie between a - 1 and b.
    int v0 = a + 1;
    quint64 upBefore = quint64(s[v0] > s[v0 - 1]) << 63;
    quint64 downBefore = (quint64(s[v0] < s[v0 - 1]) << 63) | (quint64(s[v0 - 1] < s[v0 - 2]) << 62);
    // The last group of the block before, when lastMin lies in it.
    bool lastGroupBefore = false;
    int hiBefore = 0;
    int loBefore = 0;
    // The bits of this block and of the next one, filled in turn (no copies between them).
    PairBits bits[2];
    int at = 0;
    pairBits(s + v0, std::min(64, b + 1 - v0), bits[0]);
    while (v0 < b) {
        const int n = std::min(64, b - v0);
        const PairBits &cur = bits[at];
        PairBits &next = bits[at ^ 1];
        if (v0 + 64 <= b) {
            pairBits(s + v0 + 64, std::min(64, b + 1 - (v0 + 64)), next);
        } else {
            next.up = next.down = 0;
            next.ranges = false;
        }
        const quint64 valid = n == 64 ? ~quint64(0) : (quint64(1) << n) - 1;
        const quint64 down1 = (cur.down << 1) | (downBefore >> 63);   // bit j: pair j - 1 falls
        const quint64 down2 = (cur.down << 2) | (downBefore >> 62);   // pair j - 2 falls
        const quint64 up1 = (cur.up << 1) | (upBefore >> 63);         // pair j - 1 rises
        const quint64 downAfter = (cur.down >> 1) | (next.down << 63); // pair j + 1 falls
        quint64 maxima = cur.down & (up1 | ~(down1 | down2)) & valid;
        const quint64 minima = down1 & (cur.up | ~(cur.down | downAfter)) & valid;

        if (cur.ranges) {
            // Written without branches (whether a group is quiet follows the signal, which no
            // branch predictor can guess), the four groups at once as lanes of 16 bits.
            const quint64 fromFirst = lanes::fromLowest(minima);   // at and after a group's first minimum
            const quint64 toLast = lanes::toHighest(minima);       // at and before its last minimum
            const quint64 has = ((fromFirst >> 15) & lanes::kLow) * 0xFFFF;   // groups with a minimum
            quint64 innerQuiet;
            quint64 joinQuiet;
            quietLanes(cur, hiBefore, loBefore, t3, innerQuiet, joinQuiet);
            // Between a group's first and last minimum, when the group is quiet.
            const quint64 inner = ((fromFirst << 1) & ~lanes::kLow) & ((toLast >> 1) & ~lanes::kHigh) & innerQuiet;
            // Between the last minimum of the group before and a group's first one, when both
            // groups have one and are quiet together; for the first group that is lastMin.
            const quint64 join = has & ((has << 16) | (lastGroupBefore ? 0xFFFF : 0)) & joinQuiet;
            const quint64 passed = inner | (~fromFirst & join) | (~toLast & (join >> 16));
            if (join & 1)
                np = 0;   // between lastMin and this block's first minimum, all quiet
            maxima &= ~passed;
            lastGroupBefore = (has >> 48) != 0;
            hiBefore = cur.hi[3];
            loBefore = cur.lo[3];
        } else {
            lastGroupBefore = false;
        }

        if (minima != 0) {
            const int firstMin = int(qCountTrailingZeroBits(minima));
            for (int m : overflow)
                judge(m, lastMin, v0 + firstMin);
            overflow.clear();
            for (int p = 0; p < np; ++p)
                judge(pending[p], lastMin, v0 + firstMin);
            np = 0;
        } else if (np > 64) {
            // Maxima without a minimum for this long (only a safeguard: maxima and minima
            // alternate on real and synthetic signals alike): keep the list bounded.
            overflow.insert(overflow.end(), pending, pending + np);
            np = 0;
        }
        while (maxima != 0) {
            const int k = int(qCountTrailingZeroBits(maxima));
            maxima &= maxima - 1;
            const quint64 below = minima & ((quint64(1) << k) - 1);
            const quint64 above = k == 63 ? 0 : minima >> (k + 1);
            if (above == 0) {
                pending[np++] = v0 + k;   // also after every minimum of this block
                continue;
            }
            const int prevMin = below != 0 ? v0 + 63 - int(qCountLeadingZeroBits(below)) : lastMin;
            judge(v0 + k, prevMin, v0 + k + 1 + int(qCountTrailingZeroBits(above)));
        }
        if (minima != 0)
            lastMin = v0 + 63 - int(qCountLeadingZeroBits(minima));

        upBefore = cur.up;
        downBefore = cur.down;
        at ^= 1;
        v0 += 64;
    }
    for (int m : overflow)
        judge(m, lastMin, b);
    overflow.clear();
    for (int p = 0; p < np; ++p)
        judge(pending[p], lastMin, b);
}

void NNWorker::buildCandidates()
{
    const int u = int(m_n);
    const qint64 first = m_winStart;
    const int *s = m_s;
    const int t3 = absi(m_p.T3);
    m_candNext.clear();
    if (u < 4) {
        m_cand.clear();
        m_midFrom = m_midTo = -1;
        return;
    }
    // The window's own first two and last two samples, marked by the edge rules.
    int head[2];
    int nh = 0;
    if (s[0] > s[1])
        head[nh++] = 0;
    else if (s[0] < s[1])
        head[nh++] = ~0;
    if (s[1] > s[0] && s[1] > s[2])
        head[nh++] = 1;
    else if (s[1] < s[0] && s[1] <= s[2])
        head[nh++] = ~1;
    int tail[2];
    int nt = 0;
    {
        const int v = u - 2;
        if (s[v] > s[v - 1] && s[v] > s[v + 1])
            tail[nt++] = v;
        else if (s[v] < s[v - 1] && s[v] <= s[v + 1])
            tail[nt++] = ~v;
        const int w = u - 1;
        if (s[w] > s[w - 1])
            tail[nt++] = w;
        else if (s[w] < s[w - 1])
            tail[nt++] = ~w;
    }

    // Interior samples (2 to u - 3) are marked by the rule that looks two samples to each side,
    // the same in every window. Find the first interior minimum and the last one that is not
    // the window's last extremum.
    const int lo = 2;
    const int hi = u - 3;
    int p1 = -1;
    int lz = -1;
    signed char marks[1024];
    for (int v0 = lo; v0 <= hi && p1 < 0; v0 += 1024) {
        const int n = std::min(1024, hi - v0 + 1);
        markBlock(s + v0, n, marks);
        for (int j = 0; j < n; ++j) {
            if (marks[j] < 0) {
                p1 = v0 + j;
                break;
            }
        }
    }
    if (p1 >= 0) {
        int lastExtremum = -1;
        for (int v1 = hi; v1 > p1 && lz < 0; v1 -= 1024) {
            const int v0 = std::max(p1 + 1, v1 - 1023);
            const int n = v1 - v0 + 1;
            markBlock(s + v0, n, marks);
            for (int j = n - 1; j >= 0; --j) {
                if (marks[j] == 0)
                    continue;
                const int v = v0 + j;
                const bool lastOfAll = lastExtremum < 0 && nt == 0;
                if (lastExtremum < 0)
                    lastExtremum = v;
                if (marks[j] < 0 && !lastOfAll) {
                    lz = v;
                    break;
                }
            }
        }
    }

    if (p1 < 0 || lz <= p1) {
        // Too few minima for a middle part: the whole window at once.
        m_edgeLen = 0;
        std::copy(head, head + nh, edgeRoom(2));
        m_edgeLen += size_t(nh);
        addEdgeRange(lo, hi);
        std::copy(tail, tail + nt, edgeRoom(2));
        m_edgeLen += size_t(nt);
        if (m_edgeLen >= 3)
            walkExtrema(s, u, first, m_edge.data(), int(m_edgeLen), 0, true, t3, m_candNext);
        m_cand.swap(m_candNext);
        m_midFrom = m_midTo = -1;
        m_midBegin = m_midEnd = 0;
        m_candWinStart = first;
        return;
    }

    // Head: the edge extrema and the interior ones up to the first minimum.
    m_edgeLen = 0;
    std::copy(head, head + nh, edgeRoom(2));
    m_edgeLen += size_t(nh);
    addEdgeRange(lo, p1);
    walkExtrema(s, u, first, m_edge.data(), int(m_edgeLen), 0, false, t3, m_candNext);

    // Middle: maxima between the two minima, whose data is the same in every window holding
    // them; those the last window found are taken over.
    const qint64 from = first + p1;
    const qint64 to = first + lz;
    const size_t midBegin = m_candNext.size();
    const qint64 keepFrom = std::max(from, m_midFrom);
    const qint64 keepTo = std::min(to, m_midTo);
    if (m_midFrom >= 0 && keepFrom < keepTo) {
        if (from < m_midFrom)
            middleCandidates(p1, int(m_midFrom - first), m_candNext);
        const long delta = long(m_candWinStart - first);
        const auto end = m_cand.begin() + long(m_midEnd);
        auto c = std::upper_bound(m_cand.begin() + long(m_midBegin), end, keepFrom,
                                  [](qint64 v, const PointData &p) { return v < p.getTotalIndex(); });
        for (; c != end && c->getTotalIndex() < keepTo; ++c) {
            m_candNext.push_back(*c);
            PointData &moved = m_candNext.back();
            moved.setIndex(moved.getIndex() + delta);
            moved.setNextMinIndex(moved.getNextMinIndex() + delta);
            moved.setPrevMinIndex(moved.getPrevMinIndex() + delta);
        }
        if (to > m_midTo)
            middleCandidates(int(m_midTo - first), lz, m_candNext);
    } else {
        middleCandidates(p1, lz, m_candNext);
    }
    const size_t midEnd = m_candNext.size();

    // Tail: from the last usable minimum to the window's end.
    m_edgeLen = 0;
    addEdgeRange(lz, hi);
    std::copy(tail, tail + nt, edgeRoom(2));
    m_edgeLen += size_t(nt);
    walkExtrema(s, u, first, m_edge.data(), int(m_edgeLen), 0, true, t3, m_candNext);

    m_cand.swap(m_candNext);
    m_midBegin = midBegin;
    m_midEnd = midEnd;
    m_midFrom = from;
    m_midTo = to;
    m_candWinStart = first;
}

int NNWorker::findPos(const std::vector<PointData> &cands, int cursor, qint64 totalIndex)
{
    // The beat looked for mostly lies a few candidates after the cursor: look there first.
    auto from = cands.begin();
    const size_t hint = size_t(std::max(cursor, 0));
    if (hint < cands.size() && cands[hint].getTotalIndex() < totalIndex) {
        const size_t end = std::min(cands.size(), hint + 16);
        size_t i = hint + 1;
        while (i < end && cands[i].getTotalIndex() < totalIndex)
            ++i;
        if (i < end) {
            // The first candidate at or after the beat: past it, the beat is not a candidate.
            if (cands[i].getTotalIndex() != totalIndex)
                return -1;
            return int(i);
        }
        from += long(i);
    }
    auto it = std::lower_bound(from, cands.end(), totalIndex,
                               [](const PointData &c, qint64 t) { return c.getTotalIndex() < t; });
    if (it == cands.end() || it->getTotalIndex() != totalIndex)
        return -1;
    return int(it - cands.begin());
}

bool NNWorker::inWindow(qint64 totalIndex, int &pos) const
{
    // A beat counts as part of the current window when the window starts before it and the
    // window's own candidate list holds it.
    if (totalIndex <= m_winStart)
        return false;
    pos = findPos(m_cand, m_cursor, totalIndex);
    return pos >= 0;
}
