#ifndef EDITGROUP_H
#define EDITGROUP_H

#include "DB/PatientInfo.h"
#include "Shell/FramelessDialog.h"

#include <QString>

class QLineEdit;

namespace Ui {
class EditGroup;
}

// The small dialog in which a user adds a patient group or gives a group a new name. It checks the
// name, sends the add or rename, reports the service's verdict and, once saved, emits the resulting
// group and closes. Its listeners build whatever widgets the new group needs.
//
// Openers create it with `new` (never on the stack), connect the signal they need and call
// showDialog(), which returns when the dialog closes. The editor then frees itself as soon as no
// request of its own is out (a save answered after the user closed the dialog is still reported).
class EditGroup : public FramelessDialog
{
    Q_OBJECT
public:
    explicit EditGroup(QWidget *parent = nullptr);
    ~EditGroup() override;

    // Fills the dialog and runs it modally. isAdd: a save adds a group, otherwise it renames
    // `group`; showAccount: a parent account's dialog lists its accounts.
    void showDialog(PatientGroup group, QString title, bool isAdd, bool showAccount);
    // The filling step of showDialog() alone; the dialog is not shown.
    void prepareDialog(const PatientGroup &group, const QString &title, bool isAdd, bool showAccount);

    // The group as the dialog holds it (after a save: the name sent; after an add: the new id).
    PatientGroup currentGroup() const { return group; }
    bool isAddMode() const { return m_isAdd; }
    // True while a save waits for its answer.
    bool isSaving() const { return m_saving; }

signals:
    // A group was added; listeners may connect the one-argument form, both receive every emission.
    void signal_addGroupSuccess(PatientGroup group, QString strAccount = QString());
    // A group's name was changed.
    void signal_updateGroupSuccess(PatientGroup group);

public slots:
    void solt_onSaveClicked();
    void solt_onCloseClicked();
    void slot_addPatientGroupFinish(bool bSuccess, int status, QString groupId);
    void slot_updatePatientGroupFinish(bool bSuccess, QString status);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateTexts();
    void showNotice(const QString &text, int type);
    void setSaving(bool saving);
    void freeWhenIdle();
    QString chosenAccount() const;

    PatientGroup group;
    Ui::EditGroup *ui;
    QLineEdit *editGroupName = nullptr;
    bool m_isAdd = true;
    bool m_saving = false;
    bool m_execDone = false;
};

#endif // EDITGROUP_H
