#ifndef HELDANSWERS_H
#define HELDANSWERS_H

// Counts, by the path asked, the answers held by the stand-in (Fault::hold) that the client has
// finished with: the code that asked has had the answer (or the failure) and its reply is let go.
// A test waits on this count for an answer that changes nothing it could look at, such as a late
// answer the page drops, instead of for a time. Other answers to the same path, such as one still
// out from an earlier test, are not counted.

#include "StandinServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <string>

namespace reqtest {

class HeldAnswers : public QObject
{
public:
    HeldAnswers() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldAnswers() override { QCoreApplication::instance()->removeEventFilter(this); }

    int handled(const std::string &path) const { return m_counts.value(QString::fromStdString(path)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A reply is let go only after its answer has been handed over, in the same turn.
        if (event->type() == QEvent::DeferredDelete)
            if (auto *reply = qobject_cast<QNetworkReply *>(watched))
                if (reply->hasRawHeader(standin::kHeldHeader))
                    ++m_counts[reply->url().path()];
        return false;
    }

private:
    QHash<QString, int> m_counts;
};

} // namespace reqtest

#endif // HELDANSWERS_H
