// page-pictures: renders the sleep-log questionnaire, the analysis history list, the patient page and editor
// (filled by an in-process stand-in service) offscreen into PNG files, so that a change can be looked at without a display.
//
//   QT_QPA_PLATFORM=offscreen build/bin/page-pictures LANGUAGE OUTPUT_FOLDER
//
// LANGUAGE is "zh_CN", "zh_TW" or "uk". Run it from anywhere: it works in the program's folder.

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/Analysis.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/HttpUserManage.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "Shell/DateCalendar.h"
#include "Shell/SearchLineEdit.h"
#include "UserManagerModule/AccountGroupWidget.h"
#include "UserManagerModule/CUserGroup.h"
#include "UserManagerModule/CUserManagerModule.h"
#include "UserManagerModule/EditUser.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include "DemoData.h"
#include "StandinServer.h"

#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace {

// Shows the widget and runs processEvents twice, so posted layout and paint events, and events
// posted in reply to those, are handled before the grab. The file type follows the path's
// extension, and the path is printed.
void save(QWidget *w, const QString &path)
{
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    w->grab().save(path);
    QTextStream(stdout) << path << "\n";
}

// Fills every questionnaire field and the patient summary, with the visit date supplied by the
// caller.
SleepLogData sampleLog(const QString &visitTime)
{
    SleepLogData log;
    log.setDataId(QStringLiteral("D-1"));
    log.setVisitTime(visitTime);
    log.setDiseaseType(QStringLiteral("1,3"));
    log.setDiseaseHistory(QStringLiteral("mild asthma"));
    log.setDrugTime(QStringLiteral("2"));
    log.setDrugType(QStringLiteral("3"));
    log.setDrugHistory2(QStringLiteral(",melatonin"));
    log.setInstOption(QStringLiteral("3"));
    log.setInstComfort(QStringLiteral("4"));
    log.setSleepDisturbance(QStringLiteral("4"));
    log.setSleepAllNight(QStringLiteral("2"));
    log.setGoToSleep(QStringLiteral("1"));
    log.setDream(QStringLiteral("5"));
    log.setWake(QStringLiteral("1,4"));
    log.setIdea(QStringLiteral("Keep a regular bedtime."));
    PatientSummary p;
    p.setPatientName(QStringLiteral("王芳"));
    p.setPatientSex(0);
    p.setDob(QStringLiteral("1968-04-12"));
    p.setHeight(162.5f);
    p.setWeight(58);
    p.setOccupation(QStringLiteral("teacher"));
    log.setPatient(p);
    return log;
}

// The values shift with i so the rows differ: i = 2 gives an AHI of 3.5 + 2 × 2.25 = 8.0, a score
// of 76 and a test total of 494.
Analysis sample(int i, bool isRecord)
{
    Analysis a;
    a.setTestStartTime(QStringLiteral("2026-01-%1 22:1%2:00").arg(10 + i).arg(i));
    a.setTestTotal(480 + i * 7);
    a.setStartSleepMin(12 + i);
    a.setSleepTotalTime(420 - i * 9);
    a.setDeepTotalTime(80 + i);
    a.setDeepEffTotalTime(60 + i);
    a.setLightTotalTime(240);
    a.setRemTotalTime(90);
    a.setWakeTotalTime(30 + i);
    a.setAhi(3.5f + i * 2.25f);
    a.setSleepScore(70 + i * 3);
    a.setDataId(QStringLiteral("D-%1").arg(i));
    a.setIsRecord(isRecord);
    return a;
}

// Runs the event loop for a while, so that the stand-in's answers arrive.
void settle(int ms = 600)
{
    // A nested loop that quits on a timer still delivers network replies and other timers
    // meanwhile. The wait is fixed, so a picture shows whatever has arrived by then.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool signIn(const QString &account)
{
    auto *login = new HttpLogin;
    bool ok = false;
    QEventLoop loop;
    QObject::connect(login, &HttpLogin::signal_userLoginFinish, &loop,
                     [&](bool result, int, QString token, QString refresh) {
                         ok = result;
                         if (result) {
                             CurrentUser::setAccount(account);
                             CurrentUser::setToken(token);
                             CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(refresh));
                         }
                         loop.quit();
                     });
    login->userLogin(account, QString::fromLatin1(standin::demo::kPassword), false);
    loop.exec();
    return ok;
}

// The patient page of an ordinary and of a parent demo account: groups, search, details with the
// history, and the page shown when the account state cannot be had.
void patientPages(const QString &prefix)
{
    QTemporaryDir documents;
    Platform::setDocumentsLocation(documents.path());
    CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
    standin::Options options;
    options.analysisDelayMs = 0;
    standin::Server server(options);
    if (!server.start()) {
        QTextStream(stderr) << "the stand-in service did not start\n";
        return;
    }
    ServerConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
    // An answer held this long shows the lists waiting.
    const int kHeldMs = 2000;
    // A held answer is delayed by kHeldMs on whichever path it is injected for.
    standin::Fault held;
    held.delayMs = kHeldMs;
    const char *const kSearchPath = "/sleep/patientGroup/queryPatientInfoListByPatientName";
    const char *const kMembersPath = "/sleep/patientGroup/queryPatientInfoListByGroupId";
    const char *const kHistoryPath = "/sleep/patientInfo/queryHisTest";
    const char *const kGroupsPath = "/sleep/patientGroup/queryAllGroup";

    // Account globals are reset before each sign-in so the previous account's state does not carry
    // into the next page.
    resetAccountGlobals();
    signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount));
    {
        // Each page lives in its own block, so it is destroyed before the next account signs in.
        CUserManagerModule page;
        page.resize(1523, 729);
        page.show();
        settle();
        if (!page.groupWidgets().isEmpty()) {
            CUserGroup *group = page.groupWidgets().first();
            group->slot_expandOrContractList();
            settle();
        }
        // Asks the service directly for the members of the first shown group, to have patients to
        // open. value(0) gives a default group when none is shown.
        auto *request = new HttpUserManage;
        QList<PatientInfo> members;
        QEventLoop loop;
        QObject::connect(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish, &loop,
                         [&](bool, int, int, int, QList<PatientInfo> list) { members = list; loop.quit(); });
        request->queryPatientInfoListByGroupId(1, 10, page.shownGroups().value(0).getPatientGroupId(), QString());
        loop.exec();
        if (!members.isEmpty()) {
            PatientInfo first = members.first();
            page.slot_showPatientInfo(first);
            settle();
        }
        save(&page, prefix + QStringLiteral("patients-ordinary.png"));
        page.form()->lineEdit->setText(QStringLiteral("王"));
        settle();
        save(&page, prefix + QStringLiteral("patients-search.png"));

        // The lists waiting for answers the service holds, each with its busy sign.
        server.injectFault(kSearchPath, held);
        // The picture is taken after 600 ms while the search answer is held for 2,000 ms, so the
        // list is still waiting.
        page.form()->lineEdit->setText(QStringLiteral("李"));
        settle();
        save(&page, prefix + QStringLiteral("patients-search-waiting.png"));
        // Waiting kHeldMs after clearing lets the held search answer arrive before new faults are
        // set, so it does not show up in the next picture.
        page.form()->lineEdit->setText(QString());
        settle(kHeldMs);
        server.injectFault(kMembersPath, held);
        server.injectFault(kHistoryPath, held);
        // A second group is expanded, and the last member opened, while members and history are
        // both held.
        if (page.groupWidgets().size() > 1)
            page.groupWidgets().at(1)->slot_expandOrContractList();
        if (!members.isEmpty()) {
            PatientInfo last = members.last();
            page.slot_showPatientInfo(last);
        }
        settle();
        save(&page, prefix + QStringLiteral("patients-waiting.png"));
        // The held answers are waited out before the editor is opened.
        settle(kHeldMs);
        EditUser editor;
        editor.prepareDialog(PatientInfo(), QObject::tr("addUser"), true, false);
        settle();
        save(&editor, prefix + QStringLiteral("patient-editor-new.png"));

        // The birthday's calendar open, drawn where it stands over the editor: clear of Save.
        editor.show();
        settle();
        // The calendar popup is a separate top-level window, so editor.grab leaves it out. It is
        // painted onto the editor's picture at the popup's frame origin minus the editor's frame
        // origin.
        auto *birthday = editor.findChild<DateCalendar *>(QStringLiteral("dateWidget"));
        QWidget *popup = birthday->findChild<QDateEdit *>()->calendarWidget()->window();
        QWidget *field = birthday->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        // A synthetic left press at (5, 5) inside the field, sent synchronously, opens the
        // calendar.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), field->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
        settle();
        QPixmap both = editor.grab();
        {
            QPainter painter(&both);
            painter.drawPixmap(popup->frameGeometry().topLeft() - editor.frameGeometry().topLeft(), popup->grab());
        }
        both.save(prefix + QStringLiteral("patient-editor-calendar.png"));
        // The popup is closed before the editor is destroyed at the end of the block.
        popup->close();
    }

    resetAccountGlobals();
    signIn(QString::fromLatin1(standin::demo::kParentAccount));
    {
        // For the parent account: the first account panel is expanded, then the groups are held
        // while the second panel expands, to catch its waiting state.
        CUserManagerModule page;
        page.resize(1523, 729);
        page.show();
        settle();
        if (!page.accountPanels().isEmpty()) {
            page.accountPanels().first()->slot_BtnExpendClicked();
            settle();
        }
        save(&page, prefix + QStringLiteral("patients-parent.png"));
        server.injectFault(kGroupsPath, held);
        if (page.accountPanels().size() > 1) {
            page.accountPanels().at(1)->slot_BtnExpendClicked();
            settle();
            save(&page, prefix + QStringLiteral("patients-parent-waiting.png"));
        }
        settle(kHeldMs);
    }

    // The group column while the account's groups are held.
    resetAccountGlobals();
    signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount));
    // Setting glo_isParent to "0" after sign-in makes the page treat the account as ordinary. The
    // groups are held before the page is built, so its first load waits.
    glo_isParent = QStringLiteral("0");
    server.injectFault(kGroupsPath, held);
    {
        CUserManagerModule page;
        page.resize(1523, 729);
        page.show();
        settle();
        save(&page, prefix + QStringLiteral("patients-groups-waiting.png"));
        settle(kHeldMs);
    }

    // No sign-in follows the reset, and the account-info request is answered with HTTP 500, giving
    // the page shown when the account state cannot be had.
    resetAccountGlobals();
    standin::Fault refused;
    refused.httpStatus = 500;
    refused.body = "{\"status\":500,\"msg\":\"down\"}";
    server.injectFault("/sleep/sysAccount/getAccountInfo", refused);
    {
        CUserManagerModule page;
        page.resize(1523, 729);
        page.show();
        settle();
        save(&page, prefix + QStringLiteral("patients-unavailable.png"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Font substitutions and the placeholder colour are installed right after QApplication exists,
    // before any widget is built.
    QApplication app(argc, argv);
    installFontSubstitutions();
    installPlaceholderColour();
    if (argc < 3) {
        QTextStream(stderr) << "usage: page-pictures LANGUAGE OUTPUT_FOLDER\n";
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    // The output folder is made absolute before the current folder changes, so a relative argument
    // still means the folder it named.
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    // Working from the program's folder lets the relative translation path resolve wherever the
    // tool is started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTranslator translator;
    translator.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm"));
    app.installTranslator(&translator);
    AppState state;
    state.setLanguageCode(CommonFun::languageCodeOf(language));
    CommonFun::setAppState(&state);
    // The prefix puts the language in every name: for example, uk-history.png in the output
    // folder.
    const QString prefix = out + QLatin1Char('/') + language + QLatin1Char('-');

    // Three questionnaires: empty, filled, and filled with the visit date locked.
    auto *empty = new ReSleepLog;
    empty->setSleepLog();
    save(empty, prefix + QStringLiteral("sleeplog-empty.png"));

    auto *filled = new ReSleepLog;
    filled->setSleepLogData(sampleLog(QStringLiteral("2026-01-15")));
    filled->setSleepLog();
    save(filled, prefix + QStringLiteral("sleeplog-filled.png"));

    auto *locked = new ReSleepLog;
    locked->setSleepLogData(sampleLog(QStringLiteral("2026-01-15")));
    locked->setVisitDateLocked(true);
    locked->setSleepLog();
    save(locked, prefix + QStringLiteral("sleeplog-locked.png"));

    // refreshList clears the list before four rows are added. Rows 0 and 2 are records, and row 2
    // is selected so the picture shows a selection.
    CAnalysisListView list;
    list.resize(1100, 260);
    list.refreshList();
    for (int i = 0; i < 4; ++i)
        list.addAnalysis(sample(i, i % 2 == 0), false);
    list.setCurrentIndex(list.listModel()->index(2, 0));
    save(&list, prefix + QStringLiteral("history.png"));

    patientPages(prefix);
    return 0;
}
