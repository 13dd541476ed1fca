// The Dutch code: load group factors follow the safety class, its own case
// ids and pass answers, and the absent outside steel library never lets a
// member count as checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// Runs the Dutch design code against the in-memory model and checks its answers: load group
// factors, case ids, parameter comparison, texts, rebar positions and concrete values. Each test
// builds its own TFakeCodeModel first and then the code with CreateDesignCode, which receives the
// model's address, so the model has to outlive the code. Parameter records are raw bytes, set at
// fixed offsets with SetField, and the same offsets recur across the tests. Expected texts are
// built from the program's own text lookups and not from literals, with TOpenTexts opening the
// tables where a test needs them filled.
TLoadGroupRec ClassGroup(uint8_t kind, double f) {
  TLoadGroupRec g{};
  g.Kind = kind;
  for (int32_t i = 0; i < 6; ++i) g.Factors[i] = f;
  return g;
}

// The three expected factors belong to indices 0, 2 and 3 of the group record; the other three are
// the same for all classes and are checked in the test itself.
struct TClassCase {
  int32_t safetyClass;
  double f1, f3, f4;  // of a variable group whose factors were all 7
};

class HollandClassTest : public testing::TestWithParam<TClassCase> {};

TEST_P(HollandClassTest, VariableGroupsTakeTheFactorsOfTheClass) {
  const TClassCase c = GetParam();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  // A new code starts in class 3, which is why the parameter list leaves 3 out: setting it would
  // be no change, and the factors would stay at 7.
  ASSERT_EQ(code->GetCodeClass(), 3);
  // The value 7 is a marker that none of the expected code factors equals, so an untouched factor
  // can be told from a written one.
  model.groupRecs = {ClassGroup(0, 7), ClassGroup(1, 7), ClassGroup(2, 7)};
  code->SetCodeClass(c.safetyClass);
  const TLoadGroupRec perm = model.groupRecs[0], var = model.groupRecs[1], other = model.groupRecs[2];
  EXPECT_EQ(code->GetCodeClass(), c.safetyClass);
  EXPECT_DOUBLE_EQ(Val(var.Factors[0]), c.f1);
  EXPECT_DOUBLE_EQ(Val(var.Factors[2]), c.f3);
  // The expected values are rounded to six decimals, hence the tolerance.
  EXPECT_NEAR(Val(var.Factors[3]), c.f4, 1e-6);
  EXPECT_DOUBLE_EQ(Val(var.Factors[5]), 0.6);
  EXPECT_DOUBLE_EQ(Val(var.Factors[1]), 7.0);  // not the code's
  EXPECT_DOUBLE_EQ(Val(var.Factors[4]), 7.0);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(Val(perm.Factors[i]), 7.0) << i;  // permanent groups keep user values
    EXPECT_DOUBLE_EQ(Val(other.Factors[i]), 7.0) << i;
  }
  // One notice for the whole change of class, not one per group or factor.
  EXPECT_EQ(model.modified, 1);
  // The same class again: nothing changes and no change is raised.
  model.groupRecs[1].Factors[0] = 5.0;
  // The 5.0 just set by hand would be overwritten by f1 if the factors were written again, for
  // example by 1.2 in class 1.
  code->SetCodeClass(c.safetyClass);
  EXPECT_DOUBLE_EQ(Val(model.groupRecs[1].Factors[0]), 5.0);
  EXPECT_EQ(model.modified, 1);
}

// The fourth factor follows 1 + (1 - psi) / 9 * ln(t / 50). With t = 15 and psi = 0.4 this is 1 -
// 0.6 / 9 * 1.203973 = 0.919735, with psi = 0.8 it is 0.973245; t = 50 makes the logarithm 0 and
// the factor 1 whatever psi is.
INSTANTIATE_TEST_SUITE_P(Classes, HollandClassTest,
                         testing::Values(TClassCase{1, 1.2, 0.4, 0.919735}, TClassCase{2, 1.3, 0.8, 0.973245},
                                         // Outside 1..3: F1 and F3 stay, psi_t with t = 50.
                                         TClassCase{4, 7.0, 7.0, 1.0}, TClassCase{0, 7.0, 7.0, 1.0}));

TEST(HollandCodeTest, DefaultsOfNewGroupsAndPsiT) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  // Starting from zeros shows that the defaults are written and not left over from the record.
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
  // In class 3 the factor is exactly 1 for a psi below 1 too, which agrees with the default 1.0 of
  // index 3 above.
  EXPECT_EQ(HollandPsiT(3, 0.2), 1.0);
  // The class lives in the parameter record and comes back with it.
  TDesignParams p = code->Params();
  EXPECT_EQ(Field<int32_t>(p.data(), 1), 3);
  SetField<int32_t>(p.data(), 1, 2);
  // The class is changed here through the record alone, without SetCodeClass: the int32 at offset
  // 1 is what counts.
  code->SetParams(p);
  EXPECT_EQ(code->GetCodeClass(), 2);
}

TEST(HollandCodeTest, OwnCaseIdsComponentsAndPassAnswers) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  // Two ranges are the code's own: -100 down to -103, and -10000 down to -14999. The refused ids
  // of the next line include the direct neighbours at both ends of each range.
  for (int32_t id : {-100, -101, -102, -103, -10000, -14999}) EXPECT_TRUE(code->IsCriticalCombinationId(id)) << id;
  for (int32_t id : {-99, -104, -4, 0, 1, -9999, -15000}) EXPECT_FALSE(code->IsCriticalCombinationId(id)) << id;
  for (int32_t k = 0; k <= 300; ++k) EXPECT_EQ(code->IsComponentAvailable(k), k != 139 && k != 140) << k;
  EXPECT_TRUE(code->IsEnvelopePair(-5, -101));
  EXPECT_TRUE(code->IsEnvelopePair(-4, -6));
  // Each refused pair differs from the accepted (-5, -101) in one id, so both ids are shown to
  // matter.
  EXPECT_FALSE(code->IsEnvelopePair(-7, -101));
  EXPECT_FALSE(code->IsEnvelopePair(-5, 3));
  // Kind 6 alone is refused within this range; -1 and 8 get the same 2000 as the rest.
  for (int32_t kind = -1; kind <= 8; ++kind) EXPECT_EQ(code->IsCaseKindAllowed(kind), kind == 6 ? 0 : 2000) << kind;
  int32_t pass = 1;
  EXPECT_EQ(code->LinearPassCount(&pass), 1);
  EXPECT_TRUE(code->HasExtraResultPass(&pass));
  EXPECT_EQ(code->ExtraResultCount(), 3);
  // Valid indices run from 1 to the count of 3; 0 and 4 lie just outside and answer 0.
  const int32_t ids[] = {0, -103, -4, -5, 0};
  for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(code->ExtraOption(i), ids[i]) << i;
  TValueList diameters;
  code->FillRebarDiameters(diameters);
  ASSERT_EQ(diameters.Values.size(), 9u);
  EXPECT_DOUBLE_EQ(diameters.Values[6], 0.020);
  EXPECT_EQ(diameters.DefaultEntry, 6);
  // Filling appends to what the list holds, 9 + 9 = 18 values, so a caller who wants a fresh list
  // has to empty it first. The default entry moves from 6 to 0 on this second fill.
  code->FillRebarDiameters(diameters);
  EXPECT_EQ(diameters.Values.size(), 18u);
  EXPECT_EQ(diameters.Texts[0], "***");
  EXPECT_EQ(diameters.DefaultEntry, 0);
}

TEST(HollandCodeTest, TheAbsentSteelLibraryChecksNoMember) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TMemberDesignRec member;
  // With two cases to check, the empty Factors at the end means that no result was made up for
  // them.
  member.CaseCount = 2;
  void* handle = nullptr;
  // Before binding and after the failed binding: the binding's error, never 0.
  EXPECT_EQ(code->CheckSteelMember(member, handle), 10003);
  std::string message;
  // The message carries the name of the library that could not be bound, so the caller can show it
  // with the error number.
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
  // One row per flag, 18 in all. Flags do not follow the byte order: offset 5 is flag 0 while
  // offset 1 is flag 2, and offsets 47 and 43 are flags 9 and 10. Width 4 marks a float, width 1 a
  // single byte.
  const struct {
    int32_t offset, width, flag;
  } fields[] = {{5, 4, 0},   {9, 4, 1},   {1, 4, 2},   {13, 4, 3},  {17, 1, 4},  {18, 1, 5},
                {19, 1, 6},  {20, 1, 7},  {39, 4, 8},  {47, 4, 9},  {43, 4, 10}, {51, 4, 11},
                {55, 1, 12}, {56, 1, 13}, {57, 1, 14}, {58, 1, 15}, {59, 4, 16}, {63, 4, 17}};
  // Both records carry the same non-zero byte 0; otherwise the comparison would end with all flags
  // set, as the last comparison shows.
  TSurfaceParamBytes a{}, b{};
  a.b[0] = b.b[0] = 1;
  std::vector<bool> flags;
  code->InitParamDifference(flags);
  ASSERT_EQ(flags, std::vector<bool>(18, false));
  EXPECT_FALSE(code->CompareParams(a, b, flags));
  for (const auto& f : fields) {
    // Starting from a again each time keeps the difference to one field.
    TSurfaceParamBytes c = a;
    if (f.width == 4) SetField<float>(c.b, f.offset, 0.25f);
    else c.b[f.offset] = 2;
    // Clearing the flags first keeps the flag of the previous field from showing up in this check.
    code->InitParamDifference(flags);
    EXPECT_TRUE(code->CompareParams(a, c, flags)) << f.offset;
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(flags[size_t(i)], i == f.flag) << f.offset << " " << i;
  }
  // Bytes the comparison does not read change nothing.
  TSurfaceParamBytes c = a;
  // Byte 23 lies in the float at offset 23, which DescribeParams prints but the comparison
  // ignores.
  c.b[23] = 9;
  code->InitParamDifference(flags);
  EXPECT_FALSE(code->CompareParams(a, c, flags));
  c.b[0] = 0;
  EXPECT_TRUE(code->CompareParams(a, c, flags));
  EXPECT_EQ(flags, std::vector<bool>(18, true));
  // Critical results are outdated by the change kinds of loads and results.
  uint8_t params[129] = {};
  // The int32 at offset 1 is the case id. Bit 21 outdates the results of the own case -101, bit 22
  // does not, and with the ordinary id 3 even bit 21 has no effect.
  SetField<int32_t>(params, 1, -101);
  EXPECT_TRUE(code->CriticalResultsOutdated(params, uint64_t(1) << 21));
  EXPECT_FALSE(code->CriticalResultsOutdated(params, uint64_t(1) << 22));
  SetField<int32_t>(params, 1, 3);
  EXPECT_FALSE(code->CriticalResultsOutdated(params, uint64_t(1) << 21));
}

// Byte 0 = 1 marks the record as present. The byte pairs hold face 2 before face 1, so face 1 has
// class 2 (byte 18) and condition 0 (byte 20), and face 2 has class 0 and condition 1. The two
// faces differ in each property, which makes a swap visible in the texts.
TSurfaceParamBytes DutchParams() {
  TSurfaceParamBytes r{};
  r.b[0] = 1;
  r.b[17] = 0, r.b[18] = 2;  // environment classes: face 2, face 1
  r.b[19] = 1, r.b[20] = 0;  // surface conditions
  r.b[55] = 0, r.b[56] = 1;  // face 1 is reduced by 5 mm
  return r;
}

std::string Prg(int32_t id) { return ProgramText(id); }
std::string Doc(int32_t id) { return DocumentText(id); }

// The program's text tables open for one test, closed again after it.
struct TOpenTexts {
  // Taken as the object is built, before the constructor body replaces ProgramDir.
  std::string before = ProgramDir;
  TOpenTexts() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests find the old folder and
  // closed tables.
  ~TOpenTexts() {
    CloseTextTables();
    ProgramDir = before;
  }
};

TEST(HollandCodeTest, PlacedReinforcementTextsNameEachFacesClassConditionAndReduction) {
  TOpenTexts texts;
  TFakeCodeModel model;
  // The second record is all zero; its byte 0 makes the model answer false, and the text becomes
  // the dash.
  model.surfaceParams = {DutchParams(), TSurfaceParamBytes{}};
  auto code = CreateDesignCode(&model, dcDutch);
  // Without this check a missing text would be empty on both sides of the comparisons below, and
  // they would pass without proving anything.
  for (int32_t id : {2107, 2110, 5185, 5188, 5197, 5203})
    EXPECT_FALSE(Prg(id).empty()) << id;
  for (int32_t id : {236, 239, 878, 885}) EXPECT_FALSE(Doc(id).empty()) << id;
  struct TCase {
    int32_t index, face;
    bool extra;
    std::string expected;
  };
  const std::string dash = "\xE2\x80\x94";
  // Face 1 reads class 2 and condition 0, giving 5192 and 5199, and adds 5185 because its
  // reduction byte 56 is 1; face 2 gives 5189 and 5201 with no third part. The document texts
  // count up from a base: 878 + 2 and 883 + 0 for face 1, 878 + 0 and 883 + 1 for face 2.
  const std::vector<TCase> cases = {
      {1, 1, false, Prg(5192) + ", " + Prg(5199) + ", " + Prg(5185)},
      {1, 2, false, Prg(5189) + ", " + Prg(5201)},
      {1, 1, true, Doc(880) + ", " + Doc(883) + ", " + Prg(5185)},
      {1, 2, true, Doc(878) + ", " + Doc(884)},
      {2, 1, false, dash},  // a surface without parameters
      {3, 1, true, dash},   // beyond the surfaces
  };
  for (const TCase& c : cases) {
    // The old content proves that the text is replaced, not extended, even when the answer is just
    // the dash.
    std::string text = "old";
    if (c.extra) code->GetExtraParamText(c.index, c.face, text);
    else code->GetPlacedRebarText(c.index, c.face, text);
    EXPECT_EQ(text, c.expected) << c.index << " " << c.face << " " << c.extra;
  }
  // The dialog's choices.
  const auto& dutch = static_cast<THollandSzabvany&>(*code);
  const auto classes = dutch.EnvironmentClassCombo(), surfaces = dutch.SurfaceConditionCombo();
  ASSERT_EQ(classes.size(), 5u);
  ASSERT_EQ(surfaces.size(), 3u);
  // The ids are listed because they are not evenly spaced: the step from 5190 is 3 and the next is
  // 1.
  const int32_t classTexts[5] = {5188, 5190, 5193, 5194, 5196}, surfaceTexts[3] = {5198, 5200, 5202};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(classes[size_t(i)].Name, Prg(classTexts[i]));
  // Object is the value stored in the class byte, so the order of the entries must stay as it is.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(classes[size_t(i)].Object, i);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(surfaces[size_t(i)].Name, Prg(surfaceTexts[i]));
  // The own case names.
  std::string name;
  code->CriticalCombinationLongName(-102, name);
  EXPECT_EQ(name, Prg(2109));
  code->CriticalCombinationShortName(-103, name);
  EXPECT_EQ(name, Doc(239));
}

// Formats a value as the program's quantity object does, so the expected texts follow the current
// unit settings; without such an object the plain %g number is used. The flag asks for the unit
// after the number.
std::string InUnit(int32_t kind, double v, bool unit) {
  const TMertekObj* q = GetQuantityObject(kind);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return q ? q->FormatValue(v, unit) : std::string(buf);
}

TEST(HollandCodeTest, ParameterDescriptionsAndRebarLabels) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TSurfaceParamBytes r = DutchParams();
  SetField<float>(r.b, 23, 0.03f);
  SetField<float>(r.b, 27, 0.04f);
  SetField<float>(r.b, 39, 0.012f);
  SetField<float>(r.b, 47, 0.016f);
  struct TCase {
    std::vector<int32_t> on;
    size_t size;
    std::string expected;
  };
  // Byte 17 comes before byte 18, so the text reads face 2 / face 1: class 0 gives 5188 and class
  // 2 gives 5193. In the pairs of x and dx the unit follows the second number only.
  const std::string classes = Prg(5188) + "/" + Prg(5193);
  const std::string x = "x: " + InUnit(53, 0.03f, false) + "/" + InUnit(53, 0.04f, true);
  const std::string dx = "dx: " + InUnit(52, 0.012f, false) + "/" + InUnit(52, 0.016f, true);
  // The flag numbers are those of the parameter comparison: 4 and 5 are the class bytes 17 and 18,
  // 7 is byte 20, 9 the float at 47 and 13 byte 56. One flag of a pair is enough to print both
  // faces. Sixteen flags are still accepted, fifteen are not, and then the old text is emptied.
  const std::vector<TCase> cases = {
      {{5}, 18, classes},
      {{4, 9, 13}, 18, classes + "; " + x + "; " + dx},
      {{7}, 16, Prg(5200) + "/" + Prg(5198)},
      {{4}, 15, ""},  // too few flags: nothing is described
  };
  for (const TCase& c : cases) {
    std::vector<bool> flags(c.size, false);
    for (int32_t i : c.on) flags[size_t(i)] = true;
    std::string text = "old";
    code->DescribeParams(r, flags, text);
    EXPECT_EQ(text, c.expected);
  }
  TVasItemRec bar{};
  bar.Diameter = 0.012f;
  bar.Spacing = 0.15f;
  // Diameter and spacing, both without a unit. The label and the description share this part and
  // differ only in the sign before it.
  const std::string values = InUnit(52, 0.012f, false) + "-" + InUnit(53, 0.15f, false);
  std::string text;
  code->RebarLabel(bar, text);
  EXPECT_EQ(text, std::string(kDiameterLabelUtf8) + values);
  code->RebarDescription(bar, text);
  EXPECT_EQ(text, "o" + values);
}

TEST(HollandCodeTest, TheDefaultRebarPositionTakesTheOrderAndTheWholeCovers) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TSurfaceParamBytes r = DutchParams();
  // The two order bytes differ, so swapping them would show in result[0] and result[1].
  r.b[57] = 1, r.b[58] = 0;
  SetField<float>(r.b, 59, 0.035f);
  SetField<float>(r.b, 63, 0.04f);
  uint8_t result[34];
  // The filler makes unwritten bytes visible: result[10] can be 0 only if the call wrote it.
  std::memset(result, 0xAB, sizeof result);
  code->DefaultRebarPosition(r, result);
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(result[1], 0);
  EXPECT_FLOAT_EQ(Field<float>(result, 2), 0.035f);
  EXPECT_FLOAT_EQ(Field<float>(result, 6), 0.04f);
  EXPECT_EQ(result[10], 0);
  // No parameters: the base position.
  r.b[0] = 0;
  // The record still holds the covers 0.035 and 0.04; byte 0 = 0 alone makes the call ignore them
  // and use 0.02 for both.
  code->DefaultRebarPosition(r, result);
  EXPECT_EQ(result[0], 0);
  EXPECT_FLOAT_EQ(Field<float>(result, 2), 0.02f);
  EXPECT_FLOAT_EQ(Field<float>(result, 6), 0.02f);
}

TEST(HollandCodeTest, TheSteelParameterTextListsTheSetValues) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  TSteelParamBytes r{};
  SetField<double>(r.b, 57, 1.0);
  SetField<int32_t>(r.b, 83, 1);
  // The double at offset 65 and byte 81 are the optional parts. Both set give eleven entries and
  // so ten semicolons; clearing both below leaves nine entries and eight semicolons.
  SetField<double>(r.b, 65, 12.5);
  r.b[81] = 1;
  std::string text;
  code->SteelParamText(r, text);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']');
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 10) << text;  // 4970 + 7 pairs, the variant, 5015, 5020
  // Nothing optional: the eight values and the variant only.
  SetField<double>(r.b, 65, 0.0);
  // A different variant number still takes up one entry, so the count falls by the two optional
  // parts alone.
  SetField<int32_t>(r.b, 83, 7);
  r.b[81] = 0;
  code->SteelParamText(r, text);
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 8) << text;
}

// One concrete and section height h with the twelve results expected for it, in the order in which
// NenConcreteValues fills its array; an empty list stands for twelve zeros.
struct TNenCase {
  const char* name;
  bool ownConcrete;
  double fck, h;
  double values[12];
};

TEST(HollandCodeTest, NenConcreteValuesOfTheColumnDrawing) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  const auto& dutch = static_cast<THollandSzabvany&>(*code);
  // fck 30 N/mm2: fbrep = 0.7 (1.05 + 1.5) = 1.785 N/mm2.
  const TNenCase cases[] = {
      {"thin", true, 30000, 0.3,
       {1.2, 1.4, 30000, 18000, 21600, 1785, 1275, 2499, 1.3 * 2499, 18000 / 1.75, 29750000, 0.3}},
      {"thick: the factor 1.6 - h below 1", true, 30000, 2.0,
       {1.2, 1.4, 30000, 18000, 21600, 1785, 1275, 2499, 2499, 18000 / 1.75, 29750000, 2.0}},
      {"another code's concrete", false, 30000, 0.3, {}},
  };
  // Entries build on each other: 18000 = 0.6 * 30000, 21600 = 1.2 * 18000, 1275 = 1785 / 1.4 and
  // 2499 = 1.4 * 1785. Entry 8 multiplies 2499 by 1.6 - h but at least by 1: h = 0.3 gives 1.3,
  // while h = 2.0 would give -0.4 and so takes 1.
  for (const TNenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMaterialRec m{};
    // Any other code number makes the concrete foreign, even with the same kind and strength.
    m.Standard = c.ownConcrete ? code->OwnMaterialCodeNumber() : code->OwnMaterialCodeNumber() + 1;
    m.Kind = 2;
    SetMaterialValue(m, 221, c.fck);  // a Dutch concrete's f'ck
    double v[12];
    // Starting at -1 shows that the zeros for a foreign concrete are written and not merely left
    // in place.
    std::fill(v, v + 12, -1.0);
    dutch.NenConcreteValues(m, c.h, v);
    // Entry 9 stands in the table as 18000 / 1.75 and is scaled by 1000 here. The tolerance grows
    // with the value, since the entries range from 0.3 to 29750000.
    for (int32_t i = 0; i < 12; ++i) EXPECT_NEAR(v[i], c.values[i] * (i == 9 ? 1000 : 1), 1e-6 * (1 + std::fabs(v[i]))) << i;
  }
  TMaterialRec steel{};
  // The code number is the Dutch one here, so it is Kind 1 that leads to the zeros.
  steel.Standard = code->OwnMaterialCodeNumber();
  steel.Kind = 1;
  SetMaterialValue(steel, 173, 30000);
  // Left unset on purpose of the check: all twelve entries have to be written even when the
  // material is refused.
  double v[12];
  dutch.NenConcreteValues(steel, 0.3, v);
  for (double x : v) EXPECT_EQ(x, 0.0);
}

}  // namespace
