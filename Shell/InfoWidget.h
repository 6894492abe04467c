#ifndef INFOWIDGET_H
#define INFOWIDGET_H

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "DB/ReportData.h"

class AccountInfoWidget;

namespace Ui {
class InfoWidget;
}

// The small pop-up under the signed-in user's picture and name in the main window's title bar: the
// end date of the account's authorisation, and the lines account information (the quota page),
// switch account and quit. It asks the service for the end date itself until it knows one.
class InfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWidget(QWidget *parent = nullptr);
    ~InfoWidget() override;

    // Stops the hide timer, asks for the end date while none is known, colours the date line, shows.
    void showPopup();
    // Hides the pop-up 200 ms from now unless the pointer comes back first.
    void restartHideTimer();

    // The last moment of the authorisation, or an invalid date-time while none is known.
    QDateTime dueMoment() const;
    // The last moment of the authorisation for an end date sent by the service ("yyyy-MM-dd"); an
    // invalid date-time for a text of any other form.
    static QDateTime dueMomentOf(const QString &authorizeEndTime);
    // The colour of the date line: red from the due moment on, black before it, neutral while unknown.
    static QString dueColor(const QDateTime &due, const QDateTime &now);

    // The quota page, once the account information line has been clicked.
    AccountInfoWidget *accountInfoWidget() const;
    QString dueText() const;
    QString dueStyleSheet() const;

signals:
    void signal_switchAccount();
    void signal_quit();

public slots:
    void slot_hideWidget();
    void slot_qureyAccountFinish(QList<AccountInfoData> list, QString authorizeEndTime);
    void slot_qureyAccountInfoFinish(QList<AccountInfoData> list, QString authorizeEndTime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isDueKnown() const;
    void fitWidth();
    // The window takes the bubble's own shape, so that no square corners show where the window
    // system draws no translucency.
    void updateShape();
    void setDueColor(const QString &color);
    void setLineTexts();

    Ui::InfoWidget *ui;
    QTimer m_hideTimer;
    QPointer<AccountInfoWidget> m_accountInfo;
    QPointer<QObject> m_dueQuery;  // the due-date query under way, if any
    QDateTime m_dueMoment;
    QDateTime m_unknownMoment;
    QString m_dueColor;
};

#endif // INFOWIDGET_H
