#ifndef PAGINGRULES_H
#define PAGINGRULES_H

#include <QList>
#include <QString>

#include "DB/EcgData.h"

// The rules of the recording list's paging bar and page arithmetic, kept apart from the widgets.
namespace PagingRules {

// Which controls of the paging bar show, and which number button is ticked, for page `current` of
// `total`. Buttons: first .. fourth show the fixed texts "1" .. "4"; the last button shows `lastText`.
struct PageBar
{
    bool barVisible = false;
    bool first = false;
    bool second = false;
    bool third = false;
    bool dots = false;
    bool fourth = false;
    bool last = false;
    bool skip = false;          // the skip box and its button
    bool previousEnabled = false;
    bool nextEnabled = false;
    QString pageText;           // "current/total"
    QString lastText;
    // 0 none, 1 .. 4 the number buttons, 5 the last button
    int checkedButton = 0;
};

PageBar pageBar(int current, int total);

// Pages needed for `count` rows of `pageSize` (at least 1 per page); 0 for no rows.
int pageCount(qint64 count, int pageSize);

// Rows per page for an available screen height: what fits under the page's fixed parts, at least 1.
int pageSizeFor(int availableHeight, int fixedHeight, int rowHeight);

// The page to show after the row count changed: the same page, or the last page that still has rows
// when the current one lies past it; page 1 when nothing is left.
int pageAfterCountChange(int current, qint64 count, int pageSize);

// Groups one page's rows in display order: the recordings of one extraction (same device number and
// extraction time) stay together, in the order of each group's first row.
QList<EcgData> groupRecordsByExtraction(const QList<EcgData> &records);

// The recording's raw data path when only the older ".s1" path is stored: ".s1" becomes ".bin" in any
// letter case; an existing .bin path or an empty .s1 path is kept.
QString repairedBinPath(const QString &binFilePath, const QString &ecgFilePath);

} // namespace PagingRules

#endif // PAGINGRULES_H
