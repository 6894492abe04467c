#ifndef CMENUEX_H
#define CMENUEX_H

#include <QMenu>
#include <QProxyStyle>

// Menu style of every CMenuEx: scroll arrows 15 pixels high, mouse tracking and scrolling on;
// everything else comes from the common style.
class ScrollingMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ScrollingMenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// The client's pop-up menu: white and flat, at most 300 pixels wide, scrolling when it does not fit,
// and a right-button release triggers nothing.
class CMenuEx : public QMenu
{
    Q_OBJECT

public:
    explicit CMenuEx(QWidget *parent = nullptr);
    CMenuEx(const QString &title, QWidget *parent = nullptr);
    ~CMenuEx() override;

    void applyMenuStyle();
    // The menu style sheet before scaling.
    static QString menuStyleSheet();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ScrollingMenuStyle *m_style = nullptr;
};

#endif // CMENUEX_H
