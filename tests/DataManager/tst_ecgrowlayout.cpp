// The recording list's row layout (columns, flexible gap, boxes and icons), the state table (text,
// pen, progress bar, length, patient cell and icons) and what a release on each area of a row means
// for every state; no painting involved.
#include "CommonFun/ScreenScaling.h"
#include "DB/EcgData.h"
#include "DataManagerModule/EcgRowLayout.h"
#include "DataManagerModule/RecordingStatus.h"

#include <QtTest>

// Registers EcgRowAction with Qt's meta-type system. Without it, release_data() could not declare
// an EcgRowAction column, and release() could not fetch or compare one.
Q_DECLARE_METATYPE(EcgRowAction)

namespace {

// The areas of a row by name, at the layout of a 1200-pixel row.
QPoint areaCentre(const EcgRowLayout &layout, const QString &area)
{
    // Each probe is the centre of a rectangle that the given layout computes, so it follows the
    // row's top. The release test's row at y=45 is probed just as the pointer test's row at y=0.
    if (area == QLatin1String("box"))
        return layout.checkBox().center();
    if (area == QLatin1String("placeholder"))
        return layout.placeholderBox().center();
    // The name is probed one pixel inside the left edge of column 8, not at its centre. Column 8
    // is 60 wide and the placeholder box spans left+22 to left+36. The centre, left+30, would land
    // on the placeholder instead of the name.
    if (area == QLatin1String("name"))
        return QPoint(layout.column(8).left() + 1, layout.column(8).center().y());
    if (area == QLatin1String("pairEcg"))
        return layout.pairEcgIcon().center();
    if (area == QLatin1String("pairUpload"))
        return layout.pairUploadIcon().center();
    if (area == QLatin1String("singleEcg"))
        return layout.singleEcgIcon().center();
    if (area == QLatin1String("start"))
        return layout.column(6).center();
    if (area == QLatin1String("end"))
        return layout.column(7).center();
    if (area == QLatin1String("device"))
        return layout.column(0).center();
    // Any name not listed gives (-100,-100). That point lies left of and above every row rectangle
    // used in these tests.
    return QPoint(-100, -100);
}

} // namespace

class TestEcgRowLayout : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs before every other slot. Under a scale factor other than 1.0, all the
    // pixel values below would be off, so the run stops here first.
    void initTestCase()
    {
        // The expected lengths below are unscaled.
        QCOMPARE(currentScaleFactor(), 1.0);
    }

    // Data values follow the addColumn order: row, font height, gap, check box, the ten column
    // lefts, progress bar.
    void geometry_data()
    {
        QTest::addColumn<QRect>("row");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("flex");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QList<int>>("columnLefts");
        QTest::addColumn<QRect>("progress");

        // Ten columns of 965 pixels, 37 pixels of margins and box: 9 gaps share the rest.
        QTest::newRow("wide row") << QRect(0, 0, 1200, 45) << 16 << 22 << QRect(5, 16, 12, 12)
                                  << QList<int>{26, 127, 268, 374, 515, 656, 747, 888, 1029, 1110}
                                  << QRect(282, 17, 56, 10);
        QTest::newRow("row further down") << QRect(0, 90, 1200, 45) << 16 << 22 << QRect(5, 106, 12, 12)
                                          << QList<int>{26, 127, 268, 374, 515, 656, 747, 888, 1029, 1110}
                                          << QRect(282, 107, 56, 10);
        // A narrow list: the gap is negative (truncated toward zero) and columns overlap.
        QTest::newRow("narrow row") << QRect(0, 0, 800, 45) << 16 << -22 << QRect(5, 16, 12, 12)
                                    << QList<int>{26, 83, 180, 242, 339, 436, 483, 580, 677, 714}
                                    << QRect(194, 17, 56, 10);
        // With a spare of 1002-965-37 = 0, each left equals the previous right(), so neighbouring
        // columns share one pixel. For the first two, 26+80-1 = 105. The progress bar is 11 high
        // here because the font is 17.
        QTest::newRow("no room to spare: columns touch") << QRect(0, 0, 1002, 45) << 17 << 0 << QRect(5, 16, 12, 12)
                                   << QList<int>{26, 105, 224, 308, 427, 546, 615, 734, 853, 912}
                                   << QRect(238, 17, 56, 11);
    }

    void geometry()
    {
        QFETCH(QRect, row);
        QFETCH(int, fontHeight);
        QFETCH(int, flex);
        QFETCH(QRect, box);
        QFETCH(QList<int>, columnLefts);
        QFETCH(QRect, progress);

        const EcgRowLayout layout(row, fontHeight);
        // For the wide row, (1200-965-37)/9 = 198/9 = 22. For the narrow row, -202/9 = -22.4,
        // truncated to -22. In the expected lefts, each column starts at the previous column's
        // right() (left+width-1) plus the gap: 26+80-1+22 = 127, then 127+120-1+22 = 268.
        QCOMPARE(layout.flexGap(), flex);
        // The box is vertically centred in the 45-pixel row: (45-12)/2 = 16. For the row at top 90
        // this gives 106.
        QCOMPARE(layout.checkBox(), box);
        const int widths[] = {80, 120, 85, 120, 120, 70, 120, 120, 60, 70};
        // The text band is centred in the row by integer division: (45-16)/2 = 14 for a 16-pixel
        // font, and (45-17)/2 = 14 for a 17-pixel one.
        const int bandTop = row.top() + (row.height() - fontHeight) / 2;
        for (int i = 0; i < EcgRowLayout::ColumnCount; ++i) {
            QCOMPARE(layout.column(i), QRect(columnLefts[i], bandTop, widths[i], fontHeight));
        }
        // In every row, the expected bar sits 14 pixels into column 2 and 3 pixels below the band
        // top, and is 6 pixels shorter than the font. For the wide row: 268+14 = 282, 14+3 = 17,
        // 16-6 = 10.
        QCOMPARE(layout.progressBar(), progress);
        // The icon pair is centred in the operations column, the single icon and the placeholder too.
        const QRect ops = layout.column(9);
        // The 37 is two 16-pixel icons plus the 5-pixel spacing checked on the next line. The pair
        // therefore starts (70-37)/2 = 16 pixels into the 70-pixel operations column.
        QCOMPARE(layout.pairEcgIcon(), QRect(ops.left() + (70 - 37) / 2, bandTop + (fontHeight - 16) / 2, 16, 16));
        QCOMPARE(layout.pairUploadIcon().left(), layout.pairEcgIcon().right() + 5);
        // A lone 16-pixel icon is centred by (70-16)/2 = 27. For a 16-pixel font its vertical
        // offset is (16-16)/2 = 0.
        QCOMPARE(layout.singleEcgIcon(), QRect(ops.left() + 27, bandTop + (fontHeight - 16) / 2, 16, 16));
        // The 15-pixel placeholder sits 22 pixels into column 8. It is vertically centred in the
        // band, at (16-15)/2 = 0 for a 16-pixel font and (17-15)/2 = 1 for a 17-pixel one.
        QCOMPARE(layout.placeholderBox(),
                 QRect(layout.column(8).left() + 22, bandTop + (fontHeight - 15) / 2, 15, 15));
        // The 8-pixel check mark is inset 2 pixels from the box corner, so it ends 2 pixels short
        // of the 12-pixel box's far edges.
        QCOMPARE(layout.checkMark(), QRect(box.left() + 2, box.top() + 2, 8, 8));
    }

    // Each row gives a status, a patient name (empty or not) and the expected answers of the
    // RecordingStatus functions for that pair.
    void statusTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pen");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("duration");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<bool>("patientArea");
        QTest::addColumn<int>("icons"); // 0 none, 1 ECG alone, 2 ECG and upload

        // Values follow the addColumn order. Statuses listed twice, 3 and 14, show what depends on
        // the name. For 3, only the placeholder disappears once a name is set. For 14, the
        // placeholder goes and the upload icon pair appears.
        QTest::newRow("3 merging") << 3 << "" << "combining data" << "#333333" << false << true << true << false << 0;
        QTest::newRow("3 merging, named") << 3 << "Ann" << "combining data" << "#333333" << false << true << false
                                          << false << 0;
        QTest::newRow("4 merged away") << 4 << "" << "combined_data" << "#333333" << false << true << true << false
                                       << 0;
        // 6 is the only status with a progress bar. It has no text and no duration.
        QTest::newRow("6 extracting") << 6 << "" << "" << "#333333" << true << false << true << false << 0;
        // Only the empty-name rows of 3, 4, 6, 7 and 14 expect a placeholder. Every status from 7
        // on, named or not, expects a patient area.
        QTest::newRow("7 extracted") << 7 << "" << "extractionComplete" << "#0000ff" << false << true << true << true
                                     << 0;
        QTest::newRow("8 failed") << 8 << "Ann" << "extractFailure" << "#ff0000" << false << true << false << true << 0;
        QTest::newRow("9 ready") << 9 << "Ann" << "extractionComplete" << "#0000ff" << false << true << false << true
                                 << 2;
        QTest::newRow("10 uploading") << 10 << "Ann" << "uploading" << "#00aa00" << false << true << false << true << 2;
        QTest::newRow("11 upload failed") << 11 << "Ann" << "upLoadFail" << "#ff0000" << false << true << false << true
                                          << 2;
        // 12 and 13 share text key and pen. They differ in icons: 12 expects the ECG icon alone,
        // 13 expects the pair.
        QTest::newRow("12 uploaded") << 12 << "Ann" << "uploadComplete" << "#0000ff" << false << true << false << true
                                     << 1;
        QTest::newRow("13 period changed") << 13 << "Ann" << "uploadComplete" << "#0000ff" << false << true << false
                                           << true << 2;
        QTest::newRow("14 merge result, no patient") << 14 << "" << "combine data success" << "#333333" << false
                                                     << true << true << true << 0;
        QTest::newRow("14 merge result, patient") << 14 << "Ann" << "combine data success" << "#333333" << false
                                                  << true << false << true << 2;
        // Statuses outside the table still get answers. 2 gets none of the features, with empty
        // text. 20 gets no text but does get duration and a patient area.
        QTest::newRow("other, low") << 2 << "Ann" << "" << "#333333" << false << false << false << false << 0;
        QTest::newRow("other, high") << 20 << "Ann" << "" << "#333333" << false << true << false << true << 0;
    }

    void statusTable()
    {
        QFETCH(int, status);
        QFETCH(QString, patient);
        QFETCH(QString, text);
        QFETCH(QString, pen);
        QFETCH(bool, progress);
        QFETCH(bool, duration);
        QFETCH(bool, placeholder);
        QFETCH(bool, patientArea);
        QFETCH(int, icons);

        // Text, pen and progress bar come from the status alone. The other four functions also
        // take the patient name.
        const RecordingStatus::StatusCell cell = RecordingStatus::statusCell(status);
        // textKey is a Latin-1 character string, so it is converted before comparing with the
        // expected key.
        QCOMPARE(QString::fromLatin1(cell.textKey), text);
        QCOMPARE(cell.pen, QColor(pen));
        QCOMPARE(cell.progressBar, progress);
        QCOMPARE(RecordingStatus::showsDuration(status), duration);
        QCOMPARE(RecordingStatus::showsPlaceholder(status, patient), placeholder);
        QCOMPARE(RecordingStatus::hasPatientArea(status, patient), patientArea);
        // The icon answer converts to int, matching the 0/1/2 code of the data column.
        QCOMPARE(int(RecordingStatus::operationIcons(status, patient)), icons);
    }

    // Each row builds an EcgRowData from title, status, patient, everSuccess and combined, then
    // names the area released on and the action expected.
    void release_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("everSuccess");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("area");
        QTest::addColumn<EcgRowAction>("action");

        // A shorthand for the rows where a release must do nothing.
        const EcgRowAction none = EcgRowAction::None;
        // On a title row, only the box reacts. The same point on a data row gives RowCheck.
        QTest::newRow("title box") << true << 0 << "" << false << false << "box" << EcgRowAction::TitleCheck;
        QTest::newRow("title caption") << true << 0 << "" << false << false << "start" << none;
        QTest::newRow("row box") << false << 9 << "Ann" << false << false << "box" << EcgRowAction::RowCheck;
        // A combined status-4 row answers Swallow, not None, on both its box and its dates.
        QTest::newRow("merged-away box") << false << 4 << "" << false << true << "box" << EcgRowAction::Swallow;
        QTest::newRow("merged-away dates") << false << 4 << "" << false << true << "start" << EcgRowAction::Swallow;
        QTest::newRow("device cell") << false << 9 << "Ann" << false << false << "device" << none;
        QTest::newRow("6: placeholder inert") << false << 6 << "" << false << false << "placeholder" << none;
        QTest::newRow("6: dates inert") << false << 6 << "" << false << false << "start" << none;
        QTest::newRow("7: placeholder") << false << 7 << "" << false << false << "placeholder"
                                        << EcgRowAction::ChoosePatient;
        QTest::newRow("7: start") << false << 7 << "" << false << false << "start" << EcgRowAction::EditAnalysisStart;
        QTest::newRow("7: end") << false << 7 << "" << false << false << "end" << EcgRowAction::EditAnalysisEnd;
        QTest::newRow("8: name") << false << 8 << "Ann" << false << false << "name" << EcgRowAction::ChoosePatient;
        QTest::newRow("8: dates inert") << false << 8 << "Ann" << false << false << "end" << none;
        QTest::newRow("9: name") << false << 9 << "Ann" << false << false << "name" << EcgRowAction::ChoosePatient;
        QTest::newRow("9: upload") << false << 9 << "Ann" << false << false << "pairUpload" << EcgRowAction::Upload;
        QTest::newRow("9: ECG") << false << 9 << "Ann" << false << false << "pairEcg" << EcgRowAction::ShowEcg;
        QTest::newRow("9: start") << false << 9 << "Ann" << false << false << "start"
                                  << EcgRowAction::EditAnalysisStart;
        // During an upload (10), the name and both icons of the pair are inert.
        QTest::newRow("10: name inert") << false << 10 << "Ann" << false << false << "name" << none;
        QTest::newRow("10: upload inert") << false << 10 << "Ann" << false << false << "pairUpload" << none;
        QTest::newRow("10: ECG inert") << false << 10 << "Ann" << false << false << "pairEcg" << none;
        QTest::newRow("11: upload") << false << 11 << "Ann" << false << false << "pairUpload" << EcgRowAction::Upload;
        QTest::newRow("11: dates inert") << false << 11 << "Ann" << false << false << "start" << none;
        // For 12 the operations column holds only the single ECG icon. A release where the upload
        // icon of a pair would be gives None.
        QTest::newRow("12: ECG alone") << false << 12 << "Ann" << true << false << "singleEcg"
                                       << EcgRowAction::ShowEcg;
        QTest::newRow("12: no upload icon") << false << 12 << "Ann" << true << false << "pairUpload" << none;
        QTest::newRow("12: name once uploaded inert") << false << 12 << "Ann" << true << false << "name" << none;
        QTest::newRow("12: dates once uploaded") << false << 12 << "Ann" << true << false << "end"
                                                 << EcgRowAction::EditAnalysisEnd;
        QTest::newRow("13: upload") << false << 13 << "Ann" << true << false << "pairUpload"
                                    << EcgRowAction::Upload;
        // This row differs from "11: dates inert" only in everSuccess, which makes the start date
        // editable.
        QTest::newRow("11 once uploaded: dates") << false << 11 << "Ann" << true << false << "start"
                                                 << EcgRowAction::EditAnalysisStart;
        QTest::newRow("14 no patient: placeholder") << false << 14 << "" << false << false << "placeholder"
                                                    << EcgRowAction::ChoosePatient;
        QTest::newRow("14 no patient: no icons") << false << 14 << "" << false << false << "pairUpload" << none;
        QTest::newRow("14 patient: upload") << false << 14 << "Ann" << false << false << "pairUpload"
                                            << EcgRowAction::Upload;
        // For 14 with a patient, everSuccess turns the dates inert, the opposite of its effect on
        // 11.
        QTest::newRow("14 once uploaded: dates inert") << false << 14 << "Ann" << true << false << "start" << none;
        QTest::newRow("3: named, no area") << false << 3 << "Ann" << false << false << "name" << none;
    }

    void release()
    {
        QFETCH(bool, title);
        QFETCH(int, status);
        QFETCH(QString, patient);
        QFETCH(bool, everSuccess);
        QFETCH(bool, combined);
        QFETCH(QString, area);
        QFETCH(EcgRowAction, action);

        // The row starts at y=45, so actionAt must locate areas from the row's own top. areaCentre
        // reads the same layout object, so each probe follows it.
        const EcgRowLayout layout(QRect(0, 45, 1200, 45), 16);
        // Fields not assigned keep their EcgRowData defaults. In this test, only the five fields
        // from the data table vary.
        EcgRowData row;
        row.title = title;
        row.status = status;
        row.patientName = patient;
        row.everSuccess = everSuccess;
        row.combined = combined;
        QCOMPARE(actionAt(layout, row, areaCentre(layout, area)), action);
    }

    // Each row names a status, patient, everSuccess and area, and whether the pointer over that
    // area is expected to be a hand.
    void pointer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("everSuccess");
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("hand");
        QTest::newRow("7 placeholder") << 7 << "" << false << "placeholder" << true;
        QTest::newRow("9 upload") << 9 << "Ann" << false << "pairUpload" << true;
        QTest::newRow("10 upload stays an arrow") << 10 << "Ann" << false << "pairUpload" << false;
        QTest::newRow("10 name stays an arrow") << 10 << "Ann" << false << "name" << false;
        QTest::newRow("12 ECG") << 12 << "Ann" << true << "singleEcg" << true;
        // This row and the ECG row above it differ in area and in everSuccess. For 12, the name
        // gives an arrow with everSuccess false.
        QTest::newRow("12 name") << 12 << "Ann" << false << "name" << false;
        QTest::newRow("8 dates") << 8 << "Ann" << false << "start" << true;
        QTest::newRow("6 dates") << 6 << "" << false << "start" << false;
        QTest::newRow("device") << 9 << "Ann" << false << "device" << false;
    }

    void pointer()
    {
        QFETCH(int, status);
        QFETCH(QString, patient);
        QFETCH(bool, everSuccess);
        QFETCH(QString, area);
        QFETCH(bool, hand);
        // This row sits at top 0 and leaves title and combined at their defaults.
        const EcgRowLayout layout(QRect(0, 0, 1200, 45), 16);
        EcgRowData row;
        row.status = status;
        row.patientName = patient;
        row.everSuccess = everSuccess;
        QCOMPARE(pointerAt(layout, row, areaCentre(layout, area)), hand);
    }
};

QTEST_MAIN(TestEcgRowLayout)
#include "tst_ecgrowlayout.moc"
