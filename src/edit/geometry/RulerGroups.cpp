/*
 * Sorts rulers by the axis they run parallel to and gives each its angles, its text and its place
 * in the list. RulerGroup is the base: the node text and the display order both depend on it, and
 * only a ruler outside the three axis groups has its angles written out. MoveRuler is the one
 * function here that changes the table.
 */
#include "edit/geometry/RulerGroups.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"

namespace {

constexpr double kSameCoordinate = 1e-8;
constexpr double kDegrees = 180.0 / std::numbers::pi;

std::string Value(const TMertekObj* unit, double x) {
  return unit ? unit->FormatValue(x, true) : FormatFloat("0.###", x);
}

}  // namespace

int32_t RulerGroup(const TRulerRec& r) {
  int32_t same = 0, other = -1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(r.A[k] - r.B[k]) < kSameCoordinate)
      ++same;
    else
      other = k;
  }
  // From (0, 0, 0) to (5, 0, 0) two coordinates agree and other is 0, which gives the X group. Two
  // coincident points agree in all three and so count among the other directions.
  if (same != 2) return kRulerGroupOther;
  return other == 0 ? kRulerGroupX : other == 1 ? kRulerGroupY : kRulerGroupZ;
}

int32_t RulerGroupText(int32_t group) {
  switch (group) {
    case kRulerGroupX: return 4939;
    case kRulerGroupY: return 4940;
    case kRulerGroupZ: return 4941;
    default: return 4935;
  }
}

// A vertical ruler gets alpha 0 and beta 90 or -90. From (0, 0, 0) to (-1, 0, 1) alpha is 0 and
// beta turns from 45 to -45, which describes the reversed direction (1, 0, -1).
void RulerAngles(const TRulerRec& r, double& alpha, double& beta) {
  const double dx = r.B[0] - r.A[0], dy = r.B[1] - r.A[1], dz = r.B[2] - r.A[2];
  if (dx == 0 && dy == 0)
    alpha = 0;
  else if (dx == 0)
    alpha = dy > 0 ? 90 : -90;
  else
    alpha = std::atan(dy / dx) * kDegrees;
  beta = std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * kDegrees;
  // The arc tangent turns a direction with a negative X part round in the
  // XY plane; the angles then describe the reversed direction, whose rise
  // has the other sign. (Comparing the points' distances from the Z axis
  // instead names another line for a ruler that crosses the axis.)
  if (dx < 0) beta = -beta;
}

TVector3 RulerDirection(double alpha, double beta) {
  const double a = alpha / kDegrees, b = beta / kDegrees;
  return TVector3{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
}

std::string RulerNodeText(const TRulerRec& r, const TMertekObj* length, const TMertekObj* angle) {
  const auto L = [length](double x) { return Value(length, x); };
  switch (RulerGroup(r)) {
    case kRulerGroupX: return "(Y = " + L(r.A[1]) + "; Z = " + L(r.A[2]) + ")";
    case kRulerGroupY: return "(X = " + L(r.A[0]) + "; Z = " + L(r.A[2]) + ")";
    case kRulerGroupZ: return "(X = " + L(r.A[0]) + "; Y = " + L(r.A[1]) + ")";
    default: break;
  }
  double alpha = 0, beta = 0;
  RulerAngles(r, alpha, beta);
  const auto A = [angle](double x) { return Value(angle, x); };
  return "(" + L(r.A[0]) + "; " + L(r.A[1]) + "; " + L(r.A[2]) + ") (a = " + A(alpha) + ", b = " + A(beta) + ")";
}

std::vector<int64_t> RulerDisplayOrder(const TDBVonalzokObj& rulers, int32_t horzAxis) {
  struct TEntry {
    int32_t rank;
    double along;
    int64_t index;
  };
  const int32_t h = std::clamp(horzAxis, 1, 3) - 1;
  std::vector<TEntry> entries;
  entries.reserve(size_t(rulers.Count()));
  for (int64_t i = 1; i <= rulers.Count(); ++i) {
    TRulerRec r{};
    rulers.GetGuideLine(i, r);
    // The rank turns the group tags -4 to -7 into 0 to 3, so X sorts first and the other
    // directions last.
    entries.push_back({-4 - RulerGroup(r), r.A[h], i});
  }
  // The stable sort keeps rulers with equal rank and coordinate in table order.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.along < b.along;
  });
  std::vector<int64_t> order;
  order.reserve(entries.size());
  for (const TEntry& e : entries) order.push_back(e.index);
  return order;
}

int64_t MoveRuler(TDBVonalzokObj& rulers, int64_t ruler, const TRulerRec& r, bool& merged) {
  merged = false;
  if (const int64_t other = rulers.FindOtherRuler(r.A, r.B, ruler)) {
    rulers.Delete(ruler);
    merged = true;
    // Deleting moves later rulers down by one: ruler 2 moved onto ruler 5 gives 4, onto ruler 1
    // gives 1.
    return other > ruler ? other - 1 : other;
  }
  rulers.PutGuideLine(ruler, r);
  return ruler;
}
