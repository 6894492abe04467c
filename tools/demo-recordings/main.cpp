// demo-recordings: gives an account of a demo set-up a few stored recordings, one or more in each
// state the recording page shows, unless the account has recordings already. Each gets a synthetic
// .bin and .bp file of a few minutes.
//   demo-recordings ACCOUNT   (the Documents folder is DOVRANE_DOCUMENTS_DIR, as for the client)
#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DemoData.h"
#include "SynthEcg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

const char kTime[] = "yyyy-MM-dd HH:mm:ss";
const char kCompact[] = "yyyyMMddHHmmss";

// A recording of `minutes` from `start`, with its .bin and .bp files.
EcgData recording(const QString &device, const QDateTime &start, int minutes, int status,
                  const standin::demo::SeededPatient *patient, QString *error)
{
    const QDateTime end = start.addSecs(minutes * 60);
    EcgData d;
    d.setDeviceNo(device);
    d.setUniqureId(device + QString::number(start.toMSecsSinceEpoch() + 36000000));
    d.setExtractTime(end.addSecs(3600).toString(QLatin1String(kTime)));
    d.setStatus(status);
    d.setCollectSTime(start.toString(QLatin1String(kTime)));
    d.setCollectETime(end.toString(QLatin1String(kTime)));
    d.setAnalyzeSTime(d.getCollectSTime());
    d.setAnalyzeETime(d.getCollectETime());
    // A recording with a patient names one the stand-in service knows, by its identifier too: the
    // service refuses an upload without one.
    if (patient) {
        d.setPatientName(QString::fromUtf8(patient->name));
        d.setPatientId(QString::fromLatin1(patient->id));
    }
    d.setProgress(status == kStatusExtracting ? 35 : 100);
    d.setFrequency(512);
    d.setHardDataDq(QStringLiteral("230"));
    d.setEverSuccess(status == kStatusUploaded || status == kStatusReanalysable);
    const QString folder = CommonFun::getEcgDatapath() + QLatin1Char('/') + device;
    const QString base = folder + QLatin1Char('/') + start.toString(QLatin1String(kCompact)) + QLatin1Char('-')
                         + end.toString(QLatin1String(kCompact));
    d.setBinFilePath(base + QStringLiteral(".bin"));
    d.setEcgFilePath(d.getBinFilePath());
    QDir().mkpath(folder);
    SynthEcg ecg(10);
    ecg.setSeconds(minutes * 60.0);
    ecg.addRhythm(0.5, minutes * 60.0 - 0.5, 0.9, 0.06);
    ecg.setNoise(2.0);
    if (!ecg.writeBin(d.getBinFilePath(), error))
        return EcgData();
    QFile bp(base + QStringLiteral(".bp"));
    if (!bp.open(QIODevice::WriteOnly)) {
        *error = bp.errorString();
        return EcgData();
    }
    for (int s = 0; s < minutes * 60; ++s)
        bp.write(QByteArray::number(s % 7 - 3) + ' ' + QByteArray::number(s % 5 - 2) + ' '
                 + QByteArray::number(s % 3 - 1) + '\n');
    if (!bp.flush()) {
        *error = bp.errorString();
        return EcgData();
    }
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        err << "usage: demo-recordings ACCOUNT\n"
               "  seeds the account's local recordings in DOVRANE_DOCUMENTS_DIR (or the Documents folder)\n";
        return 2;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    AppState state;
    CommonFun::setAppState(&state);
    CurrentUser::setAccount(args[1]);
    if (!UsersInfoDB::initDataBase()) {
        err << "demo-recordings: cannot open the local database\n";
        return 1;
    }
    if (UsersInfoDB::getExtractDataSize() > 0) {
        out << "demo-recordings: " << args[1] << " has recordings already\n";
        return 0;
    }
    const QDate today = QDate::currentDate();
    const auto night = [&](int daysAgo, int minute) { return QDateTime(today.addDays(-daysAgo), QTime(22, minute)); };
    struct Row
    {
        const char *device;
        int daysAgo;
        int minute;
        int minutes;
        int status;
        int patient;   // index into the stand-in's seeded patients; -1: none yet
    };
    // Oldest first: the page shows the newest on top. Every row has its files, whatever its state:
    // the viewer, the upload and the re-analysis all start from them.
    const Row rows[] = {
        {"MV2024017", 9, 5, 30, kStatusUploaded, 0},
        {"MV2024017", 8, 12, 30, kStatusReanalysable, 1},
        {"MV2024017", 7, 20, 30, kStatusUploadFailed, 2},
        {"MV2024023", 6, 0, 30, kStatusExtractFailed, -1},
        {"MV2024023", 5, 30, 30, kStatusReadyToUpload, 3},
        {"MV2024023", 4, 10, 20, kStatusExtracted, -1},
        {"MV2024023", 4, 40, 20, kStatusExtracted, -1},
        {"MV2024031", 2, 15, 15, kStatusExtracted, -1},
        {"MV2024031", 1, 25, 15, kStatusExtracted, -1},
    };
    int added = 0;
    for (const Row &r : rows) {
        QString error;
        const EcgData d = recording(QLatin1String(r.device), night(r.daysAgo, r.minute), r.minutes, r.status,
                                    r.patient < 0 ? nullptr : &standin::demo::kOrdinaryPatients[r.patient], &error);
        if (d.getUniqureId().isEmpty()) {
            err << "demo-recordings: cannot write a recording: " << error << "\n";
            return 1;
        }
        if (!UsersInfoDB::addExtractData(d)) {
            err << "demo-recordings: cannot store a recording\n";
            return 1;
        }
        ++added;
    }
    out << "demo-recordings: " << added << " recordings for " << args[1] << " in " << CommonFun::getEcgDatapath()
        << "\n";
    UsersInfoDB::closeDataBase();
    return 0;
}
