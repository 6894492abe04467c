/*
 * Handles the patient records of an account. The all-patients list runs on its own network manager
 * and single-shot timer, and whichever of the reply slot and the time-out comes first calls
 * finishAllPatients, which answers once and schedules deletion. The group and name lists, and
 * saving and deleting a patient, go instead through HttpClient and postAndFinish with success and
 * failure callbacks. Two converters map list items into PatientInfo because the all-patients reply
 * gives the sex as a boolean while the group and name replies give it as text.
 */
#include "NetWork/HttpUserManage.h"

#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>

using namespace RequestSupport;

namespace {
// Shared by every instance and read when the all-patients request starts; the other requests in
// this file do not use it.
int g_queryTimeoutMs = 10000;

// The list element of the all-patients reply.
PatientInfo pickerPatient(const JsonValue &item)
{
    PatientInfo p;
    p.setPatientId(text(item, "patientId"));
    p.setPatientGroupId(text(item, "patientGroupId"));
    p.setPatientName(text(item, "patientName"));
    p.setPatientGroupName(text(item, "patientGroupName"));
    p.setDob(text(item, "dob"));
    p.setPatientPhone(text(item, "patientPhone"));
    p.setHeight(static_cast<float>(number(item, "height")));
    p.setWeight(static_cast<float>(number(item, "weight")));
    p.setVisitNum(text(item, "visitNum"));
    p.setNationName(text(item, "nationName"));
    // The picker's profession column shows it.
    p.setOccupation(text(item, "occupation"));
    // Here patientSex is read as a boolean flag, unlike listPatient, which compares the text with
    // "true"; true gives 1 and anything else 0.
    p.setPatientSex(flag(item, "patientSex") ? 1 : 0);
    return p;
}

// The list element of the group and name queries.
PatientInfo listPatient(const JsonValue &item, bool withAccount)
{
    PatientInfo p;
    p.setPatientId(text(item, "patientId"));
    p.setPatientName(text(item, "patientName"));
    // Only the exact text "true" gives 1: "True", "1" or a missing field all give 0.
    p.setPatientSex(text(item, "patientSex") == QLatin1String("true") ? 1 : 0);
    p.setVisitNum(text(item, "visitNum"));
    p.setDob(text(item, "dob"));
    p.setHeight(static_cast<float>(number(item, "height")));
    p.setWeight(static_cast<float>(number(item, "weight")));
    p.setOccupation(text(item, "occupation"));
    p.setPatientPhone(text(item, "patientPhone"));
    p.setRemarks(text(item, "remarks"));
    p.setPatientGroupName(text(item, "patientGroupName"));
    p.setPatientGroupId(text(item, "patientGroupId"));
    p.setNationName(text(item, "nationName"));
    // Only the name query sets withAccount, so only its patients carry accountName; patients from
    // the group query keep whatever account PatientInfo starts with.
    if (withAccount)
        p.setAccount(text(item, "accountName"));
    return p;
}

// Height and weight as decimal text with at most six significant digits: 170.5, 60.
QString measure(float value)
{
    // Format 'g' with precision 6 drops trailing zeros and the point: 170.5 gives "170.5", 60.0
    // gives "60", and a value with more than six integer digits, such as 1234567, turns into
    // exponent form "1.23457e+06".
    return QString::number(static_cast<double>(value), 'g', 6);
}
} // namespace

HttpUserManage::HttpUserManage(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    qRegisterMetaType<PatientInfo>("PatientInfo");
    qRegisterMetaType<QList<PatientInfo>>("QList<PatientInfo>");
    m_timer->setSingleShot(true);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_timeout()));
}

HttpUserManage::~HttpUserManage() = default;

int HttpUserManage::queryTimeoutMs()
{
    return g_queryTimeoutMs;
}

void HttpUserManage::setQueryTimeoutMs(int ms)
{
    // Zero or a negative value is ignored, keeping the current time-out.
    if (ms > 0)
        g_queryTimeoutMs = ms;
}

void HttpUserManage::queryPatientInfoList(int pageSize, int pageNum, QString patientName)
{
    // Kept so that the answer reports the page that was asked for; the reply's own page number is
    // never read.
    m_allPatientsPage = pageNum;

    QNetworkRequest request(QUrl(Api::PatientQueryAll.url(), QUrl::TolerantMode));
    request.setRawHeader("Authorization", bearer().toUtf8());

    // Every value is form-encoded from UTF-8, the account too, so no character of a name can
    // break the form apart.
    const QByteArray body = formPair(QStringLiteral("accountName"), CurrentUser::getAccount()) + '&'
                            + formPair(QStringLiteral("pageSize"), QString::number(pageSize)) + '&'
                            + formPair(QStringLiteral("pageNum"), QString::number(pageNum)) + '&'
                            + formPair(QStringLiteral("patientName"), patientName);
    // The account in the body is always the signed-in account, because this query takes no account
    // argument, unlike the group query.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());

    connect(m_manager, SIGNAL(finished(QNetworkReply*)), this, SLOT(slot_queryPatientInfoList(QNetworkReply*)));
    m_reply = m_manager->post(request, body);
    m_timer->start(g_queryTimeoutMs);
}

void HttpUserManage::slot_queryPatientInfoList(QNetworkReply *pReply)
{
    m_timer->stop();
    pReply->deleteLater();
    // Clearing m_reply here keeps the time-out path from abandoning a reply that has already
    // finished.
    if (pReply == m_reply)
        m_reply = nullptr;
    if (m_done)
        return;

    const int httpStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString bodyText = QTextCodec::codecForName("UTF8")->toUnicode(pReply->readAll());
    // A network failure without any HTTP answer reads as status 0 and takes this path too.
    if (httpStatus != 200) {
        qDebug().noquote() << "patient list failed, http status" << httpStatus << pReply->errorString();
        finishAllPatients(false, 0, {});
        return;
    }

    // With StatusOptional the reply may lack a status field; the check below refuses only a status
    // that is present and is not 200.
    JsonReply reply(bodyText, JsonReply::StatusOptional);
    const JsonValue data = reply.object(reply.root(), "data");
    const int pages = reply.integer(data, "pages");
    const JsonValue list = reply.array(data, "list");
    QList<PatientInfo> patients;
    for (int i = 0; i < list.size(); ++i) {
        const JsonValue item = reply.object(list.at(i));
        patients.append(pickerPatient(item));
    }
    // A reply that names a status other than 200 is a refusal, not an empty list.
    if (reply.isValid() && reply.hasStatus() && reply.status() != 200)
        reply.setError(refusalText(reply));
    if (!reply.isValid()) {
        qDebug().noquote() << "patient list reply refused:" << reply.error();
        finishAllPatients(false, 0, {});
        return;
    }
    finishAllPatients(true, pages, patients);
}

void HttpUserManage::slot_timeout()
{
    if (m_done)
        return;
    // Stop the pending request so that a late reply cannot give a second answer.
    abandonReply(m_reply, m_manager, this);
    qDebug().noquote() << "patient list: no reply in time";
    finishAllPatients(false, 0, {});
}

void HttpUserManage::finishAllPatients(bool ok, int pages, const QList<PatientInfo> &list)
{
    if (m_done)
        return;
    m_done = true;
    // A failure answers 0 pages and the list it was given, which every failure path passes empty;
    // the page is the requested one, so a failed request for page 3 answers (false, 3, 0, {}).
    emit signal_queryPatientInfoListFinish(ok, m_allPatientsPage, ok ? pages : 0, list);
    deleteLater();
}

void HttpUserManage::queryPatientInfoListByGroupId(int pageNum, int pageSize, QString patientGroupId,
                                                   QString accountName)
{
    // The group query lists the given account's patients, while the name query always uses the
    // signed-in account.
    m_listPage = pageNum;
    queryList(Api::GroupPatientsByGroupId.url(),
              {{QStringLiteral("accountName"), accountOrSignedIn(accountName)},
               {QStringLiteral("patientGroupId"), patientGroupId},
               {QStringLiteral("pageSize"), QString::number(pageSize)},
               {QStringLiteral("pageNum"), QString::number(pageNum)}},
              false);
}

void HttpUserManage::queryPatientInfoListByPatientName(int pageNum, int pageSize, QString patientName)
{
    m_listPage = pageNum;
    // The builder encodes every value once from UTF-8, so the name is handed over as it is.
    queryList(Api::GroupPatientsByName.url(),
              {{QStringLiteral("accountName"), CurrentUser::getAccount()},
               {QStringLiteral("patientName"), patientName},
               {QStringLiteral("pageSize"), QString::number(pageSize)},
               {QStringLiteral("pageNum"), QString::number(pageNum)}},
              true);
}

void HttpUserManage::queryList(const QString &url, const QList<QPair<QString, QString>> &params, bool withAccount)
{
    HttpClient client(url);
    // The bearer header is set first, then the parameters in the order the caller listed them.
    client.debug(true).header(QStringLiteral("Authorization"), bearer());
    for (const auto &p : params)
        client.param(p.first, p.second);

    // Copied by value because the callbacks run after this returns, when m_listPage may already
    // hold another request's page.
    const int page = m_listPage;
    postAndFinish(
        client, this, QStringLiteral("patient list"),
        [this, page, withAccount](const QString &body) {
            JsonReply reply(body);
            const JsonValue data = reply.object(reply.root(), "data");
            // Both counts are read from data; on a refused or unreadable reply they are dropped
            // and the answer gives 0 for each.
            const int pages = reply.integer(data, "pages");
            const int total = reply.integer(data, "total");
            const JsonValue list = reply.array(data, "list");
            QList<PatientInfo> patients;
            for (int i = 0; i < list.size(); ++i)
                patients.append(listPatient(reply.object(list.at(i)), withAccount));
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "patient list reply refused:" << reply.error();
                emit signal_queryPatientInfoListByGroupIdOrPatientNameFinish(false, page, 0, 0, {});
            } else {
                emit signal_queryPatientInfoListByGroupIdOrPatientNameFinish(true, page, pages, total, patients);
            }
        },
        [this, page](const QString &) {
            emit signal_queryPatientInfoListByGroupIdOrPatientNameFinish(false, page, 0, 0, {});
        });
}

void HttpUserManage::addPatientInfo(PatientInfo patient, QString accountName)
{
    savePatient(false, patient, accountName);
}

void HttpUserManage::updatePatientInfo(PatientInfo patient, QString accountName)
{
    savePatient(true, patient, accountName);
}

// One builder serves both add and update: update adds patientId and posts to the update endpoint,
// and answer picks the signal, while every other field is sent alike, with height and weight
// passed through measure.
void HttpUserManage::savePatient(bool update, const PatientInfo &patient, const QString &accountName)
{
    HttpClient client(update ? Api::PatientUpdate.url() : Api::PatientAdd.url());
    client.debug(true).header(QStringLiteral("Authorization"), bearer());
    client.param(QStringLiteral("accountName"), accountOrSignedIn(accountName));
    if (update)
        client.param(QStringLiteral("patientId"), patient.getPatientId());
    // The sex is sent as its number, so 1 goes as "1", while the list replies carry it as a
    // boolean or as the text "true".
    client.param(QStringLiteral("patientGroupId"), patient.getPatientGroupId())
        .param(QStringLiteral("patientName"), patient.getPatientName())
        .param(QStringLiteral("patientSex"), QString::number(patient.getPatientSex()))
        .param(QStringLiteral("dob"), patient.getDob())
        .param(QStringLiteral("patientPhone"), patient.getPatientPhone())
        .param(QStringLiteral("height"), measure(patient.getHeight()))
        .param(QStringLiteral("weight"), measure(patient.getWeight()))
        .param(QStringLiteral("remarks"), patient.getRemarks())
        .param(QStringLiteral("visitNum"), patient.getVisitNum())
        .param(QStringLiteral("occupation"), patient.getOccupation())
        .param(QStringLiteral("nationName"), patient.getNationName());

    auto answer = [this, update](bool ok, const QString &text) {
        if (update)
            emit signal_updatePatientInfoFinish(ok, text);
        else
            emit signal_addPatientInfoFinish(ok, text);
    };
    postAndFinish(
        client, this, QStringLiteral("patient save"),
        [answer](const QString &body) {
            const JsonReply reply(body);
            if (reply.isValid() && reply.status() == 200) {
                // On success the caller gets the server's message, on a refusal the refusal text,
                // and on an unreadable reply the parse error, all in the same string argument.
                answer(true, reply.message());
            } else {
                const QString why = reply.isValid() ? refusalText(reply) : reply.error();
                qDebug().noquote() << "patient save refused:" << why;
                answer(false, why);
            }
        },
        [answer](const QString &error) { answer(false, error); });
}

void HttpUserManage::deletePatientInfo(QString patientId)
{
    postAndFinish(
        HttpClient(Api::PatientDelete.url())
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("patientId"), patientId),
        this, QStringLiteral("patient delete"),
        [this](const QString &body) {
            // accepted decides success and receives the label; a failed request answers false.
            emit signal_deleteFinish(accepted(JsonReply(body), QStringLiteral("patient delete")));
        },
        [this](const QString &) { emit signal_deleteFinish(false); });
}
