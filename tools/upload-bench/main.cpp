// upload-bench: what an upload costs the program.
//  1. Memory: one upload of a 24-hour recording's files (NN-interval file and .bp), then of a 64 MB
//     archive, to a local sink that reads and discards the body; prints the peak resident memory
//     the upload added (Linux: /proc/self, VmHWM after clearing it).
//  2. Batch: 20 stored recordings (synthetic, --minutes each) ticked on the recording page and
//     uploaded in one command against the in-process stand-in service: NN-interval generation in the
//     library's threads, zip and transfer; prints the wall time and the longest pause of the page's
//     event loop (a 10 ms timer), repeated --runs times with the median.
#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/DataManagerModule.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpDataManager.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"
#include "DemoData.h"
#include "StandinServer.h"
#include "SynthEcg.h"
#include "tools/BenchMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

using BenchMemory::procKb;
using BenchMemory::resetPeak;

// Reads every request body to its end, discards it, and answers {"status":200}.
class Sink : public QTcpServer
{
public:
    // Each connection gets its own header buffer and byte count, shared with its readyRead handler
    // through shared_ptr. left is -1 while headers are being read, then holds the body bytes still
    // expected, and after the reply holds a large negative sentinel.
    Sink()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                auto header = std::make_shared<QByteArray>();
                auto left = std::make_shared<qint64>(-1);
                connect(s, &QTcpSocket::readyRead, s, [s, header, left] {
                    while (s->bytesAvailable() > 0) {
                        if (*left < 0) {
                            // Headers are read in 4 KiB pieces until the blank line appears.
                            header->append(s->read(4096));
                            const int end = header->indexOf("\r\n\r\n");
                            if (end < 0)
                                continue;
                            const QByteArray head = header->left(end).toLower();
                            const int at = head.indexOf("content-length:");
                            // The length is parsed from the lowercased headers and is 0 if absent;
                            // 15 is the length of "content-length:".
                            const qint64 length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                            *left = length - (header->size() - end - 4);
                        } else {
                            *left -= s->read(1 << 16).size();
                        }
                        // This test answers once the body is complete; the sentinel -2000000000
                        // falls outside the range, so later data never triggers a second reply.
                        if (*left <= 0 && *left > -1000000000) {
                            const QByteArray body = "{\"status\":200,\"msg\":\"ok\",\"data\":\"1\"}";
                            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                            s->disconnectFromHost();
                            *left = -2000000000;
                        }
                    }
                });
                // The socket deletes itself after the peer disconnects.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

// Content is reproducible because the seed is 5. Text mode writes lines of two times and an
// interval of 700–899 ms; binary mode writes random bytes. Chunks of 4096 lines or bytes are cut
// to reach exactly bytes. Returns false only if the file cannot be opened.
bool writeFile(const QString &path, qint64 bytes, bool text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator rng(5);
    QByteArray chunk;
    qint64 written = 0;
    double t = 0;
    while (written < bytes) {
        chunk.clear();
        for (int i = 0; i < 4096; ++i) {
            if (text) {
                const int rr = 700 + int(rng.bounded(200));
                t += rr / 1000.0;
                chunk += QByteArray::number(t, 'f', 4) + ' ' + QByteArray::number(t - rr / 1000.0, 'f', 4) + ' '
                         + QByteArray::number(rr) + '\n';
            } else {
                chunk += char(rng.bounded(256));
            }
        }
        written += f.write(chunk.left(int(std::min<qint64>(chunk.size(), bytes - written))));
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The vector is taken by value so the caller's order is kept. For even sizes this takes the
    // upper middle value, and an empty vector gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

// One upload through the uploader; returns the added peak in kB (or -1).
qint64 measureUpload(const EcgData &ecg, int *status)
{
    // Clearing the high-water mark first makes VmHWM afterwards the peak since this point, so peak
    // minus the current VmRSS is what the upload added.
    resetPeak();
    const qint64 before = procKb("VmRSS:");
    auto *uploader = new HttpDataManager();
    QSignalSpy spy(uploader, &HttpDataManager::signal_updateUploadState);
    uploader->uploadEcgFile(ecg);
    spy.wait(600000);
    *status = spy.isEmpty() ? -1 : spy.first().at(1).toInt();
    const qint64 peak = procKb("VmHWM:");
    // Returns -1 if either /proc reading was unavailable.
    return (before < 0 || peak < 0) ? -1 : peak - before;
}

} // namespace

int main(int argc, char **argv)
{
    // A QT_QPA_PLATFORM already set by the user is kept; otherwise offscreen is used. It must be
    // set before QApplication is created.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("minutes"), QStringLiteral("Length of each batch recording."), QStringLiteral("n"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("Recordings in the batch."), QStringLiteral("n"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Batch runs."), QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    // Missing or non-numeric values read as 0 and are raised to these floors.
    const int minutes = std::max(4, parser.value(QStringLiteral("minutes")).toInt());
    const int count = std::max(1, parser.value(QStringLiteral("count")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type >= QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    // Every message box is answered Ok after its text is printed, so no dialog blocks the run.
    MyMessageBox::setAnswerHook([](MyMessageBox &box) {
        std::printf("message: %s\n", qPrintable(box.text()));
        return int(MyMessageBox::Ok);
    });

    // All data, documents and files live in the temporary directory.
    QTemporaryDir dir;
    AppState appState;
    CommonFun::setAppState(&appState);
    Platform::setDocumentsLocation(dir.path());
    CommonFun::setDataPath(dir.path() + QStringLiteral("/data"));
    HttpClient::setDefaultTimeouts(60000, 600000);

    // ---- 1. memory of one upload ----
    QThread sinkThread;
    Sink *sink = new Sink;
    // The sink starts listening before the move so its port can be read here. Its own thread reads
    // bodies while the main thread waits in measureUpload.
    sink->listen(QHostAddress::LocalHost);
    const quint16 sinkPort = sink->serverPort();
    sink->moveToThread(&sinkThread);
    sinkThread.start();
    ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(sinkPort));
    CurrentUser::setAccount(QStringLiteral("bench"));
    CurrentUser::setToken(QStringLiteral("bench-token"));

    const QString nn = dir.filePath(QStringLiteral("20200101220000-20200102220000.nn"));
    const QString bp = dir.filePath(QStringLiteral("20200101220000-20200102220000.bp"));
    writeFile(nn, 100800LL * 24, true);   // 24 h at 70 beats a minute
    writeFile(bp, 512 * 1024, true);
    EcgData day;
    day.setUniqureId(QStringLiteral("DAY"));
    day.setDeviceNo(QStringLiteral("DEV"));
    day.setAnalyzeSTime(QStringLiteral("2020-01-01 22:00:00"));
    day.setAnalyzeETime(QStringLiteral("2020-01-02 22:00:00"));
    day.setNnFilePath(nn);
    int status = 0;
    std::vector<double> dayKb, bigKb;
    for (int i = 0; i < 3; ++i) {
        // Removes an archive a previous run may have left, so each of the three measurements
        // starts from the same files.
        QFile::remove(dir.filePath(QStringLiteral("20200101220000-20200102220000.zip")));
        dayKb.push_back(double(measureUpload(day, &status)));
    }
    std::printf("upload of a 24 h recording's files (%.1f MB NN + %.1f MB .bp): status %d, added peak memory median %.1f MB\n",
                QFileInfo(nn).size() / 1048576.0, QFileInfo(bp).size() / 1048576.0, status, median(dayKb) / 1024.0);
    const QString big = dir.filePath(QStringLiteral("big.zip"));
    writeFile(big, 64LL * 1024 * 1024, false);
    // large copies day but points at the prepared 64 MB archive, which is reused for all three
    // runs.
    EcgData large = day;
    large.setNnZipPath(big);
    for (int i = 0; i < 3; ++i)
        bigKb.push_back(double(measureUpload(large, &status)));
    std::printf("upload of a 64 MB archive: status %d, added peak memory median %.1f MB\n", status, median(bigKb) / 1024.0);
    // The sink is closed and deleted on its own thread, and this call blocks until that finishes,
    // before the thread is stopped.
    QMetaObject::invokeMethod(sink, [sink] { sink->close(); sink->deleteLater(); }, Qt::BlockingQueuedConnection);
    sinkThread.quit();
    sinkThread.wait();

    // ---- 2. batch against the stand-in ----
    standin::Options options;
    options.analysisDelayMs = 0;
    options.recordRequests = false;
    standin::Server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    ServerConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
    auto *login = new HttpLogin;
    QSignalSpy signedIn(login, &HttpLogin::signal_userLoginFinish);
    login->userLogin(QString::fromLatin1(standin::demo::kOrdinaryAccount), QString::fromLatin1(standin::demo::kPassword), false);
    // The signal's argument 0 is success, and arguments 2 and 3 carry the token and refresh token
    // read below.
    if (!signedIn.wait(10000) || !signedIn.first().at(0).toBool()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    CurrentUser::setAccount(QString::fromLatin1(standin::demo::kOrdinaryAccount));
    CurrentUser::setToken(signedIn.first().at(2).toString());
    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(signedIn.first().at(3).toString()));
    UsersInfoDB::initDataBase();

    // One synthetic recording, copied for each row.
    const QString master = dir.filePath(QStringLiteral("master.bin"));
    {
        // Code 4 gives 128 Hz two-byte samples; beats come every 0.85 s ±5%.
        SynthEcg ecg(4);
        ecg.setSeconds(minutes * 60.0);
        ecg.addRhythm(0.5, minutes * 60.0 - 0.5, 0.85, 0.05);
        ecg.setNoise(4);
        ecg.writeBin(master);
    }
    std::vector<double> wall, stall;
    int okCount = 0;
    for (int run = 0; run < runs; ++run) {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            // Names carry the run and a two-digit index, so rows and files from different runs
            // never collide.
            const QString base = dir.filePath(QStringLiteral("r%1_%2").arg(run).arg(i, 2, 10, QLatin1Char('0')));
            QFile::copy(master, base + QStringLiteral(".bin"));
            writeFile(base + QStringLiteral(".bp"), 4096, true);
            EcgData d;
            d.setUniqureId(QStringLiteral("B%1_%2").arg(run).arg(i, 2, 10, QLatin1Char('0')));
            d.setDeviceNo(QStringLiteral("DEV"));
            // Rows start ready to upload, which is the state the page loop below selects.
            d.setStatus(kStatusReadyToUpload);
            d.setPatientName(QStringLiteral("bench"));
            d.setPatientId(QStringLiteral("p-bench"));
            const QString start = QStringLiteral("2020-01-01 22:00:00");
            // The end time is start plus the batch length: 60 minutes gives 23:00:00.
            const QString end = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss")).addSecs(minutes * 60)
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            d.setCollectSTime(start);
            d.setCollectETime(end);
            d.setAnalyzeSTime(start);
            d.setAnalyzeETime(end);
            d.setBinFilePath(base + QStringLiteral(".bin"));
            d.setEcgFilePath(base + QStringLiteral(".bin"));
            UsersInfoDB::addExtractData(d);
            ids << d.getUniqureId();
        }
        DataManagerModule page;
        QElapsedTimer clock, tick;
        qint64 longest = 0;
        QTimer timer;
        timer.setInterval(10);
        // Timeouts are due every 10 ms, so a gap much longer than that means the event loop was
        // blocked.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.restart());
        });
        clock.start();
        tick.start();
        timer.start();
        // The batch command works on the loaded page: tick this run's rows page by page and start
        // each page's batch while the earlier ones still run.
        for (int guard = 0; guard < 100; ++guard) {
            bool any = false;
            for (const QString &id : page.getPageIdList()) {
                // Only this run's rows that are still ready are ticked.
                if (ids.contains(id) && page.getEcgDataMap().value(id).getStatus() == kStatusReadyToUpload) {
                    page.slot_checkStatusChanged(false, true, id);
                    any = true;
                }
            }
            if (any)
                page.slot_uploadAnalysis();
            // Time spent in this synchronous step counts as a pause too.
            longest = std::max(longest, tick.restart());
            if (page.getCurrentPage() >= page.getTotalPages())
                break;
            page.slot_nextPageBtnClicked();
        }
        // Waits at most 30 minutes for uploads still in flight, processing events in slices of up
        // to 50 ms.
        while (!page.getUploadsInFlight().isEmpty() && clock.elapsed() < 1800000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        timer.stop();
        wall.push_back(clock.elapsed());
        stall.push_back(double(longest));
        okCount = 0;
        // Counts the rows the database now reports as uploaded.
        for (const QString &id : ids)
            okCount += UsersInfoDB::getExtractData(id).getStatus() == kStatusUploaded ? 1 : 0;
        std::printf("batch run %d: %d recordings of %d min, %d uploaded, %.0f ms, longest event-loop pause %lld ms\n",
                    run + 1, count, minutes, okCount, wall.back(), longest);
    }
    // The thread count is printed because the NN-interval generation runs in the library's
    // threads.
    std::printf("batch of %d recordings of %d min: median %.0f ms, median longest pause %.0f ms (%d threads available)\n",
                count, minutes, median(wall), median(stall), QThread::idealThreadCount());
    UsersInfoDB::closeDataBase();
    return 0;
}
