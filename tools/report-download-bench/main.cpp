// Downloads a report archive of about 50 MB from the in-process stand-in service through the
// report request, several times, and prints for each run the longest stall of the GUI event loop
// (a 1 ms timer's largest gap), the time taken and the growth of the process's peak memory; then
// the medians. The archive holds five PDF-like files of incompressible bytes.
//
// Usage: report-download-bench [--mb N] [--runs N]

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/HttpReportList.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"

#include "DemoData.h"
#include "StandinServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>

namespace {

// Peak resident memory of the process so far, in MB (Linux; 0 elsewhere).
double peakMb()
{
    // VmHWM is the kernel's high-water mark of resident memory, given in kB, so dividing by 1024
    // gives MB; for example, the line "VmHWM:   204800 kB" becomes "204800 kB" after mid(6) and
    // trimmed(), its first word is "204800", and that gives 200 MB.
    QFile status(QStringLiteral("/proc/self/status"));
    // Without /proc the open fails and 0 comes back, so every growth figure reads 0 on such
    // systems.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Builds the whole zip in memory through a QBuffer and hands it back as a std::string for the
// fault's body, so the service replies with the same bytes on every run.
std::string makeArchive(int megabytes, const QString &dataName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    const char *codes[] = {"1001", "1002", "1003", "2001", "2002"};
    // Each of the five files is meant to hold a fifth of the total; with 50 MB that is 10485760
    // bytes, exactly ten 1 MiB blocks.
    const int each = megabytes * 1024 * 1024 / 5;
    // A fixed seed makes the archive identical from one invocation of the tool to the next, so the
    // runs are comparable.
    QRandomGenerator random(42);
    for (const char *code : codes) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(dataName + QLatin1Char('_') + QLatin1String(code) + ".pdf"),
                  nullptr, 0, 0, 0);   // stored: the bytes do not compress anyway
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        file.write("%PDF-1.4\n");
        // Writes whole 1 MiB blocks while fewer than `each` bytes are written, so sizes round up;
        // with --mb 1, `each` is 209715 and every file still gets one full block plus the 9-byte
        // header, about 5 MB in all.
        for (int written = 0; written < each; written += block.size()) {
            // 1048576 bytes divide into 262144 quint32 words, so the whole block is refilled with
            // fresh random bytes each time.
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block);
        }
        file.close();
    }
    zip.close();
    return bytes.toStdString();
}

// Takes the list by value so sorting leaves the caller's list untouched; it returns the upper
// middle for even counts ({1,2,3,4} gives 3) and 0 for an empty list.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int megabytes = 50;
    int runs = 5;
    const QStringList args = app.arguments();
    // Any argument other than a complete --mb N or --runs N leaves ok false and ends in the usage
    // text, as does a value below 1.
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args.at(i) == QLatin1String("--mb") && i + 1 < args.size())
            megabytes = args.at(++i).toInt(&ok);
        else if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = args.at(++i).toInt(&ok);
        if (!ok || megabytes < 1 || runs < 1) {
            QTextStream(stderr) << "usage: report-download-bench [--mb N] [--runs N]\n";
            return 2;
        }
    }
    // Drops debug messages so stdout carries only the table, and sends every other message to
    // stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            QTextStream(stderr) << text << "\n";
    });

    // Documents and data live in a temporary folder, so the downloaded reports go there and vanish
    // when the program exits.
    QTemporaryDir documents;
    Platform::setDocumentsLocation(documents.path());
    CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
    AppState state;
    CommonFun::setAppState(&state);
    standin::Options options;
    options.recordRequests = false;
    standin::Server server(options);
    if (!server.start()) {
        QTextStream(stderr) << "the stand-in service does not start: " << QString::fromStdString(server.startError()) << "\n";
        return 1;
    }
    ServerConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
    HttpClient::setDefaultTimeouts(30000, 120000);

    bool signedIn = false;
    auto *login = new HttpLogin;
    // The exec() below runs only until this slot quits it, and the account and tokens are stored
    // before the download requests need them.
    QObject::connect(login, &HttpLogin::signal_userLoginFinish, [&](bool ok, int, QString token, QString refresh) {
        signedIn = ok;
        CurrentUser::setAccount(QString::fromLatin1(standin::demo::kOrdinaryAccount));
        CurrentUser::setToken(token);
        CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(refresh));
        app.quit();
    });
    login->userLogin(QString::fromLatin1(standin::demo::kOrdinaryAccount), QString::fromLatin1(standin::demo::kPassword), false);
    app.exec();
    if (!signedIn) {
        QTextStream(stderr) << "sign-in failed\n";
        return 1;
    }

    const QString dataName = QStringLiteral("20260101220000-20260102060000");
    standin::Fault archive;
    // The archive is served once per run, so each run's download request gets the same body.
    archive.times = runs;
    archive.httpStatus = 200;
    archive.contentType = "application/zip";
    archive.body = makeArchive(megabytes, dataName);
    server.injectFault("/sleep/report/multiDownload", archive);
    QTextStream out(stdout);
    out << "archive: " << QString::number(archive.body.size() / 1048576.0, 'f', 1) << " MB, " << runs << " runs\n";
    out << "run  stall_ms  idle_stall_ms  seconds  peak_growth_MB\n";

    // The longest gap of the same timer over a second with nothing to do: what the machine itself
    // adds (other processes, the scheduler).
    auto idleStall = [&app]() {
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&]() {
            longest = std::max(longest, sinceTick.elapsed());
            sinceTick.restart();
        });
        sinceTick.start();
        ticker.start();
        // Ends the idle loop after one second so exec() returns the longest gap it saw.
        QTimer::singleShot(1000, &app, &QApplication::quit);
        app.exec();
        return longest;
    };

    QList<double> stalls, idle, seconds, growth;
    for (int run = 1; run <= runs; ++run) {
        // Empties the report folder so every run downloads into the same starting state.
        QDir(CommonFun::getReportPath()).removeRecursively();
        // Measured right before each download so the idle and busy columns share the machine's
        // current load.
        const qint64 idleLongest = idleStall();
        // VmHWM never falls, so a run shows growth only where its peak exceeds the peak of every
        // earlier run.
        const double peakBefore = peakMb();
        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        // At a 1 ms interval, a gap of, say, 250 ms between ticks means the event loop was blocked
        // for about that long.
        QObject::connect(&ticker, &QTimer::timeout, [&]() {
            longest = std::max(longest, sinceTick.elapsed());
            sinceTick.restart();
        });
        bool ok = false;
        auto *request = new HttpReportList;
        QObject::connect(request, &HttpReportList::signal_downloadFinish, [&](bool success, int, QString, QString) {
            ok = success;
            app.quit();
        });
        clock.start();
        sinceTick.start();
        ticker.start();
        request->downloadReport(QStringLiteral("a,b,c,d,e"), QStringLiteral("bench%1").arg(run), QString());
        app.exec();
        ticker.stop();
        // The stretch from the last tick to the loop's end counts too, in case the download ends
        // with a long block.
        longest = std::max(longest, sinceTick.elapsed());
        // One failed download ends the whole bench with status 1, and no medians are printed.
        if (!ok) {
            QTextStream(stderr) << "run " << run << ": the download failed\n";
            return 1;
        }
        const double secs = clock.elapsed() / 1000.0;
        const double grew = peakMb() - peakBefore;
        stalls << double(longest);
        idle << double(idleLongest);
        seconds << secs;
        growth << grew;
        out << run << "    " << longest << "       " << idleLongest << "             " << QString::number(secs, 'f', 2) << "     "
            << QString::number(grew, 'f', 1) << "\n";
    }
    out << "median: longest stall " << median(stalls) << " ms (idle " << median(idle) << " ms), " << QString::number(median(seconds), 'f', 2)
        << " s per download, peak memory growth " << QString::number(median(growth), 'f', 1)
        << " MB (the first run includes the service's own copy of the reply)\n";
    return 0;
}
