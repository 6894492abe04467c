// The serial worker against the recorder simulator on a pseudo-terminal: every command type, its
// one outcome, and the faults a recorder or its link can show.
#include "RecorderProtocol.h"
#include "RecorderSim.h"
#include "SerialPortThread.h"
#include "SimStream.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace RecorderProtocol;

namespace {

// Reply wait in milliseconds, handed to setDefaultTimeouts with kSilence; the settings rows expect
// "timeout" only when the recorder's delay is above it, so 200 ms still gives "settings" while
// 2000 ms gives "failed".
const int kReplyWait = 1000;
const int kSilence = 500;

// One caught signal: the name the Log gives it and its arguments in the signal's order, so tests
// read them back by index.
struct Event
{
    QString name;
    QVariantList args;
};

// Collects the worker's signals in the order they arrive in the test's thread.
class Log : public QObject
{
public:
    QList<Event> events;
    bool finished = false;

    // Connect before start() so no early signal is lost; each connection turns one worker signal
    // into one named Event, keeping arrival order in events.
    void watch(SerialPortThread *w)
    {
        // The lambdas below capture add by value, and add captures this, so every entry lands in
        // the same events list.
        auto add = [this](const QString &name, const QVariantList &args) { events.append({name, args}); };
        connect(w, &SerialPortThread::returnBrevikCmdData, this,
                [=](QByteArray b, QString p, int t) { add("settings", {b, p, t}); });
        connect(w, &SerialPortThread::signal_sendDeviceDataCount, this,
                [=](qint64 s, QString p, qint64 ts) { add("size", {s, p, ts}); });
        connect(w, &SerialPortThread::signal_sendCleanDeviceData, this,
                [=](QString p, bool ok, bool show) { add("clean", {p, ok, show}); });
        connect(w, &SerialPortThread::signal_sendSyncDeviceDate, this,
                [=](QString p, bool ok, bool show) { add("clock", {p, ok, show}); });
        connect(w, &SerialPortThread::signal_sendOpenDeviceFailure, this,
                [=](QString p, int t, QString op) { add("openFailure", {p, t, op}); });
        connect(w, &SerialPortThread::signal_commandFailed, this,
                [=](QString p, int t, QString why) { add("failed", {p, t, why}); });
        connect(w, &SerialPortThread::emitUpdateFetchProgress, this,
                [=](QString p, QStringList ids, qint64 n, QString first) { add("progress", {p, ids, n, first}); });
        // One signal carries three kinds of report: isEnd gives "end"; otherwise isStart picks
        // "recordingStart" or "recordingEnd". The stored args are {port, info, isMulti, id,
        // first}, so tests read isMulti at 2, the id at 3 and the first id at 4.
        connect(w, &SerialPortThread::emitStartAndEndDate, this,
                [=](bool isEnd, QString p, QVariant info, bool isStart, bool isMulti, QString id, QString first) {
                    add(isEnd ? "end" : isStart ? "recordingStart" : "recordingEnd",
                        {p, info, isMulti, id, first});
                });
        // Stored as {port, id, dir, complete}: the fetch fault rows compare from index 2 on, and
        // the missing-folder test from index 1 on.
        connect(w, &SerialPortThread::emitHappenError, this,
                [=](QString p, QString id, bool dir, bool complete) { add("error", {p, id, dir, complete}); });
        connect(w, &SerialPortThread::signal_fetchResult, this,
                [=](QString p, QString first, QStringList ok, QStringList bad) { add("result", {p, first, ok, bad}); });
        // run() and the other waiting tests poll this flag, so a command counts as done only once
        // the worker's finished signal has arrived.
        connect(w, &SerialPortThread::finished, this, [this] { finished = true; });
    }
    // Event names in arrival order; progress reports are left out unless withProgress is set, so
    // the fetch order test sees only starts, ends, result and end.
    QStringList names(bool withProgress = false) const
    {
        QStringList n;
        for (const Event &e : events) {
            if (withProgress || e.name != "progress")
                n << e.name;
        }
        return n;
    }
    // The outcomes: everything but the fetch's running reports.
    QStringList outcomes() const
    {
        QStringList n;
        for (const Event &e : events) {
            if (e.name != "progress" && e.name != "recordingStart" && e.name != "recordingEnd" && e.name != "result")
                n << e.name;
        }
        return n;
    }
    // First event of that name, or a default Event with an empty name and no args when none came.
    Event first(const QString &name) const
    {
        for (const Event &e : events) {
            if (e.name == name)
                return e;
        }
        return {};
    }
    // Every event of that name, in arrival order; a fetch emits several progress, start and end
    // reports.
    QList<Event> all(const QString &name) const
    {
        QList<Event> list;
        for (const Event &e : events) {
            if (e.name == name)
                list << e;
        }
        return list;
    }
};

const QString kDevice = QStringLiteral("SIM00001");
// The device id followed by the same digits that run() passes to setTimestamp; fetchFaults builds
// its first id the same way from its own device id.
const QString kFirstId = QStringLiteral("SIM000011577923200000");

// Sample bytes for whole blocks. Each byte is (i * 13 + seed) masked with 0xFF, or with 0x03 for
// odd i when the code is 4 or above. For code 10 and seed 0: i = 1 gives 13 & 0x03 = 1, and i = 2
// gives 26.
QByteArray samplesOf(int code, int blocks, int seed = 0)
{
    QByteArray s(SimStream::blockSampleBytes(code) * blocks, '\0');
    for (int i = 0; i < s.size(); ++i)
        s[i] = char((i * 13 + seed) & (code >= 4 && i % 2 ? 0x03 : 0xFF));
    return s;
}

// One recording for the simulator: the rate code, start and end text in the header, and generated
// samples of the given number of blocks.
SimRecording recording(int code, int blocks, const QString &start, const QString &end, int seed = 0)
{
    SimRecording r;
    r.header.code = code;
    r.header.start = start;
    r.header.end = end;
    r.samples = samplesOf(code, blocks, seed);
    return r;
}

// Code 10 with 4 blocks, then code 8 with 3 blocks on the next night. The second uses seed 5 so
// its samples differ from the first and a mix-up between files shows.
QList<SimRecording> twoRecordings()
{
    return {recording(10, 4, "20200101220000", "20200102063000"),
            recording(8, 3, "20200102220000", "20200103063000", 5)};
}

// Empty when the file cannot be opened, so a missing file fails the comparison instead of crashing
// the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSerialPortThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settings_data();
    void settings();
    void lateReplyDoesNotReachTheNextCommand();
    void size_data();
    void size();
    void cleanAndClock_data();
    void cleanAndClock();
    void openFailureForEveryType_data();
    void openFailureForEveryType();
    void workerAndThreadAreFreed();
    void fetchSignalsInOrder();
    void fetchInPieces_data();
    void fetchInPieces();
    void fetchFaults_data();
    void fetchFaults();
    void unplugAtEveryBlock_data();
    void unplugAtEveryBlock();
    void fetchFolderMissing();
    void fetchRefusesEmptyDeviceId();
    void fetchStopsWhenAsked();
    void commandAfterAStoppedFetchGetsItsOwnReply_data();
    void commandAfterAStoppedFetchGetsItsOwnReply();
    void eraseWaitsForAQuietLine_data();
    void eraseWaitsForAQuietLine();

private:
    // Runs one command on the simulator's port and waits for its end.
    void run(Log &log, int type, const QString &port, const QByteArray &frame = QByteArray(),
             const std::function<void(SerialPortThread *)> &setup = {});
    // Default ECG folder for every run() and the parent of the nonexistent paths used for the
    // open-failure and missing-folder tests.
    QTemporaryDir m_dir;
};

void TstSerialPortThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Sets the worker's reply wait and silence to 1000 and 500 ms for every later worker, keeping
    // timeout rows short.
    SerialPortThread::setDefaultTimeouts(kReplyWait, kSilence);
}

void TstSerialPortThread::run(Log &log, int type, const QString &port, const QByteArray &frame,
                              const std::function<void(SerialPortThread *)> &setup)
{
    // The worker is made with the test as parent, yet the next check requires it to have none.
    auto *w = new SerialPortThread(this);
    QVERIFY(w->parent() == nullptr);
    w->setCommandType(type);
    // An empty frame means the command type's own frame; tests pass one only for the clock type or
    // a deliberately odd frame.
    w->setCommand(frame.isEmpty() ? commandFrame(type) : frame);
    w->setPortName(port);
    // The size test expects this timestamp back in the size signal's third argument.
    w->setTimestamp(1577923200000LL);
    w->setDeviceId(kDevice);
    w->setFirstUniqureId(kFirstId);
    w->setEcgDir(m_dir.path());
    // Runs after the defaults above, so a test can override any of them, such as the device id,
    // folder or stop check.
    if (setup)
        setup(w);
    log.watch(w);
    w->start();
    // 20 s, well above the 1 s reply wait, covers fetches read one byte at a time as well as
    // faults that end on the silence timeout.
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, 20000);
    // Gives any signal still queued when finished arrived one more pass through the event loop, so
    // the Log is complete before the checks.
    QCoreApplication::processEvents();
}

void TstSerialPortThread::settings_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("badChecksum");
    // Stream bytes sent in place of the reply; 3 * kBlockSize in the last row.
    QTest::addColumn<qint64>("streamFirst");    // stream bytes the recorder sends where the reply is due
    QTest::addColumn<QString>("outcome");
    QTest::newRow("plain") << 0 << 0 << false << false << qint64(0) << "settings";
    QTest::newRow("one byte at a time") << 1 << 0 << false << false << qint64(0) << "settings";
    QTest::newRow("late, within the wait") << 0 << 200 << false << false << qint64(0) << "settings";
    QTest::newRow("bad check byte") << 0 << 0 << false << true << qint64(0) << "failed";
    QTest::newRow("no reply") << 0 << 0 << true << false << qint64(0) << "failed";
    QTest::newRow("late, after the wait") << 0 << 2000 << false << false << qint64(0) << "failed";
    // Each row names a single expected outcome; every fault row expects "failed", never a settings
    // block.
    QTest::newRow("stream bytes where the reply is due") << 0 << 0 << false << false << qint64(3 * kBlockSize) << "failed";
}

void TstSerialPortThread::settings()
{
    QFETCH(int, chunk);
    QFETCH(int, delay);
    QFETCH(bool, silent);
    QFETCH(bool, badChecksum);
    QFETCH(qint64, streamFirst);
    QFETCH(QString, outcome);
    RecorderSim sim;
    QVERIFY(sim.setRecordings(twoRecordings()));
    // Keyed by command type, so only the ReadSettings reply is preceded by stream bytes.
    if (streamFirst > 0)
        sim.faults().streamBeforeReply.insert(ReadSettings, streamFirst);
    sim.faults().chunkSize = chunk;
    // A 3 ms pause between one-byte pieces makes the worker read the reply across many arrivals.
    sim.faults().chunkPauseMs = chunk ? 3 : 0;
    sim.faults().replyDelayMs = delay;
    sim.faults().badSettingsChecksum = badChecksum;
    if (silent)
        sim.faults().silentTypes.insert(ReadSettings);
    QVERIFY(sim.start());
    Log log;
    run(log, ReadSettings, sim.portPath());
    // Exactly one outcome: a damaged or missing reply must not also report settings.
    QCOMPARE(log.outcomes(), QStringList{outcome});
    const Event e = log.first(outcome);
    if (outcome == "settings") {
        const QByteArray block = e.args[0].toByteArray();
        // The settings block is 64 bytes; the device id is read through deviceIdOf, and bytes 9 to
        // 62 must match the simulator's own block.
        QCOMPARE(block.size(), 64);
        QCOMPARE(deviceIdOf(block), kDevice);
        QCOMPARE(block.mid(9, 54), sim.settingsBlock().mid(9, 54));
        QCOMPARE(e.args[2].toInt(), int(ReadSettings));
    } else {
        QCOMPARE(e.args[0].toString(), sim.portPath());
        // The reason text splits the failures: no reply or a reply after the 1000 ms wait gives
        // "timeout"; a bad check byte or stream bytes give "invalid".
        QCOMPARE(e.args[2].toString(), silent || delay > kReplyWait ? QString("timeout") : QString("invalid"));
    }
    // The recorder saw exactly one frame in every row, so the worker sends its command once and
    // does not retry on failure.
    QCOMPARE(sim.frames(), QList<QByteArray>{QByteArray::fromHex("1D001D")});
}

void TstSerialPortThread::lateReplyDoesNotReachTheNextCommand()
{
    // The settings reply comes after the wait; the size query that follows must read its own reply.
    RecorderSim sim;
    sim.setRecordings(twoRecordings());
    // 1500 ms is above the 1000 ms reply wait, so the settings command fails while its reply is
    // still on the way.
    sim.faults().replyDelayMs = 1500;
    QVERIFY(sim.start());
    Log first;
    run(first, ReadSettings, sim.portPath());
    QCOMPARE(first.outcomes(), QStringList{"failed"});
    QTRY_COMPARE_WITH_TIMEOUT(sim.repliesSent(), 1, 10000);     // the late settings block waits in the port
    // With the delay off, the size query's reply comes at once, right after the stale settings
    // block already waiting.
    sim.faults().replyDelayMs = 0;
    Log second;
    run(second, ReadSize, sim.portPath());
    QCOMPARE(second.outcomes(), QStringList{"size"});
    QCOMPARE(second.first("size").args[0].toLongLong(), sim.streamSize());
}

void TstSerialPortThread::size_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<qint64>("extra");
    QTest::newRow("plain") << 0 << 0 << "size" << qint64(0);
    QTest::newRow("one byte at a time") << 1 << 0 << "size" << qint64(0);
    // Adds 0x80000000 = 2,147,483,648 bytes to the announced size, beyond the range of a signed
    // 32-bit integer; the worker must report it through the qint64 size argument.
    QTest::newRow("above 2 GiB") << 0 << 0 << "size" << qint64(0x80000000LL);
    QTest::newRow("bad check byte") << 0 << 1 << "failed" << qint64(0);
    QTest::newRow("five bytes") << 0 << 2 << "failed" << qint64(0);
    QTest::newRow("no reply") << 0 << 3 << "failed" << qint64(0);
    // Bytes where the reply is due that are not one: the recorder did not answer, whatever their
    // check byte says (six 00 would be "no data", six FF 4,294,967,295 bytes).
    QTest::newRow("six bytes of 00") << 0 << 4 << "failed" << qint64(0);
    QTest::newRow("six bytes of FF") << 0 << 5 << "failed" << qint64(0);
    QTest::newRow("stream bytes where the reply is due") << 0 << 6 << "failed" << qint64(0);
}

// Fault codes from size_data: 1 bad check byte, 2 short reply, 3 silence, 4 and 5 six bytes of 00
// or FF, 6 stream bytes before the reply.
void TstSerialPortThread::size()
{
    QFETCH(int, chunk);
    QFETCH(int, fault);
    QFETCH(QString, outcome);
    QFETCH(qint64, extra);
    RecorderSim sim;
    sim.setRecordings(twoRecordings());
    sim.faults().chunkSize = chunk;
    sim.faults().chunkPauseMs = chunk ? 3 : 0;
    sim.faults().announceExtra = extra;
    sim.faults().badSizeChecksum = fault == 1;
    sim.faults().shortSizeReply = fault == 2;
    if (fault == 3)
        sim.faults().silentTypes.insert(ReadSize);
    if (fault == 4)
        sim.faults().replyBytes.insert(ReadSize, QByteArray(6, '\0'));
    if (fault == 5)
        sim.faults().replyBytes.insert(ReadSize, QByteArray(6, '\xFF'));
    if (fault == 6)
        sim.faults().streamBeforeReply.insert(ReadSize, 4 * kBlockSize);
    QVERIFY(sim.start());
    Log log;
    run(log, ReadSize, sim.portPath());
    // An unreadable size is an error of its own, never a recorder without data.
    QCOMPARE(log.outcomes(), QStringList{outcome});
    if (outcome == "size") {
        // The reported size is the stream size plus announceExtra, and the signal carries back the
        // timestamp set in run().
        QCOMPARE(log.first("size").args[0].toLongLong(), sim.streamSize() + extra);
        QCOMPARE(log.first("size").args[2].toLongLong(), 1577923200000LL);
    } else {
        // Only silence gives "timeout"; every reply that is wrong in content or length, including
        // the 00 and FF rows, gives "invalid".
        QCOMPARE(log.first("failed").args[2].toString(), fault == 3 ? QString("timeout") : QString("invalid"));
    }
}

void TstSerialPortThread::cleanAndClock_data()
{
    QTest::addColumn<int>("type");
    // Sets both refuse flags on the simulator; only the one for the row's command type is
    // exercised.
    QTest::addColumn<bool>("refuse");
    // Byte of the clock frame whose 0x10 bit is flipped; -1 leaves the frame whole.
    QTest::addColumn<int>("damagedByte");
    QTest::addColumn<QByteArray>("replyInstead");   // bytes the recorder sends in place of its reply
    QTest::addColumn<qint64>("streamFirst");        // stream bytes it sends where the reply is due
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("success");
    const QByteArray none;
    QTest::newRow("clean") << int(Clean) << false << -1 << none << qint64(0) << "clean" << true;
    QTest::newRow("clean refused") << int(Clean) << true << -1 << none << qint64(0) << "clean" << false;
    QTest::newRow("clock") << int(SetClock) << false << -1 << none << qint64(0) << "clock" << true;
    QTest::newRow("clock refused") << int(SetClock) << true << -1 << none << qint64(0) << "clock" << false;
    QTest::newRow("clock frame with a changed settings byte") << int(SetClock) << false << 40 << none << qint64(0) << "clock" << false;
    QTest::newRow("clock frame with a wrong check byte") << int(SetClock) << false << 63 << none << qint64(0) << "clock" << false;
    // Not a reply: the recorder did not answer, never "done".
    QTest::newRow("clean reply with a wrong first byte") << int(Clean) << false << -1 << QByteArray::fromHex("FF01") << qint64(0) << "failed" << false;
    QTest::newRow("clean, stream bytes where the reply is due") << int(Clean) << false << -1 << none << qint64(-1) << "failed" << false;
    QTest::newRow("clock, stream bytes where the reply is due") << int(SetClock) << false << -1 << none << qint64(-1) << "failed" << false;
}

void TstSerialPortThread::cleanAndClock()
{
    QFETCH(int, type);
    QFETCH(bool, refuse);
    QFETCH(int, damagedByte);
    QFETCH(QByteArray, replyInstead);
    QFETCH(qint64, streamFirst);
    QFETCH(QString, outcome);
    QFETCH(bool, success);
    RecorderSim sim;
    sim.setRecordings(twoRecordings());
    sim.faults().refuseClean = refuse;
    // The refuse flags sit on the simulator, so one row's value covers both command types.
    sim.faults().refuseClock = refuse;
    if (!replyInstead.isEmpty())
        sim.faults().replyBytes.insert(type, replyInstead);
    if (streamFirst != 0)
        sim.faults().streamBeforeReply.insert(type, streamFirst);
    QVERIFY(sim.start());
    QByteArray frame;
    const QDateTime time(QDate(2020, 1, 2), QTime(8, 0, 0));
    if (type == SetClock) {
        // Built from the simulator's settings block and a fixed time, so the simulator can check
        // both the other bytes and the time it receives.
        frame = buildClockFrame(sim.settingsBlock(), time);
        if (damagedByte >= 0)
            frame[damagedByte] = char(frame[damagedByte] ^ 0x10);
    }
    Log log;
    // The last flag of the clean and clock signals must echo this true setting.
    run(log, type, sim.portPath(), frame, [](SerialPortThread *w) { w->setShowDialog(true); });
    QCOMPARE(log.outcomes(), QStringList{outcome});
    if (outcome == "failed") {
        // A non-reply is reported as a failed command with reason "invalid", never as a clean or
        // clock result.
        QCOMPARE(log.first(outcome).args[2].toString(), QString("invalid"));
        return;
    }
    QCOMPARE(log.first(outcome).args[1].toBool(), success);
    QCOMPARE(log.first(outcome).args[2].toBool(), true);
    if (type == Clean) {
        // A successful erase empties the stream; a refused one leaves it as it was.
        QCOMPARE(sim.isCleaned(), success);
        QCOMPARE(sim.streamSize() == 0, success);
    } else {
        QCOMPARE(sim.clockChecks().size(), 1);
        // The simulator checks each clock frame once; the check passes only for an undamaged
        // frame, and then the time it read is the time built in.
        QCOMPARE(sim.clockChecks().first().ok, damagedByte < 0);
        if (damagedByte < 0)
            QCOMPARE(sim.clockChecks().first().time, time);
    }
}

void TstSerialPortThread::openFailureForEveryType_data()
{
    QTest::addColumn<int>("type");
    // Command types 0 to 4, one row each, so every type reports an open failure in the same form.
    for (int t = 0; t <= 4; ++t)
        QTest::addRow("type %d", t) << t;
}

void TstSerialPortThread::openFailureForEveryType()
{
    QFETCH(int, type);
    Log log;
    // A path inside the temporary folder that is never created, so opening the port fails.
    const QString port = m_dir.filePath("no-such-port");
    // The clock type gets a 64-byte frame of its own; the others take commandFrame(type) through
    // run(). A total size is set so a fetch has one.
    run(log, type, port, type == SetClock ? QByteArray(64, '\x5D') : QByteArray(),
        [](SerialPortThread *w) { w->setTotalSize(1000); });
    QCOMPARE(log.outcomes(), QStringList{"openFailure"});
    // The failure signal carries the port, the command type and "o".
    QCOMPARE(log.first("openFailure").args, (QVariantList{port, type, QString("o")}));
}

void TstSerialPortThread::workerAndThreadAreFreed()
{
    RecorderSim sim;
    QVERIFY(sim.start());
    // Made without a parent so that its own deletion, seen through the QPointer, can be checked.
    auto *w = new SerialPortThread;
    w->setCommandType(ReadSettings);
    w->setCommand(commandFrame(ReadSettings));
    w->setPortName(sim.portPath());
    Log log;
    log.watch(w);
    QPointer<SerialPortThread> worker(w);
    // start() returns the worker's thread; watching it with a QPointer shows whether the thread
    // object is deleted too.
    QPointer<QThread> thread(w->start());
    QVERIFY(SerialPortThread::runningCount() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, 5000);
    // Both pointers turn null only once the worker and its thread have been deleted after
    // finishing.
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull() && thread.isNull(), 5000);
    // The running count goes back to zero once the worker has ended.
    QTRY_COMPARE_WITH_TIMEOUT(SerialPortThread::runningCount(), 0, 5000);
}

void TstSerialPortThread::fetchSignalsInOrder()
{
    RecorderSim sim;
    const QList<SimRecording> recs = twoRecordings();
    QVERIFY(sim.setRecordings(recs));
    QVERIFY(sim.start());
    QTemporaryDir dir;
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        // The worker is told the exact stream size, so the last full progress report equals it.
        w->setTotalSize(sim.streamSize());
        w->setEcgDir(dir.path());
    });
    // Each recording reports its start and end, then the result and the final end, in that order.
    QCOMPARE(log.names(), (QStringList{"recordingStart", "recordingEnd", "recordingStart", "recordingEnd", "result", "end"}));
    const QList<Event> progress = log.all("progress");
    QVERIFY(progress.size() >= 2);
    // The last progress report is -1 and the one before it the full stream size.
    QCOMPARE(progress.last().args[2].toLongLong(), qint64(-1));
    QCOMPARE(progress[progress.size() - 2].args[2].toLongLong(), sim.streamSize());
    // The bar reaches the last announced byte as soon as it is read, before the last recording is
    // finished and the end confirmed.
    int lastByteAt = -1, lastEndAt = -1;
    for (int i = 0; i < log.events.size(); ++i) {
        const Event &e = log.events[i];
        if (lastByteAt < 0 && e.name == "progress" && e.args[2].toLongLong() == sim.streamSize())
            lastByteAt = i;
        if (e.name == "recordingEnd")
            lastEndAt = i;
    }
    QVERIFY(lastByteAt >= 0 && lastByteAt < lastEndAt);
    // The first recording carries the page's id, the second a new one.
    const QList<Event> starts = log.all("recordingStart");
    // The first recording is not marked as an extra one and has no id of its own here; the second
    // is marked and gets a new id that starts with the device id.
    QCOMPARE(starts[0].args[2].toBool(), false);
    QCOMPARE(starts[0].args[3].toString(), QString());
    QCOMPARE(starts[1].args[2].toBool(), true);
    const QString secondId = starts[1].args[3].toString();
    QVERIFY(secondId.startsWith(kDevice) && secondId != kFirstId);
    QCOMPARE(starts[1].args[4].toString(), kFirstId);
    const Event result = log.first("result");
    // The result lists every whole recording's id, the page's id first, and no failed ones.
    QCOMPARE(result.args[2].toStringList(), (QStringList{kFirstId, secondId}));
    QCOMPARE(result.args[3].toStringList(), QStringList());
    const Event end = log.first("end");
    // The final end report is marked as covering more than one recording and carries the second
    // recording's id.
    QCOMPARE(end.args[2].toBool(), true);
    QCOMPARE(end.args[3].toString(), secondId);
    // Files: the validated header and every sample, in the recorder's folder.
    const QList<Event> ends = log.all("recordingEnd");
    for (int i = 0; i < 2; ++i) {
        // The recording end info is a map of strings: file paths, start and end dates, and
        // frequency.
        const auto record = ends[i].args[1].value<QMap<QString, QString>>();
        const QByteArray bin = readFile(record.value("binFilePath"));
        // Files go into a folder named after the device inside the chosen ECG folder.
        QCOMPARE(QFileInfo(record.value("binFilePath")).path(), dir.path() + "/" + kDevice);
        // The .bin file is the 64-byte start header followed by every sample byte of that
        // recording.
        QCOMPARE(bin.left(64), SimStream::startInfo(recs[i].header));
        QCOMPARE(bin.mid(64), recs[i].samples);
        QCOMPARE(readFile(record.value("bpFilePath")), SimStream::expectedSideLines(recs[i].header.code, recs[i].samples.size()));
        QCOMPARE(record.value("startDate"), recs[i].header.start);
        QCOMPARE(record.value("endDate"), recs[i].header.end);
        // The expected frequency is 512 for rate code 10 and 128 for code 8.
        QCOMPARE(record.value("frequency"), i == 0 ? QString("512") : QString("128"));
    }
}

void TstSerialPortThread::fetchInPieces_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("1 byte") << 1;
    QTest::newRow("64 bytes") << 64;
    QTest::newRow("1000 bytes") << 1000;
}

void TstSerialPortThread::fetchInPieces()
{
    QFETCH(int, chunk);
    RecorderSim sim;
    const QList<SimRecording> recs = twoRecordings();
    QVERIFY(sim.setRecordings(recs));
    sim.faults().chunkSize = chunk;
    // No pause when sending a byte at a time, 2 ms between larger pieces.
    sim.faults().chunkPauseMs = chunk == 1 ? 0 : 2;
    QVERIFY(sim.start());
    QTemporaryDir dir;
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(sim.streamSize());
        w->setEcgDir(dir.path());
    });
    QCOMPARE(log.outcomes(), QStringList{"end"});
    const QStringList bins = QDir(dir.path() + "/" + kDevice).entryList({"*.bin"});
    QCOMPARE(bins.size(), 2);
    // Relies on the two .bin file names sorting in recording order.
    QCOMPARE(readFile(dir.path() + "/" + kDevice + "/" + bins[0]).mid(64), recs[0].samples);
    QCOMPARE(readFile(dir.path() + "/" + kDevice + "/" + bins[1]).mid(64), recs[1].samples);
}

void TstSerialPortThread::fetchFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("completeCount");
    QTest::addColumn<int>("failedCount");
    // Every recording of it ended with its empty blocks, but bytes are missing: the fetch fails.
    QTest::newRow("stream shorter than announced") << 0 << false << 2 << 0;
    QTest::newRow("sending stops early") << 1 << false << 0 << 1;
    QTest::newRow("start copy 0 damaged") << 2 << true << 2 << 0;
    QTest::newRow("no start copy valid") << 3 << false << 1 << 0;
    QTest::newRow("end copies damaged") << 4 << true << 2 << 0;
    QTest::newRow("unknown rate code") << 5 << false << 1 << 1;
    QTest::newRow("six empty blocks between recordings") << 6 << true << 2 << 0;
    // Straight after an empty block is where a recording may start: an unreadable start there
    // ends the recording before and fails the fetch.
    QTest::newRow("empty block, then a block starting with D1") << 7 << false << 1 << 0;
    QTest::newRow("device ID with ../ and a control byte") << 8 << true << 2 << 0;
    QTest::newRow("bad side parts") << 9 << true << 2 << 0;
    QTest::newRow("no data at all") << 10 << false << 0 << 0;
    // The second recording's samples must not be taken into the first.
    QTest::newRow("second header without a valid start copy") << 11 << false << 1 << 0;
    // Every announced byte in and the stream's end seen: the fetch does not wait out a silence
    // of a minute (the run's own wait is 20 s).
    QTest::newRow("ends with its last byte, not after the silence") << 12 << true << 2 << 0;
    // The size reply and the stream disagree: the recordings whole so far are kept, the fetch is not
    // complete (so nothing is erased).
    QTest::newRow("size reply smaller than the stream") << 13 << false << 2 << 0;
    // The recorder sends exactly the announced bytes but not the stream's end: the recording still
    // open is cut off, never closed as whole.
    QTest::newRow("announced bytes without the stream's end") << 14 << false << 1 << 1;
    // Pauses of 700 ms between pieces, the announced bytes in before the stream's end: not finished.
    QTest::newRow("size reply smaller, pauses between pieces") << 15 << false << 2 << 0;
    QTest::newRow("size reply larger, pauses between pieces") << 16 << false << 2 << 0;
}

void TstSerialPortThread::fetchFaults()
{
    QFETCH(int, fault);
    QFETCH(bool, complete);
    QFETCH(int, completeCount);
    QFETCH(int, failedCount);
    RecorderSim sim;
    QList<SimRecording> recs = twoRecordings();
    // Number of empty blocks the simulator puts between recordings; 6 in case 6.
    int gap = 1;
    QString deviceId = kDevice;
    switch (fault) {
    // Announces 528 bytes more than the stream holds, so every recording is whole but the total is
    // short.
    case 0: sim.faults().announceExtra = 528; break;
    // The recorder stops sending after 528 * 4 bytes, cutting the first recording off.
    case 1: sim.faults().stopStreamAfter = 528 * 4; break;
    // Bit masks over the header's start copies: 0x1 damages copy 0 only, and 0xF, as in case 3,
    // leaves no valid start copy.
    case 2: recs[0].header.badStartCopies = 0x1; break;
    case 3: recs[0].header.badStartCopies = 0xF; break;
    case 4: recs[0].header.badEndCopies = 0xF; break;
    // Code 7 with 2 * 528 bytes of 0x22 as samples; the row expects the first recording whole and
    // the second failed.
    case 5: recs[1].header.code = 7; recs[1].samples = QByteArray(528 * 2, '\x22'); break;
    case 6: gap = 6; break;
    case 7:
        // A single code-0 recording of 4 blocks with an empty block after block 2; the 0xD1 at
        // offset 2 * 512 of the samples is, by the row name, the first byte of the block after
        // that empty block.
        recs = {recording(0, 4, "20200101220000", "20200101220016")};
        recs[0].samples[2 * 512] = char(0xD1);
        recs[0].emptyBlockAfter = 2;
        break;
    // A device id with a parent-folder step and a control byte; the folder check below shows how
    // it is turned into a folder name.
    case 8: deviceId = QString::fromLatin1("../\x07x"); break;
    // Side data damaged every 5th block in the first recording and every 2nd in the second; both
    // recordings are still expected whole.
    case 9: recs[0].badSideEvery = 5; recs[1].badSideEvery = 2; break;
    case 10: sim.faults().silentTypes.insert(Fetch); break;
    case 11: recs[1].header.badStartCopies = 0xF; break;
    // Cases 13 to 15 announce 4 blocks fewer than the stream; 14 then also stops the stream at
    // that point.
    case 13: sim.faults().announceExtra = -4 * kBlockSize; break;
    case 14: sim.faults().announceExtra = -4 * kBlockSize; break;
    case 15: sim.faults().announceExtra = -4 * kBlockSize; break;
    case 16: sim.faults().announceExtra = kBlockSize; break;
    }
    if (fault == 15 || fault == 16) {
        // Three-block pieces with 700 ms between them, longer than the 500 ms default silence; a
        // 5000 ms silence is set below.
        sim.faults().chunkSize = 3 * kBlockSize;
        sim.faults().streamPauseMs = 700;
    }
    // The recordings and gap are fixed before the size-dependent settings that follow.
    QVERIFY(sim.setRecordings(recs, gap));
    if (fault == 14)
        sim.faults().stopStreamAfter = sim.streamSize() - 4 * kBlockSize;
    QVERIFY(sim.start());
    QTemporaryDir dir;
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        // The worker is told the same size the simulator's size reply would announce, including
        // announceExtra.
        w->setTotalSize(sim.streamSize() + sim.faults().announceExtra);
        w->setEcgDir(dir.path());
        w->setDeviceId(deviceId);
        w->setFirstUniqureId(deviceId + "1577923200000");
        if (fault == 12)
            w->setSilenceTimeout(60000);
        if (fault == 15 || fault == 16)
            w->setSilenceTimeout(5000);     // longer than the pauses: the whole stream is read
    });
    if (fault == 15 || fault == 16)
        QCOMPARE(log.all("progress")[log.all("progress").size() - 2].args[2].toLongLong(), sim.streamSize());
    QCOMPARE(log.outcomes(), QStringList{complete ? "end" : "error"});
    const Event result = log.first("result");
    QCOMPARE(result.args[2].toStringList().size(), completeCount);
    QCOMPARE(result.args[3].toStringList().size(), failedCount);
    if (!complete)
        QCOMPARE(log.first("error").args.mid(2), (QVariantList{false, false}));
    // The end-of-data mark always comes, once, before the outcome.
    QCOMPARE(log.all("progress").last().args[2].toLongLong(), qint64(-1));
    // Written only inside the recorder's safe folder.
    const QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // At most one entry in the ECG folder: the device folder, so nothing is written outside it.
    QVERIFY(top.size() <= 1);
    if (fault == 8)
        QCOMPARE(top, QStringList{"_2E_2E_2F_07x"});
    if (fault == 2) {
        const auto record = log.first("recordingEnd").args[1].value<QMap<QString, QString>>();
        // With only copy 0 of the start damaged, the written header still holds the first
        // recording's code, 10, at byte 9.
        QCOMPARE(quint8(readFile(record.value("binFilePath"))[9]), quint8(10));
    }
    if (fault == 11) {
        const auto record = log.first("recordingEnd").args[1].value<QMap<QString, QString>>();
        // The first recording's file holds exactly its own samples, none of the second's.
        QCOMPARE(readFile(record.value("binFilePath")).mid(64), recs[0].samples);
    }
    if (fault == 4) {
        const auto record = log.first("recordingEnd").args[1].value<QMap<QString, QString>>();
        // 4 blocks of code 10: 4 x 208 samples at 512 Hz = 1 s
        QCOMPARE(record.value("endDate"), QString("20200101220001"));
    }
}

void TstSerialPortThread::unplugAtEveryBlock_data()
{
    QTest::addColumn<int>("blocks");
    // The stream: FF, header, 4 data, FF, header, 3 data, 6 FF = 17 blocks.
    for (int n = 0; n < 17; ++n)
        QTest::addRow("after %d blocks", n) << n;
}

void TstSerialPortThread::unplugAtEveryBlock()
{
    QFETCH(int, blocks);
    QTemporaryDir dir;
    {
        // Scoped so the first simulator is gone before a fresh one is started for the second
        // fetch.
        RecorderSim sim;
        QVERIFY(sim.setRecordings(twoRecordings()));
        sim.faults().dropLinkAfterBlocks = blocks;
        QVERIFY(sim.start());
        Log log;
        run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
            w->setTotalSize(sim.streamSize());
            w->setEcgDir(dir.path());
        });
        QCOMPARE(log.outcomes(), QStringList{"error"});
        // The simulator reports the link as unplugged after the drop.
        QVERIFY(!sim.isPlugged());
    }
    // Plugged in again, the recorder still holds everything and a second fetch gets it all.
    RecorderSim again;
    QVERIFY(again.setRecordings(twoRecordings()));
    QVERIFY(again.start());
    Log log;
    run(log, Fetch, again.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(again.streamSize());
        w->setEcgDir(dir.path());
    });
    QCOMPARE(log.outcomes(), QStringList{"end"});
    QCOMPARE(log.first("result").args[2].toStringList().size(), 2);
}

void TstSerialPortThread::fetchFolderMissing()
{
    RecorderSim sim;
    QVERIFY(sim.setRecordings(twoRecordings()));
    QVERIFY(sim.start());
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(sim.streamSize());
        // A folder that does not exist; the fetch must neither create it nor write files.
        w->setEcgDir(m_dir.filePath("gone"));
    });
    QCOMPARE(log.outcomes(), QStringList{"error"});
    // The error carries the first id and both flags true, and no progress report reaches the -1
    // end mark.
    QCOMPARE(log.first("error").args.mid(1), (QVariantList{kFirstId, true, true}));
    for (const Event &e : log.all("progress"))
        QVERIFY(e.args[2].toLongLong() != -1);
    QVERIFY(!QFileInfo::exists(m_dir.filePath("gone")));
}

void TstSerialPortThread::fetchRefusesEmptyDeviceId()
{
    RecorderSim sim;
    QVERIFY(sim.setRecordings(twoRecordings()));
    QVERIFY(sim.start());
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(sim.streamSize());
        w->setDeviceId(QString());
    });
    QCOMPARE(log.outcomes(), QStringList{"error"});
    // The recorder received no frame at all: an empty device id stops the fetch before anything is
    // sent.
    QVERIFY(sim.frames().isEmpty());
}

void TstSerialPortThread::commandAfterAStoppedFetchGetsItsOwnReply_data()
{
    QTest::addColumn<int>("next");
    QTest::newRow("size query") << int(ReadSize);
    // Whatever the recorder still sends is not on disk: it is not erased.
    QTest::newRow("erase") << int(Clean);
}

void TstSerialPortThread::commandAfterAStoppedFetchGetsItsOwnReply()
{
    // The fetch stops while the recorder is still sending its stream; the command that follows must
    // not take the rest of the stream for its reply.
    QFETCH(int, next);
    RecorderSim sim;
    // Small enough that the rest of the stream fits in the port's queue once the fetch has stopped.
    QVERIFY(sim.setRecordings({recording(10, 12, "20200101220000", "20200102063000")}));
    sim.faults().chunkSize = 2 * kBlockSize;
    sim.faults().chunkPauseMs = 8;
    QVERIFY(sim.start());
    QTemporaryDir dir;
    Log fetch;
    run(fetch, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(sim.streamSize());
        w->setEcgDir(dir.path());
        // The stop check answers false on its first call and true from the second on, so the fetch
        // ends early with no whole recording.
        w->setStopCheck([passes = 0]() mutable { return ++passes > 1; });
    });
    QCOMPARE(fetch.outcomes(), QStringList{"error"});
    QCOMPARE(fetch.first("result").args[2].toStringList(), QStringList());
    // The recorder has sent all of its stream, and whatever the fetch did not read waits in the port,
    // with at least a few blocks however much the stopped fetch read.
    QTRY_COMPARE_WITH_TIMEOUT(sim.streamBytesSent(), sim.streamSize(), 10000);
    // Three more blocks of 0x5A make sure stray bytes wait in the port however much the stopped
    // fetch read.
    QVERIFY(sim.sendNow(QByteArray(3 * kBlockSize, '\x5A')));
    const qint64 stream = sim.streamSize();
    Log after;
    run(after, next, sim.portPath(), QByteArray(), [](SerialPortThread *w) { w->setShowDialog(true); });
    if (next == ReadSize) {
        QCOMPARE(after.outcomes(), QStringList{"size"});
        // The size query reports the recorder's stream size, not any count taken from the stale
        // bytes.
        QCOMPARE(after.first("size").args[0].toLongLong(), stream);
    } else {
        QCOMPARE(after.outcomes(), QStringList{"clean"});
        // The erase is refused: the recorder keeps its stream, and the count of 0xEF frames stays
        // at zero.
        QCOMPARE(after.first("clean").args[1].toBool(), false);
        QVERIFY(!sim.isCleaned());
        QCOMPARE(sim.streamSize(), stream);
        QCOMPARE(sim.frameCount(0xEF), 0);
    }
}

void TstSerialPortThread::eraseWaitsForAQuietLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("erased");
    QTest::newRow("quiet line") << 0 << true;
    // Bytes that came before the erase's port opened are seen, never thrown away unseen.
    QTest::newRow("a burst waiting as the port opens") << 1 << false;
    // A size reply that ends where a recording ends: the fetch cannot tell the recorder paused there,
    // and the erase that follows sees the rest of the stream coming and is not sent.
    QTest::newRow("the recorder resumes after a pause") << 2 << false;
    // The same with the recorder's own pause of 1.5 s there: longer than a moment of quiet.
    QTest::newRow("the recorder pauses 1.5 s at a recording's end") << 3 << false;
}

void TstSerialPortThread::eraseWaitsForAQuietLine()
{
    QFETCH(int, line);
    QFETCH(bool, erased);
    RecorderSim sim;
    QVERIFY(sim.setRecordings(twoRecordings(), 6));
    // FF, header, 4 data, 6 FF: the first recording and the empty blocks that close it.
    const qint64 firstPart = 12 * kBlockSize;
    if (line == 2)
        sim.faults().stopStreamAfter = firstPart;
    if (line == 3) {
        // The first piece is exactly the first part; the 1.5 s pause then comes at that
        // recording's end.
        sim.faults().chunkSize = int(firstPart);
        sim.faults().streamPauseMs = 1500;
    }
    QVERIFY(sim.start());
    const qint64 stream = sim.streamSize();
    if (line == 1)
        QVERIFY(sim.sendNow(QByteArray(2 * kBlockSize, '\xFF')));
    if (line >= 2) {
        QTemporaryDir dir;
        Log fetch;
        run(fetch, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
            // The fetch is told only the first part's size, so it ends with one whole recording
            // and reports "end".
            w->setTotalSize(firstPart);
            w->setEcgDir(dir.path());
        });
        QCOMPARE(fetch.outcomes(), QStringList{"end"});
        QCOMPARE(fetch.first("result").args[2].toStringList().size(), 1);
    }
    Log log;
    // Started here rather than through run(), so the test can send bytes while the erase worker is
    // already running.
    auto *w = new SerialPortThread;
    w->setCommandType(Clean);
    w->setCommand(commandFrame(Clean));
    w->setPortName(sim.portPath());
    log.watch(w);
    w->start();
    if (line == 2)
        QVERIFY(sim.sendNow(QByteArray(10 * kBlockSize, '\xFF')));     // the rest of the stream
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(log.outcomes(), QStringList{"clean"});
    QCOMPARE(log.first("clean").args[1].toBool(), erased);
    QCOMPARE(sim.isCleaned(), erased);
    // An erase frame reaches the simulator only when the line was quiet; otherwise none is sent
    // and the stream stays as it was.
    QCOMPARE(sim.frameCount(0xEF), erased ? 1 : 0);
    QCOMPARE(sim.streamSize(), erased ? 0 : stream);
}

void TstSerialPortThread::fetchStopsWhenAsked()
{
    RecorderSim sim;
    QVERIFY(sim.setRecordings(twoRecordings()));
    QVERIFY(sim.start());
    QTemporaryDir dir;
    Log log;
    run(log, Fetch, sim.portPath(), QByteArray(), [&](SerialPortThread *w) {
        w->setTotalSize(sim.streamSize());
        w->setEcgDir(dir.path());
        // Stops at the first check: the fetch reports an error and no whole recording.
        w->setStopCheck([] { return true; });
    });
    QCOMPARE(log.outcomes(), QStringList{"error"});
    QCOMPARE(log.first("result").args[2].toStringList(), QStringList());
}

QTEST_GUILESS_MAIN(TstSerialPortThread)
#include "tst_serialportthread.moc"
