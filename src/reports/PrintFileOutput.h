// Where a print job's pages go when the user names a print file, and what
// becomes of them when the job ends. Without appending the job writes the
// print file itself (the print system replaces it whole only when the job
// has gone through). When appending, the job writes a file of its own beside
// the print file (a unique name ending "._pr"), whose pages are added to the
// print file's once the job has gone through whole; a print file that does
// not exist yet is made from them. A job that was cancelled or failed leaves
// the print file as it was.
#pragma once

#include <string>

// The file the job writes: empty without a print file (the job goes to the
// printer), the print file itself without appending, else a new unique file
// beside it. False, with outputFile empty, when that file cannot be made in
// the print file's folder: the box that says so has been shown.
bool PreparePrintFileOutput(const std::string& printFile, bool append, std::string& outputFile);

// Settles the job's output once its document has ended. jobDone: every page
// went to the document. False when the pages could not reach the print file:
// the job's own file is then kept and the error box names it. The job's own
// file is gone in every other case.
bool SettlePrintFileOutput(const std::string& printFile, const std::string& outputFile, bool jobDone);
