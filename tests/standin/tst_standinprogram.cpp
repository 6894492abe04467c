// The stand-in program as scripts/run starts it: the demo offers an upgrade only when asked.

#include "DemoData.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Starts the built server executable as a child process and checks which version its open version
// query announces, with and without the upgrade option.
class TestStandinProgram : public QObject
{
    Q_OBJECT

private slots:
    void offeredVersion_data();
    void offeredVersion();
};

void TestStandinProgram::offeredVersion_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("version");
    // With no extra option the announced version must equal the demo client's own version; with
    // "--offer-upgrade" it must equal the latest version.
    QTest::newRow("plain demo: the client is up to date") << QStringList() << QString(standin::demo::kClientVersion);
    QTest::newRow("asked to offer an upgrade") << QStringList{"--offer-upgrade"} << QString(standin::demo::kLatestVersion);
}

void TestStandinProgram::offeredVersion()
{
    QFETCH(QStringList, options);
    QFETCH(QString, version);
    const QString program = QStringLiteral(DOVRANE_BIN_DIR "/standin-server");
    if (!QFileInfo(program).isExecutable())
        QSKIP("The stand-in program has not been built (target standin-server).");

    QProcess server;
    // Port 0 lets the program choose a free port, so the URL is read from its output below instead
    // of being assumed.
    server.start(program, QStringList{"--port", "0"} + options);
    QVERIFY(server.waitForStarted(5000));
    QString url;
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 10 s in 200 ms waits; peek leaves the output unread, so each pass rescans
    // the first 4096 bytes and still matches a line that arrived in pieces.
    while (url.isEmpty() && timer.elapsed() < 10000) {
        server.waitForReadyRead(200);
        const QRegularExpressionMatch m =
            QRegularExpression("listening on (http://\\S+)").match(QString::fromUtf8(server.peek(4096)));
        if (m.hasMatch())
            url = m.captured(1);
    }
    // On a timeout the server's standard error becomes the failure message.
    QVERIFY2(!url.isEmpty(), server.readAllStandardError().constData());

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url + "/sleep/appVersion/queryLastAppVersion")));
    // The reply only finishes while the event loop runs, and wait() runs it, so the spy still sees
    // finished after the get call.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    // The process is stopped before the comparison, because a failing QCOMPARE returns from the
    // function at once.
    server.terminate();
    server.waitForFinished(5000);
    QCOMPARE(body.value("data").toObject().value("version").toString(), version);
}

QTEST_MAIN(TestStandinProgram)
#include "tst_standinprogram.moc"
