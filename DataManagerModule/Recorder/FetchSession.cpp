/*
 * Stores one fetch stream as recording files. feed() cuts the incoming bytes into blocks with the
 * splitter, and the parser turns each block into calls to recordingStarted, recordingData,
 * recordingFinished and streamFault. Those calls open, fill and close the one RecordingFileWriter,
 * one recording at a time. Each recording's id goes to the complete or the failed list, and every
 * problem goes to the fault list. begin() must run first to fix the device folder and end() last;
 * after end(), or once the recordings folder is found missing, feed() ignores further bytes.
 */
#include "FetchSession.h"

#include "RecorderProtocol.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

using namespace RecorderProtocol;

FetchSession::FetchSession(const QString &ecgDir, const QString &deviceId, const QString &firstId)
    : m_ecgDir(ecgDir)
    , m_deviceId(deviceId)
    , m_firstId(firstId)
    , m_parser(this)
{
    // Further ids follow the first one's time stamp, so they never repeat it.
    if (firstId.startsWith(deviceId)) {
        bool ok = false;
        // Example: deviceId "AB" and firstId "AB1000" give a stamp of 1000. An id without the
        // device prefix, or with non-digits after it, leaves the stamp at 0, so the clock alone
        // drives later ids.
        const qint64 stamp = firstId.mid(deviceId.size()).toLongLong(&ok);
        if (ok)
            m_lastStamp = stamp;
    }
}

FetchSession::~FetchSession() = default;

bool FetchSession::begin(QString *error)
{
    // An empty device ID gives an empty name, the only case refused here. The folder itself is
    // created later, when a recording with a known code starts.
    const QString name = safeFolderName(m_deviceId);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("the recorder gave no device ID");
        return false;
    }
    m_folder = m_ecgDir + QLatin1Char('/') + name;
    return true;
}

void FetchSession::feed(const char *data, qint64 size)
{
    // Bytes after end() or after the folder went missing are dropped uncounted, so bytesFed()
    // stops growing at that point.
    if (m_folderMissing || m_ended || size <= 0)
        return;
    m_bytes += size;
    m_splitter.feed(data, size);
    // Each block points into the splitter's buffer and is parsed before the next one is taken. One
    // block may lead to several sink calls back into this session.
    while (const char *block = m_splitter.nextBlock()) {
        m_parser.processBlock(block);
        // A header that found the recordings folder gone stops this piece at once; the blocks
        // after it are never parsed.
        if (m_folderMissing)
            return;
    }
    // Flushing once per piece, not per block, pushes the written bytes to the files. It is skipped
    // when no accepted writer is in use or the writer already failed.
    if (m_recordingOpen && !m_recordingRefused && !m_writer.failed())
        m_writer.flush();
}

QString FetchSession::nextFurtherId()
{
    // Two short recordings can start within one millisecond: the stamp only ever goes up.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Example: a last stamp of 1000 with the clock at 1000 gives 1001; with the clock at 1500 it
    // gives 1500.
    m_lastStamp = now > m_lastStamp ? now : m_lastStamp + 1;
    return m_deviceId + QString::number(m_lastStamp);
}

void FetchSession::recordingStarted(const RecordingHeader &header)
{
    if (m_folderMissing)
        return;
    // The parser finishes the previous recording before it starts this one.
    m_record = header.record;
    m_code = header.code;
    m_startDate = header.startDate;
    m_endDate = header.endDate;
    // Reset before the checks below, so a refusal of the previous recording does not carry over to
    // this one.
    m_recordingRefused = false;
    qDebug() << "recording header:" << m_startDate << "=====" << m_endDate << "hardDataDq =" << m_record.value("hardDataDq");

    // The recordings folder itself is never created. Without it the whole fetch stops, while the
    // device subfolder is made with mkpath further down.
    if (!QFileInfo(m_ecgDir).isDir()) {
        qDebug() << "the recordings folder is missing:" << m_ecgDir;
        m_folderMissing = true;
        return;
    }
    QString id;
    // The first recording takes the id the page gave; each later one gets a fresh id, which is
    // also listed in furtherIds.
    if (!m_first) {
        id = nextFurtherId();
        m_furtherIds.append(id);
    }
    m_currentId = m_first ? m_firstId : id;
    const bool further = !m_first;
    m_first = false;
    m_recordingOpen = true;

    // The base name is "start-end", or "start-unknown" when no end copy was readable; in that case
    // the writer renames the files at finish.
    const QString base = m_startDate + QLatin1Char('-') + (m_endDate.isEmpty() ? QStringLiteral("unknown") : m_endDate);
    if (!isKnownCode(m_code)) {
        // Samples of an unknown code cannot be read back: the recording is reported and fails.
        m_recordingRefused = true;
        m_faults.append(QStringLiteral("recording %1 has the unknown rate code %2").arg(m_startDate).arg(m_code));
    } else if (!QDir().mkpath(m_folder)) {
        m_recordingRefused = true;
        m_faults.append(QStringLiteral("cannot create the folder %1").arg(m_folder));
    } else if (!m_writer.open(m_folder, base, header.binHeader)) {
        m_faults.append(m_writer.error());
    }
    // The head and ecg paths are always empty here; the bin and bp paths are empty only for a
    // refused recording.
    m_record.insert(QStringLiteral("headFilePath"), QString());
    m_record.insert(QStringLiteral("ecgFilePath"), QString());
    m_record.insert(QStringLiteral("binFilePath"), m_recordingRefused ? QString() : m_writer.binPath());
    m_record.insert(QStringLiteral("bpFilePath"), m_recordingRefused ? QString() : m_writer.bpPath());
    if (onRecordingStarted)
        onRecordingStarted(m_record, further, id);
}

void FetchSession::recordingData(const QByteArray &samples, const QByteArray &sideLines)
{
    // Data of a refused or failed recording is dropped; its fault is already in the list.
    if (!m_recordingOpen || m_recordingRefused || m_writer.failed())
        return;
    if (!m_writer.append(samples, sideLines))
        m_faults.append(m_writer.error());
}

void FetchSession::recordingFinished()
{
    closeRecording(true);
}

void FetchSession::closeRecording(bool whole)
{
    if (!m_recordingOpen)
        return;
    m_recordingOpen = false;
    bool ok = whole && !m_recordingRefused;
    // A refused recording already has its fault, and a cut-off one gets its own. Only a whole,
    // accepted recording is finished, checked and synced.
    if (m_recordingRefused) {
        m_writer.abandon();
    } else if (!whole) {
        m_writer.abandon();
        m_faults.append(QStringLiteral("recording %1 was cut off").arg(m_startDate));
    } else {
        QString end = m_endDate;
        if (!m_writer.finish(m_startDate, &end, rateOfCode(m_code), sampleWidthOfCode(m_code))) {
            ok = false;
            m_faults.append(m_writer.error());
        } else if (end != m_endDate) {
            m_record.insert(QStringLiteral("endDate"), end);
        }
        m_record.insert(QStringLiteral("binFilePath"), m_writer.binPath());
        m_record.insert(QStringLiteral("bpFilePath"), m_writer.bpPath());
    }
    (ok ? m_completeIds : m_failedIds).append(m_currentId);
    if (onRecordingFinished)
        onRecordingFinished(m_record, !m_furtherIds.isEmpty(), m_furtherIds.isEmpty() ? QString() : m_furtherIds.last());
}

void FetchSession::streamFault(const QString &what)
{
    // Parser faults stop being recorded once the list holds 100 entries; a single one already
    // keeps the fetch from being complete.
    if (m_faults.size() < 100)
        m_faults.append(what);
}

void FetchSession::end(bool linkWhole)
{
    if (m_ended)
        return;
    m_ended = true;
    const qint64 pending = m_splitter.pending();
    if (pending != 0)
        m_faults.append(QStringLiteral("%1 bytes after the last whole block").arg(pending));
    if (m_announced >= 0 && m_bytes > m_announced)
        m_faults.append(QStringLiteral("%1 bytes beyond the announced %2").arg(m_bytes - m_announced).arg(m_announced));
    if (m_announced >= 0 && m_bytes < m_announced)
        m_faults.append(QStringLiteral("%1 of the announced %2 bytes came").arg(m_bytes).arg(m_announced));
    // Example: 1056 bytes announced, 1056 fed, none pending and a whole link give a whole stream.
    // With no announced size (-1), the byte count is not compared.
    m_streamWhole = linkWhole && !m_folderMissing && pending == 0 && (m_announced < 0 || m_bytes == m_announced);
    if (m_recordingOpen) {
        // Not closed by the stream's own empty blocks: whatever followed was never sent.
        closeRecording(false);
    } else {
        // abandon() closes any files the writer still holds and does nothing when none are open.
        m_writer.abandon();
    }
}

bool FetchSession::isComplete() const
{
    // At least one complete recording is required, so an empty stream is never complete.
    return m_ended && m_streamWhole && m_faults.isEmpty() && m_failedIds.isEmpty() && !m_completeIds.isEmpty();
}

bool FetchSession::streamEndSeen() const
{
    // m_first being false means at least one header was taken. A parser with no open recording
    // means the last one was closed by its empty blocks or by a later header.
    return m_splitter.pending() == 0 && !m_parser.isRecordingOpen() && !m_first;
}
