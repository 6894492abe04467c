#ifndef ANALYSISROWLAYOUT_H
#define ANALYSISROWLAYOUT_H

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <Qt>

class QModelIndex;

// Geometry and texts of the analysis history list, without widgets: the delegate paints from it and
// the view hit-tests the sleep-log icon with it, so a click needs no earlier paint.
namespace AnalysisRowLayout {

// Item roles of the list's rows.
enum Role {
    IconRectRole = Qt::UserRole + 41,      // the sleep-log icon's square, in viewport coordinates
    HeaderRole = Qt::UserRole + 48,        // true for the header row
    StartTimeRole = Qt::UserRole + 59,
    TestTotalRole = Qt::UserRole + 60,
    StartSleepRole = Qt::UserRole + 61,
    SleepTotalRole = Qt::UserRole + 62,
    DeepTotalRole = Qt::UserRole + 63,
    DeepEffTotalRole = Qt::UserRole + 64,
    LightTotalRole = Qt::UserRole + 65,
    RemTotalRole = Qt::UserRole + 66,
    WakeTotalRole = Qt::UserRole + 67,
    AhiRole = Qt::UserRole + 68,
    DataIdRole = Qt::UserRole + 69,
    PatientIdRole = Qt::UserRole + 70,
    SleepScoreRole = Qt::UserRole + 73,
    IsRecordRole = Qt::UserRole + 77,
};

constexpr int kColumnCount = 11;

// Margins, icon side and column widths at 96 DPI, scaled once for the whole run.
struct Metrics
{
    int leftMargin;
    int rightMargin;
    int iconSide;
    int rowHeight;
    int columnWidths[kColumnCount];
};
const Metrics &metrics();

// Where each column's text and the icon lie in one row.
struct Geometry
{
    QRect columns[kColumnCount];   // each column's text rectangle (one line high)
    QRect icon;                    // the sleep-log icon's square
    int gap = 0;                   // spare width between two columns; negative when the row is too narrow
};

// The layout of a row painted in `row` with text lines `lineHeight` high: the spare width is shared by
// the ten gaps (integer division toward zero, so it may be negative and columns overlap); column i + 1
// starts at the start of column i plus its width minus one plus the gap.
Geometry layout(const QRect &row, int lineHeight);

// Minutes as hours with one decimal (90 gives "1.5", 0 gives "0.0").
QString hoursText(int minutes);
// The AHI in its shortest general form ("12.5").
QString ahiText(float ahi);

// The header titles of the eleven columns (translated); with the language code "en" columns 1 to 6
// and 8 have two lines.
QList<QStringList> headerTitles(const QString &languageCode);

// The texts of a data row's first ten columns.
struct RowValues
{
    QString testStartTime;
    int testTotal = 0;
    int startSleepMin = 0;
    int sleepTotalTime = 0;
    int deepTotalTime = 0;
    int deepEffTotalTime = 0;
    int lightTotalTime = 0;
    int remTotalTime = 0;
    int wakeTotalTime = 0;
    float ahi = 0;
    int sleepScore = 0;
};
QStringList rowTexts(const RowValues &values);
// A data row's values as the list's model holds them (the roles above).
RowValues rowValuesOf(const QModelIndex &index);

} // namespace AnalysisRowLayout

#endif // ANALYSISROWLAYOUT_H
