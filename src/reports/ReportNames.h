// The check of a report name typed in the add and rename dialogs.
#pragma once

#include <cstdint>
#include <string>

class TReporter;

// Program texts of the refusals (title 471).
inline constexpr int32_t kReportNameTitleText = 471;
inline constexpr int32_t kReportNameEmptyText = 5294;
inline constexpr int32_t kReportNameExistsText = 5293;

// 0 when the name may be given; else the text of the refusal: empty after
// trimming blanks, or the name of an existing report in any letter case.
// A name is compared as the store would keep it (cut to its length), so that
// a long name can never give two reports the same name.
int32_t CheckReportName(const TReporter& store, const std::string& name);
