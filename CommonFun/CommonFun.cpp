#include "CommonFun/CommonFun.h"

#include "Platform/Platform.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStringList>

#include <atomic>

namespace {

std::atomic<AppState *> g_appState{nullptr};

const QString kAppVersion = QStringLiteral("2.01.8");
const int kWindowMarkId = 0x6440F0;
const QString kActiveWindowMessage = QStringLiteral("Dovrane_ActiveWindow");

const QString kTrackColor = QStringLiteral("#e0e0e0");
const QString kHandleColor = QStringLiteral("#999999");
const QString kHandleHoverColor = QStringLiteral("#7c7c7c");

// "\" becomes "/", then doubled slashes are collapsed in one pass.
QString normalisePath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// One settings object per access, so that any thread may call and nothing is cached.
QVariant readSetting(const QString &key, const QVariant &defaultValue)
{
    QSettings settings(CommonFun::getSettingFilePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(key, defaultValue);
}

// Written through at once; false (and a log line) when the file could not be written, so that a
// caller never takes a setting as kept that the next start will not find.
bool writeSetting(const QString &group, const QString &key, const QVariant &value)
{
    // Tried first: once Qt holds a change it cannot write, it keeps it for the whole process.
    QFile probe(CommonFun::getSettingFilePath());
    QDir().mkpath(QFileInfo(probe.fileName()).path());
    if (!probe.open(QIODevice::ReadWrite | QIODevice::Append)) {
        qDebug().noquote() << "settings: cannot write" << group + QLatin1Char('/') + key << "to" << probe.fileName()
                           << probe.errorString();
        return false;
    }
    probe.close();
    QSettings settings(CommonFun::getSettingFilePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(group);
    const bool had = settings.contains(key);
    const QVariant previous = settings.value(key);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // Failed all the same (a full disk): Qt keeps the unwritten value and would write it with
        // the next setting that succeeds, so the previous one is put back in its place.
        if (had)
            settings.setValue(key, previous);
        else
            settings.remove(key);
        settings.endGroup();
        qDebug().noquote() << "settings: cannot write" << group + QLatin1Char('/') + key << "to" << settings.fileName();
        return false;
    }
    settings.endGroup();
    return true;
}

bool ensureFolder(const QString &path)
{
    QDir dir(path);
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

// Leading decimal digits of a version component (0 when it has none); the rest goes to *rest.
qint64 leadingNumber(const QString &component, QString *rest)
{
    int i = 0;
    while (i < component.size() && component.at(i).isDigit())
        ++i;
    *rest = component.mid(i);
    return i == 0 ? 0 : component.left(i).toLongLong();
}

} // namespace

QString CommonFun::getDocumentsPath()
{
    return normalisePath(Platform::documentsLocation());
}

QString CommonFun::getSettingFilePath()
{
    return getDocumentsPath() + QStringLiteral("/Velmora/") + QStringLiteral("Dovrane.ini");
}

QString CommonFun::getCurrentLanguage()
{
    const QString stored = readSetting(QStringLiteral("/Lanaguage/CurrentLanaguage"), QString()).toString();
    if (!stored.isEmpty())
        return stored;
    const QLocale locale = QLocale::system();
    return languageFromLocale(locale.language(), locale.country());
}

bool CommonFun::setCurrentLanguage(const QString &language)
{
    return writeSetting(QStringLiteral("Lanaguage"), QStringLiteral("CurrentLanaguage"), language);
}

QString CommonFun::languageFromLocale(QLocale::Language language, QLocale::Country country)
{
    if (language == QLocale::Chinese) {
        if (country == QLocale::Taiwan || country == QLocale::HongKong)
            return QStringLiteral("zh_TW");
        return QStringLiteral("zh_CN");
    }
    return QStringLiteral("uk");
}

QString CommonFun::languageCodeOf(const QString &language)
{
    if (language == QLatin1String("zh_TW"))
        return QStringLiteral("tw");
    if (language == QLatin1String("uk"))
        return QStringLiteral("en");
    return QStringLiteral("zh");
}

bool CommonFun::isAutoStart()
{
    return readSetting(QStringLiteral("/AutoStart/Value"), false).toBool();
}

bool CommonFun::setAutoStart(bool autoStart)
{
    return writeSetting(QStringLiteral("AutoStart"), QStringLiteral("Value"), autoStart);
}

bool CommonFun::isMaxWindow()
{
    return readSetting(QStringLiteral("/MaxWindow/IsMax"), false).toBool();
}

bool CommonFun::setMaxWindow(bool maxWindow)
{
    return writeSetting(QStringLiteral("MaxWindow"), QStringLiteral("IsMax"), maxWindow);
}

QString CommonFun::getDataPath()
{
    QString path = readSetting(QStringLiteral("/DataPath/Path"), QString()).toString();
    if (path.isEmpty()) {
        const QStringList roots = Platform::dataDriveCandidates();
        for (const QString &root : roots) {
            if (QFileInfo(root).isDir() && !isRemovableDrive(root)) {
                path = root + QStringLiteral("VelmoraFiles");
                break;
            }
        }
        if (path.isEmpty()) {
            path = getDocumentsPath() + QStringLiteral("/Velmora/VelmoraFiles");
            // Only where other drives could have held it is the system drive worth a warning.
            if (!roots.isEmpty())
                qDebug().noquote() << "warning! data path in disk C, " + path;
        }
    }
    ensureFolder(path);
    return path;
}

bool CommonFun::setDataPath(const QString &path)
{
    return writeSetting(QStringLiteral("DataPath"), QStringLiteral("Path"), path);
}

QString CommonFun::getEcgDatapath()
{
    const QString path = getDataPath() + QStringLiteral("/EcgFiles");
    if (!ensureFolder(path))
        qDebug().noquote() << "make ecg path fail";
    return path;
}

QString CommonFun::getReportPath()
{
    const QString path = getDataPath() + QStringLiteral("/ReportFiles");
    ensureFolder(path);
    return path;
}

QString CommonFun::getLogPath()
{
    // With all missing parents: on a first start the Velmora folder does not exist yet, and a
    // single-level mkdir would lose the whole first run's log.
    const QString path = getDocumentsPath() + QStringLiteral("/Velmora/Log/");
    ensureFolder(path);
    return path;
}

bool CommonFun::isRemovableDrive(const QString &path)
{
    const QStringList roots = Platform::removableRoots();
    for (const QString &root : roots) {
        if (Platform::pathIsUnderRoot(normalisePath(path), normalisePath(root)))
            return true;
    }
    return false;
}

qint64 CommonFun::getDiskFreeSpace(const QString &path)
{
    const qint64 bytes = Platform::freeSpaceBytes(path);
    if (bytes < 0)
        return FreeSpaceUnknown;
    return bytes >> 20;
}

QString CommonFun::getAppVersion()
{
    return kAppVersion;
}

int CommonFun::compareVersions(const QString &a, const QString &b)
{
    // Number by number ("2.01.10" is newer than "2.01.9"); missing parts count as 0; text after a
    // part's number only breaks ties, ignoring case.
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    const int count = qMax(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        QString lRest;
        QString rRest;
        const qint64 ln = i < left.size() ? leadingNumber(left.at(i).trimmed(), &lRest) : 0;
        const qint64 rn = i < right.size() ? leadingNumber(right.at(i).trimmed(), &rRest) : 0;
        if (ln != rn)
            return ln < rn ? -1 : 1;
        const int c = QString::compare(lRest, rRest, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool CommonFun::isNewerVersion(const QString &version)
{
    // A text that does not start with a number is no version at all.
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty() || !trimmed.at(0).isDigit())
        return false;
    return compareVersions(version, kAppVersion) > 0;
}

int CommonFun::getWindowMarkId()
{
    return kWindowMarkId;
}

QString CommonFun::getActiveWindowMessage()
{
    return kActiveWindowMessage;
}

int CommonFun::getAvailableHeight()
{
    QScreen *screen = Platform::screenUnderCursor();
    if (!screen)
        return 0;
    return screen->availableGeometry().height() - scaleValue(90);
}

QString CommonFun::caption(const QString &text)
{
    return QObject::tr("captionColon").arg(text);
}

QString CommonFun::zeroPadNumber(int number)
{
    const QString text = QString::number(number);
    switch (text.size()) {
    case 1:
        return QStringLiteral("000") + text;
    case 2:
        return QStringLiteral("00") + text;
    case 3:
        return QStringLiteral("0") + text;
    default:
        return text;
    }
}

// The sheets are built at their first use rather than at program load: their pixel values are
// scaled, and the scale factor can only be known once the application object and its screens exist.
QString CommonFun::getHScrollBarStyle()
{
    static const QString sheet = scaleStyleSheet(
        QStringLiteral("QScrollBar:horizontal{border: 0px;height: 10px;margin: 0px 0 0px 0;background-color:%1;border-radius:3px;}").arg(kTrackColor)
        + QStringLiteral("QScrollBar:horizontal:hover{height: 10px;margin: 0px 0 0px 0; background-color:%1;border-radius:3px;}").arg(kTrackColor)
        + QStringLiteral("QScrollBar::handle:horizontal{background-color: %1; border-radius:3px;height: 10px;min-width: 40px;}").arg(kHandleColor)
        + QStringLiteral("QScrollBar::handle:horizontal:hover{background-color:%1;border-radius:3px;height: 10px;min-width: 40px;}").arg(kHandleHoverColor)
        + QStringLiteral("QScrollBar::add-line:horizontal{background: transparent;}")
        + QStringLiteral("QScrollBar::sub-line:horizontal{background: transparent;}")
        + QStringLiteral("QScrollBar::left-arrow:horizontal{background: transparent;}")
        + QStringLiteral("QScrollBar::right-arrow:horizontal{background: transparent;}")
        + QStringLiteral("QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: transparent;}"));
    return sheet;
}

namespace {

QString verticalTail()
{
    return QStringLiteral("QScrollBar::add-line:vertical{background: transparent;}")
           + QStringLiteral("QScrollBar::sub-line:vertical{background: transparent;}")
           + QStringLiteral("QScrollBar::up-arrow:vertical{background: transparent;}")
           + QStringLiteral("QScrollBar::down-arrow:vertical{background: transparent;}")
           + QStringLiteral("QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: transparent;}");
}

} // namespace

QString CommonFun::getVScrollBarStyle()
{
    static const QString sheet = scaleStyleSheet(
        QStringLiteral("QScrollBar:vertical{border: 0px;width: 6px;margin: 0px 0 0px 0;background: transparent;}")
        + QStringLiteral("QScrollBar:vertical:hover{width: 6px;margin: 0px 0 0px 0; background-color:%1;border-radius:3px;}").arg(kTrackColor)
        + QStringLiteral("QScrollBar::handle:vertical{background-color: %1; border-radius:3px;width: 6px;min-height: 40px;}").arg(kHandleColor)
        + QStringLiteral("QScrollBar::handle:vertical:hover{background-color:%1;border-radius:3px;width: 6px;min-height: 40px;}").arg(kHandleHoverColor)
        + verticalTail());
    return sheet;
}

QString CommonFun::getVScrollBarHoverStyle()
{
    static const QString sheet = scaleStyleSheet(
        QStringLiteral("QScrollBar:vertical{ border: 0px; width: 6px; margin: 0px 0 0px 0; background: transparent; }")
        + QStringLiteral("QScrollBar:vertical:hover{width: 6px;margin: 0px 0 12px 0; background-color:%1;border-radius:3px;}").arg(kTrackColor)
        + QStringLiteral("QScrollBar::handle:vertical{background: transparent;border-radius:3px;width: 6px;min-height: 40px;}")
        + QStringLiteral("QScrollBar::handle:vertical:hover{background-color:%1;border-radius:3px;width: 6px;min-height: 40px;}").arg(kHandleHoverColor)
        + verticalTail());
    return sheet;
}

CurrentUser CommonFun::getCurrentUser()
{
    return CurrentUser();
}

AppState *CommonFun::getAppState()
{
    return g_appState.load();
}

void CommonFun::setAppState(AppState *appState)
{
    g_appState.store(appState);
}
