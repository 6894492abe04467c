#ifndef MAINWINDOWTESTSUPPORT_H
#define MAINWINDOWTESTSUPPORT_H

// What the main-window tests share: the stand-in service with a signed-in demo account, a private
// Documents folder, the program folder as current folder (images), a quit that is only counted,
// and the English texts when the build has them.

#include "Requests/RequestTestSupport.h"

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "Shell/mainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

namespace mwtest {

class Environment
{
public:
    bool start()
    {
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        if (!fixture.start())
            return false;
        mainWindow::setQuitHandler([this]() { ++quits; });
        const QString english = QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_uk.qm");
        if (QFile::exists(english) && translator.load(english))
            QCoreApplication::installTranslator(&translator);
        return fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount));
    }

    void stop()
    {
        delete mainWindow::existingInstance();
        mainWindow::setQuitHandler({});
        QCoreApplication::removeTranslator(&translator);
        fixture.server.reset();
    }

    void clearBusyFlags()
    {
        fixture.appState.setDownloading(false);
        fixture.appState.setExtracting(false);
        fixture.appState.setUploading(false);
        fixture.appState.setExtractEnabled(true);
    }

    AppState &state() { return fixture.appState; }

    reqtest::Fixture fixture;
    QTranslator translator;
    int quits = 0;
};

} // namespace mwtest

#endif // MAINWINDOWTESTSUPPORT_H
