/*
 * Builds the recording page's widget tree under a caller-supplied page widget: an action bar, a
 * one-pixel separator, a title row, and a two-column area. The left column is a stack holding a
 * recorder tree, a search result list and a no-recorder page. The right column is a stack holding
 * the recording list with its paging bar, and a page with two labels. The small helpers in the
 * anonymous namespace give every widget and layout an object name and shared sizing. setupUi fills
 * every pointer member, then calls retranslateUi and selects page 0 of both stacks, so
 * retranslateUi must never run before setupUi.
 */
#include "DataManagerModule/DataManagerModuleForm.h"

#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/CEcgListView.h"
#include "Shell/SearchLineEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Creates a child widget owned by parent through Qt's parent-child deletion. The name goes through
// fromLatin1, so only ASCII names keep their spelling.
QWidget *namedWidget(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Passing owner to the layout constructor installs the layout on that widget at once, so each
// owner can receive only one layout this way. The margins run left, top, right, bottom; for
// example, the title row gets 22 left, 18 top, 0 right and 10 bottom.
template <class Layout>
Layout *namedLayout(const char *name, QWidget *owner, int spacing, int left, int top, int right, int bottom)
{
    auto *layout = new Layout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

// A flat action button of fixed height 30 whose width still follows its text. NoFocus keeps it out
// of the tab chain, so clicking it leaves keyboard focus where it was.
QPushButton *actionButton(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setFixedHeight(30);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A square 40 by 40 paging button, the same size as the dots label set below, so every item in the
// paging row lines up.
QPushButton *pageButton(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Must run once, before any member pointer or retranslateUi is used; until then every member is
// nullptr.
void DataManagerModuleForm::setupUi(QWidget *pageWidgetOwner)
{
    QWidget *top = pageWidgetOwner;
    // A name the caller already gave the page is kept; only an empty name gets the default.
    if (top->objectName().isEmpty())
        top->setObjectName(QStringLiteral("DataManagerModule"));
    // This is only the starting size; after it, the installed layouts govern the page's geometry.
    top->resize(918, 619);
    // Zero spacing and margins let backWidget fill the page edge to edge.
    verticalLayout_5 = namedLayout<QVBoxLayout>("verticalLayout_5", top, 0, 0, 0, 0, 0);

    backWidget = namedWidget("backWidget", top);
    auto *verticalLayout_4 = namedLayout<QVBoxLayout>("verticalLayout_4", backWidget, 0, 0, 0, 0, 0);

    // Action bar
    operateWidget = namedWidget("operateWidget", backWidget);
    operateWidget->setFixedHeight(50);
    // Without this attribute, a style sheet background is not painted on a plain QWidget.
    operateWidget->setAttribute(Qt::WA_StyledBackground);
    auto *horizontalLayout_4 = namedLayout<QHBoxLayout>("horizontalLayout_4", operateWidget, 6, 9, 0, 9, 0);
    deviceWidget = namedWidget("deviceWidget", operateWidget);
    // The 42 pixel spacing separates the five device action buttons; the order of the loop below
    // sets their left-to-right order.
    auto *horizontalLayout = namedLayout<QHBoxLayout>("horizontalLayout", deviceWidget, 42, 0, 0, 0, 0);
    extractBtn = actionButton("extractBtn", deviceWidget);
    uploadBtn = actionButton("uploadBtn", deviceWidget);
    combineBtn = actionButton("combineBtn", deviceWidget);
    initBtn = actionButton("initBtn", deviceWidget);
    delBtn = actionButton("delBtn", deviceWidget);
    for (QPushButton *b : {extractBtn, uploadBtn, combineBtn, initBtn, delBtn})
        horizontalLayout->addWidget(b);
    horizontalLayout_4->addWidget(deviceWidget);
    // The search box may shrink below 290 by 30 but never grow past it, and its Fixed vertical
    // policy keeps its height.
    lineEdit = new SearchLineEdit(operateWidget);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMaximumSize(290, 30);
    lineEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_4->addWidget(lineEdit);
    addLocalNN = actionButton("addLocalNN", operateWidget);
    uploadzip = actionButton("uploadzip", operateWidget);
    horizontalLayout_4->addWidget(addLocalNN);
    horizontalLayout_4->addWidget(uploadzip);
    // This expanding spacer takes all spare width, so the search box and buttons stay packed to
    // the left.
    horizontalLayout_4->addItem(new QSpacerItem(273, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addWidget(operateWidget);

    // A label with no text, fixed one pixel high, drawn as a divider line by the style sheet.
    separaterLable = namedLabel("separaterLable", backWidget);
    separaterLable->setFixedHeight(1);
    verticalLayout_4->addWidget(separaterLable);

    titleWidget = namedWidget("titleWidget", backWidget);
    titleWidget->setFixedHeight(48);
    auto *horizontalLayout_5 = namedLayout<QHBoxLayout>("horizontalLayout_5", titleWidget, 0, 22, 18, 0, 10);
    // A flat button, not a label, fixed at 20 high; its text is set outside this form.
    deviceTitleLable = new QPushButton(titleWidget);
    deviceTitleLable->setObjectName(QStringLiteral("deviceTitleLable"));
    deviceTitleLable->setFlat(true);
    deviceTitleLable->setFixedHeight(20);
    deviceTitleLable->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_5->addWidget(deviceTitleLable);
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addWidget(titleWidget);

    // Two columns: recorders and recordings
    widget_8 = namedWidget("widget_8", backWidget);
    // Spacing 14 separates the two columns; the margins give 20 on the left, right and bottom and
    // none on top.
    auto *horizontalLayout_6 = namedLayout<QHBoxLayout>("horizontalLayout_6", widget_8, 14, 20, 0, 20, 20);

    // The order of the addWidget calls fixes the indices: 0 is the device tree, 1 the search list,
    // 2 the no-recorder page. Any code that calls setCurrentIndex depends on that order.
    deviceStackedWidget = new QStackedWidget(widget_8);
    deviceStackedWidget->setObjectName(QStringLiteral("deviceStackedWidget"));
    deviceStackedWidget->setFixedWidth(160);
    deviceTreePage = namedWidget("deviceTreePage", deviceStackedWidget);
    auto *verticalLayout_6 = namedLayout<QVBoxLayout>("verticalLayout_6", deviceTreePage, 0, 0, 0, 0, 0);
    deviceTreeView = new CDeviceTreeView(deviceTreePage);
    deviceTreeView->setObjectName(QStringLiteral("deviceTreeView"));
    // Zero indentation lets child rows start at the same left edge as their group rows.
    deviceTreeView->setIndentation(0);
    verticalLayout_6->addWidget(deviceTreeView);
    deviceStackedWidget->addWidget(deviceTreePage);

    searchListPage = namedWidget("searchListPage", deviceStackedWidget);
    auto *searchLayout = namedLayout<QVBoxLayout>("verticalLayout_7", searchListPage, 0, 0, 0, 0, 0);
    searchListScrollArea = new QScrollArea(searchListPage);
    searchListScrollArea->setObjectName(QStringLiteral("searchListScrollArea"));
    // With widgetResizable, the contents widget follows the scroll area's width instead of keeping
    // its own size hint.
    searchListScrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = namedWidget("scrollAreaWidgetContents", searchListScrollArea);
    searchListScrollArea->setWidget(scrollAreaWidgetContents);
    searchLayout->addWidget(searchListScrollArea);
    deviceStackedWidget->addWidget(searchListPage);

    noDevicePage = namedWidget("noDevicePage", deviceStackedWidget);
    // The 154 top margin places the icon and tip lower on the page; the stretch added after them
    // keeps both near the top instead of centred.
    auto *noDeviceLayout = namedLayout<QVBoxLayout>("verticalLayout_2", noDevicePage, 6, 0, 154, 0, 0);
    noDeviceLab = namedLabel("noDeviceLab", noDevicePage);
    noDeviceLab->setFixedSize(34, 40);
    noDeviceLab->setAlignment(Qt::AlignCenter);
    noDeviceLayout->addWidget(noDeviceLab, 0, Qt::AlignHCenter);
    noDevideTipLab = namedLabel("noDevideTipLab", noDevicePage);
    noDevideTipLab->setAlignment(Qt::AlignCenter);
    noDeviceLayout->addWidget(noDevideTipLab);
    noDeviceLayout->addStretch(1);
    deviceStackedWidget->addWidget(noDevicePage);
    horizontalLayout_6->addWidget(deviceStackedWidget);

    // A minimum width of 100 keeps the list column from collapsing next to the fixed 160-wide
    // recorder column.
    widget_9 = namedWidget("widget_9", widget_8);
    widget_9->setMinimumWidth(100);
    auto *verticalLayout_3 = namedLayout<QVBoxLayout>("verticalLayout_3", widget_9, 0, 0, 0, 0, 0);
    // Data stack indices: 0 is the list with its paging bar, 1 is page_4.
    dataStackedWidget = new QStackedWidget(widget_9);
    dataStackedWidget->setObjectName(QStringLiteral("dataStackedWidget"));
    ecglistviewpage = namedWidget("ecglistviewpage", dataStackedWidget);
    auto *verticalLayout = namedLayout<QVBoxLayout>("verticalLayout", ecglistviewpage, 0, 0, 0, 0, 0);
    ecgListView = new CEcgListView(ecglistviewpage);
    ecgListView->setObjectName(QStringLiteral("ecgListView"));
    verticalLayout->addWidget(ecgListView);

    // Paging bar
    pageWidget = namedWidget("pageWidget", ecglistviewpage);
    pageWidget->setFixedHeight(40);
    pageWidget->setAttribute(Qt::WA_StyledBackground);
    auto *horizontalLayout_7 = namedLayout<QHBoxLayout>("horizontalLayout_7", pageWidget, 10, 0, 0, 0, 0);
    // This expanding spacer and its twin at the end share the spare width equally, which centres
    // the paging controls.
    horizontalLayout_7->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    page = namedLabel("page", pageWidget);
    pageNoLab = namedLabel("pageNoLab", pageWidget);
    horizontalLayout_7->addWidget(page);
    horizontalLayout_7->addWidget(pageNoLab);
    previousPageBtn = pageButton("previousPageBtn", pageWidget);
    horizontalLayout_7->addWidget(previousPageBtn);
    widget_5 = namedWidget("widget_5", pageWidget);
    // Left to right: first, second and third page buttons, the dots label, the fourth page button,
    // then the last page button.
    auto *pagesLayout = namedLayout<QHBoxLayout>("horizontalLayout_8", widget_5, 10, 10, 0, 10, 0);
    firstPageBtn = pageButton("firstPageBtn", widget_5);
    secondPageBtn = pageButton("secondPageBtn", widget_5);
    thirdPageBrn = pageButton("thirdPageBrn", widget_5);
    pageDotsLab = namedLabel("pageDotsLab", widget_5);
    pageDotsLab->setFixedSize(40, 40);
    pageDotsLab->setAlignment(Qt::AlignCenter);
    fourthPageBtn = pageButton("fourthPageBtn", widget_5);
    lastPageBtn = pageButton("lastPageBtn", widget_5);
    pagesLayout->addWidget(firstPageBtn);
    pagesLayout->addWidget(secondPageBtn);
    pagesLayout->addWidget(thirdPageBrn);
    pagesLayout->addWidget(pageDotsLab);
    pagesLayout->addWidget(fourthPageBtn);
    pagesLayout->addWidget(lastPageBtn);
    horizontalLayout_7->addWidget(widget_5);
    nextPageBtn = pageButton("nextPageBtn", pageWidget);
    horizontalLayout_7->addWidget(nextPageBtn);
    widget_6 = namedWidget("widget_6", pageWidget);
    // A 40 by 26 page-number box, a 50-wide go button, then a Fixed 40-wide spacer that keeps a
    // gap before the closing spacer.
    auto *skipLayout = namedLayout<QHBoxLayout>("horizontalLayout_9", widget_6, 10, 15, 0, 5, 0);
    skipLineEdit = new QLineEdit(widget_6);
    skipLineEdit->setObjectName(QStringLiteral("skipLineEdit"));
    skipLineEdit->setFixedSize(40, 26);
    skipBtn = new QPushButton(widget_6);
    skipBtn->setObjectName(QStringLiteral("skipBtn"));
    skipBtn->setFlat(true);
    skipBtn->setFixedWidth(50);
    skipBtn->setCursor(Qt::PointingHandCursor);
    skipBtn->setFocusPolicy(Qt::NoFocus);
    skipLayout->addWidget(skipLineEdit);
    skipLayout->addWidget(skipBtn);
    skipLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout_7->addWidget(widget_6);
    horizontalLayout_7->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(pageWidget);
    dataStackedWidget->addWidget(ecglistviewpage);

    page_4 = namedWidget("page_4", dataStackedWidget);
    auto *page4Layout = namedLayout<QVBoxLayout>("verticalLayout_8", page_4, 6, 0, 0, 0, 0);
    // Equal stretches above and below centre the two labels vertically on the page.
    page4Layout->addStretch(1);
    label_14 = namedLabel("label_14", page_4);
    label_15 = namedLabel("label_15", page_4);
    page4Layout->addWidget(label_14);
    page4Layout->addWidget(label_15);
    page4Layout->addStretch(1);
    dataStackedWidget->addWidget(page_4);
    verticalLayout_3->addWidget(dataStackedWidget);
    horizontalLayout_6->addWidget(widget_9);
    verticalLayout_4->addWidget(widget_8);

    verticalLayout_5->addWidget(backWidget);

    // Called only after every widget exists, because retranslateUi dereferences them.
    retranslateUi(top);
    deviceStackedWidget->setCurrentIndex(0);
    dataStackedWidget->setCurrentIndex(0);
}

// Sets only the window title and the texts of the listed widgets; it can run again to re-apply
// them. The title uses QObject's translation context, while every other text here uses the
// "DataManagerModule" context.
void DataManagerModuleForm::retranslateUi(QWidget *top)
{
    top->setWindowTitle(QObject::tr("dataManager"));
    uploadzip->setText(QCoreApplication::translate("DataManagerModule", "添加ZIP"));
    noDevideTipLab->setText(QCoreApplication::translate("DataManagerModule", "未连接到设备"));
    previousPageBtn->setText(QCoreApplication::translate("DataManagerModule", "<"));
    firstPageBtn->setText(QCoreApplication::translate("DataManagerModule", "1"));
    secondPageBtn->setText(QCoreApplication::translate("DataManagerModule", "2"));
    thirdPageBrn->setText(QCoreApplication::translate("DataManagerModule", "3"));
    pageDotsLab->setText(QCoreApplication::translate("DataManagerModule", "..."));
    fourthPageBtn->setText(QCoreApplication::translate("DataManagerModule", "4"));
    lastPageBtn->setText(QCoreApplication::translate("DataManagerModule", "8"));
    nextPageBtn->setText(QCoreApplication::translate("DataManagerModule", ">"));
}
