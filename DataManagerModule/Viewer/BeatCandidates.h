#ifndef BEATCANDIDATES_H
#define BEATCANDIDATES_H

#include "PointData.h"

#include <QList>
#include <QString>
#include <QVector>

// The candidate search of beat editing: local maxima of the raw samples near a clicked beat that
// stand out from a neighbouring minimum by at least the recording's threshold.
namespace BeatCandidates {

// Window indexes found by parsePointDataList.
struct PeakLists
{
    QList<int> allExtrema;  // every local maximum and minimum, in sample order
    QList<int> maxima;      // the local maxima, in sample order
    QList<int> suspected;   // the maxima proposed as beats
    void clear()
    {
        allExtrema.clear();
        maxima.clear();
        suspected.clear();
    }
};

// Marks maxima (flag 1) and minima (flag -1) of the points' values, links each maximum to its
// neighbouring minima (indexes and value differences) and lists the maxima that rise at least
// |threshold| above one of them.
void parsePointDataList(QVector<PointData> &points, int threshold, PeakLists &lists);

// The byte offset and sample count of the search window between two times (seconds from the
// recording's start): both bounds lowered to whole samples.
struct Window
{
    qint64 byteOffset = 0;
    int count = 0;
};
Window searchWindow(int rate, int width, float startSeconds, float stopSeconds);

// Where the candidates of a clicked beat are looked for (seconds from the recording's start). The
// search reaches back to the previous beat and on to the next one when they lie within
// kNeighbourSeconds of the clicked beat, and kNeighbourSeconds at most in either direction
// otherwise, also before the first beat and after the last: however long the recording and
// however few its beats, one click reads a few seconds of it. previousBeat and nextBeat are the
// neighbours used as bounds, -1 when a bound is not a beat.
constexpr float kNeighbourSeconds = 10.0f;
struct ClickWindow
{
    float lower = 0.0f;
    float upper = 0.0f;
    float previousBeat = -1.0f;
    float nextBeat = -1.0f;
};
// `previous` and `next` are the neighbouring beats' times, or null for the first and the last
// beat; `length` is the recording's length in seconds.
ClickWindow clickWindow(float clicked, const float *previous, const float *next, float length);

// Reads `count` samples at `byteOffset` into points (index i, total index byteOffset / width + i)
// and searches them; a window without candidates moves the search on to the following windows
// of the same length until one has candidates or the file ends. False when none is found or the
// file cannot be read.
bool loadPointWindow(const QString &binPath, int width, int threshold, qint64 byteOffset, int count,
                     QVector<PointData> &points, PeakLists &lists);

// A candidate at the clicked beat or at one of its neighbours is not proposed again. Times are
// seconds from the start; the beat's time may be a single-precision value (-1 means no beat), so
// "the same" means within half a sample, widened by the rounding of a float that large.
bool sameBeatTime(double candidate, float beat, int rate);
// A candidate's time from the start, rounded to the NN-interval file's four decimals.
double candidateSeconds(long totalIndex, int rate);

} // namespace BeatCandidates

#endif // BEATCANDIDATES_H
