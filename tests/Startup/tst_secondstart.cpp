// Starts the built program twice: the second start hands over to the first and ends with 1
// without touching any file; a lock left by a killed first instance does not block a new start.
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSecondStart : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_runtime;
    QString m_program;

    // Each process gets the shared runtime folder (where the lock and the socket live) and a
    // Documents folder of its own.
    QProcessEnvironment environment(const QString &documents) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("DOVRANE_DOCUMENTS_DIR", documents);
        return env;
    }
    static QString logOf(const QString &documents)
    {
        QFile file(documents + "/Velmora/Log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QStringList contentsOf(const QString &folder)
    {
        QStringList entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        return entries;
    }
    // Started and waiting in its event loop (the log says so once start-up is done).
    bool startFirst(QProcess &process, const QString &documents)
    {
        process.setProcessEnvironment(environment(documents));
        process.start(m_program, QStringList());
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            const QString log = logOf(documents);
            if (log.contains("login dialog shown"))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(50);
        }
        return false;
    }
    static void kill(QProcess &process)
    {
        process.kill();
        process.waitForFinished(10000);
    }

private slots:
    void initTestCase();
    void secondStartHandsOver();
    void killedInstanceDoesNotBlock();
    void fatalErrorReachesStandardError();
    void noDisplaySaysWhatToDo_data();
    void noDisplaySaysWhatToDo();
};

void TestSecondStart::initTestCase()
{
    m_program = QStringLiteral(DOVRANE_BIN_DIR "/Dovrane");
    if (!QFileInfo(m_program).isExecutable())
        QSKIP("The program has not been built (target Dovrane).");
    QVERIFY(m_runtime.isValid());
}

void TestSecondStart::secondStartHandsOver()
{
    QTemporaryDir firstDocuments;
    QTemporaryDir secondDocuments;
    QProcess first;
    QVERIFY2(startFirst(first, firstDocuments.path()), qPrintable(logOf(firstDocuments.path())));
    QVERIFY(QFile::exists(firstDocuments.path() + "/Velmora/Dovrane.ini"));

    QProcess second;
    second.setProcessEnvironment(environment(secondDocuments.path()));
    second.start(m_program, QStringList());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);

    // The running instance received the text.
    QTRY_VERIFY_WITH_TIMEOUT(logOf(firstDocuments.path()).contains("Dovrane_ActiveWindow"), 5000);
    // Nobody is signed in: its login dialog comes to the front.
    QTRY_VERIFY2_WITH_TIMEOUT(logOf(firstDocuments.path()).contains("hand-over: login dialog brought to the front"),
                              qPrintable(logOf(firstDocuments.path())), 5000);
    // The later start wrote no log, settings or anything else.
    QVERIFY2(contentsOf(secondDocuments.path()).isEmpty(), qPrintable(contentsOf(secondDocuments.path()).join(", ")));
    QCOMPARE(first.state(), QProcess::Running);
    kill(first);
}

void TestSecondStart::killedInstanceDoesNotBlock()
{
    QTemporaryDir documents;
    QProcess first;
    QVERIFY(startFirst(first, documents.path()));
    kill(first);
    // The killed process left its lock and its socket behind.
    QVERIFY(QFile::exists(m_runtime.path() + "/velmora_uniqueness.lock"));

    QTemporaryDir nextDocuments;
    QProcess next;
    QVERIFY2(startFirst(next, nextDocuments.path()), "a lock left by a killed process blocked the start");

    QProcess later;
    later.setProcessEnvironment(environment(documents.path()));
    later.start(m_program, QStringList());
    QVERIFY(later.waitForFinished(20000));
    QCOMPARE(later.exitCode(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(logOf(nextDocuments.path()).contains("Dovrane_ActiveWindow"), 5000);
    kill(next);
}

// Without a usable display Qt ends the program before any log exists; the reason must still be
// readable on standard error.
void TestSecondStart::fatalErrorReachesStandardError()
{
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    QProcess process;
    QProcessEnvironment env = environment(documents.path());
    env.insert("QT_QPA_PLATFORM", "no-such-display");
    process.setProcessEnvironment(env);
    process.start(m_program, QStringList());
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(errors.contains("platform plugin"), qPrintable(errors));
}

// Started on the default platform with no display at all, or with one named that does not exist:
// the same one line that says what to do, and exit code 2 instead of Qt's abort.
void TestSecondStart::noDisplaySaysWhatToDo_data()
{
    QTest::addColumn<QString>("display");   // "": DISPLAY not set
    QTest::newRow("no display") << "";
    // A display number nobody serves on this machine.
    int number = 97;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    QTest::newRow("display that does not exist") << QStringLiteral(":%1").arg(number);
}

void TestSecondStart::noDisplaySaysWhatToDo()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("Only X11 and Wayland desktops can lack a display.");
#endif
    QFETCH(QString, display);
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    QProcess process;
    QProcessEnvironment env = environment(documents.path());
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(m_program, QStringList());
    QVERIFY(process.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 2, qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1Char('\n')), qPrintable(errors));
    QVERIFY2(errors.contains("DISPLAY") && errors.contains("xvfb-run"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
