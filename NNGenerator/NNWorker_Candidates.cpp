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
// c[16g + 15].
struct PairBits
{
    quint64 up;
    quint64 down;
    int hi[4];
    int lo[4];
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
            const __m128i up = _mm_packs_epi16(_mm_packs_epi32(_mm_cmpgt_epi32(b0, a0), _mm_cmpgt_epi32(b1, a1)),
                                               _mm_packs_epi32(_mm_cmpgt_epi32(b2, a2), _mm_cmpgt_epi32(b3, a3)));
            const __m128i down = _mm_packs_epi16(_mm_packs_epi32(_mm_cmpgt_epi32(a0, b0), _mm_cmpgt_epi32(a1, b1)),
                                                 _mm_packs_epi32(_mm_cmpgt_epi32(a2, b2), _mm_cmpgt_epi32(a3, b3)));
            r.up |= quint64(unsigned(_mm_movemask_epi8(up))) << j;
            r.down |= quint64(unsigned(_mm_movemask_epi8(down))) << j;
            const __m128i v01 = _mm_packs_epi32(a0, a1);
            const __m128i v23 = _mm_packs_epi32(a2, a3);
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
        r.hi[0] = short(_mm_extract_epi16(h, 0));
        r.hi[1] = short(_mm_extract_epi16(h, 2));
        r.hi[2] = short(_mm_extract_epi16(h, 4));
        r.hi[3] = short(_mm_extract_epi16(h, 6));
        r.lo[0] = short(_mm_extract_epi16(l, 0));
        r.lo[1] = short(_mm_extract_epi16(l, 2));
        r.lo[2] = short(_mm_extract_epi16(l, 4));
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

// Bits strictly between bit x and bit y (x < y < 64).
static inline quint64 bitsBetween(int x, int y)
{
    return ((quint64(1) << y) - 1) & ~((quint64(2) << x) - 1);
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
        PointData c;
        c.setIndex(m);
        c.setTotalIndex(long(firstTotal + m));
        c.setValue(s[m]);
        c.setFlag(1);
        if (nextMin >= 0) {
            c.setNextMinIndex(nextMin);
            c.setNextMinValueDiff(nextDiff);
            c.setNextMinIndexDiff(nextMin - m);
        }
        if (lastMin >= 0) {
            c.setPrevMinIndex(lastMin);
            c.setPrevMinValueDiff(prevDiff);
            c.setPrevMinIndexDiff(lastMin - m);
        }
        cands.push_back(c);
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
        PointData c;
        c.setIndex(m);
        c.setTotalIndex(long(first + m));
        c.setValue(s[m]);
        c.setFlag(1);
        c.setNextMinIndex(nextMin);
        c.setNextMinValueDiff(nextDiff);
        c.setNextMinIndexDiff(nextMin - m);
        c.setPrevMinIndex(prevMin);
        c.setPrevMinValueDiff(prevDiff);
        c.setPrevMinIndexDiff(prevMin - m);
        out.push_back(c);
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
            // Written without branches: whether a group is quiet follows the signal, which
            // no branch predictor can guess.
            quint64 passed = 0;
            quint64 dropPending = 0;
            quint64 haveBefore = lastGroupBefore ? 1 : 0;   // the group before has a minimum,
            int lastBefore = -1;                           // its last one (-1: lastMin)
            int hiPrev = hiBefore;
            int loPrev = loBefore;
            for (int g = 0; g < 4; ++g) {
                const quint32 mins = quint32(minima >> (16 * g)) & 0xFFFFu;
                const quint64 has = mins != 0 ? 1 : 0;
                // With no minimum in the group, f and l are placeholders that nothing uses.
                const int f = (16 * g + int(qCountTrailingZeroBits(mins | 0x10000u))) & 63;
                const int l = 16 * g + 31 - int(qCountLeadingZeroBits(mins | 1u));
                const int hiG = cur.hi[g];
                const int loG = cur.lo[g];
                const quint64 joinQuiet =
                    haveBefore & has & quint64(std::max(hiPrev, hiG) - std::min(loPrev, loG) < t3);
                const quint64 joinBits = ((quint64(1) << f) - 1) & ~((quint64(1) << (lastBefore + 1)) - 1);
                passed |= joinBits & (quint64(0) - joinQuiet);
                dropPending |= joinQuiet & quint64(g == 0 ? 1 : 0);
                const quint64 innerQuiet = has & quint64(f < l) & quint64(hiG - loG < t3);
                const quint64 innerBits = ((quint64(1) << l) - 1) & ~((quint64(2) << f) - 1);
                passed |= innerBits & (quint64(0) - innerQuiet);
                haveBefore = has;
                lastBefore = l;
                hiPrev = hiG;
                loPrev = loG;
            }
            if (dropPending)
                np = 0;   // between lastMin and this block's first minimum, all quiet
            maxima &= ~passed;
            lastGroupBefore = haveBefore != 0;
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

int NNWorker::findPos(qint64 totalIndex) const
{
    // The beat looked for mostly lies a few candidates after the cursor: look there first.
    auto from = m_cand.begin();
    const size_t hint = size_t(std::max(m_cursor, 0));
    if (hint < m_cand.size() && m_cand[hint].getTotalIndex() < totalIndex) {
        const size_t end = std::min(m_cand.size(), hint + 16);
        size_t i = hint + 1;
        while (i < end && m_cand[i].getTotalIndex() < totalIndex)
            ++i;
        if (i < end) {
            if (m_cand[i].getTotalIndex() != totalIndex)
                return -1;
            return int(i);
        }
        from += long(i);
    }
    auto it = std::lower_bound(from, m_cand.end(), totalIndex,
                               [](const PointData &c, qint64 t) { return c.getTotalIndex() < t; });
    if (it == m_cand.end() || it->getTotalIndex() != totalIndex)
        return -1;
    return int(it - m_cand.begin());
}

bool NNWorker::inWindow(qint64 totalIndex, int &pos) const
{
    // A beat counts as part of the current window when the window starts before it and the
    // window's own candidate list holds it.
    if (totalIndex <= m_winStart)
        return false;
    pos = findPos(totalIndex);
    return pos >= 0;
}
