// Recorder detection, extraction, initialisation and clock setting.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "Shell/mainWindow.h"

#include <QDebug>

void DataManagerModule::registerUsbNotify()
{
}

void DataManagerModule::enumerateRecorderPorts(bool removal)
{
    Q_UNUSED(removal)
}

void DataManagerModule::addDevice(const UsbDeviceInfo &info)
{
    Q_UNUSED(info)
}

void DataManagerModule::sendReadSettingCmd(const QString &portName)
{
    Q_UNUSED(portName)
}

int DataManagerModule::GetBrevikDataSizeSerialCmd(const QString &portName)
{
    Q_UNUSED(portName)
    return 0;
}

void DataManagerModule::sendCleanDeviceCmd(const UsbDeviceInfo &info, bool isShowDialog)
{
    Q_UNUSED(info)
    Q_UNUSED(isShowDialog)
}

void DataManagerModule::sycnDeviceTime(const QString &portName, bool isShowDialog)
{
    Q_UNUSED(portName)
    Q_UNUSED(isShowDialog)
}

void DataManagerModule::buildSyncTimeFrame(const QString &reply, const QString &portName, bool isShowDialog)
{
    Q_UNUSED(reply)
    Q_UNUSED(portName)
    Q_UNUSED(isShowDialog)
}

bool DataManagerModule::isAnyDeviceExtracting() const
{
    return false;
}

void DataManagerModule::slot_extractUSBDevice(QString portName, QString deviceType)
{
    Q_UNUSED(portName)
    Q_UNUSED(deviceType)
}

void DataManagerModule::slot_extractDeviceData()
{
}

void DataManagerModule::slot_initDeviceData()
{
}

void DataManagerModule::readBrevikReturnData(QByteArray responseData, QString portName, int type)
{
    Q_UNUSED(responseData)
    Q_UNUSED(portName)
    Q_UNUSED(type)
}

void DataManagerModule::slot_receiveStartAndEndDate(bool isEnd, QString portName, QVariant info, bool isStartTime,
                                                    bool isMultiData, QString uniqureId, QString firstDataUniqureId)
{
    Q_UNUSED(isEnd)
    Q_UNUSED(portName)
    Q_UNUSED(info)
    Q_UNUSED(isStartTime)
    Q_UNUSED(isMultiData)
    Q_UNUSED(uniqureId)
    Q_UNUSED(firstDataUniqureId)
}

void DataManagerModule::slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist,
                                                bool isReadComplete)
{
    Q_UNUSED(portName)
    Q_UNUSED(uniqureId)
    Q_UNUSED(dirNotExist)
    Q_UNUSED(isReadComplete)
}

void DataManagerModule::slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist)
{
    slot_receiveHappenError(portName, uniqureId, dirNotExist, false);
}

void DataManagerModule::slot_updateFetchProgress(QString portName, QStringList idList, int readySize,
                                                 QString firstDataUniqureId)
{
    Q_UNUSED(portName)
    Q_UNUSED(idList)
    Q_UNUSED(readySize)
    Q_UNUSED(firstDataUniqureId)
}

void DataManagerModule::slot_getDeviceDatacount(int size, QString portName, qint64 timestamp)
{
    Q_UNUSED(size)
    Q_UNUSED(portName)
    Q_UNUSED(timestamp)
}

void DataManagerModule::slot_cleanDeviceData(QString portName, bool isCleanSuccess, bool isShowDialog)
{
    Q_UNUSED(portName)
    Q_UNUSED(isCleanSuccess)
    Q_UNUSED(isShowDialog)
}

void DataManagerModule::slot_syncDeviceTime(QString portName, bool isSyncSuccess, bool isShowDialog)
{
    Q_UNUSED(portName)
    Q_UNUSED(isSyncSuccess)
    Q_UNUSED(isShowDialog)
}

void DataManagerModule::slot_openDeviceFailure(QString portName, int commandType, QString opeType)
{
    Q_UNUSED(portName)
    Q_UNUSED(commandType)
    Q_UNUSED(opeType)
}

void DataManagerModule::slot_disconnectExtractingDevice()
{
    qDebug() << Q_FUNC_INFO;
    if (AppState *state = CommonFun::getAppState()) {
        // The recorder thread tests this flag on every pass of its read loop and stops.
        state->setExtractEnabled(false);
        state->setExtracting(false);
        state->setUploading(false);
    }
    mainWindow::quitIfIdle();
}
