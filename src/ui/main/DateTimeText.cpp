#include "ui/main/DateTimeText.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/vcl/Edits.h"

namespace datetext {

namespace {

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

struct TParts {
  int year, month, day, weekDay, hour, minute, second;
};

TParts Split(double t) {
  TParts p{};
  DecodeDate(t, p.year, p.month, p.day);
  const double days = std::floor(t);
  // 30 December 1899 was a Saturday.
  p.weekDay = int((int64_t(days) % 7 + 7 + 6) % 7);
  // Whole milliseconds first, so that 0.999999 of a second does not show
  // as 59 seconds of the minute before.
  int64_t ms = std::llround((t - days) * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  const int64_t secs = ms / 1000;
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  return p;
}

std::string Number(int v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, v);
  return buf;
}

size_t Run(const std::string& f, size_t i) {
  const char c = char(std::tolower(static_cast<unsigned char>(f[i])));
  size_t n = 0;
  while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c) ++n;
  return n;
}

std::string Format(const std::string& f, const TParts& p, int depth) {
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    if (c == '"' || c == '\'') {
      const size_t end = f.find(c, i + 1);
      out += f.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? f.size() : end + 1;
      continue;
    }
    const size_t n = Run(f, i);
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'd':
        if (n == 1) out += std::to_string(p.day);
        else if (n == 2) out += Number(p.day, 2);
        else if (n == 3) out += std::string(kDayNames[p.weekDay]).substr(0, 3);
        else if (n == 4) out += kDayNames[p.weekDay];
        else if (depth == 0) out += Format(n == 5 ? kShortDateFormat : kLongDateFormat, p, 1);
        i += n > 6 ? 6 : n;
        continue;
      case 'm':
        if (afterHour && n <= 2) {
          out += n == 1 ? std::to_string(p.minute) : Number(p.minute, 2);
        } else if (n == 1) {
          out += std::to_string(p.month);
        } else if (n == 2) {
          out += Number(p.month, 2);
        } else if (n == 3) {
          out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
        } else {
          out += kMonthNames[p.month - 1];
        }
        afterHour = false;
        i += n > 4 ? 4 : n;
        continue;
      case 'y':
        out += n <= 2 ? Number(p.year % 100, 2) : Number(p.year, 4);
        i += n;
        continue;
      case 'h':
        out += n == 1 ? std::to_string(p.hour) : Number(p.hour, 2);
        afterHour = true;
        i += n > 2 ? 2 : n;
        continue;
      case 'n':
        out += n == 1 ? std::to_string(p.minute) : Number(p.minute, 2);
        i += n > 2 ? 2 : n;
        continue;
      case 's':
        out += n == 1 ? std::to_string(p.second) : Number(p.second, 2);
        i += n > 2 ? 2 : n;
        continue;
      case 't':
        if (depth == 0) out += Format(n == 1 ? kShortTimeFormat : kLongTimeFormat, p, 1);
        i += n > 2 ? 2 : n;
        continue;
      default:
        out += c;
        ++i;
    }
  }
  return out;
}

}  // namespace

std::string FormatDateTime(const std::string& format, double dateTime) {
  if (!std::isfinite(dateTime)) return std::string();
  return Format(format, Split(dateTime), 0);
}

}  // namespace datetext
