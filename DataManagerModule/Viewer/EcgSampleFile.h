#ifndef ECGSAMPLEFILE_H
#define ECGSAMPLEFILE_H

#include <QString>
#include <QVector>

// Reading of a raw recording (.bin): a 64-byte header whose byte 9 names the sample rate and width,
// then the samples. Plain functions, so that the viewer's plot only ever receives vectors.
namespace EcgSampleFile {

constexpr int kHeaderSize = 64;
constexpr int kModeCodeOffset = 9;

// What a mode code says about the samples.
struct Format
{
    bool valid = false;
    int code = -1;
    int width = 0;      // bytes per sample, 1 or 2
    int bits = 0;       // 8 or 10
    int rate = 0;       // samples per second
    int threshold = 0;  // amplitude a candidate peak must stand out by (negative, compared by magnitude)
};

// Codes 0-2: one byte, 8 bits; 4-6 and 8-10: two bytes, 10 bits; rate 128 x 2^(code & 3).
// Any other code gives an invalid format.
Format formatForCode(int code);

// The format named by the file's header; invalid when the file cannot be read or is shorter
// than its header.
Format readFormat(const QString &path);

// File size minus the header, or -1 when the path is empty or the file cannot be opened.
qint64 binDataSize(const QString &path);

// Decodes whole samples of `width` bytes from `bytes` and appends them: byte 0 for width 1,
// byte 0 + (byte 1 AND 3) x 256 for width 2. A trailing partial sample is ignored.
void decodeSamples(const QByteArray &bytes, int width, QVector<int> &out);

// Appends up to `count` samples read from file position 64 + byteOffset; stops quietly at the end
// of the file. Returns how many were appended (0 when the file cannot be opened).
int readBinSamples(const QString &path, qint64 byteOffset, int count, int width, QVector<int> &out);

} // namespace EcgSampleFile

#endif // ECGSAMPLEFILE_H
