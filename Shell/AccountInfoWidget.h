#ifndef ACCOUNTINFOWIDGET_H
#define ACCOUNTINFOWIDGET_H

#include <QList>

#include "DB/ReportData.h"
#include "Shell/FramelessDialog.h"

class QLabel;

namespace Ui {
class AccountInfoWidget;
}

// The account's report quotas: for each of the five report kinds the total, used and remaining
// counts, as the service sends them. The account pop-up creates it once and hands it every reply.
class AccountInfoWidget : public FramelessDialog
{
    Q_OBJECT
public:
    explicit AccountInfoWidget(QWidget *parent = nullptr);
    ~AccountInfoWidget() override;

    // Resets every count to "--", shows the page in front and fills the rows of the kinds in the
    // list.
    void setAccountInfo(QList<AccountInfoData> list);
    // The quotas could not be fetched: the page shows in front with every count "--" and says so
    // until its next showing.
    void showFailure();
    QString failureText() const;   // empty while nothing is said

    // The report codes in row order.
    static QStringList reportCodes();

public slots:
    void slot_onCloseBtnClicked();

private:
    void resetTexts();
    void showInFront();

    Ui::AccountInfoWidget *ui;
};

#endif // ACCOUNTINFOWIDGET_H
