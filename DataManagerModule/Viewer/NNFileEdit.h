#ifndef NNFILEEDIT_H
#define NNFILEEDIT_H

#include <QByteArray>
#include <QString>
#include <QVector>

// Reading the beats of an NN-interval file for the viewer and rewriting the file after an edit.
// Lines are "time interval value" (seconds from the recording's start, seconds from the previous
// beat, the sample value), written "%.4f %.4f %d".
namespace NNFileEdit {

enum EditType { Modify = 0, Insert = 1, Delete = 2 };
enum class Result { Failed, Unchanged, Changed };

struct Beat
{
    double seconds = 0.0;  // from the recording's start
    double value = 0.0;
    int line = -1;         // the file line the beat comes from
};

enum class ReadResult { Read, Unreadable, Damaged };

// The beats of the file in time order (equal times keep their file order), each with its line.
// Lines that do not hold three fields are left out. A file of one line or none gives no beats
// (a single beat has no interval to show). A beat time that is not a number from 0 to
// `lengthSeconds` (the recording's length; a tenth of a second more for the rounding of the times)
// cannot come from the recording: the whole file is refused as damaged and no beat is given.
ReadResult readBeats(const QString &path, double lengthSeconds, QVector<Beat> &beats);

// One line as the generator writes it; the time is a single-precision value like the generator's.
QByteArray formatLine(double seconds, double interval, int value);

// The file content after one edit of line `line`: Modify replaces it, Insert puts the new line
// before it (line = number of lines appends), Delete removes it. The interval of the edited or
// inserted line and of the line after it are recomputed from their neighbours in the file (the
// first line has 0.0000); every other line keeps its bytes. `ok` is false for a line out of range.
QByteArray applyEdit(const QByteArray &content, int line, double seconds, int value, int type, bool *ok);

// Applies the edit to the file at `path`. The new content replaces the file in one step (written
// beside it, then renamed over it), so a failed write leaves the old file whole. Unchanged when
// the edit gives the same bytes (nothing is written).
Result updateNNFile(const QString &path, int line, double seconds, int value, int type,
                    QString *error = nullptr);

} // namespace NNFileEdit

#endif // NNFILEEDIT_H
