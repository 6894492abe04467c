#ifndef CUSERGROUP_H
#define CUSERGROUP_H

#include <QList>
#include <QString>
#include <QWidget>

#include "DB/PatientInfo.h"

class BusySign;
class CUserGroupListView;
class Ui_UserGrouptWidget;

// One patient group of one account on the patient page: a title row that opens and closes the
// block, the group's members ten a page with a pager, and the group menu (rename, delete, add a
// group, add a patient; only a notice for a child account's group). The block loads its members
// itself and reports every change to its owner, which refreshes the groups concerned.
class CUserGroup : public QWidget
{
    Q_OBJECT
public:
    explicit CUserGroup(QWidget *parent = nullptr);
    ~CUserGroup() override;

    // The account that owns the group (empty: the signed-in account). Written by the owner before
    // setPatientGroup.
    QString m_strAccountName;

    // Takes and shows the group; sends no request.
    void setPatientGroup(PatientGroup group);
    bool isExpanded() const;
    // Asks for the page shown again; a closed block opens.
    void refreshMembers();

    // What the block shows.
    PatientGroup patientGroup() const { return m_patientGroup; }
    QString groupId() const { return m_strGroupId; }
    int currentPage() const { return m_nCurtPage; }
    int totalPages() const { return m_nTotalPage; }
    int totalMembers() const { return m_nTotalNum; }
    CUserGroupListView *memberList() const;
    const Ui_UserGrouptWidget *form() const { return ui; }
    // Runs the menu that a right-click on the title row opens.
    void showGroupMenu();

signals:
    void signal_showPatientInfo(PatientInfo &patientInfo);
    void signal_addGroupSuccess(PatientGroup patientGroup);
    void signal_addUserSuccess(QString strGroupId);
    void signal_updateGroupSuccess(PatientGroup patientGroup);
    void signal_deleteGroupSucess(PatientGroup patientGroup);
    void signal_userMoveSuccess(QString strGroupId);
    void signal_patientSaved(PatientInfo patient);
    void signal_patientDeleted(QString patientId);

public slots:
    void slot_expandOrContractList();
    void slot_queryPatientInfoListByGroupIdFinish(bool bSuccess, int nCurtPage, int nTotalpPage, int nTotalNum,
                                                  QList<PatientInfo> patientInfoList);
    void slot_previousPageBtnClicked();
    void slot_nextPageBtnClicked();
    void slot_userUpdateSucess(QString strGroupId);
    void slot_userMoveSuccess(QString strGroupId);
    void slot_userDeleteSucess();
    void slot_renameGroup();
    void slot_deleteGroup();
    void slot_addGroup();
    void slot_adduser();
    void slot_confirmDelete();
    void slot_deleteGroupFinish(bool bSuccess);

protected:
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initStyle();
    void initText();
    void queryMembers(int pageNum, int pageSize, const QString &groupId);
    void updatePageInfo();
    void showClosedImage(bool rewritten);
    void showOpenImage();
    void showTitleOnly();

    Ui_UserGrouptWidget *ui;
    bool m_bExpanded = false;
    QString m_strGroupId;
    PatientGroup m_patientGroup;
    int m_nCurtPage = 1;
    int m_nTotalPage = 0;
    int m_nTotalNum = 0;
    // Member pages asked for and not answered yet; the list shows the busy sign while any is out.
    int m_membersOut = 0;
    // The members of the page shown, put back when a later question fails.
    QList<PatientInfo> m_shownMembers;
    BusySign *m_busySign = nullptr;
};

#endif // CUSERGROUP_H
