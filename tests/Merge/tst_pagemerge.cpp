// The recording page's merge, local NN-interval file, local zip upload and ECG viewer, against the
// stand-in service and a private database: the developers' buttons, a merge that stores one merged
// record and greys its sources, a failed merge that changes nothing, the zip reaching the service
// with its fields, and the viewer opened, kept and reset on an account switch.
#include "Requests/RequestTestSupport.h"

#include "DB/UsersInfoDB.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "DataManagerModule/Merge/LocalZipUpload.h"
#include "DataManagerModule/Merge/MergePlan.h"
#include "DataManagerModule/Viewer/NewECGViewer.h"
#include "DataManagerModule/Viewer/NewECGViewerForm.h"
#include "MergeFixture.h"
#include "Shell/MyMessageBox.h"
#include "Shell/mainWindow.h"
#include "SynthEcg.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Same as the helper in the merge test, except that samples must be given.
FixtureRecording rec(const QString &id, const QString &start, const QString &end, int samples)
{
    FixtureRecording r;
    r.id = id;
    r.start = start;
    r.end = end;
    r.samples = samples;
    return r;
}

// Writes an archive with one entry, a.nn, holding two lines; returns true only when QuaZip reports
// no error after closing.
bool writeZip(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("a.nn"))))
        return false;
    entry.write("1.0000 0.0000 600\n2.0000 1.0000 610\n");
    entry.close();
    zip.close();
    return zip.getZipError() == 0;
}

} // namespace

class TestPageMerge : public QObject
{
    Q_OBJECT

    reqtest::Fixture fixture;
    // The class owns this folder, so files written by one test stay there for the later ones.
    QTemporaryDir files;
    QStringList messages;

    // Each test builds its page after storing the rows it needs.
    std::unique_ptr<DataManagerModule> newPage()
    {
        return std::make_unique<DataManagerModule>();
    }

private slots:
    void initTestCase()
    {
        // The working folder is set before the service and database start.
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        QVERIFY(fixture.start());
        QVERIFY(UsersInfoDB::initDataBase());
        // The developer account is the one developerButtons expects to see the extra buttons for.
        QVERIFY(fixture.signIn(QString::fromLatin1(standin::demo::kDeveloperAccount)));
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
    }
    void init()
    {
        messages.clear();
        // Faults injected by an earlier row are cleared before each test.
        fixture.server->clearFaults();
    }
    void cleanupTestCase()
    {
        MyMessageBox::setAnswerHook({});
        // The zip test's file chooser is cleared along with the message hook.
        LocalZipUpload::setFileChooser({});
        UsersInfoDB::closeDataBase();
    }

    void developerButtons()
    {
        auto page = newPage();
        // isHidden is used because the page is never shown, so isVisible would be false in any
        // case.
        QVERIFY(!page->form()->addLocalNN->isHidden());
        QVERIFY(!page->form()->uploadzip->isHidden());
    }

    void mergeStoresOneRecordAndGreysTheSources()
    {
        const EcgData a = fixtureRecord(files.path(), rec(QStringLiteral("DEV1m1"), QStringLiteral("01:00:00"),
                                                          QStringLiteral("01:00:10"), 1280));
        EcgData b = fixtureRecord(files.path(), rec(QStringLiteral("DEV1m2"), QStringLiteral("01:00:20"),
                                                    QStringLiteral("01:00:30"), 1280));
        // Only b has a patient; the merge gives it to the merged record and to both sources.
        b.setPatientName(QStringLiteral("Li"));
        b.setPatientId(QStringLiteral("p7"));
        QVERIFY(UsersInfoDB::addExtractData(a));
        QVERIFY(UsersInfoDB::addExtractData(b));
        auto page = newPage();
        const qint64 before = page->getTotalCount();
        // Ticked in the list, as the user does it.
        page->slot_checkStatusChanged(false, true, b.getUniqureId());
        // b is ticked before a, yet the merged source list runs a, b, oldest first.
        page->slot_checkStatusChanged(false, true, a.getUniqureId());
        page->slot_combineDeviceData();
        // A running merge is a task the close warning waits for; its sources are shown as merging.
        QVERIFY(fixture.appState.isMerging());
        QVERIFY(mainWindow::isBusy());
        QCOMPARE(page->getEcgDataMap().value(a.getUniqureId()).getStatus(), int(kStatusCombining));
        QCOMPARE(page->recordingsInWork().workOf(a.getUniqureId()), RecordingsInWork::Merge);
        // runningMerges drops to 0 only once the background merge has ended.
        QTRY_COMPARE(page->runningMerges(), 0);
        QVERIFY(messages.isEmpty());
        // The new merged record is listed first.
        const QString mergedId = page->getPageIdList().first();
        const EcgData merged = page->getEcgDataMap().value(mergedId);
        QCOMPARE(merged.getStatus(), int(kStatusCombineSuccess));
        QCOMPARE(merged.getCombinedSourceList(), (QStringList{a.getUniqureId(), b.getUniqureId()}));
        QCOMPARE(merged.getPatientName(), QStringLiteral("Li"));
        QCOMPARE(merged.getCollectSTime(), a.getCollectSTime());
        QCOMPARE(merged.getCollectETime(), b.getCollectETime());
        QVERIFY(QFileInfo(merged.getBinFilePath()).isFile());
        // Each recording is 10 s at 128 Hz with two bytes a sample, and so is the 10 s gap between
        // them: 64 + 2 * (1280 + 1280 + 1280) = 7744 bytes.
        QCOMPARE(QFileInfo(merged.getBinFilePath()).size(), qint64(64 + 2 * (1280 + 10 * 128 + 1280)));
        QCOMPARE(page->getTotalCount(), before + 1);
        for (const EcgData &source : {a, b}) {
            const EcgData stored = UsersInfoDB::getExtractData(source.getUniqureId());
            QCOMPARE(stored.getStatus(), int(kStatusCombined));
            QVERIFY(stored.isCombined());
            QCOMPARE(stored.getPatientName(), QStringLiteral("Li"));
        }
        // The merged record is stored as well as listed, and the busy state is then cleared.
        QCOMPARE(UsersInfoDB::getExtractData(mergedId).getStatus(), int(kStatusCombineSuccess));
        QVERIFY(!fixture.appState.isMerging());
        QVERIFY(!page->recordingsInWork().isBusy(a.getUniqureId()));
    }

    void failedMergeChangesNothing()
    {
        const EcgData a = fixtureRecord(files.path(), rec(QStringLiteral("DEV1f1"), QStringLiteral("05:00:00"),
                                                          QStringLiteral("05:00:10"), 1280));
        const EcgData b = fixtureRecord(files.path(), rec(QStringLiteral("DEV1f2"), QStringLiteral("05:00:20"),
                                                          QStringLiteral("05:00:30"), 1280));
        QVERIFY(UsersInfoDB::addExtractData(a));
        QVERIFY(UsersInfoDB::addExtractData(b));
        // Something that is not a file where the merged recording belongs: the merge cannot write it.
        MergePlan plan;
        QCOMPARE(int(plan.check({a, b})), int(MergePlan::Ok));
        // A folder made at the merged .bin path keeps the writer from creating that file.
        QVERIFY(QDir().mkpath(plan.binPath()));
        auto page = newPage();
        const qint64 before = page->getTotalCount();
        page->slot_checkStatusChanged(false, true, a.getUniqureId());
        page->slot_checkStatusChanged(false, true, b.getUniqureId());
        page->slot_combineDeviceData();
        QTRY_COMPARE(page->runningMerges(), 0);
        // Exactly one message, and every status stays extracted, both in storage and on the page.
        QCOMPARE(messages, QStringList{QObject::tr("The recordings could not be combined, nothing was changed")});
        QCOMPARE(page->getTotalCount(), before);
        for (const EcgData &source : {a, b}) {
            QCOMPARE(UsersInfoDB::getExtractData(source.getUniqureId()).getStatus(), int(kStatusExtracted));
            QCOMPARE(page->getEcgDataMap().value(source.getUniqureId()).getStatus(), int(kStatusExtracted));
        }
        // No merged .bp is left behind either.
        QVERIFY(!QFile::exists(plan.bpPath()));
        // The folder is removed, because later tests share the same files directory.
        QVERIFY(QDir(plan.binPath()).removeRecursively());
    }

    void refusedSelectionsSayWhy()
    {
        auto page = newPage();
        // With nothing ticked, the merge is refused with a message.
        page->slot_combineDeviceData();
        QCOMPARE(messages, QStringList{QObject::tr("Please select data before combine")});
    }

    void localNNRecordIsListedFirst()
    {
        auto page = newPage();
        EcgData r;
        r.setUniqureId(QStringLiteral("LOCAL1"));
        r.setStatus(kStatusExtracted);
        r.setNnFilePath(files.filePath(QStringLiteral("x.nn")));
        r.setEcgFilePath(files.filePath(QStringLiteral("x.nn")));
        const qint64 before = page->getTotalCount();
        // The record is stored and put first on the page, and the total rises by one.
        page->slot_addLocalNNToListView(r);
        QCOMPARE(page->getPageIdList().first(), QStringLiteral("LOCAL1"));
        QCOMPARE(page->getTotalCount(), before + 1);
        QCOMPARE(UsersInfoDB::getExtractData(QStringLiteral("LOCAL1")).getNnFilePath(), r.getNnFilePath());
        // The viewer has no recording to draw for it.
        page->slot_showECGWidget(QStringLiteral("LOCAL1"));
        QVERIFY(page->ecgViewer());
        // x.nn was never written and the record has no .bin, so the viewer shows its load-failure
        // page.
        QCOMPARE(page->ecgViewer()->form()->stackedWidget->currentWidget(), page->ecgViewer()->form()->loadFailPage);
        page->closeEcgViewer();
    }

    void localNNRecordTakesThePageBackToTheFirst()
    {
        // Enough stored recordings for a second page, which is the one shown.
        auto page = newPage();
        // getPageSize() + 1 rows, so one spills onto a second page; withFiles is false because
        // only the rows are needed.
        for (int i = 0; i <= page->getPageSize(); ++i) {
            const QString id = QStringLiteral("PG%1").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(UsersInfoDB::addExtractData(fixtureRecord(
                files.path(), rec(id, QStringLiteral("07:00:00"), QStringLiteral("07:01:00"), 128), false)));
        }
        // A new page, so it reads the rows just stored.
        page = newPage();
        page->slot_nextPageBtnClicked();
        QCOMPARE(page->getCurrentPage(), 2);
        EcgData r;
        r.setUniqureId(QStringLiteral("LOCAL2"));
        r.setStatus(kStatusReadyToUpload);
        r.setNnFilePath(files.filePath(QStringLiteral("y.nn")));
        r.setEcgFilePath(files.filePath(QStringLiteral("y.nn")));
        page->slot_addLocalNNToListView(r);
        // Adding a local NN record brings the page back to the first page, where the record is
        // listed first.
        QCOMPARE(page->getCurrentPage(), 1);
        QCOMPARE(page->getPageIdList().first(), QStringLiteral("LOCAL2"));
        QVERIFY(page->getEcgDataMap().contains(QStringLiteral("LOCAL2")));
    }

    void viewerMadeNNFileIsTakenByThePage()
    {
        const QString bin = files.filePath(QStringLiteral("20200101230000-20200101230200.bin"));
        // A synthetic 120 s recording is written where the record's .bin is.
        SynthEcg ecg(4);
        ecg.setSeconds(120);
        ecg.addRhythm(0.5, 119.5, 0.8);
        QVERIFY(ecg.writeBin(bin));
        EcgData r;
        r.setUniqureId(QStringLiteral("VIEWNN"));
        r.setStatus(kStatusExtracted);
        r.setCollectSTime(QStringLiteral("2020-01-01 23:00:00"));
        r.setCollectETime(QStringLiteral("2020-01-01 23:02:00"));
        r.setBinFilePath(bin);
        r.setEcgFilePath(bin);
        QVERIFY(UsersInfoDB::addExtractData(r));
        auto page = newPage();
        page->slot_showECGWidget(r.getUniqureId());
        NewECGViewer *viewer = page->ecgViewer();
        QVERIFY(viewer);
        // Asking for RR intervals makes the viewer write an .nn beside the .bin; this can be slow,
        // hence the 30 s wait.
        viewer->slot_showRRBtnClicked();
        QTRY_COMPARE_WITH_TIMEOUT(viewer->form()->stackedWidget->currentWidget(), viewer->form()->ECGPage, 30000);
        const QString nn = files.filePath(QStringLiteral("20200101230000-20200101230200.nn"));
        // The .nn takes the .bin's name with the extension changed, and the page and the stored
        // row both pick it up.
        QCOMPARE(viewer->nnPath(), nn);
        QCOMPARE(page->getEcgDataMap().value(r.getUniqureId()).getNnFilePath(), nn);
        QCOMPARE(UsersInfoDB::getExtractData(r.getUniqureId()).getNnFilePath(), nn);
        // A recording the page does not hold (another page's) is left as it is, stored row included.
        page->slot_freshNNFilePath(QStringLiteral("PG000"), nn);
        QVERIFY(!page->getEcgDataMap().contains(QStringLiteral("PG000")));
        QVERIFY(UsersInfoDB::getExtractData(QStringLiteral("PG000")).getNnFilePath().isEmpty());
        page->closeEcgViewer();
    }

    void localZipReachesTheService_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");  // of the service's answer
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        const QString zip = QStringLiteral("20200101220000-20200102063000.zip");
        // Every fault row expects this same failure text.
        const QString failed = QStringLiteral("上传失败");
        QTest::newRow("start-end.zip") << zip << int(reqtest::NoFault) << true << "上传成功,请去报告管理页面查看";
        // Whatever keeps the service from taking the archive is a failure, never a success.
        QTest::newRow("refused in json") << zip << int(reqtest::Refused500) << true << failed;
        QTest::newRow("no status in json") << zip << int(reqtest::NoStatus) << true << failed;
        QTest::newRow("http 500") << zip << int(reqtest::Http500) << true << failed;
        QTest::newRow("connection dropped") << zip << int(reqtest::Dropped) << true << failed;
        QTest::newRow("answer not json") << zip << int(reqtest::NotJson) << true << failed;
        // A name with only one time is refused before any request is sent.
        QTest::newRow("one time only") << "20200101220000.zip" << int(reqtest::NoFault) << false << "文件名格式不正确";
        // An empty path stands for a cancelled chooser: no request and no message.
        QTest::newRow("cancelled") << "" << int(reqtest::NoFault) << false << "";
    }
    void localZipReachesTheService()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        QFETCH(int, fault);
        // The fault shapes the service's answer on the upload path only.
        fixture.inject("/sleep/dataInfo/uploadAndAnalysis", reqtest::FaultKind(fault));
        const QString path = name.isEmpty() ? QString() : files.filePath(name);
        if (!path.isEmpty())
            QVERIFY(writeZip(path));
        // The chooser hook returns the row's path without opening a dialog.
        LocalZipUpload::setFileChooser([path](QWidget *, const QString &, const QString &) { return path; });
        auto page = newPage();
        const int before = fixture.countTo("/sleep/dataInfo/uploadAndAnalysis");
        page->slot_addLocalZip();
        // Waits until the outcome message appears.
        if (!message.isEmpty())
            QTRY_COMPARE(messages, QStringList{message});
        // One outcome, told once.
        QTest::qWait(200);
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        // A dropped connection may be tried again by the network layer.
        const int requests = fixture.countTo("/sleep/dataInfo/uploadAndAnalysis") - before;
        QVERIFY2(sent ? requests >= 1 : requests == 0, qPrintable(QString::number(requests)));
        if (sent) {
            const standin::RecordedRequest r = fixture.last("/sleep/dataInfo/uploadAndAnalysis");
            const QStringList parts = reqtest::multipartNames(r.body);
            // The multipart fields in this order; both times come from the file name.
            QCOMPARE(parts, (QStringList{"accountName", "testStartTime", "testEndTime", "deviceCode", "patientId",
                                         "fetchTime", "analysisStartTime", "analysisEndTime", "language", "file"}));
            QVERIFY(QString::fromStdString(r.body).contains(QStringLiteral("2020-01-01 22:00:00")));
            QVERIFY(QString::fromStdString(r.body).contains(QStringLiteral("2020-01-02 06:30:00")));
        }
    }

    void viewerOpensKeepsAndResets()
    {
        const EcgData a = fixtureRecord(files.path(), rec(QStringLiteral("DEV1v1"), QStringLiteral("09:00:00"),
                                                          QStringLiteral("09:01:00"), 128 * 60));
        QVERIFY(UsersInfoDB::addExtractData(a));
        auto page = newPage();
        page->slot_showECGWidget(a.getUniqureId());
        NewECGViewer *viewer = page->ecgViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->uniqueId(), a.getUniqureId());
        // Scrolls away from the start so there is a view position to keep.
        viewer->slot_horzScrollBarChanged(30);
        const double shown = viewer->traceWindow().viewStart();
        // The same recording opened again keeps its view.
        page->slot_showECGWidget(a.getUniqureId());
        QCOMPARE(viewer->traceWindow().viewStart(), shown);
        // An account switch hides the viewer and forgets the recording.
        page->closeEcgViewer();
        QVERIFY(!viewer->isVisible());
        QVERIFY(viewer->uniqueId().isEmpty());
        // The guard turns null once the viewer is deleted, and destroying the page deletes it.
        QPointer<NewECGViewer> guard(viewer);
        page.reset();
        QVERIFY(guard.isNull());
    }
};

QTEST_MAIN(TestPageMerge)
#include "tst_pagemerge.moc"
