// Every top-level window of the shell names the program or its page in the window system (task
// bar, window list), never an internal form name.

#include "Platform/Platform.h"
#include "Shell/AboutWidget.h"
#include "Shell/AccountInfoWidget.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/InfoWidget.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SettingWidget.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using Factory = std::function<QWidget *()>;
// QTest::addColumn and QFETCH need Factory registered as a metatype; each row carries a factory
// instead of a widget, so no window is built before its own row runs.
Q_DECLARE_METATYPE(Factory)

class TestWindowTitles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_documents;
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_documents.isValid() && m_config.isValid());
        // Widgets that read or write settings are pointed at the temporary directory, so the run
        // neither sees nor changes the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Platform::setDocumentsLocation(m_documents.path());
        // Relative paths the widgets open resolve against the build's binary directory from here
        // on.
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
    }

    void titles_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("title");
        QTest::newRow("account pop-up") << Factory([]() -> QWidget * { return new InfoWidget; })
                                        << QObject::tr("Orindel");
        QTest::newRow("quota page") << Factory([]() -> QWidget * { return new AccountInfoWidget; })
                                    << QObject::tr("accountInfo");
        QTest::newRow("settings page") << Factory([]() -> QWidget * { return new SettingWidget; })
                                       << QObject::tr("setting");
        QTest::newRow("about page") << Factory([]() -> QWidget * { return new AboutWidget; }) << QObject::tr("about");
        QTest::newRow("message box") << Factory([]() -> QWidget * { return new MyMessageBox; })
                                     << QObject::tr("Orindel");
        QTest::newRow("close warning") << Factory([]() -> QWidget * { return new CloseWarnWidget; })
                                       << QObject::tr("notice");
    }

    void titles()
    {
        QFETCH(Factory, make);
        QFETCH(QString, title);
        // The window is never shown: its title is read right after construction, and unique_ptr
        // deletes it at the end of the row even when QCOMPARE returns early on a mismatch.
        std::unique_ptr<QWidget> window(make());
        QCOMPARE(window->windowTitle(), title);
    }
};

QTEST_MAIN(TestWindowTitles)
#include "tst_windowtitles.moc"
