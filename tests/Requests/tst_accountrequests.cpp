// Account requests (password, parent state, quotas) and the version request against the stand-in.

#include "RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpAccountInfo.h"
#include "NetWork/HttpUpgrade.h"

#include <QPointer>
#include <QtTest>

using namespace reqtest;

namespace {
// Request paths that decide which request gets a fault or a crafted reply, and whose sent body is
// checked afterwards; a wrong path here makes a check look at a request that never used it.
const char *const kPassword = "/sleep/sysAccount/findPwd/updatePwd";
const char *const kAccountInfo = "/sleep/sysAccount/getAccountInfo";
const char *const kStatistics = "/sleep/sysAccount/accountStatistics";
const char *const kVersion = "/sleep/appVersion/queryLastAppVersion";
} // namespace

// Data-driven tests for HttpAccountInfo's password change, parent-state and quota queries and for
// HttpUpgrade's version query. Each row sets up one fault or crafted reply, waits for the single
// finish signal, and checks both what is reported and what was sent.
class TestAccountRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changePassword_data();
    void changePassword();

    void isParent_data();
    void isParent();

    void quotas_data();
    void quotas();

    void version_data();
    void version();
    void versionTimeOutAnswersOnce();

private:
    Fixture fx;
};

// Starting and signing in once serves every test; the ordinary account is the one that tests
// signing in as another account return to at their end.
void TestAccountRequests::initTestCase()
{
    QVERIFY(fx.start());
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

void TestAccountRequests::init()
{
    fx.reset();
}

void TestAccountRequests::cleanup()
{
    // A reply that never ends was stopped by the client, early.
    QVERIFY(fx.streamsStopped());
}

// Row order matters: "changed" must run before "changed back", which restores the known password
// so later rows and reruns can still sign in with it. Rows that must change nothing send the wrong
// old password "nope".
void TestAccountRequests::changePassword_data()
{
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("rePwd");
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");

    const QString demo = QString::fromLatin1(standin::demo::kPassword);
    // The new password mixes '+', '&', '=', '%', a blank and a non-Latin character, all of which a
    // form body must encode; the sign-in after a success shows they reached the service intact.
    const QString fresh = QStringLiteral("N3w+pass &=%中");
    // A wrong old password and mismatched confirmations are both refused with 500, handed on as
    // the code; a reply's own status, as in the 403 row, is handed on as given.
    QTest::newRow("wrong old password") << "nope" << fresh << fresh << "" << NoFault << false << 500;
    QTest::newRow("new passwords differ") << demo << fresh << "other" << "" << NoFault << false << 500;
    QTest::newRow("other status") << demo << fresh << fresh << "{\"status\":403,\"msg\":\"locked\"}" << NoFault << false << 403;
    // Faults that leave no usable status report code -1.
    QTest::newRow("no status") << demo << fresh << fresh << "" << NoStatus << false << -1;
    QTest::newRow("not json") << demo << fresh << fresh << "" << NotJson << false << -1;
    QTest::newRow("http 500") << demo << fresh << fresh << "" << Http500 << false << -1;
    // The service still handles a request after the client gave up on it: this one changes nothing.
    QTest::newRow("time-out") << "nope" << fresh << fresh << "" << TimedOut << false << -1;
    QTest::newRow("trickling") << "nope" << fresh << fresh << "" << Trickling << false << -1;
    QTest::newRow("endless") << "nope" << fresh << fresh << "" << EndlessJson << false << -1;
    QTest::newRow("changed") << demo << fresh << fresh << "" << NoFault << true << 200;
    QTest::newRow("changed back") << fresh << demo << demo << "" << NoFault << true << 200;
}

void TestAccountRequests::changePassword()
{
    QFETCH(QString, oldPwd);
    QFETCH(QString, pwd);
    QFETCH(QString, rePwd);
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(int, code);

    // Only the time-out rows shorten the client's default timeouts to Fixture::kTimeoutMs.
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kPassword, fault);
    // A crafted body, when given, is what the service answers instead of its own reply.
    if (!crafted.isEmpty())
        fx.server->injectFault(kPassword, reply(crafted.toStdString()));

    // The request object must delete itself after finishing; QPointer turns null on deletion,
    // which QTRY_VERIFY waits for below.
    QPointer<HttpAccountInfo> request = new HttpAccountInfo;
    QSignalSpy spy(request.data(), &HttpAccountInfo::signal_changePasswordFinish);
    request->changePassword(oldPwd, pwd, rePwd);
    QVERIFY(waitOnce(spy));
    // Signal argument 0 is the success flag and argument 1 the status code.
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QCOMPARE(spy.first().at(1).toInt(), code);
    QTRY_VERIFY(request.isNull());

    // The body is checked for every row, failures included: exactly these four fields in this
    // order, with pwd carrying the new password unchanged after decoding.
    const auto params = formPairs(fx.last(kPassword).body);
    QCOMPARE(names(params), (QStringList{"accountName", "oldPwd", "pwd", "rePwd"}));
    QCOMPARE(value(params, "pwd"), pwd);
    if (ok) {
        // The new password arrived exactly as typed: signing in with it works.
        auto *login = new HttpLogin;
        QSignalSpy signedIn(login, &HttpLogin::signal_userLoginFinish);
        // Signs in with the still-current account and the new password; success proves the service
        // stored what was typed.
        login->userLogin(CurrentUser::getAccount(), pwd, false);
        QVERIFY(signedIn.wait(5000));
        QVERIFY(signedIn.first().at(0).toBool());
    }
}

void TestAccountRequests::isParent_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");   // glo_isParent afterwards (it starts as "2")

    // The two demo accounts give "1" and "0". Crafted rows show that a JSON number 1 also counts
    // as parent, while an empty or other string, a missing data member and every fault report
    // failure and leave glo_isParent at "2".
    QTest::newRow("parent account") << "demo.parent" << "" << NoFault << true << "1";
    QTest::newRow("ordinary account") << "demo.clinic" << "" << NoFault << true << "0";
    QTest::newRow("number 1") << "demo.clinic" << "{\"status\":200,\"data\":{\"isParent\":1}}" << NoFault << true << "1";
    QTest::newRow("empty text") << "demo.clinic" << "{\"status\":200,\"data\":{\"isParent\":\"\"}}" << NoFault << false << "2";
    QTest::newRow("other text") << "demo.clinic" << "{\"status\":200,\"data\":{\"isParent\":\"yes\"}}" << NoFault << false << "2";
    QTest::newRow("no data") << "demo.clinic" << "{\"status\":200}" << NoFault << false << "2";
    QTest::newRow("status 500") << "demo.clinic" << "" << Refused500 << false << "2";
    QTest::newRow("data of the wrong type") << "demo.clinic" << "" << DataNotObject << false << "2";
    QTest::newRow("http 500") << "demo.clinic" << "" << Http500 << false << "2";
    QTest::newRow("not json") << "demo.clinic" << "" << NotJson << false << "2";
    QTest::newRow("time-out") << "demo.clinic" << "" << TimedOut << false << "2";
    QTest::newRow("trickling") << "demo.clinic" << "" << Trickling << false << "2";
    QTest::newRow("endless") << "demo.clinic" << "" << EndlessJson << false << "2";
}

void TestAccountRequests::isParent()
{
    QFETCH(QString, account);
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(QString, stored);

    // Each row signs in as its own account, and the body's accountName must name it; the row ends
    // by resetting glo_isParent and signing back in as the ordinary account.
    QVERIFY(fx.signIn(account));
    // "2" is neither answer, so a row that must store nothing shows it by leaving this value
    // untouched.
    glo_isParent = QStringLiteral("2");
    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kAccountInfo, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kAccountInfo, reply(crafted.toStdString()));

    QPointer<HttpAccountInfo> request = new HttpAccountInfo;
    QSignalSpy spy(request.data(), &HttpAccountInfo::signal_getIsParentFinish);
    request->getIsParent();
    QVERIFY(waitOnce(spy));
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QCOMPARE(glo_isParent, stored);
    QCOMPARE(value(formPairs(fx.last(kAccountInfo).body), "accountName"), account);
    QTRY_VERIFY(request.isNull());
    glo_isParent = QStringLiteral("2");
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

void TestAccountRequests::quotas_data()
{
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("hasEnd");

    // The demo data lists these five report codes in this order; an empty list still carries the
    // authorization end time.
    QTest::newRow("quotas") << "" << NoFault << QStringList{"1001", "1002", "1003", "2001", "2002"} << true;
    QTest::newRow("empty list")
        << "{\"status\":200,\"data\":{\"accountInfo\":{\"authorizeEndTime\":\"2027-01-31\"},\"list\":[]}}" << NoFault
        << QStringList() << true;
    QTest::newRow("status 500") << "" << Refused500 << QStringList() << false;
    // When the list is not an array the whole answer fails: no rows and no end time, even though
    // accountInfo carries one.
    QTest::newRow("list of the wrong type")
        << "{\"status\":200,\"data\":{\"accountInfo\":{\"authorizeEndTime\":\"2027-01-31\"},\"list\":\"none\"}}"
        << NoFault << QStringList() << false;
    QTest::newRow("http 500") << "" << Http500 << QStringList() << false;
    QTest::newRow("time-out") << "" << TimedOut << QStringList() << false;
    QTest::newRow("trickling") << "" << Trickling << QStringList() << false;
    QTest::newRow("endless") << "" << EndlessJson << QStringList() << false;
}

void TestAccountRequests::quotas()
{
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(QStringList, codes);
    QFETCH(bool, hasEnd);

    if (fault == TimedOut)
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
    fx.inject(kStatistics, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kStatistics, reply(crafted.toStdString()));

    QPointer<HttpAccountInfo> request = new HttpAccountInfo;
    QSignalSpy spy(request.data(), &HttpAccountInfo::signal_qureyAccountFinish);
    request->queryAccount();
    QVERIFY(waitOnce(spy));
    // Argument 0 is the list of rows, argument 1 the end date text.
    const QList<AccountInfoData> rows = spy.first().at(0).value<QList<AccountInfoData>>();
    QStringList gotCodes;
    for (const AccountInfoData &row : rows) {
        gotCodes << row.getReportCode();
        // Each row's rkNum must equal useNum plus remaining; for example 10 used and 5 remaining
        // require an rkNum of 15.
        QCOMPARE(row.getRkNum().toInt(), row.getUseNum().toInt() + row.getRemaining().toInt());
    }
    QCOMPARE(gotCodes, codes);
    const QString end = spy.first().at(1).toString();
    // An end date is present exactly when hasEnd is set, and it must then parse as yyyy-MM-dd.
    QCOMPARE(!end.isEmpty(), hasEnd);
    if (hasEnd)
        QVERIFY(QDate::fromString(end, QStringLiteral("yyyy-MM-dd")).isValid());
    QTRY_VERIFY(request.isNull());
}

void TestAccountRequests::version_data()
{
    QTest::addColumn<QString>("crafted");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("fileName");

    // Builds a successful reply with version 3.0.1 and the given installer file name.
    auto body = [](const char *fileName) {
        return QStringLiteral("{\"status\":200,\"data\":{\"version\":\"3.0.1\",\"fileName\":\"%1\"}}").arg(fileName);
    };
    QTest::newRow("latest version") << "" << NoFault << true << QString::fromLatin1(standin::demo::kLatestVersion)
                                    << QString::fromLatin1(standin::demo::kInstallerName);
    // Letters, digits, dots, dashes and underscores are accepted as a file name.
    QTest::newRow("plain name with dots and dashes") << body("Setup-3.0_1.x") << NoFault << true << "3.0.1" << "Setup-3.0_1.x";
    // A missing data member or a missing status member still counts as success; with no data, the
    // version and name are empty.
    QTest::newRow("no data") << "{\"status\":200}" << NoFault << true << "" << "";
    QTest::newRow("no status member") << "{\"data\":{\"version\":\"3.0.1\",\"fileName\":\"Setup\"}}" << NoFault << true
                                      << "3.0.1" << "Setup";
    // A name that could leave the download folder or be read as a path is refused and reported
    // with empty version and name: a parent step, a slash, a back-slash, a drive prefix, a leading
    // dot or a blank.
    QTest::newRow("name with parent step") << body("../../evil") << NoFault << false << "" << "";
    QTest::newRow("name with a folder") << body("dir/Setup") << NoFault << false << "" << "";
    // The C++ literal holds two back-slashes, which JSON decodes to one, so the client sees
    // ..\Setup.
    QTest::newRow("name with a back-slash") << body("..\\\\Setup") << NoFault << false << "" << "";
    QTest::newRow("name with a drive") << body("C:Setup") << NoFault << false << "" << "";
    QTest::newRow("name starting with a dot") << body(".profile") << NoFault << false << "" << "";
    QTest::newRow("name with a blank") << body("Set up") << NoFault << false << "" << "";
    QTest::newRow("status 500 in the reply") << "" << Refused500 << false << "" << "";
    QTest::newRow("data of the wrong type") << "" << DataNotObject << false << "" << "";
    QTest::newRow("http 500") << "" << Http500 << false << "" << "";
    QTest::newRow("not json") << "" << NotJson << false << "" << "";
    QTest::newRow("dropped") << "" << Dropped << false << "" << "";
}

void TestAccountRequests::version()
{
    QFETCH(QString, crafted);
    QFETCH(FaultKind, fault);
    QFETCH(bool, ok);
    QFETCH(QString, version);
    QFETCH(QString, fileName);

    fx.inject(kVersion, fault);
    if (!crafted.isEmpty())
        fx.server->injectFault(kVersion, reply(crafted.toStdString()));

    QPointer<HttpUpgrade> request = new HttpUpgrade;
    QSignalSpy spy(request.data(), &HttpUpgrade::signal_getLastAppVersionFinish);
    request->getLastAppVersion();
    QVERIFY(waitOnce(spy));
    // Signal arguments: 0 success, 1 version, 2 file name.
    QCOMPARE(spy.first().at(0).toBool(), ok);
    QCOMPARE(spy.first().at(1).toString(), version);
    QCOMPARE(spy.first().at(2).toString(), fileName);
    QTRY_VERIFY(request.isNull());

    // The version query must go out as GET and carry no Authorization header.
    const standin::RecordedRequest sent = fx.last(kVersion);
    QCOMPARE(q(sent.method), QStringLiteral("GET"));
    QVERIFY(sent.headers.find("Authorization") == sent.headers.end());
}

void TestAccountRequests::versionTimeOutAnswersOnce()
{
    // setTimeoutMs is set for the whole class, so the 5000 ms value is put back at the end for the
    // tests that follow.
    HttpUpgrade::setTimeoutMs(300);
    // The reply is held back 900 ms, three times the 300 ms timeout, so the timeout fires first.
    fx.server->injectFault(kVersion, delayed(900));
    QPointer<HttpUpgrade> request = new HttpUpgrade;
    QSignalSpy spy(request.data(), &HttpUpgrade::signal_getLastAppVersionFinish);
    request->getLastAppVersion();
    // The failure must arrive within 3000 ms, with an empty version and name.
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.first().at(0).toBool(), false);
    QCOMPARE(spy.first().at(1).toString(), QString());
    QCOMPARE(spy.first().at(2).toString(), QString());
    QTRY_VERIFY(request.isNull());
    QTest::qWait(1000);   // the late reply reaches nobody
    // Only the time-out's answer counts; the late reply, due around 900 ms, must not emit a second
    // signal.
    QCOMPARE(spy.count(), 1);
    HttpUpgrade::setTimeoutMs(5000);
}

QTEST_MAIN(TestAccountRequests)
#include "tst_accountrequests.moc"
