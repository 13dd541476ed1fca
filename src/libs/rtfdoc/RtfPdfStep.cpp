#include "libs/rtfdoc/RtfPdfStep.h"

#include <string>

namespace rtfdoc {

bool WritePdfOfDocument(const std::string& /*rtfPath*/) { return false; }

}  // namespace rtfdoc
