#ifndef RECORDINGFILEWRITER_H
#define RECORDINGFILEWRITER_H

#include <QByteArray>
#include <QFile>
#include <QString>

// The two files of one recording being fetched: the .bin (64-byte header, then the samples) and the
// .bp side lines. Files are always created new: a name already taken (the same recording fetched a
// second time) gets "_2", "_3", ... so nothing is ever appended to an existing recording. Every open,
// write, flush, close and rename is checked; after a failure the recording is not complete.
class RecordingFileWriter
{
public:
    RecordingFileWriter() = default;
    RecordingFileWriter(const RecordingFileWriter &) = delete;
    RecordingFileWriter &operator=(const RecordingFileWriter &) = delete;
    ~RecordingFileWriter();

    // Creates folder/base.bin (with the header) and folder/base.bp, or the first free "_N" names.
    bool open(const QString &folder, const QString &base, const QByteArray &binHeader);
    bool append(const QByteArray &samples, const QByteArray &sideLines);
    // Pushes buffered bytes to the files (done after each piece of the stream).
    bool flush();
    // Closes and checks both files. With an empty endDate the end is the start plus the samples'
    // duration (sample bytes / width / rate, in whole seconds), and both files take that name. Then
    // both files and their folder entries are forced to the disk; a failed sync fails the recording.
    bool finish(const QString &startDate, QString *endDate, int rate, int width);
    // Closes without checks (the fetch was given up).
    void abandon();

    bool isOpen() const { return m_bin.isOpen(); }
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString binPath() const { return m_binPath; }
    QString bpPath() const { return m_bpPath; }
    qint64 sampleBytes() const { return m_sampleBytes; }

    // The end of a recording whose end copy was unreadable: start plus the whole seconds the samples
    // last; empty when the start is not a date or the rate is unknown.
    static QString endFromSamples(const QString &startDate, qint64 sampleBytes, int rate, int width);
    // folder/base, or folder/base_N with the smallest N >= 2 for which neither file exists.
    static QString freeBase(const QString &folder, const QString &base);

private:
    bool fail(const QString &what);

    QFile m_bin;
    QFile m_bp;
    QString m_binPath;
    QString m_bpPath;
    qint64 m_sampleBytes = 0;
    qint64 m_bpBytes = 0;
    QString m_error;
};

#endif // RECORDINGFILEWRITER_H
