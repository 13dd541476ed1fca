#include "design/steel/SteelMember.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

std::string ReportPrinted(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

TMember::TMember(std::string workName, const TMemberDesignRec& member, double* results, int32_t columnCount)
    : workName_(std::move(workName)),
      member_(member),
      results_(results),
      columnCount_(std::max(columnCount, 0)),
      pointCount_(std::max(member.SectionCount, 0)),
      caseCount_(std::max(member.CaseCount, 0)),
      reporting_(member.WithReport) {
  // Counts the arrays do not hold are cut to what they hold: a check never
  // reads past the member data.
  pointCount_ = std::min<int32_t>(pointCount_, int32_t(member.SectionValues.size()));
  if (caseCount_ > 0) {
    const size_t groups = member.Results.size() / kSteelForceValues;
    pointCount_ = std::min<int32_t>(pointCount_, int32_t(groups / size_t(caseCount_)));
  }
  if (pointCount_ > 0) length_ = member.SectionValues[size_t(pointCount_ - 1)];
}

void TMember::Prepare() {
  SetMaterial(member_.Material);
  SetSection(member_.Section);
  if (!reporting_) return;
  // About 1.6 kB a point and case: one buffer instead of a dozen copies.
  report_.reserve(size_t(pointCount_) * size_t(caseCount_) * 1700 + 256);
  Line(Title());
  Line();
  report_ += "Szerkezeti elem: ";
  Line(workName_);
}

int32_t TMember::Check(int32_t point, int32_t kase) {
  const int32_t p0 = point > 0 ? point : 1, p1 = point > 0 ? std::min(point, pointCount_) : pointCount_;
  const int32_t c0 = kase > 0 ? kase : 1, c1 = kase > 0 ? std::min(kase, caseCount_) : caseCount_;
  for (int32_t p = p0; p <= p1; ++p) {
    if (reporting_) {
      Line();
      report_ += "Vizsgált közbenső keresztmetszet: ";
      report_ += std::to_string(p);
    }
    for (int32_t c = c0; c <= c1; ++c) {
      if (reporting_) {
        report_ += ", Vizsgált eset: ";
        Line(std::to_string(c));
        Line();
        Line("Igénybevételek tervezési értékei:");
      }
      int32_t status = CheckCase(p, c);
      if (status == kSteelCheckOk && !ResultsFinite(p, c)) status = kSteelCheckZeroDivisor;
      if (status != kSteelCheckOk) {
        status_ = status;
        return status;
      }
    }
  }
  return kSteelCheckOk;
}

std::string TMember::TakeReport() { return std::exchange(report_, std::string()); }

std::string TMember::Sci(double value) { return ReportPrinted("%12.5E", value); }

std::string TMember::CheckValue(double value) { return ReportPrinted("%6.3f", value); }

void TMember::SetResult(int32_t column, int32_t point, int32_t kase, double value, double limit) {
  if (!results_ || column < 1 || column > columnCount_) return;
  const size_t pair =
      (size_t(point - 1) * size_t(caseCount_) + size_t(kase - 1)) * size_t(columnCount_) + size_t(column - 1);
  results_[2 * pair] = value;
  results_[2 * pair + 1] = limit;
}

void TMember::SetResults(int32_t point, int32_t kase, const double* pairs) {
  if (!results_) return;
  double* row = results_ + 2 * (size_t(point - 1) * size_t(caseCount_) + size_t(kase - 1)) * size_t(columnCount_);
  std::copy(pairs, pairs + 2 * size_t(columnCount_), row);
}

bool TMember::ResultsFinite(int32_t point, int32_t kase) const {
  if (!results_) return true;
  const size_t first = (size_t(point - 1) * size_t(caseCount_) + size_t(kase - 1)) * size_t(columnCount_);
  for (size_t k = 2 * first; k < 2 * (first + size_t(columnCount_)); ++k)
    if (!std::isfinite(results_[k])) return false;
  return true;
}

void TMember::Line(std::string_view text) {
  if (!reporting_) return;
  report_ += text;
  report_ += '\n';
}

void TMember::AxialLine(double n) {
  if (!reporting_) return;
  if (n > 0)
    ValueLine("NtSd  = ", n, " [kN]");
  else if (n < 0)
    ValueLine("NcSd  = ", -n, " [kN]");
  else
    Line("NSd   =            0 [kN]");
}

void TMember::ValueLine(const char* label, double value, const char* unit) {
  if (!reporting_) return;
  report_ += label;
  report_ += Sci(value);
  Line(unit);
}

void TMember::ResistanceLine(const char* label, double value, const char* suffix) {
  if (!reporting_) return;
  report_ += label;
  report_ += Sci(value);
  Line(suffix);
}

void TMember::BeginResistances() { Line("Keresztmeszet ellenállásai:"); }

void TMember::BeginChecks() { Line("Ellenörzések --------------------------------------"); }

void TMember::CheckLine(const char* label, double value, const char* pass, const char* fail) {
  if (!reporting_) return;
  report_ += label;
  report_ += CheckValue(value);
  Line(value <= 1 ? pass : fail);
}

void TMember::EndChecks() {
  Line("---------------------------------------------------");
  Line();
}
