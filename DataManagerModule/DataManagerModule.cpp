#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "Shell/MainSignalSender.h"
#include "Shell/mainWindow.h"

#include <QDebug>

DataManagerModule::DataManagerModule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DataManagerModule"));
    // The main window is see-through where nothing paints; the page has a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#DataManagerModule{background-color:#fafafa;}"));
    connect(MainSignalSender::instance(), SIGNAL(signal_forceCloseApp()), this,
            SLOT(slot_disconnectExtractingDevice()));
}

DataManagerModule::~DataManagerModule() = default;

void DataManagerModule::closeEcgViewer()
{
    // The page has no ECG viewer open.
}

void DataManagerModule::slot_disconnectExtractingDevice()
{
    qDebug() << Q_FUNC_INFO;
    if (AppState *state = CommonFun::getAppState()) {
        // The recorder thread tests this flag on every pass of its read loop and stops.
        state->setExtractEnabled(false);
        state->setExtracting(false);
        state->setUploading(false);
    }
    mainWindow::quitIfIdle();
}
