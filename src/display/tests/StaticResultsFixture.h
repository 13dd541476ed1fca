// A model with static result sets written straight into its result file:
// linear results of its load cases, and nonlinear runs of increments with
// their load factors, the generated critical cases among them when asked.
// The case names come through a text context over the model.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/TextContext.h"

namespace staticresults {

class TModelTexts : public TTextContext {
 public:
  explicit TModelTexts(TKorvDataBase* db) : db_(db) {}
  TKorvDataBase* Model() const override { return db_; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }

 private:
  TKorvDataBase* db_;
};

// One nonlinear entry: its case id and the load factors of its increments.
struct TRun {
  int32_t CaseId;
  std::vector<double> Factors;
};

class StaticResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    db.Create();
    // The result sets hold results only of a model with nodes.
    db.Nodes().AddNode(TVector3{0, 0, 0}, 0, false, 0);
    SetTextContext(&texts);
  }
  void TearDown() override { SetTextContext(nullptr); }

  // n load cases, the last ones of the given indexes influence-line cases.
  void AddCases(int n, std::vector<int> influence = {}) {
    fixture::AddLoadCases(db, n);
    for (int i : influence) {
      TTeherEsetRec r{};
      db.LoadCases().GetLoadCase(i, r);
      r.Type = ctInfluence;
      db.LoadCases().SetLoadCase(i, r);
    }
  }
  // Linear results of entries 1..n, then the nonlinear runs; the sets are made anew.
  void WriteResults(int32_t linearEntries, const std::vector<TRun>& runs) {
    TPackedFile& f = *db.ResultFile();
    std::vector<uint8_t> index;
    for (int32_t e = 1; e <= linearEntries; ++e) Put(index, e, 1);
    if (!index.empty()) f.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size()));
    std::vector<uint8_t> index2, params(runs.size() * rblk::kParamBytes, 0), steps;
    int32_t first = 1;
    for (size_t k = 0; k < runs.size(); ++k) {
      Put(index2, first, int32_t(runs[k].Factors.size()));
      std::memcpy(&params[k * rblk::kParamBytes + rblk::kParamCaseId], &runs[k].CaseId, 4);
      for (double factor : runs[k].Factors) {
        std::vector<uint8_t> step(rblk::kStepBytes, 0);
        std::memcpy(&step[8], &factor, 8);
        steps.insert(steps.end(), step.begin(), step.end());
      }
      first += int32_t(runs[k].Factors.size());
    }
    if (!runs.empty()) {
      f.WriteBlock(rblk::kResultIndexII, index2.data(), int32_t(index2.size()));
      f.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
      f.WriteBlock(rblk::kStepsII, steps.data(), int32_t(steps.size()));
    }
    db.CreateResultSets();
  }
  TStatikaIEredmObj& Linear() { return *db.ResultSets()->StatikaI; }
  TStatikaIIEredmObj& Nonlinear() { return *db.ResultSets()->StatikaII; }

  TKorvDataBase db;
  TModelTexts texts{&db};

 private:
  static void Put(std::vector<uint8_t>& b, int32_t first, int32_t count) {
    const size_t at = b.size();
    b.resize(at + 8);
    std::memcpy(&b[at], &first, 4);
    std::memcpy(&b[at + 4], &count, 4);
  }
};

}  // namespace staticresults
