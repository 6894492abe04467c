#ifndef DATETIMEEDITWIDGET_H
#define DATETIMEEDITWIDGET_H

#include <QWidget>

class QDateTimeEdit;

namespace Ui {
class datetimeeditwidget;
}

// A small frameless pop-up with one date-time editor and an OK mark. setDateTimeInfo() opens it on a
// value; pressing the mark or closing the window commits: the pop-up hides and signal_timeChanged
// carries the key, the edited value ("yyyy-MM-dd HH:mm:ss") and whether it was the current value.
class DateTimeEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateTimeEditWidget(QWidget *parent = nullptr);
    ~DateTimeEditWidget() override;

    void setDateTimeInfo(const QString &key, const QString &current, const QString &maximum, bool isCurrent);

    // True when the editor holds no value because the value given was not a date-time.
    bool isEmpty() const;
    QDateTimeEdit *editor() const;

signals:
    void signal_timeChanged(QString key, QString value, bool isCurrent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void commit();

    Ui::datetimeeditwidget *ui;
    QString key;
    QString current;
    QString maximum;
    bool isCurrent = false;
    bool m_empty = false;
};

#endif // DATETIMEEDITWIDGET_H
