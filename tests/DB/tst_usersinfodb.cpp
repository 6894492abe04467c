// The local database: schema and upgrade, saved accounts, recordings, counters and start-up repair.
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "Platform/Platform.h"

namespace {

// Every message Qt routes through the handler since the last init(), debug ones included;
// countMessages() searches it, so a test can check what the module logged.
QStringList g_messages;
// The handler that was installed before captureMessages; cleanupTestCase() puts it back, and
// captureMessages forwards to it.
QtMessageHandler g_previousHandler = nullptr;

// Stores every message, then passes only non-debug ones to the previous handler. Warnings still
// reach the normal output, and the module's debug lines stay quiet but can still be counted.
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    if (g_previousHandler && type != QtDebugMsg)
        g_previousHandler(type, context, message);
}

// Counts stored messages that contain the fragment as a substring. A message counts once even if
// the fragment occurs in it twice.
int countMessages(const QString &fragment)
{
    int n = 0;
    for (const QString &m : qAsConst(g_messages))
        n += m.contains(fragment) ? 1 : 0;
    return n;
}

// Builds a minimal record that the module accepts. The collect times span 8 h 30 min 59 s, which
// other tests expect to read back as a duration of 510. Progress is 100, so a status of 6 is not
// changed when the record is read by id.
EcgData makeRecord(const QString &id, int status = kStatusExtracted)
{
    EcgData d;
    d.setUniqureId(id);
    d.setDeviceNo(QStringLiteral("DEV01"));
    d.setExtractTime(QStringLiteral("2020-01-01 09:00:00"));
    d.setStatus(status);
    d.setCollectSTime(QStringLiteral("2020-01-01 00:00:00"));
    d.setCollectETime(QStringLiteral("2020-01-01 08:30:59"));
    d.setProgress(100);
    return d;
}

// The connection the module opened, for looking at the file directly.
QSqlDatabase openedConnection()
{
    // Looks up the module's connection by name without opening it. If the module has not
    // registered that name, Qt returns an invalid connection and every query on it fails.
    return QSqlDatabase::database(QStringLiteral("VelmoraUsersInfo"), false);
}

// Returns the first column of the first row, with the values bound to the '?' placeholders in
// order. It returns a null QVariant when the statement fails or finds no row, and the counter
// checks use that null to mean "no row".
QVariant scalar(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery q(openedConnection());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

// Built from the Documents path, which init() points at a new folder for each test, so it never
// names a folder left by an earlier test.
QString dbFolder()
{
    return CommonFun::getDocumentsPath() + QStringLiteral("/Velmora");
}

QString dbFile()
{
    return dbFolder() + QStringLiteral("/VelmoraUsersInfo.db");
}

} // namespace

// Runs each test against its own empty Documents folder and logs in as an account whose name holds
// a quote. It closes the module's database after each test, so every test opens the file afresh.
class TestUsersInfoDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstStartCreatesPrivateFileAndSchema();
    void unusableFileFails_data();
    void unusableFileFails();
    void reopenWithoutInUseWarning();
    void olderFileIsUpgradedKeepingRows();

    void savedAccounts();
    void refreshTokenStoredOnlyWhenRemembered_data();
    void refreshTokenStoredOnlyWhenRemembered();
    void openForgetsTokensOfAccountsNotRemembered();
    void renewedTokensSaved_data();
    void renewedTokensSaved();

    void recordRoundTrip_data();
    void recordRoundTrip();
    void updateWritesProgressAndKeepsFixedColumns();
    void readByIdState_data();
    void readByIdState();
    void readByIdFindsOnlyOwnAccount();

    void countsPerAccount();
    void pagingNewestFirst();
    void startupRepairCoversAllRows();

private:
    // The root of every per-test Documents folder; QTemporaryDir deletes it, with all database
    // files, when the test object is destroyed.
    QTemporaryDir m_root;
    // Owned here and installed with CommonFun::setAppState(). The tests read its database pointer
    // and switch its extracting flag to change how the module reads rows.
    AppState *m_state = nullptr;
    // Grows by one on each init(), so every test function and every data row gets a folder that
    // has never been used.
    int m_folderNumber = 0;
};

void TestUsersInfoDB::initTestCase()
{
    // Every later path sits under this directory, so nothing can run if it could not be created.
    QVERIFY(m_root.isValid());
    m_state = new AppState;
    CommonFun::setAppState(m_state);
    // Installed once for the whole run. init() only clears the captured list.
    g_previousHandler = qInstallMessageHandler(captureMessages);
}

// QtTest calls this before each test function and before each of its data rows.
void TestUsersInfoDB::init()
{
    // A Documents folder of its own for every test, with a quote in its path.
    Platform::setDocumentsLocation(m_root.path() + QStringLiteral("/doc's %1").arg(++m_folderNumber));
    // Recordings and their counters are filed under the current account. The quote checks that the
    // module's statements cope with it, as the SQL literals elsewhere double it as 'o''brien'.
    CurrentUser::setAccount(QStringLiteral("o'brien"));
    g_messages.clear();
}

void TestUsersInfoDB::cleanup()
{
    // Runs after every test row, failed ones too. It drops the module's connection, so the next
    // init() does not leave it pointing at the previous folder.
    UsersInfoDB::closeDataBase();
}

void TestUsersInfoDB::cleanupTestCase()
{
    // Undone in reverse order. The AppState pointer is unset before the object is deleted, so
    // CommonFun never keeps a pointer to freed memory.
    qInstallMessageHandler(g_previousHandler);
    Platform::setDocumentsLocation(QString());
    CommonFun::setAppState(nullptr);
    delete m_state;
}

void TestUsersInfoDB::firstStartCreatesPrivateFileAndSchema()
{
    // The folder must not exist yet, so the checks below prove that the first open creates it.
    QVERIFY(!QFileInfo::exists(dbFolder()));
    QVERIFY(UsersInfoDB::initDataBase());
    QVERIFY(m_state->getDatabase());
    QVERIFY(m_state->getDatabase()->isOpen());
    // The module stores the absolute file path as the connection's database name.
    QCOMPARE(m_state->getDatabase()->databaseName(), QFileInfo(dbFile()).absoluteFilePath());

    // The file holds tokens: its folder and the file itself are for their user only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with every group and other bit leaves an empty set only if none of those bits is
    // set, on the folder as well as on the file.
    QCOMPARE(QFile::permissions(dbFolder()) & others, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(dbFile()) & others, QFileDevice::Permissions());
    // The owner must still be able to write, or the restriction above would make the file
    // unusable.
    QVERIFY(QFile::permissions(dbFile()) & QFileDevice::WriteOwner);

    // Definitions exactly as earlier versions created them, so either version can open the file.
    const QMap<QString, QString> expected = {
        {"UsersInfo", "CREATE TABLE UsersInfo(Account VARCHAR(30) PRIMARY KEY, Token VARCHAR(100), FreshToken "
                      "VARCHAR(100), AutoLogin INTEGER, RememberPW INTEGER, LoginTime VARCHAR(20))"},
        {"UsersExtractData",
         "CREATE TABLE UsersExtractData(id INTEGER PRIMARY KEY AUTOINCREMENT, uniqureId VARCHAR(100), deviceNo "
         "VARCHAR(20), extractTime VARCHAR(30), status INTEGER, collectSTime VARCHAR(30), collectETime VARCHAR(30), "
         "analyzeSTime VARCHAR(30), analyzeETime VARCHAR(30), patientName VARCHAR(30), ecgFilePath VARCHAR(200), "
         "patientId VARCHAR(100),nnFilePath VARCHAR(200), nnZipPath VARCHAR(200), frequency INTEGER, loginName "
         "VARCHAR(30), progress INTEGER, totalSize INTEGER, uniqureIdList VARCHAR(500), isCombined INTEGER, "
         "isEverSuccess INTEGER, hardDataDq VARCHAR(10), binFilePath VARCHAR(200))"},
        {"accountToCount", "CREATE TABLE accountToCount(account VARCHAR(30) PRIMARY KEY, count INTEGER)"},
    };
    // Compares the CREATE text that SQLite kept in sqlite_master character for character, spacing
    // included. Any change in the module's statements, even whitespace, fails here.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QCOMPARE(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {it.key()}).toString(),
                 it.value());
    }
    // A new file has no recordings for the current account and no saved accounts.
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
    QVERIFY(UsersInfoDB::getAccounts().isEmpty());
}

void TestUsersInfoDB::unusableFileFails_data()
{
    // With true, a plain file is put where the Documents folder belongs, so the folder cannot be
    // made. With false, the database file is filled with 4096 'x' bytes, which SQLite cannot read
    // as a database.
    QTest::addColumn<bool>("documentsIsFile");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("documents folder is a file") << true << QByteArray();
    QTest::newRow("database file is not a database") << false << QByteArray(4096, 'x');
}

void TestUsersInfoDB::unusableFileFails()
{
    QFETCH(bool, documentsIsFile);
    QFETCH(QByteArray, content);
    // Either the Documents path itself or the database file inside it; the parent folder is
    // created in both cases.
    const QString target = documentsIsFile ? CommonFun::getDocumentsPath() : dbFile();
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // After a failed open, every call must fail or return nothing rather than use a half-open
    // connection.
    QVERIFY(!UsersInfoDB::initDataBase());
    QVERIFY(!UsersInfoDB::addExtractData(makeRecord(QStringLiteral("x"))));
    QVERIFY(UsersInfoDB::getExtractDataList(0, 10).isEmpty());
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
    QVERIFY(!UsersInfoDB::saveUserInfo());
    // Nothing of the user's file is overwritten.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file still holds exactly what was written: empty for the first row, 4096 'x' bytes for
    // the second.
    QCOMPARE(file.readAll(), content);
}

void TestUsersInfoDB::reopenWithoutInUseWarning()
{
    // One row is stored, so the reopen further down can show the data is still there.
    QVERIFY(UsersInfoDB::initDataBase());
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("r1"))));
    QCOMPARE(UsersInfoDB::getExtractDataList(0, 10).size(), 1);

    UsersInfoDB::closeDataBase();
    // Closing clears the AppState pointer and also removes the named connection from Qt's list.
    QVERIFY(!m_state->getDatabase());
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("VelmoraUsersInfo")));

    QVERIFY(UsersInfoDB::initDataBase());   // opening again also closes first
    // A second open on an already open database must also succeed without a warning.
    QVERIFY(UsersInfoDB::initDataBase());
    QCOMPARE(UsersInfoDB::getExtractDataList(0, 10).size(), 1);
    // These fragments come from Qt's warnings when a connection is removed while a query still
    // uses it, or when a name that is already taken is added again. Neither may appear across the
    // close and the two opens.
    QCOMPARE(countMessages(QStringLiteral("still in use")), 0);
    QCOMPARE(countMessages(QStringLiteral("duplicate connection")), 0);
}

void TestUsersInfoDB::olderFileIsUpgradedKeepingRows()
{
    // A file of an earlier version: no data-quality and bin columns, no counter table.
    QVERIFY(QDir().mkpath(dbFolder()));
    {
        // A connection of its own, under a name different from the module's, to write a file as an
        // earlier version left it.
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        old.setDatabaseName(dbFile());
        // The block scope destroys the connection and the query before removeDatabase() below;
        // otherwise Qt would report the connection as still in use.
        QVERIFY(old.open());
        QSqlQuery q(old);
        QVERIFY(q.exec("CREATE TABLE UsersInfo(Account VARCHAR(30) PRIMARY KEY, Token VARCHAR(100), FreshToken "
                       "VARCHAR(100), AutoLogin INTEGER, RememberPW INTEGER, LoginTime VARCHAR(20))"));
        QVERIFY(q.exec("CREATE TABLE UsersExtractData(id INTEGER PRIMARY KEY AUTOINCREMENT, uniqureId VARCHAR(100), "
                       "deviceNo VARCHAR(20), extractTime VARCHAR(30), status INTEGER, collectSTime VARCHAR(30), "
                       "collectETime VARCHAR(30), analyzeSTime VARCHAR(30), analyzeETime VARCHAR(30), patientName "
                       "VARCHAR(30), ecgFilePath VARCHAR(200), patientId VARCHAR(100),nnFilePath VARCHAR(200), "
                       "nnZipPath VARCHAR(200), frequency INTEGER, loginName VARCHAR(30), progress INTEGER, "
                       "totalSize INTEGER, uniqureIdList VARCHAR(500), isCombined INTEGER, isEverSuccess INTEGER)"));
        // The single quote in the account is doubled in the literal, so the stored value is
        // o'brien, the account init() logs in as.
        QVERIFY(q.exec("INSERT INTO UsersInfo VALUES('o''brien', 'tok', 'FRESH', 1, 1, '2020-01-01 10:00:00')"));
        // old1 spans exactly one hour of collect time, so its duration must read back as 60.
        QVERIFY(q.exec("INSERT INTO UsersExtractData (uniqureId, deviceNo, status, collectSTime, collectETime, "
                       "patientName, ecgFilePath, loginName, progress, totalSize, uniqureIdList, isCombined, "
                       "isEverSuccess) VALUES('old1', 'DEV01', 12, '2020-01-01 00:00:00', '2020-01-01 01:00:00', "
                       "'Ann', '/data/old1.s1', 'o''brien', 100, 77, 'a,b', 0, 1)"));
        // old2 sets only four columns; the rest stay NULL and must still load.
        QVERIFY(q.exec("INSERT INTO UsersExtractData (uniqureId, status, loginName, progress) "
                       "VALUES('old2', 9, 'o''brien', 100)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    // This open must add the two missing columns and the counter table to the existing file.
    QVERIFY(UsersInfoDB::initDataBase());
    // The module logs each column it adds in this exact wording; each column must appear exactly
    // once.
    QCOMPARE(countMessages(QStringLiteral("add field: hardDataDq to table: UsersExtractData, result: true")), 1);
    QCOMPARE(countMessages(QStringLiteral("add field: binFilePath to table: UsersExtractData, result: true")), 1);
    const QSqlRecord columns = openedConnection().record(QStringLiteral("UsersExtractData"));
    QVERIFY(columns.contains(QStringLiteral("hardDataDq")));
    QVERIFY(columns.contains(QStringLiteral("binFilePath")));
    QVERIFY(openedConnection().tables().contains(QStringLiteral("accountToCount")));
    // The table has to be queryable, not merely listed.
    QVERIFY(QSqlQuery(openedConnection()).exec(QStringLiteral("SELECT * FROM accountToCount")));

    // The saved account from the old file is still listed after the upgrade.
    QCOMPARE(UsersInfoDB::getAccounts(), QStringList{QStringLiteral("o'brien")});
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(2));
    const QList<EcgData> rows = UsersInfoDB::getExtractDataList(0, 10);
    QCOMPARE(rows.size(), 2);
    // Lists are newest first, so old2, inserted after old1, comes first.
    QCOMPARE(rows.at(0).getUniqureId(), QStringLiteral("old2"));
    const EcgData old1 = rows.at(1);
    // The stored status 12 must read back as kStatusUploaded.
    QCOMPARE(old1.getStatus(), kStatusUploaded);
    QCOMPARE(old1.getPatientName(), QStringLiteral("Ann"));
    QCOMPARE(old1.getTotalSize(), Q_INT64_C(77));
    // The comma-separated column 'a,b' is split into two ids.
    QCOMPARE(old1.getUniqureIdList(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(old1.isEverSuccess());
    QCOMPARE(old1.getDuration(), 60);
    // The new column is NULL in the old row and reads back as an empty string.
    QVERIFY(old1.getHardDataDq().isEmpty());

    // The new columns are usable at once.
    EcgData changed = old1;
    changed.setHardDataDq(QStringLiteral("201"));
    changed.setBinFilePath(QStringLiteral("/data/old1.bin"));
    // Writing the new columns right after the upgrade proves they exist in the live connection,
    // not only in the schema.
    QVERIFY(UsersInfoDB::updateExtractData(changed));
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("old1")).getBinFilePath(), QStringLiteral("/data/old1.bin"));

    // The start-up repair finds an account's rows in a state through an index, also in a file made
    // before that index existed: a full scan per statement costs most of the page's first showing
    // at a hundred thousand recordings.
    const QStringList repairConditions = {QStringLiteral("status = 6"), QStringLiteral("status = 10"),
                                          QStringLiteral("status = 3 AND patientId IS NOT NULL AND patientId <> ''"),
                                          QStringLiteral("status = 3")};
    // Asks SQLite for the plan of each repair statement. The detail text must show a search on
    // both loginName and status; a full scan of the table does not contain that text.
    for (const QString &condition : repairConditions) {
        QSqlQuery plan(openedConnection());
        QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN UPDATE UsersExtractData SET status = 8 "
                                         "WHERE loginName = 'o''brien' AND ")
                          + condition));
        QString steps;
        while (plan.next())
            steps += plan.value(3).toString() + QLatin1Char('\n');
        // On failure, the message shows the condition and the whole plan.
        QVERIFY2(steps.contains(QStringLiteral("(loginName=? AND status=?)")), qPrintable(condition + ": " + steps));
    }

    // A second open finds nothing to add.
    g_messages.clear();
    QVERIFY(UsersInfoDB::initDataBase());
    // The file is already upgraded, so no column may be reported as added.
    QCOMPARE(countMessages(QStringLiteral("add field: ")), 0);
}

void TestUsersInfoDB::savedAccounts()
{
    QVERIFY(UsersInfoDB::initDataBase());
    // Deleting an empty account name still reports success; nothing is stored yet.
    QVERIFY(UsersInfoDB::deleteUser(QString()));

    // One saved login; each field is later compared against what getUserInfo() loads.
    struct Saved {
        QString account, token, fresh, time;
        bool autoLogin, remember;
    };
    // The accounts have ascending login times and cover a quoted name, a non-Latin name and an
    // empty refresh token.
    const QList<Saved> saved = {
        {QStringLiteral("o'brien"), QStringLiteral("tok'1"), QStringLiteral("FRESH'1"),
         QStringLiteral("2020-01-01 10:00:00"), true, true},
        {QStringLiteral("plain"), QStringLiteral("tok2"), QStringLiteral("FRESH2"),
         QStringLiteral("2020-01-02 10:00:00"), false, true},
        {QStringLiteral("张医生"), QStringLiteral("tok3"), QString(), QStringLiteral("2020-01-03 10:00:00"), false,
         false},
    };
    for (const Saved &s : saved) {
        CurrentUser::setAccount(s.account);
        CurrentUser::setToken(s.token);
        CurrentUser::setFreshToken(s.fresh);
        CurrentUser::setLoginTime(s.time);
        CurrentUser::setAutoLogin(s.autoLogin);
        CurrentUser::setRememberPW(s.remember);
        QVERIFY(UsersInfoDB::saveUserInfo());
    }
    // Accounts are listed by login time, newest first: the third saved is listed first.
    QCOMPARE(UsersInfoDB::getAccounts(),
             QStringList({QStringLiteral("张医生"), QStringLiteral("plain"), QStringLiteral("o'brien")}));

    for (const Saved &s : saved) {
        // Each field is set to a value different from the stored one, so a field getUserInfo()
        // fails to load shows up as a mismatch.
        CurrentUser::setAccount(QStringLiteral("someone else"));
        CurrentUser::setToken(QString());
        CurrentUser::setFreshToken(QString());
        CurrentUser::setLoginTime(QString());
        CurrentUser::setAutoLogin(!s.autoLogin);
        CurrentUser::setRememberPW(!s.remember);
        UsersInfoDB::getUserInfo(s.account);
        QCOMPARE(CurrentUser::getAccount(), s.account);
        QCOMPARE(CurrentUser::getToken(), s.token);
        QCOMPARE(CurrentUser::getFreshToken(), s.fresh);
        QCOMPARE(CurrentUser::getLoginTime(), s.time);
        QCOMPARE(CurrentUser::isAutoLogin(), s.autoLogin);
        QCOMPARE(CurrentUser::isRememberPW(), s.remember);
    }

    // An unknown account leaves the login state alone.
    UsersInfoDB::getUserInfo(QStringLiteral("nobody"));
    // The login state still holds the last account loaded by the loop above.
    QCOMPARE(CurrentUser::getAccount(), saved.last().account);

    // Signing in again updates the row in place and lists it first.
    UsersInfoDB::getUserInfo(QStringLiteral("o'brien"));
    CurrentUser::setToken(QStringLiteral("newer"));
    CurrentUser::setAutoLogin(false);
    CurrentUser::setLoginTime(QStringLiteral("2020-02-01 08:00:00"));
    // The account's row is updated rather than added, so three accounts remain, and its new login
    // time puts it first.
    QVERIFY(UsersInfoDB::saveUserInfo());
    QCOMPARE(UsersInfoDB::getAccounts().size(), 3);
    QCOMPARE(UsersInfoDB::getAccounts().first(), QStringLiteral("o'brien"));
    // Cleared first, so the token compared below must have come from the database.
    CurrentUser::setToken(QString());
    UsersInfoDB::getUserInfo(QStringLiteral("o'brien"));
    QCOMPARE(CurrentUser::getToken(), QStringLiteral("newer"));
    QVERIFY(!CurrentUser::isAutoLogin());

    QVERIFY(UsersInfoDB::deleteUser(QStringLiteral("o'brien")));
    // Only the deleted account is gone; the others keep their order.
    QCOMPARE(UsersInfoDB::getAccounts(), QStringList({QStringLiteral("张医生"), QStringLiteral("plain")}));
}

void TestUsersInfoDB::refreshTokenStoredOnlyWhenRemembered_data()
{
    // A refresh token is kept in the file when either flag is set, and dropped only when both are
    // off.
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<bool>("kept");
    QTest::newRow("remember password") << true << false << true;
    QTest::newRow("auto-login") << true << true << true;
    QTest::newRow("auto-login alone") << false << true << true;
    QTest::newRow("nothing remembered") << false << false << false;
}

void TestUsersInfoDB::refreshTokenStoredOnlyWhenRemembered()
{
    QFETCH(bool, remember);
    QFETCH(bool, autoLogin);
    QFETCH(bool, kept);
    QVERIFY(UsersInfoDB::initDataBase());
    // The refresh token is stored in this encoded form; the comparisons use it unchanged.
    const QString encoded = CurrentUser::encodeRefreshToken(QStringLiteral("refresh-1"));

    // Inserted by the first sign-in, updated by the second: both ways follow the same rule.
    for (int pass = 0; pass < 2; ++pass) {
        CurrentUser::setAccount(QStringLiteral("ann"));
        CurrentUser::setToken(QStringLiteral("access-1"));
        CurrentUser::setFreshToken(encoded);
        CurrentUser::setRememberPW(remember);
        CurrentUser::setAutoLogin(autoLogin);
        // The two passes log in at 2020-01-01 and 2020-01-02.
        CurrentUser::setLoginTime(QStringLiteral("2020-01-0%1 10:00:00").arg(pass + 1));
        QVERIFY(UsersInfoDB::saveUserInfo());
        // A dropped token reads back as empty: a NULL column and an empty string both compare
        // equal to QString().
        QCOMPARE(scalar(QStringLiteral("SELECT FreshToken FROM UsersInfo WHERE Account = ?"), {QStringLiteral("ann")})
                     .toString(),
                 kept ? encoded : QString());
        // The second pass updated the row in place rather than adding one.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM UsersInfo")).toInt(), 1);
        // The running session keeps its token for renewals whatever is stored.
        QCOMPARE(CurrentUser::getFreshToken(), encoded);
    }
}

void TestUsersInfoDB::openForgetsTokensOfAccountsNotRemembered()
{
    // Rows as an earlier version left them: a refresh token for every account.
    QVERIFY(UsersInfoDB::initDataBase());
    {
        QSqlQuery q(openedConnection());
        // Columns in table order: account, token, refresh token, AutoLogin, RememberPW, login
        // time.
        QVERIFY(q.exec("INSERT INTO UsersInfo VALUES('remembered', 't1', 'F1', 0, 1, '2020-01-01 10:00:00')"));
        QVERIFY(q.exec("INSERT INTO UsersInfo VALUES('auto', 't2', 'F2', 1, 0, '2020-01-02 10:00:00')"));
        QVERIFY(q.exec("INSERT INTO UsersInfo VALUES('neither', 't3', 'F3', 0, 0, '2020-01-03 10:00:00')"));
        // Here the flags are stored as text '0', not as integers, and must be treated as off just
        // like the integer zeros.
        QVERIFY(q.exec("INSERT INTO UsersInfo VALUES('text flags', 't4', 'F4', '0', '0', '2020-01-04 10:00:00')"));
    }
    // Closing and opening again runs the module's clean-up of stored refresh tokens.
    UsersInfoDB::closeDataBase();
    QVERIFY(UsersInfoDB::initDataBase());

    const QString fresh = QStringLiteral("SELECT FreshToken FROM UsersInfo WHERE Account = ?");
    QCOMPARE(scalar(fresh, {QStringLiteral("remembered")}).toString(), QStringLiteral("F1"));
    QCOMPARE(scalar(fresh, {QStringLiteral("auto")}).toString(), QStringLiteral("F2"));
    // Both flags are off, so the token is cleared; NULL and empty both pass.
    QCOMPARE(scalar(fresh, {QStringLiteral("neither")}).toString(), QString());
    QCOMPARE(scalar(fresh, {QStringLiteral("text flags")}).toString(), QString());
    // The accounts themselves stay listed.
    QCOMPARE(UsersInfoDB::getAccounts().size(), 4);
}

void TestUsersInfoDB::renewedTokensSaved_data()
{
    // saved says whether o'brien has a row before the renewal. The stored columns expected
    // afterwards follow from that and from remember.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("storedAccess");
    QTest::addColumn<QString>("storedRefresh");
    const QString renewed = CurrentUser::encodeRefreshToken(QStringLiteral("refresh-2"));
    QTest::newRow("remembered account") << true << true << "access-2" << renewed;
    QTest::newRow("account not remembered") << true << false << "access-2" << "";
    // With no row for the account, the renewal still reports success and adds no row.
    QTest::newRow("account without a row") << false << false << "" << "";
}

void TestUsersInfoDB::renewedTokensSaved()
{
    QFETCH(bool, saved);
    QFETCH(bool, remember);
    QFETCH(QString, storedAccess);
    QFETCH(QString, storedRefresh);
    QVERIFY(UsersInfoDB::initDataBase());

    // A second, remembered account, so the checks at the end can show that the renewal touches
    // only the current account's row.
    CurrentUser::setAccount(QStringLiteral("other"));
    CurrentUser::setToken(QStringLiteral("other-access"));
    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(QStringLiteral("other-refresh")));
    CurrentUser::setRememberPW(true);
    CurrentUser::setAutoLogin(false);
    CurrentUser::setLoginTime(QStringLiteral("2020-01-01 08:00:00"));
    QVERIFY(UsersInfoDB::saveUserInfo());

    CurrentUser::setAccount(QStringLiteral("o'brien"));
    CurrentUser::setToken(QStringLiteral("access-1"));
    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(QStringLiteral("refresh-1")));
    CurrentUser::setRememberPW(remember);
    CurrentUser::setLoginTime(QStringLiteral("2020-01-01 09:00:00"));
    if (saved)
        QVERIFY(UsersInfoDB::saveUserInfo());

    // A renewal replaces both tokens of the login state.
    CurrentUser::setToken(QStringLiteral("access-2"));
    CurrentUser::setFreshToken(CurrentUser::encodeRefreshToken(QStringLiteral("refresh-2")));
    // Writes the current account's new tokens into its existing row, if it has one.
    QVERIFY(UsersInfoDB::saveRenewedTokens());

    const QVariantList account{QStringLiteral("o'brien")};
    // The renewal never adds a row: the count stays 1 or 0.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM UsersInfo WHERE Account = ?"), account).toInt(), saved ? 1 : 0);
    QCOMPARE(scalar(QStringLiteral("SELECT Token FROM UsersInfo WHERE Account = ?"), account).toString(), storedAccess);
    QCOMPARE(scalar(QStringLiteral("SELECT FreshToken FROM UsersInfo WHERE Account = ?"), account).toString(),
             storedRefresh);
    // Another account's row is left alone.
    const QVariantList other{QStringLiteral("other")};
    // The other account keeps both of its original tokens.
    QCOMPARE(scalar(QStringLiteral("SELECT Token FROM UsersInfo WHERE Account = ?"), other).toString(),
             QStringLiteral("other-access"));
    QCOMPARE(scalar(QStringLiteral("SELECT FreshToken FROM UsersInfo WHERE Account = ?"), other).toString(),
             CurrentUser::encodeRefreshToken(QStringLiteral("other-refresh")));
}

void TestUsersInfoDB::recordRoundTrip_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("idList");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<bool>("everSuccess");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("dq");
    QTest::addColumn<qint64>("totalSize");     // bytes the recorder announced: may pass 2 and 4 GB

    QTest::newRow("ordinary") << "DEV011577836800000" << "Ann" << "/data/EcgFiles/DEV01/a.bin" << QStringList()
                              << false << false << 7 << "200" << Q_INT64_C(123456);
    // The size is 2147483648 + 35904, which is past the largest signed 32-bit value, so it only
    // survives as a 64-bit integer.
    QTest::newRow("quotes everywhere") << "DEV'02" << "O'Neil" << "/home/o'neil/it's.bin" << QStringList{"a'1"}
                                       << false << true << 12 << "9" << Q_INT64_C(2147483648) + 35904;
    QTest::newRow("merged with sources") << "M1" << "张三" << "C:/数据/合并.bin"
                                         << QStringList{"DEV011", "DEV012", "DEV013"} << true << false << 14 << ""
                                         << Q_INT64_C(5000000000);
    // Quotes, semicolons, comment markers, a double quote and the LIKE wildcards % and _ must all
    // come back as plain text, and the table must still answer afterwards.
    QTest::newRow("sql-looking text") << "x'); DROP TABLE UsersExtractData; --" << "a\"b;--" << "%_\\" << QStringList()
                                      << true << true << 13 << "255" << Q_INT64_C(0);
}

void TestUsersInfoDB::recordRoundTrip()
{
    QFETCH(QString, id);
    QFETCH(QString, patient);
    QFETCH(QString, path);
    QFETCH(QStringList, idList);
    QFETCH(bool, combined);
    QFETCH(bool, everSuccess);
    QFETCH(int, status);
    QFETCH(QString, dq);
    QFETCH(qint64, totalSize);

    QVERIFY(UsersInfoDB::initDataBase());
    EcgData in;
    in.setUniqureId(id);
    // The device number also holds a quote, so every text column is tested with one.
    in.setDeviceNo(QStringLiteral("DEV'01"));
    in.setExtractTime(QStringLiteral("2020-01-01 09:00:00"));
    in.setStatus(status);
    in.setCollectSTime(QStringLiteral("2020-01-01 00:00:00"));
    in.setCollectETime(QStringLiteral("2020-01-01 08:30:59"));
    in.setAnalyzeSTime(QStringLiteral("2020-01-01 00:10:00"));
    in.setAnalyzeETime(QStringLiteral("2020-01-01 08:00:00"));
    in.setPatientName(patient);
    in.setEcgFilePath(path);
    in.setPatientId(QStringLiteral("pid'") + id);
    in.setNnFilePath(path + QStringLiteral(".nn"));
    in.setNnZipPath(path + QStringLiteral(".zip"));
    in.setFrequency(250);
    in.setProgress(100);
    in.setTotalSize(totalSize);
    in.setUniqureIdList(idList);
    in.setCombined(combined);
    in.setEverSuccess(everSuccess);
    in.setHardDataDq(dq);
    in.setBinFilePath(path);
    // In-memory fields are not stored.
    in.setChecked(true);
    in.setBpFilePath(QStringLiteral("/x.bp"));
    in.setUploading(true);
    in.setCombinedSourceList({QStringLiteral("s")});
    // Like the four setters above, this field is not stored, so it must come back with its default
    // value.
    in.setDeviceDataSize(99);
    QVERIFY(UsersInfoDB::addExtractData(in));

    const QList<EcgData> list = UsersInfoDB::getExtractDataList(0, 10);
    QCOMPARE(list.size(), 1);
    // The paged list and the read by id map the columns separately, so both results go through the
    // same checks.
    for (const EcgData &out : {list.first(), UsersInfoDB::getExtractData(id)}) {
        QCOMPARE(out.getUniqureId(), id);
        QCOMPARE(out.getDeviceNo(), in.getDeviceNo());
        QCOMPARE(out.getExtractTime(), in.getExtractTime());
        QCOMPARE(out.getStatus(), status);
        QCOMPARE(out.getCollectSTime(), in.getCollectSTime());
        QCOMPARE(out.getCollectETime(), in.getCollectETime());
        QCOMPARE(out.getAnalyzeSTime(), in.getAnalyzeSTime());
        QCOMPARE(out.getAnalyzeETime(), in.getAnalyzeETime());
        QCOMPARE(out.getPatientName(), patient);
        QCOMPARE(out.getEcgFilePath(), path);
        QCOMPARE(out.getPatientId(), in.getPatientId());
        QCOMPARE(out.getNnFilePath(), in.getNnFilePath());
        QCOMPARE(out.getNnZipPath(), in.getNnZipPath());
        QCOMPARE(out.getFrequency(), 250);
        QCOMPARE(out.getProgress(), 100);
        QCOMPARE(out.getTotalSize(), totalSize);
        QCOMPARE(out.getUniqureIdList(), idList);
        QCOMPARE(out.isCombined(), combined);
        QCOMPARE(out.isEverSuccess(), everSuccess);
        QCOMPARE(out.getHardDataDq(), dq);
        QCOMPARE(out.getBinFilePath(), path);
        // Collect time runs from 00:00:00 to 08:30:59, which the module reports as 510 whole
        // minutes, with the seconds dropped.
        QCOMPARE(out.getDuration(), 510);
        QVERIFY(!out.isChecked());
        QVERIFY(out.getBpFilePath().isEmpty());
        QVERIFY(!out.isUploading());
        QVERIFY(out.getCombinedSourceList().isEmpty());
        QCOMPARE(out.getDeviceDataSize(), Q_INT64_C(0));
    }
    // The row is filed under the account logged in when it was added, with its quote stored
    // unchanged.
    QCOMPARE(scalar(QStringLiteral("SELECT loginName FROM UsersExtractData")).toString(), QStringLiteral("o'brien"));

    QVERIFY(UsersInfoDB::deleteExtractData(id));
    // A read by an id that no longer exists returns a record with an empty id.
    QVERIFY(UsersInfoDB::getExtractData(id).getUniqureId().isEmpty());
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
}

void TestUsersInfoDB::updateWritesProgressAndKeepsFixedColumns()
{
    QVERIFY(UsersInfoDB::initDataBase());
    // Extraction start: the row is added while the copy runs.
    EcgData start = makeRecord(QStringLiteral("R'1"), kStatusExtracting);
    start.setProgress(0);
    start.setTotalSize(0);
    start.setUniqureIdList({QStringLiteral("R2")});
    start.setEverSuccess(true);
    QVERIFY(UsersInfoDB::addExtractData(start));

    // Extraction end: finished, with its size.
    EcgData done = start;
    // Every field of done is changed, but only some are written by the update. The checks below
    // separate the two groups.
    done.setStatus(kStatusExtracted);
    done.setProgress(100);
    done.setTotalSize(4096);
    done.setEverSuccess(false);               // an upload success once stored is kept
    done.setDeviceNo(QStringLiteral("OTHER"));
    done.setExtractTime(QStringLiteral("2030-01-01 00:00:00"));
    done.setUniqureIdList({});
    done.setPatientName(QStringLiteral("D'Arcy"));
    done.setCollectETime(QStringLiteral("2020-01-01 01:00:00"));
    // The record is found by its uniqureId and the current account; the quote in R'1 must match
    // too.
    QVERIFY(UsersInfoDB::updateExtractData(done));

    const EcgData back = UsersInfoDB::getExtractData(QStringLiteral("R'1"));
    QCOMPARE(back.getStatus(), kStatusExtracted);
    QCOMPARE(back.getProgress(), 100);
    QCOMPARE(back.getTotalSize(), Q_INT64_C(4096));
    QCOMPARE(back.getPatientName(), QStringLiteral("D'Arcy"));
    // The new collect end is 01:00:00, so the duration, counted from 00:00:00, becomes 60.
    QCOMPARE(back.getDuration(), 60);
    QVERIFY(back.isEverSuccess());
    // Device number, extraction time and source ids keep their values from the add, although done
    // changed them.
    QCOMPARE(back.getDeviceNo(), QStringLiteral("DEV01"));
    QCOMPARE(back.getExtractTime(), QStringLiteral("2020-01-01 09:00:00"));
    QCOMPARE(back.getUniqureIdList(), QStringList{QStringLiteral("R2")});
    QCOMPARE(scalar(QStringLiteral("SELECT loginName FROM UsersExtractData")).toString(), QStringLiteral("o'brien"));

    // An update of a record that names no stored row changes nothing.
    QVERIFY(UsersInfoDB::updateExtractData(makeRecord(QStringLiteral("missing"))));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(1));
}

void TestUsersInfoDB::readByIdState_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("progress");
    // byId is the status a read by id must return; inList is the status the paged list must return
    // for the same row.
    QTest::addColumn<int>("byId");
    QTest::addColumn<int>("inList");
    QTest::addColumn<bool>("extractionRunning");
    // A status 6 row left at progress 99 reads back by id as 8, while the list still shows the
    // stored 6.
    QTest::newRow("left extracting") << 6 << 99 << 8 << 6 << false;
    // With progress at 100, the same status 6 is kept by id.
    QTest::newRow("extracting, all copied") << 6 << 100 << 6 << 6 << false;
    QTest::newRow("extracted") << 7 << 100 << 7 << 7 << false;
    QTest::newRow("added file, no progress") << 9 << 0 << 9 << 9 << false;
    QTest::newRow("merge result, no progress") << 14 << 0 << 14 << 14 << false;
    QTest::newRow("uploaded, no progress") << 12 << 0 << 12 << 12 << false;
    // The row of a fetch that is still running is not a failure: its progress is only kept in the page.
    QTest::newRow("extraction running") << 6 << 0 << 6 << 6 << true;
    // While an extraction runs, even an unaffected row reads back unchanged.
    QTest::newRow("extraction running, other row") << 7 << 100 << 7 << 7 << true;
}

void TestUsersInfoDB::readByIdState()
{
    QFETCH(int, status);
    QFETCH(int, progress);
    QFETCH(int, byId);
    QFETCH(int, inList);
    QFETCH(bool, extractionRunning);
    QVERIFY(UsersInfoDB::initDataBase());
    EcgData d = makeRecord(QStringLiteral("S1"), status);
    d.setProgress(progress);
    QVERIFY(UsersInfoDB::addExtractData(d));
    // The flag is set only around the read by id. It is reset before the checks, because a failing
    // QCOMPARE returns at once and would leave it on for the list read and for later tests.
    m_state->setExtracting(extractionRunning);
    const int readById = UsersInfoDB::getExtractData(QStringLiteral("S1")).getStatus();
    m_state->setExtracting(false);
    QCOMPARE(readById, byId);
    // With only one row stored, a page of one row holds it.
    QCOMPARE(UsersInfoDB::getExtractDataList(0, 1).first().getStatus(), inList);
}

void TestUsersInfoDB::readByIdFindsOnlyOwnAccount()
{
    QVERIFY(UsersInfoDB::initDataBase());
    // The same id is added under two accounts, and one id exists only for the other account.
    CurrentUser::setAccount(QStringLiteral("other"));
    EcgData theirs = makeRecord(QStringLiteral("SAME"));
    theirs.setPatientName(QStringLiteral("theirs"));
    QVERIFY(UsersInfoDB::addExtractData(theirs));
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("ONLY_THEIRS"))));

    CurrentUser::setAccount(QStringLiteral("o'brien"));
    EcgData mine = makeRecord(QStringLiteral("SAME"));
    mine.setPatientName(QStringLiteral("mine"));
    QVERIFY(UsersInfoDB::addExtractData(mine));

    // A read by id looks only at the current account's rows, so the same id gives this account's
    // patient.
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("SAME")).getPatientName(), QStringLiteral("mine"));
    QVERIFY(UsersInfoDB::getExtractData(QStringLiteral("ONLY_THEIRS")).getUniqureId().isEmpty());
    // An id stored only for another account yields an empty record with status 0.
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("ONLY_THEIRS")).getStatus(), 0);

    // Updating goes by account too.
    mine.setPatientName(QStringLiteral("mine, edited"));
    // Only o'brien's copy of SAME is changed; the other account's copy keeps its patient name.
    QVERIFY(UsersInfoDB::updateExtractData(mine));
    CurrentUser::setAccount(QStringLiteral("other"));
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("SAME")).getPatientName(), QStringLiteral("theirs"));
    CurrentUser::setAccount(QStringLiteral("o'brien"));
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("SAME")).getPatientName(), QStringLiteral("mine, edited"));

    // Deleting goes by account too.
    QVERIFY(UsersInfoDB::deleteExtractData(QStringLiteral("SAME")));
    CurrentUser::setAccount(QStringLiteral("other"));
    QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("SAME")).getPatientName(), QStringLiteral("theirs"));
}

void TestUsersInfoDB::countsPerAccount()
{
    QVERIFY(UsersInfoDB::initDataBase());
    // Reads the stored counter directly. It is null when the account has no counter row.
    auto counterRow = [](const QString &account) {
        return scalar(QStringLiteral("SELECT count FROM accountToCount WHERE account = ?"), {account});
    };

    CurrentUser::setAccount(QStringLiteral("o'brien"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("A%1").arg(i))));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(3));
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(3));

    // A second account's first recording counts once, and only for that account.
    CurrentUser::setAccount(QStringLiteral("second"));
    // The new account starts from zero, though o'brien already has three rows.
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("B0"))));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(1));
    QCOMPARE(counterRow(QStringLiteral("second")).toLongLong(), Q_INT64_C(1));
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(3));

    // Deleting something that is not there changes no count; deleting the last one leaves 0.
    QVERIFY(UsersInfoDB::deleteExtractData(QStringLiteral("A0")));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(1));
    QVERIFY(UsersInfoDB::deleteExtractData(QStringLiteral("B0")));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
    QCOMPARE(counterRow(QStringLiteral("second")).toLongLong(), Q_INT64_C(0));
    // B0 is already gone; deleting it again reports success and the counter stays at 0.
    QVERIFY(UsersInfoDB::deleteExtractData(QStringLiteral("B0")));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(0));
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(3));

    // A stale stored counter (an earlier version's upkeep) does not mislead the paging.
    QVERIFY(QSqlQuery(openedConnection()).exec(QStringLiteral("UPDATE accountToCount SET count = 99")));
    CurrentUser::setAccount(QStringLiteral("o'brien"));
    // The size comes from the rows, 3, not from the counter. The add right after gives 4 rather
    // than 100, so this read must have stored the counted 3 back.
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(3));
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("A3"))));
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(4));
    // Nothing read "second" after the change, so its counter keeps the 99.
    QCOMPARE(counterRow(QStringLiteral("second")).toLongLong(), Q_INT64_C(99));

    // Adding builds on the stored counter instead of counting the rows again (which grew with the
    // table); an account without a counter row gets one from its rows.
    QVERIFY(QSqlQuery(openedConnection()).exec(QStringLiteral("UPDATE accountToCount SET count = 40")));
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("A4"))));
    // The counter was set to 40 and no size read came in between, so the add gives 40 + 1 = 41,
    // although the account has only five rows.
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(41));
    QVERIFY(QSqlQuery(openedConnection()).exec(QStringLiteral("DELETE FROM accountToCount")));
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("A5"))));
    // With no counter row, the rows are counted: A0 to A5, all under o'brien, make 6.
    QCOMPARE(counterRow(QStringLiteral("o'brien")).toLongLong(), Q_INT64_C(6));
    // Only the account that added a row gets a counter row back.
    QVERIFY(counterRow(QStringLiteral("second")).isNull());
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(6));
}

void TestUsersInfoDB::pagingNewestFirst()
{
    QVERIFY(UsersInfoDB::initDataBase());
    // 35 rows for o'brien, with a row for "other" after every fifth. The other account's rows sit
    // in between but must never appear in o'brien's pages.
    for (int i = 1; i <= 35; ++i) {
        CurrentUser::setAccount(QStringLiteral("o'brien"));
        QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("A%1").arg(i))));
        if (i % 5 == 0) {
            CurrentUser::setAccount(QStringLiteral("other"));
            QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("B%1").arg(i))));
        }
    }
    CurrentUser::setAccount(QStringLiteral("o'brien"));
    QCOMPARE(UsersInfoDB::getExtractDataSize(), Q_INT64_C(35));

    struct Page {
        // offset and count are passed to getExtractDataList(). first is the number in the id of
        // the first row expected, and size is the number of rows expected.
        int offset, count, first, size;
    };
    // Rows are numbered newest first: row 1 is A35.
    const QList<Page> pages = {{0, 10, 35, 10}, {20, 10, 15, 10}, {30, 10, 5, 5}, {35, 10, 0, 0}, {0, 0, 0, 0}};
    for (const Page &p : pages) {
        const QList<EcgData> list = UsersInfoDB::getExtractDataList(p.offset, p.count);
        QCOMPARE(list.size(), p.size);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).getUniqureId(), QStringLiteral("A%1").arg(p.first - i));
    }
}

void TestUsersInfoDB::startupRepairCoversAllRows()
{
    QVERIFY(UsersInfoDB::initDataBase());
    struct Row {
        QString id;
        int status;
        QString patientId;
        int repaired;
    };
    // The interrupted rows are the oldest, far behind the newest hundred.
    const QList<Row> interrupted = {
        {QStringLiteral("extracting"), 6, QString(), 8},
        {QStringLiteral("uploading"), 10, QStringLiteral("p1"), 11},
        {QStringLiteral("merging with patient"), 3, QStringLiteral("p1"), 9},
        {QStringLiteral("merging without patient"), 3, QString(), 7},
        {QStringLiteral("finished"), 12, QStringLiteral("p1"), 12},
        {QStringLiteral("failed"), 8, QString(), 8},
    };
    for (const Row &r : interrupted) {
        EcgData d = makeRecord(r.id, r.status);
        d.setPatientId(r.patientId);
        QVERIFY(UsersInfoDB::addExtractData(d));
    }
    // 120 newer rows: odd i are stored as 6, even i as 7. The interrupted rows are therefore not
    // among the newest hundred, so the repair must reach the whole table.
    for (int i = 0; i < 120; ++i)
        QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("n%1").arg(i), i % 2 ? 6 : 7)));
    CurrentUser::setAccount(QStringLiteral("other"));
    // A status 6 row of another account, which the repair must leave alone.
    QVERIFY(UsersInfoDB::addExtractData(makeRecord(QStringLiteral("theirs"), 6)));
    CurrentUser::setAccount(QStringLiteral("o'brien"));

    // The start-up repair runs here, for the current account only.
    QVERIFY(UsersInfoDB::getAllExtractData());

    const QList<EcgData> all = UsersInfoDB::getExtractDataList(0, 1000);
    // 6 interrupted rows plus 120 newer ones; the other account's row is not listed.
    QCOMPARE(all.size(), 126);
    for (const EcgData &d : all) {
        for (const Row &r : interrupted) {
            if (r.id == d.getUniqureId())
                QCOMPARE(d.getStatus(), r.repaired);
        }
        if (d.getUniqureId().startsWith(QLatin1Char('n')))
            QCOMPARE(d.getStatus(), d.getUniqureId().mid(1).toInt() % 2 ? 8 : 7);
    }
    CurrentUser::setAccount(QStringLiteral("other"));
    // The other account's status 6 row is still 6 after the repair.
    QCOMPARE(UsersInfoDB::getExtractDataList(0, 10).first().getStatus(), 6);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestUsersInfoDB)
#include "tst_usersinfodb.moc"
