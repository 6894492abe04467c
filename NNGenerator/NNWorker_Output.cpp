#include "NNWorker.h"

#include <QDebug>
#include <QSaveFile>

// The lines of the NN-interval file and the coverage they add up to.

namespace {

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
