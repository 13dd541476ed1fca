// The critical combination lists: reuse of equal lists, case deletion,
// names and the model file records.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"

namespace {

struct TNames : TCaseNames {
  std::string Term(int32_t c, double f) const override { return std::to_string(c) + "x" + std::to_string(int(f * 10)); }
  int32_t GroupKind(int32_t c) const override { return c == 3 ? 1 : 0; }
};

TEST(MertKombListTest, ReuseNeedsTheSameLeadingCase) {
  TDBMertKombListObj list;
  const TAutoKombA pairs = {{1, 1.35}, {2, 1.5}};
  for (int i = 0; i < 4; ++i) list.AddList(2, i, false, pairs);
  EXPECT_EQ(list.AddList(2, 3, true, pairs), 4);
  EXPECT_EQ(list.AddList(2, 7, true, pairs), 5);
  EXPECT_EQ(list.AddList(2, 3, true, {{1, 1.35}}), 6);
  EXPECT_EQ(list.GetKind(5), 2);
  EXPECT_EQ(list.GetKind(99), 2);
  EXPECT_EQ(list.GetLeadingCase(5), 7);
  list.SetKey(5, 42);
  EXPECT_EQ(list.FindByKey(42), 5);
  double factors[99];
  list.GetFactors(1, factors);
  EXPECT_DOUBLE_EQ(factors[1], 1.5);
  EXPECT_DOUBLE_EQ(factors[2], 0);
}

TEST(MertKombListTest, RemovingACaseRenumbersOrEmpties) {
  TDBMertKombListObj list;
  list.AddList(1, 4, false, {{1, 1.0}, {4, 1.5}});
  list.AddList(1, 0, false, {{5, 0.9}});
  list.RemoveCase(3);
  TAutoKombA pairs;
  list.GetPairs(1, pairs);
  EXPECT_EQ(pairs[1].Case, 3);
  EXPECT_EQ(list.GetLeadingCase(1), 3);
  list.GetPairs(2, pairs);
  EXPECT_EQ(pairs[0].Case, 4);
  list.RemoveCase(1);
  EXPECT_EQ(list.Count(), 0);
}

TEST(MertKombListTest, NamesAndModelFileRecords) {
  TDBMertKombListObj list;
  TNames names;
  list.Names = &names;
  list.AddList(1, 2, false, {{1, 1.0}, {2, 1.5}, {3, 0.5}, {4, 1.2}});
  std::string text;
  list.ListName(1, text);
  EXPECT_EQ(text, "[1x10+4x12] <2x15> {3x5}");
  list.ListName(9, text);
  EXPECT_EQ(text, "");

  TPackedFile file;
  file.Create();
  list.WriteToModelFile(file);
  TDBMertKombListObj back;
  back.ReadFromModelFile(file);
  ASSERT_EQ(back.Count(), 1);
  TAutoKombA pairs;
  back.GetPairs(1, pairs);
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_DOUBLE_EQ(pairs[3].Factor, 1.2);
  EXPECT_EQ(back.GetLeadingCase(1), 2);
}

TEST(MertKombListTest, TheModelsListsNameTheirTermsAfterItsCasesAndGroups) {
  // A model's lists name their terms as its load tables do (they named
  // none: every critical combination's label, in the combination table and
  // on a governing result, was empty): the case's name with its factor, the
  // leading case in angle brackets, the other cases of groups of a kind
  // other than permanent in braces, the rest in square brackets. A renamed
  // case shows in the next label.
  TKorvDataBase db;
  db.Create();
  for (const auto& [name, kind] : {std::pair{"G", gkPermanent}, std::pair{"Q", gkVariable}}) {
    TTeherCsoportRec g{};
    TDBTeherCsoportObj::SetGroupName(g, name);
    g.Kind = kind;
    db.LoadGroups().AddGroup(g);
  }
  fixture::AddLoadCases(db, 4);
  const std::pair<const char*, uint8_t> cases[] = {{"G", 1}, {"Q1", 2}, {"W", 2}, {"Free", 0}};
  for (int32_t c = 1; c <= 4; ++c) {
    TTeherEsetRec r{};
    db.LoadCases().GetLoadCase(c, r);
    TDBTeherEsetObj::SetCaseName(r, cases[c - 1].first);
    r.Group = cases[c - 1].second;
    db.LoadCases().PutZeroGap(c, &r);
  }
  TDBMertKombListObj& lists = db.CriticalCombinations();
  lists.AddList(1, 2, false, {{1, 1.35}, {2, 1.5}, {3, 1.05}, {4, 1.0}});
  std::string text;
  lists.ListName(1, text);
  EXPECT_EQ(text, "[1.35*G+Free] <1.5*Q1> {1.05*W}");
  TTeherEsetRec renamed{};
  ASSERT_TRUE(db.LoadCases().GetLoadCase(1, renamed));
  TDBTeherEsetObj::SetCaseName(renamed, "Dead");
  db.LoadCases().SetLoadCase(1, renamed);
  lists.ListName(1, text);
  EXPECT_EQ(text, "[1.35*Dead+Free] <1.5*Q1> {1.05*W}");
}

}  // namespace
