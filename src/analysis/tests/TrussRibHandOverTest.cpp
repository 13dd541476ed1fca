// Truss and rib forces from the solver's hand-over to the result file: a
// linear run replaces their blocks and stores the rib joints of each result;
// the last pass of a design code appends them once per stored result.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaSimitObj.h"
#include "results/store/KvEredmFile.h"

namespace {

using TRibForceRecord = std::array<float, 18>;

// Nodes 1 (0,0), 2 (1,0), 3 (2,0); ribs 1-2 and 2-3 in line (a joint at
// node 2), a truss 1-3; two results of both handed over.
class TrussRibHandOverTest : public ::testing::Test {
 protected:
  void Open(uint8_t analysisType) {
    OpenProgramTexts();
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{2, 0, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    fixture::AddLoadCases(db, 2);
    ASSERT_TRUE(db.Save(folder.File("ribs.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
    // The lines go in after the reopen, bare: only their kinds and ends
    // matter here.
    fixture::AddLine(db, 1, 2, lkRib, 1);
    fixture::AddLine(db, 2, 3, lkRib, 1);
    fixture::AddLine(db, 1, 3, lkTruss, 1);
    params.Type = analysisType;
    window = std::make_unique<TCalcWindow>(db, params);
    window->OpenWorkStores();
    window->SetTrussCount(1);
    window->SetRibCount(2);
    for (int32_t r = 1; r <= 2; ++r) {
      const float axial = float(10 * r);
      window->Work->TrussForces.Append(&axial);
      for (int32_t rib = 1; rib <= 2; ++rib) {
        TRibForceRecord v{};
        v.fill(float(100 * r + rib));
        window->Work->RibForces.Append(v.data());
      }
    }
  }
  ScratchFolder folder;
  TKorvDataBase db;
  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
};

// A design code with three extra results that keeps its passes.
class TThreeExtraResultsCode : public TDBSzabvanyObj {
 public:
  explicit TThreeExtraResultsCode(TCodeModel* owner) : TDBSzabvanyObj(owner, 2) {}
  bool HasExtraResultPass(const void*) const override { return true; }
  int32_t ExtraResultCount() const override { return 3; }
};

}  // namespace

TEST_F(TrussRibHandOverTest, ALinearRunStoresTheForcesAndTheJointsOfEachResult) {
  Open(0);
  TSzamFeldObj processing(*window);
  processing.StoreTrussForces();
  processing.StoreRibForces();
  TPackedFile& f = *db.ResultFile();
  float axial[2] = {};
  ASSERT_EQ(f.GetBlockSize(rblk::kTrussForces), 2 * 4);
  ASSERT_TRUE(f.ReadBlock(rblk::kTrussForces, axial, 8));
  EXPECT_EQ(axial[0], 10.0f);
  EXPECT_EQ(axial[1], 20.0f);
  ASSERT_EQ(f.GetBlockSize(rblk::kRibForces), 2 * 2 * 72);
  std::vector<TRibForceRecord> ribs(4);
  ASSERT_TRUE(f.ReadBlock(rblk::kRibForces, ribs.data(), 4 * 72));
  EXPECT_EQ(ribs[3][17], 202.0f);
  // One record per result and node; node 2 joins the ribs in both.
  ASSERT_EQ(f.GetBlockSize(rblk::kRibJoints), 2 * 3 * 11);
  for (int32_t r = 0; r < 2; ++r) {
    uint8_t kind = 9;
    ASSERT_TRUE(f.ReadBlockPart(rblk::kRibJoints, (r * 3 + 1) * 11 + 1, 1, &kind));
    EXPECT_EQ(kind, 2) << r;
    ASSERT_TRUE(f.ReadBlockPart(rblk::kRibJoints, (r * 3) * 11 + 1, 1, &kind));
    EXPECT_EQ(kind, 0) << r;
  }
  EXPECT_LE(f.GetBlockSize(rblk::kTrussForcesII), 0);
  EXPECT_LE(f.GetBlockSize(rblk::kRibJointsII), 0);
}

// Three extra results and a kept pass: four identical copies of the pass's
// records in each of the three blocks.
TEST_F(TrussRibHandOverTest, TheLastCodePassRepeatsItsTrussAndRibResults) {
  Open(1);
  auto code = std::make_unique<TThreeExtraResultsCode>(db.DesignCode().Owner());
  code->Create();
  db.AttachDesignCode(std::move(code));
  window->MultiPass = true;
  window->Pass = window->PassCount = 2;
  ASSERT_EQ(window->PassRepeats(), 4);
  TSzamFeldObj processing(*window);
  processing.StoreTrussForces();
  processing.StoreRibForces();
  TPackedFile& f = *db.ResultFile();
  struct Block {
    uint16_t id;
    int32_t passBytes;
  };
  for (const Block b : {Block{rblk::kTrussForcesII, 2 * 4}, Block{rblk::kRibForcesII, 2 * 2 * 72},
                        Block{rblk::kRibJointsII, 2 * 3 * 11}}) {
    ASSERT_EQ(f.GetBlockSize(b.id), 4 * b.passBytes) << b.id;
    std::vector<uint8_t> all(size_t(4 * b.passBytes));
    ASSERT_TRUE(f.ReadBlock(b.id, all.data(), int32_t(all.size())));
    for (size_t k = 1; k < 4; ++k)
      EXPECT_TRUE(std::equal(all.begin(), all.begin() + b.passBytes, all.begin() + long(k) * b.passBytes)) << b.id;
  }
  EXPECT_LE(f.GetBlockSize(rblk::kTrussForces), 0);
}
