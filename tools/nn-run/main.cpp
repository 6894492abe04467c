// nn-run: one generation on a recording through the library's public interface.
//   nn-run RECORDING.bin [MODE]
// Prints the result code, the coverage, the number of beats, the output path, the wall time
// and the peak memory of this process.
#include "Quillon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

// Reads VmHWM, the resident high-water mark, from /proc/self/status and returns the text after the
// colon with its unit. Where that file cannot be opened or has no such line, the result is "n/a".
static QString peakMemory()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("VmHWM:"))
                return QString::fromLatin1(line.mid(6).trimmed());
        }
    }
    return QStringLiteral("n/a");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Either one or two arguments are accepted. MODE defaults to 2, and a MODE that is not an
    // integer clears ok.
    bool ok = args.size() == 2 || args.size() == 3;
    const QString path = ok ? args.at(1) : QString();
    const int mode = args.size() == 3 ? args.at(2).toInt(&ok) : 2;
    if (!ok || path.isEmpty()) {
        QTextStream(stderr) << "usage: nn-run RECORDING.bin [MODE]\n";
        return 2;
    }

    Quillon quillon;
    QElapsedTimer timer;
    int code = 0;
    // Wall time runs from the start call to this signal. Beats are counted as lines of the output
    // file, and only when the result is ResultDone. nn-bench parses the number after "wall".
    QObject::connect(&quillon, &Quillon::signal_finished, &app,
                     [&](QString, QString out, int nCode, float coverage) {
                         const qint64 ms = timer.elapsed();
                         code = nCode;
                         qint64 beats = 0;
                         QFile f(out);
                         if (nCode == Quillon::ResultDone && f.open(QIODevice::ReadOnly)) {
                             while (!f.atEnd()) {
                                 f.readLine();
                                 ++beats;
                             }
                         }
                         QTextStream o(stdout);
                         o << "code      " << nCode << "\n"
                           << "coverage  " << coverage << "\n"
                           << "beats     " << beats << "\n"
                           << "output    " << out << "\n"
                           << "wall      " << ms << " ms\n"
                           << "peak mem  " << peakMemory() << "\n";
                         app.quit();
                     });
    // Starting from a zero-delay timer puts the start inside the event loop. A finish delivered
    // before exec would call quit too early, and exec would then never return.
    QTimer::singleShot(0, &app, [&]() {
        timer.start();
        quillon.startGenerateNN(QStringLiteral("nn-run"), path, mode);
    });
    app.exec();
    // The exit code is 0 only for ResultDone; nn-bench counts anything else as a failure.
    return code == Quillon::ResultDone ? 0 : 1;
}
