// merge-bench: the merge's benchmark. Writes three synthetic recordings (8 hours each at 512 Hz,
// 10 bits, a minute apart) with their .bp files, merges them as the recording page does, and
// prints the merge's time and throughput beside a plain copy of the same bytes (the disk's speed
// here) and the process's peak memory.
//   merge-bench [--hours H] [--keep FOLDER]
#include "DB/EcgData.h"
#include "DataManagerModule/Merge/MergePlan.h"
#include "DataManagerModule/Merge/MergeWriter.h"
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Reads the process's peak resident size from getrusage; dividing ru_maxrss by 1024 gives
// megabytes where the field counts kilobytes, as on Linux. Off Unix, or when the call fails, the
// result is -1 and the report prints that number.
double peakMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss / 1024.0;
#endif
    return -1;
}

// A plain streamed copy of the three recordings into one file: what the disk allows.
bool plainCopy(const QStringList &inputs, const QString &output, qint64 *bytes)
{
    // WriteOnly creates or truncates the output. Each input is streamed in blocks of 1 << 20 =
    // 1,048,576 bytes, so memory stays at one block whatever the file sizes. The first failure
    // returns false, leaving *bytes at what was counted so far.
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    *bytes = 0;
    for (const QString &path : inputs) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        for (;;) {
            const QByteArray block = in.read(1 << 20);
            // An empty block ends this input and moves on to the next.
            if (block.isEmpty())
                break;
            // A short write fails the whole copy.
            if (out.write(block) != block.size())
                return false;
            *bytes += block.size();
        }
    }
    // Flushing pushes Qt's buffer to the system while the caller's timer is still running; the
    // result is whether that succeeded.
    return out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    double hours = 8.0;
    QString keep;
    bool ok = true;
    // Each option takes the next argument as its value. The loop stops at the first unknown word,
    // at an option left without a value, or at a number that does not parse.
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--hours") && i + 1 < args.size())
            hours = args[++i].toDouble(&ok);
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else
            ok = false;
    }
    // Written as !(hours > 0), so zero, negatives and NaN are all rejected.
    if (!ok || !(hours > 0)) {
        err << "usage: merge-bench [--hours H] [--keep FOLDER]\n"
               "  --hours H       length of each of the three recordings in hours (default 8)\n"
               "  --keep FOLDER   write the recordings and the merged files here and keep them\n";
        return 2;
    }
    // The temporary folder and its contents go away when main returns. With --keep the given
    // folder is used instead and everything written there stays.
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    // The result of mkpath is not checked; a folder that cannot be made shows up as the first
    // write error.
    QDir().mkpath(folder);

    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // A fixed start time makes the file names the same from run to run.
    QDateTime start = QDateTime::fromString(QStringLiteral("2020-01-01 20:00:00"), fmt);
    // Whole seconds, truncated: the default 8 h gives 28,800 s and --hours 0.5 gives 1,800 s.
    const qint64 seconds = qint64(hours * 3600.0);
    QList<EcgData> records;
    QStringList bins;
    for (int i = 0; i < 3; ++i) {
        const QDateTime end = start.addSecs(seconds);
        // The base name is the start and end to the second. With the default hours the first file
        // runs from 20:00:00 to 04:00:00 of the next day.
        const QString base = folder + QLatin1Char('/') + start.toString(QStringLiteral("yyyyMMddHHmmss"))
                             + QLatin1Char('-') + end.toString(QStringLiteral("yyyyMMddHHmmss"));
        SynthEcg ecg(6);
        ecg.setSeconds(double(seconds));
        // The last argument is i + 1, so each of the three recordings gets a different value.
        ecg.addRhythm(0.5, double(seconds) - 0.5, 0.85, 0.05, quint32(i + 1));
        QString error;
        if (!ecg.writeBin(base + QStringLiteral(".bin"), &error)) {
            err << "cannot write " << base << ".bin: " << error << "\n";
            return 1;
        }
        QFile bp(base + QStringLiteral(".bp"));
        if (!bp.open(QIODevice::WriteOnly)) {
            err << "cannot write " << base << ".bp\n";
            return 1;
        }
        // The .bp file has one identical line per second. The line is 10 bytes, so 8 h gives
        // 28,800 lines and 288,000 bytes.
        const QByteArray line = QByteArrayLiteral("120 80 -3\n");
        QByteArray lines;
        // Reserving up front keeps the appends below from reallocating.
        lines.reserve(int(line.size() * seconds));
        for (qint64 s = 0; s < seconds; ++s)
            lines += line;
        if (bp.write(lines) != lines.size() || !bp.flush()) {
            err << "cannot write " << base << ".bp\n";
            return 1;
        }
        // Each record carries the extracted status, the collection times in the same format as
        // above, and the .bin path. These are what the plan is checked against.
        EcgData d;
        d.setUniqureId(QStringLiteral("bench%1").arg(i));
        d.setDeviceNo(QStringLiteral("BENCH"));
        d.setStatus(kStatusExtracted);
        d.setCollectSTime(start.toString(fmt));
        d.setCollectETime(end.toString(fmt));
        d.setBinFilePath(base + QStringLiteral(".bin"));
        records << d;
        bins << base + QStringLiteral(".bin");
        // The next recording starts one minute after this one ends, which gives the one-minute
        // gaps.
        start = end.addSecs(60);
    }

    MergePlan plan;
    // Any result other than Ok stops the benchmark and prints the plan's message before anything
    // is timed.
    const MergePlan::Check check = plan.check(records);
    if (check != MergePlan::Ok) {
        err << "the recordings cannot be merged: " << MergePlan::message(check) << "\n";
        return 1;
    }
    QElapsedTimer timer;
    // Only MergeWriter::write is timed; writing the inputs and checking the plan are not.
    timer.start();
    QString error;
    if (!MergeWriter::write(plan, &error)) {
        err << "merge failed: " << error << "\n";
        return 1;
    }
    const double mergeMs = timer.nsecsElapsed() / 1e6;
    // The merge's size is its output .bin plus its .bp, and the throughput below is computed from
    // that sum.
    const qint64 merged = QFileInfo(plan.binPath()).size() + QFileInfo(plan.bpPath()).size();

    // The plain copy covers only the .bin files, so its byte count is smaller than the merge's.
    // The copy is deleted as soon as it has been timed.
    qint64 copied = 0;
    timer.restart();
    const QString copyPath = folder + QStringLiteral("/plain-copy.bin");
    if (!plainCopy(bins, copyPath, &copied)) {
        err << "plain copy failed\n";
        return 1;
    }
    const double copyMs = timer.nsecsElapsed() / 1e6;
    QFile::remove(copyPath);

    out << "== three recordings of " << hours << " h at 512 Hz, 10 bits, a minute apart\n";
    // MB is 1e6 bytes and MB/s divides by seconds: for example, 300 MB in 1,500 ms prints 200
    // MB/s.
    out << "merge: " << mergeMs << " ms for " << merged / 1e6 << " MB (" << merged / 1e6 / (mergeMs / 1000.0)
        << " MB/s)\n";
    out << "plain copy of the .bin files: " << copyMs << " ms for " << copied / 1e6 << " MB ("
        << copied / 1e6 / (copyMs / 1000.0) << " MB/s)\n";
    // ru_maxrss is the high-water mark of the whole run, so this figure also covers writing the
    // synthetic recordings, not only the merge.
    out << "peak memory: " << peakMegabytes() << " MB\n";
    // The exit code is 0 whatever the timings; failures give 1 and bad arguments give 2.
    return 0;
}
