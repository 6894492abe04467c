/*
 * Writes one recording at a time into two new files: a .bin holding the 64-byte header and then
 * the samples, and a .bp holding the side lines. open() picks free names and writes the header,
 * and append() and flush() add each block's bytes while counting them. finish() closes both files,
 * compares the counts with the sizes on disk, renames the files after a computed end when needed,
 * and syncs them. The first error is kept, and failed() stays true until the next open();
 * abandon() only closes the files.
 */
#include "RecordingFileWriter.h"

#include "Platform/FileSync.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

namespace {
const QString kTimeFormat = QStringLiteral("yyyyMMddHHmmss");
const qint64 kHeaderSize = 64;
}

RecordingFileWriter::~RecordingFileWriter()
{
    abandon();
}

bool RecordingFileWriter::fail(const QString &what)
{
    // Later failures are only logged, so error() keeps reporting the first one.
    if (m_error.isEmpty())
        m_error = what;
    qDebug() << "recording file failure:" << what;
    return false;
}

QString RecordingFileWriter::freeBase(const QString &folder, const QString &base)
{
    const QString plain = folder + QLatin1Char('/') + base;
    auto taken = [](const QString &b) {
        return QFileInfo::exists(b + QLatin1String(".bin")) || QFileInfo::exists(b + QLatin1String(".bp"));
    };
    if (!taken(plain))
        return plain;
    // Example: with base.bin present, base_2 is tried, then base_3. A name counts as taken when
    // either of its two files exists, and the loop ends at the first free name.
    for (int n = 2;; ++n) {
        const QString candidate = plain + QStringLiteral("_%1").arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

bool RecordingFileWriter::open(const QString &folder, const QString &base, const QByteArray &binHeader)
{
    // Closes any files left from a previous recording and clears the error, so failed() reflects
    // only this recording.
    abandon();
    m_error.clear();
    m_sampleBytes = 0;
    m_bpBytes = 0;
    const QString path = freeBase(folder, base);
    if (path != folder + QLatin1Char('/') + base)
        qDebug() << "recording" << base << "already exists; writing it to" << path;
    m_binPath = path + QLatin1String(".bin");
    m_bpPath = path + QLatin1String(".bp");
    m_bin.setFileName(m_binPath);
    m_bp.setFileName(m_bpPath);
    // NewOnly: a file that appeared meanwhile is never appended to.
    if (!m_bin.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("cannot create %1: %2").arg(m_binPath, m_bin.errorString()));
    if (!m_bp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("cannot create %1: %2").arg(m_bpPath, m_bp.errorString()));
    if (binHeader.size() != kHeaderSize || m_bin.write(binHeader) != kHeaderSize)
        return fail(QStringLiteral("cannot write the header of %1: %2").arg(m_binPath, m_bin.errorString()));
    // The open succeeds only after the header has been flushed to the file.
    return flush();
}

bool RecordingFileWriter::append(const QByteArray &samples, const QByteArray &sideLines)
{
    if (!m_bin.isOpen() || !m_bp.isOpen())
        return fail(QStringLiteral("recording files are not open"));
    // Each counter grows only after a full write; finish() later compares the counters with the
    // sizes on disk.
    if (!sideLines.isEmpty()) {
        if (m_bp.write(sideLines) != sideLines.size())
            return fail(QStringLiteral("cannot write %1: %2").arg(m_bpPath, m_bp.errorString()));
        m_bpBytes += sideLines.size();
    }
    if (m_bin.write(samples) != samples.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(m_binPath, m_bin.errorString()));
    m_sampleBytes += samples.size();
    return true;
}

bool RecordingFileWriter::flush()
{
    if (!m_bin.isOpen() || !m_bp.isOpen())
        return fail(QStringLiteral("recording files are not open"));
    if (!m_bin.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(m_binPath, m_bin.errorString()));
    if (!m_bp.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(m_bpPath, m_bp.errorString()));
    return true;
}

QString RecordingFileWriter::endFromSamples(const QString &startDate, qint64 sampleBytes, int rate, int width)
{
    const QDateTime start = QDateTime::fromString(startDate, kTimeFormat);
    if (!start.isValid() || rate <= 0 || width <= 0)
        return QString();
    // Integer division drops any part second. Example: 1000 bytes at width 2 and rate 256 are 500
    // samples, which gives 1 second.
    const qint64 seconds = sampleBytes / width / rate;
    return start.addSecs(seconds).toString(kTimeFormat);
}

bool RecordingFileWriter::finish(const QString &startDate, QString *endDate, int rate, int width)
{
    // Flushing is skipped when only one file is open. Close errors are recorded, but the other
    // file is still closed.
    if (m_bin.isOpen() || m_bp.isOpen()) {
        if (m_bin.isOpen() && m_bp.isOpen())
            flush();
        m_bp.close();
        if (m_bp.error() != QFileDevice::NoError)
            fail(QStringLiteral("cannot close %1: %2").arg(m_bpPath, m_bp.errorString()));
        m_bin.close();
        if (m_bin.error() != QFileDevice::NoError)
            fail(QStringLiteral("cannot close %1: %2").arg(m_binPath, m_bin.errorString()));
    }
    if (failed())
        return false;
    // The sizes on disk must be what the stream gave, or the recording is not whole.
    if (QFileInfo(m_binPath).size() != kHeaderSize + m_sampleBytes)
        return fail(QStringLiteral("%1 holds %2 bytes, %3 expected")
                        .arg(m_binPath).arg(QFileInfo(m_binPath).size()).arg(kHeaderSize + m_sampleBytes));
    if (QFileInfo(m_bpPath).size() != m_bpBytes)
        return fail(QStringLiteral("%1 holds %2 bytes, %3 expected")
                        .arg(m_bpPath).arg(QFileInfo(m_bpPath).size()).arg(m_bpBytes));
    // Only an empty end date triggers the rename; a known end keeps the names chosen at open.
    if (endDate && endDate->isEmpty()) {
        const QString end = endFromSamples(startDate, m_sampleBytes, rate, width);
        if (end.isEmpty())
            return fail(QStringLiteral("the end of %1 cannot be computed").arg(m_binPath));
        const QFileInfo info(m_binPath);
        // freeBase runs again, so the computed name never lands on files from an earlier fetch of
        // the same recording.
        const QString base = freeBase(info.absolutePath(), startDate + QLatin1Char('-') + end);
        const QString bin = base + QLatin1String(".bin"), bp = base + QLatin1String(".bp");
        // The .bp is renamed first, and each path is updated only after its own rename succeeds,
        // so after a failure the paths still name the files as they are.
        if (!QFile::rename(m_bpPath, bp))
            return fail(QStringLiteral("cannot rename %1 to %2").arg(m_bpPath, bp));
        m_bpPath = bp;
        if (!QFile::rename(m_binPath, bin))
            return fail(QStringLiteral("cannot rename %1 to %2").arg(m_binPath, bin));
        m_binPath = bin;
        *endDate = end;
    }
    // On the disk, not only in the system's cache: the recorder may be erased next.
    if (!Platform::syncFile(m_binPath) || !Platform::syncFile(m_bpPath))
        return fail(QStringLiteral("cannot force %1 to the disk").arg(m_binPath));
    // Syncing the folder makes the new or renamed entries durable, not only the file contents.
    if (!Platform::syncFolder(QFileInfo(m_binPath).absolutePath()))
        return fail(QStringLiteral("cannot force the folder of %1 to the disk").arg(m_binPath));
    return true;
}

void RecordingFileWriter::abandon()
{
    // No checks and no size comparison are made; the files stay on disk as they are.
    if (m_bp.isOpen())
        m_bp.close();
    if (m_bin.isOpen())
        m_bin.close();
}
