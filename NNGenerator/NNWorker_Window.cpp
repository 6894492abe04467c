#include "NNWorker.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Windows of samples: reading and decoding the recording, and keeping in memory what the next
// window shares with the last one.

namespace {

// Decodes n samples: one byte each, or two bytes each holding ten bits (low byte first).
void decodeSamples(const unsigned char *__restrict src, qint64 n, int width, int *__restrict out)
{
    qint64 i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Eight or sixteen samples at a time; the same in every build type.
    const __m128i zero = _mm_setzero_si128();
    if (width == 1) {
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i lo = _mm_unpacklo_epi8(v, zero);
            const __m128i hi = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi16(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 4), _mm_unpackhi_epi16(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpacklo_epi16(hi, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 12), _mm_unpackhi_epi16(hi, zero));
        }
    } else {
        // A little-endian 16-bit lane is low | high << 8: its ten low bits are the sample.
        const __m128i tenBits = _mm_set1_epi16(0x03FF);
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i)), tenBits);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi16(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 4), _mm_unpackhi_epi16(v, zero));
        }
    }
#endif
    if (width == 1) {
        for (; i < n; ++i)
            out[i] = src[i];
    } else {
        for (; i < n; ++i)
            out[i] = src[2 * i] | ((src[2 * i + 1] & 3) << 8);
    }
}

} // namespace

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
        decodeSamples(reinterpret_cast<const unsigned char *>(m_raw.data()), n, w, dst + (at - from));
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
