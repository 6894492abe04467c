#ifndef CCUSTOMSTYLE_H
#define CCUSTOMSTYLE_H

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QProxyStyle>

class QStyleOptionMenuItem;

// A menu style that paints menu items itself (grey flat items, separators, check boxes, icons and
// sub-menu arrows), keeps small icons at 12 pixels, and can frame a menu named "CustomMenu" with a
// drop-shadow image.
class CCustomStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit CCustomStyle(QStyle *base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    // a with each colour channel replaced by a * percent / 100 + b * (100 - percent) / 100.
    static QColor blendColors(const QColor &a, const QColor &b, int percent);
    // The shadow image stretched in nine slices onto a pixmap of the given size.
    static QPixmap shadowPixmap(int width, int height, const QPixmap &shadow);

    bool hasShadow() const { return !m_shadow.isNull(); }
    static QFont styleFont();

    static const QColor ItemBackground;
    static const QColor ItemSelected;
    static const QColor SeparatorColor;
    static const QColor ItemText;
    static const QColor DisabledText;
    static const QColor ArrowColor;

private:
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;

    QPixmap m_shadow;
};

#endif // CCUSTOMSTYLE_H
