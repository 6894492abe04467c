/*
 * Shows a frameless, application-modal about dialog with a logo, a title, a slogan, the version,
 * the maker line and a terms link. Ui::AboutWidget builds the widget tree in code, on top of the
 * frame and title bar that PopupForm returns, and the constructor then sets texts, style sheets,
 * the logo and the close connection. The licence label has no click signal, so the dialog filters
 * its mouse presses and opens the terms page for the current language. The dialog deletes itself
 * when closed, and its destructor frees the ui holder.
 */
#include "Shell/AboutWidget.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/Endpoints.h"
#include "Shell/PopupForm.h"

#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace Ui {

class AboutWidget
{
public:
    QVBoxLayout *verticalLayout_3;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout_2;
    QWidget *titleContentWIdget;
    QVBoxLayout *verticalLayout_5;
    QWidget *titleWidget;
    QPushButton *closeBtn;
    QWidget *widget_6;
    QLabel *lblLogo;
    QLabel *lblMainHead;
    QLabel *lblSubHead;
    QWidget *contentWidget;
    QVBoxLayout *verticalLayout;
    QWidget *sleepReportWidget;
    QLabel *lblVersion;
    QLabel *lblCheckLicenses;
    QWidget *breStopReportWidget;
    QLabel *lblRight;
    QLabel *lblCompanyName;

    // An expanding horizontal spacer; one on each side of a widget keeps it centred.
    static QSpacerItem *hSpacer()
    {
        return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    }

    // One centred line of the head block.
    static void centredLine(QVBoxLayout *into, QWidget *item, const QMargins &margins)
    {
        auto *row = new QHBoxLayout();
        // The row layout is named after its widget, e.g. "horizontalLayout_lblLogo".
        row->setObjectName(QStringLiteral("horizontalLayout_") + item->objectName());
        row->setContentsMargins(margins);
        row->addItem(hSpacer());
        row->addWidget(item);
        row->addItem(hSpacer());
        into->addLayout(row);
    }

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("AboutWidget"));
        // Minimum and maximum sizes fix the width at 480 and let only the height vary, between 300
        // and 320.
        dialog->resize(480, 300);
        dialog->setMinimumSize(480, 300);
        dialog->setMaximumSize(480, 320);
        const PopupForm::Frame frame =
            PopupForm::frame(dialog, QStringLiteral("verticalLayout_3"), QStringLiteral("verticalLayout_2"));
        verticalLayout_3 = frame.outer;
        backWidget = frame.back;
        verticalLayout_2 = frame.inner;
        verticalLayout_2->setSpacing(6);
        verticalLayout_2->setContentsMargins(1, 1, 1, 20);

        titleContentWIdget = new QWidget(backWidget);
        titleContentWIdget->setObjectName(QStringLiteral("titleContentWIdget"));
        verticalLayout_5 = new QVBoxLayout(titleContentWIdget);
        verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
        verticalLayout_5->setSpacing(0);
        verticalLayout_5->setContentsMargins(0, 0, 0, 0);

        QHBoxLayout *titleLayout = PopupForm::titleBar(titleContentWIdget, QStringLiteral("horizontalLayout"));
        // The title bar widget is read back as the parent of the layout that titleBar returns.
        titleWidget = titleLayout->parentWidget();
        // The spacer placed before the close button pushes it to the right end of the bar.
        titleLayout->addItem(hSpacer());
        closeBtn = PopupForm::addTitleButton(titleLayout, QStringLiteral("closeBtn"));
        closeBtn->setCursor(Qt::PointingHandCursor);
        verticalLayout_5->addWidget(titleWidget);

        widget_6 = new QWidget(titleContentWIdget);
        widget_6->setObjectName(QStringLiteral("widget_6"));
        // The head block has a fixed height of 180, and the three centred lines together with the
        // closing fixed spacer must fit inside it.
        widget_6->setFixedHeight(180);
        auto *headLayout = new QVBoxLayout(widget_6);
        headLayout->setObjectName(QStringLiteral("verticalLayout_4"));
        headLayout->setSpacing(0);
        headLayout->setContentsMargins(0, 15, 0, 10);
        lblLogo = new QLabel(widget_6);
        lblLogo->setObjectName(QStringLiteral("lblLogo"));
        lblLogo->setFixedSize(70, 68);
        lblLogo->setAlignment(Qt::AlignCenter);
        centredLine(headLayout, lblLogo, QMargins(0, 0, 0, 0));
        lblMainHead = new QLabel(widget_6);
        lblMainHead->setObjectName(QStringLiteral("lblMainHead"));
        lblMainHead->setAlignment(Qt::AlignCenter);
        centredLine(headLayout, lblMainHead, QMargins(0, 10, 0, 5));
        lblSubHead = new QLabel(widget_6);
        lblSubHead->setObjectName(QStringLiteral("lblSubHead"));
        lblSubHead->setAlignment(Qt::AlignCenter);
        // The extra 11-pixel left margin moves the slogan's centre 11 pixels to the right of the
        // logo's and title's.
        centredLine(headLayout, lblSubHead, QMargins(11, 5, 0, 5));
        headLayout->addItem(new QSpacerItem(20, 11, QSizePolicy::Minimum, QSizePolicy::Fixed));
        verticalLayout_5->addWidget(widget_6);
        verticalLayout_2->addWidget(titleContentWIdget);

        contentWidget = new QWidget(backWidget);
        contentWidget->setObjectName(QStringLiteral("contentWidget"));
        verticalLayout = new QVBoxLayout(contentWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 5, 0, 0);

        sleepReportWidget = new QWidget(contentWidget);
        sleepReportWidget->setObjectName(QStringLiteral("sleepReportWidget"));
        sleepReportWidget->setFixedHeight(30);
        auto *versionLayout = new QHBoxLayout(sleepReportWidget);
        versionLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
        versionLayout->setSpacing(10);
        versionLayout->setContentsMargins(25, 0, 30, 0);
        lblVersion = new QLabel(sleepReportWidget);
        lblVersion->setObjectName(QStringLiteral("lblVersion"));
        versionLayout->addWidget(lblVersion);
        lblCheckLicenses = new QLabel(sleepReportWidget);
        lblCheckLicenses->setObjectName(QStringLiteral("lblCheckLicenses"));
        lblCheckLicenses->setCursor(Qt::PointingHandCursor);
        versionLayout->addWidget(lblCheckLicenses);
        versionLayout->addItem(hSpacer());
        verticalLayout->addWidget(sleepReportWidget);

        breStopReportWidget = new QWidget(contentWidget);
        breStopReportWidget->setObjectName(QStringLiteral("breStopReportWidget"));
        breStopReportWidget->setFixedHeight(30);
        auto *makerLayout = new QHBoxLayout(breStopReportWidget);
        makerLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
        makerLayout->setContentsMargins(20, 0, 30, 0);
        lblRight = new QLabel(breStopReportWidget);
        lblRight->setObjectName(QStringLiteral("lblRight"));
        lblRight->setFixedHeight(30);
        makerLayout->addWidget(lblRight);
        lblCompanyName = new QLabel(breStopReportWidget);
        lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
        lblCompanyName->setFixedHeight(24);
        makerLayout->addWidget(lblCompanyName);
        makerLayout->addItem(hSpacer());
        verticalLayout->addWidget(breStopReportWidget);
        verticalLayout_2->addWidget(contentWidget);
    }
};

} // namespace Ui

QString AboutWidget::termsUrl(const QString &languageCode)
{
    return Api::TermsPage + languageCode;
}

AboutWidget::AboutWidget(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::AboutWidget)
{
    // setupUi must run first, because every ui pointer used below is assigned there.
    ui->setupUi(this);
    // Closing destroys the dialog, so callers must not keep using a pointer to it after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // The filter routes the label's events through eventFilter below, which is how the link reacts
    // to clicks.
    ui->lblCheckLicenses->installEventFilter(this);

    // Texts.
    setWindowTitle(QObject::tr("about"));
    ui->closeBtn->setToolTip(QObject::tr("close"));
    ui->lblMainHead->setText(QObject::tr("Orindel"));
    ui->lblSubHead->setText(QObject::tr("aboutSlogan"));
    ui->lblVersion->setText(QObject::tr("version") + CommonFun::getAppVersion());
    ui->lblCheckLicenses->setText(QObject::tr("viewUserAgreement"));
    ui->lblRight->setText(QStringLiteral("Copyright \u00a9 2026"));
    ui->lblCompanyName->setText(QObject::tr("aboutCompanyName"));

    // Styles, the logo and the link.
    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color: #fafafa; border: 1px solid #999999;}"));
    ui->titleContentWIdget->setStyleSheet(
        QStringLiteral("QWidget#titleContentWIdget{background-color: #6DBBEE;}"));
    PopupForm::setButtonImage(ui->closeBtn, QStringLiteral("close"));
    // A null pixmap leaves the logo cell empty, without any image.
    const QPixmap logo = scaledPixmap(QStringLiteral("Resources/Images/MainWindow/logo.png"), QSize(70, 68));
    if (!logo.isNull())
        ui->lblLogo->setPixmap(logo);
    ui->lblMainHead->setStyleSheet(
        QStringLiteral("QLabel#lblMainHead{font: bold 19px 'Microsoft Yahei'; color: #ffffff;}"));
    QFont slogan(QStringLiteral("Microsoft Yahei"));
    slogan.setPixelSize(12);
    slogan.setKerning(true);
    // An absolute spacing of 7 pixels between letters spreads the 12-pixel slogan across the head
    // block.
    slogan.setLetterSpacing(QFont::AbsoluteSpacing, 7.0);
    slogan.setWordSpacing(1.0);
    ui->lblSubHead->setFont(slogan);
    ui->lblSubHead->setStyleSheet(QStringLiteral("QLabel#lblSubHead{color: #ffffff;}"));
    // Each label gets a sheet whose selector is its own object name, e.g.
    // "QLabel#lblVersion{...}", so the rule never reaches another label.
    for (QLabel *label : {ui->lblVersion, ui->lblRight, ui->lblCompanyName})
        label->setStyleSheet(
            QStringLiteral("QLabel#%1{font: 14px 'Microsoft Yahei'; color: #666666;}").arg(label->objectName()));
    ui->lblCheckLicenses->setStyleSheet(
        QStringLiteral("QLabel#lblCheckLicenses{font: 14px 'Microsoft Yahei'; color: #009EDF;}"));
    // Wrapping the caption in <u> replaces the plain caption set above with an underlined one,
    // shown as rich text, so the label looks like a link.
    ui->lblCheckLicenses->setText(QStringLiteral("<u>%1</u>").arg(QObject::tr("viewUserAgreement")));

    // The string-based connect is checked only at run time; a mistyped slot name just produces a
    // warning and leaves the button unconnected.
    connect(ui->closeBtn, SIGNAL(clicked()), this, SLOT(slot_onCloseBtnClicked()));
    // Runs last, after every fixed size and style sheet above has been set.
    scaleWidget(this);
}

AboutWidget::~AboutWidget()
{
    // Only the holder of pointers is freed here; the widgets are children of the dialog and Qt
    // deletes them with it.
    delete ui;
}

void AboutWidget::slot_onCloseBtnClicked()
{
    close();
}

// Closes the dialog, exactly as the close button does.
void AboutWidget::slot_okBtnClicked()
{
    close();
}

bool AboutWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button press on the licence label opens the page; other buttons and other
    // watched objects pass straight through.
    if (watched == ui->lblCheckLicenses && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const AppState *state = CommonFun::getAppState();
        // Without an application state the page opens in the "zh" language.
        const QString code = state ? state->getLanguageCode() : QStringLiteral("zh");
        QDesktopServices::openUrl(QUrl(termsUrl(code), QUrl::TolerantMode));
    }
    // The event is always handed on to the base class, so opening the page does not consume the
    // press.
    return FramelessDialog::eventFilter(watched, event);
}
