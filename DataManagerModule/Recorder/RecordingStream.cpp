/*
 * Turns the raw fetch stream into recordings. BlockSplitter cuts the bytes into 528-byte blocks,
 * and RecordingStreamParser treats each block as a header, an all-0xFF empty block or a data
 * block, and reports to its sink. A header starts a recording and closes any open one, and a run
 * of six empty blocks also closes it. Data blocks are split into sample bytes and side-reading
 * text lines. The parser keeps the open flag, the rate code, the record counter and the last side
 * reading across blocks, so blocks must arrive in stream order.
 */
#include "RecordingStream.h"

#include "RecorderProtocol.h"

#include <QDate>

#include <cstring>

using namespace RecorderProtocol;

// ---- BlockSplitter ----

void BlockSplitter::feed(const char *data, qint64 size)
{
    // Compacts the buffer once the consumed part reaches half of it. Because of this, and because
    // appending may reallocate, pointers from nextBlock are not valid after feed.
    if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(data, int(size));
}

const char *BlockSplitter::nextBlock()
{
    // With fewer than 528 unread bytes, nothing is returned and the rest waits for the next feed;
    // a fully consumed buffer is emptied.
    if (m_buffer.size() - m_offset < kBlockSize) {
        if (m_offset == m_buffer.size()) {
            m_buffer.resize(0);
            m_offset = 0;
        }
        return nullptr;
    }
    const char *block = m_buffer.constData() + m_offset;
    m_offset += kBlockSize;
    return block;
}

void BlockSplitter::clear()
{
    m_buffer.clear();
    m_offset = 0;
}

// ---- RecordingStreamParser ----

namespace {

// Four copies of the start information at 64-byte steps, and four copies of the end information
// from byte 262. Each copy is 64 bytes with its own check byte, and the last end copy ends at byte
// 518.
const int kStartCopies[4] = {0, 64, 128, 192};
const int kEndCopies[4] = {262, 326, 390, 454};
const int kQualityOffset = 518;
const int kEmptyBlocksEndRecording = 6;

bool validCopy(const char *copy)
{
    // A copy counts as valid when byte 63 equals the XOR of bytes 0..62.
    return xorChecksum(copy, 63) == quint8(copy[63]);
}

} // namespace

RecordingStreamParser::RecordingStreamParser(RecordingStreamSink *sink)
    : m_sink(sink)
{
    m_samples.reserve(kBlockSize);
}

bool RecordingStreamParser::isAllFF(const char *block)
{
    static const QByteArray ff(kBlockSize, char(0xFF));
    return std::memcmp(block, ff.constData(), kBlockSize) == 0;
}

bool RecordingStreamParser::parseHeader(const char *block, RecordingHeader *header)
{
    const char *start = nullptr;
    QString startDate;
    // The first copy with a good check byte and a real date is used. A copy with a good check byte
    // but a bad date is skipped in favour of the next one.
    for (int offset : kStartCopies) {
        const char *copy = block + offset;
        if (!validCopy(copy))
            continue;
        // The date is the seven BCD bytes starting at byte 2 of the copy.
        startDate = bcdDateTime(copy + 2);
        if (!startDate.isEmpty()) {
            start = copy;
            break;
        }
    }
    if (!start)
        return false;

    RecordingHeader h;
    h.binHeader = QByteArray(start, kInfoSize);
    // Byte 9 of the copy is the rate code; "frequency" falls back to the raw code when the code is
    // unknown.
    h.code = quint8(start[9]);
    h.startDate = startDate;
    h.record.insert(QStringLiteral("dataType"), QStringLiteral("2"));
    h.record.insert(QStringLiteral("startDate"), startDate);
    h.record.insert(QStringLiteral("mark"), QString::number(h.code));
    const int rate = rateOfCode(h.code);
    h.record.insert(QStringLiteral("frequency"), QString::number(rate > 0 ? rate : h.code));
    h.record.insert(QStringLiteral("deviceID"), deviceIdOf(h.binHeader));
    // The end date comes from the first copy with a good check byte, even when its date is
    // unreadable. That leaves an empty endDate, which the writer later replaces with a computed
    // end.
    for (int offset : kEndCopies) {
        const char *copy = block + offset;
        if (validCopy(copy)) {
            h.endDate = bcdDateTime(copy + 2);
            h.record.insert(QStringLiteral("endDate"), h.endDate);
            break;
        }
    }
    // The quality figure exists only on recorders whose date (bytes 12..15 of the block) is not later
    // than 2016-09-20; a date that is not a date keeps the figure.
    QString quality = QString::number(int(quint8(block[kQualityOffset])));
    const int cc = bcdToInt(quint8(block[12])), yy = bcdToInt(quint8(block[13]));
    const int mm = bcdToInt(quint8(block[14])), dd = bcdToInt(quint8(block[15]));
    if (cc >= 0 && yy >= 0 && mm >= 0 && dd >= 0) {
        const QDate recorderDate(cc * 100 + yy, mm, dd);
        if (recorderDate.isValid() && recorderDate > QDate(2016, 9, 20))
            quality.clear();
    }
    h.record.insert(QStringLiteral("hardDataDq"), quality);
    *header = h;
    return true;
}

bool RecordingStreamParser::carriesSideLine(int code, int i, qint64 recordCounter)
{
    const int rate = rateOfCode(code);
    if (rate == 0)
        return false;
    const int perSecond = rate / 128;
    // Low codes mark every perSecond-th record. Example: code 1 (rate 256, perSecond 2) marks
    // records 1 and 3 of the four.
    if (code < 4)
        return (i + 1) % perSecond == 0;
    // Higher codes count records across blocks. Example: code 4 after its first block has a
    // counter of 44, so record i carries a line when 19 + i is a multiple of 16, that is i = 13
    // and i = 29.
    const qint64 n = recordCounter + i - 25;
    return n % (perSecond * 16) == 0;
}

QByteArray RecordingStreamParser::sideLine(const quint8 values[3])
{
    QByteArray line;
    line.reserve(16);
    for (int k = 0; k < 3; ++k) {
        if (k)
            line.append(' ');
        // Each value is read as signed; example: 0xFF prints -1.
        line.append(QByteArray::number(int(qint8(values[k]))));
    }
    line.append('\n');
    return line;
}

void RecordingStreamParser::processBlock(const char *block)
{
    // A block beginning with 0xD1 is a header candidate only once an empty block has been seen
    // since the last header.
    if (quint8(block[0]) == 0xD1 && m_emptyBlocks >= 1) {
        RecordingHeader header;
        if (parseHeader(block, &header)) {
            startRecording(block, header);
            return;
        }
        // No valid start copy. Straight after an empty block (where the recorder ends one recording
        // and starts the next), or with no recording open, it is a recording whose start cannot be
        // read: the one before ends here whole, and the fetch cannot store this one. Taking it as
        // data would append the next recording's samples to the one before. Further inside a
        // recording it is a data block that happens to begin with 0xD1.
        if (!m_open || m_emptyRun >= 1) {
            if (m_open) {
                m_open = false;
                m_sink->recordingFinished();
            }
            m_emptyRun = 0;
            m_sink->streamFault(QStringLiteral("header without valid start information"));
            return;
        }
    }
    if (isAllFF(block)) {
        // m_emptyBlocks counts all empty blocks since the last header; m_emptyRun counts only the
        // current unbroken run.
        ++m_emptyBlocks;
        ++m_emptyRun;
        // Example: five empty blocks followed by data keep the recording open. The sixth in a row
        // closes it, and further empty blocks change nothing.
        if (m_emptyRun >= kEmptyBlocksEndRecording && m_open) {
            m_open = false;
            m_sink->recordingFinished();
        }
        return;
    }
    m_emptyRun = 0;
    dataBlock(block);
}

void RecordingStreamParser::startRecording(const char *, const RecordingHeader &header)
{
    // A header inside an open recording closes that recording first, so the sink always sees
    // finished before the next start.
    if (m_open) {
        m_open = false;
        m_sink->recordingFinished();
    }
    m_open = true;
    m_code = header.code;
    // The counter and the last side reading start fresh, so one recording's side lines never carry
    // the previous recording's values.
    m_recordCounter = 0;
    m_side[0] = m_side[1] = m_side[2] = 0;
    m_emptyBlocks = 0;
    m_emptyRun = 0;
    m_sink->recordingStarted(header);
}

void RecordingStreamParser::dataBlock(const char *block)
{
    if (!m_open) {
        m_sink->streamFault(QStringLiteral("data block with no recording open"));
        return;
    }
    const int records = recordsPerBlock(m_code);
    if (records == 0)
        return;     // unknown code: the recording has already been refused by the sink
    const int sampleBytes = sampleBytesPerRecord(m_code);
    const int recordBytes = sampleBytes + 4;
    // The counter advances before the loop, so carriesSideLine sees the count as of the end of
    // this block.
    if (m_code >= 4)
        m_recordCounter += records;
    m_samples.resize(0);
    m_lines.resize(0);
    for (int i = 0; i < records; ++i) {
        // Records lie back to back: the sample bytes, then three side bytes and their XOR.
        const char *rec = block + i * recordBytes;
        m_samples.append(rec, sampleBytes);
        if (!carriesSideLine(m_code, i, m_recordCounter))
            continue;
        const auto *side = reinterpret_cast<const quint8 *>(rec + sampleBytes);
        // A side field whose XOR does not match repeats the last good reading instead.
        if (quint8(side[0] ^ side[1] ^ side[2]) == side[3]) {
            m_side[0] = side[0];
            m_side[1] = side[1];
            m_side[2] = side[2];
        }
        m_lines.append(sideLine(m_side));
    }
    // m_samples and m_lines are reused for every block and refilled on the next call.
    m_sink->recordingData(m_samples, m_lines);
}

void RecordingStreamParser::finish()
{
    // Closes a recording still open when the stream stops, so the sink gets its finished call.
    if (m_open) {
        m_open = false;
        m_sink->recordingFinished();
    }
}
