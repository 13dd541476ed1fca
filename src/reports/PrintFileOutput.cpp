/*
 * Chooses the file a print job writes and brings its pages into the print file afterwards.
 * PreparePrintFileOutput runs before the job, and its outputFile must be passed unchanged to
 * SettlePrintFileOutput once the job has ended. Comparing that name with the print file's is how
 * the second call knows whether a separate file was used.
 */
#include "reports/PrintFileOutput.h"

#include <cstdint>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "reports/PrintFiles.h"

namespace {

constexpr int32_t kPrintFileOutputTextTitle = 1427;
constexpr int32_t kPrintFileOutputTextNotAdded = 3707;
constexpr int32_t kPrintFileOutputTextKeptIn = 15950;
constexpr int32_t kPrintFileOutputTextCannotWrite = 15951;
constexpr const char* kPrintFileOutputExtension = "._pr";

// Keeps the trailing slash; a bare name gives "./", the current folder.
std::string PrintFileOutputFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The print file's name without folder and extension, as the stem of the output's name.
std::string PrintFileOutputStem(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot in first place is no extension: "a.prn" becomes "a", but ".prn" keeps its name.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + ".";
}

void PrintFileOutputKept(const std::string& outputFile) {
  ShowError(ProgramText(kPrintFileOutputTextTitle) + "|" + ProgramText(kPrintFileOutputTextNotAdded) + "\n" +
            Format(ProgramText(kPrintFileOutputTextKeptIn), outputFile));
}

}  // namespace

bool PreparePrintFileOutput(const std::string& printFile, bool append, std::string& outputFile) {
  outputFile.clear();
  if (printFile.empty()) return true;
  if (!append) {
    outputFile = printFile;
    return true;
  }
  outputFile = sys::CreateUniqueFile(PrintFileOutputFolder(printFile), PrintFileOutputStem(printFile),
                                     kPrintFileOutputExtension);
  if (!outputFile.empty()) return true;
  ShowError(ProgramText(kPrintFileOutputTextTitle) + "|" +
            Format(ProgramText(kPrintFileOutputTextCannotWrite), printFile));
  return false;
}

bool SettlePrintFileOutput(const std::string& printFile, const std::string& outputFile, bool jobDone) {
  // Nothing to settle: the job went to the printer or wrote the print file directly.
  if (outputFile.empty() || outputFile == printFile) return true;
  // An output without bytes is treated like a job that did not finish, so the print file is not
  // touched.
  if (!jobDone || sys::FileSize(outputFile) <= 0) {
    sys::RemoveFile(outputFile);
    return true;
  }
  if (!sys::FileExists(printFile)) {
    // A rename within the folder: the print file appears whole.
    if (sys::MoveFiles({{outputFile, printFile}}).empty()) return true;
  } else if (AppendFile(printFile, outputFile)) {
    // Removed only after the append succeeded, since until then it holds the only copy of the new
    // pages.
    sys::RemoveFile(outputFile);
    return true;
  }
  // Reached when either the move or the append failed.
  PrintFileOutputKept(outputFile);
  return false;
}
