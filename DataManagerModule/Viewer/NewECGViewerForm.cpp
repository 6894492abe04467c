/*
 * Builds the ECG viewer's widget tree in code. setupUi lays out the popup frame, a title bar with
 * three window buttons, and a stacked widget holding three pages: loading, the trace with its
 * controls, and failure. It then calls retranslateUi for the texts. The helpers in the anonymous
 * namespace create labels, blue buttons and radio buttons that carry the object names kStyle
 * selects on. setupUi must run before retranslateUi, because retranslateUi dereferences the
 * pointers setupUi fills.
 */
#include "DataManagerModule/Viewer/NewECGViewerForm.h"

#include "Shell/CustomDateTimeEdit.h"
#include "Shell/PopupForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

// Creates a bare label under `parent`. The object name is what the QLabel# selectors of kStyle
// match, so a renamed label loses its look.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The 24-pixel height matches the 24-pixel time area and date edit on the same bar. NoFocus means
// a click on the button leaves keyboard focus where it was.
QPushButton *blueButton(QWidget *parent, const char *name, int width)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(width, 24);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The fixed 75-pixel width gives the three mode buttons equal slots in the radio row.
QRadioButton *radio(QWidget *parent, const char *name)
{
    auto *r = new QRadioButton(parent);
    r->setObjectName(QLatin1String(name));
    r->setFixedWidth(75);
    r->setCheckable(true);
    return r;
}

// One style sheet for the whole viewer, set on the top widget so that it reaches every child. Each
// rule selects by object name, so the names given in setupUi and the helpers must match these
// selectors exactly.
const char *kStyle =
    "QWidget#titleWidget{background-color:#6dbcee;}"
    "QWidget#backWidget{background-color:#fafafa; border:1px solid #999999;}"
    "QWidget#operationWidget{background-color:#eeeeee;}"
    "QLabel#lblTitle{font: 14px 'Microsoft Yahei';color: #ffffff;}"
    "QPushButton#minBtn{border-image: url(Resources/Images/MainWindow/min.png)}"
    "QPushButton#closeBtn{border-image: url(Resources/Images/MainWindow/close.png)}"
    "QPushButton#maxOrNormalBtn{border-image: url(Resources/Images/MainWindow/max.png)}"
    "QPushButton#btnSkip,QPushButton#btnShowRPoint{background-color:#009edf; border-radius:2px;"
    " color:#ffffff; font:12px 'Microsoft YaHei';}"
    "QPushButton#btnSkip:hover,QPushButton#btnShowRPoint:hover{background-color:rgb(44, 137, 255);}"
    "QPushButton#btnSkip:pressed,QPushButton#btnShowRPoint:pressed{background-color:rgb(14, 135, 228);"
    " padding-top:3px;}"
    "QLabel#lblLoading,QLabel#lblFail{font:14px 'Microsoft YaHei'; color:#999999;}"
    "QLabel#lblTryAgain,QLabel#lblCancel{font:14px 'Microsoft YaHei'; color:#66B5E7;}"
    "QLabel#lblTime,QLabel#lblStartTime{font:12px 'Microsoft YaHei'; color:#333333;}"
    "QLabel#lblTimeRange{font:12px 'Microsoft YaHei'; color:#666666;}"
    "QRadioButton{font:12px 'Microsoft YaHei'; color:#333333;}"
    "QDateTimeEdit#dateTimeEdit{font:12px 'Microsoft YaHei'; border:1px solid #aaaaaa;"
    " background-color:#ffffff; color:#666666;}";

} // namespace

void NewECGViewerForm::setupUi(QWidget *viewer)
{
    // The height is held at 480 and the width may only range from 1020 to 1069 pixels; the window
    // opens at the minimum.
    viewer->resize(1020, 480);
    viewer->setMinimumSize(1020, 480);
    viewer->setMaximumSize(1069, 480);
    viewer->setStyleSheet(QLatin1String(kStyle));

    // PopupForm::frame supplies the back widget and the inner layout into which the title bar and
    // the pages go.
    PopupForm::Frame frame = PopupForm::frame(viewer, QStringLiteral("viewerLayout"), QStringLiteral("backLayout"));
    backWidget = frame.back;
    // With no margins or spacing, the title bar and the stacked pages meet each other and the
    // frame's edges.
    frame.inner->setContentsMargins(0, 0, 0, 0);
    frame.inner->setSpacing(0);

    QHBoxLayout *titleRow = PopupForm::titleBar(backWidget, QStringLiteral("titleLayout"));
    // The title row's own widget is what goes into the inner layout below.
    titleWidget = titleRow->parentWidget();
    lblTitle = label(titleWidget, "lblTitle");
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    minBtn = PopupForm::addTitleButton(titleRow, QStringLiteral("minBtn"));
    titleRow->addSpacing(10);
    maxOrNormalBtn = PopupForm::addTitleButton(titleRow, QStringLiteral("maxOrNormalBtn"));
    titleRow->addSpacing(10);
    closeBtn = PopupForm::addTitleButton(titleRow, QStringLiteral("closeBtn"));
    for (QPushButton *b : {minBtn, maxOrNormalBtn, closeBtn})
        b->setCursor(Qt::PointingHandCursor);
    frame.inner->addWidget(titleWidget);

    stackedWidget = new QStackedWidget(backWidget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Stretch factor 1 gives the stacked pages all the height left under the title bar.
    frame.inner->addWidget(stackedWidget, 1);

    // Loading page: the turning ring and its line, in the middle.
    loadingPage = new QWidget(stackedWidget);
    loadingPage->setObjectName(QStringLiteral("loadingPage"));
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->setObjectName(QStringLiteral("loadingLayout"));
    lblImage = label(loadingPage, "lblImage");
    lblImage->setFixedSize(90, 90);
    lblImage->setAlignment(Qt::AlignCenter);
    lblLoading = label(loadingPage, "lblLoading");
    lblLoading->setAlignment(Qt::AlignCenter);
    // Stretches above and below centre the ring and its text vertically; AlignHCenter centres them
    // across.
    loadingLayout->addStretch();
    loadingLayout->addWidget(lblImage, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(lblLoading, 0, Qt::AlignHCenter);
    loadingLayout->addStretch();
    stackedWidget->addWidget(loadingPage);

    // The trace page: the controls above the plot, the scroll bar below it.
    ECGPage = new QWidget(stackedWidget);
    ECGPage->setObjectName(QStringLiteral("ECGPage"));
    auto *ecgLayout = new QVBoxLayout(ECGPage);
    ecgLayout->setObjectName(QStringLiteral("ecgLayout"));
    // With no margins, the operation bar, the plot and the scroll bar span the page's full width.
    ecgLayout->setContentsMargins(0, 0, 0, 0);
    ecgLayout->setSpacing(0);
    operationWidget = new QWidget(ECGPage);
    operationWidget->setObjectName(QStringLiteral("operationWidget"));
    // Lets the style sheet's background colour for #operationWidget paint this plain QWidget.
    operationWidget->setAttribute(Qt::WA_StyledBackground);
    operationWidget->setFixedHeight(40);
    auto *opRow = new QHBoxLayout(operationWidget);
    opRow->setObjectName(QStringLiteral("operationLayout"));
    opRow->setContentsMargins(10, 0, 10, 0);
    opRow->setSpacing(6);
    auto *timeArea = new QWidget(operationWidget);
    timeArea->setObjectName(QStringLiteral("timeArea"));
    // The minimum width of 320 keeps room for the detection time and its range; lblTimeRange takes
    // any extra space (stretch 1).
    timeArea->setMinimumWidth(320);
    timeArea->setFixedHeight(24);
    auto *timeRow = new QHBoxLayout(timeArea);
    timeRow->setObjectName(QStringLiteral("timeAreaLayout"));
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->setSpacing(4);
    lblTime = label(timeArea, "lblTime");
    lblTimeRange = label(timeArea, "lblTimeRange");
    timeRow->addWidget(lblTime);
    timeRow->addWidget(lblTimeRange, 1);
    opRow->addWidget(timeArea);
    lblStartTime = label(operationWidget, "lblStartTime");
    opRow->addWidget(lblStartTime);
    dateTimeEdit = new CustomDateTimeEdit(operationWidget);
    dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
    dateTimeEdit->setMaximumSize(180, 24);
    // With neither buttons nor a calendar popup, the time is typed in to the second, as the
    // display format shows.
    dateTimeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    dateTimeEdit->setCalendarPopup(false);
    dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    opRow->addWidget(dateTimeEdit);
    btnSkip = blueButton(operationWidget, "btnSkip", 50);
    opRow->addWidget(btnSkip);
    // The stretch pushes the R-point button and the three edit modes to the right end of the bar.
    opRow->addStretch();
    radioWidget = new QWidget(operationWidget);
    radioWidget->setObjectName(QStringLiteral("radioWidget"));
    auto *radioRow = new QHBoxLayout(radioWidget);
    radioRow->setObjectName(QStringLiteral("radioLayout"));
    radioRow->setContentsMargins(0, 0, 0, 0);
    // The R-point button shares radioWidget with the three mode buttons, so hiding that container
    // hides all four.
    btnShowRPoint = blueButton(radioWidget, "btnShowRPoint", 90);
    radioButtonMod = radio(radioWidget, "radioButtonMod");
    radioButtonAdd = radio(radioWidget, "radioButtonAdd");
    radioButtonDel = radio(radioWidget, "radioButtonDel");
    radioRow->addWidget(btnShowRPoint);
    radioRow->addWidget(radioButtonMod);
    radioRow->addWidget(radioButtonAdd);
    radioRow->addWidget(radioButtonDel);
    opRow->addWidget(radioWidget);
    ecgLayout->addWidget(operationWidget);
    customPlot = new QCustomPlot(ECGPage);
    customPlot->setObjectName(QStringLiteral("customPlot"));
    // The plot takes all remaining height (stretch 1); the scroll bar sits below it at its natural
    // height.
    ecgLayout->addWidget(customPlot, 1);
    horizontalScrollBar = new QScrollBar(Qt::Horizontal, ECGPage);
    horizontalScrollBar->setObjectName(QStringLiteral("horizontalScrollBar"));
    ecgLayout->addWidget(horizontalScrollBar);
    stackedWidget->addWidget(ECGPage);

    // Failure page: the sad face, the line and the two links.
    loadFailPage = new QWidget(stackedWidget);
    loadFailPage->setObjectName(QStringLiteral("loadFailPage"));
    auto *failLayout = new QVBoxLayout(loadFailPage);
    failLayout->setObjectName(QStringLiteral("failLayout"));
    lblFailImage = label(loadFailPage, "lblFailImage");
    lblFailImage->setFixedSize(68, 68);
    // The sad-face image comes from a style sheet on this label itself, not from kStyle.
    lblFailImage->setStyleSheet(QStringLiteral("QLabel#lblFailImage{border-image: url(Resources/Images/Common/sad.png)}"));
    // Created without a parent; it gets its owner when added to failLayout below.
    auto *failRow = new QHBoxLayout();
    failRow->setObjectName(QStringLiteral("failRow"));
    lblFail = label(loadFailPage, "lblFail");
    // Outer stretches centre the message and the two links as one group, and the right alignment
    // keeps the message's text against the Retry link.
    lblFail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTryAgain = label(loadFailPage, "lblTryAgain");
    // These labels serve as links, and the cursor marks them as clickable.
    lblTryAgain->setCursor(Qt::PointingHandCursor);
    lblCancel = label(loadFailPage, "lblCancel");
    lblCancel->setCursor(Qt::PointingHandCursor);
    failRow->addStretch();
    failRow->addWidget(lblFail);
    failRow->addWidget(lblTryAgain);
    failRow->addSpacing(10);
    failRow->addWidget(lblCancel);
    failRow->addStretch();
    failLayout->addStretch();
    failLayout->addWidget(lblFailImage, 0, Qt::AlignHCenter);
    failLayout->addLayout(failRow);
    failLayout->addStretch();
    stackedWidget->addWidget(loadFailPage);

    // Pages were added in the order loading, trace, failure (indexes 0, 1, 2); the trace page is
    // made current by widget, not by index.
    stackedWidget->setCurrentWidget(ECGPage);
    // Texts come last because retranslateUi dereferences every label and button created above.
    retranslateUi(viewer);
}

void NewECGViewerForm::retranslateUi(QWidget *viewer)
{
    // Every text goes through QObject::tr with these source strings as keys, so translations must
    // use the exact strings. The colons are appended outside tr and stay out of the keys.
    viewer->setWindowTitle(QObject::tr("ecg"));
    lblTitle->setText(QObject::tr("ecg"));
    lblTime->setText(QObject::tr("detectionTime") + QStringLiteral(":"));
    lblStartTime->setText(QObject::tr("drawingStartTime") + QStringLiteral(":"));
    btnSkip->setText(QObject::tr("skip"));
    lblLoading->setText(QObject::tr("Loading In Progress, Please Wait"));
    // The trailing space separates the message from the Retry link placed right after it.
    lblFail->setText(QObject::tr("Fail To Load Data, Please Click "));
    lblTryAgain->setText(QObject::tr("Retry"));
    lblCancel->setText(QObject::tr("cancel"));
    radioButtonMod->setText(QObject::tr("modify"));
    radioButtonAdd->setText(QObject::tr("add"));
    radioButtonDel->setText(QObject::tr("delete"));
    btnShowRPoint->setText(QObject::tr("showRPoint"));
}
