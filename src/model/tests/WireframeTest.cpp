// Wireframe shapes keep their lines in their own runs over their own points,
// and a polygon of edges reads back as its points in walking order.
#include <vector>

#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

struct WireframeTest : ::testing::Test {
  void SetUp() override {
    wire.Create();
    // The unit square's corners 1..4 counterclockwise, and a point above 1.
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{1, 1, 0}, TVector3{0, 1, 0},
                              TVector3{0, 0, 2}})
      wire.Points().AppendCoord(p);
  }
  TObjDrotvaz wire;
};

}  // namespace

TEST_F(WireframeTest, LinesAddedToAnEarlierShapeStayInItsRun) {
  TDrotvazEntry e{};
  e.User[0] = 7;
  const int64_t a = wire.AddEntry(e);
  const int64_t b = wire.AddEntry(e);
  EXPECT_EQ(wire.AddLine(a, 1, 2), 1);
  EXPECT_EQ(wire.AddLine(b, 1, 5), 2);
  EXPECT_EQ(wire.AddLine(a, 2, 3), 2);  // inserted into a's run, b's line moves on
  EXPECT_EQ(wire.AddLine(9, 1, 3), 0);

  TDrotvazEntry ea, eb;
  ASSERT_TRUE(wire.GetEntry(a, ea));
  ASSERT_TRUE(wire.GetEntry(b, eb));
  EXPECT_EQ(ea.FirstLine, 1);
  EXPECT_EQ(ea.LineCount, 2);
  EXPECT_EQ(ea.User[0], 7);
  EXPECT_EQ(eb.FirstLine, 3);
  EXPECT_EQ(eb.LineCount, 1);
  TLineNodeRec l;
  ASSERT_TRUE(wire.GetLine(3, l));
  EXPECT_EQ(l.N1, 1);
  EXPECT_EQ(l.N2, 5);
  EXPECT_DOUBLE_EQ(wire.Lines().GetLength(3), 2.0);
  EXPECT_FALSE(wire.GetLine(4, l));

  wire.Polygons().AddPolygon({{1, 1}}, 1);
  wire.Clear();
  EXPECT_EQ(wire.Count(), 0);
  EXPECT_EQ(wire.Lines().Count(), 0);
  EXPECT_EQ(wire.Points().Count(), 0);
  EXPECT_EQ(wire.Polygons().Count(), 0);
}

TEST_F(WireframeTest, PolygonPointsWalkEachEdgeInItsDirection) {
  TDrotvazEntry e{};
  const int64_t s = wire.AddEntry(e);
  // The square's sides, two of them stored against the walk.
  wire.AddLine(s, 1, 2);
  wire.AddLine(s, 3, 2);
  wire.AddLine(s, 3, 4);
  wire.AddLine(s, 1, 4);
  const TRegioPoliDataA square{{1, 1}, {2, 2}, {3, 1}, {4, 2}};
  const int64_t p = wire.Polygons().AddPolygon(square, 1);

  TDrotvazPoliRec r;
  ASSERT_TRUE(wire.Polygons().GetEntry(p, r));
  EXPECT_EQ(Val(r.EdgeCount), 4);
  EXPECT_EQ(r.Flag, 1);
  TRegioPoliDataA edges;
  wire.Polygons().GetEdges(p, edges);
  EXPECT_EQ(edges, square);

  TVector3A points;
  ASSERT_EQ(wire.PolygonPoints(edges, points), 4);
  const TVector3A expected{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(points[k], expected[k]) << k;

  // An open run: the start of its first edge, then each end.
  ASSERT_EQ(wire.PolygonPoints({{2, 1}}, points), 1);
  EXPECT_EQ(points, (TVector3A{{1, 1, 0}, {1, 0, 0}}));
  EXPECT_EQ(wire.PolygonPoints({}, points), 0);
  EXPECT_TRUE(points.empty());
}
