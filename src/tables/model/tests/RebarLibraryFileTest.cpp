// The rebar steel library file: only whole records are read and the tail is
// told, a name's length byte beyond its field is clamped, bytes the tables
// do not use travel unchanged, the sort goes by name letter case aside, and
// a save replaces the file whole or not at all, leaving no sibling behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysFiles.h"
#include "tables/model/RebarLibraryFile.h"

namespace {

// Checks how the rebar steel library is read, sorted and saved as a plain run of fixed-size binary
// records. Grade and Bytes build the exact file contents, ReadRebarLibrary turns them into a
// record store, and the tests compare the store or the saved file with those contents byte for
// byte. Sorting and deleting change the store alone; the file changes only through
// WriteRebarLibrary. Injected file faults and the question hook are shared by the whole program,
// so the fixture resets both after each test.
TBetonacelRec Grade(const char* name, double e, double strength, double s1, double s2) {
  TBetonacelRec r{};
  r.Standard = 2;
  r.Name.Set(name);
  r.E = e;
  r.Strength = strength;
  r.Strain1 = s1;
  r.Strain2 = s2;
  // Gives the unused bytes a recognisable pattern, 0xA0 to 0xAF, so that the byte comparisons fail
  // if a read or a save drops them.
  for (int i = 0; i < 16; ++i) r.Unused60[i] = uint8_t(0xA0 + i);
  return r;
}

std::string Bytes(const std::vector<TBetonacelRec>& records, const std::string& tail = "") {
  std::string out(records.size() * sizeof(TBetonacelRec), '\0');
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!records.empty()) std::memcpy(out.data(), records.data(), out.size());
  return out + tail;
}

std::vector<std::string> Names(TSwapFile& store) {
  std::vector<std::string> out;
  TBetonacelRec r;
  // The store numbers its records from 1 to Count. A record that cannot be read is left out, so
  // the list comes out shorter than expected.
  for (int64_t i = 1; i <= store.Count(); ++i)
    if (store.Get(i, &r)) out.push_back(r.Name.Get());
  return out;
}

// A function static, so that the question hook's lambda can reach it without capturing anything.
// It outlives each call, so the test clears it before every row.
std::vector<std::string>& RebarAsked() {
  static std::vector<std::string> texts;
  return texts;
}

class RebarLibraryFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // TearDown also runs when an ASSERT has ended the test early, so a fault still set cannot
    // spoil the next test's files.
    sys::ClearFileFaults();
    AskQuestionProc = nullptr;
  }
  // The names in the folder besides the library itself.
  std::vector<std::string> Others() const {
    std::vector<std::string> out;
    for (const sys::FolderEntry& e : sys::ListFolder(dir.Path()))
      if (e.name != "RE_EC.DAT") out.push_back(e.name);
    return out;
  }
  TProgramTextsOpen texts;
  ScratchFolder dir;
  // Not in sorted order, and with a lower-case name on purpose: by plain character codes "b420"
  // would come last, while with letter case aside it comes first.
  const std::vector<TBetonacelRec> grades = {Grade("B500B", 200e6, 435e3, 0.0025, 0.025),
                                             Grade("b420", 200e6, 365e3, 0.002, 0.01),
                                             Grade("S 235", 210e6, 235e3, 0.00112, 0.02)};
};

}  // namespace

TEST_F(RebarLibraryFileTest, OnlyWholeRecordsAreRead) {
  struct {
    const char* label;
    size_t records;
    std::string tail;
    // The bytes left after the last whole record. A record has 76 bytes, so the last row's file of
    // 2 * 76 + 75 = 227 bytes holds two records and a tail of 75.
    int64_t expectedTail;
  } cases[] = {
      {"empty", 0, "", 0},
      {"three whole", 3, "", 0},
      {"two and a part", 2, std::string(5, 'x'), 5},
      {"less than one", 0, std::string(40, '\x7f'), 40},
      {"one byte short of three", 2, std::string(75, '\0'), 75},
  };
  for (const auto& c : cases) {
    dir.Write("RE_EC.DAT", Bytes({grades.begin(), grades.begin() + long(c.records)}, c.tail));
    TRebarLibraryRead info;
    const auto lib = ReadRebarLibrary(dir.File("RE_EC.DAT"), info);
    TSwapFile& store = *lib;
    EXPECT_EQ(info.Error, "") << c.label;
    EXPECT_FALSE(info.Missing) << c.label;
    EXPECT_EQ(store.Count(), int64_t(c.records)) << c.label;
    EXPECT_EQ(info.TailBytes, c.expectedTail) << c.label;
    TBetonacelRec r;
    for (size_t i = 0; i < c.records; ++i) {
      ASSERT_TRUE(store.Get(int64_t(i) + 1, &r));
      // Compares the whole record, so the unused bytes must come through the read as well as the
      // named fields.
      EXPECT_EQ(std::memcmp(&r, &grades[i], sizeof r), 0) << c.label << " record " << i + 1;
    }
  }
  // No file: an empty library. A folder in its place: an error, no records.
  TRebarLibraryRead info;
  EXPECT_EQ(ReadRebarLibrary(dir.File("RE_NONE.DAT"), info)->Count(), 0);
  EXPECT_TRUE(info.Missing);
  EXPECT_EQ(info.Error, "");
  std::filesystem::create_directory(dir.File("RE_DIR.DAT"));
  EXPECT_EQ(ReadRebarLibrary(dir.File("RE_DIR.DAT"), info)->Count(), 0);
  EXPECT_FALSE(info.Error.empty());
  // The same info still held Missing = true from the read before, so this also shows that each
  // read sets the flag anew.
  EXPECT_FALSE(info.Missing);
}

TEST_F(RebarLibraryFileTest, NameLengthBytesAreClampedToTheField) {
  struct {
    uint8_t length;
    const char* name;
  } cases[] = {{0, ""}, {5, "ABCDE"}, {15, "ABCDEFGHIJKLMNO"}, {16, "ABCDEFGHIJKLMNO"}, {255, "ABCDEFGHIJKLMNO"}};
  std::string file;
  for (const auto& c : cases) {
    TBetonacelRec r = Grade("", 1, 1, 1, 1);
    // Written straight into the record, length byte at offset 4 and letters from offset 5, so that
    // the two can disagree. All 15 letters are there in every row and the length byte alone
    // decides the name: 5 gives "ABCDE", while 16 and 255 give all 15.
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + 5, "ABCDEFGHIJKLMNO", 15);
    reinterpret_cast<uint8_t*>(&r)[4] = c.length;
    file += Bytes({r});
  }
  dir.Write("RE_EC.DAT", file);
  TRebarLibraryRead info;
  const auto lib = ReadRebarLibrary(dir.File("RE_EC.DAT"), info);
  TSwapFile& store = *lib;
  ASSERT_EQ(store.Count(), 5);
  for (size_t i = 0; i < 5; ++i) {
    TBetonacelRec r;
    store.Get(int64_t(i) + 1, &r);
    EXPECT_EQ(r.Name.Get(), cases[i].name) << int(cases[i].length);
    // The length byte in the record handed out is itself cut to 15, not just the text that Get
    // returns.
    EXPECT_LE(reinterpret_cast<uint8_t*>(&r)[4], 15) << int(cases[i].length);
  }
}

TEST_F(RebarLibraryFileTest, SortedByNameLetterCaseAsideAndSavedWhole) {
  // "B500b" equals "B500B" once letter case is set aside, and its different numbers show which of
  // the two records ends up where.
  dir.Write("RE_EC.DAT", Bytes({grades[0], grades[1], grades[2], Grade("B500b", 1, 2, 3, 4)}));
  TRebarLibraryRead info;
  const auto lib = ReadRebarLibrary(dir.File("RE_EC.DAT"), info);
  TSwapFile& store = *lib;
  SortRebarLibrary(store);
  // Two grades of one name keep their order.
  EXPECT_EQ(Names(store), (std::vector<std::string>{"b420", "B500B", "B500b", "S 235"}));
  std::string error;
  ASSERT_TRUE(WriteRebarLibrary(dir.File("RE_EC.DAT"), store, error)) << error;
  // Whole records must have moved with their names, and the file must hold exactly the four of
  // them with nothing after.
  EXPECT_EQ(dir.Read("RE_EC.DAT"), Bytes({grades[1], grades[0], Grade("B500b", 1, 2, 3, 4), grades[2]}));
  EXPECT_TRUE(Others().empty());
  // An empty library is an empty file.
  store.Clear();
  ASSERT_TRUE(WriteRebarLibrary(dir.File("RE_EC.DAT"), store, error)) << error;
  EXPECT_EQ(sys::FileSize(dir.File("RE_EC.DAT")), 0);
}

TEST_F(RebarLibraryFileTest, AFailedSaveLeavesTheLibraryAndNoSibling) {
  const std::string before = Bytes(grades);
  struct {
    const char* label;
    sys::FileFault fault;
  } cases[] = {{"no space", sys::FileFault::WriteFails},
               {"half written", sys::FileFault::ShortWrite},
               {"not flushed", sys::FileFault::SyncFails},
               {"not renamed", sys::FileFault::RenameFails}};
  for (const auto& c : cases) {
    // Written again for each row, because the save that succeeds at the end of a row leaves only
    // two records in the file.
    dir.Write("RE_EC.DAT", before);
    TRebarLibraryRead info;
    const auto lib = ReadRebarLibrary(dir.File("RE_EC.DAT"), info);
    TSwapFile& store = *lib;
    // Makes the store differ from the file; otherwise an untouched library could not be told from
    // a saved one.
    store.Delete(1);
    // Set only after the library has been read, so that the save is what meets the fault.
    sys::InjectFileFault(c.fault, 1);
    std::string error;
    EXPECT_FALSE(WriteRebarLibrary(dir.File("RE_EC.DAT"), store, error)) << c.label;
    EXPECT_FALSE(error.empty()) << c.label;
    EXPECT_EQ(dir.Read("RE_EC.DAT"), before) << c.label;
    EXPECT_TRUE(Others().empty()) << c.label;
    // Has to come before the second save. That save uses the same store, which shows that a failed
    // save does not harm the records in memory.
    sys::ClearFileFaults();
    // Saved again once the fault is gone.
    EXPECT_TRUE(WriteRebarLibrary(dir.File("RE_EC.DAT"), store, error)) << c.label << " " << error;
    EXPECT_EQ(dir.Read("RE_EC.DAT"), Bytes({grades[1], grades[2]})) << c.label;
  }
  // A folder that is not there: told, nothing made.
  TSwapFile store;
  // No library is read here, so the store gets its record size by hand.
  store.Create(kRebarRecordSize);
  std::string error;
  EXPECT_FALSE(WriteRebarLibrary(dir.File("gone/RE_EC.DAT"), store, error));
  EXPECT_FALSE(error.empty());
  EXPECT_NE(RebarSaveFailedText(dir.File("RE_EC.DAT"), error).find(error), std::string::npos);
}

TEST_F(RebarLibraryFileTest, ATailIsToldAndSavedOverOnlyWhenTheUserAgrees) {
  // Stands in for the user, who agrees only when the question names RE_EC.DAT. The answer for
  // RE_NEN.DAT is therefore no, which shows that the reply is passed on.
  AskQuestionProc = [](const std::string& text) {
    RebarAsked().push_back(text);
    return text.find("RE_EC.DAT") != std::string::npos;
  };
  struct {
    const char* file;
    int64_t tail;
    // Whether a question is expected, and what the call returns. With no tail it returns true
    // without asking.
    bool asked, answer;
  } cases[] = {{"RE_EC.DAT", 0, false, true}, {"RE_EC.DAT", 7, true, true}, {"RE_NEN.DAT", 7, true, false}};
  for (const auto& c : cases) {
    RebarAsked().clear();
    EXPECT_EQ(ConfirmRebarSaveOverTail(dir.File(c.file), c.tail), c.answer) << c.file << " " << c.tail;
    // An ASSERT, because the text check below reads the first entry.
    ASSERT_EQ(RebarAsked().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      // The 7 is part of the expected text, so each row that asks must have a tail of 7. The file
      // is named without its folder, although the call gets the full path.
      EXPECT_EQ(RebarAsked()[0], ProgramText(2572) + "|The rebar steel library " + c.file +
                                     " ends in 7 bytes that make no whole record. Save the library without them?");
    }
  }
  // The text for opening a library only tells of the tail and asks nothing; it too names the file
  // without its folder.
  EXPECT_EQ(RebarTailOpenedText(dir.File("RE_EC.DAT"), 5),
            ProgramText(2572) + "|The rebar steel library RE_EC.DAT ends in 5 bytes that make no whole record; they "
                                "were left out. Saving the library drops them.");
}
