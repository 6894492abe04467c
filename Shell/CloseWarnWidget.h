#ifndef CLOSEWARNWIDGET_H
#define CLOSEWARNWIDGET_H

#include <QPoint>
#include <QString>
#include <QWidget>

namespace Ui {
class CloseWarnWidget;
}

// The confirmation the main window shows before the program closes: one message (close the program?
// or which tasks still run) with OK and Cancel. It blocks the other windows while shown, without a
// nested event loop; OK emits signal_ok(). Closing only hides it, so one warning serves every request.
class CloseWarnWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CloseWarnWidget(QWidget *parent = nullptr);
    ~CloseWarnWidget() override;

    void setText(const QString &text);
    QString text() const;

signals:
    void signal_ok();

public slots:
    void slot_buttonsClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateTexts();

    Ui::CloseWarnWidget *ui;
    // (0, 0): no drag under way.
    QPoint m_dragOffset;
};

#endif // CLOSEWARNWIDGET_H
