#ifndef REPORTPAGETESTSUPPORT_H
#define REPORTPAGETESTSUPPORT_H

// What the report page tests share besides the stand-in fixture: the boxes the page shows,
// answered at once and recorded, and the desktop's opens, captured.

#include "../Requests/RequestTestSupport.h"

#include "Shell/MyMessageBox.h"

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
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

// Takes the desktop's opens of local files instead of starting a viewer.
class OpenCatcher : public QObject
{
    Q_OBJECT
public:
    OpenCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace reporttest

#endif // REPORTPAGETESTSUPPORT_H
