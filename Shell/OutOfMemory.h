#ifndef OUTOFMEMORY_H
#define OUTOFMEMORY_H

#include <QObject>

class MyMessageBox;

// The disk-full warning of the recording and report pages: a warning box whose OK opens the settings
// page, where the user can choose another data folder.
class OutOfMemory : public QObject
{
    Q_OBJECT

public:
    explicit OutOfMemory(QObject *parent = nullptr);
    ~OutOfMemory() override;

    void showNotice();

private slots:
    void slot_okBtnClick();

private:
    MyMessageBox *m_box;
};

#endif // OUTOFMEMORY_H
