#ifndef ACCOUNTGROUPWIDGET_H
#define ACCOUNTGROUPWIDGET_H

#include <QList>
#include <QString>
#include <QWidget>

#include "DB/PatientInfo.h"

class BusySign;
class CUserGroup;
class QVBoxLayout;
class Ui_AccountGroupWidget;

// One account's collapsible panel on the patient page of a parent account: the account name and,
// once opened, one group block per patient group of that account. The groups are built on the
// first opening, from the shared group cache or from the service; later openings show the same
// blocks again. Group blocks are found by their group's identifier, never by their position in
// the cache, which other views replace.
class AccountGroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AccountGroupWidget(QWidget *parent = nullptr);
    ~AccountGroupWidget() override;

    // Shows and keeps the account this panel stands for; called once, right after construction.
    void setAccount(QString account);
    // A group was added for this account through the page's dialog (already in the cache).
    void addGroup(PatientGroup group);
    // A patient was added to that group through the page's dialog.
    void addUser(QString groupId);
    // The page's search was cleared: open member lists are asked again.
    void refreshOpenGroups();

    QString account() const { return m_strAccount; }
    bool isOpen() const { return m_bExpanded; }
    // The group blocks in the order shown, and the block of a group.
    QList<CUserGroup *> groupWidgets() const;
    CUserGroup *groupWidget(const QString &groupId) const;
    const Ui_AccountGroupWidget *form() const { return ui; }

signals:
    void signal_showPatientInfo(PatientInfo &patientInfo);
    void signal_patientSaved(PatientInfo patient);
    void signal_patientDeleted(QString patientId);

public slots:
    void slot_BtnExpendClicked();
    void slot_getAccountGroupfinish(bool bSuccess, QList<PatientGroup> list);
    void slot_addGroupSuccess(PatientGroup patientGroup);
    void slot_addUserSuccess(QString strGroupId);
    void slot_updateGroupSuccess(PatientGroup patientGroup);
    void slot_deleteGroupSuccess(PatientGroup patientGroup);
    void slot_userMoveSucess(QString strGroupId);

private:
    void open();
    void buildFromCacheOrQuery();
    void deleteLeftoverGroups();
    void queryAccountGroups();
    void addGroupWidget(const PatientGroup &group);
    void refreshGroup(const QString &groupId);

    QString m_strAccount;
    Ui_AccountGroupWidget *ui;
    QVBoxLayout *m_groupLayout;
    QList<PatientGroup> m_groupList;
    bool m_bExpanded = false;
    bool m_queryPending = false;
    BusySign *m_busySign = nullptr;
};

#endif // ACCOUNTGROUPWIDGET_H
