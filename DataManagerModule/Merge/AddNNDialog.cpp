/*
 * Builds in code a dialog for entering one recording by hand: a bordered back panel holding a
 * coloured title bar, five rows of two labelled single-line text fields, and a centred add button.
 * Pressing add gathers the ten field texts into LocalNNRecord::Fields. LocalNNRecord::build then
 * checks them and fills an EcgData using the current time. On a failed check it warns with the
 * check's message and leaves the dialog open; otherwise it emits the record and closes.
 */
#include "DataManagerModule/Merge/AddNNDialog.h"

#include "CommonFun/ScreenScaling.h"
#include "DataManagerModule/Merge/LocalNNRecord.h"
#include "Shell/MyMessageBox.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Creates a label-and-field cell as a child of row and writes the new widgets through the
// out-pointers; this is how setupUi's member fields get set. The field takes plain text only, with
// no wrapping and no scroll bars, so it behaves as a one-line box. The trailing stretch keeps
// label and field at the left.
QWidget *cell(QWidget *row, const QString &name, QLabel **label, const QString &labelName, QTextEdit **field,
              const QString &fieldName, const QString &text)
{
    auto *w = new QWidget(row);
    w->setObjectName(name);
    auto *layout = new QHBoxLayout(w);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(text, w);
    (*label)->setObjectName(labelName);
    (*label)->setFixedWidth(100);
    *field = new QTextEdit(w);
    (*field)->setObjectName(fieldName);
    (*field)->setAcceptRichText(false);
    (*field)->setLineWrapMode(QTextEdit::NoWrap);
    (*field)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (*field)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(*label);
    layout->addWidget(*field);
    layout->addStretch();
    return w;
}

} // namespace

void AddNNDialogForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("AddNNDialog"));
    dialog->setWindowTitle(AddNNDialog::tr("Dialog"));
    dialog->resize(687, 329);
    // The selectors match object names set below (titleWidget, backWidget, add), so renaming one
    // of those objects drops its style.
    dialog->setStyleSheet(QStringLiteral(
        "QWidget#titleWidget{background-color:#6dbcee;}"
        "QWidget#backWidget{background-color:#fafafa; border:1px solid #999999;}"
        "QLabel{font:12px 'Microsoft YaHei'; color:#333333;}"
        "QTextEdit{font:12px 'Microsoft YaHei'; border:1px solid #aaaaaa; background-color:#ffffff; color:#666666;}"
        "QPushButton#add{background-color:#009edf; border-radius:2px; color:#ffffff; font:14px 'Microsoft YaHei';}"
        "QPushButton#add:hover{background-color:rgb(44, 137, 255);}"
        "QPushButton#add:pressed{background-color:rgb(14, 135, 228); padding-top:3px;}"));
    auto *outer = new QVBoxLayout(dialog);
    outer->setObjectName(QStringLiteral("outerLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);
    backWidget = new QWidget(dialog);
    backWidget->setObjectName(QStringLiteral("backWidget"));
    // Without WA_StyledBackground a plain QWidget does not paint the style sheet's background and
    // border.
    backWidget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(backWidget);
    auto *back = new QVBoxLayout(backWidget);
    back->setObjectName(QStringLiteral("backLayout"));
    back->setSpacing(0);
    back->setContentsMargins(1, 1, 1, 1);

    titleWidget = new QWidget(backWidget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setAttribute(Qt::WA_StyledBackground);
    titleWidget->setFixedHeight(35);
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setObjectName(QStringLiteral("titleLayout"));
    lblTitle = new QLabel(titleWidget);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    titleRow->addWidget(lblTitle);
    back->addWidget(titleWidget);

    contentWidget = new QWidget(backWidget);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    auto *content = new QVBoxLayout(contentWidget);
    content->setObjectName(QStringLiteral("contentLayout"));
    content->setSpacing(10);
    content->setContentsMargins(10, 15, 10, 15);
    // Each Row describes one line of the form. It holds the object names of the row, both cells,
    // their labels and fields, the untranslated label texts, and where to store the created label
    // and field.
    struct Row
    {
        const char *row, *leftCell, *leftLabel, *leftField, *leftText;
        QLabel **leftLbl;
        QTextEdit **left;
        const char *rightCell, *rightLabel, *rightField, *rightText;
        QLabel **rightLbl;
        QTextEdit **right;
    };
    // The labels are owned by their cells through Qt parenting; the array only gives cell a place
    // to write them.
    QLabel *labels[10] = {};
    // QT_TRANSLATE_NOOP only marks the texts for extraction under the AddNNDialog context. The
    // AddNNDialog::tr calls in the loop translate them at run time.
    const Row rows[] = {
        {"widget_4", "widget_2", "lblDeviceNo", "deviceNo", QT_TRANSLATE_NOOP("AddNNDialog", "设 备 编 号"), &labels[0],
         &deviceNo, "widget_3", "lblZipPath", "zipPath", QT_TRANSLATE_NOOP("AddNNDialog", "ZIP路径"), &labels[1], &zipPath},
        {"widget_7", "widget_5", "lblFetchDate", "fetchDate", QT_TRANSLATE_NOOP("AddNNDialog", "提 取 时 间"), &labels[2],
         &fetchDate, "widget_6", "lblFrequency", "frequency", QT_TRANSLATE_NOOP("AddNNDialog", "频   率"), &labels[3],
         &frequency},
        {"widget_10", "widget_8", "lblCollectSDate", "collectSDate", QT_TRANSLATE_NOOP("AddNNDialog", "采集开始时间"),
         &labels[4], &collectSDate, "widget_9", "lblPatientName", "patientName",
         QT_TRANSLATE_NOOP("AddNNDialog", "患者姓名"), &labels[5], &patientName},
        {"widget_13", "widget_11", "lblCollectEDate", "collectEDate", QT_TRANSLATE_NOOP("AddNNDialog", "采集结束时间"),
         &labels[6], &collectEDate, "widget_12", "lblPatientId", "patientId",
         QT_TRANSLATE_NOOP("AddNNDialog", "患 者 ID"), &labels[7], &patientId},
        {"widget_16", "widget_14", "lblAnalysisSDate", "analysisSDate", QT_TRANSLATE_NOOP("AddNNDialog", "分析开始时间"),
         &labels[8], &analysisSDate, "widget_15", "lblAnalysisEDate", "analysisEDate",
         QT_TRANSLATE_NOOP("AddNNDialog", "分析结束时间"), &labels[9], &analysisEDate},
    };
    // Each row is 30 high and holds the left cell, the right cell and a stretch; rows are stacked
    // in table order.
    for (const Row &r : rows) {
        auto *row = new QWidget(contentWidget);
        row->setObjectName(QLatin1String(r.row));
        row->setFixedHeight(30);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(10);
        rowLayout->setContentsMargins(5, 0, 5, 0);
        rowLayout->addWidget(cell(row, QLatin1String(r.leftCell), r.leftLbl, QLatin1String(r.leftLabel), r.left,
                                  QLatin1String(r.leftField), AddNNDialog::tr(r.leftText)));
        rowLayout->addWidget(cell(row, QLatin1String(r.rightCell), r.rightLbl, QLatin1String(r.rightLabel), r.right,
                                  QLatin1String(r.rightField), AddNNDialog::tr(r.rightText)));
        rowLayout->addStretch();
        content->addWidget(row);
    }
    back->addWidget(contentWidget);

    auto *buttonRow = new QWidget(backWidget);
    buttonRow->setObjectName(QStringLiteral("widget"));
    buttonRow->setFixedHeight(60);
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    add = new QPushButton(AddNNDialog::tr("添加"), buttonRow);
    add->setObjectName(QStringLiteral("add"));
    add->setFixedSize(120, 35);
    add->setCursor(Qt::PointingHandCursor);
    buttonLayout->addStretch();
    buttonLayout->addWidget(add);
    buttonLayout->addStretch();
    back->addWidget(buttonRow);
}

AddNNDialog::AddNNDialog(QWidget *parent)
    : QDialog(parent), ui(new AddNNDialogForm)
{
    // setupUi must run before the connect, because it creates ui->add. scaleWidget comes last so
    // that it sees the finished widget tree.
    ui->setupUi(this);
    connect(ui->add, &QPushButton::clicked, this, &AddNNDialog::slot_buttonClicked);
    scaleWidget(this);
}

AddNNDialog::~AddNNDialog()
{
    // The form object is owned here; the widgets it points to are children of the dialog and are
    // deleted with it.
    delete ui;
}

void AddNNDialog::slot_buttonClicked()
{
    LocalNNRecord::Fields f;
    f.deviceNo = ui->deviceNo->toPlainText();
    f.nnPath = ui->zipPath->toPlainText();
    f.fetchDate = ui->fetchDate->toPlainText();
    f.frequency = ui->frequency->toPlainText();
    f.collectSDate = ui->collectSDate->toPlainText();
    f.patientName = ui->patientName->toPlainText();
    f.collectEDate = ui->collectEDate->toPlainText();
    f.patientId = ui->patientId->toPlainText();
    f.analysisSDate = ui->analysisSDate->toPlainText();
    f.analysisEDate = ui->analysisEDate->toPlainText();
    EcgData record;
    // The current time in milliseconds is passed in, so build itself reads no clock. Anything but
    // Ok is a check code whose text message() supplies.
    const LocalNNRecord::Check check = LocalNNRecord::build(f, QDateTime::currentMSecsSinceEpoch(), &record);
    if (check != LocalNNRecord::Ok) {
        // The dialog stays open with the user's input intact so it can be corrected.
        MyMessageBox::inform(this, QObject::tr("notice"), LocalNNRecord::message(check), MyMessageBox::Warning);
        return;
    }
    // The signal is emitted before close(), so receivers get the record while the dialog still
    // exists.
    emit signal_addLocalNNToListView(record);
    close();
}
