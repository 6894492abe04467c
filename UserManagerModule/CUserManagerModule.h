#ifndef CUSERMANAGERMODULE_H
#define CUSERMANAGERMODULE_H

#include <QWidget>

// The patient page of the main window: patient groups, their patients and each patient's analysis
// history. The main window creates it on the first choice of its module button and keeps it.
class CUserManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit CUserManagerModule(QWidget *parent = nullptr);
    ~CUserManagerModule() override;
};

#endif // CUSERMANAGERMODULE_H
