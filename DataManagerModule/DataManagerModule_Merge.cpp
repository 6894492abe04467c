// Merging recordings, adding a local NN-interval file and uploading a local zip.
#include "DataManagerModule/DataManagerModule.h"

void DataManagerModule::slot_combineDeviceData()
{
}

void DataManagerModule::combineDatas(QList<EcgData> ecgList)
{
    Q_UNUSED(ecgList)
}

void DataManagerModule::slot_updateCombineStates(QStringList keyList, bool isSuccess)
{
    Q_UNUSED(keyList)
    Q_UNUSED(isSuccess)
}

void DataManagerModule::insertCombineDatas(QList<EcgData> ecgList)
{
    Q_UNUSED(ecgList)
}

void DataManagerModule::slot_addLocalNN()
{
}

void DataManagerModule::slot_addLocalNNToListView(EcgData ecg)
{
    Q_UNUSED(ecg)
}

void DataManagerModule::slot_freshNNFilePath(QString strUniqureId, QString strNNFilePath)
{
    Q_UNUSED(strUniqureId)
    Q_UNUSED(strNNFilePath)
}

void DataManagerModule::slot_addLocalZip()
{
}
