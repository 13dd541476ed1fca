// Meshing the domains of a model: surfaces, nodes and load transfer in the model; a domain that cannot be meshed
// or a stopped run leaves the model as it was, with the lines and nodes in the way marked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "mesher/DomainMeshDriver.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

std::string gErrors;
void RecordError(const std::string& text) { gErrors += text + "\n"; }

// A window that asks to stop at the given progress report of the given domain.
class StoppingWindow : public TMeshProgressSink {
 public:
  StoppingWindow(int32_t domain, int reports) : fDomain(domain), fReports(reports) {}
  void ShowProgress(int32_t domainNumber, int32_t, double) override { fLastDomain = domainNumber; }
  bool StopRequested() override { return fLastDomain == fDomain && --fReports < 0; }

 private:
  int32_t fDomain;
  int fReports;
  int32_t fLastDomain = 0;
};

class DomainMeshDriverTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    gErrors.clear();
    ShowErrorProc = RecordError;
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    CreateMeshWindow = nullptr;
  }

  // A closed chain of plain lines through the corners; its edges in order.
  TRegioPoliDataA Contour(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n;
    for (const auto& c : corners) n.push_back(int32_t(db.Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < n.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % n.size()], lkPlain)), 1});
    return edges;
  }
  // A 10 x 6 slab with a 2 x 2 hole, starting at x0.
  int64_t Slab(double x0) {
    const int64_t d = fixture::AddDomain(db, Contour({{x0, 0}, {x0 + 10, 0}, {x0 + 10, 6}, {x0, 6}}), ekPlate);
    fixture::AddHole(db, d, Contour({{x0 + 4, 2}, {x0 + 4, 4}, {x0 + 6, 4}, {x0 + 6, 2}}));
    db.Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
    return d;
  }
  int64_t AddLineAt(std::array<double, 2> a, std::array<double, 2> b, uint8_t kind) {
    const int32_t n1 = int32_t(db.Nodes().AddNode({a[0], a[1], 0}, 0, false, 0));
    const int32_t n2 = int32_t(db.Nodes().AddNode({b[0], b[1], 0}, 0, false, 0));
    return fixture::AddLine(db, n1, n2, kind);
  }
  int64_t NodeAt(std::array<double, 2> p) {
    for (int64_t n = 1; n <= db.Nodes().Count(); ++n) {
      const TVector3 c = db.Nodes().Coord(n);
      if (std::fabs(c.x - p[0]) < 1e-9 && std::fabs(c.y - p[1]) < 1e-9) return n;
    }
    return 0;
  }
  double MeshArea(int64_t d) {
    double a = 0;
    for (const int32_t s : db.Domains().SurfacesOf(d)) a += std::fabs(db.Surfaces().GetArea(s));
    return a;
  }
  // The tables as a saved model holds them, with their derived data brought up to date as every run does at
  // its end.
  std::string Image() {
    TPackedFile file;
    file.Create();
    db.WriteSections(file, nullptr, 1, false);
    bool fixed = false;
    db.ReadSections(file, nullptr, 1, fixed, false);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    return fixture::TablesImage(db);
  }
  int32_t Mesh(int64_t d, double size) {
    failed = -99;
    return TDomainMeshDriver(db).MeshDomains(d, size, failed, lines, nodes);
  }

  TKorvDataBase db;
  int32_t failed = 0;
  std::vector<TMeshLineEnds> lines;
  std::vector<int32_t> nodes;
};

TEST_F(DomainMeshDriverTest, SlabWithHoleBecomesSurfacesWithItsLoads) {
  const int64_t d = Slab(0);
  const int64_t cornerNodes = db.Nodes().Count();
  TTeherRec load = fixture::MakeLoad(1, int32_t(d), 25);
  db.Loads().AddLoad(load);
  ASSERT_EQ(Mesh(d, 0.5), 0);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(nodes.empty());
  EXPECT_EQ(gErrors, "");

  const std::vector<int32_t> surfaces = db.Domains().SurfacesOf(d);
  ASSERT_GT(surfaces.size(), 400u);
  EXPECT_EQ(int64_t(surfaces.size()), db.Surfaces().Count());
  EXPECT_NEAR(MeshArea(d), 56.0, 1e-9);
  for (const int32_t s : surfaces) {
    EXPECT_EQ(db.Surfaces().Surface(s).CornerCount, 3);
    EXPECT_EQ(db.Surfaces().Surface(s).Kind, ekPlate);  // the domain's properties
  }
  // The contour's corners are reused, and the boundary divisions lie on the contour.
  for (int64_t p = 1; p <= cornerNodes; ++p) {
    const TVector3 c = db.Nodes().Coord(p);
    int at = 0;
    for (int64_t q = 1; q <= db.Nodes().Count(); ++q) at += db.Nodes().Coord(q).x == c.x && db.Nodes().Coord(q).y == c.y;
    EXPECT_EQ(at, 1) << p;
  }
  int onEdge = 0;
  for (int64_t p = cornerNodes + 1; p <= db.Nodes().Count(); ++p) {
    const TVector3 c = db.Nodes().Coord(p);
    if (c.y == 0) ++onEdge;
  }
  EXPECT_EQ(onEdge, 19);  // 10 m at 0.5 m: 20 parts
  // The domain load reached every element once.
  int onSurfaces = 0;
  for (const TTeherRec& r : fixture::AllLoads(db)) onSurfaces += r.Kind == 15;
  EXPECT_EQ(onSurfaces, int(surfaces.size()));
  EXPECT_EQ(fixture::Inconsistency(db), "");

  // Meshing again replaces the mesh: nothing of the old one is left over.
  const int64_t nodeCount = db.Nodes().Count(), lineCount = db.Lines().Count();
  ASSERT_EQ(Mesh(d, 0.5), 0);
  EXPECT_EQ(db.Surfaces().Count(), int64_t(surfaces.size()));
  EXPECT_EQ(db.Nodes().Count(), nodeCount);
  EXPECT_EQ(db.Lines().Count(), lineCount);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, ReadingTheMeshReusesNodesNearByAndSkipsCollinearTriangles) {
  const int64_t d = Slab(0);
  TDomainMeshDriver driver(db);
  TMeshBoundary boundary;
  ASSERT_TRUE(driver.BuildMeshBoundary(d, 1.0, boundary));
  TMatrix3 m;
  db.Domains().GetLocalSystem(d, m);
  TMeshOutput mesh;
  const double tol = db.ModelTolerance();
  // A corner given a little off, two new points, and a point on the line through two of them.
  for (const TVector3 g : {TVector3{10 + tol / 2, 0, 0}, TVector3{9, 1, 0}, TVector3{8, 1, 0}, TVector3{7, 1, 0}}) {
    TVector3 q;
    MatVecMul(m, g, q);
    mesh.points.push_back({q.x, q.y});
    mesh.hasPoint.push_back(1);
  }
  mesh.lines = {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 2}};
  mesh.hasLine.assign(mesh.lines.size(), 1);
  mesh.triangles = {{{1, 2, 3}, {1, 2, 3}}, {{2, 3, 4}, {2, 4, 5}}};
  const int64_t nodeCount = db.Nodes().Count();
  driver.ReadMeshOutput(d, mesh);
  EXPECT_EQ(db.Nodes().Count(), nodeCount + 3);
  ASSERT_EQ(db.Surfaces().Count(), 1);
  EXPECT_EQ(Val(db.Surfaces().Surface(1).Corners[0]), 2);  // the corner at (10, 0)
  EXPECT_EQ(Val(db.Surfaces().Surface(1).Domain), d);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, NothingToDo) {
  Slab(0);
  const std::string before = Image();
  for (const double size : {0.0, 1e-17, -1e-17}) EXPECT_EQ(Mesh(1, size), 0);
  db.Domains().SelectAll(false);
  EXPECT_EQ(Mesh(0, 0.5), 0);  // no domain selected
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

TEST_F(DomainMeshDriverTest, LinesInTheWayAreMarkedAndTheModelStays) {
  struct TCase {
    const char* name;
    // Puts lines in the way into the slab; the lines to be marked.
    std::vector<int64_t> (*add)(DomainMeshDriverTest& t);
  };
  const TCase cases[] = {
      {"a beam inside",
       [](DomainMeshDriverTest& t) { return std::vector<int64_t>{t.AddLineAt({1, 1}, {2, 1.5}, lkBeam)}; }},
      {"two crossing plain lines",
       [](DomainMeshDriverTest& t) {
         return std::vector<int64_t>{t.AddLineAt({1, 1}, {3, 3}, lkPlain), t.AddLineAt({1, 3}, {3, 1}, lkPlain)};
       }},
      {"a long beam on the outline",
       [](DomainMeshDriverTest& t) {
         // A side of the hole, which the old mesh left whole.
         const int64_t a = t.NodeAt({4, 2}), b = t.NodeAt({4, 4});
         int64_t side = 0;
         for (int64_t l = 1; l <= t.db.Lines().Count(); ++l) {
           const TLineNodeRec& r = t.db.Lines().Line(l);
           if ((r.N1 == a && r.N2 == b) || (r.N1 == b && r.N2 == a)) side = l;
         }
         t.db.Lines().SetKind(side, lkBeam);
         return std::vector<int64_t>{side};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    db.Create();
    const int64_t d = Slab(0);
    ASSERT_EQ(Mesh(d, 2.0), 0);  // an old mesh that must survive
    std::vector<TMeshLineEnds> expected;
    for (const int64_t l : c.add(*this)) expected.push_back({db.Lines().Line(l).N1, db.Lines().Line(l).N2});
    const std::string before = Image();
    gErrors.clear();
    EXPECT_EQ(Mesh(d, 0.5), -1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(lines, expected);
    EXPECT_NE(gErrors, "");
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  }
}

TEST_F(DomainMeshDriverTest, InternalLinesAndFreeNodesBecomeMeshNodes) {
  const int64_t d = Slab(0);
  AddLineAt({1, 1}, {3, 1}, lkRib);
  const int64_t free = db.Nodes().AddNode({8, 5, 0}, 0, false, 0);
  ASSERT_EQ(Mesh(d, 0.5), 0);
  EXPECT_NEAR(MeshArea(d), 56.0, 1e-9);
  for (const double x : {1.0, 1.5, 2.0, 2.5, 3.0}) EXPECT_NE(NodeAt({x, 1}), 0) << x;
  // The rib is divided at those nodes, with no mesh line beside it.
  int ribs = 0;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    TVector3 a, b;
    db.Lines().GetEndPoints(l, a, b);
    if (a.y != 1 || b.y != 1) continue;
    EXPECT_EQ(db.Lines().GetKind(l), lkRib) << l;
    EXPECT_NEAR(std::fabs(a.x - b.x), 0.5, 1e-9) << l;
    ++ribs;
  }
  EXPECT_EQ(ribs, 4);
  EXPECT_EQ(NodeAt({8, 5}), free);
  bool freeIsCorner = false;
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s)
    for (int k = 0; k < 3; ++k) freeIsCorner = freeIsCorner || db.Surfaces().Surface(s).Corners[k] == free;
  EXPECT_TRUE(freeIsCorner);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, ClosedContourInsideTheDomainIsFollowedByTheMesh) {
  const int64_t d = Slab(0);
  Contour({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  ASSERT_EQ(Mesh(d, 0.5), 0);
  EXPECT_NEAR(MeshArea(d), 56.0, 1e-9);
  for (const double t : {1.0, 1.5, 2.0, 2.5, 3.0}) {
    EXPECT_NE(NodeAt({t, 1}), 0) << t;
    EXPECT_NE(NodeAt({1, t}), 0) << t;
  }
  // The elements whose centres lie inside the contour fill it exactly: none
  // crosses it.
  double inside = 0;
  for (const int32_t s : db.Domains().SurfacesOf(d)) {
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
      const TVector3 c = db.Nodes().Coord(db.Surfaces().Surface(s).Corners[k]);
      x += c.x / 3;
      y += c.y / 3;
    }
    if (x > 1 && x < 3 && y > 1 && y < 3) inside += std::fabs(db.Surfaces().GetArea(s));
  }
  EXPECT_NEAR(inside, 4.0, 1e-9);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, RibOnTheOutlineIsDividedAtTheMeshNodes) {
  const int64_t d = Slab(0);
  db.Lines().SetKind(1, lkRib);  // the edge from (0, 0) to (10, 0)
  ASSERT_EQ(Mesh(d, 1.0), 0);
  EXPECT_NEAR(MeshArea(d), 56.0, 1e-9);
  // The edge's nodes are the rib's division nodes, and the rib pieces are
  // the only lines along the edge: no mesh edge line lies beside them.
  std::vector<int64_t> onEdge;
  for (int64_t n = 1; n <= db.Nodes().Count(); ++n)
    if (std::fabs(db.Nodes().Coord(n).y) < 1e-9) onEdge.push_back(n);
  EXPECT_EQ(onEdge.size(), 11u);
  int ribs = 0;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    const TLineNodeRec& r = db.Lines().Line(l);
    if (std::fabs(db.Nodes().Coord(r.N1).y) > 1e-9 || std::fabs(db.Nodes().Coord(r.N2).y) > 1e-9) continue;
    EXPECT_EQ(db.Lines().GetKind(l), lkRib) << l;
    EXPECT_NEAR(std::fabs(db.Nodes().Coord(r.N1).x - db.Nodes().Coord(r.N2).x), 1.0, 1e-9) << l;
    ++ribs;
  }
  EXPECT_EQ(ribs, 10);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s)
    for (int k = 0; k < 3; ++k) {
      const TVector3 c = db.Nodes().Coord(db.Surfaces().Surface(s).Corners[k]);
      if (std::fabs(c.y) < 1e-9) {
        EXPECT_NEAR(c.x, std::round(c.x), 1e-9);
      }
    }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, InterfaceOnTheOutlineDividesWithIt) {
  const int64_t d = Slab(0);
  // The edge from (0, 0) to (10, 0) tied to a rib 1 m below it.
  const TLineNodeRec edge = db.Lines().Line(1);
  const int64_t below = AddLineAt({0, -1}, {10, -1}, lkRib);
  const TLineNodeRec rib = db.Lines().Line(below);
  TInterfaceRec tie{};
  tie.Kind = ikLines;
  tie.Side1 = 1;
  tie.Side2 = int32_t(below);
  tie.Lines[0] = int32_t(fixture::AddLine(db, edge.N1, rib.N1, lkPlain));
  tie.Lines[1] = int32_t(fixture::AddLine(db, edge.N2, rib.N2, lkPlain));
  db.Interfaces().AddInterface(tie);
  db.Interfaces().SetLineKinds(1);
  db.Changed({ckLineInterfaces});
  ASSERT_EQ(Mesh(d, 1.0), 0);
  EXPECT_NEAR(MeshArea(d), 56.0, 1e-9);
  // Ten interfaces, each between a metre of the edge and the metre of the
  // rib facing it; the divided lines are gone.
  ASSERT_EQ(db.Interfaces().Count(), 10);
  for (int64_t i = 1; i <= 10; ++i) {
    const TInterfaceRec& r = db.Interfaces().Interface(i);
    TVector3 a1, a2, b1, b2;
    db.Lines().GetEndPoints(r.Side1, a1, a2);
    db.Lines().GetEndPoints(r.Side2, b1, b2);
    EXPECT_NEAR(std::fabs(a1.x - a2.x), 1.0, 1e-9) << i;
    EXPECT_NEAR(std::min(a1.x, a2.x), std::min(b1.x, b2.x), 1e-9) << i;
    EXPECT_NEAR(std::fabs(a1.y - b1.y), 1.0, 1e-9) << i;
  }
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    TVector3 a, b;
    db.Lines().GetEndPoints(l, a, b);
    if (a.y == b.y && (a.y == 0 || a.y == -1)) {
      EXPECT_NEAR(std::fabs(a.x - b.x), 1.0, 1e-9) << l;
    }
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainMeshDriverTest, MesherErrorMarksTheNodesThereAndTheModelStays) {
  // A hole across the right edge: the front runs into the outline.
  const int64_t d = fixture::AddDomain(db, Contour({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), ekPlate);
  fixture::AddHole(db, d, Contour({{9.9, 3}, {10.5, 3}, {10.5, 4}, {9.9, 4}}));
  db.Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  const std::string before = Image();
  const int32_t code = Mesh(d, 2);
  EXPECT_GT(code, 1000);
  EXPECT_EQ(failed, d);
  EXPECT_EQ(nodes, (std::vector<int32_t>{2, 3}));  // (10, 0) and (10, 6)
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

TEST_F(DomainMeshDriverTest, StopKeepsEarlierDomainsAndLeavesTheRestAsTheyWere) {
  // In turn, on one thread: which domain a stop meets is then fixed.
  solver::ForcedThreadCount = 1;
  struct TThreads {
    ~TThreads() { solver::ForcedThreadCount = 0; }
  } threads;
  const int64_t first = Slab(0), second = Slab(20), third = Slab(40);
  ASSERT_EQ(Mesh(second, 1.0), 0);
  const size_t oldSecond = db.Domains().SurfacesOf(second).size();
  db.Domains().SelectAll(true);
  CreateMeshWindow = [](double, int32_t) { return std::make_unique<StoppingWindow>(2, 3); };
  EXPECT_EQ(Mesh(0, 0.5), -1);
  EXPECT_EQ(failed, second);
  EXPECT_GT(db.Domains().SurfacesOf(first).size(), 400u);
  EXPECT_EQ(db.Domains().SurfacesOf(second).size(), oldSecond);
  EXPECT_NEAR(MeshArea(second), 56.0, 1e-9);
  EXPECT_TRUE(db.Domains().SurfacesOf(third).empty());
  EXPECT_EQ(fixture::Inconsistency(db), "");

  // Stopped on the only domain: the model is as it was, byte for byte.
  const std::string before = Image();
  CreateMeshWindow = [](double, int32_t) { return std::make_unique<StoppingWindow>(1, 2); };
  EXPECT_EQ(Mesh(first, 0.25), -1);
  EXPECT_EQ(failed, first);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

// A window that records what it is shown and asks to stop from the given
// report on (never for -1).
struct TShown {
  int shown = 0;
  bool sane = true;
};
class RecordingWindow : public TMeshProgressSink {
 public:
  RecordingWindow(int32_t count, int stopAt, TShown* record = nullptr)
      : fCount(count), fStopAt(stopAt), fRecord(record) {}
  void ShowProgress(int32_t domainNumber, int32_t, double fraction) override {
    if (!fRecord) return;
    ++fRecord->shown;
    // The meshed share of a domain may pass 1 by up to 2 % (the mesher's limit).
    fRecord->sane = fRecord->sane && domainNumber >= 1 && domainNumber <= fCount && fraction >= 0 && fraction <= 1.02;
  }
  bool StopRequested() override { return fStopAt >= 0 && fAsked++ >= fStopAt; }

 private:
  int32_t fCount;
  int fStopAt;
  TShown* fRecord;
  int fAsked = 0;
};

// Domains meshed side by side give the model a run in turn gives it, byte
// for byte: separate slabs, two domains sharing an edge (the second's
// boundary changes when the first divides the edge) and a domain meshed
// before, whose old mesh goes.
TEST_F(DomainMeshDriverTest, DomainsMeshedSideBySideGiveTheModelOfARunInTurn) {
  struct TThreads {
    ~TThreads() { solver::ForcedThreadCount = 0; }
  } restore;
  auto build = [&] {
    db.Clear();
    db.Create();
    Slab(0);
    Slab(20);
    const int64_t meshed = Slab(40);
    // Two halves of a plate on one edge line.
    const std::vector<int32_t> n = {int32_t(db.Nodes().AddNode({0, 10, 0}, 0, false, 0)),
                                    int32_t(db.Nodes().AddNode({6, 10, 0}, 0, false, 0)),
                                    int32_t(db.Nodes().AddNode({12, 10, 0}, 0, false, 0)),
                                    int32_t(db.Nodes().AddNode({12, 15, 0}, 0, false, 0)),
                                    int32_t(db.Nodes().AddNode({6, 15, 0}, 0, false, 0)),
                                    int32_t(db.Nodes().AddNode({0, 15, 0}, 0, false, 0))};
    auto line = [&](int a, int b) { return int32_t(fixture::AddLine(db, n[size_t(a)], n[size_t(b)], lkPlain)); };
    const int32_t shared = line(1, 4);
    fixture::AddDomain(db, {{line(0, 1), 1}, {shared, 1}, {line(4, 5), 1}, {line(5, 0), 1}}, ekPlate);
    fixture::AddDomain(db, {{line(1, 2), 1}, {line(2, 3), 1}, {line(3, 4), 1}, {shared, 2}}, ekPlate);
    db.Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
    EXPECT_EQ(Mesh(meshed, 1.0), 0);
    db.Domains().SelectAll(true);
  };
  std::string inTurn;
  for (const int32_t threads : {1, 4, 3}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    build();
    TShown shown;
    CreateMeshWindow = [&](double, int32_t count) { return std::make_unique<RecordingWindow>(count, -1, &shown); };
    ASSERT_EQ(Mesh(0, 0.4), 0);
    // The window follows the run, on whatever number of threads.
    EXPECT_GT(shown.shown, 0);
    EXPECT_TRUE(shown.sane);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(fixture::Inconsistency(db), "");
    for (int64_t d = 1; d <= db.Domains().Count(); ++d) EXPECT_GT(MeshArea(d), 29.9) << d;
    const std::string image = Image();
    if (threads == 1)
      inTurn = image;
    else
      EXPECT_EQ(fixture::Difference(image, inTurn), "");
    CreateMeshWindow = nullptr;
  }
}

// A stop asked for before the threads take any domain leaves every domain
// as it was; one asked for later keeps the meshes of the domains before the
// one it stopped and leaves that one and the rest as they were.
TEST_F(DomainMeshDriverTest, StopOfDomainsMeshedSideBySide) {
  struct TThreads {
    ~TThreads() { solver::ForcedThreadCount = 0; }
  } restore;
  solver::ForcedThreadCount = 4;
  for (const int stopAt : {0, 40}) {
    SCOPED_TRACE(stopAt);
    db.Clear();
    db.Create();
    const int64_t old = Slab(0);
    ASSERT_EQ(Mesh(old, 1.0), 0);
    for (int k = 1; k < 6; ++k) Slab(20.0 * k);
    db.Domains().SelectAll(true);
    std::vector<size_t> before;
    for (int64_t d = 1; d <= db.Domains().Count(); ++d) before.push_back(db.Domains().SurfacesOf(d).size());
    CreateMeshWindow = [&](double, int32_t count) { return std::make_unique<RecordingWindow>(count, stopAt); };
    EXPECT_EQ(Mesh(0, 0.25), -1);
    if (stopAt == 0) {
      EXPECT_EQ(failed, old);
    }
    ASSERT_GE(failed, 1);
    for (int64_t d = 1; d <= db.Domains().Count(); ++d) {
      if (d < failed) {
        EXPECT_GT(db.Domains().SurfacesOf(d).size(), 1500u) << d;
      } else {
        EXPECT_EQ(db.Domains().SurfacesOf(d).size(), before[size_t(d - 1)]) << d;
      }
    }
    EXPECT_EQ(fixture::Inconsistency(db), "");
    CreateMeshWindow = nullptr;
  }
}

}  // namespace
