// Writes seed inputs for the recorder fuzzer: fetch streams in the input layout of fuzz_recorder.cpp
// (piece byte, ID length, announced-size byte, ID, stream): well formed, cut before their end, and with
// a size reply that disagrees.
#include "SimStream.h"

#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    int n = 0;
    auto write = [&](quint8 piece, const QByteArray &id, const QByteArray &stream, quint8 announced = 0) {
        QFile f(QStringLiteral("%1/seed%2").arg(dir).arg(n++));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(1, char(piece)) + char(id.size()) + char(announced) + id + stream);
    };
    for (int code : {0, 5, 8, 10}) {
        SimRecording r;
        r.header.code = code;
        r.samples = QByteArray(SimStream::blockSampleBytes(code) * 3, char(0x21));
        SimRecording unknownEnd = r;
        unknownEnd.header.end.clear();
        unknownEnd.header.badStartCopies = 0x1;
        SimStreamSource s;
        s.build({r, unknownEnd}, code == 8 ? 6 : 1, nullptr);
        const QByteArray stream = s.read(s.size());
        write(quint8(code * 20), "SIM00001", stream);
        // Cut before the empty blocks that end it, announced as what came; and a size a block short.
        write(quint8(code * 20 + 1), "SIM00001", stream.left(stream.size() - 6 * 528));
        write(quint8(code * 20 + 2), "SIM00001", stream, 4);
    }
    {
        // Three recordings, the second one's start copies all failing their check.
        QList<SimRecording> three;
        for (int i = 0; i < 3; ++i) {
            SimRecording r;
            r.header.code = i == 1 ? 8 : 10;
            r.header.start = QStringLiteral("2020010") + QString::number(i + 1) + QStringLiteral("220000");
            r.samples = QByteArray(SimStream::blockSampleBytes(r.header.code) * (2 + i), char(0x31 + i));
            three << r;
        }
        three[1].header.badStartCopies = 0xF;
        SimStreamSource s;
        s.build(three, 1, nullptr);
        write(7, "SIM00001", s.read(s.size()));
    }
    SimRecording r;
    r.samples = QByteArray(SimStream::blockSampleBytes(10) * 2, char(0x01));
    r.emptyBlockAfter = 1;
    SimStreamSource s;
    s.build({r}, 1, nullptr);
    write(3, "../A", s.read(s.size()));
    return 0;
}
