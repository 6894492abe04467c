/*
 * The main window shown after sign-in. Its widget tree is built in code by Ui::mainWindow. A
 * single instance lives in a static QPointer, reached through mainWindowInstance and
 * resetMainWindowInstance, and LoginDialog drives it through the hooks that installLoginHooks
 * registers. Construction only builds and styles the window; initMainWindow must then be called
 * for the signed-in user, which installs the hover filters and opens the data page. The three
 * module buttons switch a QStackedWidget whose module widgets are created on first visit. The
 * close and account-switch flows read AppState's busy flags and either quit, ask through
 * CloseWarnWidget, or hide the window and signal the pages to stop.
 */
#include "Shell/mainWindow.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/DataManagerModule.h"
#include "LoginUI/LoginDialog.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpAccountInfo.h"
#include "Platform/Platform.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "Shell/AboutWidget.h"
#include "Shell/CMenuEx.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/FramelessDrag.h"
#include "Shell/InfoWidget.h"
#include "Shell/MainSignalSender.h"
#include "Shell/ModuleButton.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PopupForm.h"
#include "Shell/ScreenPlacement.h"
#include "Shell/SettingWidget.h"
#include "UserManagerModule/CUserManagerModule.h"


#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Ui {

// Builds the window's widgets by hand. The object names matter because the style sheets in the
// constructor select widgets by "#name".
class mainWindow
{
public:
    QVBoxLayout *verticalLayout;
    QWidget *mainBackWidget;
    QVBoxLayout *verticalLayout_2;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout;
    QWidget *leftTitleWidget;
    QHBoxLayout *horizontalLayout_2;
    QWidget *imageWidget;
    QVBoxLayout *verticalLayout_3;
    QLabel *imageLabel;
    QWidget *widget_3;
    QVBoxLayout *verticalLayout_4;
    QLabel *titleLable;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_3;
    QWidget *moduleBtnsWidget;
    QHBoxLayout *horizontalLayout_4;
    ::ModuleButton *dataManagerBtn;
    ::ModuleButton *reportManagerBtn;
    ::ModuleButton *userManagerBtn;
    QWidget *widget_5;
    QHBoxLayout *horizontalLayout_5;
    QWidget *widget_7;
    QHBoxLayout *horizontalLayout_6;
    QLabel *headLabel;
    QLabel *userNameLabel;
    QPushButton *setBtn;
    QPushButton *minBtn;
    QPushButton *maxOrNormalBtn;
    QPushButton *closeBtn;
    QWidget *moduleWidget;
    QVBoxLayout *verticalLayout_5;
    QStackedWidget *stackedWidget;
    QWidget *dataManager;
    QVBoxLayout *verticalLayout_6;
    QVBoxLayout *verticalLayout_dataManager;
    QWidget *reportManager;
    QVBoxLayout *verticalLayout_7;
    QVBoxLayout *verticalLayout_reportManager;
    QWidget *userManager;
    QVBoxLayout *verticalLayout_8;
    QVBoxLayout *verticalLayout_userManager;

    // Appends a PopupForm title button to the given row and gives it a hand cursor; the button's
    // position in the row follows the call order.
    static QPushButton *titleButton(QHBoxLayout *row, const char *name)
    {
        QPushButton *button = PopupForm::addTitleButton(row, QString::fromLatin1(name));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    }

    // Makes a fixed 80x85 module button under the parent without adding it to any layout; setupUi
    // adds the three buttons to their row afterwards.
    static ::ModuleButton *moduleButton(QWidget *parent, const char *name)
    {
        auto *button = new ::ModuleButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(80, 85);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    }

    // Appends one page to the stack with a zero-margin outer layout around an inner one, and
    // returns both layouts through the references so the Ui fields are filled. The inner layout is
    // where slot_moduleBtnClicked later puts the module widget. Stack order follows call order, so
    // data is index 0, report 1 and user 2.
    static QWidget *page(QStackedWidget *stack, const char *name, QVBoxLayout *&outer, QVBoxLayout *&inner,
                         const char *outerName, const char *innerName)
    {
        auto *widget = new QWidget(stack);
        widget->setObjectName(QString::fromLatin1(name));
        outer = new QVBoxLayout(widget);
        outer->setObjectName(QString::fromLatin1(outerName));
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        inner = new QVBoxLayout;
        inner->setObjectName(QString::fromLatin1(innerName));
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        outer->addLayout(inner);
        stack->addWidget(widget);
        return widget;
    }

    void setupUi(QWidget *window)
    {
        // A name the caller already set is kept; only an unnamed window gets "mainWindow".
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("mainWindow"));
        window->resize(1280, 720);
        verticalLayout = new QVBoxLayout(window);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // The 1-pixel margins here and on mainBackWidget leave room for the 1px border that the
        // constructor's style sheet draws on mainBackWidget.
        verticalLayout->setContentsMargins(1, 1, 1, 1);
        verticalLayout->setSpacing(0);

        mainBackWidget = new QWidget(window);
        mainBackWidget->setObjectName(QStringLiteral("mainBackWidget"));
        verticalLayout_2 = new QVBoxLayout(mainBackWidget);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(1, 1, 1, 1);
        verticalLayout_2->setSpacing(0);

        // Title row.
        titleWidget = new QWidget(mainBackWidget);
        titleWidget->setObjectName(QStringLiteral("titleWidget"));
        titleWidget->setFixedHeight(85);
        horizontalLayout = new QHBoxLayout(titleWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(0, 0, 15, 0);
        horizontalLayout->setSpacing(0);

        leftTitleWidget = new QWidget(titleWidget);
        leftTitleWidget->setObjectName(QStringLiteral("leftTitleWidget"));
        leftTitleWidget->setMinimumWidth(425);
        horizontalLayout_2 = new QHBoxLayout(leftTitleWidget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setContentsMargins(60, 0, 0, 0);
        horizontalLayout_2->setSpacing(8);

        imageWidget = new QWidget(leftTitleWidget);
        imageWidget->setObjectName(QStringLiteral("imageWidget"));
        verticalLayout_3 = new QVBoxLayout(imageWidget);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setContentsMargins(0, 15, 0, 16);
        // The two expanding spacers centre the fixed 60x58 logo vertically inside the 85-pixel
        // title row.
        verticalLayout_3->addItem(new QSpacerItem(20, 22, QSizePolicy::Minimum, QSizePolicy::Expanding));
        imageLabel = new QLabel(imageWidget);
        imageLabel->setObjectName(QStringLiteral("imageLabel"));
        imageLabel->setFixedSize(60, 58);
        verticalLayout_3->addWidget(imageLabel);
        verticalLayout_3->addItem(new QSpacerItem(20, 23, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout_2->addWidget(imageWidget);

        widget_3 = new QWidget(leftTitleWidget);
        widget_3->setObjectName(QStringLiteral("widget_3"));
        verticalLayout_4 = new QVBoxLayout(widget_3);
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        verticalLayout_4->setContentsMargins(0, 52, 0, 16);
        verticalLayout_4->addItem(new QSpacerItem(20, 14, QSizePolicy::Minimum, QSizePolicy::Expanding));
        titleLable = new QLabel(widget_3);
        titleLable->setObjectName(QStringLiteral("titleLable"));
        titleLable->setFixedSize(300, 22);
        verticalLayout_4->addWidget(titleLable);
        verticalLayout_4->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout_2->addWidget(widget_3);
        horizontalLayout->addWidget(leftTitleWidget);
        // Expanding spacers on both sides of the module-button group push it into the free middle
        // of the title row, between the logo area and the user area.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        widget_2 = new QWidget(titleWidget);
        widget_2->setObjectName(QStringLiteral("widget_2"));
        horizontalLayout_3 = new QHBoxLayout(widget_2);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_3->setSpacing(8);
        moduleBtnsWidget = new QWidget(widget_2);
        moduleBtnsWidget->setObjectName(QStringLiteral("moduleBtnsWidget"));
        horizontalLayout_4 = new QHBoxLayout(moduleBtnsWidget);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_4->setSpacing(35);
        dataManagerBtn = moduleButton(moduleBtnsWidget, "dataManagerBtn");
        reportManagerBtn = moduleButton(moduleBtnsWidget, "reportManagerBtn");
        userManagerBtn = moduleButton(moduleBtnsWidget, "userManagerBtn");
        horizontalLayout_4->addWidget(dataManagerBtn);
        horizontalLayout_4->addWidget(reportManagerBtn);
        horizontalLayout_4->addWidget(userManagerBtn);
        horizontalLayout_3->addWidget(moduleBtnsWidget);
        horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(widget_2);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        widget_5 = new QWidget(titleWidget);
        widget_5->setObjectName(QStringLiteral("widget_5"));
        horizontalLayout_5 = new QHBoxLayout(widget_5);
        horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
        horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_5->setSpacing(16);
        horizontalLayout_5->addItem(new QSpacerItem(124, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        widget_7 = new QWidget(widget_5);
        widget_7->setObjectName(QStringLiteral("widget_7"));
        horizontalLayout_6 = new QHBoxLayout(widget_7);
        horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
        horizontalLayout_6->setContentsMargins(0, 28, 0, 28);
        horizontalLayout_6->setSpacing(10);
        headLabel = new QLabel(widget_7);
        headLabel->setObjectName(QStringLiteral("headLabel"));
        headLabel->setFixedSize(34, 34);
        horizontalLayout_6->addWidget(headLabel);
        userNameLabel = new QLabel(widget_7);
        userNameLabel->setObjectName(QStringLiteral("userNameLabel"));
        // Plain text, so a user name containing markup characters is shown exactly as typed and is
        // never rendered as rich text.
        userNameLabel->setTextFormat(Qt::PlainText);
        userNameLabel->setFixedSize(150, 14);
        QFont nameFont = userNameLabel->font();
        nameFont.setFamily(QStringLiteral("宋体"));
        userNameLabel->setFont(nameFont);
        horizontalLayout_6->addWidget(userNameLabel);
        horizontalLayout_5->addWidget(widget_7);
        // The title buttons are appended after the user block in this order, which fixes their
        // order on screen: settings, minimise, maximise/restore, close.
        setBtn = titleButton(horizontalLayout_5, "setBtn");
        minBtn = titleButton(horizontalLayout_5, "minBtn");
        maxOrNormalBtn = titleButton(horizontalLayout_5, "maxOrNormalBtn");
        closeBtn = titleButton(horizontalLayout_5, "closeBtn");
        horizontalLayout->addWidget(widget_5);
        verticalLayout_2->addWidget(titleWidget);

        // Module pages.
        moduleWidget = new QWidget(mainBackWidget);
        moduleWidget->setObjectName(QStringLiteral("moduleWidget"));
        verticalLayout_5 = new QVBoxLayout(moduleWidget);
        verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
        verticalLayout_5->setContentsMargins(0, 0, 0, 0);
        verticalLayout_5->setSpacing(0);
        stackedWidget = new QStackedWidget(moduleWidget);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
        // The pages must be added in this order because slot_moduleBtnClicked indexes its page and
        // layout arrays 0, 1 and 2 in the same order.
        dataManager = page(stackedWidget, "dataManager", verticalLayout_6, verticalLayout_dataManager,
                           "verticalLayout_6", "verticalLayout_dataManager");
        reportManager = page(stackedWidget, "reportManager", verticalLayout_7, verticalLayout_reportManager,
                             "verticalLayout_7", "verticalLayout_reportManager");
        userManager = page(stackedWidget, "userManager", verticalLayout_8, verticalLayout_userManager,
                           "verticalLayout_8", "verticalLayout_userManager");
        verticalLayout_5->addWidget(stackedWidget);
        verticalLayout_2->addWidget(moduleWidget);

        verticalLayout->addWidget(mainBackWidget);
    }
};

} // namespace Ui

namespace {

// These are set as the buttons' module names in retranslateTexts, compared against in
// slot_moduleBtnClicked, and returned by currentModule.
const char kDataManager[] = "dataManager";
const char kReportManager[] = "reportManager";
const char kUserManager[] = "userManager";

// A function-local static that is created on first use. Being a QPointer, it reads as null once
// the window is deleted, so mainWindowInstance builds a fresh one after that.
QPointer<mainWindow> &instanceSlot()
{
    static QPointer<mainWindow> window;
    return window;
}

// Empty until setQuitHandler is called; while it is empty, quitIfIdle falls back to
// QCoreApplication::quit.
std::function<void()> &quitHandlerSlot()
{
    static std::function<void()> handler;
    return handler;
}

// With no screen, the fallback area is the window's own base size of 1280x720 at the origin, so
// the centring still gets a usable area.
QRect availableGeometryOf(QScreen *screen)
{
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Instance

mainWindow *mainWindow::mainWindowInstance()
{
    // Creates the window lazily on first request and hands back the same one afterwards.
    QPointer<mainWindow> &window = instanceSlot();
    if (!window)
        window = new mainWindow;
    return window.data();
}

mainWindow *mainWindow::resetMainWindowInstance()
{
    QPointer<mainWindow> &window = instanceSlot();
    if (window) {
        // Ends the current window, if there is one, and always installs a new one. A window whose
        // pages are still working is not deleted at once.
        if (isBusy()) {
            // Its pages still run work: the window is kept, hidden, until nothing runs any more, so
            // that no work loses the page it reports to.
            mainWindow *old = window.data();
            qDebug() << Q_FUNC_INFO << "work still runs; the previous window goes when it has ended";
            old->hide();
            // The polling timer is a child of the old window, so it dies with it. Every 1000 ms it
            // checks isBusy and, once the work has ended, schedules the old window's deletion.
            // From the moment the slot below is overwritten, only this timer still reaches the old
            // window.
            auto *check = new QTimer(old);
            connect(check, &QTimer::timeout, old, [old]() {
                if (!isBusy())
                    old->deleteLater();
            });
            check->start(1000);
        } else {
            // When nothing runs, the old window is deleted at once; the QPointer then reads null
            // before it is reassigned.
            delete window.data();
        }
    }
    // Both branches end here, so callers always receive a brand-new window that has not been
    // initialised yet.
    window = new mainWindow;
    return window.data();
}

// Returns null until the first hover over the user creates the pop-up, and again if that pop-up
// has been deleted.
InfoWidget *mainWindow::infoWidget() const
{
    return m_infoWidget.data();
}

// Returns null until the close button has been pressed once.
CloseWarnWidget *mainWindow::closeWarnWidget() const
{
    return m_closeWarn.data();
}

// Unlike mainWindowInstance, this never creates a window; it returns null when none exists.
mainWindow *mainWindow::existingInstance()
{
    return instanceSlot().data();
}

void mainWindow::installLoginHooks()
{
    // Each hook checks with qobject_cast, so a widget that is not a mainWindow is ignored: init
    // and show then do nothing, and userName returns an empty string.
    MainWindowHooks hooks;
    hooks.instance = []() -> QWidget * { return mainWindow::mainWindowInstance(); };
    hooks.reset = []() -> QWidget * { return mainWindow::resetMainWindowInstance(); };
    hooks.init = [](QWidget *window, const QString &userName) {
        if (auto *main = qobject_cast<mainWindow *>(window))
            main->initMainWindow(userName);
    };
    hooks.show = [](QWidget *window, bool show) {
        if (auto *main = qobject_cast<mainWindow *>(window))
            main->showMainWindow(show);
    };
    hooks.userName = [](QWidget *window) {
        auto *main = qobject_cast<mainWindow *>(window);
        return main ? main->getUserName() : QString();
    };
    hooks.requestClose = []() {
        mainWindow *main = mainWindow::existingInstance();
        // With no window open, closing is always allowed. Otherwise requestClose decides, and it
        // may open the close warning instead of allowing the close.
        return !main || main->requestClose();
    };
    LoginDialog::setMainWindowHooks(hooks);
}

// ---------------------------------------------------------------------------------------------
// Construction

mainWindow::mainWindow()
    : QWidget(nullptr)
    , ui(new Ui::mainWindow)
{
    // setupUi must run first, because every later line uses the ui widgets it creates.
    ui->setupUi(this);
    // A placeholder name shown until initMainWindow sets the signed-in user's name.
    ui->userNameLabel->setText(QObject::tr("admin"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowIcon(QIcon(QStringLiteral("Resources/Images/Login/logo.png")));
    setWindowTitle(QObject::tr("Orindel"));
    // A plain top-level window: window managers minimise it and list it in the task bar.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setMouseTracking(true);

    // These string-based connections are resolved at run time. A signature that does not match
    // only prints a warning and leaves the button unconnected.
    connect(ui->dataManagerBtn, SIGNAL(clicked(const QString &)), this, SLOT(slot_moduleBtnClicked(const QString &)));
    connect(ui->reportManagerBtn, SIGNAL(clicked(const QString &)), this,
            SLOT(slot_moduleBtnClicked(const QString &)));
    connect(ui->userManagerBtn, SIGNAL(clicked(const QString &)), this, SLOT(slot_moduleBtnClicked(const QString &)));
    connect(ui->minBtn, SIGNAL(clicked()), this, SLOT(slot_minBtnClicked()));
    connect(ui->maxOrNormalBtn, SIGNAL(clicked()), this, SLOT(slot_maxOrNormalBtnClicked()));
    connect(ui->closeBtn, SIGNAL(clicked()), this, SLOT(slot_closeBtnClicked()));
    connect(ui->setBtn, SIGNAL(clicked()), this, SLOT(slot_setBtnClicked()));

    // Each style sheet selects its widget by the object name that setupUi gave it.
    ui->mainBackWidget->setStyleSheet(
        QStringLiteral("QWidget#mainBackWidget{border-width: 1px;border-color:#999999;border-style:solid;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#2eb5ed;}"));
    ui->leftTitleWidget->setStyleSheet(QStringLiteral(
        "QWidget#leftTitleWidget{border-image:url(Resources/Images/MainWindow/mainwindow_title_bg.png);}"));
    ui->titleLable->setStyleSheet(QStringLiteral("QLabel#titleLable{font: 22px 'Microsoft Yahei';color: #ffffff;}"));
    ui->userNameLabel->setStyleSheet(QStringLiteral("QLabel#userNameLabel{font: 14px;color: #ffffff;}"));
    PopupForm::setButtonImage(ui->setBtn, QStringLiteral("fit"));
    PopupForm::setButtonImage(ui->minBtn, QStringLiteral("min"));
    PopupForm::setButtonImage(ui->maxOrNormalBtn, QStringLiteral("max"));
    PopupForm::setButtonImage(ui->closeBtn, QStringLiteral("close"));
    // Both images are scaled to their labels' fixed sizes, which setupUi set to 60x58 and 34x34.
    ui->imageLabel->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/MainWindow/logo.png"), ui->imageLabel->size()));
    ui->headLabel->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/MainWindow/head.png"), ui->headLabel->size()));
    retranslateTexts();

    // Captured before the fixed size and scaling are applied; showMainWindow later keeps only this
    // top-left corner and replaces the size.
    m_normalGeometry = frameGeometry();
    setFixedSize(1280, 720);
    scaleWidget(this);
}

mainWindow::~mainWindow()
{
    // The close warning and the info pop-up are created without a parent, so the window must
    // delete them itself. A QPointer whose target is already gone yields null, and deleting null
    // does nothing.
    delete m_closeWarn.data();
    delete m_infoWidget.data();
    // The child widgets are deleted by QWidget itself; only the plain Ui holder needs deleting
    // here.
    delete ui;
}

// Also called on language change. It sets the module names again along with the texts, so the
// buttons always carry the constants that slot_moduleBtnClicked compares against.
void mainWindow::retranslateTexts()
{
    setWindowTitle(QObject::tr("Orindel"));
    ui->titleLable->setText(QObject::tr("Orindel"));
    ui->dataManagerBtn->setText(QObject::tr("dataManager"));
    ui->dataManagerBtn->setModuleName(QString::fromLatin1(kDataManager));
    ui->reportManagerBtn->setText(QObject::tr("reportManager"));
    ui->reportManagerBtn->setModuleName(QString::fromLatin1(kReportManager));
    ui->userManagerBtn->setText(QObject::tr("userManager"));
    ui->userManagerBtn->setModuleName(QString::fromLatin1(kUserManager));
    ui->minBtn->setToolTip(QObject::tr("minimize"));
    ui->maxOrNormalBtn->setToolTip(QObject::tr("maximize"));
    ui->closeBtn->setToolTip(QObject::tr("close"));
}

// Called through the init hook each time an account signs in. It may run again on a window that
// already holds pages from a previous sign-in.
void mainWindow::initMainWindow(QString userName)
{
    m_userName = userName;
    ui->userNameLabel->setText(userName);
    // A recording page built for the previous account shows that account's recordings: the page is
    // made again for the account signing in now.
    if (m_dataManager) {
        // Unchecking matters: slot_moduleBtnClicked returns early when the target button is
        // already checked, and then it would never build the new data page.
        delete m_dataManager;
        ui->dataManagerBtn->setChecked(false);
    }
    // Clearing these pointers makes slot_moduleBtnClicked and ensureSettingMenu build new widgets
    // the next time they are used.
    m_dataManager = nullptr;
    m_reportManager = nullptr;
    m_userManager = nullptr;
    m_settingMenu = nullptr;
    m_settingAction = m_aboutAction = m_helpAction = nullptr;

    ui->headLabel->installEventFilter(this);
    ui->userNameLabel->installEventFilter(this);
    ui->dataManagerBtn->installEventFilter(this);
    ui->reportManagerBtn->installEventFilter(this);
    ui->userManagerBtn->installEventFilter(this);

    // Opens the data page, building it for this account because m_dataManager was just cleared.
    slot_moduleBtnClicked(QString::fromLatin1(kDataManager));
}

QString mainWindow::getUserName() const
{
    return m_userName;
}

QString mainWindow::currentModule() const
{
    // Checked in button order, returning the first checked module. The result is empty when no
    // module is checked, as before initMainWindow has run.
    if (ui->dataManagerBtn->isChecked())
        return QString::fromLatin1(kDataManager);
    if (ui->reportManagerBtn->isChecked())
        return QString::fromLatin1(kReportManager);
    if (ui->userManagerBtn->isChecked())
        return QString::fromLatin1(kUserManager);
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Showing, maximise and restore

void mainWindow::showMainWindow(bool show)
{
    // Passing false only hides the window; no geometry or state changes.
    if (!show) {
        hide();
        return;
    }
    // Restores from minimised or maximised and brings the window to the front before the geometry
    // is set.
    showNormal();
    raise();
    activateWindow();
    // Keeps the last top-left corner but resets the size to the scaled 1280x720.
    m_normalGeometry = QRect(m_normalGeometry.topLeft(), QSize(scaleValue(1280), scaleValue(720)));
    setGeometry(m_normalGeometry);
    // When the stored preference says maximised, m_isMax is forced to false so that the toggle
    // below takes its maximise branch.
    if (CommonFun::isMaxWindow()) {
        m_isMax = false;
        slot_maxOrNormalBtnClicked();
    } else {
        // Centred on the screen the user is looking at (the one under the cursor).
        move(centredPosition(availableGeometryOf(Platform::screenUnderCursor()), size()));
    }
    // The answer updates the account's parent state that the report and patient pages read.
    auto *request = new HttpAccountInfo;
    // The request object is not deleted here.
    request->getIsParent();
}

// Toggles between the fixed base size and the primary screen's available area. The choice is
// stored through CommonFun so that the next showMainWindow repeats it.
void mainWindow::slot_maxOrNormalBtnClicked()
{
    if (m_isMax) {
        PopupForm::setButtonImage(ui->maxOrNormalBtn, QStringLiteral("max"));
        // Restoring uses the saved position but always the scaled base size. The fixed size keeps
        // the user from resizing the window.
        m_normalGeometry.setSize(QSize(scaleValue(1280), scaleValue(720)));
        setGeometry(m_normalGeometry);
        setFixedSize(m_normalGeometry.size());
        m_isMax = false;
        // A left edge of 0 is moved to the centre of the screen under the cursor. That is where a
        // restore lands when the saved position sits at the screen's left edge.
        if (m_normalGeometry.left() == 0)
            move(centredPosition(availableGeometryOf(Platform::screenUnderCursor()), size()));
    } else {
        // The current frame is saved before maximising, so a later restore returns to it.
        m_normalGeometry = frameGeometry();
        PopupForm::setButtonImage(ui->maxOrNormalBtn, QStringLiteral("restore"));
        // Maximising always fills the primary screen's available area, whichever screen the window
        // is on; the fixed size stops any resizing while maximised.
        const QRect area = availableGeometryOf(QGuiApplication::primaryScreen());
        setGeometry(area);
        setFixedSize(area.size());
        m_isMax = true;
    }
    CommonFun::setMaxWindow(m_isMax);
}

void mainWindow::slot_minBtnClicked()
{
    showMinimized();
}

// ---------------------------------------------------------------------------------------------
// Dragging by the title bar

void mainWindow::mousePressEvent(QMouseEvent *event)
{
    // Any press clears the drag flag first. A right-button press, a press on a maximised window,
    // or a press outside the title bar therefore never starts a drag.
    QWidget::mousePressEvent(event);
    m_dragging = false;
    if (event->button() != Qt::LeftButton || m_isMax)
        return;
    // Only the title bar drags the window; presses on the pages are theirs.
    const QPoint inTitle = ui->titleWidget->mapFrom(this, event->pos());
    if (!ui->titleWidget->rect().contains(inTitle))
        return;
    m_dragging = true;
    // The offset from the frame's corner to the cursor. For a press at global (500,300) with the
    // frame at (400,250), it is (100,50), and each move keeps that point of the window under the
    // cursor.
    m_dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void mainWindow::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (m_isMax || !m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // FramelessDrag::target turns the cursor position, offset and available height into the new
    // corner. A result of (0,0) is treated as no move.
    const QPoint target = FramelessDrag::target(event->globalPos(), m_dragOffset, FramelessDrag::availableHeight());
    if (target != QPoint(0, 0))
        move(target);
}

void mainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only releasing the left button ends the drag, which matches the only button that can start
    // one.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

// ---------------------------------------------------------------------------------------------
// Hover over the user, module buttons

bool mainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // For the three module buttons, enter and leave events only switch the window's cursor.
    // Returning true stops these events, and every mouse event, at the button itself, so none of
    // them reach the window's drag handlers.
    if (watched == ui->dataManagerBtn || watched == ui->reportManagerBtn || watched == ui->userManagerBtn) {
        switch (event->type()) {
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            return true;
        case QEvent::Leave:
            setCursor(Qt::ArrowCursor);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The button's own widgets handle the mouse; nothing of it reaches the window's drag.
            return true;
        default:
            return QWidget::eventFilter(watched, event);
        }
    }
    // Hovering over the avatar or the name shows the account pop-up. It is created on first use
    // without a parent, and the destructor deletes it.
    if (watched == ui->headLabel || watched == ui->userNameLabel) {
        if (event->type() == QEvent::Leave) {
            if (m_infoWidget && !m_infoWidget->isHidden())
                m_infoWidget->restartHideTimer();
        } else if (event->type() == QEvent::Enter) {
            if (!m_infoWidget) {
                m_infoWidget = new InfoWidget;
                connect(m_infoWidget.data(), SIGNAL(signal_switchAccount()), this, SLOT(slot_switchAccount()));
                connect(m_infoWidget.data(), SIGNAL(signal_quit()), this, SLOT(slot_closeBtnClicked()));
            }
            // The pop-up is placed at the avatar's global top-left, offset by the scaled (-20,
            // 20).
            const QSize offset = scaleSize(-20, 20);
            m_infoWidget->move(ui->headLabel->mapToGlobal(QPoint(0, 0)) + QPoint(offset.width(), offset.height()));
            m_infoWidget->showPopup();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Module pages

void mainWindow::slot_moduleBtnClicked(const QString &moduleName)
{
    // Maps the module name to 0, 1 or 2. An unknown name, or the module already shown, returns
    // with nothing changed, so clicking the current button again neither refreshes nor reloads it.
    ModuleButton *buttons[3] = {ui->dataManagerBtn, ui->reportManagerBtn, ui->userManagerBtn};
    int index = -1;
    if (moduleName == QLatin1String(kDataManager))
        index = 0;
    else if (moduleName == QLatin1String(kReportManager))
        index = 1;
    else if (moduleName == QLatin1String(kUserManager))
        index = 2;
    if (index < 0 || buttons[index]->isChecked())
        return;
    // All other buttons are unchecked before the target is checked, so at most one is checked and
    // currentModule stays unambiguous.
    for (int i = 0; i < 3; ++i)
        if (i != index)
            buttons[i]->setChecked(false);
    buttons[index]->setChecked(true);

    QWidget *pages[3] = {ui->dataManager, ui->reportManager, ui->userManager};
    QVBoxLayout *layouts[3] = {ui->verticalLayout_dataManager, ui->verticalLayout_reportManager,
                               ui->verticalLayout_userManager};
    ui->stackedWidget->setCurrentWidget(pages[index]);

    // A module widget is built only on its first visit; later visits reuse it. On a repeat visit,
    // the report page reloads its list and returns to its list view.
    QWidget *created = nullptr;
    switch (index) {
    case 0:
        if (!m_dataManager)
            created = m_dataManager = new DataManagerModule;
        break;
    case 1:
        if (!m_reportManager) {
            created = m_reportManager = new CReportManagerModule;
        } else {
            m_reportManager->refreshReportList();
            m_reportManager->showListPage();
        }
        break;
    default:
        if (!m_userManager)
            created = m_userManager = new CUserManagerModule;
        break;
    }
    if (created) {
        layouts[index]->addWidget(created);
        // The inner layout is given the page rectangle straight away, so the new widget is sized
        // at once instead of waiting for the next layout pass.
        layouts[index]->setGeometry(pages[index]->rect());
        created->setMouseTracking(true);
        // The focus proxy follows the most recently created module widget, not the page on screen.
        setFocusProxy(created);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings menu

void mainWindow::ensureSettingMenu()
{
    // The menu is built once and belongs to this window. The actions belong to the menu, so the
    // action pointers stay valid for as long as it does.
    if (m_settingMenu)
        return;
    m_settingMenu = new CMenuEx(this);
    m_settingAction = new QAction(QIcon(QStringLiteral("Resources/Images/MainWindow/setting.png")),
                                  QObject::tr("setting"), m_settingMenu);
    m_settingAction->setObjectName(QStringLiteral("setting"));
    m_aboutAction = new QAction(QObject::tr("about"), m_settingMenu);
    m_aboutAction->setObjectName(QStringLiteral("about"));
    m_helpAction = new QAction(QIcon(QStringLiteral("Resources/Images/MainWindow/help.png")), QObject::tr("help"),
                               m_settingMenu);
    m_helpAction->setObjectName(QStringLiteral("help"));
    m_settingMenu->addAction(m_settingAction);
    m_settingMenu->addSeparator();
    m_settingMenu->addAction(m_aboutAction);
    m_settingMenu->addSeparator();
    m_settingMenu->addAction(m_helpAction);
    // Every action reaches one slot, which tells the actions apart by pointer.
    connect(m_settingMenu, SIGNAL(triggered(QAction *)), this, SLOT(slot_settingMenuClicked(QAction *)));
}

void mainWindow::slot_setBtnClicked()
{
    ensureSettingMenu();
    // exec blocks until an action is chosen or the menu is dismissed, at the set button's global
    // top-left shifted by the scaled (-10, 10).
    const QSize offset = scaleSize(-10, 10);
    m_settingMenu->exec(ui->setBtn->mapToGlobal(QPoint(0, 0)) + QPoint(offset.width(), offset.height()));
}

void mainWindow::slot_settingMenuClicked(QAction *action)
{
    // Dismissing the menu can deliver no action; anything other than the three known actions is
    // ignored.
    if (!action)
        return;
    if (action == m_settingAction)
        openSettingPage();
    else if (action == m_aboutAction)
        openAboutPage();
    else if (action == m_helpAction)
        openUserManual();
}

// The page is a child of this window, and each call opens another one.
void mainWindow::openSettingPage()
{
    // A new page each time; it deletes itself when closed.
    auto *page = new SettingWidget(this);
    page->show();
}

void mainWindow::openAboutPage()
{
    auto *page = new AboutWidget(this);
    page->show();
}

// Returns the first regular file in case-insensitive name order, skipping symlinks; for example,
// "b.pdf" and "A.pdf" give "A.pdf". It returns an empty string for an empty folder path, a missing
// folder, or a folder with no files.
QString mainWindow::userManualFile(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return QString();
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

void mainWindow::openUserManual()
{
    // "zh" is used only when no AppState exists; otherwise the app's language code picks the
    // subfolder under Resources/UserManual next to the executable.
    QString language = QStringLiteral("zh");
    if (AppState *state = CommonFun::getAppState())
        language = state->getLanguageCode();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/UserManual/") + language;
    const QString file = userManualFile(folder);
    if (file.isEmpty()) {
        qDebug() << Q_FUNC_INFO << "no user manual in" << folder;
        return;
    }
    // No program opens the file: the box names its folder, where the user can choose one.
    Platform::openFile(file, this, [this, file](bool ok) {
        if (ok)
            return;
        qDebug() << "no viewer for" << file;
        MyMessageBox::inform(this, QObject::tr("help"), MyMessageBox::openFailedText(file), MyMessageBox::Warning);
    });
}

// ---------------------------------------------------------------------------------------------
// Close flow

bool mainWindow::isBusy()
{
    // Busy means any of the four work flags is set; with no AppState, nothing counts as busy.
    const AppState *state = CommonFun::getAppState();
    return state && (state->isDownloading() || state->isExtracting() || state->isUploading() || state->isMerging());
}

void mainWindow::setQuitHandler(std::function<void()> handler)
{
    // An empty handler brings back the default QCoreApplication::quit.
    quitHandlerSlot() = std::move(handler);
}

void mainWindow::quitIfIdle()
{
    // Does nothing while work runs, so a caller may invoke it repeatedly until the work ends.
    if (isBusy())
        return;
    const std::function<void()> &handler = quitHandlerSlot();
    if (handler)
        handler();
    else
        QCoreApplication::quit();
}

QString mainWindow::runningTasksText(bool downloading, bool extracting, bool uploading)
{
    // Maps the three flags to one translation key among seven non-empty ones. For example,
    // downloading and uploading without extracting gives "uploadAndDownload"; all three false
    // gives an empty string.
    if (downloading) {
        if (extracting)
            return uploading ? QObject::tr("uploadDownloadExtractData") : QObject::tr("downloadAndExtractData");
        return uploading ? QObject::tr("uploadAndDownload") : QObject::tr("download");
    }
    if (extracting)
        return uploading ? QObject::tr("uploadAndExtractData") : QObject::tr("extractData");
    return uploading ? QObject::tr("upload") : QString();
}

QString mainWindow::closeMessage(bool downloading, bool extracting, bool uploading)
{
    const QString tasks = runningTasksText(downloading, extracting, uploading);
    // An empty task list gives the plain close question; otherwise the task text fills the session
    // tip's first placeholder.
    if (tasks.isEmpty())
        return QObject::tr("isCloseApplication");
    return QObject::tr("closeTipSession").arg(tasks);
}

void mainWindow::slot_closeBtnClicked()
{
    // Merging is not passed on, so while only a merge runs, the warning asks the plain close
    // question.
    const AppState *state = CommonFun::getAppState();
    const bool downloading = state && state->isDownloading();
    const bool extracting = state && state->isExtracting();
    const bool uploading = state && state->isUploading();
    const QString message = closeMessage(downloading, extracting, uploading);

    // The warning is created on first use without a parent and connected only once, so repeated
    // presses reuse it with fresh text.
    if (!m_closeWarn) {
        m_closeWarn = new CloseWarnWidget;
        connect(m_closeWarn.data(), SIGNAL(signal_ok()), this, SLOT(slot_stopTaskAndQuit()));
    }
    m_closeWarn->setText(message);
    // Centred on the primary screen's available area, not on the screen that holds the main
    // window.
    const QRect area = availableGeometryOf(QGuiApplication::primaryScreen());
    m_closeWarn->move(centredPosition(area, m_closeWarn->size()));
    m_closeWarn->show();
    m_closeWarn->raise();
    m_closeWarn->activateWindow();
}

void mainWindow::slot_stopTaskAndQuit()
{
    // When nothing runs, this quits right away through the handler. Otherwise the window is hidden
    // and the pages are told to stop; quitting is left to whatever handles that signal.
    if (!isBusy()) {
        quitIfIdle();
        return;
    }
    // Out of sight (and out of the task bar) while the pages wind their work down.
    setWindowFlags(windowFlags() | Qt::Tool);
    hide();
    emit MainSignalSender::instance()->signal_forceCloseApp();
}

bool mainWindow::requestClose()
{
    // True means the caller may go on closing. When work runs, the close warning opens and false
    // is returned, leaving the choice to the user.
    if (!isBusy())
        return true;
    slot_closeBtnClicked();
    return false;
}

void mainWindow::closeEvent(QCloseEvent *event)
{
    // A close from the window system asks like the close button; the window is never just hidden.
    event->ignore();
    slot_closeBtnClicked();
}

// ---------------------------------------------------------------------------------------------
// Account switch, language

void mainWindow::slot_switchAccount()
{
    // While work runs, the switch is refused and the close question is shown instead. Otherwise
    // the account state is cleared, the user page is emptied, the switch is announced, and the ECG
    // viewer is closed.
    if (isBusy()) {
        // Switching would take the pages that run the work away from under it: the user chooses
        // between letting it finish and stopping it with the program.
        qDebug() << Q_FUNC_INFO << "work still runs; asking to close instead";
        slot_closeBtnClicked();
        // The pop-up forgot the account's parent state on the way here; this account stays signed in.
        auto *request = new HttpAccountInfo;
        request->getIsParent();
        return;
    }
    // The next account must not see this one's child accounts or groups.
    resetAccountGlobals();
    // The same account may sign in again and get this window back: its patient page shows nobody.
    if (m_userManager)
        m_userManager->clearShownPatient();
    // The signal is emitted only after the account globals and the patient page have been cleared.
    emit signal_switchAccount();
    if (m_dataManager)
        m_dataManager->closeEcgViewer();
}

void mainWindow::changeEvent(QEvent *event)
{
    // On language change, the fixed texts are set again and the name label takes CurrentUser's
    // account rather than m_userName. Menu actions are renamed only if the menu exists; a menu
    // built later gets the new texts anyway. The base handler runs last.
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts();
        ui->userNameLabel->setText(CurrentUser::getAccount());
        if (m_settingMenu) {
            m_settingAction->setText(QObject::tr("setting"));
            m_aboutAction->setText(QObject::tr("about"));
            m_helpAction->setText(QObject::tr("help"));
        }
    }
    QWidget::changeEvent(event);
}
