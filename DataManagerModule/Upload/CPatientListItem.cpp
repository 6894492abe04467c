/*
 * Builds one row of the patient picker: a styled background widget holding nine fixed-width,
 * centred, plain-text labels between two stretches, one label per kColumns entry. A header row
 * fills the labels with translated titles and keeps an empty PatientInfo. A data row fills them
 * from its patient, and FittedText shortens any text that does not fit. The list sets the row's
 * "current" property on selection, which picks the highlighted or plain rules of kRowStyle.
 * fillTexts runs again on every language change, so the titles, the sex text and the default-group
 * name follow the language.
 */
#include "DataManagerModule/Upload/CPatientListItem.h"

#include "CommonFun/ScreenScaling.h"
#include "Shell/FittedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace {
// A label's object name and its fixed width in pixels, set before scaleWidget runs.
struct Column {
    const char *objectName;
    int width;
};
// The order here is the column order used by columnText. The titles and texts lists in fillTexts
// are indexed by the same position, so all three must stay aligned.
const Column kColumns[] = {{"userNameLab", 60}, {"sexLab", 50},         {"birthdayLab", 75},
                           {"heightLab", 70},   {"weightLab", 70},      {"nationalityLab", 60},
                           {"professionLab", 80}, {"groupLab", 90},     {"numberLab", 100}};

// The name the service gives every account's default group; the pages show it translated.
const char kServiceDefaultGroupName[] = "defaultGroup";

const char kHeaderStyle[] = "QWidget#backWidget{background-color:#68c6ed;}QLabel{font: 12px 'Microsoft Yahei';color: #ffffff;}";
// Keyed on the row's "current" property. "true" gives a light blue background, also on hover;
// "false" gives near-white with a pale yellow hover. Every state keeps a one-pixel bottom border.
const char kRowStyle[] =
    "QWidget[current=\"true\"] #backWidget{background-color:#d6f3ff;border-color: #d6d6d6;border-width: 0px 0px 1px 0px; "
    "border-style: solid;}QLabel{font: 12px 'Microsoft Yahei';color: #333333;} QWidget[current=\"true\"] "
    "#backWidget:hover{background-color:#d6f3ff;border-color: #d6d6d6;border-width: 0px 0px 1px 0px; border-style: "
    "solid;}QLabel{font: 12px 'Microsoft Yahei';color: #333333;}QWidget[current=\"false\"] "
    "#backWidget{background-color:#fafafa;border-width: 0px 0px 1px 0px; border-style: solid; border-color: "
    "#d6d6d6;}QLabel{font: 12px 'Microsoft Yahei';color: #333333;} QWidget[current=\"false\"] "
    "#backWidget:hover{background-color:#f5f2d7;border-width: 0px 0px 1px 0px;border-color: #d6d6d6;border-style: "
    "solid; }QLabel{font: 12px 'Microsoft Yahei';color: #333333;}";
} // namespace

CPatientListItem::CPatientListItem(bool isHeader, const PatientInfo &patient, QWidget *parent)
    : QWidget(parent), m_isHeader(isHeader), m_patient(isHeader ? PatientInfo() : patient)
{
    setObjectName(QStringLiteral("PatientListItem"));
    setMinimumWidth(530);
    setMaximumWidth(933);
    setMouseTracking(true);
    // Rows start unselected; the selector in kRowStyle depends on this value being exactly "true"
    // or "false".
    setProperty("current", "false");
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    backWidget = new QWidget(this);
    backWidget->setObjectName(QStringLiteral("backWidget"));
    // A plain QWidget paints its style-sheet background only with WA_StyledBackground set.
    backWidget->setAttribute(Qt::WA_StyledBackground);
    backWidget->setMouseTracking(true);
    outer->addWidget(backWidget);
    auto *row = new QHBoxLayout(backWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Together with the stretch after the loop, this centres the columns (655 pixels before
    // scaling) in a row that may be up to 933 wide.
    row->addStretch();
    for (const Column &c : kColumns) {
        auto *label = new QLabel(backWidget);
        label->setObjectName(QLatin1String(c.objectName));
        label->setFixedWidth(c.width);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Patients' names and data as the service holds them, never markup.
        label->setTextFormat(Qt::PlainText);
        label->setMouseTracking(true);
        row->addWidget(label);
        m_labels << label;
    }
    row->addStretch();
    // The sheet is set before scaleWidget and fillTexts, so fitting measures with the final font.
    setStyleSheet(QLatin1String(m_isHeader ? kHeaderStyle : kRowStyle));
    scaleWidget(this);
    // Filled once the cells have their font and width, which decide what fits.
    fillTexts();
}

CPatientListItem::~CPatientListItem() = default;

void CPatientListItem::fillTexts()
{
    if (m_isHeader) {
        const QStringList titles{tr("name"),
                                 tr("sex"),
                                 tr("birthday"),
                                 tr("height(cm)") + QStringLiteral("(cm)"),
                                 tr("weight(Kg)") + QStringLiteral("(kg)"),
                                 tr("nation"),
                                 tr("profession"),
                                 tr("groupName"),
                                 tr("noOfSeeADoctor")};
        // Both lists have nine entries, one per label, so at() stays in range.
        for (int i = 0; i < m_labels.size(); ++i)
            m_labels[i]->setText(titles.at(i));
        return;
    }
    const PatientInfo &p = m_patient;
    const QStringList texts{p.getPatientName(),
                            p.getPatientSex() == 1 ? tr("men") : tr("women"),
                            p.getDob(),
                            QString::number(double(p.getHeight()), 'g', 6),
                            QString::number(double(p.getWeight()), 'g', 6),
                            p.getNationName(),
                            p.getOccupation(),
                            groupNameShown(p),
                            p.getVisitNum()};
    // The cells have fixed widths: what does not fit ends in "…" (whole in the tool tip) instead of
    // losing both ends to the centred alignment.
    for (int i = 0; i < m_labels.size(); ++i)
        FittedText::setLabel(m_labels[i], texts.at(i));
}

QString CPatientListItem::groupNameShown(const PatientInfo &patient)
{
    // As the patient page names it: the default group by its translated name, also when the groups
    // of the account were listed before (their system flag says which one it is).
    bool isDefault = patient.getPatientGroupName() == QLatin1String(kServiceDefaultGroupName);
    const QString id = patient.getPatientGroupId();
    // The global group list and every account's groups are merged, so the patient's group id can
    // match a system group from either source.
    QList<PatientGroup> known = glo_groupList;
    for (const QList<PatientGroup> &groups : qAsConst(glo_accountGroup))
        known += groups;
    for (const PatientGroup &g : qAsConst(known))
        if (!id.isEmpty() && g.getPatientGroupId() == id && g.isSystem())
            isDefault = true;
    // The function is static, so QObject::tr translates in the "QObject" context rather than this
    // class's.
    return isDefault ? QObject::tr("defaultGroup") : patient.getPatientGroupName();
}

PatientInfo CPatientListItem::getPatientInfo() const
{
    return m_isHeader ? PatientInfo() : m_patient;
}

QString CPatientListItem::getUserName() const
{
    return m_isHeader ? QString() : m_patient.getPatientName();
}

QString CPatientListItem::columnText(int column) const
{
    // A column outside 0..8 gives an empty string rather than failing.
    return (column >= 0 && column < m_labels.size()) ? m_labels.at(column)->text() : QString();
}

void CPatientListItem::changeEvent(QEvent *event)
{
    // Texts are rebuilt before the base handler runs, and the patient data itself stays as it is.
    if (event->type() == QEvent::LanguageChange)
        fillTexts();
    QWidget::changeEvent(event);
}
