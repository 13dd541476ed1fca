// The base of the steel member checks of the design codes: one object per
// member and check run, made on the member data that the steel design
// groups gathered. It walks the member's section points and design cases,
// lets the code's check write its result pairs into the caller's buffer,
// and builds the member's report text in memory (the rebuild writes it to
// the code's report file once).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "loads/data/DesignFormulas.h"
#include "loads/data/DesignRecords.h"

// The number of values per force group of the member data: N (tension
// positive), Vy, Vz, torsion, My, Mz.
constexpr int32_t kSteelForceValues = 6;

class TMember {
 public:
  virtual ~TMember() = default;
  TMember(const TMember&) = delete;
  TMember& operator=(const TMember&) = delete;

  // Takes the material and cross-section values (SetMaterial, SetSection)
  // and begins the report: the title line, an empty line and the member
  // line. Called once, before the first Check.
  void Prepare();

  // Checks point p (0: all points) for case c (0: all cases), points
  // outside and cases inside, writing the point and case headings of the
  // report; answers 0 or the first non-zero status of a point and case,
  // where the run ends. A result that is no finite number ends the run
  // with kSteelCheckZeroDivisor.
  virtual int32_t Check(int32_t point, int32_t kase);

  int32_t Status() const { return status_; }
  const std::string& Report() const { return report_; }
  // Hands the report text over, leaving the object's empty.
  std::string TakeReport();

  int32_t PointCount() const { return pointCount_; }
  int32_t CaseCount() const { return caseCount_; }
  int32_t ColumnCount() const { return columnCount_; }
  double Length() const { return length_; }

  // Report value formats: a real in scientific notation in 12 characters;
  // a check value in 6 characters with 3 decimals.
  static std::string Sci(double value);
  static std::string CheckValue(double value);

 protected:
  // The member data (forces, positions and amplification values are read
  // from it, not copied), the caller's zero-filled result buffer of
  // column count x case count x point count pairs (value, limit), and the
  // number of columns the code writes per point and case. workName is the
  // temporary folder and the code's work name.
  TMember(std::string workName, const TMemberDesignRec& member, double* results, int32_t columnCount);

  // The code's part.
  virtual std::string Title() const = 0;
  virtual void SetMaterial(const TMaterialRec& material) = 0;
  virtual void SetSection(const TSectionBytes& section) = 0;
  // Checks one point and case (both 1-based) after the heading lines of
  // the report; answers a status.
  virtual int32_t CheckCase(int32_t point, int32_t kase) = 0;

  // The force group of point p and case c (1-based): N, Vy, Vz, T, My, Mz.
  const double* Forces(int32_t point, int32_t kase) const {
    return member_.Results.data() + (size_t(point - 1) * size_t(caseCount_) + size_t(kase - 1)) * kSteelForceValues;
  }
  double Position(int32_t point) const { return member_.SectionValues[size_t(point - 1)]; }
  // The amplification value of case c: 0 for nonlinear results.
  double Amplification(int32_t kase) const {
    return size_t(kase - 1) < member_.Factors.size() ? member_.Factors[size_t(kase - 1)] : 0.0;
  }
  // Writes the pair (value, limit) of column k (1-based) for point p and
  // case c.
  void SetResult(int32_t column, int32_t point, int32_t kase, double value, double limit);
  // Writes the pairs of all columns of point p and case c at once from
  // column count pairs (value, limit).
  void SetResults(int32_t point, int32_t kase, const double* pairs);
  const TMemberDesignRec& Member() const { return member_; }
  const std::string& WorkName() const { return workName_; }
  void SetStatus(int32_t status) { status_ = status; }

  // Report lines; none when the member data asks for no report.
  bool Reporting() const { return reporting_; }
  void Line(std::string_view text = {});
  // The axial design value line: "NtSd  = " when n > 0, "NcSd  = " with
  // |n| when n < 0, "NSd   = " with the integer 0 otherwise.
  void AxialLine(double n);
  // A design value line: the eight-character label, the value and the unit
  // (" [kN]" or " [kNm]").
  void ValueLine(const char* label, double value, const char* unit);
  // A resistance line: label, value, then the suffix as given (unit and
  // clause).
  void ResistanceLine(const char* label, double value, const char* suffix);
  void BeginResistances();
  void BeginChecks();
  // A check line: the label, the value and the passing verdict when the
  // value is at most 1, else the failing one.
  void CheckLine(const char* label, double value, const char* pass, const char* fail);
  void EndChecks();

 private:
  bool ResultsFinite(int32_t point, int32_t kase) const;

  std::string workName_;
  const TMemberDesignRec& member_;
  double* results_;
  int32_t columnCount_;
  int32_t pointCount_;
  int32_t caseCount_;
  double length_ = 0;
  int32_t status_ = kSteelCheckOk;
  bool reporting_;
  std::string report_;
};
