#ifndef MERGEPLAN_H
#define MERGEPLAN_H

#include "DB/EcgData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Everything a merge of recordings needs, checked whole before any file or record changes: the
// recordings oldest first, the gaps between them, their files and the names of the merged files.
class MergePlan
{
public:
    enum Check {
        Ok,
        DifferentDevice,     // not all from one recorder
        DifferentPatient,    // two different patient names
        WrongState,          // a recording that is not extracted (7) or ready (9)
        GapTooLong,          // more than an hour between two recordings
        Overlapping,         // recordings that overlap, repeat, or have no valid times
        FileMissing,         // a .bin or .bp file is not there
        DifferentRates,      // different sample rates or widths
        OutputIsInput        // the merged files would be written over one of the recordings
    };

    // One recording of the merge.
    struct Part
    {
        QString uniqureId;
        QString binPath;
        QString bpPath;
        qint64 startMs = 0;
        qint64 endMs = 0;
        qint64 gapSeconds = 0;  // whole seconds to the next recording (0 for the last)
    };

    static constexpr qint64 kMaxGapSeconds = 3600;

    // Checks the selection (in any order) and, when it can be merged, fills the plan.
    Check check(const QList<EcgData> &records);
    // The user's message for a failed check.
    static QString message(Check check);

    const QList<EcgData> &sorted() const { return m_sorted; }
    const QVector<Part> &parts() const { return m_parts; }
    QStringList ids() const;
    int rateCode() const { return m_code; }
    int rate() const { return m_rate; }
    int width() const { return m_width; }
    QString folder() const { return m_folder; }
    QString baseName() const { return m_baseName; }
    QString binPath() const { return m_folder + QLatin1Char('/') + m_baseName + QStringLiteral(".bin"); }
    QString bpPath() const { return m_folder + QLatin1Char('/') + m_baseName + QStringLiteral(".bp"); }
    QString s1Path() const { return m_folder + QLatin1Char('/') + m_baseName + QStringLiteral(".s1"); }

    // The .bp file beside a recording's .bin: the same folder and the name up to its first ".".
    static QString bpPathFor(const QString &binPath);
    // The recording's raw file: its bin-file path, else its ECG-file path with ".s1" made ".bin".
    static QString binPathOf(const EcgData &record);

    // The quality figure of the merged recording: the sources' figures weighted by their durations
    // (each term truncated). A merged recording too short to weigh takes the first source's figure.
    static QString mergedQuality(const QList<EcgData> &sorted);

private:
    QList<EcgData> m_sorted;
    QVector<Part> m_parts;
    int m_code = -1;
    int m_rate = 0;
    int m_width = 0;
    QString m_folder;
    QString m_baseName;
};

#endif // MERGEPLAN_H
