/*
 * Builds a synthetic ECG from a list of beats, drawing each beat as five Gaussian bumps (P, Q, R,
 * S, T) around its R index. Optional noise, mains hum and baseline wander are added on top, then
 * flat stretches override the value and the result is clamped to the sample range. Beats may be
 * added in any order; sortBeats sorts them lazily before render or referenceBeats reads them.
 * Every term depends only on the absolute sample index, so writeBin can stream the recording in
 * chunks and get the same samples as one pass.
 */
#include "SynthEcg.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Wave shapes relative to the R peak, in 10-bit counts: offset (s), amplitude, width (s).
struct Wave
{
    // at is the offset from the R index in seconds, amp the height in counts of the 10-bit scale,
    // and sigma the Gaussian width in seconds.
    double at, amp, sigma;
    // Q, R and S have their offset and width scaled by the beat's widthScale and their amplitude
    // by its amp. P and T always keep their shape.
    bool qrs;
};
const Wave kWaves[] = {
    {-0.160, 20.0, 0.025, false},   // P
    {-0.025, -40.0, 0.008, true},   // Q
    {0.000, 300.0, 0.008, true},    // R
    {0.030, -80.0, 0.010, true},    // S
    {0.250, 80.0, 0.045, false},    // T
};
// render evaluates a beat only inside [r - before, r + after), where before and after are these
// spans converted to samples, so a wave's tail beyond them is cut off.
const double kSupportBefore = 0.27;
const double kSupportAfter = 0.44;

// Mixes a 64-bit value into a well-spread one. gaussianAt and writeBin's junk bits use it as a
// stateless hash of a sample index.
quint64 splitmix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

double uniform01(quint64 bits)
{
    // The shift keeps the top 53 bits, and adding 0.5 keeps the result strictly between 0 and 1,
    // so the log in gaussianAt never sees zero.
    return (double(bits >> 11) + 0.5) / 9007199254740992.0;
}

// A normal deviate that depends only on the seed and the sample index, so that chunked
// rendering gives the same samples as a single pass.
double gaussianAt(quint64 seed, qint64 index)
{
    // Two hashes come from the seed and the absolute index, the second derived from the first. The
    // Box–Muller step then turns them into one standard normal value.
    const quint64 a = splitmix(seed * 0x100000001B3ULL + quint64(index) * 2);
    const quint64 b = splitmix(a ^ 0xA5A5A5A5A5A5A5A5ULL);
    return std::sqrt(-2.0 * std::log(uniform01(a))) * std::cos(2.0 * M_PI * uniform01(b));
}

unsigned char bcd(int v)
{
    // Packs a value from 0 to 99 as two BCD digits, so 22 becomes 0x22.
    return static_cast<unsigned char>(((v / 10) << 4) | (v % 10));
}

} // namespace

SynthEcg::SynthEcg(int rateCode)
    : m_code(rateCode)
{
    // The low two bits pick the rate: 0 gives 128 Hz, 1 gives 256 Hz, and 2 or 3 give 512 Hz. For
    // example, code 10 has 10 & 3 = 2, giving 512 Hz.
    int power = rateCode & 3;
    if (power > 2)
        power = 2;
    m_rate = 128 << power;
    // Codes up to 3 give one-byte samples around 128 with waves scaled by a quarter. Higher codes
    // give two-byte samples around 512 at full scale.
    m_width = rateCode <= 3 ? 1 : 2;
    m_baseline = m_width == 1 ? 128 : 512;
    m_scale = m_width == 1 ? 0.25 : 1.0;
}

void SynthEcg::addBeat(qint64 r, double amp, double widthScale)
{
    // An out-of-order beat only clears m_sorted, and sorting waits for the next read. Duplicate
    // indices are kept, and their waves add.
    if (!m_beats.empty() && r < m_beats.back().r)
        m_sorted = false;
    m_beats.push_back({r, amp, widthScale});
}

qint64 SynthEcg::addRhythm(double fromSec, double toSec, double rrSeconds, double jitter, quint32 seed)
{
    // The fixed seed makes equal calls place equal beats.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    double t = fromSec;
    qint64 last = -1;
    // Beats are placed while t < toSec, so none lands at toSec. Each step is rrSeconds × (1 +
    // jitter·u) with u uniform in [-1, 1). If fromSec >= toSec, no beat is added and -1 is
    // returned.
    while (t < toSec) {
        last = qint64(std::llround(t * m_rate));
        addBeat(last);
        t += rrSeconds * (1.0 + jitter * dist(gen));
    }
    return last;
}

qint64 SynthEcg::addRamp(double fromSec, double toSec, double rr0, double rr1)
{
    double t = fromSec;
    qint64 last = -1;
    while (t < toSec) {
        last = qint64(std::llround(t * m_rate));
        addBeat(last);
        // The next interval uses the fraction of the span already covered. With a 0–10 s span, rr0
        // = 1.0 and rr1 = 0.5, a beat at 4 s gives f = 0.4, so the next beat comes 0.8 s later.
        const double f = (t - fromSec) / (toSec - fromSec);
        t += rr0 + (rr1 - rr0) * f;
    }
    return last;
}

void SynthEcg::removeBeatsBetween(qint64 from, qint64 to)
{
    // remove_if keeps the remaining beats in order, so m_sorted stays valid.
    m_beats.erase(std::remove_if(m_beats.begin(), m_beats.end(),
                                 [&](const Beat &b) { return b.r >= from && b.r < to; }),
                  m_beats.end());
}

void SynthEcg::addFlat(qint64 from, qint64 to, int value)
{
    // render checks flats in insertion order, so where stretches overlap the later one wins.
    m_flats.push_back({from, to, value});
}

// This is const so that the const readers can call it; m_beats and m_sorted are mutable for that
// reason. stable_sort keeps beats with equal indices in insertion order.
void SynthEcg::sortBeats() const
{
    if (!m_sorted) {
        std::stable_sort(m_beats.begin(), m_beats.end(), [](const Beat &a, const Beat &b) { return a.r < b.r; });
        m_sorted = true;
    }
}

void SynthEcg::render(qint64 from, qint64 n, int *out, bool withNoise) const
{
    sortBeats();
    // acc holds the summed waves for each window sample. A negative n gives an empty window.
    std::vector<double> acc(size_t(std::max<qint64>(n, 0)), 0.0);
    const qint64 before = qint64(kSupportBefore * m_rate) + 1;
    const qint64 after = qint64(kSupportAfter * m_rate) + 1;
    // Beats with r below from - after cannot reach the window. The loop stops at the first beat
    // whose support starts at or beyond from + n.
    auto it = std::lower_bound(m_beats.begin(), m_beats.end(), from - after,
                               [](const Beat &b, qint64 v) { return b.r < v; });
    for (; it != m_beats.end() && it->r - before < from + n; ++it) {
        const qint64 lo = std::max(from, it->r - before);
        const qint64 hi = std::min(from + n, it->r + after);
        for (const Wave &w : kWaves) {
            const double at = w.qrs ? w.at * it->widthScale : w.at;
            const double sigma = w.qrs ? w.sigma * it->widthScale : w.sigma;
            const double amp = (w.qrs ? w.amp * it->amp : w.amp) * m_scale;
            const double centre = double(it->r) + at * m_rate;
            const double s = sigma * m_rate;
            // Each wave is evaluated only within ±5 sigma, clipped to the beat's part of the
            // window. For example, R at 512 Hz has s = 4.096 samples and covers about 42 samples.
            const qint64 wlo = std::max(lo, qint64(std::floor(centre - 5.0 * s)));
            const qint64 whi = std::min(hi, qint64(std::ceil(centre + 5.0 * s)) + 1);
            for (qint64 i = wlo; i < whi; ++i) {
                const double x = (double(i) - centre) / s;
                // i - from lies in [0, n) because wlo ≥ lo ≥ from and whi ≤ hi ≤ from + n.
                acc[size_t(i - from)] += amp * std::exp(-0.5 * x * x);
            }
        }
    }
    const int maxv = maxValue();
    for (qint64 i = 0; i < n; ++i) {
        const qint64 k = from + i;
        double v = m_baseline + acc[size_t(i)];
        if (withNoise) {
            // Noise, hum and wander are functions of the absolute index k, which is why chunked
            // rendering matches a single pass.
            const double t = double(k) / m_rate;
            if (m_noise > 0.0)
                v += m_noise * m_scale * gaussianAt(m_seed, k);
            if (m_mainsAmp != 0.0)
                v += m_mainsAmp * m_scale * std::sin(2.0 * M_PI * m_mainsHz * t);
            if (m_wanderAmp != 0.0)
                v += m_wanderAmp * m_scale * std::sin(2.0 * M_PI * m_wanderHz * t);
        }
        int q = int(std::lround(v));
        // A flat stretch replaces the rounded value rather than adding to it. Its value is still
        // clamped to 0..maxValue afterwards.
        for (const Flat &f : m_flats) {
            if (k >= f.from && k < f.to)
                q = f.value;
        }
        out[i] = std::min(std::max(q, 0), maxv);
    }
}

std::vector<qint64> SynthEcg::referenceBeats() const
{
    sortBeats();
    std::vector<qint64> refs;
    // w is 20 ms in samples: 10 at 512 Hz (10.24 truncated) and 2 at 128 Hz.
    const qint64 w = qint64(0.020 * m_rate);
    std::vector<int> buf(size_t(2 * w + 1));
    for (const Beat &b : m_beats) {
        bool flat = false;
        for (const Flat &f : m_flats) {
            if (b.r + w >= f.from && b.r - w < f.to)
                flat = true;
        }
        // A beat is skipped if its ±w window touches a flat stretch or leaves [0, m_length).
        if (flat || b.r - w < 0 || b.r + w >= m_length)
            continue;
        render(b.r - w, 2 * w + 1, buf.data(), false);
        // The window is rendered without noise, so only baseline and waves decide. max_element
        // returns the first of equal maxima, so a tie goes to the earliest sample.
        const auto best = std::max_element(buf.begin(), buf.end());
        refs.push_back(b.r - w + (best - buf.begin()));
    }
    return refs;
}

QByteArray SynthEcg::header(int rateCode)
{
    // All bytes stay zero except those set below. Byte 0 is a fixed marker, bytes 2–8 and 12–15
    // are fixed BCD fields, byte 9 is the rate code, and bytes 16–23 hold the id.
    QByteArray h(64, '\0');
    h[0] = char(0xD1);
    const int start[7] = {20, 20, 1, 1, 22, 0, 0};
    for (int i = 0; i < 7; ++i)
        h[2 + i] = char(bcd(start[i]));
    h[9] = char(rateCode);
    const int recorder[4] = {20, 16, 1, 1};
    for (int i = 0; i < 4; ++i)
        h[12 + i] = char(bcd(recorder[i]));
    const QByteArray id("SYN00001");
    for (int i = 0; i < id.size(); ++i)
        h[16 + i] = id[i];
    // Byte 63 is the XOR of bytes 0–62, so the XOR over all 64 bytes is zero.
    unsigned char x = 0;
    for (int i = 0; i < 63; ++i)
        x ^= static_cast<unsigned char>(h[i]);
    h[63] = char(x);
    return h;
}

bool SynthEcg::writeBin(const QString &path, QString *error) const
{
    QFile f(path);
    auto failed = [&]() {
        if (error)
            *error = f.errorString();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed();
    const QByteArray head = header(m_code);
    if (f.write(head) != head.size())
        return failed();
    // Each pass holds one buffer of 1 << 20 ints and at most 2 MiB of bytes, however long the
    // recording is.
    const qint64 chunk = 1 << 20;
    std::vector<int> samples(static_cast<size_t>(chunk));
    QByteArray bytes;
    for (qint64 from = 0; from < m_length; from += chunk) {
        const qint64 n = std::min(chunk, m_length - from);
        render(from, n, samples.data());
        bytes.resize(int(n * m_width));
        for (qint64 i = 0; i < n; ++i) {
            const int v = samples[size_t(i)];
            if (m_width == 1) {
                bytes[int(i)] = char(v);
            } else {
                // Two-byte samples are little-endian: 700 is written as 0xBC followed by 0x02.
                int high = v >> 8;
                if (m_junk)
                    high |= int(splitmix(quint64(from + i)) & 0xFC);
                bytes[int(2 * i)] = char(v & 0xFF);
                bytes[int(2 * i + 1)] = char(high);
            }
        }
        if (f.write(bytes) != bytes.size())
            return failed();
    }
    // For two-byte codes, this byte makes the data length odd.
    if (m_trailing && f.write("\x01", 1) != 1)
        return failed();
    // The last buffered bytes reach the disk here; a full disk shows only now.
    if (!f.flush())
        return failed();
    f.close();
    // close() can itself fail, so the error is checked again after it.
    if (f.error() != QFile::NoError)
        return failed();
    return true;
}

// Samples are written exactly as given, without clamping: two little-endian bytes for codes above
// 3, otherwise one truncated byte. The whole file is built in memory, and no error text is
// reported.
bool SynthEcg::writeSamples(const QString &path, int rateCode, const std::vector<int> &samples, bool trailingByte)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes = header(rateCode);
    const bool wide = rateCode > 3;
    for (int v : samples) {
        if (wide) {
            bytes.append(char(v & 0xFF));
            bytes.append(char(v >> 8));
        } else {
            bytes.append(char(v));
        }
    }
    if (trailingByte)
        bytes.append('\x01');
    if (f.write(bytes) != bytes.size() || !f.flush())
        return false;
    f.close();
    return f.error() == QFile::NoError;
}
