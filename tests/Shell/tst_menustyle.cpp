/*
 * Runs Qt Test cases against the program's menu looks: CCustomStyle's colour blending, metrics,
 * item painting, shadow stretching and menu frame; ScrollingMenuStyle's hints; and CMenuEx's style
 * sheet, size limit, scrolling and mouse buttons. The style checks paint into QImage buffers of
 * known size and compare single pixels or whole images, so they need no shown window. The CMenuEx
 * checks pop up real menus and wait for exposure before sending mouse events. A font check calls
 * installFontSubstitutions before building each font and is skipped when no Simplified Chinese
 * font is installed. initTestCase runs first and changes the working directory.
 */
#include "CommonFun/ScreenScaling.h"
#include "Shell/CCustomStyle.h"
#include "Shell/CMenuEx.h"
#include "Shell/FontSubstitution.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QtTest>

class TestMenuStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blendColors_data();
    void blendColors();
    void scrollingStyle_data();
    void scrollingStyle();
    void menuLook_data();
    void menuLook();
    void scrollArrowsOnLongMenu();
    void releaseButtons_data();
    void releaseButtons();
    void customStyleMetrics_data();
    void customStyleMetrics();
    void customStylePaintsItems_data();
    void customStylePaintsItems();
    void shadowSlices();
    void frameWithoutCustomName();
    void windowsFontsRenderChinese_data();
    void windowsFontsRenderChinese();
};

void TestMenuStyle::initTestCase()
{
    // Relative file paths used by the styles resolve against DOVRANE_BIN_DIR after this; the run
    // stops if the change fails.
    QVERIFY2(QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR)), DOVRANE_BIN_DIR);
}

void TestMenuStyle::blendColors_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    const QColor bg(244, 244, 244), sel(230, 230, 230);
    // Each channel is 244*50/100 + 230*50/100 = 122 + 115 = 237.
    QTest::newRow("half") << bg << sel << 50 << QColor(237, 237, 237);
    QTest::newRow("all of a") << bg << sel << 100 << bg;
    QTest::newRow("all of b") << bg << sel << 0 << sel;
    // each product is divided and truncated on its own: 255*33/100 = 84, 0*67/100 = 0
    QTest::newRow("truncated per term") << QColor(255, 10, 1) << QColor(0, 20, 3) << 33 << QColor(84, 16, 2);
    // The result keeps a's alpha of 40 while the colour channels blend to 100*50/100 + 0 = 50.
    QTest::newRow("alpha of a stays") << QColor(100, 100, 100, 40) << QColor(0, 0, 0, 255) << 50
                                      << QColor(50, 50, 50, 40);
}

void TestMenuStyle::blendColors()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    QCOMPARE(CCustomStyle::blendColors(a, b, percent), expected);
}

void TestMenuStyle::scrollingStyle_data()
{
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("expected");
    QTest::newRow("scrollable") << int(QStyle::SH_Menu_Scrollable) << 1;
    QTest::newRow("mouse tracking") << int(QStyle::SH_Menu_MouseTracking) << 1;
}

void TestMenuStyle::scrollingStyle()
{
    QFETCH(int, hint);
    QFETCH(int, expected);
    ScrollingMenuStyle style;
    QCOMPARE(style.styleHint(QStyle::StyleHint(hint)), expected);
    // The scroller height is 15 whatever hint the row checks.
    QCOMPARE(style.pixelMetric(QStyle::PM_MenuScrollerHeight), 15);
    // other metrics come from the common style
    QCommonStyle common;
    // PM_MenuHMargin stands for the metrics the scrolling style leaves alone and must match
    // QCommonStyle's.
    QCOMPARE(style.pixelMetric(QStyle::PM_MenuHMargin), common.pixelMetric(QStyle::PM_MenuHMargin));
}

void TestMenuStyle::menuLook_data()
{
    QTest::addColumn<bool>("withTitle");
    QTest::newRow("plain") << false;
    QTest::newRow("with title") << true;
}

void TestMenuStyle::menuLook()
{
    QFETCH(bool, withTitle);
    QWidget owner;
    CMenuEx *menu = withTitle ? new CMenuEx(QStringLiteral("Move to"), &owner) : new CMenuEx(&owner);
    QCOMPARE(menu->title(), withTitle ? QStringLiteral("Move to") : QString());
    // The menu is limited to 300 pixels wide, and its style sheet must be the scaled form of
    // CMenuEx::menuStyleSheet.
    QCOMPARE(menu->maximumWidth(), 300);
    QCOMPARE(menu->styleSheet(), scaleStyleSheet(CMenuEx::menuStyleSheet()));
    QVERIFY(menu->styleSheet().contains("QMenu::item{color:#333333;height:24px;"));
    // The style-sheet style wraps the menu's own style: the scroller height must come through.
    QCOMPARE(menu->style()->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, menu), 15);
    delete menu;
    // Runs the deferred deletions queued while the menu was torn down, so they finish inside this
    // test and before owner is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMenuStyle::scrollArrowsOnLongMenu()
{
    CMenuEx menu;
    // 200 items are more than a screen can hold at once.
    for (int i = 0; i < 200; ++i)
        menu.addAction(QStringLiteral("Patient %1").arg(i));
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The menu stays within the primary screen's height.
    QVERIFY(menu.height() <= screen.height());
    // The last item lies beyond the visible part, so the menu scrolls instead of growing.
    QVERIFY(menu.actionGeometry(menu.actions().constLast()).bottom() > menu.height());
    menu.close();
}

void TestMenuStyle::releaseButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("triggered");
    QTest::newRow("right button") << int(Qt::RightButton) << 0;
    QTest::newRow("left button") << int(Qt::LeftButton) << 1;
}

void TestMenuStyle::releaseButtons()
{
    QFETCH(int, button);
    QFETCH(int, triggered);
    CMenuEx menu;
    QAction *first = menu.addAction(QStringLiteral("setting"));
    menu.addAction(QStringLiteral("about"));
    QSignalSpy spy(first, &QAction::triggered);
    menu.popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The first action's centre; the move before the press makes that item the hovered one.
    const QPoint at = menu.actionGeometry(first).center();
    QTest::mouseMove(&menu, at);
    QTest::mousePress(&menu, Qt::MouseButton(button), Qt::NoModifier, at);
    QTest::mouseRelease(&menu, Qt::MouseButton(button), Qt::NoModifier, at);
    // A release of the right button must not trigger the item; one of the left button triggers it
    // once.
    QCOMPARE(spy.count(), triggered);
    menu.close();
}

void TestMenuStyle::customStyleMetrics_data()
{
    QTest::addColumn<int>("metric");
    QTest::addColumn<int>("expected");
    QTest::newRow("small icon") << int(QStyle::PM_SmallIconSize) << 12;
    QTest::newRow("menu panel") << int(QStyle::PM_MenuPanelWidth) << 6;
}

void TestMenuStyle::customStyleMetrics()
{
    QFETCH(int, metric);
    QFETCH(int, expected);
    CCustomStyle style;
    QCOMPARE(style.pixelMetric(QStyle::PixelMetric(metric)), expected);
}

void TestMenuStyle::customStylePaintsItems_data()
{
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("background");
    QTest::newRow("normal") << int(QStyleOptionMenuItem::Normal) << false << true << QColor(244, 244, 244);
    QTest::newRow("selected") << int(QStyleOptionMenuItem::Normal) << true << true << QColor(230, 230, 230);
    QTest::newRow("selected but disabled") << int(QStyleOptionMenuItem::Normal) << true << false
                                           << QColor(244, 244, 244);
    QTest::newRow("separator") << int(QStyleOptionMenuItem::Separator) << false << true << QColor(244, 244, 244);
    QTest::newRow("sub-menu") << int(QStyleOptionMenuItem::SubMenu) << false << true << QColor(244, 244, 244);
}

void TestMenuStyle::customStylePaintsItems()
{
    QFETCH(int, itemType);
    QFETCH(bool, selected);
    QFETCH(bool, enabled);
    QFETCH(QColor, background);

    CCustomStyle style;
    QWidget widget;
    QStyleOptionMenuItem option;
    option.initFrom(&widget);
    // The 160 x 30 rectangle matches the image painted into below.
    option.rect = QRect(0, 0, 160, 30);
    option.menuItemType = QStyleOptionMenuItem::MenuItemType(itemType);
    if (itemType != QStyleOptionMenuItem::Separator)
        option.text = QStringLiteral("Move to\tCtrl+M");
    option.state = QStyle::State_None;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    // No icon column is reserved.
    option.maxIconWidth = 0;
    QImage image(160, 30, QImage::Format_ARGB32);
    // The image starts black, so any pixel the style leaves unpainted fails the colour checks.
    image.fill(Qt::black);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_MenuItem, &option, &painter, &widget);
    painter.end();
    // A corner pixel away from text and arrow shows the item background.
    QCOMPARE(QColor(image.pixel(1, 1)), background);
    if (itemType == QStyleOptionMenuItem::Separator)
        QCOMPARE(QColor(image.pixel(80, option.rect.center().y())), QColor(223, 223, 223));
}

void TestMenuStyle::shadowSlices()
{
    // A 30 x 30 shadow with a distinct colour in each of its nine slices.
    QImage source(30, 30, QImage::Format_ARGB32);
    const QColor colours[3][3] = {{Qt::red, Qt::green, Qt::blue},
                                  {Qt::cyan, Qt::magenta, Qt::yellow},
                                  {Qt::darkRed, Qt::darkGreen, Qt::darkBlue}};
    // Bands are 0..9 (10 pixels), 10..18 (9 pixels) and 19..29 (11 pixels), so the top-left corner
    // is 10 pixels square and the bottom-right one 11.
    auto band = [](int v) { return v <= 9 ? 0 : (v <= 18 ? 1 : 2); };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            source.setPixelColor(x, y, colours[band(y)][band(x)]);
    // The nine-slice shadow is stretched to 200 x 100.
    const QPixmap result = CCustomStyle::shadowPixmap(200, 100, QPixmap::fromImage(source));
    QCOMPARE(result.size(), QSize(200, 100));
    const QImage image = result.toImage();
    // Corners keep their size (10 and 11 pixels), the middle bands stretch.
    struct Probe { int x; int y; QColor colour; };
    // (9,9) is the last pixel of the 10-pixel corner; (189,89) is 200 - 11 and 100 - 11, the first
    // pixel of the 11-pixel corner; (100,5) and (100,50) lie in the stretched middle.
    const Probe probes[] = {{0, 0, Qt::red},       {9, 9, Qt::red},        {100, 5, Qt::green},
                            {195, 5, Qt::blue},    {5, 50, Qt::cyan},      {100, 50, Qt::magenta},
                            {195, 50, Qt::yellow}, {5, 95, Qt::darkRed},   {100, 95, Qt::darkGreen},
                            {199, 99, Qt::darkBlue}, {189, 89, Qt::darkBlue}};
    for (const Probe &p : probes)
        QCOMPARE(image.pixelColor(p.x, p.y).rgb(), p.colour.rgb());
}

void TestMenuStyle::frameWithoutCustomName()
{
    CCustomStyle style;
    QVERIFY(style.hasShadow()); // the shadow image ships with the program
    QMenu menu;
    // A menu with any other object name gets exactly the application style's frame, so the two
    // images are compared pixel for pixel.
    menu.setObjectName(QStringLiteral("deviceMenu"));
    QStyleOption option;
    option.initFrom(&menu);
    option.rect = QRect(0, 0, 60, 60);
    QImage plain(60, 60, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    {
        QPainter painter(&plain);
        style.drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, &menu);
    }
    QImage base(60, 60, QImage::Format_ARGB32);
    base.fill(Qt::transparent);
    {
        QPainter painter(&base);
        // The application style's frame is the reference both painted images are compared with.
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, &menu);
    }
    QCOMPARE(plain, base);

    // Named CustomMenu, the same menu gets a frame that differs from the application style's.
    menu.setObjectName(QStringLiteral("CustomMenu"));
    QImage shadowed(60, 60, QImage::Format_ARGB32);
    shadowed.fill(Qt::transparent);
    {
        QPainter painter(&shadowed);
        style.drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, &menu);
    }
    QVERIFY(shadowed != base);
}

void TestMenuStyle::windowsFontsRenderChinese_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Microsoft YaHei") << "Microsoft YaHei";
    QTest::newRow("Microsoft Yahei") << "Microsoft Yahei";
    QTest::newRow("SimSun") << QStringLiteral("宋体");
}

void TestMenuStyle::windowsFontsRenderChinese()
{
    QFETCH(QString, family);
    // The families installed with Simplified Chinese glyphs; with none the test is skipped.
    const QStringList installed = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    if (installed.isEmpty())
        QSKIP("no font with Chinese glyphs is installed (fonts-wqy-microhei)");
    // The substitutions must be in place before the QFont below is built and resolved.
    installFontSubstitutions();
    QFont font(family);
    font.setPixelSize(12);
    const QFontInfo resolved(font);
    // The style sheets' Windows font resolves to an installed font that has the glyphs.
    QVERIFY2(installed.contains(resolved.family()), qPrintable(resolved.family()));
    const QString sample = QStringLiteral("确定取消數據");
    // Every sample character, simplified and traditional, must exist in the resolved font.
    for (const QChar c : sample)
        QVERIFY(QFontMetrics(font).inFont(c));
}

QTEST_MAIN(TestMenuStyle)
#include "tst_menustyle.moc"
