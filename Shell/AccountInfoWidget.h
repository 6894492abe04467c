#ifndef ACCOUNTINFOWIDGET_H
#define ACCOUNTINFOWIDGET_H

#include <QDialog>
#include <QList>

#include "DB/ReportData.h"

class QLabel;

namespace Ui {
class AccountInfoWidget;
}

// The account's report quotas: for each of the five report kinds the total, used and remaining
// counts, as the service sends them. The account pop-up creates it once and hands it every reply.
class AccountInfoWidget : public QDialog
{
    Q_OBJECT
public:
    explicit AccountInfoWidget(QWidget *parent = nullptr);
    ~AccountInfoWidget() override;

    // Resets every count to "--", shows the page and fills the rows of the kinds in the list.
    void setAccountInfo(QList<AccountInfoData> list);

    // The report codes in row order.
    static QStringList reportCodes();

public slots:
    void slot_onCloseBtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void resetTexts();

    Ui::AccountInfoWidget *ui;
    QPoint m_dragOffset;
};

#endif // ACCOUNTINFOWIDGET_H
