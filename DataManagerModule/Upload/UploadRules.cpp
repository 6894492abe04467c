/*
 * Upload decisions over EcgData records: each function reads a record, or a copy passed by value,
 * and returns a verdict or the changed copy, so the caller stores the result and no state is kept
 * between calls. singleStart and planBatch decide what an upload click does. The with... functions
 * give the record after a patient choice, a time edit, an upload answer or a replaced NN-interval
 * file. Every time comparison goes through toMs, and each caller treats its -1 for an unreadable
 * time as a failure.
 */
#include "DataManagerModule/Upload/UploadRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace UploadRules {

qint64 toMs(const QString &time)
{
    // The format must match exactly: a stored time without its seconds gives an invalid QDateTime
    // and so -1.
    const QDateTime t = QDateTime::fromString(time, QLatin1String(kTimeFormat));
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

bool analysisLongEnough(const EcgData &ecg)
{
    // Example: a start and end 179 s apart give 179000 < 180000 and false; exactly 180 s passes,
    // because the test is >=.
    const qint64 start = toMs(ecg.getAnalyzeSTime());
    const qint64 end = toMs(ecg.getAnalyzeETime());
    if (start < 0 || end < 0)
        return false;
    return end - start >= kMinAnalysisMs;
}

bool mayUpload(int status)
{
    return status == kStatusReadyToUpload || status == kStatusUploadFailed || status == kStatusCombineSuccess;
}

SingleStart singleStart(const EcgData &ecg)
{
    // The order matters: a failed copy is reported before its span is read, and a span under three
    // minutes before the re-analysis state, so a re-analysable record whose edited span is too
    // short is refused, not re-sent.
    if (ecg.getStatus() == kStatusExtractFailed)
        return SingleStart::IncompleteCopy;
    if (!analysisLongEnough(ecg))
        return SingleStart::TooShort;
    if (ecg.getStatus() == kStatusReanalysable)
        return SingleStart::Reanalyse;
    // The merged state passes mayUpload here, but isUploading still blocks a record that is
    // already being sent.
    if (!mayUpload(ecg.getStatus()) || ecg.isUploading())
        return SingleStart::NotUploadable;
    // An empty NN path means the interval file must first be made from the .bin.
    return ecg.getNnFilePath().isEmpty() ? SingleStart::Generate : SingleStart::Transfer;
}

BatchPlan planBatch(const QMap<QString, EcgData> &records)
{
    BatchPlan plan;
    QStringList selected;
    QStringList withoutPatient;
    QStringList uploaded;
    QStringList incomplete;
    // The first refusal met in key order decides; it names every ticked row of its kind.
    BatchPlan::Outcome refusal = BatchPlan::Start;
    // First pass: sorts each ticked row into exactly one list; unticked rows are never looked at.
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const EcgData &r = it.value();
        if (!r.isChecked())
            continue;
        // A cut-off copy's reason comes before every other: a patient would not make it uploadable.
        if (r.getStatus() == kStatusExtractFailed) {
            incomplete << r.getUniqureId();
        } else if (r.getPatientName().isEmpty()) {
            withoutPatient << r.getUniqureId();
            if (refusal == BatchPlan::Start)
                refusal = BatchPlan::NoPatient;
        } else if (r.getStatus() == kStatusUploaded) {
            uploaded << r.getUniqureId();
            if (refusal == BatchPlan::Start)
                refusal = BatchPlan::AlreadyUploaded;
        } else {
            selected << it.key();
        }
    }
    // Failed copies outrank the recorded refusal, even when a row without a patient came earlier
    // in key order, because they never set `refusal`.
    if (!incomplete.isEmpty()) {
        plan.outcome = BatchPlan::IncompleteCopy;
        plan.offending = incomplete;
        return plan;
    }
    if (refusal != BatchPlan::Start) {
        plan.outcome = refusal;
        plan.offending = refusal == BatchPlan::NoPatient ? withoutPatient : uploaded;
        return plan;
    }
    if (selected.isEmpty()) {
        plan.outcome = BatchPlan::NothingTicked;
        return plan;
    }
    // Second pass, only over rows with a patient that are neither failed copies nor uploaded: only
    // ready and failed rows are taken, so a batch whose rows are all merged ends as
    // NoneUploadable.
    QStringList taking;
    for (const QString &id : selected) {
        const EcgData &r = records[id];
        // A recording already in flight is not sent twice.
        if ((r.getStatus() != kStatusReadyToUpload && r.getStatus() != kStatusUploadFailed) || r.isUploading())
            continue;
        // The first short span in key order stops the whole batch, naming only that row; ids
        // already gathered in `taking` are dropped.
        if (!analysisLongEnough(r)) {
            plan.outcome = BatchPlan::TooShort;
            plan.offending = QStringList{id};
            return plan;
        }
        taking << id;
    }
    plan.outcome = taking.isEmpty() ? BatchPlan::NoneUploadable : BatchPlan::Start;
    plan.taking = taking;
    return plan;
}

QString rowName(const EcgData &ecg)
{
    // trimmed() removes the joining space when one part is empty, so an empty recorder number
    // leaves just the collection time.
    QString name = ecg.getDeviceNo() + QLatin1Char(' ') + ecg.getCollectSTime();
    if (!ecg.getPatientName().isEmpty())
        name += QStringLiteral(" (") + ecg.getPatientName() + QLatin1Char(')');
    return name.trimmed();
}

QString failureText(const EcgData &ecg, const QString &reason)
{
    QString text = QCoreApplication::translate("DataManagerModule", "The upload of %1 failed.").arg(rowName(ecg));
    // A reason of only whitespace adds no second line.
    if (!reason.trimmed().isEmpty())
        text += QLatin1Char('\n')
                + QCoreApplication::translate("DataManagerModule", "The service answered: %1").arg(reason.trimmed());
    return text;
}

int statusAfterPatientChosen(int status)
{
    if (status == kStatusExtractFailed)
        return status;
    // States below ready, and the merged state, become ready; ready and every higher state other
    // than merged keep their value.
    return (status < kStatusReadyToUpload || status == kStatusCombineSuccess) ? kStatusReadyToUpload : status;
}

TimeCheck checkAnalysisTime(const EcgData &ecg, const QString &newTime, bool isStart)
{
    const QString stored = isStart ? ecg.getAnalyzeSTime() : ecg.getAnalyzeETime();
    const qint64 t = toMs(newTime);
    const qint64 c0 = toMs(ecg.getCollectSTime());
    const qint64 c1 = toMs(ecg.getCollectETime());
    const qint64 a0 = toMs(ecg.getAnalyzeSTime());
    const qint64 a1 = toMs(ecg.getAnalyzeETime());
    if (isStart) {
        // A start must lie in [collect start, collect end) and before the analysis end; any
        // unreadable time among them also gives OutsideCollect.
        if (t < 0 || c0 < 0 || c1 < 0 || a1 < 0 || !(c0 <= t && t < c1 && t < a1))
            return TimeCheck::OutsideCollect;
    } else {
        // An end may equal the collection end and may equal the analysis start; a zero-length span
        // is refused later by analysisLongEnough.
        if (t < 0 || c1 < 0 || a0 < 0 || !(a0 <= t && t <= c1))
            return TimeCheck::OutsideAnalysis;
    }
    // Closing the editor without a change must not ask for a new analysis.
    if (t == toMs(stored))
        return TimeCheck::Unchanged;
    return TimeCheck::Accepted;
}

EcgData withAnalysisTime(EcgData ecg, const QString &newTime, bool isStart)
{
    if (isStart)
        ecg.setAnalyzeSTime(newTime);
    else
        ecg.setAnalyzeETime(newTime);
    // Only a recording that was uploaded successfully before goes to re-analysis; any other keeps
    // its status.
    if (ecg.isEverSuccess())
        ecg.setStatus(kStatusReanalysable);
    return ecg;
}

EcgData withUploadResult(EcgData ecg, int status)
{
    ecg.setUploading(false);
    // Only an uploaded answer unticks the row and marks it as having succeeded once.
    if (status == kStatusUploaded) {
        ecg.setEverSuccess(true);
        ecg.setChecked(false);
    }
    // Only the answers an upload can have are taken; anything else counts as a failure, so that
    // no answer leaves the recording in "uploading".
    if (status != kStatusUploaded && status != kStatusReadyToUpload)
        status = kStatusUploadFailed;
    ecg.setStatus(status);
    return ecg;
}

EcgData withReplacedNN(EcgData ecg, const QString &nnFilePath)
{
    ecg.setNnFilePath(nnFilePath);
    ecg.setNnZipPath(QString());
    // The archive path is emptied and the success mark cleared, so the next upload starts from the
    // new file.
    ecg.setStatus(kStatusReadyToUpload);
    ecg.setEverSuccess(false);
    return ecg;
}

QStringList missingFiles(const EcgData &ecg, bool needNN)
{
    QStringList missing;
    if (!needNN) {
        // The recording is read only to make its NN-interval file; the archive sent holds no .bin.
        const QString bin = ecg.getBinFilePath();
        // An empty path is reported as ".bin", since there is no path to name.
        if (bin.isEmpty() || !QFileInfo(bin).isFile())
            missing << (bin.isEmpty() ? QStringLiteral(".bin") : bin);
        return missing;
    }
    const QString nn = ecg.getNnFilePath();
    const QFileInfo nnInfo(nn);
    if (nn.isEmpty() || !nnInfo.isFile()) {
        missing << (nn.isEmpty() ? QStringLiteral(".nn") : nn);
        return missing;
    }
    // The uploader zips the ".bp" file named like the NN-interval file, beside it.
    const QString bp = nnInfo.absolutePath() + QLatin1Char('/') + nnInfo.fileName().split(QLatin1Char('.')).first()
                       + QStringLiteral(".bp");
    // The name is cut at its first dot, so "a.b.nn" in directory d gives "d/a.bp"; at most one
    // path is ever returned, because a missing NN file returns before this check.
    if (!QFileInfo(bp).isFile())
        missing << bp;
    return missing;
}

} // namespace UploadRules
