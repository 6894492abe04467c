#ifndef HTTPHISTEST_H
#define HTTPHISTEST_H

#include <QList>
#include <QObject>
#include <QString>

#include "DB/Analysis.h"

// One page of a patient's analysis history. Create one without a parent per query, connect
// signal_queryHisTestFinish, call queryHisTest; it answers exactly once and then deletes itself
// (deferred). A failed request or a reply whose "status" is not 200 gives (false, page, 0, 0, empty).
class HttpHisTest : public QObject
{
    Q_OBJECT
public:
    explicit HttpHisTest(QObject *parent = nullptr);

    void queryHisTest(int pageNum, int pageSize, QString patientId);

signals:
    void signal_queryHisTestFinish(bool bSuccess, int nCurtPage, int nTotalpPage, int nTotalNum,
                                   QList<Analysis> analysisList);

private:
    int m_page = 0;
};

#endif // HTTPHISTEST_H
