// The line data the change notice derives (edge and break bits, element and
// edge numbers, bed numbers) and the line queries that walk the indexes.
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"
#include "sections/SzelvenyRec.h"

namespace {

class LineDerivedTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  int32_t Node(double x, double y, double z = 0) { return int32_t(db.Nodes().AddNode({x, y, z}, 0, true, 0)); }
  TDBVonalObj& lines() { return db.Lines(); }
  void Process() { ASSERT_TRUE(db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports})); }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LineDerivedTest, ElementAndEdgeNumbersRunPerKind) {
  const int32_t a = Node(0, 0), b = Node(1, 0), c = Node(1, 1), d = Node(0, 1);
  const uint8_t kinds[] = {lkTruss, lkBeam, lkTruss, lkTruss, lkBeam, lkRib, lkPlain};
  for (const uint8_t k : kinds) fixture::AddLine(db, a, b, k);
  // A surface whose edge is the plain line 7 and the rib 6.
  const int32_t e8 = int32_t(fixture::AddLine(db, b, c)), e9 = int32_t(fixture::AddLine(db, c, d));
  fixture::AddSurface(db, {a, b, c, d}, {7, e8, e9, 6}, ekPlate, 0, 0.2f);
  TLineFpAttrRec fp = {};
  fp.Prescribed[0] = 1;
  lines().PutFpAttr(1, fp);  // a truss: not an edge, its prescribed values go
  Process();
  const int32_t element[] = {1, 1, 2, 3, 2, 1, 0, 0, 0};
  const int32_t edge[] = {0, 0, 0, 0, 0, 1, 2, 3, 4};
  for (int64_t l = 1; l <= 9; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(lines().Attr(l).ElementNumber, element[l - 1]);
    EXPECT_EQ(lines().GetFpAttrId(l), edge[l - 1]);
  }
  TLineFpAttrRec out;
  lines().GetFpAttr(1, out);
  EXPECT_EQ(Val(out.Prescribed[0]), 0);
  std::array<int32_t, 10> counts;
  lines().GetKindCounts(counts);
  EXPECT_EQ(counts[lkTruss], 3);
  EXPECT_EQ(counts[lkBeam], 2);
  EXPECT_EQ(lines().EdgeAndRibCount(), 4);
  EXPECT_EQ(lines().EdgeRibCount(), 1);
  EXPECT_EQ(lines().FreeRibCount(), 0);
  EXPECT_FALSE(lines().HasEndReleases());
  // A limit moment alone is an end release; writing the attributes is enough
  // for the answer to follow, both ways.
  TLineAttrRec beam = lines().Attr(5);
  beam.Beam.Ends[1][4].LimitMoment = 10;
  lines().PutAttr(5, beam);
  EXPECT_TRUE(lines().HasEndReleases());
  beam.Beam.Ends[1][4].LimitMoment = 0;
  lines().PutAttr(5, beam);
  EXPECT_FALSE(lines().HasEndReleases());
}

// Two unit shell squares meeting at line 2 (b-e) on nodes a, b, c (y = 0)
// and d, e, f (y = 1); lines ab, be, ed, da, bc, cf, fe are 1..7.
void BuildShells(TKorvDataBase& db) {
  db.Clear();
  db.Create();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {2.0, 1.0}})
    db.Nodes().AddNode({x, y, 0}, 0, true, 0);
  for (const auto& [p, q] : {std::pair{1, 2}, {2, 5}, {5, 4}, {4, 1}, {2, 3}, {3, 6}, {6, 5}}) fixture::AddLine(db, p, q);
  fixture::AddSurface(db, {1, 2, 5, 4}, {1, 2, 3, 4}, ekShell, 1, 0.2f);
  fixture::AddSurface(db, {2, 3, 6, 5}, {5, 6, 7, 2}, ekShell, 1, 0.2f);
}

TEST_F(LineDerivedTest, EdgeAndBreakBits) {
  BuildShells(db);
  // A plain surface on ab and be besides the shells.
  fixture::AddSurface(db, {1, 2, 5}, {1, 2, int32_t(fixture::AddLine(db, 5, 1))}, ekPlain);
  // The interface kinds come from the interfaces: a line that draws none
  // loses its stored one.
  const int64_t interfaceLine = fixture::AddLine(db, 1, 5, lkInterface1);
  const int64_t orphan = fixture::AddLine(db, 2, 4, lkInterface0);
  TInterfaceRec face{};
  face.Kind = ikLines;
  face.Side1 = 1;
  face.Side2 = 3;
  face.Lines[0] = face.Lines[1] = int32_t(interfaceLine);
  db.Interfaces().AddInterface(face);
  db.Lines().SetKind(interfaceLine, lkPlain);
  Process();
  EXPECT_EQ(lines().GetKind(interfaceLine), lkInterface1);
  EXPECT_EQ(lines().GetKind(orphan), lkPlain);
  // Shell and plain surface on one line: the element edge bit alone.
  EXPECT_TRUE(lines().HasFlag(1, kLineElementEdge));
  EXPECT_FALSE(lines().HasFlag(1, kLinePlainEdge));
  EXPECT_EQ(lines().GetKind(1), lkElementEdge);
  EXPECT_TRUE(lines().HasFlag(8, kLinePlainEdge));
  EXPECT_TRUE(lines().HasFlag(1, kLineBreak));  // one shell only
  // be: two coplanar shells and a plain surface (passed over... but of
  // another kind than the first shell): a break.
  EXPECT_TRUE(lines().HasFlag(2, kLineBreak));
  EXPECT_TRUE(db.Nodes().HasFlag(1, kNodeBreakEnd));

  struct TCase {
    const char* name;
    std::function<void(TKorvDataBase&)> change;
    bool breaks;
  };
  const TCase cases[] = {
      {"coplanar", [](TKorvDataBase&) {}, false},
      {"tilted beyond the edge angle", [](TKorvDataBase& m) {
         m.Nodes().SetCoord(3, {2, 0, 0.5});
         m.Nodes().SetCoord(6, {2, 1, 0.5});
       }, true},
      {"tilted within the edge angle", [](TKorvDataBase& m) {
         m.Nodes().SetCoord(3, {2, 0, 0.1});
         m.Nodes().SetCoord(6, {2, 1, 0.1});
       }, false},
      {"another thickness", [](TKorvDataBase& m) { m.Surfaces().SurfaceRef(2).Thickness = 0.3f; }, true},
      {"a member", [](TKorvDataBase& m) { m.Lines().PutMember(2, 1); }, true},
      {"a line support", [](TKorvDataBase& m) {
         TSupportRec s{};
         s.Kind = skLineGlobal;
         s.Ref = 2;
         m.Supports().AddSupport(s);
       }, true},
      {"a domain edge", [](TKorvDataBase& m) { fixture::AddDomain(m, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}); }, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    BuildShells(db);
    k.change(db);
    db.Changed({ckLineFlags, ckLineSupports, ckLineDomains, ckSurfacesOnLines});
    Process();
    EXPECT_EQ(lines().HasFlag(2, kLineBreak), k.breaks);
    EXPECT_TRUE(lines().HasFlag(1, kLineBreak));
  }
}

// A line's edge bits whatever the order of the surfaces on it: the edge of
// any finite element is an element edge and no plain edge; the edge of
// plain surfaces alone a plain edge; a line on no surface neither, whatever
// it held before.
TEST_F(LineDerivedTest, EdgeBitsWhateverTheOrderOfTheSurfaces) {
  struct TCase {
    const char* name;
    uint8_t first, second;
    bool element, plain;
  };
  const TCase cases[] = {
      {"plain then shell", ekPlain, ekShell, true, false},
      {"shell then plain", ekShell, ekPlain, true, false},
      {"plate then shell", ekPlate, ekShell, true, false},
      {"plain and plain", ekPlain, ekPlain, false, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    db.Clear();
    db.Create();
    const int32_t a = Node(0, 0), b = Node(1, 0), c = Node(0.5, 1), d = Node(0.5, -1);
    const int32_t ab = int32_t(fixture::AddLine(db, a, b)), bc = int32_t(fixture::AddLine(db, b, c)),
                  ca = int32_t(fixture::AddLine(db, c, a)), bd = int32_t(fixture::AddLine(db, b, d)),
                  da = int32_t(fixture::AddLine(db, d, a));
    const int32_t loose = int32_t(fixture::AddLine(db, c, d));
    lines().Flags().SetFlags(loose, kLineElementEdge | kLinePlainEdge);  // left from before
    fixture::AddSurface(db, {a, b, c}, {ab, bc, ca}, k.first, 0, 0.2f);
    fixture::AddSurface(db, {b, a, d}, {ab, da, bd}, k.second, 0, 0.2f);
    db.Changed({ckLineFlags, ckSurfacesOnLines});
    Process();
    EXPECT_EQ(lines().HasFlag(ab, kLineElementEdge), k.element);
    EXPECT_EQ(lines().HasFlag(ab, kLinePlainEdge), k.plain);
    EXPECT_EQ(lines().HasFlag(bc, kLineElementEdge), k.first != ekPlain);
    EXPECT_EQ(lines().HasFlag(bc, kLinePlainEdge), k.first == ekPlain);
    EXPECT_EQ(lines().HasFlag(bd, kLineElementEdge), k.second != ekPlain);
    EXPECT_EQ(lines().HasFlag(bd, kLinePlainEdge), k.second == ekPlain);
    EXPECT_FALSE(lines().HasFlag(loose, kLineElementEdge));
    EXPECT_FALSE(lines().HasFlag(loose, kLinePlainEdge));
  }
}

// The break bits of a mesh large enough that the planes of its elements are
// found, its lines' surfaces counted and its break ends marked on worker
// threads: folds, other thicknesses and plain elements, the same bits for
// any number of threads.
TEST_F(LineDerivedTest, BreaksOfALargeMeshOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  // 99 x 99 plates on nodes (i, j). The plate rises from node column 50 on
  // at 1 in 2 (26.6 degrees, beyond the 9 of the edge angle) and from
  // column 80 on at 0.55 in 1 (2.2 degrees more: within it); element row
  // 10 is thicker and row 20 plain surfaces.
  constexpr int32_t kNodes = 100;
  auto height = [](int32_t i) { return i <= 50 ? 0.0 : i <= 80 ? 0.5 * (i - 50) : 15 + 0.55 * (i - 80); };
  std::vector<uint16_t> first;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    db.Clear();
    db.Create();
    const fixture::TGrid g = fixture::BuildGrid(db, kNodes, kNodes, false);
    for (int32_t j = 0; j < kNodes; ++j)
      for (int32_t i = 0; i < kNodes; ++i) db.Nodes().SetCoord(g.Node(i, j), {double(i), double(j), height(i)});
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      const int64_t row = (s - 1) / (kNodes - 1);
      r.Kind = row == 20 ? ekPlain : ekShell;
      r.Thickness = row == 10 ? 0.3f : 0.2f;
    }
    db.Changed({ckLineFlags, ckSurfacesOnLines});
    Process();
    // Breaks: the outline (one element), node column 50 but between the
    // plain surfaces (which have no plane to compare), and the node rows on
    // either side of element rows 10 and 20.
    auto along = [&](int32_t i, int32_t j) { return lines().FindLineAt(g.Node(i, j), g.Node(i + 1, j)); };
    auto across = [&](int32_t i, int32_t j) { return lines().FindLineAt(g.Node(i, j), g.Node(i, j + 1)); };
    for (int32_t j = 0; j < kNodes; ++j)
      for (int32_t i = 0; i < kNodes; ++i) {
        if (i + 1 < kNodes) {
          const bool breaks = j == 0 || j == kNodes - 1 || j == 10 || j == 11 || j == 20 || j == 21;
          ASSERT_EQ(lines().HasFlag(along(i, j), kLineBreak), breaks) << "along at " << i << ", " << j;
          // Element row 20 alone on a line: a plain edge.
          EXPECT_EQ(lines().HasFlag(along(i, j), kLinePlainEdge), false) << i << ", " << j;
        }
        if (j + 1 < kNodes) {
          const bool breaks = i == 0 || i == kNodes - 1 || (i == 50 && j != 20);
          ASSERT_EQ(lines().HasFlag(across(i, j), kLineBreak), breaks) << "across at " << i << ", " << j;
          EXPECT_EQ(lines().HasFlag(across(i, j), kLinePlainEdge), j == 20) << i << ", " << j;
        }
      }
    // A node is a break end when a break line ends on it: the outline's,
    // node column 50's (whose lines break on either side of row 20) and
    // those of the node rows beside element rows 10 and 20.
    for (int32_t j = 0; j < kNodes; ++j)
      for (int32_t i = 0; i < kNodes; ++i) {
        const bool end = i == 0 || i == kNodes - 1 || i == 50 || j == 0 || j == kNodes - 1 || j == 10 || j == 11 ||
                         j == 20 || j == 21;
        ASSERT_EQ(db.Nodes().HasFlag(g.Node(i, j), kNodeBreakEnd), end) << "node " << i << ", " << j;
      }
    std::vector<uint16_t> flags(size_t(lines().Count()));
    for (int64_t l = 1; l <= lines().Count(); ++l) flags[size_t(l - 1)] = lines().Flags().GetValue(l);
    if (threads == 1) first = flags;
    else EXPECT_EQ(flags, first);
  }
}

// An element whose plane cannot be found (two corners on one node) has no
// plane to compare: it breaks none of the lines it shares with flat
// neighbours, whether it comes before or after them on a line, on a small
// mesh compared in order and on a large one whose planes are found
// beforehand, on one thread or more.
TEST_F(LineDerivedTest, AnElementWithoutAPlaneBreaksNoneOfItsEdges) {
  const fixture::TForcedThreadsReset restore;
  struct TCase {
    int32_t nodes, threads;
  };
  for (const TCase k : {TCase{10, 1}, TCase{100, 1}, TCase{100, 3}}) {
    SCOPED_TRACE(::testing::Message() << k.nodes << " nodes a side, " << k.threads << " threads");
    fixture::ForceThreads(k.threads);
    db.Clear();
    db.Create();
    const fixture::TGrid g = fixture::BuildGrid(db, k.nodes, k.nodes, false);
    const int32_t i0 = k.nodes / 2, j0 = k.nodes / 2;
    int64_t collapsed = 0;
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      r.Kind = ekShell;
      r.Thickness = 0.2f;
      bool low = false, high = false;
      for (int c = 0; c < TDBFeluletObj::CornersOf(r); ++c) {
        low = low || r.Corners[c] == g.Node(i0, j0);
        high = high || r.Corners[c] == g.Node(i0 + 1, j0 + 1);
      }
      if (low && high) collapsed = s;
    }
    ASSERT_GT(collapsed, 0);
    TSurfaceRec& r = db.Surfaces().SurfaceRef(collapsed);
    r.Corners[1] = r.Corners[0];
    db.Changed({ckLineFlags, ckSurfacesOnLines});
    Process();
    const int64_t edges[] = {lines().FindLineAt(g.Node(i0, j0), g.Node(i0 + 1, j0)),
                             lines().FindLineAt(g.Node(i0, j0 + 1), g.Node(i0 + 1, j0 + 1)),
                             lines().FindLineAt(g.Node(i0, j0), g.Node(i0, j0 + 1)),
                             lines().FindLineAt(g.Node(i0 + 1, j0), g.Node(i0 + 1, j0 + 1))};
    for (const int64_t l : edges) {
      ASSERT_GT(l, 0);
      EXPECT_FALSE(lines().HasFlag(l, kLineBreak)) << "line " << l;
      EXPECT_TRUE(lines().HasFlag(l, kLineElementEdge)) << "line " << l;
    }
  }
}

// The element and edge numbers of a table of lines in several pieces, each
// as one pass in line order gives it: a line of kind 0 to 4 is numbered
// among the lines of its kind, an element edge or a rib among the edges and
// ribs (any other line loses its prescribed values), whatever the threads.
// The end release of one beam, in the first piece, the last or none, is
// found wherever it stands.
TEST_F(LineDerivedTest, NumbersOfALargeTableOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr int32_t kLines = 50000;
  const uint8_t kinds[] = {lkTruss, lkBeam, lkRib, lkSpring, lkGap, lkPlain, lkBeam, lkRib, lkPlain};
  auto kindOf = [&](int32_t i) { return kinds[(i * 7 + i / 3) % 9]; };
  auto edgeOf = [](int32_t i) { return i % 5 == 0 || i % 11 == 3; };
  // A plain line on an element's edge is an element edge.
  auto kindRead = [&](int32_t i) { return kindOf(i) == lkPlain && edgeOf(i) ? uint8_t(lkElementEdge) : kindOf(i); };
  for (const int32_t releaseAt : {0, 2, kLines - 3})
    for (const int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << "release at " << releaseAt << ", threads " << threads);
      fixture::ForceThreads(threads);
      db.Clear();
      db.Create();
      const int32_t a = Node(0, 0), b = Node(1, 0);
      TLineFpAttrRec fp = {};
      fp.Prescribed[0] = 1;
      for (int32_t i = 1; i <= kLines; ++i) {
        fixture::AddLine(db, a, b, kindOf(i));
        if (edgeOf(i)) lines().Flags().SetFlags(i, kLineElementEdge);
        lines().FpAttrs().Put(i, &fp);
      }
      int32_t beam = releaseAt;
      while (beam > 0 && kindOf(beam) != lkBeam) ++beam;
      if (beam > 0) {
        TLineAttrRec r = lines().Attr(beam);
        r.Beam.Ends[0][2].Connection = 1;
        lines().Attrs().Put(beam, &r);
      }
      db.ClearChanges({ckLineFlags});
      db.Changed({ckLineElements});
      ASSERT_TRUE(db.ProcessChanges({ckLineElements}));
      std::array<int32_t, 10> counted{};
      int32_t edges = 0, edgeRibs = 0, freeRibs = 0;
      for (int32_t i = 1; i <= kLines; ++i) {
        const uint8_t k = kindRead(i);
        ++counted[k];
        const bool numbered = edgeOf(i) || k == lkRib;
        if (numbered) ++edges;
        if (k == lkRib) ++(edgeOf(i) ? edgeRibs : freeRibs);
        TLineFpAttrRec out;
        lines().GetFpAttr(i, out);
        ASSERT_EQ(lines().Attr(i).ElementNumber, k <= lkGap ? counted[k] : 0) << "line " << i;
        ASSERT_EQ(lines().GetFpAttrId(i), numbered ? edges : 0) << "line " << i;
        ASSERT_EQ(Val(out.Prescribed[0]), numbered ? 1 : 0) << "line " << i;
      }
      std::array<int32_t, 10> counts;
      lines().GetKindCounts(counts);
      EXPECT_EQ(counts, counted);
      EXPECT_EQ(lines().EdgeAndRibCount(), edges);
      EXPECT_EQ(lines().EdgeRibCount(), edgeRibs);
      EXPECT_EQ(lines().FreeRibCount(), freeRibs);
      EXPECT_EQ(lines().HasEndReleases(), beam > 0);
    }
}

TEST_F(LineDerivedTest, BedNumbersFollowTheNodalSupports) {
  const int32_t a = Node(0, 0), b = Node(1, 0);
  for (const uint8_t k : {lkBeam, lkTruss, lkRib, lkBeam, lkBeam}) fixture::AddLine(db, a, b, k);
  for (const int64_t l : {1, 3, 5}) {
    TLineAttrRec r = lines().Attr(l);
    r.Beam.Bed[l == 3 ? 2 : 0] = 100;
    lines().PutAttr(l, r);
  }
  TSupportRec s{};
  s.Kind = skGlobal;
  s.Node = a;
  db.Supports().AddSupport(s);
  s.Node = b;
  db.Supports().AddSupport(s);
  s.Kind = skLineGlobal;
  s.Ref = 2;
  db.Supports().AddSupport(s);
  db.Changed({ckSupports});
  EXPECT_EQ(lines().BedElementCount(), 3);
  const int64_t lineOfBed[] = {0, 0, 0, 1, 3, 5, 0};  // beds 3, 4, 5 after the two nodal supports
  for (int32_t bed = 0; bed <= 6; ++bed) EXPECT_EQ(lines().FindLineByBedNumber(bed), lineOfBed[bed]) << bed;
  lines().Flags().SetFlags(3, kFlagsSelected);
  EXPECT_EQ(lines().SelectedBedCountAsIs(), 1);
  bool dirs[8];
  ASSERT_TRUE(lines().UsedBedDirections(dirs));
  EXPECT_TRUE(dirs[0] && dirs[2] && !dirs[1]);
}

// The beds of a table of lines in several pieces are numbered in line order
// after the nodal supports, whatever the threads: beams and ribs with a bed
// stiffness have one, other lines and those without none.
TEST_F(LineDerivedTest, BedNumbersOfALargeTableOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  constexpr int32_t kLines = 50000;
  const uint8_t kinds[] = {lkBeam, lkTruss, lkRib, lkPlain, lkBeam, lkRib, lkSpring};
  auto kindOf = [&](int32_t i) { return kinds[(i * 5 + i / 7) % 7]; };
  auto bedded = [](int32_t i) { return i % 3 == 0 || i == kLines - 1; };
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    db.Clear();
    db.Create();
    const int32_t a = Node(0, 0), b = Node(1, 0);
    for (int32_t i = 1; i <= kLines; ++i) {
      fixture::AddLine(db, a, b, kindOf(i));
      if (!bedded(i)) continue;
      TLineAttrRec r = lines().Attr(i);
      r.Beam.Bed[i % 3 == 0 ? 1 : 2] = 50;
      lines().PutAttr(i, r);
    }
    TSupportRec s{};
    s.Kind = skGlobal;
    s.Node = a;
    db.Supports().AddSupport(s);
    db.Changed({ckSupports});
    // Numbered from 2, after the one nodal support.
    int32_t next = 1, wrong = 0;
    for (int32_t i = 1; i <= kLines; ++i) {
      const bool bed = bedded(i) && (kindOf(i) == lkBeam || kindOf(i) == lkRib);
      const int32_t expected = bed ? ++next : 0;
      if (lines().GetBedNumber(i) != expected && wrong++ == 0)
        ADD_FAILURE() << "line " << i << " has bed " << lines().GetBedNumber(i) << ", not " << expected;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lines().BedElementCount(), next - 1);
  }
}

TEST_F(LineDerivedTest, QueriesThroughTheIndexes) {
  const fixture::TGrid g = fixture::BuildGrid(db, 3, 2);
  const int32_t n1 = g.Node(0, 0), n2 = g.Node(1, 0);
  const int32_t l = lines().FindLineAt(n1, n2);
  ASSERT_GT(l, 0);
  EXPECT_EQ(lines().FindLineAt(n2, n1), l);
  EXPECT_EQ(lines().FindLineAt(n1, g.Node(2, 1)), 0);
  // Nested inside a walk of the same chain, the outer walk goes on.
  TChainFile& chain = db.Nodes().GetLineChain();
  int32_t x = 0, seen = 0;
  chain.First(n2);
  while (chain.NextPayload(&x) != 0) {
    ++seen;
    EXPECT_EQ(lines().FindLineAt(n2, n1), l);
  }
  EXPECT_EQ(seen, 3);
  // The outline of the grid's domain is line l's only contour.
  EXPECT_TRUE(lines().IsDomainEdge(l, 1));
  EXPECT_FALSE(lines().IsDomainEdge(l, 2));
  const int32_t inner = lines().FindLineAt(n2, g.Node(1, 1));
  EXPECT_FALSE(lines().IsDomainEdge(inner, 1));
  // A domain's surfaces name it only when the line is a surface edge.
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
  EXPECT_EQ(lines().GetDomainOfLine(inner), 0);
  lines().SetFlag2(inner, kLine2SurfaceEdge, true);
  EXPECT_EQ(lines().GetDomainOfLine(inner), 1);
  lines().SetKind(inner, lkRib);
  EXPECT_FALSE(lines().IsRibOnShell(inner));
  db.Surfaces().SurfaceRef(2).Kind = ekShell;
  EXPECT_TRUE(lines().IsRibOnShell(inner));
}

TEST_F(LineDerivedTest, LineSupportFoundThroughTheIndexAsTheScanFindsIt) {
  const int32_t a = Node(0, 0), b = Node(1, 0);
  for (int k = 0; k < 3; ++k) fixture::AddLine(db, a, b, lkBeam);
  TDBTamaszObj& supports = db.Supports();
  auto add = [&](uint8_t kind, int32_t line) {
    TSupportRec s{};
    s.Kind = kind;
    s.Ref = line;
    s.Node = a;
    return supports.AddSupport(s);
  };
  add(skEdgeNodal, 1);
  const int64_t moved = add(skLineGlobal, 2);
  add(skLineEdge, 2);
  auto scan = [&](int32_t line) -> int64_t {
    for (int64_t i = 1; i <= supports.Count(); ++i)
      if ((supports.Support(i).Kind == skLineGlobal || supports.Support(i).Kind == skLineEdge) &&
          supports.Support(i).Ref == line)
        return i;
    return 0;
  };
  auto agree = [&](const char* step) {
    for (int32_t l = 0; l <= 4; ++l) EXPECT_EQ(supports.FindLineSupport(l), scan(l)) << step << " line " << l;
  };
  agree("built");
  EXPECT_EQ(supports.FindLineSupport(2), moved);
  TSupportRec r = supports.Support(moved);
  r.Ref = 3;
  supports.PutSupport(moved, r);  // moved to another line: the index follows
  agree("moved");
  add(skLineGlobal, 1);
  agree("added");
  EXPECT_EQ(lines().GetSupportChain().GetChainCount(1), 2);
}

TEST_F(LineDerivedTest, WeightsAndSearches) {
  TMaterialRec m{};
  m.Name.Set("steel");
  m.Density = 7850;
  db.Materials().AddMaterial(m);
  TSzelvenyRec sec{};
  sec.Name.Set("bar");
  sec.A = 0.01;
  db.Sections().AddSection(sec);
  const int32_t a = Node(0, 0), b = Node(2, 0);
  struct TCase {
    uint8_t kind;
    int32_t section;
    double unitWeight;
  };
  const TCase cases[] = {{lkBeam, 1, 78.5}, {lkTruss, 1, 78.5}, {lkRib, 1, 78.5},
                         {lkSpring, 1, 0},  {lkPlain, 1, 0},    {lkBeam, 0, 0}};
  for (const TCase& c : cases) {
    const int64_t l = fixture::AddLine(db, a, b, c.kind, 1);
    TLineAttrRec r = lines().Attr(l);
    r.Section = c.section;
    lines().PutAttr(l, r);
    SCOPED_TRACE(int(c.kind));
    EXPECT_NEAR(lines().GetUnitWeight(l), c.unitWeight, 1e-9);
    EXPECT_NEAR(lines().GetWeight(l), 2 * c.unitWeight, 1e-9);
    EXPECT_NEAR(lines().GetVolume(l), c.unitWeight > 0 ? 0.02 : 0, 1e-12);
  }
  EXPECT_EQ(lines().FindLineByKindAndSection(lkTruss, 1), 2);
  EXPECT_EQ(lines().FindLineByKindAndSection(lkBeam, 0), 6);
  EXPECT_EQ(lines().FindLineByKindAndSection(lkGap, 1), 0);
  lines().PutFpAttrId(4, 7);
  lines().PutFpAttrId(5, 7);
  EXPECT_EQ(lines().FindLineByFpAttrId(7), 4);
  EXPECT_EQ(lines().FindLineByFpAttrId(8), 0);
}

TEST_F(LineDerivedTest, SectionBoxIsTheSectionSweptAlongTheBar) {
  TSzelvenyRec sec{};
  sec.Name.Set("box");
  sec.B = 0.3;
  sec.H = 0.5;
  sec.CentroidLeft = 0.15;
  sec.CentroidBottom = 0.2;
  db.Sections().AddSection(sec);
  const int32_t a = Node(1, 2, 3), b = Node(5, 2, 3);
  const int64_t bar = fixture::AddLine(db, a, b, lkBeam), plain = fixture::AddLine(db, a, b);
  TLineAttrRec r = lines().Attr(bar);
  r.Section = 1;
  lines().PutAttr(bar, r);
  std::vector<TVector3> box;
  lines().GetSectionBox(bar, box);
  ASSERT_EQ(box.size(), 8u);
  auto dist = [](const TVector3& p, const TVector3& q) { return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z); };
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(box[size_t(k)].x, 1, 1e-12) << k;  // the near face at the first node
    EXPECT_NEAR(box[size_t(k) + 4].x, 5, 1e-12) << k;
    EXPECT_NEAR(dist(box[size_t(k)], box[size_t(k) + 4]), 4, 1e-12);
  }
  EXPECT_NEAR(dist(box[0], box[1]), 0.5, 1e-12);
  EXPECT_NEAR(dist(box[0], box[3]), 0.3, 1e-12);
  // The first node sits at the centroid: 0.15 from the left side, 0.2 above the bottom.
  EXPECT_NEAR(dist(box[0], {1, 2, 3}), std::hypot(0.15, 0.2), 1e-12);
  lines().GetSectionBox(plain, box);
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(box[1].x, 5);
}

TEST_F(LineDerivedTest, CommonColumnDataOfTheSelectedBeams) {
  db.Sections().AddRectangle(0, true, 0.3, 0.4);  // 1: drawn from its geometry
  TSzelvenyRec plain{};
  plain.Name.Set("no geometry");
  db.Sections().AddSection(plain);  // 2
  db.Sections().AddRectangle(0, true, 0.5, 0.5);  // 3
  struct TBeam {
    int32_t section;
    double length;
    int32_t column;
  };
  struct TCase {
    const char* name;
    std::vector<TBeam> beams;
    bool common;
    int64_t first;
    int32_t section;
    double length;
    int32_t column;
  };
  const TCase cases[] = {
      {"alike", {{1, 3, 7}, {1, 3, 7}}, true, 1, 1, 3, 7},
      {"a plain section is passed over as the first", {{2, 3, 7}, {1, 3, 7}}, true, 2, 1, 3, 7},
      {"another column section only", {{1, 3, 7}, {1, 3, 8}}, true, 1, 1, 3, 0},
      {"another section", {{1, 3, 7}, {3, 3, 7}}, false, 0, 0, 3, 0},
      {"another length", {{1, 3, 7}, {1, 3.5, 7}}, false, 0, 1, 0, 7},
      {"none", {}, true, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines().SelectAll(false);
    const int64_t base = lines().Count();
    for (const TBeam& b : c.beams) {
      const int64_t l = fixture::AddLine(db, Node(0, 0), Node(b.length, 0), lkBeam);
      TLineAttrRec r = lines().Attr(l);
      r.Section = b.section;
      lines().PutAttr(l, r);
      lines().SetRCColumnSection(l, b.column);
      lines().Flags().SetFlags(l, kFlagsSelected);
    }
    int64_t first = -1;
    int32_t section = -1, column = -1;
    double length = -1;
    EXPECT_EQ(lines().GetCommonColumnData(first, section, length, column), c.common);
    EXPECT_EQ(first, c.first == 0 ? 0 : base + c.first);
    EXPECT_EQ(section, c.section);
    EXPECT_DOUBLE_EQ(length, c.length);
    EXPECT_EQ(column, c.column);
  }
}
