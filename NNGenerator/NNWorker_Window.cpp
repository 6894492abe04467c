#include "NNWorker.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

// Windows of samples: reading and decoding the recording, and keeping in memory what the next
// window shares with the last one.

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
