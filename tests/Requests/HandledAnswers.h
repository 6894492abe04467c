#ifndef HANDLEDANSWERS_H
#define HANDLEDANSWERS_H

// Counts, by the path asked, the answers the client has finished with: the code that asked has had
// the answer (or the failure) and its reply is let go. A test waits on this count for an answer that
// changes nothing it could look at, such as a late answer the page drops, instead of for a time.

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <string>

namespace reqtest {

class HandledAnswers : public QObject
{
public:
    HandledAnswers() { QCoreApplication::instance()->installEventFilter(this); }
    ~HandledAnswers() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count(const std::string &path) const { return m_counts.value(QString::fromStdString(path)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A reply is let go only after its answer has been handed over, in the same turn.
        if (event->type() == QEvent::DeferredDelete)
            if (auto *reply = qobject_cast<QNetworkReply *>(watched))
                ++m_counts[reply->url().path()];
        return false;
    }

private:
    QHash<QString, int> m_counts;
};

} // namespace reqtest

#endif // HANDLEDANSWERS_H
