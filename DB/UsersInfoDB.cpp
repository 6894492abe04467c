/*
 * Keeps the program's local SQLite store: saved sign-ins, the signed-in account's extracted
 * recordings, the sources of merged recordings and a per-account row counter. initDataBase must
 * run first. It opens the file under the documents folder, creates or widens the tables and
 * publishes the connection through the application state. Every later statement goes through
 * connection() and the prepare/exec helpers, which fail quietly when nothing is open. Most
 * recording statements are scoped to CurrentUser's account, so a change of signed-in account
 * changes which rows they see. The counter table follows the rows through addExtractData's
 * increment and is set exactly by syncCounter whenever rows are counted.
 */
#include "DB/UsersInfoDB.h"

#include "Platform/FileSync.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "CommonFun/CommonFun.h"

namespace {

// A named connection lets initDataBase and closeDataBase add and remove it without touching Qt's
// default connection.
const QString kConnectionName = QStringLiteral("VelmoraUsersInfo");
const QString kFolderName = QStringLiteral("/Velmora/");
const QString kFileName = QStringLiteral("VelmoraUsersInfo.db");

const QString kUsersTable = QStringLiteral("UsersInfo");
const QString kExtractTable = QStringLiteral("UsersExtractData");
const QString kCountTable = QStringLiteral("accountToCount");

// Account is the primary key, so each account has at most one sign-in row.
const QString kUsersDefinition = QStringLiteral(
    "(Account VARCHAR(30) PRIMARY KEY, Token VARCHAR(100), FreshToken VARCHAR(100), AutoLogin INTEGER, "
    "RememberPW INTEGER, LoginTime VARCHAR(20))");
const QString kExtractDefinition = QStringLiteral(
    "(id INTEGER PRIMARY KEY AUTOINCREMENT, uniqureId VARCHAR(100), deviceNo VARCHAR(20), extractTime VARCHAR(30), "
    "status INTEGER, collectSTime VARCHAR(30), collectETime VARCHAR(30), analyzeSTime VARCHAR(30), "
    "analyzeETime VARCHAR(30), patientName VARCHAR(30), ecgFilePath VARCHAR(200), patientId VARCHAR(100),"
    "nnFilePath VARCHAR(200), nnZipPath VARCHAR(200), frequency INTEGER, loginName VARCHAR(30), progress INTEGER, "
    "totalSize INTEGER, uniqureIdList VARCHAR(500), isCombined INTEGER, isEverSuccess INTEGER, "
    "hardDataDq VARCHAR(10), binFilePath VARCHAR(200))");
// Which recordings a merged recording was made from, so that deleting it can give them back.
const QString kSourcesTable = QStringLiteral("UsersCombinedSources");
const QString kSourcesDefinition =
    QStringLiteral("(loginName VARCHAR(30), uniqureId VARCHAR(100), sourceId VARCHAR(100))");
const QString kCountDefinition = QStringLiteral("(account VARCHAR(30) PRIMARY KEY, count INTEGER)");

// readRecord reads these columns by position, from 0 deviceNo to 20 binFilePath, so any change in
// this order must be made there too.
const QString kExtractColumns = QStringLiteral(
    "deviceNo, extractTime, status, collectSTime, collectETime, analyzeSTime, analyzeETime, patientName, "
    "ecgFilePath, patientId, nnFilePath, nnZipPath, frequency, uniqureId, progress, totalSize, uniqureIdList, "
    "isCombined, isEverSuccess, hardDataDq, binFilePath");

// The one connection object of the run; the application state points to it while it is open.
QSqlDatabase s_database;

// The connection every statement runs on: the one the application state points to. With no
// application state published (tools), the module's own connection.
QSqlDatabase connection()
{
    AppState *state = CommonFun::getAppState();
    if (!state)
        return s_database;
    // A published state that holds no database yields an invalid connection, and isOpen then makes
    // every statement fail.
    QSqlDatabase *db = state->getDatabase();
    return db ? *db : QSqlDatabase();
}

// Without an open database every statement fails quietly: the caller's result tells it.
bool isOpen(const QSqlQuery &query)
{
    // Covers both an invalid connection (no driver) and a closed one.
    return query.driver() && query.driver()->isOpen();
}

bool prepare(QSqlQuery &query, const QString &statement)
{
    // A closed store fails here without a log line. Callers that ignore this result still fail at
    // exec, which repeats the check.
    if (!isOpen(query))
        return false;
    if (query.prepare(statement))
        return true;
    qDebug().noquote() << "UsersInfoDB: statement failed:" << statement << "-" << query.lastError().text();
    return false;
}

// Values are bound, never written into the statement, and the log shows the statement only.
bool exec(QSqlQuery &query)
{
    if (!isOpen(query))
        return false;
    if (query.exec())
        return true;
    qDebug().noquote() << "UsersInfoDB: statement failed:" << query.lastQuery() << "-" << query.lastError().text();
    return false;
}

// Used for statements with nothing to bind.
bool execText(const QString &statement)
{
    QSqlQuery query(connection());
    return prepare(query, statement) && exec(query);
}

bool tableExists(const QString &table)
{
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(table);
    // A missing table gives no row, so next() is false and the result is false.
    return exec(query) && query.next() && query.value(0).toInt() != 0;
}

bool columnExists(const QString &table, const QString &column)
{
    // The table's real columns, not a text match on its definition.
    return connection().record(table).indexOf(column) >= 0;
}

bool createTable(const QString &table, const QString &definition)
{
    // Each definition begins with its own opening parenthesis, so the two texts join directly.
    return execText(QStringLiteral("CREATE TABLE ") + table + definition);
}

// Read-write for the owner only; failures are logged (a file system without modes, e.g. FAT).
void restrictToOwner(const QString &path, bool isFolder)
{
    // Example: a folder gets read, write and search for the owner only (0700 on POSIX), and a file
    // gets read and write only (0600).
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (isFolder)
        permissions |= QFileDevice::ExeOwner;
    if (!QFile::setPermissions(path, permissions))
        qDebug().noquote() << "UsersInfoDB: cannot restrict the permissions of" << path;
}

EcgData readRecord(const QSqlQuery &query)
{
    // The query must have selected kExtractColumns. The duration is not stored; it is derived from
    // the collection times.
    EcgData data;
    data.setDeviceNo(query.value(0).toString());
    data.setExtractTime(query.value(1).toString());
    data.setStatus(query.value(2).toInt());
    data.setCollectSTime(query.value(3).toString());
    data.setCollectETime(query.value(4).toString());
    data.setAnalyzeSTime(query.value(5).toString());
    data.setAnalyzeETime(query.value(6).toString());
    data.setPatientName(query.value(7).toString());
    data.setEcgFilePath(query.value(8).toString());
    data.setPatientId(query.value(9).toString());
    data.setNnFilePath(query.value(10).toString());
    data.setNnZipPath(query.value(11).toString());
    data.setFrequency(query.value(12).toInt());
    data.setUniqureId(query.value(13).toString());
    data.setProgress(query.value(14).toInt());
    data.setTotalSize(query.value(15).toLongLong());
    const QString idList = query.value(16).toString();
    // An empty stored text stays an empty list rather than a list holding one empty id.
    if (!idList.isEmpty())
        data.setUniqureIdList(idList.split(QLatin1Char(',')));
    // Any value but 1, NULL included, reads as false.
    data.setCombined(query.value(17).toInt() == 1);
    data.setEverSuccess(query.value(18).toInt() == 1);
    data.setHardDataDq(query.value(19).toString());
    data.setBinFilePath(query.value(20).toString());
    data.setDuration(EcgData::minutesBetween(data.getCollectSTime(), data.getCollectETime()));
    return data;
}

// Number of the signed-in account's rows, or -1 when the count fails.
qint64 countAccountRows()
{
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("SELECT COUNT(*) FROM ") + kExtractTable + QStringLiteral(" WHERE loginName = ?"));
    query.addBindValue(CurrentUser::getAccount());
    // A closed or failed query gives -1, which syncCounter ignores.
    if (!exec(query) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Writes the exact count of the signed-in account's rows into its counter row; other accounts' rows
// are left alone.
void syncCounter(qint64 count)
{
    if (count < 0)
        return;
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("SELECT count FROM ") + kCountTable + QStringLiteral(" WHERE account = ?"));
    query.addBindValue(CurrentUser::getAccount());
    if (!exec(query))
        return;
    // With no counter row yet, one is inserted with the count. Otherwise the row is rewritten only
    // when it differs, so a correct counter costs no write.
    if (!query.next())
        UsersInfoDB::insertData(count);
    else if (query.value(0).toLongLong() != count)
        UsersInfoDB::updateData(static_cast<int>(count));
}

} // namespace

bool UsersInfoDB::initDataBase()
{
    // Closing first lets a second call reopen cleanly: the old named connection is removed before
    // addDatabase reuses its name.
    closeDataBase();

    s_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    // The state points at the connection before the file opens. If a later step returns false, it
    // keeps pointing at an unopened connection, and statements fail through isOpen.
    if (AppState *state = CommonFun::getAppState())
        state->setDatabase(&s_database);

    const QString folder = CommonFun::getDocumentsPath() + kFolderName;
    const QString file = QFileInfo(folder + kFileName).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        qDebug().noquote() << "UsersInfoDB: cannot create" << folder;
        return false;
    }
    restrictToOwner(folder, true);

    // The file is created empty and restricted before SQLite opens it, so it already has its
    // owner-only mode when the first data is written. A file that already exists is restricted
    // too.
    if (!QFileInfo::exists(file)) {
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly)) {
            qDebug().noquote() << "UsersInfoDB: cannot create" << file;
            return false;
        }
        empty.close();
    }
    restrictToOwner(file, false);

    s_database.setDatabaseName(file);
    if (!s_database.open()) {
        qDebug().noquote() << "UsersInfoDB: cannot open" << file << "-" << s_database.lastError().text();
        return false;
    }
    // Its result is ignored: the store also works under the default mode.
    execText(QStringLiteral("PRAGMA synchronous = NORMAL"));

    if (!tableExists(kUsersTable) && !createTable(kUsersTable, kUsersDefinition))
        return false;

    // An existing table that lacks the hardDataDq or binFilePath column gets it added as VARCHAR,
    // and a missing table is created with both. A failed step returns false while the database
    // stays open.
    if (tableExists(kExtractTable)) {
        if (!columnExists(kExtractTable, QStringLiteral("hardDataDq"))
            && !addFieldExtractTable(QStringLiteral("hardDataDq"), 10))
            return false;
        if (!columnExists(kExtractTable, QStringLiteral("binFilePath"))
            && !addFieldExtractTable(QStringLiteral("binFilePath"), 200))
            return false;
    } else if (!createTable(kExtractTable, kExtractDefinition)) {
        return false;
    }

    // The recording list reads one page of an account's rows at a time, newest first.
    execText(QStringLiteral("CREATE INDEX IF NOT EXISTS UsersExtractDataByAccount ON ") + kExtractTable
             + QStringLiteral(" (loginName, id)"));
    // The start-up repair looks for an account's rows in a given state; without this index each of
    // its statements reads the whole table.
    execText(QStringLiteral("CREATE INDEX IF NOT EXISTS UsersExtractDataByAccountState ON ") + kExtractTable
             + QStringLiteral(" (loginName, status)"));
    // The index statements above may fail without stopping the open, but these tables, like the
    // first, must exist or the open fails.
    if (!tableExists(kSourcesTable) && !createTable(kSourcesTable, kSourcesDefinition))
        return false;

    if (!tableExists(kCountTable) && !createTable(kCountTable, kCountDefinition))
        return false;

    // Earlier versions kept the refresh token of every account that signed in; only a remembered
    // sign-in uses it.
    execText(QStringLiteral("UPDATE ") + kUsersTable
             + QStringLiteral(" SET FreshToken = '' WHERE IFNULL(RememberPW, 0) = 0 AND IFNULL(AutoLogin, 0) = 0"
                              " AND IFNULL(FreshToken, '') <> ''"));
    return true;
}

void UsersInfoDB::closeDataBase()
{
    // The state's pointer is the address of s_database set by initDataBase. It is closed and
    // unpublished before the module releases its own handle.
    AppState *state = CommonFun::getAppState();
    if (state && state->getDatabase()) {
        if (state->getDatabase()->isOpen())
            state->getDatabase()->close();
        state->setDatabase(nullptr);
    }
    s_database.close();
    // Drop our reference first, or Qt reports the connection as still in use and keeps it.
    s_database = QSqlDatabase();
    // contains() guards a call made before any connection was added.
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
}

QStringList UsersInfoDB::getAccounts()
{
    QStringList accounts;
    QSqlQuery query(connection());
    // LoginTime is compared as text, so this order is newest first only while LoginTime is written
    // in a fixed-width, year-first form.
    prepare(query, QStringLiteral("SELECT Account FROM ") + kUsersTable + QStringLiteral(" ORDER BY LoginTime DESC"));
    if (!exec(query))
        return accounts;
    while (query.next())
        accounts << query.value(0).toString();
    return accounts;
}

CurrentUser UsersInfoDB::getUserInfo(const QString &account)
{
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("SELECT Account, Token, FreshToken, AutoLogin, RememberPW, LoginTime FROM ")
                  + kUsersTable + QStringLiteral(" WHERE Account = ?"));
    query.addBindValue(account);
    // A found row is written through CurrentUser's static setters, and with no row those values
    // stay as they were. The returned value is a default-constructed CurrentUser.
    if (exec(query) && query.next()) {
        CurrentUser::setAccount(query.value(0).toString());
        CurrentUser::setToken(query.value(1).toString());
        CurrentUser::setFreshToken(query.value(2).toString());
        CurrentUser::setAutoLogin(query.value(3).toInt() != 0);
        CurrentUser::setRememberPW(query.value(4).toInt() != 0);
        CurrentUser::setLoginTime(query.value(5).toString());
    }
    return CurrentUser();
}

bool UsersInfoDB::saveUserInfo()
{
    const QString account = CurrentUser::getAccount();
    // The refresh token is stored only when either flag remembers the sign-in; otherwise an empty
    // text replaces it.
    const bool remembered = CurrentUser::isRememberPW() || CurrentUser::isAutoLogin();
    const QString storedRefresh = remembered ? CurrentUser::getFreshToken() : QString();
    QSqlQuery find(connection());
    prepare(find, QStringLiteral("SELECT Account FROM ") + kUsersTable + QStringLiteral(" WHERE Account = ?"));
    find.addBindValue(account);
    if (!exec(find))
        return false;
    const bool exists = find.next();
    // Releases the SELECT's result before the write on the same connection.
    find.finish();

    QSqlQuery query(connection());
    // Update or insert keyed by Account. A failed lookup returns false before any write.
    if (exists) {
        prepare(query, QStringLiteral("UPDATE ") + kUsersTable
                      + QStringLiteral(" SET Token = ?, FreshToken = ?, AutoLogin = ?, RememberPW = ?, LoginTime = ?"
                                       " WHERE Account = ?"));
        query.addBindValue(CurrentUser::getToken());
        query.addBindValue(storedRefresh);
        query.addBindValue(CurrentUser::isAutoLogin() ? 1 : 0);
        query.addBindValue(CurrentUser::isRememberPW() ? 1 : 0);
        query.addBindValue(CurrentUser::getLoginTime());
        query.addBindValue(account);
    } else {
        prepare(query, QStringLiteral("INSERT INTO ") + kUsersTable
                      + QStringLiteral(" (Account, Token, FreshToken, AutoLogin, RememberPW, LoginTime)"
                                       " VALUES(?,?,?,?,?,?)"));
        query.addBindValue(account);
        query.addBindValue(CurrentUser::getToken());
        query.addBindValue(storedRefresh);
        query.addBindValue(CurrentUser::isAutoLogin() ? QStringLiteral("1") : QStringLiteral("0"));
        query.addBindValue(CurrentUser::isRememberPW() ? QStringLiteral("1") : QStringLiteral("0"));
        query.addBindValue(CurrentUser::getLoginTime());
    }
    return exec(query);
}

bool UsersInfoDB::saveRenewedTokens()
{
    const QString account = CurrentUser::getAccount();
    // No signed-in account means nothing to store, and that is reported as success.
    if (account.isEmpty())
        return true;
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("UPDATE ") + kUsersTable
                  + QStringLiteral(" SET Token = ?, FreshToken = CASE WHEN RememberPW <> 0 OR AutoLogin <> 0"
                                   " THEN ? ELSE '' END WHERE Account = ?"));
    query.addBindValue(CurrentUser::getToken());
    query.addBindValue(CurrentUser::getFreshToken());
    query.addBindValue(account);
    return exec(query);
}

bool UsersInfoDB::deleteUser(const QString &account)
{
    // Only the sign-in row is removed; the account's recordings, sources and counter row stay.
    if (account.isEmpty())
        return true;
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("DELETE FROM ") + kUsersTable + QStringLiteral(" WHERE Account = ?"));
    query.addBindValue(account);
    return exec(query);
}

bool UsersInfoDB::addExtractData(EcgData data)
{
    QSqlQuery query(connection());
    // The row is tagged with CurrentUser's account, and its id is left to AUTOINCREMENT.
    prepare(query, QStringLiteral("INSERT INTO ") + kExtractTable
                  + QStringLiteral(" (uniqureId, deviceNo, extractTime, status, collectSTime, collectETime, "
                                   "analyzeSTime, analyzeETime, patientName, ecgFilePath, patientId, nnFilePath, "
                                   "nnZipPath, frequency, loginName, progress, totalSize, uniqureIdList, isCombined, "
                                   "isEverSuccess, hardDataDq, binFilePath) "
                                   "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    query.addBindValue(data.getUniqureId());
    query.addBindValue(data.getDeviceNo());
    query.addBindValue(data.getExtractTime());
    query.addBindValue(data.getStatus());
    query.addBindValue(data.getCollectSTime());
    query.addBindValue(data.getCollectETime());
    query.addBindValue(data.getAnalyzeSTime());
    query.addBindValue(data.getAnalyzeETime());
    query.addBindValue(data.getPatientName());
    query.addBindValue(data.getEcgFilePath());
    query.addBindValue(data.getPatientId());
    query.addBindValue(data.getNnFilePath());
    query.addBindValue(data.getNnZipPath());
    query.addBindValue(data.getFrequency());
    query.addBindValue(CurrentUser::getAccount());
    query.addBindValue(data.getProgress());
    query.addBindValue(data.getTotalSize());
    // Ids are joined with commas and readRecord splits on commas, so an id that holds a comma
    // would come back as two.
    query.addBindValue(data.getUniqureIdList().join(QLatin1Char(',')));
    query.addBindValue(data.isCombined() ? 1 : 0);
    query.addBindValue(data.isEverSuccess() ? 1 : 0);
    query.addBindValue(data.getHardDataDq());
    query.addBindValue(data.getBinFilePath());
    if (!exec(query))
        return false;
    // Source rows are written only after the main row is in. Their failures are ignored, and the
    // result stays true.
    for (const QString &source : data.getCombinedSourceList()) {
        QSqlQuery sourceQuery(connection());
        prepare(sourceQuery, QStringLiteral("INSERT INTO ") + kSourcesTable
                                 + QStringLiteral(" (loginName, uniqureId, sourceId) VALUES(?,?,?)"));
        sourceQuery.addBindValue(CurrentUser::getAccount());
        sourceQuery.addBindValue(data.getUniqureId());
        sourceQuery.addBindValue(source);
        exec(sourceQuery);
    }
    // The counter goes up by one: counting the account's rows after every insert would make adding a
    // recording slower the more there are. A missing counter row is seeded from the rows.
    QSqlQuery counter(connection());
    prepare(counter, QStringLiteral("UPDATE ") + kCountTable + QStringLiteral(" SET count = count + 1 WHERE account = ?"));
    counter.addBindValue(CurrentUser::getAccount());
    // numRowsAffected of 0 means the account has no counter row yet, so it is seeded by a count
    // that already includes the new row. A failed increment leaves the counter for the next count
    // to set.
    if (exec(counter) && counter.numRowsAffected() == 0)
        syncCounter(countAccountRows());
    return true;
}

QList<EcgData> UsersInfoDB::getExtractDataList(int offset, int count)
{
    QList<EcgData> list;
    // Example: offset 20 and count 10 return the account's 21st to 30th newest rows, and a
    // negative offset is read as 0.
    if (count <= 0)
        return list;
    QSqlQuery query(connection());
    // Forward-only lets the driver drop each row once it has been read.
    query.setForwardOnly(true);
    prepare(query, QStringLiteral("SELECT ") + kExtractColumns + QStringLiteral(" FROM ") + kExtractTable
                  + QStringLiteral(" WHERE loginName = ? ORDER BY id DESC LIMIT ? OFFSET ?"));
    query.addBindValue(CurrentUser::getAccount());
    query.addBindValue(count);
    query.addBindValue(qMax(offset, 0));
    if (!exec(query))
        return list;
    while (query.next())
        list << readRecord(query);
    return list;
}

EcgData UsersInfoDB::getExtractData(const QString &uniqureId)
{
    QSqlQuery query(connection());
    // With several rows for one id, the newest (highest id) is taken. A missing row or a failed
    // query gives a default EcgData.
    prepare(query, QStringLiteral("SELECT ") + kExtractColumns + QStringLiteral(" FROM ") + kExtractTable
                  + QStringLiteral(" WHERE uniqureId = ? AND loginName = ? ORDER BY id DESC LIMIT 1"));
    query.addBindValue(uniqureId);
    query.addBindValue(CurrentUser::getAccount());
    if (!exec(query) || !query.next())
        return EcgData();
    EcgData data = readRecord(query);
    // A row left extracting by an interrupted fetch is a failed extraction. While a fetch runs, its
    // row is live: the page keeps its progress in memory and writes it only at the end.
    const AppState *state = CommonFun::getAppState();
    const bool fetchRunning = state && state->isExtracting();
    // The status changes in the returned copy only; the stored row keeps its state.
    if (data.getStatus() == kStatusExtracting && data.getProgress() < 100 && !fetchRunning)
        data.setStatus(kStatusExtractFailed);
    return data;
}

bool UsersInfoDB::updateExtractData(EcgData data, EverSuccessWrite everSuccess)
{
    // Placeholders and the binds below run in the same order. The isEverSuccess part is literal
    // text, so it shifts no bind. deviceNo, extractTime and uniqureIdList are never changed here.
    QString statement = QStringLiteral("UPDATE ") + kExtractTable
                        + QStringLiteral(" SET status = ?, patientName = ?, patientId = ?, ecgFilePath = ?, "
                                         "nnFilePath = ?, nnZipPath = ?, collectETime = ?, analyzeETime = ?, "
                                         "collectSTime = ?, analyzeSTime = ?, frequency = ?, isCombined = ?, "
                                         "progress = ?, totalSize = ?");
    // An upload that once succeeded stays recorded as such, unless the caller writes the mark.
    if (everSuccess == WriteEverSuccess)
        statement += data.isEverSuccess() ? QStringLiteral(", isEverSuccess = 1") : QStringLiteral(", isEverSuccess = 0");
    else if (data.isEverSuccess())
        statement += QStringLiteral(", isEverSuccess = 1");
    // Two accounts that fetch the same recording on one computer have rows with the same id:
    // only the signed-in account's row is changed.
    statement += QStringLiteral(", hardDataDq = ?, binFilePath = ? WHERE uniqureId = ? AND loginName = ?");

    QSqlQuery query(connection());
    prepare(query, statement);
    query.addBindValue(data.getStatus());
    query.addBindValue(data.getPatientName());
    query.addBindValue(data.getPatientId());
    query.addBindValue(data.getEcgFilePath());
    query.addBindValue(data.getNnFilePath());
    query.addBindValue(data.getNnZipPath());
    query.addBindValue(data.getCollectETime());
    query.addBindValue(data.getAnalyzeETime());
    query.addBindValue(data.getCollectSTime());
    query.addBindValue(data.getAnalyzeSTime());
    query.addBindValue(data.getFrequency());
    query.addBindValue(data.isCombined() ? 1 : 0);
    query.addBindValue(data.getProgress());
    query.addBindValue(data.getTotalSize());
    query.addBindValue(data.getHardDataDq());
    query.addBindValue(data.getBinFilePath());
    query.addBindValue(data.getUniqureId());
    query.addBindValue(CurrentUser::getAccount());
    // An id with no row for the account changes nothing, and the call still returns true.
    return exec(query);
}

bool UsersInfoDB::deleteExtractData(const QString &uniqureId)
{
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("DELETE FROM ") + kExtractTable + QStringLiteral(" WHERE uniqureId = ? and loginName = ?"));
    query.addBindValue(uniqureId);
    query.addBindValue(CurrentUser::getAccount());
    if (!exec(query))
        return false;
    // A merged recording's source rows go with it, and a failure of that delete is ignored.
    QSqlQuery sources(connection());
    prepare(sources, QStringLiteral("DELETE FROM ") + kSourcesTable + QStringLiteral(" WHERE uniqureId = ? and loginName = ?"));
    sources.addBindValue(uniqureId);
    sources.addBindValue(CurrentUser::getAccount());
    exec(sources);
    // The counter is set from a fresh count instead of being decremented, so it is exact after
    // every delete.
    const qint64 size = countAccountRows();
    qDebug() << "size=" << size;
    syncCounter(size);
    return true;
}

QStringList UsersInfoDB::getCombinedSources(const QString &uniqureId)
{
    QStringList sources;
    QSqlQuery query(connection());
    // rowid order follows the order addExtractData inserted the sources, as long as rowids keep
    // growing.
    prepare(query, QStringLiteral("SELECT sourceId FROM ") + kSourcesTable
                  + QStringLiteral(" WHERE uniqureId = ? AND loginName = ? ORDER BY rowid"));
    query.addBindValue(uniqureId);
    query.addBindValue(CurrentUser::getAccount());
    if (!exec(query))
        return sources;
    while (query.next())
        sources << query.value(0).toString();
    return sources;
}

qint64 UsersInfoDB::getExtractDataSize()
{
    const qint64 size = countAccountRows();
    // Adding a recording only adds one to the stored counter: set it right here, where the rows are
    // counted anyway (an earlier version may have left it off).
    syncCounter(size);
    // A failed count is reported as 0, not -1.
    return size < 0 ? 0 : size;
}

QStringList UsersInfoDB::interruptedExtractions()
{
    QStringList ids;
    QSqlQuery query(connection());
    // Reads only status 6 rows. getAllExtractData rewrites those to 8, so after it runs this finds
    // none for the account.
    prepare(query, QStringLiteral("SELECT uniqureId FROM ") + kExtractTable
                  + QStringLiteral(" WHERE loginName = ? AND status = 6"));
    query.addBindValue(CurrentUser::getAccount());
    if (!exec(query))
        return ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

bool UsersInfoDB::recordingPaths(QSet<QString> *paths)
{
    // Reads every account's rows, not only CurrentUser's. Non-empty paths are added to the
    // caller's set without clearing it, so paths must point to a set. Returns false only when the
    // query fails, leaving the set unchanged.
    QSqlQuery query(connection());
    prepare(query, QStringLiteral("SELECT binFilePath, ecgFilePath, nnFilePath, nnZipPath FROM ") + kExtractTable);
    if (!exec(query))
        return false;
    while (query.next()) {
        for (int i = 0; i < 4; ++i) {
            const QString path = query.value(i).toString();
            if (!path.isEmpty())
                paths->insert(path);
        }
    }
    return true;
}

bool UsersInfoDB::getAllExtractData()
{
    const QString account = CurrentUser::getAccount();
    struct Repair {
        QString condition;
        QString newStatus;
    };
    // Order matters: the status 3 rule with a patient runs before the plain one, or every status 3
    // row would become 7 and none 9. No new status is matched by a later rule, so each row moves
    // at most once.
    const QList<Repair> repairs = {
        {QStringLiteral("status = 6"), QStringLiteral("8")},
        {QStringLiteral("status = 10"), QStringLiteral("11")},
        // A merge's sources were ready to upload with a patient, or extracted without one.
        {QStringLiteral("status = 3 AND patientId IS NOT NULL AND patientId <> ''"), QStringLiteral("9")},
        {QStringLiteral("status = 3"), QStringLiteral("7")},
    };
    for (const Repair &repair : repairs) {
        QSqlQuery query(connection());
        // Conditions and new statuses are fixed text from the list above; only the account is
        // bound.
        prepare(query, QStringLiteral("UPDATE ") + kExtractTable + QStringLiteral(" SET status = ") + repair.newStatus
                      + QStringLiteral(" WHERE loginName = ? AND ") + repair.condition);
        query.addBindValue(account);
        exec(query);
    }
    // Statement failures are ignored, so the result is always true.
    return true;
}

bool UsersInfoDB::insertData(qint64 count)
{
    QSqlQuery query(connection());
    // Account is the primary key, so a second insert for the same account fails. syncCounter
    // inserts only when it found no row.
    prepare(query, QStringLiteral("INSERT INTO ") + kCountTable + QStringLiteral(" (account, count) VALUES(?,?)"));
    query.addBindValue(CurrentUser::getAccount());
    query.addBindValue(count);
    const bool result = exec(query);
    qDebug() << "bResult===" << result;
    return result;
}

bool UsersInfoDB::updateData(int count)
{
    qDebug() << "size--------------------" << count;
    QSqlQuery query(connection());
    // Only the signed-in account's row changes. With no row nothing happens, and the result is
    // still true.
    prepare(query, QStringLiteral("UPDATE ") + kCountTable + QStringLiteral(" SET count = ? WHERE account = ?"));
    query.addBindValue(count);
    query.addBindValue(CurrentUser::getAccount());
    const bool result = exec(query);
    qDebug() << "update bResult===" << result;
    return result;
}

bool UsersInfoDB::addFieldExtractTable(const QString &column, int width)
{
    // A column name cannot be bound: accept plain identifiers only.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    bool result = false;
    // Any other name, or a width of 0 or less, runs nothing and returns false. Example:
    // ("binFilePath", 200) runs ALTER TABLE UsersExtractData ADD binFilePath VARCHAR(200).
    if (identifier.match(column).hasMatch() && width > 0) {
        result = execText(QStringLiteral("ALTER TABLE ") + kExtractTable + QStringLiteral(" ADD ") + column
                          + QStringLiteral(" VARCHAR(%1)").arg(width));
    }
    qDebug().noquote() << QStringLiteral("add field: ") + column + QStringLiteral(" to table: ") + kExtractTable
                              + QStringLiteral(", result: ") + (result ? QStringLiteral("true") : QStringLiteral("false"));
    return result;
}

bool UsersInfoDB::syncToDisk()
{
    // A write-ahead log is copied into the file and synced; the file and its folder entry are then
    // forced to the disk in any journal mode.
    const QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    // The checkpoint runs in any journal mode; without a write-ahead log it has nothing to copy.
    if (!execText(QStringLiteral("PRAGMA wal_checkpoint(FULL)")))
        return false;
    const QString file = db.databaseName();
    // Both syncs must succeed for true: first the file, then the folder that holds it.
    return Platform::syncFile(file) && Platform::syncFolder(QFileInfo(file).absolutePath());
}
