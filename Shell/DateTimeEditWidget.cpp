/*
 * Provides a frameless pop-up that edits one date-time value belonging to a key. setDateTimeInfo()
 * loads the current and maximum texts and caps the editor at the maximum. When the current text is
 * not a date-time, it parks the editor at its minimum, where a blank special text shows. Pressing
 * the OK mark or closing the window runs commit(), which hides the pop-up and, unless the editor
 * is still blank, stores and emits the chosen text.
 */
#include "Shell/DateTimeEditWidget.h"

#include "CommonFun/ScreenScaling.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// The texts read in setDateTimeInfo() and the text emitted by commit() both use this exact form; a
// text without the seconds, for one, parses as invalid and counts as no value.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

namespace Ui {

class datetimeeditwidget
{
public:
    QHBoxLayout *horizontalLayout_2;
    QWidget *backWidget;
    QHBoxLayout *horizontalLayout;
    QDateTimeEdit *dateTimeEdit;
    QLabel *lblOk;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("datetimeeditwidget"));
        form->resize(240, 45);
        horizontalLayout_2 = new QHBoxLayout(form);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        backWidget = new QWidget(form);
        backWidget->setObjectName(QStringLiteral("backWidget"));
        backWidget->setFixedSize(240, 44);
        horizontalLayout = new QHBoxLayout(backWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(10);
        horizontalLayout->setContentsMargins(10, 5, 10, 5);
        dateTimeEdit = new QDateTimeEdit(backWidget);
        dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
        dateTimeEdit->setMinimumHeight(24);
        dateTimeEdit->setMaximumHeight(24);
        dateTimeEdit->setStyleSheet(QStringLiteral("font: 12px 'Microsoft YaHei';color:#333333;"));
        horizontalLayout->addWidget(dateTimeEdit);
        lblOk = new QLabel(backWidget);
        lblOk->setObjectName(QStringLiteral("lblOk"));
        lblOk->setFixedSize(22, 14);
        lblOk->setCursor(Qt::PointingHandCursor);
        horizontalLayout->addWidget(lblOk);
        retranslateUi(form);
    }

    void retranslateUi(QWidget *)
    {
        // Only the shown format comes from the translation; parsing and committing always use
        // TimeFormat.
        dateTimeEdit->setDisplayFormat(
            QCoreApplication::translate("datetimeeditwidget", "yyyy-MM-dd HH:mm:ss"));
    }
};

} // namespace Ui

DateTimeEditWidget::DateTimeEditWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::datetimeeditwidget)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    ui->setupUi(this);
    const QPixmap mark(QStringLiteral("Resources/Images/MainWindow/checked.png"));
    ui->lblOk->setPixmap(mark.scaled(ui->lblOk->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The mark is a plain label, so its clicks reach commit() only through this filter.
    ui->lblOk->installEventFilter(this);
    scaleWidget(this);
    // Scaling leaves the window's own size alone; without this the scaled content is cut off.
    resize(scaleWidgetSize(240, 45));
}

DateTimeEditWidget::~DateTimeEditWidget()
{
    delete ui;
}

void DateTimeEditWidget::setDateTimeInfo(const QString &key, const QString &current, const QString &maximum,
                                         bool isCurrent)
{
    QDateTimeEdit *edit = ui->dateTimeEdit;
    // Limits left from the previous call are cleared first so they cannot clamp the new value.
    edit->clearMaximumDateTime();
    edit->clearMinimumDateTime();
    this->key = key;
    this->current = current;
    this->maximum = maximum;
    this->isCurrent = isCurrent;

    // An unparsable maximum leaves the editor without an upper limit.
    const QDateTime maxValue = QDateTime::fromString(maximum, TimeFormat);
    if (maxValue.isValid())
        edit->setMaximumDateTime(maxValue);

    const QDateTime value = QDateTime::fromString(current, TimeFormat);
    if (value.isValid()) {
        m_empty = false;
        edit->setSpecialValueText(QString());
        edit->setDateTime(value);
    } else {
        // A value that is not a date-time must not leave the previous recording's value in the
        // editor, where a commit would store it under this key: the editor shows nothing instead.
        m_empty = true;
        // The editor shows the special text while its value equals the minimum, so parking the
        // value there shows a blank field.
        edit->setSpecialValueText(QStringLiteral(" "));
        edit->setDateTime(edit->minimumDateTime());
    }
}

bool DateTimeEditWidget::isEmpty() const
{
    // Empty only while the value is still the parked minimum: once the user picks any other value
    // it is committed, even though m_empty stays true.
    return m_empty && ui->dateTimeEdit->dateTime() == ui->dateTimeEdit->minimumDateTime();
}

QDateTimeEdit *DateTimeEditWidget::editor() const
{
    return ui->dateTimeEdit;
}

bool DateTimeEditWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A left press on the mark commits and is consumed; other buttons and events take the normal
    // path.
    if (watched == ui->lblOk && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        commit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DateTimeEditWidget::closeEvent(QCloseEvent *event)
{
    // Any close commits too, so a value that was edited and then closed is still emitted.
    commit();
    QWidget::closeEvent(event);
}

void DateTimeEditWidget::commit()
{
    // The pop-up hides before the emit, and also when nothing is emitted.
    hide();
    if (isEmpty())
        return; // nothing was given and nothing chosen: there is no value to hand on
    const QString text = ui->dateTimeEdit->dateTime().toString(TimeFormat);
    // Only the field chosen by setDateTimeInfo()'s isCurrent takes the new text; the other keeps
    // what was loaded.
    if (isCurrent)
        current = text;
    else
        maximum = text;
    emit signal_timeChanged(key, text, isCurrent);
}
