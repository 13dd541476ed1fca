// The language text tables: the shipped tables give their English wording,
// each table reads its own language's blocks, a missing table reads as empty,
// an unreadable one stops with the program's error, and damaged tables never
// give bytes from outside a text's run.
#include "foundation/settings/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text/KorvError.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SharedFile.h"

namespace {

std::string Block(uint16_t id, const std::string& data) {
  std::string b(6, '\0');
  const int32_t len = int32_t(data.size());
  std::memcpy(b.data(), &id, 2);
  std::memcpy(b.data() + 2, &len, 4);
  return b + data;
}

std::string Record(int32_t first, uint16_t count) {
  std::string r(6, '\0');
  std::memcpy(r.data(), &first, 4);
  std::memcpy(r.data() + 4, &count, 2);
  return r;
}

// Index and data blocks for texts 1..n, as the build writes them.
std::string Blocks(uint16_t indexId, uint16_t dataId, const std::vector<std::string>& texts) {
  std::string index, data;
  for (const std::string& t : texts) {
    if (t.empty()) {
      index += Record(0, 0);
      continue;
    }
    index += Record(int32_t(data.size()) + 1, uint16_t(t.size() + 1));
    data += char(uint8_t(t.size()));
    data += t;
  }
  return Block(indexId, index) + Block(dataId, data);
}

// Restores the program-wide table state whatever a test did to it.
class TextTablesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
    DocumentLanguage = 1;
  }
  ScratchFolder folder_;
};

}  // namespace

TEST_F(TextTablesTest, ShippedTablesGiveTheirWording) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  ASSERT_TRUE(ProgramTexts && DocumentTexts);
  EXPECT_EQ(ProgramTexts->GetText(2608), "Storage error");
  EXPECT_EQ(ProgramText(2608), "Storage error");
  EXPECT_EQ(DocumentText(264), "mm²");  // texts are UTF-8
  EXPECT_EQ(ProgramTexts->GetText(0), "");
  EXPECT_EQ(ProgramTexts->GetText(-5), "");
  const int32_t last = int32_t(ProgramTexts->Count());
  EXPECT_GE(last, 2608);
  EXPECT_EQ(ProgramTexts->GetText(last + 1), "");
  // Every language carries the same wording until translations exist.
  for (int32_t language = 0; language < kLanguageCount; ++language) {
    const TTextBlocks& b = LanguageBlockIds[language].Program;
    TStringTable t(ProgramFolder() + "WPRGTEXT.TXT", b.IndexBlockId, b.DataBlockId);
    EXPECT_EQ(t.GetText(2608), "Storage error") << language;
  }
  CloseTextTables();
  EXPECT_EQ(ProgramText(2608), "");
}

TEST_F(TextTablesTest, EachTableReadsItsLanguage) {
  const auto& hu = LanguageBlockIds[1];
  const auto& en = LanguageBlockIds[0];
  folder_.Write("WPRGTEXT.TXT", Blocks(en.Program.IndexBlockId, en.Program.DataBlockId, {"prog en"}) +
                                    Blocks(hu.Program.IndexBlockId, hu.Program.DataBlockId,
                                           {"prog hu", "", std::string(255, 'x')}));
  folder_.Write("WDOKTEXT.TXT",
                Blocks(hu.Document.IndexBlockId, hu.Document.DataBlockId, {"doc hu"}) +
                    Blocks(en.Document.IndexBlockId, en.Document.DataBlockId, {"doc en"}));
  ProgramDir = folder_.Path();
  OpenTextTables();
  EXPECT_EQ(ProgramText(1), "prog hu");
  EXPECT_EQ(ProgramText(2), "");                      // an empty record
  EXPECT_EQ(ProgramText(3), std::string(255, 'x'));  // a run of 256 bytes, whole
  EXPECT_EQ(ProgramText(4), "");
  EXPECT_EQ(DocumentText(1), "doc hu");

  // A change of the document language reloads only the document table.
  DocumentLanguage = 0;
  ReloadDocumentTexts();
  EXPECT_EQ(DocumentText(1), "doc en");
  EXPECT_EQ(ProgramText(1), "prog hu");
  // A language without blocks in the file reads as empty.
  DocumentLanguage = 6;
  ReloadDocumentTexts();
  EXPECT_EQ(DocumentText(1), "");
  // A damaged language setting falls back to the default language.
  DocumentLanguage = 200;
  ReloadDocumentTexts();
  EXPECT_EQ(DocumentText(1), "doc hu");
}

TEST_F(TextTablesTest, MissingTableGivesEmptyTexts) {
  const auto& hu = LanguageBlockIds[1];
  folder_.Write("WPRGTEXT.TXT", Blocks(hu.Program.IndexBlockId, hu.Program.DataBlockId, {"prog"}));
  ProgramDir = folder_.Path();
  ASSERT_NO_THROW(OpenTextTables());
  EXPECT_EQ(ProgramText(1), "prog");
  EXPECT_EQ(DocumentText(1), "");
  EXPECT_EQ(DocumentTexts->Count(), 0);
}

TEST_F(TextTablesTest, UnreadableTableRaisesAndReloadKeepsTheOldOne) {
  const auto& hu = LanguageBlockIds[1];
  folder_.Write("WPRGTEXT.TXT", Blocks(hu.Program.IndexBlockId, hu.Program.DataBlockId, {"prog"}));
  folder_.Write("WDOKTEXT.TXT", Blocks(hu.Document.IndexBlockId, hu.Document.DataBlockId, {"doc"}));
  ProgramDir = folder_.Path();
  OpenTextTables();

  // The open table keeps reading the file it opened; the new file at its
  // name is held by a writer that lets nobody else in.
  std::filesystem::remove(folder_.File("WDOKTEXT.TXT"));
  folder_.Write("WDOKTEXT.TXT", Blocks(hu.Document.IndexBlockId, hu.Document.DataBlockId, {"new"}));
  sys::SharedFile writer;
  ASSERT_TRUE(writer.Open(folder_.File("WDOKTEXT.TXT"), sys::FileAccess::ReadWrite,
                          sys::FileShare::DenyReadWrite));
  try {
    ReloadDocumentTexts();
    ADD_FAILURE() << "no error";
  } catch (const EKorvError& e) {
    EXPECT_STREQ(e.what(), "Hiba|Hiba a szövegfile megnyitása közben");
  }
  EXPECT_EQ(DocumentText(1), "doc");
  EXPECT_THROW(OpenTextTables(), EKorvError);
  writer.Close();
  ReloadDocumentTexts();
  EXPECT_EQ(DocumentText(1), "new");
}

// Damaged tables: whatever the records claim, a text holds only bytes of its
// own run and of the data block, and at most 255 of them.
TEST_F(TextTablesTest, DamagedRecordsNeverReadOutsideTheirRun) {
  const std::string longRun = std::string(1, char(255)) + std::string(400, 'L');
  const std::string data = std::string("\x03" "abc") + "\xC8" "de" + longRun;  // 4 + 3 + 401 bytes
  struct Case {
    const char* what;
    std::string record;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"well formed", Record(1, 4), "abc"},
      {"run past the data", Record(6, 500), ""},
      {"first byte before the data", Record(-3, 4), ""},
      {"first byte zero", Record(0, 4), ""},
      {"length byte beyond the run", Record(5, 3), "de"},
      {"run longer than 256 bytes", Record(8, 401), std::string(255, 'L')},
      {"run ending exactly at the data's end", Record(int32_t(data.size()), 1), ""},
  };
  std::string index;
  for (const Case& c : cases) index += c.record;
  index += "\x01\x00\x00";  // a record cut short at the end of the block
  folder_.Write("table.txt", Block(1, index) + Block(2, data) + Block(3, "cut").substr(0, 7));
  TStringTable t(folder_.File("table.txt"), 1, 2);
  EXPECT_EQ(t.Count(), int64_t(cases.size()));
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(t.GetText(int32_t(k + 1)), cases[k].expected) << cases[k].what;
  EXPECT_EQ(t.GetText(int32_t(cases.size() + 1)), "");
}

// A table read a page of its index at a time gives every text the whole
// index gives: the shipped document table over all its ids and past its
// end, and a table written here whose records straddle page boundaries.
TEST_F(TextTablesTest, APagedIndexGivesTheSameTexts) {
  const TDocumentLanguageRec& d = LanguageEntry(DocumentLanguage).Document;
  const std::string shipped = std::string(KORVAN_BIN_DIR) + "/WDOKTEXT.TXT";
  const TStringTable whole(shipped, d.IndexBlockId, d.DataBlockId);
  const TStringTable paged(shipped, d.IndexBlockId, d.DataBlockId, TTextIndex::Paged);
  ASSERT_GT(whole.Count(), 1604);
  EXPECT_EQ(paged.Count(), whole.Count());
  for (int32_t id = -1; id <= int32_t(whole.Count()) + 2; ++id) {
    ASSERT_EQ(paged.GetText(id), whole.GetText(id)) << id;
  }
  // 7000 records of 6 bytes: three index pages of 16 KB, records 2731 and
  // 5462 across the boundaries.
  std::vector<std::string> texts;
  for (int32_t n = 1; n <= 7000; ++n) texts.push_back(n % 97 == 0 ? std::string() : "t" + std::to_string(n));
  folder_.Write("T.TXT", Blocks(7, 8, texts));
  const TStringTable mine(folder_.File("T.TXT"), 7, 8, TTextIndex::Paged);
  for (int32_t id : {1, 96, 97, 2730, 2731, 2732, 5461, 5462, 5463, 7000, 7001}) {
    EXPECT_EQ(mine.GetText(id), size_t(id) <= texts.size() ? texts[size_t(id) - 1] : std::string()) << id;
  }
}
