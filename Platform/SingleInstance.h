#ifndef PLATFORM_SINGLEINSTANCE_H
#define PLATFORM_SINGLEINSTANCE_H

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;

// Makes sure that one instance of the program runs per user. A lock file decides who is first
// (a lock left by a killed process is taken over); the first instance listens on a per-user local
// socket, and a later start hands a text over to it and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key names the lock and the socket, e.g. "velmora_uniqueness". Both live in the user's runtime
    // folder (XDG_RUNTIME_DIR on Linux).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening. False when another instance holds the lock.
    bool tryBecomeFirst();
    bool isFirst() const;

    // Sends the text to the running instance and waits, at most timeoutMs, until it has read it.
    // False when nobody listens or the text could not be delivered.
    bool sendToRunningInstance(const QString &message, int timeoutMs = 1000);

    QString lockFilePath() const;
    QString serverName() const;

signals:
    // A later start handed this text over (the login dialog comes to the front on
    // "Dovrane_ActiveWindow").
    void messageReceived(const QString &message);

private slots:
    void onNewConnection();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_first = false;
};

#endif // PLATFORM_SINGLEINSTANCE_H
