#ifndef FETCHSESSION_H
#define FETCHSESSION_H

#include "RecordingFileWriter.h"
#include "RecordingStream.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// One fetch from a recorder, without the port: the bytes of the fetch stream go in piece by piece,
// the recordings come out as files in the recorder's folder, and at the end the session says which
// recordings are complete. The serial worker feeds it and turns its reports into signals; the tests
// and the fuzzer drive it directly.
class FetchSession : public RecordingStreamSink
{
public:
    using Record = QMap<QString, QString>;

    // ecgDir: the recordings folder (must exist); deviceId: the recorder's ID (its folder, through a
    // safe name); firstId: the id the page gave the fetch's first recording.
    FetchSession(const QString &ecgDir, const QString &deviceId, const QString &firstId);
    ~FetchSession() override;

    // A recording started: its start record (paths filled in), whether it is a further recording of
    // the fetch, and its id ("" for the first one).
    std::function<void(const Record &record, bool isMultiData, const QString &id)> onRecordingStarted;
    // A recording ended: its end record, whether further recordings exist, the last further id ("").
    std::function<void(const Record &record, bool isMultiData, const QString &lastId)> onRecordingFinished;

    // Refuses a fetch that cannot be stored: an empty device ID. The error says why.
    bool begin(QString *error);
    // The size the recorder announced for the stream (not set: not compared).
    void setAnnouncedSize(qint64 size) { m_announced = size; }
    // A piece of the stream as the port delivered it.
    void feed(const char *data, qint64 size);
    // The stream ended. linkWhole: the link did not fail and the fetch was not stopped. The stream is
    // whole only when, besides, exactly the announced bytes came in whole blocks and its end was seen:
    // every recording it opened was closed by it. A recording still open here is cut off and fails.
    void end(bool linkWhole);

    // The recordings folder was missing at a header: nothing more is written and the fetch fails.
    bool folderMissing() const { return m_folderMissing; }
    // The stream so far ends where a fetch may end: whole blocks, at least one recording, and none
    // left open (the last one was closed by its empty blocks).
    bool streamEndSeen() const;
    qint64 bytesFed() const { return m_bytes; }
    // Bytes that did not make a whole block (only known complete after end()).
    qint64 pendingBytes() const { return m_splitter.pending(); }
    QStringList furtherIds() const { return m_furtherIds; }
    QStringList completeIds() const { return m_completeIds; }
    QStringList failedIds() const { return m_failedIds; }
    QStringList faults() const { return m_faults; }
    // The last result record (of the recording last started or finished).
    Record lastRecord() const { return m_record; }
    // True only when the stream was whole, held at least one recording, nothing in it was refused and
    // every recording is complete on disk.
    bool isComplete() const;
    QString folder() const { return m_folder; }

    // Sink of the parser.
    void recordingStarted(const RecordingHeader &header) override;
    void recordingData(const QByteArray &samples, const QByteArray &sideLines) override;
    void recordingFinished() override;
    void streamFault(const QString &what) override;

private:
    QString nextFurtherId();
    void closeRecording(bool whole);

    QString m_ecgDir;
    QString m_deviceId;
    QString m_firstId;
    QString m_folder;
    BlockSplitter m_splitter;
    RecordingStreamParser m_parser;
    RecordingFileWriter m_writer;
    Record m_record;
    QString m_currentId;
    bool m_recordingOpen = false;
    bool m_recordingRefused = false;
    int m_code = -1;
    QString m_startDate;
    QString m_endDate;
    bool m_first = true;
    bool m_folderMissing = false;
    bool m_ended = false;
    bool m_streamWhole = false;
    qint64 m_announced = -1;
    qint64 m_bytes = 0;
    qint64 m_lastStamp = 0;
    QStringList m_furtherIds;
    QStringList m_completeIds;
    QStringList m_failedIds;
    QStringList m_faults;
};

#endif // FETCHSESSION_H
