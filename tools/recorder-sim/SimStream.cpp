/*
 * Builds the byte stream the simulated recorder sends on a fetch. The SimStream functions make the
 * pieces: empty blocks of 0xFF, a header block holding four start-info and four end-info copies,
 * and data blocks in which each record's sample bytes are followed by three side values and a
 * check byte. SimStreamSource::build lays out a list of recordings as segments: leading empty
 * blocks, a header, data, and finally six empty blocks. Data taken from a file stays a file
 * segment and is turned into blocks only when read() reaches it. read() walks the segments with
 * m_index and m_pos, which build(), setRaw() and rewind() reset to the start.
 */
#include "SimStream.h"

#include "RecorderProtocol.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace RecorderProtocol;

namespace SimStream {

namespace {

// Only the length is checked. Each pair of characters becomes one BCD byte, e.g. "20240506083000"
// gives 20 24 05 06 08 30 00, and non-digits convert as 0.
void putBcdDateTime(char *p, const QString &text)
{
    // text "yyyyMMddHHmmss"; anything else writes 0xAA bytes (not BCD, so never a date)
    if (text.size() != 14) {
        for (int i = 0; i < 7; ++i)
            p[i] = char(0xAA);
        return;
    }
    for (int i = 0; i < 7; ++i)
        p[i] = char(toBcd(text.mid(2 * i, 2).toInt()));
}

// A bad copy is damaged where it hurts (byte 9, the rate code) and fails its check byte.
void finishCopy(QByteArray &bytes, int offset, bool bad)
{
    if (bad)
        bytes[offset + 9] = char(bytes[offset + 9] ^ 0x01);
    // The check byte is the XOR of the copy's bytes 0..62. In a bad copy, byte 9 is flipped before
    // the XOR and the result is then XORed with 0x5A, so it never matches.
    bytes[offset + 63] = char(xorChecksum(bytes.constData() + offset, 63) ^ (bad ? 0x5A : 0x00));
}

} // namespace

QByteArray emptyBlock()
{
    return QByteArray(kBlockSize, char(0xFF));
}

QByteArray startInfo(const SimHeader &h)
{
    QByteArray c(kInfoSize, '\0');
    // A binHeader of exactly kInfoSize is used as it is, apart from byte 63, which finishCopy
    // rewrites.
    if (h.binHeader.size() == kInfoSize) {
        c = h.binHeader;
    } else {
        c[0] = char(0xD1);
        putBcdDateTime(c.data() + 2, h.start);
        c[9] = char(h.code);
        // Bytes 12..15 hold the recorder date as century, year, month and day in BCD.
        c[12] = char(toBcd(h.recorderDate.year() / 100));
        c[13] = char(toBcd(h.recorderDate.year() % 100));
        c[14] = char(toBcd(h.recorderDate.month()));
        c[15] = char(toBcd(h.recorderDate.day()));
        for (int i = 0; i < h.deviceId.size() && i < 20; ++i)
            c[16 + i] = h.deviceId[i];
    }
    finishCopy(c, 0, false);
    return c;
}

QByteArray headerBlock(const SimHeader &h)
{
    // Bytes not set below stay zero.
    QByteArray block(kBlockSize, '\0');
    const QByteArray start = startInfo(h);
    for (int i = 0; i < 4; ++i) {
        block.replace(i * 64, 64, start);
        // Bit i of the mask damages copy i, e.g. badStartCopies 5 (binary 101) damages copies 0
        // and 2. A good copy gets its check byte rewritten to the same value.
        finishCopy(block, i * 64, h.badStartCopies & (1 << i));
    }
    for (int i = 0; i < 4; ++i) {
        // The end copies start at 262, 326, 390 and 454.
        const int at = 262 + i * 64;
        block[at] = char(0xD2);
        putBcdDateTime(block.data() + at + 2, h.end);
        finishCopy(block, at, h.badEndCopies & (1 << i));
    }
    block[518] = char(h.quality);
    return block;
}

int blockSampleBytes(int code)
{
    return recordsPerBlock(code) * sampleBytesPerRecord(code);
}

// The values depend only on the record index, so expectedSideLines can recompute them. Record 0
// gives 100, 60, 200; record 7 gives 107, 62, 207.
void sideValues(qint64 record, quint8 out[3])
{
    out[0] = quint8(100 + record % 50);
    out[1] = quint8(60 + (record / 3) % 40);
    out[2] = quint8(200 + record % 40);     // above 127: written as a negative number
}

QByteArray dataBlocks(int code, const char *samples, qint64 size, qint64 firstRecord, int badSideEvery)
{
    // A code whose records carry no sample bytes yields no data.
    const int perBlock = blockSampleBytes(code);
    if (perBlock == 0)
        return QByteArray();
    const int records = recordsPerBlock(code), sampleBytes = sampleBytesPerRecord(code);
    // Only whole blocks are made; sample bytes short of a full block are dropped.
    const qint64 blocks = size / perBlock;
    QByteArray out(int(blocks * kBlockSize), '\0');
    qint64 record = firstRecord;
    for (qint64 b = 0; b < blocks; ++b) {
        char *block = out.data() + b * kBlockSize;
        for (int i = 0; i < records; ++i, ++record) {
            // Each record takes its sample bytes plus four: three side values and their XOR.
            char *rec = block + i * (sampleBytes + 4);
            std::copy(samples + b * perBlock + i * sampleBytes, samples + b * perBlock + (i + 1) * sampleBytes, rec);
            quint8 v[3];
            sideValues(record, v);
            rec[sampleBytes] = char(v[0]);
            rec[sampleBytes + 1] = char(v[1]);
            rec[sampleBytes + 2] = char(v[2]);
            // Counting records from 1, every badSideEvery-th one gets a wrong check byte, e.g. 3
            // marks the 0-based records 2, 5 and 8. firstRecord keeps this count going when read()
            // builds blocks from the middle of a file.
            const bool bad = badSideEvery > 0 && (record + 1) % badSideEvery == 0;
            rec[sampleBytes + 3] = char((v[0] ^ v[1] ^ v[2]) ^ (bad ? 0x01 : 0x00));
        }
    }
    return out;
}

QByteArray expectedSideLines(int code, qint64 sampleBytes)
{
    QByteArray text;
    const int records = recordsPerBlock(code), perRecord = sampleBytesPerRecord(code), rate = rateOfCode(code);
    if (records == 0)
        return text;
    // perSecond is rate / 128, e.g. a rate of 256 gives 2. For codes below 4 that makes a line at
    // each second record of a block (i = 1, 3, 5 ...).
    const int perSecond = rate / 128;
    const qint64 blocks = sampleBytes / blockSampleBytes(code);
    qint64 counter = 0, record = 0;
    for (qint64 b = 0; b < blocks; ++b) {
        if (code >= 4)
            counter += records;
        for (int i = 0; i < records; ++i, ++record) {
            const bool line = code < 4 ? (i + 1) % perSecond == 0 : (counter + i - 25) % (perSecond * 16) == 0;
            if (!line)
                continue;
            quint8 v[3];
            sideValues(record, v);
            // Each value is printed as a signed byte, so 200 becomes -56.
            text += QByteArray::number(int(qint8(v[0]))) + ' ' + QByteArray::number(int(qint8(v[1]))) + ' '
                + QByteArray::number(int(qint8(v[2]))) + '\n';
        }
    }
    Q_UNUSED(perRecord);
    return text;
}

QString binStart(const QByteArray &header)
{
    // An empty result means the header is too short to hold the date in bytes 2..8.
    if (header.size() < 9)
        return QString();
    return bcdDateTime(header.constData() + 2);
}

} // namespace SimStream

// ---- SimStreamSource ----

bool SimStreamSource::build(const QList<SimRecording> &recordings, int gap, QString *error)
{
    m_segments.clear();
    m_size = 0;
    // An empty list clears the stream, and a fetch then sends nothing.
    if (recordings.isEmpty()) {
        rewind();
        return true;    // an empty recorder sends nothing
    }
    auto addBytes = [this](const QByteArray &bytes) {
        Segment s;
        s.bytes = bytes;
        s.length = bytes.size();
        m_segments.append(s);
        m_size += s.length;
    };
    for (int r = 0; r < recordings.size(); ++r) {
        const SimRecording &rec = recordings[r];
        QByteArray gapBytes;
        // The first recording gets one empty block in front of it, each later one gets gap blocks,
        // and a gap of 0 gives none. Three recordings with gap 2 give 1, 2 and 2 blocks.
        for (int i = 0; i < (r == 0 ? 1 : gap); ++i)
            gapBytes += SimStream::emptyBlock();
        addBytes(gapBytes);
        SimHeader h = rec.header;
        if (!rec.binPath.isEmpty()) {
            QFile f(rec.binPath);
            if (!f.open(QIODevice::ReadOnly) || f.size() < kInfoSize) {
                if (error)
                    *error = QStringLiteral("cannot read the recording %1").arg(rec.binPath);
                return false;
            }
            h.binHeader = f.read(kInfoSize);
            h.code = quint8(h.binHeader[9]);
            if (!isKnownCode(h.code)) {
                if (error)
                    *error = QStringLiteral("%1 has the unknown rate code %2").arg(rec.binPath).arg(h.code);
                return false;
            }
            const int perBlock = SimStream::blockSampleBytes(h.code);
            // Sample bytes after the info are rounded down to whole blocks, matching what
            // dataBlocks would produce.
            const qint64 samples = (f.size() - kInfoSize) / perBlock * perBlock;
            h.start = SimStream::binStart(h.binHeader);
            // seconds is samples / width / rate, e.g. 512000 bytes at width 2 and rate 256 give
            // 1000 s added to the start time.
            const qint64 seconds = samples / sampleWidthOfCode(h.code) / rateOfCode(h.code);
            h.end = QDateTime::fromString(h.start, QStringLiteral("yyyyMMddHHmmss")).addSecs(seconds)
                        .toString(QStringLiteral("yyyyMMddHHmmss"));
            addBytes(SimStream::headerBlock(h));
            Segment s;
            s.file = rec.binPath;
            s.offset = kInfoSize;
            // The segment length counts the stream bytes the blocks take, not the file's sample
            // bytes.
            s.length = samples / perBlock * kBlockSize;
            s.code = h.code;
            s.badSideEvery = rec.badSideEvery;
            m_segments.append(s);
            m_size += s.length;
        } else {
            addBytes(SimStream::headerBlock(h));
            const int perBlock = SimStream::blockSampleBytes(h.code);
            QByteArray data;
            if (perBlock > 0) {
                data = SimStream::dataBlocks(h.code, rec.samples.constData(), rec.samples.size(), 0, rec.badSideEvery);
            } else {
                // An unknown code: its blocks are sent as they are, 528 bytes each.
                data = rec.samples.left(rec.samples.size() / kBlockSize * kBlockSize);
            }
            // The extra empty block goes in after emptyBlockAfter data blocks; 0 puts it first,
            // and a value past the end of the data adds nothing.
            if (rec.emptyBlockAfter >= 0 && qint64(rec.emptyBlockAfter) * kBlockSize <= data.size())
                data.insert(rec.emptyBlockAfter * kBlockSize, SimStream::emptyBlock());
            addBytes(data);
        }
    }
    QByteArray tail;
    for (int i = 0; i < 6; ++i)
        tail += SimStream::emptyBlock();
    addBytes(tail);
    rewind();
    return true;
}

void SimStreamSource::setRaw(const QByteArray &bytes)
{
    m_segments.clear();
    Segment s;
    s.bytes = bytes;
    s.length = bytes.size();
    m_segments.append(s);
    m_size = s.length;
    rewind();
}

void SimStreamSource::rewind()
{
    m_index = 0;
    m_pos = 0;
}

QByteArray SimStreamSource::read(qint64 max)
{
    QByteArray out;
    // Returns fewer than max bytes only at the end of the stream, or when a file segment cannot be
    // opened or sought; in that case the bytes gathered so far come back and the position stays
    // where it was.
    while (out.size() < max && m_index < m_segments.size()) {
        const Segment &s = m_segments[m_index];
        const qint64 want = std::min(max - out.size(), s.length - m_pos);
        if (s.file.isEmpty()) {
            out.append(s.bytes.constData() + m_pos, int(want));
        } else {
            // Whole blocks around [m_pos, m_pos + want), made from the file's samples.
            const int perBlock = SimStream::blockSampleBytes(s.code);
            // These are the blocks overlapping the wanted range. With m_pos one byte before the
            // end of block 3 and want = 2, firstBlock is 2 and lastBlock is 3.
            const qint64 firstBlock = m_pos / kBlockSize;
            const qint64 lastBlock = (m_pos + want - 1) / kBlockSize;
            QFile f(s.file);
            if (!f.open(QIODevice::ReadOnly) || !f.seek(s.offset + firstBlock * perBlock))
                return out;
            const QByteArray samples = f.read((lastBlock - firstBlock + 1) * perBlock);
            const QByteArray blocks = SimStream::dataBlocks(s.code, samples.constData(), samples.size(),
                                                            firstBlock * recordsPerBlock(s.code), s.badSideEvery);
            out.append(blocks.mid(int(m_pos - firstBlock * kBlockSize), int(want)));
        }
        m_pos += want;
        // A segment that is finished moves the read on to the next one at offset 0.
        if (m_pos >= s.length) {
            ++m_index;
            m_pos = 0;
        }
    }
    return out;
}
