/*
 * Runs one generation through Quillon and waits for its finished signal, then reads the
 * NN-interval file it names into time, interval and value rows. Those times can be turned into
 * sample indices at a given rate and scored against reference beats. The path runs runGeneration,
 * then readNN, then beatSamples, then scoreBeats.
 */
#ifndef NNTESTUTIL_H
#define NNTESTUTIL_H

// Helpers shared by the generator's tests: run one generation and wait for its result, read
// an NN-interval file back, and score beats against a reference.

#include "Quillon.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <vector>

struct NNResult
{
    QString id;
    QString path;
    int code = 0;
    float coverage = 0.0f;
};

inline NNResult runGeneration(const QString &recording, int mode = 2, int timeoutMs = 60000)
{
    Quillon q;
    QSignalSpy spy(&q, &Quillon::signal_finished);
    q.startGenerateNN(QStringLiteral("test-id"), recording, mode);
    NNResult r;
    // If the signal does not arrive in time, or arrives more than once, the default result is
    // returned: empty id and path, code 0, coverage 0.
    if (!spy.wait(timeoutMs) || spy.count() != 1)
        return r;
    const QList<QVariant> args = spy.takeFirst();
    r.id = args.at(0).toString();
    r.path = args.at(1).toString();
    r.code = args.at(2).toInt();
    r.coverage = args.at(3).toFloat();
    return r;
}

struct NNLine
{
    double time;
    double interval;
    int value;
};

// Reads an NN-interval file; `ok` is false when a line does not have the expected form.
inline std::vector<NNLine> readNN(const QString &path, bool *ok = nullptr)
{
    std::vector<NNLine> lines;
    QFile f(path);
    bool good = f.open(QIODevice::ReadOnly);
    // Each line needs two numbers with exactly four decimals and an integer, separated by single
    // spaces.
    static const QRegularExpression form(QStringLiteral("^\\d+\\.\\d{4} \\d+\\.\\d{4} \\d+$"));
    if (good) {
        const QList<QByteArray> raw = f.readAll().split('\n');
        for (int i = 0; i < raw.size(); ++i) {
            const QString text = QString::fromUtf8(raw[i]).trimmed();
            if (text.isEmpty()) {
                // Lines are trimmed, so a blank or whitespace-only line is accepted only as the
                // piece after the final newline. Anywhere else it marks the file bad.
                if (i != raw.size() - 1)
                    good = false;
                continue;
            }
            if (!form.match(text).hasMatch()) {
                // A malformed line is skipped rather than stopping the read, so later lines are
                // still returned.
                good = false;
                continue;
            }
            const QStringList parts = text.split(QLatin1Char(' '));
            lines.push_back({parts[0].toDouble(), parts[1].toDouble(), parts[2].toInt()});
        }
    }
    if (ok)
        *ok = good;
    return lines;
}

inline std::vector<qint64> beatSamples(const std::vector<NNLine> &lines, int rate)
{
    std::vector<qint64> out;
    for (const NNLine &l : lines)
        out.push_back(qint64(std::llround(l.time * rate)));
    return out;
}

struct Score
{
    int reference = 0;
    int detected = 0;
    int matched = 0;
    // With no reference beats, sensitivity counts as 1.0.
    double sensitivity() const { return reference ? double(matched) / reference : 1.0; }
    double predictivity() const { return detected ? double(matched) / detected : 1.0; }
    std::vector<qint64> missed;
    std::vector<qint64> extra;
};

// Greedy one-to-one matching in time order within +-tolerance samples.
inline Score scoreBeats(const std::vector<qint64> &reference, const std::vector<qint64> &detected, qint64 tolerance)
{
    Score s;
    s.reference = int(reference.size());
    s.detected = int(detected.size());
    std::vector<bool> used(reference.size(), false);
    size_t from = 0;
    for (qint64 d : detected) {
        // `from` only moves forward, so both lists must be in ascending order.
        while (from < reference.size() && reference[from] < d - tolerance)
            ++from;
        bool found = false;
        size_t best = 0;
        for (size_t i = from; i < reference.size() && reference[i] <= d + tolerance; ++i) {
            // Picks the nearest unused reference in range, and a tie keeps the earlier one. For
            // example, references 100 and 110 against a detection at 105 with tolerance 10 match
            // 100.
            if (!used[i] && (!found || std::llabs(reference[i] - d) < std::llabs(reference[best] - d))) {
                best = i;
                found = true;
            }
        }
        if (found) {
            used[best] = true;
            ++s.matched;
        } else {
            s.extra.push_back(d);
        }
    }
    for (size_t i = 0; i < reference.size(); ++i) {
        if (!used[i])
            s.missed.push_back(reference[i]);
    }
    return s;
}

#endif // NNTESTUTIL_H
