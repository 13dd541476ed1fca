// Protects the road from a run to the result store: after a linear run the
// model's result sets read the displacements the run stored, envelope them
// over the cases and build governing values from the load groups. With
// KORVAN_RESULT_SEEDS set, the result files of the runs are copied there as
// seeds of the result file fuzzer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ResultQueries.h"
#include "platform/system/SysFiles.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"

namespace {

class ResultReadBackTest : public ModelRunTest {
 protected:
  bool RunLinear() {
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, 0, started, params) && started;
  }
  // The run's result file as a fuzz seed: a first byte choosing the frame
  // (beams) and design code, then the file.
  void KeepSeed(const std::string& name, uint8_t control) {
    const char* to = std::getenv("KORVAN_RESULT_SEEDS");
    if (!to) return;
    std::ifstream in(folder.File("frame.kve"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(std::string(to) + "/" + name, std::ios::binary);
    out.put(char(control));
    out << bytes;
  }
  ScratchFolder folder;
};

}  // namespace

TEST_F(ResultReadBackTest, ACantileverRunReadsBackThroughTheResultSets) {
  BuildCantilever(db, kDofAll);
  // Case 1 permanent, case 2 variable.
  SetPermanentAndVariableCases(db, 2);
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(RunLinear());
  ASSERT_NE(db.ResultSets(), nullptr);
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  ASSERT_EQ(set.ResultCount(), 2);
  const TElmozdulasObj& nodes = *set.Displacements[deNodes];
  const TPackedFile& file = *db.ResultFile();
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t n = 1; n <= 4; ++n) {
      TElmozdulasRec got;
      ASSERT_TRUE(nodes.GetDisplacement(r, n, got));
      float stored[6];
      ASSERT_TRUE(file.ReadBlockPart(rblk::kNodeDisplacements, ((r - 1) * 4 + n - 1) * 24 + 1, 24, stored));
      for (int k = 0; k < 6; ++k) EXPECT_EQ(got.v[k], stored[k]);
    }
  ASSERT_TRUE(db.ProcessChanges({30, 31}));
  // Both cases downwards at the tip (node 1): the envelope's minimum is the
  // lower, its maximum the higher; the governing minimum takes both factored.
  TElmozdulasRec c1, c2, mn, mx, gov;
  nodes.GetDisplacement(1, 1, c1);
  nodes.GetDisplacement(2, 1, c2);
  set.DisplacementEnvelopes[deNodes]->GetRecord(1, mn);
  set.DisplacementEnvelopes[deNodes]->GetRecord(4 + 1, mx);
  EXPECT_EQ(mn.v[2], std::min(c1.v[2], c2.v[2]));
  EXPECT_EQ(mx.v[2], std::max(c1.v[2], c2.v[2]));
  std::string text;
  set.GoverningDisplacements[deNodes]->GetGoverning(1, 3, gov, text, 1);
  EXPECT_FLOAT_EQ(gov.v[2], c1.v[2] + c2.v[2]);
  EXPECT_EQ(text, "[" + db.LoadCases().CaseName(1) + "] {" + db.LoadCases().CaseName(2) + "}");
  KeepSeed("cantilever.kve", uint8_t(2 | (2 << 2)));
}

TEST_F(ResultReadBackTest, AGoverningDisplacementQueryReadsOneRecordAndHoldsTheCantileversTheory) {
  // A governing displacement asked through the model's queries, as hints,
  // value windows and tables ask it, reads the combination record of its
  // node and side and nothing else of the model: the load groups stay read,
  // nothing is rebuilt. Its values are the combination of the cantilever's
  // two cases by beam theory (tip force F: F x^2 (3L - x) / 6EI; uniform q:
  // q x^2 (6L^2 - 4Lx + x^2) / 24EI), both downwards: the minimum takes
  // the variable case with the permanent one, the maximum the permanent
  // case alone. They are those of a query that reads the groups anew.
  BuildCantilever(db, kDofAll);
  SetPermanentAndVariableCases(db, 2);
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(RunLinear());
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  const auto ask = [&](int32_t node, int32_t side, int32_t component) {
    TAzonositasRec hit = EmptyHit();
    hit.Kind = qoNode;
    hit.Index = node;
    TResultValues8 values{};
    float position = 0;
    std::string name;
    db.GetDisplacement(hit, 1, 4, side, component, true, values, position, name);
    std::array<float, 8> v{};
    std::memcpy(v.data(), values.v, sizeof values.v);
    return std::pair{v, name};
  };
  ask(1, 1, 3);  // builds the governing values
  auto* governing = dynamic_cast<TMertElmozdulasI*>(set.GoverningDisplacements[deNodes].get());
  ASSERT_NE(governing, nullptr);
  ASSERT_FALSE(governing->Empty());

  const double EI = kCantileverE * kCantileverI, L = kCantileverLength;
  const auto tip = [&](double x) { return kCantileverTip * x * x * (3 * L - x) / (6 * EI); };
  const auto uniform = [&](double x) {
    return kCantileverUniform * x * x * (6 * L * L - 4 * L * x + x * x) / (24 * EI);
  };
  struct TNodeAt {
    int32_t node;
    double x;
  };
  const TNodeAt nodes[] = {{1, 3}, {3, 2}, {4, 1}};
  const int64_t loads = governing->ModelLoads(), reads = governing->CombinationReads();
  int64_t queries = 0;
  std::vector<std::pair<std::array<float, 8>, std::string>> kept;
  for (const TNodeAt& n : nodes)
    for (int32_t side = 1; side <= 2; ++side) {
      SCOPED_TRACE("node " + std::to_string(n.node) + " side " + std::to_string(side));
      const double expected = side == 1 ? tip(n.x) + uniform(n.x) : tip(n.x);
      const auto [uz, name] = ask(n.node, side, 3);
      ++queries;
      EXPECT_NEAR(uz[2], expected, 1e-5 * std::fabs(expected));
      const std::string permanent = "[" + db.LoadCases().CaseName(1) + "]";
      EXPECT_EQ(name, side == 1 ? permanent + " {" + db.LoadCases().CaseName(2) + "}" : permanent);
      for (int32_t component = 1; component <= 6; ++component, ++queries) kept.push_back(ask(n.node, side, component));
    }
  EXPECT_EQ(governing->ModelLoads(), loads);
  EXPECT_EQ(governing->CombinationReads() - reads, queries);
  // The same queries, each after a change of the model that makes the
  // groups be read anew.
  size_t i = 0;
  for (const TNodeAt& n : nodes)
    for (int32_t side = 1; side <= 2; ++side)
      for (int32_t component = 1; component <= 6; ++component, ++i) {
        db.Changed({ckModified});
        const auto fresh = ask(n.node, side, component);
        EXPECT_EQ(fresh.first, kept[i].first) << n.node << " " << side << " " << component;
        EXPECT_EQ(fresh.second, kept[i].second);
      }
  EXPECT_EQ(governing->ModelLoads() - loads, int64_t(kept.size()));
}

TEST_F(ResultReadBackTest, APortalRunReadsBackThroughTheResultSets) {
  BuildStiffGirderPortal(db, 4, 6, 1e-5);
  fixture::AddLoadCases(db, 2);
  for (int32_t c = 1; c <= 2; ++c) {
    TTeherRec load = fixture::MakeLoad(c, 2, 1);
    SetLoadSingle(load, 9 + 4 * (c - 1), 10.0f * float(c));
    db.Loads().Append(&load);
  }
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(RunLinear());
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  ASSERT_EQ(set.ResultCount(), 2);
  TElmozdulasRec top;
  ASSERT_TRUE(set.Displacements[deNodes]->GetDisplacement(1, 2, top));
  EXPECT_GT(top.v[0], 0.0f);  // pushed along x
  KeepSeed("portal.kve", uint8_t(2));
}

// The envelope flags the engineer set are model data: saved with the model
// after the run, they come back with it and choose the envelope again.
TEST_F(ResultReadBackTest, EnvelopeFlagsAndResultsComeBackWithTheSavedModel) {
  BuildCantilever(db, kDofAll);
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(RunLinear());
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 2);
  flags.SetValue(1, false);  // only the uniform load in the envelope
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), true));
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(folder.File("frame.kvs"), true));
  ASSERT_NE(reread.ResultSets(), nullptr);
  TStatikaIEredmObj& set = *reread.ResultSets()->StatikaI;
  ASSERT_EQ(set.ResultCount(), 2);
  EXPECT_FALSE(reread.EnvelopeFlags(false).GetValue(1));
  EXPECT_TRUE(reread.EnvelopeFlags(false).GetValue(2));
  ASSERT_TRUE(reread.ProcessChanges({30}));
  TElmozdulasRec uniform, mn;
  set.Displacements[deNodes]->GetDisplacement(2, 1, uniform);
  set.DisplacementEnvelopes[deNodes]->GetRecord(1, mn);
  EXPECT_EQ(mn.v[2], uniform.v[2]);
  TEnvelopeSourceRec source;
  set.DisplacementEnvelopes[deNodes]->GetSource(1, source);
  EXPECT_EQ(source.Result[2], 2);
}
