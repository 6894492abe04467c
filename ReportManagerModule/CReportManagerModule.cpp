#include "ReportManagerModule/CReportManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/HttpReportList.h"
#include "Shell/MainSignalSender.h"
#include "Shell/mainWindow.h"

#include <QDebug>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtGlobal>

CReportManagerModule::CReportManagerModule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CReportManagerModule"));
    // The main window is see-through where nothing paints; the page has a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CReportManagerModule{background-color:#fafafa;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_5"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panels = new QStackedWidget(this);
    m_panels->setObjectName(QStringLiteral("dataStackedWidget"));
    m_listPanel = new QWidget(m_panels);
    m_listPanel->setObjectName(QStringLiteral("dataPage"));
    auto *failPage = new QWidget(m_panels);
    failPage->setObjectName(QStringLiteral("failPage"));
    auto *sleepLogPage = new QWidget(m_panels);
    sleepLogPage->setObjectName(QStringLiteral("sleepLogPage"));
    m_panels->addWidget(m_listPanel);
    m_panels->addWidget(failPage);
    m_panels->addWidget(sleepLogPage);
    layout->addWidget(m_panels);

    connect(MainSignalSender::instance(), SIGNAL(signal_forceCloseApp()), this, SLOT(slot_forceCloseApp()));

    // As many rows as fit below the tool bar, title row and paging bar.
    m_pageSize = qMax(1, (CommonFun::getAvailableHeight() - scaleValue(158)) / scaleValue(50));
    refreshReportList();
}

CReportManagerModule::~CReportManagerModule() = default;

void CReportManagerModule::refreshReportList()
{
    m_currentPage = 1;
    auto *request = new HttpReportList;
    request->queryReport(m_pageSize, m_currentPage, QString(), QString(), QString());
}

void CReportManagerModule::showListPage()
{
    m_panels->setCurrentWidget(m_listPanel);
}

void CReportManagerModule::slot_forceCloseApp()
{
    qDebug() << Q_FUNC_INFO;
    if (AppState *state = CommonFun::getAppState())
        state->setDownloading(false);
    mainWindow::quitIfIdle();
}
