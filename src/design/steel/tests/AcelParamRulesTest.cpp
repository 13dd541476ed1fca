// The steel parameter record as the dialog edits it: what OK refuses, which
// fields reach the 161 bytes under each design code, and that a field the
// code switches off never leaves a stale value in the record.
#include "design/steel/AcelParamRules.h"

#include <gtest/gtest.h>

#include "loads/data/DesignCodeTable.h"

namespace {

using namespace acpar;

double At(const TSteelParamBytes& r, int32_t offset) { return Field<double>(r.b, offset); }

struct AlphaCase {
  int32_t code;
  double alpha;
  int32_t invalid;
};

TEST(AcelParamRules, AlphaKrMustExceedOneOnlyUnderTheEurocode) {
  const AlphaCase cases[] = {
      {dcEurocode, 1.0, kAlphaKr}, {dcEurocode, 1.0001, 0}, {dcEurocode, 0.5, kAlphaKr},
      {dcHungarian, 1.0, 0},       {dcRomanian, 1.0, 0},    {dcDutch, 1.0, 0},
  };
  for (const AlphaCase& c : cases) {
    TAcParForm f = AcParDefaults(c.code, 0);
    f.Value[kAlphaKr] = c.alpha;
    EXPECT_EQ(AcParInvalidControl(c.code, f), c.invalid) << c.code << " " << c.alpha;
  }
}

TEST(AcelParamRules, AnEmptyShownFieldKeepsTheDialogOpen) {
  struct {
    int32_t code, control, invalid;
  } cases[] = {
      {dcEurocode, kKy, kKy},         {dcEurocode, kC2, 0},  // C2 is off while za is 0
      {dcHungarian, kC1, 0},           // hidden under the Hungarian code
      {dcEurocode, kSpacing, 0},       // off without stiffeners
      {dcDutch, kLgLower, kLgLower},   {dcDutch, kFz, kFz},
  };
  for (const auto& c : cases) {
    TAcParForm f = AcParDefaults(c.code, 0);
    f.Value[size_t(c.control)].reset();
    EXPECT_EQ(AcParInvalidControl(c.code, f), c.invalid) << c.code << " " << c.control;
  }
  TAcParForm dutch = AcParDefaults(dcDutch, 0);
  dutch.Torsion.reset();
  EXPECT_EQ(AcParInvalidControl(dcDutch, dutch), kTorsionList);
  // alpha_kr is asked for first, whatever else is empty.
  TAcParForm both = AcParDefaults(dcEurocode, 0);
  both.Value[kKz].reset();
  both.Value[kAlphaKr].reset();
  EXPECT_EQ(AcParInvalidControl(dcEurocode, both), kAlphaKr);
}

TEST(AcelParamRules, DefaultsReachTheRecordOfEachCode) {
  // Eurocode: ky = kz = kw = 1, C1 = C2 = 1 but C2 is stored 0 while za = 0
  // switches it off; alpha_kr 10; web without stiffeners; grouping mode 1.
  const TSteelParamBytes eu = AcParRecord(dcEurocode, AcParDefaults(dcEurocode, 0));
  EXPECT_EQ(eu.b[0], 1);
  EXPECT_EQ(At(eu, 1), 1.0);
  EXPECT_EQ(At(eu, 9), 1.0);
  EXPECT_EQ(At(eu, 17), 1.0);
  EXPECT_EQ(At(eu, 25), 1.0);
  EXPECT_EQ(At(eu, 33), 0.0);
  EXPECT_EQ(At(eu, 41), 0.0);
  EXPECT_EQ(At(eu, 49), 0.0);
  EXPECT_EQ(At(eu, 57), 10.0);
  EXPECT_EQ(At(eu, 65), 0.0);
  EXPECT_EQ(eu.b[73], 1);
  EXPECT_EQ(eu.b[74], 0);
  EXPECT_EQ(eu.b[75], 0);
  // Hungarian: no C1 and C2 in this code.
  const TSteelParamBytes hu = AcParRecord(dcHungarian, AcParDefaults(dcHungarian, 0));
  EXPECT_EQ(At(hu, 25), 0.0);
  EXPECT_EQ(At(hu, 33), 0.0);
  EXPECT_EQ(At(hu, 1), 1.0);
  // Dutch: both l_1 and l_g 1, forces 0, torsion index as given, bracing off.
  const TSteelParamBytes nl = AcParRecord(dcDutch, AcParDefaults(dcDutch, 1));
  for (int32_t at : {1, 9, 17, 25, 33, 41, 49}) EXPECT_EQ(At(nl, at), 1.0) << at;
  EXPECT_EQ(At(nl, 57), 10.0);
  EXPECT_EQ(At(nl, 65), 0.0);
  EXPECT_EQ(At(nl, 73), 0.0);
  EXPECT_EQ(Field<int32_t>(nl.b, 83), 1);
  EXPECT_EQ(nl.b[81], 0);
  EXPECT_EQ(nl.b[82], 0);
  // A code without steel values keeps only the grouping byte.
  TAcParForm other = AcParDefaults(3, 0);
  other.Grouping = 0;
  const TSteelParamBytes none = AcParRecord(3, other);
  for (int32_t i = 0; i < kSteelParamRecSize; ++i) EXPECT_EQ(none.b[i], 0) << i;
}

TEST(AcelParamRules, SpacingIsStoredOnlyWithTransverseStiffeners) {
  TAcParForm f = AcParDefaults(dcEurocode, 0);
  f.Value[kSpacing] = 0.8;
  EXPECT_EQ(At(AcParRecord(dcEurocode, f), 65), 0.0);
  EXPECT_FALSE(AcParEnabling(dcEurocode, f).Spacing);
  f.Web = kWebStiffened;
  const TSteelParamBytes r = AcParRecord(dcEurocode, f);
  EXPECT_EQ(At(r, 65), 0.8);
  EXPECT_EQ(r.b[73], 0);
  EXPECT_EQ(r.b[74], 1);
  EXPECT_EQ(TAcParForm(AcParFormOfRecord(dcEurocode, r)).Web, kWebStiffened);
}

TEST(AcelParamRules, AutoC1ClearsC1C2AndLoadHeight) {
  TAcParForm f = AcParDefaults(dcEurocode, 0);
  f.Value[kZa] = 0.15;
  f.Value[kC2] = 0.45;
  EXPECT_TRUE(AcParEnabling(dcEurocode, f).C2);  // za is not 0
  AcParSetC1(f, 0);  // a C1 of 0 means "computed"
  EXPECT_TRUE(f.AutoC1);
  EXPECT_EQ(f.At(kZa), 0.0);
  EXPECT_EQ(f.At(kC2), 0.0);
  const TAcParEnabling e = AcParEnabling(dcEurocode, f);
  EXPECT_FALSE(e.C1);
  EXPECT_FALSE(e.C2);
  EXPECT_FALSE(e.Za);
  AcParSetC1(f, 1.13);
  EXPECT_FALSE(f.AutoC1);
  // Stored back: auto-C1 is read from C1, C2 and za all 0.
  TAcParForm g = AcParDefaults(dcEurocode, 0);
  AcParSetAutoC1(g, true);
  EXPECT_TRUE(AcParFormOfRecord(dcEurocode, AcParRecord(dcEurocode, g)).AutoC1);
  EXPECT_FALSE(AcParFormOfRecord(dcEurocode, AcParRecord(dcEurocode, AcParDefaults(dcEurocode, 0))).AutoC1);
}

TEST(AcelParamRules, LargestSpacingFollowsTheShortestChain) {
  struct {
    double shortest, a, cap, a2;
    bool taken;
  } cases[] = {
      // not above the minimum 0.01 m: the cap stays
      {0.01, 0.5, kNoSpacingCap, 0.5, false},
      {4.0, 0.5, 4.0, 0.5, true},
      {0.3, 0.5, 0.3, 0.3, true},  // a larger spacing is lowered to the cap
  };
  for (const auto& c : cases) {
    TAcParForm f = AcParDefaults(dcEurocode, 0);
    f.Value[kSpacing] = c.a;
    double cap = kNoSpacingCap;
    EXPECT_EQ(AcParCapSpacing(f, c.shortest, cap), c.taken);
    EXPECT_EQ(cap, c.cap);
    EXPECT_EQ(f.At(kSpacing), c.a2);
  }
  // Twice the section's height (0.3 m: 0.6 m), at most the cap.
  EXPECT_DOUBLE_EQ(AcParSectionSpacing(0.3, 4.0), 0.6);
  EXPECT_DOUBLE_EQ(AcParSectionSpacing(0.3, 0.5), 0.5);
}

TEST(AcelParamRules, DutchRecordKeepsBracingTorsionAndForces) {
  TAcParForm f = AcParDefaults(dcDutch, 2);
  f.Value[kFy] = 12.5;
  f.Value[kFz] = -3.0;
  f.BracedZ = true;
  const TSteelParamBytes r = AcParRecord(dcDutch, f);
  EXPECT_EQ(At(r, 65), 12.5);
  EXPECT_EQ(At(r, 73), -3.0);
  EXPECT_EQ(r.b[81], 0);
  EXPECT_EQ(r.b[82], 1);
  EXPECT_EQ(Field<int32_t>(r.b, 83), 2);
  const TAcParForm back = AcParFormOfRecord(dcDutch, r);
  EXPECT_EQ(back.At(kFz), -3.0);
  EXPECT_TRUE(back.BracedZ);
  EXPECT_EQ(back.Torsion, 2);
  // A stored alpha_kr of 0 is shown as 10.
  TSteelParamBytes zero = r;
  SetField<double>(zero.b, 57, 0.0);
  EXPECT_EQ(AcParFormOfRecord(dcDutch, zero).At(kAlphaKr), 10.0);
}

TEST(AcelParamRules, FactorsKeepAPositiveFloor) {
  for (int32_t code : {dcHungarian, dcEurocode, dcDutch}) {
    EXPECT_EQ(AcParMinimum(code, kKy), kFactorMin) << code;
    EXPECT_EQ(AcParMinimum(code, kKz), kFactorMin) << code;
  }
  EXPECT_TRUE(AcParWarnsBelowMinimum(kKy));
  EXPECT_FALSE(AcParWarnsBelowMinimum(kKw));
}

}  // namespace
