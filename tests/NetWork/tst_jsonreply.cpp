/*
 * Checks JsonReply and JsonValue, the readers used on reply bodies, plus RequestSupport's lenient
 * integer reader. A JsonReply parses the body once and checks the status member as its mode
 * requires. It then hands out typed members through integer, text, number, boolean, object and
 * array. The first type mismatch makes the reply invalid and keeps that error message, and every
 * later read returns its default. JsonValue navigation on its own never fails: a missing key, a
 * wrong index or a wrong type yields a value whose conversions return the caller's fallback.
 */
#include "NetWork/JsonReply.h"
#include "NetWork/RequestSupport.h"

#include <QtTest>

// Replies are read with type checks: a body of an unexpected shape is a failure, never a crash.
class TestJsonReply : public QObject
{
    Q_OBJECT

private slots:
    // status must be a number with an integral value that fits. 200.0 passes, but 200.5 and 1e30
    // do not. errorPart is matched as a substring of the error text, so the reason must be named.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("statusOptional");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("ok") << QByteArray(R"({"status":200,"msg":"ok"})") << false << true << 200 << "";
        // Validity concerns only the shape of the body; a status of 500 is a valid reply, and
        // judging it is left to the caller.
        QTest::newRow("server refusal is still a reply") << QByteArray(R"({"status":500})") << false << true << 500 << "";
        QTest::newRow("integral real status") << QByteArray(R"({"status":200.0})") << false << true << 200 << "";
        QTest::newRow("empty object") << QByteArray("{}") << false << false << 0 << "no status";
        QTest::newRow("null status") << QByteArray(R"({"status":null})") << false << false << 0 << "no status";
        QTest::newRow("text status") << QByteArray(R"({"status":"200"})") << false << false << 0 << "not a number";
        QTest::newRow("boolean status") << QByteArray(R"({"status":true})") << false << false << 0 << "not a number";
        QTest::newRow("object status") << QByteArray(R"({"status":{"code":1}})") << false << false << 0 << "not a number";
        QTest::newRow("fractional status") << QByteArray(R"({"status":200.5})") << false << false << 0 << "not a number";
        QTest::newRow("huge status") << QByteArray(R"({"status":1e30})") << false << false << 0 << "not a number";
        QTest::newRow("array at top") << QByteArray(R"([{"status":200}])") << false << false << 0 << "not a JSON object";
        QTest::newRow("number at top") << QByteArray("200") << false << false << 0 << "not a JSON object";
        QTest::newRow("not JSON") << QByteArray("<html>error</html>") << false << false << 0 << "not valid JSON";
        // An empty body counts as invalid JSON, not as an empty object.
        QTest::newRow("empty body") << QByteArray() << false << false << 0 << "not valid JSON";
        // Text after a complete object makes the whole body invalid, not just ignored.
        QTest::newRow("trailing garbage") << QByteArray(R"({"status":200} x)") << false << false << 0 << "not valid JSON";
        QTest::newRow("cut short") << QByteArray(R"({"status":200,"data":{)") << false << false << 0 << "not valid JSON";
        // StatusOptional lets a body with no status pass, as token answers need. A status that is
        // present must still be a number.
        QTest::newRow("status optional, absent") << QByteArray(R"({"access_token":"a"})") << true << true << 0 << "";
        QTest::newRow("status optional, wrong type") << QByteArray(R"({"status":"x"})") << true << false << 0 << "not a number";
    }

    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, statusOptional);
        QFETCH(bool, valid);
        QFETCH(int, status);
        QFETCH(QString, errorPart);

        const JsonReply reply(body, statusOptional ? JsonReply::StatusOptional : JsonReply::StatusRequired);
        QCOMPARE(reply.isValid(), valid);
        // In every invalid row the expected status is 0, so an invalid reply reports 0 and never
        // the number it may have read.
        QCOMPARE(reply.status(), status);
        if (!valid)
            QVERIFY2(reply.error().contains(errorPart), qPrintable(reply.error()));
    }

    // Each row walks data, pages, list and, for each item, the name, height and sex. text turns a
    // number into its decimal text and boolean reads 0 as false. A number written as text, a
    // fractional pages value or a name that is an object makes the reply invalid, and the member's
    // quoted name appears in the error.
    void typedMembers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("sex");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("all fitting")
            << QByteArray(R"({"status":200,"data":{"pages":3,"list":[{"patientName":"张三","height":170.5,"patientSex":true}]}})")
            << true << "张三" << 3 << 170.5 << true << 1 << "";
        QTest::newRow("numbers read as text")
            << QByteArray(R"({"status":200,"data":{"pages":1,"list":[{"patientName":12,"height":60,"patientSex":0}]}})")
            << true << "12" << 1 << 60.0 << false << 1 << "";
        // Null members count as missing: they give defaults and leave the reply valid.
        QTest::newRow("missing and null members give defaults")
            << QByteArray(R"({"status":200,"data":{"pages":null,"list":[{"patientName":null}]}})")
            << true << "" << 0 << 0.0 << false << 1 << "";
        // A missing data member is allowed, so a refused answer with no data stays valid and
        // simply has no list.
        QTest::newRow("no data at all") << QByteArray(R"({"status":500,"msg":"error"})")
                                        << true << "" << 0 << 0.0 << false << 0 << "";
        QTest::newRow("data is text") << QByteArray(R"({"status":500,"data":"oops"})")
                                      << false << "" << 0 << 0.0 << false << 0 << "\"data\"";
        // The list read fails here, so array returns an empty value and the expected list size is
        // 0, although pages was read before the failure.
        QTest::newRow("list is object") << QByteArray(R"({"status":200,"data":{"pages":1,"list":{"a":1}}})")
                                        << false << "" << 1 << 0.0 << false << 0 << "\"list\"";
        QTest::newRow("pages is text") << QByteArray(R"({"status":200,"data":{"pages":"3","list":[]}})")
                                       << false << "" << 0 << 0.0 << false << 0 << "\"pages\"";
        QTest::newRow("pages is fractional") << QByteArray(R"({"status":200,"data":{"pages":2.5,"list":[]}})")
                                             << false << "" << 0 << 0.0 << false << 0 << "\"pages\"";
        // Here the failure comes inside an item, after list was read, so the expected list size
        // stays 1.
        QTest::newRow("name is object")
            << QByteArray(R"({"status":200,"data":{"pages":1,"list":[{"patientName":{"x":1}}]}})")
            << false << "" << 1 << 0.0 << false << 1 << "\"patientName\"";
        QTest::newRow("sex is text")
            << QByteArray(R"({"status":200,"data":{"pages":1,"list":[{"patientSex":"true"}]}})")
            << false << "" << 1 << 0.0 << false << 1 << "\"patientSex\"";
        QTest::newRow("height is text")
            << QByteArray(R"({"status":200,"data":{"pages":1,"list":[{"height":"tall"}]}})")
            << false << "" << 1 << 0.0 << false << 1 << "\"height\"";
        // A list element that is text, not an object, also makes the reply invalid. errorPart is
        // empty here, so any error message passes.
        QTest::newRow("element is text")
            << QByteArray(R"({"status":200,"data":{"pages":1,"list":["p1"]}})")
            << false << "" << 1 << 0.0 << false << 1 << "";
    }

    void typedMembers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(double, height);
        QFETCH(bool, sex);
        QFETCH(int, listSize);
        QFETCH(QString, errorPart);

        JsonReply reply(body);
        // The reads run in the order a caller would use. After the first failure each later read
        // returns its default instead of adding an error.
        const JsonValue data = reply.object(reply.root(), "data");
        const int readPages = reply.integer(data, "pages");
        const JsonValue list = reply.array(data, "list");
        QString readName;
        double readHeight = 0;
        bool readSex = false;
        // Only the last item's values survive the loop, which is enough because each row's list
        // holds at most one item.
        for (int i = 0; i < list.size(); ++i) {
            const JsonValue item = list.at(i);
            readName = reply.text(item, "patientName");
            readHeight = reply.number(item, "height");
            readSex = reply.boolean(item, "patientSex");
        }

        QCOMPARE(reply.isValid(), valid);
        // This runs for valid rows too, where errorPart is empty, and every string contains the
        // empty string.
        QVERIFY2(reply.error().contains(errorPart), qPrintable(reply.error()));
        if (valid) {
            QCOMPARE(readName, name);
            QCOMPARE(readPages, pages);
            QCOMPARE(readHeight, height);
            QCOMPARE(readSex, sex);
        }
        // Checked whatever the validity, to tell a failing list read (size 0) apart from a failing
        // item read (the list stays intact).
        QCOMPARE(list.size(), listSize);
    }

    void firstErrorIsKept()
    {
        JsonReply reply(QByteArray(R"({"status":200,"a":"x","b":[1]})"));
        // "a" holds text, so integer fails and returns the caller's default of 7. "b" then fails
        // as an array, and its default of 8 comes back too.
        QCOMPARE(reply.integer(reply.root(), "a", 7), 7);
        QCOMPARE(reply.integer(reply.root(), "b", 8), 8);
        // The error still names "a": a second failure does not overwrite the first one.
        QVERIFY(reply.error().contains("\"a\""));
        // Once invalid, every reader gives its default.
        QCOMPARE(reply.text(reply.root(), "a"), QString());
    }

    void valueNavigationNeverThrows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text") << QByteArray(R"("just text")");
        QTest::newRow("array") << QByteArray("[1,2,3]");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("object") << QByteArray(R"({"data":"x","list":[1],"n":1.5})");
        QTest::newRow("not JSON") << QByteArray("{{");
    }

    // The same chain runs on every kind of root. In the object row, data is text, list is an array
    // and n is 1.5, so each step meets the wrong type.
    void valueNavigationNeverThrows()
    {
        QFETCH(QByteArray, body);
        const JsonValue root = JsonValue::parse(body);
        // Indexing a text or an array by key, an object by index, converting anything to anything:
        // the conversions give their fallbacks.
        QCOMPARE(root["data"]["list"].at(3)["x"].toString(QStringLiteral("fallback")), QStringLiteral("fallback"));
        // Indexing past the end, or indexing something that is not an array, yields a value whose
        // toInt gives the fallback.
        QCOMPARE(root.at(10).toInt(-1), -1);
        QCOMPARE(root["list"].toInt(-2), -2);
        QCOMPARE(root["data"].toInt(-3), -3);
        // In the object row n is 1.5, and toInt falls back on a fraction instead of truncating it,
        // so -4 comes back.
        QCOMPARE(root["n"].toInt(-4), -4);
        // In the object row data is "x": text is not converted to a boolean, so the fallback true
        // comes back.
        QCOMPARE(root["data"].toBool(true), true);
        QVERIFY(!root["missing"].exists());
        // A missing member has size 0, so a loop over it runs no times.
        QCOMPARE(root["missing"].size(), 0);
    }

    void largeAndUnicodeValues()
    {
        // t is beyond int but within qint64, and u is beyond qint64.
        const JsonValue root = JsonValue::parse(R"({"t":1700000000123,"s":"中文 \u00e9","u":18446744073709551615})");
        QCOMPARE(root["t"].toInt64(), Q_INT64_C(1700000000123));
        // toInt falls back instead of truncating a value that does not fit.
        QCOMPARE(root["t"].toInt(-1), -1);  // does not fit an int
        QCOMPARE(root["s"].toString(), QStringLiteral("中文 é"));
        // A number beyond qint64 keeps all its digits through toString, but toInt64 returns the
        // fallback.
        QCOMPARE(root["u"].toString(), QStringLiteral("18446744073709551615"));
        QCOMPARE(root["u"].toInt64(-1), Q_INT64_C(-1));
    }

    // The lenient reading of list fields: numbers and numeric text; anything unusable is 0.
    void lenientInteger_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << R"({"v":42})" << 42;
        // The fraction of 7.9 is dropped, giving 7, where the strict reader would have failed.
        QTest::newRow("fraction cut off") << R"({"v":7.9})" << 7;
        // Blanks around numeric text are accepted.
        QTest::newRow("numeric text") << R"({"v":" 12 "})" << 12;
        // A value outside int gives 0, not a clamped value. The "largest int" row shows the
        // boundary itself still reads.
        QTest::newRow("beyond int") << R"({"v":3000000000})" << 0;
        QTest::newRow("far beyond int") << R"({"v":-1e300})" << 0;
        QTest::newRow("largest int") << R"({"v":2147483647})" << 2147483647;
        QTest::newRow("text") << R"({"v":"many"})" << 0;
        QTest::newRow("missing") << R"({})" << 0;
    }

    void lenientInteger()
    {
        QFETCH(QString, json);
        QFETCH(int, expected);
        // The key is read from the parsed root; the QString row is turned into UTF-8 bytes before
        // parsing.
        QCOMPARE(RequestSupport::integer(JsonValue::parse(json.toUtf8()), "v"), expected);
    }
};

QTEST_GUILESS_MAIN(TestJsonReply)
#include "tst_jsonreply.moc"
