#ifndef DATECALENDAR_H
#define DATECALENDAR_H

#include <QDate>
#include <QWidget>

class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace Ui {
class DateCalendar;
}

// A read-only date field ("yyyy-MM-dd") with a calendar pop-up and a clear button. The field starts
// empty; a pick in the calendar shows the date and emits signal_collectDateLabChanged, the clear
// button empties it and emits an empty text.
//
// A date may also be typed while the calendar is open (or the calendar button has the focus): the
// typed text shows in the field and is read as "yyyy-MM-dd" on Enter or when the calendar closes; a
// text that is no date of the calendar's range is refused with a message and the field keeps its
// date. The click that closes the calendar outside it still reaches what it was aimed at, unless it
// closes it with a refused text. The calendar opens where it covers no push button of its window,
// when there is such a place next to the field.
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

    // The date a typed text stands for: "yyyy-MM-dd" within [minimum, maximum]; otherwise null.
    static QDate typedDate(const QString &text, const QDate &minimum, const QDate &maximum);
    // What the field says of a typed text that typedDate() refuses: no date in that form, a date in
    // the future beyond the latest one, or a date outside [minimum, maximum].
    static QString refusalText(const QString &typed, const QDate &minimum, const QDate &maximum, const QDate &today);
    // Where the calendar pop-up goes (global coordinates): where it was `placed` when that covers
    // none of the `buttons` and lies on the `screen`, else the first such place under, over or beside
    // the `field`; `placed` when there is none.
    static QRect popupPlace(const QRect &placed, const QRect &field, const QRect &screen, const QList<QRect> &buttons);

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
    bool typeKey(QKeyEvent *event);
    void commitTyped();
    void pick(const QDate &d);
    bool forwardClosingClick(QMouseEvent *event);
    void placePopup();

    Ui::DateCalendar *ui;
    QLineEdit *m_lineEdit;
    QDateEdit *m_dateEdit;
    QDate date;
    QString dateText;
    bool m_skipChange = false;
    // The calendar's pop-up window and the text typed since it opened.
    QWidget *m_popup = nullptr;
    QString m_typed;
};

#endif // DATECALENDAR_H
