#include "DataManagerModule/PagingRules.h"

#include <QVector>

namespace PagingRules {

PageBar pageBar(int current, int total)
{
    PageBar bar;
    if (total < 1)
        return bar;
    bar.barVisible = true;
    bar.pageText = QString::number(current) + QLatin1Char('/') + QString::number(total);
    bar.previousEnabled = current != 1;
    bar.nextEnabled = current != total;
    bar.lastText = QString::number(total);
    bar.first = true;
    bar.second = total >= 2;
    bar.third = total >= 3;
    bar.fourth = total == 4 || total == 5;
    bar.dots = total >= 6;
    bar.last = total >= 5;
    bar.skip = total >= 2;
    if (current >= 1 && current <= 4)
        bar.checkedButton = current;
    else if (current >= 5 && current == total)
        bar.checkedButton = 5;
    return bar;
}

int pageCount(qint64 count, int pageSize)
{
    if (count <= 0)
        return 0;
    const qint64 size = qMax(1, pageSize);
    return int(count / size + (count % size != 0 ? 1 : 0));
}

int pageSizeFor(int availableHeight, int fixedHeight, int rowHeight)
{
    if (rowHeight < 1)
        return 1;
    return qMax(1, (availableHeight - fixedHeight) / rowHeight);
}

int pageAfterCountChange(int current, qint64 count, int pageSize)
{
    const int pages = pageCount(count, pageSize);
    if (pages < 1)
        return 1;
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
    return path.replace(QStringLiteral(".s1"), QStringLiteral(".bin"), Qt::CaseInsensitive);
}

} // namespace PagingRules
