// The scale factor must come from the screen once the application object exists: nothing may
// settle it while the program loads (there is no screen then, and the factor would stay 1.0), not
// even a use of the scaling functions before the application object is made.
// This test runs on a screen that reports 144 DPI.
#include "CommonFun/CommonFun.h"

#include <QApplication>
#include <QtTest>

class TestScalingAtStart : public QObject
{
    Q_OBJECT
private slots:
    void factorFromTheScreen();
    void scrollBarSheetsScaled_data();
    void scrollBarSheetsScaled();
};

void TestScalingAtStart::factorFromTheScreen()
{
    QCOMPARE(screenDpi(), 144);
    QCOMPARE(currentScaleFactor(), 1.5);
    QCOMPARE(scaleValue(90), 135);
}

void TestScalingAtStart::scrollBarSheetsScaled_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("horizontal") << CommonFun::getHScrollBarStyle()
                                << QStringList{"height: 15px", "min-width: 60px", "border-radius:4px", "#e0e0e0", "#999999", "#7c7c7c"}
                                << QStringList{"10px", "%1"};
    QTest::newRow("vertical") << CommonFun::getVScrollBarStyle()
                              << QStringList{"width: 9px", "min-height: 60px", "#e0e0e0", "#999999", "#7c7c7c"}
                              << QStringList{"6px", "%1"};
    QTest::newRow("vertical on hover") << CommonFun::getVScrollBarHoverStyle()
                                       << QStringList{"width: 9px", "margin: 0px 0 18px 0", "#e0e0e0", "#7c7c7c"}
                                       << QStringList{"6px", "12px", "%1", "#999999"};
}

void TestScalingAtStart::scrollBarSheetsScaled()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    for (const QString &text : present)
        QVERIFY2(sheet.contains(text), qPrintable(text));
    for (const QString &text : absent)
        QVERIFY2(!sheet.contains(text), qPrintable(text));
}

int main(int argc, char *argv[])
{
    qputenv("QT_FONT_DPI", "144");
    // A use while the program loads gets a provisional answer and does not settle the factor.
    if (scaleValue(90) != 90)
        return 2;
    QApplication app(argc, argv);
    TestScalingAtStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scalingatstart.moc"
