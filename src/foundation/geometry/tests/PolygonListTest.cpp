// A polygon list answers inside/boundary questions for points, segments and
// polygons over outlines and holes, builds the containment tree and finds
// polygons nested with the wrong orientation.
#include "foundation/geometry/PolygonList.h"

#include <gtest/gtest.h>

#include "foundation/geometry/tests/GeometryFixtures.h"
#include "foundation/text/ListError.h"

namespace {

using fixtures::FillPolygon;
using fixtures::Rect;

void AddPolygon(TPolygonList& l, const std::vector<TPoint2d>& v) {
  FillPolygon(*l.GetPolygon(l.Add()), v);
}

TEST(PolygonList, PointInsideSquareTriangleAndHole) {
  TPolygonList sq;
  AddPolygon(sq, Rect(0, 0, 4, 4));
  TPolygonList tri;
  AddPolygon(tri, {{0, 0}, {4, 0}, {2, 4}});
  TPolygonList holed;
  AddPolygon(holed, Rect(0, 0, 10, 10));
  AddPolygon(holed, Rect(3, 3, 7, 7, true));
  struct Case { const TPolygonList* l; TPoint2d p; bool inside, boundary; };
  const Case cases[] = {
      {&sq, {2, 2}, true, false},
      {&sq, {4, 2}, false, true},       // on an edge
      {&sq, {0, 0}, false, true},       // on a corner
      {&sq, {2, 4 + 5e-7}, false, true},  // within tolerance of an edge
      {&sq, {5, 2}, false, false},
      {&sq, {2, -1}, false, false},     // below: the ray passes two edges
      {&sq, {0 + 2e-6, 2}, true, false},  // just inside a vertical edge
      {&tri, {2, 1}, true, false},      // directly below the apex
      {&tri, {2, -1}, false, false},    // below the triangle, ray through the apex
      {&tri, {0, -1}, false, false},    // below a base vertex
      {&holed, {1, 1}, true, false},
      {&holed, {5, 5}, false, false},   // in the hole
      {&holed, {3, 5}, false, true},    // on the hole's edge
      {&holed, {5, 8}, true, false},    // above the hole
      {&holed, {5, 1}, true, false},    // below the hole: four crossings above... odd count
  };
  for (const Case& c : cases) {
    bool on = !c.boundary;
    EXPECT_EQ(c.l->PointInside(c.p, on), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(on, c.boundary) << c.p.x << "," << c.p.y;
  }
  TPolygonList empty;
  bool on = true;
  EXPECT_FALSE(empty.PointInside({0, 0}, on));
  EXPECT_FALSE(on);
}

TEST(PolygonList, PointsJustBeyondTheToleranceOfASteepEdgeKeepTheirSide) {
  // A steep edge split at X, as cutting leaves it: points a little more than the
  // tolerance from the edge, near X, are inside or outside by their true side,
  // never counted across by a near miss of the ray.
  TPolygonList l;
  AddPolygon(l, {{0, 0}, {0.05, 0.55}, {0.1, 1.1}, {-1, 1.1}});
  const double len = std::hypot(0.1, 1.1);
  const TPoint2d u{0.1 / len, 1.1 / len}, outward{1.1 / len, -0.1 / len};
  int checked = 0;
  for (double along = -6e-6; along <= 6e-6; along += 0.1e-6)
    for (double across : {-3e-6, -1.5e-6, -1.05e-6, -1.02e-6, -1.01e-6, 1.01e-6, 1.5e-6, 3e-6}) {
      const TPoint2d p{0.05 + along * u.x + across * outward.x,
                       0.55 + along * u.y + across * outward.y};
      if (SamePoint2D(p, {0.05, 0.55})) continue;  // equal to X: on the boundary
      bool on = true;
      EXPECT_EQ(l.PointInside(p, on), across < 0) << along << " " << across;
      EXPECT_FALSE(on);
      ++checked;
    }
  EXPECT_GT(checked, 200);
}

TEST(PolygonList, SegmentInsideAcrossNotchesAndHoles) {
  TPolygonList L;  // L-shape with the notch at the upper right
  AddPolygon(L, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
  TPolygonList holed;
  AddPolygon(holed, Rect(0, 0, 10, 10));
  AddPolygon(holed, Rect(3, 3, 7, 7, true));
  struct Case { const TPolygonList* l; TPoint2d a, b; bool inside, both; };
  const Case cases[] = {
      {&L, {4, 1}, {1, 4}, false, true},     // joins two outline points across the notch
      {&L, {0, 0}, {4, 0}, true, true},      // along the outline
      {&L, {1, 1}, {1, 3}, true, false},
      {&L, {0, 2}, {4, 2}, true, true},      // runs along the notch edge
      {&L, {1, 1}, {3, 3}, false, false},    // ends in the notch
      {&holed, {1, 5}, {9, 5}, false, false},  // through the hole
      {&holed, {1, 1}, {9, 1}, true, false},
      {&holed, {3, 3}, {7, 3}, true, true},  // along the hole's edge
      {&holed, {1, 1}, {1, 1}, true, false},  // zero length inside
  };
  for (const Case& c : cases) {
    bool both = !c.both;
    EXPECT_EQ(c.l->SegmentInside(c.a, c.b, both), c.inside) << c.a.x << "," << c.a.y;
    EXPECT_EQ(both, c.both) << c.a.x << "," << c.a.y;
  }
  bool both;
  EXPECT_EQ(holed.FindContainingPolygon({1, 1}, {9, 1}, both), 0);
  EXPECT_EQ(holed.FindContainingPolygon({1, 5}, {9, 5}, both), -1);
  std::unique_ptr<TPointList> pts;
  EXPECT_EQ(holed.IntersectSegment({-1, 5}, {11, 5}, pts, true, false), 4);
  EXPECT_EQ(pts->At(1).x, 3);
  EXPECT_EQ(holed.IntersectSegment({-1, 5}, {11, 5}, pts, true, true), 6);
  EXPECT_EQ(pts->At(0).x, -1);
  EXPECT_EQ(pts->At(5).x, 11);
}

TEST(PolygonList, ContainmentTreeAndRedundantPolygons) {
  TPolygonList l;
  AddPolygon(l, Rect(4, 4, 6, 6));          // island, listed first
  AddPolygon(l, Rect(0, 0, 10, 10));        // outline
  AddPolygon(l, Rect(2, 2, 8, 8, true));    // hole
  AddPolygon(l, Rect(20, 0, 21, 1));        // separate outline
  auto tree = l.BuildTree();
  EXPECT_EQ(tree->Text, "PolygonList");
  EXPECT_DOUBLE_EQ(tree->Value, 4 + 100 - 36 + 1);
  ASSERT_EQ(tree->ChildCount(), 2);
  polygon_tree::TTreeNode* outer = tree->GetChild(0);
  EXPECT_EQ(outer->Tag, 1);
  ASSERT_EQ(outer->ChildCount(), 1);
  EXPECT_EQ(outer->GetChild(0)->Tag, 2);
  ASSERT_EQ(outer->GetChild(0)->ChildCount(), 1);
  EXPECT_EQ(outer->GetChild(0)->GetChild(0)->Tag, 0);
  EXPECT_EQ(tree->GetChild(1)->Tag, 3);
  EXPECT_EQ(l.FindRedundant(false)->Count, 0);

  // A hole listed first that coincides with its outline still lands below it.
  TPolygonList same;
  AddPolygon(same, Rect(0, 0, 3, 3, true));
  AddPolygon(same, Rect(0, 0, 3, 3));
  auto sameTree = same.BuildTree();
  ASSERT_EQ(sameTree->ChildCount(), 1);
  EXPECT_EQ(sameTree->GetChild(0)->Tag, 1);
  ASSERT_EQ(sameTree->GetChild(0)->ChildCount(), 1);
  EXPECT_EQ(sameTree->GetChild(0)->GetChild(0)->Tag, 0);

  TPolygonList cw;
  AddPolygon(cw, Rect(0, 0, 1, 1, true));
  auto r = cw.FindRedundant(false);
  ASSERT_EQ(r->Count, 1);
  EXPECT_EQ(r->Items[0], 0);

  TPolygonList nested;  // outline directly inside an outline, hole inside a hole
  AddPolygon(nested, Rect(0, 0, 10, 10));
  AddPolygon(nested, Rect(1, 1, 9, 9));
  AddPolygon(nested, Rect(20, 0, 30, 10));
  AddPolygon(nested, Rect(21, 1, 29, 9, true));
  AddPolygon(nested, Rect(22, 2, 28, 8, true));
  r = nested.FindRedundant(true);
  EXPECT_EQ(r->Count, 0);
  ASSERT_EQ(nested.Count(), 3);
  EXPECT_DOUBLE_EQ(nested.TotalArea(), 100 + 100 - 64);
}

TEST(PolygonList, IndexesAndContainerOperations) {
  TPolygonList l;
  AddPolygon(l, Rect(0, 0, 1, 1));
  AddPolygon(l, {{2, 0}, {3, 0}, {3, 1}});
  EXPECT_EQ(l.Get_LPCount(), 7);
  int32_t p = -1, s = -1;
  l.SplitLinearIndex(5, p, s);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(l.LinearIndex(1, 1), 5);
  EXPECT_THROW(l.SplitLinearIndex(7, p, s), EPolygonListError);
  EXPECT_THROW(l.LinearIndex(1, 3), EPolygonListError);
  EXPECT_THROW(l.LinearIndex(2, 0), EPolygonListError);
  TPoint2d a{9, 9}, b{9, 9};
  EXPECT_THROW(l.GetLine(-1, a, b), EPolygonListError);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.y, 0);
  l.GetLine(6, a, b);
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(a.y, 1);
  EXPECT_EQ(l.MaxX(), 3);
  EXPECT_EQ(l.MinY(), 0);
  EXPECT_EQ(l.SortedByArea(true)->Items[0], 1);
  TPolygonList empty;
  EXPECT_EQ(empty.SortedByArea(true), nullptr);
  EXPECT_EQ(empty.MaxX(), 0);
  l.AddRectangle({0, 0}, {3, 1}, 1);
  EXPECT_DOUBLE_EQ(l.GetPolygon(2)->Get_Terulet(), 5 * 3);
  auto inv = l.InvertAll();
  EXPECT_DOUBLE_EQ(inv->TotalArea(), -l.TotalArea());
  TPolygonList copy;
  copy.Assign(l);
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 3);
  copy.Delete(0);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_THROW(copy.Delete(2), EPolygonListError);
  EXPECT_THROW(copy.GetPolygon(-1), EPolygonListError);
  TLineList lines;
  lines.LoadFromPolygonList(copy, false, false);
  EXPECT_EQ(lines.Count(), 7);
}

TEST(PolygonList, SplitAllAndPolygonContainment) {
  TPolygonList l;
  // Figure eight and a chain through one vertex three times.
  AddPolygon(l, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}});
  AddPolygon(l, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {1, 1}, {0, 1}});
  auto parts = l.SplitAll(true);
  EXPECT_EQ(parts->Count(), 4);  // two, then two more; the spike is degenerate and goes
  EXPECT_DOUBLE_EQ(parts->TotalArea(), 2 + 1 + 0.5);
  auto sq = fixtures::MakePolygon(Rect(0, 0, 4, 4));
  auto in = fixtures::MakePolygon(Rect(1, 1, 2, 2));
  auto touching = fixtures::MakePolygon(Rect(0, 0, 2, 2));
  auto out = fixtures::MakePolygon(Rect(3, 3, 5, 5));
  EXPECT_TRUE(sq->ContainsPolygon(*in));
  EXPECT_TRUE(sq->ContainsPolygon(*touching));
  EXPECT_FALSE(sq->ContainsPolygon(*out));
  EXPECT_FALSE(in->ContainsPolygon(*sq));
  bool both;
  EXPECT_TRUE(sq->ContainsSegment({0, 0}, {4, 4}, both));
  EXPECT_TRUE(both);
}

}  // namespace
