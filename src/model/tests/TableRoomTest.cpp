// Room reserved in the node, line and surface tables before many appends
// changes none of their records, counts or indexes: what is appended after
// it ends as it ends without it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A grid of 4 x 3 nodes (6 quadrilaterals) with the indexes at nodes and
// lines built, as an edit finds them.
void Model(TKorvDataBase& db) {
  db.Create();
  fixture::BuildGrid(db, 4, 3, false);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.Nodes().GetLineChain();
  db.Nodes().GetSurfaceChain();
  db.Lines().GetSurfaceChain();
  db.Lines().GetInterfaceChain();
}

// Two nodes above the grid, the lines closing a triangle on the top edge
// and the triangle.
void Append(TKorvDataBase& db) {
  const int32_t a = int32_t(db.Nodes().AddNode({0.5, 2.5, 0}, 0, true, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({1.5, 2.5, 0}, 0, true, 0));
  const int32_t top = db.Lines().FindLineAt(9, 10);
  ASSERT_GT(top, 0);
  const int32_t e1 = int32_t(fixture::AddLine(db, 10, a, lkElementEdge));
  const int32_t e2 = int32_t(fixture::AddLine(db, a, 9, lkElementEdge));
  fixture::AddLine(db, a, b);
  TSurfaceRec r;
  TDBFeluletObj::InitSurface(r);
  r.CornerCount = 3;
  r.Corners[0] = 9;
  r.Corners[1] = 10;
  r.Corners[2] = a;
  r.Edges[0] = top;
  r.Edges[1] = e1;
  r.Edges[2] = e2;
  db.Surfaces().AddSurface(r);
}

}  // namespace

TEST(TableRoom, ReservedRoomChangesNothingTheAppendsLeave) {
  struct Case {
    const char* what;
    std::function<void(TKorvDataBase&)> reserve;
  };
  const Case cases[] = {
      {"nodes", [](TKorvDataBase& db) { db.Nodes().ReserveNodes(5000); }},
      {"lines", [](TKorvDataBase& db) { db.Lines().ReserveLines(5000); }},
      {"surfaces", [](TKorvDataBase& db) { db.Surfaces().ReserveSurfaces(5000); }},
      {"less than the tables hold",
       [](TKorvDataBase& db) {
         db.Nodes().ReserveNodes(1);
         db.Lines().ReserveLines(1);
         db.Surfaces().ReserveSurfaces(1);
       }},
      {"all three, with the line index at nodes stale",
       [](TKorvDataBase& db) {
         db.Changed({ckLinesAtNodes});
         db.Nodes().ReserveNodes(5000);
         db.Lines().ReserveLines(5000);
         db.Surfaces().ReserveSurfaces(5000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKorvDataBase plain, reserved;
    Model(plain);
    Model(reserved);
    const std::string before = fixture::TablesImage(reserved);
    c.reserve(reserved);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(reserved), before), "");
    if (std::string(c.what).find("stale") != std::string::npos) plain.Changed({ckLinesAtNodes});
    EXPECT_EQ(reserved.Nodes().IsLineChainValid(), plain.Nodes().IsLineChainValid());
    EXPECT_EQ(reserved.Lines().IsSurfaceChainValid(), plain.Lines().IsSurfaceChainValid());
    Append(plain);
    Append(reserved);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(reserved), fixture::TablesImage(plain)), "");
    EXPECT_TRUE(reserved.PendingChanges == plain.PendingChanges);
    EXPECT_EQ(reserved.Nodes().IsLineChainValid(), plain.Nodes().IsLineChainValid());
    EXPECT_EQ(reserved.Nodes().IsSurfaceChainValid(), plain.Nodes().IsSurfaceChainValid());
    EXPECT_EQ(reserved.Lines().IsSurfaceChainValid(), plain.Lines().IsSurfaceChainValid());
    EXPECT_EQ(reserved.Lines().FindLineAt(13, 14), plain.Lines().FindLineAt(13, 14));
    EXPECT_EQ(fixture::Inconsistency(reserved, false), "");
  }
}
