// Colour schemes: the scheme of the settings fills the drawing table and the
// colour-map palettes for each device kind, dragging colours swap in pairs,
// and colour maps of any level count pick the documented palette entries.
#include "foundation/settings/ColorSchemes.h"

#include "foundation/settings/IniFile.h"
#include "foundation/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class ColorSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
  }
  void TearDown() override {
    ProgramSettings = nullptr;
    if (AltColorsActive) ToggleAltColors();
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
};

TEST_F(ColorSchemesTest, ScreenPaletteRunsFromBlueToRed) {
  const TColorSchemeTable& t = SchemeTable(1, 1);
  EXPECT_EQ(t.palette[0], 0x02FF0000u);
  EXPECT_EQ(t.palette[14], 0x0200FF48u);
  EXPECT_EQ(t.palette[30], 0x020000FFu);
  for (int32_t i = 0; i < kMapPaletteSize; ++i) {
    const bool white = (i >= 1 && i <= 6) || (i >= 24 && i <= 29);
    EXPECT_EQ(t.textPalette[size_t(i)], white ? 0x02FFFFFFu : 0x02000000u) << i;
  }
  for (int32_t s = 2; s <= 4; ++s) EXPECT_EQ(SchemeTable(1, s).palette, t.palette);
  EXPECT_NE(SchemeTable(1, 1).drawColors, SchemeTable(1, 3).drawColors);
}

TEST_F(ColorSchemesTest, SetsByOutputKindAndVariant) {
  struct Case { int32_t kind, variant, set; };
  const Case cases[] = {{0, 0, 1}, {4, 0, 1}, {0, 1, 2}, {0, 2, 2}, {2, 0, 3}, {3, 0, 3},
                        {2, 1, 4}, {3, 2, 5}, {1, 0, 6}, {1, 2, 6}};
  for (const Case& c : cases) EXPECT_EQ(SchemeSetFor(c.kind, c.variant), c.set) << c.kind << "," << c.variant;
}

TEST_F(ColorSchemesTest, ApplyTakesTheSchemeOfTheSettings) {
  ini_->SetColorScheme(3);
  ini_->SetBackgroundLayerColor(0x00112233);
  ApplyColorScheme(2, 1);
  TDrawColorTable expected = SchemeTable(4, 3).drawColors;
  EXPECT_EQ(DrawColors, expected);  // variants 1 and 2 keep the table's entry 66
  EXPECT_EQ(MapPalette, SchemeTable(4, 3).palette);
  ApplyColorScheme(0, 0);
  expected = SchemeTable(1, 3).drawColors;
  expected[kBackgroundLayerColorEntry] = 0x00112233;
  EXPECT_EQ(DrawColors, expected);
  EXPECT_EQ(MapTextPalette, SchemeTable(1, 3).textPalette);

  ApplyColorScheme(0, 3);  // no such variant: nothing changes
  EXPECT_EQ(DrawColors, expected);
  ini_->SetColorScheme(9);  // only an edited file holds this: scheme 1
  ApplyColorScheme(1, 0);
  EXPECT_EQ(MapPalette, SchemeTable(6, 1).palette);
}

TEST_F(ColorSchemesTest, AlternateColoursSwapInPairsAndBlockApplying) {
  ApplyColorScheme(0, 0);
  const TDrawColorTable normal = DrawColors;
  TDrawColorTable alt;
  alt.colors.fill(0x00808080);
  AltDrawColors = alt;
  EXPECT_TRUE(ToggleAltColors());
  EXPECT_EQ(DrawColors, alt);
  ini_->SetColorScheme(4);
  ApplyColorScheme(0, 0);  // ignored while dragging
  EXPECT_EQ(DrawColors, alt);
  EXPECT_FALSE(ToggleAltColors());
  EXPECT_EQ(DrawColors, normal);
  EXPECT_EQ(AltDrawColors, alt);
}

TEST_F(ColorSchemesTest, ContrastColour) {
  const std::pair<int32_t, TColor> cases[] = {{1, 0}, {2, 0}, {3, 0xFFFFFF}, {4, 0xFFFFFF}, {0, 0xFFFFFF}};
  for (auto [scheme, colour] : cases) {
    ini_->SetColorScheme(scheme);
    EXPECT_EQ(SchemeContrastColor(), colour) << scheme;
  }
}

int Lum(TColor c) { return (299 * int(c & 0xFF) + 587 * int(c >> 8 & 0xFF) + 114 * int(c >> 16 & 0xFF)) / 1000; }

int Distance(TColor a, TColor b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
  return d;
}

TEST_F(ColorSchemesTest, ViewBackgroundAndContrastFollowTheScheme) {
  // Entries the views draw with: marked, selected, node numbers, cursor,
  // zoom and selection frames, axis symbol, guide lines, section planes.
  const int32_t shown[] = {2, 3, 7, 14, 18, 29, 30, 72, 74, 75, 79, 110, 111};
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    ini_->SetColorScheme(scheme);
    const TDrawColorTable& t = SchemeTable(1, scheme).drawColors;
    const TColor background = t[kViewBackgroundColorEntry] & 0xFFFFFF;
    const bool light = scheme <= 2;
    if (light) {
      EXPECT_GE(Lum(background), 230) << scheme;
    }
    else EXPECT_LE(Lum(background), 30) << scheme;
    EXPECT_GE(std::abs(Lum(SchemeContrastColor()) - Lum(background)), 200) << scheme;
    for (int32_t n : shown) EXPECT_GE(Distance(t[n] & 0xFFFFFF, background), 150) << scheme << ": " << n;
    // The two-colour set draws every one of them in the contrast colour.
    const TDrawColorTable& bw = SchemeTable(5, scheme).drawColors;
    EXPECT_EQ(bw[kViewBackgroundColorEntry], background) << scheme;
    for (int32_t n : shown) EXPECT_EQ(bw[n], SchemeContrastColor()) << scheme << ": " << n;
  }
}

TEST_F(ColorSchemesTest, DarkSchemesLightenTheDrawingColours) {
  const TDrawColorTable& light = SchemeTable(1, 1).drawColors;
  const TDrawColorTable& dark = SchemeTable(1, 3).drawColors;
  EXPECT_GT(Lum(dark[7] & 0xFFFFFF), Lum(light[7] & 0xFFFFFF));   // navy node numbers
  EXPECT_EQ(dark[3], light[3]);                                   // full red stays
  EXPECT_LT(Lum(dark[60] & 0xFFFFFF), 30);                        // the hiding fill darkens too
  EXPECT_NE(SchemeTable(1, 2).drawColors[7], light[7]);           // the second scheme's accents
  EXPECT_EQ(SchemeTable(1, 2).drawColors[kViewBackgroundColorEntry], light[kViewBackgroundColorEntry]);
}

std::vector<int32_t> Choose(int32_t n, int32_t variant, int32_t direction) {
  TMapColorList out;
  out.fill(-1);
  const int32_t length = ChooseMapColors(n, out, variant, direction);
  return std::vector<int32_t>(out.begin(), out.begin() + length);
}

TEST(ChooseMapColors, WorkedResults) {
  struct Case { int32_t n, variant, direction; std::vector<int32_t> expected; };
  std::vector<int32_t> all;
  for (int32_t i = 0; i <= 30; ++i) all.push_back(i);
  const Case cases[] = {
      {4, 0, 0, {0, 3, 11, 19, 28, 30}},
      {5, 0, 0, {0, 3, 8, 15, 22, 28, 30}},
      {2, 0, 0, {0, 3, 28, 30}},
      {1, 0, 0, {0, 28, 30}},
      {0, 0, 0, {29, 1}},
      {29, 0, 0, all},
      {40, 0, 0, all},            // above 29 counts as 29
      {-3, 0, 0, {29, 1}},        // below 0 counts as 0
      {4, 0, 1, {30, 28, 19, 11, 3, 0}},
      {3, 1, 0, {0, 15, 22, 29}},  // one-sided: the upper half only
      {4, 2, 0, {0, 17, 21, 25, 28}},
      {4, 2, 1, {28, 25, 21, 17, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Choose(c.n, c.variant, c.direction), c.expected) << c.n << "," << c.variant << "," << c.direction;
}

// Up to twelve levels the picks rise strictly; from thirteen on the
// fixed second and next-to-last entries may repeat a neighbour, but every
// entry stays inside the palette.
TEST(ChooseMapColors, EveryCountStaysWithinThePalette) {
  for (int32_t variant : {0, 1}) {
    for (int32_t n = 1; n <= 29; ++n) {
      const std::vector<int32_t> list = Choose(n, variant, 0);
      const bool oneSided = variant != 0 && n <= 9;
      EXPECT_EQ(int32_t(list.size()), oneSided ? n + 1 : n + 2) << n;
      for (int32_t index : list) {
        EXPECT_GE(index, 0) << n;
        EXPECT_LE(index, 30) << n;
      }
      if (n <= 12) {
        for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1], list[i]) << n;
      }
    }
  }
}

}  // namespace
