/*
 * Sends the three account requests with the bearer token and the signed-in account's name. Each
 * goes through postAndFinish, with one handler for a reply and one for a failed request. Replies
 * are read with JsonReply, and a reply is accepted only when it is readable and its status is 200.
 * Every path ends in exactly one answering signal, except a failed statistics query, which emits
 * an empty result followed by the failure reason.
 */
#include "NetWork/HttpAccountInfo.h"

#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>

using namespace RequestSupport;

HttpAccountInfo::HttpAccountInfo(QObject *parent) : QObject(parent)
{
    // Registering these types lets AccountInfoData and its list travel through queued signal
    // connections.
    qRegisterMetaType<AccountInfoData>("AccountInfoData");
    qRegisterMetaType<QList<AccountInfoData>>("QList<AccountInfoData>");
}

void HttpAccountInfo::changePassword(QString oldPwd, QString pwd, QString rePwd)
{
    postAndFinish(
        HttpClient(Api::PasswordUpdate.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), CurrentUser::getAccount())
            .param(QStringLiteral("oldPwd"), oldPwd)
            .param(QStringLiteral("pwd"), pwd)
            .param(QStringLiteral("rePwd"), rePwd),
        this, QStringLiteral("password change"),
        [this](const QString &body) {
            const JsonReply reply(body);
            // An unreadable reply answers -1, the same code as a failed request.
            if (!reply.isValid()) {
                qDebug().noquote() << "password change reply unreadable:" << reply.error();
                emit signal_changePasswordFinish(false, -1);
            } else if (reply.status() == 200) {
                emit signal_changePasswordFinish(true, 200);
            } else {
                qDebug().noquote() << "password change refused:" << reply.status() << reply.message();
                emit signal_changePasswordFinish(false, reply.status());
            }
        },
        [this](const QString &) { emit signal_changePasswordFinish(false, -1); });
}

void HttpAccountInfo::getIsParent()
{
    postAndFinish(
        HttpClient(Api::AccountInfo.url())
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), CurrentUser::getAccount()),
        this, QStringLiteral("is-parent query"),
        [this](const QString &body) {
            JsonReply reply(body);
            // The fields are read before validity is checked. ok below needs a readable reply with
            // status 200, so values taken from any other reply are never stored.
            const JsonValue data = reply.object(reply.root(), "data");
            const QString isParent = reply.text(data, "isParent").trimmed();
            // Only a clear answer replaces what is known; anything else keeps it.
            const bool ok = reply.isValid() && reply.status() == 200
                            && (isParent == QLatin1String("0") || isParent == QLatin1String("1"));
            if (ok) {
                // Only "0" or "1" is ever stored here. A refusal keeps the earlier value, which is
                // "2" after resetAccountGlobals.
                glo_isParent = isParent;
                qDebug().noquote() << "JsonIsParent: " + glo_isParent;
            } else {
                qDebug().noquote() << "is-parent reply unusable:"
                                   << (reply.isValid() ? refusalText(reply) : reply.error());
            }
            emit signal_getIsParentFinish(ok);
        },
        [this](const QString &) { emit signal_getIsParentFinish(false); });
}

void HttpAccountInfo::queryAccount()
{
    postAndFinish(
        HttpClient(Api::AccountStatistics.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), CurrentUser::getAccount()),
        this, QStringLiteral("account statistics"),
        [this](const QString &body) {
            JsonReply reply(body);
            const JsonValue data = reply.object(reply.root(), "data");
            const JsonValue info = reply.object(data, "accountInfo");
            const QString endTime = reply.text(info, "authorizeEndTime");
            const JsonValue list = reply.array(data, "list");
            QList<AccountInfoData> rows;
            // Rows are built from whatever the list holds, but they are sent only when the reply
            // passes the checks below.
            for (int i = 0; i < list.size(); ++i) {
                const JsonValue item = reply.object(list.at(i));
                AccountInfoData row;
                row.setRkNum(text(item, "rkNum"));
                row.setUseNum(text(item, "useNum"));
                row.setRemaining(text(item, "remaining"));
                row.setReportCode(text(item, "reportCode"));
                rows.append(row);
            }
            // A refusal is turned into the reply's error, so a single validity check covers both
            // unreadable and refused replies.
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "account statistics refused:" << reply.error();
                // On failure the empty result comes first and the reason follows, so a listener of
                // the first signal is answered in either case.
                emit signal_qureyAccountFinish({}, QString());
                emit signal_queryAccountFailed(reply.error());
            } else {
                emit signal_qureyAccountFinish(rows, endTime);
            }
        },
        [this](const QString &error) {
            emit signal_qureyAccountFinish({}, QString());
            emit signal_queryAccountFailed(error);
        });
}
