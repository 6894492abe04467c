// The demo set-up's stored recordings: every one the page lists has the files that its row offers
// to open, upload or analyse again.
#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DemoData.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestDemoRecordings : public QObject
{
    Q_OBJECT

private slots:
    void everyRecordingHasItsFiles()
    {
        // DOVRANE_BIN_DIR is a string macro fixed at build time and pasted in front of the program
        // name. If nothing executable is there, the test is skipped rather than failed.
        const QString program = QStringLiteral(DOVRANE_BIN_DIR "/demo-recordings");
        if (!QFileInfo(program).isExecutable())
            QSKIP("The demo seeding program has not been built (target demo-recordings).");
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        const QString account = QString::fromLatin1(standin::demo::kOrdinaryAccount);
        QProcess seed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The seeding program runs in its own process with DOVRANE_DOCUMENTS_DIR pointing at the
        // temporary directory, so everything it writes lands there and is removed with
        // `documents`.
        env.insert(QStringLiteral("DOVRANE_DOCUMENTS_DIR"), documents.path());
        seed.setProcessEnvironment(env);
        seed.start(program, {account});
        // The seeding program gets at most 60 seconds. A timeout or a non-zero exit fails the test
        // before the database is read.
        QVERIFY(seed.waitForFinished(60000));
        QCOMPARE(seed.exitCode(), 0);

        // This process gets the same variable before anything opens the database, so UsersInfoDB
        // reads what the seeder wrote. The order is environment, app state, account, then
        // initDataBase.
        qputenv("DOVRANE_DOCUMENTS_DIR", QFile::encodeName(documents.path()));
        AppState state;
        CommonFun::setAppState(&state);
        CurrentUser::setAccount(account);
        QVERIFY(UsersInfoDB::initDataBase());
        const QList<EcgData> rows = UsersInfoDB::getExtractDataList(0, 100);
        QVERIFY(!rows.isEmpty());
        for (const EcgData &r : rows) {
            const QFileInfo bin(r.getBinFilePath());
            // The .bp path is the recording's directory plus its file name up to the first dot,
            // plus ".bp". For example, "d/rec.x.bin" gives "d/rec.bp".
            const QString bp = bin.absolutePath() + QLatin1Char('/') + bin.fileName().section(QLatin1Char('.'), 0, 0)
                               + QStringLiteral(".bp");
            // The recording file must exist and be larger than 64 bytes. The failure message names
            // the row's collection start time and the path checked.
            QVERIFY2(bin.isFile() && bin.size() > 64, qPrintable(r.getCollectSTime() + QStringLiteral(" ") + bin.filePath()));
            QVERIFY2(QFileInfo(bp).isFile(), qPrintable(bp));
            // A patient is one the stand-in service knows, named and identified: an upload
            // without the identifier is always refused.
            if (r.getPatientName().isEmpty() && r.getPatientId().isEmpty())
                continue;
            // `known` becomes true only if some seeded patient matches both the id and the name
            // exactly. A row with just one of the two filled in fails.
            bool known = false;
            for (const standin::demo::SeededPatient &p : standin::demo::kOrdinaryPatients)
                known = known || (r.getPatientId() == QLatin1String(p.id) && r.getPatientName() == QString::fromUtf8(p.name));
            QVERIFY2(known, qPrintable(r.getPatientName() + QStringLiteral(" / ") + r.getPatientId()));
        }
        // Teardown undoes the process-wide settings made above, in reverse order, so later tests
        // start without them.
        UsersInfoDB::closeDataBase();
        CommonFun::setAppState(nullptr);
        qunsetenv("DOVRANE_DOCUMENTS_DIR");
    }
};

QTEST_GUILESS_MAIN(TestDemoRecordings)
#include "tst_demorecordings.moc"
