// The PDF copy of a finished document, made by LibreOffice run headless as a
// program of its own: in a private folder with a profile of its own (so that
// a LibreOffice the user has open never takes the job), under a time limit.
// The PDF beside the document is replaced only by a file that reads as a
// PDF; an old one stays when the conversion fails.
#pragma once

#include <string>

namespace zelrtf {

// The PDF beside a document: the path with the extension of its file name
// (from the name's last '.') replaced by ".pdf", or ".pdf" added.
std::string PdfPathOf(const std::string& documentPath);

struct TPdfOptions {
  // The converting program, looked up in PATH.
  std::string Program = "soffice";
  // At the limit the converter and what it started are ended.
  int LimitMs = 300000;
};

enum class TPdfOutcome { Written, EngineMissing, TimedOut, Failed };

// Converts the finished document; Written when the PDF is in place. Where
// the failure has a reason the user can act on (no converter installed, a
// document too big to convert in time) it is told through the library's
// messages; that the PDF failed at all is the closing writer's to say.
TPdfOutcome WriteDocumentPdf(const std::string& documentPath, const TPdfOptions& options = {});

// The checks and the message of an outcome, for the writer's tests.
// Whether a file reads as a PDF: pdfinfo reads it, or, where pdfinfo is not
// there to ask, it starts as a PDF does and ends with the end mark.
bool FileReadsAsPdf(const std::string& path);
// The message of the reason of an outcome (empty where there is none).
std::string PdfOutcomeMessage(TPdfOutcome outcome);

}  // namespace zelrtf
