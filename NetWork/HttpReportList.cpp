/*
 * Serves the report pages: paged report lists, child accounts, reading and saving a recording's
 * sleep log, and downloading a recording's report archive. Each query builds a form request with
 * the bearer token and hands it to postAndFinish, with a reply handler and a failure handler that
 * emit the matching signal. A download streams to <reportFolder>/<dataId>.zip under a size cap and
 * a free-space reserve. It is then unpacked into <reportFolder>/<dataId>/ on a worker thread,
 * after which the archive is removed. The outcome is reported through finishDownload, which emits
 * signal_downloadFinish and schedules the object's deletion.
 */
#include "NetWork/HttpReportList.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/ReportArchive.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace RequestSupport;

namespace {
// The free megabytes the report folder's disk keeps for the rest of the program (recordings are
// copied to it): a download or an unpacking that would leave less stops and says the disk is full.
const qint64 kMinFreeMb = 200;
// The five report kinds of one recording are PDFs of a few megabytes each: an archive larger than
// this is no report archive.
const qint64 kDefaultMaxArchiveBytes = 256LL * 1024 * 1024;
// Shared by every HttpReportList. setMaxArchiveBytes changes it, and each download reads it when
// its request is built, so a change affects only later downloads.
qint64 g_maxArchiveBytes = kDefaultMaxArchiveBytes;

// isRecord is true for any nonzero value, unlike the analysis history, which requires exactly 1.
// computeAnalysisPeriod runs only after every other field has been set.
ReportData reportOf(const JsonValue &item)
{
    ReportData r;
    r.setDataId(text(item, "dataId"));
    r.setDataName(text(item, "dataName"));
    r.setAccountName(text(item, "accountName"));
    r.setPatientName(text(item, "patientName"));
    r.setPatientId(text(item, "patientId"));
    r.setTestStartTime(text(item, "testStartTime"));
    r.setTestEndTime(text(item, "testEndTime"));
    r.setUploadTime(ReportData::uploadDate(text(item, "uploadTime")));
    r.setAnalysisStartTime(text(item, "analysisStartTime"));
    r.setAnalysisEndTime(text(item, "analysisEndTime"));
    r.setDataStatus(text(item, "dataStatus"));
    r.setDataDq(integer(item, "dataDq"));
    r.setIsRecord(integer(item, "isRecord") != 0);
    r.computeAnalysisPeriod();

    const JsonValue names = item["reportNamelist"];
    QStringList items;
    // The isArray test in the loop condition stops the loop at once when reportNamelist is not an
    // array. Entries that are not text are skipped, so ["a", 3, "b"] gives ["a", "b"].
    for (int i = 0; i < names.size() && names.isArray(); ++i) {
        const JsonValue name = names.at(i);
        if (name.isString())
            items.append(name.toString());
    }
    r.applyReportNameList(items);
    return r;
}

SleepLogData sleepLogOf(const JsonValue &data)
{
    SleepLogData log;
    log.setDataId(text(data, "dataId"));
    log.setVisitTime(text(data, "visitTime"));
    log.setVisitReason(text(data, "visitReason"));
    log.setAdvice(text(data, "advice"));
    log.setDiseaseType(text(data, "diseaseType"));
    log.setDiseaseHistory(text(data, "diseaseHistory"));
    log.setDrugTime(text(data, "drugTime"));
    log.setDrugType(text(data, "drugType"));
    // Both drug-history fields are sent under the one key "drugHistory"; the reply carries that
    // key once, so both fields take its value.
    log.setDrugHistory(text(data, "drugHistory"));
    log.setDrugHistory2(text(data, "drugHistory"));
    log.setInstOption(text(data, "instOption"));
    log.setInstComfort(text(data, "instComfort"));
    log.setSleepDisturbance(text(data, "sleepDisturbance"));
    log.setSleepAllNight(text(data, "sleepAllNight"));
    log.setGoToSleep(text(data, "goToSleep"));
    log.setDream(text(data, "dream"));
    log.setWake(text(data, "wake"));
    log.setIdea(text(data, "idea"));

    PatientSummary patient;
    patient.setPatientName(text(data, "patientName"));
    // patientSex arrives as text. Only the exact word "true" gives 1; anything else, including
    // "True" or an empty value, gives 0.
    patient.setPatientSex(text(data, "patientSex") == QLatin1String("true") ? 1 : 0);
    patient.setDob(text(data, "dob"));
    patient.setHeight(static_cast<float>(number(data, "height")));
    patient.setWeight(static_cast<float>(number(data, "weight")));
    patient.setOccupation(text(data, "occupation"));
    log.setPatient(patient);
    return log;
}
} // namespace

HttpReportList::HttpReportList(QObject *parent) : QObject(parent)
{
    // These types are registered so that report data, sleep logs and text lists can be carried by
    // queued signal connections, which copy their arguments.
    qRegisterMetaType<ReportData>("ReportData");
    qRegisterMetaType<QList<ReportData>>("QList<ReportData>");
    qRegisterMetaType<SleepLogData>("SleepLogData");
    qRegisterMetaType<QList<QString>>("QList<QString>");
}

void HttpReportList::queryReport(int pageSize, int pageNum, QString patientName, QString testStartTime,
                                 QString accountName)
{
    m_page = pageNum;
    // An empty accountName is replaced by the signed-in account and needChild becomes "1". When an
    // account is given, it is sent as it is with needChild "0".
    QString needChild = QStringLiteral("0");
    if (accountName.isEmpty()) {
        accountName = CurrentUser::getAccount();
        needChild = QStringLiteral("1");
    }
    // "2": the parent state is not known yet.
    const QString isParent = glo_isParent == QLatin1String("2") ? QStringLiteral("0") : glo_isParent;

    postAndFinish(
        HttpClient(Api::ReportListWithChildren.url())
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), accountName)
            .param(QStringLiteral("patientName"), patientName)
            .param(QStringLiteral("pageSize"), QString::number(pageSize))
            .param(QStringLiteral("pageNum"), QString::number(pageNum))
            .param(QStringLiteral("testStartTime"), testStartTime)
            .param(QStringLiteral("needChild"), needChild)
            .param(QStringLiteral("isParent"), isParent),
        this, QStringLiteral("report list"),
        [this, pageNum, patientName](const QString &body) {
            JsonReply reply(body);
            // As in the history query, entries are mapped before the status check. A refused reply
            // drops them, but pageNum and patientName are still echoed so the caller can match the
            // answer to the search it made.
            const JsonValue data = reply.object(reply.root(), "data");
            const int pages = reply.integer(data, "pages");
            const JsonValue list = reply.array(data, "list");
            QList<ReportData> reports;
            for (int i = 0; i < list.size(); ++i)
                reports.append(reportOf(reply.object(list.at(i))));
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "report list refused:" << reply.error();
                emit signal_qureryReportFinish(false, pageNum, 0, {}, patientName);
            } else {
                emit signal_qureryReportFinish(true, pageNum, pages, reports, patientName);
            }
        },
        [this, pageNum, patientName](const QString &) {
            emit signal_qureryReportFinish(false, pageNum, 0, {}, patientName);
        });
}

void HttpReportList::queryChilder()
{
    postAndFinish(
        HttpClient(Api::AccountChildren.url())
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), CurrentUser::getAccount()),
        this, QStringLiteral("child accounts"),
        [this](const QString &body) {
            JsonReply reply(body);
            const JsonValue data = reply.array(reply.root(), "data");
            QList<QString> children;
            // Each element contributes its accountName, in the order the server lists them.
            for (int i = 0; i < data.size(); ++i)
                children.append(reply.text(reply.object(data.at(i)), "accountName"));
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (reply.isValid()) {
                emit signal_queryChilderFinish(children);
            } else {
                qDebug().noquote() << "child accounts refused:" << reply.error();
                emit signal_queryChilderFailed();
            }
        },
        [this](const QString &) { emit signal_queryChilderFailed(); });
}

void HttpReportList::seachSleepLog(QString dataId)
{
    postAndFinish(
        HttpClient(Api::SleepLog.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("dataId"), dataId),
        this, QStringLiteral("sleep log"),
        [this](const QString &body) {
            JsonReply reply(body);
            const JsonValue data = reply.data();
            SleepLogData log;
            // An object is mapped into the log. A null value or an empty string still counts as
            // success and yields an empty SleepLogData. Any other kind of "data" turns the reply
            // into an error that names that kind.
            if (data.isObject())
                log = sleepLogOf(data);
            else if (!data.isNull() && !(data.isString() && data.toString().isEmpty()))
                reply.setError(QStringLiteral("sleep log \"data\" is ") + data.typeName());
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "sleep log refused:" << reply.error();
                emit signal_seachSleepLogFinish(false, SleepLogData());
            } else {
                emit signal_seachSleepLogFinish(true, log);
            }
        },
        [this](const QString &) { emit signal_seachSleepLogFinish(false, SleepLogData()); });
}

void HttpReportList::updateSleepLog(SleepLogData sleepLog)
{
    postAndFinish(
        HttpClient(Api::SleepLogUpdate.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("advice"), sleepLog.getAdvice())
            .param(QStringLiteral("dataId"), sleepLog.getDataId())
            .param(QStringLiteral("drugHistory"), sleepLog.getDrugHistory())
            .param(QStringLiteral("visitReason"), sleepLog.getVisitReason())
            .param(QStringLiteral("patientId"), sleepLog.getPatientId())
            .param(QStringLiteral("visitTime"), sleepLog.getVisitTime())
            .param(QStringLiteral("flag"), sleepLog.getFlag())
            .param(QStringLiteral("diseaseType"), sleepLog.getDiseaseType())
            .param(QStringLiteral("diseaseHistory"), sleepLog.getDiseaseHistory())
            .param(QStringLiteral("drugTime"), sleepLog.getDrugTime())
            .param(QStringLiteral("drugType"), sleepLog.getDrugType())
            .param(QStringLiteral("drugHistory"), sleepLog.getDrugHistory2())
            .param(QStringLiteral("instOption"), sleepLog.getInstOption())
            .param(QStringLiteral("instComfort"), sleepLog.getInstComfort())
            .param(QStringLiteral("sleepDisturbance"), sleepLog.getSleepDisturbance())
            .param(QStringLiteral("sleepAllNight"), sleepLog.getSleepAllNight())
            .param(QStringLiteral("goToSleep"), sleepLog.getGoToSleep())
            .param(QStringLiteral("dream"), sleepLog.getDream())
            .param(QStringLiteral("wake"), sleepLog.getWake())
            .param(QStringLiteral("idea"), sleepLog.getIdea()),
        this, QStringLiteral("sleep log save"),
        [this](const QString &body) {
            // Only accepted's verdict is passed on; nothing from the reply body is sent to the
            // caller.
            emit signal_updateSleepLogFinish(accepted(JsonReply(body), QStringLiteral("sleep log save")));
        },
        [this](const QString &) { emit signal_updateSleepLogFinish(false); });
}

void HttpReportList::downloadReport(QString str, QString dataId, QString unCompressPath)
{
    // The identifier becomes a file and a folder name in the report folder: one that could name
    // anything else is refused before anything is asked or written.
    if (!ReportArchive::isSafeName(dataId)) {
        qDebug().noquote() << "report download refused: unusable data id" << dataId;
        QPointer<HttpReportList> self(this);
        // A zero-delay timer is used so that, like a network answer, this refusal reaches the
        // caller only after downloadReport has returned. It is reported as failure with status 0.
        QTimer::singleShot(0, this, [self, dataId, unCompressPath]() {
            if (self)
                self->finishDownload(false, 0, dataId, unCompressPath);
        });
        return;
    }

    const QString reportFolder = CommonFun::getReportPath();
    const QString zipPath = reportFolder + QLatin1Char('/') + dataId + QStringLiteral(".zip");
    QPointer<HttpReportList> self(this);
    // The archive streams to its file as it arrives: memory stays small whatever its size. A body
    // that announces or brings more than an archive can be, runs past its announced length, or
    // would leave the disk with less than the page needs, is stopped and removed.
    HttpClient(Api::ReportMultiDownload.url())
        .debug(true)
        .maxBody(g_maxArchiveBytes)
        .keepFree(kMinFreeMb * 1024 * 1024)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("str"), str)
        .param(QStringLiteral("dataId"), dataId)
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .postRawToFile(
            zipPath,
            [self, dataId, unCompressPath](const QString &path) {
                // If the object is gone before the archive arrives, nothing will unpack it, so the
                // file is removed instead of being left in the report folder.
                if (self)
                    self->unpackInBackground(path, dataId, unCompressPath);
                else
                    QFile::remove(path);
            },
            [self, dataId, unCompressPath](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "report download failed:" << error;
                // The disk is judged by the client while the partial archive still takes its space:
                // once it is removed the disk may look roomy again.
                int status = 500;
                if (error == HttpClient::diskReserveText())
                    status = -1;
                else if (error == HttpClient::writeFailedText())
                    status = 0;
                else if (error == QLatin1String("402"))
                    status = 402;
                self->finishDownload(false, status, dataId, unCompressPath);
            });
}

HttpReportList::~HttpReportList()
{
    // An unpacking still running (the program is ending) is waited for: it works on files only.
    if (m_unpackThread) {
        // wait blocks until the worker function returns. The thread is then deleted here, because
        // its finished handler is tied to this object and does not run once the object is
        // destroyed.
        m_unpackThread->wait();
        delete m_unpackThread;
    }
}

void HttpReportList::unpackInBackground(const QString &zipPath, const QString &dataId, const QString &unCompressPath)
{
    // Unpacking a large archive takes a while: it runs on a thread of its own so that the pages
    // keep painting, and answers back here on the GUI thread.
    const QString target = CommonFun::getReportPath() + QLatin1Char('/') + dataId + QLatin1Char('/');
    struct Result
    {
        bool ok = false;
        bool outOfSpace = false;
        QString error;
    };
    // Shared by the worker and the finished handler. The worker writes it, and the handler reads
    // it only after QThread::finished, when the worker has already returned.
    auto result = std::make_shared<Result>();
    m_unpackThread = QThread::create([zipPath, target, result]() {
        // The unpacked files keep the same reserve as the download.
        result->ok = ReportArchive::unpackKeepingFree(zipPath, target, kMinFreeMb * 1024 * 1024, &result->error,
                                                      &result->outOfSpace);
        // The archive is removed whether or not unpacking succeeded, so no zip for this id remains
        // in the report folder.
        QFile::remove(zipPath);
    });
    connect(m_unpackThread, &QThread::finished, this, [this, result, dataId, unCompressPath, target]() {
        // Cleared before finishDownload schedules this object's deletion, so the destructor
        // neither waits on nor deletes a thread already handed to deleteLater.
        m_unpackThread->deleteLater();
        m_unpackThread = nullptr;
        if (!result->ok) {
            qDebug().noquote() << "report archive not unpacked:" << dataId << result->error;
            // Running out of space gives -1, the same value the download uses for a broken disk
            // reserve; any other unpacking failure gives 0.
            finishDownload(false, result->outOfSpace ? -1 : 0, dataId, unCompressPath);
            return;
        }
        // A successful unpacking may still return a message; it is only logged and does not change
        // the outcome.
        if (!result->error.isEmpty())
            qDebug().noquote() << "report archive unpacked:" << dataId << result->error;
        // On success the signal carries target, the folder the files were unpacked into;
        // unCompressPath is passed back only on failure.
        finishDownload(true, 0, dataId, target);
    });
    m_unpackThread->start();
}

qint64 HttpReportList::maxArchiveBytes()
{
    return g_maxArchiveBytes;
}

void HttpReportList::setMaxArchiveBytes(qint64 bytes)
{
    // Zero or a negative value restores the 256 MiB default instead of turning the cap off.
    g_maxArchiveBytes = bytes > 0 ? bytes : kDefaultMaxArchiveBytes;
}

void HttpReportList::finishDownload(bool ok, int status, const QString &dataId, const QString &folder)
{
    emit signal_downloadFinish(ok, status, dataId, folder);
    // Every download outcome ends here, so the object answers once for its download and is then
    // deleted from the event loop.
    deleteLater();
}
