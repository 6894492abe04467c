// The recording list as a widget: rows filled and refreshed from records, the title row's tick kept
// across a clear, clicks on boxes, patient cells, icons and analysis times turned into the right
// signal with the right arguments, merged-away rows and the right button ignored, and the painted
// rectangles matching the layout the clicks use.
#include "DataManagerTestSupport.h"

#include "DataManagerModule/CEcgListView.h"
#include "DataManagerModule/EcgRowLayout.h"
#include "DataManagerModule/ListRoles.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QtTest>

namespace {

// Rebuilds the row's layout from its visual rectangle and the line height of its font. The title
// row uses the font rowFont gives for titles, so its height can differ from a record row's.
EcgRowLayout layoutOf(const CEcgListView &view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    const bool title = index.data(EcgListRole::Title).toBool();
    return EcgRowLayout(view.visualRect(index), QFontMetrics(EcgRowLayout::rowFont(view.font(), title)).height());
}

// Maps an area name to a click point. "name" is 2 pixels inside the left edge of column 8, at its
// vertical centre. "start" and "end" are the centres of columns 6 and 7. Any other name, such as
// "device", falls through to the centre of column 0.
QPoint pointOf(const CEcgListView &view, int row, const QString &area)
{
    const EcgRowLayout l = layoutOf(view, row);
    if (area == QLatin1String("box"))
        return l.checkBox().center();
    if (area == QLatin1String("placeholder"))
        return l.placeholderBox().center();
    if (area == QLatin1String("name"))
        return QPoint(l.column(8).left() + 2, l.column(8).center().y());
    if (area == QLatin1String("upload"))
        return l.pairUploadIcon().center();
    if (area == QLatin1String("ecg"))
        return l.pairEcgIcon().center();
    if (area == QLatin1String("singleEcg"))
        return l.singleEcgIcon().center();
    if (area == QLatin1String("start"))
        return l.column(6).center();
    if (area == QLatin1String("end"))
        return l.column(7).center();
    return l.column(0).center();
}

// Every signal of the list as "name(args)" in the order emitted.
class Recorder : public QObject
{
public:
    // Each of the five signals appends one formatted entry to `log`. Booleans are printed through
    // the int overload of arg, so true shows as 1 and false as 0.
    explicit Recorder(CEcgListView &view)
    {
        connect(&view, &CEcgListView::signal_checkStatusChanged, this, [this](bool t, bool c, const QString &id) {
            log << QStringLiteral("check(%1,%2,%3)").arg(t).arg(c).arg(id);
        });
        connect(&view, &CEcgListView::signal_choseUser, this,
                [this](const QString &id) { log << QStringLiteral("patient(%1)").arg(id); });
        connect(&view, &CEcgListView::signal_uploadAnalysis, this,
                [this](const QString &id) { log << QStringLiteral("upload(%1)").arg(id); });
        connect(&view, &CEcgListView::signal_showECGWidget, this,
                [this](const QString &id) { log << QStringLiteral("ecg(%1)").arg(id); });
        connect(&view, &CEcgListView::signal_edit_AnalysisTime, this,
                [this](const QString &id, const QString &value, const QString &latest, bool start) {
                    // The three-string arg fills %1 to %3 with id, value and latest. The following
                    // arg(start) fills %4 with 0 or 1.
                    log << QStringLiteral("time(%1,%2,%3,%4)").arg(id, value, latest).arg(start);
                });
    }
    QStringList log;
};

} // namespace

class TestEcgListView : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase and stopped in cleanupTestCase for all test functions.
    dmtest::Environment m_env;

    // A shown list of 1200 pixels with the title row and the given records.
    static void fill(CEcgListView &view, const QList<EcgData> &records, bool titleChecked = false)
    {
        view.resize(1200, 500);
        EcgData title;
        title.setChecked(titleChecked);
        // The title row is appended first, so it is model row 0 and the records start at row 1.
        // That is why the clicks target row 1.
        view.appendEcgData(title, true);
        for (const EcgData &d : records)
            view.appendEcgData(d, false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

private slots:
    void initTestCase() { QVERIFY(m_env.start()); }
    void cleanupTestCase() { m_env.stop(); }

    void clicks_data()
    {
        // Each row gives a record's status, patient name, everSuccess and combined flags, its
        // starting tick, the area clicked, and the one signal expected, with an empty string
        // meaning none.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("everSuccess");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("signal");

        // "check(0,1,R1)" reads: not the title row, tick requested, record R1. Clicking an already
        // ticked box asks for 0.
        QTest::newRow("tick a row") << 9 << "Ann" << false << false << false << "box" << "check(0,1,R1)";
        QTest::newRow("untick a row") << 9 << "Ann" << false << false << true << "box" << "check(0,0,R1)";
        // A combined record, here with status 4, answers neither its box nor its date columns.
        QTest::newRow("merged-away row ignores its box") << 4 << "" << false << true << false << "box" << "";
        QTest::newRow("merged-away row ignores its dates") << 4 << "" << false << true << false << "start" << "";
        // With no patient, the placeholder asks to choose one for statuses 7 and 14 but does
        // nothing for status 6.
        QTest::newRow("choose a patient for 7") << 7 << "" << false << false << false << "placeholder"
                                                << "patient(R1)";
        QTest::newRow("extracting: placeholder inert") << 6 << "" << false << false << false << "placeholder" << "";
        QTest::newRow("merge result without patient") << 14 << "" << false << false << false << "placeholder"
                                                      << "patient(R1)";
        QTest::newRow("merge result with patient uploads") << 14 << "Ann" << false << false << false << "upload"
                                                           << "upload(R1)";
        QTest::newRow("upload 9") << 9 << "Ann" << false << false << false << "upload" << "upload(R1)";
        QTest::newRow("ECG of 11") << 11 << "Ann" << false << false << false << "ecg" << "ecg(R1)";
        QTest::newRow("uploading: icons inert") << 10 << "Ann" << false << false << false << "upload" << "";
        // A record with everSuccess set uses the single ECG icon, and its patient name no longer
        // reacts to clicks.
        QTest::newRow("ECG of 12") << 12 << "Ann" << true << false << false << "singleEcg" << "ecg(R1)";
        QTest::newRow("once uploaded: name inert") << 12 << "Ann" << true << false << false << "name" << "";
        // The time signal carries the id, the clicked cell's value, the latest time, and 1 for the
        // start column or 0 for the end column.
        QTest::newRow("start of 9") << 9 << "Ann" << false << false << false << "start"
                                    << "time(R1,2024-05-05 22:00:00,2024-05-06 06:30:00,1)";
        QTest::newRow("end of 7") << 7 << "" << false << false << false << "end"
                                  << "time(R1,2024-05-06 06:30:00,2024-05-06 06:30:00,0)";
        QTest::newRow("end of 13") << 13 << "Ann" << true << false << false << "end"
                                   << "time(R1,2024-05-06 06:30:00,2024-05-06 06:30:00,0)";
        QTest::newRow("device cell") << 9 << "Ann" << false << false << false << "device" << "";
    }

    void clicks()
    {
        QFETCH(int, status);
        QFETCH(QString, patient);
        QFETCH(bool, everSuccess);
        QFETCH(bool, combined);
        QFETCH(bool, checked);
        QFETCH(QString, area);
        QFETCH(QString, signal);

        CEcgListView view;
        // The record comes from dmtest::record with id, status, patient, everSuccess and combined.
        // Its tick is set afterwards, before the list is filled.
        EcgData d = dmtest::record(QStringLiteral("R1"), status, patient, everSuccess, combined);
        d.setChecked(checked);
        fill(view, {d});
        // The recorder is connected after fill, so only signals caused by the click below reach
        // the log.
        Recorder recorder(view);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, 1, area));
        // An empty expected string means no signal at all. Otherwise exactly that one entry must
        // be logged.
        QCOMPARE(recorder.log, signal.isEmpty() ? QStringList() : QStringList{signal});

        // The right button never acts.
        recorder.log.clear();
        // The same point clicked with the right button must add nothing to the log.
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, pointOf(view, 1, area));
        QVERIFY(recorder.log.isEmpty());
    }

    void titleBoxAsksForTheOppositeTick_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty list, unticked") << false << 0;
        QTest::newRow("ticked with rows") << true << 2;
    }

    void titleBoxAsksForTheOppositeTick()
    {
        QFETCH(bool, checked);
        QFETCH(int, rows);
        CEcgListView view;
        QList<EcgData> records;
        for (int i = 0; i < rows; ++i)
            records << dmtest::record(QStringLiteral("R%1").arg(i), 9, QStringLiteral("Ann"));
        fill(view, records, checked);
        Recorder recorder(view);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, 0, QStringLiteral("box")));
        // Clicking the title box emits check with title 1, the opposite of the title's current
        // tick, and an empty id. This happens even when there are no record rows.
        QCOMPARE(recorder.log, QStringList{QStringLiteral("check(1,%1,)").arg(!checked)});
    }

    void rowsFollowTheRecords()
    {
        CEcgListView view;
        fill(view, {dmtest::record(QStringLiteral("A"), 7), dmtest::record(QStringLiteral("B"), 9, "Bo")}, true);
        QStandardItemModel *model = view.listModel();
        // The title row plus the two records.
        QCOMPARE(model->rowCount(), 3);
        QVERIFY(model->item(0)->data(EcgListRole::Title).toBool());
        QCOMPARE(view.itemFor(QStringLiteral("B"))->data(EcgListRole::PatientName).toString(), QStringLiteral("Bo"));

        // An update rewrites the row's fields; an unknown id changes nothing.
        EcgData b = dmtest::record(QStringLiteral("B"), 12, QStringLiteral("Bea"), true);
        b.setChecked(true);
        b.setProgress(77);
        // With false, updateEcgData finds the record row by its id and rewrites its status,
        // patient, everSuccess, tick and progress.
        view.updateEcgData(b, false);
        QStandardItem *row = view.itemFor(QStringLiteral("B"));
        QCOMPARE(row->data(EcgListRole::Status).toInt(), 12);
        QCOMPARE(row->data(EcgListRole::PatientName).toString(), QStringLiteral("Bea"));
        QVERIFY(row->data(EcgListRole::EverSuccess).toBool());
        QVERIFY(row->data(EcgListRole::Checked).toBool());
        QCOMPARE(row->data(EcgListRole::Progress).toInt(), 77);
        // An update for an id with no row neither adds a row nor changes the count.
        view.updateEcgData(dmtest::record(QStringLiteral("nobody"), 12), false);
        QCOMPARE(model->rowCount(), 3);

        // Clearing keeps a title row with the last tick given to it.
        EcgData title;
        title.setChecked(false);
        // The title's tick is set through updateEcgData with true. clearEcgDataList then removes
        // every record row but keeps one title row carrying that tick: first false, then true.
        view.updateEcgData(title, true);
        view.clearEcgDataList();
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!view.titleItem()->data(EcgListRole::Checked).toBool());
        QVERIFY(!view.itemFor(QStringLiteral("A")));
        title.setChecked(true);
        view.updateEcgData(title, true);
        view.clearEcgDataList();
        QVERIFY(view.titleItem()->data(EcgListRole::Checked).toBool());
    }

    void paintedRectanglesAreTheClickAreas()
    {
        CEcgListView view;
        fill(view, {dmtest::record(QStringLiteral("A"), 9, QStringLiteral("Ann")), dmtest::record("B", 7),
                    dmtest::record(QStringLiteral("C"), 12, QStringLiteral("Cy"), true)});
        // grab paints the widget. The rectangles read from the item roles below are compared with
        // the layout computed from the same visual rectangles.
        view.grab();
        const EcgRowLayout a = layoutOf(view, 1);
        QStandardItem *rowA = view.itemFor(QStringLiteral("A"));
        QCOMPARE(rowA->data(EcgListRole::CheckBoxRect).toRect(), a.checkBox());
        QCOMPARE(rowA->data(EcgListRole::AnalyzeStartRect).toRect(), a.column(6));
        QCOMPARE(rowA->data(EcgListRole::AnalyzeEndRect).toRect(), a.column(7));
        QCOMPARE(rowA->data(EcgListRole::PatientRect).toRect(), a.column(8));
        QCOMPARE(rowA->data(EcgListRole::EcgIconRect).toRect(), a.pairEcgIcon());
        QCOMPARE(rowA->data(EcgListRole::UploadIconRect).toRect(), a.pairUploadIcon());
        QStandardItem *rowB = view.itemFor(QStringLiteral("B"));
        // Record B, with status 7 and no patient, stores the placeholder box as its patient
        // rectangle and has no upload icon rectangle.
        QCOMPARE(rowB->data(EcgListRole::PatientRect).toRect(), layoutOf(view, 2).placeholderBox());
        QVERIFY(rowB->data(EcgListRole::UploadIconRect).isNull());
        QStandardItem *rowC = view.itemFor(QStringLiteral("C"));
        // Record C, with status 12 and everSuccess set, stores the single ECG icon and no upload
        // icon.
        QCOMPARE(rowC->data(EcgListRole::EcgIconRect).toRect(), layoutOf(view, 3).singleEcgIcon());
        QVERIFY(rowC->data(EcgListRole::UploadIconRect).isNull());
    }

    // However wide the list is made after its rows were laid out, a click acts exactly on the icon
    // square that was painted.
    void clickSquareIsThePaintedSquare_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrollBar");
        // The widths fall on both sides of the 1200 pixels fill uses, including 1199 and 1201.
        // Each width is tried with and without the scroll bar.
        for (int width : {700, 1000, 1199, 1201, 1523, 1900}) {
            QTest::addRow("%d px", width) << width << false;
            QTest::addRow("%d px, scroll bar shown", width) << width << true;
        }
    }

    void clickSquareIsThePaintedSquare()
    {
        QFETCH(int, width);
        QFETCH(bool, scrollBar);
        CEcgListView view;
        QList<EcgData> records{dmtest::record(QStringLiteral("A"), 9, QStringLiteral("Ann"))};
        // 15 extra rows of status 7 make the list taller than its 500 pixels, so a scroll bar can
        // appear.
        for (int i = 0; scrollBar && i < 15; ++i)
            records << dmtest::record(QStringLiteral("R%1").arg(i), 7);
        fill(view, records);
        // The resize comes after fill, so the rows were first laid out at 1200 pixels and must
        // follow the new width.
        view.resize(width, 500);
        if (scrollBar) {
            // The pointer over the list brings its scroll bar, which narrows the rows.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(&view, &enter);
            QTRY_VERIFY(view.verticalScrollBar()->isVisible());
        }
        // Pending resize and layout events are handled before painting, so the painted rectangle
        // reflects the new width.
        QCoreApplication::processEvents();
        view.grab();
        const QRect painted = view.itemFor(QStringLiteral("A"))->data(EcgListRole::UploadIconRect).toRect();
        QVERIFY(painted.isValid());
        Recorder recorder(view);
        const int y = painted.center().y();
        // Clicks sweep pixel by pixel from 6 pixels left of the painted square to 6 pixels right
        // of it, at its vertical centre. upload(A) must be emitted exactly when the point lies
        // inside the painted rectangle, so an edge off by one pixel fails.
        for (int x = painted.left() - 6; x <= painted.right() + 6; ++x) {
            recorder.log.clear();
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(x, y));
            QCOMPARE(recorder.log.contains(QStringLiteral("upload(A)")), painted.contains(QPoint(x, y)));
        }
    }
};

QTEST_MAIN(TestEcgListView)
#include "tst_ecglistview.moc"
