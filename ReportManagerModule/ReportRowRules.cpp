/*
 * Turns a recording's server data into what its report row shows and allows, without touching any
 * widget. statusRule maps the status text and data quality to a caption key, a colour, whether the
 * row can be selected, and which report kinds stay available; applyStatus then clears the
 * availability of every kind the rule drops. Every per-kind array and index here uses the same
 * order 0..4 that kindCode, availability and serverReportName use. localPdfPath and pdfInFolder
 * build the PDF path of a kind, and selection, batchNames, selectionCaption and fitName build what
 * the kind box, the batch download and the name cell use.
 */
#include "ReportManagerModule/ReportRowRules.h"

#include "DB/ReportData.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/ReportArchive.h"

#include <QFontMetrics>

namespace ReportRowRules {

namespace {
const QString kGreen = QStringLiteral("#00aa00");
const QString kBlue = QStringLiteral("#0000ff");
const QString kRed = QStringLiteral("#ff0000");

// Maps kind indexes 0..4 to the file-name codes; any other index gives an empty code, and
// pdfInFolder turns an empty code into an empty path.
QString kindCode(int kind)
{
    static const QStringList codes = {kReportKind1001, kReportKind1002, kReportKind1003, kReportKind2001,
                                      kReportKind2002};
    return kind >= 0 && kind < codes.size() ? codes.at(kind) : QString();
}

StatusRule rule(const char *key, const QString &colour, bool selectable, std::array<bool, kKindCount> keep)
{
    StatusRule r;
    r.known = true;
    r.textKey = key;
    r.colour = colour;
    r.selectable = selectable;
    r.keepKind = keep;
    return r;
}
} // namespace

// The text is trimmed and read as base-10, so " 3 " means status 3. A text that is not a number,
// or a number outside the table, gives the default rule: not known, no colour, not selectable, all
// kinds kept.
StatusRule statusRule(const QString &dataStatus, int dataDq)
{
    const std::array<bool, kKindCount> none {{false, false, false, false, false}};
    const std::array<bool, kKindCount> all {{true, true, true, true, true}};
    bool ok = false;
    const int status = dataStatus.trimmed().toInt(&ok, 10);
    if (!ok)
        return StatusRule();
    switch (status) {
    case 1:
        return rule("analyzing...", kGreen, false, none);
    case 2:
        return rule("analyzeComplete", kGreen, false, none);
    case 3:
        // Example: status 3 with dataDq 50 is a complete, selectable report with all five kinds
        // kept; with dataDq 49 only index 4 survives applyStatus and the row cannot be selected.
        if (dataDq >= 50)
            return rule("ReportComplete", kBlue, true, all);
        return rule("insufReliable", kGreen, false, {{false, false, false, false, true}});
    case 10:
        return rule("upLoadFail", kRed, false, none);
    case 20:
        return rule("analyzeFail", kRed, false, none);
    case 30:
        return rule("reportFail", kRed, false, none);
    default:
        return StatusRule();
    }
}

QString statusStyleSheet(const QString &colour)
{
    // The selector matches by object name, and "reportStatusLab" is the name ReportRowForm gives
    // the status label.
    return QStringLiteral("QLabel#reportStatusLab{font:12px 'Microsoft Yahei';color:%1;}").arg(colour);
}

std::array<bool, kKindCount> availability(const ReportData &r)
{
    return {{r.hasSleepReport(), r.hasBreathStopReport(), r.hasSubHealthReport(), r.hasHRVReport(),
             r.hasYinYangReport()}};
}

QString serverReportName(const ReportData &r, int kind)
{
    switch (kind) {
    case 0:
        return r.getSleepReportName();
    case 1:
        return r.getBreathStopReportName();
    case 2:
        return r.getSubHealthReportName();
    case 3:
        return r.getHrvReportName();
    case 4:
        return r.getYinYangReportName();
    default:
        return QString();
    }
}

// Only clears availability and never sets it, so a kind the record lacks stays unavailable even
// when the rule keeps it.
void applyStatus(ReportData &r, const StatusRule &rule)
{
    if (!rule.keepKind[0])
        r.setHasSleepReport(false);
    if (!rule.keepKind[1])
        r.setHasBreathStopReport(false);
    if (!rule.keepKind[2])
        r.setHasSubHealthReport(false);
    if (!rule.keepKind[3])
        r.setHasHRVReport(false);
    if (!rule.keepKind[4])
        r.setHasYinYangReport(false);
}

QString localPdfPath(const QString &reportFolder, const QString &dataId, const QString &dataName, int kind)
{
    // dataId is checked here because it becomes a folder name; pdfInFolder checks the file name
    // that is built from dataName. Example: folder "R", dataId "42", dataName "n", kind 0 gives
    // "R/42/n_<code of kind 0>.pdf".
    if (!ReportArchive::isSafeName(dataId))
        return QString();
    return pdfInFolder(reportFolder + QLatin1Char('/') + dataId + QLatin1Char('/'), dataName, kind);
}

QString pdfInFolder(const QString &recordingFolder, const QString &dataName, int kind)
{
    const QString code = kindCode(kind);
    const QString fileName = dataName + QLatin1Char('_') + code + QStringLiteral(".pdf");
    if (code.isEmpty() || dataName.isEmpty() || !ReportArchive::isSafeName(fileName))
        return QString();
    QString folder = recordingFolder;
    // A separator is added only when one is missing, so "F" and "F/" give the same path.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

// captions and serverNames are indexed by entry position; value(i) yields an empty string when a
// list is shorter. Example: entries 0 and 2 ticked and enabled give text "c0;c2" and names
// "n0,n2"; a ticked entry that is already on disk is skipped.
Selection selection(const QList<KindEntry> &entries, const QStringList &captions, const QStringList &serverNames)
{
    QStringList texts;
    QStringList names;
    for (int i = 0; i < entries.size(); ++i) {
        const KindEntry &e = entries.at(i);
        if (!e.selected || !e.enabled())
            continue;
        texts << captions.value(i);
        names << serverNames.value(i);
    }
    return Selection{texts.join(QLatin1Char(';')), names.join(QLatin1Char(','))};
}

QString selectionCaption(const QString &text, const QString &countText, const QFontMetrics &metrics, int width)
{
    // "a;b;c" counts 3 kinds. An empty text or a single kind is returned unchanged even when it is
    // too wide.
    const int count = text.count(QLatin1Char(';')) + 1;
    if (text.isEmpty() || count == 1 || metrics.horizontalAdvance(text) <= width)
        return text;
    return countText.arg(count);
}

QString batchNames(const QList<KindEntry> &entries, const QStringList &serverNames)
{
    QStringList names;
    // Unlike selection, this ignores the selected flag and stops at kKindCount entries.
    for (int i = 0; i < entries.size() && i < kKindCount; ++i)
        if (entries.at(i).enabled())
            names << serverNames.value(i);
    return names.join(QLatin1Char(','));
}

QString fitName(const QString &text, const QFontMetrics &metrics, int width)
{
    if (text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = fitName(line, metrics, width);
        return lines.join(QLatin1Char('\n'));
    }
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    // The loop drops one character at a time from the end: for a six-character text that does not
    // fit it tries five characters plus "...", then four, and so on down to one, measuring each
    // candidate.
    for (int n = text.size() - 1; n >= 1; --n) {
        const QString candidate = text.left(n) + dots;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return dots;
}

} // namespace ReportRowRules
