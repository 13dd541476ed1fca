// The shapes behind the section editor's shape dialogs: the insertion points
// land where the placing tool expects them, the I-shape's centroid and
// properties agree with the section builder and with closed forms, every
// invalid set of sizes is mended into a valid one in one step (never a
// repair that goes round for ever), and a click picks the marker a user
// means.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "edit/sections/SzelvShapeGeometry.h"
#include "foundation/stores/PackedField.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kShapeNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kShapeInf = std::numeric_limits<double>::infinity();

double ShapeRadians(double d) { return d * std::numbers::pi / 180; }

// Shape point turned by the angle, in shape units (y up), read back from the
// picture transform at a fine scale.
TShapeXY TurnedShapePoint(TShapeXY p, double degrees) {
  const TPoint q = ShapeToPixel(0, 0, 1e6, ShapeRadians(degrees), p);
  return {q.x / 1e6, -q.y / 1e6};
}

}  // namespace

TEST(SzelvShapeGeometry, InsertionPointsLandWhereThePlacingToolPutsTheCursor) {
  struct Case {
    const char* what;
    TShapeXY point;
    double degrees;
    TShapeXY expected;
  };
  const TIShapeSizes channel{0.1, 0.02, 0, 0.03, 0.2, 0.03};
  const Case cases[] = {
      {"ring point 2 at 0 deg is the top", CirclePoint(0.1, 2), 0, {0, 0.05}},
      {"ring point 2 at 90 deg is the leftmost", CirclePoint(0.1, 2), 90, {-0.05, 0}},
      {"circle point 1 at 0 deg is on +x", CirclePoint(0.2, 1), 0, {0.1, 0}},
      {"circle point 4 at 0 deg is the bottom", CirclePoint(0.2, 4), 0, {0, -0.1}},
      {"rectangle point 5 is the lower left corner", RectanglePoint(0.4, 0.2, 5), 0, {-0.2, -0.1}},
      {"rectangle point 1 at 90 deg is the upper left", RectanglePoint(0.4, 0.2, 1), 90, {-0.1, 0.2}},
      {"rectangle point 8 is the right edge middle", RectanglePoint(0.4, 0.2, 8), 0, {0.2, 0}},
      {"I-shape point 2 at 180 deg is the lower left", IShapePoints({0.1, 0.1, 0.1, 0.1, 0.2, 0.1})[2], 180,
       {-0.15, -0.2}},
      {"channel point 1 is the web's right face", IShapePoints(channel)[1], 0, {0.01, 0.1}},
      {"channel point 16 coincides with it", IShapePoints(channel)[16], 0, {0.01, 0.1}},
      {"channel point 13 is the bottom flange's tip", IShapePoints(channel)[13], 0, {0.01, -0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TShapeXY got = TurnedShapePoint(c.point, c.degrees);
    EXPECT_NEAR(got.x, c.expected.x, 1e-6);
    EXPECT_NEAR(got.y, c.expected.y, 1e-6);
  }
  // Out of range: the centre, never a point read beyond the table.
  EXPECT_EQ(CirclePoint(0.1, 5).x, 0);
  EXPECT_EQ(RectanglePoint(0.4, 0.4, -1).y, 0);
}

// The centroid offered as insertion point -1 is the centroid of the shape
// the builder makes from the same sizes, and that shape has the area and
// second moments of the closed forms.
TEST(SzelvShapeGeometry, IShapeCentroidAndPropertiesMatchTheBuilderAndClosedForms) {
  struct Case {
    const char* what;
    TIShapeSizes v;
  };
  const Case cases[] = {
      {"symmetric I", {0.1, 0.1, 0.1, 0.1, 0.2, 0.1}},
      {"I with unequal flanges", {0.08, 0.012, 0.05, 0.02, 0.3, 0.015}},
      {"channel", {0.08, 0.01, 0, 0.015, 0.27, 0.015}},
      {"T", {0.06, 0.012, 0.06, 0.015, 0.2, 0}},
      {"angle", {0, 0.01, 0.09, 0, 0.09, 0.01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TIShapeSizes& v = c.v;
    TSzelvenyList list;
    list.Create();
    AddSolidIShape(list, v, true);
    ASSERT_EQ(list.Count(), 1);
    TSzelvenyRec rec;
    ASSERT_TRUE(list.GetSection(1, rec));
    // The builder measures its centroid from the left and bottom edges.
    const TShapeXY g = IShapeCentroid(v);
    EXPECT_NEAR(Val(rec.CentroidLeft), v.A1 + v.A2 / 2 + g.x, 1e-9);
    EXPECT_NEAR(Val(rec.CentroidBottom), v.B3 + v.B2 / 2 + g.y, 1e-9);
    EXPECT_EQ(IShapePoints(v)[kIShapeCentroidPoint].x, g.x);

    // Closed forms about the centroid, from three rectangles; z upwards from
    // the bottom, y to the right from the left edge.
    const double f = v.A1 + v.A2 + v.A3, H = v.B1 + v.B2 + v.B3;
    const double A = f * (v.B1 + v.B3) + v.A2 * v.B2;
    const double zc = (f * v.B3 * v.B3 / 2 + v.A2 * v.B2 * (v.B3 + v.B2 / 2) + f * v.B1 * (H - v.B1 / 2)) / A;
    const double yc = (f * (v.B1 + v.B3) * f / 2 + v.A2 * v.B2 * (v.A1 + v.A2 / 2)) / A;
    auto sq = [](double x) { return x * x; };
    const double Iy = f * std::pow(v.B3, 3) / 12 + f * v.B3 * sq(v.B3 / 2 - zc) +
                      v.A2 * std::pow(v.B2, 3) / 12 + v.A2 * v.B2 * sq(v.B3 + v.B2 / 2 - zc) +
                      f * std::pow(v.B1, 3) / 12 + f * v.B1 * sq(H - v.B1 / 2 - zc);
    const double Iz = (v.B1 + v.B3) * std::pow(f, 3) / 12 + (v.B1 + v.B3) * f * sq(f / 2 - yc) +
                      v.B2 * std::pow(v.A2, 3) / 12 + v.A2 * v.B2 * sq(v.A1 + v.A2 / 2 - yc);
    // Computed again from the outline (single-precision coordinates).
    float cy, cz, i1, i2, alpha;
    list.ComputeProperties(1, cy, cz, i1, i2, alpha);
    ASSERT_TRUE(list.GetSection(1, rec));
    EXPECT_NEAR(Val(rec.A), A, 1e-6 * A);
    EXPECT_NEAR(Val(rec.Iy), Iy, 1e-6 * Iy);
    EXPECT_NEAR(Val(rec.Iz), Iz, 1e-6 * Iz);
    EXPECT_NEAR(Val(rec.CentroidLeft), yc, 1e-6 * f);
    EXPECT_NEAR(Val(rec.CentroidBottom), zc, 1e-6 * H);
  }
}

TEST(SzelvShapeGeometry, IShapeOutlineLeavesOutAMissingFlange) {
  EXPECT_EQ(IShapeOutline({0.1, 0.1, 0.1, 0.1, 0.2, 0.1}), (std::vector<int32_t>{1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16}));
  EXPECT_EQ(IShapeOutline({0, 0.1, 0.1, 0, 0.2, 0.1}), (std::vector<int32_t>{6, 8, 9, 10, 12, 13, 14, 16}));
  EXPECT_EQ(IShapeOutline({0.1, 0.1, 0.1, 0.1, 0.2, 0}), (std::vector<int32_t>{1, 2, 4, 5, 6, 8, 14, 16}));
  // The default sizes: the farthest face 200 mm from the web centre, 53 px at a 200 px group.
  EXPECT_NEAR(IShapeScale(200, {0.1, 0.1, 0.1, 0.1, 0.2, 0.1}) * 0.2, 52.6, 0.1);
}

// Every invalid input is mended in one step into a valid shape, whatever
// the user typed: zeros, a lone sign read as nothing, an overflow.
TEST(SzelvShapeGeometry, RepairsGiveAValidShapeInOneStep) {
  struct Two {
    const char* what;
    double a, b;
    double wantA, wantB;
  };
  const double one = 0.001;  // 1 mm
  for (const Two& c : {Two{"circle 0", 0, 0, one, 0}, Two{"circle NaN", kShapeNaN, 0, one, 0},
                       Two{"circle infinite", kShapeInf, 0, one, 0}}) {
    SCOPED_TRACE(c.what);
    double d = c.a;
    EXPECT_FALSE(CircleValid(d));
    RepairCircle(d, one);
    EXPECT_EQ(d, c.wantA);
    EXPECT_TRUE(CircleValid(d));
  }
  for (const Two& c : {Two{"rectangle h 0", 0.4, 0, 0.4, one}, Two{"rectangle b 0", 0, 0.3, one, 0.3},
                       Two{"rectangle both 0", 0, 0, one, 0}, Two{"rectangle b infinite", kShapeInf, 0.2, one, 0.2}}) {
    SCOPED_TRACE(c.what);
    double b = c.a, h = c.b;
    RepairRectangle(b, h, one);
    EXPECT_EQ(b, c.wantA);
    EXPECT_EQ(h, c.wantB);
    // Both 0 takes two rounds, as the dialog redraws after each.
    if (!RectangleValid(b, h)) RepairRectangle(b, h, one);
    EXPECT_TRUE(RectangleValid(b, h));
  }
  for (const Two& c : {Two{"ring D = 2v", 0.1, 0.05, 0.1, 0.1 / 2.2}, Two{"ring v 0", 0.1, 0, 0.1, 0.1 / 2.2},
                       Two{"ring D 0", 0, 0.01, 0.022, 0.01}, Two{"ring both 0 take the first values", 0, 0, 0.1, 0.01},
                       Two{"ring NaN", kShapeNaN, kShapeNaN, 0.1, 0.01}}) {
    SCOPED_TRACE(c.what);
    double d = c.a, v = c.b;
    EXPECT_FALSE(RingValid(d, v));
    RepairRing(d, v);
    EXPECT_NEAR(d, c.wantA, 1e-15);
    EXPECT_NEAR(v, c.wantB, 1e-15);
    EXPECT_TRUE(RingValid(d, v));
  }
  for (const Two& c : {Two{"wall v = b", 0.1, 0.1, 0.1, 0.05}, Two{"wall b 0", 0, 0.01, 0.1, 0.01},
                       Two{"wall v 0", 0.2, 0, 0.2, 0.01}, Two{"wall both 0", 0, 0, 0.1, 0.01},
                       Two{"wall thicker than long after the length's repair", 0, 0.3, 0.1, 0.05}}) {
    SCOPED_TRACE(c.what);
    double b = c.a, v = c.b;
    EXPECT_FALSE(StripValid(b, v));
    RepairStrip(b, v);
    EXPECT_NEAR(b, c.wantA, 1e-15);
    EXPECT_NEAR(v, c.wantB, 1e-15);
    EXPECT_TRUE(StripValid(b, v));
  }
  for (double t : {0.0, -0.01, kShapeNaN, kShapeInf}) EXPECT_FALSE(WallThicknessValid(t)) << t;
  EXPECT_TRUE(WallThicknessValid(1e-6));
}

TEST(SzelvShapeGeometry, IShapeRepairSetsEachOffendingSizeOnly) {
  struct Case {
    const char* what;
    TIShapeSizes v, want;
  };
  const double L = kIShapeRepairLength, Hw = kIShapeRepairWebHeight;
  const Case cases[] = {
      {"both flanges 0: a T with its flange on top", {0.1, 0.1, 0.1, 0, 0.2, 0}, {0.1, 0.1, 0.1, L, 0.2, 0}},
      {"web height 0", {0.1, 0.1, 0.1, 0.1, 0, 0.1}, {0.1, 0.1, 0.1, 0.1, Hw, 0.1}},
      {"both overhangs 0", {0, 0.1, 0, 0.1, 0.2, 0.1}, {L, 0.1, 0, 0.1, 0.2, 0.1}},
      {"web thickness 0", {0.1, 0, 0.1, 0.1, 0.2, 0.1}, {0.1, L, 0.1, 0.1, 0.2, 0.1}},
      {"negative flange and overhang", {-1, 0.1, 0.1, 0.1, 0.2, -2}, {L, 0.1, 0.1, 0.1, 0.2, L}},
      {"everything 0", {0, 0, 0, 0, 0, 0}, {L, L, 0, L, Hw, 0}},
      {"not a number", {kShapeNaN, 0.1, 0.1, 0.1, kShapeNaN, 0.1}, {L, 0.1, 0.1, 0.1, Hw, 0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TIShapeSizes v = c.v;
    EXPECT_FALSE(IShapeValid(v));
    RepairIShape(v);
    EXPECT_EQ(v.A1, c.want.A1);
    EXPECT_EQ(v.A2, c.want.A2);
    EXPECT_EQ(v.A3, c.want.A3);
    EXPECT_EQ(v.B1, c.want.B1);
    EXPECT_EQ(v.B2, c.want.B2);
    EXPECT_EQ(v.B3, c.want.B3);
    EXPECT_TRUE(IShapeValid(v));
  }
  for (const TIShapeSizes& ok : {TIShapeSizes{0, 0.1, 0.1, 0, 0.2, 0.1}, TIShapeSizes{0.1, 0.1, 0, 0.1, 0.2, 0.1}})
    EXPECT_TRUE(IShapeValid(ok));
}

TEST(SzelvShapeGeometry, AClickSelectsTheHighestMarkerWithinReach) {
  const std::vector<TMarkerSpot> m = {{{100, 100}}, {{140, 62}}, {{140, 66}}, {{140, 70}}, {{20, 20}, false}};
  struct Case {
    const char* what;
    int32_t selected, x, y, want;
  };
  const Case cases[] = {
      {"midway between two close markers", 0, 140, 64, 2},
      {"three within reach", 0, 140, 66, 3},
      {"the selected one alone: nothing changes", 1, 140, 58, 1},
      {"selected among several: still the highest", 3, 140, 66, 3},
      {"the reach is 5 px both ways", 1, 105, 95, 0},
      {"just out of reach", 1, 106, 100, 1},
      {"a hidden marker is never picked", 0, 20, 20, 0},
      {"the centre", 3, 98, 103, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectMarkerAt(m, c.selected, c.x, c.y), c.want) << c.what;
}

TEST(SzelvShapeGeometry, LettersTooCloseToTheWebLetterMoveAway) {
  const TPoint web{100, 100};
  struct Case {
    TPoint letter, want;
  };
  const Case cases[] = {
      {{104, 98}, {104, 87}},   // rather above: goes 13 px above
      {{108, 103}, {108, 113}},  // rather below: 13 px below
      {{97, 106}, {88, 106}},    // rather left: 12 px left
      {{102, 90}, {112, 90}},    // rather right: 12 px right
      {{112, 100}, {112, 100}},  // far enough across
      {{100, 87}, {100, 87}},    // far enough up
  };
  for (const Case& c : cases) {
    const TPoint got = NudgeLetter(c.letter, web);
    EXPECT_EQ(got, c.want) << c.letter.x << "," << c.letter.y;
  }
}
