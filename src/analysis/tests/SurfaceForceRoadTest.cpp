// Surface forces through the whole run: a simply supported plate's centre
// moment against plate theory, a wall's constant membrane force at every
// point, raw and smoothed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SmoothedCorners.h"
#include "solver/tests/SolverTestSupport.h"

namespace {

using TStoredForces = std::array<float, 72>;

class SurfaceForceRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
  }
  void TearDown() override { AskYesNoProc = nullptr; }
  // Saves, runs the linear analysis and reads both force blocks.
  void Run(TKorvDataBase& db, std::vector<TStoredForces>& raw, std::vector<TStoredForces>& smoothed) {
    ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params));
    const TPackedFile& f = *db.ResultFile();
    // Every load case's records, surface by surface.
    const int32_t records = int32_t(db.Surfaces().Count() * db.LoadCases().Count());
    ASSERT_EQ(f.GetBlockSize(rblk::kSurfaceForces), records * 288);
    // The smoothed copy whole, whichever way it is kept.
    const std::vector<float> whole =
        ReadSmoothedSurfaceForces(f, SmoothedCornerCounts(db.Surfaces()), int32_t(db.Surfaces().Count()));
    ASSERT_EQ(whole.size(), size_t(records) * 72);
    raw.resize(size_t(records));
    smoothed.resize(size_t(records));
    ASSERT_TRUE(f.ReadBlock(rblk::kSurfaceForces, raw.data(), records * 288));
    std::memcpy(smoothed.data(), whole.data(), whole.size() * sizeof(float));
  }
  ScratchFolder folder;
};

// The centre moment of a simply supported square plate under a uniform
// load is 0.0479 q a^2 (nu = 0.3) in both directions, a / t = 100, on
// quadrilaterals (the four at the centre node agree, before and after
// smoothing) and on triangles (which agree once smoothed).
TEST_F(SurfaceForceRoadTest, ASimplySupportedPlatesCentreMomentIsPlateTheorys) {
  constexpr double a = 10, t = 0.1, q = -10;
  const double expected = 0.0479 * std::fabs(q) * a * a;
  struct Mesh {
    int32_t n;
    bool triangles;
    double tolerance;
  };
  for (const Mesh mesh : {Mesh{8, false, 0.03}, Mesh{16, false, 0.01}, Mesh{32, false, 0.01}, Mesh{8, true, 0.07},
                          Mesh{16, true, 0.01}, Mesh{32, true, 0.01}}) {
    SCOPED_TRACE(std::to_string(mesh.n) + (mesh.triangles ? " triangles" : " quadrilaterals"));
    TKorvDataBase db;
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, mesh.n, a, float(t), ekPlate, mesh.triangles);
    HoldSlabEdges(db, g);
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, float(q));
    std::vector<TStoredForces> raw, smoothed;
    Run(db, raw, smoothed);
    if (HasFatalFailure()) return;
    const int32_t h = mesh.n / 2;
    if (mesh.triangles) {
      // The two triangles of the square at the centre both start there;
      // smoothing gives both the mean of every element at the node.
      const size_t s1 = size_t(g.surfaces[2 * size_t(h * mesh.n + h)] - 1), s2 = s1 + 1;
      for (const int c : {3, 4}) {
        for (const size_t s : {s1, s2})
          EXPECT_NEAR(std::fabs(raw[s][size_t(c)]) / expected, 1, mesh.tolerance) << s << " " << c;
        EXPECT_NEAR(std::fabs(smoothed[s1][size_t(c)]) / expected, 1, mesh.tolerance) << c;
        EXPECT_FLOAT_EQ(smoothed[s1][size_t(c)], smoothed[s2][size_t(c)]) << c;
      }
      continue;
    }
    // The elements around the centre node and its point in each of them.
    struct Around {
      int32_t i, j, point;
    };
    for (const Around e : {Around{h, h, 1}, Around{h - 1, h, 3}, Around{h - 1, h - 1, 5}, Around{h, h - 1, 7}}) {
      const size_t s = size_t(g.surfaces[size_t(e.j * mesh.n + e.i)] - 1);
      for (const int c : {3, 4}) {
        const float m = raw[s][size_t(8 * (e.point - 1) + c)];
        EXPECT_NEAR(std::fabs(m) / expected, 1, mesh.tolerance) << e.i << " " << e.j << " " << c << ": " << m;
        EXPECT_NEAR(smoothed[s][size_t(8 * (e.point - 1) + c)], m, 1e-4 * expected) << e.i << " " << e.j << " " << c;
      }
      // No membrane forces in a plate.
      for (int c = 0; c < 3; ++c) EXPECT_EQ(raw[s][size_t(8 * (e.point - 1) + c)], 0.0f);
    }
  }
}

// A wall pulled at one edge by p per length: nx = p, ny = nxy = 0 at every
// point of every element, as computed and as smoothed.
TEST_F(SurfaceForceRoadTest, AWallsUniformTensionIsTheSameAtEveryPoint) {
  constexpr int32_t n = 4;
  constexpr double a = 2, t = 0.2, p = 50;
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    TKorvDataBase db;
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlaneStress, triangles);
    HoldUnusedFreedoms(db, g, kWallUnused);
    for (int32_t j = 0; j <= n; ++j) db.Nodes().PutDofMask(g.Node(0, j), kWallUnused | 0x01);
    db.Nodes().PutDofMask(g.Node(0, 0), kWallUnused | 0x03);
    for (const int32_t l : g.leftLines) db.Lines().PutFpAttrByte(l, kWallUnused | 0x01);
    fixture::AddLoadCases(db, 1);
    // The edge at x = a: edge 2 of each quadrilateral, of the first triangle.
    for (const auto& [line, s] : g.edges) {
      const TSurfaceRec& rec = db.Surfaces().Surface(s);
      int edge = 0;
      for (int k = 0; k < TDBFeluletObj::CornersOf(rec); ++k)
        if (rec.Edges[k] == line) edge = k + 1;
      TVector3 from, to;
      db.Lines().GetEndPoints(line, from, to);
      if (from.x < a - 1e-9 || to.x < a - 1e-9) continue;
      TTeherRec r = fixture::MakeLoad(1, s, 17);
      SetLoadByte(r, 108 + edge, 1);
      SetLoadByte(r, 104 + edge, 'G');
      SetLoadSingle(r, 1 + 8 * edge, float(p));
      SetLoadSingle(r, 5 + 8 * edge, float(p));
      db.Loads().Append(&r);
    }
    std::vector<TStoredForces> raw, smoothed;
    Run(db, raw, smoothed);
    if (HasFatalFailure()) return;
    const int points = triangles ? 7 : 9;
    for (size_t s = 0; s < raw.size(); ++s)
      for (int pt = 0; pt < points; ++pt)
        for (const auto* forces : {&raw, &smoothed}) {
          const float* v = (*forces)[s].data() + 8 * pt;
          EXPECT_NEAR(v[0], p, 1e-6 * p) << s << " " << pt;
          EXPECT_NEAR(v[1], 0, 1e-6 * p) << s << " " << pt;
          EXPECT_NEAR(v[2], 0, 1e-6 * p) << s << " " << pt;
          for (int c = 3; c < 8; ++c) EXPECT_EQ(v[c], 0.0f) << s << " " << pt;
        }
  }
}

// What the solver hands over for each plate quadrilateral, by its number.
class PlateRecordingModel : public solver::test::RecordingModel {
 public:
  void PlateQ9Results(const double* values, int32_t index) override {
    if (size_t(index) >= plates.size()) plates.resize(size_t(index) + 1);
    plates[size_t(index)].assign(values, values + 9 * CaseCount * 6);
  }
  std::vector<std::vector<double>> plates;
};

// The stored forces of a slab are the solver's own for its input: moments
// with their sign turned, shears as given, at the corners and edge middles.
TEST_F(SurfaceForceRoadTest, StoredPlateForcesAreTheSolversHandOver) {
  constexpr int32_t n = 4;
  TKorvDataBase db;
  db.Create();
  const TSlabGrid g = BuildSquareSlab(db, n, 10, 0.1f, ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 2);
  LoadSlabUniformly(db, g, 1, -10);
  LoadSlabUniformly(db, g, 2, 4);
  std::vector<TStoredForces> raw, smoothed;
  Run(db, raw, smoothed);
  if (HasFatalFailure()) return;
  ASSERT_EQ(raw.size(), size_t(2 * n * n));

  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  {
    TSzamElokObj prep(w);
    prep.Open();
    ASSERT_TRUE(prep.Run());
  }
  PlateRecordingModel model;
  model.Create(w.WorkBase);
  model.Run();
  ASSERT_EQ(solver::ErrorMessage.Code, 0);
  const std::vector<int32_t>& order = w.Elements.PlateQuads;
  ASSERT_EQ(order.size(), size_t(n * n));
  for (size_t e = 0; e < order.size(); ++e) {
    ASSERT_LT(e + 1, model.plates.size());
    const std::vector<double>& v = model.plates[e + 1];
    for (int32_t c = 0; c < 2; ++c) {
      const TStoredForces& stored = raw[size_t(c) * n * n + size_t(order[e] - 1)];
      for (int point = 0; point < 8; ++point)
        for (int k = 0; k < 5; ++k) {
          // The input carries one case beyond the model's.
          const double given = v[size_t((point * model.CaseCount + c) * 6 + k)];
          EXPECT_EQ(stored[size_t(8 * point + 3 + k)], float(k < 3 ? -given : given))
              << order[e] << " " << c << " " << point << " " << k;
        }
    }
  }
}

}  // namespace
