// The number a placing task gives its next temporary layer: the largest
// integer after the last underscore of the names of the prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/export/LayerSuffix.h"
#include "foundation/background/LayerListFile.h"

TEST(LayerSuffixTest, TheLargestNumberAfterTheLastUnderscoreOfThePrefixsNames) {
  struct Case {
    std::vector<std::string> names;
    int32_t highest;
  };
  const Case cases[] = {
      {{}, -1},
      {{"Walls", "Other_4"}, -1},
      {{"TempLayer_3", "TempLayer_word_12"}, 12},
      {{"TempLayer7", "TempLayer_x"}, -1},          // no underscore, no number
      {{"templayer_9", "TempLayer_2"}, 2},          // the prefix's letter case counts
      {{"TempLayer_5", "TempLayer_12a", "TempLayer_"}, 5},
  };
  for (const Case& c : cases) {
    TLayerListFile layers;
    layers.Create();
    int32_t id = 10;
    for (const std::string& n : c.names) layers.AddLayer(++id, n, 0, 0, 0, 0);
    EXPECT_EQ(HighestLayerSuffix(layers, "TempLayer"), c.highest) << ::testing::PrintToString(c.names);
  }
}
