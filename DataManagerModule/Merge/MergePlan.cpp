/*
 * Validates a selection of recordings for merging and, on success, stores what the writer needs:
 * the recordings sorted by start, one Part per recording with its files, times and gap to the
 * next, the common sample format, and the output folder and base name. check runs its tests in a
 * fixed order and returns at the first failure, so the plan is filled only when every test passed.
 * message maps a result to user text, and mergedQuality derives the merged quality figure.
 */
#include "DataManagerModule/Merge/MergePlan.h"

#include "DataManagerModule/Viewer/EcgSampleFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kRecordTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime recordTime(const QString &text)
{
    return QDateTime::fromString(text, kRecordTime);
}

// The same file whatever way the path is written.
QString samePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath resolves links and dot segments but is empty for a file that does not
    // exist; the cleaned absolute path is used then, so missing files still compare.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString MergePlan::bpPathFor(const QString &binPath)
{
    const QFileInfo info(binPath);
    return info.absolutePath() + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0)
           + QStringLiteral(".bp");
}

QString MergePlan::binPathOf(const EcgData &record)
{
    QString path = record.getBinFilePath();
    if (path.isEmpty()) {
        path = record.getEcgFilePath();
        // Replaces every ".s1" in the path, matching letter case exactly.
        path.replace(QStringLiteral(".s1"), QStringLiteral(".bin"));
    }
    return path;
}

QStringList MergePlan::ids() const
{
    QStringList out;
    for (const Part &p : m_parts)
        out << p.uniqureId;
    return out;
}

MergePlan::Check MergePlan::check(const QList<EcgData> &records)
{
    // Cleared first so a failed check leaves no parts or sorted list from an earlier call.
    m_sorted.clear();
    m_parts.clear();
    // Comparing neighbours is enough: if each equals the next, all share one device number.
    for (int i = 1; i < records.size(); ++i) {
        if (records.at(i - 1).getDeviceNo() != records.at(i).getDeviceNo())
            return DifferentDevice;
    }
    qDebug() << "common device";
    QString patient;
    for (const EcgData &r : records) {
        // Unnamed recordings are skipped, so one named patient plus unnamed recordings passes.
        if (r.getPatientName().isEmpty())
            continue;
        if (!patient.isEmpty() && patient != r.getPatientName())
            return DifferentPatient;
        patient = r.getPatientName();
    }
    qDebug() << "common user";
    for (const EcgData &r : records) {
        if (r.getStatus() != kStatusExtracted && r.getStatus() != kStatusReadyToUpload)
            return WrongState;
    }
    qDebug() << "correct state";

    QList<EcgData> sorted = records;
    for (const EcgData &r : sorted) {
        const QDateTime s = recordTime(r.getCollectSTime());
        const QDateTime e = recordTime(r.getCollectETime());
        if (!s.isValid() || !e.isValid() || e < s)
            return Overlapping;
    }
    // stable_sort keeps the selection order of recordings with equal starts.
    std::stable_sort(sorted.begin(), sorted.end(), [](const EcgData &a, const EcgData &b) {
        return recordTime(a.getCollectSTime()) < recordTime(b.getCollectSTime());
    });
    QVector<Part> parts;
    for (const EcgData &r : sorted) {
        Part p;
        p.uniqureId = r.getUniqureId();
        p.binPath = binPathOf(r);
        p.bpPath = bpPathFor(p.binPath);
        p.startMs = recordTime(r.getCollectSTime()).toMSecsSinceEpoch();
        p.endMs = recordTime(r.getCollectETime()).toMSecsSinceEpoch();
        parts.append(p);
    }
    // A recording selected twice, or one whose file is another's, would be written into the
    // merge twice; one that overlaps the next would end up in a file named after its own times.
    QSet<QString> seenIds, seenFiles;
    for (const Part &p : parts) {
        const QString file = samePath(p.binPath);
        if (seenIds.contains(p.uniqureId) || seenFiles.contains(file))
            return Overlapping;
        seenIds.insert(p.uniqureId);
        seenFiles.insert(file);
    }
    for (int i = 0; i + 1 < parts.size(); ++i) {
        // Integer seconds, truncated: an end at 10:00:00.000 and a next start at 10:00:01.500 give
        // 1. A negative gap passes the length test and is then caught as an overlap.
        const qint64 gap = (parts.at(i + 1).startMs - parts.at(i).endMs) / 1000;
        if (gap > kMaxGapSeconds)
            return GapTooLong;
        if (parts.at(i + 1).startMs < parts.at(i).endMs)
            return Overlapping;
        // The last part keeps its default gap of 0.
        parts[i].gapSeconds = gap;
    }
    qDebug() << "interval in one hour";

    for (const Part &p : parts) {
        qDebug() << "combineDatas binFilePath: " + p.binPath;
        if (p.binPath.isEmpty() || !QFileInfo(p.binPath).isFile() || !QFileInfo(p.bpPath).isFile())
            return FileMissing;
    }
    qDebug() << "every file exists";

    // -1 means no format seen yet; the first valid file sets it and each later one must match.
    int code = -1;
    for (const Part &p : parts) {
        const EcgSampleFile::Format f = EcgSampleFile::readFormat(p.binPath);
        if (!f.valid || (code >= 0 && f.code != code))
            return DifferentRates;
        code = f.code;
    }
    const EcgSampleFile::Format format = EcgSampleFile::formatForCode(code);

    // Output goes to the earliest recording's folder; the name joins the first start and the last
    // end, which is the latest end since overlaps were rejected.
    const QString folder = QFileInfo(parts.first().binPath).absolutePath();
    const QString base = recordTime(sorted.first().getCollectSTime()).toString(QStringLiteral("yyyyMMddHHmmss"))
                         + QLatin1Char('-')
                         + recordTime(sorted.last().getCollectETime()).toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString outBin = samePath(folder + QLatin1Char('/') + base + QStringLiteral(".bin"));
    const QString outBp = samePath(folder + QLatin1Char('/') + base + QStringLiteral(".bp"));
    for (const Part &p : parts) {
        // Example: a single recording whose .bin is already named after its own start and end
        // would be overwritten by its own merge.
        if (samePath(p.binPath) == outBin || samePath(p.bpPath) == outBp)
            return OutputIsInput;
    }

    // Members are set only here, after every test passed.
    m_sorted = sorted;
    m_parts = parts;
    m_code = format.code;
    m_rate = format.rate;
    m_width = format.width;
    m_folder = folder;
    m_baseName = base;
    return Ok;
}

QString MergePlan::message(Check check)
{
    switch (check) {
    case Ok:
        return QString();
    case DifferentDevice:
        return QObject::tr("Plsease select common device data");
    case DifferentPatient:
        return QObject::tr("Please select common user");
    case WrongState:
        return QObject::tr("only combine data in extracted status");
    case GapTooLong:
        return QObject::tr("please only combine in one hour data");
    case FileMissing:
        return QObject::tr("selected file not exist");
    case DifferentRates:
        return QObject::tr("Recordings with different sampling rates cannot be combined");
    case Overlapping:
    case OutputIsInput:
        break;
    }
    // Overlapping, OutputIsInput and any value outside the switch share this message.
    return QObject::tr("Recordings that overlap or are selected twice cannot be combined");
}

QString MergePlan::mergedQuality(const QList<EcgData> &sorted)
{
    if (sorted.isEmpty())
        return QString();
    auto minutes = [](const QString &from, const QString &to) {
        return recordTime(from).msecsTo(recordTime(to)) / 1000 / 60;
    };
    const qint64 merged = minutes(sorted.first().getCollectSTime(), sorted.last().getCollectETime());
    // A zero or negative span, or unparsable times, would leave nothing to divide by.
    if (merged <= 0)
        return QString::number(sorted.first().getHardDataDq().toInt());
    qint64 sum = 0;
    for (const EcgData &r : sorted)
        sum += r.getHardDataDq().toInt() * minutes(r.getCollectSTime(), r.getCollectETime()) / merged;
    return QString::number(sum);
}
