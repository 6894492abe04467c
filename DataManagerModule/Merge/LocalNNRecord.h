#ifndef LOCALNNRECORD_H
#define LOCALNNRECORD_H

#include "DB/EcgData.h"

#include <QString>

// The record of an NN-interval file that lies on disk, entered as if it had been copied from a
// recorder. The texts come from the add dialog's fields as typed.
namespace LocalNNRecord {

struct Fields
{
    QString deviceNo;
    QString nnPath;  // the path field
    QString fetchDate;
    QString frequency;
    QString collectSDate;
    QString patientName;
    QString collectEDate;
    QString patientId;
    QString analysisSDate;
    QString analysisEDate;
};

enum Check { Ok, NoNNFile, NoBpFile };

// The .bp file that must lie beside the NN-interval file: its folder, its name up to the first ".".
QString bpPathFor(const QString &nnPath);

// Checks that both files exist and builds the record. The NN-interval file is the record's own
// NN-interval file, so an upload sends it as it is and never hands it to the generator (which
// would make a new file at that very path).
Check build(const Fields &fields, qint64 nowMs, EcgData *record);
// The user's message for a failed check.
QString message(Check check);

} // namespace LocalNNRecord

#endif // LOCALNNRECORD_H
