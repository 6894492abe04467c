#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QScreen;

// Portable stand-ins for the operating-system services that the client relies on: the user's
// Documents folder, drive type and free space, screen DPI, the start-with-system entry and the
// language value kept by the installer.
namespace Platform {

// ---- Documents folder ----
// The user's Documents folder as the system reports it (may hold back slashes or doubled slashes;
// CommonFun normalises it). The environment variable DOVRANE_DOCUMENTS_DIR, when set and not empty,
// replaces it (for a portable or demo set-up); setDocumentsLocation replaces both (empty restores).
QString documentsLocation();
void setDocumentsLocation(const QString &path);

// ---- Drives ----
// Roots of the mounted volumes that sit on removable media, with forward slashes.
QStringList removableRoots();
// Replaces the drive listing (tests, or a platform without one); an empty function restores it.
void setRemovableRootsProvider(const std::function<QStringList()> &provider);
// Whether the path lies under one of the roots: on whole path components, ignoring case where the
// file system does (Windows drive letters), exactly elsewhere.
bool pathIsUnderRoot(const QString &path, const QString &root);
// Candidate drive roots for a default data folder ("D:/", "E:/", "F:/" on Windows; none elsewhere).
QStringList dataDriveCandidates();
// Replaces the candidates (tests); resetDataDriveCandidates restores the platform's.
void setDataDriveCandidates(const QStringList &roots);
void resetDataDriveCandidates();
// Bytes available to the user on the volume holding the existing path, or -1 when it cannot be
// queried (a missing path included).
qint64 freeSpaceBytes(const QString &path);
// Replaces the free-space query (tests: a volume that fills up); an empty function restores it.
void setFreeSpaceProvider(const std::function<qint64(const QString &path)> &provider);

// ---- Display ----
// Whether a connection to the X display can be opened (display as DISPLAY names it, ":0" or
// "host:1.0"); tried and closed again at once, before any application object exists. True where
// the answer cannot be had (no X library to ask, or a system without X displays): then the
// platform's own start decides.
bool canConnectToDisplay(const QString &display);

// ---- Opening files ----
// Opens a local file in the desktop's program for its kind without blocking the window. done(ok)
// runs once, later, on the GUI thread, and not at all once context is gone: false when no program
// could open the file. On Linux the opener (xdg-open) runs as a process and its exit status
// decides, since it starts whether or not a program for the file exists; on Windows the shell's
// answer decides.
void openFile(const QString &path, QObject *context, const std::function<void(bool ok)> &done);
// The opener's program and leading arguments ("xdg-open"); the path is added last. An empty list
// restores the default.
void setFileOpenerCommand(const QStringList &command);
// Replaces the whole opening with a function that answers at once (tests: capture the opens); an
// empty function restores the platform's.
void setFileOpener(const std::function<bool(const QString &path)> &opener);

// ---- Screen ----
// Horizontal logical DPI of the primary screen; 96 when no application object or screen exists.
// Never call before the application object exists if the real value matters.
int logicalDpi();
// Forces the DPI that logicalDpi answers (0 restores the screen's).
void setLogicalDpiOverride(int dpi);
// The screen under the mouse cursor, else the primary screen; null only when there is no screen.
QScreen *screenUnderCursor();

// ---- Start with the system ----
// The entry's command line: the quoted program path followed by " -autorun".
QString autoStartCommand();
// The user's autostart entry file (XDG autostart "Dovrane.desktop").
QString autoStartEntryPath();
// True when the user's entry exists and runs exactly autoStartCommand().
bool hasAutoStartEntry();
// Writes (true) or removes (false) the entry; removal also tries the system-wide ones and ignores
// their failure. Returns whether the user's entry is now as asked.
bool setAutoStartEntry(bool enabled);

// ---- Language value kept by the installer ----
// The raw text of the "Language" value (empty when absent); this program only reads it.
// Linux: "Language" in Velmora/Language.conf of the user's config folder.
QString installerLanguageValue();

// ---- Installer start ----
// Starts a downloaded installer detached, with no arguments, after making it executable for its
// user; true only when it really started (on Windows the shell's open is the second way).
bool startInstaller(const QString &installerPath);

} // namespace Platform

#endif // PLATFORM_PLATFORM_H
