// Memory and open-file facts that the record stores size themselves from, and
// the large blocks that hold big matrices.
#include "platform/system/SysClipboard.h"
#include "platform/system/SysMemory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

TEST(SysMemory, ReportedMemoryIsCappedAtTwoGiB) {
  EXPECT_GT(sys::PhysicalMemoryBytes(), 0u);
  EXPECT_LE(sys::PhysicalMemoryReported(), uint64_t(2) << 30);
}

TEST(SysMemory, HeadroomFollowsTheProcessDataLimit) {
  // The limit is lowered in a child, so that this process keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsigned long long pages[6] = {};
    FILE* f = std::fopen("/proc/self/statm", "r");
    const bool read = f && std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &pages[0], &pages[1], &pages[2],
                                       &pages[3], &pages[4], &pages[5]) == 6;
    if (f) std::fclose(f);
    const uint64_t used = pages[5] * uint64_t(::sysconf(_SC_PAGESIZE));
    constexpr uint64_t kRoom = uint64_t(64) << 20;
    struct rlimit rl {};
    if (!read || ::getrlimit(RLIMIT_DATA, &rl) != 0) ::_exit(2);
    if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < used + kRoom) ::_exit(0);  // cannot be set here
    rl.rlim_cur = used + kRoom;
    if (::setrlimit(RLIMIT_DATA, &rl) != 0) ::_exit(3);
    const uint64_t headroom = sys::ProcessMemoryHeadroom();
    ::_exit(headroom > kRoom / 2 && headroom <= kRoom ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SysMemory, OpenFileLimitCanBeRaisedToSixty) {
  EXPECT_TRUE(sys::EnsureOpenFileLimit(60));
  EXPECT_GE(sys::OpenFileLimit(), 60);
}

// A block lent larger, grown to the whole of it and then past it, moves:
// its old place keeps no claim to the lent room. Fresh blocks fill that
// place from its top, so the second lands where the lent block was; with
// the stale claim its growth by a page was taken for room it held, and the
// page past its end, where nothing is mapped, was cleared. First of the
// tests of large blocks, so that the cache holds none when it starts.
TEST(SysMemory, ALentBlockThatMovedLeavesNoClaimOnItsOldPlace) {
  const size_t page = sys::kLargePageBytes, lent = 17 * page, fresh = 8 * page;
  auto* old = static_cast<unsigned char*>(sys::AllocateLargeBlock(lent));
  ASSERT_NE(old, nullptr);
  sys::FreeLargeBlock(old, lent);
  auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(10 * page));
  ASSERT_NE(p, nullptr);
  p = static_cast<unsigned char*>(sys::GrowLargeBlock(p, 10 * page, lent));
  ASSERT_NE(p, nullptr);
  auto* moved = static_cast<unsigned char*>(sys::GrowLargeBlock(p, lent, 19 * page));
  ASSERT_NE(moved, nullptr);
  // Taken first and grown after, so that each takes the place below the
  // one before.
  std::vector<unsigned char*> blocks;
  for (int k = 0; k < 3; ++k) {
    auto* f = static_cast<unsigned char*>(sys::AllocateLargeBlock(fresh));
    ASSERT_NE(f, nullptr);
    std::memset(f, 3, fresh);
    blocks.push_back(f);
  }
  for (unsigned char*& f : blocks) {
    f = static_cast<unsigned char*>(sys::GrowLargeBlock(f, fresh, fresh + page));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::count(f, f + fresh, 3), std::ptrdiff_t(fresh));
    EXPECT_EQ(std::count(f + fresh, f + fresh + page, 0), std::ptrdiff_t(page));
    std::memset(f, 4, fresh + page);
  }
  for (unsigned char* f : blocks) sys::FreeLargeBlock(f, fresh + page);
  sys::FreeLargeBlock(moved, 19 * page);
}

// A block's pages moved into the front of a larger one keep their bytes
// there, the larger block's own bytes past them stay, and a block that
// would not fit is refused with both left as they were: whether the
// smaller block is fresh, or lent from what was given back with more room
// than it asked for, whose bytes past what it asked read zero.
TEST(SysMemory, ABlockMovedIntoTheFrontOfALargerOneKeepsItsBytes) {
  const size_t page = sys::kLargePageBytes;
  const struct {
    const char* what;
    size_t lentBefore, bytes, into;
  } cases[] = {
      {"fresh, a page and a bit into five pages", 0, page + 100, 5 * page},
      {"lent from a larger block given back", 3 * page, 2 * page, 6 * page},
      {"as long as the block it goes into", 0, 3 * page, 3 * page},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lentBefore > 0) {
      auto* given = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.lentBefore));
      ASSERT_NE(given, nullptr);
      std::memset(given, 9, c.lentBefore);
      sys::FreeLargeBlock(given, c.lentBefore);
    }
    auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.bytes));
    auto* q = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.into));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    for (size_t k = 0; k < c.bytes; ++k) p[k] = static_cast<unsigned char>(k % 251 + 1);
    std::memset(q, 7, c.into);
    if (c.into > c.bytes) {
      EXPECT_FALSE(sys::MoveLargeBlockInto(q, c.into, p, c.bytes));
    }
    const size_t front = sys::LargeBlockFront(p, c.bytes);
    ASSERT_GE(front, c.bytes);
    ASSERT_TRUE(sys::MoveLargeBlockInto(p, c.bytes, q, c.into));
    size_t wrong = 0;
    for (size_t k = 0; k < c.bytes; ++k) wrong += q[k] != static_cast<unsigned char>(k % 251 + 1);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(std::count(q + c.bytes, q + std::min(front, c.into), 0), std::ptrdiff_t(std::min(front, c.into) - c.bytes));
    EXPECT_EQ(std::count(q + std::min(front, c.into), q + c.into, 7), std::ptrdiff_t(c.into - std::min(front, c.into)));
    sys::FreeLargeBlock(q, c.into);
  }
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

// Blocks given back are handed out again: whatever the last holder wrote,
// the next one gets zeros to its end, whether it asks for the same span, a
// little less (the larger block lent whole) or far less.
TEST(SysMemory, LargeBlocksGivenBackComeBackZeroed) {
  const size_t large = 3 * sys::kLargePageBytes, small = sys::kLargePageBytes + 1;
  for (size_t second : {large, small, size_t(1)}) {
    auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(large));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xA5, large);
    sys::FreeLargeBlock(p, large);
    auto* q = static_cast<unsigned char*>(sys::AllocateLargeBlock(second));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % sys::kLargePageBytes, 0u);
    EXPECT_EQ(std::count(q, q + second, 0), std::ptrdiff_t(second));
    std::memset(q, 1, second);
    sys::FreeLargeBlock(q, second);
  }
}

// A working block is aligned and writable to its end; given back after its
// holder wrote it, the block an ordinary request gets is still zeros, and a
// fresh working block is zeros too.
TEST(SysMemory, WorkBlocksAreWritableAndLeaveNothingInOrdinaryBlocks) {
  const size_t large = 3 * sys::kLargePageBytes;
  for (int round = 0; round < 2; ++round) {
    auto* w = static_cast<unsigned char*>(sys::AllocateLargeWorkBlock(large));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % sys::kLargePageBytes, 0u);
    std::memset(w, 0xA5, large);
    sys::FreeLargeBlock(w, large);
    auto* q = static_cast<unsigned char*>(sys::AllocateLargeBlock(large));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::count(q, q + large, 0), std::ptrdiff_t(large));
    sys::FreeLargeBlock(q, large);
  }
  EXPECT_EQ(sys::AllocateLargeWorkBlock(0), nullptr);
}

// A grown block keeps what its holder wrote and is zero past it, whether it
// was fresh or lent larger by the cache with another holder's bytes beyond
// what was asked; given back by its new size, it is taken again whole.
TEST(SysMemory, GrownLargeBlocksKeepTheirBytesAndAreZeroPastThem) {
  const size_t page = sys::kLargePageBytes;
  struct Case {
    size_t lentFrom;  // 0: a fresh block; else the span given back first
    size_t asked, grown;
  };
  // The lent cases first, at spans no other test gives back: the cache then
  // lends the 7-page block for 4 pages, which the first grows inside and the
  // second moves.
  for (const Case c : {Case{7 * page, 4 * page, 6 * page}, Case{7 * page, 4 * page, 9 * page},
                       Case{0, page + 5, 3 * page}, Case{0, 1, 5 * page + 1}}) {
    if (c.lentFrom > 0) {
      auto* old = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.lentFrom));
      ASSERT_NE(old, nullptr);
      std::memset(old, 0xA5, c.lentFrom);
      sys::FreeLargeBlock(old, c.lentFrom);
    }
    auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.asked));
    ASSERT_NE(p, nullptr);
    for (size_t k = 0; k < c.asked; ++k) p[k] = static_cast<unsigned char>(k % 251 + 1);
    auto* q = static_cast<unsigned char*>(sys::GrowLargeBlock(p, c.asked, c.grown));
    ASSERT_NE(q, nullptr) << c.asked << " -> " << c.grown;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % page, 0u);
    size_t kept = 0;
    for (size_t k = 0; k < c.asked; ++k) kept += q[k] == static_cast<unsigned char>(k % 251 + 1) ? 1 : 0;
    EXPECT_EQ(kept, c.asked);
    EXPECT_EQ(std::count(q + c.asked, q + c.grown, 0), std::ptrdiff_t(c.grown - c.asked));
    std::memset(q, 0x5A, c.grown);
    sys::FreeLargeBlock(q, c.grown);
    auto* again = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.grown));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::count(again, again + c.grown, 0), std::ptrdiff_t(c.grown));
    sys::FreeLargeBlock(again, c.grown);
  }
  EXPECT_EQ(sys::GrowLargeBlock(nullptr, 1, 2), nullptr);
}

// A block its holder wrote only here and there (every other large page
// touched, the ones between never, a run across a page boundary, the last
// byte) comes back zeroed to its end, taken again whole or lent for less,
// and so does the room of a lent block grown in place. The spans are ones
// no other test gives back, so that the cache lends this block.
TEST(SysMemory, BlocksWrittenHereAndThereComeBackZeroed) {
  const size_t page = sys::kLargePageBytes, span = 13 * page;
  auto scatter = [page](unsigned char* p, size_t bytes) {
    for (size_t at = 3 * 4096 + 5; at < bytes; at += 2 * page) p[at] = 0xA5;
    std::memset(p + 4 * page - 150, 0xA5, 300);
    p[bytes - 1] = 0xA5;
  };
  struct Case {
    const char* what;
    size_t asked, grown;  // grown 0: only taken
  };
  for (const Case c : {Case{"the same span", span, 0}, Case{"lent for less", 12 * page - 5, 0},
                       Case{"lent, then grown inside", 12 * page, span - 100}}) {
    SCOPED_TRACE(c.what);
    auto* old = static_cast<unsigned char*>(sys::AllocateLargeBlock(span));
    ASSERT_NE(old, nullptr);
    scatter(old, span);
    sys::FreeLargeBlock(old, span);
    auto* q = static_cast<unsigned char*>(sys::AllocateLargeBlock(c.asked));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::count(q, q + c.asked, 0), std::ptrdiff_t(c.asked));
    size_t holds = c.asked;
    if (c.grown > 0) {
      std::memset(q, 1, c.asked);
      q = static_cast<unsigned char*>(sys::GrowLargeBlock(q, c.asked, c.grown));
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(std::count(q, q + c.asked, 1), std::ptrdiff_t(c.asked));
      EXPECT_EQ(std::count(q + c.asked, q + c.grown, 0), std::ptrdiff_t(c.grown - c.asked));
      holds = c.grown;
    }
    scatter(q, holds);
    sys::FreeLargeBlock(q, holds);
  }
}

// A block taken to be written from its start is zero past what its holder
// writes, to its end and once grown, whatever the last holder of a kept
// block left there: taken whole, lent for less, written to a byte within a
// page, written not at all, or written past its end. The spans are ones no
// other test gives back, so that the cache hands this block out again.
TEST(SysMemory, BlocksTakenToWriteAreZeroPastWhatTheHolderWrites) {
  const size_t page = sys::kLargePageBytes, span = 17 * page;
  struct Case {
    const char* what;
    size_t asked, written;
  };
  for (const Case c : {Case{"taken whole", span, 5 * page + 123}, Case{"lent for less", 16 * page - 7, 3 * page},
                       Case{"written not at all", span, 0}, Case{"written past its end", 16 * page, span}}) {
    SCOPED_TRACE(c.what);
    auto* old = static_cast<unsigned char*>(sys::AllocateLargeBlock(span));
    ASSERT_NE(old, nullptr);
    std::memset(old, 0xA5, span);
    sys::FreeLargeBlock(old, span);
    auto* q = static_cast<unsigned char*>(sys::AllocateLargeBlockToWrite(c.asked, c.written));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % page, 0u);
    const size_t written = std::min(c.written, c.asked);
    std::memset(q, 1, written);
    EXPECT_EQ(std::count(q + written, q + c.asked, 0), std::ptrdiff_t(c.asked - written));
    const size_t grown = c.asked + 3 * page;
    q = static_cast<unsigned char*>(sys::GrowLargeBlock(q, c.asked, grown));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::count(q, q + written, 1), std::ptrdiff_t(written));
    EXPECT_EQ(std::count(q + written, q + grown, 0), std::ptrdiff_t(grown - written));
    std::memset(q, 0x5A, grown);
    sys::FreeLargeBlock(q, grown);
  }
  EXPECT_EQ(sys::AllocateLargeBlockToWrite(0, 0), nullptr);
}

// Touching the pages of a range leaves every byte as it was: a block written
// with a pattern, touched over ranges that begin and end inside pages, over
// a single byte and over nothing, and a fresh block touched whole, zero.
TEST(SysMemory, TouchedPagesKeepWhatTheyHold) {
  const size_t bytes = sys::kLargePageBytes + 3 * 4096 + 17;
  auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(bytes));
  ASSERT_NE(p, nullptr);
  for (size_t k = 0; k < bytes; ++k) p[k] = static_cast<unsigned char>(k % 251 + 1);
  struct Range {
    size_t from, length;
  };
  for (const Range r : {Range{0, bytes}, Range{4095, 4098}, Range{5, 1}, Range{100, 0}, Range{bytes - 1, 1}}) {
    sys::TouchPages(p + r.from, r.length);
    size_t kept = 0;
    for (size_t k = 0; k < bytes; ++k) kept += p[k] == static_cast<unsigned char>(k % 251 + 1) ? 1 : 0;
    EXPECT_EQ(kept, bytes) << r.from << " + " << r.length;
  }
  sys::TouchPages(nullptr, 10);
  std::memset(p, 0x5A, bytes);
  sys::FreeLargeBlock(p, bytes);
  const size_t span = 23 * sys::kLargePageBytes;  // a span no other test gives back
  auto* fresh = static_cast<unsigned char*>(sys::AllocateLargeBlock(span));
  ASSERT_NE(fresh, nullptr);
  sys::TouchPages(fresh, span);
  EXPECT_EQ(std::count(fresh, fresh + span, 0), std::ptrdiff_t(span));
  sys::FreeLargeBlock(fresh, span);
}

// Blocks kept for reuse give way when a limit on the process's memory leaves
// no room for a large block, and none are kept under the limit.
TEST(SysMemory, KeptBlocksGiveWayUnderAMemoryLimit) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr size_t kBlock = size_t(64) << 20;
    void* kept[3] = {};
    for (void*& p : kept) {
      p = sys::AllocateLargeBlock(kBlock);
      if (!p) ::_exit(2);
      std::memset(p, 1, kBlock);
    }
    for (void* p : kept) sys::FreeLargeBlock(p, kBlock);
    unsigned long long size = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    const bool read = f && std::fscanf(f, "%llu", &size) == 1;
    if (f) std::fclose(f);
    const uint64_t used = size * uint64_t(::sysconf(_SC_PAGESIZE));
    constexpr uint64_t kRoom = uint64_t(32) << 20;
    struct rlimit rl {};
    if (!read || ::getrlimit(RLIMIT_AS, &rl) != 0) ::_exit(3);
    if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < used + kRoom) ::_exit(0);  // cannot be set here
    rl.rlim_cur = used + kRoom;
    if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(4);
    // Twice the free room: only there when the kept blocks give way.
    void* large = sys::AllocateLargeBlock(size_t(3) * kRoom);
    if (!large) ::_exit(5);
    sys::FreeLargeBlock(large, size_t(3) * kRoom);
    ::_exit(sys::ProcessMemoryHeadroom() > 4 * kRoom ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// Whether the mapping that holds `at` is advised for large pages ("hg" among
// its flags in /proc/self/smaps); false when the mapping is not found.
bool AdvisedForLargePages(const void* at) {
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (!f) return false;
  char line[512];
  bool inside = false, advised = false;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long from = 0, to = 0;
    if (std::sscanf(line, "%llx-%llx ", &from, &to) == 2) {
      inside = uintptr_t(at) >= from && uintptr_t(at) < to;
    } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
      advised = std::strstr(line, " hg") != nullptr;
      break;
    }
  }
  std::fclose(f);
  return advised;
}

}  // namespace

TEST(SysMemory, LargeBlocksAreNotAdvisedForLargePages) {
  // Advised memory compacts the system's memory at its first touch when no
  // free large page is at hand: a fill would wait for it.
  const size_t bytes = 3 * sys::kLargePageBytes + 5;
  auto* p = static_cast<unsigned char*>(sys::AllocateLargeBlock(bytes));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(AdvisedForLargePages(p));
  auto* q = static_cast<unsigned char*>(sys::GrowLargeBlock(p, bytes, 4 * bytes));
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(AdvisedForLargePages(q));
  EXPECT_FALSE(AdvisedForLargePages(q + 4 * bytes - 1));
  sys::FreeLargeBlock(q, 4 * bytes);
  auto* w = static_cast<unsigned char*>(sys::AllocateLargeWorkBlock(bytes));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(AdvisedForLargePages(w));
  sys::FreeLargeBlock(w, bytes);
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

TEST(SysClipboard, TextGoesOutAndComesInWithCrLf) {
  EXPECT_EQ(sys::RegisterClipboardFormat("Text/Plain"), sys::CF_TEXT);
  sys::EmptyClipboard();
  std::string t;
  EXPECT_FALSE(sys::GetClipboardText(t));
  // Text of this program: lines end with CR LF on the clipboard, and the
  // named formats stay beside it.
  uint16_t region = sys::RegisterClipboardFormat("KORVAN_TABLEREGION");
  ASSERT_TRUE(sys::SetClipboardData(region, {7}));
  ASSERT_TRUE(sys::SetClipboardText("1\t2\n3\t4\r\n"));
  std::vector<uint8_t> raw;
  ASSERT_TRUE(sys::GetClipboardData(sys::CF_TEXT, raw));
  EXPECT_EQ(std::string(raw.begin(), raw.end()), "1\t2\r\n3\t4\r\n");
  EXPECT_TRUE(sys::ClipboardHasFormat(region));
  // Text of another program with LF alone reads as CR LF; a lone CR stays.
  std::string other = "a\nb\r\nc\rd\n";
  ASSERT_TRUE(sys::SetClipboardData(sys::CF_TEXT, std::vector<uint8_t>(other.begin(), other.end())));
  ASSERT_TRUE(sys::GetClipboardText(t));
  EXPECT_EQ(t, "a\r\nb\r\nc\rd\r\n");
  EXPECT_TRUE(sys::ClipboardHasText());
  sys::EmptyClipboard();
  EXPECT_FALSE(sys::ClipboardHasText());
}
