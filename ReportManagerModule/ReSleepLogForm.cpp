/*
 * Builds the whole widget tree of the sleep-log questionnaire window in code, with no designer
 * file. setupUi fills the given form with a bordered panel holding a 45-pixel title bar (title,
 * Save, Close) and a scroll area. The scroll area holds the visit-date row, the patient grid, four
 * question groups, the advice editor and a lower Save button. The helpers in the anonymous
 * namespace name, size and parent each widget, and store it in a form member. Every check box and
 * radio button is also appended to m_options in creation order, 39 in all, from the disease boxes
 * down to the awake boxes.
 */
#include "ReportManagerModule/ReSleepLogForm.h"

#include "Shell/DateCalendar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Creates a named label; a width or height of 0 or less leaves that side free, so
// label(titleWidget, "lblTitle", 0, 30) fixes only the height at 30 and lets the layout choose the
// width.
QLabel *label(QWidget *parent, const char *name, int width, int height)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    if (width > 0)
        l->setFixedWidth(width);
    if (height > 0)
        l->setFixedHeight(height);
    return l;
}

// A value label: texts from the service are shown as they are, never as markup.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    // Every value cell is fixed at 100 x 18, so the grid columns line up whatever the service
    // sends. Without word wrap, a longer text is cut at the label's edge instead of widening the
    // column.
    QLabel *l = label(parent, name, 100, 18);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Creates one answer button, adds it to the question's row and appends it to `all`, so the caller
// gets every answer in creation order. Button must derive from QAbstractButton to fit that list.
template <class Button>
Button *option(QWidget *parent, QHBoxLayout *row, const char *name, QList<QAbstractButton *> &all)
{
    auto *b = new Button(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedHeight(18);
    row->addWidget(b);
    all.append(b);
    return b;
}

// Fixed group height: the rows inside are 18 pixels high with no spacing, so the height alone sets
// the gap around them.
QGroupBox *group(QWidget *parent, const char *name, int height)
{
    auto *g = new QGroupBox(parent);
    g->setObjectName(QLatin1String(name));
    g->setFixedHeight(height);
    return g;
}

// Stacks a group's rows with no gap between them, indented 15 pixels from the group's left edge.
QVBoxLayout *groupColumn(QGroupBox *g, const char *name)
{
    auto *column = new QVBoxLayout(g);
    column->setObjectName(QLatin1String(name));
    column->setContentsMargins(15, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// One question: a container named `name` in `column` holding the 160 x 18 question label and a row
// for its options.
QHBoxLayout *questionRow(QWidget *parent, QVBoxLayout *column, const char *name, QLabel *&caption,
                         const char *captionName, QWidget *&container)
{
    // The container is handed back through `container` so that the caller parents the answer
    // buttons to it. The caption is stored straight into the form member passed by reference. The
    // row layout is named after the container, e.g. "widgetLongTerm_layout".
    container = new QWidget(parent);
    container->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(container);
    row->setObjectName(QLatin1String(name) + QStringLiteral("_layout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    caption = label(container, captionName, 160, 18);
    row->addWidget(caption);
    column->addWidget(container);
    return row;
}

// The expanding spacer takes the free width, so the answers stay packed to the left after the
// caption.
void endRow(QHBoxLayout *row)
{
    row->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

} // namespace

// Lays out the form once; calling it again on the same form would add a second layout tree. An
// object name already given by the caller is kept.
void ReSleepLogForm::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ReSleepLog"));
    form->resize(877, 859);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setObjectName(QStringLiteral("verticalLayout"));
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    // The panel carries the window's look; WA_StyledBackground lets a plain QWidget paint a
    // style-sheet background. Its minimum of 877 x 859 and maximum height of 859 fix the height at
    // 859.
    logWidget = new QWidget(form);
    logWidget->setObjectName(QStringLiteral("logWidget"));
    logWidget->setAttribute(Qt::WA_StyledBackground, true);
    logWidget->setMinimumSize(877, 859);
    logWidget->setMaximumHeight(859);
    formLayout->addWidget(logWidget);
    auto *logLayout = new QVBoxLayout(logWidget);
    logLayout->setObjectName(QStringLiteral("verticalLayout_log"));
    // The 1-pixel margins leave a one-pixel strip of the panel visible around the title bar and
    // scroll area.
    logLayout->setContentsMargins(1, 1, 1, 1);
    logLayout->setSpacing(0);

    // Title bar.
    titleWidget = new QWidget(logWidget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setAttribute(Qt::WA_StyledBackground, true);
    titleWidget->setFixedHeight(45);
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_title"));
    titleRow->setContentsMargins(20, 0, 15, 0);
    titleRow->setSpacing(10);
    // The title takes its width from its text; only the height is fixed.
    lblTitle = label(titleWidget, "lblTitle", 0, 30);
    titleRow->addWidget(lblTitle);
    // The expanding spacer pushes the title Save button and the 14 x 14 close button to the right
    // end of the bar.
    titleRow->addItem(new QSpacerItem(560, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    BtnTitleSave = new QPushButton(titleWidget);
    BtnTitleSave->setObjectName(QStringLiteral("BtnTitleSave"));
    BtnTitleSave->setFlat(true);
    BtnTitleSave->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(BtnTitleSave);
    BtnClose = new QPushButton(titleWidget);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setFixedSize(14, 14);
    BtnClose->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps the close button out of the tab order, so keyboard focus never lands on it.
    BtnClose->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(BtnClose);
    logLayout->addWidget(titleWidget);

    // Scrolling content.
    scrollArea = new QScrollArea(logWidget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // 875 is the panel's 877-pixel width minus its two 1-pixel margins, so the scroll area fills
    // the panel exactly.
    scrollArea->setFixedWidth(875);
    // The contents follow the scroll area's width and no horizontal bar appears, so only vertical
    // scrolling is possible.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget below reparents it into the scroll area, which then owns
    // it.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentColumn = new QVBoxLayout(scrollAreaWidgetContents);
    contentColumn->setObjectName(QStringLiteral("verticalLayout_content"));
    // The 20-pixel bottom margin keeps the lower Save button off the scroll area's bottom edge;
    // rows and the button are 10 pixels apart.
    contentColumn->setContentsMargins(0, 0, 0, 20);
    contentColumn->setSpacing(10);

    widget_3 = new QWidget(scrollAreaWidgetContents);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    auto *mainColumn = new QVBoxLayout(widget_3);
    mainColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    mainColumn->setContentsMargins(15, 10, 15, 0);
    mainColumn->setSpacing(0);

    // Visit date.
    widget_5 = new QWidget(widget_3);
    widget_5->setObjectName(QStringLiteral("widget_5"));
    widget_5->setFixedHeight(30);
    auto *visitRow = new QHBoxLayout(widget_5);
    visitRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    visitRow->setContentsMargins(20, 0, 0, 0);
    visitRow->setSpacing(10);
    lblDate = label(widget_5, "lblDate", 0, 24);
    visitRow->addWidget(lblDate);
    // The calendar sits beside the caption at a fixed 200 x 25, followed by the visit-date label.
    dateWidget = new DateCalendar(widget_5);
    dateWidget->setObjectName(QStringLiteral("dateWidget"));
    dateWidget->setFixedSize(200, 25);
    visitRow->addWidget(dateWidget);
    // The visit-date label shows plain text as well, so a date string from the service is never
    // read as markup.
    visitDate = label(widget_5, "visitDate", 0, 24);
    visitDate->setTextFormat(Qt::PlainText);
    visitRow->addWidget(visitDate);
    endRow(visitRow);
    mainColumn->addWidget(widget_5);

    // Basic data of the patient.
    groupPatientInfo = group(widget_3, "groupPatientInfo", 70);
    auto *infoGrid = new QGridLayout(groupPatientInfo);
    infoGrid->setObjectName(QStringLiteral("gridLayout_info"));
    infoGrid->setContentsMargins(15, 0, 0, 0);
    infoGrid->setHorizontalSpacing(0);
    infoGrid->setVerticalSpacing(0);
    lblName = label(groupPatientInfo, "lblName", 85, 18);
    userName = valueLabel(groupPatientInfo, "userName");
    lblSex = label(groupPatientInfo, "lblSex", 85, 18);
    userSex = valueLabel(groupPatientInfo, "userSex");
    lblBirthday = label(groupPatientInfo, "lblBirthday", 85, 18);
    userBirthday = valueLabel(groupPatientInfo, "userBirthday");
    lblProfessional = label(groupPatientInfo, "lblProfessional", 80, 18);
    userProfessional = valueLabel(groupPatientInfo, "userProfessional");
    lblEdu = label(groupPatientInfo, "lblEdu", 85, 18);
    userEdu = valueLabel(groupPatientInfo, "userEdu");
    lblHeight = label(groupPatientInfo, "lblHeight", 85, 18);
    userHeight = valueLabel(groupPatientInfo, "userHeight");
    lblWeight = label(groupPatientInfo, "lblWeight", 85, 18);
    userWeight = valueLabel(groupPatientInfo, "userWeight");
    // The first grid row fills columns 0 to 7 with four caption/value pairs; the second fills
    // columns 0 to 5 with three pairs.
    const QList<QLabel *> rowOne = {lblName, userName, lblSex, userSex, lblBirthday, userBirthday, lblProfessional,
                                    userProfessional};
    const QList<QLabel *> rowTwo = {lblEdu, userEdu, lblHeight, userHeight, lblWeight, userWeight};
    for (int i = 0; i < rowOne.size(); ++i)
        infoGrid->addWidget(rowOne.at(i), 0, i);
    for (int i = 0; i < rowTwo.size(); ++i)
        infoGrid->addWidget(rowTwo.at(i), 1, i);
    // The spacer at column 8 spans both rows and absorbs the extra width, so the pairs keep their
    // fixed widths at the left.
    infoGrid->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 8, 2, 1);
    mainColumn->addWidget(groupPatientInfo);

    // Disease history.
    groupDiseaseHis = group(widget_3, "groupDiseaseHis", 77);
    auto *diseaseColumn = groupColumn(groupDiseaseHis, "verticalLayout_disease");
    auto *diseaseBoxes = new QWidget(groupDiseaseHis);
    diseaseBoxes->setObjectName(QStringLiteral("widgetDiseaseType"));
    auto *diseaseRow = new QHBoxLayout(diseaseBoxes);
    diseaseRow->setObjectName(QStringLiteral("horizontalLayout_diseaseType"));
    diseaseRow->setContentsMargins(0, 0, 0, 0);
    diseaseRow->setSpacing(20);
    // These are check boxes, so any number of diseases can be ticked together.
    checkBoxCardiovascular = option<QCheckBox>(diseaseBoxes, diseaseRow, "checkBoxCardiovascular", m_options);
    checkBoxHypertension = option<QCheckBox>(diseaseBoxes, diseaseRow, "checkBoxHypertension", m_options);
    checkBoxDiabetes = option<QCheckBox>(diseaseBoxes, diseaseRow, "checkBoxDiabetes", m_options);
    checkBoxDepression = option<QCheckBox>(diseaseBoxes, diseaseRow, "checkBoxDepression", m_options);
    endRow(diseaseRow);
    diseaseColumn->addWidget(diseaseBoxes);
    // Filled in by questionRow with the "widgetOthers" container, which parents the line edit
    // below.
    QWidget *othersBox = nullptr;
    QHBoxLayout *othersRow = questionRow(groupDiseaseHis, diseaseColumn, "widgetOthers", lblOthers, "lblOthers", othersBox);
    // Narrows the shared 160-pixel caption width to 60 for this row only, which leaves more room
    // for the edit.
    lblOthers->setFixedWidth(60);
    othersDisease = new QLineEdit(othersBox);
    othersDisease->setObjectName(QStringLiteral("othersDisease"));
    othersDisease->setFixedHeight(20);
    othersRow->addWidget(othersDisease);
    // The line edit stretches over the row; the 40-pixel spacing keeps it off the group's right
    // edge.
    othersRow->addSpacing(40);
    mainColumn->addWidget(groupDiseaseHis);

    // Drug history.
    groupDrugHis = group(widget_3, "groupDrugHis", 105);
    auto *drugColumn = groupColumn(groupDrugHis, "verticalLayout_drug");
    // box and row are reused for every question: each questionRow call replaces both with the new
    // question's container and row.
    QWidget *box = nullptr;
    QHBoxLayout *row = questionRow(groupDrugHis, drugColumn, "widgetLongTerm", lblLongTerm, "lblLongTerm", box);
    // Radio buttons are exclusive among siblings of one parent. Since each question has its own
    // container, picking an answer here clears only the other answers to this question.
    radioBtn6Month = option<QRadioButton>(box, row, "radioBtn6Month", m_options);
    radioBtn1Year = option<QRadioButton>(box, row, "radioBtn1Year", m_options);
    radioBtn3Years = option<QRadioButton>(box, row, "radioBtn3Years", m_options);
    radioBtn5Years = option<QRadioButton>(box, row, "radioBtn5Years", m_options);
    endRow(row);
    row = questionRow(groupDrugHis, drugColumn, "widgetDrugType", lblDrugType, "lblDrugType", box);
    // Check boxes again, so several drug types can be ticked for the same patient.
    checkBoxCardiovascularM = option<QCheckBox>(box, row, "checkBoxCardiovascularM", m_options);
    checkBoxDiabetesM = option<QCheckBox>(box, row, "checkBoxDiabetesM", m_options);
    checkBoxHypertensionM = option<QCheckBox>(box, row, "checkBoxHypertensionM", m_options);
    checkBoxDepressionM = option<QCheckBox>(box, row, "checkBoxDepressionM", m_options);
    endRow(row);
    row = questionRow(groupDrugHis, drugColumn, "widgetOthersM", lblOthersM, "lblOthersM", box);
    othersDrug = new QLineEdit(box);
    othersDrug->setObjectName(QStringLiteral("othersDrug"));
    othersDrug->setFixedHeight(20);
    row->addWidget(othersDrug);
    row->addSpacing(40);
    mainColumn->addWidget(groupDrugHis);

    // Questionnaire on the recorder.
    groupQuestion = group(widget_3, "groupQuestion", 105);
    auto *questionColumn = groupColumn(groupQuestion, "verticalLayout_question");
    // Each question row in the recorder group gets four exclusive radio answers.
    row = questionRow(groupQuestion, questionColumn, "widget_10", lblDeviceOperation, "lblDeviceOperation", box);
    radioBtnHard = option<QRadioButton>(box, row, "radioBtnHard", m_options);
    radioBtnOrdinary = option<QRadioButton>(box, row, "radioBtnOrdinary", m_options);
    radioBtnSimple = option<QRadioButton>(box, row, "radioBtnSimple", m_options);
    radioBtnVerySimple = option<QRadioButton>(box, row, "radioBtnVerySimple", m_options);
    endRow(row);
    row = questionRow(groupQuestion, questionColumn, "widget_11", lblStickFeel, "lblStickFeel", box);
    radioBtnVeryNComfortable = option<QRadioButton>(box, row, "radioBtnVeryNComfortable", m_options);
    radioBtnNComfortable = option<QRadioButton>(box, row, "radioBtnNComfortable", m_options);
    radioBtnOrdinartF = option<QRadioButton>(box, row, "radioBtnOrdinartF", m_options);
    radioBtnNEffect = option<QRadioButton>(box, row, "radioBtnNEffect", m_options);
    endRow(row);
    row = questionRow(groupQuestion, questionColumn, "widget_13", lblNightInterference, "lblNightInterference", box);
    radioBtnBig = option<QRadioButton>(box, row, "radioBtnBig", m_options);
    radioBtnMedium = option<QRadioButton>(box, row, "radioBtnMedium", m_options);
    radioBtnSmall = option<QRadioButton>(box, row, "radioBtnSmall", m_options);
    radioBtnNoFeel = option<QRadioButton>(box, row, "radioBtnNoFeel", m_options);
    endRow(row);
    mainColumn->addWidget(groupQuestion);

    // Questionnaire on the night.
    groupAwaken = group(widget_3, "groupAwaken", 140);
    auto *awakenColumn = groupColumn(groupAwaken, "verticalLayout_awaken");
    // The night group is 140 pixels high, more than the 105 of the other question groups, because
    // it holds four rows instead of three.
    row = questionRow(groupAwaken, awakenColumn, "widget_6", lblNigthSleep, "lblNigthSleep", box);
    radioBtnBad = option<QRadioButton>(box, row, "radioBtnBad", m_options);
    radioBtnOrdinaryS = option<QRadioButton>(box, row, "radioBtnOrdinaryS", m_options);
    radioBtnFine = option<QRadioButton>(box, row, "radioBtnFine", m_options);
    endRow(row);
    row = questionRow(groupAwaken, awakenColumn, "widget_7", lblSleepBegin, "lblSleepBegin", box);
    radioBtnHardB = option<QRadioButton>(box, row, "radioBtnHardB", m_options);
    radioBtnOrdinaryB = option<QRadioButton>(box, row, "radioBtnOrdinaryB", m_options);
    radioBtnFineB = option<QRadioButton>(box, row, "radioBtnFineB", m_options);
    endRow(row);
    row = questionRow(groupAwaken, awakenColumn, "widget_8", lblDream, "lblDream", box);
    // This question has five answers, the most of any row.
    radioBtnWholeNight = option<QRadioButton>(box, row, "radioBtnWholeNight", m_options);
    radioBtnBeginSleep = option<QRadioButton>(box, row, "radioBtnBeginSleep", m_options);
    radioBtnBeforAwaken = option<QRadioButton>(box, row, "radioBtnBeforAwaken", m_options);
    radioBtnExixt = option<QRadioButton>(box, row, "radioBtnExixt", m_options);
    radioBtnNo = option<QRadioButton>(box, row, "radioBtnNo", m_options);
    endRow(row);
    row = questionRow(groupAwaken, awakenColumn, "widget_9", lblAwaken, "lblAwaken", box);
    // The awake answers are check boxes, so several can be ticked together.
    checkBoxSleepy = option<QCheckBox>(box, row, "checkBoxSleepy", m_options);
    checkBoxDizzness = option<QCheckBox>(box, row, "checkBoxDizzness", m_options);
    checkBoxOrdinaryA = option<QCheckBox>(box, row, "checkBoxOrdinaryA", m_options);
    checkBoxSpirited = option<QCheckBox>(box, row, "checkBoxSpirited", m_options);
    endRow(row);
    mainColumn->addWidget(groupAwaken);

    // Advice.
    widget_4 = new QWidget(widget_3);
    widget_4->setObjectName(QStringLiteral("widget_4"));
    widget_4->setFixedHeight(70);
    auto *adviceRow = new QHBoxLayout(widget_4);
    adviceRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    adviceRow->setContentsMargins(15, 2, 0, 0);
    adviceRow->setSpacing(10);
    auto *adviceCaption = new QVBoxLayout();
    adviceCaption->setObjectName(QStringLiteral("verticalLayout_advice"));
    adviceCaption->setSpacing(0);
    lblAdvice = label(widget_4, "lblAdvice", 0, 18);
    adviceCaption->addWidget(lblAdvice);
    // The expanding spacer below the caption keeps it at the top while the text edit takes the
    // 70-pixel row height.
    adviceCaption->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    adviceRow->addLayout(adviceCaption);
    editAdvice = new QTextEdit(widget_4);
    editAdvice->setObjectName(QStringLiteral("editAdvice"));
    // With rich text refused, pasted formatting is dropped and the advice stays plain text.
    editAdvice->setAcceptRichText(false);
    adviceRow->addWidget(editAdvice);
    mainColumn->addWidget(widget_4);

    contentColumn->addWidget(widget_3);

    // Lower Save button.
    widget_2 = new QWidget(scrollAreaWidgetContents);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setMinimumHeight(30);
    widget_2->setMaximumHeight(35);
    auto *saveRow = new QHBoxLayout(widget_2);
    saveRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->addItem(new QSpacerItem(278, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    BtnSave = new QPushButton(widget_2);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setFixedSize(100, 30);
    BtnSave->setCursor(Qt::PointingHandCursor);
    saveRow->addWidget(BtnSave);
    saveRow->addItem(new QSpacerItem(278, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    contentColumn->addWidget(widget_2);

    // The contents are set only after all rows exist, and they go into the scroll area last so
    // that they sit below the title bar in the panel's column.
    scrollArea->setWidget(scrollAreaWidgetContents);
    logLayout->addWidget(scrollArea);
}
