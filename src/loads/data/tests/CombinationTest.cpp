// Combinations follow deleted cases with their factors and superpose the stored case results under their own case ids.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"

namespace {

class CombinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int k = 2; k <= 5; ++k) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, "C" + std::to_string(k));
      db.LoadCases().AddCase(c);
    }
  }
  int64_t Add(std::vector<double> factors, uint8_t type = ctUser) {
    TTeherKombRec r{};
    for (size_t i = 0; i < factors.size(); ++i) r.Factors[i] = factors[i];
    return db.Combinations().AddCombination(r, type);
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(CombinationTest, DeletingACaseShiftsTheFactorsAndDropsCombinationsLeftEmpty) {
  Add({1.35, 1.5, 1.0});
  Add({1.0});
  db.Combinations().ResetMap();
  db.LoadCases().DeleteCase(2);
  ASSERT_EQ(db.Combinations().Count(), 2);
  TTeherKombRec r;
  db.Combinations().GetCombination(1, r);
  EXPECT_EQ(r.Factors[0], 1.35);
  EXPECT_EQ(r.Factors[1], 1.0);
  EXPECT_EQ(r.Factors[2], 0.0);
  EXPECT_EQ(+db.Combinations().MapEntry(1).Changed, 1);
  db.LoadCases().DeleteCase(1);
  ASSERT_EQ(db.Combinations().Count(), 1);  // (1.0) had nothing else
  EXPECT_EQ(+db.Combinations().MapEntry(2).Current, 0);
}

TEST_F(CombinationTest, DeletingACaseMarksOnlyTheCombinationsThatUseIt) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  for (int32_t c = 1; c <= 4; ++c) {
    TTeherRec load{};
    load.Case = c;
    load.Kind = 1;
    load.Entity = 1;
    SetLoadSingle(load, 17, -1);
    db.Loads().AddLoad(load);
  }
  Add({1.0});            // case 1 only
  Add({0, 1.5, 1.0});    // the deleted case with case 3
  Add({0, 0, 1.0});      // case 3, case 2 after the deletion
  Add({0, 0, 0, 2.0});   // case 4
  db.Combinations().ResetMap();
  db.LoadCases().DeleteCase(2);
  ASSERT_EQ(db.Combinations().Count(), 4);
  const int expected[] = {0, 1, 0, 0};
  for (int64_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(+db.Combinations().MapEntry(k).Changed, expected[k - 1]) << k;
    EXPECT_EQ(+db.Combinations().MapEntry(k).Current, k) << k;
  }
  TTeherKombRec r;
  db.Combinations().GetCombination(3, r);
  EXPECT_EQ(r.Factors[1], 1.0);
  EXPECT_EQ(r.Factors[2], 0.0);
  EXPECT_EQ(db.Loads().Count(), 3);
}

TEST_F(CombinationTest, GeneratedCombinationsThatUsedADeletedCaseGo) {
  Add({0, 0, 1.0}, ctGenerated);
  Add({1.0, 0, 0}, ctGenerated);
  Add({1.0, 1.0}, ctUser);
  db.LoadCases().DeleteCase(3);
  ASSERT_EQ(db.Combinations().Count(), 1);
  EXPECT_EQ(db.Combinations().GetType(1), ctUser);
}

TEST_F(CombinationTest, SuperposingIntoAnEmptyResultFileAddsNothing) {
  Add({1.0, 2.0});
  TPackedFile results;
  results.Create();
  db.Combinations().SuperposeResults(results, int32_t(db.LoadCases().Count()));
  EXPECT_EQ(results.Count(), 0);
}

TEST_F(CombinationTest, CombinationResultsAreTheFactoredSumsUnderIdsAfterTheCases) {
  Add({1.0, 2.0});
  Add({0, 0, 0, 0, 0.5});
  const int32_t N = 5, R = 2;
  TPackedFile results;
  results.Create();
  // Displacements: 6 singles per node, value = case * 10 + node.
  std::vector<float> disp;
  for (int32_t c = 1; c <= N; ++c)
    for (int32_t e = 1; e <= R; ++e)
      for (int k = 0; k < 6; ++k) disp.push_back(float(c * 10 + e));
  results.WriteBlock(317, disp.data(), int32_t(disp.size() * 4));
  // Bar forces: 4 bytes of the case's own, then 6 singles.
  std::vector<uint8_t> bars;
  for (int32_t c = 1; c <= N; ++c)
    for (int32_t e = 1; e <= R; ++e) {
      uint8_t rec[28] = {};
      rec[0] = uint8_t(c);
      const float v = 1;
      for (int k = 0; k < 6; ++k) std::memcpy(rec + 4 + 4 * k, &v, 4);
      bars.insert(bars.end(), rec, rec + 28);
    }
  results.WriteBlock(352, bars.data(), int32_t(bars.size()));
  std::vector<int32_t> phases;
  db.Combinations().SuperposeResults(results, N, [&](int32_t text, int32_t) { phases.push_back(text); });

  std::vector<float> d(size_t(results.GetBlockSize(317) / 4));
  results.ReadBlock(317, d.data(), int32_t(d.size() * 4));
  ASSERT_EQ(d.size(), size_t((N + 2) * R * 6));
  EXPECT_FLOAT_EQ(d[size_t(N * R * 6)], 11 + 2 * 21);          // combination 1, node 1
  EXPECT_FLOAT_EQ(d[size_t(N * R * 6 + 6)], 12 + 2 * 22);      // combination 1, node 2
  EXPECT_FLOAT_EQ(d[size_t((N + 1) * R * 6)], 0.5f * 51);      // combination 2, node 1
  std::vector<uint8_t> b(size_t(results.GetBlockSize(352)));
  results.ReadBlock(352, b.data(), int32_t(b.size()));
  EXPECT_EQ(b[size_t(N * R * 28)], 2);  // the last contributing case's own bytes stay
  float v;
  std::memcpy(&v, &b[size_t(N * R * 28 + 4)], 4);
  EXPECT_FLOAT_EQ(v, 3);
  std::vector<int32_t> index(size_t(results.GetBlockSize(kResultIndexBlock) / 4));
  results.ReadBlock(kResultIndexBlock, index.data(), int32_t(index.size() * 4));
  EXPECT_EQ(index, (std::vector<int32_t>{6, 1, 7, 1}));
  EXPECT_EQ(phases, (std::vector<int32_t>{2784, 0, 2785, 0, 2786, 0, 2787, 0, 2788, 0}));
}

TEST_F(CombinationTest, CombinedLoadsAreScaledUnderTheCombinationsIds) {
  TTeherRec r{};
  r.Case = 2;
  r.Kind = 1;
  r.Entity = 1;
  SetLoadSingle(r, 9, 10);
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Loads().AddLoad(r);
  Add({0, 1.5});
  const auto loads = db.Combinations().CombinedLoads(LoadKinds({1}));
  ASSERT_EQ(loads->Count(), 1);
  TTeherRec c;
  loads->Get(1, &c);
  EXPECT_EQ(c.Case, 6);
  EXPECT_EQ(LoadSingle(c, 9), 15.0f);
}

namespace {

// A code that works with critical combinations and makes two lists, or fails with its error.
class TListingCode : public TDBSzabvanyObj {
 public:
  TListingCode(TCodeModel* owner, int32_t error) : TDBSzabvanyObj(owner, 2), error_(error) {}
  bool UsesCriticalCombinations() override { return true; }
  int32_t GenerateCriticalCombinations(bool, uint8_t second) override {
    second_ = second;
    if (error_ != 0) return error_;
    TDBMertKombListObj& lists = *Owner()->CriticalCombinations();
    lists.Clear();
    lists.AddList(1, 1, false, {{1, 1.35}, {4, 1.5}});
    lists.AddList(1, 4, false, {{4, 1.5}, {2, 0.9}});
    return 0;
  }
  int32_t error_;
  uint8_t second_ = 0;
};

}  // namespace

TEST_F(CombinationTest, FactorsBecomePairsOfTheExistingCasesInCaseOrder) {
  TTeherKombRec r{};
  r.Factors[0] = 1.35;
  r.Factors[2] = -1;
  r.Factors[4] = 0.5;
  r.Factors[40] = 7;  // beyond the five cases
  TAutoKombA pairs;
  db.Combinations().FactorsToPairs(r, pairs);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].Case, 1);
  EXPECT_EQ(+pairs[0].Factor, 1.35);
  EXPECT_EQ(pairs[1].Case, 3);
  EXPECT_EQ(pairs[1].Factor, -1);
  EXPECT_EQ(pairs[2].Case, 5);
}

TEST_F(CombinationTest, CriticalListsReplaceTheGeneratedCombinations) {
  Add({1, 1});
  Add({0, 0, 1}, ctGenerated);
  TCodeModel* owner = db.DesignCode().Owner();
  ASSERT_NE(owner, nullptr);

  // A code without critical combinations, or a generation that fails (the
  // combinator missing, its dialog cancelled): the error, and the
  // combinations generated last time kept.
  const int32_t noLists = db.Combinations().CriticalToUserCombinations();
  EXPECT_NE(noLists, 0);
  EXPECT_EQ(db.Combinations().Count(), 2);

  auto failing = std::make_unique<TListingCode>(owner, 10003);
  failing->Create();
  db.AttachDesignCode(std::move(failing));
  EXPECT_EQ(db.Combinations().CriticalToUserCombinations(), 10003);
  ASSERT_EQ(db.Combinations().Count(), 2);
  EXPECT_EQ(db.Combinations().GetType(2), ctGenerated);

  auto listing = std::make_unique<TListingCode>(owner, 0);
  listing->Create();
  TListingCode* code = listing.get();
  db.AttachDesignCode(std::move(listing));
  EXPECT_EQ(db.Combinations().CriticalToUserCombinations(), 0);
  EXPECT_EQ(code->second_, 3);
  ASSERT_EQ(db.Combinations().Count(), 3);
  TTeherKombRec r;
  db.Combinations().GetCombination(2, r);
  EXPECT_EQ(db.Combinations().GetType(2), ctGenerated);
  EXPECT_EQ(r.Factors[0], 1.35);
  EXPECT_EQ(r.Factors[3], 1.5);
  db.Combinations().GetCombination(3, r);
  EXPECT_EQ(r.Factors[1], 0.9);
  EXPECT_EQ(db.Combinations().GetType(1), ctUser);
  // Run again: the lists replace the generated ones instead of adding to them.
  EXPECT_EQ(db.Combinations().CriticalToUserCombinations(), 0);
  EXPECT_EQ(db.Combinations().Count(), 3);
}

TEST_F(CombinationTest, CombinationSmoothingGroupsAreThoseOfTheFirstCaseMarkedWhereCasesDiffer) {
  Add({1.0, 1.0});
  Add({0, 2.0});
  // Two entities per case: entity 1 grouped alike in both cases, entity 2 not.
  // Index records (int32 start, int16 count); entries of 6 bytes.
  auto entry = [](uint8_t tag) { return std::vector<uint8_t>{tag, tag, tag, tag, tag, 0}; };
  auto index = [](std::vector<std::pair<int32_t, int16_t>> recs) {
    std::vector<uint8_t> b;
    for (auto [start, count] : recs) {
      uint8_t r[6];
      std::memcpy(r, &start, 4);
      std::memcpy(r + 4, &count, 2);
      b.insert(b.end(), r, r + 6);
    }
    return b;
  };
  std::vector<uint8_t> data;
  for (uint8_t tag : {1, 2, 3, 1, 2, 4}) {
    const auto e = entry(tag);
    data.insert(data.end(), e.begin(), e.end());
  }
  const auto idx = index({{1, 2}, {3, 1}, {4, 2}, {6, 1}});
  TPackedFile results;
  results.Create();
  results.WriteBlock(174, idx.data(), int32_t(idx.size()));
  results.WriteBlock(175, data.data(), int32_t(data.size()));
  db.Combinations().SuperposeResults(results, 2);

  std::vector<uint8_t> gotIndex(size_t(results.GetBlockSize(174))), gotData(size_t(results.GetBlockSize(175)));
  results.ReadBlock(174, gotIndex.data(), int32_t(gotIndex.size()));
  results.ReadBlock(175, gotData.data(), int32_t(gotData.size()));
  EXPECT_EQ(gotIndex, index({{1, 2}, {3, 1}, {4, 2}, {6, 1}, {7, 2}, {9, 1}, {10, 2}, {12, 1}}));
  std::vector<uint8_t> expected = data;
  for (auto [tag, mark] : std::vector<std::pair<uint8_t, uint8_t>>{{1, 0}, {2, 0}, {3, 2}, {1, 0}, {2, 0}, {4, 0}}) {
    auto e = entry(tag);
    e[5] = mark;
    expected.insert(expected.end(), e.begin(), e.end());
  }
  EXPECT_EQ(gotData, expected);
}

// Every superposed block kind, with runs longer than the records handled at a
// time, so that the parts of a run meet correctly.
TEST_F(CombinationTest, EveryValueBlockIsTheFactoredSumOfItsCases) {
  struct TBlockCase {
    uint16_t id;
    int32_t bytes, first;
  };
  const TBlockCase blocks[] = {{317, 24, 0},  {319, 24, 0},  {321, 24, 0},  {352, 28, 4},  {354, 28, 4},  {356, 4, 0},
                               {358, 72, 0},  {362, 288, 0}, {364, 288, 0}, {590, 128, 0}, {421, 108, 0}, {423, 108, 0},
                               {405, 24, 0},  {419, 24, 0},  {409, 24, 0},  {412, 36, 0},  {429, 4, 0}};
  const std::vector<std::vector<double>> factors = {{1.5, 0, 2.0}, {0.5, 1.0, 1.0}, {0, -1.0}};
  for (const auto& f : factors) Add(f);
  const int32_t N = 3, R = 4099;
  // Small whole values and halves: every sum is exact in single precision.
  auto value = [](int32_t i, int32_t e, int32_t v) { return float(i + 10 * (v % 5) + e % 7); };
  for (const TBlockCase& b : blocks) {
    SCOPED_TRACE(b.id);
    const int32_t values = (b.bytes - b.first) / 4;
    auto record = [&](std::vector<uint8_t>& into, int32_t e, auto&& valueOf) {
      std::vector<uint8_t> r(size_t(b.bytes), 0);
      const int32_t tag = e + 1;
      if (b.first > 0) std::memcpy(r.data(), &tag, 4);
      for (int32_t v = 0; v < values; ++v) {
        const float x = valueOf(e, v);
        std::memcpy(&r[size_t(b.first + 4 * v)], &x, 4);
      }
      into.insert(into.end(), r.begin(), r.end());
    };
    std::vector<uint8_t> stored;
    for (int32_t i = 1; i <= N; ++i)
      for (int32_t e = 0; e < R; ++e) record(stored, e, [&](int32_t ee, int32_t v) { return value(i, ee, v); });
    std::vector<uint8_t> expected = stored;
    for (const auto& f : factors)
      for (int32_t e = 0; e < R; ++e)
        record(expected, e, [&](int32_t ee, int32_t v) {
          double sum = 0;
          for (size_t i = 0; i < f.size(); ++i) sum += f[i] * value(int32_t(i + 1), ee, v);
          return float(sum);
        });
    TPackedFile results;
    results.Create();
    results.WriteBlock(b.id, stored.data(), int32_t(stored.size()));
    db.Combinations().SuperposeResults(results, N);
    std::vector<uint8_t> got(size_t(results.GetBlockSize(b.id)));
    results.ReadBlock(b.id, got.data(), int32_t(got.size()));
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(results.GetBlockSize(kResultIndexBlock), 3 * 8);
  }
}

// Each smoothing pair: a combination takes the groups of its first
// contributing case and marks an entity the cases group differently.
TEST_F(CombinationTest, EverySmoothingPairFollowsTheFirstContributingCase) {
  Add({1.0, 1.0, 0});
  Add({0, 1.0, 1.0});
  Add({0, 0, 2.0});
  auto entry = [](uint8_t tag, uint8_t mark) { return std::vector<uint8_t>{tag, 0, 0, 0, 0, mark}; };
  // Per case and entity its members; case 3 groups entity 2 otherwise.
  const std::vector<std::vector<std::vector<uint8_t>>> members = {{{1, 2}, {3}}, {{1, 2}, {3}}, {{1, 2}, {4}}};
  const std::vector<std::vector<std::pair<std::vector<uint8_t>, uint8_t>>> combined = {
      {{{1, 2}, 0}, {{3}, 0}}, {{{1, 2}, 0}, {{3}, 2}}, {{{1, 2}, 0}, {{4}, 0}}};
  auto index = [](int32_t start, uint16_t count) {
    std::vector<uint8_t> r(6);
    std::memcpy(r.data(), &start, 4);
    std::memcpy(&r[4], &count, 2);
    return r;
  };
  std::vector<uint8_t> idx, data, wantIdx, wantData;
  int32_t next = 1;
  for (const auto& c : members)
    for (const auto& group : c) {
      const auto r = index(next, uint16_t(group.size()));
      idx.insert(idx.end(), r.begin(), r.end());
      for (uint8_t t : group) {
        const auto e = entry(t, 0);
        data.insert(data.end(), e.begin(), e.end());
      }
      next += int32_t(group.size());
    }
  wantIdx = idx;
  wantData = data;
  for (const auto& c : combined)
    for (const auto& [group, mark] : c) {
      const auto r = index(next, uint16_t(group.size()));
      wantIdx.insert(wantIdx.end(), r.begin(), r.end());
      for (uint8_t t : group) {
        const auto e = entry(t, mark);
        wantData.insert(wantData.end(), e.begin(), e.end());
      }
      next += int32_t(group.size());
    }
  for (uint16_t id : {174, 176, 178}) {
    SCOPED_TRACE(id);
    TPackedFile results;
    results.Create();
    results.WriteBlock(id, idx.data(), int32_t(idx.size()));
    results.WriteBlock(uint16_t(id + 1), data.data(), int32_t(data.size()));
    db.Combinations().SuperposeResults(results, 3);
    std::vector<uint8_t> gotIdx(size_t(results.GetBlockSize(id))), gotData(size_t(results.GetBlockSize(uint16_t(id + 1))));
    results.ReadBlock(id, gotIdx.data(), int32_t(gotIdx.size()));
    results.ReadBlock(uint16_t(id + 1), gotData.data(), int32_t(gotData.size()));
    EXPECT_EQ(gotIdx, wantIdx);
    EXPECT_EQ(gotData, wantData);
  }
}

// Combinations whose block would pass the 32-bit length of a block are
// refused before anything is appended, not cut off part way.
TEST_F(CombinationTest, SuperposingRefusesABlockPastTheBlockLimitAndWritesNothing) {
  // 288-byte records, 4096 per case: 1821 combinations make the block just
  // pass 2^31 - 1 bytes.
  for (int k = 0; k < 1821; ++k) Add({1.0, 1.0});
  const std::vector<uint8_t> forces(size_t(2 * 4096 * 288), 1);
  const std::vector<uint8_t> disp(2 * 24, 1);
  TPackedFile results;
  results.Create();
  results.WriteBlock(317, disp.data(), int32_t(disp.size()));
  results.WriteBlock(362, forces.data(), int32_t(forces.size()));
  const int64_t bytes = results.Count();
  EXPECT_THROW(db.Combinations().SuperposeResults(results, 2), EKorvError);
  EXPECT_EQ(results.Count(), bytes);
  EXPECT_EQ(results.GetBlockSize(317), int32_t(disp.size()));
  EXPECT_EQ(results.GetBlockSize(kResultIndexBlock), 0);
}

TEST_F(CombinationTest, SuperposingRefusesResultsThatAreNotWholeRunsPerCase) {
  Add({1.0, 1.0});
  TPackedFile results;
  results.Create();
  const std::vector<uint8_t> disp(3 * 24, 0);  // three records over two cases
  results.WriteBlock(317, disp.data(), int32_t(disp.size()));
  const uint8_t index[6] = {9, 0, 0, 0, 1, 0};  // points past its data
  results.WriteBlock(176, index, 6);
  results.WriteBlock(176, index, 6);
  EXPECT_THROW(db.Combinations().SuperposeResults(results, 2), EResultFileDamaged);
  EXPECT_EQ(results.GetBlockSize(317), 72);
  results.WriteBlock(317, disp.data(), 48);
  std::vector<uint8_t> twice(index, index + 6);
  twice.insert(twice.end(), index, index + 6);
  results.WriteBlock(176, twice.data(), 12);
  EXPECT_THROW(db.Combinations().SuperposeResults(results, 2), EResultFileDamaged);
  EXPECT_EQ(results.GetBlockSize(317), 48);
}

TEST_F(CombinationTest, QueriesAndMarksFollowTheFactorsOfTheCases) {
  // Case 3 becomes an influence case: a combination using it is not plain.
  TTeherEsetRec c;
  db.LoadCases().GetLoadCase(3, c);
  c.Type = ctInfluence;
  db.LoadCases().SetLoadCase(3, c);
  Add({1.35, 1.5});
  Add({0, 0, 1.0}, ctGenerated);
  Add({0, 0, 0, 0, 0, 2.0});  // only a factor beyond the five cases
  EXPECT_TRUE(db.Combinations().IsPlainCombination(1));
  EXPECT_FALSE(db.Combinations().IsPlainCombination(2));
  EXPECT_TRUE(db.Combinations().TypeUsesCase(3, ctGenerated));
  EXPECT_FALSE(db.Combinations().TypeUsesCase(3, ctUser));
  EXPECT_FALSE(db.Combinations().TypeUsesCase(1, ctGenerated));

  db.Combinations().ResetMap();
  db.Combinations().MarkCombinationsWithCase(2);
  EXPECT_EQ(+db.Combinations().MapEntry(1).Changed, 1);
  EXPECT_EQ(+db.Combinations().MapEntry(2).Changed, 0);

  db.Combinations().RemoveEmptyCombinations();
  ASSERT_EQ(db.Combinations().Count(), 2);
  EXPECT_EQ(+db.Combinations().MapEntry(3).Current, 0);
  db.Combinations().DeleteCombinationsOfType(ctGenerated);
  ASSERT_EQ(db.Combinations().Count(), 1);
  EXPECT_EQ(db.Combinations().GetType(1), ctUser);
}

namespace {

// A code that makes its critical lists only while it has none, as the codes
// of the outside combinator do, from the first load group's first factor.
class TOnDemandCode : public TDBSzabvanyObj {
 public:
  TOnDemandCode(TCodeModel* owner, const TKorvDataBase& db) : TDBSzabvanyObj(owner, 2), db_(db) {}
  bool UsesCriticalCombinations() override { return true; }
  int32_t GenerateCriticalCombinations(bool force, uint8_t) override {
    TDBMertKombListObj& lists = *Owner()->CriticalCombinations();
    if (!force && lists.Count() > 0) return 0;
    ++Made;
    TTeherCsoportRec g{};
    db_.LoadGroups().GetGroup(1, g);
    lists.Clear();
    lists.AddList(1, 1, false, {{1, g.Factors[0]}});
    return 0;
  }
  int Made = 0;

 private:
  const TKorvDataBase& db_;
};

double FirstFactor(const TKorvDataBase& db) {
  double f[99] = {};
  db.CriticalCombinations().GetFactors(1, f);
  return f[0];
}

}  // namespace

TEST_F(CombinationTest, AChangedLoadGroupMakesTheCriticalListsBeMadeAgain) {
  TTeherCsoportRec group{};
  group.Factors[0] = 1.35;
  db.LoadGroups().AddGroup(group);
  auto owned = std::make_unique<TOnDemandCode>(db.DesignCode().Owner(), db);
  owned->Create();
  TOnDemandCode& code = *owned;
  db.AttachDesignCode(std::move(owned));
  TCodeModel* model = code.Owner();

  ASSERT_EQ(TDBMertKombListObj::Generate(code, model, false, 0), 0);
  EXPECT_EQ(code.Made, 1);
  EXPECT_EQ(FirstFactor(db), 1.35);
  TDBMertKombListObj::Generate(code, model, false, 0);
  EXPECT_EQ(code.Made, 1) << "an unchanged model keeps its lists";

  // The group's factor changes: the stale lists go and are made anew.
  group.Factors[0] = 1.5;
  db.LoadGroups().SetGroup(1, group);
  EXPECT_EQ(db.CriticalCombinations().Count(), 0);
  TDBMertKombListObj::Generate(code, model, false, 0);
  EXPECT_EQ(code.Made, 2);
  EXPECT_EQ(FirstFactor(db), 1.5);

  // Lists made while the change is still pending go when the stale results
  // are purged.
  ASSERT_TRUE(db.PendingChanges.Has(ckCriticalList));
  TPackedFile results;
  results.Create();
  bool changed = false;
  db.PurgeStaleResults(results, false, false, changed);
  EXPECT_EQ(db.CriticalCombinations().Count(), 0);
  TDBMertKombListObj::Generate(code, model, false, 0);
  EXPECT_EQ(code.Made, 3);
}
