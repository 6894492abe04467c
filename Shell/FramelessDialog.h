#ifndef FRAMELESSDIALOG_H
#define FRAMELESSDIALOG_H

#include <QDialog>
#include <QPoint>

class QMouseEvent;

// A dialog without the system's frame: the message box and the settings, about, account-quota and
// upgrade windows. It keeps the window menu with its minimise entry, and it moves when the left
// button is pressed on any part of it that does not take the mouse itself and dragged.
// Modality and deletion on close stay each window's own choice.
class FramelessDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FramelessDialog(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Cursor minus the window's top-left corner at the last left-button press.
    QPoint m_dragOffset;
};

#endif // FRAMELESSDIALOG_H
