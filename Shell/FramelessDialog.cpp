/*
 * Gives dialogs a frameless window whose left-button presses and moves, after the normal QDialog
 * handling, feed FramelessDrag with the stored offset.
 */
#include "Shell/FramelessDialog.h"

#include "Shell/FramelessDrag.h"

#include <QMouseEvent>

FramelessDialog::FramelessDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
}

void FramelessDialog::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    FramelessDrag::press(this, event, m_dragOffset);
}

void FramelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    QDialog::mouseMoveEvent(event);
    FramelessDrag::move(this, event, m_dragOffset);
}
