/*
 * Builds the patient page's widget tree in code. setupUi creates every widget and layout under the
 * given page, stores each one in a public member of the form and gives it an object name for style
 * sheets. It then calls retranslateUi for the pager captions and picks the first page shown in
 * each stacked widget. Helpers in the anonymous namespace name an object, make column and row
 * layouts with set margins and spacing, and make spacers, pager buttons and caption/value rows.
 * Each widget is parented to the widget that holds it, so Qt's parent chain owns the whole tree.
 */
#include "UserManagerModule/UserManagerModuleForm.h"

#include "CommonFun/CommonFun.h"
#include "ReportManagerModule/CAnalysisListView.h"
#include "Shell/SearchLineEdit.h"
#include "UserManagerModule/CUserGroupListView.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Returns its argument so that creating, naming and assigning fit in one expression; the template
// keeps the exact type, so named(new SearchLineEdit(...)) still yields a SearchLineEdit pointer.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Passing w to the QVBoxLayout constructor installs the layout on w. Margins run left, top, right,
// bottom, and spacing defaults to 0 instead of the style's default.
QVBoxLayout *column(QWidget *w, const char *name, int l, int t, int r, int b, int spacing = 0)
{
    auto *layout = named(new QVBoxLayout(w), name);
    layout->setContentsMargins(l, t, r, b);
    layout->setSpacing(spacing);
    return layout;
}

// Horizontal twin of column: the layout is installed on w, margins run left, top, right, bottom,
// and spacing defaults to 0.
QHBoxLayout *row(QWidget *w, const char *name, int l, int t, int r, int b, int spacing = 0)
{
    auto *layout = named(new QHBoxLayout(w), name);
    layout->setContentsMargins(l, t, r, b);
    layout->setSpacing(spacing);
    return layout;
}

// The height of 20 with a Minimum vertical policy keeps the spacer from adding height; width is
// only the preferred width. With the default Expanding policy, two equal spacers share spare room
// evenly and centre what lies between them.
QSpacerItem *hSpace(int width, QSizePolicy::Policy policy = QSizePolicy::Expanding)
{
    return new QSpacerItem(width, 20, policy, QSizePolicy::Minimum);
}

// Square 40x40 flat button with a hand cursor, used for each arrow and page number of the analysis
// pager.
QPushButton *pagerButton(QWidget *parent, const char *name)
{
    auto *b = named(new QPushButton(parent), name);
    b->setFixedSize(40, 40);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// One caption/value pair of the detail pane, 30 high; the value is shown as plain text.
void detailRow(QWidget *parent, QVBoxLayout *into, const char *rowName, QLabel *&caption, const char *captionName,
               QLabel *&value, const char *valueName)
{
    auto *w = named(new QWidget(parent), rowName);
    w->setFixedHeight(30);
    // The layout name comes from the row name, so "accountRow" gets "accountRow_layout" and every
    // row's layout has its own object name. The temporary QByteArray lives until the end of this
    // full expression, which includes setObjectName.
    QHBoxLayout *r = row(w, (QByteArray(rowName) + "_layout").constData(), 10, 0, 0, 0, 5);
    // caption and value are reference parameters, so this assignment sets the caller's member
    // pointer directly; after the call, for example, AccountName and lblAccountName point into the
    // new row.
    caption = named(new QLabel(w), captionName);
    caption->setMinimumHeight(16);
    caption->setMaximumHeight(30);
    value = named(new QLabel(w), valueName);
    value->setMinimumHeight(16);
    value->setMaximumHeight(30);
    value->setTextFormat(Qt::PlainText);
    r->addWidget(caption);
    // Stretch 1 gives the value label all width the caption does not need.
    r->addWidget(value, 1);
    into->addWidget(w);
}

// Returns a new 12-point QFont for each call; both empty-state tip labels use it.
QFont tipFont()
{
    QFont font;
    font.setFamily(QStringLiteral("Agency FB"));
    font.setPointSize(12);
    return font;
}

} // namespace

// Builds the whole tree top-down. Each stacked widget gets its pages in a fixed order, and the
// current pages are chosen only at the end, once every page exists.
void UserManagerModuleForm::setupUi(QWidget *page)
{
    // Keeps any object name the page already has; the default name is set only when the name is
    // empty.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("UserManagerModule"));
    // Only the starting size; once shown, the layouts decide the geometry.
    page->resize(1523, 729);
    QVBoxLayout *pageColumn = column(page, "verticalLayout_9", 0, 0, 0, 0);
    backWidget = named(new QWidget(page), "backWidget");
    // Without WA_StyledBackground a plain QWidget does not paint a style-sheet background; the
    // same attribute is set on each styled panel below.
    backWidget->setAttribute(Qt::WA_StyledBackground, true);
    pageColumn->addWidget(backWidget);
    QVBoxLayout *backColumn = column(backWidget, "verticalLayout_4", 0, 0, 0, 0);
    separaterLable = named(new QLabel(backWidget), "separaterLable");
    // One pixel high, so the label draws as a thin rule under the page top.
    separaterLable->setFixedHeight(1);
    backColumn->addWidget(separaterLable);
    auto *widget_8 = named(new QWidget(backWidget), "widget_8");
    // Stretch 1 gives widget_8 all the height left below the separator.
    backColumn->addWidget(widget_8, 1);
    // Holds the fixed-width left column and the stretching right column, 5 pixels apart, with
    // 10-pixel margins except at the top.
    QHBoxLayout *mainRow = row(widget_8, "horizontalLayout_6", 10, 0, 10, 10, 5);

    // Left column.
    leftWidget = named(new QWidget(widget_8), "leftWidget");
    // The left column is fixed at 240 wide. userGroupWidget, patientStackedWidget and the list
    // page are each held to 240 as well, so nothing inside can widen it.
    leftWidget->setFixedWidth(240);
    QVBoxLayout *leftColumn = column(leftWidget, "verticalLayout_12", 0, 10, 0, 0);
    userGroupWidget = named(new QWidget(leftWidget), "userGroupWidget");
    userGroupWidget->setAttribute(Qt::WA_StyledBackground, true);
    userGroupWidget->setMaximumWidth(240);
    leftColumn->addWidget(userGroupWidget);
    QVBoxLayout *groupColumn = column(userGroupWidget, "verticalLayout_2", 1, 0, 1, 0);
    widget_10 = named(new QWidget(userGroupWidget), "widget_10");
    widget_10->setFixedHeight(50);
    QHBoxLayout *searchRow = row(widget_10, "horizontalLayout_14", 5, 0, 5, 0, 6);
    lineEdit = named(new SearchLineEdit(widget_10), "lineEdit");
    // Worked fit: 240 minus groupColumn's 1+1 margins leaves 238, minus searchRow's 5+5 margins
    // leaves 228. The row takes 188 + 6 + 10 (spacer) + 6 + 16 (btnAdd) = 226.
    lineEdit->setFixedSize(188, 30);
    searchRow->addWidget(lineEdit);
    searchRow->addItem(hSpace(10));
    btnAdd = named(new QPushButton(widget_10), "btnAdd");
    btnAdd->setFixedSize(16, 16);
    btnAdd->setCursor(Qt::PointingHandCursor);
    searchRow->addWidget(btnAdd);
    groupColumn->addWidget(widget_10);

    // Pages are added in this order: list page (index 0), search page (1), empty-state page (2).
    // Stretch 1 gives it the height below the search row.
    patientStackedWidget = named(new QStackedWidget(userGroupWidget), "patientStackedWidget");
    patientStackedWidget->setMaximumWidth(240);
    groupColumn->addWidget(patientStackedWidget, 1);

    // Created without a parent; addWidget on the stacked widget below takes it over. The same
    // holds for the other pages.
    listPatientAndGroupPage = named(new QWidget, "listPatientAndGroupPage");
    listPatientAndGroupPage->setFixedWidth(240);
    QVBoxLayout *listColumn = column(listPatientAndGroupPage, "verticalLayout", 0, 0, 0, 0);
    listScrollArea = named(new QScrollArea(listPatientAndGroupPage), "listScrollArea");
    listScrollArea->setFrameShape(QFrame::NoFrame);
    // With the horizontal bar off and widgetResizable on, the inner widget is always made as wide
    // as the viewport, so its content must fit 240 pixels.
    listScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    listScrollArea->setWidgetResizable(true);
    // Gets no layout in this method, so the area starts empty.
    listScrollAreaWidget = named(new QWidget, "listScrollAreaWidget");
    listScrollArea->setWidget(listScrollAreaWidget);
    listColumn->addWidget(listScrollArea);
    patientStackedWidget->addWidget(listPatientAndGroupPage);

    searchListPage = named(new QWidget, "searchListPage");
    QVBoxLayout *searchColumn = column(searchListPage, "verticalLayout_5", 0, 0, 0, 0);
    // The result list takes all height above the 40-pixel search pager.
    searchListView = named(new CUserGroupListView(searchListPage), "searchListView");
    searchColumn->addWidget(searchListView, 1);
    searchPageWidget = named(new QWidget(searchListPage), "searchPageWidget");
    searchPageWidget->setAttribute(Qt::WA_StyledBackground, true);
    searchPageWidget->setFixedHeight(40);
    QHBoxLayout *searchPager = row(searchPageWidget, "horizontalLayout_searchPage", 10, 0, 10, 0, 4);
    label_4 = named(new QLabel(searchPageWidget), "label_4");
    label_4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_4->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lbSearchTotalNum = named(new QLabel(searchPageWidget), "lbSearchTotalNum");
    searchPager->addWidget(label_4);
    searchPager->addWidget(lbSearchTotalNum);
    // Expanding spacer that pushes the page info and the two page buttons to the right edge of the
    // search pager.
    searchPager->addItem(hSpace(433));
    lbSearchPageInfo = named(new QLabel(searchPageWidget), "lbSearchPageInfo");
    searchPager->addWidget(lbSearchPageInfo);
    previousSearchPageBtn = named(new QPushButton(searchPageWidget), "previousSearchPageBtn");
    nextSearchPageBtn = named(new QPushButton(searchPageWidget), "nextSearchPageBtn");
    // Both search pager buttons get the same width of 66, flat look and hand cursor, and are added
    // in order: previous, then next.
    for (QPushButton *b : {previousSearchPageBtn, nextSearchPageBtn}) {
        b->setFixedWidth(66);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        searchPager->addWidget(b);
    }
    searchColumn->addWidget(searchPageWidget);
    patientStackedWidget->addWidget(searchListPage);

    noPatientPage = named(new QWidget, "noPatientPage");
    noPatientPage->setAttribute(Qt::WA_StyledBackground, true);
    QVBoxLayout *noPatientColumn = column(noPatientPage, "verticalLayout_6", 0, 0, 0, 0);
    // Built without a parent and nested into noPatientColumn below. Its 150-pixel top margin moves
    // the picture down, and the stretch added after it keeps the block at the top rather than
    // spread out.
    auto *noPatientInner = new QVBoxLayout;
    noPatientInner->setObjectName(QStringLiteral("verticalLayout_7"));
    noPatientInner->setContentsMargins(0, 150, 0, 0);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setObjectName(QStringLiteral("horizontalLayout_noPatient"));
    // Equal 33-pixel expanding spacers on both sides centre noPatientLab in its row.
    pictureRow->addItem(hSpace(33));
    noPatientLab = named(new QLabel(noPatientPage), "noPatientLab");
    noPatientLab->setMaximumSize(1000, 1000);
    noPatientLab->setAlignment(Qt::AlignCenter);
    pictureRow->addWidget(noPatientLab);
    pictureRow->addItem(hSpace(33));
    noPatientInner->addLayout(pictureRow);
    noPatientTipLab = named(new QLabel(noPatientPage), "noPatientTipLab");
    noPatientTipLab->setFont(tipFont());
    noPatientTipLab->setAlignment(Qt::AlignCenter);
    noPatientInner->addWidget(noPatientTipLab);
    auto *refreshRow = new QHBoxLayout;
    refreshRow->setObjectName(QStringLiteral("horizontalLayout_refresh"));
    // The 30-pixel top margin separates the refresh button from the tip text; the two 72-pixel
    // spacers centre it.
    refreshRow->setContentsMargins(0, 30, 0, 0);
    refreshRow->addItem(hSpace(72));
    refreshButton = named(new QPushButton(noPatientPage), "refreshButton");
    refreshButton->setMinimumWidth(40);
    refreshButton->setFlat(true);
    refreshButton->setCursor(Qt::PointingHandCursor);
    refreshRow->addWidget(refreshButton);
    refreshRow->addItem(hSpace(72));
    noPatientInner->addLayout(refreshRow);
    noPatientColumn->addLayout(noPatientInner);
    noPatientColumn->addStretch(1);
    patientStackedWidget->addWidget(noPatientPage);
    // Added first, so the left column sits left of the right column added at the end with stretch
    // 1.
    mainRow->addWidget(leftWidget);

    // Right column.
    sleepListWidget = named(new QWidget(widget_8), "sleepListWidget");
    // Mouse tracking delivers move events to this widget even with no button pressed.
    sleepListWidget->setMouseTracking(true);
    QVBoxLayout *rightColumn = column(sleepListWidget, "verticalLayout_3", 5, 10, 0, 0);
    widget_7 = named(new QWidget(sleepListWidget), "widget_7");
    widget_7->setFixedHeight(110);
    QVBoxLayout *detailColumn = column(widget_7, "verticalLayout_8", 1, 1, 1, 22);
    titleWidget = named(new QWidget(widget_7), "titleWidget");
    titleWidget->setAttribute(Qt::WA_StyledBackground, true);
    titleWidget->setFixedHeight(100);
    QHBoxLayout *detailRowLayout = row(titleWidget, "horizontalLayout_detail", 0, 0, 0, 0);
    titleWidget_1 = named(new QWidget(titleWidget), "titleWidget_1");
    titleWidget_2 = named(new QWidget(titleWidget), "titleWidget_2");
    titleWidget_3 = named(new QWidget(titleWidget), "titleWidget_3");
    titleWidget_4 = named(new QWidget(titleWidget), "titleWidget_4");
    // Minimum widths of 200, 200, 200 and 600 mean the detail band needs at least 1200 pixels.
    // Only titleWidget_4 gets stretch 1 below, so all extra width goes to the remarks area.
    titleWidget_1->setMinimumWidth(200);
    titleWidget_2->setMinimumWidth(200);
    titleWidget_3->setMinimumWidth(200);
    titleWidget_4->setMinimumWidth(600);
    for (QWidget *w : {titleWidget_1, titleWidget_2, titleWidget_3, titleWidget_4})
        w->setAttribute(Qt::WA_StyledBackground, true);
    // Top and bottom margins of 5 around three 30-high rows give 5 + 90 + 5 = 100, the fixed
    // height of titleWidget.
    QVBoxLayout *c1 = column(titleWidget_1, "verticalLayout_t1", 0, 5, 0, 5);
    detailRow(titleWidget_1, c1, "accountRow", AccountName, "AccountName", lblAccountName, "lblAccountName");
    detailRow(titleWidget_1, c1, "visitNumRow", visitNum, "visitNum", lbVisitNum, "lbVisitNum");
    detailRow(titleWidget_1, c1, "nameRow", name, "name", lbPatientName, "lbPatientName");
    QVBoxLayout *c2 = column(titleWidget_2, "verticalLayout_t2", 0, 5, 0, 5);
    detailRow(titleWidget_2, c2, "birthdayRow", birthday, "birthday", lbBirthday, "lbBirthday");
    detailRow(titleWidget_2, c2, "weightRow", weight, "weight", lbWeight, "lbWeight");
    detailRow(titleWidget_2, c2, "heightRow", height, "height", lbHeight, "lbHeight");
    QVBoxLayout *c3 = column(titleWidget_3, "verticalLayout_t3", 0, 5, 0, 5);
    detailRow(titleWidget_3, c3, "professionRow", profession, "profession", lbProfession, "lbProfession");
    detailRow(titleWidget_3, c3, "phoneRow", phone, "phone", lbPhone, "lbPhone");
    // Column 3 has only two rows; the stretch keeps them at the top, in line with the first two
    // rows of the other columns.
    c3->addStretch(1);
    QHBoxLayout *remarkRow = row(titleWidget_4, "horizontalLayout_t4", 10, 10, 10, 5, 5);
    auto *remarkCaption = new QVBoxLayout;
    remarkCaption->setObjectName(QStringLiteral("verticalLayout_t4"));
    medicalHis = named(new QLabel(titleWidget_4), "medicalHis");
    // The remark caption is capped at 60 wide, and the stretch under it keeps it at the top beside
    // the text box.
    medicalHis->setMaximumWidth(60);
    remarkCaption->addWidget(medicalHis);
    remarkCaption->addStretch(1);
    remarkRow->addLayout(remarkCaption);
    textEdit = named(new QTextEdit(titleWidget_4), "textEdit");
    // Read-only and plain text only, so the box displays the remarks but cannot be edited and does
    // not take rich text.
    textEdit->setReadOnly(true);
    textEdit->setAcceptRichText(false);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    remarkRow->addWidget(textEdit, 1);
    detailRowLayout->addWidget(titleWidget_1);
    detailRowLayout->addWidget(titleWidget_2);
    detailRowLayout->addWidget(titleWidget_3);
    detailRowLayout->addWidget(titleWidget_4, 1);
    detailColumn->addWidget(titleWidget);
    rightColumn->addWidget(widget_7);

    // Pages go in this order: dataPage (index 0), then noDataPage (1).
    dataStackedWidget = named(new QStackedWidget(sleepListWidget), "dataStackedWidget");
    dataPage = named(new QWidget, "dataPage");
    QVBoxLayout *dataColumn = column(dataPage, "verticalLayout_10", 0, 0, 0, 0);
    listView = named(new CAnalysisListView(dataPage), "listView");
    dataColumn->addWidget(listView, 1);
    pageWidget = named(new QWidget(dataPage), "pageWidget");
    pageWidget->setAttribute(Qt::WA_StyledBackground, true);
    pageWidget->setFixedHeight(40);
    // Made directly instead of through row, so its spacing stays the style's default. Equal
    // 217-pixel expanding spacers at both ends centre the pager controls.
    auto *pager = named(new QHBoxLayout(pageWidget), "horizontalLayout_page");
    pager->setContentsMargins(0, 0, 0, 0);
    pager->addItem(hSpace(217));
    lbPageTitle = named(new QLabel(pageWidget), "lbPageTitle");
    totalCountLab = named(new QLabel(pageWidget), "totalCountLab");
    pager->addWidget(lbPageTitle);
    pager->addWidget(totalCountLab);
    previousPageBtn = pagerButton(pageWidget, "previousPageBtn");
    pager->addWidget(previousPageBtn);
    auto *numbers = new QHBoxLayout;
    numbers->setObjectName(QStringLiteral("horizontalLayout_numbers"));
    numbers->setContentsMargins(10, 0, 10, 0);
    firstPageBtn = pagerButton(pageWidget, "firstPageBtn");
    secondPageBtn = pagerButton(pageWidget, "secondPageBtn");
    thirdPageBrn = pagerButton(pageWidget, "thirdPageBrn");
    // Same 40x40 size as the page buttons, so the ellipsis lines up in the row of numbers.
    pageDotsLab = named(new QLabel(pageWidget), "pageDotsLab");
    pageDotsLab->setFixedSize(40, 40);
    pageDotsLab->setAlignment(Qt::AlignCenter);
    fourthPageBtn = pagerButton(pageWidget, "fourthPageBtn");
    lastPageBtn = pagerButton(pageWidget, "lastPageBtn");
    numbers->addWidget(firstPageBtn);
    numbers->addWidget(secondPageBtn);
    numbers->addWidget(thirdPageBrn);
    numbers->addWidget(pageDotsLab);
    numbers->addWidget(fourthPageBtn);
    numbers->addWidget(lastPageBtn);
    pager->addLayout(numbers);
    nextPageBtn = pagerButton(pageWidget, "nextPageBtn");
    pager->addWidget(nextPageBtn);
    auto *skip = new QHBoxLayout;
    skip->setObjectName(QStringLiteral("horizontalLayout_skip"));
    skip->setContentsMargins(15, 0, 5, 0);
    // Fixed 40x26 input next to a 50-wide flat button, kept together in the skip layout with a
    // 15-pixel left margin.
    skipLineEdit = named(new QLineEdit(pageWidget), "skipLineEdit");
    skipLineEdit->setFixedSize(40, 26);
    skipBtn = named(new QPushButton(pageWidget), "skipBtn");
    skipBtn->setFixedWidth(50);
    skipBtn->setFlat(true);
    skipBtn->setCursor(Qt::PointingHandCursor);
    skip->addWidget(skipLineEdit);
    skip->addWidget(skipBtn);
    pager->addLayout(skip);
    pager->addItem(hSpace(217));
    dataColumn->addWidget(pageWidget);
    dataStackedWidget->addWidget(dataPage);

    noDataPage = named(new QWidget, "noDataPage");
    noDataPage->setAttribute(Qt::WA_StyledBackground, true);
    // The 165-pixel top margin places the no-data picture and tip lower on the page; the stretch
    // at the end keeps them together.
    QVBoxLayout *noDataColumn = column(noDataPage, "verticalLayout_11", 0, 165, 0, 0);
    auto *noDataRow = new QHBoxLayout;
    noDataRow->setObjectName(QStringLiteral("horizontalLayout_noData"));
    noDataRow->addItem(hSpace(356));
    noDataLab = named(new QLabel(noDataPage), "noDataLab");
    noDataLab->setAlignment(Qt::AlignCenter);
    noDataRow->addWidget(noDataLab);
    noDataRow->addItem(hSpace(356));
    noDataColumn->addLayout(noDataRow);
    noDataTipLab = named(new QLabel(noDataPage), "noDataTipLab");
    noDataTipLab->setFont(tipFont());
    noDataTipLab->setAlignment(Qt::AlignCenter);
    noDataColumn->addWidget(noDataTipLab);
    noDataColumn->addStretch(1);
    dataStackedWidget->addWidget(noDataPage);
    rightColumn->addWidget(dataStackedWidget, 1);
    mainRow->addWidget(sleepListWidget, 1);

    // Must come after every widget exists, because retranslateUi dereferences members that start
    // as null.
    retranslateUi(page);
    // The starting pages: search results on the left and the data list on the right.
    patientStackedWidget->setCurrentWidget(searchListPage);
    dataStackedWidget->setCurrentWidget(dataPage);
}

void UserManagerModuleForm::retranslateUi(QWidget *page)
{
    // The texts are translated in the QObject context, so translation files must carry them under
    // that context.
    page->setWindowTitle(QObject::tr("userManager"));
    label_4->setText(CommonFun::caption(QObject::tr("searchTotal")));
    lbSearchTotalNum->setText(QStringLiteral("80"));
    lbSearchPageInfo->setText(QStringLiteral("1/8"));
    previousSearchPageBtn->setText(QObject::tr("previousPage"));
    nextSearchPageBtn->setText(QObject::tr("nextPage"));
    // Arrows and page digits are set as literal, untranslated texts; lastPageBtn gets no text
    // here.
    previousPageBtn->setText(QStringLiteral("<"));
    firstPageBtn->setText(QStringLiteral("1"));
    secondPageBtn->setText(QStringLiteral("2"));
    thirdPageBrn->setText(QStringLiteral("3"));
    pageDotsLab->setText(QStringLiteral("..."));
    fourthPageBtn->setText(QStringLiteral("4"));
    nextPageBtn->setText(QStringLiteral(">"));
}
