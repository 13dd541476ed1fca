// The first stage from 6.0 to 7.0 and its reverse: design factors as codes
// and back, concrete values derived from the strength (never an infinity),
// surface loads marked only when an equal load of their domain and case
// stands behind them, and a release-4 file left as it is.
#include "files/versions/Version70Stage1.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/settings/QuantityObjects.h"

using ofix::Record;
using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;
using vfix::Put;

namespace {

// Writes a 20-byte record whose pattern bytes depend on the seed, with the factor put over bytes
// 12 to 15. The untouched bytes let the test see that both directions carry everything around the
// factor.
std::string Design3(int32_t seed, float factor) {
  std::string r = Pattern(20, seed);
  Put<float>(r, 12, factor);
  return r;
}

TEST(Version70Stage1, DesignFactorsBecomeCodesAndComeBack) {
  // 2.0 and 1.6 have codes of their own and every other factor in the table shares code 2, which
  // comes back as 1.0, so 1.5 does not survive the round trip. 2.00005 still gets code 0, so the
  // comparison with 2.0 has a tolerance.
  const struct {
    float factor;
    uint8_t code;
    float back;
  } cases[] = {{2.0f, 0, 2.0f}, {2.00005f, 0, 2.0f}, {1.6f, 1, 1.6f}, {1.5f, 2, 1.0f}, {-3.0f, 2, 1.0f}};
  TMem m, r;
  std::string data;
  for (size_t k = 0; k < std::size(cases); ++k) data += Design3(int32_t(k), cases[k].factor);
  vfix::WriteBlock(m, 447, "index");
  // The three extra bytes are less than a 20-byte record; the size check on the coded block shows
  // they are dropped instead of read as a sixth record.
  vfix::WriteBlock(m, 448, data + "cut");
  vfix::WriteBlock(m, 494, "second");
  // An empty table still moves to its new id, as the HasBlock check on 546 shows.
  vfix::WriteBlock(m, 495, "");
  vfix::WriteBlock(m, 157, "old");
  Upgrade60Stage1(m, r);
  EXPECT_EQ(Block(m, 531), "index");
  EXPECT_EQ(Block(m, 545), "second");
  EXPECT_TRUE(vsteps::HasBlock(m, 546));
  const std::string coded = Block(m, 532);
  ASSERT_EQ(coded.size(), std::size(cases) * 17);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string rec = Record(coded, 17, k), old = Record(data, 20, k);
    EXPECT_EQ(uint8_t(rec[12]), cases[k].code) << cases[k].factor;
    // The four-byte factor shrinks to one code byte, 20 - 4 + 1 = 17, so what followed offset 16
    // in the old record follows offset 13 in the new one.
    EXPECT_EQ(rec.substr(0, 12) + rec.substr(13), old.substr(0, 12) + old.substr(16)) << k;
  }
  for (uint16_t id : {157, 447, 448, 494, 495}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;

  Downgrade6004To6003(m, r);
  EXPECT_EQ(Block(m, 447), "index");
  const std::string back = Block(m, 448);
  ASSERT_EQ(back.size(), std::size(cases) * 20);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string rec = Record(back, 20, k), old = Record(data, 20, k);
    EXPECT_EQ(Get<float>(rec, 12), cases[k].back) << k;
    EXPECT_EQ(rec.substr(0, 12) + rec.substr(16), old.substr(0, 12) + old.substr(16)) << k;
  }
  for (uint16_t id : {531, 532, 545, 546}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
}

// Unit 18 is the one the records are stored in; the expected values are computed in unit 1 or 15
// and taken back to 18 with ToStored.
double ToUnitOne(double v) { return GetQuantityObject(22)->Convert(18, 1, v); }
double ToStored(int32_t from, double v) { return GetQuantityObject(22)->Convert(from, 18, v); }

// Concrete and empty records share the seed 2, so they differ only in the strength at offset 181.
std::string Material3(int32_t kind, int32_t design, double strength) {
  std::string r = Pattern(253, kind);
  Put<int32_t>(r, 0, kind);
  Put<int32_t>(r, 41, design);
  Put<double>(r, 173, 30000.0);
  Put<double>(r, 181, strength);
  return r;
}

TEST(Version70Stage1, ConcreteValuesAreDerivedFromTheStrength) {
  CreateQuantityObjects();
  // The destructor frees the quantity objects even when an ASSERT leaves the test early. They have
  // to exist before the first Convert call.
  struct TFree {
    ~TFree() { FreeQuantityObjects(); }
  } freeAtEnd;
  TMem m, r;
  const std::string concrete = Material3(2, 2, 25.0), steel = Material3(1, 2, 25.0), empty = Material3(2, 2, 0.0);
  vfix::WriteBlock(m, 460, concrete + steel + empty);
  std::string parameters = Pattern(49, 46);
  Put<float>(parameters, 9, 20.0f);
  Put<float>(parameters, 17, 400.0f);
  vfix::WriteBlock(m, 446, parameters);
  vfix::WriteBlock(m, 496, parameters + parameters);
  Upgrade60Stage1(m, r);

  const std::string materials = Block(m, 547);
  ASSERT_EQ(materials.size(), 3u * 333);
  const std::string c = Record(materials, 333, 0);
  EXPECT_EQ(c.substr(0, 221), concrete.substr(0, 221));
  // Inverts strength = 0.21 * f^(2/3) / 1.5. A strength of 1.4 in unit one would give 1.4 * 1.5 /
  // 0.21 = 10 and 10^1.5 = 31.6.
  const double fck = std::pow(ToUnitOne(25.0) * 1.5 / 0.21, 1.5);
  EXPECT_NEAR(Get<double>(c, 221), ToStored(1, fck), 1e-9 * std::fabs(ToStored(1, fck)));
  EXPECT_EQ(Get<double>(c, 229), 1.5);
  EXPECT_NEAR(Get<double>(c, 237), 30000.0 * 1.5 / Get<double>(c, 221), 1e-12);
  EXPECT_EQ(Get<double>(c, 245), 2.0);
  // Kind 1 is copied as it is and only padded from 253 to 333 bytes, although its strength equals
  // that of the concrete.
  EXPECT_EQ(Record(materials, 333, 1), steel + std::string(80, '\0'));
  // No strength derives zeros, not an infinity.
  const std::string none = Record(materials, 333, 2);
  EXPECT_EQ(Get<double>(none, 221), 0.0);
  EXPECT_EQ(Get<double>(none, 237), 0.0);

  for (uint16_t id : {548, 549}) {
    const std::string p = Block(m, id);
    ASSERT_EQ(p.size() % 81, 0u) << id;
    EXPECT_EQ(p.substr(0, 49), parameters);
    const double f = std::pow(ToUnitOne(20.0) * 1.5 / 0.21, 1.5);
    EXPECT_FLOAT_EQ(Get<float>(p, 49), float(ToStored(1, 0.3 * std::pow(f, 2.0 / 3.0))));
    // 400 from offset 17 times 1.15.
    EXPECT_FLOAT_EQ(Get<float>(p, 53), 460.0f);
    EXPECT_EQ(Get<float>(p, 57), 1.7f);
    EXPECT_EQ(Get<float>(p, 61), 0.5f);
    EXPECT_FLOAT_EQ(Get<float>(p, 65), float(ToStored(15, 9.5 * std::cbrt(f + 8))));
    EXPECT_EQ(p.substr(69, 12), std::string(12, '\0'));
  }
  for (uint16_t id : {446, 460, 496}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;

  Downgrade6004To6003(m, r);
  // The derived values lie inside the release-3 record and stay.
  const std::string back = Block(m, 460);
  ASSERT_EQ(back.size(), 3u * 253);
  // Compared with the upgraded record, not with the original: the derived doubles at 221 to 252
  // fall inside the 253 bytes that are kept.
  EXPECT_EQ(back.substr(0, 253), c.substr(0, 253));
  EXPECT_EQ(back.substr(253, 253), steel);
  EXPECT_EQ(Block(m, 446), parameters);
  EXPECT_EQ(Block(m, 496), parameters + parameters);
}

std::string Load(int32_t lc, int32_t entity, uint8_t kind) {
  std::string r(117, '\0');
  Put<int32_t>(r, 0, lc);
  Put<int32_t>(r, 4, entity);
  r[8] = char(kind);
  // Twelve different floats, 1 to 12, fill bytes 9 to 56, so a change to one of them makes two
  // loads unequal.
  for (size_t k = 0; k < 12; ++k) Put<float>(r, 9 + 4 * k, 1.0f + float(k));
  r[57] = 'Z';
  return r;
}

std::string Element(int32_t domain) {
  std::string r(85, '\0');
  Put<int32_t>(r, 37, domain);
  return r;
}

TEST(Version70Stage1, SurfaceLoadsAreMarkedWhenTheirDomainCarriesTheSameLoad) {
  // Elements 1 and 2 lie in domain 2, element 3 in none; two cases.
  const struct {
    const char* name;
    std::string domainLoad, load;
    uint8_t flag;
  } cases[] = {
      {"kind 16 equal to its domain's kind 26", Load(1, 2, 26), Load(1, 1, 16), 1},
      {"kind 16 with a corner value of its own", Load(1, 2, 26),
       [] {
         std::string l = Load(1, 1, 16);
         // Offset 41 is 9 + 4 * 8, the ninth of the floats Load writes.
         Put<float>(l, 41, 99.0f);
         return l;
       }(), 0},
      {"kind 16 in the other case", Load(2, 2, 26), Load(1, 1, 16), 0},
      {"kind 16 on an element without a domain", Load(1, 2, 26), Load(1, 3, 16), 0},
      {"kind 15 under a kind 25", Load(1, 2, 25), Load(1, 2, 15), 1},
      {"kind 15 under a kind 26", Load(1, 2, 26), Load(1, 2, 15), 0},
      {"kind 18 equal to a kind 28", Load(1, 2, 28), Load(1, 1, 18), 1},
      {"kind 18 with another direction", Load(1, 2, 28),
       [] {
         std::string l = Load(1, 1, 18);
         l[21] = 'X';
         return l;
       }(), 0},
  };
  for (const auto& c : cases) {
    TMem m, r;
    vfix::WriteBlock(m, 440, std::string(2 * 459, '\0'));
    vfix::WriteBlock(m, 480, std::string(2 * 84, '\0'));
    vfix::WriteBlock(m, 486, Element(2) + Element(2) + Element(0));
    std::string load = c.load;
    // The mark sits at a different offset for each kind. It starts as 7, so a result of 0 proves
    // that the step clears it and a result of 1 that it sets it.
    const int32_t flagAt = load[8] == 15 ? 13 : load[8] == 16 ? 59 : 22;
    load[size_t(flagAt)] = 7;  // whatever was there is replaced
    vfix::WriteBlock(m, 328, c.domainLoad + load);
    Upgrade60Stage1(m, r);
    const std::string loads = Block(m, 550);
    ASSERT_EQ(loads.size(), 2u * 117) << c.name;
    EXPECT_EQ(Record(loads, 117, 0), c.domainLoad) << c.name;
    EXPECT_EQ(loads[117 + size_t(flagAt)], char(c.flag)) << c.name;
    EXPECT_FALSE(vsteps::HasBlock(m, 328)) << c.name;
  }
}

TEST(Version70Stage1, AReleaseFourFileKeepsItsTables) {
  TMem m, r;
  const std::string materials = Pattern(333, 47), loads = Load(1, 1, 16);
  vfix::WriteBlock(m, 547, materials);
  vfix::WriteBlock(m, 550, loads);
  vfix::WriteBlock(m, 440, std::string(459, '\0'));
  vfix::WriteBlock(m, 157, "old");
  Upgrade60Stage1(m, r);
  EXPECT_EQ(Block(m, 547), materials);
  EXPECT_EQ(Block(m, 550), loads);
  // The old block 157 goes even though the tables already have their release-4 form.
  EXPECT_FALSE(vsteps::HasBlock(m, 157));
}

}  // namespace
