/*
 * Builds and runs a small frameless, application-modal confirmation window with a title bar, an
 * information icon, a wrapping message, and OK and Cancel buttons. The Ui class lays out the
 * widget tree, partly through PopupForm helpers for the frame, the title bar and the close button.
 * The constructor then sets the window flags and styles and connects all three buttons to one
 * slot. That slot tells the buttons apart by sender: OK emits signal_ok() and closes, while Cancel
 * and the title close button only close. With no system frame, the mouse handlers let a
 * left-button drag move the window, and a language change re-applies the texts.
 */
#include "Shell/CloseWarnWidget.h"

#include "CommonFun/ScreenScaling.h"
#include "Shell/PopupForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

// Holds a pointer to every widget and layout so the class can reach them. setupUi gives each
// widget it creates a parent inside the window, so the destructor deletes only this holder.
class CloseWarnWidget
{
public:
    QVBoxLayout *verticalLayout_2;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *lblTitle;
    QPushButton *btnClose;
    QWidget *widget;
    QHBoxLayout *horizontalLayout_2;
    QLabel *tip_icon;
    QLabel *lblContent;
    QWidget *widget_3;
    QHBoxLayout *horizontalLayout_3;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_4;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void setupUi(QWidget *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("CloseWarnWidget"));
        window->setFixedSize(360, 180);
        const PopupForm::Frame frame =
            PopupForm::frame(window, QStringLiteral("verticalLayout_2"), QStringLiteral("verticalLayout"));
        verticalLayout_2 = frame.outer;
        verticalLayout_2->setContentsMargins(1, 1, 1, 1);
        backWidget = frame.back;
        verticalLayout = frame.inner;
        // The inner one-pixel margin keeps the title strip and rows inside backWidget's one-pixel
        // style-sheet border instead of painting over it.
        verticalLayout->setContentsMargins(1, 1, 1, 1);
        verticalLayout->setSpacing(0);

        horizontalLayout = PopupForm::titleBar(backWidget, QStringLiteral("horizontalLayout"));
        // titleBar returns only the layout. Its parent widget is the title strip: the label is
        // created in it, and it is then added to the frame.
        titleWidget = horizontalLayout->parentWidget();
        lblTitle = new QLabel(titleWidget);
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        horizontalLayout->addWidget(lblTitle);
        horizontalLayout->addItem(new QSpacerItem(256, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnClose = PopupForm::addTitleButton(horizontalLayout, QStringLiteral("btnClose"));
        verticalLayout->addWidget(titleWidget);

        widget = new QWidget(backWidget);
        widget->setObjectName(QStringLiteral("widget"));
        horizontalLayout_2 = new QHBoxLayout(widget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        tip_icon = new QLabel(widget);
        tip_icon->setObjectName(QStringLiteral("tip_icon"));
        tip_icon->setFixedSize(24, 24);
        horizontalLayout_2->addWidget(tip_icon);
        lblContent = new QLabel(widget);
        lblContent->setObjectName(QStringLiteral("lblContent"));
        // setText works within this 150 to 250 pixel range when it widens the label for a one-line
        // text.
        lblContent->setMinimumSize(150, 0);
        lblContent->setMaximumSize(250, 250);
        lblContent->setWordWrap(true);
        lblContent->setAlignment(Qt::AlignCenter);
        horizontalLayout_2->addWidget(lblContent);
        horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget);

        widget_3 = new QWidget(backWidget);
        widget_3->setObjectName(QStringLiteral("widget_3"));
        widget_3->setFixedHeight(60);
        horizontalLayout_3 = new QHBoxLayout(widget_3);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_3->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        widget_2 = new QWidget(widget_3);
        widget_2->setObjectName(QStringLiteral("widget_2"));
        horizontalLayout_4 = new QHBoxLayout(widget_2);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setContentsMargins(0, 0, 0, 10);
        // Two 70-pixel buttons 70 pixels apart make a 210-pixel pair. The equal spacers on either
        // side centre it, and the bottom margin lifts it 10 pixels off the lower edge.
        horizontalLayout_4->setSpacing(70);
        btnOk = new QPushButton(widget_2);
        btnOk->setObjectName(QStringLiteral("btnOk"));
        btnOk->setFixedSize(70, 30);
        horizontalLayout_4->addWidget(btnOk);
        btnCancel = new QPushButton(widget_2);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->setFixedSize(70, 30);
        horizontalLayout_4->addWidget(btnCancel);
        horizontalLayout_3->addWidget(widget_2);
        horizontalLayout_3->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget_3);
    }
};

} // namespace Ui

CloseWarnWidget::CloseWarnWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CloseWarnWidget)
{
    ui->setupUi(this);
    m_dragOffset = QPoint(0, 0);

    setWindowTitle(QObject::tr("notice"));
    setWindowIcon(QIcon(QStringLiteral("Resources/Images/Login/logo.png")));
    // Without the system frame there is no native title bar. The drawn one, its close button and
    // the mouse handlers below replace it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);

    // All three buttons share one slot, which tells them apart by sender(). These string-based
    // connections are checked only at run time, so a renamed slot or signal fails with a warning
    // rather than at compile time.
    connect(ui->btnOk, SIGNAL(clicked()), this, SLOT(slot_buttonsClicked()));
    connect(ui->btnCancel, SIGNAL(clicked()), this, SLOT(slot_buttonsClicked()));
    connect(ui->btnClose, SIGNAL(clicked()), this, SLOT(slot_buttonsClicked()));

    retranslateTexts();
    ui->btnOk->setCursor(Qt::PointingHandCursor);
    ui->btnCancel->setCursor(Qt::PointingHandCursor);
    ui->btnClose->setCursor(Qt::PointingHandCursor);

    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color:#fafafa; border:1px solid #999999;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6dbcee;}"));
    ui->lblTitle->setStyleSheet(QStringLiteral("QLabel#lblTitle{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    PopupForm::setButtonImage(ui->btnClose, QStringLiteral("close"));
    ui->lblContent->setStyleSheet(
        QStringLiteral("QLabel#lblContent{font: 12px 'Microsoft Yahei';color: #333333;}"));
    ui->btnOk->setStyleSheet(QStringLiteral(
        "QPushButton#btnOk{color:#ffffff;font:12px 'Microsoft YaHei';background-color:#009edf;border-radius:2px;}"
        "     QPushButton#btnOk:hover{color:#ffffff;background-color:rgb(44 , 137 , 255);}"
        "     QPushButton#btnOk:pressed{color:#ffffff;background-color:rgb(14 , 135 , 228);padding-top:3px;}"));
    ui->btnCancel->setStyleSheet(
        QStringLiteral("QPushButton#btnCancel{color:#666666;font:12px 'Microsoft YaHei';background-color:#ffffff;"
                       "border-radius:2px;border:1px solid #999999;}"));
    // The pixmap is scaled to the icon label's fixed 24 by 24 size, so this must run after setupUi
    // has set that size.
    ui->tip_icon->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/Login/image/information.png"),
                                         ui->tip_icon->size()));

    scaleWidget(this);
}

CloseWarnWidget::~CloseWarnWidget()
{
    delete ui;
}

void CloseWarnWidget::retranslateTexts()
{
    setWindowTitle(QObject::tr("notice"));
    ui->btnOk->setText(QObject::tr("sure"));
    ui->btnCancel->setText(QObject::tr("cancel"));
    ui->lblTitle->setText(QObject::tr("notice"));
}

void CloseWarnWidget::setText(const QString &text)
{
    QLabel *content = ui->lblContent;
    content->setWordWrap(true);
    content->setAlignment(Qt::AlignCenter);
    content->setText(text);
    // A wrapping label guesses its width; a text that fits on one line within the widest the
    // label may be gets that width, so that it stays on one line. Longer texts wrap.
    content->ensurePolished();
    // Two spare pixels are added to the text's advance and both margins. With margin 0, a text 180
    // pixels wide gives 182, which lies inside the bounds, so it stays on one line. One 400 pixels
    // wide gives 402, cut to 250, so it wraps. One 50 pixels wide is raised to the scaled 150
    // floor.
    const int oneLine = content->fontMetrics().horizontalAdvance(text) + 2 * content->margin() + 2;
    content->setMinimumWidth(qBound(scaleValue(150), oneLine, content->maximumWidth()));
    content->adjustSize();
}

QString CloseWarnWidget::text() const
{
    return ui->lblContent->text();
}

void CloseWarnWidget::slot_buttonsClicked()
{
    // sender() is null when the slot is called directly; then neither branch matches and nothing
    // happens.
    QObject *button = sender();
    if (button == ui->btnOk) {
        emit signal_ok();
        close();
    } else if (button == ui->btnCancel || button == ui->btnClose) {
        close();
    }
}

void CloseWarnWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void CloseWarnWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset != QPoint(0, 0) && (event->buttons() & Qt::LeftButton)) {
        const QPoint target = event->globalPos() - m_dragOffset;
        if (target != QPoint(0, 0))
            move(target);
    }
    QWidget::mouseMoveEvent(event);
}

void CloseWarnWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = QPoint(0, 0);
    QWidget::mouseReleaseEvent(event);
}

void CloseWarnWidget::changeEvent(QEvent *event)
{
    // The base class sees the event first. Then, once the window is back in normal state (not
    // minimized, maximized or full screen), it is repainted.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            update();
    } else if (event->type() == QEvent::LanguageChange) {
        retranslateTexts();
    }
}
