// viewer-bench: the ECG viewer's benchmark. Writes a synthetic recording (24 hours at 512 Hz,
// 10 bits) and its NN-interval file, opens the viewer offscreen and prints the time from
// setEcgData to the first drawn trace with beats, the median and the longest of 100 scroll steps
// and of 100 zoom steps (each a replot), a seeded replay of wheel steps, drags, scroll bar moves,
// skips and ranges at both ends of the recording with its step times and the steps after which the
// trace did not cover the view ("steps with a gap: N of M"), the process's peak memory, and a click
// on the last beat of an NN-interval file that ends long before the recording (its time and the
// memory it adds).
//   viewer-bench [--hours H] [--keep FOLDER] [--shots FOLDER]
// --shots also saves pictures of the viewer's pages in Chinese and English (for looking at them),
// among them the trace zoomed out by wheel steps to the widest span and back in.
#include "DataManagerModule/Viewer/NNFileEdit.h"
#include "DataManagerModule/Viewer/NewECGViewer.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "Shell/CustomDateTimeEdit.h"
#include "SynthEcg.h"
#include "tools/BenchMemory.h"
#include "tools/TraceCoverage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>
#include <qcustomplot.h>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

using BenchMemory::procKb;
using BenchMemory::resetPeak;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The calling thread's processor time in ms: a step's own work, without the time the thread waited
// for a processor on a busy machine. -1 where it cannot be read.
double threadCpuMs()
{
#ifdef Q_OS_UNIX
    timespec t;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
#endif
    return -1;
}

double peakMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss / 1024.0;
#endif
    return -1;
}

QCPGraph *graphNamed(QCustomPlot *plot, const QString &name)
{
    for (int i = 0; i < plot->graphCount(); ++i) {
        if (plot->graph(i)->name() == name)
            return plot->graph(i);
    }
    return nullptr;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

using TraceCoverage::drag;
using TraceCoverage::wheel;

// The held samples and the drawn points against the view: empty when both cover it.
QString coverageGap(const NewECGViewer &v)
{
    QCustomPlot *plot = v.form()->customPlot;
    const QCPRange range = plot->xAxis->range();
    QString gap = TraceCoverage::heldGap(v.navigation(), range.lower, range.upper);
    if (gap.isEmpty())
        gap = TraceCoverage::drawnGap(graphNamed(plot, QStringLiteral("EcgGraph")), v.traceWindow(), range.lower,
                                      range.upper, plot->axisRect()->width());
    return gap;
}

struct Replay
{
    std::vector<double> ms;   // wall time of each step
    std::vector<double> cpu;  // the thread's processor time of each step
    int gaps = 0;
    QString firstGap;
};

// Random moves as staff make them, biased toward both ends of the recording, each timed with its
// replot and checked.
Replay replay(NewECGViewer &v, int steps, quint32 seed)
{
    QCustomPlot *plot = v.form()->customPlot;
    QScrollBar *bar = v.form()->horizontalScrollBar;
    const TraceWindow &w = v.traceWindow();
    QRandomGenerator rng(seed);
    const QRect rect = plot->axisRect()->rect();
    auto point = [&] { return QPoint(rect.left() + int(rng.bounded(rect.width())), rect.center().y()); };
    Replay r;
    int replots = 0;
    const QMetaObject::Connection counting =
        QObject::connect(plot, &QCustomPlot::afterReplot, [&replots] { ++replots; });
    QApplication::processEvents();
    QElapsedTimer timer;
    for (int step = 0; step < steps; ++step) {
        const int kind = int(rng.bounded(100));
        const int maximum = bar->maximum();
        replots = 0;
        const double cpu0 = threadCpuMs();
        timer.restart();
        if (kind < 40) {
            const int n = rng.bounded(6) == 0 ? 2 + int(rng.bounded(10)) : 1;
            wheel(plot, point(), rng.bounded(2) ? n : -n);
        } else if (kind < 70) {
            const int reach = rng.bounded(4) == 0 ? 20 * rect.width() : rect.width();
            drag(plot, point(), int(rng.bounded(2 * reach + 1)) - reach);
        } else if (kind < 80) {
            bar->setValue(rng.bounded(2) ? int(rng.bounded(maximum + 1)) : rng.bounded(2) ? 0 : maximum);
        } else if (kind < 90) {
            const qint64 s = rng.bounded(2) ? qint64(rng.bounded(maximum)) : qint64(maximum) - 1 - int(rng.bounded(12));
            v.form()->dateTimeEdit->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(w.start()) + qMax<qint64>(0, s)));
            v.slot_skipBtnClicked();
        } else {
            const double width = 5.0 + rng.generateDouble() * 2400.0;
            const double at = rng.bounded(2) ? w.start() - width / 2 : w.end() - width / 2;
            plot->xAxis->setRange(at, at + width);
        }
        // A step lasts until the event loop is idle again with the new view drawn: replots the
        // step queued run here, and a range set from outside the plot is replotted by its setter.
        QApplication::processEvents();
        if (replots == 0)
            plot->replot();
        r.ms.push_back(timer.nsecsElapsed() / 1e6);
        r.cpu.push_back(threadCpuMs() - cpu0);
        const QString gap = coverageGap(v);
        if (!gap.isEmpty()) {
            ++r.gaps;
            if (r.firstGap.isEmpty())
                r.firstGap = QStringLiteral("step %1: %2").arg(step).arg(gap);
        }
    }
    QObject::disconnect(counting);
    return r;
}

void shoot(NewECGViewer &v, const QString &folder, const QString &language, const EcgData &record,
           const QString &missing)
{
    auto save = [&](const QString &name) {
        settle(150);
        v.grab().save(QStringLiteral("%1/viewer-%2-%3.png").arg(folder, name, language));
    };
    NewECGViewerForm *ui = v.form();
    v.setEcgData(record);
    ui->stackedWidget->setCurrentWidget(ui->loadingPage);
    save(QStringLiteral("loading"));
    ui->stackedWidget->setCurrentWidget(ui->ECGPage);
    save(QStringLiteral("trace"));
    v.slot_showRRBtnClicked();
    save(QStringLiteral("beats"));
    // Wheel steps out around the middle of the first page until the widest span is shown (almost a
    // million samples on a plot a few hundred pixels wide), then as many back in. The wheel zooms
    // the vertical axis too; for the pictures it is fitted to the trace shown, which would
    // otherwise be a flat line.
    QCustomPlot *plot = ui->customPlot;
    const QPoint middle = plot->axisRect()->rect().center();
    auto fitValues = [&] {
        graphNamed(plot, QStringLiteral("EcgGraph"))->rescaleValueAxis();
        plot->replot();
        // The value labels' new width changes the plot's: the trace is drawn for it again, as after
        // a resize of the window.
        v.slot_freshSubTickLength();
    };
    int steps = 0;
    while (plot->xAxis->range().size() < TraceWindow::kMaxSpanSeconds - 1e-6 && steps < 1000) {
        wheel(plot, middle, 1);
        ++steps;
    }
    const int out = steps;
    QApplication::processEvents();
    fitValues();
    const double widest = plot->xAxis->range().size();
    const QString outGap = coverageGap(v);
    save(QStringLiteral("zoomed-out"));
    while (plot->xAxis->range().size() > TraceWindow::kPageSeconds && steps-- > 0)
        wheel(plot, middle, -1);
    QApplication::processEvents();
    fitValues();
    const QString inGap = coverageGap(v);
    save(QStringLiteral("zoomed-in"));
    QTextStream(stdout) << "pictures (" << language << "): " << out << " wheel steps out to " << widest
                        << " s (" << (outGap.isEmpty() ? QStringLiteral("covered") : outGap) << "), back in to "
                        << plot->xAxis->range().size() << " s ("
                        << (inGap.isEmpty() ? QStringLiteral("covered") : inGap) << ")\n";
    QCPAxis *x = plot->xAxis;
    const double start = v.traceWindow().start();
    x->setRange(start, start + 10.0);
    plot->replot();
    QCPGraph *beats = graphNamed(ui->customPlot, QStringLiteral("NNGraph"));
    int visible = 0;
    while (visible < beats->dataCount() && beats->dataMainKey(visible) < ui->customPlot->xAxis->range().lower + 4)
        ++visible;
    v.slot_graphClicked(beats, visible);
    save(QStringLiteral("candidates"));
    v.slot_maxBtnClicked();
    save(QStringLiteral("maximised"));
    v.slot_maxBtnClicked();
    EcgData none = record;
    none.setUniqureId(QStringLiteral("missing"));
    none.setBinFilePath(missing);
    v.setEcgData(none);
    save(QStringLiteral("fail"));
    ui->lblTryAgain->show();
    save(QStringLiteral("fail-retry"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    double hours = 24.0;
    QString keep, shots;
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--hours") && i + 1 < args.size())
            hours = args[++i].toDouble(&ok);
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--shots") && i + 1 < args.size())
            shots = args[++i];
        else
            ok = false;
    }
    if (!ok || !(hours > 0)) {
        err << "usage: viewer-bench [--hours H] [--keep FOLDER] [--shots FOLDER]\n"
               "  --hours H        length of the recording in hours (default 24)\n"
               "  --keep FOLDER    write the recording and its NN-interval file here and keep them\n"
               "  --shots FOLDER   also save pictures of the viewer's pages (zh_CN and uk)\n";
        return 2;
    }
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    const QString bin = folder + QStringLiteral("/20200101220000-20200102220000.bin");
    const QString nn = folder + QStringLiteral("/20200101220000-20200102220000.nn");

    {
        SynthEcg ecg(6);
        ecg.setSeconds(hours * 3600.0);
        ecg.addRhythm(0.5, hours * 3600.0 - 0.5, 0.85, 0.05);
        ecg.setNoise(2.0);
        QString error;
        if (!ecg.writeBin(bin, &error)) {
            err << "cannot write " << bin << ": " << error << "\n";
            return 1;
        }
        // The beats as the generator would write them.
        QFile file(nn);
        if (!file.open(QIODevice::WriteOnly)) {
            err << "cannot write " << nn << "\n";
            return 1;
        }
        const std::vector<qint64> peaks = ecg.referenceBeats();
        QByteArray lines;
        for (size_t i = 0; i < peaks.size(); ++i) {
            const double t = double(peaks[i]) / ecg.rate();
            const double interval = i == 0 ? 0.0 : double(peaks[i] - peaks[i - 1]) / ecg.rate();
            lines += NNFileEdit::formatLine(t, interval, 700);
        }
        if (file.write(lines) != lines.size() || !file.flush()) {
            err << "cannot write " << nn << "\n";
            return 1;
        }
        out << "== " << hours << " h at 512 Hz, 10 bits: " << QFile(bin).size() / 1e6 << " MB, " << peaks.size()
            << " beats\n";
    }

    EcgData record;
    record.setUniqureId(QStringLiteral("bench"));
    record.setCollectSTime(QStringLiteral("2020-01-01 22:00:00"));
    record.setCollectETime(QDateTime::fromString(record.getCollectSTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               .addSecs(qint64(hours * 3600))
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    record.setBinFilePath(bin);
    record.setNnFilePath(nn);

    NewECGViewer viewer;
    viewer.show();
    settle(200);
    QCustomPlot *plot = viewer.form()->customPlot;

    QElapsedTimer timer;
    timer.start();
    viewer.setEcgData(record);
    viewer.slot_showRRBtnClicked();
    plot->replot();
    const double openMs = timer.nsecsElapsed() / 1e6;
    QCPGraph *beats = graphNamed(plot, QStringLiteral("NNGraph"));
    if (!beats || beats->dataCount() == 0 || viewer.form()->stackedWidget->currentWidget() != viewer.form()->ECGPage) {
        err << "the viewer did not show the trace with its beats\n";
        return 1;
    }

    std::vector<double> scroll, zoom;
    QScrollBar *bar = viewer.form()->horizontalScrollBar;
    const int stride = qMax(1, bar->maximum() / 101);
    for (int i = 1; i <= 100; ++i) {
        timer.restart();
        bar->setValue(i * stride);  // reads ten seconds and replots
        scroll.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < 100; ++i) {
        timer.restart();
        plot->xAxis->scaleRange(1.05);  // one wheel step out: loads the newly shown stretch
        plot->replot();
        zoom.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Replay moves = replay(viewer, 2000, 37);
    const double peak = peakMegabytes();
    out << "open (setEcgData to trace with " << beats->dataCount() << " beats drawn): " << openMs << " ms\n";
    const TraceWindow &held = viewer.traceWindow();
    out << "scroll step, median of 100: " << median(scroll) << " ms, max "
        << *std::max_element(scroll.begin(), scroll.end()) << " ms\n";
    out << "zoom step, median of 100: " << median(zoom) << " ms, max " << *std::max_element(zoom.begin(), zoom.end())
        << " ms (shown span " << plot->xAxis->range().size() << " s, "
        << qint64((held.lastLoaded() - held.viewStart()) * held.rate()) << " samples held, "
        << graphNamed(plot, QStringLiteral("EcgGraph"))->dataCount() << " points drawn)\n";
    auto over = [](const std::vector<double> &v) {
        return std::count_if(v.begin(), v.end(), [](double ms) { return ms > 16.0; });
    };
    out << "replay of " << moves.ms.size() << " moves (wheel, drag, scroll bar, go, ranges at both ends), each until "
        << "drawn: median " << median(moves.ms) << " ms, max " << *std::max_element(moves.ms.begin(), moves.ms.end())
        << " ms, " << over(moves.ms) << " over 16 ms; processor time of the step: median " << median(moves.cpu)
        << " ms, max " << *std::max_element(moves.cpu.begin(), moves.cpu.end()) << " ms, " << over(moves.cpu)
        << " over 16 ms\n";
    out << "steps with a gap: " << moves.gaps << " of " << moves.ms.size() << "\n";
    if (!moves.firstGap.isEmpty())
        out << "first gap: " << moves.firstGap << "\n";
    out << "peak memory: " << peak << " MB\n";
    out.flush();

    // An NN-interval file that ends after the first ten minutes of the recording: a click on its
    // last beat, in modify mode, with the time it takes and the memory it adds.
    {
        const QString shortNN = folder + QStringLiteral("/short.nn");
        QFile file(shortNN);
        QByteArray lines;
        for (int i = 0; i < 700; ++i)
            lines += NNFileEdit::formatLine(0.5 + i * 0.85, i == 0 ? 0.0 : 0.85, 700);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
            err << "cannot write " << shortNN << "\n";
        file.close();
        EcgData few = record;
        few.setUniqureId(QStringLiteral("bench-few"));
        few.setNnFilePath(shortNN);
        viewer.setEcgData(few);
        viewer.slot_showRRBtnClicked();
        QCPGraph *fewBeats = graphNamed(plot, QStringLiteral("NNGraph"));
        resetPeak();
        const qint64 before = procKb("VmRSS:");
        timer.restart();
        viewer.slot_graphClicked(fewBeats, fewBeats->dataCount() - 1);
        const double clickMs = timer.nsecsElapsed() / 1e6;
        const qint64 added = procKb("VmHWM:") - before;
        out << "click on the last of " << fewBeats->dataCount() << " beats ending at "
            << fewBeats->dataMainKey(fewBeats->dataCount() - 1) - viewer.traceWindow().start() << " s: " << clickMs
            << " ms, added peak memory " << added / 1024.0 << " MB, "
            << graphNamed(plot, QStringLiteral("TempGraph"))->dataCount() << " candidates\n";
        out.flush();
        viewer.setEcgData(record);
    }

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        for (const QString &language : {QStringLiteral("zh_CN"), QStringLiteral("uk")}) {
            QTranslator translator;
            translator.load(QStringLiteral("Resources/Languages/nalo_%1.qm").arg(language));
            QApplication::installTranslator(&translator);
            settle(50);
            shoot(viewer, shots, language, record, folder + QStringLiteral("/missing.bin"));
            QApplication::removeTranslator(&translator);
        }
        out << "pictures in " << shots << "\n";
    }
    return 0;
}
