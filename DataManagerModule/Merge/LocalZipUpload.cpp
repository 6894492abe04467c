/*
 * Reads a recording's start and end from a zip archive's file name and lets the user pick the
 * archive, through the system file dialog unless setFileChooser installed a replacement.
 */
#include "DataManagerModule/Merge/LocalZipUpload.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace LocalZipUpload {

namespace {
// Empty by default; an empty function tests false in chooseFile, which then shows the file dialog.
FileChooser g_chooser;
}

bool timesFromName(const QString &path, QString *start, QString *end)
{
    QString name = path;
    // Backslash separators become slashes so the file name is found in Windows-style paths too.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName().section(QLatin1Char('.'), 0, 0);
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    const QString in = QStringLiteral("yyyyMMddHHmmss");
    const QString out = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime s = QDateTime::fromString(parts.at(0), in);
    const QDateTime e = QDateTime::fromString(parts.at(1), in);
    // The outputs are written only on success; on false both are left untouched.
    if (!s.isValid() || !e.isValid())
        return false;
    *start = s.toString(out);
    *end = e.toString(out);
    return true;
}

void setFileChooser(const FileChooser &chooser)
{
    g_chooser = chooser;
}

QString chooseFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (g_chooser)
        return g_chooser(parent, caption, filter);
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace LocalZipUpload
