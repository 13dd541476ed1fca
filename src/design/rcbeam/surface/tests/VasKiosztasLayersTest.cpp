// The placed reinforcement dialog's rules without a window: node ids, the
// default item, item areas, the Dutch automatic positions, the minimum
// covers over the selection's parameter sets, where the selection goes after
// a deletion, and the crack parameters shown, read and marked per code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/VasKiosztasLayers.h"

using namespace vaskioszt;

namespace {

TVasItemRec Bar(float d, float s, float cover = 0.03f, uint8_t position = 0) {
  TVasItemRec r{};
  r.Diameter = d;
  r.Spacing = s;
  r.Distance = cover;
  r.SurfaceType = position;
  return r;
}

TEST(VasKiosztasLayers, NodeIdsAndTheLayerTheViewSelects) {
  const struct {
    int32_t id, layer, item;
  } nodes[] = {{-1, 0, 0},   {-4, 0, 0},    {-2, 3, 0},    {-3, 1, 0}, {-5, 4, 0},
               {-6, 2, 0},   {1001, 1, 1},  {3012, 3, 12}, {4999, 4, 999}, {3000, 0, 0},
               {5001, 0, 0}, {0, 0, 0}};
  for (const auto& n : nodes) {
    EXPECT_EQ(LayerOfNodeId(n.id), n.layer) << n.id;
    EXPECT_EQ(ItemOfNodeId(n.id), n.item) << n.id;
  }
  for (int32_t layer = 1; layer <= 4; ++layer) EXPECT_EQ(LayerOfNodeId(LayerNodeId(layer)), layer);
  EXPECT_TRUE(IsRootId(kXRootId));
  EXPECT_TRUE(IsRootId(kYRootId));
  EXPECT_FALSE(IsRootId(-2));
  // Components 81..84 are the required reinforcement of layers 1..4.
  const struct {
    int32_t component, id;
  } views[] = {{83, -2}, {82, -6}, {81, -3}, {84, -5}, {80, 0}, {85, 0}, {0, 0}, {131, 0}};
  for (const auto& v : views) EXPECT_EQ(RememberedIdOfComponent(v.component), v.id) << v.component;
}

TEST(VasKiosztasLayers, DefaultItemCoverFollowsThinPlates) {
  // 40 mm, or h/4 for 0 < h <= 0.1 m: 0.08 / 4 = 0.02, 0.1 / 4 = 0.025.
  const struct {
    double h, cover;
  } cases[] = {{0.08, 0.02}, {0.1, 0.025}, {0.2, 0.04}, {0, 0.04}, {-1, 0.04}};
  for (const auto& c : cases) {
    const TVasItemRec r = DefaultItem(c.h);
    EXPECT_NEAR(r.Distance, c.cover, 1e-7) << c.h;
    EXPECT_FLOAT_EQ(r.Diameter, 0.016f);
    EXPECT_FLOAT_EQ(r.Spacing, 0.2f);
    EXPECT_EQ(r.SurfaceType, 0);
    EXPECT_EQ(r.Reserved, 0);
  }
}

TEST(VasKiosztasLayers, AreaPerUnitWidth) {
  // Φ12/150: π · 0.012² / (4 · 0.15) = 1.13097e-4 / 0.15 = 7.5398e-4 m²/m.
  EXPECT_NEAR(ItemArea(Bar(0.012f, 0.15f)), 7.5398e-4, 1e-8);
  // Φ16/200: π · 0.016² / 0.8 = 1.00531e-3 m²/m.
  EXPECT_NEAR(ItemArea(Bar(0.016f, 0.2f)), 1.00531e-3, 1e-8);
  // A spacing of 0 or a bad number gives nothing, never an infinity.
  EXPECT_EQ(ItemArea(Bar(0.012f, 0)), 0);
  EXPECT_EQ(ItemArea(Bar(0.012f, -0.1f)), 0);
  EXPECT_EQ(ItemArea(Bar(0.012f, std::numeric_limits<float>::quiet_NaN())), 0);
  EXPECT_EQ(ItemArea(Bar(std::numeric_limits<float>::infinity(), 0.1f)), 0);
  EXPECT_NEAR(LayerArea({Bar(0.012f, 0.15f), Bar(0.016f, 0.2f), Bar(0.01f, 0)}), 7.5398e-4 + 1.00531e-3, 1e-8);
  EXPECT_EQ(LayerArea({}), 0);
}

TEST(VasKiosztasLayers, DutchAutomaticPositions) {
  TLayers layers;
  TAutoCoverInput in;
  in.topX = true;
  in.bottomX = false;
  in.ct = 0.03;
  in.cb = 0.025;
  // x outermost at the top, a 12 mm bar alone: 0.03 + 0.012 - 0.006 = 0.036.
  EXPECT_NEAR(AutoCover(layers, 3, 0.012, in), 0.036, 1e-12);
  layers[2].push_back(Bar(0.012f, 0.15f));
  // A 10 mm y-top bar lies beyond the x layer: 0.03 + 0.012 + 0.005 = 0.047.
  EXPECT_NEAR(AutoCover(layers, 4, 0.010, in), 0.047, 1e-7);
  // A thinner x-top bar centres on the thickest one's outer face:
  // 0.03 + 0.012 - 0.004 = 0.038.
  EXPECT_NEAR(AutoCover(layers, 3, 0.008, in), 0.038, 1e-7);
  // y outermost at the bottom: a 16 mm y bar 0.025 + 0.016 - 0.008 = 0.033;
  // with it a 10 mm x bar 0.025 + 0.016 + 0.005 = 0.046.
  EXPECT_NEAR(AutoCover(layers, 2, 0.016, in), 0.033, 1e-12);
  layers[1].push_back(Bar(0.016f, 0.2f));
  EXPECT_NEAR(AutoCover(layers, 1, 0.010, in), 0.046, 1e-7);
  EXPECT_EQ(AutoCover(layers, 5, 0.010, in), 0);

  // Every item at once: x top 0.036, y bottom 0.033, the 10 mm x-bottom bar
  // 0.046 and the 10 mm y-top bar 0.047.
  layers[0].push_back(Bar(0.010f, 0.2f));
  layers[3].push_back(Bar(0.010f, 0.2f));
  AutoPositionsAll(layers, in);
  EXPECT_NEAR(layers[2][0].Distance, 0.036, 1e-7);
  EXPECT_NEAR(layers[3][0].Distance, 0.047, 1e-7);
  EXPECT_NEAR(layers[1][0].Distance, 0.033, 1e-7);
  EXPECT_NEAR(layers[0][0].Distance, 0.046, 1e-7);
}

TEST(VasKiosztasLayers, LargestDiametersAndMinimumCoversOverSets) {
  TLayers layers;
  layers[0] = {Bar(0.010f, 0.2f), Bar(0.014f, 0.2f)};
  layers[3] = {Bar(0.020f, 0.2f)};
  const TReinforcementParamRec r = LargestDiametersRecord(layers);
  EXPECT_FLOAT_EQ(r.FloatAt(dutch::kBottomXDiameter), 0.014f);
  EXPECT_FLOAT_EQ(r.FloatAt(dutch::kTopYDiameter), 0.020f);
  EXPECT_EQ(r.FloatAt(dutch::kTopXDiameter), 0);
  EXPECT_EQ(r.FloatAt(dutch::kBottomYDiameter), 0);

  // Per value the smallest positive cover over the sets; a set's 0 or NaN
  // gives nothing.
  std::vector<TReinforcementParamRec> sets(3);
  for (size_t i = 0; i < sets.size(); ++i) sets[i].Thickness = float(i);
  const float given[3][4] = {{0.02f, 0, 0.03f, 0.04f},
                             {0.025f, 0.015f, 0, 0.035f},
                             {std::numeric_limits<float>::quiet_NaN(), 0.018f, 0.031f, -1}};
  const TCoversOf coversOf = [&](const TReinforcementParamRec& set, float (&covers)[4]) {
    for (int i = 0; i < 4; ++i) covers[i] = given[size_t(set.Thickness)][i];
  };
  const std::array<float, 4> least = MinimumCoversOverParameterSets(sets, coversOf);
  EXPECT_FLOAT_EQ(least[0], 0.02f);
  EXPECT_FLOAT_EQ(least[1], 0.015f);
  EXPECT_FLOAT_EQ(least[2], 0.03f);
  EXPECT_FLOAT_EQ(least[3], 0.035f);
  EXPECT_EQ(MinimumCoversOverParameterSets({}, coversOf), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(MinimumCoversOverParameterSets(sets, nullptr), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(VasKiosztasLayers, SelectionAfterDeletingAnItem) {
  // (deleted item, count before) -> the item selected next, 0 the layer.
  const struct {
    int32_t item, before, next;
  } cases[] = {{3, 3, 2}, {1, 1, 0}, {1, 3, 1}, {2, 3, 2}, {5, 5, 4}};
  for (const auto& c : cases) EXPECT_EQ(ItemAfterDelete(c.item, c.before), c.next) << c.item << "/" << c.before;
}

TEST(VasKiosztasLayers, CrackPagesByCode) {
  EXPECT_EQ(CrackPageOfCode(rccode::kEurocode), 0);
  EXPECT_EQ(CrackPageOfCode(rccode::kRomanian), 1);
  EXPECT_EQ(CrackPageOfCode(rccode::kHungarian), 2);
  EXPECT_EQ(CrackPageOfCode(rccode::kDutch), 3);
  EXPECT_EQ(CrackPageOfCode(3), -1);
  EXPECT_FALSE(HasCrackPage(3));
}

TEST(VasKiosztasLayers, HungarianPsi) {
  // (state, byte 37) -> automatic, psi = 1.
  const struct {
    uint8_t state, byte;
    bool autoPsi, psi1;
  } cases[] = {{0, 0, true, false}, {1, 1, true, false}, {1, 0, false, true}, {2, 1, false, false}};
  for (const auto& c : cases) {
    TReinforcementParamRec r{};
    r.SetByteAt(kPsiAuto, c.byte);
    std::array<uint8_t, 21> mask{};
    mask[11] = c.state;
    const TCrackControls shown = ShowCrackParams(rccode::kHungarian, r, mask, 0);
    EXPECT_EQ(shown.PsiAuto, c.autoPsi) << int(c.state) << int(c.byte);
    EXPECT_EQ(shown.Psi1, c.psi1) << int(c.state) << int(c.byte);
    // Read back: byte 37 is 1 only for the automatic psi; a choice is written.
    TReinforcementParamRec back{};
    back.SetByteAt(kPsiAuto, 7);
    ReadCrackParams(rccode::kHungarian, shown, back);
    EXPECT_EQ(back.ByteAt(kPsiAuto), c.autoPsi ? 1 : 0);
    std::array<uint8_t, 21> m{};
    ReadCrackMask(rccode::kHungarian, shown, m);
    EXPECT_EQ(m[11], c.autoPsi || c.psi1 ? 1 : 2);
  }
}

TEST(VasKiosztasLayers, RomanianDefaultsAndEmptyInputs) {
  TReinforcementParamRec r{};
  r.SetFloatAt(kRomanFi, 2.1f);
  r.SetFloatAt(kRomanNu, 0);     // 0: the default shows
  r.SetFloatAt(kRomanTauA, 3.0f);
  const double creep = 1.8;
  // (states of phi, nu, tau) -> shown values; -1 an empty edit.
  const struct {
    uint8_t s14, s15, s16;
    double fi, nu, tau;
  } cases[] = {{0, 0, 0, 1.8, 0.8, 2.4}, {1, 1, 1, 2.1, 0.8, 3.0}, {2, 2, 2, -1, -1, -1}};
  for (const auto& c : cases) {
    std::array<uint8_t, 21> mask{};
    mask[14] = c.s14;
    mask[15] = c.s15;
    mask[16] = c.s16;
    const TCrackControls shown = ShowCrackParams(rccode::kRomanian, r, mask, creep);
    EXPECT_NEAR(shown.Fi, c.fi, 1e-6);
    EXPECT_NEAR(shown.Nu, c.nu, 1e-6);
    EXPECT_NEAR(shown.TauA, c.tau, 1e-6);
  }
  // A record phi of 0 shows the concrete's creep coefficient.
  TReinforcementParamRec zero{};
  std::array<uint8_t, 21> same{};
  same[14] = same[15] = same[16] = 1;
  EXPECT_NEAR(ShowCrackParams(rccode::kRomanian, zero, same, creep).Fi, 1.8, 1e-12);
  // Reading: values in place, -1 and state 2 for an empty edit.
  TCrackControls c;
  c.Fi = 2.5;
  c.Nu = -1;
  c.TauA = 2.4;
  TReinforcementParamRec back{};
  ReadCrackParams(rccode::kRomanian, c, back);
  EXPECT_FLOAT_EQ(back.FloatAt(kRomanFi), 2.5f);
  EXPECT_FLOAT_EQ(back.FloatAt(kRomanNu), -1.0f);
  EXPECT_FLOAT_EQ(back.FloatAt(kRomanTauA), 2.4f);
  std::array<uint8_t, 21> m{};
  ReadCrackMask(rccode::kRomanian, c, m);
  EXPECT_EQ(m[14], 1);
  EXPECT_EQ(m[15], 2);
  EXPECT_EQ(m[16], 1);
}

TEST(VasKiosztasLayers, EurocodeBetaAndLoadDuration) {
  // (states of beta and beta2, stored values) -> shown beta, beta2, choice.
  const struct {
    uint8_t s11, s12;
    float beta, beta2;
    double shownBeta, shownBeta2;
    int32_t choice;
  } cases[] = {
      {0, 0, 0, 0, 1.7, 1, 0},          // no value: 1.7 and single short-term loading
      {1, 1, 1.3f, 0.5f, 1.3, 0.5, 1},  // repeated long-lasting loads
      {1, 1, 1.7f, 0.9995f, 1.7, 0.9995, 0},  // within 0.001 of 1: short
      {1, 1, 1.7f, 0.7f, 1.7, 0.7, 2},  // another value, typed
      {2, 2, 1.7f, 0.5f, -1, -1, 2},    // mixed: both empty
      {1, 1, -1, -1, -1, -1, 2},        // a stored negative shows empty
  };
  for (const auto& c : cases) {
    TReinforcementParamRec r{};
    r.SetFloatAt(kBeta, c.beta);
    r.SetFloatAt(kBeta2, c.beta2);
    std::array<uint8_t, 21> mask{};
    mask[11] = c.s11;
    mask[12] = c.s12;
    const TCrackControls shown = ShowCrackParams(rccode::kEurocode, r, mask, 0);
    EXPECT_NEAR(shown.Beta, c.shownBeta, 1e-6) << c.beta;
    EXPECT_NEAR(shown.Beta2, c.shownBeta2, 1e-6) << c.beta2;
    EXPECT_EQ(shown.Beta2Choice, c.choice) << c.beta2;
  }
  // Reading: short 1, long 0.5, typed the edit; an empty typed beta2 is -1
  // and not written (state 2).
  const struct {
    int32_t choice;
    double typed;
    float read;
    uint8_t state;
  } reads[] = {{0, -1, 1.0f, 1}, {1, 0.8, 0.5f, 1}, {2, 0.8, 0.8f, 1}, {2, -1, -1.0f, 2}};
  for (const auto& c : reads) {
    TCrackControls controls;
    controls.Beta = 1.7;
    controls.Beta2 = c.typed;
    controls.Beta2Choice = c.choice;
    TReinforcementParamRec back{};
    ReadCrackParams(rccode::kEurocode, controls, back);
    EXPECT_FLOAT_EQ(back.FloatAt(kBeta), 1.7f);
    EXPECT_FLOAT_EQ(back.FloatAt(kBeta2), c.read) << c.choice << " " << c.typed;
    std::array<uint8_t, 21> m{};
    ReadCrackMask(rccode::kEurocode, controls, m);
    EXPECT_EQ(m[11], 1);
    EXPECT_EQ(m[12], c.state) << c.choice << " " << c.typed;
  }
  // An empty beta is -1, state 2.
  TCrackControls empty;
  empty.Beta = -1;
  std::array<uint8_t, 21> m{};
  ReadCrackMask(rccode::kEurocode, empty, m);
  EXPECT_EQ(m[11], 2);
}

TEST(VasKiosztasLayers, DutchMarksTheSteelOnly) {
  std::array<uint8_t, 21> m{};
  m[3] = 2;
  ReadCrackMask(rccode::kDutch, TCrackControls{}, m);
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[3], 2);  // the steel keeps the state it came with
}

}  // namespace
