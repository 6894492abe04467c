#ifndef MYMESSAGEBOX_H
#define MYMESSAGEBOX_H

#include "Shell/FramelessDialog.h"

#include <functional>

class QEventLoop;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Ui {
class MyMessageBox;
}

// The program's one message box: a frameless, fixed-size dialog with a coloured title bar, an
// optional icon, a message and the buttons OK and Cancel. showMessage() waits in a nested event loop
// and returns which button closed the box: 1 for OK, 0 for Cancel, the close button, Escape or any
// other close.
//
// Answers of the service, timers and other windows are handled while a box waits. A window that owns
// the box (its parent or any ancestor) and is meant to go away meanwhile (deleteLater(), a window
// closed with WA_DeleteOnClose) is kept until showMessage() has returned: the box then ends at once
// as Cancel, and the window is deleted once control is back in the event loop. Pages show their
// messages through inform() and ask(), which make the box on the heap for that one message, so that
// not even a window deleted outright can take a box on the caller's stack with it.
class MyMessageBox : public FramelessDialog
{
    Q_OBJECT

public:
    // Message types (the icon shown).
    enum MessageType { Information = 0, Warning = 1, Question = 2, NoIcon = 3, Success = 4 };
    // Answers of showMessage(), and NoAnswer for an answer hook that leaves the box to the user.
    enum Answer { NoAnswer = -1, Cancel = 0, Ok = 1 };

    // Answers a box in place of the user, without showing it and without a nested event loop. It is
    // called by every showMessage() once the box has been filled; it returns Ok or Cancel (the box then
    // behaves as if that button was clicked) or NoAnswer (the box is shown and the user answers).
    // Tests install one to answer the boxes that pages show; none is installed in the program.
    using AnswerHook = std::function<int(MyMessageBox &box)>;
    static void setAnswerHook(AnswerHook hook);
    static AnswerHook answerHook();

    explicit MyMessageBox(QWidget *parent = nullptr);
    ~MyMessageBox() override;

    // A box of its own for one message, owned by `owner` (none: it stands for the whole program),
    // freed when answered. inform() shows OK alone, ask() OK and Cancel; both return Ok or Cancel.
    static int inform(QWidget *owner, const QString &title, const QString &text, int type);
    static int ask(QWidget *owner, const QString &title, const QString &text, int type = Question);

    int showMessage(const QString &title, const QString &text, int type);
    void setCancelVisible(bool visible);

    // What the current or last showMessage() displays.
    QString title() const;
    QString text() const;
    int messageType() const;
    bool isCancelVisible() const;
    // True while showMessage() waits for an answer.
    bool isWaiting() const;

    // The text of a box for a file that no program could open: the file's name and, on a line of
    // its own, the folder that holds it.
    static QString openFailedText(const QString &filePath);

signals:
    void signal_delete();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void solt_onOkClicked();
    void solt_onCloseClicked();
    void slot_onCancelClicked();

private:
    static int present(QWidget *owner, const QString &title, const QString &text, int type, bool withCancel);
    void setIcon(int type);
    void fitText();
    void retranslateTexts();
    void endWait();
    void centreOnScreen();

    Ui::MyMessageBox *ui;
    int m_result = 0;
    QEventLoop *m_eventLoop = nullptr;
    int m_type = NoIcon;
    bool m_cancelVisible = true;
};

#endif // MYMESSAGEBOX_H
