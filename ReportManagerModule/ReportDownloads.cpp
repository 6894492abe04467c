// The report page's downloads: the batch of the selected rows and the single row's download.
// What each answer means is decided by ReportDownloadBook; here it is shown.

#include "ReportManagerModule/CReportManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "NetWork/HttpReportList.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/ReportManagerModuleForm.h"
#include "ReportManagerModule/ReportRowRules.h"
#include "Shell/MyMessageBox.h"
#include "Shell/OutOfMemory.h"
#include "Shell/mainWindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QPushButton>
#include <QTimer>

namespace {

void showDownloadBox(QWidget *parent, const QString &text)
{
    MyMessageBox::inform(parent, QObject::tr("downloadReport"), text, MyMessageBox::Warning);
}

void showMessageOf(QWidget *parent, ReportDownloadBook::Message message)
{
    switch (message) {
    case ReportDownloadBook::NoMessage:
        break;
    case ReportDownloadBook::PermissionMessage:
        showDownloadBox(parent, QObject::tr("Insufficient download permissions"));
        break;
    case ReportDownloadBook::FailedMessage:
        showDownloadBox(parent, QObject::tr("downloadFailed"));
        break;
    case ReportDownloadBook::DiskFullNotice: {
        OutOfMemory notice;
        notice.showNotice();
        break;
    }
    }
}

} // namespace

void CReportManagerModule::updateDownloadState()
{
    if (AppState *state = CommonFun::getAppState())
        state->setDownloading(m_downloads.downloading());
    const bool enabled = m_downloads.batchButtonEnabled();
    ui->downloadBtn->setEnabled(enabled);
    ui->downloadBtn->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CReportManagerModule::slot_downloadBtnClicked()
{
    if (!m_downloads.batchButtonEnabled())
        return;
    int selected = 0;
    QList<QPair<QString, QString>> entries;
    for (int i = 0; i < rowCount(); ++i) {
        CReportDataItem *r = row(i);
        if (!r || !r->reportData().isChecked())
            continue;
        ++selected;
        QList<ReportRowRules::KindEntry> kinds;
        QStringList names;
        for (int kind = 0; kind < ReportRowRules::kKindCount; ++kind) {
            ReportRowRules::KindEntry e;
            e.available = r->kindEnabled(kind);
            kinds << e;
            names << ReportRowRules::serverReportName(r->reportData(), kind);
        }
        const QString batch = ReportRowRules::batchNames(kinds, names);
        if (!batch.isEmpty())
            entries.append({r->reportData().getDataId(), batch});
    }

    if (entries.isEmpty()) {
        updateDownloadState();
        showDownloadBox(this, selected > 0 ? QObject::tr("ReportDownloaded")
                                           : QObject::tr("Please select download report"));
        return;
    }
    m_downloads.startBatch(entries);
    for (const auto &e : qAsConst(entries))
        if (CReportDataItem *r = rowOf(e.first))
            r->setDownloading(true);
    sendBatchRequest();
    if (m_downloads.hasQueued()) {
        m_batchTimer->stop();
        m_batchTimer->start(10);
    }
}

void CReportManagerModule::sendBatchRequest()
{
    const QPair<QString, QString> next = m_downloads.takeQueued();
    if (next.first.isEmpty() && next.second.isEmpty())
        return;
    auto *request = new HttpReportList;
    connect(request, &HttpReportList::signal_downloadFinish, this, &CReportManagerModule::slot_downloadFinish);
    request->downloadReport(next.second, next.first, QString());
    updateDownloadState();
}

void CReportManagerModule::slot_batchDownloadTimerOut()
{
    m_batchTimer->stop();
    if (!m_downloads.hasQueued())
        return;
    sendBatchRequest();
    if (m_downloads.hasQueued())
        m_batchTimer->start(10);
}

void CReportManagerModule::applyDownloadOutcome(const QString &dataId, const QString &folder,
                                                const ReportDownloadBook::Outcome &out)
{
    if (!out.logLine.isEmpty())
        qDebug().noquote() << out.logLine;
    if (out.refreshRow) {
        if (CReportDataItem *r = rowOf(dataId)) {
            r->refreshDownloadState(folder);
            r->setDownloading(m_downloads.isSpinning(dataId));
        }
    }
    for (const QString &id : out.stopSpinners)
        if (CReportDataItem *r = rowOf(id))
            r->setDownloading(m_downloads.isSpinning(id));
    updateDownloadState();
}

void CReportManagerModule::slot_downloadFinish(bool ok, int code, QString dataId, QString folder)
{
    const ReportDownloadBook::Outcome out = m_downloads.finishBatch(dataId, ok, code);
    if (!m_downloads.hasQueued())
        m_batchTimer->stop();
    applyDownloadOutcome(dataId, folder, out);
    // Last: the box waits for the user while later answers go on being handled.
    showMessageOf(this, out.message);
}

void CReportManagerModule::slot_itemDownloadClicked(QString dataId, QString names, QString context)
{
    m_downloads.startSingle(dataId);
    updateDownloadState();
    auto *request = new HttpReportList;
    connect(request, &HttpReportList::signal_downloadFinish, this, &CReportManagerModule::slot_itemDownloadFinish);
    request->downloadReport(names, dataId, context);
}

void CReportManagerModule::slot_itemDownloadFinish(bool ok, int code, QString dataId, QString folder)
{
    const ReportDownloadBook::Outcome out = m_downloads.finishSingle(dataId, ok, code);
    applyDownloadOutcome(dataId, folder, out);
    showMessageOf(this, out.message);
}

void CReportManagerModule::slot_forceCloseApp()
{
    qDebug() << Q_FUNC_INFO;
    m_batchTimer->stop();
    m_downloads.abandon();
    if (AppState *state = CommonFun::getAppState())
        state->setDownloading(false);
    mainWindow::quitIfIdle();
}
