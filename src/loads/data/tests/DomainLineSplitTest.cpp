// A line load drawn across domains and free surface elements is split into one piece per region that carries
// it, keeps the stretches nothing carries as uncovered pieces, is trimmed to its covered stretch when stored,
// refuses bad input without writing anything, and comes back on what remains when the geometry changes, also
// skipping stored polygons that are damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"

namespace {

using namespace line_piece;

// Two plates side by side in z = 0, [0,4]x[0,4] with an opening [1,3]x[1,3] and [4,8]x[0,4]; a free plate
// element [8,10]x[0,4]; a membrane element lying on the second plate (it refuses loads across its plane).
class DomainLineSplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    slab1 = Domain({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    fixture::AddHole(db, slab1, Chain({{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}));
    slab2 = Domain({{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}});
    plate = Element({{8, 0, 0}, {10, 0, 0}, {10, 4, 0}, {8, 4, 0}}, ekPlate);
    membrane = Element({{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}}, ekPlaneStress);
    templ = fixture::MakeLoad(1, 0, 32);
    SetLoadSingle(templ, 25, -2);  // pz at the start and at the end
    SetLoadSingle(templ, 29, -6);
  }
  TRegioPoliDataA Chain(const std::vector<TVector3>& points) {
    std::vector<int32_t> nodes;
    for (const TVector3& p : points) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
    return edges;
  }
  int64_t Domain(const std::vector<TVector3>& outline) {
    const int64_t d = fixture::AddDomain(db, Chain(outline), ekPlate);
    db.Domains().InvalidateCaches(0);
    return d;
  }
  int32_t Element(const std::vector<TVector3>& corners, uint8_t kind) {
    std::vector<int32_t> nodes;
    for (const TVector3& p : corners) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
    return int32_t(fixture::AddSurface(db, nodes, {0, 0, 0, 0}, kind));
  }
  bool Split(const std::vector<TVector3>& points, bool commit, bool regenerate, TLineSplitResult& out,
             std::vector<int32_t> surfaces = {}) {
    if (surfaces.empty()) surfaces = {plate};
    return SplitDomainLineLoad(db, points, {int32_t(slab1), int32_t(slab2)}, surfaces, templ, &errors, commit,
                               regenerate, &out);
  }
  bool HasText(const std::string& text) const { return errors.ContainsText(text); }

  TKorvDataBase db;
  TDBErrorList errors{&db};
  TTeherRec templ{};
  int64_t slab1 = 0, slab2 = 0;
  int32_t plate = 0, membrane = 0;
};

// What a piece is: its kind, entity and ends in plan.
struct TWantedPiece {
  uint8_t kind;
  int32_t entity;
  double ax, ay, bx, by;
};

void ExpectPieces(const std::vector<TTeherRec>& pieces, const std::vector<TWantedPiece>& want, const char* what) {
  std::string got;
  for (const TTeherRec& r : pieces)
    got += std::to_string(Val(r.Kind)) + "/" + std::to_string(Val(r.Entity)) + " (" + std::to_string(LoadPoint(r, kStart).x) +
           "," + std::to_string(LoadPoint(r, kStart).y) + ")-(" + std::to_string(LoadPoint(r, kEnd).x) + "," +
           std::to_string(LoadPoint(r, kEnd).y) + ") ";
  ASSERT_EQ(pieces.size(), want.size()) << what << ": " << got;
  for (size_t i = 0; i < want.size(); ++i) {
    const TTeherRec& r = pieces[i];
    const TVector3 a = LoadPoint(r, kStart), b = LoadPoint(r, kEnd);
    EXPECT_EQ(Val(r.Kind), want[i].kind) << what << " piece " << i;
    if (r.Kind != kUncoveredLinePiece) {
      EXPECT_EQ(Val(r.Entity), want[i].entity) << what << " piece " << i;
    }
    EXPECT_NEAR(a.x, want[i].ax, 1e-9) << what << " piece " << i;
    EXPECT_NEAR(a.y, want[i].ay, 1e-9) << what << " piece " << i;
    EXPECT_NEAR(b.x, want[i].bx, 1e-9) << what << " piece " << i;
    EXPECT_NEAR(b.y, want[i].by, 1e-9) << what << " piece " << i;
  }
}

}  // namespace

TEST_F(DomainLineSplitTest, ADryRunSplitsOverDomainsOpeningsAndFreeElements) {
  struct {
    const char* what;
    std::vector<TVector3> points;
    bool verdict;
    std::vector<TWantedPiece> pieces;
  } const cases[] = {
      {"across two adjacent slabs", {{1, 0.5, 0}, {7, 0.5, 0}}, true, {{32, 1, 1, 0.5, 4, 0.5}, {32, 2, 4, 0.5, 7, 0.5}}},
      {"through the opening",
       {{0.5, 2, 0}, {3.5, 2, 0}},
       true,
       {{32, 1, 0.5, 2, 1, 2}, {35, 0, 1, 2, 3, 2}, {32, 1, 3, 2, 3.5, 2}}},
      {"over a free element", {{9, 1, 0}, {9, 3, 0}}, true, {{34, 1, 9, 1, 9, 3}}},
      // Both slabs carry the shared edge: the later candidate keeps it.
      {"along the shared edge", {{4, 0.5, 0}, {4, 3.5, 0}}, true, {{32, 2, 4, 0.5, 4, 3.5}}},
      {"outside every region", {{20, 20, 0}, {21, 20, 0}}, false, {{35, 0, 20, 20, 21, 20}}},
      {"from outside onto a slab",
       {{-2, 0.5, 0}, {2, 0.5, 0}},
       true,
       {{35, 0, -2, 0.5, 0, 0.5}, {32, 1, 0, 0.5, 2, 0.5}}},
  };
  for (const auto& c : cases) {
    TLineSplitResult out;
    EXPECT_EQ(Split(c.points, false, false, out), c.verdict) << c.what;
    ExpectPieces(out.Pieces, c.pieces, c.what);
  }
  // Across two slabs the shared end lies at the same position on the polyline; the values follow it.
  TLineSplitResult out;
  Split({{1, 0.5, 0}, {7, 0.5, 0}}, false, false, out);
  ASSERT_EQ(out.Pieces.size(), 2u);
  EXPECT_FLOAT_EQ(LoadSingle(out.Pieces[0], kEndPos), 0.5f);
  EXPECT_FLOAT_EQ(LoadSingle(out.Pieces[1], kStartPos), 0.5f);
  EXPECT_FLOAT_EQ(LoadSingle(out.Pieces[0], 29), -4.0f);  // pz at the shared end
  EXPECT_FLOAT_EQ(LoadSingle(out.Pieces[1], 25), -4.0f);
  // Nothing of the model changed, and the fixed text of a commit is not said on a dry run.
  EXPECT_EQ(db.Loads().Count(), 0);
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
  EXPECT_FALSE(HasText(kOnlyUncoveredText));
}

TEST_F(DomainLineSplitTest, ACommitTrimsTheUncoveredEndsAndNamesTheNeighboursOfAnOpening) {
  // From outside across both slabs, then up the second slab and out again.
  TLineSplitResult out;
  ASSERT_TRUE(Split({{-2, 0.5, 0}, {6, 0.5, 0}, {6, 6, 0}}, true, false, out));
  ExpectPieces(out.Pieces, {{32, 1, 0, 0.5, 4, 0.5}, {32, 2, 4, 0.5, 6, 0.5}, {32, 2, 6, 0.5, 6, 4}}, "trimmed");
  ASSERT_EQ(db.Loads().Polygons().Count(), 1);
  EXPECT_EQ(out.Polygon, 1);
  std::vector<TVector3> vertices(size_t(db.Loads().Polygons().GetSubCount(1)));
  db.Loads().Polygons().GetSubItems(1, vertices.data());
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_TRUE(SamePoint(vertices[0], {0, 0.5, 0}));
  EXPECT_TRUE(SamePoint(vertices[2], {6, 4, 0}));
  const std::vector<TTeherRec> stored = fixture::AllLoads(db);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_FLOAT_EQ(LoadSingle(stored[0], kStartPos), 0.0f);
  EXPECT_FLOAT_EQ(LoadSingle(stored[2], kEndPos), 1.0f);
  EXPECT_EQ(LoadInt(stored[2], kSegment), 2);
  // The stored template holds the values at the trimmed ends.
  TPoliListRec head;
  db.Loads().Polygons().GetItem(1, &head);
  TTeherRec tpl;
  std::memcpy(&tpl, head.Load, sizeof(tpl));
  EXPECT_FLOAT_EQ(LoadSingle(tpl, 25), LoadSingle(stored[0], 25));
  EXPECT_FLOAT_EQ(LoadSingle(tpl, 29), LoadSingle(stored[2], 29));
  EXPECT_NEAR(TVector3(head.Normal).z, 1, 1e-12);

  // Through the opening: the uncovered piece names the slab pieces on both sides.
  ASSERT_TRUE(Split({{0.5, 2, 0}, {3.5, 2, 0}}, true, false, out));
  ASSERT_EQ(out.Pieces.size(), 3u);
  const TTeherRec& gap = out.Pieces[1];
  EXPECT_EQ(Val(gap.Kind), kUncoveredLinePiece);
  EXPECT_EQ(LoadByte(gap, kPrevKind), 32);
  EXPECT_EQ(LoadInt(gap, kPrevEntity), 1);
  EXPECT_EQ(LoadByte(gap, kNextKind), 32);
  EXPECT_EQ(LoadInt(gap, kNextEntity), 1);
  EXPECT_EQ(LoadInt(gap, kPolygon), 2);
  EXPECT_EQ(db.Loads().Count(), 6);
}

TEST_F(DomainLineSplitTest, RejectionsDecideTheVerdictUnlessAnotherRegionCarriesTheSameStretch) {
  const std::vector<TVector3> onSlab2{{4.5, 1, 0}, {7, 1, 0}};
  TLineSplitResult out;
  // The membrane refuses pz, but the slab before it carries the same stretch.
  EXPECT_TRUE(Split(onSlab2, false, false, out, {plate, membrane}));
  EXPECT_GT(errors.Count(), 0);
  // Alone, the membrane's refusal fails the segment.
  errors.Clear();
  EXPECT_FALSE(SplitDomainLineLoad(db, onSlab2, {}, {membrane}, templ, &errors, false, false, &out));
  EXPECT_EQ(errors.Count(), 1);

  // A polyline whose second segment only the membrane could carry: a plain commit stores nothing; a
  // regeneration keeps the covered first segment and records the second as uncovered.
  const std::vector<TVector3> mixed{{0.5, 0.5, 0}, {3.5, 0.5, 0}, {3.5, 0.5, 0}, {3.5, -3, 0}};
  const int32_t far = Element({{3, -4, 0}, {4, -4, 0}, {4, 0, 0}, {3, 0, 0}}, ekPlaneStress);
  EXPECT_FALSE(SplitDomainLineLoad(db, mixed, {int32_t(slab1)}, {far}, templ, &errors, true, false, &out));
  EXPECT_EQ(db.Loads().Count(), 0);
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
  EXPECT_TRUE(SplitDomainLineLoad(db, mixed, {int32_t(slab1)}, {far}, templ, nullptr, true, true, &out));
  // The repeated vertex yields no piece; of the last segment the slab keeps its stretch although the
  // membrane refuses the rest, which is uncovered and trimmed away.
  ExpectPieces(out.Pieces, {{32, 1, 0.5, 0.5, 3.5, 0.5}, {32, 1, 3.5, 0.5, 3.5, 0}}, "regenerated");
  EXPECT_EQ(db.Loads().Polygons().GetSubCount(out.Polygon), 4);
}

TEST_F(DomainLineSplitTest, BadInputIsRefusedAndWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    const char* what;
    std::vector<TVector3> points;
  } const cases[] = {
      {"a vertex that is not a number", {{1, 0.5, 0}, {nan, 0.5, 0}}},
      {"a single vertex", {{1, 0.5, 0}}},
      {"no vertex", {}},
      {"a zero-length segment", {{1, 0.5, 0}, {1, 0.5, 0}}},
      {"a value that is not a number", {{1, 0.5, 0}, {2, 0.5, 0}}},
  };
  for (const auto& c : cases)
    for (bool commit : {false, true}) {
      errors.Clear();
      SetLoadSingle(templ, 29, std::string(c.what).find("value") != std::string::npos ? float(nan) : -6.0f);
      TLineSplitResult out;
      EXPECT_FALSE(Split(c.points, commit, true, out)) << c.what;
      EXPECT_TRUE(out.Pieces.empty()) << c.what;
      EXPECT_EQ(errors.Count(), 1) << c.what;
    }
  EXPECT_EQ(db.Loads().Count(), 0);
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
  SetLoadSingle(templ, 29, -6);
  // A commit that meets nothing says the fixed text and stores nothing.
  errors.Clear();
  TLineSplitResult out;
  EXPECT_FALSE(Split({{20, 20, 0}, {21, 20, 0}}, true, true, out));
  EXPECT_TRUE(HasText(kOnlyUncoveredText));
  EXPECT_EQ(db.Loads().Count(), 0);
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
}

TEST_F(DomainLineSplitTest, APolylineComesBackOnWhatRemainsWhenADomainGoes) {
  TLineSplitResult out;
  ASSERT_TRUE(Split({{1, 0.5, 0}, {7, 0.5, 0}}, true, false, out));
  ASSERT_EQ(db.Loads().Count(), 2);
  // The second slab goes: the polyline is laid again, over the first slab only (the membrane element left
  // under it refuses the load across its plane).
  db.Domains().DeleteDomains(slab2);
  ASSERT_EQ(db.Loads().Polygons().Count(), 1);
  std::vector<TTeherRec> stored = fixture::AllLoads(db);
  ASSERT_FALSE(stored.empty());
  int covered = 0;
  for (const TTeherRec& r : stored) {
    EXPECT_EQ(LoadInt(r, kPolygon), 1);
    if (r.Kind == kDomainLinePiece) {
      ++covered;
      EXPECT_EQ(Val(r.Entity), 1);
    }
  }
  EXPECT_EQ(covered, 1);
  // Nothing carries it any more: it goes.
  db.Domains().DeleteDomains(slab1);
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
  EXPECT_EQ(db.Loads().Count(), 0);
}

TEST_F(DomainLineSplitTest, DamagedStoredPolygonsAreSkippedWhenTheLoadsAreLaidAgain) {
  // A stored polyline and polygon entries a damaged file might hold: a vertex that is no number, one point
  // repeated, a zero normal, a single vertex.
  TLineSplitResult out;
  ASSERT_TRUE(Split({{1, 0.5, 0}, {9, 0.5, 0}}, true, false, out));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<TVector3> points;
    TVector3 normal;
  } damaged[] = {
      {{{1, 2, 0}, {nan, 2, 0}, {7, 2, 0}}, ZUnitVector},
      {{{5, 2, 0}, {5, 2, 0}, {5, 2, 0}}, ZUnitVector},
      {{{1, 3.5, 0}, {7, 3.5, 0}}, ZeroVector},
      {{{5, 3, 0}}, ZUnitVector},
  };
  TPoliListObj& polygons = db.Loads().Polygons();
  for (const auto& d : damaged) {
    TPoliListRec entry{};
    std::memcpy(entry.Load, &templ, sizeof(templ));
    entry.Normal = d.normal;
    const int64_t p = polygons.Add(&entry);
    polygons.AddSubItems(p, int32_t(d.points.size()), d.points.data());
    // A piece of it on the second slab, so that the slab's going lays it again.
    TTeherRec piece = out.Pieces[1];
    ASSERT_EQ(Val(piece.Entity), int32_t(slab2));
    SetLoadInt(piece, kPolygon, int32_t(p));
    db.Loads().AddLoad(piece);
  }
  // The second slab goes: each polygon with a piece on it is laid again. The whole one comes back on what
  // remains, the one whose normal was lost comes back with the first slab's; the others have no length and go.
  db.Domains().DeleteDomains(slab2);
  std::string kept;
  for (int64_t i = 1; i <= polygons.Count(); ++i) {
    TPoliListRec head{};
    polygons.GetItem(i, &head);
    std::vector<TVector3> points(size_t(polygons.GetSubCount(i)));
    if (!points.empty()) polygons.GetSubItems(i, points.data());
    kept += std::to_string(points.size()) + " vertices, normal z " + std::to_string(TVector3(head.Normal).z) + "; ";
  }
  EXPECT_EQ(kept, "2 vertices, normal z 1.000000; 2 vertices, normal z 1.000000; ");
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    EXPECT_TRUE(LoadInt(r, kPolygon) == 1 || LoadInt(r, kPolygon) == 2);
    for (const TVector3& p : {LoadPoint(r, kStart), LoadPoint(r, kEnd)})
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}
