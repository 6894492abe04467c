/*
 * Requests one page of a patient's analysis history and turns the JSON reply into a list of
 * Analysis records. queryHisTest builds a form request carrying the bearer token, patient id, page
 * size and page number, and passes it to postAndFinish with two callbacks: one for a reply body
 * and one for a failed transfer. Both callbacks report through signal_queryHisTestFinish and
 * always pass back the page that was asked for. This lets a caller that pages quickly match each
 * answer to its request.
 */
#include "NetWork/HttpHisTest.h"

#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QDebug>

using namespace RequestSupport;

namespace {
// isRecord counts as true only when it is exactly 1, so a value of 2 reads as false.
Analysis analysisOf(const JsonValue &item)
{
    Analysis a;
    a.setTestStartTime(text(item, "testStartTime"));
    a.setTestTotal(integer(item, "testTotal"));
    a.setStartSleepMin(integer(item, "startSleepMin"));
    a.setSleepTotalTime(integer(item, "sleepTotalTime"));
    a.setDeepTotalTime(integer(item, "deepTotalTime"));
    a.setDeepEffTotalTime(integer(item, "deepEffTotalTime"));
    a.setLightTotalTime(integer(item, "lightTotalTime"));
    a.setRemTotalTime(integer(item, "remTotalTime"));
    a.setWakeTotalTime(integer(item, "wakeTotalTime"));
    a.setAhi(static_cast<float>(number(item, "ahi")));
    a.setSleepScore(integer(item, "sleepScore"));
    a.setDataId(text(item, "dataId"));
    a.setPatientId(text(item, "patientId"));
    a.setIsRecord(integer(item, "isRecord") == 1);
    return a;
}
} // namespace

HttpHisTest::HttpHisTest(QObject *parent) : QObject(parent)
{
    // These types are registered so that Analysis values and their lists can travel through queued
    // signal connections, which copy arguments through the meta-type system.
    qRegisterMetaType<Analysis>("Analysis");
    qRegisterMetaType<QList<Analysis>>("QList<Analysis>");
}

void HttpHisTest::queryHisTest(int pageNum, int pageSize, QString patientId)
{
    m_page = pageNum;
    const int page = pageNum;
    postAndFinish(
        HttpClient(Api::PatientHistoryTests.url())
            .debug(true)
            .header(QStringLiteral("Authorization"), bearer())
            .param(QStringLiteral("patientId"), patientId)
            .param(QStringLiteral("pageSize"), QString::number(pageSize))
            .param(QStringLiteral("pageNum"), QString::number(pageNum)),
        this, QStringLiteral("analysis history"),
        [this, page](const QString &body) {
            // Every list entry is mapped before the status is checked. If the reply turns out to
            // be refused, these entries are thrown away and the signal carries zero pages, zero
            // total and an empty list.
            JsonReply reply(body);
            const JsonValue data = reply.object(reply.root(), "data");
            const int pages = reply.integer(data, "pages");
            const int total = reply.integer(data, "total");
            const JsonValue list = reply.array(data, "list");
            QList<Analysis> analyses;
            for (int i = 0; i < list.size(); ++i)
                analyses.append(analysisOf(reply.object(list.at(i))));
            // A reply that parsed but carries a status other than 200 is turned into an error
            // holding the server's refusal text. The single isValid test below then covers both
            // unreadable and refused replies.
            if (reply.isValid() && reply.status() != 200)
                reply.setError(refusalText(reply));
            if (!reply.isValid()) {
                qDebug().noquote() << "analysis history refused:" << reply.error();
                emit signal_queryHisTestFinish(false, page, 0, 0, {});
            } else {
                emit signal_queryHisTestFinish(true, page, pages, total, analyses);
            }
        },
        [this, page](const QString &) { emit signal_queryHisTestFinish(false, page, 0, 0, {}); });
}
