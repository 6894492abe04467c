#include "SerialPortThread.h"

#include "FetchSession.h"
#include "RecorderProtocol.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

using namespace RecorderProtocol;

namespace {
std::atomic<int> s_replyTimeout{3000};
std::atomic<int> s_silenceTimeout{10000};
// Longer than a recorder pauses between two pieces of its stream (up to 1.5 s).
std::atomic<int> s_eraseQuiet{2000};
std::atomic<int> s_running{0};
const qint64 kProgressIntervalMs = 100;
// Quiet that ends the draining of stray input before a command.
const int kQuietLineMs = 60;
// The look for stray bytes once every announced byte is in and the stream's end was seen (the last
// recording closed by its empty blocks). Bytes after it make the fetch incomplete; a recorder that
// resumes later still holds them, and the erase that follows waits for a quiet line first.
const int kAfterEndMs = 50;
}

SerialPortThread::SerialPortThread(QObject *)
    : QObject(nullptr)
    , m_replyTimeout(s_replyTimeout)
    , m_silenceTimeout(s_silenceTimeout)
    , m_eraseQuiet(s_eraseQuiet)
{
}

SerialPortThread::~SerialPortThread()
{
    delete m_serialPort;
}

void SerialPortThread::setDefaultTimeouts(int replyMs, int silenceMs)
{
    s_replyTimeout = replyMs;
    s_silenceTimeout = silenceMs;
}

void SerialPortThread::setDefaultEraseQuiet(int ms)
{
    s_eraseQuiet = ms;
}

int SerialPortThread::defaultReplyTimeout()
{
    return s_replyTimeout;
}

int SerialPortThread::defaultSilenceTimeout()
{
    return s_silenceTimeout;
}

int SerialPortThread::runningCount()
{
    return s_running;
}

QThread *SerialPortThread::start()
{
    auto *thread = new QThread;
    moveToThread(thread);
    connect(thread, &QThread::started, this, &SerialPortThread::run);
    connect(this, &SerialPortThread::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, this, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, [] { --s_running; }, Qt::DirectConnection);
    ++s_running;
    thread->start(QThread::InheritPriority);
    return thread;
}

void SerialPortThread::closePort()
{
    if (m_serialPort && m_serialPort->isOpen())
        m_serialPort->close();
}

bool SerialPortThread::openAndWrite()
{
    m_serialPort = new QSerialPort;
    m_serialPort->setPortName(m_portName);
    // No line settings: the recorder is a USB serial device, the defaults stand.
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        qDebug() << "open failure; commandType =" << m_commandType << m_portName << m_serialPort->errorString();
        emit signal_sendOpenDeviceFailure(m_portName, m_commandType, QStringLiteral("o"));
        return false;
    }
    if (drainInput() > 0 && m_commandType == Clean) {
        // The recorder was still sending: what it sent after the fetch ended is not on disk, so its
        // memory is not erased. The user is told the clean failed and the data stays on the recorder.
        qDebug() << "clean refused: the recorder was still sending" << m_portName;
        closePort();
        emit signal_sendCleanDeviceData(m_portName, false, m_isShowDialog);
        return false;
    }
    if (m_serialPort->write(m_command) != m_command.size()
        || !m_serialPort->waitForBytesWritten(m_replyTimeout)) {
        qDebug() << "write failure; commandType =" << m_commandType << m_serialPort->errorString();
        closePort();
        emit signal_sendOpenDeviceFailure(m_portName, m_commandType, QStringLiteral("w"));
        return false;
    }
    return true;
}

qint64 SerialPortThread::drainInput()
{
    if (m_commandType == Clean) {
        // Before an erase no byte may be thrown away unseen, and the line must stay quiet for longer
        // than a recorder pauses between pieces of its stream: whatever it still sends is not on disk.
        if (m_serialPort->bytesAvailable() == 0 && !m_serialPort->waitForReadyRead(m_eraseQuiet))
            return 0;
        const qint64 seen = m_serialPort->readAll().size();
        qDebug() << "the recorder sent" << seen << "bytes before the erase";
        return std::max<qint64>(seen, 1);
    }
    // Bytes already waiting are not this command's reply: a reply that came after an earlier command
    // gave up waiting, or a fetch stream the recorder was still sending when the fetch stopped. They
    // are read away until the line has been quiet for a moment (bounded: a recorder that never stops
    // sending is then answered by stream bytes, which no reply check accepts).
    m_serialPort->clear(QSerialPort::Input);
    QElapsedTimer drain;
    drain.start();
    qint64 dropped = 0;
    while (drain.elapsed() < m_replyTimeout && m_serialPort->waitForReadyRead(kQuietLineMs))
        dropped += m_serialPort->readAll().size();
    if (dropped > 0)
        qDebug() << "dropped" << dropped << "bytes the recorder sent before the command" << m_commandType;
    return dropped;
}

void SerialPortThread::run()
{
    if (m_started)
        return;
    m_started = true;
    if (m_commandType == Fetch)
        runFetch();
    else
        runCommand();
    emit finished();
}

QByteArray SerialPortThread::gatherReply(int length)
{
    // A reply may arrive in several pieces: gather until its length is there or the wait is over.
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // Bytes that do not begin as this command's reply end the wait at once: the reply is not coming.
    const int first = replyFirstByte(m_commandType);
    while (reply.size() < length) {
        const qint64 left = m_replyTimeout - timer.elapsed();
        if (m_serialPort->bytesAvailable() == 0 && (left <= 0 || !m_serialPort->waitForReadyRead(int(left))))
            break;
        reply += m_serialPort->readAll();
        if (m_commandType != SetClock && !reply.isEmpty() && quint8(reply[0]) != first)
            break;
    }
    return reply;
}

void SerialPortThread::runCommand()
{
    if (!openAndWrite())
        return;
    const int length = replyLength(m_commandType);
    QByteArray reply = gatherReply(length);
    closePort();
    if (reply.isEmpty()) {
        qDebug() << "no reply; commandType =" << m_commandType << m_portName;
        emit signal_commandFailed(m_portName, m_commandType, QStringLiteral("timeout"));
        return;
    }
    if (!isWellFormedReply(m_commandType, reply)) {
        // Not this command's reply (stream bytes still arriving, a reply cut short or run on): the
        // recorder has not answered, and nothing is read from the bytes.
        qDebug() << "not a reply; commandType =" << m_commandType << reply.left(16).toHex().toUpper() << "of"
                 << reply.size() << "bytes";
        emit signal_commandFailed(m_portName, m_commandType, QStringLiteral("invalid"));
        return;
    }
    switch (m_commandType) {
    case ReadSettings:
        qDebug() << "GET_BREVIK_SETTING";
        qDebug() << "responseData.size =" << reply.size();
        emit returnBrevikCmdData(reply, m_portName, m_commandType);
        return;
    case ReadSize: {
        qDebug() << "GET_BREVIK_DATA_SIZE";
        qDebug() << "GET_BREVIK_DATA_SIZE:" << reply.toHex().toUpper();
        const SizeReply size = parseSizeReply(reply);
        qDebug() << "device total data size =" << size.size;
        emit signal_sendDeviceDataCount(size.size, m_portName, m_timestamp);
        return;
    }
    case Clean:
        emit signal_sendCleanDeviceData(m_portName, cleanSucceeded(reply), m_isShowDialog);
        return;
    case SetClock:
        emit signal_sendSyncDeviceDate(m_portName, clockSucceeded(reply), m_isShowDialog);
        return;
    default:
        emit signal_commandFailed(m_portName, m_commandType, QStringLiteral("invalid"));
        return;
    }
}

void SerialPortThread::runFetch()
{
    FetchSession session(m_ecgDir, m_deviceId, m_firstUniqureId);
    session.setAnnouncedSize(m_totalSize);
    QString refusal;
    if (!session.begin(&refusal)) {
        // Refused before the recorder is touched.
        qDebug() << "fetch refused:" << refusal;
        emit signal_fetchResult(m_portName, m_firstUniqureId, QStringList(), QStringList{m_firstUniqureId});
        emit emitHappenError(m_portName, m_firstUniqureId, false, false);
        return;
    }
    if (!openAndWrite())
        return;

    session.onRecordingStarted = [this](const FetchSession::Record &record, bool isMulti, const QString &id) {
        qDebug() << "binFile=" << record.value(QStringLiteral("binFilePath"));
        m_startInfo = QVariant::fromValue(record);
        emit emitStartAndEndDate(false, m_portName, m_startInfo, true, isMulti, id, m_firstUniqureId);
    };
    session.onRecordingFinished = [this](const FetchSession::Record &record, bool isMulti, const QString &lastId) {
        m_endInfo = QVariant::fromValue(record);
        emit emitStartAndEndDate(false, m_portName, m_endInfo, false, isMulti, lastId, m_firstUniqureId);
    };

    bool stopped = false;
    qint64 chunks = 0;
    // Waits for data in short slices, so a stop request (the program closing) ends the fetch at once
    // rather than after the whole silence.
    auto waitForData = [&](int timeoutMs) {
        QElapsedTimer silence;
        silence.start();
        while (!stopped) {
            if (m_stopCheck && m_stopCheck()) {
                stopped = true;
                break;
            }
            const qint64 left = timeoutMs - silence.elapsed();
            if (left <= 0)
                break;
            if (m_serialPort->waitForReadyRead(int(std::min<qint64>(left, 200))))
                return true;
            if (m_serialPort->error() == QSerialPort::ResourceError)
                break;
        }
        return false;
    };
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    // A fetch is over early only where it may be over: exactly the announced bytes, in whole blocks, and
    // the last recording closed by its empty blocks. Anything else (bytes short, beyond the size, a
    // recording still open) waits out the whole silence, so a recorder that pauses between pieces is
    // never taken as finished.
    auto endReached = [&]() { return session.bytesFed() == m_totalSize && session.streamEndSeen(); };
    bool lastByteShown = false;
    bool more = waitForData(m_silenceTimeout);
    while (more) {
        if (m_stopCheck && m_stopCheck()) {
            stopped = true;
            break;
        }
        const QByteArray chunk = m_serialPort->readAll();
        ++chunks;
        // The bar gets the moment the last announced byte is read, so it never stands still short of
        // it while the last recording is written and the end confirmed.
        const qint64 readSoFar = session.bytesFed() + chunk.size();
        if (!lastByteShown && m_totalSize > 0 && readSoFar >= m_totalSize) {
            lastByteShown = true;
            sinceProgress.restart();
            emit emitUpdateFetchProgress(m_portName, session.furtherIds(), readSoFar, m_firstUniqureId);
        }
        session.feed(chunk.constData(), chunk.size());
        if (session.folderMissing())
            break;
        if (sinceProgress.elapsed() >= kProgressIntervalMs) {
            sinceProgress.restart();
            emit emitUpdateFetchProgress(m_portName, session.furtherIds(), session.bytesFed(), m_firstUniqureId);
        }
        more = m_serialPort->bytesAvailable() > 0
            || waitForData(endReached() ? kAfterEndMs : m_silenceTimeout);
    }
    const bool linkLost = m_serialPort->error() == QSerialPort::ResourceError;
    closePort();
    const qint64 read = session.bytesFed();
    if (!session.folderMissing()) {
        emit emitUpdateFetchProgress(m_portName, session.furtherIds(), read, m_firstUniqureId);
        emit emitUpdateFetchProgress(m_portName, session.furtherIds(), -1, m_firstUniqureId);
    }
    session.end(!stopped && !linkLost);
    if (!m_endInfo.isValid())
        m_endInfo = QVariant::fromValue(session.lastRecord());
    const QStringList further = session.furtherIds();
    emit signal_fetchResult(m_portName, m_firstUniqureId, session.completeIds(), session.failedIds());

    if (session.folderMissing()) {
        emit emitHappenError(m_portName, m_firstUniqureId, true, true);
        return;
    }
    qDebug() << "m_totalSize =" << m_totalSize << ";readDataSize =" << read << "in" << chunks << "pieces" << (linkLost ? "(link lost)" : "");
    if (!session.isComplete()) {
        qDebug() << "extract data incomplete, m_totalSize:" << m_totalSize << ", readDataSize:" << read
                 << (stopped ? "stopped" : "") << session.faults();
        emit emitHappenError(m_portName, m_firstUniqureId, false, false);
        return;
    }
    emit emitStartAndEndDate(true, m_portName, m_endInfo, false, !further.isEmpty(),
                             further.isEmpty() ? QString() : further.last(), m_firstUniqureId);
}
