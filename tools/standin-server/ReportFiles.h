#ifndef STANDIN_REPORTFILES_H
#define STANDIN_REPORTFILES_H

// Files the stand-in service makes and checks: report PDFs, report archives, uploaded archives.

#include <string>
#include <utility>
#include <vector>

namespace standin {

// A one-page PDF that shows the given lines (non-ASCII characters are shown as "?").
std::string makeReportPdf(const std::vector<std::string> &lines);

// A zip archive of the given (name, content) entries, names stored as UTF-8.
// Returns false when the archive could not be built.
bool makeZip(const std::vector<std::pair<std::string, std::string>> &entries, std::string &zip);

// Checks an uploaded recording archive: it must open as a zip archive, every entry must read back
// intact, no entry may name a path outside the archive, the unpacked size must stay reasonable,
// and it must hold an NN-interval file (".nn"). On failure `error` says why.
bool checkRecordingZip(const std::string &zip, std::string &error);

// The entry names of a zip archive in archive order; false when it does not open.
bool listZip(const std::string &zip, std::vector<std::string> &names);

// The content of one entry of a zip archive; false when there is no such entry or it is damaged.
bool readZipEntry(const std::string &zip, const std::string &name, std::string &content);

} // namespace standin

#endif // STANDIN_REPORTFILES_H
