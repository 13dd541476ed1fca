// Palette tables of start-up: the fixed 3-3-2 table with its four pastel colours, a palette screen's table, and the sorted copy.
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
void ExpectSortedCopy() {
  TPaletteColors expected = PaletteColors;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedPaletteColors, expected);
}
}  // namespace

TEST(Palette, FixedTableIsThreeThreeTwoWithPastelsInPlace) {
  MakeFixedPalette();
  EXPECT_EQ(ScreenPalette, nullptr);
  EXPECT_EQ(PaletteColors[0], RGB(0, 0, 0));
  EXPECT_EQ(PaletteColors[255], RGB(255, 255, 255));
  EXPECT_EQ(PaletteColors[1], RGB(36, 0, 0));
  EXPECT_EQ(PaletteColors[8], RGB(0, 36, 0));
  EXPECT_EQ(PaletteColors[64], RGB(0, 0, 85));
  // The four computed colours that give way to the interface's pastels.
  struct Case {
    int index;
    TColor stored;
  };
  const Case pastels[] = {{6 + 7 * 8 + 2 * 64, RGB(232, 255, 232)},
                          {4 + 5 * 8 + 3 * 64, RGB(218, 255, 255)},
                          {5 + 5 * 8 + 3 * 64, RGB(255, 232, 232)},
                          {7 + 5 * 8 + 3 * 64, RGB(239, 239, 239)}};
  for (const Case& c : pastels) EXPECT_EQ(PaletteColors[size_t(c.index)], c.stored) << c.index;
  ExpectSortedCopy();
}

TEST(Palette, PaletteFormatBuildsTheTableAndThePaletteObject) {
  MakeFixedPalette();
  const TPaletteColors fixed = PaletteColors;

  TPixelFormatInfo none;  // true colour: nothing changes
  PaletteColors.fill(1);
  MakePalette(none);
  EXPECT_EQ(ScreenPalette, nullptr);
  EXPECT_EQ(PaletteColors[0], 1u);

  TPixelFormatInfo f;
  f.NeedsPalette = true;
  f.ColorBits = 8;
  f.RedBits = 3, f.RedShift = 0;
  f.GreenBits = 3, f.GreenShift = 3;
  f.BlueBits = 2, f.BlueShift = 6;
  MakePalette(f);
  EXPECT_NE(ScreenPalette, nullptr);
  EXPECT_EQ(AppPalette, ScreenPalette);
  EXPECT_EQ(PaletteColors, fixed);
  ExpectSortedCopy();

  // A 16-colour format fills 16 entries; the rest stay black.
  f.ColorBits = 4;
  f.RedBits = 1, f.RedShift = 0;
  f.GreenBits = 2, f.GreenShift = 1;
  f.BlueBits = 1, f.BlueShift = 3;
  MakePalette(f);
  EXPECT_EQ(PaletteColors[15], RGB(255, 255, 255));
  EXPECT_EQ(PaletteColors[2], RGB(0, 85, 0));
  EXPECT_EQ(PaletteColors[16], 0u);
  ExpectSortedCopy();

  FreePalette();
  EXPECT_EQ(ScreenPalette, nullptr);
  EXPECT_EQ(AppPalette, nullptr);
}
