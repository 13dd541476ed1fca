// A small table's exports match their golden files (HTML in UTF-8 with & < > " escaped, a text listing with CR LF lines, a dBASE table with unique field names) and open in LibreOffice where it is installed; the dBASE import and the snapshot reader take nothing on trust, answer with their codes and keep line breaks from shifting cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Exception.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysCodePage.h"
#include "platform/vcl/Form.h"
#include "ui/controls/SajatGrid.h"
#include "ui/controls/tests/GridOwner.h"

namespace {

const std::string kCode(kCellCodeMarkUtf8);
const std::string kMarkup(kMarkupTextMarkUtf8);

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Golden(const std::string& name) { return std::string(KORVAN_TEST_DATA) + "/grid/" + name; }

// The small table of the exports: a row header, a text, a hidden column, a
// real column with a markup caption, a colour, a check box and a note.
struct TSmallTable {
  TForm form{nullptr};
  TTmrDrawGrid* grid;
  std::vector<std::vector<std::string>> rows = {
      {"", "Beam & <column>", "9", "-1.25", "255", "1", "\"quoted\""},
      {"", "\xC5\x90r-\xC5\xB0", "7", "12.5" + kCode + "-14", "65280", "0", kMarkup + "\\s_x^2"},
      {"", "Sum", "", "11.25" + kCode + "-10", "x", kInvalidCell, "a\r\nb"},
  };
  TSmallTable() {
    SetDecimalSeparator('.');
    grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetColumnCount(7);
    grid->SetColumn(0, true, false, okText, 3, 0, 1, "No.", "Row", -1);
    grid->SetColumn(1, true, true, okText, 12, 0, 0, "Name", "Name", -1);
    grid->SetColumn(2, false, true, okFloat, 6, 1, 1, "Hidden", "", -1);
    grid->SetColumn(3, true, true, okFloat, 8, 2, 1, "N_x|[kN]", "Axial force", -1);
    grid->SetColumn(4, true, true, okColor, 4, 0, 0, "Colour", "", -1);
    grid->SetColumn(5, true, true, okCheck, 2, 0, 2, "Fixed", "", -1);
    grid->SetColumn(6, true, true, okText, 10, 0, 2, "Note", "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [this](TObject*, int32_t r, int32_t c) -> std::string {
      if (r < 1 || size_t(r) > rows.size()) return {};
      return c == 0 ? std::to_string(r) : rows[size_t(r - 1)][size_t(c)];
    };
    grid->OnTEXConv = [](TObject*, std::string& s) {
      std::string out;
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' || s[i] == '^') continue;
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 's') {
          out += "sigma";
          ++i;
          continue;
        }
        out += s[i];
      }
      s = out;
    };
    grid->OnHtmlHeader = [](TObject*, std::string& t1, std::string& t2, std::string& t3, std::string& t4, std::string& t5) {
      t1 = "Korvan";
      t2 = "model <1>.kvs";
      t3 = "Bar forces";
      t4 = "Korvan 0.1";
      t5 = "2024-01-01";
    };
    grid->OnFileHeader = [](TObject*, std::string& s) { s = "Korvan - model.kvs"; };
    grid->FixedColColor = clBtnFace;
    grid->Title1 = "Forces & moments";
    grid->Title2 = "Case 1";
    grid->SetDataRowCount(3);
  }
};

// The dBASE header's date bytes (1 to 3) hold the day of writing.
std::string WithoutDate(std::string dbf) {
  if (dbf.size() > 4) dbf.replace(1, 3, 3, '\0');
  return dbf;
}

void ExpectGolden(const std::string& actual, const std::string& name) {
  const std::string expected = ReadFile(Golden(name));
  if (actual != expected) {
    std::ofstream(std::string(KORVAN_BIN_DIR) + "/../" + name, std::ios::binary) << actual;
    ADD_FAILURE() << name << " differs from its golden file; the export is in the build folder";
  }
}

// LibreOffice converts a file to CSV (UTF-8) through an import filter.
std::string ToCsv(const ScratchFolder& dir, const std::string& file, const std::string& filter) {
  const std::string out = dir.Path() + "csv/";
  std::filesystem::create_directories(out);
  const std::string profile = "file://" + dir.Path() + "profile";
  const std::string cmd = "soffice -env:UserInstallation=" + profile + " --headless --infilter=\"" + filter +
                          "\" --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + out + "' '" +
                          dir.File(file) + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  return ReadFile(out + std::filesystem::path(file).stem().string() + ".csv");
}

}  // namespace

TEST(GridExports, SmallTableMatchesItsGoldenFiles) {
  TSmallTable t;
  ScratchFolder dir;
  t.grid->ExportHtml(dir.File("table.html"));
  t.grid->ExportText(dir.File("table.txt"));
  t.grid->ExportDbf(dir.File("table.dbf"));
  const std::string html = dir.Read("table.html");
  ExpectGolden(html, "table.html");
  ExpectGolden(dir.Read("table.txt"), "table.txt");
  const std::string dbf = dir.Read("table.dbf");
  ExpectGolden(WithoutDate(dbf), "table.dbf");
  // What the golden files hold, said once more where it matters.
  EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
  EXPECT_NE(html.find("Beam &amp; &lt;column&gt;"), std::string::npos);
  EXPECT_NE(html.find("&quot;quoted&quot;"), std::string::npos);
  EXPECT_NE(html.find("    <td><font size=\"1\"> </font></td>"), std::string::npos);
  const std::string text = dir.Read("table.txt");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  EXPECT_EQ(text.find("Hidden"), std::string::npos);
  // Years count from 1900 in the dBASE header.
  ASSERT_GT(dbf.size(), 32u);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(uint8_t(dbf[1]), tm.tm_year);
}

// The listing and the dBASE table ask the owner for each cell once; where
// they keep only some rows' texts between their passes, they read the others
// again and write the same files.
TEST(GridExports, EachCellIsReadOnceOrAgainPastTheKeptTexts) {
  for (size_t limit : {size_t(0), size_t(1), size_t(40)}) {
    TSmallTable t;
    int64_t reads = 0;
    auto read = t.grid->OnRead;
    t.grid->OnRead = [&](TObject* s, int32_t r, int32_t c) {
      ++reads;
      return read(s, r, c);
    };
    t.grid->ExportKeepLimit = limit;
    ScratchFolder dir;
    t.grid->ExportText(dir.File("table.txt"));
    // Three rows of six shown columns.
    if (limit == 0) {
      EXPECT_EQ(reads, 18);
    }
    reads = 0;
    t.grid->ExportDbf(dir.File("table.dbf"));
    if (limit == 0) {
      EXPECT_EQ(reads, 18);
    }
    ExpectGolden(dir.Read("table.txt"), "table.txt");
    ExpectGolden(WithoutDate(dir.Read("table.dbf")), "table.dbf");
  }
}

TEST(GridExports, DbaseFieldNamesAreUniqueAndFieldsNeverEmpty) {
  TSmallTable t;
  t.grid->Columns[1].Caption = "N_x|[kN]";
  t.grid->Columns[6].Caption = "";
  t.grid->UpdateVisibleColumns(false);
  for (auto& r : t.rows) r[6] = "";
  ScratchFolder dir;
  t.grid->ExportDbf(dir.File("t.dbf"));
  const std::string dbf = dir.Read("t.dbf");
  std::vector<std::string> names;
  for (size_t at = 32; at + 32 <= dbf.size() && dbf[at] != 13; at += 32) {
    names.push_back(dbf.substr(at, dbf.find('\0', at) - at));
    EXPECT_GE(uint8_t(dbf[at + 16]), 1) << names.back();
    // Character fields, real ones too, carry no decimals: readers take that
    // byte for the high byte of the length.
    EXPECT_EQ(dbf[at + 11], 'C') << names.back();
    EXPECT_EQ(dbf[at + 17], 0) << names.back();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"NO", "NX", "NX_2", "COLOUR", "FIXED", "_"}));
}

// LibreOffice takes half a minute to start twice: CTest runs this on its own
// (grid_exports_libreoffice), beside the other tests.
TEST(GridLibreOffice, ReadsTheHtmlAndDbaseFiles) {
  ASSERT_EQ(std::system("command -v soffice >/dev/null 2>&1"), 0)
      << "LibreOffice is not installed: scripts/install-deps installs libreoffice-calc-nogui";
  TSmallTable t;
  ScratchFolder dir;
  t.grid->ExportHtml(dir.File("page.html"));
  t.grid->ExportDbf(dir.File("rows.dbf"));
  const std::string fromHtml = ToCsv(dir, "page.html", "HTML (StarCalc)");
  // An installation without its spreadsheet part converts nothing.
  ASSERT_FALSE(fromHtml.empty()) << "LibreOffice has no spreadsheet import: scripts/install-deps installs "
                                   "libreoffice-calc-nogui";
  EXPECT_NE(fromHtml.find("No. ,Name ,Nx [kN],Colour ,Fixed ,Note \n"), std::string::npos) << fromHtml;
  EXPECT_NE(fromHtml.find("\n1,Beam & <column>,-1.25,,1,\"\"\"quoted\"\"\"\n"), std::string::npos) << fromHtml;
  EXPECT_NE(fromHtml.find("\n2,\xC5\x90r-\xC5\xB0,12.5,,0,sx2\n"), std::string::npos) << fromHtml;
  // The dBASE driver is a package of its own.
  ASSERT_TRUE(std::filesystem::exists("/usr/lib/libreoffice/program/libdbaselo.so"))
      << "LibreOffice has no dBASE driver: scripts/install-deps installs libreoffice-base-drivers";
  // Import filter option 33: the Central European code page of the fields.
  const std::string fromDbf = ToCsv(dir, "rows.dbf", "dBase:33");
  const std::string expected =
      "\"NO,C,3\",\"NAME,C,15\",\"NX,C,5\",\"COLOUR,C,6\",\"FIXED,C,5\",\"NOTE,C,8\"\n"
      "1,Beam & <column>,-1.25,255,1,\"\"\"quoted\"\"\"\n"
      "2,\xC5\x90r-\xC5\xB0, 12.5,65280,0,sigmax2\n"
      "3,Sum,11.25,x,,a b\n";
  EXPECT_EQ(fromDbf, expected);
}

// ---- dBASE import ----------------------------------------------------------------------

namespace {

struct ImportFixture : ::testing::Test {
  TForm form{nullptr};
  TTmrDrawGrid* grid = nullptr;
  TGridOwner owner;
  ScratchFolder dir;
  void SetUp() override {
    SetDecimalSeparator('.');
    grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    owner.Attach(grid, 3);
    grid->ExportDbf(dir.File("rows.dbf"));
  }
  // Makes the table empty (mode 2).
  void Empty() {
    owner.rows.clear();
    grid->SetDataRowCount(0);
    owner.log.clear();
  }
};
using DbaseImport = ImportFixture;

}  // namespace

TEST_F(DbaseImport, ExportedRowsComeBackThroughTheWriteEvents) {
  const auto exported = owner.rows;
  Empty();
  std::vector<int32_t> stages;
  grid->OnProgress = [&](TObject*, int32_t stage, int32_t) { stages.push_back(stage); };
  int32_t fields = 0;
  ASSERT_EQ(grid->ImportDbf(dir.File("rows.dbf"), fields), 0);
  EXPECT_EQ(fields, TGridOwner::kColumns);
  EXPECT_EQ(grid->Mode(), 0);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(owner.rows, exported);
  // The check pass writes nothing and comes first.
  EXPECT_EQ(owner.Calls("Write 3").size(), owner.Calls("Write 5").size());
  EXPECT_EQ(stages.front(), 0);
  EXPECT_EQ(stages.back(), 4);
}

TEST_F(DbaseImport, DamagedFilesAnswerWithTheirCodes) {
  const std::string good = dir.Read("rows.dbf");
  const uint32_t header = uint8_t(good[8]) | uint32_t(uint8_t(good[9])) << 8;
  const uint32_t record = uint8_t(good[10]) | uint32_t(uint8_t(good[11])) << 8;
  struct TCase {
    std::string name, bytes;
    int32_t code;
  };
  std::string noEnd = good.substr(0, header - 1);
  std::string badLength = good;
  badLength[10] = char(badLength[10] + 1);
  std::string fewerFields = good;
  fewerFields.erase(32, 32);
  const TCase cases[] = {
      {"short", good.substr(0, 32), 5},
      {"no end mark", std::string(noEnd).replace(noEnd.size() - 1, 1, "X"), 5},
      {"record length", badLength, 5},
      {"header only", good.substr(0, header), 5},
      {"field count", fewerFields, 3},
  };
  for (const TCase& c : cases) {
    Empty();
    dir.Write(c.name, c.bytes);
    int32_t fields;
    EXPECT_EQ(grid->ImportDbf(dir.File(c.name), fields), c.code) << c.name;
    EXPECT_TRUE(owner.rows.empty()) << c.name;
    EXPECT_EQ(grid->Mode(), 2) << c.name;
    EXPECT_EQ(grid->BulkState, 0);
  }
  int32_t fields;
  EXPECT_EQ(grid->ImportDbf(dir.File("missing.dbf"), fields), 1);
  // One field fewer, and an owner that fills the last column itself.
  grid->OnDefaultText = [](TObject*, int32_t row, int32_t col, std::string& s) {
    if (row == 0 && col == 0) s = "1";
    else s = "extra";
  };
  std::string lastMissing = good;
  lastMissing.erase(32 + 32 * (TGridOwner::kColumns - 1), 32);
  const uint32_t lastLength = uint8_t(good[32 + 32 * (TGridOwner::kColumns - 1) + 16]);
  lastMissing[8] = char((header - 32) & 0xFF);
  lastMissing[9] = char((header - 32) >> 8);
  lastMissing[10] = char((record - lastLength) & 0xFF);
  lastMissing[11] = char((record - lastLength) >> 8);
  std::string records = lastMissing.substr(header - 32);
  std::string cut;
  for (size_t at = 0; at + record <= records.size(); at += record) cut += records.substr(at, record - lastLength);
  lastMissing = lastMissing.substr(0, header - 32) + cut;
  dir.Write("fewer", lastMissing);
  Empty();
  EXPECT_EQ(grid->ImportDbf(dir.File("fewer"), fields), 0);
  EXPECT_EQ(fields, TGridOwner::kColumns - 1);
  ASSERT_EQ(owner.rows.size(), 3u);
  EXPECT_EQ(owner.rows[2][TGridOwner::kColumns - 1], "extra");
}

TEST_F(DbaseImport, AHeaderClaimingMoreRowsReadsTheWholeOnes) {
  std::string bytes = dir.Read("rows.dbf");
  bytes[4] = char(0xFF);
  bytes[5] = char(0xFF);
  bytes[6] = char(0xFF);
  bytes[7] = char(0x7F);
  // Half of a fourth record, and the second record deleted.
  const uint32_t header = uint8_t(bytes[8]) | uint32_t(uint8_t(bytes[9])) << 8;
  const uint32_t record = uint8_t(bytes[10]) | uint32_t(uint8_t(bytes[11])) << 8;
  bytes += bytes.substr(header, record / 2);
  bytes[header + record] = '*';
  dir.Write("claims.dbf", bytes);
  Empty();
  int32_t fields;
  ASSERT_EQ(grid->ImportDbf(dir.File("claims.dbf"), fields), 0);
  ASSERT_EQ(owner.rows.size(), 2u);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(owner.rows[1][1], "row 3");
}

TEST_F(DbaseImport, ARefusedRecordWritesNothing) {
  owner.rows[1][1] = "bad";
  grid->ExportDbf(dir.File("bad.dbf"));
  Empty();
  int32_t fields;
  EXPECT_EQ(grid->ImportDbf(dir.File("bad.dbf"), fields), 4);
  EXPECT_TRUE(owner.rows.empty());
  EXPECT_TRUE(owner.Calls("Write 5").empty());
}

// ---- Snapshot ---------------------------------------------------------------------------

TEST(GridSnapshot, SavesAndReplaysWithoutTheOwner) {
  TForm form(nullptr);
  auto* g = new TTmrDrawGrid(&form);
  g->SetParent(&form);
  g->SetColumnCount(3);
  g->SetColumn(1, true, true, okText, 201, 0, 0, "Name", "The name", -1);
  g->SetColumn(2, false, true, okFloat, 8, 2, 1, "L|[m]", "Length", 40);
  g->UpdateVisibleColumns(false);
  g->Title1 = "Title";
  g->Title2 = "Second\r\ntitle";
  g->KeyColumns = 1;
  std::vector<std::vector<std::string>> cells = {{"1", "two\r\nlines", "1.5" + kCode + "-11"}, {"2", "b", "2.5"}};
  g->OnRead = [&](TObject*, int32_t r, int32_t c) { return cells[size_t(r - 1)][size_t(c)]; };
  g->SetDataRowCount(2);
  auto list = g->SaveToStringList();
  ASSERT_EQ(list->Count(), 6 + 12 + 6);
  EXPECT_EQ((*list)[1], "Second title");
  EXPECT_EQ((*list)[6], "++FKAB");
  // A length whose byte would end the line (201 + 65 is 10) takes the next one.
  EXPECT_EQ((*list)[6 + 4], std::string("++A\x0B" "AA"));
  EXPECT_EQ((*list)[6 + 8], "-+FICB");
  EXPECT_EQ((*list)[6 + 12 + 1], "two lines");

  ScratchFolder dir;
  ASSERT_TRUE(g->SaveToTextFile(dir.File("t.tbl")));
  TForm form2(nullptr);
  auto* h = new TTmrDrawGrid(&form2);
  h->SetParent(&form2);
  ASSERT_TRUE(h->LoadFromTextFile(dir.File("t.tbl")));
  EXPECT_TRUE(h->HasSnapshot());
  EXPECT_EQ(h->Title2, "Second title");
  EXPECT_EQ(h->ColumnCount(), 3);
  EXPECT_EQ(h->KeyColumns, 1);
  EXPECT_FALSE(h->Columns[2].Visible);
  EXPECT_EQ(h->Columns[2].Width, -1);
  EXPECT_EQ(h->Columns[1].MaxLength, 202);
  EXPECT_EQ(h->Columns[2].Decimals, 2);
  EXPECT_EQ(h->DataRows, 2);
  std::string text;
  h->ReadCell(2, 1, text);
  EXPECT_EQ(text, "b");
  h->ReadCell(1, 2, text);
  EXPECT_EQ(text, "1.5" + kCode + "-11");
  h->ReadCell(1, 1, text);
  EXPECT_EQ(text, "two lines");
}

TEST(GridSnapshot, DamagedListsAreRefusedOrReadAsFarAsWhole) {
  TForm form(nullptr);
  auto* g = new TTmrDrawGrid(&form);
  g->SetParent(&form);
  g->SetColumnCount(2);
  std::vector<std::string> cells = {"a", "b", "c", "d"};
  g->OnRead = [&](TObject*, int32_t r, int32_t c) { return cells[size_t((r - 1) * 2 + c)]; };
  g->SetDataRowCount(2);
  auto good = g->SaveToStringList();
  ASSERT_EQ(good->Count(), 6 + 8 + 4);
  auto damaged = [&](int line, const std::string& text) {
    auto l = std::make_unique<TStringList>();
    l->Assign(*good);
    l->SetString(line, text);
    return l;
  };
  TForm form2(nullptr);
  auto* h = new TTmrDrawGrid(&form2);
  h->SetParent(&form2);
  const int before = h->ColumnCount();
  for (auto& bad : {damaged(3, "x"), damaged(3, "-1"), damaged(3, "99999999"), damaged(2, "1e3"), damaged(6, "++"),
                    damaged(6, "++~AAA"), damaged(6, "**AAAB"), damaged(9, "wide")}) {
    EXPECT_FALSE(h->LoadFromStringList(*bad));
    EXPECT_EQ(h->ColumnCount(), before);
    EXPECT_FALSE(h->HasSnapshot());
  }
  // Cut in the last row: one whole row is shown, and rows beyond read empty.
  auto cut = std::make_unique<TStringList>();
  cut->Assign(*good);
  cut->Delete(cut->Count() - 1);
  ASSERT_TRUE(h->LoadFromStringList(*cut));
  EXPECT_EQ(h->DataRows, 1);
  std::string text;
  h->ReadCell(2, 1, text);
  EXPECT_EQ(text, "");
  h->ReadCell(1, 1, text);
  EXPECT_EQ(text, "b");
}

namespace {

// FNV-1a of a file's bytes: the large exports are compared with the outputs
// of an earlier build by their hashes.
uint64_t ExportHash(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::string LargeTableNumber(double v, int decimals, char separator) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// A table of many rows whose exports fill the write buffer several times:
// negative and positive numbers, accented names, markup and empty cells.
struct TLargeExportTable {
  TForm form{nullptr};
  TTmrDrawGrid* grid;
  static constexpr int32_t kRows = 200000;
  // byRuns: the owner reads runs of rows too, with the same texts.
  explicit TLargeExportTable(char separator = '.', bool byRuns = false) {
    SetDecimalSeparator(separator);
    grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetColumnCount(6);
    grid->SetColumn(0, true, false, okInteger, 7, 0, 1, "No.", "Row", -1);
    grid->SetColumn(1, true, true, okText, 12, 0, 0, "Name", "", -1);
    grid->SetColumn(2, true, true, okFloat, 8, 3, 1, "N|[kN]", "", -1);
    grid->SetColumn(3, true, true, okFloat, 8, 2, 1, "M|[kNm]", "", -1);
    grid->SetColumn(4, true, true, okInteger, 5, 0, 1, "Case", "", -1);
    grid->SetColumn(5, true, true, okText, 10, 0, 2, "Note", "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [separator](TObject*, int32_t r, int32_t c) -> std::string {
      if (r < 1 || r > kRows) return {};
      switch (c) {
        case 0: return std::to_string(r);
        case 1: return r % 13 == 0 ? "\xC5\x90r-\xC5\xB0 " + std::to_string(r % 97) : "Bar " + std::to_string(r % 1000);
        case 2: return LargeTableNumber(double(r % 977) * 0.125 - 50, 3, separator);
        case 3: return r % 11 == 0 ? std::string() : LargeTableNumber(double((r * 7) % 2003) * -0.01, 2, separator);
        case 4: return std::to_string(r % 9);
        default: return r % 5 == 0 ? kMarkup + "\\s_x" : std::string(size_t(r % 4), 'z');
      }
    };
    if (byRuns)
      grid->OnReadColumn = [read = grid->OnRead](TObject* s, int32_t first, int32_t count, int32_t c, TCellRun& run) {
        for (int32_t r = first; r < first + count; ++r) run.Add(read(s, r, c));
        return true;
      };
    grid->OnTEXConv = [](TObject*, std::string& s) { s = "[" + s + "]"; };
    grid->OnFileHeader = [](TObject*, std::string& s) { s = "Korvan - large.kvs"; };
    grid->Title1 = "Bar forces";
    grid->SetDataRowCount(kRows);
  }
};

}  // namespace

// The exports of a table larger than the write buffer are the bytes an
// earlier build wrote, whether the texts are kept between the passes or read
// again.
// The same where the owner reads runs of rows.
TEST(GridExports, LargeTableExportsKeepTheirBytes) {
  for (const bool byRuns : {false, true})
  for (size_t limit : {size_t(0), size_t(3) << 20}) {
    SCOPED_TRACE(byRuns ? "by runs" : "cell by cell");
    TLargeExportTable t('.', byRuns);
    t.grid->ExportKeepLimit = limit;
    ScratchFolder dir;
    t.grid->ExportText(dir.File("large.txt"));
    t.grid->ExportDbf(dir.File("large.dbf"));
    const std::string text = dir.Read("large.txt"), dbf = WithoutDate(dir.Read("large.dbf"));
    EXPECT_EQ(text.size(), 11158707u) << "limit " << limit;
    EXPECT_EQ(ExportHash(text), 15838976576587467596ull) << "limit " << limit;
    EXPECT_EQ(dbf.size(), 8000225u) << "limit " << limit;
    EXPECT_EQ(ExportHash(dbf), 2618228608594478161ull) << "limit " << limit;
  }
}

// Under a decimal comma the dBASE table still holds decimal points.
TEST(GridExports, LargeTableWithDecimalCommasKeepsItsDbaseBytes) {
  for (const bool byRuns : {false, true})
  for (size_t limit : {size_t(0), size_t(3) << 20}) {
    SCOPED_TRACE(byRuns ? "by runs" : "cell by cell");
    TLargeExportTable t(',', byRuns);
    t.grid->ExportKeepLimit = limit;
    ScratchFolder dir;
    t.grid->ExportDbf(dir.File("large.dbf"));
    SetDecimalSeparator('.');
    const std::string dbf = WithoutDate(dir.Read("large.dbf"));
    // The same bytes as the table written under a decimal point.
    EXPECT_EQ(dbf.size(), 8000225u) << "limit " << limit;
    EXPECT_EQ(ExportHash(dbf), 2618228608594478161ull) << "limit " << limit;
  }
}

namespace {

// An owner that tells the name column's widest text before the rows are
// read (0: it does not).
class TKnownWidthGrid : public TTmrDrawGrid {
 public:
  using TTmrDrawGrid::TTmrDrawGrid;
  size_t known = 0;
  size_t KnownColumnTextWidth(int32_t logicalColumn) override { return logicalColumn == 1 ? known : 0; }
};

}  // namespace

// A text wider than every one before it, in a row far past the first
// thousands and none of the spread rows read ahead: the dBASE table and the
// listing still place every row in the final widths, those written before it
// too, whether the wide row comes early or late and whether the texts are
// kept or read again. The same where several rows, each in a later chunk of
// rows, are each wider than the one before (the widths change again and
// again while the rows are read). The same where the owner tells the
// column's widest text before the reading, rightly, wider than any text
// (the file is laid out by the texts all the same) or narrower.
TEST(GridExports, ALateWideTextWidensEveryRecordAndLine) {
  struct Case {
    int32_t rows;
    std::vector<int32_t> wideRows;
    size_t known = 0;  // the name column's widest text as its owner tells it
  };
  const Case cases[] = {{30000, {9001}},
                        {30000, {20000}},
                        {30000, {29999}},
                        {60000, {9001, 17000, 25000}},
                        {30000, {29999}, 17},
                        {60000, {9001, 17000, 25000}, 23},
                        {30000, {29999}, 40},
                        {30000, {20000}, 4}};
  for (const Case& k : cases)
    for (const size_t limit : {size_t(0), size_t(200) << 10}) {
      SCOPED_TRACE("rows " + std::to_string(k.rows) + ", first wide row " + std::to_string(k.wideRows[0]) +
                   " of " + std::to_string(k.wideRows.size()) + ", limit " + std::to_string(limit) + ", known " +
                   std::to_string(k.known));
      // Each wide row's name three characters longer than the one before.
      std::map<int32_t, std::string> wide;
      for (size_t i = 0; i < k.wideRows.size(); ++i)
        wide[k.wideRows[i]] = "a much wider name" + std::string(3 * i, '+');
      const size_t widest = wide.at(k.wideRows.back()).size();
      TForm form(nullptr);
      auto* grid = new TKnownWidthGrid(&form);
      grid->known = k.known;
      grid->SetParent(&form);
      grid->SetColumnCount(3);
      grid->SetColumn(0, true, false, okInteger, 7, 0, 1, "No.", "Row", -1);
      grid->SetColumn(1, true, true, okText, 12, 0, 0, "Name", "", -1);
      grid->SetColumn(2, true, true, okText, 12, 0, 1, "Mark", "", -1);
      grid->UpdateVisibleColumns(true);
      grid->OnRead = [&](TObject*, int32_t r, int32_t c) -> std::string {
        if (c == 0) return std::to_string(r);
        if (c == 1) return wide.count(r) ? wide.at(r) : "n" + std::to_string(r % 7);
        return "m";
      };
      grid->SetDataRowCount(k.rows);
      grid->ExportKeepLimit = limit;
      ScratchFolder dir;
      // The dBASE table's records: a blank, then 5, the widest name's and 4
      // bytes (the numbers to the right, the texts to the left), each wide
      // row's with its whole text.
      grid->ExportDbf(dir.File("wide.dbf"));
      const std::string dbf = dir.Read("wide.dbf");
      const size_t header = 32 * 4 + 1, record = 1 + 5 + widest + 4;
      ASSERT_GE(dbf.size(), header);
      EXPECT_EQ(uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8, int(record));
      EXPECT_EQ(dbf.size(), header + size_t(k.rows) * record);
      for (const auto& [row, name] : wide) {
        const std::string number = std::to_string(row);
        EXPECT_EQ(dbf.substr(header + size_t(row - 1) * record, record),
                  " " + std::string(5 - number.size(), ' ') + number + name + std::string(widest - name.size(), ' ') +
                      "m   ");
      }

      // The listing's lines.
      grid->ExportText(dir.File("wide.txt"));
      const std::string text = dir.Read("wide.txt");
      // Each line: the number, the name and the mark, each with a blank on
      // either side.
      const size_t lineLength = (5 + 2) + (widest + 2) + (4 + 2);
      const std::string rule(lineLength, '-');
      size_t at = text.find("\r\n" + rule + "\r\n\r\n");
      ASSERT_NE(at, std::string::npos);
      at += rule.size() + 6;
      int32_t rows = 0;
      for (size_t next; (next = text.find("\r\n", at)) != std::string::npos && text.compare(at, rule.size(), rule) != 0;
           at = next + 2) {
        ASSERT_EQ(next - at, lineLength) << "line " << rows + 1 << ": " << text.substr(at, next - at);
        ++rows;
      }
      EXPECT_EQ(rows, k.rows);
      for (const auto& [row, name] : wide) {
        const std::string number = std::to_string(row);
        EXPECT_NE(text.find(" " + std::string(5 - number.size(), ' ') + number + "  " + name +
                            std::string(widest - name.size(), ' ') + "     m \r\n"),
                  std::string::npos)
            << row;
      }
    }
}

// An export that stops on the way, after the first rows' chunks were written
// (the owner fails past them), leaves the file that stood there as it was
// and no half-written file beside it.
TEST(GridExports, AnExportThatFailsOnTheWayLeavesTheFormerFileAsItWas) {
  constexpr int32_t kRows = 30000, kFailingRow = 25000;
  for (const bool dbase : {false, true}) {
    SCOPED_TRACE(dbase ? "dBASE" : "text");
    TForm form(nullptr);
    auto* grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetColumnCount(2);
    grid->SetColumn(0, true, false, okInteger, 7, 0, 1, "No.", "Row", -1);
    grid->SetColumn(1, true, true, okText, 12, 0, 0, "Name", "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [](TObject*, int32_t r, int32_t c) -> std::string {
      if (r == kFailingRow) throw EReadError("the table's owner failed");
      return c == 0 ? std::to_string(r) : "n" + std::to_string(r % 7);
    };
    grid->SetDataRowCount(kRows);
    ScratchFolder dir;
    const std::string name = dbase ? "former.dbf" : "former.txt";
    std::ofstream(dir.File(name), std::ios::binary) << "the engineer's former export";
    EXPECT_THROW(dbase ? grid->ExportDbf(dir.File(name)) : grid->ExportText(dir.File(name)), EReadError);
    const std::string after = dir.Read(name);
    EXPECT_TRUE(after == "the engineer's former export") << after.size() << " bytes: " << after.substr(0, 40);
    int32_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);
  }
}

namespace {

// A table whose owner also reads runs of rows of a column: numbers (negative
// ones, cell codes, empty cells), names with units and accents, notes with
// line ends, invalid cells and one markup text, a hidden column, a column
// the runs never read, one they refuse past the first chunk and a text
// wider than all before it late in the table.
// A grid whose owner reads runs of some columns on the exporting thread.
class THereRunsGrid : public TTmrDrawGrid {
 public:
  using TTmrDrawGrid::TTmrDrawGrid;
  std::function<bool(int32_t, int32_t, int32_t, TCellRun&)> readHere;
  bool ReadColumnRunHere(int32_t first, int32_t count, int32_t column, TCellRun& run) override {
    return readHere && readHere(first, count, column, run);
  }
  std::function<bool(int32_t, std::vector<int32_t>&)> widest;
  bool WidestTextRows(int32_t column, std::vector<int32_t>& rows) override { return widest && widest(column, rows); }
};

struct TRunsTable {
  static constexpr int32_t kRows = 40000;
  TForm form{nullptr};
  THereRunsGrid* grid;
  std::atomic<int64_t> runs{0};
  int64_t hereRuns = 0;
  int64_t cellReads[9] = {};

  char separator = '.';

  static std::string Cell(int32_t r, int32_t c, char separator = '.') {
    switch (c) {
      case 0: return std::to_string(r);
      case 1: return r % 7 == 0 ? "q " + std::to_string(r % 50) + " kN/m\xC2\xB2" : "Bar " + std::to_string(r % 1000);
      case 2:
        if (r % 17 == 0) return {};
        // Cell codes in the first chunk only: the later ones are plain ASCII.
        return LargeTableNumber(double(r % 977) * 0.25 - 120, 3, separator) +
               (r % 23 == 0 && r < 8000 ? kCode + "-14" : "");
      case 3: return std::to_string(r % 5);
      case 4:
        if (r == 15000) return kMarkup + "\\s_x";
        if (r % 31 == 0) return kInvalidCell;
        return r % 19 == 0 ? "a\r\nb" : std::string(size_t(r % 3), 'z');
      case 5: return std::to_string(-(r % 400));
      case 6: return r == 21000 ? "a much wider remark" : "m";
      default: return r % 29 == 0 ? kInvalidCell : LargeTableNumber(double(r % 311) * 0.01, 2, separator);
    }
  }

  // here: the notes and the cases (negative numbers) are read by runs on
  // the exporting thread instead of cell by cell.
  // The owner names the rows of each column's widest text: for the
  // numbers row 1 (-119.750, eight characters as every number below -100),
  // for the other columns every row (but the one given).
  void NameRows(int32_t notNamed = 0) {
    grid->widest = [notNamed](int32_t c, std::vector<int32_t>& rows) {
      if (c == 2) {
        rows.push_back(1);
        return true;
      }
      for (int32_t r = 1; r <= kRows; ++r)
        if (r != notNamed) rows.push_back(r);
      return true;
    };
  }

  // separator: the decimal separator of the numbers and the program.
  explicit TRunsTable(bool byRuns, bool here = false, char separator = '.') : separator(separator) {
    SetDecimalSeparator(separator);
    grid = new THereRunsGrid(&form);
    grid->SetParent(&form);
    grid->SetColumnCount(8);
    grid->SetColumn(0, true, false, okInteger, 7, 0, 1, "No.", "Row", -1);
    grid->SetColumn(1, true, true, okText, 12, 0, 0, "Load", "", -1);
    grid->SetColumn(2, true, true, okFloat, 8, 3, 1, "N|[kN]", "", -1);
    grid->SetColumn(3, false, true, okInteger, 3, 0, 1, "Hidden", "", -1);
    grid->SetColumn(4, true, true, okText, 6, 0, 2, "Note", "", -1);
    grid->SetColumn(5, true, true, okInteger, 5, 0, 1, "Case", "", -1);
    grid->SetColumn(6, true, true, okText, 8, 0, 0, "Remark", "", -1);
    grid->SetColumn(7, true, true, okFloatP, 8, 2, 1, "A_s|[cm\xC2\xB2]", "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [this](TObject*, int32_t r, int32_t c) -> std::string {
      ++cellReads[c];
      return r >= 1 && r <= kRows ? Cell(r, c, this->separator) : std::string();
    };
    if (byRuns)
      grid->OnReadColumn = [this, here](TObject*, int32_t first, int32_t count, int32_t c, TCellRun& run) {
        if (c == 5 || (c == 7 && first > 30000) || (here && c == 4)) return false;
        ++runs;
        for (int32_t r = first; r < first + count; ++r) run.Add(Cell(r, c, this->separator));
        return true;
      };
    if (byRuns && here)
      grid->readHere = [this](int32_t first, int32_t count, int32_t c, TCellRun& run) {
        if (c != 4 && c != 5) return false;
        ++hereRuns;
        for (int32_t r = first; r < first + count; ++r)
          run.Add(r >= 1 && r <= kRows ? Cell(r, c, this->separator) : std::string());
        return true;
      };
    grid->OnTEXConv = [](TObject*, std::string& s) { s = "[" + s + "]"; };
    grid->OnFileHeader = [](TObject*, std::string& s) { s = "Korvan - runs.kvs"; };
    grid->Title1 = "Loads";
    grid->SetDataRowCount(kRows);
  }
};

}  // namespace

// The exports of an owner that reads runs of rows (on worker threads) are
// the bytes of the cell-by-cell reading, for every export, whether the texts
// are kept between the passes or read again, and where a chunk falls back to
// the cells one by one (a markup text, a refused run).
TEST(GridExports, RunsOfRowsWriteTheBytesOfTheCellByCellReading) {
  for (const size_t limit : {size_t(0), size_t(600) << 10}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    std::string files[2][3];
    for (const bool byRuns : {false, true}) {
      TRunsTable t(byRuns);
      t.grid->ExportKeepLimit = limit;
      // Where the texts are read again, a single worker reads the runs and
      // formats the chunks of all five chunks of rows.
      if (limit != 0) t.grid->ExportWorkers = 1;
      ScratchFolder dir;
      t.grid->ExportText(dir.File("runs.txt"));
      t.grid->ExportDbf(dir.File("runs.dbf"));
      const int64_t numbersRead = t.cellReads[2], casesRead = t.cellReads[5];
      t.grid->ExportHtml(dir.File("runs.html"));
      files[byRuns][0] = dir.Read("runs.txt");
      files[byRuns][1] = WithoutDate(dir.Read("runs.dbf"));
      files[byRuns][2] = dir.Read("runs.html");
      if (byRuns) {
        EXPECT_GT(t.runs.load(), 0);
        // The numbers came by runs but in the two chunks that fell back
        // (the markup text and the refused run) and the exports' width
        // samples: fewer cells than one export reads one by one; the
        // column never read by runs, cell by cell in both.
        if (limit == 0) {
          EXPECT_LT(numbersRead, TRunsTable::kRows);
        }
        EXPECT_GE(casesRead, 2 * TRunsTable::kRows);
      }
    }
    EXPECT_GT(files[0][0].size(), size_t(1) << 20);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(files[0][k] == files[1][k]) << "export " << k;
    // The late wide remark widened every line.
    EXPECT_NE(files[1][0].find(" 21000 "), std::string::npos);
    EXPECT_NE(files[1][0].find("kN/m\xC2\xB2"), std::string::npos);
    EXPECT_NE(files[1][0].find("a much wider remark"), std::string::npos);
  }
}

namespace {

// A table of `rows` rows (each row's number, and textOf(row) in a column of
// the kind, width, decimals and title given) exported as text and as dBASE,
// read cell by cell ([0]) and by runs ([1]); the dBASE files without their
// date.
using TBothWays = std::array<std::array<std::string, 2>, 2>;
TBothWays ExportedBothWays(int32_t rows, const std::function<std::string(int32_t)>& textOf, uint8_t kind,
                           int32_t width, int32_t decimals, const char* title, const std::string& stem) {
  TBothWays files;
  for (const bool byRuns : {false, true}) {
    SCOPED_TRACE(byRuns ? "by runs" : "cell by cell");
    TForm form(nullptr);
    auto* grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetColumnCount(2);
    grid->SetColumn(0, true, false, okInteger, 6, 0, 1, "No.", "Row", -1);
    grid->SetColumn(1, true, true, kind, width, 0, decimals, title, "", -1);
    grid->UpdateVisibleColumns(true);
    grid->OnRead = [&](TObject*, int32_t r, int32_t c) -> std::string {
      if (r < 1 || r > rows) return {};
      return c == 0 ? std::to_string(r) : textOf(r);
    };
    if (byRuns)
      grid->OnReadColumn = [&](TObject* s, int32_t first, int32_t count, int32_t c, TCellRun& run) {
        for (int32_t r = first; r < first + count; ++r) run.Add(grid->OnRead(s, r, c));
        return true;
      };
    grid->SetDataRowCount(rows);
    ScratchFolder dir;
    grid->ExportText(dir.File(stem + ".txt"));
    grid->ExportDbf(dir.File(stem + ".dbf"));
    files[byRuns][0] = dir.Read(stem + ".txt");
    files[byRuns][1] = WithoutDate(dir.Read(stem + ".dbf"));
  }
  return files;
}

}  // namespace

// A text the workers take by runs as it is only when every byte of it is
// printable ASCII, wherever in it a line end, a tab, a letter of two bytes
// or a cell code stands, in texts shorter and longer than eight bytes and
// at the end of a run's texts, and in texts from 243 to 313 bytes, whose
// length no longer fits the byte the workers note it in: the files are the
// cell-by-cell reading's.
TEST(GridExports, RunsTakeATextAsItIsOnlyWhereEveryByteIsPlain) {
  constexpr int32_t kRows = 20000;
  const std::string odd[] = {"", "\n", "\r", "\t", "\x7F", "\xC3\xA9", kCode + "-14", std::string(242, 'w'),
                             std::string(300, 'w')};
  const auto textOf = [&odd](int32_t r) {
    const size_t length = 1 + size_t(r % 13);
    const std::string& piece = odd[size_t(r / 13) % std::size(odd)];
    std::string text(length, 'a');
    // A cell code ends its text; the others stand anywhere in it.
    if (piece.rfind(kCode, 0) == 0) return text + piece;
    return text.insert(size_t(r / 91) % (length + 1), piece);
  };
  const TBothWays files = ExportedBothWays(kRows, textOf, okText, 16, 0, "Text", "odd");
  EXPECT_GT(files[0][0].size(), size_t(kRows) * 20);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(files[0][k] == files[1][k]) << "export " << k;
}

// A number's minus printed by the workers, with as many digits after it as
// the byte they note its length in holds and one more and fewer (and a minus
// alone, and one before a letter of two bytes), and plain numbers around the
// longest length noted: the files are the cell-by-cell reading's, every
// line as long as the rule.
TEST(GridExports, NegativeNumbersByRunsOfAnyLengthKeepTheCellByCellBytes) {
  constexpr int32_t kRows = 20000;
  const auto digits = [](size_t n) { return std::string(n, '7'); };
  const std::string odd[] = {"-",           "-1",          "-" + digits(125), "-" + digits(126),
                             "-" + digits(127), "-" + digits(128), digits(126),  digits(127),
                             digits(128),   digits(129),   "-\xC3\xA9",      "12"};
  const auto textOf = [&odd](int32_t r) { return odd[size_t(r) % std::size(odd)]; };
  const TBothWays files = ExportedBothWays(kRows, textOf, okInteger, 8, 1, "Value", "minus");
  EXPECT_NE(files[1][0].find(std::string(kPrintMinusUtf8) + digits(128) + " "), std::string::npos);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(files[0][k] == files[1][k]) << "export " << k;
  // The body's lines (between the second rule and the last) as long as the
  // rule in characters.
  const std::string& text = files[1][0];
  const size_t ruleStart = text.find("\r\n-") + 2;
  const size_t rule = text.find("\r\n", ruleStart) - ruleStart;
  const size_t bodyStart = text.find("\r\n\r\n", text.find("\r\n-", ruleStart + rule)) + 4;
  const size_t bodyEnd = text.rfind("\r\n-");
  size_t lines = 0;
  for (size_t at = bodyStart; at < bodyEnd; ++lines) {
    const size_t end = text.find("\r\n", at);
    ASSERT_EQ(Utf8Length(std::string_view(text).substr(at, end - at)), rule) << "line " << lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, size_t(kRows));
}

// Columns whose owner reads runs on the exporting thread keep the bytes of
// the cell-by-cell reading too: negative numbers with the printed minus,
// invalid cells left empty, and the texts that are not printable ASCII (line
// ends, the markup text) taken the whole way.
TEST(GridExports, RunsReadOnTheExportingThreadWriteTheBytesOfTheCellByCellReading) {
  std::string files[2][2];
  for (const bool byRuns : {false, true}) {
    TRunsTable t(byRuns, true);
    ScratchFolder dir;
    t.grid->ExportText(dir.File("here.txt"));
    t.grid->ExportDbf(dir.File("here.dbf"));
    files[byRuns][0] = dir.Read("here.txt");
    files[byRuns][1] = WithoutDate(dir.Read("here.dbf"));
    if (byRuns) {
      EXPECT_GT(t.hereRuns, 8) << "both columns, over several chunks of each export";
      EXPECT_LT(t.cellReads[5], TRunsTable::kRows) << "the cases came by runs but for the width samples";
    }
  }
  EXPECT_NE(files[1][0].find(std::string(kPrintMinusUtf8) + "399 "), std::string::npos) << "a printed minus";
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(files[0][k] == files[1][k]) << "export " << k;
}

// An owner that names the rows of each column's widest text has the exports
// write the file in one pass, reading each run of rows once and no row again
// past the texts kept, the bytes of the cell-by-cell reading (the dBASE
// records and the listing's lines put straight from the runs, the records
// with decimal points under a decimal comma too). Where a text is wider than the rows named give (the late wide
// remark, not named) the one pass is given up and the table exported the
// usual way, reading it again; where a column is not told there is no one
// pass: the same bytes each time.
TEST(GridExports, AnOwnerNamingTheWidestRowsHasTheFileWrittenInOnePass) {
  enum TTold { kEveryRow, kAllButTheWidest, kOneColumnUntold };
  struct TPointAfter {
    ~TPointAfter() { SetDecimalSeparator('.'); }
  } pointAfter;
  for (const char separator : {'.', ','}) {
    std::string cells[2];
    {
      TRunsTable t(false, false, separator);
      ScratchFolder dir;
      t.grid->ExportText(dir.File("cells.txt"));
      t.grid->ExportDbf(dir.File("cells.dbf"));
      cells[0] = dir.Read("cells.txt");
      cells[1] = WithoutDate(dir.Read("cells.dbf"));
    }
    for (const size_t limit : {size_t(0), size_t(600) << 10}) {
      if (separator != '.' && limit != 0) continue;
      // The runs and the number column's cells each export read, by how the
      // owner told.
      int64_t runs[3][2] = {}, numbers[3][2] = {};
      for (const TTold told : {kEveryRow, kAllButTheWidest, kOneColumnUntold}) {
        SCOPED_TRACE("told " + std::to_string(int(told)) + ", limit " + std::to_string(limit) + ", separator " +
                     separator);
        TRunsTable t(true, false, separator);
        t.grid->ExportKeepLimit = limit;
        if (limit != 0) t.grid->ExportWorkers = 1;
        t.NameRows(told == kAllButTheWidest ? 21000 : 0);
        if (told == kOneColumnUntold) {
          auto all = t.grid->widest;
          t.grid->widest = [all](int32_t c, std::vector<int32_t>& rows) { return c != 1 && all(c, rows); };
        }
        ScratchFolder dir;
        std::string files[2];
        for (int k = 0; k < 2; ++k) {
          const int64_t runsBefore = t.runs.load(), numbersBefore = t.cellReads[2];
          if (k == 0) t.grid->ExportText(dir.File("told.txt"));
          else t.grid->ExportDbf(dir.File("told.dbf"));
          runs[told][k] = t.runs.load() - runsBefore;
          numbers[told][k] = t.cellReads[2] - numbersBefore;
        }
        files[0] = dir.Read("told.txt");
        files[1] = WithoutDate(dir.Read("told.dbf"));
        for (int k = 0; k < 2; ++k) EXPECT_TRUE(files[k] == cells[k]) << "export " << k;
      }
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("export " + std::to_string(k) + ", limit " + std::to_string(limit));
        EXPECT_GT(runs[kEveryRow][k], 0);
        EXPECT_GT(runs[kAllButTheWidest][k], runs[kEveryRow][k]) << "read again";
        if (limit == 0) EXPECT_EQ(runs[kOneColumnUntold][k], runs[kEveryRow][k]);
        // Past the texts kept the usual way reads the rows again cell by
        // cell; the one pass never.
        else EXPECT_LT(numbers[kEveryRow][k] + TRunsTable::kRows / 4, numbers[kOneColumnUntold][k]);
      }
    }
  }
}

// A letter of two bytes at every place of a text, before and after each run
// of eight bytes: every line of the listing's body holds as many characters
// as its rule, and every dBASE field holds the text in the old code page,
// over more rows than one chunk.
TEST(GridExports, ALetterOfSeveralBytesAnywhereInATextKeepsTheColumnsInPlace) {
  constexpr int32_t kRows = 9000;
  const auto textOf = [](int32_t r) { return std::string(size_t(r % 19), 'a') + "\xC3\xA9" + std::string(size_t(r % 5), 'b'); };
  TForm form(nullptr);
  auto* grid = new TTmrDrawGrid(&form);
  grid->SetParent(&form);
  grid->SetColumnCount(3);
  grid->SetColumn(0, true, false, okInteger, 5, 0, 1, "No.", "Row", -1);
  grid->SetColumn(1, true, true, okText, 12, 0, 1, "Name", "", -1);
  grid->SetColumn(2, true, true, okText, 4, 0, 0, "Tag", "", -1);
  grid->UpdateVisibleColumns(true);
  grid->OnRead = [&](TObject*, int32_t r, int32_t c) -> std::string {
    if (r < 1 || r > kRows) return {};
    return c == 0 ? std::to_string(r) : c == 1 ? textOf(r) : std::string("x");
  };
  grid->SetDataRowCount(kRows);
  ScratchFolder dir;
  grid->ExportText(dir.File("letters.txt"));
  grid->ExportDbf(dir.File("letters.dbf"));
  // Characters of a line: its bytes but those that continue a letter.
  const auto characters = [](const std::string& line) {
    return size_t(std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  const std::string text = dir.Read("letters.txt");
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
  // The file's header, an empty line, the title, an empty line, the rule,
  // the caption, the rule and an empty line; then the rows and the rule.
  ASSERT_EQ(lines.size(), size_t(kRows) + 9);
  const size_t rule = lines[4].size();
  // The widths: 4 digits of the row numbers; the names' 18 letters a, the
  // two-byte letter and 4 letters b; the tags' caption of 3; each with a
  // blank either side.
  EXPECT_EQ(rule, size_t(4 + 2 + 23 + 2 + 3 + 2));
  for (int32_t r = 1; r <= kRows; ++r) {
    const std::string& line = lines[size_t(r) + 7];
    ASSERT_EQ(characters(line), rule) << r;
    ASSERT_NE(line.find(" " + textOf(r) + " "), std::string::npos) << r;
  }
  const std::string dbf = dir.Read("letters.dbf");
  const size_t header = size_t(uint8_t(dbf[8])) | size_t(uint8_t(dbf[9])) << 8;
  const size_t record = size_t(uint8_t(dbf[10])) | size_t(uint8_t(dbf[11])) << 8;
  ASSERT_EQ(record, size_t(1 + 4 + 23 + 3));
  ASSERT_GE(dbf.size(), header + size_t(kRows) * record);
  for (int32_t r = 1; r <= kRows; ++r) {
    std::string field = std::string(size_t(r % 19), 'a') + "\xE9" + std::string(size_t(r % 5), 'b');
    field.resize(23, ' ');
    ASSERT_EQ(dbf.substr(header + size_t(r - 1) * record + 1 + 4, 23), field) << r;
  }
}

// An owner's run that fails on a worker thread, a disk that fills (a write
// that moves nothing or half its bytes, after the first chunks went) and a
// path into no folder each stop the export with an error saying so and leave
// the file that stood there, with no half-written file beside it, with the
// workers as many as the processors or a single one, and where the file is
// written in one pass.
TEST(GridExports, AFailedRunAFullDiskOrABadPathLosesNothing) {
  enum { kRunFails, kDiskFull, kShortWrite, kNoFolder };
  for (const bool told : {false, true})
  for (const int32_t workers : {0, 1})
  for (const int why : {kRunFails, kDiskFull, kShortWrite, kNoFolder})
    for (const bool dbase : {false, true}) {
      SCOPED_TRACE(std::to_string(why) + (dbase ? " dBASE" : " text") + " workers " + std::to_string(workers) +
                   (told ? ", in one pass" : ""));
      TRunsTable t(true);
      t.grid->ExportWorkers = workers;
      if (told) t.NameRows();
      if (why == kRunFails) {
        auto runs = t.grid->OnReadColumn;
        t.grid->OnReadColumn = [runs](TObject* s, int32_t first, int32_t count, int32_t c, TCellRun& run) {
          if (first > 20000) throw EReadError("the table's owner failed");
          return runs(s, first, count, c, run);
        };
      }
      ScratchFolder dir;
      const std::string name = dbase ? "former.dbf" : "former.txt";
      const std::string path = why == kNoFolder ? dir.File("gone/") + name : dir.File(name);
      std::ofstream(dir.File(name), std::ios::binary) << "the engineer's former export";
      std::string message;
      sys::ClearFileFaults();
      if (why == kDiskFull) sys::InjectFileFault(sys::FileFault::WriteFails, 3);
      if (why == kShortWrite) sys::InjectFileFault(sys::FileFault::ShortWrite, 4);
      try {
        dbase ? t.grid->ExportDbf(path) : t.grid->ExportText(path);
      } catch (const Exception& e) {
        message = e.what();
      }
      sys::ClearFileFaults();
      if (why == kRunFails) {
        EXPECT_EQ(message, "the table's owner failed");
      } else {
        EXPECT_EQ(message.rfind(why == kNoFolder ? "Cannot create file \"" : "Error writing file \"", 0), 0u) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
      }
      EXPECT_EQ(dir.Read(name), "the engineer's former export");
      int32_t files = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
      EXPECT_EQ(files, 1);
    }
}
