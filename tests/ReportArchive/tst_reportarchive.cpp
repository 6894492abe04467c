// Unpacking a report archive into a folder: hidden folders, and a volume that refuses renames,
// folder removals or the clean-up half-way.

#include "NetWork/ReportArchive.h"
#include "Platform/Platform.h"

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

// Entries stored without compression: their bytes stand in the archive as they are, so one can be
// damaged in place and only the entry's checksum tells.
bool writeZip(const QString &path, const Entries &entries, bool stored = false)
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
        const bool opened = stored ? file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first), nullptr, 0, 0, 0)
                                   : file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first));
        if (!opened)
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
    void names_data();
    void names();
    void unpacksInto_data();
    void unpacksInto();
    void failingVolume_data();
    void failingVolume();
    void damagedEntry_data();
    void damagedEntry();
    void keepsTheReserve_data();
    void keepsTheReserve();
};

// One check decides every file name the server gives: a report identifier or report name
// (isSafeName) and each step of an archive entry's path (safeEntryPath).
void TestReportArchive::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");

    QTest::newRow("plain") << "20260101_1001.pdf" << true;
    QTest::newRow("identifier") << "1001" << true;
    QTest::newRow("hidden") << ".meta" << true;
    QTest::newRow("inner dots") << "a..b.pdf" << true;
    QTest::newRow("device word inside") << "CONSOLE.pdf" << true;
    QTest::newRow("device word with suffix") << "nul_1001.pdf" << true;
    QTest::newRow("CONIN without its dollar") << "CONIN" << true;
    QTest::newRow("superscript four") << "COM\u2074" << true;
    QTest::newRow("two digits") << "COM10" << true;
    QTest::newRow("non-Latin") << "\u62a5\u544a.pdf" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("three dots") << "..." << false;
    QTest::newRow("ends in a dot") << "report." << false;
    QTest::newRow("ends in a blank") << "report.pdf " << false;
    QTest::newRow("CON") << "CON" << false;
    QTest::newRow("nul lower case") << "nul" << false;
    QTest::newRow("PRN with extension") << "PRN.pdf" << false;
    QTest::newRow("aux two extensions") << "Aux.tar.gz" << false;
    QTest::newRow("COM1") << "COM1" << false;
    QTest::newRow("com9 with extension") << "com9.txt" << false;
    QTest::newRow("LPT1") << "LPT1" << false;
    QTest::newRow("lpt9 blank before extension") << "lpt9 .pdf" << false;
    QTest::newRow("COM0") << "COM0" << false;
    QTest::newRow("lpt0 with extension") << "lpt0.pdf" << false;
    QTest::newRow("CONIN$") << "CONIN$" << false;
    QTest::newRow("conout$ with extension") << "conout$.txt" << false;
    QTest::newRow("COM superscript one") << "COM\u00b9" << false;
    QTest::newRow("com superscript two with extension") << "com\u00b2.pdf" << false;
    QTest::newRow("LPT superscript three") << "LPT\u00b3" << false;
    QTest::newRow("drive colon") << "C:x.pdf" << false;
    QTest::newRow("back slash") << "a\\b" << false;
    QTest::newRow("question mark") << "a?.pdf" << false;
    QTest::newRow("star") << "a*.pdf" << false;
    QTest::newRow("angle") << "a<b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("bar") << "a|b" << false;
    QTest::newRow("control character") << "a\tb" << false;
}

void TestReportArchive::names()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(ReportArchive::isSafeName(name), safe);
    // As an entry on its own, inside a folder and as a folder: refused wherever it stands.
    if (name.isEmpty())
        return;
    const bool separator = name.contains(QLatin1Char('\\'));   // an entry's back slash is a separator
    if (!separator) {
        QCOMPARE(ReportArchive::safeEntryPath(name), safe ? name : QString());
        QCOMPARE(ReportArchive::safeEntryPath(QStringLiteral("sub/") + name),
                 safe ? QStringLiteral("sub/") + name : QString());
        QCOMPARE(ReportArchive::safeEntryPath(name + QStringLiteral("/a.pdf")),
                 safe ? name + QStringLiteral("/a.pdf") : QString());
    }
}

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

// A stored entry with one byte flipped reads without error up to its end; only its checksum
// shows the damage. Unpacked over an earlier report, the earlier report must stay as it was.
void TestReportArchive::damagedEntry_data()
{
    QTest::addColumn<int>("damaged");   // index of the entry whose content is damaged
    QTest::newRow("first entry") << 0;
    QTest::newRow("last entry") << 1;
}

void TestReportArchive::damagedEntry()
{
    QFETCH(int, damaged);
    const Entries entries{{QStringLiteral("r_1001.pdf"), QByteArray("%PDF-1.4 new sleep report ") + QByteArray(300, 's')},
                          {QStringLiteral("r_1002.pdf"), QByteArray("%PDF-1.4 new breath report ") + QByteArray(300, 'b')}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zipPath = dir.filePath(QStringLiteral("r.zip"));
    QVERIFY(writeZip(zipPath, entries, true));
    QFile zip(zipPath);
    QVERIFY(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    const int at = bytes.indexOf(entries.at(damaged).second);
    QVERIFY(at > 0);
    bytes[at + 100] = char(bytes.at(at + 100) ^ 0x01);
    QVERIFY(zip.seek(0));
    QCOMPARE(zip.write(bytes), qint64(bytes.size()));
    zip.close();

    const QString target = dir.filePath(QStringLiteral("reports/1001"));
    writeFile(target + QStringLiteral("/r_1001.pdf"), "old sleep report");
    writeFile(target + QStringLiteral("/r_1002.pdf"), "old breath report");
    const QStringList before = tree(target);
    QString error;
    QVERIFY(!ReportArchive::unpack(zipPath, target, &error));
    QVERIFY2(error.contains(entries.at(damaged).first), qPrintable(error));
    QCOMPARE(tree(target), before);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("reports"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("1001")});
}

// The unpacked report keeps the volume's reserve free: an entry that would leave less, or a volume
// that fills up while one is written, fails the unpacking as out of space and changes nothing.
void TestReportArchive::keepsTheReserve_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<qint64>("reserve");
    QTest::addColumn<QString>("volume");   // "room: N" free bytes above the reserve; "filling": roomy, then full
    QTest::addColumn<bool>("ok");

    const qint64 kb = 1024;
    const Entries one{{QStringLiteral("r_1001.pdf"), QByteArray(300 * kb, 'a')}};
    const Entries two{{QStringLiteral("r_1001.pdf"), QByteArray(50 * kb, 'a')},
                      {QStringLiteral("sub/r_1002.pdf"), QByteArray(300 * kb, 'b')}};
    const Entries large{{QStringLiteral("r_1001.pdf"), QByteArray(9 * kb * kb, 'c')}};
    const qint64 reserve = 200 * kb * kb;
    QTest::newRow("fits above the reserve") << one << reserve << "room: 1048576" << true;
    QTest::newRow("would pass the reserve") << one << reserve << "room: 102400" << false;
    QTest::newRow("a later entry would pass it") << two << reserve << "room: 204800" << false;
    QTest::newRow("no reserve, larger than the free space") << one << qint64(0) << "room: 102400" << false;
    QTest::newRow("the volume fills up meanwhile") << large << reserve << "filling" << false;
}

void TestReportArchive::keepsTheReserve()
{
    QFETCH(Entries, entries);
    QFETCH(qint64, reserve);
    QFETCH(QString, volume);
    QFETCH(bool, ok);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zipPath = dir.filePath(QStringLiteral("r.zip"));
    QVERIFY(writeZip(zipPath, entries));
    const QString target = dir.filePath(QStringLiteral("reports/1001"));
    writeFile(target + QStringLiteral("/r_1001.pdf"), "earlier report");
    const QStringList before = tree(target);
    int looks = 0;
    Platform::setFreeSpaceProvider([&](const QString &) -> qint64 {
        ++looks;
        if (volume == QLatin1String("filling"))
            return looks == 1 ? reserve + 1024LL * 1024 * 1024 : reserve - 1;
        return reserve + volume.mid(6).toLongLong();
    });
    QString error;
    bool outOfSpace = !ok;
    const bool unpacked = ReportArchive::unpackKeepingFree(zipPath, target, reserve, &error, &outOfSpace);
    Platform::setFreeSpaceProvider({});
    QCOMPARE(unpacked, ok);
    QCOMPARE(outOfSpace, !ok);
    if (ok) {
        QCOMPARE(tree(target).size(), 1);
        QVERIFY(tree(target).first() != before.first());
    } else {
        QVERIFY2(error.contains(QLatin1String("disk space")), qPrintable(error));
        QCOMPARE(tree(target), before);
    }
    QCOMPARE(QDir(dir.filePath(QStringLiteral("reports"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("1001")});
}

QTEST_MAIN(TestReportArchive)
#include "tst_reportarchive.moc"
