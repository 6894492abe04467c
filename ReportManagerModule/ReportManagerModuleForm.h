#ifndef REPORTMANAGERMODULEFORM_H
#define REPORTMANAGERMODULEFORM_H

class DateCalendar;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SearchLineEdit;

// The report page's widget tree: the tool bar (account, date and name filters, download and
// refresh), the list page (title row, list, paging bar) and the fail page. Sizes are before
// screen scaling; the object names carry the style sheets and the scaling.
class Ui_ReportManagerModule
{
public:
    void setupUi(QWidget *page);
    void retranslateUi(QWidget *page);

    QVBoxLayout *verticalLayout_5 = nullptr;
    QWidget *backWidget = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QWidget *operateWidget = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QComboBox *comboBox = nullptr;
    QWidget *dateContentWidget = nullptr;
    DateCalendar *dateWidget = nullptr;
    SearchLineEdit *lineEdit = nullptr;
    QWidget *widget_3 = nullptr;
    QPushButton *downloadBtn = nullptr;
    QLabel *downloadMovieLab = nullptr;
    QLabel *downladTextLab = nullptr;
    QPushButton *uploadBtn = nullptr;
    QPushButton *freshBtn = nullptr;
    QLabel *separaterLable = nullptr;
    QWidget *widget_9 = nullptr;
    QStackedWidget *dataStackedWidget = nullptr;
    QWidget *dataPage = nullptr;
    QWidget *titleWidget = nullptr;
    QHBoxLayout *titleLayout = nullptr;
    QListWidget *listWidget = nullptr;
    // Stands in the list's place when a filter leaves no report to list.
    QLabel *noMatchLab = nullptr;
    QWidget *pageWidget = nullptr;
    QLabel *page = nullptr;
    QLabel *totalCountLab = nullptr;
    QPushButton *previousPageBtn = nullptr;
    QWidget *widget_5 = nullptr;
    QPushButton *firstPageBtn = nullptr;
    QPushButton *secondPageBtn = nullptr;
    QPushButton *thirdPageBrn = nullptr;
    QLabel *pageDotsLab = nullptr;
    QPushButton *fourthPageBtn = nullptr;
    QPushButton *lastPageBtn = nullptr;
    QPushButton *nextPageBtn = nullptr;
    QWidget *widget_4 = nullptr;
    QWidget *widget_6 = nullptr;
    QLineEdit *skipLineEdit = nullptr;
    QPushButton *skipBtn = nullptr;
    QWidget *failPage = nullptr;
    QLabel *failImg = nullptr;
    QLabel *failText = nullptr;
};

#endif // REPORTMANAGERMODULEFORM_H
