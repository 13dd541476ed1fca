// Protects the result block descriptor operations: making, resetting, freeing and copying.
#include <gtest/gtest.h>

#include "results/store/EredmBlokk.h"

TEST(EredmBlokk, InitResetFreeAndCopy) {
  TEredmBlokkV d;
  d.Text = "old";
  d.ExtremeKind = 2;
  // The descriptor is given old content first, because InitResultBlock must wipe what it finds as
  // well as size Factors to three zeros.
  InitResultBlock(3, d);
  EXPECT_EQ(d.Factors, (std::vector<float>{0, 0, 0}));
  EXPECT_TRUE(d.Text.empty());
  EXPECT_EQ(d.ExtremeKind, 0);
  d.Factors[1] = 1.5f;
  d.Text = "Co 1";
  d.Component = 4;
  TEredmBlokkV copy;
  CopyResultBlock(d, copy);
  EXPECT_EQ(copy.Factors, d.Factors);
  EXPECT_EQ(copy.Text, "Co 1");
  EXPECT_EQ(copy.Component, 4);
  // Reset zeroes the fields but keeps the three factors in place; it takes FreeResultBlock to
  // bring the vector down to length zero.
  ResetResultBlock(d);
  EXPECT_EQ(d.Factors, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(d.Component, 0);
  FreeResultBlock(d);
  EXPECT_TRUE(d.Factors.empty());
  InitResultBlock(-1, d);  // a negative length makes an empty descriptor
  EXPECT_TRUE(d.Factors.empty());
}

TEST(EredmBlokk, AddUniqueBlockComparesTheFactorsOnly) {
  auto block = [](std::vector<float> f, const char* text) {
    TEredmBlokkV d;
    d.Factors = std::move(f);
    d.Text = text;
    return d;
  };
  TEredmBlokkList list;
  EXPECT_TRUE(AddUniqueBlock(list, block({1, 0, 1.5f}, "a")));
  EXPECT_FALSE(AddUniqueBlock(list, block({1, 0, 1.5f}, "other text")));
  // The comparison runs over the length of the new block: {1, 0} equals the start of {1, 0, 1.5}
  // and is refused, while the four factors further down match no stored block and are added.
  EXPECT_FALSE(AddUniqueBlock(list, block({1, 0}, "shorter, equal over its length")));
  EXPECT_TRUE(AddUniqueBlock(list, block({1, 0, 1.35f}, "b")));
  EXPECT_TRUE(AddUniqueBlock(list, block({1, 0, 1.5f, 2}, "longer")));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].Text, "longer");
}
