// Report downloads from the page against the stand-in service: single and batch, with faults
// injected; every download ends in exactly one answer, the spinners stop, the batch button comes
// back and the downloading flag follows the requests in flight. Also the whole road: a recording
// uploaded by the client is listed once analysed, downloaded, unpacked and its PDF opened.

#include "ReportPageTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpDataManager.h"
#include "NetWork/HttpUserManage.h"
#include "ReportManagerModule/CReportDataItem.h"
#include "ReportManagerModule/CReportManagerModule.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace reqtest;
using namespace reporttest;

namespace {
// Both single and batch downloads go to this path. Faults are injected here, and `countTo` counts
// the requests that reach it.
const char *const kDownload = "/sleep/report/multiDownload";
// The token renewal path. Only `RenewalRefused` injects its fault here, so the download path
// itself answers normally in that case.
const char *const kToken = "/sleep/oauth/token";

// Each value chooses what `injectFault` sets up. `None` sets up nothing. `CannotWrite` and
// `RenewalRefused` return before the shared injection at the download path.
enum DownloadFault { None, Refused402, Server500, NotZip, CannotWrite, TimeOut, DroppedLink, RenewalRefused };
} // namespace

// Declared so the enum can be a `QTest` data column and be read back with `QFETCH`.
Q_DECLARE_METATYPE(DownloadFault)

class TestReportDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Resets shared state before every test, so a case does not depend on what the one before it
    // left behind.
    void init();

    void single_data();
    void single();
    void batch_data();
    void batch();
    void singleBesideBatchKeepsTheFlag();
    void nothingToDownload();
    void wholeRoad();

private:
    std::unique_ptr<CReportManagerModule> openPage();
    QList<CReportDataItem *> selectableRows(CReportManagerModule &page) const;
    void injectFault(DownloadFault fault, int times, CReportDataItem *row);
    bool idle(const CReportManagerModule &page) const;
    QString downloadFailed() const { return QObject::tr("downloadFailed"); }

    Fixture fx;
};

void TestReportDownloads::initTestCase()
{
    QVERIFY(fx.start());
}

void TestReportDownloads::init()
{
    // Clears faults and recorded requests. A fault whose count was not used up cannot leak into
    // the next row, and `countTo` sees only this test's requests.
    fx.server->clearFaults();
    fx.server->clearRequests();
    // Restores the normal timeouts, because the `TimeOut` fault lowers them to
    // `Fixture::kTimeoutMs`.
    HttpClient::setDefaultTimeouts(5000, 10000);
    glo_isParent = QStringLiteral("2");
    glo_accountNames.clear();
    // Removing the report folder means no report from an earlier test shows as already on disk. It
    // also means the leftover check in `single` sees only files from this test.
    QDir(CommonFun::getReportPath()).removeRecursively();
    // A test that failed half-way could leave the app's downloading flag set, and `idle` would
    // then never become true.
    fx.appState.setDownloading(false);
    // Signs in again before every test, after `RenewalRefused` may have expired all tokens.
    QVERIFY(fx.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
}

std::unique_ptr<CReportManagerModule> TestReportDownloads::openPage()
{
    auto page = std::make_unique<CReportManagerModule>();
    // Runs the event loop once so events posted while the page was built are handled. Tests still
    // wait for rows with `QTRY`.
    QTest::qWait(0);
    return page;
}

// Keeps only rows whose check box is enabled. `wholeRoad` shows a row listed while analysing whose
// check box becomes enabled only once it is ready.
QList<CReportDataItem *> TestReportDownloads::selectableRows(CReportManagerModule &page) const
{
    QList<CReportDataItem *> rows;
    for (int i = 0; i < page.rowCount(); ++i)
        if (page.row(i)->checkBox()->isEnabled())
            rows << page.row(i);
    return rows;
}

// `times` is how many requests the fault answers. `row` is used only by `CannotWrite`.
void TestReportDownloads::injectFault(DownloadFault fault, int times, CReportDataItem *row)
{
    standin::Fault f;
    f.times = times;
    switch (fault) {
    case None:
        return;
    case Refused402:
        f.httpStatus = 402;
        f.body = "{\"status\":402,\"msg\":\"Insufficient download permissions\"}";
        break;
    case Server500:
        f.httpStatus = 500;
        f.body = "{\"status\":500,\"msg\":\"boom\"}";
        break;
    case NotZip:
        f.httpStatus = 200;
        f.body = "this is not a zip archive";
        f.contentType = "application/zip";
        break;
    case CannotWrite:
        // A folder where the archive is to be written.
        QVERIFY(QDir().mkpath(CommonFun::getReportPath() + QLatin1Char('/') + row->reportData().getDataId()
                              + QStringLiteral(".zip/x")));
        return;
    case TimeOut:
        // Lowered timeouts together with a delayed answer make this row end in a time-out instead
        // of a reply.
        HttpClient::setDefaultTimeouts(Fixture::kTimeoutMs, Fixture::kTimeoutMs);
        f.delayMs = Fixture::kSlowMs;
        break;
    case DroppedLink:
        // Several per request: the network layer sends a request again once when its connection drops.
        f.drop = true;
        // For the batch row, `times` 3 gives 15 drops. That covers three requests, each sent
        // twice.
        f.times = times * 5;
        break;
    case RenewalRefused: {
        // Expiring every token forces the next request to renew. The renewal is answered with
        // `invalid_grant` as many times as `times` says.
        fx.server->expireAllTokens();
        standin::Fault refused;
        refused.httpStatus = 400;
        refused.body = "{\"error\":\"invalid_grant\"}";
        refused.times = times;
        fx.server->injectFault(kToken, refused);
        return;
    }
    }
    fx.server->injectFault(kDownload, f);
}

// The common end state of every download: no row spins, the app flag is off, the batch button is
// enabled again, and the page's download tracker has nothing in flight.
bool TestReportDownloads::idle(const CReportManagerModule &page) const
{
    for (int i = 0; i < page.rowCount(); ++i)
        if (page.row(i)->isDownloading())
            return false;
    return !fx.appState.isDownloading() && page.findChild<QPushButton *>(QStringLiteral("downloadBtn"))->isEnabled()
           && !page.downloads().downloading();
}

void TestReportDownloads::single_data()
{
    QTest::addColumn<DownloadFault>("fault");
    // `message` is the one box expected after the download. `onDisk` says whether the open buttons
    // for the selected kinds should show.
    QTest::addColumn<QString>("message");   // empty: none
    QTest::addColumn<bool>("onDisk");

    QTest::newRow("downloaded") << None << "" << true;
    // A 402 shows the server's own `msg` text. Every other failure below shows the generic
    // `downloadFailed` text.
    QTest::newRow("no permission") << Refused402 << QObject::tr("Insufficient download permissions") << false;
    QTest::newRow("server error") << Server500 << downloadFailed() << false;
    QTest::newRow("body not a zip") << NotZip << downloadFailed() << false;
    QTest::newRow("archive cannot be written") << CannotWrite << downloadFailed() << false;
    QTest::newRow("time-out") << TimeOut << downloadFailed() << false;
    QTest::newRow("token renewal refused") << RenewalRefused << downloadFailed() << false;
}

void TestReportDownloads::single()
{
    QFETCH(DownloadFault, fault);
    QFETCH(QString, message);
    QFETCH(bool, onDisk);

    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    CReportDataItem *row = selectableRows(*page).value(0);
    QVERIFY(row);
    const QString dataId = row->reportData().getDataId();
    injectFault(fault, 1, row);
    // Kinds 0 and 4 are selected and kind 1 is not. Only the selected kinds may get an open
    // button, and kind 1's must stay hidden.
    row->setKindSelected(0, true);
    row->setKindSelected(4, true);
    row->slot_downloadBtnClicked();
    // The row spinner and the app-wide flag are both set at the click, before any answer arrives.
    QVERIFY(row->isDownloading());
    QVERIFY(fx.appState.isDownloading());

    QTRY_VERIFY_WITH_TIMEOUT(idle(*page), 8000);
    // Waiting another 200 ms after the page becomes idle would catch a second, late answer or box,
    // and a spinner that starts again.
    QTest::qWait(200);
    QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(idle(*page));
    // No retries: at most one request reaches the download path. Zero is also accepted for this
    // check.
    QVERIFY(fx.countTo(kDownload) <= 1);
    QCOMPARE(!row->openButton(0)->isHidden(), onDisk);
    QCOMPARE(!row->openButton(4)->isHidden(), onDisk);
    QCOMPARE(row->openButton(1)->isHidden(), true);
    // Nothing is left half-written in the report folder.
    const QString folder = CommonFun::getReportPath();
    // Checking that no `.zip` file remains, while still allowing the name below, covers
    // `CannotWrite`. There the name `<dataId>.zip` is the folder `injectFault` made, not an
    // archive.
    QVERIFY(!QFileInfo(folder + QLatin1Char('/') + dataId + QStringLiteral(".zip")).isFile());
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(name == dataId || name == dataId + QStringLiteral(".zip"), qPrintable(name));
}

void TestReportDownloads::batch_data()
{
    QTest::addColumn<DownloadFault>("fault");
    QTest::addColumn<int>("times");         // requests the fault answers
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("downloaded");    // rows whose reports reached the disk

    QTest::newRow("all downloaded") << None << 0 << QStringList() << 3;
    // Three rows are requested and the fault answers two of those requests, so exactly one row
    // reaches the disk, and the two refusals produce one box, not two.
    QTest::newRow("two refused: one message") << Refused402 << 2 << QStringList{QObject::tr("Insufficient download permissions")} << 1;
    // Any other failure is told once, when the batch has its last answer.
    QTest::newRow("server errors: one message") << Server500 << 2 << QStringList{downloadFailed()} << 1;
    QTest::newRow("not a zip: one message") << NotZip << 3 << QStringList{downloadFailed()} << 0;
    QTest::newRow("time-outs: one message") << TimeOut << 3 << QStringList{downloadFailed()} << 0;
    QTest::newRow("dropped connections: one message") << DroppedLink << 3 << QStringList{downloadFailed()} << 0;
    // Every renewal is refused: a batch request sent after a refused renewal may try to renew once
    // more, and with a single refusal it would then download or not by the timing of its sending.
    QTest::newRow("token renewal refused") << RenewalRefused << 3 << QStringList{downloadFailed()} << 0;
}

void TestReportDownloads::batch()
{
    QFETCH(DownloadFault, fault);
    QFETCH(int, times);
    QFETCH(QStringList, messages);
    QFETCH(int, downloaded);

    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    const QList<CReportDataItem *> rows = selectableRows(*page);
    QVERIFY(rows.size() >= 3);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(rows.at(i)->checkBox(), Qt::LeftButton);
    // `rows.first()` matters only to `CannotWrite`, which is not used in the batch rows.
    injectFault(fault, times, rows.first());

    auto *button = page->findChild<QPushButton *>(QStringLiteral("downloadBtn"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The batch button turns off and all three rows spin right at the click.
    QVERIFY(!button->isEnabled());
    for (int i = 0; i < 3; ++i)
        QVERIFY(rows.at(i)->isDownloading());

    QTRY_VERIFY_WITH_TIMEOUT(idle(*page), 10000);
    QTest::qWait(200);
    QVERIFY(idle(*page));
    QCOMPARE(boxes.texts, messages);
    int onDisk = 0;
    for (int i = 0; i < 3; ++i)
        onDisk += rows.at(i)->openButton(0)->isHidden() ? 0 : 1;
    QCOMPARE(onDisk, downloaded);
    if (fault == None) {
        // Everything is on disk now: a second batch has nothing left to ask for.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QObject::tr("ReportDownloaded")});
        QVERIFY(idle(*page));
    }
}

void TestReportDownloads::singleBesideBatchKeepsTheFlag()
{
    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    const QList<CReportDataItem *> rows = selectableRows(*page);
    QVERIFY(rows.size() >= 2);
    // The batch's request is slow; the single one is quick.
    standin::Fault slow;
    // The 800 ms delay keeps the batch request pending while the single download runs and
    // finishes.
    slow.delayMs = 800;
    fx.server->injectFault(kDownload, slow);
    QTest::mouseClick(rows.at(0)->checkBox(), Qt::LeftButton);
    page->slot_downloadBtnClicked();
    // Starting the single download only after the batch request reaches the server makes the two
    // overlap.
    QTRY_COMPARE_WITH_TIMEOUT(fx.countTo(kDownload), 1, 3000);
    rows.at(1)->setKindSelected(0, true);
    rows.at(1)->slot_downloadBtnClicked();
    // After the single download ends, the flag and the disabled button must still reflect the
    // batch that is in flight.
    QTRY_VERIFY_WITH_TIMEOUT(!rows.at(1)->isDownloading(), 5000);
    // The single download has ended; the batch has not: the flag stays, the button stays off.
    QVERIFY(fx.appState.isDownloading());
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("downloadBtn"))->isEnabled());
    QVERIFY(rows.at(0)->isDownloading());
    // The batch then ends too, and neither download raises a box.
    QTRY_VERIFY_WITH_TIMEOUT(idle(*page), 5000);
    QVERIFY(boxes.texts.isEmpty());
}

void TestReportDownloads::nothingToDownload()
{
    BoxRecorder boxes;
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    // With no row checked, the click shows a prompt without sending anything, and the page never
    // leaves the idle state.
    page->slot_downloadBtnClicked();
    QCOMPARE(boxes.texts, QStringList{QObject::tr("Please select download report")});
    QVERIFY(idle(*page));
    QCOMPARE(fx.countTo(kDownload), 0);
}

void TestReportDownloads::wholeRoad()
{
    BoxRecorder boxes;
    OpenCatcher opens;
    // The 300 ms analysis delay keeps the new recording in the analysing state when the page first
    // lists it. The 400 ms wait below outlasts that delay.
    fx.server->setAnalysisDelay(300);

    // A patient of the account and a small recording.
    auto *patients = new HttpUserManage;
    QSignalSpy listed(patients, &HttpUserManage::signal_queryPatientInfoListFinish);
    patients->queryPatientInfoList(20, 1, QString());
    QVERIFY(listed.wait(5000));
    // The patient list is the signal's fourth argument.
    const QList<PatientInfo> people = listed.first().at(3).value<QList<PatientInfo>>();
    QVERIFY(!people.isEmpty());

    QTemporaryDir folder;
    const QString name = QStringLiteral("20260301221000-20260302060000");
    // The `.nn` file's base name is the recording's time span, and the listed report carries that
    // same name.
    const QString nnPath = folder.path() + QLatin1Char('/') + name + QStringLiteral(".nn");
    QFile nn(nnPath);
    QVERIFY(nn.open(QIODevice::WriteOnly));
    nn.write("0.812\t812\n1.640\t828\n2.460\t820\n");
    nn.close();
    QFile bp(folder.path() + QLatin1Char('/') + name + QStringLiteral(".bp"));
    QVERIFY(bp.open(QIODevice::WriteOnly));
    bp.write("120 80 70\n");
    bp.close();

    EcgData ecg;
    ecg.setUniqureId(QStringLiteral("whole-road"));
    ecg.setNnFilePath(nnPath);
    ecg.setDeviceNo(QStringLiteral("302101"));
    ecg.setPatientId(people.first().getPatientId());
    ecg.setExtractTime(QStringLiteral("2026-03-02 08:00:00"));
    ecg.setAnalyzeSTime(QStringLiteral("2026-03-01 22:10:00"));
    ecg.setAnalyzeETime(QStringLiteral("2026-03-02 06:00:00"));
    auto *upload = new HttpDataManager;
    QSignalSpy uploaded(upload, &HttpDataManager::signal_updateUploadState);
    upload->uploadEcgFile(ecg);
    QVERIFY(waitOnce(uploaded, 10000));
    QCOMPARE(uploaded.first().at(1).toInt(), 12);

    // Listed first while analysing, then ready.
    auto page = openPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0, 5000);
    // Before analysis ends, the row is listed under the recording's name.
    CReportDataItem *row = page->row(0);
    QCOMPARE(row->reportData().getDataName(), name);
    QTest::qWait(400);
    // A refresh after the analysis delay lists the row as ready, with its check box enabled.
    page->refreshReportList();
    QTRY_VERIFY_WITH_TIMEOUT(page->rowCount() > 0 && page->row(0)->checkBox()->isEnabled(), 5000);
    row = page->row(0);
    QCOMPARE(row->reportData().getDataName(), name);

    row->setKindSelected(0, true);
    row->slot_downloadBtnClicked();
    // The kind-0 open button shows only once the archive has been downloaded and unpacked.
    QTRY_VERIFY_WITH_TIMEOUT(!row->openButton(0)->isHidden(), 8000);
    QVERIFY(boxes.texts.isEmpty());
    // The PDF sits in a folder named after the data identifier. For this recording the file is
    // `20260301221000-20260302060000_1001.pdf`.
    const QString pdf = CommonFun::getReportPath() + QLatin1Char('/') + row->reportData().getDataId() + QLatin1Char('/')
                        + name + QStringLiteral("_1001.pdf");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The leading `%PDF-` shows that the unpacked entry was written as a PDF, not left as archive
    // bytes.
    QVERIFY(file.read(5) == "%PDF-");

    QTest::mouseClick(row->openButton(0), Qt::LeftButton);
    // The open goes through the platform's file opener, which `OpenCatcher` replaces. Exactly one
    // local URL, that of the PDF, is recorded.
    QCOMPARE(opens.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    // Opening the file starts no download.
    QVERIFY(idle(*page));
}

QTEST_MAIN(TestReportDownloads)
#include "tst_reportdownloads.moc"
