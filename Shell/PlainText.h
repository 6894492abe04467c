#ifndef PLAINTEXT_H
#define PLAINTEXT_H

#include <QString>

// Texts typed by users or sent by the service (names, paths, remarks) shown where Qt would read
// markup or shortcuts into them: they are shown as they are.
namespace PlainText {

// A tool tip reads text that looks like markup as markup; this one shows the text itself.
QString toolTip(const QString &text);
// A menu entry reads "&" as the mark of its shortcut key; this one shows the "&".
QString menuEntry(const QString &text);

} // namespace PlainText

#endif // PLAINTEXT_H
