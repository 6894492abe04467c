#ifndef DATECALENDAR_H
#define DATECALENDAR_H

#include <QDate>
#include <QWidget>

class QDateEdit;
class QLineEdit;

namespace Ui {
class DateCalendar;
}

// A read-only date field ("yyyy-MM-dd") with a calendar pop-up and a clear button. The field starts
// empty; a pick in the calendar shows the date and emits signal_collectDateLabChanged, the clear
// button empties it and emits an empty text.
class DateCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit DateCalendar(QWidget *parent = nullptr);
    ~DateCalendar() override;

    void setDate(QDate date);
    void setMaximumDate(QDate date);
    QString getDateText() const;
    // The text the empty field shows.
    void setPlaceholderText(const QString &text);
    QString placeholderText() const;

signals:
    void signal_collectDateLabChanged(const QString &text);
    void clicked();

public slots:
    void slot_dateChanged(const QDate &date);
    void slot_delBtnClick();
    void slot_lineEditClicked();
    void slot_calendarClicked(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Ui::DateCalendar *ui;
    QLineEdit *m_lineEdit;
    QDateEdit *m_dateEdit;
    QDate date;
    QString dateText;
    bool m_skipChange = false;
};

#endif // DATECALENDAR_H
