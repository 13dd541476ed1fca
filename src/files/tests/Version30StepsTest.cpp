// The steps between 3.0 and 3.5 field by field: settings records reach their
// singles form and come back, vibration results move between their two
// homes, one set at a time, and a count the tables do not hold is never
// read past.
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

// The four-byte counterpart for singles, in the machine's own byte order.
std::string Singles(std::initializer_list<float> values) {
  std::string r;
  for (float v : values) r += std::string(reinterpret_cast<const char*>(&v), 4);
  return r;
}
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// True as soon as one id is found, so a false result proves that every listed block is gone.
bool HasAny(const TPackedFile& f, std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids)
    if (vsteps::HasBlock(f, id)) return true;
  return false;
}

// A late 3.0 settings record whose every double is exact as a single and
// whose bytes the 3.5 form has no room for are those it gives back.
std::string Settings170(uint8_t flag601, uint8_t flag603) {
  std::string r = Pattern(696, 170);
  // Writes `n` doubles that rise by a quarter: four from 1.5 give 1.5, 1.75, 2.0 and 2.25.
  // Quarters survive the trip through a single unchanged, which lets the way back be compared byte
  // by byte.
  const auto doubles = [&](size_t at, size_t n, double first) {
    r.replace(at, 8 * n, ofix::SingleExactDoubles(n, first));
  };
  doubles(0, 4, 1.5);
  doubles(56, 1, -3.0);
  doubles(140, 2, 210000.0);
  doubles(300, 3, 0.125);
  doubles(324, 6, 7.0);
  // Sixteen separate calls, since one call for sixteen would count upwards from 1.0. They fill
  // bytes 372 to 499.
  for (size_t k = 0; k < 16; ++k) r.replace(372 + 8 * k, 8, ofix::SingleExactDoubles(1, 1.0));
  doubles(500, 2, 0.75);
  doubles(542, 1, 9.5);
  // The 3.5 form does not keep these 48 bytes, so anything but zero would be lost on the way back.
  r.replace(552, 48, std::string(48, '\0'));
  r[601] = char(flag601);
  r[602] = 1;
  r[603] = char(flag603);
  return r;
}

// Converts a record whose two flags are clear, checks it at its new offsets, takes it back, and
// then repeats the way up with both flags set.
TEST(Version30Steps, SettingsTakeTheirSinglesFormAndComeBackWhole) {
  TMem m, r;
  const std::string old = Settings170(0, 0);
  vfix::WriteBlock(m, 170, old);
  Upgrade30To35(m, r);
  const std::string s = Block(m, 192);
  ASSERT_EQ(s.size(), 540u);
  EXPECT_FALSE(vsteps::HasBlock(m, 170));
  EXPECT_EQ(s.substr(0, 16), Singles({1.5f, 1.75f, 2.0f, 2.25f}));
  EXPECT_EQ(s.substr(40, 4), Singles({-3.0f}));
  EXPECT_EQ(s.substr(96, 20), std::string(20, '\0'));
  EXPECT_EQ(s.substr(292, 12), Singles({0.125f, 0.375f, 0.625f}));
  EXPECT_EQ(s.substr(330, 4), Singles({9.5f}));
  EXPECT_EQ(s[338], 1);
  // With the flags clear, these 32 bytes are copied as they stand and the six doubles from 324
  // follow them as singles. From here the pieces close up to the end: 428 + 24 + 76 + 8 + 4 = 540.
  EXPECT_EQ(s.substr(396, 32), old.substr(660, 32));
  EXPECT_EQ(s.substr(428, 24), Singles({7.0f, 7.25f, 7.5f, 7.75f, 8.0f, 8.25f}));
  EXPECT_EQ(s.substr(452, 76), Repeat(Singles({1.0f}), 19));
  EXPECT_EQ(s.substr(528, 8), Singles({0.75f, 1.0f}));
  EXPECT_EQ(s.substr(536, 4), old.substr(692, 4));

  Downgrade35To30(m, r);
  EXPECT_FALSE(vsteps::HasBlock(m, 192) || vsteps::HasBlock(m, 170));
  // The way back ends at M149, not M170, and that form is 692 bytes long: the last four bytes are
  // dropped. Byte 90 comes back as 1 whatever it held before.
  std::string back = old.substr(0, 692);
  back[90] = 1;
  EXPECT_EQ(Block(m, 149), back) << fixture::Difference(Block(m, 149), back);

  // Set flags give ones in place of the old values.
  TMem m2, r2;
  vfix::WriteBlock(m2, 170, Settings170(1, 1));
  Upgrade30To35(m2, r2);
  // Bytes 396 to 451 are the eight singles and the six after them that kept their old values
  // above: 14 * 4 = 56.
  EXPECT_EQ(Block(m2, 192).substr(396, 56), Repeat(Singles({1.0f}), 14));
}

TEST(Version30Steps, AThreeZeroFileReachesThreeFiveInOneStep) {
  auto [model, result] = ofix::Pair30();
  TMem m(model), r(result);
  Upgrade30To35(m, r);
  // The early settings record passes every 3.0 form; its flags give ones.
  EXPECT_FALSE(HasAny(m, {129, 149, 170, 24}));
  const std::string settings = Block(m, 192);
  ASSERT_EQ(settings.size(), 540u);
  // 33 ones are the 14 that depend on the flags and the 19 that follow them, bytes 396 to 527.
  EXPECT_EQ(settings.substr(396, 132), Repeat(Singles({1.0f}), 33));
  EXPECT_EQ(Block(m, 195), Pattern(480, 24) + std::string(312, '\0') + Pattern(480, 25) + std::string(312, '\0'));

  // The first vibration set: modes with their values and iteration counts.
  EXPECT_FALSE(HasAny(r, {105, 106, 153, 53, 54, 57, 42, 90, 28, 92, 48, 47, 84, 194}));
  // A mode grows from 48 to 50 bytes. Its double at 40 now holds the mode's value, and the
  // iteration count follows as a 16-bit number at 48.
  const std::string modes = Block(r, 219);
  ASSERT_EQ(modes.size(), 3u * 50);
  const double values[] = {101, 102, 103};
  const uint16_t iterations[] = {4, 7, 12};
  for (size_t i = 0; i < 3; ++i) {
    const std::string mode = Record(modes, 50, i);
    EXPECT_EQ(mode.substr(0, 40), ofix::Mode30(int(i) + 1, 0).substr(0, 40)) << i;
    EXPECT_EQ(Get<double>(mode, 40), values[i]) << i;
    EXPECT_EQ(Get<uint16_t>(mode, 48), iterations[i]) << i;
  }
  // The 16-bit number at byte 2 is the mode count, 3; the first 16 bytes of the old vibration
  // settings come after it.
  EXPECT_EQ(Block(r, 217), std::string("\0\0\x03\0", 4) + ofix::Vibration30(3).substr(0, 16));
  EXPECT_EQ(Block(r, 164), Pattern(24, 53));
  EXPECT_EQ(Block(r, 166), Pattern(24, 57));

  EXPECT_EQ(Block(r, 158), std::string("\x07\0", 2) + Pattern(16, 90) + std::string("\x08\0", 2) + Pattern(16, 91));
  // R163 is put together from two blocks: the last two bytes of R28, the 16 of R92, then the first
  // eight of R28.
  EXPECT_EQ(Block(r, 163), Pattern(10, 28).substr(8) + Pattern(16, 92) + Pattern(10, 28).substr(0, 8));
  EXPECT_EQ(Block(r, 89), std::string(8, '\0'));
  EXPECT_EQ(Block(r, 190), Singles({15.0f, 15.0f}));
  // The one old pair, R48 and R47, is copied three times, to R174 and R175, R176 and R177, R178
  // and R179.
  for (uint16_t id : {174, 176, 178}) EXPECT_EQ(Block(r, id), Pattern(20, 48)) << id;
  for (uint16_t id : {175, 177, 179}) EXPECT_EQ(Block(r, id), Pattern(30, 47)) << id;
  for (uint16_t id : {61, 76, 81, 87, 130, 131, 137, 148}) EXPECT_FALSE(vsteps::HasBlock(r, id)) << id;

  // A record is now one byte and twelve singles. Seven of them run from 2.5 to 4.0 in quarters, as
  // many as the doubles of a 57-byte record; the 206000 at byte 13 is not part of that run.
  const std::string envelopes = Block(r, 197);
  ASSERT_EQ(envelopes.size(), 2u * 49);
  std::string first(49, '\0');
  first[0] = 1;
  first.replace(5, 4, Singles({2.5f}));
  first.replace(13, 12, Singles({206000.0f, 2.75f, 3.0f}));
  first.replace(33, 16, Singles({3.25f, 3.5f, 3.75f, 4.0f}));
  EXPECT_EQ(Record(envelopes, 49, 0), first);
}

TEST(Version30Steps, TheSecondVibrationSetOfThreeZeroIsDroppedAndModesBeyondTheSettingsHaveNoValue) {
  TMem m, r;
  vfix::WriteBlock(r, 107, ofix::Mode30(1, 2));
  for (uint16_t id : {153, 53, 54, 57}) vfix::WriteBlock(r, id, "x");
  Upgrade30To35(m, r);
  EXPECT_FALSE(HasAny(r, {107, 153, 53, 54, 57, 219, 220}));

  TMem m2, r2;
  std::string modes;
  for (int i = 1; i <= 40; ++i) modes += ofix::Mode30(i, i);
  vfix::WriteBlock(r2, 106, modes);
  std::string vibration(256, '\0');
  // The values start at byte 16 and the thirtieth ends at 256, the end of the record. Mode 31
  // therefore gets 0.0 and not bytes from beyond it, while its iteration count still comes along.
  for (size_t k = 1; k <= 30; ++k) vfix::Put<double>(vibration, 8 + 8 * k, double(k));
  vfix::WriteBlock(r2, 153, vibration);
  Upgrade30To35(m2, r2);
  const std::string out = Block(r2, 219);
  ASSERT_EQ(out.size(), 40u * 50);
  EXPECT_EQ(Get<double>(out, 29 * 50 + 40), 30.0);
  EXPECT_EQ(Get<double>(out, 30 * 50 + 40), 0.0);
  EXPECT_EQ(Get<uint16_t>(out, 39 * 50 + 48), 40);
}

TEST(Version30Steps, AThreeFiveFileGoesBackKeepingTheFirstVibrationSet) {
  auto [model, result] = ofix::Pair35();
  TMem m(model), r(result);
  Downgrade35To30(m, r);
  EXPECT_FALSE(HasAny(r, {158, 219, 220, 217, 218, 163, 174, 175, 176, 177, 178, 179, 197}));
  EXPECT_FALSE(HasAny(r, {164, 165, 166, 167, 168, 169, 198, 199, 203, 207}));
  EXPECT_FALSE(HasAny(m, {192, 170, 195}));

  const std::string modes = Block(r, 106);
  ASSERT_EQ(modes.size(), 2u * 48);
  EXPECT_EQ(Record(modes, 48, 1).substr(0, 40), ofix::Mode35(2, 0, 0).substr(0, 40));
  // The 3.0 form keeps the iteration count as a double in this place. The modes' own values go
  // back to the vibration settings, from byte 16 on.
  EXPECT_EQ(Get<double>(modes, 48 + 40), 9.0);
  std::string vibration(256, '\0');
  vibration.replace(0, 16, ofix::ModeHeader35(2).substr(4));
  vfix::Put<double>(vibration, 16, 0.5);
  vfix::Put<double>(vibration, 24, 0.75);
  EXPECT_EQ(Block(r, 153), vibration);
  EXPECT_EQ(Block(r, 53), Pattern(24, 164));
  EXPECT_EQ(Block(r, 57), Pattern(24, 166));
  EXPECT_FALSE(vsteps::HasBlock(r, 107));

  // Each 18-byte record is split again: its first two bytes go to R42, the other 16 to R90.
  EXPECT_EQ(Block(r, 42), Pattern(18, 158).substr(0, 2) + Pattern(18, 159).substr(0, 2));
  EXPECT_EQ(Block(r, 90), Pattern(18, 158).substr(2) + Pattern(18, 159).substr(2));
  EXPECT_EQ(Block(r, 28), Pattern(26, 163).substr(18) + Pattern(26, 163).substr(0, 2));
  EXPECT_EQ(Block(r, 92), Pattern(26, 163).substr(2, 16));
  EXPECT_EQ(Block(r, 89).size(), 8u);  // not zero: kept
  // Of the three pairs only the first, R174 and R175, goes back; the others are removed.
  EXPECT_EQ(Block(r, 48), Pattern(12, 174));
  EXPECT_EQ(Block(r, 47), Pattern(12, 175));
  EXPECT_EQ(Block(m, 24), Pattern(792, 195).substr(0, 480));

  std::string envelope(57, '\0');
  // One byte and seven doubles, 1 + 7 * 8 = 57.
  envelope[0] = 1;
  envelope.replace(1, 24, ofix::SingleExactDoubles(1, 5.5) + ofix::SingleExactDoubles(1, 17.5) +
                              ofix::SingleExactDoubles(1, 21.5));
  for (size_t k = 0; k < 4; ++k) envelope.replace(25 + 8 * k, 8, ofix::SingleExactDoubles(1, 33.5 + 4 * double(k)));
  EXPECT_EQ(Record(Block(r, 84), 57, 0), envelope);
}

TEST(Version30Steps, TheSecondSetAloneGoesBackAndResultsOfThreeSixAreLeftAlone) {
  TMem m, r;
  vfix::WriteBlock(r, 220, ofix::Mode35(7, 1.5, 4));
  vfix::WriteBlock(r, 218, ofix::ModeHeader35(1));
  for (uint16_t id = 164; id <= 169; ++id) vfix::WriteBlock(r, id, Pattern(24, id));
  // All zero, so this block is removed; in the test above it is kept because it is not.
  vfix::WriteBlock(r, 89, std::string(8, '\0'));
  Downgrade35To30(m, r);
  EXPECT_EQ(Block(r, 107).size(), 48u);
  EXPECT_FALSE(vsteps::HasBlock(r, 106));
  // R53 comes from R167, the first table of the second set, although R164 is there too: without
  // R219 the first set is not used.
  EXPECT_EQ(Block(r, 53), Pattern(24, 167));
  EXPECT_FALSE(HasAny(r, {164, 165, 166, 89}));

  // A header that claims more modes than the table holds.
  TMem m2, r2;
  vfix::WriteBlock(r2, 219, ofix::Mode35(1, 2.0, 1));
  // The header claims 500 modes beside a table of one. The table's own size decides, so one
  // 48-byte mode comes out.
  vfix::WriteBlock(r2, 217, ofix::ModeHeader35(500));
  Downgrade35To30(m2, r2);
  EXPECT_EQ(Block(r2, 106).size(), 48u);

  // Vibration results of 3.6 stay under their ids; nothing is made up.
  TMem m3, r3;
  // Neither R219 nor R220 is here, so ids 164 to 169 alone do not count as a 3.5 vibration set,
  // and the bytes must come out unchanged.
  for (uint16_t id = 159; id <= 169; ++id) vfix::WriteBlock(r3, id, Pattern(10, id));
  const std::string before = vfix::Bytes(r3);
  Downgrade35To30(m3, r3);
  EXPECT_EQ(vfix::Bytes(r3), before);
}

}  // namespace
