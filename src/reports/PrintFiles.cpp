/*
 * Passes raw sends and page appends on to the print system, copying its reason text out only if
 * the caller gave an error pointer.
 */
#include "reports/PrintFiles.h"

#include "platform/vcl/PrintSystem.h"

bool SendFileToPrinter(const std::string& fileName, const std::string& printer, const std::string& docName,
                       int32_t repeat, std::string* error) {
  // Cuts a list entry to its queue name: "Laser on port1" gives "Laser".
  const size_t on = printer.find(" on ");
  const std::string queue = on == std::string::npos ? printer : printer.substr(0, on);
  std::string reason;
  bool ok = true;
  // Stops at the first failed copy; a repeat of 0 sends nothing and returns true.
  for (int32_t i = 0; i < repeat && ok; ++i) ok = prn::SendRawFile(fileName, queue, docName, 1, reason);
  if (error) *error = reason;
  return ok;
}

bool AppendFile(const std::string& target, const std::string& source, std::string* error) {
  std::string reason;
  const bool ok = prn::AppendPdfPages(target, source, reason);
  if (error) *error = reason;
  return ok;
}
