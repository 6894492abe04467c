// Merging recordings, adding a local NN-interval file and uploading a local zip.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/Merge/AddNNDialog.h"
#include "DataManagerModule/Merge/LocalZipUpload.h"
#include "DataManagerModule/Merge/MergePlan.h"
#include "DataManagerModule/Merge/MergeS1.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "Shell/MyMessageBox.h"
#include "Shell/mainWindow.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// The device and patient of every local zip upload: the archive carries its recording, and the
// service files it under these fixed codes.
const char kLocalZipDeviceCode[] = "0000000000";
const char kLocalZipPatientId[] = "0";

// Every message box in this file goes through here, so all of them carry the same "notice" title;
// type is one of the MyMessageBox kinds.
void notice(QWidget *parent, const QString &text, int type)
{
    MyMessageBox::inform(parent, QObject::tr("notice"), text, type);
}

// The sources of a merge that produced no merged record get back the status they had (they were
// shown as being merged, never stored so), and the user is told.
void restoreAfterFailedMerge(QWidget *page, QMap<QString, EcgData> &map, CEcgListView *list,
                             const QList<EcgData> &sources)
{
    // Each source is looked up by id in the page's map, and a source the page no longer holds is
    // skipped. The status written back comes from the caller's copies. These still hold the status
    // from before the merge began, because combineDatas changed only copies of the plan's records.
    for (const EcgData &r : sources) {
        auto it = map.find(r.getUniqureId());
        if (it != map.end()) {
            it->setStatus(r.getStatus());
            list->updateEcgData(it.value(), false);
        }
    }
    notice(page, QObject::tr("The recordings could not be combined, nothing was changed"), MyMessageBox::Warning);
}

// A missing application state is tolerated; the merging flag is then simply not kept.
void updateMergingFlag(bool running)
{
    if (AppState *state = CommonFun::getAppState())
        state->setMerging(running);
}

} // namespace

// Gathers the ticked records among those the page currently holds in ecgDataMap, in the map's key
// order, and leaves the merge order to MergePlan. No tick and one tick get different prompts, so a
// merge needs two or more records.
void DataManagerModule::slot_combineDeviceData()
{
    QList<EcgData> checked;
    for (auto it = ecgDataMap.cbegin(); it != ecgDataMap.cend(); ++it) {
        if (it.value().isChecked())
            checked << it.value();
    }
    if (checked.isEmpty()) {
        notice(this, QObject::tr("Please select data before combine"), MyMessageBox::Information);
        return;
    }
    if (checked.size() == 1) {
        notice(this, QObject::tr("Please select at least two data to combine"), MyMessageBox::Question);
        return;
    }
    combineDatas(checked);
}

// A plan check that passes can still be refused when any record is already busy in m_inWork. That
// case reuses the WrongState message, so the user sees the same kind of refusal for both.
void DataManagerModule::combineDatas(QList<EcgData> ecgList)
{
    // Everything is checked before any record or file changes.
    MergePlan plan;
    MergePlan::Check check = plan.check(ecgList);
    if (check == MergePlan::Ok) {
        for (const EcgData &r : ecgList) {
            if (m_inWork.isBusy(r.getUniqureId()))
                check = MergePlan::WrongState;
        }
    }
    if (check != MergePlan::Ok) {
        notice(this, MergePlan::message(check), MyMessageBox::Question);
        return;
    }
    // Each r is a copy, so its status changes in the map and the list but not in the plan.
    // plan.sorted() therefore still carries the pre-merge statuses, which slot_updateCombineStates
    // hands on for a rollback.
    for (EcgData r : plan.sorted()) {
        m_inWork.begin(r.getUniqureId(), RecordingsInWork::Merge);
        r.setStatus(kStatusCombining);
        auto it = ecgDataMap.find(r.getUniqureId());
        if (it != ecgDataMap.end()) {
            *it = r;
            ui->ecgListView->updateEcgData(r, false);
        }
    }
    // No parent: the page keeps it while it runs, and a page that goes cancels it and waits.
    auto *merge = new MergeS1(plan);
    // m_merges holds every running merge, and the app's merging flag stays set while it is
    // non-empty.
    m_merges << merge;
    connect(merge, &MergeS1::signal_updateCombineStates, this, &DataManagerModule::slot_updateCombineStates);
    // When the thread finishes, its object is freed later. The destroyed handler uses merge as its
    // context, so once merge is gone that connection goes with it and no second delete follows.
    connect(merge, &QThread::finished, merge, &QObject::deleteLater);
    connect(this, &QObject::destroyed, merge, [merge]() { delete merge; });
    updateMergingFlag(true);
    merge->start();
}

void DataManagerModule::slot_updateCombineStates(QStringList keyList, bool isSuccess)
{
    // Only a MergeS1 sender yields sources. A direct call leaves sources empty, which takes the
    // failure branch and only shows the warning.
    auto *merge = qobject_cast<MergeS1 *>(sender());
    QList<EcgData> sources = merge ? merge->plan().sorted() : QList<EcgData>();
    if (merge)
        m_merges.removeAll(merge);
    // The in-work marks are ended for the ids the merge reports, not for the plan's list.
    for (const QString &id : keyList)
        m_inWork.end(id, RecordingsInWork::Merge);
    // With two merges running, the first to finish leaves the flag set, because the other is still
    // in m_merges.
    updateMergingFlag(!m_merges.isEmpty());

    if (!isSuccess || sources.isEmpty()) {
        // Nothing was written: the recordings are as they were.
        restoreAfterFailedMerge(this, ecgDataMap, ui->ecgListView, sources);
    } else {
        QList<EcgData> list;
        for (const EcgData &r : qAsConst(sources)) {
            qDebug() << "key=" << r.getUniqureId();
            // The record as the page holds it now (the user may have paged away meanwhile).
            EcgData current = ecgDataMap.value(r.getUniqureId(), r);
            // The plan's pre-merge status is put back so that a failure inside insertCombineDatas
            // can roll the rows back; on success it is overwritten there.
            current.setStatus(r.getStatus());
            list << current;
        }
        insertCombineDatas(list);
    }
    // A forced close waits for the last task.
    const AppState *state = CommonFun::getAppState();
    if (state && !state->isExtractEnabled())
        mainWindow::quitIfIdle();
}

void DataManagerModule::insertCombineDatas(QList<EcgData> ecgList)
{
    // Returns at once on an empty list, since first() and last() below need a record. The list
    // arrives in the plan's sorted order, and the merged span is read from its first and last
    // entries.
    if (ecgList.isEmpty())
        return;
    MergePlan plan;
    // The files are written; the plan gives their names (the check only reads).
    const MergePlan::Check check = plan.check(ecgList);
    QString patientName, patientId;
    // The patient is taken from the last record that has a name. With A unnamed, B named "X" and C
    // unnamed, the merged record and all sources get B's name and id; with no name anywhere, both
    // stay empty.
    for (const EcgData &r : ecgList) {
        if (!r.getPatientName().isEmpty()) {
            patientName = r.getPatientName();
            patientId = r.getPatientId();
        }
    }
    const EcgData &first = ecgList.first();
    const EcgData &last = ecgList.last();
    const QString binPath = plan.binPath();
    // Leftover output is deleted only when the check passed, since only then do binPath and bpPath
    // name this merge's files.
    if (check != MergePlan::Ok || !QFileInfo(binPath).isFile()) {
        qDebug() << "when insert combined data, some file is not existed";
        if (check == MergePlan::Ok) {
            QFile::remove(binPath);
            QFile::remove(plan.bpPath());
        }
        restoreAfterFailedMerge(this, ecgDataMap, ui->ecgListView, ecgList);
        return;
    }

    EcgData merged = first;
    QStringList sourceIds;
    for (const EcgData &r : ecgList)
        sourceIds << r.getUniqureId();
    merged.setCombinedSourceList(sourceIds);
    // The new id is the device number plus the current milliseconds: device "D1" at 12345 ms gives
    // "D112345".
    merged.setUniqureId(first.getDeviceNo() + QString::number(QDateTime::currentMSecsSinceEpoch()));
    merged.setStatus(kStatusCombineSuccess);
    // The combined mark belongs to the sources; the merged record itself is left unmarked and
    // unticked.
    merged.setCombined(false);
    merged.setChecked(false);
    merged.setCollectSTime(first.getCollectSTime());
    // Its analysis span starts as the whole collect span.
    merged.setAnalyzeSTime(first.getCollectSTime());
    merged.setCollectETime(last.getCollectETime());
    merged.setAnalyzeETime(last.getCollectETime());
    // The duration runs from the first start to the last end, so gaps between the recordings
    // count.
    merged.setDuration(EcgData::minutesBetween(first.getCollectSTime(), last.getCollectETime()));
    merged.setEcgFilePath(plan.s1Path());
    merged.setBpFilePath(plan.bpPath());
    merged.setBinFilePath(binPath);
    // No source's NN data carries over; the merged record has none until one is generated from its
    // new bin file.
    merged.setNnFilePath(QString());
    merged.setNnZipPath(QString());
    merged.setHardDataDq(MergePlan::mergedQuality(ecgList));
    merged.setPatientName(patientName);
    merged.setPatientId(patientId);

    // The merged record is stored first: the sources are greyed only once it exists.
    const bool isSuccess = UsersInfoDB::addExtractData(merged);
    qDebug() << "isSuccess=" << isSuccess;
    if (!isSuccess) {
        QFile::remove(binPath);
        QFile::remove(plan.bpPath());
        restoreAfterFailedMerge(this, ecgDataMap, ui->ecgListView, ecgList);
        return;
    }
    // Every source is marked combined, unticked and given the chosen patient, then written back
    // through updateEcgRow.
    for (EcgData r : ecgList) {
        r.setPatientName(patientName);
        r.setPatientId(patientId);
        r.setCombined(true);
        r.setChecked(false);
        r.setStatus(kStatusCombined);
        updateEcgRow(r);
    }
    // The merged record goes to the front of the page's id list, once only, and the total grows by
    // one. While a search is shown, the page is not redrawn.
    ecgDataMap.insert(merged.getUniqureId(), merged);
    if (!pageIdList.contains(merged.getUniqureId()))
        pageIdList.prepend(merged.getUniqureId());
    ++totalCount;
    recomputeTotalPages();
    if (!isSearching) {
        updatePageBar();
        showCurrentPage();
    }
}

void DataManagerModule::slot_addLocalNN()
{
    // The dialog is parented to the page and shown without blocking; any record it produces
    // arrives through the connected signal.
    auto *dialog = new AddNNDialog(this);
    connect(dialog, &AddNNDialog::signal_addLocalNNToListView, this, &DataManagerModule::slot_addLocalNNToListView);
    dialog->show();
}

// The new record goes to the front of the list, and what is redrawn depends on where the user is.
// On page 1, the page is only redrawn. Outside a search, the page jumps to page 1 and reloads. In
// a search not on its first page, searchPage is reset to 1 and reloaded. In a search already on
// its first page, nothing is redrawn.
void DataManagerModule::slot_addLocalNNToListView(EcgData ecg)
{
    const bool isSuccess = UsersInfoDB::addExtractData(ecg);
    qDebug() << "isSuccess=" << isSuccess;
    ecgDataMap.insert(ecg.getUniqureId(), ecg);
    pageIdList.prepend(ecg.getUniqureId());
    ++totalCount;
    recomputeTotalPages();
    if (currentPage == 1) {
        updatePageBar();
        showCurrentPage();
    } else if (!isSearching) {
        currentPage = 1;
        loadCurrentPage();
        updatePageBar();
        showCurrentPage();
    } else if (searchPage != 1) {
        searchPage = 1;
        loadCurrentPage();
        updatePageBar();
        showCurrentPage();
    }
}

void DataManagerModule::slot_freshNNFilePath(QString strUniqureId, QString strNNFilePath)
{
    // Ids the page doesn't hold are ignored; otherwise only the NN file path changes.
    auto it = ecgDataMap.find(strUniqureId);
    if (it == ecgDataMap.end())
        return;
    EcgData record = it.value();
    record.setNnFilePath(strNNFilePath);
    updateEcgRow(record);
}

void DataManagerModule::slot_addLocalZip()
{
    QString path = LocalZipUpload::chooseFile(this, QStringLiteral("file dlg"), QStringLiteral("*.zip"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    QString start, end;
    // The start and end times come from the zip's file name, and a name they can't be read from is
    // refused before any request is made.
    if (!LocalZipUpload::timesFromName(path, &start, &end)) {
        notice(this, QStringLiteral("文件名格式不正确"), MyMessageBox::Warning);
        return;
    }
    qDebug().noquote() << start + "   " + end;
    // Backslashes become forward slashes before the path is handed to the upload.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qDebug().noquote() << "filePath=" + path;
    const AppState *state = CommonFun::getAppState();
    // Without an application state, the language sent is "zh".
    const QString language = state ? state->getLanguageCode() : QStringLiteral("zh");
    // The callbacks check self, so an answer that arrives after the page is gone shows nothing.
    QPointer<DataManagerModule> self(this);
    HttpClient(Api::DataUploadAndAnalysis.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + CurrentUser::getToken())
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .param(QStringLiteral("testStartTime"), start)
        .param(QStringLiteral("testEndTime"), end)
        .param(QStringLiteral("deviceCode"), QLatin1String(kLocalZipDeviceCode))
        .param(QStringLiteral("patientId"), QLatin1String(kLocalZipPatientId))
        .param(QStringLiteral("fetchTime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .param(QStringLiteral("analysisStartTime"), start)
        .param(QStringLiteral("analysisEndTime"), end)
        .param(QStringLiteral("language"), language)
        .upload(
            path,
            [self](const QString &body) {
                // An invalid or non-object reply is dropped without any message; otherwise only a
                // status of 200 counts as success.
                JsonReply reply(body, JsonReply::StatusOptional);
                if (!reply.isValid() || !reply.root().isObject() || !self)
                    return;
                qDebug() << "success";
                if (reply.status() == 200)
                    notice(self, QStringLiteral("上传成功,请去报告管理页面查看"), MyMessageBox::Success);
                else
                    notice(self, QStringLiteral("上传失败"), MyMessageBox::Warning);
            },
            [self](const QString &error) {
                qDebug() << "failure" << error;
                if (self)
                    notice(self, QStringLiteral("上传失败"), MyMessageBox::Warning);
            });
}
