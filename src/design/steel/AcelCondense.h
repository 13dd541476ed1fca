// The records of the steel design results and the condensation of one
// member's check results into them: per section point the pair that governs
// each check column over the design cases, per member the governing
// utilisation ratio and its case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Check result columns a point record has room for.
constexpr int32_t kSteelColumns = 25;
// Result components of the columns (130 .. 154) and of the governing ratio.
constexpr int32_t kFirstSteelComponent = 130;
constexpr int32_t kSteelRatioComponent = 155;

#pragma pack(push, 1)
// Per line element: its run of point records, the governing ratio of the
// whole member it belongs to and the number of the case that gives it.
struct TAcelLineResult {
  int32_t First;
  uint8_t Count;
  uint8_t Spare[2];
  float Ratio;
  uint8_t CaseNo;
};
// One section point of a line element: its position on the element (m), a
// (value, limit) pair per check column and the number of the case that
// governs each column there.
struct TAcelPointResult {
  float Position;
  float Pairs[kSteelColumns][2];
  uint8_t Cases[kSteelColumns];
};
#pragma pack(pop)
static_assert(sizeof(TAcelLineResult) == 12);
static_assert(offsetof(TAcelLineResult, Ratio) == 7);
static_assert(sizeof(TAcelPointResult) == 229);

// value / limit, or 0 when the limit is 0.
inline double SteelRatio(double value, double limit) { return limit == 0 ? 0.0 : value / limit; }

// The running maximum of a member: its ratio and the index (0-based, in the
// member's case list) of the case that gives it; Set once the first pair is
// seen.
struct TSteelGoverning {
  double Ratio = 0;
  int32_t Case = 0;
  bool Set = false;
};

// Fills point from the result buffer at point index p (0-based) of a member
// checked for caseCount cases with resultCount columns: per column the pair
// of the largest ratio over the cases (ties keep the earlier case), and
// updates the member's running maximum over the first ratioCount columns
// (the first pair of the first case always starts it). caseNumbers gives
// the number stored for each case. The position is left to the caller.
void MergePointResults(const double* buffer, int32_t p, int32_t caseCount, int32_t resultCount, int32_t ratioCount,
                       const std::vector<uint8_t>& caseNumbers, TAcelPointResult& point, TSteelGoverning& member);
