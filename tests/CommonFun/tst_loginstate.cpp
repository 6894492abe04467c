#include "CommonFun/CommonFun.h"

#include <QtTest>

#include <atomic>
#include <thread>

class TestLoginState : public QObject
{
    Q_OBJECT
private slots:
    void refreshTokenEncoding_data();
    void refreshTokenEncoding();
    void refreshTokenRoundTrip_data();
    void refreshTokenRoundTrip();
    void loginStateAccessors();
    void appStateDefaults();
    void appStateSetters();
    void extractEnabledStopsAnotherThread();
    void languageCode_data();
    void languageCode();
    void appStatePublished();
};

void TestLoginState::refreshTokenEncoding_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("stored");
    QTest::newRow("three letters") << "abc" << "ywjJ";
    QTest::newRow("empty") << "" << "";
    // Base64 "QUJD": every letter has its case swapped.
    QTest::newRow("upper case") << "ABC" << "qujd";
    // Padding, digits and "+" stay as they are: "?\?>" is "Pz8+".
    QTest::newRow("plus sign") << "?\?>" << "pZ8+";
    QTest::newRow("padding") << "a" << "yq==";
}

void TestLoginState::refreshTokenEncoding()
{
    QFETCH(QString, plain);
    QFETCH(QString, stored);
    QCOMPARE(CurrentUser::encodeRefreshToken(plain), stored);
    QCOMPARE(CurrentUser::decodeRefreshToken(stored), plain);
}

void TestLoginState::refreshTokenRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("uuid") << "5f0c1e7a-2b44-4c1e-9d3b-0a9e5d1c7f21";
    QTest::newRow("jwt-like") << "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.AbC_dEf-123";
    QTest::newRow("slashes") << "?\?\?~~~///";
    QTest::newRow("non-ascii") << QString::fromUtf8("令牌-ä");
}

void TestLoginState::refreshTokenRoundTrip()
{
    QFETCH(QString, plain);
    const QString stored = CurrentUser::encodeRefreshToken(plain);
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != plain);
    QCOMPARE(CurrentUser::decodeRefreshToken(stored), plain);
}

void TestLoginState::loginStateAccessors()
{
    // Before any sign-in everything is empty and both flags are off.
    QVERIFY(CurrentUser::getAccount().isEmpty());
    QVERIFY(CurrentUser::getToken().isEmpty());
    QVERIFY(CurrentUser::getFreshToken().isEmpty());
    QVERIFY(CurrentUser::getLoginTime().isEmpty());
    QVERIFY(!CurrentUser::isAutoLogin());
    QVERIFY(!CurrentUser::isRememberPW());

    CurrentUser user = CommonFun::getCurrentUser();
    user.setAccount("clinic01");
    user.setToken("access");
    user.setFreshToken(CurrentUser::encodeRefreshToken("refresh"));
    user.setLoginTime("2026-12-12 09:30:00");
    user.setAutoLogin(true);
    user.setRememberPW(true);

    // Static state: a second handle sees the same values.
    CurrentUser other;
    QCOMPARE(other.getAccount(), QString("clinic01"));
    QCOMPARE(other.getToken(), QString("access"));
    QCOMPARE(CurrentUser::decodeRefreshToken(other.getFreshToken()), QString("refresh"));
    QCOMPARE(other.getLoginTime(), QString("2026-12-12 09:30:00"));
    QVERIFY(other.isAutoLogin());
    QVERIFY(other.isRememberPW());
}

void TestLoginState::appStateDefaults()
{
    AppState state;
    QVERIFY(state.getTranslators().isEmpty());
    QVERIFY(state.getDatabase() == nullptr);
    QVERIFY(!state.isUploading());
    QVERIFY(!state.isDownloading());
    QVERIFY(!state.isExtracting());
    QVERIFY(state.isExtractEnabled());
    QCOMPARE(state.getLanguageCode(), QString("zh"));
    QVERIFY(state.getLogFilePath().isEmpty());
}

void TestLoginState::appStateSetters()
{
    AppState state;
    state.setUploading(true);
    state.setDownloading(true);
    state.setExtracting(true);
    state.setExtractEnabled(false);
    state.setLanguageCode("en");
    state.setLogFilePath("/tmp/log_20261212.txt");
    QVERIFY(state.isUploading() && state.isDownloading() && state.isExtracting());
    QVERIFY(!state.isExtractEnabled());
    QCOMPARE(state.getLanguageCode(), QString("en"));
    QCOMPARE(state.getLogFilePath(), QString("/tmp/log_20261212.txt"));
    state.setDownloading(false);
    QVERIFY(!state.isDownloading());
    QVERIFY(state.isUploading());
}

void TestLoginState::extractEnabledStopsAnotherThread()
{
    AppState state;
    std::atomic<long> passes{0};
    std::thread reader([&]() {
        while (state.isExtractEnabled())
            ++passes;
    });
    QTRY_VERIFY(passes.load() > 0);
    state.setExtractEnabled(false);
    reader.join();
    QVERIFY(!state.isExtractEnabled());
}

void TestLoginState::languageCode_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::newRow("simplified") << "zh_CN" << "zh";
    QTest::newRow("traditional") << "zh_TW" << "tw";
    QTest::newRow("english") << "uk" << "en";
    QTest::newRow("other") << "fr_FR" << "zh";
    QTest::newRow("case matters") << "ZH_TW" << "zh";
    QTest::newRow("empty") << "" << "zh";
}

void TestLoginState::languageCode()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QCOMPARE(CommonFun::languageCodeOf(language), code);
}

void TestLoginState::appStatePublished()
{
    QVERIFY(CommonFun::getAppState() == nullptr);
    AppState state;
    CommonFun::setAppState(&state);
    QVERIFY(CommonFun::getAppState() == &state);
    CommonFun::setAppState(nullptr);
}

QTEST_GUILESS_MAIN(TestLoginState)
#include "tst_loginstate.moc"
