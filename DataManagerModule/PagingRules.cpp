/*
 * Pure page arithmetic and row ordering for the recording list, with no widget code.
 */
#include "DataManagerModule/PagingRules.h"

#include <QVector>

namespace PagingRules {

int pageCount(qint64 count, int pageSize)
{
    if (count <= 0)
        return 0;
    const qint64 size = qMax(1, pageSize);
    // Ceiling division: 25 rows at 10 per page give 2 + 1 = 3; a page size below 1 counts as 1.
    return int(count / size + (count % size != 0 ? 1 : 0));
}

int pageSizeFor(int availableHeight, int fixedHeight, int rowHeight)
{
    if (rowHeight < 1)
        return 1;
    // Example: 700 available, 100 fixed and 30 per row give 20 rows.
    return qMax(1, (availableHeight - fixedHeight) / rowHeight);
}

int pageAfterCountChange(int current, qint64 count, int pageSize)
{
    const int pages = pageCount(count, pageSize);
    if (pages < 1)
        return 1;
    // Page 5 with 25 rows at 10 per page becomes page 3.
    return qBound(1, current, pages);
}

QList<EcgData> groupRecordsByExtraction(const QList<EcgData> &records)
{
    QList<EcgData> result;
    QVector<bool> placed(records.size(), false);
    for (int i = 0; i < records.size(); ++i) {
        if (placed[i])
            continue;
        placed[i] = true;
        result.append(records[i]);
        const QString device = records[i].getDeviceNo();
        const QString extractTime = records[i].getExtractTime();
        // Later matches are pulled up behind the first, so rows A, B, A become A, A, B.
        for (int j = i + 1; j < records.size(); ++j) {
            if (!placed[j] && records[j].getDeviceNo() == device && records[j].getExtractTime() == extractTime) {
                placed[j] = true;
                result.append(records[j]);
            }
        }
    }
    return result;
}

QString repairedBinPath(const QString &binFilePath, const QString &ecgFilePath)
{
    if (!binFilePath.isEmpty() || ecgFilePath.isEmpty())
        return binFilePath;
    QString path = ecgFilePath;
    // Every ".s1" in the path is replaced, not only a trailing one.
    return path.replace(QStringLiteral(".s1"), QStringLiteral(".bin"), Qt::CaseInsensitive);
}

} // namespace PagingRules
