// Renders the report page offscreen against the in-process stand-in service and saves PNG
// pictures: ordinary and parent accounts, the report-kind box, rows downloading, the list waiting
// for the service, the fail page (also when a parent's accounts cannot be had), the boxes of a
// failed batch and of a report no program opens, and the page after a language switch, in both
// Chinese scripts and English.
//
// Usage: report-page-pictures OUTPUT_FOLDER   (run with QT_QPA_PLATFORM=offscreen)

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"
#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "Shell/MyMessageBox.h"

#include "DemoData.h"
#include "StandinServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

namespace {

// Pumps events in slices of at most 20 ms until done() holds or ms has passed; it returns either
// way, so on a timeout the next picture shows whatever state the page is in.
void waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pumps events for a fixed time so layouts, repaints and any pending replies settle before a grab.
void settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits up to the default 5 s for the login reply; if none comes, ok stays false and the current
// user is left unchanged.
bool signIn(const QString &account)
{
    auto *login = new HttpLogin;
    bool done = false, ok = false;
    QString token, refresh;
    QObject::connect(login, &HttpLogin::signal_userLoginFinish, [&](bool success, int, QString t, QString r) {
        done = true;
        ok = success;
        token = t;
        refresh = r;
    });
    login->userLogin(account, QString::fromLatin1(standin::demo::kPassword), false);
    waitFor([&] { return done; });
    if (!ok)
        return false;
    CurrentUser::setAccount(account);
    CurrentUser::setToken(token);
    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(refresh));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    installPlaceholderColour();
    // The check comes after QApplication is built, since the font and colour setup above already
    // needs it.
    if (argc != 2) {
        QTextStream(stderr) << "usage: report-page-pictures OUTPUT_FOLDER\n";
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    // The translator paths below are relative, so they are resolved against this folder.
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));

    QTemporaryDir documents;
    Platform::setDocumentsLocation(documents.path());
    CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
    AppState state;
    CommonFun::setAppState(&state);
    standin::Options options;
    options.analysisDelayMs = 0;
    standin::Server server(options);
    if (!server.start()) {
        QTextStream(stderr) << "the stand-in service does not start: " << QString::fromStdString(server.startError()) << "\n";
        return 1;
    }
    ServerConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
    // A box would wait for a user: it is answered and its text printed, and pictured when a name
    // for its picture is set.
    QString boxPicture;
    MyMessageBox::setAnswerHook([&boxPicture](MyMessageBox &box) {
        QTextStream(stderr) << "message: " << box.text() << "\n";
        // Clearing boxPicture after saving is the signal that the waits further down poll on to
        // know the box has appeared.
        if (!boxPicture.isEmpty()) {
            box.grab().save(boxPicture);
            boxPicture.clear();
        }
        return int(MyMessageBox::Ok);
    });

    // Every language runs with both accounts, which gives six picture stems, such as
    // OUT/zh_CN-ACCOUNT.
    for (const QString &language : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("uk")}) {
        QTranslator translator;
        translator.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm"));
        app.installTranslator(&translator);
        for (const char *account : {standin::demo::kOrdinaryAccount, standin::demo::kParentAccount}) {
            // Resets the parent flag and the account names before each sign-in, so the value "1"
            // set for the parent case below does not carry over to the next page.
            glo_isParent = QStringLiteral("2");
            glo_accountNames.clear();
            // Removes the reports downloaded in the previous pass so the rows start with nothing
            // on disk.
            QDir(CommonFun::getReportPath()).removeRecursively();
            if (!signIn(QString::fromLatin1(account))) {
                QTextStream(stderr) << "sign-in failed for " << account << "\n";
                return 1;
            }
            const QString stem = out + QLatin1Char('/') + language + QLatin1Char('-') + QString::fromLatin1(account);
            CReportManagerModule page;
            page.resize(1296, 729);
            page.show();
            // The page starts loading when shown; the grab waits until rows exist or 5 s have
            // passed.
            waitFor([&] { return page.rowCount() > 0; });
            settle();
            page.grab().save(stem + QStringLiteral(".png"));

            // The same page after switching to the other language, without a refresh.
            {
                QTranslator other;
                other.load(QStringLiteral("Resources/Languages/nalo_")
                           + (language == QLatin1String("uk") ? QStringLiteral("zh_CN") : QStringLiteral("uk"))
                           + QStringLiteral(".qm"));
                // Swaps in the other language (uk becomes zh_CN, the others become uk), grabs,
                // then restores the pass's own translator before the later steps.
                app.removeTranslator(&translator);
                app.installTranslator(&other);
                settle();
                page.grab().save(stem + QStringLiteral("-language-switched.png"));
                app.removeTranslator(&other);
                app.installTranslator(&translator);
                settle();
            }

            // A date filter that no recording matches.
            page.slot_collectDateLabChanged(QStringLiteral("2000-01-01"));
            waitFor([&] { return page.showsNoMatch(); });
            settle();
            page.grab().save(stem + QStringLiteral("-no-match.png"));
            // An empty date clears the filter, and the wait restores the full list for the steps
            // that follow.
            page.slot_collectDateLabChanged(QString());
            waitFor([&] { return page.rowCount() > 0; });
            settle();

            // The list waiting for a slow service.
            standin::Fault slow;
            // With a 1500 ms delay, the grab after 700 ms catches the page while the list request
            // is still pending.
            slow.delayMs = 1500;
            server.injectFault("/sleep/report/listAllReportHasChild", slow);
            page.refreshReportList();
            settle(700);
            page.grab().save(stem + QStringLiteral("-busy.png"));
            waitFor([&] { return page.rowCount() > 0; });
            settle();

            // A row downloading and a row with its report-kind box open.
            for (int i = 0; i < page.rowCount(); ++i) {
                CReportDataItem *row = page.row(i);
                if (row->checkBox()->isEnabled()) {
                    row->setKindSelected(0, true);
                    row->setKindSelected(3, true);
                    auto *box = row->findChild<QComboBox *>(QStringLiteral("comboBox"));
                    box->showPopup();
                    settle();
                    box->view()->window()->grab().save(stem + QStringLiteral("-kindbox.png"));
                    box->hidePopup();
                    break;
                }
            }
            // One row with reports on disk, the others idle or downloading.
            for (int i = 0; i < page.rowCount(); ++i) {
                CReportDataItem *row = page.row(i);
                if (!row->checkBox()->isEnabled())
                    continue;
                row->setKindSelected(0, true);
                row->setKindSelected(1, true);
                row->setKindSelected(4, true);
                row->slot_downloadBtnClicked();
                waitFor([&] { return !row->isDownloading(); });
                break;
            }
            // No program opens a report on disk: the box names its folder.
            for (int i = 0; i < page.rowCount(); ++i) {
                CReportDataItem *row = page.row(i);
                // Skips rows whose first open button is hidden, so only a row with a report on
                // disk is used.
                if (row->openButton(0)->isHidden())
                    continue;
                // The command "false" exits with a failure, so opening the report fails and a box
                // is shown; the opener is reset afterwards.
                Platform::setFileOpenerCommand({QStringLiteral("false")});
                boxPicture = stem + QStringLiteral("-open-failed.png");
                row->slot_openSleepBtnClick();
                waitFor([&] { return boxPicture.isEmpty(); });
                Platform::setFileOpenerCommand({});
                // Cleared again in case no box came within the wait, so a later box is not saved
                // under this name.
                boxPicture.clear();
                break;
            }
            // A batch the service fails: one message when its last answer is in.
            {
                standin::Fault failing;
                failing.httpStatus = 500;
                failing.body = "{\"status\":500,\"msg\":\"boom\"}";
                // Twenty failures cover each request the batch of up to two rows makes;
                // clearFaults below drops any that are left.
                failing.times = 20;
                server.injectFault("/sleep/report/multiDownload", failing);
                int chosen = 0;
                for (int i = 0; i < page.rowCount() && chosen < 2; ++i) {
                    CReportDataItem *row = page.row(i);
                    if (row->checkBox()->isEnabled() && row->kindEnabled(2)) {
                        // Both the row's box and the page's slot are set, with the row's data id,
                        // so the page's batch holds the row.
                        row->setChecked(true);
                        page.slot_itemChecked(row->reportData().getDataId(), true);
                        ++chosen;
                    }
                }
                boxPicture = stem + QStringLiteral("-batch-failed.png");
                page.slot_downloadBtnClicked();
                waitFor([&] { return boxPicture.isEmpty(); });
                boxPicture.clear();
                server.clearFaults();
            }
            // Marks rows as downloading directly, with no request, just to picture their spinners;
            // row 2 is marked only when there are more than two rows.
            page.row(0)->setDownloading(true);
            if (page.rowCount() > 2)
                page.row(2)->setDownloading(true);
            settle();
            page.grab().save(stem + QStringLiteral("-spinners.png"));

            standin::Fault fault;
            fault.httpStatus = 500;
            fault.body = "{\"status\":500,\"msg\":\"boom\"}";
            server.injectFault("/sleep/report/listAllReportHasChild", fault);
            page.refreshReportList();
            auto *panels = page.findChild<QStackedWidget *>(QStringLiteral("dataStackedWidget"));
            // Waits until the stacked panels switch to the widget named failPage, or 5 s pass.
            waitFor([&] { return panels->currentWidget()->objectName() == QLatin1String("failPage"); });
            settle();
            page.grab().save(stem + QStringLiteral("-fail.png"));
            server.clearFaults();

            if (QLatin1String(account) == QLatin1String(standin::demo::kParentAccount)) {
                // The parent's child accounts cannot be had: the error state with the refresh.
                glo_isParent = QStringLiteral("1");
                glo_accountNames.clear();
                server.injectFault("/sleep/sysAccount/getChildren", fault);
                CReportManagerModule orphan;
                orphan.resize(1296, 729);
                orphan.show();
                auto *orphanPanels = orphan.findChild<QStackedWidget *>(QStringLiteral("dataStackedWidget"));
                waitFor([&] { return orphanPanels->currentWidget()->objectName() == QLatin1String("failPage"); });
                settle();
                orphan.grab().save(stem + QStringLiteral("-accounts-fail.png"));
                server.clearFaults();
            }
        }
        // Removed before the translator goes out of scope at the end of the pass, so the next
        // language is the only one installed.
        app.removeTranslator(&translator);
    }
    QTextStream(stdout) << "pictures in " << out << "\n";
    return 0;
}
