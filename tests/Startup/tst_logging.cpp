/*
 * Tests the logging set up at startup: how one log line is formatted, which messages the installed
 * handler writes, how it behaves with no log path, an unwritable path or many threads, how old log
 * files are pruned, and how today's log file is named. init gives every test function a fresh
 * temporary folder, points the member AppState's log path into it, hands that state to CommonFun
 * and installs Startup::logMessageHandler, so any qDebug in a test lands in logPath(). cleanup
 * removes the handler and then clears the state pointer, so no later message can reach a state
 * from a finished test.
 */
#include "CommonFun/CommonFun.h"
#include "CommonFun/Startup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

class TestLogging : public QObject
{
    Q_OBJECT
private:
    // Held through a scoped pointer so init can swap in a new temporary folder each test; reset
    // deletes the previous folder and its files.
    QScopedPointer<QTemporaryDir> m_dir;
    AppState m_state;
    QString logPath() const { return m_dir->path() + "/log_test.txt"; }
    // Reads the whole log as UTF-8 and splits on CRLF, dropping the empty piece the final CRLF
    // leaves; a missing file gives an empty list, same as a file with no lines.
    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        QStringList lines = text.split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Creates an empty file, or empties an existing one; an open failure is ignored here and shows
    // up later as a missing file.
    static void touch(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }

private slots:
    void init();
    void cleanup();

    void lineFormat_data();
    void lineFormat();
    void onlyDebugWritten_data();
    void onlyDebugWritten();
    void nothingWrittenBeforeTheLogIsNamed();
    void unwritableLogLosesOnlyThatLine();
    void linesFromThreadsDoNotInterleave();

    void cleanUp_data();
    void cleanUp();
    void setUpNamesTodaysFile();
};

void TestLogging::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_state.setLogFilePath(logPath());
    CommonFun::setAppState(&m_state);
    qInstallMessageHandler(Startup::logMessageHandler);
}

void TestLogging::cleanup()
{
    qInstallMessageHandler(nullptr);
    CommonFun::setAppState(nullptr);
}

void TestLogging::lineFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // Expected form: month-day, time with milliseconds, then the source file and line in brackets,
    // the message and CRLF.
    QTest::newRow("with source") << QByteArray("DataManagerModule.cpp") << 120 << "start extract"
                                 << "12-24 09:05:03.007 [DataManagerModule.cpp 120] start extract\r\n";
    // With no source file the bracket keeps its space before the line number: "[ 0]".
    QTest::newRow("without source") << QByteArray() << 0 << "user login out"
                                    << "12-24 09:05:03.007 [ 0] user login out\r\n";
    // The message is written as given, so percent signs and %1-style markers are not substituted.
    QTest::newRow("percent signs kept") << QByteArray("a.cpp") << 1 << "100% %1 %2"
                                        << "12-24 09:05:03.007 [a.cpp 1] 100% %1 %2\r\n";
    // The build machine's folders stay out of the log.
    QTest::newRow("under the project's root") << QByteArray(DOVRANE_SOURCE_DIR "/Shell/mainWindow.cpp") << 7 << "x"
                                              << "12-24 09:05:03.007 [Shell/mainWindow.cpp 7] x\r\n";
    QTest::newRow("relative to the build folder") << QByteArray("../../../tests/Startup/x.cpp") << 4 << "z"
                                                  << "12-24 09:05:03.007 [tests/Startup/x.cpp 4] z\r\n";
    QTest::newRow("elsewhere kept whole") << QByteArray("/usr/include/qt5/QtCore/qstring.h") << 3 << "y"
                                          << "12-24 09:05:03.007 [/usr/include/qt5/QtCore/qstring.h 3] y\r\n";
}

void TestLogging::lineFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // A fixed time keeps the expected text stable; 7 ms prints as "007".
    const QDateTime time(QDate(2026, 12, 24), QTime(9, 5, 3, 7));
    // A null byte array becomes a null file pointer, the case of a message with no source context.
    QCOMPARE(Startup::formatLogLine(time, file.isNull() ? nullptr : file.constData(), line, message), expected);
}

void TestLogging::onlyDebugWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("written");
    QTest::newRow("debug") << int(QtDebugMsg) << true;
    QTest::newRow("info") << int(QtInfoMsg) << false;
    QTest::newRow("warning") << int(QtWarningMsg) << false;
    QTest::newRow("critical") << int(QtCriticalMsg) << false;
    QTest::newRow("fatal (standard error only)") << int(QtFatalMsg) << false;
}

void TestLogging::onlyDebugWritten()
{
    QFETCH(int, type);
    QFETCH(bool, written);
    // The handler is called directly with a hand-made context so the file and line in the output
    // are known.
    const QMessageLogContext context("Page.cpp", 42, "void Page::f()", "default");
    Startup::logMessageHandler(QtMsgType(type), context, "a message");
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), written ? 1 : 0);
    if (written) {
        QRegularExpression form("^\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\[Page\\.cpp 42\\] a message$");
        QVERIFY2(form.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        QVERIFY(lines.first().startsWith(QDateTime::currentDateTime().toString("MM-dd")));
    }

    // Through the usual macros too.
    qWarning("a warning");
    qCritical("a critical");
    qDebug("a debug line");
    const QStringList after = logLines();
    QCOMPARE(after.size(), lines.size() + 1);
    QVERIFY(after.last().endsWith("] a debug line"));
}

void TestLogging::nothingWrittenBeforeTheLogIsNamed()
{
    // A state whose log path was never set, and then no state at all, must write nothing and
    // create no file.
    AppState unnamed;
    CommonFun::setAppState(&unnamed);
    qDebug("before the log is named");
    CommonFun::setAppState(nullptr);
    qDebug("before the state exists");
    QVERIFY(!QFile::exists(logPath()));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestLogging::unwritableLogLosesOnlyThatLine()
{
    // The handler does not create folders, so this line is dropped, but the next line to a good
    // path is still written.
    m_state.setLogFilePath(m_dir->path() + "/missing-folder/log.txt");
    qDebug("lost");
    m_state.setLogFilePath(logPath());
    qDebug("kept");
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().endsWith("] kept"));
}

void TestLogging::linesFromThreadsDoNotInterleave()
{
    // 8 threads of 200 long lines each; 300-character payloads make any mixing of two writes break
    // the line pattern below.
    const int threads = 8;
    const int perThread = 200;
    const QString payload(300, QLatin1Char('x'));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, payload]() {
            for (int i = 0; i < perThread; ++i)
                qDebug("thread %d line %d %s end", t, i, qPrintable(payload));
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    const QStringList lines = logLines();
    QCOMPARE(lines.size(), threads * perThread);
    QRegularExpression form("^\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\[\\S* \\d+\\] thread (\\d) line (\\d+) x{300} end$");
    QSet<QString> seen;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line.left(120)));
        // Thread and line number form a unique key, so 1600 distinct keys show no line was lost or
        // written twice.
        seen.insert(match.captured(1) + "/" + match.captured(2));
    }
    QCOMPARE(seen.size(), threads * perThread);
}

void TestLogging::cleanUp_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("removed");
    // The rows expect at most seven files named log_*.txt to remain, the earliest-named going
    // first: nine lose two, eight lose one, seven lose none.
    const QStringList nine = {"log_20261201.txt", "log_20261202.txt", "log_20261203.txt", "log_20261204.txt",
                              "log_20261205.txt", "log_20261206.txt", "log_20261207.txt", "log_20261208.txt",
                              "log_20261209.txt"};
    QTest::newRow("nine: two oldest go") << nine << QStringList{"log_20261201.txt", "log_20261202.txt"};
    QTest::newRow("seven: none goes") << QStringList(nine.mid(2)) << QStringList();
    QTest::newRow("eight: one goes") << QStringList(nine.mid(1)) << QStringList{"log_20261202.txt"};
    // The prefix must be lowercase "log_" and the suffix ".txt", while a capital ".TXT" suffix is
    // still counted and can be removed.
    QTest::newRow("other names neither counted nor removed")
        << (QStringList(nine.mid(1)) + QStringList{"Log_20260101.txt", "notes.txt", "alog_1.txt", "log_20260101.log"})
        << QStringList{"log_20261202.txt"};
    QTest::newRow("capital suffix counted")
        << (QStringList(nine.mid(2)) + QStringList{"log_20261130.TXT"}) << QStringList{"log_20261130.TXT"};
    QTest::newRow("empty folder") << QStringList() << QStringList();
}

void TestLogging::cleanUp()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, removed);
    const QString folder = m_dir->path() + "/Log/";
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : files)
        touch(folder + name);
    // A folder named like a log file is not a file.
    QVERIFY(QDir(folder).mkdir("log_00000000.txt"));

    Startup::cleanUpLogFolder(folder);

    for (const QString &name : files)
        QCOMPARE(QFile::exists(folder + name), !removed.contains(name));
    QVERIFY(QDir(folder + "log_00000000.txt").exists());
}

void TestLogging::setUpNamesTodaysFile()
{
    QTemporaryDir documents;
    // The environment variable moves the documents folder into a temporary one so the test neither
    // needs nor touches the user's real folder.
    qputenv("DOVRANE_DOCUMENTS_DIR", QFile::encodeName(documents.path()));
    AppState state;
    const QString path = Startup::setUpLogFile(&state);
    qunsetenv("DOVRANE_DOCUMENTS_DIR");
    // Today's file is log_ plus the date as year, month and day digits, inside Log under the
    // documents folder.
    const QString expected = documents.path() + "/Velmora/Log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    QCOMPARE(path, expected);
    QCOMPARE(state.getLogFilePath(), expected);
    // The folder exists (with its parents) but today's file is only made by the first line.
    QVERIFY(QDir(documents.path() + "/Velmora/Log").exists());
    // Setting up creates the folder chain but not the file; the first written line creates it.
    QVERIFY(!QFile::exists(expected));
}

// Runs under a core application without a GUI.
QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
