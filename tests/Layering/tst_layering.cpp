// The layers of the client's code: the records (DB/) lie below the requests that use them
// (NetWork/), and the start-up, settings and platform code below the pages. A header of a higher
// layer included from a lower one ties the lower layer to everything above it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void lowerLayersIncludeNothingAbove_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("above");
        const QStringList pages{"LoginUI", "Shell", "DataManagerModule", "ReportManagerModule", "UserManagerModule"};
        QTest::newRow("records") << "DB" << (QStringList{"NetWork"} + pages);
        QTest::newRow("platform") << "Platform" << (QStringList{"NetWork", "DB", "CommonFun"} + pages);
        QTest::newRow("requests") << "NetWork" << pages;
    }

    void lowerLayersIncludeNothingAbove()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, above);
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"(%1)/").arg(above.join('|')));
        QStringList found;
        QDirIterator it(QStringLiteral(DOVRANE_SOURCE_DIR "/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
            int line = 0;
            while (!file.atEnd()) {
                ++line;
                const QString text = QString::fromUtf8(file.readLine());
                if (include.match(text).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(it.fileName()).arg(line).arg(text.trimmed());
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
