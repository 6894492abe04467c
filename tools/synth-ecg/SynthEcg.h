#ifndef SYNTHECG_H
#define SYNTHECG_H

#include <QString>

#include <vector>

// Writes synthetic raw recordings (.bin: 64-byte header, then the samples) with known beat
// positions, for the generator's tests and benchmark. Rendering is streamed in chunks, so a
// 24-hour recording never sits in memory.
class SynthEcg
{
public:
    struct Beat
    {
        qint64 r;           // intended R peak (sample index)
        double amp;         // scale of the QRS complex (1 = normal)
        double widthScale;  // scale of the QRS duration (1 = normal, 2.5 = wide ectopic)
    };

    // rateCode: the header's byte 9 (0-2 8-bit, 4-6 and 8-10 10-bit; 128/256/512 Hz).
    explicit SynthEcg(int rateCode);

    int rateCode() const { return m_code; }
    int rate() const { return m_rate; }
    int width() const { return m_width; }
    int maxValue() const { return m_width == 1 ? 255 : 1023; }
    int baseline() const { return m_baseline; }

    void setLength(qint64 samples) { m_length = samples; }
    void setSeconds(double seconds) { m_length = qint64(seconds * m_rate); }
    qint64 length() const { return m_length; }

    void setBaseline(int value) { m_baseline = value; }
    void addBeat(qint64 r, double amp = 1.0, double widthScale = 1.0);
    // Beats every rrSeconds from fromSec (first beat at fromSec) up to toSec, each interval
    // varied at random by up to +-jitter (a fraction of rrSeconds). Returns the last beat.
    qint64 addRhythm(double fromSec, double toSec, double rrSeconds, double jitter = 0.0, quint32 seed = 1);
    // Beats whose interval goes linearly from rr0 to rr1 seconds between fromSec and toSec.
    qint64 addRamp(double fromSec, double toSec, double rr0, double rr1);
    void removeBeatsBetween(qint64 from, qint64 to);
    // A stretch held at one value (lead off, flat line, clipping); beats inside are lost.
    void addFlat(qint64 from, qint64 to, int value);
    void setNoise(double sigma, quint64 seed = 7) { m_noise = sigma; m_seed = seed; }
    void setMains(double amplitude, double hz = 50.0) { m_mainsAmp = amplitude; m_mainsHz = hz; }
    void setWander(double amplitude, double hz = 0.3) { m_wanderAmp = amplitude; m_wanderHz = hz; }
    // Random bits above the ten sample bits of two-byte samples (they must be ignored).
    void setJunkHighBits(bool on) { m_junk = on; }
    // One stray byte after the last whole sample.
    void setTrailingByte(bool on) { m_trailing = on; }

    const std::vector<Beat> &beats() const { return m_beats; }
    // Where each beat's peak really lies (largest noise-free sample within 20 ms of its R),
    // beats in flat stretches left out. Sorted.
    std::vector<qint64> referenceBeats() const;

    // Samples [from, from + n) as written (noise and flat stretches included).
    void render(qint64 from, qint64 n, int *out, bool withNoise = true) const;
    bool writeBin(const QString &path, QString *error = nullptr) const;

    // A 64-byte header as the recorder writes it, with the given rate code.
    static QByteArray header(int rateCode);
    // Writes hand-made samples as a recording.
    static bool writeSamples(const QString &path, int rateCode, const std::vector<int> &samples,
                             bool trailingByte = false);

private:
    struct Flat
    {
        qint64 from, to;
        int value;
    };
    void sortBeats() const;

    int m_code;
    int m_rate;
    int m_width;
    int m_baseline;
    double m_scale;
    qint64 m_length = 0;
    mutable std::vector<Beat> m_beats;
    mutable bool m_sorted = true;
    std::vector<Flat> m_flats;
    double m_noise = 0.0;
    quint64 m_seed = 7;
    double m_mainsAmp = 0.0, m_mainsHz = 50.0;
    double m_wanderAmp = 0.0, m_wanderHz = 0.3;
    bool m_junk = false;
    bool m_trailing = false;
};

#endif // SYNTHECG_H
