// Texts in cells of a fixed width: whole when they fit, else cut at their end with a visible "…"
// that fits too, whatever font the machine gives the text; a label says the whole text in its tool tip.
#include "Shell/FittedText.h"
#include "Shell/FontSubstitution.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

class TestFittedText : public QObject
{
    Q_OBJECT

private slots:
    void cut_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        // Each Chinese font the program may be given, and a font without any Chinese.
        QStringList families = installedChineseSansFamilies();
        families << QStringLiteral("DejaVu Sans");
        for (const QString &family : families) {
            const QByteArray f = family.toUtf8();
            QTest::newRow(f + ", fits") << family << "2026-12-08" << 200 << true;
            QTest::newRow(f + ", date-time in a narrow cell") << family << "2026-12-08 22:30:00" << 60 << false;
            QTest::newRow(f + ", Latin name") << family << "Aleksandra Nowak-Wiśniewska" << 60 << false;
            QTest::newRow(f + ", Chinese name") << family << QString::fromUtf8("欧阳娜娜娜娜娜娜娜娜") << 50 << false;
            QTest::newRow(f + ", beyond the basic plane") << family << QString::fromUtf8("𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇") << 40 << false;
        }
    }
    void cut()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFont font(family);
        font.setPixelSize(12);
        const QString shown = FittedText::inWidth(text, font, width);
        QVERIFY2(QFontMetrics(font).horizontalAdvance(shown) <= width, qPrintable(shown));
        if (whole) {
            QCOMPARE(shown, text);
            return;
        }
        // The cut shows: an ellipsis after a start of the text, never half a character.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(text.startsWith(shown.chopped(1)));
        QVERIFY(shown.size() < 2 || !shown.at(shown.size() - 2).isHighSurrogate());
    }

    void labelToolTip()
    {
        QLabel label;
        label.setFixedWidth(60);
        label.setTextFormat(Qt::PlainText);
        FittedText::setLabel(&label, QStringLiteral("<b>Aleksandra</b> Nowak-Wiśniewska"));
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        // The whole text, shown as it is even though it looks like markup.
        QVERIFY(label.toolTip().contains(QStringLiteral("&lt;b&gt;Aleksandra")));
        FittedText::setLabel(&label, QStringLiteral("Li"));
        QCOMPARE(label.text(), QStringLiteral("Li"));
        QVERIFY(label.toolTip().isEmpty());
    }
};

QTEST_MAIN(TestFittedText)
#include "tst_fittedtext.moc"
