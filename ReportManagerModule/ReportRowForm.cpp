/*
 * Builds the widget tree of one report-list row, either the title row or a data row, inside the
 * row widget passed to setupUi. The row gets an outer layout holding backWidget, and backWidget's
 * own layout holds the check box and eight fixed-width text cells that both kinds share. Four
 * columns then depend on the kind: caption labels for the title row, or the kind box, the download
 * controls and the five report buttons for a data row. Members that belong to the other kind stay
 * null, so callers must test the kind, or the pointer, before using them.
 */
#include "ReportManagerModule/ReportRowForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Adds a centred, fixed-width label to the row's layout. All width constants are passed in by
// setupUi, so a column's width is set only at its call.
QLabel *cell(QWidget *parent, QHBoxLayout *layout, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    // Server texts (names, accounts) are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// Adds a fixed-width container column and hands back its layout through `inner`. Each call
// overwrites `inner`, so the caller must fill one box completely before it creates the next.
QWidget *box(QWidget *parent, QHBoxLayout *layout, const char *name, int width, QHBoxLayout *&inner, int spacing)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedWidth(width);
    inner = new QHBoxLayout(w);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(spacing);
    layout->addWidget(w);
    return w;
}

// Adds a button that shows a pointing-hand cursor and does not take keyboard focus when clicked.
// Icon-only buttons become flat 16x16 squares; the other buttons keep the size their text and
// style give them.
QPushButton *smallButton(QWidget *parent, QHBoxLayout *layout, const char *name, bool iconOnly)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    if (iconOnly) {
        b->setFlat(true);
        b->setFixedSize(16, 16);
    }
    layout->addWidget(b);
    return b;
}

} // namespace

// The common columns are 20+105+80+4×120+60+90 = 835 wide. The title adds 135+70+180+6 = 391 and a
// data row adds 135+70+180 = 385, so with the 5-pixel left margin a title is 1231 wide and a data
// row 1225.
void ReportRowForm::setupUi(QWidget *row, Kind kind)
{
    outerLayout = new QHBoxLayout(row);
    outerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    backWidget = new QWidget(row);
    backWidget->setObjectName(QStringLiteral("backWidget"));
    backWidget->setAttribute(Qt::WA_StyledBackground);
    outerLayout->addWidget(backWidget);
    innerLayout = new QHBoxLayout(backWidget);
    innerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(5, 0, 0, 0);

    checkBox = new QCheckBox(backWidget);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setFixedWidth(20);
    innerLayout->addWidget(checkBox);
    userNameLab = cell(backWidget, innerLayout, "userNameLab", 105);
    uploadTimeLab = cell(backWidget, innerLayout, "uploadTimeLab", 80);
    collectSTimeLab = cell(backWidget, innerLayout, "collectSTimeLab", 120);
    collectETimeLab = cell(backWidget, innerLayout, "collectETimeLab", 120);
    analyzeSTimeLab = cell(backWidget, innerLayout, "analyzeSTimeLab", 120);
    analyzeETimeLab = cell(backWidget, innerLayout, "analyzeETimeLab", 120);
    durationLab = cell(backWidget, innerLayout, "durationLab", 60);
    reportStatusLab = cell(backWidget, innerLayout, "reportStatusLab", 90);

    // The title's four extra cells line up with the data row's kind box (135), its download column
    // (70) and its report buttons (180); lblMargin adds 6 more.
    if (kind == TitleRow) {
        reportType = cell(backWidget, innerLayout, "reportType", 135);
        operationLab = cell(backWidget, innerLayout, "operationLab", 70);
        alDownloadLab = cell(backWidget, innerLayout, "alDownloadLab", 180);
        lblMargin = cell(backWidget, innerLayout, "lblMargin", 6);
        // findChildren searches recursively, so this turns on word wrap for all twelve title
        // labels, not only the four added in this branch.
        for (QLabel *caption : backWidget->findChildren<QLabel *>())
            caption->setWordWrap(true);
    } else {
        // Filled by each box() call below and reused for the next column.
        QHBoxLayout *inner = nullptr;
        widget = box(backWidget, innerLayout, "widget", 135, inner, 0);
        inner->setContentsMargins(5, 0, 5, 0);
        comboBox = new QComboBox(widget);
        comboBox->setObjectName(QStringLiteral("comboBox"));
        comboBox->setFixedHeight(24);
        comboBox->setCursor(Qt::PointingHandCursor);
        inner->addWidget(comboBox);

        // The stretches before and after the busy label and the two icon buttons keep that group
        // centred in the 70-wide column, with 8 pixels between the items.
        widget_2 = box(backWidget, innerLayout, "widget_2", 70, inner, 8);
        inner->addStretch(1);
        downloadLab = new QLabel(widget_2);
        downloadLab->setObjectName(QStringLiteral("downloadLab"));
        downloadLab->setFixedSize(16, 16);
        inner->addWidget(downloadLab);
        downloadBtn = smallButton(widget_2, inner, "downloadBtn", true);
        sleepLogBtn = smallButton(widget_2, inner, "sleepLogBtn", true);
        inner->addStretch(1);

        widget_3 = box(backWidget, innerLayout, "widget_3", 180, inner, 5);
        // The five report kinds on two lines: their captions do not fit one line in every language.
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *first = new QHBoxLayout;
        auto *second = new QHBoxLayout;
        // Each line starts with a stretch here and gets another one after its buttons, so both
        // lines are centred: three buttons on the first line and two on the second.
        for (QHBoxLayout *line : {first, second}) {
            line->setSpacing(5);
            line->addStretch(1);
            lines->addLayout(line);
        }
        inner->addLayout(lines);
        sleepBtn = smallButton(widget_3, first, "sleepBtn", false);
        breathBtn = smallButton(widget_3, first, "breathBtn", false);
        subHealthBtn = smallButton(widget_3, first, "subHealthBtn", false);
        HRVBtn = smallButton(widget_3, second, "HRVBtn", false);
        yinYangBtn = smallButton(widget_3, second, "yinYangBtn", false);
        first->addStretch(1);
        second->addStretch(1);
    }
    // The trailing stretch takes whatever width the row has beyond its columns, so the columns
    // keep their fixed widths and stay aligned to the left.
    innerLayout->addStretch(1);
    retranslateUi(row);
}

void ReportRowForm::retranslateUi(QWidget *)
{
}
