#ifndef LISTROLES_H
#define LISTROLES_H

#include <Qt>

// Item data roles of the recording list: the record's fields and the rectangles of the clickable areas
// (viewport coordinates) that the delegate stores from the same row layout it paints with.
namespace EcgListRole {
constexpr int Device = Qt::UserRole + 2;
constexpr int UniqureId = Qt::UserRole + 3;
constexpr int EverSuccess = Qt::UserRole + 7;
constexpr int Checked = Qt::UserRole + 10;
constexpr int ExtractTime = Qt::UserRole + 13;
constexpr int Duration = Qt::UserRole + 15;
constexpr int AnalyzeStart = Qt::UserRole + 16;
constexpr int AnalyzeEnd = Qt::UserRole + 17;
constexpr int CollectStart = Qt::UserRole + 18;
constexpr int CollectEnd = Qt::UserRole + 19;
constexpr int AnalyzeStartRect = Qt::UserRole + 20;
constexpr int AnalyzeEndRect = Qt::UserRole + 21;
constexpr int PatientRect = Qt::UserRole + 22;
constexpr int Status = Qt::UserRole + 23;
constexpr int Progress = Qt::UserRole + 24;
constexpr int CheckBoxRect = Qt::UserRole + 43;
constexpr int UploadIconRect = Qt::UserRole + 45;
constexpr int EcgIconRect = Qt::UserRole + 46;
constexpr int Title = Qt::UserRole + 48;
constexpr int PatientName = Qt::UserRole + 49;
constexpr int Combined = Qt::UserRole + 76;
} // namespace EcgListRole

// Item data roles of the device tree.
namespace DeviceTreeRole {
constexpr int DeviceId = Qt::UserRole + 1;
constexpr int PortName = Qt::UserRole + 2;
constexpr int ExtraText = Qt::UserRole + 3;
constexpr int Caption = Qt::UserRole + 4;
constexpr int GroupName = Qt::UserRole + 5;
constexpr int IsGroup = Qt::UserRole + 6;
constexpr int SortKey = Qt::UserRole + 8;
constexpr int Checked = Qt::UserRole + 10;
constexpr int Expanded = Qt::UserRole + 11;
constexpr int IconRect = Qt::UserRole + 12;
constexpr int CheckBoxRect = Qt::UserRole + 43;
} // namespace DeviceTreeRole

#endif // LISTROLES_H
