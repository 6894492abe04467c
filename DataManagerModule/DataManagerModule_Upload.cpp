// Upload for analysis, the patient of a recording and its analysis times.
#include "DataManagerModule/DataManagerModule.h"

void DataManagerModule::slot_showDateTimeEditWidget(QString strUniqureId, QString strStartDateTime,
                                                    QString strEndDateTime, bool bStartTM)
{
    Q_UNUSED(strUniqureId)
    Q_UNUSED(strStartDateTime)
    Q_UNUSED(strEndDateTime)
    Q_UNUSED(bStartTM)
}

void DataManagerModule::slot_updateAnalysisTime(QString strUniqureId, QString strNewTime, bool bStartTM)
{
    Q_UNUSED(strUniqureId)
    Q_UNUSED(strNewTime)
    Q_UNUSED(bStartTM)
}

void DataManagerModule::slot_showPatientListWidget(QString uniqureId)
{
    Q_UNUSED(uniqureId)
}

void DataManagerModule::slot_uploadEcgAnalysis(QString strDevId)
{
    Q_UNUSED(strDevId)
}

void DataManagerModule::slot_uploadAnalysis()
{
}

void DataManagerModule::slot_updateUploadEcgState(QString uniqureId, int status)
{
    Q_UNUSED(uniqureId)
    Q_UNUSED(status)
}

void DataManagerModule::slot_receiveNNFile(EcgData ecg)
{
    Q_UNUSED(ecg)
}

void DataManagerModule::slot_generateNNFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate)
{
    Q_UNUSED(strUniquedId)
    Q_UNUSED(strFileName)
    Q_UNUSED(nCode)
    Q_UNUSED(lEffRate)
}

void DataManagerModule::slot_againUpload(QString strUniqureId, QString strNNFilePath)
{
    Q_UNUSED(strUniqureId)
    Q_UNUSED(strNNFilePath)
}

void DataManagerModule::uploadAnalysisEcg(EcgData ecg)
{
    Q_UNUSED(ecg)
}

void DataManagerModule::uploadAnalysisMultiEcg(QList<EcgData> ecgList)
{
    Q_UNUSED(ecgList)
}

void DataManagerModule::reUploadAnalysisEcg(EcgData ecg)
{
    Q_UNUSED(ecg)
}
