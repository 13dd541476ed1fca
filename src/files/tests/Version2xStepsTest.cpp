// The 2.x and 2.5 steps field by field: every table of the oldest files
// reaches its 3.0 form, a file enters the chain wherever its blocks stand,
// and a number that names no record is refused, never read past.
#include "files/versions/Version2xSteps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"

using vfix::Block;
using vfix::Get;
using vfix::Pattern;

namespace {

using ofix::Record;
using ofix::TMem;

// Packs the raw in-memory bytes of each double, eight per value, so the text can be spliced into a
// record at a byte offset.
std::string Doubles(std::initializer_list<double> values) {
  std::string r;
  for (double v : values) r += std::string(reinterpret_cast<const char*>(&v), 8);
  return r;
}

// A new record from rows (new offset, old offset, length) of old bytes; the
// rest as given.
struct TRow {
  size_t to, from, n;
};
// `base` keeps its length only while `old` holds all `n` bytes from `from`. A shorter piece would
// shrink the record and shift every later offset, and a `from` beyond the end throws. `base` is
// passed by value, so the caller has to take the result.
std::string FromRows(std::string base, const std::string& old, std::initializer_list<TRow> rows) {
  for (const TRow& r : rows) base.replace(r.to, r.n, old.substr(r.from, r.n));
  return base;
}

// Builds each form by hand from the one before it, M2 to M59, M70, M71 and M82, then lets the same
// M82 be expected from every starting point.
TEST(Version2xSteps, TheCalculationSettingsPassEveryFormTheyMeet) {
  const std::string m2 = Pattern(1397, 2);
  // The rows and the fills below together cover all 1485 bytes. Old byte 66 has no place in the
  // new form, so the rows after it start one byte lower than their source. The last row ends both
  // records: 520 + 965 = 1485 and 432 + 965 = 1397.
  std::string m59(1485, '\0');
  m59 = FromRows(m59, m2, {{0, 0, 66}, {66, 67, 50}, {116, 117, 24}, {140, 141, 16}, {228, 286, 2},
                           {230, 288, 46}, {276, 334, 24}, {300, 358, 24}, {468, 390, 16}, {484, 406, 1},
                           {509, 423, 1}, {510, 424, 8}, {520, 432, 965}});
  // A 3 by 3 matrix of doubles closes up from rows of 32 bytes to rows of 24, so the fourth double
  // of each old row is dropped. The new matrix fills bytes 156 to 227, right up to the row that
  // starts at 228.
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) m59.replace(156 + 24 * i + 8 * j, 8, m2.substr(157 + 32 * i + 8 * j, 8));
  // One old double at 382 spreads over six slots, bytes 324 to 371.
  for (size_t k = 0; k < 6; ++k) m59.replace(324 + 8 * k, 8, m2.substr(382, 8));
  // These twelve slots, bytes 372 to 467, have no source in M2 and start from a fixed value, as do
  // bytes 485 to 508 and 518 to 519.
  for (size_t k = 0; k < 12; ++k) m59.replace(372 + 8 * k, 8, Doubles({-9.0e9}));
  m59.replace(485, 24, Doubles({100.0, 2.0, 60.0}));
  m59.replace(518, 2, std::string("\x05\0", 2));

  // M59 ends after five 193-byte elements (520 + 5 * 193 = 1485). The 241 zero bytes add a sixth
  // element and the 48 bytes that follow it at 1678.
  std::string m70 = m59 + std::string(1726 - 1485, '\0');
  std::string m71(2142, '\0');
  // Bytes 436 to 499 stay zero, and old bytes 436 to 467 are not carried over. The tail moves from
  // 1678 to 2094 because six elements of 257 bytes end there: 552 + 6 * 257.
  m71 = FromRows(m71, m70, {{0, 0, 436}, {500, 468, 52}, {2094, 1678, 48}});
  // Six 193-byte elements widened to 257 bytes; the fifth holds its second
  // values twice.
  for (size_t k = 0; k < 6; ++k) {
    m71[552 + 257 * k] = m70[520 + 193 * k];
    for (size_t e = 0; e < 8; ++e) {
      // An element is one leading byte followed by eight pairs of doubles. Only these 129 bytes
      // are copied; the rest of the 257 stays zero.
      const size_t to = 552 + 257 * k + 1 + 16 * e, from = 520 + 193 * k + 1 + 16 * e;
      m71.replace(to, 16, k == 4 ? m70.substr(from + 8, 8) + m70.substr(from + 8, 8) : m70.substr(from, 16));
    }
  }
  // Filling with ones first leaves bytes 600 to 605 as ones, since no row reaches them. For the
  // same reason the gap from 436 to 499 has to be zeroed afterwards.
  std::string m82(606, '\x01');
  m82 = FromRows(m82, m71, {{0, 0, 436}, {500, 500, 52}, {552, 2094, 48}});
  m82.replace(436, 64, std::string(64, '\0'));

  // A file enters at whichever form it holds and leaves with the 2.5 one.
  const struct {
    uint16_t id;
    std::string record;
  } starts[] = {{2, m2}, {59, m59}, {70, m70}, {71, m71}};
  for (const auto& s : starts) {
    TMem m, r;
    vfix::WriteBlock(m, s.id, s.record);
    Upgrade2xTo25(m, r);
    EXPECT_EQ(Block(m, 82), m82) << s.id << ": " << fixture::Difference(Block(m, 82), m82);
    for (uint16_t id : {2, 59, 70, 71}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << s.id << " " << id;
  }
  // M2 holding another length is not a settings record of a known form.
  TMem m, r;
  // One byte short of 1397: the record stays under its old id and no M82 is made from it.
  vfix::WriteBlock(m, 2, Pattern(1396, 2));
  Upgrade2xTo25(m, r);
  EXPECT_EQ(Block(m, 2).size(), 1396u);
  EXPECT_FALSE(vsteps::HasBlock(m, 82));
}

TEST(Version2xSteps, SupportsGetPointReferencesSharedByPointsWithinTheTolerance) {
  auto [model, result] = ofix::Pair2x();
  TMem m(model), r(result);
  Upgrade2xTo25(m, r);
  EXPECT_FALSE(vsteps::HasBlock(m, 13));

  // Kind-1 directions have unit length; one too short stays.
  const std::string refs = Block(m, 23);
  // Still four records, so the supports below reused an existing reference and appended none.
  ASSERT_EQ(refs.size(), 4u * 73);
  EXPECT_EQ(Record(refs, 73, 1).substr(25, 24), ofix::Point(0.6, 0, 0.8));
  EXPECT_EQ(Record(refs, 73, 2), Record(ofix::References(), 73, 2));
  EXPECT_EQ(Record(refs, 73, 0), Record(ofix::References(), 73, 0));
  EXPECT_EQ(Record(refs, 73, 3), Record(ofix::References(), 73, 3));

  // Point 2 (2,2,2) finds the existing reference 4; point 3 lies on it too.
  const std::string supports = Block(m, 60);
  ASSERT_EQ(supports.size(), 3u * 62);
  // The 62-byte record takes its doubles from old bytes 7 and 15 and its leading number from old
  // byte 0. Byte 53 and the reference number at 54 are set by the step.
  const std::string old = ofix::Support2x(7, 2);
  std::string want(62, '\0');
  want.replace(0, 8, old.substr(7, 8));
  want.replace(24, 8, old.substr(15, 8));
  want.replace(48, 4, old.substr(0, 4));
  want[53] = 3;
  want.replace(54, 4, std::string("\x04\0\0\0", 4));
  EXPECT_EQ(Record(supports, 62, 0), want);
  EXPECT_EQ(Get<int32_t>(supports, 62 * 2 + 54), 4);
  // A support with point number 0 gets no reference: its last ten bytes, the reference number
  // among them, are zero.
  const std::string plain = ofix::Support2x(8, 0);
  EXPECT_EQ(Record(supports, 62, 1), plain.substr(9, 48) + plain.substr(0, 4) + std::string(10, '\0'));

  // A point of its own is appended as a new point reference.
  TMem m2, r2;
  // With no M23 to begin with, the step has to create the table. The support then names reference
  // 1, so reference numbers count from one.
  vfix::WriteBlock(m2, 8, ofix::Point(1, 2, 3));
  vfix::WriteBlock(m2, 13, ofix::Support2x(1, 1));
  Upgrade2xTo25(m2, r2);
  const std::string added = Block(m2, 23);
  ASSERT_EQ(added.size(), 73u);
  EXPECT_EQ(added[0], 0);
  EXPECT_EQ(added.substr(1, 24), ofix::Point(1, 2, 3));
  EXPECT_EQ(Get<int32_t>(Block(m2, 60), 54), 1);
}

TEST(Version2xSteps, MaterialsLoadsAndResultTablesTakeTheirTwoFiveForm) {
  auto [model, result] = ofix::Pair2x();
  TMem m(model), r(result);
  Upgrade2xTo25(m, r);
  for (uint16_t id : {4, 16}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  for (uint16_t id : {34, 35, 51, 52}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;

  const std::string materials = Block(m, 66);
  ASSERT_EQ(materials.size(), 2u * 173);
  // Old bytes 0 to 10 stay in front and the 104 bytes from 13 move to the end (69 + 104 = 173).
  // Two 32-bit numbers, 1 and 3, go in at 13, and bytes 21 to 68 stay zero.
  const std::string steel = ofix::Material2x("Steel S235", 2.1e8);
  std::string want(173, '\0');
  want.replace(0, 11, steel.substr(0, 11));
  want.replace(13, 8, std::string("\x01\0\0\0\x03\0\0\0", 8));
  want.replace(69, 104, steel.substr(13, 104));
  EXPECT_EQ(Record(materials, 173, 1), want);

  // Kind 16 clears byte 106, kind 17 bytes 113 to 116, others are copied.
  const std::string loads = Block(m, 83);
  ASSERT_EQ(loads.size(), 4u * 123);
  for (uint8_t kind : {4, 16, 17, 1}) {
    std::string expected = ofix::Load2x(kind) + '\0';
    if (kind == 16) expected[106] = 0;
    if (kind == 17) expected.replace(113, 4, std::string(4, '\0'));
    // The position of each kind in the table, which keeps its order through the step: 4, 16, 17,
    // 1.
    const size_t at = kind == 4 ? 0 : kind == 16 ? 1 : kind == 17 ? 2 : 3;
    EXPECT_EQ(Record(loads, 123, at), expected) << int(kind);
  }

  // Two tables are joined into R62, and R63 gets one five-byte entry for each: a 32-bit number, 1
  // then 2, followed by a byte of 1. R64 and R65 do the same for a single table.
  EXPECT_EQ(Block(r, 62), Pattern(48, 34) + Pattern(48, 35));
  EXPECT_EQ(Block(r, 63), std::string("\x01\0\0\0\x01\x02\0\0\0\x01", 10));
  EXPECT_EQ(Block(r, 64), Pattern(48, 36));
  EXPECT_EQ(Block(r, 65), std::string("\x01\0\0\0\x01", 5));
  // Each eight-byte record grows to 32 bytes by 24 zero bytes of its own, so the zeros stand
  // between the records and not only at the end.
  EXPECT_EQ(Block(r, 93), Pattern(8, 51) + std::string(24, '\0') + Pattern(8, 52) + std::string(24, '\0'));
  EXPECT_EQ(Block(r, 94), Pattern(8, 53) + std::string(24, '\0'));
}

// The 2.5 step writes header texts made from document texts 385 and 386, so the text tables have
// to be open before a test calls it.
class Version25Test : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ReloadDocumentTexts();
  }
  // A new model takes its header texts from an open document table.
  void TearDown() override { DocumentTexts.reset(); }
};

TEST_F(Version25Test, EveryTwoFiveTableTakesItsThreeZeroForm) {
  auto [model, result] = ofix::Pair25();
  TMem m(model), r(result);
  Upgrade25To30(m, r);
  for (uint16_t id : {3, 9, 112, 119, 117, 118, 132, 82, 20, 19}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  for (uint16_t id : {91, 93, 94, 67, 36, 41}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;

  // R91 of 64 bytes is only renumbered; the widened result tables keep
  // their first 24 and last 8 bytes.
  EXPECT_EQ(Block(r, 105), Pattern(64, 91));
  // Two 32-byte records become two of 48, each with 16 zero bytes put in after its byte 23.
  const std::string r94 = Pattern(32, 94) + Pattern(32, 95);
  EXPECT_EQ(Block(r, 107), r94.substr(0, 24) + std::string(16, '\0') + r94.substr(24, 8) + r94.substr(32, 24) +
                               std::string(16, '\0') + r94.substr(56, 8));
  std::string r130 = Pattern(248, 67);
  // The four bytes are the single 1.0 in little-endian order; twelve of them follow the 248 old
  // bytes.
  for (int k = 0; k < 12; ++k) r130 += std::string("\0\0\x80\x3f", 4);
  EXPECT_EQ(Block(r, 130), r130);
  for (uint16_t id = 120; id <= 125; ++id) EXPECT_EQ(Block(r, id), Pattern(40, id - 84)) << id;

  // The header texts follow the document's own words.
  const std::string texts = Block(m, 111);
  // Two texts of 71 bytes each, a length byte and room for 70 characters, so the second length
  // stands at byte 71. A longer text is cut at 70.
  ASSERT_EQ(texts.size(), 142u);
  const std::string first = WindowsToDosText(DocumentText(385)) + "Bridge over the river";
  // An empty text 385 would let the comparison pass without showing that the document's words were
  // put in front.
  ASSERT_FALSE(DocumentText(385).empty());
  EXPECT_EQ(texts.substr(1, size_t(uint8_t(texts[0]))), first.substr(0, 70));
  EXPECT_EQ(texts.substr(72, size_t(uint8_t(texts[71]))), WindowsToDosText(DocumentText(386)) + "Deck slab");

  // Attribute chains: 87 -> 103 -> 111 bytes, zero-extended.
  EXPECT_EQ(Block(m, 133), ofix::Attribute(103, 2, 1, 119) + std::string(8, '\0'));
  EXPECT_EQ(Block(m, 134), Pattern(103, 117) + std::string(8, '\0'));
  std::string m126 = Pattern(150, 126);
  m126[67] = 0;
  EXPECT_EQ(Block(m, 126), m126);
  EXPECT_EQ(Block(m, 127), Pattern(13, 19) + std::string(2, '\0'));

  // 606 old bytes, two bytes of 1, twelve singles of 1.0 and four zero bytes make the 660 bytes of
  // M129.
  std::string m129 = Pattern(606, 82) + "\x01\x01";
  for (int k = 0; k < 12; ++k) m129 += std::string("\0\0\x80\x3f", 4);
  EXPECT_EQ(Block(m, 129), m129 + std::string(4, '\0'));
}

TEST_F(Version25Test, SupportKindsKeepTheirOwnValues) {
  TMem m, r;
  vfix::WriteBlock(m, 20, ofix::Support25Kind(1) + ofix::Support25Kind(2) + ofix::Support25Kind(3) +
                              ofix::Support25Kind(0));
  Upgrade25To30(m, r);
  const std::string out = Block(m, 116);
  ASSERT_EQ(out.size(), 4u * 76);
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t kind = i == 3 ? 0 : uint8_t(i + 1);
    const std::string old = ofix::Support25Kind(kind);
    std::string want(76, '\0');
    // These rows hold for every kind. Beyond them kind 1 moves one byte, 70 to 71, kinds 2 and 3
    // move eight bytes from 70 to 63, and kind 0 moves nothing.
    want = FromRows(want, old, {{0, 0, 42}, {42, 66, 1}, {43, 67, 2}, {45, 69, 1}, {72, 102, 4}});
    if (kind == 1) want[71] = old[70];
    if (kind == 2 || kind == 3) want.replace(63, 8, old.substr(70, 8));
    EXPECT_EQ(Record(out, 76, i), want) << int(kind);
  }
}

TEST_F(Version25Test, LineReferencePointsMoveOntoTheNormalOfTheirPlane) {
  auto [model, result] = ofix::Pair2x();
  TMem m(model), r(result);
  Upgrade2xTo25(m, r);
  Upgrade25To30(m, r);
  // Line 1 runs from (0,0,0) to (4,0,0), its old point (0,5,0): the normal
  // is +z.
  const std::string points = Block(m, 8);
  ASSERT_EQ(points.size(), 4u * 24);
  // The line's direction (4,0,0) crossed with (0,5,0) gives (0,0,20), of unit length (0,0,1). Set
  // off from the line's start at the origin, this becomes point 4, the number M147 holds below.
  EXPECT_EQ(points.substr(72), ofix::Point(0, 0, 1));
  const std::string m147 = Block(m, 147), m133 = Block(m, 133);
  ASSERT_EQ(m147.size(), 111u);
  EXPECT_EQ(Get<uint16_t>(m147, 7), 4);
  EXPECT_EQ(m147.substr(0, 7), ofix::Attribute(39, 1, 1, 10).substr(0, 7));
  // Only the first attribute chain carries the reference points.
  EXPECT_EQ(Get<uint16_t>(m133, 7), 1);
  EXPECT_FALSE(vsteps::HasBlock(m, 132));

  TVector3 triad[3];
  // Three points on one line span no plane, so the call returns false and the third axis is the
  // zero vector.
  EXPECT_FALSE(v2x::LocalTriadFromPoints({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, triad));
  EXPECT_EQ(triad[2], TVector3{});
}

TEST_F(Version25Test, ResultSettingsOfFiftySixBytesGainEightZeroBytes) {
  TMem m, r;
  vfix::WriteBlock(r, 91, Pattern(56, 1));
  Upgrade25To30(m, r);
  // 8 + 8 + 48 bytes give the 64-byte form, which the step otherwise only renumbers.
  EXPECT_EQ(Block(r, 105), Pattern(56, 1).substr(0, 8) + std::string(8, '\0') + Pattern(56, 1).substr(8));
  // Another length is left alone, as is M82 beside a 3.0 settings record.
  TMem m2, r2;
  vfix::WriteBlock(r2, 91, Pattern(60, 1));
  vfix::WriteBlock(m2, 82, Pattern(606, 82));
  vfix::WriteBlock(m2, 129, Pattern(660, 129));
  Upgrade25To30(m2, r2);
  EXPECT_EQ(Block(r2, 91), Pattern(60, 1));
  EXPECT_EQ(Block(m2, 82), Pattern(606, 82));
  EXPECT_EQ(Block(m2, 129), Pattern(660, 129));
  // A header record of another length gives the document's words alone.
  TMem m3, r3;
  vfix::WriteBlock(m3, 3, "short");
  Upgrade25To30(m3, r3);
  EXPECT_EQ(Block(m3, 111)[0], char(WindowsToDosText(DocumentText(385)).size()));
}

TEST_F(Version25Test, ANumberThatNamesNoRecordIsRefused) {
  const struct {
    const char* what;
    uint16_t id;
    std::string record;
  } cases[] = {
      {"support point", 13, ofix::Support2x(1, 9)},
      {"line", 132, ofix::Attribute(111, 5, 1, 1)},
      {"node", 132, ofix::Attribute(111, 3, 1, 1)},
      {"line point", 132, ofix::Attribute(111, 1, 0, 1)},
  };
  for (const auto& c : cases) {
    TMem m, r;
    vfix::WriteBlock(m, 1, ofix::Nodes());
    vfix::WriteBlock(m, 5, ofix::Line25(1, 2) + ofix::Line25(2, 3) + ofix::Line25(3, 4));
    vfix::WriteBlock(m, 8, ofix::ReferencePoints());
    vfix::WriteBlock(m, c.id, c.record);
    // Both steps run inside the check because M13 is read by the first and M132 by the second.
    EXPECT_THROW(
        {
          Upgrade2xTo25(m, r);
          Upgrade25To30(m, r);
        },
        EKorvError)
        << c.what;
  }
}

}  // namespace
