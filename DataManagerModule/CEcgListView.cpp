/*
 * A list view over its own QStandardItemModel: row 0 is the title row with the select-all tick,
 * and every later row holds one recording's fields in the EcgListRole roles. m_idItems maps each
 * recording id to its item, so updates reach a row without a scan, and m_titleItem points at the
 * title row. Mouse events rebuild the row's EcgRowLayout from where the row is drawn now and ask
 * actionAt and pointerAt which area the pointer is on. Clicks become signals that carry the id,
 * and the view changes a row only when updateEcgData is called back. Tool tips come from comparing
 * the delegate's whole cell text with the text it paints.
 */
#include "DataManagerModule/CEcgListView.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/CEcgListDelegate.h"
#include "DataManagerModule/EcgRowLayout.h"
#include "DataManagerModule/ListRoles.h"
#include "Shell/FittedText.h"

#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

// Appended after whichever scroll-bar style is in use, because each setStyleSheet call replaces
// the whole sheet.
const char kListStyle[] = "QListView{border:0px solid #ffffff}";

} // namespace

CEcgListView::CEcgListView(QWidget *parent)
    : QListView(parent)
{
    // Without tracking, mouseMoveEvent only arrives while a button is held, and the hand cursor
    // could not follow the pointer.
    setAttribute(Qt::WA_MouseTracking);
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    setItemDelegate(new CEcgListDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view starts with the same sheet that leaveEvent sets, as if the pointer were outside.
    setStyleSheet(CommonFun::getVScrollBarHoverStyle() + QLatin1String(kListStyle));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CEcgListView::~CEcgListView() = default;

void CEcgListView::clearEcgDataList()
{
    // clear() deletes every item, so the id map and the title pointer are reset before anything
    // can read them. The new title row keeps m_titleChecked, so select-all survives a reload.
    m_model->clear();
    m_idItems.clear();
    m_titleItem = nullptr;
    EcgData title;
    title.setChecked(m_titleChecked);
    appendEcgData(title, true);
}

void CEcgListView::appendEcgData(EcgData data, bool isTitle)
{
    auto *item = new QStandardItem;
    item->setData(isTitle, EcgListRole::Title);
    item->setData(data.isChecked(), EcgListRole::Checked);
    // The row takes the view's width at the time it is appended and a scaled height of 45.
    item->setSizeHint(QSize(width(), scaleValue(45)));
    if (isTitle) {
        m_titleChecked = data.isChecked();
        m_titleItem = item;
    } else {
        item->setData(data.getUniqureId(), EcgListRole::UniqureId);
        item->setData(data.getDeviceNo(), EcgListRole::Device);
        item->setData(data.getStatus(), EcgListRole::Status);
        item->setData(data.isEverSuccess(), EcgListRole::EverSuccess);
        item->setData(data.getCollectSTime(), EcgListRole::CollectStart);
        item->setData(data.getCollectETime(), EcgListRole::CollectEnd);
        item->setData(data.getAnalyzeSTime(), EcgListRole::AnalyzeStart);
        item->setData(data.getAnalyzeETime(), EcgListRole::AnalyzeEnd);
        item->setData(data.getExtractTime(), EcgListRole::ExtractTime);
        item->setData(data.getPatientName(), EcgListRole::PatientName);
        item->setData(data.getProgress(), EcgListRole::Progress);
        item->setData(data.getDuration(), EcgListRole::Duration);
        item->setData(data.isCombined(), EcgListRole::Combined);
        // With a duplicate id the map points at the newer item, and updateEcgData reaches only
        // that row.
        m_idItems.insert(data.getUniqureId(), item);
    }
    m_model->appendRow(item);
}

// Every role except Title and UniqureId is rewritten, so a record's id can never move to another
// row.
void CEcgListView::updateEcgData(EcgData data, bool isTitle)
{
    if (isTitle) {
        if (!m_titleItem)
            return;
        m_titleItem->setData(data.isChecked(), EcgListRole::Checked);
        m_titleChecked = data.isChecked();
        return;
    }
    // An id that is not in the list gives null and changes nothing.
    QStandardItem *item = m_idItems.value(data.getUniqureId(), nullptr);
    if (!item)
        return;
    item->setData(data.getDeviceNo(), EcgListRole::Device);
    item->setData(data.getStatus(), EcgListRole::Status);
    item->setData(data.isEverSuccess(), EcgListRole::EverSuccess);
    item->setData(data.getCollectSTime(), EcgListRole::CollectStart);
    item->setData(data.getCollectETime(), EcgListRole::CollectEnd);
    item->setData(data.getAnalyzeSTime(), EcgListRole::AnalyzeStart);
    item->setData(data.getAnalyzeETime(), EcgListRole::AnalyzeEnd);
    item->setData(data.getExtractTime(), EcgListRole::ExtractTime);
    item->setData(data.getPatientName(), EcgListRole::PatientName);
    item->setData(data.isChecked(), EcgListRole::Checked);
    item->setData(data.getProgress(), EcgListRole::Progress);
    item->setData(data.getDuration(), EcgListRole::Duration);
    item->setData(data.isCombined(), EcgListRole::Combined);
}

EcgRowLayout CEcgListView::layoutOf(const QModelIndex &index) const
{
    const bool title = index.data(EcgListRole::Title).toBool();
    // visualRect includes the scroll offset, and the row font is the one the delegate paints with,
    // so hit areas line up with the drawn ones.
    return EcgRowLayout(visualRect(index), QFontMetrics(EcgRowLayout::rowFont(font(), title)).height());
}

void CEcgListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // A right click, or a point with no row, returns before the base handler, so the selection
    // does not change.
    if (!index.isValid() || !m_model->itemFromIndex(index) || event->button() == Qt::RightButton)
        return;
    const EcgRowData row = CEcgListDelegate::rowData(index);
    const QString id = index.data(EcgListRole::UniqureId).toString();
    switch (actionAt(layoutOf(index), row, event->pos())) {
    // Swallowed clicks also skip QListView::mouseReleaseEvent, so the click neither selects nor
    // activates the row.
    case EcgRowAction::Swallow:
        return;
    case EcgRowAction::TitleCheck:
        // The signal asks for the opposite of the current tick and does not change it. The title
        // carries an empty id.
        emit signal_checkStatusChanged(true, !row.checked, QString());
        break;
    case EcgRowAction::RowCheck:
        emit signal_checkStatusChanged(false, !row.checked, id);
        break;
    case EcgRowAction::ChoosePatient:
        emit signal_choseUser(id);
        break;
    case EcgRowAction::Upload:
        emit signal_uploadAnalysis(id);
        break;
    case EcgRowAction::ShowEcg:
        emit signal_showECGWidget(id);
        break;
    case EcgRowAction::EditAnalysisEnd:
        // Both edits pass the collection end as the second time: here it follows the current
        // analysis end, and in the start case it follows the analysis start.
        emit signal_edit_AnalysisTime(id, index.data(EcgListRole::AnalyzeEnd).toString(),
                                      index.data(EcgListRole::CollectEnd).toString(), false);
        break;
    case EcgRowAction::EditAnalysisStart:
        emit signal_edit_AnalysisTime(id, index.data(EcgListRole::AnalyzeStart).toString(),
                                      index.data(EcgListRole::CollectEnd).toString(), true);
        break;
    case EcgRowAction::None:
        break;
    }
    QListView::mouseReleaseEvent(event);
}

void CEcgListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const EcgRowData row = CEcgListDelegate::rowData(index);
    // A drag neither moves the selection nor changes the cursor.
    if ((event->buttons() & Qt::LeftButton) || row.title)
        return;
    // The cursor goes back to the arrow first, so leaving a clickable area drops the hand.
    // Combined rows keep the arrow and skip the base handler.
    setCursor(Qt::ArrowCursor);
    if (row.combined)
        return;
    if (pointerAt(layoutOf(index), row, event->pos()))
        setCursor(Qt::PointingHandCursor);
    QListView::mouseMoveEvent(event);
}

void CEcgListView::enterEvent(QEvent *event)
{
    setStyleSheet(CommonFun::getVScrollBarStyle() + QLatin1String(kListStyle));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QListView::enterEvent(event);
}

void CEcgListView::leaveEvent(QEvent *event)
{
    setStyleSheet(CommonFun::getVScrollBarHoverStyle() + QLatin1String(kListStyle));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QListView::leaveEvent(event);
}

QString CEcgListView::toolTipAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    // Title rows never get a tool tip.
    if (!index.isValid() || index.data(EcgListRole::Title).toBool())
        return QString();
    const EcgRowLayout layout = layoutOf(index);
    // This is the font of a recording row, which is the font shownText measures with.
    const QFont font = EcgRowLayout::rowFont(this->font(), false);
    // A column reaches over the row's whole height.
    for (int column = 0; column < EcgRowLayout::ColumnCount; ++column) {
        const QRect cell = layout.column(column);
        // Only x is tested. The first column whose span holds the point decides the tip, even when
        // that column shows no text.
        if (point.x() < cell.left() || point.x() > cell.right())
            continue;
        const QString whole = CEcgListDelegate::cellText(index, column);
        // A tip appears only when the painted text differs from the whole text, meaning it was cut
        // with "…".
        return CEcgListDelegate::shownText(index, column, font, layout) == whole ? QString() : whole;
    }
    return QString();
}

bool CEcgListView::viewportEvent(QEvent *event)
{
    // When the helper reports the event as answered, the base view never sees it.
    if (FittedText::answerToolTip(event, viewport(), [this](const QPoint &point) { return toolTipAt(point); }))
        return true;
    return QListView::viewportEvent(event);
}
