// A store that its compaction would change only in the numbers of what it
// keeps is told apart from one the compaction would change otherwise: where
// it joins points at one place or lines with the same ends, drops a polygon
// that is not a triangle, counts a line's uses anew, or rebuilds a point's
// own lists that miss a line or a triangle of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mesher/MeshStoreUse.h"
#include "mesher/TopoClass.h"
#include "mesher/TopoMath.h"

namespace {

// Two triangles on a common side, a third beside them, and a point no
// triangle uses; `change` alters the store before it is looked at.
struct TStoreCase {
  const char* name;
  std::function<void(TTopoClass&)> change;
  bool inPlace;
};

TEST(MeshStoreUse, ACompactionThatOnlyRenumbersIsToldApart) {
  TopoMath::SetTolerance(1e-6);
  // Point numbers: a b c d e (unused) f; the triangles 0, 1 and 2.
  const std::vector<TStoreCase> cases{
      {"as built", [](TTopoClass&) {}, true},
      {"a triangle emptied", [](TTopoClass& t) { t.DeletePolygon(2); }, true},
      {"a corner at another's place, within the tolerance",
       [](TTopoClass& t) {
         TTopoPointRec& w = t.rPoints.W(5);
         w.X = t.rPoints[3].X + 5e-7;
         w.Y = t.rPoints[3].Y;
       },
       false},
      {"a second line with the same ends in the same direction",
       [](TTopoClass& t) { t.AddPolygonFromPoints({0, 1, 5}, false); }, false},
      {"a polygon of four sides", [](TTopoClass& t) { t.AddPolygonFromPoints({3, 1, 5, 2}, false); }, false},
      {"a triangle missing from its corner's list", [](TTopoClass& t) { t.rPoints.W(2).rPolygonIdList.Remove(0); },
       false},
      {"a line's count of uses other than its triangles",
       [](TTopoClass& t) { ++t.rLines.W(t.rPolygons[1].rLineIdList[2]).fUse; }, false},
      {"a line missing from its second end's list",
       [](TTopoClass& t) { t.rPoints.W(1).rLineIdList.Remove(t.rPolygons[0].rLineIdList[0]); }, false},
  };
  for (const TStoreCase& c : cases) {
    TTopoClass t("TopoData", nullptr, nullptr);
    const int32_t a = t.AddPoint(0, 0), b = t.AddPoint(1, 0), cc = t.AddPoint(0.5, 1), d = t.AddPoint(0.5, -1);
    t.AddPoint(7, 7);
    const int32_t f = t.AddPoint(3, 0);
    t.AddPolygonFromPoints({a, b, cc}, false);
    t.AddPolygonFromPoints({b, a, d}, false);
    t.AddPolygonFromPoints({b, f, cc}, false);
    c.change(t);
    TStoreUse use;
    EXPECT_EQ(CompactsInPlace(t, 0, 0, use), c.inPlace) << c.name;
    if (!c.inPlace) continue;
    // The compaction then keeps every point and line a triangle uses, each
    // as one of its own, and no more.
    int32_t usedPoints = 0, usedLines = 0;
    for (const char u : use.point) usedPoints += u;
    for (const char u : use.line) usedLines += u;
    EXPECT_EQ(use.unusedFrom, t.rPoints.Count() - usedPoints) << c.name;
    std::vector<int32_t> map;
    t.Compact(&map);
    EXPECT_EQ(t.rPoints.Count(), usedPoints) << c.name;
    EXPECT_EQ(t.rLines.Count(), usedLines) << c.name;
    for (size_t p = 0; p < map.size(); ++p) EXPECT_EQ(map[p] >= 0, use.point[p] != 0) << c.name << ", point " << p;
  }
}

}  // namespace
