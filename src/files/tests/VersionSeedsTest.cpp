// The model-file fuzzer starts from a fixture of every version the version
// check converts; with KORVAN_WRITE_SEEDS set the test writes them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/tests/OldVersionFixtures.h"
#include "foundation/settings/StringTable.h"

namespace {

const std::string kSeeds = std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/modelfile_fuzz/";

void CheckSeed(const std::string& name, const std::string& bytes) {
  if (std::getenv("KORVAN_WRITE_SEEDS")) {
    vfix::WriteFile(kSeeds + name, bytes);
    return;
  }
  EXPECT_EQ(vfix::ReadFile(kSeeds + name), bytes)
      << name << " is not what the fixtures write; run the test with KORVAN_WRITE_SEEDS=1";
}

}  // namespace

TEST(VersionSeedsTest, SeedsAreTheVersionFixtures) {
  // A new model names its first load case from the text table: the seeds
  // are written without one, whichever test opened it before.
  CloseTextTables();
  CheckSeed("version60.kvs", vfix::Model60(4));
  CheckSeed("version60-mode0.kvs", vfix::Model60(0));
  CheckSeed("version70-leftover.kvs", vfix::Model70WithLeftover());
  CheckSeed("version20.kvs", ofix::Pair2x().first);
  CheckSeed("version25.kvs", ofix::Pair25().first);
  CheckSeed("version30.kvs", ofix::Pair30().first);
  CheckSeed("version35.kvs", ofix::Pair35().first);
  CheckSeed("version36.kvs", ofix::Pair36().first);
  CheckSeed("version40.kvs", ofix::Pair40().first);
  CheckSeed("version50.kvs", ofix::Pair50().first);
  CheckSeed("version60-release3.kvs", ofix::Pair60().first);
  // Versions whose steps come later: refused, but their path is fuzzed.
  for (auto [major, minor] : {std::pair{5, 5}}) {
    TPackedFile f;
    f.Create();
    vfix::SetHeader(f, major, minor);
    vfix::WriteBlock(f, 332, vfix::Label60(1, 2, "Axis", 1));
    CheckSeed("version" + std::to_string(major) + std::to_string(minor) + ".kvs", vfix::Bytes(f));
  }
}
