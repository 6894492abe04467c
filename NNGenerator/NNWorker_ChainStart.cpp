/*
 * Finds the first three beats of a new chain among the candidate peaks and writes them out.
 * startChain scans m_cand in three stages, loading another window whenever the scan passes the
 * window's end or a candidate's next minimum falls outside it. Stage 1 picks the highest candidate
 * within one span as the first beat. Stage 2 picks up to three second-beat hypotheses by interval
 * and drop thresholds, and stage 3 looks for a third beat after each one. When a stage finds
 * nothing, the scan restarts at the candidate that closed the last span; on success m_last and
 * m_cursor are left after the third beat.
 */
#include "NNWorker.h"

#include "NNWorkerMath.h"

#include <QDebug>

#include <vector>

// Chain start: three beats with two plausible intervals, where a chain has no earlier beat to
// go by (the recording's start, after a gap, or when no next beat fits).

using nnmath::absi;
using nnmath::absl;

namespace {

// One second-beat choice per threshold class: present once a second beat was picked, done once the
// scan has passed that class's longest interval after it, and thirds collects its third-beat
// candidates.
struct ChainHypothesis
{
    bool present = false;
    bool done = false;
    PointData beat;
    std::vector<PointData> thirds;
};

} // namespace

bool NNWorker::startChain(int startPos)
{
    if (m_cand.empty() || startPos < 0 || startPos >= candCount()) {
        qDebug("nnInitNewNew over 01");
        return false;
    }
    m_cursor = startPos;
    const NNParams &p = m_p;
    const int t1 = absi(p.T1), t2 = absi(p.T2), t3 = absi(p.T3);
    // Thresholds are used as magnitudes; riseMin truncates before taking the magnitude, so T1 =
    // -50 gives 6.
    const int riseMin = absi(p.T1 / 8);
    // With rate 1000, mode 2 looks 1000 samples ahead for a first beat and any other mode looks
    // 1350.
    const qint64 span = p.mode == 2 ? p.rate : qint64(1.35 * p.rate);
    auto narrow = [&](const PointData &c) {
        // A peak counts as narrow when the distances to its previous and next minima add up to at
        // most peakWidth.
        return absi(c.getPrevMinIndexDiff()) + absl(c.getNextMinIndexDiff()) <= p.peakWidth;
    };
    auto rise = [&](const PointData &c) { return absi(c.getPrevMinValueDiff()) >= riseMin; };

    int stage = 1;
    qint64 startTotal = m_cand[startPos].getTotalIndex();
    qint64 spanEnd = -1;
    std::vector<PointData> firstBeats;
    std::vector<PointData> classes[3];
    ChainHypothesis hyp[3];
    PointData first;

    auto clearAll = [&]() {
        firstBeats.clear();
        for (auto &c : classes)
            c.clear();
        for (auto &h : hyp)
            h = ChainHypothesis();
        first.clearData();
    };
    // Back to the first beat search, from the candidate that ended the last span.
    auto restartFromSpanEnd = [&](int &pos, const char *failure) -> bool {
        clearAll();
        stage = 1;
        startTotal = spanEnd;
        // findPos searches from m_cursor; only when spanEnd is not in this window is a window
        // loaded at it, and the scan then resumes at index 0.
        const int at = findPos(m_cand, m_cursor, spanEnd);
        if (at >= 0) {
            pos = at;
            return true;
        }
        if (!load(spanEnd)) {
            qDebug("%s", failure);
            return false;
        }
        pos = 0;
        return true;
    };

    int L = startPos;
    for (;;) {
        if (L >= candCount()) {
            // Passed the window's last candidate.
            if (!readOn(winLast(), "nnInitNewNew over 03", "nnInitNewNew parse bin fail 01"))
                return false;
            L = 0;
            continue;
        }
        const PointData c = m_cand[size_t(L)];
        const long nextMin = c.getNextMinIndex();
        if ((nextMin < 0 || nextMin == long(m_n) - 1) && c.getTotalIndex() > m_winStart) {
            // Its next minimum lies beyond this window: read on from the candidate itself
            // (unless the window already starts there, which would only load it again).
            if (winLast() >= m_sampleCount - 1) {
                qDebug("nnInitNewNew over 06");
                return false;
            }
            if (!load(c.getTotalIndex())) {
                qDebug("nnInitNewNew parse bin fail 02");
                return false;
            }
            L = 0;
            continue;
        }
        const qint64 total = c.getTotalIndex();
        const int dn = absi(c.getNextMinValueDiff());

        if (stage == 1) {
            if (total < startTotal + span) {
                // A candidate may become the first beat only if it lies past tier3Min from the
                // span start and its drop to the next minimum reaches t3.
                if (total > startTotal + p.tier3Min && dn >= t3)
                    firstBeats.push_back(c);
                ++L;
                continue;
            }
            // The candidate that ends the span is kept, so a failed later stage can restart the
            // first beat search from it.
            spanEnd = total;
            if (firstBeats.empty()) {
                startTotal = total;
                continue;  // the same candidate opens the next span
            }
            size_t bi = 0;
            // The highest value wins; with equal values the earliest stays, since only a strictly
            // greater value replaces it.
            for (size_t k = 1; k < firstBeats.size(); ++k) {
                if (firstBeats[k].getValue() > firstBeats[bi].getValue())
                    bi = k;
            }
            first = firstBeats[bi];
            stage = 2;
            for (auto &cl : classes)
                cl.clear();
            // Go on right after the first beat when this window holds it; otherwise read on
            // from the next window.
            int fp;
            if (inWindow(first.getTotalIndex(), fp)) {
                L = fp + 1;
            } else {
                const qint64 next = winLast() + 1;
                if (next >= m_sampleCount - 1 || !load(next)) {
                    // No window follows this one (the recording ends in it, or only flat
                    // samples remain): giving up here would drop every beat between the first
                    // beat and the end. Go on right after the first beat instead, in the
                    // window that starts at it.
                    if (m_readError || !load(first.getTotalIndex())) {
                        qDebug("nnInitNewNew parse bin fail 06");
                        return false;
                    }
                }
                L = 0;
            }
            continue;
        }

        if (stage == 2) {
            const qint64 d = total - first.getTotalIndex();
            if (d <= p.tier3Max) {
                if (narrow(c) && rise(c)) {
                    // A candidate may enter several classes: classes 0 and 1 need a tier2 interval
                    // with drops of t1 or t2, class 2 only needs an interval from tier3Min up with
                    // a drop of t3.
                    if (d >= p.tier2Min && d <= p.tier2Max && dn >= t1)
                        classes[0].push_back(c);
                    if (d >= p.tier2Min && d <= p.tier2Max && dn >= t2)
                        classes[1].push_back(c);
                    if (d >= p.tier3Min && dn >= t3)
                        classes[2].push_back(c);
                }
                ++L;
                continue;
            }
            int y = -1;
            for (int k = 0; k < 3; ++k) {
                if (classes[k].empty())
                    continue;
                const int pos = chooseChainBeat(classes[k], k, first, p);
                hyp[k].present = true;
                hyp[k].beat = classes[k][size_t(pos)];
                // y ends as the class whose chosen beat comes earliest, ties going to the lower
                // class, so stage 3 resumes right after it and still sees every later candidate
                // for the other hypotheses.
                if (y < 0 || hyp[k].beat.getTotalIndex() < hyp[y].beat.getTotalIndex())
                    y = k;
            }
            if (y < 0) {
                if (!restartFromSpanEnd(L, "nnInitNewNew parse bin fail 04"))
                    return false;
                continue;
            }
            const qint64 yTotal = hyp[y].beat.getTotalIndex();
            // A second beat at the recording's last sample leaves no room for a third.
            if (yTotal >= m_sampleCount - 1) {
                qDebug("generate over 015");
                return false;
            }
            stage = 3;
            int yp;
            if (inWindow(yTotal, yp)) {
                L = yp + 1;
            } else {
                if (!load(yTotal)) {
                    qDebug("nnInitNewNew parse bin fail 0333");
                    return false;
                }
                L = 0;
            }
            continue;
        }

        // stage 3
        const bool ok = narrow(c) && rise(c);
        bool allDone = true;
        for (int k = 0; k < 3; ++k) {
            ChainHypothesis &h = hyp[k];
            if (!h.present || h.done)
                continue;
            // For hypotheses whose second beat lies later than this candidate, d is negative, so
            // the candidate neither closes them nor joins their thirds.
            const qint64 d = total - h.beat.getTotalIndex();
            const int lo = k < 2 ? p.tier2Min : p.tier3Min;
            const int hi = k < 2 ? p.tier2Max : p.tier3Max;
            const int need = k == 0 ? t1 : k == 1 ? t2 : t3;
            if (d > hi) {
                h.done = true;
                continue;
            }
            allDone = false;
            if (ok && d >= lo && dn >= need)
                h.thirds.push_back(c);
        }
        // Stage 3 ends only once every present hypothesis has passed its longest interval.
        if (!allDone) {
            ++L;
            continue;
        }
        int chosen = -1;
        PointData third;
        // The lowest class with any third candidate wins, so class 0 is preferred over class 1,
        // and class 1 over class 2.
        for (int k = 0; k < 3 && chosen < 0; ++k) {
            if (!hyp[k].present || hyp[k].thirds.empty())
                continue;
            const int pos = chooseChainBeat(hyp[k].thirds, k, hyp[k].beat, p);
            chosen = k;
            third = hyp[k].thirds[size_t(pos)];
        }
        if (chosen < 0) {
            if (!restartFromSpanEnd(L, "generate over 177"))
                return false;
            continue;
        }
        const PointData second = hyp[chosen].beat;

        // With no earlier beat written (m_last total is -1), the first beat gets interval 0;
        // otherwise the interval is measured from the last written beat.
        const qint64 firstInterval =
            m_last.getTotalIndex() == -1 ? 0 : first.getTotalIndex() - m_last.getTotalIndex();
        if (!writeBeat(first.getTotalIndex(), firstInterval, first.getValue())
            || !writeBeat(second.getTotalIndex(), second.getTotalIndex() - first.getTotalIndex(), second.getValue())
            || !writeBeat(third.getTotalIndex(), third.getTotalIndex() - second.getTotalIndex(), third.getValue())) {
            qDebug("nnInitNewNew parse bin file fail 08");
            return false;
        }
        m_last.clearData();
        m_last.setTotalIndex(third.getTotalIndex());
        m_last.setValue(third.getValue());
        m_last.setFlag(1);
        // m_last becomes the third beat, with half the first-to-third distance stored through
        // setNextMinIndexDiff: a first beat at 1000 and a third at 1800 give 400.
        m_last.setNextMinIndexDiff((third.getTotalIndex() - first.getTotalIndex()) / 2);

        int tp;
        // The cursor goes right after the third beat when that beat is in this window and is not
        // its last candidate; otherwise a window is loaded at the third beat and the cursor is
        // reset to 0.
        if (inWindow(third.getTotalIndex(), tp) && tp + 1 < candCount()) {
            m_cursor = tp + 1;
            m_last.setIndex(tp);
        } else {
            if (!load(third.getTotalIndex())) {
                qDebug("nnInitNewNew parse bin fail 05");
                return false;
            }
            m_cursor = 0;
            m_last.setIndex(0);
        }
        return true;
    }
}
