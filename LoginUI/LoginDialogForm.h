#ifndef LOGINDIALOGFORM_H
#define LOGINDIALOGFORM_H

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// The login dialog's widget tree: the header with logo, title and window buttons, the login page
// (language, account, password, options, tip line, login button), the loading page and the
// organisation line. Sizes are before screen scaling. The object names are used by style sheets
// and by the scaling of the widget tree.
class LoginDialogForm
{
public:
    void setupUi(QDialog *dialog);
    // The texts the form itself owns; the dialog sets every other text in code.
    void retranslateUi(QDialog *dialog);

    QWidget *backWidget = nullptr;
    QWidget *headerWidget = nullptr;
    QLabel *lblHeaderImage = nullptr;
    QLabel *titleNameLab = nullptr;
    QPushButton *minBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *loginPage = nullptr;
    QWidget *loadingPage = nullptr;
    QWidget *languageWidget = nullptr;
    QWidget *widget_6 = nullptr;
    QComboBox *languageBox = nullptr;
    QWidget *accountWidget = nullptr;
    QLabel *lblAccount = nullptr;
    QLineEdit *usrName = nullptr;
    QPushButton *btnShowAccount = nullptr;
    QWidget *passwordWidget = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPwd = nullptr;
    QPushButton *btnPwShow = nullptr;
    QCheckBox *AutoLoginCheckBox = nullptr;
    QCheckBox *ckRemMe = nullptr;
    QPushButton *btnForgetPwd = nullptr;
    QLabel *tipLab = nullptr;
    QPushButton *btnLogin = nullptr;
    QLabel *loadingLab = nullptr;
    QLabel *lblLogining = nullptr;
    QLabel *companyNameLab = nullptr;
};

#endif // LOGINDIALOGFORM_H
