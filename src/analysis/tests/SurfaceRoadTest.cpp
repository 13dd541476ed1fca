// Slabs and walls prepared, written and solved by the solver itself, held
// against the closed forms of plate and membrane theory; every case's
// load reaches the solver whole, and the supports carry it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/WorkStores.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"
#include "solver/IOFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace {

class SurfaceRoadTest : public ModelRunTest {
 protected:

  // Prepares the saved model and lets the solver run the input; the
  // window keeps the node order.
  void SolveSlab(TCalcWindow& w, solver::test::RecordingModel& model) {
    ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
    w.FillModelCopies();
    {
      TSzamElokObj p(w);
      p.Open();
      ASSERT_TRUE(p.Run());
    }
    model.Create(w.WorkBase);
    model.Run();
    ASSERT_EQ(solver::ErrorMessage.Code, 0) << solver::ErrorMessage.KindName << " " << solver::ErrorMessage.Element;
  }
  // Displacement component k (0..5) of a model node in case c (from 0).
  static double Displacement(const TCalcWindow& w, const solver::test::RecordingModel& model, int32_t node, int32_t c,
                             int k) {
    return model.displacements[size_t(((w.Calc.Position[size_t(node)] - 1) * model.CaseCount + c) * 6 + k)];
  }
  ScratchFolder folder;
};

// A simply supported square plate under a uniform load: the centre sags
// 0.00406 q a^4 / D (Navier's series, nu = 0.3), a / t = 100.
TEST_F(SurfaceRoadTest, ASimplySupportedPlateSagsAsNaviersSeriesHasIt) {
  constexpr double a = 10, t = 0.1, q = -10;
  const double D = kSlabE * t * t * t / (12 * (1 - kSlabPoisson * kSlabPoisson));
  const double expected = 0.00406 * q * a * a * a * a / D;
  struct Mesh {
    int32_t n;
    bool triangles;
    double tolerance;
  };
  for (const Mesh mesh : {Mesh{8, false, 0.02}, Mesh{16, false, 0.01}, Mesh{8, true, 0.05}, Mesh{16, true, 0.01}}) {
    SCOPED_TRACE(std::to_string(mesh.n) + (mesh.triangles ? " triangles" : " quadrilaterals"));
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, mesh.n, a, float(t), ekPlate, mesh.triangles);
    HoldSlabEdges(db, g);
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, float(q));
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    solver::test::RecordingModel model;
    SolveSlab(w, model);
    if (HasFatalFailure()) return;
    const double centre = Displacement(w, model, g.Node(mesh.n / 2, mesh.n / 2), 0, 2);
    EXPECT_NEAR(centre / expected, 1, mesh.tolerance) << centre << " against " << expected;
    // The whole load reaches the solver, and nothing sideways.
    EXPECT_NEAR(model.resultants[2], q * a * a, 1e-6 * std::fabs(q) * a * a);
    EXPECT_NEAR(model.resultants[0], 0, 1e-9 * std::fabs(q) * a * a);
  }
}

// A wall in plane stress pulled at one edge by a uniform edge load p and
// held at the other: the stress p / t is the same everywhere, so every
// node moves as u = p x / (E t), v = -nu p y / (E t), to the last digit.
TEST_F(SurfaceRoadTest, AWallPulledAtItsEdgeStretchesUniformly) {
  constexpr int32_t n = 4;
  constexpr double a = 2, t = 0.2, p = 50;
  const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlaneStress, false);
  // Held in x along x = 0 (the edges' middles too), in y at the origin.
  HoldUnusedFreedoms(db, g, kWallUnused);
  for (int32_t j = 0; j <= n; ++j) db.Nodes().PutDofMask(g.Node(0, j), kWallUnused | 0x01);
  db.Nodes().PutDofMask(g.Node(0, 0), kWallUnused | 0x03);
  for (const int32_t l : g.leftLines) db.Lines().PutFpAttrByte(l, kWallUnused | 0x01);
  fixture::AddLoadCases(db, 1);
  // The elements at x = a carry the load on their edge 2 (corner 2 to 3).
  for (int32_t j = 0; j < n; ++j) {
    TTeherRec r = fixture::MakeLoad(1, g.surfaces[size_t(j * n + n - 1)], 17);
    SetLoadByte(r, 110, 1);
    SetLoadByte(r, 106, 'G');
    SetLoadSingle(r, 9 + 8, float(p));
    SetLoadSingle(r, 13 + 8, float(p));
    db.Loads().Append(&r);
  }
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  solver::test::RecordingModel model;
  SolveSlab(w, model);
  if (HasFatalFailure()) return;
  const double strain = p / (kSlabE * t);
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      const TVector3 at{i * a / n, j * a / n, 0};
      EXPECT_NEAR(Displacement(w, model, g.Node(i, j), 0, 0), strain * at.x, 1e-9 * strain * a) << i << " " << j;
      EXPECT_NEAR(Displacement(w, model, g.Node(i, j), 0, 1), -kSlabPoisson * strain * at.y, 1e-9 * strain * a)
          << i << " " << j;
    }
  EXPECT_NEAR(model.resultants[0], p * a, 1e-9 * p * a);
  EXPECT_NEAR(model.resultants[2], 0, 1e-9 * p * a);
}

// A slab as drawn: its edges on stiff line supports along z and nothing
// else held; the preparation holds what no plate stiffens, so it solves to
// the same closed form on either mesh.
TEST_F(SurfaceRoadTest, ASlabOnlyOnLineSupportsSagsAsNaviersSeriesHasIt) {
  constexpr double a = 10, t = 0.1, q = -10;
  const double D = kSlabE * t * t * t / (12 * (1 - kSlabPoisson * kSlabPoisson));
  const double expected = 0.00406 * q * a * a * a * a / D;
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, 16, a, float(t), ekPlate, triangles);
    for (const auto& [line, surface] : g.edges) {
      TSupportRec edge{};
      edge.Kind = skLineGlobal;
      edge.Ref = line;
      edge.Surface[0] = surface;
      edge.Stiffness[2] = 1e12;  // per metre
      db.Supports().AddSupport(edge);
    }
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, float(q));
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    solver::test::RecordingModel model;
    SolveSlab(w, model);
    if (HasFatalFailure()) return;
    const double centre = Displacement(w, model, g.Node(8, 8), 0, 2);
    EXPECT_NEAR(centre / expected, 1, 0.01) << centre << " against " << expected;
    EXPECT_NEAR(model.resultants[2], q * a * a, 1e-6 * std::fabs(q) * a * a);
  }
}

// A wall held only where it is supported (in x along x = 0, in y at the
// origin) and pulled at its far edge stretches uniformly: z and the turns,
// which no membrane in the X-Y plane stiffens, are held by the preparation.
TEST_F(SurfaceRoadTest, AWallHeldOnlyAtItsSupportsStretchesUniformly) {
  constexpr int32_t n = 4;
  constexpr double a = 2, t = 0.2, p = 50;
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlaneStress, triangles);
    for (int32_t j = 0; j <= n; ++j) db.Nodes().PutDofMask(g.Node(0, j), 0x01);
    db.Nodes().PutDofMask(g.Node(0, 0), 0x03);
    for (const int32_t l : g.leftLines) db.Lines().PutFpAttrByte(l, 0x01);
    fixture::AddLoadCases(db, 1);
    for (const auto& [line, surface] : g.edges) {
      const TSurfaceRec s = db.Surfaces().Surface(surface);
      int edge = -1;
      for (int k = 0; k < s.CornerCount; ++k)
        if (s.Edges[k] == line) edge = k;
      TLineNodeRec ends{};
      db.Lines().GetLine(line, ends);
      auto column = [&](int32_t node) { return (node - 1) % (n + 1); };
      if (edge < 0 || column(ends.N1) != n || column(ends.N2) != n) continue;
      TTeherRec r = fixture::MakeLoad(1, surface, 17);
      SetLoadByte(r, 110, uint8_t(edge));
      SetLoadByte(r, 106, 'G');
      SetLoadSingle(r, 9 + 8, float(p));
      SetLoadSingle(r, 13 + 8, float(p));
      db.Loads().Append(&r);
    }
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    solver::test::RecordingModel model;
    SolveSlab(w, model);
    if (HasFatalFailure()) return;
    const double strain = p / (kSlabE * t);
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t i = 0; i <= n; ++i) {
        EXPECT_NEAR(Displacement(w, model, g.Node(i, j), 0, 0), strain * i * a / n, 1e-9 * strain * a) << i << " " << j;
        EXPECT_NEAR(Displacement(w, model, g.Node(i, j), 0, 1), -kSlabPoisson * strain * j * a / n, 1e-9 * strain * a)
            << i << " " << j;
      }
    EXPECT_NEAR(model.resultants[0], p * a, 1e-9 * p * a);
  }
}

// A free plate on an elastic bed under a uniform load settles q / k
// everywhere, on quadrilaterals and on triangles.
TEST_F(SurfaceRoadTest, AFreePlateOnABedSettlesByTheLoadOverTheModulus) {
  constexpr double a = 4, t = 0.3, q = -20, k = 5e4;
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, 4, a, float(t), ekPlate, triangles, float(k));
    HoldUnusedFreedoms(db, g, kPlateUnused);
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, float(q));
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    solver::test::RecordingModel model;
    SolveSlab(w, model);
    if (HasFatalFailure()) return;
    for (int32_t j = 0; j <= g.n; ++j)
      for (int32_t i = 0; i <= g.n; ++i)
        EXPECT_NEAR(Displacement(w, model, g.Node(i, j), 0, 2), q / k, 1e-6 * std::fabs(q / k)) << i << " " << j;
    // The bed is no support: the load stays with the elements.
    EXPECT_NEAR(model.resultants[2], q * a * a, 1e-6 * std::fabs(q) * a * a);
  }
}

// The same plate through the whole run: the displacements stored in the
// result file are the solver's, and the centre's matches the closed form.
TEST_F(SurfaceRoadTest, ASlabsStoredDisplacementsAreTheSolvers) {
  constexpr int32_t n = 8;
  constexpr double a = 10, t = 0.1, q = -10;
  const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, float(q));
  ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  const TPackedFile& results = *db.ResultFile();
  const int32_t nodes = int32_t(db.Nodes().Count());
  ASSERT_EQ(results.GetBlockSize(rblk::kNodeDisplacements), nodes * 24);
  std::vector<float> stored(size_t(nodes) * 6);
  ASSERT_TRUE(results.ReadBlock(rblk::kNodeDisplacements, stored.data(), nodes * 24));

  TCalcWindow w(db, params);
  solver::test::RecordingModel model;
  SolveSlab(w, model);
  if (HasFatalFailure()) return;
  for (int32_t node = 1; node <= nodes; ++node)
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(stored[size_t((node - 1) * 6 + k)], float(Displacement(w, model, node, 0, k))) << node << " " << k;
  const double D = kSlabE * t * t * t / (12 * (1 - kSlabPoisson * kSlabPoisson));
  EXPECT_NEAR(stored[size_t((g.Node(n / 2, n / 2) - 1) * 6 + 2)] / (0.00406 * q * a * a * a * a / D), 1, 0.02);
}

// A slab held on stiff line supports along its edges, on quadrilaterals
// and on triangles: the edge reactions (per length, at both ends and the
// middle of each edge, over a sixth, four sixths and a sixth of it) carry
// the whole load of each case.
TEST_F(SurfaceRoadTest, TheEdgeReactionsOfASlabCarryItsLoad) {
  constexpr int32_t n = 4;
  constexpr double a = 6, t = 0.2, q[] = {-10, 4};
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlate, triangles);
    HoldUnusedFreedoms(db, g, kPlateUnused);
    SupportSlabEdges(db, g, skLineGlobal, 1e10);  // per metre
    fixture::AddLoadCases(db, 2);
    LoadSlabUniformly(db, g, 1, float(q[0]));
    LoadSlabUniformly(db, g, 2, float(q[1]));
    ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
    std::vector<std::array<float, 6>> reactions;
    ASSERT_TRUE(RunRecordingReactions(db, reactions));
    const size_t springs = g.edges.size() * 3;
    ASSERT_EQ(reactions.size(), 2 * springs);
    const double h = a / n, share[3] = {h / 6, 4 * h / 6, h / 6};
    for (int c = 0; c < 2; ++c) {
      double total = 0;
      for (size_t k = 0; k < springs; ++k) total += double(reactions[size_t(c) * springs + k][2]) * share[k % 3];
      EXPECT_NEAR(total, q[c] * a * a, 1e-4 * std::fabs(q[c]) * a * a) << "case " << c + 1;
    }
  }
}

// A long beam on an elastic bed under a point load at its middle sags
// P beta / (2 k) under the load, beta = (k / 4 E I)^(1/4): the bed works
// both ways across the beam, and the beam's ends lie far beyond 3 / beta.
TEST_F(SurfaceRoadTest, ABeamOnABedSagsAsTheInfiniteBeamUnderItsLoad) {
  constexpr double E = 2.1e8, I = 8e-6, k = 1e4, P = -10, L = 20;
  constexpr int32_t elements = 40;
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = E;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec section{};
  section.Name.Set("bar");
  section.A = 0.01, section.It = 2e-5, section.Iy = I, section.Iz = I, section.Width = section.Height = 0.1;
  db.Sections().AddSection(section);
  for (int32_t i = 0; i <= elements; ++i) db.Nodes().AddNode({L * i / elements, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, 0x09);  // along the beam and its twist: nothing else holds them
  for (int32_t i = 1; i <= elements; ++i) {
    // Every other bar runs from its second node, to be written turned.
    const bool turned = i % 2 == 0;
    const int64_t l = fixture::AddLine(db, turned ? i + 1 : i, turned ? i : i + 1, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    a.Beam.Bed[1] = a.Beam.Bed[2] = float(k);
    db.Lines().PutAttr(l, a);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec load = fixture::MakeLoad(1, elements / 2 + 1, 1);
  SetLoadSingle(load, 17, float(P));
  db.Loads().Append(&load);
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  solver::test::RecordingModel model;
  SolveSlab(w, model);
  if (HasFatalFailure()) return;
  const double beta = std::pow(k / (4 * E * I), 0.25);
  EXPECT_NEAR(Displacement(w, model, elements / 2 + 1, 0, 2) / (P * beta / (2 * k)), 1, 0.01);
  // The far ends barely move; the bed is no support, so the load stays.
  EXPECT_LT(std::fabs(Displacement(w, model, 1, 0, 2)), 0.01 * std::fabs(P * beta / (2 * k)));
  EXPECT_NEAR(model.resultants[2], P, 1e-9);
}

}  // namespace
