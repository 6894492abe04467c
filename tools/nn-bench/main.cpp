// nn-bench: the generator's benchmark. Writes a 24-hour synthetic recording at 512 Hz, 10 bits
// and one at 128 Hz, 8 bits, runs one generation on each in a separate process (nn-run, so
// that its peak memory is the generation's own) and prints wall time, times real time and
// peak memory.
//   nn-bench [--hours H] [--keep FOLDER]
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    double hours = 24.0;
    QString keep;
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--hours") && i + 1 < args.size())
            hours = args[++i].toDouble(&ok);
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else
            ok = false;     // an unknown option, or one without its value
    }
    if (!ok || !(hours > 0)) {
        err << "usage: nn-bench [--hours H] [--keep FOLDER]\n"
               "  --hours H       length of each recording in hours (default 24)\n"
               "  --keep FOLDER   write the recordings and their results here and keep them\n";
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
        }
        const QString report = QString::fromUtf8(proc.readAllStandardOutput());
        out << report;
        double wallMs = 0;
        for (const QString &line : report.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("wall")))
                wallMs = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).section(QLatin1Char(' '), 0, 0).toDouble();
        }
        if (failed)
            ++failures;
        if (wallMs > 0)
            out << "real time " << hours * 3600.0 / (wallMs / 1000.0) << " x\n";
        out << "\n";
        if (keep.isEmpty()) {
            QFile::remove(path);
            QFile::remove(folder + QStringLiteral("/bench-%1.nn").arg(c.code));
        }
    }
    return failures == 0 ? 0 : 1;
}
