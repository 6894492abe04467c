#ifndef DATAMANAGERTESTSUPPORT_H
#define DATAMANAGERTESTSUPPORT_H

// What the recording-page tests share: a private Documents folder with its own local database and
// data folder, a signed-in account, the program folder as current folder (images), message boxes
// answered by the test, and records made in one line.

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/EcgData.h"
#include "DB/UsersInfoDB.h"
#include "Platform/Platform.h"
#include "Shell/MyMessageBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

namespace dmtest {

// A recording of the signed-in account with the fields the list shows.
inline EcgData record(const QString &id, int status, const QString &patient = QString(), bool everSuccess = false,
                      bool combined = false)
{
    EcgData d;
    d.setUniqureId(id);
    d.setDeviceNo(QStringLiteral("DEV01"));
    d.setExtractTime(QStringLiteral("2024-05-06 08:00:00"));
    d.setStatus(status);
    d.setCollectSTime(QStringLiteral("2024-05-05 22:00:00"));
    d.setCollectETime(QStringLiteral("2024-05-06 06:30:00"));
    d.setAnalyzeSTime(QStringLiteral("2024-05-05 22:00:00"));
    d.setAnalyzeETime(QStringLiteral("2024-05-06 06:30:00"));
    d.setPatientName(patient);
    d.setPatientId(patient.isEmpty() ? QString() : QStringLiteral("p-") + patient);
    d.setEverSuccess(everSuccess);
    d.setCombined(combined);
    d.setProgress(status == kStatusExtracting ? 40 : 100);
    d.setDuration(510);
    d.setFrequency(250);
    return d;
}

// Many rows written in one transaction of the program's connection: the tests fill tables fast.
class Batch
{
public:
    Batch()
    {
        AppState *state = CommonFun::getAppState();
        m_db = state ? state->getDatabase() : nullptr;
        if (m_db && !m_db->transaction())
            m_db = nullptr;
    }
    ~Batch()
    {
        if (m_db)
            m_db->commit();
    }

private:
    QSqlDatabase *m_db = nullptr;
};

class Environment
{
public:
    bool start(const QString &account = QStringLiteral("clinic01"))
    {
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        if (!documents.isValid())
            return false;
        Platform::setDocumentsLocation(documents.path());
        CommonFun::setDataPath(documents.path() + QStringLiteral("/data"));
        CommonFun::setAppState(&appState);
        CurrentUser::setAccount(account);
        const QString english = QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_uk.qm");
        if (QFile::exists(english) && translator.load(english))
            QCoreApplication::installTranslator(&translator);
        // Every box the page shows is recorded and answered with `answer`.
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            boxes << box.text();
            boxTypes << box.messageType();
            return answer;
        });
        return UsersInfoDB::initDataBase();
    }

    void stop()
    {
        MyMessageBox::setAnswerHook({});
        QCoreApplication::removeTranslator(&translator);
        UsersInfoDB::closeDataBase();
    }

    // Empties the account's recordings and the recorded boxes.
    void reset()
    {
        Batch batch;
        for (const EcgData &d : UsersInfoDB::getExtractDataList(0, 100000))
            UsersInfoDB::deleteExtractData(d.getUniqureId());
        boxes.clear();
        boxTypes.clear();
        answer = MyMessageBox::Ok;
    }

    // Stores `count` recordings "<prefix>000", "<prefix>001", ... oldest first (so the last is shown first).
    static QStringList store(int count, const QString &prefix = QStringLiteral("R"), int status = kStatusExtracted)
    {
        Batch batch;
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const QString id = prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            EcgData d = record(id, status);
            d.setExtractTime(QStringLiteral("2024-05-06 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
            UsersInfoDB::addExtractData(d);
            ids << id;
        }
        return ids;
    }

    QTemporaryDir documents;
    AppState appState;
    QTranslator translator;
    QStringList boxes;
    QList<int> boxTypes;
    int answer = MyMessageBox::Ok;
};

} // namespace dmtest

#endif // DATAMANAGERTESTSUPPORT_H
