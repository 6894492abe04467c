// Every image that the client's code loads by path is beside the built program and loads: a
// missing or broken file only shows as an empty button or background, which no other test sees.
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The folders the program is built from (tools and tests show nothing to the user).
const char *const kClientFolders[] = {"CommonFun", "DB", "NetWork", "LoginUI", "Shell", "DataManagerModule",
                                      "ReportManagerModule", "UserManagerModule", "Platform"};

QStringList imagePathsInCode()
{
    const QRegularExpression pattern(QStringLiteral(R"(Resources/Images/[A-Za-z0-9_./-]+\.(?:png|gif|jpg|svg))"));
    QSet<QString> paths;
    QStringList files{QStringLiteral(DOVRANE_SOURCE_DIR "/main.cpp")};
    for (const char *folder : kClientFolders) {
        QDirIterator it(QStringLiteral(DOVRANE_SOURCE_DIR "/") + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto matches = pattern.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            paths.insert(matches.next().captured(0));
    }
    QStringList sorted = paths.values();
    sorted.sort();
    return sorted;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT
private slots:
    void imageLoads_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = imagePathsInCode();
        QVERIFY(!paths.isEmpty());
        for (const QString &path : paths)
            QTest::newRow(qPrintable(path)) << path;
    }

    void imageLoads()
    {
        QFETCH(QString, path);
        QImageReader reader(QStringLiteral(DOVRANE_BIN_DIR "/") + path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(image.width() > 0 && image.height() > 0);
        // The waiting animation is an animation.
        if (path.endsWith(QLatin1String(".gif")))
            QVERIFY(reader.imageCount() > 1);
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
