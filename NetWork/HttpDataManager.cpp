#include "NetWork/HttpDataManager.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextCodec>
#include <QThread>
#include <QTimer>

#include <memory>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace RequestSupport;

namespace {
// Writes one source file as a deflated entry; false when anything fails.
bool addEntry(QuaZip &zip, const QString &sourcePath, const QString &entryName, QString *why)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read ") + sourcePath + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray content = source.readAll();
    source.close();

    QuaZipFile entry(&zip);
    const QuaZipNewInfo info(entryName, sourcePath);  // takes the source file's time stamp
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
        *why = QStringLiteral("cannot open entry ") + entryName;
        return false;
    }
    const bool written = entry.write(content) == content.size() && entry.getZipError() == ZIP_OK;
    entry.close();
    if (!written || entry.getZipError() != ZIP_OK) {
        *why = QStringLiteral("cannot write entry ") + entryName;
        return false;
    }
    return true;
}
} // namespace

HttpDataManager::HttpDataManager(QObject *parent) : QObject(parent)
{
}

void HttpDataManager::uploadEcgFile(EcgData ecgData)
{
    if (!ecgData.getNnZipPath().isEmpty()) {
        send(ecgData, ecgData.getNnZipPath());
        return;
    }
    qDebug().noquote() << "zipPath =  ; zip is empth";
    // Deflating a long recording's files takes a good part of a second: the archive is made on a
    // thread of its own and the request leaves from this thread once it is there.
    const QString nnFilePath = ecgData.getNnFilePath();
    auto zipPath = std::make_shared<QString>();
    QThread *zipper = QThread::create([nnFilePath, zipPath]() { *zipPath = zipUploadFiles(nnFilePath); });
    zipper->setObjectName(QStringLiteral("upload zip"));
    connect(zipper, &QThread::finished, zipper, &QObject::deleteLater);
    connect(zipper, &QThread::finished, this, [this, ecgData, zipPath]() {
        if (zipPath->isEmpty()) {
            qDebug().noquote() << "zipPath is empty too; zip is failure again--";
            finish(ecgData.getUniqureId(), kStatusUploadFailed);
            return;
        }
        EcgData zipped = ecgData;
        zipped.setNnZipPath(*zipPath);
        send(zipped, *zipPath);
    });
    zipper->start();
}

void HttpDataManager::send(const EcgData &ecgData, const QString &zipPath)
{
    const QString uniqureId = ecgData.getUniqureId();
    const QString analyzeSTime = ecgData.getAnalyzeSTime();
    const QString analyzeETime = ecgData.getAnalyzeETime();
    const QString extractTime = ecgData.getExtractTime();
    const QString authorization = bearer();
    m_inCall = true;
    qDebug().noquote() << "dataDq = " + ecgData.getHardDataDq();

    const AppState *appState = CommonFun::getAppState();
    const QString language = appState ? appState->getLanguageCode() : QStringLiteral("zh");

    QPointer<HttpDataManager> self(this);
    HttpClient(Api::DataUploadAndAnalysis.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), authorization)
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .param(QStringLiteral("testStartTime"), analyzeSTime)
        .param(QStringLiteral("testEndTime"), analyzeETime)
        .param(QStringLiteral("deviceCode"), ecgData.getDeviceNo())
        .param(QStringLiteral("patientId"), ecgData.getPatientId())
        .param(QStringLiteral("fetchTime"), extractTime)
        .param(QStringLiteral("analysisStartTime"), analyzeSTime)
        .param(QStringLiteral("analysisEndTime"), analyzeETime)
        .param(QStringLiteral("language"), language)
        .param(QStringLiteral("hardWareDq"), ecgData.getHardDataDq())
        .upload(
            zipPath,
            [self, uniqureId](const QString &body) {
                if (!self)
                    return;
                const JsonReply reply(body);
                const bool ok = accepted(reply, QStringLiteral("upload"));
                if (!ok && reply.isValid())
                    self->m_failureReason = reply.message();
                self->finish(uniqureId, ok ? kStatusUploaded : kStatusUploadFailed);
            },
            [self, uniqureId](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "upload failed:" << error;
                self->finish(uniqureId, kStatusUploadFailed);
            });
    m_inCall = false;
}

QString HttpDataManager::zipUploadFiles(QString nnFilePath)
{
    const QFileInfo nnInfo(nnFilePath);
    if (nnFilePath.isEmpty() || !nnInfo.isFile())
        return QString();

    const QString fileName = nnInfo.fileName();
    const QString baseName = fileName.split(QLatin1Char('.')).first();
    const QString folder = nnInfo.absolutePath();
    const QString bpName = baseName + QStringLiteral(".bp");
    const QString zipPath = folder + QLatin1Char('/') + baseName + QStringLiteral(".zip");
    // Built under a temporary name and put in place only when complete, so a failure leaves no
    // half-written archive; an earlier archive is replaced only by a complete one (it is made
    // again from the NN-interval and .bp files at every upload).
    const QString partPath = zipPath + QStringLiteral(".part");
    QFile::remove(partPath);

    QuaZip zip(partPath);
    // Entry names in the recorder's usual code page; names it cannot hold go as flagged UTF-8.
    QTextCodec *codec = QTextCodec::codecForName("IBM866");
    if (codec && codec->canEncode(fileName) && codec->canEncode(bpName))
        zip.setFileNameCodec(codec);
    else
        zip.setUtf8Enabled(true);

    QString why;
    bool ok = zip.open(QuaZip::mdCreate);
    if (!ok)
        why = QStringLiteral("cannot create ") + partPath;
    ok = ok && addEntry(zip, nnInfo.absoluteFilePath(), fileName, &why);
    ok = ok && addEntry(zip, folder + QLatin1Char('/') + bpName, bpName, &why);
    if (zip.isOpen()) {
        zip.close();
        if (ok && zip.getZipError() != ZIP_OK) {
            ok = false;
            why = QStringLiteral("cannot finish ") + partPath;
        }
    }
    if (ok) {
        QFile::remove(zipPath);
        if (!QFile::rename(partPath, zipPath)) {
            ok = false;
            why = QStringLiteral("cannot put the archive in place: ") + zipPath;
        }
    }
    if (!ok) {
        qDebug().noquote() << "zip for upload failed:" << why;
        QFile::remove(partPath);
        return QString();
    }
    return zipPath;
}

void HttpDataManager::finish(const QString &uniqureId, int status)
{
    if (m_done)
        return;
    m_done = true;
    if (m_inCall) {
        // Every answer arrives from the event loop, after uploadEcgFile has returned, so a caller
        // that marks the recording as uploading after the call never overwrites the answer.
        QPointer<HttpDataManager> self(this);
        QTimer::singleShot(0, this, [self, uniqureId, status]() {
            if (self) {
                emit self->signal_updateUploadState(uniqureId, status);
                self->deleteLater();
            }
        });
        return;
    }
    emit signal_updateUploadState(uniqureId, status);
    deleteLater();
}
