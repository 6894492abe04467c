#ifndef RECORDINGFILES_H
#define RECORDINGFILES_H

#include "DB/EcgData.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The files of a stored recording on the disk, without widgets: which files belong to a row, their
// removal when the row is deleted, and what a cut-off copy really holds.
namespace RecordingFiles {

// The files a row names or leaves beside its recording: the .bin and its .bp, the merged .s1, the
// NN-interval file and its zip, and an upload's .qrs and .zip. Empty paths are left out.
QStringList filesOf(const EcgData &ecg);

// Removes the row's files that lie inside `dataFolder` (the program's recordings folder) and that no
// path of `inUse` (the files other rows name, with the files beside them) refers to; a file the user
// added from elsewhere stays.
// Returns the files that exist and could not be removed.
QStringList removeFiles(const EcgData &ecg, const QString &dataFolder, const QSet<QString> &inUse);

// Whole seconds of samples in a .bin file, read from its 64-byte header (rate and width code in
// byte 9) and its size; -1 when the file is missing, shorter than its header or of an unknown code.
qint64 copiedSeconds(const QString &binPath);

// A copy that failed: its collection and analysis ends and its length are cut to what its .bin
// holds, never past the ends the recorder announced. A record whose .bin cannot be read ends at its
// start (length 0): nothing shows that anything was copied.
EcgData withCopiedSpan(EcgData ecg);

} // namespace RecordingFiles

#endif // RECORDINGFILES_H
