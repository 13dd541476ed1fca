// The arithmetic of the colour legend: counts kept within 1 to 29, boxes per
// count and scale kind, linear levels, sizes that never give a row pitch of
// 0 (a settings file may hold a font height of 0), and the count a dragged
// grip asks for.
#include <gtest/gtest.h>

#include "display/LegendScale.h"

TEST(LegendScale, CountsAreClampedAndGiveTheirBoxes) {
  struct Case {
    int32_t typed, count, topLines, topBands;
  } cases[] = {{0, 1, 1, 0}, {-4, 1, 1, 0}, {1, 1, 1, 0}, {15, 15, 15, 14}, {29, 29, 29, 28}, {30, 29, 29, 28},
               {31, 29, 29, 28}};
  for (const Case& c : cases) {
    const int32_t n = ClampLevelCount(c.typed);
    EXPECT_EQ(n, c.count) << c.typed;
    EXPECT_EQ(TopBoxIndex(n, 2), c.topLines) << "line display: N + 2 boxes";
    EXPECT_EQ(TopBoxIndex(n, 3), c.topBands) << "bands: N + 1 boxes";
  }
}

TEST(LegendScale, LevelsRunEvenlyToTheHighestExactlyAndOneLevelIsZero) {
  TLevels v{};
  v.fill(-1);
  InterpolateLevels(v, 5, -2, 10);
  EXPECT_FLOAT_EQ(v[1], -2);
  EXPECT_FLOAT_EQ(v[2], 1);
  EXPECT_FLOAT_EQ(v[4], 7);
  EXPECT_EQ(v[5], 10.0f);
  EXPECT_EQ(v[6], -1.0f) << "nothing past the count is written";
  InterpolateLevels(v, 3, 0.1f, 0.7f);
  EXPECT_EQ(v[3], 0.7f) << "the top level is the highest itself, not the sum of steps";
  InterpolateLevels(v, 1, 5, 9);
  EXPECT_EQ(v[1], 0.0f);
  InterpolateLevels(v, 40, 0, 28);  // a count past the table is held at 29
  EXPECT_EQ(v[29], 28.0f);
  EXPECT_EQ(v[30], -1.0f);
}

TEST(LegendScale, BoxSizeComesFromTheMeasuredTextWhenTheFontHeightIsZero) {
  struct Case {
    int32_t fontHeight, measured, box;
  } cases[] = {{-11, 15, 13}, {11, 15, 13}, {0, 15, 18}, {0, 0, 2}, {-1, 0, 2}};
  for (const Case& c : cases) {
    const int32_t box = LegendBoxSize(c.fontHeight, c.measured);
    EXPECT_EQ(box, c.box) << c.fontHeight << " " << c.measured;
    EXPECT_GT(LegendRowPitch(box), 0);
  }
}

// A window as tall as the legend of N levels asks for N again, for both
// kinds and every count: dragging the grip row by row reaches every count.
TEST(LegendScale, DraggedHeightsGiveTheirCountsAndNothingOutsideTheRange) {
  for (uint8_t kind : {uint8_t(2), uint8_t(3)})
    for (int32_t pitch : {5, 18, 23})
      for (int32_t n = 1; n <= 29; ++n) {
        const int32_t h = LegendHeight(pitch, TopBoxIndex(n, kind), 40, 21);
        EXPECT_EQ(DragLevelCount(h, 21, pitch, 40, kind), n) << int(kind) << " " << pitch << " " << n;
        EXPECT_EQ(DragLevelCount(h + pitch - 1, 21, pitch, 40, kind), n) << "within the row";
      }
  EXPECT_EQ(DragLevelCount(40, 21, 18, 40, 3), 0) << "dragged above the window";
  EXPECT_EQ(DragLevelCount(LegendHeight(18, 29, 40, 21), 21, 18, 40, 3), 0) << "past 29 levels";
  EXPECT_EQ(DragLevelCount(LegendHeight(18, 0, 40, 21), 21, 18, 40, 2), 0) << "lines need one level";
  EXPECT_EQ(DragLevelCount(500, 21, 0, 40, 3), 0) << "no pitch, no division";
}
