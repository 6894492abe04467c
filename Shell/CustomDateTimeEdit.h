#ifndef CUSTOMDATETIMEEDIT_H
#define CUSTOMDATETIMEEDIT_H

#include <QDateTimeEdit>
#include <QPair>

// A date-time editor in the layout "yyyy-MM-dd HH:mm:ss" that selects the whole year, month, day,
// hour, minute or second under a mouse click.
class CustomDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit CustomDateTimeEdit(QWidget *parent = nullptr);

    // The selection (start, length) for a cursor position in "yyyy-MM-dd HH:mm:ss"; (0, 0) selects nothing.
    static QPair<int, int> sectionAt(int cursorPosition);

public slots:
    void slot_selectText();
    void clearSelection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // CUSTOMDATETIMEEDIT_H
