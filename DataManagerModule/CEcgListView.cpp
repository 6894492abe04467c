#include "DataManagerModule/CEcgListView.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/ListRoles.h"

#include <QStandardItemModel>

CEcgListView::CEcgListView(QWidget *parent)
    : QListView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(CommonFun::getVScrollBarHoverStyle() + QStringLiteral("QListView{border:0px solid #ffffff}"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CEcgListView::~CEcgListView() = default;

void CEcgListView::clearEcgDataList()
{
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
        m_idItems.insert(data.getUniqureId(), item);
    }
    m_model->appendRow(item);
}

void CEcgListView::updateEcgData(EcgData data, bool isTitle)
{
    if (isTitle) {
        if (!m_titleItem)
            return;
        m_titleItem->setData(data.isChecked(), EcgListRole::Checked);
        m_titleChecked = data.isChecked();
        return;
    }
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

void CEcgListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
}

void CEcgListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
}

void CEcgListView::enterEvent(QEvent *event)
{
    QListView::enterEvent(event);
}

void CEcgListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
}
