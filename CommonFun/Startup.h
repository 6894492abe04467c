#ifndef STARTUP_H
#define STARTUP_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class AppState;
class QApplication;
class SingleInstance;

// The program's start-up: log handler, single instance, working folder, application state,
// translations, log file, default settings, then the upgrade prompt and the login dialog, which
// the program hands in as hooks.
class Startup
{
public:
    // Name of the single-instance lock and socket.
    static QString instanceKey();

    // All three are required.
    struct Hooks
    {
        // Runs the upgrade prompt modally; true when the user accepted an upgrade (the installer
        // has been started and the program must end).
        std::function<bool()> runUpgradePrompt;
        // Creates, shows and activates the login dialog; it connects to the single-instance
        // object's messageReceived to come to the front when the program is started again.
        std::function<void(SingleInstance *)> showLoginDialog;
        // Closes the local database (harmless when it was never opened).
        std::function<void()> closeDatabase;
    };

    // The whole start-up; returns the process exit code: 1 when another instance runs, 0 after an
    // accepted upgrade, else the event loop's result.
    static int run(int &argc, char **argv, const Hooks &hooks);
    // Everything after the application object exists: the single-instance check through the
    // given object, prepare(), the upgrade prompt, the login dialog and the event loop.
    static int start(QApplication &app, SingleInstance &instance, const Hooks &hooks);

    // The process-wide message handler: writes debug messages only, one line each, to the log
    // file named in the application state; lines from several threads never interleave. A fatal
    // message goes to standard error instead (the program ends right after it).
    static void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    // "MM-dd hh:mm:ss.zzz [file line] text" followed by "\r\n"; the file as sourcePathForLog gives it.
    static QString formatLogLine(const QDateTime &time, const char *file, int line, const QString &message);
    // A source file name recorded by the build, relative to the project's root when it lies under it.
    static QString sourcePathForLog(const char *file);

    // What to tell the user when the program would start on the default platform without a display
    // to open its windows on (Qt would abort): none is named, or the X display named (DISPLAY, or
    // the "-display" argument) cannot be connected to; empty when it can start. `arguments` are the
    // command line's, the others the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, and
    // the probe that tries a connection to a named display.
    static QString missingDisplayMessage(const QStringList &arguments, const QString &platform, const QString &display,
                                         const QString &waylandDisplay,
                                         const std::function<bool(const QString &display)> &canConnect);

    // Working folder, library path, application state, translations, language code, busy flags,
    // log file and default settings; returns the published application state.
    static AppState *prepare(QApplication &app);

    // Names today's log file in the application state (the Log folder is created when missing)
    // and removes the oldest "log_" files beyond seven. Returns the log file path.
    static QString setUpLogFile(AppState *appState);
    // The same for the published application state.
    static QString setUpLogFile();
    // Removes, from the sorted "log_*.txt" names of the folder, all but the last `keep`.
    static void cleanUpLogFolder(const QString &folder, int keep = 7);

    // First start: writes the language in use, the data folder, auto-start and maximised window.
    // Later starts: adds only a missing "MaxWindow/IsMax".
    static void writeDefaultSettings(const QString &language);
    // The same with the language this run uses (CommonFun::getCurrentLanguage()).
    static void writeDefaultSettings();
};

#endif // STARTUP_H
