#ifndef CREPORTMANAGERMODULE_H
#define CREPORTMANAGERMODULE_H

#include <QList>
#include <QString>
#include <QWidget>

#include "DB/ReportData.h"
#include "ReportManagerModule/ReportDownloadBook.h"

class BusySign;
class CReportDataItem;
class CReportDataTitle;
class QLineEdit;
class QListWidgetItem;
class QMovie;
class QTimer;
class Ui_ReportManagerModule;

// The report page of the main window: the paged list of the signed-in account's uploaded
// recordings (a parent account's with those of its child accounts), filtered by account,
// collection date and patient name, with single and batch download of their reports.
// The main window creates it on the first choice of its module button, keeps it, and on each
// return to it calls refreshReportList and then showListPage.
//
// Every list request carries its own number; only the answer to the latest one is shown, so an
// answer for an older filter, page or account never replaces the current list.
class CReportManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit CReportManagerModule(QWidget *parent = nullptr);
    ~CReportManagerModule() override;

    // Goes back to the first page and asks for the list again with the filters the page keeps.
    void refreshReportList();
    // Shows the batch-download button (its enabled state is left as it is).
    void showDownloadButton();
    // Shows the list panel and the batch-download button.
    void showListPage();

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int pageSize() const { return m_pageSize; }
    int rowCount() const;
    CReportDataItem *row(int index) const;
    CReportDataItem *rowOf(const QString &dataId) const;
    CReportDataTitle *titleRow() const { return m_titleRow; }
    BusySign *busySign() const { return m_busySign; }
    // True while the page says that no report matches its filters.
    bool showsNoMatch() const;
    const ReportDownloadBook &downloads() const { return m_downloads; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slot_onItemPressed(QListWidgetItem *item);
    void slot_onItemEntered(QListWidgetItem *item);
    void slot_qureryReportFinish(bool ok, int page, int pages, QList<ReportData> list, QString patientName);
    void slot_titleItemChecked(bool checked);
    void slot_itemChecked(QString dataId, bool checked);
    void slot_lineEditTextChanged(QString text);
    void slot_collectDateLabChanged(QString text);
    void slot_freshBtnClick();
    void slot_downloadBtnClicked();
    void slot_downloadFinish(bool ok, int code, QString dataId, QString folder);
    void slot_itemDownloadClicked(QString dataId, QString names, QString context);
    void slot_itemDownloadFinish(bool ok, int code, QString dataId, QString folder);
    void slot_batchDownloadTimerOut();
    void slot_getIsParentFinish(bool ok);
    void slot_boxCurrentIndexChanged(QString text);
    void slot_firstPageBtnClicked();
    void slot_secondPageBtnClicked();
    void slot_thirdPageBtnClicked();
    void slot_fourthPageBtnClicked();
    void slot_lastPageBtnClicked();
    void slot_previousPageBtnClicked();
    void slot_nextPageBtnClicked();
    void slot_skipBtnClicked();
    void slot_maxStatusSwitch();
    // The user confirmed closing the program while work runs: the page's downloads are abandoned,
    // the downloading flag is cleared and the program ends when nothing else runs.
    void slot_forceCloseApp();
    void slot_queryChilderFinish(QList<QString> children);

private:
    void getReportList(int page, int pageSize, QString patientName, QString date);
    void updatePagingBar();
    void clearReportList();
    void showNoMatch(bool noMatch);
    void initWidget();
    void initData();
    void initText();
    void initStyle();
    void initConnect();
    void setUpAccounts();
    void queryChildAccounts();
    void goToPage(int page);
    // Download helpers (ReportDownloads.cpp).
    void sendBatchRequest();
    void applyDownloadOutcome(const QString &dataId, const QString &folder, const ReportDownloadBook::Outcome &out);
    void updateDownloadState();

    Ui_ReportManagerModule *ui;
    QListWidgetItem *lastPressedItem = nullptr;
    CReportDataTitle *m_titleRow = nullptr;
    int m_currentPage = 1;
    int m_totalPages = 0;
    QString m_patientNameFilter;
    QString m_dateFilter;
    QList<ReportData> m_reports;
    int m_pageSize = 1;
    QTimer *m_batchTimer = nullptr;
    ReportDownloadBook m_downloads;
    QLineEdit *m_accountLineEdit = nullptr;
    bool m_firstAccountFill = true;
    QString m_allAccountsText;
    QMovie *m_downloadMovie = nullptr;
    BusySign *m_busySign = nullptr;
    quint64 m_listSequence = 0;   // number of the latest list request
    bool m_accountsFailed = false; // a parent account's child accounts could not be had
};

#endif // CREPORTMANAGERMODULE_H
