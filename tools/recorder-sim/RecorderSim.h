#ifndef RECORDERSIM_H
#define RECORDERSIM_H

#include "SimStream.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A recorder on a pseudo-terminal: the client opens portPath() as its serial port. It answers the
// five commands as a recorder does (settings block, data size, fetch stream, clean, clock) and
// injects faults on demand. Every frame it received can be inspected. Runs on its own thread.
class RecorderSim
{
public:
    struct Faults
    {
        int chunkSize = 0;              // write replies and the stream in pieces of this size (0: 64 KiB)
        int chunkPauseMs = 0;           // pause between two pieces
        int streamPauseMs = 0;          // a further pause between two pieces of the fetch stream only
        int replyDelayMs = 0;           // wait before each reply
        QSet<int> silentTypes;          // command types that get no reply at all
        bool badSettingsChecksum = false;
        bool badSizeChecksum = false;
        bool shortSizeReply = false;    // five bytes instead of six
        qint64 announceExtra = 0;       // announce this many bytes more (negative: fewer) than the stream holds
        qint64 stopStreamAfter = -1;    // send only this many bytes of the stream, then stay silent
        qint64 dropLinkAfterBlocks = -1; // after this many blocks of the stream, close the link (unplug)
        bool refuseClean = false;       // EF 02
        bool refuseClock = false;       // 00 instead of DE
        QMap<int, QByteArray> replyBytes;       // command type -> bytes sent in place of its reply
        QMap<int, qint64> streamBeforeReply;    // command type -> bytes of the stream sent before its
                                                // reply, as a recorder still sending (-1: all of it)
        int settingsRateCode = 10;
    };

    struct ClockCheck
    {
        bool ok = false;
        QString problem;                // why a frame was refused
        QDateTime time;                 // the time it carried
    };

    RecorderSim();
    ~RecorderSim();
    RecorderSim(const RecorderSim &) = delete;
    RecorderSim &operator=(const RecorderSim &) = delete;

    // Set before start().
    void setDeviceId(const QByteArray &raw) { m_deviceId = raw; }
    bool setRecordings(const QList<SimRecording> &recordings, int gap = 1, QString *error = nullptr);
    void setRawStream(const QByteArray &bytes);
    Faults &faults() { return m_faults; }

    bool start(QString *error = nullptr);
    QString portPath() const { return m_slavePath; }
    // Pulls the plug: the pseudo-terminal goes away, a client reading it gets an error.
    void unplug();
    void stop();
    bool isPlugged() const { return m_masterFd >= 0; }

    QByteArray settingsBlock() const;
    qint64 streamSize() const;
    bool isCleaned() const { return m_cleaned; }

    // What the client sent, in order.
    QList<QByteArray> frames() const;
    int frameCount(quint8 firstByte) const;
    QList<ClockCheck> clockChecks() const;
    // Bytes of the stream written to the link so far.
    qint64 streamBytesSent() const { return m_sent; }
    // Replies written whole (not the fetch stream).
    int repliesSent() const { return m_replies; }
    // Writes bytes to the link at once, outside any command: what waits in the port when it opens.
    bool sendNow(const QByteArray &bytes);

private:
    void serve();
    void handle(const QByteArray &frame);
    bool send(const QByteArray &bytes, qint64 dropAfterBlocks = -1, bool isStream = false);
    void sendStream(qint64 limit);
    void reply(int type, const QByteArray &bytes);
    ClockCheck checkClock(const QByteArray &frame) const;
    void closeFds();
    // Keeps discarding what the client has not read while busy() holds, so a blocked write ends.
    void drainWhile(const std::function<bool()> &busy);

    QByteArray m_deviceId = "SIM00001";
    Faults m_faults;
    SimStreamSource m_stream;
    std::atomic<int> m_masterFd{-1};
    std::atomic<bool> m_unplugRequest{false};
    std::atomic<int> m_slaveFd{-1};
    QString m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_served{true};
    std::atomic<bool> m_cleaned{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_replies{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_frames;
    QList<ClockCheck> m_clockChecks;
    QByteArray m_input;
};

#endif // RECORDERSIM_H
