#ifndef UPLOADRULES_H
#define UPLOADRULES_H

#include "DB/EcgData.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The decisions of upload for analysis, of the patient choice and of the analysis-time editor,
// without widgets, so that the page only shows their outcome.
namespace UploadRules {

// The server needs at least three minutes to analyse.
constexpr qint64 kMinAnalysisMs = 180000;
constexpr const char *kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Milliseconds since the epoch of a stored time (local time); -1 when it is not a valid time.
qint64 toMs(const QString &time);

// True when the analysis span is valid and lasts at least three minutes.
bool analysisLongEnough(const EcgData &ecg);

// What a click on a row's upload button leads to.
enum class SingleStart {
    IncompleteCopy, // the copy from the recorder failed part way: never sent as a whole recording
    TooShort,      // analysis span under three minutes (or not readable): refused
    Reanalyse,     // uploaded before and its span changed since: ask the server to analyse again
    NotUploadable, // a state the upload button does not offer (being copied, uploading, ...)
    Generate,      // no NN-interval file yet: make it first
    Transfer       // the NN-interval file exists: send at once
};
SingleStart singleStart(const EcgData &ecg);

// The batch command on the ticked rows of the loaded page (walked in key order).
struct BatchPlan {
    enum Outcome {
        Start,            // `taking` holds the records to upload
        IncompleteCopy,   // ticked rows are failed copies: nothing is uploaded
        NoPatient,        // ticked rows have no patient: nothing is uploaded
        AlreadyUploaded,  // ticked rows are uploaded already: nothing is uploaded
        NothingTicked,
        TooShort,         // a taking-part row's span is under three minutes: nothing is uploaded
        NoneUploadable    // ticked rows, none in a state that may be uploaded
    };
    Outcome outcome = NothingTicked;
    QStringList taking;    // ids, in key order
    QStringList offending; // the ids that stopped the command (every one of the refusal's kind), in key order
};
BatchPlan planBatch(const QMap<QString, EcgData> &records);

// How a refusal names a recording: the recorder number and the collection start, as its row shows
// them, and the patient when it has one.
QString rowName(const EcgData &ecg);

// The message of a failed upload: the recording's name and, when the service said why, its reason
// in its own words (shown as plain text).
QString failureText(const EcgData &ecg, const QString &reason);

// States from which an upload may start (ready, failed, merged; 13 goes to re-analysis).
bool mayUpload(int status);

// The status after a patient was chosen for a recording. A failed copy stays failed: choosing its
// patient does not make the part that was copied a whole recording.
int statusAfterPatientChosen(int status);

// The outcome of an edited analysis start or end.
enum class TimeCheck {
    Accepted,        // store it (and mark an uploaded recording for re-analysis)
    Unchanged,       // the same value as stored: nothing to do
    OutsideCollect,  // start outside the collection span or not before the analysis end
    OutsideAnalysis  // end before the analysis start or after the collection end
};
TimeCheck checkAnalysisTime(const EcgData &ecg, const QString &newTime, bool isStart);

// The record after an accepted analysis-time change.
EcgData withAnalysisTime(EcgData ecg, const QString &newTime, bool isStart);

// The record after an upload's answer: 12 uploaded, 9 back to ready (no NN-interval file could be
// made), anything else failed. An uploaded recording is no longer ticked, so that the next batch
// does not take it again.
EcgData withUploadResult(EcgData ecg, int status);

// The record after its NN-interval file was replaced in the viewer: ready to upload again and no
// longer counted as uploaded.
EcgData withReplacedNN(EcgData ecg, const QString &nnFilePath);

// The files an upload needs, checked before anything is sent. `needNN` false: the NN-interval file
// is still to be made, from the recording (.bin). `needNN` true: the NN-interval file and the ".bp"
// file beside it, which are what is sent (a record added from an NN-interval file has no .bin).
// Returns the missing paths (empty when complete).
QStringList missingFiles(const EcgData &ecg, bool needNN);

} // namespace UploadRules

#endif // UPLOADRULES_H
