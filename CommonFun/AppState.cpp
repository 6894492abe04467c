/*
 * Plain accessors for the shared application state: each getter returns the stored field and each
 * setter replaces it, with no checks, signals or locking.
 */
#include "CommonFun/AppState.h"

AppState::AppState() = default;

// Returns a copy of the list of pointers; the translators it names are shared, not copied.
QList<QTranslator *> AppState::getTranslators() const { return translators; }
void AppState::setTranslators(const QList<QTranslator *> &value) { translators = value; }

QSqlDatabase *AppState::getDatabase() const { return database; }
void AppState::setDatabase(QSqlDatabase *value) { database = value; }

bool AppState::isMerging() const { return merging; }
void AppState::setMerging(bool value) { merging = value; }
bool AppState::isUploading() const { return uploading; }
void AppState::setUploading(bool value) { uploading = value; }

bool AppState::isDownloading() const { return downloading; }
void AppState::setDownloading(bool value) { downloading = value; }

bool AppState::isExtracting() const { return extracting; }
void AppState::setExtracting(bool value) { extracting = value; }

// The atomic load and store make this the only flag that can be read and written from different
// threads without a data race; every other field is a plain member.
bool AppState::isExtractEnabled() const { return extractEnabled.load(); }
void AppState::setExtractEnabled(bool value) { extractEnabled.store(value); }

QString AppState::getLanguageCode() const { return languageCode; }
void AppState::setLanguageCode(const QString &value) { languageCode = value; }

QString AppState::getLogFilePath() const { return logFilePath; }
void AppState::setLogFilePath(const QString &value) { logFilePath = value; }
