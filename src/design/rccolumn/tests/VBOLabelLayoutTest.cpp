// The coordinate labels of the column drawing: blocks stacked from their
// anchor, corner labels on the bisector outside the corner at the 5-pixel
// diagonal over sin(half angle), bar labels from the bar's edge towards the
// reference point, and only the first vertex of an outline with arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "design/rccolumn/VBOLabelLayout.h"
#include "design/rccolumn/VBOWindowData.h"
#include "sections/SzelvenyList.h"

TEST(VBOLabelLayout, BlocksStackFromTheirAnchor) {
  // Three lines, widest 10, tallest 2, anchor (100, 50).
  const auto hang = LayoutLabelBlock(3, 10, 2, kLabelStartsAtAnchor, kLabelHangsBelow, 100, 50);
  ASSERT_EQ(hang.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(hang[i].x, 100);
  EXPECT_EQ(hang[0].y, 50);
  EXPECT_EQ(hang[1].y, 48);
  EXPECT_EQ(hang[2].y, 46);
  // Ending at the anchor: x = 100 - 10; standing on it: the last line's top at 50 + 2.
  const auto stand = LayoutLabelBlock(3, 10, 2, kLabelEndsAtAnchor, kLabelStandsOnAnchor, 100, 50);
  ASSERT_EQ(stand.size(), 3u);
  EXPECT_EQ(stand[0].x, 90);
  EXPECT_EQ(stand[0].y, 56);
  EXPECT_EQ(stand[1].y, 54);
  EXPECT_EQ(stand[2].y, 52);
  EXPECT_TRUE(LayoutLabelBlock(0, 10, 2, 0, 0, 0, 0).empty());
  EXPECT_TRUE(LayoutLabelBlock(-4, 10, 2, 0, 0, 0, 0).empty());
}

TEST(VBOLabelLayout, DirectionsAreMeasuredFromZTowardsY) {
  constexpr double pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(LabelDirectionAngle(0, 1), 0);
  EXPECT_DOUBLE_EQ(LabelDirectionAngle(1, 0), pi / 2);
  EXPECT_DOUBLE_EQ(LabelDirectionAngle(0, -1), pi);
  EXPECT_DOUBLE_EQ(LabelDirectionAngle(-1, 0), 3 * pi / 2);
}

TEST(VBOLabelLayout, CornerAnchorsByAngle) {
  // Right angle at the origin, the outline coming from above and going right
  // (lengths of 5 pixels 1 and 1): theta1 0, theta2 pi/2, delta pi/2, mu pi/4;
  // r = sqrt(2) / sin(pi/4) = 2; Q = 2 (sin 5pi/4, cos 5pi/4) = (-sqrt2, -sqrt2).
  const TLabelAnchor a = CornerLabelAnchor({0, 1}, {0, 0}, {1, 0}, 1, 1);
  EXPECT_NEAR(a.Y, -std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(a.Z, -std::sqrt(2.0), 1e-12);
  EXPECT_EQ(a.Horizontal, kLabelEndsAtAnchor);
  EXPECT_EQ(a.Vertical, kLabelHangsBelow);
  // A straight vertex (from the left to the right): theta1 3pi/2, theta2 pi/2,
  // delta -pi + 2pi = pi, so r stays the plain diagonal sqrt(2); mu = pi + pi,
  // Q = sqrt2 (sin 3pi, cos 3pi) = (0, -sqrt2).
  const TLabelAnchor b = CornerLabelAnchor({-1, 0}, {0, 0}, {1, 0}, 1, 1);
  EXPECT_NEAR(b.Y, 0, 1e-12);
  EXPECT_NEAR(b.Z, -std::sqrt(2.0), 1e-12);
  EXPECT_EQ(b.Vertical, kLabelHangsBelow);
  // A 90-degree corner at (3, 4) with unequal pixel lengths 0.3 and 0.4:
  // diagonal 0.5, r = 0.5 / sin(pi/4); the anchor moves with the vertex.
  const TLabelAnchor c = CornerLabelAnchor({3, 5}, {3, 4}, {4, 4}, 0.3, 0.4);
  EXPECT_NEAR(c.Y, 3 - 0.5, 1e-12);
  EXPECT_NEAR(c.Z, 4 - 0.5, 1e-12);
}

TEST(VBOLabelLayout, BarLabelsReachTowardsTheReferencePoint) {
  struct {
    const char* What;
    double Y, Z, D, Ry, Rz;
    TLabelAnchor Want;
  } cases[] = {
      // A bar on the reference point: to the left of the bar and below it.
      {"on the reference point", 0, 0, 0.025, 0, 0, {-0.0125, -0.0125, kLabelEndsAtAnchor, kLabelHangsBelow}},
      {"upper right", 0.15, 0.15, 0.025, 0, 0, {0.1375, 0.1375, kLabelEndsAtAnchor, kLabelHangsBelow}},
      {"lower left", -0.15, -0.15, 0.025, 0, 0, {-0.1375, -0.1375, kLabelStartsAtAnchor, kLabelStandsOnAnchor}},
      {"upper left of an offset point", 0.1, 0.5, 0.02, 0.2, 0.2, {0.11, 0.49, kLabelStartsAtAnchor, kLabelHangsBelow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TLabelAnchor a = BarLabelAnchor(c.Y, c.Z, c.D, c.Ry, c.Rz);
    EXPECT_NEAR(a.Y, c.Want.Y, 1e-12);
    EXPECT_NEAR(a.Z, c.Want.Z, 1e-12);
    EXPECT_EQ(a.Horizontal, c.Want.Horizontal);
    EXPECT_EQ(a.Vertical, c.Want.Vertical);
  }
}

TEST(VBOLabelLayout, CornerVerticesOfStraightAndCurvedOutlines) {
  // A rectangle stored closed: five vertices, four labels.
  const auto rect = CornerLabelVertices(5, false);
  ASSERT_EQ(rect.size(), 4u);
  EXPECT_EQ(rect[0].Index, 0);
  EXPECT_EQ(rect[0].Prev, 3) << "before the first: the second-to-last stored";
  EXPECT_EQ(rect[0].Next, 1);
  EXPECT_EQ(rect[3].Index, 3);
  EXPECT_EQ(rect[3].Prev, 2);
  EXPECT_EQ(rect[3].Next, 4) << "the closing copy of the first";
  // With an arc only the first vertex.
  const auto curved = CornerLabelVertices(37, true);
  ASSERT_EQ(curved.size(), 1u);
  EXPECT_EQ(curved[0].Index, 0);
  EXPECT_EQ(curved[0].Prev, 35);
  // Too short to be a polygon: nothing, and nothing read outside it.
  EXPECT_TRUE(CornerLabelVertices(2, false).empty());
  EXPECT_TRUE(CornerLabelVertices(0, true).empty());
}

TEST(VBOLabelLayout, LabelsOfARealRectangleStandOutsideItsCorners) {
  // The outline the section list builds for a 400 x 600 rectangle: each
  // corner's anchor lies outside the rectangle, diagonally off its corner.
  TSzelvenyList sections;
  sections.CreatePlain();
  sections.AddRectangle(0, true, 0.4, 0.6);
  TVBOWindowData data;
  data.Sections = &sections;
  data.CrossSectionIndex = 1;
  ASSERT_TRUE(data.HasGeometry());
  data.UpdateSectionBox();
  data.BuildPickPolygons(0.001);
  ASSERT_GE(data.PickPolygons.Count(), 1);
  std::vector<TVector3> pts;
  data.PickPolygons.GetPolygon(1, pts);
  ASSERT_GE(pts.size(), 5u);
  TAzonPoliRec entry{};
  ASSERT_TRUE(data.PickPolygons.GetEntry(1, entry));
  const auto corners = CornerLabelVertices(int32_t(pts.size()), entry.CurveMark != 0);
  ASSERT_EQ(corners.size(), pts.size() - 1);
  const double* b = data.SectionBox;
  EXPECT_NEAR((b[2] - b[0]) * (b[3] - b[1]), 0.24, 1e-6);
  // The outline's points are (0, y, z).
  auto yz = [&](int32_t i) { return TVector2{pts[size_t(i)].y, pts[size_t(i)].z}; };
  for (const TCornerVertex& v : corners) {
    const TVector2 p = yz(v.Index);
    const TLabelAnchor a = CornerLabelAnchor(yz(v.Prev), p, yz(v.Next), 0.01, 0.01);
    SCOPED_TRACE(::testing::Message() << "corner " << v.Index << " at " << p.x << ", " << p.y);
    const bool inside = a.Y > b[0] && a.Y < b[2] && a.Z > b[1] && a.Z < b[3];
    EXPECT_FALSE(inside);
    // On the diagonal: 0.01 sqrt2 / sin(pi/4) = 0.02 from the corner.
    EXPECT_NEAR(std::hypot(a.Y - p.x, a.Z - p.y), 0.02, 1e-9);
  }
}
