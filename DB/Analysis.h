/*
 * Holds one analysed test of a patient as a plain value: start time and identifiers as text, the
 * sleep figures as integers with the AHI as a float, and two client-side flags. Every field
 * defaults to zero, false or empty, and the defaulted copy operations copy all of them, so copies
 * in a list keep their check state.
 */
#ifndef ANALYSIS_H
#define ANALYSIS_H

#include <QMetaType>
#include <QString>

// One analysed test of a patient with its headline sleep figures, as the analysis history lists it.
class Analysis
{
public:
    // A default-built record has every figure at 0 and both flags false, so an unset figure looks
    // the same as a real zero.
    Analysis() = default;
    Analysis(const Analysis &other) = default;
    Analysis &operator=(const Analysis &other) = default;
    ~Analysis() = default;

    // Getters return copies and setters take their argument by value; QString is implicitly
    // shared, so neither copies the text itself.
    QString getTestStartTime() const { return m_testStartTime; }
    void setTestStartTime(QString value) { m_testStartTime = value; }
    int getTestTotal() const { return m_testTotal; }
    void setTestTotal(int value) { m_testTotal = value; }
    int getStartSleepMin() const { return m_startSleepMin; }
    void setStartSleepMin(int value) { m_startSleepMin = value; }
    int getSleepTotalTime() const { return m_sleepTotalTime; }
    void setSleepTotalTime(int value) { m_sleepTotalTime = value; }
    int getDeepTotalTime() const { return m_deepTotalTime; }
    void setDeepTotalTime(int value) { m_deepTotalTime = value; }
    int getDeepEffTotalTime() const { return m_deepEffTotalTime; }
    void setDeepEffTotalTime(int value) { m_deepEffTotalTime = value; }
    int getLightTotalTime() const { return m_lightTotalTime; }
    void setLightTotalTime(int value) { m_lightTotalTime = value; }
    int getRemTotalTime() const { return m_remTotalTime; }
    void setRemTotalTime(int value) { m_remTotalTime = value; }
    int getWakeTotalTime() const { return m_wakeTotalTime; }
    void setWakeTotalTime(int value) { m_wakeTotalTime = value; }
    // The only fractional figure; callers that format or compare it must allow for decimals.
    float getAhi() const { return m_ahi; }
    void setAhi(float value) { m_ahi = value; }
    int getSleepScore() const { return m_sleepScore; }
    void setSleepScore(int value) { m_sleepScore = value; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool value) { m_checked = value; }
    QString getDataId() const { return m_dataId; }
    void setDataId(QString value) { m_dataId = value; }
    QString getPatientId() const { return m_patientId; }
    void setPatientId(QString value) { m_patientId = value; }
    bool isRecord() const { return m_isRecord; }
    void setIsRecord(bool value) { m_isRecord = value; }

private:
    QString m_testStartTime;
    int m_testTotal = 0;
    int m_startSleepMin = 0;
    int m_sleepTotalTime = 0;
    int m_deepTotalTime = 0;
    int m_deepEffTotalTime = 0;
    int m_lightTotalTime = 0;
    int m_remTotalTime = 0;
    int m_wakeTotalTime = 0;
    float m_ahi = 0;
    int m_sleepScore = 0;
    bool m_checked = false;     // check state in the history list, not from the server
    QString m_dataId;
    QString m_patientId;
    bool m_isRecord = false;    // a sleep-log questionnaire exists for the recording
};

// Lets Analysis travel inside a QVariant, for example as item data; queued signals would also need
// a runtime qRegisterMetaType call, like the one EcgData's constructor makes.
Q_DECLARE_METATYPE(Analysis)

#endif // ANALYSIS_H
