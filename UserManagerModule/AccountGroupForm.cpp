/*
 * Builds the widget tree of an account's panel. The 25-pixel title row holds a 12×12 flat button
 * and a plain-text label, pushed left by an expanding spacer. Below it sits a 2-pixel row holding
 * a sunken horizontal line. Last comes an empty container that the panel fills with its group
 * blocks. Sizes are set once here; the owning widget restyles and scales them afterwards.
 */
#include "UserManagerModule/AccountGroupForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

void Ui_AccountGroupWidget::setupUi(QWidget *form)
{
    // The default name is set only when the caller gave none, so a name chosen by the caller, and
    // any style selector using it, is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("AccountGroupWidget"));
    // Only a starting size: the outer layout and the fixed row heights decide the real one.
    form->resize(400, 120);

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(10, 0, 10, 0);

    titleWidget = new QWidget(form);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    // Equal minimum and maximum fix the title row at 25 pixels whatever room the layout offers.
    titleWidget->setMinimumHeight(25);
    titleWidget->setMaximumHeight(25);
    horizontalLayout = new QHBoxLayout(titleWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(5);
    horizontalLayout->setContentsMargins(10, 0, 0, 0);
    BtnExpend = new QPushButton(titleWidget);
    BtnExpend->setObjectName(QStringLiteral("BtnExpend"));
    BtnExpend->setMinimumSize(12, 12);
    BtnExpend->setMaximumSize(12, 12);
    BtnExpend->setFlat(true);
    BtnExpend->setCursor(Qt::PointingHandCursor);
    horizontalLayout->addWidget(BtnExpend);
    lblAccount = new QLabel(titleWidget);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    // Account names come from the service: never read as rich text.
    lblAccount->setTextFormat(Qt::PlainText);
    horizontalLayout->addWidget(lblAccount);
    horizontalLayout->addItem(new QSpacerItem(357, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(titleWidget);

    lineWidget = new QWidget(form);
    lineWidget->setObjectName(QStringLiteral("lineWidget"));
    lineWidget->setMinimumHeight(2);
    lineWidget->setMaximumHeight(2);
    horizontalLayout_2 = new QHBoxLayout(lineWidget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    // The left margin 27 is the title row's 10 plus the 12-pixel button plus 5 spacing, so the
    // line starts under the account name.
    horizontalLayout_2->setContentsMargins(27, 0, 15, 1);
    line = new QFrame(lineWidget);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    horizontalLayout_2->addWidget(line);
    verticalLayout->addWidget(lineWidget);

    accountGroup = new QWidget(form);
    accountGroup->setObjectName(QStringLiteral("accountGroup"));
    // A fixed vertical policy makes the container as tall as its blocks need instead of sharing
    // spare height.
    accountGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout->addWidget(accountGroup);

    retranslateUi(form);
}

// The form has no translatable text, so this sets nothing.
void Ui_AccountGroupWidget::retranslateUi(QWidget *) {}
