#ifndef MERGEWRITER_H
#define MERGEWRITER_H

#include "DataManagerModule/Merge/MergePlan.h"

#include <QString>

#include <atomic>
#include <functional>

// Writes the merged .bin and .bp of a checked plan, streaming block by block: one header (the
// first recording's), the samples of every recording with the gaps filled by "0" bytes, the .bp
// lines with one "9999 9999 9999" line per missing second. Both files are written beside their
// final names and renamed only when everything was read and written; on any failure neither
// exists afterwards and the sources are as they were.
namespace MergeWriter {

using Progress = std::function<void(qint64 done, qint64 total)>;

// The bytes of the merged .bin (header included).
qint64 mergedBinSize(const MergePlan &plan);

bool write(const MergePlan &plan, QString *error = nullptr, const std::atomic_bool *cancel = nullptr,
           const Progress &progress = Progress());

} // namespace MergeWriter

#endif // MERGEWRITER_H
