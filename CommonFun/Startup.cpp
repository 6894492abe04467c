#include "CommonFun/Startup.h"

#include "CommonFun/CommonFun.h"
#include "Platform/Platform.h"
#include "Platform/SingleInstance.h"
#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

#include <algorithm>
#include <cstdio>

namespace {

const QString kMaxWindowKey = QStringLiteral("MaxWindow/IsMax");


} // namespace

QString Startup::instanceKey()
{
    return QStringLiteral("velmora_uniqueness");
}

QString Startup::sourcePathForLog(const char *file)
{
    if (!file)
        return QString();
    QString path = QString::fromLocal8Bit(file);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The build records where the sources lay on the build machine; the log names them from the
    // project's root, as they are in the repository.
    QString root = QStringLiteral(DOVRANE_SOURCE_ROOT);
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    if (path.startsWith(root, Qt::CaseInsensitive))
        path = path.mid(root.size());
    // A build that records paths relative to its own folder (a compiler cache does) gives
    // "../Shell/x.cpp": the steps out of the build folder say nothing either.
    while (path.startsWith(QLatin1String("../")) || path.startsWith(QLatin1String("./")))
        path = path.mid(path.indexOf(QLatin1Char('/')) + 1);
    return path;
}

QString Startup::formatLogLine(const QDateTime &time, const char *file, int line, const QString &message)
{
    const QString source = QStringLiteral("[%1 %2]").arg(sourcePathForLog(file), QString::number(line));
    return QStringLiteral("%1 %2 %3").arg(time.toString(QStringLiteral("MM-dd hh:mm:ss.zzz")), source, message)
           + QStringLiteral("\r\n");
}

void Startup::logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The one lock of the program: it serialises the whole format-and-write of a line.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (type == QtFatalMsg) {
        // The program ends right after this (possibly before the log exists, as when no display can
        // be opened): the reason must be readable somewhere.
        std::fprintf(stderr, "%s\n", qPrintable(formatLogLine(QDateTime::currentDateTime(), context.file,
                                                                 context.line, message).trimmed()));
        std::fflush(stderr);
        return;
    }
    if (type != QtDebugMsg)
        return;
    const AppState *state = CommonFun::getAppState();
    if (!state)
        return;
    const QString path = state->getLogFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&file);
    out << formatLogLine(QDateTime::currentDateTime(), context.file, context.line, message);
    out.flush();
    file.close();
}

void Startup::cleanUpLogFolder(const QString &folder, int keep)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList names;
    for (const QFileInfo &entry : entries) {
        if (!entry.isFile() || entry.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = entry.fileName();
        if (!name.isEmpty() && name.startsWith(QLatin1String("log_")))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    const int excess = names.size() - keep;
    for (int i = 0; i < excess; ++i) {
        const QString path = QDir(folder).filePath(names.at(i));
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

QString Startup::setUpLogFile(AppState *appState)
{
    const QString folder = CommonFun::getLogPath();
    const QString path = folder + QStringLiteral("log_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                         + QStringLiteral(".txt");
    if (appState)
        appState->setLogFilePath(path);
    cleanUpLogFolder(folder);
    return path;
}

QString Startup::setUpLogFile()
{
    return setUpLogFile(CommonFun::getAppState());
}

void Startup::writeDefaultSettings()
{
    writeDefaultSettings(CommonFun::getCurrentLanguage());
}

void Startup::writeDefaultSettings(const QString &language)
{
    const QString settingsPath = CommonFun::getSettingFilePath();
    if (!QFileInfo::exists(settingsPath)) {
        // Computed before the file is opened: each reader opens the file on its own.
        const QString dataPath = CommonFun::getDataPath();
        const bool autoStart = CommonFun::isAutoStart();
        const bool maxWindow = CommonFun::isMaxWindow();
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        // The language this run actually uses, so that the next start looks the same.
        settings.beginGroup(QStringLiteral("Lanaguage"));
        settings.setValue(QStringLiteral("CurrentLanaguage"), language);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("DataPath"));
        settings.setValue(QStringLiteral("Path"), dataPath);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("AutoStart"));
        settings.setValue(QStringLiteral("Value"), autoStart);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("MaxWindow"));
        settings.setValue(QStringLiteral("IsMax"), maxWindow);
        settings.endGroup();
        return;
    }
    const bool maxWindow = CommonFun::isMaxWindow();
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (!settings.allKeys().contains(kMaxWindowKey))
        settings.setValue(kMaxWindowKey, maxWindow);
}

AppState *Startup::prepare(QApplication &app)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // Pages load their images by paths relative to the program folder.
    QDir::setCurrent(appDir);
    QCoreApplication::addLibraryPath(appDir + QStringLiteral("/sqldrivers"));
    // Before the first window: the style sheets name Windows fonts.
    installFontSubstitutions();
    installPlaceholderColour();

    AppState *state = new AppState;
    const QString language = CommonFun::getCurrentLanguage();

    // A missing file leaves its translator empty; it is installed all the same so that a later
    // language switch can reload it.
    const QString languages = appDir + QStringLiteral("/Resources/Languages/");
    QTranslator *qtTranslator = new QTranslator;
    qtTranslator->load(languages + QStringLiteral("qt_") + language + QStringLiteral(".qm"));
    QTranslator *appTranslator = new QTranslator;
    appTranslator->load(languages + QStringLiteral("nalo_") + language + QStringLiteral(".qm"));
    app.installTranslator(qtTranslator);
    app.installTranslator(appTranslator);
    state->setTranslators({qtTranslator, appTranslator});

    state->setLanguageCode(CommonFun::languageCodeOf(language));
    state->setDownloading(false);
    state->setUploading(false);
    state->setExtracting(false);
    CommonFun::setAppState(state);

    setUpLogFile(state);
    writeDefaultSettings(language);
    return state;
}

QString Startup::missingDisplayMessage(const QStringList &arguments, const QString &platform, const QString &display,
                                       const QString &waylandDisplay,
                                       const std::function<bool(const QString &display)> &canConnect)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!platform.isEmpty() || arguments.contains(QStringLiteral("-platform")))
        return QString();
    // The X display the windowing plug-in opens: the "-display" argument's, else DISPLAY's.
    QString named = display;
    const int option = arguments.indexOf(QStringLiteral("-display"));
    if (option >= 0 && option + 1 < arguments.size())
        named = arguments.at(option + 1);
    if (!named.isEmpty() && (!canConnect || canConnect(named)))
        return QString();
    if (named.isEmpty() && !waylandDisplay.isEmpty())
        return QString();
    return QStringLiteral("Dovrane: no display to open its windows on; set DISPLAY, or start it under a virtual "
                          "display: xvfb-run -a -s '-screen 0 1600x1000x24' build/bin/Dovrane");
#else
    Q_UNUSED(arguments)
    Q_UNUSED(platform)
    Q_UNUSED(display)
    Q_UNUSED(waylandDisplay)
    Q_UNUSED(canConnect)
    return QString();
#endif
}

int Startup::run(int &argc, char **argv, const Hooks &hooks)
{
    // Without a usable display Qt would abort while creating the application: say what to do instead.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A display that is named but cannot be reached ends the same way: it is tried first.
    const QString missing = missingDisplayMessage(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"),
                                                  qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                  Platform::canConnectToDisplay);
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 2;
    }
    qInstallMessageHandler(logMessageHandler);
    QApplication app(argc, argv);
    SingleInstance instance(instanceKey());
    return start(app, instance, hooks);
}

int Startup::start(QApplication &app, SingleInstance &instance, const Hooks &hooks)
{
    // A later start hands over to the running instance and touches nothing else.
    if (!instance.tryBecomeFirst()) {
        instance.sendToRunningInstance(CommonFun::getActiveWindowMessage());
        return 1;
    }

    prepare(app);

    if (hooks.runUpgradePrompt()) {
        hooks.closeDatabase();
        qDebug().noquote() << "user start upgrade";
        return 0;
    }

    // Only an explicit quit ends the run: a hidden login dialog or main window does not.
    QApplication::setQuitOnLastWindowClosed(false);
    hooks.showLoginDialog(&instance);

    const int result = app.exec();
    hooks.closeDatabase();
    qDebug().noquote() << "user login out";
    return result;
}
