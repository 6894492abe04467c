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
    // A copy of the current window's samples.
    std::vector<int> windowSamples() const { return std::vector<int>(m_s, m_s + m_n); }
    qint64 windowStart() const { return m_winStart; }
    const std::vector<PointData> &candidates() const { return m_cand; }

    // Marks the maxima and minima of s[0..u-1] and returns the maxima that stand out by at
    // least |T3| on one side. `scratch` is reused between calls.
    static void findCandidates(const int *s, int u, qint64 firstTotal, int T3,
                               std::vector<PointData> &cands, std::vector<int> &scratch);
    // Position in `cands` (in order of total index) of the candidate at `totalIndex`, or -1;
    // looked for first among the few candidates after `cursor`.
    static int findPos(const std::vector<PointData> &cands, int cursor, qint64 totalIndex);
    // Position in `list` of the next beat after `last` (reference interval in its next-minimum
    // index difference), or -1.
    static int chooseNextBeat(const std::vector<PointData> &list, int tier, const PointData &last,
                              const NNParams &p);
    // Position in `list` of the beat that follows `ref` in a new chain.
    static int chooseChainBeat(const std::vector<PointData> &list, int tier, const PointData &ref,
                               const NNParams &p);
    // One line of the NN-interval file (with "\n"): the time and the interval in seconds with
    // four decimals, rounded as printf's "%.4f" rounds, and the value. `size` must be at least
    // kLineMax. Returns the length.
    static constexpr int kLineMax = 64;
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
    // Makes the samples [firstSample, firstSample + n) the window, reading from the recording
    // only those the buffer does not hold yet.
    bool fillWindow(qint64 firstSample, qint64 n);
    bool readRange(qint64 from, qint64 to, int *dst);
    // Builds the window's candidates; keeps those of the last window's middle part that the
    // new window's middle part shares, and marks only samples outside it.
    void buildCandidates();
    // Writes the extrema among window samples [from, to] (interior ones) to `out`, a maximum as
    // its sample, a minimum as the complement; returns how many.
    int markRange(int from, int to, int *out) const;
    int *edgeRoom(size_t count);
    void addEdgeRange(int from, int to);
    // Appends the candidates of the maxima strictly between the interior minima at window
    // samples a and b.
    void middleCandidates(int a, int b, std::vector<PointData> &out);
    bool flushOutput();
    void forgetWindow();
    bool writeBeat(qint64 totalIndex, qint64 intervalSamples, int value);
    bool startChain(int startPos);
    bool inWindow(qint64 totalIndex, int &pos) const;
    qint64 winLast() const { return m_winStart + m_n - 1; }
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

    // Lines waiting to be written.
    std::vector<char> m_outBuf;
    size_t m_outLen = 0;

    // Current window: m_n samples from m_winStart, at m_s inside m_buf. The buffer keeps some
    // room before the window, so that a window that starts a little earlier (as after a beat
    // chosen from the previous window) reuses what is in memory and reads only the samples
    // before it. m_buf position p holds sample m_bufStart + p; samples [m_validFrom, m_validTo)
    // are loaded.
    std::vector<char> m_raw;
    std::vector<int> m_buf;
    qint64 m_bufStart = 0;
    qint64 m_validFrom = 0;
    qint64 m_validTo = 0;
    const int *m_s = nullptr;
    qint64 m_n = 0;
    qint64 m_winStart = 0;
    std::vector<PointData> m_cand;
    std::vector<int> m_scratch;

    // The candidates of the window's middle part: the maxima strictly between the window's
    // first interior minimum and its last usable one, whose data no window edge affects.
    // They are m_cand[m_midBegin, m_midEnd), between the minima at samples m_midFrom and
    // m_midTo; a window that overlaps keeps them.
    size_t m_midBegin = 0;
    size_t m_midEnd = 0;
    qint64 m_midFrom = -1;
    qint64 m_midTo = -1;
    qint64 m_candWinStart = 0;   // the window the candidates' sample positions are relative to
    std::vector<PointData> m_candNext;
    // Extrema near the window's edges, while its candidates are built.
    std::vector<int> m_edge;
    size_t m_edgeLen = 0;
    // Maxima of the middle part still waiting for their next minimum.
    std::vector<int> m_pendingMax;

    // Detection state.
    PointData m_last;
    int m_cursor = 0;
    std::vector<PointData> m_tier[3];
};

#endif // NNWORKER_H
