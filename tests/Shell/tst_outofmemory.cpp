/*
 * Checks that OutOfMemory's notice asks through MyMessageBox with the notice title, the disk-space
 * text and type 1, and opens one visible SettingWidget per OK answer. An answer hook plays the
 * user and consumes the row's answers in order, so showNotice returns without waiting. cleanup
 * clears the hook and deletes the SettingWidget top-levels so that each row counts from zero.
 */
#include "Shell/MyMessageBox.h"
#include "Shell/OutOfMemory.h"
#include "Shell/SettingWidget.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

class TestOutOfMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void answers_data();
    void answers();
};

// Counts only visible settings pages, so a page that was created but not shown does not count.
static int openSettingPages()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<SettingWidget *>(w) && w->isVisible())
            ++count;
    }
    return count;
}

void TestOutOfMemory::initTestCase()
{
    QVERIFY2(QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR)), DOVRANE_BIN_DIR);
    // Whatever the settings code reads or writes under HOME lands in a temporary folder.
    qputenv("HOME", QDir::tempPath().toUtf8() + "/tst_outofmemory-home");
}

void TestOutOfMemory::cleanup()
{
    MyMessageBox::setAnswerHook(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<SettingWidget *>(w))
            delete w;
    }
}

void TestOutOfMemory::answers_data()
{
    QTest::addColumn<QList<int>>("answers"); // one notice per answer
    QTest::addColumn<int>("pages");
    QTest::newRow("OK opens the settings page") << QList<int>{MyMessageBox::Ok} << 1;
    QTest::newRow("close or Cancel does not") << QList<int>{MyMessageBox::Cancel} << 0;
    QTest::newRow("second notice, OK once") << QList<int>{MyMessageBox::Cancel, MyMessageBox::Ok} << 1;
    QTest::newRow("two notices, OK twice") << QList<int>{MyMessageBox::Ok, MyMessageBox::Ok} << 2;
}

void TestOutOfMemory::answers()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, pages);
    QStringList asked;
    int next = 0;
    MyMessageBox::setAnswerHook([&](MyMessageBox &box) {
        asked << box.title() + "|" + box.text() + "|" + QString::number(box.messageType());
        // value() gives 0 past the end of the list.
        return answers.value(next++);
    });
    OutOfMemory notice(nullptr);
    for (int i = 0; i < answers.size(); ++i)
        notice.showNotice();
    QCOMPARE(asked.size(), answers.size());
    QCOMPARE(asked.first(), QObject::tr("notice") + "|" + QObject::tr("diskSpaceNotEnough") + "|1");
    QCOMPARE(openSettingPages(), pages);
}

QTEST_MAIN(TestOutOfMemory)
#include "tst_outofmemory.moc"
