#ifndef NEWECGVIEWER_H
#define NEWECGVIEWER_H

#include "DB/EcgData.h"
#include "DataManagerModule/Viewer/BeatCandidates.h"
#include "DataManagerModule/Viewer/NNFileEdit.h"
#include "DataManagerModule/Viewer/TraceNavigation.h"
#include "PointData.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QVector>
#include <QWidget>

class NewECGViewerForm;
class QButtonGroup;
class QCPAbstractPlottable;
class QCPGraph;
class QCPRange;
class QMouseEvent;
class Quillon;
class RecordingsInWork;

// The ECG viewer: a frameless window that shows one stored recording's trace ten seconds at a
// time (scrolled, dragged, zoomed or skipped to a time) with the beats of its NN-interval file,
// and lets staff move, add and delete beats. Made once by the recording page and kept; closing
// only hides it. The reading and the arithmetic live in EcgSampleFile, TraceWindow,
// TraceNavigation, BeatCandidates and NNFileEdit; this class moves their results into the plot.
class NewECGViewer : public QWidget
{
    Q_OBJECT
public:
    enum EditMode { ModeModify = 0, ModeAdd = 1, ModeDelete = 2 };

    explicit NewECGViewer(QWidget *parent = nullptr);
    ~NewECGViewer() override;

    void setEcgData(EcgData data);
    QString uniqueId() const { return m_record.getUniqureId(); }

    // The recordings that other tasks work on; the viewer neither generates nor rewrites the
    // NN-interval file of a recording that is being uploaded. Not owned.
    void setRecordingsInWork(RecordingsInWork *inWork) { m_inWork = inWork; }
    // Hides the window and forgets the recording shown (its trace, beats and pending choice); a
    // generation still running for it is ignored when it ends.
    void resetViewer();

    // For the page and for tests.
    NewECGViewerForm *form() const { return ui; }
    const TraceWindow &traceWindow() const { return m_nav.window(); }
    const TraceNavigation &navigation() const { return m_nav; }
    QString nnPath() const { return m_nnPath; }
    int editMode() const { return m_editMode; }
    bool candidatesPending() const { return m_candidatesPending; }
    // The file line of each beat of "NNGraph", in the graph's order.
    const QVector<NNFileEdit::Beat> &beats() const { return m_beats; }

signals:
    void signal_freshNNFilePath(QString strUniqureId, QString strNNFilePath);
    void signal_againUpload(QString strUniqureId, QString strNNFilePath);

public slots:
    void slot_closeBtnClicked();
    void slot_minBtnClicked();
    void slot_maxBtnClicked();
    void slot_skipBtnClicked();
    void slot_freshLoadingImage();
    void slot_freshSubTickLength();
    void slot_retryBtnClicked();
    void slot_horzScrollBarChanged(int value);
    void slot_xAxisChanged(const QCPRange &range);
    void slot_showRRBtnClicked();
    void slot_showRRPoint();
    void slot_generateNNFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);
    void slot_graphClicked(QCPAbstractPlottable *plottable, int dataIndex);
    void slot_btnGroupClicked();

    // Rewrites the NN-interval file: edit type 0 modifies line nRowNumber, 1 inserts before it,
    // 2 deletes it. True when the file was rewritten.
    Q_INVOKABLE bool updateNNFlieData(int nRowNumber, float lTime = 0, int nValue = 0, int nEditType = 0);
    // Shows the candidate beats between two times (seconds from the recording's start).
    Q_INVOKABLE void markAllSuspected(float lStartTime, float lStopTime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFailPage(bool withRetry);
    void restartLoading();
    void drawEcg();
    bool readNNFile();
    void startGeneration();
    bool refuseWhileUploading();
    void showBeatsLoaded();
    void connectNavigation();
    void disconnectNavigation();
    // Gives the trace graph the held samples of the shown range [lower, upper].
    void drawTrace(double lower, double upper);
    void applyVerticalMargin();
    void styleAxes();
    QCPGraph *graphNamed(const QString &name) const;
    void setMaxButtonImage(bool maximised);

    NewECGViewerForm *ui;
    QPoint m_pressOffset;
    EcgData m_record;
    bool m_maximised = false;
    QRect m_normalGeometry;
    QTimer m_loadingTimer;
    QTimer m_pendingReplot;        // a replot after a drag or zoom loaded samples
    int m_loadingFrame = 0;
    QString m_binPath;
    TraceNavigation m_nav;         // start, end, rate, width and the samples the trace holds
    int m_threshold = 0;
    QString m_nnPath;
    QVector<NNFileEdit::Beat> m_beats;
    Quillon *m_generator = nullptr;
    QString m_generatingId;        // the recording whose generation runs, empty when none
    RecordingsInWork *m_inWork = nullptr;
    bool m_navigationConnected = false;

    // Beat editing.
    bool m_candidatesPending = false;
    float m_previousBeat = -1.0f;
    float m_nextBeat = -1.0f;
    float m_clickedBeat = -1.0f;
    int m_clickedRow = -1;
    QButtonGroup *m_buttonGroup = nullptr;
    int m_editMode = ModeModify;
    bool m_fileChanged = false;    // the last edit really changed the NN-interval file
    QVector<PointData> m_points;
    BeatCandidates::PeakLists m_peaks;
};

#endif // NEWECGVIEWER_H
