/*
 * Turns the add dialog's typed fields into a recording for the list once the NN-interval file and
 * its .bp file are both found on disk. build checks the files, then fills an EcgData from the
 * texts; message gives the text for a failed check.
 */
#include "DataManagerModule/Merge/LocalNNRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace LocalNNRecord {

QString bpPathFor(const QString &nnPath)
{
    const QFileInfo info(nnPath);
    // The name is cut at its first ".", so "/d/rec.part.nn" gives "/d/rec.bp".
    return info.absolutePath() + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0)
           + QStringLiteral(".bp");
}

Check build(const Fields &fields, qint64 nowMs, EcgData *record)
{
    if (fields.nnPath.isEmpty() || !QFileInfo::exists(fields.nnPath))
        return NoNNFile;
    if (!QFileInfo::exists(bpPathFor(fields.nnPath)))
        return NoBpFile;

    EcgData r;
    // The device number with the current milliseconds appended, so two adds from one recorder
    // differ unless made in the same millisecond.
    r.setUniqureId(fields.deviceNo + QString::number(nowMs));
    r.setDeviceNo(fields.deviceNo);
    r.setExtractTime(fields.fetchDate);
    // Without a patient id the record stays extracted; with one it is ready to upload.
    r.setStatus(fields.patientId.isEmpty() ? kStatusExtracted : kStatusReadyToUpload);
    r.setCollectSTime(fields.collectSDate);
    r.setCollectETime(fields.collectEDate);
    r.setAnalyzeSTime(fields.analysisSDate);
    r.setAnalyzeETime(fields.analysisEDate);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime start = QDateTime::fromString(fields.collectSDate, format);
    const QDateTime end = QDateTime::fromString(fields.collectEDate, format);
    // Whole minutes, truncated: a start of 10:00:00 and an end of 10:30:59 give 30; an unparsable
    // or missing time gives 0.
    r.setDuration(start.isValid() && end.isValid() ? int(start.msecsTo(end) / 60000) : 0);
    bool ok = false;
    const int frequency = fields.frequency.toInt(&ok, 10);
    r.setFrequency(ok ? frequency : 0);
    r.setPatientId(fields.patientId);
    r.setPatientName(fields.patientName);
    r.setEcgFilePath(fields.nnPath);
    r.setNnFilePath(fields.nnPath);
    *record = r;
    return Ok;
}

QString message(Check check)
{
    switch (check) {
    case NoNNFile:
        return QObject::tr("nn file not exist");
    case NoBpFile:
        return QObject::tr("please put bp file under nn file dir");
    case Ok:
        break;
    }
    return QString();
}

} // namespace LocalNNRecord
