/*
 * Declares Ui::EditUser, the holder of the patient editor's widget pointers, grouped by row in
 * layout order. setupUi creates every widget under the given dialog and stores it here, so each
 * member stays null until that call. The holder owns none of them: they are children of the dialog
 * and are freed with it.
 */
#ifndef EDITUSERFORM_H
#define EDITUSERFORM_H

class DateCalendar;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The widgets of the patient editor: a title bar and eight rows of two labelled cells each.
class EditUser
{
public:
    // Each call builds a complete new set of widgets and overwrites every pointer below.
    void setupUi(QDialog *dialog);
    // Texts of the form itself; the editor sets the translated label texts afterwards.
    void retranslateUi(QDialog *dialog);

    // The popup frame's layouts and background widget, as returned by PopupForm::frame.
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *backWidget = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;

    QWidget *titleWidget = nullptr;
    QLabel *lbTitle = nullptr;
    QPushButton *btnClose = nullptr;

    QWidget *widget_17 = nullptr;
    QWidget *accountWidget = nullptr;
    QLabel *lblAccount = nullptr;
    QComboBox *accountComboBox = nullptr;
    QLabel *lblAccountName = nullptr;
    QWidget *widget_18 = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *comboGroup = nullptr;

    QWidget *widget = nullptr;
    QWidget *widget_6 = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *editUserName = nullptr;
    QWidget *widget_8 = nullptr;
    QLabel *lblVisitNo = nullptr;
    QLineEdit *editVisitNum = nullptr;

    QWidget *widget_2 = nullptr;
    QWidget *widget_9 = nullptr;
    QLabel *lblSex = nullptr;
    QWidget *widget_3 = nullptr;
    QRadioButton *rbBoy = nullptr;
    QRadioButton *rbGirl = nullptr;
    QWidget *widget_10 = nullptr;
    QLabel *lblNation = nullptr;
    QLineEdit *editNation = nullptr;

    QWidget *widget_4 = nullptr;
    QWidget *widget_11 = nullptr;
    QLabel *lblHeight = nullptr;
    QLineEdit *editHeight = nullptr;
    QLabel *label_5 = nullptr;
    QWidget *widget_12 = nullptr;
    QLabel *lblWeight = nullptr;
    QLineEdit *editWeight = nullptr;
    QLabel *label_6 = nullptr;

    QWidget *widget_5 = nullptr;
    QWidget *widget_13 = nullptr;
    QLabel *lblProfession = nullptr;
    QLineEdit *editOccupation = nullptr;
    QWidget *widget_14 = nullptr;
    QLabel *lblContaction = nullptr;
    QLineEdit *editPhone = nullptr;

    QWidget *widget_15 = nullptr;
    QWidget *widget_16 = nullptr;
    QLabel *lblBirthday = nullptr;
    ::DateCalendar *dateWidget = nullptr;

    QWidget *widget_19 = nullptr;
    QWidget *widget_20 = nullptr;
    QLabel *lblRemark = nullptr;
    QTextEdit *editRemarks = nullptr;

    QWidget *widget_21 = nullptr;
    QPushButton *btnSave = nullptr;
};

} // namespace Ui

#endif // EDITUSERFORM_H
