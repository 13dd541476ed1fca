// Memory and open-file facts that the record stores size themselves from.
#include "platform/system/SysClipboard.h"
#include "platform/system/SysMemory.h"

#include <gtest/gtest.h>

TEST(SysMemory, ReportedMemoryIsCappedAtTwoGiB) {
  EXPECT_GT(sys::PhysicalMemoryBytes(), 0u);
  EXPECT_LE(sys::PhysicalMemoryReported(), uint64_t(2) << 30);
}

TEST(SysMemory, OpenFileLimitCanBeRaisedToSixty) {
  EXPECT_TRUE(sys::EnsureOpenFileLimit(60));
  EXPECT_GE(sys::OpenFileLimit(), 60);
}

TEST(SysClipboard, FormatsAreNamedOnceAndDataIsKeptPerFormat) {
  uint16_t a = sys::RegisterClipboardFormat("KORVAN_TABLEREGION");
  uint16_t b = sys::RegisterClipboardFormat("korvan_tableregion");
  uint16_t c = sys::RegisterClipboardFormat("KORVAN_BINARYTABLE");
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  sys::EmptyClipboard();
  EXPECT_TRUE(sys::SetClipboardData(a, {1, 2, 3}));
  std::vector<uint8_t> out;
  EXPECT_TRUE(sys::GetClipboardData(a, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(sys::GetClipboardData(c, out));
  sys::EmptyClipboard();
  EXPECT_FALSE(sys::ClipboardHasFormat(a));
}
