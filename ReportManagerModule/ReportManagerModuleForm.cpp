/*
 * Builds the report page's widget tree in code, with no designer file. The `named` helper makes
 * each widget with its parent, so the parent owns it, and gives it the object name that the style
 * sheets and scaling look up. `toolButton` and `pageButton` add the shared button look on top of
 * that. `setupUi` must run before `retranslateUi`, because `retranslateUi` uses the page buttons;
 * `setupUi` calls it itself and ends with the data page shown.
 */
#include "ReportManagerModule/ReportManagerModuleForm.h"

#include "Shell/DateCalendar.h"
#include "Shell/SearchLineEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Creating the widget with its parent hands ownership to that parent, and the object name is taken
// from a Latin-1 literal.
template <typename T>
T *named(const char *name, QWidget *parent)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Every tool-bar button is flat, shows a hand cursor and never takes keyboard focus, so a click
// leaves focus where it was, for example in the search field.
QPushButton *toolButton(const char *name, QWidget *parent)
{
    auto *b = named<QPushButton>(name, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Paging buttons are fixed at 40×40. Only the numbered ones are checkable, so the current page can
// be shown as checked; previous and next are plain buttons.
QPushButton *pageButton(const char *name, QWidget *parent, bool checkable)
{
    auto *b = toolButton(name, parent);
    b->setFixedSize(40, 40);
    b->setCheckable(checkable);
    return b;
}

} // namespace

void Ui_ReportManagerModule::setupUi(QWidget *form)
{
    // A name the caller already gave the form is kept; the default is set only when there is none.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ReportManagerModule"));
    // Starting size before screen scaling; the layouts below decide how the space is shared.
    form->resize(1296, 729);

    // Zero margins and spacing on both outer layouts let backWidget and its bars fill the form
    // edge to edge.
    verticalLayout_5 = new QVBoxLayout(form);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    backWidget = named<QWidget>("backWidget", form);
    // Without WA_StyledBackground a plain QWidget does not paint a style-sheet background.
    backWidget->setAttribute(Qt::WA_StyledBackground);
    verticalLayout_5->addWidget(backWidget);
    verticalLayout_4 = new QVBoxLayout(backWidget);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);

    // ---- tool bar ----
    operateWidget = named<QWidget>("operateWidget", backWidget);
    operateWidget->setAttribute(Qt::WA_StyledBackground);
    operateWidget->setFixedHeight(50);
    horizontalLayout_4 = new QHBoxLayout(operateWidget);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    // The 80 px spacing separates the filter and button groups, and the expanding spacers at both
    // ends keep the whole row centred.
    horizontalLayout_4->setSpacing(80);
    horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_4->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    comboBox = named<QComboBox>("comboBox", operateWidget);
    comboBox->setFixedSize(160, 24);
    // The combo box is editable, so a value can be typed as well as picked.
    comboBox->setEditable(true);
    horizontalLayout_4->addWidget(comboBox);
    dateContentWidget = named<QWidget>("dateContentWidget", operateWidget);
    // The date container may grow from 180 to 200 px wide, and the calendar inside it from 24 to
    // 30 px high.
    dateContentWidget->setMinimumWidth(180);
    dateContentWidget->setMaximumWidth(200);
    auto *dateLayout = new QHBoxLayout(dateContentWidget);
    dateLayout->setObjectName(QStringLiteral("dateLayout"));
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateWidget = named<DateCalendar>("dateWidget", dateContentWidget);
    dateWidget->setMinimumHeight(24);
    dateWidget->setMaximumHeight(30);
    dateLayout->addWidget(dateWidget);
    horizontalLayout_4->addWidget(dateContentWidget);
    lineEdit = named<SearchLineEdit>("lineEdit", operateWidget);
    lineEdit->setFixedSize(200, 24);
    horizontalLayout_4->addWidget(lineEdit);
    widget_3 = named<QWidget>("widget_3", operateWidget);
    auto *buttons = new QHBoxLayout(widget_3);
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The download button comes first, followed by a 16×16 label and a text label for download
    // progress, then the upload and refresh buttons. They are spaced 60 px apart.
    buttons->setSpacing(60);
    buttons->setContentsMargins(0, 0, 0, 0);
    downloadBtn = toolButton("downloadBtn", widget_3);
    buttons->addWidget(downloadBtn);
    downloadMovieLab = named<QLabel>("downloadMovieLab", widget_3);
    downloadMovieLab->setFixedSize(16, 16);
    buttons->addWidget(downloadMovieLab);
    downladTextLab = named<QLabel>("downladTextLab", widget_3);
    buttons->addWidget(downladTextLab);
    uploadBtn = toolButton("uploadBtn", widget_3);
    buttons->addWidget(uploadBtn);
    freshBtn = toolButton("freshBtn", widget_3);
    freshBtn->setMinimumWidth(20);
    freshBtn->setMaximumWidth(80);
    buttons->addWidget(freshBtn);
    horizontalLayout_4->addWidget(widget_3);
    horizontalLayout_4->addSpacerItem(new QSpacerItem(24, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addWidget(operateWidget);

    separaterLable = named<QLabel>("separaterLable", backWidget);
    // A 1 px label serves as the line under the tool bar; its colour comes from the style sheet.
    separaterLable->setFixedHeight(1);
    verticalLayout_4->addWidget(separaterLable);

    // ---- list and fail pages ----
    widget_9 = named<QWidget>("widget_9", backWidget);
    widget_9->setMinimumWidth(100);
    auto *verticalLayout_3 = new QVBoxLayout(widget_9);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    // The 28 px top margin leaves a gap between the separator and the list or fail page.
    verticalLayout_3->setContentsMargins(10, 28, 10, 0);
    dataStackedWidget = named<QStackedWidget>("dataStackedWidget", widget_9);
    verticalLayout_3->addWidget(dataStackedWidget);
    verticalLayout_4->addWidget(widget_9);

    dataPage = named<QWidget>("dataPage", dataStackedWidget);
    auto *dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setObjectName(QStringLiteral("verticalLayout"));
    dataLayout->setSpacing(0);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    titleWidget = named<QWidget>("titleWidget", dataPage);
    titleWidget->setFixedHeight(50);
    // The title row's layout is only created here, at a fixed 50 px height; it gets no widgets in
    // this file.
    titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setObjectName(QStringLiteral("titleLayout"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(titleWidget);
    listWidget = named<QListWidget>("listWidget", dataPage);
    listWidget->setMouseTracking(true);
    listWidget->setFrameShape(QFrame::NoFrame);
    // The list never scrolls sideways; rows have to fit its width.
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dataLayout->addWidget(listWidget);
    noMatchLab = named<QLabel>("noMatchLab", dataPage);
    noMatchLab->setAlignment(Qt::AlignCenter);
    noMatchLab->setWordWrap(true);
    // The no-match label starts hidden. Its stretch of 1 lets it take the list's height when it is
    // shown.
    noMatchLab->hide();
    dataLayout->addWidget(noMatchLab, 1);

    // The paging bar is 40 px high. Two expanding 188 px spacers centre its contents: page text,
    // count, previous, the number buttons, next and the jump field.
    pageWidget = named<QWidget>("pageWidget", dataPage);
    pageWidget->setAttribute(Qt::WA_StyledBackground);
    pageWidget->setFixedHeight(40);
    auto *pageLayout = new QHBoxLayout(pageWidget);
    pageLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    pageLayout->setSpacing(10);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addSpacerItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    page = named<QLabel>("page", pageWidget);
    pageLayout->addWidget(page);
    totalCountLab = named<QLabel>("totalCountLab", pageWidget);
    pageLayout->addWidget(totalCountLab);
    previousPageBtn = pageButton("previousPageBtn", pageWidget, false);
    pageLayout->addWidget(previousPageBtn);
    widget_5 = named<QWidget>("widget_5", pageWidget);
    auto *numbers = new QHBoxLayout(widget_5);
    numbers->setObjectName(QStringLiteral("horizontalLayout_6"));
    numbers->setSpacing(10);
    numbers->setContentsMargins(10, 0, 10, 0);
    // The number buttons are 1, 2, 3, dots, 4 and last. `retranslateUi` gives texts to all but
    // lastPageBtn, so that button's text must be set elsewhere.
    firstPageBtn = pageButton("firstPageBtn", widget_5, true);
    numbers->addWidget(firstPageBtn);
    secondPageBtn = pageButton("secondPageBtn", widget_5, true);
    numbers->addWidget(secondPageBtn);
    thirdPageBrn = pageButton("thirdPageBrn", widget_5, true);
    numbers->addWidget(thirdPageBrn);
    pageDotsLab = named<QLabel>("pageDotsLab", widget_5);
    pageDotsLab->setAlignment(Qt::AlignCenter);
    numbers->addWidget(pageDotsLab);
    fourthPageBtn = pageButton("fourthPageBtn", widget_5, true);
    numbers->addWidget(fourthPageBtn);
    lastPageBtn = pageButton("lastPageBtn", widget_5, true);
    numbers->addWidget(lastPageBtn);
    pageLayout->addWidget(widget_5);
    nextPageBtn = pageButton("nextPageBtn", pageWidget, false);
    pageLayout->addWidget(nextPageBtn);
    widget_4 = named<QWidget>("widget_4", pageWidget);
    pageLayout->addWidget(widget_4);
    widget_6 = named<QWidget>("widget_6", pageWidget);
    auto *skip = new QHBoxLayout(widget_6);
    skip->setObjectName(QStringLiteral("horizontalLayout_7"));
    skip->setContentsMargins(15, 0, 5, 0);
    // Jump-to-page takes a 40×26 field for the page number and a 50 px button. The trailing spacer
    // keeps both at the left of their container.
    skipLineEdit = named<QLineEdit>("skipLineEdit", widget_6);
    skipLineEdit->setFixedSize(40, 26);
    skip->addWidget(skipLineEdit);
    skipBtn = toolButton("skipBtn", widget_6);
    skipBtn->setFixedWidth(50);
    skip->addWidget(skipBtn);
    skip->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pageLayout->addWidget(widget_6);
    pageLayout->addSpacerItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    dataLayout->addWidget(pageWidget);
    dataStackedWidget->addWidget(dataPage);

    failPage = named<QWidget>("failPage", dataStackedWidget);
    auto *failLayout = new QVBoxLayout(failPage);
    failLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    // The 114 px top margin and the closing stretch place the fail image and its text in the upper
    // part of the page.
    failLayout->setContentsMargins(0, 114, 0, 0);
    failLayout->setSpacing(10);
    failImg = named<QLabel>("failImg", failPage);
    failImg->setAlignment(Qt::AlignCenter);
    failLayout->addWidget(failImg);
    failText = named<QLabel>("failText", failPage);
    failText->setAlignment(Qt::AlignCenter);
    failLayout->addWidget(failText);
    failLayout->addStretch(1);
    dataStackedWidget->addWidget(failPage);

    // All widget pointers are set by this point, which `retranslateUi` needs.
    retranslateUi(form);
    dataStackedWidget->setCurrentWidget(dataPage);
}

void Ui_ReportManagerModule::retranslateUi(QWidget *form)
{
    // Only the window title goes through translation; the page-button texts are fixed symbols and
    // digits.
    form->setWindowTitle(QObject::tr("reportManager"));
    previousPageBtn->setText(QStringLiteral("<"));
    firstPageBtn->setText(QStringLiteral("1"));
    secondPageBtn->setText(QStringLiteral("2"));
    thirdPageBrn->setText(QStringLiteral("3"));
    pageDotsLab->setText(QStringLiteral("..."));
    fourthPageBtn->setText(QStringLiteral("4"));
    nextPageBtn->setText(QStringLiteral(">"));
}
