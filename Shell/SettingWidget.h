#ifndef SETTINGWIDGET_H
#define SETTINGWIDGET_H

#include "Shell/FramelessDialog.h"

#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QObject;

namespace Ui {
class SettingWidget;
}

// The settings dialog: start with the system, the data folder and the password change. Each
// opening makes a new one; it is application-modal, shown with show(), and deletes itself when it
// closes.
class SettingWidget : public FramelessDialog
{
    Q_OBJECT
public:
    explicit SettingWidget(QWidget *parent = nullptr);
    ~SettingWidget() override;

    // The directory chooser: (parent, caption, start folder) -> the chosen folder, empty when
    // cancelled. The default is the system's directory dialog; setFolderChooser replaces it (an
    // empty function restores it).
    using FolderChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;
    static void setFolderChooser(const FolderChooser &chooser);

    // The start-with-system entry: write it, tell whether it is there and runs this program,
    // remove it. The default is the platform's entry; setAutoStartBackend replaces it (a backend
    // with any empty function restores the platform's).
    struct AutoStartBackend
    {
        std::function<void()> write;
        std::function<bool()> has;
        std::function<void()> remove;
    };
    static void setAutoStartBackend(const AutoStartBackend &backend);

    // True when a file can be created in the folder (it exists and this user may write there).
    static bool isWritableFolder(const QString &path);

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slot_onCloseBtnClicked();
    void slot_okBtnClicked();
    void slot_checkBoxClicked(int state);
    void slot_changePath();
    void slot_transferFiles();
    void slot_backToSettingPage();
    void slot_changeOkBtnClicked();
    void slot_changePwFinished(bool ok, int code);

private:
    bool addAutoStartEntry();
    bool hasAutoStartEntry();
    bool removeAutoStartEntry();
    void resetChangePasswordPage();
    void showTip(const QString &text, bool error);
    // Shows the data folder in its field (shortened in the middle when long) and as its tooltip.
    void showDataPath(const QString &path);

    Ui::SettingWidget *ui;
    QPointer<QObject> m_passwordChange;  // the password change under way, if any
    QString m_dataPath;                  // the data folder shown, whole
};

#endif // SETTINGWIDGET_H
