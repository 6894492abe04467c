// The device tree: recorders grouped by model with their numbering and order, refreshes once the
// settings reply is read, removal and the number given again, ticks kept as records, the group icon
// as the only way to fold a group, and the extract menu of a recorder row.
#include "DataManagerTestSupport.h"

#include "DataManagerModule/CDeviceTreeDelegate.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/ListRoles.h"
#include "Shell/CMenuEx.h"

#include <QAction>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

namespace {

// Builds a recorder description with port and model each written into both of their field pairs.
// An empty deviceId by default gives a recorder whose settings reply has not arrived yet.
UsbDeviceInfo recorder(const QString &port, const QString &model = QStringLiteral("Marvolt"),
                       const QString &deviceId = QString())
{
    UsbDeviceInfo info;
    info.setPortName(port);
    info.setPortName2(port);
    info.setDeviceId(deviceId);
    info.setDeviceName(model);
    info.setDeviceName2(model);
    return info;
}

// The tree's rows as "group:sortkey[port,port...]" in display order.
QStringList shape(const CDeviceTreeView &view)
{
    QStringList out;
    QStandardItemModel *model = view.treeModel();
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem *group = model->item(g);
        QStringList ports;
        // Children are listed in their order inside the group, each port followed by "=" and its
        // sort key.
        for (int r = 0; r < group->rowCount(); ++r)
            ports << group->child(r)->data(DeviceTreeRole::PortName).toString() + QLatin1Char('=')
                         + group->child(r)->data(DeviceTreeRole::SortKey).toString();
        out << group->data(DeviceTreeRole::GroupName).toString() + QLatin1Char(':')
                   + group->data(DeviceTreeRole::SortKey).toString() + QLatin1Char('[') + ports.join(QLatin1Char(','))
                   + QLatin1Char(']');
    }
    return out;
}

} // namespace

class TestDeviceTreeView : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and stopped in cleanupTestCase, so every test function shares
    // the same environment.
    dmtest::Environment m_env;

    // The fixed size 160x300 keeps visual rectangles predictable. Waiting for exposure makes sure
    // the rows are laid out before their rectangles are used for clicks.
    static void show(CDeviceTreeView &view)
    {
        view.resize(160, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

private slots:
    void initTestCase() { QVERIFY(m_env.start()); }
    void cleanupTestCase() { m_env.stop(); }

    void numberingAndOrder_data()
    {
        // Steps: "+port/model" adds, "-port" removes.
        QTest::addColumn<QStringList>("steps");
        // `shape` is the expected list of group strings in display order, in the format built by
        // ::shape.
        QTest::addColumn<QStringList>("shape");

        QTest::newRow("one recorder") << QStringList{"+ttyACM0/Marvolt"}
                                      << QStringList{"Marvolt:00000000[ttyACM0=00000000]"};
        // Keys within a group count up from 0 in the order recorders arrive, and rows show in
        // descending key order. So ttyACM1, with key 00000001, comes before ttyACM0, with key
        // 00000000.
        QTest::newRow("two of one model: the later first")
            << QStringList{"+ttyACM0/Marvolt", "+ttyACM1/Marvolt"}
            << QStringList{"Marvolt:00000000[ttyACM1=00000001,ttyACM0=00000000]"};
        // The expected rows give the second model's group the key 00010000 and its first recorder
        // the same key. The group added later is listed first.
        QTest::newRow("two models: the later group first")
            << QStringList{"+ttyACM0/Marvolt", "+ttyACM1/Other"}
            << QStringList{"Other:00010000[ttyACM1=00010000]", "Marvolt:00000000[ttyACM0=00000000]"};
        // Removing a group's last recorder leaves an empty group row, shown as "[]".
        QTest::newRow("the only recorder removed: the group stays")
            << QStringList{"+ttyACM0/Marvolt", "-ttyACM0"} << QStringList{"Marvolt:00000000[]"};
        // Number 1, freed by ttyACM1, goes to ttyACM2 instead of a new number 2.
        QTest::newRow("a freed number is given again")
            << QStringList{"+ttyACM0/Marvolt", "+ttyACM1/Marvolt", "-ttyACM1", "+ttyACM2/Marvolt"}
            << QStringList{"Marvolt:00000000[ttyACM2=00000001,ttyACM0=00000000]"};
        // Once the group has been emptied, numbering starts again at 0, whatever the port name.
        QTest::newRow("empty group starts again at 0")
            << QStringList{"+ttyACM0/Marvolt", "+ttyACM1/Marvolt", "-ttyACM0", "-ttyACM1", "+ttyACM5/Marvolt"}
            << QStringList{"Marvolt:00000000[ttyACM5=00000000]"};
        // A removal for a port not in the tree leaves the shape unchanged.
        QTest::newRow("removing an unknown port changes nothing")
            << QStringList{"+ttyACM0/Marvolt", "-ttyUSB9"} << QStringList{"Marvolt:00000000[ttyACM0=00000000]"};
    }

    void numberingAndOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shape);
        CDeviceTreeView view;
        for (const QString &step : steps) {
            // Drops the leading '+' or '-'. For "+ttyACM1/Other", the port is "ttyACM1" and the
            // model "Other". For a removal, the whole remainder is the port.
            const QString arg = step.mid(1);
            if (step.startsWith(QLatin1Char('+')))
                view.addOrUpdateDeviceRow(recorder(arg.section(QLatin1Char('/'), 0, 0), arg.section('/', 1)));
            else
                view.removeDeviceRow(arg);
        }
        // The global qualifier is needed because the fetched local `shape` hides the helper
        // function of the same name.
        QCOMPARE(::shape(view), shape);
        // Every group is unfolded.
        for (int g = 0; g < view.treeModel()->rowCount(); ++g)
            QVERIFY(view.isExpanded(view.treeModel()->index(g, 0)));
    }

    void settingsReplyFillsTheCaption()
    {
        CDeviceTreeView view;
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM0")));
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM1")));
        QVERIFY(view.deviceItem(QStringLiteral("ttyACM0"))->data(DeviceTreeRole::DeviceId).toString().isEmpty());
        // The settings reply is simulated by adding the same port again, this time with a device
        // id.
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM0"), QStringLiteral("Marvolt"), "MV20240001"));
        QStandardItem *row = view.deviceItem(QStringLiteral("ttyACM0"));
        QCOMPARE(row->data(DeviceTreeRole::DeviceId).toString(), QStringLiteral("MV20240001"));
        // Its number and place stay.
        QCOMPARE(row->data(DeviceTreeRole::SortKey).toString(), QStringLiteral("00000000"));
        // The second add for ttyACM0 updated its row in place and did not add a third, so the
        // group still holds two rows.
        QCOMPARE(view.groupItem(QStringLiteral("Marvolt"))->rowCount(), 2);
    }

    void tickKeepsARecord()
    {
        CDeviceTreeView view;
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM0"), QStringLiteral("Marvolt"), "MV1"));
        show(view);
        QStandardItem *row = view.deviceItem(QStringLiteral("ttyACM0"));
        // The click point is the centre of the box that the delegate's static geometry computes
        // from the row's visual rectangle. This is the same geometry the painting uses.
        const QPoint box = CDeviceTreeDelegate::checkBoxRect(view.visualRect(row->index())).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        QMap<QString, DeviceEntry> entries = view.getDeviceEntries();
        QVERIFY(entries.value(QStringLiteral("ttyACM0")).isChecked());
        QCOMPARE(entries.value(QStringLiteral("ttyACM0")).getGroupName(), QStringLiteral("Marvolt"));
        QCOMPARE(entries.value(QStringLiteral("ttyACM0")).getDeviceId(), QStringLiteral("MV1"));
        QVERIFY(row->data(DeviceTreeRole::Checked).toBool());
        // Unticked: the record stays, unticked.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        entries = view.getDeviceEntries();
        QVERIFY(entries.contains(QStringLiteral("ttyACM0")));
        QVERIFY(!entries.value(QStringLiteral("ttyACM0")).isChecked());
        // A click beside the box ticks nothing.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box + QPoint(60, 0));
        QVERIFY(!view.getDeviceEntries().value(QStringLiteral("ttyACM0")).isChecked());
    }

    void onlyTheIconFoldsAGroup()
    {
        CDeviceTreeView view;
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM0")));
        show(view);
        QStandardItem *group = view.groupItem(QStringLiteral("Marvolt"));
        const QRect row = view.visualRect(group->index());
        // A double click and then a single click on the group row, 40 pixels right of its centre
        // and away from the icon, must both leave the group expanded.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, row.center() + QPoint(40, 0));
        QVERIFY(view.isExpanded(group->index()));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center() + QPoint(40, 0));
        QVERIFY(view.isExpanded(group->index()));
        // groupIconRect takes the expanded state, so the icon's place can differ between states.
        // The click that expands again uses false.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          CDeviceTreeDelegate::groupIconRect(row, true).center());
        QVERIFY(!view.isExpanded(group->index()));
        // The Expanded role of the group item follows the view's fold state.
        QVERIFY(!group->data(DeviceTreeRole::Expanded).toBool());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          CDeviceTreeDelegate::groupIconRect(row, false).center());
        QVERIFY(view.isExpanded(group->index()));
    }

    void menuExtractsTheRecorder_data()
    {
        QTest::addColumn<bool>("onGroup");
        QTest::addColumn<bool>("menuShown");
        QTest::newRow("recorder row") << false << true;
        QTest::newRow("group row") << true << false;
    }

    void menuExtractsTheRecorder()
    {
        QFETCH(bool, onGroup);
        QFETCH(bool, menuShown);
        CDeviceTreeView view;
        // A recorder whose settings reply never came: no caption, still extractable.
        view.addOrUpdateDeviceRow(recorder(QStringLiteral("ttyACM3")));
        show(view);
        // The spy records each extract request's arguments: the port first, then the model.
        QSignalSpy extract(&view, &CDeviceTreeView::signal_extractUSBDevice);
        QStandardItem *item = onGroup ? view.groupItem(QStringLiteral("Marvolt"))
                                      : view.deviceItem(QStringLiteral("ttyACM3"));
        bool shown = false;
        QStringList actions;
        // This lambda is queued with zero delay, so it runs when the event loop turns after the
        // right click. For a recorder row the menu is open by then, and the lambda can read its
        // actions and trigger extraction. For a group row, it finds the menu hidden.
        QTimer::singleShot(0, this, [&]() {
            CMenuEx *menu = view.menu();
            shown = menu->isVisible();
            for (QAction *a : menu->actions())
                actions << a->text();
            if (shown)
                menu->setActiveAction(view.extractAction());
            if (shown)
                view.extractAction()->trigger();
            // Closing the menu lets control return. QTRY_VERIFY below keeps processing events
            // until the menu is hidden.
            menu->close();
        });
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.visualRect(item->index()).center());
        QTRY_VERIFY(!view.menu()->isVisible());
        QCOMPARE(shown, menuShown);
        if (!menuShown) {
            QVERIFY(extract.isEmpty());
            return;
        }
        // The recorder row's menu offers exactly one action, the translated "extractData".
        QCOMPARE(actions, QStringList{QObject::tr("extractData")});
        QCOMPARE(extract.count(), 1);
        QCOMPARE(extract.first().at(0).toString(), QStringLiteral("ttyACM3"));
        QCOMPARE(extract.first().at(1).toString(), QStringLiteral("Marvolt"));
    }
};

QTEST_MAIN(TestDeviceTreeView)
#include "tst_devicetreeview.moc"
