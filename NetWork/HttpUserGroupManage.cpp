#include "NetWork/HttpUserGroupManage.h"

#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QPointer>

using namespace RequestSupport;

namespace {
// The statuses of an add or rename reply that answer the request: 200 saved, 201 a group of that
// name exists, 202 the account has too many groups. Any other status is a refusal.
bool isGroupAnswer(int status)
{
    return status == 200 || status == 201 || status == 202;
}
} // namespace

HttpUserGroupManage::HttpUserGroupManage(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<PatientGroup>("PatientGroup");
    qRegisterMetaType<QList<PatientGroup>>("QList<PatientGroup>");
}

void HttpUserGroupManage::queryPatientGroup(QString accountName)
{
    const QString account = accountOrSignedIn(accountName);
    QPointer<HttpUserGroupManage> self(this);
    HttpClient(Api::GroupQueryAll.url())
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), account)
        .post(
            [self, account](const QString &body) {
                if (!self)
                    return;
                JsonReply reply(body);
                const JsonValue data = reply.array(reply.root(), "data");
                QList<PatientGroup> groups;
                for (int i = 0; i < data.size(); ++i) {
                    const JsonValue item = reply.object(data.at(i));
                    PatientGroup group;
                    group.setPatientGroupId(text(item, "patientGroupId"));
                    group.setPatientGroupName(text(item, "patientGroupName"));
                    group.setIsSystem(flag(item, "isSystem"));
                    groups.append(group);
                }
                if (reply.isValid() && reply.status() != 200)
                    reply.setError(refusalText(reply));
                if (!reply.isValid()) {
                    qDebug().noquote() << "group list refused:" << reply.error();
                    emit self->signal_queryPatientGroupFinish(false, {}, account);
                } else {
                    emit self->signal_queryPatientGroupFinish(true, groups, account);
                }
                self->deleteLater();
            },
            [self, account](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "group list failed:" << error;
                emit self->signal_queryPatientGroupFinish(false, {}, account);
                self->deleteLater();
            });
}

void HttpUserGroupManage::addPatientGroup(PatientGroup group, QString accountName)
{
    QPointer<HttpUserGroupManage> self(this);
    HttpClient(Api::GroupAdd.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
        .param(QStringLiteral("patientGroupName"), group.getPatientGroupName())
        .param(QStringLiteral("isSystem"), QStringLiteral("0"))
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                JsonReply reply(body);
                const QString groupId = reply.text(reply.root(), "data");
                if (!reply.isValid()) {
                    qDebug().noquote() << "group add reply unreadable:" << reply.error();
                    emit self->signal_addPatientGroupFinish(false, 500, reply.error());
                } else if (isGroupAnswer(reply.status())) {
                    // Saved, or the service's answer that the name exists or the account is full:
                    // the group editor tells these apart by the status.
                    emit self->signal_addPatientGroupFinish(true, reply.status(), groupId);
                } else {
                    qDebug().noquote() << "group add refused:" << reply.status() << refusalText(reply);
                    emit self->signal_addPatientGroupFinish(false, reply.status(), refusalText(reply));
                }
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "group add failed:" << error;
                emit self->signal_addPatientGroupFinish(false, 500, error);
                self->deleteLater();
            });
}

void HttpUserGroupManage::updatePatientGroup(PatientGroup group, QString accountName)
{
    QPointer<HttpUserGroupManage> self(this);
    HttpClient(Api::GroupUpdate.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("patientGroupId"), group.getPatientGroupId())
        .param(QStringLiteral("patientGroupName"), group.getPatientGroupName())
        .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
        .param(QStringLiteral("isSystem"), QStringLiteral("0"))
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                const JsonReply reply(body);
                if (reply.isValid() && isGroupAnswer(reply.status())) {
                    // "200" saved, "201" the name exists, "202" too many groups: the group editor
                    // compares the text.
                    emit self->signal_updatePatientGroupFinish(true, QString::number(reply.status()));
                } else if (reply.isValid()) {
                    qDebug().noquote() << "group rename refused:" << reply.status() << refusalText(reply);
                    emit self->signal_updatePatientGroupFinish(false, QString::number(reply.status()));
                } else {
                    qDebug().noquote() << "group rename reply unreadable:" << reply.error();
                    emit self->signal_updatePatientGroupFinish(false, reply.error());
                }
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "group rename failed:" << error;
                emit self->signal_updatePatientGroupFinish(false, error);
                self->deleteLater();
            });
}

void HttpUserGroupManage::deletePatientGroup(PatientGroup group, QString accountName)
{
    QPointer<HttpUserGroupManage> self(this);
    HttpClient(Api::GroupDelete.url())
        .debug(true)
        .header(QStringLiteral("Authorization"), bearer())
        .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
        .param(QStringLiteral("patientGroupId"), group.getPatientGroupId())
        .param(QStringLiteral("isSystem"), QStringLiteral("0"))
        .post(
            [self](const QString &body) {
                if (!self)
                    return;
                const JsonReply reply(body);
                const bool ok = reply.isValid() && reply.status() == 200;
                if (!ok)
                    qDebug().noquote() << "group delete refused:"
                                       << (reply.isValid() ? refusalText(reply) : reply.error());
                emit self->signal_deletePatientGroupFinish(ok);
                self->deleteLater();
            },
            [self](const QString &error) {
                if (!self)
                    return;
                qDebug().noquote() << "group delete failed:" << error;
                emit self->signal_deletePatientGroupFinish(false);
                self->deleteLater();
            });
}
