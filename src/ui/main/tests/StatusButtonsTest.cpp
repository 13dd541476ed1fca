// The status text takes the colour its first character asks for and is drawn without that mark, and the icon column places its buttons by their rows.
#include <gtest/gtest.h>

#include <set>

#include "platform/gdi/Bitmap.h"
#include "ui/main/IconPanel.h"
#include "ui/main/StatusButtons.h"

TEST(StatusButtons, TheStatusTextsMarkGivesItsColourAndIsNotDrawn) {
  struct {
    const char* text;
    const char* shown;
    TColor colour;
  } const cases[] = {
      {"Select the nodes", "Select the nodes", clBtnText},
      {"!The line is too short", "The line is too short", clMaroon},
      {"?Pick the second point", "Pick the second point", clHighlight},
      {"!", "", clMaroon},
      {"", "", clBtnText},
  };
  for (const auto& c : cases) {
    const TStatusLook l = StatusLook(c.text);
    EXPECT_EQ(l.Text, c.shown) << c.text;
    EXPECT_EQ(l.Colour, c.colour) << c.text;
  }
  // A warning is drawn in maroon on the filled panel; an empty text leaves the panel as it was.
  auto maroonPixels = [](const std::string& text) {
    TBitmap b(200, 20);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, 200, 20});
    DrawStatusPanel(b.Canvas(), TRect{0, 0, 200, 20}, text);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x) {
        const TColor c = b.Canvas().Pixel(x, y);
        const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), bl = int(c >> 16 & 0xFF);
        n += r > g + 40 && r > bl + 40;  // maroon, or its edges smoothed
      }
    return n;
  };
  EXPECT_GT(maroonPixels("!Warning"), 10);
  EXPECT_EQ(maroonPixels("Warning"), 0);
  EXPECT_EQ(maroonPixels(""), 0);
}

TEST(StatusButtons, IconButtonsStandOnTheRowsTheirTagsName) {
  struct {
    int32_t tag, glyph;
    TRect bounds;
  } const cases[] = {
      {0, 16, {2, 2, 24, 24}},
      {1, 16, {2, 27, 24, 49}},
      {12, 16, {2, 302, 24, 324}},
      {3, 24, {2, 101, 32, 131}},
  };
  for (const auto& c : cases) {
    const TRect r = IconButtonBounds(c.tag, c.glyph, c.glyph);
    EXPECT_EQ(r.Left, c.bounds.Left) << c.tag;
    EXPECT_EQ(r.Top, c.bounds.Top) << c.tag;
    EXPECT_EQ(r.Right, c.bounds.Right) << c.tag;
    EXPECT_EQ(r.Bottom, c.bounds.Bottom) << c.tag;
  }
  EXPECT_EQ(IconColumnWidth(16), 26);
  // Every row holds one button.
  std::set<int32_t> tags;
  for (const TIconButtonRow& r : IconButtonRows()) EXPECT_TRUE(tags.insert(r.Tag).second) << r.Name;
}
