#ifndef RECORDINGSTREAM_H
#define RECORDINGSTREAM_H

#include <QByteArray>
#include <QMap>
#include <QString>

// The fetch stream, without port or files: a splitter that cuts whole 528-byte blocks out of
// whatever pieces the port delivers, and a parser that turns blocks into recordings (a header, then
// samples and side lines) for a sink.

// Cuts blocks from a carried-over buffer: a block may arrive in any number of pieces.
class BlockSplitter
{
public:
    void feed(const char *data, qint64 size);
    // The next whole block (kBlockSize bytes, valid until the next feed), or null when none is whole.
    const char *nextBlock();
    // Bytes received that do not yet make a whole block.
    qint64 pending() const { return m_buffer.size() - m_offset; }
    void clear();

private:
    QByteArray m_buffer;
    int m_offset = 0;
};

// What a header block says about its recording.
struct RecordingHeader
{
    // The result record: "dataType", "startDate", "mark", "frequency", "deviceID", "endDate" (absent when
    // no end copy is valid, empty when its date is not a date), "hardDataDq".
    QMap<QString, QString> record;
    QByteArray binHeader;   // the validated start copy: the .bin file's 64-byte header
    int code = -1;          // rate/width code
    QString startDate;      // "yyyyMMddHHmmss"
    QString endDate;        // "yyyyMMddHHmmss", empty when unknown
};

class RecordingStreamSink
{
public:
    virtual ~RecordingStreamSink() = default;
    // A header was accepted; the previous recording, if any, was finished just before.
    virtual void recordingStarted(const RecordingHeader &header) = 0;
    // Samples of one data block of the open recording (its known code) and the .bp lines it carries.
    virtual void recordingData(const QByteArray &samples, const QByteArray &sideLines) = 0;
    // The open recording ended (next header, six empty blocks, or end of stream).
    virtual void recordingFinished() = 0;
    // Something in the stream that the fetch cannot account for; the fetch is then not complete.
    virtual void streamFault(const QString &what) = 0;
};

class RecordingStreamParser
{
public:
    explicit RecordingStreamParser(RecordingStreamSink *sink);

    // One block of kBlockSize bytes.
    void processBlock(const char *block);
    // Finishes the open recording, if any.
    void finish();
    bool isRecordingOpen() const { return m_open; }

    // Pure helpers, public for the tests.
    static bool isAllFF(const char *block);
    // Parses a header block; false when none of its four start copies is valid (XOR and a real date).
    static bool parseHeader(const char *block, RecordingHeader *header);
    // Whether record i of a data block carries a .bp line; recordCounter already holds this block's
    // records for the codes that count them.
    static bool carriesSideLine(int code, int i, qint64 recordCounter);
    // The .bp line of three side values, each printed as a signed byte.
    static QByteArray sideLine(const quint8 values[3]);

private:
    void startRecording(const char *block, const RecordingHeader &header);
    void dataBlock(const char *block);

    RecordingStreamSink *m_sink;
    // Empty blocks since the last accepted header (a header needs at least one before it), and the
    // current run of them: six in a row end a recording. Counting the run rather than all of them
    // keeps a few saturated all-0xFF stretches inside a long recording from ending it early.
    int m_emptyBlocks = 0;
    int m_emptyRun = 0;
    bool m_open = false;
    int m_code = -1;
    qint64 m_recordCounter = 0;
    quint8 m_side[3] = {0, 0, 0};
    QByteArray m_samples;
    QByteArray m_lines;
};

#endif // RECORDINGSTREAM_H
