#ifndef ADDNNDIALOG_H
#define ADDNNDIALOG_H

#include "DB/EcgData.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The widgets of the add dialog: ten text fields behind their captions in five rows of two, and
// the add button. Sizes are before screen scaling.
class AddNNDialogForm
{
public:
    void setupUi(QDialog *dialog);

    QWidget *backWidget = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *lblTitle = nullptr;
    QWidget *contentWidget = nullptr;
    QTextEdit *deviceNo = nullptr;
    QTextEdit *zipPath = nullptr;
    QTextEdit *fetchDate = nullptr;
    QTextEdit *frequency = nullptr;
    QTextEdit *collectSDate = nullptr;
    QTextEdit *patientName = nullptr;
    QTextEdit *collectEDate = nullptr;
    QTextEdit *patientId = nullptr;
    QTextEdit *analysisSDate = nullptr;
    QTextEdit *analysisEDate = nullptr;
    QPushButton *add = nullptr;
};

// Enters an NN-interval file that lies on disk (with the .bp file of its recording beside it) as a
// recording of the list. A service function, offered to one fixed account only.
class AddNNDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddNNDialog(QWidget *parent = nullptr);
    ~AddNNDialog() override;

    AddNNDialogForm *form() const { return ui; }

signals:
    void signal_addLocalNNToListView(EcgData ecg);

public slots:
    void slot_buttonClicked();

private:
    AddNNDialogForm *ui;
};

#endif // ADDNNDIALOG_H
