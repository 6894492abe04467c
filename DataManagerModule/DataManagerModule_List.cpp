// Loading, paging, search, selection and deletion of the stored recordings.
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/RecordingFiles.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/PagingRules.h"
#include "Shell/MyMessageBox.h"

#include <QDebug>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {

// Shows a notice without Cancel; returns the answer (1 for OK).
int notice(QWidget *parent, const QString &text, int type, bool withCancel = false)
{
    // When withCancel is set the question box is used instead, so the caller can tell OK from
    // Cancel; slot_delteLocalData compares that answer with 1.
    return withCancel ? MyMessageBox::ask(parent, QObject::tr("notice"), text, type)
                      : MyMessageBox::inform(parent, QObject::tr("notice"), text, type);
}

} // namespace

// The size is cached in pageSize and worked out only while it is below 1, from the available
// screen height and two heights scaled by scaleValue, so later calls return the same value.
int DataManagerModule::getPageSize()
{
    // A short screen (or none found) still shows one row per page.
    if (pageSize < 1)
        pageSize = PagingRules::pageSizeFor(CommonFun::getAvailableHeight(), scaleValue(158) + scaleValue(45),
                                            scaleValue(45));
    return pageSize;
}

QList<EcgData> DataManagerModule::groupRecordsByExtraction(const QList<EcgData> &records)
{
    return PagingRules::groupRecordsByExtraction(records);
}

void DataManagerModule::recomputeTotalPages()
{
    // Must be called after totalCount changes, as slot_delteLocalData does, or the page bar keeps
    // the old count of pages.
    totalPages = PagingRules::pageCount(totalCount, getPageSize());
}

// Reads page index `pageIndex` of the stored recordings into the map and the display order.
static void loadPageInto(int pageIndex, int size, QMap<QString, EcgData> &map, QList<QString> &order)
{
    // pageIndex is zero-based and turned into a row offset: index 2 with a size of 10 reads rows
    // 20 to 29.
    QList<EcgData> records = UsersInfoDB::getExtractDataList(pageIndex * size, size);
    // An empty read leaves the map and the order untouched, so callers that reload clear them
    // first.
    if (records.isEmpty())
        return;
    // Grouping happens before the insert, so the display order follows the grouped order rather
    // than the stored one.
    records = PagingRules::groupRecordsByExtraction(records);
    for (EcgData &record : records) {
        record.setBinFilePath(PagingRules::repairedBinPath(record.getBinFilePath(), record.getEcgFilePath()));
        // The map is keyed by unique id: a repeated id replaces its map entry but is appended to
        // the order a second time.
        map.insert(record.getUniqureId(), record);
        order.append(record.getUniqureId());
    }
}

void DataManagerModule::initData()
{
    const int size = getPageSize();
    qDebug() << "size=" << size;
    // Unlike loadCurrentPage, this does not clear the map or the order before reading the first
    // page.
    loadPageInto(0, size, ecgDataMap, pageIdList);
    qDebug() << "size=" << pageIdList.size();
    updatePageBar();
    showCurrentPage();
}

void DataManagerModule::loadCurrentPage()
{
    ecgDataMap.clear();
    pageIdList.clear();
    // currentPage counts from 1 and the read counts from 0, so page 3 reads index 2; qMax keeps a
    // page of 0 from giving a negative offset.
    loadPageInto(qMax(0, currentPage - 1), getPageSize(), ecgDataMap, pageIdList);
    // The search filters the loaded page: its hits follow the page that is now loaded.
    if (isSearching) {
        // QString::contains is case-sensitive here, so "ann" does not match "Ann".
        searchIdList.clear();
        for (const QString &id : qAsConst(pageIdList))
            if (ecgDataMap.value(id).getPatientName().contains(searchText))
                searchIdList.append(id);
    }
}

void DataManagerModule::showCurrentPage()
{
    ui->ecgListView->clearEcgDataList();
    const QList<QString> &ids = isSearching ? searchIdList : pageIdList;
    const qint64 bound = isSearching ? searchIdList.size() : totalCount;
    // At most one page of rows is shown; while not searching, the loop also stops at totalCount.
    const int shown = qMin(ids.size(), getPageSize());
    int checkedCount = 0;
    for (int i = 0; i < shown && i < bound; ++i) {
        auto it = ecgDataMap.constFind(ids.at(i));
        // An id in the order with no entry in the map is skipped rather than shown as an empty
        // row.
        if (it == ecgDataMap.constEnd())
            continue;
        ui->ecgListView->appendEcgData(it.value(), false);
        if (it.value().isChecked())
            ++checkedCount;
    }
    EcgData title;
    // The title box is ticked when every shown row is ticked; qMax(1, shown) makes an empty page
    // compare 0 with 1, so the title stays unticked.
    title.setChecked(checkedCount == qMax(1, shown));
    ui->ecgListView->updateEcgData(title, true);
}

void DataManagerModule::updatePageBar()
{
    // A search keeps its own page number and page count, apart from those of the full list.
    const int cur = isSearching ? searchPage : currentPage;
    const int total = isSearching ? searchTotalPages : totalPages;
    const PagingRules::PageBar bar = PagingRules::pageBar(cur, total);
    if (!bar.barVisible) {
        ui->pageWidget->hide();
        return;
    }
    ui->pageWidget->show();
    ui->pageNoLab->setText(bar.pageText);
    ui->previousPageBtn->setEnabled(bar.previousEnabled);
    ui->nextPageBtn->setEnabled(bar.nextEnabled);
    ui->lastPageBtn->setText(bar.lastText);
    // The old validator goes with the new one's arrival.
    if (QObject *old = const_cast<QValidator *>(ui->skipLineEdit->validator()))
        old->deleteLater();
    // Pages typed into the skip field are limited to 1 through the current page count.
    ui->skipLineEdit->setValidator(new QIntValidator(1, total, this));
    ui->firstPageBtn->setVisible(bar.first);
    ui->secondPageBtn->setVisible(bar.second);
    ui->thirdPageBrn->setVisible(bar.third);
    ui->pageDotsLab->setVisible(bar.dots);
    ui->fourthPageBtn->setVisible(bar.fourth);
    ui->lastPageBtn->setVisible(bar.last);
    ui->skipBtn->setVisible(bar.skip);
    ui->skipLineEdit->setVisible(bar.skip);
    // The array order matches checkedButton's values 1 to 5: a value of 3 checks thirdPageBrn and
    // unchecks the other four.
    QPushButton *numbers[] = {ui->firstPageBtn, ui->secondPageBtn, ui->thirdPageBrn, ui->fourthPageBtn,
                              ui->lastPageBtn};
    for (int i = 0; i < 5; ++i)
        numbers[i]->setChecked(bar.checkedButton == i + 1);
}

void DataManagerModule::goToPage(int page)
{
    // A reference, so the assignment below moves whichever counter is active, searchPage or
    // currentPage.
    int &cur = isSearching ? searchPage : currentPage;
    const int total = isSearching ? searchTotalPages : totalPages;
    // A click on the page already shown, or on one out of range, reloads nothing.
    if (page == cur || page < 1 || page > total)
        return;
    cur = page;
    loadCurrentPage();
    updatePageBar();
    showCurrentPage();
}

void DataManagerModule::slot_firstPageBtnClicked()
{
    goToPage(1);
}

void DataManagerModule::slot_secondPageBtnClicked()
{
    goToPage(2);
}

void DataManagerModule::slot_thirdPageBtnClicked()
{
    goToPage(3);
}

void DataManagerModule::slot_fourthPageBtnClicked()
{
    goToPage(4);
}

void DataManagerModule::slot_lastPageBtnClicked()
{
    goToPage(isSearching ? searchTotalPages : totalPages);
}

void DataManagerModule::slot_previousPageBtnClicked()
{
    const int cur = isSearching ? searchPage : currentPage;
    // Nothing happens on page 1, since there is no page 0 to go to.
    if (cur >= 2)
        goToPage(cur - 1);
}

void DataManagerModule::slot_nextPageBtnClicked()
{
    const int cur = isSearching ? searchPage : currentPage;
    const int total = isSearching ? searchTotalPages : totalPages;
    if (cur < total)
        goToPage(cur + 1);
}

void DataManagerModule::slot_skipBtnClicked()
{
    const QString text = ui->skipLineEdit->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int page = text.toInt(&ok);
    // Text that is not a number is ignored; goToPage rejects numbers out of range.
    if (ok)
        goToPage(page);
}

void DataManagerModule::slot_lineEditTextChanged(const QString &text)
{
    // Repeating the current search text does not rebuild the hits or redraw the list.
    if (text == searchText)
        return;
    // Whitespace alone ends the search and the loaded page is shown again in full.
    if (text.trimmed().isEmpty()) {
        isSearching = false;
        searchText.clear();
    } else {
        isSearching = true;
        searchText = text;
        searchIdList.clear();
        // Only the loaded page is searched, not every stored recording.
        for (const QString &id : qAsConst(pageIdList))
            if (ecgDataMap.value(id).getPatientName().contains(text))
                searchIdList.append(id);
    }
    updatePageBar();
    showCurrentPage();
}

void DataManagerModule::slot_checkStatusChanged(bool bIsTitle, bool bIsChecked, QString strDevId)
{
    qDebug() << "slot_checkStatusChanged";
    // The rows that count are the first page-size ids of the active list, the same rows
    // showCurrentPage draws.
    const QList<QString> shown = (isSearching ? searchIdList : pageIdList).mid(0, getPageSize());
    if (shown.isEmpty())
        return;
    if (!bIsTitle) {
        auto it = ecgDataMap.find(strDevId);
        if (it != ecgDataMap.end()) {
            it->setChecked(bIsChecked);
            ui->ecgListView->updateEcgData(it.value(), false);
        }
        // After one row changes, the title follows: ticked only when all shown rows are ticked.
        int checkedCount = 0;
        for (const QString &id : shown)
            if (ecgDataMap.value(id).isChecked())
                ++checkedCount;
        EcgData title;
        title.setChecked(checkedCount == shown.size());
        ui->ecgListView->updateEcgData(title, true);
        return;
    }
    EcgData title;
    title.setChecked(bIsChecked);
    ui->ecgListView->updateEcgData(title, true);
    // Ticking the title changes only the shown rows; rows hidden by a search keep their state.
    for (const QString &id : shown) {
        auto it = ecgDataMap.find(id);
        if (it == ecgDataMap.end())
            continue;
        it->setChecked(bIsChecked);
        ui->ecgListView->updateEcgData(it.value(), false);
    }
}

void DataManagerModule::slot_delteLocalData()
{
    // Only rows the user can see are deleted: while a search is shown, a row ticked before it and
    // hidden by it stays.
    const QList<QString> shownList = (isSearching ? searchIdList : pageIdList).mid(0, getPageSize());
    const QSet<QString> shown(shownList.begin(), shownList.end());
    QStringList chosen;
    // The map is walked in key order, so the first refused record found in that order stops the
    // whole delete.
    for (auto it = ecgDataMap.constBegin(); it != ecgDataMap.constEnd(); ++it) {
        const EcgData &record = it.value();
        if (!record.isChecked() || !shown.contains(it.key()))
            continue;
        const int status = record.getStatus();
        QString refusal;
        if (status == kStatusExtracting)
            refusal = QObject::tr("extracting data can not be deleted");
        else if (status == kStatusUploading || uploadsInFlight.contains(record.getUniqureId()))
            refusal = QObject::tr("uploading data can not be deleted");
        else if (status == kStatusCombining)
            refusal = QObject::tr("combining data can not be deleted");
        // One busy record refuses the whole delete: nothing has been removed at this point.
        if (!refusal.isEmpty()) {
            notice(this, refusal, MyMessageBox::Question);
            return;
        }
        chosen.append(it.key());
    }
    if (chosen.isEmpty()) {
        notice(this, QObject::tr("delete after selecting data"), MyMessageBox::Information);
        return;
    }
    if (notice(this, QObject::tr("whether to confirm deletion"), MyMessageBox::Question, true) != 1)
        return;

    // Sources that are being deleted too are left out of the reset below.
    const QSet<QString> deleting(chosen.begin(), chosen.end());
    QList<EcgData> deleted;
    for (const QString &id : qAsConst(chosen)) {
        // The box ran an event loop: a queued result may have changed or removed the record meanwhile.
        const EcgData record = ecgDataMap.value(id);
        QStringList sources = record.getCombinedSourceList();
        if (sources.isEmpty())
            sources = UsersInfoDB::getCombinedSources(id);
        // The record is checked again after the box, since it may have been removed or become busy
        // meanwhile.
        if (!ecgDataMap.contains(id) || record.getStatus() == kStatusExtracting
            || record.getStatus() == kStatusUploading || record.getStatus() == kStatusCombining)
            continue;
        // When the stored row cannot be deleted, the record stays in the map and its files are
        // kept.
        if (!UsersInfoDB::deleteExtractData(id))
            continue;
        deleted << record;
        ecgDataMap.remove(id);
        // totalCount drops by one per deleted row, which recomputeTotalPages later uses.
        --totalCount;
        // The recordings a merged recording was made from become ordinary recordings again.
        for (const QString &sourceId : qAsConst(sources)) {
            if (deleting.contains(sourceId))
                continue;
            EcgData source = ecgDataMap.contains(sourceId) ? ecgDataMap.value(sourceId)
                                                           : UsersInfoDB::getExtractData(sourceId);
            if (source.getUniqureId().isEmpty() || !source.isCombined())
                continue;
            source.setCombined(false);
            // A source that was marked combined goes back to extracted when it has no patient id,
            // or to ready to upload when it has one.
            if (source.getStatus() == kStatusCombined)
                source.setStatus(source.getPatientId().isEmpty() ? kStatusExtracted : kStatusReadyToUpload);
            updateEcgRow(source);
        }
    }
    // Files are removed only after every row is gone, so the paths still in use are read from the
    // remaining rows.
    removeDeletedFiles(deleted);
    // Fewer rows may need fewer pages; an emptied last page gives way to the one before it.
    recomputeTotalPages();
    // Example: with 21 rows at 10 per page, deleting the one row on page 3 leaves 20 rows, and
    // page 3 gives way to page 2.
    currentPage = PagingRules::pageAfterCountChange(currentPage, totalCount, getPageSize());
    loadCurrentPage();
    updatePageBar();
    showCurrentPage();
}

void DataManagerModule::updateEcgRow(const EcgData &ecg)
{
    // The list row changes only when the record is loaded, but the stored row is written either
    // way.
    auto it = ecgDataMap.find(ecg.getUniqureId());
    if (it != ecgDataMap.end()) {
        *it = ecg;
        ui->ecgListView->updateEcgData(it.value(), false);
    }
    UsersInfoDB::updateExtractData(ecg);
}

void DataManagerModule::removeDeletedFiles(const QList<EcgData> &deleted)
{
    if (deleted.isEmpty())
        return;
    // A file another row still names stays (and so does everything when the rows cannot be read), as
    // do files outside the recordings folder, such as an NN-interval file added from elsewhere.
    QSet<QString> inUse;
    if (!UsersInfoDB::recordingPaths(&inUse)) {
        qDebug() << "the stored rows cannot be read: the deleted recordings' files stay";
        return;
    }
    const QString dataFolder = CommonFun::getEcgDatapath();
    QStringList left;
    for (const EcgData &record : deleted) {
        // Files of a recording still used by another task are kept, even though its row is
        // deleted.
        if (m_inWork.isBusy(record.getUniqureId())) {
            qDebug() << "files of" << record.getUniqureId() << "stay: another task still uses them";
            continue;
        }
        // removeFiles returns the paths it could not remove, and these are gathered for one
        // warning.
        left << RecordingFiles::removeFiles(record, dataFolder, inUse);
    }
    if (!left.isEmpty()) {
        qDebug() << "files not removed:" << left;
        notice(this, QObject::tr("These files of the deleted recordings could not be removed:") + QLatin1Char('\n')
                         + left.join(QLatin1Char('\n')),
               MyMessageBox::Warning);
    }
}
