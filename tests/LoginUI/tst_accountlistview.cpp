// The remembered-account popup list: its height, and deletion through the delete icon that only a
// highlighted row shows.
#include "CommonFun/ScreenScaling.h"
#include "LoginUI/AccountListView.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

// Each test builds its own AccountListView, fills it with addItem and reads rows back through
// itemModel() and the AccountRole and DeleteRectRole item roles, so no test depends on another's
// rows.
class TestAccountListView : public QObject
{
    Q_OBJECT

private:
    // Returns count distinct names (account0, account1, …), or an empty list for zero, so a
    // deletion test can tell which account left.
    static QStringList names(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("account%1").arg(i);
        return list;
    }

    // A null QRect means the row has no delete area; the tests read it only after a grab(), once
    // the row has been painted.
    static QRect deleteRect(const AccountListView &view, int row)
    {
        return view.itemModel()->item(row)->data(AccountListView::DeleteRectRole).toRect();
    }

    // Highlights a row and paints the list, as the mouse over a row does.
    static void highlight(AccountListView &view, int row)
    {
        view.setCurrentIndex(view.itemModel()->index(row, 0));
        // grab() renders the widget at once, so the paint code runs without waiting for the event
        // loop.
        view.grab();
    }

    // A member, so the installed translator lives for every test, since installTranslator keeps
    // only a pointer to it.
    QTranslator m_english;

private slots:
    void initTestCase()
    {
        // Images are found by relative paths beside the program, as in an installed copy.
        QDir::setCurrent(QStringLiteral(DOVRANE_BIN_DIR));
        // The path is relative to the directory set just above; a failure here stops the whole
        // test case.
        QVERIFY(m_english.load(QStringLiteral("Resources/Languages/nalo_uk.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void fixedHeight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("visibleRows");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("ten") << 10 << 10;
        // Twelve rows still give the height of ten: 10 * scaleValue(30) + scaleValue(3).
        QTest::newRow("twelve: ten visible") << 12 << 10;
    }

    void fixedHeight()
    {
        QFETCH(int, rows);
        QFETCH(int, visibleRows);
        AccountListView view;
        for (const QString &name : names(rows))
            view.addItem(name);
        QCOMPARE(view.rowCount(), rows);
        // Each visible row adds scaleValue(30) and scaleValue(3) is added once; three rows give 3
        // * scaleValue(30) + scaleValue(3).
        QCOMPARE(view.height(), visibleRows * scaleValue(30) + scaleValue(3));
        // Equal minimum and maximum show the height is fixed, not left to a layout.
        QCOMPARE(view.minimumHeight(), view.maximumHeight());

        // Emptying the list keeps its height.
        const int before = view.height();
        view.clearItems();
        QCOMPARE(view.rowCount(), 0);
        QCOMPARE(view.height(), before);
    }

    void accountIsKeptInItsRole()
    {
        AccountListView view;
        view.addItem(QStringLiteral("zhang.san@clinic"));
        QStandardItem *item = view.itemModel()->item(0);
        QCOMPARE(item->data(AccountListView::AccountRole).toString(), QStringLiteral("zhang.san@clinic"));
        // The name is kept only in AccountRole; the display role stays empty.
        QVERIFY(item->data(Qt::DisplayRole).isNull());
    }

    void onlyHighlightedRowHasDeleteArea()
    {
        AccountListView view;
        // A fixed width gives the rows a known right end for the icon's position check.
        view.setFixedWidth(220);
        for (const QString &name : names(3))
            view.addItem(name);
        view.show();
        // Waiting until the window is exposed makes visualRect and painting use real geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        for (int row = 0; row < 3; ++row)
            QVERIFY2(deleteRect(view, row).isNull(), "no row was highlighted yet");

        highlight(view, 1);
        const QRect rect = deleteRect(view, 1);
        QVERIFY(!rect.isNull());
        const QRect row1 = view.visualRect(view.itemModel()->index(1, 0));
        QVERIFY(row1.contains(rect));
        // The delete area lies right of the row's centre, so clicks on the left part of a row stay
        // on its text.
        QVERIFY2(rect.left() > row1.center().x(), "the delete icon sits at the row's right end");
        QVERIFY(deleteRect(view, 0).isNull());
        QVERIFY(deleteRect(view, 2).isNull());

        // Moving the highlight away takes the area away again.
        highlight(view, 2);
        QVERIFY(deleteRect(view, 1).isNull());
        QVERIFY(!deleteRect(view, 2).isNull());
    }

    void hoverOverDeleteIcon()
    {
        AccountListView view;
        view.setFixedWidth(220);
        for (const QString &name : names(2))
            view.addItem(name);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        highlight(view, 0);

        // Over the row's text: arrow cursor, and the row under the mouse becomes current.
        const QRect row1 = view.visualRect(view.itemModel()->index(1, 0));
        // Thirty pixels in from the left edge keeps the mouse on the row's text, away from the
        // icon at the right end.
        QTest::mouseMove(view.viewport(), row1.topLeft() + QPoint(30, row1.height() / 2));
        // QTRY_ retries while events are processed, since the hover reaches the view through the
        // event loop.
        QTRY_COMPARE(view.currentIndex().row(), 1);
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);

        // Painting again gives row 1, now current, its delete area.
        view.grab();
        const QRect rect = deleteRect(view, 1);
        QVERIFY(!rect.isNull());
        QTest::mouseMove(view.viewport(), rect.center());
        QTRY_COMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        // In the language shown, as every other text of the dialog.
        QCOMPARE(QToolTip::text(), QStringLiteral("Delete"));
    }

    void clickDeletes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("onIcon");
        QTest::addColumn<int>("button");
        QTest::newRow("icon of the middle row") << 3 << 1 << true << int(Qt::LeftButton);
        QTest::newRow("icon of the only row") << 1 << 0 << true << int(Qt::LeftButton);
        // The right button on the icon deletes too, as this row expects one deletion.
        QTest::newRow("icon, right button") << 3 << 2 << true << int(Qt::RightButton);
        QTest::newRow("text of the row") << 3 << 1 << false << int(Qt::LeftButton);
    }

    void clickDeletes()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(bool, onIcon);
        QFETCH(int, button);

        AccountListView view;
        view.setFixedWidth(220);
        const QStringList accounts = names(rows);
        for (const QString &name : accounts)
            view.addItem(name);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        highlight(view, row);
        QSignalSpy deleted(&view, &AccountListView::signal_deleteItem);

        const QRect rowRect = view.visualRect(view.itemModel()->index(row, 0));
        // On the icon the click goes to the centre of the stored delete area; off it, thirty
        // pixels into the row's text.
        const QPoint at = onIcon ? deleteRect(view, row).center() : QPoint(rowRect.left() + 30, rowRect.center().y());
        QTest::mouseClick(view.viewport(), Qt::MouseButton(button), Qt::NoModifier, at);

        if (!onIcon) {
            QCOMPARE(deleted.count(), 0);
            QCOMPARE(view.rowCount(), rows);
            return;
        }
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toString(), accounts.at(row));
        QCOMPARE(view.rowCount(), rows - 1);
        // Height follows the new count: three rows with one deleted give 2 * scaleValue(30) +
        // scaleValue(3), and qMin keeps the ten-row limit.
        QCOMPARE(view.height(), qMin(rows - 1, 10) * scaleValue(30) + scaleValue(3));
        for (int i = 0; i < view.rowCount(); ++i)
            QVERIFY(view.itemModel()->item(i)->data(AccountListView::AccountRole).toString() != accounts.at(row));
        // After a deletion the first remaining row is current; with no rows left nothing is
        // checked.
        if (view.rowCount() > 0)
            QCOMPARE(view.currentIndex().row(), 0);
    }
};

QTEST_MAIN(TestAccountListView)
#include "tst_accountlistview.moc"
