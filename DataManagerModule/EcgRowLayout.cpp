/*
 * Works out where each part of one recording-list row lies, from the row rectangle and a font
 * height, and turns a point in a row into the action a mouse release there means or into whether
 * the cursor becomes a pointing hand. The screen-scaled lengths are computed once into a static
 * table. The constructor places ten fixed-width columns after the check box and shares the width
 * left over equally among the nine gaps between them. The free functions ask RecordingStatus, from
 * the row's status and patient name, which areas are drawn, and then hit-test against the same
 * rectangles the painter is given.
 */
#include "DataManagerModule/EcgRowLayout.h"

#include "CommonFun/ScreenScaling.h"
#include "DB/EcgData.h"
#include "DataManagerModule/RecordingStatus.h"

namespace {

// The list's lengths, scaled once for the screen.
struct Metrics
{
    int leftMargin;
    int box;
    int boxGap;
    int rightMargin;
    int columns[EcgRowLayout::ColumnCount];
    int placeholder;
    int icon;
    int iconGap;
    int rowHeight;
    int columnSum;
};

const Metrics &metrics()
{
    // The lambda runs only on the first call; every later call returns the same table, so all
    // lengths stay at the scale that was in effect on first use.
    static const Metrics m = [] {
        Metrics v{};
        v.leftMargin = scaleValue(5);
        v.box = scaleValue(12);
        v.boxGap = scaleValue(10);
        v.rightMargin = scaleValue(10);
        // These are the unscaled widths of columns 0 to 9, summing to 965. columnSum adds the
        // scaled values, so any rounding of each column is counted.
        const int widths[EcgRowLayout::ColumnCount] = {80, 120, 85, 120, 120, 70, 120, 120, 60, 70};
        v.columnSum = 0;
        for (int i = 0; i < EcgRowLayout::ColumnCount; ++i) {
            v.columns[i] = scaleValue(widths[i]);
            v.columnSum += v.columns[i];
        }
        v.placeholder = scaleValue(15);
        v.icon = scaleValue(16);
        v.iconGap = scaleValue(5);
        v.rowHeight = scaleValue(45);
        return v;
    }();
    return m;
}

} // namespace

EcgRowLayout::EcgRowLayout(const QRect &row, int fontHeight)
    : m_row(row)
{
    // Example with scaleValue returning its argument: a row 1100 wide leaves 1100-5-12-10-10-965 =
    // 98, so each gap is 98/9 = 10. The remaining 8 pixels stay at the right end.
    const Metrics &m = metrics();
    // Integer division truncating toward zero: a narrow list gives a negative gap.
    m_flex = (row.width() - m.leftMargin - m.box - m.boxGap - m.rightMargin - m.columnSum) / 9;
    // The box is centred vertically in the row. The band spans the whole row width at the font
    // height, and every column shares the band's top and height.
    m_checkBox = QRect(row.left() + m.leftMargin, row.top() + (row.height() - m.box) / 2, m.box, m.box);
    m_band = QRect(row.left(), row.top() + (row.height() - fontHeight) / 2, row.width(), fontHeight);
    // QRect::right() is left()+width()-1. Each next item therefore starts with gap-1 blank pixels
    // after the last pixel of the one before.
    int left = m_checkBox.right() + m.boxGap;
    for (int i = 0; i < ColumnCount; ++i) {
        m_columns[i] = QRect(left, m_band.top(), m.columns[i], fontHeight);
        left = m_columns[i].right() + m_flex;
    }
}

QFont EcgRowLayout::rowFont(const QFont &base, bool title)
{
    QFont font(base);
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    // The family and pixel size are replaced: scaled 14 for the title row and 12 otherwise. Every
    // other attribute of the base font is kept.
    font.setPixelSize(scaleValue(title ? 14 : 12));
    return font;
}

int EcgRowLayout::rowHeight()
{
    return metrics().rowHeight;
}

int EcgRowLayout::columnWidth(int column)
{
    // There is no bounds check, so column must lie in 0..ColumnCount-1.
    return metrics().columns[column];
}

QRect EcgRowLayout::checkMark() const
{
    // A scaled 2-pixel inset is taken on every side; with no scaling, a 12-pixel box gives an 8 by
    // 8 mark.
    const int inset = scaleValue(2);
    return QRect(m_checkBox.left() + inset, m_checkBox.top() + inset, m_checkBox.width() - 2 * inset,
                 m_checkBox.height() - 2 * inset);
}

QRect EcgRowLayout::progressBar() const
{
    const QRect column = m_columns[2];
    // The bar is two thirds of the state column's width and of the band height, centred both ways.
    // For example, a column 85 wide and a band 18 high give 56 by 12, offset 14 from the left and
    // 3 from the top.
    const int width = (2 * column.width()) / 3;
    const int height = (2 * m_band.height()) / 3;
    return QRect(column.left() + (column.width() - width) / 2, m_band.top() + (m_band.height() - height) / 2, width,
                 height);
}

QRect EcgRowLayout::placeholderBox() const
{
    const int side = metrics().placeholder;
    // Column 8 is the patient column; the placeholder square is centred in it.
    const QRect column = m_columns[8];
    return QRect(column.left() + (column.width() - side) / 2, m_band.top() + (m_band.height() - side) / 2, side,
                 side);
}

QRect EcgRowLayout::pairEcgIcon() const
{
    const Metrics &m = metrics();
    const QRect column = m_columns[9];
    // The two icons and the gap between them are centred as one block in column 9, and this
    // returns the left icon. Example: a column 70 wide with 16-pixel icons and a 5-pixel gap puts
    // the left icon at offset (70-32-5)/2 = 16.
    return QRect(column.left() + (column.width() - 2 * m.icon - m.iconGap) / 2,
                 m_band.top() + (m_band.height() - m.icon) / 2, m.icon, m.icon);
}

QRect EcgRowLayout::pairUploadIcon() const
{
    const QRect left = pairEcgIcon();
    return QRect(left.right() + metrics().iconGap, left.top(), left.width(), left.height());
}

QRect EcgRowLayout::singleEcgIcon() const
{
    const int side = metrics().icon;
    const QRect column = m_columns[9];
    return QRect(column.left() + (column.width() - side) / 2, m_band.top() + (m_band.height() - side) / 2, side,
                 side);
}

QRect patientArea(const EcgRowLayout &layout, const EcgRowData &row)
{
    // Title rows and statuses with no patient area get an empty rectangle. An empty rectangle
    // contains no point, so actionAt and pointerAt never match there.
    if (row.title || !RecordingStatus::hasPatientArea(row.status, row.patientName))
        return QRect();
    return RecordingStatus::showsPlaceholder(row.status, row.patientName) ? layout.placeholderBox() : layout.column(8);
}

QRect ecgIconArea(const EcgRowLayout &layout, const EcgRowData &row)
{
    if (row.title)
        return QRect();
    switch (RecordingStatus::operationIcons(row.status, row.patientName)) {
    case RecordingStatus::OperationIcons::EcgAndUpload:
        return layout.pairEcgIcon();
    case RecordingStatus::OperationIcons::EcgOnly:
        return layout.singleEcgIcon();
    // Any icon kind other than the two handled here draws no ECG icon.
    default:
        return QRect();
    }
}

QRect uploadIconArea(const EcgRowLayout &layout, const EcgRowData &row)
{
    if (row.title || RecordingStatus::operationIcons(row.status, row.patientName)
                         != RecordingStatus::OperationIcons::EcgAndUpload)
        return QRect();
    return layout.pairUploadIcon();
}

// The order of the tests decides overlaps. The check box comes first, and a combined row swallows
// every click. After that come the patient area, then the icons, then the analysis end column
// before the start column.
EcgRowAction actionAt(const EcgRowLayout &layout, const EcgRowData &row, const QPoint &point)
{
    if (layout.checkBox().contains(point)) {
        if (row.title)
            return EcgRowAction::TitleCheck;
        return row.combined ? EcgRowAction::Swallow : EcgRowAction::RowCheck;
    }
    if (row.title)
        return EcgRowAction::None;
    if (row.combined)
        return EcgRowAction::Swallow;
    if (RecordingStatus::canChoosePatient(row.status, row.everSuccess) && patientArea(layout, row).contains(point))
        return EcgRowAction::ChoosePatient;
    // While the upload icon is live, the ECG icon is hit-tested in the same branch without asking
    // ecgIconLive. Otherwise the ECG icon also needs ecgIconLive.
    if (RecordingStatus::uploadIconLive(row.status)) {
        if (uploadIconArea(layout, row).contains(point))
            return EcgRowAction::Upload;
        if (ecgIconArea(layout, row).contains(point))
            return EcgRowAction::ShowEcg;
    } else if (RecordingStatus::ecgIconLive(row.status) && ecgIconArea(layout, row).contains(point)) {
        return EcgRowAction::ShowEcg;
    }
    if (RecordingStatus::analysisTimesLive(row.status, row.everSuccess)) {
        if (layout.column(7).contains(point))
            return EcgRowAction::EditAnalysisEnd;
        if (layout.column(6).contains(point))
            return EcgRowAction::EditAnalysisStart;
    }
    return EcgRowAction::None;
}

bool pointerAt(const EcgRowLayout &layout, const EcgRowData &row, const QPoint &point)
{
    if (row.title || row.combined)
        return false;
    if (RecordingStatus::patientAreaPointer(row.status, row.everSuccess) && patientArea(layout, row).contains(point))
        return true;
    if (RecordingStatus::iconsPointer(row.status, row.patientName)
        && (uploadIconArea(layout, row).contains(point) || ecgIconArea(layout, row).contains(point)))
        return true;
    // An uploaded row shows the hand over its ECG icon even when iconsPointer declines.
    if (row.status == kStatusUploaded && ecgIconArea(layout, row).contains(point))
        return true;
    return RecordingStatus::analysisTimesPointer(row.status)
           && (layout.column(6).contains(point) || layout.column(7).contains(point));
}
