/*
 * Builds and drives the report-quota dialog. The Ui class lays out a title bar, a header row, five
 * report rows of fixed-width label cells and a hidden failure line. setAccountInfo and showFailure
 * both start with resetTexts, so every count goes back to "--" before new values or the failure
 * message are written. Each then sets the height and brings the window to the front. A reply entry
 * reaches its row by looking up its report code in reportCodes(), so that list's order must match
 * the order in which setupUi builds the rows. Closing only hides the dialog, so one instance is
 * reused for every reply.
 */
#include "Shell/AccountInfoWidget.h"

#include "CommonFun/ScreenScaling.h"
#include "Shell/PopupForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

// One line of the table: a title cell, then total, gap, used, gap, remaining.
struct QuotaRow
{
    // The row widget is the Qt parent of every cell label. The two gap cells are not kept, so
    // their text stays empty as built.
    QWidget *row = nullptr;
    QLabel *title = nullptr;
    QLabel *total = nullptr;
    QLabel *used = nullptr;
    QLabel *remaining = nullptr;
};

class AccountInfoWidget
{
public:
    QVBoxLayout *verticalLayout_3;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout_2;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout_4;
    QLabel *titleLab;
    QPushButton *closeBtn;
    QWidget *contentWidget;
    QVBoxLayout *verticalLayout;
    QuotaRow header;
    // Rows in the order of AccountInfoWidget::reportCodes().
    QuotaRow rows[5];
    QLabel *lblFailure;

    // Creates a label parented to the row and fixes its width so columns line up across all rows.
    // Count cells are centred; title and gap cells stay left-aligned.
    static QLabel *cell(QWidget *row, QHBoxLayout *layout, const QString &name, int width, bool centred)
    {
        auto *label = new QLabel(row);
        label->setObjectName(name);
        label->setFixedWidth(width);
        if (centred)
            label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    }

    // cells must hold at least six object names in the order title, total, gap, used, gap,
    // remaining, because at() on a shorter list fails. The cell widths 160+70+40+70+40+70 add up
    // to 450 pixels, plus 10-pixel side margins, with zero spacing so every row, header included,
    // has identical columns.
    static QuotaRow makeRow(QWidget *parent, const QString &rowName, const QStringList &cells, int maxHeight)
    {
        QuotaRow r;
        r.row = new QWidget(parent);
        r.row->setObjectName(rowName);
        r.row->setMaximumHeight(maxHeight);
        auto *layout = new QHBoxLayout(r.row);
        layout->setObjectName(QStringLiteral("horizontalLayout_") + rowName);
        layout->setSpacing(0);
        layout->setContentsMargins(10, 0, 10, 0);
        r.title = cell(r.row, layout, cells.at(0), 160, false);
        r.total = cell(r.row, layout, cells.at(1), 70, true);
        cell(r.row, layout, cells.at(2), 40, false);
        r.used = cell(r.row, layout, cells.at(3), 70, true);
        cell(r.row, layout, cells.at(4), 40, false);
        r.remaining = cell(r.row, layout, cells.at(5), 70, true);
        return r;
    }

    void setupUi(QDialog *dialog)
    {
        // A name the caller already set is kept; the default is applied only when the name is
        // empty.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("AccountInfoWidget"));
        // The unscaled heights 280 and 310 are the same values that setAccountInfo and showFailure
        // pass through scaleValue when they toggle the failure line.
        dialog->resize(517, 280);
        dialog->setMinimumSize(500, 280);
        // Taller while it says that the quotas could not be fetched.
        dialog->setMaximumSize(517, 310);
        const PopupForm::Frame frame =
            PopupForm::frame(dialog, QStringLiteral("verticalLayout_3"), QStringLiteral("verticalLayout_2"));
        verticalLayout_3 = frame.outer;
        backWidget = frame.back;
        verticalLayout_2 = frame.inner;
        verticalLayout_2->setSpacing(20);
        verticalLayout_2->setContentsMargins(1, 1, 1, 20);

        horizontalLayout_4 = PopupForm::titleBar(backWidget, QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setSpacing(0);
        // titleWidget is the widget that the returned layout is installed on; it goes into the
        // inner layout above the content.
        titleWidget = horizontalLayout_4->parentWidget();
        titleLab = new QLabel(titleWidget);
        titleLab->setObjectName(QStringLiteral("titleLab"));
        horizontalLayout_4->addWidget(titleLab);
        // The expanding spacer pushes the close button to the right end of the title bar.
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        closeBtn = PopupForm::addTitleButton(horizontalLayout_4, QStringLiteral("closeBtn"));
        closeBtn->setCursor(Qt::PointingHandCursor);
        verticalLayout_2->addWidget(titleWidget);

        contentWidget = new QWidget(backWidget);
        contentWidget->setObjectName(QStringLiteral("contentWidget"));
        verticalLayout = new QVBoxLayout(contentWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // The header is built with makeRow like the data rows, so its "total/used/remaining"
        // headings sit over the count columns. Its title cell is never given text.
        header = makeRow(contentWidget, QStringLiteral("itemTitleWidget"),
                         {QStringLiteral("label"), QStringLiteral("lblTotalCnt"), QStringLiteral("label_4"),
                          QStringLiteral("lblUsedCnt"), QStringLiteral("label_6"), QStringLiteral("lblSurplusCnt")},
                         30);
        verticalLayout->addWidget(header.row);
        // The four arrays are read in step: entry i of each names the widgets of rows[i], which
        // must be the report whose code is reportCodes()[i].
        const char *rowNames[5] = {"sleepReportWidget", "breStopReportWidget", "subHealthReportWidget",
                                   "HRVReportWidget", "yinYangReportWidget"};
        const char *prefixes[5] = {"Sleep", "BreStop", "SubHealth", "HRV", "YinYang"};
        const char *titles[5] = {"lblSleepReport", "lblBreStopReport", "lblSubHealthReport", "lblHRVReport",
                                 "lblYinYangReport"};
        const char *gaps[5][2] = {{"label_11", "label_13"}, {"label_18", "label_20"}, {"label_25", "label_27"},
                                  {"label_26", "label_28"}, {"label_29", "label_30"}};
        for (int i = 0; i < 5; ++i) {
            // For i = 0 the prefix "Sleep" yields the cells lblSleepTotalCnt, lblSleepUsedCnt and
            // lblSleepSurplusCnt.
            const QString p = QString::fromLatin1(prefixes[i]);
            rows[i] = makeRow(contentWidget, QString::fromLatin1(rowNames[i]),
                              {QString::fromLatin1(titles[i]), QStringLiteral("lbl") + p + QStringLiteral("TotalCnt"),
                               QString::fromLatin1(gaps[i][0]), QStringLiteral("lbl") + p + QStringLiteral("UsedCnt"),
                               QString::fromLatin1(gaps[i][1]),
                               QStringLiteral("lbl") + p + QStringLiteral("SurplusCnt")},
                              30);
            verticalLayout->addWidget(rows[i].row);
        }
        // Built hidden. failureText reports it as empty while hidden, whatever text it holds.
        lblFailure = new QLabel(contentWidget);
        lblFailure->setObjectName(QStringLiteral("lblFailure"));
        lblFailure->setAlignment(Qt::AlignCenter);
        lblFailure->setWordWrap(true);
        lblFailure->hide();
        verticalLayout->addWidget(lblFailure);
        verticalLayout_2->addWidget(contentWidget);
    }
};

} // namespace Ui

namespace {

// Placeholder for every count cell until a reply fills it, and for any report kind a reply leaves
// out.
const QString kNoValue = QStringLiteral("--");

} // namespace

// Index i is rows[i]. setAccountInfo maps codes with indexOf, so the list must have exactly five
// distinct codes to keep indexes within rows[5].
QStringList AccountInfoWidget::reportCodes()
{
    return {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("2001"),
            QStringLiteral("2002")};
}

AccountInfoWidget::AccountInfoWidget(QWidget *parent)
    : FramelessDialog(parent)
    , ui(new Ui::AccountInfoWidget)
{
    // setupUi must run before resetTexts and the styling below, because those write to the labels
    // it creates.
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // A close through the window system only hides the page, like its close button, so the pop-up
    // that keeps it never holds a destroyed page.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resetTexts();

    // An ID selector matches only the named widget, so this border and background do not spread to
    // the children.
    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color:#fafafa; border:1px solid #999999;}"));
    PopupForm::setButtonImage(ui->closeBtn, QStringLiteral("close"));
    ui->titleWidget->setStyleSheet(QStringLiteral(
        "QWidget#titleWidget{background-color:#6DBCEE; font: 14px 'Microsoft YaHei'; color: #333333;}"));
    ui->header.row->setStyleSheet(QStringLiteral(
        "QWidget#itemTitleWidget{background-color:#DDEFFB;font: 14px 'Microsoft YaHei'; color: #333333;}"));
    // The unqualified QWidget selector matches the row and every label inside it, so each cell
    // takes the bottom border as well; the QLabel rule sets the cell font.
    for (const Ui::QuotaRow &row : ui->rows)
        row.row->setStyleSheet(
            QStringLiteral("QWidget{border-width: 0px 0px 1px 0px; border-style: solid; border-color: #B6DDF6;}"
                           "QLabel{font:12px 'Microsoft YaHei'; color:#333333;}"));
    ui->titleLab->setStyleSheet(QStringLiteral("QLabel#titleLab{font: 14px 'Microsoft Yahei';color: #ffffff;}"));
    ui->lblFailure->setStyleSheet(QStringLiteral("QLabel#lblFailure{font: 12px 'Microsoft Yahei';color: #FF0000;}"));
    ui->header.total->setStyleSheet(
        QStringLiteral("QLabel#lblTotalCnt{font: 12px 'Microsoft Yahei';color: #333333;}"));
    ui->header.used->setStyleSheet(
        QStringLiteral("QLabel#lblUsedCnt{font: 12px 'Microsoft Yahei';color: #333333;}"));
    ui->header.remaining->setStyleSheet(
        QStringLiteral("QLabel#lblSurplusCnt{font: 12px 'Microsoft Yahei';color: #333333;}"));

    // A click only hides the dialog, so the instance and its labels stay alive for the next reply.
    connect(ui->closeBtn, SIGNAL(clicked()), this, SLOT(slot_onCloseBtnClicked()));
    scaleWidget(this);
}

AccountInfoWidget::~AccountInfoWidget()
{
    delete ui;
}

// Rewrites every translated text and puts "--" into all fifteen count cells (five rows by three).
// Both setAccountInfo and showFailure call it first, so counts from an earlier reply never survive
// a new showing.
void AccountInfoWidget::resetTexts()
{
    setWindowTitle(QObject::tr("accountInfo"));
    ui->closeBtn->setToolTip(QObject::tr("close"));
    ui->titleLab->setText(QObject::tr("accountInfo"));
    ui->header.total->setText(QObject::tr("totalNum"));
    ui->header.used->setText(QObject::tr("usedNum"));
    ui->header.remaining->setText(QObject::tr("remainedNum"));
    ui->rows[0].title->setText(QObject::tr("sleepReport"));
    ui->rows[1].title->setText(QObject::tr("breathStopReport"));
    ui->rows[2].title->setText(QObject::tr("subHealthReport"));
    ui->rows[3].title->setText(QObject::tr("HRVReport"));
    ui->rows[4].title->setText(QObject::tr("YinYangReport"));
    for (const Ui::QuotaRow &row : ui->rows) {
        row.total->setText(kNoValue);
        row.used->setText(kNoValue);
        row.remaining->setText(kNoValue);
    }
}

void AccountInfoWidget::setAccountInfo(QList<AccountInfoData> list)
{
    // Clearing and hiding the failure line and going back to the scaled 280 height undoes an
    // earlier showFailure.
    resetTexts();
    ui->lblFailure->clear();
    ui->lblFailure->hide();
    resize(width(), scaleValue(280));
    showInFront();
    const QStringList codes = reportCodes();
    // Entries with unknown codes are skipped, and a duplicate code overwrites the earlier entry's
    // counts. For example, code "2001" has index 3 and fills the HRV row. Kinds absent from the
    // list keep "--".
    for (const AccountInfoData &info : list) {
        const int index = codes.indexOf(info.getReportCode());
        if (index < 0)
            continue;
        ui->rows[index].total->setText(info.getRkNum());
        ui->rows[index].used->setText(info.getUseNum());
        ui->rows[index].remaining->setText(info.getRemaining());
    }
}

void AccountInfoWidget::showFailure()
{
    // Counts are reset to "--" so that stale values are not shown next to the failure message.
    resetTexts();
    ui->lblFailure->setText(tr("The account information could not be fetched. Check the connection and try again."));
    ui->lblFailure->show();
    // The extra height makes room for the word-wrapped message; the maximum height set in setupUi
    // allows up to 310.
    resize(width(), scaleValue(310));
    showInFront();
}

// Returns empty while the label is hidden, even though clear() is only called in setAccountInfo.
QString AccountInfoWidget::failureText() const
{
    return ui->lblFailure->isHidden() ? QString() : ui->lblFailure->text();
}

void AccountInfoWidget::showInFront()
{
    // Shown again after the main window came to the front (a new sign-in, a second start), the
    // page must not stay behind it.
    show();
    // show() alone leaves an already visible window where it is in the stacking order. raise()
    // puts it on top and activateWindow() gives it focus.
    raise();
    activateWindow();
}

void AccountInfoWidget::slot_onCloseBtnClicked()
{
    // Hides instead of closing. The instance is kept and shown again by the next setAccountInfo or
    // showFailure.
    hide();
}
