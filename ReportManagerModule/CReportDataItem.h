#ifndef CREPORTDATAITEM_H
#define CREPORTDATAITEM_H

#include <QString>
#include <QWidget>

#include "DB/ReportData.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMovie;
class QPushButton;
class ReportRowForm;

// The title row above the report list: the column captions and the select-all box.
class CReportDataTitle : public QWidget
{
    Q_OBJECT
public:
    explicit CReportDataTitle(QWidget *parent = nullptr);
    ~CReportDataTitle() override;

    // Hides the margin cell when given false; the cell is never shown again.
    void hideMargin(bool visible);
    QCheckBox *checkBox() const { return m_checkBox; }
    void updateColumnTitles();

signals:
    void signal_titleItemClicked(bool checked);

public slots:
    void slot_titleClicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    ReportRowForm *ui;
    QCheckBox *m_checkBox = nullptr;
};

// One row of the report list: one uploaded recording with its analysis state, the choice of
// report kinds to download, the open button of each kind on disk and the sleep-log button. The
// row downloads nothing itself: it asks the page (signal_itemDownloadClicked) and is told the
// outcome (refreshDownloadState, showDownloadStopped).
class CReportDataItem : public QWidget
{
    Q_OBJECT
public:
    explicit CReportDataItem(QWidget *parent = nullptr);
    ~CReportDataItem() override;

    void addReportItem(ReportData data);
    // Shows the name cell again (the account joins the name once the account is known to be a
    // parent account).
    void showName();
    // A download of this row has ended well: folder is the recording's report folder ending in "/".
    void refreshDownloadState(QString folder);
    // Shows the busy indicator in place of the download button, or the button again.
    void setDownloading(bool downloading);
    bool isDownloading() const;

    const ReportData &reportData() const { return m_reportData; }
    QCheckBox *checkBox() const;
    // The row's kind entries, in code order, as the box shows them.
    bool kindEnabled(int kind) const;
    bool kindChecked(int kind) const;
    // Ticks or unticks a kind as the user would in the box.
    void setKindSelected(int kind, bool selected);
    QString selectedReportNames() const { return m_selectedReportNames; }
    QString selectedText() const { return m_selectedText; }
    QLineEdit *reportTypeEdit() const { return m_reportTypeEdit; }
    QPushButton *openButton(int kind) const;
    void setChecked(bool checked);

signals:
    void signal_checkChanged(QString dataId, bool checked);
    void signal_itemDownloadClicked(QString dataId, QString names, QString context);

public slots:
    void slot_stateChanged(int state);
    void slot_textChanged(QString text);
    void slot_downloadBtnClicked();
    void slot_checkChanged(bool checked);
    void slot_openSleepBtnClick();
    void slot_openBreathBtnClick();
    void slot_openSubHealthBtnClick();
    void slot_openHRVBtnClick();
    void slot_openYinYangBtnClick();
    void slot_sleepLogClick();
    void slot_seachSleepLogFinish(bool ok, SleepLogData log);
    void slot_updataSleepLogSuccess();

protected:
    void changeEvent(QEvent *event) override;

private:
    void initStyle();
    void initConnect();
    void initText();
    void initReportTypeBox();
    void showStatusText();
    void updateSleepLogIcon();
    void openReport(int kind);
    QString pdfPath(int kind) const;
    QCheckBox *kindBox(int kind) const;
    bool fitNameLabel(const QString &text);

    ReportRowForm *ui;
    ReportData m_reportData;
    QListWidget *m_reportTypeList = nullptr;
    QLineEdit *m_reportTypeEdit = nullptr;
    QMovie *m_movie = nullptr;
    QString m_selectedText;
    QString m_selectedReportNames;
    bool m_updatingSelection = false;
    bool m_sleepLogPending = false;   // the stored sleep log has been asked for
};

#endif // CREPORTDATAITEM_H
