// The bar stress functions through the real analysis: a cantilever of a
// rectangle pulled and bent about both axes at its tip gives the hand
// formula's stress at every corner; the smallest and largest curves follow
// the corners, and an element drawn against the chain keeps the curves
// continuous.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/BarResultFunctions.h"
#include "diagrams/tests/StressCantilever.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace stress_cantilever;

TEST(BarStressFunctions, CornerStressesOfABiaxiallyBentTieMatchTheHandFormula) {
  analysed::TAnalysedModel m;
  constexpr double L = 2, N = 100, Py = 2, Pz = 3;
  BuildStressCantilever(m.db, L, float(N), float(Py), float(Pz));
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TSzelvenyRec r{};
  ASSERT_TRUE(m.db.Sections().GetSection(2, r));
  ASSERT_NEAR(r.Iy, kStressIy, 1e-12);
  ASSERT_NEAR(r.Iz, kStressIz, 1e-12);

  TBarResultFunctions f;
  f.Group = kBarGroupStresses;
  f.Chain = {1};
  f.Section = 2;
  f.Build(m.db, TBarDiagramCase{});
  ASSERT_EQ(f.Sets.size(), 4u);
  EXPECT_EQ(f.StressPointCount, 5);
  EXPECT_FALSE(f.StressTable);  // one case: the points' curves live in sets 0 and 1
  ASSERT_EQ(f.Sets[0]->FunctionCount(), 6);
  ASSERT_EQ(f.Sets[1]->FunctionCount(), 6);
  ASSERT_EQ(f.Sets[2]->FunctionCount(), 1);
  ASSERT_EQ(f.Sets[3]->FunctionCount(), 1);
  EXPECT_EQ(f.Sets[0]->GetLineColor(1), 83);
  EXPECT_FALSE(f.Sets[0]->GetShowLabels(1));
  EXPECT_TRUE(f.Sets[0]->GetShowLabels(6));
  // Set 0 the smallest, 1 the largest; the plots show the largest, tau y, the smallest, tau z.
  EXPECT_EQ(f.SetOfPlot(0), 1);
  EXPECT_EQ(f.SetOfPlot(2), 0);
  EXPECT_EQ(f.SetOfPlot(3), 3);

  // At the root (26000 at the top -y corner, -16000 at the bottom +y one), at L/2 and at the tip.
  for (const double x : {0.0, L / 2, L}) {
    double hi = -1e30, lo = 1e30;
    for (int32_t j = 1; j <= 5; ++j) {
      const double hand = HandStress(N, Py, Pz, L - x, kStressCorners[j - 1][0], kStressCorners[j - 1][1]);
      hi = std::max(hi, hand), lo = std::min(lo, hand);
      for (int32_t set = 0; set < 2; ++set)
        EXPECT_NEAR(f.Sets[size_t(set)]->ValueAt(j, float(x)), hand, 1e-3 * 26000) << "x " << x << " point " << j;
    }
    EXPECT_NEAR(f.Sets[0]->ValueAt(6, float(x)), lo, 1e-3 * 26000) << x;
    EXPECT_NEAR(f.Sets[1]->ValueAt(6, float(x)), hi, 1e-3 * 26000) << x;
  }
  EXPECT_NEAR(f.Sets[1]->ValueAt(6, 0), 26000, 26);
  EXPECT_NEAR(f.Sets[0]->ValueAt(6, 0), -16000, 26);
  // The shears are constant along a cantilever.
  const float tauZ0 = f.Sets[3]->ValueAt(1, 0), tauZ1 = f.Sets[3]->ValueAt(1, float(L));
  EXPECT_GT(std::fabs(tauZ0), 0.5f * float(Pz / kStressA));
  EXPECT_NEAR(tauZ1, tauZ0, 1e-3f * std::fabs(tauZ0));
}

TEST(BarStressFunctions, ReversedElementKeepsTheCurvesContinuousAndExtremesFillTheStressTable) {
  analysed::TAnalysedModel m;
  constexpr double L = 2, N = 100, Pz = 3;
  for (const double x : {0.0, L / 2, L}) m.db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  AddStressRectangle(m.db);
  AddStressBar(m.db, 1, 2);
  AddStressBar(m.db, 3, 2);  // against the chain
  analysed::AddNodalSupport(m.db, 1);
  fixture::AddLoadCases(m.db, 2);
  AddTipForce(m.db, 1, 3, float(N), 0, float(-Pz));
  AddTipForce(m.db, 2, 3, 0, 0, float(2 * Pz));  // case 2 lifts the tip: the top fibre pressed
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();

  TBarResultFunctions f;
  f.Group = kBarGroupStresses;
  f.Chain = {1, 2};
  f.Section = 2;
  TBarDiagramCase one;
  f.Build(m.db, one);
  ASSERT_EQ(f.Sets.size(), 4u);
  for (const double x : {0.0, L / 4, L / 2, 3 * L / 4, L})
    for (int32_t j = 1; j <= 5; ++j)
      EXPECT_NEAR(f.Sets[0]->ValueAt(j, float(x)),
                  HandStress(N, 0, Pz, L - x, kStressCorners[j - 1][0], kStressCorners[j - 1][1]), 1e-3 * 11000)
          << "x " << x << " point " << j;
  // The shear along z turns back on the reversed element: one constant value.
  const TFunctions& tauZ = *f.Sets[3];
  for (int32_t k = 2; k <= tauZ.GetPointCount(1); ++k)
    EXPECT_NEAR(tauZ.GetY(1, k), tauZ.GetY(1, 1), 1e-3f * std::fabs(tauZ.GetY(1, 1))) << k;

  // Both extremes: the stress table holds the points of the records that
  // govern the smallest (2j - 1) and the largest stress (2j).
  const TBarDiagramCase pair = BarDiagramCaseOf(m.db, 1, 3, 1);
  ASSERT_EQ(pair.CaseResults, (std::vector<int32_t>{1, 2}));
  f.Build(m.db, pair);
  ASSERT_TRUE(f.StressTable);
  ASSERT_EQ(f.StressTable->FunctionCount(), 10);
  EXPECT_EQ(f.CaseCurves, 2);
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(f.Sets[i]->FunctionCount(), 4) << i;  // two cases and the pair
    ASSERT_EQ(f.Sets[i]->Connections.size(), 1u);
    EXPECT_EQ(f.Sets[i]->GetLineColor(4), 12);
    EXPECT_EQ(f.Sets[i]->GetLineColor(3), 108);
  }
  // At 0.5 m (1.5 m from the tip) case 1 gives 5000 -+ 6750, case 2 (lifted
  // by 6) -+ 13500: the smallest is case 2's -13500, the largest also case 2's.
  const float x = float(L / 4);
  const double top1 = HandStress(N, 0, Pz, L - x, kStressCorners[1][0], kStressCorners[1][1]);
  const double top2 = HandStress(0, 0, -2 * Pz, L - x, kStressCorners[1][0], kStressCorners[1][1]);
  ASSERT_NEAR(top1, 11750, 1e-6);
  ASSERT_NEAR(top2, -13500, 1e-6);
  EXPECT_NEAR(f.Sets[0]->ValueAt(1, x), -1750, 10);   // case 1's smallest
  EXPECT_NEAR(f.Sets[0]->ValueAt(2, x), -13500, 10);  // case 2's
  EXPECT_NEAR(f.Sets[1]->ValueAt(2, x), 13500, 10);
  EXPECT_NEAR(f.Sets[0]->ValueAt(3, x), -13500, 10);  // the smallest, beside zero
  EXPECT_NEAR(f.Sets[0]->ValueAt(4, x), 0, 1e-3);
  EXPECT_NEAR(f.Sets[1]->ValueAt(3, x), 0, 1e-3);
  EXPECT_NEAR(f.Sets[1]->ValueAt(4, x), 13500, 10);  // the largest
  // Both govern from case 2: its top corner (point 2) is pressed.
  EXPECT_NEAR(f.StressTable->ValueAt(3, x), top2, 10);
  EXPECT_NEAR(f.StressTable->ValueAt(4, x), top2, 10);
}

// The sets are stored one function's run at a time, each analysed as it is
// stored; they must hold what adding every point one by one and finishing
// every function gave: the same records, points, codes and current function.
void BarExpectSetBuiltPointByPoint(const TFunctions& got, const char* what) {
  TFunctions want;
  want.YTolerance = got.YTolerance;
  for (int32_t k = 1; k <= got.FunctionCount(); ++k) {
    const TFunctionRec r = got.GetFunction(k);
    ASSERT_EQ(want.AddFunction(r.Name.Get(), r.Unit, r.LineColor, r.ShowLabels != 0, r.LabelColor, false), k) << what;
  }
  for (int32_t k = 1; k <= got.FunctionCount(); ++k)
    for (int32_t j = 1; j <= got.GetPointCount(k); ++j) {
      const TFunctionPoint p = got.GetPointRec(k, j);
      want.AddPoint(k, p.Mark, p.X, p.Y);
    }
  want.FinishAll();
  EXPECT_EQ(got.Current, want.Current) << what;
  for (int32_t k = 1; k <= got.FunctionCount(); ++k) {
    const TFunctionRec a = got.GetFunction(k), b = want.GetFunction(k);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << " function " << k;
    std::vector<TFunctionPoint> pa, pb;
    got.GetPoints(k, pa);
    want.GetPoints(k, pb);
    ASSERT_EQ(pa.size(), pb.size()) << what << " function " << k;
    EXPECT_EQ(std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(TFunctionPoint)), 0) << what << " function " << k;
  }
}

TEST(BarStressFunctions, SetsOfEveryGroupAndKindEqualThoseBuiltPointByPoint) {
  analysed::TAnalysedModel m;
  constexpr double L = 2;
  for (const double x : {0.0, L / 2, L}) m.db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  AddStressRectangle(m.db);
  AddStressBar(m.db, 1, 2);
  AddStressBar(m.db, 3, 2);  // against the chain
  analysed::AddNodalSupport(m.db, 1);
  fixture::AddLoadCases(m.db, 2);
  AddTipForce(m.db, 1, 3, 100, 2, -3);
  AddTipForce(m.db, 2, 3, -40, -1, 6);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  struct TBarBuildCase {
    int32_t group;
    uint8_t kind;  // 0 one case, 1 the minimum, 3 both extremes
  };
  const TBarBuildCase cases[] = {{kBarGroupForces, 0},   {kBarGroupForces, 1},   {kBarGroupForces, 3},
                                 {kBarGroupStresses, 0}, {kBarGroupStresses, 1}, {kBarGroupStresses, 3},
                                 {kBarGroupDisplacements, 3}};
  for (const TBarBuildCase& bc : cases) {
    TBarResultFunctions f;
    f.Group = bc.group;
    f.Chain = {1, 2};
    f.Section = 2;
    f.Build(m.db, BarDiagramCaseOf(m.db, 1, bc.kind, 2));
    ASSERT_EQ(f.Sets.size(), bc.group == kBarGroupStresses ? 4u : 6u);
    const std::string what = "group " + std::to_string(bc.group) + " kind " + std::to_string(bc.kind);
    for (size_t i = 0; i < f.Sets.size(); ++i) {
      ASSERT_GT(f.Sets[i]->GetPointCount(f.MainFunction()), 2) << what;
      BarExpectSetBuiltPointByPoint(*f.Sets[i], (what + " set " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(bool(f.StressTable), bc.group == kBarGroupStresses && bc.kind != 0) << what;
    if (f.StressTable) BarExpectSetBuiltPointByPoint(*f.StressTable, (what + " table").c_str());
  }
}

}  // namespace
