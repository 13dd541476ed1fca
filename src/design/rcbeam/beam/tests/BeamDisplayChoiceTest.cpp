// The choice of shown and labelled bands of the beam drawing: which boxes
// of the display dialog can be worked with and without design results, a
// hidden band's label box greyed and unchecked with its option kept, and
// the steel rows' wording by design code.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "design/rcbeam/beam/BeamDisplayChoice.h"

namespace {

struct TBoxCase {
  int32_t Band;
  bool Visible, Labels, DesignResults;
  TBandBoxState VisibleBox, LabelBox;
};

TEST(BeamDisplayChoice, BoxesFollowTheBandsAndTheResults) {
  // Bands 0, 2 and 4 have content only with design results: their boxes are
  // greyed without them, whatever their state. A hidden band's label box is
  // greyed and unchecked; its label option is kept.
  const TBoxCase cases[] = {
      // band, shown, labels, results | visibility box {checked, enabled} | label box
      {kBandTorsionSteel, true, true, false, {true, false}, {true, false}},
      {kBandTorsionSteel, true, true, true, {true, true}, {true, true}},
      {kBandStirrups, false, true, false, {false, false}, {false, false}},
      {kBandStirrups, false, true, true, {false, true}, {false, false}},
      {kBandLongitudinal, true, false, true, {true, true}, {false, true}},
      {kBandLongitudinal, true, true, false, {true, false}, {true, false}},
      {kBandTorsion, true, true, false, {true, true}, {true, true}},
      {kBandTorsion, false, true, false, {false, true}, {false, false}},
      {kBandShear, true, false, false, {true, true}, {false, true}},
      {kBandMoment, false, false, true, {false, true}, {false, false}},
      {kBandSupports, true, true, false, {true, true}, {true, true}},
  };
  for (const TBoxCase& c : cases) {
    TBeamDisplayChoice choice;
    choice.SetVisible(c.Band, c.Visible);
    choice.SetLabels(c.Band, c.Labels);
    const TBandBoxState v = choice.VisibleBox(c.Band, c.DesignResults);
    const TBandBoxState l = choice.LabelBox(c.Band, c.DesignResults);
    EXPECT_EQ(v.Checked, c.VisibleBox.Checked) << c.Band << " results " << c.DesignResults;
    EXPECT_EQ(v.Enabled, c.VisibleBox.Enabled) << c.Band << " results " << c.DesignResults;
    EXPECT_EQ(l.Checked, c.LabelBox.Checked) << c.Band << " results " << c.DesignResults;
    EXPECT_EQ(l.Enabled, c.LabelBox.Enabled) << c.Band << " results " << c.DesignResults;
    EXPECT_EQ(choice.GetLabels(c.Band), c.Labels) << "the option is kept while the band is hidden";
  }
}

TEST(BeamDisplayChoice, DefaultsAndBandsOutsideTheDrawing) {
  TBeamDisplayChoice choice;
  // Band 0 off, 1 on, 2 off, 3 on, 4 off, 5 on, 6 on, for both sets.
  const std::array<bool, kBeamBandCount> defaults{false, true, false, true, false, true, true};
  for (int32_t b = 0; b < kBeamBandCount; ++b) {
    EXPECT_EQ(choice.GetVisible(b), defaults[size_t(b)]) << b;
    EXPECT_EQ(choice.GetLabels(b), defaults[size_t(b)]) << b;
  }
  for (int32_t b : {-1, kBeamBandCount, 27}) {
    choice.SetVisible(b, true);
    EXPECT_FALSE(choice.GetVisible(b)) << b;
    EXPECT_FALSE(choice.VisibleBox(b, true).Enabled) << b;
  }
  for (int32_t b = 0; b < kBeamBandCount; ++b) choice.SetVisible(b, false);
  EXPECT_FALSE(choice.AnyVisible());
  choice.SetVisible(kBandTorsionSteel, true);
  EXPECT_TRUE(choice.AnyVisible());
}

TEST(BeamDisplayChoice, RowsAndTheirWordingByCode) {
  // Top band first: supports, moment, steel, shear, stirrups, torsion, torsion steel.
  EXPECT_EQ(kDisplayRowBands, (std::array<int32_t, kBeamBandCount>{6, 5, 4, 3, 2, 1, 0}));
  struct TCodeCase {
    uint8_t Code;
    std::array<int32_t, 2> Steel;
    const char* TorsionSteel;
  };
  const TCodeCase cases[] = {
      {0, {1333, 1332}, "A_s_c_s"}, {1, {1312, 1311}, "A_a_l"}, {2, {1286, 1285}, "A_s_c_s"},
      {3, {0, 0}, "A_s_c_s"},       {8, {0, 0}, "A_s_c_s"},     {255, {0, 0}, "A_s_c_s"},
  };
  for (const TCodeCase& c : cases) {
    EXPECT_EQ(BeamSteelRowTexts(c.Code), c.Steel) << int(c.Code);
    EXPECT_STREQ(BeamTorsionSteelRowText(c.Code), c.TorsionSteel) << int(c.Code);
  }
}

}  // namespace
