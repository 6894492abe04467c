/*
 * Builds the common skeleton of the frameless pop-ups: the background frame, the title strip, its
 * small title buttons and their images. Each caller adds the title bar to its own inner column.
 */
#include "Shell/PopupForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace PopupForm {

Frame frame(QWidget *window, const QString &outerName, const QString &innerName)
{
    Frame f;
    f.outer = new QVBoxLayout(window);
    f.outer->setObjectName(outerName);
    f.outer->setSpacing(0);
    f.outer->setContentsMargins(0, 0, 0, 0);
    // The fixed object name lets each form style its background as QWidget#backWidget.
    f.back = new QWidget(window);
    f.back->setObjectName(QStringLiteral("backWidget"));
    f.outer->addWidget(f.back);
    f.inner = new QVBoxLayout(f.back);
    f.inner->setObjectName(innerName);
    return f;
}

QHBoxLayout *titleBar(QWidget *parent, const QString &layoutName)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleWidget"));
    bar->setFixedHeight(35);
    auto *row = new QHBoxLayout(bar);
    row->setObjectName(layoutName);
    row->setContentsMargins(10, 0, 10, 0);
    return row;
}

QPushButton *addTitleButton(QHBoxLayout *titleRow, const QString &name)
{
    // The button's parent is the widget that owns the row. The row must therefore already sit on a
    // widget, as titleBar() returns it.
    auto *button = new QPushButton(titleRow->parentWidget());
    button->setObjectName(name);
    button->setFixedSize(12, 12);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(button);
    return button;
}

void setButtonImage(QPushButton *button, const QString &imageName)
{
    // The selector uses the button's object name, so that name must be set before this call. The
    // image is a relative file path, not a resource path.
    button->setStyleSheet(QStringLiteral("QPushButton#%1{border-image: url(Resources/Images/MainWindow/%2.png)}")
                              .arg(button->objectName(), imageName));
}

} // namespace PopupForm
