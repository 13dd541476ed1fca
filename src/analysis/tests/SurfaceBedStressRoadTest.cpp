// Bed reactions and surface stresses through the whole run, read through
// the result sets: a free slab on an elastic bed under a uniform load is
// carried by its bed alone, and a simply supported plate's stresses are
// n/t +- 6m/t^2 of its stored forces, with the equivalent stress by hand
// and the centre's bending stress of plate theory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ModelRecords.h"
#include "results/store/ResultSets.h"

namespace {

class SurfaceBedStressRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
  }
  void TearDown() override { AskYesNoProc = nullptr; }
  bool RunLinear(TKorvDataBase& db) {
    if (!db.Save(folder.File("slab.kvs"), false)) return false;
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, 0, started, params) && db.ResultSets();
  }
  ScratchFolder folder;
};

// The bed is the only support: its reactions (k w, along the load) over the
// slab's area sum to the load, and under a uniform load every point of
// every element carries q.
TEST_F(SurfaceBedStressRoadTest, AFreeSlabsBedReactionsSumToItsLoad) {
  constexpr double a = 4, t = 0.3, q = -20, k = 5e4;
  for (const uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)})
    for (const bool triangles : {false, true}) {
      SCOPED_TRACE(std::string(triangles ? "triangles" : "quadrilaterals") + ", smoothing " + std::to_string(mode));
      TKorvDataBase db;
      db.Create();
      const TSlabGrid g = BuildSquareSlab(db, 4, a, float(t), ekPlate, triangles, float(k));
      HoldUnusedFreedoms(db, g, kPlateUnused);
      fixture::AddLoadCases(db, 1);
      LoadSlabUniformly(db, g, 1, float(q));
      db.ModelSettings.SmoothingMode = mode;
      ASSERT_TRUE(RunLinear(db));
      ASSERT_TRUE(db.ProcessChanges({58}));
      const TFelAgyReaObj& beds = *db.ResultSets()->StatikaI->SurfaceBedReactions;
      ASSERT_EQ(beds.ResultCount(), 1);
      const double area = a * a / (g.n * g.n) / (triangles ? 2 : 1);
      double total = 0;
      for (const int32_t s : g.surfaces) {
        TFelAgyReaRec r;
        ASSERT_TRUE(beds.GetReactions(1, s, r));
        const int32_t points = triangles ? 7 : 9;
        for (int32_t p = 0; p < points; ++p) {
          EXPECT_NEAR(r.p[p].v[2], q, 1e-4 * std::fabs(q)) << s << " " << p;
          EXPECT_EQ(r.p[p].v[0], 0.0f);
          EXPECT_EQ(r.p[p].v[1], 0.0f);
        }
        // The centre is the element's mean of a field this uniform.
        total += r.p[points - 1].v[2] * area;
      }
      EXPECT_NEAR(total, q * a * a, 1e-5 * std::fabs(q) * a * a);
    }
}

TEST_F(SurfaceBedStressRoadTest, APlatesStressesFollowItsForcesThroughTheThickness) {
  constexpr int32_t n = 8;
  constexpr double a = 10, t = 0.1, q = -10;
  TKorvDataBase db;
  db.Create();
  const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, float(q));
  ASSERT_TRUE(RunLinear(db));
  ASSERT_TRUE(db.ProcessChanges({61}));
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  const TFelFeszObj& stresses = *set.SurfaceStresses;
  ASSERT_EQ(stresses.ResultCount(), 1);
  for (const int32_t s : g.surfaces) {
    TFelIgeRec f;
    TFelFeszRec st;
    ASSERT_TRUE(set.SurfaceForces->GetForces(1, s, f));
    ASSERT_TRUE(stresses.GetStresses(1, s, st));
    for (int32_t p = 0; p < 9; ++p) {
      const float* m = &f.p[p].v[3];
      for (int32_t l = 0; l < 3; ++l) {
        const TFelFeszLayer& got = st.p[p][l];
        const double side = l == 0 ? 1 : l == 2 ? -1 : 0;
        const double sx = side * 6 * m[0] / (t * t), sy = side * 6 * m[1] / (t * t), txy = side * 6 * m[2] / (t * t);
        const double txz = l == 1 ? 1.5 * f.p[p].v[6] / t : 0, tyz = l == 1 ? 1.5 * f.p[p].v[7] / t : 0;
        const double tol = 1e-6 * (1 + std::fabs(sx) + std::fabs(sy) + std::fabs(txy) + std::fabs(txz) + std::fabs(tyz));
        EXPECT_NEAR(got.v[0], sx, tol) << s << " " << p << " " << l;
        EXPECT_NEAR(got.v[1], sy, tol) << s << " " << p << " " << l;
        EXPECT_NEAR(got.v[2], txy, tol) << s << " " << p << " " << l;
        EXPECT_NEAR(got.v[3], txz, tol) << s << " " << p << " " << l;
        EXPECT_NEAR(got.v[4], tyz, tol) << s << " " << p << " " << l;
        const double e = std::sqrt(sx * sx - sx * sy + sy * sy + 3 * (txy * txy + txz * txz + tyz * tyz));
        EXPECT_NEAR(got.v[5], e, tol) << s << " " << p << " " << l;
      }
    }
  }
  // At the centre node (corner 1 of the element beyond it) the faces carry
  // 6 * 0.0479 q a^2 / t^2 in both directions, opposite on the two faces.
  TFelFeszRec st;
  ASSERT_TRUE(stresses.GetStresses(1, g.surfaces[size_t((n / 2) * n + n / 2)], st));
  const double expected = 6 * 0.0479 * std::fabs(q) * a * a / (t * t);
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_NEAR(std::fabs(st.p[0][0].v[c]) / expected, 1, 0.03) << c;
    EXPECT_FLOAT_EQ(st.p[0][2].v[c], -st.p[0][0].v[c]) << c;
    EXPECT_EQ(st.p[0][1].v[c], 0.0f) << c;
  }
}

}  // namespace
