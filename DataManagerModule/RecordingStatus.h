#ifndef RECORDINGSTATUS_H
#define RECORDINGSTATUS_H

#include <QColor>
#include <QString>

// What the recording list shows and allows for each state of a recording, kept apart from painting
// and mouse handling so that both read the same table.
namespace RecordingStatus {

enum class OperationIcons { None, EcgOnly, EcgAndUpload };

// The state cell: the untranslated key of its text (empty for none), its pen, or the progress bar.
struct StatusCell
{
    const char *textKey = "";
    QColor pen;
    bool progressBar = false;
};

StatusCell statusCell(int status);

// The length cell shows for finished states and for merges.
bool showsDuration(int status);

// The patient cell shows the "---" placeholder instead of a name.
bool showsPlaceholder(int status, const QString &patientName);
// The patient cell has a clickable area (the placeholder's box or the name's band).
bool hasPatientArea(int status, const QString &patientName);
// Icons of the operation cell.
OperationIcons operationIcons(int status, const QString &patientName);

// Click rules: what a click on a drawn area may ask for.
bool canChoosePatient(int status, bool everSuccess);
bool uploadIconLive(int status);
bool ecgIconLive(int status);
bool analysisTimesLive(int status, bool everSuccess);

// Pointer-hand rules of the mouse-over cursor.
bool patientAreaPointer(int status, bool everSuccess);
bool iconsPointer(int status, const QString &patientName);
bool analysisTimesPointer(int status);

} // namespace RecordingStatus

#endif // RECORDINGSTATUS_H
