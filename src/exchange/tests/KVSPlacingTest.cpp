// The base point of a placed model: the node of the smallest sum of the
// view's axes, a tie decided by y in the X-Y view and by z in the others,
// then by the first node; the box and the nodes no line ends on.
#include "exchange/import/KVSPlacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

TEST(KVSPlacing, TheBasePointByTheViewsWeightsAndTies) {
  const struct {
    const char* name;
    int32_t viewKind;
    std::vector<TVector3> nodes;
    TVector3 base;
  } rows[] = {
      {"X-Y tie: the first, its y smaller", 1, {{0, 0, 0}, {-1, 1, 5}}, {0, 0, 0}},
      {"X-Y tie: the second, its y smaller", 1, {{-1, 1, 5}, {0, 0, 0}}, {0, 0, 0}},
      {"X-Y equal y: the first", 1, {{0, 0, 3}, {0, 0, 1}}, {0, 0, 3}},
      {"X-Z: x + z", 0, {{2, 0, 0}, {0, 9, 1}}, {0, 9, 1}},
      {"X-Z tie: z decides", 0, {{0, 0, 1}, {1, 5, 0}}, {1, 5, 0}},
      {"Y-Z: y + z", 2, {{-9, 1, 1}, {5, 0, 1}}, {5, 0, 1}},
      {"perspective: all three", 3, {{1, 1, 1}, {0, 0, 2}}, {0, 0, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TKorvDataBase db;
    db.Create();
    for (const TVector3& p : r.nodes) db.Nodes().AddNode(p, DefaultDofMask, false, 0);
    const TKVSPlacing placed = PlaceAtBasePoint(db, r.viewKind);
    EXPECT_DOUBLE_EQ(placed.Base.x, r.base.x);
    EXPECT_DOUBLE_EQ(placed.Base.y, r.base.y);
    EXPECT_DOUBLE_EQ(placed.Base.z, r.base.z);
  }
}

TEST(KVSPlacing, NodesMoveByMinusTheBasePointWithTheBoxAndIsolatedNodesAreKnown) {
  TKorvDataBase db;
  db.Create();
  for (const TVector3& p : std::vector<TVector3>{{2, 1, 0}, {4, 1, 0}, {3, 5, 2}})
    db.Nodes().AddNode(p, DefaultDofMask, false, 0);
  fixture::AddLine(db, 1, 2);
  const TKVSPlacing placed = PlaceAtBasePoint(db, 1);
  EXPECT_DOUBLE_EQ(placed.Base.x, 2.0);
  EXPECT_DOUBLE_EQ(placed.Base.y, 1.0);
  TVector3 p;
  db.Nodes().GetCoord(3, p);
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  EXPECT_DOUBLE_EQ(p.y, 4.0);
  EXPECT_DOUBLE_EQ(p.z, 2.0);
  EXPECT_DOUBLE_EQ(placed.BoxMin.x, 0.0);
  EXPECT_DOUBLE_EQ(placed.BoxMax.x, 2.0);
  EXPECT_DOUBLE_EQ(placed.BoxMax.y, 4.0);
  EXPECT_DOUBLE_EQ(placed.BoxMax.z, 2.0);
  EXPECT_EQ(placed.Isolated, (std::vector<bool>{false, false, true}));
  const TVector3 v = PlacementVector({10, 10, 0}, placed.Base);
  EXPECT_DOUBLE_EQ(v.x, 8.0);
  EXPECT_DOUBLE_EQ(v.y, 9.0);

  TKorvDataBase empty;
  empty.Create();
  const TKVSPlacing none = PlaceAtBasePoint(empty, 3);
  EXPECT_DOUBLE_EQ(none.Base.x, 0.0);
  EXPECT_TRUE(none.Isolated.empty());
}

}  // namespace
