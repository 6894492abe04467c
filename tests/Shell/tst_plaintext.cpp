// Users' and the service's texts where Qt would read markup or shortcut marks into them.
#include "Shell/PlainText.h"

#include <QAction>
#include <QTextDocument>
#include <QtTest>

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void toolTipShowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("name with markup and ampersand") << "O'Brien <i>x</i> & ünal";
        QTest::newRow("folder named like a tag") << "/home/a/<b>data</b>/Velmora";
        QTest::newRow("entity") << "a &amp; b";
        QTest::newRow("plain") << "C:/Users/clinic/Documents";
        QTest::newRow("two lines") << "first <u>line</u>\nsecond";
    }

    // What a tool tip shows: markup when the text might be rich, otherwise the text itself.
    void toolTipShowsTheText()
    {
        QFETCH(QString, text);
        const QString tip = PlainText::toolTip(text);
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), text);
    }

    void menuEntryShowsTheAmpersand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ampersand") << "Ward & day clinic";
        QTest::newRow("two ampersands") << "A && B";
        QTest::newRow("none") << "Ward";
    }

    // A menu entry shows its text without the shortcut marks.
    void menuEntryShowsTheAmpersand()
    {
        QFETCH(QString, name);
        QAction entry(PlainText::menuEntry(name), nullptr);
        QCOMPARE(entry.iconText(), name);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
