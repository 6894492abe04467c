#ifndef EXTRACTIONTRACKER_H
#define EXTRACTIONTRACKER_H

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What the recording page knows about the commands running on each recorder and about each fetch,
// without widgets. It decides the one rule that matters here: a recorder is erased only when every
// recording of its fetch is complete on disk (the worker's final report says so) and stored in the
// database. Every recording of a fetch, first and further, is known here until the fetch ends, also
// when the page has reloaded its list meanwhile.
class ExtractionTracker
{
public:
    // Why a size query was sent: to extract, or to warn before an initialise.
    enum class SizePurpose { Extract, Initialise };

    struct Fetch
    {
        QString firstId;
        QStringList furtherIds;
        bool running = true;            // until its final report, an error, an unplug or a forced close
        bool workerReported = false;    // the worker's list of complete recordings arrived
        QStringList completeIds;
        QStringList failedIds;
        bool storeFailed = false;       // a database row of the fetch could not be written
        qint64 bytesRead = 0;           // stream bytes the worker reported so far
    };

    // The erase of a recorder and the setting of its clock, from the moment the service's time is
    // asked until the clock's reply.
    struct Erase
    {
        bool afterFetch = false;        // after a whole fetch (no dialog asked for) or by Initialise
        bool showSuccess = false;       // the user is told of success (the last of the ticked recorders)
        bool haveTime = false;          // a usable time came from the service
        qint64 offsetMs = 0;            // the service's time minus the computer's when it came
    };

    // ---- Commands per port ----
    // A port with a command running refuses a new extract or initialise.
    bool isBusy(const QString &port) const { return m_busy.value(port) > 0; }
    void commandStarted(const QString &port) { ++m_busy[port]; }
    void commandEnded(const QString &port);

    void setSizePurpose(const QString &port, SizePurpose purpose, bool showDialog = false);
    SizePurpose sizePurpose(const QString &port) const;
    bool showDialogAfterInit(const QString &port) const { return m_showDialog.value(port); }

    // Something on a port is waited for without any sign of progress: a command's reply, the
    // service's time, or the first bytes of a fetch. Shown as the busy sign.
    bool anyWaiting() const;

    // ---- Erase and clock ----
    void eraseStarted(const QString &port, const Erase &erase) { m_erases[port] = erase; }
    bool hasErase(const QString &port) const { return m_erases.contains(port); }
    Erase erase(const QString &port) const { return m_erases.value(port); }
    void eraseEnded(const QString &port) { m_erases.remove(port); }

    // ---- Fetches ----
    void fetchStarted(const QString &port, const QString &firstId);
    void furtherRecording(const QString &port, const QString &id);
    void recordStored(const QString &port, bool ok);
    void bytesRead(const QString &port, qint64 bytes);
    void workerResult(const QString &port, const QStringList &completeIds, const QStringList &failedIds);
    bool hasFetch(const QString &port) const { return m_fetches.contains(port); }
    Fetch fetch(const QString &port) const { return m_fetches.value(port); }
    // Ids of every recording of the port's fetch, the first one first.
    QStringList idsOf(const QString &port) const;
    // Every recording of the fetch is complete on disk and stored.
    bool mayErase(const QString &port) const;
    // The fetch stopped running (final report, error, unplug or forced close); its ids stay known
    // until forget(), so a late report of the same fetch still finds them.
    void stop(const QString &port);
    void forget(const QString &port) { m_fetches.remove(port); }
    bool isRunning(const QString &port) const;
    bool anyRunning() const;
    QStringList runningPorts() const;

    // After a failed fetch: whether the free space of the data volume (megabytes, -1 when it cannot
    // be read) calls for the out-of-disk notice. Space that cannot be read is not a full disk.
    static bool diskTooFull(qint64 freeMb) { return freeMb >= 0 && freeMb < 200; }
    // Before a fetch: whether the free bytes of the data volume (-1 when they cannot be read) hold
    // the size the recorder announced. Space that cannot be read does not stop the copy.
    static bool roomForCopy(qint64 freeBytes, qint64 announced) { return freeBytes < 0 || freeBytes >= announced; }
    // The progress of a fetch in percent: bytes read of the bytes announced, both 64-bit (a recorder
    // may hold more than 2 GB). More bytes than announced give more than 100; no announced size
    // counts as one byte.
    static int fetchProgress(qint64 read, qint64 total);

private:
    QMap<QString, int> m_busy;
    QMap<QString, SizePurpose> m_purpose;
    QMap<QString, bool> m_showDialog;
    QMap<QString, Fetch> m_fetches;
    QMap<QString, Erase> m_erases;
};

#endif // EXTRACTIONTRACKER_H
