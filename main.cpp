#include "CommonFun/Startup.h"
#include "DB/UsersInfoDB.h"
#include "LoginUI/LoginDialog.h"
#include "Platform/SingleInstance.h"
#include "Shell/CUpgradeTipWidget.h"
#include "Shell/mainWindow.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    // After a sign-in the login dialog hands over to the main window.
    mainWindow::installLoginHooks();
    Startup::Hooks hooks;
    // Before sign-in: a newer version is offered, downloaded and its installer started; only then
    // does the program end instead of going on to the login dialog.
    hooks.runUpgradePrompt = []() {
        CUpgradeTipWidget prompt;
        prompt.show();
        return prompt.exec() == QDialog::Accepted;
    };
    hooks.showLoginDialog = [](SingleInstance *instance) {
        // The dialog stays for the whole run (hidden while signed in) and receives the hand-over of
        // a later start.
        auto *dialog = new LoginDialog;
        QObject::connect(instance, &SingleInstance::messageReceived, dialog, &LoginDialog::slot_handoverMessage);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
        dialog->show();
        dialog->activateWindow();
        qDebug().noquote() << "login dialog shown";
    };
    hooks.closeDatabase = []() { UsersInfoDB::closeDataBase(); };
    return Startup::run(argc, argv, hooks);
}
