#ifndef CREPORTMANAGERMODULE_H
#define CREPORTMANAGERMODULE_H

#include <QWidget>

class QStackedWidget;

// The report page of the main window: the paged list of analysed recordings with their reports.
// The main window creates it on the first choice of its module button, keeps it, and refreshes its
// list each time the page is chosen again coming from another page.
class CReportManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit CReportManagerModule(QWidget *parent = nullptr);
    ~CReportManagerModule() override;

    // Goes back to the first page and asks for the list again with the filters the page keeps.
    void refreshReportList();
    // Shows the list panel and hides the page's other panels.
    void showListPage();

    int currentPage() const { return m_currentPage; }

public slots:
    // The user confirmed closing the program while work runs: the page's downloads are abandoned,
    // the downloading flag is cleared and the program ends when nothing else runs.
    void slot_forceCloseApp();

private:
    QStackedWidget *m_panels = nullptr;
    QWidget *m_listPanel = nullptr;
    int m_currentPage = 1;
    int m_pageSize = 1;
};

#endif // CREPORTMANAGERMODULE_H
