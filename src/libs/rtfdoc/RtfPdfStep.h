// The step that writes a finished document also as PDF, beside it.
#pragma once

#include <string>

namespace rtfdoc {

// Writes the PDF of the RTF document at rtfPath; false when none was
// written (a reason the user can act on has then been told).
bool WritePdfOfDocument(const std::string& rtfPath);

}  // namespace rtfdoc
