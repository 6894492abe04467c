/*
 * Builds a group block's widget tree under the given form and sets its placeholder texts. The tree
 * is a title row, a separator, the member list and a pager, stacked with no spacing between them.
 * Every widget and layout is created with a parent, so the form owns and deletes them, and the
 * struct only keeps pointers for the code that fills and wires them. setupUi must run before
 * retranslateUi, which writes into labels that setupUi creates.
 */
#include "UserManagerModule/UserGroupForm.h"

#include "UserManagerModule/CUserGroupListView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

void Ui_UserGrouptWidget::setupUi(QWidget *form)
{
    // A name the caller already gave the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("UserGrouptWidget"));
    form->resize(393, 194);

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    // The side margins of 10 apply to all four rows, and zero spacing lets their fixed heights add
    // up exactly.
    verticalLayout->setContentsMargins(10, 0, 10, 0);

    itemTitle = new QWidget(form);
    itemTitle->setObjectName(QStringLiteral("itemTitle"));
    // Equal minimum and maximum fix the title row at 20 px, the same height as its labels.
    itemTitle->setMinimumHeight(20);
    itemTitle->setMaximumHeight(20);
    horizontalLayout = new QHBoxLayout(itemTitle);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(5);
    horizontalLayout->setContentsMargins(5, 0, 0, 0);
    btnExpand = new QPushButton(itemTitle);
    btnExpand->setObjectName(QStringLiteral("btnExpand"));
    btnExpand->setFlat(true);
    // The open/close button is a fixed 12 by 12 square and, being flat, draws no frame of its own.
    btnExpand->setMinimumSize(12, 12);
    btnExpand->setMaximumSize(12, 12);
    btnExpand->setCursor(Qt::PointingHandCursor);
    horizontalLayout->addWidget(btnExpand);
    lbGroupName = new QLabel(itemTitle);
    lbGroupName->setObjectName(QStringLiteral("lbGroupName"));
    lbGroupName->setMinimumHeight(20);
    lbGroupName->setMaximumHeight(20);
    // Group names come from the service: never read as rich text.
    lbGroupName->setTextFormat(Qt::PlainText);
    horizontalLayout->addWidget(lbGroupName);
    lbGroupId = new QLabel(itemTitle);
    lbGroupId->setObjectName(QStringLiteral("lbGroupId"));
    lbGroupId->setMinimumHeight(20);
    lbGroupId->setMaximumHeight(20);
    // The id label is plain text for the same reason as the name label.
    lbGroupId->setTextFormat(Qt::PlainText);
    horizontalLayout->addWidget(lbGroupId);
    // The expanding spacer pushes the button and both labels to the left end of the title row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(itemTitle);

    lineWidget = new QWidget(form);
    lineWidget->setObjectName(QStringLiteral("lineWidget"));
    lineWidget->setMinimumHeight(2);
    lineWidget->setMaximumHeight(2);
    horizontalLayout_2 = new QHBoxLayout(lineWidget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    // The 1 px line sits in a 2 px row, with its left end indented by 27 and one blank pixel left
    // under it.
    horizontalLayout_2->setContentsMargins(27, 0, 0, 1);
    line = new QFrame(lineWidget);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(1);
    horizontalLayout_2->addWidget(line);
    verticalLayout->addWidget(lineWidget);

    listView = new CUserGroupListView(form);
    listView->setObjectName(QStringLiteral("listView"));
    // The member list is the only row without a fixed height, so it takes whatever height the form
    // has left after the other rows' 20 + 2 + 30.
    verticalLayout->addWidget(listView);

    pageWidget = new QWidget(form);
    pageWidget->setObjectName(QStringLiteral("pageWidget"));
    pageWidget->setMinimumHeight(30);
    pageWidget->setMaximumHeight(30);
    horizontalLayout_5 = new QHBoxLayout(pageWidget);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(10);
    // The right margin of 5 keeps the page buttons off the block's right edge.
    horizontalLayout_5->setContentsMargins(0, 0, 5, 0);

    widget_2 = new QWidget(pageWidget);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setMinimumHeight(30);
    widget_2->setMaximumHeight(30);
    horizontalLayout_3 = new QHBoxLayout(widget_2);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    lblTotalCnt = new QLabel(widget_2);
    lblTotalCnt->setObjectName(QStringLiteral("lblTotalCnt"));
    // This label gets no text in setupUi or retranslateUi.
    lblTotalCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(lblTotalCnt);
    lbTotalNum = new QLabel(widget_2);
    lbTotalNum->setObjectName(QStringLiteral("lbTotalNum"));
    horizontalLayout_3->addWidget(lbTotalNum);
    horizontalLayout_5->addWidget(widget_2);

    // This spacer splits the pager: the count stays at the left, and the page label and buttons go
    // to the right.
    horizontalLayout_5->addItem(new QSpacerItem(433, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    widget_3 = new QWidget(pageWidget);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    horizontalLayout_4 = new QHBoxLayout(widget_3);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(6);
    horizontalLayout_4->setContentsMargins(0, 0, 1, 0);
    lbPageInfo = new QLabel(widget_3);
    lbPageInfo->setObjectName(QStringLiteral("lbPageInfo"));
    lbPageInfo->setMinimumHeight(30);
    lbPageInfo->setMaximumHeight(30);
    horizontalLayout_4->addWidget(lbPageInfo);
    previousPageBtn = new QPushButton(widget_3);
    previousPageBtn->setObjectName(QStringLiteral("previousPageBtn"));
    previousPageBtn->setFlat(true);
    // Both page buttons are fixed at 56 by 30, the height of the pager row.
    previousPageBtn->setMinimumSize(56, 30);
    previousPageBtn->setMaximumSize(56, 30);
    previousPageBtn->setCursor(Qt::PointingHandCursor);
    horizontalLayout_4->addWidget(previousPageBtn);
    nextPageBtn = new QPushButton(widget_3);
    nextPageBtn->setObjectName(QStringLiteral("nextPageBtn"));
    nextPageBtn->setFlat(true);
    nextPageBtn->setMinimumSize(56, 30);
    nextPageBtn->setMaximumSize(56, 30);
    nextPageBtn->setCursor(Qt::PointingHandCursor);
    horizontalLayout_4->addWidget(nextPageBtn);
    horizontalLayout_5->addWidget(widget_3);

    verticalLayout->addWidget(pageWidget);
    retranslateUi(form);
}

void Ui_UserGrouptWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QObject::tr("ApplicationCenterListGrouptNew"));
    // Sample values only; the count and the page text shown to the user are written over them.
    lbTotalNum->setText(QObject::tr("80"));
    lbPageInfo->setText(QObject::tr("1/8"));
}
