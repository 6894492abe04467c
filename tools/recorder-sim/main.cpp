// recorder-sim: a recorder on a pseudo-terminal. Prints "port <path>" and serves the five commands
// until it is stopped (SIGINT or SIGTERM).
//   recorder-sim [--from FILE.bin]... [--synth SECONDS] [--code N] [--device-id ID] [--gap N]
//                [--chunk BYTES] [--pause MS] [--delay MS] [--silent TYPE]... [--bad-settings]
//                [--bad-size] [--short-size] [--stop-after BYTES] [--drop-after BLOCKS]
//                [--refuse-clean] [--refuse-clock] [--announce-extra BYTES] [--stream-pause MS]
//                [--reply TYPE HEX] [--stream-before-reply TYPE BYTES] [--quiet]
// --announce-extra: the size reply says this many bytes more (negative: fewer) than the stream holds.
// --stream-pause: a pause between two pieces (--chunk) of the stream only.
// --reply: these bytes in place of the reply to the command type (e.g. --reply 2 000000000000).
// --stream-before-reply: that many bytes of the stream (-1: all) before the type's reply, as a
// recorder still sending when the command came.
#include "RecorderSim.h"
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <csignal>

namespace {
std::atomic<bool> g_quit{false};
void onSignal(int)
{
    g_quit = true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    RecorderSim sim;
    QList<SimRecording> recordings;
    double synthSeconds = 0;
    int code = 10, gap = 1;
    bool ok = true, quiet = false;
    for (int i = 0; i < args.size() && ok; ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        auto num = [&]() { ++i; return v.toLongLong(&ok); };
        if (a == "--from") { SimRecording r; r.binPath = v; recordings << r; ok = !v.isEmpty(); ++i; }
        else if (a == "--synth") { synthSeconds = v.toDouble(&ok); ++i; }
        else if (a == "--code") code = int(num());
        else if (a == "--device-id") { sim.setDeviceId(v.toUtf8()); ++i; }
        else if (a == "--gap") gap = int(num());
        else if (a == "--chunk") sim.faults().chunkSize = int(num());
        else if (a == "--pause") sim.faults().chunkPauseMs = int(num());
        else if (a == "--delay") sim.faults().replyDelayMs = int(num());
        else if (a == "--silent") sim.faults().silentTypes.insert(int(num()));
        else if (a == "--bad-settings") sim.faults().badSettingsChecksum = true;
        else if (a == "--bad-size") sim.faults().badSizeChecksum = true;
        else if (a == "--short-size") sim.faults().shortSizeReply = true;
        else if (a == "--stop-after") sim.faults().stopStreamAfter = num();
        else if (a == "--drop-after") sim.faults().dropLinkAfterBlocks = num();
        else if (a == "--refuse-clean") sim.faults().refuseClean = true;
        else if (a == "--refuse-clock") sim.faults().refuseClock = true;
        else if (a == "--announce-extra") sim.faults().announceExtra = num();
        else if (a == "--stream-pause") sim.faults().streamPauseMs = int(num());
        else if (a == "--reply" || a == "--stream-before-reply") {
            const int type = int(num());
            const QString w = i + 1 < args.size() ? args[++i] : QString();
            if (a == "--reply") {
                const QByteArray bytes = QByteArray::fromHex(w.toLatin1());
                ok = ok && !bytes.isEmpty();
                sim.faults().replyBytes.insert(type, bytes);
            } else {
                bool n = false;
                sim.faults().streamBeforeReply.insert(type, w.toLongLong(&n));
                ok = ok && n;
            }
        }
        else if (a == "--quiet") quiet = true;
        else ok = false;
    }
    if (!ok) {
        err << "usage: recorder-sim [--from FILE.bin]... [--synth SECONDS] [--code N] [--device-id ID] [--gap N]\n"
               "                    [--chunk BYTES] [--pause MS] [--delay MS] [--silent TYPE]... [--bad-settings]\n"
               "                    [--bad-size] [--short-size] [--stop-after BYTES] [--drop-after BLOCKS]\n"
               "                    [--refuse-clean] [--refuse-clock] [--announce-extra BYTES] [--stream-pause MS]\n"
               "                    [--reply TYPE HEX] [--stream-before-reply TYPE BYTES] [--quiet]\n";
        return 2;
    }
    QTemporaryDir temp;
    if (synthSeconds > 0) {
        SynthEcg ecg(code);
        ecg.setSeconds(synthSeconds);
        ecg.addRhythm(0.5, synthSeconds - 0.5, 60.0 / 70, 0.03);
        ecg.setNoise(2.0);
        SimRecording r;
        r.binPath = temp.filePath(QStringLiteral("synthetic.bin"));
        QString error;
        if (!ecg.writeBin(r.binPath, &error)) {
            err << "cannot write the synthetic recording: " << error << "\n";
            return 1;
        }
        recordings << r;
    }
    QString error;
    if (!recordings.isEmpty() && !sim.setRecordings(recordings, gap, &error)) {
        err << error << "\n";
        return 1;
    }
    if (!sim.start(&error)) {
        err << "cannot open a pseudo-terminal: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    out << "port " << sim.portPath() << "\n";
    out << "stream " << sim.streamSize() << " bytes in " << recordings.size() << " recording(s)\n";
    out.flush();
    int seen = 0;
    while (!g_quit) {
        QThread::msleep(100);
        const QList<QByteArray> frames = sim.frames();
        for (; seen < frames.size(); ++seen) {
            if (!quiet)
                out << "frame " << frames[seen].left(8).toHex(' ') << (frames[seen].size() > 8 ? " ..." : "") << "\n";
        }
        const auto checks = sim.clockChecks();
        Q_UNUSED(checks);
        out.flush();
    }
    sim.stop();
    return 0;
}
