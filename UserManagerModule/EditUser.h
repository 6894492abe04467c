#ifndef EDITUSER_H
#define EDITUSER_H

#include "DB/PatientInfo.h"
#include "Shell/FramelessDialog.h"

#include <QList>
#include <QString>

class DateCalendar;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace Ui {
class EditUser;
}

// The dialog in which staff add a patient to one of an account's groups or change a patient the
// service holds. It checks the form, sends it, and after a saved reply tells its opener which group
// gained or changed a member and closes.
//
// Openers create it with `new` (never on the stack), set ownerAccount when the patient belongs to
// another account than the signed-in one, connect signal_addUserSuccess and call showDialog(),
// which returns when the dialog closes. The editor then frees itself as soon as no request of its
// own is out (a save answered after the user closed the dialog is still reported).
class EditUser : public FramelessDialog
{
    Q_OBJECT
public:
    explicit EditUser(QWidget *parent = nullptr);
    ~EditUser() override;

    // Fills the dialog and runs it modally. isAdd: a save adds a patient (otherwise info is the
    // record to change); showAccount: a parent account picks the owner account in the dialog.
    void showDialog(PatientInfo info, const QString &title, bool isAdd, bool showAccount);
    // The filling step of showDialog() alone; the dialog is not shown.
    void prepareDialog(const PatientInfo &info, const QString &title, bool isAdd, bool showAccount);

    // The account the patient belongs to; empty stands for the signed-in account.
    QString ownerAccount;

    // The record of the last save that passed the checks.
    PatientInfo savedPatient() const { return patientInfo; }
    // The groups behind the group selector: selector item i stands for item i.
    QList<PatientGroup> selectorGroups() const { return groups; }
    // True while a save or a group query of this editor waits for its answer.
    bool isSaving() const { return m_saving; }

signals:
    // One save succeeded: the saved patient's group and owner account. Listeners may connect the
    // one-argument form; both forms receive every emission.
    void signal_addUserSuccess(QString strGroupId, QString strAccount = QString());

public slots:
    void slot_collectDateLabChanged(QString strDate);
    void solt_onSaveClicked();
    void solt_onCloseClicked();
    void slot_addOrUpdatePatientInfoFinish(bool ok, QString msg);
    void slot_accounComboBoxIndexChanged(QString strAccount);
    void slot_getAccountGroupfinish(bool bIsSucess, QList<PatientGroup> groupList, QString strAccount);

protected:
    void changeEvent(QEvent *event) override;

private:
    void initWidgets();
    void initRequiredMarks();
    void initConnect();
    void initStyle();
    void initText();

    void fillGroupsForAdd(const PatientInfo &info);
    void fillPatientInfo(const PatientInfo &info);
    // Refills the group selector from `groups` and shows `wantedGroupId` (else the first group).
    void refillGroupSelector();
    void queryGroups(const QString &account);
    void showNotice(const QString &text, int type);
    void setSaving(bool saving);
    void freeWhenIdle();

    PatientInfo patientInfo;
    Ui::EditUser *ui;

    QLineEdit *editVisitNum = nullptr;
    QLineEdit *editUserName = nullptr;
    QRadioButton *rbBoy = nullptr;
    QRadioButton *rbGirl = nullptr;
    QLineEdit *editHeight = nullptr;
    QLineEdit *editWeight = nullptr;
    QLineEdit *editPhone = nullptr;
    QTextEdit *editRemarks = nullptr;
    QComboBox *comboGroup = nullptr;
    QLineEdit *editNation = nullptr;
    QLineEdit *editOccupation = nullptr;
    QLabel *lbTitle = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnSave = nullptr;
    DateCalendar *dateWidget = nullptr;
    QButtonGroup *sexGroup = nullptr;

    QList<PatientGroup> groups;
    QString birthdayText;
    QString editPatientId;

    // The group the selector should show once groups are known (the patient's, or the opener's).
    QString wantedGroupId;
    // The account whose groups were last asked for; a reply for another account only fills the cache.
    QString m_groupQueryAccount;
    bool m_saving = false;
    int m_pendingQueries = 0;
    bool m_execDone = false;
};

#endif // EDITUSER_H
