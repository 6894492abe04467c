#include "NetWork/ReportArchive.h"

#include "Platform/Platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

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
    if (name.isEmpty() || hasControlCharacter(name))
        return false;
    // Separators and the characters Windows refuses in a file name.
    static const QString forbidden = QStringLiteral("/\\:<>\"|?*");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    // Windows drops a trailing dot or blank, so "a." would land on "a", and "..." on the folder
    // itself; "." and ".." end in a dot too.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    // Device names, with or without an extension ("nul", "CON.pdf", "com1.tar.gz", "CONIN$.txt"),
    // open the device instead of a file on Windows; its ports count from 0, and a superscript one,
    // two or three counts as the digit.
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|(COM|LPT)[0-9\u00b9\u00b2\u00b3]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return !device.match(name).hasMatch();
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
        if (segment == QLatin1String("."))
            continue;
        // The one check of file names: ".." and names Windows reserves are refused alike.
        if (!ReportArchive::isSafeName(segment))
            return QString();
        kept.append(segment);
    }
    if (kept.isEmpty())
        return QString();
    QString path = kept.join(QLatin1Char('/'));
    if (isDirectory)
        path += QLatin1Char('/');
    return path;
}

ReportArchive::FileOperations ReportArchive::FileOperations::system()
{
    FileOperations ops;
    ops.rename = [](const QString &from, const QString &to) { return QFile::rename(from, to); };
    ops.removeFile = [](const QString &path) { return QFile::remove(path); };
    ops.makeFolder = [](const QString &path) { return QDir().mkdir(path); };
    ops.removeFolder = [](const QString &path) { return QDir().rmdir(path); };
    ops.removeTree = [](const QString &path) { return QDir(path).removeRecursively(); };
    return ops;
}

namespace {

// The free space of the staging folder's volume is asked again after this many bytes of an entry.
const qint64 kSpaceCheckBytes = 4 * 1024 * 1024;

// Whether writing n more bytes below folder leaves its volume at least keepFree bytes free (true
// when the volume cannot be asked).
bool leavesFree(const QString &folder, qint64 n, qint64 keepFree)
{
    const qint64 free = Platform::freeSpaceBytes(folder);
    return free < 0 || free - n >= keepFree;
}

// Every entry of the archive written below stagingFiles; the relative paths of the files and of
// every folder they need (directory entries included), each once, in archive order. An entry that
// would leave its volume with less than keepFree bytes stops it with *outOfSpace set.
bool extractEntries(QuaZip &zip, const QString &stagingFiles, qint64 keepFree, QStringList *files,
                    QStringList *folders, QString *error, bool *outOfSpace)
{
    auto addFolder = [folders](const QString &relative) {
        // Every ancestor too, so that the move can create them one by one, parents first.
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString path;
        for (const QString &part : parts) {
            path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
            if (!folders->contains(path))
                folders->append(path);
        }
    };

    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString entryName = zip.getCurrentFileName();
        const QString relative = ReportArchive::safeEntryPath(entryName);
        if (relative.isEmpty()) {
            setError(error, QStringLiteral("refused entry name: ") + entryName);
            return false;
        }
        const QString destination = QDir::cleanPath(stagingFiles + QLatin1Char('/') + relative);
        if (!destination.startsWith(stagingFiles + QLatin1Char('/'))) {
            setError(error, QStringLiteral("refused entry name: ") + entryName);
            return false;
        }

        if (relative.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(destination)) {
                setError(error, QStringLiteral("cannot create folder ") + relative);
                return false;
            }
            addFolder(relative);
            continue;
        }

        if (!QDir().mkpath(QFileInfo(destination).path())) {
            setError(error, QStringLiteral("cannot create the folder of ") + relative);
            return false;
        }
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        if (slash > 0)
            addFolder(relative.left(slash));
        // An entry that says it would leave less than the reserve is refused before it is written.
        QuaZipFileInfo64 info;
        const qint64 stated = zip.getCurrentFileInfo(&info) ? qint64(info.uncompressedSize) : 0;
        if (!leavesFree(stagingFiles, stated, keepFree)) {
            *outOfSpace = true;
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
        qint64 written = 0;
        qint64 nextCheck = kSpaceCheckBytes;
        for (;;) {
            const qint64 n = entry.read(block.data(), block.size());
            if (n < 0) {
                setError(error, QStringLiteral("damaged entry ") + entryName);
                return false;
            }
            if (n == 0)
                break;
            // The volume may fill up meanwhile (recordings are copied to it): looked at again now and then.
            written += n;
            if (written >= nextCheck) {
                nextCheck = written + kSpaceCheckBytes;
                if (!leavesFree(stagingFiles, n, keepFree)) {
                    *outOfSpace = true;
                    setError(error, QStringLiteral("not enough disk space for ") + relative);
                    return false;
                }
            }
            if (out.write(block.constData(), n) != n) {
                *outOfSpace = !leavesFree(stagingFiles, 0, keepFree);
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
        if (!files->contains(relative))
            files->append(relative);
    }
    if (zip.getZipError() != UNZ_OK) {
        setError(error, QStringLiteral("damaged archive (error %1)").arg(zip.getZipError()));
        return false;
    }
    return true;
}

} // namespace

bool ReportArchive::unpack(const QString &zipPath, const QString &targetFolder, QString *error)
{
    return unpack(zipPath, targetFolder, FileOperations::system(), error);
}

bool ReportArchive::unpack(const QString &zipPath, const QString &targetFolder, const FileOperations &ops,
                           QString *error)
{
    bool outOfSpace = false;
    return unpackInto(zipPath, targetFolder, ops, 0, error, &outOfSpace);
}

bool ReportArchive::unpackKeepingFree(const QString &zipPath, const QString &targetFolder, qint64 keepFreeBytes,
                                      QString *error, bool *outOfSpace)
{
    bool noSpace = false;
    const bool ok = unpackInto(zipPath, targetFolder, FileOperations::system(), keepFreeBytes, error, &noSpace);
    if (outOfSpace)
        *outOfSpace = !ok && noSpace;
    return ok;
}

bool ReportArchive::unpackInto(const QString &zipPath, const QString &targetFolder, const FileOperations &ops,
                               qint64 keepFreeBytes, QString *error, bool *outOfSpace)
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

    // Staging beside the target, on the same volume: "files" receives the entries, "previous" the
    // earlier files of the same names while the new ones are moved in.
    QTemporaryDir staging(parent.filePath(QStringLiteral(".") + targetInfo.fileName() + QStringLiteral("-XXXXXX")));
    if (!staging.isValid()) {
        setError(error, QStringLiteral("cannot create a staging folder: ") + staging.errorString());
        return false;
    }
    const QString stagingRoot = QDir::cleanPath(staging.path());
    const QString stagingFiles = stagingRoot + QStringLiteral("/files");
    const QString previousRoot = stagingRoot + QStringLiteral("/previous");
    QStringList files;
    QStringList folders;
    // Until the first move nothing in the target has changed; QTemporaryDir removes the staging.
    if (!QDir().mkpath(stagingFiles)) {
        setError(error, QStringLiteral("cannot create a staging folder: ") + stagingFiles);
        return false;
    }
    if (!extractEntries(zip, stagingFiles, keepFreeBytes, &files, &folders, error, outOfSpace))
        return false;
    zip.close();
    std::sort(folders.begin(), folders.end());   // parents before their children
    staging.setAutoRemove(false);

    QStringList createdFolders;   // absolute, in creation order
    QStringList placed;
    QStringList setAside;
    auto removeStaging = [&]() {
        if (ops.removeTree(stagingRoot))
            return true;
        qDebug().noquote() << "report archive: the staging folder could not be removed:" << stagingRoot;
        return false;
    };
    // Puts the target back as it was. A set-aside file that cannot be put back is never deleted:
    // the staging folder then stays, and the log says where the file is.
    auto rollBack = [&]() {
        for (const QString &relative : placed) {
            if (!ops.removeFile(target + QLatin1Char('/') + relative))
                qDebug().noquote() << "report archive: cannot remove the new file" << target + QLatin1Char('/') + relative;
        }
        bool allBack = true;
        for (const QString &relative : setAside) {
            const QString aside = previousRoot + QLatin1Char('/') + relative;
            if (!ops.rename(aside, target + QLatin1Char('/') + relative)) {
                allBack = false;
                qDebug().noquote() << "report archive: the earlier file" << relative << "could not be put back into"
                                   << target << "; it is kept at" << aside;
            }
        }
        for (int i = createdFolders.size() - 1; i >= 0; --i)
            ops.removeFolder(createdFolders.at(i));
        if (allBack)
            removeStaging();
        return allBack;
    };
    auto fail = [&](const QString &why) {
        const bool restored = rollBack();
        setError(error, restored ? why
                                 : why + QStringLiteral("; earlier files could not be put back and are kept in ")
                                       + previousRoot);
        return false;
    };

    // Everything is on disk: make the folders, then move the files into place, replacing earlier
    // downloads of the same files.
    QStringList neededFolders{target};
    for (const QString &relative : folders)
        neededFolders.append(target + QLatin1Char('/') + relative);
    for (const QString &folder : neededFolders) {
        const QFileInfo info(folder);
        if (info.isDir())
            continue;
        if (info.exists())
            return fail(QStringLiteral("a file stands where a folder belongs: ") + QDir(target).relativeFilePath(folder));
        if (!ops.makeFolder(folder))
            return fail(QStringLiteral("cannot create folder ") + folder);
        createdFolders.append(folder);
    }
    for (const QString &relative : files) {
        if (QFileInfo(target + QLatin1Char('/') + relative).isDir())
            return fail(QStringLiteral("a folder stands where a file belongs: ") + relative);
    }
    for (const QString &relative : files) {
        const QString destination = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(destination)) {
            const QString aside = previousRoot + QLatin1Char('/') + relative;
            if (!QDir().mkpath(QFileInfo(aside).path()) || !ops.rename(destination, aside))
                return fail(QStringLiteral("cannot replace ") + relative + QStringLiteral(" (is it open?)"));
            setAside.append(relative);
        }
        if (!ops.rename(stagingFiles + QLatin1Char('/') + relative, destination))
            return fail(QStringLiteral("cannot move into place: ") + relative);
        placed.append(relative);
    }
    // The report is in place; a staging folder that stays behind is said, not hidden.
    if (!removeStaging())
        setError(error, QStringLiteral("unpacked, but the staging folder could not be removed: ") + stagingRoot);
    return true;
}
