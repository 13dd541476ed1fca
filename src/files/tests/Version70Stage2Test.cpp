// The second stage from 6.0 to 7.0 and its reverse: design parameters and
// members find their concrete and bars among the model's records or in the
// code's libraries (added once), lose their use when nothing matches, and
// get their values back on the way down; perspectives, views, the name table
// and the analysis records change form and return.
#include "files/versions/Version70Stage2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/VersionSteps.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/NationalCodes.h"
#include "model/properties/MaterialRecords.h"

using ofix::Record;
using ofix::TMem;
using vfix::Block;
using vfix::Get;
using vfix::Pattern;
using vfix::Put;
using vfix::PutName;

namespace {

// Libraries are read from a folder of the test's own.
class Version70Stage2 : public ::testing::Test {
 protected:
  // The folder must be set before a step runs, because the library paths are built from it. A test
  // that writes no library there leaves the step with the model's own records.
  void SetUp() override { SetProgramFolders(folder_.Path()); }
  void TearDown() override { ClearProgramFolders(); }
  ScratchFolder folder_;
};

// A material of a code number and kind; its values are exact as singles.
std::string Material(int32_t number, double base, int32_t kind = 2) {
  std::string r(333, '\0');
  Put<int32_t>(r, 0, number);
  Put<int32_t>(r, 41, kind);
  PutName(r, 45, "C" + std::to_string(int(base)));
  Put<double>(r, 69, base * 1000);
  // Six consecutive doubles from offset 173: for base 30 they are 30, 31, 32, 33, 34 and 35, so a
  // value taken from the wrong field does not match.
  for (size_t k = 0; k < 6; ++k) Put<double>(r, 173 + 8 * k, base + double(k));
  Put<double>(r, 221, base * 1000);
  Put<double>(r, 229, 1.5);
  Put<double>(r, 237, 1.0);
  Put<double>(r, 245, 2.0);
  return r;
}

std::string Rebar(int32_t number, double base) {
  std::string r(76, '\0');
  Put<int32_t>(r, 0, number);
  PutName(r, 4, "B" + std::to_string(int(base)));
  // For base 500 the doubles at 20, 28, 36 and 44 are 500, 600, 700 and 800.
  for (size_t k = 0; k < 4; ++k) Put<double>(r, 20 + 8 * k, base + 100.0 * double(k));
  return r;
}

double D(const std::string& r, size_t at) { return Get<double>(r, at); }

// Returns one of the Eurocode values computed from a material. The offset counts bytes into seven
// doubles, so it must be a multiple of 8 no greater than 48; offset 40 picks the sixth value.
double EC(const std::string& material, size_t at) {
  TMaterialRec m;
  std::memcpy(&m, material.data(), sizeof m);
  TEC2ConcreteValues v;
  GetEC2ConcreteValues(m, v);
  double values[7];
  std::memcpy(values, &v, sizeof values);
  return values[at / 8];
}

bool Eurocode(int32_t code) { return code == 2 || code == 8; }

// A 6.0 parameter record holding the values of a material and a rebar as
// the code compares them.
std::string Params(int32_t code, const std::string& material, const std::string& rebar, uint8_t used = 1) {
  std::string r(81, '\0');
  // An unused record is all zeros, which is also what the step down writes for one, so it can be
  // compared byte for byte after the round trip.
  if (!used) return r;
  r[0] = char(used);
  Put<int32_t>(r, 21, 77);
  for (size_t k = 0; k < 6; ++k) Put<int32_t>(r, 25 + 4 * k, int32_t(10 + k));
  Put<float>(r, 13, float(D(rebar, 20)));
  Put<float>(r, 17, float(D(rebar, 28)));
  if (Eurocode(code)) {
    // Each pair is an offset in the parameter record and the byte offset of the Eurocode value
    // stored there as a single.
    for (auto [at, e] : {std::pair{1, 0}, {5, 40}, {9, 48}, {49, 8}, {65, 16}})
      Put<float>(r, size_t(at), float(EC(material, size_t(e))));
    // The second rebar value times 1.15: for Rebar(number, 500) that is 600 * 1.15 = 690.
    Put<float>(r, 53, float(D(rebar, 28) * 1.15));
    Put<int32_t>(r, 57, 5);
    Put<int32_t>(r, 61, 6);
  } else {
    // The other codes compare the material's stored doubles directly: for base 30 they are 30000,
    // 30 and 31.
    Put<float>(r, 1, float(D(material, 69)));
    Put<float>(r, 5, float(D(material, 173)));
    Put<float>(r, 9, float(D(material, 181)));
  }
  return r;
}

std::string State(uint8_t code) {
  // The design code is the byte at 1091, outside the stretch 91 to 890 that Cleared sets to zero.
  std::string s = Pattern(1176, 61);
  s[1091] = char(code);
  return s;
}

std::string Cleared(std::string state) {
  std::fill(state.begin() + 91, state.begin() + 891, '\0');
  return state;
}

TEST(Version70Stage2Match, RelativeDifferenceBelowOnePerMille) {
  const struct {
    // 1.0009 differs from 1.0 by 0.9 per mille and matches, 1.0011 by 1.1 and does not. A
    // difference as small as 1e-17 matches even against zero, where a relative measure alone would
    // refuse it, and NaN does not match itself. Each pair is tried both ways round, so the
    // comparison must be symmetric.
    double a, b;
    bool match;
  } cases[] = {{1.0, 1.0009, true},   {1.0, 1.0011, false}, {1000.0, 999.5, true}, {0.0, 1e-17, true},
               {0.0, 0.0, true},      {-2.0, 2.0, false},   {0.0, 1e-3, false},    {NAN, NAN, false},
               {30.0, 30.02f, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(v70::ValuesMatch(c.a, c.b), c.match) << c.a << " " << c.b;
    EXPECT_EQ(v70::ValuesMatch(c.b, c.a), c.match) << c.b << " " << c.a;
  }
}

TEST_F(Version70Stage2, ParametersNameTheirConcreteAndBarsAndGetTheirValuesBack) {
  // Codes 0..3 and 8 compare; code 4 (and beyond) never matches. A 6.0 file
  // knows codes 0..3 only: an 8 comes back as 0 without parameters.
  for (uint8_t code : {0, 1, 2, 3, 8, 4}) {
    SCOPED_TRACE(int(code));
    const int32_t number = MaterialCodeNumber(code);
    const bool matches = code != 4, kept = code < 4;
    // Two decoys with the right values: steel has the wrong kind and other the wrong code number.
    // Only the third record fits, so the reference must be 3, counted from one.
    const std::string steel = Material(number, 30, 1), concrete = Material(number, 30), other = Material(99, 30);
    const std::string rebar = Rebar(number, 500);
    const std::string first = Params(code, concrete, rebar), unused = Params(code, concrete, rebar, 0);
    const std::string second = Params(code, concrete, rebar);
    TMem m, r;
    vfix::WriteBlock(m, 478, State(code));
    vfix::WriteBlock(m, 547, steel + other + concrete);
    vfix::WriteBlock(m, 552, Rebar(99, 500) + rebar);
    vfix::WriteBlock(m, 548, first + unused);
    vfix::WriteBlock(m, 549, second);
    Upgrade60Stage2(m, r);

    EXPECT_EQ(Block(m, 561), Cleared(State(code)));
    for (uint16_t id : {478, 548, 549}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
    const std::string a = Block(m, 553);
    ASSERT_EQ(a.size(), 2u * 73);
    const std::string rec = Record(a, 73, 0);
    EXPECT_EQ(rec[0], matches ? 1 : 0);
    EXPECT_EQ(Get<int32_t>(rec, 1), 77);
    EXPECT_EQ(Get<int32_t>(rec, 5), matches ? 3 : 0);
    EXPECT_EQ(Get<int32_t>(rec, 9), matches ? 2 : 0);
    // Without a match the record loses its use, its references and these six numbers, while the 77
    // at offset 1 is kept.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Get<int32_t>(rec, 13 + 4 * k), matches ? int32_t(10 + k) : 0) << k;
    EXPECT_EQ(Get<int32_t>(rec, 37), Eurocode(code) ? 5 : 0);
    EXPECT_EQ(Record(a, 73, 1), std::string(73, '\0'));
    EXPECT_EQ(Block(m, 554).substr(0, 13), rec.substr(0, 13));
    // Nothing joined: the model held both.
    EXPECT_EQ(Block(m, 547), steel + other + concrete);

    uint8_t dropped = 0;
    Downgrade70Stage2(m, r, dropped);
    EXPECT_EQ(dropped, ddDesignData);  // the rebar table
    std::string state = Cleared(State(code));
    if (!kept) state[1091] = 0;
    EXPECT_EQ(Block(m, 478), state);
    // A code that 6.0 does not know still gets its two records back, as zeros, so the number of
    // records stays the same.
    EXPECT_EQ(Block(m, 548), kept ? first + unused : std::string(2 * 81, '\0'));
    EXPECT_EQ(Block(m, 549), kept ? second : std::string(81, '\0'));
    for (uint16_t id : {561, 553, 554, 552}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  }
}

TEST_F(Version70Stage2, ALibraryRecordJoinsTheModelOnce) {
  const std::string c30 = Material(1, 30), c40 = Material(1, 40), c50 = Material(1, 50);
  const std::string b400 = Rebar(1, 400);
  // Write takes a name inside the scratch folder, so the folder's own path is cut off the front.
  // The first two library records are decoys: one has the right values but kind 1, the other has
  // different values.
  folder_.Write(MaterialLibraryPath(0).substr(folder_.Path().size()), Material(1, 40, 1) + Material(1, 20) + c40);
  folder_.Write(RebarLibraryPath(0).substr(folder_.Path().size()), Rebar(4, 400) + b400);
  TMem m, r;
  vfix::WriteBlock(m, 478, State(0));
  vfix::WriteBlock(m, 547, c30);
  // The first record must bring c40 from the library. The second looks for c50, which is in
  // neither place, and block 549 asks for c40 again, which must then be found in the model and not
  // added twice.
  vfix::WriteBlock(m, 548, Params(0, c40, b400) + Params(0, c50, b400));
  vfix::WriteBlock(m, 549, Params(0, c40, b400));
  Upgrade60Stage2(m, r);
  EXPECT_EQ(Block(m, 547), c30 + c40);
  EXPECT_EQ(Block(m, 552), b400);
  const std::string a = Block(m, 553), b = Block(m, 554);
  ASSERT_EQ(a.size(), 2u * 73);
  ASSERT_EQ(b.size(), 73u);
  for (const std::string& rec : {Record(a, 73, 0), b}) {
    EXPECT_EQ(rec[0], 1);
    // The joined concrete stands behind c30 and is therefore number 2, while the bars start a new
    // table as number 1.
    EXPECT_EQ(Get<int32_t>(rec, 5), 2);
    EXPECT_EQ(Get<int32_t>(rec, 9), 1);
  }
  // A concrete in neither: the parameters are no longer in use.
  EXPECT_EQ(a[73], 0);
  EXPECT_EQ(Get<int32_t>(a, 73 + 5), 0);
  // The bars are still found and numbered even though the missing concrete took the record out of
  // use.
  EXPECT_EQ(Get<int32_t>(a, 73 + 9), 1);
}

// A 6.0 design member whose values are those of the material and rebar
// (code 0), or values nothing holds.
std::string Member60(const std::string& name, const std::string& material, const std::string& rebar) {
  std::string r(60, '\0');
  Put<int32_t>(r, 0, 4);
  Put<int32_t>(r, 4, 5);
  PutName(r, 8, name);
  Put<int32_t>(r, 28, 9);
  Put<float>(r, 32, float(D(material, 173)));
  // Four of the member's values are stored a thousand times larger than in the records: with
  // Material(1, 30) the 32 at offset 189 becomes 32000.
  Put<float>(r, 44, float(D(material, 189) * 1000));
  Put<float>(r, 48, float(D(material, 213) * 1000));
  Put<float>(r, 36, float(D(rebar, 28)));
  Put<float>(r, 40, float(D(rebar, 20)));
  Put<float>(r, 52, float(D(rebar, 36) * 1000));
  Put<float>(r, 56, float(D(rebar, 44) * 1000));
  return r;
}

std::string Part60(int32_t member, const std::string& material) {
  std::string r(52, '\0');
  Put<int32_t>(r, 0, 2);
  Put<int32_t>(r, 4, member);
  Put<int32_t>(r, 12, 12);
  Put<int32_t>(r, 16, 16);
  Put<int32_t>(r, 44, 44);
  // A part holds its values unscaled, unlike a member: with Material(1, 30) these are 30, 32 and
  // 35.
  Put<float>(r, 20, float(D(material, 173)));
  Put<float>(r, 28, float(D(material, 189)));
  Put<float>(r, 40, float(D(material, 213)));
  return r;
}

TEST_F(Version70Stage2, DesignMembersAndTheirPartsReferToTheRecords) {
  const std::string concrete = Material(1, 30), rebar = Rebar(1, 500);
  const std::string beam = Member60("Beam A", concrete, rebar);
  // Neither the model nor the empty library folder holds these values, so the second member ends
  // up with zero for both references.
  const std::string lost = Member60("Beam B", Material(1, 70), Rebar(1, 900));
  // Block 530 holds four bytes for each member, eight for the two here. With only four the step
  // ignores it: the number at offset 27 stays zero and no part is carried over.
  for (bool entriesFit : {true, false}) {
    SCOPED_TRACE(entriesFit);
    TMem m, r;
    vfix::WriteBlock(m, 478, State(0));
    vfix::WriteBlock(m, 547, concrete);
    vfix::WriteBlock(m, 552, rebar);
    std::string named = beam;
    // Byte 27 follows the part of the name that is kept. It moves to offset 43, behind the four
    // new numbers at 27 to 42.
    named[27] = 1;
    vfix::WriteBlock(m, 465, named + lost);
    vfix::WriteBlock(m, 530, entriesFit ? std::string("\x03\0\0\0\0\0\0\0", 8) : std::string("\x03\0\0\0", 4));
    // Parts of the first member, of the second and of none.
    vfix::WriteBlock(m, 526, Part60(1, concrete) + Part60(2, concrete) + Part60(7, concrete));
    Upgrade60Stage2(m, r);
    const std::string members = Block(m, 555);
    ASSERT_EQ(members.size(), 2u * 59);
    const std::string a = Record(members, 59, 0);
    EXPECT_EQ(a.substr(0, 27), named.substr(0, 27));
    EXPECT_EQ(Get<int32_t>(a, 27), entriesFit ? 3 : 0);
    EXPECT_EQ(Get<int32_t>(a, 31), 1);
    EXPECT_EQ(Get<int32_t>(a, 35), 1);
    EXPECT_EQ(Get<int32_t>(a, 39), 9);
    EXPECT_EQ(a[43], 1);
    EXPECT_EQ(Get<int32_t>(Record(members, 59, 1), 31), 0);
    EXPECT_EQ(Get<int32_t>(Record(members, 59, 1), 35), 0);
    // Only the first member's part names a member, a concrete and bars.
    const std::string parts = Block(m, 559);
    ASSERT_EQ(parts.size(), entriesFit ? 60u : 0u);
    if (entriesFit) {
      // The part takes over bytes 31 to 58 of its member, so both refer to the same records.
      EXPECT_EQ(parts.substr(8, 28), a.substr(31, 28));
      EXPECT_EQ(Get<int32_t>(parts, 36), 12);
      EXPECT_EQ(Get<int32_t>(parts, 40), 16);
      EXPECT_EQ(Get<int32_t>(parts, 44), 44);
    }
    for (uint16_t id : {465, 530, 526}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;

    uint8_t dropped = 0;
    Downgrade70Stage2(m, r, dropped);
    // Byte 27 returns for code number 4 only; values come from the records.
    std::string lostBack = lost;
    // The second member lost its references on the way up, so its values from offset 32 on come
    // back as zeros and only the fields before them survive.
    std::fill(lostBack.begin() + 32, lostBack.end(), '\0');
    EXPECT_EQ(Block(m, 465), beam + lostBack);
    EXPECT_EQ(Block(m, 530), entriesFit ? std::string("\x03\0\0\0\0\0\0\0", 8) : std::string(8, '\0'));
    EXPECT_EQ(Block(m, 526), entriesFit ? Part60(1, concrete) : "");
    for (uint16_t id : {555, 559}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  }
}

std::string Perspective60(const std::string& name, float a, float b, float c, float scale) {
  std::string r(89, '\0');
  PutName(r, 0, name);
  for (auto [at, v] : {std::pair{13, a}, {17, b}, {21, c}, {25, scale}}) Put<float>(r, size_t(at), v);
  Put<int32_t>(r, 29, 7);
  Put<double>(r, 33, double(scale));
  Put<double>(r, 41, 1.0);
  return r;
}

std::string View60(uint8_t kind, float scale) {
  std::string r = Pattern(26973, kind);
  r[152] = char(kind);
  // The four doubles are 2, 4, 6 and 8. For kind 3 the step divides them by the perspective's
  // scale: a scale of 2 gives 1 to 4. With a scale of 0, or with another kind, they stay.
  for (size_t k = 0; k < 4; ++k) Put<double>(r, 120 + 8 * k, 2.0 * double(k + 1));
  r.replace(153, 89, Perspective60("View", 10, 20, 30, scale));
  return r;
}

TEST_F(Version70Stage2, PerspectivesViewsNamesAndAnalysisRecordsChangeFormAndReturn) {
  TMem m, r;
  const std::string perspective = Perspective60("Front", 30, 0, -40, 2.5f);
  vfix::WriteBlock(m, 415, perspective);
  const std::string scaled = View60(3, 2.0f), unscaled = View60(3, 0.0f), plain = View60(1, 2.0f);
  vfix::WriteBlock(m, 477, scaled + unscaled + plain);
  // Two bytes of number and a name field of 33, its length byte included. The upgraded record puts
  // 5 zero bytes before and 8 behind: 5 + 35 + 8 = 48.
  std::string names(35, '\0');
  Put<uint16_t>(names, 0, 0x1234);
  PutName(names, 2, std::string(32, 'n'));
  vfix::WriteBlock(m, 401, names);
  vfix::WriteBlock(m, 157, "old");
  const std::string analysis = Pattern(63, 44);
  vfix::WriteBlock(r, 344, analysis);
  vfix::WriteBlock(r, 434, analysis + analysis);
  vfix::WriteBlock(r, 365, std::string(2 * 288, 'x'));
  vfix::WriteBlock(r, 577, "12345678");
  Upgrade60Stage2(m, r);

  const std::string p = Block(m, 564);
  ASSERT_EQ(p.size(), 89u);
  EXPECT_EQ(p.substr(0, 13), perspective.substr(0, 13));
  // The angles change sign on the way up, and again on the way down, which restores the original.
  EXPECT_EQ(Get<float>(p, 13), -30.0f);
  EXPECT_EQ(Get<float>(p, 17), 0.0f);
  EXPECT_EQ(Get<float>(p, 21), 40.0f);
  EXPECT_EQ(p.substr(25, 8), perspective.substr(25, 8));
  EXPECT_EQ(p.substr(33), std::string(56, '\0'));
  const std::string views = Block(m, 565);
  ASSERT_EQ(views.size(), 3u * 26973);
  const double expected[3][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {2, 4, 6, 8}};
  for (size_t v = 0; v < 3; ++v) {
    const std::string view = Record(views, 26973, v);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Get<double>(view, 120 + 8 * k), expected[v][k]) << v << " " << k;
    // The perspective sits inside the view at 153, so its first angle is at 153 + 13 = 166 and its
    // cleared tail runs from 186 to 241.
    EXPECT_EQ(Get<float>(view, 166), -10.0f);
    EXPECT_EQ(view.substr(186, 56), std::string(56, '\0'));
    EXPECT_EQ(view.substr(242), Record(scaled + unscaled + plain, 26973, v).substr(242));
  }
  const std::string n = Block(m, 556);
  ASSERT_EQ(n.size(), 48u);
  EXPECT_EQ(Get<uint16_t>(n, 5), 0x1234);
  EXPECT_EQ(n.substr(7, 33), names.substr(2, 33));
  EXPECT_EQ(n.substr(0, 5) + n.substr(40), std::string(13, '\0'));
  // The 63-byte record grows to 129 by 66 zero bytes. The two tables present move to 567 and 569,
  // and 568 is not created.
  EXPECT_EQ(Block(r, 567), analysis + std::string(66, '\0'));
  EXPECT_EQ(Block(r, 569).size(), 2u * 129);
  EXPECT_FALSE(vsteps::HasBlock(r, 568));
  EXPECT_TRUE(vsteps::HasBlock(m, 571));
  EXPECT_EQ(Block(r, 577), std::string(16, '\0'));
  for (uint16_t id : {415, 477, 401, 157}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  for (uint16_t id : {344, 434}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;

  // These blocks have no counterpart in 6.0, and the step down must remove them whatever they
  // hold.
  for (uint16_t id : {557, 551, 572, 573, 579, 580}) vfix::WriteBlock(m, id, "7.0 only");
  uint8_t dropped = 0;
  Downgrade70Stage2(m, r, dropped);
  EXPECT_EQ(Block(m, 415), perspective);
  EXPECT_EQ(Block(m, 477), scaled + unscaled + plain);
  EXPECT_EQ(Block(m, 401), names);
  EXPECT_EQ(Block(r, 344), analysis);
  EXPECT_EQ(Block(r, 434), analysis + analysis);
  for (uint16_t id : {564, 565, 556, 557, 551, 552, 571, 572, 573, 579, 580})
    EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  for (uint16_t id : {567, 569, 577}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;
}

// Down, the step tells exactly when it drops what 6.0 cannot hold.
TEST_F(Version70Stage2, DroppedDataIsReportedExactlyWhenPresent) {
  TDesignParams euro;
  CreateDesignCode(nullptr, dcEurocode)->GetDefaultParams(euro);
  const std::string defaults(euro.begin(), euro.end());
  // One changed byte is enough to make the block differ from the defaults, and only then does
  // losing it count as lost data.
  std::string changed = defaults;
  changed[9] = 7;
  const struct {
    const char* what;
    uint8_t code;
    std::string params, rebars;
    bool lost;
  } cases[] = {
      {"nothing", 0, "", "", false},
      {"the code's defaults", dcEurocode, defaults, "", false},
      {"a parameter changed", dcEurocode, changed, "", true},
      {"a damaged parameter block", dcEurocode, "cut", "", true},
      {"a code above 3", dcDutch, "", "", true},
      {"a rebar record", 0, "", Rebar(1, 500), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMem m, r;
    // The code in the calculation state decides which defaults the parameter block is compared
    // with.
    vfix::WriteBlock(m, 561, State(c.code));
    if (!c.params.empty()) vfix::WriteBlock(m, 551, c.params);
    if (!c.rebars.empty()) vfix::WriteBlock(m, 552, c.rebars);
    uint8_t dropped = 0;
    Downgrade70Stage2(m, r, dropped);
    EXPECT_EQ(dropped, c.lost ? ddDesignData : 0);
    for (uint16_t id : {551, 552, 561}) EXPECT_FALSE(vsteps::HasBlock(m, id)) << id;
  }
}

TEST_F(Version70Stage2, NumbersNamingNoRecordAndAnOddStateHarmNothing) {
  // Down: a record number outside its table reads as a zero record.
  TMem m, r;
  vfix::WriteBlock(m, 561, State(0));
  vfix::WriteBlock(m, 547, Material(1, 30));
  std::string params(73, '\0');
  params[0] = 1;
  // 99 lies beyond the table's single record and -1 before it. The three bytes behind the record
  // are dropped as an incomplete one.
  Put<int32_t>(params, 5, 99);
  Put<int32_t>(params, 9, -1);
  vfix::WriteBlock(m, 553, params + "cut");
  std::string member(59, '\0');
  // Both numbers come out as zero records here, so the whole member returns as 60 zero bytes.
  Put<int32_t>(member, 31, 1);
  Put<int32_t>(member, 35, 1 << 30);
  vfix::WriteBlock(m, 555, member);
  std::string part(60, '\0');
  Put<int32_t>(part, 8, 40000);
  vfix::WriteBlock(m, 558, part);
  uint8_t dropped = 0;
  Downgrade70Stage2(m, r, dropped);
  EXPECT_EQ(dropped, 0);
  const std::string back = Block(m, 548);
  ASSERT_EQ(back.size(), 81u);
  EXPECT_EQ(back[0], 1);
  for (size_t at : {1, 5, 9, 13, 17}) EXPECT_EQ(Get<float>(back, at), 0.0f) << at;
  EXPECT_EQ(Block(m, 465), std::string(60, '\0'));
  EXPECT_EQ(Block(m, 525), std::string(52, '\0'));

  // Up: a calculation state of another size leaves the design tables alone.
  TMem u, ur;
  // The code is read at a fixed offset of a 1176-byte state, so a state of 1000 bytes offers none
  // and the step must not convert the parameters.
  vfix::WriteBlock(u, 478, std::string(1000, '\0'));
  vfix::WriteBlock(u, 548, Params(0, Material(1, 30), Rebar(1, 500)));
  Upgrade60Stage2(u, ur);
  EXPECT_EQ(Block(u, 478).size(), 1000u);
  EXPECT_TRUE(vsteps::HasBlock(u, 548));
  EXPECT_FALSE(vsteps::HasBlock(u, 553));
}

}  // namespace
