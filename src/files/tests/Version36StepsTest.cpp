// The steps between 3.5, 3.6 and 4.0 field by field: load groups, cases,
// gravity and loads take their 3.6 forms and come back, vibration results
// move between their ids, and cross-sections gain their 4.0 shape codes and
// check points without a count ever naming more points than the record has.
#include "files/versions/Version35Steps.h"
#include "files/versions/Version36Steps.h"
#include "files/versions/Version30Steps.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"

using ofix::Record;
using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

// One block found is enough for true, so EXPECT_FALSE over a list demands that all its ids are
// gone. A failure does not say which id was left.
bool HasAnyBlock(const TPackedFile& f, std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids)
    if (vsteps::HasBlock(f, id)) return true;
  return false;
}

TEST(Version35Steps, ThreeFiveTablesTakeTheirThreeSixFormsAndVibrationResultsGo) {
  auto [model, result] = ofix::Pair35();
  TMem m(model), r(result);
  Upgrade35To36(m, r);
  EXPECT_FALSE(HasAnyBlock(m, {128, 127, 15, 83}));
  EXPECT_FALSE(HasAnyBlock(r, {159, 160, 161, 162, 164, 165, 166, 167, 168, 169}));
  // What 3.0 to 3.5 wrote stays.
  EXPECT_EQ(Block(r, 217), ofix::ModeHeader35(2));
  EXPECT_EQ(Block(r, 219).size(), 100u);

  const std::string groups = Block(m, 214);
  // The 3.6 group is one byte longer than the 3.5 one: a byte of 1 is put in at offset 14 and the
  // rest moves up by one.
  ASSERT_EQ(groups.size(), 2u * 39);
  // A name longer than 12 characters is cut.
  std::string snow = ofix::LoadGroup35("Snow and wind", 2);
  // "Snow and wind" has 13 characters, so the length byte must drop to 12. The expected record
  // changes nothing else in the name field.
  snow[0] = 12;
  EXPECT_EQ(Record(groups, 39, 1), snow.substr(0, 14) + '\x01' + snow.substr(14));
  const std::string cases = Block(m, 215);
  // Offset 14 is normalised to 0 or 1: the case made with 7 comes out with 1 there, the one made
  // with 0 is unchanged.
  EXPECT_EQ(cases, ofix::LoadCase35("LC1", 7).substr(0, 14) + '\x01' + ofix::LoadCase35("LC2", 0));
  // Both M83 and M230: only M83 is widened.
  EXPECT_EQ(Block(m, 231), Pattern(123, 83) + std::string(39, '\0') + Pattern(123, 84) + std::string(39, '\0'));
  // The 150 bytes of block 230 must survive untouched here, since 231 was built from block 83,
  // whose 123 bytes were filled with 39 zeros to 162.
  EXPECT_EQ(Block(m, 230), Pattern(150, 230));

  // With no block 83 in the file, block 230 is the source instead: 150 bytes and 12 zeros give the
  // same 162.
  TMem m2, r2;
  vfix::WriteBlock(m2, 230, Pattern(150, 230));
  Upgrade35To36(m2, r2);
  EXPECT_EQ(Block(m2, 231), Pattern(150, 230) + std::string(12, '\0'));
}

TEST(Version35Steps, OnlyAnAxisGravityDirectionIsKept) {
  // The rows that keep their direction have a component of exactly 1 or -1, even (0.5, -1, 0.5).
  // The two without one, the slanted (0, 0.7071, -0.7071) and the zero vector, fall back to (0, 0,
  // -1).
  const struct {
    double x, y, z, wx, wy, wz;
  } cases[] = {{0, 0.7071, -0.7071, 0, 0, -1}, {0, 0, -1, 0, 0, -1}, {1, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, -1},
               {0.5, -1, 0.5, 0.5, -1, 0.5}};
  for (const auto& c : cases) {
    TMem m, r;
    vfix::WriteBlock(m, 15, ofix::Point(c.x, c.y, c.z));
    Upgrade35To36(m, r);
    // Block 15 holds just the three components, so the 9.81 in the expected record has to come
    // from the step itself.
    EXPECT_EQ(Block(m, 229), ofix::Gravity36(c.wx, c.wy, c.wz, 9.81)) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(Version35Steps, AThreeSixFileGoesBackWithItsVibrationResultsRenamed) {
  auto [model, result] = ofix::Pair36();
  TMem m(model), r(result);
  Downgrade36To35(m, r);
  EXPECT_FALSE(HasAnyBlock(m, {214, 215, 229, 231}));
  EXPECT_FALSE(HasAnyBlock(r, {217, 218, 219, 220, 221, 226, 227, 228}));
  const std::string dead = ofix::LoadGroup36("Dead", 1, 1), live = ofix::LoadGroup36("Live", 0, 2);
  // Dropping byte 14 undoes what the upgrade puts in, so the old and new halves of the record
  // close up again.
  EXPECT_EQ(Block(m, 128), dead.substr(0, 14) + dead.substr(15) + live.substr(0, 14) + live.substr(15));
  // A flag of 2 is not set in 3.5.
  const std::string cases = Block(m, 127);
  EXPECT_EQ(cases[14], 1);
  EXPECT_EQ(cases[15 + 14], 0);
  EXPECT_EQ(Block(m, 15), ofix::Point(0, 0, -1));
  // The cut to 123 bytes takes off the 39 that the upgrade would have added as zeros.
  EXPECT_EQ(Block(m, 83), Pattern(162, 231).substr(0, 123));
  // The 3.5 header is the 3.6 one without its first two bytes, and the two headers must not change
  // places.
  EXPECT_EQ(Block(r, 161), ofix::VibrationHeader36(2).substr(2));
  EXPECT_EQ(Block(r, 162), ofix::VibrationHeader36(1).substr(2));
  EXPECT_EQ(Block(r, 159).size(), 100u);
  EXPECT_EQ(Block(r, 160).size(), 50u);
  // Ids move by a fixed 57: 221 becomes 164 and 226 becomes 169. The expected pattern is seeded
  // with the 3.6 id, which ties each block to its own source.
  for (uint16_t id = 164; id <= 169; ++id) EXPECT_EQ(Block(r, id), Pattern(24, id + 57)) << id;

  // Without vibration results the result file stays as it is.
  TMem m2, r2;
  vfix::WriteBlock(r2, 5, "other");
  const std::string before = vfix::Bytes(r2);
  Downgrade36To35(m2, r2);
  EXPECT_EQ(vfix::Bytes(r2), before);
}

TEST(Version35Steps, AThreeZeroFileKeepsItsThreeFiveVibrationResultsOnTheWayToThreeSix) {
  auto [model, result] = ofix::Pair30();
  TMem m(model), r(result);
  Upgrade30To35(m, r);
  Upgrade35To36(m, r);
  // These sizes come from the 3.0 step. The second step must leave the blocks alone although it
  // removes older vibration ids.
  EXPECT_EQ(Block(r, 217).size(), 20u);
  EXPECT_EQ(Block(r, 219).size(), 150u);
  EXPECT_FALSE(HasAnyBlock(r, {164, 165, 166, 221, 222, 223, 224, 225, 226}));
}

// (first, second) pairs of the check points of a section record.
std::vector<std::pair<float, float>> Points(const std::string& section) {
  std::vector<std::pair<float, float>> points;
  for (int k = 0; k < uint8_t(section[68]); ++k)
    points.emplace_back(Get<float>(section, 69 + 8 * size_t(k)), Get<float>(section, 73 + 8 * size_t(k)));
  return points;
}

TEST(Version36Steps, SectionsGainTheirShapeCodesAndCheckPoints) {
  auto [model, result] = ofix::Pair36();
  TMem m(model), r(result);
  const std::string resultBefore = vfix::Bytes(r);
  Upgrade36To40(m, r);
  EXPECT_EQ(vfix::Bytes(r), resultBefore);
  EXPECT_FALSE(HasAnyBlock(m, {126, 241, 192, 233}));
  const std::string sections = Block(m, 248);
  ASSERT_EQ(sections.size(), 6u * 225);
  using P = std::vector<std::pair<float, float>>;
  // Rows follow the order of the sections in the fixture. The first point is the origin; for the
  // 0.3 by 0.5 rectangle the others are its corners at half width and half height, 0.15 and 0.25.
  // Code 20 gets the origin alone. The floats are compared exactly, without a tolerance.
  const struct {
    uint8_t code;
    P points;
  } want[] = {
      {100, P{{0, 0}, {-0.15f, 0.25f}, {0.15f, 0.25f}, {-0.15f, -0.25f}, {0.15f, -0.25f}}},
      {102, P{{0, 0}, {-0.03f, 0.15f}, {-0.03f, -0.05f}, {0.07f, -0.05f}}},
      {102, P{{0, 0}, {0, 0.15f}, {-0.03f, -0.05f}, {0.07f, -0.05f}}},
      {104, P{{0, 0}, {0, 0.5f}, {-0.2f, 0}, {0.2f, 0}, {0, -0.1f}}},
      {105, P{{0, 0}, {-0.1f, 0.1f}, {0.1f, 0.1f}, {-0.1f, -0.1f}, {0.1f, -0.1f}}},
      {20, P{{0, 0}}},
  };
  const std::string old = ofix::Pair36().first;
  for (size_t i = 0; i < 6; ++i) {
    const std::string s = Record(sections, 225, i);
    EXPECT_EQ(uint8_t(s[67]), want[i].code) << i;
    EXPECT_EQ(Points(s), want[i].points) << i;
    EXPECT_EQ(Get<float>(s, 141), 0.0f);
    EXPECT_EQ(Get<int32_t>(s, 217), 0);
    EXPECT_EQ(Get<int32_t>(s, 221), 0);
  }
  const std::string rect = ofix::Section36("Rect", 1, 0.3, 0.5, 0.15, 0.25);
  EXPECT_EQ(Record(sections, 225, 0).substr(0, 67), rect.substr(0, 67));
  // Making room for the points pushes the 72 bytes from offset 68 to 145. They end at 217, where
  // the two zero integers fill the record up to 225.
  EXPECT_EQ(Record(sections, 225, 0).substr(145, 72), rect.substr(68, 72));

  std::string settings = Pattern(540, 192) + "\x01\x01";
  // The four bytes are 1.0f in little-endian order, and the explicit length keeps the leading
  // zeros of the literal. 540 + 2 + 20 * 4 gives the 622 bytes of the 4.0 record.
  for (int k = 0; k < 20; ++k) settings += std::string("\0\0\x80\x3f", 4);
  EXPECT_EQ(Block(m, 240), settings);
  // The early 4.0 record alone reaches the same form.
  TMem m2, r2;
  // The first 540 bytes are made equal to those of block 192 so that one expected value serves
  // both sources. The last 34 must give way to the defaults.
  vfix::WriteBlock(m2, 233, Pattern(574, 192).replace(0, 540, Pattern(540, 192)));
  Upgrade36To40(m2, r2);
  EXPECT_EQ(Block(m2, 240), settings);
}

TEST(Version36Steps, AFourZeroFileGoesBackWithItsShapeCodesAndWithoutItsNewResults) {
  auto [model, result] = ofix::Pair40();
  TMem m(model), r(result);
  Downgrade40To36(m, r);
  EXPECT_FALSE(HasAnyBlock(m, {240, 248}));
  EXPECT_FALSE(HasAnyBlock(r, {232, 234, 235, 236, 237}));
  EXPECT_EQ(Block(m, 192), Pattern(622, 240).substr(0, 540));
  const std::string sections = Block(m, 126);
  ASSERT_EQ(sections.size(), 3u * 150);
  const std::string tee = ofix::Section40("Tee", 104, 5);
  // The bytes after a name's length are padding that the record reuses.
  EXPECT_EQ(Record(sections, 150, 1).substr(0, 4), tee.substr(0, 4));
  // Bytes 19 to 67 include the shape code at 67, so 104 goes back as it is and is not turned into
  // an older code. The check points are dropped and the 72 bytes behind them return from 145 to
  // 68.
  EXPECT_EQ(Record(sections, 150, 1).substr(19, 49), tee.substr(19, 49));
  EXPECT_EQ(Record(sections, 150, 1).substr(68, 72), tee.substr(145, 72));
}

TEST(Version36Steps, ACheckPointCountBeyondTheRecordNamesOnlyThePointsItHolds) {
  TMem m, r;
  // The cut to 217 bytes leaves off the two trailing integers, which the step has to add again to
  // reach 225.
  vfix::WriteBlock(m, 241, ofix::Section40("Bad", 100, 250).substr(0, 217));
  Upgrade36To40(m, r);
  const std::string s = Block(m, 248);
  ASSERT_EQ(s.size(), 225u);
  // Nine points of 8 bytes fill offsets 69 to 140. A count of 250 would claim 2000 bytes, far past
  // the end of the record, so it is lowered while the stored points stay.
  EXPECT_EQ(uint8_t(s[68]), 9);
  EXPECT_EQ(s.substr(69, 72), ofix::Section40("Bad", 100, 250).substr(69, 72));
}

}  // namespace
