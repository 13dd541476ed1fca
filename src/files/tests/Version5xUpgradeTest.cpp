// The 5.x settings on their way to 6.0: the calculation state and the view
// settings take their 5.5 forms with the per-component tables grown, the
// oversized limit values are scaled, and a 5.5 file that holds the 5.5 forms
// keeps them.
#include "files/versions/Version5xUpgrade.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"

using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

TEST(Version5xUpgrade, LimitValuesStoredTenTimesTooLargeAreScaled) {
  const struct {
    uint8_t inUse;
    float value, expected;
  } cases[] = {
      {1, 1.0e8f, 1.0e7f}, {1, 7.1e7f, 7.1e6f}, {1, 1.39e8f, 1.39e7f}, {1, 7.0e7f, 7.0e7f},
      {1, 1.4e8f, 1.4e8f}, {0, 1.0e8f, 1.0e8f},
  };
  for (const auto& c : cases) {
    TMem m, r;
    std::string record = Pattern(49, 41);
    record[0] = char(c.inUse);
    vfix::Put<float>(record, 1, c.value);
    vfix::WriteBlock(m, 441, record + record);
    Upgrade5xSettings(m, r);
    const std::string out = Block(m, 446);
    ASSERT_EQ(out.size(), 98u);
    EXPECT_FALSE(vsteps::HasBlock(m, 441));
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(Get<float>(out, 49 * i + 1), c.expected) << c.value;
      EXPECT_EQ(out.substr(49 * i + 5, 44), record.substr(5)) << c.value;
    }
  }
}

TEST(Version5xUpgrade, SettingsTakeTheirFiveFiveForms) {
  TMem m, r;
  const std::string calc = Pattern(v5x::kCalc50, 29);
  std::string view = Pattern(v5x::kDisplay50, 5);
  vfix::WriteBlock(m, 329, calc);
  vfix::WriteBlock(m, 305, view + Pattern(v5x::kDisplay50, 6));
  std::string group = Pattern(63, 18);
  vfix::WriteBlock(m, 418, group);
  Upgrade5xSettings(m, r);
  Mark5xSettings(m, r);

  const std::string c = Block(m, 458);
  ASSERT_EQ(c.size(), size_t(v5x::kCalc55));
  EXPECT_EQ(c.substr(0, 543), calc.substr(0, 543));
  EXPECT_EQ(c.substr(543, 64), std::string(64, '\0'));  // sixteen more components
  EXPECT_EQ(c.substr(607, 113), calc.substr(543, 113));
  EXPECT_EQ(c.substr(720, 16), std::string(16, '\0'));
  EXPECT_EQ(c.substr(736, 5), calc.substr(656, 5));
  EXPECT_EQ(c[741], '\0');
  EXPECT_EQ(c.substr(742), calc.substr(661));
  EXPECT_FALSE(vsteps::HasBlock(m, 329) || vsteps::HasBlock(m, 455));

  const std::string views = Block(m, 459);
  ASSERT_EQ(views.size(), 2u * v5x::kDisplay55);
  EXPECT_EQ(Block(m, 456), views);
  const std::string v = views.substr(0, v5x::kDisplay55);
  EXPECT_EQ(v[24], 1);
  EXPECT_EQ(v[27], 1);
  EXPECT_EQ(v.substr(28, 295), view.substr(28, 295));
  EXPECT_EQ(v.substr(323, 452), view.substr(323, 452));
  EXPECT_EQ(Get<float>(v, 323 + 4 * 113), 1.0f);
  EXPECT_EQ(Get<float>(v, 323 + 4 * 128), 1.0f);
  EXPECT_EQ(v.substr(839, 113 * 124), view.substr(775, 113 * 124));
  EXPECT_EQ(v.substr(839 + 113 * 124, 16 * 124), std::string(16 * 124, '\0'));
  EXPECT_EQ(v.substr(16835, 113), view.substr(14787, 113));
  EXPECT_EQ(v.substr(16835 + 113, 16), std::string(16, '\x03'));
  EXPECT_EQ(v.substr(16964, 452), view.substr(14900, 452));
  EXPECT_EQ(Get<int32_t>(v, 16964 + 4 * 128), 15);
  EXPECT_EQ(v.substr(17480), view.substr(15352));
  EXPECT_EQ(views.substr(v5x::kDisplay55 + 17480), Pattern(v5x::kDisplay50, 6).substr(15352));

  const std::string g = Block(m, 457);
  EXPECT_EQ(g.substr(0, 23) + g.substr(31), group.substr(0, 23) + group.substr(31));
  EXPECT_EQ(g.substr(23, 8), group.substr(15, 8));
  EXPECT_FALSE(vsteps::HasBlock(m, 418) || vsteps::HasBlock(m, 305));
}

TEST(Version5xUpgrade, AFiveFiveFileKeepsItsSettings) {
  TMem m, r;
  const std::string calc = Pattern(v5x::kCalc55, 58), view = Pattern(v5x::kDisplay55, 59);
  vfix::WriteBlock(m, 458, calc);
  vfix::WriteBlock(m, 459, view);
  vfix::WriteBlock(m, 456, Pattern(v5x::kDisplay55, 56));
  Upgrade5xSettings(m, r);
  Mark5xSettings(m, r);
  EXPECT_EQ(Block(m, 458), calc);
  EXPECT_EQ(Block(m, 459), view);
  EXPECT_EQ(Block(m, 456), Pattern(v5x::kDisplay55, 56));

  // Records of the wrong size are left to the later steps, not misread.
  TMem odd;
  vfix::WriteBlock(odd, 329, Pattern(v5x::kCalc50 + 1, 1));
  vfix::WriteBlock(odd, 305, Pattern(v5x::kDisplay50 - 1, 1));
  Upgrade5xSettings(odd, r);
  Mark5xSettings(odd, r);
  EXPECT_TRUE(vsteps::HasBlock(odd, 329) && vsteps::HasBlock(odd, 305));
  EXPECT_FALSE(vsteps::HasBlock(odd, 458) || vsteps::HasBlock(odd, 459));
}

}  // namespace
