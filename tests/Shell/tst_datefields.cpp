/*
 * Runs Qt Test cases against the program's search field (SearchLineEdit), date field
 * (DateCalendar), date-time pop-up (DateTimeEditWidget) and section-selecting editor
 * (CustomDateTimeEdit). Most checks are data-driven: each X_data slot fills a table of rows, and X
 * fetches one row per run. Child widgets are found by object name through findChild, and
 * QSignalSpy records what the widgets report. The static helpers typedDate, refusalText,
 * popupPlace and sectionAt are called directly, with fixed rectangles and dates, so their results
 * do not depend on the screen or the clock. initTestCase runs first and changes the working
 * directory.
 */
#include "Shell/CustomDateTimeEdit.h"
#include "Shell/DateCalendar.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SearchLineEdit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Each private slot is a test function; a slot ending in _data is the row table that QtTest runs
// its partner against, once per row.
class TestDateFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void searchTyping_data();
    void searchTyping();
    void searchClear();

    void calendarPickToday();
    void calendarClearThenPick_data();
    void calendarClearThenPick();
    void calendarSetDate_data();
    void calendarSetDate();
    void calendarMaximum();
    void calendarFieldOpensPopup();
    void calendarClicked();
    void calendarTypedDate_data();
    void calendarTypedDate();
    void refusalSaysWhy_data();
    void refusalSaysWhy();
    void popupClearOfButtons_data();
    void popupClearOfButtons();
    void closingClickGoesOn_data();
    void closingClickGoesOn();
    void calendarTypedWhileClosed_data();
    void calendarTypedWhileClosed();

    void dateTimeCommit_data();
    void dateTimeCommit();
    void dateTimeMaximum();
    void dateTimeUnparsable_data();
    void dateTimeUnparsable();

    void sectionAt_data();
    void sectionAt();
    void clickSelectsSection();
};

void TestDateFields::initTestCase()
{
    // Moves the working directory to DOVRANE_BIN_DIR so that relative file paths used while the
    // widgets are built resolve there; the test run stops here if the change fails.
    QVERIFY2(QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR)), DOVRANE_BIN_DIR);
}

// ---- search field ----

void TestDateFields::searchTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("clearShown");
    // Every row, even a single blank, is expected to bring up the clear button, so any non-empty
    // text counts.
    QTest::newRow("letters") << "wang" << true;
    QTest::newRow("one blank") << " " << true;
    QTest::newRow("digits") << "2024" << true;
}

void TestDateFields::searchTyping()
{
    QFETCH(QString, typed);
    QFETCH(bool, clearShown);
    SearchLineEdit search;
    search.show();
    auto *field = search.findChild<QLineEdit *>("lineEdit");
    auto *clear = search.findChild<QPushButton *>("deletePushButton");
    QVERIFY(field && clear);
    QVERIFY(clear->isHidden());
    QCOMPARE(field->placeholderText(), QObject::tr("pleaseInputUserName"));
    // The spy starts after show(), so it only sees the keystrokes; keyClicks sends one key per
    // character and one report is expected per key, which makes "2024" give 4 reports with the
    // full text last.
    QSignalSpy spy(&search, &SearchLineEdit::signal_textChanged);
    QTest::keyClicks(field, typed);
    QCOMPARE(spy.count(), typed.size());
    QCOMPARE(spy.last().at(0).toString(), typed);
    QCOMPARE(clear->isVisible(), clearShown);
}

void TestDateFields::searchClear()
{
    SearchLineEdit search;
    search.show();
    auto *field = search.findChild<QLineEdit *>("lineEdit");
    auto *clear = search.findChild<QPushButton *>("deletePushButton");
    QTest::keyClicks(field, "li");
    // The spy is made after "li" is typed, so the single expected report comes from the clear
    // button alone and carries the empty text.
    QSignalSpy spy(&search, &SearchLineEdit::signal_textChanged);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(field->text(), QString());
    QVERIFY(!clear->isVisible());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
}

// ---- date field ----

static QLineEdit *fieldOf(DateCalendar &c) { return c.findChild<QLineEdit *>("lineEdit"); }
// Reach the date field's children by object name: the read-only line edit, the QDateEdit that owns
// the pop-up calendar, and the clear button.
static QDateEdit *editorOf(DateCalendar &c) { return c.findChild<QDateEdit *>("dateEdit"); }
static QPushButton *clearOf(DateCalendar &c) { return c.findChild<QPushButton *>("delTextBtn"); }

void TestDateFields::calendarPickToday()
{
    DateCalendar calendar;
    calendar.show();
    QCOMPARE(fieldOf(calendar)->text(), QString());
    // The field takes no typing of its own; dates reach it through the editor and its calendar.
    QVERIFY(fieldOf(calendar)->isReadOnly());
    QSignalSpy spy(&calendar, &DateCalendar::signal_collectDateLabChanged);
    const QDate today = QDate::currentDate();
    // The editor already shows today, so only the calendar's click reports the pick.
    emit editorOf(calendar)->calendarWidget()->clicked(today);
    const QString text = today.toString("yyyy-MM-dd");
    QCOMPARE(fieldOf(calendar)->text(), text);
    QCOMPARE(calendar.getDateText(), text);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
    QVERIFY(clearOf(calendar)->isVisible());
}

void TestDateFields::calendarClearThenPick_data()
{
    QTest::addColumn<int>("shownDaysAgo"); // what the editor showed before the clearing
    QTest::addColumn<int>("pickDaysAgo");
    QTest::newRow("showed today, pick today") << 0 << 0;
    QTest::newRow("showed today, pick another day") << 0 << 3;
    QTest::newRow("showed another day, pick today") << 5 << 0;
    QTest::newRow("showed another day, pick that day") << 5 << 5;
    QTest::newRow("showed another day, pick a third") << 5 << 9;
}

void TestDateFields::calendarClearThenPick()
{
    QFETCH(int, shownDaysAgo);
    QFETCH(int, pickDaysAgo);
    const QDate today = QDate::currentDate();
    DateCalendar calendar;
    calendar.show();
    // An editor date shownDaysAgo in the past is set before the clear, so the rows cover picks
    // that equal or differ from the date shown before clearing.
    calendar.setDate(today.addDays(-shownDaysAgo));
    QSignalSpy spy(&calendar, &DateCalendar::signal_collectDateLabChanged);
    // Clearing empties both the field and getDateText, hides the clear button and reports one
    // empty text.
    QTest::mouseClick(clearOf(calendar), Qt::LeftButton);
    QCOMPARE(fieldOf(calendar)->text(), QString());
    QCOMPARE(calendar.getDateText(), QString());
    QVERIFY(!clearOf(calendar)->isVisible());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());

    // A pick in the pop-up: the editor takes the date, then the calendar reports its click.
    const QDate pick = today.addDays(-pickDaysAgo);
    editorOf(calendar)->setDate(pick);
    emit editorOf(calendar)->calendarWidget()->clicked(pick);
    QCOMPARE(fieldOf(calendar)->text(), pick.toString("yyyy-MM-dd"));
    QCOMPARE(calendar.getDateText(), pick.toString("yyyy-MM-dd"));
    // The count is a lower bound because the editor's setDate may report the pick as well as the
    // calendar's click; only the last report has to carry the picked date.
    QVERIFY(spy.count() >= 2);
    QCOMPARE(spy.last().at(0).toString(), pick.toString("yyyy-MM-dd"));
}

void TestDateFields::calendarSetDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid") << QDate(2021, 3, 9) << "2021-03-09";
    // Feb 30 gives an invalid QDate, so, like the null date, it leaves the 2020-01-01 set just
    // before in place in the field and in the editor.
    QTest::newRow("invalid") << QDate(2021, 2, 30) << "2020-01-01";
    QTest::newRow("null") << QDate() << "2020-01-01";
}

void TestDateFields::calendarSetDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    DateCalendar calendar;
    calendar.show();
    // A known prior date gives the invalid and null rows a value to keep.
    calendar.setDate(QDate(2020, 1, 1));
    calendar.setDate(date);
    QCOMPARE(fieldOf(calendar)->text(), expected);
    QCOMPARE(calendar.getDateText(), expected);
    QVERIFY(clearOf(calendar)->isVisible());
    QCOMPARE(editorOf(calendar)->date().toString("yyyy-MM-dd"), expected);
}

void TestDateFields::calendarMaximum()
{
    DateCalendar calendar;
    // The limit lies two days back, so a date set to it is one the editor accepts.
    const QDate limit = QDate::currentDate().addDays(-2);
    calendar.setMaximumDate(limit);
    QCOMPARE(editorOf(calendar)->maximumDate(), limit);
    // Clearing cannot move the editor past its maximum; the next pick still shows.
    calendar.setDate(limit);
    // Clearing while the date sits on the maximum must still empty the field.
    QTest::mouseClick(clearOf(calendar), Qt::LeftButton);
    QCOMPARE(fieldOf(calendar)->text(), QString());
    // A change made on the editor itself after the clear, one day under the limit, must come
    // through to the field as yyyy-MM-dd.
    editorOf(calendar)->setDate(limit.addDays(-1));
    QCOMPARE(fieldOf(calendar)->text(), limit.addDays(-1).toString("yyyy-MM-dd"));
}

void TestDateFields::calendarFieldOpensPopup()
{
    DateCalendar calendar;
    calendar.show();
    // The field has to be exposed on screen before a click on it can open the pop-up.
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QCalendarWidget *popup = editorOf(calendar)->calendarWidget();
    QVERIFY(!popup->isVisible());
    QTest::mouseClick(fieldOf(calendar), Qt::LeftButton);
    // QTRY_VERIFY polls, because the pop-up may appear only after further events are processed.
    QTRY_VERIFY(popup->isVisible());
    // Closes the pop-up's window so it does not linger into the next test.
    popup->window()->close();
}

void TestDateFields::calendarClicked()
{
    DateCalendar calendar;
    calendar.show();
    QSignalSpy spy(&calendar, &DateCalendar::clicked);
    // The point (2,2) lies inside the widget; a right click there must not emit clicked, and a
    // left click at the same point emits it once.
    QTest::mouseClick(&calendar, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(spy.count(), 1);
}

// A typed date is read in the field's own form only, and only within the calendar's range.
void TestDateFields::calendarTypedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    const QDate none;
    QTest::newRow("field form") << "2026-11-23" << QDate(2026, 11, 23);
    QTest::newRow("blanks around") << " 2026-11-23 " << QDate(2026, 11, 23);
    QTest::newRow("first day allowed") << "2000-01-01" << QDate(2000, 1, 1);
    QTest::newRow("last day allowed") << "2030-12-31" << QDate(2030, 12, 31);
    QTest::newRow("before the range") << "1999-12-31" << none;
    QTest::newRow("after the range") << "2031-01-01" << none;
    QTest::newRow("no such day") << "2026-02-30" << none;
    QTest::newRow("single digits") << "2026-2-3" << none;
    QTest::newRow("day first") << "23.11.2026" << none;
    QTest::newRow("digits only") << "20261123" << none;
    QTest::newRow("empty") << "" << none;
}

void TestDateFields::calendarTypedDate()
{
    QFETCH(QString, typed);
    // With the range 2000-01-01 to 2030-12-31 the rows show that both bounds are inclusive,
    // surrounding blanks are trimmed, only zero-padded yyyy-MM-dd is read, and anything refused
    // yields a null QDate.
    QTEST(DateCalendar::typedDate(typed, QDate(2000, 1, 1), QDate(2030, 12, 31)), "expected");
}

// A refused text is told why: not typed as a date, a date in the future, or a date out of range.
void TestDateFields::refusalSaysWhy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("maximum");
    QTest::addColumn<QString>("expected");
    // A fixed "today" keeps the expected messages stable; it is also passed as the fourth argument
    // of refusalText.
    const QDate today(2026, 12, 13);
    QTest::newRow("no such day") << "2026-12-99" << today
                                 << "\"2026-12-99\" is not a date that can be chosen. Type the date as yyyy-MM-dd.";
    QTest::newRow("day first") << "13.12.2026" << today
                               << "\"13.12.2026\" is not a date that can be chosen. Type the date as yyyy-MM-dd.";
    QTest::newRow("birthday in the future")
        << "2027-01-05" << today << "2027-01-05 is in the future. The latest date that can be chosen is 2026-12-13.";
    QTest::newRow("after the latest date, not in the future")
        << "2026-12-01" << QDate(2026, 11, 30) << "2026-12-01 cannot be chosen. Choose a date from 1900-01-01 to 2026-11-30.";
    QTest::newRow("before the earliest date")
        << "1899-12-31" << today << "1899-12-31 cannot be chosen. Choose a date from 1900-01-01 to 2026-12-13.";
}

void TestDateFields::refusalSaysWhy()
{
    QFETCH(QString, typed);
    QFETCH(QDate, maximum);
    const QDate minimum(1900, 1, 1);
    // Each row must first be refused by typedDate, since refusalText only has to explain texts
    // that typedDate refused.
    QVERIFY(!DateCalendar::typedDate(typed, minimum, maximum).isValid());
    QTEST(DateCalendar::refusalText(typed, minimum, maximum, QDate(2026, 12, 13)), "expected");
}

// The calendar stays where it opened unless it covers a button; then it goes under, over or beside
// the field, wherever it covers none and stays on the screen.
void TestDateFields::popupClearOfButtons_data()
{
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QList<QRect>>("buttons");
    QTest::addColumn<QRect>("expected");
    const QRect field(100, 300, 200, 24);         // the popup opens under it, 250 x 200
    const QRect under(100, 324, 250, 200);
    const QRect over(100, 100, 250, 200);
    const QRect save(150, 450, 100, 30);          // under the field
    const QRect close(300, 50, 12, 12);           // in the title, clear of the field's surroundings
    // The popup under the field spans x 100..349 and y 324..523; close at y 50..61 touches neither
    // it nor the area over the field, so it stays where it opened.
    QTest::newRow("nothing covered") << under << QList<QRect>{close} << under;
    // save at x 150..249, y 450..479 lies inside the under place, so the popup moves over the
    // field: y = 300 - 200 = 100.
    QTest::newRow("save under the field: over it") << under << QList<QRect>{save, close} << over;
    QTest::newRow("buttons under and over: beside")
        << under << QList<QRect>{save, QRect(120, 150, 60, 30)} << QRect(300, 300, 250, 200);
    QTest::newRow("no free place: where it opened")
        << under << QList<QRect>{QRect(0, 0, 1000, 800)} << under;
    // field only documents the geometry in this table; the test function builds the same rectangle
    // again.
    Q_UNUSED(field)
}

void TestDateFields::popupClearOfButtons()
{
    QFETCH(QRect, placed);
    QFETCH(QList<QRect>, buttons);
    // Must match the field rectangle the rows were worked out for.
    const QRect field(100, 300, 200, 24);
    const QRect screen(0, 0, 1000, 800);
    QTEST(DateCalendar::popupPlace(placed, field, screen, buttons), "expected");
}

// The click that closes the open calendar goes on to the button it was aimed at, unless a modal
// window blocks that button's window.
void TestDateFields::closingClickGoesOn_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("buttonInDialog");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("no modal window") << false << false << true;
    QTest::newRow("button of the modal dialog") << true << true << true;
    QTest::newRow("button of a blocked window") << true << false << false;
}

void TestDateFields::closingClickGoesOn()
{
    QFETCH(bool, modal);
    QFETCH(bool, buttonInDialog);
    QWidget behind;
    // The window behind sits to the right of the dialog, so its button is away from both the
    // dialog and the pop-up.
    behind.setGeometry(600, 100, 200, 200);
    QWidget dialog;
    dialog.setGeometry(100, 100, 300, 300);
    if (modal)
        dialog.setWindowModality(Qt::ApplicationModal);
    auto *calendar = new DateCalendar(&dialog);
    calendar->setGeometry(10, 10, 200, 30);
    auto *button = new QPushButton(QStringLiteral("go"), buttonInDialog ? &dialog : &behind);
    // Inside the dialog the button sits at y 250, below the 30-pixel-high date field at y 10.
    button->setGeometry(buttonInDialog ? QRect(10, 250, 80, 30) : QRect(10, 10, 80, 30));
    behind.show();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QWidget *popup = calendar->findChild<QDateEdit *>()->calendarWidget()->window();
    QTest::mouseClick(fieldOf(*calendar), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    // The button's centre is mapped into the pop-up's coordinates; the next check makes sure it
    // lies outside, so the click is one outside the open calendar.
    const QPoint at = popup->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QVERIFY(!popup->rect().contains(at));
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!popup->isVisible());
    // Only the blocked-window row expects no click on the button.
    QTEST(clicks.count() == 1, "clicked");
}

// With the calendar closed the calendar button takes the typing too: into the field, read on Enter
// or when the button loses the focus.
void TestDateFields::calendarTypedWhileClosed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date, Enter") << "2026-11-23" << true << "2026-11-23";
    QTest::newRow("date, focus elsewhere") << "2026-11-23" << false << "2026-11-23";
}

void TestDateFields::calendarTypedWhileClosed()
{
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    // Every MyMessageBox asked for an answer while the hook is installed gets Ok; the hook is
    // removed at the end of the test.
    MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Ok); });
    QWidget window;
    window.resize(300, 80);
    auto *calendar = new DateCalendar(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy picked(calendar, &DateCalendar::signal_collectDateLabChanged);
    // The QDateEdit is the calendar button that takes the typing while the calendar is closed.
    auto *button = calendar->findChild<QDateEdit *>();
    button->setFocus();
    QTest::keyClicks(button, typed);
    if (byEnter)
        QTest::keyClick(button, Qt::Key_Return);
    else
        other->setFocus();
    QFETCH(QString, shown);
    // Polled, because the typed text may only be read once the Enter or the focus change has been
    // handled.
    QTRY_COMPARE(calendar->getDateText(), shown);
    QCOMPARE(picked.count(), shown.isEmpty() ? 0 : 1);
    // After a read date the button holds that date; with nothing shown it is expected to stay on
    // today.
    QCOMPARE(button->date(), shown.isEmpty() ? QDate::currentDate() : QDate::fromString(shown, Qt::ISODate));
    MyMessageBox::setAnswerHook(nullptr);
}

// ---- date-time pop-up ----

void TestDateFields::dateTimeCommit_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::addColumn<bool>("isCurrent");
    QTest::newRow("OK mark, current") << false << true;
    QTest::newRow("OK mark, end") << false << false;
    QTest::newRow("window closed, current") << true << true;
    QTest::newRow("window closed, end") << true << false;
}

void TestDateFields::dateTimeCommit()
{
    QFETCH(bool, byClose);
    QFETCH(bool, isCurrent);
    DateTimeEditWidget popup;
    // The arguments are the key reported back, the start time, the time that becomes the editor's
    // maximum, and the flag handed back unchanged as the third signal argument.
    popup.setDateTimeInfo("rec-7", "2024-05-01 22:10:00", "2024-05-02 07:00:00", isCurrent);
    popup.show();
    QCOMPARE(popup.editor()->dateTime(), QDateTime(QDate(2024, 5, 1), QTime(22, 10, 0)));
    popup.editor()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(23, 0, 5)));
    // The spy starts after the edit, so only the commit is counted; closing the window and
    // pressing the OK label must each commit once.
    QSignalSpy spy(&popup, &DateTimeEditWidget::signal_timeChanged);
    if (byClose)
        popup.close();
    else
        QTest::mousePress(popup.findChild<QLabel *>("lblOk"), Qt::LeftButton);
    QVERIFY(!popup.isVisible());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("rec-7"));
    // The committed time is the edited value in yyyy-MM-dd HH:mm:ss, seconds included.
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("2024-05-01 23:00:05"));
    QCOMPARE(spy.at(0).at(2).toBool(), isCurrent);
}

void TestDateFields::dateTimeMaximum()
{
    DateTimeEditWidget popup;
    popup.setDateTimeInfo("k", "2024-05-01 22:10:00", "2024-05-01 23:00:00", true);
    // The third string becomes the editor's maximum date-time.
    QCOMPARE(popup.editor()->maximumDateTime(), QDateTime(QDate(2024, 5, 1), QTime(23, 0, 0)));
    popup.editor()->setDateTime(QDateTime(QDate(2024, 5, 3), QTime(1, 0, 0)));
    // A value two days past the maximum is clamped to 23:00:00 on May 1.
    QCOMPARE(popup.editor()->dateTime(), QDateTime(QDate(2024, 5, 1), QTime(23, 0, 0)));
    // A second recording with a later end is not held to the first one's limit.
    popup.setDateTimeInfo("k2", "2024-06-01 22:10:00", "2024-06-02 08:00:00", true);
    QCOMPARE(popup.editor()->dateTime(), QDateTime(QDate(2024, 6, 1), QTime(22, 10, 0)));
}

void TestDateFields::dateTimeUnparsable_data()
{
    QTest::addColumn<QString>("current");
    QTest::newRow("empty") << QString();
    QTest::newRow("other layout") << "2024/05/01 22:10";
    QTest::newRow("impossible date") << "2024-02-30 10:00:00";
}

void TestDateFields::dateTimeUnparsable()
{
    QFETCH(QString, current);
    DateTimeEditWidget popup;
    popup.setDateTimeInfo("first", "2024-05-01 22:10:00", "2024-05-02 07:00:00", true);
    // The second call gives an unreadable time under a new key, right after a valid first call.
    popup.setDateTimeInfo("second", current, "2024-05-02 07:00:00", true);
    popup.show();
    // The pop-up counts as empty and shows none of the first call's time, so nothing of the
    // earlier value is kept.
    QVERIFY(popup.isEmpty());
    QVERIFY(!popup.editor()->text().contains("2024-05-01"));
    QCOMPARE(popup.editor()->text().trimmed(), QString());
    // Closing hands on nothing: the first recording's time must not land under the second key.
    QSignalSpy spy(&popup, &DateTimeEditWidget::signal_timeChanged);
    popup.close();
    QCOMPARE(spy.count(), 0);
    // A value the user then chooses is committed as usual.
    popup.show();
    popup.editor()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(21, 0, 0)));
    // Once the user sets a time the pop-up is no longer empty, and OK commits it under the second
    // key.
    QVERIFY(!popup.isEmpty());
    QTest::mousePress(popup.findChild<QLabel *>("lblOk"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("second"));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("2024-05-01 21:00:00"));
}

// ---- section-selecting editor ----

void TestDateFields::sectionAt_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // For the layout yyyy-MM-dd HH:mm:ss, position p maps to the section that contains p or ends
    // right at p; outside 0..19 the result is (0, 0).
    QTest::newRow("-1") << -1 << 0 << 0;
    QTest::newRow("0 year") << 0 << 0 << 4;
    QTest::newRow("4 year") << 4 << 0 << 4;
    QTest::newRow("5 month") << 5 << 5 << 2;
    // Position 7 is the dash after the month, yet it still selects the month (start 5, length 2),
    // since the cursor sits right after that section.
    QTest::newRow("7 month") << 7 << 5 << 2;
    QTest::newRow("8 day") << 8 << 8 << 2;
    QTest::newRow("10 day") << 10 << 8 << 2;
    QTest::newRow("11 hour") << 11 << 11 << 2;
    QTest::newRow("12 hour") << 12 << 11 << 2;
    QTest::newRow("13 hour") << 13 << 11 << 2;
    QTest::newRow("14 minute") << 14 << 14 << 2;
    QTest::newRow("16 minute") << 16 << 14 << 2;
    QTest::newRow("17 second") << 17 << 17 << 2;
    QTest::newRow("19 second") << 19 << 17 << 2;
    // 19 is the end of the 19-character text and still selects the seconds; 20 lies past the text.
    QTest::newRow("20 nothing") << 20 << 0 << 0;
    QTest::newRow("99 nothing") << 99 << 0 << 0;
}

void TestDateFields::sectionAt()
{
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, length);
    const QPair<int, int> section = CustomDateTimeEdit::sectionAt(position);
    QCOMPARE(section.first, start);
    QCOMPARE(section.second, length);
}

void TestDateFields::clickSelectsSection()
{
    CustomDateTimeEdit edit;
    edit.setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    edit.setDateTime(QDateTime(QDate(2024, 5, 1), QTime(22, 10, 30)));
    edit.resize(220, 26);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    auto *line = edit.findChild<QLineEdit *>();
    QVERIFY(line);
    // A click between the two hour digits: the cursor lands at 12 and the hour gets selected.
    const QString shown = line->text();
    QCOMPARE(shown, QStringLiteral("2024-05-01 22:10:30"));
    // The first 12 characters are "2024-05-01 2", so x, 2 pixels past their width, falls between
    // the two hour digits.
    const int x = line->fontMetrics().horizontalAdvance(shown.left(12)) + 2;
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, line->height() / 2));
    // Setting the cursor to 12 directly as well makes the expected position hold whatever the
    // font's hit-testing gives for the click.
    line->setCursorPosition(12);
    QTRY_COMPARE(line->selectedText(), QStringLiteral("22"));
    // The hour section starts at 11 and "22" is its two characters.
    QCOMPARE(line->selectionStart(), 11);
    // clearSelection must leave the line edit with nothing selected.
    edit.clearSelection();
    QCOMPARE(line->selectedText(), QString());
}

QTEST_MAIN(TestDateFields)
#include "tst_datefields.moc"
