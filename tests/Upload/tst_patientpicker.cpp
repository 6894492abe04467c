// The patient picker against the stand-in service: browsing, search (a late reply for an old text
// included), the choice kept across pages and searches, the page bar, and failures.
#include "Requests/RequestTestSupport.h"

#include "DB/PatientInfo.h"
#include "DataManagerModule/Upload/CPatientListItem.h"
#include "DataManagerModule/Upload/CPatientListWidget.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SearchLineEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTranslator>
#include <QScopeGuard>
#include <QtTest>

// The current data row's value of a column, as an expression.
#define ROW(type, name) (*static_cast<type *>(QTest::qData(#name, ::qMetaTypeId<type>())))

namespace {
const char kQueryPath[] = "/sleep/patientInfo/queryAll";

// Returns the row widget shown for list item i. Callers dereference the result directly, so every
// row in the list is expected to be a CPatientListItem.
CPatientListItem *rowAt(const CPatientListWidget &picker, int i)
{
    QListWidget *list = picker.form().listWidget;
    return qobject_cast<CPatientListItem *>(list->itemWidget(list->item(i)));
}

// Collects the user names of all rows in list order. Tests compare these lists before and after an
// action to tell whether the page's contents changed.
QStringList names(const CPatientListWidget &picker)
{
    QStringList out;
    for (int i = 0; i < picker.form().listWidget->count(); ++i)
        out << rowAt(picker, i)->getUserName();
    return out;
}

// Builds n bare patients with ids p0, p1, … and names n0, n1, …; for example, patients(3) gives
// p0/n0, p1/n1 and p2/n2. Tests feed them to slot_queryPatientInfoListFinish to set the picker's
// state without the service.
QList<PatientInfo> patients(int n)
{
    QList<PatientInfo> list;
    for (int i = 0; i < n; ++i) {
        PatientInfo p;
        p.setPatientId(QStringLiteral("p%1").arg(i));
        p.setPatientName(QStringLiteral("n%1").arg(i));
        list << p;
    }
    return list;
}
} // namespace

// Each test builds its own picker, but all tests share one fixture. It is started and signed in
// once in initTestCase, and init resets its faults and request log before every test.
class TestPatientPicker : public QObject
{
    Q_OBJECT

    reqtest::Fixture fixture;
    // Every message box the hook answers, recorded in order as "title|text". It is cleared before
    // each test, so a test can count the boxes it caused.
    QStringList messages;

    // A picker with its first page shown.
    std::unique_ptr<CPatientListWidget> openPicker()
    {
        auto picker = std::make_unique<CPatientListWidget>();
        // Only the constructor runs before this wait, so the first page's query starts without any
        // other call. After 5 seconds with no rows it gives nullptr, which is why every test
        // checks the result with QVERIFY first.
        if (!QTest::qWaitFor([&] { return picker->form().listWidget->count() > 0; }, 5000))
            return nullptr;
        return picker;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start());
        // The picker's queries run as the ordinary demo account for the whole run.
        QVERIFY(fixture.signIn(QString::fromLatin1(standin::demo::kOrdinaryAccount)));
        // Replaces each message box with a record plus an Ok answer, so a failure path never
        // blocks the test on a modal dialog and its wording can be compared.
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages << box.title() + QLatin1Char('|') + box.text();
            return int(MyMessageBox::Ok);
        });
    }
    void init()
    {
        messages.clear();
        // A fault or request left by an earlier test would otherwise change this test's replies or
        // its request counts.
        fixture.server->clearFaults();
        fixture.server->clearRequests();
    }
    // An empty function removes the hook, so boxes shown after the run behave normally again.
    void cleanupTestCase() { MyMessageBox::setAnswerHook({}); }

    // The group column names the default group as the patient page does, in the language shown,
    // whether the service's name or the group list's system flag says which group it is.
    void defaultGroupByItsShownName()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(DOVRANE_BIN_DIR "/Resources/Languages/nalo_uk.qm")));
        // With this translator installed, tr() yields the English texts, so "Default group" below
        // is the shown name.
        QCoreApplication::installTranslator(&english);
        // The guard removes the translator even when a QVERIFY returns early, so later tests do
        // not run in this language.
        auto removeEnglish = qScopeGuard([&english]() { QCoreApplication::removeTranslator(&english); });

        auto picker = openPicker();
        QVERIFY(picker);
        int defaults = 0;
        for (int i = 0; i < picker->form().listWidget->count(); ++i) {
            const PatientInfo p = rowAt(*picker, i)->getPatientInfo();
            // Rows the service files under "defaultGroup" must show the translated name in column
            // 7; every other row shows the group name unchanged.
            const bool isDefault = p.getPatientGroupName() == QLatin1String("defaultGroup");
            defaults += isDefault ? 1 : 0;
            QCOMPARE(rowAt(*picker, i)->columnText(7),
                     isDefault ? QStringLiteral("Default group") : p.getPatientGroupName());
        }
        // Makes sure the loop checked the default-group case at least once, instead of passing on
        // data that has no such rows.
        QVERIFY(defaults > 0);

        PatientGroup system;
        system.setPatientGroupId(QStringLiteral("G-sys"));
        system.setPatientGroupName(QStringLiteral("Default group"));
        system.setIsSystem(true);
        // The global group list is swapped for one system group and restored before the QCOMPAREs.
        // A failing compare therefore cannot leave the global changed for later tests.
        const QList<PatientGroup> before = glo_groupList;
        glo_groupList = {system};
        PatientInfo listed;
        listed.setPatientGroupId(QStringLiteral("G-sys"));
        listed.setPatientGroupName(QStringLiteral("默认分组"));
        // The listed name here differs from the default-group name, yet the id matches the system
        // group, so the system flag alone must select "Default group".
        const QString shown = CPatientListItem::groupNameShown(listed);
        listed.setPatientGroupId(QStringLiteral("G-other"));
        listed.setPatientGroupName(QStringLiteral("Night ward"));
        // An id not in the group list, so the name the service sent is kept.
        const QString other = CPatientListItem::groupNameShown(listed);
        glo_groupList = before;
        QCOMPARE(shown, QStringLiteral("Default group"));
        QCOMPARE(other, QStringLiteral("Night ward"));
    }

    void browsesPagesOfEight()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        const auto &f = picker->form();
        QCOMPARE(f.listWidget->count(), 8);
        QCOMPARE(f.pageNoLab->text(), QStringLiteral("1/3"));
        QVERIFY(!f.previousPageBtn->isEnabled());
        QVERIFY(f.firstPageBtn->isChecked());
        // Reads the pageSize parameter of the last query sent, to show that the page size of 8
        // comes from the request and not from trimming the reply.
        const QString request = QString::fromStdString(fixture.last(kQueryPath).params.find("pageSize")->second);
        QCOMPARE(request, QStringLiteral("8"));
        // The profession column shows the occupation the service sends.
        const PatientInfo first = rowAt(*picker, 0)->getPatientInfo();
        // A non-empty occupation keeps the next compare from passing on two empty strings.
        QVERIFY(!first.getOccupation().isEmpty());
        QCOMPARE(rowAt(*picker, 0)->columnText(6), first.getOccupation());
        // Patients' data as the service holds it, never read as markup.
        for (QLabel *cell : rowAt(*picker, 0)->findChildren<QLabel *>())
            QCOMPARE(cell->textFormat(), Qt::PlainText);

        const QStringList page1 = names(*picker);
        f.nextPageBtn->click();
        QTRY_COMPARE(f.pageNoLab->text(), QStringLiteral("2/3"));
        QVERIFY(names(*picker) != page1);
        f.lastPageBtn->click();
        QTRY_COMPARE(f.pageNoLab->text(), QStringLiteral("3/3"));
        QVERIFY(!f.nextPageBtn->isEnabled());
        // Next on the last page and the button of the shown page send nothing.
        fixture.server->clearRequests();
        picker->slot_nextPageBtnClicked();
        // With three pages, the third button is page 3, the page already shown.
        picker->slot_thirdPageBtnClicked();
        f.skipLineEdit->setText(QStringLiteral("3"));
        picker->slot_skipBtnClicked();
        // Gives any stray request 200 ms to reach the service before the count is read.
        QTest::qWait(200);
        QCOMPARE(fixture.countTo(kQueryPath), 0);
        // Enter in the jump box jumps.
        f.skipLineEdit->setText(QStringLiteral("1"));
        // Return sent to the picker widget itself, not to the jump box, must jump to the page
        // typed in the box.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(picker.get(), &enter);
        QTRY_COMPARE(f.pageNoLab->text(), QStringLiteral("1/3"));
        // Going back to page 1 gives the same rows as the first load.
        QCOMPARE(names(*picker), page1);
    }

    // A name wider than its cell ends in "…" with the whole name as tool tip, instead of losing both
    // ends to the centred alignment; choosing the row chooses the whole name.
    void longNameIsCutAtItsEnd()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        QList<PatientInfo> list = patients(3);
        const QString longName = QStringLiteral("Aleksandra Nowak-Wiśniewska");
        list[1].setPatientName(longName);
        // Page 1 of 1 holding three rows, with the long name in the middle.
        picker->slot_queryPatientInfoListFinish(true, 1, 1, list);
        QLabel *cell = rowAt(*picker, 1)->findChild<QLabel *>(QStringLiteral("userNameLab"));
        QVERIFY(cell);
        // The text must end in U+2026, and what comes before it must be a prefix of the full name.
        // That shows the cut happened at the end, not in the middle or at the start.
        QVERIFY2(cell->text().endsWith(QChar(0x2026)) && longName.startsWith(cell->text().chopped(1)),
                 qPrintable(cell->text()));
        QVERIFY(cell->fontMetrics().horizontalAdvance(cell->text()) <= cell->width());
        QCOMPARE(cell->toolTip(), longName);
        // A name that fits gets no tool tip.
        QVERIFY(rowAt(*picker, 0)->findChild<QLabel *>(QStringLiteral("userNameLab"))->toolTip().isEmpty());
        picker->slot_onItemPressed(picker->form().listWidget->item(1));
        QCOMPARE(picker->selectedPatient().getPatientName(), longName);
        // The row keeps the full name; only the label's text is shortened.
        QCOMPARE(rowAt(*picker, 1)->getUserName(), longName);
    }

    void choiceSurvivesPagesAndSearch()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        const auto &f = picker->form();
        const PatientInfo chosen = rowAt(*picker, 2)->getPatientInfo();
        // Pressing the item is what chooses it. The chosen row is marked by its "current" property
        // being the string "true".
        picker->slot_onItemPressed(f.listWidget->item(2));
        QCOMPARE(rowAt(*picker, 2)->property("current").toString(), QStringLiteral("true"));
        f.secondPageBtn->click();
        QTRY_COMPARE(f.pageNoLab->text(), QStringLiteral("2/3"));
        f.lineEdit->setText(QStringLiteral("Zhao"));
        QTRY_VERIFY(names(*picker).contains(QStringLiteral("Zhao Lei")));
        QCOMPARE(picker->selectedPatient().getPatientId(), chosen.getPatientId());
        // The close button discards the choice.
        picker->slot_onCloseBtnClicked();
        // After close, selectedPatient returns a patient with an empty id.
        QVERIFY(picker->selectedPatient().getPatientId().isEmpty());
    }

    void searchAndBackToBrowsing()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        const QStringList page1 = names(*picker);
        picker->form().lineEdit->setText(QStringLiteral("Li Na"));
        // Waits for rows that differ from the browsing page. The loop then requires every result
        // to contain the search text.
        QTRY_VERIFY(!names(*picker).isEmpty() && names(*picker) != page1);
        for (const QString &n : names(*picker))
            QVERIFY2(n.contains(QStringLiteral("Li Na")), qPrintable(n));
        QVERIFY(picker->isSearching());
        // Clearing the text shows the browsing page at once, without a request.
        fixture.server->clearRequests();
        picker->form().lineEdit->setText(QString());
        // A plain QCOMPARE, not QTRY: the browsing page must be back synchronously when the text
        // is cleared.
        QCOMPARE(names(*picker), page1);
        QVERIFY(!picker->isSearching());
        QTest::qWait(100);
        // A request sent for the cleared text would show up here within 100 ms.
        QCOMPARE(fixture.countTo(kQueryPath), 0);
    }

    void lateReplyForAnOldSearchTextIsDropped()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        // The reply for "Zhao" comes late, after the reply for "Li Na".
        fixture.server->injectFault(kQueryPath, reqtest::delayed(800));
        picker->form().lineEdit->setText(QStringLiteral("Zhao"));
        // Lets the "Zhao" query go out before the text changes to "Li Na".
        QTest::qWait(50);
        picker->form().lineEdit->setText(QStringLiteral("Li Na"));
        QTRY_VERIFY(names(*picker).contains(QStringLiteral("Li Na")));
        // Waits past the 800 ms delay, so the late reply has arrived and had its chance to replace
        // the rows.
        QTest::qWait(1200);
        for (const QString &n : names(*picker))
            QVERIFY2(n.contains(QStringLiteral("Li Na")), qPrintable(n));
    }

    void failedQueryKeepsTheRows_data()
    {
        // The fault kind is stored as an int and cast back when injected.
        QTest::addColumn<int>("fault");
        QTest::newRow("http 500") << int(reqtest::Http500);
        QTest::newRow("not json") << int(reqtest::NotJson);
        QTest::newRow("refused") << int(reqtest::Refused500);
    }
    void failedQueryKeepsTheRows()
    {
        auto picker = openPicker();
        QVERIFY(picker);
        const QStringList page1 = names(*picker);
        // Only the next query fails; the first page was loaded before the fault was set.
        fixture.inject(kQueryPath, reqtest::FaultKind(ROW(int, fault)));
        picker->form().nextPageBtn->click();
        // Exactly one box must appear for the failed query, with the title and text compared on
        // the next line.
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), QObject::tr("deleteGroup") + QLatin1Char('|') + QObject::tr("httpGetError"));
        // The failed page change keeps the old rows and leaves the page label at "1/3".
        QCOMPARE(names(*picker), page1);
        QCOMPARE(picker->form().pageNoLab->text(), QStringLiteral("1/3"));
    }

    void pageBar_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        // Names of the visible parts, in bar order, joined by spaces; "..." is the dots label.
        QTest::addColumn<QString>("shown");     // visible among 1 2 3 ... 4 last skip
        QTest::addColumn<QString>("checked");   // the checked button or "-"
        QTest::newRow("no patients") << 1 << 0 << "1" << "1";
        QTest::newRow("one page") << 1 << 1 << "1" << "1";
        QTest::newRow("two pages") << 2 << 2 << "1 2 skip" << "2";
        // With five pages every numbered button fits, so no dots are shown, and page 5 is the last
        // button.
        QTest::newRow("five pages") << 5 << 5 << "1 2 3 4 last skip" << "last";
        // Six pages put dots before the last button. Page 5 has no button of its own, so none is
        // checked.
        QTest::newRow("six pages, on 5") << 5 << 6 << "1 2 3 ... last skip" << "-";
        QTest::newRow("six pages, on 6") << 6 << 6 << "1 2 3 ... last skip" << "last";
    }
    void pageBar()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        auto picker = openPicker();
        QVERIFY(picker);
        // Sets the current and total page counts directly, with three rows, instead of querying.
        picker->slot_queryPatientInfoListFinish(true, current, total, patients(3));
        const auto &f = picker->form();
        // The list order matches the order of the names in the "shown" column, so the joined
        // string can be compared directly.
        const QList<QPair<QString, QWidget *>> parts{{"1", f.firstPageBtn}, {"2", f.secondPageBtn},
                                                     {"3", f.thirdPageBrn}, {"...", f.pageDotsLab},
                                                     {"4", f.fourthPageBtn}, {"last", f.lastPageBtn},
                                                     {"skip", f.skipBtn}};
        QStringList shown;
        QString checked = QStringLiteral("-");
        for (const auto &p : parts) {
            // isHidden is used rather than isVisible, because the picker is never shown and
            // isVisible would be false for every part.
            if (!p.second->isHidden())
                shown << p.first;
            // The dots label is no button, so the cast gives null and it never counts as checked.
            // If more than one button were checked, the last in bar order would win.
            auto *b = qobject_cast<QPushButton *>(p.second);
            if (b && b->isChecked())
                checked = p.first;
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), ROW(QString, shown));
        QCOMPARE(checked, ROW(QString, checked));
        QCOMPARE(f.pageNoLab->text(), QStringLiteral("%1/%2").arg(current).arg(total));
        QCOMPARE(f.lastPageBtn->text(), QString::number(total));
        // The bar's state must not change the rows fed in.
        QCOMPARE(f.listWidget->count(), 3);
    }
};

// Widgets are created, so the test needs a full application object, not a GUI-less one.
QTEST_MAIN(TestPatientPicker)
#include "tst_patientpicker.moc"
