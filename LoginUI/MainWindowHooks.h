#ifndef MAINWINDOWHOOKS_H
#define MAINWINDOWHOOKS_H

#include <QString>

#include <functional>

class QWidget;

// How the login dialog reaches the main window after a sign-in, without depending on its class.
// The main window registers these once (LoginDialog::setMainWindowHooks); the window they hand out
// must have the signal "signal_switchAccount()", which the dialog connects to its account switch.
struct MainWindowHooks
{
    // The main window, created on first use (the singleton).
    std::function<QWidget *()> instance;
    // Replaces the main window by a new one and returns it (another account signed in).
    std::function<QWidget *()> reset;
    // Initialises a new main window with the signed-in user name.
    std::function<void(QWidget *, const QString &)> init;
    // Shows (true) or hides (false) the main window.
    std::function<void(QWidget *, bool)> show;
    // The user name the window was initialised with; empty for a new window.
    std::function<QString(QWidget *)> userName;
    // Optional. Asked before the dialog ends the program: true when nothing runs and the program may
    // end now; false when the main window's close warning has taken over (downloads, extractions or
    // uploads still run and are stopped before the program ends).
    std::function<bool()> requestClose;

    bool isComplete() const { return instance && reset && init && show && userName; }
};

#endif // MAINWINDOWHOOKS_H
