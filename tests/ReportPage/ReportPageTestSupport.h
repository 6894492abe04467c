#ifndef REPORTPAGETESTSUPPORT_H
#define REPORTPAGETESTSUPPORT_H

// What the report page tests share besides the stand-in fixture: the boxes the page shows,
// answered at once and recorded, and the desktop's opens, captured.

#include "../Requests/RequestTestSupport.h"

#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <QUrl>

namespace reporttest {

// Records every message box (title and text) and answers OK without showing it.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            texts << box.text();
            titles << box.title();
            return int(MyMessageBox::Ok);
        });
    }
    ~BoxRecorder() { MyMessageBox::setAnswerHook({}); }
    QStringList texts;
    QStringList titles;
};

// Takes the desktop's opens of local files instead of starting a viewer; each succeeds.
class OpenCatcher
{
public:
    OpenCatcher()
    {
        Platform::setFileOpener([this](const QString &path) {
            urls << QUrl::fromLocalFile(path);
            return true;
        });
    }
    ~OpenCatcher() { Platform::setFileOpener({}); }
    QList<QUrl> urls;
};

// A language whose every text is its key in brackets: what follows a switch to it shows "[key]".
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
    }
    bool isEmpty() const override { return false; }
};

} // namespace reporttest

#endif // REPORTPAGETESTSUPPORT_H
