#include "Platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

// The lock and the socket live in the user's runtime folder, which this test replaces with a
// temporary one so that a running program of the same user is not disturbed.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_runtime;
    int m_keyCounter = 0;
    QString nextKey() { return QStringLiteral("tst_single_%1").arg(++m_keyCounter); }

    // The sender waits for the receiver, so it runs on a thread of its own while this thread's
    // event loop lets the receiver work.
    static bool sendFromAnotherThread(const QString &key, const QString &message, QSignalSpy *spy, int timeoutMs = 2000)
    {
        auto result = std::async(std::launch::async, [key, message, timeoutMs]() {
            SingleInstance later(key);
            return later.sendToRunningInstance(message, timeoutMs);
        });
        while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (spy && spy->isEmpty())
            spy->wait(200);
        return result.get();
    }

private slots:
    void initTestCase();
    void firstAndLater();
    void lockReleasedOnDestruction();
    void messageHandedOver_data();
    void messageHandedOver();
    void nobodyListening();
    void staleSocketReplaced();
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestSingleInstance::firstAndLater()
{
    const QString key = nextKey();
    SingleInstance first(key);
    QVERIFY(first.lockFilePath().startsWith(m_runtime.path()));
    QVERIFY(first.tryBecomeFirst());
    QVERIFY(first.isFirst());
    QVERIFY(first.tryBecomeFirst());

    SingleInstance later(key);
    QVERIFY(!later.tryBecomeFirst());
    QVERIFY(!later.isFirst());

    SingleInstance otherKey(nextKey());
    QVERIFY(otherKey.tryBecomeFirst());
}

void TestSingleInstance::lockReleasedOnDestruction()
{
    const QString key = nextKey();
    {
        SingleInstance first(key);
        QVERIFY(first.tryBecomeFirst());
    }
    SingleInstance next(key);
    QVERIFY(next.tryBecomeFirst());
}

void TestSingleInstance::messageHandedOver_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("activate") << "Dovrane_ActiveWindow";
    QTest::newRow("other text") << "hello";
}

void TestSingleInstance::messageHandedOver()
{
    QFETCH(QString, message);
    const QString key = nextKey();
    SingleInstance first(key);
    QVERIFY(first.tryBecomeFirst());
    QSignalSpy spy(&first, &SingleInstance::messageReceived);

    QVERIFY(sendFromAnotherThread(key, message, &spy));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), message);

    // A second hand-over works as well.
    QVERIFY(sendFromAnotherThread(key, message, &spy));
    QTRY_COMPARE(spy.count(), 2);
}

void TestSingleInstance::nobodyListening()
{
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!sendFromAnotherThread(nextKey(), "Dovrane_ActiveWindow", nullptr, 500));
    QVERIFY(timer.elapsed() < 5000);
}

void TestSingleInstance::staleSocketReplaced()
{
    const QString key = nextKey();
    SingleInstance probe(key);
    // A socket file left behind by a killed instance.
    QFile stale(probe.serverName());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    SingleInstance first(key);
    QVERIFY(first.tryBecomeFirst());
    QSignalSpy spy(&first, &SingleInstance::messageReceived);
    QVERIFY(sendFromAnotherThread(key, "Dovrane_ActiveWindow", &spy));
    QCOMPARE(spy.count(), 1);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
