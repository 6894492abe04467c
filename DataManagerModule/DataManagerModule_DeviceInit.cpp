// Recorder initialisation (erase, then clock from the server's time) and the forced close while a
// fetch runs.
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
    if (isCleanSuccess) {
        sycnDeviceTime(portName, isShowDialog);
        return;
    }
    showNotice(QObject::tr("init device failure, please try later"), MyMessageBox::Warning);
}

void DataManagerModule::sycnDeviceTime(const QString &portName, bool isShowDialog)
{
    QPointer<DataManagerModule> page(this);
    HttpClient(Api::ServerTime)
        .debug(true)
        .header(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + CurrentUser::getToken())
        .get(
            [page, portName, isShowDialog](const QString &reply) {
                if (page)
                    page->buildSyncTimeFrame(reply, portName, isShowDialog);
            },
            [page, isShowDialog](const QString &) {
                qDebug() << "sync device time request net work failure";
                if (page)
                    page->clockNotSet(isShowDialog);
            });
}

void DataManagerModule::clockNotSet(bool isShowDialog)
{
    // The recorder is erased but its clock is not set: a user who pressed Initialise is told, as
    // when the recorder refuses the clock.
    if (isShowDialog)
        showNotice(QObject::tr("init device failure, please try later"), MyMessageBox::Warning);
}

void DataManagerModule::buildSyncTimeFrame(const QString &reply, const QString &portName, bool isShowDialog)
{
    JsonReply json(reply);
    if (!json.root().isObject()) {
        qDebug() << "sync device time: the reply is not JSON";
        clockNotSet(isShowDialog);
        return;
    }
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (json.status() == 200) {
        const JsonValue data = json.data();
        if (!data.isInteger()) {
            // A time that is not a whole number of milliseconds is not used for the clock.
            qDebug() << "sync device time: \"data\" is not an integer";
            clockNotSet(isShowDialog);
            return;
        }
        ms = data.toInt64();
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const UsbDeviceInfo info = deviceMap.value(portName);
    const QByteArray frame = buildClockFrame(info.getData(), local);
    if (frame.isEmpty()) {
        qDebug() << "sync device time failure: no settings block for" << portName;
        clockNotSet(isShowDialog);
        return;
    }
    SerialPortThread *worker = newSerialCommand(portName, SetClock, frame);
    worker->setFirstUniqureId(info.getExtractId());
    worker->setShowDialog(isShowDialog);
    connect(worker, &SerialPortThread::signal_sendSyncDeviceDate, this, &DataManagerModule::slot_syncDeviceTime);
    worker->start();
}

void DataManagerModule::slot_syncDeviceTime(QString portName, bool isSyncSuccess, bool isShowDialog)
{
    Q_UNUSED(portName)
    if (!isSyncSuccess) {
        qDebug() << "sync device time failure";
        if (isShowDialog)
            showNotice(QObject::tr("init device failure, please try later"), MyMessageBox::Warning);
        return;
    }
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
