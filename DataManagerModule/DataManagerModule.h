#ifndef DATAMANAGERMODULE_H
#define DATAMANAGERMODULE_H

#include <QWidget>

// The recording page of the main window: recorder detection, extraction, the list of recordings and
// their upload. The main window creates it on the first choice of its module button and keeps it.
class DataManagerModule : public QWidget
{
    Q_OBJECT
public:
    explicit DataManagerModule(QWidget *parent = nullptr);
    ~DataManagerModule() override;

    // Closes the ECG viewer window when the page has opened one; called on every account switch.
    void closeEcgViewer();

public slots:
    // The user confirmed closing the program while work runs: stops every extraction (the recorder
    // thread's read loop ends), clears the extracting and uploading flags and lets the program end
    // when nothing else runs.
    void slot_disconnectExtractingDevice();
};

#endif // DATAMANAGERMODULE_H
