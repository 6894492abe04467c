#ifndef SIMSTREAM_H
#define SIMSTREAM_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// Builds what a recorder sends when it is fetched: empty blocks, header blocks and data blocks of
// 528 bytes, from samples in memory or from a .bin recording read piece by piece.

struct SimHeader
{
    int code = 10;                              // rate/width code (byte 9)
    QString start = QStringLiteral("20200101220000");
    QString end = QStringLiteral("20200102063000"); // empty: every end copy holds a non-date
    QByteArray deviceId = "SIM00001";
    int quality = 80;                           // byte 518
    QDate recorderDate = QDate(2016, 1, 1);     // bytes 12..15 of the start copies
    int badStartCopies = 0;                     // bit i: start copy i fails its XOR
    int badEndCopies = 0;                       // bit i: end copy i fails its XOR
    QByteArray binHeader;                       // when set (64 bytes), the start copies are this header
};

struct SimRecording
{
    SimHeader header;
    QByteArray samples;         // sample bytes as the .bin holds them (whole data blocks)
    QString binPath;            // or a .bin file: its header and whole data blocks of its samples
    int badSideEvery = 0;       // every n-th side part fails its check (0: none)
    int emptyBlockAfter = -1;   // an empty block after this many data blocks
};

namespace SimStream {

QByteArray emptyBlock();
QByteArray startInfo(const SimHeader &h);
QByteArray headerBlock(const SimHeader &h);
// Sample bytes that make one data block of the code.
int blockSampleBytes(int code);
// The side values the simulator gives record number n of a recording (their check byte is valid).
void sideValues(qint64 record, quint8 out[3]);
// Data blocks of whole-block sample bytes; firstRecord numbers the side parts.
QByteArray dataBlocks(int code, const char *samples, qint64 size, qint64 firstRecord, int badSideEvery = 0);
// The .bp text the client must write for the given samples (no bad side parts).
QByteArray expectedSideLines(int code, qint64 sampleBytes);

// "yyyyMMddHHmmss" of the .bin header's start (bytes 2..8), or empty.
QString binStart(const QByteArray &header);

} // namespace SimStream

// A whole fetch stream: FF, recording, (FF x gap, recording)..., six FF. Large recordings are read
// from their files while the stream is sent, so memory stays small.
class SimStreamSource
{
public:
    // gap: empty blocks between two recordings (1 as a recorder does; 6 ends one inside a chunk).
    bool build(const QList<SimRecording> &recordings, int gap, QString *error);
    // Raw bytes instead of recordings.
    void setRaw(const QByteArray &bytes);
    qint64 size() const { return m_size; }
    void rewind();
    // Up to max next bytes; empty at the end.
    QByteArray read(qint64 max);

private:
    struct Segment
    {
        QByteArray bytes;           // literal bytes, or
        QString file;               // sample bytes from a file
        qint64 offset = 0;
        qint64 length = 0;          // stream bytes of the segment
        int code = 0;
        int badSideEvery = 0;
    };
    QList<Segment> m_segments;
    qint64 m_size = 0;
    int m_index = 0;
    qint64 m_pos = 0;               // within the current segment
};

#endif // SIMSTREAM_H
