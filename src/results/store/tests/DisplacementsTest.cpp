// Protects the displacement results: reads by result and entity, resultants,
// envelopes over the included results, the governing displacements of the
// load groups with their labels and members, the nonlinear governing values
// taken from a run, and blocks that read as empty when damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/stores/tests/SparseBlockFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "platform/system/SysProcess.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

class DisplacementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    beamfix::AddBeams(db, 2);  // three nodes
    results.Create();
  }
  TStatikaIEredmObj& Open() {
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
    return *set;
  }
  void WriteIndex(int32_t n) {
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= n; ++r) index.insert(index.end(), {r, 1});
    results.DeleteBlock(rblk::kResultIndex);
    results.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
  }
  TKorvDataBase db;
  TPackedFile results;
  std::unique_ptr<TStatikaIEredmObj> set;
};

}  // namespace

TEST_F(DisplacementsTest, ResultantsAndReadsOutsideTheStore) {
  beamfix::WriteNodeDisplacements(results, 3, 2, [](int32_t r, int32_t n, int32_t, int32_t k) {
    const float v[6] = {3, 4, 0, 0, 0, 2};
    return r == 2 && n == 3 ? v[k - 1] : float(k);
  });
  WriteIndex(2);
  TStatikaIEredmObj& s = Open();
  ASSERT_TRUE(s.Prepare({29}));
  const TElmozdulasObj& nodes = *s.Displacements[deNodes];
  ASSERT_NE(nodes.Resultant(), nullptr);
  TEredoElmozdulasRec e;
  ASSERT_TRUE(nodes.Resultant()->GetRecord(6, e));
  EXPECT_FLOAT_EQ(e.Translation, 5);
  EXPECT_FLOAT_EQ(e.Rotation, 2);
  TElmozdulasRec r;
  for (auto [result, entity] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 1}, {1, 0}, {1, 4}}) {
    EXPECT_FALSE(nodes.GetDisplacement(result, entity, r));
    EXPECT_EQ(r.v[0], 0.0f);
  }
  EXPECT_FALSE(nodes.Resultant()->GetRecord(7, e));
}

TEST_F(DisplacementsTest, DamagedBlocksReadAsEmpty) {
  struct TCase {
    const char* what;
    int32_t bytes;
  };
  for (const TCase& c : std::vector<TCase>{{"cut inside a record", 3 * 24 * 2 - 5},
                                           {"entities unlike the model's", 4 * 24},
                                           {"one byte", 1}}) {
    TPackedFile file;
    file.Create();
    std::vector<uint8_t> bytes(size_t(c.bytes), 7);
    file.WriteBlock(rblk::kNodeDisplacements, bytes.data(), c.bytes);
    TStatikaIEredmObj s(db);
    s.Open(file);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.Displacements[deNodes]->Count(), 0);
    TElmozdulasRec r;
    EXPECT_FALSE(s.Displacements[deNodes]->GetDisplacement(1, 1, r));
    EXPECT_TRUE(s.Prepare({29, 30, 31}));
    EXPECT_TRUE(s.DisplacementEnvelopes[deNodes]->Empty());
  }
}

TEST_F(DisplacementsTest, EnvelopeOfIncludedResults) {
  // Node values by result: ux 1, 3, 3; uy 5, 4, 4; uz 0, 100, 2.
  beamfix::WriteNodeDisplacements(results, 3, 3, [](int32_t r, int32_t, int32_t, int32_t k) {
    const float t[3][3] = {{1, 5, 0}, {3, 4, 100}, {3, 4, 2}};
    return k <= 3 ? t[r - 1][k - 1] : 0.0f;
  });
  WriteIndex(3);
  beamfix::SetCase(db, 3, "L3", 0);
  TStatikaIEredmObj& s = Open();
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 3);
  flags.SetValue(1, false);
  flags.SetValue(2, true);
  flags.SetValue(3, true);
  ASSERT_TRUE(s.Prepare({30}));
  const TBurkElmozdulasObj& e = *s.DisplacementEnvelopes[deNodes];
  TElmozdulasRec mn, mx;
  TEnvelopeSourceRec smn, smx;
  e.GetRecord(2, mn);
  e.GetRecord(3 + 2, mx);
  e.GetSource(2, smn);
  e.GetSource(3 + 2, smx);
  EXPECT_EQ(mn.v[0], 3.0f);
  EXPECT_EQ(smn.Result[0], 2);  // a tie keeps the earlier
  EXPECT_EQ(mx.v[2], 100.0f);
  EXPECT_EQ(mn.v[2], 2.0f);
  EXPECT_EQ(smn.Result[2], 3);
  // Results beyond those stored take no part.
  s.ClearEnvelopes();
  flags.Add(true);
  flags.SetValue(2, false);
  ASSERT_TRUE(s.Prepare({30}));
  e.GetRecord(1, mn);
  EXPECT_EQ(mn.v[2], 2.0f);
  e.GetSource(1, smn);
  EXPECT_EQ(smn.Result[0], 3);
}

TEST_F(DisplacementsTest, GoverningDisplacementsByRuleSetWithTheirLabels) {
  // Cases: 1 G (permanent), 2 Q1 and 3 Q2 (variable group Q), 4 W (variable
  // group W), 5 E (seismic case in group Q).
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1, 0, 0, 1, 1}});
  beamfix::AddGroup(db, "Q", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "W", {gkVariable, false, {1.5, 0, 0.6, 0.5, 0.1, 1.0}});
  beamfix::SetCase(db, 1, "G", 1);
  beamfix::SetCase(db, 2, "Q1", 2);
  beamfix::SetCase(db, 3, "Q2", 2);
  beamfix::SetCase(db, 4, "W", 3);
  // uz of node 1 by case: G -2, Q1 -3, Q2 1, W -1; at node 2 every
  // variable case lowers what the permanent case raises.
  beamfix::WriteNodeDisplacements(results, 3, 4, [](int32_t r, int32_t n, int32_t, int32_t k) {
    const float uz[4] = {-2, -3, 1, -1};
    if (n == 2) return r == 1 ? 1.0f : -1.0f;
    return k == 3 ? uz[r - 1] : 0.0f;
  });
  WriteIndex(4);
  struct TRule {
    uint8_t code, setting;
    float min, max;
    std::string minText, maxText;
  };
  for (const TRule& rule : std::vector<TRule>{
           {0, 0, -2 - 1.2f * 3 - 0.6f, -2 + 1.2f * 1, "[G] {1.2*Q1} (0.6*W)", "[G] {1.2*Q2}"},
           {2, 1, -2 - 3 - 0.6f, -2 + 1, "[G] {Q1} (0.6*W)", "[G] {Q2}"},
           {2, 2, -2 - 0.5f * 3 - 0.1f, -2 + 0.5f, "[G] {0.5*Q1} (0.1*W)", "[G] {0.5*Q2}"},
           {2, 0, -2 - 0.3f * 3 - 0.1f, -2 + 0.3f, "[G] (0.3*Q1+0.1*W)", "[G] (0.3*Q2)"},
           {1, 0, -2 - 0.9f * 3 - 0.9f, -2 + 1, "[G] (0.9*Q1+0.9*W)", "[G] (Q2)"},
       }) {
    db.ModelSettings.DesignCode = rule.code;
    db.ModelSettings.Reserved1096 = rule.setting;
    TStatikaIEredmObj& s = Open();
    ASSERT_TRUE(s.Prepare({31}));
    TMertElmozdulasObj& g = *s.GoverningDisplacements[deNodes];
    SCOPED_TRACE("code " + std::to_string(rule.code) + " setting " + std::to_string(rule.setting));
    TElmozdulasRec stored, rebuilt;
    std::string text;
    g.GetRecord(1, stored);
    EXPECT_FLOAT_EQ(stored.v[2], rule.min);
    g.GetGoverning(1, 3, rebuilt, text, 1);
    EXPECT_FLOAT_EQ(rebuilt.v[2], rule.min);
    EXPECT_EQ(text, rule.minText);
    g.GetRecord(3 + 1, stored);
    EXPECT_FLOAT_EQ(stored.v[2], rule.max);
    g.GetGoverning(1, 3, rebuilt, text, 2);
    EXPECT_FLOAT_EQ(rebuilt.v[2], rule.max);
    EXPECT_EQ(text, rule.maxText);
    // Permanent cases alone: the label is the bracketed part only.
    g.GetGoverning(2, 1, rebuilt, text, 2);
    EXPECT_EQ(text, "[G]");
    EXPECT_FLOAT_EQ(rebuilt.v[0], 1.0f);
  }
  {
    // The groups and the rule are read once per build: queries between two
    // builds share them, a rebuild reads them anew.
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.Reserved1096 = 1;
    TStatikaIEredmObj& s = Open();
    ASSERT_TRUE(s.Prepare({31}));
    TMertElmozdulasObj& g = *s.GoverningDisplacements[deNodes];
    TElmozdulasRec rebuilt;
    std::string text;
    for (int k = 0; k < 2; ++k) {
      g.GetGoverning(1, 3, rebuilt, text, 1);
      EXPECT_EQ(text, "[G] {Q1} (0.6*W)");
    }
    db.ModelSettings.Reserved1096 = 2;
    ASSERT_TRUE(g.Build());
    g.GetGoverning(1, 3, rebuilt, text, 1);
    EXPECT_EQ(text, "[G] {0.5*Q1} (0.1*W)");
    EXPECT_FLOAT_EQ(rebuilt.v[2], -2 - 0.5f * 3 - 0.1f);
  }
  // A seismic member is added last, with the seismic rule.
  beamfix::SetCase(db, 5, "E", 2, 2);
  beamfix::WriteNodeDisplacements(results, 3, 5, [](int32_t r, int32_t n, int32_t, int32_t k) {
    const float uz[5] = {-2, -3, 1, -1, 0};
    if (n != 1) return 0.0f;
    if (r == 5) return k == 3 ? -10.0f : (k == 1 ? -4.0f : 0.0f);
    return k == 3 ? uz[r - 1] : (k == 1 ? 2.0f : 0.0f);
  });
  WriteIndex(5);
  db.ModelSettings.DesignCode = 2;
  db.ModelSettings.Reserved1096 = 1;
  TStatikaIEredmObj& s = Open();
  ASSERT_TRUE(s.Prepare({31}));
  TAutoKombA members;
  s.GoverningDisplacements[deNodes]->GetMembers(1, 3, members, 1);
  ASSERT_FALSE(members.empty());
  EXPECT_EQ(members.back().Case, 5);
  TElmozdulasRec rebuilt;
  std::string text;
  s.GoverningDisplacements[deNodes]->GetGoverning(1, 3, rebuilt, text, 1);
  EXPECT_EQ(text, "[G] {E} (0.6*W)");
  EXPECT_FLOAT_EQ(rebuilt.v[2], -2 - 10 - 0.6f);
  // ux so far 2 (G) + 0.6 x 2 (W) = 3.2, positive: the seismic -4 adds 4.
  EXPECT_FLOAT_EQ(rebuilt.v[0], 2 + 0.6f * 2 + 4);
}

TEST_F(DisplacementsTest, GoverningQueryReadsOneRecordAndSeesARenamedCase) {
  // A query reads its combination record and explains it with the load
  // groups read at the build: the same answers as a query that reads the
  // groups anew, and no table read. A renamed case (a change that keeps the
  // results) shows in the next label. The request for the derived results
  // that comes with every query builds nothing once they are built.
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1, 0, 0, 1, 1}});
  beamfix::AddGroup(db, "Q", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "W", {gkVariable, false, {1.5, 0, 0.6, 0.5, 0.1, 1.0}});
  beamfix::SetCase(db, 1, "G", 1);
  beamfix::SetCase(db, 2, "Q1", 2);
  beamfix::SetCase(db, 3, "Q2", 2);
  beamfix::SetCase(db, 4, "W", 3);
  beamfix::WriteNodeDisplacements(results, 3, 4, [](int32_t r, int32_t n, int32_t, int32_t k) {
    return float(((r * 7 + n * 3 + k * 5) % 11) - 5);
  });
  WriteIndex(4);
  db.ModelSettings.DesignCode = 2;
  db.ModelSettings.Reserved1096 = 1;
  TStatikaIEredmObj& s = Open();
  ASSERT_TRUE(s.Prepare({31}));
  auto& g = dynamic_cast<TMertElmozdulasI&>(*s.GoverningDisplacements[deNodes]);
  // Each query asks for the derived results again: with them built, it
  // builds nothing and shows no progress.
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  for (int64_t r = 1; r <= flags.Count(); ++r) flags.SetValue(r, true);
  ASSERT_TRUE(s.Prepare({30}));
  ASSERT_FALSE(s.DisplacementEnvelopes[deNodes]->Empty());
  int begins = 0;
  db.OnProgressBegin = [&](TKorvDataBase*, int32_t, double) { ++begins; };
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(s.Prepare({29, 30, 31}));
  EXPECT_EQ(begins, 0);
  db.OnProgressBegin = nullptr;
  struct TAnswer {
    TElmozdulasRec r;
    std::string text;
    TAutoKombA members;
  };
  const auto askAll = [&](bool readGroupsAnew) {
    std::vector<TAnswer> answers;
    for (int32_t node = 1; node <= 3; ++node)
      for (int32_t side = 1; side <= 2; ++side)
        for (int32_t k = 1; k <= 6; ++k) {
          if (readGroupsAnew) db.Changed({ckModified});
          TAnswer a;
          g.GetGoverning(node, k, a.r, a.text, side);
          a.members = g.Members();
          answers.push_back(a);
        }
    return answers;
  };
  const int64_t loads = g.ModelLoads(), reads = g.CombinationReads();
  const std::vector<TAnswer> cached = askAll(false);
  EXPECT_EQ(g.ModelLoads(), loads);
  EXPECT_EQ(g.CombinationReads() - reads, int64_t(cached.size()));
  const std::vector<TAnswer> fresh = askAll(true);
  EXPECT_EQ(g.ModelLoads() - loads, int64_t(fresh.size()));
  ASSERT_EQ(cached.size(), fresh.size());
  for (size_t i = 0; i < cached.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(cached[i].r.v, fresh[i].r.v, sizeof cached[i].r.v), 0);
    EXPECT_EQ(cached[i].text, fresh[i].text);
    ASSERT_EQ(cached[i].members.size(), fresh[i].members.size());
    for (size_t m = 0; m < cached[i].members.size(); ++m) {
      // Copied out of the packed records: the macros bind references.
      const auto caseC = cached[i].members[m].Case, caseF = fresh[i].members[m].Case;
      const double factorC = cached[i].members[m].Factor, factorF = fresh[i].members[m].Factor;
      EXPECT_EQ(caseC, caseF);
      EXPECT_EQ(factorC, factorF);
    }
  }
  // The permanent case is in every combination.
  TElmozdulasRec r;
  std::string text;
  g.GetGoverning(1, 3, r, text, 1);
  ASSERT_EQ(text.rfind("[G]", 0), 0u) << text;
  TTeherEsetRec renamed{};
  ASSERT_TRUE(db.LoadCases().GetLoadCase(1, renamed));
  TDBTeherEsetObj::SetCaseName(renamed, "Dead");
  db.LoadCases().SetLoadCase(1, renamed);
  ASSERT_FALSE(g.Empty());
  g.GetGoverning(1, 3, r, text, 1);
  EXPECT_EQ(text.rfind("[Dead]", 0), 0u) << text;
}

TEST_F(DisplacementsTest, NonlinearGoverningValuesComeFromTheRun) {
  // Two increments of case -4: minima and maxima of the three nodes.
  std::vector<float> v;
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t n = 1; n <= 3; ++n)
      for (int32_t k = 1; k <= 6; ++k) v.push_back(float(r * 100 + n * 10 + k));
  results.WriteBlock(rblk::kNodeDisplacementsII, v.data(), int32_t(v.size() * 4));
  const int32_t index[2] = {1, 2};
  results.WriteBlock(rblk::kResultIndexII, index, 8);
  std::vector<uint8_t> params(rblk::kParamBytes, 0);
  const int32_t id = -4;
  std::memcpy(&params[1], &id, 4);
  params[0] = 1;
  results.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
  // Node 2's maximum uz was governed by combination 1 of the design code.
  std::vector<int32_t> numbers(6 * 6, 0);
  numbers[size_t((3 + 2 - 1) * 6 + 2)] = 1;
  results.WriteBlock(rblk::kGoverningNodesII, numbers.data(), int32_t(numbers.size() * 4));
  beamfix::SetCase(db, 2, "Q", 0);
  db.CriticalCombinations().AddList(1, 2, false, TAutoKombA{{1, 1.35}, {2, 1.5}});
  TStatikaIIEredmObj s(db);
  s.Open(results);
  ASSERT_EQ(s.FirstResultOfCase4(), 1);
  EXPECT_FALSE(db.EnvelopeFlags(true).GetValue(1));
  ASSERT_TRUE(s.Prepare({34}));
  TMertElmozdulasObj& g = *s.GoverningDisplacements[deNodes];
  TElmozdulasRec r;
  std::string text;
  g.GetGoverning(2, 3, r, text, 2);
  EXPECT_EQ(r.v[2], 223.0f);
  // Labelled with the cases' names: the leading case in angle brackets.
  EXPECT_EQ(text, "[1.35*" + db.LoadCases().CaseName(1) + "] <1.5*Q>");
  TAutoKombA members;
  g.GetMembers(2, 3, members, 2);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(g.Descriptor().Factors[1], 1.5f);
  // No governing combination for the minimum: a zero record, no text.
  g.GetGoverning(2, 3, r, text, 1);
  EXPECT_EQ(r.v[2], 0.0f);
  EXPECT_EQ(text, "");
  g.GetGoverning(9, 3, r, text, 2);
  EXPECT_EQ(r.v[2], 0.0f);
}

TEST_F(DisplacementsTest, ResultsPastTwoGiBOfTheBlockReadBackWhole) {
  // Node displacements of 1000 nodes: 89,478 results fill 2,147,472,000
  // bytes of the block (made by hand, sparse, with one result's room to
  // spare); one more, appended as a run appends it, ends 24,000 bytes past
  // 2^31. Its last record lies at byte 2,147,495,977 and must read back.
  namespace fs = std::filesystem;
  constexpr int32_t kNodes = 1000, kResults = 89478;
  constexpr int64_t kPerResult = int64_t(kNodes) * 24, kLength = kResults * kPerResult;
  static_assert(kLength < (int64_t(1) << 31) && kLength + kPerResult > (int64_t(1) << 31));
  const std::string folder = fs::temp_directory_path() / ("korvan-displacements-" + std::to_string(sys::ProcessId()));
  fs::create_directories(folder);
  const std::string name = folder + "/results.kve";
  auto record = [](float base) {
    std::string b(24, '\0');
    for (int k = 0; k < 6; ++k) {
      const float v = base + float(k);
      std::memcpy(&b[size_t(k) * 4], &v, 4);
    }
    return b;
  };
  sparsefile::MakeOneBlockFile(name, rblk::kNodeDisplacements, kLength, kLength + kPerResult, record(10));
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    std::vector<uint8_t> next(size_t(kPerResult), 0);
    const std::string last = record(20), first = record(30);
    std::memcpy(next.data(), first.data(), 24);
    std::memcpy(next.data() + kPerResult - 24, last.data(), 24);
    f.AppendBytes(rblk::kNodeDisplacements, next.data(), int32_t(next.size()));
  }
  TPackedFile f;
  f.CreateOpenRead(name, 65536, 4);
  TElmozdulasObj nodes(db);
  nodes.Create(f, kNodes, rblk::kNodeDisplacements);
  ASSERT_EQ(nodes.Count(), int64_t(kResults + 1) * kNodes);
  struct Case {
    int32_t result, node;
    float first;  // the record's first value; the others follow it by 1
  };
  for (const Case c : {Case{kResults, kNodes, 10}, Case{kResults + 1, 1, 30}, Case{kResults + 1, kNodes, 20},
                       Case{kResults + 1, 2, 0}}) {
    SCOPED_TRACE(c.result);
    TElmozdulasRec r;
    ASSERT_TRUE(nodes.GetDisplacement(c.result, c.node, r));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.v[k], c.first == 0 ? 0.0f : c.first + float(k));
  }
  TElmozdulasRec r;
  EXPECT_FALSE(nodes.GetDisplacement(kResults + 2, 1, r));
  fs::remove_all(folder);
}

TEST(EnvelopeFlagsTest, DefaultsMarkTheCombinationsOrTheStaticAndSeismicCases) {
  TKorvDataBase db;
  db.Create();
  beamfix::AddBeams(db, 1);
  beamfix::SetCase(db, 1, "L1", 0, 0);
  beamfix::SetCase(db, 2, "Infl", 0, 1);
  beamfix::SetCase(db, 3, "E", 0, 2);
  TPackedFile results;
  results.Create();
  const int32_t index[6] = {1, 1, 2, 1, 3, 1};
  results.WriteBlock(rblk::kResultIndex, index, 24);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 3);
  EXPECT_TRUE(flags.GetValue(1));
  EXPECT_FALSE(flags.GetValue(2));
  EXPECT_TRUE(flags.GetValue(3));
  EXPECT_EQ(flags.CountIncluded(), 2);
  TEredmBlokkList blocks;
  set.GetEnvelopeBlocks(blocks);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].Factors, (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(blocks[1].Text, "E");
  EXPECT_EQ(blocks[1].ExtremeKind, 3);
  // With combinations only the combinations count.
  TTeherKombRec k{};
  db.Combinations().AddCombination(k, 0);
  flags.RebuildFlags(set);
  ASSERT_EQ(flags.Count(), 4);
  EXPECT_EQ(flags.CountIncluded(), 1);
  EXPECT_TRUE(flags.GetValue(4));
}
