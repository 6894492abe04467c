// nn-bench: the generator's benchmark. Writes a 24-hour synthetic recording at 512 Hz, 10 bits
// and one at 128 Hz, 8 bits, runs one generation on each in a separate process (nn-run, so
// that its peak memory is the generation's own) and prints wall time, times real time and
// peak memory. In the same run it times reading and decoding the same file alone (in blocks of
// one window, as the generator reads, decoded by a loop the compiler vectorises) and prints the
// ratio of the generation to that. With --runs N each is measured N times and the medians are
// printed.
//   nn-bench [--hours H] [--keep FOLDER] [--runs N]
#include "ReadFloor.h"
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Reads the samples of a recording in blocks of 600 s and decodes them as the generator does;
// returns the time taken in milliseconds, or -1 when the file cannot be read.
double readAndDecodeMs(const QString &path, int code, qint64 *checksum)
{
    const int width = code <= 2 ? 1 : 2;
    const int rate = 128 << (code & 3);
    QElapsedTimer timer;
    timer.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !f.seek(64))
        return -1;
    const qint64 block = qint64(600) * rate;
    std::vector<char> raw(static_cast<size_t>(block * width));
    std::vector<int> samples(static_cast<size_t>(block));
    qint64 sum = 0;
    for (;;) {
        const qint64 got = f.read(raw.data(), qint64(raw.size()));
        if (got < 0)
            return -1;
        const qint64 n = got / width;
        if (n == 0)
            break;
        decodeFloor(reinterpret_cast<const unsigned char *>(raw.data()), n, width, samples.data());
        sum += samples[size_t(n / 2)];
    }
    *checksum = sum;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    double hours = 24.0;
    QString keep;
    int runs = 1;
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--hours") && i + 1 < args.size())
            hours = args[++i].toDouble(&ok);
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt(&ok);
        else
            ok = false;     // an unknown option, or one without its value
    }
    if (!ok || !(hours > 0) || runs < 1) {
        err << "usage: nn-bench [--hours H] [--keep FOLDER] [--runs N]\n"
               "  --hours H       length of each recording in hours (default 24)\n"
               "  --keep FOLDER   write the recordings and their results here and keep them\n"
               "  --runs N        measure each N times and print the medians (default 1)\n";
        return 2;
    }
    const QString runner = QCoreApplication::applicationDirPath() + QLatin1String("/nn-run");
    if (!QFileInfo(runner).isExecutable()) {
        err << "nn-run not found beside nn-bench: " << runner << "\n";
        return 2;
    }
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);

    struct Case
    {
        int code;
        const char *label;
    };
    const Case cases[] = {{10, "512 Hz, 10 bits"}, {0, "128 Hz, 8 bits"}};
    int failures = 0;
    for (const Case &c : cases) {
        SynthEcg ecg(c.code);
        ecg.setSeconds(hours * 3600.0);
        ecg.addRhythm(0.5, hours * 3600.0 - 0.5, 0.85, 0.05);
        ecg.setNoise(2.0);
        const QString path = folder + QStringLiteral("/bench-%1.bin").arg(c.code);
        QElapsedTimer writing;
        writing.start();
        QString error;
        if (!ecg.writeBin(path, &error)) {
            err << "cannot write " << path << ": " << error << "\n";
            return 1;
        }
        out << "== " << hours << " h at " << c.label << ": " << QFileInfo(path).size() / 1e6 << " MB, "
            << ecg.beats().size() << " beats (written in " << writing.elapsed() << " ms)\n";

        std::vector<double> decodeMs;
        std::vector<double> generationMs;
        std::vector<double> ratios;
        for (int run = 0; run < runs; ++run) {
            qint64 checksum = 0;
            const double decode = readAndDecodeMs(path, c.code, &checksum);
            if (decode < 0) {
                err << "cannot read " << path << "\n";
                return 1;
            }
            decodeMs.push_back(decode);

            QProcess proc;
            proc.setProcessChannelMode(QProcess::SeparateChannels);
            proc.start(runner, {path, QStringLiteral("2")});
            if (!proc.waitForStarted()) {
                err << "nn-run could not be started: " << proc.errorString() << "\n";
                return 1;
            }
            if (!proc.waitForFinished(600000)) {
                proc.kill();
                proc.waitForFinished();
                err << "nn-run did not finish\n";
                return 1;
            }
            const bool failed = proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0;
            if (failed) {
                err << "nn-run failed (" << (proc.exitStatus() == QProcess::NormalExit ? "exit code " : "crashed, ")
                    << proc.exitCode() << "):\n"
                    << QString::fromUtf8(proc.readAllStandardError());
                err.flush();
                ++failures;
            }
            const QString report = QString::fromUtf8(proc.readAllStandardOutput());
            if (run == runs - 1)
                out << report;
            for (const QString &line : report.split(QLatin1Char('\n'))) {
                if (!line.startsWith(QLatin1String("wall")))
                    continue;
                const double wall = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty)
                                        .section(QLatin1Char(' '), 0, 0)
                                        .toDouble();
                generationMs.push_back(wall);
                // This run's floor was read just before its generation: the ratio of the two,
                // taken run by run, stays true when the machine's speed drifts between runs.
                if (decode > 0)
                    ratios.push_back(wall / decode);
            }
        }
        const double wallMs = median(generationMs);
        const double readMs = median(decodeMs);
        if (runs > 1)
            out << "generation median " << wallMs << " ms of " << runs << " runs\n";
        out << "read+decode " << QString::number(readMs, 'f', 1) << " ms" << (runs > 1 ? " (median)" : "") << "\n";
        if (wallMs > 0) {
            out << "real time " << hours * 3600.0 / (wallMs / 1000.0) << " x\n";
            if (!ratios.empty())
                out << "ratio     " << QString::number(median(ratios), 'f', 2) << " (generation / read+decode"
                    << (runs > 1 ? ", median of the runs' ratios" : "") << ")\n";
        }
        out << "\n";
        if (keep.isEmpty()) {
            QFile::remove(path);
            QFile::remove(folder + QStringLiteral("/bench-%1.nn").arg(c.code));
        }
    }
    return failures == 0 ? 0 : 1;
}
