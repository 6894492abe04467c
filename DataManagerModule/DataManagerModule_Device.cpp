// Recorder detection and extraction. Each command to a recorder runs on a worker thread of its own
// (SerialPortThread); the page keeps no pointer to it and learns everything from its signals. The
// recorder is erased only when every recording of a fetch is complete on disk and stored; see
// ExtractionTracker.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/RecordingFiles.h"
#include "DataManagerModule/Recorder/RecorderProtocol.h"
#include "DataManagerModule/Recorder/SerialPortThread.h"
#include "Platform/FileSync.h"
#include "Platform/Platform.h"
#include "Platform/RecorderPorts.h"
#include "Shell/BusySign.h"
#include "Shell/MyMessageBox.h"
#include "Shell/OutOfMemory.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

using namespace RecorderProtocol;

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kFileDateFormat = QStringLiteral("yyyyMMddHHmmss");

// Reformats the recorder's compact date into the display format. Input that does not parse gives
// an invalid QDateTime, whose toString returns an empty string.
QString displayDate(const QString &fileDate)
{
    return QDateTime::fromString(fileDate, kFileDateFormat).toString(kDateFormat);
}

// Whole minutes between two display-format times, truncated by integer division: two times 90
// seconds apart give 90000 / 60000 = 1. The result is 0 if either time does not parse, and
// negative when end comes before start.
qint64 minutesBetween(const QString &start, const QString &end)
{
    const QDateTime s = QDateTime::fromString(start, kDateFormat), e = QDateTime::fromString(end, kDateFormat);
    if (!s.isValid() || !e.isValid())
        return 0;
    return (e.toMSecsSinceEpoch() - s.toMSecsSinceEpoch()) / 60000;
}

// What the fetch reported of one recording on disk: its span (also the first analysis span), its
// files, rate and data quality, and its length in minutes when the span is readable.
void applyRecordingFiles(EcgData &ecg, const QMap<QString, QString> &map, const QString &start,
                         const QString &end)
{
    ecg.setCollectSTime(start);
    ecg.setAnalyzeSTime(start);
    ecg.setCollectETime(end);
    ecg.setAnalyzeETime(end);
    ecg.setBinFilePath(map.value(QStringLiteral("binFilePath")));
    ecg.setBpFilePath(map.value(QStringLiteral("bpFilePath")));
    // toInt yields 0 when the key is missing or not numeric.
    ecg.setFrequency(map.value(QStringLiteral("frequency")).toInt());
    ecg.setHardDataDq(map.value(QStringLiteral("hardDataDq")));
    // Only a positive length is stored, so an unreadable or zero-length span leaves the record's
    // earlier duration untouched.
    const qint64 minutes = minutesBetween(start, end);
    if (minutes > 0)
        ecg.setDuration(int(minutes));
}
} // namespace

// ---- helpers ----

void DataManagerModule::showNotice(const QString &text, int type, bool withCancel)
{
    // The answer from ask is discarded; withCancel changes only which buttons the dialog shows.
    if (withCancel)
        MyMessageBox::ask(this, QObject::tr("notice"), text, type);
    else
        MyMessageBox::inform(this, QObject::tr("notice"), text, type);
}

// Creates a worker parented to this module and registers the command with the tracker before
// anything starts, so the busy sign counts it at once. Its finished signal unregisters it. The
// caller must connect its own result signals and then call start(). portName is captured by value,
// so the lambda stays valid whatever happens to the caller's string.
SerialPortThread *DataManagerModule::newSerialCommand(const QString &portName, int type, const QByteArray &frame)
{
    auto *worker = new SerialPortThread(this);
    worker->setCommand(frame);
    worker->setPortName(portName);
    worker->setCommandType(type);
    m_extraction.commandStarted(portName);
    updateBusySign();
    connect(worker, &SerialPortThread::finished, this, [this, portName] {
        m_extraction.commandEnded(portName);
        updateBusySign();
    });
    connect(worker, &SerialPortThread::signal_commandFailed, this, &DataManagerModule::slot_commandFailed);
    connect(worker, &SerialPortThread::signal_sendOpenDeviceFailure, this, &DataManagerModule::slot_openDeviceFailure);
    return worker;
}

// Prefers the cached record and falls back to the database. Callers test for an empty uniqureId to
// recognise an id that neither source knows.
EcgData DataManagerModule::recordOf(const QString &uniqureId) const
{
    const auto it = ecgDataMap.constFind(uniqureId);
    return it != ecgDataMap.constEnd() ? it.value() : UsersInfoDB::getExtractData(uniqureId);
}

// The cache and the list row change only when the record is cached; the database write always
// happens. Only the database result is returned.
bool DataManagerModule::storeRecord(const EcgData &ecg)
{
    auto it = ecgDataMap.find(ecg.getUniqureId());
    if (it != ecgDataMap.end()) {
        *it = ecg;
        ui->ecgListView->updateEcgData(ecg, false);
    }
    const bool ok = UsersInfoDB::updateExtractData(ecg);
    qDebug() << "updateSuccess=" << ok << ecg.getUniqureId();
    return ok;
}

// Walks every recording id the tracker holds for this port's fetch, first and further alike. Ids
// that resolve to no record are skipped. A failed store is reported to the tracker as not stored.
void DataManagerModule::setFetchStatus(const QString &portName, int status)
{
    for (const QString &id : m_extraction.idsOf(portName)) {
        EcgData ecg = recordOf(id);
        if (ecg.getUniqureId().isEmpty())
            continue;
        ecg.setStatus(status);
        if (status == kStatusExtracted)
            ecg.setProgress(100);
        // A failed copy shows what reached the disk, not what the recorder announced.
        if (status == kStatusExtractFailed)
            ecg = RecordingFiles::withCopiedSpan(ecg);
        if (!storeRecord(ecg))
            m_extraction.recordStored(portName, false);
    }
}

// The BusySign is created lazily, and only once something is waiting; after that it is kept and
// merely toggled.
void DataManagerModule::updateBusySign()
{
    const bool waiting = m_extraction.anyWaiting();
    if (!m_recorderSign) {
        if (!waiting)
            return;
        m_recorderSign = new BusySign(ui->ecgListView);
    }
    m_recorderSign->setWaiting(waiting);
}

// Does nothing when there is no AppState.
void DataManagerModule::refreshExtractingFlag()
{
    if (AppState *state = CommonFun::getAppState())
        state->setExtracting(isAnyDeviceExtracting());
}

void DataManagerModule::failFetch(const QString &portName)
{
    // Every recording of the fetch, first and further, ends failed; the recorder keeps its data.
    setFetchStatus(portName, kStatusExtractFailed);
    // The tracker is stopped and the device unchecked before refreshExtractingFlag runs, so the
    // flag can drop to false.
    m_extraction.stop(portName);
    auto it = deviceMap.find(portName);
    if (it != deviceMap.end())
        it->setChecked(false);
    refreshExtractingFlag();
}

void DataManagerModule::repairInterruptedCopies()
{
    const QStringList interrupted = UsersInfoDB::interruptedExtractions();
    UsersInfoDB::getAllExtractData();
    for (const QString &id : interrupted) {
        const EcgData ecg = UsersInfoDB::getExtractData(id);
        // Only interrupted rows still marked failed are rewritten, with their span cut to what was
        // copied.
        if (ecg.getUniqureId().isEmpty() || ecg.getStatus() != kStatusExtractFailed)
            continue;
        UsersInfoDB::updateExtractData(RecordingFiles::withCopiedSpan(ecg));
    }
}

// True while any registered recorder is marked checked (mid-fetch) or the tracker still has a
// running fetch.
bool DataManagerModule::isAnyDeviceExtracting() const
{
    for (const UsbDeviceInfo &info : deviceMap) {
        if (info.isChecked())
            return true;
    }
    return m_extraction.anyRunning();
}

// ---- detection ----

void DataManagerModule::registerUsbNotify()
{
    // The port list stands in for the system's device notifications: arrival -> arrival scan,
    // removal -> removal scan.
    m_usbMonitor = new Platform::UsbHotplugMonitor(this);
    // false selects the arrival scan, true the removal scan.
    connect(m_usbMonitor, &Platform::UsbHotplugMonitor::recorderArrived, this, [this] { enumerateRecorderPorts(false); });
    connect(m_usbMonitor, &Platform::UsbHotplugMonitor::recorderRemoved, this, [this] { enumerateRecorderPorts(true); });
    m_usbMonitor->start();
}

void DataManagerModule::enumerateRecorderPorts(bool removal)
{
    const QStringList listed = Platform::recorderPortNames(Platform::serialPortLister());
    if (!removal) {
        for (const QString &port : listed) {
            // Known and pending ports are skipped, so repeated arrival notifications never send a
            // second settings read to the same port.
            if (deviceMap.contains(port) || m_settingsPending.contains(port))
                continue;
            // A provisional row appears at once, before the settings answer arrives. If reading
            // the settings fails, the failure handlers remove the row again.
            UsbDeviceInfo provisional;
            provisional.setPortName(port);
            provisional.setPortName2(port);
            provisional.setDeviceName(QObject::tr("Marvolt"));
            provisional.setDeviceName2(QObject::tr("Marvolt"));
            ui->deviceTreeView->addOrUpdateDeviceRow(provisional);
            sendReadSettingCmd(port);
        }
        return;
    }
    // Covers both registered recorders and those still awaiting their settings answer, so a
    // recorder unplugged mid-read is also cleaned up.
    const QStringList known = deviceMap.keys() + m_settingsPending.values();
    bool fetchLost = false;
    for (const QString &port : known) {
        if (listed.contains(port))
            continue;
        qDebug() << "recorder unplugged:" << port;
        if (m_extraction.isRunning(port)) {
            // Unplugged during a fetch: every recording of it fails and the extracting flags drop now;
            // the worker's own report of the broken link comes later and finds the fetch stopped.
            failFetch(port);
            fetchLost = true;
        }
        m_settingsPending.remove(port);
        removeDevice(port);
        ui->deviceTreeView->removeDeviceRow(port);
        // The entries are copied, edited and written back, so a checked entry for the vanished
        // port cannot be extracted later.
        QMap<QString, DeviceEntry> entries = ui->deviceTreeView->getDeviceEntries();
        entries.remove(port);
        ui->deviceTreeView->setDeviceEntries(entries);
    }
    // The flag is refreshed once and the notice shown once, however many recorders were lost in
    // this scan.
    refreshExtractingFlag();
    if (fetchLost)
        showNotice(QObject::tr("The recordings could not all be saved, so the recorder was not erased. Please extract again."),
                   MyMessageBox::Warning);
}

void DataManagerModule::sendReadSettingCmd(const QString &portName)
{
    // Marked pending before the worker starts, so an arrival scan that runs meanwhile skips the
    // port. The finished handler clears the mark whatever the outcome.
    m_settingsPending.insert(portName);
    SerialPortThread *worker = newSerialCommand(portName, ReadSettings, commandFrame(ReadSettings));
    connect(worker, &SerialPortThread::returnBrevikCmdData, this, &DataManagerModule::readBrevikReturnData);
    connect(worker, &SerialPortThread::finished, this, [this, portName] { m_settingsPending.remove(portName); });
    worker->start();
}

void DataManagerModule::readBrevikReturnData(QByteArray responseData, QString portName, int type)
{
    // The fetch worker is connected to this slot too, so answers of any other command type are
    // ignored.
    if (type != ReadSettings)
        return;
    m_settingsPending.remove(portName);
    const QString deviceId = deviceIdOf(responseData);
    if (deviceId.isEmpty()) {
        // A recorder without an ID has no folder for its recordings.
        slot_openDeviceFailure(portName, ReadSettings, QString());
        return;
    }
    UsbDeviceInfo info;
    info.setPortName(portName);
    info.setPortName2(portName);
    info.setDeviceId(deviceId);
    info.setDeviceName(QObject::tr("Marvolt"));
    info.setDeviceName2(QObject::tr("Marvolt"));
    info.setData(responseData);
    addDevice(info);
}

void DataManagerModule::addDevice(const UsbDeviceInfo &info)
{
    // The first registration of a port wins; a later one is ignored until removal takes the port
    // out of deviceMap.
    if (info.getPortName().isEmpty() || deviceMap.contains(info.getPortName()))
        return;
    deviceMap.insert(info.getPortName(), info);
    ui->deviceTreeView->addOrUpdateDeviceRow(info);
}

void DataManagerModule::slot_openDeviceFailure(QString portName, int commandType, QString opeType)
{
    qDebug() << "open or write failure" << portName << commandType << opeType;
    // "o" and "w" become a visible suffix; any other value adds nothing.
    const QString suffix = opeType == QLatin1String("o") ? QStringLiteral("(error:o)")
        : opeType == QLatin1String("w")                 ? QStringLiteral("(error:w)")
                                                         : QString();
    switch (commandType) {
    case ReadSettings:
        m_settingsPending.remove(portName);
        ui->deviceTreeView->removeDeviceRow(portName);
        removeDevice(portName);
        showNotice(QObject::tr("Get device infomation failure") + suffix, MyMessageBox::Warning);
        break;
    case ReadSize:
        showNotice(QObject::tr("Get device infomation failure") + suffix, MyMessageBox::Warning);
        break;
    case Fetch:
        // Routed through the fetch error handler with the fetch's own first id, so that handler's
        // ownership check accepts it. For a port with no fetch, its hasFetch check drops the
        // report.
        slot_receiveHappenError(portName, m_extraction.fetch(portName).firstId, false, false);
        break;
    case Clean:
        eraseFailed(portName);
        break;
    // The remaining commands set the clock. A failure matters only while an erase is recorded for
    // the port.
    default:
        qDebug() << "sync device time failure";
        if (m_extraction.hasErase(portName))
            clockNotSet(portName);
        break;
    }
}

void DataManagerModule::slot_commandFailed(QString portName, int commandType, QString reason)
{
    qDebug() << "recorder command failed" << portName << commandType << reason;
    switch (commandType) {
    case ReadSettings:
        // No whole, checked settings block: the recorder is not listed.
        m_settingsPending.remove(portName);
        ui->deviceTreeView->removeDeviceRow(portName);
        removeDevice(portName);
        showNotice(QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."),
                   MyMessageBox::Warning);
        break;
    // Nothing about the fetch or the tracker changes here; the user is only told to retry.
    case ReadSize:
        // Never "no data": a recorder whose size cannot be read may be full.
        showNotice(QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry."),
                   MyMessageBox::Warning);
        break;
    case Clean:
        eraseFailed(portName);
        break;
    default:
        qDebug() << "sync device time failure";
        if (m_extraction.hasErase(portName))
            clockNotSet(portName);
        break;
    }
}

// ---- extraction ----

void DataManagerModule::slot_extractDeviceData()
{
    // Each checked entry is still checked by slot_extractUSBDevice; the notice appears only when
    // no entry is checked at all.
    const QMap<QString, DeviceEntry> entries = ui->deviceTreeView->getDeviceEntries();
    bool any = false;
    for (const DeviceEntry &entry : entries) {
        if (!entry.isChecked())
            continue;
        any = true;
        slot_extractUSBDevice(entry.getPortName(), entry.getGroupName());
    }
    if (!any)
        showNotice(QObject::tr("Please extract data afer selecting device"), MyMessageBox::Information);
}

void DataManagerModule::slot_extractUSBDevice(QString portName, QString deviceType)
{
    // The group name is the recorder's display name in the language it was listed in: compare it
    // with the name in every language the program had, through the device record itself.
    const auto it = deviceMap.constFind(portName);
    if (it == deviceMap.constEnd() || (deviceType != it->getDeviceName() && deviceType != QObject::tr("Marvolt")))
        return;
    // A recorder still marked checked has a fetch under way, even if the tracker reports nothing
    // else for it.
    if (m_extraction.isBusy(portName) || it->isChecked()) {
        showNotice(QObject::tr("The recorder is busy; try again when its current task has ended."),
                   MyMessageBox::Warning);
        return;
    }
    // Marks the coming size answer as the start of an extraction rather than of an initialisation.
    m_extraction.setSizePurpose(portName, ExtractionTracker::SizePurpose::Extract);
    GetBrevikDataSizeSerialCmd(portName);
}

int DataManagerModule::GetBrevikDataSizeSerialCmd(const QString &portName)
{
    qDebug() << "int DataManagerModule::GetBrevikDataSizeSerialCmd(QString portName)";
    const UsbDeviceInfo info = deviceMap.value(portName);
    SerialPortThread *worker = newSerialCommand(portName, ReadSize, commandFrame(ReadSize));
    // The worker carries the device's previous extract id and the request time. The time comes
    // back with the size and becomes part of the new fetch's id.
    worker->setFirstUniqureId(info.getExtractId());
    worker->setTimestamp(QDateTime::currentMSecsSinceEpoch());
    connect(worker, &SerialPortThread::signal_sendDeviceDataCount, this, &DataManagerModule::slot_getDeviceDatacount);
    worker->start();
    return 0;
}

void DataManagerModule::slot_getDeviceDatacount(qint64 size, QString portName, qint64 timestamp)
{
    UsbDeviceInfo info = deviceMap.value(portName);
    // Initialisation path. The purpose is reset to Extract first, so the next size answer
    // extracts. Confirmation is asked only when data remain. The device is checked again after the
    // dialog, because it may have been unplugged while the dialog was open.
    if (m_extraction.sizePurpose(portName) == ExtractionTracker::SizePurpose::Initialise) {
        const bool show = m_extraction.showDialogAfterInit(portName);
        m_extraction.setSizePurpose(portName, ExtractionTracker::SizePurpose::Extract);
        if (size > 0) {
            const int answer = MyMessageBox::ask(
                this, QObject::tr("notice"),
                info.getDeviceId() + QObject::tr(" still holds data that has not been extracted. Initialising will erase it. Continue?"),
                MyMessageBox::Warning);
            if (answer != MyMessageBox::Ok)
                return;
        }
        if (deviceMap.contains(portName))
            eraseAndSetClock(portName, false, show);
        return;
    }
    if (size == 0) {
        showNotice(info.getDeviceId() + QObject::tr("The instrument has no data"), MyMessageBox::Question);
        return;
    }
    // Skips a recorder that was unplugged, or that started fetching, while the size was being
    // read.
    if (!deviceMap.contains(portName) || info.isChecked())
        return;
    // Room for the whole copy is checked before anything is written.
    const QString ecgDir = CommonFun::getEcgDatapath();
    const qint64 freeBytes = Platform::freeSpaceBytes(ecgDir);
    if (!ExtractionTracker::roomForCopy(freeBytes, size)) {
        qDebug() << "not enough free space for the copy:" << freeBytes << "free," << size << "announced";
        // Needed megabytes round up and free megabytes round down: a size of 1048577 bytes shows
        // as 2 MB needed.
        const auto mb = [](qint64 bytes) { return QString::number((bytes + 1048575) / 1048576); };
        showNotice(QObject::tr("There is not enough free disk space to copy the recorder's data: %1 MB are needed, "
                               "%2 MB are free. Nothing was copied; please free some space or choose another data "
                               "folder.")
                       .arg(mb(size), QString::number(freeBytes / 1048576)),
                   MyMessageBox::Warning);
        return;
    }

    EcgData ecg;
    ecg.setTotalSize(size);
    if (AppState *state = CommonFun::getAppState())
        state->setExtracting(true);
    // The id is the device id with the request timestamp's digits appended, with no separator.
    const QString id = info.getDeviceId() + QString::number(timestamp);
    info.setExtractId(id);
    info.setChecked(true);
    deviceMap.insert(portName, info);
    m_extraction.fetchStarted(portName, id);
    // The new record is prepended, so the view moves to page 1 to show it.
    if (currentPage != 1 && totalPages >= 1)
        goToPage(1);

    const QDateTime now = QDateTime::currentDateTime();
    ecg.setDeviceNo(info.getDeviceId());
    ecg.setChecked(false);
    ecg.setExtractTime(now.toString(kDateFormat));
    ecg.setExtractStamp(now.toMSecsSinceEpoch());
    ecg.setStatus(kStatusExtracting);
    ecg.setUniqureId(id);
    // Cached before the database insert, so later progress and date reports find the record in
    // ecgDataMap.
    ecgDataMap.insert(id, ecg);
    const bool added = UsersInfoDB::addExtractData(ecg);
    qDebug() << "isSuccess====" << added;
    // A failed insert is reported to the tracker against this fetch.
    m_extraction.recordStored(portName, added);

    ++totalCount;
    recomputeTotalPages();
    // removeAll before prepend keeps the id from appearing twice in the page order.
    pageIdList.removeAll(id);
    pageIdList.prepend(id);
    // During a search only the counts change; the visible page is not rebuilt.
    if (!isSearching) {
        if (totalCount > 0 && currentPage == 0)
            currentPage = 1;
        updatePageBar();
        loadCurrentPage();
        // Puts the new record back into the cache if loading the page dropped it.
        if (!ecgDataMap.contains(id))
            ecgDataMap.insert(id, ecg);
        showCurrentPage();
    }

    SerialPortThread *worker = newSerialCommand(portName, Fetch, commandFrame(Fetch));
    worker->setDeviceId(info.getDeviceId());
    worker->setFirstUniqureId(id);
    worker->setTotalSize(size);
    worker->setEcgDir(ecgDir);
    // Runs on the worker. It asks to stop only when an AppState exists and extraction is disabled;
    // with no AppState, the fetch never stops this way.
    worker->setStopCheck([] {
        AppState *state = CommonFun::getAppState();
        return state && !state->isExtractEnabled();
    });
    connect(worker, &SerialPortThread::returnBrevikCmdData, this, &DataManagerModule::readBrevikReturnData);
    connect(worker, &SerialPortThread::emitStartAndEndDate, this, &DataManagerModule::slot_receiveStartAndEndDate);
    connect(worker, &SerialPortThread::emitUpdateFetchProgress, this, &DataManagerModule::slot_updateFetchProgress);
    connect(worker, &SerialPortThread::emitHappenError, this,
            qOverload<QString, QString, bool, bool>(&DataManagerModule::slot_receiveHappenError));
    connect(worker, &SerialPortThread::signal_fetchResult, this, &DataManagerModule::slot_fetchResult);
    worker->start();
}

void DataManagerModule::slot_updateFetchProgress(QString portName, QStringList idList, qint64 readySize,
                                                 QString firstDataUniqureId)
{
    if (readySize == -1) {
        // The end-of-data mark: completion is decided by the fetch's final report, for every recording.
        qDebug() << "end of data" << portName << firstDataUniqureId;
        return;
    }
    // Only bytes reported for the port's current fetch count; reports from an older worker on the
    // same port are ignored.
    if (m_extraction.fetch(portName).firstId == firstDataUniqureId) {
        m_extraction.bytesRead(portName, readySize);
        updateBusySign();
    }
    // Each recording's progress is computed against its own total size.
    for (const QString &id : QStringList{firstDataUniqureId} + idList) {
        auto it = ecgDataMap.find(id);
        if (it == ecgDataMap.end())
            continue;
        EcgData ecg = it.value();
        ecg.setStatus(kStatusExtracting);
        ecg.setProgress(ExtractionTracker::fetchProgress(readySize, ecg.getTotalSize()));
        *it = ecg;
        ui->ecgListView->updateEcgData(ecg, false);
    }
}

void DataManagerModule::slot_fetchResult(QString portName, QString firstDataUniqureId, QStringList completeIds,
                                         QStringList failedIds)
{
    qDebug() << "fetch result" << portName << firstDataUniqureId << "complete" << completeIds << "failed" << failedIds;
    // A result is accepted only from the port's current fetch.
    if (m_extraction.fetch(portName).firstId == firstDataUniqureId)
        m_extraction.workerResult(portName, completeIds, failedIds);
}

void DataManagerModule::slot_receiveStartAndEndDate(bool isEnd, QString portName, QVariant info, bool isStartTime,
                                                    bool isMultiData, QString uniqureId, QString firstDataUniqureId)
{
    // This check keeps a stale worker from changing records of a newer fetch on the same port.
    if (m_extraction.fetch(portName).firstId != firstDataUniqureId || !m_extraction.isRunning(portName))
        return;     // a fetch that was unplugged or closed meanwhile: its recordings are already failed
    // End of the fetch. The device is unchecked first. The recordings are marked extracted, then
    // the database and the recordings folders are forced to disk, and each failure is reported to
    // the tracker. mayErase is asked again because those steps may have reported a failure. Only
    // then does erasing start.
    if (isEnd) {
        auto it = deviceMap.find(portName);
        if (it != deviceMap.end())
            it->setChecked(false);
        if (m_extraction.mayErase(portName)) {
            setFetchStatus(portName, kStatusExtracted);
            // The statuses must be stored too, and on the disk, before anything is erased.
            if (!UsersInfoDB::syncToDisk()) {
                qDebug() << "the recordings' rows cannot be forced to the disk";
                m_extraction.recordStored(portName, false);
            }
            if (!syncRecorderFolders(portName))
                m_extraction.recordStored(portName, false);
            if (m_extraction.mayErase(portName) && it != deviceMap.end()) {
                m_extraction.stop(portName);
                refreshExtractingFlag();
                eraseAndSetClock(portName, true, false);
                return;
            }
        }
        // When no bytes were read, the recorder is blamed rather than the disk.
        const bool silent = m_extraction.fetch(portName).bytesRead <= 0;
        failFetch(portName);
        showNotice(silent ? QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry.")
                          : QObject::tr("The recordings could not all be saved, so the recorder was not erased. Please extract again."),
                   MyMessageBox::Warning);
        return;
    }

    const QMap<QString, QString> map = info.value<QMap<QString, QString>>();
    const QString start = displayDate(map.value(QStringLiteral("startDate")));
    const QString end = displayDate(map.value(QStringLiteral("endDate")));
    // Start of the first recording: it fills the record made when the fetch began.
    if (!isMultiData && isStartTime) {
        EcgData ecg = recordOf(firstDataUniqureId);
        applyRecordingFiles(ecg, map, start, end);
        qDebug() << "01 setBinPath: " << ecg.getBinFilePath();
        m_extraction.recordStored(portName, storeRecord(ecg));
        return;
    }
    // Start of a further recording. The first record is copied, and the fields that belong only to
    // the first are cleared. The new id is registered with the tracker before its database insert,
    // so a failed insert counts against this fetch.
    if (isMultiData && isStartTime) {
        const EcgData first = recordOf(firstDataUniqureId);
        EcgData ecg = first;
        ecg.setUniqureId(uniqureId);
        ecg.setChecked(false);
        ecg.setPatientName(QString());
        ecg.setUniqureIdList(QStringList());
        ecg.setDuration(0);
        applyRecordingFiles(ecg, map, start, end);
        qDebug() << "03 setBinPath: " << ecg.getBinFilePath();
        m_extraction.furtherRecording(portName, uniqureId);
        auto firstIt = ecgDataMap.find(firstDataUniqureId);
        if (firstIt != ecgDataMap.end()) {
            QStringList ids = firstIt->getUniqureIdList();
            ids << uniqureId;
            firstIt->setUniqureIdList(ids);
        }
        const bool added = UsersInfoDB::addExtractData(ecg);
        qDebug() << "isSuccess=" << added;
        m_extraction.recordStored(portName, added);
        ecgDataMap.insert(uniqureId, ecg);
        const int at = pageIdList.indexOf(firstDataUniqureId);
        // Inserting at the first record's index places the new one just above it: with the first
        // at index 2, the new id goes to 2 and the first moves to 3. An index of -1 or 0 puts the
        // new id at the top.
        pageIdList.insert(at <= 0 ? 0 : at, uniqureId);
        if (currentPage != 1 && totalPages >= 1)
            goToPage(1);
        ++totalCount;
        recomputeTotalPages();
        if (!isSearching) {
            if (totalCount > 0 && currentPage == 0)
                currentPage = 1;
            updatePageBar();
            loadCurrentPage();
            showCurrentPage();
        }
        return;
    }
    // A recording finished: its end may have been worked out from its samples.
    const QString id = isMultiData ? uniqureId : firstDataUniqureId;
    EcgData ecg = recordOf(id);
    if (ecg.getUniqureId().isEmpty())
        return;
    // The end time is replaced only when it is missing or marked unknown; the file paths are
    // always replaced.
    if (ecg.getAnalyzeETime().isEmpty() || ecg.getAnalyzeETime().contains(QLatin1String("unknown"))
        || ecg.getCollectETime().isEmpty()) {
        ecg.setCollectETime(end);
        ecg.setAnalyzeETime(end);
    }
    ecg.setBinFilePath(map.value(QStringLiteral("binFilePath")));
    ecg.setBpFilePath(map.value(QStringLiteral("bpFilePath")));
    qDebug() << (isMultiData ? "04 setBinPath: " : "02 setBinPath: ") << ecg.getBinFilePath();
    // Recomputed from the stored collection span; an unreadable span gives 0.
    ecg.setDuration(int(minutesBetween(ecg.getCollectSTime(), ecg.getCollectETime())));
    m_extraction.recordStored(portName, storeRecord(ecg));
}

void DataManagerModule::slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist,
                                                bool isReadComplete)
{
    Q_UNUSED(isReadComplete)
    qDebug() << "---------------------" << portName << uniqureId << dirNotExist;
    // Errors from any other fetch on this port, or from a port with no fetch, are ignored.
    const bool ours = m_extraction.hasFetch(portName) && m_extraction.fetch(portName).firstId == uniqureId;
    if (!ours)
        return;
    // Both values are read before failFetch stops the fetch and may change them.
    const bool wasRunning = m_extraction.isRunning(portName);
    const bool silent = m_extraction.fetch(portName).bytesRead <= 0;
    failFetch(portName);
    if (!wasRunning)
        return;     // unplugged or closed: already failed and said
    if (dirNotExist) {
        showNotice(QObject::tr("current dir not exist"), MyMessageBox::Warning);
        return;
    }
    const qint64 freeMb = CommonFun::getDiskFreeSpace(CommonFun::getReportPath());
    // The free space is in megabytes, measured on the report path's disk.
    if (ExtractionTracker::diskTooFull(freeMb)) {
        auto *notice = new OutOfMemory(this);
        notice->showNotice();
        return;
    }
    // Nothing came at all: the recorder, not the disk, is the trouble.
    showNotice(silent ? QObject::tr("The recorder does not answer. Please unplug it, plug it in again and retry.")
                      : QObject::tr("The recordings could not all be saved, so the recorder was not erased. Please extract again."),
               MyMessageBox::Warning);
}

// Syncs the parent of each recording's folder, that is, the grandparent of its bin file:
// /data/ecg/DEV/rec.bin leads to /data/ecg. The set syncs each folder once. Every folder is tried,
// and the result is false if any of them fails.
bool DataManagerModule::syncRecorderFolders(const QString &portName)
{
    // The writer forced each recording and its folder to the disk; a folder made for a new recorder
    // is itself an entry of the recordings folder, which must be on the disk too.
    QSet<QString> parents;
    for (const QString &id : m_extraction.idsOf(portName)) {
        const QString bin = recordOf(id).getBinFilePath();
        if (!bin.isEmpty())
            parents.insert(QFileInfo(QFileInfo(bin).absolutePath()).absolutePath());
    }
    bool ok = true;
    for (const QString &folder : qAsConst(parents)) {
        if (!Platform::syncFolder(folder)) {
            qDebug() << "the recordings folder cannot be forced to the disk:" << folder;
            ok = false;
        }
    }
    return ok;
}

void DataManagerModule::slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist)
{
    // The three-argument form forwards with isReadComplete false, which the four-argument form
    // does not use.
    slot_receiveHappenError(portName, uniqureId, dirNotExist, false);
}
