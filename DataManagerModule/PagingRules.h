#ifndef PAGINGRULES_H
#define PAGINGRULES_H

#include <QList>
#include <QString>

#include "DB/EcgData.h"
#include "Shell/PageBarRules.h"

// The rules of the recording list's paging bar and page arithmetic, kept apart from the widgets.
namespace PagingRules {

// The bar's table is shared with the other pages' paging bars.
using PageBar = PageBarRules::PageBar;
using PageBarRules::pageBar;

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
