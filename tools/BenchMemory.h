#ifndef BENCHMEMORY_H
#define BENCHMEMORY_H

// The benchmarks' memory figures (Linux): the process's resident memory and its peak, read from
// /proc/self/status; resetPeak() starts a new peak, so one step's own cost can be measured.

#include <QByteArray>
#include <QFile>

namespace BenchMemory {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1 where it cannot be read.
inline qint64 procKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace BenchMemory

#endif // BENCHMEMORY_H
