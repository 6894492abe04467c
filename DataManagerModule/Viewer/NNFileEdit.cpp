#include "DataManagerModule/Viewer/NNFileEdit.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <algorithm>

namespace NNFileEdit {

namespace {

constexpr double kEndSlackSeconds = 0.1;

// Splits into lines that keep their line ends; a last line without one is kept too.
QList<QByteArray> splitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    int from = 0;
    while (from < content.size()) {
        const int nl = content.indexOf('\n', from);
        const int to = nl < 0 ? content.size() : nl + 1;
        lines.append(content.mid(from, to - from));
        from = to;
    }
    return lines;
}

QByteArray lineEnd(const QByteArray &line)
{
    if (line.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    if (line.endsWith('\n'))
        return QByteArrayLiteral("\n");
    return QByteArray();
}

QList<QByteArray> fieldsOf(const QByteArray &line)
{
    QByteArray body = line;
    body.chop(lineEnd(line).size());
    return body.split(' ');
}

bool timeOf(const QByteArray &line, double *seconds)
{
    const QList<QByteArray> f = fieldsOf(line);
    if (f.size() < 3)
        return false;
    bool ok = false;
    *seconds = f.at(0).toDouble(&ok);
    return ok;
}

QByteArray fixed4(double v)
{
    // QByteArray's formatting ignores the user's locale: the file always has a decimal point.
    return QByteArray::number(v, 'f', 4);
}

// Gives line `i` the interval from the line before it (0 for the first line). A line that is not
// "time interval value", or whose predecessor is not, keeps its bytes.
void recomputeInterval(QList<QByteArray> &lines, int i)
{
    if (i < 0 || i >= lines.size())
        return;
    double t = 0.0;
    if (!timeOf(lines.at(i), &t))
        return;
    double interval = 0.0;
    if (i > 0) {
        double prev = 0.0;
        if (!timeOf(lines.at(i - 1), &prev))
            return;
        interval = t - prev;
    }
    QList<QByteArray> f = fieldsOf(lines.at(i));
    const QByteArray text = fixed4(interval);
    if (f.at(1) == text)
        return;
    f[1] = text;
    lines[i] = f.join(' ') + lineEnd(lines.at(i));
}

} // namespace

ReadResult readBeats(const QString &path, double lengthSeconds, QVector<Beat> &beats)
{
    beats.clear();
    QFile file(path);
    if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    const QList<QByteArray> lines = splitLines(file.readAll());
    if (lines.size() <= 1)
        return ReadResult::Read;
    beats.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> f = fieldsOf(lines.at(i));
        if (f.size() < 3)
            continue;
        bool okTime = false, okValue = false;
        Beat b;
        b.seconds = f.at(0).toDouble(&okTime);
        b.value = f.at(2).toDouble(&okValue);
        b.line = i;
        if (!okTime || !okValue)
            continue;
        // Written so that nan fails too. Times are written in single precision, which near the
        // end of a week-long recording may pass its last sample by some hundredths of a second.
        if (!(b.seconds >= 0.0 && b.seconds <= lengthSeconds + kEndSlackSeconds)) {
            beats.clear();
            return ReadResult::Damaged;
        }
        beats.append(b);
    }
    std::stable_sort(beats.begin(), beats.end(),
                     [](const Beat &a, const Beat &b) { return a.seconds < b.seconds; });
    return ReadResult::Read;
}

QByteArray formatLine(double seconds, double interval, int value)
{
    return fixed4(double(float(seconds))) + ' ' + fixed4(interval) + ' ' + QByteArray::number(value) + '\n';
}

QByteArray applyEdit(const QByteArray &content, int line, double seconds, int value, int type, bool *ok)
{
    QList<QByteArray> lines = splitLines(content);
    const int count = lines.size();
    const bool inRange = type == Insert ? (line >= 0 && line <= count) : (line >= 0 && line < count);
    if (ok)
        *ok = inRange && (type == Modify || type == Insert || type == Delete);
    if (!inRange || (type != Modify && type != Insert && type != Delete))
        return content;

    const QByteArray newLine = formatLine(seconds, 0.0, value);
    switch (type) {
    case Modify:
        lines[line] = newLine;
        break;
    case Insert:
        if (line == count && count > 0 && lineEnd(lines.last()).isEmpty())
            lines.last().append('\n');
        lines.insert(line, newLine);
        break;
    default:
        lines.removeAt(line);
        break;
    }
    recomputeInterval(lines, line);
    if (type != Delete)
        recomputeInterval(lines, line + 1);
    return lines.join();
}

Result updateNNFile(const QString &path, int line, double seconds, int value, int type, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return Result::Failed;
    };
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + path);
    const QByteArray before = in.readAll();
    in.close();

    bool ok = false;
    const QByteArray after = applyEdit(before, line, seconds, value, type, &ok);
    if (!ok)
        return fail(QStringLiteral("no line %1 in %2").arg(line).arg(path));
    if (after == before)
        return Result::Unchanged;

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + out.errorString());
    // QSaveFile buffers: a disk that fills up shows only when the buffer is flushed, and commit()
    // would then put the cut file in place of the old one.
    if (out.write(after) != after.size() || !out.flush()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot replace ") + path + QStringLiteral(": ") + out.errorString());
    return Result::Changed;
}

} // namespace NNFileEdit
