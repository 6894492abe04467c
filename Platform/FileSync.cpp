/*
 * Flushes a file or a folder to the disk, or lets a test replace that flush. Both entry points
 * first ask overridden, which calls the replacement while holding the mutex, so the replacement
 * must not call setSyncOverride. Without a replacement, Windows flushes a file through a write
 * handle and treats folders as done, while other systems fsync a read-only descriptor.
 */
#include "Platform/FileSync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {
std::mutex s_mutex;
std::function<bool(const QString &)> s_override;

bool overridden(const QString &path, bool *result)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_override)
        return false;
    *result = s_override(path);
    return true;
}

#ifndef Q_OS_WIN
bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    int rc;
    // An fsync interrupted by a signal is retried; any other error ends with false.
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}
#endif
} // namespace

void setSyncOverride(const std::function<bool(const QString &)> &sync)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_override = sync;
}

bool syncFile(const QString &path)
{
    bool result = false;
    if (overridden(path, &result))
        return result;
#ifdef Q_OS_WIN
    // FlushFileBuffers needs a handle with write access, and the share flags let the open succeed
    // while others hold the file open.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return ok;
#else
    return syncPath(path, O_RDONLY);
#endif
}

bool syncFolder(const QString &path)
{
    bool result = false;
    if (overridden(path, &result))
        return result;
#ifdef Q_OS_WIN
    // NTFS journals its folder entries itself.
    return QFileInfo(path).isDir();
#else
    return syncPath(path, O_RDONLY | O_DIRECTORY);
#endif
}

} // namespace Platform
