// Fuzz target: arbitrary bytes as a recorder's replies and fetch stream.
// Input: byte 0 chooses the size of the pieces the stream arrives in, byte 1 the length of the device
// ID that follows it (at most 20 bytes), byte 2 how the announced size differs from the stream's, the
// rest is the stream. The oracle checks that
//  - nothing is written outside the recorder's folder of the recordings folder;
//  - a recording reported complete is on disk whole: .bin and .bp exist, the .bin holds a valid
//    64-byte header and whole data blocks of samples of its code;
//  - a fetch reported complete accounts for every block: each data block of the stream is in
//    exactly one recording;
//  - a fetch reported complete keeps recordings apart: a block beginning with 0xD1 straight after an
//    empty block (where the recorder starts a recording) started one, and each recording holds
//    exactly the data blocks between its header and the next one;
//  - a fetch reported complete (after which the recorder is erased) misses nothing: exactly the
//    announced bytes came, and the stream's end closed every recording it opened;
//  - the reply parsers accept only what their checks allow: a command's first byte, its length and
//    its check byte.
// Crashes and hangs are libFuzzer's own findings.
#include "FetchSession.h"
#include "RecorderProtocol.h"
#include "RecordingStream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace RecorderProtocol;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "ORACLE: %s\n", qPrintable(what));
    std::abort();
}

void check(bool ok, const QString &what)
{
    if (!ok)
        fail(what);
}

void checkReplies(const QByteArray &bytes)
{
    const SizeReply size = parseSizeReply(bytes);
    if (size.valid) {
        check(bytes.size() == 6 && quint8(bytes[0]) == 0x15 && xorChecksum(bytes, 5) == quint8(bytes[5]),
              "size reply accepted without its shape");
        check(size.size >= 0 && size.size <= 0xFFFFFFFFLL, "size out of range");
    }
    for (int type : {ReadSettings, ReadSize, Clean, SetClock}) {
        for (const QByteArray &reply : {bytes, bytes.left(replyLength(type))}) {
            if (!isWellFormedReply(type, reply))
                continue;
            check(reply.size() == replyLength(type), QStringLiteral("reply of type %1 with %2 bytes").arg(type).arg(reply.size()));
            check(type == SetClock || quint8(reply[0]) == replyFirstByte(type),
                  QStringLiteral("reply of type %1 beginning with %2").arg(type).arg(quint8(reply[0])));
        }
    }
    check(!cleanSucceeded(bytes) || isWellFormedReply(Clean, bytes), "an erase taken as done from stray bytes");
    const QByteArray block = bytes.left(kSettingsSize);
    if (isValidSettingsBlock(block)) {
        const QByteArray frame = buildClockFrame(block, QDateTime(QDate(2020, 1, 2), QTime(8, 0, 0)));
        check(frame.size() == kSettingsSize && xorChecksum(frame, 63) == quint8(frame[63]), "bad clock frame");
        check(frame.mid(9, 54) == block.mid(9, 54), "clock frame changed the settings block");
    }
    const QString name = safeFolderName(deviceIdOf(block));
    for (QChar c : name)
        check(c.isLetterOrNumber() || c == '-' || c == '_', "unsafe folder name " + name);
    if (bytes.size() >= 7)
        bcdDateTime(bytes.constData());
}

// The recordings of a complete fetch, worked out from the stream alone: a header is a block
// beginning with 0xD1 after at least one empty block since the last header, whose start copies
// are readable; a block beginning with 0xD1 straight after an empty block is where a recording
// starts, so it must be a header.
void checkBoundaries(const QByteArray &stream, const QStringList &bins)
{
    QList<qint64> dataPerRecording;
    int emptySinceHeader = 0;
    bool previousEmpty = false;
    for (int at = 0, n = 0; at + kBlockSize <= stream.size(); at += kBlockSize, ++n) {
        const char *block = stream.constData() + at;
        if (RecordingStreamParser::isAllFF(block)) {
            ++emptySinceHeader;
            previousEmpty = true;
            continue;
        }
        const bool marked = quint8(block[0]) == 0xD1;
        RecordingHeader header;
        const bool isHeader = marked && emptySinceHeader >= 1 && RecordingStreamParser::parseHeader(block, &header);
        check(!(marked && previousEmpty) || isHeader,
              QStringLiteral("complete, but the unreadable header of block %1 was taken as data").arg(n));
        previousEmpty = false;
        if (isHeader) {
            dataPerRecording << 0;
            emptySinceHeader = 0;
        } else {
            check(!dataPerRecording.isEmpty(), "complete with data before the first header");
            ++dataPerRecording.last();
        }
    }
    check(dataPerRecording.size() == bins.size(), "complete, but the recordings do not match the headers");
    for (int i = 0; i < bins.size(); ++i) {
        QFile bin(bins[i]);
        check(bin.open(QIODevice::ReadOnly), "cannot read " + bins[i]);
        const QByteArray header = bin.read(64);
        const int perBlock = header.size() == 64 ? recordsPerBlock(quint8(header[9])) * sampleBytesPerRecord(quint8(header[9])) : 0;
        check(perBlock > 0 && (bin.size() - 64) / perBlock == dataPerRecording[i],
              QStringLiteral("recording %1 holds %2 sample bytes, %3 data blocks in the stream")
                  .arg(i).arg(bin.size() - 64).arg(dataPerRecording[i]));
    }
}

// Whether the stream, read on its own, closes every recording it opens: a run of six empty blocks
// after the last header (a block beginning with 0xD1 after an empty block, its start readable).
bool streamEndSeen(const QByteArray &stream)
{
    bool open = false;
    int run = 0, emptySinceHeader = 0;
    for (int at = 0; at + kBlockSize <= stream.size(); at += kBlockSize) {
        const char *block = stream.constData() + at;
        if (RecordingStreamParser::isAllFF(block)) {
            ++emptySinceHeader;
            if (++run >= 6)
                open = false;
            continue;
        }
        RecordingHeader header;
        if (quint8(block[0]) == 0xD1 && emptySinceHeader >= 1 && RecordingStreamParser::parseHeader(block, &header)) {
            open = true;
            emptySinceHeader = 0;
        }
        run = 0;
    }
    return !open;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *root = new QTemporaryDir(QDir::tempPath() + "/fuzz-recorder-XXXXXX");
    if (size < 3)
        return 0;
    const QByteArray all(reinterpret_cast<const char *>(data), int(size));
    checkReplies(all.mid(2));

    const int piece = 1 + (quint8(all[0]) * 37) % 1200;
    const int idLength = std::min<int>(quint8(all[1]) % 21, all.size() - 3);
    const QString deviceId = QString::fromLatin1(all.mid(3, idLength));
    const QByteArray stream = all.mid(3 + idLength);
    // Mostly the stream's own size; otherwise a size reply that says a little or a block more or less.
    const qint64 deltas[8] = {0, 0, 0, 0, -kBlockSize, kBlockSize, -1, -6 * kBlockSize};
    const qint64 announced = std::max<qint64>(0, stream.size() + deltas[quint8(all[2]) % 8]);

    const QString ecgDir = root->path() + "/ecg";
    QDir(root->path()).removeRecursively();
    QDir().mkpath(ecgDir);

    FetchSession session(ecgDir, deviceId, deviceId + "1");
    int started = 0;
    QStringList finishedBins;
    session.onRecordingStarted = [&](const FetchSession::Record &, bool, const QString &) { ++started; };
    session.onRecordingFinished = [&](const FetchSession::Record &r, bool, const QString &) {
        finishedBins << r.value("binFilePath");
    };
    session.setAnnouncedSize(announced);
    if (!session.begin(nullptr)) {
        check(safeFolderName(deviceId).isEmpty(), "a device ID was refused");
        return 0;
    }
    for (int at = 0; at < stream.size(); at += piece)
        session.feed(stream.constData() + at, std::min(piece, stream.size() - at));
    session.end(true);

    // Nothing outside the recorder's folder.
    const QString folder = session.folder();
    check(QFileInfo(folder).absolutePath() == QFileInfo(ecgDir).absoluteFilePath(), "folder outside: " + folder);
    const QStringList top = QDir(root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    check(top == QStringList{"ecg"}, "written beside the recordings folder: " + top.join(','));
    const QStringList inEcg = QDir(ecgDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    check(inEcg.isEmpty() || inEcg == QStringList{QFileInfo(folder).fileName()}, "other folders: " + inEcg.join(','));
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    qint64 sampleBlocks = 0;
    int bins = 0;
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        check(f.isFile(), "not a file: " + f.filePath());
        if (f.suffix() != "bin")
            continue;
        ++bins;
        QFile bin(f.filePath());
        check(bin.open(QIODevice::ReadOnly), "cannot read " + f.filePath());
        const QByteArray header = bin.read(64);
        const int code = header.size() == 64 ? quint8(header[9]) : -1;
        const int perBlock = recordsPerBlock(code) * sampleBytesPerRecord(code);
        check(header.size() == 64 && xorChecksum(header, 63) == quint8(header[63]), "bad header in " + f.filePath());
        check(perBlock > 0, "a recording of an unknown code was written");
        check((f.size() - 64) % perBlock == 0, "partial block in " + f.filePath());
        check(QFileInfo::exists(f.path() + "/" + f.completeBaseName() + ".bp"), "no .bp beside " + f.filePath());
        sampleBlocks += (f.size() - 64) / perBlock;
    }
    check(bins <= started, "more files than recordings");

    if (session.isComplete()) {
        // The page erases the recorder now: nothing may be missing.
        check(stream.size() == announced,
              QStringLiteral("complete (erased) with %1 bytes where %2 were announced").arg(stream.size()).arg(announced));
        check(streamEndSeen(stream), "complete (erased) with the last recording never closed by the stream's end");
        check(stream.size() % kBlockSize == 0, "complete with a partial block");
        check(session.completeIds().size() == started && bins == started, "complete with a recording missing");
        qint64 empty = 0;
        for (int at = 0; at + kBlockSize <= stream.size(); at += kBlockSize)
            empty += RecordingStreamParser::isAllFF(stream.constData() + at);
        const qint64 dataBlocks = stream.size() / kBlockSize - empty - started;
        check(sampleBlocks == dataBlocks,
              QStringLiteral("complete, but %1 data blocks in the stream and %2 on disk").arg(dataBlocks).arg(sampleBlocks));
        checkBoundaries(stream, finishedBins);
    }
    return 0;
}
