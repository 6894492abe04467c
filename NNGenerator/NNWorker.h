#ifndef NNWORKER_H
#define NNWORKER_H

#include "PointData.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <vector>

class QSaveFile;

// Everything detection derives from the rate code and the mode.
struct NNParams
{
    int mode = 2;
    int width = 0;     // bytes per sample
    int bits = 0;      // 8 or 10
    int rate = 0;      // samples per second
    int T1 = 0, T2 = 0, T3 = 0;  // amplitude thresholds (negative, compared by magnitude)
    int tier1Min = 0, tier1Max = 0;
    int tier2Min = 0, tier2Max = 0;
    int tier3Min = 0, tier3Max = 0;
    int peakWidth = 0;

    // Fills width, bits, rate, thresholds and distance limits; false for a code that names
    // no known rate and width (nothing is changed then).
    static bool fromRateCode(int code, int mode, NNParams &out);
};

// One generation: checks the recording, reads it window by window, finds the beats and writes
// the NN-interval file. Lives on the controller's thread.
class NNWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHeaderSize = 64;
    static constexpr int kWindowSeconds = 600;

    explicit NNWorker(QObject *parent = nullptr);
    ~NNWorker() override;

    // Set-up: 0, or the negative result code of the first failing check. On success the
    // output is open (as a temporary file) and the recording is open for reading.
    int initGenerate(const QString &strFileName, int nDataType);
    // Follows the beats through the whole recording, writing one line per beat.
    void runDetection();
    // Commits the output when the run was sound, discards it otherwise; closes the
    // recording and frees the windows. Returns 1 or the negative result code.
    int finishGenerate();

    float coverage() const;
    qint64 sampleCount() const { return m_sampleCount; }

    // Loads the window of `count` samples starting at sample `firstSample`, skipping forward
    // over windows without candidates. False when no window with candidates remains or the
    // samples cannot be read.
    bool loadWindow(qint64 firstSample, qint64 count);
    const std::vector<int> &windowSamples() const { return m_win; }
    qint64 windowStart() const { return m_winStart; }
    const std::vector<PointData> &candidates() const { return m_cand; }

    // Marks the maxima and minima of s[0..u-1] and returns the maxima that stand out by at
    // least |T3| on one side. `scratch` is reused between calls.
    static void findCandidates(const int *s, int u, qint64 firstTotal, int T3,
                               std::vector<PointData> &cands, std::vector<int> &scratch);
    // Position in `list` of the next beat after `last` (reference interval in its next-minimum
    // index difference), or -1.
    static int chooseNextBeat(const std::vector<PointData> &list, int tier, const PointData &last,
                              const NNParams &p);
    // Position in `list` of the beat that follows `ref` in a new chain.
    static int chooseChainBeat(const std::vector<PointData> &list, int tier, const PointData &ref,
                               const NNParams &p);
    // One line of the NN-interval file (with "\n").
    static int formatLine(char *buf, int size, qint64 totalIndex, qint64 intervalSamples, int value, int rate);
    // Whether an interval counts toward the coverage: more than 0.3 s and less than 2.0 s.
    static bool countsTowardCoverage(qint64 intervalSamples, int rate);

signals:
    void signal_finished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);

public slots:
    void slot_generateNNFile(QString strUniquedId, QString strFileName, int nDataType);

private:
    bool openOutputFile(const QString &strFileName);
    bool load(qint64 firstSample);
    // Loads the window that starts at sample `from`. False when the recording has nothing
    // after `from` (logs `atEnd`) or no window with candidates can be loaded (logs `readFailed`).
    bool readOn(qint64 from, const char *atEnd, const char *readFailed);
    bool readSamples(qint64 firstSample, qint64 n);
    bool writeBeat(qint64 totalIndex, qint64 intervalSamples, int value);
    bool startChain(int startPos);
    int findPos(qint64 totalIndex) const;
    bool inWindow(qint64 totalIndex, int &pos) const;
    qint64 winLast() const { return m_winStart + qint64(m_win.size()) - 1; }
    int candCount() const { return int(m_cand.size()); }
    void clearTiers();
    void release();

    QString m_outPath;
    NNParams m_p;
    qint64 m_sampleCount = 0;

    QFile m_in;
    QSaveFile *m_out = nullptr;
    bool m_readError = false;
    bool m_writeError = false;
    qint64 m_coveredSamples = 0;

    // Current window.
    std::vector<char> m_raw;
    std::vector<int> m_win;
    qint64 m_winStart = 0;
    std::vector<PointData> m_cand;
    std::vector<int> m_scratch;

    // Detection state.
    PointData m_last;
    int m_cursor = 0;
    std::vector<PointData> m_tier[3];
};

#endif // NNWORKER_H
