// The section library tables' ids by profile type, the header of a new
// library, and the checks that keep a new or renamed library from clashing
// with the libraries and files of the folder.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/LibraryTableNames.h"

namespace {

TSzelvLibHeader LibHeader(const std::string& title, int16_t code) {
  TSzelvLibHeader h{};
  h.Title.Set(title);
  h.Family = code;
  return h;
}

}  // namespace

// Group g (0..12) holds ids 100 x (g + 1) + k; code 100 + g, code 0 for g = 12.
TEST(LibraryTableIds, ByProfileTypeCode) {
  struct Case {
    int32_t code, first, item;
  };
  const Case cases[] = {{100, 101, 0}, {105, 601, 5}, {111, 1201, 11}, {0, 1301, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FirstLibraryTableId(c.code), c.first);
    EXPECT_EQ(NextLibraryTableId(c.code, 0), c.first);
    EXPECT_EQ(NextLibraryTableId(c.code, c.first + 2), c.first + 3);
    EXPECT_EQ(LibraryCodeOfTableId(c.first), c.code);
    EXPECT_EQ(LibraryCodeOfTableId(c.first + 98), c.code);
    EXPECT_EQ(LibraryCodeOfItem(c.item), c.code);
    EXPECT_EQ(LibraryItemOfCode(c.code), c.item);
  }
  // No profile type: no group, no item.
  for (const int32_t code : {1, 99, 112, -1}) {
    EXPECT_EQ(FirstLibraryTableId(code), 0) << code;
    EXPECT_EQ(LibraryItemOfCode(code), -1) << code;
  }
  EXPECT_EQ(LibraryCodeOfItem(13), 0);
  EXPECT_EQ(LibraryCodeOfTableId(1299), 111);
  EXPECT_EQ(LibraryCodeOfTableId(1300), 0);
}

TEST(LibraryTableIds, TheHeaderOfANewLibrary) {
  const std::string name45 = "ABCDEFGHIJ0123456789abcdefghij0123456789XYZUV";
  ASSERT_EQ(name45.size(), 45u);
  TSzelvLibHeader h = MakeLibraryHeader(name45, 5);
  EXPECT_EQ(h.Title.Get(), name45.substr(0, 40));
  EXPECT_EQ(Copied(h.Family), 105);
  EXPECT_EQ(Copied(h.ReadOnly), 0);
  h = MakeLibraryHeader("General", 12);
  EXPECT_EQ(Copied(h.Family), 0);
  // 39 ASCII letters and a two-byte letter: the letter is not cut in half.
  h = MakeLibraryHeader(std::string(39, 'a') + "\xC3\x89", 0);
  EXPECT_EQ(h.Title.Get(), std::string(39, 'a'));
}

TEST(LibraryFileNames, WhatCanNameAFileOfTheFolder) {
  struct Case {
    const char* stem;
    bool valid;
  };
  const Case cases[] = {{"MyLib", true},   {"my lib 2", true}, {"\xC3\x89p\xC3\xBClet", true}, {"a.b", true},
                        {"", false},       {".", false},        {"..", false},                   {"a..b", false},
                        {"../up", false},  {"a/b", false},      {"a\\b", false},                 {"/abs", false},
                        {"tab\tin", false}, {"bell\x07", false}, {"del\x7F", false},             {".hidden", false}};
  for (const Case& c : cases) EXPECT_EQ(IsLibraryFileStem(c.stem), c.valid) << c.stem;
  // The list keeps 50 bytes of a file name, ".sec" included.
  EXPECT_TRUE(IsLibraryFileStem(std::string(46, 'x')));
  EXPECT_FALSE(IsLibraryFileStem(std::string(47, 'x')));
  std::string letters;
  for (int k = 0; k < 24; ++k) letters += "\xC3\x89";  // 24 letters, 48 bytes
  EXPECT_FALSE(IsLibraryFileStem(letters));
  EXPECT_EQ(NewLibraryFileName("/lib", "Mine"), "/lib/Mine.sec");
  EXPECT_EQ(NewLibraryFileName("/lib/", "Mine"), "/lib/Mine.sec");
  EXPECT_EQ(NewLibraryShownName("/lib/", "mine"), "/lib/MINE.SEC");
}

class LibraryNameChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    list.Create(dir.Path(), 0);
    ASSERT_GT(list.AddLibrary(dir.File("STEEL.SEC"), LibHeader("Steel", 100)), 0);
    ASSERT_GT(list.AddLibrary(dir.File("wood.sec"), LibHeader("Wood", 0)), 0);
    // A file of the folder that is no library: never listed, never written over.
    dir.Write("NOTES.SEC", "notes");
  }
  ScratchFolder dir;
  TSzelvenyFileList list;
};

TEST_F(LibraryNameChecks, ANewLibrary) {
  using F = TLibraryNameFault;
  struct Case {
    const char* stem;
    const char* table;
    F fault;
  };
  const Case cases[] = {
      {"Concrete", "Concrete", F::None},
      {"steel", "Other", F::FileNameListed},   // stored in upper case, typed in lower
      {"STEEL", "Other", F::FileNameListed},
      {"WOOD", "Other", F::FileNameListed},
      {"notes", "Other", F::FileNameTaken},     // not listed, but there
      {"../Concrete", "Other", F::FileNameInvalid},
      {"sub/Concrete", "Other", F::FileNameInvalid},
      {"Con\ncrete", "Other", F::FileNameInvalid},
      {"Concrete", "STEEL", F::TableNameListed},  // any letter case
      {"Concrete", "wood", F::TableNameListed},
      {"", "wood", F::TableNameListed},          // the table name is checked without a file name too
      {"", "Other", F::FileNameEmpty},
      {"Concrete", "", F::TableNameEmpty},
      {"steel", "Steel", F::FileNameListed},      // the file name is reported first
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewLibraryNames(list, c.stem, c.table), c.fault) << c.stem << " / " << c.table;
}

TEST_F(LibraryNameChecks, ARenamedLibrary) {
  using F = TLibraryNameFault;
  const int32_t steel = FindLibraryByTableName(list, "Steel");
  ASSERT_GT(steel, 0);
  EXPECT_EQ(FindLibraryByTableName(list, "steel"), 0);
  struct Case {
    const char* table;
    F fault;
  };
  const Case cases[] = {{"Steel", F::None},          {"STEEL", F::None},  // its own name, in any case
                        {"Steel 2", F::None},        {"Wood", F::TableNameListed},
                        {"WOOD", F::TableNameListed}, {"", F::TableNameEmpty}};
  for (const Case& c : cases) EXPECT_EQ(CheckRenamedLibrary(list, steel, "Steel", c.table), c.fault) << c.table;
}
