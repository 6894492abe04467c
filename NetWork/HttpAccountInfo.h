#ifndef HTTPACCOUNTINFO_H
#define HTTPACCOUNTINFO_H

#include <QList>
#include <QObject>
#include <QString>

#include "DB/ReportData.h"

// Requests about the signed-in account: password change, whether it is a parent account, and its
// report quotas. Create one without a parent per request, connect the signal you need, call one
// operation; it answers exactly once and then deletes itself (deferred).
class HttpAccountInfo : public QObject
{
    Q_OBJECT
public:
    explicit HttpAccountInfo(QObject *parent = nullptr);

    // Answers (true, 200) when the password was changed; (false, the server's status) when the
    // server refused it (500: the old password is wrong); (false, -1) when the request failed or
    // its reply could not be read.
    void changePassword(QString oldPwd, QString pwd, QString rePwd);
    // Stores the account's parent state ("1" or "0") in glo_isParent and answers true; a failed
    // request or an unusable reply leaves glo_isParent as it was and answers false.
    void getIsParent();
    // Answers the quota rows and the end date of the account's authorisation; empty when the
    // request failed or was refused, and then signal_queryAccountFailed follows with the reason.
    void queryAccount();

signals:
    void signal_qureyAccountFinish(QList<AccountInfoData> accountInfoList, QString strEndTime);
    void signal_queryAccountFailed(QString reason);
    void signal_changePasswordFinish(bool bSuccess, int nCode);
    void signal_getIsParentFinish(bool bIsSucess);
};

#endif // HTTPACCOUNTINFO_H
