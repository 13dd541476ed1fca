// The 6.0 to 5.0 downgrade: default local axes and line-support references
// become explicit reference records (found again by direction), supports
// and domain loads 5.0 cannot hold go with the dropped-data flag, and the
// settings and tables take their 5.0 forms.
#include "files/versions/Version60Downgrade.h"

#include <gtest/gtest.h>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/text/KorvError.h"

using ofix::Record;
using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;
using vfix::Put;

namespace {

// Checks the two functions by themselves, without a file, because the references that the
// downgrade adds are built on these directions.
TEST(Version60Downgrade, DefaultDirectionsOfSurfaceElements) {
  // The two walls are numbered alike, and the first two edges give (0, 2, 0) x (0, 0, 3) = (6, 0,
  // 0), a normal along +x, for both. The wall at x = 5 has it reversed to point at the origin, and
  // the one at x = 0 keeps it.
  const struct {
    const char* name;
    std::vector<TVector3> corners;
    TVector3 x, z;
  } cases[] = {
      {"a plate numbered anticlockwise", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {1, 0, 0}, {0, 0, 1}},
      // Both normals turned upward.
      {"a plate numbered clockwise", {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, {1, 0, 0}, {0, 0, 1}},
      // A wall across x beyond the origin faces back towards it.
      {"a wall at x = 5", {{5, 0, 0}, {5, 2, 0}, {5, 2, 3}, {5, 0, 3}}, {0, 1, 0}, {-1, 0, 0}},
      {"a wall at x = 0", {{0, 0, 0}, {0, 2, 0}, {0, 2, 3}, {0, 0, 3}}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const TVector3 x = v60::DefaultLocalX(c.corners.data(), int32_t(c.corners.size()));
    const TVector3 z = v60::DefaultLocalZ(c.corners.data(), int32_t(c.corners.size()));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(x[k], c.x[k], 1e-12) << c.name << " x" << k;
      EXPECT_NEAR(z[k], c.z[k], 1e-12) << c.name << " z" << k;
    }
  }
}

// A 6.0 plate of 85 bytes over a pattern, with the corner count at 0, the nodes from 1 on and the
// axes byte at 45. Both reference fields are zero, so a plate with a nonzero axes byte depends on
// the downgrade to supply them.
std::string Element60(int32_t n1, int32_t n2, int32_t n3, int32_t n4, uint8_t axes) {
  std::string r = Pattern(85, n1);
  r[0] = 4;
  for (auto [k, n] : {std::pair{0, n1}, {1, n2}, {2, n3}, {3, n4}}) Put<int32_t>(r, 1 + 4 * size_t(k), n);
  r[45] = char(axes);
  Put<int32_t>(r, 46, 0);
  Put<int32_t>(r, 50, 0);
  return r;
}

// A reference of 0 means that the support has none and follows the default, which 5.0 needs
// spelled out as a record.
std::string Support60(int32_t line, int32_t reference) {
  std::string r = Pattern(260, line);
  Put<int32_t>(r, 0, line);
  Put<int32_t>(r, 16, reference);
  r[20] = 1;
  return r;
}

// The kind decides what becomes of the record: kind 5 with element 0 is dropped. The fixed values
// 3 and 4 on either side of the element show whether the neighbouring fields reach their new
// places too.
std::string GeometrySupport60(uint8_t kind, int32_t element) {
  std::string r = Pattern(127, kind);
  r[106] = char(kind);
  Put<int32_t>(r, 107, 3);
  Put<int32_t>(r, 111, element);
  Put<int32_t>(r, 115, 4);
  return r;
}

std::string Load60(int32_t lc, int32_t entity, uint8_t kind) {
  std::string r(117, '\0');
  Put<int32_t>(r, 0, lc);
  Put<int32_t>(r, 4, entity);
  r[8] = char(kind);
  return r;
}

// A 6.0 release-3 model: two plates with default axes, a line support
// without reference, a support of kind 5 without its element and one that
// 5.0 holds, a domain with a domain load, and the settings records.
std::pair<std::string, std::string> Pair60() {
  TMem m, r;
  vfix::SetHeader(m, 6, 0);
  vfix::WriteBlock(m, 1, ofix::Point(0, 0, 0) + ofix::Point(2, 0, 0) + ofix::Point(2, 2, 0) + ofix::Point(0, 2, 0));
  vfix::WriteBlock(m, 307, std::string("\x01\0\0\0\x02\0\0\0", 8));
  // This is reference 1. References added by the downgrade are therefore numbered from 2.
  vfix::WriteBlock(m, 23, ofix::Reference(0, 9, 9, 9, 0, 0, 0));
  // The second plate has the same corners in reverse order, and the third has axes byte 0 and
  // should get no reference at all.
  vfix::WriteBlock(m, 486, Element60(1, 2, 3, 4, 1) + Element60(4, 3, 2, 1, 2) + Element60(1, 2, 3, 4, 0));
  vfix::WriteBlock(m, 497, Support60(1, 0) + Support60(1, 1));
  std::string material = Pattern(253, 60);
  // The field is a length byte and 15 characters, which this name fills completely. It is too long
  // for the 12 characters that 5.0 has, so the downgrade must cut it.
  material.replace(45, 16, std::string(16, '\0'));
  vfix::PutName(material, 45, "C25/30 concrete");
  vfix::WriteBlock(m, 460, material);
  vfix::WriteBlock(m, 516, GeometrySupport60(5, 0) + GeometrySupport60(2, 7) + GeometrySupport60(1, 0));
  std::string cases(2 * 459, '\0');
  // The load counts of the two cases, 3 and 1, match the loads written below and have to be
  // corrected when loads go.
  Put<int32_t>(cases, 16, 3);
  Put<int32_t>(cases, 459 + 16, 1);
  vfix::WriteBlock(m, 440, cases);
  // Kind 30 loads a support by its number in block 516, and kind 26 is the domain load. The last
  // load has another kind, so its entity 3 is not a support number and must not be renumbered.
  vfix::WriteBlock(m, 328, Load60(1, 1, 30) + Load60(1, 1, 26) + Load60(1, 2, 30) + Load60(2, 3, 1));
  vfix::WriteBlock(m, 480, Pattern(84, 80));
  vfix::WriteBlock(m, 461, "background");
  std::string section = Pattern(306, 85);
  Put<float>(section, 142, 0.25f);
  vfix::WriteBlock(m, 485, section);
  vfix::WriteBlock(m, 478, Pattern(1176, 78));
  vfix::WriteBlock(m, 477, Pattern(26973, 77));
  vfix::WriteBlock(m, 464, Pattern(48, 64));
  vfix::WriteBlock(m, 465, Pattern(60, 65));
  vfix::SetHeader(r, 6, 0);
  vfix::WriteBlock(r, 317, Pattern(24, 17));
  return {vfix::Bytes(m), vfix::Bytes(r)};
}

TEST(Version60Downgrade, TheFixtureTakesItsFiveZeroForm) {
  const auto [model, result] = Pair60();
  TMem m(model), r(result);
  // The value goes in as 7 and has to come out as exactly the three flags expected below.
  uint8_t dropped = 7;
  Downgrade60To50(m, r, dropped);
  EXPECT_EQ(dropped, ddSupports | ddLoads | ddDomains);
  EXPECT_EQ(r.Count(), 0);  // a support went

  // The plates with their own axes get an x and a z reference; the second,
  // numbered the other way, finds both again.
  const std::string elements = Block(m, 324), references = Block(m, 23);
  ASSERT_EQ(elements.size(), 3u * 66);
  EXPECT_EQ(Record(elements, 66, 0).substr(0, 37), Record(Block(ofix::TMem(model), 486), 85, 0).substr(0, 37));
  for (size_t i = 0; i < 2; ++i) {
    // The field at 46 takes the x reference, number 2, and the one at 42 the z reference, number
    // 3. Both plates give the same numbers, so the second added no records of its own.
    EXPECT_EQ(Get<int32_t>(Record(elements, 66, i), 46), 2) << i;
    EXPECT_EQ(Get<int32_t>(Record(elements, 66, i), 42), 3) << i;
  }
  EXPECT_EQ(Get<int32_t>(Record(elements, 66, 2), 42), 0);
  ASSERT_EQ(references.size(), 3u * 73);
  EXPECT_EQ(Record(references, 73, 1)[0], 1);
  EXPECT_EQ(Get<double>(Record(references, 73, 1), 25), 1.0);  // local x
  // The corners lie at x = 0, 2, 2 and 0, so the centre is at 1. The direction follows the point
  // from byte 25 on, which puts its z component at 41.
  EXPECT_EQ(Get<double>(Record(references, 73, 1), 1), 1.0);   // at the centre
  EXPECT_EQ(Get<double>(Record(references, 73, 2), 41), 1.0);  // local z upward
  // The line support without reference: its default reference point lies
  // straight above the line, the direction of the plates' z reference.
  const std::string supports = Block(m, 311);
  ASSERT_EQ(supports.size(), 2u * 237);
  const TVector3 d = DefaultRefPoint({0, 0, 0}, {2, 0, 0});
  ASSERT_EQ(d.z, 1000.0);
  // The default point lies at height 1000, but a reference counts as found by its direction, so
  // the upward reference 3 is used again and the table stays at three records.
  EXPECT_EQ(Get<int32_t>(Record(supports, 237, 0), 16), 3);
  EXPECT_EQ(Get<int32_t>(Record(supports, 237, 1), 16), 1);
  const std::string old = Support60(1, 1);
  // The 5.0 record is 23 bytes shorter: bytes 21 to 28 and 41 to 55 of the 6.0 record have no
  // place in it, and what follows each gap moves forward.
  EXPECT_EQ(Record(supports, 237, 1).substr(21, 12), old.substr(29, 12));
  EXPECT_EQ(Record(supports, 237, 1).substr(33), old.substr(56));

  // The kind-5 support without its element goes with its support load; the
  // domain load goes too, and the others follow the new numbers.
  const std::string geometry = Block(m, 326);
  ASSERT_EQ(geometry.size(), 2u * 65);
  EXPECT_EQ(Record(geometry, 65, 0)[52], 2);
  EXPECT_EQ(Get<int32_t>(Record(geometry, 65, 0), 57), 7);
  EXPECT_EQ(Get<int32_t>(Record(geometry, 65, 0), 61), 4);
  EXPECT_EQ(Get<int32_t>(Record(geometry, 65, 1), 53), 3);
  EXPECT_EQ(Get<int32_t>(Record(geometry, 65, 1), 57), 0);
  const std::string loads = Block(m, 328);
  ASSERT_EQ(loads.size(), 2u * 117);
  // Supports are numbered by position. With the first one gone, the load on support 2 must name 1,
  // or it would act on the wrong support.
  EXPECT_EQ(Get<int32_t>(Record(loads, 117, 0), 4), 1);  // support 2 is now 1
  EXPECT_EQ(Record(loads, 117, 1), Load60(2, 3, 1));
  // Case 1 had three loads and lost two, one with the support and one with the domain.
  EXPECT_EQ(Get<int32_t>(Block(m, 440), 16), 1);

  const std::string material = Block(m, 316);
  ASSERT_EQ(material.size(), 173u);
  // The name is cut to 12 characters and its length byte says 12, not the old 15.
  EXPECT_EQ(material.substr(0, 13), std::string("\x0c" "C25/30 concr", 13));
  EXPECT_EQ(material.substr(13, 8) + material.substr(21, 104),
            Pattern(253, 60).substr(61, 8) + Pattern(253, 60).substr(69, 104));
  const std::string section = Block(m, 351);
  // Each field checked here lies one byte earlier than in 6.0: 142 becomes 141, 69 becomes 68 and
  // 146 becomes 145.
  EXPECT_EQ(Get<float>(section, 141), 0.25f);
  EXPECT_EQ(section[68], Pattern(306, 85)[69]);
  EXPECT_EQ(section.substr(145), Pattern(306, 85).substr(146, 80));
  const std::string state = Block(m, 458), state60 = Pattern(1176, 78);
  ASSERT_EQ(state.size(), 821u);
  // The 6.0 tables have 200 entries where 5.0 has 129. The second one starts at 891 and ends at
  // 1091, and its first 129 entries are kept, so the last part is read from 1091.
  EXPECT_EQ(state.substr(0, 607) + state.substr(607, 129) + state.substr(736),
            state60.substr(0, 607) + state60.substr(891, 129) + state60.substr(1091));
  const std::string view = Block(m, 459), view60 = Pattern(26973, 77);
  ASSERT_EQ(view.size(), 17514u);
  EXPECT_EQ(view.substr(0, 323), view60.substr(0, 323));
  EXPECT_EQ(view.substr(323, 4 * 129), view60.substr(339, 4 * 129));
  // Row 128 is the last one 5.0 keeps. Both tables use rows of 124 bytes, but the 6.0 table starts
  // at 1139, after 16 extra bytes and 200 floats.
  EXPECT_EQ(view.substr(839 + 124 * 128, 124), view60.substr(1139 + 124 * 128, 124));
  EXPECT_EQ(view.substr(16835, 129), view60.substr(25939, 129));
  EXPECT_EQ(view.substr(16964, 4 * 129), view60.substr(26139, 4 * 129));
  EXPECT_EQ(view.substr(17480, 16) + view.substr(17496), view60.substr(26939, 16) + std::string(18, '\x01'));
  const std::string layer = Block(m, 400), layer60 = Pattern(48, 64);
  ASSERT_EQ(layer.size(), 36u);
  // Only the lowest bit of byte 46 is taken over.
  EXPECT_EQ(layer[2], char(layer60[46] & 1));
  const std::string member = Block(m, 416), member60 = Pattern(60, 65);
  ASSERT_EQ(member.size(), 59u);
  EXPECT_EQ(Get<float>(member, 27), -Get<float>(member60, 28));  // flag byte 27 set
  for (uint16_t id : {460, 461, 464, 465, 477, 478, 480, 485, 486, 497, 516})
    EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
}

// With the kind-5 support, the domain and its load removed from the fixture, nothing is left to
// drop. The plates still get their added references, which shows that these alone neither set a
// flag nor cost the results.
TEST(Version60Downgrade, AModelFiveZeroHoldsWholeKeepsItsResults) {
  const auto [model, result] = Pair60();
  TMem m(model), r(result);
  vfix::WriteBlock(m, 516, GeometrySupport60(2, 7));
  vfix::WriteBlock(m, 328, Load60(1, 1, 30));
  m.DeleteBlock(480);
  uint8_t dropped = 0;
  Downgrade60To50(m, r, dropped);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(Block(r, 317), Pattern(24, 17));
}

// Nodes and lines are looked up while the default directions are worked out, so a number without a
// record must end in an exception before any coordinates are used.
TEST(Version60Downgrade, NumbersNamingNoRecordAreRefused) {
  const struct {
    const char* name;
    uint16_t id;
    std::string block;
  } cases[] = {
      {"an element's node", 486, Element60(1, 9, 3, 4, 1)},
      {"a line support's line", 497, Support60(5, 0)},
  };
  for (const auto& c : cases) {
    TMem m(Pair60().first), r;
    vfix::WriteBlock(m, c.id, c.block);
    uint8_t dropped = 0;
    EXPECT_THROW(Downgrade60To50(m, r, dropped), EKorvError) << c.name;
  }
}

}  // namespace
