#include "Platform/SingleInstance.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// The user's runtime folder (private to the user); the temporary folder when there is none.
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// A hand-over text ends with a zero byte.
constexpr char kTerminator = '\0';
// A hand-over is a short text; anything longer is not one.
constexpr int kMaxMessageBytes = 4096;

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent), m_key(key)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockFilePath() const
{
    return runtimeFolder() + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const
{
#ifdef Q_OS_WIN
    // Named pipes are machine-wide: the user's name keeps two users' instances apart.
    return m_key + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
#else
    return runtimeFolder() + QLatin1Char('/') + m_key + QStringLiteral(".socket");
#endif
}

bool SingleInstance::isFirst() const
{
    return m_first;
}

bool SingleInstance::tryBecomeFirst()
{
    if (m_first)
        return true;
    QDir().mkpath(runtimeFolder());
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a lock whose owner is no longer running is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            return false;
        }
        // The lock cannot be written at all (no permission, full disk): run rather than refuse
        // to start, as a failed system mutex would.
        qDebug().noquote() << "SingleInstance::tryBecomeFirst lock file not usable:" << lockFilePath();
    }
    m_first = true;

    // A socket file left by a killed instance would make listening fail.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        qDebug().noquote() << "SingleInstance::tryBecomeFirst cannot listen:" << m_server->errorString();
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto handled = std::make_shared<bool>(false);
        auto finish = [this, socket, buffer, handled]() {
            if (*handled)
                return;
            *handled = true;
            const int end = buffer->indexOf(kTerminator);
            const QString message = QString::fromLatin1(end >= 0 ? buffer->left(end) : *buffer);
            if (!message.isEmpty()) {
                qDebug().noquote() << "SingleInstance received from a later start:" << message;
                emit messageReceived(message);
            }
            // Closing tells the sender that the text has been handled.
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, finish, handled]() {
            buffer->append(socket->readAll());
            if (buffer->contains(kTerminator)) {
                finish();
            } else if (buffer->size() > kMaxMessageBytes) {
                // Not a hand-over: drop it.
                *handled = true;
                socket->disconnectFromServer();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, finish);
        // A text already in the buffer before the connections existed.
        if (socket->bytesAvailable() > 0) {
            buffer->append(socket->readAll());
            if (buffer->contains(kTerminator))
                finish();
        }
    }
}

bool SingleInstance::sendToRunningInstance(const QString &message, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray bytes = message.toLatin1();
    bytes.append(kTerminator);
    socket.write(bytes);
    auto remaining = [&]() { return int(qMax<qint64>(1, timeoutMs - timer.elapsed())); };
    if (!socket.waitForBytesWritten(remaining()) && socket.bytesToWrite() > 0)
        return false;
    // Like a synchronous window message: done once the running instance has read the text and
    // closed the connection.
    if (socket.state() == QLocalSocket::UnconnectedState)
        return true;
    return socket.waitForDisconnected(remaining());
}
