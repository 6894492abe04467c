/*
 * Escapes text from users or the service so that tool tips and menu entries show it literally.
 */
#include "Shell/PlainText.h"

#include <QTextDocument>

namespace PlainText {

QString toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // white-space:pre keeps the escaped text's spaces and line breaks as typed.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString menuEntry(const QString &text)
{
    QString entry = text;
    return entry.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace PlainText
