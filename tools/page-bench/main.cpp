// page-bench: the recording page's benchmark. Fills a private local database with 10,000 recordings
// of one account and 10,000 of another, builds the page offscreen for the first account and prints
// the time to show page 1, to jump to the last page and to search, each the median of the runs.
//   page-bench [--rows N] [--runs N]
#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "Platform/Platform.h"
#include "Shell/SearchLineEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// Sets the current account first and adds every row inside one transaction rather than committing
// per row. Ids are the account name plus a distinct number, so they never repeat within an account
// or across the two. Device numbers cycle through 7 values, names through 4, and extract seconds
// through 00 to 59.
void fill(const QString &account, int rows)
{
    CurrentUser::setAccount(account);
    QSqlDatabase *db = CommonFun::getAppState()->getDatabase();
    db->transaction();
    const QStringList names = {QStringLiteral("Anna Berg"), QStringLiteral("Bert Lund"), QStringLiteral("Carl Moe"),
                               QStringLiteral("Dana Holt")};
    for (int i = 0; i < rows; ++i) {
        EcgData d;
        d.setUniqureId(account + QString::number(1700000000000LL + i));
        d.setDeviceNo(QStringLiteral("MV%1").arg(i % 7));
        d.setExtractTime(QStringLiteral("2024-05-06 08:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        // The status runs from 7 to 13: i = 0 gives 7, i = 6 gives 13, and i = 7 wraps back to 7.
        d.setStatus(7 + i % 7);
        d.setCollectSTime(QStringLiteral("2024-05-05 22:00:00"));
        d.setCollectETime(QStringLiteral("2024-05-06 06:30:00"));
        d.setAnalyzeSTime(QStringLiteral("2024-05-05 22:00:00"));
        d.setAnalyzeETime(QStringLiteral("2024-05-06 06:30:00"));
        d.setPatientName(names[i % names.size()]);
        d.setBinFilePath(QStringLiteral("/data/EcgFiles/MV/%1.bin").arg(i));
        UsersInfoDB::addExtractData(d);
    }
    db->commit();
}

// This needs at least one value, which runs >= 1 guarantees. An even count averages the middle
// two: of 20 sorted times it takes indices 9 and 10.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// prepare runs untimed. The timed part is step followed by processEvents, so work that step posts
// to the event queue is counted too. The result is the median over runs.
double measure(int runs, const std::function<void()> &prepare, const std::function<void()> &step)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform must be set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int rows = 10000;
    int runs = 20;
    const QStringList args = app.arguments();
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt(&ok);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt(&ok);
        else
            ok = false;
    }
    if (!ok || rows < 1 || runs < 1) {
        err << "usage: page-bench [--rows N] [--runs N]\n"
               "  --rows N   recordings of each of the two accounts (default 10000)\n"
               "  --runs N   runs of each step; the median is printed (default 20)\n";
        return 2;
    }
    // The program's log handler is not installed: the page's debug lines stay quiet.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // The documents and data paths are set before initDataBase, so each run opens a fresh database
    // under the temporary folder.
    QTemporaryDir documents;
    AppState state;
    Platform::setDocumentsLocation(documents.path());
    CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
    CommonFun::setAppState(&state);
    if (!UsersInfoDB::initDataBase()) {
        err << "page-bench: cannot open a database in " << documents.path() << "\n";
        return 1;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    // Filling benchacc last leaves it as the current account. The page is therefore built for it
    // while the other account's rows sit in the same tables.
    fill(QStringLiteral("otherone"), rows);
    fill(QStringLiteral("benchacc"), rows);
    // Adding a recording takes the same time however many there are: the fill grows with the rows.
    const qint64 fillMs = fillTimer.elapsed();
    // Example: 20,000 rows in 3,000 ms prints 150.0 ms per 1,000.
    out << "filled " << 2 * rows << " recordings of two accounts in " << fillMs << " ms ("
        << QString::number(fillMs * 1000.0 / (2.0 * rows), 'f', 1) << " ms per 1,000)\n";

    DataManagerModule *page = nullptr;
    // prepare deletes the previous page, so each run builds a new one; deleting nullptr on the
    // first run does nothing. The page from the last run stays for the steps below.
    const double build = measure(
        runs, [&]() { delete page; page = nullptr; }, [&]() {
            page = new DataManagerModule;
            page->resize(1280, 720);
            page->show();
        });
    // The last page number is taken from the page the last build run left behind.
    const int lastPage = page->getTotalPages();
    // Each run returns to page 1 untimed, so every timed step is a real jump to the end.
    const double last = measure(
        runs, [&]() { page->slot_firstPageBtnClicked(); }, [&]() { page->slot_lastPageBtnClicked(); });
    // Checks that the jump actually landed on the last page. This is reported below and counts
    // toward the target.
    const bool lastRight = page->getCurrentPage() == lastPage;
    int searchRun = 0;
    // The field is cleared untimed before each run, and the timed text alternates: run 0 types one
    // name, run 1 the other. Every timed step is then a change from empty.
    const double search = measure(
        runs, [&]() { page->form()->lineEdit->setText(QString()); },
        [&]() { page->form()->lineEdit->setText(searchRun++ % 2 ? QStringLiteral("Anna") : QStringLiteral("Bert")); });

    out << "rows per page " << page->getPageSize() << ", " << page->getTotalCount() << " recordings, " << lastPage
        << " pages\n";
    out << "show page 1 (build the page): median " << QString::number(build, 'f', 2) << " ms of " << runs << "\n";
    out << "jump to the last page:        median " << QString::number(last, 'f', 2) << " ms of " << runs
        << (lastRight ? "" : "  (did not reach the last page!)") << "\n";
    out << "search the loaded page:       median " << QString::number(search, 'f', 2) << " ms of " << runs << "\n";
    // The target needs each of the three medians at or under 50 ms and the jump on the right page;
    // otherwise the exit code is 1.
    const bool met = build <= 50 && last <= 50 && search <= 50 && lastRight;
    out << (met ? "target of 50 ms met\n" : "target of 50 ms NOT met\n");
    // The page is deleted before the database is closed.
    delete page;
    UsersInfoDB::closeDataBase();
    return met ? 0 : 1;
}
