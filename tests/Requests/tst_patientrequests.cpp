// Patient, group and analysis-history requests against the stand-in service.

#include "RequestTestSupport.h"

#include "NetWork/HttpHisTest.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"

#include <QPointer>
#include <QtTest>

using namespace reqtest;

namespace {
// Request paths as the service receives them; they pick which request gets a fault or a crafted
// reply, and whose body is checked.
const char *const kQueryAll = "/sleep/patientInfo/queryAll";
const char *const kByGroup = "/sleep/patientGroup/queryPatientInfoListByGroupId";
const char *const kByName = "/sleep/patientGroup/queryPatientInfoListByPatientName";
const char *const kAdd = "/sleep/patientInfo/add";
const char *const kUpdate = "/sleep/patientInfo/update";
const char *const kDelete = "/sleep/patientInfo/delete";
const char *const kGroups = "/sleep/patientGroup/queryAllGroup";
const char *const kGroupAdd = "/sleep/patientGroup/add";
const char *const kGroupUpdate = "/sleep/patientGroup/update";
const char *const kGroupDelete = "/sleep/patientGroup/delete";
const char *const kHistory = "/sleep/patientInfo/queryHisTest";

// The write a savePatient or saveGroup row performs; the metatype declarations below let them
// serve as data columns.
enum SaveOp { AddPatient, UpdatePatient, DeletePatient };
enum GroupOp { AddGroup, UpdateGroup, DeleteGroup };
} // namespace

Q_DECLARE_METATYPE(SaveOp)
Q_DECLARE_METATYPE(GroupOp)

class TestPatientRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allPatients_data();
    void allPatients();
    void allPatientsBodyIsOneForm();

    void patientLists_data();
    void patientLists();
    void patientFields_data();
    void patientFields();

    void savePatient_data();
    void savePatient();

    void groupQuery_data();
    void groupQuery();

    void saveGroup_data();
    void saveGroup();
    void deleteGroupNamesTheGroupsAccount();

    void history_data();
    void history();

private:
    // Helpers that query through the client itself and return an empty list on failure or after 5
    // s, so callers check the result rather than a signal.
    QList<PatientGroup> groupsOf(const QString &account);
    // Fetches page 1 with 100 per page, which is enough to find a seeded patient in a demo group.
    QList<PatientInfo> patientsOf(const QString &groupId, const QString &account = QString());

    Fixture fx;
    // Group ids are looked up at start, not written into the tests: the default group is the one
    // flagged as system, and the sleep group is found by its name.
    QString defaultGroupId;
    QString sleepGroupId;
    QString patientId;   // a patient of the default group with recordings
};

void TestPatientRequests::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    // HttpUserManage keeps its own query timeout, separate from HttpClient's defaults; it is
    // shortened once for the whole test so that time-out rows finish quickly.
    HttpUserManage::setQueryTimeoutMs(Fixture::kTimeoutMs);

    const QList<PatientGroup> groups = groupsOf(QString());
    // At least the system group and the sleep group must exist.
    QVERIFY(groups.size() >= 2);
    for (const PatientGroup &g : groups) {
        if (g.isSystem())
            defaultGroupId = g.getPatientGroupId();
        else if (g.getPatientGroupName() == QLatin1String("Sleep clinic"))
            sleepGroupId = g.getPatientGroupId();
    }
    QVERIFY(!defaultGroupId.isEmpty());
    QVERIFY(!sleepGroupId.isEmpty());
    const QList<PatientInfo> patients = patientsOf(defaultGroupId);
    QVERIFY(!patients.isEmpty());
    patientId = patients.first().getPatientId();
}

void TestPatientRequests::init()
{
    fx.reset();
}

void TestPatientRequests::cleanup()
{
    // A reply that never ends was stopped by the client, early.
    QVERIFY(fx.streamsStopped());
}

QList<PatientGroup> TestPatientRequests::groupsOf(const QString &account)
{
    auto *request = new HttpUserGroupManage;
    QSignalSpy spy(request, &HttpUserGroupManage::signal_queryPatientGroupFinish);
    request->queryPatientGroup(account);
    // Returns an empty list both when no answer comes within 5000 ms and when the answer reports
    // failure; argument 1 of the signal carries the groups.
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(1).value<QList<PatientGroup>>();
}

QList<PatientInfo> TestPatientRequests::patientsOf(const QString &groupId, const QString &account)
{
    auto *request = new HttpUserManage;
    QSignalSpy spy(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    // The argument order is page number, page size, group id, account; the list is argument 4 of
    // the finish signal.
    request->queryPatientInfoListByGroupId(1, 100, groupId, account);
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(4).value<QList<PatientInfo>>();
}

// ---- all patients: own network manager, hand-built form, own time-out ----

void TestPatientRequests::allPatients_data()
{
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<QString>("account");   // empty: the signed-in account
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");

    // With no name filter, the first page must be full at 20 entries and report at least 2 pages.
    QTest::newRow("first page") << NoFault << QString() << QString() << true;
    QTest::newRow("chinese name filter") << NoFault << QString() << QStringLiteral("张伟") << true;
    // Form-reserved characters in the name, including the percent-like %41, must reach the service
    // as typed and not be decoded a second time.
    QTest::newRow("name with form characters") << NoFault << QString() << QStringLiteral("a+b &c=d%41") << true;
    // The account is form-encoded like every value: the service sees it whole (and refuses it).
    QTest::newRow("account with form characters")
        << NoFault << QStringLiteral("x&pageSize=1+y 中") << QString() << false;
    QTest::newRow("http 500") << Http500 << QString() << QString() << false;
    QTest::newRow("not json") << NotJson << QString() << QString() << false;
    QTest::newRow("status 500 in the reply") << Refused500 << QString() << QString() << false;
    QTest::newRow("data of the wrong type") << DataNotObject << QString() << QString() << false;
    QTest::newRow("connection dropped") << Dropped << QString() << QString() << false;
    QTest::newRow("no reply in time") << TimedOut << QString() << QString() << false;
}

void TestPatientRequests::allPatients()
{
    QFETCH(FaultKind, fault);
    QFETCH(QString, account);
    QFETCH(QString, name);
    QFETCH(bool, ok);

    // The account is overridden for this request and restored before QVERIFY, because a failing
    // QVERIFY returns at once and would leave the wrong account for later tests.
    const QString signedIn = CurrentUser::getAccount();
    if (!account.isEmpty())
        CurrentUser::setAccount(account);
    fx.inject(kQueryAll, fault);

    QPointer<HttpUserManage> request = new HttpUserManage;
    QSignalSpy spy(request.data(), &HttpUserManage::signal_queryPatientInfoListFinish);
    // queryPatientInfoList takes page size first and page number second: here size 20 and page 1,
    // which the checks confirm as argument 1 == 1 and a pageSize of "20".
    request->queryPatientInfoList(20, 1, name);
    const bool once = waitOnce(spy);
    CurrentUser::setAccount(signedIn);
    QVERIFY(once);

    // Signal arguments: 0 success, 1 page, 2 page count, 3 list.
    const QList<QVariant> args = spy.first();
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toInt(), 1);
    const QList<PatientInfo> list = args.at(3).value<QList<PatientInfo>>();
    if (ok) {
        if (name.isEmpty()) {
            QCOMPARE(list.size(), 20);
            QVERIFY(args.at(2).toInt() >= 2);
        }
        // Every returned name must contain the filter; an empty filter matches all.
        for (const PatientInfo &p : list)
            QVERIFY(p.getPatientName().contains(name));
    } else {
        // A failure reports 0 pages and an empty list.
        QCOMPARE(args.at(2).toInt(), 0);
        QVERIFY(list.isEmpty());
    }
    QTRY_VERIFY(request.isNull());

    // Only rows without a fault check the body; values(...) == {"20"} also proves that pageSize is
    // sent once, so the account "x&pageSize=1+y 中" cannot smuggle in a second one.
    if (fault == NoFault) {
        const auto params = formPairs(fx.last(kQueryAll).body);
        QCOMPARE(value(params, "accountName"), account.isEmpty() ? signedIn : account);
        QCOMPARE(value(params, "patientName"), name);
        QCOMPARE(values(params, "pageSize"), QStringList{"20"});
    }
}

// The exact body pins field order and encoding: an empty patientName is still sent, and the
// Authorization header carries "Bearer " followed by the current token.
void TestPatientRequests::allPatientsBodyIsOneForm()
{
    auto *request = new HttpUserManage;
    QSignalSpy spy(request, &HttpUserManage::signal_queryPatientInfoListFinish);
    request->queryPatientInfoList(20, 1, QString());
    QVERIFY(waitOnce(spy));
    const standin::RecordedRequest sent = fx.last(kQueryAll);
    QCOMPARE(q(sent.body), QStringLiteral("accountName=demo.clinic&pageSize=20&pageNum=1&patientName="));
    QCOMPARE(q(sent.headers.find("Authorization")->second), QStringLiteral("Bearer ") + CurrentUser::getToken());
}

// ---- patients of a group, patients by name ----

void TestPatientRequests::patientLists_data()
{
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("key");        // group id or name; "default"/"sleep" name the groups
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("page");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("expireToken");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("count");

    // The default group holds 12 patients: pages of 5 are 5, 5 and 2.
    QTest::newRow("group, page 3") << false << "default" << "" << 3 << NoFault << false << true << 3 << 12 << 2;
    // The sleep group holds 7 patients: with 5 per page that makes 2 pages, with page 1 full at 5
    // and page 2 holding the remaining 2.
    QTest::newRow("group, account named") << false << "sleep" << "demo.clinic" << 1 << NoFault << false << true << 2 << 7 << 5;
    // With every token expired beforehand, the request must still succeed and report page 2 of the
    // sleep group.
    QTest::newRow("group, token expired and renewed") << false << "sleep" << "" << 2 << NoFault << true << true << 2 << 7 << 2;
    // An unknown group id is refused; failures report 0 pages, 0 total and an empty list.
    QTest::newRow("group unknown: refused") << false << "999999" << "" << 1 << NoFault << false << false << 0 << 0 << 0;
    QTest::newRow("group, http 500") << false << "default" << "" << 2 << Http500 << false << false << 0 << 0 << 0;
    QTest::newRow("group, not json") << false << "default" << "" << 2 << NotJson << false << false << 0 << 0 << 0;
    QTest::newRow("group, no status") << false << "default" << "" << 2 << NoStatus << false << false << 0 << 0 << 0;
    QTest::newRow("group, status 500") << false << "default" << "" << 2 << Refused500 << false << false << 0 << 0 << 0;
    QTest::newRow("group, data of the wrong type") << false << "default" << "" << 1 << DataNotObject << false << false << 0 << 0 << 0;
    QTest::newRow("group, dropped") << false << "default" << "" << 1 << Dropped << false << false << 0 << 0 << 0;
    QTest::newRow("group, time-out") << false << "default" << "" << 1 << TimedOut << false << false << 0 << 0 << 0;
    QTest::newRow("group, trickling") << false << "default" << "" << 1 << Trickling << false << false << 0 << 0 << 0;
    QTest::newRow("group, endless") << false << "default" << "" << 1 << EndlessJson << false << false << 0 << 0 << 0;
    // A total of -1 leaves the counts unchecked; the form-characters name matches nobody and gives
    // 0 pages.
    QTest::newRow("name, chinese") << true << "张伟" << "" << 1 << NoFault << false << true << 1 << -1 << -1;
    QTest::newRow("name, form characters") << true << "+ &=%" << "" << 1 << NoFault << false << true << 0 << 0 << 0;
    QTest::newRow("name, http 500") << true << "a" << "" << 4 << Http500 << false << false << 0 << 0 << 0;
    QTest::newRow("name, status 500") << true << "a" << "" << 4 << Refused500 << false << false << 0 << 0 << 0;
    QTest::newRow("name, time-out") << true << "a" << "" << 4 << TimedOut << false << false << 0 << 0 << 0;
    QTest::newRow("name, trickling") << true << "a" << "" << 4 << Trickling << false << false << 0 << 0 << 0;
    QTest::newRow("name, endless") << true << "a" << "" << 4 << EndlessJson << false << false << 0 << 0 << 0;
}

void TestPatientRequests::patientLists()
{
    QFETCH(bool, byName);
    QFETCH(QString, key);
    QFETCH(QString, account);
    QFETCH(int, page);
    QFETCH(FaultKind, fault);
    QFETCH(bool, expireToken);
    QFETCH(bool, ok);
    QFETCH(int, pages);
    QFETCH(int, total);
    QFETCH(int, count);

    // "default" and "sleep" are replaced by the ids found at start; any other key is sent as
    // written.
    if (key == QLatin1String("default"))
        key = defaultGroupId;
    else if (key == QLatin1String("sleep"))
        key = sleepGroupId;
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    // Expiring every token before the request tests the client's behaviour when its token is no
    // longer accepted.
    if (expireToken)
        fx.server->expireAllTokens();
    const char *path = byName ? kByName : kByGroup;
    fx.inject(path, fault);

    QPointer<HttpUserManage> request = new HttpUserManage;
    QSignalSpy spy(request.data(), &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    // Both queries report on the same signal, and both use a page size of 5.
    if (byName)
        request->queryPatientInfoListByPatientName(page, 5, key);
    else
        request->queryPatientInfoListByGroupId(page, 5, key, account);
    QVERIFY(waitOnce(spy));

    const QList<QVariant> args = spy.first();
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toInt(), page);
    // Signal arguments: 0 success, 1 page, 2 pages, 3 total, 4 list.
    const QList<PatientInfo> list = args.at(4).value<QList<PatientInfo>>();
    if (total >= 0) {
        QCOMPARE(args.at(2).toInt(), pages);
        QCOMPARE(args.at(3).toInt(), total);
        QCOMPARE(list.size(), count);
    }
    if (ok && byName) {
        // A name query must find someone, except for keys containing '+'. Every hit must contain
        // the key and belong to the signed-in account.
        QVERIFY(!list.isEmpty() || key.contains(QLatin1Char('+')));
        for (const PatientInfo &p : list) {
            QVERIFY(p.getPatientName().contains(key));
            QCOMPARE(p.getAccount(), CurrentUser::getAccount());
        }
    }
    if (ok && !byName) {
        // A group query's patients must belong to the requested group and carry an id and a
        // positive height.
        for (const PatientInfo &p : list) {
            QCOMPARE(p.getPatientGroupId(), key);
            QVERIFY(!p.getPatientId().isEmpty());
            QVERIFY(p.getHeight() > 0);
        }
    }
    QTRY_VERIFY(request.isNull());

    // The field order differs only in the second field, which is patientName or patientGroupId.
    if (fault == NoFault) {
        const auto params = formPairs(fx.last(path).body);
        QCOMPARE(value(params, "accountName"), account.isEmpty() ? CurrentUser::getAccount() : account);
        QCOMPARE(value(params, byName ? "patientName" : "patientGroupId"), key);
        const QStringList expected = byName ? QStringList{"accountName", "patientName", "pageSize", "pageNum"}
                                            : QStringList{"accountName", "patientGroupId", "pageSize", "pageNum"};
        QCOMPARE(names(params), expected);
    }
}

void TestPatientRequests::patientFields_data()
{
    QTest::addColumn<int>("query");          // 0 all patients, 1 group, 2 name
    QTest::addColumn<QString>("sex");        // JSON value of "patientSex"
    QTest::addColumn<int>("sexCode");

    // patientSex may arrive as a JSON boolean, the text "true" or null: true in either form gives
    // 1, and false or null gives 0.
    QTest::newRow("all, true") << 0 << "true" << 1;
    QTest::newRow("all, false") << 0 << "false" << 0;
    QTest::newRow("group, true") << 1 << "true" << 1;
    QTest::newRow("group, false") << 1 << "false" << 0;
    QTest::newRow("group, text true") << 1 << "\"true\"" << 1;
    QTest::newRow("name, true") << 2 << "true" << 1;
    QTest::newRow("name, absent") << 2 << "null" << 0;
}

void TestPatientRequests::patientFields()
{
    QFETCH(int, query);
    QFETCH(QString, sex);
    QFETCH(int, sexCode);

    // One hand-made patient, with Chinese text, a phone holding '+', a fractional height and an
    // occupation holding '&', checks that every field is read and not just the ids.
    const QString item = QStringLiteral(
        "{\"patientId\":\"7\",\"patientGroupId\":\"3\",\"patientName\":\"张伟\",\"patientGroupName\":\"g\","
        "\"patientSex\":%1,\"dob\":\"1970-01-02\",\"patientPhone\":\"+86 1\",\"height\":170.5,\"weight\":60,"
        "\"visitNum\":\"V1\",\"nationName\":\"汉族\",\"occupation\":\"R&D\",\"remarks\":\"r\",\"accountName\":\"acc\"}")
                             .arg(sex);
    // Wraps the item as the only entry of a one-page list.
    const std::string body = QStringLiteral("{\"status\":200,\"data\":{\"pages\":1,\"total\":1,\"list\":[%1]}}")
                                 .arg(item).toStdString();
    auto *request = new HttpUserManage;
    QSignalSpy all(request, &HttpUserManage::signal_queryPatientInfoListFinish);
    QSignalSpy listed(request, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    // Query 0 uses the all-patients call and its own signal; queries 1 and 2 share the other
    // signal.
    if (query == 0) {
        fx.server->injectFault(kQueryAll, reply(body));
        request->queryPatientInfoList(20, 1, QString());
    } else if (query == 1) {
        fx.server->injectFault(kByGroup, reply(body));
        request->queryPatientInfoListByGroupId(1, 20, QStringLiteral("3"), QString());
    } else {
        fx.server->injectFault(kByName, reply(body));
        request->queryPatientInfoListByPatientName(1, 20, QStringLiteral("张"));
    }
    QSignalSpy &spy = query == 0 ? all : listed;
    QVERIFY(waitOnce(spy));
    QVERIFY(spy.first().at(0).toBool());
    // The list is argument 3 of the all-patients signal and argument 4 of the other.
    const QList<PatientInfo> list = spy.first().at(query == 0 ? 3 : 4).value<QList<PatientInfo>>();
    QCOMPARE(list.size(), 1);
    const PatientInfo &p = list.first();
    QCOMPARE(p.getPatientSex(), sexCode);
    QCOMPARE(p.getPatientId(), QStringLiteral("7"));
    QCOMPARE(p.getPatientGroupId(), QStringLiteral("3"));
    QCOMPARE(p.getPatientName(), QStringLiteral("张伟"));
    QCOMPARE(p.getHeight(), 170.5f);
    QCOMPARE(p.getWeight(), 60.0f);
    QCOMPARE(p.getNationName(), QStringLiteral("汉族"));
    QCOMPARE(p.getPatientPhone(), QStringLiteral("+86 1"));
    // Every list carries the occupation (the picker shows it); the name query also names the
    // patient's account.
    QCOMPARE(p.getOccupation(), QStringLiteral("R&D"));
    QCOMPARE(p.getAccount(), query == 2 ? QStringLiteral("acc") : QString());
}

// ---- add, update, delete a patient ----

void TestPatientRequests::savePatient_data()
{
    QTest::addColumn<SaveOp>("op");
    QTest::addColumn<QString>("patientName");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("knownTarget");   // an existing group / patient
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");    // expected text (ok) or a part of it (refusal)

    // The added name mixes Chinese text, a blank and form-reserved characters; refusals are
    // matched by part of their text, such as "height" for a height of 300.
    QTest::newRow("add") << AddPatient << QStringLiteral("李四 +&=%41") << 170.5 << true << NoFault << true << "success";
    QTest::newRow("add refused: height out of range") << AddPatient << "Lee" << 300.0 << true << NoFault << false << "height";
    QTest::newRow("add refused: unknown group") << AddPatient << "Lee" << 170.0 << false << NoFault << false << "no such group";
    QTest::newRow("add refused: status 500") << AddPatient << "Lee" << 170.0 << true << Refused500 << false << "refused by the service";
    QTest::newRow("add, http 500") << AddPatient << "Lee" << 170.0 << true << Http500 << false << "";
    QTest::newRow("add, not json") << AddPatient << "Lee" << 170.0 << true << NotJson << false << "";
    QTest::newRow("update") << UpdatePatient << QStringLiteral("王五") << 181.0 << true << NoFault << true << "success";
    QTest::newRow("update refused: unknown patient") << UpdatePatient << "Lee" << 170.0 << false << NoFault << false << "no such patient";
    QTest::newRow("update, no status") << UpdatePatient << "Lee" << 170.0 << true << NoStatus << false << "";
    QTest::newRow("update, time-out") << UpdatePatient << "Lee" << 170.0 << true << TimedOut << false << "";
    QTest::newRow("update, trickling") << UpdatePatient << "Lee" << 170.0 << true << Trickling << false << "";
    QTest::newRow("add, endless") << AddPatient << "Lee" << 170.0 << true << EndlessJson << false << "";
    // Delete rows check only the success flag; the final "delete" row removes a freshly seeded
    // patient.
    QTest::newRow("delete refused: unknown patient") << DeletePatient << "" << 0.0 << false << NoFault << false << "";
    QTest::newRow("delete refused: status 500") << DeletePatient << "" << 0.0 << true << Refused500 << false << "";
    QTest::newRow("delete, dropped") << DeletePatient << "" << 0.0 << true << Dropped << false << "";
    QTest::newRow("delete, not json") << DeletePatient << "" << 0.0 << true << NotJson << false << "";
    QTest::newRow("delete, time-out") << DeletePatient << "" << 0.0 << true << TimedOut << false << "";
    QTest::newRow("delete") << DeletePatient << "" << 0.0 << true << NoFault << true << "";
}

void TestPatientRequests::savePatient()
{
    QFETCH(SaveOp, op);
    QFETCH(QString, patientName);
    QFETCH(double, height);
    QFETCH(bool, knownTarget);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(QString, message);

    // A patient of our own to change or delete.
    QString target = QStringLiteral("424242");
    // Updates and deletes of a known patient first add a "seed" patient to the sleep group and
    // take its id; otherwise the id 424242 is sent, which these rows expect the service not to
    // know.
    if (op != AddPatient && knownTarget) {
        PatientInfo seed;
        seed.setPatientGroupId(sleepGroupId);
        seed.setPatientName(QStringLiteral("seed"));
        seed.setDob(QStringLiteral("1970-01-01"));
        seed.setHeight(170);
        seed.setWeight(70);
        auto *add = new HttpUserManage;
        QSignalSpy added(add, &HttpUserManage::signal_addPatientInfoFinish);
        add->addPatientInfo(seed, QString());
        QVERIFY(added.wait(5000));
        QVERIFY(added.first().at(0).toBool());
        const QList<PatientInfo> patients = patientsOf(sleepGroupId);
        // Seeds from earlier rows that were not deleted stay in the group, so when several match,
        // the last one listed is taken.
        for (const PatientInfo &p : patients)
            if (p.getPatientName() == QLatin1String("seed"))
                target = p.getPatientId();
        QVERIFY(target != QLatin1String("424242"));
    }
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    const char *path = op == AddPatient ? kAdd : op == UpdatePatient ? kUpdate : kDelete;
    fx.inject(path, fault);

    PatientInfo patient;
    patient.setPatientId(target);
    // Only an add with an unknown target is sent to group 999999; updates and deletes name the
    // sleep group.
    patient.setPatientGroupId(knownTarget || op != AddPatient ? sleepGroupId : QStringLiteral("999999"));
    patient.setPatientName(patientName);
    patient.setPatientSex(1);
    patient.setDob(QStringLiteral("1980-01-02"));
    patient.setHeight(static_cast<float>(height));
    patient.setWeight(60);
    patient.setPatientPhone(QStringLiteral("+86 138-0000"));
    // Remarks and phone hold '&', '+', '%41' and blanks, so the stored values show that the form
    // encoding round-trips.
    patient.setRemarks(QStringLiteral("snores & wakes 中 +1 %41"));
    patient.setVisitNum(QStringLiteral("V-1"));
    patient.setOccupation(QStringLiteral("R&D"));
    patient.setNationName(QStringLiteral("汉族"));

    QPointer<HttpUserManage> request = new HttpUserManage;
    // Spies on all three signals to prove that exactly one of them fires for the chosen operation.
    QSignalSpy addSpy(request.data(), &HttpUserManage::signal_addPatientInfoFinish);
    QSignalSpy updateSpy(request.data(), &HttpUserManage::signal_updatePatientInfoFinish);
    QSignalSpy deleteSpy(request.data(), &HttpUserManage::signal_deleteFinish);
    if (op == AddPatient)
        request->addPatientInfo(patient, QString());
    else if (op == UpdatePatient)
        request->updatePatientInfo(patient, QString());
    else
        request->deletePatientInfo(target);
    QSignalSpy &spy = op == AddPatient ? addSpy : op == UpdatePatient ? updateSpy : deleteSpy;
    QVERIFY(waitOnce(spy));
    QCOMPARE(addSpy.count() + updateSpy.count() + deleteSpy.count(), 1);

    QCOMPARE(spy.first().at(0).toBool(), ok);
    // Add and update hand on a text: exactly "success" on success; otherwise the part of the
    // reason the row names, or at least some non-empty reason.
    if (op != DeletePatient) {
        const QString text = spy.first().at(1).toString();
        if (ok)
            QCOMPARE(text, message);
        else if (!message.isEmpty())
            QVERIFY2(text.contains(message), qPrintable(text));
        else
            QVERIFY(!text.isEmpty());   // the failure says why
    }
    QTRY_VERIFY(request.isNull());

    if (fault == NoFault && op != DeletePatient) {
        const auto params = formPairs(fx.last(path).body);
        // Update sends the same fields with patientId inserted second, right after accountName.
        QStringList expected{"accountName", "patientGroupId", "patientName", "patientSex", "dob", "patientPhone",
                             "height", "weight", "remarks", "visitNum", "occupation", "nationName"};
        if (op == UpdatePatient)
            expected.insert(1, QStringLiteral("patientId"));
        QCOMPARE(names(params), expected);
        QCOMPARE(value(params, "accountName"), CurrentUser::getAccount());
        QCOMPARE(value(params, "patientName"), patientName);
        QCOMPARE(value(params, "patientSex"), QStringLiteral("1"));
        // The height goes out as QString::number with 'g' and 6 digits: 170.5 gives "170.5" and
        // 181.0 gives "181".
        QCOMPARE(value(params, "height"), QString::number(height, 'g', 6));
        QCOMPARE(value(params, "weight"), QStringLiteral("60"));
        QCOMPARE(value(params, "remarks"), patient.getRemarks());
        QCOMPARE(value(params, "patientPhone"), patient.getPatientPhone());
        QCOMPARE(value(params, "occupation"), patient.getOccupation());
        QCOMPARE(value(params, "nationName"), patient.getNationName());
    }
    // A successful add is read back from the sleep group and must match both the name and the
    // remarks as sent.
    if (ok && op == AddPatient) {
        bool found = false;
        for (const PatientInfo &p : patientsOf(sleepGroupId))
            found = found || (p.getPatientName() == patientName && p.getRemarks() == patient.getRemarks());
        QVERIFY2(found, "the added patient is stored as sent");
    }
    // After a delete, the patient stays only when it existed and the delete failed; the unknown id
    // 424242 is never in the list.
    if (op == DeletePatient) {
        bool stillThere = false;
        for (const PatientInfo &p : patientsOf(sleepGroupId))
            stillThere = stillThere || p.getPatientId() == target;
        QCOMPARE(stillThere, knownTarget && !ok);
    }
}

// ---- groups ----

void TestPatientRequests::groupQuery_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("crafted");   // a reply body the service gives instead
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("system");

    // The demo account's groups in reply order, with the system group first.
    QTest::newRow("signed-in account")
        << QString() << QString() << NoFault << true
        << QStringList{"defaultGroup", "Sleep clinic", "Cardiology", "Follow-up"} << QList<bool>{true, false, false, false};
    // The client keeps the reply's order rather than sorting by id: ids 1, 3, 2 stay as sys, b, a.
    QTest::newRow("reply order kept")
        << QString()
        << QStringLiteral("{\"status\":200,\"data\":[{\"patientGroupId\":\"1\",\"patientGroupName\":\"sys\",\"isSystem\":true},"
                          "{\"patientGroupId\":\"3\",\"patientGroupName\":\"b\",\"isSystem\":false},"
                          "{\"patientGroupId\":\"2\",\"patientGroupName\":\"a\",\"isSystem\":false}]}")
        << NoFault << true << QStringList{"sys", "b", "a"} << QList<bool>{true, false, false};
    // An empty array still counts as success.
    QTest::newRow("empty list") << "demo.clinic" << QStringLiteral("{\"status\":200,\"data\":[]}") << NoFault << true
                                << QStringList() << QList<bool>();
    QTest::newRow("unknown account: refused") << "nobody" << QString() << NoFault << false << QStringList() << QList<bool>();
    QTest::newRow("data not a list") << QString() << QString() << DataNotObject << false << QStringList() << QList<bool>();
    QTest::newRow("http 500") << QString() << QString() << Http500 << false << QStringList() << QList<bool>();
    QTest::newRow("not json") << QString() << QString() << NotJson << false << QStringList() << QList<bool>();
    QTest::newRow("time-out") << QString() << QString() << TimedOut << false << QStringList() << QList<bool>();
    QTest::newRow("trickling") << QString() << QString() << Trickling << false << QStringList() << QList<bool>();
    QTest::newRow("endless") << QString() << QString() << EndlessJson << false << QStringList() << QList<bool>();
}

void TestPatientRequests::groupQuery()
{
    QFETCH(QString, account);
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, system);

    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kGroups, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kGroups, reply(crafted.toStdString()));

    QPointer<HttpUserGroupManage> request = new HttpUserGroupManage;
    QSignalSpy spy(request.data(), &HttpUserGroupManage::signal_queryPatientGroupFinish);
    request->queryPatientGroup(account);
    QVERIFY(waitOnce(spy));

    // Argument 2 names the account the groups belong to: the given one, or the signed-in account
    // when none was given.
    const QString expectedAccount = account.isEmpty() ? CurrentUser::getAccount() : account;
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QCOMPARE(spy.first().at(2).toString(), expectedAccount);
    const QList<PatientGroup> groups = spy.first().at(1).value<QList<PatientGroup>>();
    QStringList gotNames;
    QList<bool> gotSystem;
    for (const PatientGroup &g : groups) {
        gotNames << g.getPatientGroupName();
        gotSystem << g.isSystem();
        QVERIFY(!g.getPatientGroupId().isEmpty());
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotSystem, system);
    QCOMPARE(value(formPairs(fx.last(kGroups).body), "accountName"), expectedAccount);
    QTRY_VERIFY(request.isNull());
}

void TestPatientRequests::saveGroup_data()
{
    QTest::addColumn<GroupOp>("op");
    QTest::addColumn<QString>("target");     // "new", "default", "sleep", "cardio" or an id
    QTest::addColumn<QString>("name");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");         // add only: the status handed on
    QTest::addColumn<QString>("text");       // a part of the text handed on ("" : not checked); a rename
                                             // hands on the server's status as text; an add answered
                                             // with 201 or 202 hands on the (empty) "data"

    QTest::newRow("add") << AddGroup << "new" << QStringLiteral("夜班 & co") << NoFault << true << 200 << "";
    // 201 and 202 answer the request: the group editor shows "name exists" or "too many groups".
    QTest::newRow("add: name exists") << AddGroup << "new" << "Cardiology" << NoFault << true << 201 << "";
    QTest::newRow("add: too many groups") << AddGroup << "new" << "one more" << TooManyGroups << true << 202 << "";
    // Failed adds hand on status 500 and a non-empty reason text.
    QTest::newRow("add refused: status 500") << AddGroup << "new" << "x" << Refused500 << false << 500 << "refused by the service";
    QTest::newRow("add, http 500") << AddGroup << "new" << "x" << Http500 << false << 500 << "";
    QTest::newRow("add, not json") << AddGroup << "new" << "x" << NotJson << false << 500 << "";
    QTest::newRow("add, time-out") << AddGroup << "new" << "late" << TimedOut << false << 500 << "";
    // A rename hands on the service's status as text: "200" when saved, "403" for the system
    // group, and "201" or "202" as for adds.
    QTest::newRow("rename") << UpdateGroup << "cardio" << "Cardiology 2" << NoFault << true << 0 << "200";
    QTest::newRow("rename refused: default group") << UpdateGroup << "default" << "mine" << NoFault << false << 0 << "403";
    QTest::newRow("rename: name exists") << UpdateGroup << "cardio" << "Sleep clinic" << NoFault << true << 0 << "201";
    QTest::newRow("rename: too many groups") << UpdateGroup << "cardio" << "Cardiology 5" << TooManyGroups << true << 0 << "202";
    QTest::newRow("rename, time-out") << UpdateGroup << "cardio" << "Cardiology 3" << TimedOut << false << 0 << "";
    QTest::newRow("rename, not json") << UpdateGroup << "cardio" << "Cardiology 4" << NotJson << false << 0 << "";
    QTest::newRow("rename, trickling") << UpdateGroup << "cardio" << "Cardiology 6" << Trickling << false << 0 << "";
    QTest::newRow("add, endless") << AddGroup << "new" << "x" << EndlessJson << false << 500 << "";
    // Deleting the system group or an unknown id is refused; the rows targeting "new" delete a
    // group created for that row.
    QTest::newRow("delete refused: default group") << DeleteGroup << "default" << "" << NoFault << false << 0 << "";
    QTest::newRow("delete refused: unknown group") << DeleteGroup << "999999" << "" << NoFault << false << 0 << "";
    QTest::newRow("delete refused: status 500") << DeleteGroup << "new" << "" << Refused500 << false << 0 << "";
    QTest::newRow("delete, http 500") << DeleteGroup << "new" << "" << Http500 << false << 0 << "";
    QTest::newRow("delete, no status") << DeleteGroup << "new" << "" << NoStatus << false << 0 << "";
    QTest::newRow("delete, time-out") << DeleteGroup << "new" << "" << TimedOut << false << 0 << "";
    QTest::newRow("delete") << DeleteGroup << "new" << "" << NoFault << true << 0 << "";
}

void TestPatientRequests::saveGroup()
{
    QFETCH(GroupOp, op);
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QString, text);

    PatientGroup group;
    group.setPatientGroupName(name);
    group.setIsSystem(true);   // whatever the record says, a group is sent as an ordinary one
    // Deleting a "new" group first creates one. The static serial gives each such group a
    // different name, since an existing name is answered with 201 and no id; argument 2 of the add
    // signal is the new id.
    if (op == DeleteGroup && target == QLatin1String("new")) {
        auto *add = new HttpUserGroupManage;
        QSignalSpy added(add, &HttpUserGroupManage::signal_addPatientGroupFinish);
        PatientGroup fresh;
        static int serial = 0;
        fresh.setPatientGroupName(QStringLiteral("to delete %1").arg(++serial));
        add->addPatientGroup(fresh, QString());
        QVERIFY(added.wait(5000));
        QVERIFY(added.first().at(0).toBool());
        target = added.first().at(2).toString();
    }
    // "default" becomes the system group's id and "cardio" the first group whose name starts with
    // "Cardiology", so it is found both before and after being renamed to "Cardiology 2". Once
    // replaced, target no longer matches, and other targets such as "999999" pass unchanged.
    for (const PatientGroup &g : groupsOf(QString())) {
        if ((target == QLatin1String("default") && g.isSystem())
            || (target == QLatin1String("cardio") && g.getPatientGroupName().startsWith(QLatin1String("Cardiology"))))
            target = g.getPatientGroupId();
    }
    group.setPatientGroupId(target);
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    const char *path = op == AddGroup ? kGroupAdd : op == UpdateGroup ? kGroupUpdate : kGroupDelete;
    fx.inject(path, fault);

    QPointer<HttpUserGroupManage> request = new HttpUserGroupManage;
    QSignalSpy addSpy(request.data(), &HttpUserGroupManage::signal_addPatientGroupFinish);
    QSignalSpy updateSpy(request.data(), &HttpUserGroupManage::signal_updatePatientGroupFinish);
    QSignalSpy deleteSpy(request.data(), &HttpUserGroupManage::signal_deletePatientGroupFinish);
    if (op == AddGroup)
        request->addPatientGroup(group, QString());
    else if (op == UpdateGroup)
        request->updatePatientGroup(group, QString());
    else
        request->deletePatientGroup(group);
    QSignalSpy &spy = op == AddGroup ? addSpy : op == UpdateGroup ? updateSpy : deleteSpy;
    QVERIFY(waitOnce(spy));
    QCOMPARE(addSpy.count() + updateSpy.count() + deleteSpy.count(), 1);
    QCOMPARE(spy.first().at(0).toBool(), ok);
    // An add hands on (ok, status, text): the new id on 200, the reply's empty data on 201 or 202,
    // and a reason on failure.
    if (op == AddGroup) {
        QCOMPARE(spy.first().at(1).toInt(), status);
        const QString third = spy.first().at(2).toString();
        if (ok && status != 200)
            QVERIFY2(third.isEmpty(), qPrintable(third));   // the reply's empty "data"
        else
            QVERIFY(!third.isEmpty());   // the new group's id, or why not
        if (!text.isEmpty())
            QVERIFY2(third.contains(text), qPrintable(third));
    } else if (op == UpdateGroup) {
        // An update's second argument is the status as text and is never empty.
        const QString second = spy.first().at(1).toString();
        QVERIFY(!second.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(second, text);
    }
    QTRY_VERIFY(request.isNull());

    if (fault == NoFault) {
        const auto params = formPairs(fx.last(path).body);
        // isSystem is sent as "0" for every operation, even though the record says true.
        QCOMPARE(value(params, "isSystem"), QStringLiteral("0"));
        QCOMPARE(value(params, "accountName"), CurrentUser::getAccount());
        if (op == AddGroup)
            QCOMPARE(names(params), (QStringList{"accountName", "patientGroupName", "isSystem"}));
        if (op == UpdateGroup)
            QCOMPARE(names(params), (QStringList{"patientGroupId", "patientGroupName", "accountName", "isSystem"}));
        if (op == DeleteGroup)
            QCOMPARE(names(params), (QStringList{"accountName", "patientGroupId", "isSystem"}));
        if (op != DeleteGroup)
            QCOMPARE(value(params, "patientGroupName"), name);
    }
    // Only these outcomes change the stored groups: an add answered 200, a rename answered "200",
    // and any successful delete. A 201 or 202 answer is ok but saves nothing, so no read-back
    // follows.
    const bool saved = ok && (op == AddGroup ? status == 200 : op == UpdateGroup ? text == QLatin1String("200") : true);
    if (saved) {
        bool present = false;
        // In the read-back, an added or renamed group must appear by name, and a deleted one must
        // be gone by id.
        for (const PatientGroup &g : groupsOf(QString()))
            present = present || (op == DeleteGroup ? g.getPatientGroupId() == target : g.getPatientGroupName() == name);
        QCOMPARE(present, op != DeleteGroup);
    }
}

void TestPatientRequests::deleteGroupNamesTheGroupsAccount()
{
    // A parent account deletes a group of one of its child accounts: the request names the child.
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kParentAccount)));
    const QString child = QString::fromLatin1(standin::demo::kChildAccount1);
    PatientGroup nightShift;
    // The child's "Night shift" group is looked up by name while signed in as the parent.
    for (const PatientGroup &g : groupsOf(child))
        if (g.getPatientGroupName() == QLatin1String("Night shift"))
            nightShift = g;
    QVERIFY(!nightShift.getPatientGroupId().isEmpty());

    auto *request = new HttpUserGroupManage;
    QSignalSpy spy(request, &HttpUserGroupManage::signal_deletePatientGroupFinish);
    // The account argument names whose group is deleted, and it must reach the body as
    // accountName.
    request->deletePatientGroup(nightShift, child);
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), true);
    QCOMPARE(value(formPairs(fx.last(kGroupDelete).body), "accountName"), child);
    for (const PatientGroup &g : groupsOf(child))
        QVERIFY(g.getPatientGroupId() != nightShift.getPatientGroupId());

    // Signs back in as the ordinary account for the tests that follow.
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

// ---- analysis history ----

void TestPatientRequests::history_data()
{
    QTest::addColumn<QString>("patient");   // "known" : a patient with recordings
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("pages");          // -1: not checked
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("count");

    // Builds sixteen JSON list entries joined by commas, with none before the first; dataId runs
    // from d0 to d15.
    QString sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += QStringLiteral("%1{\"testStartTime\":\"2026-01-%2 22:00:00\",\"testTotal\":480,\"startSleepMin\":12,"
                                  "\"sleepTotalTime\":400,\"deepTotalTime\":80,\"deepEffTotalTime\":60,\"lightTotalTime\":240,"
                                  "\"remTotalTime\":80,\"wakeTotalTime\":30,\"ahi\":12.5,\"sleepScore\":87,"
                                  "\"dataId\":\"d%3\",\"patientId\":\"p1\",\"isRecord\":%4}")
                       .arg(i ? "," : "")
                       .arg(i + 10)
                       .arg(i)
                       .arg(i % 3);   // 0, 1, 2, ...
    QTest::newRow("known patient") << "known" << QString() << NoFault << 1 << true << -1 << -1 << -1;
    // Page 2 of 3, with 40 in total and 16 per page: ceil(40 / 16) = 3, and this page holds a full
    // 16 entries.
    QTest::newRow("page 2 of a crafted reply")
        << "p1" << QStringLiteral("{\"status\":200,\"data\":{\"pages\":3,\"total\":40,\"list\":[%1]}}").arg(sixteen)
        << NoFault << 2 << true << 3 << 40 << 16;
    QTest::newRow("unknown patient: refused") << "999999" << QString() << NoFault << 1 << false << 0 << 0 << 0;
    QTest::newRow("http 500") << "known" << QString() << Http500 << 2 << false << 0 << 0 << 0;
    QTest::newRow("not json") << "known" << QString() << NotJson << 2 << false << 0 << 0 << 0;
    QTest::newRow("time-out") << "known" << QString() << TimedOut << 2 << false << 0 << 0 << 0;
    QTest::newRow("trickling") << "known" << QString() << Trickling << 2 << false << 0 << 0 << 0;
    QTest::newRow("endless") << "known" << QString() << EndlessJson << 2 << false << 0 << 0 << 0;
    QTest::newRow("data of the wrong type") << "known" << QString() << DataNotObject << 2 << false << 0 << 0 << 0;
    // A list entry that is not an object fails the whole answer.
    QTest::newRow("list element not an object")
        << "known" << QStringLiteral("{\"status\":200,\"data\":{\"pages\":1,\"total\":1,\"list\":[7]}}")
        << NoFault << 1 << false << 0 << 0 << 0;
}

void TestPatientRequests::history()
{
    QFETCH(QString, patient);
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(int, page);
    QFETCH(bool, ok);
    QFETCH(int, pages);
    QFETCH(int, total);
    QFETCH(int, count);

    if (patient == QLatin1String("known"))
        patient = patientId;
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kHistory, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kHistory, reply(crafted.toStdString()));

    QPointer<HttpHisTest> request = new HttpHisTest;
    QSignalSpy spy(request.data(), &HttpHisTest::signal_queryHisTestFinish);
    // A page size of 16 matches the crafted page.
    request->queryHisTest(page, 16, patient);
    QVERIFY(waitOnce(spy));

    const QList<QVariant> args = spy.first();
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toInt(), page);
    const QList<Analysis> list = args.at(4).value<QList<Analysis>>();
    if (pages >= 0) {
        QCOMPARE(args.at(2).toInt(), pages);
        QCOMPARE(args.at(3).toInt(), total);
        QCOMPARE(list.size(), count);
    }
    // The patient chosen at start must have recordings.
    if (ok && patient == patientId)
        QVERIFY(!list.isEmpty());
    // Crafted entries come back in order, each with its own dataId, and none starts out checked.
    if (!crafted.isEmpty() && ok) {
        for (int i = 0; i < list.size(); ++i) {
            const Analysis &a = list.at(i);
            QCOMPARE(a.getDataId(), QStringLiteral("d%1").arg(i));
            QCOMPARE(a.isRecord(), i % 3 == 1);   // only 1 means a sleep log exists
            QCOMPARE(a.getSleepScore(), 87);
            QCOMPARE(a.getAhi(), 12.5f);
            QCOMPARE(a.getTestTotal(), 480);
            QCOMPARE(a.getDeepEffTotalTime(), 60);
            QVERIFY(!a.isChecked());
        }
    }
    // The field order patientId, pageSize, pageNum is checked for every row, faults included.
    QCOMPARE(names(formPairs(fx.last(kHistory).body)), (QStringList{"patientId", "pageSize", "pageNum"}));
    QTRY_VERIFY(request.isNull());
}

QTEST_MAIN(TestPatientRequests)
#include "tst_patientrequests.moc"
