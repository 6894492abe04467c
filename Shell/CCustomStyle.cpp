/*
 * A proxy style that repaints menus with flat custom colours and one scaled font, delegating
 * everything else to the base style. drawControl sets the font for every control and sends menu
 * items to drawMenuItem. drawPrimitive replaces the frame of a widget named "CustomMenu" with a
 * nine-slice stretch of a shadow image. pixelMetric fixes the small icon size and the menu panel
 * width. The shadow is loaded once in the constructor; if loading fails, the base style draws the
 * frame.
 */
#include "Shell/CCustomStyle.h"

#include "CommonFun/ScreenScaling.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

// Item background, hover fill, separator line, enabled and disabled text, and submenu arrow
// colours used by drawMenuItem. blendColors mixes the first two for the panel behind a checked
// icon.
const QColor CCustomStyle::ItemBackground(244, 244, 244);
const QColor CCustomStyle::ItemSelected(230, 230, 230);
const QColor CCustomStyle::SeparatorColor(223, 223, 223);
const QColor CCustomStyle::ItemText(85, 85, 85);
const QColor CCustomStyle::DisabledText(153, 153, 153);
const QColor CCustomStyle::ArrowColor(156, 156, 156);

namespace {

// Computed through scaleValue on every call rather than cached.
int itemFrame() { return scaleValue(2); }
int itemHMargin() { return scaleValue(3); }
int itemVMargin() { return scaleValue(8); }
int rightBorder() { return scaleValue(15); }
int minCheckColumn() { return scaleValue(20); }

} // namespace

CCustomStyle::CCustomStyle(QStyle *base)
    : QProxyStyle(base)
{
    m_shadow.load(QStringLiteral("Resources/Images/Common/box-shadow.png"));
}

QFont CCustomStyle::styleFont()
{
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPixelSize(scaleValue(12));
    return font;
}

// percent is the weight of a, and each term is truncated separately. For example, 244 and 230 at
// 50 give 122 + 115 = 237. Alpha is taken from a.
QColor CCustomStyle::blendColors(const QColor &a, const QColor &b, int percent)
{
    QColor result = a;
    result.setRed(a.red() * percent / 100 + b.red() * (100 - percent) / 100);
    result.setGreen(a.green() * percent / 100 + b.green() * (100 - percent) / 100);
    result.setBlue(a.blue() * percent / 100 + b.blue() * (100 - percent) / 100);
    return result;
}

int CCustomStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // These two values are raw pixels and are not passed through scaleValue.
    if (metric == PM_SmallIconSize)
        return 12;
    if (metric == PM_MenuPanelWidth)
        return 6;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void CCustomStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    // The font is set before delegating, so controls drawn by the base style also use it.
    painter->setFont(styleFont());
    if (element == CE_MenuItem) {
        drawMenuItem(option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CCustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element != PE_FrameMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->setFont(styleFont());
    painter->save();
    // Only a widget named CustomMenu, and only with a loaded shadow, gets the shadow pixmap drawn
    // from the frame's top-left corner; every other menu keeps the base style's frame.
    if (!m_shadow.isNull() && widget && widget->objectName() == QLatin1String("CustomMenu")) {
        painter->drawPixmap(option->rect.topLeft(),
                            shadowPixmap(option->rect.width(), option->rect.height(), m_shadow));
        painter->restore();
        return;
    }
    painter->restore();
    painter->setFont(styleFont());
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPixmap CCustomStyle::shadowPixmap(int width, int height, const QPixmap &shadow)
{
    // The result is at least 1x1 and starts fully transparent, so a null shadow or a non-positive
    // size still returns a usable pixmap.
    QPixmap result(qMax(1, width), qMax(1, height));
    result.fill(QColor(255, 255, 255, 0));
    if (shadow.isNull() || width <= 0 || height <= 0)
        return result;

    const int W = scaleValue(width);
    const int H = scaleValue(height);
    const int w = scaleValue(shadow.width());
    const int h = scaleValue(shadow.height());
    const int X = W - w;
    const int Y = H - h;
    // The shadow is only rescaled when scaling changes its size.
    const QPixmap image = (w == shadow.width() && h == shadow.height())
                              ? shadow
                              : shadow.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Inclusive pixel ranges of source and target, as columns (x) and rows (y).
    struct Range { int from; int to; };
    // Nine-slice: rows and columns 0–9 and 19–end are corners and edges copied at their own size,
    // while 10–18 is stretched to fill. With a 40x40 shadow and a 200x100 target at scale 1, X =
    // 160, so source columns 10–18 stretch over 10–178 and 19–39 map to 179–199.
    const Range srcCols[3] = {{0, 9}, {10, 18}, {19, w - 1}};
    const Range srcRows[3] = {{0, 9}, {10, 18}, {19, h - 1}};
    const Range dstCols[3] = {{0, 9}, {10, X + 18}, {X + 19, W - 1}};
    const Range dstRows[3] = {{0, 9}, {10, Y + 18}, {Y + 19, H - 1}};

    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect source(QPoint(srcCols[col].from, srcRows[row].from),
                               QPoint(srcCols[col].to, srcRows[row].to));
            const QRect target(QPoint(dstCols[col].from, dstRows[row].from),
                               QPoint(dstCols[col].to, dstRows[row].to));
            // Slices whose range comes out reversed are skipped. This happens when the target is
            // smaller than the image, for example when X + 18 < 10.
            if (source.isValid() && target.isValid())
                painter.drawPixmap(target, image, source);
        }
    }
    return result;
}

// Paints the item background, then a separator or, in order, the highlight, check box or icon,
// label, shortcut and submenu arrow. Painter state is saved on entry and restored on every path
// that draws.
void CCustomStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *menuItem = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!menuItem)
        return;

    painter->save();
    const QRect rect = menuItem->rect;
    painter->setPen(ItemBackground);
    painter->setBrush(ItemBackground);
    painter->drawRect(rect);
    painter->setFont(styleFont());

    const bool rtl = menuItem->direction == Qt::RightToLeft;

    if (menuItem->menuItemType == QStyleOptionMenuItem::Separator) {
        int textGap = 0;
        if (!menuItem->text.isEmpty()) {
            painter->setPen(menuItem->palette.color(QPalette::Text));
            painter->drawText(rect.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, menuItem->text);
            textGap = painter->fontMetrics().horizontalAdvance(menuItem->text) + scaleValue(5);
        }
        painter->setPen(SeparatorColor);
        const int y = rect.center().y();
        int left = rect.left() + 5;
        int right = rect.right() - 5;
        // In right-to-left layouts the text gap is taken off the right end of the line instead of
        // the left.
        if (rtl)
            right -= textGap;
        else
            left += textGap;
        painter->drawLine(left, y, right, y);
        painter->restore();
        return;
    }

    const bool enabled = menuItem->state & State_Enabled;
    // A disabled item is never highlighted, even when the menu marks it selected.
    const bool selected = (menuItem->state & State_Selected) && enabled;
    const bool checkable = menuItem->checkType != QStyleOptionMenuItem::NotCheckable;
    const bool checked = menuItem->checked;

    if (selected)
        painter->fillRect(rect, ItemSelected);

    int checkColumn;
    // Combo-box popups reserve a column only for an icon; other menus reserve at least
    // minCheckColumn.
    if (qobject_cast<const QComboBox *>(widget))
        checkColumn = menuItem->icon.isNull() ? 0 : menuItem->maxIconWidth;
    else
        checkColumn = qMax(menuItem->maxIconWidth, minCheckColumn());

    // A 14x14 indicator box 7 pixels in from the item's edge, mirrored by visualRect in
    // right-to-left layouts.
    QRect checkRect(rect.left() + 7, rect.center().y() - 6, 14, 14);
    checkRect = visualRect(menuItem->direction, rect, checkRect);

    // Only non-exclusive checkable items without an icon get a check box here; exclusive ones draw
    // no indicator in this branch.
    if (checkable && menuItem->icon.isNull() && menuItem->checkType != QStyleOptionMenuItem::Exclusive) {
        QStyleOptionButton box;
        box.QStyleOption::operator=(*menuItem);
        box.rect = checkRect;
        box.state = (menuItem->state & State_Enabled) | (checked ? State_On : State_Off);
        QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
    }

    if (!menuItem->icon.isNull()) {
        QIcon::Mode mode = !enabled ? QIcon::Disabled : (selected ? QIcon::Active : QIcon::Normal);
        const QSize iconSize = scaleWidgetSize(12, 12);
        const QPixmap pixmap = menuItem->icon.pixmap(iconSize, mode, checked ? QIcon::On : QIcon::Off);
        // A checked icon sits on a sunken panel, whose button colour is the 50/50 blend of
        // background and hover colours while the item is selected.
        if (checkable && checked) {
            QStyleOptionButton panel;
            panel.QStyleOption::operator=(*menuItem);
            panel.rect = checkRect;
            panel.state = State_Sunken | (menuItem->state & State_Enabled);
            if (selected)
                panel.palette.setColor(QPalette::Button, blendColors(ItemBackground, ItemSelected, 50));
            QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &panel, painter, widget);
        }
        // Dividing by the device pixel ratio gives the pixmap's logical size, so it centres
        // correctly on high-DPI screens.
        QRect pixRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatio());
        pixRect.moveCenter(checkRect.center());
        painter->drawPixmap(pixRect.topLeft(), pixmap);
    }

    painter->setPen(enabled ? ItemText : DisabledText);
    // With checkColumn 20, frame 2 and margin 3 at scale 1, the text starts 27 pixels from the
    // item's left edge.
    const int textLeft = rect.left() + checkColumn + itemFrame() + itemHMargin() + 2;
    const int tabWidth = menuItem->tabWidth;
    QRect textRect(textLeft, rect.top() + itemVMargin(),
                   rect.right() - rightBorder() - tabWidth - textLeft + 1, rect.height() - 2 * itemVMargin());
    const QRect visualText = visualRect(menuItem->direction, rect, textRect);

    QString text = menuItem->text;
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    if (!proxy()->styleHint(SH_UnderlineShortcut, menuItem, widget))
        flags |= Qt::TextHideMnemonic;

    QFont font = styleFont();
    if (menuItem->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(font);

    // Text after the first tab is the shortcut, drawn right-aligned in a tabWidth-wide column that
    // ends rightBorder short of the item's right edge.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QString shortcut = text.mid(tab + 1);
        text = text.left(tab);
        QRect tabRect(rect.right() - rightBorder() - tabWidth + 1, textRect.top(), tabWidth, textRect.height());
        tabRect = visualRect(menuItem->direction, rect, tabRect);
        // Etched disabled text: a light copy offset by one pixel is drawn first, then the normal
        // text on top.
        if (!enabled && !selected && proxy()->styleHint(SH_EtchDisabledText, menuItem, widget)) {
            painter->save();
            painter->setPen(menuItem->palette.light().color());
            painter->drawText(tabRect.adjusted(1, 1, 1, 1), flags | Qt::AlignRight, shortcut);
            painter->restore();
        }
        painter->drawText(tabRect, flags | Qt::AlignRight, shortcut);
    }
    if (!enabled && !selected && proxy()->styleHint(SH_EtchDisabledText, menuItem, widget)) {
        painter->save();
        painter->setPen(menuItem->palette.light().color());
        painter->drawText(visualText.adjusted(1, 1, 1, 1), flags | Qt::AlignLeft, text);
        painter->restore();
    }
    painter->drawText(visualText, flags | Qt::AlignLeft, text);

    if (menuItem->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // For a 30-pixel item the arrow square is 13 pixels, 2 pixels in from the right edge and 8
        // pixels down from the top.
        const int side = (rect.height() - 4) / 2;
        QRect arrowRect(rect.right() - 2 - side + 1, rect.top() + (rect.height() - side) / 2, side, side);
        arrowRect = visualRect(menuItem->direction, rect, arrowRect);
        QStyleOptionMenuItem arrow = *menuItem;
        arrow.rect = arrowRect;
        arrow.state = enabled ? State_Enabled : State_None;
        arrow.palette.setColor(QPalette::ButtonText, ArrowColor);
        QProxyStyle::drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    painter->restore();
}
