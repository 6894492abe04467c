#include "NetWork/ReportArchive.h"

#include "Platform/Platform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

void setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
}
} // namespace

bool ReportArchive::isSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    return !hasControlCharacter(name);
}

QString ReportArchive::safeEntryPath(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || hasControlCharacter(name))
        return QString();
    // "C:..." names a drive; a colon has no place in a report file name anyway.
    if (name.contains(QLatin1Char(':')))
        return QString();

    const bool isDirectory = name.endsWith(QLatin1Char('/'));
    QStringList kept;
    for (const QString &segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            return QString();
        if (segment == QLatin1String("."))
            continue;
        kept.append(segment);
    }
    if (kept.isEmpty())
        return QString();
    QString path = kept.join(QLatin1Char('/'));
    if (isDirectory)
        path += QLatin1Char('/');
    return path;
}

bool ReportArchive::unpack(const QString &zipPath, const QString &targetFolder, QString *error)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) {
        setError(error, QStringLiteral("not a zip archive (error %1)").arg(zip.getZipError()));
        return false;
    }

    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    const QFileInfo targetInfo(target);
    QDir parent = targetInfo.dir();
    if (!parent.exists() && !parent.mkpath(QStringLiteral("."))) {
        setError(error, QStringLiteral("cannot create ") + parent.path());
        return false;
    }

    // Staging beside the target, on the same volume, removed on every way out.
    QTemporaryDir staging(parent.filePath(QStringLiteral(".") + targetInfo.fileName() + QStringLiteral("-XXXXXX")));
    if (!staging.isValid()) {
        setError(error, QStringLiteral("cannot create a staging folder: ") + staging.errorString());
        return false;
    }
    const QString stagingRoot = QDir::cleanPath(staging.path());
    QStringList files;

    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString entryName = zip.getCurrentFileName();
        const QString relative = safeEntryPath(entryName);
        if (relative.isEmpty()) {
            setError(error, QStringLiteral("refused entry name: ") + entryName);
            return false;
        }
        const QString destination = QDir::cleanPath(stagingRoot + QLatin1Char('/') + relative);
        if (!destination.startsWith(stagingRoot + QLatin1Char('/'))) {
            setError(error, QStringLiteral("refused entry name: ") + entryName);
            return false;
        }

        if (relative.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(destination)) {
                setError(error, QStringLiteral("cannot create folder ") + relative);
                return false;
            }
            continue;
        }

        if (!QDir().mkpath(QFileInfo(destination).path())) {
            setError(error, QStringLiteral("cannot create the folder of ") + relative);
            return false;
        }
        // An entry that says it is larger than the free space is refused before it fills the disk.
        QuaZipFileInfo64 info;
        const qint64 free = Platform::freeSpaceBytes(stagingRoot);
        if (zip.getCurrentFileInfo(&info) && free >= 0 && qint64(info.uncompressedSize) > free) {
            setError(error, QStringLiteral("not enough disk space for ") + relative);
            return false;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("cannot read entry ") + entryName);
            return false;
        }
        // Copied in blocks: whatever an entry claims, memory stays small, and a full disk shows as
        // a failed write.
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            setError(error, QStringLiteral("cannot write ") + relative + QStringLiteral(": ") + out.errorString());
            return false;
        }
        QByteArray block(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = entry.read(block.data(), block.size());
            if (n < 0) {
                setError(error, QStringLiteral("damaged entry ") + entryName);
                return false;
            }
            if (n == 0)
                break;
            if (out.write(block.constData(), n) != n) {
                setError(error, QStringLiteral("cannot write ") + relative + QStringLiteral(": ") + out.errorString());
                return false;
            }
        }
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            setError(error, QStringLiteral("damaged entry ") + entryName);
            return false;
        }
        if (!out.flush()) {
            setError(error, QStringLiteral("cannot write ") + relative + QStringLiteral(": ") + out.errorString());
            return false;
        }
        out.close();
        if (!files.contains(relative))
            files.append(relative);
    }
    if (zip.getZipError() != UNZ_OK) {
        setError(error, QStringLiteral("damaged archive (error %1)").arg(zip.getZipError()));
        return false;
    }
    zip.close();

    // Everything is on disk: move it into place, replacing earlier downloads of the same files.
    if (!QDir().mkpath(target)) {
        setError(error, QStringLiteral("cannot create ") + target);
        return false;
    }
    QDirIterator folders(stagingRoot, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString relative = QDir(stagingRoot).relativeFilePath(folders.next());
        if (!QDir().mkpath(target + QLatin1Char('/') + relative)) {
            setError(error, QStringLiteral("cannot create folder ") + relative);
            return false;
        }
    }
    for (const QString &relative : files) {
        if (QFileInfo(target + QLatin1Char('/') + relative).isDir()) {
            setError(error, QStringLiteral("a folder stands where a file belongs: ") + relative);
            return false;
        }
    }
    // Earlier files of the same names are set aside in the staging folder first, so that a move
    // that fails half-way can put every one of them back: the folder then holds what it held.
    const QString previousRoot = stagingRoot + QStringLiteral("/.previous");
    QStringList placed;
    QStringList setAside;
    auto rollBack = [&]() {
        for (const QString &relative : placed)
            QFile::remove(target + QLatin1Char('/') + relative);
        for (const QString &relative : setAside)
            QFile::rename(previousRoot + QLatin1Char('/') + relative, target + QLatin1Char('/') + relative);
    };
    for (const QString &relative : files) {
        const QString destination = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(destination)) {
            const QString aside = previousRoot + QLatin1Char('/') + relative;
            if (!QDir().mkpath(QFileInfo(aside).path()) || !QFile::rename(destination, aside)) {
                rollBack();
                setError(error, QStringLiteral("cannot replace ") + relative + QStringLiteral(" (is it open?)"));
                return false;
            }
            setAside.append(relative);
        }
        if (!QFile::rename(stagingRoot + QLatin1Char('/') + relative, destination)) {
            rollBack();
            setError(error, QStringLiteral("cannot move into place: ") + relative);
            return false;
        }
        placed.append(relative);
    }
    return true;
}
