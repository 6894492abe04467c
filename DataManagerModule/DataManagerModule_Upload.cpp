// Upload for analysis, the patient of a recording and its analysis times.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/Upload/CPatientListWidget.h"
#include "DataManagerModule/Upload/UploadRules.h"
#include "NNGenerator/Quillon.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpDataManager.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/MyMessageBox.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModuleForm.h"

#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

namespace {

// Every message box in this file carries the same "notice" title.
void uploadNotice(QWidget *parent, const QString &text, int type)
{
    MyMessageBox::inform(parent, QObject::tr("notice"), text, type);
}

// A function-local static, so one chooser is shared by every DataManagerModule. It starts empty,
// and while it is empty the built-in patient list is used.
DataManagerModule::PatientChooser &patientChooser()
{
    static DataManagerModule::PatientChooser chooser;
    return chooser;
}

} // namespace

void DataManagerModule::setPatientChooser(PatientChooser chooser)
{
    // Replacing the chooser affects all pages at once, including ones already shown.
    patientChooser() = std::move(chooser);
}

// ---- analysis times -------------------------------------------------------------------------

void DataManagerModule::slot_showDateTimeEditWidget(QString strUniqureId, QString strStartDateTime,
                                                    QString strEndDateTime, bool bStartTM)
{
    // The popup is made once and reused. Connecting only at creation keeps each time change from
    // reaching slot_updateAnalysisTime more than once.
    if (!m_dateTimeEditWidget) {
        m_dateTimeEditWidget = new DateTimeEditWidget(this);
        m_dateTimeEditWidget->setWindowFlags(Qt::Popup);
        m_dateTimeEditWidget->setFocusPolicy(Qt::NoFocus);
        connect(m_dateTimeEditWidget, &DateTimeEditWidget::signal_timeChanged, this,
                &DataManagerModule::slot_updateAnalysisTime);
    }
    // The end cell shows the stored end, whatever time the list sent.
    const QString shown = bStartTM ? strStartDateTime : ecgDataMap.value(strUniqureId).getAnalyzeETime();
    m_dateTimeEditWidget->setDateTimeInfo(strUniqureId, shown, strEndDateTime, bStartTM);
    // The popup opens at the mouse position.
    m_dateTimeEditWidget->move(QCursor::pos());
    m_dateTimeEditWidget->show();
}

void DataManagerModule::slot_updateAnalysisTime(QString strUniqureId, QString strNewTime, bool bStartTM)
{
    if (!ecgDataMap.contains(strUniqureId))
        return;
    const EcgData ecg = ecgDataMap.value(strUniqureId);
    // Range checks come before the busy check, so an out-of-range time is reported even for a busy
    // row. Only an accepted time reaches withAnalysisTime and updateEcgRow.
    switch (UploadRules::checkAnalysisTime(ecg, strNewTime, bStartTM)) {
    case UploadRules::TimeCheck::Unchanged:
        return;
    case UploadRules::TimeCheck::OutsideCollect:
        uploadNotice(this, tr("Please select time in collect start time and end time"), MyMessageBox::Question);
        return;
    case UploadRules::TimeCheck::OutsideAnalysis:
        uploadNotice(this, tr("Please select time in analysic start time and end time"), MyMessageBox::Question);
        return;
    case UploadRules::TimeCheck::Accepted:
        break;
    }
    // A recording in flight keeps the span it is being sent with.
    if (m_inWork.isBusy(strUniqureId)) {
        uploadNotice(this, tr("The recording is busy, please try again when its work has finished"),
                     MyMessageBox::Warning);
        return;
    }
    updateEcgRow(UploadRules::withAnalysisTime(ecg, strNewTime, bStartTM));
}

// ---- patient -----------------------------------------------------------------------------------

void DataManagerModule::slot_showPatientListWidget(QString uniqureId)
{
    PatientInfo patient;
    // The patient comes back from the call itself: from an injected chooser when one is set,
    // otherwise from the patient list's selection, after which that widget is scheduled for
    // deletion.
    if (patientChooser()) {
        patient = patientChooser()(this);
    } else {
        auto *picker = new CPatientListWidget(this);
        patient = picker->getSelectedPatient();
        picker->deleteLater();
    }
    qDebug().noquote() << "patientId=" + patient.getPatientId();
    // A blank or whitespace-only name counts as no choice and changes nothing.
    if (patient.getPatientName().trimmed().isEmpty() || !ecgDataMap.contains(uniqureId))
        return;
    if (m_inWork.isBusy(uniqureId)) {
        uploadNotice(this, tr("The recording is busy, please try again when its work has finished"),
                     MyMessageBox::Warning);
        return;
    }
    EcgData ecg = ecgDataMap.value(uniqureId);
    ecg.setPatientName(patient.getPatientName());
    ecg.setPatientId(patient.getPatientId());
    // For a merged record, the patient also goes to each source it lists; sources the page doesn't
    // hold are skipped.
    for (const QString &sourceId : ecg.getCombinedSourceList()) {
        if (!ecgDataMap.contains(sourceId))
            continue;
        EcgData source = ecgDataMap.value(sourceId);
        source.setPatientName(patient.getPatientName());
        source.setPatientId(patient.getPatientId());
        updateEcgRow(source);
    }
    // UploadRules then moves the status on from the current one.
    ecg.setStatus(UploadRules::statusAfterPatientChosen(ecg.getStatus()));
    updateEcgRow(ecg);
}

// ---- upload ------------------------------------------------------------------------------------

bool DataManagerModule::beginUpload(const QString &uniqureId)
{
    // Returns false at once when m_inWork refuses the id. Otherwise the id joins uploadsInFlight
    // and the app's uploading flag is set.
    if (!m_inWork.begin(uniqureId, RecordingsInWork::Upload))
        return false;
    uploadsInFlight.insert(uniqureId);
    if (AppState *state = CommonFun::getAppState())
        state->setUploading(true);
    return true;
}

void DataManagerModule::endUpload(const QString &uniqureId)
{
    m_inWork.end(uniqureId, RecordingsInWork::Upload);
    uploadsInFlight.remove(uniqureId);
    // The uploading flag is cleared only when the last upload in flight has ended.
    if (uploadsInFlight.isEmpty()) {
        if (AppState *state = CommonFun::getAppState())
            state->setUploading(false);
    }
}

bool DataManagerModule::refuseMissingFiles(const EcgData &ecg, bool needNN)
{
    // Returns true when the upload must be refused, after logging the missing files and showing
    // them one per line. What must exist is decided by UploadRules from needNN.
    const QStringList missing = UploadRules::missingFiles(ecg, needNN);
    if (missing.isEmpty())
        return false;
    qDebug().noquote() << "upload of" << ecg.getUniqureId() << "refused, missing:" << missing.join(QStringLiteral(", "));
    uploadNotice(this, tr("The recording's files are missing, it cannot be uploaded:") + QLatin1Char('\n')
                           + missing.join(QLatin1Char('\n')),
                 MyMessageBox::Warning);
    return true;
}

void DataManagerModule::slot_uploadEcgAnalysis(QString strDevId)
{
    if (!ecgDataMap.contains(strDevId))
        return;
    EcgData ecg = ecgDataMap.value(strDevId);
    // The rules decide first. Re-analysis goes its own way and marks the row only in m_inWork, so
    // it never joins uploadsInFlight or sets the uploading flag. Generate and Transfer both
    // continue here.
    switch (UploadRules::singleStart(ecg)) {
    case UploadRules::SingleStart::IncompleteCopy:
        uploadNotice(this, tr("The copy of this recording is incomplete, so it cannot be uploaded."), MyMessageBox::Warning);
        return;
    case UploadRules::SingleStart::TooShort:
        uploadNotice(this, tr("analysis time must be larger than 3 minutes"), MyMessageBox::Question);
        return;
    case UploadRules::SingleStart::Reanalyse:
        reUploadAnalysisEcg(ecg);
        return;
    case UploadRules::SingleStart::NotUploadable:
        return;
    case UploadRules::SingleStart::Generate:
    case UploadRules::SingleStart::Transfer:
        break;
    }
    if (!beginUpload(strDevId)) {
        uploadNotice(this, tr("The recording is busy, please try again when its work has finished"),
                     MyMessageBox::Warning);
        return;
    }
    ecg.setUploading(true);
    // With no NN file yet, one is generated first. With one, the row is marked uploading and the
    // file is sent straight away.
    if (ecg.getNnFilePath().isEmpty()) {
        qDebug().noquote() << "uploadAnalysisEcg(ecgData) binFilePath: " + ecg.getBinFilePath();
        uploadAnalysisEcg(ecg);
    } else {
        ecg.setStatus(kStatusUploading);
        updateEcgRow(ecg);
        slot_receiveNNFile(ecg);
    }
}

void DataManagerModule::slot_uploadAnalysis()
{
    // The plan is judged over the whole map. Any refusal stops the whole batch and names the
    // offending rows one per line after the message.
    const UploadRules::BatchPlan plan = UploadRules::planBatch(ecgDataMap);
    // A refusal of the whole batch names the rows that caused it.
    QStringList refused;
    for (const QString &id : plan.offending)
        refused << UploadRules::rowName(ecgDataMap.value(id));
    const QString named = refused.isEmpty() ? QString() : QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    switch (plan.outcome) {
    case UploadRules::BatchPlan::IncompleteCopy:
        uploadNotice(this, tr("The copy of this recording is incomplete, so it cannot be uploaded.") + named,
                     MyMessageBox::Warning);
        return;
    case UploadRules::BatchPlan::NoPatient:
        uploadNotice(this, tr("unselectedUser") + named, MyMessageBox::Question);
        return;
    case UploadRules::BatchPlan::AlreadyUploaded:
        uploadNotice(this, tr("uploadedecg") + named, MyMessageBox::Question);
        return;
    case UploadRules::BatchPlan::NothingTicked:
        uploadNotice(this, tr("Please select data before upload"), MyMessageBox::Information);
        return;
    case UploadRules::BatchPlan::TooShort:
        uploadNotice(this, tr("analysis time must be larger than 3 minutes") + named, MyMessageBox::Question);
        return;
    case UploadRules::BatchPlan::NoneUploadable:
        uploadNotice(this, tr("fetch upload special data"), MyMessageBox::Information);
        return;
    case UploadRules::BatchPlan::Start:
        break;
    }
    QList<EcgData> toGenerate;
    QList<EcgData> toTransfer;
    QStringList busy;
    // Busy rows in plan.taking are skipped, and one notice covers all of them. The rest are marked
    // uploading before any work starts.
    for (const QString &id : plan.taking) {
        // A recording the viewer is generating or editing is left as it is.
        if (!beginUpload(id)) {
            busy << id;
            continue;
        }
        EcgData ecg = ecgDataMap.value(id);
        ecg.setUploading(true);
        ecg.setStatus(kStatusUploading);
        updateEcgRow(ecg);
        if (ecg.getNnFilePath().isEmpty())
            toGenerate << ecg;
        else
            toTransfer << ecg;
    }
    if (!busy.isEmpty())
        uploadNotice(this, tr("The recording is busy, please try again when its work has finished"),
                     MyMessageBox::Warning);
    // Rows that already have an NN file are sent first, then generation starts for the others.
    for (const EcgData &ecg : toTransfer)
        slot_receiveNNFile(ecg);
    if (!toGenerate.isEmpty())
        uploadAnalysisMultiEcg(toGenerate);
}

void DataManagerModule::uploadAnalysisEcg(EcgData ecg)
{
    // The single-row path marks the row uploading, then hands it to the same generation step as
    // the batch path.
    ecg.setStatus(kStatusUploading);
    updateEcgRow(ecg);
    qDebug().noquote() << "02 uploadAnalysisMultiEcg binPath: " + ecg.getBinFilePath();
    startGeneration(ecg);
}

void DataManagerModule::uploadAnalysisMultiEcg(QList<EcgData> ecgList)
{
    for (const EcgData &ecg : ecgList) {
        qDebug().noquote() << "uploadAnalysisMultiEcg binPath: " + ecg.getBinFilePath();
        startGeneration(ecg);
    }
}

void DataManagerModule::startGeneration(const EcgData &ecg)
{
    // The files that generation needs are checked first. A refusal is recorded through
    // slot_updateUploadEcgState, which also ends the upload; it has no HttpDataManager sender, so
    // no second notice appears.
    if (refuseMissingFiles(ecg, false)) {
        slot_updateUploadEcgState(ecg.getUniqureId(), kStatusUploadFailed);
        return;
    }
    // One generator per recording, each on its own worker thread; it answers once and is then freed.
    auto *generator = new Quillon();
    connect(generator, &Quillon::signal_finished, this, &DataManagerModule::slot_generateNNFinished);
    connect(generator, &Quillon::signal_finished, generator, &QObject::deleteLater);
    generator->startGenerateNN(ecg.getUniqureId(), ecg.getBinFilePath(), 2);
}

void DataManagerModule::slot_generateNNFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate)
{
    Q_UNUSED(lEffRate)
    qDebug().noquote() << "enter function DataManagerModule::slot_generateNNFinished, UniquedId: " + strUniquedId
                              + ", fileName: " + strFileName + ", code: " + QString::number(nCode);
    // Any code other than ResultDone returns the row to ready-to-upload, which also ends its
    // upload, so the user can start again.
    if (nCode != Quillon::ResultDone) {
        uploadNotice(this, tr("generate nn failure"), MyMessageBox::Warning);
        slot_updateUploadEcgState(strUniquedId, kStatusReadyToUpload);
        return;
    }
    // recordOf gives a record with an empty id when the recording is gone. The upload mark is then
    // ended without touching any row.
    EcgData ecg = recordOf(strUniquedId);
    if (ecg.getUniqureId().isEmpty()) {   // deleted meanwhile
        endUpload(strUniquedId);
        return;
    }
    // Stored at once, so the new file is not made again should the transfer fail.
    ecg.setNnFilePath(strFileName);
    ecg.setNnZipPath(QString());
    updateEcgRow(ecg);
    slot_receiveNNFile(ecg);
}

void DataManagerModule::slot_receiveNNFile(EcgData ecg)
{
    qDebug().noquote() << "DataManagerModule::slot_receiveNNFile";
    // Both paths meet here: rows that had an NN file and rows whose file was just generated. An
    // empty path sends the row back to ready-to-upload and missing files mark it failed. Otherwise
    // an HttpDataManager sends it and reports back through slot_updateUploadEcgState.
    if (ecg.getNnFilePath().isEmpty()) {
        uploadNotice(this, tr("generate nn failure"), MyMessageBox::Warning);
        slot_updateUploadEcgState(ecg.getUniqureId(), kStatusReadyToUpload);
        return;
    }
    if (refuseMissingFiles(ecg, true)) {
        slot_updateUploadEcgState(ecg.getUniqureId(), kStatusUploadFailed);
        return;
    }
    auto *uploader = new HttpDataManager();
    connect(uploader, &HttpDataManager::signal_updateUploadState, this, &DataManagerModule::slot_updateUploadEcgState);
    uploader->uploadEcgFile(ecg);
}

void DataManagerModule::slot_updateUploadEcgState(QString uniqureId, int status)
{
    // Every answer first ends the upload mark, even for a recording that has since gone.
    // UploadRules turns the answer into the row's new state, and an answer it maps to failure that
    // wasn't a failure is logged as unexpected. An uploaded row loses its temporary files before
    // it is written.
    endUpload(uniqureId);
    EcgData ecg = recordOf(uniqureId);
    if (ecg.getUniqureId().isEmpty())   // deleted meanwhile: nothing to record
        return;
    ecg = UploadRules::withUploadResult(ecg, status);
    if (ecg.getStatus() == kStatusUploaded)
        removeUploadTempFiles(ecg);
    updateEcgRow(ecg);
    // An uploaded row has lost its tick: the select-all box follows.
    if (ecg.getStatus() == kStatusUploaded)
        slot_checkStatusChanged(false, false, uniqureId);
    if (ecg.getStatus() == kStatusUploadFailed && status != kStatusUploadFailed)
        qDebug().noquote() << "unexpected upload answer" << status << "for" << uniqureId;
    // The uploader's refusals are told here; the page's own refusals were told already.
    if (ecg.getStatus() == kStatusUploadFailed) {
        // Only the uploader's own failures bring a reason to the user; refusals raised on the page
        // reach here with no HttpDataManager sender.
        if (auto *uploader = qobject_cast<HttpDataManager *>(sender()))
            uploadNotice(this, UploadRules::failureText(ecg, uploader->failureReason()), MyMessageBox::Warning);
    }
}

void DataManagerModule::slot_againUpload(QString strUniqureId, QString strNNFilePath)
{
    EcgData ecg = recordOf(strUniqureId);
    if (ecg.getUniqureId().isEmpty())
        return;
    const EcgData replaced = UploadRules::withReplacedNN(ecg, strNNFilePath);
    // The row in the map and the list is replaced directly, not through updateEcgRow, and the
    // database write uses WriteEverSuccess.
    auto it = ecgDataMap.find(strUniqureId);
    if (it != ecgDataMap.end()) {
        *it = replaced;
        ui->ecgListView->updateEcgData(replaced, false);
    }
    // The stored row must lose its "uploaded" mark too, or the next start would offer re-analysis
    // of a file the server never received.
    UsersInfoDB::updateExtractData(replaced, UsersInfoDB::WriteEverSuccess);
}

void DataManagerModule::reUploadAnalysisEcg(EcgData ecg)
{
    const QString id = ecg.getUniqureId();
    // The original bin file must still exist, and a busy row is refused after that, so the row is
    // marked only once both checks pass.
    if (!QFileInfo(ecg.getBinFilePath()).isFile()) {
        uploadNotice(this, tr("origin data not exist"), MyMessageBox::Warning);
        return;
    }
    if (!m_inWork.begin(id, RecordingsInWork::Upload)) {
        uploadNotice(this, tr("The recording is busy, please try again when its work has finished"),
                     MyMessageBox::Warning);
        return;
    }
    ecg.setStatus(kStatusUploading);
    updateEcgRow(ecg);

    // The name sent is the bin file's name up to its first dot, plus ".zip": "rec01.bin" gives
    // "rec01.zip", and "a.b.bin" gives "a.zip".
    const QString dataName = QFileInfo(ecg.getBinFilePath()).fileName().split(QLatin1Char('.')).first()
                             + QStringLiteral(".zip");
    const AppState *appState = CommonFun::getAppState();
    const QString language = appState ? appState->getLanguageCode() : QStringLiteral("zh");
    QPointer<DataManagerModule> self(this);
    // Both answers share this. It does nothing once the page is gone, ends the m_inWork mark and
    // writes the result to the row if the recording still exists. Only a failure shows a notice,
    // with the server's reason when there is one.
    auto finish = [self, id](int status, const QString &reason) {
        if (!self)
            return;
        self->m_inWork.end(id, RecordingsInWork::Upload);
        EcgData r = self->recordOf(id);
        if (r.getUniqureId().isEmpty())
            return;
        r = UploadRules::withUploadResult(r, status);
        self->updateEcgRow(r);
        if (status == kStatusUploaded)
            self->slot_checkStatusChanged(false, false, id);
        if (status == kStatusUploadFailed)
            uploadNotice(self, UploadRules::failureText(r, reason), MyMessageBox::Warning);
    };
    HttpClient(Api::DataReUploadAndAnalysis.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + CurrentUser::getToken())
        .param(QStringLiteral("dataName"), dataName)
        .param(QStringLiteral("patientId"), ecg.getPatientId())
        .param(QStringLiteral("analysisStartTime"), ecg.getAnalyzeSTime())
        .param(QStringLiteral("analysisEndTime"), ecg.getAnalyzeETime())
        .param(QStringLiteral("language"), language)
        .param(QStringLiteral("hardWareDq"), ecg.getHardDataDq())
        .post(
            [finish](const QString &body) {
                // A completed request is not yet an accepted one: only "status" 200 is.
                const JsonReply reply(body);
                const bool ok = RequestSupport::accepted(reply, QStringLiteral("re-analysis"));
                // The reason is the server's message only for a valid reply that was refused; an
                // accepted or unreadable reply passes an empty reason.
                finish(ok ? kStatusUploaded : kStatusUploadFailed, ok || !reply.isValid() ? QString() : reply.message());
            },
            [finish](const QString &error) {
                // A transport error marks the row failed with no reason to show.
                qDebug().noquote() << "re-analysis failed:" << error;
                finish(kStatusUploadFailed, QString());
            });
}
