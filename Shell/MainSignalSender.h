#ifndef MAINSIGNALSENDER_H
#define MAINSIGNALSENDER_H

#include <QObject>

// The application-wide relay between the main window and the pages that run long work. When the
// user confirms closing the program while a download, an extraction or an upload runs, the main
// window hides itself and emits signal_forceCloseApp(); each page stops its work, clears its busy
// flag and calls mainWindow::quitIfIdle(), so the last one to finish ends the program.
class MainSignalSender : public QObject
{
    Q_OBJECT
public:
    // The relay object, created without parent on first use and kept for the whole run.
    static MainSignalSender *instance();

signals:
    void signal_forceCloseApp();

private:
    MainSignalSender() = default;
};

#endif // MAINSIGNALSENDER_H
