/*
 * Keeps bookkeeping per recorder port in maps keyed by port name: the number of running commands,
 * why a size query was sent, pending erases, and each fetch's ids, worker report, store failures
 * and bytes read. A fetch begins with fetchStarted, collects ids through furtherRecording and
 * workerResult, stops with stop, and is removed only by forget. Calls for a port without a fetch
 * change nothing. mayErase combines all of this into the single erase decision.
 */
#include "DataManagerModule/ExtractionTracker.h"

#include <limits>

void ExtractionTracker::commandEnded(const QString &port)
{
    // operator[] inserts a zero for an unknown port, so an unmatched end goes to -1 and is removed
    // at once. A port leaves the map as soon as its count reaches zero.
    if (--m_busy[port] <= 0)
        m_busy.remove(port);
}

void ExtractionTracker::setSizePurpose(const QString &port, SizePurpose purpose, bool showDialog)
{
    m_purpose[port] = purpose;
    m_showDialog[port] = showDialog;
}

ExtractionTracker::SizePurpose ExtractionTracker::sizePurpose(const QString &port) const
{
    return m_purpose.value(port, SizePurpose::Extract);
}

void ExtractionTracker::fetchStarted(const QString &port, const QString &firstId)
{
    Fetch f;
    f.firstId = firstId;
    m_fetches[port] = f;
}

void ExtractionTracker::furtherRecording(const QString &port, const QString &id)
{
    auto it = m_fetches.find(port);
    // Ids are kept unique and the first id is never added again, so idsOf lists each recording
    // once.
    if (it != m_fetches.end() && !it->furtherIds.contains(id) && id != it->firstId)
        it->furtherIds << id;
}

void ExtractionTracker::recordStored(const QString &port, bool ok)
{
    auto it = m_fetches.find(port);
    if (it != m_fetches.end() && !ok)
        it->storeFailed = true;
}

void ExtractionTracker::bytesRead(const QString &port, qint64 bytes)
{
    auto it = m_fetches.find(port);
    // The count only grows, and only while the fetch runs, so a late or smaller report cannot
    // lower the progress.
    if (it != m_fetches.end() && it->running && bytes > it->bytesRead)
        it->bytesRead = bytes;
}

bool ExtractionTracker::anyWaiting() const
{
    for (auto it = m_busy.constBegin(); it != m_busy.constEnd(); ++it) {
        if (it.value() <= 0)
            continue;
        // A fetch that receives bytes shows its own progress.
        const auto f = m_fetches.constFind(it.key());
        // A busy port counts as waiting when it has no fetch, when its fetch has stopped, or when
        // no bytes have arrived yet.
        if (f == m_fetches.constEnd() || !f->running || f->bytesRead <= 0)
            return true;
    }
    return false;
}

void ExtractionTracker::workerResult(const QString &port, const QStringList &completeIds, const QStringList &failedIds)
{
    auto it = m_fetches.find(port);
    if (it == m_fetches.end())
        return;
    it->workerReported = true;
    it->completeIds = completeIds;
    it->failedIds = failedIds;
    // Reported ids never announced before join the fetch, so mayErase also requires them to be
    // complete.
    for (const QString &id : completeIds + failedIds)
        furtherRecording(port, id);
}

QStringList ExtractionTracker::idsOf(const QString &port) const
{
    const auto it = m_fetches.constFind(port);
    if (it == m_fetches.constEnd())
        return QStringList();
    return QStringList{it->firstId} + it->furtherIds;
}

bool ExtractionTracker::mayErase(const QString &port) const
{
    const auto it = m_fetches.constFind(port);
    // Erasing is refused for a stopped fetch, a missing report, an empty complete list, any failed
    // id or any store failure. Beyond that, every known id must be among the complete ones.
    if (it == m_fetches.constEnd() || !it->running || !it->workerReported || it->storeFailed
        || !it->failedIds.isEmpty() || it->completeIds.isEmpty())
        return false;
    for (const QString &id : idsOf(port)) {
        if (!it->completeIds.contains(id))
            return false;
    }
    return true;
}

void ExtractionTracker::stop(const QString &port)
{
    auto it = m_fetches.find(port);
    if (it != m_fetches.end())
        it->running = false;
}

bool ExtractionTracker::isRunning(const QString &port) const
{
    const auto it = m_fetches.constFind(port);
    return it != m_fetches.constEnd() && it->running;
}

bool ExtractionTracker::anyRunning() const
{
    for (const Fetch &f : m_fetches) {
        if (f.running)
            return true;
    }
    return false;
}

QStringList ExtractionTracker::runningPorts() const
{
    QStringList ports;
    for (auto it = m_fetches.constBegin(); it != m_fetches.constEnd(); ++it) {
        if (it->running)
            ports << it.key();
    }
    return ports;
}

int ExtractionTracker::fetchProgress(qint64 read, qint64 total)
{
    // A negative read counts as 0, and a total of 0 or less counts as one byte. For example, 3 GB
    // read of 2 GB gives 150, 500 bytes read with no total gives 50000, and results past the int
    // range are clamped.
    const double percent = double(read < 0 ? 0 : read) * 100.0 / double(total > 0 ? total : 1);
    return percent >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(percent);
}
