#ifndef RECORDINGSINWORK_H
#define RECORDINGSINWORK_H

#include <QHash>
#include <QString>
#include <QStringList>

// Which recordings some task is working on right now, so that two tasks never touch one
// recording's files at once: an upload makes and sends the NN-interval file, the ECG viewer makes
// or rewrites it, a merge reads the sources and writes the merged files. A task asks with begin()
// before it starts and calls end() when it has finished, whatever the outcome.
class RecordingsInWork
{
public:
    enum Work { None = 0, Upload, Generation, Edit, Merge };

    // False (and nothing changes) when the recording is already in work.
    bool begin(const QString &uniqureId, Work work);
    // Ends `work` on the recording; nothing when the recording is in other work or none.
    void end(const QString &uniqureId, Work work);

    Work workOf(const QString &uniqureId) const { return m_work.value(uniqureId, None); }
    bool isBusy(const QString &uniqureId) const { return m_work.contains(uniqureId); }
    // Whether any recording is in `work` (the busy flags of the application follow this).
    bool any(Work work) const;
    QStringList ids(Work work) const;

private:
    QHash<QString, Work> m_work;
};

#endif // RECORDINGSINWORK_H
