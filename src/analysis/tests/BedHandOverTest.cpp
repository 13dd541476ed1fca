// Bed reactions of beams and ribs from the solver's hand-over to the result
// file: each bed element's values land in its line's record of every case,
// rib beds as the straight line through their Gauss points, edge supports
// on a bed as support forces; the last pass of a design code appends them
// once per stored result.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/SzamModel.h"
#include "analysis/WinklerHandOver.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"

namespace {

// Lines beam 1-2, rib 2-3, beam 3-4, rib 4-5: the beams are elements 1 and 2
// of theirs, the ribs 1 and 2 of theirs. Support 1 is an edge on a bed.
class BedHandOverTest : public ::testing::Test {
 protected:
  void Open(uint8_t analysisType) {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 5; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    fixture::AddLoadCases(db, 2);
    ASSERT_TRUE(db.Save(folder.File("beds.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
    for (int k = 1; k <= 4; ++k) fixture::AddLine(db, k, k + 1, k % 2 ? lkBeam : lkRib, 1);
    TSupportRec edge{};
    edge.Kind = 6;
    edge.Node = 1;
    edge.Ref = 1;
    db.Supports().AddSupport(edge);
    params.Type = analysisType;
    window = std::make_unique<TCalcWindow>(db, params);
    window->OpenWorkStores();
    window->SetBeamCount(2);
    window->SetRibCount(2);
    // Only the second beam is bedded; the solver takes the second rib first.
    window->Elements.ElasticBeams = {3};
    window->Elements.ElasticRibs = {4, 2};
    window->Elements.ElasticBeamCount = 1;
    window->Elements.ElasticRibCount = 2;
    window->Elements.Kind6Supports = {1};
    window->Elements.Kind6SupportCount = 1;
  }
  ScratchFolder folder;
  TKorvDataBase db;
  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
};

// Per element [node][case][6]: element * 1000 + 100 * node + 10 * case +
// component, straight along the nodes.
std::vector<double> BedValues(int32_t element, int32_t nodes, int32_t cases) {
  std::vector<double> v;
  for (int32_t n = 1; n <= nodes; ++n)
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t k = 1; k <= 6; ++k) v.push_back(1000.0 * element + 100.0 * n + 10.0 * c + k);
  return v;
}

// A second-order run that keeps every increment, in its given increment.
class TIncrementModel : public TSzamModel {
 public:
  TIncrementModel(TCalcWindow& w, int32_t increment) : TSzamModel(w, "unused"), increment_(increment) {}
  int32_t CurrentIncrement() const override { return increment_; }

 private:
  int32_t increment_;
};

// A design code with three extra results that keeps its passes.
class TBedPassesCode : public TDBSzabvanyObj {
 public:
  explicit TBedPassesCode(TCodeModel* owner) : TDBSzabvanyObj(owner, 2) {}
  bool HasExtraResultPass(const void*) const override { return true; }
  int32_t ExtraResultCount() const override { return 3; }
};

}  // namespace

// The straight line through the parabola's values at the Gauss points keeps
// a straight line and the parabola's integral.
TEST(LinearizeThreeValuesTest, TheLineThroughTheGaussPoints) {
  struct Case {
    double in[3], out[3];
  };
  const Case cases[] = {
      {{5, 5, 5}, {5, 5, 5}},
      {{1, 2, 3}, {1, 2, 3}},
      {{1, 0, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},  // x^2: its mean
      {{0, 0, 1}, {-1.0 / 3, 1.0 / 6, 2.0 / 3}},  // (x + x^2) / 2
  };
  for (const Case& c : cases) {
    double out[3];
    LinearizeThreeValues(c.in, out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-12) << c.in[0] << c.in[1] << c.in[2] << " " << k;
  }
}

TEST_F(BedHandOverTest, EachBedElementFillsItsLinesRecordOfEveryCase) {
  Open(0);
  TSzamModel model(*window, "unused");
  model.CaseCount = 2;
  model.WinklerBeamSupportResults(BedValues(1, 2, 2).data(), 1);
  model.WinklerTBeamSupportResults(BedValues(1, 3, 2).data(), 1);
  model.WinklerTBeamSupportResults(BedValues(2, 3, 2).data(), 2);
  model.WinklerTBeamSupportResults(BedValues(3, 3, 2).data(), 3);
  // Out of range: nothing.
  model.WinklerBeamSupportResults(BedValues(9, 2, 2).data(), 2);
  model.WinklerTBeamSupportResults(BedValues(9, 3, 2).data(), 4);
  TCalcWorkStores& work = *window->Work;

  // Beams: record (case - 1) * 2 + element; the unbedded first beam zero;
  // the first three components of both nodes as given.
  ASSERT_EQ(work.BeamBedForces.Count(), 4);
  for (int32_t c = 1; c <= 2; ++c) {
    std::array<float, 6> r{};
    work.BeamBedForces.Get((c - 1) * 2 + 1, r.data());
    for (const float v : r) EXPECT_EQ(v, 0.0f);
    work.BeamBedForces.Get((c - 1) * 2 + 2, r.data());
    for (int n = 0; n < 2; ++n)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r[size_t(3 * n + k)], float(1000 + 100 * (n + 1) + 10 * c + k + 1)) << c << n << k;
  }
  // Ribs: solver element 1 is line 4 (rib 2), element 2 line 2 (rib 1);
  // values straight along the nodes stay as they are.
  ASSERT_EQ(work.RibBedForces.Count(), 4);
  for (int32_t c = 1; c <= 2; ++c)
    for (const auto& [rib, element] : {std::pair{1, 2}, std::pair{2, 1}}) {
      std::array<float, 9> r{};
      work.RibBedForces.Get((c - 1) * 2 + rib, r.data());
      for (int n = 0; n < 3; ++n)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(r[size_t(3 * n + k)], 1000 * element + 100 * (n + 1) + 10 * c + k + 1, 1e-3)
              << c << rib << n << k;
    }
  // The edge support: three records of six components in each case's entry.
  TByteIndexFile& supports = work.SupportForces;
  ASSERT_EQ(supports.Count(), 2);
  for (int32_t c = 1; c <= 2; ++c) {
    ASSERT_EQ(supports.GetSubCount(c), 3);
    for (int n = 0; n < 3; ++n) {
      std::array<float, 6> r{};
      supports.GetSubItem(c, n + 1, r.data());
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[size_t(k)], 3000 + 100 * (n + 1) + 10 * c + k + 1, 1e-3) << c << n;
    }
  }
}

// Every increment kept: increment k fills the k-th block of records.
TEST_F(BedHandOverTest, EachKeptIncrementFillsItsOwnBlock) {
  Open(1);
  for (int32_t increment = 1; increment <= 2; ++increment) {
    TIncrementModel model(*window, increment);
    model.CaseCount = 1;
    model.WinklerBeamSupportResults(BedValues(increment, 2, 1).data(), 1);
    model.WinklerTBeamSupportResults(BedValues(increment, 3, 1).data(), 1);
  }
  TCalcWorkStores& work = *window->Work;
  ASSERT_EQ(work.BeamBedForces.Count(), 4);
  ASSERT_EQ(work.RibBedForces.Count(), 4);
  for (int32_t increment = 1; increment <= 2; ++increment) {
    std::array<float, 9> r{};
    work.BeamBedForces.Get((increment - 1) * 2 + 1, r.data());
    EXPECT_EQ(r[0], 0.0f) << increment;
    work.BeamBedForces.Get((increment - 1) * 2 + 2, r.data());
    EXPECT_EQ(r[0], float(1000 * increment + 111)) << increment;
    work.RibBedForces.Get((increment - 1) * 2 + 2, r.data());
    EXPECT_NEAR(r[8], 1000 * increment + 313, 1e-3) << increment;
  }
}

// Three extra results and a kept pass: four identical copies of the pass's
// records in the second-order blocks.
TEST_F(BedHandOverTest, TheLastCodePassRepeatsItsBedReactions) {
  Open(1);
  auto code = std::make_unique<TBedPassesCode>(db.DesignCode().Owner());
  code->Create();
  db.AttachDesignCode(std::move(code));
  window->MultiPass = true;
  window->Pass = window->PassCount = 2;
  ASSERT_EQ(window->PassRepeats(), 4);
  for (int32_t k = 1; k <= 2; ++k) {
    std::array<float, 9> v{};
    v.fill(float(k));
    window->Work->BeamBedForces.Append(v.data());
    window->Work->RibBedForces.Append(v.data());
  }
  TSzamFeldObj processing(*window);
  processing.StoreBarBedReactions();
  processing.StoreRibBedReactions();
  TPackedFile& f = *db.ResultFile();
  struct Block {
    uint16_t id;
    int32_t passBytes;
  };
  for (const Block b : {Block{rblk::kBeamBedsII, 2 * kBeamBedBytes}, Block{rblk::kRibBedsII, 2 * kRibBedBytes}}) {
    ASSERT_EQ(f.GetBlockSize(b.id), 4 * b.passBytes) << b.id;
    std::vector<uint8_t> all(size_t(4 * b.passBytes));
    ASSERT_TRUE(f.ReadBlock(b.id, all.data(), int32_t(all.size())));
    for (size_t k = 1; k < 4; ++k)
      EXPECT_TRUE(std::equal(all.begin(), all.begin() + b.passBytes, all.begin() + long(k) * b.passBytes)) << b.id;
  }
  EXPECT_LE(f.GetBlockSize(rblk::kBeamBeds), 0);
  EXPECT_LE(f.GetBlockSize(rblk::kRibBeds), 0);
}
