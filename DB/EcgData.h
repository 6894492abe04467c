#ifndef ECGDATA_H
#define ECGDATA_H

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

// States of a recording (EcgData::status). The recording list, the local database, the upload request
// and the recording page compare and store these numbers; the stored values must not change.
constexpr int kStatusCombining = 3;       // being merged
constexpr int kStatusCombined = 4;        // merged into another recording
constexpr int kStatusExtracting = 6;      // copy from the recorder under way
constexpr int kStatusExtracted = 7;       // copied, no patient yet
constexpr int kStatusExtractFailed = 8;   // copy failed or interrupted
constexpr int kStatusReadyToUpload = 9;   // patient attached, ready for upload
constexpr int kStatusUploading = 10;      // upload under way
constexpr int kStatusUploadFailed = 11;   // upload failed
constexpr int kStatusUploaded = 12;       // uploaded
constexpr int kStatusReanalysable = 13;   // uploaded, analysis period changed since
constexpr int kStatusCombineSuccess = 14; // result of a merge

// One recording as the client knows it: copied from a recorder, merged from several recordings or added
// from files. One row of the local recordings table (see UsersInfoDB); the fields marked "not stored" live
// in memory only.
class EcgData
{
public:
    EcgData();
    EcgData(const EcgData &other) = default;
    EcgData &operator=(const EcgData &other) = default;
    ~EcgData() = default;

    QString getDeviceNo() const { return m_deviceNo; }
    void setDeviceNo(QString value) { m_deviceNo = value; }
    QString getExtractTime() const { return m_extractTime; }
    void setExtractTime(QString value) { m_extractTime = value; }
    int getStatus() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    QString getCollectSTime() const { return m_collectSTime; }
    void setCollectSTime(QString value) { m_collectSTime = value; }
    QString getCollectETime() const { return m_collectETime; }
    void setCollectETime(QString value) { m_collectETime = value; }
    QString getAnalyzeSTime() const { return m_analyzeSTime; }
    void setAnalyzeSTime(QString value) { m_analyzeSTime = value; }
    QString getAnalyzeETime() const { return m_analyzeETime; }
    void setAnalyzeETime(QString value) { m_analyzeETime = value; }
    QString getPatientName() const { return m_patientName; }
    void setPatientName(QString value) { m_patientName = value; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool value) { m_checked = value; }
    QString getEcgFilePath() const { return m_ecgFilePath; }
    void setEcgFilePath(QString value) { m_ecgFilePath = value; }
    QString getBpFilePath() const { return m_bpFilePath; }
    void setBpFilePath(QString value) { m_bpFilePath = value; }
    QString getPatientId() const { return m_patientId; }
    void setPatientId(QString value) { m_patientId = value; }
    int getProgress() const { return m_progress; }
    void setProgress(int value) { m_progress = value; }
    // Bytes the recorder announced; a recorder may hold more than 2 GB.
    qint64 getTotalSize() const { return m_totalSize; }
    void setTotalSize(qint64 value) { m_totalSize = value; }
    int getDuration() const { return m_duration; }
    void setDuration(int value) { m_duration = value; }
    QString getNnFilePath() const { return m_nnFilePath; }
    void setNnFilePath(QString value) { m_nnFilePath = value; }
    QString getNnZipPath() const { return m_nnZipPath; }
    void setNnZipPath(QString value) { m_nnZipPath = value; }
    int getFrequency() const { return m_frequency; }
    void setFrequency(int value) { m_frequency = value; }
    QString getUniqureId() const { return m_uniqureId; }
    void setUniqureId(QString value) { m_uniqureId = value; }
    QStringList getUniqureIdList() const { return m_uniqureIdList; }
    void setUniqureIdList(QStringList value) { m_uniqureIdList = value; }
    qint64 getDeviceDataSize() const { return m_deviceDataSize; }
    void setDeviceDataSize(qint64 value) { m_deviceDataSize = value; }
    qint64 getExtractStamp() const { return m_extractStamp; }
    void setExtractStamp(qint64 value) { m_extractStamp = value; }
    bool isCombined() const { return m_isCombined; }
    void setCombined(bool value) { m_isCombined = value; }
    bool isEverSuccess() const { return m_isEverSuccess; }
    void setEverSuccess(bool value) { m_isEverSuccess = value; }
    bool isUploading() const { return m_uploading; }
    void setUploading(bool value) { m_uploading = value; }
    QStringList getCombinedSourceList() const { return m_combinedSourceList; }
    void setCombinedSourceList(QStringList value) { m_combinedSourceList = value; }
    QString getHardDataDq() const { return m_hardDataDq; }
    void setHardDataDq(QString value) { m_hardDataDq = value; }
    QString getBinFilePath() const { return m_binFilePath; }
    void setBinFilePath(QString value) { m_binFilePath = value; }

    // Whole minutes from start to end, both "yyyy-MM-dd HH:mm:ss"; the remainder is dropped.
    // 0 when either text is not such a date-time.
    static int minutesBetween(const QString &start, const QString &end);

private:
    QString m_deviceNo;
    QString m_extractTime;
    int m_status = 0;
    QString m_collectSTime;
    QString m_collectETime;
    QString m_analyzeSTime;
    QString m_analyzeETime;
    QString m_patientName;
    bool m_checked = false;              // not stored
    QString m_ecgFilePath;
    QString m_bpFilePath;                // not stored
    QString m_patientId;
    int m_progress = 0;
    qint64 m_totalSize = 0;
    int m_duration = 0;                  // not stored: computed when read
    QString m_nnFilePath;
    QString m_nnZipPath;
    int m_frequency = 0;
    QString m_uniqureId;
    QStringList m_uniqureIdList;
    qint64 m_deviceDataSize = 0;         // not stored
    qint64 m_extractStamp = 0;           // not stored: ms since the epoch at which the fetch started
    bool m_isCombined = false;
    bool m_isEverSuccess = false;
    bool m_uploading = false;            // not stored
    QStringList m_combinedSourceList;    // not stored
    QString m_hardDataDq;
    QString m_binFilePath;
};

Q_DECLARE_METATYPE(EcgData)

// One recorder attached as a USB serial port, as detected and as described by its settings reply.
class UsbDeviceInfo
{
public:
    UsbDeviceInfo() = default;
    UsbDeviceInfo(const UsbDeviceInfo &other) = default;
    UsbDeviceInfo &operator=(const UsbDeviceInfo &other) = default;
    ~UsbDeviceInfo() = default;

    QString getPortName() const { return m_portName; }
    void setPortName(QString value) { m_portName = value; }
    QString getDeviceId() const { return m_deviceId; }
    void setDeviceId(QString value) { m_deviceId = value; }
    QString getPortName2() const { return m_portName2; }
    void setPortName2(QString value) { m_portName2 = value; }
    QString getDeviceName() const { return m_deviceName; }
    void setDeviceName(QString value) { m_deviceName = value; }
    QString getDeviceName2() const { return m_deviceName2; }
    void setDeviceName2(QString value) { m_deviceName2 = value; }
    int getNumber() const { return m_number; }
    void setNumber(int value) { m_number = value; }
    // uniqureId of the recorder's running or last fetch
    QString getExtractId() const { return m_extractId; }
    void setExtractId(QString value) { m_extractId = value; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool value) { m_checked = value; }
    QByteArray getData() const { return m_data; }
    void setData(QByteArray value) { m_data = value; }

    // The recorder's identifier in a settings reply: the bytes from offset 16, read as single-byte
    // characters up to the first zero byte and at most 20 of them.
    static QString deviceIdFromSettings(const QByteArray &settings);

private:
    QString m_portName;
    QString m_deviceId;
    QString m_portName2;
    QString m_deviceName;
    QString m_deviceName2;
    int m_number = 0;
    QString m_extractId;
    bool m_checked = false;
    QByteArray m_data;
};

Q_DECLARE_METATYPE(UsbDeviceInfo)

// One recorder row picked in the recording page's device tree.
class DeviceEntry
{
public:
    DeviceEntry() = default;
    DeviceEntry(const DeviceEntry &other) = default;
    DeviceEntry &operator=(const DeviceEntry &other) = default;
    ~DeviceEntry() = default;

    QString getPortName() const { return m_portName; }
    void setPortName(QString value) { m_portName = value; }
    QString getGroupName() const { return m_groupName; }
    void setGroupName(QString value) { m_groupName = value; }
    QString getDeviceId() const { return m_deviceId; }
    void setDeviceId(QString value) { m_deviceId = value; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool value) { m_checked = value; }
    QString getExtra() const { return m_extra; }
    void setExtra(QString value) { m_extra = value; }

private:
    QString m_portName;
    QString m_groupName;
    QString m_deviceId;
    bool m_checked = false;
    QString m_extra;
};

#endif // ECGDATA_H
