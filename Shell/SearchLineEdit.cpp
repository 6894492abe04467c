/*
 * A composite search field: a magnifier button, a line edit and a clear button inside one bordered
 * background. The inner edit's textChanged is forwarded as signal_textChanged and also drives the
 * clear button's visibility. Clicking the clear button empties the edit, and that change hides the
 * button again.
 */
#include "Shell/SearchLineEdit.h"

#include "CommonFun/ScreenScaling.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace Ui {

// Holds the child widgets that setupUi creates. All of them are owned through Qt parenting by the
// form passed in.
class SearchLineEdit
{
public:
    QHBoxLayout *horizontalLayout;
    QWidget *backWidget;
    QHBoxLayout *horizontalLayout_2;
    QPushButton *pushButton;
    QLineEdit *lineEdit;
    QPushButton *deletePushButton;

    void setupUi(QWidget *form)
    {
        // A form that already has an object name keeps it; only an unnamed form gets the default.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("SearchLineEdit"));
        form->resize(495, 87);
        form->setCursor(Qt::ArrowCursor);
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        backWidget = new QWidget(form);
        backWidget->setObjectName(QStringLiteral("backWidget"));
        // The background stretches from 100 to 240 pixels wide and is fixed at 24 pixels high,
        // whatever size the form has.
        backWidget->setMinimumSize(100, 24);
        backWidget->setMaximumSize(240, 24);
        horizontalLayout_2 = new QHBoxLayout(backWidget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        // The 10-pixel side margins keep the magnifier and the clear button off the 1-pixel
        // border.
        horizontalLayout_2->setContentsMargins(10, 0, 10, 0);
        pushButton = new QPushButton(backWidget);
        pushButton->setObjectName(QStringLiteral("pushButton"));
        pushButton->setFlat(true);
        horizontalLayout_2->addWidget(pushButton);
        lineEdit = new QLineEdit(backWidget);
        lineEdit->setObjectName(QStringLiteral("lineEdit"));
        horizontalLayout_2->addWidget(lineEdit);
        deletePushButton = new QPushButton(backWidget);
        deletePushButton->setObjectName(QStringLiteral("deletePushButton"));
        deletePushButton->setFlat(true);
        deletePushButton->setCursor(Qt::PointingHandCursor);
        horizontalLayout_2->addWidget(deletePushButton);
        horizontalLayout->addWidget(backWidget);
        // retranslateUi below is empty, so the placeholder text is set by the widget itself
        // instead.
        retranslateUi(form);
    }

    // Has nothing to translate; the placeholder is reset in changeEvent.
    void retranslateUi(QWidget *) {}
};

} // namespace Ui

SearchLineEdit::SearchLineEdit(QWidget *parent)
    : QWidget(parent), ui(new Ui::SearchLineEdit)
{
    // setupUi must run first, because every later line reaches the children through ui.
    ui->setupUi(this);
    ui->lineEdit->setPlaceholderText(QObject::tr("pleaseInputUserName"));

    // The hover rule only changes the border colour, so the field highlights as a whole while the
    // inner edit stays borderless.
    ui->backWidget->setStyleSheet(QStringLiteral(
        "QWidget#backWidget{border: 1px solid #999999; background-color:#ffffff;} "
        "QWidget#backWidget:hover{border: 1px solid #2eb5ed;}"));
    ui->lineEdit->setStyleSheet(QStringLiteral(
        "QLineEdit#lineEdit{border:0px;background-color:#ffffff;font: 12px 'Microsoft Yahei';}"));
    const QString buttonStyle = QStringLiteral(
        "QPushButton{border:0px;font-size:12px;color:#333333;}QPushButton:hover{border:0px;color:#333333;} "
        "QPushButton:pressed{border:0px;color:#333333;}");
    ui->pushButton->setStyleSheet(buttonStyle);
    ui->deletePushButton->setStyleSheet(buttonStyle);
    ui->pushButton->setIcon(QIcon(QStringLiteral("Resources/Images/MainWindow/search.png")));
    ui->pushButton->setIconSize(scaleWidgetSize(16, 16));
    ui->deletePushButton->setIcon(QIcon(QStringLiteral("Resources/Images/MainWindow/deletetext.png")));
    ui->deletePushButton->setIconSize(scaleWidgetSize(12, 12));
    // Starts hidden because the field starts empty; slot_textChanged shows the button from then
    // on.
    ui->deletePushButton->hide();

    // QLineEdit emits textChanged for programmatic changes too, so setText() and clearing are
    // forwarded as well.
    connect(ui->lineEdit, &QLineEdit::textChanged, this, &SearchLineEdit::signal_textChanged);
    // This second connection keeps the clear button in step with every text change, including ones
    // made by setText().
    connect(ui->lineEdit, &QLineEdit::textChanged, this, &SearchLineEdit::slot_textChanged);
    connect(ui->deletePushButton, &QPushButton::clicked, this, &SearchLineEdit::slot_deleteBtnClick);
}

SearchLineEdit::~SearchLineEdit()
{
    delete ui;
}

QString SearchLineEdit::text() const
{
    return ui->lineEdit->text();
}

void SearchLineEdit::setText(const QString &text)
{
    ui->lineEdit->setText(text);
}

void SearchLineEdit::slot_textChanged(QString text)
{
    // The button shows for any non-empty text, even a single space, and hides again at zero
    // length.
    ui->deletePushButton->setVisible(!text.isEmpty());
}

void SearchLineEdit::slot_deleteBtnClick()
{
    // Clearing emits textChanged with an empty string, which hides this button and forwards the
    // empty text to listeners.
    ui->lineEdit->clear();
}

void SearchLineEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Asks for a repaint once the window returns to its normal state.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        update();
    } else if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Needed because retranslateUi does nothing, so without this line the placeholder would
        // keep its old language.
        ui->lineEdit->setPlaceholderText(QObject::tr("pleaseInputUserName"));
    }
}
