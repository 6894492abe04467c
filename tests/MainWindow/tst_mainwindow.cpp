// The main window: module pages, title-bar drag, maximise, user manual, pop-up hover, the close flow
// with every combination of running work, and the account switch through the login dialog.

#include "MainWindowTestSupport.h"

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/DataManagerModule.h"
#include "LoginUI/LoginDialog.h"
#include "NetWork/GlobalConst.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "Shell/AboutWidget.h"
#include "Shell/CMenuEx.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/InfoWidget.h"
#include "Shell/MainSignalSender.h"
#include "Shell/ModuleButton.h"
#include "Shell/ScreenPlacement.h"
#include "Shell/SettingWidget.h"
#include "UserManagerModule/CUserManagerModule.h"
#include "UserManagerModule/UserManagerModuleForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Path of the report-list request. reportListRequests counts requests to it, and the form body of
// the last one is read for pageNum.
const char kReportListPath[] = "/sleep/report/listAllReportHasChild";
// Path of the request that showMainWindow(true) is expected to send once, asking whether the
// account is a parent account.
const char kIsParentPath[] = "/sleep/sysAccount/getAccountInfo";

// The three work flags a test sets on AppState before acting. addBusyRows lists all eight
// combinations of them.
struct Busy
{
    bool downloading;
    bool extracting;
    bool uploading;
};

} // namespace

// Registers Busy with the meta-type system, so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Busy)

// Receives the files the window asks the desktop to open.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the server, the signed-in account, the quit counter and the translator for the whole
    // run.
    mwtest::Environment m_env;
    // A QPointer turns null once the window is deleted. Several tests use this to see whether a
    // window was destroyed or only hidden.
    QPointer<mainWindow> m_window;

    // Finds a named child of the current main window and ends the run with qFatal if it is
    // missing, so a renamed widget fails with its name.
    template<typename T>
    T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // Sets the three flags on the shared AppState, which is what the window reads when it decides
    // whether work is running.
    void setBusy(const Busy &busy)
    {
        m_env.state().setDownloading(busy.downloading);
        m_env.state().setExtracting(busy.extracting);
        m_env.state().setUploading(busy.uploading);
    }

    // The const_cast is there only because Environment::state() is not const; nothing is changed
    // through it.
    bool anyBusy() const
    {
        const AppState &s = const_cast<mwtest::Environment &>(m_env).state();
        return s.isDownloading() || s.isExtracting() || s.isUploading();
    }

    // Bit 4 sets downloading, bit 2 extracting and bit 1 uploading. For example, mask 5 sets
    // downloading and uploading. Each row is named after its three flags.
    static void addBusyRows()
    {
        for (int mask = 0; mask < 8; ++mask) {
            const Busy busy{(mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0};
            const QString name = QStringLiteral("download=%1 extract=%2 upload=%3")
                                     .arg(busy.downloading)
                                     .arg(busy.extracting)
                                     .arg(busy.uploading);
            QTest::newRow(qPrintable(name)) << busy;
        }
    }

    // Known keys are clicked through the real module button's inner pushButton, so the button's
    // own signal path is exercised. Any other key goes straight to slot_moduleBtnClicked, which is
    // how an unknown key reaches the window.
    void clickModule(const QString &key)
    {
        const char *names[] = {"dataManagerBtn", "reportManagerBtn", "userManagerBtn"};
        const QStringList keys = {QStringLiteral("dataManager"), QStringLiteral("reportManager"),
                                  QStringLiteral("userManager")};
        const int index = keys.indexOf(key);
        if (index < 0) {
            m_window->slot_moduleBtnClicked(key);
            return;
        }
        auto *button = child<ModuleButton>(names[index]);
        QTest::mouseClick(button->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    }

    int reportListRequests() const { return m_env.fixture.countTo(kReportListPath); }

    // Builds a mouse event at a local point, works out its global position from the target, and
    // delivers it at once with sendEvent.
    static void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
                          Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // The local position is worked out from the global point, so the same global target stays
    // valid after the window has moved during a drag.
    static void sendMoveTo(QWidget *window, const QPoint &global, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, window->mapFromGlobal(global), global, Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }

    // Closes the program through the close button and answers the warning with the named button.
    void answerClose(const char *buttonName)
    {
        // The close button must show the warning before the named button is clicked.
        QTest::mouseClick(child<QPushButton>("closeBtn"), Qt::LeftButton);
        CloseWarnWidget *warn = m_window->closeWarnWidget();
        QVERIFY(warn);
        QVERIFY(warn->isVisible());
        QTest::mouseClick(warn->findChild<QPushButton *>(QString::fromLatin1(buttonName)), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // The type must be registered before any _data function adds a Busy column.
        qRegisterMetaType<Busy>();
        QVERIFY(m_env.start());
    }

    void cleanupTestCase()
    {
        m_env.stop();
    }

    // Each test gets a fresh main window for the signed-in account. Busy flags are cleared, the
    // quit count is reset, server faults and requests are cleared, and the stored maximised state
    // is set to false.
    void init()
    {
        m_env.clearBusyFlags();
        m_env.quits = 0;
        m_env.fixture.server->clearFaults();
        m_env.fixture.server->clearRequests();
        CommonFun::setMaxWindow(false);
        // Replaces whatever window the previous test left with a new, empty instance.
        m_window = mainWindow::resetMainWindowInstance();
        // Gives the new window the current account, as a sign-in would.
        m_window->initMainWindow(CurrentUser::getAccount());
    }

    // The window is deleted before the flags are cleared.
    void cleanup()
    {
        delete mainWindow::existingInstance();
        m_env.clearBusyFlags();
        // Let the requests of the test answer before the next one counts requests.
        QTest::qWait(50);
    }

    // ---- instance ----

    void instanceIsKeptUntilReset()
    {
        // The window kept as the instance is the one made in init, and its user name matches the
        // signed-in account.
        QCOMPARE(mainWindow::mainWindowInstance(), m_window.data());
        QCOMPARE(m_window->getUserName(), CurrentUser::getAccount());
        QCOMPARE(child<QLabel>("userNameLabel")->text(), CurrentUser::getAccount());
        // Plain text keeps the account name from being read as rich text.
        QCOMPARE(child<QLabel>("userNameLabel")->textFormat(), Qt::PlainText);
        // Resetting destroys the kept window, and the fresh instance has no user name until
        // initMainWindow is called.
        mainWindow *fresh = mainWindow::resetMainWindowInstance();
        QVERIFY(m_window.isNull());
        QVERIFY(fresh);
        QCOMPARE(mainWindow::mainWindowInstance(), fresh);
        QVERIFY(fresh->getUserName().isEmpty());
    }

    void replacingTheWindowWaitsForRunningWork()
    {
        // Opening the report page first means a page that runs work exists when the window is
        // replaced.
        clickModule(QStringLiteral("reportManager"));
        m_window->show();
        QPointer<CReportManagerModule> page = m_window->reportManagerPage();
        // A download is running when the instance is replaced.
        m_env.state().setDownloading(true);
        QPointer<mainWindow> old = m_window;
        // The fresh window becomes the instance at once, even though the old one cannot go yet.
        mainWindow *fresh = mainWindow::resetMainWindowInstance();
        QVERIFY(fresh != old.data());
        QCOMPARE(mainWindow::existingInstance(), fresh);
        // The old window and its page stay until the download has ended.
        QTest::qWait(1300);
        // After 1.3 s the old window and its report page still exist but are hidden. Clearing the
        // download flag lets them be deleted within 3 s.
        QVERIFY(old);
        QVERIFY(page);
        QVERIFY(!old->isVisible());
        m_env.state().setDownloading(false);
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 3000);
        // m_window now points at the fresh window, so cleanup deletes the right one.
        m_window = fresh;
    }

    // ---- module pages ----

    void moduleChoice_data()
    {
        // Each row gives the clicks in order, the module left shown, the expected count of
        // report-list requests, and whether the report and user pages were created.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("reportQueries");
        QTest::addColumn<bool>("reportPage");
        QTest::addColumn<bool>("userPage");

        const QString data = QStringLiteral("dataManager");
        const QString report = QStringLiteral("reportManager");
        const QString user = QStringLiteral("userManager");
        QTest::newRow("after sign-in") << QStringList() << data << 0 << false << false;
        QTest::newRow("data again") << QStringList{data} << data << 0 << false << false;
        QTest::newRow("report") << QStringList{report} << report << 1 << true << false;
        QTest::newRow("report twice") << QStringList{report, report} << report << 1 << true << false;
        // Coming back to the report page from another page asks again, so report, data, report
        // gives 2. Clicking the page already shown does not, so report twice gives 1.
        QTest::newRow("report, data, report") << QStringList{report, data, report} << report << 2 << true << false;
        QTest::newRow("report, user, report") << QStringList{report, user, report} << report << 2 << true << true;
        QTest::newRow("report, user, data, report")
            << QStringList{report, user, data, report} << report << 2 << true << true;
        QTest::newRow("user") << QStringList{user} << user << 0 << false << true;
        QTest::newRow("user twice") << QStringList{user, user} << user << 0 << false << true;
        // Keys are case sensitive: "DataManager" matches no module, and the data page stays shown.
        QTest::newRow("unknown key") << QStringList{QStringLiteral("DataManager")} << data << 0 << false << false;
    }

    void moduleChoice()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        QFETCH(int, reportQueries);
        QFETCH(bool, reportPage);
        QFETCH(bool, userPage);

        // The data page exists straight after initMainWindow. The report and user pages are made
        // only when first chosen.
        QPointer<DataManagerModule> dataPage = m_window->dataManagerPage();
        QVERIFY(dataPage);
        QPointer<CReportManagerModule> firstReportPage;
        QPointer<CUserManagerModule> firstUserPage;
        // The first non-null pointer to each page is kept, to check that later clicks reuse that
        // page rather than making another.
        for (const QString &key : clicks) {
            clickModule(key);
            if (!firstReportPage)
                firstReportPage = m_window->reportManagerPage();
            if (!firstUserPage)
                firstUserPage = m_window->userManagerPage();
        }

        // Both currentModule and the object name of the stack's current page equal the shown key.
        QCOMPARE(m_window->currentModule(), shown);
        auto *stack = child<QStackedWidget>("stackedWidget");
        QCOMPARE(stack->currentWidget()->objectName(), shown);
        // Each page is made once and kept, inside its own stack page.
        QCOMPARE(m_window->dataManagerPage(), dataPage.data());
        QCOMPARE(m_window->reportManagerPage() != nullptr, reportPage);
        QCOMPARE(m_window->reportManagerPage(), firstReportPage.data());
        QCOMPARE(m_window->userManagerPage() != nullptr, userPage);
        QCOMPARE(m_window->userManagerPage(), firstUserPage.data());
        QVERIFY(child<QWidget>("dataManager")->isAncestorOf(dataPage));
        if (reportPage)
            QVERIFY(child<QWidget>("reportManager")->isAncestorOf(m_window->reportManagerPage()));
        if (userPage)
            QVERIFY(child<QWidget>("userManager")->isAncestorOf(m_window->userManagerPage()));

        // Only the checked button is checked.
        const char *names[] = {"dataManagerBtn", "reportManagerBtn", "userManagerBtn"};
        // Counts the checked buttons among the three module buttons; exactly one must be checked.
        int checked = 0;
        for (const char *name : names)
            checked += child<ModuleButton>(name)->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);

        // The report page asks once when made and once more for each return to it from elsewhere,
        // always from its first page.
        QTRY_COMPARE_WITH_TIMEOUT(reportListRequests(), reportQueries, 5000);
        // The wait and second count show that no extra request arrives late.
        QTest::qWait(150);
        QCOMPARE(reportListRequests(), reportQueries);
        if (reportQueries > 0) {
            // The last request's form body must ask for pageNum 1, and the page itself must be on
            // page 1.
            const auto last = m_env.fixture.last(kReportListPath);
            QCOMPARE(reqtest::value(reqtest::formPairs(last.body), QStringLiteral("pageNum")), QStringLiteral("1"));
            QCOMPARE(m_window->reportManagerPage()->currentPage(), 1);
        }
    }

    // Coming back to the report page from elsewhere shows its data panel again.
    void returningToTheReportPageShowsItsList()
    {
        clickModule(QStringLiteral("reportManager"));
        CReportManagerModule *page = m_window->reportManagerPage();
        QVERIFY(page);
        // The page's inner stack is switched to its failure panel, to see what clicks do to it.
        auto *panels = page->findChild<QStackedWidget *>(QStringLiteral("dataStackedWidget"));
        QVERIFY(panels);
        QWidget *other = page->findChild<QWidget *>(QStringLiteral("failPage"));
        panels->setCurrentWidget(other);

        // Clicking the page already shown changes nothing.
        clickModule(QStringLiteral("reportManager"));
        QCOMPARE(panels->currentWidget(), other);

        // Leaving for the user page and coming back puts the data panel in front again.
        clickModule(QStringLiteral("userManager"));
        clickModule(QStringLiteral("reportManager"));
        QCOMPARE(panels->currentWidget()->objectName(), QStringLiteral("dataPage"));
    }

    // Rows give the target (background or text), the button, whether a press and a release are
    // sent, and how many clicked signals are expected. A left release emits even without a press;
    // a press alone or a right click does not.
    void moduleButtonMouse_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("release");
        QTest::addColumn<int>("clicks");

        QTest::newRow("left click on the background") << "backWidget" << int(Qt::LeftButton) << true << true << 1;
        QTest::newRow("left release alone") << "backWidget" << int(Qt::LeftButton) << false << true << 1;
        QTest::newRow("left press alone") << "backWidget" << int(Qt::LeftButton) << true << false << 0;
        QTest::newRow("right click on the background") << "backWidget" << int(Qt::RightButton) << true << true << 0;
        QTest::newRow("left click on the text") << "pushButton" << int(Qt::LeftButton) << true << true << 1;
        QTest::newRow("right click on the text") << "pushButton" << int(Qt::RightButton) << true << true << 0;
    }

    void moduleButtonMouse()
    {
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(bool, press);
        QFETCH(bool, release);
        QFETCH(int, clicks);

        // A standalone button, not the window's own, so only its own mouse handling is tested.
        ModuleButton moduleButton;
        moduleButton.setModuleName(QStringLiteral("userManager"));
        moduleButton.resize(80, 85);
        moduleButton.show();
        QSignalSpy spy(&moduleButton, SIGNAL(clicked(const QString &)));
        auto *widget = moduleButton.findChild<QWidget *>(target);
        QVERIFY(widget);
        // Presses and releases land at the centre of the target.
        const QPoint at = widget->rect().center();
        const auto b = Qt::MouseButton(button);
        // Chooses between a full click, a press alone, and a release delivered without any press.
        if (press && release)
            QTest::mouseClick(widget, b, Qt::NoModifier, at);
        else if (press)
            QTest::mousePress(widget, b, Qt::NoModifier, at);
        else
            sendMouse(widget, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
        QCOMPARE(spy.count(), clicks);
        // The signal carries the module name set with setModuleName.
        if (clicks > 0)
            QCOMPARE(spy.first().first().toString(), QStringLiteral("userManager"));
    }

    void moduleButtonLook_data()
    {
        // iconPath maps each known key to an image relative to the current folder, which
        // Environment::start set to the program folder. An unknown key gives an empty path and no
        // pixmap.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("icon");
        QTest::newRow("data") << "dataManager" << "Resources/Images/MainWindow/data_manager.png";
        QTest::newRow("report") << "reportManager" << "Resources/Images/MainWindow/report_manager.png";
        QTest::newRow("user") << "userManager" << "Resources/Images/MainWindow/user_manager.png";
        QTest::newRow("other") << "something" << "";
    }

    void moduleButtonLook()
    {
        QFETCH(QString, key);
        QFETCH(QString, icon);
        QCOMPARE(ModuleButton::iconPath(key), icon);
        ModuleButton button;
        button.setModuleName(key);
        auto *iconLabel = button.findChild<QLabel *>(QStringLiteral("iconLabel"));
        // A pixmap is loaded exactly when the key has an icon path.
        QCOMPARE(!iconLabel->pixmap(Qt::ReturnByValue).isNull(), !icon.isEmpty());
        auto *text = button.findChild<QPushButton *>(QStringLiteral("pushButton"));
        // Checking the button switches both its background image and its text colour; unchecking
        // switches both back.
        button.setChecked(true);
        QVERIFY(button.styleSheet().contains(QStringLiteral("btn_checked_bg.png")));
        QVERIFY(text->styleSheet().contains(QStringLiteral("#e5db5a")));
        button.setChecked(false);
        QVERIFY(!button.styleSheet().contains(QStringLiteral("btn_checked_bg.png")));
        QVERIFY(text->styleSheet().contains(QStringLiteral("#ffffff")));
    }

    // ---- title bar ----

    void dragMovesOnlyFromTheTitle_data()
    {
        // Each row gives the widget pressed, the button pressed, the buttons held during the
        // moves, whether the window is maximised, and whether it follows the pointer.
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<int>("pressButton");
        QTest::addColumn<int>("heldDuringMove");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("moves");

        QTest::newRow("left held on the title") << "titleWidget" << int(Qt::LeftButton) << int(Qt::LeftButton) << false << true;
        QTest::newRow("left held on the title logo") << "leftTitleWidget" << int(Qt::LeftButton) << int(Qt::LeftButton) << false << true;
        QTest::newRow("moving without a button") << "titleWidget" << int(Qt::LeftButton) << int(Qt::NoButton) << false << false;
        QTest::newRow("right button on the title") << "titleWidget" << int(Qt::RightButton) << int(Qt::RightButton) << false << false;
        QTest::newRow("pressed on the page area") << "moduleWidget" << int(Qt::LeftButton) << int(Qt::LeftButton) << false << false;
        // An empty pressOn sends no press, so moves with a held button alone must not drag.
        QTest::newRow("no press at all") << "" << int(Qt::NoButton) << int(Qt::LeftButton) << false << false;
        // A maximised window does not move, even when dragged from the title.
        QTest::newRow("maximised") << "titleWidget" << int(Qt::LeftButton) << int(Qt::LeftButton) << true << false;
    }

    void dragMovesOnlyFromTheTitle()
    {
        QFETCH(QString, pressOn);
        QFETCH(int, pressButton);
        QFETCH(int, heldDuringMove);
        QFETCH(bool, maximised);
        QFETCH(bool, moves);

        // Normal windows start at (40, 30), so positions are compared absolutely.
        m_window->show();
        if (maximised)
            m_window->slot_maxOrNormalBtnClicked();
        else
            m_window->move(40, 30);
        const QPoint start = m_window->pos();
        // The grab point defaults to a point inside the window for the row that sends no press.
        QPoint grab = m_window->mapToGlobal(QPoint(5, 5));
        if (!pressOn.isEmpty()) {
            auto *target = child<QWidget>(qPrintable(pressOn));
            const QPoint local(3, 3);
            grab = target->mapToGlobal(local);
            sendMouse(target, QEvent::MouseButtonPress, local, Qt::MouseButton(pressButton),
                      Qt::MouseButtons(pressButton));
        }
        // Two moves, to 25,17 and then 50,34 from the grab point. A drag must leave the window at
        // its start plus (50, 34).
        sendMoveTo(m_window, grab + QPoint(25, 17), Qt::MouseButtons(heldDuringMove));
        sendMoveTo(m_window, grab + QPoint(50, 34), Qt::MouseButtons(heldDuringMove));
        QCOMPARE(m_window->pos(), moves ? start + QPoint(50, 34) : start);

        // After the release the window stays where it is.
        sendMouse(m_window, QEvent::MouseButtonRelease, m_window->mapFromGlobal(grab + QPoint(50, 34)),
                  Qt::LeftButton, Qt::NoButton);
        // After the release, a move with the left button reported as held must no longer move the
        // window.
        const QPoint after = m_window->pos();
        sendMoveTo(m_window, grab + QPoint(80, 60), Qt::LeftButton);
        QCOMPARE(m_window->pos(), after);
    }

    void maximiseAndRestore()
    {
        m_window->show();
        // The primary screen's available area is the expected maximised geometry.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(!m_window->isMaximised());
        QTest::mouseClick(child<QPushButton>("maxOrNormalBtn"), Qt::LeftButton);
        QVERIFY(m_window->isMaximised());
        // Maximised means the geometry equals that area, the stored flag in CommonFun is set, and
        // the button shows restore.png.
        QCOMPARE(m_window->geometry(), area);
        QVERIFY(CommonFun::isMaxWindow());
        QVERIFY(child<QPushButton>("maxOrNormalBtn")->styleSheet().contains(QStringLiteral("restore.png")));

        QTest::mouseClick(child<QPushButton>("maxOrNormalBtn"), Qt::LeftButton);
        QVERIFY(!m_window->isMaximised());
        // Restoring brings back the default size, scaleValue(1280) by scaleValue(720), clears the
        // stored flag and switches the button to max.png.
        QCOMPARE(m_window->size(), QSize(scaleValue(1280), scaleValue(720)));
        QVERIFY(!CommonFun::isMaxWindow());
        QVERIFY(child<QPushButton>("maxOrNormalBtn")->styleSheet().contains(QStringLiteral("max.png")));
    }

    void showingFollowsTheStoredState_data()
    {
        QTest::addColumn<bool>("storedMax");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void showingFollowsTheStoredState()
    {
        QFETCH(bool, storedMax);
        // The stored flag decides how showMainWindow(true) lays out the window.
        CommonFun::setMaxWindow(storedMax);
        m_window->showMainWindow(true);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->isMaximised(), storedMax);
        if (storedMax) {
            QCOMPARE(m_window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        } else {
            QCOMPARE(m_window->size(), QSize(scaleValue(1280), scaleValue(720)));
            // A normal window is centred on the available area of the screen under the cursor,
            // while a maximised one fills the primary screen.
            const QRect area = Platform::screenUnderCursor()->availableGeometry();
            QCOMPARE(m_window->pos(), ::centredPosition(area, m_window->size()));
        }
        // Showing asks whether the account is a parent account.
        QTRY_COMPARE_WITH_TIMEOUT(m_env.fixture.countTo(kIsParentPath), 1, 5000);
        // showMainWindow(false) hides the window.
        m_window->showMainWindow(false);
        QVERIFY(!m_window->isVisible());
    }

    void centredPosition_data()
    {
        // centredPosition adds half of each size difference, with integer division, to the area's
        // top left. For example (1920 - 1280) / 2 = 320 and (1040 - 720) / 2 = 160.
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("smaller window") << QRect(0, 0, 1920, 1040) << QSize(1280, 720) << QPoint(320, 160);
        // A difference of 1 halves to 0, so the result stays at the area's corner.
        QTest::newRow("odd difference truncates") << QRect(0, 0, 1281, 721) << QSize(1280, 720) << QPoint(0, 0);
        // A window larger than the area gets negative offsets: (800 - 1280) / 2 = -240 and (600 -
        // 720) / 2 = -60.
        QTest::newRow("window larger than the area") << QRect(0, 0, 800, 600) << QSize(1280, 720) << QPoint(-240, -60);
        // The area's x is added: 1920 + 320 = 2240; y is (1080 - 720) / 2 = 180.
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1920, 1080) << QSize(1280, 720) << QPoint(2240, 180);
        // y starts at the area's top: 30 + (1050 - 720) / 2 = 195.
        QTest::newRow("area below a top panel") << QRect(0, 30, 1920, 1050) << QSize(1280, 720) << QPoint(320, 195);
    }

    void centredPosition()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        QCOMPARE(::centredPosition(area, window), expected);
    }

    // ---- settings menu and user manual ----

    void userManualFile_data()
    {
        // userManualFile picks the first regular file in the folder by name, ignoring case, and
        // skips folders and links. A missing or empty folder gives an empty string. "<missing>"
        // marks the row that passes a folder that does not exist.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing folder") << QStringList() << QStringList() << "<missing>";
        QTest::newRow("empty folder") << QStringList() << QStringList() << "";
        QTest::newRow("one file") << QStringList{"manual.pdf"} << QStringList() << "manual.pdf";
        QTest::newRow("name order ignoring case") << QStringList{"b.pdf", "A.pdf", "c.html"} << QStringList() << "A.pdf";
        QTest::newRow("folders are not files") << QStringList{"z.pdf"} << QStringList{"a"} << "z.pdf";
        QTest::newRow("only a folder") << QStringList() << QStringList{"a"} << "";
        // "@0link" makes a link named "0link" to the first file. It sorts before "m.pdf" and must
        // be skipped.
        QTest::newRow("links are skipped") << QStringList{"m.pdf", "@0link"} << QStringList() << "m.pdf";
    }

    void userManualFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The missing-folder row passes a path inside the temporary folder that is never created.
        if (expected == QLatin1String("<missing>")) {
            QCOMPARE(mainWindow::userManualFile(dir.path() + QStringLiteral("/none")), QString());
            return;
        }
        for (const QString &name : files) {
            if (name.startsWith(QLatin1Char('@'))) {
                // A link whose name sorts first, to a real file.
                QVERIFY(QFile::link(dir.filePath(files.first()), dir.filePath(name.mid(1))));
                continue;
            }
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        for (const QString &name : folders)
            QVERIFY(QDir(dir.path()).mkdir(name));
        const QString chosen = mainWindow::userManualFile(dir.path());
        // The chosen file comes back as an absolute path, or as an empty string when none
        // qualifies.
        QCOMPARE(chosen, expected.isEmpty() ? QString() : QFileInfo(dir.filePath(expected)).absoluteFilePath());
    }

    void settingMenuAndHelp()
    {
        // The manual folder of the language in use, beside the program.
        m_env.state().setLanguageCode(QStringLiteral("en"));
        // The manual is written beside the program, under the folder of the language code set just
        // above, and the whole UserManual folder is removed at the end.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/UserManual/en");
        QVERIFY(QDir().mkpath(folder));
        QFile manual(folder + QStringLiteral("/UserManual.pdf"));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.close();

        QList<QUrl> opened;
        // The file opener is replaced, so opening only records the path and reports success.
        Platform::setFileOpener([&opened](const QString &path) {
            opened << QUrl::fromLocalFile(path);
            return true;
        });
        QAction *help = nullptr;
        QStringList shape;
        // mouseClick on the settings button returns only once the menu has closed. A timer queued
        // before the click therefore reads the menu's actions and closes it.
        QTimer::singleShot(100, this, [&]() {
            CMenuEx *menu = m_window->settingMenu();
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                shape << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
            // By the expected shape, index 4 is the help action: setting, separator, about,
            // separator, help.
            help = menu->actions().value(4);
            menu->close();
        });
        QTest::mouseClick(child<QPushButton>("setBtn"), Qt::LeftButton);
        QCOMPARE(shape, (QStringList{"setting", "|", "about", "|", "help"}));
        QVERIFY(help);
        // Choosing help opens the manual of the current language exactly once.
        m_window->slot_settingMenuClicked(help);
        Platform::setFileOpener({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toLocalFile(), QFileInfo(manual).absoluteFilePath());

        // No program for the manual: the opener fails, and the box names the manual's folder.
        QStringList boxes;
        // The hook records each box's title and text and answers OK without showing it.
        MyMessageBox::setAnswerHook([&boxes](MyMessageBox &box) {
            boxes << box.title() + QLatin1Char('|') + box.text();
            return int(MyMessageBox::Ok);
        });
        // The opener now launches the "false" command, which exits with failure, so opening the
        // manual fails and a single box must name the file and its folder in native form.
        Platform::setFileOpenerCommand({QStringLiteral("false")});
        m_window->slot_settingMenuClicked(help);
        // The box can appear after the call returns, so it is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        Platform::setFileOpenerCommand({});
        MyMessageBox::setAnswerHook({});
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/UserManual")).removeRecursively();
        QCOMPARE(boxes.first(), QObject::tr("help") + QLatin1Char('|')
                                    + QObject::tr("Could not open %1").arg(QFileInfo(manual).fileName())
                                    + QLatin1Char('\n')
                                    + QObject::tr("Folder: %1").arg(QDir::toNativeSeparators(QFileInfo(manual).absolutePath())));
    }

    // Help finds a manual beside the program in each language.
    void manualShippedForEachLanguage_data()
    {
        // Checks that the built program folder holds a non-empty manual for each shipped language
        // code.
        QTest::addColumn<QString>("code");
        QTest::newRow("simplified Chinese") << "zh";
        QTest::newRow("traditional Chinese") << "tw";
        QTest::newRow("English") << "en";
    }

    void manualShippedForEachLanguage()
    {
        QFETCH(QString, code);
        const QString file = mainWindow::userManualFile(QStringLiteral(DOVRANE_BIN_DIR "/Resources/UserManual/") + code);
        QVERIFY2(!file.isEmpty(), qPrintable(code));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void settingAndAboutOpenANewPageEachTime()
    {
        // The same timer reads the menu while it is open. By the shape checked in
        // settingMenuAndHelp, setting is action 0 and about is action 2.
        QAction *setting = nullptr;
        QAction *about = nullptr;
        QTimer::singleShot(100, this, [&]() {
            CMenuEx *menu = m_window->settingMenu();
            if (!menu)
                return;
            setting = menu->actions().value(0);
            about = menu->actions().value(2);
            menu->close();
        });
        QTest::mouseClick(child<QPushButton>("setBtn"), Qt::LeftButton);
        QVERIFY(setting && about);
        QCOMPARE(setting->text(), QObject::tr("setting"));
        QCOMPARE(about->text(), QObject::tr("about"));

        // Each choice makes a new SettingWidget or AboutWidget as a child of the window, so after
        // round i there are i of each, the newest visible. They are deleted at the end.
        for (int i = 1; i <= 2; ++i) {
            m_window->slot_settingMenuClicked(setting);
            m_window->slot_settingMenuClicked(about);
            const auto settings = m_window->findChildren<SettingWidget *>();
            const auto abouts = m_window->findChildren<AboutWidget *>();
            QCOMPARE(settings.size(), i);
            QCOMPARE(abouts.size(), i);
            QVERIFY(settings.last()->isVisible());
            QVERIFY(abouts.last()->isVisible());
        }
        qDeleteAll(m_window->findChildren<SettingWidget *>());
        qDeleteAll(m_window->findChildren<AboutWidget *>());
    }

    void languageChangeShowsTheSignedInAccount()
    {
        // The label is overwritten first, so the check proves that the language change refills it
        // from CurrentUser.
        child<QLabel>("userNameLabel")->setText(QStringLiteral("someone else"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_window, &change);
        QCOMPARE(child<QLabel>("userNameLabel")->text(), CurrentUser::getAccount());
        QCOMPARE(child<QLabel>("titleLable")->text(), QObject::tr("Orindel"));
        QCOMPARE(child<ModuleButton>("reportManagerBtn")->text(), QObject::tr("reportManager"));
    }

    // ---- pop-up over the user ----

    void hoverOpensAndHidesThePopup_data()
    {
        // Either the head image or the user name opens the pop-up on Enter.
        QTest::addColumn<QString>("label");
        QTest::newRow("head image") << "headLabel";
        QTest::newRow("user name") << "userNameLabel";
    }

    void hoverOpensAndHidesThePopup()
    {
        QFETCH(QString, label);
        m_window->show();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(child<QLabel>(qPrintable(label)), &enter);
        InfoWidget *popup = m_window->infoWidget();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        // The pop-up sits at headLabel's global top left moved by scaleSize(-20, 20), whichever of
        // the two labels was hovered.
        const QSize offset = scaleSize(-20, 20);
        QCOMPARE(popup->pos(), child<QLabel>("headLabel")->mapToGlobal(QPoint(0, 0))
                                   + QPoint(offset.width(), offset.height()));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(child<QLabel>(qPrintable(label)), &leave);
        // After Leave the pop-up stays for at least 80 ms and hides within a second.
        QTest::qWait(80);
        QVERIFY(popup->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), 1000);

        // The next hover shows the same pop-up again.
        QCoreApplication::sendEvent(child<QLabel>("headLabel"), &enter);
        // Hovering again reuses the same InfoWidget rather than making another.
        QCOMPARE(m_window->infoWidget(), popup);
        QVERIFY(popup->isVisible());
    }

    // ---- close flow ----

    void runningTasksText_data()
    {
        // runningTasksText gives one translated name for each combination of the three flags, and
        // an empty string when nothing runs.
        QTest::addColumn<Busy>("busy");
        QTest::addColumn<QString>("tasks");
        QTest::newRow("nothing") << Busy{false, false, false} << QString();
        QTest::newRow("extract") << Busy{false, true, false} << QObject::tr("extractData");
        QTest::newRow("upload") << Busy{false, false, true} << QObject::tr("upload");
        QTest::newRow("upload+extract") << Busy{false, true, true} << QObject::tr("uploadAndExtractData");
        QTest::newRow("download") << Busy{true, false, false} << QObject::tr("download");
        QTest::newRow("download+extract") << Busy{true, true, false} << QObject::tr("downloadAndExtractData");
        QTest::newRow("download+upload") << Busy{true, false, true} << QObject::tr("uploadAndDownload");
        QTest::newRow("all three") << Busy{true, true, true} << QObject::tr("uploadDownloadExtractData");
    }

    void runningTasksText()
    {
        QFETCH(Busy, busy);
        QFETCH(QString, tasks);
        QCOMPARE(mainWindow::runningTasksText(busy.downloading, busy.extracting, busy.uploading), tasks);
        const QString message = mainWindow::closeMessage(busy.downloading, busy.extracting, busy.uploading);
        // With nothing running, the close message is the plain isCloseApplication text. Otherwise
        // it contains the task text, with no "%1" left in it.
        if (tasks.isEmpty()) {
            QCOMPARE(message, QObject::tr("isCloseApplication"));
        } else {
            // The message names the running work.
            QVERIFY2(message.contains(tasks), qPrintable(message));
            QVERIFY(!message.contains(QStringLiteral("%1")));
        }
    }

    void closeAsksFirst_data()
    {
        QTest::addColumn<Busy>("busy");
        addBusyRows();
    }

    // Closing asks first whatever runs. The warning is application modal, centred on the primary
    // screen's available area, and shows closeMessage for the flags.
    void closeAsksFirst()
    {
        QFETCH(Busy, busy);
        m_window->show();
        setBusy(busy);
        QTest::mouseClick(child<QPushButton>("closeBtn"), Qt::LeftButton);
        CloseWarnWidget *warn = m_window->closeWarnWidget();
        QVERIFY(warn);
        QVERIFY(warn->isVisible());
        QCOMPARE(warn->windowModality(), Qt::ApplicationModal);
        QCOMPARE(warn->text(), mainWindow::closeMessage(busy.downloading, busy.extracting, busy.uploading));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(warn->pos(), ::centredPosition(area, warn->size()));
        // Asking changes nothing yet.
        QCOMPARE(m_env.quits, 0);
        QVERIFY(m_window->isVisible());
    }

    void confirmingCloseStopsTheWorkThenQuits_data()
    {
        QTest::addColumn<Busy>("busy");
        addBusyRows();
    }

    void confirmingCloseStopsTheWorkThenQuits()
    {
        QFETCH(Busy, busy);
        // Both pages that run work exist, as they do whenever such work runs.
        clickModule(QStringLiteral("reportManager"));
        m_window->show();
        setBusy(busy);
        // The state is taken before closing, because confirming clears the flags.
        const bool wasBusy = anyBusy();
        // signal_forceCloseApp tells the pages to stop their work; it is expected only when
        // something was running.
        QSignalSpy forceClose(MainSignalSender::instance(), SIGNAL(signal_forceCloseApp()));

        answerClose("btnOk");

        QVERIFY(!m_window->closeWarnWidget()->isVisible());
        QCOMPARE(forceClose.count(), wasBusy ? 1 : 0);
        QVERIFY(!anyBusy());
        // When work had to be stopped the quit handler may run more than once, so only at least
        // one quit is required. With nothing running, exactly one is expected.
        QVERIFY(m_env.quits >= 1);
        if (wasBusy) {
            // Hidden, and out of the task bar, while the pages wind down.
            QVERIFY(!m_window->isVisible());
            // With work running, the window is hidden and made a Qt::Tool window, and extraction
            // is disabled.
            QVERIFY(m_window->windowFlags().testFlag(Qt::Tool));
            QVERIFY(!m_env.state().isExtractEnabled());
        } else {
            QCOMPARE(m_env.quits, 1);
            QVERIFY(m_env.state().isExtractEnabled());
        }
    }

    void cancellingCloseChangesNothing_data()
    {
        QTest::addColumn<Busy>("busy");
        QTest::addColumn<QString>("button");
        // Cancel and the title-bar close must leave the flags, the window and the quit count as
        // they were.
        QTest::newRow("idle, cancel") << Busy{false, false, false} << "btnCancel";
        QTest::newRow("idle, title close") << Busy{false, false, false} << "btnClose";
        QTest::newRow("all busy, cancel") << Busy{true, true, true} << "btnCancel";
        QTest::newRow("upload, title close") << Busy{false, false, true} << "btnClose";
    }

    void cancellingCloseChangesNothing()
    {
        QFETCH(Busy, busy);
        QFETCH(QString, button);
        clickModule(QStringLiteral("reportManager"));
        m_window->show();
        setBusy(busy);
        QSignalSpy forceClose(MainSignalSender::instance(), SIGNAL(signal_forceCloseApp()));
        answerClose(qPrintable(button));
        QVERIFY(!m_window->closeWarnWidget()->isVisible());
        QCOMPARE(forceClose.count(), 0);
        QCOMPARE(m_env.quits, 0);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_env.state().isDownloading(), busy.downloading);
        QCOMPARE(m_env.state().isExtracting(), busy.extracting);
        QCOMPARE(m_env.state().isUploading(), busy.uploading);

        // The same warning serves the next request.
        CloseWarnWidget *first = m_window->closeWarnWidget();
        // A second click on the close button shows the same warning object again.
        QTest::mouseClick(child<QPushButton>("closeBtn"), Qt::LeftButton);
        QCOMPARE(m_window->closeWarnWidget(), first);
        QVERIFY(first->isVisible());
    }

    // A close coming from outside the close button must ask too.
    void systemCloseAsksToo()
    {
        m_window->show();
        m_env.state().setUploading(true);
        // close() returns false: the close is refused, and the warning appears with the upload
        // message.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->closeWarnWidget() && m_window->closeWarnWidget()->isVisible());
        QCOMPARE(m_window->closeWarnWidget()->text(), mainWindow::closeMessage(false, false, true));
    }

    void quitIfIdle_data()
    {
        QTest::addColumn<Busy>("busy");
        addBusyRows();
    }

    // quitIfIdle quits only when none of the three flags is set.
    void quitIfIdle()
    {
        QFETCH(Busy, busy);
        setBusy(busy);
        mainWindow::quitIfIdle();
        QCOMPARE(m_env.quits, anyBusy() ? 0 : 1);
    }

    // ---- account switch ----

    void switchAccountWaitsForRunningWork_data()
    {
        QTest::addColumn<Busy>("busy");
        addBusyRows();
    }

    // Switching account while work runs shows the close warning instead of switching.
    void switchAccountWaitsForRunningWork()
    {
        QFETCH(Busy, busy);
        m_window->show();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(child<QLabel>("headLabel"), &enter);
        InfoWidget *popup = m_window->infoWidget();
        QVERIFY(popup);
        setBusy(busy);
        const bool wasBusy = anyBusy();
        // glo_isParent starts at "0". The lambda below records its value at the moment
        // signal_switchAccount is emitted, which must be "2".
        glo_isParent = QStringLiteral("0");
        // What the pages cached of this account's children and groups.
        PatientGroup cachedGroup;
        cachedGroup.setPatientGroupId(QStringLiteral("g1"));
        // The cached account lists are filled, so the test can see whether the switch clears them.
        glo_accountNames = {QStringLiteral("parent"), QStringLiteral("child")};
        glo_accountGroup.insert(QStringLiteral("child"), {cachedGroup});
        glo_groupList = {cachedGroup};
        // A patient shown on the patient page.
        m_window->slot_moduleBtnClicked(QStringLiteral("userManager"));
        CUserManagerModule *patients = m_window->userManagerPage();
        QVERIFY(patients);
        PatientInfo shown;
        shown.setPatientId(QStringLiteral("p1"));
        shown.setPatientName(QStringLiteral("Shown patient"));
        // Patient p1 is shown on the user page, to see whether the switch clears it or keeps it.
        patients->slot_showPatientInfo(shown);
        QSignalSpy switched(m_window.data(), SIGNAL(signal_switchAccount()));
        QString parentWhenSwitched = QStringLiteral("<none>");
        connect(m_window.data(), &mainWindow::signal_switchAccount, this,
                [&]() { parentWhenSwitched = glo_isParent; });

        // Pressing the switch line on the pop-up starts the switch.
        QTest::mousePress(popup->findChild<QLabel *>(QStringLiteral("lblSwitchUser")), Qt::LeftButton);

        QVERIFY(!popup->isVisible());
        // With nothing running there is one switch signal, glo_isParent is "2" when it fires, the
        // cached lists are emptied, no warning is made, and the patient page is cleared.
        if (!wasBusy) {
            QCOMPARE(switched.count(), 1);
            QCOMPARE(parentWhenSwitched, QStringLiteral("2"));
            // The next account sees none of this one's children or groups.
            QVERIFY(glo_accountNames.isEmpty());
            QVERIFY(glo_accountGroup.isEmpty());
            QVERIFY(glo_groupList.isEmpty());
            QVERIFY(!m_window->closeWarnWidget());
            // The same account signing in again finds the patient page showing nobody.
            QCOMPARE(patients->shownPatientId(), QString());
            QCOMPARE(patients->form()->lbPatientName->text(), QString());
            return;
        }
        // Work runs: the close warning names it instead, and the account stays signed in.
        QCOMPARE(switched.count(), 0);
        // While work runs, the close warning names that work.
        QVERIFY(m_window->closeWarnWidget() && m_window->closeWarnWidget()->isVisible());
        QCOMPARE(m_window->closeWarnWidget()->text(),
                 mainWindow::closeMessage(busy.downloading, busy.extracting, busy.uploading));
        QVERIFY(m_window->isVisible());
        // The account stays signed in and keeps what the pages know of it.
        QCOMPARE(patients->shownPatientId(), QStringLiteral("p1"));
        QCOMPARE(glo_groupList.size(), 1);
        QCOMPARE(glo_accountNames.size(), 2);
        // The account's parent state, forgotten on the way, is asked for again.
        QTRY_COMPARE_WITH_TIMEOUT(glo_isParent, QStringLiteral("0"), 5000);
    }

    void loginDialogCloseGoesThroughTheWarning_data()
    {
        QTest::addColumn<Busy>("busy");
        addBusyRows();
    }

    void loginDialogCloseGoesThroughTheWarning()
    {
        QFETCH(Busy, busy);
        // installLoginHooks connects the main window to the login dialog;
        // LoginDialog::mainWindowHooks then returns those hooks.
        mainWindow::installLoginHooks();
        clickModule(QStringLiteral("reportManager"));
        // After a switch of account: the dialog shows, the main window is hidden.
        m_window->showMainWindow(false);
        setBusy(busy);
        const bool wasBusy = anyBusy();
        // requestClose is the hook the dialog calls when it is closed.
        const MainWindowHooks hooks = LoginDialog::mainWindowHooks();
        QVERIFY(hooks.requestClose);
        if (!wasBusy) {
            // Nothing runs: the dialog may end the program at once, without asking.
            QVERIFY(hooks.requestClose());
            QVERIFY(!m_window->closeWarnWidget());
            return;
        }
        // With work running, the dialog's close button goes through the main window's warning. The
        // dialog stays open, and nothing quits or is stopped until OK is clicked.
        LoginDialog dialog;
        dialog.show();
        QSignalSpy forceClose(MainSignalSender::instance(), SIGNAL(signal_forceCloseApp()));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
        CloseWarnWidget *warn = m_window->closeWarnWidget();
        QVERIFY(warn && warn->isVisible());
        QCOMPARE(warn->text(), mainWindow::closeMessage(busy.downloading, busy.extracting, busy.uploading));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_env.quits, 0);
        QCOMPARE(forceClose.count(), 0);

        // Confirmed: the work is stopped, then the program ends.
        QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        // Confirming emits signal_forceCloseApp once and clears every flag before the quit.
        QCOMPARE(forceClose.count(), 1);
        QVERIFY(!anyBusy());
        QVERIFY(m_env.quits >= 1);
    }

    void loginHandOverAndSwitch()
    {
        // Starts with no main window, so the first sign-in has to make one.
        delete mainWindow::existingInstance();
        mainWindow::installLoginHooks();
        LoginDialog dialog;
        // Types the account, pauses briefly, types the demo password, clicks login, and waits up
        // to 12 s for signing in to end.
        auto signIn = [&](const char *account) {
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("usrName"));
            auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("txtPwd"));
            name->setText(QString::fromLatin1(account));
            QTest::qWait(180);
            password->setText(QString::fromLatin1(standin::demo::kPassword));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnLogin")), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 12000);
        };
        // Opens the pop-up by hovering headLabel and presses its switch line.
        auto switchThroughPopup = [&](mainWindow *window) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(window->findChild<QLabel *>(QStringLiteral("headLabel")), &enter);
            QTest::mousePress(window->infoWidget()->findChild<QLabel *>(QStringLiteral("lblSwitchUser")),
                              Qt::LeftButton);
        };

        const char *demo = standin::demo::kOrdinaryAccount;
        signIn(demo);
        QVERIFY(dialog.isSignedIn());
        QPointer<mainWindow> first = mainWindow::existingInstance();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(first->getUserName(), QString::fromLatin1(demo));
        QCOMPARE(first->currentModule(), QStringLiteral("dataManager"));

        // While work runs the switch does not happen.
        m_env.state().setExtracting(true);
        // The running extraction blocks the switch: the window stays shown, the dialog stays
        // hidden, and the account stays signed in.
        switchThroughPopup(first);
        QVERIFY(first->isVisible());
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.isSignedIn());
        // The warning raised by that attempt is hidden before the flag is cleared, so the next
        // switch starts from a clean state.
        first->closeWarnWidget()->hide();
        m_env.state().setExtracting(false);

        // Back to the dialog, then the same account: the same window.
        switchThroughPopup(first);
        // Switching shows the dialog and hides the window.
        QVERIFY(dialog.isVisible());
        QVERIFY(!first->isVisible());
        signIn(demo);
        QVERIFY(dialog.isSignedIn());
        // The same account signing in again gets the same window back.
        QCOMPARE(mainWindow::existingInstance(), first.data());
        QVERIFY(first->isVisible());

        // Another account: a new window for it.
        switchThroughPopup(first);
        QVERIFY(dialog.isVisible());
        signIn(standin::demo::kParentAccount);
        QVERIFY(dialog.isSignedIn());
        // Another account destroys the first window and gets a new one, opening on the data page.
        QVERIFY(first.isNull());
        mainWindow *second = mainWindow::existingInstance();
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(second->getUserName(), QString::fromLatin1(standin::demo::kParentAccount));
        QCOMPARE(second->currentModule(), QStringLiteral("dataManager"));
        // The new window leads back to the dialog too.
        switchThroughPopup(second);
        QVERIFY(dialog.isVisible());
        QVERIFY(!second->isVisible());
        // Closes the account database and signs the ordinary account in again, leaving the fixture
        // as Environment::start left it.
        UsersInfoDB::closeDataBase();
        QVERIFY(m_env.fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order, calling init and
// cleanup around each test and running each test once per data row.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
