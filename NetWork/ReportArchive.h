#ifndef REPORTARCHIVE_H
#define REPORTARCHIVE_H

#include <QString>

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

    // True for a name the server gave that can be used as one folder or file name: not empty, no
    // path separator, no drive colon, no control character, not "." or "..".
    static bool isSafeName(const QString &name);

    // The entry name as a relative path with "/" separators ("a/b.pdf"; a directory entry keeps
    // its trailing "/"), or an empty text when the name would leave the folder it is unpacked in.
    static QString safeEntryPath(const QString &entryName);

    // Unpacks the zip archive at zipPath into targetFolder (created when missing). False, with a
    // reason in *error, when the archive does not open, an entry is refused, cannot be read or
    // cannot be written; the target folder then holds what it held before.
    static bool unpack(const QString &zipPath, const QString &targetFolder, QString *error = nullptr);
};

#endif // REPORTARCHIVE_H
