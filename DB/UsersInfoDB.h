#ifndef USERSINFODB_H
#define USERSINFODB_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "CommonFun/CurrentUser.h"
#include "DB/EcgData.h"

// The client's local state in one SQLite file (Documents/Velmora/VelmoraUsersInfo.db): the accounts
// that signed in on this computer with their tokens and choices, the recordings extracted, merged or
// added by hand (one row per EcgData), and a per-account recording counter kept for older versions of
// the program that read the same file.
//
// Static functions only; GUI thread only. Every statement binds its values, so names, identifiers and
// paths with quotes are stored and found exactly. The folder and the file are readable by their user
// only: the file holds tokens.
class UsersInfoDB
{
public:
    UsersInfoDB() = delete;

    // Opens (closing first) the database and brings its tables up to date; true when the file is open
    // and every table and column exists. Rows of an earlier version's file are kept.
    static bool initDataBase();
    static void closeDataBase();

    // Saved accounts, the latest sign-in first.
    static QStringList getAccounts();
    // Loads the account's row into the login state (unchanged when there is no row) and returns it.
    static CurrentUser getUserInfo(const QString &account);
    // Stores the login state's account, tokens, choices and sign-in time (insert or update). The
    // refresh token signs in without a password: it is kept on disk only when the sign-in is
    // remembered (remember-password or auto-login), otherwise the row holds an empty one.
    static bool saveUserInfo();
    // After a token renewal: writes the login state's access token, and its refresh token when the
    // row remembers the sign-in, into the signed-in account's saved row. A server that hands out a
    // new refresh token with every renewal has spent the stored one, and the remembered sign-in of
    // the next start would fail. Nothing happens for an account without a row.
    static bool saveRenewedTokens();
    // True without a statement for an empty account.
    static bool deleteUser(const QString &account);

    // Adds a row for the signed-in account; a merged recording's combinedSourceList is kept beside it.
    static bool addExtractData(EcgData data);
    // The signed-in account's recordings, newest first: skips `offset` rows, returns at most `count`.
    // A caller paging by page number passes offset = pageIndex * pageSize.
    static QList<EcgData> getExtractDataList(int offset, int count);
    // The signed-in account's recording of that id (its newest row), a default record when none.
    // A row left extracting (state 6, progress below 100) reads back as extraction failed (8), unless
    // an extraction is running (the application state's extracting flag): then it is read as stored.
    static EcgData getExtractData(const QString &uniqureId);
    // Rewrites the signed-in account's row of that id: state, patient, paths, times, frequency,
    // merge flag, progress, size, data-quality figure and bin path. An upload success once stored
    // is kept (a record built afresh, as at extraction end, does not know it) unless `everSuccess`
    // is WriteEverSuccess: then the record's own mark is written, set or cleared (a recording whose
    // NN-interval file was replaced is no longer counted as uploaded).
    // deviceNo, extractTime, loginName and uniqureIdList keep their stored values.
    enum EverSuccessWrite { KeepStoredSuccess, WriteEverSuccess };
    static bool updateExtractData(EcgData data, EverSuccessWrite everSuccess = KeepStoredSuccess);
    // Deletes the signed-in account's row of that id (and the list of recordings it was merged from).
    static bool deleteExtractData(const QString &uniqureId);
    // The ids of the recordings a merged recording of the signed-in account was made from, as
    // addExtractData stored them from its combinedSourceList; empty for any other recording.
    static QStringList getCombinedSources(const QString &uniqureId);
    // Number of the signed-in account's recordings (0 when the count fails).
    static qint64 getExtractDataSize();
    // Start-up repair of work the last run left unfinished, over all of the signed-in account's rows:
    // extracting (6) becomes extraction failed (8), uploading (10) upload failed (11), and a row left
    // being merged (3) returns to ready to upload (9) when it has a patient, else extracted (7).
    static bool getAllExtractData();
    // Ids of the signed-in account's rows left extracting (6) by the last run, for the repair above.
    static QStringList interruptedExtractions();
    // Every file path any stored row names (all accounts: the recordings folder is shared); false
    // when the rows cannot be read.
    static bool recordingPaths(QSet<QString> *paths);

    // Counter rows of the signed-in account.
    static bool insertData(qint64 count);
    static bool updateData(int count);

    // Forces every committed row to the disk (past the system's cache); false when it cannot.
    static bool syncToDisk();

    // Adds a VARCHAR(width) column to the recordings table (used to upgrade older files).
    static bool addFieldExtractTable(const QString &column, int width);
};

#endif // USERSINFODB_H
