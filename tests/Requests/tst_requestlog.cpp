// What the requests of the report and patient pages write to the log: field names and
// identifiers, never the personal or free-text values they carry.

#include "RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpReportList.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "NetWork/RequestSupport.h"
#include "ReportManagerModule/CReportManagerModule.h"
#include "Shell/BusySign.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <memory>

using namespace reqtest;

namespace {

// Guards g_log, because the message handler can be called from whichever thread logs, while the
// test reads and clears the list from its own thread.
QMutex g_logMutex;
// Holds the text of every message captured since the last init(), in arrival order. The checks
// search it as one joined text.
QStringList g_log;
// Holds the handler that was active before capture. capture still forwards each message to it, and
// cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// Keeps only the message text and drops its type and context. The message is then passed on, so
// the test output still shows the log.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock ends with the inner block, so the previous handler runs without the mutex held.
        QMutexLocker lock(&g_logMutex);
        g_log << message;
    }
    if (g_previous)
        g_previous(type, context, message);
}

// Joins the captured lines with newlines, so one contains() call searches the whole log. The same
// text is printed when a check fails.
QString logText()
{
    QMutexLocker lock(&g_logMutex);
    return g_log.join(QLatin1Char('\n'));
}

// The values every request below carries, each one unlike anything else in the log.
const QString kName = QStringLiteral("Quorvel Amsdottir");
const QString kPhone = QStringLiteral("13987654021");
const QString kNation = QStringLiteral("Zendrian");
const QString kOccupation = QStringLiteral("Lighthouse keeper");
const QString kRemarks = QStringLiteral("allergic to penicillin");
const QString kBirthday = QStringLiteral("1961-07-13");
const QString kVisitNumber = QStringLiteral("V-77311");
const QString kGroup = QStringLiteral("Night shift sleepers");
const QString kDisease = QStringLiteral("Asthma since 2019");
const QString kAdvice = QStringLiteral("Lose weight and avoid alcohol");
const QString kReason = QStringLiteral("Loud snoring reported by spouse");
const QString kDrug = QStringLiteral("Salbutamol inhaler");
const QString kIdea = QStringLiteral("Wants a second opinion");

// Builds a patient in the given group with every personal field filled in, so each value reaches
// the body the service receives.
PatientInfo patient(const QString &groupId)
{
    PatientInfo p;
    p.setPatientGroupId(groupId);
    p.setPatientName(kName);
    // Sex, height and weight are not in kLoggableFields, so their non-empty numeric values must be
    // masked just like the text fields.
    p.setPatientSex(0);
    p.setDob(kBirthday);
    p.setHeight(172.5f);
    p.setWeight(65.5f);
    p.setNationName(kNation);
    p.setOccupation(kOccupation);
    p.setPatientPhone(kPhone);
    p.setVisitNum(kVisitNumber);
    p.setRemarks(kRemarks);
    return p;
}

// Fills every free-text answer of the sleep log for the given report. Of these fields only dataId
// and visitTime are loggable.
SleepLogData sleepLog(const QString &dataId)
{
    SleepLogData log;
    log.setDataId(dataId);
    log.setVisitTime(QStringLiteral("2026-03-02"));
    log.setVisitReason(kReason);
    log.setAdvice(kAdvice);
    log.setDiseaseType(QStringLiteral("Bronchial disease"));
    log.setDiseaseHistory(kDisease);
    log.setDrugTime(QStringLiteral("Every evening"));
    log.setDrugType(QStringLiteral("Bronchodilator"));
    log.setDrugHistory(kDrug);
    log.setDrugHistory2(kDrug);
    log.setInstOption(QStringLiteral("Strap too tight"));
    log.setInstComfort(QStringLiteral("Slightly uncomfortable"));
    log.setSleepDisturbance(QStringLiteral("Neighbour's dog barking"));
    log.setSleepAllNight(QStringLiteral("Woke twice"));
    log.setGoToSleep(QStringLiteral("Around midnight"));
    log.setDream(QStringLiteral("Vivid dreams about falling"));
    log.setWake(QStringLiteral("Headache at waking"));
    log.setIdea(kIdea);
    return log;
}

} // namespace

// Sends each request to the fixture's service, captures every Qt message it logs, and compares
// that log with the body the service received.
class TestRequestLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void personalValuesStayOut_data();
    void personalValuesStayOut();

private:
    QString firstGroupId();
    QString firstDataId();

    // Started and signed in once for all rows. It answers the requests and keeps what each path
    // received.
    Fixture fx;
};

// The handler is installed only after start and sign-in, so their messages never reach g_log.
void TestRequestLog::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
    g_previous = qInstallMessageHandler(capture);
}

void TestRequestLog::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

// Runs before every data row, so each row is judged only by what it logged itself.
void TestRequestLog::init()
{
    QMutexLocker lock(&g_logMutex);
    g_log.clear();
}

// Queries the groups with an empty argument and takes the list from the signal's second argument.
// Returns an empty id if no reply comes within 5 seconds or the list is empty.
QString TestRequestLog::firstGroupId()
{
    auto *groups = new HttpUserGroupManage;
    QSignalSpy spy(groups, &HttpUserGroupManage::signal_queryPatientGroupFinish);
    groups->queryPatientGroup(QString());
    if (!spy.wait(5000))
        return QString();
    const QList<PatientGroup> list = spy.first().at(1).value<QList<PatientGroup>>();
    return list.isEmpty() ? QString() : list.first().getPatientGroupId();
}

// Requests page 1 of 10 reports with empty filters and reads the list from the fourth signal
// argument. Returns an empty id if there is no reply or no report.
QString TestRequestLog::firstDataId()
{
    auto *reports = new HttpReportList;
    QSignalSpy spy(reports, &HttpReportList::signal_qureryReportFinish);
    reports->queryReport(10, 1, QString(), QString(), QString());
    if (!spy.wait(5000))
        return QString();
    const QList<ReportData> list = spy.first().at(3).value<QList<ReportData>>();
    return list.isEmpty() ? QString() : list.first().getDataId();
}

// Each row sends what a page sends. The fields the log may show as they are: identifiers, paging,
// times and flags. Every other field of the body the service received (names, birthdays, phones,
// remarks, every answer of the sleep log, whatever a request carries next) is logged as
// "name=******", whatever its value.
const QStringList kLoggableFields = {
    "accountName", "dataId", "patientId", "patientGroupId", "pageNum", "pageSize", "testStartTime",
    "testEndTime", "analysisStartTime", "analysisEndTime", "fetchTime", "visitTime", "flag", "isParent",
    "isSystem", "needChild", "grant_type", "scope", "language", "deviceCode", "hardWareDq", "dataDq"};

// Each row names the request to send and the path whose received body is checked. It also lists
// extra values that must appear nowhere in the log, and says whether the request logs its fields
// at all.
void TestRequestLog::personalValuesStayOut_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("path");           // the body received there is checked field by field
    QTest::addColumn<QStringList>("values");     // none of them may appear (the page's own log line)
    QTest::addColumn<bool>("fieldsLogged");      // the request logs its fields (the report list does not)

    QTest::newRow("patient added") << "add" << "/sleep/patientInfo/add" << QStringList() << true;
    QTest::newRow("patient edited") << "update" << "/sleep/patientInfo/update" << QStringList() << true;
    QTest::newRow("patient searched by name")
        << "search" << "/sleep/patientGroup/queryPatientInfoListByPatientName" << QStringList() << true;
    QTest::newRow("group added") << "group add" << "/sleep/patientGroup/add" << QStringList() << true;
    QTest::newRow("group renamed") << "group rename" << "/sleep/patientGroup/update" << QStringList() << true;
    QTest::newRow("sleep log saved") << "sleep log" << "/sleep/patientInfo/updateSleepLog" << QStringList()
                                     << true;
    // The report page builds this search itself, so the name is also checked directly against the
    // whole log. Because fieldsLogged is false, no name=****** line is required.
    QTest::newRow("report list searched by name")
        << "report search" << "/sleep/report/listAllReportHasChild" << QStringList{kName} << false;
}

void TestRequestLog::personalValuesStayOut()
{
    QFETCH(QString, request);
    QFETCH(QString, path);
    QFETCH(QStringList, values);
    QFETCH(bool, fieldsLogged);

    // Every row fetches a group id, even rows that never use it. This query runs after init(), so
    // its own log lines are checked too.
    const QString groupId = firstGroupId();
    QVERIFY(!groupId.isEmpty());
    if (request == QLatin1String("add") || request == QLatin1String("update")) {
        auto *r = new HttpUserManage;
        QSignalSpy add(r, &HttpUserManage::signal_addPatientInfoFinish);
        QSignalSpy update(r, &HttpUserManage::signal_updatePatientInfoFinish);
        PatientInfo p = patient(groupId);
        if (request == QLatin1String("add")) {
            r->addPatientInfo(p, QString());
            QVERIFY(add.wait(5000));
        } else {
            // Gives the update a patientId. That field is loggable, so it is never counted as
            // masked.
            p.setPatientId(QStringLiteral("1"));
            r->updatePatientInfo(p, QString());
            QVERIFY(update.wait(5000));
        }
    } else if (request == QLatin1String("search")) {
        auto *r = new HttpUserManage;
        QSignalSpy spy(r, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
        r->queryPatientInfoListByPatientName(1, 16, kName);
        QVERIFY(spy.wait(5000));
    } else if (request.startsWith(QLatin1String("group"))) {
        auto *r = new HttpUserGroupManage;
        QSignalSpy added(r, &HttpUserGroupManage::signal_addPatientGroupFinish);
        QSignalSpy renamed(r, &HttpUserGroupManage::signal_updatePatientGroupFinish);
        PatientGroup g;
        g.setPatientGroupName(kGroup);
        if (request == QLatin1String("group add")) {
            r->addPatientGroup(g, QString());
            QVERIFY(added.wait(5000));
        } else {
            g.setPatientGroupId(groupId);
            r->updatePatientGroup(g, QString());
            QVERIFY(renamed.wait(5000));
        }
    } else if (request == QLatin1String("sleep log")) {
        const QString dataId = firstDataId();
        QVERIFY(!dataId.isEmpty());
        auto *r = new HttpReportList;
        QSignalSpy spy(r, &HttpReportList::signal_updateSleepLogFinish);
        r->updateSleepLog(sleepLog(dataId));
        QVERIFY(spy.wait(5000));
    } else {
        // Set before the page is built. The short wait lets the page's pending events run before
        // the name is typed into its search box.
        glo_isParent = QStringLiteral("0");
        CReportManagerModule page;
        QTest::qWait(50);
        page.slot_lineEditTextChanged(kName);
        // The busy sign going idle is the only signal here that the page's search has finished, so
        // this polls it for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!page.busySign()->isWaiting(), 5000);
    }

    const QString log = logText();
    for (const QString &value : values)
        QVERIFY2(!log.contains(value), qPrintable(value + QStringLiteral(" is in the log:\n") + log));

    // Takes the most recent body the fixture received at this path and splits it into name and
    // value pairs.
    const Params body = formPairs(fx.last(path.toStdString()).body);
    // An empty body fails the row and shows the path, because otherwise the loop below would check
    // nothing.
    QVERIFY2(!body.isEmpty(), qPrintable(path));
    int masked = 0;
    for (const auto &field : body) {
        // Empty values are skipped because for a field x with no value, shown would be "x=". That
        // is a prefix of "x=******", so the absence check could never pass.
        if (kLoggableFields.contains(field.first) || field.second.isEmpty())
            continue;
        ++masked;
        // For a field x with value v, the text x=v must be absent from the log. When the request
        // logs its fields, x=****** must be present instead.
        const QString shown = field.first + QLatin1Char('=') + field.second;
        QVERIFY2(!log.contains(shown), qPrintable(shown + QStringLiteral(" is in the log:\n") + log));
        const QString hidden = field.first + QStringLiteral("=******");
        QVERIFY2(!fieldsLogged || log.contains(hidden), qPrintable(hidden + QStringLiteral(" not logged:\n") + log));
    }
    // Each of these requests carries something personal.
    QVERIFY(masked > 0);
}

QTEST_MAIN(TestRequestLog)
#include "tst_requestlog.moc"
