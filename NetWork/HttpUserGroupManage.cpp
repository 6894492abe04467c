/*
 * Sends each patient-group operation as an authorised form POST through postAndFinish, with a
 * success callback that reads the JSON reply and a failure callback, each emitting the operation's
 * one signal. The account parameter goes through accountOrSignedIn, so an empty account names the
 * signed-in account. Add and rename treat statuses 200, 201 and 202 alike as answers, while query
 * and delete accept only 200.
 */
#include "NetWork/HttpUserGroupManage.h"

#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>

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
    // Registered so that the signals carrying a group or a group list can be queued across threads
    // and held in a QVariant.
    qRegisterMetaType<PatientGroup>("PatientGroup");
    qRegisterMetaType<QList<PatientGroup>>("QList<PatientGroup>");
}

void HttpUserGroupManage::queryPatientGroup(QString accountName)
{
    // Resolved once and captured by both callbacks, so the answer names the account the request
    // was sent for, whether it succeeds or fails, and a receiver asking for several accounts can
    // match answers to requests by it.
    const QString account = accountOrSignedIn(accountName);
    postAndFinish(
        HttpClient(Api::GroupQueryAll.url())
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), account),
        this, QStringLiteral("group list"),
        [this, account](const QString &body) {
            JsonReply reply(body);
            const JsonValue data = reply.array(reply.root(), "data");
            QList<PatientGroup> groups;
            // The list is built before the status is checked and dropped if the reply proves
            // unreadable or refused, so a failure always answers an empty list.
            for (int i = 0; i < data.size(); ++i) {
                const JsonValue item = reply.object(data.at(i));
                PatientGroup group;
                group.setPatientGroupId(text(item, "patientGroupId"));
                group.setPatientGroupName(text(item, "patientGroupName"));
                // isSystem is read here as a flag, while the add, rename and delete requests in
                // this file always send isSystem as "0".
                group.setIsSystem(flag(item, "isSystem"));
                groups.append(group);
            }
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "group list refused:" << reply.error();
                emit signal_queryPatientGroupFinish(false, {}, account);
            } else {
                emit signal_queryPatientGroupFinish(true, groups, account);
            }
        },
        [this, account](const QString &) { emit signal_queryPatientGroupFinish(false, {}, account); });
}

void HttpUserGroupManage::addPatientGroup(PatientGroup group, QString accountName)
{
    postAndFinish(
        HttpClient(Api::GroupAdd.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
            .param(QStringLiteral("patientGroupName"), group.getPatientGroupName())
            .param(QStringLiteral("isSystem"), QStringLiteral("0")),
        this, QStringLiteral("group add"),
        [this](const QString &body) {
            JsonReply reply(body);
            const QString groupId = reply.text(reply.root(), "data");
            // An unreadable reply is answered like a failed request, with 500 and the parse error,
            // so the caller cannot tell the two apart by the code.
            if (!reply.isValid()) {
                qDebug().noquote() << "group add reply unreadable:" << reply.error();
                emit signal_addPatientGroupFinish(false, 500, reply.error());
            } else if (isGroupAnswer(reply.status())) {
                // Saved, or the service's answer that the name exists or the account is full:
                // the group editor tells these apart by the status.
                emit signal_addPatientGroupFinish(true, reply.status(), groupId);
            } else {
                // A refusal such as status 401 answers (false, 401, the server's message), and the
                // same text is logged first.
                qDebug().noquote() << "group add refused:" << reply.status() << refusalText(reply);
                emit signal_addPatientGroupFinish(false, reply.status(), refusalText(reply));
            }
        },
        [this](const QString &error) { emit signal_addPatientGroupFinish(false, 500, error); });
}

void HttpUserGroupManage::updatePatientGroup(PatientGroup group, QString accountName)
{
    postAndFinish(
        HttpClient(Api::GroupUpdate.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("patientGroupId"), group.getPatientGroupId())
            .param(QStringLiteral("patientGroupName"), group.getPatientGroupName())
            .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
            .param(QStringLiteral("isSystem"), QStringLiteral("0")),
        this, QStringLiteral("group rename"),
        [this](const QString &body) {
            const JsonReply reply(body);
            // A readable reply carries its status as text whether accepted or refused, so only an
            // unreadable reply or a failed request puts an error message in strMsg; status 403,
            // for example, gives (false, "403").
            if (reply.isValid() && isGroupAnswer(reply.status())) {
                // "200" saved, "201" the name exists, "202" too many groups: the group editor
                // compares the text.
                emit signal_updatePatientGroupFinish(true, QString::number(reply.status()));
            } else if (reply.isValid()) {
                qDebug().noquote() << "group rename refused:" << reply.status() << refusalText(reply);
                emit signal_updatePatientGroupFinish(false, QString::number(reply.status()));
            } else {
                qDebug().noquote() << "group rename reply unreadable:" << reply.error();
                emit signal_updatePatientGroupFinish(false, reply.error());
            }
        },
        [this](const QString &error) { emit signal_updatePatientGroupFinish(false, error); });
}

void HttpUserGroupManage::deletePatientGroup(PatientGroup group, QString accountName)
{
    postAndFinish(
        HttpClient(Api::GroupDelete.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("accountName"), accountOrSignedIn(accountName))
            .param(QStringLiteral("patientGroupId"), group.getPatientGroupId())
            .param(QStringLiteral("isSystem"), QStringLiteral("0")),
        this, QStringLiteral("group delete"),
        [this](const QString &body) {
            // Whether the reply counts as success is decided by accepted, which also gets the
            // label "group delete"; a failed request answers false with no error text.
            emit signal_deletePatientGroupFinish(accepted(JsonReply(body), QStringLiteral("group delete")));
        },
        [this](const QString &) { emit signal_deletePatientGroupFinish(false); });
}
