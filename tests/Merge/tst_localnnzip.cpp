// Adding a local NN-interval file (the checks, the record it makes, the dialog) and the name rule
// of a local zip upload.
#include "DataManagerModule/Merge/AddNNDialog.h"
#include "DataManagerModule/Merge/LocalNNRecord.h"
#include "DataManagerModule/Merge/LocalZipUpload.h"
#include "Shell/MyMessageBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// The value of a column of the current row, inside an expression.
#define FETCH(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// Creates an empty file, or truncates an existing one; returns false when the file cannot be
// opened for writing, for example when its folder does not exist.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// Every test in this class runs with a message-box hook, so no box blocks and the texts can be
// compared exactly.
class TestLocalNNZip : public QObject
{
    Q_OBJECT

    QStringList messages;

private slots:
    void initTestCase()
    {
        // Each box is answered Ok at once, and its text is appended in the order shown.
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.text();
            return int(MyMessageBox::Ok);
        });
    }
    // Messages are counted per test function.
    void init() { messages.clear(); }
    // The hook captures this, so it is removed before the test object goes away.
    void cleanupTestCase() { MyMessageBox::setAnswerHook({}); }

    void fileChecks_data()
    {
        QTest::addColumn<QString>("nnName");     // typed path, relative to the folder; "" for an empty field
        QTest::addColumn<QStringList>("files");  // files made in the folder ("dir/" makes a folder)
        QTest::addColumn<int>("result");
        // An empty path gives the same result as a path to a file that does not exist.
        QTest::newRow("empty field") << "" << QStringList{} << int(LocalNNRecord::NoNNFile);
        QTest::newRow("no NN file") << "a.nn" << QStringList{"a.bp"} << int(LocalNNRecord::NoNNFile);
        QTest::newRow("no .bp beside it") << "a.nn" << QStringList{"a.nn"} << int(LocalNNRecord::NoBpFile);
        QTest::newRow("both") << "a.nn" << QStringList{"a.nn", "a.bp"} << int(LocalNNRecord::Ok);
        // The .bp name comes from cutting the NN name at its first dot, so a.b.nn needs a.bp, and
        // a.b.bp beside it does not count.
        QTest::newRow("a.b.nn looks for a.bp") << "a.b.nn" << QStringList{"a.b.nn", "a.bp"} << int(LocalNNRecord::Ok);
        QTest::newRow("a.b.nn beside a.b.bp only") << "a.b.nn" << QStringList{"a.b.nn", "a.b.bp"}
                                                   << int(LocalNNRecord::NoBpFile);
        // A name with no dot gets .bp added to the whole name; a name that starts with a dot
        // leaves an empty base, so .nn looks for .bp.
        QTest::newRow("no dot: night.bp") << "night" << QStringList{"night", "night.bp"} << int(LocalNNRecord::Ok);
        QTest::newRow("leading dot: .bp") << ".nn" << QStringList{".nn", ".bp"} << int(LocalNNRecord::Ok);
        // Any extension, or none, is accepted for the NN file itself.
        QTest::newRow("any extension") << "rec.txt" << QStringList{"rec.txt", "rec.bp"} << int(LocalNNRecord::Ok);
    }
    void fileChecks()
    {
        QFETCH(QString, nnName);
        QTemporaryDir dir;
        // Each listed file is created before the check; the temporary folder and its contents go
        // away when the function returns.
        for (const QString &f : FETCH(QStringList, files))
            QVERIFY(touch(dir.filePath(f)));
        LocalNNRecord::Fields fields;
        // Only nnPath is set, so these rows test the file checks alone.
        fields.nnPath = nnName.isEmpty() ? QString() : dir.filePath(nnName);
        EcgData record;
        // The number argument only feeds the id, and no row here compares the id.
        QCOMPARE(int(LocalNNRecord::build(fields, 1000, &record)), FETCH(int, result));
    }

    void record_data()
    {
        QTest::addColumn<QString>("deviceNo");
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("duration");
        // The expected ids are the device number followed by the number given to build. Duration
        // is counted in whole minutes, so 08:00:00 to 08:59:59 gives 59. Without a patient id the
        // status is 7, and the frequency text becomes the rate.
        QTest::newRow("no patient") << "D7" << "" << "200" << "2020-01-01 08:00:00" << "2020-01-01 08:59:59"
                                    << "D71577836800000" << 7 << 200 << 59;
        // A patient id made only of a space still counts as one and gives status 9; frequency text
        // that is not a whole number gives rate 0.
        QTest::newRow("a blank patient id is one") << "D7" << " " << "200x" << "2020-01-01 08:00:00"
                                                   << "2020-01-01 09:00:00" << "D71577836800000" << 9 << 0 << 60;
        // Reversed times give a negative duration, here -60, with no refusal, and an empty
        // frequency gives rate 0.
        QTest::newRow("end before start") << "D7" << "p1" << "" << "2020-01-01 09:00:00" << "2020-01-01 08:00:00"
                                          << "D71577836800000" << 9 << 0 << -60;
        // With no device number the id is the bare number, and a start time that does not parse
        // gives duration 0.
        QTest::newRow("times that are no times") << "" << "" << "128" << "yesterday" << "2020-01-01 08:00:00"
                                                 << "1577836800000" << 7 << 128 << 0;
    }
    void record()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("n.nn"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("n.bp"))));
        LocalNNRecord::Fields f;
        f.deviceNo = FETCH(QString, deviceNo);
        f.nnPath = dir.filePath(QStringLiteral("n.nn"));
        f.patientId = FETCH(QString, patientId);
        // The trailing newline is expected back, so build copies the name without trimming it.
        f.patientName = QStringLiteral("Li Lei\n");
        f.frequency = FETCH(QString, frequency);
        f.collectSDate = FETCH(QString, start);
        f.collectEDate = FETCH(QString, end);
        f.fetchDate = QStringLiteral("2020-01-02 10:00:00");
        // Analysis times that are not dates are copied as given.
        f.analysisSDate = QStringLiteral("a");
        f.analysisEDate = QStringLiteral("b");
        EcgData r;
        QCOMPARE(int(LocalNNRecord::build(f, 1577836800000LL, &r)), int(LocalNNRecord::Ok));
        QCOMPARE(r.getUniqureId(), FETCH(QString, id));
        QCOMPARE(r.getStatus(), FETCH(int, status));
        QCOMPARE(r.getFrequency(), FETCH(int, rate));
        QCOMPARE(r.getDuration(), FETCH(int, duration));
        QCOMPARE(r.getPatientName(), QStringLiteral("Li Lei\n"));
        QCOMPARE(r.getExtractTime(), f.fetchDate);
        QCOMPARE(r.getAnalyzeSTime(), QStringLiteral("a"));
        QCOMPARE(r.getAnalyzeETime(), QStringLiteral("b"));
        QCOMPARE(r.getEcgFilePath(), f.nnPath);
        // The user's file is the record's NN-interval file: nothing is ever generated over it.
        QCOMPARE(r.getNnFilePath(), f.nnPath);
        // A local NN record has no .bin.
        QVERIFY(r.getBinFilePath().isEmpty());
    }

    void dialog()
    {
        QTemporaryDir dir;
        AddNNDialog d;
        QSignalSpy added(&d, &AddNNDialog::signal_addLocalNNToListView);
        d.show();
        d.form()->deviceNo->setPlainText(QStringLiteral("D9"));
        // The zipPath field takes the NN file path here. The file does not exist yet, so the first
        // click is refused.
        d.form()->zipPath->setPlainText(dir.filePath(QStringLiteral("x.nn")));
        d.form()->patientId->setPlainText(QStringLiteral("p"));
        QTest::mouseClick(d.form()->add, Qt::LeftButton);
        // Each refused click shows exactly one message and leaves the dialog open; the NN file is
        // checked before the .bp.
        QCOMPARE(messages, QStringList{QObject::tr("nn file not exist")});
        QVERIFY(d.isVisible());
        QVERIFY(touch(dir.filePath(QStringLiteral("x.nn"))));
        QTest::mouseClick(d.form()->add, Qt::LeftButton);
        QCOMPARE(messages.last(), QObject::tr("please put bp file under nn file dir"));
        QVERIFY(d.isVisible());
        QCOMPARE(added.count(), 0);
        // With both files in place, the next click emits one record and closes the dialog without
        // adding a message.
        QVERIFY(touch(dir.filePath(QStringLiteral("x.bp"))));
        QTest::mouseClick(d.form()->add, Qt::LeftButton);
        QCOMPARE(added.count(), 1);
        // The record is the signal's first argument, carried as an EcgData.
        const EcgData r = added.at(0).at(0).value<EcgData>();
        QVERIFY(r.getUniqureId().startsWith(QLatin1String("D9")));
        // Status 9 follows from the patient id typed above.
        QCOMPARE(r.getStatus(), 9);
        QVERIFY(!d.isVisible());
        QCOMPARE(messages.size(), 2);
    }

    void zipNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // The name is cut at its first dot and must be two yyyyMMddHHmmss times joined by one
        // dash; the folder part is dropped whether it uses slashes or backslashes.
        QTest::newRow("start-end.zip") << "/data/20200101220000-20200102063000.zip" << true << "2020-01-01 22:00:00"
                                       << "2020-01-02 06:30:00";
        QTest::newRow("a further dotted part") << "20200101220000-20200102063000.night.zip" << true
                                               << "2020-01-01 22:00:00" << "2020-01-02 06:30:00";
        QTest::newRow("backslashes") << "C:\\data\\20200101220000-20200102063000.zip" << true << "2020-01-01 22:00:00"
                                     << "2020-01-02 06:30:00";
        QTest::newRow("one time only") << "20200101220000.zip" << false << "" << "";
        QTest::newRow("three parts") << "20200101220000-20200102063000-1.zip" << false << "" << "";
        // Month 13 does not parse, so the whole name is refused.
        QTest::newRow("not a date") << "20201301220000-20200102063000.zip" << false << "" << "";
        QTest::newRow("words") << "night-day.zip" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
    }
    void zipNames()
    {
        QString start, end;
        QCOMPARE(LocalZipUpload::timesFromName(FETCH(QString, path), &start, &end), FETCH(bool, ok));
        // A refused name leaves both outputs empty.
        QCOMPARE(start, FETCH(QString, start));
        QCOMPARE(end, FETCH(QString, end));
    }
};

QTEST_MAIN(TestLocalNNZip)
#include "tst_localnnzip.moc"
