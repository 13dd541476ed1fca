// The 4.0 to 5.0 upgrade field by field: the settings record splits into
// the three 5.0 records (with the screen size and the moment of conversion
// from the test's own source), valid 5.0 records are kept, and time stamps
// and units are written only where a file lacks them.
#include "files/versions/Version40Upgrade.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"

using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

int32_t screenWidth = 1280, screenHeight = 1024;

class Version40UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vsteps::ConversionSource.ScreenSize = [](int32_t& w, int32_t& h) { w = screenWidth, h = screenHeight; };
    vsteps::ConversionSource.Now = [] { return 45000.25; };
  }
  void TearDown() override { vsteps::ConversionSource = {}; }
};

std::string Settings40(float factor) {
  std::string s = Pattern(622, 240);
  vfix::Put<float>(s, 40, factor);
  for (int k = 0; k < 4; ++k) vfix::Put<float>(s, 4 * size_t(k), 1.5f + float(k));
  vfix::Put<float>(s, 140, 0.25f);
  vfix::Put<uint16_t>(s, 220, 700);
  s[44] = 3;
  return s;
}

TEST_F(Version40UpgradeTest, TheSettingsRecordSplitsIntoTheThreeFiveZeroRecords) {
  TMem m, r;
  const std::string old = Settings40(0.0f);
  vfix::WriteBlock(m, 240, old);
  vfix::WriteBlock(r, 190, std::string("\0\0\x40\x41\0\0\x50\x41", 8));
  vfix::WriteBlock(m, 193, "\x09\x01\x02\x03\x04");
  std::string names;
  for (uint8_t flag : {0, 5}) {
    std::string group = Pattern(22, flag);
    group[13] = char(flag);
    names += group;
  }
  vfix::WriteBlock(m, 72, names);
  v40::SplitSettings(m, r);
  EXPECT_EQ(Block(m, 303), std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0", 24));
  EXPECT_FALSE(vsteps::HasBlock(r, 190) || vsteps::HasBlock(m, 193));
  EXPECT_EQ(Block(m, 403), std::string("\0\x01", 2));

  const std::string c = Block(m, 329);
  ASSERT_EQ(c.size(), 740u);
  EXPECT_EQ(Get<int32_t>(c, 4), 1);
  EXPECT_EQ(c.substr(8, 24), old.substr(268, 24));
  EXPECT_EQ(c.substr(33, 4), old.substr(528, 4));
  EXPECT_EQ(Get<float>(c, 37), 1.0f);
  EXPECT_EQ(c.substr(41, 8), old.substr(532, 8));
  EXPECT_EQ(c.substr(49, 4), old.substr(330, 4));
  EXPECT_EQ(Get<float>(c, 53), 1.3f);  // a factor of 0 takes its default
  EXPECT_EQ(Get<int32_t>(c, 81), 1280);
  EXPECT_EQ(Get<int32_t>(c, 85), 1024);
  EXPECT_EQ(c.substr(543, 113), std::string(8, '\x01') + std::string(105, '\0'));
  EXPECT_EQ(c.substr(661, 2), std::string("\x01\0", 2));
  EXPECT_EQ(c.substr(663, 24), old.substr(116, 24));
  EXPECT_EQ(Get<double>(c, 687), 0.25);
  EXPECT_EQ(Get<int32_t>(c, 695), 3);
  EXPECT_EQ(Get<double>(c, 699), 0.001);
  EXPECT_EQ(Get<double>(c, 707), 15.0);
  EXPECT_EQ(c.substr(723, 3), "\x01\x01\x01");
  EXPECT_EQ(c[726], old[70]);
  EXPECT_EQ(Get<float>(c, 727), 12.0f);
  EXPECT_EQ(Get<float>(c, 731), 13.0f);
  EXPECT_EQ(c.substr(735, 5), "\x09\x01\x02\x03\x04");

  const std::string d = Block(m, 305);
  ASSERT_EQ(d.size(), 15386u);
  std::string middle = old.substr(46, 50);
  middle[24] = 1;
  middle[28] = 0;
  EXPECT_EQ(d.substr(20, 50), middle);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Get<double>(d, 120 + 8 * size_t(k)), 1.5 + k);
  EXPECT_EQ(d[152], 2);
  EXPECT_EQ(Get<int32_t>(d, 242), 700);
  EXPECT_EQ(Get<int32_t>(d, 287), 171);
  EXPECT_EQ(Get<int32_t>(d, 303), 69);
  EXPECT_EQ(d[307], 1);
  EXPECT_EQ(Get<int32_t>(d, 319), 81);
  EXPECT_EQ(Get<float>(d, 323 + 4 * 112), 1.0f);
  EXPECT_EQ(d.substr(14787, 113), std::string(113, '\x03'));
  EXPECT_EQ(Get<int32_t>(d, 15348), 15);
  EXPECT_EQ(Get<int32_t>(d, 15352), 1280);
  EXPECT_EQ(d.substr(15368), std::string(18, '\x01'));
}

TEST_F(Version40UpgradeTest, OnlyTheScreenSizeOfTheConversionTellsTwoRunsApart) {
  std::string first[2], second[2];
  for (int run = 0; run < 2; ++run) {
    screenWidth = run == 0 ? 1280 : 1920;
    TMem m, r;
    vfix::WriteBlock(m, 240, Settings40(2.0f));
    v40::SplitSettings(m, r);
    first[run] = Block(m, 329);
    second[run] = Block(m, 305);
  }
  screenWidth = 1280;
  EXPECT_EQ(Get<float>(first[0], 53), 2.0f);
  EXPECT_EQ(first[0].substr(0, 81), first[1].substr(0, 81));
  EXPECT_EQ(first[0].substr(85), first[1].substr(85));
  EXPECT_EQ(second[0].substr(0, 15352), second[1].substr(0, 15352));
  EXPECT_EQ(Get<int32_t>(second[1], 15352), 1920);
}

TEST_F(Version40UpgradeTest, ValidFiveZeroRecordsAreKeptWithWhatTheyWouldHaveTaken) {
  TMem m, r;
  vfix::WriteBlock(m, 240, Settings40(2.0f));
  vfix::WriteBlock(m, 329, Pattern(740, 1));
  vfix::WriteBlock(m, 305, Pattern(15386, 2));
  vfix::WriteBlock(m, 303, Pattern(24, 3));
  vfix::WriteBlock(r, 190, "12345678");
  vfix::WriteBlock(m, 193, "abcde");
  const std::string before = vfix::Bytes(m);
  v40::SplitSettings(m, r);
  EXPECT_EQ(vfix::Bytes(m), before);
  EXPECT_EQ(Block(r, 190), "12345678");
  // A settings record of another length is not split.
  TMem m2, r2;
  vfix::WriteBlock(m2, 240, Pattern(621, 240));
  v40::SplitSettings(m2, r2);
  EXPECT_FALSE(vsteps::HasBlock(m2, 329));
}

TEST_F(Version40UpgradeTest, TimeStampsAndUnitsAreWrittenOnlyWhereMissing) {
  TMem m;
  v40::StampsAndUnits(m);
  EXPECT_EQ(Get<double>(Block(m, 342), 0), 45000.25);
  EXPECT_EQ(Get<double>(Block(m, 342), 8), 45000.25);
  EXPECT_EQ(Block(m, 346).size(), 657u);
  TMem kept;
  vfix::WriteBlock(kept, 342, Pattern(16, 1));
  vfix::WriteBlock(kept, 346, Pattern(657, 2));
  const std::string before = vfix::Bytes(kept);
  v40::StampsAndUnits(kept);
  EXPECT_EQ(vfix::Bytes(kept), before);
}

}  // namespace
