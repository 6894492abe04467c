#ifndef NEWECGVIEWERFORM_H
#define NEWECGVIEWERFORM_H

class CustomDateTimeEdit;
class QCustomPlot;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class QWidget;

// The ECG viewer's widget tree: title bar with the window buttons, and three pages: loading, the
// trace with its controls, and the failure page. Sizes are before screen scaling; the object names
// are used by the style sheets and by the scaling of the widget tree.
class NewECGViewerForm
{
public:
    void setupUi(QWidget *viewer);
    // The texts of the form, set again on every language change.
    void retranslateUi(QWidget *viewer);

    QWidget *backWidget = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *minBtn = nullptr;
    QPushButton *maxOrNormalBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *loadingPage = nullptr;
    QLabel *lblImage = nullptr;
    QLabel *lblLoading = nullptr;
    QWidget *ECGPage = nullptr;
    QWidget *operationWidget = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblTimeRange = nullptr;
    QLabel *lblStartTime = nullptr;
    CustomDateTimeEdit *dateTimeEdit = nullptr;
    QPushButton *btnSkip = nullptr;
    QWidget *radioWidget = nullptr;
    QPushButton *btnShowRPoint = nullptr;
    QRadioButton *radioButtonMod = nullptr;
    QRadioButton *radioButtonAdd = nullptr;
    QRadioButton *radioButtonDel = nullptr;
    QCustomPlot *customPlot = nullptr;
    QScrollBar *horizontalScrollBar = nullptr;
    QWidget *loadFailPage = nullptr;
    QLabel *lblFailImage = nullptr;
    QLabel *lblFail = nullptr;
    QLabel *lblTryAgain = nullptr;
    QLabel *lblCancel = nullptr;
};

#endif // NEWECGVIEWERFORM_H
