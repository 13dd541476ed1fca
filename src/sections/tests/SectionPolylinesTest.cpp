// Protects the outline polylines of sections: family templates, solid outlines with bridged holes, contour and wall polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

class SectionPolylines : public ::testing::Test {
 protected:
  void SetUp() override { list.CreatePlain(); }
  // Entries count from 1. The points are returned by value, so they stay usable after a list
  // exported just for the call is gone.
  std::vector<TVector3> Points(const TAzonPoliListObj& l, int64_t e) {
    std::vector<TVector3> p;
    l.GetPolygon(e, p);
    return p;
  }
  TSzelvenyList list;
};

}  // namespace

TEST_F(SectionPolylines, FamilyTemplatesWithoutGeometry) {
  TSzelvenyRec r = TestRecord("I");
  // With no geometry and both thicknesses 0, the outline is drawn from the family and the overall
  // sizes, using default proportions.
  r.Family = kFamilyI;
  r.Width = 0.1;
  r.Height = 0.2;
  list.PutSection(1, r);
  auto out = list.ExportOutline(1, 36);
  ASSERT_EQ(Val(out->Count()), 1);
  const auto p = Points(*out, 1);
  ASSERT_EQ(Val(p.size()), 13u);
  // The half height is 0.1 and f is 0.1 * 0.2 = 0.02. In the next check w is 0.8 * 0.1 = 0.08, and
  // the corner lies half of that from the axis.
  EXPECT_NEAR(p[2].z, 0.1 - 0.02, 1e-12);  // f = 0.1 h
  EXPECT_NEAR(p[3].y, 0.04, 1e-12);        // w = 0.8 b
  TAzonPoliRec e;
  out->GetEntry(1, e);
  EXPECT_NEAR(Val(e.Max[1]), 0.05, 1e-12);
  EXPECT_NEAR(Val(e.Min[2]), -0.1, 1e-12);

  TSzelvenyRec tube = TestRecord("tube");
  tube.Family = kFamilyTube;
  tube.Width = tube.Height = 0.3;
  tube.WebThickness = tube.FlangeThickness = 0.01;
  list.PutSection(2, tube);
  // 75 fits two closed rounds of 36 steps, 37 points each, plus one point that returns to the
  // start.
  EXPECT_EQ(Val(Points(*list.ExportOutline(2, 36), 1).size()), 75u);

  TSzelvenyRec one = TestRecord("one thickness");
  one.Family = kFamilyI;
  one.Width = one.Height = 1;
  // Only one of the two thicknesses is given. The default proportions are not used then, and the
  // entry comes out without points.
  one.WebThickness = 0.1;
  list.PutSection(3, one);
  EXPECT_EQ(Val(Points(*list.ExportOutline(3, 36), 1).size()), 0u);

  EXPECT_EQ(Val(Points(*list.ExportOutline(9, 36), 1).size()), 5u);  // a zero record: a point-sized box
}

TEST_F(SectionPolylines, SolidOutlineVisitsEachHoleThroughABridge) {
  // A 10 x 4 outline with two square holes.
  std::vector<TSzelvSzakaszRec> segs;
  TestContour outline{kContourOutline, {}}, hole1{kContourHole, {}}, hole2{kContourHole, {}};
  // The contours share one segment array, and AddEdges numbers the edges as it appends them: 1 to
  // 4 for the outline, 5 to 8 and 9 to 12 for the holes.
  AddEdges(segs, outline, {{0, 0}, {10, 0}, {10, 4}, {0, 4}});
  AddEdges(segs, hole1, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  AddEdges(segs, hole2, {{6, 1}, {8, 1}, {8, 3}, {6, 3}});
  LoadOneSection(list, TestRecord("holes"), kGeomSolid, segs, {outline, hole1, hole2});
  auto out = list.ExportOutline(1, 36);
  ASSERT_EQ(Val(out->Count()), 1);
  const auto p = Points(*out, 1);
  // 4 outline points, closing point, and per hole its 4 points, the return to
  // its entry and the return to the outline.
  ASSERT_EQ(Val(p.size()), 5u + 2 * 6);
  EXPECT_EQ(Val(p.front()), Val(p.back()));
  // The polyline encloses the area of the region.
  double area = 0;
  // Each bridge is walked out and back, so it adds no area. The holes were entered in the same
  // direction as the outline, so the polyline has to run round them the opposite way: 40 - 4 - 4 =
  // 32, where the same direction would give 48.
  for (size_t k = 0; k + 1 < p.size(); ++k) area += p[k].y * p[k + 1].z - p[k + 1].y * p[k].z;
  EXPECT_NEAR(std::fabs(area / 2), 40 - 4 - 4, 1e-9);
}

TEST_F(SectionPolylines, ContourAndWallPolylines) {
  list.AddCircle(0, false, 0, true, 1.0);
  TAzonPoliListObj l;
  l.Create();
  list.ContourPolylines(1, l, true, 0.01);
  ASSERT_EQ(Val(l.Count()), 1);
  TAzonPoliRec e;
  l.GetEntry(1, e);
  EXPECT_EQ(Val(e.CurveMark), 1);
  const auto p = Points(l, 1);
  EXPECT_GT(Val(p.size()), 8u);
  EXPECT_EQ(Val(p.front()), Val(p.back()));
  // The last argument of AddCircle is the diameter, so each vertex must lie 0.5 from the origin.
  for (const auto& q : p) EXPECT_NEAR(std::hypot(q.y, q.z), 0.5, 1e-6);

  // Three straight walls: three entries of 5 vertices.
  std::vector<TSzelvSzakaszRec> walls = {TestSeg(0, 0, 1, 0, 0.1f), TestSeg(1, 0, 1, 1, 0.1f),
                                         TestSeg(1, 1, 0, 1, 0.1f)};
  TSzelvReszRec part{};
  // A composed section has no contours, only walls with a thickness. Each wall becomes its own
  // closed polygon, four corners and the closing point.
  LoadOneSection(list, TestRecord("walls"), kGeomComposed, walls, {}, {part});
  // The list still holds the circle's entry. A count of 3 rather than 4 shows that
  // ContourPolylines empties the list before filling it.
  list.ContourPolylines(1, l, true, 0.01);
  ASSERT_EQ(Val(l.Count()), 3);
  for (int64_t k = 1; k <= 3; ++k) EXPECT_EQ(Points(l, k).size(), 5u);
  auto exported = list.ExportOutline(1, 36);
  EXPECT_EQ(Val(exported->Count()), 3);

  // A section that does not exist also empties the list, so the walls' entries do not linger.
  list.ContourPolylines(7, l, true, 0.01);
  EXPECT_EQ(Val(l.Count()), 0);
}

TEST_F(SectionPolylines, GraphPolylinesGiveOutlinesThenHoles) {
  std::vector<TSzelvSzakaszRec> segs;
  TestContour outline{kContourOutline, {}}, hole{kContourHole, {}};
  AddEdges(segs, outline, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  AddEdges(segs, hole, {{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  LoadOneSection(list, TestRecord("g"), kGeomSolid, segs, {outline, hole});
  // Unlike ExportOutline, which joins a hole to the outline by a bridge, this gives each contour
  // its own entry, hence two.
  auto l = list.GraphPolylines(1);
  ASSERT_EQ(Val(l->Count()), 2);
  TAzonPoliRec e;
  l->GetEntry(2, e);
  EXPECT_EQ(Val(e.CurveMark), 1);
  // For a missing section the result is an empty list that can still be dereferenced, not null.
  EXPECT_EQ(Val(list.GraphPolylines(5)->Count()), 0);
}
