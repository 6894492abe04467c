#ifndef HTTPDATAMANAGER_H
#define HTTPDATAMANAGER_H

#include <QObject>
#include <QString>

#include "DB/EcgData.h"

// Sends one recording to the server for analysis. Create one without a parent per upload, connect
// signal_updateUploadState, call uploadEcgFile with a copy of the recording. When the recording
// names no zip archive yet, its NN-interval file and the ".bp" file beside it are zipped first, on
// a thread of its own (uploadEcgFile returns at once). The object answers exactly once, with 12 (uploaded: the server
// answered "status" 200) or 11 (anything else: nothing to zip, a zip that cannot be made, a
// refusal, a reply that cannot be read, a failed or timed-out request), then deletes itself.
class HttpDataManager : public QObject
{
    Q_OBJECT
public:
    explicit HttpDataManager(QObject *parent = nullptr);

    void uploadEcgFile(EcgData ecgData);

    // Why the service refused the upload, in its own words ("msg" of its reply); empty when it
    // accepted it or gave no reason (a failed transfer, a reply that cannot be read). Read it while
    // signal_updateUploadState is delivered.
    QString failureReason() const { return m_failureReason; }

signals:
    void signal_updateUploadState(QString uniqureId, int status);

private:
    // Zips the NN-interval file and its ".bp" file into <folder>/<base>.zip, where base is the
    // NN-interval file's name up to its first "."; returns the archive's path, or an empty text
    // when anything failed (then no archive, not even part of one, is left behind).
    // Touches nothing but the files, so it may run on any thread.
    static QString zipUploadFiles(QString nnFilePath);
    void send(const EcgData &ecgData, const QString &zipPath);
    void finish(const QString &uniqureId, int status);

    QString m_failureReason;
    bool m_done = false;
    bool m_inCall = false;   // inside send: answers wait for the event loop
};

#endif // HTTPDATAMANAGER_H
