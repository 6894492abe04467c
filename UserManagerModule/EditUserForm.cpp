/*
 * Builds the patient editor's widget tree in code: a framed popup with a title bar, then rows
 * stacked in one vertical layout, each row a horizontal strip of labelled cells. The helpers row,
 * cell, label, control and endCell each create a widget, name it, size it and append it to their
 * parent's layout, so their call order is the visual order. setupUi keeps each widget it creates
 * in the Ui::EditUser members that the dialog later copies, and finishes by setting the unit
 * labels through retranslateUi.
 */
#include "UserManagerModule/EditUserForm.h"

#include "Shell/DateCalendar.h"
#include "Shell/PopupForm.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Rows are at least 700 px wide, and a left cell of 326 plus a right cell of 348 leaves 26 px of
// that for the spacer. Cells are 40 px high.
constexpr int kRowMinWidth = 700;
constexpr int kLeftCellWidth = 326;
constexpr int kRightCellWidth = 348;
constexpr int kCellHeight = 40;

// The row's layout has no margins and no spacing, and cell() relies on it being a QHBoxLayout.
QWidget *row(QWidget *parent, const char *name, QVBoxLayout *column)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setMinimumWidth(kRowMinWidth);
    auto *layout = new QHBoxLayout(w);
    layout->setObjectName(QLatin1String(name) + QStringLiteral("_layout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->addWidget(w);
    return w;
}

// A cell of a row: a fixed-size box with its label at the left. `stretch`: the cell may widen.
QWidget *cell(QWidget *rowWidget, const char *name, bool left, bool stretch = false)
{
    auto *w = new QWidget(rowWidget);
    w->setObjectName(QLatin1String(name));
    // A stretch cell has the usual size as its minimum and a height cap, so only its width can
    // grow; other cells are fixed.
    if (stretch) {
        w->setMinimumSize(left ? kLeftCellWidth : kRightCellWidth, kCellHeight);
        w->setMaximumHeight(kCellHeight);
    } else {
        w->setFixedSize(left ? kLeftCellWidth : kRightCellWidth, kCellHeight);
    }
    auto *layout = new QHBoxLayout(w);
    layout->setObjectName(QLatin1String(name) + QStringLiteral("_layout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The cast holds only for rows built by row().
    static_cast<QHBoxLayout *>(rowWidget->layout())->addWidget(w);
    return w;
}

QLabel *label(QWidget *cellWidget, const char *name)
{
    auto *l = new QLabel(cellWidget);
    l->setObjectName(QLatin1String(name));
    // Fixed, right-aligned labels line up every caption against its control; plain text keeps a
    // caption from being shown as markup.
    l->setFixedSize(90, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    cellWidget->layout()->addWidget(l);
    return l;
}

template<typename T>
T *control(QWidget *cellWidget, const char *name, bool mayWiden = false)
{
    auto *c = new T(cellWidget);
    c->setObjectName(QLatin1String(name));
    c->setMinimumSize(190, 24);
    // 190 px wide, or up to 200 when mayWiden is set.
    c->setMaximumSize(mayWiden ? 200 : 190, 24);
    cellWidget->layout()->addWidget(c);
    return c;
}

void endCell(QWidget *cellWidget)
{
    // The expanding spacer pushes the cell's contents to the left, so it must be added after the
    // cell's last widget.
    static_cast<QHBoxLayout *>(cellWidget->layout())
        ->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

} // namespace

namespace Ui {

void EditUser::setupUi(QDialog *dialog)
{
    // A name already set on the dialog is kept; the default matches the QWidget#EditUser style
    // selector the editor sets.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("EditUser"));
    dialog->resize(704, 451);

    const PopupForm::Frame frame =
        PopupForm::frame(dialog, QStringLiteral("verticalLayout"), QStringLiteral("verticalLayout_2"));
    verticalLayout = frame.outer;
    backWidget = frame.back;
    verticalLayout_2 = frame.inner;
    // The inner content is inset by 1 px, the width of the border the editor gives backWidget.
    verticalLayout_2->setContentsMargins(1, 1, 1, 1);
    verticalLayout_2->setSpacing(0);

    QHBoxLayout *titleRow = PopupForm::titleBar(backWidget, QStringLiteral("titleLayout"));
    // The title bar's widget is the parent of the row layout that titleBar returns.
    titleWidget = titleRow->parentWidget();
    titleWidget->setMaximumHeight(40);
    lbTitle = new QLabel(titleWidget);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setMaximumHeight(30);
    lbTitle->setTextFormat(Qt::PlainText);
    titleRow->addWidget(lbTitle);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnClose = PopupForm::addTitleButton(titleRow, QStringLiteral("btnClose"));
    verticalLayout_2->addWidget(titleWidget);

    // Account and group.
    widget_17 = row(backWidget, "widget_17", verticalLayout_2);
    widget_17->setFixedHeight(50);
    accountWidget = cell(widget_17, "accountWidget", true);
    lblAccount = label(accountWidget, "lblAccount");
    accountComboBox = control<QComboBox>(accountWidget, "accountComboBox");
    // Built by hand rather than with label(): it takes 100 to 150 px and keeps Qt's default
    // alignment.
    lblAccountName = new QLabel(accountWidget);
    lblAccountName->setObjectName(QStringLiteral("lblAccountName"));
    lblAccountName->setMinimumSize(100, 24);
    lblAccountName->setMaximumSize(150, 24);
    accountWidget->layout()->addWidget(lblAccountName);
    endCell(accountWidget);
    widget_18 = cell(widget_17, "widget_18", true);
    lblGroup = label(widget_18, "lblGroup");
    comboGroup = control<QComboBox>(widget_18, "comboGroup");
    endCell(widget_18);
    // A trailing spacer holds both cells of this row at the left.
    static_cast<QHBoxLayout *>(widget_17->layout())
        ->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // 1: name and visit number.
    widget = row(backWidget, "widget", verticalLayout_2);
    widget_6 = cell(widget, "widget_6", true);
    lblName = label(widget_6, "lblName");
    editUserName = control<QLineEdit>(widget_6, "editUserName", true);
    endCell(widget_6);
    widget_8 = cell(widget, "widget_8", false);
    lblVisitNo = label(widget_8, "lblVisitNo");
    editVisitNum = control<QLineEdit>(widget_8, "editVisitNum");
    endCell(widget_8);

    // 2: sex and nation.
    widget_2 = row(backWidget, "widget_2", verticalLayout_2);
    widget_9 = cell(widget_2, "widget_9", true);
    lblSex = label(widget_9, "lblSex");
    widget_3 = new QWidget(widget_9);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    auto *sexRow = new QHBoxLayout(widget_3);
    sexRow->setObjectName(QStringLiteral("sexLayout"));
    sexRow->setContentsMargins(0, 0, 0, 0);
    rbBoy = new QRadioButton(widget_3);
    rbBoy->setObjectName(QStringLiteral("rbBoy"));
    rbBoy->setFixedSize(55, 24);
    sexRow->addWidget(rbBoy);
    rbGirl = new QRadioButton(widget_3);
    rbGirl->setObjectName(QStringLiteral("rbGirl"));
    rbGirl->setFixedSize(66, 24);
    sexRow->addWidget(rbGirl);
    widget_9->layout()->addWidget(widget_3);
    endCell(widget_9);
    widget_10 = cell(widget_2, "widget_10", false);
    lblNation = label(widget_10, "lblNation");
    editNation = control<QLineEdit>(widget_10, "editNation");
    endCell(widget_10);

    // 3: height and weight with their units.
    widget_4 = row(backWidget, "widget_4", verticalLayout_2);
    widget_11 = cell(widget_4, "widget_11", true);
    lblHeight = label(widget_11, "lblHeight");
    editHeight = control<QLineEdit>(widget_11, "editHeight", true);
    label_5 = new QLabel(widget_11);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setFixedSize(20, 24);
    widget_11->layout()->addWidget(label_5);
    endCell(widget_11);
    widget_12 = cell(widget_4, "widget_12", false);
    lblWeight = label(widget_12, "lblWeight");
    editWeight = control<QLineEdit>(widget_12, "editWeight");
    label_6 = new QLabel(widget_12);
    label_6->setObjectName(QStringLiteral("label_6"));
    label_6->setFixedSize(20, 24);
    widget_12->layout()->addWidget(label_6);
    endCell(widget_12);

    // 4: occupation and contact.
    widget_5 = row(backWidget, "widget_5", verticalLayout_2);
    widget_13 = cell(widget_5, "widget_13", true);
    lblProfession = label(widget_13, "lblProfession");
    editOccupation = control<QLineEdit>(widget_13, "editOccupation", true);
    endCell(widget_13);
    // Only the contact cell of this row may widen.
    widget_14 = cell(widget_5, "widget_14", false, true);
    lblContaction = label(widget_14, "lblContaction");
    editPhone = control<QLineEdit>(widget_14, "editPhone");
    endCell(widget_14);

    // 5: birthday.
    widget_15 = row(backWidget, "widget_15", verticalLayout_2);
    widget_16 = cell(widget_15, "widget_16", true, true);
    lblBirthday = label(widget_16, "lblBirthday");
    dateWidget = new ::DateCalendar(widget_16);
    dateWidget->setObjectName(QStringLiteral("dateWidget"));
    // The date widget has a fixed size, one pixel taller than the other controls.
    dateWidget->setFixedSize(190, 25);
    widget_16->layout()->addWidget(dateWidget);
    endCell(widget_16);

    // 6: remarks, the label at the top of its column.
    widget_19 = row(backWidget, "widget_19", verticalLayout_2);
    widget_19->setFixedHeight(100);
    widget_20 = new QWidget(widget_19);
    widget_20->setObjectName(QStringLiteral("widget_20"));
    auto *remarkColumn = new QVBoxLayout(widget_20);
    remarkColumn->setObjectName(QStringLiteral("remarkLayout"));
    // The 8 px top margin lowers the remark label, and the spacer below keeps it at the top of its
    // column.
    remarkColumn->setContentsMargins(0, 8, 0, 0);
    lblRemark = new QLabel(widget_20);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    lblRemark->setFixedSize(90, 24);
    lblRemark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remarkColumn->addWidget(lblRemark);
    remarkColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    widget_19->layout()->addWidget(widget_20);
    editRemarks = new QTextEdit(widget_19);
    editRemarks->setObjectName(QStringLiteral("editRemarks"));
    editRemarks->setFixedHeight(82);
    // Pasted rich text arrives as plain text.
    editRemarks->setAcceptRichText(false);
    widget_19->layout()->addWidget(editRemarks);
    // Leaves a 40 px gap at the right of the remarks.
    static_cast<QHBoxLayout *>(widget_19->layout())->addSpacing(40);

    // 7: save.
    widget_21 = row(backWidget, "widget_21", verticalLayout_2);
    widget_21->setFixedHeight(50);
    auto *saveRow = static_cast<QHBoxLayout *>(widget_21->layout());
    // Spacers on both sides centre the save button.
    saveRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnSave = new QPushButton(widget_21);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setFixedSize(100, 30);
    btnSave->setCursor(Qt::PointingHandCursor);
    saveRow->addWidget(btnSave);
    saveRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Called last because the unit labels it sets exist only at this point.
    retranslateUi(dialog);
}

void EditUser::retranslateUi(QDialog *)
{
    // The unit texts are fixed and are not translated.
    label_5->setText(QStringLiteral("cm"));
    label_6->setText(QStringLiteral("kg"));
}

} // namespace Ui
