/*
 * Checks the program's translation catalogues against the texts its code marks for translation.
 * initTestCase runs lupdate over the client's source folders and main.cpp into a temporary .ts
 * file, then parses it with loadTs into m_used. Each test then reads the .ts files of the three
 * languages with the same parser. everyTextTranslated matches m_used against each catalogue by
 * context, source and comment. The others check placeholder markers, texts that must stay as
 * written, script, unit spelling and the compiled .qm files in the build directory.
 */
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// One message of a .ts file.
struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translationType; // "", "unfinished", "vanished" or "obsolete"
    QStringList translations; // one, or one per plural form
    QString location;         // file:line of its first use, when the file records it

    // The U+001F separator keeps fields from running together: context "a" with source "bc" gives
    // a different key from context "ab" with source "c". Entries equal in all three fields share
    // one key.
    QString key() const { return context + QChar(0x1f) + source + QChar(0x1f) + comment; }
    bool finished() const
    {
        // Any type attribute, whether unfinished, vanished or obsolete, counts as not finished,
        // and so does a message with no translation element at all.
        if (!translationType.isEmpty() || translations.isEmpty())
            return false;
        // Every plural form must be filled: {"x", ""} is not finished.
        for (const QString &t : translations)
            if (t.isEmpty())
                return false;
        return true;
    }
};

// Streams the file and returns whatever messages were read, even after a parse error. error is
// written only on failure, so callers pass an empty string and test it afterwards.
static QList<Message> loadTs(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    // Tells a context's <name> apart from elements inside a message, and makes elements outside
    // any message be skipped.
    bool inMessage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The finished message is appended here; current is reset only when the next <message>
        // starts.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages << current;
            inMessage = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name") && !inMessage) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = Message();
            current.context = context;
            inMessage = true;
        } else if (!inMessage) {
            continue;
        } else if (name == QLatin1String("location") && current.location.isEmpty()) {
            current.location = xml.attributes().value("filename").toString() + QLatin1Char(':')
                               + xml.attributes().value("line").toString();
        } else if (name == QLatin1String("source")) {
            // IncludeChildElements keeps readElementText from failing when the text holds nested
            // markup.
            current.source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("comment")) {
            current.comment = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("translation")) {
            // A missing type attribute gives an empty string, which finished() treats as done.
            current.translationType = xml.attributes().value("type").toString();
            // Plain text, or one <numerusform> per plural form.
            QString text;
            QStringList forms;
            // This inner loop consumes everything up to </translation>, so the outer loop never
            // sees <numerusform>. Whitespace between forms also lands in text, but it is dropped
            // when forms is non-empty.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (xml.isCharacters())
                    text += xml.text();
            }
            // <translation>abc</translation> gives {"abc"}. An empty <translation/> gives {""},
            // which finished() rejects.
            current.translations = forms.isEmpty() ? QStringList{text} : forms;
        }
    }
    // The line number reported is where the reader stopped.
    if (xml.hasError())
        *error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return messages;
}

static const QStringList Languages = {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("uk")};

static QString tsPath(const QString &language)
{
    // The .ts files are read from the source tree, whose path is fixed at compile time.
    return QStringLiteral(DOVRANE_SOURCE_DIR "/Resources/Languages/nalo_%1.ts").arg(language);
}

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextTranslated_data();
    void everyTextTranslated();
    void placeholdersKept_data();
    void placeholdersKept();
    void textsThatMustNotChange_data();
    void textsThatMustNotChange();
    void englishIsEnglish();
    void unitsAsWritten_data();
    void unitsAsWritten();
    void cataloguesLoad_data();
    void cataloguesLoad();

private:
    QTemporaryDir m_dir;
    // Filled once by initTestCase, with locations turned into absolute paths there.
    QList<Message> m_used; // every translatable text of the program's code
};

void TestTranslations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The client's source folders and main.cpp; NNGenerator/ and tools/ show no text to the user.
    const QStringList folders = {"CommonFun", "DB", "NetWork", "LoginUI", "Shell", "DataManagerModule",
                                 "ReportManagerModule", "UserManagerModule", "Platform"};
    const QDir root(QStringLiteral(DOVRANE_SOURCE_DIR));
    // Only .cpp and .h files are scanned. -I gives lupdate the source root for resolving includes.
    QStringList args = {"-silent", "-locations", "absolute", "-extensions", "cpp,h", "-I", root.absolutePath()};
    for (const QString &folder : folders) {
        // Folders that do not exist are skipped without a failure.
        if (root.exists(folder))
            args << root.absoluteFilePath(folder);
    }
    args << root.absoluteFilePath("main.cpp") << "-ts" << m_dir.filePath("used.ts");
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE_PATH), args);
    // Gives lupdate 30 seconds. If initTestCase fails here, QtTest runs none of the other tests.
    QVERIFY2(lupdate.waitForFinished(30000), "lupdate did not finish");
    // A non-zero exit or a crash fails with lupdate's standard error as the message.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAllStandardError().constData());
    QString error;
    m_used = loadTs(m_dir.filePath("used.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // lupdate writes locations relative to the .ts file; show them as plain paths.
    for (Message &m : m_used)
        m.location = QDir::cleanPath(QDir(m_dir.path()).absoluteFilePath(m.location));
}

void TestTranslations::everyTextTranslated_data()
{
    QTest::addColumn<QString>("language");
    // One row per language, named after it; two other tests reuse these rows.
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

void TestTranslations::everyTextTranslated()
{
    QFETCH(QString, language);
    QString error;
    const QList<Message> messages = loadTs(tsPath(language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QHash<QString, Message> byKey;
    for (const Message &m : messages)
        byKey.insert(m.key(), m);

    QStringList missing;
    // Only texts the code uses are required. Extra entries in the catalogue are not reported here.
    for (const Message &used : qAsConst(m_used)) {
        const auto it = byKey.constFind(used.key());
        QString why;
        // The checks run in order: absent first, then vanished or obsolete, then unfinished. A
        // vanished entry is reported as "marked vanished", never as unfinished.
        if (it == byKey.constEnd())
            why = QStringLiteral("not in the file");
        else if (it->translationType == QLatin1String("vanished") || it->translationType == QLatin1String("obsolete"))
            why = QStringLiteral("marked %1").arg(it->translationType);
        else if (!it->finished())
            why = QStringLiteral("unfinished");
        if (!why.isEmpty())
            missing << QStringLiteral("  %1 [%2] \"%3\": %4").arg(used.location, used.context, used.source, why);
    }
    // The whole list goes to the log; the failure message itself may be cut short.
    for (const QString &line : qAsConst(missing))
        qWarning().noquote() << "nalo_" + language + ".ts:" << line.trimmed();
    // The multi-argument arg fills %2 with the language and %3 with the joined list, after %1 has
    // taken the count.
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 text(s) lack a finished translation in nalo_%2.ts; run "
                                       "scripts/update-translations and translate them:\n%3")
                            .arg(missing.size()).arg(language, missing.join(QLatin1Char('\n')))));
}

void TestTranslations::placeholdersKept_data()
{
    everyTextTranslated_data();
}

void TestTranslations::placeholdersKept()
{
    QFETCH(QString, language);
    QString error;
    const QList<Message> messages = loadTs(tsPath(language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Texts that the program fills in with arg(): their translations must keep the markers.
    const QHash<QString, QStringList> filledByCode = {{QStringLiteral("closeTipSession"), {QStringLiteral("%1")}},
                                                        {QStringLiteral("captionColon"), {QStringLiteral("%1")}},
                                                        {QStringLiteral("kindsChosen"), {QStringLiteral("%1")}}};
    // Matches one or two digits after %, so "%1 of %2" requires both "%1" and "%2" in each
    // translation.
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2})"));
    QStringList broken;
    for (const Message &m : messages) {
        // Unfinished entries are left to everyTextTranslated.
        if (!m.finished())
            continue;
        // Markers for these sources are required on top of any found in the source itself. A
        // marker listed in both places is checked twice and reported twice.
        QStringList needed = filledByCode.value(m.source);
        auto it = marker.globalMatch(m.source);
        while (it.hasNext())
            needed << it.next().captured(0);
        // Each plural form must hold every marker on its own.
        for (const QString &translation : m.translations) {
            for (const QString &mark : qAsConst(needed)) {
                if (!translation.contains(mark))
                    broken << QStringLiteral("  [%1] \"%2\" -> \"%3\" lacks %4").arg(m.context, m.source, translation, mark);
            }
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestTranslations::textsThatMustNotChange_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    // The recorder is recognised by its translated product string, and the date-time editor's display
    // format is read back with the same layout.
    QTest::newRow("recorder product") << "QObject" << "Marvolt";
    QTest::newRow("date-time format") << "datetimeeditwidget" << "yyyy-MM-dd HH:mm:ss";
}

void TestTranslations::textsThatMustNotChange()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    for (const QString &language : Languages) {
        QString error;
        const QList<Message> messages = loadTs(tsPath(language), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const Message &m : messages) {
            // Only finished-type entries are compared, and only their first form. A language
            // lacking the entry passes.
            if (m.context == context && m.source == source && m.translationType.isEmpty())
                QCOMPARE(m.translations.value(0), source);
        }
    }
}

void TestTranslations::englishIsEnglish()
{
    // "uk" is the English interface: no Chinese may slip into it, except the names of the two
    // Chinese languages in the language list, which stay in their own script.
    const QStringList ownScript = {QStringLiteral("simpleChinese"), QStringLiteral("traditionalChinese")};
    QString error;
    const QList<Message> messages = loadTs(tsPath("uk"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Covers CJK punctuation, unified ideographs and full-width forms, so a full-width colon or
    // bracket is flagged as well as characters.
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    QStringList chinese;
    for (const Message &m : messages) {
        // Unfinished entries are skipped, and the two language names are exempt.
        if (!m.finished() || ownScript.contains(m.source))
            continue;
        // All plural forms are joined and searched together.
        if (cjk.match(m.translations.join(QString())).hasMatch())
            chinese << QStringLiteral("  [%1] \"%2\" -> \"%3\"").arg(m.context, m.source, m.translations.join("|"));
    }
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
}

void TestTranslations::unitsAsWritten_data()
{
    everyTextTranslated_data();
}

void TestTranslations::unitsAsWritten()
{
    QFETCH(QString, language);
    QString error;
    const QList<Message> messages = loadTs(tsPath(language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Units are shown as they are written: kilograms "kg", never "Kg" (the source keys may differ).
    static const QRegularExpression wrongUnit(QStringLiteral("\\bKg\\b|\\dKg|\\(Kg\\)"));
    QStringList wrong;
    for (const Message &m : messages) {
        // Joining with '|' keeps the end of one form from running into the start of the next.
        if (m.finished() && wrongUnit.match(m.translations.join(QLatin1Char('|'))).hasMatch())
            wrong << QStringLiteral("  [%1] \"%2\" -> \"%3\"").arg(m.context, m.source, m.translations.join("|"));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestTranslations::cataloguesLoad_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("sure");        // our translation of "sure"
    QTest::addColumn<bool>("qtTranslates");  // Qt's own texts come translated
    QTest::newRow("zh_CN") << "zh_CN" << QStringLiteral("确定") << true;
    QTest::newRow("zh_TW") << "zh_TW" << QStringLiteral("確定") << true;
    QTest::newRow("uk") << "uk" << QStringLiteral("OK") << false;
}

void TestTranslations::cataloguesLoad()
{
    QFETCH(QString, language);
    QFETCH(QString, sure);
    QFETCH(bool, qtTranslates);
    // The .qm files come from the build directory, so they must have been compiled before this
    // test runs.
    const QString dir = QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/");
    QTranslator ours;
    QVERIFY2(ours.load(dir + "nalo_" + language + ".qm"), qPrintable(dir + "nalo_" + language + ".qm"));
    // translate returns an empty string for an unknown text, so a missing entry fails this
    // comparison rather than passing.
    QCOMPARE(ours.translate("QObject", "sure"), sure);
    QTranslator qt;
    // Qt's catalogue file must exist for every language, including the English one.
    QVERIFY2(qt.load(dir + "qt_" + language + ".qm"), qPrintable(dir + "qt_" + language + ".qm"));
    // The English interface must not get Qt's Ukrainian texts; the Chinese ones get Qt's Chinese.
    const QString cancel = qt.translate("QPlatformTheme", "Cancel");
    // Cancel comes back non-empty only when Qt's catalogue translates it. For uk the file must
    // load, yet hold no such text.
    QCOMPARE(!cancel.isEmpty(), qtTranslates);
}

// Runs under a QCoreApplication, since no GUI is needed to load translators.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
