// The fetch stream without a port: cutting blocks out of arbitrary pieces, header acceptance, the
// side-line rule of every code, and the files and results of whole fetches fed to a FetchSession.
#include "FetchSession.h"
#include "RecorderProtocol.h"
#include "RecordingStream.h"
#include "SimStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace RecorderProtocol;

namespace {

// Sample bytes of n data blocks of the code, a recognisable pattern.
QByteArray samplesOf(int code, int blocks, int seed = 0)
{
    QByteArray s(SimStream::blockSampleBytes(code) * blocks, '\0');
    // Each byte i gets (i * 7 + seed), masked to its low two bits on odd bytes for codes 4 and up
    // and kept whole otherwise. For example, with seed 0 and code 8, byte 1 becomes 7 & 0x03 = 3,
    // while with code 0 it stays 7. A nonzero seed lets recordings in one stream hold different
    // bytes.
    for (int i = 0; i < s.size(); ++i)
        s[i] = char((i * 7 + seed) & (code >= 4 && i % 2 ? 0x03 : 0xFF));
    return s;
}

// Builds one simulated recording whose samples fill exactly `blocks` data blocks of the code. An
// empty `end` is how the unknownEnd tests leave the end date unreadable.
SimRecording recording(int code, int blocks, const QString &start, const QString &end, int seed = 0)
{
    SimRecording r;
    r.header.code = code;
    r.header.start = start;
    r.header.end = end;
    r.samples = samplesOf(code, blocks, seed);
    return r;
}

// Builds the complete byte stream for the recordings, with `gap` empty blocks between neighbours,
// and reads it all back in one call.
QByteArray streamOf(const QList<SimRecording> &recordings, int gap = 1)
{
    SimStreamSource source;
    source.build(recordings, gap, nullptr);
    return source.read(source.size());
}

// An unreadable file yields an empty array, so a content comparison against it fails rather than
// aborting the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects everything one FetchSession reported through its two callbacks, plus its state after
// end(), so tests can compare paths, ids and records afterwards.
struct Run
{
    QStringList started, finished;  // binFilePath of each report
    // The id handed to onRecordingStarted for each recording, in start order.
    QStringList startIds;
    // The records reported at finish, which carry endDate, frequency and bpFilePath.
    QList<FetchSession::Record> endRecords;
    bool complete = false;
    QStringList completeIds, failedIds, faults;
};

// Feeds the stream in pieces of `piece` bytes (0: whole) and ends it; announced: the size reply's
// figure (-1: not compared).
Run fetch(const QString &ecgDir, const QByteArray &stream, int piece = 0, bool whole = true,
          const QString &deviceId = QStringLiteral("SIM00001"), qint64 announced = -1)
{
    Run run;
    // The session id is the device id followed by fixed digits. A whole single-recording fetch
    // reports exactly this string as its complete id.
    FetchSession session(ecgDir, deviceId, deviceId + QStringLiteral("1577923200000"));
    session.setAnnouncedSize(announced);
    // The lambdas capture `run` by reference. This is valid only because the session never
    // outlives this function.
    session.onRecordingStarted = [&](const FetchSession::Record &r, bool, const QString &id) {
        run.started << r.value(QStringLiteral("binFilePath"));
        run.startIds << id;
    };
    session.onRecordingFinished = [&](const FetchSession::Record &r, bool, const QString &) {
        run.finished << r.value(QStringLiteral("binFilePath"));
        run.endRecords << r;
    };
    // A refused begin leaves everything but faults at its defaults, so complete stays false and no
    // ids are reported.
    if (!session.begin(nullptr)) {
        run.faults << QStringLiteral("refused");
        return run;
    }
    // A piece of 0 means the whole stream in one feed. qMax keeps the step at least 1, so the loop
    // always advances.
    const int step = piece > 0 ? piece : qMax(1, stream.size());
    // The last piece is cut short by qMin. For example, 2640 bytes in 1000-byte pieces are fed as
    // 1000, 1000 and 640.
    for (int at = 0; at < stream.size(); at += step)
        session.feed(stream.constData() + at, qMin(step, stream.size() - at));
    // `whole` tells the session whether the stream arrived in full. Results are read only after
    // end() has settled them.
    session.end(whole);
    run.complete = session.isComplete();
    run.completeIds = session.completeIds();
    run.failedIds = session.failedIds();
    run.faults = session.faults();
    return run;
}

// Receives parser events without a session or files. Samples and side lines of all recordings are
// concatenated, and finishes are only counted.
class CollectingSink : public RecordingStreamSink
{
public:
    QList<RecordingHeader> headers;
    QByteArray samples, lines;
    int finished = 0;
    QStringList faults;
    void recordingStarted(const RecordingHeader &h) override { headers << h; }
    void recordingData(const QByteArray &s, const QByteArray &l) override { samples += s; lines += l; }
    void recordingFinished() override { ++finished; }
    void streamFault(const QString &what) override { faults << what; }
};

// Fixed start and end in the 14-digit form that reappears as the "start-end" part of written file
// names.
const QString kStart = QStringLiteral("20200101220000");
const QString kEnd = QStringLiteral("20200102063000");

} // namespace

// Table-driven slots pair each test with a _data function. QtTest runs the test once per row added
// there.
class TstRecordingStream : public QObject
{
    Q_OBJECT
private slots:
    void splitterCarriesPieces_data();
    void splitterCarriesPieces();
    void headerAcceptance_data();
    void headerAcceptance();
    void endCopies_data();
    void endCopies();
    void quality_data();
    void quality();
    void sideLineRule_data();
    void sideLineRule();
    void sideLineText_data();
    void sideLineText();
    void badSidePartRepeatsLastGood();
    void exampleFetch_data();
    void exampleFetch();
    void severalRecordings_data();
    void severalRecordings();
    void unreadableHeaderAtABoundary_data();
    void unreadableHeaderAtABoundary();
    void emptyBlocksApartKeepOneRecording_data();
    void emptyBlocksApartKeepOneRecording();
    void headerWithoutEmptyBlockIsData();
    void refusedStreams_data();
    void refusedStreams();
    void unknownCodeFailsThatRecording();
    void unknownEnd_data();
    void unknownEnd();
    void existingFilesAreNeverAppended();
    void deviceIdBecomesSafeFolder();
    void emptyDeviceIdRefused();
    void folderMissingStopsEverything();
    void folderCannotBeCreated();
    void writeFailureMidRecording();
};

// Piece sizes below, at and above one block. 527, 528 and 529 straddle the block size that other
// tests count in bytes, so a block may end inside, at, or one byte past a piece.
void TstRecordingStream::splitterCarriesPieces_data()
{
    QTest::addColumn<int>("piece");
    for (int piece : {1, 7, 64, 527, 528, 529, 1000, 4096})
        QTest::addRow("%d", piece) << piece;
}

// Nine blocks of distinct letters plus four stray bytes: the splitter must hand out the nine
// blocks intact whatever the piece size, and keep the tail.
void TstRecordingStream::splitterCarriesPieces()
{
    QFETCH(int, piece);
    QByteArray stream;
    for (int i = 0; i < 9; ++i)
        stream += QByteArray(kBlockSize, char('a' + i));
    stream += "tail";
    BlockSplitter splitter;
    QList<QByteArray> blocks;
    for (int at = 0; at < stream.size(); at += piece) {
        splitter.feed(stream.constData() + at, qMin(piece, stream.size() - at));
        // A single feed can complete several blocks (4096 bytes hold seven), so the splitter is
        // drained after every feed.
        while (const char *b = splitter.nextBlock())
            blocks << QByteArray(b, kBlockSize);
    }
    QCOMPARE(blocks.size(), 9);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(blocks[i], QByteArray(kBlockSize, char('a' + i)));
    // The four trailing bytes never make a block and remain pending.
    QCOMPARE(splitter.pending(), qint64(4));
}

void TstRecordingStream::headerAcceptance_data()
{
    // A bit mask over the header's four start copies: bit n damages copy n. So 0x7 spoils copies 0
    // to 2 and leaves only copy 3 to be used.
    QTest::addColumn<int>("badCopies");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("code");
    QTest::newRow("all copies good") << 0 << kStart << true << 8;
    // A damaged copy 0 has a wrong rate code: the validated copy must be the one used and written.
    QTest::newRow("copy 0 bad") << 0x1 << kStart << true << 8;
    QTest::newRow("only copy 3 good") << 0x7 << kStart << true << 8;
    QTest::newRow("no copy good") << 0xF << kStart << false << -1;
    // Every check passes but the start is not a date, and the header is refused all the same.
    QTest::newRow("good check, no date") << 0 << QString() << false << -1;
}

void TstRecordingStream::headerAcceptance()
{
    QFETCH(int, badCopies);
    QFETCH(QString, start);
    QFETCH(bool, accepted);
    QFETCH(int, code);
    SimHeader h;
    h.code = 8;
    h.start = start;
    h.badStartCopies = badCopies;
    const QByteArray block = SimStream::headerBlock(h);
    RecordingHeader header;
    // parseHeader's return value alone decides acceptance. Nothing else is compared for a refused
    // header.
    QCOMPARE(RecordingStreamParser::parseHeader(block.constData(), &header), accepted);
    if (!accepted)
        return;
    QCOMPARE(header.code, code);
    // The mark repeats the code, and code 8 gives the frequency "128".
    QCOMPARE(header.record.value("mark"), QString::number(code));
    QCOMPARE(header.record.value("frequency"), QStringLiteral("128"));
    QCOMPARE(header.record.value("startDate"), kStart);
    QCOMPARE(header.record.value("deviceID"), QStringLiteral("SIM00001"));
    // binHeader is what heads the written .bin; exampleFetch compares its first 64 bytes with the
    // same startInfo.
    QCOMPARE(header.binHeader, SimStream::startInfo(h));
}

void TstRecordingStream::endCopies_data()
{
    QTest::addColumn<int>("badCopies");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("endDate");
    QTest::newRow("good") << 0 << kEnd << true << kEnd;
    // 0xB sets bits 0, 1 and 3, so copy 2 is the only good end copy.
    QTest::newRow("copy 2 good") << 0xB << kEnd << true << kEnd;
    QTest::newRow("none good") << 0xF << kEnd << false << QString();
    // A checked end that is not a date still adds the endDate key, with an empty value.
    QTest::newRow("good check, not a date") << 0 << QString() << true << QString();
}

void TstRecordingStream::endCopies()
{
    QFETCH(int, badCopies);
    QFETCH(QString, end);
    QFETCH(bool, present);
    QFETCH(QString, endDate);
    SimHeader h;
    h.end = end;
    h.badEndCopies = badCopies;
    RecordingHeader header;
    // The header is accepted in every row: end copies affect only endDate, never acceptance.
    QVERIFY(RecordingStreamParser::parseHeader(SimStream::headerBlock(h).constData(), &header));
    QCOMPARE(header.record.contains("endDate"), present);
    QCOMPARE(header.record.value("endDate"), endDate);
    QCOMPARE(header.endDate, endDate);
}

void TstRecordingStream::quality_data()
{
    QTest::addColumn<QDate>("recorderDate");
    QTest::addColumn<QString>("quality");
    // Up to and including the cut date the quality is "80"; after it, it is empty. An unreadable
    // recorder date also gives "80".
    QTest::newRow("before the cut") << QDate(2016, 1, 1) << "80";
    QTest::newRow("on the cut") << QDate(2016, 9, 20) << "80";
    QTest::newRow("after the cut") << QDate(2017, 3, 1) << "";
    QTest::newRow("not a date") << QDate() << "80";
}

void TstRecordingStream::quality()
{
    QFETCH(QDate, recorderDate);
    QFETCH(QString, quality);
    SimHeader h;
    h.recorderDate = recorderDate;
    QByteArray block = SimStream::headerBlock(h);
    // An invalid QDate cannot be encoded by the simulator, so the date is spoiled by hand in the
    // built block.
    if (!recorderDate.isValid()) {
        // month 0x13 in every start copy, check bytes kept valid
        for (int c = 0; c < 4; ++c) {
            // Each start copy spans 64 bytes, with the month at offset 14 and an XOR check over
            // the first 63 bytes at offset 63. For copy 2 these are bytes 142 and 191. Recomputing
            // the check keeps every copy valid, so only the date fails.
            block[c * 64 + 14] = char(0x13);
            block[c * 64 + 63] = char(xorChecksum(block.constData() + c * 64, 63));
        }
    }
    RecordingHeader header;
    QVERIFY(RecordingStreamParser::parseHeader(block.constData(), &header));
    QCOMPARE(header.record.value("hardDataDq"), quality);
}

void TstRecordingStream::sideLineRule_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("counter");
    // The list holds the record indexes within one block that must carry a side line, for the
    // given code and counter.
    QTest::addColumn<QList<int>>("lineRecords");
    QTest::newRow("code 0, every record") << 0 << qint64(0) << QList<int>{0, 1, 2, 3};
    QTest::newRow("code 1, records 1 and 3") << 1 << qint64(0) << QList<int>{1, 3};
    QTest::newRow("code 2, record 3") << 2 << qint64(0) << QList<int>{3};
    // For code 8 the counter moves by 26 per block, matching the b * 26 given to dataBlocks later
    // in this file. With counter 26 only record 15 carries a line, with 52 records 5 and 21, and
    // code 10's first block carries none.
    QTest::newRow("code 8, first block") << 8 << qint64(26) << QList<int>{15};
    QTest::newRow("code 8, second block (two lines)") << 8 << qint64(52) << QList<int>{5, 21};
    QTest::newRow("code 10, first block") << 10 << qint64(26) << QList<int>{};
    QTest::newRow("code 4, first block (two lines a second)") << 4 << qint64(44) << QList<int>{13, 29};
}

void TstRecordingStream::sideLineRule()
{
    QFETCH(int, code);
    QFETCH(qint64, counter);
    QFETCH(QList<int>, lineRecords);
    QList<int> got;
    // Asks about every record the block holds for the code and keeps those that carry a line.
    for (int i = 0; i < recordsPerBlock(code); ++i) {
        if (RecordingStreamParser::carriesSideLine(code, i, counter))
            got << i;
    }
    QCOMPARE(got, lineRecords);
}

void TstRecordingStream::sideLineText_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("line");
    // Three bytes read as signed 8-bit values, separated by spaces and ended by a newline. For
    // example, 0xC8 becomes -56 and 0xFF becomes -1.
    QTest::newRow("plain") << QByteArray::fromHex("054862") << QByteArray("5 72 98\n");
    QTest::newRow("signed") << QByteArray::fromHex("C80000") << QByteArray("-56 0 0\n");
    QTest::newRow("extremes") << QByteArray::fromHex("7F80FF") << QByteArray("127 -128 -1\n");
}

void TstRecordingStream::sideLineText()
{
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, line);
    QCOMPARE(RecordingStreamParser::sideLine(reinterpret_cast<const quint8 *>(values.constData())), line);
}

void TstRecordingStream::badSidePartRepeatsLastGood()
{
    // Code 0: every record carries a line; every 3rd side part is bad and repeats the previous line.
    SimRecording r = recording(0, 2, kStart, kEnd);
    // With code 0 every record carries a line, and every third side part is damaged: record 2 is
    // the first bad one.
    r.badSideEvery = 3;
    CollectingSink sink;
    RecordingStreamParser parser(&sink);
    const QByteArray stream = streamOf({r});
    // Blocks go straight to the parser, stepping by kBlockSize, with no splitter or session in
    // between.
    for (int at = 0; at < stream.size(); at += kBlockSize)
        parser.processBlock(stream.constData() + at);
    const QList<QByteArray> lines = sink.lines.split('\n');
    // Two blocks of four line-carrying records give 8 lines. The trailing newline adds an empty
    // ninth piece after split.
    QCOMPARE(lines.size(), 8 + 1);
    quint8 v[3];
    SimStream::sideValues(1, v);
    // The bad record's line repeats record 1's values. trimmed() drops the newline that sideLine
    // adds but split removed.
    QCOMPARE(lines[2], RecordingStreamParser::sideLine(v).trimmed());     // record 2 bad: record 1's values
    QCOMPARE(sink.finished, 1);
    // Bad side parts leave the samples untouched.
    QCOMPARE(sink.samples, r.samples);
}

void TstRecordingStream::exampleFetch_data()
{
    QTest::addColumn<int>("piece");
    QTest::newRow("whole") << 0;
    QTest::newRow("1 byte") << 1;
    QTest::newRow("64 bytes") << 64;
    QTest::newRow("1000 bytes") << 1000;
}

void TstRecordingStream::exampleFetch()
{
    QFETCH(int, piece);
    // An empty block, a header (code 8), three data blocks and six empty blocks.
    QTemporaryDir dir;
    const SimRecording r = recording(8, 3, kStart, kEnd);
    const Run run = fetch(dir.path(), streamOf({r}), piece);
    // Files go into a folder named after the device id, named by start and end dates.
    const QString base = dir.path() + QStringLiteral("/SIM00001/20200101220000-20200102063000");
    QCOMPARE(run.started, QStringList{base + ".bin"});
    QCOMPARE(run.finished, QStringList{base + ".bin"});
    QVERIFY2(run.complete, qPrintable(run.faults.join("; ")));
    // The single complete id equals the session id that fetch() passes in.
    QCOMPARE(run.completeIds, QStringList{"SIM000011577923200000"});
    const QByteArray bin = readFile(base + ".bin");
    // A 64-byte start header followed by three code-8 blocks of 416 sample bytes, which is 1312
    // bytes in all.
    QCOMPARE(bin.size(), 64 + 3 * 416);
    QCOMPARE(bin.left(64), SimStream::startInfo(r.header));
    QCOMPARE(bin.mid(64), r.samples);
    // Side lines go to a separate .bp file next to the .bin.
    QCOMPARE(readFile(base + ".bp"), SimStream::expectedSideLines(8, r.samples.size()));
}

void TstRecordingStream::severalRecordings_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("piece");
    QTest::newRow("two, one empty block between") << 2 << 1 << 0;
    QTest::newRow("three, one empty block between") << 3 << 1 << 0;
    // Six empty blocks end a recording inside a piece; the next one in the same piece must not be lost.
    QTest::newRow("two, six empty blocks between, one piece") << 2 << 6 << 0;
    QTest::newRow("three, six empty blocks between, 1000-byte pieces") << 3 << 6 << 1000;
}

void TstRecordingStream::severalRecordings()
{
    QFETCH(int, count);
    QFETCH(int, gap);
    QFETCH(int, piece);
    QTemporaryDir dir;
    QList<SimRecording> recs;
    // Codes 10, 5, 10 with 2, 3 and 4 blocks on successive days, each seeded by its index so that
    // no two recordings hold the same samples.
    for (int i = 0; i < count; ++i)
        recs << recording(i == 1 ? 5 : 10, 2 + i, QStringLiteral("2020010") + QString::number(i + 1) + "220000",
                          QStringLiteral("2020010") + QString::number(i + 1) + "230000", i);
    const Run run = fetch(dir.path(), streamOf(recs, gap), piece);
    QVERIFY2(run.complete, qPrintable(run.faults.join("; ")));
    QCOMPARE(run.started.size(), count);
    QCOMPARE(run.finished, run.started);
    QCOMPARE(run.completeIds.size(), count);
    // Further ids are unique although short recordings start within the same millisecond.
    QCOMPARE(QSet<QString>(run.completeIds.begin(), run.completeIds.end()).size(), count);
    // The first recording is reported with an empty id; later ones are given their own ids.
    QCOMPARE(run.startIds.first(), QString());
    for (int i = 0; i < count; ++i) {
        const QByteArray bin = readFile(run.finished[i]);
        QCOMPARE(bin.mid(64), recs[i].samples);
        // Byte 9 of the written start header holds the recording's code.
        QCOMPARE(quint8(bin[9]), quint8(recs[i].header.code));
    }
}

void TstRecordingStream::unreadableHeaderAtABoundary_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("firstSamples");   // what the first recording's .bin holds after its header
    QTest::addColumn<int>("completeCount");
    // Code 0 carries 512 sample bytes per block.
    const int perBlock = SimStream::blockSampleBytes(0);
    // Inside a recording an all-0xFF block, then data, then a data block whose first byte is 0xD1:
    // not where a recording starts, so it is data.
    SimRecording later = recording(0, 4, kStart, kEnd);
    // The empty block goes in after two data blocks. The 0xD1 byte begins the fourth data block,
    // one block away from the empty block.
    later.samples[3 * perBlock] = char(0xD1);
    later.emptyBlockAfter = 2;
    QTest::newRow("0xD1 data block not next to an empty block") << streamOf({later}) << true << later.samples << 1;
    // The same 0xD1 block straight after the empty block is where a recording may start and its
    // start cannot be read: the recording before ends there and the fetch is not complete.
    SimRecording adjacent = recording(0, 4, kStart, kEnd);
    // Here 0xD1 begins the third data block, which directly follows the empty block. The first
    // recording keeps only the two blocks before it.
    adjacent.samples[2 * perBlock] = char(0xD1);
    adjacent.emptyBlockAfter = 2;
    QTest::newRow("0xD1 block straight after an empty block")
        << streamOf({adjacent}) << false << adjacent.samples.left(2 * perBlock) << 1;
    // Three recordings, the second one's four start copies all failing their check: its samples
    // must not be appended to the first one.
    QList<SimRecording> three;
    for (int i = 0; i < 3; ++i)
        three << recording(i == 1 ? 8 : 10, 2 + i, QStringLiteral("2020010") + QString::number(i + 1) + "220000",
                           QStringLiteral("2020010") + QString::number(i + 1) + "230000", i);
    // Every start copy of the second recording fails its check. The first and third recordings are
    // still the two complete ones.
    three[1].header.badStartCopies = 0xF;
    QTest::newRow("second header unreadable, one empty block before it")
        << streamOf(three, 1) << false << three[0].samples << 2;
    QTest::newRow("second header unreadable, six empty blocks before it")
        << streamOf(three, 6) << false << three[0].samples << 2;
}

void TstRecordingStream::unreadableHeaderAtABoundary()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, complete);
    QFETCH(QByteArray, firstSamples);
    QFETCH(int, completeCount);
    // Each row is checked fed whole and in 1000-byte pieces, as a boundary can fall inside a piece
    // either way.
    for (int piece : {0, 1000}) {
        QTemporaryDir dir;
        const Run run = fetch(dir.path(), stream, piece);
        QCOMPARE(run.complete, complete);
        QCOMPARE(run.completeIds.size(), completeCount);
        QVERIFY(!run.finished.isEmpty());
        QCOMPARE(readFile(run.finished.first()).mid(64), firstSamples);
    }
}

void TstRecordingStream::emptyBlocksApartKeepOneRecording_data()
{
    // Repeated entries put several empty blocks after the same data block, so {1, 1} makes a pair.
    QTest::addColumn<QList<int>>("emptyAfter");     // an empty block after each of these data blocks
    QTest::addColumn<bool>("whole");                // all seven data blocks in the one recording
    // Six empty blocks, never six in a row: one recording with every data block.
    QTest::newRow("six apart") << QList<int>{0, 1, 2, 3, 4, 5} << true;
    QTest::newRow("six apart, one pair among them") << QList<int>{0, 1, 1, 3, 4, 5} << true;
    // Six in a row end the recording: the data after them belongs to none.
    QTest::newRow("six in a row") << QList<int>{2, 2, 2, 2, 2, 2} << false;
}

void TstRecordingStream::emptyBlocksApartKeepOneRecording()
{
    QFETCH(QList<int>, emptyAfter);
    QFETCH(bool, whole);
    // Code 10 carries 416 sample bytes per block.
    const int code = 10, perBlock = SimStream::blockSampleBytes(code);
    const QByteArray samples = samplesOf(code, 7);
    SimHeader h;
    h.code = code;
    // A recording opens only on a header that follows an empty block.
    QByteArray stream = SimStream::emptyBlock() + SimStream::headerBlock(h);
    for (int b = 0; b < 7; ++b) {
        // Each block's counter steps by 26, as in the sideLineRule rows.
        stream += SimStream::dataBlocks(code, samples.constData() + b * perBlock, perBlock, qint64(b) * 26);
        for (int at : emptyAfter)
            if (at == b)
                stream += SimStream::emptyBlock();
    }
    // The closing run of six empty blocks ends the recording.
    for (int i = 0; i < 6; ++i)
        stream += SimStream::emptyBlock();
    QTemporaryDir dir;
    const Run run = fetch(dir.path(), stream);
    QCOMPARE(run.started.size(), 1);
    QCOMPARE(run.complete, whole);
    // In the six-in-a-row case the file holds only the three blocks written before the run.
    QCOMPARE(readFile(run.finished.first()).mid(64), whole ? samples : samples.left(3 * perBlock));
}

void TstRecordingStream::headerWithoutEmptyBlockIsData()
{
    // A header block straight after data (no empty block before it) is written as samples.
    CollectingSink sink;
    RecordingStreamParser parser(&sink);
    SimHeader h;
    h.code = 0;
    const QByteArray header = SimStream::headerBlock(h);
    // One code-0 data block of 512 sample bytes.
    const QByteArray data = SimStream::dataBlocks(0, samplesOf(0, 1).constData(), 512, 0);
    parser.processBlock(SimStream::emptyBlock().constData());
    parser.processBlock(header.constData());
    parser.processBlock(data.constData());
    // This header follows data with no empty block between, so it counts as another 512 sample
    // bytes. One header, 2 × 512 samples and no fault result.
    parser.processBlock(header.constData());
    QCOMPARE(sink.headers.size(), 1);
    QCOMPARE(sink.samples.size(), 2 * 512);
    QVERIFY(sink.faults.isEmpty());
}

void TstRecordingStream::refusedStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("completeCount");
    QTest::addColumn<qint64>("announcedDelta");     // the size reply minus the stream's size
    const SimRecording good = recording(10, 3, kStart, kEnd);
    const QByteArray goodStream = streamOf({good});
    QTest::newRow("data block before any header")
        << SimStream::emptyBlock() + SimStream::dataBlocks(10, good.samples.constData(), 416, 0) + goodStream.mid(528)
        << true << 1 << qint64(0);
    SimRecording noStart = good;
    noStart.header.badStartCopies = 0xF;
    QTest::newRow("first header without valid start") << streamOf({noStart}) << true << 0 << qint64(0);
    // Stray bytes after the last block keep the recording but spoil the fetch.
    QTest::newRow("bytes after the last block") << goodStream + QByteArray(100, 'x') << true << 1 << qint64(0);
    // Four blocks (empty, header, two of three data blocks) with `whole` false: the recording is
    // cut and not kept.
    QTest::newRow("stream cut inside the recording") << goodStream.left(528 * 4) << false << 0 << qint64(0);
    // Empty blocks alone and an empty stream hold no recording, so neither counts as a complete
    // fetch.
    QTest::newRow("only empty blocks") << SimStream::emptyBlock() + SimStream::emptyBlock() << true << 0 << qint64(0);
    QTest::newRow("nothing") << QByteArray() << true << 0 << qint64(0);
    // The recording is whole and kept; the fetch that disagrees with its size reply is not complete.
    QTest::newRow("a block more than announced") << goodStream << true << 1 << qint64(-528);
    QTest::newRow("a block fewer than announced") << goodStream << true << 1 << qint64(528);
    // Every announced byte in, but not the empty blocks that end the recording: it is cut off.
    QTest::newRow("announced bytes without the stream's end") << goodStream.left(goodStream.size() - 6 * 528) << true
                                                              << 0 << qint64(0);
}

void TstRecordingStream::refusedStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, whole);
    QFETCH(int, completeCount);
    QFETCH(qint64, announcedDelta);
    QTemporaryDir dir;
    // The announced size is the stream's own size shifted by the row's delta.
    const Run run = fetch(dir.path(), stream, 0, whole, QStringLiteral("SIM00001"), stream.size() + announcedDelta);
    QVERIFY(!run.complete);
    QCOMPARE(run.completeIds.size(), completeCount);
}

void TstRecordingStream::unknownCodeFailsThatRecording()
{
    QTemporaryDir dir;
    SimRecording bad;
    // Code 3 gets no samplesOf helper here; its samples are raw bytes of 0x11 filling three
    // blocks.
    bad.header.code = 3;
    bad.header.start = QStringLiteral("20200101220000");
    bad.samples = QByteArray(3 * kBlockSize, char(0x11));
    const SimRecording good = recording(10, 2, QStringLiteral("20200102220000"), QStringLiteral("20200102230000"));
    const Run run = fetch(dir.path(), streamOf({bad, good}));
    QVERIFY(!run.complete);
    // The failed id is the session id, which the first recording receives.
    QCOMPARE(run.failedIds, QStringList{"SIM000011577923200000"});
    QCOMPARE(run.completeIds.size(), 1);
    // The record reported for the failed recording still carries "3" as its frequency.
    QCOMPARE(run.endRecords.first().value("frequency"), QStringLiteral("3"));
    QCOMPARE(readFile(run.finished.last()).mid(64), good.samples);
    // Only the good recording leaves a .bin in the device folder.
    QCOMPARE(QDir(dir.path() + "/SIM00001").entryList({"*.bin"}).size(), 1);
}

void TstRecordingStream::unknownEnd_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("end");
    // Code 10: 26 x 8 samples a block at 512 Hz; 32 blocks = 6656 samples = 13 s.
    QTest::newRow("code 10") << 10 << 32 << "20200101220013";
    // Code 5: 44 x 4 samples a block at 256 Hz; 64 blocks = 11264 samples = 44 s (the .bp has 88 lines).
    QTest::newRow("code 5, two side lines a second") << 5 << 64 << "20200101220044";
    // Code 0: 512 samples a block at 128 Hz; 3 blocks = 12 s.
    QTest::newRow("code 0") << 0 << 3 << "20200101220012";
}

void TstRecordingStream::unknownEnd()
{
    QFETCH(int, code);
    QFETCH(int, blocks);
    QFETCH(QString, end);
    QTemporaryDir dir;
    // An empty end makes the end unreadable, so the session must compute it from the sample count.
    const Run run = fetch(dir.path(), streamOf({recording(code, blocks, kStart, QString())}));
    QVERIFY2(run.complete, qPrintable(run.faults.join("; ")));
    // While the recording is written, its file name ends in "-unknown".
    QVERIFY(run.started.first().endsWith("20200101220000-unknown.bin"));
    const QString base = dir.path() + "/SIM00001/" + kStart + "-" + end;
    QCOMPARE(run.finished.first(), base + ".bin");
    QCOMPARE(run.endRecords.first().value("endDate"), end);
    QCOMPARE(run.endRecords.first().value("bpFilePath"), base + ".bp");
    // When the recording finishes, both files carry the computed end, and no file remains under
    // the "-unknown" name.
    QVERIFY(QFile::exists(base + ".bp"));
    QVERIFY(!QFile::exists(run.started.first()));
}

void TstRecordingStream::existingFilesAreNeverAppended()
{
    QTemporaryDir dir;
    const SimRecording r = recording(10, 2, kStart, kEnd);
    const Run first = fetch(dir.path(), streamOf({r}));
    const Run second = fetch(dir.path(), streamOf({r}));
    QVERIFY(first.complete && second.complete);
    const QString base = dir.path() + "/SIM00001/20200101220000-20200102063000";
    QCOMPARE(first.finished.first(), base + ".bin");
    // The second fetch of the same recording gets a "_2" suffix, and each file holds exactly one
    // recording's 64 + samples bytes.
    QCOMPARE(second.finished.first(), base + "_2.bin");
    QCOMPARE(readFile(base + ".bin").size(), 64 + r.samples.size());
    QCOMPARE(readFile(base + "_2.bin").size(), 64 + r.samples.size());
    // Two unreadable ends with the same start never share a file either.
    const SimRecording unknown = recording(10, 2, kStart, QString());
    const Run u1 = fetch(dir.path(), streamOf({unknown}));
    const Run u2 = fetch(dir.path(), streamOf({unknown}));
    QVERIFY(u1.complete && u2.complete);
    // Two fetches with an unreadable end and the same start also end up in different files, and
    // the second holds only its own bytes.
    QVERIFY(u1.finished.first() != u2.finished.first());
    QCOMPARE(readFile(u2.finished.first()).size(), 64 + unknown.samples.size());
}

void TstRecordingStream::deviceIdBecomesSafeFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("ecg");
    const Run run = fetch(dir.path() + "/ecg", streamOf({recording(10, 1, kStart, kEnd)}), 0, true,
                          QString::fromLatin1("../x\x01"));
    QVERIFY(run.complete);
    // Each unsafe character becomes "_" plus two hex digits of its code: '.' gives _2E, '/' gives
    // _2F, 0x01 gives _01, and 'x' is kept.
    QCOMPARE(run.finished.first(), dir.path() + "/ecg/_2E_2E_2Fx_01/20200101220000-20200102063000.bin");
    // Nothing is created beside the ecg folder, so the id cannot lead outside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ecg"});
}

void TstRecordingStream::emptyDeviceIdRefused()
{
    QTemporaryDir dir;
    FetchSession session(dir.path(), QString(), QStringLiteral("1"));
    QString error;
    // An empty device id makes begin fail and fill in the error text.
    QVERIFY(!session.begin(&error));
    QVERIFY(!error.isEmpty());
}

void TstRecordingStream::folderMissingStopsEverything()
{
    const Run run = fetch(QStringLiteral("/nonexistent/dovrane-ecg"), streamOf({recording(10, 2, kStart, kEnd)}));
    QVERIFY(!run.complete);
    // With the output folder missing, no recording is ever started.
    QVERIFY(run.started.isEmpty());
}

void TstRecordingStream::folderCannotBeCreated()
{
    // The recorder's folder name is taken by a plain file: nothing can be written.
    QTemporaryDir dir;
    // A plain file takes the device folder's name, so the folder cannot be created.
    QFile blocker(dir.path() + "/SIM00001");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Run run = fetch(dir.path(), streamOf({recording(10, 2, kStart, kEnd)}));
    QVERIFY(!run.complete);
    // The recording that could not be written is reported as failed.
    QCOMPARE(run.failedIds.size(), 1);
}

void TstRecordingStream::writeFailureMidRecording()
{
    // A file-size limit stands in for a full disk: writes beyond it fail.
    QTemporaryDir dir;
    // Forty code-10 blocks give 40 × 416 = 16640 sample bytes, well past the 4096-byte limit set
    // below.
    const QByteArray stream = streamOf({recording(10, 40, kStart, kEnd)});
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set back.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const Run run = fetch(dir.path(), stream, 1000);
    // The limit is restored before any check, because a failing QVERIFY returns early and would
    // otherwise leave it set for later tests and cleanup.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!run.complete);
    QCOMPARE(run.failedIds.size(), 1);
    QVERIFY(!run.faults.isEmpty());
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication and runs every private slot in turn.
QTEST_GUILESS_MAIN(TstRecordingStream)
#include "tst_recordingstream.moc"
