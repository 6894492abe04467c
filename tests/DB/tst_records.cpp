// The value records: defaults, copies, equality, and the report record's own logic.
#include <QtTest>

#include "DB/Analysis.h"
#include "DB/EcgData.h"
#include "DB/PatientInfo.h"
#include "DB/ReportData.h"
#include "NetWork/GlobalConst.h"

namespace {

class EcgSender : public QObject
{
    Q_OBJECT
signals:
    void sent(EcgData data);
};

class EcgReceiver : public QObject
{
    Q_OBJECT
public:
    EcgData received;
    int calls = 0;
public slots:
    void take(EcgData data)
    {
        received = data;
        ++calls;
    }
};

EcgData fullRecord()
{
    EcgData d;
    d.setDeviceNo(QStringLiteral("DEV01"));
    d.setExtractTime(QStringLiteral("2020-01-01 09:00:00"));
    d.setStatus(kStatusReadyToUpload);
    d.setCollectSTime(QStringLiteral("2020-01-01 00:00:00"));
    d.setCollectETime(QStringLiteral("2020-01-01 08:30:59"));
    d.setAnalyzeSTime(QStringLiteral("2020-01-01 00:10:00"));
    d.setAnalyzeETime(QStringLiteral("2020-01-01 08:00:00"));
    d.setPatientName(QStringLiteral("O'Neil"));
    d.setChecked(true);
    d.setEcgFilePath(QStringLiteral("/data/a.bin"));
    d.setBpFilePath(QStringLiteral("/data/a.bp"));
    d.setPatientId(QStringLiteral("P1"));
    d.setProgress(100);
    d.setTotalSize(4096);
    d.setDuration(510);
    d.setNnFilePath(QStringLiteral("/data/a.nn"));
    d.setNnZipPath(QStringLiteral("/data/a.zip"));
    d.setFrequency(250);
    d.setUniqureId(QStringLiteral("DEV011577836800000"));
    d.setUniqureIdList({QStringLiteral("x1"), QStringLiteral("x2")});
    d.setDeviceDataSize(Q_INT64_C(5000000000));
    d.setExtractStamp(Q_INT64_C(1577836800000));
    d.setCombined(true);
    d.setEverSuccess(true);
    d.setUploading(true);
    d.setCombinedSourceList({QStringLiteral("s1"), QStringLiteral("s2")});
    d.setHardDataDq(QStringLiteral("200"));
    d.setBinFilePath(QStringLiteral("/data/a.bin"));
    return d;
}

// Every field of two recordings, the in-memory ones included.
void compareEcg(const EcgData &a, const EcgData &b)
{
    QCOMPARE(a.getDeviceNo(), b.getDeviceNo());
    QCOMPARE(a.getExtractTime(), b.getExtractTime());
    QCOMPARE(a.getStatus(), b.getStatus());
    QCOMPARE(a.getCollectSTime(), b.getCollectSTime());
    QCOMPARE(a.getCollectETime(), b.getCollectETime());
    QCOMPARE(a.getAnalyzeSTime(), b.getAnalyzeSTime());
    QCOMPARE(a.getAnalyzeETime(), b.getAnalyzeETime());
    QCOMPARE(a.getPatientName(), b.getPatientName());
    QCOMPARE(a.isChecked(), b.isChecked());
    QCOMPARE(a.getEcgFilePath(), b.getEcgFilePath());
    QCOMPARE(a.getBpFilePath(), b.getBpFilePath());
    QCOMPARE(a.getPatientId(), b.getPatientId());
    QCOMPARE(a.getProgress(), b.getProgress());
    QCOMPARE(a.getTotalSize(), b.getTotalSize());
    QCOMPARE(a.getDuration(), b.getDuration());
    QCOMPARE(a.getNnFilePath(), b.getNnFilePath());
    QCOMPARE(a.getNnZipPath(), b.getNnZipPath());
    QCOMPARE(a.getFrequency(), b.getFrequency());
    QCOMPARE(a.getUniqureId(), b.getUniqureId());
    QCOMPARE(a.getUniqureIdList(), b.getUniqureIdList());
    QCOMPARE(a.getDeviceDataSize(), b.getDeviceDataSize());
    QCOMPARE(a.getExtractStamp(), b.getExtractStamp());
    QCOMPARE(a.isCombined(), b.isCombined());
    QCOMPARE(a.isEverSuccess(), b.isEverSuccess());
    QCOMPARE(a.isUploading(), b.isUploading());
    QCOMPARE(a.getCombinedSourceList(), b.getCombinedSourceList());
    QCOMPARE(a.getHardDataDq(), b.getHardDataDq());
    QCOMPARE(a.getBinFilePath(), b.getBinFilePath());
}

PatientInfo fullPatient()
{
    PatientInfo p;
    p.setPatientId(QStringLiteral("p1"));
    p.setPatientGroupId(QStringLiteral("g1"));
    p.setPatientName(QStringLiteral("张三"));
    p.setPatientGroupName(QStringLiteral("group"));
    p.setPatientSex(1);
    p.setDob(QStringLiteral("1970-01-02"));
    p.setHeight(172.5f);
    p.setWeight(68.25f);
    p.setNationName(QStringLiteral("nation"));
    p.setOccupation(QStringLiteral("teacher"));
    p.setPatientPhone(QStringLiteral("+86 123"));
    p.setVisitNum(QStringLiteral("V7"));
    p.setRemarks(QStringLiteral("remarks"));
    p.setAccount(QStringLiteral("clinic"));
    return p;
}

void comparePatient(const PatientInfo &a, const PatientInfo &b)
{
    QCOMPARE(a.getPatientId(), b.getPatientId());
    QCOMPARE(a.getPatientGroupId(), b.getPatientGroupId());
    QCOMPARE(a.getPatientName(), b.getPatientName());
    QCOMPARE(a.getPatientGroupName(), b.getPatientGroupName());
    QCOMPARE(a.getPatientSex(), b.getPatientSex());
    QCOMPARE(a.getDob(), b.getDob());
    QCOMPARE(a.getHeight(), b.getHeight());
    QCOMPARE(a.getWeight(), b.getWeight());
    QCOMPARE(a.getNationName(), b.getNationName());
    QCOMPARE(a.getOccupation(), b.getOccupation());
    QCOMPARE(a.getPatientPhone(), b.getPatientPhone());
    QCOMPARE(a.getVisitNum(), b.getVisitNum());
    QCOMPARE(a.getRemarks(), b.getRemarks());
    QCOMPARE(a.getAccount(), b.getAccount());
}

PatientGroup makeGroup(const QString &id, const QString &name, bool system)
{
    PatientGroup g;
    g.setPatientGroupId(id);
    g.setPatientGroupName(name);
    g.setIsSystem(system);
    return g;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ecgDefaults();
    void ecgCopyIsIndependent();
    void ecgTravelsThroughQueuedSignal();
    void ecgMinutes_data();
    void ecgMinutes();
    void deviceId_data();
    void deviceId();

    void patientCopyAndAssignKeepEveryField();
    void patientDefaults();
    void groupCopyAndAssignKeepSystemFlag();
    void groupEquality_data();
    void groupEquality();
    void summaryDefaultsAndSleepLogCopy();

    void reportKindList();
    void reportPeriodAndDuration_data();
    void reportPeriodAndDuration();
    void reportNames_data();
    void reportNames();
    void reportUploadDate();
    void analysisDefaultsAndCopy();
};

void TestRecords::initTestCase()
{
    // A zone with daylight saving (clock moves on 2021-03-28 at 02:00), for the length cases.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestRecords::ecgDefaults()
{
    const EcgData d;
    QCOMPARE(d.getStatus(), 0);
    QVERIFY(d.getDeviceNo().isEmpty());
    QVERIFY(d.getUniqureId().isEmpty());
    QVERIFY(d.getUniqureIdList().isEmpty());
    QVERIFY(d.getCombinedSourceList().isEmpty());
    QVERIFY(!d.isChecked());
    QVERIFY(!d.isCombined());
    QVERIFY(!d.isEverSuccess());
    QVERIFY(!d.isUploading());
    QCOMPARE(d.getTotalSize(), Q_INT64_C(0));
    QCOMPARE(d.getProgress(), 0);
    QCOMPARE(d.getDeviceDataSize(), Q_INT64_C(0));
    QCOMPARE(d.getExtractStamp(), Q_INT64_C(0));
    QVERIFY(QMetaType::type("EcgData") != QMetaType::UnknownType);
}

void TestRecords::ecgCopyIsIndependent()
{
    const EcgData source = fullRecord();
    EcgData copy(source);
    compareEcg(copy, source);
    EcgData assigned;
    assigned = source;
    compareEcg(assigned, source);

    copy.setUniqureIdList({QStringLiteral("other")});
    copy.setCombinedSourceList({});
    copy.setEverSuccess(false);
    copy.setPatientName(QStringLiteral("someone"));
    compareEcg(source, fullRecord());
}

void TestRecords::ecgTravelsThroughQueuedSignal()
{
    EcgData registrar;   // the first construction registers the type
    Q_UNUSED(registrar)
    QThread thread;
    EcgReceiver receiver;
    receiver.moveToThread(&thread);
    EcgSender sender;
    connect(&sender, &EcgSender::sent, &receiver, &EcgReceiver::take, Qt::QueuedConnection);
    thread.start();
    emit sender.sent(fullRecord());
    QTRY_COMPARE_WITH_TIMEOUT(receiver.calls, 1, 5000);
    thread.quit();
    thread.wait();
    compareEcg(receiver.received, fullRecord());
}

void TestRecords::ecgMinutes_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("minutes");
    QTest::newRow("remainder dropped") << "2020-01-01 00:00:00" << "2020-01-01 08:30:59" << 510;
    QTest::newRow("under a minute") << "2020-01-01 00:00:00" << "2020-01-01 00:00:59" << 0;
    QTest::newRow("across midnight") << "2020-01-01 23:00:00" << "2020-01-02 01:00:00" << 120;
    QTest::newRow("across a clock change") << "2021-03-28 01:30:00" << "2021-03-28 03:30:00" << 120;
    QTest::newRow("in the skipped hour") << "2021-03-28 02:30:00" << "2021-03-28 02:45:00" << 15;
    QTest::newRow("start not a date") << "unknown" << "2020-01-01 01:00:00" << 0;
    QTest::newRow("date only") << "2020-01-01" << "2020-01-02" << 0;
    QTest::newRow("end empty") << "2020-01-01 00:00:00" << "" << 0;
}

void TestRecords::ecgMinutes()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, minutes);
    QCOMPARE(EcgData::minutesBetween(start, end), minutes);
}

void TestRecords::deviceId_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("id");
    QByteArray eight(64, '\0');
    eight.replace(16, 8, "ABCD1234");
    QByteArray twenty(64, '\0');
    twenty.replace(16, 20, "ABCDEFGHIJKLMNOPQRST");
    twenty[36] = 'Z';   // beyond the identifier field
    QTest::newRow("eight then zeros") << eight << "ABCD1234";
    QTest::newRow("twenty non-zero") << twenty << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("short reply") << QByteArray("0123456789abcdefXY") << "XY";
    QTest::newRow("empty reply") << QByteArray() << "";
}

void TestRecords::deviceId()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, id);
    QCOMPARE(UsbDeviceInfo::deviceIdFromSettings(settings), id);
}

void TestRecords::patientCopyAndAssignKeepEveryField()
{
    const PatientInfo source = fullPatient();
    const PatientInfo copy(source);
    comparePatient(copy, source);

    PatientInfo assigned;
    assigned.setRemarks(QStringLiteral("old remarks"));
    assigned.setAccount(QStringLiteral("old account"));
    assigned = source;
    comparePatient(assigned, source);

    QList<PatientInfo> list;
    list << source;
    PatientInfo back;
    back = list.first();
    comparePatient(back, source);
}

void TestRecords::patientDefaults()
{
    const PatientInfo p;
    QCOMPARE(p.getPatientSex(), 0);
    QCOMPARE(p.getHeight(), 0.0f);
    QCOMPARE(p.getWeight(), 0.0f);
    QVERIFY(p.getPatientId().isEmpty());
    QVERIFY(p.getAccount().isEmpty());
}

void TestRecords::groupCopyAndAssignKeepSystemFlag()
{
    const PatientGroup system = makeGroup(QStringLiteral("g0"), QStringLiteral("default"), true);

    const PatientGroup copy(system);
    QVERIFY(copy.isSystem());

    PatientGroup assigned = makeGroup(QStringLiteral("g9"), QStringLiteral("other"), false);
    assigned = system;
    QCOMPARE(assigned.getPatientGroupId(), QStringLiteral("g0"));
    QCOMPARE(assigned.getPatientGroupName(), QStringLiteral("default"));
    QVERIFY(assigned.isSystem());

    // Through the shared group cache and list operations the system group stays the system group.
    glo_accountGroup.clear();
    glo_accountGroup[QStringLiteral("clinic")] = {makeGroup(QStringLiteral("g1"), QStringLiteral("a"), false)};
    glo_accountGroup[QStringLiteral("clinic")][0] = system;
    QVERIFY(glo_accountGroup.value(QStringLiteral("clinic")).first().isSystem());
    glo_groupList = {makeGroup(QStringLiteral("g1"), QStringLiteral("a"), false), system};
    glo_groupList.removeFirst();
    QVERIFY(glo_groupList.first().isSystem());
    glo_accountGroup.clear();
    glo_groupList.clear();
}

void TestRecords::groupEquality_data()
{
    QTest::addColumn<QString>("idA");
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<bool>("systemA");
    QTest::addColumn<QString>("idB");
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<bool>("systemB");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "g1" << "a" << false << "g1" << "a" << false << true;
    QTest::newRow("system flag not compared") << "g1" << "a" << true << "g1" << "a" << false << true;
    QTest::newRow("name differs") << "g1" << "a" << false << "g1" << "b" << false << false;
    QTest::newRow("id differs") << "g1" << "a" << false << "g2" << "a" << false << false;
}

void TestRecords::groupEquality()
{
    QFETCH(QString, idA);
    QFETCH(QString, nameA);
    QFETCH(bool, systemA);
    QFETCH(QString, idB);
    QFETCH(QString, nameB);
    QFETCH(bool, systemB);
    QFETCH(bool, equal);
    const PatientGroup a = makeGroup(idA, nameA, systemA);
    const PatientGroup b = makeGroup(idB, nameB, systemB);
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
    QCOMPARE(QList<PatientGroup>({a}).contains(b), equal);
}

void TestRecords::summaryDefaultsAndSleepLogCopy()
{
    const PatientSummary summary;
    QCOMPARE(summary.getPatientSex(), 2);
    QCOMPARE(summary.getHeight(), 0.0f);
    QCOMPARE(summary.getWeight(), 0.0f);
    QVERIFY(summary.getPatientName().isEmpty());
    QVERIFY(summary.getDob().isEmpty());
    QVERIFY(summary.getOccupation().isEmpty());

    PatientSummary filled;
    filled.setPatientName(QStringLiteral("name"));
    filled.setPatientSex(0);
    filled.setHeight(180.5f);
    filled.setWeight(70.0f);
    filled.setDob(QStringLiteral("1980-05-06"));
    filled.setOccupation(QStringLiteral("job"));

    SleepLogData log;
    log.setDataId(QStringLiteral("d1"));
    log.setDrugHistory(QStringLiteral("first"));
    log.setDrugHistory2(QStringLiteral("second"));
    log.setIdea(QStringLiteral("idea"));
    log.setPatient(filled);
    SleepLogData copy;
    copy = log;
    QCOMPARE(copy.getDataId(), QStringLiteral("d1"));
    QCOMPARE(copy.getDrugHistory(), QStringLiteral("first"));
    QCOMPARE(copy.getDrugHistory2(), QStringLiteral("second"));
    QCOMPARE(copy.getIdea(), QStringLiteral("idea"));
    QCOMPARE(copy.getPatient().getPatientName(), QStringLiteral("name"));
    QCOMPARE(copy.getPatient().getPatientSex(), 0);
    QCOMPARE(copy.getPatient().getHeight(), 180.5f);
    QCOMPARE(copy.getPatient().getDob(), QStringLiteral("1980-05-06"));
    QCOMPARE(copy.getPatient().getOccupation(), QStringLiteral("job"));
}

void TestRecords::reportKindList()
{
    glo_reportKindList.clear();
    const ReportData first;
    const QStringList expected = {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                                  QStringLiteral("2001"), QStringLiteral("2002")};
    QCOMPARE(glo_reportKindList, expected);
    const ReportData second;
    const ReportData third(second);
    QCOMPARE(glo_reportKindList, expected);   // filled once, never again
    QCOMPARE(ReportData::reportKindIndex(QStringLiteral("2001")), 3);
    QCOMPARE(ReportData::reportKindIndex(QStringLiteral("9999")), -1);
}

void TestRecords::reportPeriodAndDuration_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("duration");
    QTest::newRow("remainder dropped") << "2020-01-02 03:04:05" << "2020-01-02 03:08:59"
                                       << "20200102030405-20200102030859" << "4";
    QTest::newRow("over midnight") << "2020-01-02 23:30:00" << "2020-01-03 07:00:00"
                                   << "20200102233000-20200103070000" << "450";
    QTest::newRow("end not a date") << "2020-01-02 03:04:05" << "2020/01/02 03:08"
                                    << "20200102030405-" << "";
    QTest::newRow("in the skipped hour") << "2021-03-28 02:10:00" << "2021-03-28 06:40:30"
                                         << "20210328021000-20210328064030" << "270";
    QTest::newRow("start empty") << "" << "2020-01-02 03:08:59" << "-20200102030859" << "";
}

void TestRecords::reportPeriodAndDuration()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, period);
    QFETCH(QString, duration);
    ReportData r;
    r.setAnalysisStartTime(start);
    r.setAnalysisEndTime(end);
    r.computeAnalysisPeriod();
    QCOMPARE(r.getAnalysisPeriod(), period);
    QCOMPARE(r.getDuration(), duration);
}

void TestRecords::reportNames_data()
{
    // Expected flags and names in kind order 1001, 1002, 1003, 2001, 2002; "-" marks a kind not present.
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("yin-yang only") << QStringList{"yy.pdf,2002"} << QStringList{"-", "-", "-", "-", "yy.pdf"};
    QTest::newRow("all kinds") << QStringList{"s.pdf,1001", "b.pdf,1002", "h.pdf,1003", "v.pdf,2001", "y.pdf,2002"}
                               << QStringList{"s.pdf", "b.pdf", "h.pdf", "v.pdf", "y.pdf"};
    QTest::newRow("later item wins") << QStringList{"old.pdf,1001", "new.pdf,1001"}
                                     << QStringList{"new.pdf", "-", "-", "-", "-"};
    QTest::newRow("unknown code ignored") << QStringList{"x.pdf,3001", "v.pdf,2001"}
                                          << QStringList{"-", "-", "-", "v.pdf", "-"};
    QTest::newRow("item without comma skipped") << QStringList{"nocomma", "", "b.pdf,1002"}
                                                << QStringList{"-", "b.pdf", "-", "-", "-"};
    QTest::newRow("empty list") << QStringList{} << QStringList{"-", "-", "-", "-", "-"};
}

void TestRecords::reportNames()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, names);
    ReportData r;
    r.applyReportNameList(items);
    const bool flags[] = {r.hasSleepReport(), r.hasBreathStopReport(), r.hasSubHealthReport(), r.hasHRVReport(),
                          r.hasYinYangReport()};
    const QString got[] = {r.getSleepReportName(), r.getBreathStopReportName(), r.getSubHealthReportName(),
                           r.getHrvReportName(), r.getYinYangReportName()};
    for (int i = 0; i < 5; ++i) {
        const bool present = names.at(i) != QLatin1String("-");
        QCOMPARE(flags[i], present);
        QCOMPARE(got[i], present ? names.at(i) : QString());
    }
}

void TestRecords::reportUploadDate()
{
    QCOMPARE(ReportData::uploadDate(QStringLiteral("2020-01-02 03:04:05")), QStringLiteral("2020-01-02"));
    QCOMPARE(ReportData::uploadDate(QStringLiteral("2020")), QStringLiteral("2020"));
}

void TestRecords::analysisDefaultsAndCopy()
{
    const Analysis empty;
    QVERIFY(empty.getTestStartTime().isEmpty());
    QCOMPARE(empty.getSleepScore(), 0);
    QCOMPARE(empty.getAhi(), 0.0f);
    QVERIFY(!empty.isChecked());
    QVERIFY(!empty.isRecord());

    Analysis a;
    a.setTestStartTime(QStringLiteral("2020-01-01 22:00:00"));
    a.setTestTotal(480);
    a.setWakeTotalTime(30);
    a.setAhi(12.5f);
    a.setSleepScore(87);
    a.setChecked(true);
    a.setDataId(QStringLiteral("d1"));
    a.setPatientId(QStringLiteral("p1"));
    a.setIsRecord(true);
    const QList<Analysis> list{a};
    const Analysis b = list.first();
    QCOMPARE(b.getTestStartTime(), a.getTestStartTime());
    QCOMPARE(b.getTestTotal(), 480);
    QCOMPARE(b.getWakeTotalTime(), 30);
    QCOMPARE(b.getAhi(), 12.5f);
    QCOMPARE(b.getSleepScore(), 87);
    QVERIFY(b.isChecked());
    QCOMPARE(b.getDataId(), QStringLiteral("d1"));
    QCOMPARE(b.getPatientId(), QStringLiteral("p1"));
    QVERIFY(b.isRecord());
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
