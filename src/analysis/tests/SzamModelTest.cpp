// The solver link's hand-over: which cases are kept, the sign of beam ends,
// blocks of elements the solver never reports, the progress band.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamModel.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/StringTable.h"
#include "model/tests/ModelFixture.h"
#include "solver/SolverHooks.h"

namespace {

class SzamModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 2; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    window = std::make_unique<TCalcWindow>(db, params);
    window->OpenWorkStores();
    // Solver nodes in the opposite order of the model's.
    window->Calc.Position = {0, 2, 1};
  }

  TKorvDataBase db;
  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
};

// Values [solver node][case][6]: 100 * node + 10 * case + component.
std::vector<double> LinkDisplacements(int32_t nodes, int32_t cases) {
  std::vector<double> v;
  for (int32_t n = 1; n <= nodes; ++n)
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t k = 1; k <= 6; ++k) v.push_back(100.0 * n + 10.0 * c + k);
  return v;
}

TEST_F(SzamModelTest, ALinearRunStoresTheModelsCasesNotTheExtraOne) {
  window->ExtraSolverCase = true;
  TSzamModel model(*window, "unused");
  model.CaseCount = 4;  // three load cases and the extra one
  ASSERT_EQ(model.ResultCases(), 3);
  model.NodalDisplacements(LinkDisplacements(2, 4).data());
  TSwapFile& d = window->Work->NodeDisplacements;
  ASSERT_EQ(d.Count(), 3 * 2);
  std::array<float, 6> r{};
  d.Get(1, r.data());  // case 1, model node 1 = solver node 2
  EXPECT_EQ(r[0], 211.0f);
  d.Get(6, r.data());  // case 3, model node 2 = solver node 1
  EXPECT_EQ(r[5], 136.0f);
}

TEST_F(SzamModelTest, BeamEndOneTurnsItsSignAndEndTwoKeepsIt) {
  window->SetBeamCount(1);
  window->Calc.BeamMap = {0, 1};
  TSzamModel model(*window, "unused");
  model.CaseCount = 1;
  std::vector<double> ends(12, 10.0);  // [element][end][case][6]
  model.BeamResults(ends.data());
  ASSERT_EQ(window->Work->BeamForces.Count(), 1);
  std::array<float, 12> r{};
  window->Work->BeamForces.Get(1, r.data());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r[size_t(k)], -10.0f) << k;
  for (int k = 6; k < 12; ++k) EXPECT_EQ(r[size_t(k)], 10.0f) << k;
}

TEST_F(SzamModelTest, ValuesBeyondASingleAreClamped) {
  TSzamModel model(*window, "unused");
  model.CaseCount = 1;
  std::vector<double> v(12, 1e40);
  v[6] = -1e40;
  model.NodalDisplacements(v.data());
  std::array<float, 6> r{};
  window->Work->NodeDisplacements.Get(1, r.data());
  EXPECT_EQ(r[0], -3e37f);
  window->Work->NodeDisplacements.Get(2, r.data());
  EXPECT_EQ(r[0], 3e37f);
}

TEST_F(SzamModelTest, AStopEndsTheHandOverAfterTheCase) {
  TSzamModel model(*window, "unused");
  model.CaseCount = 3;
  window->SetStopped(true);
  model.NodalDisplacements(LinkDisplacements(2, 3).data());
  EXPECT_EQ(window->Work->NodeDisplacements.Count(), 2);
  EXPECT_TRUE(model.Stopped());
}

TEST_F(SzamModelTest, TheSolverSpansTheOverallBarFromFiveToNinetyFive) {
  TSzamModel model(*window, "unused");
  model.SetOverallRange(10, 2);
  model.OverallProgress(3);  // not a multiple of the step: nothing
  EXPECT_EQ(window->OverallPosition(), 0);
  model.OverallProgress(4);
  EXPECT_EQ(window->OverallPosition(), 5 + 36);
  model.OverallProgress(12);  // beyond the range: its end
  EXPECT_EQ(window->OverallPosition(), 95);
}

TEST_F(SzamModelTest, StepCodesTakeTheProgramsTexts) {
  struct Case {
    int32_t code, text;
  };
  for (const Case c : {Case{solver::kTextTruss, 4189}, Case{solver::kTextLineSpring, 4203},
                       Case{solver::kTextReadingNodes, 4206}, Case{solver::kTextElementStresses, 4216},
                       Case{solver::kTextEquilibratedLoads, 4217}, Case{solver::kTextDisplacementAssembly, 4222},
                       Case{solver::kTextZeroDiagonals, 4204}, Case{solver::kTextInitializing, 4223},
                       Case{solver::kTextClosing, 4226}, Case{solver::kTextProcessing, 4205}, Case{999, 0}})
    EXPECT_EQ(TSzamModel::StepTextId(c.code), c.text) << c.code;
  TSzamModel model(*window, "unused");
  std::string text = "kept";
  model.GetText(999, text);
  EXPECT_EQ(text, "kept");
  model.GetText(solver::kTextBeam, text);
  EXPECT_EQ(text, ProgramText(4190));
}

}  // namespace
