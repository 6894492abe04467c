#ifndef SERIALPORTTHREAD_H
#define SERIALPORTTHREAD_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>

class QSerialPort;
class QThread;

// One command to a recorder on its own thread: open the port, write the frame, gather the reply (or
// run the fetch), close the port, report exactly one outcome, then end the thread; the thread and the
// worker delete themselves. The page fills the fields, connects the signals it needs and calls
// start(); it keeps no pointer to either object.
class SerialPortThread : public QObject
{
    Q_OBJECT
public:
    // The page passes itself, but the worker takes no parent: it is moved onto its own thread.
    explicit SerialPortThread(QObject *page = nullptr);
    ~SerialPortThread() override;

    void setCommand(const QByteArray &command) { m_command = command; }
    void setPortName(const QString &portName) { m_portName = portName; }
    void setDeviceId(const QString &deviceId) { m_deviceId = deviceId; }
    void setCommandType(int type) { m_commandType = type; }
    void setFirstUniqureId(const QString &id) { m_firstUniqureId = id; }
    void setTimestamp(qint64 timestamp) { m_timestamp = timestamp; }
    void setShowDialog(bool show) { m_isShowDialog = show; }
    void setTotalSize(qint64 size) { m_totalSize = size; }
    // The recordings folder; a fetch fails with "folder missing" when it is gone at a header.
    void setEcgDir(const QString &dir) { m_ecgDir = dir; }
    // Asked once per pass of the fetch loop: true stops the fetch (the program is being closed).
    void setStopCheck(const std::function<bool()> &stop) { m_stopCheck = stop; }

    // Waits: a short reply (default 3000 ms), the first bytes of a fetch and the silence that ends it
    // (10000 ms each). A fetch that has exactly its announced bytes and has seen the stream's end ends
    // after a short look for more instead of the silence. The defaults apply to workers made afterwards.
    void setReplyTimeout(int ms) { m_replyTimeout = ms; }
    void setSilenceTimeout(int ms) { m_silenceTimeout = ms; }
    static void setDefaultTimeouts(int replyMs, int silenceMs);
    // The quiet an erase waits for first (default 2000 ms): any byte in it, or waiting before it,
    // refuses the erase.
    void setEraseQuiet(int ms) { m_eraseQuiet = ms; }
    static void setDefaultEraseQuiet(int ms);
    static int defaultReplyTimeout();
    static int defaultSilenceTimeout();

    // Moves the worker onto a new thread, starts it with the caller's priority and returns the thread.
    QThread *start();
    // Commands whose thread has not ended yet (all ports).
    static int runningCount();

    QString portName() const { return m_portName; }
    int commandType() const { return m_commandType; }

public slots:
    void run();

signals:
    // Type 0: the whole settings block (64 bytes, checked).
    void returnBrevikCmdData(QByteArray responseData, QString portName, int type);
    // Type 2: a well-formed size reply.
    void signal_sendDeviceDataCount(qint64 size, QString portName, qint64 timestamp);
    // Type 3 and 4 replies.
    void signal_sendCleanDeviceData(QString portName, bool isCleanSuccess, bool isShowDialog);
    void signal_sendSyncDeviceDate(QString portName, bool isSyncSuccess, bool isShowDialog);
    // The port could not be opened ("o") or the frame not written ("w"); every type.
    void signal_sendOpenDeviceFailure(QString portName, int type, QString opeType);
    // No reply within the wait ("timeout"), or bytes that are not the command's reply: a wrong first
    // byte or length, a failing check byte ("invalid"); the port has been closed. Either way the
    // recorder has not answered, and no value was read.
    void signal_commandFailed(QString portName, int type, QString reason);
    // Fetch: bytes read so far after each piece of the stream (at most every 100 ms), -1 at the end.
    void emitUpdateFetchProgress(QString portName, QStringList idList, qint64 readySize, QString firstDataUniqureId);
    void emitStartAndEndDate(bool isEnd, QString portName, QVariant info, bool isStartTime, bool isMultiData,
                             QString uniqureId, QString firstDataUniqureId);
    void emitHappenError(QString portName, QString uniqureId, bool dirNotExist, bool isReadComplte);
    // Fetch: sent just before the final report; which recordings of the fetch are complete on disk
    // and which are not (the first recording has the page's id).
    void signal_fetchResult(QString portName, QString firstDataUniqureId, QStringList completeIds,
                            QStringList failedIds);
    // The command is over and its outcome reported.
    void finished();

private:
    bool openAndWrite();
    // Reads away input waiting before a command; answers how many bytes it dropped.
    qint64 drainInput();
    void runCommand();
    void runFetch();
    QByteArray gatherReply(int length);
    void closePort();

    QByteArray m_command;
    QString m_portName;
    QString m_deviceId;
    int m_commandType = -1;
    QVariant m_startInfo;
    QVariant m_endInfo;
    QString m_firstUniqureId;
    qint64 m_timestamp = 0;
    bool m_isShowDialog = false;
    qint64 m_totalSize = 0;
    QSerialPort *m_serialPort = nullptr;
    QString m_ecgDir;
    std::function<bool()> m_stopCheck;
    int m_replyTimeout;
    int m_silenceTimeout;
    int m_eraseQuiet;
    bool m_started = false;
};

#endif // SERIALPORTTHREAD_H
