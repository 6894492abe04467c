#ifndef CPATIENTLISTITEM_H
#define CPATIENTLISTITEM_H

#include "DB/PatientInfo.h"

#include <QWidget>

class QLabel;

// One row of the patient picker: nine centred labels, or the column titles when it is the header.
class CPatientListItem : public QWidget
{
    Q_OBJECT
public:
    explicit CPatientListItem(bool isHeader, const PatientInfo &patient, QWidget *parent = nullptr);
    ~CPatientListItem() override;

    PatientInfo getPatientInfo() const;
    QString getUserName() const;
    // The text shown in a column (0 = name ... 8 = visit number), for tests and pictures.
    QString columnText(int column) const;
    // The group column of a patient: the default group by its translated name, others as named.
    static QString groupNameShown(const PatientInfo &patient);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillTexts();

    QWidget *backWidget = nullptr;
    QList<QLabel *> m_labels;
    bool m_isHeader = false;
    PatientInfo m_patient;
};

#endif // CPATIENTLISTITEM_H
