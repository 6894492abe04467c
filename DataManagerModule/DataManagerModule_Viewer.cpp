// The ECG viewer window of the recording page.
#include "DataManagerModule/DataManagerModule.h"

#include "DataManagerModule/Viewer/NewECGViewer.h"

void DataManagerModule::slot_showECGWidget(QString strUniqureId)
{
    if (!m_ecgViewer) {
        // A window of its own, kept for the page's life; it goes with the page.
        m_ecgViewer = new NewECGViewer;
        m_ecgViewer->setRecordingsInWork(&m_inWork);
        connect(m_ecgViewer, &NewECGViewer::signal_freshNNFilePath, this, &DataManagerModule::slot_freshNNFilePath);
        connect(m_ecgViewer, &NewECGViewer::signal_againUpload, this, &DataManagerModule::slot_againUpload);
        NewECGViewer *viewer = m_ecgViewer;
        connect(this, &QObject::destroyed, viewer, [viewer]() { delete viewer; });
    }
    const EcgData record = ecgDataMap.value(strUniqureId);
    // The same recording opened again keeps its view.
    if (record.getUniqureId().isEmpty() || m_ecgViewer->uniqueId() != record.getUniqureId())
        m_ecgViewer->setEcgData(record);
    m_ecgViewer->activateWindow();
    m_ecgViewer->show();
}

void DataManagerModule::closeEcgViewer()
{
    // On an account switch the next account must never see the previous account's patient.
    if (m_ecgViewer)
        m_ecgViewer->resetViewer();
}
