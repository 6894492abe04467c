// The about page: its version line and the link to the service's terms page in the user's language.

#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "NetWork/ServerConfig.h"
#include "Shell/AboutWidget.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

// Registered as the http and https handler, so opening a link appends its URL to opened instead of
// starting a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TstAboutWidget : public QObject
{
    Q_OBJECT

private:
    AppState state;
    UrlRecorder recorder;

    // Finds a label by object name; a wrong name returns null, and the test crashes at the first
    // use.
    static QLabel *label(AboutWidget &w, const char *name)
    {
        return w.findChild<QLabel *>(QString::fromLatin1(name));
    }

private slots:
    // Runs from the build's binary folder, gives the widget this test's AppState, and fixes the
    // service base URL so the terms link can be compared exactly.
    void initTestCase()
    {
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        CommonFun::setAppState(&state);
        ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:18099"));
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }

    void init()
    {
        recorder.opened.clear();
    }

    // Undoes the handlers and the app state so nothing outlives the test object.
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        CommonFun::setAppState(nullptr);
    }

    // The version line is the translated "version" followed directly by the number; the link text
    // is underlined, and the page deletes itself on close and blocks the whole application.
    void texts()
    {
        AboutWidget w;
        QCOMPARE(label(w, "lblVersion")->text(), QObject::tr("version") + QStringLiteral("2.01.8"));
        QCOMPARE(label(w, "lblCheckLicenses")->text(), QStringLiteral("<u>%1</u>").arg(QObject::tr("viewUserAgreement")));
        QCOMPARE(label(w, "lblMainHead")->text(), QObject::tr("Orindel"));
        QVERIFY(!label(w, "lblLogo")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
    }

    void termsPageInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("simplified Chinese") << "zh";
        QTest::newRow("traditional Chinese") << "tw";
        QTest::newRow("English") << "en";
    }

    void termsPageInTheUsersLanguage()
    {
        QFETCH(QString, code);
        state.setLanguageCode(code);
        AboutWidget w;
        w.show();
        QTest::mousePress(label(w, "lblCheckLicenses"), Qt::LeftButton);
        QCOMPARE(recorder.opened.size(), 1);
        QCOMPARE(recorder.opened.first().toString(), QStringLiteral("http://127.0.0.1:18099/tos/?lan=") + code);
        // The press opens it; the release adds nothing.
        QTest::mouseRelease(label(w, "lblCheckLicenses"), Qt::LeftButton);
        QCOMPARE(recorder.opened.size(), 1);
    }

    // Only a left press on the link label opens a page; a right press on it, or a left press on
    // another label, opens nothing.
    void otherClicksOpenNothing_data()
    {
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<int>("button");
        QTest::newRow("right press on the link") << "lblCheckLicenses" << int(Qt::RightButton);
        QTest::newRow("left press on the version") << "lblVersion" << int(Qt::LeftButton);
        QTest::newRow("left press on the maker") << "lblCompanyName" << int(Qt::LeftButton);
    }

    void otherClicksOpenNothing()
    {
        QFETCH(QString, labelName);
        QFETCH(int, button);
        AboutWidget w;
        w.show();
        QTest::mousePress(label(w, labelName.toLatin1().constData()), Qt::MouseButton(button));
        QVERIFY(recorder.opened.isEmpty());
    }

    // The close button must destroy the page; the QPointer turns null once it is gone.
    void closeDeletesThePage()
    {
        QPointer<AboutWidget> w = new AboutWidget;
        w->show();
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TstAboutWidget)
#include "tst_aboutwidget.moc"
