// The Dutch combinations: every leading case with every selection of
// accompanying cases, permanent loads with their favourable and unfavourable
// factors, in a fixed order, and nothing added twice to the critical list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/HollandKombGen.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// A model of groups of the given kinds (defaults of the safety class) and
// cases with their group bytes.
struct TDutchModel {
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;

  TDutchModel(const std::vector<uint8_t>& kinds, const std::vector<int32_t>& cases, int32_t safetyClass = 3) {
    code = CreateDesignCode(&model, dcDutch);
    code->SetCodeClass(safetyClass);
    for (uint8_t k : kinds) {
      TLoadGroupRec g{};
      g.Kind = k;
      code->GetGroupDefaults(g);
      model.groupRecs.push_back(g);
    }
    model.caseGroups = cases;
  }
  int32_t Generate(bool force = true, uint8_t flags = 3) { return code->GenerateCriticalCombinations(force, flags); }
  // Entry i as "kind leading: f*c f*c ..." with factors to 4 decimals.
  std::string Entry(int64_t i) const {
    TAutoKombA pairs;
    model.list.GetPairs(i, pairs);
    std::string s = std::to_string(model.list.GetKind(i)) + " " + std::to_string(model.list.GetLeadingCase(i)) + ":";
    for (const TAutoKombItem& p : pairs) {
      char buf[48];
      std::snprintf(buf, sizeof buf, " %.4f*%d", Val(p.Factor), Val(p.Case));
      s += buf;
    }
    return s;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> all;
    for (int64_t i = 1; i <= model.list.Count(); ++i) all.push_back(Entry(i));
    return all;
  }
};

TEST(HollandKombGenTest, TheWorkedExampleOfSafetyClassTwoInItsOrder) {
  // G (cases 1, 2) permanent; Q1 (case 3) and Q2 (cases 4, 5) variable.
  TDutchModel m({0, 1, 1}, {1, 1, 2, 3, 3}, 2);
  EXPECT_EQ(m.Generate(), 0);
  const double lead = 1.3 * HollandPsiT(2, 0.8);  // 1.265219
  char l[16];
  std::snprintf(l, sizeof l, "%.4f", lead);
  const std::string L = l, F4 = "0.9732";
  auto uls = [&](const char* g, bool alone) {
    std::vector<std::string> e;
    const std::string p = std::string(" ") + g + "*1 " + g + "*2";
    if (alone) e.push_back("1 0:" + p);
    e.push_back("1 3:" + p + " " + L + "*3");
    e.push_back("1 3:" + p + " " + L + "*3 1.0400*4");
    e.push_back("1 3:" + p + " " + L + "*3 1.0400*5");
    e.push_back("1 4:" + p + " " + L + "*4");
    e.push_back("1 4:" + p + " " + L + "*4 1.0400*3");
    e.push_back("1 5:" + p + " " + L + "*5");
    e.push_back("1 5:" + p + " " + L + "*5 1.0400*3");
    return e;
  };
  std::vector<std::string> expected = uls("0.9000", true);
  for (const std::string& s : uls("1.2000", false)) expected.push_back(s);
  expected.push_back("1 0: 1.3500*1 1.3500*2");
  const std::string p = " 1.0000*1 1.0000*2";
  for (const std::string& s : {"0 0:" + p, "0 3:" + p + " " + F4 + "*3", "0 3:" + p + " " + F4 + "*3 0.8000*4",
                               "0 3:" + p + " " + F4 + "*3 0.8000*5", "0 4:" + p + " " + F4 + "*4",
                               "0 4:" + p + " " + F4 + "*4 0.8000*3", "0 5:" + p + " " + F4 + "*5",
                               "0 5:" + p + " " + F4 + "*5 0.8000*3"})
    expected.push_back(s);
  EXPECT_EQ(m.Entries(), expected);
  EXPECT_EQ(m.model.list.Count(), 16 + 8);
}

// Counts of ULS and SLS combinations of small models.
struct TCountCase {
  const char* name;
  std::vector<uint8_t> kinds;
  std::vector<int32_t> cases;
  int32_t uls, sls;
};

class HollandKombCountTest : public testing::TestWithParam<TCountCase> {};

TEST_P(HollandKombCountTest, CombinationsPerLimitState) {
  const TCountCase& c = GetParam();
  TDutchModel m(c.kinds, c.cases);
  m.Generate();
  int32_t uls = 0, sls = 0;
  for (int64_t i = 1; i <= m.model.list.Count(); ++i) (m.model.list.GetKind(i) == 1 ? uls : sls)++;
  EXPECT_EQ(uls, c.uls) << c.name;
  EXPECT_EQ(sls, c.sls) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Models, HollandKombCountTest,
    testing::Values(
        // Permanent only: F2 alone, F5 alone (no F1-only one); SLS 1.0 alone.
        TCountCase{"permanent only", {0, 0}, {1, 2, 2}, 2, 1},
        // Variable only: one pass; Q1 leads with 2 selections of Q2 (3 each),
        // Q2 leads twice with 1 selection of Q1.
        TCountCase{"variable only", {1, 1}, {1, 2, 2}, 1 + 2 + 2 * 2, 1 + 2 + 2 * 2},
        // One variable group: no accompanying selections.
        TCountCase{"one variable group", {0, 1}, {1, 2, 2, 2}, 1 + 3 + 3 + 1, 1 + 3},
        // m = 2 and k = 3 cases: m (1 + k) + k (1 + m) per pass.
        TCountCase{"m and k", {1, 1}, {1, 1, 2, 2, 2}, 2 * 4 + 3 * 3, 2 * 4 + 3 * 3},
        // A group without cases and a case without group take no part; so do
        // accidental and seismic groups with their cases.
        TCountCase{"empty group, free case", {0, 1, 1}, {1, 2, 0}, 1 + 1 + 1 + 1, 1 + 1},
        TCountCase{"other group kinds", {0, 2, 3, 1}, {1, 2, 3, 4}, 1 + 1 + 1 + 1, 1 + 1},
        TCountCase{"nothing grouped", {0, 1}, {0, 0}, 0, 0}),
    [](const testing::TestParamInfo<TCountCase>& i) {
      std::string n = i.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(HollandKombGenTest, GeneratingAgainAddsNothingAndAnUnforcedRunKeepsTheList) {
  TDutchModel m({0, 1, 1}, {1, 2, 3, 3});
  m.Generate();
  const std::vector<std::string> first = m.Entries();
  ASSERT_FALSE(first.empty());
  // Into the list that was not cleared: every combination is found again.
  THollandKombGen again(&m.model);
  again.Generate(3);
  EXPECT_EQ(m.Entries(), first);
  // Without force a list that holds entries is kept as it is.
  m.model.groupRecs[1].Factors[0] = 9.0;
  m.Generate(false);
  EXPECT_EQ(m.Entries(), first);
  // With force it is cleared and built anew.
  m.Generate(true);
  EXPECT_NE(m.Entries(), first);
  EXPECT_EQ(m.Entries().size(), first.size());
}

TEST(HollandKombGenTest, AServiceabilityCombinationEqualToAnUltimateOneIsNotAdded) {
  // With F2 = 1.0 the SLS permanent-only combination equals the ULS one.
  TDutchModel m({0}, {1, 1});
  m.model.groupRecs[0].Factors[1] = 1.0;
  m.Generate(true, THollandKombGen::kULS | THollandKombGen::kSLS);
  EXPECT_EQ(m.Entries(), (std::vector<std::string>{"1 0: 1.0000*1 1.0000*2", "1 0: 1.3500*1 1.3500*2"}));
  // Only SLS asked: the one SLS entry.
  m.Generate(true, THollandKombGen::kSLS);
  EXPECT_EQ(m.Entries(), (std::vector<std::string>{"0 0: 1.0000*1 1.0000*2"}));
}

}  // namespace
