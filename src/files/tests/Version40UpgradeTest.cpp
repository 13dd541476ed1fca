// The 4.0 to 5.0 upgrade field by field: the settings record splits into
// the three 5.0 records (with the screen size and the moment of conversion
// from the test's own source), valid 5.0 records are kept, and time stamps
// and units are written only where a file lacks them.
#include "files/versions/Version40Upgrade.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "foundation/settings/QuantityObjects.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/text/KorvError.h"

using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

// These stand at file scope because the lambda in SetUp captures nothing. It reads them at the
// time of the call, so a test can change the size between two conversions.
int32_t screenWidth = 1280, screenHeight = 1024;

class Version40UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ConversionSource is shared by the whole program. Fixed answers in place of the real screen
    // and clock make the written bytes repeatable, and 45000.25 is exact in binary, so it can be
    // compared with EXPECT_EQ.
    vsteps::ConversionSource.ScreenSize = [](int32_t& w, int32_t& h) { w = screenWidth, h = screenHeight; };
    vsteps::ConversionSource.Now = [] { return 45000.25; };
  }
  // Without this reset the fixed screen and time would leak into whatever test runs next in the
  // same process.
  void TearDown() override { vsteps::ConversionSource = {}; }
};

// Builds a 622-byte 4.0 settings record. Known values are laid over the pattern at offsets whose
// fields change type or place in the split: the 700 stored as a 16-bit word, for example, is
// looked for later as a 32-bit integer. The factor at 40 is the caller's choice because 0 has a
// meaning of its own.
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
  // The eight bytes are the floats 12.0 and 13.0. They are expected at offsets 727 and 731 of
  // block 329, followed by the five bytes of block 193, so that one record gathers three sources.
  vfix::WriteBlock(r, 190, std::string("\0\0\x40\x41\0\0\x50\x41", 8));
  vfix::WriteBlock(m, 193, "\x09\x01\x02\x03\x04");
  std::string names;
  // A flag of 5 stands for any value but 0: block 403 keeps one byte per group name, and 5 must
  // come out there as 1.
  for (uint8_t flag : {0, 5}) {
    std::string group = Pattern(22, flag);
    group[13] = char(flag);
    names += group;
  }
  vfix::WriteBlock(m, 72, names);
  v40::SplitSettings(m, r);
  // Read as 32-bit integers these 24 bytes are 1, 0, 1, 1, 0, 0. The length has to be given
  // because the literal contains zeros.
  EXPECT_EQ(Block(m, 303), std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0", 24));
  // Both sources are removed once their values are in block 329, from the result file as well as
  // from the model file.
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
  // The float 0.25 is widened to a double. The value is exact in both, so no tolerance is needed.
  EXPECT_EQ(Get<double>(c, 687), 0.25);
  EXPECT_EQ(Get<int32_t>(c, 695), 3);
  EXPECT_EQ(Get<double>(c, 699), 0.001);
  EXPECT_EQ(Get<double>(c, 707), 15.0);
  EXPECT_EQ(c.substr(723, 3), "\x01\x01\x01");
  // This byte goes to block 329 alone. In the stretch copied to block 305, which starts at old
  // offset 46, its place is index 24, and there a fixed 1 is written.
  EXPECT_EQ(c[726], old[70]);
  EXPECT_EQ(Get<float>(c, 727), 12.0f);
  EXPECT_EQ(Get<float>(c, 731), 13.0f);
  EXPECT_EQ(c.substr(735, 5), "\x09\x01\x02\x03\x04");

  const std::string d = Block(m, 305);
  ASSERT_EQ(d.size(), 15386u);
  std::string middle = old.substr(46, 50);
  // Two bytes of the copied stretch do not come from the old record: old offset 70 becomes 1 and
  // old offset 74 becomes 0.
  middle[24] = 1;
  middle[28] = 0;
  EXPECT_EQ(d.substr(20, 50), middle);
  // The four floats at the start of the old record, 1.5 to 4.5, are widened to doubles here and
  // take 32 bytes instead of 16.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Get<double>(d, 120 + 8 * size_t(k)), 1.5 + k);
  EXPECT_EQ(d[152], 2);
  EXPECT_EQ(Get<int32_t>(d, 242), 700);
  EXPECT_EQ(Get<int32_t>(d, 287), 171);
  EXPECT_EQ(Get<int32_t>(d, 303), 69);
  EXPECT_EQ(d[307], 1);
  EXPECT_EQ(Get<int32_t>(d, 319), 81);
  // Index 112 is the last of 113 floats that start at 323, the same number of entries as in the
  // byte table at 14787.
  EXPECT_EQ(Get<float>(d, 323 + 4 * 112), 1.0f);
  EXPECT_EQ(d.substr(14787, 113), std::string(113, '\x03'));
  EXPECT_EQ(Get<int32_t>(d, 15348), 15);
  EXPECT_EQ(Get<int32_t>(d, 15352), 1280);
  // These 18 bytes end the record exactly: 15368 + 18 = 15386.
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
  // The width fills bytes 81 to 84 of block 329, so the two runs must agree before and after it. A
  // difference anywhere else would mean that something besides the screen enters the record.
  EXPECT_EQ(first[0].substr(0, 81), first[1].substr(0, 81));
  EXPECT_EQ(first[0].substr(85), first[1].substr(85));
  // Block 305 is compared up to 15352, where its copy of the width starts.
  EXPECT_EQ(second[0].substr(0, 15352), second[1].substr(0, 15352));
  EXPECT_EQ(Get<int32_t>(second[1], 15352), 1920);
}

TEST_F(Version40UpgradeTest, ValidFiveZeroRecordsAreKeptWithWhatTheyWouldHaveTaken) {
  TMem m, r;
  vfix::WriteBlock(m, 240, Settings40(2.0f));
  // The three records have the lengths that the split itself writes, 740, 15386 and 24. Their
  // patterns differ from anything it would write, so an overwritten record shows up at once.
  vfix::WriteBlock(m, 329, Pattern(740, 1));
  vfix::WriteBlock(m, 305, Pattern(15386, 2));
  vfix::WriteBlock(m, 303, Pattern(24, 3));
  vfix::WriteBlock(r, 190, "12345678");
  vfix::WriteBlock(m, 193, "abcde");
  const std::string before = vfix::Bytes(m);
  v40::SplitSettings(m, r);
  // The comparison covers the whole model file: the old settings and block 193 must stay too,
  // since their values were not taken over.
  EXPECT_EQ(vfix::Bytes(m), before);
  EXPECT_EQ(Block(r, 190), "12345678");
  // A settings record of another length is not split.
  TMem m2, r2;
  // One byte short of 622 is enough for the record to be passed over without an exception.
  vfix::WriteBlock(m2, 240, Pattern(621, 240));
  v40::SplitSettings(m2, r2);
  EXPECT_FALSE(vsteps::HasBlock(m2, 329));
}

TEST_F(Version40UpgradeTest, TimeStampsAndUnitsAreWrittenOnlyWhereMissing) {
  TMem m;
  v40::StampsAndUnits(m);
  // A missing block 342 gets two doubles, both set to the moment given by the test's clock.
  EXPECT_EQ(Get<double>(Block(m, 342), 0), 45000.25);
  EXPECT_EQ(Get<double>(Block(m, 342), 8), 45000.25);
  EXPECT_EQ(Block(m, 346).size(), 657u);
  TMem kept;
  vfix::WriteBlock(kept, 342, Pattern(16, 1));
  vfix::WriteBlock(kept, 346, Pattern(657, 2));
  const std::string before = vfix::Bytes(kept);
  v40::StampsAndUnits(kept);
  // Comparing all bytes shows that stamps already in the file are not renewed by a later
  // conversion.
  EXPECT_EQ(vfix::Bytes(kept), before);
}

}  // namespace

namespace {

using ofix::Record;

TEST_F(Version40UpgradeTest, ModelTablesTakeTheirFiveZeroIdsAndForms) {
  TMem m(ofix::Pair40().first);
  // The return value tells whether geometry of kind 5 or 6 was met, which this model does not
  // have; GeometryOfKindFiveOrSixIsTold covers the other answer.
  EXPECT_FALSE(v40::UpgradeModelTables(m));
  for (uint16_t id : {111, 7, 18, 14, 300, 5, 110, 147, 133, 134, 6, 21, 310, 116, 66, 248, 8, 60})
    EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;

  // Names pass from the DOS code page to the Windows one.
  const std::string texts = Block(m, 349);
  EXPECT_EQ(texts.substr(0, 4), "\x03H\xE1z");
  // The literal is split after \xF6 because the d that follows is a hex digit and would be read as
  // part of the escape. The material name below is split for the same reason.
  EXPECT_EQ(texts.substr(72, 4), "F\xF6" "d\xE9");

  EXPECT_EQ(Block(m, 301), std::string(6, '\0'));
  const std::string attributes = Block(m, 427);
  ASSERT_EQ(attributes.size(), 3u * 29);
  EXPECT_EQ(Get<int32_t>(attributes, 0), 1);
  // Character k of the six-character text becomes bit k, so "110000" gives 1 + 2 = 3 and six ones
  // give 0x3F.
  EXPECT_EQ(attributes[4], 0x03);  // "110000"
  EXPECT_EQ(attributes[29 + 4], 0);
  EXPECT_EQ(attributes[58 + 4], 0x3F);
  EXPECT_EQ(Block(m, 338), std::string("\x02\0\0\0", 4));  // value 1 held twice
  EXPECT_EQ(Block(m, 307), std::string("\x01\0\0\0\x03\0\0\0\x02\0\0\0\x03\0\0\0", 16));
  EXPECT_EQ(Block(m, 323), std::string("\x02\0\0\0\x01\0\0\0", 8));

  // Supports: the extra node names the reference appended after the one
  // reference of 4.0; free, fixed and spring components.
  const std::string s = Block(m, 311);
  // The record is 33 bytes followed by twelve components of 17 bytes, 33 + 12 * 17 = 237. The
  // second six start at 33 + 6 * 17 = 135. A component is a kind byte with its values behind it,
  // and the springs checked here, of kind 2, carry 2000.0 at 34 and 3000.0 at 153.
  ASSERT_EQ(s.size(), 237u);
  EXPECT_EQ(Get<int32_t>(s, 0), 7);
  EXPECT_EQ(Get<int32_t>(s, 4), 1);
  EXPECT_EQ(Get<int32_t>(s, 8), 2);
  EXPECT_EQ(Get<int32_t>(s, 12), 3);
  EXPECT_EQ(Get<int32_t>(s, 16), 2);
  EXPECT_EQ(s[20], 1);
  EXPECT_EQ(Get<float>(s, 25), 0.5f);
  EXPECT_EQ(Get<float>(s, 29), 0.25f);
  EXPECT_EQ(s[33], 2);
  EXPECT_EQ(Get<double>(s, 34), 2000.0);
  EXPECT_EQ(s[33 + 17], 0);
  EXPECT_EQ(s[33 + 34], 1);
  EXPECT_EQ(s[135], 0);
  EXPECT_EQ(s[135 + 17], 2);
  EXPECT_EQ(Get<double>(s, 135 + 18), 3000.0);
  EXPECT_EQ(Get<int32_t>(Block(m, 313), 33), Get<int32_t>(ofix::Support40(9, 0, "", "", {}), 87));
  EXPECT_EQ(Block(m, 312)[21], 0);

  // Lines: a beam-like line with its running number, group and degrees of
  // freedom; a line of kind 2.
  EXPECT_EQ(Block(m, 309), std::string("\x08\0\x02\0", 4));
  EXPECT_EQ(Block(m, 348), std::string(4, '\0'));
  const std::string lines = Block(m, 428);
  ASSERT_EQ(lines.size(), 2u * 33);
  EXPECT_EQ(Get<int32_t>(lines, 0), 1);
  EXPECT_EQ(Get<int32_t>(lines, 4), 1);
  EXPECT_EQ(lines[8], 0x07);
  // The line of kind 2 gets no data but still takes up a record of zeros, so the position of a
  // record in block 428 goes on matching its line.
  EXPECT_EQ(Record(lines, 33, 1), std::string(33, '\0'));

  const std::string surfaces = Block(m, 324);
  ASSERT_EQ(surfaces.size(), 2u * 66);
  const std::string old = ofix::Surface40(1, 1);
  EXPECT_EQ(surfaces[0], 4);
  // The new record starts with a kind byte, which moves the 32 bytes copied from the old one up by
  // one.
  EXPECT_EQ(surfaces.substr(1, 32), old.substr(0, 32));
  EXPECT_EQ(Get<int32_t>(surfaces, 33), 1);
  EXPECT_EQ(Get<float>(surfaces, 37), 0.2f);
  EXPECT_EQ(surfaces[41], 2);
  EXPECT_EQ(Get<int32_t>(surfaces, 42), 2);
  EXPECT_EQ(Get<int32_t>(surfaces, 46), 33);
  EXPECT_EQ(Get<int32_t>(surfaces, 50), 6);
  EXPECT_EQ(Get<float>(surfaces, 62), 3.0f);
  EXPECT_EQ(Get<int32_t>(surfaces, 66 + 33), 0);
  EXPECT_EQ(Block(m, 325), std::string(4, '\0'));

  const std::string material = Block(m, 316);
  EXPECT_EQ(material.substr(0, 6), "\x05" "C\xE1 20");
  EXPECT_EQ(Get<uint32_t>(material, 13), 0x02FF6D24u);
  EXPECT_EQ(Get<uint32_t>(material, 17), 0x02FF2424u);
  // Two stretches of the old material change places: the 104 bytes from 69 now come first, at 21,
  // and the 48 bytes from 21 follow at 125. The length stays 173.
  EXPECT_EQ(material.substr(21, 104), Pattern(173, 66).substr(69, 104));
  EXPECT_EQ(material.substr(125, 48), Pattern(173, 66).substr(21, 48));
  EXPECT_EQ(Block(m, 351).size(), 3u * 225);

  // References: the old one, then the three extra nodes.
  const std::string references = Block(m, 23);
  ASSERT_EQ(references.size(), 4u * 73);
  EXPECT_EQ(references.substr(73 * 3 + 1, 24), ofix::Point(2, 2, 2));
  EXPECT_EQ(Block(m, 347), std::string(8, '\0'));

  const std::string geometry = Block(m, 326);
  ASSERT_EQ(geometry.size(), 2u * 65);
  EXPECT_EQ(geometry[52], 3);
  // The values behind the kind move from 54 to 53. Kind 3 keeps one value of 4 bytes, and the
  // other 8 bytes of the 65-byte record must be zero rather than leftovers of the old one.
  EXPECT_EQ(geometry.substr(53, 4), ofix::Geometry40(3).substr(54, 4));
  EXPECT_EQ(geometry.substr(57, 8), std::string(8, '\0'));
  EXPECT_EQ(Block(m, 345), std::string(4, '\0'));
}

TEST_F(Version40UpgradeTest, GeometryOfKindFiveOrSixIsTold) {
  for (uint8_t kind : {5, 6}) {
    TMem m;
    vfix::WriteBlock(m, 60, ofix::Geometry40(kind));
    EXPECT_TRUE(v40::UpgradeModelTables(m)) << int(kind);
    const std::string g = Block(m, 326);
    // Kinds 5 and 6 keep 8 bytes where kind 3 keeps 4, so just the last 4 are cleared.
    EXPECT_EQ(g.substr(53, 8), ofix::Geometry40(kind).substr(54, 8));
    EXPECT_EQ(g.substr(61, 4), std::string(4, '\0'));
  }
}

TEST_F(Version40UpgradeTest, NumbersThatNameNothingAreRefused) {
  const struct {
    const char* what;
    uint16_t id;
    std::string data;
  } cases[] = {
      {"spring value", 147, ofix::Support40(1, 0, "100000", "000000", {9})},
      {"node attribute beyond the file", 18, std::string("\xff\xff\xff\x7f", 4)},
  };
  for (const auto& c : cases) {
    TMem m;
    // One attribute and one point are present in both cases, so the refusal can be put down to the
    // number under test.
    vfix::WriteBlock(m, 14, ofix::Text6("111111"));
    vfix::WriteBlock(m, 113, ofix::Point(1, 2, 3));
    vfix::WriteBlock(m, c.id, c.data);
    EXPECT_THROW(v40::UpgradeModelTables(m), EKorvError) << c.what;
  }
}

}  // namespace

namespace {

TEST_F(Version40UpgradeTest, LoadTablesTakeTheirFiveZeroForms) {
  TMem m(ofix::Pair40().first);
  v40::UpgradeLoadTables(m);
  for (uint16_t id : {214, 350, 215, 231, 327, 17, 72, 73, 68, 69}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;

  const std::string groups = Block(m, 418);
  ASSERT_EQ(groups.size(), 63u);
  const std::string group = ofix::LoadGroup36("Dead", 1, 1);
  EXPECT_EQ(groups.substr(0, 15), group.substr(0, 15));
  // The same 8 old bytes are written twice, at 15 and again at 23 as the start of the copied 16.
  // The old tail from 31 moves to 55.
  EXPECT_EQ(groups.substr(15, 8), group.substr(15, 8));
  EXPECT_EQ(groups.substr(23, 16), group.substr(15, 16));
  EXPECT_EQ(groups.substr(55, 8), group.substr(31, 8));

  // Cases: the wind case takes the data of its kind-25 load, the snow case
  // (kind 3) that of the first kind-2 case.
  const std::string cases = Block(m, 440);
  ASSERT_EQ(cases.size(), 3u * 459);
  const std::string wind = Record(cases, 459, 1), snow = Record(cases, 459, 2);
  EXPECT_EQ(wind.substr(0, 5), "\x04Wind");
  EXPECT_EQ(wind[21], 2);
  EXPECT_EQ(Get<int32_t>(wind, 16), 1);
  EXPECT_EQ(Get<int32_t>(wind, 27), 2);
  EXPECT_EQ(Get<int32_t>(wind, 31), 30);
  // The 120 bytes of the load land at 59 and end at 179. The remaining 280 bytes of the 459-byte
  // case are zero, as the snow case shows.
  EXPECT_EQ(wind.substr(59, 120), ofix::Load40(2, 25).substr(42, 120));
  EXPECT_EQ(snow.substr(0, 5), "\x04Sn\xF6w");
  // The snow case has no such load of its own, so the whole stretch from 22 to 178 must equal that
  // of the wind case.
  EXPECT_EQ(snow.substr(22, 157), wind.substr(22, 157));
  EXPECT_EQ(snow.substr(179), std::string(280, '\0'));

  // Loads of cases 0 and 9 are not kept, nor the kind-25 one.
  const std::string loads = Block(m, 328);
  ASSERT_EQ(loads.size(), 3u * 117);
  const std::string plain = Record(loads, 117, 0), edges = Record(loads, 117, 1), plate = Record(loads, 117, 2);
  EXPECT_EQ(plain.substr(0, 9), ofix::Load40(1, 1).substr(0, 9));
  EXPECT_EQ(Get<float>(plain, 9 + 4 * 5), 3.0f);
  EXPECT_EQ(Get<int32_t>(plain, 33), 0);
  for (int k = 0; k < 4; ++k) {
    // A single old value per edge becomes a pair of equal ones: edge 3, for instance, has 2.0 at
    // both 33 and 37.
    EXPECT_EQ(Get<float>(edges, 9 + 8 * size_t(k)), 0.5f * float(k + 1));
    EXPECT_EQ(Get<float>(edges, 13 + 8 * size_t(k)), 0.5f * float(k + 1));
  }
  EXPECT_EQ(edges.substr(105, 12), ofix::Load40(1, 17).substr(105, 12));
  EXPECT_EQ(Get<float>(plate, 9 + 4 * 11), 6.0f);
  // The byte at 105 of the old load moves to 57 here, while the edge load above keeps its last 12
  // bytes in place.
  EXPECT_EQ(plate[57], ofix::Load40(1, 4)[105]);
  EXPECT_EQ(plate[67], 0);

  const std::string masses = Block(m, 339);
  ASSERT_EQ(masses.size(), 28u);
  EXPECT_EQ(Get<float>(masses, 8), 1.5f);
  EXPECT_EQ(Get<float>(masses, 24), 3.0e37f);  // clamped

  const std::string named = Block(m, 332);
  EXPECT_EQ(named.substr(8, 5), "\x04Gr\xFCn");
  EXPECT_EQ(Block(m, 333), "kept");
  // Runs in the order of the old values; a value of no entry is left out.
  const std::string index = Block(m, 334), data = Block(m, 335);
  ASSERT_EQ(index.size(), 2u * 28);
  EXPECT_EQ(index.substr(8, 6), "\x05" "First");
  EXPECT_EQ(Get<int32_t>(index, 4), 1);
  EXPECT_EQ(Get<int32_t>(index, 28 + 4), 2);
  // The values are 11, 10 and 12. They stand by run and not by size, which is why 11 comes before
  // 10.
  EXPECT_EQ(data, std::string("\x0B\0\0\0\x0A\0\0\0\x0C\0\0\0", 12));
}

}  // namespace

namespace {

TEST_F(Version40UpgradeTest, ResultTablesAreNarrowedMovedAndGainTheirPerCaseTables) {
  auto [model, result] = ofix::Pair40();
  TMem m(model), r(result);
  CreateQuantityObjects();
  // The units are set before the upgrade because it converts stored stresses by them: 1000 in
  // N/mm2 has to arrive in the model file as 1.0e6 in kN/m2.
  GetQuantityObject(17)->DisplayUnit = 1;   // N/mm2
  GetQuantityObject(22)->DisplayUnit = 18;  // kN/m2
  v40::UpgradeResultTables(m, r, false);
  for (uint16_t id : {25, 26, 120, 32, 43, 135, 136, 152, 62, 63, 89, 158, 163, 197, 250, 251})
    EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;

  const std::string nodes = Block(r, 317);
  ASSERT_EQ(nodes.size(), 6u * 24);
  EXPECT_EQ(Get<float>(nodes, 24 * 5 + 20), 55.0f);
  EXPECT_EQ(Block(r, 340), std::string("\x01\0\0\0\x01\0\0\0\x02\0\0\0\x01\0\0\0", 16));
  EXPECT_EQ(Block(r, 341), std::string("\x01\0\0\0\x01\0\0\0", 8));
  EXPECT_EQ(Get<float>(Block(r, 352), 24), 7.0f);
  EXPECT_EQ(Block(r, 356).size(), 4u);
  // Groups of eight values interleaved, the last eight at the end.
  const std::string envelopes = Block(r, 362);
  ASSERT_EQ(envelopes.size(), 288u);
  // Each entry is the first value of an output group. The groups from the first 32 values
  // alternate with those from the next 32, so old value 32 follows directly after the group 0 to
  // 7. The nine groups of 32 bytes make up the 288.
  const int order[] = {0, 32, 8, 40, 16, 48, 24, 56, 64};
  for (int g = 0; g < 9; ++g) EXPECT_EQ(Get<float>(envelopes, 32 * size_t(g)), float(order[g])) << g;
  // Three records make one; a fourth alone is lost.
  const std::string joined = Block(r, 358);
  ASSERT_EQ(joined.size(), 72u);
  for (int v = 0; v < 18; ++v) EXPECT_EQ(Get<float>(joined, 4 * size_t(v)), float(v)) << v;
  EXPECT_EQ(Block(r, 360), std::string("\x02\x04\0\0\0\x05\0\0\0\x06\x07", 11));
  EXPECT_EQ(Block(r, 406), std::string("\x01\0\0\0\x01", 5));
  EXPECT_EQ(Get<float>(Block(r, 405), 20), 8.0f);

  EXPECT_EQ(Get<double>(Block(r, 425), 8), 1.0);
  const std::string static2 = Block(r, 344);
  ASSERT_EQ(static2.size(), 2u * 63);
  // Read as unsigned, the 16-bit word for -2 would become 65534 in the wider field.
  EXPECT_EQ(Get<int32_t>(static2, 1), -2);  // the word sign-extended
  EXPECT_EQ(Get<int32_t>(static2, 63 + 1), 3);
  EXPECT_EQ(Get<int32_t>(static2, 26), 20);
  EXPECT_EQ(Get<double>(static2, 50), 1e-7);
  EXPECT_EQ(static2.substr(59, 2), "\x01\x01");
  EXPECT_EQ(Block(r, 426).size(), 2u * 57);
  const std::string vibration = Block(r, 433);
  ASSERT_EQ(vibration.size(), 63u);
  EXPECT_EQ(Get<int32_t>(vibration, 9), 1);
  EXPECT_EQ(vibration[35], Get<int32_t>(vibration, 1) == 0 ? 1 : 0);
  EXPECT_FALSE(vsteps::HasBlock(r, 434));  // no second vibration header
  EXPECT_EQ(Block(r, 431), std::string("\x01\0\0\0\x04\0\0\0", 8));
  // Of the 26 old bytes the last 8 open this block, and 36 zeros fill it up to 44.
  EXPECT_EQ(Block(r, 432), Pattern(26, 163).substr(18, 8) + std::string(36, '\0'));
  EXPECT_EQ(Get<int32_t>(Block(r, 435), 9), 1);
  EXPECT_EQ(Get<int32_t>(Block(r, 435), 1), 4);

  // Moved into the model file, in the units of the program.
  const std::string limits = Block(m, 441);
  EXPECT_EQ(Get<float>(limits, 13), 1000.0f);
  EXPECT_EQ(Get<float>(limits, 5), 1.0e6f);  // 1000 N/mm2 in kN/m2
  const std::string steel = Block(m, 416);
  ASSERT_EQ(steel.size(), 59u);
  // The length byte 6 counts characters after conversion to the Windows code page, where the
  // accented letter is a single byte.
  EXPECT_EQ(steel.substr(8, 7), "\x06S\xE9 235");
  EXPECT_EQ(Get<float>(steel, 27), 2.0f);
  EXPECT_EQ(Get<float>(steel, 35), 1.0e6f);
  EXPECT_EQ(Block(m, 417), Pattern(12, 251));
  FreeQuantityObjects();
}

TEST_F(Version40UpgradeTest, GeometryResultsFiveZeroCannotHoldGo) {
  TMem m, r;
  vfix::WriteBlock(r, 62, ofix::Counting(48, 1));
  vfix::WriteBlock(r, 63, std::string("\x01\0\0\0\x01", 5));
  vfix::WriteBlock(r, 25, ofix::Counting(48, 1));
  // With true as the last argument, blocks 62 and 63 are removed without a replacement, whereas
  // the test above passes false and finds block 405 filled.
  v40::UpgradeResultTables(m, r, true);
  EXPECT_FALSE(vsteps::HasBlock(r, 62) || vsteps::HasBlock(r, 63) || vsteps::HasBlock(r, 405));
  // Without nodes there are no cases to count.
  EXPECT_EQ(Block(r, 340), "");
}

}  // namespace

namespace {

TEST_F(Version40UpgradeTest, TheWholeStepLeavesNoFourZeroBlockBehind) {
  auto [model, result] = ofix::Pair40();
  TMem m(model), r(result);
  // Runs the whole conversion on a full pair, so the lists below draw ids from the settings,
  // model, load and result parts together. An id left behind would point to a part that was not
  // run or ran before its data was there.
  Upgrade40To50(m, r);
  for (uint16_t id : {240, 74, 22, 113, 157, 111, 5, 8, 60, 66, 214, 215, 231, 248})
    EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  for (uint16_t id : {199, 207, 88, 236, 232, 29, 58, 197, 25, 158, 163}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;
  for (uint16_t id : {303, 305, 329, 342, 346, 349, 307, 23, 326, 418, 440, 328, 351})
    EXPECT_TRUE(vsteps::HasBlock(m, id)) << id;
  // The same pair converts to the same bytes every run.
  TMem m2(model), r2(result);
  // Equal bytes are possible because the fixture fixes the clock and the screen. The second run
  // starts from fresh copies of the pair, not from the converted files.
  Upgrade40To50(m2, r2);
  EXPECT_EQ(vfix::Bytes(m2), vfix::Bytes(m));
  EXPECT_EQ(vfix::Bytes(r2), vfix::Bytes(r));
}

}  // namespace
