/*
 * Tracks which Work each recording id is in, so each recording has at most one task at a time.
 * begin refuses an empty id, None and any id already held. end releases a hold only when the held
 * work matches.
 */
#include "DataManagerModule/RecordingsInWork.h"

bool RecordingsInWork::begin(const QString &uniqureId, Work work)
{
    if (uniqureId.isEmpty() || work == None || m_work.contains(uniqureId))
        return false;
    m_work.insert(uniqureId, work);
    return true;
}

void RecordingsInWork::end(const QString &uniqureId, Work work)
{
    auto it = m_work.find(uniqureId);
    // Because the work must match, a task whose begin failed cannot release another task's hold by
    // calling end.
    if (it != m_work.end() && it.value() == work)
        m_work.erase(it);
}

bool RecordingsInWork::any(Work work) const
{
    for (auto it = m_work.cbegin(); it != m_work.cend(); ++it) {
        if (it.value() == work)
            return true;
    }
    return false;
}

QStringList RecordingsInWork::ids(Work work) const
{
    QStringList out;
    for (auto it = m_work.cbegin(); it != m_work.cend(); ++it) {
        if (it.value() == work)
            out.append(it.key());
    }
    // QHash order is arbitrary, so the ids are sorted to give a stable result.
    out.sort();
    return out;
}
