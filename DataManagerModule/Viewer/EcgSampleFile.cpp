/*
 * Reading of the .bin recording format: formatForCode turns the header's mode byte into width,
 * bits, rate and threshold. readFormat and binDataSize look at the file itself. decodeSamples and
 * readBinSamples turn the bytes after the header into ints through one shared decoder. Each call
 * opens its own file and keeps no state.
 */
#include "DataManagerModule/Viewer/EcgSampleFile.h"

#include <QFile>

namespace EcgSampleFile {

Format formatForCode(int code)
{
    Format f;
    f.code = code;
    if (code >= 0 && code <= 2) {
        f.width = 1;
        f.bits = 8;
    } else if ((code >= 4 && code <= 6) || (code >= 8 && code <= 10)) {
        f.width = 2;
        f.bits = 10;
    } else {
        return f;
    }
    f.valid = true;
    // Example: code 5 gives 128 << 1 = 256; code 8 gives 128; code 2 gives 512.
    f.rate = 128 << (code & 3);
    // The detection threshold of a 10-bit recording is -110; an 8-bit one has a quarter of it.
    const int detection = f.bits == 10 ? -110 : -110 / 4;
    // Integer division toward zero: a 10-bit recording gets -110/4 = -27, an 8-bit one -27/4 = -6.
    f.threshold = detection / 4;
    return f;
}

Format readFormat(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Format();
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize)
        return Format();
    // The cast keeps a byte above 127 from becoming a negative code.
    return formatForCode(static_cast<unsigned char>(header.at(kModeCodeOffset)));
}

qint64 binDataSize(const QString &path)
{
    if (path.isEmpty())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A file shorter than its header gives a negative size other than -1, e.g. -54 for 10 bytes.
    return file.size() - kHeaderSize;
}

namespace {

void decode(const unsigned char *b, int n, int width, int *out)
{
    if (width == 1) {
        for (int i = 0; i < n; ++i)
            out[i] = b[i];
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = b[2 * i] + (b[2 * i + 1] & 3) * 256;
    }
}

} // namespace

void decodeSamples(const QByteArray &bytes, int width, QVector<int> &out)
{
    if (width != 1 && width != 2)
        return;
    // An odd trailing byte at width 2 is dropped by the integer division.
    const int n = bytes.size() / width;
    const int at = out.size();
    out.resize(at + n);
    decode(reinterpret_cast<const unsigned char *>(bytes.constData()), n, width, out.data() + at);
}

int readBinSamples(const QString &path, qint64 byteOffset, int count, int width, QVector<int> &out)
{
    if (count <= 0 || byteOffset < 0 || (width != 1 && width != 2))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(kHeaderSize + byteOffset))
        return 0;
    // Read through a small buffer, piece by piece: a wide view reads a million samples, and one
    // buffer for all their bytes would be fresh memory on every read.
    unsigned char buffer[1 << 15];
    const int before = out.size();
    out.reserve(before + count);
    qint64 left = qint64(count) * width;
    while (left > 0) {
        const qint64 asked = qMin<qint64>(qint64(sizeof buffer), left);
        const qint64 got = file.read(reinterpret_cast<char *>(buffer), asked);
        if (got <= 0)
            break;
        const int n = int(got / width);
        const int at = out.size();
        out.resize(at + n);
        decode(buffer, n, width, out.data() + at);
        left -= got;
        // A short read means the end of the file, so the loop ends without asking again.
        if (got < asked)
            break;
    }
    return out.size() - before;
}

} // namespace EcgSampleFile
