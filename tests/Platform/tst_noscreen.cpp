// Without a GUI application there is no screen: the screen queries answer safely instead of
// crashing, and nothing is scaled.
#include "CommonFun/CommonFun.h"
#include "Platform/Platform.h"

#include <QtTest>

class TestNoScreen : public QObject
{
    Q_OBJECT
private slots:
    void screenQueries();
};

void TestNoScreen::screenQueries()
{
    QCOMPARE(Platform::logicalDpi(), 96);
    QVERIFY(Platform::screenUnderCursor() == nullptr);
    QCOMPARE(currentScaleFactor(), 1.0);
    QCOMPARE(scaleValue(90), 90);
    QCOMPARE(CommonFun::getAvailableHeight(), 0);
}

QTEST_GUILESS_MAIN(TestNoScreen)
#include "tst_noscreen.moc"
