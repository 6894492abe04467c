// synth-ecg: writes a synthetic raw recording with a regular rhythm and, on request, noise,
// mains hum, flat stretches and a stray trailing byte; --beats writes the true beat positions.
//   synth-ecg OUT.bin [--code N] [--seconds S] [--bpm B] [--jitter F] [--noise SIGMA]
//                     [--mains AMPLITUDE] [--flat FROM_S:TO_S:VALUE]... [--odd] [--beats FILE]
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString out, beatsFile;
    int code = 10;
    double seconds = 600, bpm = 70, jitter = 0.03, noise = 0, mains = 0;
    bool odd = false;
    QStringList flats;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--code") { code = v.toInt(); ++i; }
        else if (a == "--seconds") { seconds = v.toDouble(); ++i; }
        else if (a == "--bpm") { bpm = v.toDouble(); ++i; }
        else if (a == "--jitter") { jitter = v.toDouble(); ++i; }
        else if (a == "--noise") { noise = v.toDouble(); ++i; }
        else if (a == "--beats") { beatsFile = v; ++i; }
        else if (a == "--mains") { mains = v.toDouble(); ++i; }
        else if (a == "--flat") { flats << v; ++i; }
        else if (a == "--odd") { odd = true; }
        else if (a.startsWith(QLatin1String("-")) || !out.isEmpty()) { out.clear(); break; }  // unknown option or a second name
        else out = a;
    }
    QTextStream err(stderr);
    if (out.isEmpty() || bpm <= 0 || seconds <= 1) {
        err << "usage: synth-ecg OUT.bin [--code N] [--seconds S] [--bpm B] [--jitter F] [--noise SIGMA]\n"
               "                 [--mains AMPLITUDE] [--flat FROM_S:TO_S:VALUE]... [--odd] [--beats FILE]\n";
        return 2;
    }
    SynthEcg ecg(code);
    ecg.setSeconds(seconds);
    ecg.addRhythm(0.5, seconds - 0.5, 60.0 / bpm, jitter);
    ecg.setNoise(noise);
    ecg.setMains(mains);
    ecg.setTrailingByte(odd);
    for (const QString &f : flats) {
        const QStringList parts = f.split(QLatin1Char(':'));
        if (parts.size() != 3) {
            err << "--flat wants FROM_S:TO_S:VALUE, got " << f << "\n";
            return 2;
        }
        ecg.addFlat(qint64(parts[0].toDouble() * ecg.rate()), qint64(parts[1].toDouble() * ecg.rate()), parts[2].toInt());
    }
    QString error;
    if (!ecg.writeBin(out, &error)) {
        err << "cannot write " << out << ": " << error << "\n";
        return 1;
    }
    if (!beatsFile.isEmpty()) {
        QFile f(beatsFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream ts(&f);
            for (qint64 r : ecg.referenceBeats())
                ts << r << "\n";
        }
    }
    QTextStream(stdout) << "wrote " << out << ": " << ecg.length() << " samples at " << ecg.rate()
                        << " Hz, " << ecg.beats().size() << " beats\n";
    return 0;
}
