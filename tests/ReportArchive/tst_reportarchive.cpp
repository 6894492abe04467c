// Unpacking a report archive into a folder: hidden folders, and a volume that refuses renames,
// folder removals or the clean-up half-way.

#include "NetWork/ReportArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

bool writeZip(const QString &path, const Entries &entries)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QuaZip zip(&out);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &e : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first)))
            return false;
        file.write(e.second);
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// "path=content" for every file, "path/" for every folder, sorted.
QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out << relative + QLatin1Char('/');
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out << relative + QLatin1Char('=') + QString::fromUtf8(f.readAll());
        }
    }
    out.sort();
    return out;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestReportArchive : public QObject
{
    Q_OBJECT

private slots:
    void unpacksInto_data();
    void unpacksInto();
    void failingVolume_data();
    void failingVolume();
};

void TestReportArchive::unpacksInto_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("entry in a hidden folder")
        << Entries{{QStringLiteral(".meta/b.pdf"), "b"}} << QStringList{QStringLiteral(".meta/"), QStringLiteral(".meta/b.pdf=b")};
    QTest::newRow("hidden and plain folders")
        << Entries{{QStringLiteral("sub/a.pdf"), "a"}, {QStringLiteral(".meta/x/b.pdf"), "b"}}
        << QStringList{QStringLiteral(".meta/"), QStringLiteral(".meta/x/"), QStringLiteral(".meta/x/b.pdf=b"),
                       QStringLiteral("sub/"), QStringLiteral("sub/a.pdf=a")};
    // The names the unpacker uses for its own staging must not collide with entries.
    QTest::newRow("entries named like the staging")
        << Entries{{QStringLiteral("previous/p.pdf"), "p"}, {QStringLiteral("files/f.pdf"), "f"}}
        << QStringList{QStringLiteral("files/"), QStringLiteral("files/f.pdf=f"), QStringLiteral("previous/"),
                       QStringLiteral("previous/p.pdf=p")};
    QTest::newRow("empty folder entry")
        << Entries{{QStringLiteral(".empty/"), QByteArray()}, {QStringLiteral("a.pdf"), "a"}}
        << QStringList{QStringLiteral(".empty/"), QStringLiteral("a.pdf=a")};
}

void TestReportArchive::unpacksInto()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zipPath = dir.filePath(QStringLiteral("r.zip"));
    QVERIFY(writeZip(zipPath, entries));
    const QString target = dir.filePath(QStringLiteral("reports/1001"));
    QString error;
    QVERIFY2(ReportArchive::unpack(zipPath, target, &error), qPrintable(error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(tree(target), expected);
    // Nothing of the staging stays beside the target.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("reports"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("1001")});
}

// The volume starts refusing one kind of operation after a number of successful ones; the target
// must end exactly as it was, and an earlier file is never lost.
void TestReportArchive::failingVolume_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("earlier");        // "path=content" in the target before
    QTest::addColumn<int>("renamesThatWork");        // -1: all work
    QTest::addColumn<bool>("keepsFailing");          // else only that one rename fails
    QTest::addColumn<bool>("removeTreeWorks");
    QTest::addColumn<bool>("expectOk");
    QTest::addColumn<QStringList>("expectedTarget"); // empty: the earlier tree

    const Entries two{{QStringLiteral("sub/a.pdf"), "new a"}, {QStringLiteral(".meta/b.pdf"), "new b"}};
    QTest::newRow("second move fails: no folder of it stays")
        << two << QStringList() << 1 << false << true << false << QStringList();
    QTest::newRow("second move fails over an earlier report")
        << two << QStringList{QStringLiteral("sub/a.pdf=old a"), QStringLiteral("keep.pdf=k")} << 2 << false << true
        << false << QStringList();
    // The earlier file is set aside (rename 1), the new one moved in (2), then every rename fails,
    // the rollback's too: the earlier file must survive in the staging folder.
    QTest::newRow("renames keep failing, rollback too")
        << two << QStringList{QStringLiteral("sub/a.pdf=old a")} << 2 << true << true << false
        << QStringList{QStringLiteral("sub/")};
    QTest::newRow("staging cannot be removed after success")
        << two << QStringList() << -1 << false << false << true
        << QStringList{QStringLiteral(".meta/"), QStringLiteral(".meta/b.pdf=new b"), QStringLiteral("sub/"),
                       QStringLiteral("sub/a.pdf=new a")};
}

void TestReportArchive::failingVolume()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, earlier);
    QFETCH(int, renamesThatWork);
    QFETCH(bool, keepsFailing);
    QFETCH(bool, removeTreeWorks);
    QFETCH(bool, expectOk);
    QFETCH(QStringList, expectedTarget);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zipPath = dir.filePath(QStringLiteral("r.zip"));
    QVERIFY(writeZip(zipPath, entries));
    const QString reports = dir.filePath(QStringLiteral("reports"));
    const QString target = reports + QStringLiteral("/1001");
    QVERIFY(QDir().mkpath(target));
    for (const QString &file : earlier) {
        const int eq = file.indexOf(QLatin1Char('='));
        writeFile(target + QLatin1Char('/') + file.left(eq), file.mid(eq + 1).toUtf8());
    }
    const QStringList before = tree(target);
    if (expectedTarget.isEmpty())
        expectedTarget = before;

    int renames = 0;
    bool rollbackRenameFailed = false;
    ReportArchive::FileOperations ops = ReportArchive::FileOperations::system();
    const auto systemRename = ops.rename;
    ops.rename = [&](const QString &from, const QString &to) {
        const int index = renames++;
        if (renamesThatWork >= 0 && (index == renamesThatWork || (keepsFailing && index > renamesThatWork))) {
            if (from.contains(QStringLiteral("/previous/")))
                rollbackRenameFailed = true;
            return false;
        }
        return systemRename(from, to);
    };
    if (!removeTreeWorks)
        ops.removeTree = [](const QString &) { return false; };

    QString error;
    QCOMPARE(ReportArchive::unpack(zipPath, target, ops, &error), expectOk);
    QCOMPARE(tree(target), expectedTarget);

    QStringList beside = QDir(reports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    beside.removeOne(QStringLiteral("1001"));
    if (rollbackRenameFailed || !removeTreeWorks) {
        // The staging folder stays, and the reason names it.
        QCOMPARE(beside.size(), 1);
        QVERIFY2(error.contains(QDir::cleanPath(reports + QLatin1Char('/') + beside.first())), qPrintable(error));
        // Every earlier file that is not in the target any more is kept there, whole.
        const QStringList kept = tree(reports + QLatin1Char('/') + beside.first() + QStringLiteral("/previous"));
        for (const QString &file : earlier) {
            if (!tree(target).contains(file) && !expectOk)
                QVERIFY2(kept.contains(file), qPrintable(file));
        }
    } else {
        QCOMPARE(beside, QStringList());
        QCOMPARE(error.isEmpty(), expectOk);
    }
}

QTEST_MAIN(TestReportArchive)
#include "tst_reportarchive.moc"
