/*
 * Builds and checks the recorder's serial frames as plain byte functions, with no port and no
 * state. Command frames and reply checks share the per-type reply length and first byte, and XOR
 * check bytes guard the settings block and the size reply. BCD helpers read the recorder's dates
 * and write the clock frame. The rate-code helpers give the stream parser and the file writer the
 * sample layout of each code.
 */
#include "RecorderProtocol.h"

#include <QDate>
#include <QTime>

namespace RecorderProtocol {

quint8 xorChecksum(const char *bytes, int n)
{
    quint8 x = 0;
    for (int i = 0; i < n; ++i)
        x ^= quint8(bytes[i]);
    return x;
}

quint8 xorChecksum(const QByteArray &bytes, int n)
{
    // Example: with a 64-byte array, n = -1 and n = 100 both XOR all 64 bytes.
    if (n < 0 || n > bytes.size())
        n = bytes.size();
    return xorChecksum(bytes.constData(), n);
}

QByteArray commandFrame(int type)
{
    quint8 command = 0, parameter = 0x00;
    switch (type) {
    case ReadSettings: command = 0x1D; break;
    // Only the fetch carries a parameter. Example: 0x1F and 0x0A give the check byte 0x15.
    case Fetch: command = 0x1F; parameter = 0x0A; break;
    case ReadSize: command = 0x15; break;
    case Clean: command = 0xEF; break;
    // SetClock has no three-byte frame; its frame is the 64 bytes of buildClockFrame.
    default: return QByteArray();
    }
    QByteArray frame(3, '\0');
    frame[0] = char(command);
    frame[1] = char(parameter);
    frame[2] = char(command ^ parameter);
    return frame;
}

int bcdToInt(quint8 byte)
{
    const int hi = byte >> 4, lo = byte & 0x0F;
    // Example: 0x5A has a low nibble of 10 and gives -1.
    if (hi > 9 || lo > 9)
        return -1;
    return hi * 10 + lo;
}

quint8 toBcd(int value)
{
    // Example: 23 gives 2 * 16 + 3 = 35, which is 0x23.
    return quint8((value / 10) * 16 + value % 10);
}

QString bcdDateTime(const char *b)
{
    int v[7];
    for (int i = 0; i < 7; ++i) {
        v[i] = bcdToInt(quint8(b[i]));
        if (v[i] < 0)
            return QString();
    }
    // Century c and year y form the year c * 100 + y. QDate and QTime reject values such as month
    // 13 or hour 24, which yields an empty string.
    const QDate date(v[0] * 100 + v[1], v[2], v[3]);
    const QTime time(v[4], v[5], v[6]);
    if (!date.isValid() || !time.isValid())
        return QString();
    return QDateTime(date, time).toString(QStringLiteral("yyyyMMddHHmmss"));
}

int replyLength(int type)
{
    switch (type) {
    case ReadSettings: return kSettingsSize;
    case ReadSize: return kSizeReplyLength;
    case Clean: return kCleanReplyLength;
    case SetClock: return kClockReplyLength;
    default: return 0;
    }
}

int replyFirstByte(int type)
{
    switch (type) {
    case ReadSettings: return 0x1D;
    case ReadSize: return 0x15;
    case Clean: return 0xEF;
    case SetClock: return 0xDE;
    default: return -1;
    }
}

bool isWellFormedReply(int type, const QByteArray &reply)
{
    const int length = replyLength(type);
    // A reply of any other size, including one still arriving, is rejected before any byte is
    // indexed.
    if (length == 0 || reply.size() != length)
        return false;
    switch (type) {
    case ReadSettings:
        return quint8(reply[0]) == replyFirstByte(type) && xorChecksum(reply, 63) == quint8(reply[63]);
    case ReadSize:
        return quint8(reply[0]) == replyFirstByte(type) && xorChecksum(reply, 5) == quint8(reply[5]);
    case Clean:
        return quint8(reply[0]) == replyFirstByte(type);
    case SetClock:
        // One byte: DE, or the recorder's refusal.
        return true;
    default:
        return false;
    }
}

SizeReply parseSizeReply(const QByteArray &reply)
{
    SizeReply r;
    if (!isWellFormedReply(ReadSize, reply))
        return r;
    const auto *b = reinterpret_cast<const quint8 *>(reply.constData());
    r.valid = true;
    // Example: bytes 1..4 of 00 02 00 00 give 2 << 8 = 512.
    r.size = qint64(b[1]) | (qint64(b[2]) << 8) | (qint64(b[3]) << 16) | (qint64(b[4]) << 24);
    return r;
}

bool cleanSucceeded(const QByteArray &reply)
{
    // Byte 1 exists because the well-formed check fixed the length at 2.
    return isWellFormedReply(Clean, reply) && quint8(reply[1]) == 0x01;
}

bool clockSucceeded(const QByteArray &reply)
{
    return isWellFormedReply(SetClock, reply) && quint8(reply[0]) == 0xDE;
}

bool isValidSettingsBlock(const QByteArray &block)
{
    return isWellFormedReply(ReadSettings, block);
}

QString deviceIdOf(const QByteArray &block)
{
    QString id;
    // Reads at most 20 bytes and stops at a zero byte or the block's end, so a short block gives a
    // shorter ID.
    for (int i = 16; i < 36 && i < block.size(); ++i) {
        if (block[i] == '\0')
            break;
        id.append(QChar::fromLatin1(block[i]));
    }
    return id;
}

QString safeFolderName(const QString &deviceId)
{
    QString name;
    // Works on UTF-8 bytes, so one non-ASCII character becomes several escapes. Example: "A/B"
    // becomes "A_2FB".
    for (const char c : deviceId.toUtf8()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
        if (plain)
            name.append(QLatin1Char(c));
        else
            name.append(QStringLiteral("_%1").arg(int(quint8(c)), 2, 16, QLatin1Char('0')).toUpper());
    }
    return name;
}

QByteArray buildClockFrame(const QByteArray &settingsBlock, const QDateTime &localTime)
{
    if (settingsBlock.size() != kSettingsSize || !localTime.isValid())
        return QByteArray();
    QByteArray frame = settingsBlock;
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // Bytes 9..62 stay as the recorder sent them; only bytes 0..8 and the check byte change.
    frame[0] = char(0x5D);
    frame[1] = char(0x00);
    frame[2] = char(0x20);
    // The year is taken modulo 100, so only its last two digits go out in BCD.
    frame[3] = char(toBcd(d.year() % 100));
    frame[4] = char(toBcd(d.month()));
    frame[5] = char(toBcd(d.day()));
    frame[6] = char(toBcd(t.hour()));
    frame[7] = char(toBcd(t.minute()));
    frame[8] = char(toBcd(t.second()));
    // The check byte must be computed last, after the time bytes it covers are set.
    frame[63] = char(xorChecksum(frame, 63));
    return frame;
}

int rateOfCode(int code)
{
    // Among codes 0..10, those whose low two bits are 3 (codes 3 and 7) are unknown. Example: code
    // 5 has low bits 1 and gives 128 << 1 = 256.
    if (code < 0 || code > 10 || (code & 3) == 3)
        return 0;
    return 128 << (code & 3);
}

int sampleWidthOfCode(int code)
{
    if (!isKnownCode(code))
        return 0;
    // Codes 0..2 have one-byte samples; codes 4..6 and 8..10 have two-byte samples.
    return code < 4 ? 1 : 2;
}

int sampleBytesPerRecord(int code)
{
    if (!isKnownCode(code))
        return 0;
    // Each record also holds 4 side bytes. Example: code 5 has 44 records of 8 + 4 bytes, which
    // fills the 528-byte block; code 0 has 4 records of 132 bytes, also 528.
    return code < 4 ? 128 : code < 8 ? 8 : 16;
}

int recordsPerBlock(int code)
{
    if (!isKnownCode(code))
        return 0;
    return code < 4 ? 4 : code < 8 ? 44 : 26;
}

} // namespace RecorderProtocol
