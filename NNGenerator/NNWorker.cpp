#include "NNWorker.h"

#include "Quillon.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

inline int absi(int v) { return v < 0 ? -v : v; }
inline long absl(long v) { return v < 0 ? -v : v; }

struct ChainHypothesis
{
    bool present = false;
    bool done = false;
    PointData beat;
    std::vector<PointData> thirds;
};

// The drop a candidate of tier 0, 1 or 2 must reach: |T1|, |T2| or |T3|.
inline int tierThreshold(const NNParams &p, int tier)
{
    const int thresholds[3] = {p.T1, p.T2, p.T3};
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

// Writes the decimal digits of v and returns the end.
inline char *putUnsigned(char *p, quint64 v)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// Writes num / rate seconds with four decimals, exactly as "%.4f" writes the double num / rate.
// The rates are 128, 256 and 512: that double is the quotient itself, and printf rounds a
// double's exact value to the nearest four-decimal number, a tie to the even one. The same
// rounding on the exact fraction gives the same digits.
inline char *putSeconds(char *p, qint64 num, int rate)
{
    const quint64 r = quint64(rate);
    const bool negative = num < 0;
    const quint64 a = negative ? quint64(0) - quint64(num) : quint64(num);
    quint64 whole = a / r;
    const quint64 scaled = (a % r) * 10000u;
    quint64 frac = scaled / r;
    const quint64 rest = scaled % r;
    if (2 * rest > r || (2 * rest == r && (frac & 1u)))
        ++frac;
    if (frac == 10000) {
        frac = 0;
        ++whole;
    }
    if (negative)
        *p++ = '-';
    p = putUnsigned(p, whole);
    *p++ = '.';
    p[0] = char('0' + frac / 1000);
    p[1] = char('0' + frac / 100 % 10);
    p[2] = char('0' + frac / 10 % 10);
    p[3] = char('0' + frac % 10);
    return p + 4;
}

} // namespace

bool NNParams::fromRateCode(int code, int mode, NNParams &out)
{
    int width = 0;
    int bits = 0;
    int power = 0;
    if (code >= 0 && code <= 2) {
        width = 1;
        bits = 8;
        power = code;
    } else if (code >= 4 && code <= 6) {
        width = 2;
        bits = 10;
        power = code - 4;
    } else if (code >= 8 && code <= 10) {
        width = 2;
        bits = 10;
        power = code - 8;
    } else {
        return false;
    }
    NNParams p;
    p.mode = mode;
    p.width = width;
    p.bits = bits;
    p.rate = int(std::pow(2.0, power) * 128.0);
    const int d = 1 << (10 - bits);
    p.T1 = -110 / d;
    p.T2 = p.T1 / 2;
    p.T3 = p.T1 / 4;
    const bool m1 = (mode == 1);
    auto lim = [&](int k) { return k * p.rate / 128; };
    p.tier1Min = lim(m1 ? 64 : 43);
    p.tier1Max = lim(m1 ? 171 : 128);
    p.tier2Min = lim(m1 ? 55 : 40);
    p.tier2Max = lim(m1 ? 192 : 154);
    p.tier3Min = lim(33);
    p.tier3Max = lim(m1 ? 219 : 171);
    p.peakWidth = lim(16);
    out = p;
    return true;
}

NNWorker::NNWorker(QObject *parent)
    : QObject(parent)
{
}

NNWorker::~NNWorker()
{
    release();
}

// ---------------------------------------------------------------------------------------
// Set-up and output

int NNWorker::initGenerate(const QString &strFileName, int nDataType)
{
    if (strFileName.isEmpty())
        return Quillon::ResultEmptyPath;
    const QFileInfo info(strFileName);
    // A folder is not a recording (and would open for reading on some systems).
    if (!info.exists() || !info.isFile())
        return Quillon::ResultNoSuchFile;
    if (nDataType != 1 && nDataType != 2)
        return Quillon::ResultBadDataType;

    QFile probe(strFileName);
    if (!probe.open(QIODevice::ReadOnly))
        return Quillon::ResultCannotOpen;
    const qint64 size = probe.size();
    if (size < kHeaderSize)
        return Quillon::ResultTooShort;
    char code = 0;
    if (!probe.seek(9) || probe.read(&code, 1) != 1)
        return Quillon::ResultCannotOpen;
    probe.close();

    // An unknown code gives no rate and no width: refuse before anything is written.
    if (!NNParams::fromRateCode(static_cast<unsigned char>(code), nDataType, m_p)) {
        qDebug() << "NNWorker::initGenerate unknown rate code" << static_cast<unsigned char>(code);
        return Quillon::ResultUnknownRateCode;
    }

    m_sampleCount = (size - kHeaderSize) / m_p.width;

    if (!openOutputFile(strFileName))
        return Quillon::ResultCannotMakeOutput;

    m_in.setFileName(strFileName);
    // Windows are read in whole blocks straight into our buffer.
    if (!m_in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_out->cancelWriting();
        delete m_out;
        m_out = nullptr;
        return Quillon::ResultCannotReopen;
    }
    m_readError = false;
    m_writeError = false;
    m_coveredSamples = 0;
    m_outBuf.resize(1 << 16);
    m_outLen = 0;
    m_n = 0;
    forgetWindow();
    return 0;
}

bool NNWorker::openOutputFile(const QString &strFileName)
{
    if (!QDir().exists(strFileName))
        return false;
    const QFileInfo info(strFileName);
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;
    const QStringList parts = name.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return false;
    const QString out = info.path() + QLatin1Char('/') + parts.first() + QStringLiteral(".nn");

    const QFileInfo outInfo(out);
    if (outInfo.exists()) {
        // Never overwrite the recording itself (an .nn file handed in as the recording).
        if (outInfo.canonicalFilePath() == info.canonicalFilePath()) {
            qDebug() << "NNWorker::openOutputFile output would replace the recording" << out;
            return false;
        }
        if (!outInfo.isFile())
            return false;
    }

    // The new file is written beside the old one and takes its place only when complete,
    // so a failed run keeps the previous file and parallel runs never share one file.
    QSaveFile *file = new QSaveFile(out);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        delete file;
        return false;
    }
    m_out = file;
    m_outPath = out;
    return true;
}

int NNWorker::finishGenerate()
{
    if (!m_readError && !m_writeError)
        flushOutput();
    int code = Quillon::ResultDone;
    if (m_readError)
        code = Quillon::ResultReadFailed;
    else if (m_writeError)
        code = Quillon::ResultWriteFailed;

    if (m_out) {
        if (code == Quillon::ResultDone) {
            // Flush first and check it: a failure in the flush that commit() does itself
            // is not reported by it, and would leave a cut file in place.
            if (!m_out->flush() || m_out->error() != QFileDevice::NoError) {
                qDebug() << "NNWorker::finishGenerate cannot write" << m_outPath << m_out->errorString();
                m_out->cancelWriting();
                code = Quillon::ResultWriteFailed;
            } else if (!m_out->commit()) {
                qDebug() << "NNWorker::finishGenerate cannot complete" << m_outPath << m_out->errorString();
                code = Quillon::ResultWriteFailed;
            }
        } else {
            m_out->cancelWriting();
        }
        delete m_out;
        m_out = nullptr;
    }
    release();
    return code;
}

void NNWorker::release()
{
    if (m_out) {
        m_out->cancelWriting();
        delete m_out;
        m_out = nullptr;
    }
    m_in.close();
    std::vector<char>().swap(m_raw);
    std::vector<int>().swap(m_buf);
    m_s = nullptr;
    m_n = 0;
    std::vector<int>().swap(m_edge);
    std::vector<PointData>().swap(m_candNext);
    std::vector<char>().swap(m_outBuf);
    m_outLen = 0;
    forgetWindow();
    std::vector<PointData>().swap(m_cand);
    std::vector<int>().swap(m_scratch);
    for (auto &t : m_tier)
        std::vector<PointData>().swap(t);
}

float NNWorker::coverage() const
{
    if (m_sampleCount <= 0)
        return 0.0f;
    return float(double(m_coveredSamples) / double(m_sampleCount));
}

int NNWorker::formatLine(char *buf, int size, qint64 totalIndex, qint64 intervalSamples, int value, int rate)
{
    if (size < kLineMax || rate <= 0)
        return 0;
    char *p = putSeconds(buf, totalIndex, rate);
    *p++ = ' ';
    p = putSeconds(p, intervalSamples, rate);
    *p++ = ' ';
    if (value < 0) {
        *p++ = '-';
        p = putUnsigned(p, quint64(0) - quint64(qint64(value)));
    } else {
        p = putUnsigned(p, quint64(value));
    }
    *p++ = '\n';
    return int(p - buf);
}

bool NNWorker::countsTowardCoverage(qint64 intervalSamples, int rate)
{
    const double interval = double(intervalSamples) / double(rate);
    return interval > 0.3 && float(interval) < 2.0f;
}

bool NNWorker::writeBeat(qint64 totalIndex, qint64 intervalSamples, int value)
{
    // Lines are gathered and written in large blocks; the text is the same.
    if (m_outBuf.size() - m_outLen < size_t(kLineMax) && !flushOutput())
        return false;
    m_outLen += size_t(formatLine(m_outBuf.data() + m_outLen, kLineMax, totalIndex, intervalSamples, value, m_p.rate));
    if (countsTowardCoverage(intervalSamples, m_p.rate))
        m_coveredSamples += intervalSamples;
    return true;
}

bool NNWorker::flushOutput()
{
    if (m_outLen == 0)
        return !m_writeError;
    if (!m_out || m_out->write(m_outBuf.data(), qint64(m_outLen)) != qint64(m_outLen)) {
        m_writeError = true;
        m_outLen = 0;
        qDebug() << "NNWorker::writeBeat write failed" << m_outPath;
        return false;
    }
    m_outLen = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// Windows

bool NNWorker::readRange(qint64 from, qint64 to, int *dst)
{
    // Read in blocks of a fixed size and decode each straight into the window.
    const int w = m_p.width;
    constexpr qint64 kBlockSamples = 1 << 15;
    if (m_raw.size() < size_t(kBlockSamples * w))
        m_raw.resize(size_t(kBlockSamples * w));
    if (!m_in.seek(kHeaderSize + from * w))
        return false;
    for (qint64 at = from; at < to;) {
        const qint64 n = std::min(kBlockSamples, to - at);
        const qint64 bytes = n * w;
        qint64 got = 0;
        while (got < bytes) {
            const qint64 r = m_in.read(m_raw.data() + got, bytes - got);
            if (r <= 0)
                break;
            got += r;
        }
        // The size was measured at set-up: fewer bytes now means the file was cut or failed.
        if (got != bytes)
            return false;
        const unsigned char *__restrict src = reinterpret_cast<const unsigned char *>(m_raw.data());
        int *__restrict out = dst + (at - from);
        if (w == 1) {
            for (qint64 i = 0; i < n; ++i)
                out[i] = src[i];
        } else {
            for (qint64 i = 0; i < n; ++i)
                out[i] = src[2 * i] | ((src[2 * i + 1] & 3) << 8);
        }
        at += n;
    }
    return true;
}

bool NNWorker::fillWindow(qint64 first, qint64 n)
{
    const qint64 room = std::max<qint64>(n / 8, 64);
    const qint64 end = first + n;
    const bool overlaps = m_validFrom < m_validTo && first < m_validTo && end > m_validFrom;
    if (!overlaps || first < m_bufStart || end - m_bufStart > qint64(m_buf.size())) {
        // Place the window `room` samples into the buffer, keeping what it shares with the
        // samples in memory.
        const qint64 start = first - room;
        if (m_buf.size() < size_t(room + n))
            m_buf.resize(size_t(room + n));
        if (overlaps) {
            const qint64 keepFrom = std::max(first, m_validFrom);
            const qint64 keepTo = std::min(end, m_validTo);
            std::memmove(m_buf.data() + (keepFrom - start), m_buf.data() + (keepFrom - m_bufStart),
                         size_t(keepTo - keepFrom) * sizeof(int));
            m_validFrom = keepFrom;
            m_validTo = keepTo;
        } else {
            m_validFrom = m_validTo = first;
        }
        m_bufStart = start;
    }
    if (first < m_validFrom) {
        if (!readRange(first, m_validFrom, m_buf.data() + (first - m_bufStart)))
            return false;
        m_validFrom = first;
    }
    if (end > m_validTo) {
        if (!readRange(m_validTo, end, m_buf.data() + (m_validTo - m_bufStart)))
            return false;
        m_validTo = end;
    }
    m_s = m_buf.data() + (first - m_bufStart);
    m_n = n;
    return true;
}

bool NNWorker::loadWindow(qint64 firstSample, qint64 count)
{
    m_cand.clear();
    if (firstSample < 0)
        firstSample = 0;
    for (;;) {
        if (firstSample >= m_sampleCount || count <= 0) {
            m_n = 0;
            return false;
        }
        const qint64 n = std::min(count, m_sampleCount - firstSample);
        const bool lastWindow = (firstSample + count >= m_sampleCount);
        if (!fillWindow(firstSample, n)) {
            m_readError = true;
            m_n = 0;
            forgetWindow();
            qDebug() << "NNWorker::loadWindow read failed at sample" << firstSample << m_in.errorString();
            return false;
        }
        m_winStart = firstSample;
        buildCandidates();
        if (!m_cand.empty())
            return true;
        if (lastWindow)
            return false;
        firstSample += count;
    }
}

void NNWorker::forgetWindow()
{
    m_validFrom = m_validTo = 0;
    m_midFrom = m_midTo = -1;
    m_midBegin = m_midEnd = 0;
}

bool NNWorker::load(qint64 firstSample)
{
    return loadWindow(firstSample, qint64(kWindowSeconds) * m_p.rate);
}

bool NNWorker::readOn(qint64 from, const char *atEnd, const char *readFailed)
{
    // One sample left or none: nothing more to follow.
    if (from >= m_sampleCount - 1) {
        qDebug("%s", atEnd);
        return false;
    }
    if (!load(from)) {
        qDebug("%s", readFailed);
        return false;
    }
    return true;
}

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

// ---------------------------------------------------------------------------------------
// Candidates of a window, reusing those of the window before where they overlap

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
    // One pass over the samples between the two minima: each block's extrema are gathered
    // without branches, then each maximum is judged against the minima on either side.
    const int *s = m_s;
    const qint64 first = m_winStart;
    const int t3 = absi(m_p.T3);
    int lastMin = a;
    int pending[2048];
    int np = 0;
    auto judge = [&](int m, int nextMin) {
        const int nextDiff = s[nextMin] - s[m];
        const int prevDiff = s[lastMin] - s[m];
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
        c.setPrevMinIndex(lastMin);
        c.setPrevMinValueDiff(prevDiff);
        c.setPrevMinIndexDiff(lastMin - m);
        out.push_back(c);
    };
    int ext[1024];
    signed char marks[1024];
    for (int v0 = a + 1; v0 < b; v0 += 1024) {
        const int n = std::min(1024, b - v0);
        markBlock(s + v0, n, marks);
        int e = 0;
        for (int j = 0; j < n; ++j) {
            ext[e] = marks[j] > 0 ? v0 + j : ~(v0 + j);
            e += marks[j] != 0;
        }
        for (int k = 0; k < e; ++k) {
            const int x = ext[k];
            if (x >= 0) {
                pending[np++] = x;
                continue;
            }
            const int m = ~x;
            if (!m_pendingOverflow.empty()) {
                for (int earlier : m_pendingOverflow)
                    judge(earlier, m);
                m_pendingOverflow.clear();
            }
            for (int p = 0; p < np; ++p)
                judge(pending[p], m);
            np = 0;
            lastMin = m;
        }
        if (np > 1024) {
            // Maxima without a minimum for this long: keep the list bounded (maxima and minima
            // alternate on real and synthetic signals alike, so this is only a safeguard).
            m_pendingOverflow.insert(m_pendingOverflow.end(), pending, pending + np);
            np = 0;
        }
    }
    if (!m_pendingOverflow.empty()) {
        for (int m : m_pendingOverflow)
            judge(m, b);
        m_pendingOverflow.clear();
    }
    for (int p = 0; p < np; ++p)
        judge(pending[p], b);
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

void NNWorker::clearTiers()
{
    for (auto &t : m_tier)
        t.clear();
}

// ---------------------------------------------------------------------------------------
// Beat choice

int NNWorker::chooseNextBeat(const std::vector<PointData> &list, int tier, const PointData &last,
                             const NNParams &p)
{
    const int n = tierThreshold(p, tier);
    const int riseMin = absi(p.T1 / 8);
    const long r = last.getNextMinIndexDiff();
    const long w1lo = long(0.7 * r), w1hi = long(1.3 * r);
    const long w2lo = long(0.55 * r), w2hi = long(1.45 * r);
    const long w3lo = long(0.5 * r), w3hi = long(1.5 * r);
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
    for (int k = 1; k <= 12 && taken < 0; ++k) {
        if (count[k] > 3)
            taken = best[k];
        else if (count[k] > 0)
            taken = first[k];
    }
    if (taken < 0) {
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

// ---------------------------------------------------------------------------------------
// Chain start

bool NNWorker::startChain(int startPos)
{
    if (m_cand.empty() || startPos < 0 || startPos >= candCount()) {
        qDebug("nnInitNewNew over 01");
        return false;
    }
    m_cursor = startPos;
    const NNParams &p = m_p;
    const int t1 = absi(p.T1), t2 = absi(p.T2), t3 = absi(p.T3);
    const int riseMin = absi(p.T1 / 8);
    const qint64 span = p.mode == 2 ? p.rate : qint64(1.35 * p.rate);
    auto narrow = [&](const PointData &c) {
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
        const int at = findPos(spanEnd);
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
                if (total > startTotal + p.tier3Min && dn >= t3)
                    firstBeats.push_back(c);
                ++L;
                continue;
            }
            spanEnd = total;
            if (firstBeats.empty()) {
                startTotal = total;
                continue;  // the same candidate opens the next span
            }
            size_t bi = 0;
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
                if (y < 0 || hyp[k].beat.getTotalIndex() < hyp[y].beat.getTotalIndex())
                    y = k;
            }
            if (y < 0) {
                if (!restartFromSpanEnd(L, "nnInitNewNew parse bin fail 04"))
                    return false;
                continue;
            }
            const qint64 yTotal = hyp[y].beat.getTotalIndex();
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
        if (!allDone) {
            ++L;
            continue;
        }
        int chosen = -1;
        PointData third;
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
        m_last.setNextMinIndexDiff((third.getTotalIndex() - first.getTotalIndex()) / 2);

        int tp;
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

// ---------------------------------------------------------------------------------------
// Detection

void NNWorker::runDetection()
{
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
    const int t1 = absi(p.T1), t2 = absi(p.T2), t3 = absi(p.T3);

    for (;;) {
        // Where the search goes on after a chain start.
        qint64 t;
        if (m_cursor < candCount()) {
            t = m_cand[size_t(m_cursor)].getTotalIndex();
        } else {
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
                if (h >= p.tier1Min && h <= p.tier1Max && (dn >= t1 || dp >= t1))
                    m_tier[0].push_back(c);
                if (h >= p.tier2Min && h <= p.tier2Max && (dn >= t2 || dp >= t2))
                    m_tier[1].push_back(c);
                if (h >= p.tier3Min && h <= p.tier3Max && (dn >= t3 || dp >= t3))
                    m_tier[2].push_back(c);
                if (h > p.tier3Max)
                    break;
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
            if (interval > qint64(1.5 * m_last.getNextMinIndexDiff())) {
                // Too far after the last beat: start anew right behind it.
                int start;
                int lp;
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
            m_last.setNextMinIndexDiff(long(interval));

            clearTiers();
            int cp;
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
        if (!restarted) {
            qDebug("generate over 17");
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------

void NNWorker::slot_generateNNFile(QString strUniquedId, QString strFileName, int nDataType)
{
    m_outPath.clear();
    m_last.clearData();
    const int setup = initGenerate(strFileName, nDataType);
    if (setup != 0) {
        release();
        const QString path = setup == Quillon::ResultCannotReopen ? m_outPath : QString();
        qDebug() << "NNWorker::slot_generateNNFile set-up failed" << setup << strFileName;
        emit signal_finished(strUniquedId, path, setup, 0.0f);
        return;
    }
    runDetection();
    const int code = finishGenerate();
    const float cov = code == Quillon::ResultDone ? coverage() : 0.0f;
    emit signal_finished(strUniquedId, m_outPath, code, cov);
}
