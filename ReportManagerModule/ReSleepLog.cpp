/*
 * A frameless, application-modal form that shows a recording's sleep log and saves it back through
 * HttpReportList. The log holds the patient data, checked options and free text. open() builds the
 * form and stores the record from openedRecord. It then sets the visit-date lock and fills the
 * widgets with setSleepLog. SleepLogCodec converts between the record and a set of checked button
 * object names in both directions. A save disables both save buttons until answered, emits
 * signal_updataSleepLogSucess and deletes the form on success, and brings the form back with a
 * warning on failure.
 */
#include "ReportManagerModule/ReSleepLog.h"

#include "CommonFun/CommonFun.h"
#include "CommonFun/ScreenScaling.h"
#include "NetWork/HttpReportList.h"
#include "ReportManagerModule/ReSleepLogForm.h"
#include "ReportManagerModule/SleepLogCodec.h"
#include "Shell/FittedText.h"
#include "Shell/DateCalendar.h"
#include "Shell/FramelessDrag.h"
#include "Shell/MyMessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>

namespace {
// Uses the virtual geometry of all screens, and 1920x1080 when there is no primary screen.
QRect desktopGeometry()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1920, 1080);
}

// A sex the service did not give (neither 1 nor 0) stays empty rather than reading as female.
QString sexText(int sex)
{
    // Example: 2 or -1 gives an empty label.
    return sex == 1 ? QObject::tr("male") : sex == 0 ? QObject::tr("female") : QString();
}

// A question or caption label: its text followed by the colon of the language.
QString caption(const QString &text)
{
    return CommonFun::caption(text);
}
} // namespace

// The form has no parent and blocks the whole application while open.
ReSleepLog::ReSleepLog(QWidget *parent) : QWidget(parent), ui(new ReSleepLogForm)
{
    ui->setupUi(this);
    setWindowTitle(QObject::tr("sleepLog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    initText();
    initStyle();
    initConnect();
    // The scroll area's viewport ("qt_scrollarea_viewport") stops the recursion of the scaling, so
    // the content is scaled by itself first.
    scaleWidget(ui->scrollAreaWidgetContents);
    scaleWidget(this);
    // fitHeight runs after scaling, so it works from the scaled minimum height.
    fitHeight();
}

ReSleepLog::~ReSleepLog()
{
    delete ui;
}

// A record delivered with no data id takes the recording's id and gets an empty flag; one that has
// a data id gets the flag "1". The patient id is always replaced.
SleepLogData ReSleepLog::openedRecord(const SleepLogData &delivered, const QString &dataId, const QString &patientId)
{
    SleepLogData log = delivered;
    log.setPatientId(patientId);
    if (delivered.getDataId().isEmpty()) {
        log.setDataId(dataId);
        log.setFlag(QString());
    } else {
        log.setFlag(QStringLiteral("1"));
    }
    return log;
}

// The lock must be set before setSleepLog, which reads it to choose between the calendar and the
// fixed date. The form has no parent and frees itself on close or after saving, so the returned
// pointer serves only to connect its signals.
ReSleepLog *ReSleepLog::open(const SleepLogData &delivered, const QString &dataId, const QString &patientId,
                             bool lockVisitDate)
{
    auto *form = new ReSleepLog(nullptr);
    form->show();
    form->setSleepLogData(openedRecord(delivered, dataId, patientId));
    form->setVisitDateLocked(lockVisitDate);
    form->setSleepLog();
    return form;
}

// Sets the height from SleepLogCodec::fittedHeight, based on the form's minimum height and the
// desktop height. It then centres the form on the desktop. At least the minimum size is used
// because the actual size can be smaller before layout. Example: a 1920-wide desktop and an
// 800-wide form give x = 560.
void ReSleepLog::fitHeight()
{
    const QRect desktop = desktopGeometry();
    const int start = ui->logWidget->minimumHeight();
    const int h = SleepLogCodec::fittedHeight(start, desktop.height());
    if (h != start) {
        ui->logWidget->setMinimumHeight(h);
        ui->logWidget->setMaximumHeight(h);
        setMaximumHeight(h);
        resize(width(), h);
    }
    qDebug() << "desWidth = " << desktop.width();
    qDebug() << "desheight = " << desktop.height();
    qDebug() << "logWidth = " << ui->logWidget->width();
    qDebug() << "logHeiht = " << ui->logWidget->height();
    const int logWidth = qMax(ui->logWidget->width(), ui->logWidget->minimumWidth());
    const int logHeight = qMax(ui->logWidget->height(), ui->logWidget->minimumHeight());
    move((desktop.width() - logWidth) / 2, (desktop.height() - logHeight) / 2);
}

// Runs in the constructor and again on LanguageChange. m_filled keeps the record from being read
// before setSleepLog has run.
void ReSleepLog::initText()
{
    ui->lblTitle->setText(QObject::tr("sleepLog"));
    ui->BtnTitleSave->setText(QObject::tr("save"));
    ui->BtnSave->setText(QObject::tr("save"));
    ui->lblDate->setText(caption(QObject::tr("visitDate")));
    ui->groupPatientInfo->setTitle(QObject::tr("basic_data"));
    ui->lblName->setText(caption(QObject::tr("name")));
    ui->lblSex->setText(caption(QObject::tr("sex")));
    ui->lblBirthday->setText(caption(QObject::tr("birthday")));
    ui->lblProfessional->setText(caption(QObject::tr("profession")));
    ui->lblEdu->setText(caption(QObject::tr("education")));
    ui->lblHeight->setText(caption(QObject::tr("height(cm)")));
    ui->lblWeight->setText(caption(QObject::tr("weight(Kg)")));

    ui->groupDiseaseHis->setTitle(QObject::tr("medical"));
    ui->checkBoxCardiovascular->setText(QObject::tr("cardiovascular"));
    ui->checkBoxHypertension->setText(QObject::tr("hypertension"));
    ui->checkBoxDiabetes->setText(QObject::tr("diabetes"));
    ui->checkBoxDepression->setText(QObject::tr("depression anxiety"));
    ui->lblOthers->setText(caption(QObject::tr("others")));

    ui->groupDrugHis->setTitle(QObject::tr("drugHistory"));
    ui->lblLongTerm->setText(caption(QObject::tr("long-term medication")));
    ui->radioBtn6Month->setText(QObject::tr("6 months"));
    ui->radioBtn1Year->setText(QObject::tr("1 year"));
    ui->radioBtn3Years->setText(QObject::tr("3 years"));
    ui->radioBtn5Years->setText(QObject::tr("more than 5 years"));
    ui->lblDrugType->setText(caption(QObject::tr("durg type")));
    ui->checkBoxCardiovascularM->setText(QObject::tr("cardiovascular"));
    ui->checkBoxDiabetesM->setText(QObject::tr("diabetes"));
    ui->checkBoxHypertensionM->setText(QObject::tr("hypertension"));
    ui->checkBoxDepressionM->setText(QObject::tr("depression anxiety"));
    ui->lblOthersM->setText(caption(QObject::tr("others")));

    ui->groupQuestion->setTitle(QObject::tr("monitoring questionnaire"));
    ui->lblDeviceOperation->setText(caption(QObject::tr("device operation simplicity")));
    ui->radioBtnHard->setText(QObject::tr("hard"));
    ui->radioBtnOrdinary->setText(QObject::tr("ordinary"));
    ui->radioBtnSimple->setText(QObject::tr("simple"));
    ui->radioBtnVerySimple->setText(QObject::tr("very simple"));
    ui->lblStickFeel->setText(caption(QObject::tr("stick feel")));
    ui->radioBtnVeryNComfortable->setText(QObject::tr("very uncomfortable"));
    ui->radioBtnNComfortable->setText(QObject::tr("uncomfortable"));
    ui->radioBtnOrdinartF->setText(QObject::tr("ordinary"));
    ui->radioBtnNEffect->setText(QObject::tr("no effect"));
    ui->lblNightInterference->setText(caption(QObject::tr("night interference")));
    ui->radioBtnBig->setText(QObject::tr("big"));
    ui->radioBtnMedium->setText(QObject::tr("medium"));
    ui->radioBtnSmall->setText(QObject::tr("small"));
    ui->radioBtnNoFeel->setText(QObject::tr("no feel"));

    ui->groupAwaken->setTitle(QObject::tr("awaken feel"));
    ui->lblNigthSleep->setText(caption(QObject::tr("whole night sleep")));
    ui->radioBtnBad->setText(QObject::tr("bad"));
    ui->radioBtnOrdinaryS->setText(QObject::tr("ordinary"));
    ui->radioBtnFine->setText(QObject::tr("fine"));
    ui->lblSleepBegin->setText(caption(QObject::tr("begin to sleep")));
    ui->radioBtnHardB->setText(QObject::tr("hard to sleep"));
    ui->radioBtnOrdinaryB->setText(QObject::tr("ordinary"));
    ui->radioBtnFineB->setText(QObject::tr("fine"));
    ui->lblDream->setText(caption(QObject::tr("dream")));
    ui->radioBtnWholeNight->setText(QObject::tr("whole night"));
    ui->radioBtnBeginSleep->setText(QObject::tr("just sleep"));
    ui->radioBtnBeforAwaken->setText(QObject::tr("before awaken"));
    ui->radioBtnExixt->setText(QObject::tr("exist"));
    ui->radioBtnNo->setText(QObject::tr("nothing"));
    ui->lblAwaken->setText(caption(QObject::tr("after awaken")));
    ui->checkBoxSleepy->setText(QObject::tr("sleepy"));
    ui->checkBoxDizzness->setText(QObject::tr("dizziness"));
    ui->checkBoxOrdinaryA->setText(QObject::tr("ordinary"));
    ui->checkBoxSpirited->setText(QObject::tr("spirited"));

    ui->lblAdvice->setText(caption(QObject::tr("other advice")));
    // The sex label's text depends on the language too.
    if (m_filled)
        ui->userSex->setText(sexText(m_sleepLogData.getPatient().getPatientSex()));
}

void ReSleepLog::initStyle()
{
    ui->scrollArea->setStyleSheet(QStringLiteral("QScrollArea#scrollArea{border: 0px}"));
    ui->logWidget->setStyleSheet(QStringLiteral("QWidget#logWidget{border: 1px solid #999999;background-color:#f3f3f3;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6ebbee;}"));
    ui->dateWidget->setStyleSheet(QStringLiteral("border-color: rgb(255, 255, 255);"));
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral(
        "QWidget#scrollAreaWidgetContents{border: none;}"
        "QLabel, QGroupBox, QCheckBox, QRadioButton{font: 12px 'Microsoft Yahei';color: #333333;}"
        "QLineEdit, QTextEdit{font: 12px 'Microsoft Yahei';color: #333333;background-color: #ffffff;border: 1px solid #c3c3c3;}"));
    ui->lblTitle->setStyleSheet(QStringLiteral("QLabel#lblTitle{color:#ffffff;font:14px 'Microsoft YaHei';}"));
    ui->BtnTitleSave->setStyleSheet(QStringLiteral("QPushButton#BtnTitleSave{color:#ffffff;font:14px 'Microsoft YaHei';}"));
    ui->BtnClose->setStyleSheet(
        QStringLiteral("QPushButton#BtnClose{border-image: url(Resources/Images/MainWindow/close.png)}"));
    ui->BtnSave->setStyleSheet(QStringLiteral(
        "QPushButton#BtnSave{color:#ffffff;font:14px 'Microsoft YaHei';background-color:#009edf;border-radius:2px;}"
        "QPushButton#BtnSave:hover{background-color:rgb(44, 137, 255);}"
        "QPushButton#BtnSave:pressed, QPushButton#BtnSave:focus{background-color:rgb(14, 135, 228);padding-top:3px;}"
        "QPushButton#BtnSave:disabled{background-color:#9fd3ea;}"));
}

// Both save buttons share one slot; m_saving keeps a second click from sending again.
void ReSleepLog::initConnect()
{
    connect(ui->BtnClose, &QPushButton::clicked, this, &ReSleepLog::slot_closeBtnClicked);
    connect(ui->BtnSave, &QPushButton::clicked, this, &ReSleepLog::slot_saveBtnCLicked);
    connect(ui->BtnTitleSave, &QPushButton::clicked, this, &ReSleepLog::slot_saveBtnCLicked);
}

// Dates are read as yyyy-MM-dd; an empty or malformed value gives a null date in the calendar.
void ReSleepLog::setSleepLog()
{
    m_filled = true;
    const SleepLogData &log = m_sleepLogData;
    const QString visitTime = log.getVisitTime();
    ui->dateWidget->setDate(QDate::fromString(visitTime, QStringLiteral("yyyy-MM-dd")));
    ui->visitDate->setText(visitTime);
    // A locked date is shown as fixed text only when one exists; with an empty date the calendar
    // stays so a date can be chosen.
    const bool locked = m_visitDateLocked && !visitTime.isEmpty();
    ui->visitDate->setVisible(locked);
    ui->dateWidget->setVisible(!locked);

    const PatientSummary patient = log.getPatient();
    // Names and occupations are typed by users: one wider than its field ends in "…", whole in the
    // tool tip.
    FittedText::setLabel(ui->userName, patient.getPatientName());
    ui->userSex->setText(sexText(patient.getPatientSex()));
    ui->userBirthday->setText(patient.getDob());
    FittedText::setLabel(ui->userProfessional, patient.getOccupation());
    ui->userEdu->clear();
    ui->userHeight->setText(SleepLogCodec::bodyValueText(patient.getHeight()));
    ui->userWeight->setText(SleepLogCodec::bodyValueText(patient.getWeight()));

    // Buttons are matched by object name with the codec's set, and only set checked, never
    // unchecked, so a fresh form starts from its designer defaults.
    const QSet<QString> checked = SleepLogCodec::checkedOptions(log);
    for (QAbstractButton *button : ui->optionButtons())
        if (checked.contains(button->objectName()))
            button->setChecked(true);

    ui->othersDisease->setText(log.getDiseaseHistory());
    ui->othersDrug->setText(SleepLogCodec::withoutLeadingComma(log.getDrugHistory2()));
    ui->editAdvice->setPlainText(log.getIdea());
}

// Builds the answers from the form, refuses an empty visit date with a notice, and sends the
// record made by SleepLogCodec::savedRecord.
void ReSleepLog::slot_saveBtnCLicked()
{
    qDebug() << "slot_saveBtnCLicked";
    if (m_saving)
        return;
    SleepLogCodec::Answers answers;
    // This follows the same rule as setSleepLog: a locked, non-empty date comes from the record,
    // and any other comes from the calendar.
    if (m_visitDateLocked && !m_sleepLogData.getVisitTime().isEmpty())
        answers.visitTime = m_sleepLogData.getVisitTime();
    else
        answers.visitTime = ui->dateWidget->getDateText();
    if (answers.visitTime.isEmpty()) {
        MyMessageBox::inform(this, QObject::tr("notice"), QObject::tr("Visit date is not allowed to be empty"),
                             MyMessageBox::Information);
        return;
    }
    // Each checked option is stored by its object name, which must match the names SleepLogCodec
    // expects.
    for (QAbstractButton *button : ui->optionButtons())
        if (button->isChecked())
            answers.checked.insert(button->objectName());
    answers.diseaseHistory = ui->othersDisease->text();
    answers.otherDrug = ui->othersDrug->text();
    answers.idea = ui->editAdvice->toPlainText();

    auto *request = new HttpReportList(nullptr);
    connect(request, &HttpReportList::signal_updateSleepLogFinish, this, &ReSleepLog::slot_updateSleepLogFinish);
    // The buttons are disabled before sending, so an answer that arrives at once still finds
    // m_saving set and clears it.
    setSaving(true);
    request->updateSleepLog(SleepLogCodec::savedRecord(m_sleepLogData, answers));
}

void ReSleepLog::setSaving(bool saving)
{
    // One save at a time: a second click while the first is out would send the answers twice.
    m_saving = saving;
    ui->BtnSave->setEnabled(!saving);
    ui->BtnTitleSave->setEnabled(!saving);
}

void ReSleepLog::slot_closeBtnClicked()
{
    close();
}

// Success emits the signal and frees the form. m_saved is set first so closeEvent does not
// schedule a second deleteLater.
void ReSleepLog::slot_updateSleepLogFinish(bool bIsSucess)
{
    setSaving(false);
    if (bIsSucess) {
        qDebug() << "slot_updateSleepLogFinish, success";
        m_saved = true;
        emit signal_updataSleepLogSucess();
        close();
        deleteLater();
        return;
    }
    qDebug() << "slot_updateSleepLogFinish, failure";
    // Closed while the save was out: the answers are not lost, the form comes back with them.
    if (isHidden())
        show();
    MyMessageBox::inform(this, QObject::tr("sleepLog"), QObject::tr("saveUnSucess"), MyMessageBox::Warning);
}

// The base handler accepts the event. While a save is out the hidden form stays alive for its
// answer, and once saved, slot_updateSleepLogFinish frees it instead.
void ReSleepLog::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A pending save still has to reach the opener; the form is freed once it is answered.
    if (event->isAccepted() && !m_saving && !m_saved)
        deleteLater();
}

void ReSleepLog::mousePressEvent(QMouseEvent *event)
{
    // press records the offset in m_dragOffset, which move then uses to place the frameless window
    // under the pointer.
    FramelessDrag::press(this, event, m_dragOffset);
    QWidget::mousePressEvent(event);
}

void ReSleepLog::mouseMoveEvent(QMouseEvent *event)
{
    FramelessDrag::move(this, event, m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void ReSleepLog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // On restore the form is repainted; on a language change its texts are set again.
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState)
        update();
    else if (event->type() == QEvent::LanguageChange)
        initText();
}
