// The solver link's hand-over: which cases are kept, the sign of beam ends,
// blocks of elements the solver never reports, the progress band.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "model/core/KorvDataBase.h"
#include "solver/IOFile.h"
#include "foundation/text/TextProcs.h"
#include "model/stores/DBErrorList.h"
#include "analysis/ErrorTranslator.h"
#include "analysis/SzamFeld.h"
#include "analysis/SzamModel.h"
#include "analysis/WorkStores.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "solver/SolverHooks.h"
#include "solver/StaticAnalysis.h"

namespace {

// Checks what becomes of solver results handed to TSzamModel: arrays in the solver's layout go in,
// and records are read back from the window's work stores. The fixture supplies a two-node model,
// a window with open stores and a node order opposite to the solver's. Case count, pass and stop
// state are set before a hand-over, because they decide how the array is read and what is kept.
// Eigen runs also take their converged mode count from the global solver::ErrorMessage, filled and
// cleared around the call. Two further tests leave that class aside: one computes surface centres
// from stored displacements, the other cuts a packed file back after a failed pass.
class SzamModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 2; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    window = std::make_unique<TCalcWindow>(db, params);
    // The stores have to be open before a hand-over, since the results are written to
    // window->Work. In the node map set next, entry 0 is a filler because nodes count from 1.
    window->OpenWorkStores();
    // Solver nodes in the opposite order of the model's.
    window->Calc.Position = {0, 2, 1};
  }

  TKorvDataBase db;
  TSzamParamRec params{};
  // Declared after db and params, so it is destroyed before the two objects it was built from.
  std::unique_ptr<TCalcWindow> window;
};

// Values [solver node][case][6]: 100 * node + 10 * case + component.
std::vector<double> LinkDisplacements(int32_t nodes, int32_t cases) {
  std::vector<double> v;
  // The component runs fastest and the node slowest, so a value sits at ((n - 1) * cases + c - 1)
  // * 6 + k - 1. With four cases, node 2, case 1, component 1 is at index 24 and holds 211.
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
  // The array still carries all four cases, so the stride per node must stay at four although
  // three are stored. A stride of three would read index 18 for solver node 2 and give 141 instead
  // of 211.
  model.NodalDisplacements(LinkDisplacements(2, 4).data());
  TSwapFile& d = window->Work->NodeDisplacements;
  // Records run case by case with the model's nodes inside each, so a record's number is (case -
  // 1) * 2 + node, and case 3, node 2 is record 6.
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
  // A beam record joins both ends: components 0 to 5 belong to end one and 6 to 11 to end two.
  std::array<float, 12> r{};
  window->Work->BeamForces.Get(1, r.data());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r[size_t(k)], -10.0f) << k;
  for (int k = 6; k < 12; ++k) EXPECT_EQ(r[size_t(k)], 10.0f) << k;
}

TEST_F(SzamModelTest, ValuesBeyondASingleAreClamped) {
  TSzamModel model(*window, "unused");
  model.CaseCount = 1;
  // 1e40 lies beyond the range of a float, about 3.4e38, so a plain conversion could not hold it.
  // The store takes 3e37 with the sign kept.
  std::vector<double> v(12, 1e40);
  // Index 6 is the first component of solver node 2, which is model node 1. The negative limit is
  // therefore expected in record 1 and the positive one in record 2.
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
  // The stop is already set when the hand-over begins, yet the first case is still written whole:
  // two node records rather than the six of three cases. A stop never leaves a case half stored
  // here.
  window->SetStopped(true);
  model.NodalDisplacements(LinkDisplacements(2, 3).data());
  EXPECT_EQ(window->Work->NodeDisplacements.Count(), 2);
  EXPECT_TRUE(model.Stopped());
}

TEST_F(SzamModelTest, TheSolverSpansTheOverallBarFromFiveToNinetyFive) {
  TSzamModel model(*window, "unused");
  // Ten steps, reported at multiples of two, share the 90 units between 5 and 95. Step 4 adds 90 *
  // 4 / 10 = 36, and step 12 is held at 10, which gives 95.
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
  // The string is filled beforehand to show that an unknown code leaves the caller's text
  // untouched instead of emptying it.
  std::string text = "kept";
  model.GetText(999, text);
  EXPECT_EQ(text, "kept");
  model.GetText(solver::kTextBeam, text);
  EXPECT_EQ(text, ProgramText(4190));
}

}  // namespace

namespace {

TSzamParamRec LinkEigenParams(uint8_t kind, int32_t asked) {
  TSzamParamRec p{};
  p.Type = kind;
  p.CaseId = 3;
  // An eigen run keeps the number of modes asked for in the four bytes from offset 9. That offset
  // is not a multiple of four, so the value is copied with memcpy rather than read through an int
  // pointer.
  std::memcpy(reinterpret_cast<uint8_t*>(&p) + 9, &asked, 4);
  return p;
}

// Reads the same bytes from the window's own parameters, where EigenResults replaces the number
// asked for with the number stored.
int32_t LinkAskedModes(const TCalcWindow& w) {
  int32_t n = 0;
  std::memcpy(&n, reinterpret_cast<const uint8_t*>(&w.Params()) + 9, 4);
  return n;
}

}  // namespace

TEST_F(SzamModelTest, AVibrationRunStoresTheModesItFoundAndTellsTheCount) {
  TCalcWindow w(db, LinkEigenParams(2, 6));
  w.OpenWorkStores();
  w.Calc.Position = {0, 2, 1};
  TSzamModel model(w, "unused");
  const double eigenvalues[4] = {4 * 9.869604401089358, 16 * 9.869604401089358, 100, 400};
  const double errors[4] = {1e-9, 2e-9, 3e-9, 4e-9};
  // The count travels through a global, so it must be set before EigenResults and cleared
  // afterwards, or it would still be there for the next run.
  solver::ErrorMessage.Element = 4;  // the solver's count of converged modes
  model.EigenResults(12, 4, eigenvalues, errors);
  solver::ErrorMessage.Clear();
  ASSERT_EQ(w.Work->VibrationModes.Count(), 4);
  // Six modes were asked for and four converged, so the parameters now say four.
  EXPECT_EQ(LinkAskedModes(w), 4);
  // The record is read by byte offset: the frequency at 0, the error at 24 and the iteration count
  // as a 16-bit number at 48.
  uint8_t r[kVibrationModeBytes] = {};
  w.Work->VibrationModes.Get(1, r);
  double frequency = 0, error = 0;
  int16_t iterations = 0;
  std::memcpy(&frequency, r, 8);
  std::memcpy(&error, r + 24, 8);
  std::memcpy(&iterations, r + 48, 2);
  EXPECT_NEAR(frequency, 1.0, 1e-12);  // the square root of 4 pi^2 over 2 pi
  EXPECT_EQ(error, 1e-9);
  EXPECT_EQ(iterations, 12);
  // For a vibration run the mode entry is read as 16-bit numbers, the case second and the mode
  // count third.
  int16_t entry[3] = {};
  std::memcpy(entry, w.ModeEntry, 6);
  EXPECT_EQ(entry[1], 3);  // the case
  EXPECT_EQ(entry[2], 4);  // the modes
  // The shapes: one case per mode stored.
  model.CaseCount = 4;
  // Each mode counts as a case in this hand-over, so four modes on two nodes make eight records.
  model.NodalDisplacements(LinkDisplacements(2, 4).data());
  EXPECT_EQ(w.Work->NodeDisplacements.Count(), 4 * 2);
}

// A run whose subspace converged fewer modes than asked stores only those
// and says so in the window's list and in the error list; one that found
// all says nothing.
TEST_F(SzamModelTest, AnEigenRunStoresOnlyItsConvergedModesAndSaysWhenTheyAreFewerThanAsked) {
  struct Case {
    const char* name;
    uint8_t kind;
    // The number stored is the smaller of asked and converged: 5 converged of 4 asked stores 4,
    // while 2 converged of 4 stores 2 and raises a message. The subspace is larger than both and
    // does not decide it.
    int32_t asked, subspace, converged, stored;
    int32_t code;  // of the error list; 0 none
  } cases[] = {
      {"vibration, all found", 2, 4, 8, 5, 4, 0},
      {"vibration, two of four", 2, 4, 8, 2, 2, kErrorFewerModes},
      {"buckling, one of three", 4, 3, 8, 1, 1, kErrorFewerFactors},
  };
  const double eigenvalues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const double errors[8] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one database, so the error list is emptied to let each row count from zero.
    db.Errors().Clear();
    TCalcWindow w(db, LinkEigenParams(c.kind, c.asked));
    w.OpenWorkStores();
    w.Calc.Position = {0, 2, 1};
    // Buckling factors arrive in the second pass, after the static run; a vibration run has its
    // modes in the first.
    w.SolverPass = c.kind == 4 ? 2 : 1;
    TSzamModel model(w, "unused");
    solver::ErrorMessage.Element = c.converged;
    model.EigenResults(30, c.subspace, eigenvalues, errors);
    solver::ErrorMessage.Clear();
    EXPECT_EQ((c.kind == 4 ? w.Work->BucklingModes : w.Work->VibrationModes).Count(), c.stored);
    EXPECT_EQ(LinkAskedModes(w), c.stored);
    if (c.code == 0) {
      EXPECT_TRUE(w.ListLines().empty());
      EXPECT_EQ(db.Errors().Count(), 0);
      continue;
    }
    // The text takes the stored count twice, before and after the asked one; the second row fills
    // in 2, 4, 2.
    const std::string said = FormatTextArgs(
        ProgramText(c.code), {std::to_string(c.stored), std::to_string(c.asked), std::to_string(c.stored)});
    ASSERT_EQ(w.ListLines().size(), 1u);
    EXPECT_EQ(w.ListLines()[0], said);
    ASSERT_EQ(db.Errors().Count(), 1);
    TErrorRec e{};
    db.Errors().GetError(1, e);
    EXPECT_EQ(e.Id, c.code);
    EXPECT_EQ(e.Value, c.stored);
    EXPECT_EQ(e.SecondValue, c.asked);
    std::string listed;
    // The error record holds just the code and the two counts, and translating it must rebuild the
    // sentence shown in the window.
    TErrorTranslator(&db).Translate(e, true, listed);
    EXPECT_EQ(listed, said + "|1");
  }
}

TEST_F(SzamModelTest, TheStaticRunBeforeABucklingRunStoresNoDisplacements) {
  TCalcWindow w(db, LinkEigenParams(4, 2));
  w.OpenWorkStores();
  w.Calc.Position = {0, 2, 1};
  TSzamModel model(w, "unused");
  model.CaseCount = 1;
  // The pass number decides here: the same call that stores nothing in pass 1 stores its cases in
  // pass 2.
  w.SolverPass = 1;
  model.NodalDisplacements(LinkDisplacements(2, 1).data());
  EXPECT_EQ(w.Work->NodeDisplacements.Count(), 0);
  const double eigenvalues[2] = {7.5, 30};
  const double errors[2] = {0, 0};
  w.SolverPass = 2;
  solver::ErrorMessage.Element = 2;
  model.EigenResults(5, 2, eigenvalues, errors);
  solver::ErrorMessage.Clear();
  // The case count changes from the single static case to the two buckling modes before their
  // shapes are handed over.
  model.CaseCount = 2;
  model.NodalDisplacements(LinkDisplacements(2, 2).data());
  EXPECT_EQ(w.Work->NodeDisplacements.Count(), 2 * 2);
  ASSERT_EQ(w.Work->BucklingModes.Count(), 2);
  double factor = 0;
  // The factor is the first double of the record and equals the eigenvalue itself, without the
  // square root a vibration frequency needs.
  uint8_t r[kBucklingModeBytes] = {};
  w.Work->BucklingModes.Get(2, r);
  std::memcpy(&factor, r, 8);
  EXPECT_EQ(factor, 30);
  // A buckling entry is read as two 32-bit numbers, the mode count before the case, unlike the
  // 16-bit layout of a vibration entry.
  int32_t entry[2] = {};
  std::memcpy(entry, w.ModeEntry, 8);
  EXPECT_EQ(entry[0], 2);
  EXPECT_EQ(entry[1], 3);
}

TEST_F(SzamModelTest, ANonlinearRunKeepsEveryIncrementOrOnlyTheLast) {
  // Two trusses; the solver reports only the second, whose result index is 2.
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  const int64_t first = fixture::AddLine(db, 1, 2, lkTruss, 0);
  const int64_t second = fixture::AddLine(db, 2, 3, lkTruss, 0);
  // Truss results are placed by result index, so both lines need one before the hand-over.
  for (const int64_t l : {first, second}) db.Lines().PutResultIndex(l, int32_t(l));
  for (const bool lastOnly : {false, true}) {
    TSzamParamRec p{};
    p.Type = 1;
    const int32_t increments = 10;
    // The number of increments sits at byte 22 of the parameters and the flag for keeping just the
    // last at byte 64. The model needs the total to recognise the last increment.
    std::memcpy(reinterpret_cast<uint8_t*>(&p) + 22, &increments, 4);
    reinterpret_cast<uint8_t*>(&p)[64] = lastOnly ? 1 : 0;
    TCalcWindow w(db, p);
    w.OpenWorkStores();
    w.Calc.Position = {0, 2, 1, 3};
    w.SetTrussCount(2);
    w.Elements.Trusses = {int32_t(first), int32_t(second)};
    struct Incremental : TSzamModel {
      using TSzamModel::TSzamModel;
      // Stands in for the solver's own counter, so the loop below can set the increment number
      // without a running solver.
      int32_t CurrentIncrement() const override { return increment; }
      int32_t increment = 0;
    } model(w, "unused");
    model.CaseCount = 1;
    for (int32_t k = 1; k <= increments; ++k) {
      // The number must be set before the three hand-overs of an increment, as it tells them
      // whether this is the one to keep.
      model.increment = k;
      model.IncrementResults(solver::TIncrementRecord{k, 3, 0.1 * k, 0, 0, 0, 0, 0, true});
      model.NodalDisplacements(LinkDisplacements(3, 1).data());
      const double force = 100.0 * k;
      model.TrussResults(&force, 2);
    }
    const int32_t kept = lastOnly ? 1 : increments;
    EXPECT_EQ(w.Work->Increments.Count(), kept) << lastOnly;
    EXPECT_EQ(w.Work->NodeDisplacements.Count(), kept * 3) << lastOnly;
    // Increment k's truss block at (k - 1) * 2: the unreported truss stays 0.
    ASSERT_EQ(w.Work->TrussForces.Count(), kept * 2) << lastOnly;
    float v[2] = {};
    // The last kept block is records 19 and 20 when all ten increments stay, and 1 and 2 when one
    // does. Both ways it holds increment 10, whose force is 100 * 10 = 1000.
    w.Work->TrussForces.Get(kept * 2 - 1, &v[0]);
    w.Work->TrussForces.Get(kept * 2, &v[1]);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 1000.0f);
    uint8_t r[kIncrementBytes] = {};
    w.Work->Increments.Get(kept, r);
    int32_t number = 0;
    std::memcpy(&number, r, 4);
    EXPECT_EQ(number, 10);
    EXPECT_EQ(r[56], 1);
  }
}

// The centres of surface elements from their corners and edge middles: a
// quadrilateral plate's translations, a triangle's six components, nothing
// of a surface without an element.
TEST(SurfaceCentres, FollowTheCornersAndTheEdgeMiddles) {
  OpenProgramTexts();
  TKorvDataBase db;
  db.Create();
  const TVector3 at[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  // The fifth line is the diagonal 3-1, which serves as an edge of both triangles.
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 1}, std::pair{3, 1}})
    fixture::AddLine(db, a, b, lkPlainEdge);
  fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate);
  fixture::AddSurface(db, {1, 2, 3}, {1, 2, 5}, ekPlaneStress);
  fixture::AddSurface(db, {1, 3, 4}, {5, 3, 4}, ekPlain);
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  // The stores are made directly here, so the node, line and surface counts have to be filled in
  // by hand before the centres are computed.
  w.Work = std::make_unique<TCalcWorkStores>();
  TCalcWorkStores& work = *w.Work;
  work.NodeCount = 4, work.LineCount = 5, work.SurfaceCount = 3;
  // Node k moves k in every component, edge middle k moves 10 k; the
  // solver's centres 7.
  for (int k = 1; k <= 4; ++k) {
    const std::array<float, 6> v{float(k), float(k), float(k), float(k), float(k), float(k)};
    work.NodeDisplacements.Append(v.data());
  }
  for (int k = 1; k <= 5; ++k) {
    const std::array<float, 6> v{float(10 * k), float(10 * k), float(10 * k), float(10 * k), float(10 * k), float(10 * k)};
    work.LineMiddleDisplacements.Append(v.data());
  }
  const std::array<float, 6> seven{7, 7, 7, 7, 7, 7};
  for (int s = 1; s <= 3; ++s) work.SurfaceCentreDisplacements.Append(seven.data());
  // With false the quadrilateral plate gets new translations alone, while the triangle gets all
  // six components.
  TSzamFeldObj(w).SurfaceCentreDisplacements(false);
  std::array<float, 6> c{};
  work.SurfaceCentreDisplacements.Get(1, c.data());
  // -1/4 (1 + 2 + 3 + 4) + 1/2 (10 + 20 + 30 + 40) = 47.5; the rotations stay.
  EXPECT_FLOAT_EQ(c[0], 47.5f);
  EXPECT_FLOAT_EQ(c[2], 47.5f);
  EXPECT_FLOAT_EQ(c[3], 7.0f);
  work.SurfaceCentreDisplacements.Get(2, c.data());
  // -0.1111111111 (1 + 2 + 3) + 0.4444444444 (10 + 20 + 50), every component.
  EXPECT_NEAR(c[0], -0.1111111111 * 6 + 0.4444444444 * 80, 1e-4);
  EXPECT_NEAR(c[5], -0.1111111111 * 6 + 0.4444444444 * 80, 1e-4);
  work.SurfaceCentreDisplacements.Get(3, c.data());
  EXPECT_EQ(c, seven);
  // A vibration mode's quadrilateral takes its rotations too.
  TSzamFeldObj(w).SurfaceCentreDisplacements(true);
  work.SurfaceCentreDisplacements.Get(1, c.data());
  EXPECT_FLOAT_EQ(c[3], 47.5f);
}

// A support's reaction is its spring's force turned round less what its
// own displacement loads put on it; supports the solver does not report in
// a case keep zero records.
TEST_F(SzamModelTest, SupportForcesTurnTheSpringsRoundAndLeaveOutTheirOwnLoads) {
  for (const int32_t node : {1, 2}) {
    TSupportRec s{};
    s.Node = node;
    for (double& k : s.Stiffness) k = 1000;
    db.Supports().AddSupport(s);
  }
  TCalcWindow& w = *window;
  // The one spring reported comes from support 2, so support 1 has no spring to take a force from.
  w.Calc.SpringOrigins = {TSpringOriginRec{soSupport, 2, 1}};
  // Three lists for two supports, as entry 0 is a filler. Support 2 is then given load 1, the load
  // just appended to the store.
  w.Calc.SupportLoads.assign(3, {});
  TTeherRec settle = fixture::MakeLoad(2, 2, 30);
  SetLoadSingle(settle, 17, 0.5f);  // half a unit along z: 500 on the spring
  w.Calc.LoadStore.Append(&settle);
  w.Calc.SupportLoads[2] = {1};
  TSzamModel model(w, "unused");
  model.CaseCount = 2;
  // [spring][end][case][6]: end 1 of case c has 10 c in every component.
  std::vector<double> v;
  // End 2 is filled with 99 so that a reaction taken from the wrong end would show at once.
  for (int end = 1; end <= 2; ++end)
    for (int c = 1; c <= 2; ++c)
      for (int k = 0; k < 6; ++k) v.push_back(end == 1 ? 10.0 * c : 99.0);
  model.SpringResults(v.data());
  TByteIndexFile& store = w.Work->SupportForces;
  // Every support has an item in each case, reported or not, numbered (case - 1) * 2 + support.
  // Items 2 and 4 are support 2 in cases 1 and 2.
  ASSERT_EQ(store.Count(), 2 * 2);
  std::array<float, 6> r{};
  ASSERT_TRUE(store.GetSubItem(1, 1, r.data()));
  EXPECT_EQ(r, (std::array<float, 6>{}));  // support 1, never reported
  ASSERT_TRUE(store.GetSubItem(2, 1, r.data()));
  EXPECT_EQ(r[0], -10.0f);
  ASSERT_TRUE(store.GetSubItem(4, 1, r.data()));
  EXPECT_EQ(r[0], -20.0f);
  // The spring gives -20 and the support's own load takes off 0.5 * 1000, which makes -520. The x
  // component and case 1 are free of that load and just change sign.
  EXPECT_EQ(r[2], -20.0f - 500.0f);
}

TEST(CutBackAppendedTest, AFailedPassLeavesEachBlockAsItWasBeforeIt) {
  // Block 1 held 6 bytes and the pass appended 4; block 2 the pass made;
  // block 3 it left alone.
  TPackedFile file;
  file.Create();
  file.WriteBlock(1, "before", 6);
  file.AppendBytes(1, "pass", 4);
  file.WriteBlock(2, "made", 4);
  file.WriteBlock(3, "kept", 4);
  // Each pair is a block's number and its length before the pass. Block 1 shrinks from 10 bytes to
  // 6, block 3 already has its 4 and stays.
  CutBackAppended(file, {{1, 6}, {2, 0}, {3, 4}});
  std::string text;
  file.ReadStringBlock(1, text);
  EXPECT_EQ(text, "before");
  EXPECT_EQ(file.GetBlockSize(2), 0);
  // A former length of 0 removes the block from the list of numbers altogether instead of leaving
  // an empty one.
  EXPECT_EQ(file.BlockIds(), (std::vector<uint16_t>{1, 3}));
  file.ReadStringBlock(3, text);
  EXPECT_EQ(text, "kept");
}
