/*
 * Builds the login dialog's widgets in code. setupUi gives the dialog a fixed 560-wide frame
 * holding a 120-high header (image, title, minimise and close buttons), a two-page stack (the
 * login form and a loading page) and an organisation line at the bottom. It stores each widget the
 * dialog reaches later in a LoginDialogForm member. The anonymous-namespace helpers make named
 * widgets, flat buttons, centred rows and framed input lines, so every part carries an object
 * name. retranslateUi reads txtPwd and tipLab, so it works only after setupUi has built them;
 * setupUi calls it as its last step.
 */
#include "LoginUI/LoginDialogForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The widget is owned by `parent` through Qt's parent-child ownership and is deleted with it. The
// name is read as Latin-1, so names passed here should be plain ASCII.
QWidget *namedWidget(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *flatButton(const char *name, QWidget *parent, int w, int h)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setFixedSize(w, h);
    // With no focus policy, clicking one of these buttons leaves keyboard focus in the account or
    // password field, and Tab never stops on it.
    b->setFocusPolicy(Qt::NoFocus);
    // Enter in the dialog must not click a button behind the login flow's back.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A row that centres a fixed-width column of the login page.
QWidget *centredRow(const char *name, QWidget *parent, QWidget *content, int height = -1)
{
    QWidget *row = namedWidget(name, parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretches on both sides centre the content. On the 558-wide page (560 less the 1-pixel
    // frame on each side), a 260-wide column leaves 149 on each side.
    layout->addStretch(1);
    layout->addWidget(content);
    layout->addStretch(1);
    // The default of -1 leaves the height to the layout; only a positive value fixes it, as the
    // language row does with 46.
    if (height > 0)
        row->setFixedHeight(height);
    return row;
}

// A framed input line of the login page: an icon, the edit field and a button at the far end.
// Returns the line; its parts go to `icon`, `edit` and `button`.
QWidget *inputLine(QWidget *page, const char *name, const char *layoutName, QLabel *&icon, const char *iconName,
                   QLineEdit *&edit, const char *editName, QPushButton *&button, const char *buttonName)
{
    QWidget *line = namedWidget(name, page);
    // 260 is the width shared by the language row, the options row, the tip and the login button,
    // so all columns line up.
    line->setFixedSize(260, 42);
    // Without this attribute the line would get no hover events, so it could not change its look
    // while the mouse is over it.
    line->setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(line);
    layout->setObjectName(QString::fromLatin1(layoutName));
    // Widths add up as 12 left margin + 16 icon + 190 edit + 20 button + 8 right margin = 246 of
    // 260, leaving 14 for the stretch. The 40-high edit fits the 42-high line less its 1-pixel top
    // and bottom margins.
    layout->setContentsMargins(12, 1, 8, 1);
    layout->setSpacing(0);
    icon = new QLabel(line);
    icon->setObjectName(QString::fromLatin1(iconName));
    icon->setFixedSize(16, 16);
    edit = new QLineEdit(line);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setFixedSize(190, 40);
    // The end button is made with flatButton, so it takes no focus and is never the default.
    button = flatButton(buttonName, line, 20, 20);
    layout->addWidget(icon);
    layout->addWidget(edit);
    layout->addStretch(1);
    layout->addWidget(button);
    return line;
}

} // namespace

void LoginDialogForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("LoginDialog"));
    // Equal minimum and maximum widths fix the width at 560 while the height, starting at 449,
    // stays free.
    dialog->resize(560, 449);
    dialog->setMinimumWidth(560);
    dialog->setMaximumWidth(560);
    dialog->setWindowOpacity(1.0);

    auto *dialogLayout = new QVBoxLayout(dialog);
    dialogLayout->setObjectName(QStringLiteral("verticalLayout_7"));
    dialogLayout->setSpacing(0);
    dialogLayout->setContentsMargins(0, 0, 0, 0);

    backWidget = namedWidget("backWidget", dialog);
    backWidget->setFixedWidth(560);
    auto *backLayout = new QVBoxLayout(backWidget);
    backLayout->setObjectName(QStringLiteral("verticalLayout_10"));
    backLayout->setSpacing(0);
    // A 1-pixel margin on each side leaves a thin band of backWidget around all content.
    backLayout->setContentsMargins(1, 1, 1, 1);
    dialogLayout->addWidget(backWidget);

    // ---- header ----
    headerWidget = namedWidget("headerWidget", backWidget);
    headerWidget->setFixedHeight(120);
    auto *headerLayout = new QHBoxLayout(headerWidget);
    headerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    headerLayout->setContentsMargins(24, 0, 12, 0);
    headerLayout->setSpacing(12);

    QWidget *headerImageWidget = namedWidget("headerImageWidget", headerWidget);
    auto *imageLayout = new QHBoxLayout(headerImageWidget);
    imageLayout->setObjectName(QStringLiteral("horizontalLayout_18"));
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->setSpacing(12);
    lblHeaderImage = new QLabel(headerImageWidget);
    lblHeaderImage->setObjectName(QStringLiteral("lblHeaderImage"));
    lblHeaderImage->setFixedSize(81, 60);
    lblHeaderImage->setAlignment(Qt::AlignCenter);
    titleNameLab = new QLabel(headerImageWidget);
    titleNameLab->setObjectName(QStringLiteral("titleNameLab"));
    titleNameLab->setFixedSize(380, 25);
    imageLayout->addWidget(lblHeaderImage);
    imageLayout->addWidget(titleNameLab);
    // Vertical centring keeps the image and title in the middle of the 120-high header.
    headerLayout->addWidget(headerImageWidget, 0, Qt::AlignVCenter);
    headerLayout->addStretch(1);

    QWidget *windowButtons = namedWidget("widget_2", headerWidget);
    auto *buttonColumn = new QVBoxLayout(windowButtons);
    buttonColumn->setObjectName(QStringLiteral("verticalLayout"));
    // The 12-pixel top margin and the stretch below hold the minimise and close buttons near the
    // top of the header.
    buttonColumn->setContentsMargins(0, 12, 0, 0);
    QWidget *buttonRow = namedWidget("widget_3", windowButtons);
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(18);
    minBtn = flatButton("minBtn", buttonRow, 12, 12);
    closeBtn = flatButton("closeBtn", buttonRow, 12, 12);
    minBtn->setCursor(Qt::PointingHandCursor);
    closeBtn->setCursor(Qt::PointingHandCursor);
    buttonLayout->addWidget(minBtn);
    buttonLayout->addWidget(closeBtn);
    buttonColumn->addWidget(buttonRow);
    buttonColumn->addStretch(1);
    headerLayout->addWidget(windowButtons);
    backLayout->addWidget(headerWidget);

    // ---- pages ----
    stackedWidget = new QStackedWidget(backWidget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    loginPage = namedWidget("loginPage", stackedWidget);
    loadingPage = namedWidget("loadingPage", stackedWidget);
    // The order of insertion makes loginPage index 0 and loadingPage index 1; the
    // setCurrentIndex(0) at the end of setupUi relies on this.
    stackedWidget->addWidget(loginPage);
    stackedWidget->addWidget(loadingPage);
    // Stretch factor 1 gives the stack all spare height between the header and the organisation
    // line.
    backLayout->addWidget(stackedWidget, 1);

    auto *loginLayout = new QVBoxLayout(loginPage);
    loginLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    loginLayout->setContentsMargins(0, 0, 0, 0);
    loginLayout->setSpacing(0);

    // language
    widget_6 = namedWidget("widget_6", loginPage);
    widget_6->setFixedSize(260, 42);
    auto *languageRowLayout = new QHBoxLayout(widget_6);
    languageRowLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    languageRowLayout->setContentsMargins(0, 0, 0, 0);
    languageRowLayout->addStretch(1);
    languageBox = new QComboBox(widget_6);
    languageBox->setObjectName(QStringLiteral("languageBox"));
    languageBox->setFixedSize(120, 26);
    languageBox->setFocusPolicy(Qt::NoFocus);
    languageRowLayout->addWidget(languageBox, 0, Qt::AlignVCenter);
    // The 42-high language row sits in a 46-high centred row, giving 4 pixels of extra room above
    // the account line.
    languageWidget = centredRow("languageWidget", loginPage, widget_6, 46);
    loginLayout->addWidget(languageWidget);

    // account
    accountWidget = inputLine(loginPage, "accountWidget", "horizontalLayout_4", lblAccount, "lblAccount", usrName,
                              "usrName", btnShowAccount, "btnShowAccount");
    // No height is given here, so the row takes the height of the 42-high account line, followed
    // by 14 pixels of space.
    loginLayout->addWidget(centredRow("widget_11", loginPage, accountWidget));
    loginLayout->addSpacing(14);

    // password
    passwordWidget = inputLine(loginPage, "passwordWidget", "horizontalLayout_9", lblPassword, "lblPassword", txtPwd,
                               "txtPwd", btnPwShow, "btnPwShow");
    loginLayout->addWidget(centredRow("widget_12", loginPage, passwordWidget));
    loginLayout->addSpacing(12);

    // options
    QWidget *optionsWidget = namedWidget("pwAreaWidget", loginPage);
    optionsWidget->setFixedWidth(260);
    auto *optionsLayout = new QHBoxLayout(optionsWidget);
    optionsLayout->setObjectName(QStringLiteral("horizontalLayout_7"));
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(0);
    ckRemMe = new QCheckBox(optionsWidget);
    ckRemMe->setObjectName(QStringLiteral("ckRemMe"));
    // At least 110 wide; a longer translation widens it rather than being cut off.
    ckRemMe->setMinimumWidth(110);
    ckRemMe->setFixedHeight(16);
    ckRemMe->setFocusPolicy(Qt::NoFocus);
    AutoLoginCheckBox = new QCheckBox(optionsWidget);
    AutoLoginCheckBox->setObjectName(QStringLiteral("AutoLoginCheckBox"));
    AutoLoginCheckBox->setFixedHeight(16);
    AutoLoginCheckBox->setFocusPolicy(Qt::NoFocus);
    btnForgetPwd = flatButton("btnForgetPwd", optionsWidget, 60, 20);
    optionsLayout->addWidget(ckRemMe);
    // The stretch pushes the auto-login box and the forget-password button to the right end of the
    // 260-wide row.
    optionsLayout->addStretch(1);
    optionsLayout->addWidget(AutoLoginCheckBox);
    optionsLayout->addWidget(btnForgetPwd);
    loginLayout->addWidget(centredRow("widget_14", loginPage, optionsWidget));

    // tip
    tipLab = new QLabel(loginPage);
    tipLab->setObjectName(QStringLiteral("tipLab"));
    // A fixed size keeps the tip's 25 pixels reserved even when the label is empty, so the login
    // button does not move when a tip appears or is cleared.
    tipLab->setFixedSize(260, 25);
    tipLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    loginLayout->addSpacing(4);
    loginLayout->addWidget(centredRow("widget_15", loginPage, tipLab));
    loginLayout->addSpacing(4);

    // login button
    btnLogin = new QPushButton(loginPage);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setFlat(true);
    btnLogin->setFixedSize(260, 42);
    btnLogin->setCursor(Qt::PointingHandCursor);
    btnLogin->setAutoDefault(false);
    btnLogin->setDefault(false);
    loginLayout->addWidget(centredRow("loginWidget", loginPage, btnLogin));
    loginLayout->addStretch(1);

    // ---- loading page ----
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(6);
    loadingLab = new QLabel(loadingPage);
    loadingLab->setObjectName(QStringLiteral("loadingLab"));
    loadingLab->setFixedSize(90, 90);
    loadingLab->setAlignment(Qt::AlignCenter);
    lblLogining = new QLabel(loadingPage);
    lblLogining->setObjectName(QStringLiteral("lblLogining"));
    lblLogining->setFixedSize(200, 30);
    lblLogining->setAlignment(Qt::AlignCenter);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(centredRow("widget_19", loadingPage, loadingLab));
    loadingLayout->addWidget(centredRow("widget_18", loadingPage, lblLogining));
    loadingLayout->addStretch(1);

    // ---- organisation line ----
    companyNameLab = new QLabel(backWidget);
    companyNameLab->setObjectName(QStringLiteral("companyNameLab"));
    companyNameLab->setFixedHeight(15);
    companyNameLab->setAlignment(Qt::AlignCenter);
    QWidget *companyNameWidget = centredRow("companyNameWidget", backWidget, companyNameLab);
    // centredRow always installs a QHBoxLayout, so layout() is not null here. The 12-pixel bottom
    // margin lifts the organisation line off the window's lower edge.
    companyNameWidget->layout()->setContentsMargins(0, 0, 0, 12);
    backLayout->addWidget(companyNameWidget);

    // The dialog opens on the login form rather than the loading page.
    stackedWidget->setCurrentIndex(0);
    retranslateUi(dialog);
}

// The dialog argument is not used. The tooltip text is looked up in the "LoginDialog" context, so
// calling this again after a translator is installed shows the new language.
void LoginDialogForm::retranslateUi(QDialog *)
{
    txtPwd->setToolTip(QCoreApplication::translate("LoginDialog", "请输入密码"));
    // Dropping the tip means no message is left behind in the language that was active before.
    tipLab->clear();
}
