/*
 * Builds the recording page and holds its small utilities. The constructor runs fixed steps: it
 * repairs unfinished copies, registers for USB notices, sets up widgets and paging counters, sets
 * texts, styles, connections and data, and scales the page last. updateDeviceColumn follows the
 * recorder tree's model signals and switches the left column between the tree and the no-device
 * picture. removeDevice drops a recorder from the tree and from deviceMap. removeUploadTempFiles
 * deletes the files an upload leaves beside a recording.
 */
#include "DataManagerModule/DataManagerModule.h"

#include "CommonFun/CurrentUser.h"
#include "CommonFun/ScreenScaling.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "Shell/MainSignalSender.h"
#include "Shell/SearchLineEdit.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>

namespace {

// The account of the program's own developers (a build setting): only it sees the buttons that add a
// local NN-interval file or a local zip, which bypass the recorder.
const char kDeveloperAccount[] = DOVRANE_DEVELOPER_ACCOUNT;

// This is the shared look of the five action buttons and of addLocalNN: no border, 12px dark text,
// and blue text on hover and on press.
const char kActionButtonStyle[] =
    "QPushButton{border:0px;font-size:12px;color:#333333;}QPushButton:hover{border:0px;color:#34afef;}"
    "QPushButton:pressed{border:0px;color:#34afef;}";

} // namespace

DataManagerModule::DataManagerModule(QWidget *parent)
    : QWidget(parent)
    , ui(new DataManagerModuleForm)
{
    // The object name is what the QWidget#DataManagerModule selector in applyStyles matches;
    // without it the page background would not apply.
    setObjectName(QStringLiteral("DataManagerModule"));
    // The main window is see-through where nothing paints; the page has a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    ui->setupUi(this);
    // Unfinished copies are repaired before the list or the recorder column is filled, so neither
    // shows a copy still in its interrupted state.
    repairInterruptedCopies();
    registerUsbNotify();
    initWidget();
    retranslateTexts();
    applyStyles();
    wireSignals();
    initData();
    scaleWidget(this);
}

DataManagerModule::~DataManagerModule()
{
    delete ui;
}

void DataManagerModule::initWidget()
{
    // These fields are reset to their starting values. pageSize goes back to -1, where it starts
    // before getPageSize works it out.
    m_dateTimeEditWidget = nullptr;
    m_ecgViewer = nullptr;
    pageSize = -1;
    isSearching = false;
    // The buttons must be checkable for the pageWidget sheet's checked style to mark the current
    // page.
    for (QPushButton *b : {ui->firstPageBtn, ui->secondPageBtn, ui->thirdPageBrn, ui->fourthPageBtn, ui->lastPageBtn})
        b->setCheckable(true);
    currentPage = 1;
    // totalCount is read from the database before recomputeTotalPages, which derives the page
    // count from it.
    totalCount = UsersInfoDB::getExtractDataSize();
    qDebug() << "totalSize=" << totalCount;
    recomputeTotalPages();
    searchPage = 0;
    searchTotalPages = 0;
    searchText.clear();
    ui->deviceStackedWidget->setCurrentWidget(ui->deviceTreePage);
    ui->dataStackedWidget->setCurrentWidget(ui->ecglistviewpage);
    EcgData title;
    title.setChecked(false);
    // The title row goes in unticked, so the list has its caption row before any recording is
    // loaded.
    ui->ecgListView->appendEcgData(title, true);
    // The two buttons that go around the recorder are shown only when the signed-in account equals
    // the built-in developer account.
    const bool developer = CurrentUser::getAccount() == QLatin1String(kDeveloperAccount);
    ui->addLocalNN->setVisible(developer);
    ui->uploadzip->setVisible(developer);
    updatePageBar();
    // false means a listing of the ports at start, not the handling of a removal, so recorders
    // already plugged in appear.
    enumerateRecorderPorts(false);
}

void DataManagerModule::retranslateTexts()
{
    ui->extractBtn->setText(QObject::tr("extractData"));
    ui->uploadBtn->setText(QObject::tr("uploadAnalyze"));
    ui->combineBtn->setText(QObject::tr("combineData"));
    ui->initBtn->setText(QObject::tr("init"));
    ui->delBtn->setText(QObject::tr("delete data"));
    ui->deviceTitleLable->setText(QObject::tr("connectedDevice"));
    ui->noDevideTipLab->setText(QObject::tr("canNotConnectToDevice"));
    ui->addLocalNN->setText(QObject::tr("addLocalNN"));
    ui->page->setText(QObject::tr("pages:"));
    ui->skipBtn->setText(QObject::tr("skip"));
}

void DataManagerModule::applyStyles()
{
    setStyleSheet(QStringLiteral("QWidget#DataManagerModule{background-color:#fafafa;}"));
    ui->deviceStackedWidget->setStyleSheet(QStringLiteral("QStackedWidget{border: 0px; background-color: #ffffff;}"));
    ui->operateWidget->setStyleSheet(QStringLiteral("QWidget#operateWidget{background-color:#eeeeee;}"));
    ui->backWidget->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#fafafa;}"));
    // Checked and hovered page buttons share the same blue fill, so the current page looks like a
    // hovered one.
    ui->pageWidget->setStyleSheet(QStringLiteral(
        "QWidget#pageWidget{border-image:url(Resources/Images/MainWindow/page_background.png)}"
        "QLabel{color: #ffffff;font-size:14px;}QPushButton{color:#ffffff; font: 14px 'Microsoft YaHei';}"
        "QPushButton:checked{color:#ffffff;background-color:#2eb5ed;border:0px;}"
        "QPushButton:hover{color:#ffffff;background-color:#2eb5ed;border:0px;}"));
    ui->separaterLable->setStyleSheet(QStringLiteral("QLabel#separaterLable{background-color:#b3b3b3;}"));
    ui->noDeviceLab->setPixmap(scaledPixmap(QStringLiteral("Resources/Images/MainWindow/no_device.png"), QSize(34, 40)));

    // This table pairs each action button with its icon, so one loop gives every button the same
    // icon size and style.
    const struct {
        QPushButton *button;
        const char *icon;
    } actions[] = {
        {ui->extractBtn, "Resources/Images/MainWindow/extract_data.png"},
        {ui->initBtn, "Resources/Images/MainWindow/init.png"},
        {ui->combineBtn, "Resources/Images/MainWindow/combine_data.png"},
        {ui->uploadBtn, "Resources/Images/ReportManage/upchuan.png"},
        {ui->delBtn, "Resources/Images/MainWindow/delete.png"},
    };
    for (const auto &a : actions) {
        a.button->setIcon(QIcon(QString::fromLatin1(a.icon)));
        a.button->setIconSize(QSize(scaleValue(16), scaleValue(16)));
        a.button->setStyleSheet(QString::fromLatin1(kActionButtonStyle));
    }
    // addLocalNN shares the style but gets no icon; uploadzip is not styled here.
    ui->addLocalNN->setStyleSheet(QString::fromLatin1(kActionButtonStyle));
    ui->deviceTitleLable->setIcon(QIcon(QStringLiteral("Resources/Images/MainWindow/connected_device.png")));
    ui->deviceTitleLable->setIconSize(QSize(scaleValue(16), scaleValue(16)));
    ui->deviceTitleLable->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;font-size:14px;color:#333333;}QPushButton:hover{border:0px;} "
        "QPushButton:pressed{border:0px;}"));
    ui->noDevideTipLab->setStyleSheet(QStringLiteral("QLabel#noDevideTipLab{font-size:14px; color:#666666;}"));
    ui->skipLineEdit->setStyleSheet(
        QStringLiteral("QLineEdit#skipLineEdit{border:0px;border-radius:2px;background-color:#ffffff;}"));
    ui->skipBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;font-size:14px;color:#ffffff;}QPushButton:hover{border:0px;color:#ffffff;} "
        "QPushButton:pressed{border:0px;color:#ffffff;}"));
}

void DataManagerModule::wireSignals()
{
    connect(ui->lineEdit, &SearchLineEdit::signal_textChanged, this, &DataManagerModule::slot_lineEditTextChanged);
    connect(ui->firstPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_firstPageBtnClicked);
    connect(ui->secondPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_secondPageBtnClicked);
    connect(ui->thirdPageBrn, &QPushButton::clicked, this, &DataManagerModule::slot_thirdPageBtnClicked);
    connect(ui->fourthPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_fourthPageBtnClicked);
    connect(ui->lastPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_lastPageBtnClicked);
    connect(ui->previousPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_previousPageBtnClicked);
    connect(ui->nextPageBtn, &QPushButton::clicked, this, &DataManagerModule::slot_nextPageBtnClicked);
    connect(ui->skipBtn, &QPushButton::clicked, this, &DataManagerModule::slot_skipBtnClicked);
    connect(ui->extractBtn, &QPushButton::clicked, this, &DataManagerModule::slot_extractDeviceData);
    connect(ui->initBtn, &QPushButton::clicked, this, &DataManagerModule::slot_initDeviceData);
    connect(ui->combineBtn, &QPushButton::clicked, this, &DataManagerModule::slot_combineDeviceData);
    connect(ui->uploadBtn, &QPushButton::clicked, this, &DataManagerModule::slot_uploadAnalysis);
    connect(ui->addLocalNN, &QPushButton::clicked, this, &DataManagerModule::slot_addLocalNN);
    connect(ui->delBtn, &QPushButton::clicked, this, &DataManagerModule::slot_delteLocalData);
    connect(ui->uploadzip, &QPushButton::clicked, this, &DataManagerModule::slot_addLocalZip);
    connect(ui->deviceTreeView, &CDeviceTreeView::signal_extractUSBDevice, this,
            &DataManagerModule::slot_extractUSBDevice);
    connect(ui->ecgListView, &CEcgListView::signal_checkStatusChanged, this,
            &DataManagerModule::slot_checkStatusChanged);
    connect(ui->ecgListView, &CEcgListView::signal_choseUser, this, &DataManagerModule::slot_showPatientListWidget);
    connect(ui->ecgListView, &CEcgListView::signal_uploadAnalysis, this, &DataManagerModule::slot_uploadEcgAnalysis);
    connect(ui->ecgListView, &CEcgListView::signal_edit_AnalysisTime, this,
            &DataManagerModule::slot_showDateTimeEditWidget);
    connect(ui->ecgListView, &CEcgListView::signal_showECGWidget, this, &DataManagerModule::slot_showECGWidget);
    // The main window's forced close reaches the page here, so running recorder work can be
    // stopped.
    connect(MainSignalSender::instance(), &MainSignalSender::signal_forceCloseApp, this,
            &DataManagerModule::slot_disconnectExtractingDevice);
    // The recorder column shows the tree while a recorder is listed, the no-device picture otherwise.
    QStandardItemModel *tree = ui->deviceTreeView->treeModel();
    // Inserts, removals and resets together cover every way the tree gains or loses recorders.
    connect(tree, &QAbstractItemModel::rowsInserted, this, &DataManagerModule::updateDeviceColumn);
    connect(tree, &QAbstractItemModel::rowsRemoved, this, &DataManagerModule::updateDeviceColumn);
    connect(tree, &QAbstractItemModel::modelReset, this, &DataManagerModule::updateDeviceColumn);
    // No signal fires for rows that were there before the connections, so the column is set once
    // for the tree as it is now.
    updateDeviceColumn();
}

void DataManagerModule::updateDeviceColumn()
{
    QStandardItemModel *tree = ui->deviceTreeView->treeModel();
    bool anyRecorder = false;
    // Top-level rows are groups and recorders are their children; an empty group does not count.
    // For example, groups with 0 and 2 children give the tree page. The loop stops at the first
    // group that has a child.
    for (int g = 0; g < tree->rowCount() && !anyRecorder; ++g)
        anyRecorder = tree->item(g)->rowCount() > 0;
    ui->deviceStackedWidget->setCurrentWidget(anyRecorder ? ui->deviceTreePage : ui->noDevicePage);
}

void DataManagerModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // When a minimised or maximised window goes back to normal, the page is repainted.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState) {
        update();
    } else if (event->type() == QEvent::LanguageChange) {
        // The form's retranslation resets its texts, and retranslateTexts then sets again the ones
        // this page writes in code.
        ui->retranslateUi(this);
        retranslateTexts();
        // The form's texts put back the last button's placeholder; the bar shows the real count.
        updatePageBar();
    }
}

void DataManagerModule::removeDevice(const QString &portName)
{
    // Checking the map first keeps the tree and deviceMap in step: a port unknown to the map is
    // not removed from the tree.
    if (portName.isEmpty() || !deviceMap.contains(portName))
        return;
    // Removing the tree row emits rowsRemoved, so updateDeviceColumn may switch to the no-device
    // picture at once.
    ui->deviceTreeView->removeDeviceRow(portName);
    deviceMap.remove(portName);
}

void DataManagerModule::removeUploadTempFiles(EcgData ecg)
{
    // A record added from an NN-interval file has no .bin: its archive is named after the NN file.
    const QString named = ecg.getBinFilePath().isEmpty() ? ecg.getNnFilePath() : ecg.getBinFilePath();
    if (named.isEmpty())
        return;
    const QFileInfo bin(named);
    // The base runs to the first dot of the file name. For example, "/d/rec1.part.bin" gives
    // "rec1", and the files deleted are "/d/rec1.qrs" and "/d/rec1.zip".
    const QString base = bin.fileName().section(QLatin1Char('.'), 0, 0);
    const QString dir = bin.absoluteDir().absolutePath();
    for (const char *suffix : {".qrs", ".zip"}) {
        const QString path = dir + QLatin1Char('/') + base + QLatin1String(suffix);
        // A file that cannot be removed is left as it is; the result of remove is not checked.
        if (QFile::exists(path))
            QFile::remove(path);
    }
}
