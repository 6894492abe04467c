#ifndef ABOUTWIDGET_H
#define ABOUTWIDGET_H

#include "Shell/FramelessDialog.h"

class QEvent;
class QObject;

namespace Ui {
class AboutWidget;
}

// The about dialog: logo, product title, slogan, version, the link to the service's terms of use
// (opened in the user's language in the default browser) and the maker's lines. Each opening makes
// a new one; it is application-modal, shown with show(), and deletes itself when it closes.
class AboutWidget : public FramelessDialog
{
    Q_OBJECT
public:
    explicit AboutWidget(QWidget *parent = nullptr);
    ~AboutWidget() override;

    // The terms page for a language code ("zh", "tw" or "en").
    static QString termsUrl(const QString &languageCode);

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slot_onCloseBtnClicked();
    void slot_okBtnClicked();

private:
    Ui::AboutWidget *ui;
};

#endif // ABOUTWIDGET_H
