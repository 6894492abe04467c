#ifndef REPORTDOWNLOADBOOK_H
#define REPORTDOWNLOADBOOK_H

#include <QList>
#include <QString>

// The report page's download bookkeeping, without widgets or requests: which recordings show a
// download under way, which batch requests are still to be sent or answered, what each answer
// means for the user, and whether the program counts as downloading.
//
// Every request the page sends is entered once (startSingle, or a batch entry when it is taken
// for sending) and left once by its answer, so
// - the downloading flag is true exactly while a sent request has not been answered;
// - the batch button comes back only when the batch has nothing left to send or to hear;
// - a permission or disk-space failure of a batch stops the batch's spinners (not those of single
//   downloads) and shows one message for the whole batch;
// - any other failure of a batch (server error, dropped connection, time-out, unusable archive) is
//   told once, with the batch's last answer, unless the batch already showed its message.
class ReportDownloadBook
{
public:
    // What the page should show after an answer.
    enum Message {
        NoMessage,
        PermissionMessage,   // "Insufficient download permissions"
        DiskFullNotice,      // the disk-space notice
        FailedMessage        // "downloadFailed"
    };

    struct Outcome
    {
        Message message = NoMessage;
        QString logLine;             // debug line for the failure, empty when none
        QList<QString> stopSpinners; // rows whose spinner goes and whose download button comes back
        bool refreshRow = false;     // success: the row shows what is now on disk
    };

    // ---- single downloads ----
    void startSingle(const QString &dataId);
    Outcome finishSingle(const QString &dataId, bool ok, int code);

    // ---- batch downloads ----
    // Queues one request per entry (dataId, report names) and shows their spinners. False, with
    // nothing changed, when a batch is still running or there is nothing to queue.
    bool startBatch(const QList<QPair<QString, QString>> &entries);
    bool hasQueued() const { return !m_queueIds.isEmpty(); }
    // The next request to send; it counts as under way from now on.
    QPair<QString, QString> takeQueued();
    Outcome finishBatch(const QString &dataId, bool ok, int code);

    // ---- state ----
    bool isSpinning(const QString &dataId) const { return m_spinning.contains(dataId); }
    QList<QString> spinningIds() const { return m_spinning; }
    bool batchRunning() const { return !m_queueIds.isEmpty() || !m_batchPending.isEmpty(); }
    bool batchButtonEnabled() const { return !batchRunning(); }
    bool downloading() const { return m_inFlight > 0; }
    // The user confirmed closing: everything is forgotten and nothing counts as downloading.
    void abandon();

private:
    static QString failureLog(int code);

    QList<QString> m_spinning;      // ids with a spinner, one entry per request of that id
    QList<QString> m_queueIds;      // batch requests not sent yet
    QList<QString> m_queueNames;
    QList<QString> m_batchPending;  // batch requests sent and not answered
    QList<QString> m_batchSpinning; // batch ids whose spinner still runs
    bool m_batchErrorShown = false;
    bool m_batchFailed = false;     // a batch request failed without a message of its own
    int m_inFlight = 0;             // requests sent and not answered, single and batch
};

#endif // REPORTDOWNLOADBOOK_H
