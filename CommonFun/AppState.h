#ifndef APPSTATE_H
#define APPSTATE_H

#include <QList>
#include <QString>

#include <atomic>

class QTranslator;
class QSqlDatabase;

// The application state: created once by the start-up code and published through
// CommonFun::setAppState. It owns none of the objects it points to.
// Everything but the extract-enabled flag is used from the GUI thread only; that flag is cleared
// by the GUI thread and read by the recorder thread on every pass of its read loop.
class AppState
{
public:
    AppState();
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    QList<QTranslator *> getTranslators() const;
    void setTranslators(const QList<QTranslator *> &translators);

    QSqlDatabase *getDatabase() const;
    void setDatabase(QSqlDatabase *database);

    bool isUploading() const;
    void setUploading(bool uploading);

    bool isDownloading() const;
    void setDownloading(bool downloading);

    bool isExtracting() const;
    void setExtracting(bool extracting);

    // A merge of recordings runs: the close warning waits for it like for the other tasks.
    bool isMerging() const;
    void setMerging(bool merging);

    bool isExtractEnabled() const;
    void setExtractEnabled(bool enabled);

    // "zh", "tw" or "en".
    QString getLanguageCode() const;
    void setLanguageCode(const QString &code);

    QString getLogFilePath() const;
    void setLogFilePath(const QString &path);

private:
    QList<QTranslator *> translators;
    QSqlDatabase *database = nullptr;
    bool uploading = false;
    bool downloading = false;
    bool extracting = false;
    bool merging = false;
    std::atomic<bool> extractEnabled{true};
    QString languageCode = QStringLiteral("zh");
    QString logFilePath;
};

#endif // APPSTATE_H
