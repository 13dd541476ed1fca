// The design-code object: every code id gets its class, its table entry and
// its neutral or national answers; parameters, flags and case ids behave.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stores/PackedFile.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// One row of the factory table: the id handed to CreateDesignCode and what the object must then
// report. id and codeId are separate fields because an id outside the table still yields a working
// code, which reports the id it was resolved to.
struct TFactoryCase {
  int32_t id;
  uint8_t codeId;
  int32_t g1, g2, g3;
  int32_t lastPoint;
  int32_t number;
};

class FactoryTest : public testing::TestWithParam<TFactoryCase> {};

// Each expectation is taken against the row, so a new design code needs a row of its own. The
// component count has no column: it must equal the sum of the three group counts, e.g. 5 + 4 + 5 =
// 14 for code 4.
TEST_P(FactoryTest, EveryIdGetsItsCodeAndCounters) {
  const TFactoryCase c = GetParam();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, c.id);
  EXPECT_EQ(code->CodeId(), c.codeId);
  EXPECT_EQ(code->Params()[0], c.codeId);
  EXPECT_EQ(code->Group1Count(), c.g1);
  EXPECT_EQ(code->Group2Count(), c.g2);
  EXPECT_EQ(code->Group3Count(), c.g3);
  EXPECT_EQ(code->GetResultComponentCount(), c.g1 + c.g2 + c.g3);
  EXPECT_EQ(code->LastColumnPoint(), c.lastPoint);
  EXPECT_EQ(code->OwnMaterialCodeNumber(), c.number);
  // The library table of each design code id, through its code number.
  const int32_t libraryTables[9] = {31, 32, 33, 34, 36, 35, 46, 47, 48};
  // The index is the resolved code id, not the id asked for: 130 resolves to 2 and so expects
  // table 33. The guard keeps the index inside the nine entries.
  if (c.codeId <= 8) {
    EXPECT_EQ(code->MaterialLibraryTableId(), libraryTables[c.codeId]);
  }
  EXPECT_EQ(model.modified, 0);  // making a code changes no model
}

// Worked ids: 130 - 128 = 2 gives code 2 with all its counters, while 255 - 128 = 127 is still
// outside the table and ends at code 5, just as 9 and 127 do.
INSTANTIATE_TEST_SUITE_P(
    Codes, FactoryTest,
    testing::Values(TFactoryCase{0, 0, 8, 8, 0, 8, 1}, TFactoryCase{1, 1, 5, 0, 7, 1, 4},
                    TFactoryCase{2, 2, 6, 9, 0, 4, 2}, TFactoryCase{3, 3, 0, 0, 0, 0, 3},
                    TFactoryCase{4, 4, 5, 4, 5, 0, 5}, TFactoryCase{5, 5, 0, 0, 0, 0, 0},
                    TFactoryCase{6, 6, 0, 0, 0, 0, 6}, TFactoryCase{7, 7, 0, 0, 0, 0, 7},
                    TFactoryCase{8, 8, 6, 9, 0, 4, 8},
                    // Ids beyond the table: taken modulo 128, others the base code 5.
                    TFactoryCase{9, 5, 0, 0, 0, 0, 0}, TFactoryCase{127, 5, 0, 0, 0, 0, 0},
                    TFactoryCase{130, 2, 6, 9, 0, 4, 2}, TFactoryCase{255, 5, 0, 0, 0, 0, 0}));

TEST(DesignCodeTableTest, EntriesCarryLibrariesNumbersAndFlags) {
  EXPECT_EQ(DesignCodeTable(0).MaterialLibrary.Get(), "MAT_MSZ");
  EXPECT_EQ(DesignCodeTable(8).RebarLibrary.Get(), "RE_EC[D].DAT");
  // An index far past the last design code must still give a usable entry, the custom one.
  EXPECT_EQ(DesignCodeTable(42).MaterialLibrary.Get(), "MAT_CUSTOM");
  // Id 8 has 33 and 34 and lacks 1, 8, 11, 12, 17, 31, 32, 35 of id 2.
  const TCodeFlags ec = CodeFlags(2), ecd = CodeFlags(8);
  // Both directions are checked in each loop: the bit has to be set in one code and clear in the
  // other, so a bit set in both fails too.
  for (int32_t bit : {33, 34}) EXPECT_TRUE(ecd.Has(bit) && !ec.Has(bit)) << bit;
  for (int32_t bit : {1, 8, 11, 12, 17, 31, 32, 35}) EXPECT_TRUE(ec.Has(bit) && !ecd.Has(bit)) << bit;
  EXPECT_FALSE(ec.Has(0));
  EXPECT_TRUE(CodeFlags(0).Has(0));
  // Code 5 carries none of these 40 bits, which lets the tests below use it as a blank base.
  for (int32_t bit = 0; bit < 40; ++bit) EXPECT_FALSE(CodeFlags(5).Has(bit));
  // The lookup runs backwards from code number to id: number 4 belongs to id 1. A number no code
  // has, such as 99, falls back to id 0.
  EXPECT_EQ(CodeIdOfNumber(4), 1);
  EXPECT_EQ(CodeIdOfNumber(99), 0);
  EXPECT_EQ(MaterialCodeNumber(8), 8);
}

TEST(DesignCodeObjectTest, CustomCodeAnswersNeutrally) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 5);
  TSurfaceDesignData data{};
  TSurfaceDesignResult result;
  // The result, the error and later the text start with non-empty values, so the neutral answers
  // below prove that the call really overwrote them.
  result.Part1[0] = 7;
  int32_t error = 9;
  EXPECT_EQ(code->DesignSurfaceBending(data, result, error, 1), 0);
  EXPECT_EQ(result.Part1[0], 0);
  EXPECT_EQ(error, 0);
  std::string text = "x";
  code->ComponentName(1, true, text, false);
  EXPECT_EQ(text, "");
  double r[6];
  EXPECT_TRUE(code->ColumnSlenderness(TColumnCheckRec{}, r));
  EXPECT_FALSE(code->UsesCriticalCombinations());
  EXPECT_EQ(code->GenerateCriticalCombinations(true, 0), 0);
  int32_t vib = 0;
  EXPECT_FALSE(code->CheckVibrationInput(vib));
  EXPECT_EQ(vib, 1054);
  EXPECT_EQ(code->LinearPassCount(nullptr), 2);
  EXPECT_TRUE(code->IsComponentAllowed(12));
  EXPECT_FALSE(code->IsComponentAllowed(130));
  TLoadGroupRec group{};
  group.Kind = 1;
  code->GetGroupDefaults(group);
  // The unary plus makes a plain value of the element, so the macro, which takes its arguments by
  // reference, does not bind to the record's own storage.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(+group.Factors[i], 0);
}

TEST(DesignCodeObjectTest, SetParamsRaisesAChangeOnlyForADifferentRecord) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 2);
  // The double begins at offset 1, directly behind the id byte, so it is unaligned and is reached
  // through Field and SetField.
  EXPECT_DOUBLE_EQ(Field<double>(code->Params().data(), 1), 1.15);
  TDesignParams p = code->Params();
  p[0] = 77;  // byte 0 is always the code id
  // The foreign id 77 is replaced by 2 before the records are compared; otherwise this call would
  // count as a change. In the second call p still holds 77, and byte 200 alone makes the
  // difference.
  code->SetParams(p);
  EXPECT_EQ(model.modified, 0);
  EXPECT_EQ(code->Params()[0], 2);
  p[200] = 1;
  code->SetParams(p);
  EXPECT_EQ(model.modified, 1);

  auto romanian = CreateDesignCode(&model, 1);
  // The model is shared with the code above, so its counter goes on from 1. Setting the option to
  // the 6 it already has adds nothing; setting 3 raises it to 2.
  EXPECT_EQ(romanian->GetBeamOption(), 6);
  romanian->SetBeamOption(6);
  EXPECT_EQ(model.modified, 1);
  romanian->SetBeamOption(3);
  EXPECT_EQ(romanian->GetBeamOption(), 3);
  EXPECT_EQ(model.modified, 2);
}

TEST(DesignCodeObjectTest, ParamsTravelThroughTheModelFileWithTheCodeIdForced) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 2);
  TDesignParams p = code->Params();
  SetField<double>(p.data(), 1, 1.3);
  code->SetParams(p);
  TPackedFile file;
  file.Create();
  code->WriteParams(file, 551);
  // The block is written by code 2 and read by code 8: the parameter 1.3 is taken over, but byte 0
  // stays the reader's own id.
  auto other = CreateDesignCode(&model, 8);
  other->ReadParams(file, 551);
  EXPECT_EQ(other->Params()[0], 8);
  EXPECT_DOUBLE_EQ(Field<double>(other->Params().data(), 1), 1.3);
  // A block of another size leaves the defaults.
  file.WriteBlock(551, p.data(), 100);
  // The short block still holds 1.3 at offset 1, so finding 1.15 here shows that a block of the
  // wrong size is ignored as a whole and not read as far as it goes.
  auto third = CreateDesignCode(&model, 2);
  third->ReadParams(file, 551);
  EXPECT_DOUBLE_EQ(Field<double>(third->Params().data(), 1), 1.15);
}

TEST(DesignCodeObjectTest, CriticalCombinationIdsAndNames) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 3);
  // The four calls pin both ends of the range: -14999 to -10000, both included.
  EXPECT_TRUE(code->IsCriticalCombinationId(-10000));
  EXPECT_TRUE(code->IsCriticalCombinationId(-14999));
  EXPECT_FALSE(code->IsCriticalCombinationId(-9999));
  EXPECT_FALSE(code->IsCriticalCombinationId(-15000));
  // An id outside the range must clear the name; leaving "old" in place would show a stale text.
  std::string name = "old";
  code->CriticalCombinationLongName(-9999, name);
  EXPECT_EQ(name, "");
  EXPECT_TRUE(code->IsEnvelopePair(-5, -4));
  EXPECT_FALSE(code->IsEnvelopePair(-5, -7));
}

TEST(DesignCodeObjectTest, CaseKindsFollowTheFlags) {
  TFakeCodeModel model;
  auto hu = CreateDesignCode(&model, 0);
  // The answer is a number and not a bool, so callers have to compare it with 0: kind 0 gives 0
  // under code 0 but 1051 under code 7.
  EXPECT_EQ(hu->IsCaseKindAllowed(0), 0);
  EXPECT_EQ(hu->IsCaseKindAllowed(1), 1052);
  EXPECT_EQ(hu->IsCaseKindAllowed(4), 1053);
  EXPECT_EQ(hu->IsCaseKindAllowed(7), 0);
  auto sia = CreateDesignCode(&model, 7);
  EXPECT_EQ(sia->IsCaseKindAllowed(0), 1051);
  EXPECT_EQ(sia->IsCaseKindAllowed(3), 1052);
  // Codes without bits 5-7 leave every record alone.
  for (int32_t id : {5, 6, 7}) {
    auto code = CreateDesignCode(&model, id);
    uint8_t rec[8] = {0, 0, 0, 2, 0, 0, 0, 0};
    EXPECT_FALSE(code->AdjustCaseKind(3, rec));
    EXPECT_EQ(rec[3], 2);
  }
  uint8_t rec[8] = {0, 0, 0, 4, 0, 0, 0, 0};  // kind 4 needs byte 0 set
  // True means the record was rewritten. The second call finds kind 0 already in place and returns
  // false, so repeating the adjustment does no harm.
  EXPECT_TRUE(hu->AdjustCaseKind(3, rec));
  EXPECT_EQ(rec[3], 0);
  EXPECT_FALSE(hu->AdjustCaseKind(3, rec));
  // Bits 1, 3 and 4 are set, which agrees with the two answers below: kind 4 is designed, kind 2
  // is not.
  EXPECT_EQ(hu->SurfaceKindMask71(), 0b11010);
  EXPECT_TRUE(hu->DesignsSurfaceKind(4));
  EXPECT_FALSE(hu->DesignsSurfaceKind(2));
}

// The nonlinear run's special entries: the envelope (kind 3) is offered and
// allowed by bit 9, the governing combinations (kind 6) by bit 10.
TEST(DesignCodeObjectTest, NonlinearCaseKindsFollowTheBitsThatOfferThem) {
  // A code with exactly one flag bit set. It is built on id 5 and replaces GetFlags, so the
  // answers depend on that bit alone; bit 9, for example, becomes the value 2 in byte 1.
  struct TFlagCode : TDBSzabvanyObj {
    TFlagCode(TCodeModel* owner, int32_t bit) : TDBSzabvanyObj(owner, 5), bit_(bit) {}
    TCodeFlags GetFlags() const override {
      TCodeFlags f{};
      f.Bytes[size_t(bit_ / 8)] = uint8_t(1 << (bit_ % 8));
      return f;
    }
    int32_t bit_;
  };
  TFakeCodeModel model;
  const struct {
    int32_t bit;
    bool plain, envelope, governing;
  } rows[] = {{8, true, false, false}, {9, false, true, false}, {10, false, false, true}};
  // Each bit must open its own group of kinds and no other: 8 opens kind 0, 9 opens 1 to 3, and 10
  // opens 4 to 6.
  for (const auto& r : rows) {
    const TFlagCode code(&model, r.bit);
    EXPECT_EQ(code.AllowsNonlinearCase(0), r.plain) << r.bit;
    for (const int32_t kind : {1, 2, 3}) EXPECT_EQ(code.AllowsNonlinearCase(kind), r.envelope) << r.bit;
    for (const int32_t kind : {4, 5, 6}) EXPECT_EQ(code.AllowsNonlinearCase(kind), r.governing) << r.bit;
  }
}

TEST(DesignCodeObjectTest, ComponentLimitsCountAnUnorderedPairAsNotMet) {
  TFakeCodeModel model;
  auto ec = CreateDesignCode(&model, 2);
  // The record is a 4-byte head followed by six pairs of floats, 52 bytes in all. Pair i has its
  // value at 4 + 8i and its limit at 8 + 8i.
  std::vector<uint8_t> record(4 + 8 * 6, 0);
  // The second pair is equal to its limit and must still count as met.
  const float pairs[6][2] = {{0.5f, 1}, {1, 1}, {0.1f, 1}, {0.2f, 1}, {0.3f, 1}, {0.4f, 1}};
  for (int i = 0; i < 6; ++i) {
    SetField<float>(record.data(), 4 + 8 * i, pairs[i][0]);
    SetField<float>(record.data(), 8 + 8 * i, pairs[i][1]);
  }
  std::vector<uint8_t> flags;
  EXPECT_TRUE(ec->CheckComponentLimits(record.data(), flags));
  // A NaN compares false with everything, so a test for "value above limit" would let it pass.
  // Pair 2, at offset 20, must come out as the single 0 in the flags, and it fails the whole
  // check.
  SetField<float>(record.data(), 4 + 8 * 2, std::nanf(""));
  EXPECT_FALSE(ec->CheckComponentLimits(record.data(), flags));
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 0, 1, 1, 1}));
  EXPECT_TRUE(ec->IsSteelComponent(135));
  EXPECT_FALSE(ec->IsSteelComponent(136));
  EXPECT_EQ(ec->ComponentEnvelopeKind(136, 0), 2);
  EXPECT_EQ(ec->ComponentEnvelopeKind(136, 1), 0);
}

struct TGroupCase {
  int32_t code;
  uint8_t kind;
  std::array<double, 6> factors;
};

class GroupDefaultsTest : public testing::TestWithParam<TGroupCase> {};

// The kind has to be set before the call, because the factors are chosen by code and kind
// together: kind 0 gives 1.2 and 0.8 under code 0, but 1.35 and 1 under code 2.
TEST_P(GroupDefaultsTest, NewGroupsGetTheirCodesFactors) {
  const TGroupCase c = GetParam();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, c.code);
  TLoadGroupRec g{};
  g.Kind = c.kind;
  code->GetGroupDefaults(g);
  for (size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(+g.Factors[i], c.factors[i]) << "factor " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, GroupDefaultsTest,
    testing::Values(TGroupCase{0, 0, {1.2, 0.8, 0, 0, 0, 0}}, TGroupCase{0, 1, {1, 0, 1, 0, 0, 1}},
                    TGroupCase{0, 2, {1, 0, 0, 0, 0, 1}}, TGroupCase{0, 3, {0, 0, 0, 0, 0, 0}},
                    TGroupCase{1, 0, {1.1, 0.9, 0, 0, 0, 0}}, TGroupCase{1, 1, {1, 0, 1, 0, 0, 1}},
                    TGroupCase{2, 0, {1.35, 1, 0, 0, 0, 0}}, TGroupCase{2, 1, {1.5, 0, 0.7, 0.5, 0.3, 0}},
                    TGroupCase{8, 3, {1, 0, 0, 0, 0, 0}}, TGroupCase{3, 1, {0, 0, 0, 0, 0, 0}},
                    TGroupCase{2, 4, {0, 0, 0, 0, 0, 0}}));

TEST(DesignCodeObjectTest, GradeListsOfTheDinFamily) {
  TFakeCodeModel model;
  // A grade the code does not list gives -1, so the result must be checked before it is used as an
  // index.
  EXPECT_EQ(CreateDesignCode(&model, 6)->IndexOfConcreteGrade("C30/37"), 4);
  EXPECT_EQ(CreateDesignCode(&model, 3)->IndexOfConcreteGrade("C30/37"), -1);
  EXPECT_EQ(CreateDesignCode(&model, 8)->RebarSteelNames().size(), 3u);
  EXPECT_EQ(CreateDesignCode(&model, 7)->ConcreteGrades().front(), "B20/10");
}

TEST(DesignCodeObjectTest, RebarListsKeepWhatWasThere) {
  TFakeCodeModel model;
  TValueList empty;
  CreateDesignCode(&model, 0)->FillRebarDiameters(empty);
  // ASSERT stops the test on a wrong size, before the entries are indexed below. DefaultEntry
  // counts from 0, so 5 is the sixth diameter.
  ASSERT_EQ(empty.Values.size(), 12u);
  EXPECT_EQ(empty.DefaultEntry, 5);
  EXPECT_DOUBLE_EQ(empty.Values[size_t(empty.DefaultEntry)], 0.016);
  TValueList filled;
  // A list that already holds a value is treated differently from an empty one: "***" comes first
  // among the texts and no default is chosen, hence -1.
  filled.Values = {0.1};
  CreateDesignCode(&model, 2)->FillRebarDiameters(filled);
  EXPECT_EQ(filled.Texts[0], "***");
  EXPECT_EQ(filled.DefaultEntry, -1);
  TValueList spacings;
  CreateDesignCode(&model, 5)->FillRebarSpacings(spacings);
  ASSERT_EQ(spacings.Values.size(), 28u);
  EXPECT_DOUBLE_EQ(spacings.Values[size_t(spacings.DefaultEntry)], 0.18);
  EXPECT_EQ(spacings.DefaultEntry, 8);
}

}  // namespace
