#ifndef REPORTDATA_H
#define REPORTDATA_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "DB/PatientInfo.h"

// One uploaded recording with its reports, as the report list lists it.
// The first record ever constructed fills the shared report-kind list (glo_reportKindList).
class ReportData
{
public:
    ReportData();
    ReportData(const ReportData &other) = default;
    ReportData &operator=(const ReportData &other) = default;
    ~ReportData() = default;

    QString getDataId() const { return m_dataId; }
    void setDataId(QString value) { m_dataId = value; }
    QString getDataName() const { return m_dataName; }
    void setDataName(QString value) { m_dataName = value; }
    QString getAccountName() const { return m_accountName; }
    void setAccountName(QString value) { m_accountName = value; }
    QString getPatientName() const { return m_patientName; }
    void setPatientName(QString value) { m_patientName = value; }
    QString getPatientId() const { return m_patientId; }
    void setPatientId(QString value) { m_patientId = value; }
    QString getTestStartTime() const { return m_testStartTime; }
    void setTestStartTime(QString value) { m_testStartTime = value; }
    QString getTestEndTime() const { return m_testEndTime; }
    void setTestEndTime(QString value) { m_testEndTime = value; }
    // the date part only ("yyyy-MM-dd"): fill it with uploadDate()
    QString getUploadTime() const { return m_uploadTime; }
    void setUploadTime(QString value) { m_uploadTime = value; }
    QString getAnalysisStartTime() const { return m_analysisStartTime; }
    void setAnalysisStartTime(QString value) { m_analysisStartTime = value; }
    QString getAnalysisEndTime() const { return m_analysisEndTime; }
    void setAnalysisEndTime(QString value) { m_analysisEndTime = value; }
    QString getDataStatus() const { return m_dataStatus; }
    void setDataStatus(QString value) { m_dataStatus = value; }
    bool hasSleepReport() const { return m_hasSleepReport; }
    void setHasSleepReport(bool value) { m_hasSleepReport = value; }
    bool hasBreathStopReport() const { return m_hasBreathStopReport; }
    void setHasBreathStopReport(bool value) { m_hasBreathStopReport = value; }
    bool hasSubHealthReport() const { return m_hasSubHealthReport; }
    void setHasSubHealthReport(bool value) { m_hasSubHealthReport = value; }
    bool hasHRVReport() const { return m_hasHRVReport; }
    void setHasHRVReport(bool value) { m_hasHRVReport = value; }
    QString getSleepReportName() const { return m_sleepReportName; }
    void setSleepReportName(QString value) { m_sleepReportName = value; }
    QString getBreathStopReportName() const { return m_breathStopReportName; }
    void setBreathStopReportName(QString value) { m_breathStopReportName = value; }
    QString getSubHealthReportName() const { return m_subHealthReportName; }
    void setSubHealthReportName(QString value) { m_subHealthReportName = value; }
    QString getHrvReportName() const { return m_hrvReportName; }
    void setHrvReportName(QString value) { m_hrvReportName = value; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool value) { m_checked = value; }
    QString getAnalysisPeriod() const { return m_analysisPeriod; }
    void setAnalysisPeriod(QString value) { m_analysisPeriod = value; }
    int getDataDq() const { return m_dataDq; }
    void setDataDq(int value) { m_dataDq = value; }
    QString getDuration() const { return m_duration; }
    void setDuration(QString value) { m_duration = value; }
    bool isRecord() const { return m_isRecord; }
    void setIsRecord(bool value) { m_isRecord = value; }
    bool hasYinYangReport() const { return m_hasYinYangReport; }
    void setHasYinYangReport(bool value) { m_hasYinYangReport = value; }
    QString getYinYangReportName() const { return m_yinYangReportName; }
    void setYinYangReportName(QString value) { m_yinYangReportName = value; }

    // The date part of a reply's "uploadTime": its first 10 characters.
    static QString uploadDate(const QString &uploadTime);

    // Sets analysisPeriod (start and end as "yyyyMMddHHmmss" joined by "-"; a half that is not a
    // "yyyy-MM-dd HH:mm:ss" date-time stays empty) and duration (whole minutes from start to end, empty
    // when either time does not parse) from the two analysis times already set.
    void computeAnalysisPeriod();

    // Applies the reply's "reportNamelist": each item is "file name,kind code"; the kind's flag is set and
    // its name field takes the file name. Items without a comma or with an unknown code change nothing;
    // of two items with the same code the later one wins.
    void applyReportNameList(const QStringList &items);

    // Report kind of a code, as its index in glo_reportKindList (0 "1001" ... 4 "2002"); -1 when unknown.
    static int reportKindIndex(const QString &code);

private:
    QString m_dataId;
    QString m_dataName;
    QString m_accountName;
    QString m_patientName;
    QString m_patientId;
    QString m_testStartTime;
    QString m_testEndTime;
    QString m_uploadTime;
    QString m_analysisStartTime;
    QString m_analysisEndTime;
    QString m_dataStatus;
    bool m_hasSleepReport = false;
    bool m_hasBreathStopReport = false;
    bool m_hasSubHealthReport = false;
    bool m_hasHRVReport = false;
    QString m_sleepReportName;
    QString m_breathStopReportName;
    QString m_subHealthReportName;
    QString m_hrvReportName;
    bool m_checked = false;
    QString m_analysisPeriod;
    int m_dataDq = 0;
    QString m_duration;
    bool m_isRecord = false;
    bool m_hasYinYangReport = false;
    QString m_yinYangReportName;
};

Q_DECLARE_METATYPE(ReportData)

// The sleep-log questionnaire of one recording: twenty texts, then the patient summary.
// Both drug-history fields travel under the one key "drugHistory".
class SleepLogData
{
public:
    SleepLogData() = default;
    SleepLogData(const SleepLogData &other) = default;
    SleepLogData &operator=(const SleepLogData &other) = default;
    ~SleepLogData() = default;

    QString getDataId() const { return m_dataId; }
    void setDataId(QString value) { m_dataId = value; }
    QString getPatientId() const { return m_patientId; }
    void setPatientId(QString value) { m_patientId = value; }
    QString getVisitTime() const { return m_visitTime; }
    void setVisitTime(QString value) { m_visitTime = value; }
    QString getDrugHistory() const { return m_drugHistory; }
    void setDrugHistory(QString value) { m_drugHistory = value; }
    QString getVisitReason() const { return m_visitReason; }
    void setVisitReason(QString value) { m_visitReason = value; }
    QString getAdvice() const { return m_advice; }
    void setAdvice(QString value) { m_advice = value; }
    QString getFlag() const { return m_flag; }
    void setFlag(QString value) { m_flag = value; }
    QString getDiseaseType() const { return m_diseaseType; }
    void setDiseaseType(QString value) { m_diseaseType = value; }
    QString getDiseaseHistory() const { return m_diseaseHistory; }
    void setDiseaseHistory(QString value) { m_diseaseHistory = value; }
    QString getDrugTime() const { return m_drugTime; }
    void setDrugTime(QString value) { m_drugTime = value; }
    QString getDrugType() const { return m_drugType; }
    void setDrugType(QString value) { m_drugType = value; }
    QString getDrugHistory2() const { return m_drugHistory2; }
    void setDrugHistory2(QString value) { m_drugHistory2 = value; }
    QString getInstOption() const { return m_instOption; }
    void setInstOption(QString value) { m_instOption = value; }
    QString getInstComfort() const { return m_instComfort; }
    void setInstComfort(QString value) { m_instComfort = value; }
    QString getSleepDisturbance() const { return m_sleepDisturbance; }
    void setSleepDisturbance(QString value) { m_sleepDisturbance = value; }
    QString getSleepAllNight() const { return m_sleepAllNight; }
    void setSleepAllNight(QString value) { m_sleepAllNight = value; }
    QString getGoToSleep() const { return m_goToSleep; }
    void setGoToSleep(QString value) { m_goToSleep = value; }
    QString getDream() const { return m_dream; }
    void setDream(QString value) { m_dream = value; }
    QString getWake() const { return m_wake; }
    void setWake(QString value) { m_wake = value; }
    QString getIdea() const { return m_idea; }
    void setIdea(QString value) { m_idea = value; }
    PatientSummary getPatient() const { return m_patient; }
    void setPatient(PatientSummary value) { m_patient = value; }

private:
    QString m_dataId;
    QString m_patientId;
    QString m_visitTime;
    QString m_drugHistory;
    QString m_visitReason;
    QString m_advice;
    QString m_flag;
    QString m_diseaseType;
    QString m_diseaseHistory;
    QString m_drugTime;
    QString m_drugType;
    QString m_drugHistory2;
    QString m_instOption;
    QString m_instComfort;
    QString m_sleepDisturbance;
    QString m_sleepAllNight;
    QString m_goToSleep;
    QString m_dream;
    QString m_wake;
    QString m_idea;
    PatientSummary m_patient;
};

Q_DECLARE_METATYPE(SleepLogData)

// One report kind's quota of the signed-in account.
class AccountInfoData
{
public:
    AccountInfoData() = default;
    AccountInfoData(const AccountInfoData &other) = default;
    AccountInfoData &operator=(const AccountInfoData &other) = default;
    ~AccountInfoData() = default;

    QString getRkNum() const { return m_rkNum; }
    void setRkNum(QString value) { m_rkNum = value; }
    QString getUseNum() const { return m_useNum; }
    void setUseNum(QString value) { m_useNum = value; }
    QString getRemaining() const { return m_remaining; }
    void setRemaining(QString value) { m_remaining = value; }
    QString getReportCode() const { return m_reportCode; }
    void setReportCode(QString value) { m_reportCode = value; }

private:
    QString m_rkNum;       // reports of the kind in total
    QString m_useNum;      // used
    QString m_remaining;   // left
    QString m_reportCode;  // kind code
};

Q_DECLARE_METATYPE(AccountInfoData)

#endif // REPORTDATA_H
