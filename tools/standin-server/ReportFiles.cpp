/*
 * Makes and checks the files the service exchanges: a one-page PDF assembled by hand, and zip
 * archives built, listed, read and validated entirely in memory. Every zip function runs QuaZip
 * over a QBuffer around a QByteArray, so no temporary file is written. The readers wrap the
 * caller's string with fromRawData, which does not copy, so that string must stay alive and
 * unchanged during the call. The PDF is built as a text content stream, then five numbered
 * objects, then a cross-reference table of their byte offsets, which readers use to find each
 * object.
 */
#include "ReportFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <cstdio>

namespace standin {

namespace {

// An uploaded night of NN intervals and blood-pressure lines is a few MB; anything that unpacks to
// more than this is refused rather than read.
const qint64 kMaxUnpackedBytes = 512LL * 1024 * 1024;

// Escapes a line for a PDF literal string: parentheses and backslashes get a backslash, and
// printable ASCII is kept. Any other byte that is not a UTF-8 continuation byte (10xxxxxx) becomes
// one "?". So "é" (0xC3 0xA9) gives one "?", and a tab (0x09) or DEL (0x7F) also gives "?".
std::string pdfText(const std::string &line)
{
    std::string out;
    for (unsigned char c : line) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            // One "?" per non-ASCII character (skip UTF-8 continuation bytes).
            out += '?';
        }
    }
    return out;
}

// Treats backslashes as slashes before checking. A name is refused if it starts at the root, has a
// drive letter ("C:x"), or has a ".." segment anywhere. "a/../b" is refused, but "a..b/c" is not,
// because its segment is "a..b" and not "..".
bool unsafeEntryName(const QString &name)
{
    const QString n = QString(name).replace('\\', '/');
    if (n.startsWith('/') || (n.size() > 1 && n.at(1) == ':'))
        return true;
    const QStringList parts = n.split('/');
    for (const QString &p : parts) {
        if (p == "..")
            return true;
    }
    return false;
}

} // namespace

std::string makeReportPdf(const std::vector<std::string> &lines)
{
    // Text starts at (50,790) on an A4 page in 16-point type with 20 points of leading. After the
    // first line the font drops to 11 points, and every later line is preceded by T*, which moves
    // down one leading. So {"Title","a"} gives "(Title) Tj", "/F1 11 Tf", "T*", "(a) Tj".
    std::string content = "BT\n/F1 16 Tf\n50 790 Td\n20 TL\n";
    bool first = true;
    for (const std::string &line : lines) {
        if (!first)
            content += "T*\n";
        content += "(" + pdfText(line) + ") Tj\n";
        if (first) {
            content += "/F1 11 Tf\n";
            first = false;
        }
    }
    content += "ET\n";

    // The objects are numbered 1 to 5 in push order, and the "2 0 R", "4 0 R" and "5 0 R"
    // references depend on that order.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                      "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The length is taken from the finished content stream, in bytes.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content
                      + "endstream");

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each offset is recorded before its object is appended, so it points at that object's "N
        // 0 obj" line, which the cross-reference table must give.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The count is one more than the number of objects because entry 0 is the free-list head
    // written next.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n";
    pdf += "0000000000 65535 f \n";
    for (size_t off : offsets) {
        char entry[32];
        // Every cross-reference entry must be exactly 20 bytes: an offset of 15 becomes
        // "0000000015 00000 n " plus a newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\n";
    // startxref gives the byte offset of the "xref" keyword.
    pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Entries are written in the given order, and `zip` is assigned only on success, so on any failure
// the caller's string is left as it was.
bool makeZip(const std::vector<std::pair<std::string, std::string>> &entries, std::string &zip)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    archive.setUtf8Enabled(true);
    if (!archive.open(QuaZip::mdCreate))
        return false;
    for (const auto &entry : entries) {
        QuaZipFile file(&archive);
        QuaZipNewInfo info(QString::fromStdString(entry.first));
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        const qint64 written = file.write(entry.second.data(), static_cast<qint64>(entry.second.size()));
        file.close();
        // Closing an entry finishes it, so errors can show up only after close; both a short write
        // and a zip error fail the build.
        if (written != static_cast<qint64>(entry.second.size()) || file.getZipError() != UNZ_OK)
            return false;
    }
    archive.close();
    if (archive.getZipError() != UNZ_OK)
        return false;
    // The bytes are copied out only after the archive is closed, because closing is what writes
    // the central directory.
    zip.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool listZip(const std::string &zip, std::vector<std::string> &names)
{
    QByteArray bytes = QByteArray::fromRawData(zip.data(), static_cast<int>(zip.size()));
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    archive.setUtf8Enabled(true);
    if (!archive.open(QuaZip::mdUnzip))
        return false;
    names.clear();
    // The caller's list is cleared only after the archive opens, so it is left untouched when open
    // fails.
    for (const QString &n : archive.getFileNameList())
        names.push_back(n.toStdString());
    archive.close();
    return true;
}

bool readZipEntry(const std::string &zip, const std::string &name, std::string &content)
{
    QByteArray bytes = QByteArray::fromRawData(zip.data(), static_cast<int>(zip.size()));
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    archive.setUtf8Enabled(true);
    if (!archive.open(QuaZip::mdUnzip) || !archive.setCurrentFile(QString::fromStdString(name)))
        return false;
    QuaZipFile file(&archive);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    // minizip reports a CRC mismatch for a fully read entry when that entry is closed, so the
    // error is checked after close.
    if (file.getZipError() != UNZ_OK)
        return false;
    content.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

// The cheap checks, which use only the central directory (names, sizes, an .nn entry), come before
// the costly full read of every entry.
bool checkRecordingZip(const std::string &zip, std::string &error)
{
    if (zip.empty()) {
        error = "the uploaded file is empty";
        return false;
    }
    QByteArray bytes = QByteArray::fromRawData(zip.data(), static_cast<int>(zip.size()));
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdUnzip)) {
        error = "the uploaded file is not a zip archive";
        return false;
    }
    const QList<QuaZipFileInfo64> infos = archive.getFileInfoList64();
    if (archive.getZipError() != UNZ_OK || infos.isEmpty()) {
        error = "the zip archive holds no files";
        return false;
    }
    qint64 total = 0;
    bool hasNN = false;
    for (const QuaZipFileInfo64 &info : infos) {
        if (unsafeEntryName(info.name)) {
            error = "the zip archive names a file outside the archive";
            return false;
        }
        // The sizes the archive declares are summed as a running total, so the check stops at the
        // first entry that crosses 512 MiB: entries of 300 MiB and 250 MiB are refused at the
        // second.
        total += static_cast<qint64>(info.uncompressedSize);
        if (total > kMaxUnpackedBytes) {
            error = "the zip archive is too large when unpacked";
            return false;
        }
        // The match ignores case and folders, so "night/rec.NN" counts.
        if (info.name.endsWith(".nn", Qt::CaseInsensitive))
            hasNN = true;
    }
    if (!hasNN) {
        error = "the zip archive holds no NN-interval file";
        return false;
    }
    // Read every entry back so that a damaged archive is refused now, not at analysis time.
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFile file(&archive);
        if (!file.open(QIODevice::ReadOnly)) {
            error = "the zip archive is damaged";
            return false;
        }
        // Each entry is read in 64 KiB chunks that are thrown away. The loop ends at the end of
        // the entry (0) or on an error (-1), and the close below tells the two apart.
        char chunk[65536];
        while (file.read(chunk, sizeof chunk) > 0) {
        }
        file.close();
        if (file.getZipError() != UNZ_OK) {
            error = "the zip archive is damaged";
            return false;
        }
    }
    // The walk also stops when moving to the next entry fails; an archive error left set means it
    // stopped on damage and not after the last entry.
    if (archive.getZipError() != UNZ_OK) {
        error = "the zip archive is damaged";
        return false;
    }
    archive.close();
    return true;
}

} // namespace standin
