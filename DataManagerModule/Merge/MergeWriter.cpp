/*
 * Streams the parts of a checked MergePlan into one .bin and one .bp through QSaveFile, so nothing
 * reaches the final names until both commit. A Job holds the plan, cancel flag and progress
 * callback for one write; run opens the outputs, then for each part writes the header once, the
 * whole samples and gap filler into the .bin, and the part's lines plus gap lines into the .bp,
 * checking the cancel flag between blocks. mergedBinSize gives the byte count run produces and
 * serves as the progress total.
 */
#include "DataManagerModule/Merge/MergeWriter.h"

#include "DataManagerModule/Viewer/EcgSampleFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace MergeWriter {

namespace {

// Reads and writes move at most 1 MiB at a time, bounding memory for large recordings.
constexpr qint64 kBlock = 1 << 20;

class Job
{
public:
    // Keeps references to the plan and callback; both must outlive the Job, which write ensures by
    // running it within the call.
    Job(const MergePlan &plan, const std::atomic_bool *cancel, const Progress &progress)
        : m_plan(plan), m_cancel(cancel), m_progress(progress)
    {
    }

    bool run(QString *error);

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    bool put(QSaveFile &out, const QByteArray &bytes);
    bool copy(QFile &in, qint64 bytes, QSaveFile &out, bool counts);
    bool fill(QSaveFile &out, char byte, qint64 bytes, bool counts);
    void advance(qint64 bytes)
    {
        m_done += bytes;
        if (m_progress)
            m_progress(m_done, m_total);
    }

    const MergePlan &m_plan;
    const std::atomic_bool *m_cancel;
    const Progress &m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_error;
};

bool Job::put(QSaveFile &out, const QByteArray &bytes)
{
    // A short write and a device error both fail, with the file name in the message.
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return true;
}

bool Job::copy(QFile &in, qint64 bytes, QSaveFile &out, bool counts)
{
    while (bytes > 0) {
        if (cancelled())
            return fail(QStringLiteral("cancelled"));
        const QByteArray block = in.read(qMin(bytes, kBlock));
        // An empty read means an error or a file that ended before the expected byte count.
        if (block.isEmpty())
            return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
        if (!put(out, block))
            return false;
        bytes -= block.size();
        if (counts)
            advance(block.size());
    }
    return true;
}

bool Job::fill(QSaveFile &out, char byte, qint64 bytes, bool counts)
{
    // One block is built once and reused; the last, shorter piece is cut from it.
    const QByteArray block(int(qMin(bytes, kBlock)), byte);
    while (bytes > 0) {
        if (cancelled())
            return fail(QStringLiteral("cancelled"));
        const qint64 n = qMin(bytes, qint64(block.size()));
        if (!put(out, n == block.size() ? block : block.left(int(n))))
            return false;
        bytes -= n;
        if (counts)
            advance(n);
    }
    return true;
}

bool Job::run(QString *error)
{
    const QVector<MergePlan::Part> &parts = m_plan.parts();
    const int width = m_plan.width();
    // Computed from the file sizes before writing, with the same trimming and gap rule as the loop
    // below.
    m_total = mergedBinSize(m_plan);
    if (parts.isEmpty() || width <= 0) {
        m_error = QStringLiteral("nothing to merge");
    } else {
        QSaveFile bin(m_plan.binPath());
        QSaveFile bp(m_plan.bpPath());
        bool ok = true;
        if (!bin.open(QIODevice::WriteOnly))
            ok = fail(QStringLiteral("cannot create %1: %2").arg(bin.fileName(), bin.errorString()));
        else if (!bp.open(QIODevice::WriteOnly))
            ok = fail(QStringLiteral("cannot create %1: %2").arg(bp.fileName(), bp.errorString()));
        for (int i = 0; ok && i < parts.size(); ++i) {
            const MergePlan::Part &part = parts.at(i);
            QFile inBin(part.binPath);
            QFile inBp(part.bpPath);
            if (!inBin.open(QIODevice::ReadOnly))
                ok = fail(QStringLiteral("cannot open %1: %2").arg(part.binPath, inBin.errorString()));
            else if (!inBp.open(QIODevice::ReadOnly))
                ok = fail(QStringLiteral("cannot open %1: %2").arg(part.bpPath, inBp.errorString()));
            if (!ok)
                break;
            // Only whole samples: a stray byte at the end would shift every sample after it.
            const qint64 dataBytes = inBin.size() - EcgSampleFile::kHeaderSize;
            if (dataBytes < 0) {
                ok = fail(QStringLiteral("%1 is shorter than its header").arg(part.binPath));
                break;
            }
            const QByteArray header = inBin.read(EcgSampleFile::kHeaderSize);
            if (header.size() != EcgSampleFile::kHeaderSize) {
                ok = fail(QStringLiteral("cannot read %1").arg(part.binPath));
                break;
            }
            // Only the first part's header goes to the output; later headers are read and skipped.
            // Its bytes count toward progress.
            if (i == 0) {
                ok = put(bin, header);
                advance(header.size());
            }
            // Example: 1003 data bytes at width 2 copy 1002.
            ok = ok && copy(inBin, dataBytes - dataBytes % width, bin, true);
            const qint64 gap = qMax<qint64>(0, part.gapSeconds);
            // The filler is the character '0', gap seconds × rate × width bytes: 2 s at rate 250
            // and width 2 give 1000 bytes.
            ok = ok && fill(bin, '0', gap * m_plan.rate() * width, true);
            if (ok) {
                const QByteArray lines = inBp.readAll();
                if (inBp.error() != QFileDevice::NoError)
                    ok = fail(QStringLiteral("cannot read %1: %2").arg(part.bpPath, inBp.errorString()));
                else
                    ok = put(bp, lines) && (lines.isEmpty() || lines.endsWith('\n') || put(bp, "\n"));
            }
            // One filler line per second of gap, matching the filler samples written above.
            for (qint64 s = 0; ok && s < gap; ++s)
                ok = put(bp, QByteArrayLiteral("9999 9999 9999\n"));
        }
        // QSaveFile buffers: a disk that fills up shows only when the buffer is flushed, and
        // commit() would then put a cut file in place.
        if (ok && !bin.flush())
            ok = fail(QStringLiteral("cannot write %1: %2").arg(bin.fileName(), bin.errorString()));
        if (ok && !bp.flush())
            ok = fail(QStringLiteral("cannot write %1: %2").arg(bp.fileName(), bp.errorString()));
        if (ok && !bin.commit())
            ok = fail(QStringLiteral("cannot save %1: %2").arg(bin.fileName(), bin.errorString()));
        if (ok && !bp.commit()) {
            ok = fail(QStringLiteral("cannot save %1: %2").arg(bp.fileName(), bp.errorString()));
            // The .bin was already committed under its final name, so it is removed to leave
            // neither file.
            QFile::remove(m_plan.binPath());
        }
        // On any failure the QSaveFile objects go out of scope uncommitted, which discards their
        // temporary files.
        if (ok)
            return true;
    }
    // error may be null; the reason is then dropped.
    if (error)
        *error = m_error;
    return false;
}

} // namespace

qint64 mergedBinSize(const MergePlan &plan)
{
    const int width = plan.width();
    if (width <= 0)
        return 0;
    qint64 total = EcgSampleFile::kHeaderSize;
    for (const MergePlan::Part &p : plan.parts()) {
        const qint64 data = qMax<qint64>(0, QFileInfo(p.binPath).size() - EcgSampleFile::kHeaderSize);
        total += data - data % width + qMax<qint64>(0, p.gapSeconds) * plan.rate() * width;
    }
    return total;
}

bool write(const MergePlan &plan, QString *error, const std::atomic_bool *cancel, const Progress &progress)
{
    Job job(plan, cancel, progress);
    return job.run(error);
}

} // namespace MergeWriter
