/*
 * A modal patient editor: the constructor builds the form, wires its buttons and selectors, styles
 * it and sets its texts, and showDialog() fills it for an add or an edit, runs it, then frees it
 * once idle. The group selector is fed from global group caches keyed by account, or from an
 * asynchronous group query whose reply fills the cache and, if its account is still the current
 * one, the selector. Saving checks the form, builds a PatientInfo and sends an add or update
 * request, keeping the save button disabled until the reply. Every finishing path calls
 * freeWhenIdle(), which deletes the dialog only when nothing of it is still running.
 */
#include "UserManagerModule/EditUser.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/DateCalendar.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PopupForm.h"
#include "UserManagerModule/EditUserForm.h"
#include "UserManagerModule/EditorRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTextEdit>

using namespace EditorRules;

namespace {

// Maps each check fault to its notice text. Both range faults share one message, and None yields
// an empty string, which the save path never shows because it returns only on a fault other than
// None.
QString faultText(PatientFault fault)
{
    switch (fault) {
    case PatientFault::NameEmpty:
        return QObject::tr("patientNameEmpty");
    case PatientFault::NameTooLong:
        return QObject::tr("The name is too long: at most %1 characters.").arg(kMaxPatientNameLength);
    case PatientFault::HeightEmpty:
        return QObject::tr("patientHeightEmpty");
    case PatientFault::WeightEmpty:
        return QObject::tr("patientWeightEmpty");
    case PatientFault::BirthdayEmpty:
        return QObject::tr("patientDobEmpty");
    case PatientFault::NoGroup:
        return QObject::tr("pleaseChooseGroup");
    case PatientFault::HeightOutOfRange:
    case PatientFault::WeightOutOfRange:
        return QObject::tr("illegalInput");
    case PatientFault::None:
        break;
    }
    return QString();
}

// Template shared by the line edits; QString::arg fills both %1 with the edit's object name, so
// each copy styles only its own widget.
const char *const kLineEditStyle =
    "QLineEdit#%1:hover{border: 1px solid #2eb5ed;}QLineEdit#%1{font: 12px 'Microsoft Yahei';color: #333333;}";

} // namespace

EditUser::EditUser(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::EditUser)
{
    // setupUi must come first: initWidgets copies the pointers it creates, and every later init
    // step uses those copies.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    initWidgets();
    initRequiredMarks();
    initConnect();
    initStyle();
    // initText runs after initWidgets because it searches dateWidget for its inner line edit.
    initText();
    scaleWidget(this);
}

EditUser::~EditUser()
{
    // Only the Ui holder is deleted here; the widgets it points at are children of this dialog and
    // go with it.
    delete ui;
}

void EditUser::initWidgets()
{
    editVisitNum = ui->editVisitNum;
    editUserName = ui->editUserName;
    rbBoy = ui->rbBoy;
    rbGirl = ui->rbGirl;
    editHeight = ui->editHeight;
    editWeight = ui->editWeight;
    editPhone = ui->editPhone;
    editRemarks = ui->editRemarks;
    comboGroup = ui->comboGroup;
    editNation = ui->editNation;
    editOccupation = ui->editOccupation;
    lbTitle = ui->lbTitle;
    btnClose = ui->btnClose;
    btnSave = ui->btnSave;
    dateWidget = ui->dateWidget;

    // Button ids 0 and 1 match the sex codes that fillPatientInfo reads and the save writes (boy
    // is 1).
    sexGroup = new QButtonGroup(this);
    sexGroup->addButton(rbGirl, 0);
    sexGroup->addButton(rbBoy, 1);

    // One decimal pattern serves height and weight; each validator is parented to its edit, so it
    // is freed with it.
    const QRegExp decimal(decimalInputPattern(), Qt::CaseSensitive);
    editHeight->setValidator(new QRegExpValidator(decimal, editHeight));
    editWeight->setValidator(new QRegExpValidator(decimal, editWeight));
    editPhone->setValidator(
        new QRegExpValidator(QRegExp(digitsInputPattern(), Qt::CaseSensitive), editPhone));

    // A birthday later than today cannot be picked.
    dateWidget->setMaximumDate(QDate::currentDate());
    // The account row is never shown: its selector only tells the dialog whose patient it is.
    ui->accountWidget->hide();
    ui->lblAccountName->hide();
}

void EditUser::initRequiredMarks()
{
    rbBoy->setFocus(Qt::OtherFocusReason);
    // Male is checked by default, so an add saved without a choice records sex 1.
    rbBoy->setChecked(true);
}

void EditUser::initConnect()
{
    connect(btnSave, &QPushButton::clicked, this, &EditUser::solt_onSaveClicked);
    connect(btnClose, &QPushButton::clicked, this, &EditUser::solt_onCloseClicked);
    connect(dateWidget, &DateCalendar::signal_collectDateLabChanged, this, &EditUser::slot_collectDateLabChanged);
    connect(ui->accountComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slot_accounComboBoxIndexChanged(ui->accountComboBox->itemText(index)); });
    // A group the user picks stays picked when the selector is filled again.
    connect(comboGroup, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // The bound check keeps a selector item with no group behind it from reading past the end
        // of groups.
        if (index >= 0 && index < groups.size())
            wantedGroupId = groups.at(index).getPatientGroupId();
    });
}

void EditUser::initStyle()
{
    setStyleSheet(QStringLiteral("QWidget#EditUser{background-color:#ffffff;}"
                                 "QLabel{font: 14px 'Microsoft Yahei';color: #333333;}"));
    ui->backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#ffffff;border: 1px solid #999999;}"
                                                 "QLabel{font: 12px 'Microsoft Yahei';color: #333333;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6dbcee;}"));
    lbTitle->setStyleSheet(QStringLiteral("QLabel#lbTitle{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    PopupForm::setButtonImage(btnClose, QStringLiteral("close"));
    btnSave->setStyleSheet(QStringLiteral(
        "QPushButton#btnSave{color:#ffffff;font:12px 'Microsoft YaHei';background-color:#009edf;border-radius:2px;}"
        "QPushButton#btnSave:hover{background-color:rgb(44, 137, 255);}"
        "QPushButton#btnSave:pressed{background-color:rgb(14, 135, 228);padding-top:3px;}"
        "QPushButton#btnSave:disabled{background-color:#9fd3ea;}"));
    // Each line edit gets its own copy of the template, named after itself.
    for (QLineEdit *edit : {editVisitNum, editUserName, editHeight, editWeight, editPhone, editOccupation, editNation})
        edit->setStyleSheet(QString::fromLatin1(kLineEditStyle).arg(edit->objectName()));
    editRemarks->setStyleSheet(QStringLiteral("QTextEdit#editRemarks:hover{border: 1px solid #2eb5ed;}"
                                              "QTextEdit#editRemarks{font: 12px 'Microsoft Yahei';color: #333333;}"));
    comboGroup->setStyleSheet(QStringLiteral("QComboBox#comboGroup{font: 12px 'Microsoft Yahei';color: #333333;}"));
    for (QRadioButton *button : {rbBoy, rbGirl})
        button->setStyleSheet(QStringLiteral("QRadioButton#%1{font: 12px 'Microsoft Yahei';color: #333333;}")
                                  .arg(button->objectName()));
}

void EditUser::initText()
{
    ui->lblAccount->setText(CommonFun::caption(QObject::tr("account")));
    ui->lblGroup->setText(CommonFun::caption(QObject::tr("group")));
    ui->lblName->setText(CommonFun::caption(QObject::tr("name")));
    ui->lblVisitNo->setText(CommonFun::caption(QObject::tr("noOfSeeADoctor")));
    ui->lblSex->setText(CommonFun::caption(QObject::tr("sex")));
    ui->lblNation->setText(CommonFun::caption(QObject::tr("nation")));
    ui->lblHeight->setText(CommonFun::caption(QObject::tr("height(cm)")));
    ui->lblWeight->setText(CommonFun::caption(QObject::tr("weight(Kg)")));
    ui->lblProfession->setText(CommonFun::caption(QObject::tr("profession")));
    ui->lblContaction->setText(CommonFun::caption(QObject::tr("contactWay")));
    ui->lblBirthday->setText(CommonFun::caption(QObject::tr("birthday")));
    ui->lblRemark->setText(CommonFun::caption(QObject::tr("remark")));
    btnSave->setText(QObject::tr("save"));
    rbBoy->setText(QObject::tr("male"));
    rbGirl->setText(QObject::tr("female"));
    editRemarks->setPlaceholderText(QObject::tr("Less200Word"));
    // The required fields say so in the language shown, also after a language change.
    const QString required = QObject::tr("requiredField");
    editUserName->setPlaceholderText(required);
    editHeight->setPlaceholderText(required);
    editWeight->setPlaceholderText(required);
    // The date widget's text field is found by type; if it has none, no placeholder is set.
    if (auto *dateText = dateWidget->findChild<QLineEdit *>())
        dateText->setPlaceholderText(required);
}

void EditUser::showDialog(PatientInfo info, const QString &title, bool isAdd, bool showAccount)
{
    prepareDialog(info, title, isAdd, showAccount);
    // exec() blocks until the dialog closes. m_execDone is set only afterwards, so a reply that
    // arrives while the dialog is open cannot delete it under exec().
    exec();
    m_execDone = true;
    // If a save or group query is still out, the slot that receives its answer frees the dialog
    // instead.
    freeWhenIdle();
}

void EditUser::prepareDialog(const PatientInfo &info, const QString &title, bool isAdd, bool showAccount)
{
    lbTitle->setText(title);
    setWindowTitle(title);
    // A parent account that may pick the owner: filling the account selector makes its first item
    // current, whose handler sets ownerAccount and groups. This path always prepares an add,
    // whatever isAdd says.
    if (glo_isParent == QLatin1String("1") && showAccount) {
        // Adding the first account makes it current, which loads its groups.
        ui->accountComboBox->addItems(editorAccounts(CurrentUser::getAccount(), glo_accountNames));
        fillGroupsForAdd(info);
        return;
    }
    // Without the account row, a parent account uses the cached groups of ownerAccount (an empty
    // list if none are cached), and any other account uses the global group list.
    if (glo_isParent == QLatin1String("1"))
        groups = glo_accountGroup.value(ownerAccount);
    else
        groups = glo_groupList;
    if (isAdd)
        fillGroupsForAdd(info);
    else
        fillPatientInfo(info);
}

void EditUser::fillGroupsForAdd(const PatientInfo &info)
{
    // Both are cleared: with no birthday text the check sees an empty birthday, and with no
    // patient id the save takes the add path.
    birthdayText.clear();
    editPatientId.clear();
    wantedGroupId = info.getPatientGroupId();
    refillGroupSelector();
}

void EditUser::fillPatientInfo(const PatientInfo &info)
{
    // A non-empty id makes the save an update of this record; an empty one would add a new
    // patient.
    editPatientId = info.getPatientId();
    editVisitNum->setText(info.getVisitNum());
    editUserName->setText(info.getPatientName());
    (info.getPatientSex() == 1 ? rbBoy : rbGirl)->setChecked(true);
    // At most 6 significant digits with no trailing zeros, e.g. 172.5 shows "172.5" and 70.0 shows
    // "70".
    editHeight->setText(QString::number(double(info.getHeight()), 'g', 6));
    editWeight->setText(QString::number(double(info.getWeight()), 'g', 6));
    // A stored birthday in another form is sent back as it was, though the field cannot show it.
    dateWidget->setDate(QDate::fromString(info.getDob(), QStringLiteral("yyyy-MM-dd")));
    // The raw string, not the parsed date, is what the save sends unless the user picks a new
    // date.
    birthdayText = info.getDob();
    editPhone->setText(info.getPatientPhone());
    // Remarks are plain text: one that looks like markup is shown and saved as typed.
    editRemarks->setPlainText(info.getRemarks());
    editOccupation->setText(info.getOccupation());
    editNation->setText(info.getNationName());

    wantedGroupId = info.getPatientGroupId();
    const QString account = info.getAccount();
    // Only when the opener set no owner: the record's own account supplies the groups, from the
    // cache or else from a query. Until that reply arrives, groups keeps its earlier value.
    if (ownerAccount.isEmpty() && !account.isEmpty()) {
        if (glo_accountGroup.contains(account))
            groups = glo_accountGroup.value(account);
        else
            queryGroups(account);
    }
    refillGroupSelector();
}

void EditUser::refillGroupSelector()
{
    // Clearing and refilling does not emit activated, so wantedGroupId survives the refill.
    comboGroup->clear();
    comboGroup->addItems(groupSelectorNames(groups, QObject::tr("defaultGroup")));
    comboGroup->setCurrentIndex(groupSelectorIndex(groups, wantedGroupId));
}

void EditUser::queryGroups(const QString &account)
{
    // Only the latest queried account's reply may change the selector; the counter keeps the
    // dialog alive until every reply is in.
    m_groupQueryAccount = account;
    ++m_pendingQueries;
    auto *request = new HttpUserGroupManage;
    connect(request, &HttpUserGroupManage::signal_queryPatientGroupFinish, this, &EditUser::slot_getAccountGroupfinish);
    request->queryPatientGroup(account);
}

void EditUser::slot_collectDateLabChanged(QString strDate)
{
    birthdayText = strDate;
}

void EditUser::slot_accounComboBoxIndexChanged(QString strAccount)
{
    // ownerAccount changes at once, even while this account's groups are still unknown.
    ownerAccount = strAccount;
    qDebug().noquote() << "Selected curent account is : " + strAccount;
    if (glo_accountGroup.contains(strAccount)) {
        qDebug().noquote() << "Qmap glo_accountGroup has key: " + strAccount;
        groups = glo_accountGroup.value(strAccount);
    } else {
        // Until the account's groups arrive the selector offers none, so nothing is filed under
        // another account's group.
        groups.clear();
        queryGroups(strAccount);
    }
    refillGroupSelector();
}

void EditUser::slot_getAccountGroupfinish(bool bIsSucess, QList<PatientGroup> groupList, QString strAccount)
{
    // The guard keeps the counter from going below zero on a reply this dialog did not count.
    if (m_pendingQueries > 0)
        --m_pendingQueries;
    if (!bIsSucess) {
        qDebug().noquote() << "editUserWidget query group failed.strAccount = " + strAccount;
    } else {
        // Only a successful reply is cached, so a failed account is asked again the next time it
        // is picked. The cache keeps the list as received, while the selector gets a copy with the
        // default group renamed.
        glo_accountGroup.insert(strAccount, groupList);
        // A late answer for an account the dialog no longer shows only fills the cache.
        if (strAccount == m_groupQueryAccount) {
            groups = withDefaultGroupName(groupList, QObject::tr("defaultGroup"));
            refillGroupSelector();
        }
    }
    // When this was the last outstanding reply and the dialog is already closed, it is freed here.
    freeWhenIdle();
}

void EditUser::solt_onSaveClicked()
{
    // Ignores clicks while a request is out, on top of the disabled button.
    if (m_saving)
        return;
    PatientForm form;
    form.name = editUserName->text();
    form.heightText = editHeight->text();
    form.weightText = editWeight->text();
    form.birthday = birthdayText;
    form.groupIndex = comboGroup->currentIndex();
    // The smaller of the two counts is passed, e.g. 3 groups behind 2 selector items gives 2, so
    // only items that have a group behind them count.
    form.groupCount = qMin(groups.size(), comboGroup->count());
    const PatientFault fault = checkPatientForm(form);
    if (fault != PatientFault::None) {
        showNotice(faultText(fault), patientFaultIconType(fault));
        return;
    }

    PatientInfo record;
    // Reached only after checkPatientForm reported no fault for this index and count; it indexes
    // groups directly.
    record.setPatientGroupId(groups.at(form.groupIndex).getPatientGroupId());
    record.setVisitNum(editVisitNum->text());
    record.setPatientName(form.name);
    record.setPatientSex(rbBoy->isChecked() ? 1 : 0);
    record.setPatientPhone(editPhone->text());
    record.setDob(birthdayText);
    // toFloat gives 0 for text it cannot parse.
    record.setHeight(form.heightText.toFloat());
    record.setWeight(form.weightText.toFloat());
    record.setNationName(editNation->text());
    record.setRemarks(editRemarks->toPlainText());
    record.setOccupation(editOccupation->text());
    record.setPatientId(editPatientId);
    // Kept for the success signal and savedPatient().
    patientInfo = record;

    // One request at a time: a second click must not file the patient twice.
    setSaving(true);
    auto *request = new HttpUserManage;
    // Empty id adds, otherwise updates; both replies end in slot_addOrUpdatePatientInfoFinish.
    if (editPatientId.isEmpty()) {
        connect(request, &HttpUserManage::signal_addPatientInfoFinish, this, &EditUser::slot_addOrUpdatePatientInfoFinish);
        request->addPatientInfo(record, ownerAccount);
    } else {
        connect(request, &HttpUserManage::signal_updatePatientInfoFinish, this,
                &EditUser::slot_addOrUpdatePatientInfoFinish);
        request->updatePatientInfo(record, ownerAccount);
    }
}

void EditUser::solt_onCloseClicked()
{
    close();
}

void EditUser::slot_addOrUpdatePatientInfoFinish(bool ok, QString msg)
{
    // Re-enables save first, so after a failure the user can try again.
    setSaving(false);
    if (ok) {
        // Reports the saved group and owner; an empty ownerAccount stands for the signed-in
        // account.
        emit signal_addUserSuccess(patientInfo.getPatientGroupId(), ownerAccount);
        close();
    } else {
        qDebug().noquote() << "patient not saved:" << msg;
        showNotice(QObject::tr("saveUnSucess"), 1);
    }
    freeWhenIdle();
}

void EditUser::showNotice(const QString &text, int type)
{
    MyMessageBox::inform(this, QObject::tr("notice"), text, type);
}

void EditUser::setSaving(bool saving)
{
    m_saving = saving;
    btnSave->setEnabled(!saving);
}

void EditUser::freeWhenIdle()
{
    // All four conditions must hold: exec has returned, the window is hidden, no save is out and
    // no group query is pending.
    if (m_execDone && !isVisible() && !m_saving && m_pendingQueries == 0)
        deleteLater();
}

void EditUser::changeEvent(QEvent *event)
{
    FramelessDialog::changeEvent(event);
    // Repaints when the window returns to its normal state, e.g. after being minimized.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        repaint();
    } else if (event->type() == QEvent::LanguageChange) {
        // retranslateUi only resets the unit labels; initText then sets every translated caption
        // again.
        ui->retranslateUi(this);
        initText();
        const QString defaultName = QObject::tr("defaultGroup");
        // The shared global list gets the default name in the new language as well.
        glo_groupList = withDefaultGroupName(glo_groupList, defaultName);
        const QStringList names = groupSelectorNames(groups, defaultName);
        // Items are renamed in place rather than refilled, so the current choice stays; the loop
        // stops at the shorter of the two lists.
        for (int i = 0; i < names.size() && i < comboGroup->count(); ++i)
            comboGroup->setItemText(i, names.at(i));
    }
}
