/*
 * Works out which files on disk belong to a stored recording row, removes the ones no other row
 * still uses, and trims a failed copy's times to what its .bin really holds. Paths are compared
 * after resolving them to a canonical path, or a cleaned absolute one, so differently written
 * paths to one file match. copiedSeconds reads the .bin header's code for rate and sample width,
 * and withCopiedSpan turns the resulting seconds into end times and a length.
 */
#include "DataManagerModule/RecordingFiles.h"

#include "DataManagerModule/Recorder/RecorderProtocol.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RecordingFiles {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kHeaderSize = 64;

// The file beside `path` with the same name up to its first "." and another ending.
QString beside(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    // Only the text before the first "." is kept: "/d/a.b.bin" with ".bp" gives "/d/a.bp".
    return info.absolutePath() + QLatin1Char('/') + info.fileName().split(QLatin1Char('.')).first() + suffix;
}

QString canonicalOrClean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the cleaned absolute path is
    // used and missing files still compare.
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    // The trailing slash keeps "/data2/x" from counting as inside "/data".
    const QString root = canonicalOrClean(folder) + QLatin1Char('/');
    return canonicalOrClean(path).startsWith(root);
}

} // namespace

QStringList filesOf(const EcgData &ecg)
{
    QStringList files;
    auto add = [&files](const QString &path) {
        // Duplicates are dropped because a row's .bp path may also be the one found beside its
        // .bin.
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    };
    const QString bin = ecg.getBinFilePath();
    add(bin);
    add(ecg.getBpFilePath());
    if (!bin.isEmpty()) {
        add(beside(bin, QStringLiteral(".bp")));
        add(beside(bin, QStringLiteral(".qrs")));
        add(beside(bin, QStringLiteral(".zip")));
    }
    add(ecg.getEcgFilePath());
    add(ecg.getNnFilePath());
    add(ecg.getNnZipPath());
    return files;
}

QStringList removeFiles(const EcgData &ecg, const QString &dataFolder, const QSet<QString> &inUse)
{
    QSet<QString> used;
    for (const QString &path : inUse) {
        if (path.isEmpty())
            continue;
        // A row that names a .bin also needs the files found beside it.
        used.insert(canonicalOrClean(path));
        for (const QString &suffix : {QStringLiteral(".bp"), QStringLiteral(".qrs"), QStringLiteral(".zip")})
            used.insert(canonicalOrClean(beside(path, suffix)));
    }
    QStringList left;
    for (const QString &path : filesOf(ecg)) {
        // A path that is not an existing file is skipped, so it never appears in the returned
        // list.
        if (!QFileInfo(path).isFile() || !isInside(path, dataFolder) || used.contains(canonicalOrClean(path)))
            continue;
        if (!QFile::remove(path))
            left << path;
    }
    return left;
}

qint64 copiedSeconds(const QString &binPath)
{
    QFile bin(binPath);
    if (!bin.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = bin.read(kHeaderSize);
    if (header.size() < kHeaderSize)
        return -1;
    const int code = quint8(header[9]);
    const int rate = RecorderProtocol::rateOfCode(code);
    const int width = RecorderProtocol::sampleWidthOfCode(code);
    if (rate <= 0 || width <= 0)
        return -1;
    // Integer division drops a partial second: rate 250 and width 2 with 1064 bytes give
    // 1000/2/250 = 2.
    return (bin.size() - kHeaderSize) / width / rate;
}

EcgData withCopiedSpan(EcgData ecg)
{
    const QDateTime start = QDateTime::fromString(ecg.getCollectSTime(), kTimeFormat);
    if (!start.isValid())
        return ecg;
    const qint64 seconds = copiedSeconds(ecg.getBinFilePath());
    // A -1 from an unreadable .bin becomes 0, and the announced end is then not applied.
    QDateTime end = start.addSecs(qMax<qint64>(seconds, 0));
    const QDateTime announced = QDateTime::fromString(ecg.getCollectETime(), kTimeFormat);
    if (seconds >= 0 && announced.isValid() && announced < end)
        end = announced;
    const QString endText = end.toString(kTimeFormat);
    ecg.setCollectETime(endText);
    // The analysis span stays inside what was copied.
    const QDateTime analysisStart = QDateTime::fromString(ecg.getAnalyzeSTime(), kTimeFormat);
    if (!analysisStart.isValid() || analysisStart > end)
        ecg.setAnalyzeSTime(ecg.getCollectSTime());
    const QDateTime analysisEnd = QDateTime::fromString(ecg.getAnalyzeETime(), kTimeFormat);
    if (!analysisEnd.isValid() || analysisEnd > end)
        ecg.setAnalyzeETime(endText);
    // Whole minutes, truncated: 150 seconds give 2.
    ecg.setDuration(int(start.secsTo(end) / 60));
    return ecg;
}

} // namespace RecordingFiles
