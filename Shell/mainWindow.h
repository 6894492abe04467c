#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class CloseWarnWidget;
class CMenuEx;
class CReportManagerModule;
class CUserManagerModule;
class DataManagerModule;
class InfoWidget;

namespace Ui {
class mainWindow;
}

// The program's main window after sign-in: a frameless window with its own title bar (logo, title,
// the three module buttons, the user's picture and name, the settings menu, minimise, maximise and
// close) above the module pages. Each page is created the first time its button is chosen and kept.
// The window owns the close flow: it asks through the close warning and, while downloads,
// extractions or uploads run, tells the pages to stop (MainSignalSender) and ends the program once
// they report that nothing runs (quitIfIdle).
class mainWindow : public QWidget
{
    Q_OBJECT
public:
    // The main window, created without parent on the first call.
    static mainWindow *mainWindowInstance();
    // Deletes the current main window, when there is one, and creates, stores and returns a new one.
    static mainWindow *resetMainWindowInstance();
    // The current main window, or null; never creates one.
    static mainWindow *existingInstance();

    // Hands the login dialog what it needs to open, replace and show the main window, and to route
    // its own close through the close flow while work runs.
    static void installLoginHooks();

    ~mainWindow() override;

    // Called once on a new window before it is shown: user name, event filters, the recording page.
    void initMainWindow(QString userName);
    // Shows (true: at its size, maximised again when so stored, else centred) or hides the window.
    void showMainWindow(bool show);
    QString getUserName() const;

    // Ends the program when no download, extraction or upload runs; otherwise does nothing.
    static void quitIfIdle();
    // What ends the program (QCoreApplication::quit unless replaced; an empty function restores it).
    static void setQuitHandler(std::function<void()> handler);

    // True when any download, extraction or upload runs.
    static bool isBusy();
    // The close warning's task text for the busy flags; empty when nothing runs.
    static QString runningTasksText(bool downloading, bool extracting, bool uploading);
    // The close warning's message for the busy flags.
    static QString closeMessage(bool downloading, bool extracting, bool uploading);
    // The user manual to open from a manual folder: its first file in name order ignoring case
    // (files only, no symbolic links); empty when the folder is missing or holds no file.
    static QString userManualFile(const QString &folder);

    // Asks to close the program from elsewhere (the login dialog): true when nothing runs and the
    // caller may end the program; false when the close warning has taken over.
    bool requestClose();

    // The pages and windows the main window made so far (null until then).
    DataManagerModule *dataManagerPage() const { return m_dataManager; }
    CReportManagerModule *reportManagerPage() const { return m_reportManager; }
    CUserManagerModule *userManagerPage() const { return m_userManager; }
    InfoWidget *infoWidget() const;
    CloseWarnWidget *closeWarnWidget() const;
    CMenuEx *settingMenu() const { return m_settingMenu; }
    // The module key of the checked button; empty before initialisation.
    QString currentModule() const;
    bool isMaximised() const { return m_isMax; }

signals:
    void signal_switchAccount();

public slots:
    void slot_moduleBtnClicked(const QString &moduleName);
    void slot_minBtnClicked();
    void slot_maxOrNormalBtnClicked();
    void slot_closeBtnClicked();
    void slot_setBtnClicked();
    void slot_settingMenuClicked(QAction *action);
    void slot_stopTaskAndQuit();
    void slot_switchAccount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    mainWindow();
    void retranslateTexts();
    void openSettingPage();
    void openAboutPage();
    void openUserManual();
    void ensureSettingMenu();

    Ui::mainWindow *ui;
    bool m_isMax = false;
    QRect m_normalGeometry;
    QPoint m_dragOffset;
    bool m_dragging = false;
    DataManagerModule *m_dataManager = nullptr;
    CReportManagerModule *m_reportManager = nullptr;
    CUserManagerModule *m_userManager = nullptr;
    QString m_userName;
    CMenuEx *m_settingMenu = nullptr;
    QAction *m_settingAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_helpAction = nullptr;
    QPointer<InfoWidget> m_infoWidget;
    QPointer<CloseWarnWidget> m_closeWarn;
};

#endif // MAINWINDOW_H
