// The 5.0 to 4.0 downgrade: the 4.0 settings rebuilt with their fixed
// defaults, references turned into extra nodes, names back in the DOS code
// page, and what 4.0 cannot hold dropped with the right flag: data dropped,
// results emptied, or both.
#include "files/versions/Version50Downgrade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "files/versions/Version40Upgrade.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/text/KorvError.h"

using ofix::Record;
using ofix::TMem;
using vfix::Block;
using vfix::Get;

namespace {

// The constructor loads both files from their bytes, lets change edit them and then runs the
// downgrade, which rewrites both in place. A test therefore finds the finished 4.0 pair in m and r
// and the flags in dropped. A change made after construction would come too late to be converted.
struct TDowngraded {
  TMem m, r;
  uint8_t dropped = 0;
  TDowngraded(const std::pair<std::string, std::string>& pair,
              const std::function<void(TMem&, TMem&)>& change = nullptr)
      : m(pair.first), r(pair.second) {
    if (change) change(m, r);
    Downgrade50To40(m, r, dropped);
  }
};

// Returns the characters that follow a length byte, so padding after the text does not take part
// in a comparison. The cast through uint8_t keeps a length above 127 from turning negative. For
// the bytes 02 'X' ' ' 00 at offset 0 the result is "X ".
std::string ShortStringAt(const std::string& record, size_t at) {
  return record.substr(at + 1, size_t(uint8_t(record[at])));
}

// The two 5.5 records are filled with patterns, so a copied range can be recognised by its bytes,
// while fields that change type or value are set by hand first. The record is checked against its
// sources offset by offset.
TEST(Version50Downgrade, SettingsTakeTheirFixedDefaultsAndTheFiveXValues) {
  TMem m, r;
  std::string display = vfix::Pattern(v50::kDisplaySettings55, 59);
  // Doubles 1.5, 2.5, 3.5 and 4.5 at 120, 128, 136 and 144 have to come out as floats at 0, 4, 8
  // and 12. All four are exact in a float, so plain equality is enough below.
  for (int k = 0; k < 4; ++k) vfix::Put<double>(display, 120 + 8 * size_t(k), 1.5 + k);
  display[152] = 3;
  vfix::Put<float>(display, 178, 0.75f);
  std::string state = vfix::Pattern(v50::kCalcState50, 58);
  vfix::Put<double>(state, 768, 0.25);
  vfix::WriteBlock(m, 459, display);
  vfix::WriteBlock(m, 458, state);
  vfix::WriteBlock(m, 456, "x");
  v50::RebuildSettings40(m, r);
  const std::string s = Block(m, 240);
  ASSERT_EQ(s.size(), 622u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Get<float>(s, 4 * size_t(k)), 1.5f + float(k));
  EXPECT_EQ(s.substr(40, 4), state.substr(53, 4));
  EXPECT_EQ(s.substr(44, 2), "\x01\x01");  // display kind 3
  EXPECT_EQ(s.substr(46, 24), display.substr(20, 24));
  EXPECT_EQ(s[70], state[807]);
  EXPECT_EQ(s.substr(71, 3), display.substr(45, 3));
  EXPECT_EQ(s[74], '\0');
  EXPECT_EQ(s.substr(116, 24), state.substr(744, 24));
  EXPECT_EQ(Get<float>(s, 140), 0.25f);
  EXPECT_EQ(Get<float>(s, 144), 5.0f);
  // The nine doubles are compared without a tolerance, so the stored matrix must equal what
  // RotationMatrix3 gives for these angles to the last bit.
  TMatrix3 rotation;
  RotationMatrix3(rotation, 40, 0, -30);
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(Get<double>(s, 148 + 8 * k), rotation[k]);
  EXPECT_EQ(Get<uint16_t>(s, 220), 1);
  // Seven fields of four bytes each: a length of 2, two characters and a zero. "\x02" stands apart
  // from "dX" because the d would otherwise be read as part of the hex escape, and the length 28
  // is given because the literal holds zero bytes.
  EXPECT_EQ(s.substr(222, 28), std::string("\x02X \0\x02Y \0\x02Z \0\x02" "dX\0\x02" "dY\0\x02" "dZ\0\x02L \0", 28));
  EXPECT_EQ(s.substr(250, 7), std::string(7, '\x01'));
  EXPECT_EQ(Get<uint16_t>(s, 261), 8);
  EXPECT_EQ(Get<uint16_t>(s, 263), 555);
  EXPECT_EQ(Get<uint16_t>(s, 265), 420);
  EXPECT_EQ(s[267], 4);
  EXPECT_EQ(s.substr(268, 24), state.substr(8, 24));
  EXPECT_EQ(Get<double>(s, 305), 0.75);
  EXPECT_EQ(Get<double>(s, 313), 2.0);
  EXPECT_EQ(Get<double>(s, 321), 60.0);
  EXPECT_EQ(s.substr(330, 4), state.substr(49, 4));
  EXPECT_EQ(Get<uint16_t>(s, 334), 5);
  EXPECT_EQ(s.substr(336, 8), std::string(8, '\x01'));
  // Adjacent ranges in the 4.0 record come from separate ones in the state: bytes 33 to 36 and 41
  // to 48, with the four bytes between them skipped.
  EXPECT_EQ(s.substr(528, 4) + s.substr(532, 8), state.substr(33, 4) + state.substr(41, 8));
  // The end of the calculation state is split between the files: bytes 808 to 815 go to block 190
  // of the results, 816 to 820 to block 193 of the model.
  EXPECT_EQ(Block(r, 190), state.substr(808, 8));
  EXPECT_EQ(Block(m, 193), state.substr(816, 5));
  EXPECT_FALSE(vsteps::HasBlock(m, 459) || vsteps::HasBlock(m, 458) || vsteps::HasBlock(m, 456));

  // Without the calculation state its fields are zero; a plain display kind
  // counts from 1.
  TMem m2, r2;
  display[152] = 1;
  vfix::WriteBlock(m2, 459, display);
  v50::RebuildSettings40(m2, r2);
  const std::string s2 = Block(m2, 240);
  EXPECT_EQ(s2.substr(44, 2), std::string("\x02\0", 2));
  EXPECT_EQ(s2.substr(116, 24), std::string(24, '\0'));
  // Block 190 is written even when there was no state to take it from, as eight zero bytes.
  EXPECT_EQ(Block(r2, 190), std::string(8, '\0'));
}

// Follows one fixture through the whole step, table by table. Literals that hold zero bytes are
// given with an explicit length, as they would otherwise end at the first zero.
TEST(Version50Downgrade, TheFixtureTakesItsFourZeroForm) {
  TDowngraded d(ofix::Pair50());
  TMem& m = d.m;
  EXPECT_EQ(d.dropped, ddSurfaceElements | ddSupports | ddLoads);  // the triangle and what hangs on it
  EXPECT_EQ(d.r.Count(), 0);            // results dropped empty the result file

  const std::string texts = Block(m, 111);
  EXPECT_EQ(ShortStringAt(texts, 0), "H\xA0z");
  // The second text starts at 71, so a slot is a length byte and 70 characters. The literal is
  // split because \x94 followed by d would be read as one longer escape.
  EXPECT_EQ(ShortStringAt(texts, 71), "F\x94" "d\x82m");
  EXPECT_EQ(Block(m, 7), std::string("\x01\x01\x05", 3));  // the mass on node 3 adds 4
  EXPECT_EQ(Block(m, 14), std::string("\x06" "101000\x06" "101000\x06" "101000", 21));
  // Read as 16-bit numbers, low byte first, this is 1, 3, 2, 3.
  EXPECT_EQ(Block(m, 5), std::string("\x01\0\x03\0\x02\0\x03\0", 8));
  EXPECT_EQ(Block(m, 110), std::string("\x02\0\x03\0", 4));

  // Extra nodes: the kind-0 reference's point once for two supports, and
  // the first node of line 1 plus the kind-1 direction.
  EXPECT_EQ(Block(m, 8), ofix::Point(0, 5, 0) + ofix::Point(0, 0, 2));
  const std::string supports = Block(m, 147);
  ASSERT_EQ(supports.size(), 3u * 111);
  // The first two supports share extra node 1 and the third has node 2. Adding a node per support,
  // without looking for an equal point, would give 1, 2, 3 and fail here.
  for (auto [i, node] : {std::pair{0, 1}, {1, 1}, {2, 2}})
    EXPECT_EQ(Get<uint16_t>(Record(supports, 111, size_t(i)), 7), node) << i;
  const std::string first = Record(supports, 111, 0);
  EXPECT_EQ(first.substr(4, 3), std::string("\x02\0\x03", 3));
  EXPECT_EQ(first.substr(9, 14), std::string("\x06" "101000\x06" "000001", 14));
  EXPECT_EQ(Get<double>(first, 23), 0.5);
  EXPECT_EQ(Get<int32_t>(first, 39), 1);
  EXPECT_EQ(Get<int32_t>(Record(supports, 111, 2), 39), 3);
  EXPECT_EQ(Block(m, 113), ofix::Point(1500, 1500, 1500));

  // Lines: a kind-5 line with its hinge word and text, a kind-3 line.
  EXPECT_EQ(Block(m, 6), std::string("\x05\x03", 2));
  // Two records of nine bytes, a 16-bit word and a six-character short string: 0x2b with "111000"
  // for the first line, zero with "000000" for the second.
  EXPECT_EQ(Block(m, 21), std::string("\x2b\0\x06" "111000" "\0\0\x06" "000000", 18));

  // The quad stays, the triangle goes with its edge support, its geometry
  // record and the loads on it and on that edge.
  const std::string elements = Block(m, 116);
  // One record of 76 bytes is left.
  ASSERT_EQ(elements.size(), 76u);
  EXPECT_EQ(elements.substr(0, 16), std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x03\0\0\0", 16));
  // The expected value is the float 0.2 widened to a double, about 0.200000003. The rounding of
  // the 5.0 float stays in the 4.0 field, so comparing with the double 0.2 would fail.
  EXPECT_EQ(Get<double>(elements, 34), double(0.2f));
  EXPECT_EQ(elements.substr(42, 1) + elements.substr(71, 1), "\x01\x01");
  EXPECT_EQ(Get<uint16_t>(elements, 43), 2);
  EXPECT_EQ(Get<uint16_t>(elements, 45), 6);
  EXPECT_EQ(Get<int32_t>(elements, 72), 33);
  EXPECT_EQ(Get<double>(elements, 63), 3.0);
  EXPECT_LE(m.GetBlockSize(134), 0);
  EXPECT_LE(m.GetBlockSize(60), 0);

  const std::string material = Block(m, 66);
  EXPECT_EQ(ShortStringAt(material, 0), "C\xA0 20");
  // Two numbers are checked in one expression: 1 at 13 and 3 at 17 make 13.
  EXPECT_EQ(Get<int32_t>(material, 13) * 10 + Get<int32_t>(material, 17), 13);
  EXPECT_EQ(ShortStringAt(Block(m, 248), 0), "T\x82glalap");
  EXPECT_EQ(ShortStringAt(Block(m, 214), 0), "S\xA3ly");
  EXPECT_EQ(Block(m, 214)[13], 2);

  // Cases: two loads of case 1 went with the triangle; the kind-2 case
  // carries its terms, at most 30, in a load of kind 25.
  const std::string cases = Block(m, 215);
  ASSERT_EQ(cases.size(), 3u * 15);
  EXPECT_EQ(ShortStringAt(cases, 0), "\x94nsuly");
  // The count of case 1 has to follow the loads that were removed, which leaves 3.
  EXPECT_EQ(Get<int32_t>(cases, 9), 3);
  EXPECT_EQ(cases[15 + 14], 2);
  const std::string loads = Block(m, 231);
  ASSERT_EQ(loads.size(), 5u * 162);
  // The load that carries the terms stands first in the table, though it belongs to case 2.
  const std::string pseudo = Record(loads, 162, 0);
  EXPECT_EQ(pseudo[8], 25);
  EXPECT_EQ(Get<int32_t>(pseudo, 0), 2);
  EXPECT_EQ(Get<uint16_t>(pseudo, 16), 30);
  EXPECT_EQ(Get<int32_t>(pseudo, 18), 100);
  // Term 30 lies at 42 + 4 * 29 = 158 and ends at 162, the end of the record. That is why no more
  // than 30 terms fit.
  EXPECT_EQ(Get<int32_t>(pseudo, 42 + 4 * 29), 135);
  // The kind-3 load on the marked line turns its local x and y values.
  const std::string turned = Record(loads, 162, 3);
  ASSERT_EQ(turned[8], 3);
  // Two triples of x, y and z. In each the first two values come out negative and the third
  // positive, as after a half turn about the local z axis.
  for (auto [k, v] : {std::pair{0, -0.5}, {1, -1.0}, {2, 1.5}, {3, -2.0}, {4, -2.5}, {5, 3.0}})
    EXPECT_EQ(Get<double>(turned, 9 + 8 * size_t(k)), v) << k;
  EXPECT_EQ(Get<double>(Record(loads, 162, 2), 9 + 8 * 11), 6.0);  // equal edge values stay

  const std::string masses = Block(m, 17);
  ASSERT_EQ(masses.size(), 52u);
  EXPECT_EQ(Get<double>(masses, 4), 2.5);
  EXPECT_EQ(ShortStringAt(Block(m, 72), 0), "Gr\x81n");
  EXPECT_EQ(Block(m, 73), "kept");
  const std::string lists = Block(m, 68);
  ASSERT_EQ(lists.size(), 36u);
  EXPECT_EQ(ShortStringAt(lists, 0) + ShortStringAt(lists, 18), "FirstSecond");
  EXPECT_EQ(Get<int32_t>(lists, 13) * 10 + Get<int32_t>(lists, 18 + 13), 21);
  // Pairs of a value and the number of its list, grouped by list: 10 and 12 belong to list 1 and
  // 11 to list 2. This agrees with the counts 2 and 1 checked just above.
  EXPECT_EQ(Block(m, 69), std::string("\x0a\0\0\0\x01\0\0\0\x0c\0\0\0\x01\0\0\0\x0b\0\0\0\x02\0\0\0", 24));
  // The 5.0 blocks must be gone once converted or dropped, so that none is left beside its 4.0
  // form.
  for (uint16_t id : {301, 307, 309, 311, 312, 313, 316, 323, 324, 326, 328, 332, 333, 334, 335, 339, 342, 349,
                      351, 416, 417, 427, 428, 440, 457})
    EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
}

// A 5.0 pair that 4.0 holds whole: the triangle, its edge support and what
// refers to them left out.
void Whole(TMem& m, TMem&) {
  // The signature matches TChange, so Whole can be a case by itself as well as the first step of
  // the others, each of which then adds one thing that 4.0 cannot hold.
  vfix::WriteBlock(m, 324, ofix::Element50(4, 2, 2));
  std::string edge = ofix::Support50(2, 0, 1);
  // Offset 33 names the element the edge support belongs to. The case without an element below
  // sets the same field to 0.
  vfix::Put<int32_t>(edge, 33, 1);
  vfix::WriteBlock(m, 313, edge);
  m.DeleteBlock(326);
  vfix::WriteBlock(m, 328, ofix::Load50(1, 1, 1) + ofix::Load50(1, 1, 17) + ofix::Load50(3, 2, 9));
}

TEST(Version50Downgrade, WhatFourZeroCannotHoldIsDroppedWithItsFlag) {
  using TChange = std::function<void(TMem&, TMem&)>;
  // Builds a change that leaves a single edited load in the whole model. Both arguments are
  // captured by value because the returned lambda runs later, when the parameters of this call no
  // longer exist.
  const auto load = [](std::function<void(std::string&)> edit, uint8_t kind) {
    return [edit, kind](TMem& m, TMem& r) {
      Whole(m, r);
      std::string l = ofix::Load50(1, 1, kind);
      edit(l);
      vfix::WriteBlock(m, 328, l);
    };
  };
  // The flags and the fate of the results are separate columns because neither follows from the
  // other: an edge support without its element is flagged while the results stay, and a turned
  // support empties the results with no flag.
  const struct {
    const char* name;
    TChange change;
    uint8_t dropped;
    bool resultsKept;
  } cases[] = {
      {"nothing 4.0 lacks", Whole, 0, true},
      {"a triangle", [](TMem& m, TMem& r) {
         Whole(m, r);
         vfix::WriteBlock(m, 324, ofix::Element50(4, 2, 2) + ofix::Element50(3, 0, 0));
       }, ddSurfaceElements, false},
      // Texts 472, 4796, 4797: told, and results stay when nothing else went.
      {"an edge support without its element", [](TMem& m, TMem& r) {
         Whole(m, r);
         std::string edge = ofix::Support50(2, 0, 1);
         vfix::Put<int32_t>(edge, 33, 0);
         vfix::WriteBlock(m, 313, edge);
       }, ddSupports, true},
      {"a varying edge load", load([](std::string& l) { vfix::Put<float>(l, 13, 9.0f); }, 17), ddLoads, false},
      {"a load with a reference", load([](std::string& l) { vfix::Put<int32_t>(l, 33, 1); }, 1), ddLoads, false},
      {"a line load of kind 4 with byte 67", load([](std::string& l) { l[67] = 1; }, 4), 0, false},
      {"a load of kind 23", load([](std::string&) {}, 23), ddLoads, false},
      {"a support with an offset", [](TMem& m, TMem& r) {
         Whole(m, r);
         std::string s = Block(m, 312);
         // The fixture's own support is reused with byte 21 set, so the offset alone makes the
         // difference.
         s[21] = 1;
         vfix::WriteBlock(m, 312, s);
       }, ddSupports, false},
      {"a support turned on its line", [](TMem& m, TMem& r) {
         Whole(m, r);
         vfix::WriteBlock(m, 311, ofix::Support50(1, 1, 0));
       }, 0, false},
      {"a combination run", [](TMem& m, TMem& r) {
         Whole(m, r);
         // The run goes into the result file, not the model. Nothing of the model is dropped, so
         // no flag is expected, yet the results are emptied.
         vfix::WriteBlock(r, 340, std::string("\x01\0\0\0\x02\0\0\0", 8));
       }, 0, false},
      {"supports of a kind 4.0 lacks", [](TMem& m, TMem& r) {
         Whole(m, r);
         // One byte is enough: the presence of block 393 sets the flag, whatever its contents.
         vfix::WriteBlock(m, 393, "x");
       }, ddSupports, false},
  };
  for (const auto& c : cases) {
    TDowngraded d(ofix::Pair50(), c.change);
    EXPECT_EQ(d.dropped, c.dropped) << c.name;
    EXPECT_EQ(d.r.Count() > 0, c.resultsKept) << c.name;
    if (!c.resultsKept) continue;
    // Kept results are widened back to doubles.
    const std::string displacements = Block(d.r, 25);
    // Six records of 48 bytes hold 36 doubles, so index 35 is the last one and shows that the
    // widening reached the end of the block.
    ASSERT_EQ(displacements.size(), 6u * 48) << c.name;
    EXPECT_EQ(Get<double>(displacements, 8 * 35), 35.0) << c.name;
    EXPECT_EQ(Block(d.r, 135).size(), 3u * 48) << c.name;
    EXPECT_EQ(Block(d.r, 136), std::string("\x01\0\0\0\x03", 5)) << c.name;
    EXPECT_EQ(Block(d.r, 89), std::string(8, '\0')) << c.name;
    EXPECT_FALSE(vsteps::HasBlock(d.r, 317) || vsteps::HasBlock(d.r, 340)) << c.name;
  }
}

// Up from 4.0 and down again: the tables both steps convert come back as
// they were.
TEST(Version50Downgrade, TablesComeBackFromTheUpgrade) {
  const auto [model, result] = ofix::Pair40();
  // An untouched copy to compare with, since both steps work in place on m.
  TMem original(model);
  TMem m(model), r(result);
  Upgrade40To50(m, r);
  uint8_t dropped = 0;
  Downgrade50To40(m, r, dropped);
  for (uint16_t id : {5, 14, 18, 72, 73, 110, 111, 248}) EXPECT_EQ(Block(m, id), Block(original, id)) << id;
  const std::string material = Block(m, 66), old = Block(original, 66);
  EXPECT_EQ(ShortStringAt(material, 0), ShortStringAt(old, 0));
  // Names are compared up to their length and the rest from byte 21 on. Bytes 13 to 20, the two
  // numbers after the name, are left out of the comparison.
  EXPECT_EQ(material.substr(21), old.substr(21));
  const std::string lists = Block(m, 68), oldLists = Block(original, 68);
  ASSERT_EQ(lists.size(), oldLists.size());
  for (size_t at : {0, 18}) {
    EXPECT_EQ(ShortStringAt(lists, at), ShortStringAt(oldLists, at));
    EXPECT_EQ(lists[at + 17], oldLists[at + 17]);
  }
  // The comparison stops after 44 bytes, so the end of the 52-byte mass record is not expected to
  // come back.
  EXPECT_EQ(Block(m, 17).substr(0, 44), Block(original, 17).substr(0, 44));
}

// Each change plants a number beyond its table, and the step has to throw instead of reading past
// the records.
TEST(Version50Downgrade, NumbersNamingNoRecordAreRefused) {
  const struct {
    const char* name;
    std::function<void(TMem&)> change;
  } cases[] = {
      {"a support's reference", [](TMem& m) { vfix::WriteBlock(m, 311, ofix::Support50(1, 9, 1)); }},
      {"a support's line", [](TMem& m) { vfix::WriteBlock(m, 311, ofix::Support50(7, 2, 1)); }},
      {"a mass's node", [](TMem& m) {
         std::string mass(28, '\0');
         // The fixture has three nodes, so 4 is the first number that names none.
         vfix::Put<int32_t>(mass, 0, 4);
         vfix::WriteBlock(m, 339, mass);
       }},
      {"a named table's values", [](TMem& m) {
         std::string list = Block(m, 334);
         vfix::Put<int32_t>(list, 4, 9);
         vfix::WriteBlock(m, 334, list);
       }},
  };
  for (const auto& c : cases) {
    TMem m(ofix::Pair50().first), r;
    c.change(m);
    uint8_t dropped = 0;
    EXPECT_THROW(Downgrade50To40(m, r, dropped), EKorvError) << c.name;
  }
}

}  // namespace
