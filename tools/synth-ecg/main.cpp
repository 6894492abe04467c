// synth-ecg: writes a synthetic raw recording with a regular rhythm and, on request, noise,
// mains hum, flat stretches and a stray trailing byte; --beats writes the true beat positions.
//   synth-ecg OUT.bin [--code N] [--seconds S] [--bpm B] [--jitter F] [--noise SIGMA]
//                     [--mains AMPLITUDE] [--flat FROM_S:TO_S:VALUE]... [--odd] [--beats FILE]
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace {

// Holds one --flat stretch in seconds. It is converted to sample indices only once the rate is
// known from the code.
struct FlatArg
{
    double fromSec, toSec;
    int value;
};

bool parseFlat(const QString &text, FlatArg &flat)
{
    // Requires exactly three colon-separated fields: "10:12.5:0" means 10 s to 12.5 s held at 0.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    bool okFrom = false, okTo = false, okValue = false;
    flat = {parts[0].toDouble(&okFrom), parts[1].toDouble(&okTo), parts[2].toInt(&okValue)};
    // If any field fails to parse, the option fails, even though flat has already been
    // overwritten.
    return okFrom && okTo && okValue;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString out, beatsFile;
    // The default code 10 gives 512 Hz two-byte samples.
    int code = 10;
    double seconds = 600, bpm = 70, jitter = 0.03, noise = 0, mains = 0;
    bool odd = false;
    bool ok = true;         // every value read so far is a number of the right kind
    std::vector<FlatArg> flats;
    for (int i = 0; i < args.size() && ok; ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--code") { code = v.toInt(&ok); ++i; }
        else if (a == "--seconds") { seconds = v.toDouble(&ok); ++i; }
        else if (a == "--bpm") { bpm = v.toDouble(&ok); ++i; }
        else if (a == "--jitter") { jitter = v.toDouble(&ok); ++i; }
        else if (a == "--noise") { noise = v.toDouble(&ok); ++i; }
        else if (a == "--beats") { beatsFile = v; ok = !v.isEmpty(); ++i; }
        else if (a == "--mains") { mains = v.toDouble(&ok); ++i; }
        else if (a == "--flat") { flats.push_back({}); ok = parseFlat(v, flats.back()); ++i; }
        else if (a == "--odd") { odd = true; }
        else if (a.startsWith(QLatin1String("-")) || !out.isEmpty()) { ok = false; }  // unknown option or a second name
        else out = a;
    }
    QTextStream err(stderr);
    // seconds must exceed 1 because the rhythm runs from 0.5 s to seconds - 0.5.
    if (!ok || out.isEmpty() || bpm <= 0 || seconds <= 1) {
        err << "usage: synth-ecg OUT.bin [--code N] [--seconds S] [--bpm B] [--jitter F] [--noise SIGMA]\n"
               "                 [--mains AMPLITUDE] [--flat FROM_S:TO_S:VALUE]... [--odd] [--beats FILE]\n";
        return 2;
    }
    SynthEcg ecg(code);
    ecg.setSeconds(seconds);
    // The interval is 60 / bpm: 70 bpm gives about 0.857 s. The default seed makes repeated runs
    // place the same beats.
    ecg.addRhythm(0.5, seconds - 0.5, 60.0 / bpm, jitter);
    ecg.setNoise(noise);
    ecg.setMains(mains);
    ecg.setTrailingByte(odd);
    for (const FlatArg &f : flats)
        ecg.addFlat(qint64(f.fromSec * ecg.rate()), qint64(f.toSec * ecg.rate()), f.value);
    QString error;
    if (!ecg.writeBin(out, &error)) {
        err << "cannot write " << out << ": " << error << "\n";
        return 1;
    }
    // The beats file is written only after the recording succeeds. It lists referenceBeats, so
    // beats inside flat stretches are left out.
    if (!beatsFile.isEmpty()) {
        QFile f(beatsFile);
        bool written = f.open(QIODevice::WriteOnly | QIODevice::Text);
        if (written) {
            QTextStream ts(&f);
            for (qint64 r : ecg.referenceBeats())
                ts << r << "\n";
            ts.flush();
            // Stream status, flush and close are each checked, since any of them can report a
            // failed write.
            written = ts.status() == QTextStream::Ok && f.flush();
            f.close();
            written = written && f.error() == QFile::NoError;
        }
        if (!written) {
            err << "cannot write " << beatsFile << ": " << f.errorString() << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << "wrote " << out << ": " << ecg.length() << " samples at " << ecg.rate()
                        << " Hz, " << ecg.beats().size() << " beats\n";
    return 0;
}
