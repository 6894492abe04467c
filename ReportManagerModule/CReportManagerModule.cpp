/*
 * Shows the paged list of uploaded reports, filtered by patient name, collection date and account,
 * with a numbered paging bar and row checks for batch download. A filter change, page click or
 * refresh sets m_currentPage and calls getReportList. getReportList clears the rows, numbers the
 * request with m_listSequence and shows the busy sign. The answer passes the number check and
 * slot_qureryReportFinish, which rebuilds the rows from m_reports and redraws the paging bar. The
 * account box is filled from the shared globals glo_isParent and glo_accountNames, sometimes only
 * after an asynchronous query. m_accountsFailed keeps the fail page up until a refresh asks for
 * the accounts again.
 */
#include "ReportManagerModule/CReportManagerModule.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpAccountInfo.h"
#include "NetWork/HttpReportList.h"
#include "NetWork/RequestSupport.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/ReportManagerModuleForm.h"
#include "ReportManagerModule/ReportPaging.h"
#include "Shell/BusySign.h"
#include "Shell/DateCalendar.h"
#include "Shell/MainSignalSender.h"
#include "Shell/SearchLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>

// The order matters. setupUi must run before any ui access. initWidget creates m_accountLineEdit,
// which initText and getReportList read. initData sends the first request, whose answer is
// connected inside getReportList itself. scaleWidget runs last so every child created above is
// scaled.
CReportManagerModule::CReportManagerModule(QWidget *parent) : QWidget(parent), ui(new Ui_ReportManagerModule)
{
    setObjectName(QStringLiteral("CReportManagerModule"));
    // The main window is see-through where nothing paints; the page has a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    ui->setupUi(this);

    // The scroll bar stays hidden until the pointer enters the list; eventFilter switches it on
    // Enter and Leave.
    ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->installEventFilter(this);
    ui->uploadBtn->hide();
    // A single-shot 10 ms timer whose timeout is connected to slot_batchDownloadTimerOut in
    // initConnect.
    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(10);
    // This entry stands for no account filter. getReportList sends an empty account when the box
    // shows it. It is rebuilt in changeEvent because it holds translated text.
    m_allAccountsText = QStringLiteral("--") + QObject::tr("all account") + QStringLiteral("--");

    // The busy sign sits over the list. getReportList turns it on, and only the answer to the
    // latest request turns it off.
    m_busySign = new BusySign(ui->listWidget);

    initWidget();
    initText();
    initStyle();
    initData();
    initConnect();
    scaleWidget(this);
}

// Only ui is deleted by hand; the widgets created with a parent are freed by Qt with this widget.
CReportManagerModule::~CReportManagerModule()
{
    delete ui;
}

// ---------------------------------------------------------------- set-up

void CReportManagerModule::initWidget()
{
    ui->dataStackedWidget->setCurrentWidget(ui->dataPage);
    lastPressedItem = nullptr;
    // The title row's check box acts as select-all through slot_titleItemChecked. getReportList
    // unchecks it whenever the rows are cleared.
    m_titleRow = new CReportDataTitle(ui->titleWidget);
    m_titleRow->setSizeIncrement(ui->titleWidget->width(), scaleValue(50));
    ui->titleLayout->addWidget(m_titleRow);

    // The account line edit is read-only, so its text changes only through a choice in the box or
    // setEditText. That text is the account getReportList sends.
    m_accountLineEdit = new QLineEdit(ui->comboBox);
    m_accountLineEdit->setObjectName(QStringLiteral("accountLineEdit"));
    m_accountLineEdit->setReadOnly(true);
    ui->comboBox->setLineEdit(m_accountLineEdit);
    // A styled delegate is set so the style sheet's QAbstractItemView::item rule (26px height)
    // applies to the popup entries.
    ui->comboBox->setItemDelegate(new QStyledItemDelegate(ui->comboBox));
    // The box stays hidden until setUpAccounts or an account answer finds a parent account with
    // children.
    ui->comboBox->hide();
    // Connected before the account box can be filled, so that its first fill shows the placeholder.
    connect(ui->comboBox, &QComboBox::currentTextChanged, this, &CReportManagerModule::slot_boxCurrentIndexChanged);
    setUpAccounts();
    // No pages are known yet (m_totalPages is 0), so the bar is drawn from that empty state.
    updatePagingBar();
}

// Decides the account box from the shared globals. An unknown parent status asks the service
// first. A parent with no cached names queries its children. Cached names fill the box without a
// request. Anything else hides the box.
void CReportManagerModule::setUpAccounts()
{
    // Any value other than "0" or "1" asks the service; the answer arrives in
    // slot_getIsParentFinish.
    if (glo_isParent != QLatin1String("0") && glo_isParent != QLatin1String("1")) {
        auto *request = new HttpAccountInfo;
        connect(request, &HttpAccountInfo::signal_getIsParentFinish, this, &CReportManagerModule::slot_getIsParentFinish);
        request->getIsParent();
    } else if (glo_isParent == QLatin1String("1") && glo_accountNames.isEmpty()) {
        ui->comboBox->show();
        queryChildAccounts();
    } else if (!glo_accountNames.isEmpty()) {
        // slot_queryChilderFinish hides the box again unless glo_isParent is "1", so the cached
        // names are shown only to a parent.
        slot_queryChilderFinish(glo_accountNames);
    } else {
        ui->comboBox->hide();
    }
}

// Called from the constructor and again on LanguageChange after retranslateUi, so every text set
// in code belongs here.
void CReportManagerModule::initText()
{
    ui->uploadBtn->setText(QObject::tr("uploadOriginalData"));
    ui->downloadBtn->setText(QObject::tr("downloadReport"));
    ui->downladTextLab->setText(QObject::tr("downloadReport"));
    ui->downladTextLab->hide();
    ui->freshBtn->setText(QObject::tr("refresh"));
    ui->page->setText(QObject::tr("pages:"));
    ui->skipBtn->setText(QObject::tr("skip"));
    ui->dateWidget->setPlaceholderText(QObject::tr("pleaseSelectCollectStartTime"));
    ui->failText->setText(QObject::tr("httpGetError"));
    ui->noMatchLab->setText(QObject::tr("No report matches the chosen date or name."));
    if (m_accountLineEdit)
        m_accountLineEdit->setPlaceholderText(QObject::tr("Enter account"));
}

// Selectors name objects by their object name, so a rule applies only to that widget and not to
// its children. The image paths are relative to the working directory.
void CReportManagerModule::initStyle()
{
    ui->backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#fafafa;}"));
    setStyleSheet(QStringLiteral("QWidget#CReportManagerModule{background-color:#fafafa;}"));
    ui->operateWidget->setStyleSheet(QStringLiteral(
        "QWidget#operateWidget{background-color:#eeeeee;}"
        "QPushButton{border:none;font:12px 'Microsoft YaHei';color:#333333;}"
        "QPushButton:hover{color:#34afef;}QPushButton:pressed{color:#34afef;}"
        "QLabel#downladTextLab{font:12px 'Microsoft YaHei';color:#34afef;}"
        "QComboBox{background-color:#ffffff;border:1px solid #999999;color:#333333;font:13px 'Microsoft YaHei';"
        "padding-left:5px;}"
        "QComboBox:hover{border:1px solid #2eb5ed;}"
        "QComboBox::drop-down{width:18px;border:none;}"
        "QComboBox::down-arrow{image:url(Resources/Images/Login/arrow_down.png);width:12px;height:12px;}"
        "QComboBox::down-arrow:on{image:url(Resources/Images/Login/arrow_up.png);}"
        "QComboBox QAbstractItemView::item{height:26px;font:14px;color:#333333;}"));
    ui->separaterLable->setStyleSheet(QStringLiteral("QLabel#separaterLable{background-color:#b3b3b3;}"));
    const QSize icon(16, 16);
    ui->downloadBtn->setIcon(QIcon(QStringLiteral("Resources/Images/ReportManage/download.png")));
    ui->downloadBtn->setIconSize(icon);
    ui->uploadBtn->setIcon(QIcon(QStringLiteral("Resources/Images/ReportManage/upchuan.png")));
    ui->freshBtn->setIcon(QIcon(QStringLiteral("Resources/Images/Common/fresh.png")));
    ui->freshBtn->setIconSize(icon);
    // The movie plays all the time, but its label stays hidden; showDownloadButton hides it again.
    m_downloadMovie = new QMovie(QStringLiteral("Resources/Images/Common/downvz.gif"), QByteArray(), this);
    m_downloadMovie->setScaledSize(icon);
    ui->downloadMovieLab->setMovie(m_downloadMovie);
    m_downloadMovie->start();
    ui->downloadMovieLab->hide();

    ui->listWidget->setStyleSheet(QStringLiteral("QListWidget{background-color:#fafafa;border:none;}"));
    ui->pageWidget->setStyleSheet(QStringLiteral(
        "QWidget#pageWidget{border-image:url(Resources/Images/MainWindow/page_background.png);}"
        "QLabel{color:#ffffff;font:14px 'Microsoft YaHei';}"
        "QPushButton{color:#ffffff;font:14px 'Microsoft YaHei';border:none;background:transparent;}"
        "QPushButton:checked,QPushButton:hover{color:#ffffff;background-color:#2eb5ed;border:none;}"
        "QPushButton:disabled{color:#cfe9f7;}"
        "QLineEdit#skipLineEdit{background-color:#ffffff;border:none;border-radius:2px;}"
        "QPushButton#skipBtn{color:#ffffff;font:14px 'Microsoft YaHei';}"));
    ui->failImg->setPixmap(QPixmap(QStringLiteral("Resources/Images/Common/smile.png")));
    ui->failText->setStyleSheet(QStringLiteral("QLabel#failText{font:14px 'Microsoft YaHei';color:#333333;}"));
    ui->noMatchLab->setStyleSheet(QStringLiteral("QLabel#noMatchLab{font:14px 'Microsoft YaHei';color:#333333;}"));
}

// Resets the page state and sends the first, unfiltered request. The filters are cleared first
// because slot_qureryReportFinish compares the answer's name with m_patientNameFilter.
void CReportManagerModule::initData()
{
    // As many rows as fit below the tool bar, title row and paging bar; at least one.
    m_pageSize = ReportPaging::pageSize(CommonFun::getAvailableHeight(), scaleValue(158), scaleValue(50));
    m_currentPage = 1;
    m_totalPages = 0;
    m_patientNameFilter.clear();
    m_dateFilter.clear();
    updatePagingBar();
    // Empty name and date mean no filter; the account comes from the line edit, which is still
    // empty here.
    getReportList(1, m_pageSize, QString(), QString());
}

void CReportManagerModule::initConnect()
{
    // Filter inputs, list presses, the seven paging buttons and skip, the title check box, the
    // batch download and refresh buttons, the application's forced close and the batch timer are
    // all routed to this page's slots.
    connect(ui->lineEdit, &SearchLineEdit::signal_textChanged, this, &CReportManagerModule::slot_lineEditTextChanged);
    connect(ui->dateWidget, &DateCalendar::signal_collectDateLabChanged, this,
            &CReportManagerModule::slot_collectDateLabChanged);
    connect(ui->listWidget, &QListWidget::itemPressed, this, &CReportManagerModule::slot_onItemPressed);
    connect(ui->listWidget, &QListWidget::itemEntered, this, &CReportManagerModule::slot_onItemEntered);
    connect(ui->firstPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_firstPageBtnClicked);
    connect(ui->secondPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_secondPageBtnClicked);
    connect(ui->thirdPageBrn, &QPushButton::clicked, this, &CReportManagerModule::slot_thirdPageBtnClicked);
    connect(ui->fourthPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_fourthPageBtnClicked);
    connect(ui->lastPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_lastPageBtnClicked);
    connect(ui->previousPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_previousPageBtnClicked);
    connect(ui->nextPageBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_nextPageBtnClicked);
    connect(ui->skipBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_skipBtnClicked);
    connect(m_titleRow, &CReportDataTitle::signal_titleItemClicked, this, &CReportManagerModule::slot_titleItemChecked);
    connect(ui->downloadBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_downloadBtnClicked);
    connect(ui->freshBtn, &QPushButton::clicked, this, &CReportManagerModule::slot_freshBtnClick);
    connect(MainSignalSender::instance(), &MainSignalSender::signal_forceCloseApp, this,
            &CReportManagerModule::slot_forceCloseApp);
    connect(m_batchTimer, &QTimer::timeout, this, &CReportManagerModule::slot_batchDownloadTimerOut);
}

// ---------------------------------------------------------------- list

void CReportManagerModule::refreshReportList()
{
    // Only the page is reset to 1; the name and date filters and the chosen account stay as they
    // are.
    m_currentPage = 1;
    getReportList(1, m_pageSize, m_patientNameFilter, m_dateFilter);
}

void CReportManagerModule::showDownloadButton()
{
    ui->downloadBtn->show();
    ui->downloadMovieLab->hide();
    ui->downladTextLab->hide();
}

void CReportManagerModule::showListPage()
{
    // The fail page stays in front while the child accounts could not be loaded.
    ui->dataStackedWidget->setCurrentWidget(m_accountsFailed ? ui->failPage : ui->dataPage);
    showDownloadButton();
}

int CReportManagerModule::rowCount() const
{
    return ui->listWidget->count();
}

CReportDataItem *CReportManagerModule::row(int index) const
{
    // The result is null when the row's widget is not a CReportDataItem, so callers check it
    // before use.
    return qobject_cast<CReportDataItem *>(ui->listWidget->itemWidget(ui->listWidget->item(index)));
}

// Searches only the rows of the current page by data id, in order, and returns the first match. It
// returns null when the report is not on this page.
CReportDataItem *CReportManagerModule::rowOf(const QString &dataId) const
{
    for (int i = 0; i < rowCount(); ++i) {
        CReportDataItem *r = row(i);
        if (r && r->reportData().getDataId() == dataId)
            return r;
    }
    return nullptr;
}

void CReportManagerModule::clearReportList()
{
    // clear() deletes the items, so the pressed-item pointer is reset first and never points at a
    // freed item.
    lastPressedItem = nullptr;
    ui->listWidget->clear();
    // Shows the list widget again in case a previous answer had swapped in the no-match label.
    showNoMatch(false);
}

bool CReportManagerModule::showsNoMatch() const
{
    // isHidden reads the label's own flag, so the answer holds even while the page itself is not
    // shown.
    return !ui->noMatchLab->isHidden();
}

void CReportManagerModule::showNoMatch(bool noMatch)
{
    ui->noMatchLab->setVisible(noMatch);
    ui->listWidget->setVisible(!noMatch);
}

// Starts a list request and empties the page at once. The rows, the pressed item and the title
// check all belong to the previous answer.
void CReportManagerModule::getReportList(int page, int pageSize, QString patientName, QString date)
{
    clearReportList();
    QString account = m_accountLineEdit ? m_accountLineEdit->text() : QString();
    // Choosing the all-accounts entry sends an empty account, the same as an empty line edit.
    if (account == m_allAccountsText)
        account.clear();
    m_titleRow->checkBox()->setChecked(false);

    auto *request = new HttpReportList;
    // Each request gets the next number, which the answer's handler captures. Example: page 2 is
    // asked for as number 5, then a name is typed and sent as number 6. If answer 5 arrives after
    // that, it fails the check and is dropped.
    const quint64 sequence = ++m_listSequence;
    connect(request, &HttpReportList::signal_qureryReportFinish, this,
            [this, sequence](bool ok, int p, int pages, QList<ReportData> list, QString name) {
                if (sequence != m_listSequence) {
                    qDebug().noquote() << "report list: an answer to an earlier request is dropped";
                    return;
                }
                // The busy sign is cleared before any handling, so it also goes away on a failed
                // answer.
                m_busySign->setWaiting(false);
                slot_qureryReportFinish(ok, p, pages, list, name);
            });
    // Names typed into the search stay out of the log, like every personal field.
    qDebug().noquote() << "getReportList : strPatientName = " << RequestSupport::maskedLogValue(patientName)
                       << "; strSearchDate = " << date;
    // The list stays empty until the answer: the busy sign says that it is coming.
    m_busySign->setWaiting(true);
    // The arguments go to queryReport in the order page size, then page.
    request->queryReport(pageSize, page, patientName, date, account);
}

// Builds one row per report in the answer. Each row gets a list item 50 scaled pixels high and
// carries any download already running for it.
void CReportManagerModule::slot_qureryReportFinish(bool ok, int page, int pages, QList<ReportData> list,
                                                   QString patientName)
{
    // A second guard on top of the sequence number: an answer echoing a different name than the
    // current filter is ignored.
    if (patientName != m_patientNameFilter)
        return;   // an answer for an earlier search
    if (!ok) {
        qDebug().noquote() << "get report failed: http get error";
        // The rows were already cleared by getReportList, so a failed answer leaves the fail page
        // and the previous page numbers.
        updatePagingBar();
        ui->dataStackedWidget->setCurrentWidget(ui->failPage);
        return;
    }
    clearReportList();
    // The list of a parent account whose accounts could not be had waits behind the error state.
    ui->dataStackedWidget->setCurrentWidget(m_accountsFailed ? ui->failPage : ui->dataPage);
    m_reports = list;
    // Rows are created in the order of m_reports, so row i shows m_reports[i];
    // slot_titleItemChecked relies on that.
    for (const ReportData &record : qAsConst(m_reports)) {
        auto *rowWidget = new CReportDataItem;
        rowWidget->addReportItem(record);
        auto *item = new QListWidgetItem(ui->listWidget);
        // A new item's size hint is invalid, with width -1, so qMax turns it into 0; only the
        // height is fixed.
        item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), scaleValue(50)));
        rowWidget->setSizeIncrement(item->sizeHint());
        ui->listWidget->setItemWidget(item, rowWidget);
        // m_downloads tracks downloads by data id, so a download started on another page or before
        // a refresh still spins on its rebuilt row.
        if (m_downloads.isSpinning(record.getDataId()))
            rowWidget->setDownloading(true);
        connect(rowWidget, &CReportDataItem::signal_checkChanged, this, &CReportManagerModule::slot_itemChecked);
        connect(rowWidget, &CReportDataItem::signal_itemDownloadClicked, this,
                &CReportManagerModule::slot_itemDownloadClicked);
    }
    // A filter that leaves nothing says so, instead of an empty page that looks unfinished.
    showNoMatch(m_reports.isEmpty() && (!m_patientNameFilter.trimmed().isEmpty() || !m_dateFilter.isEmpty()));
    // The page number from the answer replaces the one set before the request.
    m_currentPage = page;
    m_totalPages = pages;
    updatePagingBar();
}

void CReportManagerModule::updatePagingBar()
{
    // ReportPaging::barState derives visibility, texts, enabled arrows and the checked button from
    // the total and current page. This method only applies that state.
    const ReportPaging::BarState s = ReportPaging::barState(m_totalPages, m_currentPage);
    QWidget *all[] = {ui->page, ui->totalCountLab, ui->previousPageBtn, ui->firstPageBtn, ui->secondPageBtn,
                      ui->thirdPageBrn, ui->pageDotsLab, ui->fourthPageBtn, ui->lastPageBtn, ui->nextPageBtn,
                      ui->skipLineEdit, ui->skipBtn};
    // When there is nothing to page, all twelve widgets of the bar are hidden.
    if (!s.visible) {
        for (QWidget *w : all)
            w->hide();
        return;
    }
    for (QWidget *w : all)
        w->show();
    ui->totalCountLab->setText(s.countText);
    ui->previousPageBtn->setEnabled(s.previousEnabled);
    ui->nextPageBtn->setEnabled(s.nextEnabled);
    ui->lastPageBtn->setText(s.lastText);
    // Skip input is limited to 1 through m_totalPages.
    ui->skipLineEdit->setValidator(new QIntValidator(1, m_totalPages, ui->skipLineEdit));
    ui->firstPageBtn->setVisible(s.firstShown);
    ui->secondPageBtn->setVisible(s.secondShown);
    ui->thirdPageBrn->setVisible(s.thirdShown);
    ui->pageDotsLab->setVisible(s.dotsShown);
    ui->fourthPageBtn->setVisible(s.fourthShown);
    ui->lastPageBtn->setVisible(s.lastShown);
    ui->skipLineEdit->setVisible(s.skipShown);
    ui->skipBtn->setVisible(s.skipShown);
    // s.checked is a 1-based index into these five buttons. Example: 3 checks thirdPageBrn and
    // unchecks the rest, while 0 leaves all five unchecked.
    QPushButton *numbered[] = {ui->firstPageBtn, ui->secondPageBtn, ui->thirdPageBrn, ui->fourthPageBtn,
                               ui->lastPageBtn};
    for (int i = 0; i < 5; ++i)
        numbered[i]->setChecked(s.checked == i + 1);
}

// A page below 1 means the paging rules allow no move. The bar is still redrawn so the click's own
// toggle of a checkable button is undone.
void CReportManagerModule::goToPage(int page)
{
    if (page < 1) {
        updatePagingBar();   // a checkable button clicked on its own page keeps its check
        return;
    }
    // The current page is set before the request, so the bar shows the target page while the
    // answer is awaited.
    m_currentPage = page;
    updatePagingBar();
    getReportList(m_currentPage, m_pageSize, m_patientNameFilter, m_dateFilter);
}

void CReportManagerModule::slot_firstPageBtnClicked()
{
    // pageAfter maps a paging action to a target page from the current and total pages. Every
    // button below goes through the same path.
    goToPage(ReportPaging::pageAfter(ReportPaging::GoFirst, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_secondPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoSecond, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_thirdPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoThird, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_fourthPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoFourth, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_lastPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoLast, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_previousPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoPrevious, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_nextPageBtnClicked()
{
    goToPage(ReportPaging::pageAfter(ReportPaging::GoNext, m_currentPage, m_totalPages));
}

void CReportManagerModule::slot_skipBtnClicked()
{
    // The typed text is passed to pageAfter; a result of 0 or less ignores the click without
    // redrawing the bar.
    const int page = ReportPaging::pageAfter(ReportPaging::GoSkip, m_currentPage, m_totalPages, ui->skipLineEdit->text());
    if (page > 0)
        goToPage(page);
}

// After a failed account query, the flag is cleared and the box is emptied and filled again. The
// list is then reloaded on the current page with the current filters.
void CReportManagerModule::slot_freshBtnClick()
{
    if (m_accountsFailed) {
        // The flag is cleared before the new requests, so the list answer shows the data page
        // unless the account query fails again.
        m_accountsFailed = false;
        ui->comboBox->clear();
        setUpAccounts();
    }
    updatePagingBar();
    getReportList(m_currentPage, m_pageSize, m_patientNameFilter, m_dateFilter);
}

void CReportManagerModule::slot_maxStatusSwitch()
{
}

// ---------------------------------------------------------------- filters and accounts

void CReportManagerModule::slot_lineEditTextChanged(QString text)
{
    if (text == m_patientNameFilter)
        return;
    m_currentPage = 1;
    if (text.trimmed().isEmpty()) {
        m_patientNameFilter.clear();
        updatePagingBar();
    } else {
        m_patientNameFilter = text;
    }
    getReportList(1, m_pageSize, m_patientNameFilter, m_dateFilter);
}

// Works the same way as the name filter: a repeated value is ignored, a blank value clears the
// filter, and the list returns to page 1.
void CReportManagerModule::slot_collectDateLabChanged(QString text)
{
    if (text == m_dateFilter)
        return;
    m_currentPage = 1;
    if (text.trimmed().isEmpty()) {
        m_dateFilter.clear();
        updatePagingBar();
    } else {
        m_dateFilter = text;
    }
    getReportList(1, m_pageSize, m_patientNameFilter, m_dateFilter);
}

// clear() on the box emits an empty text, which is ignored here.
void CReportManagerModule::slot_boxCurrentIndexChanged(QString text)
{
    if (text.isEmpty())
        return;
    // Adding the first item selects it by itself. This happens only on the first fill, so the line
    // edit is blanked to show its placeholder and no extra request is sent. An empty account asks
    // for the same list as the all-accounts entry.
    if (m_firstAccountFill && text == m_allAccountsText) {
        // The box's first entry arrives by itself: the placeholder shows instead, and the list
        // already asked for covers every account.
        m_firstAccountFill = false;
        ui->comboBox->setEditText(QString());
        return;
    }
    // A real account choice goes back to page 1 and asks again for that account.
    m_currentPage = 1;
    getReportList(1, m_pageSize, m_patientNameFilter, m_dateFilter);
    qDebug().noquote() << QStringLiteral("ComboBoxChanged：") << text;
}

// A failed answer changes nothing and the box stays hidden. Otherwise the decision follows
// glo_isParent as it stands when the answer comes.
void CReportManagerModule::slot_getIsParentFinish(bool ok)
{
    if (!ok)
        return;
    if (glo_isParent == QLatin1String("1")) {
        ui->comboBox->show();
        // Rows built before the answer name the account too from now on.
        m_titleRow->updateColumnTitles();
        for (int i = 0; i < rowCount(); ++i)
            if (CReportDataItem *r = row(i))
                r->showName();
        queryChildAccounts();
    } else {
        ui->comboBox->hide();
    }
}

// The request's success goes to slot_queryChilderFinish, and its failure puts the page into the
// error state.
void CReportManagerModule::queryChildAccounts()
{
    auto *request = new HttpReportList;
    connect(request, &HttpReportList::signal_queryChilderFinish, this, &CReportManagerModule::slot_queryChilderFinish);
    // Without its accounts the parent's box would stay empty for good: the page shows its error
    // state, and the refresh asks again.
    connect(request, &HttpReportList::signal_queryChilderFailed, this, [this]() {
        qDebug().noquote() << "child accounts not had";
        // While this flag is set, list answers and showListPage keep the fail page in front;
        // slot_freshBtnClick clears it and retries.
        m_accountsFailed = true;
        ui->comboBox->hide();
        ui->dataStackedWidget->setCurrentWidget(ui->failPage);
    });
    request->queryChilder();
}

// An empty list or a non-parent hides the box. Otherwise the all-accounts entry comes first, then
// the children in the order given, and the first addItem takes the first-fill path in
// slot_boxCurrentIndexChanged.
void CReportManagerModule::slot_queryChilderFinish(QList<QString> children)
{
    if (children.isEmpty() || glo_isParent != QLatin1String("1")) {
        ui->comboBox->hide();
        return;
    }
    ui->comboBox->show();
    m_accountLineEdit->setPlaceholderText(QObject::tr("Enter account"));
    m_accountLineEdit->setReadOnly(true);
    ui->comboBox->addItem(m_allAccountsText);
    for (const QString &child : children)
        ui->comboBox->addItem(child);
    // The list is cached in the global, so a later setUpAccounts fills the box without a request.
    if (glo_accountNames != children)
        glo_accountNames = children;
}

// ---------------------------------------------------------------- rows

void CReportManagerModule::slot_itemChecked(QString dataId, bool checked)
{
    for (ReportData &r : m_reports)
        if (r.getDataId() == dataId)
            r.setChecked(checked);
    int checkedCount = 0;
    for (const ReportData &r : qAsConst(m_reports))
        checkedCount += r.isChecked() ? 1 : 0;
    int selectable = 0;
    for (int i = 0; i < rowCount(); ++i)
        if (CReportDataItem *r = row(i))
            selectable += r->checkBox()->isEnabled() ? 1 : 0;
    m_titleRow->checkBox()->setChecked(checkedCount == selectable);
}

// Only rows with an enabled check box follow the title box. The record at the same index is
// updated because rows and m_reports share their order.
void CReportManagerModule::slot_titleItemChecked(bool checked)
{
    for (int i = 0; i < rowCount(); ++i) {
        CReportDataItem *r = row(i);
        if (!r || !r->checkBox()->isEnabled())
            continue;
        r->setChecked(checked);
        if (i < m_reports.size())
            m_reports[i].setChecked(checked);
    }
}

// Pressing the highlighted row again does nothing. Otherwise the old row loses the "current"
// property and the pressed one gains it.
void CReportManagerModule::slot_onItemPressed(QListWidgetItem *item)
{
    if (!item || item == lastPressedItem)
        return;
    if (lastPressedItem) {
        if (QWidget *previous = ui->listWidget->itemWidget(lastPressedItem)) {
            previous->setProperty("current", QStringLiteral("false"));
            // Setting the same style sheet again makes Qt re-polish the widget, so selectors on
            // the changed dynamic property take effect.
            previous->setStyleSheet(previous->styleSheet());
        }
    }
    lastPressedItem = item;
    if (QWidget *current = ui->listWidget->itemWidget(item)) {
        current->setProperty("current", QStringLiteral("true"));
        current->setStyleSheet(current->styleSheet());
    }
}

void CReportManagerModule::slot_onItemEntered(QListWidgetItem *)
{
}

// The scroll bar is shown only while the pointer is over the list. The title row drops its margin
// when the bar is visible, so the columns stay lined up. The base implementation's result is
// returned, so no event is swallowed.
bool CReportManagerModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->listWidget) {
        if (event->type() == QEvent::Enter) {
            ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            ui->listWidget->verticalScrollBar()->setStyleSheet(CommonFun::getVScrollBarStyle());
            m_titleRow->hideMargin(ui->listWidget->verticalScrollBar()->isVisible());
        } else if (event->type() == QEvent::Leave) {
            ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_titleRow->hideMargin(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CReportManagerModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // On return to the normal window state, the page is repainted at once.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        repaint();
    } else if (event->type() == QEvent::LanguageChange) {
        // On a language change, the ui texts, the code-set texts and the all-accounts entry are
        // rebuilt. The box is refilled from scratch, because its first item is the translated
        // entry.
        ui->retranslateUi(this);
        initText();
        m_allAccountsText = QStringLiteral("--") + QObject::tr("all account") + QStringLiteral("--");
        ui->comboBox->clear();
        setUpAccounts();
    }
}
