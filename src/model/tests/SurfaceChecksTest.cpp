// The surface check deletes degenerate surfaces, turns mis-oriented ones and
// tells the user; surface loads the element cannot take lose their parts;
// references of the local axes are judged against the surface's plane.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

std::vector<std::string> shown;
void Capture(const std::string& text, int32_t) { shown.push_back(text); }

class SurfaceChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    shown.clear();
    saved = ShowWarningProc;
    ShowWarningProc = Capture;
  }
  void TearDown() override { ShowWarningProc = saved; }
  int32_t Node(const TVector3& p) { return int32_t(db.Nodes().AddNode(p, 0, true, 0)); }
  // A surface over the points with its own edge lines.
  int64_t Surface(std::vector<TVector3> pts, uint8_t kind = ekPlain, uint8_t edgeKind = lkPlainEdge) {
    std::vector<int32_t> nodes, edges;
    for (const TVector3& p : pts) nodes.push_back(Node(p));
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back(int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()], edgeKind)));
    return fixture::AddSurface(db, nodes, edges, kind, 1, 0.2f);
  }
  TDBFeluletObj& s() { return db.Surfaces(); }
  TKorvDataBase db;
  TMessageBoxProc saved = nullptr;
};

}  // namespace

TEST_F(SurfaceChecksTest, DegenerateSurfacesGoAndTheUserIsTold) {
  const int64_t good = Surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Surface({{3, 0, 0}, {4, 1, 0}, {4, 0, 0}, {3, 1, 0}});          // bow tie
  Surface({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}});                     // collinear triangle
  Surface({{0, 3, 0}, {1, 3, 0}, {1, 4, 0}, {0, 4, 0.5}});        // corner 4 off the plane
  Surface({{0, 6, 0}, {1, 6, 0}, {0, 7, 0}}, ekPlain, lkTruss);   // a truss as edge
  const TSurfaceRec kept = s().Surface(good);
  s().CheckSurfaces();
  ASSERT_EQ(s().Count(), 1);
  EXPECT_EQ(std::memcmp(&s().Surface(1), &kept, sizeof kept), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("4"), std::string::npos) << shown[0];
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

// Each shape rule on its own, with its measure on either side of its limit
// where it has one: a quadrilateral goes when a corner lies off the plane of
// the first two corners and the centre by more than a hundredth of that
// triangle's longest side, when it turns both ways (a dart), or when its
// third and fourth corners both lie on the line of its first side; a
// triangle goes when its corners lie on a line (a first side of no length
// gives no line to stand off). Each stands at its own x, by which the kept
// ones are found.
TEST_F(SurfaceChecksTest, EachShapeRuleDeletesOnlyPastItsLimit) {
  struct TCase {
    const char* what;
    std::vector<TVector3> corners;  // at x = 0; placed at 3 * row
    bool kept;
  };
  const std::vector<TCase> cases = {
      {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
      // Off the plane by 0.0025 against a limit of 0.01 (the first side, 1,
      // is the longest), and by 0.025.
      {"fourth corner 0.005 up", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.005}}, true},
      {"fourth corner 0.05 up", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.05}}, false},
      // The corner at (0.5, 0.5) turns the other way from the one at (0, 0).
      {"dart", {{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}}, false},
      // A triangle with a corner on its first side: only the third corner
      // lies on that side's line.
      {"third corner on the first side's line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, true},
      {"third and fourth on the first side's line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false},
      {"first side of no length", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true},
      {"triangle on a line", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, false},
      {"triangle, first side of no length", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, false},
  };
  int64_t deleted = 0;
  for (size_t row = 0; row < cases.size(); ++row) {
    std::vector<TVector3> at = cases[row].corners;
    for (TVector3& p : at) p.x += 3.0 * double(row);
    Surface(at, ekPlate);
    deleted += cases[row].kept ? 0 : 1;
  }
  s().CheckSurfaces();
  std::vector<uint8_t> found(cases.size(), 0);
  for (int64_t i = 1; i <= s().Count(); ++i) {
    TVector3 c;
    s().GetCornerPoint(i, 1, c);
    const size_t row = size_t(c.x / 3.0 + 0.5);
    ASSERT_LT(row, cases.size());
    found[row] = 1;
  }
  for (size_t row = 0; row < cases.size(); ++row) EXPECT_EQ(found[row] != 0, cases[row].kept) << cases[row].what;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(std::to_string(deleted)), std::string::npos) << shown[0];
}

TEST_F(SurfaceChecksTest, InclinedMembranesBecomeShellsAndDownwardPlatesTurn) {
  const int64_t membrane = Surface({{0, 0, 0}, {1, 0, 0.035}, {0, 1, 0.035}}, ekPlaneStress);
  const int64_t level = Surface({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}, ekPlaneStress);
  // Corners running clockwise seen from above: the normal points down.
  const int64_t plate = Surface({{0, 3, 0}, {0, 4, 0}, {1, 4, 0}, {1, 3, 0}}, ekPlate);
  TSurfaceRec r = s().Surface(plate);
  r.Foundation[0] = r.Foundation[1] = r.Foundation[2] = 5;
  s().PutSurface(plate, r);
  const TSurfaceRec before = s().Surface(plate);
  s().CheckSurfaces();
  ASSERT_EQ(s().Count(), 3);
  EXPECT_EQ(s().Surface(membrane).Kind, ekShell);
  EXPECT_EQ(s().Surface(level).Kind, ekPlaneStress);
  const TSurfaceRec& after = s().Surface(plate);
  EXPECT_EQ(Val(after.Corners[1]), Val(before.Corners[3]));
  EXPECT_EQ(Val(after.Corners[3]), Val(before.Corners[1]));
  EXPECT_EQ(Val(after.Edges[0]), Val(before.Edges[3]));
  EXPECT_EQ(Val(after.Edges[1]), Val(before.Edges[2]));
  TVector3 n;
  s().GetNormal(plate, n);
  EXPECT_GT(n.z, 0.99);
  EXPECT_EQ(after.Foundation[0], 0);
  EXPECT_EQ(after.Foundation[1], 0);
  EXPECT_EQ(after.Foundation[2], 5);
  EXPECT_TRUE(shown.empty());
  db.ProcessChanges({ckSurfaceElements});
  EXPECT_EQ(s().KindCount(ekShell), 1);
}

// The plane a surface is judged in runs through its first two corners and
// its centre: a level membrane or plate far from the origin, a triangle or
// a quadrilateral, lies in a global plane and keeps its kind and corners.
TEST_F(SurfaceChecksTest, LevelElementsFarFromTheOriginKeepTheirKind) {
  struct TCase {
    const char* what;
    std::vector<TVector3> corners;
    uint8_t kind;
  };
  const std::vector<TCase> cases = {
      {"membrane triangle", {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, ekPlaneStress},
      {"membrane quadrilateral", {{2, 7, 5}, {3, 7, 5}, {3, 8, 5}, {2, 8, 5}}, ekPlaneStress},
      {"plate triangle", {{4, -6, -3}, {5, -6, -3}, {4, -5, -3}}, ekPlate},
      {"plate quadrilateral", {{6, 9, 12}, {7, 9, 12}, {7, 10, 12}, {6, 10, 12}}, ekPlate},
  };
  std::vector<TSurfaceRec> before;
  for (const TCase& c : cases) before.push_back(s().Surface(Surface(c.corners, c.kind)));
  s().CheckSurfaces();
  ASSERT_EQ(s().Count(), int64_t(cases.size()));
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const TSurfaceRec& r = s().Surface(int64_t(k) + 1);
    EXPECT_EQ(r.Kind, cases[k].kind);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Val(r.Corners[c]), Val(before[k].Corners[c]));
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(SurfaceChecksTest, AnXReferenceOutOfThePlaneClearsTheProperties) {
  const int64_t a = Surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, ekPlate);
  const int64_t b = Surface({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}, ekPlate);
  TReferenceRec ref{};
  ref.Kind = 0;
  ref.P1 = {0.3, 0.3, 4};  // a point off the plane gives no x axis
  TSurfaceRec r = s().Surface(a);
  r.XReference = int32_t(db.References().AddReference(ref));
  s().PutSurface(a, r);
  s().CheckSurfaces();
  EXPECT_EQ(s().Surface(a).Kind, ekPlain);
  EXPECT_EQ(s().Surface(b).Kind, ekPlate);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SurfaceChecksTest, ReferencesForTheLocalAxes) {
  const int64_t t = Surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, ekPlate);
  auto add = [&](uint8_t kind, TVector3 p1, TVector3 p2 = {}, TVector3 p3 = {}) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = p1;
    r.P2 = p2;
    r.P3 = p3;
    return int32_t(db.References().AddReference(r));
  };
  TVector3 m;
  s().GetCentre(t, m);
  struct Case {
    const char* what;
    int32_t ref;
    bool x, z;
  };
  const Case cases[] = {
      {"no reference", 0, true, true},
      {"point in the plane", add(0, {5, 5, 0}), true, false},
      {"point at the centre", add(0, m), false, false},
      {"point above", add(0, {0, 0, 3}), false, true},
      {"vector in the plane", add(1, {}, {1, 1, 0}), true, false},
      {"vector along z", add(1, {}, {0, 0, 1}), false, true},
      {"axis along the plane", add(2, {0, 0, 5}, {1, 0, 0}), true, false},
      {"axis piercing away from the centre", add(2, {3, 3, -1}, {0, 0, 1}), true, false},
      {"axis through the centre", add(2, {m.x, m.y, -1}, {0, 0, 1}), false, false},
      {"plane across", add(3, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}), true, false},
      {"parallel plane", add(3, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s().CheckXReference(t, c.ref, 0x1F), c.x) << c.what;
    EXPECT_EQ(s().CheckZReference(t, c.ref, 0x1F), c.z) << c.what;
  }
  // For the selection: only the selected surfaces of the kinds count.
  Surface({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, ekPlate);
  s().SelectAll(true);
  const int32_t point = cases[1].ref;
  EXPECT_FALSE(s().CheckXReference(0, point, 1u << ekPlate));
  EXPECT_TRUE(s().CheckXReference(0, point, 1u << ekShell));
}

namespace {

struct TLoad {
  uint8_t b[117] = {};
  TLoad(int32_t loadCase, int32_t surface, uint8_t kind) {
    std::memcpy(b, &loadCase, 4);
    std::memcpy(b + 4, &surface, 4);
    b[8] = kind;
  }
  void SetF(size_t at, float v) { std::memcpy(b + at, &v, 4); }
  float F(size_t at) const {
    float v;
    std::memcpy(&v, b + at, 4);
    return v;
  }
};

}  // namespace

TEST_F(SurfaceChecksTest, SurfaceLoadsFollowTheElementKind) {
  const int64_t membrane = Surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, ekPlaneStress);
  const int64_t plate = Surface({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}, ekPlate);
  const int64_t shell = Surface({{4, 0, 0}, {5, 0, 0}, {4, 1, 0}}, ekShell);
  const auto M = int32_t(membrane), P = int32_t(plate), S = int32_t(shell);
  using V = TDBFeluletObj::TLoadVerdict;
  auto verdict = [&](TLoad& l) { return s().CheckSurfaceLoad(l.b, 3); };

  TLoad outOfCases(4, M, 16), badSurface(1, 9, 16), lineLoad(1, 99, 5), onShell(1, S, 16);
  EXPECT_EQ(verdict(outOfCases), V::lvRemove);
  EXPECT_EQ(verdict(badSurface), V::lvRemove);
  EXPECT_EQ(verdict(lineLoad), V::lvKeep);
  EXPECT_EQ(verdict(onShell), V::lvKeep);

  // Kind 16 in the local system: a membrane keeps its in-plane components.
  TLoad inPlane(1, M, 16);
  inPlane.b[57] = 'L';
  inPlane.SetF(9, 2);
  inPlane.SetF(41, 7);
  EXPECT_EQ(verdict(inPlane), V::lvKeep);
  EXPECT_EQ(inPlane.F(9), 2);
  EXPECT_EQ(inPlane.F(41), 0);
  TLoad global(1, M, 16);
  global.SetF(9, 2);
  EXPECT_EQ(verdict(global), V::lvRemove);
  TLoad plateInPlane(1, P, 16);
  plateInPlane.b[57] = 'L';
  plateInPlane.SetF(9, 2);
  EXPECT_EQ(verdict(plateInPlane), V::lvRemove);

  // Kind 17: an edge load in global directions on a plate goes; a local one
  // keeps its third pair only.
  TLoad edgeGlobal(1, P, 17);
  edgeGlobal.b[109] = 1;
  edgeGlobal.SetF(73, 3);
  EXPECT_EQ(verdict(edgeGlobal), V::lvRemove);
  TLoad edgeLocal(1, P, 17);
  edgeLocal.b[109] = edgeLocal.b[110] = 1;
  edgeLocal.b[105] = edgeLocal.b[106] = 'L';
  edgeLocal.SetF(9, 1);   // first pair, edge 1
  edgeLocal.SetF(73, 3);  // third pair, edge 1
  edgeLocal.SetF(17, 1);  // first pair only, edge 2
  EXPECT_EQ(verdict(edgeLocal), V::lvKeep);
  EXPECT_EQ(edgeLocal.F(9), 0);
  EXPECT_EQ(edgeLocal.F(73), 3);
  EXPECT_EQ(edgeLocal.b[109], 1);
  EXPECT_EQ(edgeLocal.b[110], 0);

  // Kind 18 by the element kind.
  TLoad membraneTemp(1, M, 18), plateTemp(1, P, 18);
  membraneTemp.SetF(9, 1);
  membraneTemp.SetF(13, 5);
  membraneTemp.SetF(17, 5);
  plateTemp.SetF(13, 5);
  plateTemp.SetF(17, 5);
  EXPECT_EQ(verdict(membraneTemp), V::lvKeep);
  EXPECT_EQ(verdict(plateTemp), V::lvRemove);
}

TEST_F(SurfaceChecksTest, ATurnedSurfacesEdgeLoadFollowsItsEdges) {
  TLoad l(1, 1, 17);
  l.b[109] = 1;  // edge 1 of a triangle
  l.b[105] = 'L';
  l.b[113] = 9;
  l.SetF(9, 1);   // component 1, edge 1: start
  l.SetF(13, 2);  // end
  TDBFeluletObj::ReverseLoad(l.b, 3);
  EXPECT_EQ(l.b[109], 0);
  EXPECT_EQ(l.b[111], 1);  // now on edge 3, running the other way
  EXPECT_EQ(l.b[107], 'L');
  EXPECT_EQ(l.b[115], 9);
  EXPECT_EQ(l.F(25), 2);
  EXPECT_EQ(l.F(29), 1);

  TLoad c(1, 1, 16);
  c.SetF(9 + 4, 5);   // component 1 at corner 2
  c.SetF(41 + 4, 6);  // component 3 at corner 2
  TDBFeluletObj::ReverseLoad(c.b, 4);
  EXPECT_EQ(c.F(9 + 12), 5);
  EXPECT_EQ(c.F(41 + 12), 6);
  EXPECT_EQ(c.F(9 + 4), 0);
}

TEST_F(SurfaceChecksTest, ComponentsPlanesPartsAndFoundations) {
  const int64_t q = Surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, ekPlate);
  const int64_t t = Surface({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, ekPlate);
  const TSurfaceRec& r = s().Surface(q);
  EXPECT_EQ(s().ComponentCode(q, pmNode, r.Corners[2]), 5);
  EXPECT_EQ(s().ComponentCode(q, pmLine, r.Edges[3]), 8);
  EXPECT_EQ(s().ComponentCode(q, pmSurface, int32_t(q)), 9);
  EXPECT_EQ(s().ComponentCode(t, pmSurface, int32_t(t)), 7);
  EXPECT_EQ(s().ComponentCode(q, pmNode, s().Surface(t).Corners[0]), 0);
  EXPECT_EQ(s().ComponentCode(q, pmDomain, 1), 0);

  std::vector<int32_t> inPlane;
  s().FindInPlane({0, 0, -1}, {7, 7, 2}, true, false, inPlane);
  EXPECT_EQ(inPlane, (std::vector<int32_t>{int32_t(t)}));

  TReszletAdatA members{{pmSurface, int32_t(q)}};
  const int64_t part = db.Parts().AddNamedPart("p", members);
  db.Parts().AddNamedPart("other", TReszletAdatA{{pmSurface, int32_t(t)}});
  const int32_t newSurfaces[] = {int32_t(t)}, newLines[] = {2, 3};
  s().ReplaceInParts(int32_t(q), newSurfaces, 1, newLines, 2);
  db.Parts().GetMembers(part, members);
  EXPECT_EQ(members.size(), 4u);
  db.Parts().GetMembers(part + 1, members);
  EXPECT_EQ(members.size(), 1u);

  TSurfaceRec f = s().Surface(t);
  f.Foundation[2] = 1e4f;
  s().PutSurface(t, f);
  db.Changed({ckSupports});
  s().SelectAll(false);
  s().SetFlag(q, kFlagsSelected, true);
  EXPECT_EQ(s().SupportedCount(), 1);
  EXPECT_EQ(s().SelectedSupportedCount(), 0);
  s().SetFlag(t, kFlagsSelected, true);
  EXPECT_EQ(s().SelectedSupportedCountAsIs(), 1);
  // No load table yet: every chain is empty but has its heads.
  auto chain = s().BuildLoadChain(1, ~0ull);
  EXPECT_EQ(chain->GetChainCount(1), 0);
}

namespace {

// A fault planted in one element of a plate mesh.
enum class TPlanted { Turned, BowTie, BadXReference };

struct TPlantedCase {
  int64_t element;
  TPlanted fault;
};

// The check judges the elements in pieces of 4096, in rounds of 16 pieces:
// faults at the first and last elements of pieces and of rounds.
const TPlantedCase kPlanted[] = {
    {1, TPlanted::Turned},     {4096, TPlanted::BowTie},         {4097, TPlanted::BadXReference},
    {40000, TPlanted::Turned}, {65536, TPlanted::BadXReference}, {65537, TPlanted::Turned},
    {65538, TPlanted::BowTie}, {67081, TPlanted::BowTie},
};

// By value: the record's fields are byte-aligned.
void SwapCorners(TSurfaceRec& r, int a, int b) {
  const int32_t t = r.Corners[a];
  r.Corners[a] = r.Corners[b];
  r.Corners[b] = t;
}
void SwapEdges(TSurfaceRec& r, int a, int b) {
  const int32_t t = r.Edges[a];
  r.Edges[a] = r.Edges[b];
  r.Edges[b] = t;
}

void Turn(TSurfaceRec& r) {
  SwapCorners(r, 1, 3);
  SwapEdges(r, 0, 3);
  SwapEdges(r, 1, 2);
}

// The element numbers are counted anew after a deletion: left out of a comparison.
std::vector<TSurfaceRec> Unnumbered(const TDBFeluletObj& s) {
  std::vector<TSurfaceRec> all(&s.Surface(1), &s.Surface(1) + s.Count());
  for (TSurfaceRec& r : all) r.ElementNumber = 0;
  return all;
}

struct TCheckedMesh {
  std::vector<TSurfaceRec> before, after;
  std::string image;
  std::vector<std::string> shown;
};

// The plate mesh of 259 x 259 elements with the faults planted and an
// inclined membrane after it, checked on the given number of threads.
TCheckedMesh CheckPlantedMesh(int32_t threads) {
  fixture::ForceThreads(threads);
  shown.clear();
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 260, 260, false);
  TDBFeluletObj& s = db.Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i) {
    TSurfaceRec& r = s.SurfaceRef(i);
    r.Kind = ekPlate;
    r.Thickness = 0.2f;
  }
  TReferenceRec off{};
  off.Kind = 0;
  off.P1 = {0.3, 0.3, 4};  // a point off the plane gives no x axis
  const int32_t ref = int32_t(db.References().AddReference(off));
  for (const TPlantedCase& c : kPlanted) {
    TSurfaceRec& r = s.SurfaceRef(c.element);
    if (c.fault == TPlanted::Turned) Turn(r);
    else if (c.fault == TPlanted::BowTie) SwapCorners(r, 2, 3);
    else r.XReference = ref;
  }
  std::vector<int32_t> nodes, edges;
  for (const TVector3& p : {TVector3{0, -5, 0}, TVector3{1, -5, 0.035}, TVector3{0, -4, 0.035}})
    nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
  for (size_t k = 0; k < 3; ++k)
    edges.push_back(int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % 3], lkPlainEdge)));
  fixture::AddSurface(db, nodes, edges, ekPlaneStress, 0, 0.2f);
  TCheckedMesh got;
  got.before = Unnumbered(s);
  s.CheckSurfaces();
  got.after = Unnumbered(s);
  got.image = fixture::TablesImage(db);
  got.shown = shown;
  return got;
}

}  // namespace

TEST_F(SurfaceChecksTest, PlantedFaultsComeOutAsTheRulesSayOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  TCheckedMesh one;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    TCheckedMesh got = CheckPlantedMesh(threads);
    if (threads == 1) {
      one = std::move(got);
      continue;
    }
    EXPECT_EQ(fixture::Difference(got.image, one.image), "");
    EXPECT_EQ(got.shown, one.shown);
  }
  // Each element as the rules leave it, in the numbering before the check:
  // a turned one turned back, a bow tie gone, one with a reference that
  // gives no x axis without its element properties, the inclined membrane
  // a shell; every other one as it was.
  std::vector<TSurfaceRec> expected = one.before;
  std::vector<uint8_t> gone(expected.size(), 0);
  for (const TPlantedCase& c : kPlanted) {
    TSurfaceRec& r = expected[size_t(c.element - 1)];
    if (c.fault == TPlanted::Turned) Turn(r);
    else if (c.fault == TPlanted::BowTie) gone[size_t(c.element - 1)] = 1;
    else std::memset(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset, 0, kSurfacePropsSize);
  }
  expected.back().Kind = ekShell;
  size_t kept = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (gone[i]) continue;
    ASSERT_LT(kept, one.after.size());
    EXPECT_EQ(std::memcmp(&one.after[kept], &expected[i], sizeof(TSurfaceRec)), 0) << "element " << i + 1;
    ++kept;
  }
  EXPECT_EQ(kept, one.after.size());
  // The user is told of the two cleared and then of the three deleted.
  ASSERT_EQ(one.shown.size(), 2u);
  EXPECT_NE(one.shown[0].find('2'), std::string::npos) << one.shown[0];
  EXPECT_NE(one.shown[1].find('3'), std::string::npos) << one.shown[1];
}
