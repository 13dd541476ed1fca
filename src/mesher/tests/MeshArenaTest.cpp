// The mesher's arena hands out separate, aligned, writable blocks of every
// size class, reuses what is freed, and gives its memory back once nothing
// of it is in use; the store's records kept in it survive copies and writes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "mesher/MeshArena.h"
#include "mesher/TopoLists.h"

namespace {

TEST(MeshArena, BlocksAreSeparateAlignedAndReused) {
  const size_t before = MeshArena::LiveBytes();
  std::mt19937 random(3);
  // Sizes across the small steps, the geometric classes and the blocks
  // taken from the system one by one.
  const size_t sizes[] = {1, 15, 16, 17, 255, 256, 257, 320, 4096, 4097, 5000, 100000, size_t(1) << 20, (size_t(16) << 20) - 1,
                          (size_t(16) << 20) + 1};
  std::map<char*, size_t> live;
  for (int round = 0; round < 3; ++round) {
    for (size_t size : sizes) {
      char* p = static_cast<char*>(MeshArena::Allocate(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % (size > 256 ? 64 : 16), 0u);
      std::memset(p, static_cast<int>(size & 0xff), size);
      live[p] = size;
    }
    // No two blocks overlap, and each kept what was written to it.
    char* end = nullptr;
    for (const auto& [p, size] : live) {
      EXPECT_TRUE(end == nullptr || p >= end);
      end = p + size;
      EXPECT_EQ(static_cast<unsigned char>(p[0]), size & 0xff);
      EXPECT_EQ(static_cast<unsigned char>(p[size - 1]), size & 0xff);
    }
    // Free about half; the next round takes the same blocks again.
    for (auto it = live.begin(); it != live.end();) {
      if (random() % 2) {
        MeshArena::Free(it->first, it->second);
        it = live.erase(it);
      } else {
        ++it;
      }
    }
  }
  void* keep = MeshArena::Allocate(64);  // the region stays while a block is in use
  void* a = MeshArena::Allocate(1000);
  MeshArena::Free(a, 1000);
  EXPECT_EQ(MeshArena::Allocate(1000), a);
  MeshArena::Free(a, 1000);
  MeshArena::Free(keep, 64);
  for (const auto& [p, size] : live) MeshArena::Free(p, size);
  EXPECT_EQ(MeshArena::LiveBytes(), before);
}

// Large blocks freed side by side serve a block of another size, so that
// growing arrays and dropped records take no fresh memory.
TEST(MeshArena, FreedNeighboursServeOtherSizes) {
  const size_t before = MeshArena::LiveBytes();
  void* keep = MeshArena::Allocate(64);
  char* a = static_cast<char*>(MeshArena::Allocate(100000));
  char* b = static_cast<char*>(MeshArena::Allocate(60000));
  char* c = static_cast<char*>(MeshArena::Allocate(9216));
  ASSERT_EQ(b, a + 100032);  // whole cache lines, one after the other
  MeshArena::Free(b, 60000);
  MeshArena::Free(a, 100000);
  char* joined = static_cast<char*>(MeshArena::Allocate(150000));
  EXPECT_EQ(joined, a);
  char* rest = static_cast<char*>(MeshArena::Allocate(10000));
  EXPECT_EQ(rest, a + 150016);  // cut from what the larger block left
  std::memset(joined, 1, 150000);
  std::memset(rest, 2, 10000);
  EXPECT_EQ(c[0] = 3, 3);
  for (auto [p, n] : {std::pair<void*, size_t>{joined, 150000}, {rest, 10000}, {c, 9216}, {keep, 64}})
    MeshArena::Free(p, n);
  EXPECT_EQ(MeshArena::LiveBytes(), before);
}

TEST(MeshArena, StoreRecordsSurviveCopiesWritesAndTruncation) {
  const size_t before = MeshArena::LiveBytes();
  {
    TTopoPointList a;
    for (int i = 0; i < 700; ++i) {
      TTopoPointRec r;
      r.X = i;
      for (int k = 0; k < i % 40; ++k) r.rLineIdList.Add(k, true);  // past the room in place
      a.Append(std::move(r));
    }
    TTopoPointList b;
    b.CopyFrom(a);
    b.W(100).X = -1;
    b.W(100).rLineIdList.Add(99, true);
    b.Truncate(260);
    EXPECT_EQ(a.Count(), 700);
    EXPECT_EQ(a[100].X, 100);
    EXPECT_EQ(a[100].rLineIdList.Count(), 100 % 40);
    EXPECT_EQ(b[100].X, -1);
    EXPECT_EQ(b[100].rLineIdList.Count(), 100 % 40 + 1);
    EXPECT_EQ(a[699].rLineIdList.Count(), 699 % 40);
    EXPECT_EQ(b.Count(), 260);
    EXPECT_EQ(b[259].rLineIdList.Count(), 259 % 40);
    EXPECT_GT(MeshArena::LiveBytes(), before);
  }
  EXPECT_EQ(MeshArena::LiveBytes(), before);
}

}  // namespace
