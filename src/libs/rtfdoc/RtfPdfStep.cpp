/*
 * Reduces the PDF writer's outcome to yes or no: only Written counts.
 */
#include "libs/rtfdoc/RtfPdfStep.h"

#include <string>

#include "libs/rtfdoc/PdfOutput.h"

namespace rtfdoc {

bool WritePdfOfDocument(const std::string& rtfPath) {
  return zelrtf::WriteDocumentPdf(rtfPath) == zelrtf::TPdfOutcome::Written;
}

}  // namespace rtfdoc
