// The program's own combinator: the combinations of each set worked by hand
// from the code's expressions, alternatives and duplicates, the cap, the
// exchange file read back by the program into its critical combinations
// (also under a comma locale), the settings handed over by the program, a
// damaged file refused with nothing changed, and the binding by name.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "loads/data/CaseCombinator.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/OutsideLibrary.h"
#include "platform/system/SysFiles.h"

namespace {

using TRows = std::vector<std::vector<double>>;

// Combinations compared as a set, factors to six decimals.
std::multiset<std::vector<long>> AsSet(const TRows& rows) {
  std::multiset<std::vector<long>> out;
  for (const auto& r : rows) {
    std::vector<long> v;
    for (double f : r) v.push_back(std::lround(f * 1e6));
    out.insert(v);
  }
  return out;
}

std::string CombinatorTemp(const std::string& name) { return sys::TempFolder() + "korvan-combinator-" + name; }

std::string CombinatorText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CombinatorWrite(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Settings through the same door the dialog uses.
void Settle(TCaseCombinator& c, const std::vector<int32_t>& caseGroups, const std::vector<TCombinatorGroup>& groups,
            TCombinationSet set) {
  int32_t where = 0;
  ASSERT_EQ(c.SetSettings(caseGroups, groups, set, where), 0) << where;
}

}  // namespace

// Case 1 permanent (G), cases 2 and 3 variable groups of their own (Q1, Q2),
// and for the accidental set case 4 an accidental group (A), with the
// factors of EN 1990 with the German annex: gamma_G 1.35/1.0, gamma_Q 1.5,
// psi 0.7/0.5/0.3.
TEST(CaseCombinatorTest, EachSetGivesTheCombinationsOfItsExpression) {
  const struct {
    const char* what;
    TCombinationSet set;
    int32_t cases;
    TRows expected;
  } rows[] = {
      // G + 1.5 Q1 + 1.5 x 0.7 Qi, G at 1.35 or 1.0, and G alone.
      {"6.10", csUltimate, 3,
       {{1.35, 0, 0}, {1.0, 0, 0},
        {1.35, 1.5, 0}, {1.35, 1.5, 1.05}, {1.0, 1.5, 0}, {1.0, 1.5, 1.05},
        {1.35, 0, 1.5}, {1.35, 1.05, 1.5}, {1.0, 0, 1.5}, {1.0, 1.05, 1.5}}},
      // G + Q1 + 0.7 Qi.
      {"6.14", csCharacteristic, 3, {{1, 0, 0}, {1, 1, 0}, {1, 1, 0.7}, {1, 0, 1}, {1, 0.7, 1}}},
      // G + 0.5 Q1 + 0.3 Qi.
      {"6.15", csFrequent, 3, {{1, 0, 0}, {1, 0.5, 0}, {1, 0.5, 0.3}, {1, 0, 0.5}, {1, 0.3, 0.5}}},
      // G + 0.3 Qi.
      {"6.16", csQuasiPermanent, 3, {{1, 0, 0}, {1, 0.3, 0}, {1, 0, 0.3}, {1, 0.3, 0.3}}},
      // G + A + 0.5 Q1 + 0.3 Qi, or no leading variable action.
      {"6.11", csAccidental, 4,
       {{1, 0, 0, 1}, {1, 0.3, 0, 1}, {1, 0, 0.3, 1}, {1, 0.3, 0.3, 1},
        {1, 0.5, 0, 1}, {1, 0.5, 0.3, 1}, {1, 0, 0.5, 1}, {1, 0.3, 0.5, 1}}},
      // No accidental group: nothing to combine.
      {"6.11 without A", csAccidental, 3, {}},
  };
  for (const auto& row : rows) {
    TCaseCombinator c(2, row.cases);
    std::vector<TCombinatorGroup> groups = c.Groups();
    if (row.cases == 4) groups[3] = c.DefaultGroup(2);
    Settle(c, c.CaseGroups(), groups, row.set);
    std::vector<TCaseFactors> got;
    ASSERT_TRUE(c.Generate(got)) << row.what;
    EXPECT_EQ(got.size(), row.expected.size()) << row.what << ": no duplicates";
    EXPECT_EQ(AsSet(got), AsSet(row.expected)) << row.what;
  }
}

TEST(CaseCombinatorTest, TheCodesDefaultsAndGroupsActingTogetherOrOneAtATime) {
  // DIN 1045 works with service loads: G with each subset of the variable
  // cases, once each although G's two factors are equal.
  TCaseCombinator din(0, 3);
  std::vector<TCaseFactors> got;
  ASSERT_TRUE(din.Generate(got));
  EXPECT_EQ(AsSet(got), AsSet({{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}));
  // SIA 160: gamma_G 1.3 / 0.8, gamma_Q 1.5, psi0 0.7.
  TCaseCombinator sia(3, 2);
  ASSERT_TRUE(sia.Generate(got));
  EXPECT_EQ(AsSet(got), AsSet({{1.3, 0}, {0.8, 0}, {1.3, 1.5}, {0.8, 1.5}}));
  EXPECT_EQ(sia.Groups()[1].Psi0, 0.7);

  // Cases 2 and 3 in one variable group: together, or one at a time.
  TCaseCombinator c(2, 3);
  std::vector<TCombinatorGroup> groups = {c.DefaultGroup(0), c.DefaultGroup(1)};
  Settle(c, {1, 2, 2}, groups, csUltimate);
  ASSERT_TRUE(c.Generate(got));
  EXPECT_EQ(AsSet(got), AsSet({{1.35, 0, 0}, {1, 0, 0}, {1.35, 1.5, 1.5}, {1, 1.5, 1.5}}));
  groups[1].OneAtATime = true;
  Settle(c, {1, 2, 2}, groups, csUltimate);
  ASSERT_TRUE(c.Generate(got));
  EXPECT_EQ(AsSet(got), AsSet({{1.35, 0, 0}, {1, 0, 0}, {1.35, 1.5, 0}, {1, 1.5, 0}, {1.35, 0, 1.5}, {1, 0, 1.5}}));
  // A case of no group is in no combination; an empty group adds nothing.
  groups.push_back(c.DefaultGroup(1));
  Settle(c, {1, 0, 2}, groups, csUltimate);
  ASSERT_TRUE(c.Generate(got));
  EXPECT_EQ(AsSet(got), AsSet({{1.35, 0, 0}, {1, 0, 0}, {1.35, 0, 1.5}, {1, 0, 1.5}}));
}

TEST(CaseCombinatorTest, MoreCombinationsThanTheListCanNameAreRefused) {
  // DIN 1045: G and n variable cases give 2^n combinations.
  const struct {
    int32_t variable;
    bool fits;
    size_t count;
  } rows[] = {{12, true, 4096}, {13, false, 0}, {40, false, 0}};
  for (const auto& row : rows) {
    TCaseCombinator c(0, row.variable + 1);
    std::vector<TCaseFactors> got{{1.0}};
    EXPECT_EQ(c.Generate(got), row.fits) << row.variable;
    EXPECT_EQ(got.size(), row.count) << row.variable;
  }
}

TEST(CaseCombinatorTest, BadSettingsAreRefusedAndChangeNothing) {
  TCaseCombinator c(2, 2);
  const std::vector<TCombinatorGroup> good = c.Groups();
  auto with = [&](auto change) {
    std::vector<TCombinatorGroup> g = good;
    change(g[1]);
    return g;
  };
  const struct {
    const char* what;
    std::vector<int32_t> caseGroups;
    std::vector<TCombinatorGroup> groups;
    int32_t fault, where;
  } rows[] = {
      {"a group that does not exist", {1, 3}, good, TCaseCombinator::kTextNoSuchGroup, 2},
      {"a negative group", {-1, 2}, good, TCaseCombinator::kTextNoSuchGroup, 1},
      {"a seismic kind", {1, 2}, with([](auto& g) { g.Kind = 3; }), TCaseCombinator::kTextUnknownKind, 2},
      {"a negative partial factor", {1, 2}, with([](auto& g) { g.GammaInf = -0.1; }), TCaseCombinator::kTextBadFactor, 2},
      {"an infinite partial factor", {1, 2}, with([](auto& g) { g.GammaSup = INFINITY; }), TCaseCombinator::kTextBadFactor, 2},
      {"psi above 1", {1, 2}, with([](auto& g) { g.Psi1 = 1.2; }), TCaseCombinator::kTextBadCombinationFactor, 2},
      {"psi NaN", {1, 2}, with([](auto& g) { g.Psi2 = NAN; }), TCaseCombinator::kTextBadCombinationFactor, 2},
  };
  for (const auto& row : rows) {
    int32_t where = -1;
    EXPECT_EQ(c.SetSettings(row.caseGroups, row.groups, csFrequent, where), row.fault) << row.what;
    EXPECT_EQ(where, row.where) << row.what;
    EXPECT_EQ(c.CaseGroups(), (std::vector<int32_t>{1, 2})) << row.what;
    EXPECT_TRUE(c.Groups() == good) << row.what;
    EXPECT_EQ(c.Set(), csUltimate) << row.what;
  }
}

// The file the combinator leaves is what the program reads: the critical
// combinations are the generated ones, the settings come back as exchange
// data, and the program's next file gives the combinator the same settings.
TEST(CaseCombinatorTest, TheWrittenFileGivesTheProgramItsCriticalCombinationsAndSettings) {
  TKorvDataBase db;
  db.Create();
  for (int k = 2; k <= 3; ++k) {
    TTeherEsetRec r{};
    TDBTeherEsetObj::SetCaseName(r, "C" + std::to_string(k));
    db.LoadCases().AddCase(r);
  }
  TCaseCombinator c(2, 3);
  std::vector<TCombinatorGroup> groups = c.Groups();
  groups[2].Psi0 = 0.6;
  Settle(c, c.CaseGroups(), groups, csUltimate);
  std::vector<TCaseFactors> generated;
  ASSERT_TRUE(c.Generate(generated));
  ASSERT_EQ(generated.size(), 10u);
  const std::string file = CombinatorTemp("roundtrip.cmb");
  // Reals keep the point under a comma locale.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ASSERT_TRUE(c.WriteExchangeFile(file, generated));
  if (comma) std::setlocale(LC_NUMERIC, "C");
  const std::string text = CombinatorText(file);
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 44), " 2\r\n 3 3 0\r\n 1 2 3\r\n 0 1 1\r\n 0 0 0\r\n 0 0 0\r\n");
  // Q2 accompanying Q1 at 1.5 x 0.6.
  EXPECT_NE(text.find(" 1.35*(1) 1.5*(2) 0.9*(3)\r\n"), std::string::npos) << text;

  ASSERT_EQ(db.CombinationExchange().ReadCmbFile(file), 0);
  const TDBMertKombListObj& lists = db.CriticalCombinations();
  ASSERT_EQ(lists.Count(), 10);
  TRows read;
  for (int64_t i = 1; i <= lists.Count(); ++i) {
    double f[99];
    lists.GetFactors(i, f);
    read.push_back({f[0], f[1], f[2]});
  }
  EXPECT_EQ(AsSet(read), AsSet({{1.35, 0, 0}, {1.0, 0, 0},
                                {1.35, 1.5, 0}, {1.35, 1.5, 0.9}, {1.0, 1.5, 0}, {1.0, 1.5, 0.9},
                                {1.35, 0, 1.5}, {1.35, 1.05, 1.5}, {1.0, 0, 1.5}, {1.0, 1.05, 1.5}}));
  const TDBZelKomb& x = db.CombinationExchange();
  EXPECT_EQ(x.GroupValuesA, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(x.CombinationCount, 10);
  ASSERT_EQ(x.GroupData.size(), 3u);
  EXPECT_TRUE(x.GroupData[2] == (TZelCsopData_3A{{1.5, 0, 0.6, 0.5, 0.3, 0, 0}}));

  // The program hands the settings back: the combinator starts from them.
  ASSERT_TRUE(db.CombinationExchange().WriteCmbFile(file));
  TCaseCombinator again(2, 3);
  ASSERT_TRUE(again.ReadExchangeFile(file));
  EXPECT_EQ(again.CaseGroups(), c.CaseGroups());
  EXPECT_TRUE(again.Groups() == c.Groups());
  sys::RemoveFile(file);
}

TEST(CaseCombinatorTest, TheProgramsSettingsMeetNewCasesAnotherCodeAndDamage) {
  const std::string file = CombinatorTemp("settings.cmb");
  // Two cases in one permanent group acting one at a time, the set
  // characteristic, without group reals (the code changed since).
  const std::string head = " 1\r\n 2 1 7\r\n 1 1\r\n 0\r\n 1\r\n 5\r\n 2 0 0 0 0 0 9\r\n";
  CombinatorWrite(file, head);
  TCaseCombinator c(1, 3);
  ASSERT_TRUE(c.ReadExchangeFile(file));
  EXPECT_EQ(c.CaseGroups(), (std::vector<int32_t>{1, 1, 2})) << "the third case is new";
  ASSERT_EQ(c.Groups().size(), 2u);
  TCombinatorGroup permanent = c.DefaultGroup(0);
  permanent.OneAtATime = true;
  EXPECT_TRUE(c.Groups()[0] == permanent);
  EXPECT_TRUE(c.Groups()[1] == c.DefaultGroup(1));
  EXPECT_EQ(c.Set(), csCharacteristic);
  // The values kept as they came go back unchanged.
  std::vector<TCaseFactors> none;
  ASSERT_TRUE(c.WriteExchangeFile(file, none));
  EXPECT_EQ(CombinatorText(file).substr(0, 14), " 1\r\n 3 2 7\r\n 1");
  EXPECT_NE(CombinatorText(file).find(" 2 0 0 0 0 0 9\r\n"), std::string::npos);

  // Group reals of another code give way to this code's factors.
  CombinatorWrite(file, head + " 9 9 0.9 0.9 0.9 0 0\r\n 0\r\n");
  TCaseCombinator other(2, 1);
  ASSERT_TRUE(other.ReadExchangeFile(file));
  EXPECT_EQ(other.CaseGroups(), (std::vector<int32_t>{1})) << "the second case is gone";
  EXPECT_EQ(other.Groups()[0].GammaSup, 1.35);
  TCaseCombinator same(1, 2);
  ASSERT_TRUE(same.ReadExchangeFile(file));
  EXPECT_EQ(same.Groups()[0].GammaSup, 9);

  // A damaged file: refused, the settings as they were.
  const char* const damaged[] = {
      " 1\r\n 2 1\r\n",
      " 1\r\n 2 1 0\r\n 1 x\r\n 0\r\n 0\r\n 0\r\n 0 0 0 0 0 0 0\r\n",
      " 1\r\n 2 1 0\r\n 1 1\r\n 0\r\n 0\r\n 0\r\n 0 0 0 0 0 0\r\n",
      " 1\r\n 2 1 0\r\n 1 1\r\n 0\r\n 0\r\n 0\r\n 0 0 0 0 0 0 0\r\n 1 1 1\r\n",
  };
  for (const char* text : damaged) {
    CombinatorWrite(file, text);
    TCaseCombinator d(1, 2);
    const std::vector<TCombinatorGroup> before = d.Groups();
    EXPECT_FALSE(d.ReadExchangeFile(file)) << text;
    EXPECT_EQ(d.CaseGroups(), (std::vector<int32_t>{1, 2})) << text;
    EXPECT_TRUE(d.Groups() == before) << text;
  }
  // No file: the defaults.
  sys::RemoveFile(file);
  TCaseCombinator fresh(1, 2);
  EXPECT_TRUE(fresh.ReadExchangeFile(file));
  EXPECT_EQ(fresh.CaseGroups(), (std::vector<int32_t>{1, 2}));
}

namespace {

struct TCombinatorCall {
  int32_t zero = -1, cases = 0, code = -1;
  std::string file;
  int32_t answer = 1;
};
TCombinatorCall& LastCombinatorCall() {
  static TCombinatorCall call;
  return call;
}
int32_t RecordingCombinator(int32_t zero, int32_t cases, int32_t* code, const char* file) {
  TCombinatorCall& c = LastCombinatorCall();
  c.zero = zero;
  c.cases = cases;
  c.code = *code;
  c.file = file;
  *code = 99;
  return c.answer;
}

}  // namespace

TEST(CaseCombinatorTest, TheCombinationLibraryIsBoundByNameFromTheBuiltInLibraries) {
  sys::TBuiltInLibrariesGuard keep;
  sys::ClearBuiltInLibraries();
  EXPECT_EQ(RunCombinator(3, 8, "x.cmb"), TZel_Combinator::kLibraryMissing);
  sys::RegisterBuiltInLibrary("velmora.DLL", "Other", RecordingCombinator);
  EXPECT_EQ(RunCombinator(3, 8, "x.cmb"), TZel_Combinator::kEntryMissing);
  sys::RegisterBuiltInLibrary("Velmora.dll", "Velmora", RecordingCombinator);
  const struct {
    int32_t code, combinator, answer, result;
  } rows[] = {{8, 2, 1, 0}, {3, 0, 0, TDBZelKomb::kReadFailed}, {7, 3, -5, 0}};
  for (const auto& row : rows) {
    LastCombinatorCall() = {};
    LastCombinatorCall().answer = row.answer;
    EXPECT_EQ(RunCombinator(4, row.code, "/tmp/m.cmb"), row.result) << row.code;
    EXPECT_EQ(LastCombinatorCall().zero, 0);
    EXPECT_EQ(LastCombinatorCall().cases, 4);
    EXPECT_EQ(LastCombinatorCall().code, row.combinator);
    EXPECT_EQ(LastCombinatorCall().file, "/tmp/m.cmb");
  }
}
