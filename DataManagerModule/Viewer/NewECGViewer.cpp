/*
 * Shows one recording's raw ECG samples in a plot and lets the user page, drag, zoom and skip
 * through them. `setEcgData` resets the viewer and finds the `.bin` sample file. `drawEcg` reads
 * the file's format, builds a `TraceNavigation` over a sample-reading callback, adds three named
 * graphs (trace, beats, candidates) and shows the first page. The scroll bar, axis-range and skip
 * handlers each ask `m_nav` for a `Move` and refill the trace through `drawTrace`. They disconnect
 * navigation while they set the scroll bar and axis, so those changes do not re-enter the
 * handlers. A stacked widget switches between the loading, failure and plot pages.
 */
#include "DataManagerModule/Viewer/NewECGViewer.h"

#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/Viewer/EcgSampleFile.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "Quillon.h"
#include "Shell/CustomDateTimeEdit.h"
#include "Shell/FramelessDrag.h"
#include "Shell/MyMessageBox.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <qcustomplot.h>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kShownFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");
// `graphNamed` finds graphs only by these names, so the three graphs added in `drawEcg` must keep
// them.
const QString kEcgGraph = QStringLiteral("EcgGraph");
const QString kNNGraph = QStringLiteral("NNGraph");
const QString kTempGraph = QStringLiteral("TempGraph");

// A beat mark as the plot draws it (a circle of size 2 under a 5-pixel pen), drawn once into a
// pixmap: zoomed out, a thousand beats and more are shown, and stroking each one's circle anew took
// longer than the whole trace.
QCPScatterStyle beatMark(const QColor &colour)
{
    // The 5-pixel pen around a circle of radius 1 reaches 1 + 2.5 = 3.5 pixels from the centre,
    // which fits inside the 4.5 pixels to the edge of a 9-pixel square.
    const int side = 9;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), 1.0, 1.0);
    painter.end();
    return QCPScatterStyle(pixmap);
}

} // namespace

NewECGViewer::NewECGViewer(QWidget *parent)
    : QWidget(parent), ui(new NewECGViewerForm)
{
    setObjectName(QStringLiteral("NewECGViewer"));
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowIcon(QIcon(QStringLiteral("Resources/Images/Login/logo.png")));
    setCursor(Qt::PointingHandCursor);
    scaleWidget(this);
    // The first restore from maximised keeps this position if the window was never moved.
    m_normalGeometry = frameGeometry();

    // The loading image changes every 200 ms while the loading page is shown.
    m_loadingTimer.setInterval(200);
    connect(&m_loadingTimer, &QTimer::timeout, this, &NewECGViewer::slot_freshLoadingImage);
    connect(ui->minBtn, &QPushButton::clicked, this, &NewECGViewer::slot_minBtnClicked);
    connect(ui->maxOrNormalBtn, &QPushButton::clicked, this, &NewECGViewer::slot_maxBtnClicked);
    connect(ui->closeBtn, &QPushButton::clicked, this, &NewECGViewer::slot_closeBtnClicked);
    connect(ui->btnSkip, &QPushButton::clicked, this, &NewECGViewer::slot_skipBtnClicked);
    connect(ui->btnShowRPoint, &QPushButton::clicked, this, &NewECGViewer::slot_showRRBtnClicked);
    // The mouse event is dropped; the slot only needs the clicked graph and the index of its data
    // point.
    connect(ui->customPlot, &QCustomPlot::plottableClick, this,
            [this](QCPAbstractPlottable *plottable, int dataIndex, QMouseEvent *) {
                slot_graphClicked(plottable, dataIndex);
            });

    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->addButton(ui->radioButtonMod, ModeModify);
    m_buttonGroup->addButton(ui->radioButtonAdd, ModeAdd);
    m_buttonGroup->addButton(ui->radioButtonDel, ModeDelete);
    ui->radioButtonMod->setChecked(true);
    // The edit-mode buttons start hidden and the show-beats button shown; `setEcgData` and
    // `resetViewer` return them to this state.
    for (QRadioButton *b : {ui->radioButtonMod, ui->radioButtonAdd, ui->radioButtonDel}) {
        connect(b, &QRadioButton::clicked, this, &NewECGViewer::slot_btnGroupClicked);
        b->hide();
    }
    ui->btnShowRPoint->show();

    // The two labels act as buttons: left presses on them are handled in `eventFilter`.
    ui->lblTryAgain->installEventFilter(this);
    ui->lblCancel->installEventFilter(this);

    // A zero-interval single shot fires once control returns to the event loop. Stopping it on
    // `afterReplot` cancels it when the plot has replotted by then anyway.
    m_pendingReplot.setSingleShot(true);
    m_pendingReplot.setInterval(0);
    connect(&m_pendingReplot, &QTimer::timeout, ui->customPlot, [this] { ui->customPlot->replot(); });
    connect(ui->customPlot, &QCustomPlot::afterReplot, &m_pendingReplot, &QTimer::stop);
}

NewECGViewer::~NewECGViewer()
{
    // The generator waits for a running generation and stays silent.
    delete m_generator;
    delete ui;
}

void NewECGViewer::setEcgData(EcgData data)
{
    m_candidatesPending = false;
    m_editMode = ModeModify;
    ui->radioButtonMod->setChecked(true);
    for (QRadioButton *b : {ui->radioButtonMod, ui->radioButtonAdd, ui->radioButtonDel})
        b->hide();
    ui->btnShowRPoint->show();

    const QDateTime from = QDateTime::fromString(data.getCollectSTime(), kTimeFormat);
    const QDateTime to = QDateTime::fromString(data.getCollectETime(), kTimeFormat);
    ui->lblTimeRange->setText(from.toString(kShownFormat) + QStringLiteral(" - ") + to.toString(kShownFormat));

    // Disconnected before the scroll bar is reset, so `setValue(0)` does not run the scroll
    // handler against the previous recording. Only a successful `drawEcg` reconnects.
    disconnectNavigation();
    ui->customPlot->clearGraphs();
    ui->customPlot->replot();
    ui->horizontalScrollBar->setValue(0);
    // A new recording always opens at the normal window size.
    if (m_maximised)
        slot_maxBtnClicked();

    m_record = data;
    m_binPath.clear();
    m_nnPath.clear();
    m_beats.clear();
    m_nav = TraceNavigation();
    restartLoading();

    // Without a stored path, the sample file is taken beside the ECG file, e.g. `rec.s1` gives
    // `rec.bin`; `replace` changes every `.s1` in the path.
    QString path = data.getBinFilePath();
    if (path.isEmpty()) {
        path = data.getEcgFilePath();
        path.replace(QStringLiteral(".s1"), QStringLiteral(".bin"));
    }
    // Only a raw recording can be drawn: a record added from an NN-interval file alone has none.
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive)
        || !QFileInfo(path).isFile()) {
        qDebug() << Q_FUNC_INFO << "no recording to draw:" << path;
        showFailPage(false);
        return;
    }
    // Set only once the path is checked, so `drawEcg` always gets an existing `.bin` file.
    m_binPath = path;
    drawEcg();
}

void NewECGViewer::resetViewer()
{
    // Beyond what `setEcgData` resets, also stops the loading animation, drops the points, peaks
    // and clicked row, and leaves the plot page current for the next show.
    hide();
    m_loadingTimer.stop();
    m_loadingFrame = 0;
    disconnectNavigation();
    ui->customPlot->clearGraphs();
    ui->customPlot->replot();
    ui->horizontalScrollBar->setValue(0);
    ui->lblTimeRange->clear();
    if (m_maximised)
        slot_maxBtnClicked();
    m_record = EcgData();
    m_binPath.clear();
    m_nnPath.clear();
    m_beats.clear();
    m_points.clear();
    m_peaks.clear();
    m_nav = TraceNavigation();
    m_candidatesPending = false;
    m_clickedRow = -1;
    m_editMode = ModeModify;
    ui->radioButtonMod->setChecked(true);
    for (QRadioButton *b : {ui->radioButtonMod, ui->radioButtonAdd, ui->radioButtonDel})
        b->hide();
    ui->btnShowRPoint->show();
    ui->stackedWidget->setCurrentWidget(ui->ECGPage);
}

void NewECGViewer::showFailPage(bool withRetry)
{
    // Without retry, only the cancel label is offered; it returns to the plot page.
    ui->lblTryAgain->setVisible(withRetry);
    ui->stackedWidget->setCurrentWidget(ui->loadFailPage);
}

void NewECGViewer::restartLoading()
{
    m_loadingTimer.stop();
    m_loadingFrame = 0;
    // Frame 0 shows the first image; the timer's first tick maps 0 to 1, so the first image stays
    // for two ticks.
    ui->lblImage->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/Login/logining_1.png"), QSize(90, 90)));
    ui->stackedWidget->setCurrentWidget(ui->loadingPage);
    m_loadingTimer.start();
}

QCPGraph *NewECGViewer::graphNamed(const QString &name) const
{
    // Linear search, first match wins; `nullptr` after `clearGraphs` or before `drawEcg` has added
    // the graphs.
    for (int i = 0; i < ui->customPlot->graphCount(); ++i) {
        if (ui->customPlot->graph(i)->name() == name)
            return ui->customPlot->graph(i);
    }
    return nullptr;
}

void NewECGViewer::drawEcg()
{
    const EcgSampleFile::Format format = EcgSampleFile::readFormat(m_binPath);
    const qint64 dataBytes = EcgSampleFile::binDataSize(m_binPath);
    const QDateTime from = QDateTime::fromString(m_record.getCollectSTime(), kTimeFormat);
    // An unknown mode code gives no rate to place the samples by, and a file with its header alone
    // has no sample to draw: both are shown as a recording that cannot be read.
    if (!format.valid || dataBytes < format.width || !from.isValid()) {
        qDebug() << Q_FUNC_INFO << "cannot draw" << m_binPath << "code" << format.code << "data bytes" << dataBytes;
        showFailPage(false);
        return;
    }
    m_threshold = format.threshold;
    // Plot keys are seconds since the epoch, which the date-time ticker shows as clock times.
    const double start = double(from.toSecsSinceEpoch());
    const QString path = m_binPath;
    const int width = format.width;
    // The reader captures the path and sample width by value, so later reads use this draw's file
    // even if `m_binPath` changes.
    m_nav = TraceNavigation(TraceWindow(start, dataBytes, format.rate, format.width),
                            [path, width](qint64 byteOffset, int count, QVector<int> &out) {
                                return EcgSampleFile::readBinSamples(path, byteOffset, count, width, out);
                            });

    // Removes graphs left by an earlier draw (a retry calls this again), so the three graphs below
    // are the only ones.
    ui->customPlot->clearGraphs();
    ui->lblTimeRange->setText(from.toString(kShownFormat) + QStringLiteral(" - ")
                              + QDateTime::fromSecsSinceEpoch(qint64(m_nav.window().end())).toString(kShownFormat));

    // The old limits are cleared before `setDateTime(from)` so the previous recording's range
    // cannot clamp it. The limits are whole days, so any time on the first or last day passes here
    // and is checked by `skipAllowed` on skip.
    CustomDateTimeEdit *edit = ui->dateTimeEdit;
    edit->clear();
    edit->clearMinimumDateTime();
    edit->clearMaximumDateTime();
    edit->clearSelection();
    edit->setDateTime(from);
    edit->setMinimumDate(from.date());
    edit->setMaximumDate(QDateTime::fromSecsSinceEpoch(qint64(m_nav.window().end())).date());

    QCustomPlot *plot = ui->customPlot;
    QCPGraph *trace = plot->addGraph();
    trace->setName(kEcgGraph);
    trace->setPen(QPen(QColor(QStringLiteral("#000000"))));
    QCPGraph *beats = plot->addGraph();
    beats->setName(kNNGraph);
    beats->setPen(QPen(QColor(QStringLiteral("#ff0000")), 5));
    // Beats and candidates are marks only, with no connecting line.
    beats->setLineStyle(QCPGraph::lsNone);
    beats->setScatterStyle(beatMark(beats->pen().color()));
    QCPGraph *candidates = plot->addGraph();
    candidates->setName(kTempGraph);
    candidates->setPen(QPen(QColor(QStringLiteral("#0000ff")), 5));
    candidates->setLineStyle(QCPGraph::lsNone);
    candidates->setScatterStyle(beatMark(candidates->pen().color()));
    styleAxes();

    // The first page covers `kPageSeconds` from the start. `rescaleAxes` fits the y axis to its
    // samples, then x is set to the page exactly.
    m_nav.firstPage();
    drawTrace(start, start + TraceWindow::kPageSeconds);
    trace->rescaleAxes();
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("hh:mm.ss\nMM/dd "));
    ticker->setTickCount(8);
    plot->xAxis->setTicker(ticker);
    plot->xAxis->setRange(start, start + TraceWindow::kPageSeconds);

    // The scroll bar's steps run from 0 to the window's `scrollMaximum`.
    ui->horizontalScrollBar->setRange(0, m_nav.window().scrollMaximum());
    ui->horizontalScrollBar->setPageStep(1);
    ui->horizontalScrollBar->setValue(0);
    // The first replot lays out the axis rect, so `slot_freshSubTickLength` reads its real width
    // and height. Its redraw then gets the margin and a second replot.
    plot->replot();
    slot_freshSubTickLength();
    applyVerticalMargin();
    plot->replot();
    // Repeated after 100 ms, so a plot size that changes once the page is shown is picked up.
    QTimer::singleShot(100, this, &NewECGViewer::slot_freshSubTickLength);
    ui->stackedWidget->setCurrentWidget(ui->ECGPage);
    // Connected last, so the scroll bar and range settings above do not reach the navigation
    // slots.
    connectNavigation();
}

void NewECGViewer::styleAxes()
{
    QCustomPlot *plot = ui->customPlot;
    QPen pen(QColor(255, 0, 0, 125), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen dotted = pen;
    dotted.setStyle(Qt::DotLine);
    QFont tickFont(QStringLiteral("Microsoft Yahei"));
    tickFont.setPixelSize(scaleValue(10));
    for (QCPAxis *axis : {plot->xAxis, plot->yAxis}) {
        axis->setSubTickPen(pen);
        axis->setBasePen(dotted);
        axis->grid()->setPen(pen);
        axis->setTickLabelFont(tickFont);
    }
    // Clicks reach the beats without plottable selection, which would draw a clicked graph in the
    // selection colour.
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Each wheel step zooms by 5%.
    plot->axisRect()->setRangeZoomFactor(1.05, 1.05);
    // Mirrors the axes on the top and right, closing the grid into a box.
    plot->axisRect()->setupFullAxesBox(true);
}

void NewECGViewer::drawTrace(double lower, double upper)
{
    QCPGraph *trace = graphNamed(kEcgGraph);
    const TraceWindow &window = m_nav.window();
    if (!trace || !window.isValid())
        return;
    QCustomPlot *plot = ui->customPlot;
    // A plot not laid out yet has no columns to fit: it gets every sample until it is.
    const int columns = plot->isVisible() ? plot->axisRect()->width() : 0;
    QVector<double> keys, values;
    // Samples are placed at `start` + index / `rate`. With a column count, `points` gets the
    // number of plot columns to fit; with 0 it gets every sample.
    m_nav.samples().points(window.start(), window.rate(), lower, upper, columns, keys, values);
    // `true`: the keys come already sorted, so the graph does not sort them.
    trace->setData(keys, values, true);
}

void NewECGViewer::applyVerticalMargin()
{
    QCPAxis *y = ui->customPlot->yAxis;
    const QCPRange r = y->range();
    // Widens the y range by 3% on each side with the lower bound held at 0. E.g. 100..300 gives m
    // = 6 and 94..306; -50..50 gives 0..53. `!(lower > 0)` also catches NaN.
    const double m = 0.03 * (r.upper - r.lower);
    double lower = r.lower - m;
    if (!(lower > 0))
        lower = 0;
    y->setRange(lower, r.upper + m);
}

void NewECGViewer::connectNavigation()
{
    // The flag keeps a second `connect` from doubling the connections, which would run each slot
    // twice.
    if (m_navigationConnected)
        return;
    connect(ui->horizontalScrollBar, &QScrollBar::valueChanged, this, &NewECGViewer::slot_horzScrollBarChanged);
    connect(ui->customPlot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &NewECGViewer::slot_xAxisChanged);
    m_navigationConnected = true;
}

void NewECGViewer::disconnectNavigation()
{
    if (!m_navigationConnected)
        return;
    disconnect(ui->horizontalScrollBar, &QScrollBar::valueChanged, this, &NewECGViewer::slot_horzScrollBarChanged);
    disconnect(ui->customPlot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
               &NewECGViewer::slot_xAxisChanged);
    m_navigationConnected = false;
}

void NewECGViewer::slot_closeBtnClicked()
{
    close();
}

void NewECGViewer::slot_minBtnClicked()
{
    showMinimized();
}

void NewECGViewer::setMaxButtonImage(bool maximised)
{
    ui->maxOrNormalBtn->setStyleSheet(
        QStringLiteral("QPushButton#maxOrNormalBtn{border-image: url(Resources/Images/MainWindow/%1.png)}")
            .arg(maximised ? QStringLiteral("restore") : QStringLiteral("max")));
}

void NewECGViewer::slot_maxBtnClicked()
{
    if (!m_maximised) {
        m_normalGeometry = frameGeometry();
        setMaxButtonImage(true);
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // A fixed rectangle is used when no screen is found.
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        setFixedSize(available.size());
        setGeometry(available);
        m_maximised = true;
    } else {
        setMaxButtonImage(false);
        // Restoring keeps only the saved position; the size is always the scaled 920 × 430.
        const QRect normal(m_normalGeometry.topLeft(), QSize(scaleValue(920), scaleValue(430)));
        setFixedSize(normal.size());
        setGeometry(normal);
        m_maximised = false;
        // A window restored at the left edge is centred on the available area of the screen under
        // the cursor.
        if (m_normalGeometry.left() == 0) {
            QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QRect available = screen->availableGeometry();
                move((available.width() - width()) / 2, (available.height() - height()) / 2);
            }
        }
    }
    // Sub-ticks depend on the axis rect's size, so they are refreshed once the new geometry has
    // been laid out.
    if (ui->stackedWidget->currentWidget() == ui->ECGPage)
        QTimer::singleShot(100, this, &NewECGViewer::slot_freshSubTickLength);
}

void NewECGViewer::slot_freshSubTickLength()
{
    QCustomPlot *plot = ui->customPlot;
    // The plot's width may have changed: the trace is drawn for its columns.
    drawTrace(plot->xAxis->range().lower, plot->xAxis->range().upper);
    // Sub-ticks across the whole plot, like chart paper.
    plot->xAxis->setSubTickLengthIn(plot->axisRect()->height());
    plot->yAxis->setSubTickLengthIn(plot->axisRect()->width());
    plot->replot();
}

void NewECGViewer::slot_freshLoadingImage()
{
    // Cycles images 1 to 6: after 6, `m_loadingFrame` is 7 and the next tick starts again at 1.
    if (m_loadingFrame == 0 || m_loadingFrame > 6)
        m_loadingFrame = 1;
    ui->lblImage->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/Login/logining_%1.png").arg(m_loadingFrame),
                                         QSize(90, 90)));
    ++m_loadingFrame;
}

void NewECGViewer::slot_horzScrollBarChanged(int value)
{
    QCustomPlot *plot = ui->customPlot;
    if (plot->graphCount() == 0 || !m_nav.window().isValid())
        return;
    // `setValue` and `setRange` below would otherwise emit `valueChanged` and `rangeChanged` and
    // re-enter these handlers.
    disconnectNavigation();
    const TraceNavigation::Move move = m_nav.scrollTo(value);
    // Set only when the navigation moves the scroll bar to a value other than the one dragged to.
    if (move.setScroll)
        ui->horizontalScrollBar->setValue(move.scrollValue);
    drawTrace(move.lower, move.upper);
    // Fits the y axis to the new page's samples before x is set to the page and the margin added.
    graphNamed(kEcgGraph)->rescaleAxes();
    plot->xAxis->ticker()->setTickCount(8);
    plot->xAxis->setRange(move.lower, move.upper);
    applyVerticalMargin();
    plot->replot();
    connectNavigation();
}

void NewECGViewer::slot_xAxisChanged(const QCPRange &range)
{
    QCustomPlot *plot = ui->customPlot;
    if (plot->graphCount() == 0 || !m_nav.window().isValid())
        return;
    disconnectNavigation();
    const TraceNavigation::Move move = m_nav.rangeChanged(range.lower, range.upper);
    // The navigation may replace the dragged or zoomed range; the trace is drawn for whichever
    // range the axis now has.
    if (move.setRange)
        plot->xAxis->setRange(move.lower, move.upper);
    // Every new range is drawn afresh: it decides which samples, and how many, are drawn.
    drawTrace(plot->xAxis->range().lower, plot->xAxis->range().upper);
    if (move.loaded) {
        // Replotted once control is back in the event loop, unless the drag or wheel step that
        // changed the range has replotted the plot by then: a wide view takes milliseconds to draw.
        m_pendingReplot.start();
        // Keeps the scroll bar in step with newly loaded samples while its signal is disconnected.
        ui->horizontalScrollBar->setValue(move.scrollValue);
        ui->horizontalScrollBar->setPageStep(1);
    }
    connectNavigation();
}

void NewECGViewer::slot_skipBtnClicked()
{
    QCustomPlot *plot = ui->customPlot;
    if (plot->graphCount() == 0 || !m_nav.window().isValid())
        return;
    // `toSecsSinceEpoch` gives whole seconds, the same scale as the plot keys.
    const double t = double(ui->dateTimeEdit->dateTime().toSecsSinceEpoch());
    if (!m_nav.window().skipAllowed(t)) {
        MyMessageBox::inform(this, QObject::tr("notice"), QObject::tr("Drawing Start Time Must Be Within Range"),
                             MyMessageBox::Warning);
        return;
    }
    // Skipping to the page already shown reads nothing.
    if (t == m_nav.window().viewStart())
        return;
    disconnectNavigation();
    // Clears the trace and replots so the old page disappears before the new samples are read.
    graphNamed(kEcgGraph)->data()->clear();
    plot->replot();
    const TraceNavigation::Move move = m_nav.skipTo(t);
    drawTrace(move.lower, move.upper);
    graphNamed(kEcgGraph)->rescaleAxes();
    plot->xAxis->ticker()->setTickCount(8);
    plot->xAxis->setRange(move.lower, move.upper);
    plot->replot();
    // Applied after a replot so it widens the y range `rescaleAxes` just set.
    applyVerticalMargin();
    plot->replot();
    ui->horizontalScrollBar->setValue(move.scrollValue);
    connectNavigation();
}

bool NewECGViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->lblTryAgain)
            slot_retryBtnClicked();
        else if (watched == ui->lblCancel)
            ui->stackedWidget->setCurrentWidget(ui->ECGPage);
    }
    // The press is still passed on; the filter only adds the label actions.
    return QWidget::eventFilter(watched, event);
}

void NewECGViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FramelessDrag::press(this, event, m_pressOffset);
    QWidget::mousePressEvent(event);
}

void NewECGViewer::mouseMoveEvent(QMouseEvent *event)
{
    // A maximised window is never dragged.
    if (!m_maximised && (event->buttons() & Qt::LeftButton))
        FramelessDrag::move(this, event, m_pressOffset);
    QWidget::mouseMoveEvent(event);
}

void NewECGViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
