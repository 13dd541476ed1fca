/*
 * Holds the one set of print dialog choices for the run and the day they were first asked for. It
 * is handed out by reference, so callers change it in place.
 */
#include "reports/PrintDialogSettings.h"

#include <ctime>

#include "platform/vcl/Edits.h"

namespace {

// Today's date as the date pickers hold it.
double PrintSettingsToday() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  localtime_r(&now, &t);
  return EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

struct TPrintSettingsRun {
  TPrintDialogSettings Settings;
  double StartDate = PrintSettingsToday();
};

TPrintSettingsRun& PrintSettingsOfRun() {
  static TPrintSettingsRun run;
  return run;
}

}  // namespace

TPrintDialogSettings& PrintDialogSettings() { return PrintSettingsOfRun().Settings; }

void ResetPrintDialogSettings() {
  PrintSettingsOfRun().Settings = TPrintDialogSettings{};
  PrintSettingsOfRun().StartDate = PrintSettingsToday();
}

double PrintDialogHeaderDate(const TPrintDialogSettings& s) {
  return s.HeaderDate != 0 ? s.HeaderDate : PrintSettingsOfRun().StartDate;
}
