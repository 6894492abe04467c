#include "ReportManagerModule/ReportDownloadBook.h"

#include <QPair>

QString ReportDownloadBook::failureLog(int code)
{
    switch (code) {
    case 402:
        return QStringLiteral("report download failed: no permissions");
    case -1:
        return QStringLiteral("report download failed: write error,out of me");
    case 0:
        return QStringLiteral("report download failed: Unzip error");
    case 500:
        return QStringLiteral("report download failed: http error,status = 500");
    default:
        return QString();
    }
}

void ReportDownloadBook::startSingle(const QString &dataId)
{
    m_spinning.append(dataId);
    ++m_inFlight;
}

ReportDownloadBook::Outcome ReportDownloadBook::finishSingle(const QString &dataId, bool ok, int code)
{
    Outcome out;
    if (m_inFlight > 0)
        --m_inFlight;
    m_spinning.removeOne(dataId);
    if (ok) {
        out.refreshRow = true;
        return out;
    }
    out.logLine = failureLog(code);
    out.message = code == 402 ? PermissionMessage : code == -1 ? DiskFullNotice : FailedMessage;
    // The row's own button comes back even while another request of the same id runs: the row
    // shows one download at a time, and the user may try again.
    out.stopSpinners.append(dataId);
    return out;
}

bool ReportDownloadBook::startBatch(const QList<QPair<QString, QString>> &entries)
{
    if (batchRunning() || entries.isEmpty())
        return false;
    m_batchErrorShown = false;
    m_batchFailed = false;
    for (const auto &e : entries) {
        m_queueIds.append(e.first);
        m_queueNames.append(e.second);
        m_spinning.append(e.first);
        m_batchSpinning.append(e.first);
    }
    return true;
}

QPair<QString, QString> ReportDownloadBook::takeQueued()
{
    if (m_queueIds.isEmpty())
        return {};
    const QPair<QString, QString> next(m_queueIds.takeFirst(), m_queueNames.takeFirst());
    m_batchPending.append(next.first);
    ++m_inFlight;
    return next;
}

ReportDownloadBook::Outcome ReportDownloadBook::finishBatch(const QString &dataId, bool ok, int code)
{
    Outcome out;
    if (!m_batchPending.removeOne(dataId))
        return out;   // not a request of this batch (an answer after the close was confirmed)
    if (m_inFlight > 0)
        --m_inFlight;
    const bool spinning = m_batchSpinning.removeOne(dataId);
    if (spinning)
        m_spinning.removeOne(dataId);

    if (ok) {
        out.refreshRow = true;
    } else {
        out.logLine = failureLog(code);
        if (spinning)
            out.stopSpinners.append(dataId);
        if (code != 402 && code != -1)
            m_batchFailed = true;
        if ((code == 402 || code == -1) && !m_batchErrorShown) {
            m_batchErrorShown = true;
            out.message = code == 402 ? PermissionMessage : DiskFullNotice;
            // The batch ends for the user: its spinners stop (those of single downloads go on);
            // its remaining requests still go out and are counted off as they answer.
            for (const QString &id : qAsConst(m_batchSpinning)) {
                m_spinning.removeOne(id);
                out.stopSpinners.append(id);
            }
            m_batchSpinning.clear();
        }
    }
    if (!batchRunning()) {
        // Any other failure is told once, when the batch's last answer is in, unless the batch
        // already had its message.
        if (m_batchFailed && !m_batchErrorShown)
            out.message = FailedMessage;
        m_batchErrorShown = false;
        m_batchFailed = false;
    }
    return out;
}

void ReportDownloadBook::abandon()
{
    m_spinning.clear();
    m_queueIds.clear();
    m_queueNames.clear();
    m_batchPending.clear();
    m_batchSpinning.clear();
    m_batchErrorShown = false;
    m_batchFailed = false;
    m_inFlight = 0;
}
