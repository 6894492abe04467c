#ifndef REPORTROWRULES_H
#define REPORTROWRULES_H

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QFontMetrics;
class ReportData;

// The rules behind a report row, without widgets: what a recording's status shows and allows,
// which report kinds can be chosen, what a choice sends, where a kind's PDF lies on disk.
namespace ReportRowRules {

constexpr int kKindCount = 5;   // sleep, breath stop, sub-health, HRV, yin-yang (in code order)

// What a recording's status means for its row.
struct StatusRule
{
    bool known = false;          // false: a status outside the table (empty text, flags kept)
    const char *textKey = "";    // translation key of the status text
    QString colour;              // "#rrggbb"; empty for an unknown status
    bool selectable = false;     // the row's check box can be used for the batch download
    std::array<bool, kKindCount> keepKind {{true, true, true, true, true}};  // false: availability cleared
};

// The rule for the recording's "dataStatus" text (a decimal integer) and data quality.
StatusRule statusRule(const QString &dataStatus, int dataDq);

// The status label's style sheet in the rule's colour (before scaling).
QString statusStyleSheet(const QString &colour);

// Availability and server report name of each kind of a record, in code order.
std::array<bool, kKindCount> availability(const ReportData &report);
QString serverReportName(const ReportData &report, int kind);
// Clears the availability of the kinds the rule does not keep.
void applyStatus(ReportData &report, const StatusRule &rule);

// The local PDF of a kind: reportFolder + "/" + dataId + "/" + dataName + "_" + code + ".pdf".
// Empty when the server's dataId or dataName could name a place outside the report folder: such a
// row counts as having nothing on disk and never opens anything.
QString localPdfPath(const QString &reportFolder, const QString &dataId, const QString &dataName, int kind);
// The same inside a recording's report folder as the download reports it (ending in "/").
QString pdfInFolder(const QString &recordingFolder, const QString &dataName, int kind);

// One entry of the report-kind box.
struct KindEntry
{
    bool available = false;      // the server made this kind
    bool onDisk = false;         // its PDF is on disk already
    bool selected = false;       // ticked by the user
    bool enabled() const { return available && !onDisk; }
    bool shownChecked() const { return onDisk || selected; }
};

// What a selection in the box amounts to: the captions joined by ";" (the box's text) and the
// server report names joined by "," (what the download sends). Only entries that are ticked and
// can still be downloaded count.
struct Selection
{
    QString text;
    QString names;
};
Selection selection(const QList<KindEntry> &entries, const QStringList &captions, const QStringList &serverNames);

// What the kind box shows for a selection text ("a;b;c"): the text when it fits `width` or names one
// kind, else `countText` (holding "%1") filled with the number of kinds chosen.
QString selectionCaption(const QString &text, const QString &countText, const QFontMetrics &metrics, int width);

// The report names a batch download sends for one row: every kind that can still be downloaded,
// joined by ","; empty when nothing is left to download.
QString batchNames(const QList<KindEntry> &entries, const QStringList &serverNames);

// The name cell's text, each line on its own: the whole line when it fits the width, else the longest
// prefix followed by "..." that fits, else "..." alone.
QString fitName(const QString &text, const QFontMetrics &metrics, int width);

} // namespace ReportRowRules

#endif // REPORTROWRULES_H
