// fetch-bench: fetches a recording from the recorder simulator through the serial worker over a
// pseudo-terminal and checks what was written.
//   fetch-bench [FILE.bin | --wfdb RECORD_BASE] [--runs N] [--silence MS]
// Without a source: a synthetic 24 h recording at 512 Hz, 10 bits. --wfdb converts signal 0 of a
// WFDB record (format 212) to a 256 Hz, 10-bit recording first. Prints bytes, wall time up to the
// fetch's reported end, MB/s and peak memory per run and their medians, the time from the last byte
// read to the reported end ("end after last byte", with the worker's default silence time-out unless
// --silence is given), then "identical" or "DIFFERENT".
#include "RecorderProtocol.h"
#include "SerialPortThread.h"
#include "SimStream.h"
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Kept at namespace level so that the capture-less message handler installed in main can write to
// err.
QTextStream out(stdout);
QTextStream err(stderr);

// Reads the VmHWM line in kB and turns it into MB, e.g. "VmHWM:   204800 kB" gives 200.0; -1 if
// the file cannot be opened or has no such line. Nothing here resets the peak, so each figure is
// the whole process's high-water mark so far, including earlier runs and any conversion.
double peakMemoryMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Signal 0 of a WFDB record (format 212), resampled to 256 Hz and mapped to 10 bits around 512.
bool convertWfdb(const QString &base, const QString &binPath, QString *error)
{
    // Blank lines and lines starting with '#' are dropped, so lines[0] is the record line and
    // lines[1] the first signal's line.
    QFile hea(base + QLatin1String(".hea"));
    if (!hea.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot open %1.hea").arg(base);
        return false;
    }
    QStringList lines;
    for (const QByteArray &raw : hea.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    if (lines.size() < 2) {
        *error = QStringLiteral("short header");
        return false;
    }
    // The record line must have at least four fields, of which [1] is the signal count and [2] the
    // sampling frequency. The signal line must have at least three fields: [0] the data file name,
    // [1] the format, [2] the gain.
    const QStringList first = lines[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList sig = lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (first.size() < 4 || sig.size() < 3 || sig[1] != QLatin1String("212")) {
        *error = QStringLiteral("only format 212 records are read");
        return false;
    }
    // Exactly two signals are required because signal 0 is decoded below from 3-byte groups that
    // hold one sample of each of two signals.
    const int signals_ = first[1].toInt();
    const double frequency = first[2].toDouble();
    // The gain field may carry suffixes, so only the text before the first '(' or '/' is used,
    // e.g. "200(0)/mV" gives 200. A gain below 1 or an unparsable one becomes 1, which keeps the
    // later division away from zero.
    const double gain = std::max(1.0, sig[2].section(QRegExp(QStringLiteral("[(/]")), 0, 0).toDouble());
    QFile dat(QFileInfo(base).path() + QLatin1Char('/') + sig[0]);
    if (signals_ != 2 || frequency <= 0 || !dat.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the signal file of %1").arg(base);
        return false;
    }
    const QByteArray data = dat.readAll();
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    // Each 3-byte group gives one signal-0 sample: the first byte plus the low nibble of the
    // second byte, read as 12-bit two's complement. For example 0xFF,0x0F gives 0xFFF, which has
    // bit 0x800 set and so becomes -1. One or two trailing bytes are ignored by the integer
    // division.
    std::vector<int> s0(size_t(data.size() / 3));
    for (size_t i = 0; i < s0.size(); ++i) {
        int a = p[3 * i] | ((p[3 * i + 1] & 0x0F) << 8);
        if (a & 0x800)
            a -= 0x1000;
        s0[i] = a;
    }
    // The median is found on a copy so that s0 keeps its time order. For an even count,
    // nth_element at size/2 gives the upper middle value.
    std::vector<int> sorted(s0);
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double centre = sorted[sorted.size() / 2];
    const int rate = 256;
    // The number of output samples at 256 Hz, e.g. 650000 samples at 360 Hz give 650000*256/360 =
    // 462222.
    const qint64 n = qint64(double(s0.size()) * rate / frequency);
    std::vector<int> samples(size_t(std::max<qint64>(n, 0)));
    // Each output sample interpolates linearly between source samples k and k+1, repeating the
    // last one at the end. It is then centred on the median, scaled by 200/gain and clamped to
    // 0..1023. For example, a value 200 units above the median with gain 200 becomes 712.
    for (qint64 i = 0; i < n; ++i) {
        const double src = double(i) * frequency / rate;
        const size_t k = size_t(src);
        const double f = src - double(k);
        const double a = s0[k], b = k + 1 < s0.size() ? s0[k + 1] : a;
        const double v = 512.0 + (a + (b - a) * f - centre) * 200.0 / gain;
        samples[size_t(i)] = std::min(1023, std::max(0, int(std::lround(v))));
    }
    // The code 9 written here is what main later reads back from header byte 9.
    if (!SynthEcg::writeSamples(binPath, 9, samples)) {
        *error = QStringLiteral("cannot write %1").arg(binPath);
        return false;
    }
    return true;
}

// Compares a written file with the first `length` bytes of a source file, piece by piece.
bool sameBytes(const QString &written, const QString &source, qint64 length)
{
    // The comparison fails if either file cannot be opened or if the written file is not exactly
    // `length` bytes long. The source may be longer, since bytes after the last whole block are
    // not served. Reading in 1 MiB pieces keeps memory bounded even for a 24 h file.
    QFile a(written), b(source);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != length)
        return false;
    qint64 left = length;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, 1 << 20);
        if (a.read(n) != b.read(n))
            return false;
        left -= n;
    }
    return true;
}

// RUSAGE_SELF covers all of the process's threads, so the worker thread's user and system time are
// counted too.
double cpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The pseudo-terminal alone: a bare reader of `bytes` bytes that a thread writes into it, in MB/s.
// The fetch cannot be faster than this on the same machine at the same moment.
double ptyCeiling(qint64 bytes)
{
    // A master/slave pair is opened; any failure here returns -1, which then counts among the
    // ceilings.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0)
        return -1;
    // cfmakeraw turns off canonical line processing and echo on both ends, so reads return bytes
    // as they arrive rather than line by line.
    for (int fd : {master, slave}) {
        termios t;
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    QElapsedTimer timer;
    timer.start();
    // The writer runs on its own thread because the pseudo-terminal buffers little; a single
    // thread that wrote everything before reading would block.
    std::thread writer([&] {
        std::vector<char> buf(65536, 0x55);
        qint64 sent = 0;
        while (sent < bytes) {
            const ssize_t n = ::write(master, buf.data(), size_t(std::min<qint64>(65536, bytes - sent)));
            if (n <= 0)
                break;
            sent += n;
        }
    });
    std::vector<char> buf(1 << 20);
    qint64 got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(slave, buf.data(), buf.size());
        if (n <= 0)
            break;
        got += n;
    }
    writer.join();
    // At least 1 ms, so the division never divides by zero. If a read ends early, the rate is of
    // the bytes that did arrive.
    const double seconds = std::max<qint64>(1, timer.elapsed()) / 1000.0;
    ::close(slave);
    ::close(master);
    return double(got) / 1e6 / seconds;
}

// The argument is taken by value and sorted. An empty list gives 0, an odd count gives the middle
// value, and an even count gives the mean of the two middle values, e.g. {3,1,2,4} gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

// The handler is installed before QCoreApplication, so messages from its construction are filtered
// too. Everything except debug messages goes to stderr.
int main(int argc, char **argv)
{
    // The worker's per-command log lines would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            err << message << "\n";
    });
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString source, wfdb;
    int runs = 3, silence = SerialPortThread::defaultSilenceTimeout();
    bool ok = true;
    // Each option consumes the next argument. A missing or non-numeric value makes toInt clear ok,
    // and an unknown dash option or a second file name also ends parsing with ok false.
    for (int i = 0; i < args.size() && ok; ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--runs") { runs = v.toInt(&ok); ++i; }
        else if (a == "--silence") { silence = v.toInt(&ok); ++i; }
        else if (a == "--wfdb") { wfdb = v; ok = !v.isEmpty(); ++i; }
        else if (a.startsWith(QLatin1String("-")) || !source.isEmpty()) ok = false;
        else source = a;
    }
    if (!ok || runs < 1 || silence < 10) {
        err << "usage: fetch-bench [FILE.bin | --wfdb RECORD_BASE] [--runs N] [--silence MS]\n";
        return 2;
    }
    // synth-ecg and recorder-sim are expected next to this executable.
    const QString binDir = QCoreApplication::applicationDirPath();
    QTemporaryDir temp;
    if (!temp.isValid()) {
        err << "no temporary folder\n";
        return 1;
    }
    // --wfdb takes precedence: its conversion replaces any file name given as well.
    if (!wfdb.isEmpty()) {
        source = temp.filePath(QStringLiteral("record.bin"));
        QString error;
        if (!convertWfdb(wfdb, source, &error)) {
            err << "cannot convert " << wfdb << ": " << error << "\n";
            return 1;
        }
        out << "converted " << wfdb << " to " << QFileInfo(source).size() << " bytes at 256 Hz, 10 bits\n";
    } else if (source.isEmpty()) {
        source = temp.filePath(QStringLiteral("synthetic.bin"));
        out << "writing a synthetic 24 h recording (512 Hz, 10 bits)...\n";
        out.flush();
        // execute returns the exit code, or a negative value if the program could not start or
        // crashed; anything but 0 aborts.
        if (QProcess::execute(binDir + QLatin1String("/synth-ecg"),
                              {source, QStringLiteral("--code"), QStringLiteral("10"), QStringLiteral("--seconds"),
                               QStringLiteral("86400"), QStringLiteral("--noise"), QStringLiteral("2")}) != 0) {
            err << "synth-ecg failed\n";
            return 1;
        }
    }
    QFile src(source);
    // Fewer than 64 bytes means there is not even a header.
    if (!src.open(QIODevice::ReadOnly) || src.size() < 64) {
        err << "cannot read " << source << "\n";
        return 1;
    }
    // Header byte 9 holds the rate code, and blockSampleBytes returns 0 for a code it does not
    // know.
    const int code = quint8(src.read(64)[9]);
    src.close();
    const int perBlock = SimStream::blockSampleBytes(code);
    if (perBlock == 0) {
        err << source << " has the unknown rate code " << code << "\n";
        return 1;
    }
    // Only whole blocks are served. For example, 64+10000 bytes with 3000 per block gives samples
    // 9000 and tail 1000.
    const qint64 samples = (QFileInfo(source).size() - 64) / perBlock * perBlock;
    const qint64 tail = QFileInfo(source).size() - 64 - samples;
    const QByteArray expectedBp = SimStream::expectedSideLines(code, samples);

    // The simulator's stderr passes through, and its stdout is polled in 200 ms waits for up to 10
    // s until both "port NAME" and "stream BYTES" have appeared. A port without a stream size
    // still continues, and the size check in each run then decides.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(binDir + QLatin1String("/recorder-sim"), {QStringLiteral("--from"), source, QStringLiteral("--quiet"),
                                                         QStringLiteral("--device-id"), QStringLiteral("BENCH01")});
    QString port;
    qint64 streamBytes = 0;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10000 && (port.isEmpty() || streamBytes == 0)) {
        sim.waitForReadyRead(200);
        while (sim.canReadLine()) {
            const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("port ")))
                port = line.mid(5);
            else if (line.startsWith(QLatin1String("stream ")))
                streamBytes = line.section(QLatin1Char(' '), 1, 1).toLongLong();
        }
    }
    if (port.isEmpty()) {
        err << "the recorder simulator did not start\n";
        return 1;
    }
    out << "source " << source << ": code " << code << ", " << samples << " sample bytes served"
        << (tail ? QStringLiteral(" (%1 bytes after the last whole block left out)").arg(tail) : QString()) << "\n";
    out.flush();

    std::vector<double> walls, speeds, ceilings, afterLastByte;
    bool allIdentical = true;
    // Each run writes into its own folder, which is removed after its figures are printed.
    for (int run = 0; run < runs; ++run) {
        const QString ecgDir = temp.filePath(QStringLiteral("run%1").arg(run));
        QDir().mkpath(ecgDir);
        // The size query first, as the page does.
        qint64 announced = -1;
        {
            // The size reply and finished both cross to the main thread as queued events in
            // emission order, so announced is set before the loop quits.
            auto *w = new SerialPortThread;
            w->setCommand(RecorderProtocol::commandFrame(RecorderProtocol::ReadSize));
            w->setCommandType(RecorderProtocol::ReadSize);
            w->setPortName(port);
            QEventLoop loop;
            QObject::connect(w, &SerialPortThread::signal_sendDeviceDataCount, &loop,
                             [&](qint64 size, QString, qint64) { announced = size; });
            QObject::connect(w, &SerialPortThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            w->start();
            loop.exec();
        }
        // The size the worker reports must equal the stream size the simulator printed; otherwise
        // the bench stops with exit code 1.
        if (announced != streamBytes) {
            err << "size reply " << announced << ", stream " << streamBytes << "\n";
            return 1;
        }
        auto *w = new SerialPortThread;
        w->setCommand(RecorderProtocol::commandFrame(RecorderProtocol::Fetch));
        w->setCommandType(RecorderProtocol::Fetch);
        w->setPortName(port);
        w->setDeviceId(QStringLiteral("BENCH01"));
        w->setFirstUniqureId(QStringLiteral("BENCH01%1").arg(QDateTime::currentMSecsSinceEpoch()));
        w->setTotalSize(announced);
        w->setEcgDir(ecgDir);
        w->setSilenceTimeout(silence);
        bool complete = false;
        QEventLoop loop;
        QElapsedTimer timer;
        // Both moments are taken on the worker's thread as it reports them: the progress report that
        // first counts every announced byte (sent as soon as they are in), and the final report.
        std::atomic<qint64> lastByteNs{-1}, endNs{-1};
        // A direct connection runs the lambda on the worker thread, so the timestamp is the moment
        // of the report. The compare-exchange from -1 keeps only the first report that counts
        // every announced byte, and atomics are used because the main thread reads the value after
        // the loop.
        QObject::connect(w, &SerialPortThread::emitUpdateFetchProgress, w,
                         [&, announced](QString, QStringList, qint64 ready, QString) {
                             qint64 none = -1;
                             if (ready >= announced)
                                 lastByteNs.compare_exchange_strong(none, timer.nsecsElapsed());
                         }, Qt::DirectConnection);
        // The first of the end report or an error fixes endNs; any later one leaves it alone.
        auto ended = [&]() { qint64 none = -1; endNs.compare_exchange_strong(none, timer.nsecsElapsed()); };
        QObject::connect(w, &SerialPortThread::emitStartAndEndDate, w, [&](bool isEnd) {
            if (isEnd) {
                complete = true;
                ended();
            }
        }, Qt::DirectConnection);
        QObject::connect(w, &SerialPortThread::emitHappenError, w, [&] { ended(); }, Qt::DirectConnection);
        QObject::connect(w, &SerialPortThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        const double cpuBefore = cpuSeconds();
        timer.start();
        w->start();
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        // The wall time is endNs in whole ms when it was recorded, otherwise the time until the
        // loop quit, and at least 1 ms. For example, endNs 2,500,000,000 ns gives 2.5 s, and then
        // 44,000,000 bytes give 17.6 MB/s.
        const double wall = std::max<qint64>(1, endNs >= 0 ? endNs / 1000000 : timer.elapsed()) / 1000.0;
        // The value is -1 unless both moments were recorded; otherwise it is the wait between the
        // last byte arriving and the end report, in ms.
        const double afterLast = lastByteNs >= 0 && endNs >= 0 ? (endNs - lastByteNs) / 1e6 : -1;
        afterLastByte.push_back(afterLast);
        const double mbps = double(announced) / 1e6 / wall;
        walls.push_back(wall);
        speeds.push_back(mbps);

        // A run counts as identical only if the fetch ended normally and wrote exactly one .bin
        // under BENCH01. That file must equal the source's header plus its whole-block samples,
        // and the .bp with the same base name must match expectedBp.
        const QStringList bins = QDir(ecgDir + QStringLiteral("/BENCH01")).entryList({QStringLiteral("*.bin")});
        bool identical = complete && bins.size() == 1;
        if (identical) {
            const QString bin = ecgDir + QStringLiteral("/BENCH01/") + bins.first();
            QString bp = bin;
            bp.replace(bp.size() - 4, 4, QStringLiteral(".bp"));
            QFile bpFile(bp);
            identical = sameBytes(bin, source, 64 + samples) && bpFile.open(QIODevice::ReadOnly)
                && bpFile.readAll() == expectedBp;
        }
        allIdentical = allIdentical && identical;
        out << QStringLiteral("run %1: %2 bytes, %3 s, %4 MB/s, client CPU %5 s, peak memory %6 MB, %7\n")
                   .arg(run + 1).arg(announced).arg(wall, 0, 'f', 3).arg(mbps, 0, 'f', 1).arg(cpu, 0, 'f', 2)
                   .arg(peakMemoryMB(), 0, 'f', 1).arg(identical ? QStringLiteral("identical") : QStringLiteral("DIFFERENT"));
        // The ceiling is measured right after each run with the same byte count, so it reflects
        // the machine at about the same moment.
        ceilings.push_back(ptyCeiling(announced));
        out.flush();
        QDir(ecgDir).removeRecursively();
    }
    sim.terminate();
    sim.waitForFinished(3000);
    // The peak memory here is the whole process's peak over every run.
    out << QStringLiteral("median: %1 bytes, %2 s, %3 MB/s, peak memory %4 MB (.bp %5 lines)\n")
               .arg(streamBytes).arg(median(walls), 0, 'f', 3).arg(median(speeds), 0, 'f', 1)
               .arg(peakMemoryMB(), 0, 'f', 1).arg(expectedBp.count('\n'));
    out << QStringLiteral("pseudo-terminal alone (a bare reader, same bytes, after each run): median %1 MB/s\n")
               .arg(median(ceilings), 0, 'f', 1);
    out << QStringLiteral("silence time-out: %1 ms\n").arg(silence);
    // The slowest run's.
    out << QStringLiteral("end after last byte: %1 ms\n")
               .arg(*std::max_element(afterLastByte.begin(), afterLastByte.end()), 0, 'f', 0);
    // Runs were checked to be at least 1, so afterLastByte is not empty. A -1 is printed only if
    // no run recorded both moments.
    out << (allIdentical ? "identical" : "DIFFERENT") << "\n";
    // The exit code is 0 only when every run matched.
    return allIdentical ? 0 : 1;
}
