// A server whose certificate the machine does not trust is never talked to: every kind of request
// (the shared request builder and the classes that keep their own network access manager) fails
// without sending a byte of the request. The same server, once its certificate is trusted, answers
// them all, so the failure is the certificate's and not the server's.

#include "CommonFun/CurrentUser.h"
#include "NetWork/Endpoints.h"
#include "NetWork/HttpClient.h"
#include "NetWork/HttpLogin.h"
#include "NetWork/HttpUpgrade.h"
#include "NetWork/HttpUserManage.h"
#include "NetWork/ServerConfig.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

namespace {

// One canned JSON body that every request kind here reads as a success.
const QByteArray kBody = R"({"status":200,"msg":"ok","access_token":"access","refresh_token":"refresh",)"
                         R"("data":{"version":"9.9.9","fileName":"Setup","pages":1,"list":[]}})";

// Returns an empty array when the file cannot be opened. initTestCase then builds a null
// certificate or key and fails its checks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// HTTPS on loopback with a self-signed certificate; counts the requests that reached it.
class TlsServer : public QTcpServer
{
public:
    TlsServer(const QSslCertificate &certificate, const QSslKey &key) : m_certificate(certificate), m_key(key) {}
    // Raised only once a complete request header has arrived and been answered, so a handshake
    // that fails before any request leaves it at 0.
    int requests = 0;

protected:
    // Each accepted descriptor becomes a QSslSocket owned by this server. Encryption starts only
    // after the certificate and key are set, and they must be set first because
    // startServerEncryption uses them.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // Bytes are collected per socket until the blank line that ends the headers. Any request
        // body is not awaited, so one answer goes out per connection.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket]() {
            m_buffer[socket] += socket->readAll();
            if (!m_buffer[socket].contains("\r\n\r\n"))
                return;
            m_buffer.remove(socket);
            ++requests;
            // The exact Content-Length and Connection: close tell the client where the reply ends
            // before the socket closes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(kBody.size()) + "\r\n\r\n" + kBody);
            socket->disconnectFromHost();
        });
        // Sockets are deleted after they disconnect, whether the disconnect follows an answer or
        // happens otherwise.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QSslSocket *, QByteArray> m_buffer;
};

// Which client path a row drives: the shared HttpClient builder or one of the three request
// classes. It is stored in the data table as an int.
enum Kind { Builder, SignIn, Version, AllPatients };

} // namespace

class TestTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without TLS support every row would fail for the wrong reason, so the whole class is
        // skipped instead.
        if (!QSslSocket::supportsSsl())
            QSKIP("This Qt has no TLS support.");
        // DOVRANE_SOURCE_DIR is joined to the path by string-literal concatenation, so it must be
        // defined as a string literal when building.
        const QString folder = QStringLiteral(DOVRANE_SOURCE_DIR "/tests/NetWork/tls/");
        m_certificate = QSslCertificate(readFile(folder + QStringLiteral("selfsigned.crt")), QSsl::Pem);
        m_key = QSslKey(readFile(folder + QStringLiteral("selfsigned.key")), QSsl::Rsa, QSsl::Pem);
        QVERIFY(!m_certificate.isNull());
        QVERIFY(!m_key.isNull());
        m_server.reset(new TlsServer(m_certificate, m_key));
        QVERIFY(m_server->listen(QHostAddress::LocalHost));
        // Every request kind builds its URL from this base, so all four reach the same local HTTPS
        // server.
        ServerConfig::setBaseUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server->serverPort()));
        CurrentUser::setAccount(QStringLiteral("demo.clinic"));
        // Requests that send an account name or a bearer token find them here.
        CurrentUser::setToken(QStringLiteral("token"));
        // Keeps every request's own wait well under the 10 s that the check below allows.
        HttpClient::setDefaultTimeouts(5000, 5000);
        // Saved so cleanup can restore it, because setDefaultConfiguration changes every later
        // connection in the process.
        m_defaults = QSslConfiguration::defaultConfiguration();
    }

    void cleanup() { QSslConfiguration::setDefaultConfiguration(m_defaults); }

    void untrustedServerIsNeverTalkedTo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("trusted");
        const QList<QPair<const char *, Kind>> kinds = {
            {"request builder", Builder}, {"sign-in", SignIn}, {"version query", Version}, {"all patients", AllPatients}};
        for (const auto &k : kinds) {
            QTest::newRow(qPrintable(QStringLiteral("%1, untrusted").arg(k.first))) << int(k.second) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, trusted").arg(k.first))) << int(k.second) << true;
        }
    }

    void untrustedServerIsNeverTalkedTo()
    {
        QFETCH(int, kind);
        QFETCH(bool, trusted);
        if (trusted) {
            // Trust is granted by adding the self-signed certificate to the default CA list. The
            // trusted rows pass only if every client path uses the default configuration.
            QSslConfiguration config = m_defaults;
            config.setCaCertificates(config.caCertificates() << m_certificate);
            QSslConfiguration::setDefaultConfiguration(config);
        }
        // Reset per row, because the server lives for the whole class.
        m_server->requests = 0;

        bool answered = false;
        bool ok = false;
        switch (Kind(kind)) {
        case Builder:
            // Both callbacks set answered; only the success callback also sets ok.
            HttpClient(Api::GroupQueryAll)
                .header(QStringLiteral("Authorization"), QStringLiteral("Bearer token"))
                .param(QStringLiteral("accountName"), QStringLiteral("demo.clinic"))
                .post([&](const QString &) { answered = ok = true; }, [&](const QString &) { answered = true; });
            break;
        case SignIn: {
            auto *login = new HttpLogin(nullptr);
            connect(login, &HttpLogin::signal_userLoginFinish, this,
                    [&](bool result, int, QString, QString) { answered = true; ok = result; });
            login->userLogin(QStringLiteral("demo.clinic"), QStringLiteral("secret"), false);
            break;
        }
        case Version: {
            auto *version = new HttpUpgrade;
            connect(version, &HttpUpgrade::signal_getLastAppVersionFinish, this,
                    [&](bool result, QString, QString) { answered = true; ok = result; });
            version->getLastAppVersion();
            break;
        }
        case AllPatients: {
            auto *patients = new HttpUserManage(nullptr);
            connect(patients, &HttpUserManage::signal_queryPatientInfoListFinish, this,
                    [&](bool result) { answered = true; ok = result; });
            patients->queryPatientInfoList(10, 1, QString());
            break;
        }
        }
        // Every kind must report an outcome, success or failure, within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(ok, trusted);
        // Untrusted rows must fail with nothing counted by the server, and trusted rows must get
        // exactly one request through.
        QCOMPARE(m_server->requests, trusted ? 1 : 0);
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QScopedPointer<TlsServer> m_server;
    QSslConfiguration m_defaults;
};

QTEST_MAIN(TestTls)
#include "tst_tls.moc"
