#ifndef DATAMANAGERMODULE_H
#define DATAMANAGERMODULE_H

#include <functional>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "DB/EcgData.h"
#include "DB/PatientInfo.h"
#include "DataManagerModule/ExtractionTracker.h"
#include "DataManagerModule/RecordingsInWork.h"

class DataManagerModuleForm;
class SerialPortThread;
namespace Platform {
class UsbHotplugMonitor;
}
class DateTimeEditWidget;
class MergeS1;
class NewECGViewer;
class BusySign;

// The recording page of the main window: the recorder column, the action bar, the list of the
// signed-in account's stored recordings with its paging bar, and the records of the loaded page.
// The main window creates it on the first choice of its module button and rebuilds it when another
// account signs in.
//
// The class is spread over files named after their work:
//   DataManagerModule.cpp          construction, form texts and styles, wiring, small utilities
//   DataManagerModule_List.cpp     loading, paging, search, selection and deletion of recordings
//   DataManagerModule_Device.cpp   recorder detection, extraction, initialisation and clock setting
//   DataManagerModule_Upload.cpp   upload for analysis, patient choice, analysis times
//   DataManagerModule_Merge.cpp    merging recordings, adding a local NN-interval file or zip
//   DataManagerModule_Viewer.cpp   the ECG viewer window
class DataManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit DataManagerModule(QWidget *parent = nullptr);
    ~DataManagerModule() override;

    // Closes the ECG viewer window when the page has opened one; called on every account switch.
    void closeEcgViewer();

    // Forgets one recorder: its tree row and its entry of deviceMap. An empty or unknown port name
    // changes nothing.
    void removeDevice(const QString &portName);

    // Deletes the intermediate files an upload leaves beside the recording's .bin file (base name up
    // to its first "." plus ".qrs" and ".zip"); the NN-interval file stays. Missing files are ignored.
    static void removeUploadTempFiles(EcgData ecg);

    // Rows per page of the recording list, worked out once from the height of the screen.
    int getPageSize();
    // Reads the current page of stored recordings into ecgDataMap and pageIdList.
    void loadCurrentPage();
    // Shows and labels the paging bar's buttons for totalPages and currentPage.
    void updatePageBar();
    // Fills the list with the loaded page's rows (or the rows matching the search).
    void showCurrentPage();

    // Puts the rows of one page in display order: the recordings of one extraction (same device
    // number and extraction time) stay together, in the order of their first row.
    static QList<EcgData> groupRecordsByExtraction(const QList<EcgData> &records);

    // The rule for a change of one record: written to ecgDataMap (when it is on the loaded page),
    // then its list row, then its database row.
    void updateEcgRow(const EcgData &ecg);

    // Read access for tests and the main window.
    DataManagerModuleForm *form() const { return ui; }
    int getCurrentPage() const { return currentPage; }
    int getTotalPages() const { return totalPages; }
    qint64 getTotalCount() const { return totalCount; }
    bool isSearchActive() const { return isSearching; }
    QStringList getPageIdList() const { return pageIdList; }
    QStringList getSearchIdList() const { return searchIdList; }
    QMap<QString, EcgData> getEcgDataMap() const { return ecgDataMap; }
    QMap<QString, UsbDeviceInfo> getDeviceMap() const { return deviceMap; }
    // Records of the page's own uploads still in flight (the upload flag of the application follows it).
    QSet<QString> getUploadsInFlight() const { return uploadsInFlight; }
    // The recorder bookkeeping and the port-list monitor (tests shorten its interval).
    const ExtractionTracker &extractionTracker() const { return m_extraction; }
    Platform::UsbHotplugMonitor *usbMonitor() const { return m_usbMonitor; }
    // Longest wait of the forced close for running recorder threads.
    static void setForcedCloseWait(int ms);
    // The recordings some task works on (upload, generation or edit in the viewer, merge): no two
    // tasks touch one recording's files at once.
    RecordingsInWork &recordingsInWork() { return m_inWork; }
    NewECGViewer *ecgViewer() const { return m_ecgViewer; }
    // The sign shown while a recorder's answer (or the service's time) is waited for; null until the
    // first wait.
    const BusySign *recorderBusySign() const { return m_recorderSign; }
    // Merges still running.
    int runningMerges() const { return m_merges.size(); }

    // Chooses the patient of a recording in place of the patient picker (tests); none: the picker.
    using PatientChooser = std::function<PatientInfo(QWidget *page)>;
    static void setPatientChooser(PatientChooser chooser);
    // A record of the loaded page, or the stored row when the page no longer holds it.
    EcgData recordOf(const QString &uniqureId) const;

public slots:
    // Analysis times (upload file)
    void slot_showDateTimeEditWidget(QString strUniqureId, QString strStartDateTime, QString strEndDateTime,
                                     bool bStartTM);
    // Patient choice (upload file)
    void slot_showPatientListWidget(QString uniqureId);
    // Selection (list file)
    void slot_checkStatusChanged(bool bIsTitle, bool bIsChecked, QString strDevId);
    // Upload for analysis (upload file)
    void slot_uploadEcgAnalysis(QString strDevId);
    void slot_updateUploadEcgState(QString uniqureId, int status);
    // ECG viewer (viewer file)
    void slot_showECGWidget(QString strUniqureId);
    // Local NN-interval file (merge file)
    void slot_freshNNFilePath(QString strUniqureId, QString strNNFilePath);
    // Extraction (device file)
    void slot_extractUSBDevice(QString portName, QString deviceType);
    // Search and paging (list file)
    void slot_lineEditTextChanged(const QString &text);
    void slot_firstPageBtnClicked();
    void slot_secondPageBtnClicked();
    void slot_thirdPageBtnClicked();
    void slot_fourthPageBtnClicked();
    void slot_lastPageBtnClicked();
    void slot_previousPageBtnClicked();
    void slot_nextPageBtnClicked();
    // The user confirmed closing the program while work runs (device file).
    void slot_disconnectExtractingDevice();
    // Merge result (merge file)
    void slot_updateCombineStates(QStringList keyList, bool isSuccess);
    void slot_skipBtnClicked();
    // Action bar
    void slot_extractDeviceData();
    void slot_initDeviceData();
    void slot_combineDeviceData();
    void slot_uploadAnalysis();
    void slot_delteLocalData();
    void slot_addLocalZip();
    void slot_addLocalNN();
    void slot_addLocalNNToListView(EcgData ecg);
    // Hands a record whose NN-interval file exists to the uploader (upload file).
    void slot_receiveNNFile(EcgData ecg);
    // Recorder replies and extraction progress (device file)
    void readBrevikReturnData(QByteArray responseData, QString portName, int type);
    void slot_receiveStartAndEndDate(bool isEnd, QString portName, QVariant info, bool isStartTime,
                                     bool isMultiData, QString uniqureId, QString firstDataUniqureId);
    void slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist, bool isReadComplete);
    void slot_receiveHappenError(QString portName, QString uniqureId, bool dirNotExist);
    void slot_updateFetchProgress(QString portName, QStringList idList, qint64 readySize, QString firstDataUniqureId);
    void slot_getDeviceDatacount(qint64 size, QString portName, qint64 timestamp);
    // Which recordings of a fetch the worker wrote whole (sent before its final report).
    void slot_fetchResult(QString portName, QString firstDataUniqureId, QStringList completeIds, QStringList failedIds);
    // A command got no reply in time, or a reply that failed its check.
    void slot_commandFailed(QString portName, int commandType, QString reason);
    // Analysis time edited (upload file)
    void slot_updateAnalysisTime(QString strUniqureId, QString strNewTime, bool bStartTM);
    // Recorder initialisation and clock (device file)
    void slot_cleanDeviceData(QString portName, bool isCleanSuccess, bool isShowDialog);
    void slot_syncDeviceTime(QString portName, bool isSyncSuccess, bool isShowDialog);
    void slot_openDeviceFailure(QString portName, int commandType = -1, QString opeType = QStringLiteral("000"));
    // NN-interval generation finished, upload again after editing (upload file)
    void slot_generateNNFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);
    void slot_againUpload(QString strUniqureId, QString strNNFilePath);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Construction steps (main file)
    void initWidget();
    void retranslateTexts();
    void applyStyles();
    void wireSignals();
    void updateDeviceColumn();

    // Loading and paging (list file)
    void initData();
    void goToPage(int page);
    void recomputeTotalPages();
    // Removes the recording files of deleted rows that no other row names.
    void removeDeletedFiles(const QList<EcgData> &deleted);

    // Recorder detection, extraction, initialisation (device file)
    void registerUsbNotify();
    void enumerateRecorderPorts(bool removal);
    void addDevice(const UsbDeviceInfo &info);
    void sendReadSettingCmd(const QString &portName);
    int GetBrevikDataSizeSerialCmd(const QString &portName);
    void sendCleanDeviceCmd(const UsbDeviceInfo &info, bool isShowDialog);
    // Asks the service's time, then erases the recorder and sets its clock (after a whole fetch, or
    // for Initialise, where no usable time leaves the recorder as it was).
    void eraseAndSetClock(const QString &portName, bool afterFetch, bool showSuccess);
    void sycnDeviceTime(const QString &portName, bool isShowDialog);
    void serverTimeArrived(const QString &portName, bool answered, const QString &reply);
    // After the erase: the clock frame from the time kept when the service answered.
    void buildSyncTimeFrame(const QString &portName);
    // The erase was refused or not confirmed; the clock was not set after an erase.
    void eraseFailed(const QString &portName);
    void clockNotSet(const QString &portName);
    // The busy sign over the list follows what the recorders are waited for.
    void updateBusySign();
    bool isAnyDeviceExtracting() const;
    // Device file helpers: one command on its own worker thread, tracked as running on its port.
    SerialPortThread *newSerialCommand(const QString &portName, int type, const QByteArray &frame);
    bool storeRecord(const EcgData &ecg);
    void setFetchStatus(const QString &portName, int status);
    void failFetch(const QString &portName);
    void refreshExtractingFlag();
    // Start-up: copies the last run left unfinished become failed copies showing what they hold.
    void repairInterruptedCopies();
    // Forces the folders holding the fetch's recorder folders to the disk; false when one fails.
    bool syncRecorderFolders(const QString &portName);
    void startInitialise(const QString &portName, bool isShowDialog);
    void showNotice(const QString &text, int type, bool withCancel = false);

    // Upload (upload file)
    void uploadAnalysisEcg(EcgData ecg);
    void uploadAnalysisMultiEcg(QList<EcgData> ecgList);
    void reUploadAnalysisEcg(EcgData ecg);
    void startGeneration(const EcgData &ecg);
    // Marks a recording as being uploaded (false when other work holds it) and unmarks it; the
    // application's uploading flag follows the set of uploads in flight.
    bool beginUpload(const QString &uniqureId);
    void endUpload(const QString &uniqureId);
    // Tells the user and returns true when a file the upload needs is missing.
    bool refuseMissingFiles(const EcgData &ecg, bool needNN);

    // Merge (merge file)
    void combineDatas(QList<EcgData> ecgList);
    void insertCombineDatas(QList<EcgData> ecgList);

    DataManagerModuleForm *ui = nullptr;
    int currentPage = 1;
    int totalPages = 0;
    int searchPage = 0;
    int searchTotalPages = 0;
    QString searchText;
    bool isSearching = false;
    QMap<QString, EcgData> ecgDataMap;
    QList<QString> pageIdList;
    QList<QString> searchIdList;
    QMap<QString, UsbDeviceInfo> deviceMap;
    int pageSize = -1;
    qint64 totalCount = 0;
    DateTimeEditWidget *m_dateTimeEditWidget = nullptr;
    NewECGViewer *m_ecgViewer = nullptr;
    QSet<QString> uploadsInFlight;
    // Recorders: port-list monitor, ports whose settings query runs, commands and fetches per port.
    Platform::UsbHotplugMonitor *m_usbMonitor = nullptr;
    QSet<QString> m_settingsPending;
    ExtractionTracker m_extraction;
    RecordingsInWork m_inWork;
    QList<MergeS1 *> m_merges;
    BusySign *m_recorderSign = nullptr;
};

#endif // DATAMANAGERMODULE_H
