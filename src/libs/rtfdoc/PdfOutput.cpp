/*
 * Makes the PDF copy by running an external converter in a private temporary folder. PdfConvert
 * links the document into that folder, runs the program, picks up the PDF it left, tests it with
 * FileReadsAsPdf and then writes it through an AtomicFile to the place PdfPathOf gives.
 * WriteDocumentPdf wraps this and passes on a message where PdfOutcomeMessage has one for the
 * outcome.
 */
#include "libs/rtfdoc/PdfOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "libs/rtfdoc/ZelMessages.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace zelrtf {

namespace {

constexpr int kPdfCheckLimitMs = 60000;

// A file address of a local path, every byte outside the plain ones escaped.
std::string PdfFileUrl(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  // The unsigned type keeps ch >> 4 within 0 to 15; a signed byte above 127 would give a negative
  // index. The letter ü, bytes C3 BC in UTF-8, becomes %C3%BC.
  for (unsigned char ch : path) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
        std::strchr("/-._~", ch)) {
      url.push_back(char(ch));
    } else {
      url.push_back('%');
      url.push_back(hex[ch >> 4]);
      url.push_back(hex[ch & 15]);
    }
  }
  return url;
}

// Appends to bytes; after a read error it returns false with the part already read still in there.
bool PdfReadWhole(const std::string& path, std::vector<char>& bytes) {
  int error = 0;
  std::FILE* f = sys::OpenFileForReading(path, error);
  if (!f) return false;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// The work folder goes with everything in it, whatever the outcome.
struct TPdfWorkFolder {
  std::string path;
  ~TPdfWorkFolder() {
    // An empty path means that no folder was made, so there is nothing to remove.
    if (!path.empty()) sys::RemoveFolderTree(path);
  }
};

TPdfOutcome PdfConvert(const std::string& documentPath, const TPdfOptions& options) {
  if (!sys::FileExists(documentPath)) return TPdfOutcome::Failed;
  // From here each return removes the folder through the destructor, so the result has to be
  // copied out before PdfConvert ends.
  TPdfWorkFolder work{sys::CreatePrivateTempFolder("zelpdf-")};
  if (work.path.empty()) return TPdfOutcome::Failed;
  const std::string outDir = work.path + "out/";
  std::error_code ec;
  if (!std::filesystem::create_directory(outDir, ec)) return TPdfOutcome::Failed;
  // The converter sees a plain name of ours: a document's name that begins
  // with '-' or holds odd characters never reaches its command line.
  const std::string input = work.path + "dokument.rtf";
  // A relative link target would be resolved from the work folder, hence the expanded path.
  std::filesystem::create_symlink(sys::ExpandFileName(documentPath), input, ec);
  if (ec) return TPdfOutcome::Failed;

  const std::vector<std::string> argv = {options.Program,
                                         "-env:UserInstallation=" + PdfFileUrl(work.path + "profile"),
                                         "--headless",
                                         "--invisible",
                                         "--nologo",
                                         "--norestore",
                                         "--nolockcheck",
                                         "--nodefault",
                                         "--convert-to",
                                         "pdf",
                                         "--outdir",
                                         outDir,
                                         input};
  const sys::TimedRunResult run = sys::RunProgramWithLimit(argv, options.LimitMs, true);
  if (!run.started) return TPdfOutcome::EngineMissing;
  if (run.timedOut) return TPdfOutcome::TimedOut;

  // The exit code is not consulted: what counts is a file in the output folder that reads as a
  // PDF. With several, the last one listed is taken.
  std::string produced;
  for (const sys::FolderEntry& e : sys::ListFolder(outDir))
    if (e.isFile && e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".pdf") == 0)
      produced = outDir + e.name;
  if (produced.empty() || !FileReadsAsPdf(produced)) return TPdfOutcome::Failed;

  std::vector<char> bytes;
  if (!PdfReadWhole(produced, bytes)) return TPdfOutcome::Failed;
  sys::AtomicFile out;
  // The chain stops at its first failure, so Commit is reached only after a complete write.
  if (!out.OpenDerived(PdfPathOf(documentPath), documentPath) ||
      !out.Write(bytes.data(), int64_t(bytes.size())) || !out.Commit())
    return TPdfOutcome::Failed;
  return TPdfOutcome::Written;
}

}  // namespace

std::string PdfPathOf(const std::string& documentPath) {
  const size_t slash = documentPath.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = documentPath.rfind('.');
  // A dot in a folder name is no extension: /a.b/plan becomes /a.b/plan.pdf, while /a/plan.v2.rtf
  // becomes /a/plan.v2.pdf.
  if (dot == std::string::npos || dot < nameStart) return documentPath + ".pdf";
  return documentPath.substr(0, dot) + ".pdf";
}

bool FileReadsAsPdf(const std::string& path) {
  const sys::TimedRunResult r = sys::RunProgramWithLimit({"pdfinfo", path}, kPdfCheckLimitMs, true);
  // Once pdfinfo has started its verdict is final, and running out of time counts as unreadable;
  // the byte checks below serve where it could not start.
  if (r.started) return !r.timedOut && r.exitCode == 0;
  std::vector<char> bytes;
  if (!PdfReadWhole(path, bytes) || bytes.size() < 16 || std::memcmp(bytes.data(), "%PDF-", 5) != 0)
    return false;
  const std::string tail(bytes.end() - std::min<size_t>(bytes.size(), 1024), bytes.end());
  return tail.find("%%EOF") != std::string::npos;
}

std::string PdfOutcomeMessage(TPdfOutcome outcome) {
  switch (outcome) {
    case TPdfOutcome::EngineMissing:
      return "W Für die Ausgabe im PDF-Format wird LibreOffice benötigt:\n"
             "bitte das Paket libreoffice-writer-nogui installieren.";
    case TPdfOutcome::TimedOut: return "W Das Dokument ist zu umfangreich\nfür eine Ausgabe im PDF-Format!";
    case TPdfOutcome::Written:
    case TPdfOutcome::Failed: break;
  }
  return {};
}

TPdfOutcome WriteDocumentPdf(const std::string& documentPath, const TPdfOptions& options) {
  const TPdfOutcome outcome = PdfConvert(documentPath, options);
  const std::string reason = PdfOutcomeMessage(outcome);
  if (!reason.empty()) Message(reason);
  return outcome;
}

}  // namespace zelrtf
