// Texts between the Windows code page of the older versions and UTF-8:
// accented names survive the way up and back, a name is cut on a character
// boundary to its field, and a character the code page lacks becomes '?'
// and is reported.
#include "files/versions/VersionTexts.h"

#include <gtest/gtest.h>

#include "files/tests/OldVersionFixtures.h"

using ofix::TMem;
using vfix::Block;

namespace {

std::string LoadCase(const std::string& name) {
  std::string r(459, '\x07');
  vfix::PutName(r, 0, name);
  return r;
}

std::string NameOf(const std::string& record) { return record.substr(1, size_t(uint8_t(record[0]))); }

TEST(VersionTexts, NamesTravelBetweenTheOldCodePageAndUtf8) {
  const struct {
    const char* name;
    std::string old, utf8, back;
    bool lost;
  } cases[] = {
      {"plain", "Dead", "Dead", "Dead", false},
      {"accents", "\xC1rv\xEDzt\xFBr\xF5", "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91", "\xC1rv\xEDzt\xFBr\xF5", false},
      // Fifteen two-byte letters: seven fit the field.
      {"cut", std::string(15, '\xE1'), "\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1",
       std::string(7, '\xE1'), false},
  };
  for (const auto& c : cases) {
    TMem m;
    vfix::WriteBlock(m, 440, LoadCase(c.old) + LoadCase("Second"));
    vtexts::TextsToUtf8(m);
    const std::string up = Block(m, 440);
    ASSERT_EQ(up.size(), 2u * 459) << c.name;
    EXPECT_EQ(NameOf(up), c.utf8) << c.name;
    EXPECT_EQ(up.substr(16, 459 - 16), LoadCase(c.old).substr(16)) << c.name;  // the rest of the record
    EXPECT_EQ(NameOf(up.substr(459)), "Second");
    EXPECT_EQ(vtexts::TextsToCodePage(m), c.lost) << c.name;
    EXPECT_EQ(NameOf(Block(m, 440)), c.back) << c.name;
  }
}

// Labels and cross-sections change ids between 6.0 and the current version:
// each direction converts them where that layout keeps them.
TEST(VersionTexts, EachLayoutIsConvertedUnderItsOwnIds) {
  std::string label(28, '\0'), part(90, '\0'), section(306, '\0');
  vfix::PutName(label, 8, "Gr\xFCn");
  vfix::PutName(part, 8, "Gr\xC3\xBCn");
  vfix::PutName(section, 0, "T\xE9glalap");
  TMem six;
  vfix::WriteBlock(six, 332, label);
  vfix::WriteBlock(six, 485, section);
  vfix::WriteBlock(six, 610, part);  // not a 6.0 table: left alone
  vtexts::TextsToUtf8(six);
  EXPECT_EQ(NameOf(Block(six, 332).substr(8)), "Gr\xC3\xBCn");
  EXPECT_EQ(NameOf(Block(six, 485)), "T\xC3\xA9glalap");
  EXPECT_EQ(Block(six, 610), part);

  TMem current;
  vfix::WriteBlock(current, 610, part);
  vfix::WriteBlock(current, 332, label);  // not a current table: left alone
  EXPECT_FALSE(vtexts::TextsToCodePage(current));
  EXPECT_EQ(NameOf(Block(current, 610).substr(8)), "Gr\xFCn");
  EXPECT_EQ(Block(current, 332), label);
}

// Layers, design members, the name table, perspectives, views and rebars:
// the name at its offset changes, not a byte around it.
TEST(VersionTexts, NamesInsideLargerRecordsAreConvertedInPlace) {
  const struct {
    uint16_t block;
    size_t size, offset, max;
    bool six, current;
  } cases[] = {{464, 48, 4, 32, true, true},      {465, 60, 8, 18, true, false},  {401, 35, 2, 32, true, false},
               {415, 89, 0, 12, true, false},     {477, 26973, 153, 12, true, false},
               {555, 59, 8, 18, false, true},     {556, 48, 7, 32, false, true},
               {616, 27101, 153, 12, false, true}, {552, 76, 4, 15, false, true}};
  for (const auto& c : cases) {
    const auto named = [&c](const std::string& name) {
      std::string r = vfix::Pattern(c.size, c.block);
      r.replace(c.offset, c.max + 1, std::string(c.max + 1, '\0'));
      vfix::PutName(r, c.offset, name);
      return r;
    };
    const std::string old = named("\xC1g"), utf8 = named("\xC3\x81g");
    TMem six;
    vfix::WriteBlock(six, c.block, old + old);
    vtexts::TextsToUtf8(six);
    EXPECT_EQ(Block(six, c.block), c.six ? utf8 + utf8 : old + old) << c.block;
    TMem current;
    vfix::WriteBlock(current, c.block, utf8);
    EXPECT_FALSE(vtexts::TextsToCodePage(current));
    EXPECT_EQ(Block(current, c.block), c.current ? old : utf8) << c.block;
  }
}

TEST(VersionTexts, ACharacterTheCodePageLacksBecomesAQuestionMark) {
  TMem m;
  std::string project(142, '\0');
  vfix::PutName(project, 0, "Bridge \xE6\x97\xA5");  // a CJK character
  vfix::PutName(project, 71, "Why?");
  vfix::WriteBlock(m, 349, project);
  EXPECT_TRUE(vtexts::TextsToCodePage(m));
  const std::string back = Block(m, 349);
  EXPECT_EQ(NameOf(back), "Bridge ?");
  EXPECT_EQ(NameOf(back.substr(71)), "Why?");

  // A question mark of the text itself is no loss.
  TMem plain;
  vfix::WriteBlock(plain, 349, std::string(142, '\0').replace(71, 5, std::string("\x04Why?", 5)));
  EXPECT_FALSE(vtexts::TextsToCodePage(plain));
}

}  // namespace
