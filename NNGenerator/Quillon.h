#ifndef QUILLON_H
#define QUILLON_H

#include "quillon_global.h"
#include "PointData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class NNControler;

// Turns a raw recording (.bin) into an NN-interval file (.nn) beside it, on a worker
// thread of its own per generation. Each start is answered by exactly one signal_finished,
// delivered in the thread that owns this object.
class QUILLON_EXPORT Quillon : public QObject
{
    Q_OBJECT
public:
    // Result codes carried by signal_finished.
    enum ResultCode {
        ResultDone = 1,               // complete NN-interval file written; coverage valid
        ResultEmptyPath = -1,         // no recording path given
        ResultNoSuchFile = -2,        // nothing (or no regular file) at the path
        ResultBadDataType = -3,       // detection mode other than 1 and 2
        ResultCannotOpen = -4,        // recording cannot be opened for reading
        ResultTooShort = -5,          // recording shorter than its 64-byte header
        ResultCannotMakeOutput = -6,  // no "." in the name, output would be the input itself,
                                      // something that is not a file in the way, or not writable
        ResultCannotReopen = -7,      // recording cannot be opened again to read its samples
        ResultUnknownRateCode = -8,   // header byte 9 names no known rate and sample width
        ResultReadFailed = -9,        // the samples could not be read to the end (cut or I/O error)
        ResultWriteFailed = -10       // the NN-interval file could not be written completely
    };
    Q_ENUM(ResultCode)

    Quillon();
    ~Quillon() override;

    // Returns at once. strUniquedId only comes back in signal_finished; strFileName is the
    // recording; nDataType is the detection mode (1 or 2; the client uses 2).
    // The path in signal_finished is the NN-interval file for codes 1, -7, -9 and -10 (only
    // code 1 leaves a new file; an earlier file stays untouched otherwise), empty for the rest.
    void startGenerateNN(QString strUniquedId, QString strFileName, int nDataType);

signals:
    void signal_finished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);

private:
    QList<QPointer<NNControler>> m_controlers;   // every generation not yet finished
};

#endif // QUILLON_H
