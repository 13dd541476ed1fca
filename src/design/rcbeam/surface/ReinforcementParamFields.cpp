/*
 * Prepares values of the surface reinforcement parameter record without any window. One function
 * fills the bytes that depend on the design code, the others derive minimum covers and look for
 * overlapping bar layers. The functions keep no state between calls.
 */
#include "design/rcbeam/surface/ReinforcementParamFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kParamFieldsEurocodeBeta = 1.7f, kParamFieldsEurocodeBeta2 = 0.5f;
// Lengths compared in whole units of 0.1 mm.
constexpr double kParamFieldsTenthMm = 10000.0;

// Rounding both sides to whole tenths keeps float noise from turning bars that just touch into a
// clash.
long ParamFieldsTenths(double metres) { return std::lround(metres * kParamFieldsTenthMm); }

}  // namespace

// Only for the general layout: the cleared tail from byte 49 includes the Dutch crack fields at 55
// and 56.
void WriteReinforcementParamTail(TReinforcementParamRec& r, uint8_t codeId) {
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  std::memset(bytes + rcparam::kDialogBytes, 0, kReinforcementParamSize - rcparam::kDialogBytes);
  switch (codeId) {
    case rccode::kHungarian:
      std::memset(bytes + rcparam::kCrackAutoPsi, 0, rcparam::kDialogBytes - rcparam::kCrackAutoPsi);
      r.SetByteAt(rcparam::kCrackAutoPsi, 1);
      break;
    case rccode::kRomanian:
      break;
    case rccode::kEurocode:
    case rccode::kEurocodeVariant:
      std::memset(bytes + rcparam::kCrackBeta, 0, rcparam::kDialogBytes - rcparam::kCrackBeta);
      r.SetFloatAt(rcparam::kCrackBeta, kParamFieldsEurocodeBeta);
      r.SetFloatAt(rcparam::kCrackBeta2, kParamFieldsEurocodeBeta2);
      break;
    default:
      std::memset(bytes + rcparam::kCrackBeta, 0, rcparam::kDialogBytes - rcparam::kCrackBeta);
      break;
  }
}

// For example 0.01234 m gives 123.4 + 1 = 124.4, cut to 124, so 0.0124 m.
double RoundedMinimumCover(double m) { return std::trunc(m * kParamFieldsTenthMm + 1) / kParamFieldsTenthMm; }

TFaceMinimumCovers FaceMinimumCovers(const float minCovers[4]) {
  TFaceMinimumCovers f;
  f.Bottom = RoundedMinimumCover(std::max(minCovers[0], minCovers[1]));
  f.Top = RoundedMinimumCover(std::max(minCovers[2], minCovers[3]));
  return f;
}

TLayerClash FindLayerClash(const TReinforcementParamRec& r, double h) {
  using namespace dutch;
  const double xt = r.FloatAt(kTopXDistance), yt = r.FloatAt(kTopYDistance);
  const double xb = r.FloatAt(kBottomXDistance), yb = r.FloatAt(kBottomYDistance);
  const double dxt = r.FloatAt(kTopXDiameter), dyt = r.FloatAt(kTopYDiameter);
  const double dxb = r.FloatAt(kBottomXDiameter), dyb = r.FloatAt(kBottomYDiameter);
  const struct {
    double a, b, da, db;
  } pairs[6] = {{xt, yt, dxt, dyt},         {xb, yb, dxb, dyb},         {xt, h - xb, dxt, dxb},
                {yt, h - yb, dyt, dyb},     {xt, h - yb, dxt, dyb},     {yt, h - xb, dyt, dxb}};
  for (int32_t i = 0; i < 6; ++i) {
    // Pairs 3 to 6 measure both layers from the top face. With h 0.2, xt 0.03 and xb 0.165 the
    // levels are 300 and 350; two 12 mm bars need 120, so pair 3 clashes.
    const auto& p = pairs[i];
    const long a = ParamFieldsTenths(p.a), b = ParamFieldsTenths(p.b), c = ParamFieldsTenths((p.da + p.db) / 2);
    if (std::labs(a - b) < c) return {i + 1, p.a, p.b, p.da, p.db};
  }
  return {};
}
