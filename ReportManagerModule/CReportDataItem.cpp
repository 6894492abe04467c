/*
 * Builds the report list's title row (CReportDataTitle) and its data rows (CReportDataItem), both
 * laid out by a ReportRowForm. addReportItem takes one ReportData, fills the cells and asks
 * ReportRowRules for the status colour, the status text and whether the row may be checked. It
 * also rebuilds the kind chooser: a QListWidget of QCheckBoxes used as the combo box's popup, with
 * a read-only line edit as its text. Ticking kinds runs slot_stateChanged, which recomputes the
 * names to download and the caption. A download click only emits a request; refreshDownloadState
 * later disables the kinds now on disk and shows their open buttons.
 */
#include "ReportManagerModule/CReportDataItem.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpReportList.h"
#include "Platform/Platform.h"
#include "ReportManagerModule/ReportRowForm.h"
#include "ReportManagerModule/ReSleepLog.h"
#include "ReportManagerModule/ReportRowRules.h"
#include "Shell/FittedText.h"
#include "Shell/MyMessageBox.h"
#include "Shell/PlainText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QUrl>

using namespace ReportRowRules;

namespace {

const char kButtonStyle[] = "QPushButton{border:0px;font-size:12px;color:#34afef;}"
                            "QPushButton:hover{border:0px;color:#34afef;}"
                            "QPushButton:pressed{border:0px;color:#34afef;}";

// A parent account is one whose global flag holds exactly "1"; any other value counts as not a
// parent account.
bool isParentAccount()
{
    return glo_isParent == QLatin1String("1");
}

// Each key is spelled out as a literal inside tr so that Qt's translation tools can find it. An
// unknown key gives an empty text.
QString statusText(const char *key)
{
    const QString k = QString::fromLatin1(key);
    if (k == QLatin1String("analyzing..."))
        return QObject::tr("analyzing...");
    if (k == QLatin1String("analyzeComplete"))
        return QObject::tr("analyzeComplete");
    if (k == QLatin1String("ReportComplete"))
        return QObject::tr("ReportComplete");
    if (k == QLatin1String("insufReliable"))
        return QObject::tr("insufReliable");
    if (k == QLatin1String("upLoadFail"))
        return QObject::tr("upLoadFail");
    if (k == QLatin1String("analyzeFail"))
        return QObject::tr("analyzeFail");
    if (k == QLatin1String("reportFail"))
        return QObject::tr("reportFail");
    return QString();
}

// The caption of each kind in the box, and the open button's text, in code order.
QStringList kindCaptions()
{
    // Index i of both lists is kind i, matching the switch in openButton.
    return {QObject::tr("sleepReport"), QObject::tr("breathStopReport"), QObject::tr("subHealthReport"),
            QObject::tr("HRVReport"), QObject::tr("YinYangReport")};
}

QStringList openButtonTexts()
{
    return {QObject::tr("sleep"), QObject::tr("breath"), QObject::tr("subHealth"), QObject::tr("HRV"),
            QObject::tr("yinYang")};
}

} // namespace

// ---------------------------------------------------------------- title

CReportDataTitle::CReportDataTitle(QWidget *parent) : QWidget(parent), ui(new ReportRowForm)
{
    setObjectName(QStringLiteral("CReportDataTitle"));
    // TitleRow gives the caption layout; ui is owned here and deleted in the destructor.
    ui->setupUi(this, ReportRowForm::TitleRow);
    m_checkBox = ui->checkBox;
    ui->lblMargin->hide();
    updateColumnTitles();
    // scaleStyleSheet adapts the pixel sizes in the sheet to the screen scaling, as scaleWidget
    // does below for the widgets themselves.
    setStyleSheet(scaleStyleSheet(QStringLiteral(
        "QWidget#backWidget{background-color:#68c6ed;}QLabel{font:14px 'Microsoft Yahei';color:#ffffff;}")));
    connect(m_checkBox, &QCheckBox::clicked, this, &CReportDataTitle::slot_titleClicked);
    scaleWidget(this);
}

CReportDataTitle::~CReportDataTitle()
{
    delete ui;
}

void CReportDataTitle::hideMargin(bool visible)
{
    // Given true, this does nothing, so the cell stays in whatever state it is in.
    if (!visible)
        ui->lblMargin->hide();
}

void CReportDataTitle::updateColumnTitles()
{
    // A parent account's column names both the name and the account, as showName does in each row.
    ui->userNameLab->setText(isParentAccount() ? QObject::tr("name") + QLatin1Char('/') + QObject::tr("account")
                                               : QObject::tr("name"));
    ui->uploadTimeLab->setText(QObject::tr("uploadTime"));
    ui->collectSTimeLab->setText(QObject::tr("startTimeOfCollecting"));
    ui->collectETimeLab->setText(QObject::tr("endTimeOfCollecting"));
    ui->analyzeSTimeLab->setText(QObject::tr("startTimeOfAnalyzing"));
    ui->analyzeETimeLab->setText(QObject::tr("endTimeOfAnalyzing"));
    ui->durationLab->setText(QObject::tr("duration"));
    ui->reportStatusLab->setText(QObject::tr("reportStatus"));
    ui->reportType->setText(QObject::tr("reportType"));
    ui->operationLab->setText(QObject::tr("operation"));
    ui->alDownloadLab->setText(QObject::tr("alreadyDownloadReport"));
}

void CReportDataTitle::slot_titleClicked(bool checked)
{
    emit signal_titleItemClicked(checked);
}

void CReportDataTitle::changeEvent(QEvent *event)
{
    // The base class runs first. After retranslateUi, updateColumnTitles sets again the captions
    // this code chooses, including the account-dependent name caption.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        updateColumnTitles();
    } else if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        update();
    }
}

// ---------------------------------------------------------------- row

CReportDataItem::CReportDataItem(QWidget *parent) : QWidget(parent), ui(new ReportRowForm)
{
    setObjectName(QStringLiteral("CReportDataItem"));
    ui->setupUi(this, ReportRowForm::DataRow);
    // The style sheet's CReportDataItem[current="true"] rules match this string property, so it
    // starts as "false"; a row becomes highlighted only when something sets it to "true".
    setProperty("current", QStringLiteral("false"));
    // Move events must also reach the row when no button is held.
    setMouseTracking(true);
    initStyle();
    initConnect();
    initText();
    scaleWidget(this);
}

CReportDataItem::~CReportDataItem()
{
    delete ui;
}

void CReportDataItem::initStyle()
{
    setStyleSheet(scaleStyleSheet(QStringLiteral(
        "QWidget#backWidget{background-color:#fafafa;border-bottom:1px solid #d6d6d6;}"
        "QWidget#backWidget:hover{background-color:#f5f2d7;}"
        "CReportDataItem[current=\"true\"] QWidget#backWidget{background-color:#d6f3ff;}"
        "CReportDataItem[current=\"true\"] QWidget#backWidget:hover{background-color:#d6f3ff;}"
        "QLabel{font:12px 'Microsoft Yahei';color:#333333;}")));
    // Without this attribute, the backWidget:hover rule would not respond to the pointer.
    ui->backWidget->setAttribute(Qt::WA_Hover);
    const QString buttons = QString::fromLatin1(kButtonStyle);
    for (QPushButton *b : {ui->downloadBtn, ui->sleepLogBtn, ui->sleepBtn, ui->breathBtn, ui->subHealthBtn,
                           ui->HRVBtn, ui->yinYangBtn})
        b->setStyleSheet(buttons);
    const QSize icon(scaleValue(16), scaleValue(16));
    ui->downloadBtn->setIcon(QIcon(QStringLiteral("Resources/Images/ReportManage/download.png")));
    ui->downloadBtn->setIconSize(icon);
    ui->sleepLogBtn->setIconSize(icon);
    // The busy animation is owned by the row and shown only while setDownloading(true) holds.
    m_movie = new QMovie(QStringLiteral("Resources/Images/Common/downvz.gif"), QByteArray(), this);
    m_movie->setScaledSize(icon);
    ui->downloadLab->setMovie(m_movie);
    ui->downloadLab->hide();
    // At construction m_reportData is default, so the icon shows whatever isRecord reports for an
    // empty record.
    updateSleepLogIcon();
}

void CReportDataItem::initConnect()
{
    connect(ui->downloadBtn, &QPushButton::clicked, this, &CReportDataItem::slot_downloadBtnClicked);
    connect(ui->checkBox, &QCheckBox::clicked, this, &CReportDataItem::slot_checkChanged);
    connect(ui->sleepBtn, &QPushButton::clicked, this, &CReportDataItem::slot_openSleepBtnClick);
    connect(ui->breathBtn, &QPushButton::clicked, this, &CReportDataItem::slot_openBreathBtnClick);
    connect(ui->subHealthBtn, &QPushButton::clicked, this, &CReportDataItem::slot_openSubHealthBtnClick);
    connect(ui->HRVBtn, &QPushButton::clicked, this, &CReportDataItem::slot_openHRVBtnClick);
    connect(ui->yinYangBtn, &QPushButton::clicked, this, &CReportDataItem::slot_openYinYangBtnClick);
    connect(ui->sleepLogBtn, &QPushButton::clicked, this, &CReportDataItem::slot_sleepLogClick);
}

void CReportDataItem::initText()
{
    ui->downloadBtn->setToolTip(QObject::tr("download"));
    ui->sleepLogBtn->setToolTip(QObject::tr("sleepLog"));
    const QStringList texts = openButtonTexts();
    const QStringList captions = kindCaptions();
    for (int kind = 0; kind < kKindCount; ++kind) {
        openButton(kind)->setText(texts.at(kind));
        openButton(kind)->setToolTip(captions.at(kind));
    }
    // Before addReportItem has built the chooser, the edit and the list are null and these steps
    // are skipped.
    if (m_reportTypeEdit)
        m_reportTypeEdit->setPlaceholderText(QObject::tr("pleaseSelect"));
    showStatusText();
    if (m_reportTypeList) {
        for (int kind = 0; kind < kKindCount; ++kind)
            if (QCheckBox *b = kindBox(kind))
                b->setText(captions.at(kind));
        // Recomputes the caption, so that the chosen kinds are shown in the new language.
        slot_stateChanged(0);
    }
}

QPushButton *CReportDataItem::openButton(int kind) const
{
    switch (kind) {
    case 0:
        return ui->sleepBtn;
    case 1:
        return ui->breathBtn;
    case 2:
        return ui->subHealthBtn;
    case 3:
        return ui->HRVBtn;
    case 4:
        return ui->yinYangBtn;
    // Any kind outside 0 to 4 has no button.
    default:
        return nullptr;
    }
}

QCheckBox *CReportDataItem::checkBox() const
{
    return ui->checkBox;
}

QCheckBox *CReportDataItem::kindBox(int kind) const
{
    // Entries are added in kind order, so item i holds the box of kind i. This returns null before
    // the chooser is built or for an index out of range.
    if (!m_reportTypeList || kind < 0 || kind >= m_reportTypeList->count())
        return nullptr;
    return qobject_cast<QCheckBox *>(m_reportTypeList->itemWidget(m_reportTypeList->item(kind)));
}

bool CReportDataItem::kindEnabled(int kind) const
{
    QCheckBox *b = kindBox(kind);
    return b && b->isEnabled();
}

bool CReportDataItem::kindChecked(int kind) const
{
    QCheckBox *b = kindBox(kind);
    return b && b->isChecked();
}

void CReportDataItem::setKindSelected(int kind, bool selected)
{
    // A disabled box, whether its kind is unavailable or already on disk, ignores the call, as it
    // would ignore a user's click.
    if (QCheckBox *b = kindBox(kind))
        if (b->isEnabled())
            b->setChecked(selected);
}

void CReportDataItem::setChecked(bool checked)
{
    // A row whose status is not selectable keeps its checkbox disabled, and this leaves both the
    // box and the stored flag unchanged.
    if (!ui->checkBox->isEnabled())
        return;
    ui->checkBox->setChecked(checked);
    m_reportData.setChecked(checked);
}

QString CReportDataItem::pdfPath(int kind) const
{
    // The path can be empty; every caller treats an empty path like a missing file.
    return localPdfPath(CommonFun::getReportPath(), m_reportData.getDataId(), m_reportData.getDataName(), kind);
}

bool CReportDataItem::fitNameLabel(const QString &text)
{
    QFont font = ui->userNameLab->font();
    // The pixel size is the same 12 px, scaled, that the style sheet gives labels, so the
    // measurement matches what is drawn.
    font.setPixelSize(scaleValue(12));
    const QFontMetrics metrics(font);
    const int available = ui->userNameLab->maximumWidth() - scaleValue(5);
    const QString shown = fitName(text, metrics, available);
    // When the text fits, the label is left untouched and the caller sets it. When it does not
    // fit, the label gets the shortened text here.
    if (shown == text)
        return true;
    ui->userNameLab->setText(shown);
    return false;
}

void CReportDataItem::addReportItem(ReportData data)
{
    m_reportData = data;
    // Every row starts unselectable; only a selectable status rule enables the checkbox again.
    ui->checkBox->setEnabled(false);
    ui->checkBox->setCheckable(false);

    showName();

    // The cells have fixed widths: a time wider than its cell in the font this machine has is cut
    // (the whole time in the tool tip) instead of running into the next one.
    FittedText::setLabel(ui->uploadTimeLab, m_reportData.getUploadTime());
    FittedText::setLabel(ui->collectSTimeLab, m_reportData.getTestStartTime());
    FittedText::setLabel(ui->collectETimeLab, m_reportData.getTestEndTime());
    FittedText::setLabel(ui->analyzeSTimeLab, m_reportData.getAnalysisStartTime());
    FittedText::setLabel(ui->analyzeETimeLab, m_reportData.getAnalysisEndTime());
    FittedText::setLabel(ui->durationLab, m_reportData.getDuration());

    // An unknown status keeps the default label style and an unselectable row, and showStatusText
    // then shows no text.
    const StatusRule rule = statusRule(m_reportData.getDataStatus(), m_reportData.getDataDq());
    if (rule.known) {
        ui->reportStatusLab->setStyleSheet(scaleStyleSheet(statusStyleSheet(rule.colour)));
        if (rule.selectable) {
            ui->checkBox->setEnabled(true);
            ui->checkBox->setCheckable(true);
            ui->checkBox->setChecked(m_reportData.isChecked());
        }
        // The recording is named by its identifier: patient names stay out of the log.
        if (m_reportData.getDataStatus().trimmed() == QLatin1String("3") && m_reportData.getDataDq() < 50)
            qDebug().noquote() << "low reliablely: dataId = " << m_reportData.getDataId()
                               << ";dataDq = " << m_reportData.getDataDq();
        applyStatus(m_reportData, rule);
    }
    showStatusText();
    // The chooser is rebuilt on each call, so loading another ReportData resets its boxes to that
    // recording.
    initReportTypeBox();
    updateSleepLogIcon();

    for (int kind = 0; kind < kKindCount; ++kind) {
        const QString path = pdfPath(kind);
        // An open button is shown only while its kind's PDF exists at the local path.
        openButton(kind)->setVisible(!path.isEmpty() && QFileInfo::exists(path));
    }
}

void CReportDataItem::showName()
{
    const QString name = isParentAccount()
                             ? m_reportData.getPatientName() + QStringLiteral(" /") + m_reportData.getAccountName()
                             : m_reportData.getPatientName();
    // A parent account's rows show the account on a line of its own, whole, so that the recordings of
    // two child accounts never look alike.
    const QString lines = isParentAccount()
                              ? m_reportData.getPatientName() + QLatin1Char('\n') + m_reportData.getAccountName()
                              : name;
    // When the lines fit, they are shown whole and centred. Otherwise fitNameLabel has already put
    // the shortened text in, aligned left.
    if (fitNameLabel(lines)) {
        ui->userNameLab->setText(lines);
        ui->userNameLab->setAlignment(Qt::AlignCenter);
    } else {
        ui->userNameLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The tool tip uses the one-line form of the name, whether or not the cell was shortened.
    ui->userNameLab->setToolTip(PlainText::toolTip(name));
}

void CReportDataItem::initReportTypeBox()
{
    // Deleting the previous list drops its boxes and their connections along with it.
    delete m_reportTypeList;
    m_reportTypeList = new QListWidget(this);
    m_reportTypeList->setStyleSheet(QStringLiteral(
        "QListWidget{border:1px solid gray; color:black;}QListWidget::Item{padding-top:2px; padding-bottom:2px;}"
        "QListWidget::Item:hover{background:#B0C4DE;}QListWidget::item:selected{background:#B0C4DE; color:red; }"));
    m_reportTypeEdit = new QLineEdit(this);
    m_reportTypeEdit->setObjectName(QStringLiteral("reportTypeEdit"));
    m_reportTypeEdit->setPlaceholderText(QObject::tr("pleaseSelect"));

    const std::array<bool, kKindCount> available = availability(m_reportData);
    const QStringList captions = kindCaptions();
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto *item = new QListWidgetItem(m_reportTypeList);
        item->setData(Qt::UserRole, kind);
        auto *box = new QCheckBox(m_reportTypeList);
        const QString path = pdfPath(kind);
        // A kind already on disk is ticked and disabled. slot_stateChanged then counts it as
        // unavailable, so it is never downloaded again.
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        box->setText(captions.at(kind));
        if (!available[static_cast<size_t>(kind)])
            box->setEnabled(false);
        // Connected only after the initial ticks, so that building the box does not run
        // slot_stateChanged once for each kind on disk.
        connect(box, &QCheckBox::stateChanged, this, &CReportDataItem::slot_stateChanged);
        m_reportTypeList->setItemWidget(item, box);
    }

    // The popup is as wide as its longest caption, even where the box itself is narrower.
    int widest = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        widest = qMax(widest, kindBox(kind)->sizeHint().width());
    m_reportTypeList->setMinimumWidth(widest + scaleValue(12));
    // The combo box shares the list's model, and the list itself serves as the popup, so each
    // entry shows its checkbox instead of plain text.
    ui->comboBox->setModel(m_reportTypeList->model());
    ui->comboBox->setView(m_reportTypeList);
    ui->comboBox->setLineEdit(m_reportTypeEdit);
    m_reportTypeEdit->setReadOnly(true);
    QFont font(QStringLiteral("Microsoft yahei"));
    font.setPixelSize(scaleValue(12));
    m_reportTypeEdit->setFont(font);
    // Emptied before textChanged is connected, so this clear does not reach slot_textChanged.
    m_reportTypeEdit->clear();
    connect(m_reportTypeEdit, &QLineEdit::textChanged, this, &CReportDataItem::slot_textChanged);
}

void CReportDataItem::slot_stateChanged(int)
{
    // While this flag is set, slot_textChanged ignores the edit's changes, so that the setText
    // below is not put back.
    m_updatingSelection = true;
    m_selectedText.clear();
    QList<KindEntry> entries;
    QStringList names;
    for (int kind = 0; kind < kKindCount; ++kind) {
        QCheckBox *b = kindBox(kind);
        KindEntry e;
        // A disabled box is either not available or on disk; both leave the selection.
        e.available = b && b->isEnabled();
        e.selected = b && b->isChecked();
        entries << e;
        names << serverReportName(m_reportData, kind);
    }
    // Unavailable and disk-held kinds never enter the selection. s.names is the string passed with
    // the download request, and s.text is the readable list of kinds.
    const Selection s = selection(entries, kindCaptions(), names);
    m_selectedReportNames = s.names;
    if (!s.text.isEmpty()) {
        // The box is narrow: when the chosen kinds' names do not fit, it counts them; the tool tip
        // names them all.
        m_selectedText = selectionCaption(s.text, QObject::tr("kindsChosen"), m_reportTypeEdit->fontMetrics(),
                                          m_reportTypeEdit->width() - scaleValue(8));
        m_reportTypeEdit->setText(m_selectedText);
        // A name wider than the box shows its start, not its tail.
        m_reportTypeEdit->setCursorPosition(0);
        m_reportTypeEdit->setToolTip(s.text);
    } else if (m_reportTypeEdit) {
        m_reportTypeEdit->clear();
        m_reportTypeEdit->setToolTip(QString());
    }
    m_updatingSelection = false;
}

void CReportDataItem::slot_textChanged(QString text)
{
    // The row's own writes and a text equal to the current caption pass through unchanged.
    if (m_updatingSelection || !m_reportTypeEdit || text == m_selectedText)
        return;
    // The box shows the selection only: whatever else lands in its text is put back.
    m_updatingSelection = true;
    m_reportTypeEdit->setText(m_selectedText);
    m_updatingSelection = false;
}

void CReportDataItem::slot_checkChanged(bool checked)
{
    m_reportData.setChecked(checked);
    // The data id lets the page tell which row changed.
    emit signal_checkChanged(m_reportData.getDataId(), m_reportData.isChecked());
}

void CReportDataItem::setDownloading(bool downloading)
{
    ui->downloadBtn->setVisible(!downloading);
    ui->downloadLab->setVisible(downloading);
    if (downloading)
        m_movie->start();
    else
        m_movie->stop();
}

bool CReportDataItem::isDownloading() const
{
    // The visibility of the busy label stands for the download state; the page reads it through
    // this method.
    return !ui->downloadLab->isHidden();
}

void CReportDataItem::slot_downloadBtnClicked()
{
    // With no kind chosen, a message is shown and no request is emitted, so the busy indicator
    // never starts.
    if (m_selectedReportNames.isEmpty()) {
        MyMessageBox::inform(this, QObject::tr("downloadReport"), QObject::tr("Please select download report"),
                MyMessageBox::Information);
        return;
    }
    setDownloading(true);
    // The third argument is the recording's analysis period.
    emit signal_itemDownloadClicked(m_reportData.getDataId(), m_selectedReportNames, m_reportData.getAnalysisPeriod());
}

void CReportDataItem::refreshDownloadState(QString folder)
{
    setDownloading(false);
    m_selectedText.clear();
    if (m_reportTypeEdit) {
        // The guard keeps slot_textChanged from writing the old caption back into the emptied
        // edit.
        m_updatingSelection = true;
        m_reportTypeEdit->clear();
        m_updatingSelection = false;
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        QCheckBox *b = kindBox(kind);
        // Only kinds the user could still tick are checked against the folder; boxes already
        // disabled are skipped.
        if (!b || !b->isEnabled())
            continue;
        const QString path = pdfInFolder(folder, m_reportData.getDataName(), kind);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            // Signals are blocked so that the box changes do not each run slot_stateChanged; it
            // runs once, after the loop.
            b->blockSignals(true);
            b->setEnabled(false);
            b->setChecked(true);
            b->blockSignals(false);
            openButton(kind)->show();
        }
    }
    // What is now on disk leaves the selection; what the user still has ticked stays in it and
    // shows again.
    slot_stateChanged(0);
}

void CReportDataItem::openReport(int kind)
{
    const QString path = pdfPath(kind);
    // A missing or empty path gives a message; no open is attempted.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        MyMessageBox::inform(this, QObject::tr("Open report"), QObject::tr("File not exist"), MyMessageBox::Information);
        return;
    }
    // The answer comes once the desktop has tried; the box names the file and its folder, where the
    // user can open it another way.
    Platform::openFile(path, this, [this, path](bool ok) {
        if (!ok)
            MyMessageBox::inform(this, QObject::tr("Open report"), MyMessageBox::openFailedText(path),
                                 MyMessageBox::Warning);
    });
}

void CReportDataItem::slot_openSleepBtnClick()
{
    // Each open slot passes its kind's index, from 0 for sleep to 4 for yin-yang in
    // openYinYangBtnClick, matching openButton.
    openReport(0);
}

void CReportDataItem::slot_openBreathBtnClick()
{
    openReport(1);
}

void CReportDataItem::slot_openSubHealthBtnClick()
{
    openReport(2);
}

void CReportDataItem::slot_openHRVBtnClick()
{
    openReport(3);
}

void CReportDataItem::slot_openYinYangBtnClick()
{
    openReport(4);
}

void CReportDataItem::slot_sleepLogClick()
{
    // One question at a time: a second click before the answer would open a second form.
    if (m_sleepLogPending)
        return;
    // The flag is cleared in slot_seachSleepLogFinish whatever the answer, so a failed request
    // does not block later clicks.
    m_sleepLogPending = true;
    auto *request = new HttpReportList;
    connect(request, &HttpReportList::signal_seachSleepLogFinish, this, &CReportDataItem::slot_seachSleepLogFinish);
    // The row asks by its own data id; unlike the analysis list, it tags nothing on the request,
    // since a row only ever asks for its own recording.
    request->seachSleepLog(m_reportData.getDataId());
}

void CReportDataItem::slot_seachSleepLogFinish(bool ok, SleepLogData log)
{
    // Cleared before the result is checked, so the button works again after a failure as well.
    m_sleepLogPending = false;
    if (!ok) {
        MyMessageBox::inform(this, QObject::tr("sleepLog"), QObject::tr("get infomation failed"), MyMessageBox::Warning);
        return;
    }
    // The form is tied to this row's recording, so a save marks this row.
    ReSleepLog *form = ReSleepLog::open(log, m_reportData.getDataId(), m_reportData.getPatientId(), false);
    connect(form, &ReSleepLog::signal_updataSleepLogSucess, this, &CReportDataItem::slot_updataSleepLogSuccess);
}

void CReportDataItem::slot_updataSleepLogSuccess()
{
    // Only the local copy of the record is marked; the icon changes, and nothing is emitted to the
    // page.
    m_reportData.setIsRecord(true);
    updateSleepLogIcon();
}

void CReportDataItem::showStatusText()
{
    // From the status each time, so that a language switch shows it in the new language.
    const StatusRule rule = statusRule(m_reportData.getDataStatus(), m_reportData.getDataDq());
    // The status is mapped again from its rule each time, so an unknown status clears the label.
    ui->reportStatusLab->setText(rule.known ? statusText(rule.textKey) : QString());
}

void CReportDataItem::updateSleepLogIcon()
{
    // The icon shows whether the record already has a sleep log.
    ui->sleepLogBtn->setIcon(QIcon(m_reportData.isRecord() ? QStringLiteral("Resources/Images/Common/sleeprpvok.png")
                                                           : QStringLiteral("Resources/Images/Common/sleeprpv.png")));
}

void CReportDataItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // initText fills in again the texts the form does not translate itself: tool tips, the
        // kind captions, the status and the chooser caption.
        initText();
    } else if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        update();
    }
}
