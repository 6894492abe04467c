#ifndef REPORTROWFORM_H
#define REPORTROWFORM_H

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The widget tree shared by the report list's title row and its data rows: one single-line table
// row of fixed-width columns. The title builds caption labels where a data row has its combo box,
// buttons and busy indicator. Widths are before screen scaling.
class ReportRowForm
{
public:
    enum Kind { TitleRow, DataRow };

    void setupUi(QWidget *row, Kind kind);
    // The form's own texts: none of its cells has a designer text.
    void retranslateUi(QWidget *row);

    QHBoxLayout *outerLayout = nullptr;
    QWidget *backWidget = nullptr;
    QHBoxLayout *innerLayout = nullptr;
    QCheckBox *checkBox = nullptr;
    QLabel *userNameLab = nullptr;
    QLabel *uploadTimeLab = nullptr;
    QLabel *collectSTimeLab = nullptr;
    QLabel *collectETimeLab = nullptr;
    QLabel *analyzeSTimeLab = nullptr;
    QLabel *analyzeETimeLab = nullptr;
    QLabel *durationLab = nullptr;
    QLabel *reportStatusLab = nullptr;
    // title row
    QLabel *reportType = nullptr;
    QLabel *operationLab = nullptr;
    QLabel *alDownloadLab = nullptr;
    QLabel *lblMargin = nullptr;
    // data row
    QWidget *widget = nullptr;
    QComboBox *comboBox = nullptr;
    QWidget *widget_2 = nullptr;
    QLabel *downloadLab = nullptr;
    QPushButton *downloadBtn = nullptr;
    QPushButton *sleepLogBtn = nullptr;
    QWidget *widget_3 = nullptr;
    QPushButton *sleepBtn = nullptr;
    QPushButton *breathBtn = nullptr;
    QPushButton *subHealthBtn = nullptr;
    QPushButton *HRVBtn = nullptr;
    QPushButton *yinYangBtn = nullptr;
};

#endif // REPORTROWFORM_H
