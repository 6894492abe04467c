/*
 * A modal settings dialog that deletes itself when closed. Its stacked pages include the settings
 * page and the password page. Ui::SettingWidget builds the widgets, and the constructor then sets
 * texts, stored values and styles before it connects any signal. Start-with-system changes go
 * through a replaceable backend or Platform and are read back to confirm them. Folder choices go
 * through a replaceable chooser, are checked and saved, and only then shown. A password change
 * sends one HttpAccountInfo request at a time. An event filter opens the password page from a
 * label and copies the full data path.
 */
#include "Shell/SettingWidget.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/HttpAccountInfo.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PlainText.h"
#include "Shell/PopupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace Ui {

// Creates and names every widget of the dialog. The fields are filled once by setupUi and read by
// the dialog afterwards.
class SettingWidget
{
public:
    QVBoxLayout *verticalLayout_3;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout_6;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout_4;
    QLabel *titleLab;
    QPushButton *closeBtn;
    QStackedWidget *stackedWidget;

    QWidget *settingPage;
    QWidget *contentWidget;
    QVBoxLayout *verticalLayout;
    QWidget *autoStartWidget;
    QCheckBox *autoStartCheckBox;
    QWidget *desktopFlowWidget;
    QCheckBox *flowWidgetCheckBox;
    QWidget *autoUpdateWidget;
    QCheckBox *autoUpdateCheckBox;
    QWidget *autoUpdateWidget_2;
    QLabel *lblChangePassword;
    QWidget *pathSettingWidget;
    QWidget *documentPathWidget;
    QWidget *widget_4;
    QLabel *lblDocumentPath;
    QLineEdit *pathLineEdit;
    QPushButton *btnChangePath;
    QWidget *operateWidget;
    QPushButton *okBtn;

    QWidget *moveFilePage;
    QLabel *label;
    QProgressBar *progressBar;

    QWidget *changePasswordPage;
    QVBoxLayout *verticalLayout_12;
    QWidget *widget_10;
    QVBoxLayout *verticalLayout_10;
    QLabel *lblOldPW;
    QLineEdit *lineEditOldPW;
    QLabel *lblNewPW;
    QLineEdit *lineEditNewPW;
    QLabel *lblAffirmPW;
    QLineEdit *lineEditAffirmPW;
    QWidget *widget_17;
    QLabel *label_7;
    QLabel *lblTip;
    QWidget *widget_11;
    QPushButton *changeOkBtn;
    QPushButton *changeCancelBtn;

    static QSpacerItem *hSpacer(int width = 40, QSizePolicy::Policy policy = QSizePolicy::Expanding)
    {
        // The spacer is always 20 pixels high and never grows vertically. The default 40-pixel
        // expanding width pushes neighbours apart, while a Fixed width holds a gap exactly.
        return new QSpacerItem(width, 20, policy, QSizePolicy::Minimum);
    }

    // A row of the settings page: margins 20 and 30, an inner widget of the given width centred
    // between expanding spacers; returns the inner widget, whose own layout the caller fills.
    static QWidget *settingRow(QWidget *parent, QVBoxLayout *into, const QString &rowName, const QString &innerName,
                               int innerWidth)
    {
        // Each row is 30 pixels high. With expanding spacers on both sides and 20/30 side margins,
        // the inner widget sits slightly left of centre.
        auto *row = new QWidget(parent);
        row->setObjectName(rowName);
        row->setFixedHeight(30);
        auto *layout = new QHBoxLayout(row);
        layout->setObjectName(QStringLiteral("horizontalLayout_") + rowName);
        layout->setSpacing(10);
        layout->setContentsMargins(20, 0, 30, 0);
        layout->addItem(hSpacer());
        auto *inner = new QWidget(row);
        inner->setObjectName(innerName);
        inner->setFixedWidth(innerWidth);
        layout->addWidget(inner);
        layout->addItem(hSpacer());
        into->addWidget(row);
        return inner;
    }

    // The control of a row, centred in its inner widget.
    static void centreIn(QWidget *inner, QWidget *control)
    {
        // The inner widget gets its own layout here, so it must not have one already.
        auto *layout = new QHBoxLayout(inner);
        layout->setObjectName(QStringLiteral("horizontalLayout_") + inner->objectName());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addItem(hSpacer());
        layout->addWidget(control);
        layout->addItem(hSpacer());
    }

    static QCheckBox *checkBox(QWidget *parent, const QString &name)
    {
        // Every check box starts 200 pixels wide; the constructor's equalWidth may widen it later
        // to fit a translation.
        auto *box = new QCheckBox(parent);
        box->setObjectName(name);
        box->setFixedWidth(200);
        box->setCursor(Qt::PointingHandCursor);
        return box;
    }

    static QLineEdit *passwordRow(QWidget *parent, QVBoxLayout *into, const QString &rowName, const QString &labelName,
                                  const QString &editName, QLabel **label)
    {
        auto *row = new QWidget(parent);
        row->setObjectName(rowName);
        auto *layout = new QHBoxLayout(row);
        layout->setObjectName(QStringLiteral("horizontalLayout_") + rowName);
        layout->setSpacing(5);
        layout->setContentsMargins(0, 0, 0, 0);
        *label = new QLabel(row);
        (*label)->setObjectName(labelName);
        (*label)->setFixedWidth(90);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label comes back through the out-parameter so that the caller can keep both the
        // label and the edit.
        layout->addWidget(*label);
        auto *edit = new QLineEdit(row);
        edit->setObjectName(editName);
        edit->setFixedSize(240, 24);
        // Password echo hides the typed characters; the constructor also turns off input methods
        // on these edits.
        edit->setEchoMode(QLineEdit::Password);
        layout->addWidget(edit);
        // The trailing expanding spacer pushes the label and edit to the left, so all three
        // password rows line up.
        layout->addItem(hSpacer());
        into->addWidget(row);
        return edit;
    }

    static QPushButton *button(QWidget *parent, const QString &name, int width, int height)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(name);
        b->setFixedSize(width, height);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    }

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("SettingWidget"));
        // The dialog and its background are both fixed at 525 by 340, so the background fills the
        // window exactly.
        dialog->setFixedSize(525, 340);
        const PopupForm::Frame frame =
            PopupForm::frame(dialog, QStringLiteral("verticalLayout_3"), QStringLiteral("verticalLayout_6"));
        verticalLayout_3 = frame.outer;
        backWidget = frame.back;
        backWidget->setFixedSize(525, 340);
        verticalLayout_6 = frame.inner;
        verticalLayout_6->setSpacing(0);
        // A 1-pixel margin keeps the title bar and pages inside the background's 1-pixel border
        // set by the constructor's style sheet.
        verticalLayout_6->setContentsMargins(1, 1, 1, 1);

        horizontalLayout_4 = PopupForm::titleBar(backWidget, QStringLiteral("horizontalLayout_4"));
        titleWidget = horizontalLayout_4->parentWidget();
        titleLab = new QLabel(titleWidget);
        titleLab->setObjectName(QStringLiteral("titleLab"));
        horizontalLayout_4->addWidget(titleLab);
        // The expanding spacer pushes the close button to the far right of the title bar.
        horizontalLayout_4->addItem(hSpacer());
        closeBtn = PopupForm::addTitleButton(horizontalLayout_4, QStringLiteral("closeBtn"));
        closeBtn->setCursor(Qt::PointingHandCursor);
        verticalLayout_6->addWidget(titleWidget);

        stackedWidget = new QStackedWidget(backWidget);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

        // Settings page.
        settingPage = new QWidget();
        // The page is created without a parent; adding it to the stacked widget below makes the
        // stack its parent.
        settingPage->setObjectName(QStringLiteral("settingPage"));
        auto *settingLayout = new QVBoxLayout(settingPage);
        settingLayout->setObjectName(QStringLiteral("verticalLayout_2"));
        settingLayout->setContentsMargins(0, 0, 0, 0);
        contentWidget = new QWidget(settingPage);
        contentWidget->setObjectName(QStringLiteral("contentWidget"));
        verticalLayout = new QVBoxLayout(contentWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(5);
        // The 35-pixel top margin leaves room under the title bar before the first row.
        verticalLayout->setContentsMargins(0, 35, 0, 0);

        QWidget *inner = settingRow(contentWidget, verticalLayout, QStringLiteral("autoStartWidget"),
                                    QStringLiteral("autoStartInnerWidget"), 350);
        autoStartWidget = inner->parentWidget();
        autoStartCheckBox = checkBox(inner, QStringLiteral("autoStartCheckBox"));
        centreIn(inner, autoStartCheckBox);

        inner = settingRow(contentWidget, verticalLayout, QStringLiteral("desktopFlowWidget"),
                           QStringLiteral("desktopFlowInnerWidget"), 350);
        desktopFlowWidget = inner->parentWidget();
        flowWidgetCheckBox = checkBox(inner, QStringLiteral("flowWidgetCheckBox"));
        centreIn(inner, flowWidgetCheckBox);

        inner = settingRow(contentWidget, verticalLayout, QStringLiteral("autoUpdateWidget"),
                           QStringLiteral("autoUpdateInnerWidget"), 350);
        autoUpdateWidget = inner->parentWidget();
        autoUpdateCheckBox = checkBox(inner, QStringLiteral("autoUpdateCheckBox"));
        centreIn(inner, autoUpdateCheckBox);

        inner = settingRow(contentWidget, verticalLayout, QStringLiteral("autoUpdateWidget_2"),
                           QStringLiteral("changePasswordInnerWidget"), 350);
        autoUpdateWidget_2 = inner->parentWidget();
        lblChangePassword = new QLabel(inner);
        lblChangePassword->setObjectName(QStringLiteral("lblChangePassword"));
        lblChangePassword->setFixedSize(200, 24);
        lblChangePassword->setCursor(Qt::PointingHandCursor);
        centreIn(inner, lblChangePassword);

        pathSettingWidget = new QWidget(contentWidget);
        pathSettingWidget->setObjectName(QStringLiteral("pathSettingWidget"));
        auto *pathSettingLayout = new QVBoxLayout(pathSettingWidget);
        pathSettingLayout->setObjectName(QStringLiteral("verticalLayout_5"));
        pathSettingLayout->setContentsMargins(0, 0, 0, 0);
        widget_4 = settingRow(pathSettingWidget, pathSettingLayout, QStringLiteral("documentPathWidget"),
                              QStringLiteral("widget_4"), 430);
        // The path row is 430 wide rather than 350: label 100, field 210 and button 100 plus two
        // 5-pixel gaps come to 420.
        documentPathWidget = widget_4->parentWidget();
        auto *pathLayout = new QHBoxLayout(widget_4);
        pathLayout->setObjectName(QStringLiteral("horizontalLayout_widget_4"));
        pathLayout->setSpacing(5);
        pathLayout->setContentsMargins(0, 0, 0, 0);
        lblDocumentPath = new QLabel(widget_4);
        lblDocumentPath->setObjectName(QStringLiteral("lblDocumentPath"));
        lblDocumentPath->setFixedSize(100, 24);
        pathLayout->addWidget(lblDocumentPath);
        pathLineEdit = new QLineEdit(widget_4);
        pathLineEdit->setObjectName(QStringLiteral("pathLineEdit"));
        pathLineEdit->setFixedSize(210, 24);
        pathLayout->addWidget(pathLineEdit);
        btnChangePath = new QPushButton(widget_4);
        btnChangePath->setObjectName(QStringLiteral("btnChangePath"));
        btnChangePath->setFixedSize(100, 24);
        btnChangePath->setFlat(true);
        btnChangePath->setCursor(Qt::PointingHandCursor);
        pathLayout->addWidget(btnChangePath);
        verticalLayout->addWidget(pathSettingWidget);

        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        operateWidget = new QWidget(contentWidget);
        operateWidget->setObjectName(QStringLiteral("operateWidget"));
        auto *operateLayout = new QHBoxLayout(operateWidget);
        operateLayout->setObjectName(QStringLiteral("horizontalLayout_operate"));
        // The fixed spacers of 200 and 199 pixels place the OK button near the middle of the row,
        // regardless of the window's width.
        operateLayout->addItem(hSpacer(200, QSizePolicy::Fixed));
        okBtn = button(operateWidget, QStringLiteral("okBtn"), 80, 30);
        operateLayout->addWidget(okBtn);
        operateLayout->addItem(hSpacer(199, QSizePolicy::Fixed));
        verticalLayout->addWidget(operateWidget);
        settingLayout->addWidget(contentWidget);
        // The settings page is added first, so it sits at index 0, which setCurrentIndex(0) below
        // selects.
        stackedWidget->addWidget(settingPage);

        // Data-moving page (never shown).
        moveFilePage = new QWidget();
        moveFilePage->setObjectName(QStringLiteral("moveFilePage"));
        auto *moveLayout = new QVBoxLayout(moveFilePage);
        moveLayout->setObjectName(QStringLiteral("verticalLayout_4"));
        label = new QLabel(moveFilePage);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        moveLayout->addWidget(label);
        progressBar = new QProgressBar(moveFilePage);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setFixedSize(300, 15);
        progressBar->setValue(24);
        moveLayout->addWidget(progressBar, 0, Qt::AlignHCenter);
        // This page is added second and sits at index 1.
        stackedWidget->addWidget(moveFilePage);

        // Password page.
        changePasswordPage = new QWidget();
        changePasswordPage->setObjectName(QStringLiteral("changePasswordPage"));
        verticalLayout_12 = new QVBoxLayout(changePasswordPage);
        verticalLayout_12->setObjectName(QStringLiteral("verticalLayout_12"));
        verticalLayout_12->setContentsMargins(0, 0, 0, 5);
        widget_10 = new QWidget(changePasswordPage);
        widget_10->setObjectName(QStringLiteral("widget_10"));
        verticalLayout_10 = new QVBoxLayout(widget_10);
        verticalLayout_10->setObjectName(QStringLiteral("verticalLayout_10"));
        verticalLayout_10->setSpacing(5);
        verticalLayout_10->setContentsMargins(10, 30, 20, 0);
        lineEditOldPW = passwordRow(widget_10, verticalLayout_10, QStringLiteral("widget_12"),
                                    QStringLiteral("lblOldPW"), QStringLiteral("lineEditOldPW"), &lblOldPW);
        lineEditNewPW = passwordRow(widget_10, verticalLayout_10, QStringLiteral("widget_13"),
                                    QStringLiteral("lblNewPW"), QStringLiteral("lineEditNewPW"), &lblNewPW);
        lineEditAffirmPW = passwordRow(widget_10, verticalLayout_10, QStringLiteral("widget_14"),
                                       QStringLiteral("lblAffirmPW"), QStringLiteral("lineEditAffirmPW"), &lblAffirmPW);
        widget_17 = new QWidget(widget_10);
        widget_17->setObjectName(QStringLiteral("widget_17"));
        auto *tipLayout = new QHBoxLayout(widget_17);
        tipLayout->setObjectName(QStringLiteral("horizontalLayout_17"));
        tipLayout->setSpacing(5);
        tipLayout->setContentsMargins(0, 0, 0, 0);
        label_7 = new QLabel(widget_17);
        label_7->setObjectName(QStringLiteral("label_7"));
        label_7->setFixedWidth(90);
        tipLayout->addWidget(label_7);
        lblTip = new QLabel(widget_17);
        lblTip->setObjectName(QStringLiteral("lblTip"));
        // The tip is 240 wide like the password edits and wraps over its 35-pixel height. label_7
        // is as wide as the labels, so the tip starts under the edits.
        lblTip->setFixedSize(240, 35);
        lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblTip->setWordWrap(true);
        tipLayout->addWidget(lblTip);
        tipLayout->addItem(hSpacer());
        verticalLayout_10->addWidget(widget_17);
        verticalLayout_12->addWidget(widget_10);
        verticalLayout_12->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        widget_11 = new QWidget(changePasswordPage);
        widget_11->setObjectName(QStringLiteral("widget_11"));
        widget_11->setFixedHeight(45);
        auto *buttonLayout = new QHBoxLayout(widget_11);
        buttonLayout->setObjectName(QStringLiteral("horizontalLayout_11"));
        buttonLayout->setContentsMargins(10, 5, 10, 5);
        // Three equal expanding spacers share the free width around the two buttons, so the gaps
        // before, between and after them grow alike.
        buttonLayout->addItem(hSpacer(102));
        changeOkBtn = button(widget_11, QStringLiteral("changeOkBtn"), 80, 30);
        buttonLayout->addWidget(changeOkBtn);
        buttonLayout->addItem(hSpacer(102));
        changeCancelBtn = button(widget_11, QStringLiteral("changeCancelBtn"), 80, 30);
        buttonLayout->addWidget(changeCancelBtn);
        buttonLayout->addItem(hSpacer(102));
        verticalLayout_12->addWidget(widget_11);
        // The password page is added third, at index 2.
        stackedWidget->addWidget(changePasswordPage);

        verticalLayout_6->addWidget(stackedWidget);
        verticalLayout_3->addWidget(backWidget);
        stackedWidget->setCurrentIndex(0);
    }
};

} // namespace Ui

namespace {

// Shared by every dialog and read at each call, so a setter also affects dialogs that are already
// open.
SettingWidget::FolderChooser g_folderChooser;
SettingWidget::AutoStartBackend g_autoStartBackend;

bool autoStartBackendSet()
{
    // The backend is used only when all three functions are set. A partly set backend falls back
    // entirely to Platform.
    return g_autoStartBackend.write && g_autoStartBackend.has && g_autoStartBackend.remove;
}

const QString kTipNeutralStyle = QStringLiteral("QLabel#lblTip{color:#333333; font: 10px 'Microsoft YaHei';}");
// The error style differs from the neutral one only in its red text colour.
const QString kTipErrorStyle = QStringLiteral("QLabel#lblTip{color:#ff0000; font: 10px 'Microsoft YaHei';}");

QString buttonStyle(const QString &name)
{
    // %1 is replaced by the button's object name at each of its occurrences, so the rules apply
    // only to that one button.
    return QStringLiteral("QPushButton#%1{font: 12px 'Microsoft YaHei'; color: #ffffff; background-color: #009edf;"
                          " border-radius: 2px;}"
                          "QPushButton#%1:hover{background-color: rgb(44, 137, 255);}"
                          "QPushButton#%1:pressed{background-color: rgb(14, 135, 228); padding-top: 3px;}")
        .arg(name);
}

QString checkBoxStyle(const QString &name)
{
    // A box that cannot be changed reads as such.
    return QStringLiteral("QCheckBox#%1{font: 14px 'Microsoft YaHei'; color: #333333;}"
                          "QCheckBox#%1:disabled{color: #a0a0a0;}")
        .arg(name);
}

QString passwordEditStyle(const QString &name)
{
    return QStringLiteral("QLineEdit#%1{background-color: #ffffff; border: 1px solid #999999; border-radius: 2px;"
                          " font: 12px 'Microsoft YaHei';}")
        .arg(name);
}

// Gives the widgets one width: the minimum, or more when a translation needs it (up to the
// maximum), so that a column of them stays aligned and no text is cut.
void equalWidth(const QList<QWidget *> &widgets, int minimum, int maximum)
{
    // Example with a minimum of 200 and a maximum of 350: hints of 180, 260 and 220 give 260 to
    // all three, and a hint of 400 gives 350 to all.
    int width = minimum;
    for (QWidget *widget : widgets) {
        // Polishing first applies the style sheet font, so the size hint measures the text as it
        // will really be drawn.
        widget->ensurePolished();
        width = qMax(width, widget->sizeHint().width());
    }
    width = qMin(width, maximum);
    for (QWidget *widget : widgets)
        widget->setFixedWidth(width);
}

} // namespace

void SettingWidget::setFolderChooser(const FolderChooser &chooser)
{
    // An empty chooser makes slot_changePath fall back to QFileDialog.
    g_folderChooser = chooser;
}

void SettingWidget::setAutoStartBackend(const AutoStartBackend &backend)
{
    g_autoStartBackend = backend;
}

bool SettingWidget::isWritableFolder(const QString &path)
{
    // An empty path, a missing path or a file that is not a folder is refused before anything is
    // created on disk.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Asking for the permission bits is not enough (network shares, access lists, read-only
    // volumes): only a file actually created there proves it.
    QTemporaryFile probe(QDir(path).absoluteFilePath(QStringLiteral(".write_probe_XXXXXX")));
    // The temporary file replaces the Xs with random characters so that it never clashes with an
    // existing file. It is removed again when the probe goes out of scope.
    return probe.open();
}

SettingWidget::SettingWidget(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::SettingWidget)
{
    // 1. The form, first page.
    ui->setupUi(this);

    // 2. Attributes and modality.
    setAttribute(Qt::WA_DeleteOnClose);
    // Application modality blocks input to every other window until this dialog is closed. Because
    // the dialog deletes itself on close, callers create it with new and never delete it.
    setWindowModality(Qt::ApplicationModal);

    // 3. Filters.
    ui->pathLineEdit->installEventFilter(this);
    // Both filters are handled in eventFilter: copying from the path field and a left click on the
    // password label.
    ui->lblChangePassword->installEventFilter(this);

    // 4. Texts.
    setWindowTitle(QObject::tr("setting"));
    // This text goes through the class's own tr, while the other texts use QObject::tr.
    ui->label->setText(tr("正在迁移数据，请稍候"));
    ui->closeBtn->setToolTip(QObject::tr("close"));
    ui->titleLab->setText(QObject::tr("setting"));
    ui->autoStartCheckBox->setText(QObject::tr("autoStart(recommended)"));
    ui->flowWidgetCheckBox->setText(QObject::tr("desktopShowFloatingWindow"));
    ui->autoUpdateCheckBox->setText(QObject::tr("openAutoUpdate"));
    ui->lblChangePassword->setText(QObject::tr("changePawword"));
    ui->lblDocumentPath->setText(QObject::tr("documentPath"));
    ui->btnChangePath->setText(QObject::tr("file location"));
    ui->okBtn->setText(QObject::tr("sure"));
    ui->lblOldPW->setText(QObject::tr("oldPassword"));
    ui->lblNewPW->setText(QObject::tr("newPassword"));
    ui->lblAffirmPW->setText(QObject::tr("affirmPassword"));
    ui->changeOkBtn->setText(QObject::tr("sure"));
    ui->changeCancelBtn->setText(QObject::tr("return"));

    // 5. Values; the connections come later, so showing the stored state writes nothing.
    ui->autoStartCheckBox->setChecked(CommonFun::isAutoStart());

    // 6. Styles and fixed states.
    ui->btnChangePath->setIcon(QIcon(QStringLiteral("Resources/Images/MainWindow/file.png")));
    // Icon sizes pass through scaleWidgetSize, like the other icons in the shell.
    ui->btnChangePath->setIconSize(scaleWidgetSize(16, 16));
    ui->btnChangePath->setStyleSheet(
        QStringLiteral("QPushButton#btnChangePath{border: none; font: 14px 'Microsoft YaHei'; color: #333333;}"
                       "QPushButton#btnChangePath:hover{color: #34afef;}"
                       "QPushButton#btnChangePath:pressed{color: #34afef;}"));
    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color: #fafafa; border: 1px solid #D6D6D6;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color: #6DBCEE;}"));
    ui->titleLab->setStyleSheet(QStringLiteral("QLabel#titleLab{font: 14px 'Microsoft Yahei'; color: #ffffff;}"));
    PopupForm::setButtonImage(ui->closeBtn, QStringLiteral("close"));
    ui->okBtn->setStyleSheet(buttonStyle(QStringLiteral("okBtn")));
    ui->changeOkBtn->setStyleSheet(buttonStyle(QStringLiteral("changeOkBtn")));
    ui->changeCancelBtn->setStyleSheet(buttonStyle(QStringLiteral("changeCancelBtn")));
    for (QCheckBox *box : {ui->autoStartCheckBox, ui->flowWidgetCheckBox, ui->autoUpdateCheckBox})
        box->setStyleSheet(checkBoxStyle(box->objectName()));
    ui->lblChangePassword->setStyleSheet(
        QStringLiteral("QLabel#lblChangePassword{font: 14px 'Microsoft YaHei'; color: #2eb5ed;}"));
    ui->lblDocumentPath->setStyleSheet(
        QStringLiteral("QLabel#lblDocumentPath{font: 14px 'Microsoft YaHei'; color: #333333;}"));
    ui->pathLineEdit->setStyleSheet(
        QStringLiteral("QLineEdit#pathLineEdit{font: 14px 'Microsoft YaHei'; color: #333333;}"));
    for (QLabel *label : {ui->lblOldPW, ui->lblNewPW, ui->lblAffirmPW})
        label->setStyleSheet(
            QStringLiteral("QLabel#%1{font: 12px 'Microsoft YaHei'; color: #333333;}").arg(label->objectName()));
    for (QLineEdit *edit : {ui->lineEditOldPW, ui->lineEditNewPW, ui->lineEditAffirmPW}) {
        edit->setStyleSheet(passwordEditStyle(edit->objectName()));
        // Input methods are turned off so that password characters are typed directly into the
        // edits.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    ui->autoUpdateCheckBox->setChecked(true);
    // Auto-update is always shown as on and cannot be changed; the disabled style greys the box
    // out.
    ui->autoUpdateCheckBox->setEnabled(false);
    // The hidden row takes no space in the column.
    ui->desktopFlowWidget->hide();
    ui->pathLineEdit->setReadOnly(true);
    // The field is read-only but enabled, so its text can still be selected and copied.
    ui->pathLineEdit->setEnabled(true);
    // Without a context menu, the only way to copy is the keyboard shortcut, which eventFilter
    // intercepts.
    ui->pathLineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui->lblDocumentPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stored folder is shown through the same path as a newly chosen one, so m_dataPath is
    // filled before any copy or change.
    showDataPath(CommonFun::getDataPath());
    ui->lblTip->setStyleSheet(scaleStyleSheet(kTipNeutralStyle));
    // This runs after the texts and styles are set, so the widths fit the translated text in its
    // final font.
    equalWidth({ui->autoStartCheckBox, ui->flowWidgetCheckBox, ui->autoUpdateCheckBox, ui->lblChangePassword}, 200,
               350);
    // Example: with a translation whose longest label needs 120 pixels, all four labels, label_7
    // included, become 120 wide, which keeps the tip aligned under the edits.
    equalWidth({ui->lblOldPW, ui->lblNewPW, ui->lblAffirmPW, ui->label_7}, 90, 150);

    // 7. Connections.
    connect(ui->closeBtn, SIGNAL(clicked()), this, SLOT(slot_onCloseBtnClicked()));
    // OK only closes the dialog: each setting is applied at the moment it is changed.
    connect(ui->okBtn, SIGNAL(clicked()), this, SLOT(slot_okBtnClicked()));
    // These string-based connections are resolved at run time, so a misspelt signature fails only
    // with a warning printed when it is made.
    connect(ui->autoStartCheckBox, SIGNAL(stateChanged(int)), this, SLOT(slot_checkBoxClicked(int)));
    connect(ui->btnChangePath, SIGNAL(clicked()), this, SLOT(slot_changePath()));
    connect(ui->changeCancelBtn, SIGNAL(clicked()), this, SLOT(slot_backToSettingPage()));
    connect(ui->changeOkBtn, SIGNAL(clicked()), this, SLOT(slot_changeOkBtnClicked()));

    // 8. First page, scaled.
    ui->stackedWidget->setCurrentWidget(ui->settingPage);
    // Scaling runs last, after every size and style on the form has been set.
    scaleWidget(this);
}

SettingWidget::~SettingWidget()
{
    delete ui;
}

void SettingWidget::slot_onCloseBtnClicked()
{
    close();
}

void SettingWidget::slot_okBtnClicked()
{
    close();
}

void SettingWidget::slot_transferFiles()
{
}

void SettingWidget::slot_backToSettingPage()
{
    ui->stackedWidget->setCurrentWidget(ui->settingPage);
}

// ---- Start with the system ----

void SettingWidget::slot_checkBoxClicked(int state)
{
    // Only the auto-start box's signal acts here; a direct call has no sender and is ignored.
    if (sender() != ui->autoStartCheckBox)
        return;
    // A failed write or removal flips the box back, which re-enters here and brings the box, the
    // stored setting and the entry into agreement.
    if (state == Qt::Unchecked) {
        // The stored setting changes only after the entry is confirmed gone. Any state other than
        // Unchecked counts as a request to add the entry.
        if (removeAutoStartEntry())
            CommonFun::setAutoStart(false);
    } else {
        // Trace for a failed add: the box is ticked and the entry is written but not found.
        // setChecked(false) re-enters with Unchecked, removes the entry and stores false, and then
        // this call returns false and stores nothing.
        if (addAutoStartEntry())
            CommonFun::setAutoStart(true);
    }
}

bool SettingWidget::addAutoStartEntry()
{
    if (autoStartBackendSet())
        g_autoStartBackend.write();
    else
        Platform::setAutoStartEntry(true);
    // The result is read back from the same backend instead of trusting the write.
    if (hasAutoStartEntry())
        return true;
    qDebug().noquote() << Q_FUNC_INFO << "the start-with-system entry could not be written";
    // This flip emits stateChanged and so re-enters slot_checkBoxClicked before this function
    // returns.
    ui->autoStartCheckBox->setChecked(false);
    return false;
}

bool SettingWidget::hasAutoStartEntry()
{
    if (autoStartBackendSet())
        return g_autoStartBackend.has();
    return Platform::hasAutoStartEntry();
}

bool SettingWidget::removeAutoStartEntry()
{
    if (autoStartBackendSet())
        g_autoStartBackend.remove();
    else
        Platform::setAutoStartEntry(false);
    // Success means the entry is absent afterwards, however the removal call itself went.
    if (!hasAutoStartEntry())
        return true;
    qDebug().noquote() << Q_FUNC_INFO << "the start-with-system entry could not be removed";
    // Ticking the box again re-enters the slot with Checked, which tries to add the entry and
    // stores true if it then exists.
    ui->autoStartCheckBox->setChecked(true);
    return false;
}

// ---- Data folder ----

void SettingWidget::slot_changePath()
{
    // The stored path is trimmed so that stray spaces do not make the same folder look different.
    const QString current = m_dataPath.trimmed();
    const QString caption = QObject::tr("selectPersonalFolder");
    QString result;
    // An injected chooser replaces the system dialog and receives the same caption and starting
    // folder.
    if (g_folderChooser)
        result = g_folderChooser(nullptr, caption, current);
    else
        result = QFileDialog::getExistingDirectory(nullptr, caption, current, QFileDialog::ShowDirsOnly);
    // An empty result means the dialog was cancelled, so nothing changes.
    if (result.isEmpty())
        return;
    const QString chosen = QFileInfo(result).absoluteFilePath();
    // Both sides are absolute paths, so picking the current folder again saves nothing and shows
    // no message.
    if (chosen == current)
        return;

    QString refusal;
    // The removable check comes first, so a removable drive is refused with that message even when
    // it is writable.
    if (CommonFun::isRemovableDrive(chosen))
        refusal = QObject::tr("Document Location Is Not Allowed On Removable Disk, Please Reset");
    else if (!isWritableFolder(chosen))
        refusal = QObject::tr("Document Location Is Not Writable, Please Reset");
    if (!refusal.isEmpty()) {
        qDebug().noquote() << Q_FUNC_INFO << "data folder refused:" << chosen;
        MyMessageBox::inform(this, QObject::tr("notice"), refusal, MyMessageBox::Warning);
        return;
    }

    // The page shows the new folder only once the settings file holds it: otherwise the next
    // start would quietly go back to the old one.
    if (!CommonFun::setDataPath(chosen)) {
        // Neither m_dataPath nor the field changes here, so the page keeps showing the folder that
        // is still saved.
        qDebug().noquote() << Q_FUNC_INFO << "data folder could not be saved:" << chosen;
        MyMessageBox::inform(this, QObject::tr("notice"), QObject::tr("Setting Not Saved, Please Try Again"), MyMessageBox::Warning);
        return;
    }
    showDataPath(chosen);
    qDebug().noquote() << Q_FUNC_INFO << "data folder set to" << chosen;
}

void SettingWidget::showDataPath(const QString &path)
{
    // The full path is kept in m_dataPath, because the field may show only a shortened form of it.
    m_dataPath = path;
    QLineEdit *field = ui->pathLineEdit;
    // Polishing applies the style sheet font before the text is measured; otherwise the shortening
    // would be computed for the wrong font.
    field->ensurePolished();
    // A long path loses its middle, not its end (the folder's own name); the whole path is the
    // tooltip.
    const QMargins margins = field->textMargins();
    // Example: a contents width of 208 with no text margins leaves 202 pixels. qMax keeps the
    // width at zero or more when the field is narrower than 6 pixels.
    const int room = field->contentsRect().width() - margins.left() - margins.right() - 6;
    field->setText(field->fontMetrics().elidedText(path, Qt::ElideMiddle, qMax(room, 0)));
    field->setToolTip(PlainText::toolTip(path));
    // Moving the cursor to 0 shows the start of the text rather than scrolling to its end.
    field->setCursorPosition(0);
}

// ---- Password change ----

void SettingWidget::resetChangePasswordPage()
{
    ui->lineEditOldPW->clear();
    ui->lineEditNewPW->clear();
    ui->lineEditAffirmPW->clear();
    // The page is reset each time it is opened from the label, so old entries and old errors never
    // carry over.
    showTip(QObject::tr("rule: 6-20 bits, must be underlined, numeric or letters"), false);
}

void SettingWidget::showTip(const QString &text, bool error)
{
    // The style is set anew on every call because the error flag chooses the colour.
    ui->lblTip->setStyleSheet(scaleStyleSheet(error ? kTipErrorStyle : kTipNeutralStyle));
    ui->lblTip->setText(text);
}

void SettingWidget::slot_changeOkBtnClicked()
{
    // One change at a time: a second request with the same original password would be refused
    // once the first has changed it, and the page would end on that refusal. The request object
    // deletes itself after its answer, which clears the pointer.
    if (m_passwordChange)
        return;
    // The raw texts are what get sent; trimming is used only for the checks below.
    const QString oldPassword = ui->lineEditOldPW->text();
    const QString newPassword = ui->lineEditNewPW->text();
    const QString affirm = ui->lineEditAffirmPW->text();

    // A field holding only spaces counts as empty.
    if (oldPassword.trimmed().isEmpty() || newPassword.trimmed().isEmpty() || affirm.trimmed().isEmpty()) {
        showTip(QObject::tr("input content can not empty, please input again"), true);
        return;
    }
    if (newPassword != affirm) {
        showTip(QObject::tr("new password is inconsistent, please input again"), true);
        return;
    }
    // The length is counted after trimming: " abcde " counts 5 and is refused, while "abcdef"
    // counts 6 and passes.
    const int length = affirm.trimmed().length();
    if (length < 6 || length > 20) {
        showTip(QObject::tr("new password length error, please reset"), true);
        return;
    }

    // The passwords go to the request only; they are never written to the log.
    qDebug().noquote() << Q_FUNC_INFO << "sending a password change";
    auto *request = new HttpAccountInfo();
    m_passwordChange = request;
    // The connection is made before the call, so an answer emitted during changePassword is still
    // received.
    connect(request, SIGNAL(signal_changePasswordFinish(bool,int)), this, SLOT(slot_changePwFinished(bool,int)));
    request->changePassword(oldPassword, newPassword, affirm);
}

void SettingWidget::slot_changePwFinished(bool ok, int code)
{
    qDebug().noquote() << Q_FUNC_INFO << "password change answered" << ok << code;
    // The code matters only when ok is false: 500 selects the wrong-original-password tip, and any
    // other code the general failure tip.
    if (ok)
        showTip(QObject::tr("successful password modification"), true);
    else if (code == 500)
        showTip(QObject::tr("input error of original password, please input again"), true);
    else
        showTip(QObject::tr("password change failed. Please try again"), true);
}

// ---- Events ----

bool SettingWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->pathLineEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the standard copy shortcut is taken over; every other key goes to the field as
        // usual.
        if (key->matches(QKeySequence::Copy)) {
            QClipboard *clipboard = QApplication::clipboard();
            if (clipboard->ownsClipboard())
                clipboard->clear();
            auto *mime = new QMimeData();
            // The whole shortened path copies as the whole path.
            const QString selected = ui->pathLineEdit->selectedText();
            // With nothing selected, selectedText is empty but the field is not, so an empty text
            // is copied.
            mime->setText(selected == ui->pathLineEdit->text() ? m_dataPath : selected);
            // The clipboard takes ownership of the mime data, so it is not deleted here.
            clipboard->setMimeData(mime);
            return true;   // the field's own copy would put the shortened text back
        }
    } else if (watched == ui->lblChangePassword && event->type() == QEvent::MouseButtonPress) {
        // Only a left press opens the password page; other buttons fall through to the base
        // filter.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            resetChangePasswordPage();
            ui->stackedWidget->setCurrentWidget(ui->changePasswordPage);
        }
    }
    // Every event not consumed above also reaches FramelessDialog's own filter.
    return FramelessDialog::eventFilter(watched, event);
}
