/*
 * A frameless dialog for picking one patient from a list the server sends in pages, with a search
 * box that switches to a separate paged result set. Each page is fetched by a one-shot
 * HttpUserManage request. applyReply stores the reply's rows and page counters in either the
 * browse set or the search set, and updatePageBar and fillCurrentPage redraw from the set that
 * m_isSearch selects. Pressing a row marks it current and records its patient. getSelectedPatient
 * runs the dialog modally and returns that patient, or an empty one after the close button. The
 * page bar shows buttons for pages 1–4 and the last page, plus a jump field that Enter also
 * triggers.
 */
#include "DataManagerModule/Upload/CPatientListWidget.h"

#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/Upload/CPatientListItem.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/FramelessDrag.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SearchLineEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// In the page bar, the checked button marks the current page, styled like a hovered one.
const char kPageBarStyle[] =
    "QWidget#pageWidget{border-image:url(Resources/Images/MainWindow/page_background.png)}    QLabel{color: "
    "#ffffff;font-size:14px;}    QPushButton{color:#ffffff; font: 14px 'Microsoft YaHei';}    "
    "QPushButton:checked{color:#ffffff;background-color:#2eb5ed;border:0px;}    "
    "QPushButton:hover{color:#ffffff;background-color:#2eb5ed;border:0px;}";
const char kOkStyle[] =
    "QPushButton#okBtn{color:#ffffff;font:12px 'Microsoft YaHei';background-color:#009edf;border-radius:2px;}     "
    "QPushButton#okBtn:hover{color:#ffffff;background-color:rgb(44 , 137 , 255);}     "
    "QPushButton#okBtn:pressed{color:#ffffff;background-color:rgb(14 , 135 , 228);padding-top:3px;}";

// Makes one 25×25 page-bar button owned by parent with a hand cursor; the constructor later makes
// the numbered ones checkable.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(25, 25);
    b->setCursor(Qt::PointingHandCursor);
    // Flat, as on the other pagers: the white numbers stand on the blue bar, not on a light button.
    b->setFlat(true);
    return b;
}
} // namespace

CPatientListWidget::CPatientListWidget(QWidget *parent) : QDialog(parent)
{
    // buildForm must run first, because every later line uses the ui pointers it sets.
    buildForm();
    // Without a frame the window has no title bar, so the mouse handlers below move it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The list never scrolls, because addPatientRow sizes rows so that one page of kPageSize rows
    // fills its height.
    ui.listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filtering both the dialog and the search edit lets Enter in either one run the page jump.
    installEventFilter(this);
    ui.lineEdit->installEventFilter(this);
    // Checkable, so that updatePageBar can check the button of the current page.
    for (QPushButton *b : {ui.firstPageBtn, ui.secondPageBtn, ui.thirdPageBrn, ui.fourthPageBtn, ui.lastPageBtn})
        b->setCheckable(true);
    retranslateTexts();

    ui.sbackWidget->setStyleSheet(QStringLiteral("QWidget#sbackWidget{background-color:#fafafa; border:1px solid #999999;}"));
    ui.closeBtn->setStyleSheet(QStringLiteral("QPushButton#closeBtn{border-image: url(Resources/Images/MainWindow/close.png)}"));
    ui.titleLab->parentWidget()->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6dbcee;}"));
    ui.pageWidget->setStyleSheet(QLatin1String(kPageBarStyle));
    ui.titleLab->setStyleSheet(QStringLiteral("QLabel#titleLab{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    ui.skipLineEdit->setStyleSheet(QStringLiteral("QLineEdit#skipLineEdit{border:0px;border-radius:2px;background-color:#ffffff;}"));
    ui.skipBtn->setStyleSheet(QStringLiteral("QPushButton{border:0px;font-size:14px;color:#ffffff;}QPushButton:hover{border:0px;"
                                             "color:#ffffff;} QPushButton:pressed{border:0px;color:#ffffff;}"));
    ui.okBtn->setStyleSheet(QLatin1String(kOkStyle));

    connect(ui.listWidget, &QListWidget::itemPressed, this, &CPatientListWidget::slot_onItemPressed);
    connect(ui.closeBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_onCloseBtnClicked);
    connect(ui.okBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_okBtnClicked);
    connect(ui.lineEdit, &SearchLineEdit::signal_textChanged, this, &CPatientListWidget::slot_lineEditTextChanged);
    connect(ui.firstPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_firstPageBtnClicked);
    connect(ui.secondPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_secondPageBtnClicked);
    connect(ui.thirdPageBrn, &QPushButton::clicked, this, &CPatientListWidget::slot_thirdPageBtnClicked);
    connect(ui.fourthPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_fourthPageBtnClicked);
    connect(ui.lastPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_lastPageBtnClicked);
    connect(ui.previousPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_previousPageBtnClicked);
    connect(ui.nextPageBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_nextPageBtnClicked);
    connect(ui.skipBtn, &QPushButton::clicked, this, &CPatientListWidget::slot_skipBtnClicked);

    m_currentPage = 1;
    // Asks for browse page 1; the reply goes to slot_queryPatientInfoListFinish, which fills the
    // rows.
    requestPatientPage(false, 1, kPageSize, m_searchText);
    scaleWidget(this);
    // Adds the header row and draws the page bar and list from the counters it resets to 1.
    resetPicker();
}

CPatientListWidget::~CPatientListWidget() = default;

void CPatientListWidget::buildForm()
{
    setObjectName(QStringLiteral("PatientListWidget"));
    setFixedSize(750, 540);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ui.sbackWidget = new QWidget(this);
    ui.sbackWidget->setObjectName(QStringLiteral("sbackWidget"));
    ui.sbackWidget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(ui.sbackWidget);
    auto *v = new QVBoxLayout(ui.sbackWidget);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);

    auto *titleWidget = new QWidget(ui.sbackWidget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setAttribute(Qt::WA_StyledBackground);
    titleWidget->setFixedHeight(35);
    auto *title = new QHBoxLayout(titleWidget);
    title->setContentsMargins(10, 0, 10, 0);
    ui.titleLab = new QLabel(titleWidget);
    ui.titleLab->setObjectName(QStringLiteral("titleLab"));
    ui.closeBtn = new QPushButton(titleWidget);
    ui.closeBtn->setObjectName(QStringLiteral("closeBtn"));
    ui.closeBtn->setFixedSize(12, 12);
    ui.closeBtn->setCursor(Qt::PointingHandCursor);
    title->addWidget(ui.titleLab);
    title->addStretch();
    title->addWidget(ui.closeBtn);
    v->addWidget(titleWidget);

    auto *separater = new QLabel(ui.sbackWidget);
    separater->setObjectName(QStringLiteral("separaterLable"));
    separater->setFixedHeight(1);
    separater->setStyleSheet(QStringLiteral("QLabel#separaterLable{background-color:#b3b3b3;}"));
    v->addWidget(separater);

    auto *searchWidget = new QWidget(ui.sbackWidget);
    searchWidget->setObjectName(QStringLiteral("searchWidget"));
    searchWidget->setFixedHeight(35);
    auto *search = new QHBoxLayout(searchWidget);
    search->setContentsMargins(0, 0, 0, 0);
    ui.lineEdit = new SearchLineEdit(searchWidget);
    ui.lineEdit->setObjectName(QStringLiteral("lineEdit"));
    ui.lineEdit->setFixedSize(200, 24);
    search->addStretch();
    search->addWidget(ui.lineEdit);
    search->addStretch();
    v->addWidget(searchWidget);

    auto *itemListWidget = new QWidget(ui.sbackWidget);
    itemListWidget->setObjectName(QStringLiteral("itemListWidget"));
    auto *items = new QVBoxLayout(itemListWidget);
    items->setContentsMargins(10, 0, 10, 0);
    items->setSpacing(0);
    auto *header = new QWidget(itemListWidget);
    header->setObjectName(QStringLiteral("widget"));
    header->setFixedHeight(40);
    // Stays empty until resetPicker adds the header row.
    ui.titleLayout = new QHBoxLayout(header);
    ui.titleLayout->setContentsMargins(0, 0, 0, 0);
    items->addWidget(header);
    ui.dataStackedWidget = new QStackedWidget(itemListWidget);
    ui.dataStackedWidget->setObjectName(QStringLiteral("dataStackedWidget"));
    auto *listPage = new QWidget(ui.dataStackedWidget);
    listPage->setObjectName(QStringLiteral("listPage"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    ui.listWidget = new QListWidget(listPage);
    ui.listWidget->setObjectName(QStringLiteral("listWidget"));
    // The fixed 340-pixel height is what addPatientRow divides among the rows of a page.
    ui.listWidget->setFixedHeight(340);
    ui.listWidget->setFrameShape(QFrame::NoFrame);
    listLayout->addWidget(ui.listWidget);

    ui.pageWidget = new QWidget(listPage);
    ui.pageWidget->setObjectName(QStringLiteral("pageWidget"));
    ui.pageWidget->setAttribute(Qt::WA_StyledBackground);
    ui.pageWidget->setFixedHeight(35);
    auto *bar = new QHBoxLayout(ui.pageWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    bar->addStretch();
    ui.label_4 = new QLabel(ui.pageWidget);
    ui.label_4->setObjectName(QStringLiteral("label_4"));
    ui.pageNoLab = new QLabel(ui.pageWidget);
    ui.pageNoLab->setObjectName(QStringLiteral("pageNoLab"));
    ui.previousPageBtn = pageButton(ui.pageWidget, "previousPageBtn", QStringLiteral("<"));
    ui.firstPageBtn = pageButton(ui.pageWidget, "firstPageBtn", QStringLiteral("1"));
    ui.secondPageBtn = pageButton(ui.pageWidget, "secondPageBtn", QStringLiteral("2"));
    ui.thirdPageBrn = pageButton(ui.pageWidget, "thirdPageBrn", QStringLiteral("3"));
    // Shown between the third button and the last when there are more than five pages.
    ui.pageDotsLab = new QLabel(QStringLiteral("..."), ui.pageWidget);
    ui.pageDotsLab->setObjectName(QStringLiteral("pageDotsLab"));
    ui.pageDotsLab->setFixedSize(30, 25);
    ui.pageDotsLab->setAlignment(Qt::AlignCenter);
    ui.fourthPageBtn = pageButton(ui.pageWidget, "fourthPageBtn", QStringLiteral("4"));
    // updatePageBar sets its text to the total page count.
    ui.lastPageBtn = pageButton(ui.pageWidget, "lastPageBtn", QString());
    ui.nextPageBtn = pageButton(ui.pageWidget, "nextPageBtn", QStringLiteral(">"));
    ui.skipLineEdit = new QLineEdit(ui.pageWidget);
    ui.skipLineEdit->setObjectName(QStringLiteral("skipLineEdit"));
    ui.skipLineEdit->setFixedSize(35, 26);
    ui.skipBtn = new QPushButton(ui.pageWidget);
    ui.skipBtn->setObjectName(QStringLiteral("skipBtn"));
    ui.skipBtn->setFixedSize(50, 25);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.label_4, ui.pageNoLab, ui.previousPageBtn, ui.firstPageBtn,
                                                       ui.secondPageBtn, ui.thirdPageBrn, ui.pageDotsLab,
                                                       ui.fourthPageBtn, ui.lastPageBtn, ui.nextPageBtn,
                                                       ui.skipLineEdit, ui.skipBtn})
        bar->addWidget(w);
    bar->addStretch();
    listLayout->addWidget(ui.pageWidget);
    ui.dataStackedWidget->addWidget(listPage);
    items->addWidget(ui.dataStackedWidget);
    v->addWidget(itemListWidget);

    auto *affirm = new QWidget(ui.sbackWidget);
    affirm->setObjectName(QStringLiteral("affirmWidget"));
    affirm->setFixedHeight(40);
    auto *a = new QHBoxLayout(affirm);
    ui.okBtn = new QPushButton(affirm);
    ui.okBtn->setObjectName(QStringLiteral("okBtn"));
    ui.okBtn->setFixedSize(70, 30);
    // With no focus, the OK button never takes the keyboard.
    ui.okBtn->setFocusPolicy(Qt::NoFocus);
    a->addStretch();
    a->addWidget(ui.okBtn);
    a->addStretch();
    v->addWidget(affirm);
    v->addStretch();
}

void CPatientListWidget::retranslateTexts()
{
    ui.titleLab->setText(tr("userList"));
    setWindowTitle(tr("userList"));
    ui.closeBtn->setToolTip(tr("close"));
    ui.label_4->setText(tr("pages:"));
    ui.skipBtn->setText(tr("skip"));
    ui.okBtn->setText(tr("sure"));
}

void CPatientListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QDialog::changeEvent(event);
}

PatientInfo CPatientListWidget::getSelectedPatient()
{
    // exec blocks until one of the buttons calls close. The result is the last pressed row's
    // patient, or whatever m_selectedPatient held if no row was pressed.
    exec();
    return m_selectedPatient;
}

void CPatientListWidget::requestPatientPage(bool isSearch, int page, int pageSize, const QString &name)
{
    auto *request = new HttpUserManage();   // answers once, then frees itself
    if (isSearch) {
        // A reply for a search text that is no longer in force (a slow reply overtaken by later
        // typing) must not replace the rows of the current text.
        connect(request, &HttpUserManage::signal_queryPatientInfoListFinish, this,
                [this, name](bool ok, int nPage, int nTotal, QList<PatientInfo> list) {
                    if (name != m_searchText)
                        return;
                    slot_searchedQueryPatientInfoListFinish(ok, nPage, nTotal, list);
                });
    } else {
        // Browse replies are not filtered; applyReply stores them even while a search is showing.
        connect(request, &HttpUserManage::signal_queryPatientInfoListFinish, this,
                &CPatientListWidget::slot_queryPatientInfoListFinish);
    }
    request->queryPatientInfoList(pageSize, page, name);
}

void CPatientListWidget::resetPicker()
{
    m_isSearch = false;
    // Every page counter and the search state start over at page 1 of the browse set.
    m_currentPage = m_totalPages = m_searchCurrentPage = m_searchTotalPages = 1;
    m_searchText.clear();
    m_currentItem = nullptr;
    // Each call adds a new header row to the title layout.
    ui.titleLayout->addWidget(new CPatientListItem(true, PatientInfo(), this));
    if (!m_patientIdList.isEmpty())
        m_currentPage = 1;
    updatePageBar();
    fillCurrentPage();
}

void CPatientListWidget::applyReply(bool isSearch, bool ok, int page, int total, const QList<PatientInfo> &list)
{
    // On failure a message box is shown, and the stored rows and counters stay as they were.
    if (!ok) {
        MyMessageBox::inform(nullptr, tr("deleteGroup"), tr("httpGetError"), MyMessageBox::Information);
        return;
    }
    // The references pick which set this reply overwrites, so a search reply never disturbs the
    // browse rows.
    QMap<QString, PatientInfo> &map = isSearch ? m_searchPatientMap : m_patientMap;
    QStringList &ids = isSearch ? m_searchPatientIdList : m_patientIdList;
    map.clear();
    ids.clear();
    for (const PatientInfo &p : list) {
        // The map gives lookup by id. The id list keeps the server's order, which the map's key
        // order would not.
        map.insert(p.getPatientId(), p);
        ids << p.getPatientId();
    }
    (isSearch ? m_searchCurrentPage : m_currentPage) = page;
    (isSearch ? m_searchTotalPages : m_totalPages) = total;
    if (isSearch && !m_isSearch)
        return;   // stored, not shown: the search was cleared meanwhile
    if (!isSearch && m_isSearch)
        return;   // the search rows stay on screen
    updatePageBar();
    fillCurrentPage();
}

void CPatientListWidget::slot_queryPatientInfoListFinish(bool bSuccess, int nCurtPage, int nTotalPage,
                                                         QList<PatientInfo> list)
{
    applyReply(false, bSuccess, nCurtPage, nTotalPage, list);
}

void CPatientListWidget::slot_searchedQueryPatientInfoListFinish(bool bSuccess, int nCurtPage, int nTotalPage,
                                                                 QList<PatientInfo> list)
{
    applyReply(true, bSuccess, nCurtPage, nTotalPage, list);
}

void CPatientListWidget::updatePageBar()
{
    const int cur = current();
    const int tot = total();
    ui.pageNoLab->setText(QString::number(cur) + QLatin1Char('/') + QString::number(tot));
    // With a single page, both the previous and the next buttons are disabled.
    ui.previousPageBtn->setEnabled(cur != 1);
    ui.nextPageBtn->setEnabled(cur != tot);
    ui.lastPageBtn->setText(QString::number(tot));
    // The jump field accepts only 1 to tot; for example, with 8 pages "9" cannot be typed as a
    // finished value.
    ui.skipLineEdit->setValidator(new QIntValidator(1, tot, this));
    if (tot >= 0) {
        // With 3 pages the buttons 1, 2 and 3 show; with 5 pages 1–4 and a last button reading
        // "5"; with 8 pages 1, 2, 3, "..." and "8". With one page only button 1 shows, and the
        // jump field is hidden.
        const bool many = tot > 5;
        const bool some = tot >= 2;
        ui.firstPageBtn->setVisible(true);
        ui.secondPageBtn->setVisible(some);
        ui.thirdPageBrn->setVisible(tot >= 3);
        ui.pageDotsLab->setVisible(many);
        ui.fourthPageBtn->setVisible(some && !many && tot >= 4);
        ui.lastPageBtn->setVisible(tot >= 5);
        ui.skipLineEdit->setVisible(some);
        ui.skipBtn->setVisible(some);
    }
    for (QPushButton *b : {ui.firstPageBtn, ui.secondPageBtn, ui.thirdPageBrn, ui.fourthPageBtn, ui.lastPageBtn})
        b->setChecked(false);
    // Pages 1 to 4 check their own button. A page of 5 or more is checked only when it is the
    // last, so page 6 of 8 checks no button and only the "6/8" label shows it.
    if (cur == 1)
        ui.firstPageBtn->setChecked(true);
    else if (cur == 2)
        ui.secondPageBtn->setChecked(true);
    else if (cur == 3)
        ui.thirdPageBrn->setChecked(true);
    else if (cur == 4)
        ui.fourthPageBtn->setChecked(true);
    else if (cur >= 5 && cur == tot)
        ui.lastPageBtn->setChecked(true);
}

void CPatientListWidget::fillCurrentPage()
{
    // clear() deletes the items, so the pointer is reset first; otherwise slot_onItemPressed would
    // compare against a deleted item.
    m_currentItem = nullptr;
    ui.listWidget->clear();
    const QMap<QString, PatientInfo> &map = m_isSearch ? m_searchPatientMap : m_patientMap;
    const QStringList &ids = m_isSearch ? m_searchPatientIdList : m_patientIdList;
    for (const QString &id : ids) {
        // An id with no map entry is skipped. If the same id appears twice in the list, its row
        // appears twice with the last stored data.
        if (map.contains(id))
            addPatientRow(map.value(id));
    }
}

void CPatientListWidget::addPatientRow(const PatientInfo &patient)
{
    // The row is created without a parent; setItemWidget hands it to the list.
    auto *row = new CPatientListItem(false, patient);
    auto *item = new QListWidgetItem();
    // Each row gets 1/kPageSize of the list's height, so a full page fills the list exactly.
    item->setSizeHint(QSize(ui.listWidget->width(), ui.listWidget->height() / kPageSize));
    ui.listWidget->addItem(item);
    ui.listWidget->setItemWidget(item, row);
}

void CPatientListWidget::slot_onItemPressed(QListWidgetItem *item)
{
    // Pressing the row that is already current changes nothing.
    if (!item || item == m_currentItem)
        return;
    auto restyle = [](QWidget *w, const char *value) {
        if (!w)
            return;
        w->setProperty("current", QString::fromLatin1(value));
        // Changing the property alone does not restyle the widget; setting the sheet again makes
        // the [current=...] selectors apply.
        w->setStyleSheet(w->styleSheet());
    };
    // The old item is restyled only if it is still in the list.
    if (m_currentItem && ui.listWidget->row(m_currentItem) != -1)
        restyle(ui.listWidget->itemWidget(m_currentItem), "false");
    m_currentItem = item;
    auto *row = qobject_cast<CPatientListItem *>(ui.listWidget->itemWidget(item));
    restyle(row, "true");
    if (row) {
        // These two fields are all the dialog keeps of the choice; the patient is what
        // getSelectedPatient returns.
        m_selectedName = row->getUserName();
        m_selectedPatient = row->getPatientInfo();
    }
}

void CPatientListWidget::slot_onCloseBtnClicked()
{
    // Closing with the close button discards the choice, so getSelectedPatient returns an empty
    // patient.
    m_selectedName.clear();
    m_selectedPatient = PatientInfo();
    close();
}

void CPatientListWidget::slot_okBtnClicked()
{
    close();
}

void CPatientListWidget::slot_lineEditTextChanged(const QString &text)
{
    // Text equal to the active search text is ignored, so no duplicate request is sent.
    if (text == m_searchText)
        return;
    // Old search results are dropped in both branches, so they can never be shown for a different
    // text.
    m_searchPatientMap.clear();
    m_searchPatientIdList.clear();
    // Text that is only whitespace counts as empty: the stored browse rows come back without a new
    // request.
    if (text.trimmed().isEmpty()) {
        m_isSearch = false;
        m_searchText.clear();
        m_searchCurrentPage = m_searchTotalPages = 1;
        updatePageBar();
        fillCurrentPage();
        return;
    }
    m_isSearch = true;
    // This is set before the request, so the reply's captured name matches; any later keystroke
    // changes it, and earlier replies are then dropped.
    m_searchText = text;
    // A new search starts at page 1. Until its reply arrives, the list keeps showing the previous
    // rows.
    requestPatientPage(true, 1, kPageSize, text);
}

void CPatientListWidget::requestPage(int page)
{
    // The page number is changed only by the reply, through applyReply, and not here.
    requestPatientPage(m_isSearch, page, kPageSize, m_searchText);
}

void CPatientListWidget::slot_firstPageBtnClicked()
{
    // Clicking the button of the page already shown sends no request.
    if (current() != 1)
        requestPage(1);
}

void CPatientListWidget::slot_secondPageBtnClicked()
{
    if (current() != 2)
        requestPage(2);
}

void CPatientListWidget::slot_thirdPageBtnClicked()
{
    if (current() != 3)
        requestPage(3);
}

void CPatientListWidget::slot_fourthPageBtnClicked()
{
    if (current() != 4)
        requestPage(4);
}

void CPatientListWidget::slot_lastPageBtnClicked()
{
    // The last page is whatever total() reports at the time of the click.
    if (total() != current())
        requestPage(total());
}

void CPatientListWidget::slot_previousPageBtnClicked()
{
    if (current() > 1)
        requestPage(current() - 1);
}

void CPatientListWidget::slot_nextPageBtnClicked()
{
    // Next is requested only while the current page is below the total.
    if (current() != total() && current() < total())
        requestPage(current() + 1);
}

void CPatientListWidget::slot_skipBtnClicked()
{
    const QString text = ui.skipLineEdit->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // The line edit can still hold text its validator rates as intermediate, so the range is
    // checked here as well.
    if (ok && n != current() && n >= 1 && n <= total())
        requestPage(n);
}

bool CPatientListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the dialog or the search box jumps to the page typed in the jump field.
    if ((watched == this || watched == ui.lineEdit) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            slot_skipBtnClicked();
            // Returning true keeps the key from QDialog's own Enter handling, which could press a
            // dialog button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPatientListWidget::mousePressEvent(QMouseEvent *event)
{
    // press and move share m_dragOffset, so a drag depends on the press having recorded it.
    FramelessDrag::press(this, event, m_dragOffset);
    QDialog::mousePressEvent(event);
}

void CPatientListWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The base handler runs first, and then the window is moved by the stored offset.
    QDialog::mouseMoveEvent(event);
    FramelessDrag::move(this, event, m_dragOffset);
}
