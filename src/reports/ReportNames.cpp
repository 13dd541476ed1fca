#include "reports/ReportNames.h"

#include <cstddef>

#include "reports/Reporter.h"

namespace {

bool ReportNamesBlank(const std::string& s) {
  for (const char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// The name as the store keeps it: cut to its length on a character border.
std::string ReportNamesStored(const std::string& s) {
  size_t n = kReportNameLength;
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

int32_t CheckReportName(const TReporter& store, const std::string& name) {
  if (ReportNamesBlank(name)) return kReportNameEmptyText;
  if (store.IndexOfReport(ReportNamesStored(name)) != 0) return kReportNameExistsText;
  return 0;
}
