#ifndef CANALYSISLISTVIEW_H
#define CANALYSISLISTVIEW_H

#include <QHash>
#include <QListView>
#include <QString>

#include "DB/Analysis.h"
#include "DB/ReportData.h"

class AnalysisListDelegate;
class QStandardItem;
class QStandardItemModel;

// The list of one patient's analysed tests on the patient page: a header row, then one row per test
// with its sleep figures and a sleep-log icon. A click on a row's icon fetches that test's sleep log
// and opens the questionnaire; once it has been saved the list emits signal_updataSleepLogSucess with
// the identifiers of that row, and the owner marks the row with updateAnalysis.
class CAnalysisListView : public QListView
{
    Q_OBJECT
public:
    explicit CAnalysisListView(QWidget *parent = nullptr);

    // Appends a row; a header row stores nothing but its flag.
    void addAnalysis(Analysis analysis, bool isHeader);
    // Removes every row and appends a new header row.
    void refreshList();
    // Sets the sleep-log flag of the row with the record's data id; a header or an unknown id changes nothing.
    void updateAnalysis(Analysis analysis, bool isHeader);

    QStandardItemModel *listModel() const { return m_model; }
    // The item of a data id, or null.
    QStandardItem *itemOf(const QString &dataId) const { return m_items.value(dataId); }
    // True when a point of the viewport lies on the sleep-log icon of a data row.
    bool isOnSleepLogIcon(const QPoint &viewportPos) const;
    // The rectangle the delegate paints a row in, in viewport coordinates.
    QRect paintedRect(const QModelIndex &index) const;
    // The tool tip at a point of the viewport: the whole figure of a cell that shows it cut, else empty.
    QString toolTipAt(const QPoint &viewportPos) const;

signals:
    void signal_updataSleepLogSucess(QString strPatientId, QString strDataId);

public slots:
    void slot_seachSleepLogFinish(bool bIsSucess, SleepLogData sleepLogData);
    void slot_updataSleepLogSucess();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void openSleepLog(bool ok, const SleepLogData &log, const QString &dataId, const QString &patientId);

    QStandardItemModel *m_model = nullptr;
    AnalysisListDelegate *m_delegate = nullptr;
    QHash<QString, QStandardItem *> m_items;
    // The identifiers of the row whose icon was clicked last.
    QString m_strPatientId;
    QString m_strDataId;
};

#endif // CANALYSISLISTVIEW_H
