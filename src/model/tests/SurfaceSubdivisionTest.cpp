// Cutting a surface and merging triangles back keep the total area, keep
// every shared edge shared, and hand the old surface's loads, ribs, edge
// supports and parts to the pieces that own the same edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Two unit plate quadrilaterals side by side (nodes 1..6; surface 1 is
// (1, 2, 5, 4) with edges x(1-2), y(2-5), x(4-5), y(1-4), sharing y(2-5)
// with surface 2). Surface 1 carries an edge load on every edge, a surface
// load, a rib on edge x(1-2), a line support on edge y(1-4), and is in a part.
class SurfaceSubdivisionTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);
    for (int64_t i = 1; i <= 2; ++i) {
      TSurfaceRec& r = s().SurfaceRef(i);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
    }
    old = s().Surface(1);
    TTeherRec edgeLoad = fixture::MakeLoad(1, 1, 17);
    for (int k = 0; k < 4; ++k) {
      SetLoadSingle(edgeLoad, 9 + 8 * k, float(10 + k));
      SetLoadByte(edgeLoad, 105 + k, 'G');
      SetLoadByte(edgeLoad, 109 + k, 1);
    }
    db.Loads().AddLoad(edgeLoad);
    db.Loads().AddLoad(fixture::MakeLoad(1, 1, 15));
    db.Lines().SetKind(old.Edges[0], lkRib);
    TLineAttrRec rib = db.Lines().Attr(old.Edges[0]);
    rib.Rib.Surface[0] = 1;
    db.Lines().PutAttr(old.Edges[0], rib);
    TSupportRec sup{};
    sup.Kind = skLineEdge;
    sup.Ref = old.Edges[3];
    sup.Surface[0] = 1;
    db.Supports().AddSupport(sup);
    db.Parts().AddNamedPart("part", TReszletAdatA{{pmSurface, 1}});
  }
  TDBFeluletObj& s() { return db.Surfaces(); }
  int32_t Node(double x, double y) { return int32_t(db.Nodes().AddNode({x, y, 0}, 0, true, 0)); }
  int32_t Line(int32_t a, int32_t b) { return int32_t(fixture::AddLine(db, a, b, lkPlainEdge)); }
  // Edge k (0-based) of the old surface cut at a new node at fraction t.
  struct TCutEdge {
    int32_t node, pieces[2];
  };
  TCutEdge Cut(int k, double t) {
    TVector3 a, b;
    db.Nodes().GetCoord(old.Corners[k], a);
    db.Nodes().GetCoord(old.Corners[(k + 1) % 4], b);
    const int32_t m = Node(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
    TCutEdge c{m, {Line(old.Corners[k], m), Line(m, old.Corners[(k + 1) % 4])}};
    pieceOf[c.pieces[0]] = pieceOf[c.pieces[1]] = k;
    return c;
  }
  TKorvDataBase db;
  TSurfaceRec old{};
  std::map<int32_t, int> pieceOf;  // piece line -> old edge position
};

struct TPattern {
  const char* name;
  std::function<void(SurfaceSubdivisionTest&)> apply;
  int64_t surfaces;  // after the old one is gone
};

}  // namespace

TEST_F(SurfaceSubdivisionTest, PatternsKeepAreaSharedEdgesAndLoads) {
  const TPattern patterns[] = {
      {"diagonal 1-3", [](SurfaceSubdivisionTest& t) {
         t.s().SplitQuadAlongDiagonal(1, t.Line(t.old.Corners[2], t.old.Corners[0]), true);
       }, 3},
      {"diagonal 2-4", [](SurfaceSubdivisionTest& t) {
         t.s().SplitQuadAlongDiagonal(1, t.Line(t.old.Corners[1], t.old.Corners[3]), true);
       }, 3},
      {"across opposite edges", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5), b = t.Cut(2, 0.3);
         t.s().SplitAcross(1, t.old.Edges[0], true, false, b.pieces, a.pieces, t.Line(a.node, b.node), t.old.Edges[2]);
       }, 3},
      {"across adjacent edges, one diagonal", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(3, 0.5), b = t.Cut(0, 0.5);
         t.s().SplitAcross(1, t.old.Edges[3], true, false, b.pieces, a.pieces, t.Line(a.node, b.node), t.old.Edges[0]);
       }, 4},
      {"across adjacent edges, two diagonals", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(3, 0.5), b = t.Cut(0, 0.5);
         t.s().SplitAcross(1, t.old.Edges[3], true, true, b.pieces, a.pieces, t.Line(a.node, b.node), t.old.Edges[0]);
       }, 5},
      {"fan from a corner", [](SurfaceSubdivisionTest& t) {
         const int32_t inner = t.s().AddInnerNode(1, {0.4, 0.6, 0});
         t.s().SplitFanFromCorner(1, t.Line(t.old.Corners[0], inner), true);
       }, 5},
      {"from a corner", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5);
         t.s().SplitFromCorner(1, t.old.Corners[2], true, a.pieces, t.Line(a.node, t.old.Corners[2]), t.old.Edges[0]);
       }, 3},
      {"fan from a node on the ribbed edge", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5);
         const int32_t inner = t.s().AddInnerNode(1, {0.4, 0.6, 0});
         t.s().SplitFanFromEdgeNode(1, true, a.pieces, t.Line(a.node, inner), t.old.Edges[0]);
       }, 6},
      {"fan from a node on the supported edge", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(3, 0.3);
         const int32_t inner = t.s().AddInnerNode(1, {0.4, 0.6, 0});
         t.s().SplitFanFromEdgeNode(1, true, a.pieces, t.Line(inner, a.node), t.old.Edges[3]);
       }, 6},
      {"fan at an inner node", [](SurfaceSubdivisionTest& t) {
         t.s().SplitFanAtNode(1, t.s().AddInnerNode(1, {0.4, 0.6, 0}), true);
       }, 5},
      {"refine one edge, three triangles", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5);
         t.s().RefineOneEdge(1, t.old.Edges[0], true, a.pieces[1], a.pieces[0]);
       }, 4},
      {"refine one edge near a corner", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.2);
         t.s().RefineOneEdge(1, t.old.Edges[0], true, a.pieces[0], a.pieces[1]);
       }, 3},
      {"refine two opposite edges", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5), b = t.Cut(2, 0.5);
         t.s().RefineTwoEdges(1, t.old.Edges[2], true, a.pieces, b.pieces, t.old.Edges[0]);
       }, 3},
      {"refine a corner", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 1.0 / 3), b = t.Cut(3, 0.5);
         t.s().RefineCorner(1, t.old.Edges[3], true, a.pieces, b.pieces, t.old.Edges[0]);
       }, 4},
      {"refine three edges", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(2, 0.5), b = t.Cut(3, 0.4), c = t.Cut(0, 0.6);
         t.s().RefineThreeEdges(1, t.old.Edges[3], true, a.pieces, c.pieces, b.pieces, t.old.Edges[2],
                                t.old.Edges[0]);
       }, 5},
      {"refine four edges", [](SurfaceSubdivisionTest& t) {
         const auto a = t.Cut(0, 0.5), b = t.Cut(1, 0.5), c = t.Cut(2, 0.5), d = t.Cut(3, 0.5);
         t.s().RefineFourEdges(1, t.old.Edges[2], true, a.pieces, d.pieces, b.pieces, c.pieces, t.old.Edges[0],
                               t.old.Edges[3], t.old.Edges[1]);
       }, 5},
  };
  for (const TPattern& p : patterns) {
    db.Clear();
    pieceOf.clear();
    SetUp();
    const int64_t lineCount = db.Lines().Count();
    p.apply(*this);
    SCOPED_TRACE(p.name);
    ASSERT_EQ(s().Count(), p.surfaces);
    EXPECT_EQ(fixture::Inconsistency(db, false), "");
    double area = 0;
    for (int64_t i = 1; i <= s().Count(); ++i) area += s().GetArea(i);
    EXPECT_NEAR(area, 2.0, 1e-9);
    // The edge shared before is shared still (by the neighbour alone when
    // it was divided), every inner edge is shared, every piece used once.
    std::map<int32_t, int> uses;
    for (int64_t i = 1; i <= s().Count(); ++i)
      for (int k = 0; k < TDBFeluletObj::CornersOf(s().Surface(i)); ++k) ++uses[Val(s().Surface(i).Edges[k])];
    for (int32_t l = 1; l <= int32_t(db.Lines().Count()); ++l) {
      const bool cut = std::any_of(pieceOf.begin(), pieceOf.end(), [&](auto& e) { return old.Edges[e.second] == l; });
      int k = 0;
      while (k < 4 && old.Edges[k] != l) ++k;
      int expected = 2;  // an inner edge
      if (pieceOf.count(l)) expected = 1;
      else if (k == 1) expected = cut ? 1 : 2;
      else if (k < 4) expected = cut ? 0 : 1;
      else if (l <= lineCount) continue;  // the other surface's own edges
      EXPECT_EQ(uses[l], expected) << "line " << l;
    }
    // Every old edge, or each of its pieces, carries its edge load on the
    // piece that holds it; the old surface's load went with it.
    auto oldEdgeOf = [&](int32_t line) {
      for (int k = 0; k < 4; ++k)
        if (old.Edges[k] == line) return k;
      const auto it = pieceOf.find(line);
      return it == pieceOf.end() ? -1 : it->second;
    };
    int carried = 0, surfaceLoads = 0;
    for (const TTeherRec& r : fixture::AllLoads(db)) {
      const int32_t t = r.Entity;
      ASSERT_GE(t, 1);
      ASSERT_LE(t, s().Count());
      if (r.Kind == 15) ++surfaceLoads;
      if (r.Kind != 17) continue;
      const TSurfaceRec& sr = s().Surface(t);
      for (int e = 0; e < sr.CornerCount; ++e) {
        if (LoadByte(r, 109 + e) == 0) continue;
        const int k = oldEdgeOf(sr.Edges[e]);
        ASSERT_GE(k, 0) << "an inner edge got a load";
        EXPECT_EQ(LoadSingle(r, 9 + 8 * e), float(10 + k));
        ++carried;
      }
    }
    EXPECT_EQ(carried, 4 + int(pieceOf.size()) - int(pieceOf.size() / 2));
    EXPECT_EQ(surfaceLoads, p.surfaces - 1);
    // The rib on x(1-2) names a piece holding that edge, or its pieces do
    // when it was cut (the cut line itself is then an edge of nothing).
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      if (db.Lines().GetKind(l) != lkRib) continue;
      if (l == old.Edges[0] && std::any_of(pieceOf.begin(), pieceOf.end(), [](auto& e) { return e.second == 0; }))
        continue;
      const int32_t t = db.Lines().Attr(l).Rib.Surface[0];
      ASSERT_GE(t, 1);
      EXPECT_GT(s().IndexOfEdge(t, int32_t(l)), 0);
    }
    // The part holds every piece.
    TReszletAdatA members;
    db.Parts().GetMembers(1, members);
    int inPart = 0;
    for (const TReszletAdat& m : members) inPart += m.Kind == pmSurface;
    EXPECT_EQ(inPart, p.surfaces - 1);
  }
}

TEST_F(SurfaceSubdivisionTest, DiagonalOrderAndMergingBack) {
  const int32_t d = Line(old.Corners[2], old.Corners[0]);
  s().SplitQuadAlongDiagonal(1, d, false);
  ASSERT_EQ(s().Count(), 4);
  const TSurfaceRec& t1 = s().Surface(3);
  const TSurfaceRec& t2 = s().Surface(4);
  EXPECT_EQ(Val(t1.Corners[0]), Val(old.Corners[0]));
  EXPECT_EQ(Val(t1.Corners[2]), Val(old.Corners[2]));
  EXPECT_EQ(Val(t2.Corners[0]), Val(old.Corners[2]));
  EXPECT_EQ(Val(t2.Corners[2]), Val(old.Corners[0]));
  EXPECT_EQ(db.Lines().GetKind(d), lkElementEdge);
  // The old surface stays with its loads; each triangle got a copy.
  int onOld = 0, first = 0;
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    onOld += r.Entity == 1;
    // An edge load on edges 1 and 3 of the quadrilateral: one flag at
    // position 1 of each triangle.
    if (r.Kind == 17 && r.Entity > 2) first += LoadByte(r, 109) != 0;
  }
  EXPECT_EQ(onOld, 2);
  EXPECT_EQ(first, 2);

  // Merging needs two triangles sharing the line.
  s().MergeTriangles(1, 3, false, d);
  EXPECT_EQ(s().Count(), 4);
  s().MergeTriangles(3, 4, false, d);
  ASSERT_EQ(s().Count(), 5);
  EXPECT_NEAR(s().GetArea(5), 1.0, 1e-12);
  const TSurfaceRec& q = s().Surface(5);
  for (int k = 0; k < 4; ++k) EXPECT_GT(s().IndexOfEdge(1, q.Edges[k]), 0) << k;
  // One combined edge load per case on the quadrilateral with all four edges.
  int combined = 0;
  for (const TTeherRec& r : fixture::AllLoads(db))
    if (r.Kind == 17 && r.Entity == 5)
      for (int e = 0; e < 4; ++e) combined += LoadByte(r, 109 + e);
  EXPECT_EQ(combined, 4);
}

namespace {

// Four plate quadrilaterals in a row, each with a surface load; the loads
// of surface 1 come first, so that deleting it moves every later load.
void BuildRow(TKorvDataBase& db) {
  db.Create();
  fixture::BuildGrid(db, 5, 2, false);
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    TSurfaceRec& r = db.Surfaces().SurfaceRef(i);
    r.Kind = ekPlate;
    r.Thickness = 0.2f;
  }
  db.Loads().AddLoad(fixture::MakeLoad(1, 1, 15));
  db.Loads().AddLoad(fixture::MakeLoad(1, 1, 16));
  for (int32_t i = 1; i <= 4; ++i) db.Loads().AddLoad(fixture::MakeLoad(1, i, 15));
  TSupportRec sup{};
  sup.Kind = skLineEdge;
  sup.Ref = db.Surfaces().Surface(3).Edges[0];
  sup.Surface[0] = 3;
  db.Supports().AddSupport(sup);
}

// Surface i cut across its first and third edges at their middles, as a
// tool does it: the nodes and lines first, the old surface deleted. With
// rescan any index kept from before is dropped first: the cut scans.
void CutAcross(TKorvDataBase& db, int64_t i, bool rescan) {
  TDBFeluletObj& surfaces = db.Surfaces();
  const TSurfaceRec r = surfaces.Surface(i);
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  auto line = [&](int32_t a, int32_t b) { return int32_t(db.Lines().AddLine({a, b}, lkPlain, false, fp, attr)); };
  auto cut = [&](int32_t a, int32_t b, int32_t (&pieces)[2]) {
    TVector3 p, q;
    db.Nodes().GetCoord(a, p);
    db.Nodes().GetCoord(b, q);
    const int32_t m = int32_t(db.Nodes().AddNode({(p.x + q.x) / 2, (p.y + q.y) / 2, 0}, 0, true, 0));
    pieces[0] = line(a, m);
    pieces[1] = line(m, b);
    return m;
  };
  int32_t first[2], second[2];
  const int32_t m1 = cut(r.Corners[0], r.Corners[1], first);
  const int32_t m2 = cut(r.Corners[2], r.Corners[3], second);
  const int32_t across = line(m1, m2);
  if (rescan) surfaces.EndNamingIndex();
  surfaces.SplitAcross(i, r.Edges[0], true, false, second, first, across, r.Edges[2]);
}

// The second edge of surface i (one the cuts keep) made a rib of it.
void RibOnSecondEdge(TKorvDataBase& db, int64_t i) {
  const int32_t l = db.Surfaces().Surface(i).Edges[1];
  db.Lines().SetKind(l, lkRib);
  TLineAttrRec rib = db.Lines().Attr(l);
  rib.Rib.Surface[0] = int32_t(i);
  db.Lines().PutAttr(l, rib);
}

}  // namespace

// The index of what names each surface is kept from cut to cut. Model 0
// keeps it; model 1 drops it before every cut, so each of its cuts scans
// the whole model. After an edit that does not keep the index,
// a deletion and an undo, the next cut must still find every rib, support
// and load of its surface: the two models stay byte for byte the same.
TEST(SurfaceNamingIndexTest, AKeptIndexFollowsOtherEditsDeletionsAndUndo) {
  struct TStep {
    const char* name;
    std::function<void(TKorvDataBase&, bool)> apply;
  };
  const TStep steps[] = {
      {"first cuts", [](TKorvDataBase& db, bool rescan) {
         CutAcross(db, 3, rescan);
         CutAcross(db, 1, rescan);
       }},
      {"a rib made by another edit, then its surface cut", [](TKorvDataBase& db, bool rescan) {
         RibOnSecondEdge(db, 2);
         CutAcross(db, 2, rescan);
         CutAcross(db, 1, rescan);
       }},
      {"a deletion moving surfaces and loads, then cuts", [](TKorvDataBase& db, bool rescan) {
         db.Surfaces().DeleteSurfaces(1, true, false, true);
         CutAcross(db, 1, rescan);
         CutAcross(db, 2, rescan);
       }},
      {"a cut undone, then the same surface cut", [](TKorvDataBase& db, bool rescan) {
         // Surface 2: the first piece of surface 1 holds the rib made above.
         RibOnSecondEdge(db, 2);
         CutAcross(db, 1, rescan);
         db.UndoManager().AddStepDefault("cut");
         CutAcross(db, 2, rescan);
         ASSERT_TRUE(db.UndoManager().UndoStep());
         CutAcross(db, 2, rescan);
         CutAcross(db, 3, rescan);
       }},
  };
  TKorvDataBase models[2];
  for (TKorvDataBase& db : models) BuildRow(db);
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    for (int m = 0; m < 2; ++m) step.apply(models[m], m == 1);
    // Each step ends with two cuts: the second builds the index at the
    // latest, and the next step's edit must make it stale.
    EXPECT_TRUE(models[0].Surfaces().HasNamingIndex());
    EXPECT_EQ(fixture::Inconsistency(models[0], false), "");
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(models[0]), fixture::TablesImage(models[1])), "");
  }
  // The ribs made went to the pieces holding their lines.
  int ribs = 0;
  for (int64_t l = 1; l <= models[0].Lines().Count(); ++l) {
    if (models[0].Lines().GetKind(l) != lkRib) continue;
    const int32_t t = models[0].Lines().Attr(l).Rib.Surface[0];
    ASSERT_GE(t, 1);
    EXPECT_GT(models[0].Surfaces().IndexOfEdge(t, int32_t(l)), 0);
    ++ribs;
  }
  EXPECT_EQ(ribs, 2);
}

// A cut that deletes its surface leaves the edge and break bits, element,
// bed and foundation numbers and kind counts to the change notice. Model 0
// cuts one surface after another and is processed at the end; model 1 is
// processed after every cut. Later cuts must not read what is pending: the
// two models end the same.
TEST(SurfaceNamingIndexTest, CutsLeaveDerivedNumbersToTheChangeNotice) {
  const TDBChangeSet all{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports};
  TKorvDataBase models[2];
  for (TKorvDataBase& db : models) {
    BuildRow(db);
    // A plain surface among the elements and a founded one: their element
    // and foundation numbers move with every deletion before them.
    db.Surfaces().SurfaceRef(2).Kind = 0;
    db.Surfaces().SurfaceRef(4).Foundation[2] = 1e4f;
    RibOnSecondEdge(db, 3);
    db.ProcessChanges(all);
  }
  for (int m = 0; m < 2; ++m)
    for (const int64_t i : {1, 3, 1, 2, 5}) {
      CutAcross(models[m], i, false);
      if (m == 1) models[m].ProcessChanges(all);
    }
  EXPECT_TRUE(models[0].PendingChanges.Has(ckLineFlags));
  models[0].ProcessChanges(all);
  EXPECT_EQ(models[0].Surfaces().Count(), 9);
  EXPECT_EQ(fixture::Inconsistency(models[0], false), "");
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(models[0]), fixture::TablesImage(models[1])), "");
}
