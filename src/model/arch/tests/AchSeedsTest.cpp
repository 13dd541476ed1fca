// The refusal seeds of the .ach fuzzer are the files this code writes, one
// for each way the reader turns a file or an object down; with
// KORVAN_WRITE_SEEDS set the test writes them afresh. Each seed is also read
// here, so that it still reaches the refusal it stands for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "platform/system/SysProcess.h"

namespace {

const std::string kAchSeeds = std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/ach_fuzz/";

achfix::TObject AchSeedWall(int16_t level) {
  achfix::TObject o;
  o.Kind = akWall;
  o.Level = level;
  o.LayerId = 1;
  o.FillId = 10;
  o.Origin[2] = level;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
  o.Stats.push_back({0, {{0, 0.15, 0}, {4, 0.15, 0}, {4, 0.15, 3}, {0, 0.15, 3}, {0, 0.15, 0}}});
  return o;
}

// Three walls on floors 0, 3 and 6, the middle one damaged by `damage`.
template <typename TDamage>
std::string AchSeedBuilding(TDamage damage) {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.SimpleFill(10, "Concrete");
  w.BeginObjects();
  w.Object(AchSeedWall(0));
  achfix::TObject bad = AchSeedWall(3);
  damage(bad);
  w.Object(bad);
  w.Object(AchSeedWall(6));
  return w.Bytes();
}

// Where the middle object of AchSeedBuilding starts.
size_t AchSeedSecondObject() {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.SimpleFill(10, "Concrete");
  w.BeginObjects();
  w.Object(AchSeedWall(0));
  return w.Bytes().size();
}

void CheckAchSeed(const std::string& name, const std::string& bytes) {
  if (std::getenv("KORVAN_WRITE_SEEDS")) {
    std::ofstream(kAchSeeds + name, std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  std::ifstream in(kAchSeeds + name, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(stored, bytes) << name << " is not what this code writes; run the test with KORVAN_WRITE_SEEDS=1";
}

}  // namespace

TEST(AchSeedsTest, RefusalSeedsAreWhatThisCodeWrites) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string good = AchSeedBuilding([](achfix::TObject&) {});
  const size_t second = AchSeedSecondObject();
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::string farOffset = good;
  const int32_t beyond = int32_t(good.size()) + 64;
  std::memcpy(&farOffset[516], &beyond, 4);
  std::string noTag = good;
  noTag[second + 32] = 'X';  // the middle object's "TM"
  std::string longRing = good;
  longRing[second + 32 + 96 + 32 + 12] = char(0xFF);  // its first ring's point count
  longRing[second + 32 + 96 + 32 + 13] = char(0x7F);
  struct TAchSeed {
    const char* name;
    std::string bytes;
    bool refused;  // else the damaged object is skipped
  };
  const TAchSeed seeds[] = {
      {"refused-empty.ach", "", true},
      {"refused-wrong-magic.ach", wrongMagic, true},
      {"refused-short-header.ach", good.substr(0, 100), true},
      {"refused-objt-offset-outside.ach", farOffset, true},
      {"skipped-record-without-tag.ach", noTag, false},
      {"skipped-kind-6.ach", AchSeedBuilding([](achfix::TObject& o) { o.Kind = 6; }), false},
      {"skipped-kind-0.ach", AchSeedBuilding([](achfix::TObject& o) { o.Kind = 0; }), false},
      {"skipped-ring-count-beyond-file.ach", longRing, false},
      {"skipped-nan-vertex.ach", AchSeedBuilding([nan](achfix::TObject& o) { o.Rings[0].Points[2].y = nan; }),
       false},
      {"skipped-nan-structural-vertex.ach",
       AchSeedBuilding([nan](achfix::TObject& o) { o.Stats[0].Points[1].z = nan; }), false},
      {"skipped-infinite-matrix.ach",
       AchSeedBuilding([](achfix::TObject& o) { o.Matrix[4] = std::numeric_limits<double>::infinity(); }), false},
  };
  const TErrorBoxProc savedError = ShowErrorProc;
  const TMessageBoxProc savedWarning = ShowWarningProc;
  ShowErrorProc = [](const std::string&) {};
  ShowWarningProc = [](const std::string&, int32_t) {};
  const std::string path = ::testing::TempDir() + "ach-seed-" + std::to_string(sys::ProcessId()) + ".ach";
  for (const TAchSeed& s : seeds) {
    CheckAchSeed(s.name, s.bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << s.bytes;
    TArchModell arch(nullptr);
    const bool read = arch.ReadAch(path);
    EXPECT_EQ(read, !s.refused) << s.name;
    if (!s.refused) {
      EXPECT_EQ(arch.GetObjectCount(), 2) << s.name;
      EXPECT_EQ(arch.SkippedObjects(), 1) << s.name;
    }
  }
  std::remove(path.c_str());
  ShowErrorProc = savedError;
  ShowWarningProc = savedWarning;
}
