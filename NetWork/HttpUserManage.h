#ifndef HTTPUSERMANAGE_H
#define HTTPUSERMANAGE_H

#include <QList>
#include <QObject>
#include <QString>

#include "DB/PatientInfo.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Client of the service's patient resource. Create one without a parent per request, connect the
// signal that answers it, call one operation. Every operation answers exactly once through its
// signal and the object then deletes itself (deferred).
//
// Only a reply whose "status" is 200 is a success: a refused add, update or delete gives false
// with the server's message (or the failure text of the request).
class HttpUserManage : public QObject
{
    Q_OBJECT
public:
    explicit HttpUserManage(QObject *parent = nullptr);
    ~HttpUserManage() override;

    // All patients of the signed-in account (the recording page's patient picker); sent on a
    // network manager of its own, without token renewal, and given up after the time-out.
    void queryPatientInfoList(int pageSize, int pageNum, QString patientName);
    // The patients of one group; an empty account stands for the signed-in account.
    void queryPatientInfoListByGroupId(int pageNum, int pageSize, QString patientGroupId, QString accountName);
    // The signed-in account's patients whose name matches.
    void queryPatientInfoListByPatientName(int pageNum, int pageSize, QString patientName);
    // An empty account stands for the signed-in account.
    void addPatientInfo(PatientInfo patient, QString accountName);
    void updatePatientInfo(PatientInfo patient, QString accountName);
    void deletePatientInfo(QString patientId);

    // Time allowed for the all-patients query (10000 ms unless changed).
    static int queryTimeoutMs();
    static void setQueryTimeoutMs(int ms);

signals:
    void signal_queryPatientInfoListFinish(bool bSuccess, int nCurtPage, int nTotalpPage,
                                           QList<PatientInfo> patientInfoList);
    void signal_queryPatientInfoListByGroupIdOrPatientNameFinish(bool bSuccess, int nCurtPage, int nTotalpPage,
                                                                 int nTotalNum, QList<PatientInfo> patientInfoList);
    void signal_addPatientInfoFinish(bool bSuccess, QString strMsg);
    void signal_updatePatientInfoFinish(bool bSuccess, QString strMsg);
    void signal_deleteFinish(bool bSuccess);

private slots:
    void slot_queryPatientInfoList(QNetworkReply *pReply);
    void slot_timeout();

private:
    void queryList(const QString &url, const QList<QPair<QString, QString>> &params, bool withAccount);
    void savePatient(bool update, const PatientInfo &patient, const QString &accountName);
    void finishAllPatients(bool ok, int pages, const QList<PatientInfo> &list);

    QNetworkAccessManager *m_manager;
    QTimer *m_timer;
    QNetworkReply *m_reply = nullptr;
    int m_allPatientsPage = 0;
    int m_listPage = 0;
    bool m_done = false;
};

#endif // HTTPUSERMANAGE_H
