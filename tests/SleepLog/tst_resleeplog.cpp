// The sleep-log questionnaire against the stand-in service: fill, save, refusals and late answers.

#include "SleepLogTestSupport.h"

#include "CommonFun/ScreenScaling.h"
#include "ReportManagerModule/SleepLogCodec.h"
#include "Shell/DateCalendar.h"
#include "Shell/PlainText.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace reqtest;
using namespace sltest;

namespace {
// Update body field names in the order they are sent; drugHistory appears twice, and the whole
// list is compared through names(), so order and repeats both count.
const QStringList kUpdateKeys = {
    "advice", "dataId", "drugHistory", "visitReason", "patientId", "visitTime", "flag", "diseaseType",
    "diseaseHistory", "drugTime", "drugType", "drugHistory", "instOption", "instComfort", "sleepDisturbance",
    "sleepAllNight", "goToSleep", "dream", "wake", "idea"};

// Finds a named child widget; when none is found a warning names it before null is returned, so
// the missing name shows in the log.
template <class T>
T *child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// Object names of every checkable button that is checked, radio buttons and check boxes alike;
// unnamed buttons all fall into one empty name.
QSet<QString> checkedNames(QWidget *form)
{
    QSet<QString> out;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (b->isCheckable() && b->isChecked())
            out.insert(b->objectName());
    return out;
}
} // namespace

// Each test opens its own form against the service and ends with every form closed; the two demo
// recordings are found once for the class.
class TestReSleepLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedLogFillsAndSavesBack();
    void noStoredLogNeedsADate();
    void visitDate_data();
    void visitDate();
    void typedVisitDate_data();
    void typedVisitDate();
    void refusedSaveKeepsTheAnswers_data();
    void refusedSaveKeepsTheAnswers();
    void lateAnswerAllowsOneSave();
    void closedWhileSavingComesBackOnFailure();
    void savedWhileARefusalWaits();
    void patientSummary_data();
    void patientSummary();
    void heightFitsTheDesktop();

private:
    SleepLogData deliveredWithLog();
    Params lastUpdate() const { return formPairs(m_fx.last(kSleepLogUpdate).body); }

    // Service, sign-in and the two demo recordings last for the whole class.
    Fixture m_fx;
    DemoRecording m_withLog;
    DemoRecording m_withoutLog;
};

void TestReSleepLog::initTestCase()
{
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    QVERIFY(m_fx.start());
    QVERIFY(m_fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    QVERIFY(findRecordings(m_withLog, m_withoutLog));
}

void TestReSleepLog::init()
{
    // Counts such as countTo(kSleepLogUpdate) start from zero in each test because the recorded
    // requests are cleared here.
    m_fx.server->clearFaults();
    m_fx.server->clearRequests();
}

void TestReSleepLog::cleanup()
{
    // Forms a test leaves open are closed with their deferred deletes run, so none carries into
    // the next test.
    closeAllForms();
}

SleepLogData TestReSleepLog::deliveredWithLog()
{
    SleepLogData log;
    // On failure an empty log is returned with a warning, and the test using it then fails on its
    // own checks.
    if (!fetchLog(m_withLog.dataId, log))
        qWarning() << "no sleep log delivered";
    return log;
}

void TestReSleepLog::storedLogFillsAndSavesBack()
{
    SleepLogData delivered = deliveredWithLog();
    QCOMPARE(delivered.getDataId(), m_withLog.dataId);
    // What the service holds but the form does not show must survive a save.
    delivered.setVisitReason(QStringLiteral("snoring"));
    delivered.setAdvice(QStringLiteral("see again in May"));
    // The leading comma of the stored second drug history is not kept: the form shows melatonin,
    // the body sends it twice and the read-back gives melatonin.
    delivered.setDrugHistory2(QStringLiteral(",melatonin"));

    // The last argument false leaves the visit date editable; the QPointer turns null once the
    // form deletes itself after a save.
    QPointer<ReSleepLog> form = ReSleepLog::open(delivered, m_withLog.dataId, m_withLog.patientId, false);
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    // The demo log: disease 1,3, drug time 2, drug type 3, operation 1, stick feel 2, interference 1,
    // whole night 2, begin to sleep 2, dream 3, after awaken 1,2.
    const QSet<QString> expected = {"checkBoxCardiovascular", "checkBoxDiabetes", "radioBtn1Year",
                                    "checkBoxHypertensionM", "radioBtnHard", "radioBtnNComfortable", "radioBtnBig",
                                    "radioBtnOrdinaryS", "radioBtnOrdinaryB", "radioBtnBeforAwaken",
                                    "checkBoxSleepy", "checkBoxDizzness"};
    // The checked set must match exactly, so a box checked by mistake fails as much as one left
    // out.
    QCOMPARE(checkedNames(form), expected);
    QCOMPARE(child<QLineEdit>(form, "othersDisease")->text(), QStringLiteral("mild asthma"));
    QCOMPARE(child<QLineEdit>(form, "othersDrug")->text(), QStringLiteral("melatonin"));
    QCOMPARE(child<QTextEdit>(form, "editAdvice")->toPlainText(), QStringLiteral("Keep a regular bedtime."));
    QCOMPARE(child<DateCalendar>(form, "dateWidget")->getDateText(), delivered.getVisitTime());

    // Only these two answers change; the body below carries instComfort and sleepDisturbance as 4.
    child<QRadioButton>(form, "radioBtnNEffect")->setChecked(true);
    child<QRadioButton>(form, "radioBtnNoFeel")->setChecked(true);
    child<QPushButton>(form, "BtnSave")->click();
    QVERIFY(saved.wait(5000));
    // A successful save closes and deletes the form.
    QTRY_VERIFY(form.isNull());
    QCOMPARE(saved.count(), 1);

    const Params sent = lastUpdate();
    // Field names must come in exactly the kUpdateKeys order.
    QCOMPARE(names(sent), kUpdateKeys);
    QCOMPARE(values(sent, "drugHistory"), QStringList({"melatonin", "melatonin"}));
    QCOMPARE(value(sent, "visitReason"), QStringLiteral("snoring"));
    QCOMPARE(value(sent, "advice"), QStringLiteral("see again in May"));
    QCOMPARE(value(sent, "flag"), QStringLiteral("1"));
    QCOMPARE(value(sent, "dataId"), m_withLog.dataId);
    QCOMPARE(value(sent, "patientId"), m_withLog.patientId);
    QCOMPARE(value(sent, "instComfort"), QStringLiteral("4"));
    QCOMPARE(value(sent, "sleepDisturbance"), QStringLiteral("4"));
    // Unchanged answers go back as they came, such as disease 1,3 and wake 1,2.
    QCOMPARE(value(sent, "diseaseType"), QStringLiteral("1,3"));
    QCOMPARE(value(sent, "drugType"), QStringLiteral("3"));
    QCOMPARE(value(sent, "wake"), QStringLiteral("1,2"));

    // Read back, the service gives what was saved.
    SleepLogData again;
    QVERIFY(fetchLog(m_withLog.dataId, again));
    QCOMPARE(again.getInstComfort(), QStringLiteral("4"));
    QCOMPARE(again.getVisitReason(), QStringLiteral("snoring"));
    QCOMPARE(again.getDrugHistory2(), QStringLiteral("melatonin"));
}

void TestReSleepLog::noStoredLogNeedsADate()
{
    BoxRecorder boxes;
    SleepLogData delivered;
    // For a recording without a log the service answers with a log whose data id is empty.
    QVERIFY(fetchLog(m_withoutLog.dataId, delivered));
    QVERIFY(delivered.getDataId().isEmpty());

    // Opened with the visit date locked, yet with no stored date the calendar stays visible for
    // input.
    QPointer<ReSleepLog> form = ReSleepLog::open(delivered, m_withoutLog.dataId, m_withoutLog.patientId, true);
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    QCOMPARE(checkedNames(form), QSet<QString>());
    // The new questionnaire shows whom it is for: the recording's patient as the service sends it.
    QCOMPARE(child<QLabel>(form, "userName")->text(), m_withoutLog.patientName);
    QVERIFY(!child<QLabel>(form, "userSex")->text().isEmpty());
    QVERIFY(!child<QLabel>(form, "userBirthday")->text().isEmpty());
    QVERIFY(child<QLabel>(form, "userHeight")->text() != QLatin1String("0"));
    QVERIFY(child<DateCalendar>(form, "dateWidget")->isVisible());

    // The title bar's Save checks the date too, and its box comes up within the click.
    child<QPushButton>(form, "BtnTitleSave")->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, QObject::tr("Visit date is not allowed to be empty"));
    QCOMPARE(boxes.boxes.first().type, int(MyMessageBox::Information));
    // 100 ms leaves room for a request that must not go out to be recorded if it did.
    QTest::qWait(100);
    QCOMPARE(m_fx.countTo(kSleepLogUpdate), 0);
    QVERIFY(form->isVisible());

    child<DateCalendar>(form, "dateWidget")->setDate(QDate(2026, 2, 3));
    child<QPushButton>(form, "BtnSave")->click();
    QVERIFY(saved.wait(5000));
    const Params sent = lastUpdate();
    QCOMPARE(value(sent, "dataId"), m_withoutLog.dataId);
    // No stored log means an empty flag, and the unanswered dream and wake go out as empty values.
    QCOMPARE(value(sent, "flag"), QString());
    QCOMPARE(value(sent, "visitTime"), QStringLiteral("2026-02-03"));
    QCOMPARE(value(sent, "dream"), QString());
    QCOMPARE(value(sent, "wake"), QString());
}

void TestReSleepLog::visitDate_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("labelShown");
    // The stored date shows as a plain label only when the form is locked and a date exists;
    // otherwise the calendar shows.
    QTest::newRow("patient page, stored date") << true << "2026-01-15" << true;
    QTest::newRow("patient page, no date") << true << "" << false;
    QTest::newRow("report page, stored date") << false << "2026-01-15" << false;
}

void TestReSleepLog::visitDate()
{
    QFETCH(bool, locked);
    QFETCH(QString, stored);
    QFETCH(bool, labelShown);
    SleepLogData delivered;
    delivered.setDataId(m_withoutLog.dataId);
    delivered.setVisitTime(stored);
    QPointer<ReSleepLog> form = ReSleepLog::open(delivered, m_withoutLog.dataId, m_withoutLog.patientId, locked);
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    QCOMPARE(child<QLabel>(form, "visitDate")->isVisible(), labelShown);
    QCOMPARE(child<DateCalendar>(form, "dateWidget")->isVisible(), !labelShown);
    QCOMPARE(child<DateCalendar>(form, "dateWidget")->getDateText(), stored);
    // With no stored date there is nothing to compare a save against, and an empty date would be
    // refused.
    if (stored.isEmpty())
        return;
    // An editable date is saved as picked, a locked one as stored.
    child<DateCalendar>(form, "dateWidget")->setDate(QDate(2026, 1, 20));
    child<QPushButton>(form, "BtnSave")->click();
    QVERIFY(saved.wait(5000));
    // On a locked form the date set on the hidden calendar is ignored and the stored 2026-01-15
    // goes out.
    QCOMPARE(value(lastUpdate(), "visitTime"), locked ? stored : QStringLiteral("2026-01-20"));
}

// A visit date typed into the open calendar is read as the field shows dates, or refused with a
// message; it is never replaced by another date. The click that closes the calendar still reaches
// what it was aimed at, unless the typed text is refused: then it reaches nothing, so that no Save
// goes out with a date the user did not see.
void TestReSleepLog::typedVisitDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closeBy");   // "enter", a click on a box, or a click on the title's Save
    QTest::addColumn<QString>("saved");     // empty: refused
    // Only year-month-day with dashes is taken; an impossible day such as 2026-02-30, a day-first
    // date or one without separators is refused.
    QTest::newRow("date, Enter") << "2026-11-23" << "enter" << "2026-11-23";
    QTest::newRow("date, click on a box") << "2026-11-23" << "click" << "2026-11-23";
    QTest::newRow("date, click on Save") << "2026-11-23" << "save" << "2026-11-23";
    QTest::newRow("no such day, Enter") << "2026-02-30" << "enter" << "";
    QTest::newRow("no such day, click on a box") << "2026-02-30" << "click" << "";
    QTest::newRow("no such day, click on Save") << "2026-12-99" << "save" << "";
    QTest::newRow("day first") << "23.11.2026" << "enter" << "";
    QTest::newRow("no separators") << "20261123" << "enter" << "";
}

void TestReSleepLog::typedVisitDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, closeBy);
    QFETCH(QString, saved);
    BoxRecorder boxes;
    // A recording without a stored log: the field starts empty. Before a click on Save, one with a
    // stored visit date: a Save pressed by the closing click would send that date.
    const bool stored = closeBy == QLatin1String("save");
    QPointer<ReSleepLog> form =
        stored ? ReSleepLog::open(deliveredWithLog(), m_withLog.dataId, m_withLog.patientId, false)
               : ReSleepLog::open(SleepLogData(), m_withoutLog.dataId, m_withoutLog.patientId, false);
    // The form must be exposed before screen positions are mapped for the clicks and for widgetAt.
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    QSignalSpy savedSpy(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    auto *calendar = child<DateCalendar>(form, "dateWidget");
    const QString before = calendar->getDateText();
    // The field starts empty exactly when no stored log was opened.
    QCOMPARE(before.isEmpty(), !stored);
    QWidget *field = calendar->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // The calendar pop-up is a window of its own; the typed keys and the closing click are sent to
    // it.
    QWidget *popup = calendar->findChild<QDateEdit *>()->calendarWidget()->window();
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());

    for (const QChar c : typed)
        QTest::keyClick(popup->windowHandle(), c.toLatin1());
    // Typing must land in the date field as it was typed, character for character.
    QCOMPARE(calendar->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), typed);
    // A box of the form that the open calendar does not cover.
    QCheckBox *box = nullptr;
    // The box must be visible, unchecked, outside the pop-up and the topmost widget at its centre,
    // so a click there can only mean that box.
    for (QCheckBox *candidate : form->findChildren<QCheckBox *>()) {
        const QPoint centre = candidate->mapToGlobal(candidate->rect().center());
        if (candidate->isVisible() && !candidate->isChecked() && !popup->geometry().contains(centre)
            && QApplication::widgetAt(centre) == candidate) {
            box = candidate;
            break;
        }
    }
    QVERIFY(box);
    auto *titleSave = child<QPushButton>(form, "BtnTitleSave");
    // Enter closes the calendar and submits the typed text without any click.
    if (closeBy == QLatin1String("enter")) {
        QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    } else {
        // While the calendar is open it holds the mouse: the click outside it reaches it.
        QWidget *target = closeBy == QLatin1String("save") ? static_cast<QWidget *>(titleSave) : box;
        QVERIFY(!popup->geometry().contains(target->mapToGlobal(target->rect().center())));
        const QPoint at = popup->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        // The click is addressed to the pop-up at the target's position in the pop-up's own
        // coordinates.
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, at);
        // The box is checked only when the click was aimed at it and the typed date was taken; a
        // refused date swallows the click.
        QCOMPARE(box->isChecked(), closeBy == QLatin1String("click") && !saved.isEmpty());
    }
    QTRY_VERIFY(!popup->isVisible());
    // One refusal box when the text is refused, none otherwise.
    QTRY_COMPARE(boxes.boxes.size(), saved.isEmpty() ? 1 : 0);
    // A refused text leaves the date as it was before typing; a taken one becomes the date.
    QCOMPARE(calendar->getDateText(), saved.isEmpty() ? before : saved);
    if (closeBy == QLatin1String("save")) {
        if (saved.isEmpty()) {
            // The refusal alone: the click pressed nothing, the form is still there as it was.
            QVERIFY(boxes.boxes.first().text.contains(typed));
            QCOMPARE(m_fx.countTo(kSleepLogUpdate), 0);
            QVERIFY(!form->isSaving());
            QVERIFY(form->isVisible());
            return;
        }
        // The date shown went out, the one typed.
        QVERIFY(savedSpy.wait(5000));
        QCOMPARE(value(lastUpdate(), "visitTime"), saved);
        return;
    }

    // Boxes from the typing are dropped so only the save's answer to an empty date is counted.
    boxes.boxes.clear();
    child<QPushButton>(form, "BtnSave")->click();
    if (saved.isEmpty()) {
        // Nothing was taken for a date: the form asks for one.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QObject::tr("Visit date is not allowed to be empty"));
        QTest::qWait(100);
        QCOMPARE(m_fx.countTo(kSleepLogUpdate), 0);
        return;
    }
    QVERIFY(savedSpy.wait(5000));
    QCOMPARE(value(lastUpdate(), "visitTime"), saved);
}

void TestReSleepLog::refusedSaveKeepsTheAnswers_data()
{
    // Each fault is applied to the update request only, so the form itself opens as usual.
    QTest::addColumn<FaultKind>("fault");
    QTest::newRow("HTTP 500") << Http500;
    QTest::newRow("status 500") << Refused500;
    QTest::newRow("connection dropped") << Dropped;
}

void TestReSleepLog::refusedSaveKeepsTheAnswers()
{
    QFETCH(FaultKind, fault);
    BoxRecorder boxes;
    QPointer<ReSleepLog> form = ReSleepLog::open(deliveredWithLog(), m_withLog.dataId, m_withLog.patientId, false);
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    child<QRadioButton>(form, "radioBtnWholeNight")->setChecked(true);
    child<QLineEdit>(form, "othersDrug")->setText(QStringLiteral("zolpidem"));

    m_fx.inject(kSleepLogUpdate, fault);
    child<QPushButton>(form, "BtnSave")->click();
    // The warning can come later than the default 5 s, so up to 8 s are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 8000);
    QCOMPARE(boxes.boxes.first().title, QObject::tr("sleepLog"));
    QCOMPARE(boxes.boxes.first().text, QObject::tr("saveUnSucess"));
    QCOMPARE(boxes.boxes.first().type, int(MyMessageBox::Warning));
    QCOMPARE(saved.count(), 0);
    // A refused save neither closes the form nor resets its answers, and both Save buttons are
    // enabled again.
    QVERIFY(!form.isNull());
    QVERIFY(form->isVisible());
    QVERIFY(child<QRadioButton>(form, "radioBtnWholeNight")->isChecked());
    QCOMPARE(child<QLineEdit>(form, "othersDrug")->text(), QStringLiteral("zolpidem"));
    QVERIFY(child<QPushButton>(form, "BtnSave")->isEnabled());
    QVERIFY(child<QPushButton>(form, "BtnTitleSave")->isEnabled());

    // Saving again sends again, and now it goes through.
    m_fx.server->clearFaults();
    m_fx.server->clearRequests();
    child<QPushButton>(form, "BtnSave")->click();
    QVERIFY(saved.wait(5000));
    // The second request carries the answers set before the refusal.
    QCOMPARE(value(lastUpdate(), "dream"), QStringLiteral("1"));
    QCOMPARE(values(lastUpdate(), "drugHistory"), QStringList({"zolpidem", "zolpidem"}));
}

void TestReSleepLog::lateAnswerAllowsOneSave()
{
    QPointer<ReSleepLog> form = ReSleepLog::open(deliveredWithLog(), m_withLog.dataId, m_withLog.patientId, false);
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    // The save's answer is held 800 ms, long enough to act while the form is still saving.
    m_fx.server->injectFault(kSleepLogUpdate, delayed(800));
    child<QPushButton>(form, "BtnSave")->click();
    QVERIFY(form->isSaving());
    QVERIFY(!child<QPushButton>(form, "BtnSave")->isEnabled());
    QVERIFY(!child<QPushButton>(form, "BtnTitleSave")->isEnabled());
    // The slot is called directly, past the disabled buttons; while a save is under way it must
    // not send a second request.
    form->slot_saveBtnCLicked();
    QVERIFY(saved.wait(5000));
    // 200 ms more would let a second answer be reported had one been sent.
    QTest::qWait(200);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(m_fx.countTo(kSleepLogUpdate), 1);
    QTRY_VERIFY(form.isNull());
}

void TestReSleepLog::closedWhileSavingComesBackOnFailure()
{
    BoxRecorder boxes;
    QPointer<ReSleepLog> form = ReSleepLog::open(deliveredWithLog(), m_withLog.dataId, m_withLog.patientId, false);
    child<QLineEdit>(form, "othersDisease")->setText(QStringLiteral("gout"));
    // A refusal held 500 ms, so the form can be closed before it arrives.
    standin::Fault slowRefusal = httpStatus(500);
    slowRefusal.delayMs = 500;
    m_fx.server->injectFault(kSleepLogUpdate, slowRefusal);
    child<QPushButton>(form, "BtnSave")->click();
    child<QPushButton>(form, "BtnClose")->click();
    // Closing during a save only hides the form; it stays alive.
    QVERIFY(!form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 8000);
    QVERIFY(!form.isNull());
    // On the refusal the hidden form comes back with the user's text.
    QVERIFY(form->isVisible());
    QCOMPARE(child<QLineEdit>(form, "othersDisease")->text(), QStringLiteral("gout"));
}

// The form closes itself after a saved answer. When that answer arrives while a box of the form
// waits in its own loop (here the refusal of a mistyped visit date), the box ends and the form goes
// only once the box has returned: nothing is freed twice, and the save is reported once.
void TestReSleepLog::savedWhileARefusalWaits()
{
    QPointer<ReSleepLog> form = ReSleepLog::open(deliveredWithLog(), m_withLog.dataId, m_withLog.patientId, false);
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    QSignalSpy saved(form.data(), &ReSleepLog::signal_updataSleepLogSucess);
    // A message box still inside its own loop, if any top-level one is.
    const auto waitingBox = []() -> MyMessageBox * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<MyMessageBox *>(w))
                if (box->isWaiting())
                    return box;
        return nullptr;
    };
    // Set by the success signal: true when a box was still waiting at the moment the save was
    // reported.
    bool answeredInsideTheBox = false;
    connect(form.data(), &ReSleepLog::signal_updataSleepLogSucess, this,
            [&]() { answeredInsideTheBox = waitingBox() != nullptr; });

    // Once the refusal waits for the user, the save goes out: its answer can only come inside the box.
    QTimer sender;
    // Every 10 ms: fires one save only once a box is waiting, the form is not saving and no update
    // has gone out, so exactly one request is sent, from inside the box's loop.
    connect(&sender, &QTimer::timeout, this, [&]() {
        if (form && waitingBox() && !form->isSaving() && m_fx.countTo(kSleepLogUpdate) == 0)
            form->slot_saveBtnCLicked();
    });
    sender.start(10);

    auto *calendar = child<DateCalendar>(form, "dateWidget");
    QWidget *popup = calendar->findChild<QDateEdit *>()->calendarWidget()->window();
    QTest::mouseClick(calendar->findChild<QLineEdit *>(QStringLiteral("lineEdit")), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    // 2026-12-99 is refused on Enter, which brings up the box; no BoxRecorder is set here, so the
    // box really waits for the user.
    for (const QChar c : QStringLiteral("2026-12-99"))
        QTest::keyClick(popup->windowHandle(), c.toLatin1());
    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);

    // (The box may have come and gone within the key click already.)
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 8000);
    sender.stop();
    QVERIFY(answeredInsideTheBox);
    // The form is deleted only after the box has returned, and then no waiting box is left.
    QTRY_VERIFY(form.isNull());
    QTRY_VERIFY(!waitingBox());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(m_fx.countTo(kSleepLogUpdate), 1);
}

void TestReSleepLog::patientSummary_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("sexText");
    QTest::newRow("male") << 1 << QObject::tr("male");
    QTest::newRow("female") << 0 << QObject::tr("female");
    // Sex 1 shows male, 0 female, and 2 an empty label.
    QTest::newRow("unknown") << 2 << QString();
}

void TestReSleepLog::patientSummary()
{
    QFETCH(int, sex);
    QFETCH(QString, sexText);
    SleepLogData delivered;
    PatientSummary patient;
    // Markup and an ampersand in the name check that the labels show text, not rich text.
    patient.setPatientName(QStringLiteral("<b>Li</b> & Co"));
    patient.setPatientSex(sex);
    patient.setOccupation(QStringLiteral("<i>nurse</i>"));
    patient.setHeight(172.5f);
    delivered.setPatient(patient);
    // The idea text appears in editAdvice verbatim, markup included.
    delivered.setIdea(QStringLiteral("<b>not bold</b>"));
    QPointer<ReSleepLog> form = ReSleepLog::open(delivered, QStringLiteral("D"), QStringLiteral("P"), false);
    QLabel *name = child<QLabel>(form, "userName");
    // Shown as it is: whole, or (wider than the field in the font at hand) cut at its end with the
    // whole name as tool tip, neither read as markup.
    const QString full = QStringLiteral("<b>Li</b> & Co");
    const QString shown = name->text();
    // U+2026 is the ellipsis that marks a cut name; the part shown before it must be a prefix of
    // the full name.
    QVERIFY2(shown == full || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1))
                               && name->toolTip() == PlainText::toolTip(full)),
             qPrintable(shown + QStringLiteral(" / ") + name->toolTip()));
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(child<QLabel>(form, "userProfessional")->textFormat(), Qt::PlainText);
    QCOMPARE(child<QTextEdit>(form, "editAdvice")->toPlainText(), QStringLiteral("<b>not bold</b>"));
    QCOMPARE(child<QLabel>(form, "userSex")->text(), sexText);
    // Height 172.5 shows with its decimal; the unset weight shows 0 and the unset education an
    // empty label.
    QCOMPARE(child<QLabel>(form, "userHeight")->text(), QStringLiteral("172.5"));
    QCOMPARE(child<QLabel>(form, "userWeight")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(form, "userEdu")->text(), QString());
}

void TestReSleepLog::heightFitsTheDesktop()
{
    // Built directly, without open(), so no service data is involved.
    QPointer<ReSleepLog> form = new ReSleepLog;
    // The whole virtual desktop's height is used, not a single screen's.
    const int desktop = QGuiApplication::primaryScreen()->virtualGeometry().height();
    QWidget *log = child<QWidget>(form, "logWidget");
    // The log area's minimum height is the scaled design height as fitted to the desktop by
    // SleepLogCodec::fittedHeight.
    QCOMPARE(log->minimumHeight(), SleepLogCodec::fittedHeight(scaleValue(859), desktop));
    // Only when fitting changed that height is the form's own maximum height capped to the same
    // value.
    if (log->minimumHeight() != scaleValue(859))
        QCOMPARE(form->maximumHeight(), log->minimumHeight());
    form->close();
}

QTEST_MAIN(TestReSleepLog)
#include "tst_resleeplog.moc"
