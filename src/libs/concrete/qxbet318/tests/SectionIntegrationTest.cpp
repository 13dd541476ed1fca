// Reading the stress-strain diagrams and integrating concrete stresses over
// an outline part: the stress at a strain and its inverse, the diagram
// selection by diagram type, and the closed-form rectangle against the exact
// polygon integration in every strain regime, with hand-computed values.
#include "libs/concrete/qxbet318/SectionIntegration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libs/concrete/qxbet318/DiagramReading.h"

namespace {

using namespace concrete;

// f = 15 N/mm², ε'pl = 0.00175, ε'bu = 0.0035, tension linear to 0.0001:
// the bilinear diagram the closed-form rectangle assumes.
constexpr double kIntF = 15.0;
constexpr double kIntEpl = 0.00175;
constexpr double kIntEu = 0.0035;
constexpr double kIntEt = 0.0001;
constexpr double kIntE = kIntF / kIntEpl;

SeDiagramPunt IntPoint(int32_t code, double strain, double next, double c2, double c1, double c0) {
  SeDiagramPunt p{};
  p.code = code;
  p.strain = strain;
  p.nextStrain = next;
  p.c2 = c2;
  p.c1 = c1;
  p.c0 = c0;
  return p;
}

struct IntDiagram {
  std::vector<SeDiagramPunt> points;
  SeDiagram d{};
  explicit IntDiagram(std::vector<SeDiagramPunt> p) : points(std::move(p)) {
    d.one = 1;
    d.count = static_cast<int32_t>(points.size());
    d.points = points.data();
  }
};

IntDiagram BilinearDiagram() {
  return IntDiagram({IntPoint(kPointConcreteUltimate, -kIntEu, -kIntEpl, 0, 0, -kIntF),
                     IntPoint(kPointConcretePlastic, -kIntEpl, 0, 0, kIntE, 0),
                     IntPoint(kPointOrigin, 0, kIntEt, 0, kIntE, 0),
                     IntPoint(kPointConcreteTension, kIntEt, kIntEt, 0, 0, 0)});
}

// σ = f·(η² + 2η), η = ε/0.002, on [-0.002, 0].
IntDiagram ParabolaDiagram() {
  const double ec = 0.002;
  return IntDiagram({IntPoint(kPointConcretePlastic, -ec, 0, kIntF / (ec * ec), 2 * kIntF / ec, 0),
                     IntPoint(kPointOrigin, 0, 0, 0, 0, 0)});
}

// Clockwise (x right, y up): a positive area.
std::vector<DrsnPunt> IntRectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
}

TEST(SectionIntegrationDiagram, StressAtStrainAndBack) {
  IntDiagram bi = BilinearDiagram();
  double s = 1.0;
  EXPECT_EQ(Spanning_Bij_Rek(&bi.d, -0.003, &s), 1);
  EXPECT_DOUBLE_EQ(s, -15.0);
  EXPECT_EQ(Spanning_Bij_Rek(&bi.d, -0.000875, &s), 1);
  EXPECT_DOUBLE_EQ(s, -7.5);
  EXPECT_EQ(Spanning_Bij_Rek(&bi.d, 0.0002, &s), 0);  // beyond the last point
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(Spanning_Bij_Rek(&bi.d, std::nan(""), &s), 0);

  // A jump at the boundary: the strain on it belongs to the lower piece.
  IntDiagram jump({IntPoint(1, -1.0, 0.0, 0, 0, -2.0), IntPoint(2, 0.0, 1.0, 0, 0, 3.0),
                   IntPoint(3, 1.0, 1.0, 0, 0, 0)});
  EXPECT_EQ(Spanning_Bij_Rek(&jump.d, 0.0, &s), 1);
  EXPECT_EQ(s, -2.0);
  EXPECT_DOUBLE_EQ(Spanning_Bij_Max_Rek(&jump.d), 3.0);

  EXPECT_EQ(Rek_Bij_Code(&bi.d, kPointConcretePlastic), -kIntEpl);
  EXPECT_EQ(Rek_Bij_Code(&bi.d, 4711), 0.0);
  EXPECT_EQ(Spanning_Bij_Code(&bi.d, 4711, &s), 0);
  EXPECT_EQ(Spanning_Bij_Code(&bi.d, kPointConcreteTension, &s), 1);
  EXPECT_NEAR(s, kIntE * kIntEt, 1e-12);
  EXPECT_EQ(Min_Rek(&bi.d), -kIntEu);
  EXPECT_EQ(Max_Rek(&bi.d), kIntEt);

  double e = 1.0;
  EXPECT_EQ(Rek_Bij_Spanning(&bi.d, -7.5, &e), 1);
  EXPECT_NEAR(e, -0.000875, 1e-15);
  EXPECT_EQ(Rek_Bij_Spanning(&bi.d, -15.0, &e), 1);  // the start of the plateau
  EXPECT_EQ(e, -kIntEu);
  EXPECT_EQ(Rek_Bij_Spanning(&bi.d, 0.0004, &e), 1);  // below 0.001: no strain
  EXPECT_EQ(e, 0.0);
  EXPECT_EQ(Rek_Bij_Spanning(&bi.d, -20.0, &e), 0);
  // Parabola: η² + 2η = -2/3 gives η = -1 + √(1/3) inside the range.
  IntDiagram pa = ParabolaDiagram();
  EXPECT_EQ(Rek_Bij_Spanning(&pa.d, -10.0, &e), 1);
  EXPECT_NEAR(e, 0.002 * (-1.0 + std::sqrt(1.0 / 3.0)), 1e-15);

  SeDiagram empty{};
  EXPECT_EQ(Spanning_Bij_Rek(&empty, 0.0, &s), 0);
  EXPECT_EQ(Spanning_Bij_Rek(nullptr, 0.0, &s), 0);
  EXPECT_EQ(Spanning_Bij_Max_Rek(&empty), 0.0);
}

TEST(SectionIntegrationDiagram, ParabolaRootsAndDiagramSelection) {
  double r1 = 0, r2 = 0;
  EXPECT_EQ(Parabool_Wortels(0, 0, 1, 1, 2, 4, 1.0, &r1, &r2), 2);  // x² = 1
  EXPECT_DOUBLE_EQ(r1, -1.0);
  EXPECT_DOUBLE_EQ(r2, 1.0);
  EXPECT_EQ(Parabool_Wortels(0, 0, 1, 1, 2, 4, 0.0, &r1, &r2), 1);  // double root 0
  EXPECT_EQ(r1, 0.0);
  EXPECT_EQ(Parabool_Wortels(0, 0, 1, 1, 2, 2, 1.5, &r1, &r2), 1);  // a line
  EXPECT_DOUBLE_EQ(r1, 1.5);
  EXPECT_EQ(Parabool_Wortels(0, 0, 1, 1, 2, 4, -1.0, &r1, &r2), 0);  // no real root
  EXPECT_EQ(Parabool_Wortels(1, 0, 1, 1, 2, 4, 0.0, &r1, &r2), 0);   // equal x
  EXPECT_EQ(Parabool_Wortels(0, 3, 1, 3, 2, 3, 0.0, &r1, &r2), 0);   // constant

  const int32_t steel[] = {0, 1, 1, 1, 0, 0, 0, 1};
  const int32_t concrete[] = {0, 1, 2, 3, 0, 0, 4, 5};
  for (int32_t type = 0; type < 8; ++type) {
    int32_t s = -1, c = -1;
    Bepaal_SE_diagrammen(nullptr, type, &s, &c);
    EXPECT_EQ(s, steel[type]) << type;
    EXPECT_EQ(c, concrete[type]) << type;
  }
  int32_t s = 9, c = 9;
  Bepaal_SE_diagrammen(nullptr, 8, &s, &c);
  Bepaal_SE_diagrammen(nullptr, -1, &s, &c);
  EXPECT_EQ(s, 9);
  EXPECT_EQ(c, 9);

  // A kind without material data: the default modulus and no diagram.
  double data[8] = {};
  MateriaalRecord other{5, 0, data};
  EXPECT_EQ(QXBET_Bepaal_E(nullptr, &other, 0), 1e5);
  EXPECT_EQ(Geef_SeDiagram(&other, 0), nullptr);
}

// The 1000 × 200 rectangle at 0 ≤ y ≤ 200, strains in the stress sign.
struct IntPlane {
  const char* regime;
  double epsBottom;
  double epsTop;
};

class SectionIntegrationRegime : public ::testing::TestWithParam<IntPlane> {};

TEST_P(SectionIntegrationRegime, ClosedFormRectangleEqualsPolygon) {
  const IntPlane plane = GetParam();
  IntDiagram bi = BilinearDiagram();
  double C, yC, T, yT;
  Integreer_Rechthoek(200, 1000, &bi.d, -plane.epsBottom, -plane.epsTop, &C, &yC, &T, &yT);
  const std::vector<DrsnPunt> rect = IntRectangle(0, 0, 1000, 200);
  double aC, fc, yc, aT, ft, yt;
  ASSERT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 200, plane.epsBottom, plane.epsTop, &aC, &fc, &yc,
                               &aT, &ft, &yt),
            0);
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
  EXPECT_PRED2(near, fc, -C) << plane.regime;
  EXPECT_PRED2(near, ft, -T) << plane.regime;
  if (C != 0.0) {
    EXPECT_PRED2(near, yc, yC) << plane.regime;
  }
  if (T != 0.0) {
    EXPECT_PRED2(near, yt, yT) << plane.regime;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regimes, SectionIntegrationRegime,
    ::testing::Values(IntPlane{"tension at the bottom, plastic zone", 0.0035, -0.0035},
                      IntPlane{"tension at the bottom, elastic", 0.001, -0.001},
                      IntPlane{"tension at the bottom, uncracked", 0.00005, -0.0002},
                      IntPlane{"all compressed, elastic", -0.0005, -0.0015},
                      IntPlane{"all compressed, plastic zone", -0.0005, -0.003},
                      IntPlane{"all compressed, plastic", -0.002, -0.003},
                      IntPlane{"all in tension", 0.00008, 0.00002},
                      IntPlane{"tension at the top", -0.003, 0.001}));

TEST(SectionIntegrationPolygon, HandValuesOfTheRectangle) {
  IntDiagram bi = BilinearDiagram();
  const std::vector<DrsnPunt> rect = IntRectangle(0, 0, 1000, 200);
  double aC, fc, yc, aT, ft, yt;
  // x = 100, plastic depth 50: C = 0.75·f·b·x at 0.389·x below the top;
  // the tension zone carries 0.0001/0.0035·100 mm up to ft = E·εt.
  ASSERT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 200, 0.0035, -0.0035, &aC, &fc, &yc, &aT, &ft, &yt),
            0);
  EXPECT_NEAR(aC, 100000.0, 1e-6);
  EXPECT_NEAR(fc, -0.75 * 15.0 * 1000 * 100, 1e-6);
  EXPECT_NEAR(yc, 200 - 100 * 7.0 / 18.0, 1e-9);
  const double lt = 100.0 * kIntEt / 0.0035;
  EXPECT_NEAR(aT, 1000 * lt, 1e-6);
  EXPECT_NEAR(ft, 1000 * lt * kIntE * kIntEt / 2, 1e-6);
  EXPECT_NEAR(yt, 100 - 2 * lt / 3, 1e-9);

  // A parabola over the full height: mean stress -2/3·f at 5/8·h.
  IntDiagram pa = ParabolaDiagram();
  ASSERT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &pa.d, 0, 200, 0.0, -0.002, &aC, &fc, &yc, &aT, &ft, &yt), 0);
  EXPECT_NEAR(fc, -2.0 / 3.0 * 15.0 * 200000, 1e-6);
  EXPECT_NEAR(yc, 125.0, 1e-9);
  EXPECT_EQ(ft, 0.0);

  // A uniform strain: one stress everywhere; outside the diagram none.
  ASSERT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 200, -0.003, -0.003, &aC, &fc, &yc, &aT, &ft, &yt),
            0);
  EXPECT_NEAR(fc, -15.0 * 200000, 1e-6);
  EXPECT_NEAR(yc, 100.0, 1e-9);
  EXPECT_NEAR(aC, 200000, 1e-6);
  ASSERT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 200, -0.004, -0.004, &aC, &fc, &yc, &aT, &ft, &yt),
            0);
  EXPECT_EQ(fc, 0.0);
  EXPECT_EQ(aC, 0.0);
}

TEST(SectionIntegrationPolygon, TurningSenseOpeningsAndShapes) {
  IntDiagram bi = BilinearDiagram();
  double aC, fc, yc, aT, ft, yt;
  const auto compression = [&](const std::vector<DrsnPunt>& p, int32_t reversed, double ymin, double ymax,
                               double eMin, double eMax) {
    EXPECT_EQ(Integreer_Veelhoek(p.data(), static_cast<int32_t>(p.size()), reversed, &bi.d, ymin, ymax, eMin,
                                 eMax, &aC, &fc, &yc, &aT, &ft, &yt),
              0);
    return fc;
  };
  const std::vector<DrsnPunt> rect = IntRectangle(0, 0, 1000, 200);
  const double full = compression(rect, 0, 0, 200, 0.0035, -0.0035);
  // Counter-clockwise negates; counter-clockwise and reversed is positive again.
  std::vector<DrsnPunt> ccw(rect.rbegin(), rect.rend());
  EXPECT_NEAR(compression(ccw, 0, 0, 200, 0.0035, -0.0035), -full, 1e-6);
  EXPECT_NEAR(compression(ccw, 1, 0, 200, 0.0035, -0.0035), full, 1e-6);
  // Closed explicitly (first point repeated): the same.
  std::vector<DrsnPunt> closed = rect;
  closed.push_back(rect[0]);
  EXPECT_NEAR(compression(closed, 0, 0, 200, 0.0035, -0.0035), full, 1e-6);

  // An opening 200 wide from y = 150 to 190, counter-clockwise, under the same
  // plane (strain at its own extremes): reduces the compression by its own
  // integral, here a hand value in the plastic zone (y ≥ 150: ε ≤ -0.00175).
  std::vector<DrsnPunt> hole = IntRectangle(400, 150, 600, 190);
  std::vector<DrsnPunt> holeCcw(hole.rbegin(), hole.rend());
  const auto eps = [](double y) { return 0.0035 - 0.007 * y / 200; };
  const double holeForce = compression(holeCcw, 0, 150, 190, eps(150), eps(190));
  EXPECT_NEAR(holeForce, 15.0 * 200 * 40, 1e-6);
  EXPECT_NEAR(full + holeForce, -0.75 * 15 * 1000 * 100 + 15.0 * 8000, 1e-6);

  // A T-section (flange 600 × 100 on a web 200 × 300) as one polygon equals
  // its flange and web integrated apart under the same plane.
  const std::vector<DrsnPunt> tee = {{-100, 0, 0},  {-100, 300, 0}, {-300, 300, 0}, {-300, 400, 0},
                                     {300, 400, 0}, {300, 300, 0},  {100, 300, 0},  {100, 0, 0}};
  const auto epsT = [](double y) { return 0.002 - 0.0055 * y / 400; };
  const double whole = compression(tee, 0, 0, 400, epsT(0), epsT(400));
  const double wholeT = ft;
  const double flange = compression(IntRectangle(-300, 300, 300, 400), 0, 300, 400, epsT(300), epsT(400));
  const double flangeT = ft;
  const double web = compression(IntRectangle(-100, 0, 100, 300), 0, 0, 300, epsT(0), epsT(300));
  const double webT = ft;
  EXPECT_NEAR(whole, flange + web, 1e-6 * std::fabs(whole));
  EXPECT_NEAR(wholeT, flangeT + webT, 1e-9 * std::fabs(wholeT) + 1e-9);

  // An edge ending at a skipped point is left out: the skipped top edge of
  // the rectangle leaves only the bottom, an open outline of no area.
  std::vector<DrsnPunt> skipped = rect;
  skipped[2].skip = 1;
  compression(skipped, 0, 0, 200, -0.003, -0.003);
  EXPECT_NEAR(aC, 0.0, 1e-9);

  // Bad input: the failure codes, all outputs zero.
  EXPECT_EQ(Integreer_Veelhoek(rect.data(), 2, 0, &bi.d, 0, 200, 0, -0.003, &aC, &fc, &yc, &aT, &ft, &yt), 1);
  EXPECT_EQ(Integreer_Veelhoek(nullptr, 4, 0, &bi.d, 0, 200, 0, -0.003, &aC, &fc, &yc, &aT, &ft, &yt), 1);
  EXPECT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 0.0005, 0, -0.003, &aC, &fc, &yc, &aT, &ft, &yt),
            2);
  EXPECT_EQ(fc, 0.0);
  EXPECT_EQ(Integreer_Veelhoek(rect.data(), 4, 0, &bi.d, 0, 200, std::nan(""), -0.003, &aC, &fc, &yc, &aT,
                               &ft, &yt),
            0);
  EXPECT_EQ(fc, 0.0);
  double C = 1, yC = 1, T = 1, yT = 1;
  Integreer_Rechthoek(0.0005, 1000, &bi.d, 0, -0.003, &C, &yC, &T, &yT);
  EXPECT_EQ(C, 0.0);
  Integreer_Rechthoek(200, 1000, nullptr, 0, 0.003, &C, &yC, &T, &yT);  // no plastic point
  EXPECT_EQ(C, 0.0);
}

}  // namespace
