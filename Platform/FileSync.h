#ifndef PLATFORM_FILESYNC_H
#define PLATFORM_FILESYNC_H

#include <QString>

#include <functional>

// Forcing written files to the disk, past the system's cache: what must survive a power cut (a
// recording copied from a recorder that is about to be erased) is synced before anything relies on it.
// Qt Core only, so the recorder's code carries it without the widgets.
namespace Platform {

// The file's data and size are on the disk; false when the file cannot be opened or the system
// reports a failure.
bool syncFile(const QString &path);
// The folder's entries (files created or renamed in it) are on the disk. Where the system keeps
// them durable by itself, true when the folder exists.
bool syncFolder(const QString &path);
// Replaces both (tests: a disk that fails to sync); an empty function restores the system's.
void setSyncOverride(const std::function<bool(const QString &path)> &sync);

} // namespace Platform

#endif // PLATFORM_FILESYNC_H
