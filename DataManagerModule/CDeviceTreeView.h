#ifndef CDEVICETREEVIEW_H
#define CDEVICETREEVIEW_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include "DB/EcgData.h"

class CCustomStyle;
class CMenuEx;
class QAction;
class QStandardItem;
class QStandardItemModel;

// The recorders connected now, grouped by model: a group row per model name and, under it, one row per
// recorder (serial port) with a tick box and a right-click menu offering extraction. The page fills it
// as recorders are detected and reads the tick records when it extracts or initialises.
class CDeviceTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CDeviceTreeView(QWidget *parent = nullptr);
    ~CDeviceTreeView() override;

    // Adds the recorder of `info` under its model's group row, or refreshes its row when the port is
    // already listed (typically once its settings reply has been read).
    void addOrUpdateDeviceRow(UsbDeviceInfo info);
    // Removes the recorder row of that port; the group row stays. The tick record is left to the page.
    void removeDeviceRow(QString portName);

    QMap<QString, DeviceEntry> getDeviceEntries() const { return m_deviceEntries; }
    void setDeviceEntries(QMap<QString, DeviceEntry> entries) { m_deviceEntries = entries; }

    QStandardItemModel *treeModel() const { return m_model; }
    QStandardItem *deviceItem(const QString &portName) const { return m_deviceRows.value(portName, nullptr); }
    QStandardItem *groupItem(const QString &groupName) const { return m_groupRows.value(groupName, nullptr); }
    CMenuEx *menu() const { return m_menu; }
    QAction *extractAction() const { return m_extractAction; }

signals:
    void signal_extractUSBDevice(QString portName, QString deviceType);

public slots:
    void slot_menuClicked(QAction *action);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QStandardItem *itemAt(const QPoint &pos) const;
    int groupNumber(const QString &groupName);
    int deviceNumber(const QString &portName, const QString &groupName) const;

    QStandardItemModel *m_model = nullptr;
    QMap<QString, QStringList> m_groupPorts;
    QMap<QString, UsbDeviceInfo> m_deviceInfos;
    QMap<QString, int> m_groupNumbers;
    QMap<QString, QStandardItem *> m_groupRows;
    QMap<QString, QStandardItem *> m_deviceRows;
    CMenuEx *m_menu = nullptr;
    QAction *m_extractAction = nullptr;
    QMap<QString, DeviceEntry> m_deviceEntries;
    CCustomStyle *m_menuStyle = nullptr;
};

#endif // CDEVICETREEVIEW_H
