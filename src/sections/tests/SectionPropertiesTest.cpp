// Protects the section properties: the closed forms of the shape builders against textbook values, and the general calculation against the closed forms on the same shapes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "sections/SectionTorsion.h"
#include "sections/SectionValues.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

using std::numbers::pi;

struct Props {
  double A, Iy, Iz, Iyz, It;
};

Props Of(const TSzelvenyList& list, int32_t i) {
  TSzelvenyRec r;
  list.GetSection(i, r);
  return {r.A, r.Iy, r.Iz, r.Iyz, r.It};
}

void ExpectNear(const Props& got, const Props& want, double rel, const std::string& what) {
  auto near = [&](double g, double w, const char* name) {
    EXPECT_NEAR(g, w, rel * std::max(std::fabs(w), 1e-12)) << what << " " << name;
  };
  near(got.A, want.A, "A");
  near(got.Iy, want.Iy, "Iy");
  near(got.Iz, want.Iz, "Iz");
  EXPECT_NEAR(got.Iyz, want.Iyz, rel * std::max(std::fabs(want.Iy), std::fabs(want.Iz)))
      << what << " Iyz";
}

// Recomputes section i by the general calculation and returns its values.
Props General(TSzelvenyList& list, int32_t i, float* yc = nullptr, float* zc = nullptr) {
  float y, z, i1, i2, al;
  list.ComputeProperties(i, y, z, i1, i2, al);
  if (yc) *yc = y;
  if (zc) *zc = z;
  return Of(list, i);
}

// Composite of rectangles (width, height, centre y, centre z): the textbook
// parallel-axis sums about the common centroid.
Props Rectangles(const std::vector<std::array<double, 4>>& rects) {
  double A = 0, Sy = 0, Sz = 0;
  for (const auto& r : rects) {
    A += r[0] * r[1];
    Sy += r[0] * r[1] * r[2];
    Sz += r[0] * r[1] * r[3];
  }
  const double yc = Sy / A, zc = Sz / A;
  Props p{A, 0, 0, 0, 0};
  for (const auto& r : rects) {
    const double a = r[0] * r[1], dy = r[2] - yc, dz = r[3] - zc;
    p.Iy += r[0] * r[1] * r[1] * r[1] / 12 + a * dz * dz;
    p.Iz += r[1] * r[0] * r[0] * r[0] / 12 + a * dy * dy;
    p.Iyz += a * dy * dz;
  }
  return p;
}

class SectionProperties : public ::testing::Test {
 protected:
  void SetUp() override { list.CreatePlain(); }
  TSzelvenyList list;
};

}  // namespace

TEST_F(SectionProperties, BuilderClosedFormsMatchTextbookValues) {
  const double b = 0.3, h = 0.5, d = 0.4, D = 0.3, t = 0.01;
  list.AddRectangle(0, true, h, b);
  list.AddCircle(0, false, 0, true, d);
  list.AddTube(true, 0, t, D);
  const double s = 0.007, tf = 0.01, hi = 0.3, w = 0.2;  // thin enough for open-wall torsion
  list.AddThinI(true, 0, s, tf, hi, w);
  const double ts = 0.008, tb = 0.012, hb = 0.2, wb = 0.1;
  list.AddThinBox(true, 0, ts, tb, hb, wb);
  ASSERT_EQ(Val(list.Count()), 5);

  ExpectNear(Of(list, 1), {b * h, b * h * h * h / 12, h * b * b * b / 12, 0, 0}, 1e-12, "rectangle");
  const double di = D - 2 * t;
  ExpectNear(Of(list, 2), {pi * d * d / 4, pi * std::pow(d, 4) / 64, pi * std::pow(d, 4) / 64, 0, 0},
             1e-12, "circle");
  EXPECT_NEAR(Of(list, 2).It, pi * std::pow(d, 4) / 32, 1e-15);
  ExpectNear(Of(list, 3),
             {pi * (D * D - di * di) / 4, pi * (std::pow(D, 4) - std::pow(di, 4)) / 64,
              pi * (std::pow(D, 4) - std::pow(di, 4)) / 64, 0, 0},
             1e-12, "tube");
  EXPECT_NEAR(Of(list, 3).It, pi * (std::pow(D, 4) - std::pow(di, 4)) / 32, 1e-15);

  // Thin-walled I: flanges on their mid-lines, the web between the flanges.
  const double hw = hi - 2 * tf;
  const Props iWant{2 * w * tf + s * hw,
                    2 * (w * tf * tf * tf / 12 + w * tf * std::pow(hi / 2 - tf / 2, 2)) + s * hw * hw * hw / 12,
                    tf * w * w * w / 6 + hw * s * s * s / 12, 0, 0};
  ExpectNear(Of(list, 4), iWant, 1e-6, "thin I");
  // Open walls b t^3 / 3, less 0.105 t^4 at each of the four free flange tips.
  EXPECT_NEAR(Of(list, 4).It, 4 * (w / 2) * std::pow(tf, 3) / 3 + hw * std::pow(s, 3) / 3 - 4 * 0.105 * std::pow(tf, 4),
              1e-12);
  TSzelvenyRec r;
  list.GetSection(4, r);
  EXPECT_NEAR(r.Iw, (hi - tf) * (hi - tf) * iWant.Iz / 4, 1e-12);

  // Thin-walled box on its mid-line rectangle, with the Bredt term.
  const double wm = wb - ts, hm = hb - tb;
  const Props boxWant{2 * wm * tb + 2 * hm * ts,
                      2 * (wm * tb * tb * tb / 12 + wm * tb * hm * hm / 4) + 2 * ts * hm * hm * hm / 12,
                      2 * (hm * ts * ts * ts / 12 + hm * ts * wm * wm / 4) + 2 * tb * wm * wm * wm / 12, 0, 0};
  ExpectNear(Of(list, 5), boxWant, 1e-6, "thin box");
  const double bredt = 4 * (wm * hm) * (wm * hm) / (2 * (wm / tb + hm / ts));
  EXPECT_GT(Val(Of(list, 5).It), bredt);
  EXPECT_LT(Val(Of(list, 5).It), Val(bredt * 1.05));
}

TEST_F(SectionProperties, ThinPlateTorsionByAspectRatio) {
  list.AddThinPlate(true, 0, 0.01, 0.1);  // L/t = 10: open thin wall
  list.AddThinPlate(true, 0, 0.01, 0.04);  // L/t = 4: compact estimate
  EXPECT_NEAR(Of(list, 1).It, 0.1 * 1e-6 / 3, 1e-15);
  const Props p = Of(list, 2);
  EXPECT_NEAR(p.It, std::pow(p.A, 4) / (p.Iy + p.Iz) / (4 * pi * pi), 1e-18);
}

TEST_F(SectionProperties, RejectedParametersAppendNothing) {
  list.AddTube(true, 0, 0.1, 0.2);           // wall reaches the centre
  list.AddThinBox(true, 0, 0.05, 0.01, 0.2, 0.1);  // side walls meet
  list.AddSolidI(true, 0, 0.2, 0, 0.1, 0.01, 0.1);  // no flange
  list.AddRectangle(0, true, 0, 1);
  list.AddThinPlate(true, 0, 0.1, 0.05);     // shorter than thick
  float zc, yc;
  list.AddPolygon(3, nullptr, zc, yc, 0);
  EXPECT_EQ(Val(list.Count()), 0);
}

TEST_F(SectionProperties, HoleRectangleIsNegative) {
  list.AddRectangle(1, true, 0.2, 0.1);
  const Props p = Of(list, 1);
  EXPECT_LT(Val(p.A), 0);
  EXPECT_LT(Val(p.Iy), 0);
  EXPECT_LT(Val(p.Iz), 0);
  EXPECT_GT(Val(p.It), 0);
  EXPECT_TRUE(list.HasOnlyHoles(1));
}

// The general calculation of solid sections against the closed forms.
TEST_F(SectionProperties, GeneralCalculationAgreesWithClosedForms) {
  struct Case {
    const char* what;
    double a, b, c, d, e, f;  // AddSolidI: flanges, web, overhangs
    uint8_t family;
  } cases[] = {
      {"I", 0.0107, 0.2786, 0.0107, 0.07145, 0.0071, 0.07145, kFamilyI},
      {"unequal I", 0.02, 0.3, 0.01, 0.1, 0.01, 0.1, kFamilyI},
      {"channel", 0.0115, 0.177, 0.0115, 0.0665, 0.0085, 0, kFamilyChannel},
      {"angle", 0.01, 0.09, 0, 0.09, 0.01, 0, kFamilyAngle},
      {"T", 0.012, 0.1, 0, 0.045, 0.01, 0.045, kFamilyT},
  };
  for (const Case& k : cases) {
    list.Clear();
    list.AddSolidI(true, k.a, k.b, k.c, k.d, k.e, k.f);
    ASSERT_EQ(Val(list.Count()), 1) << k.what;
    TSzelvenyRec r;
    list.GetSection(1, r);
    EXPECT_EQ(Val(r.Family), Val(k.family)) << k.what;
    const double W = k.d + k.e + k.f;
    std::vector<std::array<double, 4>> rects{{k.e, k.b, k.f + k.e / 2, k.a + k.b / 2}};
    if (k.a > 0) rects.push_back({W, k.a, W / 2, k.a / 2});
    if (k.c > 0) rects.push_back({W, k.c, W / 2, k.a + k.b + k.c / 2});
    const Props textbook = Rectangles(rects);
    const Props closed = Of(list, 1);
    ExpectNear(closed, textbook, 1e-9, std::string(k.what) + " closed form");
    float yc, zc;
    const Props general = General(list, 1, &yc, &zc);
    ExpectNear(general, closed, 1e-5, std::string(k.what) + " general");
    EXPECT_NEAR(yc, 0, 1e-6) << k.what;  // the outline is centred at the centroid
    EXPECT_NEAR(zc, 0, 1e-6) << k.what;
  }
}

TEST_F(SectionProperties, RectangleAndCircleByIntegration) {
  list.AddRectangle(0, true, 0.5, 0.3);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  ExpectNear(Of(list, 1), {0.15, 0.3 * 0.125 / 12, 0.5 * 0.027 / 12, 0, 0}, 1e-6, "rectangle");
  EXPECT_NEAR(i1, 0.3 * 0.125 / 12, 1e-9);
  EXPECT_NEAR(std::fabs(al), 0, 1e-4);

  // Arcs in 5-degree pieces: a little below the circle's values.
  const double d = 0.4;
  list.AddCircle(0, false, 0, true, d);
  const Props closed = Of(list, 2);
  const Props general = General(list, 2);
  EXPECT_LT(Val(general.A), Val(closed.A));
  EXPECT_LT(Val(general.Iy), Val(closed.Iy));
  ExpectNear(general, closed, 5e-3, "circle");
  // The torsion constant of a circle is the closed form's, not an estimate from the chords.
  EXPECT_NEAR(general.It, closed.It, 1e-6 * closed.It);
  TSzelvenyRec r;
  list.GetSection(2, r);
  EXPECT_NEAR(r.Width, d, 1e-6);
  EXPECT_NEAR(r.CentroidLeft, d / 2, 1e-6);
}

// A tube and a box as one solid contour that runs round the outside, along a
// slit to the inside and round the inside the other way.
TEST_F(SectionProperties, HollowSectionsByIntegrationAgreeWithClosedForms) {
  const double D = 0.3, t = 0.012;
  std::vector<TStressPoint> ring;
  const int n = 720;
  for (int k = 0; k <= n; ++k)
    ring.push_back({float(D / 2 * std::cos(2 * pi * k / n)), float(D / 2 * std::sin(2 * pi * k / n))});
  for (int k = n; k >= 0; --k)
    ring.push_back({float((D / 2 - t) * std::cos(2 * pi * k / n)),
                    float((D / 2 - t) * std::sin(2 * pi * k / n))});
  ring.push_back(ring.front());
  float zc, yc;
  list.AddPolygon(int32_t(ring.size()), ring.data(), zc, yc, kContourOutline);
  list.AddTube(true, 0, t, D);
  ExpectNear(Of(list, 1), Of(list, 2), 2e-4, "tube");
  ExpectNear(General(list, 1), Of(list, 2), 2e-4, "tube recomputed");

  const float w = 0.1f, h = 0.2f, ts = 0.008f, tb = 0.012f;
  const std::vector<TStressPoint> box = {
      {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2},
      {-w / 2 + ts, -h / 2 + tb}, {-w / 2 + ts, h / 2 - tb}, {w / 2 - ts, h / 2 - tb},
      {w / 2 - ts, -h / 2 + tb}, {-w / 2 + ts, -h / 2 + tb}, {-w / 2, -h / 2}};
  list.AddPolygon(int32_t(box.size()), box.data(), zc, yc, kContourOutline);
  const double wi = w - 2 * ts, hi = h - 2 * tb;
  const Props exact{double(w) * h - wi * hi, (double(w) * h * h * h - wi * hi * hi * hi) / 12,
                    (double(h) * w * w * w - hi * wi * wi * wi) / 12, 0, 0};
  ExpectNear(General(list, 3), exact, 1e-5, "box");
  EXPECT_EQ(Val(Of(list, 3).It), 0);  // not convex: no compact-solid estimate
}

TEST_F(SectionProperties, PolygonOrientationDoesNotMatter) {
  const std::vector<TStressPoint> ccw = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  const std::vector<TStressPoint> cw = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  float zc, yc;
  list.AddPolygon(5, ccw.data(), zc, yc, kContourOutline);
  list.AddPolygon(5, cw.data(), zc, yc, kContourOutline);
  EXPECT_FLOAT_EQ(yc, 1);
  EXPECT_FLOAT_EQ(zc, 1);
  EXPECT_DOUBLE_EQ(Of(list, 1).A, 4);
  EXPECT_DOUBLE_EQ(Of(list, 2).A, 4);
  EXPECT_GT(Val(Of(list, 2).It), 0);  // convex
}

TEST_F(SectionProperties, EqualAngleHasPrincipalAxesAt45Degrees) {
  list.AddSolidI(true, 0.01, 0.09, 0, 0.09, 0.01, 0);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  const Props p = Of(list, 1);
  EXPECT_NEAR(p.Iy, p.Iz, 1e-12);
  EXPECT_NEAR(std::fabs(al), 45, 1e-3);
  EXPECT_NEAR(i1, p.Iy + std::fabs(p.Iyz), 1e-3 * i1);
  EXPECT_NEAR(i2, p.Iy - std::fabs(p.Iyz), 1e-3 * i1);
}

TEST_F(SectionProperties, ComposedSections) {
  // Two equal rectangles placed symmetrically as parts of one section.
  TSzelvReszRec part{};
  part.A = 2;
  part.Iy = 1;
  part.Iz = 3;
  part.It = 0.5;
  std::vector<TSzelvReszRec> parts(2, part);
  parts[0].Y = -1;
  parts[1].Y = 1;
  parts[1].Z = 0;
  std::vector<TSzelvSzakaszRec> segs = {TestSeg(-1, 0, 1, 0, 0.1f)};
  LoadOneSection(list, TestRecord("pair"), kGeomComposed, segs, {}, parts);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  const Props p = Of(list, 1);
  EXPECT_FLOAT_EQ(yc, 0);
  EXPECT_DOUBLE_EQ(p.A, 4);
  EXPECT_NEAR(p.Iyz, 0, 1e-12);
  EXPECT_NEAR(p.Iz, 2 * 3 + 2 * 2 * 1, 1e-6);
  EXPECT_NEAR(p.It, 1.0, 1e-12);

  // A part turned by 90 degrees exchanges its second moments.
  double iy, iz, iyz;
  TSzelvenyList::RotatePartInertia(1, 3, 0, pi / 2, iy, iz, iyz);
  EXPECT_NEAR(iy, 3, 1e-9);
  EXPECT_NEAR(iz, 1, 1e-9);
}

TEST_F(SectionProperties, ClosedCellAddsItsBredtTerm) {
  const float wm = 0.2f, hm = 0.1f, t = 0.005f;
  std::vector<TSzelvSzakaszRec> segs = {TestSeg(0, 0, wm, 0, t), TestSeg(wm, 0, wm, hm, t),
                                        TestSeg(wm, hm, 0, hm, t), TestSeg(0, hm, 0, 0, t)};
  TSzelvReszRec part{};
  part.A = 1;  // any part: the cell term comes on top of its own constant
  part.It = 0.25;
  LoadOneSection(list, TestRecord("cell"), kGeomComposed, segs,
                 {{kContourCell, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}}, {part});
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  const double ac = double(wm) * hm;
  EXPECT_NEAR(Of(list, 1).It, 0.25 + 4 * ac * ac * t / (2 * (double(wm) + hm)), 1e-9);
}

TEST_F(SectionProperties, StressPointCountZeroEndsAsOne) {
  list.AddRectangle(0, true, 1, 1);
  TSzelvenyRec r;
  list.GetSection(1, r);
  r.StressPointCount = 0;
  list.PutSection(1, r);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  list.GetSection(1, r);
  EXPECT_EQ(Val(r.StressPointCount), 1);
}

TEST_F(SectionProperties, NoGeometryGivesZerosAndLeavesTheRecord) {
  TSzelvenyRec r = TestRecord("plain");
  r.A = 7;
  list.PutSection(1, r);
  float yc = 1, zc = 1, i1 = 1, i2 = 1, al = 1;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  EXPECT_EQ(yc + zc + i1 + i2 + al, 0);
  list.ComputeProperties(9, yc, zc, i1, i2, al);
  list.GetSection(1, r);
  EXPECT_EQ(Val(r.A), 7);
}

// Saint-Venant's rectangle b x t: It = beta b t^3 with beta from the exact
// series (Timoshenko and Goodier, Theory of Elasticity, torsion of
// rectangular bars): 0.141, 0.229, 0.281, 0.312 for b/t = 1, 2, 4, 10.
TEST(SectionTorsionRules, ARectangleFollowsTheExactSolution) {
  const std::array<std::pair<double, double>, 4> betas = {{{1, 0.141}, {2, 0.229}, {4, 0.281}, {10, 0.312}}};
  for (const auto& [ratio, beta] : betas) EXPECT_NEAR(RectangleTorsion(ratio, 1, 2) / ratio, beta, 0.001) << ratio;
  // A wall joined at both ends keeps b t^3 / 3.
  EXPECT_DOUBLE_EQ(RectangleTorsion(10, 1, 0), 10.0 / 3);
}

// Rolled I sections drawn with the editor's solid I, which has no root
// fillets: flanges b tf^3 (1/3 - 0.21 tf/b (1 - (tf/b)^4 / 12)) with their
// two free tips, the web between the flanges (h - 2 tf) tw^3 / 3, worked by
// hand in mm4. The steel tables add the fillets' share, 2 alpha D^4 with
// alpha = tw/tf (0.145 + 0.1 r/tf) and D the diameter of the circle
// inscribed at the junction (also worked by hand); the sum meets the
// published It of ArcelorMittal's "Sections and merchant bars" tables (IPE,
// HE) within 0.5 %.
TEST_F(SectionProperties, TheSolidIShapeGivesTheTorsionConstantOfThinWalledTheory) {
  struct Rolled {
    const char* name;
    double h, b, tw, tf;           // mm
    double withoutFillets, fillets;  // mm4, by hand
    double published;              // cm4
  };
  const Rolled rolled[] = {
      {"IPE 200", 200, 100, 5.6, 8.5, 49461.83, 20339.38, 6.98},
      {"HE 200 A", 190, 200, 6.5, 10, 144695.42, 65154.02, 20.98},
      {"IPE 300", 300, 150, 7.1, 10.7, 150236.97, 50948.00, 20.12},
      {"HE 300 B", 300, 300, 11, 19, 1433305.92, 417148.25, 185.0},
  };
  int32_t i = 0;
  for (const Rolled& r : rolled) {
    SCOPED_TRACE(r.name);
    const double m = 0.001, overhang = (r.b - r.tw) / 2 * m;
    list.AddSolidI(true, r.tf * m, (r.h - 2 * r.tf) * m, r.tf * m, overhang, r.tw * m, overhang);
    ASSERT_EQ(list.Count(), ++i);
    const double it = General(list, i).It / 1e-12;  // mm4
    EXPECT_NEAR(it, r.withoutFillets, 1e-5 * r.withoutFillets);
    EXPECT_NEAR((it + r.fillets) / 1e4, r.published, 0.005 * r.published);
  }
}

// Open and closed solid sections by the same rules, each worked by hand;
// beyond them the constant is 0 and the engineer is asked for it.
TEST_F(SectionProperties, SolidPartsJoinedAtTheirEndsClosedCellsAndWhatTheRulesLeaveOpen) {
  using Pts = std::vector<std::pair<float, float>>;
  auto box = [](float y0, float z0, float y1, float z1) { return Pts{{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}; };
  struct Case {
    const char* name;
    std::vector<Pts> outlines, holes;
    double it;  // m4, 0 = not given by the rules
  };
  const Case cases[] = {
      // Flange 0.2 x 0.01 free at both tips, web 0.008 x 0.19 under it free at its foot:
      // 0.2 0.01^3 (1/3 - 0.21 0.05 (1 - 0.05^4/12)) + 0.19 0.008^3 (1/3 - 0.105 (0.008/0.19) (...)).
      {"T", {box(-0.1f, 0.19f, 0.1f, 0.2f), box(-0.004f, 0, 0.004f, 0.19f)}, {}, 9.6563254e-8},
      // A 0.2 x 0.3 box of 0.01 walls: Bredt over the 0.19 x 0.29 mid-line,
      // 4 Am^2 t / s = 1.26500e-4, and the walls' 2 (0.19 + 0.29) 0.01^3 / 3.
      {"box", {box(-0.1f, -0.15f, 0.1f, 0.15f)}, {box(-0.09f, -0.14f, 0.09f, 0.14f)}, 1.2682042e-4},
      // Walls thicker than a fifth of the cell are not thin: beyond Bredt.
      {"thick box", {box(0, 0, 0.2f, 0.4f)}, {box(0.075f, 0.175f, 0.125f, 0.225f)}, 0},
      // Two plates side by side are one plate twice as thick, not two thin ones:
      // 0.2 0.02^3 (1/3 - 0.21 0.1 (1 - 0.1^4/12)).
      {"plates side by side", {box(0, 0, 0.2f, 0.01f), box(0, 0.01f, 0.2f, 0.02f)}, {}, 4.997336e-7},
      // A hole off the box's pattern.
      {"L-shaped hole", {box(0, 0, 0.3f, 0.3f)}, {Pts{{0.05f, 0.05f}, {0.2f, 0.05f}, {0.2f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.2f}, {0.05f, 0.2f}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TSzelvSzakaszRec> segs;
    std::vector<TestContour> contours;
    for (const Pts& p : c.outlines) {
      contours.push_back({kContourOutline, {}});
      AddEdges(segs, contours.back(), p);
    }
    for (const Pts& p : c.holes) {
      contours.push_back({kContourHole, {}});
      AddEdges(segs, contours.back(), p);
    }
    LoadOneSection(list, TestRecord(c.name), kGeomSolid, segs, contours, {TSzelvReszRec{}});
    EXPECT_NEAR(General(list, 1).It, c.it, 2e-5 * std::max(c.it, 1e-12));
  }
}

// A torsion constant typed for a section the rules leave open stays when the
// section's properties are shown (and when it is drawn, which asks the same):
// only an edit of the geometry computes them again.
TEST_F(SectionProperties, ATypedTorsionConstantStaysWhenThePropertiesAreShown) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> contours{{kContourOutline, {}}, {kContourHole, {}}};
  AddEdges(segs, contours[0], {{0, 0}, {0.3f, 0}, {0.3f, 0.3f}, {0.15f, 0.3f}, {0.15f, 0.15f}, {0, 0.15f}});
  AddEdges(segs, contours[1], {{0.05f, 0.05f}, {0.1f, 0.05f}, {0.1f, 0.1f}, {0.05f, 0.1f}});
  LoadOneSection(list, TestRecord("L with hole"), kGeomSolid, segs, contours, {TSzelvReszRec{}});
  EXPECT_EQ(General(list, 1).It, 0) << "beyond the rules";
  TSzelvenyRec rec;
  ASSERT_TRUE(list.GetSection(1, rec));
  rec.It = 3.5e-6;
  list.PutSection(1, rec);
  TSzelvenyRec shown;
  float yc, zc, i1, i2, alpha;
  ASSERT_TRUE(SectionPropertiesOf(list, 1, shown, yc, zc, i1, i2, alpha));
  EXPECT_EQ(double(shown.It), 0.0) << "what the geometry gives";
  EXPECT_NEAR(shown.A, rec.A, 1e-12);
  ASSERT_TRUE(list.GetSection(1, rec));
  EXPECT_EQ(double(rec.It), 3.5e-6);
}
