// Protects the result block descriptor operations: making, resetting, freeing and copying.
#include <gtest/gtest.h>

#include "results/store/EredmBlokk.h"

TEST(EredmBlokk, InitResetFreeAndCopy) {
  TEredmBlokkV d;
  d.Text = "old";
  d.ExtremeKind = 2;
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
  ResetResultBlock(d);
  EXPECT_EQ(d.Factors, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(d.Component, 0);
  FreeResultBlock(d);
  EXPECT_TRUE(d.Factors.empty());
  InitResultBlock(-1, d);  // a negative length makes an empty descriptor
  EXPECT_TRUE(d.Factors.empty());
}
