#ifndef PATIENTINFO_H
#define PATIENTINFO_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// One patient of the service, as the patient requests read and send it.
// Copies and assignments copy every field.
class PatientInfo
{
public:
    PatientInfo() = default;
    PatientInfo(const PatientInfo &other) = default;
    PatientInfo &operator=(const PatientInfo &other) = default;
    ~PatientInfo() = default;

    QString getPatientId() const { return m_patientId; }
    void setPatientId(QString value) { m_patientId = value; }
    QString getPatientGroupId() const { return m_patientGroupId; }
    void setPatientGroupId(QString value) { m_patientGroupId = value; }
    QString getPatientName() const { return m_patientName; }
    void setPatientName(QString value) { m_patientName = value; }
    QString getPatientGroupName() const { return m_patientGroupName; }
    void setPatientGroupName(QString value) { m_patientGroupName = value; }
    // 1 man, 0 woman
    int getPatientSex() const { return m_patientSex; }
    void setPatientSex(int value) { m_patientSex = value; }
    QString getDob() const { return m_dob; }
    void setDob(QString value) { m_dob = value; }
    float getHeight() const { return m_height; }
    void setHeight(float value) { m_height = value; }
    float getWeight() const { return m_weight; }
    void setWeight(float value) { m_weight = value; }
    QString getNationName() const { return m_nationName; }
    void setNationName(QString value) { m_nationName = value; }
    QString getOccupation() const { return m_occupation; }
    void setOccupation(QString value) { m_occupation = value; }
    QString getPatientPhone() const { return m_patientPhone; }
    void setPatientPhone(QString value) { m_patientPhone = value; }
    QString getVisitNum() const { return m_visitNum; }
    void setVisitNum(QString value) { m_visitNum = value; }
    QString getRemarks() const { return m_remarks; }
    void setRemarks(QString value) { m_remarks = value; }
    QString getAccount() const { return m_account; }
    void setAccount(QString value) { m_account = value; }

private:
    QString m_patientId;
    QString m_patientGroupId;
    QString m_patientName;
    QString m_patientGroupName;
    int m_patientSex = 0;
    QString m_dob;
    float m_height = 0;
    float m_weight = 0;
    QString m_nationName;
    QString m_occupation;
    QString m_patientPhone;
    QString m_visitNum;
    QString m_remarks;
    QString m_account;
};

Q_DECLARE_METATYPE(PatientInfo)

// One patient group of a service account. Two groups are the same group when identifier and name agree;
// the system flag is not compared. Copies and assignments copy every field, the flag included, so the
// account's system group never turns into an ordinary (deletable) one on its way through a list.
class PatientGroup
{
public:
    PatientGroup() = default;
    PatientGroup(const PatientGroup &other) = default;
    PatientGroup &operator=(const PatientGroup &other) = default;
    ~PatientGroup() = default;

    bool operator==(const PatientGroup &other) const
    {
        return m_patientGroupId == other.m_patientGroupId && m_patientGroupName == other.m_patientGroupName;
    }
    bool operator!=(const PatientGroup &other) const { return !(*this == other); }

    QString getPatientGroupId() const { return m_patientGroupId; }
    void setPatientGroupId(QString value) { m_patientGroupId = value; }
    QString getPatientGroupName() const { return m_patientGroupName; }
    void setPatientGroupName(QString value) { m_patientGroupName = value; }
    bool isSystem() const { return m_isSystem; }
    void setIsSystem(bool value) { m_isSystem = value; }

private:
    QString m_patientGroupId;
    QString m_patientGroupName;
    bool m_isSystem = false;
};

Q_DECLARE_METATYPE(PatientGroup)

// The patient part of a sleep-log questionnaire.
class PatientSummary
{
public:
    PatientSummary() = default;
    PatientSummary(const PatientSummary &other) = default;
    PatientSummary &operator=(const PatientSummary &other) = default;
    ~PatientSummary() = default;

    QString getPatientName() const { return m_patientName; }
    void setPatientName(QString value) { m_patientName = value; }
    // 1 man, 0 woman, 2 until a reply has set it
    int getPatientSex() const { return m_patientSex; }
    void setPatientSex(int value) { m_patientSex = value; }
    QString getDob() const { return m_dob; }
    void setDob(QString value) { m_dob = value; }
    float getHeight() const { return m_height; }
    void setHeight(float value) { m_height = value; }
    float getWeight() const { return m_weight; }
    void setWeight(float value) { m_weight = value; }
    QString getOccupation() const { return m_occupation; }
    void setOccupation(QString value) { m_occupation = value; }

private:
    QString m_patientName;
    QString m_spare1;          // no reply fills it
    int m_patientSex = 2;
    QString m_dob;
    float m_height = 0;
    float m_weight = 0;
    QString m_spare2;          // no reply fills it
    QString m_occupation;
    QString m_spare3;          // no reply fills it
};

// Account name -> that account's patient groups as last known (GUI thread only).
extern QMap<QString, QList<PatientGroup>> glo_accountGroup;
// The signed-in account's groups as the patient page last listed them (GUI thread only).
extern QList<PatientGroup> glo_groupList;

#endif // PATIENTINFO_H
