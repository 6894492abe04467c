#include "NNWorker.h"

#include "NNWorkerMath.h"

#include <QtAlgorithms>

#include <algorithm>
#include <climits>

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
// block of 64, *spread is set to the largest minus the smallest of c[0..63]; for a shorter one
// to a value that never passes for a quiet block.
struct PairBits
{
    quint64 up = 0;
    quint64 down = 0;
};

static inline PairBits pairBits(const int *c, int count, int *spread)
{
    PairBits r;
#if defined(__SSE2__) || defined(_M_X64)
    if (count == 64) {
        // Samples are at most ten bits: packing them to 16 bits keeps them exact.
        __m128i hi = _mm_set1_epi16(-32768);
        __m128i lo = _mm_set1_epi16(32767);
        for (int j = 0; j < 64; j += 16) {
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
            hi = _mm_max_epi16(hi, _mm_max_epi16(v01, v23));
            lo = _mm_min_epi16(lo, _mm_min_epi16(v01, v23));
        }
        hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 8));
        hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 4));
        hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 2));
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 8));
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 4));
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 2));
        *spread = int(short(_mm_cvtsi128_si32(hi))) - int(short(_mm_cvtsi128_si32(lo)));
        return r;
    }
#endif
    for (int j = 0; j < count; ++j) {
        r.up |= quint64(c[j + 1] > c[j]) << j;
        r.down |= quint64(c[j + 1] < c[j]) << j;
    }
    if (count == 64) {
        int hi = c[0];
        int lo = c[0];
        for (int j = 1; j < 64; ++j) {
            hi = std::max(hi, c[j]);
            lo = std::min(lo, c[j]);
        }
        *spread = hi - lo;
    } else {
        *spread = INT_MAX;
    }
    return r;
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
    // In a block whose samples lie closer together than |T3|, a maximum with a minimum of the
    // same block on each side cannot stand out: only the maxima before its first minimum and
    // after its last one are looked at.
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
    // Maxima whose next minimum lies in a later block; they all follow lastMin.
    std::vector<int> &pending = m_pendingMax;
    pending.clear();

    // Pairs are numbered by their first sample; the block at v0 needs the pairs from v0 - 2 to
    // its last sample + 1, which lie between a - 1 and b.
    int v0 = a + 1;
    quint64 upBefore = quint64(s[v0] > s[v0 - 1]) << 63;
    quint64 downBefore = (quint64(s[v0] < s[v0 - 1]) << 63) | (quint64(s[v0 - 1] < s[v0 - 2]) << 62);
    int spread = 0;
    PairBits cur = pairBits(s + v0, std::min(64, b + 1 - v0), &spread);
    while (v0 < b) {
        const int n = std::min(64, b - v0);
        int nextSpread = 0;
        const PairBits next = v0 + 64 <= b ? pairBits(s + v0 + 64, std::min(64, b + 1 - (v0 + 64)), &nextSpread)
                                           : PairBits();
        const quint64 valid = n == 64 ? ~quint64(0) : (quint64(1) << n) - 1;
        const quint64 down1 = (cur.down << 1) | (downBefore >> 63);   // bit j: pair j - 1 falls
        const quint64 down2 = (cur.down << 2) | (downBefore >> 62);   // pair j - 2 falls
        const quint64 up1 = (cur.up << 1) | (upBefore >> 63);         // pair j - 1 rises
        const quint64 downAfter = (cur.down >> 1) | (next.down << 63); // pair j + 1 falls
        quint64 maxima = cur.down & (up1 | ~(down1 | down2)) & valid;
        const quint64 minima = down1 & (cur.up | ~(cur.down | downAfter)) & valid;

        if (minima != 0) {
            const int firstMin = int(qCountTrailingZeroBits(minima));
            const int lastMinBit = 63 - int(qCountLeadingZeroBits(minima));
            for (int m : pending)
                judge(m, lastMin, v0 + firstMin);
            pending.clear();
            if (spread < t3 && lastMinBit > firstMin) {
                // Keep the maxima up to the first minimum and from the last one on.
                const quint64 between = ((quint64(2) << lastMinBit) - 1) & ~((quint64(2) << firstMin) - 1);
                maxima &= ~between;
            }
        }
        while (maxima != 0) {
            const int k = int(qCountTrailingZeroBits(maxima));
            maxima &= maxima - 1;
            const quint64 below = minima & ((quint64(1) << k) - 1);
            const quint64 above = k == 63 ? 0 : minima >> (k + 1);
            if (above == 0) {
                pending.push_back(v0 + k);   // also after every minimum of this block
                continue;
            }
            const int prevMin = below != 0 ? v0 + 63 - int(qCountLeadingZeroBits(below)) : lastMin;
            judge(v0 + k, prevMin, v0 + k + 1 + int(qCountTrailingZeroBits(above)));
        }
        if (minima != 0)
            lastMin = v0 + 63 - int(qCountLeadingZeroBits(minima));

        upBefore = cur.up;
        downBefore = cur.down;
        cur = next;
        spread = nextSpread;
        v0 += 64;
    }
    for (int m : pending)
        judge(m, lastMin, b);
    pending.clear();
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
    auto it = std::lower_bound(m_cand.begin(), m_cand.end(), totalIndex,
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
