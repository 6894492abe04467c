/*
 * Writes small recordings to disk and builds the EcgData records that point at them, for the merge
 * tests. fixtureRecord names the files after the start and end times, or after fileBase when one
 * is given. It writes the .bin as fixtureHeader followed by fixtureSamples, and the .bp from
 * fixtureBp. Tests call the same helpers again to build the bytes they expect in a merged file,
 * and read files back with fixtureRead.
 */
#ifndef MERGEFIXTURE_H
#define MERGEFIXTURE_H

// Small recordings on disk for the merge tests: a .bin (64-byte header with the rate code in
// byte 9, then samples) and its .bp, named after their times, with their record.
#include "DB/EcgData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// All times fall on one fixed day, because fixtureTime always adds the same date.
struct FixtureRecording
{
    QString id;
    QString device = QStringLiteral("DEV1");
    QString patient;
    int status = kStatusExtracted;
    QString start;   // "hh:mm:ss" on 2020-01-01
    QString end;
    int code = 4;    // 10 bits, 128 Hz
    int samples = 0; // data bytes = samples * width
    QString fileBase;  // empty: start-end
    int quality = 0;
};

inline QString fixtureTime(const QString &hms)
{
    return QStringLiteral("2020-01-01 ") + hms;
}

inline QByteArray fixtureHeader(int code, char mark)
{
    // The caller picks the filler byte, so headers of different recordings can be told apart;
    // fixtureRecord uses 'A' plus the id length.
    QByteArray h(64, mark);
    h[0] = char(0xD1);
    h[9] = char(code);
    return h;
}

inline QByteArray fixtureSamples(const FixtureRecording &r)
{
    // Codes 0 to 2 give one byte a sample and every other code gives two; for example, code 4 with
    // 384 samples gives 768 data bytes.
    const int width = (r.code >= 0 && r.code <= 2) ? 1 : 2;
    QByteArray bytes;
    // Letters cycle from a to z, starting at an offset set by the id length, so ids of different
    // lengths give different bytes.
    for (int i = 0; i < r.samples * width; ++i)
        bytes.append(char('a' + (r.id.size() + i) % 26));
    return bytes;
}

inline QByteArray fixtureBp(const FixtureRecording &r)
{
    return QStringLiteral("1 2 %1\n3 4 %1\n").arg(r.id).toUtf8();
}

// Writes the files (unless `withFiles` is false) and returns the record.
inline EcgData fixtureRecord(const QString &folder, const FixtureRecording &r, bool withFiles = true)
{
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // With no fileBase, the name is start-end in yyyyMMddHHmmss, so 01:00:00 to 02:00:00 gives
    // 20200101010000-20200101020000. A time that does not parse gives an empty part.
    const QString base = r.fileBase.isEmpty()
                             ? QDateTime::fromString(fixtureTime(r.start), fmt).toString(QStringLiteral("yyyyMMddHHmmss"))
                                   + QLatin1Char('-')
                                   + QDateTime::fromString(fixtureTime(r.end), fmt).toString(QStringLiteral("yyyyMMddHHmmss"))
                             : r.fileBase;
    const QString bin = folder + QLatin1Char('/') + base + QStringLiteral(".bin");
    if (withFiles) {
        QFile b(bin);
        // A file that cannot be opened is skipped without any error.
        if (b.open(QIODevice::WriteOnly))
            b.write(fixtureHeader(r.code, char('A' + r.id.size())) + fixtureSamples(r));
        QFile p(folder + QLatin1Char('/') + base + QStringLiteral(".bp"));
        if (p.open(QIODevice::WriteOnly))
            p.write(fixtureBp(r));
    }
    EcgData d;
    d.setUniqureId(r.id);
    d.setDeviceNo(r.device);
    d.setPatientName(r.patient);
    d.setStatus(r.status);
    d.setCollectSTime(fixtureTime(r.start));
    d.setCollectETime(fixtureTime(r.end));
    d.setAnalyzeSTime(fixtureTime(r.start));
    d.setAnalyzeETime(fixtureTime(r.end));
    d.setBinFilePath(bin);
    // Only the .s1 path is recorded; no such file is written.
    d.setEcgFilePath(folder + QLatin1Char('/') + base + QStringLiteral(".s1"));
    d.setHardDataDq(QString::number(r.quality));
    // The frequency is 128 whatever the code is.
    d.setFrequency(128);
    return d;
}

inline QByteArray fixtureRead(const QString &path)
{
    QFile f(path);
    // A missing file gives a fixed marker instead of empty bytes, so a comparison with the
    // expected content fails in a way that is easy to read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

#endif // MERGEFIXTURE_H
