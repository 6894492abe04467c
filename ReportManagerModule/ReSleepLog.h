#ifndef RESLEEPLOG_H
#define RESLEEPLOG_H

#include <QPoint>
#include <QWidget>

#include "DB/ReportData.h"

class ReSleepLogForm;

// The sleep-log questionnaire of one uploaded recording: a frameless, application-modal window that
// shows the patient's basic data and lets the staff answer the visit date, disease and drug history,
// the questionnaires on the recorder and the night, and an advice; Save sends the answers to the
// service. It belongs to nobody: closing it without a pending save frees it; after an accepted save
// it emits signal_updataSleepLogSucess() once and closes.
//
// An opener fetches the stored log (HttpReportList::seachSleepLog), then calls open(), connects
// signal_updataSleepLogSucess() and lets the form be.
class ReSleepLog : public QWidget
{
    Q_OBJECT

public:
    explicit ReSleepLog(QWidget *parent = nullptr);
    ~ReSleepLog() override;

    // The record the service delivered for a recording, made ready for the form: a delivery without
    // a stored log gets the recording's data id and an empty flag, one with a stored log the flag "1";
    // the patient id is always the recording's.
    static SleepLogData openedRecord(const SleepLogData &delivered, const QString &dataId, const QString &patientId);
    // Creates the form for a delivered record, shows it and fills it. lockVisitDate: a stored visit
    // date is shown read-only and kept on save.
    static ReSleepLog *open(const SleepLogData &delivered, const QString &dataId, const QString &patientId,
                            bool lockVisitDate);

    // The record the form was opened with; the form never changes it.
    SleepLogData sleepLogData() const { return m_sleepLogData; }
    void setSleepLogData(const SleepLogData &log) { m_sleepLogData = log; }
    bool isVisitDateLocked() const { return m_visitDateLocked; }
    void setVisitDateLocked(bool locked) { m_visitDateLocked = locked; }

    // Fills the widgets from the held record; call once, on a fresh form.
    void setSleepLog();

    // True while a save waits for the service's answer.
    bool isSaving() const { return m_saving; }

signals:
    void signal_updataSleepLogSucess();

public slots:
    void slot_saveBtnCLicked();
    void slot_closeBtnClicked();
    void slot_updateSleepLogFinish(bool bIsSucess);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initText();
    void initStyle();
    void initConnect();
    void fitHeight();
    void setSaving(bool saving);

    ReSleepLogForm *ui;
    SleepLogData m_sleepLogData;
    bool m_visitDateLocked = false;
    bool m_saving = false;
    bool m_saved = false;
    bool m_filled = false;
    QPoint m_dragOffset;
};

#endif // RESLEEPLOG_H
