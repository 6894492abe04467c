/*
 * Converts pixel values designed for 96 DPI into screen pixels through one cached factor.
 * scaleFactor maps the logical DPI to a fixed step, and every scaling helper calls ensureFactor
 * first, so the step is computed lazily. scaleValue truncates, scaleWidgetSize rounds, and
 * scaleStyleSheet rewrites px and pt values in a sheet. scaleWidget walks a widget tree and
 * applies these helpers to layouts, size limits and style sheets. resetScaleFactor clears the
 * cache so the next call computes the factor again.
 */
#include "CommonFun/ScreenScaling.h"

#include "Platform/Platform.h"

#include <QCoreApplication>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <cmath>

namespace {

// Computed at the first use, which must come after the application object exists: before that
// no screen is known and the factor would be wrong for the whole run.
double g_factor = 1.0;
bool g_computed = false;

// This is Qt's widget size maximum; a limit of this value means unbounded and is never multiplied.
constexpr int kWidgetSizeMax = 16777215;

void ensureFactor()
{
    if (!g_computed)
        scaleFactor();
}

} // namespace

int screenDpi()
{
    return Platform::logicalDpi();
}

int scaleFactor()
{
    const int dpi = screenDpi();
    const double r = dpi / 96.0;
    // Worked steps: 144 DPI gives 1.5 and so 1.5; 120 DPI gives 1.25 and so 1.2; 110 DPI gives
    // about 1.15 and so 1.0.
    if (r < 1.1999999999)
        g_factor = 1.0;
    else if (r < 1.4999999999)
        g_factor = 1.2;
    else if (r < 1.9999999999)
        g_factor = 1.5;
    else if (r < 2.4999999999)
        g_factor = 2.0;
    else if (r < 2.9999999999)
        g_factor = 2.5;
    else if (r < 3.4999999999)
        g_factor = 3.0;
    else if (r < 3.9999999999)
        g_factor = 3.5;
    else
        g_factor = 4.0;
    // Before the application object exists no screen is known: the answer is provisional and the
    // next use asks again, so that an early call does not fix the factor at 1.0 for the whole run.
    g_computed = QCoreApplication::instance() != nullptr;
    return dpi;
}

double currentScaleFactor()
{
    ensureFactor();
    return g_factor;
}

void resetScaleFactor()
{
    g_factor = 1.0;
    g_computed = false;
}

int scaleValue(int value)
{
    ensureFactor();
    if (g_factor == 1.0)
        return value;
    // Truncates toward zero: 7 at 1.5 gives 10 (10.5 is cut), whereas scaleWidgetSize rounds the
    // same value to 11.
    return static_cast<int>(value * g_factor);
}

double scaleReal(double value)
{
    ensureFactor();
    if (g_factor == 1.0)
        return value;
    return value * g_factor;
}

QSize scaleSize(int width, int height)
{
    return QSize(scaleValue(width), scaleValue(height));
}

QSize scaleWidgetSize(int width, int height)
{
    ensureFactor();
    if (g_factor == 1.0)
        return QSize(width, height);
    // Limits at the maximum pass through unchanged, so at 1.5 a maximum size of (16777215, 40)
    // becomes (16777215, 60).
    const double w = width < kWidgetSizeMax ? width * g_factor : width;
    const double h = height < kWidgetSizeMax ? height * g_factor : height;
    return QSize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

QMargins scaleRect(const QMargins &margins)
{
    return QMargins(scaleValue(margins.left()), scaleValue(margins.top()),
                    scaleValue(margins.right()), scaleValue(margins.bottom()));
}

QString scaleStyleSheet(const QString &styleSheet)
{
    ensureFactor();
    if (g_factor == 1.0 || styleSheet.isEmpty()
        || !styleSheet.contains(QLatin1String("px"), Qt::CaseInsensitive))
        return styleSheet;

    QString result;
    result.reserve(styleSheet.size() + 16);
    // token gathers digits and any following p; the next character decides whether the token is
    // written out scaled or copied back as it was.
    QString token;
    // Inside url(...) nothing is scaled: a resource such as "icon_16px.png" is a file name.
    bool inUrl = false;

    for (int i = 0; i < styleSheet.size(); ++i) {
        const QChar c = styleSheet.at(i);
        if (inUrl) {
            result.append(c);
            if (c == QLatin1Char(')'))
                inUrl = false;
            continue;
        }
        // A parenthesis directly after "url", with no pending token, switches to copying verbatim
        // until the next ")".
        if (c == QLatin1Char('(') && token.isEmpty()
            && result.endsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
            result.append(c);
            inUrl = true;
            continue;
        }
        if (c.isDigit()) {
            token.append(c);
            continue;
        }
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('p') && !token.isEmpty() && token.at(0).isDigit()) {
            token.append(c);
            continue;
        }
        // A unit is recognised only when the token is digits ending in p, so "10px" at 1.5 becomes
        // "15px".
        const bool unitCandidate = token.size() > 1 && token.at(0).isDigit()
                                   && token.endsWith(QLatin1Char('p'));
        if (unitCandidate && lower == QLatin1Char('x')) {
            const int n = token.left(token.size() - 1).toInt();
            result.append(QString::number(scaleValue(n))).append(QLatin1String("px"));
        } else if (unitCandidate && lower == QLatin1Char('t')) {
            const int n = token.left(token.size() - 1).toInt();
            // Points are converted to pixels after scaling: at 1.5, "9pt" scales to 13, and 13 * 4
            // / 3 gives 17px by integer division.
            result.append(QString::number(scaleValue(n) * 4 / 3)).append(QLatin1String("px"));
        } else {
            // Not a unit: the pending characters and this one are copied unchanged, so digits in
            // colours such as "#999999" are kept.
            token.append(c);
            result.append(token);
        }
        token.clear();
    }
    // A number at the very end of the sheet has no following character and is written out
    // unscaled.
    if (!token.isEmpty())
        result.append(token);
    return result;
}

void scaleWidget(QWidget *widget)
{
    ensureFactor();
    if (g_factor == 1.0 || !widget)
        return;

    if (QLayout *layout = widget->layout()) {
        layout->setContentsMargins(scaleRect(layout->contentsMargins()));
        layout->setSpacing(scaleValue(layout->spacing()));
    }
    const QSize minSize = widget->minimumSize();
    const QSize maxSize = widget->maximumSize();
    widget->setMinimumSize(scaleWidgetSize(minSize.width(), minSize.height()));
    widget->setMaximumSize(scaleWidgetSize(maxSize.width(), maxSize.height()));
    const QString sheet = widget->styleSheet();
    if (!sheet.isEmpty())
        widget->setStyleSheet(scaleStyleSheet(sheet));

    const QObjectList children = widget->children();
    for (QObject *child : children) {
        const QString name = child->objectName();
        // The walk descends only into named child widgets; unnamed children and Qt's internal
        // "qt_" children keep their sizes.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (child->isWidgetType())
            scaleWidget(static_cast<QWidget *>(child));
    }
}

QPixmap scaledPixmap(const QString &path, const QSize &logicalSize)
{
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(scaleWidgetSize(logicalSize.width(), logicalSize.height()), Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
}
