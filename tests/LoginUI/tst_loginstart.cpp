// The built program end to end: an account remembered with auto-login signs in by itself at the
// next start (refresh-token grant against the stand-in service), and a later start hands over to
// the running program and ends with 1.
#include "CommonFun/CommonFun.h"
#include "DB/UsersInfoDB.h"
#include "LoginUI/LoginDialog.h"
#include "NetWork/ServerConfig.h"
#include "Platform/Platform.h"

#include "DemoData.h"
#include "StandinServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestLoginStart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<standin::Server> m_server;
    QTemporaryDir m_documents;
    QTemporaryDir m_runtime;
    AppState m_appState;
    QString m_program;

    QString log() const
    {
        QFile file(m_documents.path() + "/Velmora/Log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("DOVRANE_DOCUMENTS_DIR", m_documents.path());
        env.insert("DOVRANE_SERVER_URL", QString::fromStdString(m_server->baseUrl()));
        return env;
    }

    int tokenRequests(const char *grant) const
    {
        int count = 0;
        for (const auto &r : m_server->requests()) {
            auto it = r.params.find("grant_type");
            if (r.path == "/sleep/oauth/token" && it != r.params.end() && it->second == grant)
                ++count;
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        m_program = QStringLiteral(DOVRANE_BIN_DIR "/Dovrane");
        if (!QFileInfo(m_program).isExecutable())
            QSKIP("The program has not been built (target Dovrane).");
        QVERIFY(m_documents.isValid());
        QVERIFY(m_runtime.isValid());
        m_server.reset(new standin::Server);
        QVERIFY(m_server->start());
        ServerConfig::setBaseUrl(QString::fromStdString(m_server->baseUrl()));
        Platform::setDocumentsLocation(m_documents.path());
        CommonFun::setAppState(&m_appState);
    }

    void autoLoginAtTheNextStart()
    {
        // A first run: the user signs in with auto-login ticked.
        {
            LoginDialog dialog;
            dialog.findChild<QLineEdit *>("usrName")->setText(standin::demo::kOrdinaryAccount);
            QTest::qWait(200);
            dialog.findChild<QLineEdit *>("txtPwd")->setText(standin::demo::kPassword);
            dialog.findChild<QCheckBox *>("AutoLoginCheckBox")->setChecked(true);
            dialog.slot_btnLoginclicked();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 12000);
            QCOMPARE(UsersInfoDB::getAccounts(), QStringList{standin::demo::kOrdinaryAccount});
            UsersInfoDB::closeDataBase();
        }
        m_server->clearRequests();
        // No upgrade on offer this time: start-up goes straight on to the login dialog.
        standin::Fault noVersion;
        noVersion.times = 4;
        noVersion.httpStatus = 500;
        noVersion.body = "{}";
        m_server->injectFault("/sleep/appVersion/queryLastAppVersion", noVersion);

        // The next start signs in by itself.
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(m_program, QStringList());
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains("user login, result: true, code: 0"), qPrintable(log()), 20000);
        QCOMPARE(tokenRequests("refresh_token"), 1);
        QCOMPARE(tokenRequests("password"), 0);

        // A later start hands over to it and ends.
        QProcess later;
        later.setProcessEnvironment(environment());
        later.start(m_program, QStringList());
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitCode(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Dovrane_ActiveWindow"), 5000);
        // Signed in: the running instance brings its main window to the front.
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains("hand-over: main window brought to the front"), qPrintable(log()), 5000);
        QCOMPARE(program.state(), QProcess::Running);

        program.kill();
        program.waitForFinished(10000);
    }
};

QTEST_MAIN(TestLoginStart)
#include "tst_loginstart.moc"
