/*
 * Computes, without widgets, where a history-list row's columns and sleep-log icon lie and what
 * text each column shows. The fixed column widths are scaled once and kept. layout spreads the
 * row's spare width evenly over the gaps between columns. rowValuesOf reads the model roles into
 * RowValues, and rowTexts turns them into hour figures with one decimal, the AHI and the score.
 * headerTitles picks two-line titles for English and one-line titles otherwise.
 */
#include "ReportManagerModule/AnalysisRowLayout.h"

#include "CommonFun/ScreenScaling.h"

#include <QModelIndex>
#include <QObject>

namespace AnalysisRowLayout {

const Metrics &metrics()
{
    // Built on the first call and reused, so a later change in scaling does not alter the widths.
    static const Metrics scaled = [] {
        // These widths sum to 1070 before scaling.
        const int widths[kColumnCount] = {140, 120, 90, 90, 120, 90, 90, 90, 90, 80, 70};
        Metrics m{};
        m.leftMargin = scaleValue(2);
        m.rightMargin = scaleValue(2);
        m.iconSide = scaleValue(16);
        m.rowHeight = scaleValue(45);
        for (int i = 0; i < kColumnCount; ++i)
            m.columnWidths[i] = scaleValue(widths[i]);
        return m;
    }();
    return scaled;
}

Geometry layout(const QRect &row, int lineHeight)
{
    const Metrics &m = metrics();
    int sum = 0;
    for (int w : m.columnWidths)
        sum += w;
    Geometry g;
    // With the widths at their written values, a 1200-pixel row gives (1200 - 4 - 1070) / 10 = 12,
    // and a 1000-pixel row gives -7, rounded toward zero.
    g.gap = (row.width() - m.leftMargin - m.rightMargin - sum) / (kColumnCount - 1);
    const int textTop = row.top() + (row.height() - lineHeight) / 2;
    int start = row.left() + m.leftMargin;
    for (int i = 0; i < kColumnCount; ++i) {
        g.columns[i] = QRect(start, textTop, m.columnWidths[i], lineHeight);
        // The minus one makes neighbouring columns share a pixel when the gap is zero; with a gap
        // of 12, column 1 begins 151 pixels after column 0.
        start = start + m.columnWidths[i] - 1 + g.gap;
    }
    // The icon is centred in the last column's width: a column 70 wide and an icon side of 16 put
    // the icon 27 pixels in.
    const int iconLeft = g.columns[kColumnCount - 1].left() + (m.columnWidths[kColumnCount - 1] - m.iconSide) / 2;
    g.icon = QRect(iconLeft, textTop + (lineHeight - m.iconSide) / 2, m.iconSide, m.iconSide);
    return g;
}

QString hoursText(int minutes)
{
    // Dividing by 60.0 keeps the fraction: 95 minutes gives about 1.583, printed as "1.6".
    const float hours = static_cast<float>(minutes / 60.0);
    return QString::number(static_cast<double>(hours), 'f', 1);
}

QString ahiText(float ahi)
{
    // The default 'g' format with six significant digits prints whole values without a decimal
    // point: 3 gives "3".
    return QString::number(ahi);
}

QList<QStringList> headerTitles(const QString &languageCode)
{
    // Any other code, an empty one included, gets the single-line titles.
    if (languageCode == QLatin1String("en")) {
        return {
            {QObject::tr("Collect start"), QObject::tr("time/duration(h)")},
            {QObject::tr("Time to"), QObject::tr("sleep(min)")},
            {QObject::tr("Total"), QObject::tr("sleep(h)")},
            {QObject::tr("Deep"), QObject::tr("sleep(h)")},
            {QObject::tr("Stable"), QObject::tr("deep sleep(h)")},
            {QObject::tr("Shallow"), QObject::tr("sleep(h)")},
            {QObject::tr("REMAllTime(h)")},
            {QObject::tr("Awaken"), QObject::tr("time(h)")},
            {QObject::tr("AHI(time/h)")},
            {QObject::tr("score")},
            {QObject::tr("operation")},
        };
    }
    return {
        {QObject::tr("collectTime/duration")},
        {QObject::tr("firstSleepTime(min)")},
        {QObject::tr("sleepAllTime(h)")},
        {QObject::tr("deepSleepAllTime(h)")},
        {QObject::tr("resultfulSleepAllTime(h)")},
        {QObject::tr("lightSleepTIME(h)")},
        {QObject::tr("REMAllTime(h)")},
        {QObject::tr("awakenAllTime(h)")},
        {QObject::tr("AHI(time/h)")},
        {QObject::tr("score")},
        {QObject::tr("operation")},
    };
}

QStringList rowTexts(const RowValues &v)
{
    // The first text joins the start time with the test's total in hours: a testTotal of 450 gives
    // "…/7.5".
    return {
        v.testStartTime + QLatin1Char('/') + hoursText(v.testTotal),
        QString::number(v.startSleepMin),
        hoursText(v.sleepTotalTime),
        hoursText(v.deepTotalTime),
        hoursText(v.deepEffTotalTime),
        hoursText(v.lightTotalTime),
        hoursText(v.remTotalTime),
        hoursText(v.wakeTotalTime),
        ahiText(v.ahi),
        QString::number(v.sleepScore),
    };
}

RowValues rowValuesOf(const QModelIndex &index)
{
    // A role the item lacks reads as 0, or as an empty start time, through QVariant's conversions.
    RowValues v;
    v.testStartTime = index.data(StartTimeRole).toString();
    v.testTotal = index.data(TestTotalRole).toInt();
    v.startSleepMin = index.data(StartSleepRole).toInt();
    v.sleepTotalTime = index.data(SleepTotalRole).toInt();
    v.deepTotalTime = index.data(DeepTotalRole).toInt();
    v.deepEffTotalTime = index.data(DeepEffTotalRole).toInt();
    v.lightTotalTime = index.data(LightTotalRole).toInt();
    v.remTotalTime = index.data(RemTotalRole).toInt();
    v.wakeTotalTime = index.data(WakeTotalRole).toInt();
    v.ahi = index.data(AhiRole).toFloat();
    v.sleepScore = index.data(SleepScoreRole).toInt();
    return v;
}

} // namespace AnalysisRowLayout
