// The viewer's plain pieces on small arrays and files: mode codes, sample decoding and reading,
// the trace window's scroll, skip, drag and zoom arithmetic, the candidate search and the
// recordings-in-work guard.
#include "DataManagerModule/RecordingsInWork.h"
#include "DataManagerModule/Viewer/BeatCandidates.h"
#include "DataManagerModule/Viewer/EcgSampleFile.h"
#include "DataManagerModule/Viewer/TraceSamples.h"
#include "DataManagerModule/Viewer/TraceWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// A 64-byte header, zero except byte 0 (0xD1) and byte 9, which holds the mode code. Sample data
// follows it directly.
QByteArray header(int code)
{
    QByteArray h(64, '\0');
    h[0] = char(0xD1);
    h[9] = char(code);
    return h;
}

// Returns an empty path if the file could not be written in full. The readers then treat it like a
// missing file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Index and total index are both the position in the array, so the extrema lists below read as
// array positions.
QVector<PointData> pointsOf(const QVector<int> &values)
{
    QVector<PointData> points(values.size());
    for (int i = 0; i < values.size(); ++i) {
        points[i].setValue(values.at(i));
        points[i].setIndex(i);
        points[i].setTotalIndex(i);
    }
    return points;
}

// Comma-joined. An empty list gives "", which matches the empty expected columns.
QString intList(const QList<int> &l)
{
    QStringList parts;
    for (int v : l)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestViewerParts : public QObject
{
    Q_OBJECT

private slots:
    void modeCodes_data()
    {
        // Code, whether it is known, bytes per sample, sample rate and the candidate threshold.
        // Unknown codes give zeros in every field.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("threshold");
        // One-byte codes get threshold -6 and two-byte codes -27. Codes 4 and 8, and 6 and 10,
        // give the same format.
        QTest::newRow("0: 8-bit 128 Hz") << 0 << true << 1 << 128 << -6;
        QTest::newRow("2: 8-bit 512 Hz") << 2 << true << 1 << 512 << -6;
        QTest::newRow("3 is no code") << 3 << false << 0 << 0 << 0;
        QTest::newRow("4: 10-bit 128 Hz") << 4 << true << 2 << 128 << -27;
        QTest::newRow("5: 10-bit 256 Hz") << 5 << true << 2 << 256 << -27;
        QTest::newRow("6: 10-bit 512 Hz") << 6 << true << 2 << 512 << -27;
        QTest::newRow("7 is no code") << 7 << false << 0 << 0 << 0;
        QTest::newRow("8: 10-bit 128 Hz") << 8 << true << 2 << 128 << -27;
        QTest::newRow("10: 10-bit 512 Hz") << 10 << true << 2 << 512 << -27;
        QTest::newRow("11 is no code") << 11 << false << 0 << 0 << 0;
        QTest::newRow("255 is no code") << 255 << false << 0 << 0 << 0;
    }
    void modeCodes()
    {
        QFETCH(int, code);
        const EcgSampleFile::Format f = EcgSampleFile::formatForCode(code);
        QCOMPARE(f.valid, FETCH(bool, valid));
        QCOMPARE(f.width, FETCH(int, width));
        QCOMPARE(f.rate, FETCH(int, rate));
        QCOMPARE(f.threshold, FETCH(int, threshold));
    }

    void dataSizeAndFormat_data()
    {
        QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
        QTest::addColumn<qint64>("dataBytes");
        QTest::addColumn<bool>("formatValid");
        // binDataSize is the file size minus the 64-byte header, or -1 for a missing file or an
        // empty path. It is not clamped, so a 10-byte file gives 10 - 64 = -54.
        QTest::newRow("no file") << QByteArray("<missing>") << qint64(-1) << false;
        QTest::newRow("shorter than the header") << QByteArray(10, 'x') << qint64(-54) << false;
        QTest::newRow("header alone") << header(5) << qint64(0) << true;
        QTest::newRow("header and 6 bytes") << header(5) + QByteArray(6, '\1') << qint64(6) << true;
        // The size is known, but a code no row above accepts makes the format invalid.
        QTest::newRow("unknown code") << header(12) + QByteArray(6, '\1') << qint64(6) << false;
    }
    void dataSizeAndFormat()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = content == "<missing>" ? dir.filePath(QStringLiteral("none.bin"))
                                                    : writeFile(dir, QStringLiteral("a.bin"), content);
        QCOMPARE(EcgSampleFile::binDataSize(path), FETCH(qint64, dataBytes));
        QCOMPARE(EcgSampleFile::readFormat(path).valid, FETCH(bool, formatValid));
        QCOMPARE(EcgSampleFile::binDataSize(QString()), qint64(-1));
    }

    void readSamples_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<int>>("expected");
        // With two bytes, the value is the first byte plus (second byte & 3) × 256: 0x01 + 2×256 =
        // 513, 0xfc + 3×256 = 1020, 0xff + 3×256 = 1023.
        const QByteArray bytes = QByteArray::fromHex("0102fc03ff07");
        QTest::newRow("one byte a sample") << bytes << 1 << 0 << 6 << QVector<int>{1, 2, 252, 3, 255, 7};
        // Only the low two bits of the second byte count: 0x07 & 3 = 3.
        QTest::newRow("two bytes, ten bits") << bytes << 2 << 0 << 3 << QVector<int>{513, 1020, 1023};
        // The offset counts data bytes, not samples: byte 2 is the start of the second two-byte
        // sample.
        QTest::newRow("from an offset") << bytes << 2 << 2 << 2 << QVector<int>{1020, 1023};
        // The count is in samples and stops at the data's end, so asking for 10 gives 2.
        QTest::newRow("stops at the end") << bytes << 2 << 2 << 10 << QVector<int>{1020, 1023};
        // Seven data bytes from offset 4 hold one whole sample and one stray byte; the stray byte
        // is dropped.
        QTest::newRow("half a sample is not read") << bytes + QByteArray(1, '\5') << 2 << 4 << 5 << QVector<int>{1023};
        QTest::newRow("past the end") << bytes << 1 << 100 << 4 << QVector<int>{};
        QTest::newRow("no count") << bytes << 1 << 0 << 0 << QVector<int>{};
    }
    void readSamples()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, width);
        QTemporaryDir dir;
        // Code 0 (one byte) or 4 (two bytes), so the header matches the width read.
        const QString path = writeFile(dir, QStringLiteral("a.bin"), header(width == 1 ? 0 : 4) + data);
        QVector<int> out{42};  // appended to, never cleared
        const int n = EcgSampleFile::readBinSamples(path, FETCH(int, offset), FETCH(int, count), width, out);
        QFETCH(QVector<int>, expected);
        QCOMPARE(n, expected.size());
        QCOMPARE(out, QVector<int>{42} + expected);
        // A missing file reads nothing and returns 0.
        QCOMPARE(EcgSampleFile::readBinSamples(dir.filePath(QStringLiteral("none.bin")), 0, 4, width, out), 0);
    }

    void scrollBounds_data()
    {
        // The scroll value passed in, the value after clamping (written back through the
        // reference), the page's byte offset and its sample count.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("used");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("count");
        // 256 Hz, two bytes, 7,372,800 data bytes: 3,686,400 samples, 14,400 s.
        QTest::newRow("start") << 0 << 0 << qint64(0) << 2560;
        // Each scroll step is one second, which is 256 samples × 2 bytes = 512 bytes, and a page
        // is 10 s = 2560 samples.
        QTest::newRow("middle") << 100 << 100 << qint64(100 * 512) << 2560;
        QTest::newRow("last ten seconds") << 14390 << 14390 << qint64(14390LL * 512) << 2560;
        // 5 s remain after 14395, so the page holds 1280 samples.
        QTest::newRow("fewer than ten seconds left") << 14395 << 14395 << qint64(14395LL * 512) << 1280;
        // The bar's maximum is 14400, but a page starts at most at 14399, so the last page still
        // holds one second (256 samples).
        QTest::newRow("maximum is maximum - 1") << 14400 << 14399 << qint64(14399LL * 512) << 256;
        QTest::newRow("beyond the maximum") << 20000 << 14399 << qint64(14399LL * 512) << 256;
        QTest::newRow("below 0") << -5 << 0 << qint64(0) << 2560;
    }
    void scrollBounds()
    {
        const TraceWindow w(1000.0, 7372800, 256, 2);
        QCOMPARE(w.sampleCount(), qint64(3686400));
        QCOMPARE(w.end(), 1000.0 + 14400.0);
        QCOMPARE(w.scrollMaximum(), 14400);
        int value = FETCH(int, value);
        const TraceWindow::Span s = w.scrollPage(value);
        QCOMPARE(value, FETCH(int, used));
        QCOMPARE(s.byteOffset, FETCH(qint64, offset));
        QCOMPARE(s.count, FETCH(int, count));
        // Byte offset = first sample × width, and the first sample's key is the start plus the
        // scroll value in seconds.
        QCOMPARE(s.first * 2, s.byteOffset);
        QCOMPARE(w.keyOf(s.first), 1000.0 + value);
    }

    void shortRecordingScroll()
    {
        // Less than a second of samples: the scroll bar has no room, the page still starts at 0.
        const TraceWindow w(0.0, 100, 128, 1);
        // 100 samples at 128 Hz are under a second, so there are no whole seconds to scroll
        // through and the single page holds all 100.
        QCOMPARE(w.scrollMaximum(), 0);
        int value = 0;
        const TraceWindow::Span s = w.scrollPage(value);
        QCOMPARE(value, 0);
        QCOMPARE(s.byteOffset, qint64(0));
        QCOMPARE(s.count, 100);
    }

    void skipBounds_data()
    {
        // The time to go to, whether it is accepted, and the page's byte offset when it is.
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("start") << 1000.0 << true << qint64(0);
        // 3600 s × 256 samples × 2 bytes = 1,843,200.
        QTest::newRow("one hour in") << 4600.0 << true << qint64(3600LL * 256 * 2);
        QTest::newRow("last second") << 15399.0 << true << qint64(14399LL * 512);
        // The recording spans [1000, 15400), so its end is refused just like a time before its
        // start.
        QTest::newRow("the end itself") << 15400.0 << false << qint64(0);
        QTest::newRow("before the start") << 999.0 << false << qint64(0);
    }
    void skipBounds()
    {
        const TraceWindow w(1000.0, 7372800, 256, 2);
        QFETCH(double, t);
        QFETCH(bool, allowed);
        QCOMPARE(w.skipAllowed(t), allowed);
        if (allowed)
            QCOMPARE(w.skipPage(t).byteOffset, FETCH(qint64, offset));
    }

    void rangeChanges_data()
    {
        // A recording of 2 hours at 128 Hz, one byte a sample, starting at 0; the trace holds the
        // samples of [100, 110], 12800 to 14080.
        QTest::addColumn<double>("lower");
        // 7200 s × 128 = 921,600 samples. The column after the spans is the new plot range as
        // "lower,upper", and scroll is the scroll value after a load.
        QTest::addColumn<double>("upper");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("spans");      // "first:count" in order
        QTest::addColumn<QString>("range");      // "" when the range stays
        QTest::addColumn<double>("viewStart");   // keys of the first and the last held sample
        QTest::addColumn<double>("lastLoaded");
        QTest::addColumn<int>("scroll");
        const double lastKey = 7200.0 - 1.0 / 128;
        // Held samples run from 12800 to 14080, and setHeld's second argument is one past the
        // last.
        QTest::newRow("inside: nothing") << 102.0 << 108.0 << false << false << "" << "" << 100.0 << 110.0 << 0;
        // The new edge 115 × 128 = 14720 means reading 14081..14720, which is 640 samples. Nothing
        // held is dropped, so the first key stays 100. The scroll value is the whole seconds of
        // the lower edge.
        QTest::newRow("dragged right") << 105.0 << 115.0 << true << false << "14081:640" << "" << 100.0 << 115.0
                                       << 105;
        // 95 × 128 = 12160 up to 12799, 640 samples.
        QTest::newRow("dragged left") << 95.0 << 105.0 << true << false << "12160:640" << "" << 95.0 << 110.0 << 95;
        // Both sides load: 12544..12799 (98 × 128 upward) and 14081..14336 (up to 112 × 128), 256
        // each.
        QTest::newRow("zoomed out") << 98.0 << 112.0 << true << false << "12544:256,14081:256" << "" << 98.0
                                    << 112.0 << 98;
        // The left edge kept, as a wheel step with the cursor there does.
        QTest::newRow("zoomed out at the view start") << 100.0 << 110.5 << true << false << "14081:64" << "" << 100.0
                                                      << 110.5 << 100;
        // Only the left side loads: 99.5 × 128 = 12736 up to 12799, 64 samples.
        QTest::newRow("zoomed out at the last held sample") << 99.5 << 110.0 << true << false << "12736:64" << ""
                                                            << 99.5 << 110.0 << 99;
        // Edges between samples: the sample at or before the left edge and the one at or after the right.
        QTest::newRow("edges between samples") << 99.997 << 110.004 << true << false << "12799:1,14081:1" << ""
                                               << 99.9921875 << 110.0078125 << 99;
        // Everything from sample 0 to the held start (12800 samples) loads, and the plot is moved
        // to [0, 10].
        QTest::newRow("dragged left past the start") << -5.0 << 5.0 << true << false << "0:12800" << "0,10" << 0.0
                                                     << 110.0 << 0;
        QTest::newRow("dragged wholly before the start") << -50.0 << -40.0 << true << false << "0:12800" << "0,10"
                                                         << 0.0 << 110.0 << 0;
        // Here the range only loses its part before 0 and becomes [0, 112], while both sides load.
        QTest::newRow("zoomed out past the start") << -2.0 << 112.0 << true << false << "0:12800,14081:256"
                                                   << "0,112" << 0.0 << 112.0 << 0;
        // The held samples are replaced by 920960 (7195 × 128) to the last sample, 640 in all. The
        // range stays, and the last held key is the last sample's.
        QTest::newRow("dragged right past the end") << 7195.0 << 7205.0 << true << true << "920960:640"
                                                    << "" << 7195.0 << lastKey << 7195;
        // The view is brought back to [7199, 7209]. Only the last second, 921472..921599, is held.
        QTest::newRow("dragged wholly past the end") << 7300.0 << 7310.0 << true << true << "921472:128"
                                                     << "7199,7209" << 7199.0 << lastKey << 7199;
        // The range is cut to [1100, 2900], 1800 s around the same middle of 2000. The load is
        // 1800 × 128 + 1 samples, both edge samples included.
        QTest::newRow("zoomed out past the widest span") << 0.0 << 4000.0 << true << true << "140800:230401"
                                                         << "1100,2900" << 1100.0 << 2900.0 << 1100;
        // The new range does not touch what is held, so it is read whole: 10 × 128 + 1 = 1281
        // samples, edges included.
        QTest::newRow("dragged far right") << 3000.0 << 3010.0 << true << true << "384000:1281" << "" << 3000.0
                                           << 3010.0 << 3000;
    }
    void rangeChanges()
    {
        TraceWindow w(0.0, 7200 * 128, 128, 1);
        w.setHeld(12800, 14081);
        const TraceWindow::RangeChange c = w.rangeChanged(FETCH(double, lower), FETCH(double, upper));
        QCOMPARE(c.load, FETCH(bool, load));
        QCOMPARE(c.replace, FETCH(bool, replace));
        QStringList spans;
        for (const TraceWindow::Span &s : c.spans) {
            spans << QStringLiteral("%1:%2").arg(s.first).arg(s.count);
            // With one byte a sample, the byte offset of a span equals its first sample.
            QCOMPARE(s.byteOffset, s.first);
        }
        QCOMPARE(spans.join(QLatin1Char(',')), FETCH(QString, spans));
        QCOMPARE(c.setRange ? QStringLiteral("%1,%2").arg(c.lower).arg(c.upper) : QString(), FETCH(QString, range));
        QCOMPARE(w.keyOf(c.heldFirst), FETCH(double, viewStart));
        QCOMPARE(w.keyOf(c.heldEnd - 1), FETCH(double, lastLoaded));
        if (c.load)
            QCOMPARE(c.scrollValue, FETCH(int, scroll));
        // Whatever the move, the trace never holds more than the widest span.
        QVERIFY(c.heldEnd - c.heldFirst <= w.maxHeldSamples());
        // A range that is set never spans more than the widest span either.
        QVERIFY(!c.setRange || c.upper - c.lower <= TraceWindow::kMaxSpanSeconds);
    }

    void candidates_data()
    {
        // Values, threshold, then all extrema, maxima and proposed peaks, each as array positions.
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("extrema");
        QTest::addColumn<QString>("maxima");
        QTest::addColumn<QString>("suspected");
        // The peak at 3 rises 20 above the minimum before it and 27 above the one after it. The
        // list's last entry (the minimum at 7) never serves as a next minimum, so the peak at 6 has
        // none (-1 counts as its difference).
        QTest::newRow("10-bit: 27 above a minimum is proposed")
            << QVector<int>{120, 112, 115, 132, 118, 105, 109, 100} << -27 << "0,1,3,5,6,7" << "0,3,6" << "3";
        // 125 - 112 = 13 and 125 - 105 = 20, both under 27.
        QTest::newRow("10-bit: 20 above both minima is not")
            << QVector<int>{120, 112, 115, 125, 118, 105, 109, 100} << -27 << "0,1,3,5,6,7" << "0,3,6" << "";
        // The plateau at 2–3 counts at index 3. That peak is 10 - 4 = 6 above the minimum at 0,
        // which meets 6. The peak at 5 sits 12 - 9 = 3 above its previous minimum and has no next
        // one.
        QTest::newRow("8-bit: 6 above a minimum is proposed")
            << QVector<int>{4, 5, 10, 10, 9, 12, 3} << -6 << "0,3,4,5,6" << "3,5" << "3";
        // 10 - 5 = 5 is under 6.
        QTest::newRow("8-bit: 5 above is not")
            << QVector<int>{5, 6, 10, 10, 9, 12, 3} << -6 << "0,3,4,5,6" << "3,5" << "";
        // The first sample counts as a peak with only a minimum after it (50 - 10 = 40). The last
        // sample counts as a peak with only one before it (60 - 10 = 50).
        QTest::newRow("first and last samples")
            << QVector<int>{50, 10, 60} << -27 << "0,1,2" << "0,2" << "0,2";
        QTest::newRow("plateau: the later of equal values; no valley after it")
            << QVector<int>{0, 0, 50, 50, 0, 0} << -27 << "3,4" << "3" << "";
        QTest::newRow("one sample") << QVector<int>{5} << -27 << "" << "" << "";
        QTest::newRow("flat") << QVector<int>{5, 5, 5, 5} << -27 << "" << "" << "";
    }
    void candidates()
    {
        QFETCH(QVector<int>, values);
        QVector<PointData> points = pointsOf(values);
        BeatCandidates::PeakLists lists;
        BeatCandidates::parsePointDataList(points, FETCH(int, threshold), lists);
        QCOMPARE(intList(lists.allExtrema), FETCH(QString, extrema));
        QCOMPARE(intList(lists.maxima), FETCH(QString, maxima));
        QCOMPARE(intList(lists.suspected), FETCH(QString, suspected));
    }

    void candidateNeighbours()
    {
        // The same values as the first candidates row, so the peak at 3 can be checked field by
        // field.
        QVector<PointData> points = pointsOf({120, 112, 115, 132, 118, 105, 109, 100});
        BeatCandidates::PeakLists lists;
        BeatCandidates::parsePointDataList(points, -27, lists);
        const PointData &peak = points.at(3);
        // Flag 1 marks a maximum and -1 a minimum. Differences are stored as minimum minus peak,
        // which is why they compare with a negative threshold.
        QCOMPARE(peak.getFlag(), 1);
        QCOMPARE(peak.getPrevMinIndex(), 1L);
        QCOMPARE(peak.getNextMinIndex(), 5L);
        QCOMPARE(peak.getPrevMinValueDiff(), -20);
        QCOMPARE(peak.getNextMinValueDiff(), -27);
        QCOMPARE(points.at(1).getFlag(), -1);
        // The minimum at 7 is the list's last entry, so the peak at 6 gets -1 for both the next
        // index and the difference.
        QCOMPARE(points.at(6).getNextMinIndex(), -1L);
        QCOMPARE(points.at(6).getNextMinValueDiff(), -1);
    }

    void searchWindow_data()
    {
        // Rate, width, window edges in seconds, and the expected byte offset and sample count.
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("width");
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("to");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("count");
        // Samples 128 up to, but not including, 256: 128 samples from byte 128 × 2 = 256.
        QTest::newRow("whole seconds") << 128 << 2 << 1.0f << 2.0f << qint64(256) << 128;
        // 1.004 × 128 = 128.5 floors to 128 and 2.01 × 128 = 257.3 floors to 257, giving 129
        // samples from byte 256.
        QTest::newRow("lowered to whole samples") << 128 << 2 << 1.004f << 2.01f << qint64(256) << 129;
        // 0.5 × 256 = 128 to 1.5 × 256 = 384: 256 one-byte samples from byte 128.
        QTest::newRow("8-bit") << 256 << 1 << 0.5f << 1.5f << qint64(128) << 256;
        // The offset still comes from the first edge, but an end before the start gives a count of
        // 0.
        QTest::newRow("reversed gives none") << 128 << 1 << 2.0f << 1.0f << qint64(256) << 0;
    }
    void searchWindow()
    {
        const BeatCandidates::Window w = BeatCandidates::searchWindow(FETCH(int, rate), FETCH(int, width),
                                                                      FETCH(float, from), FETCH(float, to));
        QCOMPARE(w.byteOffset, FETCH(qint64, offset));
        QCOMPARE(w.count, FETCH(int, count));
    }

    void heldSamples_data()
    {
        QTest::addColumn<QString>("puts");    // "first:v,v,v" reads in order; a leading "!" replaces
        QTest::addColumn<QString>("held");    // "first:v,v,v"
        // Space-separated puts applied in order. A read that starts where the held run ends is
        // appended.
        QTest::newRow("appended") << "0:1,2,3 3:4,5" << "0:1,2,3,4,5";
        // Where a read overlaps, the held value wins: sample 2 stays 3 and only sample 3 (value 4)
        // is added.
        QTest::newRow("overlap keeps what is held") << "0:1,2,3 2:9,4" << "0:1,2,3,4";
        QTest::newRow("prepended") << "5:5,6 2:2,3,4" << "2:2,3,4,5,6";
        // Sample 5 keeps its held 5, not the read's 9.
        QTest::newRow("prepended over the start") << "5:5,6 3:3,4,9" << "3:3,4,5,6";
        // One read reaching past both ends fills in before and after; the overlap 2–3 keeps 2 and
        // 3, not 9.
        QTest::newRow("both sides at once") << "2:2,3 0:0,1,9,9,4,5" << "0:0,1,2,3,4,5";
        // The read at 10 leaves a gap after sample 1 and is refused. So is the read at 3, which
        // would leave sample 2 missing.
        QTest::newRow("apart from it is refused") << "0:1,2 10:7 3:8" << "0:1,2";
        // A replacing put drops everything held before it.
        QTest::newRow("replace") << "0:1,2,3 !1:8" << "1:8";
    }
    void heldSamples()
    {
        TraceSamples held;
        for (const QString &put : FETCH(QString, puts).split(QLatin1Char(' '))) {
            const bool replace = put.startsWith(QLatin1Char('!'));
            const QStringList parts = put.mid(replace ? 1 : 0).split(QLatin1Char(':'));
            QVector<int> values;
            for (const QString &v : parts.at(1).split(QLatin1Char(',')))
                values << v.toInt();
            held.put(parts.at(0).toLongLong(), values, replace);
        }
        QStringList values;
        for (qint64 i = held.first(); i < held.first() + held.count(); ++i)
            values << QString::number(held.value(i));
        QCOMPARE(QStringLiteral("%1:%2").arg(held.first()).arg(values.join(QLatin1Char(','))), FETCH(QString, held));
    }

    void drawnPoints_data()
    {
        // Held start, plot range, number of columns, and the points drawn as "key:value".
        QTest::addColumn<qint64>("first");    // of the held samples 5,1,7,3,9,2,8,4,6,0 (1 a second, from 0)
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("points");  // "key:value ..."
        // Up to ten samples: those in [2, 5] plus one on each side, at keys 1 and 6.
        QTest::newRow("few: the range and one either side") << qint64(0) << 2.0 << 5.0 << 10
                                                          << "1:1 2:7 3:3 4:9 5:2 6:8";
        // Two columns of five: lowest and highest in the order they come, upright at the column's
        // start; the line goes on to the last sample.
        QTest::newRow("many: min and max per column") << qint64(0) << 0.0 << 9.0 << 2 << "0:1 0:9 5:8 5:0 9:0";
        // With no columns, every held sample in range is drawn.
        QTest::newRow("no columns: every sample") << qint64(0) << 0.0 << 9.0 << 0
                                                  << "0:5 1:1 2:7 3:3 4:9 5:2 6:8 7:4 8:6 9:0";
        // Held keys 4..13: the range [0, 6] yields 4, 5 and 6, plus 7 as the one past its end.
        // Nothing before 4 exists.
        QTest::newRow("only what is held") << qint64(4) << 0.0 << 6.0 << 10 << "4:5 5:1 6:7 7:3";
        // Held keys 100..109 lie wholly outside [0, 9], so nothing is drawn.
        QTest::newRow("nothing held there") << qint64(100) << 0.0 << 9.0 << 10 << "";
    }
    void drawnPoints()
    {
        TraceSamples held;
        held.put(FETCH(qint64, first), {5, 1, 7, 3, 9, 2, 8, 4, 6, 0}, true);
        QVector<double> keys, values;
        held.points(0.0, 1, FETCH(double, lower), FETCH(double, upper), FETCH(int, columns), keys, values);
        QStringList points;
        for (int i = 0; i < keys.size(); ++i)
            points << QStringLiteral("%1:%2").arg(keys.at(i)).arg(values.at(i));
        QCOMPARE(points.join(QLatin1Char(' ')), FETCH(QString, points));
    }

    void flatColumnsDrawOnePoint()
    {
        TraceSamples held;
        held.put(0, QVector<int>(10, 3), true);
        QVector<double> keys, values;
        // Start 100 at 2 samples a second puts keys at 100..104.5. Each of the two columns is
        // flat, so it draws one point at its start (100, then 102.5), and the line ends at the
        // last sample's key, 104.5.
        held.points(100.0, 2, 100.0, 104.5, 2, keys, values);
        QCOMPARE(keys, (QVector<double>{100.0, 102.5, 104.5}));
        QCOMPARE(values, (QVector<double>{3.0, 3.0, 3.0}));
    }

    void clickWindow_data()
    {
        // Clicked time and neighbouring beats in seconds, then the expected window edges and the
        // beats kept. The recording is 3600 s long.
        QTest::addColumn<float>("clicked");
        QTest::addColumn<float>("previous");  // -1: the first beat
        QTest::addColumn<float>("next");      // -1: the last beat
        QTest::addColumn<float>("lower");
        QTest::addColumn<float>("upper");
        QTest::addColumn<float>("previousBeat");
        QTest::addColumn<float>("nextBeat");
        // A window of 10 s either side, narrowed to a neighbour inside it; both neighbours are
        // kept.
        QTest::newRow("between near beats") << 100.0f << 99.25f << 100.75f << 99.25f << 100.75f << 99.25f << 100.75f;
        // Neighbours more than 10 s away leave the window at ±10 and are reported as -1.
        QTest::newRow("neighbours far away") << 100.0f << 80.0f << 130.0f << 90.0f << 110.0f << -1.0f << -1.0f;
        // A neighbour exactly 10 s away is still kept.
        QTest::newRow("exactly ten seconds away") << 100.0f << 90.0f << 110.0f << 90.0f << 110.0f << 90.0f << 110.0f;
        // The NN-interval file may end hours before the recording, or begin hours after it.
        QTest::newRow("last beat of a long recording") << 1000.0f << 999.2f << -1.0f << 999.2f << 1010.0f << 999.2f
                                                       << -1.0f;
        // With no next beat, the upper edge is clicked + 10, cut to the recording's 3600 s.
        QTest::newRow("last beat near the end") << 3595.0f << 3594.2f << -1.0f << 3594.2f << 3600.0f << 3594.2f
                                                << -1.0f;
        QTest::newRow("first beat long after the start") << 3000.0f << -1.0f << 3000.8f << 2990.0f << 3000.8f << -1.0f
                                                         << 3000.8f;
        // With no previous beat, the lower edge is clicked - 10, cut to 0.
        QTest::newRow("first beat near the start") << 4.0f << -1.0f << 4.8f << 0.0f << 4.8f << -1.0f << 4.8f;
    }
    void clickWindow()
    {
        const float previous = FETCH(float, previous);
        const float next = FETCH(float, next);
        // A negative neighbour in the row becomes a null pointer, which the call takes as no beat
        // on that side.
        const BeatCandidates::ClickWindow w = BeatCandidates::clickWindow(
            FETCH(float, clicked), previous < 0 ? nullptr : &previous, next < 0 ? nullptr : &next, 3600.0f);
        QCOMPARE(w.lower, FETCH(float, lower));
        QCOMPARE(w.upper, FETCH(float, upper));
        QCOMPARE(w.previousBeat, FETCH(float, previousBeat));
        QCOMPARE(w.nextBeat, FETCH(float, nextBeat));
    }

    void searchMovesOnToTheNextWindow()
    {
        // Two flat windows of 4 samples, then one with a peak: the search reads on until it.
        QByteArray samples;
        // Twelve one-byte samples: windows 0–3 and 4–7 are all 9, and window 8–11 holds 9, 2, 60,
        // 2.
        for (int v : {9, 9, 9, 9, 9, 9, 9, 9, 9, 2, 60, 2})
            samples.append(char(v));
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("a.bin"), header(0) + samples);
        QVector<PointData> points;
        BeatCandidates::PeakLists lists;
        // Width 1, threshold -6, from byte 0, 4 samples per window. The call returns true after
        // reading the third window.
        QVERIFY(BeatCandidates::loadPointWindow(path, 1, -6, 0, 4, points, lists));
        QCOMPARE(points.size(), 4);
        // The total index counts from the file's start, so the 60 at window position 2 is sample
        // 10.
        QCOMPARE(points.at(2).getTotalIndex(), 10L);
        // Positions in the window: 9 stands 7 above the 2 after it, and 60 stands 58 above it.
        QCOMPARE(intList(lists.suspected), QStringLiteral("0,2"));
        // Nothing to find before the end, a missing file, no count: no candidates.
        QVERIFY(!BeatCandidates::loadPointWindow(path, 1, -100, 0, 4, points, lists));
        // A missing file reports no candidates.
        QVERIFY(!BeatCandidates::loadPointWindow(dir.filePath(QStringLiteral("x.bin")), 1, -6, 0, 4, points, lists));
        QVERIFY(!BeatCandidates::loadPointWindow(path, 1, -6, 0, 0, points, lists));
    }

    void sameBeat_data()
    {
        // Candidate time as a double, beat time as a float (-1 for no beat). The rate 128 makes
        // one sample 0.0078125 s.
        QTest::addColumn<double>("candidate");
        QTest::addColumn<float>("beat");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << 12.3047 << 12.3047f << true;
        // 12.3125 - 12.3047 is one sample apart, which is not the same beat.
        QTest::newRow("one sample later") << 12.3125 << 12.3047f << false;
        QTest::newRow("no beat") << 0.0 << -1.0f << false;
        // Past 2.7 hours six significant digits would call these two the same.
        QTest::newRow("late, 40 ms apart") << 40000.04 << 40000.0f << false;
        // Floats near 40000 are spaced 0.00390625 apart, so 40000.0039f becomes 40000.00390625,
        // within a tiny fraction of a sample of the double.
        QTest::newRow("late, equal") << 40000.0039 << 40000.0039f << true;
    }
    void sameBeat()
    {
        QCOMPARE(BeatCandidates::sameBeatTime(FETCH(double, candidate), FETCH(float, beat), 128),
                 FETCH(bool, same));
    }

    void candidateSeconds()
    {
        // 1575 / 128 = 12.3046875, given rounded to four decimals as 12.3047. 158016 / 128 =
        // 1234.5 exactly.
        QCOMPARE(BeatCandidates::candidateSeconds(1575, 128), 12.3047);
        QCOMPARE(BeatCandidates::candidateSeconds(158016, 128), 1234.5);
    }

    void recordingsInWork()
    {
        RecordingsInWork w;
        // An id holds one piece of work at a time. A second begin fails whatever kind it names,
        // and an empty id is refused.
        QVERIFY(w.begin(QStringLiteral("a"), RecordingsInWork::Upload));
        QVERIFY(!w.begin(QStringLiteral("a"), RecordingsInWork::Generation));
        QVERIFY(w.begin(QStringLiteral("b"), RecordingsInWork::Generation));
        QVERIFY(!w.begin(QString(), RecordingsInWork::Edit));
        QCOMPARE(w.workOf(QStringLiteral("a")), RecordingsInWork::Upload);
        // Ending other work than the recording's leaves it in work.
        w.end(QStringLiteral("a"), RecordingsInWork::Generation);
        // Ending with the wrong kind leaves the id busy under Upload. ids() lists the ids held
        // under the kind it is asked for.
        QVERIFY(w.isBusy(QStringLiteral("a")));
        QVERIFY(w.any(RecordingsInWork::Upload));
        QCOMPARE(w.ids(RecordingsInWork::Generation), QStringList{QStringLiteral("b")});
        w.end(QStringLiteral("a"), RecordingsInWork::Upload);
        QVERIFY(!w.isBusy(QStringLiteral("a")));
        QVERIFY(!w.any(RecordingsInWork::Upload));
        // Once ended, the id can begin any kind of work again.
        QVERIFY(w.begin(QStringLiteral("a"), RecordingsInWork::Edit));
    }
};

QTEST_GUILESS_MAIN(TestViewerParts)
#include "tst_viewerparts.moc"
