// The bar placing tool's decisions on a 400 x 600 rectangle (y -0.2..0.2,
// z -0.3..0.3): a bar at cover distance from a pointed edge midpoint, edge
// or corner, a free point inside or outside, the refusals with their
// messages, and a click on an equal bar that changes nothing and records no
// undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarPlacing.h"
#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/VBOEllSession.h"

namespace {

class VBOBarPlacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Sections.AddRectangle(0, true, 0.6, 0.4);
    s.Data.CrossSectionIndex = 1;
    s.Data.UpdateSectionBox();
    s.Data.BuildPickPolygons(0.001);
    TColumnSectionRec r{};
    r.CrossSection = 1;
    s.Columns.PutSection(1, r);
  }
  // The contour hit the identification gives for a corner (kind 31) or for
  // an edge midpoint or edge point (kinds 32, 33) of the pick polygons.
  TBarContourHit Hit(uint8_t kind, double y, double z) {
    TBarContourHit h;
    h.Kind = kind;
    h.Point = TVector2{y, z};
    for (int64_t i = 1; i <= s.Data.PickPolygons.Count(); ++i) {
      std::vector<TVector3> pts;
      s.Data.PickPolygons.GetPolygon(i, pts);
      for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const TVector3 &a = pts[k], &b = pts[k + 1];
        const bool found =
            kind == kBarHitVertex
                ? std::abs(a.y - y) < 1e-6 && std::abs(a.z - z) < 1e-6
                : std::abs((b.y - a.y) * (z - a.z) - (b.z - a.z) * (y - a.y)) < 1e-7 &&
                      std::min(a.y, b.y) - 1e-6 <= y && y <= std::max(a.y, b.y) + 1e-6 &&
                      std::min(a.z, b.z) - 1e-6 <= z && z <= std::max(a.z, b.z) + 1e-6 && !(a == b);
        if (found) {
          h.Polygon = i;
          h.Vertex = int32_t(k + 1);
          return h;
        }
      }
    }
    ADD_FAILURE() << "no contour element at " << y << ", " << z;
    return h;
  }
  TBarPlaceInput AtContour(uint8_t kind, double y, double z, double d = 20, double c = 30) {
    TBarPlaceInput in;
    in.AtContour = true;
    in.Hit = Hit(kind, y, z);
    in.D = d;
    in.CoverMm = c;
    return in;
  }
  TBarPlaceInput Free(double y, double z, double d = 20, double c = 30) {
    TBarPlaceInput in;
    in.Y = y;
    in.Z = z;
    in.D = d;
    in.CoverMm = c;
    return in;
  }
  TVBOEllSession s{nullptr};
};

struct TPlaceContourCase {
  const char* name;
  uint8_t kind;
  double y, z;       // the pointed element's point (m)
  double by, bz;     // the bar's centre (m)
};

class VBOBarAtCover : public VBOBarPlacingTest, public ::testing::WithParamInterface<TPlaceContourCase> {};

TEST_P(VBOBarAtCover, StandsAtCoverDistanceInsideTheConcrete) {
  const TPlaceContourCase& c = GetParam();
  TColumnBarGeometry g(s.Data);
  const TBarPlaceDecision d = DecideBarPlace(g, AtContour(c.kind, c.y, c.z));
  ASSERT_EQ(d.Refusal, 0);
  EXPECT_EQ(d.StepText, kTextBarPlaceCoverStep);
  EXPECT_NEAR(d.Bar.Y, c.by, 1e-4);
  EXPECT_NEAR(d.Bar.Z, c.bz, 1e-4);
  EXPECT_FLOAT_EQ(d.Bar.D, 20);
  // The mark stands where the click puts the bar, valid.
  const TBarPlaceMark m = BarPlaceMark(g, AtContour(c.kind, c.y, c.z));
  EXPECT_TRUE(m.Shown && m.CursorMoves && !m.Invalid);
  EXPECT_NEAR(m.Y, c.by, 1e-4);
  EXPECT_NEAR(m.Z, c.bz, 1e-4);
}

// D = 20 mm, c = 30 mm: the centre stands c + D/2 = 40 mm from an edge; at a
// right-angled corner on the bisector, (c + D/2)·√2 = 56.57 mm from the
// corner, that is 40 mm from both edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, VBOBarAtCover,
    ::testing::Values(TPlaceContourCase{"BottomMidpoint", kBarHitMidpoint, 0, -0.3, 0, -0.26},
                      TPlaceContourCase{"RightMidpoint", kBarHitMidpoint, 0.2, 0, 0.16, 0},
                      TPlaceContourCase{"TopEdgePoint", kBarHitEdge, -0.05, 0.3, -0.05, 0.26},
                      TPlaceContourCase{"LowerLeftCorner", kBarHitVertex, -0.2, -0.3, -0.16, -0.26},
                      TPlaceContourCase{"UpperRightCorner", kBarHitVertex, 0.2, 0.3, 0.16, 0.26}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VBOBarPlacingTest, TheCornerBarLiesOnTheBisectorAtCoverPlusHalfDiameterTimesRootTwo) {
  TColumnBarGeometry g(s.Data);
  const TBarPlaceDecision d = DecideBarPlace(g, AtContour(kBarHitVertex, -0.2, -0.3, 20, 30));
  ASSERT_EQ(d.Refusal, 0);
  // sqrt(0.04² + 0.04²) = 0.056569 m.
  EXPECT_NEAR(std::hypot(d.Bar.Y + 0.2, d.Bar.Z + 0.3), 0.056569, 1e-4);
  EXPECT_NEAR(d.Bar.Y + 0.2, d.Bar.Z + 0.3, 1e-6) << "on the bisector";
}

struct TPlaceRefusalCase {
  const char* name;
  bool atContour;
  uint8_t kind;
  double y, z, d;
  int32_t text;
};

class VBOBarPlaceRefusal : public VBOBarPlacingTest, public ::testing::WithParamInterface<TPlaceRefusalCase> {};

TEST_P(VBOBarPlaceRefusal, NamesWhyAndAddsNothing) {
  const TPlaceRefusalCase& c = GetParam();
  // A 20 mm bar already stands at the lower left corner position.
  s.Columns.AddBar(1, TColumnBarRec{-0.16f, -0.26f, 20});
  TColumnBarGeometry g(s.Data);
  const TBarPlaceInput in = c.atContour ? AtContour(c.kind, c.y, c.z, c.d) : Free(c.y, c.z, c.d);
  const TBarPlaceDecision d = DecideBarPlace(g, in);
  EXPECT_EQ(d.Refusal, c.text);
  EXPECT_EQ(d.StepText, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VBOBarPlaceRefusal,
    ::testing::Values(TPlaceRefusalCase{"FreeOutside", false, 0, 0.25, 0, 20, kTextBarPlaceOutside},
                      TPlaceRefusalCase{"FreeNoDiameter", false, 0, 0, 0, 0, kTextBarPlaceNoDiameter},
                      TPlaceRefusalCase{"ContourNoDiameter", true, kBarHitMidpoint, 0, -0.3, 0, kTextBarPlaceNoDiameter},
                      // 15 mm from the bar's centre: 20 mm bars overlap.
                      TPlaceRefusalCase{"FreeOverlap", false, 0, -0.145, -0.26, 20, kTextBarPlaceOverlap},
                      // A 25 mm bar at the same corner overlaps the 20 mm bar there.
                      TPlaceRefusalCase{"CornerOverlap", true, kBarHitVertex, -0.2, -0.3, 25, kTextBarPlaceOverlap}),
    [](const auto& info) { return std::string(info.param.name); });

// An edge point 10 mm from the corner: at 40 mm from the bottom edge the bar
// would stand 10 mm from the left edge (cut), so the corner position is
// taken instead; a 25 mm bar standing there makes it overlap: refused, not
// placed on top of it.
TEST_F(VBOBarPlacingTest, TheCornerPositionOfAnEdgeNearItsEndMustNotOverlapEither) {
  TColumnBarGeometry g(s.Data);
  const TBarPlaceDecision free = DecideBarPlace(g, AtContour(kBarHitEdge, -0.19, -0.3));
  ASSERT_EQ(free.Refusal, 0);
  EXPECT_NEAR(free.Bar.Y, -0.16, 1e-4) << "the corner's position";
  EXPECT_NEAR(free.Bar.Z, -0.26, 1e-4);
  s.Columns.AddBar(1, TColumnBarRec{-0.16f, -0.26f, 25});
  TColumnBarGeometry after(s.Data);
  EXPECT_EQ(DecideBarPlace(after, AtContour(kBarHitEdge, -0.19, -0.3)).Refusal, kTextBarPlaceOverlap);
}

TEST_F(VBOBarPlacingTest, AFreePointInsideIsPlacedWhereItIs) {
  TColumnBarGeometry g(s.Data);
  const TBarPlaceDecision d = DecideBarPlace(g, Free(0.05, 0.1));
  ASSERT_EQ(d.Refusal, 0);
  EXPECT_EQ(d.StepText, kTextBarPlaceFreeStep);
  EXPECT_FLOAT_EQ(d.Bar.Y, 0.05f);
  EXPECT_FLOAT_EQ(d.Bar.Z, 0.1f);
}

TEST_F(VBOBarPlacingTest, AClickOnAnEqualBarChangesNothingAndRecordsNoStep) {
  s.Columns.AddBar(1, TColumnBarRec{-0.16f, -0.26f, 20});
  s.ClearUndo();
  TColumnBarGeometry g(s.Data);
  // The corner gives the place of the bar that stands there: no overlap, since it is equal.
  const TBarPlaceDecision d = DecideBarPlace(g, AtContour(kBarHitVertex, -0.2, -0.3, 20.4, 30));
  ASSERT_EQ(d.Refusal, 0);
  EXPECT_FALSE(ChangeSectionBars(s, "Place", [&](TVBOKmtList&) { g.AddBarUnlessPresent(d.Bar, false); }));
  EXPECT_EQ(s.Columns.BarCount(1), 1);
  EXPECT_FALSE(s.CanUndo());
}

}  // namespace
