// The ECG viewer window of the recording page.
#include "DataManagerModule/DataManagerModule.h"

void DataManagerModule::slot_showECGWidget(QString strUniqureId)
{
    Q_UNUSED(strUniqureId)
}

void DataManagerModule::closeEcgViewer()
{
    // The page has no ECG viewer open.
}
