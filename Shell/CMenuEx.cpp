/*
 * Gives every CMenuEx its own ScrollingMenuStyle and a scaled style sheet, caps its width at 300
 * pixels and keeps a right-button release from triggering an item. The style answers the scroller
 * height and the mouse-tracking and scrolling hints itself and forwards every other metric and
 * hint to one QCommonStyle, made on first use and shared by all menus. applyMenuStyle installs a
 * new style before the old one is released, and the destructor releases the last one.
 */
#include "Shell/CMenuEx.h"

#include "CommonFun/ScreenScaling.h"

#include <QCommonStyle>
#include <QCoreApplication>
#include <QPointer>
#include <QMouseEvent>

namespace {

// The common style that answers every metric and hint the scrolling style does not set itself; it
// belongs to the application object so that it goes away with it.
QCommonStyle &commonStyle()
{
    // QPointer turns null when the common style is deleted, so the next call makes a new one
    // instead of returning a dangling reference.
    static QPointer<QCommonStyle> style;
    if (!style) {
        style = new QCommonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return *style;
}

} // namespace

ScrollingMenuStyle::ScrollingMenuStyle()
    : QProxyStyle(static_cast<QStyle *>(nullptr))
{
}

int ScrollingMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Fifteen pixels is the height of each scroll arrow area shown when the menu is taller than
    // the space it gets.
    if (metric == PM_MenuScrollerHeight)
        return 15;
    return commonStyle().pixelMetric(metric, option, widget);
}

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    if (hint == SH_Menu_MouseTracking || hint == SH_Menu_Scrollable)
        return 1;
    return commonStyle().styleHint(hint, option, widget, returnData);
}

CMenuEx::CMenuEx(QWidget *parent)
    : QMenu(parent)
{
    setMaximumWidth(300);
    applyMenuStyle();
}

CMenuEx::CMenuEx(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    setMaximumWidth(300);
    applyMenuStyle();
}

CMenuEx::~CMenuEx()
{
    if (m_style) {
        m_style->deleteLater();
        m_style = nullptr;
    }
}

QString CMenuEx::menuStyleSheet()
{
    return QStringLiteral(
        "QMenu{max-width:300px;border-radius:2px;background-color:#ffffff;border: 1px solid #eaeaea;"
        "padding-left:5px;padding-top:5px;font-size:12px;color:#333333;}"
        "QMenu::item:selected{background:#eaeaea;color:#333333;}"
        "QMenu::item:disabled{color:#c8c8c8;}"
        "QMenu::item{color:#333333;height:24px; padding-left:20px;padding-right:20px;}");
}

void CMenuEx::applyMenuStyle()
{
    ScrollingMenuStyle *old = m_style;
    m_style = new ScrollingMenuStyle;
    // The new style is installed before the old one is scheduled for deletion, so the menu never
    // refers to a deleted style.
    setStyle(m_style);
    if (old)
        old->deleteLater();
    setStyleSheet(scaleStyleSheet(menuStyleSheet()));
}

void CMenuEx::mouseReleaseEvent(QMouseEvent *event)
{
    // Returning before the base class means that releasing the right button over an item does not
    // trigger it.
    if (event->button() == Qt::RightButton)
        return;
    QMenu::mouseReleaseEvent(event);
}
