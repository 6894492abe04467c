#ifndef HTTPREPORTLIST_H
#define HTTPREPORTLIST_H

#include <QList>
#include <QObject>
#include <QString>

class QThread;

#include "DB/ReportData.h"

// Client of the report resources: the paged report list, the child accounts, the sleep-log
// questionnaire, and the download of a recording's report archive with its unpacking into the
// report folder. Create one without a parent per request, connect the signal you need, call one
// operation; it answers exactly once and then deletes itself (deferred). The child-account query
// answers with signal_queryChilderFinish on success and signal_queryChilderFailed otherwise.
//
// Only a reply whose "status" is 200 is a success; a refused sleep-log save answers false.
//
// downloadReport answers once with signal_downloadFinish(ok, code, dataId, folder):
//   (true, 0)   unpacked; folder is the recording's report folder, report folder + "/" + dataId + "/"
//   (false, 0)  the archive could not be written (enough disk space), is not a zip archive, holds
//               an entry that is refused or cannot be written, or the server's dataId cannot be
//               used as a folder name; nothing of it is left behind
//   (false, -1) not enough disk space: the download or the unpacking stopped because the report
//               folder's disk would keep less than 200 MB, or a write failed while it kept less
//   (false, 402) the server refused with status 402 (no download permission)
//   (false, 500) the request failed otherwise: time-out, a body longer than its announced length,
//               or one that announces or brings more than maxArchiveBytes() (refused before
//               anything is written when announced)
// On failure folder is the third argument given to downloadReport, unchanged.
class HttpReportList : public QObject
{
    Q_OBJECT
public:
    explicit HttpReportList(QObject *parent = nullptr);
    ~HttpReportList() override;

    // An empty account lists the signed-in account's reports with those of its child accounts.
    void queryReport(int pageSize, int pageNum, QString patientName, QString testStartTime, QString accountName);
    void queryChilder();
    void seachSleepLog(QString dataId);
    void updateSleepLog(SleepLogData sleepLog);
    // str: the report names the server is to pack, passed on unchanged.
    void downloadReport(QString str, QString dataId, QString unCompressPath);

    // The largest report archive a download takes (a few hundred megabytes); setting 0 restores it.
    static qint64 maxArchiveBytes();
    static void setMaxArchiveBytes(qint64 bytes);

signals:
    void signal_qureryReportFinish(bool bSuccess, int nCurtPage, int nTotlePage, QList<ReportData> List,
                                   QString strPatientName);
    void signal_downloadFinish(bool bSuccess, int status, QString strReportId, QString strunCompressPath);
    void signal_seachSleepLogFinish(bool bIsSucess, SleepLogData sleepLogData);
    void signal_updateSleepLogFinish(bool bIsSucess);
    void signal_queryChilderFinish(QList<QString> childerList);
    void signal_queryChilderFailed();

private:
    void finishDownload(bool ok, int status, const QString &dataId, const QString &folder);
    void unpackInBackground(const QString &zipPath, const QString &dataId, const QString &unCompressPath);

    int m_page = 0;
    QThread *m_unpackThread = nullptr;
};

#endif // HTTPREPORTLIST_H
