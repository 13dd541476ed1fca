// The 5.x files on their way to 6.0: the calculation state and the view
// settings take their 5.5 forms with the per-component tables grown, the
// oversized limit values are scaled, a 5.5 file that holds the 5.5 forms
// keeps them, the background becomes a geometry list, and the tables come
// back from 6.0 as they were.
#include "files/versions/Version5xUpgrade.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "files/versions/Version60Downgrade.h"
#include "files/versions/Version70Stage1.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/text/KorvError.h"

using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

// The cases fix both ends of the range that is scaled: 7.1e7 and 1.39e8 are divided by ten, while
// 7.0e7 and 1.4e8 themselves stay. A record whose first byte is 0 stays as it is even with a value
// inside the range.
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
    // Two equal records show that the step goes through the whole table with a stride of 49 bytes
    // and does not stop after the first.
    vfix::WriteBlock(m, 441, record + record);
    Upgrade5xSettings(m, r);
    const std::string out = Block(m, 446);
    ASSERT_EQ(out.size(), 98u);
    EXPECT_FALSE(vsteps::HasBlock(m, 441));
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(Get<float>(out, 49 * i + 1), c.expected) << c.value;
      // Apart from the value at 1 to 4, the record is copied: the 44 bytes from 5 on must not
      // change.
      EXPECT_EQ(out.substr(49 * i + 5, 44), record.substr(5)) << c.value;
    }
  }
}

// The per-component tables grow from 113 to 129 entries, so everything behind a table moves by 16
// times its entry size. The offsets below are the old ones plus the growth of the tables before
// them.
TEST(Version5xUpgrade, SettingsTakeTheirFiveFiveForms) {
  TMem m, r;
  const std::string calc = Pattern(v5x::kCalc50, 29);
  std::string view = Pattern(v5x::kDisplay50, 5);
  vfix::WriteBlock(m, 329, calc);
  // The second view has another seed, so a copy of the first record in its place would be noticed.
  vfix::WriteBlock(m, 305, view + Pattern(v5x::kDisplay50, 6));
  std::string group = Pattern(63, 18);
  vfix::WriteBlock(m, 418, group);
  // Mark5xSettings runs on what Upgrade5xSettings leaves behind, so the order of the two calls
  // matters.
  Upgrade5xSettings(m, r);
  Mark5xSettings(m, r);

  const std::string c = Block(m, 458);
  ASSERT_EQ(c.size(), size_t(v5x::kCalc55));
  EXPECT_EQ(c.substr(0, 543), calc.substr(0, 543));
  EXPECT_EQ(c.substr(543, 64), std::string(64, '\0'));  // sixteen more components
  // The 64 new bytes before it push the byte table from 543 to 607. Its 113 old entries end at
  // 720, and 16 zeros fill it up to 736.
  EXPECT_EQ(c.substr(607, 113), calc.substr(543, 113));
  EXPECT_EQ(c.substr(720, 16), std::string(16, '\0'));
  EXPECT_EQ(c.substr(736, 5), calc.substr(656, 5));
  // One more byte is inserted here, so the rest of the record lies 64 + 16 + 1 = 81 bytes further
  // on than before: 661 becomes 742.
  EXPECT_EQ(c[741], '\0');
  EXPECT_EQ(c.substr(742), calc.substr(661));
  EXPECT_FALSE(vsteps::HasBlock(m, 329) || vsteps::HasBlock(m, 455));

  const std::string views = Block(m, 459);
  ASSERT_EQ(views.size(), 2u * v5x::kDisplay55);
  // A file without block 456 gets one that equals the converted views.
  EXPECT_EQ(Block(m, 456), views);
  const std::string v = views.substr(0, v5x::kDisplay55);
  EXPECT_EQ(v[24], 1);
  EXPECT_EQ(v[27], 1);
  EXPECT_EQ(v.substr(28, 295), view.substr(28, 295));
  EXPECT_EQ(v.substr(323, 452), view.substr(323, 452));
  // Entries 113 and 128 are the first and the last of the new ones. They are filled with 1.0, not
  // with zero.
  EXPECT_EQ(Get<float>(v, 323 + 4 * 113), 1.0f);
  EXPECT_EQ(Get<float>(v, 323 + 4 * 128), 1.0f);
  // The rows of 124 bytes start at 323 + 4 * 129 = 839 instead of 323 + 4 * 113 = 775, and the 16
  // new rows after them are zero.
  EXPECT_EQ(v.substr(839, 113 * 124), view.substr(775, 113 * 124));
  EXPECT_EQ(v.substr(839 + 113 * 124, 16 * 124), std::string(16 * 124, '\0'));
  EXPECT_EQ(v.substr(16835, 113), view.substr(14787, 113));
  // Each table has its own filler for new entries: 3 in this one, 15 in the next.
  EXPECT_EQ(v.substr(16835 + 113, 16), std::string(16, '\x03'));
  EXPECT_EQ(v.substr(16964, 452), view.substr(14900, 452));
  EXPECT_EQ(Get<int32_t>(v, 16964 + 4 * 128), 15);
  // The tail lies behind all four grown tables, so it moves by 64 + 1984 + 16 + 64 = 2128 bytes,
  // from 15352 to 17480.
  EXPECT_EQ(v.substr(17480), view.substr(15352));
  EXPECT_EQ(views.substr(v5x::kDisplay55 + 17480), Pattern(v5x::kDisplay50, 6).substr(15352));

  const std::string g = Block(m, 457);
  EXPECT_EQ(g.substr(0, 23) + g.substr(31), group.substr(0, 23) + group.substr(31));
  // Bytes 23 to 30 of the new record repeat bytes 15 to 22 of the old one, and the others are
  // copied in place.
  EXPECT_EQ(g.substr(23, 8), group.substr(15, 8));
  EXPECT_FALSE(vsteps::HasBlock(m, 418) || vsteps::HasBlock(m, 305));
}

TEST(Version5xUpgrade, AFiveFiveFileKeepsItsSettings) {
  TMem m, r;
  const std::string calc = Pattern(v5x::kCalc55, 58), view = Pattern(v5x::kDisplay55, 59);
  vfix::WriteBlock(m, 458, calc);
  vfix::WriteBlock(m, 459, view);
  // Block 456 has a pattern of its own, so the test would notice if it were overwritten with the
  // views of block 459, as happens for an older file.
  vfix::WriteBlock(m, 456, Pattern(v5x::kDisplay55, 56));
  Upgrade5xSettings(m, r);
  Mark5xSettings(m, r);
  EXPECT_EQ(Block(m, 458), calc);
  EXPECT_EQ(Block(m, 459), view);
  EXPECT_EQ(Block(m, 456), Pattern(v5x::kDisplay55, 56));

  // Records of the wrong size are left to the later steps, not misread.
  TMem odd;
  // One record is a byte too long and the other a byte too short, so the size must match exactly
  // before a record is converted.
  vfix::WriteBlock(odd, 329, Pattern(v5x::kCalc50 + 1, 1));
  vfix::WriteBlock(odd, 305, Pattern(v5x::kDisplay50 - 1, 1));
  Upgrade5xSettings(odd, r);
  Mark5xSettings(odd, r);
  EXPECT_TRUE(vsteps::HasBlock(odd, 329) && vsteps::HasBlock(odd, 305));
  EXPECT_FALSE(vsteps::HasBlock(odd, 458) || vsteps::HasBlock(odd, 459));
}

// Four points joined by two lines and a fifth on its own.
TEST(Version5xUpgrade, TheBackgroundBecomesAGeometryList) {
  TMem m, r;
  vfix::WriteBlock(m, 108, ofix::Point(0, 0, 0) + ofix::Point(1, 0, 0) + ofix::Point(1, 1, 0) +
                               ofix::Point(0, 1, 0) + ofix::Point(5, 5, 5));
  vfix::WriteBlock(m, 323, std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16));
  // Points that a line uses live on as line ends. That leaves two lines and one separate point out
  // of five points.
  v5x::BackgroundToGeometry(m);
  EXPECT_FALSE(vsteps::HasBlock(m, 108) || vsteps::HasBlock(m, 323));
  const std::string block = Block(m, 461);
  // Block 461 holds a complete block file of its own, which is opened as such before the kinds and
  // layers are loaded from it.
  TMem inner(block);
  TGeomList list(false);
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) list.GetKind(k)->LoadFromPacked(inner);
  list.Layers().LoadFromPacked(inner, 1000);
  ASSERT_EQ(list.Lines().Count(), 2);
  ASSERT_EQ(list.Points().Count(), 1);
  TGeomLineRec line;
  ASSERT_TRUE(list.Lines().Records().Get(2, &line));
  // Record numbers count from 1, so this is the last line, from (1, 1, 0) to (0, 1, 0). The sum is
  // 1 + 1 = 2, and with the ends swapped it would be 0 + 1.
  EXPECT_EQ(line.P1.x + line.P2.y, 2.0);
  TGeomPointRec point;
  ASSERT_TRUE(list.Points().Records().Get(1, &point));
  EXPECT_EQ(point.P.z, 5.0);
  TLayerRec layer;
  ASSERT_TRUE(list.GetLayerRecord(point.Head.Layer, layer));
  EXPECT_EQ(layer.Id, -1);
  EXPECT_EQ(list.Layers().Count(), 3);

  // A line naming a point the table does not hold is damage.
  TMem bad;
  vfix::WriteBlock(bad, 108, ofix::Point(0, 0, 0));
  // The table holds one point, so 2 is the first number that names none.
  vfix::WriteBlock(bad, 323, std::string("\x01\0\0\0\x02\0\0\0", 8));
  EXPECT_THROW(v5x::BackgroundToGeometry(bad), EKorvError);
}

// The name field is one length byte and max characters. It is cleared before the name goes in, so
// the bytes behind a short name are zero and not remains of the pattern. The replacement has the
// same length, which keeps the record size.
std::string Named(size_t size, int seed, size_t at, size_t max, const std::string& name) {
  std::string r = Pattern(size, seed);
  r.replace(at, max + 1, std::string(max + 1, '\0'));
  vfix::PutName(r, at, name);
  return r;
}

// Up to 6.0 and down again: what both layouts hold comes back byte for byte.
TEST(Version5xUpgrade, TablesComeBackFromSixZero) {
  std::string material = Named(173, 16, 0, 12, "C20/25");
  material.replace(125, 48, std::string(48, '\0'));
  std::string layer = Named(36, 40, 3, 32, "Walls");
  // Byte 2 is set to 1 because the way down fills it from a single bit, so most pattern values
  // would not survive.
  layer[0] = 7, layer[1] = 0, layer[2] = 1;
  std::string member = Named(59, 41, 8, 18, "Beam");
  // A plain positive number is used because 6.0 keeps the sign apart from the value, in a flag
  // byte before it.
  vfix::Put<float>(member, 27, 2.5f);
  std::string geometry = Pattern(65, 26);
  // Kind 2 is one that 5.0 holds. A support of kind 5 without its element would be dropped on the
  // way down and set a flag.
  geometry[52] = 2;
  std::string element = Pattern(66, 24);
  element[41] = 0;
  std::string section = Named(225, 51, 0, 18, "IPE 200");
  section.replace(193, 8, std::string(8, '\0'));
  const std::string state = Pattern(v5x::kCalc55, 58), view = Pattern(v5x::kDisplay55, 59);
  const struct {
    uint16_t id;
    std::string record;
    size_t kept;  // leading bytes 5.0 gets back
  } tables[] = {
      {316, material, 173}, {395, Pattern(38, 95), 38}, {400, layer, 36}, {416, member, 59},
      {326, geometry, 65},  {324, element, 66},         {351, section, 225}, {312, Pattern(237, 12), 30},
      {311, Pattern(237, 11), 237}, {313, Pattern(237, 13), 61}, {393, Pattern(237, 93), 83},
      {394, Pattern(237, 94), 48},
  };
  TMem m, r;
  for (const auto& t : tables) vfix::WriteBlock(m, t.id, t.record + t.record);
  vfix::WriteBlock(m, 458, state);
  vfix::WriteBlock(m, 459, view);
  vfix::WriteBlock(m, 1, ofix::Nodes());
  Upgrade5xTo60(m, r);
  // Fourteen blocks for twelve tables and the two settings records. This makes sure that the
  // tables really took their 6.0 form, since a step that did nothing would also pass the
  // comparison below.
  for (uint16_t id : {547, 463, 464, 465, 516, 486, 485, 497, 498, 499, 500, 501, 478, 477})
    EXPECT_TRUE(vsteps::HasBlock(m, id)) << id;
  // Saving as 5.0 passes through release 3 of 6.0.
  Downgrade6004To6003(m, r);
  uint8_t dropped = 0;
  Downgrade60To50(m, r, dropped);
  EXPECT_EQ(dropped, 0);
  for (const auto& t : tables) {
    const std::string back = Block(m, t.id);
    ASSERT_EQ(back.size(), 2 * t.record.size()) << t.id;
    // Both copies of each record are checked, but only up to kept: a record of block 312 is
    // compared over 30 of its 237 bytes, one of block 311 over all of them.
    for (size_t i = 0; i < 2; ++i)
      EXPECT_EQ(back.substr(i * t.record.size(), t.kept), t.record.substr(0, t.kept)) << t.id << " " << i;
  }
  EXPECT_EQ(Block(m, 458), state);
  // The view settings: the flags 6.0 sets and the tail bytes it does not
  // keep aside.
  std::string expected = view;
  for (size_t at : {45, 58, 86, 88}) expected[at] = 1;
  // The last 18 bytes, 17496 to 17513, come back as ones whatever they held before.
  expected.replace(17496, 18, std::string(18, '\x01'));
  EXPECT_EQ(Block(m, 459), expected);
}

}  // namespace
