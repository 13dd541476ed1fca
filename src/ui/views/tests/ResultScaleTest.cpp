// The colour scales of a view: levels from the result ranges, band indexes of values, colours reversed within the 31-entry table whatever count a record holds, scale factors set per family, and the layer counts of the value buffers.
#include <gtest/gtest.h>

#include <cmath>

#include <numeric>
#include <string>

#include "ui/views/ResultDisplayState.h"

namespace {

TEST(ResultScale, MinimumToMaximumLevelsSpanTheRange) {
  TResultDisplayState s;
  TLevels levels{};
  s.ComputeLevels(3, 5, levels, -10, 30, 0, 0);
  EXPECT_DOUBLE_EQ(s.LevelStep, 40 * 1.00001 / 4);
  EXPECT_FLOAT_EQ(levels[1], float(-10 - 10.0001 * 1e-5));
  EXPECT_FLOAT_EQ(levels[5], float(-10 - 10.0001 * 1e-5 + 4 * 10.0001));
  // A flat range still gets distinct levels around its value.
  s.ComputeLevels(3, 5, levels, 7, 7, 0, 0);
  EXPECT_GT(s.LevelStep, 0);
  EXPECT_LT(levels[1], 7);
  EXPECT_GT(levels[5], 7);
  // Absolute maximum over the shown parts: symmetric about 0.
  s.ComputeLevels(1, 3, levels, 0, 0, -4, 2);
  EXPECT_FLOAT_EQ(levels[1], float(-1.00005 * 4));
  EXPECT_DOUBLE_EQ(s.LevelStep, 4 * 2.0001 / 2);
}

struct TIndexCase {
  const char* name;
  uint8_t mode;
  double value;
  int32_t band;
};

class LevelIndexes : public ::testing::TestWithParam<TIndexCase> {};

TEST_P(LevelIndexes, GiveTheBand) {
  TResultDisplayState s;
  s.ColourCount = 4;
  s.ScaleMode = GetParam().mode;
  s.Levels[1] = 0, s.Levels[2] = 10, s.Levels[3] = 20, s.Levels[4] = 30;
  s.LevelStep = 10;
  EXPECT_EQ(s.LevelIndex(GetParam().value), GetParam().band);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelIndexes,
                         ::testing::Values(TIndexCase{"Below", 3, -1, 0}, TIndexCase{"Above", 3, 31, 4},
                                           TIndexCase{"Inside", 3, 15, 2},
                                           TIndexCase{"JustBelowAWholeBandCountsAsIt", 3, 20 - 1e-12, 3},
                                           TIndexCase{"GivenLevelEqual", 2, 20, 3}, TIndexCase{"GivenBetween", 2, 25, 3},
                                           TIndexCase{"GivenFirst", 2, 5, 1},
                                           TIndexCase{"UndefinedEqualSteps", 3, std::nan(""), 0},
                                           TIndexCase{"UndefinedGiven", 2, std::nan(""), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultScale, AZeroLevelStepNeverTraps) {
  TResultDisplayState s;
  s.ColourCount = 3;
  s.Levels[1] = 0, s.Levels[2] = 0, s.Levels[3] = 0;
  s.LevelStep = 0;
  EXPECT_EQ(s.LevelIndex(0), 1);
}

TEST(ResultScale, ReversedColoursStayInsideTheTableWhateverTheRecordSays) {
  TResultDisplayState s;
  std::iota(s.Colours.begin(), s.Colours.end(), 0);
  s.StoreComponentColourCount(1, 30);  // a stored count past the limit
  EXPECT_EQ(s.ColourCount, kMaxColourCount);
  s.ColourCount = 30;  // even set directly
  s.DisplayKind = 2;   // the colour map reverses count + 2 entries
  s.ReverseColours();
  EXPECT_EQ(s.Colours[0], 30);
  EXPECT_EQ(s.Colours[30], 0);
  s.DisplayKind = 1;
  s.ColourCount = 3;
  std::iota(s.Colours.begin(), s.Colours.end(), 0);
  s.ReverseColours();
  EXPECT_EQ(s.Colours[0], 3);
  EXPECT_EQ(s.Colours[3], 0);
  EXPECT_EQ(s.Colours[4], 4);
}

TEST(ResultScale, ScaleFactorsGoByFamily) {
  TResultDisplayState s;
  EXPECT_TRUE(s.StoreScaleFactor(5, 2.0f));
  for (int32_t c = 1; c <= 8; ++c) EXPECT_EQ(s.GetScaleFactor(c), 2.0f);
  EXPECT_EQ(s.GetScaleFactor(9), 1.0f);
  EXPECT_FALSE(s.StoreScaleFactor(1, 2.0f));
  EXPECT_TRUE(s.StoreScaleFactor(38, 3.0f));
  EXPECT_EQ(s.GetScaleFactor(37), 3.0f);
  EXPECT_EQ(s.GetScaleFactor(39), 3.0f);
  EXPECT_FALSE(s.StoreScaleFactor(0, 3.0f));
}

TEST(ResultScale, LevelsScaleTowardsTheirNearEnd) {
  TResultDisplayState s;
  s.ColourCount = 3;
  s.Levels[1] = 10, s.Levels[2] = 20, s.Levels[3] = 30;
  s.LevelStep = 10;
  s.ScaleLevels(0.5f);
  EXPECT_FLOAT_EQ(s.Levels[3], 20);
  s.Levels[1] = -10, s.Levels[2] = 0, s.Levels[3] = 10;
  s.ScaleLevels(0.5f);
  EXPECT_FLOAT_EQ(s.Levels[1], -5);
  EXPECT_DOUBLE_EQ(s.LevelStep, 2.5);
}

struct TLayerCase {
  int32_t component;
  uint8_t envelope;
  uint8_t display;
  int32_t layers;
};

class LayerCounts : public ::testing::TestWithParam<TLayerCase> {};

TEST_P(LayerCounts, FollowComponentAndEnvelope) {
  TResultDisplayState s;
  s.Component = GetParam().component;
  s.EnvelopeKind = GetParam().envelope;
  s.DisplayKind = GetParam().display;
  s.UpdateLayerCount();
  EXPECT_EQ(s.LayerCount, GetParam().layers);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerCounts,
                         ::testing::Values(TLayerCase{1, 0, 1, 1}, TLayerCase{1, 3, 1, 2}, TLayerCase{1, 6, 1, 2},
                                           TLayerCase{183, 0, 1, 3}, TLayerCase{183, 3, 1, 4},
                                           TLayerCase{183, 1, 1, 2}));

TEST(ResultScale, GroupsChooseDrawingsAndChangeBits) {
  EXPECT_EQ(DrawingKindOfGroup(122), 7);
  EXPECT_EQ(DrawingKindOfGroup(155), 11);
  EXPECT_EQ(DrawingKindOfGroup(58), 6);
  EXPECT_EQ(DrawingKindOfGroup(2), 0);
  EXPECT_EQ(ChangeBitOfGroup(58), -1);
  EXPECT_EQ(ChangeBitOfGroup(179), 35);
}

}  // namespace
