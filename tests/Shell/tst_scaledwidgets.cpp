// The widget kit on a 144-DPI screen (scale factor 1.5): everything grows together and stays visible.
#include "CommonFun/ScreenScaling.h"
#include "Shell/CMenuEx.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/MyMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestScaledWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuStyleSheet_data();
    void menuStyleSheet();
    void dateTimePopupShowsItsMark();
    void messageBoxFitsItsContent();
};

void TestScaledWidgets::initTestCase()
{
    QVERIFY2(QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR)), DOVRANE_BIN_DIR);
    // Every expected size below assumes a scale of exactly 1.5, so any other screen skips the
    // whole class.
    if (currentScaleFactor() != 1.5)
        QSKIP("the screen does not report 144 DPI here");
}

void TestScaledWidgets::menuStyleSheet_data()
{
    QTest::addColumn<QString>("piece");
    QTest::newRow("item height") << "height:36px;";
    QTest::newRow("maximum width") << "max-width:450px;";
    QTest::newRow("font size") << "font-size:18px;";
    QTest::newRow("item padding") << "padding-left:30px;padding-right:30px;";
}

void TestScaledWidgets::menuStyleSheet()
{
    QFETCH(QString, piece);
    CMenuEx menu;
    // Matched as exact text of the scaled sheet, so a rounding change shows up here.
    QVERIFY2(menu.styleSheet().contains(piece), qPrintable(menu.styleSheet()));
    QVERIFY(menu.styleSheet().contains("#eaeaea")); // colours are not numbers to scale
}

void TestScaledWidgets::dateTimePopupShowsItsMark()
{
    DateTimeEditWidget popup;
    popup.setDateTimeInfo("k", "2024-05-01 22:10:00", "2024-05-02 07:00:00", true);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    auto *mark = popup.findChild<QLabel *>("lblOk");
    QCOMPARE(mark->size(), QSize(33, 21));
    const QRect markInWindow(mark->mapTo(&popup, QPoint(0, 0)), mark->size());
    QVERIFY2(popup.rect().contains(markInWindow),
             qPrintable(QString("mark at x %1 in a window %2 wide").arg(markInWindow.x()).arg(popup.width())));
}

void TestScaledWidgets::messageBoxFitsItsContent()
{
    // A hook answer returns without showing the box, so the hook shows it itself to measure the
    // laid-out buttons.
    MyMessageBox::setAnswerHook([](MyMessageBox &box) {
        box.show();
        if (!QTest::qWaitForWindowExposed(&box))
            box.setProperty("allInside", false);
        for (const char *name : {"btnOk", "btnCancel", "btnClose"}) {
            auto *w = box.findChild<QWidget *>(name);
            const QRect r(w->mapTo(&box, QPoint(0, 0)), w->size());
            if (!box.rect().contains(r))
                qWarning() << name << r << "outside" << box.rect();
            // The ANDed value means a single button outside the box fails the case.
            box.setProperty("allInside", box.property("allInside").toBool() && box.rect().contains(r));
        }
        box.hide();
        return int(MyMessageBox::Cancel);
    });
    MyMessageBox box;
    box.setProperty("allInside", true);
    box.showMessage("notice", "Do you want to delete the patient?", 2);
    // Cleared right away because this class has no cleanup slot to do it.
    MyMessageBox::setAnswerHook(nullptr);
    QCOMPARE(box.width(), 540);
    // Either 270 or 271 is accepted for rounding at the 1.5 scale.
    QVERIFY(box.height() >= 270 && box.height() <= 271);
    QVERIFY(box.property("allInside").toBool());
    QCOMPARE(box.findChild<QPushButton *>("btnOk")->size(), QSize(120, 45));
}

int main(int argc, char *argv[])
{
    // The scale factor follows the screen's DPI, which the offscreen platform takes from here.
    qputenv("QT_FONT_DPI", "144");
    QApplication app(argc, argv);
    TestScaledWidgets test;
    // qExec runs on an object built here instead of QTEST_MAIN, so that the environment is set
    // first.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledwidgets.moc"
