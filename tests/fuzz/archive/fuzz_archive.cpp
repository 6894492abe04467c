// Fuzzes the report-archive unpacker and the reply readers with one input: the first byte chooses
// the target, the rest is the archive or the reply body.
//
// Unpacking checks what must hold for every archive: nothing appears outside the target folder, a
// failed unpack leaves the target as it was (an earlier file included), and a successful one leaves
// no staging folder behind. Two targets unpack over an earlier report on a volume that refuses a
// rename chosen by the input (once, or from then on): the move into place must then put the earlier
// report back, and where even that is refused, keep every earlier file whole beside the target. The reply readers must never crash, hang or read out of bounds,
// whatever the body holds.

#include "NetWork/JsonReply.h"
#include "NetWork/ReportArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <cstdlib>
#include <cstdio>

namespace {

QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString item = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                item += QLatin1Char('=') + QString::fromLatin1(f.readAll().toHex());
        }
        out << item;
    }
    out.sort();
    return out;
}

[[noreturn]] void broken(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_archive: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// A volume that refuses renames from the one with index failAt on: that one only, or every one
// after it too. failAt < 0: renames work.
struct RenameFaults
{
    int failAt = -1;
    bool keepsFailing = false;
};

void fuzzUnpack(const QByteArray &bytes, bool withEarlierReport, RenameFaults faults = RenameFaults())
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    const QString zipPath = dir.filePath(QStringLiteral("r.zip"));
    {
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly) || zip.write(bytes) != bytes.size())
            return;
    }
    const QString reports = dir.filePath(QStringLiteral("reports"));
    const QString target = reports + QStringLiteral("/1001");
    QDir().mkpath(target);
    if (withEarlierReport) {
        // Names that archives in the seeds use, so that replacing is exercised.
        for (const char *name : {"a.pdf", "sub/a.pdf", ".meta/b.pdf"}) {
            const QString path = target + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("earlier");
        }
    }
    const QStringList before = tree(target);
    QString error;
    ReportArchive::FileOperations ops = ReportArchive::FileOperations::system();
    bool putBackRefused = false;
    if (faults.failAt >= 0) {
        const auto systemRename = ops.rename;
        auto renames = std::make_shared<int>(0);
        ops.rename = [=, &putBackRefused](const QString &from, const QString &to) {
            const int index = (*renames)++;
            if (index == faults.failAt || (faults.keepsFailing && index > faults.failAt)) {
                if (from.contains(QStringLiteral("/previous/")))
                    putBackRefused = true;
                return false;
            }
            return systemRename(from, to);
        };
    }
    const bool ok = ReportArchive::unpack(zipPath, target, ops, &error);

    QStringList besideReports = QDir(reports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (putBackRefused) {
        // The volume refused to put an earlier file back: the staging folder must stay, be named in
        // the reason, and hold every earlier file that is not in the target any more, whole.
        besideReports.removeOne(QStringLiteral("1001"));
        if (ok || besideReports.size() != 1)
            broken("a refused put-back was not kept", besideReports.join(QLatin1Char(' ')));
        const QString staging = QDir::cleanPath(reports + QLatin1Char('/') + besideReports.first());
        if (!error.contains(staging))
            broken("the reason does not name where earlier files are kept", error);
        const QStringList now = tree(target);
        const QStringList kept = tree(staging + QStringLiteral("/previous"));
        for (const QString &item : before) {
            if (item.contains(QLatin1Char('=')) && !now.contains(item) && !kept.contains(item))
                broken("an earlier file was lost", item);
        }
        return;
    }
    if (besideReports != QStringList{QStringLiteral("1001")})
        broken("left beside the target", besideReports.join(QLatin1Char(' ')));
    const QStringList besideZip = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (besideZip != (QStringList{QStringLiteral("r.zip"), QStringLiteral("reports")}))
        broken("written outside the target", besideZip.join(QLatin1Char(' ')));
    if (!ok && tree(target) != before)
        broken("a failed unpack changed the target", error);
    if (ok && !error.isEmpty())
        broken("unpacked with a complaint", error);
}

// Every reader on every value, down the whole document.
void walk(JsonReply &reply, const JsonValue &value, int depth)
{
    if (depth > 64)
        return;
    (void)value.toString();
    (void)value.toInt64();
    (void)value.toInt();
    (void)value.toDouble();
    (void)value.toBool();
    (void)value.typeName();
    for (const char *key : {"status", "msg", "data", "list", "pages", "version", "fileName", "access_token"}) {
        (void)reply.text(value, key);
        (void)reply.integer(value, key);
        (void)reply.object(value, key);
        (void)reply.array(value, key);
        (void)value.has(key);
    }
    if (!value.exists())
        return;
    for (int i = -1; i <= value.size(); ++i)
        walk(reply, value.at(i), depth + 1);
    for (const char *key : {"data", "list"})
        walk(reply, value[key], depth + 1);
}

void fuzzReply(const QByteArray &bytes, JsonReply::StatusRule rule)
{
    JsonReply reply(bytes, rule);
    walk(reply, reply.root(), 0);
    (void)reply.isValid();
    (void)reply.error();
    QString error;
    const JsonValue parsed = JsonValue::parse(bytes, &error);
    (void)parsed.size();
    (void)ReportArchive::safeEntryPath(QString::fromUtf8(bytes));
    (void)ReportArchive::isSafeName(QString::fromUtf8(bytes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 6) {
    case 0: fuzzUnpack(body, false); break;
    case 1: fuzzUnpack(body, true); break;
    case 2: fuzzReply(body, JsonReply::StatusRequired); break;
    case 3: fuzzReply(body, JsonReply::StatusOptional); break;
    default:
        // The next byte says which rename is refused (low four bits) and whether the volume keeps
        // refusing after it (the bit above); the archive follows.
        if (body.isEmpty())
            return 0;
        RenameFaults faults;
        faults.failAt = quint8(body.at(0)) & 0x0f;
        faults.keepsFailing = (quint8(body.at(0)) & 0x10) != 0;
        fuzzUnpack(body.mid(1), data[0] % 6 == 5, faults);
        break;
    }
    return 0;
}
