// A polygon sorted into bands answers every plan test exactly as the plain
// tests over the whole run do: for outlines of many collinear edges, stars,
// combs of long edges, tiny and huge coordinates, open runs, short runs and
// runs with points that are not numbers, at vertices, on edges, just off
// them within and beyond the tolerance and the bands' margin, and anywhere.
#include "foundation/geometry/PolygonBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/PolygonGeom.h"

namespace {

// A square of side n split into unit edges, as a grid's outline is.
TVector3A BandTestGridOutline(int n) {
  TVector3A p;
  for (int k = 0; k < n; ++k) p.push_back({double(k), 0, 0});
  for (int k = 0; k < n; ++k) p.push_back({double(n), double(k), 0});
  for (int k = n; k > 0; --k) p.push_back({double(k), double(n), 0});
  for (int k = n; k > 0; --k) p.push_back({0, double(k), 0});
  p.push_back(p.front());
  return p;
}

TVector3A BandTestStar(int corners, double scale, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  TVector3A p;
  for (int k = 0; k < corners; ++k) {
    const double t = 2 * 3.14159265358979 * k / corners, r = radius(rng) * scale;
    p.push_back({r * std::cos(t), r * std::sin(t), 0});
  }
  p.push_back(p.front());
  return p;
}

// Teeth of full height: every edge spans the polygon's whole range of y.
TVector3A BandTestComb(int teeth) {
  TVector3A p;
  for (int k = 0; k < teeth; ++k) {
    p.push_back({2.0 * k, 0, 0});
    p.push_back({2.0 * k + 1, 100, 0});
  }
  p.push_back({2.0 * teeth, -1, 0});
  p.push_back(p.front());
  return p;
}

std::vector<TVector3> BandTestProbes(const TVector3A& poly, double tol, unsigned seed) {
  std::vector<TVector3> q;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (const TVector3& v : poly) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
    lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
  }
  // Within and beyond the tolerance and the bands' margin (1e-4).
  const double offsets[] = {0, 1e-7, tol / 2, tol * 2, 5e-5, 2e-4};
  for (size_t i = 0; i < poly.size(); ++i) {
    const TVector3& v = poly[i];
    const TVector3& w = poly[(i + 1) % poly.size()];
    const TVector3 mid{(v.x + w.x) / 2, (v.y + w.y) / 2, 0};
    for (const double d : offsets)
      for (const TVector3& at : {v, mid})
        for (const auto& [sx, sy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          q.push_back({at.x + sx * d, at.y + sy * d, 0});
  }
  std::mt19937 rng(seed);
  if (hi[0] >= lo[0]) {
    const double gx = (hi[0] - lo[0]) * 0.1 + 1e-3, gy = (hi[1] - lo[1]) * 0.1 + 1e-3;
    std::uniform_real_distribution<double> x(lo[0] - gx, hi[0] + gx), y(lo[1] - gy, hi[1] + gy);
    for (int k = 0; k < 1000; ++k) q.push_back({x(rng), y(rng), 0});
  }
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  for (const TVector3& odd : {TVector3{nan, 0, 0}, TVector3{0, nan, 0}, TVector3{inf, 0, 0}, TVector3{0, -inf, 0}})
    q.push_back(odd);
  return q;
}

}  // namespace

TEST(PolygonBands, EveryTestAnswersAsThePlainTestOverTheWholeRun) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TVector3A open = BandTestStar(40, 3, 5);
  open.pop_back();
  TVector3A withNaN = BandTestStar(30, 2, 6);
  withNaN[7].y = nan;
  withNaN[12].x = nan;
  TVector3A withInfinity = BandTestStar(30, 2, 7);
  withInfinity[4].y = HUGE_VAL;
  const struct {
    const char* what;
    TVector3A poly;
    int32_t high;  // -1: the last index
  } cases[] = {
      {"grid outline", BandTestGridOutline(40), -1},
      {"star", BandTestStar(200, 10, 1), -1},
      {"comb of long edges", BandTestComb(100), -1},
      {"tiny", BandTestStar(50, 1e-7, 2), -1},
      {"huge", BandTestStar(50, 1e12, 3), -1},
      {"open run", open, -1},
      {"high beyond the run", BandTestStar(20, 1, 4), 1000},
      {"a part of the run", BandTestStar(20, 1, 4), 9},
      {"one point", {{0, 0, 0}}, -1},
      {"one edge", {{0, 0, 0}, {1, 1, 0}}, -1},
      {"points that are not numbers", withNaN, -1},
      {"an infinite point", withInfinity, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t high = c.high < 0 ? int32_t(c.poly.size()) - 1 : c.high;
    TPolygonBandsXY bands;
    bands.Build(c.poly, high);
    for (const double tol : {1e-3, 0.0}) {
      int32_t mismatches = 0;
      std::string first;
      for (const TVector3& q : BandTestProbes(c.poly, tol, 11)) {
        const bool in = PointInPolygonXY(c.poly, high, q), on = IsPointOnPolygonXY(c.poly, high, q, tol);
        const bool ok = bands.In(q) == in && bands.On(q, tol) == on &&
                        bands.InOrOn(q, tol) == IsPointInOrOnPolygonXY(c.poly, high, q, tol) &&
                        bands.StrictlyIn(q, tol) == IsPointStrictlyInPolygonXY(c.poly, high, q, tol);
        if (!ok && mismatches++ == 0)
          first = "(" + std::to_string(q.x) + ", " + std::to_string(q.y) + ")";
      }
      EXPECT_EQ(mismatches, 0) << "tolerance " << tol << ", first at " << first;
    }
  }
}
