// Frames, BCD, checks of the replies, the settings block, the clock frame and the rate codes.
#include "RecorderProtocol.h"

#include <QtTest>

using namespace RecorderProtocol;

class TstRecorderProtocol : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void bcd_data();
    void bcd();
    void dateTime_data();
    void dateTime();
    void sizeReply_data();
    void sizeReply();
    void shortReplies_data();
    void shortReplies();
    void settingsBlock_data();
    void settingsBlock();
    void safeFolderName_data();
    void safeFolderName();
    void clockFrame();
    void clockFrameChecksumZero();
    void clockFrameRefusesShortBlock();
    void rateCodes_data();
    void rateCodes();
};

// Each fixed command frame is three bytes whose last is the XOR of the first two, for example 1F ^
// 0A = 15. SetClock and unknown types get an empty frame, since the clock frame is built from a
// settings block instead.
void TstRecorderProtocol::frames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("settings") << int(ReadSettings) << QByteArray::fromHex("1D001D");
    QTest::newRow("fetch") << int(Fetch) << QByteArray::fromHex("1F0A15");
    QTest::newRow("size") << int(ReadSize) << QByteArray::fromHex("150015");
    QTest::newRow("clean") << int(Clean) << QByteArray::fromHex("EF00EF");
    QTest::newRow("clock has no fixed frame") << int(SetClock) << QByteArray();
    QTest::newRow("unknown") << 9 << QByteArray();
}

void TstRecorderProtocol::frames()
{
    QFETCH(int, type);
    QFETCH(QByteArray, frame);
    QCOMPARE(commandFrame(type), frame);
    if (!frame.isEmpty())
        QCOMPARE(quint8(frame[2]), quint8(frame[0] ^ frame[1]));
}

void TstRecorderProtocol::bcd_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    // Each nibble is one decimal digit, so 0x59 gives 5 × 10 + 9 = 59. A nibble above 9 makes the
    // byte invalid, which is reported as -1; valid rows must also convert back to the same byte.
    QTest::newRow("59") << 0x59 << 59;
    QTest::newRow("0") << 0x00 << 0;
    QTest::newRow("99") << 0x99 << 99;
    QTest::newRow("low nibble not a digit") << 0x5A << -1;
    QTest::newRow("high nibble not a digit") << 0xA5 << -1;
}

void TstRecorderProtocol::bcd()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    QCOMPARE(bcdToInt(quint8(byte)), value);
    if (value >= 0)
        QCOMPARE(int(toBcd(value)), byte);
}

void TstRecorderProtocol::dateTime_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Seven BCD bytes give the text as their digits in order, year first, as in 20 20 02 29 23 59
    // 59. Any byte that is not BCD, or any field impossible for a real date and time such as month
    // 13, 30 February or hour 24, gives an empty string.
    QTest::newRow("start") << QByteArray::fromHex("20200101220000") << "20200101220000";
    QTest::newRow("end of a leap day") << QByteArray::fromHex("20200229235959") << "20200229235959";
    QTest::newRow("month 13") << QByteArray::fromHex("20201301220000") << "";
    QTest::newRow("30 February") << QByteArray::fromHex("20200230220000") << "";
    QTest::newRow("hour 24") << QByteArray::fromHex("20200101240000") << "";
    QTest::newRow("not BCD") << QByteArray::fromHex("20200101AA0000") << "";
    QTest::newRow("all 0xFF") << QByteArray::fromHex("FFFFFFFFFFFFFF") << "";
}

void TstRecorderProtocol::dateTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(bcdDateTime(bytes.constData()), text);
}

void TstRecorderProtocol::sizeReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("size");
    // The check byte is the XOR of the first five bytes: 15 ^ 10 ^ 27 ^ 00 ^ 00 = 22. The size is
    // bytes 1 to 4 read little-endian, 0x00002710 = 10000.
    QTest::newRow("10000") << QByteArray::fromHex("151027000022") << true << qint64(10000);
    QTest::newRow("zero after a clean") << QByteArray::fromHex("150000000015") << true << qint64(0);
    QTest::newRow("wrong check byte") << QByteArray::fromHex("151027000023") << false << qint64(0);
    QTest::newRow("five bytes") << QByteArray::fromHex("1510270000") << false << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << qint64(0);
    // Byte 4 at 0x80 and above: a 32-bit signed size would turn negative.
    QTest::newRow("above 2 GiB") << QByteArray::fromHex("150000008095") << true << qint64(0x80000000LL);
    // All four size bytes at FF XOR to zero, so the check byte equals the first byte, 15. The size
    // reaches 0xFFFFFFFF, which needs the 64-bit field.
    QTest::newRow("largest") << QByteArray::fromHex("15FFFFFFFF15") << true << qint64(0xFFFFFFFFLL);
    // Only the six bytes of a size reply, beginning as the command did, are one: stream bytes that
    // happen to pass the check byte are no size.
    QTest::newRow("a seventh byte") << QByteArray::fromHex("15102700002200") << false << qint64(0);
    // Both rows pass the XOR check, since five equal bytes XOR to that byte, and they fail only on
    // the first byte. The same holds for the 16 row, where 16 ^ 10 ^ 27 = 21.
    QTest::newRow("six bytes of 00") << QByteArray(6, '\0') << false << qint64(0);
    QTest::newRow("six bytes of FF") << QByteArray(6, '\xFF') << false << qint64(0);
    QTest::newRow("wrong first byte") << QByteArray::fromHex("161027000021") << false << qint64(0);
}

void TstRecorderProtocol::sizeReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(qint64, size);
    const SizeReply r = parseSizeReply(reply);
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.size, size);
}

void TstRecorderProtocol::shortReplies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("wellFormed");   // a reply at all; otherwise the recorder did not answer
    QTest::addColumn<bool>("success");
    // A Clean reply is exactly two bytes starting EF, with 01 meaning done. A SetClock reply is
    // exactly one byte, with DE meaning done. Any other length or first byte is not well formed
    // and never counts as success.
    QTest::newRow("clean done") << int(Clean) << QByteArray::fromHex("EF01") << true << true;
    QTest::newRow("clean refused") << int(Clean) << QByteArray::fromHex("EF02") << true << false;
    QTest::newRow("clean one byte") << int(Clean) << QByteArray::fromHex("EF") << false << false;
    QTest::newRow("clean, wrong first byte") << int(Clean) << QByteArray::fromHex("FF01") << false << false;
    QTest::newRow("clean, a third byte") << int(Clean) << QByteArray::fromHex("EF0100") << false << false;
    QTest::newRow("clean, stream bytes") << int(Clean) << QByteArray(528, '\x01') << false << false;
    QTest::newRow("clock done") << int(SetClock) << QByteArray::fromHex("DE") << true << true;
    QTest::newRow("clock refused") << int(SetClock) << QByteArray::fromHex("00") << true << false;
    QTest::newRow("clock empty") << int(SetClock) << QByteArray() << false << false;
    QTest::newRow("clock, a second byte") << int(SetClock) << QByteArray::fromHex("DEDE") << false << false;
}

void TstRecorderProtocol::shortReplies()
{
    QFETCH(int, type);
    QFETCH(QByteArray, reply);
    QFETCH(bool, wellFormed);
    QFETCH(bool, success);
    QCOMPARE(isWellFormedReply(type, reply), wellFormed);
    QCOMPARE(type == Clean ? cleanSucceeded(reply) : clockSucceeded(reply), success);
}

// Builds a 64-byte settings block: first byte 0x1D, byte 9 set to 10, the id copied in from byte
// 16, and byte 63 the XOR of bytes 0 to 62. The block passes its check unless a row alters it
// afterwards.
static QByteArray settings(const QByteArray &id)
{
    QByteArray b(64, '\0');
    b[0] = char(0x1D);
    b[9] = char(10);
    b.replace(16, id.size(), id);
    b.truncate(64);
    b[63] = char(xorChecksum(b, 63));
    return b;
}

void TstRecorderProtocol::settingsBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("deviceId");
    QTest::newRow("short id") << settings("AB12") << true << "AB12";
    QTest::newRow("twenty characters") << settings("ABCDEFGHIJKLMNOPQRST") << true << "ABCDEFGHIJKLMNOPQRST";
    // The failing rows still expect the id, so deviceIdOf reads from offset 16 whether or not the
    // block passes validation, even at 63 or 65 bytes. In the wrong-first-byte row the check byte
    // is recomputed, leaving the first byte as the only fault.
    QByteArray bad = settings("AB12");
    bad[63] = char(bad[63] ^ 1);
    QTest::newRow("bad check byte") << bad << false << "AB12";
    QTest::newRow("one byte short") << settings("AB12").left(63) << false << "AB12";
    QTest::newRow("one byte more") << settings("AB12") + '\0' << false << "AB12";
    QByteArray otherFirst = settings("AB12");
    otherFirst[0] = char(0x1E);
    otherFirst[63] = char(xorChecksum(otherFirst, 63));
    QTest::newRow("wrong first byte, check byte right") << otherFirst << false << "AB12";
    QTest::newRow("no id") << settings("") << true << "";
}

void TstRecorderProtocol::settingsBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, valid);
    QFETCH(QString, deviceId);
    QCOMPARE(isValidSettingsBlock(block), valid);
    QCOMPARE(deviceIdOf(block), deviceId);
}

void TstRecorderProtocol::safeFolderName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("folder");
    // Letters, digits, dash and underscore pass through unchanged. Every other character becomes
    // an underscore followed by its code as two upper-case hex digits, so with '.' 0x2E and '/'
    // 0x2F, ../x turns into _2E_2E_2Fx.
    QTest::newRow("plain") << "SIM00001" << "SIM00001";
    QTest::newRow("dash and underscore") << "A-b_9" << "A-b_9";
    QTest::newRow("parent folder") << "../x" << "_2E_2E_2Fx";
    QTest::newRow("back slash") << "a\\b" << "a_5Cb";
    QTest::newRow("control byte") << QString::fromLatin1("a\x01") << "a_01";
    QTest::newRow("blank") << "a b" << "a_20b";
    QTest::newRow("empty") << "" << "";
}

void TstRecorderProtocol::safeFolderName()
{
    QFETCH(QString, id);
    QFETCH(QString, folder);
    QCOMPARE(RecorderProtocol::safeFolderName(id), folder);
}

void TstRecorderProtocol::clockFrame()
{
    // 1577923200000 ms is 2020-01-02 00:00:00 UTC, 08:00 at UTC+8.
    const QDateTime server = QDateTime::fromMSecsSinceEpoch(1577923200000LL, QTimeZone("Asia/Shanghai"));
    // Rebuilding the value from date and time alone keeps the 08:00 wall-clock time and drops the
    // zone, so the frame holds the same digits on any test machine.
    const QDateTime local(server.date(), server.time());
    const QByteArray block = settings("SIM00001");
    const QByteArray frame = buildClockFrame(block, local);
    QCOMPARE(frame.size(), 64);
    // The frame opens with 5D 00 and then the time as seven BCD bytes, 20 20 01 02 08 00 00. Bytes
    // 9 to 62 are copied from the settings block, and byte 63 is the XOR of bytes 0 to 62.
    QCOMPARE(frame.left(9), QByteArray::fromHex("5D0020200102080000"));
    QCOMPARE(frame.mid(9, 54), block.mid(9, 54));
    QCOMPARE(quint8(frame[63]), xorChecksum(frame, 63));
}

void TstRecorderProtocol::clockFrameChecksumZero()
{
    // Choose byte 62 so that bytes 0..62 XOR to zero: byte 63 must then be 0x00.
    QByteArray block = settings("SIM00001");
    const QDateTime t(QDate(2020, 1, 2), QTime(8, 0, 0));
    QByteArray frame = buildClockFrame(block, t);
    // Byte 62 is copied into the frame unchanged, so XORing it with the old check byte cancels the
    // whole XOR of bytes 0 to 62 in the rebuilt frame.
    block[62] = char(block[62] ^ frame[63]);
    frame = buildClockFrame(block, t);
    QCOMPARE(quint8(frame[63]), quint8(0x00));
}

void TstRecorderProtocol::clockFrameRefusesShortBlock()
{
    QVERIFY(buildClockFrame(settings("A").left(40), QDateTime::currentDateTime()).isEmpty());
}

void TstRecorderProtocol::rateCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("recordBytes");
    QTest::addColumn<int>("records");
    // Known codes give the rate, sample width, sample bytes per record and records per block.
    // Codes 3, 7, 11 and 255 give 0 for all four.
    QTest::newRow("0") << 0 << 128 << 1 << 128 << 4;
    QTest::newRow("2") << 2 << 512 << 1 << 128 << 4;
    QTest::newRow("3 unknown") << 3 << 0 << 0 << 0 << 0;
    QTest::newRow("5") << 5 << 256 << 2 << 8 << 44;
    QTest::newRow("7 unknown") << 7 << 0 << 0 << 0 << 0;
    QTest::newRow("8") << 8 << 128 << 2 << 16 << 26;
    QTest::newRow("10") << 10 << 512 << 2 << 16 << 26;
    QTest::newRow("11 unknown") << 11 << 0 << 0 << 0 << 0;
    QTest::newRow("255 unknown") << 255 << 0 << 0 << 0 << 0;
}

void TstRecorderProtocol::rateCodes()
{
    QFETCH(int, code);
    QFETCH(int, rate);
    QFETCH(int, width);
    QFETCH(int, recordBytes);
    QFETCH(int, records);
    QCOMPARE(rateOfCode(code), rate);
    QCOMPARE(sampleWidthOfCode(code), width);
    QCOMPARE(sampleBytesPerRecord(code), recordBytes);
    QCOMPARE(recordsPerBlock(code), records);
    if (records)
        QVERIFY(records * (recordBytes + 4) <= kBlockSize);
}

QTEST_APPLESS_MAIN(TstRecorderProtocol)
#include "tst_recorderprotocol.moc"
