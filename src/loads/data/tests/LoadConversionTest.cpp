// The equivalent end forces of bar loads against the closed forms of a
// fixed-fixed beam, and of distributed loads against the concentrated load
// integrated along their stretch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "loads/data/LoadConversion.h"

namespace {

constexpr double kL = 4.0;
using TEnds = std::array<double, 12>;  // node 1 Fx Fy Fz Mx My Mz, node 2

TEnds EndForces(const TTeherRec& load, double L = kL) {
  TTeherRec out;
  LocalBarLoadToEndForces(load, L, out);
  EXPECT_EQ(out.Kind, 8);
  EXPECT_EQ(out.Case, load.Case);
  EXPECT_EQ(out.Entity, load.Entity);
  TEnds e;
  for (int i = 0; i < 12; ++i) e[size_t(i)] = LoadSingle(out, 9 + 4 * i);
  return e;
}

TTeherRec PointLoad(double position, std::array<float, 6> values, int kind = 3) {
  TTeherRec r{};
  r.Case = 2;
  r.Entity = 5;
  r.Kind = uint8_t(kind);
  for (int i = 0; i < 6; ++i) SetLoadSingle(r, 9 + 4 * i, values[size_t(i)]);
  SetLoadSingle(r, 33, float(position));
  return r;
}

// Distributed load with start and end intensities (x, y, z) from p0 to p1.
TTeherRec LineLoad(double p0, double p1, std::array<float, 3> w0, std::array<float, 3> w1, bool tapered = false) {
  TTeherRec r{};
  r.Case = 1;
  r.Entity = 3;
  r.Kind = 4;
  for (int i = 0; i < 3; ++i) {
    SetLoadSingle(r, 9 + 4 * i, w0[size_t(i)]);
    SetLoadSingle(r, 33 + 4 * i, w1[size_t(i)]);
  }
  SetLoadSingle(r, 58, float(p0));
  SetLoadSingle(r, 62, float(p1));
  SetLoadByte(r, 67, tapered ? 1 : 0);
  return r;
}

void ExpectNear(const TEnds& got, const TEnds& want, const char* what) {
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-4 * (1 + std::abs(want[i]))) << what << " value " << i;
}

// The end forces of an intensity w(p) integrated as concentrated loads.
TEnds Integrated(double a, double b, const std::function<std::array<double, 3>(double)>& w) {
  TEnds sum{};
  const int n = 400;  // Simpson
  const double h = (b - a) / n;
  for (int i = 0; i <= n; ++i) {
    const double p = a + i * h, weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const auto v = w(p);
    const TEnds e = EndForces(PointLoad(p, {float(v[0]), float(v[1]), float(v[2]), 0, 0, 0}));
    for (size_t k = 0; k < 12; ++k) sum[k] += e[k] * weight * h / 3;
  }
  return sum;
}

TEST(LoadConversionTest, ConcentratedLoadsGiveTheFixedEndForces) {
  const double P = 10, a = 1, b = kL - a, L = kL;
  // Transverse force along local z at a: fixed-end shears and moments.
  TEnds want{};
  want[2] = -P * b * b * (L + 2 * a) / (L * L * L);
  want[8] = -P * a * a * (L + 2 * b) / (L * L * L);
  want[4] = P * a * b * b / (L * L);
  want[10] = -P * a * a * b / (L * L);
  ExpectNear(EndForces(PointLoad(a, {0, 0, float(P), 0, 0, 0})), want, "Fz absolute");
  ExpectNear(EndForces(PointLoad(-a / L, {0, 0, float(P), 0, 0, 0})), want, "Fz relative");
  // Along local y the moments about z turn the other way.
  want = {};
  want[1] = -P * b * b * (L + 2 * a) / (L * L * L);
  want[7] = -P * a * a * (L + 2 * b) / (L * L * L);
  want[5] = -P * a * b * b / (L * L);
  want[11] = P * a * a * b / (L * L);
  ExpectNear(EndForces(PointLoad(a, {0, float(P), 0, 0, 0, 0}, 23)), want, "Fy on a rib");
  // Axial force and torque split by the lever rule.
  want = {};
  want[0] = -P * b / L;
  want[6] = -P * a / L;
  want[3] = -2 * b / L;
  want[9] = -2 * a / L;
  ExpectNear(EndForces(PointLoad(a, {float(P), 0, 0, 2, 0, 0})), want, "Fx, Mx");
  // A couple about z at midspan: shears 3M/2L, moments M/4.
  const double M = 8;
  want = {};
  want[1] = 1.5 * M / L;
  want[7] = -1.5 * M / L;
  want[5] = M / 4;
  want[11] = M / 4;
  ExpectNear(EndForces(PointLoad(L / 2, {0, 0, 0, 0, 0, float(M)})), want, "Mz");
}

TEST(LoadConversionTest, UniformAndTriangularLoadsOverTheWholeBar) {
  const double w = 3, L = kL;
  TEnds want{};
  want[0] = want[6] = -w * L / 2;
  want[1] = want[7] = -w * L / 2;
  want[2] = want[8] = -w * L / 2;
  want[5] = -w * L * L / 12;
  want[11] = w * L * L / 12;
  want[4] = w * L * L / 12;
  want[10] = -w * L * L / 12;
  const float f = float(w);
  ExpectNear(EndForces(LineLoad(0, -1, {f, f, f}, {f, f, f})), want, "uniform");
  // Rising from 0 to q along z: shears 3qL/20 and 7qL/20, moments qL²/30 and qL²/20.
  want = {};
  want[2] = -3 * w * L / 20;
  want[8] = -7 * w * L / 20;
  want[4] = w * L * L / 30;
  want[10] = -w * L * L / 20;
  ExpectNear(EndForces(LineLoad(0, L, {0, 0, 0}, {0, 0, f})), want, "triangle");
}

TEST(LoadConversionTest, TrapezoidsOnPartOfTheBarMatchTheIntegratedPointLoad) {
  struct Case { double p0, p1; std::array<float, 3> w0, w1; };
  const Case cases[] = {
      {0.5, 3.0, {1, 2, 3}, {1, 2, 3}},        // uniform stretch
      {0.5, 3.0, {1, -2, 3}, {4, 5, -1}},      // trapezoid, sign change
      {-0.25, -0.75, {0, 2, 0}, {0, 6, 0}},    // relative positions
      {0, 4.0, {2, 0, 1}, {0, 0, 5}},          // whole bar
  };
  for (const Case& c : cases) {
    const double a = c.p0 >= 0 && c.p1 >= 0 ? c.p0 : -c.p0 * kL, b = c.p0 >= 0 && c.p1 >= 0 ? c.p1 : -c.p1 * kL;
    const auto w = [&](double p) {
      const double t = (p - a) / (b - a);
      return std::array<double, 3>{c.w0[0] + t * (c.w1[0] - c.w0[0]), c.w0[1] + t * (c.w1[1] - c.w0[1]),
                                   c.w0[2] + t * (c.w1[2] - c.w0[2])};
    };
    ExpectNear(EndForces(LineLoad(c.p0, c.p1, c.w0, c.w1)), Integrated(a, b, w), "stretch");
  }
}

TEST(LoadConversionTest, TaperedEndsRunFromZeroAtTheBarEnds) {
  const double a = 1, b = 3;
  const std::array<float, 3> w0 = {1, 2, 3}, w1 = {2, -1, 4};
  const auto w = [&](double p) {
    std::array<double, 3> v;
    for (size_t i = 0; i < 3; ++i) {
      if (p < a) v[i] = w0[i] * p / a;
      else if (p > b) v[i] = w1[i] * (kL - p) / (kL - b);
      else v[i] = w0[i] + (p - a) / (b - a) * (w1[i] - w0[i]);
    }
    return v;
  };
  TEnds want = Integrated(0, a, w), mid = Integrated(a, b, w), tail = Integrated(b, kL, w);
  for (size_t k = 0; k < 12; ++k) want[k] += mid[k] + tail[k];
  ExpectNear(EndForces(LineLoad(a, b, w0, w1, true)), want, "absolute");
  ExpectNear(EndForces(LineLoad(-a / kL, -b / kL, w0, w1, true)), want, "relative");
}

TEST(LoadConversionTest, OtherKindsGiveNoEndForces) {
  TTeherRec r = PointLoad(1, {1, 2, 3, 4, 5, 6}, 5);
  ExpectNear(EndForces(r), TEnds{}, "temperature");
}

}  // namespace
