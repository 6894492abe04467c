#ifndef HTTPUSERGROUPMANAGE_H
#define HTTPUSERGROUPMANAGE_H

#include <QList>
#include <QObject>
#include <QString>

#include "DB/PatientInfo.h"

// Client of the service's patient-group resource. Create one without a parent per request, connect
// the signal that answers it, call one operation. Every operation answers exactly once and the
// object then deletes itself (deferred). An empty account stands for the signed-in account.
//
// An add or rename answered with "status" 200 (saved), 201 (a group of that name exists) or 202
// (the account has too many groups) gives true with that status: (true, status, the new group's
// id, empty unless saved) for an add, (true, status as text) for a rename; the group editor tells
// them apart. Any other status is a refusal: (false, status, the server's message) for an add,
// (false, status as text) for a rename. A failed request (network, HTTP, unreadable reply,
// time-out) gives (false, 500, failure text) for an add and (false, failure text) for a rename.
// A delete or a query succeeds only with "status" 200.
class HttpUserGroupManage : public QObject
{
    Q_OBJECT
public:
    explicit HttpUserGroupManage(QObject *parent = nullptr);

    void queryPatientGroup(QString accountName);
    void addPatientGroup(PatientGroup group, QString accountName);
    void updatePatientGroup(PatientGroup group, QString accountName);
    // The group is deleted under the account it belongs to (a child account's group under that
    // child account); an empty account stands for the signed-in account.
    void deletePatientGroup(PatientGroup group, QString accountName = QString());

signals:
    void signal_queryPatientGroupFinish(bool bSuccess, QList<PatientGroup> list, QString strAccount = QString());
    void signal_addPatientGroupFinish(bool bSuccess, int status, QString strGroupId);
    void signal_updatePatientGroupFinish(bool bSuccess, QString strMsg);
    void signal_deletePatientGroupFinish(bool bSuccess);
};

#endif // HTTPUSERGROUPMANAGE_H
