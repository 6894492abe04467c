/*
 * Keeps placeholder text grey in line and text edits. One event filter on the application watches
 * every widget, and after a polish, palette change or style change of an edit it writes
 * placeholderColour() back into that widget's palette.
 */
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class PlaceholderFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // These three events are the points where a style sheet or style can have rewritten the
        // palette; every other event passes straight through.
        if (type != QEvent::Polish && type != QEvent::PaletteChange && type != QEvent::StyleChange)
            return false;
        // Only line edits, rich text edits and plain text edits are touched; any other widget is
        // left alone.
        if (!qobject_cast<QLineEdit *>(watched) && !qobject_cast<QTextEdit *>(watched)
            && !qobject_cast<QPlainTextEdit *>(watched))
            return false;
        // A style sheet's polish sets the palette anew: the placeholder colour is put back each time.
        auto *widget = static_cast<QWidget *>(watched);
        QPalette palette = widget->palette();
        // Comparing first keeps the filter from looping. setPalette raises a PaletteChange of its
        // own, and on that second pass both colours already match, so nothing is set again.
        if (palette.color(QPalette::Active, QPalette::PlaceholderText) != placeholderColour()
            || palette.color(QPalette::Inactive, QPalette::PlaceholderText) != placeholderColour()) {
            palette.setColor(QPalette::All, QPalette::PlaceholderText, placeholderColour());
            widget->setPalette(palette);
        }
        // Returning false lets the widget go on to handle the event itself.
        return false;
    }
};

} // namespace

QColor placeholderColour()
{
    return QColor(0xa0, 0xa0, 0xa0);
}

void installPlaceholderColour()
{
    // The static pointer turns every later call into a no-op. Without an application object the
    // call returns with the pointer still null, so it can be made again once the application
    // exists.
    static PlaceholderFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new PlaceholderFilter(qApp);
    qApp->installEventFilter(filter);
}
