// Protects the numbering of the result sets: entries to result and mode numbers and back, the records they give, and zero answers out of range or without nodes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"

using namespace rblk;

namespace {

template <typename T>
void SetAt(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

void PutBlock(TPackedFile& f, uint16_t id, const std::vector<uint8_t>& b) { f.WriteBlock(id, b.data(), int32_t(b.size())); }

std::vector<uint8_t> Index(const std::vector<std::pair<int32_t, int32_t>>& entries) {
  std::vector<uint8_t> b(entries.size() * 8);
  for (size_t k = 0; k < entries.size(); ++k) {
    SetAt(b, k * 8, entries[k].first);
    SetAt(b, k * 8 + 4, entries[k].second);
  }
  return b;
}

class ResultSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    results.Create();
  }
  TKorvDataBase db;
  TPackedFile results;
};

}  // namespace

TEST_F(ResultSetsTest, LinearResultsAreNumberedByCaseAndCombination) {
  PutBlock(results, kResultIndex, Index({{1, 1}, {2, 1}, {3, 1}}));
  std::vector<uint8_t> step(kStepBytes, 0);
  step[0] = 5;
  PutBlock(results, kSteps, step);
  std::vector<uint8_t> equilibrium(96, 0);
  SetAt(equilibrium, 8 * 8, 0.002);
  PutBlock(results, kEquilibrium, equilibrium);  // one record for one load case
  TStatikaIEredmObj set(db);
  set.Open(results);
  EXPECT_EQ(set.EntryCount(), 3);
  EXPECT_EQ(set.ResultCount(), 3);
  EXPECT_EQ(set.StepRecord()[0], 5);
  struct TRow {
    int32_t result, caseId, step;
    bool found;
  };
  for (const TRow& row : std::vector<TRow>{{1, 1, 1, true}, {3, 3, 1, true}, {0, 0, 0, false}, {4, 0, 0, false}}) {
    int32_t c = -1, s = -1;
    EXPECT_EQ(set.FindResult(row.result, c, s), row.found) << row.result;
    EXPECT_EQ(c, row.caseId) << row.result;
    EXPECT_EQ(s, row.step) << row.result;
    EXPECT_EQ(set.GetResultCase(row.result), row.caseId) << row.result;
  }
  EXPECT_EQ(set.GetCaseEntry(2), 2);
  EXPECT_EQ(set.GetEntryCase(4), 0);
  EXPECT_EQ(set.GetResultNumber(3, 1), 3);
  EXPECT_EQ(set.GetResultNumber(4, 1), 0);
  EXPECT_EQ(set.Equilibrium.Count(), int32_t(db.LoadCases().Count()));
  EXPECT_TRUE(set.Equilibrium.HasConstrainedLoad(1));
  EXPECT_FALSE(set.Equilibrium.HasConstrainedLoad(2));

  TKorvDataBase empty;
  empty.Create();
  TStatikaIEredmObj none(empty);
  none.Open(results);
  EXPECT_EQ(none.EntryCount(), 0);
  EXPECT_EQ(none.GetResultCase(1), 0);
}

TEST_F(ResultSetsTest, NonlinearEntriesOwnRunsOfIncrements) {
  // Case 3 with two increments, the envelope entry -4 with two, case 1 with one.
  PutBlock(results, kResultIndexII, Index({{1, 2}, {3, 2}, {5, 1}}));
  std::vector<uint8_t> params(3 * kParamBytes, 0), steps(5 * kStepBytes, 0);
  SetAt<int32_t>(params, kParamCaseId, 3);
  SetAt<int32_t>(params, kParamBytes + kParamCaseId, -4);
  SetAt<int32_t>(params, 2 * kParamBytes + kParamCaseId, 1);
  params[2 * kParamBytes + kParamFlagged] = 1;
  for (int r = 0; r < 5; ++r) SetAt<double>(steps, size_t(r) * kStepBytes + 8, 0.25 * (r + 1));
  PutBlock(results, kNonlinearParams, params);
  PutBlock(results, kStepsII, steps);
  TStatikaIIEredmObj set(db);
  set.Open(results);
  EXPECT_EQ(set.ResultCount(), 5);
  EXPECT_EQ(set.GetEntryCase(2), -4);
  EXPECT_EQ(set.GetCaseEntry(1), 3);
  EXPECT_EQ(set.GetCaseEntry(7), 0);
  EXPECT_EQ(set.GetResultNumber(set.GetCaseEntry(3), 2), 2);
  int32_t c, s;
  EXPECT_TRUE(set.FindResult(4, c, s));
  EXPECT_EQ(c, -4);
  EXPECT_EQ(s, 2);
  EXPECT_TRUE(set.HasSpecialEntries());
  EXPECT_EQ(set.FirstResultOfCase4(), 3);
  EXPECT_EQ(set.FirstResultOfCase5(), 0);
  EXPECT_EQ(set.GetCaseParamFlag(3), 1);
  EXPECT_EQ(set.GetCaseParamFlag(4), 0);
  TStepRec inc;
  EXPECT_TRUE(set.GetIncrement(5, inc));
  double factor;
  std::memcpy(&factor, &inc[8], 8);
  EXPECT_EQ(factor, 1.25);
  EXPECT_FALSE(set.GetIncrement(6, inc));
  EXPECT_EQ(inc, TStepRec{});

  // Steps of the wrong length are left zero.
  results.AppendBytes(kStepsII, "x", 1);
  TStatikaIIEredmObj cut(db);
  cut.Open(results);
  EXPECT_TRUE(cut.GetIncrement(5, inc));
  EXPECT_EQ(inc, TStepRec{});
}

// The nonlinear spring tables list only the cases of a run in which some
// surface lies on a bed: a modulus in any of the case's increments.
TEST_F(ResultSetsTest, ACaseHasSpringResultsWhenAnIncrementGivesASurfaceABedModulus) {
  const int32_t S = int32_t(db.SurfaceCount());
  ASSERT_GE(S, 1);
  // Case 3 with two increments, case 1 with one, case 5 with one.
  PutBlock(results, kResultIndexII, Index({{1, 2}, {3, 1}, {4, 1}}));
  std::vector<uint8_t> params(3 * kParamBytes, 0);
  SetAt<int32_t>(params, kParamCaseId, 3);
  SetAt<int32_t>(params, kParamBytes + kParamCaseId, 1);
  SetAt<int32_t>(params, 2 * kParamBytes + kParamCaseId, 5);
  PutBlock(results, kNonlinearParams, params);
  PutBlock(results, kStepsII, std::vector<uint8_t>(4 * kStepBytes, 0));
  // Case 3: a modulus only in its second increment, on the last surface;
  // case 1: none; case 5: the block ends before its result.
  std::vector<float> moduli(size_t(3 * S) * 2, 0.0f);
  moduli[size_t(2 * S - 1) * 2 + 1] = 4.5e4f;
  PutBlock(results, kSurfaceBedModuli,
           std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(moduli.data()),
                                reinterpret_cast<const uint8_t*>(moduli.data() + moduli.size())));
  TStatikaIIEredmObj set(db);
  set.Open(results);
  for (const auto& [caseId, has] : std::vector<std::pair<int32_t, bool>>{{3, true}, {1, false}, {5, false}, {7, false}})
    EXPECT_EQ(set.HasSpringResults(caseId), has) << "case " << caseId;
}

TEST_F(ResultSetsTest, TheModelTakesTheParametersOfEveryStoredNonlinearRun) {
  PutBlock(results, kResultIndexII, Index({{1, 1}, {2, 1}}));
  std::vector<uint8_t> params(2 * kParamBytes, 0);
  for (int e = 0; e < 2; ++e) params[size_t(e) * kParamBytes] = atNonlinearStatic;
  SetAt<int32_t>(params, kParamCaseId, 2);
  SetAt<int32_t>(params, kParamBytes + kParamCaseId, -4);
  params[kParamBytes - 1] = 7;
  PutBlock(results, kNonlinearParams, params);
  PutBlock(results, kStepsII, std::vector<uint8_t>(2 * kStepBytes, 0));
  // The model holds an older set of case 2: it is replaced, not doubled.
  TSzamParamRec old{};
  old.Type = atNonlinearStatic;
  old.CaseId = 2;
  db.AnalysisParams().StoreParams(old);
  TStatikaIIEredmObj set(db);
  set.Open(results);
  EXPECT_EQ(db.AnalysisParams().Count(), 2);
  TSzamParamRec r;
  ASSERT_TRUE(db.AnalysisParams().GetParams(db.AnalysisParams().FindParams(atNonlinearStatic, 2), r));
  EXPECT_EQ(r.Params[123], 7);
  EXPECT_GT(db.AnalysisParams().FindParams(atNonlinearStatic, -4), 0);
}

TEST_F(ResultSetsTest, ModesAreNumberedAcrossEntries) {
  // Vibration entries of cases 2 (3 modes) and 1 (2 modes); buckling of case 2 (2 modes).
  std::vector<uint8_t> vib(44, 0), modes(5 * 50, 0), buckling(8, 0), bmodes(2 * 44, 0);
  SetAt<int16_t>(vib, 2, 2);
  SetAt<int16_t>(vib, 4, 3);
  SetAt<int16_t>(vib, 24, 1);
  SetAt<int16_t>(vib, 26, 2);
  for (int m = 0; m < 5; ++m) SetAt<double>(modes, size_t(m) * 50, 10.0 * (m + 1));
  SetAt<int32_t>(buckling, 0, 2);
  SetAt<int32_t>(buckling, 4, 2);
  SetAt<double>(bmodes, 44, 7.5);
  PutBlock(results, kVibrationIIEntries, vib);
  PutBlock(results, kVibrationIIModes, modes);
  PutBlock(results, kBucklingEntries, buckling);
  PutBlock(results, kBucklingModes, bmodes);

  TRezgesIIEredmObj second(db);
  second.Open(results);
  EXPECT_EQ(second.EntryCount(), 2);
  EXPECT_EQ(second.GetModeCount(2), 2);
  EXPECT_EQ(second.GetModeCount(3), 0);
  EXPECT_EQ(second.GetResultNumber(2, 1), 4);
  EXPECT_EQ(second.GetCaseEntry(1), 2);
  int32_t c, m;
  EXPECT_TRUE(second.FindResult(5, c, m));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(m, 2);
  std::vector<uint8_t> rec;
  EXPECT_TRUE(second.GetMode(4, rec));
  double f;
  std::memcpy(&f, rec.data(), 8);
  EXPECT_EQ(f, 40.0);
  EXPECT_FALSE(second.GetMode(6, rec));
  EXPECT_EQ(rec, std::vector<uint8_t>(50, 0));

  TRezgesIEredmObj first(db);
  first.Open(results);
  EXPECT_EQ(first.EntryCount(), 0);  // the first-order blocks are empty

  TStabilitasEredmObj stability(db);
  stability.Open(results);
  EXPECT_EQ(stability.ModeTotal(), 2);
  EXPECT_EQ(stability.GetResultCase(2), 2);
  EXPECT_TRUE(stability.GetMode(2, rec));
  EXPECT_EQ(rec.size(), 44u);
  std::memcpy(&f, rec.data(), 8);
  EXPECT_EQ(f, 7.5);
}

// Counts of a damaged index or entry block that add up past the range of
// result and mode numbers give no results, not numbers that wrap around.
TEST_F(ResultSetsTest, CountsPastTheRangeOfResultNumbersReadAsEmpty) {
  PutBlock(results, kResultIndex, Index({{1, 2000000000}, {2000000001, 2000000000}}));
  std::vector<uint8_t> buckling(16, 0);
  SetAt(buckling, 0, int32_t(2000000000));
  SetAt(buckling, 8, int32_t(2000000000));
  PutBlock(results, kBucklingEntries, buckling);
  TStatikaIEredmObj set(db);
  set.Open(results);
  EXPECT_EQ(set.ResultCount(), 0);
  EXPECT_EQ(set.EntryCount(), 0);
  EXPECT_EQ(set.GetResultNumber(1, 2), 0);
  TStabilitasEredmObj modes(db);
  modes.Open(results);
  EXPECT_EQ(modes.ModeTotal(), 0);
  EXPECT_EQ(modes.EntryCount(), 0);
  EXPECT_EQ(modes.GetResultNumber(1, INT32_MAX), 0);
}

// An index claiming more results than the file holds displacements for
// reads as empty: nothing is sized by the claim.
TEST_F(ResultSetsTest, AnIndexClaimingMoreResultsThanTheFileHoldsReadsAsEmpty) {
  PutBlock(results, kResultIndexII, Index({{1, 1000000}}));
  TStatikaIIEredmObj set(db);
  set.Open(results);
  EXPECT_EQ(set.ResultCount(), 0);
  EXPECT_EQ(db.EnvelopeFlags(true).Count(), 0);
}
