// A cut that replaces its surface writes the first piece over the old
// record: the model it leaves is the one that cutting, keeping the old
// surface and deleting it gives, apart from the numbers of the surfaces;
// every other surface keeps its number, and undo gives the model back.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int64_t kCutSurface = 5;  // the middle one of 3 x 3
const TDBChangeSet kTakeOverProcessed{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports};

template <class T>
std::string TakeOverBytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// 3 x 3 plate quadrilaterals; the middle one carries a load of every
// surface kind (an edge load with its own value on each edge), a rib on a
// kept edge and one on a cut edge, an edge support on a cut edge it shares
// and one on a cut edge of its own, and is in a part with its neighbour.
// The surfaces after it differ in thickness, so a renumbering shows.
void BuildTakeOverModel(TKorvDataBase& db) {
  db.Create();
  fixture::BuildGrid(db, 4, 4, false);
  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    TSurfaceRec& r = surfaces.SurfaceRef(i);
    r.Kind = ekPlate;
    r.Thickness = 0.1f + 0.01f * float(i);
  }
  surfaces.SurfaceRef(kCutSurface).Foundation[2] = 1e4f;
  const TSurfaceRec s = surfaces.Surface(kCutSurface);
  TTeherRec edge = fixture::MakeLoad(1, kCutSurface, 17);
  for (int k = 0; k < 4; ++k) {
    SetLoadSingle(edge, 9 + 8 * k, float(10 + k));
    SetLoadByte(edge, 105 + k, 'G');
    SetLoadByte(edge, 109 + k, 1);
  }
  db.Loads().AddLoad(fixture::MakeLoad(1, 7, 15));
  db.Loads().AddLoad(edge);
  for (const uint8_t kind : {15, 16, 18, 19, 33}) {
    TTeherRec r = fixture::MakeLoad(1, kCutSurface, kind);
    SetLoadSingle(r, 9, float(kind));
    db.Loads().AddLoad(r);
  }
  db.Loads().AddLoad(fixture::MakeLoad(1, 9, 16));
  auto rib = [&](int32_t line, int32_t other) {
    db.Lines().SetKind(line, lkRib);
    TLineAttrRec a = db.Lines().Attr(line);
    a.Rib.Surface[0] = int32_t(kCutSurface);
    a.Rib.Surface[1] = other;
    a.Rib.EccentricityZ = 0.05f;
    db.Lines().PutAttr(line, a);
  };
  rib(s.Edges[1], 6);
  rib(s.Edges[2], 8);
  auto support = [&](int32_t line, int32_t other) {
    TSupportRec r{};
    r.Kind = skLineEdge;
    r.Ref = line;
    r.Surface[0] = int32_t(kCutSurface);
    r.Surface[1] = other;
    r.Stiffness[2] = 1e6;
    db.Supports().AddSupport(r);
  };
  support(s.Edges[0], 2);
  support(s.Edges[2], 0);
  db.Parts().AddNamedPart("part", TReszletAdatA{{pmSurface, int32_t(kCutSurface)}, {pmSurface, 6}});
  db.ProcessChanges(kTakeOverProcessed);
}

int32_t TakeOverNode(TKorvDataBase& db, const TVector3& p) { return int32_t(db.Nodes().AddNode(p, 0, true, 0)); }
int32_t TakeOverLine(TKorvDataBase& db, int32_t a, int32_t b) {
  return int32_t(fixture::AddLine(db, a, b, lkPlainEdge));
}
TVector3 TakeOverBetween(TKorvDataBase& db, int32_t a, int32_t b, double t) {
  TVector3 p, q;
  db.Nodes().GetCoord(a, p);
  db.Nodes().GetCoord(b, q);
  return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0};
}
// Edge k of surface s cut at a new node at fraction t: the node and the
// two pieces, from corner k on.
struct TTakeOverCut {
  int32_t node, pieces[2];
};
TTakeOverCut TakeOverCutEdge(TKorvDataBase& db, int64_t s, int k, double t) {
  const TSurfaceRec r = db.Surfaces().Surface(s);
  const int32_t a = r.Corners[k], b = r.Corners[(k + 1) % 4];
  const int32_t m = TakeOverNode(db, TakeOverBetween(db, a, b, t));
  return {m, {TakeOverLine(db, a, m), TakeOverLine(db, m, b)}};
}

struct TTakeOverPattern {
  const char* name;
  std::function<void(TKorvDataBase&, int64_t, bool)> cut;
  int pieces;
};

// Surface numbers of the taken-over model in the one whose old surface was
// deleted: the first piece was appended there, everything after s moved
// down one, the other pieces stand at the same end.
int32_t TakeOverToDeleted(int32_t i, int64_t s, int64_t before) {
  if (i <= 0 || i < s) return i;
  if (i == s) return int32_t(before);
  return i <= before ? i - 1 : i;
}

bool IsSurfaceLoadKind(uint8_t kind) { return (kind >= 15 && kind <= 19) || kind == 33 || kind == 34; }

// What names surfaces, in the other model's numbers, sorted where the two
// cuts write records in another order.
struct TTakeOverImage {
  std::vector<std::string> surfaces, loads, supports, ribs, parts;
  std::string lineBits, nodeBits;
};

TTakeOverImage TakeOverImageOf(TKorvDataBase& db, const std::function<int32_t(int32_t)>& map) {
  TTakeOverImage image;
  TDBFeluletObj& surfaces = db.Surfaces();
  image.surfaces.resize(size_t(surfaces.Count()));
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    TSurfaceRec r = surfaces.Surface(i);
    r.ElementNumber = 0;  // numbered in table order
    const int32_t to = map(int32_t(i));
    EXPECT_TRUE(to >= 1 && to <= surfaces.Count()) << "surface " << i << " to " << to;
    if (to < 1 || to > surfaces.Count()) continue;
    image.surfaces[size_t(to - 1)] = TakeOverBytes(r) + TakeOverBytes(surfaces.Params().Records()[i - 1]) +
                                     std::to_string(surfaces.Flags().GetValue(i) & ~kFlagsSelected);
  }
  for (TTeherRec r : fixture::AllLoads(db)) {
    if (IsSurfaceLoadKind(r.Kind)) r.Entity = map(r.Entity);
    image.loads.push_back(TakeOverBytes(r));
  }
  for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
    TSupportRec r = db.Supports().Support(i);
    for (int j = 0; j < 2; ++j) r.Surface[j] = map(r.Surface[j]);  // by index: the record is packed
    image.supports.push_back(TakeOverBytes(r));
  }
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    TLineAttrRec a = lines.Attr(l);
    if (lines.GetKind(l) == lkRib)
      for (int j = 0; j < 2; ++j) a.Rib.Surface[j] = map(a.Rib.Surface[j]);
    image.ribs.push_back(std::to_string(lines.GetKind(l)) + TakeOverBytes(a));
    image.lineBits += std::to_string(lines.Flags2().GetValue(l)) + ",";
  }
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i)
    image.nodeBits += db.Nodes().Flags().HasFlag(i, kNodeSurfaceCorner) ? '1' : '0';
  TReszletAdatA members;
  db.Parts().GetMembers(1, members);
  for (const TReszletAdat& m : members)
    image.parts.push_back(std::to_string(m.Kind) + ":" + std::to_string(m.Kind == pmSurface ? map(m.Index) : m.Index));
  for (auto* list : {&image.loads, &image.supports, &image.parts}) std::sort(list->begin(), list->end());
  return image;
}

const TTakeOverPattern kTakeOverPatterns[] = {
    {"across opposite edges", [](TKorvDataBase& db, int64_t s, bool deleteOld) {
       const TSurfaceRec r = db.Surfaces().Surface(s);
       const TTakeOverCut a = TakeOverCutEdge(db, s, 0, 0.5), b = TakeOverCutEdge(db, s, 2, 0.3);
       db.Surfaces().SplitAcross(s, r.Edges[0], deleteOld, false, b.pieces, a.pieces,
                                 TakeOverLine(db, a.node, b.node), r.Edges[2]);
     }, 2},
    {"from a corner", [](TKorvDataBase& db, int64_t s, bool deleteOld) {
       const TSurfaceRec r = db.Surfaces().Surface(s);
       const TTakeOverCut a = TakeOverCutEdge(db, s, 2, 0.5);
       db.Surfaces().SplitFromCorner(s, r.Corners[0], deleteOld, a.pieces, TakeOverLine(db, a.node, r.Corners[0]),
                                     r.Edges[2]);
     }, 2},
    {"along a diagonal", [](TKorvDataBase& db, int64_t s, bool deleteOld) {
       const TSurfaceRec r = db.Surfaces().Surface(s);
       db.Surfaces().SplitQuadAlongDiagonal(s, TakeOverLine(db, r.Corners[1], r.Corners[3]), deleteOld);
     }, 2},
    {"fan at an inner node", [](TKorvDataBase& db, int64_t s, bool deleteOld) {
       const TSurfaceRec r = db.Surfaces().Surface(s);
       const TVector3 p = TakeOverBetween(db, r.Corners[0], r.Corners[2], 0.4);
       db.Surfaces().SplitFanAtNode(s, db.Surfaces().AddInnerNode(s, p), deleteOld);
     }, 4},
    {"four edges refined", [](TKorvDataBase& db, int64_t s, bool deleteOld) {
       const TSurfaceRec r = db.Surfaces().Surface(s);
       TTakeOverCut c[4];
       for (int k = 0; k < 4; ++k) c[k] = TakeOverCutEdge(db, s, k, 0.5);
       db.Surfaces().RefineFourEdges(s, r.Edges[0], deleteOld, c[3].pieces, c[2].pieces, c[1].pieces, c[0].pieces,
                                     r.Edges[3], r.Edges[2], r.Edges[1]);
     }, 4},
};

}  // namespace

TEST(SurfaceTakeOverTest, ThePiecesCarryWhatTheDeletionLeftAndNoOtherSurfaceMoves) {
  for (const TTakeOverPattern& pattern : kTakeOverPatterns) {
    SCOPED_TRACE(pattern.name);
    TKorvDataBase taken, deleted;
    BuildTakeOverModel(taken);
    BuildTakeOverModel(deleted);
    const int64_t before = taken.Surfaces().Count();
    std::vector<TSurfaceRec> others;
    for (int64_t i = 1; i <= before; ++i) others.push_back(taken.Surfaces().Surface(i));

    pattern.cut(taken, kCutSurface, true);
    taken.ProcessChanges(kTakeOverProcessed);
    // As before: the pieces appended, the old surface deleted with the
    // model renumbered.
    pattern.cut(deleted, kCutSurface, false);
    deleted.Surfaces().DeleteSurfaces(kCutSurface, false, false, true);
    deleted.ProcessChanges(kTakeOverProcessed);

    ASSERT_EQ(taken.Surfaces().Count(), before + pattern.pieces - 1);
    ASSERT_EQ(deleted.Surfaces().Count(), taken.Surfaces().Count());
    EXPECT_EQ(fixture::Inconsistency(taken, false), "");
    for (int64_t i = 1; i <= before; ++i) {
      if (i == kCutSurface) continue;
      EXPECT_EQ(TakeOverBytes(taken.Surfaces().Surface(i)), TakeOverBytes(others[size_t(i - 1)])) << "surface " << i;
    }
    const std::vector<int32_t>& made = taken.Surfaces().NewSurfaces();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.front(), kCutSurface);

    const TTakeOverImage a = TakeOverImageOf(taken, [&](int32_t i) { return TakeOverToDeleted(i, kCutSurface, before); });
    const TTakeOverImage b = TakeOverImageOf(deleted, [](int32_t i) { return i; });
    auto joined = [](const std::vector<std::string>& list) {
      std::string all;
      for (const std::string& x : list) all += x + "|";
      return all;
    };
    EXPECT_EQ(fixture::Difference(joined(a.surfaces), joined(b.surfaces)), "") << "surfaces";
    EXPECT_EQ(fixture::Difference(joined(a.loads), joined(b.loads)), "") << "loads";
    EXPECT_EQ(fixture::Difference(joined(a.supports), joined(b.supports)), "") << "supports";
    EXPECT_EQ(fixture::Difference(joined(a.ribs), joined(b.ribs)), "") << "ribs";
    EXPECT_EQ(joined(a.parts), joined(b.parts));
    EXPECT_EQ(a.lineBits, b.lineBits);
    EXPECT_EQ(a.nodeBits, b.nodeBits);
  }
}

TEST(SurfaceTakeOverTest, UndoGivesTheModelBackAsItWas) {
  for (const TTakeOverPattern& pattern : kTakeOverPatterns) {
    SCOPED_TRACE(pattern.name);
    TKorvDataBase db;
    BuildTakeOverModel(db);
    const std::string image = fixture::TablesImage(db);
    db.UndoManager().AddStepDefault("cut");
    pattern.cut(db, kCutSurface, true);
    ASSERT_TRUE(db.UndoManager().UndoStep());
    db.ProcessChanges(kTakeOverProcessed);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), image), "");
    // And the same cut again gives what it gave the first time.
    pattern.cut(db, kCutSurface, true);
    EXPECT_EQ(db.Surfaces().NewSurfaces().front(), kCutSurface);
    EXPECT_EQ(fixture::Inconsistency(db, false), "");
  }
}
