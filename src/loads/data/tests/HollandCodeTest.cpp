// The Dutch code: load group factors follow the safety class, its own case
// ids and pass answers, and the absent outside steel library never lets a
// member count as checked.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stores/PackedField.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

TLoadGroupRec ClassGroup(uint8_t kind, double f) {
  TLoadGroupRec g{};
  g.Kind = kind;
  for (int32_t i = 0; i < 6; ++i) g.Factors[i] = f;
  return g;
}

struct TClassCase {
  int32_t safetyClass;
  double f1, f3, f4;  // of a variable group whose factors were all 7
};

class HollandClassTest : public testing::TestWithParam<TClassCase> {};

TEST_P(HollandClassTest, VariableGroupsTakeTheFactorsOfTheClass) {
  const TClassCase c = GetParam();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  ASSERT_EQ(code->GetCodeClass(), 3);
  model.groupRecs = {ClassGroup(0, 7), ClassGroup(1, 7), ClassGroup(2, 7)};
  code->SetCodeClass(c.safetyClass);
  const TLoadGroupRec perm = model.groupRecs[0], var = model.groupRecs[1], other = model.groupRecs[2];
  EXPECT_EQ(code->GetCodeClass(), c.safetyClass);
  EXPECT_DOUBLE_EQ(Val(var.Factors[0]), c.f1);
  EXPECT_DOUBLE_EQ(Val(var.Factors[2]), c.f3);
  EXPECT_NEAR(Val(var.Factors[3]), c.f4, 1e-6);
  EXPECT_DOUBLE_EQ(Val(var.Factors[5]), 0.6);
  EXPECT_DOUBLE_EQ(Val(var.Factors[1]), 7.0);  // not the code's
  EXPECT_DOUBLE_EQ(Val(var.Factors[4]), 7.0);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(Val(perm.Factors[i]), 7.0) << i;  // permanent groups keep user values
    EXPECT_DOUBLE_EQ(Val(other.Factors[i]), 7.0) << i;
  }
  EXPECT_EQ(model.modified, 1);
  // The same class again: nothing changes and no change is raised.
  model.groupRecs[1].Factors[0] = 5.0;
  code->SetCodeClass(c.safetyClass);
  EXPECT_DOUBLE_EQ(Val(model.groupRecs[1].Factors[0]), 5.0);
  EXPECT_EQ(model.modified, 1);
}

INSTANTIATE_TEST_SUITE_P(Classes, HollandClassTest,
                         testing::Values(TClassCase{1, 1.2, 0.4, 0.919735}, TClassCase{2, 1.3, 0.8, 0.973245},
                                         // Outside 1..3: F1 and F3 stay, psi_t with t = 50.
                                         TClassCase{4, 7.0, 7.0, 1.0}, TClassCase{0, 7.0, 7.0, 1.0}));

TEST(HollandCodeTest, DefaultsOfNewGroupsAndPsiT) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TLoadGroupRec g = ClassGroup(0, 0);
  code->GetGroupDefaults(g);
  EXPECT_DOUBLE_EQ(Val(g.Factors[0]), 1.2);
  EXPECT_DOUBLE_EQ(Val(g.Factors[1]), 0.9);
  EXPECT_DOUBLE_EQ(Val(g.Factors[4]), 1.35);
  g = ClassGroup(1, 0);
  code->GetGroupDefaults(g);  // class 3
  EXPECT_DOUBLE_EQ(Val(g.Factors[0]), 1.5);
  EXPECT_DOUBLE_EQ(Val(g.Factors[2]), 0.4);
  EXPECT_DOUBLE_EQ(Val(g.Factors[3]), 1.0);
  for (double psi : {0.0, 0.4, 0.8, 1.0})
    EXPECT_NEAR(HollandPsiT(1, psi), 1 + (1 - psi) / 9 * std::log(15.0 / 50.0), 1e-15);
  EXPECT_EQ(HollandPsiT(3, 0.2), 1.0);
  // The class lives in the parameter record and comes back with it.
  TDesignParams p = code->Params();
  EXPECT_EQ(Field<int32_t>(p.data(), 1), 3);
  SetField<int32_t>(p.data(), 1, 2);
  code->SetParams(p);
  EXPECT_EQ(code->GetCodeClass(), 2);
}

TEST(HollandCodeTest, OwnCaseIdsComponentsAndPassAnswers) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  for (int32_t id : {-100, -101, -102, -103, -10000, -14999}) EXPECT_TRUE(code->IsCriticalCombinationId(id)) << id;
  for (int32_t id : {-99, -104, -4, 0, 1, -9999, -15000}) EXPECT_FALSE(code->IsCriticalCombinationId(id)) << id;
  for (int32_t k = 0; k <= 300; ++k) EXPECT_EQ(code->IsComponentAvailable(k), k != 139 && k != 140) << k;
  EXPECT_TRUE(code->IsEnvelopePair(-5, -101));
  EXPECT_TRUE(code->IsEnvelopePair(-4, -6));
  EXPECT_FALSE(code->IsEnvelopePair(-7, -101));
  EXPECT_FALSE(code->IsEnvelopePair(-5, 3));
  for (int32_t kind = -1; kind <= 8; ++kind) EXPECT_EQ(code->IsCaseKindAllowed(kind), kind == 6 ? 0 : 2000) << kind;
  int32_t pass = 1;
  EXPECT_EQ(code->LinearPassCount(&pass), 1);
  EXPECT_TRUE(code->HasExtraResultPass(&pass));
  EXPECT_EQ(code->ExtraResultCount(), 3);
  const int32_t ids[] = {0, -103, -4, -5, 0};
  for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(code->ExtraOption(i), ids[i]) << i;
  TValueList diameters;
  code->FillRebarDiameters(diameters);
  ASSERT_EQ(diameters.Values.size(), 9u);
  EXPECT_DOUBLE_EQ(diameters.Values[6], 0.020);
  EXPECT_EQ(diameters.DefaultEntry, 6);
  code->FillRebarDiameters(diameters);
  EXPECT_EQ(diameters.Values.size(), 18u);
  EXPECT_EQ(diameters.Texts[0], "***");
  EXPECT_EQ(diameters.DefaultEntry, 0);
}

TEST(HollandCodeTest, TheAbsentSteelLibraryChecksNoMember) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TMemberDesignRec member;
  member.CaseCount = 2;
  void* handle = nullptr;
  // Before binding and after the failed binding: the binding's error, never 0.
  EXPECT_EQ(code->CheckSteelMember(member, handle), 10003);
  std::string message;
  EXPECT_EQ(code->PrepareSteelDesign(message), 10003);
  EXPECT_EQ(message, "NENSTEEL.DLL");
  EXPECT_EQ(code->CheckSteelMember(member, handle), 10003);
  EXPECT_EQ(code->PrepareSteelDesign(message), 10003);  // tried again, same answer
  EXPECT_TRUE(member.Factors.empty());
}

}  // namespace

namespace {

// The reinforcement parameters: each field the Dutch comparison tests sets
// its own flag; another record kind sets them all.
TEST(HollandCodeTest, ParameterComparisonFlagsTheFieldThatDiffers) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  const struct {
    int32_t offset, width, flag;
  } fields[] = {{5, 4, 0},   {9, 4, 1},   {1, 4, 2},   {13, 4, 3},  {17, 1, 4},  {18, 1, 5},
                {19, 1, 6},  {20, 1, 7},  {39, 4, 8},  {47, 4, 9},  {43, 4, 10}, {51, 4, 11},
                {55, 1, 12}, {56, 1, 13}, {57, 1, 14}, {58, 1, 15}, {59, 4, 16}, {63, 4, 17}};
  TSurfaceParamBytes a{}, b{};
  a.b[0] = b.b[0] = 1;
  std::vector<bool> flags;
  code->InitParamDifference(flags);
  ASSERT_EQ(flags, std::vector<bool>(18, false));
  EXPECT_FALSE(code->CompareParams(a, b, flags));
  for (const auto& f : fields) {
    TSurfaceParamBytes c = a;
    if (f.width == 4) SetField<float>(c.b, f.offset, 0.25f);
    else c.b[f.offset] = 2;
    code->InitParamDifference(flags);
    EXPECT_TRUE(code->CompareParams(a, c, flags)) << f.offset;
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(flags[size_t(i)], i == f.flag) << f.offset << " " << i;
  }
  // Bytes the comparison does not read change nothing.
  TSurfaceParamBytes c = a;
  c.b[23] = 9;
  code->InitParamDifference(flags);
  EXPECT_FALSE(code->CompareParams(a, c, flags));
  c.b[0] = 0;
  EXPECT_TRUE(code->CompareParams(a, c, flags));
  EXPECT_EQ(flags, std::vector<bool>(18, true));
  // Critical results are outdated by the change kinds of loads and results.
  uint8_t params[129] = {};
  SetField<int32_t>(params, 1, -101);
  EXPECT_TRUE(code->CriticalResultsOutdated(params, uint64_t(1) << 21));
  EXPECT_FALSE(code->CriticalResultsOutdated(params, uint64_t(1) << 22));
  SetField<int32_t>(params, 1, 3);
  EXPECT_FALSE(code->CriticalResultsOutdated(params, uint64_t(1) << 21));
}

}  // namespace
