// A program killed at any moment while it rewrites blocks of a packed file
// and saves them leaves the file with the content of its last save, whole:
// never a mix, never a cut block, never a lost one.
#include "foundation/stores/PackedFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "foundation/stores/SwapMngr.h"
#include "foundation/stores/tests/StoreFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

constexpr int kBlocks = 60;
constexpr uint16_t kStampBlock = 1000;  // the number of the last save

// Save v (v >= 1) rewrites every fourth block, with a length of its own so
// that the blocks behind move; save 0 wrote them all.
bool Rewritten(int v, int id) { return v == 0 || (id + v) % 4 == 0; }

std::string Data(int v, int id) {
  std::string d(size_t(100 + (v * 53 + id * 29) % 700), '\0');
  for (size_t k = 0; k < d.size(); ++k) d[k] = char(v * 31 + id * 7 + int(k) * 3);
  return d;
}

// The content of block id after save v.
std::string Expected(int v, int id) {
  int u = v;
  while (u > 0 && !Rewritten(u, id)) --u;
  return Data(u, id);
}

void Save(TPackedFile& f, int v) {
  for (int id = 1; id <= kBlocks; ++id)
    if (Rewritten(v, id)) {
      const std::string d = Data(v, id);
      f.WriteBlock(uint16_t(id), d.data(), int32_t(d.size()));
    }
  f.WriteBlock(kStampBlock, &v, 4);
  f.Flush();
}

// The two layouts: plain, committed whole through a working copy, and the
// directory layout of result files, committed in place.
void Open(TPackedFile& f, const std::string& name, bool direct) {
  if (direct) f.CreateOpenDirect(name, 256, 8);
  else f.CreateOpen(name, 256, 8);
}

// The save the file holds, after checking that it holds exactly that save.
int CheckWhole(const std::string& name) {
  TPackedFile f;
  f.CreateOpenRead(name, 0, 0);
  EXPECT_EQ(f.DamagedTailPosition(), 0);
  int v = -1;
  EXPECT_TRUE(f.ReadBlock(kStampBlock, &v, 4));
  int64_t bytes = 6 + 4;
  for (int id = 1; id <= kBlocks; ++id) {
    std::string d;
    f.ReadStringBlock(uint16_t(id), d);
    EXPECT_EQ(d, Expected(v, id)) << "block " << id << " of save " << v;
    bytes += 6 + int64_t(d.size());
  }
  EXPECT_EQ(f.ContentBytes(), bytes);  // no other block
  return v;
}

// The stamp of the save on disk, read from a copy (the file itself is held
// by the writer).
int StampOnDisk(const std::string& name) {
  const std::string peek = name + ".peek";
  {
    std::ifstream in(name, std::ios::binary);
    std::ofstream out(peek, std::ios::binary);
    out << in.rdbuf();
  }
  int v = -1;
  {
    TPackedFile f;
    f.CreateOpenRead(peek, 0, 0);
    if (!f.ReadBlock(kStampBlock, &v, 4)) v = -1;
  }
  std::filesystem::remove(peek);
  return v;
}

}  // namespace

class PackedFileCrashTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PackedFileCrashTest, AKillAtAnyMomentLeavesTheLastSaveWhole) {
  const bool direct = GetParam();
  const std::string name = Path("library.sec");
  {
    TPackedFile f;
    Open(f, name, direct);
    Save(f, 0);
  }
  std::mt19937 rng(2024);
  int last = 0;
  for (int run = 0; run < 40; ++run) {
    const int child = sys::ForkChild([&] {
      // Paged in small pages, so that pages are written back all the time.
      TPackedFile f;
      Open(f, name, direct);
      int v = 0;
      f.ReadBlock(kStampBlock, &v, 4);
      for (;;) Save(f, ++v);
      return 0;
    });
    ASSERT_GT(child, 0);
    if (run % 8 == 0) {
      // Now and then only once a save went through, so that runs also end
      // after saves on a busy machine.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (StampOnDisk(name) <= last && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
    sys::KillChild(child);
    EXPECT_EQ(sys::WaitChild(child), -1);
    const int v = CheckWhole(name);
    if (HasFailure()) FAIL() << "run " << run;
    EXPECT_GE(v, last);
    last = v;
  }
  EXPECT_GT(last, 0) << "no save finished before a kill";
  // Work goes on from the last save, and the next save clears what a killed
  // save left beside the file.
  {
    TPackedFile f;
    Open(f, name, direct);
    Save(f, last + 1);
  }
  EXPECT_EQ(CheckWhole(name), last + 1);
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (!e.is_directory()) {
      EXPECT_EQ(e.path().filename().string(), "library.sec");
    }
  // The killed copies' working copies stay in the private folder until the
  // program's start-up clears them.
  for (const auto& e : std::filesystem::directory_iterator(sys::TempFolder())) {
    EXPECT_NE(sys::TempFileProcess(e.path().string(), SwapFilePrefix()), sys::ProcessId());
    std::filesystem::remove(e.path());
  }
  std::filesystem::remove(name);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackedFileCrashTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InPlace" : "WholeCopy"; });
