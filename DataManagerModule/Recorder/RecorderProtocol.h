#ifndef RECORDERPROTOCOL_H
#define RECORDERPROTOCOL_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The recorder's serial command protocol, without any port: command frames, the checks of their
// replies, BCD, the settings block and the clock frame. Every function is pure and takes the bytes
// exactly as they came from (or go to) the device.
namespace RecorderProtocol {

// Command types shared by the page and the serial worker; the numbers are the ones the worker logs.
enum CommandType {
    ReadSettings = 0,
    Fetch = 1,
    ReadSize = 2,
    Clean = 3,
    SetClock = 4,
};

constexpr int kBlockSize = 528;         // one block of the fetch stream
constexpr int kSettingsSize = 64;       // the settings block and the clock frame
constexpr int kInfoSize = 64;           // one copy of a start or end information
constexpr int kSizeReplyLength = 6;
constexpr int kCleanReplyLength = 2;
constexpr int kClockReplyLength = 1;
constexpr quint16 kVendorId = 0x04D8;
constexpr quint16 kProductId = 0x000A;

// XOR of the first n bytes (all of them when n < 0 or beyond the end).
quint8 xorChecksum(const QByteArray &bytes, int n = -1);
quint8 xorChecksum(const char *bytes, int n);

// The three-byte frame of types 0..3 (command byte, parameter byte, their XOR); empty for others.
QByteArray commandFrame(int type);

// One BCD byte to its two-digit value (0x59 -> 59); -1 when a nibble is above 9.
int bcdToInt(quint8 byte);
// A value 0..99 to BCD (23 -> 0x23).
quint8 toBcd(int value);
// Seven BCD bytes (century, year, month, day, hour, minute, second) as "yyyyMMddHHmmss"; empty when
// the bytes are not BCD or do not form a real date and time.
QString bcdDateTime(const char *sevenBytes);

// Bytes a complete reply of the type holds (0 for the fetch, whose stream has no fixed length).
int replyLength(int type);
// The byte a reply of the type begins with: the command's own byte (settings 1D, size 15, clean EF);
// the clock reply is the single byte DE on success. -1 for the fetch.
int replyFirstByte(int type);

// The shape of a reply, before any of its values is used: exactly the type's length, the type's first
// byte and, where the reply has one, its check byte. Anything else (stream bytes still arriving, a
// reply cut short or run on) is no reply at all. A clock reply is one byte, DE or a refusal.
bool isWellFormedReply(int type, const QByteArray &reply);

// Size reply: six bytes, 15 first, byte 5 the XOR of bytes 0..4; the size is bytes 1..4, unsigned,
// least significant first.
struct SizeReply
{
    bool valid = false;
    qint64 size = 0;
};
SizeReply parseSizeReply(const QByteArray &reply);
// Clean reply (well formed: EF and a status byte): success when byte 1 is 0x01.
bool cleanSucceeded(const QByteArray &reply);
// Clock reply (well formed: one byte): success when it is 0xDE.
bool clockSucceeded(const QByteArray &reply);

// Settings block: exactly the 64 bytes the recorder sent, 1D first, byte 63 the XOR of bytes 0..62.
bool isValidSettingsBlock(const QByteArray &block);
// Device ID of a settings block or start information: bytes 16..35 up to the first zero byte, one
// Latin-1 character per byte.
QString deviceIdOf(const QByteArray &block);

// The device ID as a folder name: ASCII letters, digits, '-' and '_' stay, every other byte of its
// UTF-8 form becomes '_' followed by two upper-case hex digits, so "../" or control bytes can never
// leave the recordings folder. Empty for an empty ID (which is refused).
QString safeFolderName(const QString &deviceId);

// The clock frame: the recorder's own settings block with bytes 0..8 set to 5D 00 20 YY MM DD hh mm ss
// (BCD, of the given local time) and byte 63 to the XOR of bytes 0..62. Empty when the block is not a
// whole settings block.
QByteArray buildClockFrame(const QByteArray &settingsBlock, const QDateTime &localTime);

// Rate/width code (byte 9 of a start information).
int rateOfCode(int code);               // 128, 256, 512; 0 for an unknown code
int sampleWidthOfCode(int code);        // bytes per sample in the .bin; 0 for an unknown code
int sampleBytesPerRecord(int code);     // 128, 8 or 16; 0 for an unknown code
int recordsPerBlock(int code);          // 4, 44 or 26; 0 for an unknown code
inline bool isKnownCode(int code) { return rateOfCode(code) > 0; }

} // namespace RecorderProtocol

#endif // RECORDERPROTOCOL_H
