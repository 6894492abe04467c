// The ECG viewer's beats: showing the NN-interval file (made through the generator when missing)
// and editing its beats.
#include "DataManagerModule/Viewer/NewECGViewer.h"

#include "DataManagerModule/RecordingsInWork.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "Quillon.h"
#include "Shell/MyMessageBox.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <qcustomplot.h>

namespace {

// Graphs are found by these names. kNNGraph holds one point per beat of the NN-interval file, in
// the order of m_beats; kTempGraph holds the candidate points offered while an edit waits for a
// pick.
const QString kNNGraph = QStringLiteral("NNGraph");
const QString kTempGraph = QStringLiteral("TempGraph");

void warn(QWidget *parent, const QString &text)
{
    MyMessageBox::inform(parent, QObject::tr("notice"), text, MyMessageBox::Warning);
}

} // namespace

// Reads the beats of m_nnPath into m_beats, bounded by the recording length in seconds (window end
// minus start), and plots them at start + seconds. On failure the beats and the graph are emptied,
// so no stale beat stays clickable. Only a damaged file warns; an unreadable file, or a plot with
// no NN graph, returns false quietly and the caller picks the page.
bool NewECGViewer::readNNFile()
{
    QCPGraph *graph = graphNamed(kNNGraph);
    const NNFileEdit::ReadResult read = graph ? NNFileEdit::readBeats(m_nnPath, m_nav.window().end() - m_nav.window().start(), m_beats)
                                              : NNFileEdit::ReadResult::Unreadable;
    if (read != NNFileEdit::ReadResult::Read) {
        m_beats.clear();
        if (graph) {
            graph->data()->clear();
            ui->customPlot->replot();
        }
        if (read == NNFileEdit::ReadResult::Damaged) {
            qDebug() << Q_FUNC_INFO << m_nnPath << "has beats outside the recording";
            warn(this, QObject::tr("The NN-interval file is damaged, its beats cannot be shown"));
        }
        return false;
    }
    const int n = m_beats.size();
    QVector<double> keys(n), values(n);
    for (int i = 0; i < n; ++i) {
        // A beat 12.5 s into the recording gets the key start + 12.5, on the same timeline as the
        // trace.
        keys[i] = m_nav.window().start() + m_beats.at(i).seconds;
        values[i] = m_beats.at(i).value;
    }
    // Already in time order: the graph's index i is m_beats[i], whose line the edits use.
    graph->setData(keys, values, true);
    ui->customPlot->replot();
    return true;
}

void NewECGViewer::showBeatsLoaded()
{
    // Once the beats are shown, the R-point button gives way to the three edit modes.
    ui->btnShowRPoint->hide();
    ui->radioButtonDel->show();
    ui->radioButtonAdd->show();
    ui->radioButtonMod->show();
    ui->stackedWidget->setCurrentWidget(ui->ECGPage);
}

bool NewECGViewer::refuseWhileUploading()
{
    // Refuses, after a warning, only when the registry marks this recording as uploading; with no
    // registry nothing is refused.
    if (!m_inWork || m_inWork->workOf(uniqueId()) != RecordingsInWork::Upload)
        return false;
    warn(this, QObject::tr("The recording is being uploaded, please try again when the upload has finished"));
    return true;
}

void NewECGViewer::slot_showRRBtnClicked()
{
    // With fewer than two graphs on the plot the click does nothing.
    if (ui->customPlot->graphCount() <= 1)
        return;
    const QString path = m_record.getNnFilePath();
    // An existing NN file is read directly. Otherwise the loading page stays up while the
    // generator makes one, and slot_generateNNFinished shows the result.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_nnPath = path;
        ui->stackedWidget->setCurrentWidget(ui->loadingPage);
        if (readNNFile())
            showBeatsLoaded();
        else
            showFailPage(true);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->loadingPage);
    startGeneration();
}

void NewECGViewer::slot_retryBtnClicked()
{
    // Retry always goes through generation, even when an NN file path is already known.
    restartLoading();
    startGeneration();
}

void NewECGViewer::startGeneration()
{
    const QString id = uniqueId();
    // Missing input goes straight to the failure page, with false, where the generator's failures
    // pass true.
    if (m_binPath.isEmpty() || id.isEmpty()) {
        showFailPage(false);
        return;
    }
    if (refuseWhileUploading()) {
        ui->stackedWidget->setCurrentWidget(ui->ECGPage);
        return;
    }
    // begin refuses when the recording already has work of some kind. Work other than this
    // generation (an upload is caught just above) sends the view back to the trace page without a
    // message.
    if (m_inWork && !m_inWork->begin(id, RecordingsInWork::Generation)) {
        // Our own generation of this recording still runs: its result will show the beats.
        if (m_inWork->workOf(id) == RecordingsInWork::Generation)
            return;
        ui->stackedWidget->setCurrentWidget(ui->ECGPage);
        return;
    }
    // The generator is made once and reused, and its finished signal is connected only at
    // creation, so each run is handled once.
    if (!m_generator) {
        m_generator = new Quillon;
        connect(m_generator, &Quillon::signal_finished, this, &NewECGViewer::slot_generateNNFinished);
    }
    m_generator->startGenerateNN(id, m_binPath, 2);
}

void NewECGViewer::slot_generateNNFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate)
{
    Q_UNUSED(lEffRate)
    qDebug() << "enter function NewECGViewer::slot_generateNNFinished, UniquedId: " + strUniquedId
                    + ", fileName: " + strFileName + ", code: " + QString::number(nCode);
    // The generation mark is ended first, whatever the result, so a failed or stale result does
    // not leave the recording marked.
    if (m_inWork)
        m_inWork->end(strUniquedId, RecordingsInWork::Generation);
    // The viewer may show another recording by now (or none, after an account switch).
    if (strUniquedId != uniqueId())
        return;
    if (nCode != Quillon::ResultDone) {
        showFailPage(true);
        return;
    }
    m_nnPath = strFileName;
    // The NN file is named after the generated one, with every ".bin" replaced by ".nn" (rec.bin
    // becomes rec.nn). Storing it on the record lets the next show-R-point click read it instead
    // of generating again.
    m_nnPath.replace(QStringLiteral(".bin"), QStringLiteral(".nn"));
    m_record.setNnFilePath(m_nnPath);
    if (readNNFile()) {
        showBeatsLoaded();
        // Emitted only after a successful read, so listeners get a path that has just been read.
        emit signal_freshNNFilePath(strUniquedId, m_nnPath);
    } else {
        showFailPage(true);
    }
}

void NewECGViewer::slot_showRRPoint()
{
    // Runs after an edit. Rereading brings the NN graph and m_beats in line with the file's new
    // line order, and the flag is cleared before the re-upload is asked for, so each change asks
    // once.
    readNNFile();
    if (m_fileChanged) {
        m_fileChanged = false;
        emit signal_againUpload(uniqueId(), m_nnPath);
    }
}

void NewECGViewer::slot_btnGroupClicked()
{
    if (m_candidatesPending) {
        // A pick is awaited: the mode stays.
        if (QAbstractButton *current = m_buttonGroup->button(m_editMode))
            current->setChecked(true);
        return;
    }
    m_editMode = m_buttonGroup->checkedId();
}

// A two-step edit. In delete mode a click on a beat deletes it at once. In modify or add mode the
// click records the beat and its neighbours and shows candidate peaks on the temp graph; a later
// click on a candidate applies the edit. Times are turned into seconds from the window start, the
// unit of the NN file.
void NewECGViewer::slot_graphClicked(QCPAbstractPlottable *plottable, int dataIndex)
{
    if (!plottable)
        return;
    auto *graph = qobject_cast<QCPGraph *>(plottable);
    if (!graph)
        return;
    const double start = m_nav.window().start();
    if (graph->name() == kNNGraph) {
        // The index is checked against m_beats as well as the graph, since the edit uses the line
        // number of m_beats at the same index.
        const bool inRange = dataIndex >= 0 && dataIndex < graph->dataCount() && dataIndex < m_beats.size();
        if (m_editMode == ModeDelete) {
            if (inRange)
                updateNNFlieData(m_beats.at(dataIndex).line, 0, 0, ModeDelete);
            // The reread is scheduled even when the clicked index was out of range.
            QTimer::singleShot(100, this, &NewECGViewer::slot_showRRPoint);
            return;
        }
        // Reset before the range check, so that an old beat cannot take part in the candidate
        // filtering.
        m_previousBeat = m_nextBeat = m_clickedBeat = -1.0f;
        m_clickedRow = -1;
        if (!inRange)
            return;
        m_clickedRow = dataIndex;
        const float t = float(graph->dataMainKey(dataIndex) - start);
        m_clickedBeat = t;
        float previous = 0.0f, next = 0.0f;
        const bool hasPrevious = dataIndex > 0;
        const bool hasNext = dataIndex < graph->dataCount() - 1;
        if (hasPrevious)
            previous = float(graph->dataMainKey(dataIndex - 1) - start);
        if (hasNext)
            next = float(graph->dataMainKey(dataIndex + 1) - start);
        // A missing neighbour (the first or the last beat) is passed as null, and the recording
        // length in seconds is passed as the far bound.
        const BeatCandidates::ClickWindow w = BeatCandidates::clickWindow(
            t, hasPrevious ? &previous : nullptr, hasNext ? &next : nullptr, float(m_nav.window().end() - start));
        m_previousBeat = w.previousBeat;
        m_nextBeat = w.nextBeat;
        m_candidatesPending = true;
        // markAllSuspected fills the temp graph. m_candidatesPending stays true until a click on
        // it and meanwhile freezes the mode buttons.
        markAllSuspected(w.lower, w.upper);
        return;
    }
    if (graph->name() == kTempGraph && m_candidatesPending) {
        if (dataIndex >= 0 && dataIndex < graph->dataCount() && m_clickedRow >= 0 && m_clickedRow < m_beats.size()) {
            const float t = float(graph->dataMainKey(dataIndex) - start);
            const int v = int(graph->dataMainValue(dataIndex));
            graph->data()->clear();
            ui->customPlot->replot();
            int line = m_beats.at(m_clickedRow).line;
            if (m_editMode == ModeAdd && t > m_clickedBeat)
                ++line;
            updateNNFlieData(line, t, v, m_editMode);
            QTimer::singleShot(100, this, &NewECGViewer::slot_showRRPoint);
        }
        // Any click on the temp graph ends the wait, including one out of range, which makes no
        // edit.
        m_candidatesPending = false;
    }
}

bool NewECGViewer::updateNNFlieData(int nRowNumber, float lTime, int nValue, int nEditType)
{
    // Cleared first, so a refused or failed edit reports no change. The Edit mark is ended right
    // after the write, whatever its result, and only a Changed result sets the flag that
    // slot_showRRPoint turns into a re-upload request.
    m_fileChanged = false;
    const QString id = uniqueId();
    if (refuseWhileUploading())
        return false;
    if (m_inWork && !m_inWork->begin(id, RecordingsInWork::Edit)) {
        qDebug() << Q_FUNC_INFO << id << "is in other work; the edit is not made";
        return false;
    }
    QString error;
    const NNFileEdit::Result result = NNFileEdit::updateNNFile(m_nnPath, nRowNumber, double(lTime), nValue,
                                                               nEditType, &error);
    if (m_inWork)
        m_inWork->end(id, RecordingsInWork::Edit);
    if (result == NNFileEdit::Result::Failed) {
        qDebug() << Q_FUNC_INFO << error;
        warn(this, QObject::tr("The beats could not be saved, the NN-interval file is unchanged"));
        return false;
    }
    m_fileChanged = result == NNFileEdit::Result::Changed;
    return m_fileChanged;
}

// Loads the raw samples between the two times from the bin file and puts each suspected peak on
// the temp graph. Peaks at the time of the clicked beat or of either neighbour are skipped, since
// these are already beats; sameBeatTime compares the times at the sample rate.
void NewECGViewer::markAllSuspected(float lStartTime, float lStopTime)
{
    QCPGraph *graph = graphNamed(kTempGraph);
    if (!graph)
        return;
    const int rate = m_nav.window().rate();
    const BeatCandidates::Window w = BeatCandidates::searchWindow(rate, m_nav.window().width(), lStartTime, lStopTime);
    QVector<double> keys, values;
    if (BeatCandidates::loadPointWindow(m_binPath, m_nav.window().width(), m_threshold, w.byteOffset, w.count, m_points,
                                        m_peaks)) {
        for (int index : qAsConst(m_peaks.suspected)) {
            const PointData &p = m_points.at(index);
            const double s = BeatCandidates::candidateSeconds(p.getTotalIndex(), rate);
            if (BeatCandidates::sameBeatTime(s, m_nextBeat, rate) || BeatCandidates::sameBeatTime(s, m_previousBeat, rate)
                || BeatCandidates::sameBeatTime(s, m_clickedBeat, rate))
                continue;
            keys.append(m_nav.window().keyOf(p.getTotalIndex()));
            values.append(p.getValue());
        }
    }
    // Also runs with empty vectors when loading fails, which clears the old candidates.
    graph->setData(keys, values, true);
    ui->customPlot->replot();
}
