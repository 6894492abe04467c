// Report list, child accounts, sleep log and report download against the stand-in service.

#include "RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpReportList.h"
#include "NetWork/ReportArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace reqtest;

namespace {
// Drives HttpReportList against a local test server held by the Fixture. It covers the report list
// query, the child-account query, reading and saving a sleep log, and downloading and unpacking
// report archives, and it also calls ReportArchive::unpack directly. Each case sets the server's
// reply for one endpoint path, either as a fault kind or as a crafted body. It then starts a
// request that deletes itself, waits for the request's finishing signal with QSignalSpy, and
// checks three things: the signal's arguments, the form fields the server last received, and the
// files left under the report folder. init resets the fixture and glo_isParent before each case.
const char *const kList = "/sleep/report/listAllReportHasChild";
const char *const kChildren = "/sleep/sysAccount/getChildren";
const char *const kSleepLog = "/sleep/patientInfo/sleepLog";
const char *const kSleepLogUpdate = "/sleep/patientInfo/updateSleepLog";
const char *const kDownload = "/sleep/report/multiDownload";

// A zip archive holding the given entries ("name" -> content), in order.
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // UTF-8 names let entries such as 报告_1001.pdf keep their characters.
    zip.setUtf8Enabled(true);
    // An empty array means failure, which downloadCrafted checks for with QVERIFY(!zip.isEmpty()).
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &e : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first)))
            return QByteArray();
        file.write(e.second);
        file.close();
    }
    // Closing writes the zip central directory; before this the bytes are not a readable archive.
    zip.close();
    return bytes;
}

// Builds a 200 reply carrying the given bytes as a zip body. Injected for the download path, it
// makes the server send exactly these bytes, including empty or non-archive ones.
standin::Fault zipReply(const QByteArray &bytes)
{
    standin::Fault f;
    f.httpStatus = 200;
    f.body = bytes.toStdString();
    f.contentType = "application/zip";
    return f;
}

// Every file and folder under a folder, relative, sorted.
QStringList tree(const QString &folder)
{
    QStringList out;
    // Hidden is included so hidden staging or partial files also show up in comparisons.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the list independent of iteration order, so two trees compare equal when they
    // hold the same paths.
    out.sort();
    return out;
}
} // namespace

// Each private slot is a QtTest case; a _data slot feeds rows to the slot of the same name. fx
// carries the server and sign-in state across all cases, and reportFolder is read once in
// initTestCase.
class TestReportRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportList_data();
    void reportList();
    void reportListItemFields();

    void children_data();
    void children();

    void sleepLogRead_data();
    void sleepLogRead();
    void sleepLogSave_data();
    void sleepLogSave();

    void download();
    void downloadCrafted_data();
    void downloadCrafted();
    void downloadFailures_data();
    void downloadFailures();
    void downloadEndlessBody_data();
    void downloadEndlessBody();
    void downloadRefusesUnusableIds_data();
    void downloadRefusesUnusableIds();
    void unpackLargeEntriesAndReplaceEarlierFiles();

private:
    QList<ReportData> reports(const QString &account);
    ReportData doneReport(bool withSleepLog);

    // Shared by every case; cases that sign in as another account sign back in to the ordinary
    // one.
    Fixture fx;
    // Downloads unpack under this folder, one subfolder per data id.
    QString reportFolder;
};

void TestReportRequests::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    reportFolder = CommonFun::getReportPath();
    // The report path must lie inside the fixture's documents folder, because the cases create and
    // remove folders under it.
    QVERIFY(reportFolder.startsWith(fx.documents.path()));
}

void TestReportRequests::init()
{
    // glo_isParent goes back to "2", the value the first reportList row labels as unknown.
    fx.reset();
    glo_isParent = QStringLiteral("2");
}

void TestReportRequests::cleanup()
{
    // A reply that never ends was stopped by the client, early.
    QVERIFY(fx.streamsStopped());
}

// Waits up to 5 s for page 1 with up to 100 items. It returns an empty list on time-out or on a
// failed answer. The request is not freed here, because it deletes itself after answering, as the
// QPointer checks elsewhere show.
QList<ReportData> TestReportRequests::reports(const QString &account)
{
    auto *request = new HttpReportList;
    QSignalSpy spy(request, &HttpReportList::signal_qureryReportFinish);
    request->queryReport(100, 1, QString(), QString(), account);
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(3).value<QList<ReportData>>();
}

// Picks the ordinary account's first report with dataStatus "3", a sleep report and isRecord equal
// to withSleepLog. If none matches, it returns a default ReportData with an empty id, which
// callers catch with QVERIFY(!id.isEmpty()).
ReportData TestReportRequests::doneReport(bool withSleepLog)
{
    for (const ReportData &r : reports(QString::fromLatin1(standin::demo::kOrdinaryAccount)))
        if (r.getDataStatus() == QLatin1String("3") && r.hasSleepReport() && r.isRecord() == withSleepLog)
            return r;
    return ReportData();
}

// ---- report list ----

void TestReportRequests::reportList_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("patientName");
    QTest::addColumn<QString>("isParent");   // the stored parent state
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<bool>("ok");
    // An empty needChild means the sent form fields are not checked, as in the failure rows.
    QTest::addColumn<QString>("needChild");
    QTest::addColumn<QString>("isParentSent");
    QTest::addColumn<int>("pages");           // -1: not checked

    // The rows show the mapping. An empty account sends needChild "1" and a named one sends "0".
    // isParent is sent as "1" only when the stored state is "1"; both "2" and "0" send "0".
    QTest::newRow("own and children's, parent state unknown") << "" << "" << "2" << NoFault << "" << true << "1" << "0" << 4;
    QTest::newRow("one account, parent") << "demo.clinic" << "" << "1" << NoFault << "" << true << "0" << "1" << 4;
    // Expects zero pages and an empty list; the point is that '+', the space and 中 reach the
    // server unchanged through form encoding.
    QTest::newRow("name with form characters") << "demo.clinic" << "a+b 中" << "0" << NoFault << "" << true << "0" << "0" << 0;
    QTest::newRow("one account, not parent") << "demo.clinic" << "" << "0" << NoFault << "" << true << "0" << "0" << 4;
    // A 200 status without data is still a success, with no pages and an empty list.
    QTest::newRow("no data") << "" << "" << "2" << NoFault << "{\"status\":200}" << true << "1" << "0" << 0;
    // The server refuses another account's name, yet the request fields are still sent and
    // checked.
    QTest::newRow("account of another: refused") << "demo.parent" << "" << "2" << NoFault << "" << false << "0" << "0" << 0;
    QTest::newRow("status 500") << "" << "" << "2" << Refused500 << "" << false << "" << "" << 0;
    QTest::newRow("data of the wrong type") << "" << "" << "2" << DataNotObject << "" << false << "" << "" << 0;
    QTest::newRow("not json") << "" << "" << "2" << NotJson << "" << false << "" << "" << 0;
    QTest::newRow("no status") << "" << "" << "2" << NoStatus << "" << false << "" << "" << 0;
    QTest::newRow("http 500") << "" << "" << "2" << Http500 << "" << false << "" << "" << 0;
    QTest::newRow("time-out") << "" << "" << "2" << TimedOut << "" << false << "" << "" << 0;
    QTest::newRow("trickling answer") << "" << "" << "2" << Trickling << "" << false << "" << "" << 0;
    QTest::newRow("endless answer") << "" << "" << "2" << EndlessJson << "" << false << "" << "" << 0;
}

void TestReportRequests::reportList()
{
    QFETCH(QString, account);
    QFETCH(QString, patientName);
    QFETCH(QString, isParent);
    QFETCH(FaultKind, fault);
    QFETCH(QString, crafted);
    QFETCH(bool, ok);
    QFETCH(QString, needChild);
    QFETCH(QString, isParentSent);
    QFETCH(int, pages);

    glo_isParent = isParent;
    // Sets the client's default timeouts to the fixture's value so the TimedOut reply fails within
    // the wait.
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kList, fault);
    // A non-empty crafted body replaces the server's reply for the list path.
    if (!crafted.isEmpty())
        fx.server->injectFault(kList, reply(crafted.toStdString()));

    // QPointer lets the test see the request delete itself once it has answered.
    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_qureryReportFinish);
    // Page size 5, page 2. The signal gives page 2 back as argument 1, the page count as argument
    // 2, the list as argument 3 and the patient name as argument 4.
    request->queryReport(5, 2, patientName, QString(), account);
    QVERIFY(waitOnce(spy));

    const QList<QVariant> args = spy.first();
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toInt(), 2);
    QCOMPARE(args.at(2).toInt(), pages);
    QCOMPARE(args.at(4).toString(), patientName);
    const QList<ReportData> list = args.at(3).value<QList<ReportData>>();
    // Failing and zero-page answers hand on an empty list; a full second page holds all 5 items.
    if (!ok || pages == 0)
        QVERIFY(list.isEmpty());
    else
        QCOMPARE(list.size(), 5);
    QTRY_VERIFY(request.isNull());

    if (!needChild.isEmpty()) {
        // formPairs keeps order and repeats, so names() checks the exact order in which the client
        // writes the fields.
        const auto params = formPairs(fx.last(kList).body);
        QCOMPARE(names(params), (QStringList{"accountName", "patientName", "pageSize", "pageNum", "testStartTime",
                                             "needChild", "isParent"}));
        // An empty account falls back to the signed-in account's name.
        QCOMPARE(value(params, "accountName"), account.isEmpty() ? CurrentUser::getAccount() : account);
        QCOMPARE(value(params, "patientName"), patientName);
        QCOMPARE(value(params, "needChild"), needChild);
        QCOMPARE(value(params, "isParent"), isParentSent);
    }
}

void TestReportRequests::reportListItemFields()
{
    // reportNamelist entries are "name,code" pairs. The item mixes good pairs with one lacking a
    // comma and one with an unknown code.
    const std::string item =
        "{\"dataId\":\"77\",\"dataName\":\"20260101220000-20260102060000\",\"accountName\":\"demo.clinic\","
        "\"patientName\":\"张伟\",\"patientId\":\"5\",\"testStartTime\":\"2026-01-01 22:00:00\","
        "\"testEndTime\":\"2026-01-02 06:00:00\",\"uploadTime\":\"2020-01-02 03:04:05\","
        "\"analysisStartTime\":\"2026-01-01 03:04:05\",\"analysisEndTime\":\"2026-01-01 03:08:59\","
        "\"dataStatus\":\"3\",\"dataDq\":87,\"isRecord\":1,"
        "\"reportNamelist\":[\"r_2002.pdf,2002\",\"no comma\",\"x.pdf,9999\",\"s1.pdf,1001\",\"s2.pdf,1001\"]}";
    fx.server->injectFault(kList, reply("{\"status\":200,\"data\":{\"pages\":1,\"list\":[" + item + "]}}"));

    auto *request = new HttpReportList;
    QSignalSpy spy(request, &HttpReportList::signal_qureryReportFinish);
    request->queryReport(5, 1, QString(), QString(), QString());
    QVERIFY(waitOnce(spy));
    QVERIFY(spy.first().at(0).toBool());
    const QList<ReportData> list = spy.first().at(3).value<QList<ReportData>>();
    QCOMPARE(list.size(), 1);
    const ReportData &r = list.first();
    QCOMPARE(r.getDataId(), QStringLiteral("77"));
    QCOMPARE(r.getPatientName(), QStringLiteral("张伟"));
    // uploadTime "2020-01-02 03:04:05" becomes "2020-01-02": only the date part is kept.
    QCOMPARE(r.getUploadTime(), QStringLiteral("2020-01-02"));
    // Analysis times 2026-01-01 03:04:05 and 03:08:59 become the period
    // "20260101030405-20260101030859", with separators removed.
    QCOMPARE(r.getAnalysisPeriod(), QStringLiteral("20260101030405-20260101030859"));
    // Those times are 4 min 54 s apart and the duration reads "4", so a part minute is dropped,
    // not rounded up.
    QCOMPARE(r.getDuration(), QStringLiteral("4"));
    QCOMPARE(r.getDataDq(), 87);
    QVERIFY(r.isRecord());
    QVERIFY(r.hasYinYangReport());
    // "r_2002.pdf,2002" is split at the comma, and its name part becomes the yin-yang report name.
    QCOMPARE(r.getYinYangReportName(), QStringLiteral("r_2002.pdf"));
    QVERIFY(r.hasSleepReport());
    // Two entries carry 1001, and the later one, s2.pdf, is kept.
    QCOMPARE(r.getSleepReportName(), QStringLiteral("s2.pdf"));
    // The entries "no comma" and "x.pdf,9999" set none of these flags.
    QVERIFY(!r.hasBreathStopReport() && !r.hasSubHealthReport() && !r.hasHRVReport());
}

// ---- child accounts ----

void TestReportRequests::children_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("children");

    // The service lists the account itself first; the list is handed on as it comes.
    QTest::newRow("parent") << "demo.parent" << NoFault << true
                            << QStringList{"demo.parent", "demo.child1", "demo.child2"};
    QTest::newRow("ordinary") << "demo.clinic" << NoFault << true << QStringList{"demo.clinic"};
    // Every fault kind must raise the failed signal instead of the finished one.
    QTest::newRow("http 500: failure answer") << "demo.parent" << Http500 << false << QStringList();
    QTest::newRow("status 500: failure answer") << "demo.parent" << Refused500 << false << QStringList();
    QTest::newRow("time-out: failure answer") << "demo.parent" << TimedOut << false << QStringList();
    QTest::newRow("dropped: failure answer") << "demo.parent" << Dropped << false << QStringList();
    QTest::newRow("trickling: failure answer") << "demo.parent" << Trickling << false << QStringList();
    QTest::newRow("endless: failure answer") << "demo.parent" << EndlessJson << false << QStringList();
}

void TestReportRequests::children()
{
    QFETCH(QString, account);
    QFETCH(FaultKind, fault);
    QFETCH(bool, answered);
    QFETCH(QStringList, children);

    // The query sends the name of whichever account is signed in, so the row's account is signed
    // in first.
    QVERIFY(fx.signIn(account));
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kChildren, fault);
    QPointer<HttpReportList> request = new HttpReportList;
    // Success and failure arrive on separate signals; both are watched so that a missing or
    // doubled answer shows up.
    QSignalSpy spy(request.data(), &HttpReportList::signal_queryChilderFinish);
    QSignalSpy failed(request.data(), &HttpReportList::signal_queryChilderFailed);
    request->queryChilder();
    // Exactly one answer, a failure included.
    QTRY_VERIFY(request.isNull());
    QCOMPARE(spy.count() + failed.count(), 1);
    QCOMPARE(spy.count(), answered ? 1 : 0);
    if (answered)
        QCOMPARE(QStringList(spy.first().at(0).value<QList<QString>>()), children);
    // Checked on failure rows too: the server records the request under every fault kind.
    QCOMPARE(value(formPairs(fx.last(kChildren).body), "accountName"), account);
    // Later cases expect the ordinary account to be signed in.
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

// ---- sleep log ----

void TestReportRequests::sleepLogRead_data()
{
    QTest::addColumn<QString>("which");     // "with" / "without" a stored log, or an id
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("dataId");    // expected record id ("*": the id asked)
    QTest::addColumn<QString>("drug");
    QTest::addColumn<int>("sex");

    // "*" expects the asked id back; a sex of -1 skips that check.
    QTest::newRow("stored log") << "with" << "" << NoFault << true << "*" << "" << -1;
    // A recording without a stored log still succeeds, and the answer carries an empty dataId.
    QTest::newRow("no log yet") << "without" << "" << NoFault << true << "" << "" << -1;
    // patientSex given as the string "false" reads as 0, and height 170.5 keeps its fraction.
    QTest::newRow("crafted log")
        << "with"
        << "{\"status\":200,\"data\":{\"dataId\":\"9\",\"drugHistory\":\"aspirin, 2 a day\",\"patientSex\":\"false\","
           "\"patientName\":\"Li\",\"height\":170.5,\"weight\":60,\"idea\":\"sleep early\"}}"
        << NoFault << true << "9" << "aspirin, 2 a day" << 0;
    // patientSex as a JSON true reads as 1.
    QTest::newRow("male as boolean") << "with" << "{\"status\":200,\"data\":{\"dataId\":\"9\",\"patientSex\":true}}"
                                     << NoFault << true << "9" << "" << 1;
    // Every failing row expects sex 2 in the log that is handed on.
    QTest::newRow("data of the wrong type") << "with" << "{\"status\":200,\"data\":[1,2]}" << NoFault << false << "" << "" << 2;
    // An id the server does not know is sent as given rather than looked up.
    QTest::newRow("unknown recording: refused") << "999999" << "" << NoFault << false << "" << "" << 2;
    QTest::newRow("http 500") << "with" << "" << Http500 << false << "" << "" << 2;
    QTest::newRow("not json") << "with" << "" << NotJson << false << "" << "" << 2;
    QTest::newRow("time-out") << "with" << "" << TimedOut << false << "" << "" << 2;
    QTest::newRow("trickling answer") << "with" << "" << Trickling << false << "" << "" << 2;
    QTest::newRow("endless answer") << "with" << "" << EndlessJson << false << "" << "" << 2;
}

void TestReportRequests::sleepLogRead()
{
    QFETCH(QString, which);
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(QString, dataId);
    QFETCH(QString, drug);
    QFETCH(int, sex);

    // Only "with" and "without" are resolved through doneReport; any other value is sent as the id
    // itself.
    QString id = which;
    if (which == QLatin1String("with") || which == QLatin1String("without")) {
        id = doneReport(which == QLatin1String("with")).getDataId();
        QVERIFY(!id.isEmpty());
    }
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kSleepLog, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kSleepLog, reply(crafted.toStdString()));

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_seachSleepLogFinish);
    request->seachSleepLog(id);
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), ok);
    const SleepLogData log = spy.first().at(1).value<SleepLogData>();
    QCOMPARE(log.getDataId(), dataId == QLatin1String("*") ? id : dataId);
    // The reply has one drugHistory, and an expected drug text must appear in both drug-history
    // fields.
    if (!drug.isEmpty()) {
        QCOMPARE(log.getDrugHistory(), drug);
        QCOMPARE(log.getDrugHistory2(), drug);
    }
    if (sex >= 0)
        QCOMPARE(log.getPatient().getPatientSex(), sex);
    // Only the fully crafted row, with dataId 9 and a drug text, checks the remaining patient
    // fields.
    if (dataId == QLatin1String("9") && !drug.isEmpty()) {
        QCOMPARE(log.getPatient().getPatientName(), QStringLiteral("Li"));
        QCOMPARE(log.getPatient().getHeight(), 170.5f);
        QCOMPARE(log.getIdea(), QStringLiteral("sleep early"));
    }
    // The asked id is the only request field checked.
    QCOMPARE(value(formPairs(fx.last(kSleepLog).body), "dataId"), id);
    QTRY_VERIFY(request.isNull());
}

void TestReportRequests::sleepLogSave_data()
{
    QTest::addColumn<QString>("visitTime");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");

    QTest::newRow("saved") << "2026-01-05" << NoFault << true;
    // The server refuses this visit time; the client still sends it unchanged.
    QTest::newRow("refused: visit time not a date") << "05/01/2026" << NoFault << false;
    QTest::newRow("status 500") << "2026-01-05" << Refused500 << false;
    QTest::newRow("no status") << "2026-01-05" << NoStatus << false;
    QTest::newRow("http 500") << "2026-01-05" << Http500 << false;
    QTest::newRow("time-out") << "2026-01-05" << TimedOut << false;
    QTest::newRow("trickling answer") << "2026-01-05" << Trickling << false;
    QTest::newRow("endless answer") << "2026-01-05" << EndlessJson << false;
}

void TestReportRequests::sleepLogSave()
{
    QFETCH(QString, visitTime);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);

    // doneReport(false) picks a report whose list entry has isRecord false.
    const ReportData report = doneReport(false);
    QVERIFY(!report.getDataId().isEmpty());
    SleepLogData log;
    log.setDataId(report.getDataId());
    log.setPatientId(report.getPatientId());
    log.setVisitTime(visitTime);
    // The characters '&', '+', '%' and 中 in these texts exercise form encoding, checked against
    // what the server parsed.
    log.setVisitReason(QStringLiteral("snoring & fatigue"));
    log.setAdvice(QStringLiteral("CPAP +1"));
    log.setFlag(QStringLiteral("0"));
    log.setDrugHistory(QStringLiteral("first drug text"));
    log.setDrugHistory2(QStringLiteral("second drug text 中"));
    log.setDiseaseType(QStringLiteral("1,3"));
    log.setIdea(QStringLiteral("100% better"));

    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kSleepLogUpdate, fault);
    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_updateSleepLogFinish);
    request->updateSleepLog(log);
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QTRY_VERIFY(request.isNull());

    // The field names, in order, include drugHistory twice and the fields this log leaves unset.
    const auto params = formPairs(fx.last(kSleepLogUpdate).body);
    QCOMPARE(names(params),
             (QStringList{"advice", "dataId", "drugHistory", "visitReason", "patientId", "visitTime", "flag",
                          "diseaseType", "diseaseHistory", "drugTime", "drugType", "drugHistory", "instOption",
                          "instComfort", "sleepDisturbance", "sleepAllNight", "goToSleep", "dream", "wake", "idea"}));
    // Both drug-history texts go out, apart and in their order, under the one key.
    QCOMPARE(values(params, "drugHistory"), (QStringList{"first drug text", QStringLiteral("second drug text 中")}));
    QCOMPARE(value(params, "idea"), QStringLiteral("100% better"));

    // Only a successful save is read back, and the saved texts must come back unchanged.
    if (ok) {
        auto *read = new HttpReportList;
        QSignalSpy readSpy(read, &HttpReportList::signal_seachSleepLogFinish);
        read->seachSleepLog(report.getDataId());
        QVERIFY(waitOnce(readSpy));
        const SleepLogData back = readSpy.first().at(1).value<SleepLogData>();
        QCOMPARE(back.getVisitTime(), visitTime);
        QCOMPARE(back.getAdvice(), log.getAdvice());
        QCOMPARE(back.getIdea(), log.getIdea());
        // The reply carries one "drugHistory": the service answers the second text, which both
        // fields then hold.
        QCOMPARE(back.getDrugHistory2(), log.getDrugHistory2());
        QCOMPARE(back.getDrugHistory(), log.getDrugHistory2());
    }
}

// ---- report download ----

void TestReportRequests::download()
{
    const ReportData report = doneReport(false);
    QVERIFY(!report.getDataId().isEmpty());
    // The sleep report is always asked for, and the HRV report joins it when the list entry has
    // one. The names are sent comma-joined in the str field.
    QStringList wanted{report.getSleepReportName()};
    if (report.hasHRVReport())
        wanted << report.getHrvReportName();

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_downloadFinish);
    // The third argument returns in the signal only on failure; on success the signal carries the
    // folder instead.
    request->downloadReport(wanted.join(QLatin1Char(',')), report.getDataId(), report.getAnalysisPeriod());
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), true);
    // Argument 1 is 0 on success; failing cases put an HTTP status, 0 or -1 there.
    QCOMPARE(spy.first().at(1).toInt(), 0);
    QCOMPARE(spy.first().at(2).toString(), report.getDataId());
    // Files land in reportFolder/<dataId>/, and the signal reports that path with a trailing
    // slash.
    const QString folder = reportFolder + QLatin1Char('/') + report.getDataId() + QLatin1Char('/');
    QCOMPARE(spy.first().at(3).toString(), folder);
    QTRY_VERIFY(request.isNull());

    for (const QString &name : wanted) {
        QFile pdf(folder + name);
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
        // Each wanted file must start with the five bytes that open a PDF.
        QVERIFY(pdf.read(5) == "%PDF-");
    }
    // The downloaded archive does not remain beside the folder once unpacked.
    QVERIFY(!QFile::exists(reportFolder + QLatin1Char('/') + report.getDataId() + QStringLiteral(".zip")));

    const auto params = formPairs(fx.last(kDownload).body);
    // Exactly these three fields, in this order.
    QCOMPARE(names(params), (QStringList{"str", "dataId", "accountName"}));
    QCOMPARE(value(params, "str"), wanted.join(QLatin1Char(',')));
    QCOMPARE(value(params, "accountName"), CurrentUser::getAccount());
}

void TestReportRequests::downloadCrafted_data()
{
    QTest::addColumn<QStringList>("entries");    // entry names, in order; content is the name
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("files");      // what the recording's folder holds afterwards

    QTest::newRow("plain files") << QStringList{"a_1001.pdf", "a_2001.pdf"} << true
                                 << QStringList{"a_1001.pdf", "a_2001.pdf"};
    // Folders that appear only inside entry paths are still created.
    QTest::newRow("nested without folder entries") << QStringList{"sub/deeper/r.pdf"} << true
                                                   << QStringList{"sub", "sub/deeper", "sub/deeper/r.pdf"};
    QTest::newRow("folder entry") << QStringList{"docs/", "docs/r.pdf"} << true << QStringList{"docs", "docs/r.pdf"};
    QTest::newRow("chinese name") << QStringList{QStringLiteral("报告_1001.pdf")} << true
                                  << QStringList{QStringLiteral("报告_1001.pdf")};
    // Inner "./" steps are dropped, so the entry lands at x/r.pdf.
    QTest::newRow("dot steps inside") << QStringList{"./x/./r.pdf"} << true << QStringList{"x", "x/r.pdf"};
    // Any entry that would leave the folder fails the whole archive, even after good entries; the
    // folder then keeps only what it held before.
    QTest::newRow("parent step") << QStringList{"ok.pdf", "../escaped.pdf"} << false << QStringList{"old.pdf"};
    QTest::newRow("parent step in the middle") << QStringList{"a/../../escaped.pdf"} << false << QStringList{"old.pdf"};
    QTest::newRow("back-slash parent step") << QStringList{"ok.pdf", "a\\..\\..\\escaped.pdf"} << false
                                            << QStringList{"old.pdf"};
    // Absolute, drive-lettered and drive-relative names are refused like parent steps.
    QTest::newRow("absolute name") << QStringList{"/tmp/escaped.pdf"} << false << QStringList{"old.pdf"};
    QTest::newRow("drive letter") << QStringList{"C:/escaped.pdf"} << false << QStringList{"old.pdf"};
    QTest::newRow("drive-relative") << QStringList{"C:escaped.pdf"} << false << QStringList{"old.pdf"};
    QTest::newRow("bad entry after good ones") << QStringList{"r_1001.pdf", "r_1002.pdf", "../../escaped.pdf"}
                                               << false << QStringList{"old.pdf"};
}

void TestReportRequests::downloadCrafted()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, ok);
    QFETCH(QStringList, files);

    // A static counter gives each row its own data id (crafted1, crafted2, …), so no row sees
    // another row's folder.
    static int serial = 0;
    const QString dataId = QStringLiteral("crafted%1").arg(++serial);
    const QString folder = reportFolder + QLatin1Char('/') + dataId;
    // What an earlier download left must survive a failed one.
    QVERIFY(QDir().mkpath(folder));
    QFile old(folder + QStringLiteral("/old.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // On success the old file stays beside the new ones; on failure it is the only file left.
    if (ok)
        files.prepend(QStringLiteral("old.pdf"));
    // Sorted to match the order tree() returns.
    files.sort();

    QList<QPair<QString, QByteArray>> content;
    for (const QString &name : entries)
        content.append({name, name.endsWith(QLatin1Char('/')) ? QByteArray() : name.toUtf8()});
    const QByteArray zip = makeZip(content);
    QVERIFY(!zip.isEmpty());
    fx.server->injectFault(kDownload, zipReply(zip));
    // A snapshot of the whole documents tree, to show afterwards that nothing appeared outside the
    // recording's folder.
    const QStringList documentsBefore = tree(fx.documents.path());

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_downloadFinish);
    // The injected archive is served whatever names are asked for.
    request->downloadReport(QStringLiteral("any"), dataId, QStringLiteral("ctx"));
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QCOMPARE(spy.first().at(1).toInt(), 0);
    QCOMPARE(spy.first().at(2).toString(), dataId);
    // Success reports the folder with a trailing slash; failure reports the context string passed
    // in.
    QCOMPARE(spy.first().at(3).toString(), ok ? folder + QLatin1Char('/') : QStringLiteral("ctx"));
    QTRY_VERIFY(request.isNull());

    QCOMPARE(tree(folder), files);
    if (ok) {
        for (const QString &name : entries) {
            if (name.endsWith(QLatin1Char('/')))
                continue;
            // cleanPath turns "./x/./r.pdf" into "x/r.pdf", where the file should have landed.
            QFile f(folder + QLatin1Char('/') + QDir::cleanPath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), name.toUtf8());
        }
    }
    // Nothing else appeared anywhere: no archive, no staging folder, nothing outside.
    const QString rel = QDir(fx.documents.path()).relativeFilePath(folder);
    // Removes the recording's folder and everything under it, leaving only paths elsewhere.
    auto outside = [&rel](const QStringList &all) {
        QStringList out;
        for (const QString &f : all)
            if (f != rel && !f.startsWith(rel + QLatin1Char('/')))
                out << f;
        return out;
    };
    QCOMPARE(outside(tree(fx.documents.path())), outside(documentsBefore));
    // These are the places the rows aim at: an absolute path, the report folder and its parent.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/escaped.pdf")));
    QVERIFY(!QFile::exists(reportFolder + QStringLiteral("/escaped.pdf")));
    QVERIFY(!QFile::exists(QFileInfo(reportFolder).path() + QStringLiteral("/escaped.pdf")));
}

void TestReportRequests::downloadFailures_data()
{
    QTest::addColumn<QString>("which");    // "other": another account's recording; "mine": one of ours
    QTest::addColumn<QString>("setup");    // "zipdir": a folder stands where the archive goes
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<QByteArray>("body");  // a 200 body instead of the archive
    QTest::addColumn<int>("status");

    // Asked as the ordinary account for another account's recording, the server refuses with 402,
    // which is handed on as argument 1.
    QTest::newRow("no permission: 402") << "other" << "" << NoFault << QByteArray() << 402;
    // The transport failures (HTTP 500, time-out, dropped, trickling) all report 500.
    QTest::newRow("http 500") << "mine" << "" << Http500 << QByteArray() << 500;
    QTest::newRow("time-out") << "mine" << "" << TimedOut << QByteArray() << 500;
    QTest::newRow("dropped") << "mine" << "" << Dropped << QByteArray() << 500;
    // A 200 body that is not a zip, or is empty, fails during unpacking with status 0.
    QTest::newRow("not a zip archive") << "mine" << "" << NoFault << QByteArray("{\"status\":200}") << 0;
    // QByteArray("") is empty but not null, so it is injected; the null QByteArray() in other rows
    // injects nothing.
    QTest::newRow("empty body") << "mine" << "" << NoFault << QByteArray("") << 0;
    QTest::newRow("archive cannot be written") << "mine" << "zipdir" << NoFault << QByteArray() << 0;
    // The download leaves the reserve, the unpacked report would not.
    QTest::newRow("unpacking would pass the reserve")
        << "mine" << "reserve" << NoFault << makeZip({{QStringLiteral("r_1001.pdf"), QByteArray(300 * 1024, 'a')}})
        << -1;
    QTest::newRow("trickling") << "mine" << "" << Trickling << QByteArray() << 500;
}

void TestReportRequests::downloadFailures()
{
    QFETCH(QString, which);
    QFETCH(QString, setup);
    QFETCH(FaultKind, fault);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    ReportData report;
    // Another account's recording is found by signing in as child account 2; the ordinary account
    // then signs back in to ask for it.
    if (which == QLatin1String("other")) {
        QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kChildAccount2)));
        report = reports(QString()).value(0);
        QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    } else {
        report = doneReport(false);
    }
    const QString dataId = report.getDataId();
    QVERIFY(!dataId.isEmpty());
    const QString folder = reportFolder + QLatin1Char('/') + dataId;
    // Removing any earlier folder first lets the final checks show that the failure created none.
    QDir(folder).removeRecursively();
    const QString zipPath = reportFolder + QLatin1Char('/') + dataId + QStringLiteral(".zip");
    // A folder standing at the archive's path keeps the archive from being written.
    if (setup == QLatin1String("zipdir"))
        QVERIFY(QDir().mkpath(zipPath));
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kDownload, fault);
    // A null body keeps the fault kind's reply; any non-null body, even an empty one, is served as
    // the archive.
    if (!body.isNull())
        fx.server->injectFault(kDownload, zipReply(body));
    // Free space is 200 MB + 100 KB. The small compressed download keeps the 200 MB reserve, but
    // unpacking 300 KB would leave about 200 MB − 200 KB, which is under it, so the result is -1.
    if (setup == QLatin1String("reserve"))
        Platform::setFreeSpaceProvider([](const QString &) { return 200LL * 1024 * 1024 + 100 * 1024; });

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_downloadFinish);
    request->downloadReport(report.getSleepReportName(), dataId, QStringLiteral("context"));
    // The wait is kept apart from its check so the provider and the zip folder are undone before a
    // QVERIFY can end the case.
    const bool once = waitOnce(spy);
    Platform::setFreeSpaceProvider({});
    if (setup == QLatin1String("zipdir"))
        QDir(zipPath).removeRecursively();
    QVERIFY(once);
    QCOMPARE(spy.first().at(0).toBool(), false);
    QCOMPARE(spy.first().at(1).toInt(), status);
    QCOMPARE(spy.first().at(2).toString(), dataId);
    QCOMPARE(spy.first().at(3).toString(), QStringLiteral("context"));
    QTRY_VERIFY(request.isNull());
    // A failed download leaves neither the folder nor the archive.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(zipPath));
}

// A body that never ends is stopped, answered once, and leaves nothing behind: when it announces
// more than an archive can be (before anything is written), passes that size or the length it
// announced, or when the disk would keep less than the 200 MB the page needs ("not enough disk
// space", also when removing the partial archive gives the space back).
void TestReportRequests::downloadEndlessBody_data()
{
    QTest::addColumn<qint64>("announced");     // -1: no length announced
    QTest::addColumn<QString>("disk");         // how the disk's free space goes, see below
    QTest::addColumn<bool>("writes");          // whether any of the body may reach the disk
    QTest::addColumn<int>("status");

    // With 1000 bytes announced, the client stops once the body passes that length.
    QTest::newRow("past its announced length") << qint64(1000) << "roomy" << true << 500;
    // 20 GB announced is over the 1 MB cap set in the case, so it is refused before any byte is
    // written.
    QTest::newRow("announcing more than an archive can be") << qint64(20) * 1024 * 1024 * 1024 << "roomy" << false
                                                            << 500;
    // With no length announced, the body is stopped when it passes the 1 MB cap.
    QTest::newRow("more than an archive can be") << qint64(-1) << "roomy" << true << 500;
    // The first two looks report plenty; the third reports 199 MB, under the reserve, so the
    // result is -1.
    QTest::newRow("disk filling up") << qint64(-1) << "filling" << true << -1;
    QTest::newRow("disk nearly full from the start") << qint64(-1) << "nearly full" << true << -1;
    QTest::newRow("reserve reached, space back once the part is gone") << qint64(-1) << "partial counts" << true << -1;
}

void TestReportRequests::downloadEndlessBody()
{
    QFETCH(qint64, announced);
    QFETCH(QString, disk);
    QFETCH(bool, writes);
    QFETCH(int, status);

    const qint64 mb = 1024 * 1024;
    const qint64 reserve = 200 * mb;
    const qint64 cap = 1024 * 1024;
    // The disk is looked at every 16 KB and an archive may be 1 MB: kilobytes of the endless body
    // decide every case.
    HttpReportList::setMaxArchiveBytes(cap);
    HttpClient::setFreeSpaceCheckBytes(16 * 1024);
    const QString dataId = QStringLiteral("endless");
    // Starting from an empty report folder lets the final tree() check demand an empty one.
    QDir(reportFolder).removeRecursively();
    QVERIFY(QDir().mkpath(reportFolder));
    // The provider measures the partial archive at this path inside the report folder.
    const QString part = reportFolder + QLatin1Char('/') + dataId + QStringLiteral(".zip.part");
    qint64 largestPart = 0;
    int looks = 0;
    // Called each time the client checks free space. It records the largest partial archive seen
    // and counts the looks.
    Platform::setFreeSpaceProvider([&](const QString &) -> qint64 {
        const qint64 written = QFileInfo(part).size();   // 0 while it does not exist
        largestPart = qMax(largestPart, written);
        ++looks;
        if (disk == QLatin1String("filling"))
            return looks == 1 ? 50000 * mb : looks == 2 ? 400 * mb : 199 * mb;
        if (disk == QLatin1String("nearly full"))
            return 150 * mb;
        if (disk == QLatin1String("partial counts"))   // the partial archive takes what it holds
            return reserve + 40 * 1024 - written;
        return 50000 * mb;
    });
    // The server streams 'z' bytes without end as a zip reply, announcing the row's length unless
    // it is -1.
    standin::Fault endless;
    endless.endless = true;
    endless.filler = 'z';
    endless.contentType = "application/zip";
    endless.announcedLength = announced;
    fx.server->injectFault(kDownload, endless);

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_downloadFinish);
    request->downloadReport(QStringLiteral("a.pdf"), dataId, QStringLiteral("context"));
    const bool once = waitOnce(spy, 30000);
    // Limits and provider are undone before the checks, so a failing check cannot carry them into
    // later cases.
    Platform::setFreeSpaceProvider({});
    HttpReportList::setMaxArchiveBytes(0);
    HttpClient::setFreeSpaceCheckBytes(0);
    QVERIFY(once);
    QCOMPARE(spy.first().at(0).toBool(), false);
    QCOMPARE(spy.first().at(1).toInt(), status);
    QCOMPARE(spy.first().at(3).toString(), QStringLiteral("context"));
    QTRY_VERIFY(request.isNull());
    // Neither the partial archive nor any folder may remain.
    QCOMPARE(tree(reportFolder), QStringList());
    // The disk held at most one archive's worth, and nothing at all of a refused one.
    QVERIFY2(largestPart <= (writes ? cap : 0), qPrintable(QString::number(largestPart)));
}

void TestReportRequests::downloadRefusesUnusableIds_data()
{
    QTest::addColumn<QString>("dataId");
    // Ids with separators, parent steps or a drive prefix, and the empty id, must be refused
    // before any request is sent.
    QTest::newRow("parent step") << "../x";
    QTest::newRow("separator") << "a/b";
    QTest::newRow("back-slash") << "a\\b";
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("drive") << "C:x";
    QTest::newRow("empty") << "";
}

void TestReportRequests::downloadRefusesUnusableIds()
{
    QFETCH(QString, dataId);
    // An unchanged count afterwards shows that no download request was sent.
    const int sentBefore = fx.countTo(kDownload);
    const QStringList before = tree(fx.documents.path());
    // Were it asked, the service would answer with an archive.
    fx.server->injectFault(kDownload, zipReply(makeZip({{QStringLiteral("r.pdf"), "pdf"}})));

    QPointer<HttpReportList> request = new HttpReportList;
    QSignalSpy spy(request.data(), &HttpReportList::signal_downloadFinish);
    request->downloadReport(QStringLiteral("r.pdf"), dataId, QStringLiteral("ctx"));
    QCOMPARE(spy.count(), 0);   // answered from the event loop, after the call returned
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), false);
    // A refusal reports 0, the same as local failures.
    QCOMPARE(spy.first().at(1).toInt(), 0);
    QCOMPARE(spy.first().at(2).toString(), dataId);
    QCOMPARE(spy.first().at(3).toString(), QStringLiteral("ctx"));
    QTRY_VERIFY(request.isNull());
    QCOMPARE(fx.countTo(kDownload), sentBefore);
    QCOMPARE(tree(fx.documents.path()), before);
}

// Entries larger than one copy block arrive whole, and a second download of the same report
// replaces the earlier files without leaving anything of the staging behind.
void TestReportRequests::unpackLargeEntriesAndReplaceEarlierFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 300 KB + 17 bytes, not a round size, filled with varied bytes so that a lost, repeated or
    // cut-off block would change the content.
    QByteArray large(300 * 1024 + 17, Qt::Uninitialized);
    for (int i = 0; i < large.size(); ++i)
        large[i] = char((i * 131 + i / 977) & 0xff);
    const QString target = dir.filePath(QStringLiteral("report"));
    const QString zipPath = dir.filePath(QStringLiteral("a.zip"));
    // Rewrites a.zip in place for each pass; the result is true only if the archive was built and
    // written.
    auto writeZip = [&](const QList<QPair<QString, QByteArray>> &entries) {
        QFile f(zipPath);
        return f.open(QIODevice::WriteOnly) && f.write(makeZip(entries)) > 0;
    };

    QVERIFY(writeZip({{QStringLiteral("r_1001.pdf"), "first"}, {QStringLiteral("sub/big.pdf"), "small"}}));
    QString error;
    QVERIFY2(ReportArchive::unpack(zipPath, target, &error), qPrintable(error));

    // The second pass replaces both files, with sub/big.pdf growing from 5 bytes to the large
    // buffer.
    QVERIFY(writeZip({{QStringLiteral("r_1001.pdf"), "second"}, {QStringLiteral("sub/big.pdf"), large}}));
    QVERIFY2(ReportArchive::unpack(zipPath, target, &error), qPrintable(error));
    QFile first(target + QStringLiteral("/r_1001.pdf"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("second"));
    QFile big(target + QStringLiteral("/sub/big.pdf"));
    QVERIFY(big.open(QIODevice::ReadOnly));
    QCOMPARE(big.readAll(), large);
    // Only the archive and the target remain in the temporary folder, so no staging folder is left
    // beside report.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("a.zip"), QStringLiteral("report")}));
}

QTEST_MAIN(TestReportRequests)
#include "tst_reportrequests.moc"
