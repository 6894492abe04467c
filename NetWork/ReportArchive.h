#ifndef REPORTARCHIVE_H
#define REPORTARCHIVE_H

#include <QString>

#include <functional>

// Unpacking of a downloaded report archive, confined to one folder.
//
// Every entry must name a place inside the target folder: names that are absolute, carry a drive
// letter or a ".." step are refused, and so is the whole archive then. Entries are first unpacked
// into a staging folder beside the target; only when every entry has been read and written are
// the files moved into the target folder, so a failed unpacking leaves nothing behind. Parent
// folders of entries are created as needed.
class ReportArchive
{
public:
    ReportArchive() = delete;

    // True for a name the server gave that can be used as one folder or file name on every system
    // the program runs on: not empty, no path separator, drive colon, control character or other
    // character Windows refuses (< > " | ? *), not ending in a dot or a blank (so not "." or ".."),
    // and not a name Windows keeps for a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9,
    // LPT0-9, and COM and LPT with a superscript digit: COM¹, LPT³), with or without extension.
    // Report identifiers, report names and every step of an archive entry's path pass this check.
    static bool isSafeName(const QString &name);

    // The entry name as a relative path with "/" separators ("a/b.pdf"; a directory entry keeps
    // its trailing "/"), or an empty text when the name would leave the folder it is unpacked in
    // or one of its steps fails isSafeName ("." steps are dropped).
    static QString safeEntryPath(const QString &entryName);

    // The file operations of the move into place (renames, removals, folder creation), so that a
    // volume that starts refusing them half-way can be played through.
    struct FileOperations
    {
        std::function<bool(const QString &from, const QString &to)> rename;
        std::function<bool(const QString &path)> removeFile;
        std::function<bool(const QString &path)> makeFolder;    // one level
        std::function<bool(const QString &path)> removeFolder;  // an empty one
        std::function<bool(const QString &path)> removeTree;
        static FileOperations system();
    };

    // Unpacks the zip archive at zipPath into targetFolder (created when missing). False, with a
    // reason in *error, when the archive does not open, an entry is refused, cannot be read or
    // cannot be written; the target folder then holds what it held before (folders included). An
    // earlier file that could not be put back is never deleted: the reason and the log name where
    // it is kept. True with a text in *error when the report is in place but the staging folder
    // beside the target could not be removed.
    static bool unpack(const QString &zipPath, const QString &targetFolder, QString *error = nullptr);
    static bool unpack(const QString &zipPath, const QString &targetFolder, const FileOperations &ops,
                       QString *error = nullptr);
    // Like unpack, and the target's volume keeps at least keepFreeBytes free: an entry whose size
    // would leave less, or a volume that fills up meanwhile, fails the unpacking with *outOfSpace
    // set (false for every other failure).
    static bool unpackKeepingFree(const QString &zipPath, const QString &targetFolder, qint64 keepFreeBytes,
                                  QString *error = nullptr, bool *outOfSpace = nullptr);

private:
    static bool unpackInto(const QString &zipPath, const QString &targetFolder, const FileOperations &ops,
                           qint64 keepFreeBytes, QString *error, bool *outOfSpace);
};

#endif // REPORTARCHIVE_H
