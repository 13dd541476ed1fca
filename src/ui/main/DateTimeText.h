// Dates and times (days since 30 December 1899, the time of day as the
// fraction of a day) written by a format string of the class library's kind:
// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, t tt, quoted literals; anything else is copied.
// The program's own regional formats stand behind ddddd, dddddd, t and tt.
#pragma once

#include <string>

namespace datetext {

constexpr const char* kShortDateFormat = "yyyy-mm-dd";
constexpr const char* kLongDateFormat = "d mmmm yyyy";
constexpr const char* kShortTimeFormat = "hh:nn";
constexpr const char* kLongTimeFormat = "hh:nn:ss";

std::string FormatDateTime(const std::string& format, double dateTime);

}  // namespace datetext
