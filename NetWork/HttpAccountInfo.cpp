#include "NetWork/HttpAccountInfo.h"

#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QPointer>

using namespace RequestSupport;

HttpAccountInfo::HttpAccountInfo(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<AccountInfoData>("AccountInfoData");
    qRegisterMetaType<QList<AccountInfoData>>("QList<AccountInfoData>");
}

void HttpAccountInfo::changePassword(QString oldPwd, QString pwd, QString rePwd)
{
    QPointer<HttpAccountInfo> self(this);
    HttpClient(Api::PasswordUpdate.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .param(QStringLiteral("oldPwd"), oldPwd)
        .param(QStringLiteral("pwd"), pwd)
        .param(QStringLiteral("rePwd"), rePwd)
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                const JsonReply reply(body);
                if (!reply.isValid()) {
                    qDebug().noquote() << "password change reply unreadable:" << reply.error();
                    emit self->signal_changePasswordFinish(false, -1);
                } else if (reply.status() == 200) {
                    emit self->signal_changePasswordFinish(true, 200);
                } else {
                    qDebug().noquote() << "password change refused:" << reply.status() << reply.message();
                    emit self->signal_changePasswordFinish(false, reply.status());
                }
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "password change failed:" << error;
                emit self->signal_changePasswordFinish(false, -1);
                self->deleteLater();
            });
}

void HttpAccountInfo::getIsParent()
{
    QPointer<HttpAccountInfo> self(this);
    HttpClient(Api::AccountInfo.url())
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                JsonReply reply(body);
                const JsonValue data = reply.object(reply.root(), "data");
                const QString isParent = reply.text(data, "isParent").trimmed();
                // Only a clear answer replaces what is known; anything else keeps it.
                const bool ok = reply.isValid() && reply.status() == 200
                                && (isParent == QLatin1String("0") || isParent == QLatin1String("1"));
                if (ok) {
                    glo_isParent = isParent;
                    qDebug().noquote() << "JsonIsParent: " + glo_isParent;
                } else {
                    qDebug().noquote() << "is-parent reply unusable:"
                                       << (reply.isValid() ? refusalText(reply) : reply.error());
                }
                emit self->signal_getIsParentFinish(ok);
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "is-parent query failed:" << error;
                emit self->signal_getIsParentFinish(false);
                self->deleteLater();
            });
}

void HttpAccountInfo::queryAccount()
{
    QPointer<HttpAccountInfo> self(this);
    HttpClient(Api::AccountStatistics.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), CurrentUser::getAccount())
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                JsonReply reply(body);
                const JsonValue data = reply.object(reply.root(), "data");
                const JsonValue info = reply.object(data, "accountInfo");
                const QString endTime = reply.text(info, "authorizeEndTime");
                const JsonValue list = reply.array(data, "list");
                QList<AccountInfoData> rows;
                for (int i = 0; i < list.size(); ++i) {
                    const JsonValue item = reply.object(list.at(i));
                    AccountInfoData row;
                    row.setRkNum(text(item, "rkNum"));
                    row.setUseNum(text(item, "useNum"));
                    row.setRemaining(text(item, "remaining"));
                    row.setReportCode(text(item, "reportCode"));
                    rows.append(row);
                }
                if (reply.isValid() && reply.status() != 200)
                    reply.setError(refusalText(reply));
                if (!reply.isValid()) {
                    qDebug().noquote() << "account statistics refused:" << reply.error();
                    emit self->signal_qureyAccountFinish({}, QString());
                } else {
                    emit self->signal_qureyAccountFinish(rows, endTime);
                }
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "account statistics failed:" << error;
                emit self->signal_qureyAccountFinish({}, QString());
                self->deleteLater();
            });
}
