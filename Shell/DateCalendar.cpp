/*
 * Shows a date as yyyy-MM-dd in a read-only field, with a button that clears it; choices come from
 * the calendar popup of a tiny QDateEdit beside the field. A pick reaches the field, dateText and
 * signal_collectDateLabChanged through the editor's dateChanged report. m_skipChange swallows the
 * one report caused by the clear button's own reset. Digits and separators typed while the
 * calendar or editor has focus collect in m_typed. They are committed on Enter, when the popup
 * hides, or when the editor loses focus; refused text restores the field and shows a warning.
 * Event filters also move the popup off the window's buttons and pass a click outside it on to its
 * target.
 */
#include "Shell/DateCalendar.h"

#include "CommonFun/ScreenScaling.h"
#include "Shell/MyMessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace Ui {

class DateCalendar
{
public:
    QHBoxLayout *horizontalLayout_3;
    QWidget *widget;
    QHBoxLayout *horizontalLayout_2;
    QWidget *lineWidget;
    QHBoxLayout *horizontalLayout;
    QLineEdit *lineEdit;
    QPushButton *delTextBtn;
    QDateEdit *dateEdit;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("DateCalendar"));
        form->resize(218, 30);
        form->setMinimumHeight(30);
        form->setMaximumHeight(30);
        horizontalLayout_3 = new QHBoxLayout(form);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        widget = new QWidget(form);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setMinimumHeight(26);
        widget->setMaximumHeight(26);
        horizontalLayout_2 = new QHBoxLayout(widget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(5);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        lineWidget = new QWidget(widget);
        lineWidget->setObjectName(QStringLiteral("lineWidget"));
        lineWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        lineWidget->setMinimumHeight(24);
        lineWidget->setMaximumHeight(24);
        lineWidget->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\nborder-color: rgb(0, 0, 0);"));
        horizontalLayout = new QHBoxLayout(lineWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(1, 1, 1, 1);
        lineEdit = new QLineEdit(lineWidget);
        lineEdit->setObjectName(QStringLiteral("lineEdit"));
        lineEdit->setMinimumHeight(20);
        lineEdit->setMaximumHeight(20);
        lineEdit->setReadOnly(true);
        lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
        horizontalLayout->addWidget(lineEdit);
        delTextBtn = new QPushButton(lineWidget);
        delTextBtn->setObjectName(QStringLiteral("delTextBtn"));
        delTextBtn->setFlat(true);
        delTextBtn->setFixedSize(16, 16);
        horizontalLayout->addWidget(delTextBtn);
        horizontalLayout_2->addWidget(lineWidget);
        dateEdit = new QDateEdit(widget);
        dateEdit->setObjectName(QStringLiteral("dateEdit"));
        // Shrunk to 16 by 16, the editor shows little beyond its drop-down button; the read-only
        // line edit beside it carries the visible date.
        dateEdit->setFixedSize(16, 16);
        dateEdit->setCursor(Qt::PointingHandCursor);
        dateEdit->setCalendarPopup(true);
        horizontalLayout_2->addWidget(dateEdit);
        horizontalLayout_3->addWidget(widget);
    }
};

} // namespace Ui

DateCalendar::DateCalendar(QWidget *parent)
    : QWidget(parent), ui(new Ui::DateCalendar)
{
    ui->setupUi(this);
    m_lineEdit = ui->lineEdit;
    m_dateEdit = ui->dateEdit;
    // The filter turns presses on the field into opening the calendar.
    m_lineEdit->installEventFilter(this);

    // Today at construction. It is the reset target of the clear button and the one day whose pick
    // slot_calendarClicked must handle itself.
    date = QDate::currentDate();
    ui->lineWidget->setStyleSheet(QStringLiteral(
        "QWidget#lineWidget{border: 1px solid #999999;background-color:#ffffff;} "
        "QWidget#lineWidget:hover{border: 1px solid #2eb5ed;}"));
    m_lineEdit->setStyleSheet(QStringLiteral("QLineEdit#lineEdit{border: 0px;font: 12px 'Microsoft Yahei';}"));
    ui->delTextBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;font-size:12px;color:#333333;}QPushButton:hover{border:0px;color:#333333;} "
        "QPushButton:pressed{border:0px;color:#333333;}"));
    ui->delTextBtn->setIcon(QIcon(QStringLiteral("Resources/Images/Common/deletetext.png")));
    ui->delTextBtn->setIconSize(scaleWidgetSize(12, 12));
    ui->delTextBtn->hide();
    // This runs before dateChanged is connected below, so it fills nothing: the field starts empty
    // with the clear button hidden.
    m_dateEdit->setDate(date);
    m_dateEdit->setStyleSheet(QStringLiteral(
        "QDateEdit::down-arrow{border-image:url(Resources/Images/Common/calendar.png);width:16px;height:16px;}"
        "QDateEdit::drop-down{border:none;width:16px;height:16px;}"
        "QDateEdit{border:none;width:16px;height:16px;}"
        "QDateTimeEdit QWidget{background-color:#8bc9f1}"
        "QCalendarWidget QWidget#qt_calendar_calendarview{background-color: #ffffff;}"));

    QCalendarWidget *calendar = m_dateEdit->calendarWidget();
    // The calendar's own typing reads the locale's format and makes up a date from any digits; the
    // field reads what is typed itself.
    calendar->setDateEditEnabled(false);
    // The popup is the calendar's top-level window. Its filter places it on Show, forwards outside
    // presses, and commits typed text on Hide.
    m_popup = calendar->window();
    m_popup->installEventFilter(this);
    calendar->installEventFilter(this);
    // The calendar's item views get the filter too, so keys typed while one of them has focus
    // reach typeKey.
    for (QAbstractItemView *view : calendar->findChildren<QAbstractItemView *>())
        view->installEventFilter(this);
    m_dateEdit->installEventFilter(this);

    connect(calendar, &QCalendarWidget::clicked, this, &DateCalendar::slot_calendarClicked);
    connect(m_dateEdit, &QDateEdit::dateChanged, this, &DateCalendar::slot_dateChanged);
    connect(ui->delTextBtn, &QPushButton::clicked, this, &DateCalendar::slot_delBtnClick);
    m_skipChange = false;
}

DateCalendar::~DateCalendar()
{
    delete ui;
}

QString DateCalendar::getDateText() const
{
    return dateText;
}

void DateCalendar::slot_dateChanged(const QDate &d)
{
    // A date picked or walked to in the calendar wins over what was typed before it.
    m_typed.clear();
    // Swallows the one report that slot_delBtnClick's reset causes, leaving the field empty;
    // m_typed is cleared even then.
    if (m_skipChange) {
        m_skipChange = false;
        return;
    }
    const QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
    m_lineEdit->setText(text);
    dateText = text;
    emit signal_collectDateLabChanged(text);
    ui->delTextBtn->setVisible(!m_lineEdit->text().isEmpty());
}

void DateCalendar::slot_calendarClicked(const QDate &d)
{
    // Picking the day the editor already shows changes nothing in the editor, so it is handled here.
    if (d == date)
        slot_dateChanged(d);
}

void DateCalendar::slot_lineEditClicked()
{
}

void DateCalendar::slot_delBtnClick()
{
    if (m_dateEdit->date() != date) {
        // The editor reports the change at once; the flag keeps that reset from counting as a pick,
        // and is dropped afterwards in case the editor's range kept the date from changing at all.
        m_skipChange = true;
        m_dateEdit->setDate(date);
        m_skipChange = false;
    }
    m_typed.clear();
    dateText.clear();
    m_lineEdit->clear();
    emit signal_collectDateLabChanged(QString());
    ui->delTextBtn->hide();
}

void DateCalendar::setDate(QDate d)
{
    // Invalid dates are ignored. The field is written directly, so it shows d even when the editor
    // already holds it. Only a differing d goes on through slot_dateChanged and emits
    // signal_collectDateLabChanged.
    if (!d.isValid())
        return;
    const QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
    m_lineEdit->setText(text);
    dateText = text;
    ui->delTextBtn->show();
    m_dateEdit->setDate(d);
}

void DateCalendar::setMaximumDate(QDate d)
{
    m_dateEdit->setMaximumDate(d);
}

QDate DateCalendar::typedDate(const QString &text, const QDate &minimum, const QDate &maximum)
{
    // Only the exact yyyy-MM-dd layout is read, after spaces are trimmed, and an invalid bound
    // means no bound on that side. Any other text, or a date outside the bounds, gives a null
    // QDate.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || (minimum.isValid() && d < minimum) || (maximum.isValid() && d > maximum))
        return QDate();
    return d;
}

void DateCalendar::pick(const QDate &d)
{
    if (m_dateEdit->date() != d)
        m_dateEdit->setDate(d);   // reports the change, which shows it
    else
        slot_dateChanged(d);
}

bool DateCalendar::typeKey(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('/')
                             || text.at(0) == QLatin1Char('.'))) {
        // Each press adds one character. Digits and the '-', '/' and '.' separators build m_typed,
        // which is mirrored in the field.
        m_typed += text;
        m_lineEdit->setText(m_typed);
        ui->delTextBtn->show();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!m_typed.isEmpty()) {
            m_typed.chop(1);
            m_lineEdit->setText(m_typed);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing typed, Enter and Escape pass on unchanged to the watched widget.
        if (m_typed.isEmpty())
            return false;
        commitTyped();
        return true;
    case Qt::Key_Escape:
        if (m_typed.isEmpty())
            return false;
        m_typed.clear();
        m_lineEdit->setText(dateText);
        ui->delTextBtn->setVisible(!dateText.isEmpty());
        return true;
    default:
        return false;
    }
}

void DateCalendar::commitTyped()
{
    // The text is taken and cleared before the popup closes. The popup's Hide event commits again
    // whenever m_typed is non-empty, so clearing first makes that a no-op.
    const QString typed = m_typed;
    m_typed.clear();
    if (m_popup && m_popup->isVisible())
        m_popup->close();
    const QDate d = typedDate(typed, m_dateEdit->minimumDate(), m_dateEdit->maximumDate());
    if (d.isValid()) {
        pick(d);
        return;
    }
    m_lineEdit->setText(dateText);
    ui->delTextBtn->setVisible(!dateText.isEmpty());
    const QString text = refusalText(typed, m_dateEdit->minimumDate(), m_dateEdit->maximumDate(), QDate::currentDate());
    // Once the calendar has gone: the box waits for its answer in a loop of its own.
    QTimer::singleShot(0, this, [this, text]() {
        // The lambda is tied to this widget, so it is dropped if the field is destroyed before it
        // runs.
        MyMessageBox::inform(window(), QObject::tr("notice"), text, MyMessageBox::Warning);
    });
}

QString DateCalendar::refusalText(const QString &typed, const QDate &minimum, const QDate &maximum, const QDate &today)
{
    // Only reached for refused text, so the date is either invalid or out of range. A valid date
    // past both the maximum and today gets the future message. One past a maximum that lies before
    // today, or one before the minimum, gets the range message.
    const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return QObject::tr("\"%1\" is not a date that can be chosen. Type the date as yyyy-MM-dd.").arg(typed);
    if (maximum.isValid() && d > maximum && d > today)
        return QObject::tr("%1 is in the future. The latest date that can be chosen is %2.")
            .arg(d.toString(QStringLiteral("yyyy-MM-dd")), maximum.toString(QStringLiteral("yyyy-MM-dd")));
    return QObject::tr("%1 cannot be chosen. Choose a date from %2 to %3.")
        .arg(d.toString(QStringLiteral("yyyy-MM-dd")), minimum.toString(QStringLiteral("yyyy-MM-dd")),
             maximum.toString(QStringLiteral("yyyy-MM-dd")));
}

bool DateCalendar::forwardClosingClick(QMouseEvent *event)
{
    if (m_popup->rect().contains(event->pos()))
        return false;
    QWidget *target = QApplication::widgetAt(event->globalPos());
    // Our own field and button open and close the calendar as they always do.
    if (!target || target == this || isAncestorOf(target) || target->window() == m_popup)
        return false;
    // A window that a modal one blocks gets no click, from the calendar either.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && target->window() != modal && !modal->isAncestorOf(target))
        return false;
    // A typed text that is refused when the calendar closes takes the click with it: the user first
    // sees the refusal, and nothing (a Save above all) acts on a date other than the one typed.
    const bool refused = !m_typed.isEmpty()
                         && !typedDate(m_typed, m_dateEdit->minimumDate(), m_dateEdit->maximumDate()).isValid();
    // The calendar closes and the click goes on to what it was aimed at, whole, since the rest of
    // this press and its release belong to the closed calendar.
    m_popup->setAttribute(Qt::WA_NoMouseReplay);
    m_popup->close();
    m_popup->setAttribute(Qt::WA_NoMouseReplay, false);
    if (refused)
        return true;
    const QPoint at = target->mapFromGlobal(event->globalPos());
    // A press and a release are built in the target's own coordinates; as in a real release, the
    // release's buttons drop the pressed one.
    QMouseEvent press(QEvent::MouseButtonPress, at, event->globalPos(), event->button(), event->buttons(),
                      event->modifiers());
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, event->globalPos(), event->button(),
                        event->buttons() & ~event->button(), event->modifiers());
    QApplication::sendEvent(target, &release);
    return true;
}

QRect DateCalendar::popupPlace(const QRect &placed, const QRect &field, const QRect &screen,
                               const QList<QRect> &buttons)
{
    // A place is clear when it lies wholly inside the screen's available area and touches no
    // button.
    const auto clear = [&](const QRect &r) {
        if (!screen.contains(r))
            return false;
        for (const QRect &b : buttons)
            if (r.intersects(b))
                return false;
        return true;
    };
    const QSize size = placed.size();
    // Where the calendar stands, then under the field, over it, and beside it on either side.
    const QList<QRect> candidates = {
        placed,
        QRect(QPoint(field.left(), field.bottom() + 1), size),
        QRect(QPoint(field.right() + 1 - size.width(), field.bottom() + 1), size),
        QRect(QPoint(field.left(), field.top() - size.height()), size),
        QRect(QPoint(field.right() + 1 - size.width(), field.top() - size.height()), size),
        QRect(QPoint(field.right() + 1, field.top()), size),
        QRect(QPoint(field.right() + 1, field.bottom() + 1 - size.height()), size),
        QRect(QPoint(field.left() - size.width(), field.top()), size),
        QRect(QPoint(field.left() - size.width(), field.bottom() + 1 - size.height()), size)};
    for (const QRect &candidate : candidates)
        if (clear(candidate))
            return candidate;
    return placed;
}

void DateCalendar::placePopup()
{
    // The calendar must not lie over a button of its window: a click meant for that button (a Save
    // above all) would pick a day instead, and the date would change without a word.
    QList<QRect> buttons;
    for (QPushButton *button : window()->findChildren<QPushButton *>()) {
        // Buttons in other windows, hidden ones and this field's own clear button are skipped.
        if (button->window() != window() || !button->isVisible() || isAncestorOf(button))
            continue;
        buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    }
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    // screenAt is null when the point lies on no screen. Then the primary screen is used; with no
    // screen at all, the calendar stays where it is.
    QScreen *screen = QGuiApplication::screenAt(field.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect placed = m_popup->frameGeometry();
    const QRect chosen = popupPlace(placed, field, screen->availableGeometry(), buttons);
    if (chosen != placed)
        m_popup->move(chosen.topLeft());
}

bool DateCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup) {
        if (event->type() == QEvent::Show)
            placePopup();
        if (event->type() == QEvent::MouseButtonPress && forwardClosingClick(static_cast<QMouseEvent *>(event)))
            return true;
        if (event->type() == QEvent::Hide && !m_typed.isEmpty())
            commitTyped();
        return QWidget::eventFilter(watched, event);
    }
    // Key presses from the calendar, its views and the editor are offered to typeKey; those on the
    // read-only field are not.
    if (event->type() == QEvent::KeyPress && watched != m_lineEdit) {
        if (typeKey(static_cast<QKeyEvent *>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    // While the popup is open, focus loss is left alone, and the popup's Hide commits instead.
    if (watched == m_dateEdit && event->type() == QEvent::FocusOut && !m_typed.isEmpty()
        && !(m_popup && m_popup->isVisible())) {
        commitTyped();
    }
    if (watched == m_lineEdit && event->type() == QEvent::MouseButtonPress) {
        // A click on the field opens the calendar, as a click on the editor's drop-down would.
        const QRect r = m_dateEdit->rect();
        // On the 16 by 16 editor this point is (13, 13), inside its drop-down, so the press opens
        // the calendar.
        const QPoint at(r.width() - 3, r.height() - 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, m_dateEdit->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_dateEdit, &press);
    }
    return QWidget::eventFilter(watched, event);
}

void DateCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

void DateCalendar::setPlaceholderText(const QString &text)
{
    m_lineEdit->setPlaceholderText(text);
}

QString DateCalendar::placeholderText() const
{
    return m_lineEdit->placeholderText();
}
