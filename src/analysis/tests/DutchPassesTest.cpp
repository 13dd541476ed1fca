// A Dutch model's nonlinear envelope run with placed reinforcement runs the
// code's serviceability passes, one per own case, through the real analysis
// road; the last pass files the additional displacements and the envelopes,
// which must agree with what the stored pass results give.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "analysis/AnalysisRun.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/KorvError.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/MertKombListObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/KvEredmFile.h"

namespace {

class DutchPassesTest : public ModelRunMessagesTest {
 protected:
  void TearDown() override {
    ModelRunMessagesTest::TearDown();
    AnalysisParamsDialog = nullptr;
  }
  // Case 1 (the tip load) permanent, case 2 (the uniform load) variable.
  void BuildDutchCantilever() {
    BuildCantilever(db, kDofAll);
    auto code = CreateDesignCode(db.DesignCode().Owner(), dcDutch);
    db.AttachDesignCode(std::move(code));
    for (uint8_t kind : {0, 1}) {
      TLoadGroupRec g{};
      g.Kind = kind;
      db.DesignCode().GetGroupDefaults(g);
      TTeherCsoportRec r{};
      std::memcpy(&r, &g, sizeof r);
      db.LoadGroups().AddGroup(r);
    }
    for (int32_t c = 1; c <= 2; ++c) {
      TTeherEsetRec r{};
      db.LoadCases().GetLoadCase(c, r);
      r.Group = uint8_t(c);
      db.LoadCases().SetLoadCase(c, r);
    }
  }
  bool Run(uint8_t kind) {
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, kind, started, params);
  }

  ScratchFolder folder;
};

using TSix = std::array<float, 6>;

TSix NodeRecord(const TPackedFile& file, int32_t nodes, int32_t set, int32_t node) {
  TSix r{};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kNodeDisplacementsII, ((set - 1) * nodes + node - 1) * 24 + 1, 24, r.data()));
  return r;
}

TEST_F(DutchPassesTest, ThePassesFileTheEnvelopesAndThePermanentStateOfTheirResults) {
  BuildDutchCantilever();
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  // The passes need the static results first.
  AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& p) {
    const uint8_t type = p.Type;
    p = OneIncrementNonlinearParams(-5);
    p.Type = type;
    reinterpret_cast<uint8_t*>(&p)[63] = 1;
    return true;
  };
  // The code's preparation runs under the main progress bar, finished also
  // when it refuses.
  std::vector<int32_t> progress;
  db.OnProgressBegin = [&progress](TKorvDataBase*, int32_t text, double) { progress.push_back(text); };
  db.OnProgressEnd = [&progress](TKorvDataBase*) { progress.push_back(0); };
  EXPECT_THROW(Run(1), EKorvError);  // 1057: no static results yet
  EXPECT_EQ(progress, (std::vector<int32_t>{1230, 0}));
  ASSERT_TRUE(Run(0)) << RunMessage();
  progress.clear();
  ASSERT_TRUE(Run(1)) << RunMessage();
  // The preparation's bar holds the building of the governing results.
  ASSERT_NE(std::find(progress.begin(), progress.end(), 1230), progress.end());
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 0) * 2, std::ptrdiff_t(progress.size()));
  db.OnProgressBegin = nullptr;
  db.OnProgressEnd = nullptr;

  // The model file holds the critical combinations the passes name.
  {
    TPackedFile image;
    image.Create();
    image.LoadFromFile(db.GetFileName());
    TDBMertKombListObj stored;
    stored.ReadFromModelFile(image);
    const TDBMertKombListObj& list = db.CriticalCombinations();
    ASSERT_GT(list.Count(), 0);
    ASSERT_EQ(stored.Count(), list.Count());
    for (int64_t i = 1; i <= list.Count(); ++i) {
      TAutoKombA a, b;
      list.GetPairs(i, a);
      stored.GetPairs(i, b);
      ASSERT_EQ(a.size(), b.size()) << i;
      for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(Val(a[k].Case), Val(b[k].Case)) << i;
        EXPECT_EQ(Val(a[k].Factor), Val(b[k].Factor)) << i;
      }
      EXPECT_EQ(list.GetLeadingCase(i), stored.GetLeadingCase(i)) << i;
    }
  }

  const auto& dutch = static_cast<const THollandSzabvany&>(db.DesignCode());
  const int32_t passes = dutch.VibrationOption();
  // The permanent state, one governing combination at least, the reduced load state twice.
  ASSERT_GE(passes, 4);
  EXPECT_EQ(dutch.OwnCaseId(1), -100);
  EXPECT_EQ(dutch.OwnCaseId(passes - 1), -101);
  EXPECT_EQ(dutch.OwnCaseId(passes), -102);

  // Every pass kept under its case id, then the three extra results.
  const TPackedFile& results = *db.ResultFile();
  const int32_t nodes = int32_t(db.Nodes().Count());
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes), passes + 3);
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < passes + 3; ++k) {
    TSzamParamRec stored{};
    ASSERT_TRUE(results.ReadBlockPart(rblk::kNonlinearParams, k * rblk::kParamBytes + 1, rblk::kParamBytes, &stored));
    ids.push_back(Val(stored.CaseId));
  }
  for (int32_t p = 1; p <= passes; ++p) {
    const int32_t own = dutch.OwnCaseId(p);
    EXPECT_EQ(ids[size_t(p - 1)], own <= -10000 ? -9999 - dutch.OwnCaseMap(p) : own) << p;
  }
  EXPECT_EQ(std::vector<int32_t>(ids.end() - 3, ids.end()), (std::vector<int32_t>{-103, -4, -5}));
  ASSERT_EQ(results.GetBlockSize(rblk::kNodeDisplacementsII), (passes + 3) * nodes * 24);

  // The envelopes from the stored passes, independently.
  for (int32_t node = 1; node <= nodes; ++node) {
    TSix low{}, high{}, permanent{};
    bool first = true;
    for (int32_t p = 1; p <= passes; ++p) {
      const TSix v = NodeRecord(results, nodes, p, node);
      const int32_t own = dutch.OwnCaseId(p);
      for (size_t c = 0; c < 6; ++c) {
        if (own == -100) permanent[c] = v[c];
        if (own <= -10000) {
          low[c] = first ? v[c] : std::min(low[c], v[c]);
          high[c] = first ? v[c] : std::max(high[c], v[c]);
        }
        if (own == -101) low[c] -= v[c], high[c] -= v[c];
        if (own == -102) low[c] += v[c], high[c] += v[c];
      }
      if (own <= -10000) first = false;
    }
    const TSix extra = NodeRecord(results, nodes, passes + 1, node), mn = NodeRecord(results, nodes, passes + 2, node),
               mx = NodeRecord(results, nodes, passes + 3, node);
    for (size_t c = 0; c < 6; ++c) {
      const float scale = 1e-5f + std::fabs(high[c]) * 1e-5f;
      EXPECT_NEAR(mn[c], low[c], scale) << node << " " << c;
      EXPECT_NEAR(mx[c], high[c], scale) << node << " " << c;
      EXPECT_NEAR(extra[c], low[c] - permanent[c], scale) << node << " " << c;
    }
  }
  // The permanent pass carried the tip load alone: the tip moved.
  EXPECT_NE(NodeRecord(results, nodes, 1, 1)[2], 0.0f);

  // The beams' section displacements: every pass and the three extra
  // results, the extra ones the envelopes of the passes' sections.
  int32_t beams = 0;
  for (int64_t line = 1; line <= db.Lines().Count(); ++line) beams += db.Lines().GetKind(line) == lkBeam ? 1 : 0;
  ASSERT_GT(beams, 0);
  ASSERT_EQ(results.GetBlockSize(rblk::kBeamIndexII), (passes + 3) * beams * 5);
  auto sections = [&results, beams](int32_t set, int32_t beam) {
    uint8_t entry[5] = {};
    EXPECT_TRUE(results.ReadBlockPart(rblk::kBeamIndexII, ((set - 1) * beams + beam - 1) * 5 + 1, 5, entry));
    int32_t first = 0;
    std::memcpy(&first, entry, 4);
    std::vector<std::array<float, 7>> list(entry[4]);
    for (size_t s = 0; s < list.size(); ++s)
      EXPECT_TRUE(results.ReadBlockPart(rblk::kBeamDisplacementsII, (first - 1 + int32_t(s)) * 28 + 1, 28, list[s].data()));
    return list;
  };
  for (int32_t beam = 1; beam <= beams; ++beam) {
    const auto extra = sections(passes + 1, beam), mn = sections(passes + 2, beam), mx = sections(passes + 3, beam);
    ASSERT_FALSE(extra.empty());
    ASSERT_EQ(mn.size(), extra.size());
    ASSERT_EQ(mx.size(), extra.size());
    for (size_t s = 0; s < extra.size(); ++s) {
      std::array<float, 7> low{}, high{}, permanent{};
      bool first = true;
      for (int32_t p = 1; p <= passes; ++p) {
        const auto v = sections(p, beam);
        ASSERT_EQ(v.size(), extra.size());
        const int32_t own = dutch.OwnCaseId(p);
        for (size_t c = 1; c < 7; ++c) {
          if (own == -100) permanent[c] = v[s][c];
          if (own <= -10000) {
            low[c] = first ? v[s][c] : std::min(low[c], v[s][c]);
            high[c] = first ? v[s][c] : std::max(high[c], v[s][c]);
          }
          if (own == -101) low[c] -= v[s][c], high[c] -= v[s][c];
          if (own == -102) low[c] += v[s][c], high[c] += v[s][c];
        }
        if (own <= -10000) first = false;
      }
      // The position is carried.
      EXPECT_EQ(extra[s][0], sections(1, beam)[s][0]);
      for (size_t c = 1; c < 7; ++c) {
        const float scale = 1e-5f + std::fabs(high[c]) * 1e-5f;
        EXPECT_NEAR(mn[s][c], low[c], scale) << beam << " " << s << " " << c;
        EXPECT_NEAR(mx[s][c], high[c], scale) << beam << " " << s << " " << c;
        EXPECT_NEAR(extra[s][c], low[c] - permanent[c], scale) << beam << " " << s << " " << c;
      }
    }
  }
  // Which combination governs each section value, for the result displays.
  EXPECT_GT(results.GetBlockSize(rblk::kGoverningBeamsII), 0);
}

}  // namespace
