#ifndef CUSERGROUPLISTVIEW_H
#define CUSERGROUPLISTVIEW_H

#include <QList>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

#include "DB/PatientInfo.h"

class CMenuEx;
class QAction;
class QStandardItem;
class QStandardItemModel;

// Paints one patient per row: the sex icon, the name and the remark under it, on the row colour.
class CUserGroupListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CUserGroupListViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A list of patients: a group block's page of members, or the patient page's search results.
// Releasing the mouse on a row reports the patient; a right-click offers editing, deleting and
// moving the patient into another group of the same account, or only a notice for a child
// account's patient. The list sends the move and delete requests itself and reports each change.
class CUserGroupListView : public QListView
{
    Q_OBJECT
public:
    // Item data roles, one per patient field.
    enum Role {
        PatientNameRole = Qt::UserRole + 49,
        VisitNumRole = Qt::UserRole + 50,
        PatientSexRole = Qt::UserRole + 51,
        DobRole = Qt::UserRole + 52,
        HeightRole = Qt::UserRole + 53,
        WeightRole = Qt::UserRole + 54,
        NationNameRole = Qt::UserRole + 55,
        OccupationRole = Qt::UserRole + 56,
        PatientGroupIdRole = Qt::UserRole + 57,
        PatientGroupNameRole = Qt::UserRole + 58,
        PatientIdRole = Qt::UserRole + 70,
        RemarksRole = Qt::UserRole + 71,
        PatientPhoneRole = Qt::UserRole + 72,
        AccountRole = Qt::UserRole + 78
    };

    explicit CUserGroupListView(QWidget *parent = nullptr);
    ~CUserGroupListView() override;

    // Refills the list; unless keepHeight, the list is made exactly as high as its rows.
    void setPatientList(QList<PatientInfo> list, bool keepHeight);

    // The account whose patients are listed; empty for the search list.
    QString m_strAccountName;

    // The patient of the row last released on.
    const PatientInfo &currentPatient() const { return m_patientInfo; }
    // Highlights the row of the patient whose details the page shows (none: no row), now and
    // whenever the list is filled again.
    void highlightPatient(const QString &patientId);
    QString highlightedPatientId() const;
    QStandardItemModel *itemModel() const { return m_model; }
    // The patient menu once built (the first right-click on an own patient), and its move submenu.
    CMenuEx *patientMenu() const { return m_menu; }
    CMenuEx *moveMenu() const { return m_moveMenu; }

    static PatientInfo patientOf(const QStandardItem &item);

signals:
    void signal_showPatientInfo(PatientInfo &patientInfo);
    void signal_updataSucess(QString strGroupId);
    void signal_deleteSuccess();
    void signal_moveSuccess(QString strGroupId);
    // A patient of this list was saved as `patient` (its account as listed), or deleted.
    void signal_patientSaved(PatientInfo patient);
    void signal_patientDeleted(QString patientId);

public slots:
    void slot_editUser();
    void slot_deleteUser();
    void slot_moveUser(QAction *pAction);
    void slot_moveUserFinish(bool bSuccess, QString strMsg);
    void slot_confirmDelete();
    void slot_deleteFinish(bool bSucess);
    void slot_getAccountGroupfinish(bool bIsSucess, QList<PatientGroup> groupList, QString strAccount);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initMenu();
    void fillMoveMenu(const QList<PatientGroup> &groups);
    void clearMoveMenu();
    void showReadOnlyMenu();

    QStandardItemModel *m_model;
    CUserGroupListViewDelegate *m_delegate;
    CMenuEx *m_menu = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_deleteAction = nullptr;
    CMenuEx *m_moveMenu = nullptr;
    QList<QAction *> m_moveActions;
    PatientInfo m_patientInfo;
    QString m_highlightId;
};

#endif // CUSERGROUPLISTVIEW_H
