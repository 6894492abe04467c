/*
 * Maps a recording's integer status, and for merges whether a patient name is set, to what the
 * recording list draws and which clicks and hand cursors it allows. statusCell gives the state
 * cell's untranslated text key, its pen, and whether a progress bar replaces the text. The
 * remaining functions are predicates over the same status, so painting and mouse handling read one
 * table. Several rules rely on the order of the kStatus constants: "status >= kStatusExtracted"
 * covers every state ordered at or after it. No state is kept, and each result depends only on the
 * arguments.
 */
#include "DataManagerModule/RecordingStatus.h"

#include "DB/EcgData.h"

#include <QCoreApplication>

namespace RecordingStatus {

StatusCell statusCell(int status)
{
    const QColor dark(QStringLiteral("#333333"));
    const QColor blue(QStringLiteral("#0000ff"));
    const QColor red(QStringLiteral("#ff0000"));
    const QColor green(QStringLiteral("#00aa00"));
    switch (status) {
    case kStatusCombining:
        // QT_TRANSLATE_NOOP only marks the key for the "QObject" translation context and yields
        // the plain key; whoever draws the cell translates it.
        return {QT_TRANSLATE_NOOP("QObject", "combining data"), dark, false};
    case kStatusCombined:
        return {QT_TRANSLATE_NOOP("QObject", "combined_data"), dark, false};
    case kStatusExtracting:
        // While extracting, the cell shows a progress bar and no text.
        return {"", dark, true};
    case kStatusExtracted:
        return {QT_TRANSLATE_NOOP("QObject", "extractionComplete"), blue, false};
    case kStatusExtractFailed:
        return {QT_TRANSLATE_NOOP("QObject", "extractFailure"), red, false};
    case kStatusReadyToUpload:
        // Ready-to-upload looks exactly like extracted; the two states differ only in the icon and
        // click rules below.
        return {QT_TRANSLATE_NOOP("QObject", "extractionComplete"), blue, false};
    case kStatusUploading:
        return {QT_TRANSLATE_NOOP("QObject", "uploading"), green, false};
    case kStatusUploadFailed:
        return {QT_TRANSLATE_NOOP("QObject", "upLoadFail"), red, false};
    case kStatusUploaded:
    case kStatusReanalysable:
        return {QT_TRANSLATE_NOOP("QObject", "uploadComplete"), blue, false};
    case kStatusCombineSuccess:
        return {QT_TRANSLATE_NOOP("QObject", "combine data success"), dark, false};
    default:
        // Any status not listed gets empty text in the dark pen and no bar.
        return {"", dark, false};
    }
}

bool showsDuration(int status)
{
    // True for every state ordered at or after kStatusExtracted, and also for combining and
    // combined wherever they are ordered.
    return status >= kStatusExtracted || status == kStatusCombining || status == kStatusCombined;
}

bool showsPlaceholder(int status, const QString &patientName)
{
    // Extracting and extracted show the placeholder even when a name is set.
    if (status == kStatusExtracting || status == kStatusExtracted)
        return true;
    // Merge states show it only while no patient is assigned: combine-success with an empty name
    // gives true, with a name false.
    const bool merge = status == kStatusCombining || status == kStatusCombined || status == kStatusCombineSuccess;
    return merge && patientName.isEmpty();
}

bool hasPatientArea(int status, const QString &patientName)
{
    // With the placeholder, only extracted and combine-success get a clickable box; extracting and
    // unnamed combining or combined draw "---" without one.
    if (showsPlaceholder(status, patientName))
        return status == kStatusExtracted || status == kStatusCombineSuccess;
    return status >= kStatusExtracted;
}

OperationIcons operationIcons(int status, const QString &patientName)
{
    switch (status) {
    case kStatusReadyToUpload:
    case kStatusUploading:
    case kStatusUploadFailed:
    case kStatusReanalysable:
        return OperationIcons::EcgAndUpload;
    case kStatusUploaded:
        return OperationIcons::EcgOnly;
    case kStatusCombineSuccess:
        // A merged recording gets both icons once a patient is set, and none before that.
        return patientName.isEmpty() ? OperationIcons::None : OperationIcons::EcgAndUpload;
    default:
        return OperationIcons::None;
    }
}

bool canChoosePatient(int status, bool everSuccess)
{
    // A recording that ever succeeded keeps its patient, and none can be chosen during an upload.
    return !everSuccess && status >= kStatusExtracted && status != kStatusUploading;
}

bool uploadIconLive(int status)
{
    return status == kStatusReadyToUpload || status == kStatusUploadFailed || status == kStatusReanalysable
           || status == kStatusCombineSuccess;
}

bool ecgIconLive(int status)
{
    return uploadIconLive(status) || status == kStatusUploaded;
}

bool analysisTimesLive(int status, bool everSuccess)
{
    // With everSuccess, any state from extracted on except combine-success; otherwise only
    // extracted and ready-to-upload.
    return (everSuccess && status >= kStatusExtracted && status != kStatusCombineSuccess)
           || status == kStatusExtracted || status == kStatusReadyToUpload;
}

bool patientAreaPointer(int status, bool everSuccess)
{
    return !everSuccess && status != kStatusUploading && status != kStatusUploaded;
}

bool iconsPointer(int status, const QString &patientName)
{
    // Unlike uploadIconLive, combine-success needs a patient name here, matching operationIcons,
    // which draws no icons without one.
    return status == kStatusReadyToUpload || status == kStatusUploadFailed || status == kStatusReanalysable
           || (status == kStatusCombineSuccess && !patientName.isEmpty());
}

bool analysisTimesPointer(int status)
{
    return status >= kStatusExtracted;
}

} // namespace RecordingStatus
