#include "CommonFun/ScreenScaling.h"
#include "Platform/Platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Runs every case at a given DPI: the DPI is forced and the factor computed again.
class TestScreenScaling : public QObject
{
    Q_OBJECT
private:
    static void useDpi(int dpi)
    {
        Platform::setLogicalDpiOverride(dpi);
        resetScaleFactor();
    }

private slots:
    void cleanup();
    void factorFromDpi_data();
    void factorFromDpi();
    void values_data();
    void values();
    void widgetSizes_data();
    void widgetSizes();
    void margins();
    void styleSheets_data();
    void styleSheets();
    void widgetTree();
    void widgetTreeUnchangedAtOne();
    void pixmapForLabel_data();
    void pixmapForLabel();
    void pixmapOfMissingFile();
};

void TestScreenScaling::cleanup()
{
    Platform::setLogicalDpiOverride(0);
    resetScaleFactor();
}

void TestScreenScaling::factorFromDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("factor");
    QTest::newRow("96") << 96 << 1.0;
    QTest::newRow("115 just below 1.2") << 115 << 1.0;
    QTest::newRow("120") << 120 << 1.2;
    QTest::newRow("143") << 143 << 1.2;
    QTest::newRow("144") << 144 << 1.5;
    QTest::newRow("191") << 191 << 1.5;
    QTest::newRow("192") << 192 << 2.0;
    QTest::newRow("240") << 240 << 2.5;
    QTest::newRow("288") << 288 << 3.0;
    QTest::newRow("336") << 336 << 3.5;
    QTest::newRow("384") << 384 << 4.0;
    QTest::newRow("600") << 600 << 4.0;
    QTest::newRow("72") << 72 << 1.0;
}

void TestScreenScaling::factorFromDpi()
{
    QFETCH(int, dpi);
    QFETCH(double, factor);
    useDpi(dpi);
    QCOMPARE(scaleFactor(), dpi);
    QCOMPARE(currentScaleFactor(), factor);
}

void TestScreenScaling::values_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("scaled");
    QTest::addColumn<double>("real");
    QTest::newRow("96: 90") << 96 << 90 << 90 << 90.0;
    QTest::newRow("120: 90") << 120 << 90 << 108 << 108.0;
    QTest::newRow("120: 3 truncated") << 120 << 3 << 3 << 3.6;
    QTest::newRow("144: 7 truncated") << 144 << 7 << 10 << 10.5;
    QTest::newRow("144: -1 toward zero") << 144 << -1 << -1 << -1.5;
    QTest::newRow("192: -1") << 192 << -1 << -2 << -2.0;
}

void TestScreenScaling::values()
{
    QFETCH(int, dpi);
    QFETCH(int, value);
    QFETCH(int, scaled);
    QFETCH(double, real);
    useDpi(dpi);
    QCOMPARE(scaleValue(value), scaled);
    QCOMPARE(scaleReal(value), real);
    QCOMPARE(scaleSize(value, value), QSize(scaled, scaled));
}

void TestScreenScaling::widgetSizes_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("scaled");
    QTest::newRow("96 unchanged") << 96 << QSize(560, 449) << QSize(560, 449);
    QTest::newRow("120 rounded") << 120 << QSize(560, 449) << QSize(672, 539);
    QTest::newRow("144 maximum width kept") << 144 << QSize(16777215, 100) << QSize(16777215, 150);
    QTest::newRow("144 both maximum") << 144 << QSize(16777215, 16777215) << QSize(16777215, 16777215);
    QTest::newRow("144 zero") << 144 << QSize(0, 0) << QSize(0, 0);
}

void TestScreenScaling::widgetSizes()
{
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    QFETCH(QSize, scaled);
    useDpi(dpi);
    QCOMPARE(scaleWidgetSize(size.width(), size.height()), scaled);
}

void TestScreenScaling::margins()
{
    useDpi(144);
    QCOMPARE(scaleRect(QMargins(1, 2, 3, 10)), QMargins(1, 3, 4, 15));
    useDpi(96);
    QCOMPARE(scaleRect(QMargins(1, 2, 3, 10)), QMargins(1, 2, 3, 10));
}

void TestScreenScaling::styleSheets_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("96 unchanged") << 96 << "width: 10px;font-size: 9pt;" << "width: 10px;font-size: 9pt;";
    QTest::newRow("px") << 144 << "width: 10px;" << "width: 15px;";
    QTest::newRow("pt with px present") << 144 << "width: 10px;font-size: 9pt;" << "width: 15px;font-size: 17px;";
    QTest::newRow("only pt: unchanged") << 144 << "font-size: 9pt;" << "font-size: 9pt;";
    QTest::newRow("decimal scales the last digits") << 144 << "border: 1.5px;" << "border: 1.7px;";
    QTest::newRow("colours") << 144 << "color:#e0e0e0;background:rgb(46, 181, 237);width:2px;"
                             << "color:#e0e0e0;background:rgb(46, 181, 237);width:3px;";
    QTest::newRow("capital P not a unit") << 144 << "width: 10Px;" << "width: 10Px;";
    QTest::newRow("capital X") << 144 << "width: 10pX;" << "width: 15px;";
    QTest::newRow("margins") << 144 << "margin: 0px 0 12px 0;" << "margin: 0px 0 18px 0;";
    QTest::newRow("token at the end") << 144 << "width: 10px; 12" << "width: 15px; 12";
    QTest::newRow("empty") << 144 << "" << "";
    QTest::newRow("px inside a resource name kept") << 144 << "image: url(:/icons/x_16px.png); width: 16px;"
                                                    << "image: url(:/icons/x_16px.png); width: 24px;";
    QTest::newRow("120") << 120 << "height: 45px; border-radius:3px;" << "height: 54px; border-radius:3px;";
}

void TestScreenScaling::styleSheets()
{
    QFETCH(int, dpi);
    QFETCH(QString, sheet);
    QFETCH(QString, scaled);
    useDpi(dpi);
    QCOMPARE(scaleStyleSheet(sheet), scaled);
}

void TestScreenScaling::widgetTree()
{
    useDpi(144);
    QWidget root;
    auto *layout = new QHBoxLayout(&root);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    root.setMinimumSize(100, 50);
    root.setStyleSheet("QWidget{border: 2px solid;}");

    auto *named = new QLabel(&root);
    named->setObjectName("titleLabel");
    named->setFixedSize(20, 10);
    named->setStyleSheet("font-size: 12px;");
    auto *namedChild = new QLabel(named);
    namedChild->setObjectName("iconLabel");
    namedChild->setFixedSize(8, 8);

    auto *anonymous = new QLabel(&root);
    anonymous->setFixedSize(20, 10);
    anonymous->setStyleSheet("font-size: 12px;");
    auto *underAnonymous = new QLabel(anonymous);
    underAnonymous->setObjectName("hiddenLabel");
    underAnonymous->setFixedSize(8, 8);

    auto *internal = new QLabel(&root);
    internal->setObjectName("qt_internal");
    internal->setFixedSize(20, 10);

    scaleWidget(&root);

    QCOMPARE(layout->contentsMargins(), QMargins(15, 15, 15, 15));
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(root.minimumSize(), QSize(150, 75));
    QCOMPARE(root.maximumSize(), QSize(16777215, 16777215));
    QCOMPARE(root.styleSheet(), QString("QWidget{border: 3px solid;}"));

    QCOMPARE(named->minimumSize(), QSize(30, 15));
    QCOMPARE(named->maximumSize(), QSize(30, 15));
    QCOMPARE(named->styleSheet(), QString("font-size: 18px;"));
    QCOMPARE(namedChild->minimumSize(), QSize(12, 12));

    // Without an object name neither the child nor its descendants are touched.
    QCOMPARE(anonymous->minimumSize(), QSize(20, 10));
    QCOMPARE(anonymous->styleSheet(), QString("font-size: 12px;"));
    QCOMPARE(underAnonymous->minimumSize(), QSize(8, 8));
    QCOMPARE(internal->minimumSize(), QSize(20, 10));

    scaleWidget(nullptr);
}

void TestScreenScaling::widgetTreeUnchangedAtOne()
{
    useDpi(96);
    QWidget root;
    auto *layout = new QHBoxLayout(&root);
    layout->setContentsMargins(10, 10, 10, 10);
    root.setMinimumSize(100, 50);
    root.setStyleSheet("width: 10px;");
    scaleWidget(&root);
    QCOMPARE(layout->contentsMargins(), QMargins(10, 10, 10, 10));
    QCOMPARE(root.minimumSize(), QSize(100, 50));
    QCOMPARE(root.styleSheet(), QString("width: 10px;"));
}

// An image is scaled to the size the label gets from scaleWidget, its aspect ratio kept.
void TestScreenScaling::pixmapForLabel_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("96 label size") << 96 << QSize(90, 90) << QSize(90, 90) << QSize(90, 90);
    QTest::newRow("96 small image grows") << 96 << QSize(16, 16) << QSize(32, 24) << QSize(24, 24);
    QTest::newRow("120 rounded like the label") << 120 << QSize(60, 58) << QSize(60, 58) << QSize(72, 70);
    QTest::newRow("144 aspect kept") << 144 << QSize(81, 60) << QSize(81, 60) << QSize(121, 90);
}

void TestScreenScaling::pixmapForLabel()
{
    QFETCH(int, dpi);
    QFETCH(QSize, image);
    QFETCH(QSize, label);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("image.png"));
    QPixmap source(image);
    source.fill(Qt::blue);
    QVERIFY(source.save(path));
    useDpi(dpi);
    QCOMPARE(scaledPixmap(path, label).size(), expected);
}

void TestScreenScaling::pixmapOfMissingFile()
{
    useDpi(144);
    QVERIFY(scaledPixmap(QStringLiteral("no/such/image.png"), QSize(16, 16)).isNull());
}

QTEST_MAIN(TestScreenScaling)
#include "tst_screenscaling.moc"
