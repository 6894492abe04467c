#ifndef CECGLISTVIEW_H
#define CECGLISTVIEW_H

#include <QListView>
#include <QMap>
#include <QString>

#include "DB/EcgData.h"
#include "DataManagerModule/EcgRowLayout.h"

class QStandardItem;
class QStandardItemModel;

// The recording list of the recording page: one title row with the column captions and the select-all
// box, then one row per recording of the loaded page. It only shows and reports: every click that
// means something becomes a signal carrying the recording id; the page changes the record and calls
// updateEcgData. Rows carry the record's fields in the roles of EcgListRole (ListRoles.h).
class CEcgListView : public QListView
{
    Q_OBJECT
public:
    explicit CEcgListView(QWidget *parent = nullptr);
    ~CEcgListView() override;

    // Drops every recording row and puts back a title row with the remembered select-all state.
    void clearEcgDataList();
    // Appends one recording row, or the title row when isTitle.
    void appendEcgData(EcgData data, bool isTitle);
    // Refreshes the row of the record's id (unknown ids are ignored), or the title row's tick.
    void updateEcgData(EcgData data, bool isTitle);

    QStandardItemModel *listModel() const { return m_model; }
    // The row of a recording id, null when the list has none.
    QStandardItem *itemFor(const QString &uniqureId) const { return m_idItems.value(uniqureId, nullptr); }
    QStandardItem *titleItem() const { return m_titleItem; }
    // The tool tip at a point of the viewport: the whole text of a cell that shows it cut, else empty.
    QString toolTipAt(const QPoint &point) const;

signals:
    void signal_checkStatusChanged(bool bIsTitle, bool bChecked, QString uniqureId);
    void signal_choseUser(QString uniqureId);
    void signal_uploadAnalysis(QString uniqureId);
    void signal_edit_AnalysisTime(QString strUniqureId, QString strStartDateTime, QString strEndDateTime,
                                  bool bStartTM);
    void signal_showECGWidget(QString uniqureId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The row's layout where the view shows it now.
    EcgRowLayout layoutOf(const QModelIndex &index) const;

    QStandardItemModel *m_model = nullptr;
    QMap<QString, QStandardItem *> m_idItems;
    bool m_titleChecked = false;
    QStandardItem *m_titleItem = nullptr;
};

#endif // CECGLISTVIEW_H
