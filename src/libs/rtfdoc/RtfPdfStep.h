// The step that writes a finished document also as PDF, beside it.
#pragma once

#include <string>

namespace rtfdoc {

// Writes the PDF of the RTF document at rtfPath; false when none was
// written. Until the conversion is part of the library it answers that it
// is not available.
bool WritePdfOfDocument(const std::string& rtfPath);

}  // namespace rtfdoc
