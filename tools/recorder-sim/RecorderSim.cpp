/*
 * Simulates a recorder on a pseudo-terminal pair. start() opens the master and slave ends, puts
 * both in raw mode and starts a thread running serve(), which reads the master, cuts the input
 * into frames, records each frame under m_mutex and passes it to handle(). handle() maps the first
 * byte to a command type, applies the Faults settings and answers through reply(), send() and
 * sendStream(); the fetch stream comes from m_stream, and the bytes written of it are counted in
 * m_sent. unplug() and stop() signal the thread through atomic flags, and while they wait they
 * keep flushing the slave's input so that a blocked write can return.
 */
#include "RecorderSim.h"

#include "RecorderProtocol.h"

#include <QThread>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace RecorderProtocol;

namespace {

// cfmakeraw turns off echo, line editing and byte translation; false means that reading or setting
// the attributes failed.
bool makeRaw(int fd)
{
    termios t;
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

RecorderSim::RecorderSim()
{
    // An empty recorder until recordings are given.
    m_stream.setRaw(QByteArray());
}

RecorderSim::~RecorderSim()
{
    stop();
}

bool RecorderSim::setRecordings(const QList<SimRecording> &recordings, int gap, QString *error)
{
    return m_stream.build(recordings, gap, error);
}

void RecorderSim::setRawStream(const QByteArray &bytes)
{
    m_stream.setRaw(bytes);
}

qint64 RecorderSim::streamSize() const
{
    // After a Clean that succeeds, this reports 0 even though m_stream still holds its bytes;
    // Fetch also sends nothing from then on.
    return m_cleaned ? 0 : m_stream.size();
}

QByteArray RecorderSim::settingsBlock() const
{
    // Bytes 2..8 come from the current time, so two blocks built in different seconds differ only
    // there. checkClock relies on this and compares bytes 9..62 only. Bytes 16.. hold up to 20
    // bytes of m_deviceId, and the rest stays zero unless it is set below.
    QByteArray b(kSettingsSize, '\0');
    b[0] = char(0x1D);
    b[1] = char(0x00);
    const QDateTime now = QDateTime::currentDateTime();
    // The year is split into two BCD bytes, e.g. 2024 gives 20 and 24.
    const int parts[7] = {now.date().year() / 100, now.date().year() % 100, now.date().month(), now.date().day(),
                          now.time().hour(), now.time().minute(), now.time().second()};
    for (int i = 0; i < 7; ++i)
        b[2 + i] = char(toBcd(parts[i]));
    b[9] = char(m_faults.settingsRateCode);
    b[12] = char(0x20);
    b[13] = char(0x16);
    b[14] = char(0x01);
    b[15] = char(0x01);
    for (int i = 0; i < m_deviceId.size() && i < 20; ++i)
        b[16 + i] = m_deviceId[i];
    // Each byte is i * 7 truncated to 8 bits, e.g. i = 40 gives 280, stored as 0x18.
    for (int i = 36; i < 63; ++i)
        b[i] = char(i * 7);     // bytes the client must echo in its clock frame
    // The check byte is the XOR of bytes 0..62. badSettingsChecksum flips it by 0x33, so the block
    // can never pass that check.
    b[63] = char(xorChecksum(b, 63) ^ (m_faults.badSettingsChecksum ? 0x33 : 0));
    return b;
}

bool RecorderSim::start(QString *error)
{
    // errno is formatted before closeFds() runs, so the message names the call that failed and not
    // a later close.
    auto failed = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        closeFds();
        return false;
    };
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return failed("posix_openpt");
    // The master is stored at once so that every later failure path closes it through closeFds().
    m_masterFd = master;
    if (grantpt(master) != 0 || unlockpt(master) != 0)
        return failed("grantpt");
    const char *name = ptsname(master);
    if (!name)
        return failed("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    // Our own hold on the slave keeps the master from seeing a hang-up between two commands, and
    // raw mode keeps the line discipline from echoing or translating binary bytes.
    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveFd < 0)
        return failed("open slave");
    if (!makeRaw(m_slaveFd.load()))
        return failed("raw slave");
    // A failure to make the master raw is not treated as an error.
    makeRaw(master);
    // m_served stays false until serve() returns; the waits in unplug() and stop() depend on it.
    m_stop = false;
    m_served = false;
    m_thread = std::thread([this] {
        serve();
        m_served = true;
    });
    return true;
}

void RecorderSim::closeFds()
{
    // exchange() hands each descriptor to only one caller, so the serve thread and the owner can
    // both call this without closing the same descriptor twice.
    const int slave = m_slaveFd.exchange(-1);
    if (slave >= 0)
        ::close(slave);
    const int master = m_masterFd.exchange(-1);
    if (master >= 0)
        ::close(master);
}

void RecorderSim::drainWhile(const std::function<bool()> &busy)
{
    // TCIFLUSH on the slave discards bytes the master wrote that the client has not read yet. That
    // frees a write blocked on a full buffer, so the serve thread can reach the flag it is waiting
    // on.
    while (busy()) {
        const int slave = m_slaveFd;
        if (slave >= 0)
            tcflush(slave, TCIFLUSH);
        QThread::msleep(2);
    }
}

void RecorderSim::unplug()
{
    // Without a running thread nothing can close the link at the next loop pass, so the
    // descriptors are closed here.
    if (!m_thread.joinable()) {
        closeFds();
        return;
    }
    m_unplugRequest = true;
    // serve() closes the descriptors at its next pass, or send() gives up mid-write; this waits
    // until the master is gone or the thread has ended.
    drainWhile([this] { return m_masterFd >= 0 && !m_served; });
}

void RecorderSim::stop()
{
    m_stop = true;
    if (m_thread.joinable()) {
        // Draining first lets a write that the client no longer reads end, so join() cannot hang
        // on it.
        drainWhile([this] { return !m_served; });
        m_thread.join();
    }
    closeFds();
}

QList<QByteArray> RecorderSim::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

int RecorderSim::frameCount(quint8 firstByte) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const QByteArray &f : m_frames)
        n += !f.isEmpty() && quint8(f[0]) == firstByte;
    return n;
}

QList<RecorderSim::ClockCheck> RecorderSim::clockChecks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clockChecks;
}

void RecorderSim::serve()
{
    char buf[4096];
    // The 20 ms poll timeout means m_stop and m_unplugRequest are seen within about that time,
    // except while handle() is busy.
    while (!m_stop) {
        if (m_unplugRequest) {
            m_unplugRequest = false;
            closeFds();
        }
        const int fd = m_masterFd;
        // After an unplug the master stays closed and the loop only idles until stop().
        if (fd < 0) {
            QThread::msleep(5);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read error or end of input does not end the thread; it retries after a short sleep.
        if (n <= 0) {
            QThread::msleep(5);
            continue;
        }
        m_input.append(buf, int(n));
        // Frames: the 64-byte clock frame begins with 0x5D, every other command is three bytes.
        while (!m_input.isEmpty()) {
            // A partial frame stays in m_input until more bytes arrive. For example, with five
            // bytes 1D 00 1D 15 00, one 3-byte frame is taken and two bytes wait.
            const int need = quint8(m_input[0]) == 0x5D ? kSettingsSize : 3;
            if (m_input.size() < need)
                break;
            const QByteArray frame = m_input.left(need);
            m_input.remove(0, need);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_frames.append(frame);
            }
            // handle() runs on this thread, so a long reply or stream delays reading of the next
            // frames.
            handle(frame);
        }
    }
}

bool RecorderSim::send(const QByteArray &bytes, qint64 dropAfterBlocks, bool isStream)
{
    const int piece = m_faults.chunkSize > 0 ? m_faults.chunkSize : 65536;
    qint64 at = 0;
    const qint64 base = m_sent;
    // dropAt counts bytes into this call where the link is cut. With dropAfterBlocks = 2 and one
    // block already in m_sent, it is one block, so the call writes one block and then closes the
    // link.
    const qint64 dropAt = dropAfterBlocks >= 0 ? dropAfterBlocks * kBlockSize - m_sent : -1;
    while (at < bytes.size() && !m_stop) {
        if (m_unplugRequest)
            return false;
        qint64 n = std::min<qint64>(piece, bytes.size() - at);
        // This clamp keeps a piece from crossing the drop point.
        if (dropAt >= 0)
            n = std::min(n, dropAt - at);
        // n reaches zero only when at has reached dropAt, because piece and the bytes left are
        // both positive here.
        if (n <= 0) {
            closeFds();     // the plug is pulled at this block boundary
            return false;
        }
        const int fd = m_masterFd;
        if (fd < 0)
            return false;
        // A blocking write keeps the link as fast as the pseudo-terminal allows; stop() and unplug()
        // free a write that the client no longer reads by flushing the pending input.
        const ssize_t w = ::write(fd, bytes.constData() + at, size_t(n));
        if (w < 0) {
            // EAGAIN or EINTR retries the same piece without advancing at.
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        at += w;
        // m_sent moves piece by piece, so streamBytesSent() shows progress mid-write and the next
        // call measures its drop point from here.
        if (isStream)
            m_sent = base + at;     // written so far, piece by piece
        if (m_faults.chunkPauseMs > 0)
            QThread::msleep(m_faults.chunkPauseMs);
        // The stream pause falls only between pieces and never after the last one.
        if (isStream && m_faults.streamPauseMs > 0 && at < bytes.size())
            QThread::msleep(m_faults.streamPauseMs);
    }
    // This is false when stop() cut the loop short.
    return at == bytes.size();
}

// Writes on the caller's thread, ignoring Faults and m_stop. A full buffer makes it retry until
// all bytes are written; it returns false if the link was already closed or a write fails.
bool RecorderSim::sendNow(const QByteArray &bytes)
{
    const int fd = m_masterFd;
    qint64 at = 0;
    while (fd >= 0 && at < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        at += std::max<ssize_t>(w, 0);
    }
    return fd >= 0;
}

void RecorderSim::sendStream(qint64 limit)
{
    // Each fetch starts the stream from its beginning and resets m_sent.
    m_stream.rewind();
    m_sent = 0;
    while (!m_stop) {
        // The stream is read in pieces of at most 1 MiB, capped by the bytes left under limit.
        // With a limit of 1.5 MiB this sends 1 MiB and then 0.5 MiB, and then returns.
        qint64 want = 1 << 20;
        if (limit >= 0)
            want = std::min(want, limit - m_sent);
        if (want <= 0)
            return;
        const QByteArray piece = m_stream.read(want);
        if (piece.isEmpty())
            return;
        const qint64 before = m_sent;
        // A stream piece that ends where the next begins pauses there too.
        if (before > 0 && m_faults.streamPauseMs > 0)
            QThread::msleep(m_faults.streamPauseMs);
        if (!send(piece, m_faults.dropLinkAfterBlocks, true))
            return;
        m_sent = before + piece.size();
    }
}

void RecorderSim::reply(int type, const QByteArray &bytes)
{
    // A recorder still sending its stream answers only after it, and may answer with other bytes.
    if (m_faults.streamBeforeReply.contains(type))
        sendStream(m_faults.streamBeforeReply.value(type));
    // replyBytes replaces the built reply when set. m_replies grows only when send() wrote all the
    // bytes.
    if (send(m_faults.replyBytes.value(type, bytes)))
        ++m_replies;
}

RecorderSim::ClockCheck RecorderSim::checkClock(const QByteArray &f) const
{
    ClockCheck c;
    // Only bytes 9..62 of this fresh block are compared. They depend on settingsRateCode and
    // m_deviceId, so changing either between the read and the clock frame makes the check fail.
    const QByteArray settings = settingsBlock();
    // The checks run in order: length, the first three bytes, the BCD date, bytes 9..62, then the
    // check byte. The first failure sets problem and returns with ok false; time is set only once
    // the date parses.
    if (f.size() != kSettingsSize) {
        c.problem = QStringLiteral("length %1").arg(f.size());
        return c;
    }
    if (quint8(f[0]) != 0x5D || quint8(f[1]) != 0x00 || quint8(f[2]) != 0x20) {
        c.problem = QStringLiteral("bytes 0..2 are not 5D 00 20");
        return c;
    }
    const QString text = bcdDateTime(f.constData() + 2);
    if (text.isEmpty()) {
        c.problem = QStringLiteral("bytes 2..8 are not a BCD date and time");
        return c;
    }
    c.time = QDateTime::fromString(text, QStringLiteral("yyyyMMddHHmmss"));
    for (int i = 9; i < 63; ++i) {
        // bytes 2..8 of the settings block are the recorder's own clock at the time it was read and
        // are replaced anyway; 9..62 must come back unchanged
        if (f[i] != settings[i]) {
            c.problem = QStringLiteral("byte %1 is %2, the settings block has %3")
                            .arg(i).arg(quint8(f[i]), 2, 16, QLatin1Char('0')).arg(quint8(settings[i]), 2, 16, QLatin1Char('0'));
            return c;
        }
    }
    if (xorChecksum(f, 63) != quint8(f[63])) {
        c.problem = QStringLiteral("byte 63 is not the XOR of bytes 0..62");
        return c;
    }
    c.ok = true;
    return c;
}

void RecorderSim::handle(const QByteArray &frame)
{
    const quint8 cmd = quint8(frame[0]);
    int type = -1;
    // An unknown first byte gets no answer, though serve() has already stored the frame in
    // m_frames.
    switch (cmd) {
    case 0x1D: type = ReadSettings; break;
    case 0x1F: type = Fetch; break;
    case 0x15: type = ReadSize; break;
    case 0xEF: type = Clean; break;
    case 0x5D: type = SetClock; break;
    default: return;
    }
    // In a 3-byte frame, byte 2 must be byte 0 XOR byte 1, e.g. 1D 00 1D. The clock frame's check
    // byte is tested in checkClock instead.
    if (type != SetClock && quint8(frame[2]) != quint8(frame[0] ^ frame[1]))
        return;     // a recorder ignores a frame whose check byte is wrong
    // A silent type also skips the side effects: a silent Clean leaves m_cleaned unchanged, and a
    // silent SetClock records no ClockCheck.
    if (m_faults.silentTypes.contains(type))
        return;
    if (m_faults.replyDelayMs > 0)
        QThread::msleep(m_faults.replyDelayMs);
    switch (type) {
    case ReadSettings:
        reply(type, settingsBlock());
        break;
    case ReadSize: {
        // announceExtra applies only before a clean; after one the announced size is always 0.
        const qint64 size = streamSize() + (m_cleaned ? 0 : m_faults.announceExtra);
        QByteArray r(6, '\0');
        r[0] = char(0x15);
        // The size goes into bytes 1..4 lowest byte first, e.g. 0x12345 gives 45 23 01 00.
        for (int i = 0; i < 4; ++i)
            r[1 + i] = char((size >> (8 * i)) & 0xFF);
        r[5] = char(xorChecksum(r, 5) ^ (m_faults.badSizeChecksum ? 0x01 : 0));
        // The short reply drops the check byte.
        reply(type, m_faults.shortSizeReply ? r.left(5) : r);
        break;
    }
    case Fetch:
        // stopStreamAfter caps the bytes sent; -1 sends the whole stream.
        if (!m_cleaned)
            sendStream(m_faults.stopStreamAfter);
        break;
    case Clean: {
        QByteArray r(2, '\0');
        r[0] = char(0xEF);
        r[1] = char(m_faults.refuseClean ? 0x02 : 0x01);
        // A refused clean keeps the data, so later ReadSize and Fetch still see the stream.
        if (!m_faults.refuseClean)
            m_cleaned = true;
        reply(type, r);
        break;
    }
    case SetClock: {
        const ClockCheck c = checkClock(frame);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clockChecks.append(c);
        }
        // DE is sent only when the frame passed every check and refuseClock is off.
        reply(type, QByteArray(1, char(c.ok && !m_faults.refuseClock ? 0xDE : 0x00)));
        break;
    }
    }
}
