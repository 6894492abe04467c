#ifndef RESLEEPLOGFORM_H
#define RESLEEPLOGFORM_H

#include <QList>

class DateCalendar;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class QWidget;

// The sleep-log questionnaire's widget tree: the blue title bar with Save and Close, and in a scroll
// area the visit date, the patient's basic data, disease and drug history, the questionnaires on the
// recorder and on the night, the advice box and the lower Save button. Sizes are before screen
// scaling. Object names are used by the style sheets, the scaling of the tree and the answer mapping;
// every choice question's options sit in a container of their own so that radio buttons of one
// question exclude each other only.
class ReSleepLogForm
{
public:
    void setupUi(QWidget *form);

    // The option buttons of every choice question, found by their object names.
    QList<QAbstractButton *> optionButtons() const { return m_options; }

    QWidget *logWidget = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *BtnTitleSave = nullptr;
    QPushButton *BtnClose = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QWidget *widget_3 = nullptr;
    QWidget *widget_5 = nullptr;
    QLabel *lblDate = nullptr;
    DateCalendar *dateWidget = nullptr;
    QLabel *visitDate = nullptr;

    QGroupBox *groupPatientInfo = nullptr;
    QLabel *lblName = nullptr;
    QLabel *userName = nullptr;
    QLabel *lblSex = nullptr;
    QLabel *userSex = nullptr;
    QLabel *lblBirthday = nullptr;
    QLabel *userBirthday = nullptr;
    QLabel *lblProfessional = nullptr;
    QLabel *userProfessional = nullptr;
    QLabel *lblEdu = nullptr;
    QLabel *userEdu = nullptr;
    QLabel *lblHeight = nullptr;
    QLabel *userHeight = nullptr;
    QLabel *lblWeight = nullptr;
    QLabel *userWeight = nullptr;

    QGroupBox *groupDiseaseHis = nullptr;
    QCheckBox *checkBoxCardiovascular = nullptr;
    QCheckBox *checkBoxHypertension = nullptr;
    QCheckBox *checkBoxDiabetes = nullptr;
    QCheckBox *checkBoxDepression = nullptr;
    QLabel *lblOthers = nullptr;
    QLineEdit *othersDisease = nullptr;

    QGroupBox *groupDrugHis = nullptr;
    QLabel *lblLongTerm = nullptr;
    QRadioButton *radioBtn6Month = nullptr;
    QRadioButton *radioBtn1Year = nullptr;
    QRadioButton *radioBtn3Years = nullptr;
    QRadioButton *radioBtn5Years = nullptr;
    QLabel *lblDrugType = nullptr;
    QCheckBox *checkBoxCardiovascularM = nullptr;
    QCheckBox *checkBoxDiabetesM = nullptr;
    QCheckBox *checkBoxHypertensionM = nullptr;
    QCheckBox *checkBoxDepressionM = nullptr;
    QLabel *lblOthersM = nullptr;
    QLineEdit *othersDrug = nullptr;

    QGroupBox *groupQuestion = nullptr;
    QLabel *lblDeviceOperation = nullptr;
    QRadioButton *radioBtnHard = nullptr;
    QRadioButton *radioBtnOrdinary = nullptr;
    QRadioButton *radioBtnSimple = nullptr;
    QRadioButton *radioBtnVerySimple = nullptr;
    QLabel *lblStickFeel = nullptr;
    QRadioButton *radioBtnVeryNComfortable = nullptr;
    QRadioButton *radioBtnNComfortable = nullptr;
    QRadioButton *radioBtnOrdinartF = nullptr;
    QRadioButton *radioBtnNEffect = nullptr;
    QLabel *lblNightInterference = nullptr;
    QRadioButton *radioBtnBig = nullptr;
    QRadioButton *radioBtnMedium = nullptr;
    QRadioButton *radioBtnSmall = nullptr;
    QRadioButton *radioBtnNoFeel = nullptr;

    QGroupBox *groupAwaken = nullptr;
    QLabel *lblNigthSleep = nullptr;
    QRadioButton *radioBtnBad = nullptr;
    QRadioButton *radioBtnOrdinaryS = nullptr;
    QRadioButton *radioBtnFine = nullptr;
    QLabel *lblSleepBegin = nullptr;
    QRadioButton *radioBtnHardB = nullptr;
    QRadioButton *radioBtnOrdinaryB = nullptr;
    QRadioButton *radioBtnFineB = nullptr;
    QLabel *lblDream = nullptr;
    QRadioButton *radioBtnWholeNight = nullptr;
    QRadioButton *radioBtnBeginSleep = nullptr;
    QRadioButton *radioBtnBeforAwaken = nullptr;
    QRadioButton *radioBtnExixt = nullptr;
    QRadioButton *radioBtnNo = nullptr;
    QLabel *lblAwaken = nullptr;
    QCheckBox *checkBoxSleepy = nullptr;
    QCheckBox *checkBoxDizzness = nullptr;
    QCheckBox *checkBoxOrdinaryA = nullptr;
    QCheckBox *checkBoxSpirited = nullptr;

    QWidget *widget_4 = nullptr;
    QLabel *lblAdvice = nullptr;
    QTextEdit *editAdvice = nullptr;
    QWidget *widget_2 = nullptr;
    QPushButton *BtnSave = nullptr;

private:
    QList<QAbstractButton *> m_options;
};

#endif // RESLEEPLOGFORM_H
