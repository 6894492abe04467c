// The ECG viewer window: the failure page for recordings it cannot draw, the first ten seconds,
// scrolling and the bounded zoom, the beats read or made through the generator (and Retry), beat
// editing with the rewritten file and the renewed upload, the busy rule shared with the upload,
// and the reset on an account switch.
#include "DataManagerModule/RecordingsInWork.h"
#include "DataManagerModule/Viewer/EcgSampleFile.h"
#include "DataManagerModule/Viewer/NewECGViewer.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "Shell/CustomDateTimeEdit.h"
#include "Shell/MyMessageBox.h"
#include "SynthEcg.h"
#include "tools/TraceCoverage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))
#include <qcustomplot.h>

namespace {

// Collection start of every record the tests build. The tests expect the x axis to begin at this
// instant, read as epoch seconds through startSeconds.
const QString kStart = QStringLiteral("2020-01-01 22:00:00");

// An unopenable file yields an empty array, so a content comparison against it fails instead of
// aborting the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A minute at 128 Hz, 10 bits, a beat every 0.8 s from 0.5 s on.
bool writeRecording(const QString &path, double seconds = 60.0)
{
    // Returns what writeBin returns, so callers can wrap it in QVERIFY and fail the test when the
    // recording cannot be written.
    SynthEcg ecg(4);
    ecg.setSeconds(seconds);
    ecg.addRhythm(0.5, seconds - 0.5, 0.8);
    return ecg.writeBin(path);
}

// The end time is one minute after kStart for every record, whatever length the written file has;
// the time-range label check reads these two strings. The bin path may be empty, as in failPage,
// which supplies the path through setEcgFilePath instead.
EcgData record(const QString &id, const QString &bin)
{
    EcgData d;
    d.setUniqureId(id);
    d.setCollectSTime(kStart);
    d.setCollectETime(QStringLiteral("2020-01-01 22:01:00"));
    d.setBinFilePath(bin);
    return d;
}

// Parses kStart with the same pattern the record strings use, with no time zone given; the result
// is the epoch second where the x axis starts.
double startSeconds()
{
    return double(QDateTime::fromString(kStart, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toSecsSinceEpoch());
}

// Finds a graph by its name rather than its index, so tests do not depend on the order in which
// the viewer adds graphs; returns nullptr when no graph has that name.
QCPGraph *graph(NewECGViewer &v, const QString &name)
{
    QCustomPlot *plot = v.form()->customPlot;
    for (int i = 0; i < plot->graphCount(); ++i) {
        if (plot->graph(i)->name() == name)
            return plot->graph(i);
    }
    return nullptr;
}

// The stacked widget's current page, which tests compare with the form's named pages: load
// failure, loading and ECG.
QWidget *page(NewECGViewer &v)
{
    return v.form()->stackedWidget->currentWidget();
}

} // namespace

// Drives a NewECGViewer directly through its slots, its form widgets and real mouse events. The
// messages list gathers the text of each message box the viewer shows, so a test can assert how
// many appeared and what they said.
class TestNewECGViewer : public QObject
{
    Q_OBJECT

    QStringList messages;

private slots:
    // Runs once before every test: relative paths then resolve against the build's binary folder,
    // and the hook records each message box's text and answers Ok. This keeps a modal dialog from
    // blocking the run and lets tests count the boxes the viewer raised.
    void initTestCase()
    {
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
    }
    // Runs before each test function and each data row, so messages only holds boxes raised by the
    // current row.
    void init() { messages.clear(); }
    // Removes the hook so later code sees the real message box behaviour.
    void cleanupTestCase() { MyMessageBox::setAnswerHook({}); }

    void failPage_data()
    {
        QTest::addColumn<QByteArray>("content");  // "<none>": no file
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QByteArray("<none>") << "a.bin";
        QTest::newRow("shorter than its header") << QByteArray(20, '\0') << "a.bin";
        QTest::newRow("header and no samples") << SynthEcg::header(4) << "a.bin";
        QTest::newRow("unknown rate code") << SynthEcg::header(7) + QByteArray(512, '\1') << "a.bin";
        QTest::newRow("an NN-interval file is no recording") << QByteArray("1.0000 0.0000 5\n2.0000 1.0000 6\n")
                                                              << "a.nn";
    }
    // The path goes in as the ECG file path while the bin path stays empty.
    void failPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(FETCH(QString, name));
        QFETCH(QByteArray, content);
        // For the sentinel row nothing is written, so the viewer meets a path with no file behind
        // it.
        if (content != "<none>")
            QVERIFY(writeFile(path, content));
        NewECGViewer v;
        EcgData d = record(QStringLiteral("r1"), QString());
        d.setEcgFilePath(path);
        v.setEcgData(d);
        // The retry link stays hidden for an unreadable recording; in generationOnDemandAndRetry
        // and beatsOutsideTheRecordingAreRefused, by contrast, it is shown.
        QCOMPARE(page(v), v.form()->loadFailPage);
        QVERIFY(v.form()->lblTryAgain->isHidden());
        // Nothing to navigate: the buttons do nothing.
        v.slot_skipBtnClicked();
        v.slot_horzScrollBarChanged(5);
        v.slot_showRRBtnClicked();
        QCOMPARE(page(v), v.form()->loadFailPage);
        // The navigation calls above must not raise a message box either.
        QVERIFY(messages.isEmpty());
    }

    // The file name carries the same start and end times that record() sets.
    void drawsTheFirstTenSeconds()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("20200101220000-20200101220100.bin"));
        QVERIFY(writeRecording(bin));
        NewECGViewer v;
        v.setEcgData(record(QStringLiteral("r1"), bin));
        QCOMPARE(page(v), v.form()->ECGPage);
        QCOMPARE(v.form()->customPlot->graphCount(), 3);
        // Ten seconds at 128 Hz make 1280 samples in the first view.
        QCOMPARE(graph(v, QStringLiteral("EcgGraph"))->dataCount(), 1280);
        // No beats are drawn until the RR button is pressed.
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataCount(), 0);
        const double start = startSeconds();
        QCOMPARE(v.form()->customPlot->xAxis->range().lower, start);
        QCOMPARE(v.form()->customPlot->xAxis->range().upper, start + 10);
        // The scroll bar takes one step per second of the one-minute recording.
        QCOMPARE(v.form()->horizontalScrollBar->maximum(), 60);
        QCOMPARE(v.form()->lblTimeRange->text(), QStringLiteral("2020/01/01 22:00:00 - 2020/01/01 22:01:00"));
        QVERIFY(!v.form()->btnShowRPoint->isHidden());
        QVERIFY(v.form()->radioButtonMod->isHidden());

        // Scrolling to the maximum shows the last second; a skip outside the recording is refused.
        v.form()->horizontalScrollBar->setValue(60);
        // Asking for 60 lands on 59, so the view starts one second before the end. Only that last
        // second has samples: 128 of them.
        QCOMPARE(v.form()->horizontalScrollBar->value(), 59);
        QCOMPARE(graph(v, QStringLiteral("EcgGraph"))->dataCount(), 128);
        QCOMPARE(v.traceWindow().viewStart(), start + 59);
        v.form()->dateTimeEdit->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(start) + 60));
        v.slot_skipBtnClicked();
        // Start + 60 lies past the last sample, so the skip is refused with this message and the
        // view stays where it was.
        QCOMPARE(messages, QStringList{QObject::tr("Drawing Start Time Must Be Within Range")});
        QCOMPARE(v.traceWindow().viewStart(), start + 59);
        v.form()->dateTimeEdit->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(start) + 20));
        v.slot_skipBtnClicked();
        // An accepted skip moves the view and the scroll bar together, and a full ten seconds is
        // drawn again.
        QCOMPARE(v.traceWindow().viewStart(), start + 20);
        QCOMPARE(v.form()->horizontalScrollBar->value(), 20);
        QCOMPARE(graph(v, QStringLiteral("EcgGraph"))->dataCount(), 1280);
    }

    // Uses a three-hour recording, far wider than the span the viewer allows.
    void zoomingOutIsBounded()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("long.bin"));
        QVERIFY(writeRecording(bin, 3 * 3600.0));
        NewECGViewer v;
        v.setEcgData(record(QStringLiteral("r1"), bin));
        const double start = startSeconds();
        QCPAxis *x = v.form()->customPlot->xAxis;
        // Zoomed out to the whole recording and beyond: only the widest span is shown and held.
        x->setRange(start - 100, start + 3 * 3600 + 100);
        // However wide the requested range, the axis is held to TraceWindow::kMaxSpanSeconds.
        QVERIFY(x->range().size() <= TraceWindow::kMaxSpanSeconds);
        // At 128 Hz the widest span holds at most span × 128 samples; the extra one allows for
        // both ends being included.
        QVERIFY(graph(v, QStringLiteral("EcgGraph"))->dataCount() <= int(TraceWindow::kMaxSpanSeconds * 128) + 1);
        // Dragging on and on never piles up samples either.
        for (int i = 0; i < 8; ++i)
            x->setRange(x->range().lower + 1000, x->range().upper + 1000);
        QVERIFY(graph(v, QStringLiteral("EcgGraph"))->dataCount() <= int(TraceWindow::kMaxSpanSeconds * 128) + 1);
        // Dragged left of the start: snapped back to begin at the start.
        x->setRange(start + 5, start + 15);
        // Moving three seconds before the start keeps the ten-second width and shifts the range so
        // its lower edge sits on the start.
        x->setRange(start - 3, start + 7);
        QCOMPARE(x->range().lower, start);
        QCOMPARE(x->range().size(), 10.0);
    }

    // A one-hour recording, shown in a real window so the axis rect has a pixel width.
    void zoomedOutTraceKeepsEveryColumnsExtremes()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("long.bin"));
        QVERIFY(writeRecording(bin, 3600.0));
        NewECGViewer v;
        v.setEcgData(record(QStringLiteral("r1"), bin));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCustomPlot *plot = v.form()->customPlot;
        const double start = startSeconds();
        // Twenty minutes, 153,600 samples, on a plot some hundred pixels wide.
        plot->xAxis->setRange(start + 600, start + 1800);
        QCPGraph *trace = graph(v, QStringLiteral("EcgGraph"));
        // One column per pixel of the axis rect; the viewer is expected to reduce the trace to
        // this resolution.
        const int columns = plot->axisRect()->width();
        QVERIFY(columns > 100);
        // Two extremes a column and the last sample.
        QVERIFY2(trace->dataCount() <= 2 * columns + 1, qPrintable(QString::number(trace->dataCount())));
        // The picture keeps what a line through every sample shows: in each column the same
        // lowest and highest value.
        QVector<int> samples;
        // Reads the twenty minutes of samples straight from the file, independently of the viewer,
        // as the reference for each column's true extremes.
        EcgSampleFile::readBinSamples(bin, 2 * 128 * 600, 128 * 1200, 2, samples);
        QCOMPARE(samples.size(), 128 * 1200);
        QVector<int> low(columns, INT_MAX), high(columns, INT_MIN);
        // Maps a key to its pixel column. For example, start + 600 gives column 0 and start + 1200
        // gives the middle column; the clamp puts start + 1800 into the last column.
        auto column = [&](double key) {
            return qBound(0, int((key - start - 600) / 1200.0 * columns), columns - 1);
        };
        for (int i = 0; i < samples.size(); ++i) {
            // Sample i lies i/128 seconds after the window's start.
            const int c = column(start + 600 + i / 128.0);
            low[c] = qMin(low[c], samples.at(i));
            high[c] = qMax(high[c], samples.at(i));
        }
        QVector<int> drawnLow(columns, INT_MAX), drawnHigh(columns, INT_MIN);
        for (int i = 0; i < trace->dataCount(); ++i) {
            // The drawn trace may reach beyond the twenty minutes; only points inside them are
            // compared.
            if (trace->dataMainKey(i) < start + 600 || trace->dataMainKey(i) >= start + 1800)
                continue;
            const int c = column(trace->dataMainKey(i));
            drawnLow[c] = qMin(drawnLow[c], int(trace->dataMainValue(i)));
            drawnHigh[c] = qMax(drawnHigh[c], int(trace->dataMainValue(i)));
        }
        // Columns are cut by sample counts, so an edge may fall a sample away: compare the extremes
        // over each column and its neighbours.
        for (int c = 1; c + 1 < columns; ++c) {
            const int realLow = qMin(low[c - 1], qMin(low[c], low[c + 1]));
            const int realHigh = qMax(high[c - 1], qMax(high[c], high[c + 1]));
            // Nothing drawn may go beyond the true extremes of the column and its neighbours.
            QVERIFY2(drawnLow[c] >= realLow && drawnHigh[c] <= realHigh, qPrintable(QString::number(c)));
            // The true low of each column must be reached by the drawn low of that column or of
            // one next to it; the high is checked the same way below.
            QVERIFY2(drawnLow[c] <= low[c] || drawnLow[c - 1] <= low[c] || drawnLow[c + 1] <= low[c],
                     qPrintable(QString::number(c)));
            QVERIFY2(drawnHigh[c] >= high[c] || drawnHigh[c - 1] >= high[c] || drawnHigh[c + 1] >= high[c],
                     qPrintable(QString::number(c)));
        }
        // Zoomed back in, every sample is drawn again.
        plot->xAxis->setRange(start + 700, start + 702);
        // Two seconds at 128 Hz make 256 samples. The key step of exactly 1/128 shows that every
        // sample is drawn, not a reduced set.
        QCOMPARE(trace->dataCount() >= 256, true);
        QCOMPARE(trace->dataMainKey(1) - trace->dataMainKey(0), 1.0 / 128);
    }

    // Random wheel steps, drags, scroll bar moves, skips and ranges at both ends, made through the
    // plot's own mouse handling: after every one the drawn trace runs across the whole view (as
    // far as the recording goes) without a gap wider than a sample or a pixel column.
    void drawnTraceCoversTheView_data()
    {
        QTest::addColumn<int>("rateCode");
        QTest::addColumn<double>("seconds");
        // Fixed seeds make each row repeat the same sequence of actions, so a failure message
        // naming a step can be reproduced.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("3 h, 256 Hz, 10 bits") << 5 << 3 * 3600.0 << 21u;
        QTest::newRow("2 h, 512 Hz, 8 bits") << 2 << 2 * 3600.0 << 22u;
        QTest::newRow("95 s, 512 Hz, 10 bits") << 6 << 95.0 << 23u;
    }
    void drawnTraceCoversTheView()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        // The rate code comes from the row; its rate and bit width are those named in the row
        // title.
        SynthEcg ecg(FETCH(int, rateCode));
        ecg.setSeconds(FETCH(double, seconds));
        ecg.addRhythm(0.5, FETCH(double, seconds) - 0.5, 0.8);
        QVERIFY(ecg.writeBin(bin));
        NewECGViewer v;
        v.setEcgData(record(QStringLiteral("r1"), bin));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCustomPlot *plot = v.form()->customPlot;
        QCPGraph *trace = graph(v, QStringLiteral("EcgGraph"));
        const double start = startSeconds();
        // Key of the final sample, one sample period short of the length. It is used to centre
        // ranges on the recording's end.
        const double lastKey = start + double(ecg.length() - 1) / ecg.rate();
        QRandomGenerator rng(FETCH(quint32, seed));
        const QRect rect = plot->axisRect()->rect();
        // A random x inside the axis rect; wheel and drag events all start at the rect's vertical
        // centre.
        auto pixel = [&] { return rect.left() + int(rng.bounded(rect.width())); };
        auto wheel = [&](int steps) {
            TraceCoverage::wheel(plot, QPoint(pixel(), rect.center().y()), steps);
            return QStringLiteral("wheel %1").arg(steps);
        };
        auto drag = [&](int dx) {
            TraceCoverage::drag(plot, QPoint(pixel(), rect.center().y()), dx);
            return QStringLiteral("drag %1 px").arg(dx);
        };
        // Read once, as the scroll bar's range for this recording.
        const int maximum = v.form()->horizontalScrollBar->maximum();
        for (int step = 0; step < 300; ++step) {
            QString done;
            // Out of 100: 40 wheel, 30 drag, 10 scroll, 10 skip, 10 range at an end.
            const int kind = int(rng.bounded(100));
            if (kind < 40) {
                // Usually a single step; one time in six, a burst of 2 to 11 steps, in either
                // direction.
                const int steps = rng.bounded(6) == 0 ? 2 + int(rng.bounded(10)) : 1;
                done = wheel(rng.bounded(2) ? steps : -steps);
            } else if (kind < 70) {
                // One drag in four may reach twenty plot widths; the others stay within one width.
                // The offset is uniform between -reach and +reach.
                const int reach = rng.bounded(4) == 0 ? 20 * rect.width() : rect.width();
                done = drag(int(rng.bounded(2 * reach + 1)) - reach);
            } else if (kind < 80) {
                // Half the moves go to a uniform value; the other half go straight to 0 or to the
                // maximum.
                const int value = rng.bounded(2) ? int(rng.bounded(maximum + 1)) : rng.bounded(2) ? 0 : maximum;
                v.form()->horizontalScrollBar->setValue(value);
                done = QStringLiteral("scroll to %1").arg(value);
            } else if (kind < 90) {
                // Half the skips pick 0 to maximum + 1, which can fall past the recording and be
                // refused. The rest land within eleven seconds below the maximum.
                const qint64 s = rng.bounded(2) ? qint64(rng.bounded(maximum + 2)) : qint64(maximum) - int(rng.bounded(12));
                v.form()->dateTimeEdit->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(start) + s));
                v.slot_skipBtnClicked();
                done = QStringLiteral("go to start+%1").arg(s);
            } else {
                // Widths from 5 to 2405 s, centred on the start or on the last sample, so half the
                // range hangs past an end.
                const double w = 5.0 + rng.generateDouble() * 2400.0;
                const double at = rng.bounded(2) ? start - w / 2 : lastKey - w / 2;
                plot->xAxis->setRange(at, at + w);
                done = QStringLiteral("range of %1 s at an end").arg(w);
            }
            const QCPRange range = plot->xAxis->range();
            // drawnGap returns an empty string when the trace covers the range, and otherwise a
            // description that becomes the failure text.
            const QString gap = TraceCoverage::drawnGap(trace, v.traceWindow(), range.lower, range.upper,
                                                        plot->axisRect()->width());
            QVERIFY2(gap.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(done, gap)));
        }
    }

    // Each NN line holds the beat's seconds from the start, an interval and a value. The graph
    // uses the first as its key offset and the third as its value.
    void existingBeatsAreShown()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeRecording(bin));
        QVERIFY(writeFile(nn, "0.5000 0.0000 700\n1.3000 0.8000 710\n2.1000 0.8000 705\n"));
        NewECGViewer v;
        // No signal is expected, because an NN file is already given and nothing has to be
        // generated.
        QSignalSpy fresh(&v, &NewECGViewer::signal_freshNNFilePath);
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        QCOMPARE(page(v), v.form()->ECGPage);
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataCount(), 3);
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataMainKey(1), startSeconds() + 1.3);
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataMainValue(1), 710.0);
        // Once beats are shown, the R-point button hides and the edit radio buttons appear.
        QVERIFY(v.form()->btnShowRPoint->isHidden());
        QVERIFY(!v.form()->radioButtonDel->isHidden());
        QCOMPARE(fresh.count(), 0);
    }

    void generationOnDemandAndRetry()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("20200101220000-20200101220100.bin"));
        const QString nn = dir.filePath(QStringLiteral("20200101220000-20200101220100.nn"));
        QVERIFY(writeRecording(bin));
        // A folder where the NN-interval file belongs: the generation fails.
        QVERIFY(QDir().mkpath(nn));
        // Shared record of what work runs on which recording; the viewer registers its generation
        // here.
        RecordingsInWork inWork;
        NewECGViewer v;
        v.setRecordingsInWork(&inWork);
        QSignalSpy fresh(&v, &NewECGViewer::signal_freshNNFilePath);
        v.setEcgData(record(QStringLiteral("r1"), bin));
        v.slot_showRRBtnClicked();
        // Pressing the RR button with no NN file starts generation: the loading page shows, and
        // the recording is marked as generating.
        QCOMPARE(page(v), v.form()->loadingPage);
        QCOMPARE(inWork.workOf(QStringLiteral("r1")), RecordingsInWork::Generation);
        // Waits up to thirty seconds for the failed generation. The retry link then appears, and
        // the recording is no longer marked busy.
        QTRY_COMPARE_WITH_TIMEOUT(page(v), v.form()->loadFailPage, 30000);
        QVERIFY(!v.form()->lblTryAgain->isHidden());
        QVERIFY(!inWork.isBusy(QStringLiteral("r1")));

        // With the folder gone, the retry can write the file.
        QVERIFY(QDir(nn).removeRecursively());
        QTest::mouseClick(v.form()->lblTryAgain, Qt::LeftButton);
        QCOMPARE(page(v), v.form()->loadingPage);
        QTRY_COMPARE_WITH_TIMEOUT(page(v), v.form()->ECGPage, 30000);
        // One signal, carrying the id and the new path: beside the recording, with .nn in place of
        // .bin.
        QCOMPARE(fresh.count(), 1);
        QCOMPARE(fresh.at(0).at(0).toString(), QStringLiteral("r1"));
        QCOMPARE(fresh.at(0).at(1).toString(), nn);
        QCOMPARE(v.nnPath(), nn);
        // A minute of beats 0.8 s apart yields well over sixty beats.
        QVERIFY(graph(v, QStringLiteral("NNGraph"))->dataCount() > 60);
        QVERIFY(!v.form()->radioButtonMod->isHidden());
        QVERIFY(!inWork.isBusy(QStringLiteral("r1")));
    }

    void noGenerationWhileUploading()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        QVERIFY(writeRecording(bin));
        RecordingsInWork inWork;
        // The upload is registered before the viewer asks to generate for the same id.
        QVERIFY(inWork.begin(QStringLiteral("r1"), RecordingsInWork::Upload));
        NewECGViewer v;
        v.setRecordingsInWork(&inWork);
        v.setEcgData(record(QStringLiteral("r1"), bin));
        v.slot_showRRBtnClicked();
        // Generation is refused with one message box, and the ECG page stays shown.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(page(v), v.form()->ECGPage);
        // Gives a generation, had one started, time to create a.nn.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.nn"))));
        // The refusal leaves the upload's registration untouched.
        QCOMPARE(inWork.workOf(QStringLiteral("r1")), RecordingsInWork::Upload);
    }

    void deleteEditsTheClickedLine()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeRecording(bin));
        // Not in time order: the graph's second point is the file's third line.
        QVERIFY(writeFile(nn, "0.5000 0.0000 700\n2.1000 1.6000 705\n1.3000 -0.8000 710\n2.9000 0.8000 702\n"));
        NewECGViewer v;
        QSignalSpy again(&v, &NewECGViewer::signal_againUpload);
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        QCOMPARE(v.beats().at(1).line, 2);
        v.form()->radioButtonDel->click();
        QCOMPARE(v.editMode(), int(NewECGViewer::ModeDelete));
        v.slot_graphClicked(graph(v, QStringLiteral("NNGraph")), 1);
        QCOMPARE(readFile(nn), QByteArray("0.5000 0.0000 700\n2.1000 1.6000 705\n2.9000 0.8000 702\n"));
        // The upload signal may come after the click returns, so it is polled.
        QTRY_COMPARE(again.count(), 1);
        QCOMPARE(again.at(0).at(0).toString(), QStringLiteral("r1"));
        QCOMPARE(again.at(0).at(1).toString(), nn);
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataCount(), 3);

        // An edit that cannot be saved says so and offers nothing for upload.
        QVERIFY(QFile::remove(nn));
        v.slot_graphClicked(graph(v, QStringLiteral("NNGraph")), 0);
        // The failed save raises exactly one message box.
        QCOMPARE(messages.size(), 1);
        // Waits for a late upload signal; none may follow a failed save.
        QTest::qWait(250);
        QCOMPARE(again.count(), 1);
    }

    void modifyMovesABeatToACandidate()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        SynthEcg ecg(4);
        ecg.setSeconds(20);
        ecg.addRhythm(0.5, 19.5, 0.8);
        QVERIFY(ecg.writeBin(bin));
        // Sample indices of the synthesised peaks, at 128 Hz.
        const std::vector<qint64> peaks = ecg.referenceBeats();
        // The file has the third beat 0.2 s late; the real peak there is a candidate.
        QByteArray lines;
        double prev = 0;
        for (int i = 0; i < 6; ++i) {
            // Seconds are the peak index divided by 128; only the beat at index 2 is shifted.
            const double t = double(peaks[i]) / 128 + (i == 2 ? 0.2 : 0.0);
            // Arguments are seconds, interval and value; the first line carries a zero interval.
            lines += NNFileEdit::formatLine(t, i == 0 ? 0.0 : t - prev, 600);
            prev = t;
        }
        QVERIFY(writeFile(nn, lines));
        NewECGViewer v;
        QSignalSpy again(&v, &NewECGViewer::signal_againUpload);
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        QCPGraph *beats = graph(v, QStringLiteral("NNGraph"));
        QCPGraph *temp = graph(v, QStringLiteral("TempGraph"));
        // No mode has been chosen. The click opens candidates, and the check after the refused
        // switch shows the mode is Modify.
        v.slot_graphClicked(beats, 2);
        QVERIFY(v.candidatesPending());
        QVERIFY(temp->dataCount() > 0);
        const double start = startSeconds();
        int real = -1;
        for (int i = 0; i < temp->dataCount(); ++i) {
            const double key = temp->dataMainKey(i);
            // Never the clicked beat or its neighbours themselves.
            QVERIFY(qAbs(key - beats->dataMainKey(2)) > 0.5 / 128);
            QVERIFY(qAbs(key - beats->dataMainKey(1)) > 0.5 / 128);
            QVERIFY(qAbs(key - beats->dataMainKey(3)) > 0.5 / 128);
            // The candidate whose key converts back to peak 2's sample index is the true peak.
            if (qRound((key - start) * 128) == peaks[2])
                real = i;
        }
        QVERIFY(real >= 0);
        // The mode cannot change while a pick is awaited.
        v.form()->radioButtonDel->click();
        QCOMPARE(v.editMode(), int(NewECGViewer::ModeModify));
        QVERIFY(v.form()->radioButtonMod->isChecked());

        // Picking a candidate ends the pending state and rewrites the file.
        v.slot_graphClicked(temp, real);
        QVERIFY(!v.candidatesPending());
        QTRY_COMPARE(again.count(), 1);
        QVector<NNFileEdit::Beat> after;
        QCOMPARE(int(NNFileEdit::readBeats(nn, 20.0, after)), int(NNFileEdit::ReadResult::Read));
        QCOMPARE(after.size(), 6);
        // Beat 2 now sits on the real peak, and the beat count is unchanged.
        QCOMPARE(qRound(after.at(2).seconds * 128), int(peaks[2]));
        const QList<QByteArray> fileLines = readFile(nn).split('\n');
        QCOMPARE(fileLines.at(0), lines.split('\n').at(0));
        QCOMPARE(fileLines.at(1), lines.split('\n').at(1));
        QCOMPARE(fileLines.at(4), lines.split('\n').at(4));
    }

    void addInsertsAfterTheClickedBeat()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        SynthEcg ecg(4);
        ecg.setSeconds(20);
        ecg.addRhythm(0.5, 19.5, 0.8);
        QVERIFY(ecg.writeBin(bin));
        const std::vector<qint64> peaks = ecg.referenceBeats();
        // The file misses the fourth beat (index 3).
        QByteArray lines;
        double prev = 0;
        bool first = true;
        // Intervals are taken from the previous written beat, so the line after the gap spans two
        // beats.
        for (int i = 0; i < 6; ++i) {
            if (i == 3)
                continue;
            const double t = double(peaks[i]) / 128;
            lines += NNFileEdit::formatLine(t, first ? 0.0 : t - prev, 600);
            prev = t;
            first = false;
        }
        QVERIFY(writeFile(nn, lines));
        NewECGViewer v;
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        v.form()->radioButtonAdd->click();
        QCOMPARE(v.editMode(), int(NewECGViewer::ModeAdd));
        QCPGraph *beats = graph(v, QStringLiteral("NNGraph"));
        QCPGraph *temp = graph(v, QStringLiteral("TempGraph"));
        // The clicked beat is the third in the file; the candidates around it include the skipped
        // peak.
        v.slot_graphClicked(beats, 2);
        int missing = -1;
        for (int i = 0; i < temp->dataCount(); ++i) {
            if (qRound((temp->dataMainKey(i) - startSeconds()) * 128) == peaks[3])
                missing = i;
        }
        QVERIFY(missing >= 0);
        v.slot_graphClicked(temp, missing);
        QVector<NNFileEdit::Beat> after;
        QCOMPARE(int(NNFileEdit::readBeats(nn, 20.0, after)), int(NNFileEdit::ReadResult::Read));
        QCOMPARE(after.size(), 6);
        QCOMPARE(after.at(3).line, 3);
        QCOMPARE(qRound(after.at(3).seconds * 128), int(peaks[3]));
        // The new beat's interval reaches back to the clicked beat, the next one's to the new beat.
        const QList<QByteArray> fileLines = readFile(nn).split('\n');
        // The interval column of the inserted line, parsed back as a number.
        QCOMPARE(fileLines.at(3).split(' ').at(1).toDouble(), after.at(3).seconds - after.at(2).seconds);
        // The following line's interval is rewritten with four decimals, as QByteArray::number(x,
        // 'f', 4) formats it.
        QCOMPARE(fileLines.at(4).split(' ').at(1), QByteArray::number(after.at(4).seconds - after.at(3).seconds, 'f', 4));
    }

    void candidatesStayNearTheClickedBeat_data()
    {
        QTest::addColumn<QVector<double>>("beats");  // seconds from the start; the file holds no others
        QTest::addColumn<int>("clicked");
        // The NN-interval file ends long before the two-hour recording, or begins long after its start.
        QTest::newRow("last beat") << QVector<double>{5.0, 5.8, 6.6} << 2;
        QTest::newRow("first beat") << QVector<double>{6000.0, 6000.8, 6001.6} << 0;
        QTest::newRow("lone beats") << QVector<double>{100.0, 3000.0, 7000.0} << 1;
    }
    void candidatesStayNearTheClickedBeat()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        // A two-hour recording, so an unbounded search would run far from the beats.
        QVERIFY(writeRecording(bin, 2 * 3600.0));
        QFETCH(QVector<double>, beats);
        QByteArray lines;
        for (int i = 0; i < beats.size(); ++i)
            lines += NNFileEdit::formatLine(beats.at(i), i == 0 ? 0.0 : beats.at(i) - beats.at(i - 1), 600);
        QVERIFY(writeFile(nn, lines));
        NewECGViewer v;
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        QCPGraph *temp = graph(v, QStringLiteral("TempGraph"));
        v.slot_graphClicked(graph(v, QStringLiteral("NNGraph")), FETCH(int, clicked));
        QVERIFY(v.candidatesPending());
        // Ten seconds either way at most, not the recording up to its end or from its start.
        const double t = startSeconds() + beats.at(FETCH(int, clicked));
        QVERIFY(temp->dataCount() > 0);
        for (int i = 0; i < temp->dataCount(); ++i) {
            QVERIFY2(temp->dataMainKey(i) >= t - 10.0 && temp->dataMainKey(i) <= t + 10.0,
                     qPrintable(QString::number(temp->dataMainKey(i) - t)));
        }
    }

    void beatsOutsideTheRecordingAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("far past the end") << QByteArray("4.7e21 0.8000 700\n");
        QTest::newRow("past the end") << QByteArray("61.0000 0.8000 700\n");
        QTest::newRow("not a number") << QByteArray("nan 0.8000 700\n");
        QTest::newRow("before the start") << QByteArray("-9e18 0.8000 700\n");
    }
    void beatsOutsideTheRecordingAreRefused()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeRecording(bin));
        // Two valid lines come before the bad one.
        QVERIFY(writeFile(nn, "0.5000 0.0000 700\n1.3000 0.8000 710\n" + FETCH(QByteArray, line)));
        NewECGViewer v;
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.slot_showRRBtnClicked();
        // One bad line rejects the whole file. The graph and the beat list stay empty, and the
        // failure page offers the retry.
        QCOMPARE(messages, QStringList{QObject::tr("The NN-interval file is damaged, its beats cannot be shown")});
        QCOMPARE(page(v), v.form()->loadFailPage);
        QVERIFY(!v.form()->lblTryAgain->isHidden());
        QCOMPARE(graph(v, QStringLiteral("NNGraph"))->dataCount(), 0);
        QVERIFY(v.beats().isEmpty());
    }

    void aClickOnABeatSelectsNothing()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        const QString nn = dir.filePath(QStringLiteral("a.nn"));
        QVERIFY(writeRecording(bin));
        QVERIFY(writeFile(nn, "0.5000 0.0000 700\n1.3000 0.8000 710\n2.1000 0.8000 705\n"));
        NewECGViewer v;
        EcgData d = record(QStringLiteral("r1"), bin);
        d.setNnFilePath(nn);
        v.setEcgData(d);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.slot_showRRBtnClicked();
        QCustomPlot *plot = v.form()->customPlot;
        // The y range 600 to 800 contains the beat values, so the point's pixel lies inside the
        // plot.
        plot->yAxis->setRange(600, 800);
        plot->replot();
        QCPGraph *beats = graph(v, QStringLiteral("NNGraph"));
        // Screen position of beat 1, taken from the axes' own mapping.
        const QPoint at(qRound(plot->xAxis->coordToPixel(beats->dataMainKey(1))),
                        qRound(plot->yAxis->coordToPixel(beats->dataMainValue(1))));
        QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, at);
        // The click reached the beat handling, and the beats keep their own colour.
        QVERIFY(v.candidatesPending());
        QVERIFY(!beats->selected());
        QVERIFY(plot->selectedPlottables().isEmpty());
    }

    void accountSwitchResetsTheViewer()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("a.bin"));
        QVERIFY(writeRecording(bin));
        RecordingsInWork inWork;
        NewECGViewer v;
        v.setRecordingsInWork(&inWork);
        QSignalSpy fresh(&v, &NewECGViewer::signal_freshNNFilePath);
        v.setEcgData(record(QStringLiteral("r1"), bin));
        v.show();
        // With no NN file given, this starts generation for r1.
        v.slot_showRRBtnClicked();
        // Resetting hides the window and clears the id, the graphs and the time label.
        v.resetViewer();
        QVERIFY(v.isHidden());
        QVERIFY(v.uniqueId().isEmpty());
        QCOMPARE(v.form()->customPlot->graphCount(), 0);
        QVERIFY(v.form()->lblTimeRange->text().isEmpty());
        // The generation started for the previous account's recording ends unseen.
        QTRY_VERIFY_WITH_TIMEOUT(!inWork.isBusy(QStringLiteral("r1")), 30000);
        QCOMPARE(fresh.count(), 0);
        QCOMPARE(v.form()->customPlot->graphCount(), 0);
        QVERIFY(v.isHidden());
    }
};

// Supplies main, which creates the application and runs every test slot of the class.
QTEST_MAIN(TestNewECGViewer)
#include "tst_newecgviewer.moc"
