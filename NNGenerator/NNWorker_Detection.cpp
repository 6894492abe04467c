/*
 * Walks the recording beat by beat. From the last written beat it gathers the candidates lying
 * within three distance ranges into m_tier. chooseNextBeat picks from the first tier, in order 0,
 * 1, 2, that yields a pick, and writeBeat writes it. New windows are read through readOn whenever
 * the candidates run out, so a tier may hold candidates from two windows. When nothing fits, or
 * the pick lies more than half as far again as the last interval, startChain begins a new chain
 * and the search resumes from there.
 */
#include "NNWorker.h"

#include "NNWorkerMath.h"

#include <QDebug>

// The detection loop: from one beat to the next through the whole recording, starting a new
// chain where the walk cannot go on.

using nnmath::absi;

void NNWorker::clearTiers()
{
    for (auto &t : m_tier)
        t.clear();
}

void NNWorker::runDetection()
{
    // Cursor, last beat and tiers start empty, and the first window is read from sample 0.
    m_cursor = 0;
    m_last.clearData();
    clearTiers();
    if (!load(0)) {
        qDebug("generate over 08");
        return;
    }
    if (!startChain(0)) {
        qDebug("generate over 09");
        return;
    }
    const NNParams &p = m_p;
    // The thresholds are compared as magnitudes, as are the depths below, so their sign in the
    // parameters makes no difference.
    const int t1 = absi(p.T1), t2 = absi(p.T2), t3 = absi(p.T3);

    for (;;) {
        // Where the search goes on after a chain start.
        qint64 t;
        if (m_cursor < candCount()) {
            t = m_cand[size_t(m_cursor)].getTotalIndex();
        } else {
            // The window is spent, so the next one begins right after the last beat.
            t = m_last.getTotalIndex() + 1;
            if (!readOn(t, "generate over 10", "parse bin fail 009"))
                return;
            m_cursor = 0;
        }

        bool restarted = false;
        while (t < m_sampleCount && !restarted) {
            // Collect the candidates within reach of the last beat, across windows.
            int i = m_cursor;
            for (;;) {
                const PointData &c = m_cand[size_t(i)];
                const qint64 h = c.getTotalIndex() - m_last.getTotalIndex();
                const int dn = absi(c.getNextMinValueDiff());
                const int dp = absi(c.getPrevMinValueDiff());
                // A candidate enters a tier when its distance h from the last beat lies in that
                // tier's range and either neighbouring minimum is at least as deep as the tier's
                // threshold. One candidate may enter several tiers.
                if (h >= p.tier1Min && h <= p.tier1Max && (dn >= t1 || dp >= t1))
                    m_tier[0].push_back(c);
                if (h >= p.tier2Min && h <= p.tier2Max && (dn >= t2 || dp >= t2))
                    m_tier[1].push_back(c);
                if (h >= p.tier3Min && h <= p.tier3Max && (dn >= t3 || dp >= t3))
                    m_tier[2].push_back(c);
                // Collection ends at the first candidate beyond tier3Max, and i is left pointing
                // at it.
                if (h > p.tier3Max)
                    break;
                // At the window's last candidate the next window is read and collection goes on
                // from its start; the tiers keep what they already hold.
                if (i == candCount() - 1) {
                    t = winLast() + 1;
                    if (!readOn(t, "generate over 11", "parse bin fail 0091"))
                        return;
                    m_cursor = 0;
                    i = 0;
                    continue;
                }
                ++i;
            }

            int pos = -1;
            int tier = -1;
            // A tier whose choice returns -1 passes on to the next tier.
            for (int k = 0; k < 3 && pos < 0; ++k) {
                if (m_tier[k].empty())
                    continue;
                pos = chooseNextBeat(m_tier[k], k, m_last, p);
                tier = k;
            }

            if (pos < 0) {
                // Nothing fits: a new chain from where the collection stopped.
                if (m_cand[size_t(i)].getTotalIndex() + 1 >= m_sampleCount - 1) {
                    qDebug("generate over 17");
                    return;
                }
                // i is the candidate at which collection stopped, the first one beyond tier3Max.
                if (!startChain(i)) {
                    qDebug("generate over 20");
                    return;
                }
                clearTiers();
                restarted = true;
                continue;
            }

            const PointData chosen = m_tier[tier][size_t(pos)];
            const qint64 interval = chosen.getTotalIndex() - m_last.getTotalIndex();
            // After a written beat, m_last holds that beat's interval here (set below). Example: a
            // last interval of 200 samples allows up to 300, so a pick 301 samples on restarts the
            // chain.
            if (interval > qint64(1.5 * m_last.getNextMinIndexDiff())) {
                // Too far after the last beat: start anew right behind it.
                int start;
                int lp;
                // When the last beat is in the current window, the chain restarts at the candidate
                // after it, or at the start of the next window if it was the final candidate.
                if (inWindow(m_last.getTotalIndex(), lp)) {
                    start = lp + 1;
                    if (start >= candCount()) {
                        if (!readOn(winLast() + 1, "generate over 102", "generate over 102"))
                            return;
                        start = 0;
                    }
                } else {
                    if (!readOn(m_last.getTotalIndex() + 1, "generate over 201", "generate over 201"))
                        return;
                    start = 0;
                }
                if (!startChain(start)) {
                    qDebug("generate over 20");
                    return;
                }
                clearTiers();
                restarted = true;
                continue;
            }

            if (!writeBeat(chosen.getTotalIndex(), interval, chosen.getValue())) {
                qDebug("nnInitThreeNN fail 008");
                return;
            }
            m_last = chosen;
            // The interval is stored in the next-minimum distance field, which the 1.5 × check
            // above reads when judging the following beat.
            m_last.setNextMinIndexDiff(long(interval));

            clearTiers();
            int cp;
            // cp becomes the beat's position among the candidates, and the search resumes at the
            // one after it.
            if (inWindow(chosen.getTotalIndex(), cp)) {
                m_last.setIndex(cp);
                m_cursor = cp + 1;
                if (m_cursor >= candCount()) {
                    t = winLast() + 1;
                    if (!readOn(t, "generate over 1112", "parse bin fail 0091"))
                        return;
                    m_cursor = 0;
                }
            } else {
                // Chosen from an earlier window: read on right after it.
                t = chosen.getTotalIndex() + 1;
                if (!readOn(t, "generate over 1112", "parse bin fail 0091"))
                    return;
                m_cursor = 0;
            }
        }
        // The walk reached the recording's end without a restart, so detection is over.
        if (!restarted) {
            qDebug("generate over 17");
            return;
        }
    }
}
