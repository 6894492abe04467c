#ifndef LOCALZIPUPLOAD_H
#define LOCALZIPUPLOAD_H

#include <QString>
#include <QWidget>

#include <functional>

// Sending a zip archive that already holds a recording straight to analysis. The recording's
// times come from the archive's name: start and end as "yyyyMMddHHmmss" joined by "-", then ".zip".
namespace LocalZipUpload {

// The start and end ("yyyy-MM-dd HH:mm:ss") named by the archive's file name (the text before its
// first "."); false unless it is exactly two valid date-times joined by one "-".
bool timesFromName(const QString &path, QString *start, QString *end);

// The archive chooser: (parent, caption, filter) -> the chosen file, empty when cancelled. The
// default is the system's file dialog; setFileChooser replaces it (an empty function restores it).
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
void setFileChooser(const FileChooser &chooser);
QString chooseFile(QWidget *parent, const QString &caption, const QString &filter);

} // namespace LocalZipUpload

#endif // LOCALZIPUPLOAD_H
