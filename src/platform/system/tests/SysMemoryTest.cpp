// Memory and open-file facts that the record stores size themselves from, and
// the large blocks that hold big matrices.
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

TEST(SysMemory, LargeBlocksAreAlignedZeroedAndWritableToTheEnd) {
  EXPECT_EQ(sys::AllocateLargeBlock(0), nullptr);
  for (size_t bytes : {size_t(1), sys::kLargePageBytes, 2 * sys::kLargePageBytes + 8}) {
    auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % sys::kLargePageBytes, 0u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    p[0] = p[bytes - 1] = 1;
    sys::FreeLargeBlock(p, bytes);
  }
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
