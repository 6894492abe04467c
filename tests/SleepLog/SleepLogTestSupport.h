#ifndef SLEEPLOGTESTSUPPORT_H
#define SLEEPLOGTESTSUPPORT_H

// What the questionnaire and history-list tests share: the stand-in service with a signed-in demo
// account, a recorder of the message boxes shown, and the demo recordings with and without a log.

#include "Requests/RequestTestSupport.h"

#include "NetWork/HttpReportList.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "Shell/MyMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace sltest {

constexpr const char *kSleepLog = "/sleep/patientInfo/sleepLog";
constexpr const char *kSleepLogUpdate = "/sleep/patientInfo/updateSleepLog";

struct ShownBox
{
    QString title;
    QString text;
    int type;
};

// Answers every message box with OK at once and remembers what it showed.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            boxes.append({box.title(), box.text(), box.messageType()});
            return int(MyMessageBox::Ok);
        });
    }
    ~BoxRecorder() { MyMessageBox::setAnswerHook({}); }
    QList<ShownBox> boxes;
};

// The demo recordings of the ordinary account that are analysed, with and without a stored log.
struct DemoRecording
{
    QString dataId;
    QString patientId;
    QString patientName;
};

inline bool findRecordings(DemoRecording &withLog, DemoRecording &withoutLog)
{
    auto *request = new HttpReportList;
    QSignalSpy spy(request, &HttpReportList::signal_qureryReportFinish);
    request->queryReport(100, 1, QString(), QString(), QString());
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return false;
    const auto list = spy.first().at(3).value<QList<ReportData>>();
    for (const ReportData &r : list) {
        if (r.getDataStatus() != QLatin1String("3"))
            continue;
        DemoRecording d{r.getDataId(), r.getPatientId(), r.getPatientName()};
        if (r.isRecord() && withLog.dataId.isEmpty())
            withLog = d;
        else if (!r.isRecord() && withoutLog.dataId.isEmpty())
            withoutLog = d;
    }
    return !withLog.dataId.isEmpty() && !withoutLog.dataId.isEmpty();
}

// The delivered sleep log of a recording.
inline bool fetchLog(const QString &dataId, SleepLogData &log)
{
    auto *request = new HttpReportList;
    QSignalSpy spy(request, &HttpReportList::signal_seachSleepLogFinish);
    request->seachSleepLog(dataId);
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return false;
    log = spy.first().at(1).value<SleepLogData>();
    return true;
}

// The questionnaires that are open now.
inline QList<ReSleepLog *> openForms()
{
    QList<ReSleepLog *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<ReSleepLog *>(w))
            if (form->isVisible())
                out << form;
    return out;
}

inline void closeAllForms()
{
    for (ReSleepLog *form : openForms())
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sltest

#endif // SLEEPLOGTESTSUPPORT_H
