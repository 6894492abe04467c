// Recorder initialisation (the service's time, then the erase, then the clock) and the forced close
// while a fetch runs.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/Recorder/RecorderProtocol.h"
#include "DataManagerModule/Recorder/SerialPortThread.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "Shell/MyMessageBox.h"
#include "Shell/mainWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

using namespace RecorderProtocol;

namespace {
int g_forcedCloseWaitMs = 3000;
}

void DataManagerModule::setForcedCloseWait(int ms)
{
    g_forcedCloseWaitMs = ms;
}

void DataManagerModule::slot_initDeviceData()
{
    QStringList ports;
    const QMap<QString, DeviceEntry> entries = ui->deviceTreeView->getDeviceEntries();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it->isChecked())
            ports << it.key();
    }
    if (ports.isEmpty()) {
        showNotice(QObject::tr("select needed device to clean"), MyMessageBox::Information);
        return;
    }
    if (MyMessageBox::ask(this, QObject::tr("notice"), QObject::tr("are you sure to init the device?"),
                          MyMessageBox::Question)
        != MyMessageBox::Ok)
        return;
    for (int i = 0; i < ports.size(); ++i)
        startInitialise(ports[i], i == ports.size() - 1);
}

void DataManagerModule::startInitialise(const QString &portName, bool isShowDialog)
{
    const auto it = deviceMap.constFind(portName);
    if (it == deviceMap.constEnd())
        return;
    // Never while a command runs on the recorder: an erase during a fetch would lose its data.
    if (m_extraction.isBusy(portName) || it->isChecked()) {
        showNotice(QObject::tr("The recorder is busy; try again when its current task has ended."),
                   MyMessageBox::Warning);
        return;
    }
    // Ask how much it holds first, to warn before erasing data that was never extracted.
    m_extraction.setSizePurpose(portName, ExtractionTracker::SizePurpose::Initialise, isShowDialog);
    GetBrevikDataSizeSerialCmd(portName);
}

namespace {

// The service's time from its reply, in milliseconds since the epoch. False when the reply gives no
// time the clock may be set from: not a JSON object, or a status 200 whose "data" is not a whole
// number. Another status sets the clock from the computer's own clock.
bool serverTimeOf(const QString &reply, qint64 *ms)
{
    JsonReply json(reply);
    if (!json.root().isObject()) {
        qDebug() << "sync device time: the reply is not a JSON object";
        return false;
    }
    if (json.status() != 200) {
        *ms = QDateTime::currentMSecsSinceEpoch();
        return true;
    }
    const JsonValue data = json.data();
    if (!data.isInteger()) {
        qDebug() << "sync device time: \"data\" is not an integer";
        return false;
    }
    *ms = data.toInt64();
    return true;
}

} // namespace

void DataManagerModule::eraseAndSetClock(const QString &portName, bool afterFetch, bool showSuccess)
{
    // The time is asked first: a recorder is erased only with a time for its clock in hand, so that a
    // service that is down leaves the recorder as it was. After a whole fetch the recordings are
    // safe on disk and the erase goes ahead without a time; the user is told the clock was not set.
    ExtractionTracker::Erase erase;
    erase.afterFetch = afterFetch;
    erase.showSuccess = showSuccess;
    m_extraction.eraseStarted(portName, erase);
    sycnDeviceTime(portName, showSuccess);
}

void DataManagerModule::sycnDeviceTime(const QString &portName, bool isShowDialog)
{
    Q_UNUSED(isShowDialog)
    // The port counts as busy while the time is asked, and the wait is shown.
    m_extraction.commandStarted(portName);
    updateBusySign();
    QPointer<DataManagerModule> page(this);
    HttpClient(Api::ServerTime)
        .debug(true)
        .header(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + CurrentUser::getToken())
        .get(
            [page, portName](const QString &reply) {
                if (page)
                    page->serverTimeArrived(portName, true, reply);
            },
            [page, portName](const QString &) {
                qDebug() << "sync device time request net work failure";
                if (page)
                    page->serverTimeArrived(portName, false, QString());
            });
}

void DataManagerModule::serverTimeArrived(const QString &portName, bool answered, const QString &reply)
{
    m_extraction.commandEnded(portName);
    updateBusySign();
    if (!m_extraction.hasErase(portName))
        return;
    ExtractionTracker::Erase erase = m_extraction.erase(portName);
    qint64 ms = 0;
    if (answered && serverTimeOf(reply, &ms)) {
        erase.haveTime = true;
        erase.offsetMs = ms - QDateTime::currentMSecsSinceEpoch();
        m_extraction.eraseStarted(portName, erase);
    } else if (!erase.afterFetch) {
        m_extraction.eraseEnded(portName);
        showNotice(QObject::tr("The time could not be read from the service, so the recorder was not initialised and "
                               "still holds its data. Please try again later."),
                   MyMessageBox::Warning);
        return;
    }
    if (!deviceMap.contains(portName)) {     // unplugged meanwhile
        m_extraction.eraseEnded(portName);
        return;
    }
    sendCleanDeviceCmd(deviceMap.value(portName), erase.showSuccess);
}

void DataManagerModule::sendCleanDeviceCmd(const UsbDeviceInfo &info, bool isShowDialog)
{
    SerialPortThread *worker = newSerialCommand(info.getPortName(), Clean, commandFrame(Clean));
    worker->setFirstUniqureId(info.getExtractId());
    worker->setShowDialog(isShowDialog);
    connect(worker, &SerialPortThread::signal_sendCleanDeviceData, this, &DataManagerModule::slot_cleanDeviceData);
    worker->start();
}

void DataManagerModule::slot_cleanDeviceData(QString portName, bool isCleanSuccess, bool isShowDialog)
{
    Q_UNUSED(isShowDialog)
    if (isCleanSuccess) {
        buildSyncTimeFrame(portName);
        return;
    }
    eraseFailed(portName);
}

void DataManagerModule::eraseFailed(const QString &portName)
{
    const ExtractionTracker::Erase erase = m_extraction.erase(portName);
    m_extraction.eraseEnded(portName);
    if (erase.afterFetch)
        showNotice(QObject::tr("The recordings were saved, but the recorder did not confirm its erase. Please "
                               "initialise it before its next recording."),
                   MyMessageBox::Warning);
    else
        showNotice(QObject::tr("init device failure, please try later"), MyMessageBox::Warning);
}

void DataManagerModule::clockNotSet(const QString &portName)
{
    // Erased, but the clock keeps its old time: the next recording would carry wrong dates.
    m_extraction.eraseEnded(portName);
    showNotice(QObject::tr("The recorder was erased, but its clock could not be set. Please initialise it again "
                           "before its next recording."),
               MyMessageBox::Warning);
}

void DataManagerModule::buildSyncTimeFrame(const QString &portName)
{
    const ExtractionTracker::Erase erase = m_extraction.erase(portName);
    if (!erase.haveTime) {
        clockNotSet(portName);
        return;
    }
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() + erase.offsetMs;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const UsbDeviceInfo info = deviceMap.value(portName);
    const QByteArray frame = buildClockFrame(info.getData(), local);
    if (frame.isEmpty()) {
        qDebug() << "sync device time failure: no settings block for" << portName;
        clockNotSet(portName);
        return;
    }
    SerialPortThread *worker = newSerialCommand(portName, SetClock, frame);
    worker->setFirstUniqureId(info.getExtractId());
    worker->setShowDialog(erase.showSuccess);
    connect(worker, &SerialPortThread::signal_sendSyncDeviceDate, this, &DataManagerModule::slot_syncDeviceTime);
    worker->start();
}

void DataManagerModule::slot_syncDeviceTime(QString portName, bool isSyncSuccess, bool isShowDialog)
{
    if (!isSyncSuccess) {
        qDebug() << "sync device time failure";
        clockNotSet(portName);
        return;
    }
    m_extraction.eraseEnded(portName);
    if (isShowDialog)
        showNotice(QObject::tr("clean device data success"), MyMessageBox::Success);
}

void DataManagerModule::slot_disconnectExtractingDevice()
{
    qDebug() << Q_FUNC_INFO;
    AppState *state = CommonFun::getAppState();
    if (state)
        state->setExtractEnabled(false);     // every fetch loop stops at its next pass
    for (auto it = deviceMap.begin(); it != deviceMap.end(); ++it) {
        const QString port = it.key();
        if (m_extraction.isRunning(port) || it->isChecked()) {
            for (const QString &id : m_extraction.idsOf(port)) {
                EcgData ecg = recordOf(id);
                if (ecg.getUniqureId().isEmpty())
                    continue;
                ecg.setStatus(kStatusExtractFailed);
                UsersInfoDB::updateExtractData(ecg);
            }
            m_extraction.stop(port);
            it->setChecked(false);
        } else {
            EcgData ecg = recordOf(it->getExtractId());
            if (!ecg.getUniqureId().isEmpty() && ecg.getStatus() == kStatusUploading) {
                ecg.setStatus(kStatusUploadFailed);
                UsersInfoDB::updateExtractData(ecg);
            }
        }
    }
    // Fetches of recorders unplugged meanwhile are already failed; wait (bounded) for the worker
    // threads to close their ports and files before the program ends.
    QElapsedTimer wait;
    wait.start();
    while (SerialPortThread::runningCount() > 0 && wait.elapsed() < g_forcedCloseWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
    if (state) {
        state->setExtracting(false);
        state->setUploading(false);
    }
    mainWindow::quitIfIdle();
}
