// The Dutch serviceability passes: the code's own case list, the loads of
// each pass (the reduced load state keeps one load per element and group),
// and the envelopes and permanent state that become its three extra results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

struct TPassModel : TFakeCodeModel {
  bool statics = true;
  std::vector<TGoverningCombination> governing;
  bool HasStaticDisplacements() const override { return statics; }
  void GoverningDisplacementCombinations(std::vector<TGoverningCombination>& list) override { list = governing; }
};

TLoadGroupRec PassGroup(uint8_t kind, double f3 = 0.5, double f6 = 0.6) {
  TLoadGroupRec g{};
  g.Kind = kind;
  g.Factors[2] = f3;
  g.Factors[5] = f6;
  return g;
}

THollandSzabvany& AsDutch(std::unique_ptr<TDBSzabvanyObj>& code) { return static_cast<THollandSzabvany&>(*code); }

std::vector<int32_t> OwnIds(const THollandSzabvany& code) {
  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= code.VibrationOption(); ++i) ids.push_back(code.OwnCaseId(i));
  return ids;
}

TEST(HollandPassesTest, TheInputCheckRefusesWithoutGroupsOrResultsAndKeepsTheList) {
  TPassModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  int32_t error = 0;
  EXPECT_FALSE(code->CheckVibrationInput(error));
  EXPECT_EQ(error, 1055);
  model.groupRecs = {PassGroup(0)};
  model.caseGroups = {1};
  ASSERT_TRUE(code->CheckVibrationInput(error));
  EXPECT_EQ(error, 0);
  const std::vector<int32_t> before = OwnIds(AsDutch(code));
  EXPECT_EQ(before, (std::vector<int32_t>{-100, -101, -102}));
  model.statics = false;
  EXPECT_FALSE(code->CheckVibrationInput(error));
  EXPECT_EQ(error, 1057);
  EXPECT_EQ(OwnIds(AsDutch(code)), before);
  // Groups whose cases are in none: the list cannot be generated (the
  // model hears 1056), the own list still holds the reduced load state.
  model.statics = true;
  model.caseGroups = {0};
  EXPECT_TRUE(code->CheckVibrationInput(error));
  EXPECT_EQ(OwnIds(AsDutch(code)), (std::vector<int32_t>{-101, -102}));
  ASSERT_FALSE(model.errors.empty());
  EXPECT_EQ(model.errors.back().first, 1056);
}

TEST(HollandPassesTest, GoverningCombinationsBecomeOwnEntriesNamedByTheModelsList) {
  TPassModel model;
  model.groupRecs = {PassGroup(0), PassGroup(1)};
  model.caseGroups = {1, 1, 2};
  const TAutoKombA withVariable = {{1, 1.0}, {2, 1.0}, {3, 0.5}}, permanentOnly = {{1, 1.0}, {2, 1.0}};
  model.governing = {{withVariable, 3}, {permanentOnly, 0}, {withVariable, 3}};
  auto code = CreateDesignCode(&model, dcDutch);
  int32_t error = -1;
  ASSERT_TRUE(code->CheckVibrationInput(error));
  const THollandSzabvany& dutch = AsDutch(code);
  // The governing combination without a variable case is left out; the
  // repeated one is kept once.
  ASSERT_EQ(OwnIds(dutch), (std::vector<int32_t>{-100, -10000, -101, -102}));
  TAutoKombA terms;
  dutch.OwnCases().GetPairs(1, terms);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(dutch.OwnCases().GetLeadingCase(2), 3);
  // The model's list was generated anew and names the entry.
  const int32_t m = dutch.OwnCaseMap(2);
  ASSERT_GT(m, 0);
  TAutoKombA listed;
  model.list.GetPairs(m, listed);
  ASSERT_EQ(listed.size(), withVariable.size());
  for (size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(Val(listed[k].Case), Val(withVariable[k].Case));
  EXPECT_EQ(model.list.GetLeadingCase(m), 3);
  EXPECT_GT(model.list.Count(), 1);
  // The passes: one per entry, case ids of the results, two passes for -102.
  const int32_t passes[4] = {1, 2, 3, 4};
  EXPECT_EQ(code->VibrationOption(), 4);
  EXPECT_EQ(code->ResultPassOption(&passes[0]), -100);
  EXPECT_EQ(code->ResultPassOption(&passes[1]), -9999 - m);
  EXPECT_EQ(code->ResultPassOption(&passes[2]), -101);
  EXPECT_EQ(code->ResultPassOption(&passes[3]), -102);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(code->NonlinearPassCount(&passes[i]), i == 3 ? 2 : 1);
  // A model of permanent groups only keeps its governing entries.
  model.groupRecs = {PassGroup(0)};
  model.caseGroups = {1, 1};
  model.governing = {{permanentOnly, 0}};
  ASSERT_TRUE(code->CheckVibrationInput(error));
  EXPECT_EQ(OwnIds(dutch), (std::vector<int32_t>{-100, -10000, -101, -102}));
}

TTeherRec PassLoad(int32_t c, uint8_t kind, int32_t entity, float value) {
  TTeherRec r{};
  r.Case = c;
  r.Kind = kind;
  r.Entity = entity;
  // A distributed surface load (16) has its intensity at the four corners.
  for (int offset : {9, 13, 17, 21})
    if (offset == 9 || kind == 16) SetLoadSingle(r, offset, value);
  return r;
}

TEST(HollandPassesTest, TheReducedLoadStateKeepsOneVariableLoadPerElementAndGroup) {
  TPassModel model;
  // Group 1 permanent (cases 1), group 2 variable (cases 2, 3, 4), group 3
  // variable without F6 (case 5), case 6 in no group.
  model.groupRecs = {PassGroup(0), PassGroup(1, 0.5, 0.6), PassGroup(1, 0.5, 0.0)};
  model.caseGroups = {1, 2, 2, 2, 3, 0};
  auto code = CreateDesignCode(&model, dcDutch);
  int32_t error;
  ASSERT_TRUE(code->CheckVibrationInput(error));
  ASSERT_EQ(OwnIds(AsDutch(code)), (std::vector<int32_t>{-100, -101, -102}));
  TSwapFile work;
  work.Create(sizeof(TTeherRec));
  const std::vector<TTeherRec> loads = {
      PassLoad(1, 16, 1, 10),  // permanent: always, factor 1
      PassLoad(2, 16, 1, 4),   // variable on surface 1 ...
      PassLoad(2, 16, 1, 1),   // ... the same case again: never excluded by its own case
      PassLoad(3, 16, 1, 6),   // another case of the group, greater: replaces the first one
      PassLoad(2, 3, 7, 5),    // kind 3 on line 7 ...
      PassLoad(3, 3, 7, 9),    // ... the first stays
      PassLoad(4, 16, 2, 3),   // another surface
      PassLoad(5, 16, 1, 8),   // group without F6: left out
      PassLoad(6, 16, 1, 8),   // no group: left out
  };
  for (const TTeherRec& r : loads) work.Append(&r);
  const int32_t pass = 3, number = 42;
  code->PrepareExtraAnalysis(&pass, &number, &work);
  std::vector<std::array<float, 3>> added;  // case of origin is gone: kind, entity, value
  for (int64_t i = int64_t(loads.size()) + 1; i <= work.Count(); ++i) {
    TTeherRec r{};
    work.Get(i, &r);
    EXPECT_EQ(r.Case, number);
    added.push_back({float(r.Kind), float(r.Entity), LoadSingle(r, 9)});
  }
  const float f = 0.6f * 0.5f;
  const std::vector<std::array<float, 3>> expected = {
      {16, 1, 10}, {16, 1, 1 * f}, {16, 1, 6 * f}, {3, 7, 5 * f}, {16, 2, 3 * f}};
  ASSERT_EQ(added.size(), expected.size());
  for (size_t i = 0; i < added.size(); ++i)
    for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(added[i][k], expected[i][k]) << i << " " << k;
  // The permanent entry takes its terms' cases with their factors.
  TSwapFile first;
  first.Create(sizeof(TTeherRec));
  for (const TTeherRec& r : loads) first.Append(&r);
  const int32_t one = 1;
  code->PrepareExtraAnalysis(&one, &number, &first);
  ASSERT_EQ(first.Count(), int64_t(loads.size()) + 1);
  TTeherRec r{};
  first.Get(first.Count(), &r);
  EXPECT_FLOAT_EQ(LoadSingle(r, 9), 10);
}

TEST(HollandPassesTest, ThePassesEndInTheEnvelopesAndThePermanentState) {
  TPassModel model;  // three nodes, one surface, no lines
  model.groupRecs = {PassGroup(0), PassGroup(1)};
  model.caseGroups = {1, 2, 2};
  model.governing = {{{{1, 1.0}, {2, 1.0}}, 2}, {{{1, 1.0}, {3, 1.0}}, 3}};
  auto code = CreateDesignCode(&model, dcDutch);
  int32_t error;
  ASSERT_TRUE(code->CheckVibrationInput(error));
  const std::vector<int32_t> ids = OwnIds(AsDutch(code));
  ASSERT_EQ(ids, (std::vector<int32_t>{-100, -10000, -10001, -101, -102}));
  code->CreateAuxStores();
  // Node results of each pass: value = pass * 10 + node, component c adds c,
  // with a sign that makes the critical passes cross.
  auto value = [](int32_t pass, int64_t node, int32_t c) {
    const float sign = (pass == 3 && c % 2 == 0) ? -1.0f : 1.0f;
    return sign * float(pass * 10 + node + c);
  };
  const int64_t n = 3;
  std::vector<std::array<float, 6>> low(n), high(n), perm(n);
  TSwapFile nodes, surfaces;
  nodes.Create(24);
  surfaces.Create(24);
  for (int32_t pass = 1; pass <= 5; ++pass) {
    nodes.Clear();
    surfaces.Clear();
    for (int64_t i = 1; i <= n; ++i) {
      std::array<float, 6> v;
      for (int32_t c = 0; c < 6; ++c) v[size_t(c)] = value(pass, i, c);
      nodes.Append(v.data());
      auto& lo = low[size_t(i - 1)];
      auto& hi = high[size_t(i - 1)];
      for (size_t c = 0; c < 6; ++c) {
        if (pass == 1) perm[size_t(i - 1)][c] = v[c];
        if (pass == 2) lo[c] = hi[c] = v[c];
        if (pass == 3) lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
        if (pass == 4) lo[c] -= v[c], hi[c] -= v[c];
        if (pass == 5) lo[c] += v[c], hi[c] += v[c];
      }
    }
    surfaces.Append(std::array<float, 6>{1, 2, 3, 4, 5, 6}.data());
    // Only the last pass files the extra results.
    EXPECT_EQ(code->ProcessExtraResults(&pass, &nodes, nullptr, &surfaces), pass == 5) << pass;
  }
  ASSERT_EQ(nodes.Count(), 3 * n);
  for (int64_t i = 1; i <= n; ++i) {
    std::array<float, 6> extra, mn, mx;
    nodes.Get(i, extra.data());
    nodes.Get(n + i, mn.data());
    nodes.Get(2 * n + i, mx.data());
    for (size_t c = 0; c < 6; ++c) {
      EXPECT_FLOAT_EQ(mn[c], low[size_t(i - 1)][c]);
      EXPECT_FLOAT_EQ(mx[c], high[size_t(i - 1)][c]);
      EXPECT_FLOAT_EQ(extra[c], low[size_t(i - 1)][c] - perm[size_t(i - 1)][c]);
    }
  }
  ASSERT_EQ(surfaces.Count(), 3);
  // The which-combination store names the model list entry of each extreme.
  int32_t which[6];
  ASSERT_TRUE(code->AuxStore(0)->Get(1, which));
  const int32_t second = AsDutch(code).OwnCaseMap(3), first = AsDutch(code).OwnCaseMap(2);
  EXPECT_EQ(which[0], second);  // pass 3 is lower in even components
  EXPECT_EQ(which[1], first);
  code->FreeAuxStores();
  EXPECT_EQ(code->AuxStore(0), nullptr);
  const std::array<int32_t, 3> extraIds = {-103, -4, -5};
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(code->ExtraOption(i), extraIds[size_t(i - 1)]);
}

// Keyed records (beam sections): an int32 key, then six singles. The key is
// carried; the references end pointing at the three blocks of values.
struct TKeyed {
  int32_t key;
  float v[6];
};
static_assert(sizeof(TKeyed) == 28);

TEST(HollandPassesTest, KeyedPassesEndInTheEnvelopesAndTheirReferencesPointAtEachBlock) {
  struct TCase {
    const char* name;
    std::vector<TLoadGroupRec> groups;
    std::vector<int32_t> caseGroups;
    std::vector<int32_t> ids;
  };
  const std::vector<TCase> cases = {
      {"with a permanent state", {PassGroup(0), PassGroup(1)}, {1, 2, 2}, {-100, -10000, -10001, -101, -102}},
      // Without permanent cases the first block still holds one record per
      // section, so that the references keep pointing at their own values.
      {"without one", {PassGroup(1)}, {1, 1, 1}, {-10000, -10001, -101, -102}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    TPassModel model;
    model.groupRecs = t.groups;
    model.caseGroups = t.caseGroups;
    model.governing = {{{{1, 1.0}, {2, 1.0}}, 2}, {{{1, 1.0}, {3, 1.0}}, 3}};
    auto code = CreateDesignCode(&model, dcDutch);
    int32_t error;
    ASSERT_TRUE(code->CheckVibrationInput(error));
    const std::vector<int32_t> ids = OwnIds(AsDutch(code));
    ASSERT_EQ(ids, t.ids);
    code->CreateAuxStores();
    const int64_t n = 4;  // two beams of two sections
    std::vector<std::array<float, 6>> low(n), high(n), perm(n);
    TSwapFile values, reference;
    values.Create(28);
    reference.Create(5);
    const int32_t passes = int32_t(ids.size());
    for (int32_t pass = 1; pass <= passes; ++pass) {
      const int32_t id = ids[size_t(pass - 1)];
      values.Clear();
      reference.Clear();
      for (int32_t beam = 0; beam < 2; ++beam) {
        uint8_t entry[5] = {};
        const int32_t first = 1 + 2 * beam;
        std::memcpy(entry, &first, 4);
        entry[4] = 2;
        reference.Append(entry);
      }
      for (int64_t i = 1; i <= n; ++i) {
        TKeyed r{int32_t(100 + i), {}};
        for (int32_t c = 0; c < 6; ++c) {
          const float sign = (id == -10001 && c % 2 == 0) ? -1.0f : 1.0f;
          r.v[c] = sign * float(pass * 10 + i + c);
        }
        values.Append(&r);
        auto& lo = low[size_t(i - 1)];
        auto& hi = high[size_t(i - 1)];
        for (size_t c = 0; c < 6; ++c) {
          const float v = r.v[c];
          if (id == -100) perm[size_t(i - 1)][c] = v;
          if (id == -10000) lo[c] = hi[c] = v;
          if (id == -10001) lo[c] = std::min(lo[c], v), hi[c] = std::max(hi[c], v);
          if (id == -101) lo[c] -= v, hi[c] -= v;
          if (id == -102) lo[c] += v, hi[c] += v;
        }
      }
      EXPECT_EQ(code->ProcessExtraCase(&pass, &reference, &values), pass == passes) << pass;
      if (pass < passes) {
        EXPECT_EQ(values.Count(), n) << "a pass before the last leaves its stores alone";
      }
    }
    ASSERT_EQ(values.Count(), 3 * n);
    for (int64_t i = 1; i <= n; ++i) {
      TKeyed extra{}, mn{}, mx{};
      values.Get(i, &extra);
      values.Get(n + i, &mn);
      values.Get(2 * n + i, &mx);
      for (const TKeyed* r : {&extra, &mn, &mx}) EXPECT_EQ(r->key, 100 + i);
      for (size_t c = 0; c < 6; ++c) {
        EXPECT_FLOAT_EQ(mn.v[c], low[size_t(i - 1)][c]);
        EXPECT_FLOAT_EQ(mx.v[c], high[size_t(i - 1)][c]);
        EXPECT_FLOAT_EQ(extra.v[c], low[size_t(i - 1)][c] - perm[size_t(i - 1)][c]);
      }
    }
    ASSERT_EQ(reference.Count(), 6);
    for (int64_t e = 1; e <= 6; ++e) {
      uint8_t entry[5];
      reference.Get(e, entry);
      int32_t first;
      std::memcpy(&first, entry, 4);
      EXPECT_EQ(first, 1 + 2 * ((e - 1) % 2) + n * ((e - 1) / 2)) << e;
      EXPECT_EQ(entry[4], 2);
    }
    // The fourth which-combination store names the entry of each extreme.
    int32_t which[6];
    ASSERT_TRUE(code->AuxStore(3)->Get(1, which));
    const int32_t at = ids[0] == -100 ? 2 : 1;
    EXPECT_EQ(which[0], AsDutch(code).OwnCaseMap(at + 1));
    EXPECT_EQ(which[1], AsDutch(code).OwnCaseMap(at));
    code->FreeAuxStores();
  }
}

TEST(HollandPassesTest, KeyedPassesRefuseStoresOfTheWrongShape) {
  TPassModel model;
  model.groupRecs = {PassGroup(0), PassGroup(1)};
  model.caseGroups = {1, 2};
  auto code = CreateDesignCode(&model, dcDutch);
  int32_t error;
  ASSERT_TRUE(code->CheckVibrationInput(error));
  TSwapFile plain, reference;
  plain.Create(24);
  reference.Create(5);
  plain.Append(std::array<float, 6>{}.data());
  const int32_t last = code->VibrationOption();
  // Before the work stores exist, and with 24-byte records: nothing is done.
  EXPECT_FALSE(code->ProcessExtraCase(&last, &reference, &plain));
  code->CreateAuxStores();
  EXPECT_FALSE(code->ProcessExtraCase(&last, &reference, &plain));
  EXPECT_FALSE(code->ProcessExtraCase(&last, &reference, nullptr));
  EXPECT_EQ(plain.Count(), 1);
  code->FreeAuxStores();
}

}  // namespace
