/*
 * Wraps what differs between systems: the documents folder, removable volumes, data drive
 * candidates, free space, screen density, the start-at-login entry, the installer's language
 * setting, opening a file with the desktop, starting an installer and probing an X display. Most
 * queries have a replacement that tests set through a setter. Those held in the file's globals are
 * guarded by g_mutex, the density override is atomic, and the file opener's two settings are plain
 * globals. On Windows the start-at-login entry is a registry Run value; elsewhere it is an XDG
 * autostart desktop file.
 */
#include "Platform/Platform.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Guards the documents override, the removable-roots provider, the data drive list and the
// free-space provider.
QMutex g_mutex;
QString g_documentsOverride;
std::function<QStringList()> g_removableRootsProvider;
// Separates a list set to empty, meaning no candidates, from no list set, meaning the system's
// default.
bool g_dataDrivesSet = false;
QStringList g_dataDrives;
std::atomic<int> g_dpiOverride{0};
std::function<qint64(const QString &)> g_freeSpaceProvider;
QStringList g_fileOpenerCommand;
std::function<bool(const QString &)> g_fileOpener;

QString withForwardSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

[[maybe_unused]] bool isDriveLetterRoot(const QString &root)
{
    // "C:" and "c:/data" qualify; "/media" does not.
    return root.size() >= 2 && root.at(0).isLetter() && root.at(1) == QLatin1Char(':');
}

#ifdef Q_OS_LINUX
// Whether the block device behind a mounted volume sits on removable media: a partition's own
// sysfs entry has no "removable" flag, its disk's entry has.
bool isRemovableBlockDevice(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // The canonical path resolves a link, such as one under /dev/disk/by-label, to the device
    // node, for example /dev/sdb1, whose last step "sdb1" names its sysfs entry.
    const QString name = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return false;
    const QString sysEntry = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysEntry.isEmpty())
        return false;
    QString diskEntry = sysEntry;
    // For sdb1 the resolved entry lies inside its disk's entry, .../block/sdb/sdb1, so the parent
    // folder is the one holding the flag.
    if (QFileInfo::exists(sysEntry + QStringLiteral("/partition")))
        diskEntry = QFileInfo(sysEntry).absolutePath();
    QFile flag(diskEntry + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    // The flag file holds "1" or "0" followed by a line end, hence the trim.
    return flag.readAll().trimmed() == "1";
}
#endif

QStringList platformRemovableRoots()
{
    QStringList roots;
#ifdef Q_OS_WIN
    const QFileInfoList drives = QDir::drives();
    for (const QFileInfo &drive : drives) {
        const QString root = drive.absoluteFilePath();
        // Only drives that the system types as removable count, and each root is reported in the
        // form "E:/" with forward slashes.
        if (GetDriveTypeW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(root).utf16())) == DRIVE_REMOVABLE)
            roots.append(withForwardSlashes(root));
    }
#elif defined(Q_OS_LINUX)
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && isRemovableBlockDevice(volume.device()))
            roots.append(volume.rootPath());
    }
#endif
    return roots;
}

QString autoStartName()
{
    return QStringLiteral("Dovrane");
}

} // namespace

namespace Platform {

// The choice runs: setDocumentsLocation's value, then the environment variable, then Qt's
// documents location, then on Windows the shell's Personal folder from the registry, and finally
// Documents under the home folder.
QString documentsLocation()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_documentsOverride.isEmpty())
            return g_documentsOverride;
    }
    const QString fromEnvironment = qEnvironmentVariable("DOVRANE_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#ifdef Q_OS_WIN
    if (path.isEmpty()) {
        QSettings shellFolders(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"),
                               QSettings::NativeFormat);
        path = shellFolders.value(QStringLiteral("Personal")).toString();
    }
#endif
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/Documents");
    return path;
}

void setDocumentsLocation(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_documentsOverride = path;
}

QStringList removableRoots()
{
    std::function<QStringList()> provider;
    {
        QMutexLocker lock(&g_mutex);
        // The provider is copied under the lock and called outside it, so a provider may call the
        // setters without locking up.
        provider = g_removableRootsProvider;
    }
    return provider ? provider() : platformRemovableRoots();
}

void setRemovableRootsProvider(const std::function<QStringList()> &provider)
{
    QMutexLocker lock(&g_mutex);
    g_removableRootsProvider = provider;
}

bool pathIsUnderRoot(const QString &path, const QString &root)
{
    QString p = withForwardSlashes(path);
    QString r = withForwardSlashes(root);
    if (r.isEmpty() || p.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    // Elsewhere, a root written like "E:/" is still compared case-insensitively; other roots are
    // case-sensitive.
    const Qt::CaseSensitivity cs = isDriveLetterRoot(r) ? Qt::CaseInsensitive : Qt::CaseSensitive;
#endif
    // Ending both texts with "/" makes the root itself count ("E:" is under "E:/"), while a longer
    // sibling does not: "/media/usb10/x/" does not start with "/media/usb1/".
    if (!r.endsWith(QLatin1Char('/')))
        r.append(QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/')))
        p.append(QLatin1Char('/'));
    return p.startsWith(r, cs);
}

// A set list wins even when it is empty; otherwise Windows offers D:, E: and F:, and other systems
// offer none.
QStringList dataDriveCandidates()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_dataDrivesSet)
            return g_dataDrives;
    }
#ifdef Q_OS_WIN
    return {QStringLiteral("D:/"), QStringLiteral("E:/"), QStringLiteral("F:/")};
#else
    return {};
#endif
}

void setDataDriveCandidates(const QStringList &roots)
{
    QMutexLocker lock(&g_mutex);
    g_dataDrivesSet = true;
    g_dataDrives = roots;
}

void resetDataDriveCandidates()
{
    QMutexLocker lock(&g_mutex);
    g_dataDrivesSet = false;
    g_dataDrives.clear();
}

void setFreeSpaceProvider(const std::function<qint64(const QString &path)> &provider)
{
    QMutexLocker lock(&g_mutex);
    g_freeSpaceProvider = provider;
}

qint64 freeSpaceBytes(const QString &path)
{
    {
        QMutexLocker lock(&g_mutex);
        // The provider runs with g_mutex held, so it must not call any setter of this file that
        // takes that lock.
        if (g_freeSpaceProvider)
            return g_freeSpaceProvider(path);
    }
    // -1 means unknown: an empty or missing path, or a volume that is invalid, not ready or
    // reports a negative count.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return -1;
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    const qint64 bytes = storage.bytesAvailable();
    return bytes >= 0 ? bytes : -1;
}

int logicalDpi()
{
    const int forced = g_dpiOverride.load();
    if (forced > 0)
        return forced;
    // Without a GUI application, for example under a bare QCoreApplication, there is no screen to
    // ask, so 96 is used.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 96;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // The horizontal density is rounded to the nearest whole number, with halves rounded away from
    // zero: 143.5 gives 144.
    return static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
}

void setLogicalDpiOverride(int dpi)
{
    // Zero or a negative value clears the override.
    g_dpiOverride.store(dpi > 0 ? dpi : 0);
}

QScreen *screenUnderCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt gives null when the cursor is outside every screen, so the primary screen stands
    // in.
    return screen ? screen : QGuiApplication::primaryScreen();
}

QString autoStartCommand()
{
    // The quotes keep a path with spaces as one argument, giving for example "C:\Program
    // Files\App\app.exe" -autorun. hasAutoStartEntry compares this whole text, so an entry written
    // by a copy at another path reads as absent.
    return QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath())
           + QLatin1Char('"') + QStringLiteral(" -autorun");
}

#ifdef Q_OS_WIN

QString autoStartEntryPath()
{
    return QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
}

bool hasAutoStartEntry()
{
    QSettings run(autoStartEntryPath(), QSettings::NativeFormat);
    return run.value(autoStartName()).toString() == autoStartCommand();
}

bool setAutoStartEntry(bool enabled)
{
    {
        // The settings object lives in its own scope so the change is written out when it is
        // destroyed, before hasAutoStartEntry reads the value back.
        QSettings run(autoStartEntryPath(), QSettings::NativeFormat);
        if (enabled)
            run.setValue(autoStartName(), autoStartCommand());
        else
            run.remove(autoStartName());
    }
    if (!enabled) {
        QSettings machine(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                          QSettings::NativeFormat);
        // Removing the machine-wide value needs rights the user may not have; its result is not
        // checked, and the return value looks only at the per-user value.
        machine.remove(autoStartName());
    }
    return hasAutoStartEntry() == enabled;
}

QString installerLanguageValue()
{
    QSettings key(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Velmora\\Language"), QSettings::NativeFormat);
    return key.value(QStringLiteral("Language")).toString();
}

#else

QString autoStartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/") + autoStartName() + QStringLiteral(".desktop");
}

bool hasAutoStartEntry()
{
    QFile entry(autoStartEntryPath());
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&entry);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The first Exec= line decides, and the text after "Exec=" must equal autoStartCommand
        // exactly.
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5) == autoStartCommand();
    }
    return false;
}

bool setAutoStartEntry(bool enabled)
{
    const QString path = autoStartEntryPath();
    if (enabled) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
        // write leaves the old entry as it was.
        QSaveFile entry(path);
        if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QTextStream out(&entry);
        out.setCodec("UTF-8");
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << autoStartName() << "\n"
            << "Exec=" << autoStartCommand() << "\n"
            << "Terminal=false\n"
            << "X-GNOME-Autostart-enabled=true\n";
        out.flush();
        if (!entry.commit())
            return false;
    } else {
        QFile::remove(path);
        // The system-wide entries (XDG_CONFIG_DIRS, /etc/xdg by default) may not be ours to
        // remove; a failure there is ignored.
        const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        for (const QString &folder : folders) {
            if (folder != userFolder)
                QFile::remove(folder + QStringLiteral("/autostart/") + autoStartName() + QStringLiteral(".desktop"));
        }
    }
    return hasAutoStartEntry() == enabled;
}

QString installerLanguageValue()
{
    // Reads from the per-user native settings store under the given organisation and application
    // names; the result is an empty text when the value is absent.
    QSettings key(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Language"));
    return key.value(QStringLiteral("Language")).toString();
}

#endif

void setFileOpenerCommand(const QStringList &command)
{
    // The two opener settings are plain globals without the lock, so set them from the thread that
    // calls openFile.
    g_fileOpenerCommand = command;
}

void setFileOpener(const std::function<bool(const QString &path)> &opener)
{
    g_fileOpener = opener;
}

void openFile(const QString &path, QObject *context, const std::function<void(bool ok)> &done)
{
    QPointer<QObject> guard(context);
    // done is skipped when context has been destroyed before the answer arrives.
    auto answer = [guard, done](bool ok) {
        if (guard && done)
            done(ok);
    };
    bool known = false;
    bool ok = false;
    // A replacement opener decides first; on Windows with no command set, the desktop services
    // open the file; anything else goes through a process.
    if (g_fileOpener) {
        known = true;
        ok = g_fileOpener(path);
    }
#ifdef Q_OS_WIN
    if (!known && g_fileOpenerCommand.isEmpty()) {
        known = true;
        ok = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
#endif
    if (known) {
        // Even a known result is delivered from the event loop, so done never runs before openFile
        // returns, just as on the process path.
        QTimer::singleShot(0, [answer, ok]() { answer(ok); });
        return;
    }

    // The opener hands the file to the desktop's program and ends; its exit status says whether
    // one was found. The process frees itself: ending it early could take the viewer with it.
    QStringList command = g_fileOpenerCommand.isEmpty() ? QStringList{QStringLiteral("xdg-open")} : g_fileOpenerCommand;
    // A command such as {"gio", "open"} yields the program "gio" and the arguments {"open", path};
    // the default is xdg-open with the path.
    const QString program = command.takeFirst();
    command << path;
    // Has no parent and is freed by deleteLater in whichever handler ends its run.
    auto *opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // Shared between both handlers so that only the first one answers.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(opener, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), opener,
                     [opener, answer, answered, path](int code, QProcess::ExitStatus status) {
                         if (!*answered) {
                             *answered = true;
                             const bool opened = status == QProcess::NormalExit && code == 0;
                             if (!opened)
                                 qDebug().noquote() << "the opener could not open" << path << "exit code" << code;
                             answer(opened);
                         }
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, answer, answered, program](QProcess::ProcessError error) {
                         // Only a failure to start is answered here; a crash is followed by
                         // finished, which answers for it.
                         if (error != QProcess::FailedToStart || *answered)
                             return;
                         *answered = true;
                         qDebug().noquote() << "the opener" << program << "could not be started";
                         answer(false);
                         opener->deleteLater();
                     });
    opener->start(program, command);
}

bool startInstaller(const QString &installerPath)
{
    QFile file(installerPath);
    // Execute bits are added for owner and user before the start, and whether that change
    // succeeded is not checked.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    qint64 pid = 0;
    // Started detached, in the installer's own folder, so it keeps running after this program
    // ends; the pid is only logged.
    if (QProcess::startDetached(installerPath, QStringList(), QFileInfo(installerPath).absolutePath(), &pid)) {
        qDebug().noquote() << "installer started, process" << pid;
        return true;
    }
#ifdef Q_OS_WIN
    // The shell's open of a program runs it (and asks for elevation where the installer needs it).
    qDebug().noquote() << "installer could not be started as a process, opening it through the desktop";
    return QDesktopServices::openUrl(QUrl::fromLocalFile(installerPath));
#else
    // Elsewhere the desktop's open of a program file does not run it: reporting that as a start
    // would end the program with nothing running.
    qDebug().noquote() << "installer could not be started as a process";
    return false;
#endif
}

bool canConnectToDisplay(const QString &display)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Asked through the X library that the windowing plug-in itself uses, loaded only for this:
    // the program does not link against it.
    QLibrary xcb(QStringLiteral("xcb"), 1);
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    // QLibrary with version 1 looks for libxcb.so.1, and each function is resolved by name.
    const auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
    // Without the library or any one of its three functions, the answer is true, as if the display
    // were reachable.
    if (!connect || !hasError || !disconnect)
        return true;
    const QByteArray name = display.toLocal8Bit();
    void *connection = connect(name.constData(), nullptr);
    // A failed connection is an object too, to be freed the same way.
    const bool connected = connection && hasError(connection) == 0;
    if (connection)
        disconnect(connection);
    return connected;
#else
    // Other systems are not probed and always report true.
    Q_UNUSED(display)
    return true;
#endif
}

} // namespace Platform
