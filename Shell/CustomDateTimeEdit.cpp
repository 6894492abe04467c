/*
 * Makes a click in the date-time editor select a whole field. A filter on its line edit sees each
 * left press and, 50 ms later, selects the span that sectionAt gives for the cursor position.
 */
#include "Shell/CustomDateTimeEdit.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

CustomDateTimeEdit::CustomDateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

// Each span also takes the positions just before and just after it. Cursor 6, inside the month,
// gives (5, 2); cursor 4, right after the year, gives (0, 4). Negative positions and positions
// past 19 give (0, 0).
QPair<int, int> CustomDateTimeEdit::sectionAt(int p)
{
    if (p < 0)
        return {0, 0};
    if (p <= 4)
        return {0, 4};
    if (p <= 7)
        return {5, 2};
    if (p <= 10)
        return {8, 2};
    if (p <= 13)
        return {11, 2};
    if (p <= 16)
        return {14, 2};
    if (p <= 19)
        return {17, 2};
    return {0, 0};
}

void CustomDateTimeEdit::slot_selectText()
{
    const QPair<int, int> section = sectionAt(lineEdit()->cursorPosition());
    lineEdit()->setSelection(section.first, section.second);
}

void CustomDateTimeEdit::clearSelection()
{
    lineEdit()->setSelection(0, 0);
}

bool CustomDateTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The editor places the cursor after this press; the section is selected once it has.
        QTimer::singleShot(50, this, &CustomDateTimeEdit::slot_selectText);
    }
    return QDateTimeEdit::eventFilter(watched, event);
}
