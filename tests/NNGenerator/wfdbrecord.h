/*
 * Parses the header, the format 212 signal file and the MIT annotation file of an ECG record into
 * a WfdbRecord, then resamples its first signal into 256 Hz, 10-bit recorder counts. readHeader
 * must run first, because readSignal212 caps the frames it reads at the header's length and
 * toRecorder needs the header's frequency and gain. readAnnotations works on its own and appends
 * to beats. Each reader reports failure by returning false, and the open and header checks also
 * leave a message in error.
 */
#ifndef WFDBRECORD_H
#define WFDBRECORD_H

// A small reader for the two files of an annotated ECG record that the generator's tests need
// (format 212 signals and MIT annotations), and the conversion of its first signal into a raw
// recording at 256 Hz, 10 bits.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wfdb {

// Output rate of toRecorder: with a 360 Hz source, 3600 samples become 3600 * 256 / 360 = 2560.
const int kRate = 256;
// Output counts per millivolt, scaled against gain0, which is the source's own counts per
// millivolt.
const int kCountsPerMv = 200;

// A small reader for the two WFDB files we need: format 212 signals and MIT annotations.
struct WfdbRecord
{
    int signalCount = 0;
    double frequency = 0;
    // Frame count from the header; readSignal212 never reads more frames than this.
    qint64 length = 0;
    std::vector<int> signal0;
    // Counts per millivolt of signal 0; 200 stays when the header's gain does not parse or is not
    // positive.
    double gain0 = 200;
    std::vector<qint64> beats;  // annotation sample indices of beat labels
    QString error;
};

inline bool readHeader(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    QStringList lines;
    // Blank lines and lines starting with # are dropped, so lines[0] is the record line and
    // lines[1] is the first signal line.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    if (lines.size() < 2) {
        rec.error = QStringLiteral("short header");
        return false;
    }
    const QStringList first = lines[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList sig = lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The record line must give name, signal count, frequency and length, and the signal line must
    // give file name, format and gain; only format 212 is accepted.
    if (first.size() < 4 || sig.size() < 3 || sig[1] != QLatin1String("212")) {
        rec.error = QStringLiteral("unsupported header: ") + lines[0] + QLatin1String(" / ") + lines[1];
        return false;
    }
    rec.signalCount = first[1].toInt();
    rec.frequency = first[2].toDouble();
    rec.length = first[3].toLongLong();
    // "200", "200(1024)" or "200/mV": the gain is the leading number.
    const double gain = sig[2].section(QRegularExpression(QStringLiteral("[(/]")), 0, 0).toDouble();
    rec.gain0 = gain > 0 ? gain : 200.0;
    return rec.signalCount >= 1;
}

inline bool readSignal212(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const QByteArray data = f.readAll();
    // Each 3-byte group is one frame, so a short file gives fewer frames than the header's length.
    const qint64 frames = std::min<qint64>(rec.length, data.size() / 3);
    rec.signal0.resize(size_t(frames));
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    for (qint64 i = 0; i < frames; ++i) {
        // Takes the first 12-bit sample of the group: all of byte 0 plus the low nibble of byte 1.
        // The other sample packed in the group is not read.
        int a = p[3 * i] | ((p[3 * i + 1] & 0x0F) << 8);
        // Sign-extends the 12 bits: bytes FF 0F give 4095, which becomes -1.
        if (a & 0x800)
            a -= 0x1000;
        rec.signal0[size_t(i)] = a;
    }
    return true;
}

inline bool readAnnotations(const QString &path, WfdbRecord &rec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rec.error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const QByteArray data = f.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    const int n = data.size();
    // Little-endian 16-bit word; a read past the end gives 0.
    auto word = [&](int at) { return at + 1 < n ? int(p[at] | (p[at + 1] << 8)) : 0; };
    auto isBeat = [](int code) {
        return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 || code == 38
            || code == 41;
    };
    qint64 time = 0;
    int at = 0;
    // Each word holds a 6-bit code in its top bits and a 10-bit value below them; an all-zero word
    // ends the loop.
    while (at + 1 < n) {
        const int w = word(at);
        at += 2;
        const int code = w >> 10;
        const int low = w & 0x3FF;
        if (code == 0 && low == 0)
            break;
        // Code 59 carries a 32-bit time step in the next two words, high word first, and
        // sign-extended, so time can also move back.
        if (code == 59) {
            const qint64 high = word(at);
            const qint64 lowWord = word(at + 2);
            at += 4;
            qint64 interval = (high << 16) | lowWord;
            if (interval & 0x80000000LL)
                interval -= 0x100000000LL;
            time += interval;
        } else if (code >= 60 && code <= 62) {
            // number, subtype, channel: no time
        } else if (code == 63) {
            // Code 63 is followed by low bytes of data, padded to an even count, and these are
            // skipped.
            at += low + (low & 1);
        } else {
            // Any other code advances time by its 10-bit value; if it is a beat code, that
            // absolute time is recorded.
            time += low;
            if (isBeat(code))
                rec.beats.push_back(time);
        }
    }
    return true;
}

// Signal 0 at 256 Hz, 10 bits, 1 mV = 200 counts around the middle of the range.
inline std::vector<int> toRecorder(const WfdbRecord &rec)
{
    std::vector<int> sorted(rec.signal0);
    // The partial sort puts the median at the middle index, and that median becomes the baseline
    // mapped to 512.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double centre = sorted[sorted.size() / 2];
    const double scale = kCountsPerMv / rec.gain0;
    // Output length comes from the rate ratio and is truncated toward zero.
    const qint64 n = qint64(double(rec.signal0.size()) * kRate / rec.frequency);
    std::vector<int> out(size_t(std::max<qint64>(n, 0)));
    for (qint64 i = 0; i < n; ++i) {
        // Position in source samples: at 360 Hz, i = 1 gives 1.40625, so k = 1 and f = 0.40625 for
        // the linear interpolation.
        const double src = double(i) * rec.frequency / kRate;
        const qint64 k = qint64(src);
        const double f = src - double(k);
        const double a = rec.signal0[size_t(k)];
        // Past the last sample, the final value is repeated.
        const double b = size_t(k + 1) < rec.signal0.size() ? rec.signal0[size_t(k + 1)] : a;
        // With gain 200, a sample 200 counts (1 mV) above the median gives 712; results are then
        // clamped to 0..1023.
        const double v = 512.0 + (a + (b - a) * f - centre) * scale;
        out[size_t(i)] = std::min(1023, std::max(0, int(std::lround(v))));
    }
    return out;
}

} // namespace wfdb

#endif // WFDBRECORD_H
