#ifndef COMMONFUN_H
#define COMMONFUN_H

#include <QLocale>
#include <QString>

#include "CommonFun/AppState.h"
#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"

// The client's static utilities: the settings file and its keys, the Documents, data, recordings,
// reports and log folders, free disk space, the version and its comparison, the single-instance
// constants, the usable screen height, zero padding, the shared scroll-bar style sheets, and the
// way to the login state and the application state. Callable from any thread: every settings
// access uses its own settings object, and nothing is cached.
class CommonFun
{
public:
    CommonFun() = delete;

    // What getDiskFreeSpace answers when the volume cannot be queried: callers must treat it as
    // "cannot check" (warn), never as room.
    static constexpr qint64 FreeSpaceUnknown = -1;

    // Folders and the settings file (forward slashes everywhere).
    static QString getDocumentsPath();
    static QString getSettingFilePath();

    // Stored "Lanaguage/CurrentLanaguage", or the one derived from the system locale (not stored).
    static QString getCurrentLanguage();
    // The setters write through to the file and answer false when it could not be written.
    // Writes "Lanaguage/CurrentLanaguage".
    static bool setCurrentLanguage(const QString &language);
    // Chinese of Taiwan or Hong Kong gives "zh_TW", other Chinese "zh_CN", anything else "uk".
    static QString languageFromLocale(QLocale::Language language, QLocale::Country country);
    // The short code of a language name: "zh_CN" -> "zh", "zh_TW" -> "tw", "uk" -> "en", else "zh".
    static QString languageCodeOf(const QString &language);

    static bool isAutoStart();
    static bool setAutoStart(bool autoStart);
    static bool isMaxWindow();
    static bool setMaxWindow(bool maxWindow);

    // The data folder, created with its parents when missing.
    static QString getDataPath();
    // Writes "DataPath/Path"; nothing is moved or created.
    static bool setDataPath(const QString &path);
    // Data folder + "/EcgFiles", created when missing.
    static QString getEcgDatapath();
    // Data folder + "/ReportFiles", created when missing.
    static QString getReportPath();
    // Documents + "/Velmora/Log/" (with the trailing slash), created with its parents when missing.
    static QString getLogPath();

    static bool isRemovableDrive(const QString &path);
    // Free megabytes (rounded down) of the volume holding the path; FreeSpaceUnknown when the
    // volume cannot be queried.
    static qint64 getDiskFreeSpace(const QString &path);

    static QString getAppVersion();
    // True when the given version is newer than getAppVersion(), compared number by number.
    static bool isNewerVersion(const QString &version);
    // Number-by-number comparison of dotted versions: negative, zero or positive.
    static int compareVersions(const QString &a, const QString &b);

    // Single-instance hand-over: the login dialog's window marker and the text sent to it.
    static int getWindowMarkId();
    static QString getActiveWindowMessage();

    // Available height of the screen under the mouse (the primary one when none is found) minus
    // scaleValue(90).
    static int getAvailableHeight();
    // 1 to 3 characters get zeros in front up to four characters, sign included.
    static QString zeroPadNumber(int number);
    // A caption's text followed by the colon of the interface language ("Name:", "姓名：").
    static QString caption(const QString &text);

    static QString getHScrollBarStyle();
    static QString getVScrollBarStyle();
    static QString getVScrollBarHoverStyle();

    static CurrentUser getCurrentUser();
    static AppState *getAppState();
    static void setAppState(AppState *appState);
};

#endif // COMMONFUN_H
