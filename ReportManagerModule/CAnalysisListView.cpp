/*
 * Shows one patient's analysed tests in a list view over a QStandardItemModel, painted by
 * AnalysisListDelegate. addAnalysis stores each test's figures under item roles and indexes data
 * rows by data id in m_items, so that updateAnalysis can later change the sleep-log flag of one
 * row. Icon hit tests and tool tips rebuild the painted geometry from paintedRect and
 * AnalysisRowLayout::layout. A click on a data row's icon sends a sleep-log request tagged with
 * that row's identifiers. Its answer opens ReSleepLog, and a saved form comes back out as
 * signal_updataSleepLogSucess.
 */
#include "ReportManagerModule/CAnalysisListView.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/HttpReportList.h"
#include "ReportManagerModule/AnalysisListDelegate.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "Shell/FittedText.h"
#include "Shell/ListRowRect.h"
#include "Shell/MyMessageBox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>

using namespace AnalysisRowLayout;

namespace {
// The identifiers a sleep-log request was sent for travel with the request object, so that its answer
// opens the form of the row that was clicked, whatever was clicked since.
const char *const kDataIdProperty = "analysisDataId";
const char *const kPatientIdProperty = "analysisPatientId";
} // namespace

CAnalysisListView::CAnalysisListView(QWidget *parent) : QListView(parent)
{
    // Moves with no button pressed must reach mouseMoveEvent, which switches the cursor over the
    // icon.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The model and the delegate are children of the view and are freed with it.
    m_model = new QStandardItemModel(this);
    m_delegate = new AnalysisListDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
}

void CAnalysisListView::addAnalysis(Analysis analysis, bool isHeader)
{
    auto *item = new QStandardItem;
    item->setData(isHeader, HeaderRole);
    // The width is the view's width at the moment of adding; rows added before the view is laid
    // out keep that width in their hint.
    item->setSizeHint(QSize(width(), metrics().rowHeight));
    if (!isHeader) {
        item->setData(analysis.getTestStartTime(), StartTimeRole);
        item->setData(analysis.getTestTotal(), TestTotalRole);
        item->setData(analysis.getStartSleepMin(), StartSleepRole);
        item->setData(analysis.getSleepTotalTime(), SleepTotalRole);
        item->setData(analysis.getDeepTotalTime(), DeepTotalRole);
        item->setData(analysis.getDeepEffTotalTime(), DeepEffTotalRole);
        item->setData(analysis.getLightTotalTime(), LightTotalRole);
        item->setData(analysis.getRemTotalTime(), RemTotalRole);
        item->setData(analysis.getWakeTotalTime(), WakeTotalRole);
        item->setData(analysis.getAhi(), AhiRole);
        item->setData(analysis.getDataId(), DataIdRole);
        item->setData(analysis.getPatientId(), PatientIdRole);
        item->setData(analysis.getSleepScore(), SleepScoreRole);
        item->setData(analysis.isRecord(), IsRecordRole);
        // Only data rows are indexed. A second analysis with the same data id replaces the hash
        // entry, so updateAnalysis then reaches only the later item.
        m_items.insert(analysis.getDataId(), item);
    }
    m_model->appendRow(item);
}

void CAnalysisListView::refreshList()
{
    // Clearing the model deletes its items, so m_items is emptied at the same time; otherwise it
    // would keep pointers to deleted items.
    m_model->clear();
    m_items.clear();
    addAnalysis(Analysis(), true);
}

void CAnalysisListView::updateAnalysis(Analysis analysis, bool isHeader)
{
    if (isHeader)
        return;
    // An unknown data id yields a null pointer, so nothing is changed.
    QStandardItem *item = m_items.value(analysis.getDataId());
    if (item)
        item->setData(analysis.isRecord(), IsRecordRole);
}

bool CAnalysisListView::isOnSleepLogIcon(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid() || index.data(HeaderRole).toBool())
        return false;
    // The line height comes from the same row font the delegate is given, so the icon rectangle
    // computed here lines up with the painted one.
    const int lineHeight = QFontMetrics(AnalysisListDelegate::rowFont(font(), false)).height();
    return AnalysisRowLayout::layout(paintedRect(index), lineHeight).icon.contains(viewportPos);
}

QRect CAnalysisListView::paintedRect(const QModelIndex &index) const
{
    // Hit tests use this rectangle rather than visualRect alone; listRowRect adjusts it for the
    // viewport width, the content width and the spacing.
    return listRowRect(visualRect(index), viewport()->width(), contentsSize().width(), spacing());
}

QString CAnalysisListView::toolTipAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid() || index.data(HeaderRole).toBool())
        return QString();
    const QRect row = paintedRect(index);
    const QFont font = AnalysisListDelegate::rowFont(this->font(), false);
    const AnalysisRowLayout::Geometry g = AnalysisRowLayout::layout(row, QFontMetrics(font).height());
    const QStringList whole = AnalysisRowLayout::rowTexts(AnalysisRowLayout::rowValuesOf(index));
    // shown is the text the cells hold after fitting to their widths, and whole is the full text.
    // A tool tip is given only where the two differ: a cell cut to a shorter text yields its full
    // figure, while a cell that fits yields nothing.
    const QStringList shown = AnalysisListDelegate::shownTexts(index, row, this->font());
    // A column reaches over the row's whole height.
    for (int i = 0; i < whole.size() && i < shown.size(); ++i) {
        // Both lists bound the loop, so a shorter list is never read past its end; column i is
        // taken to hold text i.
        if (viewportPos.x() >= g.columns[i].left() && viewportPos.x() <= g.columns[i].right())
            return shown.at(i) == whole.at(i) ? QString() : whole.at(i);
    }
    return QString();
}

bool CAnalysisListView::viewportEvent(QEvent *event)
{
    // When the helper answers the event with the text from toolTipAt, the event is consumed and
    // the base class never sees it.
    if (FittedText::answerToolTip(event, viewport(), [this](const QPoint &point) { return toolTipAt(point); }))
        return true;
    return QListView::viewportEvent(event);
}

void CAnalysisListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // While the left button is held, or over the header row, the cursor is left as it is and the
    // base handler is skipped too.
    if ((event->buttons() & Qt::LeftButton) || (index.isValid() && index.data(HeaderRole).toBool()))
        return;
    viewport()->setCursor(isOnSleepLogIcon(event->pos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void CAnalysisListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // Releases outside any row and right-button releases skip the base handler as well.
    if (!index.isValid() || event->button() == Qt::RightButton)
        return;
    if (isOnSleepLogIcon(event->pos())) {
        // Kept as a fallback for the answer slot in case the sender carries no identifiers.
        m_strDataId = index.data(DataIdRole).toString();
        m_strPatientId = index.data(PatientIdRole).toString();
        auto *request = new HttpReportList(nullptr);
        request->setProperty(kDataIdProperty, m_strDataId);
        request->setProperty(kPatientIdProperty, m_strPatientId);
        // Each click creates its own request, so several answers can be pending; the properties
        // tell them apart.
        connect(request, &HttpReportList::signal_seachSleepLogFinish, this, &CAnalysisListView::slot_seachSleepLogFinish);
        request->seachSleepLog(m_strDataId);
    }
    QListView::mouseReleaseEvent(event);
}

void CAnalysisListView::enterEvent(QEvent *event)
{
    // Inside the view the vertical scroll bar appears when needed; leaveEvent turns it off again.
    setStyleSheet(CommonFun::getVScrollBarStyle());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QListView::enterEvent(event);
}

void CAnalysisListView::leaveEvent(QEvent *event)
{
    setStyleSheet(CommonFun::getVScrollBarHoverStyle());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QListView::leaveEvent(event);
}

void CAnalysisListView::slot_seachSleepLogFinish(bool bIsSucess, SleepLogData sleepLogData)
{
    // The last clicked row's identifiers are only a fallback. A sender carrying the data-id
    // property supplies the row it was sent for, so a late answer opens the right form even after
    // another click.
    QString dataId = m_strDataId;
    QString patientId = m_strPatientId;
    if (QObject *request = sender()) {
        if (request->property(kDataIdProperty).isValid()) {
            dataId = request->property(kDataIdProperty).toString();
            patientId = request->property(kPatientIdProperty).toString();
        }
    }
    openSleepLog(bIsSucess, sleepLogData, dataId, patientId);
}

void CAnalysisListView::openSleepLog(bool ok, const SleepLogData &log, const QString &dataId, const QString &patientId)
{
    // A failed fetch shows a warning and opens no form.
    if (!ok) {
        MyMessageBox::inform(this, QObject::tr("sleepLog"), QObject::tr("get infomation failed"), MyMessageBox::Warning);
        return;
    }
    ReSleepLog *form = ReSleepLog::open(log, dataId, patientId, true);
    connect(form, &ReSleepLog::signal_updataSleepLogSucess, this, &CAnalysisListView::slot_updataSleepLogSucess);
}

void CAnalysisListView::slot_updataSleepLogSucess()
{
    // The saved form names its own recording; the last clicked row may be another one.
    if (auto *form = qobject_cast<ReSleepLog *>(sender())) {
        const SleepLogData log = form->sleepLogData();
        emit signal_updataSleepLogSucess(log.getPatientId(), log.getDataId());
        return;
    }
    // Reached when there is no ReSleepLog sender, for example when the slot is called directly;
    // the last clicked row's identifiers are used.
    emit signal_updataSleepLogSucess(m_strPatientId, m_strDataId);
}
