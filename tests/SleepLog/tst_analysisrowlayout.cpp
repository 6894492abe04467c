// The analysis history list without the service: row geometry, texts, colours, icon hit test, rows.

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "ReportManagerModule/AnalysisListDelegate.h"
#include "ReportManagerModule/AnalysisRowLayout.h"
#include "ReportManagerModule/CAnalysisListView.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using namespace AnalysisRowLayout;

namespace {
// Every record shares start time, 90 minutes and AHI 12.5; only the data id and the patient id
// built from it differ, so "B" gives patient "P-B".
Analysis record(const QString &dataId, bool isRecord = false)
{
    Analysis a;
    a.setDataId(dataId);
    a.setPatientId(QStringLiteral("P-") + dataId);
    a.setTestStartTime(QStringLiteral("2026-01-02 22:10:00"));
    a.setTestTotal(90);
    a.setAhi(12.5f);
    a.setIsRecord(isRecord);
    return a;
}
} // namespace

// Needs neither the service nor a sign-in: each slot builds its own view, model or delegate.
class TestAnalysisRowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columns_data();
    void columns();
    void hours_data();
    void hours();
    void rowTextsOfARecord();
    void headerTitles_data();
    void headerTitles();
    void iconHit_data();
    void iconHit();
    void colours_data();
    void colours();
    void iconImage_data();
    void iconImage();
    void rows();

private:
    // Lives as long as the test object, which keeps the pointer handed to CommonFun::setAppState
    // valid for every test.
    AppState m_state;
};

void TestAnalysisRowLayout::initTestCase()
{
    QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    CommonFun::setAppState(&m_state);
}

// Column starts for a row at x = 10 (the offscreen screen is at 96 DPI: no scaling).
void TestAnalysisRowLayout::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<int>>("starts");
    // 1070 of columns (the eleven widths) + 4 of margins; column i + 1 starts at start i + width i - 1 + gap.
    QTest::newRow("exact width") << 1074 << 0
                                 << QList<int>{12, 151, 270, 359, 448, 567, 656, 745, 834, 923, 1002};
    // The spare width is width - 1074, shared by the ten gaps between eleven columns: 1094 gives
    // 20 / 10 = 2 px a gap.
    QTest::newRow("wider: gaps share the spare") << 1094 << 2
                                                 << QList<int>{12, 153, 274, 365, 456, 577, 668, 759, 850, 941, 1022};
    // 1089 gives 15 / 10 = 1, so the other five spare pixels go to no gap.
    QTest::newRow("spare not a multiple of ten") << 1089 << 1
                                                 << QList<int>{12, 152, 272, 362, 452, 572, 662, 752, 842, 932, 1012};
    // 1054 gives -20 / 10 = -2, so each column starts 2 px over the end of the one before.
    QTest::newRow("narrower: columns overlap") << 1054 << -2
                                               << QList<int>{12, 149, 266, 353, 440, 557, 644, 731, 818, 905, 982};
    // 1069 gives -5 / 10, which C++ integer division makes 0 rather than -1, so the starts equal
    // those of the exact width.
    QTest::newRow("truncates toward zero") << 1069 << 0
                                           << QList<int>{12, 151, 270, 359, 448, 567, 656, 745, 834, 923, 1002};
}

void TestAnalysisRowLayout::columns()
{
    QFETCH(int, width);
    QFETCH(int, gap);
    QFETCH(QList<int>, starts);
    // A 45 px high row at y 100 with a 17 px text line.
    const Geometry g = layout(QRect(10, 100, width, 45), 17);
    QCOMPARE(g.gap, gap);
    for (int i = 0; i < kColumnCount; ++i) {
        QCOMPARE(g.columns[i].left(), starts.at(i));
        // Columns are centred vertically: 100 + (45 - 17) / 2 = 114.
        QCOMPARE(g.columns[i].top(), 100 + (45 - 17) / 2);
        QCOMPARE(g.columns[i].height(), 17);
    }
    // The last column is 70 px in every case; for the exact width the icon then sits at x 1002 +
    // (70 - 16) / 2 = 1029 and y 114 + (17 - 16) / 2 = 114.
    QCOMPARE(g.columns[kColumnCount - 1].width(), 70);
    // The icon: centred in the 70-wide last column, 16 square, centred on the text line.
    QCOMPARE(g.icon, QRect(starts.last() + (70 - 16) / 2, 100 + (45 - 17) / 2 + (17 - 16) / 2, 16, 16));
}

void TestAnalysisRowLayout::hours_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    // Minutes become hours with one decimal: 90 gives 1.5, 50 gives 0.83 shown as 0.8, 487 gives
    // 8.12 shown as 8.1, and one minute shows 0.0.
    QTest::newRow("90") << 90 << "1.5";
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("50") << 50 << "0.8";
    QTest::newRow("a night") << 487 << "8.1";
    QTest::newRow("one minute") << 1 << "0.0";
}

void TestAnalysisRowLayout::hours()
{
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QCOMPARE(hoursText(minutes), text);
}

void TestAnalysisRowLayout::rowTextsOfARecord()
{
    RowValues v;
    v.testStartTime = QStringLiteral("2026-01-02 22:10:00");
    v.testTotal = 90;
    v.startSleepMin = 17;
    v.sleepTotalTime = 420;
    v.deepTotalTime = 60;
    v.deepEffTotalTime = 30;
    v.lightTotalTime = 250;
    v.remTotalTime = 110;
    v.wakeTotalTime = 0;
    v.ahi = 12.5f;
    // Start time and length share the first text, sleep onset stays in minutes, and the sleep,
    // stage and wake totals become hours (250 gives 4.2, 110 gives 1.8); AHI and score follow, ten
    // texts for eleven columns.
    v.sleepScore = 83;
    QCOMPARE(rowTexts(v), QStringList({"2026-01-02 22:10:00/1.5", "17", "7.0", "1.0", "0.5", "4.2", "1.8", "0.0",
                                       "12.5", "83"}));
    // The AHI text at index 8 follows the value with one decimal.
    v.ahi = 3.1f;
    QCOMPARE(rowTexts(v).at(8), QStringLiteral("3.1"));
}

void TestAnalysisRowLayout::headerTitles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("twoLines");
    // Only English splits titles over two lines, columns 0 to 5 and 7; the code is matched
    // case-sensitively, so "En" gets single-line titles.
    QTest::newRow("en") << "en" << QList<int>{0, 1, 2, 3, 4, 5, 7};
    QTest::newRow("zh") << "zh" << QList<int>{};
    QTest::newRow("tw") << "tw" << QList<int>{};
    QTest::newRow("En is not en") << "En" << QList<int>{};
}

void TestAnalysisRowLayout::headerTitles()
{
    QFETCH(QString, code);
    QFETCH(QList<int>, twoLines);
    const QList<QStringList> titles = AnalysisRowLayout::headerTitles(code);
    QCOMPARE(titles.size(), kColumnCount);
    for (int i = 0; i < kColumnCount; ++i)
        QCOMPARE(titles.at(i).size(), twoLines.contains(i) ? 2 : 1);
}

// Release points against the rows of a list that has never been painted.
void TestAnalysisRowLayout::iconHit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("offset");   // from the icon's centre
    QTest::addColumn<bool>("hit");
    // Offsets are from the icon's centre, which for a 16 px square starting at x is x + 7: -7
    // reaches its top-left pixel, +10 lands 2 px past its right edge.
    QTest::newRow("data row, icon centre") << 1 << QPoint(0, 0) << true;
    QTest::newRow("data row, icon corner") << 2 << QPoint(-7, -7) << true;
    QTest::newRow("data row, right of icon") << 1 << QPoint(10, 0) << false;
    QTest::newRow("data row, below icon") << 1 << QPoint(0, 10) << false;
    QTest::newRow("data row, score column") << 1 << QPoint(-60, 0) << false;
    // Row 0 is the header, which carries no icon.
    QTest::newRow("header row, where an icon would be") << 0 << QPoint(0, 0) << false;
}

void TestAnalysisRowLayout::iconHit()
{
    QFETCH(int, row);
    QFETCH(QPoint, offset);
    QFETCH(bool, hit);
    CAnalysisListView view;
    view.resize(1100, 400);
    view.refreshList();
    view.addAnalysis(record(QStringLiteral("A")), false);
    view.addAnalysis(record(QStringLiteral("B")), false);
    // Layout runs without painting, so visual rectangles exist while IconRectRole stays unset.
    view.doItemsLayout();
    const QModelIndex index = view.listModel()->index(row, 0);
    const QRect rect = view.visualRect(index);
    QVERIFY(rect.isValid());
    const int lineHeight = QFontMetrics(AnalysisListDelegate::rowFont(view.font(), false)).height();
    const QPoint centre = layout(rect, lineHeight).icon.center();
    QCOMPARE(view.isOnSleepLogIcon(centre + offset), hit);
    QVERIFY(!index.data(IconRectRole).isValid());   // nothing was painted
}

void TestAnalysisRowLayout::colours_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("colour");
    // Selected wins over hovered, and a header row keeps its colour whatever its state.
    QTest::newRow("plain") << false << false << false << "#ffffff";
    QTest::newRow("hovered") << false << false << true << "#f5f2d7";
    QTest::newRow("selected") << false << true << false << "#d6f3ff";
    QTest::newRow("selected under the mouse") << false << true << true << "#d6f3ff";
    QTest::newRow("header") << true << false << false << "#6bc6ed";
    QTest::newRow("header selected and hovered") << true << true << true << "#6bc6ed";
}

void TestAnalysisRowLayout::colours()
{
    QFETCH(bool, header);
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(QString, colour);
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(header, HeaderRole);
    model.appendRow(item);
    AnalysisListDelegate delegate;
    QImage image(1100, 45, QImage::Format_ARGB32);
    // The black fill makes any pixel the delegate leaves unpainted fail the colour compare.
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 1100, 45);
    if (selected)
        option.state |= QStyle::State_Selected;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    {
        QPainter painter(&image);
        // The painter ends with its scope, before the image is read.
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // A corner: no text reaches it.
    QCOMPARE(QColor(image.pixel(0, 1)).name(), colour);
    // Painting stores an icon rectangle for data rows only.
    QCOMPARE(item->data(IconRectRole).isValid(), !header);
}

void TestAnalysisRowLayout::iconImage_data()
{
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<bool>("green");
    QTest::newRow("with a log: ok image") << true << true;
    QTest::newRow("without") << false << false;
}

void TestAnalysisRowLayout::iconImage()
{
    QFETCH(bool, isRecord);
    QFETCH(bool, green);
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(false, HeaderRole);
    item->setData(isRecord, IsRecordRole);
    model.appendRow(item);
    AnalysisListDelegate delegate;
    QImage image(1100, 45, QImage::Format_ARGB32);
    // On a white ground the scan finds only what the delegate drew inside the icon rectangle it
    // stored.
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 1100, 45);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    const QRect icon = item->data(IconRectRole).toRect();
    bool sawGreen = false;
    bool sawBlue = false;
    for (int x = icon.left(); x <= icon.right(); ++x) {
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            const QColor c(image.pixel(x, y));
            sawGreen = sawGreen || (c.green() > 150 && c.red() < 120 && c.blue() < 150);
            sawBlue = sawBlue || (c.blue() > 200 && c.red() < 150);
        }
    }
    QVERIFY(sawBlue);   // an image was drawn at all
    // A greenish pixel shows only for a recording with a stored log.
    QCOMPARE(sawGreen, green);
}

void TestAnalysisRowLayout::rows()
{
    CAnalysisListView view;
    // From here on the tester checks every change the model signals against the rows it reports.
    QAbstractItemModelTester tester(view.listModel());
    view.refreshList();
    QCOMPARE(view.listModel()->rowCount(), 1);   // a history without tests: the header alone
    view.addAnalysis(record(QStringLiteral("A")), false);
    view.addAnalysis(record(QStringLiteral("B")), false);
    QCOMPARE(view.listModel()->rowCount(), 3);
    QStandardItem *b = view.itemOf(QStringLiteral("B"));
    QVERIFY(b);
    QCOMPARE(b->data(PatientIdRole).toString(), QStringLiteral("P-B"));
    // Each data row is 45 px high.
    QCOMPARE(b->sizeHint().height(), 45);

    // Marking B leaves A as it was.
    view.updateAnalysis(record(QStringLiteral("B"), true), false);
    QVERIFY(b->data(IsRecordRole).toBool());
    QVERIFY(!view.itemOf(QStringLiteral("A"))->data(IsRecordRole).toBool());
    view.updateAnalysis(record(QStringLiteral("Z"), true), false);   // not in the list: nothing
    view.updateAnalysis(record(QStringLiteral("A"), true), true);    // header form: nothing
    QVERIFY(!view.itemOf(QStringLiteral("A"))->data(IsRecordRole).toBool());

    // Refreshing drops the data rows and leaves the header alone; itemOf then finds no removed
    // row.
    view.refreshList();
    QCOMPARE(view.listModel()->rowCount(), 1);
    QVERIFY(view.listModel()->item(0)->data(HeaderRole).toBool());
    QVERIFY(!view.itemOf(QStringLiteral("B")));
}

QTEST_MAIN(TestAnalysisRowLayout)
#include "tst_analysisrowlayout.moc"
