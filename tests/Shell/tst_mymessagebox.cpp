/*
 * Drives MyMessageBox through its blocking showMessage wait and checks the answer it returns. It
 * also checks what the box does when its owner window is closed or deleted mid-wait, its icon,
 * text and buttons, its placement and modality, the answer hook that stands in for the user,
 * retranslation, and FramelessDrag's drag arithmetic. showMessage returns only when its nested
 * loop ends, so each interactive case first builds a WaitDriver whose zero-delay timer fires
 * inside that loop and plays the user's part. Cases that need no user set an answer hook instead.
 */
#include "Shell/FramelessDrag.h"
#include "Shell/MyMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

// Runs the given action once the box waits in its nested loop. A watchdog quits every loop should the
// box fail to end its wait, so a fault shows as a failed case instead of a hung test.
class WaitDriver
{
public:
    // The action timer starts at 0 ms, so it fires on the first pass of the next event loop to
    // run, which is the loop showMessage enters. The watchdog fires after 3000 ms.
    WaitDriver(std::function<void()> action)
    {
        // Owned timers: a driver whose box never waited leaves nothing behind for later cases.
        m_action.setSingleShot(true);
        // The lambda holds its own copy of the std::function, so a caller may pass a temporary
        // lambda.
        QObject::connect(&m_action, &QTimer::timeout, [action]() { action(); });
        m_action.start(0);
        m_watchdog.setSingleShot(true);
        // Capturing this is bounded by the connection's owner: m_watchdog is a member and is
        // destroyed together with the driver.
        QObject::connect(&m_watchdog, &QTimer::timeout, [this]() {
            m_timedOut = true;
            QCoreApplication::exit(0);
        });
        m_watchdog.start(3000);
    }
    bool timedOut() const { return m_timedOut; }

private:
    QTimer m_action;
    QTimer m_watchdog;
    // Set only by the watchdog; checked after showMessage returns to tell a real answer from a
    // forced exit of the loop.
    bool m_timedOut = false;
};

// Translator that renames only the two button captions in the QObject context, so a test can see
// whether the box relabels its buttons when a translator comes and goes.
class UpperTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") == 0 && qstrcmp(source, "sure") == 0)
            return QStringLiteral("Confirm");
        if (qstrcmp(context, "QObject") == 0 && qstrcmp(source, "cancel") == 0)
            return QStringLiteral("Dismiss");
        // An empty result means this translator has no entry, so Qt falls back to the source text.
        return QString();
    }
    // Nothing is loaded from a file, so this reports non-empty; Qt checks isEmpty on install
    // before announcing a language change.
    bool isEmpty() const override { return false; }
};

class TestMyMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void answers_data();
    void answers();
    void reusedBoxAfterOk_data();
    void reusedBoxAfterOk();
    void deletedWhileWaiting();
    void ownerGoesWhileWaiting_data();
    void ownerGoesWhileWaiting();
    void ownerDeletedOutrightWhileWaiting();
    void secondQuestionWhileWaiting();
    void modalityAndPlacement_data();
    void modalityAndPlacement();
    void icons_data();
    void icons();
    void noIconAfterIcon();
    void cancelVisibility();
    void longTextStaysInside_data();
    void longTextStaysInside();
    void userTextIsShownAsTyped_data();
    void userTextIsShownAsTyped();
    void answerHook_data();
    void answerHook();
    void languageChange();
    void dragTarget_data();
    void dragTarget();
    void dragWithMouse_data();
    void dragWithMouse();
};

void TestMyMessageBox::initTestCase()
{
    // Images are loaded relative to the program folder, where the build copies Resources/.
    QVERIFY2(QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR)), DOVRANE_BIN_DIR);
    // Checking one image here makes a missing resource copy fail once, up front, instead of as
    // pixel mismatches in every icon row.
    QVERIFY(QFile::exists(QStringLiteral("Resources/Images/Login/image/warnning.png")));
}

void TestMyMessageBox::cleanup()
{
    // Runs after every case, failed ones included, so a hook set by one case never answers the
    // next case's boxes.
    MyMessageBox::setAnswerHook(nullptr);
}

// Ways a waiting box can be ended; in the rows below, only ClickOk yields 1 and every other way
// yields 0.
enum Action { ClickOk, ClickCancel, ClickClose, PressEscape, WindowClose, Hide };
// Lets QTest columns and QFETCH carry Action values.
Q_DECLARE_METATYPE(Action)

static void perform(MyMessageBox *box, Action action)
{
    // Buttons are found by object name, so renaming them in the form breaks these lookups.
    switch (action) {
    case ClickOk:
        QTest::mouseClick(box->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        break;
    case ClickCancel:
        QTest::mouseClick(box->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
        break;
    case ClickClose:
        QTest::mouseClick(box->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        break;
    case PressEscape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case WindowClose:
        box->close();
        break;
    case Hide:
        // hide() sends no close event, so this row checks that being hidden alone ends the wait.
        box->hide();
        break;
    }
}

void TestMyMessageBox::answers_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("expected");
    // How often signal_delete is emitted: once for OK, never for any other ending.
    QTest::addColumn<int>("deleteSignals");
    QTest::newRow("OK") << ClickOk << 1 << 1;
    QTest::newRow("Cancel") << ClickCancel << 0 << 0;
    QTest::newRow("close button") << ClickClose << 0 << 0;
    QTest::newRow("Escape") << PressEscape << 0 << 0;
    QTest::newRow("window close") << WindowClose << 0 << 0;
    QTest::newRow("hidden by code") << Hide << 0 << 0;
}

void TestMyMessageBox::answers()
{
    QFETCH(Action, action);
    QFETCH(int, expected);
    QFETCH(int, deleteSignals);

    MyMessageBox box;
    QSignalSpy deleted(&box, &MyMessageBox::signal_delete);
    // The checks inside run when the action fires, proving the box was already shown and waiting
    // before it was answered.
    WaitDriver driver([&box, action]() {
        QVERIFY(box.isVisible());
        QVERIFY(box.isWaiting());
        perform(&box, action);
    });
    // Type 2 is the question icon, per the icons rows.
    const int answer = box.showMessage(QStringLiteral("notice"), QStringLiteral("Delete the recording?"), 2);
    // Checked first, because a watchdog exit would also make showMessage return a value.
    QVERIFY2(!driver.timedOut(), "showMessage kept waiting");
    QCOMPARE(answer, expected);
    QCOMPARE(deleted.count(), deleteSignals);
    // However the wait ended, the box must leave no visible window and no waiting state.
    QVERIFY(!box.isVisible());
    QVERIFY(!box.isWaiting());
}

void TestMyMessageBox::reusedBoxAfterOk_data()
{
    QTest::addColumn<Action>("secondAction");
    QTest::addColumn<int>("expected");
    QTest::newRow("Escape") << PressEscape << 0;
    QTest::newRow("window close") << WindowClose << 0;
    QTest::newRow("OK again") << ClickOk << 1;
}

// The same object asked twice must not carry the first OK into the second answer: Escape or close
// after an OK still gives 0.
void TestMyMessageBox::reusedBoxAfterOk()
{
    QFETCH(Action, secondAction);
    QFETCH(int, expected);

    MyMessageBox box;
    {
        WaitDriver first([&box]() { perform(&box, ClickOk); });
        QCOMPARE(box.showMessage("notice", "first", 0), 1);
    }
    WaitDriver second([&box, secondAction]() { perform(&box, secondAction); });
    QCOMPARE(box.showMessage("notice", "second", 0), expected);
    QVERIFY(!second.timedOut());
}

void TestMyMessageBox::deletedWhileWaiting()
{
    // On the heap because the driver's action deletes it from within the box's own wait; nothing
    // deletes it afterwards.
    auto *box = new MyMessageBox;
    WaitDriver driver([box]() { delete box; });
    // showMessage must still return, and with 0, after its own object is gone.
    QCOMPARE(box->showMessage("notice", "the page went away", 1), 0);
    QVERIFY(!driver.timedOut());
}

// An answer that arrives while a box waits may close its window for good (close(), deleteLater()).
// The window stays until the box has returned, the box ends as Cancel, and nothing is freed twice:
// not a box on the caller's stack, not one of inform() or ask(), not a box inside another one.
void TestMyMessageBox::ownerGoesWhileWaiting_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("deleteOnClose");
    QTest::newRow("box on the stack, window deleted later") << "stack" << false;
    QTest::newRow("box on the stack, window deleted when closed") << "stack" << true;
    QTest::newRow("inform(), window deleted later") << "inform" << false;
    QTest::newRow("ask(), window deleted when closed") << "ask" << true;
    QTest::newRow("box of a child widget") << "child" << false;
    QTest::newRow("box inside another box") << "nested" << false;
}

void TestMyMessageBox::ownerGoesWhileWaiting()
{
    QFETCH(QString, box);
    QFETCH(bool, deleteOnClose);

    // The QPointer turns null when the window is destroyed; that is how each check sees whether
    // deletion has happened yet.
    QPointer<QWidget> window = new QWidget;
    window->resize(400, 300);
    if (deleteOnClose)
        window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // For the child row the box's owner is this inner widget, so the window being closed is an
    // ancestor of the box, not its parent.
    QWidget *inner = new QWidget(window);
    QWidget *owner = box == QLatin1String("child") ? inner : window.data();

    bool keptWhileWaiting = false;
    int nestedAnswer = -1;
    // With WA_DeleteOnClose, close() itself schedules the deletion; otherwise deleteLater does.
    const auto answerArrives = [&]() {
        window->close();
        if (!deleteOnClose)
            window->deleteLater();
        // The deletion waits for the box; the events of the program go on meanwhile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Recorded after forcing deferred deletes, so true means the window outlived that flush
        // while a box still waited.
        keptWhileWaiting = !window.isNull();
    };
    // findChildren searches all descendants, so it also finds a box owned by the inner widget.
    const auto waiting = [&]() -> MyMessageBox * {
        for (MyMessageBox *b : window->findChildren<MyMessageBox *>())
            if (b->isWaiting())
                return b;
        return nullptr;
    };
    int answer = -1;
    WaitDriver driver([&]() {
        QVERIFY(waiting());
        // The nested row opens a second box on the same window while the first still waits;
        // innerDriver fires inside that second loop, so the window goes while two boxes wait.
        if (box == QLatin1String("nested")) {
            WaitDriver innerDriver([&]() { answerArrives(); });
            nestedAnswer = MyMessageBox::inform(window, "notice", "second", 1);
            // The outer box gets no action of its own; closing the window must end both waits.
            return;
        }
        answerArrives();
    });
    if (box == QLatin1String("stack")) {
        MyMessageBox onStack(owner);
        answer = onStack.showMessage("notice", "Not a date", 1);
        // The window still exists after the wait, while onStack has not yet been destroyed.
        QVERIFY(!window.isNull());
    } else if (box == QLatin1String("ask")) {
        answer = MyMessageBox::ask(owner, "notice", "Delete the patient?");
    } else {
        answer = MyMessageBox::inform(owner, "notice", "Not a date", 1);
    }
    QVERIFY(!driver.timedOut());
    QVERIFY(keptWhileWaiting);
    QCOMPARE(answer, int(MyMessageBox::Cancel));
    if (box == QLatin1String("nested"))
        QCOMPARE(nestedAnswer, int(MyMessageBox::Cancel));
    // Back in the event loop, the window goes.
    QTRY_VERIFY(window.isNull());
}

// A window deleted outright (not later) takes its boxes with it; those of inform() and ask() were
// never on the caller's stack, so the wait ends as Cancel and nothing else is freed.
void TestMyMessageBox::ownerDeletedOutrightWhileWaiting()
{
    QPointer<QWidget> window = new QWidget;
    window->show();
    // Deleting through data() nulls the QPointer, which ask() received as a plain pointer before
    // the wait.
    WaitDriver driver([&]() { delete window.data(); });
    QCOMPARE(MyMessageBox::ask(window, "notice", "Delete the recording?"), int(MyMessageBox::Cancel));
    QVERIFY(!driver.timedOut());
    QVERIFY(window.isNull());
}

// A showMessage on a box that is already waiting returns 0 at once and leaves the first text in
// place. OK then answers the first question with 1.
void TestMyMessageBox::secondQuestionWhileWaiting()
{
    MyMessageBox box;
    int nested = -1;
    WaitDriver driver([&box, &nested]() {
        nested = box.showMessage("notice", "second", 0);
        QCOMPARE(box.text(), QStringLiteral("first"));
        perform(&box, ClickOk);
    });
    QCOMPARE(box.showMessage("notice", "first", 0), 1);
    QCOMPARE(nested, 0);
    QVERIFY(!driver.timedOut());
}

void TestMyMessageBox::modalityAndPlacement_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<int>("modality");
    // Without a parent the box blocks the whole application; with one, only that window.
    QTest::newRow("without parent") << false << int(Qt::ApplicationModal);
    QTest::newRow("with parent") << true << int(Qt::WindowModal);
}

void TestMyMessageBox::modalityAndPlacement()
{
    QFETCH(bool, withParent);
    QFETCH(int, modality);

    QWidget page;
    page.resize(400, 300);
    // The page spans x 300 to 700 and y 200 to 500, giving a centre near (500, 350) plus any
    // frame.
    page.move(300, 200);
    // Shown only in the parent row; in the other row the page plays no part.
    if (withParent)
        page.show();
    MyMessageBox box(withParent ? &page : nullptr);
    box.move(5, 5); // a reused box may have been dragged anywhere
    int seenModality = -1;
    bool modal = false;
    QRect seen;
    WaitDriver driver([&]() {
        seenModality = box.windowModality();
        // Confirms Qt treats the box itself as the active modal widget during the wait, not just
        // that the flag is set.
        modal = QApplication::activeModalWidget() == &box;
        // Taken while shown, since placement is only settled then; frameGeometry includes the
        // window frame.
        seen = box.frameGeometry();
        perform(&box, ClickCancel);
    });
    box.showMessage("notice", "text", 0);
    QCOMPARE(seenModality, modality);
    QVERIFY(modal);
    {
        // Over its window when it has one, else in the middle of the screen.
        const QRect area = withParent ? page.frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of slack absorbs rounding when an odd width or height is halved.
        QVERIFY2(qAbs(seen.center().x() - area.center().x()) <= 1 && qAbs(seen.center().y() - area.center().y()) <= 1,
                 qPrintable(QString("box centre %1,%2").arg(seen.center().x()).arg(seen.center().y())));
    }
}

void TestMyMessageBox::icons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("image");
    QTest::newRow("information") << 0 << "Resources/Images/Login/image/information.png";
    QTest::newRow("warning") << 1 << "Resources/Images/Login/image/warnning.png";
    QTest::newRow("question") << 2 << "Resources/Images/Login/image/question.png";
    QTest::newRow("success") << 4 << "Resources/Images/Login/image/success.png";
    // Type 3 and an unknown type such as 7 both show no icon at all.
    QTest::newRow("none") << 3 << QString();
    QTest::newRow("unknown") << 7 << QString();
}

void TestMyMessageBox::icons()
{
    QFETCH(int, type);
    QFETCH(QString, image);

    // The hook answers at once, so showMessage returns without waiting but after the icon has been
    // set.
    MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Cancel); });
    MyMessageBox box;
    box.showMessage("t", "m", type);
    auto *icon = box.findChild<QLabel *>("tips_icon");
    QVERIFY(icon);
    // ReturnByValue selects the pixmap overload that returns a copy instead of a pointer.
    const QPixmap shown = icon->pixmap(Qt::ReturnByValue);
    if (image.isEmpty()) {
        QVERIFY(shown.isNull());
        QVERIFY(icon->text().isEmpty());
        QVERIFY(icon->isHidden());
        return;
    }
    QVERIFY(!shown.isNull());
    // The image is scaled to the label's size, not shown at its file size.
    QCOMPARE(shown.size(), icon->size());
    // The expected image is built the same way, smooth and ignoring aspect ratio. Both sides are
    // converted to ARGB32 so that only pixels, not storage formats, are compared.
    const QImage expected = QPixmap(image).scaled(icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void TestMyMessageBox::noIconAfterIcon()
{
    // A reused box must not keep the previous message's icon, nor show the form's placeholder.
    MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Ok); });
    MyMessageBox box;
    box.showMessage("t", "warning first", 1);
    auto *icon = box.findChild<QLabel *>("tips_icon");
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    // Type 3 must clear the label that the warning had filled.
    box.showMessage("t", "then none", 3);
    QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(icon->text().isEmpty());
}

void TestMyMessageBox::cancelVisibility()
{
    MyMessageBox box;
    auto *cancel = box.findChild<QPushButton *>("btnCancel");
    // isHidden reports an explicit hide even though the box is never shown, where isVisible would
    // be false in every case.
    QVERIFY(!cancel->isHidden());
    box.setCancelVisible(false);
    QVERIFY(cancel->isHidden());
    QVERIFY(!box.isCancelVisible());
    box.setCancelVisible(true);
    QVERIFY(!cancel->isHidden());
}

void TestMyMessageBox::longTextStaysInside_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    // Only the long text wraps, with or without the icon narrowing the space.
    QTest::addColumn<bool>("wraps");
    QTest::newRow("short") << "Delete the patient?" << 2 << false;
    QTest::newRow("long with icon")
        << "The data folder cannot be on a removable disk, please choose another folder on this computer" << 1 << true;
    QTest::newRow("long without icon")
        << "The data folder cannot be on a removable disk, please choose another folder on this computer" << 3 << true;
}

void TestMyMessageBox::longTextStaysInside()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, wraps);
    MyMessageBox box;
    auto *content = box.findChild<QLabel *>("content");
    QRect seen;
    WaitDriver driver([&]() {
        // Measured while the box is shown, when the layout has placed the label; mapTo gives its
        // corner in box coordinates.
        seen = QRect(content->mapTo(&box, QPoint(0, 0)), content->size());
        perform(&box, ClickOk);
    });
    box.showMessage("notice", text, type);
    QCOMPARE(content->wordWrap(), wraps);
    // The whole message lies inside the fixed box, and needs no more lines than its height holds.
    QVERIFY2(QRect(QPoint(0, 0), box.size()).contains(seen), qPrintable(QString("label at %1,%2 %3x%4")
             .arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height())));
    // heightForWidth gives the height the wrapped text needs at the label's actual width.
    const int needed = content->heightForWidth(seen.width());
    QVERIFY(!wraps || needed <= box.findChild<QWidget *>("contentWidget")->height());
    // Confirms the long text really is wider than one line at that width, so the wrapping being
    // tested is needed.
    QVERIFY(!wraps || content->fontMetrics().horizontalAdvance(text) > seen.width());
}

// Names and texts from users or the service reach the box inside its title and message; markup in
// them is shown as typed, not applied.
void TestMyMessageBox::userTextIsShownAsTyped_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("message") << "content" << "deleteUser" << "Confirm deletion: O'Brien <i>x</i> & ünal";
    QTest::newRow("message of one tag") << "content" << "notice" << "<b>bold</b>";
    QTest::newRow("title") << "lbTitle" << "<i>x</i> & ünal" << "notice";
}

void TestMyMessageBox::userTextIsShownAsTyped()
{
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, text);
    MyMessageBox box;
    auto *shown = box.findChild<QLabel *>(label);
    QVERIFY(shown);
    MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Ok); });
    box.showMessage(title, text, MyMessageBox::Question);
    QCOMPARE(shown->text(), label == QLatin1String("content") ? text : title);
    // Comparing text() alone would also pass for rich text; the format pins that the label does
    // not interpret markup.
    QCOMPARE(shown->textFormat(), Qt::PlainText);
}

void TestMyMessageBox::answerHook_data()
{
    QTest::addColumn<int>("hookAnswer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("deleteSignals");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hook says OK") << int(MyMessageBox::Ok) << 1 << 1 << false;
    QTest::newRow("hook says Cancel") << int(MyMessageBox::Cancel) << 0 << 0 << false;
    // NoAnswer lets the box show and wait for the user; the driver then clicks OK, giving 1 and
    // one signal.
    QTest::newRow("hook leaves it to the user") << int(MyMessageBox::NoAnswer) << 1 << 1 << true;
}

void TestMyMessageBox::answerHook()
{
    QFETCH(int, hookAnswer);
    QFETCH(int, expected);
    QFETCH(int, deleteSignals);
    QFETCH(bool, shown);

    QStringList asked;
    MyMessageBox::setAnswerHook([&](MyMessageBox &box) {
        // Records what the hook saw; a bool given to arg prints as 0 or 1.
        asked << QStringLiteral("%1|%2|%3|%4").arg(box.title(), box.text()).arg(box.messageType())
                     .arg(box.isCancelVisible());
        return hookAnswer;
    });
    MyMessageBox box;
    box.setCancelVisible(false);
    QSignalSpy deleted(&box, &MyMessageBox::signal_delete);
    bool wasShown = false;
    WaitDriver driver([&]() {
        wasShown = box.isVisible();
        perform(&box, ClickOk);
    });
    // When the hook answers, no loop runs, so the driver's action never fires and wasShown stays
    // false.
    QCOMPARE(box.showMessage("notice", "disk full", 1), expected);
    // Exactly one call, with the hidden Cancel button recorded as 0.
    QCOMPARE(asked, QStringList{QStringLiteral("notice|disk full|1|0")});
    QCOMPARE(deleted.count(), deleteSignals);
    QCOMPARE(wasShown, shown);
    QVERIFY(!box.isVisible());
}

void TestMyMessageBox::languageChange()
{
    MyMessageBox box;
    auto *ok = box.findChild<QPushButton *>("btnOk");
    auto *cancel = box.findChild<QPushButton *>("btnCancel");
    QCOMPARE(ok->text(), QObject::tr("sure"));
    UpperTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Widgets receive their language-change event as a posted event, so it must be processed
    // before checking the captions.
    QCoreApplication::processEvents();
    QCOMPARE(ok->text(), QStringLiteral("Confirm"));
    QCOMPARE(cancel->text(), QStringLiteral("Dismiss"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    // Removing the translator must bring back the source texts.
    QCOMPARE(ok->text(), QStringLiteral("sure"));
}

void TestMyMessageBox::dragTarget_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("availableHeight");
    QTest::addColumn<QPoint>("expected");
    // The target is the cursor minus the press offset: (300, 200) - (20, 10) = (280, 190).
    QTest::newRow("plain move") << QPoint(300, 200) << QPoint(20, 10) << 600 << QPoint(280, 190);
    QTest::newRow("exactly origin does not move") << QPoint(20, 10) << QPoint(20, 10) << 600 << QPoint(0, 0);
    // (300, 900) - (20, 10) gives y 890, which is clamped to the available height of 600; x is
    // never clamped and y has no lower bound.
    QTest::newRow("top edge clamped") << QPoint(300, 900) << QPoint(20, 10) << 600 << QPoint(280, 600);
    QTest::newRow("top edge at the limit") << QPoint(300, 610) << QPoint(20, 10) << 600 << QPoint(280, 600);
    QTest::newRow("left of the screen allowed") << QPoint(5, 100) << QPoint(50, 10) << 600 << QPoint(-45, 90);
    QTest::newRow("above the screen allowed") << QPoint(100, 5) << QPoint(10, 30) << 600 << QPoint(90, -25);
}

void TestMyMessageBox::dragTarget()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, offset);
    QFETCH(int, availableHeight);
    QFETCH(QPoint, expected);
    // target() is a pure calculation, so these rows need no window.
    QCOMPARE(FramelessDrag::target(cursor, offset, availableHeight), expected);
}

void TestMyMessageBox::dragWithMouse_data()
{
    // The box stands at (100, 100) and is pressed with the left button at (3, 3) of itself; then the
    // cursor moves to `moveTo`, counted from the box's corner at the press.
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<bool>("leftHeld");
    QTest::addColumn<QPoint>("expected");
    // Taken from the real screen, so the clamp row holds on whatever screen runs the test.
    const int bottom = FramelessDrag::availableHeight();
    // The press is at (3, 3) and the move at (33, 23), a shift of (30, 20), so (100, 100) becomes
    // (130, 120).
    QTest::newRow("follows the cursor") << QPoint(33, 23) << true << QPoint(130, 120);
    QTest::newRow("no button held: stays") << QPoint(33, 23) << false << QPoint(100, 100);
    // The y the cursor asks for lies below the available height and is clamped to bottom.
    QTest::newRow("not below the screen") << QPoint(33, bottom + 500) << true << QPoint(130, bottom);
}

void TestMyMessageBox::dragWithMouse()
{
    QFETCH(QPoint, moveTo);
    QFETCH(bool, leftHeld);
    QFETCH(QPoint, expected);
    MyMessageBox box;
    // Shown before moving, and the position is checked, so the later comparisons start from a
    // position that was actually applied.
    box.show();
    box.move(100, 100);
    QCOMPARE(box.pos(), QPoint(100, 100));
    const QPoint corner = box.pos();
    // The global position is the corner plus the local point, matching where a real press would
    // be.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), corner + QPoint(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    // A move carries no triggering button; only the held-buttons state decides whether the box
    // follows.
    QMouseEvent move(QEvent::MouseMove, moveTo, corner + moveTo, Qt::NoButton,
                     leftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QCOMPARE(box.pos(), expected);
}

QTEST_MAIN(TestMyMessageBox)
#include "tst_mymessagebox.moc"
