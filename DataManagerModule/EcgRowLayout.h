#ifndef ECGROWLAYOUT_H
#define ECGROWLAYOUT_H

#include <QFont>
#include <QRect>
#include <QString>

// Where everything of one recording-list row lies. Painting, the row height and the mouse handling
// all take their rectangles from here, so a click can be tested without painting.
class EcgRowLayout
{
public:
    static constexpr int ColumnCount = 10;

    // Lays out a row rectangle for text of the given font height.
    EcgRowLayout(const QRect &row, int fontHeight);

    // The font of a row: the base font in the list's family at the row kind's pixel size.
    static QFont rowFont(const QFont &base, bool title);
    static int rowHeight();
    static int columnWidth(int column);

    QRect row() const { return m_row; }
    QRect checkBox() const { return m_checkBox; }
    // The image inside a ticked box.
    QRect checkMark() const;
    QRect textBand() const { return m_band; }
    // Column 0 .. 9: device, extraction time, state, collection start and end, length, analysis start
    // and end, patient, operations.
    QRect column(int index) const { return m_columns[index]; }
    int flexGap() const { return m_flex; }
    QRect progressBar() const;
    QRect placeholderBox() const;
    // The two operation icons (ECG left, upload right) or the ECG icon alone, centred in their column.
    QRect pairEcgIcon() const;
    QRect pairUploadIcon() const;
    QRect singleEcgIcon() const;

private:
    QRect m_row;
    QRect m_checkBox;
    QRect m_band;
    QRect m_columns[ColumnCount];
    int m_flex = 0;
};

// What one row shows, as far as the layout's areas depend on it.
struct EcgRowData
{
    bool title = false;
    bool checked = false;
    int status = 0;
    bool everSuccess = false;
    bool combined = false;
    QString patientName;
};

// The meaning of a mouse release at a point of a row.
enum class EcgRowAction {
    None,           // nothing; the view's own handling goes on
    Swallow,        // a merged-away row: nothing at all happens
    TitleCheck,
    RowCheck,
    ChoosePatient,
    Upload,
    ShowEcg,
    EditAnalysisStart,
    EditAnalysisEnd,
};

// The rectangle of the patient area as drawn for this row (empty when none is drawn).
QRect patientArea(const EcgRowLayout &layout, const EcgRowData &row);
// The ECG and upload icon rectangles as drawn for this row (empty when not drawn).
QRect ecgIconArea(const EcgRowLayout &layout, const EcgRowData &row);
QRect uploadIconArea(const EcgRowLayout &layout, const EcgRowData &row);

EcgRowAction actionAt(const EcgRowLayout &layout, const EcgRowData &row, const QPoint &point);
// True when the mouse-over cursor is the pointing hand at that point.
bool pointerAt(const EcgRowLayout &layout, const EcgRowData &row, const QPoint &point);

#endif // ECGROWLAYOUT_H
