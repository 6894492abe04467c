/*
 * Draws one module button from a form it builds itself: a background widget with a centred icon
 * above a flat text button, padded by expanding spacers. A checked flag picks the background image
 * and the text colour. Hover switches the colour only while the button is unchecked. Clicks come
 * two ways, from the push button through slot_clicked() and from a left-button release on the
 * background caught by eventFilter(), and both emit clicked() with the key stored by
 * setModuleName(). Text colour is applied by filling the %1 of m_textStyle, so that template must
 * exist before the first setTextColor() call.
 */
#include "Shell/ModuleButton.h"

#include "CommonFun/ScreenScaling.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

class ModuleButton
{
public:
    QVBoxLayout *verticalLayout_2;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout;
    QWidget *widget;
    QHBoxLayout *horizontalLayout;
    QLabel *iconLabel;
    QPushButton *pushButton;

    void setupUi(QWidget *button)
    {
        if (button->objectName().isEmpty())
            button->setObjectName(QStringLiteral("ModuleButton"));
        verticalLayout_2 = new QVBoxLayout(button);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        verticalLayout_2->setSpacing(0);

        backWidget = new QWidget(button);
        backWidget->setObjectName(QStringLiteral("backWidget"));
        verticalLayout = new QVBoxLayout(backWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 5, 0, 5);
        verticalLayout->setSpacing(10);
        verticalLayout->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Expanding));

        widget = new QWidget(backWidget);
        widget->setObjectName(QStringLiteral("widget"));
        horizontalLayout = new QHBoxLayout(widget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalLayout->setSpacing(5);
        horizontalLayout->addItem(new QSpacerItem(56, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        iconLabel = new QLabel(widget);
        iconLabel->setObjectName(QStringLiteral("iconLabel"));
        iconLabel->setFixedSize(40, 40);
        iconLabel->setAlignment(Qt::AlignCenter);
        horizontalLayout->addWidget(iconLabel);
        horizontalLayout->addItem(new QSpacerItem(55, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(widget);

        pushButton = new QPushButton(backWidget);
        pushButton->setObjectName(QStringLiteral("pushButton"));
        pushButton->setFlat(true);
        pushButton->setFixedHeight(25);
        pushButton->setFocusPolicy(Qt::NoFocus);
        verticalLayout->addWidget(pushButton);
        verticalLayout->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Expanding));

        verticalLayout_2->addWidget(backWidget);
    }
};

} // namespace Ui

namespace {

// The checked colour also serves as the hover colour of an unchecked button.
const char kCheckedTextColor[] = "#e5db5a";
const char kNormalTextColor[] = "#ffffff";

} // namespace

ModuleButton::ModuleButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ModuleButton)
{
    // setupUi() must run first because backWidget and pushButton, used just below, are created
    // there.
    ui->setupUi(this);
    m_checked = false;
    ui->backWidget->installEventFilter(this);
    connect(ui->pushButton, SIGNAL(clicked()), this, SLOT(slot_clicked()));
    // setTextColor() fills the %1 in this template with a colour on each call, so the rest of the
    // style stays the same.
    m_textStyle = scaleStyleSheet(
        QStringLiteral("QPushButton{font-size: 12px;text-align:center;border-radius:2px;color:%1;}"));
    setTextColor(QString::fromLatin1(kNormalTextColor));
}

ModuleButton::~ModuleButton()
{
    delete ui;
}

QString ModuleButton::iconPath(const QString &moduleName)
{
    if (moduleName == QLatin1String("dataManager"))
        return QStringLiteral("Resources/Images/MainWindow/data_manager.png");
    if (moduleName == QLatin1String("reportManager"))
        return QStringLiteral("Resources/Images/MainWindow/report_manager.png");
    if (moduleName == QLatin1String("userManager"))
        return QStringLiteral("Resources/Images/MainWindow/user_manager.png");
    return QString();
}

void ModuleButton::setModuleName(const QString &moduleName)
{
    m_moduleName = moduleName;
    const QString path = iconPath(moduleName);
    QPixmap pixmap;
    // An empty path or a failed load leaves the pixmap null, and setting it clears any icon shown
    // before.
    if (!path.isEmpty() && pixmap.load(path)) {
        // The target is the label's size times the scale factor, for example 40×40 at a factor of
        // 1.5 gives 60×60, and the aspect ratio is kept.
        const QSize size = ui->iconLabel->size() * currentScaleFactor();
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    ui->iconLabel->setPixmap(pixmap);
}

void ModuleButton::setText(const QString &text)
{
    ui->pushButton->setText(text);
}

QString ModuleButton::text() const
{
    return ui->pushButton->text();
}

void ModuleButton::setChecked(bool checked)
{
    // isChecked() and eventFilter() read this flag.
    m_checked = checked;
    if (checked) {
        setStyleSheet(QStringLiteral(
            "QWidget#backWidget{border-image:url(Resources/Images/MainWindow/btn_checked_bg.png)}"));
        setTextColor(QString::fromLatin1(kCheckedTextColor));
    } else {
        // Replacing the widget's whole style sheet drops the checked background rule set above.
        setStyleSheet(QStringLiteral("QWidget#widget{border-image:url()}"));
        setTextColor(QString::fromLatin1(kNormalTextColor));
    }
}

void ModuleButton::setTextColor(const QString &color)
{
    ui->pushButton->setStyleSheet(m_textStyle.arg(color));
}

bool ModuleButton::eventFilter(QObject *watched, QEvent *event)
{
    // Only the background is watched, and events on any other object go straight to the base
    // class.
    if (watched == ui->backWidget) {
        switch (event->type()) {
        case QEvent::Enter:
            // A checked button keeps its checked colour on hover, so the event passes on to the
            // base filter untouched.
            if (m_checked)
                break;
            setTextColor(QString::fromLatin1(kCheckedTextColor));
            return true;
        case QEvent::Leave:
            if (m_checked)
                break;
            setTextColor(QString::fromLatin1(kNormalTextColor));
            return true;
        // The press is swallowed so the click fires on release only, as a push button's click
        // does.
        case QEvent::MouseButtonPress:
            return true;
        case QEvent::MouseButtonRelease:
            // Releases of other mouse buttons are consumed too, but they emit nothing.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                emit clicked(m_moduleName);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ModuleButton::slot_clicked()
{
    emit clicked(m_moduleName);
}
