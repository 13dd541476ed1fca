// Protects the labels of the combinations behind governing reinforcement and
// crack width records: each design code's rules place every case of the
// record's member set (and its leading cases) in the right part with the
// right factor, under the design combination's partial factors and under
// the service combination's factors; and the stores label the slot or face
// that was asked.
//
// The model: five groups, seven load cases.
//   group  kind                  f1    f2   f3   f4    f5    f6   cases
//   G      0 permanent           1.35  1.0  0    0     1.1   1    1 G1
//   Q      1 variable            1.5   0    0.7  0.5   0.3   0.9  2 Q1, 6 Q2
//   S      1 variable, long-term 1.3   0    0.6  0.4   0.2   0.8  3 S1
//   A      2 accidental          1.2   0    0.5  0.25  0.15  2    4 A1
//   E      3 seismic             1.1   0    0.5  0.5   0.5   1    5 E1
// Case 7 N1 belongs to no group. Expected labels are worked below from the
// factor tables of the codes; a factor of 1 shows the name alone.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "design/rcbeam/surface/GoverningCombinationText.h"
#include "design/rcbeam/surface/RepedesObj.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "design/rcbeam/surface/tests/RepedesTestSupport.h"
#include "design/rcbeam/surface/tests/VasalasTestSupport.h"

namespace {

enum : uint8_t { kGovTextHungarian = 0, kGovTextRomanian = 1, kGovTextEurocode = 2, kGovTextDutch = 4 };

TGoverningModel GovTextModel(uint8_t code, uint8_t setting) {
  TGoverningModel m;
  auto group = [](uint8_t kind, bool longTerm, std::initializer_list<double> f, std::vector<int32_t> cases) {
    TGovGroup g;
    g.Kind = kind;
    g.LongTerm = longTerm;
    const double* v = f.begin();
    g.GammaF = v[0], g.GammaA = v[1], g.Alpha = v[2], g.Psi1 = v[3], g.Psi2 = v[4], g.Mu = v[5];
    g.Cases = std::move(cases);
    return g;
  };
  m.Groups = {group(gkPermanent, false, {1.35, 1.0, 0, 0, 1.1, 1}, {1}),
              group(gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 0.9}, {2, 6}),
              group(gkVariable, true, {1.3, 0, 0.6, 0.4, 0.2, 0.8}, {3}),
              group(gkAccidental, false, {1.2, 0, 0.5, 0.25, 0.15, 2}, {4}),
              group(gkSeismic, false, {1.1, 0, 0.5, 0.5, 0.5, 1}, {5})};
  m.CaseCount = 7;
  m.CaseGroup = {0, 1, 2, 3, 4, 5, 2, 0};
  m.CaseType.assign(8, 0);
  m.CaseNames = {"", "G1", "Q1", "S1", "A1", "E1", "Q2", "N1"};
  m.Code = code;
  m.Setting = setting;
  m.Rules = code == 0 || code == 4 ? TRuleSet::HungarianDutch : code == 1 ? TRuleSet::Romanian : TRuleSet::Other;
  m.Dutch = code == 4;
  m.Valid = true;
  return m;
}

struct TGovTextRow {
  const char* what;
  uint8_t code, setting;
  bool service;
  uint8_t leading, leading2;
  std::vector<int32_t> members;
  std::string label;
};

void GovTextSet(const std::vector<int32_t>& cases, uint8_t (&members)[13]) {
  std::memset(members, 0, sizeof members);
  for (int32_t c : cases) members[(c - 1) / 8] = uint8_t(members[(c - 1) / 8] | 1u << ((c - 1) % 8));
}

TEST(GoverningCombinationTextTest, EveryCodesRulesPlaceTheCasesWithTheirFactors) {
  const std::vector<TGovTextRow> rows = {
      // Hungarian, design: the leading case f1 x f6, permanent f1, others f1 x f6 x f3.
      // 1.35*G1; Q1 1.5 x 0.9 = 1.35; S1 1.3 x 0.8 x 0.6 = 0.624.
      {"HU design", kGovTextHungarian, 1, false, 2, 0, {1, 2, 3}, "[1.35*G1] {1.35*Q1} (0.624*S1)"},
      // An accidental leading case: A1 1.2 x 2 = 2.4 in the accidental part;
      // Q1 a member: 1.5 x 0.9 x 0.7 = 0.945.
      {"HU design accidental", kGovTextHungarian, 1, false, 4, 0, {1, 2, 4}, "[1.35*G1] <2.4*A1> (0.945*Q1)"},
      // Dutch, design: leading f1 x f4 = 1.5 x 0.5 = 0.75; others f1 x f3 = 1.3 x 0.6 = 0.78.
      {"NL design", kGovTextDutch, 1, false, 2, 0, {1, 2, 3}, "[1.35*G1] {0.75*Q1} (0.78*S1)"},
      // Without a leading case the permanent cases take f5 = 1.1.
      {"NL design permanent only", kGovTextDutch, 1, false, 0, 0, {1}, "[1.1*G1]"},
      // Romanian, design: no leading case apart. No accidental member, one
      // short-term variable: Q1 1.5 x 1; S1 long-term f1 = 1.3; G1 f1.
      {"RO design", kGovTextRomanian, 1, false, 2, 0, {1, 2, 3}, "[1.35*G1] (1.5*Q1+1.3*S1)"},
      // With an accidental member: G1 and S1 alone, Q1 f3 = 0.7, A1 alone.
      {"RO design accidental", kGovTextRomanian, 1, false, 4, 0, {1, 2, 3, 4}, "[G1] (0.7*Q1+S1+A1)"},
      // Two short-term variables: 1.5 x 0.9 = 1.35 each.
      {"RO design two short-term", kGovTextRomanian, 1, false, 2, 0, {2, 6}, " (1.35*Q1+1.35*Q2)"},
      // Other codes, design, reference kind 1 (Q1): G1 f1, Q1 leading f1 =
      // 1.5, members S1 f1 x f3 = 0.78 and Q2 1.5 x 0.7 = 1.05.
      {"EC design", kGovTextEurocode, 1, false, 2, 0, {1, 2, 3, 6}, "[1.35*G1] {1.5*Q1} (0.78*S1+1.05*Q2)"},
      // Second leading case A1 (reference kind 2): A1 alone in the
      // accidental part, Q1 leading f4 = 0.5, S1 f5 = 0.2, G1 f1.
      {"EC design accidental", kGovTextEurocode, 1, false, 2, 4, {1, 2, 3, 4}, "[1.35*G1] <A1> {0.5*Q1} (0.2*S1)"},
      // Seismic leading case (reference kind 3): G1 alone, E1 f1 = 1.1, S1 f5 = 0.2.
      {"EC design seismic", kGovTextEurocode, 1, false, 5, 0, {1, 3, 5}, "[G1] <1.1*E1> (0.2*S1)"},
      // Two leading cases of kind 1: the later one replaces the earlier.
      {"EC design second leading replaces", kGovTextEurocode, 1, false, 2, 6, {2, 6}, "{1.5*Q2}"},
      // A member without a group is left out.
      {"EC design ungrouped member", kGovTextEurocode, 1, false, 0, 0, {1, 7}, "[1.35*G1]"},
      // Hungarian, service: leading f6 = 0.9, permanent alone, others f3 x f6 = 0.6 x 0.8 = 0.48.
      {"HU service", kGovTextHungarian, 1, true, 2, 0, {1, 2, 3}, "[G1] {0.9*Q1} (0.48*S1)"},
      // Accidental leading case: f6 = 2.
      {"HU service accidental", kGovTextHungarian, 1, true, 4, 0, {1, 4}, "[G1] <2*A1>"},
      // Dutch, service: leading f4 = 0.5, others f3 = 0.6.
      {"NL service", kGovTextDutch, 1, true, 2, 0, {1, 2, 3}, "[G1] {0.5*Q1} (0.6*S1)"},
      // Romanian, service: one short-term variable, factor 1; long-term alone.
      {"RO service", kGovTextRomanian, 1, true, 2, 0, {1, 2, 3}, "[G1] (Q1+S1)"},
      {"RO service accidental", kGovTextRomanian, 1, true, 4, 0, {1, 2, 3, 4}, "[G1] (0.7*Q1+S1+A1)"},
      {"RO service two short-term", kGovTextRomanian, 1, true, 2, 0, {2, 6}, " (0.9*Q1+0.9*Q2)"},
      // Other codes, characteristic (option 1): the leading case alone,
      // others f3: S1 0.6, A1 0.5 (a second case byte is not treated apart).
      {"EC service characteristic", kGovTextEurocode, 1, true, 2, 4, {1, 2, 3, 4}, "[G1] {Q1} (0.6*S1+0.5*A1)"},
      // Frequent (option 2): leading f4 = 0.5, others f5 = 0.2.
      {"EC service frequent", kGovTextEurocode, 2, true, 2, 0, {1, 2, 3}, "[G1] {0.5*Q1} (0.2*S1)"},
      // Quasi-permanent (option 3, and the 0 the model keeps for it): the
      // leading case joins the others with f5: Q1 0.3, S1 0.2.
      {"EC service quasi-permanent", kGovTextEurocode, 3, true, 2, 0, {1, 2, 3}, "[G1] (0.3*Q1+0.2*S1)"},
      {"EC service quasi-permanent 0", kGovTextEurocode, 0, true, 2, 0, {1, 2, 3}, "[G1] (0.3*Q1+0.2*S1)"},
  };
  for (const TGovTextRow& row : rows) {
    SCOPED_TRACE(row.what);
    const TGoverningModel m = GovTextModel(row.code, row.setting);
    uint8_t members[13];
    GovTextSet(row.members, members);
    const TCombinationFactorRule rule = row.service ? &ServiceCombinationFactors : &DesignCombinationFactors;
    EXPECT_EQ(GoverningCombinationText(m, rule, row.leading, row.leading2, members), row.label);
  }
}

// A model that could not be loaded (more cases than a member set holds)
// gives no label rather than one of wrong names.
TEST(GoverningCombinationTextTest, AModelNotLoadedGivesNoLabel) {
  TGoverningModel m = GovTextModel(kGovTextEurocode, 1);
  m.Valid = false;
  uint8_t members[13];
  GovTextSet({1, 2}, members);
  EXPECT_EQ(GoverningCombinationText(m, &DesignCombinationFactors, 2, 0, members), "");
}

// The stores label the slot and the face that was asked: the required
// reinforcement with the design factors, the crack widths with the service
// factors (Hungarian model: design Q1 1.5 x 0.9 = 1.35, service f6 = 0.9).
TEST(GoverningCombinationTextTest, StoresLabelTheAskedSlotAndFace) {
  const TGoverningModel m = GovTextModel(kGovTextHungarian, 1);

  TVasTestSource vasSource;
  TVasalasObj required(vasSource);
  TVasalasRec r{};
  // Point 3: slot 2 (x top) led by Q1 with G1; slot 0 led by S1 alone.
  r.p[2].Case[2] = 2;
  GovTextSet({1, 2}, r.p[2].Cases[2]);
  r.p[2].Case[0] = 3;
  GovTextSet({3}, r.p[2].Cases[0]);
  r.p[2].Value[2] = 5.5f;
  required.Append(&r);
  TVasalasPontRec point;
  std::string text;
  ASSERT_TRUE(required.GoverningCombinationText(1, 2, 3, m, point, text));
  EXPECT_EQ(text, "[1.35*G1] {1.35*Q1}");
  EXPECT_EQ(point.Value[2], 5.5f);
  // S1 leading: 1.3 x 0.8 = 1.04.
  ASSERT_TRUE(required.GoverningCombinationText(1, 0, 3, m, point, text));
  EXPECT_EQ(text, "{1.04*S1}");
  // Outside the store, the point range or the slots: nothing.
  EXPECT_FALSE(required.GoverningCombinationText(2, 0, 3, m, point, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(required.GoverningCombinationText(1, 4, 3, m, point, text));
  EXPECT_FALSE(required.GoverningCombinationText(1, 0, 10, m, point, text));

  TRepedesTestSource crackSource;
  TRepedesObj cracks(crackSource);
  TRepedesRec c{};
  // Point 1: the bottom face led by Q1 with G1 and S1; the top by A1 with G1.
  c.Points[0].Face[0].Case = 2;
  GovTextSet({1, 2, 3}, c.Points[0].Face[0].Cases);
  c.Points[0].Face[0].W1 = 0.2f;
  c.Points[0].Face[1].Case = 4;
  GovTextSet({1, 4}, c.Points[0].Face[1].Cases);
  cracks.Append(&c);
  TRepedesOldalRec face;
  // Components 114 and 118 read the bottom, 115 and 119 the top.
  ASSERT_TRUE(cracks.GoverningCombinationText(1, 114, 1, m, face, text));
  EXPECT_EQ(text, "[G1] {0.9*Q1} (0.48*S1)");
  EXPECT_EQ(face.W1, 0.2f);
  ASSERT_TRUE(cracks.GoverningCombinationText(1, 118, 1, m, face, text));
  EXPECT_EQ(text, "[G1] {0.9*Q1} (0.48*S1)");
  ASSERT_TRUE(cracks.GoverningCombinationText(1, 115, 1, m, face, text));
  EXPECT_EQ(text, "[G1] <2*A1>");
  ASSERT_TRUE(cracks.GoverningCombinationText(1, 119, 1, m, face, text));
  EXPECT_EQ(text, "[G1] <2*A1>");
  EXPECT_FALSE(cracks.GoverningCombinationText(2, 114, 1, m, face, text));
  EXPECT_EQ(text, "");
}

}  // namespace
