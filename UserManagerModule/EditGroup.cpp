/*
 * Builds and runs the modal dialog that adds a patient group or renames one. Ui::EditGroup lays
 * out its widgets in code on a PopupForm frame, and the constructor connects save and close, hides
 * the account row and applies the styles. showDialog() fills the dialog through prepareDialog(),
 * blocks in exec() and then sets m_execDone. A save checks the name with EditorRules, sends one
 * HttpUserGroupManage request while m_saving blocks further saves, and the reply slot turns the
 * service's verdict into a notice, a signal and possibly a close. freeWhenIdle() runs after exec()
 * and after each reply, and deletes the dialog only once all three conditions hold.
 */
#include "UserManagerModule/EditGroup.h"

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PopupForm.h"
#include "UserManagerModule/EditorRules.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace EditorRules;

namespace Ui {

// The widgets of the group editor: title bar, a hidden account row, the name row and the save row.
class EditGroup
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *backWidget = nullptr;
    QVBoxLayout *backLayout = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *lbTitle = nullptr;
    QPushButton *btnClose = nullptr;
    QWidget *contentWidget = nullptr;
    QWidget *accountWidget = nullptr;
    QLabel *lblAccount = nullptr;
    QComboBox *accountComboBox = nullptr;
    QWidget *widget = nullptr;
    QLabel *lblGroupName = nullptr;
    QLineEdit *editGroupName = nullptr;
    QWidget *widget_21 = nullptr;
    QPushButton *btnSave = nullptr;

    // Creates a row layout that starts with an expanding spacer. Each caller ends the row with a
    // second spacer, so the row's content sits centred.
    static QHBoxLayout *centredRow(QWidget *w, const QString &layoutName)
    {
        auto *layout = new QHBoxLayout(w);
        layout->setObjectName(layoutName);
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        return layout;
    }

    void setupUi(QDialog *dialog)
    {
        // An object name the caller already set is kept. Otherwise it becomes "EditGroup", which
        // the stylesheet selector QWidget#EditGroup in the constructor depends on.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("EditGroup"));
        const PopupForm::Frame frame =
            PopupForm::frame(dialog, QStringLiteral("verticalLayout"), QStringLiteral("backLayout"));
        verticalLayout = frame.outer;
        backWidget = frame.back;
        backLayout = frame.inner;
        backLayout->setContentsMargins(1, 1, 1, 1);
        backLayout->setSpacing(0);

        QHBoxLayout *titleRow = PopupForm::titleBar(backWidget, QStringLiteral("titleLayout"));
        titleRow->setSpacing(9);
        // The title widget is taken from the parent widget of the layout that titleBar() returned.
        titleWidget = titleRow->parentWidget();
        titleWidget->setMinimumWidth(500);
        lbTitle = new QLabel(titleWidget);
        lbTitle->setObjectName(QStringLiteral("lbTitle"));
        // PlainText makes the label show the title literally, never as rich text.
        lbTitle->setTextFormat(Qt::PlainText);
        titleRow->addWidget(lbTitle);
        titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnClose = PopupForm::addTitleButton(titleRow, QStringLiteral("btnClose"));
        btnClose->setCursor(Qt::PointingHandCursor);
        backLayout->addWidget(titleWidget);

        contentWidget = new QWidget(backWidget);
        contentWidget->setObjectName(QStringLiteral("contentWidget"));
        contentWidget->setMinimumSize(500, 120);
        auto *content = new QVBoxLayout(contentWidget);
        content->setObjectName(QStringLiteral("contentLayout"));
        content->setSpacing(0);
        content->setContentsMargins(0, 20, 0, 0);

        accountWidget = new QWidget(contentWidget);
        accountWidget->setObjectName(QStringLiteral("accountWidget"));
        QHBoxLayout *accountRow = centredRow(accountWidget, QStringLiteral("accountLayout"));
        lblAccount = new QLabel(accountWidget);
        lblAccount->setObjectName(QStringLiteral("lblAccount"));
        lblAccount->setFixedHeight(60);
        accountRow->addWidget(lblAccount);
        accountComboBox = new QComboBox(accountWidget);
        accountComboBox->setObjectName(QStringLiteral("accountComboBox"));
        accountComboBox->setFixedSize(200, 24);
        accountRow->addWidget(accountComboBox);
        accountRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        content->addWidget(accountWidget);

        widget = new QWidget(contentWidget);
        widget->setObjectName(QStringLiteral("widget"));
        QHBoxLayout *nameRow = centredRow(widget, QStringLiteral("nameLayout"));
        lblGroupName = new QLabel(widget);
        lblGroupName->setObjectName(QStringLiteral("lblGroupName"));
        lblGroupName->setFixedHeight(60);
        nameRow->addWidget(lblGroupName);
        editGroupName = new QLineEdit(widget);
        editGroupName->setObjectName(QStringLiteral("editGroupName"));
        editGroupName->setMinimumSize(200, 24);
        nameRow->addWidget(editGroupName);
        nameRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        content->addWidget(widget);

        widget_21 = new QWidget(contentWidget);
        widget_21->setObjectName(QStringLiteral("widget_21"));
        widget_21->setFixedHeight(50);
        QHBoxLayout *saveRow = centredRow(widget_21, QStringLiteral("saveLayout"));
        saveRow->setSpacing(9);
        btnSave = new QPushButton(widget_21);
        btnSave->setObjectName(QStringLiteral("btnSave"));
        btnSave->setFixedSize(100, 30);
        btnSave->setCursor(Qt::PointingHandCursor);
        saveRow->addWidget(btnSave);
        saveRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        content->addWidget(widget_21);

        backLayout->addWidget(contentWidget);
    }
};

} // namespace Ui

EditGroup::EditGroup(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::EditGroup)
{
    ui->setupUi(this);
    // A direct pointer to the name field, which the other methods use instead of going through ui.
    editGroupName = ui->editGroupName;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // ApplicationModal blocks input to every other window of the application while the dialog is
    // open.
    setWindowModality(Qt::ApplicationModal);
    // The account row is never shown: a parent account adds groups to its own account.
    ui->accountWidget->hide();
    // The texts are kept in retranslateTexts() so that changeEvent() can set them again after a
    // language change.
    retranslateTexts();

    connect(ui->btnSave, &QPushButton::clicked, this, &EditGroup::solt_onSaveClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &EditGroup::solt_onCloseClicked);

    setStyleSheet(QStringLiteral("QWidget#EditGroup{background-color:#ffffff;}"
                                 "QLabel{font: 12px 'Microsoft Yahei';color: #333333;}"));
    ui->backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#ffffff;border: 1px solid #999999;}"));
    PopupForm::setButtonImage(ui->btnClose, QStringLiteral("close"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6dbcee;}"));
    ui->lbTitle->setStyleSheet(QStringLiteral("QLabel#lbTitle{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    ui->btnSave->setStyleSheet(QStringLiteral(
        "QPushButton#btnSave{color:#ffffff;font:12px 'Microsoft YaHei';background-color:#009edf;border-radius:2px;}"
        "QPushButton#btnSave:disabled{background-color:#9fd3ea;}"));
    editGroupName->setStyleSheet(QStringLiteral("QLineEdit#editGroupName:hover{border: 1px solid #2eb5ed;}"
                                                "QLineEdit#editGroupName{font:12px 'Microsoft YaHei';}"));
    ui->lblGroupName->setStyleSheet(QStringLiteral("QWidget#lblGroupName{font:12px 'Microsoft YaHei';}"));

    scaleWidget(this);
}

EditGroup::~EditGroup()
{
    // Deletes only the struct of pointers. The widgets are children of the dialog and are
    // destroyed with it.
    delete ui;
}

void EditGroup::retranslateTexts()
{
    ui->lblAccount->setText(QObject::tr("account"));
    ui->lblGroupName->setText(QObject::tr("groupName"));
    ui->btnSave->setText(QObject::tr("save"));
    editGroupName->setPlaceholderText(QObject::tr("requiredField"));
}

void EditGroup::showDialog(PatientGroup group, QString title, bool isAdd, bool showAccount)
{
    prepareDialog(group, title, isAdd, showAccount);
    exec();
    // exec() blocks until the dialog closes, and m_execDone is set only afterwards. A reply that
    // arrives during exec() therefore can never delete the dialog. If a save is still out here,
    // the reply's own freeWhenIdle() call frees the dialog later.
    m_execDone = true;
    freeWhenIdle();
}

void EditGroup::prepareDialog(const PatientGroup &opened, const QString &title, bool isAdd, bool showAccount)
{
    ui->lbTitle->setText(title);
    setWindowTitle(title);
    m_isAdd = isAdd;
    // The combo box is filled only for a parent account that asked for accounts. chosenAccount()
    // reads its current text even though its row stays hidden.
    if (glo_isParent == QLatin1String("1") && showAccount)
        ui->accountComboBox->addItems(editorAccounts(CurrentUser::getAccount(), glo_accountNames));
    // A rename copies only the id and the name of the opened group and shows the name for editing.
    // An add leaves the member group as it was and starts with an empty field.
    if (!isAdd) {
        group.setPatientGroupId(opened.getPatientGroupId());
        group.setPatientGroupName(opened.getPatientGroupName());
        editGroupName->setText(opened.getPatientGroupName());
    }
}

QString EditGroup::chosenAccount() const
{
    // QComboBox returns an empty string when it has no items, which is the case whenever
    // prepareDialog() did not fill it.
    return ui->accountComboBox->currentText();
}

void EditGroup::solt_onSaveClicked()
{
    // The button is disabled while a save is out, and this guard also drops any call that reaches
    // the slot by other means.
    if (m_saving)
        return;
    const QString name = editGroupName->text();
    const GroupNameFault fault = checkGroupName(name);
    // Each fault shows its notice and returns without sending, so the dialog stays open for a
    // correction.
    switch (fault) {
    case GroupNameFault::Empty:
        showNotice(QObject::tr("groupNameEmpty"), groupNameFaultIconType(fault));
        return;
    case GroupNameFault::TooLong:
        showNotice(QObject::tr("The name is too long: at most %1 characters.").arg(kMaxGroupNameLength),
                   groupNameFaultIconType(fault));
        return;
    case GroupNameFault::Reserved:
        showNotice(QObject::tr("groupExits"), groupNameFaultIconType(fault));
        return;
    case GroupNameFault::None:
        break;
    }
    const QString account = chosenAccount();
    // The group takes the name before sending, so a success signal carries the name that was sent.
    group.setPatientGroupName(name);

    // One request at a time: a second click must not add the group twice.
    setSaving(true);
    auto *request = new HttpUserGroupManage;
    // m_isAdd chooses both the request and the reply slot, so an add's answer never reaches the
    // rename handler.
    if (m_isAdd) {
        connect(request, &HttpUserGroupManage::signal_addPatientGroupFinish, this, &EditGroup::slot_addPatientGroupFinish);
        request->addPatientGroup(group, account);
    } else {
        connect(request, &HttpUserGroupManage::signal_updatePatientGroupFinish, this,
                &EditGroup::slot_updatePatientGroupFinish);
        request->updatePatientGroup(group, account);
    }
}

void EditGroup::solt_onCloseClicked()
{
    close();
}

void EditGroup::slot_addPatientGroupFinish(bool bSuccess, int status, QString groupId)
{
    // Saving is cleared first, which lets the dialog save again if it stays open and lets
    // freeWhenIdle() at the end delete it.
    setSaving(false);
    const GroupReplyOutcome outcome = groupAddOutcome(bSuccess, status);
    if (outcome.success) {
        group.setPatientGroupId(groupId);
        // A parent account's listeners receive the chosen account; every other account gets an
        // empty string.
        emit signal_addGroupSuccess(group, glo_isParent == QLatin1String("1") ? chosenAccount() : QString());
    } else if (outcome.message == GroupReplyMessage::SaveFailed) {
        qDebug().noquote() << "group not added:" << status << groupId;
    }
    switch (outcome.message) {
    case GroupReplyMessage::GroupExists:
        showNotice(QObject::tr("groupExits"), outcome.iconType);
        break;
    case GroupReplyMessage::TooManyGroups:
        showNotice(QObject::tr("groupMoreThanLimits"), outcome.iconType);
        break;
    case GroupReplyMessage::SaveFailed:
        showNotice(QObject::tr("saveUnSucess"), outcome.iconType);
        break;
    case GroupReplyMessage::None:
        break;
    }
    // The outcome decides whether the dialog closes. When it does not, the dialog stays open so
    // the user can try again.
    if (outcome.close)
        close();
    // If the user closed the dialog before the answer, this call frees it, after any notice has
    // been shown.
    freeWhenIdle();
}

void EditGroup::slot_updatePatientGroupFinish(bool bSuccess, QString status)
{
    setSaving(false);
    // Unlike an add, the rename answer reports its status as a string, and a success carries no
    // new id.
    const GroupReplyOutcome outcome = groupUpdateOutcome(bSuccess, status);
    if (outcome.success)
        emit signal_updateGroupSuccess(group);
    switch (outcome.message) {
    case GroupReplyMessage::GroupExists:
        showNotice(QObject::tr("groupExits"), outcome.iconType);
        break;
    case GroupReplyMessage::TooManyGroups:
        showNotice(QObject::tr("groupMoreThanLimits"), outcome.iconType);
        break;
    case GroupReplyMessage::SaveFailed:
        qDebug().noquote() << "group not renamed:" << status;
        showNotice(QObject::tr("saveUnSucess"), outcome.iconType);
        break;
    case GroupReplyMessage::None:
        break;
    }
    if (outcome.close)
        close();
    freeWhenIdle();
}

void EditGroup::showNotice(const QString &text, int type)
{
    MyMessageBox::inform(this, QObject::tr("notice"), text, type);
}

void EditGroup::setSaving(bool saving)
{
    m_saving = saving;
    ui->btnSave->setEnabled(!saving);
}

void EditGroup::freeWhenIdle()
{
    // Example: the user closes the dialog while an add is out. showDialog()'s call sees m_saving
    // true and keeps the dialog. The add reply then clears m_saving, and its call deletes the
    // dialog.
    if (m_execDone && !isVisible() && !m_saving)
        deleteLater();
}

void EditGroup::changeEvent(QEvent *event)
{
    FramelessDialog::changeEvent(event);
    // The base class handles the event first. The dialog repaints when restored to the normal
    // state, and its texts are set again on a language change.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState)
        repaint();
    else if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}
